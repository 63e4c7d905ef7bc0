// The chart tab handlers on a screen of the real engine: tabs added on the
// first pair or with their own text, the current one deleted (never the
// last), the chart's relayed notices, and the tab list in a pop-up and in a
// dialog.
#include <optional>

#include "HandlerScreen.h"
#include "platform/mfc/app.h"

namespace {

// A tab of plain pages, each a gate that keeps the "scode" it receives.
constexpr const char* kTabPage =
    "<export name=\"pg\" left=\"0\" top=\"0\" width=\"300\" height=\"100\">"
    "<data key=\"scode\" control=\"got\" style=\"EXP_INPUT\"/>"
    "<cell name=\"got\" left=\"0\" top=\"0\" width=\"80\" height=\"20\"/></export>";

// The buttons carry the handlers' arguments in extra-data, split by bars: the tab control's name,
// the new tab's text, and a third field where 1 asks for a symbol tab and 0 for a plain one. The
// relay cell's param names the buttons that stand for adding and deleting, so renaming a button
// means changing it there too.
constexpr const char* kTabScreen = R"(<dialog frame-size="0" width="400" height="300">
  <tab name="tabs" left="0" top="0" width="400" height="200" newitem="scr\\tabpage.zsx"/>
  <button name="addSymbol" left="0" top="210" width="60" height="20" extra-data="tabs|plain|1"/>
  <button name="addPlain" left="60" top="210" width="60" height="20" extra-data="tabs|plain|0"/>
  <button name="addShort" left="120" top="210" width="60" height="20" extra-data="tabs|short"/>
  <button name="addNoTab" left="180" top="210" width="60" height="20" extra-data="nosuch|x|1"/>
  <button name="del" left="240" top="210" width="60" height="20" extra-data="tabs|"/>
  <button name="delNoTab" left="300" top="210" width="60" height="20" extra-data="nosuch"/>
  <cell name="relay" left="0" top="0" width="0" height="0" param="addPlain|del|"/>
  <button name="list" left="0" top="240" width="80" height="20" extra-data="tabs||pop"
          param="onclick|scrchart::OnSelChgTabOnPopup">
    <popup name="pop" width="160" height="40"/>
  </button>
  <button name="listDialog" left="100" top="240" width="80" height="20" extra-data="tabs|scr\\tablist.zsx"
          param="onclick|scrchart::OnSelChgTab"/>
  <cell name="pick" left="0" top="0" width="0" height="0" extra-data="tabs|"/>
</dialog>)";

class Tabs : public charttest::HandlerScreen {
 protected:
  // Both page files are written before Open because the screen refers to them by name: the tab
  // control for each new page, the listDialog button for its dialog. If Open fails, the assertion
  // ends SetUp, tabs_ stays null and the test body does not run.
  void SetUp() override {
    charttest::HandlerScreen::SetUp();
    WriteFile("scr/tabpage.zsx", kTabPage);
    WriteFile("scr/tablist.zsx", "<dialog frame-size=\"0\" width=\"200\" height=\"400\"/>");
    ASSERT_NE(Open("tabs", kTabScreen), nullptr);
    tabs_ = Find("tabs");
  }
  // Sends a notice the way the chart does, through the exported relay handler with message 9145.
  // Just wParam and lParam vary between the tests, and the return value is the handler's own.
  int Notice(intptr_t wParam, intptr_t lParam) {
    auto relay = Export<int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t)>("OnGCBlockMsg");
    return relay(Find("relay"), 0, 9145, wParam, lParam);
  }
  // Reads the value, not the shown text, of the page's "got" cell. A page that does not exist
  // gives its own marker, so it cannot be mistaken for a page that received nothing.
  std::string Got(LONG index) {
    IUXControl* page = Page(tabs_, index);
    return page ? Text(In(page, "got"), true) : "(no page)";
  }
  IUXControl* tabs_ = nullptr;
};

