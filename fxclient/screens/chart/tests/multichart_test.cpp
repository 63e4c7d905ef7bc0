// The shipped multi-chart screen: a first start on the first pair, tabs
// added and saved as one file of every chart's state, and the same tabs,
// pairs and periods rebuilt when the screen opens again; saved files that
// are damaged or foreign; saves that stop or are refused.
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HandlerScreen.h"
#include "Persist.h"
#include "qntest/LayoutFaults.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The fixture holds no control between calls. Each helper looks its control up again by name or
// tab index, so the same helpers work after a test has closed the screen and opened it a second
// time.
class MultiChart : public charttest::HandlerScreen {
 protected:
  // A failed ASSERT here leaves only this helper, so the calling test runs on. Pending events are
  // processed before returning, so that the tabs are read after queued work has run.
  void OpenMultiChart() {
    ASSERT_NE(OpenFile("scr\\FXMultiChart.zsx"), nullptr);
    QCoreApplication::processEvents();
  }
  // The path keeps Windows separators. Tests pass it through platform::NativePath before a
  // std::filesystem call, while ReadNative and WriteNative take it as it stands.
  std::string SaveFile() const { return UserFolder() + "mchart\\FXMultiChart.sav"; }
  IUXControl* Tabs() { return Find("kvc_tabctrl"); }
  // The named input of the chart of tab `index` (its code data holds them).
  IUXControl* Input(LONG index, const char* name) {
    // The lookup starts from the tab's own page because the pages carry inputs of the same names.
    // A search of the whole screen could not tell the "code" of tab 0 from that of tab 1. A
    // missing page gives null, like a missing input.
    IUXControl* page = Page(Tabs(), index);
    return page ? In(In(page, "codeData"), name) : nullptr;
  }
  std::string InputValue(LONG index, const char* name) {
    // A missing input becomes the text "(none)", so a comparison fails with a readable value
    // instead of the test using a null control.
    IUXControl* input = Input(index, name);
    return input ? Text(input, true) : "(none)";
  }
  // The text goes in before the change handler is run, so that the handler finds the new value.
  // For "code" no handler is called here: setting the text is enough for the tab's title to
  // follow, as the title checks of the tests show.
  void Choose(LONG index, const char* name, const char* value) {
    IUXControl* input = Input(index, name);
    ASSERT_NE(input, nullptr) << name;
    PutText(input, value, true);
    // The period field answers a user's edit (its change event).
    if (std::string(name) != "code") Run("OnDataChange", input);
    QCoreApplication::processEvents();
  }
};

TEST_F(MultiChart, AFirstStartShowsOneTabOnTheFirstPair) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> symbols;
    const char* title;
  } cases[] = {{"the list's first pair", {"EUR/JPY", "USD/JPY"}, "EUR/JPY"}, {"no list", {}, "new"}};
  for (const Case& c : cases) {
    // The list has to be set before the screen opens, since the first tab takes its pair from it
    // on opening.
    ListSymbols(c.symbols);
    // A set left on disk would be restored instead of a first start being made, so the file goes
    // before each case. Removing a file that is not there is no error.
    std::filesystem::remove(platform::NativePath(SaveFile()));
    OpenMultiChart();
    const std::vector<std::string> texts = TabTexts(Tabs());
    ASSERT_EQ(texts.size(), 1u) << c.name;
    if (c.symbols.size()) {
      EXPECT_EQ(texts[0], c.title) << c.name;
      EXPECT_EQ(InputValue(0, "code"), c.title) << c.name << ": the page got the pair";
    }
    EXPECT_EQ(Selected(Tabs()), 0) << c.name;
    // Each case needs a fresh opening, so the screen is closed before the next list is set.
    CloseScreen();
  }
}

