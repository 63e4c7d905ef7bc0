// The fill-each-time time line: series with different bar times and
// periods merged onto one line, and flat bars where a series has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cvt4FXEachTime.h"

namespace {

using scrchart::CFXTimeLine;

// A bar of the day 2026-12-30 (as the chart keeps dates) at `time`.
_ST_DODPB Bar(int time, double close, int date = 1261230) {
  // The four prices are all set to the close, so a bar stands for one number and a test can follow
  // a series by its closes alone. The date counts years from 1900: 2026 gives 126, and 126 * 10000
  // + 1230 is 1261230.
  _ST_DODPB bar;
  bar.dwFlag = PB_DATA;
  bar.dValue[PRICE_DATE] = date;
  bar.dValue[PRICE_TIME] = time;
  for (int at : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) bar.dValue[at] = close;
  return bar;
}

// Writes each bar as time=close with a space after it, and puts an "f" behind the time when
// PB_DATA is not set, which marks a filled bar. Both numbers are cut to int, so the closes used
// here must be whole to show up unchanged.
std::string Times(const std::vector<_ST_DODPB>& bars) {
  std::string out;
  for (const _ST_DODPB& b : bars)
    out += std::to_string(static_cast<int>(b.dValue[PRICE_TIME])) + ((b.dwFlag & PB_DATA) ? "" : "f") + "=" +
           std::to_string(static_cast<int>(b.dValue[PRICE_CLOSE])) + " ";
  return out;
}

// Writes the entries as date:time, each followed by a space, so the expected texts in the tables
// below end in a space too.
std::string Line(const CFXTimeLine& line) {
  std::string out;
  for (const auto& e : line.entries) out += std::to_string(e.date) + ":" + std::to_string(e.time) + " ";
  return out;
}

// Each case builds one line from both series, then fills each series against it. The names a and b
// matter: their position in the series list is the index handed to the fill.
TEST(EachTime, SeriesOfDifferentTimesAndPeriodsShareOneLine) {
  struct Case {
    const char* name;
    int periodType;
    std::vector<_ST_DODPB> a, b;
    std::string line, filledA, filledB;
  };
  // In the first case 10:02 occurs only in b, so a gets a flat bar there with its last close,
  // "100200f=2". A real bar keeps its own time even where the line has a rounded one: on the hour
  // chart the line says 100000, but b still shows 103000=5.
  const std::vector<Case> cases = {
      {"two minute series",
       1,
       {Bar(100000, 1), Bar(100100, 2), Bar(100300, 3)},
       {Bar(100000, 7), Bar(100200, 8)},
       "1261230:100000 1261230:100100 1261230:100200 1261230:100300 ",
       "100000=1 100100=2 100200f=2 100300=3 ",
       "100000=7 100100f=7 100200=8 100300f=8 "},
      {"a series starting later: flat bars of 0 before its first",
       1,
       {Bar(100000, 1), Bar(100100, 2)},
       {Bar(100100, 9)},
       "1261230:100000 1261230:100100 ",
       "100000=1 100100=2 ",
       "100000f=0 100100=9 "},
      {"seconds are cut on a minute chart",
       1,
       {Bar(100000, 1)},
       {Bar(100030, 5), Bar(100115, 6)},
       "1261230:100000 1261230:100100 ",
       "100000=1 100100f=1 ",
       "100000=5 100100=6 "},
      {"an hour chart: 10:00 and 10:30 are one time",
       2,
       {Bar(100000, 1), Bar(110000, 2)},
       {Bar(103000, 5)},
       "1261230:100000 1261230:110000 ",
       "100000=1 110000=2 ",
       "103000=5 110000f=5 "},
      {"the other series starts first and becomes the base",
       1,
       {Bar(100200, 3)},
       {Bar(100000, 7), Bar(100100, 8)},
       "1261230:100000 1261230:100100 1261230:100200 ",
       "100000f=0 100100f=0 100200=3 ",
       "100000=7 100100=8 100200f=8 "},
  };
  for (const Case& c : cases) {
    // The fill adds bars to the vector it is given, so the case's own series are copied and the
    // table stays as written.
    std::vector<_ST_DODPB> a = c.a, b = c.b;
    std::vector<std::vector<_ST_DODPB>*> series = {&a, &b};
    CFXTimeLine line;
    scrchart::BuildTimeLine(&line, series, c.periodType);
    EXPECT_EQ(Line(line), c.line) << c.name;
    // The -1 says that no entry has been filled yet, so the fill starts at the first one. The last
    // argument is the place of the series in the list and of its end in line.seriesEnd. The line
    // must be built before this, from all series, or the bars could not be matched to shared
    // entries.
    scrchart::FillOnTimeLine(&line, &a, c.periodType, -1, 0);
    scrchart::FillOnTimeLine(&line, &b, c.periodType, -1, 1);
    EXPECT_EQ(Times(a), c.filledA) << c.name;
    EXPECT_EQ(Times(b), c.filledB) << c.name;
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(line.seriesEnd.size(), 2u) << c.name;
    EXPECT_EQ(line.seriesEnd[0], static_cast<int>(a.size()) - 1) << c.name;
    EXPECT_EQ(a.size(), line.entries.size()) << c.name << ": bar i of every series at entry i";
    EXPECT_EQ(b.size(), line.entries.size()) << c.name;
  }
}

// The result is -1, 0 or 1, as the first entry lies before, on or after the second. How much of
// date and time counts depends on the period type.
TEST(EachTime, MonthsCompareByYearAndMonthAndDaysByDate) {
  struct Case {
    int periodType;
    scrchart::TimeLineEntry a, b;
    int order;
  };
  // For period 5, December 1 and December 30 are equal, while November 30 comes before December 1.
  // For period 2, 10:00 and 10:59 fall in the same hour and are equal. In the last row the date
  // decides first: a time of 0 on the 31st is still later than 23:59 on the 30th.
  for (const Case& c : std::vector<Case>{{5, {1261201, 0}, {1261230, 0}, 0},
                                         {5, {1261130, 0}, {1261201, 0}, -1},
                                         {3, {1261230, 0}, {1261230, 235900}, 0},
                                         {4, {1261229, 0}, {1261230, 0}, -1},
                                         {2, {1261230, 100000}, {1261230, 105900}, 0},
                                         {1, {1261230, 100000}, {1261230, 100100}, -1},
                                         {0, {1261231, 0}, {1261230, 235900}, 1}})
    EXPECT_EQ(scrchart::CompareOnTimeLine(c.periodType, c.a, c.b), c.order)
        << c.periodType << ": " << c.a.date << " " << c.a.time << " / " << c.b.date << " " << c.b.time;
  // The time an entry carries: period 1 drops the seconds, 100030 to 100000, and period 3 has no
  // time of day, so it gives 0.
  EXPECT_EQ(scrchart::TimeLineTime(1, 100030), 100000);
  EXPECT_EQ(scrchart::TimeLineTime(3, 100030), 0);
  const _ST_DODPB flat = scrchart::FlatBar({1261230, 100200}, 156.5);
  // The flag word is compared whole, so one more bit set on a filled bar would fail here.
  EXPECT_EQ(flat.dwFlag, 0x40000004u);
  EXPECT_EQ(flat.dwAvgFlag, 1u);
  EXPECT_EQ(flat.dValue[PRICE_HIGH], 156.5);
}

// A new bar of one series after the line was filled: its time merged in,
// and both series filled on from the last entry.
TEST(EachTime, NewBarsMergeInAndFillOnFromTheLastEntry) {
  std::vector<_ST_DODPB> a = {Bar(100000, 1), Bar(100100, 2)}, b = {Bar(100000, 7)};
  std::vector<std::vector<_ST_DODPB>*> series = {&a, &b};
  CFXTimeLine line;
  scrchart::BuildTimeLine(&line, series, 1);
  scrchart::FillOnTimeLine(&line, &a, 1, -1, 0);
  scrchart::FillOnTimeLine(&line, &b, 1, -1, 1);
  // Taken before the merge, while the line has two entries, so it is 1: the index of the last
  // entry both series are filled to.
  const int last = static_cast<int>(line.entries.size()) - 1;
  // The list holds pointers to the vectors and not to their bars, so it stays valid when push_back
  // moves the bars to new storage.
  a.push_back(Bar(100300, 4));
  scrchart::MergeNewTimes(&line, series, 1);
  EXPECT_EQ(Line(line), "1261230:100000 1261230:100100 1261230:100300 ");
  // Goes on after entry 1 and leaves the earlier bars alone. Series b has no bar at 10:03, and its
  // last bar is itself a flat one with close 7, so that close is carried on once more.
  scrchart::FillOnTimeLine(&line, &a, 1, last, 0);
  scrchart::FillOnTimeLine(&line, &b, 1, last, 1);
  EXPECT_EQ(Times(a), "100000=1 100100=2 100300=4 ");
  EXPECT_EQ(Times(b), "100000=7 100100f=7 100300f=7 ");
}

}  // namespace
