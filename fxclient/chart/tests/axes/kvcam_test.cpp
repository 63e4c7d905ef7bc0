// The module manager: definition files read once, messages with and
// without their ids and extra keys, the extra message module, the named
// colours, trading-time tables, user line-study files and the property
// module's entry points (missing, answering, throwing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DrawObj.h"
#include "KVCAM.h"
#include "KvcTestFiles.h"
#include "SFService.h"
#include "XmlPack.h"
#include "CtrlCfg.h"
#include "TestModule.h"
#include "platform/loader.h"
#include "qntest/KillWhileSaving.h"

namespace {

using kvctest::TestModule;

// Message ids are tag names. The root names the module and function to call for messages with an
// extra key. One message has a key but an empty text, and one lies inside a GROUP, so the search
// has to go below the first level.
const char kMessages[] =
    "<MESSAGE extra-module1=\"KvcTestModule.dll\" extra-function1=\"ExtraMessage\">\n"
    "  <D-19000 disp=\"Data Window (file)\"/>\n"
    "  <W-00013 disp=\"\" extra-key=\"K13\"/>\n"
    "  <GROUP><E-00001 disp=\"Stop (file)\" extra-key=\"K1\"/></GROUP>\n"
    "</MESSAGE>\n";

TEST(ModuleManager, MessagesAndTheirExtraKeys) {
  kvctest::TempFolder dir;
  CKVCAM am;
  std::string text = "default";
  EXPECT_EQ(am.GetMsg("D-19000", &text), 0) << "no message file yet";
  EXPECT_EQ(text, "default");
  const std::string file = dir.Write("Message.crt", kMessages);
  EXPECT_NE(am.LoadMsg(file.c_str(), 0), 0);
  // A result of 0 means that nothing was read, because a file is already loaded and the second
  // argument does not ask for a reload. The file stays on disk and is used for the reload at the
  // end.
  EXPECT_EQ(am.LoadMsg(dir.Write("Other.crt", "<MESSAGE><D-19000 disp=\"other\"/></MESSAGE>").c_str(), 0), 0)
      << "read once";
  // When nothing is found the caller's text must stay as it was, which lets callers pass their
  // default in. An empty disp counts as not found, and ids are case sensitive.
  struct Case {
    const char* id;
    int found;
    const char* text;
  } cases[] = {{"D-19000", 1, "Data Window (file)"}, {"E-00001", 1, "Stop (file)"},
               {"W-00013", 0, "default"},             {"d-19000", 0, "default"},
               {"D-99999", 0, "default"}};
  for (const Case& c : cases) {
    text = "default";
    EXPECT_EQ(am.GetMsg(c.id, &text), c.found) << c.id;
    EXPECT_EQ(text, c.text) << c.id;
  }
  EXPECT_EQ(am.GetMsg("D-19000", nullptr), 0);
  std::string key;
  // The extra key is looked up apart from the text, so W-00013 has a key although GetMsg does not
  // find it.
  EXPECT_EQ(am.GetExtraMsgID("W-00013", &key), 1);
  EXPECT_EQ(key, "K13");
  key = "kept";
  EXPECT_EQ(am.GetExtraMsgID("D-19000", &key), 0);
  EXPECT_EQ(key, "kept");

  TestModule module;
  ASSERT_NE(module.handle, nullptr);
  // Empties the record of calls, so the comparison below sees just the one made here.
  module.Taken();
  int value = 5;
  // The module receives the extra key K1, not the message id. What its function returns is handed
  // back, here the same pointer that was passed in.
  EXPECT_EQ(am.CallErrorMsg("E-00001", "why", &value), &value);
  EXPECT_EQ(module.Taken(), "ExtraMessage K1 why;");
  EXPECT_EQ(am.CallErrorMsg("D-19000", "why", &value), nullptr) << "no extra key";
  EXPECT_EQ(am.CallErrorMsg(nullptr, "why", &value), nullptr);
  // The second value makes the module's functions throw. It is set back afterwards because the
  // setting would affect later calls too.
  module.set(0, 1);
  EXPECT_EQ(am.CallErrorMsg("E-00001", "why", &value), nullptr) << "a throw ends the call";
  module.set(0, 0);
  // A reload reads the file again.
  EXPECT_NE(am.LoadMsg(dir.Path().append("Other.crt").c_str(), 1), 0);
  text.clear();
  EXPECT_EQ(am.GetMsg("D-19000", &text), 1);
  EXPECT_EQ(text, "other");
}

// The settings' message request resolves its text, caption and extra key
// through the library's message file.
TEST(ModuleManager, TheSettingsMessageRequestUsesTheMessageFile) {
  kvctest::TempFolder dir;
  // This fills the message table shared by the library's free functions, not a local manager. The
  // 1 forces a read even if an earlier test has loaded a file.
  ASSERT_NE(SEF_LoadMsg(dir.Write("Message.crt", kMessages).c_str(), 1), 0);
  CCtrlCfg cfg;
  _ST_MSG_EX request;
  request.textId = "E-00001";
  request.captionId = "X-00000";
  request.extraId = "W-00013";
  request.text = "Stop";
  request.caption = "Error";
  // The result is 0 without an owner window, but the request has been filled in by then. X-00000
  // is not in the file, so the caption keeps its default, and the extra key comes from extraId,
  // not from textId.
  EXPECT_EQ(cfg.ExCallErrMsg2(&request), 0) << "no owner window";
  EXPECT_EQ(request.text, "Stop (file)");
  EXPECT_EQ(request.caption, "Error");
  EXPECT_EQ(request.extraKey, "K13");
  std::string text = "Data Window";
  EXPECT_EQ(SF_GetMsg("D-19000", text), 1);
  EXPECT_EQ(text, "Data Window (file)");
  // Replaces the shared messages with an empty set, so that other tests in this process do not
  // find them.
  SEF_LoadMsg(dir.Write("Empty.crt", "<MESSAGE/>").c_str(), 1);
}

TEST(ModuleManager, GroupsChartTypesAndMenusReadOnce) {
  kvctest::TempFolder dir;
  CKVCAM am;
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> list;
  // LoadGroup answers whether groups are loaded, unlike LoadMsg and LoadChartType, which answer 0
  // when the file has been read before. That is why the missing file gives 0 here and 1 after the
  // good one.
  EXPECT_EQ(am.LoadGroup(dir.Path().append("none.crt").c_str(), 0), 0) << "missing: the loaded flag";
  // DATA and data both count as entries and the x tag is skipped, which gives two groups. The menu
  // search below, by contrast, needs the tag name exactly as Menu.
  const std::string groups = dir.Write("Group.crt", "<GROUP><DATA key=\"3\" disp=\"Trend\"/><x/><data key=\"7\" disp=\"Osc\"/></GROUP>");
  EXPECT_EQ(am.LoadGroup(groups.c_str(), 0), 1);
  EXPECT_EQ(am.LoadGroup(dir.Path().append("none.crt").c_str(), 0), 1) << "read before: at once";
  am.GetGroupList(&list);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0].nCenter, 3);
  EXPECT_EQ(std::string(list[1].strText), "Osc");

  // The list still holds the two groups here. Once a chart-type file is loaded, the same call
  // replaces them instead of adding to them, so the size is 2 again.
  am.FillChartList(&list);
  EXPECT_EQ(list.GetSize(), 2) << "no chart-type file: the list is left";
  const std::string charts = dir.Write("Chart.crt", "<CHART><DATA name=\"Candle\" key=\"10\"/><DATA name=\"Line\" key=\"11\"/></CHART>");
  EXPECT_NE(am.LoadChartType(charts.c_str(), 0), 0);
  EXPECT_EQ(am.LoadChartType(charts.c_str(), 0), 0);
  am.FillChartList(&list);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[1].nCenter, 11);
  EXPECT_EQ(std::string(list[1].strText), "Line");

  const std::string menus = dir.Write("menu.crt", "<MENUS><Menu id=\"a\"/><GROUP><Menu id=\"b\" n=\"2\"/></GROUP><menu id=\"c\"/></MENUS>");
  EXPECT_NE(am.LoadMenuData(menus.c_str(), 0), 0);
  CXmlNode* node = nullptr;
  EXPECT_EQ(am.GetMenuItem("b", &node), 1);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetParam("n"), "2");
  EXPECT_EQ(am.GetMenuItem("c", &node), 0) << "the name counts exactly";
  EXPECT_EQ(am.GetMenuItem("a", nullptr), 0);
}

