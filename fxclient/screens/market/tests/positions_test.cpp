// The brokers' position screens as shipped, fed by hand: the valuation of
// a row by the rate of its own symbol or of the yen pair converting it
// (current rate, conversion rate, truncated yen valuation and total), the
// rows a rate leaves alone, the summary's market names, the VMOTC
// settle-all question and the symbol names of the VMOTC lists.
#include <QCoreApplication>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "scrmarket/MarketPositions.h"
#include "scrorder/ListHelpers.h"

namespace {

QNTEST_QT_APPLICATION();

using markettest::FakeOrder;

// The OTC grid record's fields the valuation reads and writes.
constexpr size_t kCode = 32, kSide = 42, kQty = 87, kOpen = 107, kCurrent = 147, kConversion = 167, kValue = 202,
                 kSwap = 217, kTotal = 247, kRowWidth = 264;
// The sides are spelled as the two Shift-JIS bytes the record holds, so the encoding of this
// source file does not matter.
constexpr char kBuy[] = "\x94\x83";   // 買
constexpr char kSell[] = "\x94\x84";  // 売

// Every modal loop the screens start is answered by the hook with answer_ and counted in asked_,
// so no test waits for a user. The helpers write rows as raw bytes at fixed offsets and read them
// back the same way.
class Positions : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ++asked_;
      return answer_;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    MarketScreen::TearDown();
  }
  // The name may belong to a grid, whose bound record set is taken, or to a control that is a
  // record set itself, such as rs_price. Null comes back when neither is found.
  IUXDataRecordset* Rows(const char* name) {
    IUXDataRecordset* rows = nullptr;
    if (IUXCtlGrid* grid = Find<IUXCtlGrid>(name, IID_IUXCtlGrid)) {
      grid->GetRecordsetPtr(&rows);
    } else if (IUXControl* control = Find(name)) {
      control->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&rows));
    }
    // The reference is given back at once, so callers borrow the pointer while the open screen
    // keeps the record set alive. They must not release it.
    if (rows) rows->Release();
    return rows;
  }
  // Copies neither a terminator nor padding and checks no width. It relies on a zero-filled buffer
  // and on text that fits its field.
  static void Put(std::vector<unsigned char>& r, size_t at, const std::string& text) {
    std::memcpy(r.data() + at, text.data(), text.size());
  }
  // Current rate, conversion, value and total stay zero bytes, so a blank one read later means no
  // valuation has filled it.
  void AddPosition(const std::string& code, bool buy, const char* qty, const char* open, const char* swap) {
    std::vector<unsigned char> r(kRowWidth, 0);
    Put(r, kCode, code);
    Put(r, kSide, buy ? kBuy : kSell);
    Put(r, kQty, qty);
    Put(r, kOpen, open);
    Put(r, kSwap, swap);
    Rows("grid01")->AddRecord(r.data(), static_cast<LONG>(r.size()));
  }
  // A rate-list record of a symbol with its decimals digit, ask and bid.
  void AddRate(const std::string& code, char digit, int64_t ask, int64_t bid) {
    std::vector<unsigned char> r(47, 0);
    r[0] = '2';
    Put(r, 1, code);
    IUXDataRecordset* rates = Rows("rs_price");
    rates->AddRecord(r.data(), static_cast<LONG>(r.size()));
    LONG n = 0;
    // The record was appended last, so its index is the count less one. The numeric columns are
    // then filled in place through the pointer GetData returns.
    rates->get_RecordCount(&n);
    auto put = [&](LONG column, const void* bytes, size_t size) {
      unsigned char* data = nullptr;
      LONG width = 0;
      ASSERT_EQ(rates->GetData(n - 1, column, &data, &width), S_OK);
      std::memcpy(data, bytes, size);
    };
    put(4, &digit, 1);
    // Prices are whole numbers scaled by the decimals digit: 11010 with digit '2' is 110.10, and
    // 11050 with digit '4' is 1.1050.
    put(9, &ask, 8);
    put(11, &bid, 8);
  }
  // Reading stops at the first zero byte or at the field's width, so a full field without a
  // terminator reads correctly. A row that cannot be fetched gives an empty string, just as a
  // blank field does.
  std::string Field(LONG row, size_t at, size_t width) {
    unsigned char* record = nullptr;
    LONG length = 0;
    if (Rows("grid01")->GetRecord(row, &record, &length) != S_OK || !record) return {};
    const char* text = reinterpret_cast<const char*>(record + at);
    return std::string(text, strnlen(text, width));
  }
  // The new rate travels in the arguments. The rs_price list is passed beside it as the source of
  // the yen pair's prices for converting a cross.
  int Update(const char* code, int64_t ask, int64_t bid, char digit) {
    return MKT(UpdatePositionValuation)(Find("grid01"), Rows("rs_price"), code, ask, bid, digit);
  }

  platform::mfc::ModalHook previous_;
  // No is the default, so a test must choose Yes before anything can be confirmed.
  INT_PTR answer_ = IDNO;
  int asked_ = 0;
};

