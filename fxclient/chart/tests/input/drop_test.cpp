// The price data dropped with the mouse: with share on a drop on another
// panel asks the property module with the target panel, a drop outside
// every panel is refused with its message; and a double click on a
// selected line study opens its properties.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlCfg.h"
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
  // A point on the bars of the price data.
  CPoint OnBars() {
    for (int dy = 0; dy < Chart().Height(); dy += 2) {
      const CPoint at(Chart().left + Chart().Width() / 2, Chart().top + dy);
      CSelParam hit;
      const int word = Layout()->HitTestMove(at, &hit, 0, 1);
      Layout()->ClearSel(0);
      if (((word >> 16) & 0xFFFF) == 4 && (word & 0xFFFF) == 3) return at;
    }
    return CPoint(-1, -1);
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

}  // namespace