TEST(ModuleManager, NamedColoursByPosition) {
  struct Case {
    int index;
    COLORREF colour;
  } cases[] = {{0, RGB(255, 0, 0)},   {140, RGB(255, 0, 0)}, {-5, RGB(255, 0, 0)},
               {139, RGB(0, 0, 0)},   {1, RGB(0xDC, 0x14, 0x3C)}, {78, RGB(0, 0, 255)},
               {129, RGB(255, 255, 255)}};
  for (const Case& c : cases) EXPECT_EQ(SF_GetIndexColor(c.index), c.colour) << c.index;
  CKVCAM am;
  ASSERT_EQ(am.GetColorTable().GetSize(), 140);
  EXPECT_EQ(am.GetColorTable()[78].name, "BLUE");
}

TEST(ModuleManager, TradingTimeTables) {
  kvctest::TempFolder dir;
  CKVCAM am;
  // Exchange and market names share this map. An exchange's number is the one to pass to GetTime,
  // a market's is its place in the tables: TSE and DAY lead to GetTime(1)->tables[0]. NOWHERE has
  // no entry, and the check of GetTime(0) below would catch it being taken for 0.
  am.GetDecodeMap() = {{"TSE", 1}, {"DAY", 0}, {"NIGHT", 2}, {"BAD", 7}};
  const std::string file = dir.Write(
      "Time.crt",
      "<TIME>\n"
      " <EXCHANGE id=\"TSE\">\n"
      "  <MARKET id=\"DAY\"><START limit=\"855\" time=\"900\"/><BREAK begin=\"1130\" stop=\"1230\"/>"
      "<END limit=\"1505\" time=\"1500\"/></MARKET>\n"
      "  <MARKET id=\"NIGHT\"><START limit=\"1600\" time=\"1600\"/></MARKET>\n"
      "  <MARKET id=\"BAD\"><START limit=\"1\" time=\"1\"/><END limit=\"2\" time=\"2\"/></MARKET>\n"
      " </EXCHANGE>\n"
      " <EXCHANGE id=\"NOWHERE\"><MARKET id=\"DAY\"><START time=\"1\"/><END time=\"2\"/></MARKET></EXCHANGE>\n"
      "</TIME>\n");
  // The result is 0 even for a good file, so success has to be asked for with IsTimeLoaded.
  EXPECT_EQ(am.LoadTime(file.c_str(), 0), 0);
  ASSERT_TRUE(am.IsTimeLoaded());
  _ST_CRT_TB_PACK* pack = am.GetTime(1);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->tables[2], nullptr) << "no END";
  ASSERT_NE(pack->tables[0], nullptr);
  const CArray<_ST_CRT_TB, _ST_CRT_TB>& day = *pack->tables[0];
  // 900..1130 and 1230..1500 by the minute.
  ASSERT_EQ(day.GetSize(), (150 + 1) + (150 + 1));
  // Times are hours and minutes written as one number. 900 to 1130 is 150 minutes, or 151 entries
  // with both ends, so index 150 is the start of the break and 151 the first minute after it.
  // START and END supply the first and last limit; an ordinary minute has its own time as limit.
  EXPECT_EQ(day[0].time, 900);
  EXPECT_EQ(day[0].limit, 855);
  EXPECT_EQ(day[1].limit, 901);
  EXPECT_EQ(day[60].time, 1000) << "959 rolls over to 1000";
  EXPECT_EQ(day[150].time, 1130);
  EXPECT_EQ(day[150].limit, 1229);
  EXPECT_EQ(day[151].time, 1230);
  EXPECT_EQ(day[151].limit, 1230);
  EXPECT_EQ(day[301].time, 1500);
  EXPECT_EQ(day[301].limit, 1505);
  EXPECT_EQ(am.GetTime(0), nullptr);

  // A break ending on the hour gives the break begin the stop minus one.
  CKVCAM other;
  other.GetDecodeMap() = {{"X", 4}, {"M", 3}};
  other.LoadTime(dir.Write("t2.crt", "<T><EXCHANGE id=\"X\"><MARKET id=\"M\"><START limit=\"1\" time=\"1100\"/>"
                                     "<BREAK begin=\"1130\" stop=\"1300\"/><END limit=\"2\" time=\"1310\"/>"
                                     "</MARKET></EXCHANGE></T>").c_str(), 0);
  ASSERT_NE(other.GetTime(4), nullptr);
  const CArray<_ST_CRT_TB, _ST_CRT_TB>& t = *other.GetTime(4)->tables[3];
  // 30 minutes after 1100. The limit is plain arithmetic, 1300 - 1 = 1299, and not the clock time
  // 1259.
  EXPECT_EQ(t[30].time, 1130);
  EXPECT_EQ(t[30].limit, 1299);
  // A damaged file: nothing changes and nothing hangs.
  EXPECT_EQ(other.LoadTime(dir.Write("t3.crt", "<T><EXCHANGE id=\"X\"").c_str(), 1), 0);
  EXPECT_NE(other.GetTime(4), nullptr);
  // Stepping minute by minute to this end time would practically never finish, so the table has to
  // be capped; the test allows at most two days of minutes, 2880 entries.
  other.LoadTime(dir.Write("t4.crt", "<T><EXCHANGE id=\"X\"><MARKET id=\"M\"><START time=\"0\"/>"
                                     "<END time=\"2147483647\"/></MARKET></EXCHANGE></T>").c_str(), 1);
  EXPECT_LE(other.GetTime(4)->tables[3]->GetSize(), 2 * 24 * 60);
}

