// Line studies in a chart control fed like the host feeds it: attached to
// the price data's pack and unit, drawn by the chart's own paint, a global
// line crossing into a second panel.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "ControlFixture.h"
#include "CtrlLayout.h"
#include "DrawParam.h"
#include "LineStudy.h"
#include "PriceBar.h"
#include "SFService.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

constexpr COLORREF kPenGreen = 0x00A000;

class LsControl : public kvctest::ControlTest {
 protected:
  // A study of the code on the price data with points by bar and price,
  // in its pack and under its unit.
  CDOLS* Attach(int code, std::vector<std::pair<int, double>> points) {
    auto* price = static_cast<CDOPriceBar*>(gate->GetPriceObj());
    auto* s = dynamic_cast<CDOLS*>(SF_CreateLS(code));
    s->SetDORef(price);
    for (const auto& [bar, value] : points) {
      _ST_DODLS pt;
      pt.value = value;
      s->SetPointBar(nullptr, pt, bar);
      s->Points().push_back(pt);
    }
    s->GetPenStyle()->clr = kPenGreen;
    price->AddLS(0, s);
    CCtrlLayout* layout = Layout();
    CCLPanel* panel = layout->GetPanel(layout->GetPanelIndex(price));
    CCLChartUnit* unit = panel->GetChart()->FindUnit(price);
    layout->AddLSUnit(panel, unit, s);
    return s;
  }
  static int Count(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
      for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      {
        // The window's picture may blend the pen's green a little.
        const QRgb c = image.pixel(x, y);
        n += qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60;
      }
    return n;
  }
  static void Keep(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("QN_KVC_PICTURES"))
      image.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
};

TEST_F(LsControl, TheChartsPaintDrawsAttachedStudiesAndAGlobalLineCrossesPanels) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(120), 1);
  CCtrlLayout* layout = Layout();
  ASSERT_GE(layout->GetPanelIndex(gate->GetPriceObj()), 0);
  layout->NewPanel(0, 0.35);
  gate->Recompute(1, 1, 1);
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 2);
  CDOLS* vert = Attach(4099, {{60, 150}});
  Attach(4, {{20, 149}, {90, 152}});
  gate->PaintNow(0);
  const QImage picture = Grab();
  Keep(picture, "ls-control.png");
  const CRect upper = layout->GetPanel(0)->GetChart()->m_rcChart, lower = layout->GetPanel(1)->GetChart()->m_rcChart;
  ASSERT_LT(upper.bottom, lower.bottom);
  _ST_DRAW_PARAM p;
  ASSERT_EQ(gate->GetObjDrawParam(vert, p), 1);
  // The chart window sits inside the control's frame: a pixel or two off
  // the host's picture.
  const int x = vert->IndexToX(&p, nullptr, 60) - 2;
  EXPECT_GT(Count(picture, QRect(x, upper.top + 4, 5, upper.Height() - 8)), upper.Height() / 2);
  EXPECT_GT(Count(picture, QRect(x, lower.top + 4, 5, lower.Height() - 8)), lower.Height() / 2) << "global";
  EXPECT_GT(Count(picture, QRect(upper.left, upper.top, upper.Width(), upper.Height())), upper.Height() + 50)
      << "the trend line too";
  // The same line without its global flag stays in its own panel.
  vert->GetFlagStyle()->global = 0;
  gate->PaintNow(0);
  const QImage local = Grab();
  EXPECT_EQ(Count(local, QRect(x, lower.top + 4, 5, lower.Height() - 8)), 0);
  // Erase all takes the studies and their units away.
  gate->SelectTool(30);
  gate->PaintNow(0);
  EXPECT_EQ(Count(Grab(), QRect(0, 0, kWidth, kHeight)), 0);
}

TEST_F(LsControl, AGlobalLineIsPickedFromEveryPanelItCrosses) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(120), 1);
  CCtrlLayout* layout = Layout();
  layout->NewPanel(0, 0.35);
  gate->Recompute(1, 1, 1);
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 2);
  CDOLS* vert = Attach(4099, {{60, 150}});
  gate->PaintNow(0);
  _ST_DRAW_PARAM p;
  ASSERT_EQ(gate->GetObjDrawParam(vert, p), 1);
  const int x = vert->IndexToX(&p, nullptr, 60);
  CCLPanel* upper = layout->GetPanel(0);
  CCLPanel* lower = layout->GetPanel(1);
  const struct {
    const char* name;
    int global;
    CCLPanel* pressed;
    bool picked;
  } rows[] = {
      {"global, in its own panel", 1, upper, true},
      {"global, in the panel below", 1, lower, true},
      {"local, in its own panel", 0, upper, true},
      {"local, in the panel below", 0, lower, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    vert->GetFlagStyle()->global = row.global;
    gate->SetState(0);
    layout->ClearSel(0);
    gate->PaintNow(0);
    const CRect chart = row.pressed->GetChart()->m_rcChart;
    const QPoint at(x, chart.top + chart.Height() / 3);
    QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
    CCLChartUnit* selected = layout->m_sel.pSubUnit;
    EXPECT_EQ(selected && selected->GetObj() == vert, row.picked);
    if (row.picked) {
      EXPECT_EQ(layout->m_sel.pPanel, upper) << "selected in the panel that holds it";
      EXPECT_EQ(layout->m_sel.nPanel, 0);
      EXPECT_TRUE(layout->m_sel.pUnit && layout->m_sel.pUnit->GetObj() == gate->GetPriceObj());
      if (row.global && row.pressed == lower) {
        gate->PaintNow(0);
        Keep(Grab(), "global-line-selected.png");
      }
    }
  }
  // The price bars of the upper panel are never found from the lower one.
  vert->GetFlagStyle()->global = 0;
  gate->SetState(0);
  layout->ClearSel(0);
  const CRect below = lower->GetChart()->m_rcChart;
  for (int y = below.top + 2; y < below.bottom - 2; y += 4) {
    CCLPanel* owner = nullptr;
    CCLChartUnit* hit = layout->HitTestObjects(lower, CPoint(x + 7, y), 2, &owner);
    EXPECT_EQ(hit, nullptr) << y;
    EXPECT_EQ(owner, lower);
  }
}

}  // namespace
