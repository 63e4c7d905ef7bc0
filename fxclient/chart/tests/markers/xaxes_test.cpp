// The special horizontal axes: column pitches of the non-time charts, the
// whole-data axis's gap giving way, and the volume-width columns by pixels.
#include <gtest/gtest.h>

#include "AxisUnitXSpecial.h"
#include "MarkerFixture.h"
#include "SFService.h"
#include "qntest/QtApplication.h"

// Checks how bars map to pixels on the horizontal axes: each axis is given a width and bar counts,
// then its stored pitch, half width, gap or columns are read. Lookups such as GetIndex2Pixel come
// after that calculation because they work from what it stored. The first two tests use bare axes
// with a null chart; the VolumeAxis tests use the fixture's chart, and the last two read the axis
// it holds after a type change.
QNTEST_QT_APPLICATION();

namespace {

TEST(SpecialAxes, ColumnPitches) {
  // The pitch is two half widths, a centre pixel and the axis gap, which is the requested gap plus
  // one. Kind 6 with half 2 and gap 1 gets half width 5 + 2 = 7 and axis gap 2, so 2 * 7 + 1 + 2 =
  // 17.
  const struct {
    int kind;
    int half, gap;
    int pitch, halfWidth, axisGap;
  } rows[] = {
      {6, 0, 0, 12, 5, 1}, {5, 0, 0, 8, 3, 1}, {3, 0, 0, 4, 1, 1}, {6, 2, 1, 17, 7, 2}, {3, 2, 3, 11, 3, 4},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CAxisUnit> made(SF_CreateAxisX(row.kind));
    auto* axis = dynamic_cast<CAxisUnitXNum*>(made.get());
    ASSERT_NE(axis, nullptr) << row.kind;
    const int columns = axis->CalcAxisInfo(nullptr, 400, row.half, row.gap, 7);
    EXPECT_EQ(axis->m_nPitch, row.pitch) << row.kind;
    EXPECT_EQ(axis->m_nHalfWidth, row.halfWidth) << row.kind;
    EXPECT_EQ(axis->m_nGap, row.axisGap) << row.kind;
    EXPECT_EQ(axis->m_nExtraCount, 7);
    // Rounded down: a pitch of 17 fits (400 - 1) / 17 = 23 columns.
    EXPECT_EQ(columns, (400 - row.gap) / row.pitch) << row.kind;
    EXPECT_EQ(axis->CalcAxisInfo(nullptr, 0, row.half, row.gap, 0), 0) << "never below 0";
    // Equal columns one pitch apart.
    int l = 0, r = 0;
    EXPECT_EQ(axis->GetIndex2Pixel(nullptr, 0, 0, 1, l, r) - axis->GetIndex2Pixel(nullptr, 0, 0, 0, l, r), row.pitch);
  }
  for (int kind : {1, 2, 7, 8, 9}) {
    std::unique_ptr<CAxisUnit> axis(SF_CreateAxisX(kind));
    EXPECT_NE(axis, nullptr) << kind;
  }
  EXPECT_EQ(SF_CreateAxisX(4), nullptr);
}

TEST(SpecialAxes, WholeDataGapGivesWayToAColumn) {
  // 100 bars in 300 pixels get 3 each, all used by the centre pixel and a half width of 1 on both
  // sides, so the axis gap is 0 whichever gap is asked for.
  const struct {
    int gap;
    int axisGap, half;
  } rows[] = {{2, 0, 1}, {0, 0, 1}, {1, 0, 1}};
  for (const auto& row : rows) {
    CAxisUnitXFull axis;
    axis.m_scale.dMin2 = 0;
    axis.m_scale.dMax2 = 100;
    EXPECT_EQ(axis.CalcAxisInfo(nullptr, 300, 0, row.gap, 100), 100);
    EXPECT_EQ(axis.m_nPitch, 3);
    EXPECT_EQ(axis.m_nGap, row.axisGap) << row.gap;
    EXPECT_EQ(axis.m_nHalfWidth, row.half) << row.gap;
    int l = 0, r = 0;
    EXPECT_EQ(axis.GetIndex2Pixel(nullptr, 0, 10, 0, l, r), 10 + 1);
    EXPECT_EQ(axis.GetIndex2Pixel(nullptr, 0, 10, 99, l, r), 10 + 298);
    EXPECT_EQ(axis.GetMovePx2Idx(nullptr, 31, 0), 10);
    EXPECT_DOUBLE_EQ(axis.GetPixel2Data(nullptr, 30, 1), 10.0);
  }
  CAxisUnitXFull empty;
  // A scale whose ends meet has no span to spread pixels over, so both lookups answer 0.
  empty.m_scale.dMin2 = empty.m_scale.dMax2 = 5;
  empty.CalcAxisInfo(nullptr, 300, 0, 1, 10);
  EXPECT_EQ(empty.GetMovePx2Idx(nullptr, 50, 0), 0);
  EXPECT_EQ(empty.GetPixel2Data(nullptr, 50, 1), 0.0);
}

class VolumeAxis : public kvctest::MarkerTest {
 protected:
  // Bars' volumes 100, 200, 100, ... repeating.
  void SetVolumes() {
    // Changes the bars in place, so it must run before a total is summed or the chart recomputed.
    _ST_DODPRICE* info = nullptr;
    ASSERT_TRUE(price->GetPriceInfo(&info));
    for (INT_PTR i = 0; i < info->arrBars.GetSize(); ++i)
      info->arrBars[i].dValue[PRICE_VOLUME] = i % 3 == 1 ? 200 : 100;
  }
};

TEST_F(VolumeAxis, ColumnsAsWideAsTheirVolumeShare) {
  SetVolumes();
  CAxisUnitXVol axis;
  const int n = price->GetDataSize();
  double total = 0;
  for (int i = 0; i < n; ++i) total += price->Bar(i)->dValue[PRICE_VOLUME];
  // Three visible bars 0..2: 100, 200, 100 of 400 pixels.
  ASSERT_EQ(axis.CalcAxisInfoVol(gate, 400, 0, 0, 0, 400, total, 0, 3), 1);
  ASSERT_EQ(axis.m_arrColumn.GetSize(), 3);
  // At one pixel per unit of volume the columns run 1 to 101, 102 to 302 and 303 to 403. The
  // centre pixels come on top of the shares, so the last edge lies beyond 400.
  const int centres[] = {51, 202, 353}, halves[] = {50, 100, 50};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(axis.m_arrColumn[i].nCenter, centres[i]) << i;
    EXPECT_EQ(axis.m_arrColumn[i].nHalf, halves[i]) << i;
    int l = 0, r = 0;
    EXPECT_EQ(axis.GetIndex2Pixel(gate, 0, 20, i, l, r), 20 + centres[i]);
    EXPECT_EQ(r - l, 2 * halves[i]);
    EXPECT_EQ(axis.GetMovePx2Idx(gate, centres[i], 0), i);
  }
  EXPECT_EQ(axis.m_nPitch, 3) << "the column count";
  // Scrolled two positions past the last bar: two average columns follow.
  const double avg = total / n;
  const double last = price->Bar(n - 1)->dValue[PRICE_VOLUME];
  ASSERT_EQ(axis.CalcAxisInfoVol(gate, 400, 0, 0, 0, last, total, n - 1, 3), 1);
  ASSERT_EQ(axis.m_arrColumn.GetSize(), 3);
  // Only the last bar's volume is passed as visible; the axis itself adds an average for both
  // positions without a bar.
  const double q = 400 / (last + 2 * avg);
  EXPECT_EQ(axis.m_arrColumn[0].nHalf, static_cast<int>(last * q / 2));
  EXPECT_EQ(axis.m_arrColumn[1].nHalf, static_cast<int>(avg * q / 2));
  EXPECT_EQ(axis.m_arrColumn[2].nHalf, axis.m_arrColumn[1].nHalf);
  // Without visible volume the columns are even.
  EXPECT_EQ(axis.CalcAxisInfoVol(gate, 400, 0, 0, 0, 0, total, 0, 4), 0);
  // The four columns are still made, though the call answers 0.
  EXPECT_EQ(axis.m_arrColumn.GetSize(), 4);
  EXPECT_EQ(axis.m_nPitch, 0);
  EXPECT_EQ(axis.CalcAxisInfoVol(gate, 400, 0, 0, 0, 0, total, 0, 0), 0);
  EXPECT_EQ(axis.m_arrColumn.GetSize(), 0);
  int l = 0, r = 0;
  EXPECT_EQ(axis.GetMovePx2Idx(gate, 10, 0), static_cast<int>(0x80000001u)) << "no columns, no position";
  (void)axis.GetIndex2Pixel(gate, 0, 0, 5, l, r);
}

