// Number, scale, colour, time and settings helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <functional>

#include "ChartFixture.h"
#include "QNChartUtil.h"
#include "QNColor.h"
#include "platform/profile.h"
#include "platform/sjis.h"

namespace {

using charttest::ChartFixture;
namespace fs = std::filesystem;

// ExtractToken changes its argument: it returns the text before the first separator and leaves the
// part after it in place. That is why each call is followed by a look at the remainder. Without a
// separator the whole text is the token and the argument ends up empty, so repeated calls run down
// to an empty string.
TEST(ChartText, ExtractToken) {
  std::string text = std::string("a") + QN_SETTINGS_SEPARATOR + "b" + QN_SETTINGS_SEPARATOR + "c";
  EXPECT_EQ(ExtractToken(text, QN_SETTINGS_SEPARATOR), "a");
  EXPECT_EQ(text, std::string("b") + QN_SETTINGS_SEPARATOR + "c");
  std::string plain = "whole";
  EXPECT_EQ(ExtractToken(plain, ","), "whole");
  EXPECT_EQ(plain, "");
}

// The strings are computed while the table is built, and the loop below only compares them.
// 2500000 becomes "2,500K" since it is divided by a thousand and then grouped. Truncating 1.239 to
// two places gives 1.23 where rounding would give 1.24. The huge values of either sign yield empty
// text.
TEST(ChartNumbers, Formats) {
  struct Case {
    const char* name;
    std::string got, want;
  } cases[] = {
      {"grouped", FormatDecimal(1234567.891, 2), "1,234,567.89"},
      {"negative grouped", FormatDecimal(-1234.5, 1), "-1,234.5"},
      {"missing", FormatDecimal(-3.4e38, 2), ""},
      {"too large", FormatDecimal(3.4e38, 2), ""},
      {"K", FormatLargeNumber(2500000, 2, FALSE), "2,500K"},
      {"G", FormatLargeNumber(3e12, 2, FALSE), "3,000G"},
      {"M", FormatLargeNumber(-2e9, 2, FALSE), "-2,000M"},
      {"starred K", FormatLargeNumber(2500000, 2, TRUE), "2,500*K"},
      {"small", FormatLargeNumber(12.345, 2, FALSE), "12.35"},
      {"truncated", FormatTruncated(1.239, 2), "1.23"},
      {"truncated keeps point", FormatTruncated(7.9, 0), "7."},
      {"truncated missing", FormatTruncated(-3.4e38, 2), ""},
  };
  // Every row fails at the same source position, so the row's name is what identifies it in the
  // output.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // TrimTrailingZeros works in place and stops one digit after the point, which is why "5.000"
  // ends as "5.0" and not as "5".
  std::string zeros = "1.2300";
  TrimTrailingZeros(zeros);
  EXPECT_EQ(zeros, "1.23");
  std::string one = "5.000";
  TrimTrailingZeros(one);
  EXPECT_EQ(one, "5.0");
  // 7 / 2 is 3.5 and goes up to 4; plain integer division would give 3.
  EXPECT_EQ(DivideRound(7, 2), 4);
  EXPECT_EQ(NumberDecimalSeparator(), ".");
  EXPECT_EQ(NumberThousandSeparator(), ",");
}

// RoundToNiceStep goes down to a step below its input, even when the input is itself a round
// number: 20 gives 10.
TEST(ChartNumbers, Steps) {
  EXPECT_DOUBLE_EQ(RoundToNiceStep(0.042), 0.03);
  EXPECT_DOUBLE_EQ(RoundToNiceStep(70), 50);
  EXPECT_DOUBLE_EQ(RoundToNiceStep(20), 10);
  // RoundUpToLeadingDigit goes the other way. With two decimals, 0.0004 rises to 0.01, the
  // smallest value those decimals can show; with none, 234 rises to 300.
  EXPECT_DOUBLE_EQ(RoundUpToLeadingDigit(0.0004, 2), 0.01);
  EXPECT_DOUBLE_EQ(RoundUpToLeadingDigit(234, 0), 300);
}

// A length of 200 with 20 per step leaves room for ten steps, so the range 0 to 100 is cut every
// 10. Both ends are left out, hence nine values from 10 to 90.
TEST(ChartNumbers, ScaleValues) {
  const std::vector<double> tens = GenerateScaleValues(200, 20, 0, 100, 0, 0, 0, 0, 0, FALSE);
  ASSERT_EQ(tens.size(), 9u);
  for (size_t i = 0; i < tens.size(); ++i) EXPECT_DOUBLE_EQ(tens[i], 10.0 * (i + 1)) << i;
  // A user interval below the smallest fitting step is multiplied up.
  const std::vector<double> user = GenerateScaleValues(200, 20, 0, 100, 0, 0, 0, 3, 0, FALSE);
  // Stops the test before user[0] is read, which would be undefined on an empty vector.
  ASSERT_FALSE(user.empty());
  // The fitting step is 10 and the user interval 3, so the interval is multiplied by 4, the first
  // multiple of 3 that reaches 10.
  EXPECT_DOUBLE_EQ(user[0], 12);
  // A tick unit raises the step to its multiple.
  const std::vector<double> ticked = GenerateScaleValues(200, 20, 0, 100, 25, 0, 0, 0, 0, FALSE);
  // The step of 10 is raised to 25. Within 0 to 100, ends excluded, that leaves 25, 50 and 75.
  ASSERT_EQ(ticked.size(), 3u);
  EXPECT_DOUBLE_EQ(ticked[0], 25);
  // Each row spoils one input of the working call above: a length shorter than one step, a step
  // length of zero, and a range whose ends coincide. All of them must give an empty list, not a
  // single value.
  struct Empty {
    const char* name;
    std::vector<double> got;
  } empties[] = {
      {"no room", GenerateScaleValues(10, 20, 0, 100, 0, 0, 0, 0, 0, FALSE)},
      {"no spacing", GenerateScaleValues(200, 0, 0, 100, 0, 0, 0, 0, 0, FALSE)},
      {"empty range", GenerateScaleValues(200, 20, 5, 5, 0, 0, 0, 0, 0, FALSE)},
  };
  for (const Empty& e : empties) EXPECT_TRUE(e.got.empty()) << e.name;
}

// QN_NOVALUE marks a gap, here at indexes 3 and 5. The Prev and Next walks leave out the starting
// index and count only real values: from index 4 the two values before it are 9 and 1, so the
// lowest is 1.
TEST(ChartNumbers, VectorWalks) {
  const double N = QN_NOVALUE;
  const std::vector<double> v = {5, 1, 9, N, 3, N};
  EXPECT_DOUBLE_EQ(GetPrevLowest(v, 4, 2), 1);  // the missing value before the index is skipped
  EXPECT_DOUBLE_EQ(GetPrevHighest(v, 4, 3), 9);
  EXPECT_DOUBLE_EQ(GetNextHighest(v, 0, 2), 9);
  // Five values are asked for but only the 3 at index 4 remains, so a walk that meets the end
  // answers from what it found.
  EXPECT_DOUBLE_EQ(GetNextLowest(v, 2, 5), 3);
  // Nothing lies before index 0, and the answer is then the missing value itself.
  EXPECT_DOUBLE_EQ(GetPrevHighest(v, 0, 3), N);
  EXPECT_DOUBLE_EQ(FindValidValueBackward(v, 5, TRUE), 3);
  EXPECT_EQ(FindValidIndexBackward(v, 3, TRUE), 2);
  // The last argument says whether the starting index may be the answer. Index 0 holds a valid 5,
  // but with FALSE it is passed over and nothing is left.
  EXPECT_EQ(FindValidIndexBackward(v, 0, FALSE), -1);
  EXPECT_DOUBLE_EQ(FindValidValueForward(v, 3, TRUE), 3);
  EXPECT_DOUBLE_EQ(FindValidValueForward(v, 4, FALSE), N);
  // A start past the end behaves differently by direction: forward finds nothing, while backward
  // begins at the last element and reaches index 4.
  EXPECT_DOUBLE_EQ(FindValidValueForward(v, 100, TRUE), N);
  EXPECT_EQ(FindValidIndexBackward(v, 100, TRUE), 4);
}

// The pen numbers follow no single offset: 1 and 2 drop by one, while 27 maps to 2 and 38 to 8.
TEST(ChartHelpers, StylesAndPens) {
  EXPECT_EQ(ToPenStyle(27), 2);
  EXPECT_EQ(ToPenStyle(1), 0);
  EXPECT_EQ(ToPenStyle(2), 1);
  EXPECT_EQ(ToPenStyle(38), 8);
  EXPECT_TRUE(IsTimeSeriesChartType(20));
  EXPECT_FALSE(IsTimeSeriesChartType(10));
  EXPECT_TRUE(IsDerivedChartType(18));
  EXPECT_FALSE(IsDerivedChartType(19));
  // The tolerance is inclusive and applies to x and y separately. (12, 8) is 2 away on both axes
  // and counts as near, although the straight distance is about 2.8.
  EXPECT_TRUE(IsPointNear(10, 10, 12, 8, 2));
  EXPECT_FALSE(IsPointNear(10, 10, 13, 10, 2));
}

// Luminance here is the mean of the largest and smallest channel, not perceived brightness.
// COLORREF keeps red in the low byte, so 0x0000FF is pure red, and (255 + 0) / 2 gives 0.5.
TEST(ChartColor, Shades) {
  EXPECT_FLOAT_EQ(CQNColor(0xFFFFFF).GetLuminance(), 1.0f);
  EXPECT_FLOAT_EQ(CQNColor(0).GetLuminance(), 0.0f);
  EXPECT_FLOAT_EQ(CQNColor(0x0000FF).GetLuminance(), 0.5f);
  // Channels are cut, not rounded: 0.25 * 255 is 63.75 and becomes 0x3F. Red at 0.75 keeps its
  // full channel while the other two rise to 0x7F. A lightness below zero ends at black.
  struct Case {
    COLORREF from;
    float lightness;
    COLORREF want;
  } cases[] = {
      {0x808080, 0.25f, 0x3F3F3F},
      {0x0000FF, -0.5f, 0x000000},
      {0x00FF00, -0.5f, 0x000000},
      {0x0000FF, 0.75f, 0x7F7FFF},
  };
  for (const Case& c : cases) {
    CQNColor colour(c.from);
    colour.SetLuminance(c.lightness);
    EXPECT_EQ(colour.GetColor(), c.want) << std::hex << c.from << " at " << c.lightness;
  }
  // Both shades come back through reference arguments. The checks leave the exact colours open and
  // place them on either side of pure red's own 0.5.
  COLORREF light = 0, dark = 0;
  GetGradientShades(0x0000FF, light, dark);
  EXPECT_GT(CQNColor(light).GetLuminance(), 0.5f);
  EXPECT_LT(CQNColor(dark).GetLuminance(), 0.5f);
}

// The zone is pinned first because both the parser and Local work in local time. The digits are
// read as year, month, day, hour, minute and second, and parts that are absent take their lowest
// value.
TEST(ChartTime, ParseTimeText) {
  charttest::PinTimeZone();
  EXPECT_EQ(ParseTimeText("20100305140709"), charttest::Local(2010, 3, 5, 14, 7, 9));
  EXPECT_EQ(ParseTimeText("20100305"), charttest::Local(2010, 3, 5));
  // Short texts: the month defaults to January; without a year nothing is read.
  EXPECT_EQ(ParseTimeText("2010"), charttest::Local(2010, 1, 1));
  // The lone fifth digit is not a whole month and is ignored, whereas three digits are not even a
  // year and give 0.
  EXPECT_EQ(ParseTimeText("20100"), charttest::Local(2010, 1, 1));
  EXPECT_EQ(ParseTimeText("201"), 0);
  EXPECT_EQ(ParseTimeText(""), 0);
}

// The offset makes period 3 cut at local midnight. 14:07:09 here is 05:07:09 UTC, so cutting at
// the UTC day would land on 09:00 local time. Period 4 drops just the seconds and period 6 leaves
// the time alone.
TEST(ChartTime, NormaliseBarTime) {
  charttest::PinTimeZone();
  const long offset = LocalUtcOffset();
  EXPECT_EQ(offset, 9 * 3600);
  const time_t t = charttest::Local(2010, 3, 5, 14, 7, 9);
  EXPECT_EQ(NormaliseBarTime(t, 3, offset), charttest::Local(2010, 3, 5));
  EXPECT_EQ(NormaliseBarTime(t, 4, offset), charttest::Local(2010, 3, 5, 14, 7));
  EXPECT_EQ(NormaliseBarTime(t, 6, offset), t);
}

class ChartSettings : public ChartFixture {
 protected:
  // Missing folders are made first, since ofstream does not create them. The stream is a
  // temporary, so the text is written and the file closed by the end of the statement.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Dates the file's last write an hour back, as a settings file written
  // long before is (answers from files just written are never kept).
  void Age(const std::string& relative) {
    // utimensat takes the access time first and the modification time second; both get the same
    // moment here.
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / relative).c_str(), times, 0), 0);
  }
};

