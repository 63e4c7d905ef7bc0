// Bar indices to dates and times and back, for every period code, inside
// the data and beyond both ends; the bars the time axis labels; the
// previous day's last bar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ObjFactory.h"
#include "PriceBar.h"

namespace {

// Dates are written as year, month and day in one number, so 1091201 is followed by 1100101 a
// month later; times are hours, minutes and seconds, so 90500 is five past nine. The sequence
// tells ticks within one second apart.
struct Stamp {
  int date, time, sequence = 0;
};

// Builds a price object holding these bars, and the caller owns it. Going by the cases below, type
// 0 is tick, 1 minute, 2 hour, 3 day, 4 week and 5 month, and length counts units of that period.
std::unique_ptr<CDOPriceBar> Chart(int type, int length, const std::vector<Stamp>& stamps) {
  std::unique_ptr<CDOPriceBar> price(static_cast<CDOPriceBar*>(EC_CreateDrawObj(0, 0)));
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  info->nTimeType = type;
  info->nTimeGap = length;
  // The loop below writes bars by index, so the array must have its full size first.
  price->ClearData(static_cast<int>(stamps.size()), 0);
  for (size_t i = 0; i < stamps.size(); ++i) {
    _ST_DODPB& bar = info->arrBars[static_cast<INT_PTR>(i)];
    // The sequence sits above the low eight flag bits: 3 becomes 0x300 beside PB_DATA.
    bar.dwFlag = PB_DATA | (static_cast<uint32_t>(stamps[i].sequence) << 8);
    bar.dValue[PRICE_DATE] = stamps[i].date;
    bar.dValue[PRICE_TIME] = stamps[i].time;
  }
  return price;
}

TEST(PriceTime, IndexToTimeInsideAndBeyond) {
  // Beyond the data the time is extrapolated from the nearest end bar. With a last bar at index 2
  // and 14:55, index 4 is two steps of five minutes on, 15:05. A month step counts 30 days, so
  // 1090301 leads to 1090331, not to April 1.
  struct Case {
    const char* name;
    int type, length;
    std::vector<Stamp> bars;
    int bar;
    int result, date, time, sequence;
  } cases[] = {
      {"minute, two past the last", 1, 5, {{1090315, 144500}, {1090315, 145000}, {1090315, 145500}}, 4, 1, 1090315, 150500, -1},
      {"minute, inside", 1, 5, {{1090315, 144500}, {1090315, 145000}}, 1, 1, 1090315, 145000, -1},
      {"minute, before midnight", 1, 15, {{1090315, 1000}}, -1, 1, 1090314, 235500, -1},
      {"hour, past the end", 2, 1, {{1090315, 230000}}, 2, 1, 1090316, 10000, -1},
      {"day, one before", 3, 1, {{1090302, 0}, {1090303, 0}}, -1, 1, 1090301, 0, -1},
      {"day, across a month", 3, 1, {{1090227, 0}, {1090228, 0}}, 2, 1, 1090301, 0, -1},
      {"week", 4, 1, {{1090302, 0}}, 1, 1, 1090309, 0, -1},
      {"month", 5, 1, {{1090301, 0}}, 1, 1, 1090331, 0, -1},
      {"tick, inside with its sequence", 0, 1, {{1090315, 90000, 0}, {1090315, 90000, 3}}, 1, 1, 1090315, 90000, 3},
      {"tick, beyond", 0, 30, {{1090315, 30}}, -3, 1, 1090314, 235900, 0},
      {"unknown period", 7, 1, {{1090315, 0}}, 3, 0, -1, -1, -1},
      {"no bars", 1, 1, {}, 0, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    auto price = Chart(c.type, c.length, c.bars);
    // The outputs start at -1, the value expected after a refused conversion, so a partial write
    // would show.
    double date = -1, time = -1;
    int sequence = -1;
    EXPECT_EQ(price->ConvertI2T(nullptr, date, time, sequence, c.bar), c.result) << c.name;
    EXPECT_EQ(date, c.date) << c.name;
    EXPECT_EQ(time, c.time) << c.name;
    EXPECT_EQ(sequence, c.sequence) << c.name;
  }
}

TEST(PriceTime, TimeToIndexInsideAndBeyond) {
  const std::vector<Stamp> minutes = {{1090315, 90000}, {1090315, 90500}, {1090315, 91000}, {1090316, 90000}};
  const std::vector<Stamp> days = {{1090302, 0}, {1090303, 0}, {1090305, 0}};
  const std::vector<Stamp> ticks = {{1090315, 90000, 0}, {1090315, 90000, 1}, {1090315, 90005, 0}};
  // Inside minute or day data the last bar not later than the time is taken: 9:07:30 gives the
  // 9:05 bar. Outside, the distance is divided by the bar length: 9:15 is 15 minutes after the
  // last bar, three steps of five, so 3 + 3. A tick time that matches no bar gives 0 here.
  struct Case {
    const char* name;
    int type, length;
    const std::vector<Stamp>* bars;
    int date, time, sequence;
    int result, bar;
  } cases[] = {
      {"minute between two bars", 1, 5, &minutes, 1090315, 90730, 0, 1, 1},
      {"minute exactly, seconds ignored", 1, 5, &minutes, 1090315, 91059, 0, 1, 2},
      {"minute, the next day's bar", 1, 5, &minutes, 1090316, 90000, 0, 1, 3},
      {"minute, after the last", 1, 5, &minutes, 1090316, 91500, 0, 1, 3 + 3},
      {"minute, before the first", 1, 5, &minutes, 1090315, 85000, 0, 1, -2},
      {"day inside, a missing day", 3, 1, &days, 1090304, 0, 0, 1, 1},
      {"day, ten after the last", 3, 1, &days, 1090315, 0, 0, 1, 2 + 10},
      {"day, before the first", 3, 1, &days, 1090225, 0, 0, 1, -5},
      {"day, length 0", 3, 0, &days, 1090315, 0, 0, 0, -9},
      {"tick, present", 0, 1, &ticks, 1090315, 90000, 1, 1, 1},
      {"tick, not present", 0, 1, &ticks, 1090315, 90003, 0, 1, 0},
      {"tick, after the last", 0, 5, &ticks, 1090315, 90015, 0, 1, 2 + 2},
  };
  for (const Case& c : cases) {
    auto price = Chart(c.type, c.length, *c.bars);
    // Starts at a value that a successful case does not expect; the length 0 case relies on it
    // staying untouched.
    int bar = -9;
    EXPECT_EQ(price->ConvertT2I(nullptr, c.date, c.time, c.sequence, bar), c.result) << c.name;
    EXPECT_EQ(bar, c.bar) << c.name;
  }
  int bar = -9;
  EXPECT_EQ(Chart(1, 1, {})->ConvertT2I(nullptr, 1090315, 0, 0, bar), 0);
}

TEST(PriceTime, AxisLabelsByPeriod) {
  // The label depends on the bar and the one before it. A day bar is labelled even within a month,
  // while a month bar needs a new year: 1090301 to 1090401 gives 0, 1091201 to 1100101 gives 1.
  struct Case {
    const char* name;
    int type, length;
    std::vector<Stamp> bars;
    int bar, result;
  } cases[] = {
      {"first bar", 2, 1, {{1090315, 230000}, {1090316, 0}}, 0, 1},
      {"hour, a new day", 2, 1, {{1090315, 230000}, {1090316, 0}}, 1, 1},
      {"hour 4", 2, 1, {{1090316, 30000}, {1090316, 40000}}, 1, 1},
      {"hour 5", 2, 1, {{1090316, 40000}, {1090316, 50000}}, 1, 0},
      {"hour 8 at length 5", 2, 5, {{1090316, 30000}, {1090316, 80000}}, 1, 1},
      {"minute 15 at length 5", 1, 5, {{1090316, 91000}, {1090316, 91500}}, 1, 1},
      {"minute 10 at length 5", 1, 5, {{1090316, 90500}, {1090316, 91000}}, 1, 0},
      {"tick second 5", 0, 1, {{1090316, 90004}, {1090316, 90005}}, 1, 1},
      {"day, same month", 3, 1, {{1090316, 0}, {1090317, 0}}, 1, 1},
      {"day, month turns", 3, 1, {{1090331, 0}, {1090401, 0}}, 1, 1},
      {"month, same year", 5, 1, {{1090301, 0}, {1090401, 0}}, 1, 0},
      {"month, a new year", 5, 1, {{1091201, 0}, {1100101, 0}}, 1, 1},
      {"outside, the previous bar inside", 3, 1, {{1090316, 0}}, 1, 1},
  };
  for (const Case& c : cases) {
    auto price = Chart(c.type, c.length, c.bars);
    double date = 0, time = 0;
    int sequence = 0;
    EXPECT_EQ(price->CanPrintAxis(nullptr, date, time, sequence, c.bar), c.result) << c.name;
  }
  double date = 0, time = 0;
  int sequence = 0;
  // Period 9 cannot be converted to a time, so bar 4, beyond the single bar, gets no label.
  EXPECT_EQ(Chart(9, 1, {{1090316, 0}})->CanPrintAxis(nullptr, date, time, sequence, 4), 0) << "not convertible";
}

TEST(PriceTime, PreviousDay) {
  auto price = Chart(1, 60, {{1090315, 90000}, {1090315, 100000}, {1090316, 90000}, {1090316, 100000}});
  int bar = -1;
  // Bar 2 opens the 16th, so the search goes back to bar 1, the last one of the 15th.
  EXPECT_EQ(price->FindPreDay(nullptr, bar, 2, 0), 1);
  EXPECT_EQ(bar, 1);
  // Index 9 lies outside the four bars. The one-day chart below also answers 0, as it has no
  // earlier day to find.
  EXPECT_EQ(price->FindPreDay(nullptr, bar, 9, 0), 0);
  auto oneDay = Chart(1, 60, {{1090315, 90000}, {1090315, 100000}});
  EXPECT_EQ(oneDay->FindPreDay(nullptr, bar, 1, 0), 0);
}

}  // namespace
