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
  // Adds a fixed number of seconds per bar, so over a daylight change the bars keep their distance
  // and not their local clock time.
  std::vector<Bar> Every(time_t first, time_t step, int count) {
    std::vector<Bar> bars;
    for (int i = 0; i < count; ++i) bars.push_back({first + step * i, 10, 11, 9, 10, 100});
    return bars;
  }
};

// With a single daily series the axis takes the bar times as they are, 15:00 included. The three
// extra slots continue from Friday and skip the weekend, so they fall on Monday the 8th to
// Wednesday the 10th.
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
  // Slot 6 is one of the extra slots; it has a time but no bar.
  EXPECT_EQ(base->GetDataIndex(6), -1);
  // Every day slot but the first is a new day; the first slot of a week is marked.
  EXPECT_EQ(prop_->m_vnTickFlag[0], 0);
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(prop_->m_vnTickFlag[static_cast<size_t>(i)] & 0x800) << i;
  // Slot 4 is Friday and slot 5 the following Monday, so only the second opens a week.
  EXPECT_FALSE(prop_->m_vnTickFlag[4] & 0x400);
  EXPECT_TRUE(prop_->m_vnTickFlag[5] & 0x400);
}

TEST_F(TimeAxis, MixedPeriodsMergeOnLocalMidnight) {
  AddSeries(Days(Local(2010, 3, 1, 15), {1, 2}));
  AddSeries(Every(Local(2010, 3, 1, 0), 3600, 3), QN2::Minute, 60);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  // Of the two series the finer one decides the period: 4 for minutes, not 3 for days.
  EXPECT_EQ(prop_->m_nXAxisPeriodType, 4);
  // Day bar 1 (15:00) and the 00:00 hour bar share the local-midnight slot.
  ASSERT_EQ(prop_->GetDataCount(), 4);
  EXPECT_EQ(prop_->m_vtXAxisTime[0], Local(2010, 3, 1));
  EXPECT_EQ(prop_->m_vtXAxisTime[3], Local(2010, 3, 2));
  // Five bars give four slots: 00:00, 01:00 and 02:00 on the 1st, and 00:00 on the 2nd. The day
  // series fills the first and last of them, and its slot list holds -1 between.
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_vnDataToSlot, (std::vector<int>{0, 3}));
  EXPECT_EQ(prop_->GetOhlcProp(1)->m_vnDataToSlot, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_vnSlotToData, (std::vector<int>{0, -1, -1, 1}));
  // Slots appended after the data step by the minute series' interval.
  prop_->m_nRightExtraDataCount = 1;
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vtXAxisTime.back(), Local(2010, 3, 2, 1));
  EXPECT_EQ(prop_->GetOhlcProp(1)->m_vnSlotToData.size(), 4u) << "appended slots hold no bars";
}

// 40 bars and a minimum of 100 slots leave 60 to be added in front, so bar 0 moves to slot 60.
// Anything that treats a bar index as a slot index goes wrong by that amount.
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
  // The last round compares the final padding slot with the first bar, so the join is covered too.
  // Padding runs over consecutive calendar days, weekends included.
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(prop_->m_vtXAxisTime[static_cast<size_t>(i) + 1] - prop_->m_vtXAxisTime[static_cast<size_t>(i)], 86400) << i;
}

// The slots are November, December, January and February. Only slot 2 crosses a year, from 2009 to
// 2010, and collects the year marks on top of 0x200, the one bit an ordinary month change sets.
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
  // Session times are written as hour, minute and second digits: 90000 is 09:00:00 and 150000 is
  // 15:00:00.
  info.sessions = {{90000, 150000}};
  info.periodType = QN2::Minute;
  info.interval = 60;
  data->SetSymbolInfo(info);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vnTickFlag[1], 0x10000000);  // 08:00 -> 09:00 crosses the session start
  EXPECT_EQ(prop_->m_vnTickFlag[2], 0);
  // The setting is read while the axis is built, so the flags change only after another build.
  prop_->m_bMinuteTimeSepShow = 0;
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->m_vnTickFlag[1], 0);
}

