// Registry keys written as text: hive names, values of each type, nested
// keys and the refused paths, on a store of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RegistryExport.h"

namespace fs = std::filesystem;
using qncrashreport::WriteRegistryTreeToFile;

namespace {

// Binary mode keeps the CR LF pairs as they are on disk, so the comparisons below see the exact
// bytes written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RegistryExport : public ::testing::Test {
 protected:
  // The process id and the test name make the folder unique, so tests running side by side do not
  // share a registry file. The folder is emptied first because a run that ended before TearDown
  // may have left files behind.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qnregexport_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::setenv("QN_REGISTRY_FILE", (folder / "registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QN_REGISTRY_FILE");
    fs::remove_all(folder);
  }
  // A null name creates the key only, while an empty name still writes a value, the unnamed one.
  // For text, size counts the closing zero, as in "d" with 2. A failed ASSERT here leaves this
  // helper but not the test that called it.
  static void Set(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    if (name) {
      ASSERT_EQ(RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    }
    RegCloseKey(k);
  }
  fs::path folder;
};

TEST_F(RegistryExport, ValuesOfEachTypeAndNestedKeys) {
  // Eight digits are expected in the output, so 0x102 has to appear as 00000102.
  const DWORD number = 0x102;
  // Twenty bytes are enough to make the hex list wrap: the expected text breaks after the
  // seventeenth byte, 10, and carries on with 11.
  unsigned char bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>(i);
  // Holds the three cases that need escaping: a backslash, a quote and a control byte, which is
  // expected as \01.
  static const char kFolder[] = "C:\\Data \"x\"\x01";
  Set("Software\\Dravelle", "Folder", REG_SZ, kFolder, sizeof kFolder);
  Set("Software\\Dravelle", "Count", REG_DWORD, &number, 4);
  Set("Software\\Dravelle", "Blob", REG_BINARY, bytes, 20);
  Set("Software\\Dravelle", "", REG_SZ, "d", 2);
  // A type without a form of its own is written as hex with the type number in brackets, itself in
  // hex, so 11 becomes hex(b).
  Set("Software\\Dravelle", "Big", 11, bytes, 8);
  Set("Software\\Dravelle\\Empty", nullptr, 0, nullptr, 0);
  const fs::path file = folder / "out.txt";
  ASSERT_TRUE(WriteRegistryTreeToFile("HKCU\\Software\\Dravelle", file.string()));
  EXPECT_EQ(ReadFile(file),
            "REGEDIT4\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Dravelle]\r\n"
            "\"Folder\"=\"C:\\\\Data \\\"x\\\"\\01\"\r\n"
            "\"Count\"=dword:00000102\r\n"
            "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,\r\n11,12,13\r\n"
            "\"\"=\"d\"\r\n"
            "\"Big\"=hex(b):00,01,02,03,04,05,06,07\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Dravelle\\Empty]\r\n");
  const fs::path longName = folder / "long.txt";
  ASSERT_TRUE(WriteRegistryTreeToFile("HKEY_CURRENT_USER\\Software\\Dravelle", longName.string()));
  EXPECT_EQ(ReadFile(longName), ReadFile(file)) << "long and short hive names give the same file";
}

TEST_F(RegistryExport, AKeyWithoutValuesIsItsLineOnly) {
  Set("Software\\Lone", nullptr, 0, nullptr, 0);
  const fs::path file = folder / "lone.txt";
  ASSERT_TRUE(WriteRegistryTreeToFile("HKCU\\Software\\Lone", file.string()));
  EXPECT_EQ(ReadFile(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Lone]\r\n");
}

TEST_F(RegistryExport, RefusedPathsLeaveNoFile) {
  // The key exists under the current user, so the "other hive" case can only be refused because of
  // its hive, and the last two cases only because of their file.
  Set("Software\\Dravelle", "A", REG_SZ, "a", 2);
  struct Case {
    const char* name;
    std::string key;
    std::string file;
  } cases[] = {
      {"hive alone", "HKCU", "a.txt"},
      {"unknown hive", "HKXX\\Software\\Dravelle", "b.txt"},
      {"missing key", "HKCU\\Software\\Nobody", "c.txt"},
      {"other hive", "HKLM\\Software\\Dravelle", "d.txt"},
      {"empty key", "", "e.txt"},
      {"empty file", "HKCU\\Software\\Dravelle", ""},
      {"unwritable folder", "HKCU\\Software\\Dravelle", "missing/f.txt"},
  };
  for (const Case& c : cases) {
    // An empty name must reach the call as an empty string; joined to the folder it would become
    // the folder's own path and test something else.
    const fs::path file = c.file.empty() ? fs::path() : folder / c.file;
    EXPECT_FALSE(WriteRegistryTreeToFile(c.key, c.file.empty() ? std::string() : file.string())) << c.name;
    if (!c.file.empty()) {
      EXPECT_FALSE(fs::exists(file)) << c.name;
    }
  }
  EXPECT_TRUE(WriteRegistryTreeToFile("HKEY_CURRENT\\Software\\Dravelle", (folder / "prefix.txt").string()))
      << "a prefix of a hive name names it";
}

}  // namespace