TEST_F(MultiChart, TheTabsComeBackWithTheirPairsAndPeriods) {
  ListSymbols({"USD/JPY", "EUR/USD", "GBP/JPY"});
  OpenMultiChart();
  ASSERT_EQ(TabTexts(Tabs()).size(), 1u);
  // Two more tabs on other pairs and periods, the first by a click on the
  // new-tab button.
  QTest::mouseClick(Widget(), Qt::LeftButton, {}, Centre(Find("btnAddTab")));
  QCoreApplication::processEvents();
  ASSERT_EQ(TabTexts(Tabs()).size(), 2u) << "the button's click adds a tab";
  Choose(1, "code", "EUR/USD");
  Choose(1, "period", "5");
  // The third tab is added through the handler itself, with the button as sender; a return of 1
  // means it was handled. Together with the click before it, both ways of adding a tab are
  // covered.
  ASSERT_EQ(Run("OnAddNewTab", Find("btnAddTab")), 1);
  Choose(2, "code", "GBP/JPY");
  Choose(2, "period", "3");
  EXPECT_EQ(TabTexts(Tabs()), (std::vector<std::string>{"USD/JPY", "EUR/USD", "GBP/JPY"})) << "tabs follow the pairs";
  IUXCtlTab* tab = nullptr;
  // QueryInterface hands out a reference of its own, which the Release after the selection gives
  // back. The pointer is not used again until it has been queried anew.
  ASSERT_EQ(Tabs()->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)), S_OK);
  tab->put_Selected(1);
  tab->Release();
  SavePicture("scrchart_multichart_tabs.png");
  // The tab list pop-up of the tool bar: one row per tab, the selected
  // one marked.
  EXPECT_EQ(Run("OnShowTabListOnPopup", Find("btnTabList")), 1);
  IUXControl* popup = Find("popTabs");
  ASSERT_NE(popup, nullptr);
  // The rows are looked up by pair, so a row can be found only if it carries the pair of its tab
  // as its name.
  for (const char* pair : {"USD/JPY", "EUR/USD", "GBP/JPY"}) EXPECT_NE(In(popup, pair), nullptr) << pair;
  // The pop-up has a window of its own apart from the screen's, so its picture is taken from that
  // window.
  const HWND popupWindow = WindowOfControl(popup);
  ASSERT_NE(popupWindow, nullptr);
  ordertest::SavePictureOf(WidgetOf(popupWindow), "scrchart_multichart_tab_popup.png");
  // The row is the handler's sender, which is how the handler learns the tab that was picked: the
  // row "EUR/USD" leads to tab 1.
  Run("OnSelChgTabOnPopup", In(popup, "EUR/USD"));
  EXPECT_EQ(Selected(Tabs()), 1);
  // The tab list dialog: the same rows; a pick selects its tab.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // The reference to the dialog's screen belongs to this hook and is released before the hook
    // returns. Without a screen there is nothing to pick from, and the dialog is ended with
    // IDCANCEL.
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen) return IDCANCEL;
    if (loop.window) {
      EXPECT_EQ(qntest::LayoutFaults(*loop.window), std::vector<std::string>{});
      ordertest::SavePictureOf(loop.window->GetWidget(), "scrchart_multichart_tab_dialog.png");
    }
    // The pick is made while the dialog is still open, because its rows exist only until the
    // hook's answer ends the modal loop.
    Run("OnSelChgTab", In(screen, "GBP/JPY"));
    screen->Release();
    return IDOK;
  });
  // The call returns only after the hook has answered the dialog, so the new selection can be
  // checked straight after it.
  EXPECT_EQ(Run("OnShowTabList", Find("btnTabDialog")), 1);
  // The hook captures this test's locals by reference, so it is taken out before they go out of
  // scope and before another modal loop can call it.
  platform::mfc::SetModalHook(nullptr);
  EXPECT_EQ(Selected(Tabs()), 2);
  tab = nullptr;
  ASSERT_EQ(Tabs()->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)), S_OK);
  // The middle tab is selected before saving, so the stored "1" can be neither the default first
  // tab nor the tab added last, which has index 2. The reopened screen is checked for the same
  // value.
  tab->put_Selected(1);
  tab->Release();
  // The save button hands "SLCmd" to the command control.
  ASSERT_EQ(Run("RedirectValue", Find("btnSaveTabs")), 1);
  EXPECT_EQ(Text(Find("slcmd"), true), "") << "the command is taken";
  const std::string saved = ReadNative(SaveFile());
  const std::string head =
      "<SAVEROOT\t\tsave-count\t=\"3\"\t\tsave-select\t=\"1\"\t\tsave-items\t=\"0|1|2\"\t>\r\n";
  // The head is compared byte for byte, tabs and line end included. This has to be an ASSERT: it
  // proves the text is longer than 13 characters, and the substr that follows would throw on a
  // shorter one.
  ASSERT_EQ(saved.substr(0, head.size()), head);
  // The 13 characters are the 11 of the closing tag and the 2 of the line end.
  EXPECT_EQ(saved.substr(saved.size() - 13), "</SAVEROOT>\r\n");
  size_t at = 0;
  for (const char* key : {"\"save0\"", "\"save1\"", "\"save2\""}) {
    // Each search starts where the previous key was found, so "save1" counts only when it stands
    // after "save0". A key that is missing leaves the position alone, and the later keys are still
    // checked.
    const size_t found = saved.find(key, at);
    EXPECT_NE(found, std::string::npos) << key << " in tab order";
    if (found != std::string::npos) at = found;
  }
  for (const char* pair : {"USD/JPY", "EUR/USD", "GBP/JPY"}) EXPECT_NE(saved.find(pair), std::string::npos) << pair;
  CloseScreen();
  // Opened again: the same tabs, pairs and periods, the same tab selected.
  OpenMultiChart();
  EXPECT_EQ(TabTexts(Tabs()), (std::vector<std::string>{"USD/JPY", "EUR/USD", "GBP/JPY"}));
  EXPECT_EQ(Selected(Tabs()), 1);
  // The first tab was given no period by this test, so its "1" is the page's own starting value
  // carried through the save. The "5" and "3" are the values chosen above.
  const char* periods[] = {"1", "5", "3"};
  const char* pairs[] = {"USD/JPY", "EUR/USD", "GBP/JPY"};
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(InputValue(i, "code"), pairs[i]) << "tab " << i;
    EXPECT_EQ(InputValue(i, "period"), periods[i]) << "tab " << i;
  }
  EXPECT_EQ(Text(In(In(Page(Tabs(), 1), "codeData"), "lblCode")), "通貨ペア") << "a label is no input";
  SavePicture("scrchart_multichart_restored.png");
}