TEST_F(VolumeAxis, TheTimeChartOfTypeTwoPlacesVolumeColumns) {
  SetVolumes();
  gate->RecalcVisibleCount();
  ASSERT_EQ(gate->ChangeChartType(2), 1);
  gate->Recompute(6, 1, 1);
  auto* axis = dynamic_cast<CAxisUnitXVol*>(Layout()->m_pAxisX);
  ASSERT_NE(axis, nullptr);
  // Volumes repeat every three bars, so three columns over data hold both a 200 and a 100.
  ASSERT_GT(axis->m_arrColumn.GetSize(), 2);
  // Wider bars take wider columns.
  int wide = 0, narrow = 0;
  for (INT_PTR i = 0; i < axis->m_arrColumn.GetSize(); ++i) {
    // The view can start before the first bar or run past the last, where there is no volume to
    // compare.
    const int d = Layout()->m_nStart + static_cast<int>(i);
    if (d < 0 || d >= price->GetDataSize()) continue;
    (price->Bar(d)->dValue[PRICE_VOLUME] > 150 ? wide : narrow) = axis->m_arrColumn[i].nHalf;
  }
  EXPECT_GT(wide, narrow);
  gate->PaintNow(0);
  kvctest::KeepPicture(Grab(), "volume-width.png");
}

TEST_F(VolumeAxis, TheWholeDataChartFitsEveryBar) {
  ASSERT_EQ(gate->ChangeChartType(1), 1);
  gate->Recompute(6, 1, 1);
  auto* axis = dynamic_cast<CAxisUnitXFull*>(Layout()->m_pAxisX);
  ASSERT_NE(axis, nullptr);
  EXPECT_GE(Layout()->m_nCount, price->GetDataSize()) << "all bars in view";
  const CRect area = Layout()->GetPanel(0)->GetChart()->m_rcChart;
  int l = 0, r = 0;
  const int last = axis->GetIndex2Pixel(gate, Layout()->m_nStart, area.left, price->GetDataSize() - 1, l, r);
  EXPECT_LT(last, area.right);
  // A last bar in the right half shows that the bars spread over the pane.
  EXPECT_GT(last, area.left + area.Width() / 2);
  gate->PaintNow(0);
  kvctest::KeepPicture(Grab(), "whole-data.png");
}

}  // namespace
