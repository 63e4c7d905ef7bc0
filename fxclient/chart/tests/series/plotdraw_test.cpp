// The plot kinds by their pixels on small fixtures: breaks in a line at
// bars without value, histogram bars standing on zero, the band's fill
// and its colour change where the lines cross, Kagi turns, point-and-figure
// columns, hidden plots; and one picture with every kind in a panel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ChartFixture.h"
#include "NonTime.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "SFService.h"
#include "Series.h"
#include "qntest/QtApplication.h"

// Draws plot objects onto an in-memory canvas and judges them by the colours of pixels read back.
// The fixture holds twenty rising bars; Draw scales a plot on a new value axis, paints it through
// GDF_Draw and leaves that axis in lastY. Y turns values into pixel rows with that axis, so it has
// to follow a Draw, while X works from the shared bar axis. The small tests fill m_arrData by hand
// and probe chosen points. The last test stacks eleven panels on one canvas, and there the base
// line and volume at price borrow the axis of a line drawn just before them.
QNTEST_QT_APPLICATION();

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Compares two colours channel by channel, each allowed to differ by up to 39, so blended pixels
// still match. The low byte is red, so 0x0000FF is red and 0xFF0000 blue. The last channel is
// shifted but not masked, so a value with a high top byte matches no plain colour.
bool Near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a & 0xFF, b & 0xFF) < 40 && d((a >> 8) & 0xFF, (b >> 8) & 0xFF) < 40 && d(a >> 16, b >> 16) < 40;
}

// A linear axis over amounts, standing for the X axes of the volume plots:
// the pixel of an amount from a left edge over a width, or (without a
// width) the length of an amount over the first argument's pixels.
class AmountAxis : public CAxisUnit {
 public:
  // The maximum must be above zero, because both pixel forms divide by it.
  explicit AmountAxis(double max) : m_dMax(max) { m_dDrawMin = 0; }
  int GetData2Pixel(CWnd*, int n, double base, double v, int width) override {
    // With a maximum of 1000, left edge 100 and width 200, the amount 250 over base 0 lands at 100
    // + 250 * 200 / 1000 = 150. The cast drops the fraction.
    if (width > 0) return n + static_cast<int>((v - base) * width / m_dMax);
    // Here n is the full length in pixels: 300 of at most 600 over 200 pixels gives 100.
    return static_cast<int>((v - base) * n / m_dMax);
  }
  double m_dMax;
};

class PlotDraw : public kvctest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    std::vector<kvctest::Bar> bars;
    for (int i = 0; i < 20; ++i) bars.push_back({100.0 + i, 101.0 + i, 99.0 + i, 100.5 + i});
    SetBars(bars);
    Layout(6, 2);
  }

  // The plot on a value axis of its own over the band, drawn by its kind.
  void Draw(kvctest::ChartCanvas& c, CDrawObj* plot, const CRect& band, CAxisUnit* xAxis = nullptr) {
    auto y = std::unique_ptr<CAxisUnitY>(static_cast<CAxisUnitY*>(SF_CreateAxisY(0)));
    y->m_nDiffSize = 10;
    // The axis only gets a raw pointer. The plot stays the caller's, and the axis kept in lastY
    // can outlive it.
    y->AddDO(plot);
    plot->CalcMinMaxEx(start, count, 0, 1);
    _ST_SCALEINFO info;
    ResetScaleInfo(info);
    // The scale record must be reset before this fills it. For the price-volume curve the second
    // pair comes back holding volumes, so its prices have to be copied over that pair before the
    // axis takes the record, or the value axis would span volumes.
    plot->CalcMinMax(start, count, &info, 1);
    y->ResetAxis();
    // The price-volume curve keeps its prices in the overall pair.
    if (plot->GetDrawStyle() == PLOT_REVC) info.dMax2 = info.dMax, info.dMin2 = info.dMin;
    // Set by hand between the reset and CalcAxisInfo, so that the axis is laid out for this plot's
    // range and the band's height.
    y->m_scale = info;
    y->CalcAxisInfo(&gate, band.Height(), 0, 0, 0);
    // The draw parameters take a pointer to a rectangle that can be written, so they get a copy
    // and the caller's band stays as it was.
    CRect rect = band;
    _ST_DRAW_PARAM p;
    p.pWnd = &gate;
    p.pDC = &c.dc;
    p.pRect = &rect;
    p.pAxisX = xAxis ? xAxis : axisX.get();
    p.pAxisY = y.get();
    p.pObj = plot;
    p.nKind = KIND_PLOT;
    p.nStyle = plot->GetDrawStyle();
    p.nStart = start;
    p.nCount = count;
    p.nDataSize = plot->GetDataSize();
    GDF_Draw(&p);
    // Kept after drawing so that Y can use it; the axis of the Draw before is destroyed here.
    lastY = std::move(y);
  }
  // The pixel column of a bar. The bar's left and right edges come back in l and r and are dropped
  // here.
  int X(int bar) {
    int l = 0, r = 0;
    return axisX->GetIndex2Pixel(&gate, start, area.left, bar, l, r);
  }
  // Needs an earlier Draw, as lastY is null until then, and the same band that was drawn into,
  // otherwise the row belongs to another height.
  int Y(double v, const CRect& band) { return lastY->GetData2PixelEx(&gate, band, lastY->m_dDrawMin, v, band.Height(), 0, 0); }

  // The cast is unchecked, so the code must be the one that makes a T. The caller owns the result.
  template <class T>
  std::unique_ptr<T> Plot(int code) {
    return std::unique_ptr<T>(static_cast<T*>(EC_CreatePlot(code)));
  }

  std::unique_ptr<CAxisUnitY> lastY;
};

