// The screen's helpers: history query windows, list-field escapes and
// default data ranges.
#include "ChartScreenFixture.h"

namespace {


// Each row gives the arguments of one query and the window expected for it. An end of 0 means that
// the server time is the reference; otherwise the end itself is. Two weeks back from the server
// time is 1766275200 - 1209600 = 1765065600.
TEST(HistoryQueryWindow, StartAndBarCountPerRangeType) {
  constexpr long kServer = 1766275200, kEnd = 1760000000;
  struct Case {
    const char* name;
    int rangeType;
    // The meaning of count follows the range type: a number of days, weeks, months or years, a
    // number of bars for type 4, and the start time itself for type 5.
    long count, end;
    int period;
    long start;
    // Zero when the start time alone bounds the query. When bars are asked for, start carries the
    // reference time instead. For 100 years the subtraction would give -1387324800, hence the
    // start of 0 in that row.
    int bars;
  } cases[] = {
      {"days back from the server time", 0, 3, 0, 3, kServer - 3 * 86400, 0},
      {"weeks back", 1, 2, 0, 3, kServer - 2 * 604800, 0},
      {"a month is 30 days, from the end date", 2, 1, kEnd, 3, kEnd - 2592000, 0},
      {"years of 365 days", 3, 3, 0, 3, kServer - 3 * 31536000L, 0},
      {"bars from the reference time", 4, 500, 0, 3, kServer, 500},
      {"a start date", 5, 1700000000, 0, 3, 1700000000, 0},
      {"an unknown range type asks for 1000 bars", 9, 5, 0, 3, kServer, 1000},
      {"a start before 1970 becomes 0", 3, 100, 0, 3, 0, 0},
      {"ticks start at most 14 days back", 0, 30, 0, 5, kServer - 1209600, 0},
      {"seconds too", 1, 3, 0, 6, kServer - 1209600, 0},
      {"a second range inside 14 days stays", 1, 1, 0, 6, kServer - 604800, 0},
      {"minutes are not held back", 0, 30, 0, 4, kServer - 30 * 86400, 0},
      {"a tick range inside 14 days stays", 0, 1, 0, 5, kServer - 86400, 0},
  };
  for (const Case& c : cases) {
    const qcchart::HistoryWindow w = qcchart::HistoryQueryWindow(c.rangeType, c.count, c.end, kServer, c.period);
    EXPECT_EQ(w.start, c.start) << c.name;
    EXPECT_EQ(w.bars, c.bars) << c.name;
  }
}

TEST(ListFieldEscapes, EveryTextSurvivesAndPlainTextsReadAsBefore) {
  // "%7C stays" already looks like an escape. It survives the round trip only if the % is escaped
  // as well; otherwise it would come back as "| stays".
  for (const char* text : {"plain", "a|b", "x,y", "100%", "%7C stays", "|,%|", ""}) {
    const CString escaped = qcchart::EscapeListField(text);
    EXPECT_EQ(escaped.Find('|'), -1) << text;
    EXPECT_EQ(escaped.Find(','), -1) << text;
    EXPECT_EQ(qcchart::UnescapeListField(escaped), text) << text;
  }
  EXPECT_EQ(qcchart::UnescapeListField("old name"), "old name");
  EXPECT_EQ(qcchart::UnescapeListField("50% off"), "50% off") << "a lone % of an older workspace";
}

TEST(DerivedSettings, AreLeftOutOfASettingsOrTemplateTextWhereverTheyStand) {
  const std::string sep = "`$&";
  // Adds the separator after the last part too, so a value is closed on both sides.
  const auto text = [&](std::initializer_list<const char*> parts) {
    std::string t;
    for (const char* p : parts) t += std::string(p) + sep;
    return CString(t);
  };
  // The key and both separators stay and just the value goes, so the key/value pairs behind it
  // keep their places. The series row uses $$$ as separator, which leaves six $ in a row where
  // SPOT stood. A value without a closing separator is left untouched.
  struct Case {
    const char* name;
    CString in, out;
  } cases[] = {
      {"among other keys", text({"CHART_A", "1", "CHART_VISIBLEDATACNT", "158", "CHART_B", "2"}),
       text({"CHART_A", "1", "CHART_VISIBLEDATACNT", "", "CHART_B", "2"})},
      {"twice, as a template holds it", "x$$$" + text({"CHART_VISIBLEDATACNT", "0"}) + "$$$y" + text({"CHART_VISIBLEDATACNT", "7"}),
       "x$$$" + text({"CHART_VISIBLEDATACNT", ""}) + "$$$y" + text({"CHART_VISIBLEDATACNT", ""})},
      {"a series' symbol type", "9$$$5$$$CHART_OHLCDATASYMTYPE$$$SPOT$$$10$$$5$$$CHART_OHLCDATAPERIOD$$$1$$$",
       "9$$$5$$$CHART_OHLCDATASYMTYPE$$$$$$10$$$5$$$CHART_OHLCDATAPERIOD$$$1$$$"},
      {"none", text({"CHART_A", "158"}), text({"CHART_A", "158"})},
      {"cut short", CString("CHART_VISIBLEDATACNT" + sep + "15"), CString("CHART_VISIBLEDATACNT" + sep + "15")},
  };
  for (const Case& c : cases) EXPECT_EQ(qcchart::WithoutDerivedSettings(c.in), c.out) << c.name;
}

TEST(DefaultDataRange, PerPeriodType) {
  struct Case {
    int period, type, count;
  } cases[] = {{0, 3, 30}, {1, 3, 30}, {2, 3, 10}, {3, 3, 3}, {4, 0, 3}, {5, 0, 1}, {6, 0, 2}, {7, 0, 1}, {-1, 0, 1}};
  for (const Case& c : cases) {
    // These start values equal the expected result for periods 5, 7 and -1, so those rows hold
    // whether the function writes the pair or leaves it alone.
    int type = 0, count = 1;
    qcchart::GetDefaultDataRange(c.period, type, count);
    EXPECT_EQ(type, c.type) << "period " << c.period;
    EXPECT_EQ(count, c.count) << "period " << c.period;
  }
}

}  // namespace
