// The axes: rounding of pixel distances, the time axis's pitch, positions
// and their inverse, the multiplier captions and loaded ids, the value
// axis's range passes, its linear, log and reversed mapping, zoom, links
// and AUNIT save text, the factories with an axis module, and the label
// layouts of the time strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "KVCAM.h"
#include "NumHelpers.h"
#include "SFService.h"
#include "StubDrawObj.h"
#include "TestModule.h"
#include "platform/loader.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// An object with a fixed scale record and optional log and reverse use.
class ScaledObj : public kvctest::StubDrawObj {
 public:
  ScaledObj(double max, double min, int kind = 1) {
    ResetScaleInfo(scale);
    scale.dMax = scale.dMax2 = max;
    scale.dMin = scale.dMin2 = min;
    SetType(kind, 0);
  }
  CDrawObj* Clone() override { return new ScaledObj(scale.dMax2, scale.dMin2); }
  void GetScaleInfo(_ST_SCALEINFO* info) override { *info = scale; }
  int* GetUseLogFlag() override { return &log; }
  int* GetUseRevFlag() override { return &rev; }
  _ST_SCALEINFO scale;
  int log = 1, rev = 1;
};

// A value axis over one object of the range, laid out over `height`.
std::unique_ptr<CAxisUnitY> AxisOver(ScaledObj& obj, int height, int margin = 0) {
  auto axis = std::make_unique<CAxisUnitY>();
  axis->m_nDiffSize = margin;
  axis->AddDO(&obj);
  axis->ResetAxis();
  EXPECT_EQ(axis->SetMinMax(&obj), 1) << "one object completes the pass";
  axis->CalcAxisInfo(nullptr, height, 0, 0, 0);
  return axis;
}

