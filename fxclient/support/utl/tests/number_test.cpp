/*
 * Feeds the number, date, token and code page helpers with tables of inputs and exact expected
 * outputs. Many of these functions write into fixed-width fields, where the terminator may be
 * missing and the rest is filled with zeros, so buffers are often filled with 'x' first and
 * compared byte by byte through Bytes. Tests that change the time zone or a configured value put
 * it back at their end, because the process is shared with the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

#include "UtlEngine.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

// Takes the length explicitly, so zero bytes take part in a comparison and a text without a
// terminator is not read past its end.
std::string Bytes(const char* data, size_t n) { return std::string(data, n); }

TEST(Prices, DotPointAndZeroPrice) {
  struct Case {
    int64_t value;
    int decimals;
    const char* text;
  } cases[] = {{12345, 2, "123.45"}, {-5, 1, "-0.5"}, {3000000000LL, 0, "3000000000"}, {7, -1, "7"},
               {1, 3, "0.001"},      {123456789012345LL, 5, "1234567890.12345"},
               // Values past the 53 bits a double holds exactly keep every digit.
               {INT64_MAX, 0, "9223372036854775807"}, {INT64_MAX, 2, "92233720368547758.07"},
               {INT64_MIN, 0, "-9223372036854775808"}, {INT64_MIN, 3, "-9223372036854775.808"},
               {9007199254740993LL, 4, "900719925474.0993"}, {-1234567890123456789LL, 9, "-1234567890.123456789"},
               {INT64_MAX, 19, "0.9223372036854775807"}, {INT64_MIN, 19, "-0.9223372036854775808"},
               {1, 20, "0.00000000000000000001"}, {0, 2, "0.00"}, {0, 0, "0"}, {-1, 2, "-0.01"},
               {100, 2, "1.00"}, {-100, 2, "-1.00"}};
  // The value is a whole number of the smallest units: 12345 with 2 decimals is 123.45, and 1 with
  // 3 is padded to 0.001. A negative number of decimals acts like 0.
  for (const Case& c : cases) {
    char out[64] = {};
    SetDotPoint(out, c.value, c.decimals);
    EXPECT_STREQ(out, c.text) << c.value << " with " << c.decimals;
  }
  SetDotPoint(nullptr, 1, 1);

  char out[8];
  std::memset(out, 'x', sizeof out);
  SetZeroPrice(out, 0, 5, sizeof out);
  // A price of zero becomes two dashes, and the zeros after them run to the end of the eight
  // bytes.
  EXPECT_EQ(Bytes(out, sizeof out), Bytes("--\0\0\0\0\0\0", 8));
  // The full text would be 12345.67; a size of 6 leaves room for five characters and the
  // terminator.
  SetZeroPrice(out, 1234567, 2, 6);
  EXPECT_STREQ(out, "12345") << "cut to size - 1";
}

// The broker's clock is Japan time whatever the machine's zone: the date
// turns at 15:00 UTC, and a zone set for the process changes nothing.
TEST(Dates, TheBrokersClockIsJapanTime) {
  const char* before = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  // A zone far from Japan makes any use of the process's local time show up as a wrong hour or
  // day.
  setenv("TZ", "EST5EDT", 1);
  tzset();
  const struct {
    std::time_t utc;
    const char* shown;
  } cases[] = {
      {0, "1970/01/01 09:00:00"},
      {1798815599, "2027/01/01 23:59:59"},  // 14:59:59 UTC
      {1798815600, "2027/01/02 00:00:00"},  // 15:00:00 UTC
      {1803567600, "2027/02/26 00:00:00"},
  };
  for (const auto& c : cases) {
    const std::tm t = TradingTime(c.utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &t);
    EXPECT_STREQ(text, c.shown) << c.utc;
  }
  // An unset variable and an empty one are different states, so the null pointer decides between
  // setting and removing it.
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Amounts, ThousandsSeparators) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1234567.891", "1,234,567.891"}, {"-1000", "-1,000"}, {"  999", "999"}, {"12", "12"},
               {"+123456", "+123,456"},          {"100000", "100,000"}, {"", ""},        {"  -12345.5", "-12,345.5"}};
  // The sign does not count as a digit, so "+123456" gets one comma after 123. ApplyComma also
  // drops leading spaces, which RemoveComma cannot bring back; the expected plain text is
  // therefore stripped of them.
  for (const Case& c : cases) {
    char text[64] = {};
    std::strcpy(text, c.in);
    ApplyComma(text);
    EXPECT_STREQ(text, c.out) << "ApplyComma of \"" << c.in << "\"";
    RemoveComma(text);
    std::string plain = c.in;
    plain.erase(0, plain.find_first_not_of(' '));
    EXPECT_EQ(std::string(text), plain) << "RemoveComma of " << c.out;
  }
}

TEST(Amounts, DoubleAndQuantityTexts) {
  struct Case {
    double x;
    int decimals;
    const char* text;
  } cases[] = {{12.99, 0, "12"}, {-1.5, 0, "-1"}, {1.005, 2, "1.00"}, {2.5, 3, "2.500"}, {1234567.25, 1, "1234567.2"}};
  // Without decimals the fraction is cut off, so 12.99 gives 12 and -1.5 gives -1. The double
  // nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
  for (const Case& c : cases) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    _DoubleToStr(c.x, out, sizeof out, c.decimals);
    EXPECT_EQ(Bytes(out, sizeof out), c.text + std::string(sizeof out - std::strlen(c.text), '\0')) << c.x;
  }
  char out[20] = {};
  _DoubleToStrComma(1234567.25, out, sizeof out, 2);
  EXPECT_STREQ(out, "1,234,567.25");
  // The full text is -9,876,543; a length of 8 keeps seven characters and the terminator, even
  // though the cut falls right after a comma.
  _DoubleToStrComma(-9876543.0, out, 8, 0);
  EXPECT_STREQ(out, "-9,876,") << "kept within the length with its terminator";

  char qty[6];
  _Int2QtyString(12345, qty, sizeof qty);
  // Readers of such a field must go by its length. A text shorter than the field does get its
  // terminator, as the 999 below shows.
  EXPECT_EQ(Bytes(qty, 6), "12,345") << "no terminator when the text fills the length";
  char wide[16];
  _Int642QtyString(-1234567890123LL, wide, sizeof wide);
  EXPECT_EQ(Bytes(wide, sizeof wide), "-1,234,567,890,1") << "bounded copy of 16 bytes";
  _Int2QtyString(999, wide, sizeof wide);
  EXPECT_EQ(Bytes(wide, 4), Bytes("999\0", 4));
}

TEST(Amounts, DecimalsOfTexts) {
  struct Case {
    const char* in;
    const char* trimmed;
    int decimals;
    double scaled;
  } cases[] = {{"1.500", "1.5", 3, 1500}, {"2.000", "2", 3, 2000}, {"100", "100", 0, 100},
               {"12.50", "12.5", 2, 1250}, {"12.5", "12.5", 1, 125}, {"-0.25", "-0.25", 2, -25}};
  // Decimals are counted on the original text, trailing zeros included: "1.500" has 3, and without
  // its point it reads 1500. Trimming takes the point away when no decimals are left, but the
  // zeros of "100" stay.
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    RemoveZerosInDecimal(text);
    EXPECT_STREQ(text, c.trimmed) << c.in;
    EXPECT_EQ(FindNoOfDecimals(c.in), c.decimals) << c.in;
    EXPECT_DOUBLE_EQ(ConvertStringToDouble(c.in), c.scaled) << c.in;
  }
  EXPECT_EQ(FindNoOfDecimals(nullptr), 0);
  EXPECT_EQ(ConvertStringToDouble(nullptr), 0);
}

TEST(Numbers, ReadFromFixedWidthTexts) {
  EXPECT_EQ(_StrToInt("0012", 4), 12);
  EXPECT_EQ(_StrToInt("12345678", 4), 1234) << "exactly the given bytes";
  // The literal is split so that the 3 is not read as part of the escape. The six bytes are space,
  // 1, space, 2, zero and 3, of which the digits remain.
  EXPECT_EQ(_StrToInt(" 1 2\0" "3", 6), 123) << "zero bytes inside the count are passed over";
  EXPECT_EQ(_StrToInt("-42x", 4), -42);
  EXPECT_EQ(_StrToInt(static_cast<const char*>(nullptr), 4), 0);
  EXPECT_EQ(_StrToInt("", 4), 0);
  EXPECT_EQ(_StrToInt(reinterpret_cast<const unsigned char*>("0099"), 4), 99);
  const std::string many(300, '1');
  EXPECT_EQ(_StrToInt(many.c_str(), 300), std::atoi(std::string(99, '1').c_str())) << "at most 99 kept bytes";

  EXPECT_DOUBLE_EQ(StrToDouble("1,234.5", 7), 1234.5);
  // The slash is dropped like the comma above and does not end the number.
  EXPECT_DOUBLE_EQ(StrToDouble("2024/01", 7), 202401);
  EXPECT_EQ(StrToDouble(nullptr, 3), 0);
  EXPECT_EQ(_ATOI(nullptr), 0);
  EXPECT_EQ(_ATOI("77"), 77);

  EXPECT_EQ(_BSTR2Int(SysAllocStringSjis("1,500")), 1500);
  EXPECT_EQ(_BSTR2Int(SysAllocStringSjis("")), 0);
  EXPECT_EQ(_BSTR2Int(nullptr), 0);
  BSTR text = _IntToBSTR(-305);
  EXPECT_EQ(SjisFromBSTR(text), "-305");
  SysFreeString(text);
}

TEST(Numbers, TokensAndReplacedCharacters) {
  struct Case {
    const char* text;
    const char* delimiters;
    int index;
    int result;
    const char* piece;
  } cases[] = {{"a,,b,c", ",", 1, 1, "b"},  {"a,,b,c", ",", 2, 1, "c"}, {"a,,b,c", ",", 3, 0, ""},
               {",,x|y", ",|", 0, 1, "x"},  {"one", ",", 0, 1, "one"},  {"", ",", 0, 0, ""}};
  // The index starts at 0 and counts only non-empty pieces, so "a,,b,c" has b at 1 and c at 2.
  // Each character of the delimiter text separates by itself. An index past the last piece returns
  // 0 and leaves the output empty.
  for (const Case& c : cases) {
    char out[16] = {};
    EXPECT_EQ(StrTokByIdx(out, c.text, c.delimiters, c.index), c.result) << c.text << " #" << c.index;
    EXPECT_STREQ(out, c.piece) << c.text << " #" << c.index;
  }
  char out[16] = {};
  EXPECT_EQ(StrTokByIdx(out, nullptr, ",", 0), 0);
  ReplaceChar(out, '/', '_', "USD/JPY");
  EXPECT_STREQ(out, "USD_JPY");
}

TEST(Dates, MonthsAndWeekdays) {
  struct Month {
    int year, month, days;
  } months[] = {{2000, 2, 29}, {2024, 2, 29}, {1900, 2, 28}, {2023, 2, 28}, {2023, 4, 30}, {2023, 12, 31}, {2023, 13, -1},
                {2023, 0, -1}};
  // 1900 is divisible by 100 but not by 400 and so is no leap year, while 2000 is one. A month
  // outside 1 to 12 gives -1.
  for (const Month& m : months) EXPECT_EQ(GetMonthCount(m.year, m.month), m.days) << m.year << "/" << m.month;
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_FALSE(isLeapYear(2100));

  // January 2024 has 31 days and begins on a Monday.
  struct Nth {
    int weekday, n, date;
  } nths[] = {{1, 1, 20240101}, {5, 2, 20240112}, {3, 0, 20240131}, {0, 1, 20240107},
              {1, 5, 20240129}, {0, -1, 20240128}, {6, 1, 20240106}};
  // Weekdays run from 0 for Sunday to 6 for Saturday. Counting from 1 picks the nth such day:
  // Fridays fall on the 5th and 12th, so n = 2 gives the 12th. Both 0 and -1 pick the last one in
  // the month.
  for (const Nth& c : nths)
    EXPECT_EQ(GetDate_DayOfWeek(2024, 1, c.weekday, c.n), c.date) << "weekday " << c.weekday << " n " << c.n;
  EXPECT_EQ(GetDate_LastDayOfWeek(2024, 2, 4), 20240229);
  EXPECT_EQ(GetDayOfWeek(2024, 1, 1), 1);
  // The last day of 1899 is refused with -1, just like a month or day out of range.
  EXPECT_EQ(GetDayOfWeek(1899, 12, 31), -1);
  EXPECT_EQ(GetDayOfWeek(2024, 13, 1), -1);
  EXPECT_EQ(GetDayOfWeek(2024, 1, 32), -1);
}

TEST(Dates, TextsWithTheDefaultSeparator) {
  // The installation configures one; without it the default holds.
  SetCfgValue("SystemValue", "DateSeperator", "");
  char out[11] = {};
  _IntToDate(20240305, out);
  EXPECT_STREQ(out, "2024-03-05");
  char ose[12];
  std::memset(ose, 'x', sizeof ose);
  _IntToDate_OSE(19991231, ose);
  EXPECT_EQ(Bytes(ose, 11), "1999-12-31x") << "no terminator written";
  char text[] = "2024/03/05 10-11";
  // The two slashes of the date become the separator, while the text after the date keeps its own
  // characters.
  _ConvertDateStr(text, 4);
  EXPECT_STREQ(text, "2024-03-05 10-11");
  utltest::LoadedEngine::Reload();
}

TEST(CodePages, WholeTexts) {
  const char* sjis = "\x93\xfa\x96\x7b";  // 日本
  int size = 0;
  // A null output only asks for the size: six bytes of UTF-8 plus one for a terminator.
  EXPECT_EQ(ConvSJistoUtf8(sjis, nullptr, size), 1);
  EXPECT_EQ(size, 7);
  char out[16];
  std::memset(out, 'x', sizeof out);
  size = sizeof out;
  ConvSJistoUtf8(sjis, out, size);
  // The converting call reports the bytes written, without a terminator, and the 'x' in the
  // seventh byte shows that none was added.
  EXPECT_EQ(size, 6);
  EXPECT_EQ(Bytes(out, 7), "\xe6\x97\xa5\xe6\x9c\xac" "x");
  // The Shift-JIS text needs four bytes, so three are too few for it.
  size = 3;
  ConvUtf8toSJis("\xe6\x97\xa5\xe6\x9c\xac", out, size);
  EXPECT_EQ(size, 3) << "never more than the buffer holds";
  size = sizeof out;
  ConvUtf8toSJis("\xe6\x97\xa5\xe6\x9c\xac", out, size);
  EXPECT_EQ(Bytes(out, static_cast<size_t>(size)), sjis);
}

TEST(CodePages, FieldsKeepTheirOffsets) {
  // Two fields of a fixed record: 4 bytes at 0 ("AB" padded), 8 at 4 (日本).
  const char record[12] = {'A', 'B', 0, 0, '\x93', '\xfa', '\x96', '\x7b', 0, 0, 0, 0};
  char out[12];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(FullCnvSJIS2UTF8(record, sizeof record, out), 1);
  // Only the text inside each field changes length: the second grows from four to six bytes but
  // still starts at offset 4.
  EXPECT_EQ(Bytes(out, 12), Bytes("AB\0\0\xe6\x97\xa5\xe6\x9c\xac\0\0", 12));
  char back[12];
  EXPECT_EQ(FullCnvUTF82SJIS(out, sizeof out, back), 1);
  EXPECT_EQ(Bytes(back, 12), Bytes(record, 12));

  // A field that grows is cut on a whole character before the next field.
  const char tight[8] = {'\x93', '\xfa', '\x96', '\x7b', 0, 'Z', 0, 0};
  // The first field has five bytes before the 'Z', but its text needs six in UTF-8. One character
  // of three bytes is kept, two zeros fill the gap and the 'Z' stays at offset 5.
  char cut[8];
  FullCnvSJIS2UTF8(tight, sizeof tight, cut);
  EXPECT_EQ(Bytes(cut, 8), Bytes("\xe6\x97\xa5\0\0Z\0\0", 8));
  // The last field stops at the end of the record.
  const char last[4] = {0, '\x93', '\xfa', '\x96'};
  // The three bytes from offset 1 hold one whole character and the first half of another. The
  // whole one takes all three bytes in UTF-8, so the record ends without a terminator.
  char end[4];
  FullCnvSJIS2UTF8(last, sizeof last, end);
  EXPECT_EQ(Bytes(end, 4), Bytes("\0\xe6\x97\xa5", 4));
}

}  // namespace
