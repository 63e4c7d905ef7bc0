// News marks answering tool tips on their mark, and pattern matches drawn
// as triangles or as their projected path, on a chart of day bars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <string>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "MarkerFixture.h"
#include "NewsPattern.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

class MarksTest : public kvctest::MarkerTest {
 protected:
  void SetUp() override {
    MarkerTest::SetUp();
    Layout()->FillParam(param, nullptr);
    area = Layout()->GetPanel(0)->GetChart()->m_rcChart;
    param.pRect = &area;
    param.pAxisY = price->GetAxisY();
  }
  CAxisUnitX* AxisX() { return dynamic_cast<CAxisUnitX*>(Layout()->m_pAxisX); }
  int ColumnOf(int bar) {
    int l = 0, r = 0;
    return AxisX()->GetIndex2Pixel(gate, param.nStart, area.left, EC_GetDataZScr(bar, param.nIdxOffset, 0, 1), l, r);
  }
  int RowOf(double v) {
    auto* axis = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
    return axis->GetData2PixelEx(gate, area, axis->m_dDrawMin, v, area.Height(), 0, 0);
  }
  // The visible bar with the highest high, or the lowest low.
  int Extreme(bool highest) {
    int best = -1;
    const int first = EC_GetDataZScr(param.nStart, param.nIdxOffset, 0, 0);
    for (int b = std::max(first, 0); b < first + param.nCount && b < price->GetDataSize(); ++b) {
      const _ST_DODPB* r = price->Bar(b);
      if (best < 0 || (highest ? r->dValue[PRICE_HIGH] > price->Bar(best)->dValue[PRICE_HIGH]
                               : r->dValue[PRICE_LOW] < price->Bar(best)->dValue[PRICE_LOW]))
        best = b;
    }
    return best;
  }
  // Attaches `obj` under the price data so the chart paints it.
  void Attach(CDrawObj* obj) {
    obj->SetDORef(price);
    obj->SetAxisY(price->GetAxisY());
    CCLChartUnit* unit = Layout()->GetPanel(0)->GetChart()->FindUnit(price);
    ASSERT_NE(unit, nullptr);
    Layout()->AddLSUnit(Layout()->GetPanel(0), unit, obj);
  }
  // Lines are smoothed, so their pixels come within a margin of the pen.
  static bool Near(QRgb c, COLORREF want, int margin) {
    return std::abs(qRed(c) - static_cast<int>(want & 0xFF)) < margin &&
           std::abs(qGreen(c) - static_cast<int>((want >> 8) & 0xFF)) < margin &&
           std::abs(qBlue(c) - static_cast<int>((want >> 16) & 0xFF)) < margin;
  }
  // Whether a pixel of the colour lies within `r` pixels of (x, y).
  static bool ColourAround(const QImage& image, int x, int y, int r, COLORREF want, int margin = 40) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (image.rect().contains(x + dx, y + dy) && Near(image.pixel(x + dx, y + dy), want, margin)) return true;
    return false;
  }

  _ST_DRAW_PARAM param;
  CRect area;
};

TEST_F(MarksTest, NewsTipsOnTheMarkOfTheirBar) {
  CDrawObj* made = EC_CreateDrawObj(KIND_PLOT, PLOT_NEWS);
  auto* news = dynamic_cast<CDONews*>(made);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->GetType(), 0x20003);
  news->SetDORef(price);
  const int low = Extreme(false), high = Extreme(true);
  ASSERT_GE(low, 0);
  news->Bars().resize(static_cast<size_t>(price->GetDataSize()));
  for (int bar : {low, high}) {
    auto& items = news->Bars()[static_cast<size_t>(bar)].arrNews;
    items.push_back({0, 0, "Rates held"});
    items.push_back({0, 0, "Payrolls beat"});
  }
  const int span = cfg->m_nBarSpan;
  // The bar with the lowest low has more room above: its mark is over the high.
  int y = 0, direction = 0;
  ASSERT_TRUE(news->MarkRow(&param, low, y, direction));
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(y, RowOf(price->Bar(low)->dValue[PRICE_HIGH]) - (span + 4));
  const std::string tip = news->GetTipText(&param, nullptr, CPoint(ColumnOf(low), y));
  char date[32];
  std::snprintf(date, sizeof date, "Date : %d\n", static_cast<int>(price->Bar(low)->dValue[PRICE_DATE]) + 19000000);
  EXPECT_EQ(tip, std::string(date) + "Time : 0\n 1 [ Rates held\n 2 [ Payrolls beat\n");
  EXPECT_EQ(news->GetTipText(&param, nullptr, CPoint(ColumnOf(low), y + span)), tip) << "the mark's edge";
  EXPECT_EQ(news->GetTipText(&param, nullptr, CPoint(ColumnOf(low), y + span + 1)), "") << "off the mark";
  // The bar at the top of the pane puts its mark under the low.
  ASSERT_TRUE(news->MarkRow(&param, high, y, direction));
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(y, RowOf(price->Bar(high)->dValue[PRICE_LOW]) + (span + 4));
  EXPECT_NE(news->GetTipText(&param, nullptr, CPoint(ColumnOf(high), y)), "");
  // Bars without news, outside the list or outside the data: no tip.
  const int other = low == 50 ? 51 : 50;
  ASSERT_TRUE(news->MarkRow(&param, other, y, direction));
  EXPECT_EQ(news->GetTipText(&param, nullptr, CPoint(ColumnOf(other), y)), "");
  news->Bars().resize(static_cast<size_t>(std::min(low, high)));
  EXPECT_EQ(news->GetTipText(&param, nullptr, CPoint(ColumnOf(low), y)), "");
  news->Bars().resize(static_cast<size_t>(price->GetDataSize() + 40));
  news->Bars().back().arrNews.push_back({0, 0, "beyond the data"});
  EXPECT_EQ(news->GetTipText(&param, nullptr, CPoint(ColumnOf(price->GetDataSize() + 39), y)), "");
  Attach(news);
  gate->PaintNow(0);
  kvctest::KeepPicture(Grab(), "news.png");
  Layout()->RemoveObj(news);
  delete news;
}

