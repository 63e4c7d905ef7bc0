// The user menus of chart objects: built from the menu file, items left
// out by mask, shown through the modal hook, and the commands they answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "KVCChart.h"
#include "Markers.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/win.h"
#include "qntest/MenuPicture.h"
#include "qntest/QtApplication.h"

// Drives the chart's menus with no user at the mouse: the modal hook stands in for the menu loop,
// writes the items into `shown`, counts the menu in `menus` and hands back `answer` as the chosen
// command. A test creates the control, feeds it data where needed, sets flags in the settings and
// calls the gate or the layout directly. It then checks the item list, the return value, the
// message boxes asked or the notes the host window received. `shown` keeps the last menu's items
// even after a call that opens none, so such calls are checked by the count or after clearing the
// list.
QNTEST_QT_APPLICATION();

namespace {

using kvctest::ControlTest;

// SetUp leaves the control uncreated: each test calls Create() itself, once the menu file is in
// place.
class MenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Menu 1 holds one case of each kind: command -1 becomes a separator, an Item with Items
    // inside becomes a submenu, and the Other element yields nothing. Commands come out with 40100
    // added, so 10 is shown as 40110 and the nested 7 as 40107. Menu 2 exists but has no items.
    base.Write("sys/menu.crt",
               "<MENUS>\n<Menu id=\"1\">\n<Item text=\"Amend\" command=\"10\"/>\n<Item command=\"-1\"/>\n"
               "<Item text=\"Cancel\" command=\"12\" mask=\"2\"/>\n<Other text=\"x\" command=\"3\"/>\n"
               "<Item text=\"More\">\n<Item text=\"Deep\" command=\"7\" mask=\"4\"/>\n<Item text=\"Deeper\" command=\"8\"/>\n"
               "</Item>\n</Menu>\n<Menu id=\"2\">\n</Menu>\n</MENUS>\n");
    // The menu file is the module's, read once: read again for this test.
    SF_LoadMenuData((base.Path() + "sys/menu.crt").c_str(), 1);
    // With nullopt the hook gives no answer to modal loops that are not menus. For a menu it
    // copies items and position at once, while the loop and its menu are at hand.
    previous = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
      shown.clear();
      qntest::DescribeMenu(loop.menu, "", shown);
      at = loop.point;
      ++menus;
      return answer;
    });
  }
  void TearDown() override {
    // The hook captures `this`, so the former hook has to be back before the fixture is destroyed.
    platform::mfc::SetModalHook(previous);
    ControlTest::TearDown();
  }

  platform::mfc::ModalHook previous;
  std::vector<std::string> shown;
  POINT at{0, 0};
  int menus = 0;
  // With 0 no command is chosen; showing the menu still counts as done, and ShowUserMenu returns
  // 1.
  INT_PTR answer = 0;
};

TEST_F(MenuTest, UserMenuItemsByMask) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Feed(20));
  // An item is left out when its mask shares a bit with the request's. Mask 2 drops Cancel (mask
  // 2); mask 6 is 2 + 4 and drops Deep (mask 4) as well; items without a mask stay in every row.
  struct Row {
    int mask;
    std::vector<std::string> items;
  } rows[] = {
      {0, {"Amend 40110", "-", "Cancel 40112", "> More", "  Deep 40107", "  Deeper 40108"}},
      {2, {"Amend 40110", "-", "> More", "  Deep 40107", "  Deeper 40108"}},
      {6, {"Amend 40110", "-", "> More", "  Deeper 40108"}},
  };
  for (const Row& row : rows) {
    _ST_OBJ_MENU request;
    request.x = 30;
    request.y = 40;
    request.nMask = row.mask;
    EXPECT_EQ(gate->ShowUserMenu(&request), 1);
    EXPECT_EQ(shown, row.items) << "mask " << row.mask;
  }
  // The request's point is in client coordinates, while the hook sees screen coordinates. `at`
  // still holds the point of the last row's menu.
  POINT expected{30, 40};
  ::ClientToScreen(gate->m_hWnd, &expected);
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
}

