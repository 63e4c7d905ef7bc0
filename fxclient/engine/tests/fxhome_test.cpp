#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "MngCfg.h"
#include "platform/sjis.h"

namespace {

int RunFxHome(std::vector<std::string> args) {
  args.insert(args.begin(), std::string(QN_BIN_DIR) + "/zb_eng_fxhome");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The settings of the installation this test program was built with (it
// depends on the fxhome target), read as the program reads them; the
// caller releases them.
IUXMngCfg* BuiltSettings() {
  const std::string previous = platform::ModuleFolder();
  platform::SetModuleFolder(QN_FX_HOME);
  IUnknown* made = nullptr;
  const HRESULT made_ok = CUXMngCfg::Create(&made);
  platform::SetModuleFolder(previous);
  return made_ok == S_OK ? static_cast<IUXMngCfg*>(static_cast<CUXMngCfg*>(made)) : nullptr;
}

// Text of `key` in `section` of `config`; empty when there is none.
std::string SettingText(IUXMngCfg* config, const char* section, const char* key) {
  BSTR text = nullptr;
  config->GetCfgString(const_cast<char*>(section), const_cast<char*>(key), &text);
  std::string value = text ? SjisFromBSTR(text) : std::string();
  SysFreeString(text);
  return value;
}

TEST(FxHome, JoinsTheSystemPartsAndConvertsTexts) {
  uxtest::ProgramFolder work("fxhome");
  work.Write("a/home/sys/system.ini",
             "<section name=\"GDI\"><item key=\"current\" value=\"gdi\\standard.xml\"/></section>\n"
             "<section name=\"Shared\"><item key=\"one\" value=\"a\"/></section>\n");
  work.Write("b/home/sys/system.ini",
             "<section name=\"shared\"><item key=\"two\" value=\"b\"/><item key=\"ONE\" value=\"later\"/></section>\n");
  work.Write("b/home/scr/caption.zsx", "<dialog Text=\"注文\"/>");
  work.Write("a/home/sys/layouts.xml", "<dataspec name=\"a\" code=\"1\"/>");
  work.Write("b/home/sys/layouts.xml", "<dataspec name=\"b\" code=\"2\" desc=\"レート\"/>\n");
  work.Write("b/home/img/raw.bmp", std::string("\xE6\xB3\xA8", 3));
  const auto out = work.Root() / "fxhome";
  ASSERT_EQ(RunFxHome({out.string(), (work.Root() / "a/home").string(), (work.Root() / "b/home").string()}), 0);
  EXPECT_EQ(work.Read("fxhome/sys/system.ini"),
            "<section name=\"GDI\">\n\t<item key=\"current\"\t\t\t\tvalue=\"gdi\\\\standard.xml\"/>\n</section>\n\n"
            "<section name=\"Shared\">\n\t<item key=\"one\"\t\t\t\tvalue=\"a\"/>\n"
            "\t<item key=\"two\"\t\t\t\tvalue=\"b\"/>\n</section>\n\n");
  EXPECT_EQ(work.Read("fxhome/scr/caption.zsx"), platform::Utf8ToSjis("<dialog Text=\"注文\"/>"));
  EXPECT_EQ(work.Read("fxhome/sys/layouts.xml"),
            platform::Utf8ToSjis("<dataspec name=\"a\" code=\"1\"/>\n<dataspec name=\"b\" code=\"2\" desc=\"レート\"/>\n"))
      << "every area's transaction layouts, one after the other";
  EXPECT_EQ(work.Read("fxhome/img/raw.bmp"), std::string("\xE6\xB3\xA8", 3)) << "other files as they are";
}

TEST(FxHome, TheBuiltInstallationNamesItsStyleSheet) {
  IUXMngCfg* config = BuiltSettings();
  ASSERT_TRUE(config);
  const std::string path = SettingText(config, "GDI", "current");
  config->Release();
  EXPECT_EQ(path, "gdi\\standard.xml");
  EXPECT_TRUE(std::filesystem::exists(std::string(QN_FX_HOME) + "/gdi/standard.xml"));
}

// Every message key the FX client shows by key has a text in the built
// installation: a key the code reads with no text there brings its box up
// empty. A key the code starts to show goes into this table.
TEST(FxHome, TheBuiltInstallationHasATextForEveryMessageKey) {
  static const char* const kShownKeys[] = {
      // Login, sign-on, connection and the version update.
      "ERR_0001", "ERR_0002", "ERR_0003", "ERR_0004", "ERR_0005", "ERR_0006", "ERR_0007", "ERR_0008", "ERR_0009",
      "ERR_0010", "ERR_0011", "ERR_0012", "ERR_0013", "ERR_1042", "ERR_9601", "ERR_9602", "ERR_9603", "STR_1000",
      "STR_1021",
      // Spin edits, My Menu and the symbol settings.
      "ERR_1000", "ERR_1001", "ERR_1002", "ERR_1025", "ERR_1026", "ERR_1027", "ERR_1028", "ERR_1029", "ERR_1030",
      "ERR_1031", "ERR_1035",
      // Screen groups, settings files, printing and automatic trading.
      "ERR_1003", "ERR_1004", "ERR_1005", "ERR_1006", "ERR_1007", "ERR_1008", "ERR_1009", "ERR_1010", "ERR_1022",
      "ERR_1023", "ERR_1045", "ERR_1046", "ERR_1047", "ERR_1048", "ERR_1049", "ERR_1050", "ERR_1051", "ERR_1052",
      "ERR_1053",
      // Order, position, cancel-all and transfer screens.
      "ERR_1011", "ERR_1012", "ERR_1013", "ERR_1014", "ERR_1015", "ERR_1016", "ERR_1017", "ERR_1018", "ERR_1019",
      "ERR_1020", "ERR_1024", "ERR_1036", "ERR_1037", "ERR_1038", "ERR_1039", "ERR_1040", "ERR_1041", "ERR_1043",
      "ERR_1044", "ERR_1071", "ERR_1072", "ERR_1073", "ERR_1074", "ERR_1075", "ERR_1076", "ERR_1077", "ERR_1078",
      "ERR_1079", "ERR_1080", "ERR_1081",
      // Excel output.
      "ERR_1032", "ERR_1033", "ERR_1034",
      // The grid's column menu.
      "SYS_0001", "SYS_0002", "SYS_0003"};
  IUXMngCfg* config = BuiltSettings();
  ASSERT_TRUE(config);
  for (const char* key : kShownKeys) EXPECT_FALSE(SettingText(config, "STR_CODE", key).empty()) << key;
  config->Release();
}

// The installation this test program was built with (it depends on the
// fxhome target alone) holds the default alarm sounds: a sound file each.
TEST(FxHome, TheBuiltInstallationHoldsTheAlarmSounds) {
  for (const char* name : {"pre-alert.wav", "alert.wav", "loss-cut.wav", "inform.wav"}) {
    std::ifstream in(std::string(QN_FX_HOME) + "/res/wav/" + name, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    EXPECT_TRUE(in && std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "WAVE") << name;
  }
}

}  // namespace