TEST(AxisBase, PixelDistancesRoundHalvesAwayFromZero) {
  const struct {
    double in;
    int out;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {0.5, 1}, {-0.4, 0}, {1e300, 2147483647}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(CAxisUnit::dataToPixel(c.in), c.out) << c.in;
}

TEST(AxisBase, MultiplierCaptions) {
  EXPECT_EQ(CAxisUnit::GetPStrFromVal(1000), "x 10^-3");
  EXPECT_EQ(CAxisUnit::GetPStrFromVal(10), "x 10^-1");
  EXPECT_EQ(CAxisUnit::GetPStrFromVal(5), "x 10^-1");
  EXPECT_EQ(CAxisUnit::GetPStrFromVal(1.5), "");
  EXPECT_EQ(CAxisUnit::GetPStrFromVal(0), "");
  std::string fromFile;
  const std::string small = CAxisUnit::GetPStrFromVal(0.001);
  EXPECT_EQ(small, SF_GetMsg("D-10002", fromFile) ? fromFile : std::string("1000"));
}

TEST(AxisBase, IdsAndLoadedIds) {
  CAxisUnitX axis;
  const std::string id = axis.GetUniqueID();
  EXPECT_EQ(id.rfind("AxID_", 0), 0u);
  EXPECT_EQ(std::stoull(id.substr(5), nullptr, 16), reinterpret_cast<uintptr_t>(&axis));
  EXPECT_EQ(axis.CompareLoadedID("AxID_None"), 0) << "never loaded";
  axis.SetLoadedID("axid_none");
  EXPECT_EQ(axis.CompareLoadedID("axid_none"), 0);
  axis.SetLoadedID("AxID_1f");
  EXPECT_EQ(axis.CompareLoadedID("AxID_1f"), 1);
  EXPECT_EQ(axis.CompareLoadedID("AxID_1F"), 0) << "compared with case";
}

TEST(TimeAxis, PitchAndPositions) {
  CAxisUnitX x;
  EXPECT_EQ(x.CalcAxisInfo(nullptr, 100, 2, 1, 0), 16);
  EXPECT_EQ(x.m_nPitch, 6);
  EXPECT_EQ(x.CalcAxisInfo(nullptr, 0, 2, 1, 0), 0) << "never negative";
  EXPECT_EQ(x.CalcAxisInfo(nullptr, 100, 0, -1, 0), 0) << "pitch 0";
  EXPECT_EQ(x.GetMovePx2Idx(nullptr, 50, 0), 0);
  x.CalcAxisInfo(nullptr, 100, 2, 1, 0);
  int l = 0, r = 0;
  EXPECT_EQ(x.GetIndex2Pixel(nullptr, 10, 0, 10, l, r), 4);
  EXPECT_EQ(l, 2);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(x.GetIndex2Pixel(nullptr, 10, 0, 11, l, r), 10);
  EXPECT_EQ(x.GetOffset2Pixel(nullptr, 3), 18);
  // Each bar's centre column maps back to the bar, the left edge too.
  for (int pos = 10; pos < 26; ++pos) {
    const int c = x.GetIndex2Pixel(nullptr, 10, 7, pos, l, r);
    int back = -1;
    EXPECT_EQ(x.GetPos2Index(nullptr, 10, 7, c, back, 1, 1), 1);
    EXPECT_EQ(back, pos);
    EXPECT_EQ(x.GetPos2Index(nullptr, 10, 7, l, back, 0, 0), 1);
    EXPECT_EQ(back, pos);
  }
  int untouched = -5;
  EXPECT_EQ(x.GetPos2Index(nullptr, 10, 0, 6, untouched, 1, 0), 0) << "a gap pixel off the centre";
  EXPECT_EQ(untouched, -5);
}

TEST(ValueAxis, LinearAndReversedMapping) {
  ScaledObj obj(200, 100);
  auto axis = AxisOver(obj, 110, 5);
  EXPECT_DOUBLE_EQ(axis->m_dPxPerUnit, 1.0);
  const CRect r(0, 20, 50, 130);
  EXPECT_EQ(axis->GetData2PixelEx(nullptr, r, axis->m_dDrawMin, 150, r.Height(), 0, 0), r.bottom - 55);
  axis->SetReverse(1);
  EXPECT_EQ(axis->GetData2PixelEx(nullptr, r, axis->m_dDrawMin, 150, r.Height(), 0, 1), r.top + 55);
  EXPECT_EQ(axis->GetData2PixelEx(nullptr, r, axis->m_dDrawMin, 150, r.Height(), 0, 0), r.bottom - 55)
      << "reversal only for objects that use it";
  // The mouse row maps back to the value.
  _ST_DRAW_PARAM p;
  CRect rect = r;
  p.pRect = &rect;
  p.ptMouse = CPoint(0, r.top + 55);
  EXPECT_NEAR(axis->GetPos2Data(&p), 150, 1e-9);
}

TEST(ValueAxis, EqualMinimumAndMaximumWidenByATenth) {
  ScaledObj obj(5, 5);
  auto axis = AxisOver(obj, 100);
  EXPECT_EQ(axis->m_bInvalid, 0);
  EXPECT_NEAR(axis->m_dDrawMin, 4.9, 1e-12);
  EXPECT_NEAR(axis->m_dDrawMax, 5.1, 1e-12);
  EXPECT_NEAR(axis->m_dPxPerUnit, 500, 1e-6);
}

TEST(ValueAxis, LogMappingIsShiftedAndNeverTakesTheLogOfZeroOrLess) {
  ScaledObj obj(80, -20);
  auto axis = AxisOver(obj, 200);
  EXPECT_DOUBLE_EQ(axis->m_dLogShift, 21);
  EXPECT_DOUBLE_EQ(axis->m_dLogMax, std::log10(101.0));
  EXPECT_DOUBLE_EQ(axis->m_dLogMin, 0);
  axis->SetLog(1);
  const CRect r(0, 0, 10, 200);
  EXPECT_EQ(axis->GetData2PixelEx(nullptr, r, axis->m_dDrawMin, 80, 200, 1, 0), 0) << "top of the range";
  const int low = axis->GetData2PixelEx(nullptr, r, axis->m_dDrawMin, -20, 200, 1, 0);
  EXPECT_EQ(low, 200);
  const int below = axis->GetData2PixelEx(nullptr, r, axis->m_dDrawMin, -500, 200, 1, 0);
  EXPECT_GT(below, low) << "a value below the shift is raised, not logged, and lands below the range";
  EXPECT_DOUBLE_EQ(axis->GetRawData(std::log10(31.0)), 10);
}

TEST(ValueAxis, NoLinkedObjectMeansNoRange) {
  CAxisUnitY axis;
  axis.ResetAxis();
  axis.CalcAxisInfo(nullptr, 100, 0, 0, 0);
  EXPECT_EQ(axis.m_bInvalid, 1);
  _ST_DRAW_PARAM p;
  EXPECT_EQ(axis.DrawCross(&p), 0);
}

TEST(ValueAxis, RangePassMergesObjectsAndUserRanges) {
  ScaledObj a(120, 100), b(150, 110);
  CAxisUnitY axis;
  axis.AddDO(&a);
  axis.AddDO(&b);
  axis.AddDO(&a);
  EXPECT_EQ(axis.GetDOCount(), 2) << "linked once";
  axis.ResetAxis();
  EXPECT_EQ(axis.SetMinMax(&a), 0);
  EXPECT_EQ(axis.SetMinMax(&b), 1);
  EXPECT_DOUBLE_EQ(axis.m_scale.dMax2, 150);
  EXPECT_DOUBLE_EQ(axis.m_scale.dMin2, 100);
  ScaledObj stranger(900, -900);
  EXPECT_EQ(axis.SetMinMax(&stranger), 0);
  EXPECT_DOUBLE_EQ(axis.m_scale.dMax2, 150) << "an object not linked changes nothing";
}

TEST(ValueAxis, ZoomStepsAreCheckedAgainstTheLimit) {
  ScaledObj obj(200, 100);
  auto axis = AxisOver(obj, 100);
  EXPECT_EQ(axis->SetZoom(nullptr, 0.1, 0), 1);
  EXPECT_EQ(axis->SetZoom(nullptr, 2.0, 0), 0) << "beyond 1 / 0.3 times the range";
  EXPECT_EQ(axis->SetZoom(nullptr, 0.1, 1), 0);
  EXPECT_DOUBLE_EQ(axis->GetZoom(), 0.1);
  axis->CalcAxisInfo(nullptr, 100, 0, 0, 0);
  EXPECT_NEAR(axis->m_dDrawMax, 210, 1e-9);
  axis->SetZoom(nullptr, 0, -1);
  EXPECT_DOUBLE_EQ(axis->GetZoom(), 0);
}

// Boxes wanted at rows that would make them overlap are stacked round
// where they want to be, each as near its row as the others let it, kept
// inside the strip where they fit; boxes apart keep their rows.
TEST(ValueAxis, LastValueBoxesStandApartAndNearTheirRows) {
  const struct {
    const char* what;
    std::vector<int> tops, heights;
    int lo, hi;
    std::vector<int> placed;
  } cases[] = {
      {"one box keeps its row", {100}, {16}, 0, 300, {100}},
      {"boxes apart keep their rows", {50, 100, 116}, {16, 16, 16}, 0, 300, {50, 100, 116}},
      {"two close boxes share the move", {100, 104}, {16, 16}, 0, 300, {94, 110}},
      {"three at one row stack round it", {100, 100, 100}, {16, 16, 16}, 0, 300, {84, 100, 116}},
      {"the order given is kept in the answer", {104, 100}, {16, 16}, 0, 300, {110, 94}},
      {"a stack that reaches the next box takes it in", {100, 110, 126}, {16, 16, 16}, 0, 300, {96, 112, 128}},
      {"boxes of other heights", {100, 100}, {20, 12}, 0, 300, {90, 110}},
      {"at the top edge the stack stays inside", {0, 2}, {16, 16}, 0, 300, {0, 16}},
      {"at the bottom edge the stack stays inside", {284, 284}, {16, 16}, 0, 300, {268, 284}},
      {"a box over the edge comes inside", {-5}, {16}, 0, 300, {0}},
      {"a strip too short keeps the stack at its top", {0, 5}, {16, 16}, 0, 20, {0, 16}},
      {"no boxes", {}, {}, 0, 300, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SpreadBoxes(c.tops, c.heights, c.lo, c.hi), c.placed);
  }
}

TEST(ValueAxis, LinksFromALoadedChart) {
  CAxisUnitY axis;
  axis.m_arrLinkIdx.Add(0x00010002);
  axis.m_arrLinkIdx.Add(-1);
  EXPECT_EQ(axis.CheckMatchLoad(0x00010002, nullptr, 1), &axis);
  EXPECT_TRUE(axis.m_arrLinkIdx.IsEmpty());
  ScaledObj obj(1, 0);
  EXPECT_EQ(axis.CheckMatchLoad(5, &obj, 0), nullptr);
  axis.AddDO(&obj);
  EXPECT_EQ(axis.CheckMatchLoad(5, &obj, 0), &axis) << "without a link list: linked objects";
  EXPECT_EQ(axis.If1MoreNDel(nullptr, &obj), 0) << "the last object stays";
  EXPECT_EQ(axis.GetDOCount(), 1);
  ScaledObj price(1, 0, 0);
  axis.AddDO(&price);
  axis.SetReverse(1);
  EXPECT_EQ(axis.If1MoreNDel(nullptr, &price), 1);
  EXPECT_EQ(axis.GetReverse(), 0) << "no price data left: not reversed";
}

class AxisWindowTest : public kvctest::ChartTest {
 protected:
  // The first and last rows the canvas shows in a last value's red (0xFF)
  // down the column of its box in the value strip; (-1, -1) without one.
  std::pair<int, int> RedRows(kvctest::ChartCanvas& c) { return ColourRows(c, 0xFFu); }
  // The same in any colour.
  std::pair<int, int> ColourRows(kvctest::ChartCanvas& c, COLORREF colour) {
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < kHeight; ++y)
      if (c.At(BoxColumn(), y) == colour) {
        if (rows.first < 0) rows.first = y;
        rows.second = y;
      }
    return rows;
  }
  // The column inside every last value's box, past its frame.
  int BoxColumn() {
    const CSize ch = gate.GetCharSize();
    return yStrip.left + ch.cx + ch.cx / 2 - 1;
  }
};