// Closed without the save button, the screen keeps its tabs all the same:
// the screen's state is saved as its window goes (into the user's state
// file), while the charts are still there, and its save-content event
// writes the set.
TEST_F(MultiChart, ClosingTheScreenKeepsItsTabs) {
  ListSymbols({"USD/JPY", "EUR/USD", "GBP/JPY"});
  // With the old file gone, whatever is read after the close must have been written by that close.
  std::filesystem::remove(platform::NativePath(SaveFile()));
  // The user directory is a global setting, so it is reset by a destructor. That also happens when
  // a failed ASSERT leaves the test early, and later tests do not inherit this folder.
  struct StateFolder {
    // The last character is cut off because UserFolder() ends in a separator, as the paths built
    // by appending to it show, and the directory is given here without one.
    explicit StateFolder(const std::string& user) { ux::SetUserDirectory(user.substr(0, user.size() - 1)); }
    ~StateFolder() { ux::SetUserDirectory(""); }
  } state(UserFolder());
  OpenMultiChart();
  ASSERT_EQ(Run("OnAddNewTab", Find("btnAddTab")), 1);
  Choose(1, "code", "EUR/USD");
  Choose(1, "period", "5");
  ASSERT_EQ(TabTexts(Tabs()), (std::vector<std::string>{"USD/JPY", "EUR/USD"}));
  // No save command was sent up to this point, so the close is the one step that can have written
  // the tabs.
  CloseScreen();
  const std::string saved = ReadNative(SaveFile());
  ASSERT_FALSE(saved.empty()) << "the close wrote the set";
  // rfind with position 0 looks only at the start of the text, so this tests for a prefix. The
  // count of 2 shows that the added tab was included.
  EXPECT_EQ(saved.rfind("<SAVEROOT\t\tsave-count\t=\"2\"", 0), 0u) << saved.substr(0, 80);
  OpenMultiChart();
  EXPECT_EQ(TabTexts(Tabs()), (std::vector<std::string>{"USD/JPY", "EUR/USD"}));
  EXPECT_EQ(InputValue(1, "code"), "EUR/USD");
  EXPECT_EQ(InputValue(1, "period"), "5");
}

