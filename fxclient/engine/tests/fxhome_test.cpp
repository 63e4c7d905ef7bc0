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
  const std::string previous = platform::ModuleFolder();
  platform::SetModuleFolder(QN_FX_HOME);
  IUnknown* made = nullptr;
  ASSERT_EQ(CUXMngCfg::Create(&made), S_OK);
  platform::SetModuleFolder(previous);
  auto* config = static_cast<IUXMngCfg*>(static_cast<CUXMngCfg*>(made));
  BSTR sheet = nullptr;
  ASSERT_EQ(config->GetCfgString(const_cast<char*>("GDI"), const_cast<char*>("current"), &sheet), S_OK);
  const std::string path = SjisFromBSTR(sheet);
  SysFreeString(sheet);
  config->Release();
  EXPECT_EQ(path, "gdi\\standard.xml");
  EXPECT_TRUE(std::filesystem::exists(std::string(QN_FX_HOME) + "/gdi/standard.xml"));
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