TEST_F(AxisWindowTest, AunitSaveTextByVersion) {
  SetBars(kvctest::SixtyBars());
  CDrawObj* second = gate.GetBuffer()->GetOrAddPrice(1, 10);
  CAxisUnitY axis;
  axis.AddDO(gate.GetPriceObj());
  axis.AddDO(second);
  cfg->m_sys.saveLoadVersion = 1;
  EXPECT_EQ(axis.GetSaveData(&gate, 1, 0), "");
  cfg->m_sys.saveLoadVersion = 2;
  const std::string text = axis.GetSaveData(&gate, 1, 0);
  EXPECT_EQ(text, "\t<AUNIT\t\r\n\t\t\tdidx\t=\"" + axis.GetUniqueID() +
                      "\"\t>\n\t\t<ALINK\t\tdoIdx\t=\"0x00000000\"\t/>\r\n\t</AUNIT>\r\n");
  cfg->m_sys.saveLoadVersion = 0;
  EXPECT_NE(axis.GetSaveData(&gate, 0, 0).find("0x00000001"), std::string::npos) << "below 2: every stored object";
  CAxisUnitY empty;
  EXPECT_EQ(empty.GetSaveData(&gate, 0, 0), "");
}

TEST_F(AxisWindowTest, FactoriesAskTheAxisModuleFirst) {
  kvctest::TestModule module;
  ASSERT_NE(module.set, nullptr);
  module.set(0, 0);
  SF_SetAxisInfo("KvcTestModule.dll", "ExCreateAxisX", "ExCreateAxisY");
  module.Taken();
  std::unique_ptr<CAxisUnit> x(SF_CreateAxisX(0));
  EXPECT_NE(dynamic_cast<CAxisUnitX*>(x.get()), nullptr) << "the module answered null: the built-in axis";
  std::unique_ptr<CAxisUnit> pnf(SF_CreateAxisY(6)), revc(SF_CreateAxisY(7)), plain(SF_CreateAxisY(0));
  EXPECT_EQ(module.Taken(), "ExCreateAxisX 0;ExCreateAxisY 6;ExCreateAxisY 7;ExCreateAxisY 0;");
  EXPECT_NE(dynamic_cast<CAxisUnitYPnF*>(pnf.get()), nullptr);
  EXPECT_NE(dynamic_cast<CAxisUnitYRevC*>(revc.get()), nullptr);
  EXPECT_NE(dynamic_cast<CAxisUnitY*>(plain.get()), nullptr);
  EXPECT_EQ(SF_CreateAxisY(4), nullptr);
  EXPECT_EQ(SF_CreateAxisY(10), nullptr);
  EXPECT_EQ(SF_CreateAxisX(4), nullptr);
  SF_SetAxisInfo("", "", "");
}