TEST_F(MultiChart, DamagedOrForeignFilesGiveTheirAnswer) {
  ListSymbols({"USD/JPY", "EUR/USD"});
  OpenMultiChart();
  ASSERT_EQ(Run("OnAddNewTab", Find("btnAddTab")), 1);
  Choose(1, "code", "EUR/USD");
  ASSERT_EQ(Run("RedirectValue", Find("btnSaveTabs")), 1);
  // The cases are built from a file the screen wrote itself, so each differs from a valid file in
  // one place only, apart from those given as whole texts.
  const std::string good = ReadNative(SaveFile());
  ASSERT_FALSE(good.empty());
  CloseScreen();
  // Replaces the first match only, and returns the good text unchanged when there is no match. The
  // search texts must therefore follow the saved form exactly, including the tab before the equals
  // sign: "save-count\t=\"2\"" matches, the same text without the tab does not.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> tabs;
    // The value -1 means that no tab is expected, and the check of the selection is left out.
    LONG selected;
  } cases[] = {
      {"another root is no file: a first start", "<OTHERROOT save-count=\"2\" save-items=\"0|1\"></OTHERROOT>",
       {"USD/JPY"}, 0},
      {"no items: a first start", with("save-items\t=\"0|1\"", "save-itemz=\"0|1\""), {"USD/JPY"}, 0},
      {"a selection beyond the count: the first tab", with("save-select\t=\"1\"", "save-select=\"5\""),
       {"USD/JPY", "EUR/USD"}, 0},
      {"a count beyond the items: the items' tabs", with("save-count\t=\"2\"", "save-count=\"7\""),
       {"USD/JPY", "EUR/USD"}, 1},
      {"a count of 0: nothing but the items", with("save-count\t=\"2\"", "save-count=\"0\""), {}, -1},
      {"an item saved by no chart: a tab that stays new", with("save-items\t=\"0|1\"", "save-items=\"0|9\""),
       {"USD/JPY", "new"}, 1},
      {"a chart saved with a pair no longer listed: the list's first", with("EUR/USD", "XAU/USD"),
       {"USD/JPY", "USD/JPY"}, 1},
      {"not a file of text at all", std::string("\x01\x02<<<\xff", 6), {"USD/JPY"}, 0},
  };
  for (const Case& c : cases) {
    // The file is written after the previous case's screen has closed and before the next opens,
    // so nothing from an earlier case can take its place.
    WriteNative(SaveFile(), c.file);
    OpenMultiChart();
    EXPECT_EQ(TabTexts(Tabs()), c.tabs) << c.name;
    if (c.selected >= 0) {
      EXPECT_EQ(Selected(Tabs()), c.selected) << c.name;
    }
    CloseScreen();
  }
}

}  // namespace

namespace {

// The save handlers' own cases on a small screen: a tab whose second page
// has no manager control, a content control and command controls with
// their settings.
constexpr const char* kSaveScreen = R"(<dialog frame-size="0" width="400" height="200">
  <tab name="tabs" left="0" top="0" width="400" height="150" newitem="scr\\FXMultiChartPage.zsx"/>
  <cell name="content" left="0" top="160" width="60" height="20"/>
  <cell name="cmd" left="60" top="160" width="60" height="20" extra-data="content|tabs|mng|mchart\\|tabs.sav|3|0"/>
  <cell name="cmdNoSave" left="120" top="160" width="60" height="20" extra-data="content|tabs|mng|mchart\\|tabs.sav|2|0"/>
  <cell name="cmdTest" left="180" top="160" width="60" height="20" extra-data="content|tabs|mng|mchart\\|tabs.sav|1|1"/>
  <cell name="cmdOtherMng" left="240" top="160" width="60" height="20" extra-data="content|tabs|nosuch|mchart\\|tabs.sav|1|0"/>
</dialog>)";