TEST_F(PlotDraw, LineBreaksOnlyAtBarsWithoutValue) {
  auto line = Plot<CDOPlotLine>(PLOT_LINE);
  line->SetSize(20);
  for (int i = 0; i < 20; ++i) line->m_arrData[i] = {1, 1, 50.0, {}};
  line->m_arrData[5].nFlag = 0;  // a gap
  line->m_arrData[12].nFlag = 3;  // stepped over, no gap
  kvctest::ChartCanvas c(kWidth, kHeight);
  Draw(c, line.get(), area);
  // All points share one value, so this row serves for every probe, also on the second canvas,
  // which has the same band.
  const int y = Y(50.0, area);
  const COLORREF red = 0x0000FF;
  // Probing halfway between two bars tests the joining segment rather than the points themselves.
  EXPECT_TRUE(Near(c.At((X(2) + X(3)) / 2, y), red)) << "joined where there are values";
  EXPECT_EQ(c.At((X(4) + X(5)) / 2, y), kWhite) << "no line into the bar without value";
  EXPECT_EQ(c.At((X(5) + X(6)) / 2, y), kWhite) << "nor out of it";
  EXPECT_TRUE(Near(c.At(X(12), y), red)) << "the stepped-over bar keeps the line whole";

  line->GetFlagStyle()->ignore = 1;
  // A new canvas is needed, since the first one already shows the line.
  kvctest::ChartCanvas hidden(kWidth, kHeight);
  Draw(hidden, line.get(), area);
  EXPECT_EQ(hidden.At((X(2) + X(3)) / 2, y), kWhite) << "an ignored plot draws nothing";
}

TEST_F(PlotDraw, HistogramBarsStandOnZero) {
  auto line = Plot<CDOPlotLine>(PLOT_LINE);
  line->GetSingleSty()->draw = 1;
  line->m_nForceZero = 1;
  line->SetSize(20);
  // Odd bars hold 10 and even bars 4, so bars 3 and 4 below are a high and a low one side by side.
  for (int i = 0; i < 20; ++i) line->m_arrData[i] = {1, 1, i % 2 ? 10.0 : 4.0, {}};
  kvctest::ChartCanvas c(kWidth, kHeight);
  Draw(c, line.get(), area);
  const int zero = Y(0, area), high = Y(10, area), low = Y(4, area);
  // Rows grow downwards, so zero has the larger row. The gap keeps the probes a few pixels from
  // the ends inside the bar.
  ASSERT_GT(zero, high + 5);
  EXPECT_TRUE(Near(c.At(X(3), zero - 1), 0x0000FF)) << "the bar reaches down to zero";
  EXPECT_TRUE(Near(c.At(X(3), high + 1), 0x0000FF));
  EXPECT_EQ(c.At(X(3), high - 3), kWhite);
  // Halfway between the rows of 10 and 4 is the value 7, which the bar of 4 must not reach.
  EXPECT_EQ(c.At(X(4), (high + low) / 2), kWhite) << "the lower bar ends at its value";
  EXPECT_TRUE(Near(c.At(X(4), low + 2), 0x0000FF));
}