TEST_F(AxisWindowTest, LabelListRunsFromTopToBottom) {
  SetBars(kvctest::SixtyBars());
  Layout(2, 1, 10);
  axisY->MakeLabel(&gate, nullptr, yStrip, 0);
  ASSERT_GE(axisY->m_arrLabel.GetSize(), 4);
  int majors = 0;
  for (INT_PTR i = 1; i < axisY->m_arrLabel.GetSize(); ++i) {
    const CAxisLabel& above = axisY->m_arrLabel[i - 1];
    const CAxisLabel& label = axisY->m_arrLabel[i];
    EXPECT_LT(above.nPos, label.nPos) << i;
    EXPECT_GT(above.dValue, label.dValue) << i;
    majors += label.bMajor;
    if (label.bMajor) {
      EXPECT_EQ(label.strText.size(), Double2String(label.dValue, 2).size());
      EXPECT_EQ(label.strText, Double2String(label.dValue, 2));
    }
  }
  EXPECT_GT(majors, 0);
}

// A panel's labels tell its values apart whatever decimals its objects
// carry: an indicator of 0 decimals within ±0.05 gets the decimals of its
// step, and an axis whose decimals already show its step keeps them.
TEST_F(AxisWindowTest, ValueLabelsShowTheDecimalsTheirStepNeeds) {
  Layout();
  const struct {
    const char* what;
    double max, min;
    int objectDecimals, shownDecimals;
  } cases[] = {
      {"MACD on a yen pair", 0.05, -0.05, 0, 2},
      {"MACD on a dollar pair", 0.0004, -0.0004, 0, 4},
      {"RSI", 100, 0, 0, 0},
      {"RSI of 2 decimals", 100, 0, 2, 2},
      {"Momentum about 100", 101, 99, 2, 2},
      {"Momentum of a dollar pair", 0.004, -0.004, 2, 3},
      {"a yen pair's prices", 152.3, 150.1, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScaledObj obj(c.max, c.min);
    obj.log = obj.rev = 0;
    obj.SetPointVal(c.objectDecimals);
    auto axis = AxisOver(obj, yStrip.Height());
    axis->MakeLabel(&gate, nullptr, yStrip, 0);
    std::set<std::string> texts;
    for (INT_PTR i = 0; i < axis->m_arrLabel.GetSize(); ++i) {
      const CAxisLabel& label = axis->m_arrLabel[i];
      if (!label.bMajor || label.dValue > c.max || label.dValue < c.min) continue;
      EXPECT_EQ(label.strText, Double2String(label.dValue, c.shownDecimals));
      EXPECT_NEAR(std::atof(label.strText.c_str()), label.dValue, 1e-9) << label.strText << " shows its value";
      texts.insert(label.strText);
    }
    EXPECT_GE(texts.size(), 3u) << "distinct labels within the range";
  }
}

// The labels a strip shows stand evenly spaced and apart, whatever the
// decimals of its objects and the height of its pane: where the half steps
// would carry labels of the shown decimals too close together (a small
// pane of a dollar pair), only the whole steps are labelled.
TEST_F(AxisWindowTest, ValueLabelsStandEvenlySpacedAndApart) {
  Layout();
  const struct {
    const char* what;
    double max, min;
    int decimals;
  } cases[] = {
      {"a dollar pair", 1.04422, 1.04381, 5},
      {"a dollar pair over a wider range", 1.0462, 1.0401, 5},
      {"a yen pair", 152.43, 152.12, 3},
      {"a yen pair over a wider range", 152.43, 150.12, 3},
      {"an oscillator", 100, 0, 2},
  };
  for (const auto& c : cases)
    for (int height = 40; height <= yStrip.Height(); height += 6) {
      SCOPED_TRACE(std::string(c.what) + ", a pane of " + std::to_string(height) + " px");
      ScaledObj obj(c.max, c.min);
      obj.log = obj.rev = 0;
      obj.SetPointVal(c.decimals);
      const CRect strip(yStrip.left, yStrip.top, yStrip.right, yStrip.top + height);
      auto axis = AxisOver(obj, strip.Height());
      kvctest::ChartCanvas canvas(kWidth, kHeight);
      axis->Draw(&gate, &canvas.dc, strip, 1, 1, 0, 0);
      std::vector<CRect> labels = axis->m_vecShownLabels;
      if (labels.size() < 2) continue;
      std::sort(labels.begin(), labels.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
      const int pitch = labels[1].top - labels[0].top;
      EXPECT_GE(pitch, labels[0].Height()) << "labels apart";
      for (size_t i = 2; i < labels.size(); ++i) EXPECT_NEAR(labels[i].top - labels[i - 1].top, pitch, 1) << i;
    }
}

TEST_F(AxisWindowTest, StripsWithoutARangeOrBelowTheLogShiftDrawNothing) {
  Layout();
  kvctest::ChartCanvas c(kWidth, kHeight);
  c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), 0xFFFFFF);
  CAxisUnitY empty;
  empty.ResetAxis();
  empty.CalcAxisInfo(&gate, yStrip.Height(), 0, 0, 0);
  empty.Draw(&gate, &c.dc, yStrip, 1, 1, 0, 0);
  ScaledObj obj(50, 10);
  auto axis = AxisOver(obj, yStrip.Height());
  axis->SetLog(1);
  axis->DrawLastValEx(&c.dc, -5, 2, gate.GetSysFont(), 0xFF, 1, yStrip, &gate, 1, 0);
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 3) ASSERT_EQ(c.At(x, y), 0xFFFFFFu) << x << "," << y;
  axis->DrawLastValEx(&c.dc, 30, 2, gate.GetSysFont(), 0xFF, 1, yStrip, &gate, 1, 0);
  const int row = axis->GetData2PixelEx(&gate, yStrip, axis->m_dDrawMin, 30, yStrip.Height(), 1, 0);
  const CSize ch = gate.GetCharSize();
  EXPECT_EQ(c.At(yStrip.left + ch.cx + ch.cx / 2 - 1, row), 0xFFu) << "the label box of a shown value";
}