// The commands on this screen differ in their extra-data: the names of the content, tab and
// manager controls, then folder, file, flags and test switch. A test picks its behaviour by
// picking the sender.
class SaveHandlers : public charttest::HandlerScreen {
 protected:
  void SetUp() override {
    // The base set-up comes first because the listing and opening below rely on it. If an ASSERT
    // in SetUp fails, the framework does not run the test body.
    charttest::HandlerScreen::SetUp();
    ListSymbols({"USD/JPY", "EUR/USD"});
    ASSERT_NE(Open("saves", kSaveScreen), nullptr);
    IUXCtlTab* tab = nullptr;
    ASSERT_EQ(Find("tabs")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)), S_OK);
    // Two tabs are added, which is where the save-count of 2 expected by the tests comes from.
    for (int i = 0; i < 2; ++i) {
      BSTR text = SysAllocStringSjis("new");
      // The string belongs to this loop, so it is freed here after each AddItem.
      LONG index = -1;
      tab->AddItem(text, nullptr, &index);
      SysFreeString(text);
    }
    tab->Release();
    QCoreApplication::processEvents();
  }
  // The path is taken relative to the user folder. The tests compare the result with an empty text
  // where no file should have been written.
  std::string Saved(const std::string& relative) { return ReadNative(UserFolder() + relative); }
  // The exported handler is fetched by name, with its signature spelled out here, so the two must
  // be changed together. The sender supplies the save settings through its extra-data, while path
  // and name are the event's own arguments.
  int SaveV2(const char* sender, const std::string& path, const std::string& name) {
    auto v2 = Export<int (*)(IUXControl*, intptr_t, const char*, const char*)>("OnSaveMultiChartV2");
    return v2(Find(sender), 0, path.c_str(), name.c_str());
  }
};

TEST_F(SaveHandlers, TheCommandAndTheSaveContentEventWriteWhereTheyShould) {
  // The command differs from the real one only in case. It is refused with 0, where an accepted
  // command gives 1 even if it saves nothing.
  PutText(Find("cmd"), "slcmd", true);
  EXPECT_EQ(Run("OnSaveMultiChart", Find("cmd")), 0) << "the command text is exact";
  EXPECT_EQ(Saved("mchart\\tabs.sav"), "");
  // This control's flags are 2, in which bit 1 is clear, while those of "cmd" are 3, in which it
  // is set. The command is accepted in both cases, but only the second writes a file.
  PutText(Find("cmdNoSave"), "SLCmd", true);
  EXPECT_EQ(Run("OnSaveMultiChart", Find("cmdNoSave")), 1);
  EXPECT_EQ(Saved("mchart\\tabs.sav"), "") << "flag 1 clear: nothing saved";
  PutText(Find("cmd"), "SLCmd", true);
  EXPECT_EQ(Run("OnSaveMultiChart", Find("cmd")), 1);
  EXPECT_EQ(Text(Find("cmd"), true), "");
  const std::string two = Saved("mchart\\tabs.sav");
  EXPECT_EQ(two.rfind("<SAVEROOT\t\tsave-count\t=\"2\"", 0), 0u) << two.substr(0, 60);
  // For a named content the title is the path without folder and extension:
  // "C:\\groups\\Morning.grp" gives "Morning", which becomes a folder below mchart. Name and title
  // are both checked, since both become part of the path.
  struct Case {
    const char* name;
    std::string path, file;
    const char* written;  // below the user folder, or null for nothing
  } cases[] = {
      {"a named content: the folder of its title", "C:\\groups\\Morning.grp", "charts.sav",
       "mchart\\Morning\\charts.sav"},
      {"no name: the screen's own file", "C:\\groups\\Evening.grp", "", "mchart\\tabs.sav"},
      {"a name with a separator is refused", "Morning.grp", "..\\..\\evil", nullptr},
      {"a title that climbs out is refused", "..", "x.sav", nullptr},
      {"a title of 128 characters is refused", std::string(128, 't') + ".grp", "x.sav", nullptr},
      {"a device name is refused", "Morning.grp", "con", nullptr},
  };
  for (const Case& c : cases) {
    // The folder is emptied before each case, so that the files counted below come from this case
    // alone.
    std::filesystem::remove_all(platform::NativePath(UserFolder() + "mchart"));
    // A refused name still returns 1, so the return value cannot show the refusal; only the count
    // of files does.
    EXPECT_EQ(SaveV2("cmd", c.path, c.file), 1) << c.name;
    size_t files = 0;
    // The whole user folder is walked, not just mchart, so a file that landed beside the expected
    // folder is counted too. The check relies on the user folder holding no other files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::NativePath(UserFolder())))
      if (entry.is_regular_file()) ++files;
    if (c.written) {
      EXPECT_EQ(Saved(c.written).rfind("<SAVEROOT", 0), 0u) << c.name;
      EXPECT_EQ(files, 1u) << c.name;
    } else {
      EXPECT_EQ(files, 0u) << c.name << ": nothing written anywhere";
    }
  }
  // The load-content event names the content for the next load; an empty
  // name leaves it.
  auto preload = Export<int (*)(IUXControl*, intptr_t, const char*, const char*)>("OnPreLoadData");
  // The event is answered with 1 even when the name is empty, so the content control's text is
  // what shows that nothing was set. With a name it holds title and file joined by a bar.
  EXPECT_EQ(preload(Find("cmd"), 0, "C:\\groups\\Morning.grp", ""), 1);
  EXPECT_EQ(Text(Find("content"), true), "");
  EXPECT_EQ(preload(Find("cmd"), 0, "C:\\groups\\Morning.grp", "charts.sav"), 1);
  EXPECT_EQ(Text(Find("content"), true), "Morning|charts.sav");
}