TEST_F(Tabs, NewTabsTakeTheFirstPairOrTheirText) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> symbols;
    const char* button;
    int result;
    const char* title;
    const char* sent;
  } cases[] = {
      {"a symbol tab on the list's first pair", {"EUR/USD", "USD/JPY"}, "addSymbol", 1, "EUR/USD", "EUR/USD"},
      {"a symbol tab without a list keeps its text", {}, "addSymbol", 1, "plain", ""},
      {"a plain tab", {"EUR/USD"}, "addPlain", 1, "plain", ""},
      {"no third field: a plain tab", {"EUR/USD"}, "addShort", 1, "short", ""},
      {"no tab control", {"EUR/USD"}, "addNoTab", 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ListSymbols(c.symbols);
    const size_t before = TabTexts(tabs_).size();
    // Every page's value is noted before the add, so that the loop at the end can tell a symbol
    // sent to the new page from one sent to all pages. The cases share one tab control, so this
    // list grows from case to case.
    std::vector<std::string> received;
    for (LONG i = 0; i < static_cast<LONG>(before); ++i) received.push_back(Got(i));
    EXPECT_EQ(Run("OnAddNewTab", Find(c.button)), c.result) << c.name;
    const std::vector<std::string> texts = TabTexts(tabs_);
    // A null title marks the case that must be refused. It leaves here, before title and sent are
    // compared with strings, which a null pointer would not survive.
    if (!c.title) {
      EXPECT_EQ(texts.size(), before) << c.name;
      continue;
    }
    ASSERT_EQ(texts.size(), before + 1) << c.name;
    const LONG added = static_cast<LONG>(texts.size()) - 1;
    EXPECT_EQ(texts.back(), c.title) << c.name;
    EXPECT_EQ(Selected(tabs_), added) << c.name << ": the new tab is selected";
    EXPECT_EQ(Got(added), c.sent) << c.name << ": what the new page received";
    for (LONG i = 0; i < added; ++i)
      EXPECT_EQ(Got(i), received[static_cast<size_t>(i)]) << c.name << ": page " << i << " received nothing";
  }
}

TEST_F(Tabs, TheChartsNoticesAddAndDeleteTabs) {
  ASSERT_EQ(Run("OnAddNewTab", Find("addPlain")), 1);
  struct Case {
    const char* name;
    intptr_t wParam, lParam;
    // The count is a running total that starts from the one tab added above: 1, 2, 3, 2, 2, 2, 1,
    // 1. The cases therefore depend on their order, and since the handler returns 1 even when it
    // does nothing, this count is the real check.
    size_t tabs;
  } cases[] = {
      {"notice 4 adds a tab", 1024, 4, 2},
      {"notice 4 again", 1024, 4, 3},
      {"notice 5 deletes the current tab", 1024, 5, 2},
      {"notice 6 does nothing", 1024, 6, 2},
      {"another wParam does nothing", 1000, 4, 2},
      {"notice 5", 1024, 5, 1},
      {"the last tab is kept", 1024, 5, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Notice(c.wParam, c.lParam), 1) << c.name;
    EXPECT_EQ(TabTexts(tabs_).size(), c.tabs) << c.name;
  }
}

TEST_F(Tabs, DeletingNeedsTheTabControl) {
  EXPECT_EQ(Run("OnDelCurTab", Find("delNoTab")), 0);
  ASSERT_EQ(Run("OnAddNewTab", Find("addPlain")), 1);
  EXPECT_EQ(Run("OnDelCurTab", Find("del")), 1) << "asked, though a single tab stays";
  EXPECT_EQ(TabTexts(tabs_).size(), 1u);
  // The scroll handlers borrow the delete button because its extra-data already names the tab
  // control.
  EXPECT_EQ(Run("OnScrollTabLeft", Find("del")), 1);
  EXPECT_EQ(Run("OnScrollTabRight", Find("del")), 1);
}

