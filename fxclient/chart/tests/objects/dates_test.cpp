// Chart dates, day numbers, axis labels and offsets outside the data.
#include <gtest/gtest.h>

#include <string>

#include "DateHelpers.h"

namespace {

TEST(ChartDates, DayNumbersAcrossLeapAndCenturyYears) {
  struct Case {
    int date;
    int dayNumber;
  };
  // A date is (year - 1900) * 10000 + month * 100 + day, so 1240520 is 2024 and 101 is 1 January
  // 1900. The pairs around the end of February differ by one day number: 29 February to 1 March in
  // 2000, but 28 February to 1 March in 2100.
  const Case cases[] = {
      {1240520, 2460451},  // 20 May 2024
      {1000229, 2451604},  // 29 February 2000 (a leap century)
      {1000301, 2451605},
      {1991231, 2488069},  // 31 December 2099
      {2000101, 2488070},  // 1 January 2100 (no leap day in 2100)
      {2000228, 2488128},
      {2000301, 2488129},
      {700101, 2440588},   // 1 January 1970
      {101, 2415021},      // 1 January 1900
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Date2Julian(c.date), c.dayNumber) << c.date;
    EXPECT_EQ(Julian2Date(c.dayNumber), c.date) << c.dayNumber;
  }
  // Days of the week count from Saturday as 0, which makes Monday 2.
  EXPECT_EQ(GetDayOfWeek(Date2Julian(1240520)), 2) << "a Monday";
  EXPECT_EQ(GetDayOfWeek(Date2Julian(1240518)), 0) << "a Saturday";
  // Impossible dates give some day number and no crash.
  Date2Julian(1241399);
  Date2Julian(-5);
  Julian2Date(-1000000);
}

TEST(ChartDates, DateTexts) {
  std::string out;
  // Code 5 gives year and month, 6 the year alone and 0 the whole date. The 6 is valid here
  // although the other functions in these tests reject it as a period type.
  EXPECT_EQ(ConvertDate2Str(5, 1240520, out), 1);
  EXPECT_EQ(out, "2024/05");
  ConvertDate2Str(6, 1240520, out);
  EXPECT_EQ(out, "2024");
  ConvertDate2Str(0, 1240520, out);
  EXPECT_EQ(out, "2024/05/20");
  GetMonthStr(1, out);
  EXPECT_EQ(out, "January");
  GetMonthStr(12, out);
  EXPECT_EQ(out, "December");
  // A month outside 1 to 12 leaves the text as it was, so this check depends on December having
  // been written just before.
  GetMonthStr(13, out);
  EXPECT_EQ(out, "December") << "unchanged";
  GetMonthStr(0, out);
  EXPECT_EQ(out, "December");
}

TEST(ChartDates, PeriodNames) {
  struct Case {
    int type;
    int interval;
    const char* want;
  };
  // Types 0 to 2 put the interval before the name and types 3 to 5 drop it, so two weeks still
  // read "Week". For an unknown type the text passed in is not touched.
  const Case cases[] = {{0, 30, "30Tick"}, {1, 5, "5Minute"}, {2, 4, "4Hour"}, {3, 1, "Day"},
                        {4, 2, "Week"},    {5, 1, "Month"},   {6, 1, "kept"},  {-1, 1, "kept"}};
  for (const Case& c : cases) {
    std::string out = "kept";
    GetTimeType(c.type, c.interval, out);
    EXPECT_EQ(out, c.want) << c.type;
  }
}

