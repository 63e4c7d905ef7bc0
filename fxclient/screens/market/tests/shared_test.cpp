// The broker handlers' shared functions: units to quantity, the spread
// cell, the good-till-date digits, and the prices of a following leg in
// whole-pip and half-pip mode.
#include <cstring>
#include <string>

#include "MarketFixture.h"
#include "platform/mfc/extension.h"
#include "scrmarket/MarketShared.h"

namespace {

// The registry store and the program folder of the whole test program.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

class SharedFunctions : public markettest::MarketScreen {};

// Prices are whole numbers counted in the last decimal place, so 10127 with 3 decimals means
// 10.127. The zeroed structure supplies the terminator that copying the seven characters of the
// code leaves out.
_ST_PRC_INFO Rate(int64_t ask, int64_t bid, int decimals, int unit) {
  _ST_PRC_INFO info{};
  std::memcpy(info.szCode, "USD/JPY", 7);
  info.nAsk = ask;
  info.nBid = bid;
  info.nDecimals = decimals;
  info.nPrcUnit = unit;
  return info;
}

// A buy's limit lies above its base price and its stop the same distance below; for a sell the two
// change places. One pip is ten of the last decimals: two pips on 10127 add or take 20, giving
// 10.147 and 10.107. With nPrcUnit 2 the base is first cut down to a multiple of five, so 10127
// counts as 10125 and gives 10.145 and 10.105.
TEST_F(SharedFunctions, FollowingLegPrices) {
  auto limit = MKT(ComputeLmtPriceEx);
  auto stop = MKT(ComputeRvsLmtPriceEx);
  ASSERT_TRUE(limit && stop);
  struct Case {
    const char* name;
    _ST_PRC_INFO info;
    // A null or empty base takes the rate instead, the ask for side '1' and the bid for side '2'.
    // A given base wins over the rate, which is why those rows can carry a rate of 1.
    const char* base;
    char side;
    int pips;
    // A missing rate or an unknown side still returns 1 and gives an empty price, so a caller has
    // to look at the text as well. More than ten decimals returns 0.
    int result;
    const char *limit, *stop;
  } cases[] = {
      {"buy from the rate", Rate(10127, 10120, 3, 1), nullptr, '1', 2, 1, "10.147", "10.107"},
      {"buy from the rate, half pips", Rate(10127, 10120, 3, 2), nullptr, '1', 2, 1, "10.145", "10.105"},
      {"sell from the rate", Rate(10127, 10120, 3, 1), "", '2', 2, 1, "10.100", "10.140"},
      {"buy from a shown price", Rate(1, 1, 3, 1), "101.235", '1', 20, 1, "101.435", "101.035"},
      {"sell from a shown price", Rate(1, 1, 3, 1), "101.235", '2', 10, 1, "101.135", "101.335"},
      {"half pips round down", Rate(1, 1, 3, 2), "101.232", '1', 1, 1, "101.240", "101.220"},
      {"five decimals", Rate(108512, 108500, 5, 1), nullptr, '1', 3, 1, "1.08542", "1.08482"},
      {"no rate for the side", Rate(0, 10120, 3, 1), nullptr, '1', 2, 1, "", ""},
      {"side of neither", Rate(10127, 10120, 3, 1), nullptr, '3', 2, 1, "", ""},
      {"ten decimals", Rate(1, 1, 10, 1), "1.0", '1', 1, 1, "1.0000000010", "0.9999999990"},
      {"over ten decimals", Rate(1, 1, 11, 1), "1.0", '1', 1, 0, "", ""},
  };
  for (const Case& c : cases) {
    char up[32] = "", down[32] = "";
    EXPECT_EQ(limit(&c.info, c.base, c.side, c.pips, up), c.result) << c.name;
    EXPECT_EQ(stop(&c.info, c.base, c.side, c.pips, down), c.result) << c.name;
    EXPECT_STREQ(up, c.limit) << c.name;
    EXPECT_STREQ(down, c.stop) << c.name;
  }
  char out[32] = "";
  // Without the price info the call fails even though a base price is given.
  EXPECT_EQ(limit(nullptr, "1.0", '1', 1, out), 0);
}

// Each unit of the known pairs here stands for 10,000. Characters that are not digits are skipped,
// so "1a2" is read as 12 and gives 120000, while an unknown pair gives "0" and still succeeds.
TEST_F(SharedFunctions, UnitsToQuantity) {
  auto convert = MKT(ConvUnitsToQty);
  ASSERT_NE(convert, nullptr);
  struct Case {
    const char *code, *units, *quantity;
    int result;
  } cases[] = {
      {"USD/JPY", "3", "30000", 1},      {"USD/JPY", "0", "0", 1},       {"USD/JPY", "", "0", 1},
      {"USD/JPY", "1a2", "120000", 1},   {"XXX/YYY", "3", "0", 1},       {"EUR/JPY", "250", "2500000", 1},
      {"USD/JPY", "999999", "9999990000", 1}, {"USD/JPY", "9999999", "", 0}, {"USD/JPY", "2147483647", "", 0},
  };
  for (const Case& c : cases) {
    // Eleven bytes hold ten digits and the terminator: 999999 units make 9999990000, which just
    // fits, and 9999999 units need eleven digits and are refused. The junk shows that a refusal
    // also empties the buffer.
    char out[11] = "junk";
    EXPECT_EQ(convert(c.code, c.units, out, sizeof out), c.result) << c.code << " " << c.units;
    EXPECT_STREQ(out, c.quantity) << c.code << " " << c.units;
  }
}

TEST_F(SharedFunctions, SpreadAndExpiryDate) {
  ASSERT_NE(Open("MKTSHARED", R"(<dialog frame-size="0" name="MKTSHARED" left="0" top="0" width="200" height="80">
  <cell name="ctlSpd" left="0" top="0" width="80" height="20"/>
  <cell name="gtdDate" left="0" top="30" width="80" height="20"/>
</dialog>)"),
            nullptr);
  auto spread = MKT(PutSpreadValue);
  auto date = MKT(GetGTDDate);
  ASSERT_TRUE(spread && date);
  IUXControl* cell = Find("ctlSpd");
  ASSERT_NE(cell, nullptr);
  // The spread is a minus b in tenths, so 1500 and 1480 differ by 20 and show "2.0". A zero or
  // negative rate on either side blanks the cell, but a negative difference is shown.
  struct Case {
    int64_t a, b;
    const char* shown;
  } cases[] = {{1500, 1480, "2.0"}, {125, 115, "1.0"}, {1500, 0, ""}, {0, 1480, ""}, {-5, 10, ""}, {115, 125, "-1.0"}};
  for (const Case& c : cases) {
    // The old text proves that a blank result was really written and not just left over.
    PutText(cell, "x", true);
    EXPECT_EQ(spread(cell, c.a, c.b), 1);
    EXPECT_EQ(Text(cell, true), c.shown) << c.a << " " << c.b;
  }
  IUXControl* gtd = Find("gtdDate");
  ASSERT_NE(gtd, nullptr);
  PutText(gtd, "2011/11/25", true);
  char digits[11] = {};
  date(digits, gtd);
  EXPECT_STREQ(digits, "20111125");
  PutText(gtd, "", true);
  // An empty date cell and a null control both leave the caller's buffer as it was.
  char untouched[11] = "keep";
  date(untouched, gtd);
  date(untouched, nullptr);
  EXPECT_STREQ(untouched, "keep");
  // Only the separators are removed; a short date is neither padded nor refused.
  PutText(gtd, "2011/1", true);
  char shortDate[11] = {};
  date(shortDate, gtd);
  EXPECT_STREQ(shortDate, "20111");
}

TEST_F(SharedFunctions, TheModuleJoinsTheHostsExtensionModules) {
  ASSERT_NE(markettest::MarketModule(), nullptr);
  bool found = false;
  for (CDynLinkLibrary* library = AfxGetFirstDynLinkLibrary(); library; library = library->m_pNextDLL)
    found = found || library->m_hModule != nullptr;
  EXPECT_TRUE(found) << "scrmarket registers as it loads";
}

}  // namespace
