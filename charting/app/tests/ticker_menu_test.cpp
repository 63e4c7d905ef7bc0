// The ticker row's context menu: the delete item with the hot symbol, the
// docking item by the bar's state, each command, and the symbol pick with
// the stand-in selection screen.
#include "TickerFixture.h"

using namespace tickertest;

namespace {

// The tests drive real menu and dialog code without a user: `modal`, a hook called for each modal
// loop, looks at what was opened and returns the answer the loop ends with.
class TickerMenuTest : public TickerTest {
 protected:
  void SetUp() override {
    TickerTest::SetUp();
    // The modules of the build with the selection screen's stand-in.
    modules = home / "modules";
    fs::create_directories(modules);
    const fs::path bin = QN_BIN_DIR;
    for (const auto& entry : fs::directory_iterator(bin)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".so" && name != "QMSelectSymbol.so")
        fs::create_symlink(entry.path(), modules / name);
    }
    fs::create_symlink(bin / "ticker_standins" / "QMSelectSymbol.so", modules / "QMSelectSymbol.so");
    // The folder is switched before the container is made, so what the ticker loads from here on
    // comes from the linked folder.
    platform::SetModuleFolder(modules.string());
    // Two default symbols give each row two entries, with USDJPY_B first in row 0; the counts of 2
    // and the hot symbol in the tests rest on this.
    WriteDefaults("USDJPY_B=a\r\nEURJPY_S=b\r\n");
    ASSERT_TRUE(MakeContainer());
    // A symbol can be picked only while connected, so the fixture connects first; the test of the
    // unconnected case takes this back with its own "disconnect".
    frame->Relay(QN2::QNM_CONNECTED);
  }
  void TearDown() override {
    TickerTest::TearDown();
    // The module folder outlives the fixture, so it is put back for the tests that run later in
    // the same process.
    platform::SetModuleFolder(QN_BIN_DIR);
  }

  CQNTickerDlg& Row(int row) { return *container->Rows().at(static_cast<size_t>(row)); }

  // Makes the first item of row 0 hot and gives the screen point over it.
  CPoint HotPoint() {
    CQNTickerQuote& strip = Row(0).Quote();
    // With the scroll offset at 0 the first item is at the left, so x = 30 falls on it. The cursor
    // must be set before Picture, which is what brings the strip up to date with it.
    strip.SetScrollOffset(0);
    const CPoint p = ScreenPoint(strip, 30, 5);
    cursor = POINT{p.x, p.y};
    Picture(strip);
    return p;
  }

  // Opens the context menu at p; the hook notes the texts and states of
  // the items and chooses `command`.
  void OpenMenu(CPoint p, UINT command) {
    // Texts noted from an earlier menu must go first, or a test that opens two menus could pass on
    // the old ones.
    shown.clear();
    modal = [this, command](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // A loop that is not a menu is cancelled, so an unexpected dialog cannot hold up the test.
      if (loop.kind != platform::mfc::ModalLoop::Menu) return INT_PTR{IDCANCEL};
      for (UINT id : {kTickerCmdDelete, kTickerCmdToggleDock, kTickerCmdFields, kTickerCmdHide}) {
        CString text;
        loop.menu->GetMenuString(id, text, MF_BYCOMMAND);
        shown[id] = {text.str(), loop.menu->GetMenuState(id, MF_BYCOMMAND)};
      }
      // Taken inside the hook because the scroll timer is stopped only while the menu is open. The
      // field starts as true, so a menu that never opened fails the check for false.
      scrollingWhileOpen = timers.count({Row(0).Quote().m_hWnd, kTickerScrollTimer}) > 0;
      return INT_PTR{command};
    };
    // SendMessage returns after the command has been handled, so the hook can be removed right
    // after it.
    Row(0).SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Row(0).m_hWnd), MAKELPARAM(p.x, p.y));
    modal = nullptr;
  }
  std::string Text(UINT id) const { return shown.count(id) ? shown.at(id).first : "<not shown>"; }

  fs::path modules;
  std::map<UINT, std::pair<std::string, UINT>> shown;
  bool scrollingWhileOpen = true;
};

}  // namespace

TEST_F(TickerMenuTest, TheDeleteItemNamesTheHotSymbolAndDeletesIt) {
  const CPoint p = HotPoint();
  const std::string label = Row(0).Quote().GetSymbolLabel("USDJPY_B").str();
  // Command 0 stands for a menu closed without a choice.
  OpenMenu(p, 0);
  EXPECT_EQ(Text(kTickerCmdDelete), label + " " + Sjis("削除(&E)"));
  EXPECT_FALSE(scrollingWhileOpen);
  EXPECT_EQ(timers.count({Row(0).Quote().m_hWnd, kTickerScrollTimer}), 1u);
  EXPECT_EQ(Codes(0).size(), 2u);  // dismissed: nothing happens
  // The item's own text is back after the menu.
  CString own;
  Row(0).Menu().GetSubMenu(0)->GetMenuString(kTickerCmdDelete, own, MF_BYCOMMAND);
  EXPECT_EQ(own.str(), Sjis("削除(&E)"));
  OpenMenu(p, kTickerCmdDelete);
  EXPECT_EQ(Codes(0), (std::vector<std::string>{"EURJPY_S"}));
}