TEST_F(SaveHandlers, AStoppedSaveKeepsTheOldFileAndTheTestSwitchShowsTheText) {
  // The old text has another count and other spacing than a save of this screen gives, so any
  // rewrite would be seen by comparing the whole file.
  const std::string old = "<SAVEROOT save-count=\"1\" save-select=\"0\" save-items=\"0\"></SAVEROOT>";
  WriteNative(UserFolder() + "mchart\\tabs.sav", old);
  // This control's settings name a manager control "nosuch", which the pages do not have. The
  // command still returns 1.
  PutText(Find("cmdOtherMng"), "SLCmd", true);
  EXPECT_EQ(Run("OnSaveMultiChart", Find("cmdOtherMng")), 1);
  EXPECT_EQ(Saved("mchart\\tabs.sav"), old) << "a page without the manager control stops the save";
  // The test switch shows its text in a message box, so the box's screen file has to be configured
  // before the command is run.
  SetCfgValue("FILE", "MsgBox", "scr\\lib\\MsgBox.zsx");
  ordertest::BoxAnswerer boxes;
  PutText(Find("cmdTest"), "SLCmd", true);
  EXPECT_EQ(Run("OnSaveMultiChart", Find("cmdTest")), 1);
  // An ASSERT, because the next line reads the first box.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("save-count"), std::string::npos);
  EXPECT_EQ(Saved("mchart\\tabs.sav"), old) << "the test switch writes nothing";
}