// The flags kept from the last axis for the slots it shares with the new
// one are those a fresh build makes, whatever changed in between.
TEST_F(TimeAxis, FlagsKeptFromTheLastAxisEqualAFreshBuild) {
  // The series object stays the same through all steps. Only its bars are replaced, so the model
  // still has its previous axis to reuse from.
  QN2::OHLCData* data = AddSeries(Every(Local(2010, 3, 5, 14, 0), 1800, 40), QN2::Minute, 30);
  QN2::SymbolInfo info;
  info.sessions = {{90000, 113000}, {123000, 150000}};
  info.periodType = QN2::Minute;
  info.interval = 30;
  data->SetSymbolInfo(info);
  // The bars are taken by value and converted to a full candle list, which replaces the series'
  // contents.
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
  // Builds a second model around the same series. It has no earlier axis, so its flags are all
  // newly computed. Both settings that the steps change must be carried over, or the two models
  // would differ for that reason alone.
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
  // These must match the bars the series was created with, so that "same times, new prices" really
  // leaves every time unchanged.
  std::vector<Bar> bars = Every(Local(2010, 3, 5, 14, 0), 1800, 40);
  // The steps add up: each works on the bars, settings and zone left by those before it. In the
  // zone step no slot time changes, yet local midnights and session starts fall elsewhere, so
  // equal times alone are not enough to keep a flag.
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
  // Two lists of zeros would also be equal. These counts make sure that the compared flags contain
  // session and day marks.
  EXPECT_NE(std::count_if(prop_->m_vnTickFlag.begin(), prop_->m_vnTickFlag.end(), [](int f) { return f & 0x10000000; }),
            0)
      << "sessions marked";
  EXPECT_NE(std::count_if(prop_->m_vnTickFlag.begin(), prop_->m_vnTickFlag.end(), [](int f) { return f & 0x800; }), 0)
      << "days marked";
}

// INT_MIN stands for "no index", because -1 is a valid answer for a time before the axis. A series
// without a period can't serve as a base either.
TEST_F(TimeAxis, NoAxisWithoutBaseSeries) {
  EXPECT_FALSE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetDataCount(), 0);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 1, 1), 3, 0, 0), INT_MIN);
  EXPECT_FALSE(prop_->CalcuVisibleSpan());
  AddSeries(Days(Local(2010, 3, 1), {1}), QN2::NoPeriod);
  EXPECT_FALSE(prop_->GenerateXAxisTime());
}

// The count is the smaller of what the zoom fits and what is left after the start. 250 slots at
// zoom 2 fit 125: from slot 200 only 50 remain, and from slot 10 the view ends at 134.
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
  // A zoom below 1 shows nothing at all.
  prop_->m_fZoomRate = 0.5;
  EXPECT_EQ(prop_->GetVisibleDataCount(), 0);
  prop_->m_fZoomRate = 1;
  prop_->m_nStartXIndex = 400;
  EXPECT_EQ(prop_->GetVisibleDataCount(), 0);
  // A start past the end is no failure: the call succeeds, and -1 marks the series as having no
  // visible bar.
  ASSERT_TRUE(prop_->CalcuVisibleSpan());
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_nVisibleStart, -1);
  // A fixed count replaces the real number of slots, here 300 for an axis of 250.
  prop_->m_nFixedDataCount = 300;
  EXPECT_EQ(prop_->GetDataCount(), 300);
}

TEST_F(TimeAxis, LookupsOnAWeeklyAxis) {
  const time_t first = Local(2010, 3, 7);  // a Sunday
  AddSeries(Every(first, 604800, 10), QN2::Week);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  // Times outside the axis are turned into whole steps. Half a week before the first slot cuts to
  // 0 and a full week gives -1. Past the end, the steps beyond the last slot are added to the slot
  // count: 10 slots plus 3 weeks make 13.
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

// Midnight of the 1st lies before every slot, yet a daily time stands for the whole day and finds
// its last slot, 23 at 10:55. A minute time takes the slot at or before it, so 09:07 finds 09:05.
TEST_F(TimeAxis, DailyTimeOnAMinuteAxisFindsTheDaysLastSlot) {
  AddSeries(Every(Local(2010, 3, 1, 9, 0), 300, 24), QN2::Minute, 5);  // 09:00 .. 10:55
  AddSeries(Every(Local(2010, 3, 2, 9, 0), 300, 2), QN2::Minute, 5);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 3, 1), 3, 0, 0), 23);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 3, 1, 9, 7), 4, 0, 0), 1) << "between two slots";
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 3, 2, 9, 10), 4, 0, 0), 27) << "past the last";
}