TEST_F(Positions, ARateValuesTheRowsOfItsSymbolAndTheCrossesItConverts) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF2170.zsx"), nullptr);
  // These list prices differ on purpose from the 110.50 passed to the first update. The crosses
  // below convert at 110.00 and 110.10, which shows that the list is what supplies the conversion.
  AddRate("USD/JPY", '2', 11010, 11000);
  AddRate("EUR/USD", '4', 0, 0);
  AddPosition("USD/JPY", true, "10000", "110.00", "0");
  AddPosition("EUR/USD", true, "10000", "1.1000", "0");
  AddPosition("EUR/USD", false, "10000", "1.1000", "0");
  AddPosition("USD/JPY", true, "1000", "111.2347", "300");
  AddPosition("EUR/JPY", true, "10000", "160.00", "0");
  struct Shown {
    LONG row;
    const char *current, *conversion, *value, *total;
  };
  // The yen pair: its own rows.
  ASSERT_EQ(Update("USD/JPY", 11052, 11050, '2'), 1);
  // A bought row is valued at the bid. Row 0 gives (110.50 - 110.00) x 10000 = 5,000. Row 3 gives
  // (110.50 - 111.2347) x 1000 = -734.7, cut to -734, and its swap of 300 makes the total -434.
  for (const Shown& s : {Shown{0, "110.50", "", "5,000", "5,000"}, Shown{3, "110.50", "", "-734", "-434"}}) {
    EXPECT_EQ(Field(s.row, kCurrent, 20), s.current) << s.row;
    EXPECT_EQ(Field(s.row, kValue, 15), s.value) << s.row;
    EXPECT_EQ(Field(s.row, kTotal, 15), s.total) << s.row;
  }
  EXPECT_EQ(Field(1, kCurrent, 20), "") << "a cross waits for its own rate";
  EXPECT_EQ(Field(4, kValue, 15), "") << "another symbol's row is left alone";

  // The cross: converted at the yen pair's bid for a gain, its ask for a
  // loss, the valuation cut toward zero.
  ASSERT_EQ(Update("EUR/USD", 11050, 11050, '4'), 1);
  // Both rows move by 0.0050 x 10000 = 50 dollars. The bought row gains 50 x 110.00 = 5,500 and
  // the sold row loses 50 x 110.10 = 5,505. Ask and bid of the cross are equal here, so only the
  // conversion side separates the two figures.
  for (const Shown& s : {Shown{1, "1.1050", "110.00", "5,500", "5,500"}, Shown{2, "1.1050", "110.10", "-5,505", "-5,505"}}) {
    EXPECT_EQ(Field(s.row, kCurrent, 20), s.current) << s.row;
    EXPECT_EQ(Field(s.row, kConversion, 20), s.conversion) << s.row;
    EXPECT_EQ(Field(s.row, kValue, 15), s.value) << s.row;
    EXPECT_EQ(Field(s.row, kTotal, 15), s.total) << s.row;
  }

  // A yen-pair rate revalues the crosses through their conversion without
  // touching their current rate.
  unsigned char* rate = nullptr;
  LONG width = 0;
  ASSERT_EQ(Rows("rs_price")->GetData(0, 11, &rate, &width), S_OK);
  const int64_t bid = 12000;
  // Only the bid in the list moves, to 120.00. Row 1 is a gain and converts at the bid, so its 50
  // dollars become 6,000 yen.
  std::memcpy(rate, &bid, 8);
  ASSERT_EQ(Update("USD/JPY", 12010, 12000, '2'), 1);
  EXPECT_EQ(Field(1, kCurrent, 20), "1.1050");
  EXPECT_EQ(Field(1, kConversion, 20), "120.00");
  EXPECT_EQ(Field(1, kValue, 15), "6,000");
  EXPECT_EQ(Field(3, kValue, 15), "8,765") << "(120.00 - 111.2347) x 1000, cut";
  EXPECT_EQ(Field(3, kTotal, 15), "9,065");

  // A side without a rate leaves the row as it was.
  ASSERT_EQ(Update("USD/JPY", 12100, 0, '2'), 1);
  EXPECT_EQ(Field(0, kCurrent, 20), "120.00");
}