TEST_F(MenuTest, RequestsThatShowNothing) {
  ASSERT_TRUE(Create());
  EXPECT_EQ(gate->ShowUserMenu(nullptr), 0);
  // Apart from the one field set, each request keeps its defaults, which do open menu 1 in the
  // other tests. So it is the kind 0, the absent menu 77 or the empty menu 2 that keeps the menu
  // from opening.
  _ST_OBJ_MENU off;
  off.nKind = 0;
  gate->ShowUserMenu(&off);
  _ST_OBJ_MENU unknown;
  unknown.nMenu = 77;
  gate->ShowUserMenu(&unknown);
  _ST_OBJ_MENU empty;
  empty.nMenu = 2;
  gate->ShowUserMenu(&empty);
  EXPECT_EQ(menus, 0);
}

TEST_F(MenuTest, CommandsWithoutSelectionOrOfAnotherBaseDoNothing) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Feed(20));
  answer = 40110;
  _ST_OBJ_MENU request;
  EXPECT_EQ(gate->ShowUserMenu(&request), 1);
  EXPECT_EQ(menus, 1);
  // 40110 is a command of the menu just shown, yet it returns 0 because nothing is selected. The
  // others lie outside the range of this menu's commands.
  for (int command : {40110, 40210, 39999, 0, 99999}) EXPECT_EQ(Layout()->OnUserMenuCmd(command), 0) << command;
}

class PanelMenuTest : public MenuTest {
 protected:
  // pPanel is null while the layout has no panel, so a test that depends on the panel asserts it
  // first.
  CSelParam PanelRecord() {
    CSelParam record;
    record.pPanel = Layout()->m_arrPanel.GetSize() ? Layout()->m_arrPanel[0] : nullptr;
    return record;
  }
  CCtrlCfg& Cfg() { return *gate->GetCtrlCfg(); }
};

TEST_F(PanelMenuTest, ItemsByState) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Feed(20));
  CSelParam record = PanelRecord();
  ASSERT_NE(record.pPanel, nullptr);
  // Either m_bObjProp or m_bDelObj is enough to open the menu; with both at 0 there is no menu and
  // the call returns 0.
  struct Row {
    int objProp, delObj, moveMode, move;
    std::vector<std::string> items;
  } rows[] = {
      {0, 0, 0, 0, {}},
      {1, 0, 0, 0,
       {"Chart Config 25000", "-", "New Panel 25001", "Del Panel 25002", "-", "New Chart 25003", "Del Chart 25004"}},
      {0, 1, 1, 1,
       {"Chart Config 25000", "-", "New Panel 25001", "Del Panel 25002", "-", "New Chart 25003", "Del Chart 25004", "-",
        "Movable Y 25007"}},
  };
  for (const Row& row : rows) {
    Cfg().m_bObjProp = row.objProp;
    Cfg().m_bDelObj = row.delObj;
    Cfg().m_sys.yDirMoveMode = row.moveMode;
    Cfg().m_bYDirMove = row.move;
    // The first row opens no menu, so the hook does not run and would leave an older list here.
    shown.clear();
    EXPECT_EQ(Layout()->ShowPanelMenu(10, 10, &record), row.items.empty() ? 0 : 1);
    EXPECT_EQ(shown, row.items) << row.objProp << row.delObj << row.moveMode;
  }
  // Movable Y carries a check mark while the scale moves freely.
  UINT state = 0;
  // Replaces the fixture's hook for two calls. The settings of the last row still hold, and only
  // m_bYDirMove changes between the calls.
  auto hook = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    state = loop.menu->GetMenuState(25007, MF_BYCOMMAND);
    return 0;
  });
  Layout()->ShowPanelMenu(10, 10, &record);
  EXPECT_TRUE(state & MF_CHECKED);
  Cfg().m_bYDirMove = 0;
  Layout()->ShowPanelMenu(10, 10, &record);
  EXPECT_FALSE(state & MF_CHECKED);
  // The next check reads `shown`, which only the fixture's hook fills.
  platform::mfc::SetModalHook(hook);
  // Without a chart panel there are no panel items.
  CSelParam none;
  Layout()->ShowPanelMenu(10, 10, &none);
  EXPECT_EQ(shown.front(), "Chart Config 25000");
}