// Unlike weeks, months are not extrapolated. Even 15 February, after the last slot but in its
// month, gives INT_MIN, while 15 January lies between two slots and finds the first.
TEST_F(TimeAxis, MonthAxisHasNoStepOutside) {
  AddSeries({{Local(2010, 1, 1), 1, 1, 1, 1, 1}, {Local(2010, 2, 1), 1, 1, 1, 1, 1}}, QN2::Month);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2009, 1, 1), 1, 0, 0), INT_MIN);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 2, 15), 1, 0, 0), INT_MIN);
  EXPECT_EQ(prop_->GetXIndexWithTime(Local(2010, 1, 15), 1, 0, 0), 0);
}

// Ticks may share a second, so a time alone does not name a slot. The count tells how many slots
// before this one have the same time: two for slot 2, none for slot 3.
TEST_F(TimeAxis, TickOrdinals) {
  const time_t t = Local(2010, 3, 1, 9);
  AddSeries({{t, 1, 1, 1, 1, 1}, {t, 1, 1, 1, 1, 1}, {t, 1, 1, 1, 1, 1}, {t + 1, 1, 1, 1, 1, 1}}, QN2::Tick);
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetSameTimeCount(2), 2);
  EXPECT_EQ(prop_->GetSameTimeCount(3), 0);
  EXPECT_EQ(prop_->GetXIndexWithTime(t, 5, 1, 0), 0);
}

// A result equal to the input means that no step was made, so a caller that loops on these has to
// check for it. That happens for period 7 and near the ends of the usable years, such as 2037
// forwards and 1971 backwards.
TEST_F(TimeAxis, Steps) {
  const time_t friday = Local(2010, 3, 5, 15), monday = Local(2010, 3, 8, 15);
  EXPECT_EQ(prop_->NextAxisTime(3, 1, friday), monday);
  // Only the forward step skips the weekend; going back from Monday gives Sunday.
  EXPECT_EQ(prop_->PrevAxisTime(3, 1, monday), Local(2010, 3, 7, 15));
  EXPECT_EQ(prop_->NextAxisTime(0, 1, Local(2037, 6, 1)), Local(2037, 6, 1));
  EXPECT_EQ(prop_->NextAxisTime(0, 1, Local(2010, 6, 1)), Local(2011, 6, 1));
  EXPECT_EQ(prop_->NextAxisTime(1, 1, Local(2010, 12, 15)), Local(2011, 1, 15));
  EXPECT_EQ(prop_->NextAxisTime(1, 12, Local(2010, 12, 15)), Local(2011, 12, 15));
  // The interval of 3 is not applied here: going back from January gives December.
  EXPECT_EQ(prop_->PrevAxisTime(1, 3, Local(2010, 1, 15)), Local(2009, 12, 15));
  EXPECT_EQ(prop_->NextAxisTime(4, 5, monday), monday + 300);
  // Period 6 moves by one second, whatever the interval.
  EXPECT_EQ(prop_->NextAxisTime(6, 30, monday), monday + 1);
  EXPECT_EQ(prop_->NextAxisTime(2, 1, Local(2036, 1, 1)), Local(2036, 1, 1));
  EXPECT_EQ(prop_->PrevAxisTime(3, 1, Local(1971, 1, 1)), Local(1971, 1, 1));
  EXPECT_EQ(prop_->NextAxisTime(3, 0, friday), monday) << "a zero interval steps one day";
  EXPECT_EQ(prop_->NextAxisTime(7, 1, friday), friday);
}

// "2010" reads as 1 January, before the first bar, and 2020 lies after the last. Both give slot 0,
// so the answer 0 does not prove that the date was found.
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
  // The texts are made while the table is built, before the period unit is switched on further
  // down. For the same period FormatTickLabel shows a coarser part of the time than
  // FormatTimeLabel: a day gives its month, a tick its day and hour.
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
  // The unit is joined on without a space, so day and hour "05/14" followed by "1時間足" reads
  // "05/141時間足".
  p.m_bShowPeriodUnit = 1;
  EXPECT_EQ(p.FormatTimeLabel(t, 4, 1), S("03/05 14:07時間足"));
  EXPECT_EQ(p.FormatTickLabel(t, 5, 1), S("05/141時間足"));
  EXPECT_EQ(p.FormatTimeLabel(t, 0, 1), S("2010年足"));
}

// The short texts drop the century and leading zeros. The axis has a single slot, so 1 and -1 are
// both outside and give empty text. A period of -1 means that of the base series.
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