// The text of a shipped screen file, in UTF-8, its imports read in place.
std::string ShippedScreen(const std::string& relative) {
  std::string path = relative;
  // Screen files name their imports with Windows separators, and the recursion passes those names
  // in as they are.
  std::replace(path.begin(), path.end(), '\\', '/');
  std::ifstream in(std::string(QN_FX_HOME) + "/" + path, std::ios::binary);
  // An EXPECT, since ASSERT cannot be used in a function that returns a value. A file that cannot
  // be opened adds an empty text.
  EXPECT_TRUE(in) << relative;
  std::stringstream text;
  text << in.rdbuf();
  // The conversion comes before any pattern is applied. The second byte of a Shift-JIS character
  // can equal an ASCII sign such as the bar, whereas in UTF-8 no byte of a Japanese character
  // does.
  std::string screen = platform::SjisToUtf8(text.str());
  const std::regex import(R"re(<import path="([^"]*)")re");
  std::smatch found;
  std::string whole;
  while (std::regex_search(screen, found, import)) {
    // The text before the import is kept, the imported file is put in its place, and the search
    // goes on behind the match. The text must be appended before the next line replaces the string
    // that the match points into. The remainder of the import tag stays in the result.
    whole += found.prefix().str() + ShippedScreen(found[1]);
    screen = found.suffix().str();
  }
  return whole + screen;
}

// Every chart screen's line-study bar offers each drawing tool of the
// chart library's catalogue (the installation's definition file, by code
// and name) once, the radio labelled for the tool sending that tool's
// code; a drawn figure's end re-selects the cursor (the pending key
// "lsend" names it), so the tool can be chosen again.
TEST(ChartScreens, TheLineStudyBarSendsTheCodeOfEachToolOfTheCatalogue) {
  // Maps each radio's label to the tool's name in the catalogue. The codes are not repeated here
  // but read from the definition file, so a changed code shows up as a difference in the screens.
  const std::map<std::string, std::string> toolOf = {
      {"トレンド線", "Trend Line"},           {"水平線", "Horizontal Line"},
      {"垂直線", "Vertical Line"},             {"角度線", "Trend Line By Angle"},
      {"三角形", "Triangle"},                  {"楕円", "Ellipse"},
      {"四角形", "Rectangle"},                 {"記号", "Symbol"},
      {"文字", "Text"},                        {"日数計算", "Day Calculator"},
      {"騰落率", "Return Rate Calculator"},    {"回帰線", "Linear Regression Line"},
      {"ラフ回帰", "Raff Regression Channel"}, {"標準誤差", "Standard Error Channel"},
      {"標準偏差", "Standard Deviation Channel"}, {"フィボ弧", "Fibonacci Arcs"},
      {"フィボ扇", "Fibonacci Fan"},           {"フィボ戻し", "Fibonacci Retracement"},
      {"フィボ時間", "Fibonacci Time Zone"},   {"ギャン線", "Gann Line"},
      {"ギャン扇", "Gann Fan"},                {"ギャン格子", "Gann Grid"},
      {"スピード扇", "Speed Resistance Fan"},  {"スピード弧", "Speed Resistance Arcs"},
      {"ピッチフォーク", "Andrews's Pitchfork"}, {"ティロン", "Trione Line"},
      {"四分線", "Quadrant Line"}};
  std::ifstream in(std::string(QN_FX_HOME) + "/Chart/System/LSCfg.crt", std::ios::binary);
  ASSERT_TRUE(in) << "the chart library's line-study definitions";
  std::stringstream definitions;
  definitions << in.rdbuf();
  const std::string catalogue = definitions.str();
  const std::regex entry(R"re(<DOBJ\s+id\s*="(\d+)"\s+name\s*="([^"]*)")re");
  std::map<std::string, int> codeOf;
  for (auto it = std::sregex_iterator(catalogue.begin(), catalogue.end(), entry); it != std::sregex_iterator(); ++it)
    codeOf[(*it)[2]] = std::stoi((*it)[1]);
  // Equal sizes, with each tool of the table found in the catalogue below, mean that no tool of
  // the catalogue is left out.
  ASSERT_EQ(codeOf.size(), toolOf.size()) << "a tool of the catalogue has no radio in the table";
  std::map<std::string, int> expected = {{"カーソル", 0}};
  for (const auto& [label, tool] : toolOf) {
    ASSERT_TRUE(codeOf.count(tool)) << tool << " is not in the catalogue";
    expected[label] = codeOf[tool];
  }
  // The value has three parts divided by bars: key, control and code. For instance
  // "lsend|lsCursor|5" gives the groups lsend, lsCursor and 5. Excluding ">" keeps a match inside
  // one tag.
  const std::regex radio(
      R"re(<radio[^>]*text="([^"]*)" value="([^"|]*)\|([^"|]*)\|(\d+)"[^>]*onclick="scrchart::OnLSChanged")re");
  for (const char* screen : {"FXChart", "FXChartOtc", "FXChartVmtOtc", "FXChartBelhav", "FXChartEachTime",
                             "FXMultiChartPage"}) {
    SCOPED_TRACE(screen);
    const std::string page = ShippedScreen(std::string("scr/") + screen + ".zsx");
    std::map<std::string, int> sent;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), radio); it != std::sregex_iterator(); ++it) {
      const std::string label = (*it)[1];
      // Checked before the assignment, because the map would silently replace an earlier radio of
      // the same label.
      EXPECT_EQ(sent.count(label), 0u) << label << " twice";
      sent[label] = std::stoi((*it)[4]);
      // Code 0 is the cursor itself, which has no drawn figure after which it would need to be
      // selected again.
      if (sent[label] != 0) {
        EXPECT_EQ((*it)[2], "lsend") << label;
        EXPECT_EQ((*it)[3], "lsCursor") << label;
      }
    }
    // Comparing whole maps finds a missing tool, an extra one and a wrong code alike.
    EXPECT_EQ(sent, expected);
    EXPECT_NE(page.find(R"(<data key="lsend" control="lsReflect")"), std::string::npos);
    EXPECT_NE(page.find(R"(<cell name="lsReflect" left="0" top="0" width="0" height="0" param="lsCursor")"),
              std::string::npos);
  }
}

// The rows of tools above each chart screen's chart stand apart and clear
// of it: no control of an imported bar reaches into the chart or into a
// bar imported below it (the line-study bar's last row lost its buttons'
// bottom edges under the chart).
TEST(ChartScreens, TheToolBarsAboveTheChartStandClearOfItAndOfEachOther) {
  struct Box {
    std::string what;
    int left, top, right, bottom;
  };
  // Strict comparisons let boxes share an edge: one ending at 20 and another starting at 20 do not
  // overlap.
  const auto overlap = [](const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const std::regex import(R"re(<import path="([^"]*)" name="([^"]*)" left="(\d+)" top="(\d+)")re");
  const std::regex control(
      R"re(<(radio|button|check|edit|combobox|cell)\s+name="([^"]*)"\s+left="(\d+)"\s+top="(\d+)"\s+width="(\d+)"\s+height="(\d+)")re");
  const std::regex chartCell(R"re(<cell name="chart" left="(\d+)" top="(\d+)" width="(\d+)" height="(\d+)")re");
  for (const char* screen : {"FXChart", "FXChartOtc", "FXChartVmtOtc", "FXChartBelhav", "FXChartEachTime",
                             "FXMultiChartPage"}) {
    SCOPED_TRACE(screen);
    // The page is read without resolving its imports, since the position of each bar stands in its
    // import tag.
    std::ifstream in(std::string(QN_FX_HOME) + "/scr/" + screen + ".zsx", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = platform::SjisToUtf8(text.str());
    std::smatch found;
    ASSERT_TRUE(std::regex_search(page, found, chartCell));
    const Box chart{"the chart", std::stoi(found[1]), std::stoi(found[2]), std::stoi(found[1]) + std::stoi(found[3]),
                    std::stoi(found[2]) + std::stoi(found[4])};
    std::vector<std::vector<Box>> bars;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), import); it != std::sregex_iterator(); ++it) {
      const int left = std::stoi((*it)[3]), top = std::stoi((*it)[4]);
      // Bars that start at or below the chart's top edge are not rows above it and are left out.
      if (top >= chart.top) continue;
      const std::string lib = ShippedScreen((*it)[1]);
      std::vector<Box> boxes;
      for (auto c = std::sregex_iterator(lib.begin(), lib.end(), control); c != std::sregex_iterator(); ++c) {
        const int width = std::stoi((*c)[5]), height = std::stoi((*c)[6]);
        // Controls of no size cannot cover anything.
        if (width == 0 || height == 0) continue;
        // A control's place is relative to its bar, so the import's offset is added. A control at
        // 5,3 in a bar at 10,20 stands at 15,23 on the page.
        const int x = left + std::stoi((*c)[3]), y = top + std::stoi((*c)[4]);
        boxes.push_back({std::string((*it)[2]) + "." + std::string((*c)[2]), x, y, x + width, y + height});
      }
      bars.push_back(boxes);
    }
    // Without this the loops below would pass on an empty list, for example if the import pattern
    // no longer matched.
    ASSERT_GE(bars.size(), 2u) << "the chart types and the line studies";
    for (size_t a = 0; a < bars.size(); ++a)
      for (const Box& box : bars[a]) {
        EXPECT_FALSE(overlap(box, chart)) << box.what << " reaches into the chart";
        // Starting at a + 1 compares each pair of bars once and leaves out controls of the same
        // bar.
        for (size_t b = a + 1; b < bars.size(); ++b)
          for (const Box& other : bars[b]) EXPECT_FALSE(overlap(box, other)) << box.what << " over " << other.what;
      }
  }
}

}  // namespace
