// An indicator series dropped with the mouse on another panel: with share
// on it goes to the property module with its type word and the target,
// and the accumulated-volume and non-time series are refused.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "CtrlCfg.h"
#include "MouseState.h"
#include "SeriesFixture.h"
#include "platform/win.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Drags an oscillator series from the second chart panel onto the first and checks three things:
// what the drop sends to the property module, which message boxes appear, and that the series
// stays in its own panel. The fixture builds the chart with sharing on, finds a pixel where the
// hit test reports the series, and records message box texts instead of showing them. The test
// repeats one drag for three type codes set on the same series object, so each round first clears
// what the round before left behind.
QNTEST_QT_APPLICATION();

namespace {

class SeriesDrop : public kvctest::SeriesControlTest {
 protected:
  void SetUp() override {
    SeriesControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
    SEF_AddSeries(ctrl, 0, kvctest::kOscillator, nullptr);
    ASSERT_EQ(SeriesCount(), 1);
    ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
    gate->GetCtrlCfg()->m_bShare = 1;
    gate->PaintNow(0);
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook captured this fixture by pointer, so it is removed before the base class takes the
    // chart down.
    platform::SetMessageBoxHook({});
    SeriesControlTest::TearDown();
  }
  CRect Chart(int i) const { return Layout()->GetPanel(i)->GetChart()->m_rcChart; }
  // A point where a press selects the series (state 3) in its panel.
  CPoint OnSeries() {
    const CRect r = Chart(1);
    for (int y = r.top + 1; y < r.bottom; ++y) {
      const CPoint at(r.left + r.Width() / 2, y);
      CSelParam hit;
      const int word = Layout()->HitTestMove(at, &hit, 0, 1);
      const bool series = hit.pUnit && hit.pUnit->GetObj() == SeriesAt(0);
      // The hit is compared before ClearSel, so each probed pixel starts without a selection from
      // the one above.
      Layout()->ClearSel(0);
      if (((word >> 16) & 0xFFFF) == 4 && (word & 0xFFFF) == 3 && series) return at;
    }
    return CPoint(-1, -1);
  }
  void DropAt(CPoint from, CPoint to) {
    QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
  }

  std::vector<std::string> boxes;
};

TEST_F(SeriesDrop, OnThePricePanelByTheSeriesKind) {
  const CPoint from = OnSeries();
  ASSERT_GE(from.x, 0);
  const CPoint price = Chart(0).CenterPoint();
  // The type word holds two halves, which is why the last line of the test can restore it with a
  // shift and a mask.
  const int type = static_cast<int>(SeriesAt(0)->GetType());
  const struct {
    const char* name;
    int code;
    std::string calls;
    std::vector<std::string> boxes;
  } cases[] = {
      {"an indicator", type & 0xFFFF, "Run " + std::to_string(type) + " 0 1 0 2;", {}},
      {"accumulated volume", 6, "", {"Accumulate Volume cannot be moving."}},
      {"a non-time series", 4, "", {"Non-time object cannot be moving."}},
  };
  for (const auto& c : cases) {
    SeriesAt(0)->SetType(1, c.code);
    module.set(1, 0);
    // Reading the log here discards earlier calls, so the comparison below sees just this drag.
    module.Taken();
    boxes.clear();
    gate->SetState(0);
    Layout()->ClearSel(0);
    DropAt(from, price);
    EXPECT_EQ(module.Taken(), c.calls) << c.name;
    EXPECT_EQ(boxes, c.boxes) << c.name;
    EXPECT_EQ(Layout()->GetPanelIndex(SeriesAt(0)), 1) << "nothing moved: " << c.name;
    EXPECT_NE(::GetCapture(), gate->m_hWnd) << c.name;
  }
  SeriesAt(0)->SetType(type >> 16, type & 0xFFFF);
}

}  // namespace