namespace {

// The state an update of the axis leaves: slots, flags, the series' slot
// lists, visible spans and slot positions.
struct AxisState {
  // Holds copies, not references, so a state stays valid after its model has been updated or
  // destroyed.
  std::vector<time_t> times;
  std::vector<int> flags;
  int pad = 0, count = 0;
  std::vector<std::vector<int>> toSlot, toData;
  std::vector<std::pair<int, int>> spans;
  std::vector<double> positions, widths;
};

AxisState StateOf(const CQNMainProp& prop) {
  AxisState s;
  s.times = prop.m_vtXAxisTime;
  s.flags = prop.m_vnTickFlag;
  s.pad = prop.m_nLeftPadCount;
  s.count = prop.GetDataCount();
  // All per-series lists are filled in one pass, so entry n belongs to the same record in each of
  // them.
  for (const auto& [id, record] : prop.m_mapOhlcProp) {
    s.toSlot.push_back(record->m_vnDataToSlot);
    s.toData.push_back(record->m_vnSlotToData);
    s.spans.emplace_back(record->m_nVisibleStart, record->m_nVisibleEnd);
  }
  s.positions = prop.m_vnXPos;
  s.widths = prop.m_vnXPosEx;
  return s;
}

// EXPECT is used so that one run reports each part that differs. Positions and widths are doubles
// compared without a tolerance, so an update must arrive at exactly the values of a full build.
void ExpectSameState(const AxisState& got, const AxisState& want) {
  EXPECT_EQ(got.times, want.times);
  EXPECT_EQ(got.flags, want.flags);
  EXPECT_EQ(got.pad, want.pad);
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.toSlot, want.toSlot);
  EXPECT_EQ(got.toData, want.toData);
  EXPECT_EQ(got.spans, want.spans);
  EXPECT_EQ(got.positions, want.positions);
  EXPECT_EQ(got.widths, want.widths);
}

// The visible span of a series by walking its bars from the first.
std::pair<int, int> WalkedSpan(const CQNMainProp& prop, const CQNOhlcProp& record) {
  const int start = prop.m_nStartXIndex, slotCount = static_cast<int>(prop.m_vtXAxisTime.size());
  if (start >= slotCount) return {-1, -1};
  // A zero visible count makes this one less than the start, so no slot lies in view.
  const int last = std::min(start + prop.GetVisibleDataCount() - 1, slotCount - 1);
  int first = -1, final = -1;
  // Finds the first bar at or after the start and the last one not past the end. With bars on
  // slots 0 and 3 and a view of slots 1 to 2 the result is {1, 0}: first above last means that no
  // bar is in view.
  for (size_t bar = 0; bar < record.m_vnDataToSlot.size(); ++bar) {
    const int slot = record.m_vnDataToSlot[bar];
    if (first < 0 && slot >= start) first = static_cast<int>(bar);
    if (slot >= 0 && slot <= last) final = static_cast<int>(bar);
    // Bars are in slot order, so nothing after this one can be visible.
    if (slot > last) break;
  }
  return {final < 0 ? -1 : first, final};
}

// One row of settings for the live test. Rows differ in zone, period, spacing of ticks, padding,
// scroll position and zoom, because each of these changes which parts of the axis an update may
// keep.
struct LiveCase {
  const char* name;
  const char* zone;
  int first[5];  // local year, month, day, hour, minute of the first bar
  QN2::PeriodType period;
  int interval;
  int bars;
  int tickStep;  // seconds from one tick to the next
  int ticks;
  int rightExtra, minSlots;
  bool sessions;
  int start;  // first visible slot (-1: the view ends at the last bar)
  double zoom;
  bool secondSeries;
};

class LiveAxis : public TimeAxis, public ::testing::WithParamInterface<LiveCase> {};

