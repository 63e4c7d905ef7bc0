// The shared x axis: builds, boundary flags, visible spans, lookups, steps
// and the time texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ChartFixture.h"
#include "platform/sjis.h"

namespace {

using charttest::Bar;
using charttest::ChartFixture;
using charttest::Local;

class TimeAxis : public ChartFixture {
 protected:
  std::vector<Bar> Every(time_t first, time_t step, int count) {
    std::vector<Bar> bars;
    for (int i = 0; i < count; ++i) bars.push_back({first + step * i, 10, 11, 9, 10, 100});
    return bars;
  }
};

TEST_F(TimeAxis, OneDailySeriesIsItsOwnAxis) {
  // 2010-03-01 is a Monday; five bars end on Friday the 5th.
  QN2::OHLCData* data = AddSeries(Days(Local(2010, 3, 1, 15), {1, 2, 3, 4, 5}));
  prop_->m_nRightExtraDataCount = 3;
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_nXAxisPeriodType, 3);
  ASSERT_EQ(prop_->GetDataCount(), 8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(prop_->m_vtXAxisTime[static_cast<size_t>(i)], data->TimeVec()[static_cast<size_t>(i)]);
  EXPECT_EQ(prop_->m_vtXAxisTime[5], Local(2010, 3, 8, 15));
  EXPECT_EQ(prop_->m_vtXAxisTime[6], Local(2010, 3, 9, 15));
  EXPECT_EQ(prop_->m_vtXAxisTime[7], Local(2010, 3, 10, 15));
  const CQNOhlcProp* base = prop_->GetOhlcProp(0);
  EXPECT_EQ(base->m_vnDataToSlot, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(base->GetDataIndex(4), 4);
  EXPECT_EQ(base->GetDataIndex(6), -1);
  // Every day slot but the first is a new day; the first slot of a week is marked.
  EXPECT_EQ(prop_->m_vnTickFlag[0], 0);
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(prop_->m_vnTickFlag[static_cast<size_t>(i)] & 0x800) << i;
  EXPECT_FALSE(prop_->m_vnTickFlag[4] & 0x400);
  EXPECT_TRUE(prop_->m_vnTickFlag[5] & 0x400);
}

TEST_F(TimeAxis, MixedPeriodsMergeOnLocalMidnight) {
  AddSeries(Days(Local(2010, 3, 1, 15), {1, 2}));
  AddSeries(Every(Local(2010, 3, 1, 0), 3600, 3), QN2::Minute, 60);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_nXAxisPeriodType, 4);
  // Day bar 1 (15:00) and the 00:00 hour bar share the local-midnight slot.
  ASSERT_EQ(prop_->GetDataCount(), 4);
  EXPECT_EQ(prop_->m_vtXAxisTime[0], Local(2010, 3, 1));
  EXPECT_EQ(prop_->m_vtXAxisTime[3], Local(2010, 3, 2));
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_vnDataToSlot, (std::vector<int>{0, 3}));
  EXPECT_EQ(prop_->GetOhlcProp(1)->m_vnDataToSlot, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_vnSlotToData, (std::vector<int>{0, -1, -1, 1}));
  // Slots appended after the data step by the minute series' interval.
  prop_->m_nRightExtraDataCount = 1;
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vtXAxisTime.back(), Local(2010, 3, 2, 1));
  EXPECT_EQ(prop_->GetOhlcProp(1)->m_vnSlotToData.size(), 4u) << "appended slots hold no bars";
}

TEST_F(TimeAxis, PaddingInFront) {
  std::vector<double> closes(40, 1.0);
  AddSeries(Days(Local(2010, 3, 1), closes));
  prop_->m_nMinXAxisCount = 100;
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_nLeftPadCount, 60);
  ASSERT_EQ(prop_->GetDataCount(), 100);
  const CQNOhlcProp* base = prop_->GetOhlcProp(0);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(base->m_vnSlotToData[static_cast<size_t>(i)], -1) << i;
  EXPECT_EQ(base->GetXIndex(0), 60);
  EXPECT_EQ(base->GetDataIndex(60), 0);
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(prop_->m_vtXAxisTime[static_cast<size_t>(i) + 1] - prop_->m_vtXAxisTime[static_cast<size_t>(i)], 86400) << i;
}

TEST_F(TimeAxis, MonthFlags) {
  AddSeries({{Local(2009, 11, 1), 1, 1, 1, 1, 1}, {Local(2009, 12, 1), 1, 1, 1, 1, 1}, {Local(2010, 1, 1), 1, 1, 1, 1, 1},
             {Local(2010, 2, 1), 1, 1, 1, 1, 1}},
            QN2::Month);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vnTickFlag[2], 0x10 | 0x2 | 0x4 | 0x8 | 0x200 | 0x20 | 0x40 | 0x80);
  EXPECT_EQ(prop_->m_vnTickFlag[3], 0x200);
  EXPECT_EQ(prop_->m_vnTickFlag[1], 0x200);
}