// The last value's box marks the value's row and lies whole inside its
// strip: a value at the strip's top or bottom edge has its box pushed off
// the edge, the same height as one in the middle.
TEST_F(AxisWindowTest, TheLastValuesBoxStaysWholeInsideItsStrip) {
  Layout();
  ScaledObj obj(50, 10);
  obj.log = obj.rev = 0;
  auto axis = AxisOver(obj, yStrip.Height());
  // The rows of the box drawn for the value: first and last.
  auto boxRows = [&](double value) {
    kvctest::ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), 0xFFFFFF);
    axis->DrawLastVal(&c.dc, value, 2, gate.GetSysFont(), 0xFF, 1, yStrip, &gate, 0);
    return RedRows(c);
  };
  const std::pair<int, int> middle = boxRows(30);
  ASSERT_GE(middle.first, 0) << "the box of a value in the middle";
  const int height = middle.second - middle.first;
  for (double value : {50.0, 49.9, 30.0, 10.1, 10.0}) {
    SCOPED_TRACE(value);
    // The lowest value maps onto the strip's bottom edge, the row below it.
    const int row = std::min(axis->GetData2Pixel(&gate, yStrip, axis->m_dDrawMin, value, yStrip.Height(), 0),
                             static_cast<int>(yStrip.bottom) - 1);
    const std::pair<int, int> rows = boxRows(value);
    EXPECT_GE(rows.first, yStrip.top);
    EXPECT_LT(rows.second, yStrip.bottom);
    EXPECT_EQ(rows.second - rows.first, height) << "the whole box";
    EXPECT_TRUE(row >= rows.first && row <= rows.second) << "the box at the value's row " << row;
  }
}

