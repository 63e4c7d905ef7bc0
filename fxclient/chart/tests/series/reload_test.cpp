// The history draw's attach step: the price objects bound again, the
// store's series placed by the current layout (once each), series of an
// unknown kind dropped, non-time series kept unplaced; the non-time
// layout's own forms of both operations.
#include <gtest/gtest.h>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlLayout.h"
#include "DataEng.h"
#include "NonTimeLayout.h"
#include "SeriesFixture.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

using kvctest::kAverages;
using kvctest::kOscillator;

class Reload : public kvctest::SeriesControlTest {
 protected:
  void SetUp() override {
    SeriesControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
  }
  // A series of the engines put into the store as the settings' series
  // are: stored, not yet shown.
  CDrawObj* Stored(int extraId, int subCode = -1) {
    CDrawObj* series = SF_GetSeries(0, extraId, "");
    if (!series) return nullptr;
    if (subCode >= 0) series->SetType(1, subCode);
    Store()->AppendSeries(series);
    return series;
  }
  bool Shown(CDrawObj* obj) { return Layout()->GetPanelIndex(obj) >= 0; }
  // A second price series of 120 day bars, to be drawn; null when refused.
  _ST_DODPRICE* SecondPrice() {
    _ST_DODPRICE* info = SEF_PrepareHData(ctrl, 1, 120, 0, 0, 0);
    if (!info) return nullptr;
    info->nTimeType = 3;
    info->nTimeGap = 1;
    info->nDecimals = 2;
    WriteBars(info, 0, 120);
    return info;
  }
  bool Stores(CDrawObj* obj) {
    for (CDrawObj* s : Store()->m_arrSeries)
      if (s == obj) return true;
    return false;
  }
};

// Sub-codes 0 to 6 are placed and registered with the data engine, 4 stays
// stored but unplaced, 7 and above leave the store.
TEST_F(Reload, StoredSeriesArePlacedByKind) {
  struct Case {
    const char* name;
    int extraId, subCode;
    bool shown, stored;
  };
  const Case cases[] = {
      {"an indicator", kOscillator, -1, true, true},
      {"a non-time series", kAverages, 4, false, true},
      {"an unknown kind", kAverages, 7, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDrawObj* series = Stored(c.extraId, c.subCode);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(Layout()->ReloadObjs(), 1);
    if (c.stored) {
      EXPECT_TRUE(Stores(series));
      EXPECT_EQ(Shown(series), c.shown);
      EXPECT_EQ(gate->GetDataEng()->IndexOf(series->GetType() & 0xFFFF, series) >= 0, c.shown);
    } else {
      EXPECT_FALSE(Stores(series)) << "deleted with its slot";
    }
  }
  // A second reload leaves the shown series where they are.
  const INT_PTR panels = Layout()->m_arrPanel.GetSize();
  EXPECT_EQ(Layout()->ReloadObjs(), 1);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), panels);
}

// A stored series reaches the chart through the next history draw, and a
// price object reattached stays in its panel.
TEST_F(Reload, TheHistoryDrawAttachesPricesAndStoredSeries) {
  CDrawObj* price = gate->GetPriceObj();
  const int pricePanel = Layout()->GetPanelIndex(price);
  ASSERT_GE(pricePanel, 0);
  EXPECT_EQ(Layout()->ReattachObj(0, 0, price), 1);
  EXPECT_EQ(Layout()->GetPanelIndex(price), pricePanel);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 1) << "no second unit or panel";

  CDrawObj* series = Stored(kOscillator);
  ASSERT_FALSE(Shown(series));
  ASSERT_EQ(Feed(120), 1);
  EXPECT_TRUE(Shown(series));
  EXPECT_EQ(series->GetDataSize(), 120) << "computed over the history";
}

