// What the report gathers: size texts under fixed locales, the file list
// from the INI file or the crash files, the registry exports, the archive
// with its older copies, and the mail settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "AesCipher.h"
#include "ReportFiles.h"
#include "ReportScrub.h"
#include "platform/registry.h"

namespace fs = std::filesystem;
using qncrashreport::CrashReport;
using qncrashreport::GetFileSizeText;

namespace {

// Builds small program folders and checks which files a CrashReport lists, how it words their
// sizes, what its archive holds and which secrets it leaves out. ReportTest gives each of its
// tests a temporary folder and points the registry at a file inside it. A test writes crash files,
// registry keys or an INI file, has the report fill its list with LoadFileList() and
// GetRegistryDetails(), and only then calls ZipFiles(), which packs that list. Entries() reads an
// archive back so that its contents can be compared byte for byte.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Entry name -> contents of an archive.
std::map<std::string, std::string> Entries(const fs::path& path) {
  std::map<std::string, std::string> out;
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    out[st.name] = bytes;
  }
  zip_close(z);
  return out;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qnreport_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "CrashDumps");
    ::setenv("QN_REGISTRY_FILE", (folder / "registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QN_REGISTRY_FILE");
    fs::remove_all(folder);
  }
  void CrashFiles() {
    // The two sizes reach both ends of the rounding: (3 + 512) / 1024 is 0 and is raised to 1 KB,
    // while (3000 + 512) / 1024 gives 3 KB.
    WriteFile(folder / "CrashDumps" / "ERRORLOG.TXT", "log");
    WriteFile(folder / "CrashDumps" / "CRASH.DMP", std::string(3000, 'd'));
  }
  void Ini(const std::string& text) { WriteFile(folder / "QNCrashReport.ini", text); }
  CrashReport Report() { return CrashReport(folder.string(), "OskavinPRO"); }
  static std::vector<std::string> Names(CrashReport& r) {
    std::vector<std::string> names;
    for (const auto& f : r.Files()) names.push_back(f->description + "|" + f->type + "|" + f->sizeText);
    return names;
  }
  fs::path folder;
};

TEST_F(ReportTest, SizeTextsByLocale) {
  // Half a KB rounds up: 1536 + 512 is 2048, hence 2 KB. 1536000 gives 1500, whose grouping
  // follows the locale; the C locale has no separator, which is where the comma comes from.
  struct Case {
    const char* locale;
    size_t bytes;
    const char* text;
  } cases[] = {
      {"C", 0, ""},          {"C", 1, "1 KB "},          {"C", 512, "1 KB "},
      {"C", 1536, "2 KB "},  {"C", 1536000, "1,500 KB "}, {"de_DE.UTF-8", 1536000, "1.500 KB "},
      {"C", 1024 * 1024 * 1024 + 1, "1,048,576 KB "},
  };
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    const fs::path file = folder / "sized";
    fs::remove(file);
    { std::ofstream out(file, std::ios::binary); }
    // Only the length matters, so the empty file is stretched without writing data, which keeps
    // the case just above 1 GB quick.
    fs::resize_file(file, c.bytes);
    EXPECT_EQ(GetFileSizeText(file.string()), c.text) << c.locale << " " << c.bytes;
  }
  ::unsetenv("LC_ALL");
  EXPECT_EQ(GetFileSizeText((folder / "missing").string()), "");
}