// A last value's box hides each label of its strip it overlaps whole, so no
// part of one peeks out above or below it (a box pushed off the strip's
// edge lies over the labels beside the edge); the labels it does not
// touch stay. Values across the range, the edges among them, in the box of
// the price's last value and in that of a series' line.
TEST_F(AxisWindowTest, ALastValuesBoxHidesTheLabelsItOverlapsWhole) {
  Layout();
  ScaledObj obj(50, 10);
  obj.log = obj.rev = 0;
  auto axis = AxisOver(obj, yStrip.Height());
  const COLORREF background = cfg->m_clrBackground;
  int overlapped = 0, kept = 0;
  for (int step = 0; step <= 320; ++step) {
    const double value = 10.0 + (step / 2) * 0.25;
    const bool line = step % 2 == 1;
    SCOPED_TRACE(std::to_string(value) + (line ? " a line's box" : " the price's box"));
    kvctest::ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), background);
    axis->Draw(&gate, &c.dc, yStrip, 1, 1, 0, 0);
    const std::vector<CRect> labels = axis->m_vecShownLabels;
    ASSERT_GE(labels.size(), 3u) << "the strip's labels";
    if (line)
      axis->DrawLastValEx(&c.dc, value, 2, gate.GetSysFont(), 0xFF, 1, yStrip, &gate, 0, 0);
    else
      axis->DrawLastVal(&c.dc, value, 2, gate.GetSysFont(), 0xFF, 1, yStrip, &gate, 0);
    const auto [top, bottom] = RedRows(c);
    ASSERT_GE(top, 0) << "the box";
    if (!line && (value == 10.0 || value == 36.0))
      c.Keep("last_value_at_" + std::to_string(static_cast<int>(value)) + ".png");
    for (const CRect& label : labels) {
      const bool touched = label.top <= bottom && label.bottom > top;
      bool inked = false;
      for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
          if ((y < top || y > bottom) && c.At(x, y) != background) inked = true;
      if (touched) {
        ++overlapped;
        EXPECT_FALSE(inked) << "a label at rows " << label.top << "-" << label.bottom << " beside the box at rows "
                            << top << "-" << bottom;
      } else if (inked) {
        ++kept;
      }
    }
  }
  EXPECT_GT(overlapped, 0) << "boxes over labels";
  EXPECT_GT(kept, 0) << "the labels away from a box stay";
}

// A last value's text can be read on its box: the settings' text colour
// where it stands out from the box, else white on a dark box and black on
// a light one (a dark blue line's box showed black on dark blue).
TEST_F(AxisWindowTest, ALastValuesTextStandsOutFromItsBox) {
  Layout();
  ScaledObj obj(50, 10);
  obj.log = obj.rev = 0;
  auto axis = AxisOver(obj, yStrip.Height());
  const struct {
    const char* what;
    COLORREF text, box, shown;
  } cases[] = {
      {"black on dark blue", RGB(0, 0, 0), RGB(0, 0, 160), RGB(255, 255, 255)},
      {"black on red", RGB(0, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255)},
      {"black on yellow keeps black", RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 0, 0)},
      {"white on yellow", RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 0, 0)},
      {"white on dark blue keeps white", RGB(255, 255, 255), RGB(0, 0, 160), RGB(255, 255, 255)},
  };
  const COLORREF settings = cfg->m_clrText;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cfg->m_clrText = c.text;
    kvctest::ChartCanvas canvas(kWidth, kHeight);
    canvas.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), 0x808080);
    axis->DrawLastValEx(&canvas.dc, 30, 2, gate.GetSysFont(), c.box, 1, yStrip, &gate, 0, 0);
    // The text's pixels, smoothed into the box by the font, are those of
    // neither the box nor the canvas: on the whole they lie on the shown
    // colour's side of the box's brightness.
    const auto brightness = [](COLORREF v) {
      return (299 * GetRValue(v) + 587 * GetGValue(v) + 114 * GetBValue(v)) / 1000;
    };
    long sum = 0, count = 0;
    for (int y = yStrip.top; y < yStrip.bottom; ++y)
      for (int x = yStrip.left; x < yStrip.right; ++x)
        if (const COLORREF v = canvas.At(x, y); v != c.box && v != 0x808080u) sum += brightness(v), ++count;
    ASSERT_GT(count, 10) << "the value's text";
    const long mean = sum / count, back = brightness(c.box);
    if (c.shown == RGB(255, 255, 255))
      EXPECT_GT(mean, back + 30) << "light text on the box";
    else
      EXPECT_LT(mean, back - 30) << "dark text on the box";
  }
  cfg->m_clrText = settings;
}