TEST_F(TimeAxis, SessionStartsOnIntradayAxes) {
  QN2::OHLCData* data = AddSeries(Every(Local(2010, 3, 1, 8, 0), 3600, 3), QN2::Minute, 60);
  QN2::SymbolInfo info;
  info.sessions = {{90000, 150000}};
  info.periodType = QN2::Minute;
  info.interval = 60;
  data->SetSymbolInfo(info);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vnTickFlag[1], 0x10000000);  // 08:00 -> 09:00 crosses the session start
  EXPECT_EQ(prop_->m_vnTickFlag[2], 0);
  prop_->m_bMinuteTimeSepShow = 0;
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vnTickFlag[1], 0);
}

// The flags kept from the last axis for the slots it shares with the new
// one are those a fresh build makes, whatever changed in between.
TEST_F(TimeAxis, FlagsKeptFromTheLastAxisEqualAFreshBuild) {
  QN2::OHLCData* data = AddSeries(Every(Local(2010, 3, 5, 14, 0), 1800, 40), QN2::Minute, 30);
  QN2::SymbolInfo info;
  info.sessions = {{90000, 113000}, {123000, 150000}};
  info.periodType = QN2::Minute;
  info.interval = 30;
  data->SetSymbolInfo(info);
  auto set = [&](std::vector<Bar> bars) {
    std::vector<QN2::QnCandleData> candles;
    for (const Bar& b : bars) {
      QN2::QnCandleData c{};
      c.time = static_cast<int32_t>(b.time);
      c.open = b.open, c.high = b.high, c.low = b.low, c.close = b.close, c.volume = b.volume;
      candles.push_back(c);
    }
    data->SetData(candles.data(), static_cast<int>(candles.size()));
  };
  auto fresh = [&] {
    CQNMainProp other;
    auto* record = new CQNOhlcProp;
    record->m_pOHLCData = data;
    other.m_mapOhlcProp[0] = record;
    other.m_bMinuteTimeSepShow = prop_->m_bMinuteTimeSepShow;
    other.m_nRightExtraDataCount = prop_->m_nRightExtraDataCount;
    other.GenerateXAxisTime();
    std::vector<int> flags = other.m_vnTickFlag;
    record->m_pOHLCData = nullptr;  // the series stays the fixture's
    return flags;
  };
  std::vector<Bar> bars = Every(Local(2010, 3, 5, 14, 0), 1800, 40);
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"first build", [] {}},
      {"same times, new prices", [&] { bars.back().close += 1, set(bars); }},
      {"a bar added", [&] { bars.push_back({bars.back().time + 1800, 1, 1, 1, 1, 1}), set(bars); }},
      {"a bar in the middle moved", [&] { bars[20].time += 60, set(bars); }},
      {"the first bar moved", [&] { bars[0].time -= 86400, set(bars); }},
      {"bars dropped at the end", [&] { bars.resize(30), set(bars); }},
      {"slots after the data", [&] { prop_->m_nRightExtraDataCount = 5; }},
      {"session marks off", [&] { prop_->m_bMinuteTimeSepShow = 0; }},
      {"session marks on", [&] { prop_->m_bMinuteTimeSepShow = 1; }},
      {"another time zone", [&] { setenv("TZ", "America/New_York", 1), tzset(); }},
      {"the zone back", [&] { charttest::PinTimeZone(); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    ASSERT_TRUE(prop_->GenerateXAxisTime());
    EXPECT_EQ(prop_->m_vnTickFlag, fresh());
  }
  EXPECT_NE(std::count_if(prop_->m_vnTickFlag.begin(), prop_->m_vnTickFlag.end(), [](int f) { return f & 0x10000000; }),
            0)
      << "sessions marked";
  EXPECT_NE(std::count_if(prop_->m_vnTickFlag.begin(), prop_->m_vnTickFlag.end(), [](int f) { return f & 0x800; }), 0)
      << "days marked";
}

TEST_F(TimeAxis, NoAxisWithoutBaseSeries) {
  EXPECT_FALSE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetDataCount(), 0);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 1, 1), 3, 0, 0), INT_MIN);
  EXPECT_FALSE(prop_->CalcuVisibleSpan());
  AddSeries(Days(Local(2010, 3, 1), {1}), QN2::NoPeriod);
  EXPECT_FALSE(prop_->GenerateXAxisTime());
}