// The user file is asked before the defaults, and an empty value in it counts as no answer:
// EMPTYUSER falls through to "def". A key found in neither file reads as empty text.
TEST_F(ChartSettings, UserFirstThenDefaults) {
  Write("data/chart/QNChartDef.ini", "[RSI]\nINDI_YMINMAX_CENTERVALUE=50\nONLYDEF=d\nEMPTYUSER=def\n");
  Write("user/chart/QNChartUser.ini", "[RSI]\nINDI_YMINMAX_CENTERVALUE=40\nEMPTYUSER=\n");
  EXPECT_EQ(GetChartProfileString("RSI", "INDI_YMINMAX_CENTERVALUE"), "40");
  EXPECT_EQ(GetChartProfileString("RSI", "ONLYDEF"), "d");
  EXPECT_EQ(GetChartProfileString("RSI", "EMPTYUSER"), "def");
  EXPECT_EQ(GetChartProfileString("RSI", "MISSING"), "");
}

TEST_F(ChartSettings, WritesTheUserFileOnly) {
  Write("data/chart/QNChartDef.ini", "[A]\nK=def\n");
  fs::create_directories(dir_ / "user");  // the settings folder of an installation; "chart" is made
  ASSERT_TRUE(WriteChartProfileString("A", "K", "user"));
  EXPECT_EQ(GetChartProfileString("A", "K"), "user");
  // Stream buffer iterators do not skip white space, so the comparison covers line ends too and
  // shows the defaults file untouched to the byte.
  std::ifstream def(dir_ / "data/chart/QNChartDef.ini");
  std::string all((std::istreambuf_iterator<char>(def)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "[A]\nK=def\n");
  EXPECT_TRUE(fs::exists(dir_ / "user/chart/QNChartUser.ini"));
}

// Answers are kept between calls; every kind of change to the files is
// seen by the next call all the same.
TEST_F(ChartSettings, EveryChangeOfTheFilesIsSeen) {
  const std::string def = "data/chart/QNChartDef.ini", user = "user/chart/QNChartUser.ini";
  // The rows run in order and each starts from the files the previous one left, so they can't be
  // reordered freely. "user file removed" expects 55 because that was the last value written to
  // the defaults. The row that writes 30 leaves the file unaged and its size unchanged, so neither
  // size nor an old date gives the change away.
  struct Case {
    const char* change;
    std::function<void()> apply;
    const char* want;
  } cases[] = {
      {"rewritten in place, other size", [&] { Write(def, "[RSI]\nK=20\n"), Age(def); }, "20"},
      {"rewritten in place, same size, written now", [&] { Write(def, "[RSI]\nK=30\n"); }, "30"},
      {"new file moved over it", [&] {
         Write("new.ini", "[RSI]\nK=44\n");
         fs::rename(dir_ / "new.ini", dir_ / def);
         Age(def);
       }, "44"},
      {"written by the profile layer", [&] { WritePrivateProfileStringA("RSI", "K", "55", (dir_ / def).c_str()); Age(def); }, "55"},
      {"user file made", [&] { Write(user, "[RSI]\nK=66\n"), Age(user); }, "66"},
      {"written through the chart", [&] { WriteChartProfileString("RSI", "K", "77"); Age(user); }, "77"},
      {"user file removed", [&] { fs::remove(dir_ / user); }, "55"},
      {"defaults removed", [&] { fs::remove(dir_ / def); }, ""},
  };
  // The one-digit value makes this file a byte shorter than the first row's, which is how that row
  // gets its "other size". Ageing it lets the first answer be kept.
  Write(def, "[RSI]\nK=1\n");
  Age(def);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Without this call there would be no earlier answer that could wrongly survive the change.
    GetChartProfileString("RSI", "K");  // kept from here
    c.apply();
    EXPECT_EQ(GetChartProfileString("RSI", "K"), c.want);
    EXPECT_EQ(GetChartProfileString("RSI", "K"), c.want) << "and kept";
  }
  // Only the base path changes here. The last answer for this key was empty, so a kept answer must
  // not outlive the folder it came from.
  const fs::path other = dir_ / "other";
  fs::create_directories(other / "data/chart");
  std::ofstream(other / def) << "[RSI]\nK=88\n";
  SetChartBasePath(other.string());
  EXPECT_EQ(GetChartProfileString("RSI", "K"), "88") << "another base folder";
}