// The brokers write a position's quantity with thousands separators: the
// valuation reads the amount whole.
TEST_F(Positions, AQuantityWithSeparatorsValuesAsItsWholeAmount) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF2170.zsx"), nullptr);
  AddRate("USD/JPY", '2', 11010, 11000);
  // Each row gains 0.50 yen a unit. Reading "10,000" only up to its comma would value 10 units and
  // show 5 instead of 5,000.
  struct Case {
    const char *qty, *value;
  } cases[] = {{"10000", "5,000"}, {"10,000", "5,000"}, {"1,000,000", "500,000"}, {"500", "250"}};
  for (const Case& c : cases) AddPosition("USD/JPY", true, c.qty, "110.00", "0");
  ASSERT_EQ(Update("USD/JPY", 11052, 11050, '2'), 1);
  // One position was added per case, in order, so the row index is also the case index.
  for (LONG r = 0; r < static_cast<LONG>(std::size(cases)); ++r)
    EXPECT_EQ(Field(r, kValue, 15), cases[r].value) << cases[r].qty;
}

TEST_F(Positions, ACrossWhoseYenPairHasNoPriceKeepsItsFigures) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF2170.zsx"), nullptr);
  AddRate("EUR/USD", '4', 0, 0);
  AddRate("USD/JPY", '2', 0, 0);
  // The swap of 5 is there to show that the total stays blank too, rather than falling back to the
  // swap alone.
  AddPosition("EUR/USD", true, "10000", "1.1000", "5");
  ASSERT_EQ(Update("EUR/USD", 11060, 11050, '4'), 1);
  EXPECT_EQ(Field(0, kConversion, 20), "");
  EXPECT_EQ(Field(0, kValue, 15), "");
  EXPECT_EQ(Field(0, kTotal, 15), "");
  EXPECT_EQ(MKT(UpdatePositionValuation)(nullptr, Rows("rs_price"), "EUR/USD", 1, 1, '4'), 0) << "no grid";
}

TEST_F(Positions, TheSummaryNamesEachRowsMarket) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF2180.zsx"), nullptr);
  for (char market : {'1', '2', '3'}) {
    std::vector<unsigned char> r(512, 0);
    // The first byte is the market the handler looks at, and the name it writes lands at offset
    // 496.
    r[0] = static_cast<unsigned char>(market);
    Put(r, 10, "USD/JPY");
    Rows("grid01")->AddRecord(r.data(), static_cast<LONG>(r.size()));
  }
  std::vector<unsigned char> header(138, 0);
  int32_t code = 8366;
  // The header carries the transaction number as a 32-bit integer at offset 8. The handler returns
  // 1 whether or not it acts, so the rows have to be checked. Both calls that must change nothing
  // come first, because a name once written would hide a wrong write.
  std::memcpy(header.data() + 8, &code, 4);
  const intptr_t h = reinterpret_cast<intptr_t>(header.data());
  EXPECT_EQ(MKT(OnPostRcv8384_OTC)(Find("grid01"), h, 0, 704), 1);
  EXPECT_EQ(Field(0, 496, 5), "") << "another transaction's reply";
  code = 8384;
  std::memcpy(header.data() + 8, &code, 4);
  EXPECT_EQ(MKT(OnPostRcv8384_OTC)(Find("grid01"), h, 0, 699), 1);
  EXPECT_EQ(Field(0, 496, 5), "") << "a reply without records";
  EXPECT_EQ(MKT(OnPostRcv8384_OTC)(Find("grid01"), h, 0, 704), 1);
  EXPECT_EQ(Field(0, 496, 5), "\x91\xe5\x8f\xd8");  // 大証
  EXPECT_EQ(Field(1, 496, 5), "OTC");
  EXPECT_EQ(Field(2, 496, 5), "") << "an unknown market keeps its field";
}