// An axis brought up to date after every tick (the last bar changed, a bar
// added, the view moved) is exactly the axis a fresh model builds from the
// same bars and settings.
TEST_P(LiveAxis, EveryUpdateEqualsAFreshBuild) {
  const LiveCase& c = GetParam();
  // Must come before mktime below, which reads the first bar's local time in this zone.
  setenv("TZ", c.zone, 1);
  tzset();
  tm when{};
  // tm counts years from 1900 and months from 0. The -1 for daylight time leaves it to mktime to
  // find out whether it applies on that date.
  when.tm_year = c.first[0] - 1900, when.tm_mon = c.first[1] - 1, when.tm_mday = c.first[2];
  when.tm_hour = c.first[3], when.tm_min = c.first[4], when.tm_isdst = -1;
  const time_t first = std::mktime(&when);
  const time_t step = c.period == QN2::Day ? 86400 : 60L * c.interval;
  // The series is set up by hand so that its period and sessions are in place before the bars
  // arrive.
  QN2::OHLCData* data = prop_->m_objIndiManager.NewOHLCData();
  data->SetPeriodProperty(c.period, c.interval);
  QN2::SymbolInfo info;
  info.sessions = {{90000, 113000}, {123000, 150000}};
  info.periodType = c.period;
  info.interval = c.interval;
  data->SetSymbolInfo(info);
  std::vector<QN2::QnCandleData> candles;
  for (int i = 0; i < c.bars; ++i) {
    QN2::QnCandleData bar{};
    bar.time = static_cast<int32_t>(first + step * i);
    bar.open = bar.high = bar.low = bar.close = 100 + i % 9, bar.volume = 10;
    candles.push_back(bar);
  }
  data->SetData(candles.data(), c.bars);
  auto* record = new CQNOhlcProp;
  record->m_pOHLCData = data;
  prop_->m_mapOhlcProp[data->GetId()] = record;
  QN2::OHLCData* daily = nullptr;
  // The second series starts 20 days before the first bar and has 40 daily bars, so it reaches
  // beyond the main series and the axis has to merge the two.
  if (c.secondSeries) daily = AddSeries(Days(first - 20 * 86400, std::vector<double>(40, 5.0)));
  prop_->m_nRightExtraDataCount = c.rightExtra;
  prop_->m_nMinXAxisCount = c.minSlots;
  prop_->m_bMinuteTimeSepShow = c.sessions;
  prop_->m_fZoomRate = c.zoom;

  // With a start of -1 the view follows the end of the axis. 110 slots at zoom 4 show 28 after
  // rounding, so the view starts at slot 82.
  auto view = [&](CQNMainProp& prop) {
    const int visible = static_cast<int>(prop.GetDataCount() / c.zoom + 0.5);
    prop.m_nStartXIndex = c.start >= 0 ? c.start : std::max(0, prop.GetDataCount() - visible);
  };
  // The order matters: the view needs the new slot count, the visible span needs the view's start,
  // and the positions come last. Both models go through this same sequence, and only the flag
  // differs.
  auto update = [&](CQNMainProp& prop, int flag) {
    ASSERT_TRUE(prop.GenerateXAxisTime(flag));
    view(prop);
    prop.CalcuVisibleSpan();
    prop.RecalcuXAxis(flag);
  };
  auto fresh = [&] {
    CQNMainProp other;
    for (const auto& [id, mine] : prop_->m_mapOhlcProp) {
      // Slot lists and visible spans live in the record, so the second model needs records of its
      // own even though the series are shared.
      auto* copy = new CQNOhlcProp;
      copy->m_pOHLCData = mine->m_pOHLCData;
      other.m_mapOhlcProp[id] = copy;
    }
    other.m_nRightExtraDataCount = c.rightExtra;
    other.m_nMinXAxisCount = c.minSlots;
    other.m_bMinuteTimeSepShow = c.sessions;
    other.m_fZoomRate = c.zoom;
    update(other, 0);
    // Copied out before the model goes away at the end of the lambda.
    AxisState state = StateOf(other);
    for (auto& [id, copy] : other.m_mapOhlcProp) copy->m_pOHLCData = nullptr;  // the series stay the fixture's
    return state;
  };

  update(*prop_, 0);
  double price = 100;
  // Round 0 adds no tick and checks the starting state, which is why the loop runs up to and
  // including the tick count.
  for (int i = 0; i <= c.ticks; ++i) {
    SCOPED_TRACE(::testing::Message() << "tick " << i);
    if (i > 0) {
      QN2::QnTickData tick{};
      // Ticks are counted from the start of the last bar. In the midnight case that is 23:49, and
      // with 20 seconds per tick the day changes at tick 33.
      tick.time = static_cast<int32_t>(first + step * (c.bars - 1) + static_cast<time_t>(c.tickStep) * i);
      tick.tradeDate = c.period == QN2::Day ? tick.time : 0;
      // The changes run through -1 to 1 in half steps and cancel out over five ticks, so the price
      // moves every few ticks but stays near 100.
      tick.price = price += (i % 5 - 2) * 0.5;
      tick.volume = 1;
      data->AddRealTick(tick, 0);
    }
    if (i == c.ticks / 2 && c.ticks > 0 && c.period != QN2::Day) {
      // Once along the way the series changes in the middle, as a merged
      // history answer does.
      std::vector<QN2::QnCandleData> again(candles);
      // The first half keeps its times and the second moves by 30 seconds, so a kept axis is right
      // up to the middle and wrong after it.
      for (size_t k = again.size() / 2; k < again.size(); ++k) again[k].time += 30;
      std::vector<QN2::QnCandleData> now;
      const auto& times = data->TimeVec();
      // Bars that ticks have added since the start are not in the candle list, so their times come
      // from the series itself. The new list must be complete before SetData, because times refers
      // to the series' own data.
      for (int k = 0; k < data->GetALength(); ++k) {
        QN2::QnCandleData bar{};
        bar.time = static_cast<int32_t>(k < static_cast<int>(again.size()) ? again[static_cast<size_t>(k)].time
                                                                          : times[static_cast<size_t>(k)]);
        bar.open = bar.high = bar.low = bar.close = data->PriceVec(0)[static_cast<size_t>(k)], bar.volume = 1;
        now.push_back(bar);
      }
      data->SetData(now.data(), static_cast<int>(now.size()));
      candles = now;
    }
    // The round that replaced the bars passes 1 as well, so the model has to notice the change in
    // the middle by itself.
    update(*prop_, i > 0 ? 1 : 0);
    const AxisState got = StateOf(*prop_);
    ExpectSameState(got, fresh());
    size_t n = 0;
    for (const auto& [id, mine] : prop_->m_mapOhlcProp) {
      // The fresh model computes its spans with the same code, so equality alone would hide a
      // shared mistake. The plain walk gives an independent answer.
      EXPECT_EQ(got.spans[n], WalkedSpan(*prop_, *mine)) << "series " << id;
      ++n;
    }
    // Later ticks build on the same model and would mostly repeat the first difference.
    if (::testing::Test::HasFailure()) break;
  }
  // Makes sure that the ticks opened new bars and did not merely change the last one.
  EXPECT_GT(data->GetALength(), c.bars) << "bars were added";
  (void)daily;
  charttest::PinTimeZone();
}