TEST_F(PlotDraw, BandFillsBetweenItsLinesAndChangesColourWhereTheyCross) {
  auto sb = Plot<CDOSimpleBar>(PLOT_SIMPLEBAR);
  sb->GetSingleSty()->draw = 2;
  sb->SetSize(20);
  // Value 2 below value 1 for the first ten bars, above it after.
  for (int i = 0; i < 20; ++i) sb->m_arrData[i] = {1, 50.0, i < 10 ? 40.0 : 60.0};
  kvctest::ChartCanvas c(kWidth, kHeight);
  Draw(c, sb.get(), area);
  // 45 lies inside the first half's band of 40 to 50, and 55 inside the second half's band of 50
  // to 60.
  const int mid = Y(45, area), upper = Y(55, area);
  EXPECT_TRUE(Near(c.At(X(4), mid), 0x0000FF)) << "second value below: the up colour";
  EXPECT_TRUE(Near(c.At(X(15), upper), 0xFF0000)) << "second value above: the down colour";
  // The axis spans 40 to 60, so 57 and 43 are on the panel but outside the band at their bars.
  EXPECT_EQ(c.At(X(4), Y(57, area)), kWhite) << "nothing outside the band";
  EXPECT_EQ(c.At(X(15), Y(43, area)), kWhite);
}

TEST_F(PlotDraw, KagiChangesPenAtTheTurnLevel) {
  auto kagi = Plot<CDOKagi>(PLOT_KAGI);
  kagi->SetSize(20);
  for (int i = 0; i < 20; ++i) kagi->m_arrData[i] = {};
  // One rising segment from 10 to 30 turning thick at 20.
  for (int i = 0; i < 20; ++i) {
    _ST_DODKAGI& r = kagi->m_arrData[i];
    r.dBottom = 10;
    r.dTop = 30;
    r.nDir = 0;
    r.nKinds = 0x10000;  // starts thin, ends thick
    r.nTurn = 1;
    r.dTurn = 20;
  }
  kvctest::ChartCanvas c(kWidth, kHeight);
  Draw(c, kagi.get(), area);
  // The probes at 25 and 15 keep clear of the turn at 20, where the pen changes.
  const int x = X(8);
  EXPECT_TRUE(Near(c.At(x, Y(25, area)), 0x0000FF)) << "above the turn: the thick line";
  EXPECT_TRUE(Near(c.At(x + 1, Y(25, area)), 0x0000FF)) << "three pixels wide";
  EXPECT_TRUE(Near(c.At(x, Y(15, area)), 0xFF0000)) << "below the turn: the thin line";
  EXPECT_EQ(c.At(x + 2, Y(15, area)), kWhite) << "one pixel wide";
}

TEST_F(PlotDraw, PointAndFigureColumnsAndInconsistentRecords) {
  auto pnf = Plot<CDOPnF>(PLOT_PNF);
  pnf->SetSize(20);
  for (int i = 0; i < 20; ++i) {
    _ST_DODPNF& col = pnf->m_arrData[i];
    col.nDir = i % 2 ? 1 : 0;
    if (i == 7) continue;  // a column without boxes draws nothing
    // Boxes are given as top and bottom: 11 to 10, 12 to 11, 13 to 12, so a column spans 10 to 13.
    for (int k = 0; k < 3; ++k) col.arrBoxes.Add({10.0 + k + 1, 10.0 + k});
  }
  kvctest::ChartCanvas c(kWidth, kHeight);
  Draw(c, pnf.get(), area);
  // Counts pixels over the whole column because X and O marks leave much of their box empty, so
  // one probe could miss them. The name hides the fixture's count inside this test; Draw still
  // uses the member.
  auto count = [&](int bar, COLORREF colour) {
    int l = 0, r = 0;
    axisX->GetIndex2Pixel(&gate, start, area.left, bar, l, r);
    int n = 0;
    for (int x = l; x < r; ++x)
      for (int y = Y(13, area); y <= Y(10, area); ++y) n += Near(c.At(x, y), colour);
    return n;
  };
  EXPECT_GT(count(5, 0x0000FF), 0) << "a rising column is drawn in X";
  EXPECT_EQ(count(5, 0xFF0000), 0);
  EXPECT_GT(count(6, 0xFF0000), 0) << "a falling column in O";
  EXPECT_EQ(count(7, 0x0000FF) + count(7, 0xFF0000), 0);
}