TEST(ChartDates, AxisLabels) {
  struct Case {
    const char* name;
    int prevDate, date, time, type;
    const char* main;
    const char* sub;
  };
  // Dates have the full eight digits here, unlike the other tests, and times are HHMMSS, so 1500
  // is 0:15. The sub label appears when the day (tick, minute, hour) or the year (day, week,
  // month) differs from the previous bar; an intraday label adds the year only if that changed
  // too.
  const Case cases[] = {
      {"day, new year", 20231229, 20240102, 0, 3, "2024/01/02", "2024"},
      {"day, same year", 20240102, 20240103, 0, 3, "1/03", ""},
      {"tick, same day", 20240103, 20240103, 93005, 0, "9:30:05", ""},
      {"tick, new day", 20240103, 20240104, 93005, 0, "9:30:05", "1/04"},
      {"minute, new year", 20231231, 20240101, 1500, 1, "0:15", "2024/01/01"},
      {"hour, new month", 20240131, 20240201, 130000, 2, "13:00", "2/01"},
      {"week, new year", 20231225, 20240101, 0, 4, "1/01", "2024"},
      {"month", 20240101, 20240301, 0, 5, "March", ""},
      {"month, new year", 20231201, 20240101, 0, 5, "January", "2024"},
  };
  for (const Case& c : cases) {
    // Both texts start non-empty, so an empty sub label proves that it was cleared and not merely
    // skipped.
    std::string main = "x", sub = "x";
    EXPECT_EQ(GetTime2Str(c.prevDate, 0, c.date, c.time, main, sub, c.type, 0), 65536) << c.name;
    EXPECT_EQ(main, c.main) << c.name;
    EXPECT_EQ(sub, c.sub) << c.name;
  }
  std::string main = "x", sub = "y";
  EXPECT_EQ(GetTime2Str(0, 0, 20240101, 0, main, sub, 6, 0), 0);
  EXPECT_EQ(main + sub, "xy");
}

TEST(ChartDates, OffsetToTimeOutsideTheData) {
  // Offsets are bar indexes, 0 for the first bar and 9 for the last. Offset 11 is thus two bars
  // past the end: 12:00 + 2 * 15 minutes = 12:30. Going 25 hours back from 00:10 reaches 23:10 two
  // days earlier, and the hour type drops the minutes.
  struct Case {
    const char* name;
    int type, interval, offset;
    int wantDate, wantTime;
  };
  // The data: 10 bars from 1240520 00:10:00 to 1240521 12:00:00.
  const Case cases[] = {
      {"minute before", 1, 15, -1, 1240519, 235500},
      {"minute after", 1, 15, 11, 1240521, 123000},
      {"hour before", 2, 1, -25, 1240518, 230000},
      {"day before", 3, 1, -10, 1240510, 0},
      {"week after", 4, 1, 10, 1240528, 0},
      {"month before", 5, 1, -1, 1240420, 0},
  };
  for (const Case& c : cases) {
    int date = 0, time = 0;
    EXPECT_EQ(GetO2T4Rest(1240520, 1000, 1240521, 120000, c.offset, 10, date, time, c.type, c.interval), 1)
        << c.name;
    EXPECT_EQ(date, c.wantDate) << c.name;
    EXPECT_EQ(time, c.wantTime) << c.name;
  }
  int date = 7, time = 7, seq = 7;
  EXPECT_EQ(GetO2T4Rest(1240520, 1000, 1240521, 120000, 3, 10, date, time, 1, 15), 0) << "within the data";
  EXPECT_EQ(GetO2T4Rest(1240520, 1000, 1240521, 120000, -1, 10, date, time, 6, 15), 0) << "unknown type";
  // Still 7 + 7: neither of the two refused calls wrote to its outputs.
  EXPECT_EQ(date + time, 14);
  // Tick intervals are seconds: 3 * 30 = 90 seconds before 00:00:30 is 23:59:00 on the previous
  // day. Offset 10 below is one step past bar 9, so 23:59:50 becomes 00:00:20 on the next day.
  EXPECT_EQ(GetO2T4Tick(1240520, 30, 4, 1240520, 235950, 9, -3, 10, date, time, seq, 30), 1);
  EXPECT_EQ(date, 1240519);
  EXPECT_EQ(time, 235900);
  EXPECT_EQ(seq, 0);
  EXPECT_EQ(GetO2T4Tick(1240520, 30, 4, 1240520, 235950, 9, 10, 10, date, time, seq, 30), 1);
  EXPECT_EQ(date, 1240521);
  EXPECT_EQ(time, 20);
  EXPECT_EQ(GetO2T4Rest(1001231, 233000, 1001231, 233000, 1, 1, date, time, 1, 60), 1) << "across the year";
  EXPECT_EQ(date, 1010101);
  EXPECT_EQ(time, 3000);
}