TEST_F(TickerMenuTest, WithoutAHotSymbolTheItemKeepsItsTextAndDeletesNothing) {
  // The point at x = 5 is used without setting the cursor or drawing the strip, so no symbol is
  // hot and the delete command has no target.
  const CPoint p = ScreenPoint(Row(0).Quote(), 5, 5);
  OpenMenu(p, kTickerCmdDelete);
  EXPECT_EQ(Text(kTickerCmdDelete), Sjis("削除(&E)"));
  EXPECT_EQ(Codes(0).size(), 2u);
}

TEST_F(TickerMenuTest, TheDockingItemFollowsTheBarAndTheCommandsReachTheFrame) {
  const CPoint p = ScreenPoint(Row(0).Quote(), 5, 5);
  frame->docked = 1;
  frame->floating = 0;
  OpenMenu(p, kTickerCmdToggleDock);
  EXPECT_EQ(Text(kTickerCmdToggleDock), FGetIdMsg("RAZU_TICKER_FLOATING_WINDOW"));
  EXPECT_EQ(frame->toggles, 1);
  frame->docked = 0;
  frame->floating = 1;
  OpenMenu(p, kTickerCmdHide);
  EXPECT_EQ(Text(kTickerCmdToggleDock), FGetIdMsg("RAZU_TICKER_DOKING_WINDOW"));
  EXPECT_EQ(frame->hides, 1);
  // The count is still 1 from the first menu, so hiding did not also toggle the docking.
  EXPECT_EQ(frame->toggles, 1);
  EXPECT_EQ(shown[kTickerCmdToggleDock].second & MF_GRAYED, 0u);
  // Without a main window the item is grayed.
  app->m_pMainWnd = nullptr;
  // The hook returns the toggle command even for a grayed item, so the unchanged count below shows
  // that the command itself does nothing without a main window.
  OpenMenu(p, kTickerCmdToggleDock);
  EXPECT_NE(shown[kTickerCmdToggleDock].second & MF_GRAYED, 0u);
  app->m_pMainWnd = frame;
  EXPECT_EQ(frame->toggles, 1);
}

TEST_F(TickerMenuTest, ASymbolPickedOnTheSelectionScreenJoinsTheRow) {
  auto* closed = reinterpret_cast<int* (*)()>(
      platform::FindExport(platform::LoadModule("QMSelectSymbol.dll"), "SelectSymbolClosed"))();
  ASSERT_TRUE(closed);
  // The counter lives in the loaded module and may already have counted other screens, so the test
  // compares differences, not totals.
  const int before = *closed;
  modal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* screen = dynamic_cast<CQNBaseDlg*>(loop.window);
    if (!screen) return INT_PTR{IDCANCEL};
    screen->SetParam("CODE", "GBPUSD_M");
    // The name is left empty on purpose: the "GBP/USD" expected below has to be looked up from the
    // code.
    screen->SetParam("NAME", "");
    return INT_PTR{1};
  };
  Row(0).OnTickerMenuCommand(kTickerCmdAddSymbol, 0, 0);
  EXPECT_EQ(Codes(0).back(), "GBPUSD_M");
  EXPECT_EQ(Row(0).Quote().Symbols().back().name.str(), "GBP/USD");
  EXPECT_EQ(*closed, before + 1);
  // Cancelled: nothing is added, the screen is closed all the same.
  modal = [](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return INT_PTR{IDCANCEL}; };
  Row(1).OnTickerMenuCommand(kTickerCmdAddSymbol, 0, 0);
  EXPECT_EQ(Codes(1).size(), 2u);
  EXPECT_EQ(*closed, before + 2);
  // A pick of an unknown code adds nothing.
  modal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* screen = dynamic_cast<CQNBaseDlg*>(loop.window);
    if (screen) screen->SetParam("CODE", "NOPE");
    return INT_PTR{1};
  };
  Row(1).OnTickerMenuCommand(kTickerCmdAddSymbol, 0, 0);
  EXPECT_EQ(Codes(1).size(), 2u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TickerMenuTest, ASymbolPickWhileNotConnectedShowsTheMessage) {
  Play("disconnect");
  bool opened = false;
  modal = [&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    // The flag proves the order: the connection is checked before the screen opens, not after a
    // pick.
    opened = true;
    return INT_PTR{IDCANCEL};
  };
  Row(0).OnTickerMenuCommand(kTickerCmdAddSymbol, 0, 0);
  EXPECT_FALSE(opened);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], FGetIdMsg("MMNE_MESSAGE_TICKER_SYMBOL_NOT_CONNECTED_SERVER"));
  EXPECT_EQ(Codes(0).size(), 2u);
}

TEST_F(TickerMenuTest, OtherCommandsDoNothing) {
  // Setting up the row may already have caused layouts, so the counter starts again at 0 before
  // the commands are sent.
  frame->layouts = 0;
  for (UINT command : {0u, 1u, 33125u, 40000u}) Row(0).OnTickerMenuCommand(command, 0, 0);
  EXPECT_EQ(Codes(0).size(), 2u);
  EXPECT_EQ(frame->toggles + frame->hides + frame->layouts, 0);
}