TEST_F(Tabs, ThePopUpListHasARowPerTabWithTheSelectedMarked) {
  ASSERT_EQ(Run("OnAddNewTab", Find("addPlain")), 1);
  EXPECT_EQ(Run("OnShowTabListOnPopup", Find("list")), 1) << "a single tab shows no list";
  EXPECT_EQ(In(Find("pop"), "plain"), nullptr);
  for (const char* button : {"addShort", "addPlain"}) ASSERT_EQ(Run("OnAddNewTab", Find(button)), 1);
  IUXCtlTab* tab = nullptr;
  ASSERT_EQ(tabs_->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)), S_OK);
  tab->put_Selected(1);
  // The tabs are now "plain", "short", "plain". Rows are looked up by their text, so each tab gets
  // a text of its own before the list is built.
  for (LONG i = 0; i < 3; ++i) {
    BSTR text = SysAllocStringSjis("tab" + std::to_string(i));
    tab->SetItemText(i, text);
    SysFreeString(text);
  }
  tab->Release();
  EXPECT_EQ(Run("OnShowTabListOnPopup", Find("list")), 1);
  IUXControl* popup = Find("pop");
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "tab" + std::to_string(i);
    IUXControl* row = In(popup, name.c_str());
    ASSERT_NE(row, nullptr) << name;
    const RECT r = Rect(row);
    const RECT p = Rect(popup);
    EXPECT_EQ(r.top - p.top, 20 * i) << name << ": rows stacked by the sender's height";
    EXPECT_EQ(r.bottom - r.top, 20) << name;
    EXPECT_EQ(Text(row), name);
    EXPECT_EQ(Text(row, true), std::to_string(i));
    IUXCtlRadio* radio = nullptr;
    ASSERT_EQ(row->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)), S_OK);
    // VARIANT_TRUE is -1, not 1, so the state is compared with VARIANT_FALSE.
    VARIANT_BOOL checked = VARIANT_FALSE;
    radio->get_Checked(&checked);
    radio->Release();
    EXPECT_EQ(checked != VARIANT_FALSE, i == 1) << name;
  }
  RECT popupWindow{};
  const HWND window = WindowOfControl(popup);
  ASSERT_NE(window, nullptr);
  GetWindowRect(window, &popupWindow);
  // The screen gives this pop-up a height of 40, so 65 shows that the window was resized to its
  // rows.
  EXPECT_EQ(popupWindow.bottom - popupWindow.top, 65) << "three rows of 20 and 5";
  SavePicture("scrchart_tab_popup.png");
  // A row's pick selects its tab; an empty value changes nothing.
  IUXControl* row = In(popup, "tab2");
  EXPECT_EQ(Run("OnSelChgTabOnPopup", row), 1);
  EXPECT_EQ(Selected(tabs_), 2);
  // The "pick" cell stands in for a row whose value can be set freely. Tab 2 is selected at this
  // point, so an empty text wrongly read as 0 would show up as a jump to the first tab.
  PutText(Find("pick"), "", true);
  EXPECT_EQ(Run("OnSelChgTabOnPopup", Find("pick")), 1);
  EXPECT_EQ(Selected(tabs_), 2);
  PutText(Find("pick"), "0", true);
  EXPECT_EQ(Run("OnSelChgTabOnPopup", Find("pick")), 1);
  EXPECT_EQ(Selected(tabs_), 0);
}

TEST_F(Tabs, TheListDialogSelectsTheChosenRow) {
  ASSERT_EQ(Run("OnAddNewTab", Find("addPlain")), 1);
  int dialogs = 0;
  // The hook answers in place of the modal loop, so no dialog waits for a user, and it counts how
  // often one was started.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++dialogs;
    return IDCANCEL;
  });
  EXPECT_EQ(Run("OnShowTabList", Find("listDialog")), 1);
  EXPECT_EQ(dialogs, 0) << "a single tab shows no list";
  ASSERT_EQ(Run("OnAddNewTab", Find("addShort")), 1);
  ASSERT_EQ(Run("OnAddNewTab", Find("addShort")), 1);
  struct Case {
    const char* name;
    const char* row;  // null: closed without a choice
    LONG selected;
  } cases[] = {{"the first row chosen", "plain", 0}, {"closed without a choice", nullptr, 0}};
  for (const Case& c : cases) {
    // Counts the names found, not the tabs: of the three tabs two are called "short", so 2 is the
    // full count.
    int rows = 0;
    // Set again for each case because it captures that case's c and rows by reference.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return IDCANCEL;
      for (const char* name : {"plain", "short"})
        if (In(screen, name)) ++rows;
      // The row exists just while the dialog is open, so its handler runs inside the loop. Both
      // cases end with IDOK, which shows that the selection comes from the row's handler and not
      // from the dialog's result.
      if (c.row) Run("OnSelChgTab", In(screen, c.row));
      screen->Release();
      return IDOK;
    });
    EXPECT_EQ(Run("OnShowTabList", Find("listDialog")), 1) << c.name;
    EXPECT_EQ(rows, 2) << c.name << ": the rows are named by the tab texts";
    EXPECT_EQ(Selected(tabs_), c.selected) << c.name;
  }
  platform::mfc::SetModalHook(nullptr);
}

}  // namespace
