// The price data dropped with the mouse: with share on a drop on another
// panel asks the property module with the target panel, a drop outside
// every panel is refused with its message; and a double click on a
// selected line study opens its properties, one on the empty chart its
// configuration.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlCfg.h"
#include "DataWnd.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "SFService.h"
#include "TestModule.h"
#include "platform/win.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

class Drop : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
    SF_SetPropInfo("KvcTestModule.dll", "", "");
    ASSERT_NE(SF_GetPropModule(), nullptr);
    module.set(0, 0);
    module.Taken();
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      boxes.push_back(text);
      types.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    SF_SetPropInfo("", "", "");
    ControlTest::TearDown();
  }
  void TwoPanels() {
    Layout()->NewPanel(0, 0.3);
    Layout()->RecalcLayout();
    ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  }
  CRect Chart(int i = 0) const { return Layout()->GetPanel(i)->GetChart()->m_rcChart; }
  // The first point down the chart's middle column whose hit word and hit
  // record `wanted` accepts; (-1, -1) for none.
  CPoint PointWhere(const std::function<bool(int code, int next, const CSelParam& hit)>& wanted) {
    for (int dy = 0; dy < Chart().Height(); dy += 2) {
      const CPoint at(Chart().left + Chart().Width() / 2, Chart().top + dy);
      CSelParam hit;
      const int word = Layout()->HitTestMove(at, &hit, 0, 1);
      const bool found = wanted((word >> 16) & 0xFFFF, word & 0xFFFF, hit);
      Layout()->ClearSel(0);
      if (found) return at;
    }
    return CPoint(-1, -1);
  }
  // A point on the bars of the price data.
  CPoint OnBars() {
    return PointWhere([](int code, int next, const CSelParam&) { return code == 4 && next == 3; });
  }
  // A point of the chart where no object lies: the empty plot above the bars.
  CPoint OffBars() {
    return PointWhere([](int code, int, const CSelParam& hit) { return (code == 1 || code == 2) && !hit.pSubUnit; });
  }
  void Press(CPoint p) { QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  void Release(CPoint p) { QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  void DropAt(CPoint from, CPoint to) {
    Press(from);
    gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    Release(to);
  }

  kvctest::TestModule module;
  std::vector<std::string> boxes;
  std::vector<UINT> types;
};

TEST_F(Drop, ThePriceDataGoesToTheModuleWithItsTarget) {
  TwoPanels();
  const CPoint from = OnBars();
  ASSERT_GE(from.x, 0);
  const CPoint other = Chart(1).CenterPoint();
  const struct {
    const char* name;
    int share;
    CPoint to;
    int answer;
    const char* calls;
    int state;
  } cases[] = {
      {"share off", 0, other, 0, "", 3},
      {"the panel it is in", 1, CPoint(from.x + 20, from.y), 0, "", 3},
      {"another panel, cancelled", 1, other, 1, "RunPrice 0 1 1;", 3},
      {"another panel, taken", 1, other, 0, "RunPrice 0 1 1;", 0},
  };
  for (const auto& c : cases) {
    gate->GetCtrlCfg()->m_bShare = c.share;
    module.set(c.answer, 0);
    module.Taken();
    Layout()->ClearSel(0);
    gate->SetState(0);
    DropAt(from, c.to);
    EXPECT_EQ(module.Taken(), c.calls) << c.name;
    EXPECT_EQ(gate->GetToolState(), c.state) << c.name;
    EXPECT_TRUE(boxes.empty()) << c.name;
    EXPECT_NE(::GetCapture(), gate->m_hWnd) << c.name;
  }
  EXPECT_EQ(Layout()->m_sel.pSubUnit, nullptr) << "a taken drop releases the selection";
}

TEST_F(Drop, OutsideEveryPanelIsRefused) {
  gate->GetCtrlCfg()->m_bShare = 1;
  const CPoint from = OnBars();
  ASSERT_GE(from.x, 0);
  DropAt(from, CPoint(from.x, -20));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Out of chart AREA.");
  EXPECT_EQ(types[0], 48u);
  EXPECT_EQ(module.Taken(), "");
}

TEST_F(Drop, ADoubleClickOnASelectedStudyOpensItsProperties) {
  const CPoint a(Chart().left + Chart().Width() / 5, Chart().bottom - 10);
  const CPoint b(Chart().left + Chart().Width() * 4 / 5, Chart().bottom - 10);
  gate->SelectTool(4);
  Press(a);
  gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
  Release(b);
  const CPoint on((a.x + b.x) / 2, a.y);
  const struct {
    const char* name;
    int objprop;
    const char* calls;
    int state;
  } cases[] = {
      {"object properties off", 0, "", 2},
      {"object properties on", 1, "Run 196612;", 0},
  };
  for (const auto& c : cases) {
    gate->GetCtrlCfg()->m_bObjProp = c.objprop;
    Press(on);
    Release(on);
    ASSERT_EQ(gate->GetToolState(), 2) << c.name;
    module.Taken();
    gate->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    Release(on);
    EXPECT_EQ(module.Taken(), c.calls) << c.name;
    EXPECT_EQ(gate->GetToolState(), c.state) << c.name;
    EXPECT_NE(::GetCapture(), gate->m_hWnd) << c.name;
  }
  EXPECT_EQ(Layout()->m_sel.pSubUnit, nullptr);
}

// A double click where no object lies opens the chart's configuration
// (when the settings allow it), or with Ctrl and Shift held the data
// window; a press and release before it only scroll.
TEST_F(Drop, ADoubleClickOnTheEmptyChartOpensItsConfiguration) {
  const CPoint on = OffBars();
  ASSERT_GE(on.x, 0) << "an empty place of the chart";
  const struct {
    const char* name;
    int chartprop, showData;
    WPARAM keys;
    const char* calls;
    bool dataWindow;
  } cases[] = {
      {"configuration allowed", 1, 0, MK_LBUTTON, "RunConfig;", false},
      {"configuration not allowed", 0, 0, MK_LBUTTON, "", false},
      {"Ctrl and Shift without the data window", 1, 0, MK_LBUTTON | MK_CONTROL | MK_SHIFT, "RunConfig;", false},
      {"Ctrl and Shift with the data window", 1, 1, MK_LBUTTON | MK_CONTROL | MK_SHIFT, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate->GetCtrlCfg()->m_bChartProp = c.chartprop;
    gate->GetCtrlCfg()->m_sys.showData = c.showData;
    module.Taken();
    Press(on);
    Release(on);
    gate->SendMessage(WM_LBUTTONDBLCLK, c.keys, MAKELPARAM(on.x, on.y));
    Release(on);
    EXPECT_EQ(module.Taken(), c.calls);
    EXPECT_EQ(kvc::DataWnd() != nullptr, c.dataWindow);
    EXPECT_EQ(gate->GetToolState(), 0);
    EXPECT_NE(::GetCapture(), gate->m_hWnd);
    kvc::HideDataWnd(gate);
  }
}

}  // namespace