// The boxes of values close to each other (the price, an indicator line
// and an order line at nearly one value) stand apart in the strip, each
// whole with its text, the moved ones pointing at their value's row from
// the strip's edge; a box drawn again outside the strip's drawing (the
// click test on the price's box) stands where the drawing put it.
TEST_F(AxisWindowTest, CloseLastValuesBoxesStandApartEachReadable) {
  Layout();
  ScaledObj obj(50, 10);
  obj.log = obj.rev = 0;
  auto axis = AxisOver(obj, yStrip.Height());
  const CSize ch = gate.GetCharSize();
  const int column = yStrip.left + ch.cx + ch.cx / 2 - 1;
  const auto rowsOf = [&](kvctest::ChartCanvas& c, COLORREF colour, int x) {
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < kHeight; ++y)
      if (c.At(x, y) == colour) {
        if (rows.first < 0) rows.first = y;
        rows.second = y;
      }
    return rows;
  };
  const struct {
    double value;
    COLORREF colour;
  } boxes[] = {{30.0, RGB(255, 0, 0)}, {30.02, RGB(0, 0, 160)}, {30.04, RGB(0, 128, 0)}};
  kvctest::ChartCanvas c(kWidth, kHeight);
  c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), cfg->m_clrBackground);
  axis->Draw(&gate, &c.dc, yStrip, 1, 1, 0, 0);
  CAxisUnitY::BeginLastValues();
  for (const auto& b : boxes) axis->DrawLastVal(&c.dc, b.value, 2, gate.GetSysFont(), b.colour, 1, yStrip, &gate, 0);
  CAxisUnitY::EndLastValues(&c.dc);
  c.Keep("close_last_values.png");
  std::vector<std::pair<int, int>> spans;
  for (const auto& b : boxes) {
    // The higher value stands higher.
    if (!spans.empty()) {
      EXPECT_LT(rowsOf(c, b.colour, column).second, spans.back().first);
    }
    SCOPED_TRACE(b.value);
    const auto rows = rowsOf(c, b.colour, column);
    ASSERT_GE(rows.first, 0) << "the box";
    EXPECT_EQ(rows.second - rows.first + 1, ch.cy + 4) << "the whole box";
    for (const auto& other : spans)
      EXPECT_TRUE(rows.second < other.first || rows.first > other.second) << "boxes apart";
    spans.push_back(rows);
    // Its text: pixels in the box of neither the box's colour nor the
    // background.
    int ink = 0;
    for (int y = rows.first + 2; y < rows.second - 1; ++y)
      for (int x = column + 2; x < yStrip.right; ++x)
        if (const COLORREF v = c.At(x, y); v != b.colour && v != cfg->m_clrBackground) ++ink;
    EXPECT_GT(ink, 10) << "the text in the box";
    const int row = axis->GetData2Pixel(&gate, yStrip, axis->m_dDrawMin, b.value, yStrip.Height(), 0);
    if (row < rows.first || row > rows.second) {
      // Its tail reaches the strip's edge at the row (boxes at one row
      // share the tip).
      bool tail = false;
      for (int y = row - 2; y <= row + 2; ++y)
        for (int x = yStrip.left; x <= yStrip.left + 3; ++x) tail = tail || c.At(x, y) == b.colour;
      EXPECT_TRUE(tail) << "the box points at its row " << row;
    }
  }
  // Drawn alone again, the blue box stands where the strip's drawing put it.
  kvctest::ChartCanvas again(kWidth, kHeight);
  again.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), cfg->m_clrBackground);
  axis->DrawLastVal(&again.dc, boxes[1].value, 2, gate.GetSysFont(), boxes[1].colour, 1, yStrip, &gate, 0);
  EXPECT_EQ(rowsOf(again, boxes[1].colour, column), spans[1]);
}

// Boxes stacked over one of the strip's labels each stay whole: the label
// that a later box overlaps, erased for it, also reached into the box
// drawn before, and cut a band of the background out of it (its text cut
// with it). Three close values are drawn at each row down the strip, so
// that the stack meets every label with each of its joins.
TEST_F(AxisWindowTest, StackedLastValuesBoxesStayWholeOverTheStripsLabels) {
  Layout();
  ScaledObj obj(50, 10);
  obj.log = obj.rev = 0;
  auto axis = AxisOver(obj, yStrip.Height());
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 160), RGB(0, 128, 0)};
  // A background that no box's text is written in.
  const COLORREF background = cfg->m_clrBackground;
  cfg->m_clrBackground = RGB(255, 255, 192);
  for (double value = 12; value < 48; value += 0.25) {
    kvctest::ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), cfg->m_clrBackground);
    axis->Draw(&gate, &c.dc, yStrip, 1, 1, 0, 0);
    ASSERT_FALSE(axis->m_vecShownLabels.empty()) << "the strip's labels";
    CAxisUnitY::BeginLastValues();
    for (int i = 0; i < 3; ++i)
      axis->DrawLastVal(&c.dc, value + 0.02 * i, 2, gate.GetSysFont(), colours[i], 1, yStrip, &gate, 0);
    CAxisUnitY::EndLastValues(&c.dc);
    for (const COLORREF colour : colours) {
      const auto [first, last] = ColourRows(c, colour);
      ASSERT_GE(first, 0) << "the box of colour " << colour << " at " << value;
      int cut = 0;
      const int column = BoxColumn(), width = 2 * gate.GetCharSize().cx;
      for (int y = first; y <= last; ++y)
        for (int x = column; x < column + width; ++x) cut += c.At(x, y) == cfg->m_clrBackground;
      if (cut) c.Keep("stacked_last_values_cut.png");
      EXPECT_EQ(cut, 0) << "background inside the box of colour " << colour << " at " << value;
    }
  }
  cfg->m_clrBackground = background;
}

// Which bar columns of the time strip carry a major tick (a label bar),
// a minor one, or none.
class LabelLayoutTest : public kvctest::ChartTest {
 protected:
  std::string Marks(int dispver, int halfWidth, int gap) {
    cfg->m_sys.xDispver = dispver;
    cfg->m_nRullerSmall = 1;
    cfg->m_dRullerVal = 6;
    Layout(halfWidth, gap);
    kvctest::ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), 0xFFFFFF);
    axisX->Draw(&gate, &c.dc, xStrip, start, count, 0, 0);
    std::string marks;
    for (int pos = start; pos < start + count && pos < 60; ++pos) {
      int l = 0, r = 0;
      const int x = axisX->GetIndex2Pixel(&gate, start, xStrip.left, pos, l, r);
      const bool major = c.At(x, xStrip.top + 4) != 0xFFFFFF;
      const bool minor = c.At(x, xStrip.top + 1) != 0xFFFFFF;
      marks += major ? 'L' : minor ? 'm' : '.';
    }
    return marks;
  }
  int TextWidth(const char* text) { return gate.GetTextSize(text).cx; }
};