// Resource texts come back as Shift-JIS bytes, so the expected literals are converted before
// comparing. An id without a text gives an empty string.
TEST(ChartText, StringTableIsShiftJis) {
  EXPECT_EQ(LoadResString(61400), platform::Utf8ToSjis("一目均衡表"));
  EXPECT_EQ(LoadResString(61342), platform::Utf8ToSjis("発注ラインを削除しますか？"));
  EXPECT_EQ(LoadResString(1), "");
}

}  // namespace

namespace {

// The chart's local-time fields against the C library's, every 7 minutes
// over days with and without an offset change, in zones with whole-hour and
// half-hour changes, and after the zone itself changes.
TEST(ChartLocalTime, AgreesWithTheLibraryAcrossOffsetChanges) {
  const char* previous = std::getenv("TZ");
  // The value is copied at once, because a later setenv may invalidate the pointer getenv
  // returned.
  const std::string saved = previous ? previous : "";
  struct Case {
    const char* zone;
    time_t from;  // three days are walked from here
  } cases[] = {
      {"America/New_York", 1710000000},    // 2024-03-10 change
      {"Europe/London", 1729900000},       // 2024-10-27 change
      {"Australia/Lord_Howe", 1712400000}, // 2024-04-07 half-hour change
      {"Asia/Tokyo", 1700000000},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    // localtime_r is not required to notice a changed TZ by itself, so tzset must come before the
    // comparison.
    tzset();
    // The step is 421 seconds, so the seconds field varies and samples drift through the hour.
    // Starting a day early puts times on both sides of the change into the walk, some 616 per
    // zone.
    for (time_t t = c.from - 86400; t < c.from + 2 * 86400; t += 7 * 60 + 1) {
      tm expected{};
      localtime_r(&t, &expected);
      const tm got = ChartLocalTime(t);
      ASSERT_EQ(std::make_tuple(got.tm_year, got.tm_mon, got.tm_mday, got.tm_hour, got.tm_min, got.tm_sec,
                                got.tm_wday, got.tm_yday, got.tm_isdst),
                std::make_tuple(expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour,
                                expected.tm_min, expected.tm_sec, expected.tm_wday, expected.tm_yday,
                                expected.tm_isdst))
          << c.zone << " at " << t;
    }
  }
  // The same moment asked again after the zone changed.
  for (const char* zone : {"Asia/Tokyo", "America/New_York", "Asia/Tokyo"}) {
    // Tokyo comes twice, so anything kept for a zone has to be dropped in both directions.
    setenv("TZ", zone, 1);
    tzset();
    const time_t t = 1700000000;
    tm expected{};
    localtime_r(&t, &expected);
    // The minute added stays inside the same hour (22:13:20 to 22:14:20 UTC), so the hours remain
    // comparable.
    EXPECT_EQ(ChartLocalTime(t + 60).tm_hour, expected.tm_hour) << zone;
  }
  // An unset and an empty TZ both end up unset. Later tests in this process read the same
  // environment, so it is put back.
  if (saved.empty()) {
    unsetenv("TZ");
  } else {
    setenv("TZ", saved.c_str(), 1);
  }
  tzset();
}

}  // namespace