// Each case aims at a different reason to recompute. In the padded one, 40 ticks of 30 seconds add
// about 20 bars to the first 20, so the axis stays under its 60-slot minimum while the padding
// shrinks. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Ticks, LiveAxis,
    ::testing::Values(
        // name, zone, first bar, period, interval, bars, tick step, ticks, right extra, min slots, sessions,
        // start, zoom, second series
        LiveCase{"MinuteBarsOverMidnight", "Asia/Tokyo", {2010, 3, 4, 22, 0}, QN2::Minute, 1, 110, 20, 90, 0, 0, true,
                 -1, 4, false},
        LiveCase{"DaysOverAWeekAndAMonth", "Asia/Tokyo", {2010, 3, 1, 0, 0}, QN2::Day, 1, 60, 86400, 12, 0, 0, false,
                 -1, 2, false},
        LiveCase{"HoursOverTheSpringDaylightChange", "America/New_York", {2010, 3, 12, 0, 0}, QN2::Minute, 60, 48,
                 1200, 30, 0, 0, true, -1, 1.5, false},
        LiveCase{"HoursOverTheAutumnDaylightChange", "Europe/London", {2010, 10, 29, 0, 0}, QN2::Minute, 60, 48, 1200,
                 30, 3, 0, true, -1, 1, false},
        LiveCase{"ScrolledBackWithSlotsAfterTheData", "Asia/Tokyo", {2010, 3, 4, 9, 0}, QN2::Minute, 5, 300, 100, 60,
                 6, 0, true, 40, 3, false},
        LiveCase{"PaddedInFront", "Asia/Tokyo", {2010, 3, 4, 9, 0}, QN2::Minute, 1, 20, 30, 40, 2, 60, false, -1, 1,
                 false},
        LiveCase{"WithASecondSeries", "Asia/Tokyo", {2010, 3, 4, 9, 0}, QN2::Minute, 60, 30, 1800, 20, 0, 0, false, -1,
                 1, true}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

}  // namespace