TEST_F(ReportTest, TheFileListComesFromTheIniOrTheCrashFiles) {
  WriteFile(folder / "extra.log", std::string(2048, 'x'));
  WriteFile(folder / "CrashDumps" / "note.txt", "n");
  // Reading starts at File001 and stops at an entry with fewer than three fields, while a complete
  // entry whose file is gone is passed over and reading goes on. When File001 itself is absent or
  // too short, the two crash files are listed instead.
  struct Case {
    const char* name;
    const char* ini;  // null: no INI file
    bool crashFiles;
    std::vector<std::string> listed;
  } cases[] = {
      {"no ini", nullptr, true, {"Crash log|Text Document|1 KB ", "Crash Dump|DMP File|3 KB "}},
      {"no crash files", nullptr, false, {}},
      {"two entries", "[FilesToAdd]\nFile001=note.txt,Note,Text\nFile002=X\\extra.log,Extra,Log\n", true,
       {"Note|Text|1 KB "}},
      {"File001 missing", "[FilesToAdd]\nFile002=note.txt,Note,Text\n", true,
       {"Crash log|Text Document|1 KB ", "Crash Dump|DMP File|3 KB "}},
      {"two fields end the list", "[FilesToAdd]\nFile001=note.txt,Note\nFile002=note.txt,Note,Text\n", true,
       {"Crash log|Text Document|1 KB ", "Crash Dump|DMP File|3 KB "}},
      {"missing file skipped", "[FilesToAdd]\nFile001=gone.txt,Gone,Text\nFile002=note.txt,Note,Text\n", true,
       {"Note|Text|1 KB "}},
      {"empty fields skipped", "[FilesToAdd]\nFile001=,,note.txt,,Note,Text\n", true, {"Note|Text|1 KB "}},
  };
  for (const Case& c : cases) {
    // The cases share one folder, so each starts by removing what an earlier one may have left; a
    // stale INI file would replace the crash files in the list.
    fs::remove(folder / "QNCrashReport.ini");
    fs::remove(folder / "CrashDumps" / "ERRORLOG.TXT");
    fs::remove(folder / "CrashDumps" / "CRASH.DMP");
    if (c.ini) Ini(c.ini);
    if (c.crashFiles) CrashFiles();
    CrashReport report = Report();
    report.LoadFileList();
    EXPECT_EQ(Names(report), c.listed) << c.name;
  }
}

TEST_F(ReportTest, RegistryKeysAreExportedBesideTheProgram) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Dravelle\\OskavinPRO", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            0);
  RegSetValueExA(key, "Home", 0, REG_SZ, reinterpret_cast<const BYTE*>("h"), 2);
  RegCloseKey(key);
  {
    CrashReport report = Report();
    report.GetRegistryDetails();
    EXPECT_EQ(Names(report), std::vector<std::string>{"Registry File|Text Document|1 KB "}) << "the default key";
    EXPECT_TRUE(fs::exists(folder / "CrashDumps" / "REGISTRY.TXT"));
  }
  // Only the first entry yields a file: the key of the second does not exist, and the third lacks
  // the description field. The single row expected below also shows that the default key is not
  // added when the INI file names keys.
  Ini("[RegistryToAdd]\nRegistry001=HKCU\\Software\\Dravelle\\OskavinPRO,Settings\n"
      "Registry002=HKCU\\Software\\Nobody,Missing\nRegistry003=HKCU\\Software\\Dravelle\n");
  CrashReport report = Report();
  report.GetRegistryDetails();
  EXPECT_EQ(Names(report), std::vector<std::string>{"Settings|Text Document|1 KB "});
  EXPECT_TRUE(fs::exists(folder / "Registry001.txt"));
  EXPECT_FALSE(fs::exists(folder / "Registry002.txt"));
}