TEST_F(TimeAxis, VisibleCountsAndSpans) {
  std::vector<double> closes(250, 1.0);
  AddSeries(Days(Local(2000, 1, 3), closes));
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  prop_->m_fZoomRate = 2.0;
  prop_->m_nStartXIndex = 200;
  EXPECT_EQ(prop_->GetVisibleDataCount(), 50);
  prop_->m_nStartXIndex = 10;
  EXPECT_EQ(prop_->GetVisibleDataCount(), 125);
  ASSERT_TRUE(prop_->CalcuVisibleSpan());
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_nVisibleStart, 10);
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_nVisibleEnd, 134);
  prop_->m_fZoomRate = 0.5;
  EXPECT_EQ(prop_->GetVisibleDataCount(), 0);
  prop_->m_fZoomRate = 1;
  prop_->m_nStartXIndex = 400;
  EXPECT_EQ(prop_->GetVisibleDataCount(), 0);
  ASSERT_TRUE(prop_->CalcuVisibleSpan());
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_nVisibleStart, -1);
  prop_->m_nFixedDataCount = 300;
  EXPECT_EQ(prop_->GetDataCount(), 300);
}

TEST_F(TimeAxis, LookupsOnAWeeklyAxis) {
  const time_t first = Local(2010, 3, 7);  // a Sunday
  AddSeries(Every(first, 604800, 10), QN2::Week);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  struct Case {
    const char* name;
    time_t t;
    int want;
  } cases[] = {
      {"one week before", first - 604800, -1},
      {"half a week before", first - 302400, 0},
      {"first", first, 0},
      {"inside the week", first + 3 * 86400, 0},
      {"seventh week", first + 6 * 604800 + 86400, 6},
      {"after the last", first + 12 * 604800, 13},
      {"zero time", 0, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(prop_->GetXIndexWithTime(c.t, 2, 0, 0), c.want) << c.name;
  EXPECT_EQ(prop_->GetXIndexWithTime(first + 604800, 2, 0, 3), 4) << "offset added";
}

TEST_F(TimeAxis, DailyTimeOnAMinuteAxisFindsTheDaysLastSlot) {
  AddSeries(Every(Local(2010, 3, 1, 9, 0), 300, 24), QN2::Minute, 5);  // 09:00 .. 10:55
  AddSeries(Every(Local(2010, 3, 2, 9, 0), 300, 2), QN2::Minute, 5);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 3, 1), 3, 0, 0), 23);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 3, 1, 9, 7), 4, 0, 0), 1) << "between two slots";
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 3, 2, 9, 10), 4, 0, 0), 27) << "past the last";
}

TEST_F(TimeAxis, MonthAxisHasNoStepOutside) {
  AddSeries({{Local(2010, 1, 1), 1, 1, 1, 1, 1}, {Local(2010, 2, 1), 1, 1, 1, 1, 1}}, QN2::Month);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2009, 1, 1), 1, 0, 0), INT_MIN);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 2, 15), 1, 0, 0), INT_MIN);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 1, 15), 1, 0, 0), 0);
}

TEST_F(TimeAxis, TickOrdinals) {
  const time_t t = Local(2010, 3, 1, 9);
  AddSeries({{t, 1, 1, 1, 1, 1}, {t, 1, 1, 1, 1, 1}, {t, 1, 1, 1, 1, 1}, {t + 1, 1, 1, 1, 1, 1}}, QN2::Tick);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetSameTimeCount(2), 2);
  EXPECT_EQ(prop_->GetSameTimeCount(3), 0);
  EXPECT_EQ(prop_->GetXIndexWithTime(t, 5, 1, 0), 0);
}

TEST_F(TimeAxis, Steps) {
  const time_t friday = Local(2010, 3, 5, 15), monday = Local(2010, 3, 8, 15);
  EXPECT_EQ(prop_->NextAxisTime(3, 1, friday), monday);
  EXPECT_EQ(prop_->PrevAxisTime(3, 1, monday), Local(2010, 3, 7, 15));
  EXPECT_EQ(prop_->NextAxisTime(0, 1, Local(2037, 6, 1)), Local(2037, 6, 1));
  EXPECT_EQ(prop_->NextAxisTime(0, 1, Local(2010, 6, 1)), Local(2011, 6, 1));
  EXPECT_EQ(prop_->NextAxisTime(1, 1, Local(2010, 12, 15)), Local(2011, 1, 15));
  EXPECT_EQ(prop_->NextAxisTime(1, 12, Local(2010, 12, 15)), Local(2011, 12, 15));
  EXPECT_EQ(prop_->PrevAxisTime(1, 3, Local(2010, 1, 15)), Local(2009, 12, 15));
  EXPECT_EQ(prop_->NextAxisTime(4, 5, monday), monday + 300);
  EXPECT_EQ(prop_->NextAxisTime(6, 30, monday), monday + 1);
  EXPECT_EQ(prop_->NextAxisTime(2, 1, Local(2036, 1, 1)), Local(2036, 1, 1));
  EXPECT_EQ(prop_->PrevAxisTime(3, 1, Local(1971, 1, 1)), Local(1971, 1, 1));
  EXPECT_EQ(prop_->NextAxisTime(3, 0, friday), monday) << "a zero interval steps one day";
  EXPECT_EQ(prop_->NextAxisTime(7, 1, friday), friday);
}