TEST_F(PlotDraw, EveryPlotKindInItsOwnPanel) {
  const int rows = 11, h = 110;
  kvctest::ChartCanvas c(kWidth, rows * h);
  c.dc.FillSolidRect(CRect(0, 0, kWidth, rows * h), cfg->m_clrBackground);
  // Row 2, for example, runs from 226 to 324, which leaves a margin of 6 pixels above and below.
  auto band = [&](int row) { return CRect(area.left, row * h + 6, area.right, row * h + h - 6); };
  // Frees the plots at the end of the test, so a line whose axis is borrowed lives until the
  // borrowing plot is drawn.
  std::vector<std::unique_ptr<CDrawObj>> keep;
  auto frame = [&](int row, const char* name) {
    CRect b = band(row);
    CPen pen(PS_SOLID, 1, 0xA0A0A0);
    CPen* old = c.dc.SelectObject(&pen);
    c.dc.MoveTo(b.left, b.top - 3);
    c.dc.LineTo(b.right, b.top - 3);
    // The old pen goes back before the local pen is destroyed, as a pen must not be deleted while
    // selected.
    c.dc.SelectObject(old);
    c.dc.SetTextColor(0);
    c.dc.TextOut(b.left + 4, b.top, name, static_cast<int>(strlen(name)));
  };
  // 0 line, 1 histogram, 2 circles.
  for (int draw = 0; draw < 3; ++draw) {
    auto* line = static_cast<CDOPlotLine*>(EC_CreatePlot(PLOT_LINE));
    line->GetSingleSty()->draw = draw;
    line->m_nForceZero = draw == 1;
    line->SetSize(20);
    // Bar 9 has no value, so each of the three styles also meets a gap.
    for (int i = 0; i < 20; ++i) line->m_arrData[i] = {i == 9 ? 0 : 1, 1, 5.0 + ((i * 7) % 5), {}};
    const char* names[] = {"line", "histogram", "circles"};
    frame(draw, names[draw]);
    Draw(c, line, band(draw));
    keep.emplace_back(line);
  }
  // 3 simple bars, 4 band.
  for (int draw = 0; draw < 3; draw += 2) {
    auto* sb = static_cast<CDOSimpleBar*>(EC_CreatePlot(PLOT_SIMPLEBAR));
    sb->GetSingleSty()->draw = draw;
    sb->SetSize(20);
    // The first value runs from 10 to 15 and the second from 12 down to 9, so they cross
    // repeatedly: 10 and 12 at bar 0, 13 and 9 at bar 3.
    for (int i = 0; i < 20; ++i) sb->m_arrData[i] = {1, 10.0 + (i % 6), 12.0 - (i % 4)};
    const int row = draw == 0 ? 3 : 4;
    frame(row, draw == 0 ? "simple bar" : "band");
    Draw(c, sb, band(row));
    keep.emplace_back(sb);
  }
  // 5 Kagi.
  auto* kagi = static_cast<CDOKagi*>(EC_CreatePlot(PLOT_KAGI));
  kagi->SetSize(20);
  double level = 20;
  for (int i = 0; i < 20; ++i) {
    _ST_DODKAGI& r = kagi->m_arrData[i];
    // Each segment starts where the last one ended: 20 up to 24, down 7 to 17, up 5 to 22.
    const double next = level + (i % 2 ? -1 : 1) * (4 + (i * 3) % 5);
    r.nDir = next < level ? 1 : 0;
    r.dTop = std::max(level, next);
    r.dBottom = std::min(level, next);
    // The kind changes every four segments, so both pens appear.
    r.nKinds = (i / 4) % 2 ? 0x10001 : 0;
    level = next;
  }
  frame(5, "kagi");
  Draw(c, kagi, band(5));
  keep.emplace_back(kagi);
  // 6 point and figure.
  auto* pnf = static_cast<CDOPnF*>(EC_CreatePlot(PLOT_PNF));
  pnf->SetSize(20);
  for (int i = 0; i < 20; ++i) {
    _ST_DODPNF& col = pnf->m_arrData[i];
    col.nDir = i % 2 ? -1 : 1;
    const int base = 10 + i % 3;
    for (int k = 0; k < 3 + i % 3; ++k) col.arrBoxes.Add({base + k + 1.0, base + k + 0.0});
  }
  frame(6, "point and figure");
  Draw(c, pnf, band(6));
  keep.emplace_back(pnf);
  // 7 three-line break.
  auto* tlb = static_cast<CDOTLB*>(EC_CreatePlot(PLOT_TLB));
  tlb->SetSize(20);
  for (int i = 0; i < 20; ++i) tlb->m_arrData[i] = {i % 5 != 4, 10.0 + i % 5 + 1, 10.0 + i % 5, i};
  frame(7, "three-line break");
  Draw(c, tlb, band(7));
  keep.emplace_back(tlb);
  // 8 base line.
  auto* base = static_cast<CDOPlotBaseLine*>(EC_CreatePlot(PLOT_BASELINE));
  base->m_dBase = 0;
  frame(8, "base line");
  auto* under = static_cast<CDOPlotLine*>(EC_CreatePlot(PLOT_LINE));
  under->SetSize(20);
  for (int i = 0; i < 20; ++i) under->m_arrData[i] = {1, 1, (i % 7) - 3.0, {}};
  // Values from -3 to 3 put zero inside the scale. This must come before the base line, which is
  // placed by the axis left in lastY.
  Draw(c, under, band(8));
  CRect b8 = band(8);
  // Filled by hand because Draw would scale a new axis on the base line alone and replace the one
  // just made.
  _ST_DRAW_PARAM p;
  p.pWnd = &gate;
  p.pDC = &c.dc;
  p.pRect = &b8;
  p.pAxisX = axisX.get();
  p.pAxisY = lastY.get();
  p.pObj = base;
  p.nKind = KIND_PLOT;
  p.nStyle = PLOT_BASELINE;
  p.nStart = start;
  p.nCount = count;
  GDF_Draw(&p);
  keep.emplace_back(base);
  keep.emplace_back(under);
  // 9 the price-volume curve, 10 volume at price.
  auto* revc = static_cast<CDORevC*>(EC_CreatePlot(PLOT_REVC));
  revc->SetSize(40);
  for (int i = 0; i < 40; ++i)
    revc->m_arrData[i] = {static_cast<double>(i), 100 + 3 * std::sin(i / 5.0), 500 + 400 * std::cos(i / 7.0)};
  revc->GetSingleSty()->weight = 2;
  frame(9, "price-volume curve");
  // The curve's volumes stay between 100 and 900, inside this maximum.
  AmountAxis volumes(1000);
  Draw(c, revc, band(9), &volumes);
  keep.emplace_back(revc);
  auto* av = static_cast<CDOAccumVol*>(EC_CreatePlot(PLOT_ACCUMVOL));
  av->GetSingleSty()->draw = 1;
  av->SetSize(8);
  for (int i = 0; i < 8; ++i) {
    _ST_DODACCUMVOL& b = av->m_arrData[i];
    b.dLow = 10 + i;
    b.dHigh = 11 + i;
    // The volumes run 200, 320, 440, 260, 380 and repeat; 440 fits the axis of 600 below.
    b.dVolume = 200 + (i * 37) % 5 * 60;
    b.arrSub.SetSize(3);
    for (int k = 0; k < 3; ++k) b.arrSub[k] = {0, b.dVolume / 3, 0};
  }
  frame(10, "volume at price");
  auto* prices = static_cast<CDOPlotLine*>(EC_CreatePlot(PLOT_LINE));
  prices->SetSize(20);
  // Prices from 10.5 to 17.5 give the value axis a range that matches the bands from 10 to 18.
  for (int i = 0; i < 20; ++i) prices->m_arrData[i] = {1, 1, 10.0 + (i % 8) + 0.5, {}};
  Draw(c, prices, band(10));
  AmountAxis amounts(600);
  CRect b10 = band(10);
  _ST_DRAW_PARAM q;
  q.pWnd = &gate;
  q.pDC = &c.dc;
  q.pRect = &b10;
  q.pAxisX = &amounts;
  q.pAxisY = lastY.get();
  q.pObj = av;
  q.nKind = KIND_PLOT;
  q.nStyle = PLOT_ACCUMVOL;
  q.nStart = start;
  q.nCount = count;
  GDF_Draw(&q);
  keep.emplace_back(av);
  keep.emplace_back(prices);
  // Each panel holds something drawn.
  for (int row = 0; row < rows; ++row) {
    SCOPED_TRACE(row);
    int coloured = 0;
    const CRect r = band(row);
    // Starts 16 pixels down to leave out the panel's name, and the frame line lies above the band,
    // so neither can count as a drawn plot.
    for (int y = r.top + 16; y < r.bottom; y += 2)
      for (int x = r.left; x < r.right; x += 2) coloured += c.At(x, y) != cfg->m_clrBackground;
    EXPECT_GT(coloured, 20);
  }
  c.Keep("plots.png");
}

}  // namespace
