// Pictures of every line study on a 120-bar candle chart, of selected
// studies with their marks, and of a global vertical line across two
// panels. They go to QN_KVC_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include "LsFixture.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

using kvctest::ChartCanvas;

class LsPictures : public kvctest::LsTest, public ::testing::WithParamInterface<int> {
 protected:
  // Points that show the study well on the daily walk.
  CDOLS* Place(int code) {
    const double hi = price->GetIndexValue(70, PRICE_HIGH, 0);
    switch (code) {
      case 2: return Make(code, {{60, CloseOf(60)}});
      case 4099:
      case 4112: return Make(code, {{20, CloseOf(20)}});
      case 8:
      case 9: {
        CDOLS* s = Make(code, {{55, hi + 1}});
        s->Points()[0].text = code == 9 ? "Breakout \x93\xfa\x96\x7b" : "Top";
        return s;
      }
      case 17:
      case 18:
      case 19: {
        auto* g = static_cast<CDOLS1PGann*>(Make(code, {{40, CloseOf(40)}}));
        g->m_nRun = 20;
        g->m_dRise = 2.0;
        _ST_DRAW_PARAM p;
        Interact(p);
        g->CalcExtraData(&p);
        return g;
      }
      case 7:
      case 12: return Make(code, {{30, CloseOf(30)}, {60, CloseOf(60) + 0.8}, {85, CloseOf(85) - 0.6}});
      case 20: {
        auto* t = static_cast<CDOLS2PTLBA*>(Make(code, {{40, CloseOf(40)}, {40, CloseOf(40)}}));
        t->m_dAngle = 30;
        t->m_dRadius = 150;
        return t;
      }
      default: return Make(code, {{25, CloseOf(25)}, {75, CloseOf(75)}});
    }
  }
};

TEST_P(LsPictures, TheStudyOnACandleChart) {
  ChartCanvas c(kW, kH);
  CDOLS* s = Place(GetParam());
  ASSERT_NE(s, nullptr);
  if (auto* fr = s->GetSequence(); fr && GetParam() == 15) fr->show = fr->showValid = 1;
  ChartCanvas bare(kW, kH);
  PaintWith(bare, {});
  const int before = CountColour(bare, area, 255);
  PaintWith(c, {s});
  c.Keep("ls-" + std::to_string(GetParam()) + ".png");
  EXPECT_GT(CountColour(c, area, 255), before + 10) << "the red study shows in the chart area";
  // Nothing of the study lies outside the chart area.
  const CRect outside[] = {CRect(0, area.bottom + 1, kW, kH), CRect(area.right + 1, 0, kW, area.bottom)};
  for (const CRect& r : outside) EXPECT_EQ(CountColour(c, r, 255), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, LsPictures,
                         ::testing::Values(2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23,
                                           24, 25, 26, 27, 28, 4099, 4112));

}  // namespace