TEST_F(TimeAxis, DateTextLookup) {
  AddSeries(Days(Local(2010, 3, 1, 15), {1, 2, 3}));
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetXIndexWithDateText("20100302"), 1);
  EXPECT_EQ(prop_->GetXIndexWithDateText("2010"), 0);
  EXPECT_EQ(prop_->GetXIndexWithDateText("20200101"), 0);
}

TEST_F(TimeAxis, PeriodAndTimeTexts) {
  const auto S = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
  const time_t t = Local(2010, 3, 5, 14, 7, 9);
  CQNMainProp& p = *prop_;
  EXPECT_EQ(p.GetPeriodText(4, 5), S("5分足"));
  EXPECT_EQ(p.GetPeriodText(3, 1), S("日足"));
  EXPECT_EQ(p.GetPeriodText(5, 100), S("100ティック"));
  EXPECT_EQ(p.GetPeriodText(7, 1), "");
  struct Case {
    const char* name;
    std::string got, want;
  } cases[] = {
      {"label year", p.FormatTimeLabel(t, 0, 1), "2010"},
      {"label month", p.FormatTimeLabel(t, 1, 1), "2010/03"},
      {"label week", p.FormatTimeLabel(t, 2, 1), "2010/03/05"},
      {"label minute", p.FormatTimeLabel(t, 4, 1), "03/05 14:07"},
      {"label tick", p.FormatTimeLabel(t, 5, 1), "03/05 14:07:09"},
      {"label none", p.FormatTimeLabel(t, 7, 1), ""},
      {"label zero", p.FormatTimeLabel(0, 3, 1), ""},
      {"text minute", p.FormatTimeText(t, 4, 1), "2010/03/05 14:07"},
      {"text second", p.FormatTimeText(t, 6, 1), "2010/03/05 14:07:09"},
      {"tick day", p.FormatTickLabel(t, 3, 1), "2010/03"},
      {"tick minute", p.FormatTickLabel(t, 4, 1), "03/05"},
      {"tick tick", p.FormatTickLabel(t, 5, 1), "05/14"},
      {"tick week", p.FormatTickLabel(t, 2, 1), "2010"},
      {"date time", p.FormatDateTime(t), "2010/03/05, 14:07:09"},
      {"date time zero", p.FormatDateTime(0), ""},
      {"no base series", p.FormatTimeLabel(t, -1, -1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  std::string major, minor, combined;
  p.FormatTimeParts(t, 3, 1, major, minor, combined);
  EXPECT_EQ(major, "2010");
  EXPECT_EQ(minor, "03/05");
  EXPECT_EQ(combined, "2010/03/05");
  p.FormatTimeParts(t, 5, 1, major, minor, combined);
  EXPECT_EQ(combined, "14:07:09");
  p.m_bShowPeriodUnit = 1;
  EXPECT_EQ(p.FormatTimeLabel(t, 4, 1), S("03/05 14:07時間足"));
  EXPECT_EQ(p.FormatTickLabel(t, 5, 1), S("05/141時間足"));
  EXPECT_EQ(p.FormatTimeLabel(t, 0, 1), S("2010年足"));
}

TEST_F(TimeAxis, SlotTexts) {
  AddSeries(Days(Local(2010, 3, 5, 14, 7, 9), {1}));
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetXAxisShortTimeText(0, 3, 1), "10/3/5");
  EXPECT_EQ(prop_->GetXAxisShortTimeText(0, 1, 1), "10/3");
  EXPECT_EQ(prop_->GetXAxisShortTimeText(0, 0, 1), "10");
  EXPECT_EQ(prop_->GetXAxisShortTimeText(0, 4, 1), "14:07");
  EXPECT_EQ(prop_->GetXAxisShortTimeText(0, 6, 1), "14:07:09");
  EXPECT_EQ(prop_->GetXAxisShortTimeText(0, -1, -1), "10/3/5") << "the base series decides";
  EXPECT_EQ(prop_->GetXAxisShortTimeText(1, 3, 1), "");
  EXPECT_EQ(prop_->GetXAxisTimeText(0, 4, 1), "14:07");
  EXPECT_EQ(prop_->GetXAxisTimeText(-1, 4, 1), "");
  EXPECT_EQ(prop_->FormatTimeLabel(prop_->m_vtXAxisTime[0], -1, -1), "2010/03/05");
}

}  // namespace
