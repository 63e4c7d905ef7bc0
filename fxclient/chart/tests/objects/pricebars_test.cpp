// The price object's bars: the packed columns beside the records stay equal
// to the records through every way of writing them, whether the columns are
// read between the writes or only after many of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PriceBar.h"
#include "ArrayError.h"

namespace {

// A bar whose values tell where it came from: `seed` in every field.
_ST_DODPB MakeBar(double seed) {
  _ST_DODPB bar;
  bar.dwFlag = static_cast<uint32_t>(seed) | PB_DATA;
  for (int code = 0; code < PRICE_CODES; ++code) bar.dValue[code] = seed * 100 + code;
  return bar;
}

PriceBars MakeBars(int n, double base) {
  PriceBars bars;
  for (int i = 0; i < n; ++i) bars.Add(MakeBar(base + i));
  return bars;
}

// The columns read in the test: the price fields the engine reads and two
// others (a credit slot and the second set).
const int kCodes[] = {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE, PRICE_VOLUME, PRICE_AMOUNT, 25, PRICE_CLOSE2};

// Every built column and the flags against the records.
void ExpectInSync(const PriceBars& bars, const std::string& what) {
  const INT_PTR n = bars.GetSize();
  for (int code : kCodes) {
    const double* column = bars.Column(code);
    for (INT_PTR i = 0; i < n; ++i)
      ASSERT_EQ(column[i], bars[i].dValue[code]) << what << ": field " << code << " of bar " << i;
  }
  const uint32_t* flags = bars.Flags();
  for (INT_PTR i = 0; i < n; ++i) ASSERT_EQ(flags[i], bars[i].dwFlag) << what << ": flags of bar " << i;
}

struct Write {
  const char* name;
  std::function<void(PriceBars&)> apply;
};

// One of every way of writing the bars, each leaving a different mark.
std::vector<Write> Writes() {
  return {
      {"element written through operator[]", [](PriceBars& b) { b[3].dValue[PRICE_CLOSE] = -1; }},
      {"record replaced through operator[]", [](PriceBars& b) { b[4] = MakeBar(900); }},
      {"element written through GetAt", [](PriceBars& b) { b.GetAt(2).dValue[PRICE_HIGH] = -2; }},
      {"element written through ElementAt", [](PriceBars& b) { b.ElementAt(5).dwFlag = PB_PLACEHOLDER; }},
      {"SetAt", [](PriceBars& b) { b.SetAt(0, MakeBar(901)); }},
      {"raw array written", [](PriceBars& b) { b.GetData()[b.GetSize() - 1].dValue[PRICE_OPEN] = -3; }},
      {"records written in a loop", [](PriceBars& b) {
         for (_ST_DODPB& bar : b) bar.dValue[PRICE_VOLUME] += 1;
       }},
      {"grown by SetSize", [](PriceBars& b) { b.SetSize(b.GetSize() + 3); }},
      {"shrunk by SetSize", [](PriceBars& b) { b.SetSize(b.GetSize() - 2); }},
      {"shrunk and grown again", [](PriceBars& b) {
         b.SetSize(2);
         b.SetSize(6);
       }},
      {"SetAtGrow inside", [](PriceBars& b) { b.SetAtGrow(1, MakeBar(902)); }},
      {"SetAtGrow past the end", [](PriceBars& b) { b.SetAtGrow(b.GetSize() + 2, MakeBar(903)); }},
      {"Add", [](PriceBars& b) { b.Add(MakeBar(904)); }},
      {"Append", [](PriceBars& b) { b.Append(MakeBars(3, 910)); }},
      {"Copy of bars", [](PriceBars& b) { b.Copy(MakeBars(4, 920)); }},
      {"Copy of plain records", [](PriceBars& b) { b.Copy(MakeBars(7, 930).records()); }},
      {"assigned", [](PriceBars& b) { b = MakeBars(9, 940); }},
      {"InsertAt in the middle", [](PriceBars& b) { b.InsertAt(2, MakeBar(950), 2); }},
      {"InsertAt past the end", [](PriceBars& b) { b.InsertAt(b.GetSize() + 1, MakeBar(951)); }},
      {"InsertAt of bars", [](PriceBars& b) {
         const PriceBars more = MakeBars(2, 960);
         b.InsertAt(1, &more);
       }},
      {"RemoveAt in the middle", [](PriceBars& b) { b.RemoveAt(1, 2); }},
      {"RemoveAt of the last bars, count past the end", [](PriceBars& b) { b.RemoveAt(b.GetSize() - 2, 10); }},
      {"RemoveAll", [](PriceBars& b) { b.RemoveAll(); }},
      {"RemoveAll, then bars added", [](PriceBars& b) {
         b.RemoveAll();
         b.Add(MakeBar(970));
         b.Add(MakeBar(971));
       }},
  };
}

TEST(KvcPriceBars, ColumnsFollowEveryWriteReadBetweenWrites) {
  for (const Write& write : Writes()) {
    PriceBars bars = MakeBars(8, 1);
    ExpectInSync(bars, std::string("before ") + write.name);
    write.apply(bars);
    ExpectInSync(bars, write.name);
    // The same write again, on columns that are in sync.
    if (bars.GetSize() >= 6) {
      write.apply(bars);
      ExpectInSync(bars, std::string(write.name) + ", twice");
    }
  }
}

TEST(KvcPriceBars, ColumnsFollowManyWritesReadOnlyAfterThem) {
  // Every write in a row, the columns read only at the end, so the marks
  // of many writes add up; then in reverse order.
  for (bool reverse : {false, true}) {
    PriceBars bars = MakeBars(12, 1);
    ExpectInSync(bars, "start");
    std::vector<Write> writes = Writes();
    if (reverse) writes.assign(writes.rbegin(), writes.rend());
    for (const Write& write : writes) {
      if (bars.GetSize() < 8) bars.Append(MakeBars(8, 980));
      write.apply(bars);
    }
    ExpectInSync(bars, reverse ? "all writes in reverse" : "all writes");
  }
}

TEST(KvcPriceBars, AColumnFirstAskedForAfterWritesHoldsTheRecords) {
  PriceBars bars = MakeBars(6, 1);
  const double* close = bars.Column(PRICE_CLOSE);
  EXPECT_EQ(close[2], bars[2].dValue[PRICE_CLOSE]);
  bars[2].dValue[PRICE_LOW] = -7;
  bars.Add(MakeBar(99));
  // The low column did not exist when the bars were written.
  const double* low = bars.Column(PRICE_LOW);
  EXPECT_EQ(low[2], -7);
  EXPECT_EQ(low[6], bars[6].dValue[PRICE_LOW]);
  ExpectInSync(bars, "columns built at different times");
}

TEST(KvcPriceBars, ReadingTheRecordsLeavesTheColumnsAlone) {
  PriceBars bars = MakeBars(4, 1);
  const PriceBars& view = bars;
  const double* close = view.Column(PRICE_CLOSE);
  double sum = 0;
  for (const _ST_DODPB& bar : view) sum += bar.dValue[PRICE_CLOSE];
  sum += view[1].dValue[PRICE_OPEN] + view.GetAt(2).dValue[PRICE_OPEN] + view.GetData()[3].dValue[PRICE_OPEN];
  EXPECT_GT(sum, 0);
  EXPECT_EQ(view.Column(PRICE_CLOSE), close);
}

TEST(KvcPriceBars, CopiesHaveTheirOwnColumns) {
  PriceBars bars = MakeBars(5, 1);
  ExpectInSync(bars, "original");
  PriceBars copy(bars);
  copy[0].dValue[PRICE_CLOSE] = -5;
  ExpectInSync(copy, "copy written");
  ExpectInSync(bars, "original after the copy was written");
  EXPECT_NE(bars.Column(PRICE_CLOSE)[0], -5);
}

TEST(KvcPriceBars, ErrorsOfTheRecordsAndOfTheCodes) {
  PriceBars bars = MakeBars(3, 1);
  ExpectInSync(bars, "start");
  EXPECT_TRUE(kvctest::RaisesArrayError([&] { bars[3].dwFlag = 0; })) << "a bar past the end";
  EXPECT_TRUE(kvctest::RaisesArrayError([&] { bars.SetAt(-1, MakeBar(5)); })) << "a negative index";
  EXPECT_TRUE(kvctest::RaisesArrayError([&] { bars.InsertAt(-1, MakeBar(5)); })) << "an insertion before the first bar";
  EXPECT_TRUE(kvctest::RaisesArrayError([&] { bars.Column(-1); })) << "a negative field code";
  EXPECT_TRUE(kvctest::RaisesArrayError([&] { bars.Column(PRICE_CODES); })) << "a field code past the values";
  ExpectInSync(bars, "after the refused writes");
  PriceBars empty;
  EXPECT_NO_THROW(empty.Column(PRICE_CLOSE));
  EXPECT_NO_THROW(empty.Flags());
}

TEST(KvcPriceBars, ThePriceObjectsWritableRecordIsTakenAsChanged) {
  CDOPriceBar price;
  _ST_DODPRICE* info = nullptr;
  price.GetPriceInfo(&info);
  info->arrBars = MakeBars(4, 1);
  PriceBars* bars = nullptr;
  price.GetPriceDatas(-1, &bars);
  ExpectInSync(*bars, "loaded");
  price.GetPriceData(0, 2)->dValue[PRICE_CLOSE] = -9;
  EXPECT_EQ(bars->Column(PRICE_CLOSE)[2], -9);
  EXPECT_EQ(price.GetPriceData(0, 4), nullptr);
  price.ClearData(6, 1);
  ExpectInSync(*bars, "cleared and sized");
}

}  // namespace
