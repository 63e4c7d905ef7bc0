// The bar look-ups and the time texts that every trade of a report goes
// through many times: answers must not depend on the order of the
// questions (the price source remembers its last answer, the time texts
// remember their last hour), in any time zone.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportFixture.h"
#include "ReportInput.h"

namespace {

using rpttest::ReportTest;

constexpr int32_t kStart = 1704067200;  // 2024-01-01 00:00 UTC

// The last bar whose time is not after the moment, found the way a binary
// search over possibly repeated times finds it (an equal time ends it).
int Searched(const std::vector<int32_t>& times, int32_t target) {
  int lo = 0, hi = static_cast<int>(times.size()) - 1, result = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (times[static_cast<std::size_t>(mid)] == target) return mid;
    if (times[static_cast<std::size_t>(mid)] < target) {
      result = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return result;
}

void SetTimes(QN2::OHLCData& series, const std::vector<int32_t>& times) {
  std::vector<QN2::QnCandleData> candles(times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    candles[i].time = times[i];
    candles[i].open = candles[i].high = candles[i].low = candles[i].close = 100;
  }
  series.SetPeriodProperty(QN2::Minute, 1);
  series.SetData(candles.data(), static_cast<int>(candles.size()));
}

TEST_F(ReportTest, BarLookUpsGiveTheSameBarInEveryOrderOfQuestions) {
  // Minute bars with a night gap every 50 bars; the same with runs of
  // repeated times; a single bar.
  std::vector<int32_t> rising, repeated;
  for (int i = 0; i < 300; ++i) rising.push_back(kStart + 60 * i + (i / 50) * 86400);
  for (int i = 0; i < 300; ++i) repeated.push_back(kStart + 60 * (i / 3));
  const std::vector<std::vector<int32_t>> serieses = {rising, repeated, {kStart}};
  for (const std::vector<int32_t>& times : serieses) {
    QN2::IndiManager manager;
    QN2::OHLCData* series = manager.NewOHLCData();
    FillBars(*series, {{"20240101", "000000", 100, 100, 100, 100}});
    SetTimes(*series, times);
    CReportInput input(nullptr, manager.NewStrategy(), series);
    CReportPriceSource prices(&input);
    ASSERT_EQ(prices.GetLastIndex(), static_cast<int>(times.size()) - 1);

    std::vector<int32_t> questions = {-1, 0, kStart - 1, times.back() + 1, INT32_MAX};
    for (int32_t t : times) {
      for (int32_t d : {-1, 0, 1, 59}) questions.push_back(t + d);
    }
    std::vector<int32_t> backwards(questions.rbegin(), questions.rend());
    std::vector<int32_t> shuffled = questions;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(47));
    for (const std::vector<int32_t>* order : {&questions, &backwards, &shuffled, &questions}) {
      for (int32_t t : *order) {
        const int want = t < 0 ? -1 : Searched(times, t);
        EXPECT_EQ(prices.FindBarAt(t), want) << times.size() << " bars, time " << t;
        if (t < 0) continue;
        char date[9], time[7];
        TimeValueToTexts(t, date, time);
        EXPECT_EQ(prices.FindBar(date, time), want) << date << " " << time;
      }
    }
  }
}

// Seconds of a local date-time made by the C library.
struct Local {
  std::string date, time;
};
Local LibraryTexts(int64_t seconds) {
  const time_t t = seconds;
  struct tm fields {};
  localtime_r(&t, &fields);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y%m%d", &fields);
  std::strftime(time, sizeof time, "%H%M%S", &fields);
  return {date, time};
}

long OffsetAt(int64_t seconds) {
  const time_t t = seconds;
  struct tm fields {};
  localtime_r(&t, &fields);
  return fields.tm_gmtoff;
}

TEST_F(ReportTest, TimeTextsAgreeWithTheCLibraryInEveryZone) {
  // Zones whose hours start off the hour of UTC and zones whose clocks
  // move (by an hour, by half an hour), around their 2024 changes.
  const char* zones[] = {"Asia/Tokyo", "Asia/Kolkata", "Asia/Kathmandu", "America/New_York", "Australia/Lord_Howe"};
  const int32_t changes[] = {1710054000, 1730613600, 1712415600, 1728142200, kStart};
  std::vector<int32_t> times = {0, 1262304000, INT32_MAX - 59};
  for (int32_t c : changes) {
    for (int32_t d = -3 * 3600; d <= 3 * 3600; d += 450) times.push_back(c + d);
    for (int32_t d : {-1, 1, 1799, 1801, 3599, 3601}) times.push_back(c + d);
  }
  std::vector<int32_t> backwards(times.rbegin(), times.rend());
  for (const char* zone : zones) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    for (const std::vector<int32_t>* order : {&times, &backwards}) {
      for (int32_t t : *order) {
        const Local want = LibraryTexts(t);
        char date[9] = {}, time[7] = {};
        TimeValueToTexts(t, date, time);
        EXPECT_EQ(date, want.date) << zone << " " << t;
        EXPECT_EQ(time, want.time) << zone << " " << t;
        char dateOnly[9] = {};
        TimeValueToTexts(t, dateOnly, nullptr);
        EXPECT_EQ(dateOnly, want.date) << zone << " " << t;
        // The span of moments that share the date text holds the moment, and
        // its first and last moments show that date.
        char spanDate[9] = {};
        int64_t from = 0, to = 0;
        DateTextSpan(t, spanDate, from, to);
        EXPECT_EQ(spanDate, want.date) << zone << " " << t;
        EXPECT_TRUE(from <= t && t < to) << zone << " " << t << " " << from << " " << to;
        EXPECT_EQ(LibraryTexts(from).date, want.date) << zone << " " << t << " " << from;
        EXPECT_EQ(LibraryTexts(to - 1).date, want.date) << zone << " " << t << " " << to;
        // A local time that the clock shows once reads back to the same
        // second.
        if (OffsetAt(int64_t{t} - 3600) == OffsetAt(t) && OffsetAt(int64_t{t} + 3600) == OffsetAt(t)) {
          EXPECT_EQ(ToTimeValue(want.date.c_str(), want.time.c_str()), t) << zone << " " << want.date << want.time;
        }
        const COleDateTime local = LocalDateTime(t);
        EXPECT_EQ(std::string(local.Format("%Y%m%d%H%M%S")), want.date + want.time) << zone << " " << t;
        double days = -1;
        EXPECT_EQ(LocalDays(t, days), local.GetStatus() == COleDateTime::valid) << zone << " " << t;
        if (local.GetStatus() == COleDateTime::valid) {
          EXPECT_EQ(days, static_cast<double>(local)) << zone << " " << t;
        }
        // Texts and date-time at once: the same texts, the same value, and
        // the value is what the texts read as (the statistics read a
        // record's kept value instead of its texts).
        char bothDate[9] = {}, bothTime[7] = {};
        COleDateTime both(12345.5);
        TimeValueToTextsAndDateTime(t, bothDate, bothTime, both);
        EXPECT_STREQ(bothDate, date) << zone << " " << t;
        EXPECT_STREQ(bothTime, time) << zone << " " << t;
        EXPECT_EQ(both.GetStatus(), local.GetStatus()) << zone << " " << t;
        EXPECT_EQ(static_cast<double>(both), static_cast<double>(local)) << zone << " " << t;
        COleDateTime parsed;
        EXPECT_EQ(GetReportEnv()->ParseDateTime(parsed, date, time) != FALSE, local.GetStatus() == COleDateTime::valid)
            << zone << " " << t;
        if (local.GetStatus() == COleDateTime::valid) {
          EXPECT_EQ(static_cast<double>(parsed), static_cast<double>(local)) << zone << " " << t;
        }
        // The fields of all-digit texts give the texts' time.
        int fields[6] = {};
        ASSERT_TRUE(ReadPlainDateTime(date, time, fields)) << zone << " " << t;
        EXPECT_EQ(PlainTimeValue(fields), ToTimeValue(date, time)) << zone << " " << date << time;
      }
    }
  }
  // Texts that are not plain digits or too short.
  EXPECT_EQ(ToTimeValue("2024010", "000000"), -1);
  EXPECT_EQ(ToTimeValue("20240101", "00000"), -1);
  EXPECT_EQ(ToTimeValue(nullptr, "000000"), -1);
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(ToTimeValue("20240101", "000000"), kStart);
  EXPECT_EQ(ToTimeValue("20240101", "006000"), ToTimeValue("20240101", "010000")) << "minutes carry as the C library's";
  // Fields past their ranges carry the same way; texts with blanks or signs
  // are read by parts.
  const int carried[6] = {2024, 1, 1, 0, 60, 0}, hours[6] = {2024, 1, 1, 24, 0, 0};
  EXPECT_EQ(PlainTimeValue(carried), kStart + 3600);
  EXPECT_EQ(PlainTimeValue(hours), kStart + 86400);
  EXPECT_EQ(ToTimeValue("2024 1 1", "000000"), kStart);
  EXPECT_EQ(ToTimeValue("20240101", " 1 000"), kStart + 3600);
}

