// Export and import of the user's settings: the settings file's entries
// and text, a round trip into another user, escaped values, and archives
// that are refused before anything is written.
#include <minizip/zip.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "TraderFixture.h"
#include "platform/path.h"
#include "platform/storage.h"
#include "qntest/KillWhileSaving.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngCfg.h"
#include "zb_utl/ComXML.h"
#include "zb_utl/ZBZip.h"

namespace {

using namespace tradertest;


// Writes settings into the configuration store, exports or imports them through UsrCfg_Export and
// UsrCfg_Import, and then judges the message box, the archive, the store and the user's grp
// folder. Settings go from SetCfg into the store, Load_AppConfig and Load_TradeOption refresh the
// loaded options from it, Export puts them into the archive and Import brings them back. The store
// and the loaded options outlive a single test, so SetUp empties them for both users. The
// chosenFile_ field is the answer of the file dialog and has to be set before a handler is called.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A compound file standing for a screen group.
void WriteGroup(const fs::path& file) {
  BSTR wide = SysAllocStringSjis(file.string());
  IStorage* root = nullptr;
  StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
  SysFreeString(wide);
  ASSERT_NE(root, nullptr);
  IStream* stream = nullptr;
  root->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  // A count of zero, four bytes, is the whole of Contents: a group without frames.
  const int32_t none = 0;
  ULONG written = 0;
  stream->Write(&none, 4, &written);
  stream->Release();
  root->Commit(STGC_OVERWRITE);
  root->Release();
}

// An archive with the given entries as a foreign maker writes them.
void WriteArchive(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // Names are stored just as given, so a case can put climbing or absolute paths into the archive.
  // No entry is made for the folder itself, unlike in an exported file.
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

class SettingsExport : public TraderScreen {
 protected:
  // The user sections the export writes or the import is offered.
  static constexpr const char* kSections[] = {"_AppCfg", "_TradeCFG", "_CodeCfg", "_StrategyNames"};
  void SetUp() override {
    TraderScreen::SetUp();
    files_ = fs::temp_directory_path() / ("scrtrader_ecf_" + std::to_string(getpid()));
    fs::remove_all(files_);
    fs::create_directories(files_);
    // The configuration manager lives as long as the test program: settings
    // that another case wrote or imported (for either user) would show in
    // this case's export or pass for imported ones. Every case starts from
    // none, and the loaded options follow.
    for (const char* user : {"trader01", "trader02"})
      for (const char* section : kSections) DeleteSection((std::string(user) + section).c_str());
    Load_AppConfig();
    Load_TradeOption();
  }
  void TearDown() override {
    fs::remove_all(files_);
    TraderScreen::TearDown();
  }
  // A missing entry gives a marker text, which keeps it apart from an entry with an empty value.
  // The store holds Shift-JIS, hence the conversion here and in SetCfg.
  static std::string Cfg(const std::string& section, const char* key) {
    return platform::SjisToUtf8(GetCfgValue(section.c_str(), key, "<none>").str());
  }
  static void SetCfg(const std::string& section, const char* key, const std::string& utf8) {
    SetCfgValue(section.c_str(), key, platform::Utf8ToSjis(utf8).c_str());
  }
  // Logs in as another user (account and id), with an empty user folder.
  void LogInAs(const char* account, const char* id) {
    _ST_LOGININFO login{};
    std::memcpy(login.szAccountId, account, std::strlen(account));
    std::memcpy(login.szUserId, id, std::strlen(id));
    // Get_UserDir answers for the user now logged in, so the login comes first. The old folder is
    // removed while user_ still names it, and after that nothing of the first user can be mistaken
    // for an imported file.
    Set_LoginInfo(&login);
    char dir[1024] = {};
    ASSERT_TRUE(Get_UserDir(dir, sizeof dir));
    fs::remove_all(user_);
    user_ = platform::SlashPath(dir);
    fs::remove_all(user_);
    fs::create_directories(user_);
  }
  // The handler returns 1 for a cancelled dialog and for failures too, so callers judge by the
  // box. The list is cleared so that it holds the boxes of this call alone.
  int Export(const fs::path& file) {
    chosenFile_ = file.string();
    boxes_->shown.clear();
    return Call("UsrCfg_Export", nullptr);
  }
  int Import(const fs::path& file) {
    chosenFile_ = file.string();
    boxes_->shown.clear();
    return Call("UsrCfg_Import", nullptr);
  }
  fs::path files_;
};

TEST_F(SettingsExport, TheFileHoldsTheSettingsTextAndTheGroupsAndItsWorkFilesGo) {
  SetCfg("trader01_AppCfg", "OpnScrTp", "3");
  SetCfg("trader01_AppCfg", "OpnScrName", "朝の取引");
  SetCfg("trader01_TradeCFG", "Amount", "5");
  SetCfg("trader01_CodeCfg", "HideCodeList", "EUR/USD");
  // The loaded options are refreshed before the export. The expected text also has entries that
  // are not set here, such as ApplyAllScr with 1.
  Load_AppConfig();
  Load_TradeOption();
  fs::create_directories(fs::path(user_) / "grp");
  WriteGroup(fs::path(user_) / "grp" / "Morning.grp");
  const fs::path file = files_ / "mine.ecf";
  EXPECT_EQ(Export(file), 1);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1010"))) << boxes_->shown[0].text;
  EXPECT_EQ(boxes_->shown[0].caption, "設定ファイル保存");
  EXPECT_EQ(fileTitles_, std::vector<std::string>{"設定ファイルを保存"});
  std::vector<std::string> entries;
  ASSERT_TRUE(ListZipEntries(file.c_str(), &entries));
  // Sorted, so that the order inside the archive does not matter. The entries' names carry
  // backslashes, and the folder has an entry of its own.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"export\\", "export\\Morning.grp", "export\\export.exp"}));
  EXPECT_FALSE(fs::exists(fs::path(user_) / "export"));
  EXPECT_FALSE(fs::exists(fs::path(user_) / "export.zip"));
  // The text as the export writes it.
  fs::create_directories(files_ / "x");
  ASSERT_EQ(UnzipFolder(file.c_str(), (files_ / "x").c_str()), 1);
  const std::string text = platform::SjisToUtf8(ReadAll(files_ / "x" / "export" / "export.exp"));
  EXPECT_EQ(text.rfind("<AppCfg><item name=\"OpnScrTp\" value=\"3\" /><item name=\"OpnScrName\" value=\"朝の取引\" />"
                       "<item name=\"ApplyAllScr\" value=\"1\" /><item name=\"UseDisplay1\" value=\"1\" />",
                       0),
            0u)
      << text;
  for (const char* part : {"</AppCfg><TradeCFG><item name=\"MK\" value=\"", "<item name=\"Amount\" value=\"5\" />",
                           "<CodeCfg><item name=\"HideCodeList\" value=\"EUR/USD\" />"
                           "<item name=\"SortCodeList\" value=\"\" /></CodeCfg>"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // The closing tag has ten characters, so this says that nothing follows it, not even a line end.
  EXPECT_EQ(text.substr(text.size() - 10), "</CodeCfg>");
  // Exporting again over the same file replaces it without a question.
  fs::remove(fs::path(user_) / "grp" / "Morning.grp");
  EXPECT_EQ(Export(file), 1);
  ASSERT_TRUE(ListZipEntries(file.c_str(), &entries));
  EXPECT_EQ(entries.size(), 2u) << "no group any more";
  // A cancelled dialog does nothing; a bad file name says so.
  chosenFile_.clear();
  // An empty chosenFile_ is a cancelled dialog. The handler is called directly because Export
  // would set a path.
  boxes_->shown.clear();
  EXPECT_EQ(Call("UsrCfg_Export", nullptr), 1);
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_EQ(Export(files_ / "CON.ecf"), 1);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_EQ(boxes_->shown[0].caption, "グループ保存");
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1045")));
}

// Settings left by an earlier case of the program, in the store and in the
// loaded options, are gone when the next case starts, whatever the order.
TEST_F(SettingsExport, EachCaseStartsWithoutTheSettingsOfTheOneBefore) {
  SetCfg("trader01_AppCfg", "AlarmPath1", "C:\\left\\over.wav");
  SetCfg("trader01_TradeCFG", "Slippage", "7");
  SetCfg("trader01_CodeCfg", "SortCodeList", "USD/JPY|EUR/JPY");
  SetCfg("trader01_StrategyNames", "StrategyName", "GC");
  SetCfg("trader02_AppCfg", "OpnScrName", "theirs");
  Load_AppConfig();
  Load_TradeOption();
  // Calls by hand what the framework does between two cases. The framework's own TearDown still
  // follows at the end of this test.
  TearDown();
  SetUp();
  for (const auto& [section, key] : std::vector<std::pair<std::string, const char*>>{
           {"trader01_AppCfg", "AlarmPath1"},
           {"trader01_TradeCFG", "Slippage"},
           {"trader01_CodeCfg", "SortCodeList"},
           {"trader01_StrategyNames", "StrategyName"},
           {"trader02_AppCfg", "OpnScrName"}})
    EXPECT_EQ(Cfg(section, key), "<none>") << section << "/" << key;
  _USER_APPCFG* app = nullptr;
  Get_AppConfig(&app);
  const std::string alarm(app->szAlarmPath[0], strnlen(app->szAlarmPath[0], sizeof app->szAlarmPath[0]));
  EXPECT_EQ(alarm.find("left"), std::string::npos) << alarm;
  _TRADE_OPT* trade = nullptr;
  Get_TradeOption(&trade);
  EXPECT_EQ(std::string(trade->szSlippage, strnlen(trade->szSlippage, 10)), "0");
  const fs::path file = files_ / "fresh.ecf";
  ASSERT_EQ(Export(file), 1);
  fs::create_directories(files_ / "x");
  ASSERT_EQ(UnzipFolder(file.c_str(), (files_ / "x").c_str()), 1);
  const std::string text = platform::SjisToUtf8(ReadAll(files_ / "x" / "export" / "export.exp"));
  EXPECT_NE(text.find("<item name=\"SortCodeList\" value=\"\" />"), std::string::npos) << text;
  EXPECT_EQ(text.find("left"), std::string::npos) << text;
}

// The first value holds characters that XML has to escape and the pairs \n and \t, which must come
// back as a backslash and a letter, not as a line end and a tab. The archive lies in files_,
// outside the user folder, and so survives LogInAs. The second user starts with a file of the same
// group name, to show that the import replaces it.
TEST_F(SettingsExport, ARoundTripCarriesSettingsAndGroupsIntoAnotherUser) {
  SetCfg("trader01_AppCfg", "OpnScrName", "a\"b<c>d&e\\new\\tab");
  SetCfg("trader01_AppCfg", "AlarmPath1", "C:\\sounds\\ring.wav");
  SetCfg("trader01_TradeCFG", "Slippage", "7");
  SetCfg("trader01_CodeCfg", "SortCodeList", "USD/JPY|EUR/JPY");
  Load_AppConfig();
  Load_TradeOption();
  fs::create_directories(fs::path(user_) / "grp");
  WriteGroup(fs::path(user_) / "grp" / "Shared.grp");
  const fs::path file = files_ / "carry.ecf";
  ASSERT_EQ(Export(file), 1);
  LogInAs("TR-000002", "trader02");
  fs::create_directories(fs::path(user_) / "grp");
  std::ofstream(fs::path(user_) / "grp" / "Shared.grp") << "older";
  EXPECT_EQ(Import(file), 1);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1008"))) << boxes_->shown[0].text;
  EXPECT_EQ(boxes_->shown[0].caption, "設定ファイル開く");
  EXPECT_EQ(Cfg("trader02_AppCfg", "OpnScrName"), "a\"b<c>d&e\\new\\tab");
  EXPECT_EQ(Cfg("trader02_AppCfg", "AlarmPath1"), "C:\\sounds\\ring.wav");
  EXPECT_EQ(Cfg("trader02_TradeCFG", "Slippage"), "7");
  EXPECT_EQ(Cfg("trader02_CodeCfg", "SortCodeList"), "USD/JPY|EUR/JPY");
  _TRADE_OPT* trade = nullptr;
  Get_TradeOption(&trade);
  // The test does not reload the options itself, so the 7 here comes from the import's own reload.
  EXPECT_EQ(std::string(trade->szSlippage, strnlen(trade->szSlippage, 10)), "7") << "trade options reloaded";
  EXPECT_NE(ReadAll(fs::path(user_) / "grp" / "Shared.grp"), "older") << "the group of the same name replaced";
  EXPECT_FALSE(fs::exists(fs::path(user_) / "export"));
}

// The ampersand is not escaped and the path holds plain backslashes, yet both values must arrive
// as written. An entry that the import does not know and a section that it does not take stay out
// of the store and are named in the box, as AppCfg/Secret and StrategyNames, while the rest is
// imported with the success message.
TEST_F(SettingsExport, OlderUnescapedFilesAndForeignSectionsImport) {
  const fs::path file = files_ / "old.ecf";
  WriteArchive(file, {{"export/export.exp",
                       platform::Utf8ToSjis("<AppCfg><item name=\"AlarmName1\" value=\"ベル&チャイム\" />"
                                            "<item name=\"AlarmPath1\" value=\"C:\\sounds\\bell.wav\" />"
                                            "<item name=\"Secret\" value=\"x\" /></AppCfg>"
                                            "<StrategyNames><item name=\"StrategyName\" value=\"evil\" />"
                                            "</StrategyNames>")}});
  EXPECT_EQ(Import(file), 1);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1008")));
  EXPECT_TRUE(Has(boxes_->shown[0].text, "AppCfg/Secret")) << boxes_->shown[0].text;
  EXPECT_TRUE(Has(boxes_->shown[0].text, "StrategyNames")) << boxes_->shown[0].text;
  EXPECT_EQ(Cfg("trader01_AppCfg", "AlarmName1"), "ベル&チャイム");
  EXPECT_EQ(Cfg("trader01_AppCfg", "AlarmPath1"), "C:\\sounds\\bell.wav");
  EXPECT_EQ(Cfg("trader01_AppCfg", "Secret"), "<none>");
  EXPECT_EQ(Cfg("trader01_StrategyNames", "StrategyName"), "<none>");
}

// The cases share one user without a reset, so the value "before" and the group text "mine" must
// come through each refusal. Some archives hold a proper settings text beside one bad entry, which
// is why the entries have to be checked before the first of them is used.
TEST_F(SettingsExport, BadArchivesAreRefusedBeforeAnythingIsWritten) {
  fs::create_directories(fs::path(user_) / "grp");
  std::ofstream(fs::path(user_) / "grp" / "Keep.grp") << "mine";
  const std::string text = "<AppCfg><item name=\"OpnScrName\" value=\"changed\" /></AppCfg>";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    // The pointer decides, not the text: "" gives a file of zero bytes, while null gives an
    // archive made from entries.
    const char* raw;  // a file that is no archive, else null
  } cases[] = {
      {"climbing entry", {{"export/export.exp", text}, {"export/../../escape.txt", "x"}}, nullptr},
      {"absolute entry", {{"export/export.exp", text}, {"/tmp/escape.txt", "x"}}, nullptr},
      {"entry outside export", {{"export/export.exp", text}, {"grp/Keep.grp", "theirs"}}, nullptr},
      {"no settings text", {{"export/Keep.grp", "theirs"}}, nullptr},
      {"empty settings text", {{"export/export.exp", ""}, {"export/Keep.grp", "theirs"}}, nullptr},
      {"not an archive", {}, "just text"},
      {"empty file", {}, ""},
  };
  SetCfg("trader01_AppCfg", "OpnScrName", "before");
  for (const Case& c : cases) {
    const fs::path file = files_ / "bad.ecf";
    fs::remove(file);
    if (c.raw)
      std::ofstream(file, std::ios::binary) << c.raw;
    else
      WriteArchive(file, c.entries);
    EXPECT_EQ(Import(file), 1) << c.name;
    ASSERT_EQ(boxes_->shown.size(), 1u) << c.name;
    EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1009"))) << c.name << ": " << boxes_->shown[0].text;
    EXPECT_EQ(Cfg("trader01_AppCfg", "OpnScrName"), "before") << c.name;
    EXPECT_EQ(ReadAll(fs::path(user_) / "grp" / "Keep.grp"), "mine") << c.name;
    EXPECT_FALSE(fs::exists(fs::path(user_) / "export")) << c.name;
    // The folder files_ lies directly in the temporary folder, so its parent is where the absolute
    // entry would land if that folder is /tmp.
    EXPECT_FALSE(fs::exists(files_.parent_path() / "escape.txt")) << c.name;
  }
  // A settings text that does not parse imports nothing, but the groups
  // still come.
  const fs::path file = files_ / "garbled.ecf";
  WriteGroup(files_ / "Fresh.grp");
  // The settings text breaks off inside its first item, while the group beside it is whole. The
  // box still gives the success message.
  WriteArchive(file, {{"export/export.exp", "<AppCfg><item name=\"x\""}, {"export/Fresh.grp", ReadAll(files_ / "Fresh.grp")}});
  EXPECT_EQ(Import(file), 1);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1008")));
  EXPECT_TRUE(fs::exists(fs::path(user_) / "grp" / "Fresh.grp"));
}

// Each message of the export's and the import's failure and success table
// in the case that gives it: the caption and the text shown.
TEST_F(SettingsExport, EachCaseShowsItsMessage) {
  const std::string saveFailed = "設定ファイル保存に失敗しました。";
  WriteGroup(files_ / "Fresh.grp");
  const fs::path good = files_ / "good.ecf";
  ASSERT_EQ(Export(good), 1);
  struct Case {
    const char* name;
    bool import;
    // Runs after the clean-up in the loop and right before the handler, so an obstacle that it
    // puts into the user folder is there for this case alone.
    std::function<fs::path()> prepare;  // makes the case, gives the chosen file
    const char* caption;
    std::string text;  // the start of the text shown
  } cases[] = {
      {"bad file name", false, [&] { return files_ / "CON.ecf"; }, "グループ保存", "CON\n" + Key("ERR_1045")},
      {"no file name", false, [&] { return files_ / ".ecf"; }, "グループ保存", Key("ERR_1004")},
      {"settings text not created", false,
       [&] {
         // A plain file called export keeps the folder of that name from being made.
         std::ofstream(fs::path(user_) / "export") << "a file where the folder goes";
         return files_ / "a.ecf";
       },
       "設定ファイル保存", saveFailed},
      {"archive not made", false,
       [&] {
         // A folder that is not empty stands at the name of the work archive, so no file can be
         // written there.
         fs::create_directories(fs::path(user_) / "export.zip" / "in the way");
         return files_ / "b.ecf";
       },
       "設定ファイル保存", saveFailed},
      {"archive not copied", false, [&] { return files_ / "no such folder" / "c.ecf"; }, "設定ファイル保存",
       saveFailed},
      {"exported", false, [&] { return files_ / "d.ecf"; }, "設定ファイル保存", Key("ERR_1010")},
      {"not an archive", true,
       [&] {
         std::ofstream(files_ / "text.ecf") << "not a zip";
         return files_ / "text.ecf";
       },
       "設定ファイル開く", Key("ERR_1009")},
      {"no settings text", true,
       [&] {
         WriteArchive(files_ / "groups.ecf", {{"export/Fresh.grp", ReadAll(files_ / "Fresh.grp")}});
         return files_ / "groups.ecf";
       },
       "設定ファイル開く", Key("ERR_1009")},
      {"settings text that does not parse", true,
       [&] {
         WriteArchive(files_ / "garbled.ecf", {{"export/export.exp", "<AppCfg><item"}});
         return files_ / "garbled.ecf";
       },
       "設定ファイル開く", Key("ERR_1008")},
      {"imported", true, [&] { return good; }, "設定ファイル開く", Key("ERR_1008")},
  };
  for (const Case& c : cases) {
    // Clears what the case before left: remove_all takes away a file as well as a folder with
    // content, and a missing name is no error.
    for (const char* left : {"export", "export.zip"}) fs::remove_all(fs::path(user_) / left);
    const fs::path file = c.prepare();
    EXPECT_EQ(c.import ? Import(file) : Export(file), 1) << c.name;
    ASSERT_EQ(boxes_->shown.size(), 1u) << c.name;
    EXPECT_EQ(boxes_->shown[0].caption, c.caption) << c.name;
    EXPECT_EQ(boxes_->shown[0].text.rfind(c.text, 0), 0u) << c.name << ": " << boxes_->shown[0].text;
    // One case puts a folder at export.zip, which is still there at this point, so only a regular
    // file counts as an archive left behind.
    EXPECT_FALSE(fs::exists(fs::path(user_) / "export.zip") && fs::is_regular_file(fs::path(user_) / "export.zip"))
        << c.name << ": the archive is removed after the copy, made or not";
  }
  EXPECT_FALSE(fs::exists(files_ / "CON.ecf"));
  EXPECT_TRUE(fs::exists(files_ / "d.ecf"));
}

// The settings file is replaced whole: an export killed anywhere in its
// writing leaves the old file or the new one, and either imports.
TEST_F(SettingsExport, AKilledExportLeavesTheOldOrTheNewFileWhole) {
  // A group that does not compress makes the archive long enough for the
  // kill to land inside its writing.
  fs::create_directories(fs::path(user_) / "grp");
  std::mt19937 noise(116);
  std::string bytes(256 * 1024, '\0');
  for (char& b : bytes) b = static_cast<char>(noise());
  std::ofstream(fs::path(user_) / "grp" / "Big.grp", std::ios::binary) << bytes;
  const fs::path file = files_ / "kept.ecf";
  // Taken before the first fork, so that save can tell in which process it runs.
  const pid_t parent = getpid();
  const auto save = [&](int i) {
    // The child makes no message box: Qt's drawing threads are not forked
    // with it, and drawing a box would wait for them for ever.
    if (getpid() != parent) SetCfgValue("FILE", "MsgBox", "scr\\lib\\none.zsx");
    // The value changes with i but always begins with v: the old and the new file differ, and the
    // check accepts either.
    SetCfg("trader01_CodeCfg", "HideCodeList", "v" + std::to_string(i));
    Export(file);
  };
  save(1000);
  // The length given at the end is twice the file's size, as the export writes the archive once in
  // the user folder and once more when it copies it to the chosen file.
  qntest::KillWriterAtSeededPoints(save, [&](const std::string& where) {
    // Overwritten first, so that a value starting with v can only come from this import.
    SetCfg("trader01_CodeCfg", "HideCodeList", "not imported");
    Import(file);
    ASSERT_EQ(boxes_->shown.size(), 1u) << where;
    EXPECT_EQ(boxes_->shown[0].text.rfind(Key("ERR_1008"), 0), 0u) << where << ": " << boxes_->shown[0].text;
    EXPECT_EQ(Cfg("trader01_CodeCfg", "HideCodeList").rfind("v", 0), 0u) << where;
  }, 2 * fs::file_size(file));
}

// The configuration file the settings go to is replaced whole too: a
// writer killed anywhere in its writing leaves the old file or the new one.
TEST_F(SettingsExport, AKilledConfigurationWriterLeavesTheOldOrTheNewFileWhole) {
  const std::string folder = platform::NativePath(ux::GetModulePath() + "usr");
  const std::string path = folder + "/usrcfg.cfg";
  const bool existed = fs::exists(path);
  fs::create_directories(folder);
  const auto save = [](int i) {
    // Both keys get the same 20000 letters, chosen by i: 25 gives z and 26 gives a again. Two keys
    // that differ in the file would show a mix of two saves.
    const std::string value(20000, static_cast<char>('a' + i % 26));
    for (const char* key : {"HideCodeList", "SortCodeList"}) SetCfgValue("trader01_CodeCfg", key, value.c_str());
    IUXMngCfg* config = nullptr;
    if (CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngCfg,
                         reinterpret_cast<void**>(&config)) == S_OK && config) {
      config->WriteConfig();
      config->Release();
    }
  };
  // A whole file must exist before the first kill, and its size is the length handed over below.
  save(25);
  qntest::KillWriterAtSeededPoints(save, [&](const std::string& where) {
    const std::string text = ReadAll(path);
    CComXML xml;
    ASSERT_EQ(xml.parse(text.c_str()), 1) << where;
    std::map<std::string, std::string> values;
    // The sections are siblings starting at the root, and their items are children with a key and
    // a value. Sections of other names are passed over.
    for (CComNode* section = xml.getRoot(); section; section = section->getNextNode()) {
      if (std::string(section->getParam("name")()) != "trader01_CodeCfg") continue;
      for (CComNode* item = section->getChildNode(); item; item = item->getNextNode())
        values[item->getParam("key")()] = item->getParam("value")();
    }
    // The map gives an empty string for a key that was not found, so a missing entry fails on its
    // length.
    EXPECT_EQ(values["HideCodeList"].size(), 20000u) << where;
    EXPECT_EQ(values["HideCodeList"], values["SortCodeList"]) << where;
  }, fs::file_size(path));
  if (!existed) fs::remove(path);
}

}  // namespace