TEST_F(Positions, SettleAllAsksFirstAndSendsOnlyOnYes) {
  ASSERT_NE(OpenShipped("scr\\FXVMT02F2180.zsx"), nullptr);
  IUXControl* host = Find("ZBFXOrder");
  ASSERT_NE(host, nullptr);
  void* real = nullptr;
  host->get_UsrData(&real);
  FakeOrder fake;
  // The slot holds an untyped pointer, so the fake is first cast to the interface. Otherwise the
  // address read back could not be adjusted to it.
  host->put_UsrData(static_cast<IZBFXOrder*>(&fake));
  answer_ = IDNO;
  EXPECT_EQ(MKT(OnClickSettleAll_VMOTC)(Find("btnSettleAll")), 0);
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(fake.calls.empty());
  answer_ = IDYES;
  EXPECT_EQ(MKT(OnClickSettleAll_VMOTC)(Find("btnSettleAll")), 1);
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0], "SendSettleAll_QWT");
  // With the slot empty the handler returns 0, as it does for No. Only the unchanged count of two
  // questions shows that it stopped before asking.
  host->put_UsrData(nullptr);
  EXPECT_EQ(MKT(OnClickSettleAll_VMOTC)(Find("btnSettleAll")), 0) << "no order object";
  EXPECT_EQ(asked_, 2) << "nothing asked without one";
  // The screen gets its own object back before it closes, so the slot never outlives the fake on
  // this stack.
  host->put_UsrData(real);
}

TEST_F(Positions, TheVMOTCListsShowTheirSymbolsNames) {
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  _ST_FXCODE named{};
  named.szMarketDivision[0] = '2';
  std::strcpy(named.szCode, "GBP/JPY");
  std::strcpy(named.szDisplayName, "\x83|\x83\x93\x83h\x81^\x89~\x81i\x92\xb7\x82\xa2\x96\xbc\x91O\x81j");
  // The master list is reached by pointer and is not owned by this test, so the entry is taken off
  // again at the end. That pop_back needs the entry to be the last one still.
  master->push_back(named);
  const std::string name = named.szDisplayName;
  // The name has to be longer than 12 bytes, or the cut checked below could not be told from the
  // whole name.
  ASSERT_GT(name.size(), 12u);
  // A screen of the list's record set: code in column 5, name in 12.
  const std::string file = "scr\\positions2160.zsx";
  std::string columns;
  for (int c = 0; c < 13; ++c) columns += "<item name=\"c" + std::to_string(c) + "\" type=\"char\" len=\"" + (c == 12 ? "100" : "20") + "\"/>";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the screen is opened from it.
  std::ofstream(uxtest::ControlFolder::Folder().Root() / "scr" / "positions2160.zsx", std::ios::binary)
      << ("<dialog frame-size=\"0\" name=\"l\" width=\"200\" height=\"100\"><datarecordset name=\"rs\">" + columns +
             "</datarecordset><grid name=\"grid01\" left=\"0\" top=\"0\" width=\"200\" height=\"100\" "
             "recordset=\"rs\"/></dialog>");
  ASSERT_NE(OpenShipped(file.c_str()), nullptr);
  // Twelve columns of 20 bytes and one of 100 make 340 bytes. Column 5 therefore starts at 100 and
  // column 12 at 240.
  std::vector<unsigned char> r(12 * 20 + 100, 0);
  for (const char* code : {"GBP/JPY", "XXX/YYY"}) {
    std::fill(r.begin(), r.end(), 0);
    Put(r, 100, code);
    Rows("grid01")->AddRecord(r.data(), static_cast<LONG>(r.size()));
  }
  std::vector<unsigned char> header(138, 0);
  int32_t status = 101;
  // The status sits at offset 20 of the header. Here 101 makes the handler return 0, and zero lets
  // it fill the names.
  std::memcpy(header.data() + 20, &status, 4);
  const intptr_t h = reinterpret_cast<intptr_t>(header.data()), d = reinterpret_cast<intptr_t>(r.data());
  EXPECT_EQ(MKT(OnRcv8364In2160_VMOTC)(Find("grid01"), h, d, 10), 0) << "a refused reply";
  EXPECT_EQ(MKT(OnRcv8364In2160_VMOTC)(Find("grid01"), h, 0, 0), 0) << "no data";
  status = 0;
  std::memcpy(header.data() + 20, &status, 4);
  EXPECT_EQ(MKT(OnRcv8364In2160_VMOTC)(Find("grid01"), h, d, 10), 1);
  EXPECT_EQ(Field(0, 12 * 20, 100), name);
  EXPECT_EQ(Field(0, 100, 20).substr(0, 12), name.substr(0, 12)) << "the first 12 bytes over the code";
  EXPECT_EQ(Field(1, 12 * 20, 100), "XXX/YYY") << "an unknown symbol shows its code";
  master->pop_back();
}

