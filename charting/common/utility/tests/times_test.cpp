/*
 * Checks formatting and parsing of 32-bit local times against fixed values. The fixture sets the
 * process-wide TZ variable to a zone nine hours ahead of UTC before each test and restores the
 * earlier state afterwards. One test switches to a zone with summer time, and the last one reads
 * the real clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "QNUtility.h"

namespace {

// Runs each case in a fixed time zone, whatever the machine's.
class LocalTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? tz : "";
    // Kept apart from the text because an unset TZ and an empty one are different states to
    // restore.
    hadTz_ = tz != nullptr;
    UseZone("JST-9");
  }
  void TearDown() override {
    if (hadTz_)
      ::setenv("TZ", saved_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // The tzset call makes the C library take over the new TZ; localtime_r need not read the
  // variable again by itself.
  static void UseZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

constexpr int32_t k20080305_1430_Jst = 1204695000;

TEST_F(LocalTimes, FormatsLocalTime) {
  struct Case {
    int32_t time;
    std::string dateTime, stamp;
    int hhmmss, yyyymmdd;
  };
  // Time 0 is special only for the two numeric functions, which return 0 for it, while the text
  // functions print 09:00 on 1 January 1970. Leading zeros vanish in the numbers: 08:59:59 is
  // 85959.
  const Case cases[] = {
      {k20080305_1430_Jst, "03/05/2008 1430", "08-03-05 14:30:00", 143000, 20080305},
      {k20080305_1430_Jst + 59, "03/05/2008 1430", "08-03-05 14:30:59", 143059, 20080305},
      {1, "01/01/1970 0900", "70-01-01 09:00:01", 90001, 19700101},
      {0, "01/01/1970 0900", "70-01-01 09:00:00", 0, 0},
      {-1, "01/01/1970 0859", "70-01-01 08:59:59", 85959, 19700101},
      {2147483647, "01/19/2038 1214", "38-01-19 12:14:07", 121407, 20380119},
      {-2147483647 - 1, "12/14/1901 0545", "01-12-14 05:45:52", 54552, 19011214},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.time), c.dateTime) << c.time;
    EXPECT_EQ(FormatTimeStamp(c.time), c.stamp) << c.time;
    EXPECT_EQ(TimeToHHMMSS(c.time), c.hhmmss) << c.time;
    EXPECT_EQ(TimeToYYYYMMDD(c.time), c.yyyymmdd) << c.time;
  }
}

TEST_F(LocalTimes, ParsesFixedPositions) {
  struct Case {
    std::string text;
    int32_t expected;
  };
  // Separators are not checked, only positions count. At 13 characters the minute field is empty
  // and reads as 0, giving 14:00.
  const Case cases[] = {
      {"03/05/2008 1430", k20080305_1430_Jst},
      {"03-05-2008T1430xyz", k20080305_1430_Jst},
      {"03/05/2008 14", k20080305_1430_Jst - 30 * 60},
      {"13/05/2008 1430", 1231133400},  // month 13 is January of the next year
      {"01/01/2100 0000", -1},           // past the 32-bit range
      {"xx/xx/xxxx xxxx", -1},           // year 0
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDateTime(c.text), c.expected) << c.text;
  EXPECT_THROW(ParseDateTime("03/05/2008 1"), std::out_of_range);
  EXPECT_THROW(ParseDateTime(""), std::out_of_range);
  EXPECT_EQ(ParseDateTime(FormatDateTime(k20080305_1430_Jst)), k20080305_1430_Jst);
}

TEST_F(LocalTimes, ParsedTimesAreStandardTime) {
  UseZone("EST5EDT,M3.2.0,M11.1.0");
  // Noon at UTC-5 is 17:00 UTC; formatting applies summer time and shows 13:00, so a round trip in
  // summer moves by one hour.
  EXPECT_EQ(ParseDateTime("07/01/2008 1200"), 1214931600) << "12:00 EST, though July is summer time";
  EXPECT_EQ(FormatDateTime(1214931600), "07/01/2008 1300");
}

TEST_F(LocalTimes, FormatNowFitsItsBuffer) {
  // The clock is read on both sides of the call, so the test also holds if the year changes in
  // between.
  std::time_t before = std::time(nullptr);
  std::string year = FormatNow("%Y");
  std::time_t after = std::time(nullptr);
  std::tm b {}, a {};
  localtime_r(&before, &b);
  localtime_r(&after, &a);
  EXPECT_TRUE(std::stoi(year) == b.tm_year + 1900 || std::stoi(year) == a.tm_year + 1900) << year;
  EXPECT_EQ(FormatNow(""), "");
  // 127 characters and the ending NUL fill the 128 bytes exactly.
  EXPECT_EQ(FormatNow(std::string(127, 'x')), std::string(127, 'x'));
  EXPECT_EQ(FormatNow(std::string(128, 'x')), "") << "longer than the 128-byte buffer";
}

}  // namespace