// A second price series (a compared symbol) drawn with the history gets a
// panel of its own below the main one, on a Y axis of its own fitted to its
// prices; the main series keeps its panel and scale, and a redraw moves
// neither.
TEST_F(Reload, ASecondPriceSeriesGetsItsOwnPanelAndScale) {
  CDrawObj* price = gate->GetPriceObj();
  _ST_DODPRICE* info = SecondPrice();
  ASSERT_NE(info, nullptr);
  // The same walk 50 lower: a pair near 100 beside one near 150.
  for (int i = 0; i < 120; ++i)
    for (int k : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) info->arrBars[i].dValue[k] -= 50.0;
  ASSERT_EQ(SEF_DrawPrice(ctrl), 1);
  CDrawObj* second = Store()->GetPrice(1);
  ASSERT_NE(second, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first draw" : "redrawn");
    EXPECT_EQ(Layout()->GetPanelIndex(price), 0);
    EXPECT_EQ(Layout()->GetPanelIndex(second), 1);
    EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 2);
    auto* own = dynamic_cast<CAxisUnitY*>(second->GetAxisY());
    auto* main = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_NE(own, main);
    EXPECT_LT(own->m_dDrawMax, main->m_dDrawMin) << "each scale spans its own prices";
    EXPECT_GT(own->m_dDrawMin, 80.0);
    EXPECT_LT(own->m_dDrawMax, 120.0);
    ASSERT_EQ(Feed(120), 1);
  }
}

// A series computed from a price series that is not there yet (a compared
// symbol still to come) waits in the store instead of going onto the
// chart's own prices; the history draw that brings that price series
// places it on it. Another waiting series keeps waiting.
TEST_F(Reload, ASeriesOfAPriceSeriesStillToComeWaitsForIt) {
  CDrawObj* series = SF_GetSeries(0, kOscillator, "");
  CDrawObj* later = SF_GetSeries(0, kOscillator, "");
  ASSERT_NE(series, nullptr);
  ASSERT_NE(later, nullptr);
  series->SetTargetIndex(1);
  later->SetTargetIndex(2);
  EXPECT_EQ(gate->AddSeries(0, series, 0), 0);
  EXPECT_EQ(gate->AddSeries(0, later, 0), 0);
  EXPECT_EQ(Store()->GetDeferredCount(), 2);
  EXPECT_FALSE(Stores(series));
  EXPECT_FALSE(Shown(series));
  EXPECT_EQ(series->GetDORef(), nullptr) << "not attached to the chart's own prices";

  _ST_DODPRICE* info = SecondPrice();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(SEF_DrawPrice(ctrl), 1);
  EXPECT_EQ(Store()->GetDeferredCount(), 1) << "the series of price series 2 waits on";
  EXPECT_TRUE(Stores(series));
  EXPECT_TRUE(Shown(series));
  EXPECT_EQ(series->GetDORef(), Store()->GetPrice(1));
  EXPECT_FALSE(Shown(later));
  EXPECT_EQ(gate->AddSeries(0, SF_GetSeries(0, kOscillator, ""), 0), 1) << "a series of the chart's own prices";
}

// The non-time layout keeps its one panel around the store's non-time
// series: a price object changes nothing, a reload rebuilds the panel.
TEST_F(Reload, NonTimeLayoutRebuildsItsPanelOnly) {
  SEF_ProcCType(ctrl, 5, 0);
  auto* kagi = dynamic_cast<CCLNonTime*>(gate->GetLayout());
  ASSERT_NE(kagi, nullptr);
  ASSERT_EQ(kagi->m_arrPanel.GetSize(), 1);
  EXPECT_EQ(kagi->ReattachObj(0, 0, gate->GetPriceObj()), 1);
  EXPECT_EQ(kagi->GetPanelIndex(gate->GetPriceObj()), -1);
  EXPECT_EQ(kagi->m_arrPanel.GetSize(), 1);
  EXPECT_EQ(kagi->ReloadObjs(), 1);
  ASSERT_EQ(kagi->m_arrPanel.GetSize(), 1);
  EXPECT_EQ(kagi->GetPanelIndex(Store()->GetNT()), 0);
  EXPECT_EQ(kagi->GetDataSize(), Store()->GetNT()->GetDataSize());
  // A history draw while it shows keeps the chart a Kagi chart.
  ASSERT_EQ(Feed(120), 1);
  EXPECT_EQ(gate->GetLayout()->m_nKind, 3);
  EXPECT_EQ(gate->GetLayout()->GetPanelIndex(Store()->GetNT()), 0);
}

}  // namespace