TEST_F(PanelMenuTest, ChartCommandsNotifyTheHostAfterTheConfirmation) {
  ASSERT_TRUE(Create());
  gate->SetCallBack(host.m_hWnd, kvctest::kNotifyMsg, 0);
  CSelParam record = PanelRecord();
  Cfg().m_bObjProp = 1;
  // Command 25003 notifies with code 4 and asks nothing; 25004 asks first and notifies with code 5
  // only on Yes; the unknown 25999 does neither.
  struct Row {
    INT_PTR command;
    int box;
    std::vector<WPARAM> codes;
    size_t boxesShown;
  } rows[] = {{25003, IDYES, {4}, 0}, {25004, IDNO, {}, 1}, {25004, IDYES, {5}, 1}, {25999, IDYES, {}, 0}};
  for (const Row& row : rows) {
    host.notes.clear();
    boxes.clear();
    boxTypes.clear();
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT type) {
      boxes.push_back(text);
      boxTypes.push_back(type);
      return row.box;
    });
    answer = row.command;
    Layout()->ShowPanelMenu(10, 10, &record);
    // Posted notes reach the host only when the queue is pumped, so `host.notes` is read after
    // this.
    platform::PumpThreadMessages();
    std::vector<WPARAM> codes;
    for (const auto& note : host.notes) codes.push_back(note.first);
    EXPECT_EQ(codes, row.codes) << row.command << " answered " << row.box;
    ASSERT_EQ(boxes.size(), row.boxesShown) << row.command;
    if (row.boxesShown) {
      EXPECT_EQ(boxes[0], "Are you delete?");
      EXPECT_EQ(boxTypes[0], 36u);
    }
  }
}

TEST_F(PanelMenuTest, PriceMenuAndTheDeleteConfirmation) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Feed(20));
  CDrawObj* price = gate->GetPriceObj();
  CCLPanel* panel = Layout()->m_arrPanel[0];
  ASSERT_TRUE(price && panel && panel->GetChart() && panel->GetChart()->Root());
  // The menus work on the unit that draws an object, not on the object itself, so the price's unit
  // is looked up in the panel's chart tree.
  CCLChartUnit* unit = panel->GetChart()->Root()->Find(price);
  ASSERT_NE(unit, nullptr);
  CSelParam record;
  record.pPanel = panel;
  // The price is selected as a whole here: unit and sub-unit are the same.
  record.pUnit = record.pSubUnit = unit;
  std::string title;
  price->GetTitle(title);

  Cfg().m_bObjProp = 0;
  EXPECT_EQ(Layout()->ShowPriceMenu(5, 5, &record), 1);
  EXPECT_EQ(shown, std::vector<std::string>{title + " 19999"});
  Cfg().m_bObjProp = 1;
  Layout()->ShowPriceMenu(5, 5, &record);
  EXPECT_EQ(shown, (std::vector<std::string>{title + " 19999", "-", "Prop 25006"}));
  CSelParam empty;
  EXPECT_EQ(Layout()->ShowPriceMenu(5, 5, &empty), 0);
  // Through the object menu only while object menus are on.
  menus = 0;
  Cfg().m_sys.useObjmenu = 0;
  EXPECT_EQ(Layout()->ShowObjMenu(5, 5, &record), 0);
  EXPECT_EQ(menus, 0);
  Cfg().m_sys.useObjmenu = 1;
  EXPECT_EQ(Layout()->ShowObjMenu(5, 5, &record), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{title + " 19999", "-", "Prop 25006"}));

  // The price data is never deleted, whatever the answer; No asks nothing more.
  for (int reply : {IDNO, IDYES}) {
    boxes.clear();
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT type) {
      boxes.push_back(text);
      boxTypes.push_back(type);
      return reply;
    });
    // OnSelObjCmd takes no record but acts on m_sel, so the selection is set again for each reply.
    Layout()->m_sel = record;
    EXPECT_EQ(Layout()->OnSelObjCmd(25005), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you delete?"});
    EXPECT_EQ(gate->GetPriceObj(), price);
  }
  Layout()->m_sel = record;
  EXPECT_EQ(Layout()->OnSelObjCmd(25006), 1);
  EXPECT_EQ(Layout()->OnSelObjCmd(25999), 0);
  // The same 25006 returned 1 a moment ago; only the cleared selection makes it 0 now.
  Layout()->m_sel.Reset();
  EXPECT_EQ(Layout()->OnSelObjCmd(25006), 0) << "nothing selected";
}

}  // namespace