TEST(ChartDates, TimeToOffsetOutsideTheData) {
  // The reverse of the test above: a time before the data counts back from bar 0, and a later one
  // counts on from bar 9. For example, 25 May 10:00 is 24 hours late, or 12 steps of two hours,
  // giving 9 + 12 = 21. Months count as 30 days, so 60 days give 9 + 2 = 11.
  struct Case {
    const char* name;
    int date, time, type, interval;
    int want, wantValid;
  };
  // The data: 10 bars from 1240520 10:00 to 1240524 10:00.
  const Case cases[] = {
      {"day before", 1240510, 0, 3, 1, -10, 1},
      {"day after", 1240527, 0, 3, 1, 12, 1},
      {"minute before", 1240520, 93000, 1, 15, -2, 1},
      {"hour after", 1240525, 100000, 2, 2, 21, 1},
      {"week before", 1240506, 0, 4, 1, -2, 1},
      {"month after", 1240723, 0, 5, 1, 11, 1},  // 60 days after the last bar
      {"interval 0", 1240510, 0, 3, 0, 0, 0},
      {"unknown type", 1240510, 0, 7, 1, 0, 0},
  };
  for (const Case& c : cases) {
    int valid = -5, sub = -5;
    EXPECT_EQ(GetT2O4Rest(1240520, 100000, 1240524, 100000, c.date, c.time, c.type, c.interval, 10, valid, sub),
              c.want)
        << c.name;
    EXPECT_EQ(valid, c.wantValid) << c.name;
    EXPECT_EQ(sub, 0) << c.name;
  }
  // For a time within the data the expected result is the 42 that valid held on entry, and sub is
  // left alone.
  int valid = 42, sub = 42;
  EXPECT_EQ(GetT2O4Rest(1240520, 100000, 1240524, 100000, 1240522, 0, 3, 1, 10, valid, sub), 42) << "within";
  EXPECT_EQ(sub, 42);
  EXPECT_EQ(GetT2O4Tick(1240520, 30, 4, 1240520, 235950, 9, 1240520, 0, 0, 30, 10, valid, sub), -1);
  EXPECT_EQ(valid, 1);
  // From 23:59:50 to 00:01:00 is 70 seconds, which holds two whole steps of 30, so the result is
  // 11.
  EXPECT_EQ(GetT2O4Tick(1240520, 30, 4, 1240520, 235950, 9, 1240521, 100, 0, 30, 10, valid, sub), 9 + 70 / 30);
  // An interval of 0 gives 0 and clears the valid flag instead of dividing by it.
  EXPECT_EQ(GetT2O4Tick(1240520, 30, 4, 1240520, 235950, 9, 1240521, 100, 0, 0, 10, valid, sub), 0);
  EXPECT_EQ(valid, 0);
}

TEST(ChartDates, PeriodOffsets) {
  EXPECT_EQ(GetDayOffset(1240520, 0, 1240530, 0, 3, 0), 3);
  EXPECT_EQ(GetDayOffset(1240520, 0, 1240530, 0, 0, 0), 0);
  EXPECT_EQ(GetWeekOffset(1240520, 0, 1240610, 0, 1, 0), 3);
  EXPECT_EQ(GetWeekOffset(1240520, 0, 1240610, 0, 0, 0), 0);
  // 365 days at 30 days a month make 12 months, and 12 / 2 = 6; counting calendar months from
  // January to December would give 11 / 2 = 5.
  EXPECT_EQ(GetMonthOffset(1240101, 0, 1241231, 0, 2, 0), 6);
  EXPECT_EQ(GetMonthOffset(1240101, 0, 1241231, 0, 0, 0), 0);
  EXPECT_EQ(GetMinuteOffset(1240520, 235500, 1240521, 1000, 5, 0), 3);
  EXPECT_EQ(GetMinuteOffset(1240520, 235500, 1240521, 1000, 0, 0), 0);
  EXPECT_EQ(GetDayOffset(1240530, 0, 1240520, 0, 3, 0), -3) << "truncated toward zero";
}

}  // namespace