TEST_F(ReportTest, TheArchiveHoldsTheFilesToSendAndKeepsOlderOnes) {
  CrashFiles();
  WriteFile(folder / "CrashDumps" / "packed.gz", "gz");
  Ini("[FilesToAdd]\nFile001=ERRORLOG.TXT,Log,Text\nFile002=CRASH.DMP,Dump,DMP\nFile003=packed.gz,Packed,GZ\n");
  CrashReport report = Report();
  report.LoadFileList();
  ASSERT_EQ(report.Files().size(), 3u);
  const fs::path zip = folder / "CrashDumps" / "OskavinPRO.zip";
  EXPECT_EQ(report.ZipPath(), folder.string() + "\\CrashDumps\\OskavinPRO.zip");
  EXPECT_EQ(report.ZipFiles(), 3);
  EXPECT_EQ(Entries(zip), (std::map<std::string, std::string>{
                              {"CRASH.DMP", std::string(3000, 'd')}, {"ERRORLOG.TXT", "log"}, {"packed.gz", "gz"}}));
  report.Files()[1]->send = 0;
  EXPECT_EQ(report.ZipFiles(), 2) << "a cleared file is left out";
  EXPECT_EQ(Entries(zip).count("CRASH.DMP"), 0u);
  EXPECT_EQ(Entries(folder / "CrashDumps" / "OskavinPRO.zip.0001").size(), 3u) << "the older archive is kept";
  // Three runs give three archives: the first, with 3 entries, ends up as .0001, the second, with
  // 2, as .0002 because .0001 is taken, and the third keeps the plain name.
  report.ZipFiles();
  EXPECT_EQ(Entries(folder / "CrashDumps" / "OskavinPRO.zip.0002").size(), 2u);
  // Entries keep their file's time and packed kinds are stored.
  int error = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(z, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(z, "packed.gz", 0, &st), 0);
  EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
  ASSERT_EQ(zip_stat(z, "ERRORLOG.TXT", 0, &st), 0);
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  struct stat source {};
  ASSERT_EQ(::stat((folder / "CrashDumps" / "ERRORLOG.TXT").c_str(), &source), 0);
  // ZIP times count in steps of two seconds, so an exact match can't be asked for.
  EXPECT_LE(std::llabs(static_cast<long long>(st.mtime) - static_cast<long long>(source.st_mtime)), 2)
      << "the file's time (to the archive's two seconds)";
  zip_close(z);
  for (auto& f : report.Files()) f->send = 0;
  // Removed first, or the archive of the previous run would still be there and hide whether this
  // run made one.
  fs::remove(zip);
  EXPECT_EQ(report.ZipFiles(), 0);
  EXPECT_FALSE(fs::exists(zip)) << "nothing to pack, no archive";
}

TEST_F(ReportTest, MailSettings) {
  // The built-in sender's name applies only without an INI file; once the file exists, a missing
  // SendFromName reads as empty, as checked further down.
  CrashReport bare = Report();
  EXPECT_EQ(bare.SenderName(), "Pelmorin Client");
  EXPECT_EQ(bare.SenderAddress(), "") << "no built-in sender";
  EXPECT_EQ(bare.EmailHost(), "");
  std::string longAddress(1500, 'a');
  Ini("[Email]\nSendFromAddress=crash@example.com\nSendToAddress=" + longAddress + "@example.com\n"
      "EmailHost=mail.example.com:2525\n");
  CrashReport report = Report();
  EXPECT_EQ(report.SenderName(), "") << "only the key is missing";
  EXPECT_EQ(report.SenderAddress(), "crash@example.com");
  EXPECT_EQ(report.Recipients(), longAddress + "@example.com") << "values of any length";
  EXPECT_EQ(report.EmailHost(), "mail.example.com:2525");
  // Only the last extension gives way to .zip, and a name without one gets it appended. The folder
  // /x need not exist, as only the path text is compared.
  EXPECT_EQ(CrashReport("/x", "a.b.exe").ZipPath(), "/x\\CrashDumps\\a.b.zip");
  EXPECT_EQ(CrashReport("/x", "plain").ZipPath(), "/x\\CrashDumps\\plain.zip");
}

}  // namespace

