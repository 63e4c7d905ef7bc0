// The rules of a run that need no window: numeric texts, value lists with
// the tolerance, the odometer, the combination count and the progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptimizeRules.h"

namespace {

using sysopt::ValueLists;

// The table pins the odd corners: an empty text and a lone minus count as numeric, a leading dot
// passes only after a minus, and a plus sign, an exponent, a blank or a second dot is refused.
TEST(OptimizeRules, NumericTexts) {
  const struct {
    const char* text;
    bool numeric;
  } cases[] = {{"14", true},  {"-2.5", true}, {"", true},     {"0.", true},    {"10.00", true},
               {"close", false}, {"1.2.3", false}, {".5", false}, {"+3", false}, {"1 ", false},
               {"1e3", false}, {"--1", false}, {"-", true},     {"3-", false}, {"-.5", true}};
  for (const auto& c : cases) EXPECT_EQ(sysopt::IsNumericText(c.text), c.numeric) << "'" << c.text << "'";
}

// Each row gives current, start, end and step. The current value is the whole list when the start
// lies above the end or the step is not positive. In the last case the end is 1e-9 below the
// start, less than the tolerance, so the list holds the start 5.00 and not the current 7.00.
TEST(OptimizeRules, ValueListsFollowTheToleranceRule) {
  const struct {
    sysopt::RowRange row;
    std::vector<std::string> values;
  } cases[] = {
      {{7, 5, 20, 5}, {"5.00", "10.00", "15.00", "20.00"}},
      {{0, 0, 0.3, 0.1}, {"0.00", "0.10", "0.20", "0.30"}},  // the sum ends just above 0.3
      {{0, 0.1, 1.0, 0.1}, {"0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "1.00"}},
      {{7, 10, 5, 1}, {"7.00"}},   // start above end
      {{7, 1, 5, 0}, {"7.00"}},    // no step
      {{7, 1, 5, -1}, {"7.00"}},   // negative step
      {{7, 3, 3, 1}, {"3.00"}},    // start equal to end
      {{-2.5, -3, -1, 1}, {"-3.00", "-2.00", "-1.00"}},
      {{7, 5, 5 - 1e-9, 1}, {"5.00"}},  // within the tolerance: equal, not above
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sysopt::ValueList(c.row), c.values)
        << c.row.current << " " << c.row.start << ".." << c.row.end << " by " << c.row.step;
  }
  // This is exactly 2 to the power -26, so the literal has an exact double.
  EXPECT_DOUBLE_EQ(sysopt::Tolerance(), 1.4901161193847656e-08);
}

TEST(OptimizeRules, TheFirstRowChangesFastest) {
  const ValueLists lists = {{"x1", "x2"}, {"y1", "y2", "y3"}};
  sysopt::CombinationCounter counter(lists);
  std::vector<std::vector<std::string>> seen;
  for (; !counter.Finished(); counter.Advance()) seen.push_back(counter.Current());
  const std::vector<std::vector<std::string>> expected = {{"x1", "y1"}, {"x2", "y1"}, {"x1", "y2"},
                                                          {"x2", "y2"}, {"x1", "y3"}, {"x2", "y3"}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(counter.Current().empty()) << "a finished counter holds nothing";
}

TEST(OptimizeRules, ThreeRowsOfTwoThreeAndFour) {
  const ValueLists lists = {{"a", "b"}, {"1", "2", "3"}, {"p", "q", "r", "s"}};
  sysopt::CombinationCounter counter(lists);
  EXPECT_EQ(counter.Total(), 24);
  int changesFirst = 0, changesThird = 0;
  std::vector<std::string> last = counter.Current();
  int count = 1;
  // The count starts at 1 because the first combination is read before the loop, whose body then
  // runs for combinations 2 to 24.
  for (counter.Advance(); !counter.Finished(); counter.Advance(), ++count) {
    if (counter.Current()[0] != last[0]) ++changesFirst;
    if (counter.Current()[2] != last[2]) ++changesThird;
    last = counter.Current();
  }
  EXPECT_EQ(count, 24);
  EXPECT_EQ(changesFirst, 23) << "the first row changes on every step";
  EXPECT_EQ(changesThird, 3) << "the third row every 6 steps";
}

TEST(OptimizeRules, CombinationCounts) {
  EXPECT_EQ(sysopt::CombinationCount({}), 0);
  EXPECT_EQ(sysopt::CombinationCount({{"a"}, {}}), 0);
  EXPECT_EQ(sysopt::CombinationCount({{"a", "b"}, {"1", "2", "3"}}), 6);
  const std::vector<std::string> big(70000, "v");
  // 70000 * 70000 is above 2147483647; -1 marks that case, while 0 means there is nothing to
  // combine.
  EXPECT_EQ(sysopt::CombinationCount({big, big}), -1) << "4.9e9 does not fit a 32-bit count";
  // One list without values makes the product 0, so the counter is finished before any step.
  sysopt::CombinationCounter empty(ValueLists{{"a"}, {}});
  EXPECT_EQ(empty.Total(), 0);
  EXPECT_TRUE(empty.Finished());
}

TEST(OptimizeRules, ProgressTextAndBar) {
  EXPECT_EQ(sysopt::ProgressText("%d / %d", 24, 1), "24 / 1");
  EXPECT_EQ(sysopt::ProgressPosition(0, 24), 0);
  // 7 * 100 / 24 is 29.17, and the fraction is dropped.
  EXPECT_EQ(sysopt::ProgressPosition(7, 24), 29);
  EXPECT_EQ(sysopt::ProgressPosition(2000000000, 2100000000), 95) << "64-bit arithmetic";
  // A total of zero gives position 0 instead of a division by zero.
  EXPECT_EQ(sysopt::ProgressPosition(1, 0), 0);
}

}  // namespace
