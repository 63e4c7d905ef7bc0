// The report services: date and time texts, signal sides, calendar ranges,
// number and date formats, the shared spans and helpers.
#include <gtest/gtest.h>

#include <string>

#include "ReportEnv.h"
#include "ReportFixture.h"
#include "ReportMessages.h"

namespace {

using rpttest::ReportTest;

// Shorthand for the shared services object; the pointer is dereferenced unchecked, so the object
// must exist.
CReportEnv& Env() { return *GetReportEnv(); }

std::string Ymd(const COleDateTime& t) { return std::string(t.Format("%Y%m%d %H%M%S")); }

// A time of four digits gets seconds 00, and a single digit or a null pointer means midnight.
// Impossible dates such as February 30 or month 13, a short date, and a letter among the digits of
// either text are refused.
TEST(ReportEnvDates, ParseDateTimeTakesTimeTextsOfAnyLength) {
  struct Case {
    const char* date;
    const char* time;
    bool ok;
    const char* want;
  } cases[] = {
      {"20240315", "0930", true, "20240315 093000"},   {"20240315", "9", true, "20240315 000000"},
      {"20240315", "093015", true, "20240315 093015"}, {"20240315", nullptr, true, "20240315 000000"},
      {"20240230", "000000", false, ""},               {"2024O315", "000000", false, ""},
      {"20241301", nullptr, false, ""},                {"20240315", "0a30", false, ""},
      {"2024", nullptr, false, ""},
  };
  for (const Case& c : cases) {
    // 12.5 is a marker value: if a refused text wrote to the output even partly, the comparison
    // below would show it.
    COleDateTime out(12.5);
    EXPECT_EQ(Env().ParseDateTime(out, c.date, c.time), c.ok ? TRUE : FALSE) << c.date;
    if (c.ok) EXPECT_EQ(Ymd(out), c.want) << c.date;
    else EXPECT_EQ(out.m_dt, 12.5) << "a refused text leaves the output: " << c.date;
  }
}

// The codes sit on the edges of the ranges: 4 and 10 give side 5 while 11 gives 0, and 200 and 206
// give 5 while 199 and 207 give 0. The largest unsigned value checks that a huge code falls
// through to 0.
TEST(ReportEnvDates, SignalSides) {
  struct Case {
    unsigned code;
    int side;
  } cases[] = {{0, 1}, {3, 1}, {1, 2}, {2, 2}, {4, 5}, {10, 5}, {11, 0}, {199, 0}, {200, 5}, {206, 5}, {207, 0},
               {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) EXPECT_EQ(Env().GetSignalSide(c.code), c.side) << c.code;
}

// Weekends are skipped but holidays are not: Friday 2023-12-29 leads to Monday 2024-01-01, New
// Year's Day. A text that is no date gives a null pointer.
TEST(ReportEnvDates, NextWeekdaySkipsWeekends) {
  struct Case {
    const char* from;
    const char* next;
  } cases[] = {{"20240315", "20240318"},  // Friday -> Monday
               {"20240316", "20240318"},  // Saturday -> Monday
               {"20240317", "20240318"},
               {"20240318", "20240319"},
               {"20231229", "20240101"}};
  for (const Case& c : cases) {
    const char* got = Env().NextWeekdayText(c.from);
    ASSERT_NE(got, nullptr) << c.from;
    EXPECT_STREQ(got, c.next) << c.from;
  }
  EXPECT_EQ(Env().NextWeekdayText("2024x315"), nullptr);
}

// The week range runs from Sunday to Saturday and keeps the time of day, so 10:00 appears at both
// ends. The month and year ranges drop it: 08:00 on February 10 gives midnight on the 1st and on
// the 29th, the leap day of 2024.
TEST(ReportEnvDates, WeekMonthAndYearRanges) {
  COleDateTime start, end;
  // Sunday 2024-03-17 and Saturday 2024-03-23 lie in one week.
  Env().GetWeekRange(COleDateTime(2024, 3, 17, 10, 0, 0), start, end);
  EXPECT_EQ(Ymd(start), "20240317 100000");
  EXPECT_EQ(Ymd(end), "20240323 100000");
  Env().GetWeekRange(COleDateTime(2024, 3, 23, 0, 0, 0), start, end);
  EXPECT_EQ(Ymd(start), "20240317 000000");
  EXPECT_EQ(Ymd(end), "20240323 000000");
  Env().GetMonthRange(COleDateTime(2024, 2, 10, 8, 0, 0), start, end);
  EXPECT_EQ(Ymd(start), "20240201 000000");
  EXPECT_EQ(Ymd(end), "20240229 000000");
  Env().GetMonthRange(COleDateTime(2023, 2, 28, 0, 0, 0), start, end);
  EXPECT_EQ(Ymd(end), "20230228 000000");
  Env().GetYearRange(COleDateTime(2023, 7, 4, 12, 0, 0), start, end);
  EXPECT_EQ(Ymd(start), "20230101 000000");
  EXPECT_EQ(Ymd(end), "20231231 000000");
}

// Grouping must leave the sign out of the digit count, or -123 would read "-,123". INT32_MIN is
// the hard case, since its magnitude 2147483648 does not fit into an int32_t.
TEST(ReportEnvFormats, NumbersGetGroupedIntegerParts) {
  struct Int {
    int32_t n;
    const char* text;
  } ints[] = {{100, "100"}, {1234, "1,234"}, {1234567, "1,234,567"}, {-1234, "-1,234"}, {-123, "-123"},
              {-100000, "-100,000"}, {INT32_MIN, "-2,147,483,648"}};
  for (const Int& c : ints) {
    CString out;
    Env().FormatInteger(out, c.n);
    EXPECT_STREQ(out, c.text);
  }
  // Rounding has to come before grouping: 999.999 at two decimals becomes 1000.00 and only then
  // needs its comma. 0.5 at no decimals gives "0", the round-half-to-even result of printf.
  struct Dec {
    double x;
    int n;
    const char* text;
  } decs[] = {{1234567.891, 2, "1,234,567.89"}, {-1234.5, 1, "-1,234.5"}, {999.999, 2, "1,000.00"},
              {0.5, 0, "0"},                    {-0.25, 3, "-0.250"},    {1234, 0, "1,234"}};
  for (const Dec& c : decs) {
    CString out;
    Env().FormatDecimal(out, c.x, c.n);
    EXPECT_STREQ(out, c.text) << c.x;
  }
}

TEST(ReportEnvFormats, DatesAndTimesFollowTheSystemLocaleIn24Hours) {
  CString date, time, dateText, timeText;
  Env().FormatDate(date, COleDateTime(2024, 3, 5, 17, 4, 9));
  Env().FormatDateText(dateText, "20240305");
  EXPECT_FALSE(date.IsEmpty());
  EXPECT_EQ(std::string(date), std::string(dateText));
  EXPECT_NE(std::string(date).find('5'), std::string::npos);
  Env().FormatTime(time, COleDateTime(2024, 3, 5, 17, 4, 9));
  Env().FormatTimeText(timeText, "170409");
  EXPECT_EQ(std::string(time), std::string(timeText));
  EXPECT_NE(std::string(time).find("17"), std::string::npos) << time.GetString();
  EXPECT_EQ(std::string(time).find("PM"), std::string::npos) << time.GetString();
  // Both strings still hold the texts made above, so finding them empty shows that an invalid date
  // clears the output instead of leaving the old text.
  COleDateTime invalid;
  invalid.SetStatus(COleDateTime::invalid);
  Env().FormatDate(date, invalid);
  Env().FormatTime(time, invalid);
  EXPECT_TRUE(date.IsEmpty());
  EXPECT_TRUE(time.IsEmpty());
}

// The report reads as on the Japanese system it was made for, whatever the
// machine's locale: dates "yyyy/MM/dd", times in 24 hours "H:mm:ss".
TEST(ReportEnvFormats, DatesAndTimesReadTheSameOnEveryMachine) {
  // Each moment is formatted twice, from the date value and from its compact text, and both must
  // agree. The first case shows padding in month, day, minute and second but not in the hour:
  // 9:05:07.
  struct Case {
    COleDateTime at;
    const char* dateText;
    const char* timeText;
    const char* date;
    const char* time;
  } cases[] = {
      {COleDateTime(2024, 1, 2, 9, 5, 7), "20240102", "090507", "2024/01/02", "9:05:07"},
      {COleDateTime(2023, 12, 31, 23, 59, 59), "20231231", "235959", "2023/12/31", "23:59:59"},
      {COleDateTime(2024, 2, 29, 0, 0, 0), "20240229", "000000", "2024/02/29", "0:00:00"},
  };
  for (const Case& c : cases) {
    CString date, time, fromDate, fromTime;
    Env().FormatDate(date, c.at);
    Env().FormatTime(time, c.at);
    Env().FormatDateText(fromDate, c.dateText);
    Env().FormatTimeText(fromTime, c.timeText);
    EXPECT_STREQ(date, c.date) << c.dateText;
    EXPECT_STREQ(fromDate, c.date) << c.dateText;
    EXPECT_STREQ(time, c.time) << c.timeText;
    EXPECT_STREQ(fromTime, c.time) << c.timeText;
  }
}

TEST(ReportEnvHelpers, SpansMinutesAndFormats) {
  COleDateTimeSpan day, start, end;
  Env().GetOneDay(day);
  Env().GetSessionStart(start);
  Env().GetSessionEnd(end);
  EXPECT_EQ(day.GetTotalDays(), 1.0);
  // Minutes since midnight: 540 is 9:00 and 930 is 15:30.
  EXPECT_DOUBLE_EQ(start.GetTotalMinutes(), 540);
  EXPECT_DOUBLE_EQ(end.GetTotalMinutes(), 930);
  COleDateTime t;
  EXPECT_EQ(SetTimeOfDay(t, 9, 30, 0), 0);
  // A date value counts in days, so 9:30 is 570 minutes and 2.0 is 2880; whole days are not
  // dropped. 59.9 minutes is cut to 59, yet a value 1e-12 days short of a minute still counts as
  // that minute, which absorbs floating-point error.
  EXPECT_EQ(ToWholeMinutes(t.m_dt), 570);
  EXPECT_EQ(ToWholeMinutes(2.0), 2880);
  EXPECT_EQ(ToWholeMinutes(59.9 / 1440), 59);
  EXPECT_EQ(ToWholeMinutes(1.0 / 1440 - 1e-12), 1) << "a hair below a minute counts as it";
  EXPECT_STREQ(GetIntegerFormat(), "%d");
  EXPECT_STREQ(GetLongFormat(), "%ld");
  // Starts from used values so that Reset has something to clear. The colours go to -1 and not 0,
  // because 0 is black, a valid colour.
  CSheetRowStyle style{2, 4, 9, 0xFF, 0};
  style.Reset();
  EXPECT_EQ(style.kind, 0);
  EXPECT_EQ(style.lastRow, 0);
  EXPECT_EQ(style.textColour, -1);
  EXPECT_EQ(style.backColour, -1);
  CString bin, data;
  Env().GetBinFolder(bin);
  Env().GetDataFolder(data);
  // Both folders must end in a backslash, so a file name can be appended directly.
  EXPECT_EQ(bin.Right(4), CString("Bin\\"));
  EXPECT_EQ(data.Right(5), CString("Data\\"));
}

TEST_F(ReportTest, MessagesComeFromTheMessageDatabase) {
  CString text;
  GetReportEnv()->GetMessage(text, rptmsg::kBuildFailed);
  EXPECT_EQ(std::string(text), rpttest::Text(rptmsg::kBuildFailed));
  // The string still holds the message read above, so this also proves that an unknown key empties
  // it.
  GetReportEnv()->GetMessage(text, "MSRD_NO_SUCH_KEY");
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
