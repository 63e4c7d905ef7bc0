/*
 * Checks how the config manager finds, changes, saves and reloads settings kept in sys/system.ini,
 * sys/syscfg.cfg and usr/usrcfg.cfg. A test writes the files it needs into folder_, calls Make()
 * to get a manager that has read them, then looks through Get() or config_. Files must therefore
 * be in place before Make() or an explicit Load(). The last test works on the shared manager
 * instead, so it removes its own section at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "MngCfg.h"
#include "platform/sjis.h"
#include "zb_eng/UXEngine.h"

namespace {

using uxtest::ConfigTest;
using uxtest::Lines;
using uxtest::Section;
using uxtest::Text;

TEST_F(ConfigTest, LooksUpByTheUserSectionFirst) {
  folder_.Write("sys/system.ini", Section("X", {{"a", "sys-a"}, {"b", "sys-b"}}) + Section("Y", {{"k", "ini"}}) +
                                      Section("Only", {{"k", "system"}}));
  // Y stands in both system files and k is in both copies of Y; the two duplicate messages
  // expected at the end depend on this overlap.
  folder_.Write("sys/syscfg.cfg", Section("Y", {{"k", "cfg"}, {"j", "cfg-j"}}) + "<other><item key=\"z\"/></other>");
  folder_.Write("usr/usrcfg.cfg", Section("x", {{"A", "user-a"}}));
  Make();
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"X", "a", "user-a"},     // the user section wins
      {"X", "b", "<none>"},     // and hides the system section whole
      {"Y", "k", "ini"},        // system.ini wins over syscfg.cfg
      {"y", "J", "cfg-j"},      // one system section from both files
      {"ONLY", "k", "system"},  // names ignore letter case
      {"other", "z", "<none>"},  // other elements are no sections
      {"Missing", "k", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.want) << c.section << "/" << c.key;
  EXPECT_TRUE(Logged("2 exist section(Y).")) << "duplicate section";
  EXPECT_TRUE(Logged("2 exist section and key.(KEY:k).")) << "duplicate key";
  EXPECT_TRUE(Logged("1 Load complate user config-manager"));
}

TEST_F(ConfigTest, NumbersConvertOnEachRead) {
  folder_.Write("sys/system.ini", Section("N", {{"lead", "12abc"}, {"word", "abc"}, {"signed", "  -7"}, {"empty", ""}}));
  Make();
  struct Case {
    const char* key;
    HRESULT hr;
    LONG want;
  } cases[] = {{"lead", S_OK, 12}, {"word", S_OK, 0}, {"signed", S_OK, -7}, {"empty", S_OK, 0}, {"none", S_FALSE, 99}};
  for (const auto& c : cases) {
    // Preset to 99 so that an untouched output can be told from a converted 0: "abc" and "" must
    // overwrite it with 0, while the absent key must leave 99.
    LONG value = 99;
    EXPECT_EQ(config_->GetCfgValue(Text("N"), Text(c.key), &value), c.hr) << c.key;
    EXPECT_EQ(value, c.want) << c.key;
  }
  // The key exists here, so S_FALSE comes from the null output pointer alone.
  EXPECT_EQ(config_->GetCfgValue(Text("N"), Text("lead"), nullptr), S_FALSE);
}

TEST_F(ConfigTest, MissingFilesFindNothingAndLeaveTheDefault) {
  Make();
  LONG value = 5;
  BSTR text = nullptr;
  EXPECT_EQ(config_->GetCfgValue(Text("LOG"), Text("LEVEL"), &value), S_FALSE);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(config_->GetCfgString(Text("LOG"), Text("LEVEL"), &text), S_FALSE);
  EXPECT_EQ(text, nullptr);
}

TEST_F(ConfigTest, ChangesGoToTheUserListAndDeleteRemovesBoth) {
  folder_.Write("sys/system.ini", Section("X", {{"a", "1"}}));
  Make();
  // Only the system list has X, so this creates a user section X, which from then on hides the
  // system one. The number is kept as the text "5".
  EXPECT_EQ(config_->SetCfgValue(Text("x"), Text("c"), 5), S_OK);
  EXPECT_EQ(Get("X", "c"), "5");
  EXPECT_EQ(Get("X", "a"), "<none>") << "the new user section hides the system one";
  // "C" replaces the value stored under "c"; key names ignore letter case when setting too.
  EXPECT_EQ(config_->SetCfgString(Text("X"), Text("C"), Text("six")), S_OK);
  EXPECT_EQ(Get("X", "c"), "six");
  // Only the lists in memory lose the section. system.ini still holds a=1 on disk, which is why
  // Load() brings it back.
  EXPECT_EQ(config_->DeleteSection(Text("X")), S_OK);
  EXPECT_EQ(Get("X", "c"), "<none>");
  EXPECT_EQ(Get("X", "a"), "<none>") << "the system section went too";
  EXPECT_EQ(config_->WriteConfig(), S_FALSE) << "no usr folder";
  EXPECT_EQ(config_->Load(), S_OK);
  EXPECT_EQ(Get("X", "a"), "1") << "back with the next load";
}

TEST_F(ConfigTest, WritesTheUserListInItsFormatAndReadsItBack) {
  // Writing an empty file also puts the usr folder in place; without that folder WriteConfig()
  // returns S_FALSE.
  folder_.Write("usr/usrcfg.cfg", "");
  Make();
  EXPECT_EQ(config_->WriteConfig(), S_OK);
  EXPECT_EQ(folder_.Read("usr/usrcfg.cfg"), "") << "an empty list writes an empty file";
  // Quotes, backslashes and a Shift-JIS character whose second byte is '\'.
  const char* tricky = "say \"hi\" C:\\dir\\ \x95\x5C end\\";
  config_->SetCfgString(Text("A"), Text("k1"), Text("v1"));
  config_->SetCfgValue(Text("A"), Text("k2"), -3);
  config_->SetCfgString(Text("B"), Text("path"), Text(tricky));
  EXPECT_EQ(config_->WriteConfig(), S_OK);
  // Sections and items come out in the order they were set. Quotes and backslashes gain a
  // backslash, but the 5C after 95 is half of a character and must stay single. The final
  // backslash is doubled, or it would escape the closing quote.
  EXPECT_EQ(folder_.Read("usr/usrcfg.cfg"),
            "<section name=\"A\">\n\t<item key=\"k1\"\t\t\t\tvalue=\"v1\"/>\n\t<item key=\"k2\"\t\t\t\tvalue=\"-3\"/>\n"
            "</section>\n\n"
            "<section name=\"B\">\n\t<item key=\"path\"\t\t\t\tvalue=\"say \\\"hi\\\" C:\\\\dir\\\\ \x95\x5C end\\\\\"/>\n"
            "</section>\n\n");
  // A new Make() reads the file just written, so the next checks go through the parser and not
  // through the values still in memory.
  Make();
  EXPECT_EQ(Get("B", "path"), tricky) << "read back as it was set";
  EXPECT_EQ(Get("A", "k2"), "-3");
}

TEST_F(ConfigTest, AFailedWriteKeepsTheOldFile) {
  folder_.Write("usr/usrcfg.cfg", Section("Kept", {{"k", "old"}}));
  Make();
  config_->SetCfgString(Text("Kept"), Text("k"), Text("new"));
  // The new file cannot take the old one's place while a folder stands there.
  std::filesystem::remove(folder_.Root() / "usr/usrcfg.cfg");
  // The inner folder keeps usrcfg.cfg from being an empty directory, which a plain remove could
  // clear out of the way.
  std::filesystem::create_directories(folder_.Root() / "usr/usrcfg.cfg/inside");
  EXPECT_EQ(config_->WriteConfig(), S_FALSE);
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Root() / "usr/usrcfg.cfg"));
  bool logged = false;
  // rfind with position 0 matches only at the start of a line, so the text after the bracket is
  // left open.
  for (const auto& l : Lines()) logged = logged || l.rfind("3 file write failed. (", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(ConfigTest, TheCipherSwitchIsReadFromSystemIniOnly) {
  struct Case {
    const char* systemIni;
    const char* userCfg;
    bool filesRead;
  } cases[] = {
      {"TRUE", "", false},      // enciphered files need the cipher entry points
      {"true", "", false},
      {"yes", "", true},
      {nullptr, "true", true},  // the switch in the user file is not honoured
  };
  for (const auto& c : cases) {
    // Every pass rewrites all three files before Make(), so nothing is carried over from the row
    // before.
    folder_.Write("sys/system.ini", c.systemIni ? Section("PRODUCT", {{"Use-Enc", c.systemIni}}) : "");
    folder_.Write("sys/syscfg.cfg", Section("S", {{"k", "sys"}}));
    folder_.Write("usr/usrcfg.cfg", Section("U", {{"k", "usr"}}) + Section("PRODUCT", {{"Use-Enc", c.userCfg}}));
    Make();
    EXPECT_EQ(Get("S", "k") != "<none>", c.filesRead) << (c.systemIni ? c.systemIni : "absent");
    EXPECT_EQ(Get("U", "k") != "<none>", c.filesRead) << (c.systemIni ? c.systemIni : "absent");
  }
}

TEST_F(ConfigTest, NamesFoldAsciiLettersButNotSecondBytes) {
  // 0x83 0x41 and 0x83 0x61 are two katakana: their second bytes are the
  // codes of 'A' and 'a'.
  folder_.Write("sys/system.ini", Section("\x83\x41", {{"Key", "upper"}}) + Section("\x83\x61", {{"key", "lower"}}));
  Make();
  // Folding byte by byte would turn 83 41 into 83 61 and make the two sections one. The keys are
  // plain ASCII, so KEY still finds Key and key.
  EXPECT_EQ(Get("\x83\x41", "KEY"), "upper");
  EXPECT_EQ(Get("\x83\x61", "KEY"), "lower");
}

TEST_F(ConfigTest, DamagedFilesGiveWhatWasReadBeforeTheFault) {
  // The unquoted 1 after key= is the fault. Good was closed before it and is kept.
  folder_.Write("sys/system.ini", Section("Good", {{"k", "1"}}) + "<section name=\"Bad\"><item key=1/></section>");
  Make();
  EXPECT_EQ(Get("Good", "k"), "1");
  EXPECT_EQ(Get("Bad", "k"), "<none>");
}

TEST_F(ConfigTest, TextKeysResolveThroughStrCode) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUXMngCfg* shared = ux::ConfigManager();
  ASSERT_NE(shared, nullptr);
  std::string agreed = platform::Utf8ToSjis("了解");
  // ResolveStrCode() is not handed a manager, so the text has to be set on the shared one for it
  // to be found.
  shared->SetCfgString(Text("STR_CODE"), Text("OK1"), agreed.data());
  struct Case {
    const char* text;
    // Only a name between two dollar signs is looked up: $OK1$ gives its text and the unknown
    // $NO1$ gives an empty one. "$$" has no name and "$OK1" no closing sign, so both come back
    // unchanged.
    const char* want;
  } cases[] = {{"$$", "$$"}, {"$OK1$", agreed.c_str()}, {"$NO1$", ""}, {"plain", "plain"}, {"$OK1", "$OK1"}};
  for (const auto& c : cases) EXPECT_EQ(ux::ResolveStrCode(c.text), c.want) << c.text;
  shared->DeleteSection(Text("STR_CODE"));
  shared->Release();
}

}  // namespace
