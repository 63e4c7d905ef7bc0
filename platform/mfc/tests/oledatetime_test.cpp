/*
 * Checks that dates turn into day counts and back, that impossible dates are refused, and that
 * spans and local time come out right. The first two tests run tables through the constructor or
 * SetDateTime and read the fields back. The last one changes the process's time zone and has to
 * restore it, since later tests in the same process share it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/mfc/oledatetime.h"

namespace {

// The whole part counts days and the fraction, taken without its sign, gives the time: -1.25 is
// day -1 at a quarter of a day, 06:00. Weekdays run from 1 for Sunday to 7.
TEST(OleDateTime, DaysCountFromTheZeroDay) {
  struct Case {
    int y, mo, d, h, mi, s;
    double value;
    int dayOfWeek;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 7},         // a Saturday
      {1899, 12, 31, 0, 0, 0, 1.0, 1},
      {1900, 3, 1, 0, 0, 0, 61.0, 5},          // 1900 has no 29 February
      {1970, 1, 1, 12, 0, 0, 25569.5, 5},
      {2024, 2, 29, 6, 0, 0, 45351.25, 5},
      {1899, 12, 29, 6, 0, 0, -1.25, 6},       // before the zero day the fraction runs forwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
    COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(t.m_dt, c.value);
    EXPECT_EQ(t.GetYear(), c.y);
    EXPECT_EQ(t.GetMonth(), c.mo);
    EXPECT_EQ(t.GetDay(), c.d);
    EXPECT_EQ(t.GetHour(), c.h);
    EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek);
  }
}

TEST(OleDateTime, ImpossibleDatesAreInvalidAndKeepTheValue) {
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
               {2024, 1, 1, 24, 0, 0},  {99, 1, 1, 0, 0, 0},   {2024, 1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Starts from a valid 5.0, so that a refused date can be seen to leave m_dt alone while the
    // status turns invalid.
    COleDateTime t(5.0);
    EXPECT_EQ(t.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 1) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(t.m_dt, 5.0);
    EXPECT_EQ(t.GetYear(), -1);
    EXPECT_TRUE(t.Format("%Y").IsEmpty());
  }
}

TEST(OleDateTime, SpansAddAcrossTheZeroDay) {
  COleDateTime t(1899, 12, 31, 0, 0, 0);
  // The span is 1.75 days, so on a straight time line the result is 1 - 1.75 = -0.75. That is
  // stored as -1.25: day -1 plus 0.25. Subtracting the stored numbers directly would give 2.25
  // instead of 1.75.
  t -= COleDateTimeSpan(1, 18, 0, 0);  // to 1899-12-29 06:00
  EXPECT_DOUBLE_EQ(t.m_dt, -1.25);
  EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 31, 0, 0, 0) - t).GetTotalDays(), 1.75);
  COleDateTime end = COleDateTime(2003, 12, 31, 15, 30, 0) + COleDateTimeSpan(1, 0, 0, 0);
  EXPECT_EQ(std::string(end.Format("%Y%m%d %H%M%S")), "20040101 153000");
  EXPECT_TRUE(COleDateTime(2004, 1, 1, 0, 0, 0) < end);
}

TEST(OleDateTime, SecondsSince1970AreLocalTime) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  COleDateTime t(static_cast<time_t>(0));
  EXPECT_EQ(std::string(t.Format("%Y%m%d%H%M%S")), "19700101090000");
  // A variable that was not set is removed again, not left empty, and tzset must follow for the
  // change to take effect.
  if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