// A crash after a feed login: the feed password is in the registry,
// enciphered with the program's key, and the logs and settings the report
// collects hold it too. Nothing in the archive shows it, in the clear or
// enciphered; what was removed is listed in the archive.
TEST_F(ReportTest, TheArchiveCarriesNoPasswordOrKey) {
  // Kept in a variable so that the registry and the log hold the very same enciphered text; both
  // this text and the clear one behind it must be masked.
  const std::string enciphered = EncryptWithBuiltInKey("pass0001");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Dravelle\\OskavinPRO\\hvfeed", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0);
  auto set = [&](const char* name, const std::string& value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  };
  set("passwd", enciphered);
  set("uid", "user0001");
  set("proxyPW", "proxy-secret");
  set("ApiKey", "k3y-0f-the-user");
  RegCloseKey(key);
  WriteFile(folder / "CrashDumps" / "ERRORLOG.TXT", "login user0001 with " + enciphered + " (pass0001)\r\n");
  // The explicit length 2 keeps the zero byte, which would otherwise end the literal. 2 + 12 + 100
  // bytes make the 114 checked below, so masking must replace the secret one character for one.
  WriteFile(folder / "CrashDumps" / "CRASH.DMP", std::string("\0\1", 2) + "proxy-secret" + std::string(100, '\0'));
  WriteFile(folder / "CrashDumps" / "settings.ini",
            "[Email]\r\nEmailHost=mail.example\r\nEmailPassword=hunter22\r\n\"Token\" = abc\r\n");
  Ini("[FilesToAdd]\nFile001=ERRORLOG.TXT,Log,Text\nFile002=CRASH.DMP,Dump,DMP\nFile003=settings.ini,Mail,Text\n");
  CrashReport report = Report();
  report.LoadFileList();
  report.GetRegistryDetails();
  // Three listed files and the registry export count as 4; REMOVED.TXT is the fifth entry in the
  // archive but is not counted.
  ASSERT_EQ(report.ZipFiles(), 4);
  const auto entries = Entries(folder / "CrashDumps" / "OskavinPRO.zip");
  ASSERT_EQ(entries.size(), 5u);
  // This covers REMOVED.TXT too, so the notes may not quote what was taken out. The text hunter22
  // stands in no registry value, so only the name EmailPassword can give it away.
  for (const auto& [name, bytes] : entries) {
    for (const std::string& secret :
         {std::string("pass0001"), enciphered, std::string("proxy-secret"), std::string("k3y-0f-the-user"),
          std::string("hunter22")})
      EXPECT_EQ(bytes.find(secret), std::string::npos) << name << " holds " << secret;
  }
  const std::string& registry = entries.at("REGISTRY.TXT");
  EXPECT_NE(registry.find("\"passwd\"=\"(removed)\"\r\n"), std::string::npos) << registry;
  EXPECT_NE(registry.find("\"uid\"=\"user0001\"\r\n"), std::string::npos) << "other values stay: " << registry;
  EXPECT_NE(entries.at("ERRORLOG.TXT").find("login user0001 with "), std::string::npos);
  EXPECT_EQ(entries.at("CRASH.DMP").size(), 114u) << "a binary file keeps its layout";
  // Quotes around a name don't hide it, and everything after the equals sign goes, the blank
  // before abc included, while the CR LF stays.
  EXPECT_EQ(entries.at("settings.ini"),
            "[Email]\r\nEmailHost=mail.example\r\nEmailPassword=(removed)\r\n\"Token\" =(removed)\r\n");
  // A text masked by its content is noted without saying which one it was; a line removed by name
  // is noted with that name.
  const std::string& removed = entries.at("REMOVED.TXT");
  for (const char* line : {"ERRORLOG.TXT: a stored password or key", "CRASH.DMP: a stored password or key",
                           "settings.ini: EmailPassword", "settings.ini: Token"})
    EXPECT_NE(removed.find(line), std::string::npos) << line << " not in " << removed;
  std::ifstream onDisk(folder / "CrashDumps" / "ERRORLOG.TXT", std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(onDisk), {}).find("pass0001"), std::string::npos)
      << "the user's own files are left as they are";
}

TEST(ReportScrub, SecretNames) {
  // A simple search for the word key would also catch HotKeyLayout, which has to stay in the
  // report, so ApiKey and HotKeyLayout together pin down the border.
  struct Case {
    const char* name;
    bool secret;
  } cases[] = {{"passwd", true},   {"Password", true}, {"EmailPassword", true}, {"proxyPW", true},
               {"pw", true},       {"usercode", true}, {"ApiKey", true},        {"secret", true},
               {"access_token", true}, {"uid", false},  {"Home", false},         {"HotKeyLayout", false},
               {"EmailHost", false}, {"monitor", false}};
  for (const Case& c : cases) EXPECT_EQ(qncrashreport::IsSecretName(c.name), c.secret) << c.name;
}
