// The application profile and the import of registry editor files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and a store file of its own, named through the environment, so
// that neither the user's registry nor another test's values are touched.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side in separate folders.
    dir_ = fs::temp_directory_path() / ("appprofile_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    ::setenv("QN_REGISTRY_FILE", (dir_ / "registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QN_REGISTRY_FILE");
    // The profile's key outlives a test, and the first test expects that none is named yet, so it
    // is cleared here.
    platform::SetApplicationProfile("", "");
    fs::remove_all(dir_);
  }
  // Folds the outcome of open and query into one string that a single EXPECT_EQ can compare. Text
  // ends at its first NUL, while other types return all their bytes. `type` is left alone when the
  // key cannot be opened. Values must fit the 256-byte buffer.
  std::string Value(HKEY root, const char* path, const char* name, DWORD* type = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
    char data[256] = {};
    DWORD t = 0, size = sizeof data;
    const LONG rc = RegQueryValueExA(key, name, nullptr, &t, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (type) *type = t;
    if (rc != ERROR_SUCCESS) return "(no value)";
    return t == REG_SZ ? std::string(data) : std::string(data, size);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed out.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(Profile, ValuesLiveUnderTheNamedKey) {
  EXPECT_EQ(platform::GetApplicationProfileString("hvfeed", "cache", "dflt"), "dflt") << "no key named yet";
  // Without a named key a write fails, while the read above falls back to its default.
  EXPECT_FALSE(platform::WriteApplicationProfileString("hvfeed", "cache", "off"));
  platform::SetApplicationProfile("Dravelle", "OskavinPRO");
  EXPECT_EQ(platform::ApplicationProfileKey(), "Software\\Dravelle\\OskavinPRO");
  EXPECT_TRUE(platform::WriteApplicationProfileString("hvfeed", "cache", "off"));
  EXPECT_EQ(platform::GetApplicationProfileString("hvfeed", "cache", ""), "off");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Dravelle\\OskavinPRO\\hvfeed", "cache"), "off");
  EXPECT_TRUE(platform::WriteApplicationProfileInt("Workspace", "StarupOption", 2));
  EXPECT_EQ(platform::GetApplicationProfileInt("Workspace", "StarupOption", 0), 2u);
  EXPECT_EQ(platform::GetApplicationProfileInt("Workspace", "Missing", 7), 7u);
  // The default of 5 stands in only for a missing value; the text "off" is present and reads as 0.
  EXPECT_EQ(platform::GetApplicationProfileInt("hvfeed", "cache", 5), 0u) << "a text that is no number";
}

TEST_F(Profile, ImportsTheRegistryEditorsFormat) {
  // The last section removes the key that the one before it fills, so the order of these lines
  // matters. The hex value runs over two lines joined by a backslash.
  const fs::path file = Write("layout.reg",
                              "REGEDIT4\r\n\r\n"
                              "; a comment\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Dravelle\\Bars]\r\n"
                              "\"Name\"=\"a \\\"quoted\\\" text\"\r\n"
                              "@=\"default\"\r\n"
                              "\"Count\"=dword:0000002a\r\n"
                              "\"Bytes\"=hex:01,02,\\\r\n"
                              "  03,ff\r\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                              "\"Skipped\"=\"x\"\r\n"
                              "[HKEY_CLASSES_ROOT\\.qws]\r\n"
                              "@=\"Doc\"\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                              "\"v\"=\"1\"\r\n"
                              "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n");
  ASSERT_TRUE(platform::ImportRegistryFile(file.string()));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Dravelle\\Bars", "Name"), "a \"quoted\" text");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Dravelle\\Bars", ""), "default");
  DWORD type = 0;
  // dword:0000002a is held low byte first. The length of 4 is given because the zero bytes would
  // otherwise end the literal after one byte.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Dravelle\\Bars", "Count", &type), std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Dravelle\\Bars", "Bytes", &type), "\x01\x02\x03\xff");
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // The import passes over the HKEY_LOCAL_MACHINE section but goes on with the sections after it.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "Software\\Other", "Skipped"), "(no key)");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".qws", ""), "Doc");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Gone", "v"), "(no key)");
}

TEST_F(Profile, ImportRefusesWhatIsNoRegistryFile) {
  EXPECT_FALSE(platform::ImportRegistryFile((dir_ / "missing.reg").string()));
  // The section itself is well formed; the file is refused because its first line is no registry
  // editor header.
  EXPECT_FALSE(platform::ImportRegistryFile(Write("plain.txt", "[HKEY_CURRENT_USER\\Software\\X]\r\n").string()));
  // A damaged line inside a good file is skipped.
  ASSERT_TRUE(platform::ImportRegistryFile(
      Write("damaged.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Y]\r\n\"a\"=hex:zz,01\r\n\"b\r\n\"c\"=\"ok\"\r\n")
          .string()));
  // "zz" is no hex byte, so the whole value is left out. The unclosed quote of "b" ends with its
  // line and does not swallow "c".
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Y", "a"), "(no value)");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Y", "c"), "ok");
}

TEST_F(Profile, ImportsUtf16Files) {
  // FF FE is the byte order mark of little-endian UTF-16, where each ASCII character is its own
  // byte followed by a zero, as the loop builds it.
  std::string text = "\xFF\xFE";
  for (char c : std::string("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\W]\r\n\"k\"=\"v\"\r\n")) {
    text += c;
    text += '\0';
  }
  ASSERT_TRUE(platform::ImportRegistryFile(Write("wide.reg", text).string()));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\W", "k"), "v");
}