TEST(ReportPlainDateTimes, AllDigitTextsAndTheirCalendarRanges) {
  struct Case {
    const char* date;
    const char* time;
    bool plain;
    bool valid;
  } cases[] = {{"20240229", "235959", true, true},  {"20230229", "000000", true, false},
               {"20240101", nullptr, true, true},   {"00990101", "000000", true, false},
               {"99991231", "235959", true, true},  {"20241301", "000000", true, false},
               {"20240100", "000000", true, false}, {"20240101", "240000", true, false},
               {"20240101", "006000", true, false}, {"20240101", "000060", true, false},
               {"2024010", "000000", false, false}, {"202401011", "000000", false, false},
               {"20240101", "00000", false, false}, {"20240101", "0000000", false, false},
               {"2024 101", "000000", false, false}, {"20240101", "-00000", false, false},
               {"", nullptr, false, false},          {nullptr, "000000", false, false}};
  for (const Case& c : cases) {
    int f[6] = {};
    const bool plain = ReadPlainDateTime(c.date, c.time, f);
    EXPECT_EQ(plain, c.plain) << (c.date ? c.date : "null") << " " << (c.time ? c.time : "null");
    if (plain) {
      EXPECT_EQ(IsValidDateTime(f), c.valid) << c.date << " " << (c.time ? c.time : "null");
      COleDateTime d;
      EXPECT_EQ(d.SetDateTime(f[0], f[1], f[2], f[3], f[4], f[5]) == 0, c.valid) << c.date;
    }
  }
}

}  // namespace