// Replies that are short, empty or say more than they hold: the list
// takes only the records there are, the user-message handlers open nothing
// they cannot fill, and every posted copy is given back.
TEST_F(Positions, ShortAndDamagedRepliesAreReadOnlyAsFarAsTheyGo) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF2170.zsx"), nullptr);
  AddPosition("USD/JPY", true, "10000", "110.00", "0");
  // Builds a reply of exactly the given length: five count digits at 216, then records of 266
  // bytes from 252, each starting with its code. Whatever would not fit is left out. It returns
  // the handler's result and the number of rates listed afterwards.
  auto list = [&](size_t length, const char* count, std::vector<std::string> codes) {
    std::vector<unsigned char> r(length, 0);
    if (length >= 221) std::memcpy(r.data() + 216, count, std::strlen(count));
    for (size_t i = 0; i < codes.size() && 252 + 266 * i + 7 <= length; ++i)
      std::memcpy(r.data() + 252 + 266 * i, codes[i].data(), codes[i].size());
    const int result = MKT(OnRcv8604In2170)(Find("grid01"), 0, reinterpret_cast<intptr_t>(r.data()),
                                             static_cast<intptr_t>(r.size()));
    LONG n = 0;
    Rows("rs_price")->get_RecordCount(&n);
    return std::pair{result, n};
  };
  struct Case {
    size_t length;
    const char* count;
    std::vector<std::string> codes;
    LONG rates;
  } cases[] = {
      {218, "00001", {}, 0},                                  // the count cut off
      {252, "abcde", {}, 0},                                  // no number
      {252 + 266, "00003", {"EUR/USD"}, 2},                   // one record of three: it and its yen pair
      {252 + 266 * 2, "00002", {"USD/JPY", "EUR/JPY"}, 2},    // both
      {252 + 266 * 2, "00002", {"EUR/USD", "GBP/USD"}, 3},    // the yen pair once
  };
  for (const Case& c : cases) {
    // The expected counts are per reply, so the rate list must start over each time. The fourth
    // case expects 2, although EUR/USD was listed by the third.
    const auto [result, rates] = list(c.length, c.count, c.codes);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rates, c.rates) << c.length << " " << c.count;
  }
  EXPECT_EQ(MKT(OnRcv8604In2170)(Find("grid01"), 0, 0, 0), 1);

  auto post = [&](intptr_t code, std::vector<unsigned char> bytes) {
    // The handler takes over this copy and must give it back on every path, since nothing here
    // frees it. The count at the end of the test depends on that.
    unsigned char* copy = SCR(NewReplyCopy)(bytes.data(), bytes.size());
    return MKT(OnRecvUserMSGIn2170_OTC)(Find("tbl"), nullptr, 9145, code, reinterpret_cast<intptr_t>(copy));
  };
  // A snapshot saying five records and holding one.
  std::vector<unsigned char> snapshot(5 + 161, 0);
  const int32_t five = 5;
  std::memcpy(snapshot.data(), &five, 4);
  std::memcpy(snapshot.data() + 5, "EUR/USD", 7);
  snapshot[5 + 16] = '5';
  EXPECT_EQ(post(2809, snapshot), 1);
  // Details saying none, or more than they hold; a clearing block cut short.
  std::vector<unsigned char> none(143, 0);
  std::memcpy(none.data() + 138, "00000", 5);
  std::vector<unsigned char> more(143 + 280, 0);
  std::memcpy(more.data() + 138, "00099", 5);
  std::memcpy(more.data() + 143, "P1", 2);
  std::memcpy(more.data() + 143 + 20, "2", 1);
  std::memcpy(more.data() + 143 + 95, "10000", 5);
  // Questions and screens both run through the modal hook, so this one counter covers them.
  // Comparing with its value here keeps earlier posts out of the result.
  const int before = asked_;
  EXPECT_EQ(post(8776, none), 1);
  EXPECT_EQ(asked_, before) << "nothing to settle";
  EXPECT_EQ(post(8381, std::vector<unsigned char>(600, 0)), 1);
  EXPECT_EQ(asked_, before) << "no clearing screen for a cut block";
  // The reply claims 99 records but has room for one of 280 bytes after the 143-byte head, and a
  // single modal loop is expected.
  EXPECT_EQ(post(8776, more), 1);
  EXPECT_EQ(asked_, before + 1) << "the one record there is";
  EXPECT_EQ(post(4444, std::vector<unsigned char>(10, 0)), 1);
  EXPECT_EQ(MKT(OnRecvUserMSGIn2170_OTC)(Find("tbl"), nullptr, 9145, 2809, 0), 1);
  EXPECT_EQ(SCR(ReplyCopiesHeld)(), 0) << "every copy given back";
}

}  // namespace