TEST_F(MarksTest, PatternMatchesAsTrianglesAndAsPaths) {
  auto* pattern = new CDOPattern;
  pattern->SetType(KIND_PLOT, 0);
  pattern->InitDrawObj(0);
  const int n = price->GetDataSize();
  pattern->SetSize(n);
  constexpr COLORREF kMatch = 0xCC00CC, kPath = 0x00A0FF;
  auto match = [&](int bar, int end, double ratio, bool withPath, int flag = 1) {
    CPatternData& e = pattern->Data()[static_cast<size_t>(bar)];
    e.nFlag = flag;
    e.nEndBar = end;
    e.dRatio = ratio;
    e.dPrice = price->Bar(bar)->dValue[PRICE_CLOSE];
    e.clr = kMatch;
    e.pResults = new std::vector<CPatternResult>;
    if (withPath) {
      const double c = price->Bar(bar)->dValue[PRICE_CLOSE];
      for (const auto& [from, to, share] : {std::tuple{c, c + 1.0, 0.5}, {c + 1.0, c - 0.5, 0.5}}) {
        CPatternResult r;
        r.clr = kPath;
        r.dStart = from;
        r.dEnd = to;
        r.dLength = share;
        e.pResults->push_back(r);
      }
    }
  };
  match(80, 95, 0.8125, true);
  match(n - 10, n + 25, 0.5, true);  // ends past the data
  match(60, 70, 0.4, true, 0);       // no match bit: not drawn
  // A copy carries its own path.
  CDOPattern copy;
  copy.InitDrawObj(0);
  copy = *pattern;
  ASSERT_NE(copy.Data()[80].pResults, nullptr);
  EXPECT_NE(copy.Data()[80].pResults, pattern->Data()[80].pResults);
  EXPECT_EQ(copy.Data()[80].pResults->size(), 2u);
  // The scale covers the entries' prices.
  _ST_SCALEINFO info;
  pattern->CalcMinMax(0, n, &info, 0);
  EXPECT_LE(info.dMin, pattern->Data()[80].dPrice);
  Attach(pattern);

  gate->PaintNow(0);
  const QImage symbols = Grab();
  kvctest::KeepPicture(symbols, "pattern.png");
  const int last = n - 1;
  // The end mark of the match that runs past the data is at the last bar.
  const _ST_DODPB* lastBar = price->Bar(last);
  const int lowRow = std::max(RowOf(lastBar->dValue[PRICE_HIGH]), RowOf(lastBar->dValue[PRICE_LOW]));
  EXPECT_TRUE(ColourAround(symbols, ColumnOf(last), lowRow + 4, 1, kMatch));
  const _ST_DODPB* start = price->Bar(80);
  const int topRow = std::min(RowOf(start->dValue[PRICE_HIGH]), RowOf(start->dValue[PRICE_LOW]));
  EXPECT_TRUE(ColourAround(symbols, ColumnOf(80), topRow - 4, 1, kMatch));
  EXPECT_FALSE(ColourAround(symbols, ColumnOf(60), std::min(RowOf(price->Bar(60)->dValue[PRICE_HIGH]), 9999) - 4, 1,
                            kMatch));

  // With the image words set the path is drawn instead.
  _ST_FLAGSTYLE* flag = pattern->GetFlagStyle();
  ASSERT_NE(flag, nullptr);
  flag->image = 1;
  gate->PaintNow(0);
  const QImage path = Grab();
  kvctest::KeepPicture(path, "pattern-path.png");
  const int x0 = ColumnOf(80), x1 = ColumnOf(95);
  const double c = start->dValue[PRICE_CLOSE];
  const int midX = x0 + (x1 - x0) / 2;
  EXPECT_TRUE(ColourAround(path, midX, RowOf(c + 1.0), 3, kPath, 90)) << "the path's turn";
  EXPECT_FALSE(ColourAround(path, midX, RowOf(c + 1.0) + 25, 3, kPath, 90));
  EXPECT_FALSE(ColourAround(path, ColumnOf(80), topRow - 4, 1, kMatch)) << "no triangles in image mode";
  // Clearing image valid returns to the triangles.
  flag->imageValid = 0;
  gate->PaintNow(0);
  EXPECT_TRUE(ColourAround(Grab(), ColumnOf(80), topRow - 4, 1, kMatch));
  Layout()->RemoveObj(pattern);
  delete pattern;
}

}  // namespace