TEST_F(LabelLayoutTest, EveryNthVisibleBar) {
  SetBars(kvctest::SixtyBars(), 2);
  const int pitch = 7;
  const size_t n = 1 + (TextWidth("9999/99/99") + TextWidth(" ")) / pitch;
  const std::string marks = Marks(0, 3, 0);
  ASSERT_GE(marks.size(), 2 * n);
  for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i], i % n ? 'm' : 'L') << i;
}

TEST_F(LabelLayoutTest, EveryNthDataIndexWithMinorTicksOnlyWhenHalfOfNIsEven) {
  SetBars(kvctest::SixtyBars(), 2);
  const int w = TextWidth("HHHH/MM/DD");
  for (int wanted : {2, 4, 6}) {
    const int pitch = w / wanted;  // W / pitch is wanted or one more
    int n = w / pitch;
    n += n % 2;
    const std::string marks = Marks(2, 0, pitch - 1);
    for (size_t i = 0; i < marks.size(); ++i) {
      const char expected = (start + static_cast<int>(i)) % n == 0 ? 'L' : ((n / 2) % 2 == 0 ? 'm' : '.');
      EXPECT_EQ(marks[i], expected) << "N " << n << " bar " << i;
    }
  }
}

TEST_F(LabelLayoutTest, PeriodStartsNeverOverlap) {
  SetBars(kvctest::SixtyBars(), 3);
  const std::string marks = Marks(1, 0, 1);
  // Daily bars: each starts a period; labels keep a text width apart.
  const int pitch = 2, w = TextWidth("2024/12/02");
  int last = -1000;
  int labels = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] != 'L') continue;
    EXPECT_GT(static_cast<int>(i) * pitch, last * pitch + w / 2) << i;
    last = static_cast<int>(i);
    ++labels;
  }
  EXPECT_GE(labels, 2);
  EXPECT_NE(marks.find('m'), std::string::npos) << "overlapping period starts get minor ticks";
}

// Consecutive labels keep at least a blank between the end of one text
// and the start of the next: no full date runs into the following label,
// whatever the bar pitch and the period.
TEST_F(LabelLayoutTest, LabelTextsStayABlankApart) {
  const struct {
    int dispver, period, halfWidth, gap;
  } rows[] = {
      {0, 3, 0, 1}, {0, 3, 1, 1}, {0, 3, 2, 1}, {0, 3, 3, 0}, {0, 2, 0, 2}, {0, 2, 2, 2},
      {1, 3, 0, 1}, {1, 3, 1, 1}, {1, 2, 0, 2}, {1, 2, 3, 0},
  };
  const int blank = TextWidth(" ");
  ASSERT_GT(blank, 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "x-dispver " << row.dispver << " period " << row.period << " half width "
                                    << row.halfWidth << " gap " << row.gap);
    SetBars(kvctest::SixtyBars(), row.period);
    cfg->m_sys.xDispver = row.dispver;
    cfg->m_nRullerSmall = 1;
    cfg->m_dRullerVal = 6;
    cfg->m_clrText = 0x000000;
    cfg->m_clrBackground = 0xFFFFFF;
    Layout(row.halfWidth, row.gap);
    kvctest::ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), 0xFFFFFF);
    axisX->Draw(&gate, &c.dc, xStrip, start, count, 0, 0);
    const int rowTop = xStrip.top + gate.GetCharSize().cy;
    auto inkIn = [&](int from, int to) {
      for (int x = from; x <= to; ++x)
        for (int y = rowTop; y < rowTop + 2 * gate.GetCharSize().cy && y < kHeight; ++y)
          if (c.At(x, y) != 0xFFFFFF) return true;
      return false;
    };
    std::vector<int> labels;
    for (int pos = start; pos < start + count; ++pos) {
      int l = 0, r = 0;
      const int x = axisX->GetIndex2Pixel(&gate, start, xStrip.left, pos, l, r);
      if (c.At(x, xStrip.top + 4) != 0xFFFFFF) labels.push_back(x);
    }
    ASSERT_GE(labels.size(), 2u);
    EXPECT_TRUE(inkIn(labels[0], labels[0] + TextWidth("9999")));
    for (size_t i = 1; i < labels.size(); ++i)
      EXPECT_FALSE(inkIn(labels[i] - 1 - blank, labels[i] - 2)) << "label at " << labels[i];
  }
}

TEST_F(LabelLayoutTest, AHiddenTimeAxisDrawsNothing) {
  Layout();
  EXPECT_EQ(axisX->m_bInvalid, 1) << "no data";
  _ST_DRAW_PARAM p;
  p.pRect = &xStrip;
  kvctest::ChartCanvas c(kWidth, kHeight);
  p.pDC = &c.dc;
  p.pWnd = &gate;
  EXPECT_EQ(axisX->DrawCross(&p), 0);
}

}  // namespace