TEST(ModuleManager, UserLineStudyFiles) {
  kvctest::TempFolder dir;
  CKVCAM am;
  EXPECT_EQ(am.GetULFPath(4), "") << "no user folder";
  // The definition file is missing on purpose: the user folder and the extension must be taken
  // over all the same. The folder is given with its closing slash, as the paths below are formed
  // by appending the file name.
  am.LoadLSEx(dir.Path().append("none.crt").c_str(), (dir.Path() + "user/ls/").c_str(), ".ulf");
  struct Case {
    int code;
    const char* path;  // under the user folder, "" for none
  } cases[] = {{4, "LS4.ulf"}, {0x30004, "LS4.ulf"}, {0x1000 | 29, "LS4125.ulf"},
               {1, ""},        {30, ""},             {0x1001, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(am.GetULFPath(c.code), *c.path ? dir.Path() + "user/ls/" + c.path : std::string()) << c.code;
  am.SetULFData(4, "<LSOBJ id=\"4\">\n\t<PROP>\n\t</PROP>\n</LSOBJ>\n");
  EXPECT_EQ(kvctest::TempFolder::Read(dir.Path() + "user/ls/LS4.ulf"), "<LSOBJ id=\"4\">\n\t<PROP>\n\t</PROP>\n</LSOBJ>\n");
  CXmlPack pack;
  // The node returned is the PROP element, not the LSOBJ root that carries the id.
  CXmlNode* prop = am.LoadULF(4, pack);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->GetTagName(), "PROP");
  // Code 30 has no path according to the table above, so this call has no file to write.
  am.SetULFData(30, "x");
  // The code is 0x1000 | 4 = 4100 but the text says id 9. Loading must refuse it, or one tool
  // would pick up the defaults of another.
  am.SetULFData(4 | 0x1000, "<LSOBJ id=\"9\"><PROP/></LSOBJ>");
  CXmlPack other;
  EXPECT_EQ(am.LoadULF(4 | 0x1000, other), nullptr) << "the id must be the code's";
  // The caller owns the new object and deletes it below. Its type has 3 in the high word and the
  // code in the low word.
  CDrawObj* made = am.CreateLS(4);
  ASSERT_NE(made, nullptr) << "the factory's trend line";
  EXPECT_EQ(made->GetType(), 0x30004);
  delete made;
}

// A user's line-study defaults saved again and again and killed at random
// moments: the file holds the last whole save or the one before it, never
// an empty or torn file that would silently bring the defaults back.
TEST(ModuleManager, UserLineStudyFilesSurviveAKillWhileSaving) {
  kvctest::TempFolder dir;
  CKVCAM am;
  am.LoadLSEx(dir.Path().append("none.crt").c_str(), (dir.Path() + "user/ls/").c_str(), ".ulf");
  const std::string path = am.GetULFPath(4);
  // Large enough that a kill often lands inside the write.
  const std::string padding(128 * 1024, ' ');
  // Builds the complete content for a version number, so that the reader can rebuild what should
  // be there and compare the whole file.
  auto text = [&](int version) {
    return "<LSOBJ id=\"4\" version=\"" + std::to_string(version) + "\">\n" + padding + "<PROP/>\n</LSOBJ>\n";
  };
  // Version 0 is saved before the first kill, so there is a whole file to fall back on even if
  // that kill interrupts the very first save.
  am.SetULFData(4, text(0).c_str());
  qntest::KillWhileSaving(
      {.kills = 120},
      [&](int version) {
        am.SetULFData(4, text(version).c_str());
        return true;
      },
      [&] {
        // Reports the version the file holds, or -1 if it is not a whole save. The 9 skips the
        // characters of version=" and atoi stops at the closing quote. The number alone is not
        // enough, since a torn file can have a good beginning; hence the comparison of the full
        // text.
        const std::string held = kvctest::TempFolder::Read(path);
        const size_t at = held.find("version=\"");
        if (at == std::string::npos) return -1;
        const int version = std::atoi(held.c_str() + at + 9);
        return held == text(version) ? version : -1;
      });
}

TEST(ModuleManager, PropertyModuleEntryPoints) {
  CKVCAM am;
  EXPECT_EQ(am.ShowConfig(nullptr, nullptr), -1) << "no module";
  EXPECT_EQ(am.AskProp("AskShare", nullptr), -1);
  TestModule module;
  am.SetPropInfo("KvcTestModule.dll", "");
  ASSERT_NE(am.GetPropModule(), nullptr);
  // The first value is what the module's functions answer, the second whether they throw. The
  // answer 3 cannot be confused with the -1 that stands for a call that did not succeed.
  module.set(3, 0);
  module.Taken();
  EXPECT_EQ(am.ShowConfig(nullptr, nullptr), 3) << "the default run function RunConfig";
  EXPECT_EQ(am.AskProp("AskShare", nullptr), 3);
  EXPECT_EQ(am.AskProp("AskMissing", nullptr), -1);
  module.set(3, 1);
  EXPECT_EQ(am.AskProp("AskInsert", nullptr), -1) << "a throw ends the call";
  module.set(0, 0);
  // AskInsert is recorded although it threw, so it was really entered, while AskMissing left no
  // entry because the module has no such function.
  EXPECT_EQ(module.Taken(), "RunConfig;AskShare;AskInsert;");
  // A run function that cannot be found gives -1; there is no falling back to RunConfig, which is
  // used when the name is empty.
  am.SetPropInfo("KvcTestModule.dll", "NoSuchRun");
  EXPECT_EQ(am.ShowConfig(nullptr, nullptr), -1);
  CKVCAM none;
  none.SetPropInfo("../KvcTestModule.dll", "RunConfig");
  EXPECT_EQ(none.GetPropModule(), nullptr) << "names resolve in the program folder only";
}

// Each chart names the property module in its settings, the configuration
// dialog's sample chart too while that module's dialog runs: naming the
// held module again keeps it loaded with its state.
TEST(ModuleManager, NamingTheHeldPropertyModuleAgainKeepsIt) {
  // This test sets the module folder itself instead of using a TestModule, whose own handle on the
  // module could keep it loaded and so hide an unload.
  platform::SetModuleFolder(QN_BIN_DIR);
  CKVCAM am;
  am.SetPropInfo("KvcTestModule.dll", "");
  ASSERT_NE(am.GetPropModule(), nullptr);
  // The answer is kept inside the loaded module, so the 5 set through this function would be lost
  // if naming the module again loaded a new copy.
  auto set = reinterpret_cast<kvctest::SetAnswer>(platform::FindExport(am.GetPropModule(), "KvcTestSetAnswer"));
  ASSERT_NE(set, nullptr);
  set(5, 0);
  am.SetPropInfo("KvcTestModule.dll", "");
  EXPECT_EQ(am.ShowConfig(nullptr, nullptr), 5) << "the module was not unloaded and loaded afresh";
  // Looks the function up again instead of using the earlier pointer, which would be stale if the
  // module had been reloaded, and puts the answer back to 0.
  reinterpret_cast<kvctest::SetAnswer>(platform::FindExport(am.GetPropModule(), "KvcTestSetAnswer"))(0, 0);
}

}  // namespace
