// The order request records byte for byte, and the merge of check replies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OrderFixture.h"

using namespace zb_xctl;
using xtest::Text;
using xtest::Zero;

namespace {

// Texts a test may change (commas go, QWT session ids are emptied).
struct Args {
  // Owns the characters that ptrs points into. A copy of an Args would still point into the
  // strings of its source, so pass it by reference.
  std::vector<std::string> texts;
  std::vector<char*> ptrs;
  explicit Args(std::vector<std::string> values) : texts(std::move(values)) {
    // Taken after the strings have reached their final place; an empty text becomes null, as a
    // missing argument would.
    for (auto& t : texts) ptrs.push_back(t.empty() ? nullptr : t.data());
  }
  char* operator[](size_t i) { return ptrs[i]; }
};

// The aggregate is filled by position, so the order of the 14 texts must follow the members of
// Leg. A swapped pair would still compile, because every member takes a char pointer.
Leg LegOf(Args& a) {
  return Leg{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13]};
}
QwtLeg QwtOf(Args& a) {
  return QwtLeg{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13]};
}

// method, division, symbol, qty, type, side, open/close, price, tif,
// expire date, hour, minute, adjustment, trigger
Args StandardLeg(const std::string& type = "1", const std::string& price = "1,234.5",
                 const std::string& trigger = "150.25") {
  // The commas in the quantity and the default price, and the word "Buy", are there on purpose:
  // the record must show 10000, 1234.5 and the single letter B.
  return Args({"001", "2", "USD/JPY", "10,000", type, "Buy", "1", price, "002", "20", "12", "30", "0.05", trigger});
}

class RecordTest : public ::testing::Test {
 protected:
  // The header is filled from the stored login, so this must run before a record is built.
  void SetUp() override { xtest::StoreLogin(); }

  // The six header fields follow one another without a gap: 9 + 16 + 16 + 2 + 10 + 85 = 138, where
  // the order part begins. The session id is compared as 85 raw bytes, so padding counts too.
  void ExpectHeader(const Record& r, const std::string& market) {
    EXPECT_EQ(Text(r, 0, 9), xtest::kUser);
    EXPECT_EQ(Text(r, 9, 16), xtest::kServerIp);
    EXPECT_EQ(Text(r, 25, 16), xtest::kPrivateIp);
    EXPECT_EQ(Text(r, 41, 2), market);
    EXPECT_EQ(Text(r, 43, 10), xtest::kOperation);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()) + 53, 85), xtest::SessionId());
  }
};

struct Field {
  size_t at, width;
  std::string value;
};

// Uses EXPECT, not ASSERT, so one run lists every wrong field with its offset.
void ExpectFields(const Record& r, const std::vector<Field>& fields) {
  for (const Field& f : fields) EXPECT_EQ(Text(r, f.at, f.width), f.value) << "field at " << f.at;
}

TEST_F(RecordTest, NormalOrderPlacesEveryFieldOfTheLeg) {
  Args a = StandardLeg();
  const Record r = NormalOrder(LegOf(a), Placement::ByType);
  ASSERT_EQ(r.size(), 268u);
  ExpectHeader(r, "2");
  ExpectFields(r, {{138, 12, xtest::kAccount},
                   {162, 3, "001"},
                   {165, 2, "2"},
                   {167, 10, "USD/JPY"},
                   {177, 10, "10000"},
                   {187, 3, "1"},
                   {190, 2, "B"},
                   {192, 2, "1"},
                   {194, 20, "1234.5"},
                   {214, 3, "002"},
                   {217, 3, ""},  // the expire date is written by the exchange IFD only
                   {220, 3, "12"},
                   {223, 3, "30"},
                   {226, 20, "0.05"},
                   {246, 20, "150.25"}});
  // The gaps between fields must be zero: 150 to 161 after the account and the last two bytes of
  // the 268.
  EXPECT_TRUE(Zero(r, 150, 162));
  EXPECT_TRUE(Zero(r, 266, 268));
  EXPECT_STREQ(a.texts[7].c_str(), "1234.5") << "the commas go from the caller's text too";
  EXPECT_STREQ(a.texts[3].c_str(), "10000");
}

// With ByType, the types 3 and 9 move the price into the trigger field, leave the price field
// empty and drop the trigger passed in: 1234.5 lands at 246 and 150.25 is gone. Type 2 keeps both
// in place. AsPassed ignores the type, as the last row shows with type 3.
TEST_F(RecordTest, PricesArePlacedByOrderTypeOrAsPassed) {
  struct Case {
    std::string type;
    Placement placement;
    std::string price, trigger;  // fields at 194 and 246
  } cases[] = {
      {"3", Placement::ByType, "", "1234.5"},
      {"9", Placement::ByType, "", "1234.5"},
      {"2", Placement::ByType, "1234.5", "150.25"},
      {"3", Placement::AsPassed, "1234.5", "150.25"},
  };
  for (const Case& c : cases) {
    Args a = StandardLeg(c.type);
    const Record r = NormalOrder(LegOf(a), c.placement);
    EXPECT_EQ(Text(r, 194, 20), c.price) << c.type;
    EXPECT_EQ(Text(r, 246, 20), c.trigger) << c.type;
    EXPECT_STREQ(a.texts[7].c_str(), "1234.5");
  }
}

TEST_F(RecordTest, IfdLegsFollowTheirOwnOrderTypes) {
  Args first = StandardLeg("2", "100", "101");
  Args second = StandardLeg("9", "200", "201");
  second.texts[2] = "EUR/USD";
  // Assigning a text may move its characters, so the pointer is taken again.
  second.ptrs[2] = second.texts[2].data();
  const Record r = IfdOrder(LegOf(first), LegOf(second), Placement::ByType, false);
  // The second leg repeats the first 130 bytes later, 268 + 130 = 398 in all: the symbol moves
  // from 167 to 297, the price from 194 to 324 and the trigger from 246 to 376. Type 2 keeps 100
  // and 101 in the first leg, while type 9 puts 200 into the second leg's trigger field.
  ASSERT_EQ(r.size(), 398u);
  ExpectFields(r, {{194, 20, "100"}, {246, 20, "101"}, {268, 12, xtest::kAccount}, {297, 10, "EUR/USD"},
                   {324, 20, ""}, {376, 20, "200"}, {217, 3, ""}, {347, 3, ""}});
  Args a = StandardLeg(), b = StandardLeg();
  // The last argument alone turns on the expire dates at 217 and 347; with false the same text
  // "20" is left out.
  const Record ose = IfdOrder(LegOf(a), LegOf(b), Placement::AsPassed, true);
  EXPECT_EQ(Text(ose, 217, 3), "20") << "the exchange IFD writes the expire dates";
  EXPECT_EQ(Text(ose, 347, 3), "20");
}

// The length follows the count, not the list: 273 + 20 * count. Count 3 gives 333 bytes even
// though the list holds two ids.
TEST_F(RecordTest, SettleOrderListsItsPositions) {
  struct Case {
    std::string count, ids;
    size_t length;
    std::vector<std::string> slots;
  } cases[] = {
      {"3", "P0001,,P0002", 333, {"P0001", "P0002", ""}},
      {"2", "A,B,C", 313, {"A", "B"}},
      {"0", "A", 273, {}},
      {"x", "A", 273, {}},
      {"2", "123456789012345678901234", 313, {"12345678901234567890", ""}},
  };
  for (Case& c : cases) {
    Args a = StandardLeg("3");
    // Copied because the builder takes writable text; the table keeps the values for the messages
    // and comparisons.
    std::string count = c.count, ids = c.ids;
    const Record r = SettleOrder(LegOf(a), count.data(), ids.data(), kKeepSize);
    ASSERT_EQ(r.size(), c.length) << c.count << " " << c.ids;
    EXPECT_EQ(Text(r, 268, 5), c.count);
    for (size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(Text(r, 273 + 20 * i, 20), c.slots[i]);
    EXPECT_EQ(Text(r, 246, 20), "1234.5") << "a settle order places by order type";
  }
  Args a = StandardLeg();
  // 273 + 2500 * 20 = 50273 bytes. The count alone decides, before the single id in the list
  // matters, and the caller sees the refusal as an empty record.
  std::string many = "2500", ids = "A";
  EXPECT_TRUE(SettleOrder(LegOf(a), many.data(), ids.data(), kKeepSize).empty())
      << "a record beyond the kept size is not built";
}

// 26 amend texts by position (1-based in the comments).
std::vector<std::string> AmendTexts(const std::string& method, const std::string& openClose,
                                    const std::string& status2, const std::string& type = "1") {
  // Two legs of 13 texts each; the second begins with "004" at position 14. The status that can
  // hold back the second leg is position 24.
  return {method, "2", "USD/JPY", "1,000", type, "1", openClose, "ORD1", "150.5", "0.1", "0", "151", "1",
          "004", "2", "EUR/JPY", "2,000", "2", "3", "1", "ORD2", "160.5", "0.2", status2, "161", "2"};
}

TEST_F(RecordTest, AmendWritesTheSecondLegOnlyWhenItMay) {
  struct Case {
    std::string method, openClose, status2;
    // Only the first row gets a second leg. Status 8 is enough to hold it back, and so is method
    // 3; the last row changes method and open/close together.
    bool second;
  } cases[] = {{"4", "1", "0", true}, {"4", "1", "8", false}, {"3", "1", "0", false}, {"5", "2", "0", false}};
  for (const Case& c : cases) {
    Args a(AmendTexts(c.method, c.openClose, c.status2));
    const Record r = AmendOrder(a.ptrs.data());
    // Each leg takes 119 bytes: 150 + 119 = 269 for the second leg and 269 + 119 = 388 for the
    // end. The length is the same when the second leg is left out; its bytes are then zero.
    ASSERT_EQ(r.size(), 388u);
    ExpectHeader(r, "2");
    ExpectFields(r, {{150, 3, c.method}, {153, 2, "2"}, {155, 10, "USD/JPY"}, {165, 10, "1000"}, {175, 3, "1"},
                     {178, 2, "1"}, {180, 2, c.openClose}, {182, 20, "ORD1"}, {202, 20, "150.5"}, {222, 20, "0.1"},
                     {242, 4, "0"}, {246, 20, "151"}, {266, 3, "1"}});
    EXPECT_TRUE(Zero(r, 138, 150));
    if (c.second) {
      ExpectFields(r, {{269, 3, "004"}, {274, 10, "EUR/JPY"}, {284, 10, "2000"}, {301, 20, "ORD2"},
                       {321, 20, "160.5"}, {365, 20, "161"}, {385, 3, "2"}});
    } else {
      EXPECT_TRUE(Zero(r, 269, 388)) << c.method << c.openClose << c.status2;
    }
  }
}

TEST_F(RecordTest, AmendPricesArePlacedByTheLegsOrderType) {
  struct Case {
    // The texts give 150.5 as the price and 151 as the trigger. Types 3 and 9 move the price to
    // the trigger field and drop 151, type 4 swaps the two, and type 2 writes them straight.
    std::string type, price, trigger;  // order price field, trigger field
  } cases[] = {{"3", "", "150.5"}, {"9", "", "150.5"}, {"4", "151", "150.5"}, {"2", "150.5", "151"}};
  for (const Case& c : cases) {
    Args a(AmendTexts("1", "1", "0", c.type));
    const Record r = AmendOrder(a.ptrs.data());
    EXPECT_EQ(Text(r, 202, 20), c.price) << c.type;
    EXPECT_EQ(Text(r, 246, 20), c.trigger) << c.type;
  }
}

// 28 exchange amend texts: position 14 the first leg's expire time.
std::vector<std::string> ExchangeTexts(const std::string& expire, const std::string& type) {
  std::vector<std::string> t = AmendTexts("4", "1", "0", type);
  // Inserting at index 13 makes the expire time the 14th text and moves the second leg back by
  // one. With the text added at the end, 26 becomes 28.
  t.insert(t.begin() + 13, expire);
  t.push_back("unused");
  return t;
}

TEST_F(RecordTest, ExchangeAmendWritesTheExpireTimeAndItsPlacement) {
  Args a(ExchangeTexts("235959", "3"));
  const Record r = ExchangeAmend(a.ptrs.data(), Placement::ByType);
  // Everything sits two bytes later than in the plain amend, and each leg grows by the ten bytes
  // of the expire time to 129: 152 + 2 * 129 = 410. The second leg's own expire field at 400 stays
  // empty.
  ASSERT_EQ(r.size(), 410u);
  EXPECT_TRUE(Zero(r, 138, 152));
  // Six digits are written with colons, 235959 as 23:59:59. Type 3 placed by type leaves 204 empty
  // and puts the price at 248.
  ExpectFields(r, {{152, 3, "4"}, {157, 10, "USD/JPY"}, {204, 20, ""}, {248, 20, "150.5"}, {268, 3, "1"},
                   {271, 10, "23:59:59"}, {281, 3, "004"}, {286, 10, "EUR/JPY"}, {400, 10, ""}});
  Args passed(ExchangeTexts("2359", "3"));
  const Record p = ExchangeAmend(passed.ptrs.data(), Placement::AsPassed);
  EXPECT_EQ(Text(p, 204, 20), "150.5") << "the correction places as passed";
  EXPECT_EQ(Text(p, 248, 20), "151");
  EXPECT_TRUE(Zero(p, 271, 281)) << "four digits write no expire time";
}

TEST_F(RecordTest, CancelListsAndHeaderOnlyRecords) {
  std::string market = "12", count = "3", ids = "X1,,X2,X3";
  const Record r = CancelList(market.data(), count.data(), ids.data(), kKeepSize);
  // 154 + 3 * 20 = 214. The empty entry between X1 and X2 takes no slot, and just the first
  // character of the market "12" reaches the header, whereas HeaderOnly below writes both.
  ASSERT_EQ(r.size(), 214u);
  ExpectHeader(r, "1");
  EXPECT_TRUE(Zero(r, 138, 150));
  ExpectFields(r, {{150, 4, "3"}, {154, 20, "X1"}, {174, 20, "X2"}, {194, 20, "X3"}});

  // The other form of the list: fixed slots of 20 bytes padded with zeros, with no commas to split
  // on. Its record has the same layout as the one made from text.
  unsigned char slots[40] = {};
  std::memcpy(slots, "S-ONE", 5);
  std::memcpy(slots + 20, "S-TWO", 5);
  const Record s = CancelListSlots(market.data(), slots, 2, kKeepSize);
  ASSERT_EQ(s.size(), 194u);
  ExpectFields(s, {{150, 4, "2"}, {154, 20, "S-ONE"}, {174, 20, "S-TWO"}});
  std::string tooMany = "10000";
  // The size limit is raised to 1 << 30, far above the 200154 bytes this list would need, so the
  // refusal can come only from the five-digit count.
  EXPECT_TRUE(CancelList(market.data(), tooMany.data(), ids.data(), 1u << 30).empty())
      << "the count field holds four digits";

  const Record h = HeaderOnly(market.data());
  ASSERT_EQ(h.size(), 150u);
  ExpectHeader(h, "12");
  EXPECT_TRUE(Zero(h, 138, 150));
}

// QWT leg texts: method, division, symbol, qty, type, side, open/close,
// price, tif, adjustment, trigger, slippage, expire date, expire time
Args QwtTexts(const std::string& time = "2359", const std::string& type = "3") {
  // The comma in the expire date is meant to be removed. The last text has two uses: "2359" is an
  // expire time, while a long text there is taken as a session id.
  return Args({"001", "2", "GBP/JPY", "5,000", type, "2", "1", "1,180.5", "003", "0.3", "181", "0.9", "2026,1230",
               time});
}

TEST_F(RecordTest, QwtSingleOrderAndItsOwnSession) {
  // An empty last text leaves the login's session in the header and the expire time at 297 empty.
  // Price and trigger are written as passed although the type is 3.
  Args a = QwtTexts("");
  const Record r = QwtNormal(QwtOf(a));
  ASSERT_EQ(r.size(), 302u);
  ExpectHeader(r, "2");
  EXPECT_TRUE(Zero(r, 138, 162));
  ExpectFields(r, {{162, 3, "001"}, {165, 2, "2"}, {167, 10, "GBP/JPY"}, {177, 10, "5000"}, {187, 3, "3"},
                   {190, 2, "2"}, {192, 2, "1"}, {194, 20, "1180.5"}, {214, 3, "003"}, {226, 20, "0.3"},
                   {246, 20, "181"}, {268, 20, "0.9"}, {288, 9, "20261230"}, {297, 5, ""}});

  Args own = QwtTexts("SESSION-OF-THE-TRADING-SCREEN");
  const Record o = QwtNormal(QwtOf(own));
  // The 29 characters replace the login's session and the other 56 bytes of the field are zero, so
  // no tail of the longer id remains.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.data()) + 53, 85),
            std::string("SESSION-OF-THE-TRADING-SCREEN") + std::string(85 - 29, '\0'));
  EXPECT_TRUE(Zero(o, 297, 302));
  // The text was used as a session, not as a time, and is cleared in the caller's buffer. A second
  // call with the same Args would therefore find no session there.
  EXPECT_EQ(own.texts[13][0], '\0') << "the caller's expire time is emptied";
}

TEST_F(RecordTest, QwtThreeLegRecordPlacesPricesAsPassed) {
  Args a = QwtTexts(), b = QwtTexts(), c = QwtTexts();
  const Record r = QwtThreeLeg(QwtOf(a), QwtOf(b), QwtOf(c));
  ASSERT_EQ(r.size(), 648u);
  // The first leg starts at 162, but its first 24 bytes are unused, so the record is zero from the
  // header's end up to 186.
  EXPECT_TRUE(Zero(r, 138, 186));
  // The legs are 162 bytes apart and the last ends at 486 + 162 = 648. Type 3 does not move the
  // price here: 1180.5 stays at leg + 93 and the trigger at leg + 113.
  for (size_t L : {162u, 324u, 486u})
    ExpectFields(r, {{L + 24, 3, "001"}, {L + 29, 10, "GBP/JPY"}, {L + 39, 10, "5000"}, {L + 49, 3, "3"},
                     {L + 52, 20, "0.9"}, {L + 72, 2, "2"}, {L + 74, 2, "1"}, {L + 76, 3, "003"},
                     {L + 79, 9, "20261230"}, {L + 88, 5, "2359"}, {L + 93, 20, "1180.5"}, {L + 113, 20, "181"},
                     {L + 133, 20, "0.3"}});
  EXPECT_EQ(Text(r, 255, 20), "1180.5");
  EXPECT_EQ(Text(r, 275, 20), "181");
  // Fourteen empty texts give 14 null pointers, the form in which an unused leg is passed. The
  // record keeps its full length.
  Args e(std::vector<std::string>(14));
  const Record empty = QwtThreeLeg(QwtOf(a), QwtOf(e), QwtOf(e));
  EXPECT_TRUE(Zero(empty, 324, 648)) << "empty legs stay zero";
}

TEST_F(RecordTest, QwtSettleCarriesBothLegsAndTheList) {
  Args a = QwtTexts(), b = QwtTexts();
  std::string none = "0", ids = "P1";
  const Record r = QwtSettle(QwtOf(a), none.data(), ids.data(), QwtOf(b), kKeepSize);
  ASSERT_EQ(r.size(), 469u);
  // Same leg size of 162 as in the three-leg record, but another order inside: the side follows
  // the quantity's type directly at + 52 and the slippage comes last at + 142. The offsets of one
  // record cannot be used for the other.
  for (size_t L : {140u, 302u})
    ExpectFields(r, {{L, 12, xtest::kAccount}, {L + 24, 3, "001"}, {L + 29, 10, "GBP/JPY"}, {L + 52, 2, "2"},
                     {L + 56, 20, "1180.5"}, {L + 76, 3, "003"}, {L + 88, 20, "0.3"}, {L + 108, 20, "181"},
                     {L + 128, 9, "20261230"}, {L + 137, 5, "2359"}, {L + 142, 20, "0.9"}});
  EXPECT_EQ(Text(r, 464, 5), "0");
  Args c = QwtTexts(), d = QwtTexts();
  std::string two = "2", list = "P1,P2";
  const Record l = QwtSettle(QwtOf(c), two.data(), list.data(), QwtOf(d), kKeepSize);
  // The count sits at 464 behind both legs, and the ids follow from 469: 469 + 2 * 20 = 509. With
  // a count of "0" the id is ignored and the record ends at 469.
  ASSERT_EQ(l.size(), 509u);
  EXPECT_EQ(Text(l, 469, 20), "P1");
  EXPECT_EQ(Text(l, 489, 20), "P2");
}

TEST_F(RecordTest, QwtAmendWritesEachLegThatHasValues) {
  // Several values test an edit or a cut: "Sell" becomes S, "20,261,230" loses both commas, and
  // "GTC-EXPIRE-TYPE" is cut to its 13 bytes.
  std::vector<std::string> values = {"004", "2", "USD/JPY", "1,000", "2", "Sell", "1", "ORD9", "150.1",
                                     "0.1", "0", "151",   "GTC-EXPIRE-TYPE", "20,261,230", "2359"};
  Args a(values), b(values), c(std::vector<std::string>(15));
  auto legOf = [](Args& x) {
    return QwtAmendLeg{x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12], x[13], x[14]};
  };
  const Record r = QwtAmend(legOf(a), legOf(b), legOf(c));
  // Three legs of 143 bytes from 152: 152, 295 and 438, ending at 581. The third has no values and
  // stays zero, but its room is still part of the record.
  ASSERT_EQ(r.size(), 581u);
  ExpectHeader(r, "2");
  for (size_t L : {152u, 295u})
    ExpectFields(r, {{L, 3, "004"}, {L + 3, 2, "2"}, {L + 5, 10, "USD/JPY"}, {L + 15, 10, "1000"}, {L + 25, 3, "2"},
                     {L + 28, 2, "S"}, {L + 30, 2, "1"}, {L + 32, 20, "ORD9"}, {L + 52, 20, "150.1"},
                     {L + 72, 20, "0.1"}, {L + 92, 4, "0"}, {L + 96, 20, "151"}, {L + 116, 13, "GTC-EXPIRE-TY"},
                     {L + 129, 9, "20261230"}, {L + 138, 5, "2359"}});
  EXPECT_TRUE(Zero(r, 438, 581));
}

TEST_F(RecordTest, LongTextsAreCutAtTheirFields) {
  Args a = StandardLeg();
  a.texts[2] = "ABCDEFGHIJKLMN";
  a.ptrs[2] = a.texts[2].data();
  const Record r = NormalOrder(LegOf(a), Placement::ByType);
  // Read as raw bytes because a full field has no closing zero. The quantity right behind it at
  // 177 shows that the four extra letters did not spill over.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()) + 167, 10), "ABCDEFGHIJ");
  EXPECT_EQ(Text(r, 177, 10), "10000");
}

TEST_F(RecordTest, ClearOrderGetsTheHeaderInPlace) {
  // The two kinds of clear order keep the market at different offsets, so the caller has to pass
  // the right one.
  for (int marketAt : {kClearMarketAt, kClearVmt04MarketAt}) {
    std::vector<unsigned char> record(420, 0);
    // Fills the whole header area with 'x', so a header field that is not fully rewritten shows
    // up. The text at 200 stands for the positions, which must come through untouched.
    std::memset(record.data(), 'x', 138);
    std::memcpy(record.data() + 200, "POSITION", 8);
    record[static_cast<size_t>(marketAt)] = '2';
    ASSERT_TRUE(StampClearOrder(record.data(), static_cast<long>(record.size()), marketAt));
    const Record r(record.begin(), record.end());
    ExpectHeader(r, "2");
    EXPECT_EQ(Text(r, 200, 8), "POSITION");
  }
  std::vector<unsigned char> tiny(100, 0);
  EXPECT_FALSE(StampClearOrder(tiny.data(), 100, kClearMarketAt)) << "a record without room for the header";
}

// ---- merge ----

std::vector<unsigned char> Filled(unsigned char value, size_t size = kKeepSize) {
  return std::vector<unsigned char>(size, value);
}

TEST(MergeTest, EachCodeCopiesItsSpanAndKeepsItsCodes) {
  struct Case {
    // kept lists the start of each ten-byte symbol code that survives the merge; flag is a single
    // byte copied from outside the span, or -1 for none. Code 8180 starts at 0, so there even the
    // header comes from the reply.
    int code, from, to;  // bytes [from, to) come from the reply
    std::vector<int> kept;
    int flag;
  } cases[] = {
      {8161, 138, 268, {167}, -1},           {8163, 138, 268, {167}, -1},
      {8162, 138, 398, {167, 297}, -1},      {8164, 150, 410, {157, 286}, -1},
      {8165, 150, 388, {155, 274}, -1},      {8171, 138, 440, {167}, -1},
      {8179, 140, 609, {169}, 138},          {8180, 0, 581, {157, 300, 443}, -1},
      {8181, 162, 810, {191, 353, 515}, 138}, {8182, 162, 810, {191, 353, 515}, 138},
      {8183, 162, 810, {191, 353, 515}, 138},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> work = Filled('w');
    // The code is put in at the first kept offset, and the loop below expects it at every kept
    // offset. For 8162 both 167 and 297 must read SENT-CODE! afterwards.
    std::memcpy(work.data() + c.kept[0], "SENT-CODE!", 10);
    // 1000 bytes reach past the largest span end, 810, so the length never limits the copy and the
    // bytes behind each span are checked as well.
    const std::vector<unsigned char> body = Filled('r', 1000);
    ASSERT_EQ(MergeReply(c.code, work.data(), body.data(), 1000), Merge::Spans) << c.code;
    for (int i = 0; i < 1000; ++i) {
      int keptAt = -1;
      for (int k : c.kept)
        if (i >= k && i < k + 10) keptAt = k;
      // A kept code wins over the span around it. For 8161, byte 166 is 'r', 167 to 176 hold the
      // code, 177 is 'r' again, and 268 is 'w'.
      const unsigned char expected = keptAt >= 0                                  ? "SENT-CODE!"[i - keptAt]
                                     : (i >= c.from && i < c.to) || i == c.flag ? 'r'
                                                                                  : 'w';
      EXPECT_EQ(work[static_cast<size_t>(i)], expected) << c.code << " at " << i;
    }
  }
}

TEST(MergeTest, ReplacingShortAndCodesWithoutARule) {
  std::vector<unsigned char> work = Filled('w');
  const std::vector<unsigned char> body = Filled('r', 300);
  EXPECT_EQ(MergeReply(8168, work.data(), body.data(), 300), Merge::Replaced);
  EXPECT_EQ(work[299], 'r');
  EXPECT_EQ(work[300], 0) << "8168 replaces the working copy whole";
  EXPECT_EQ(MergeReply(8169, work.data(), body.data(), 300), Merge::Replaced);

  // Refilled because 8168 and 8169 replaced the whole buffer; the codes without a rule must then
  // leave it as it is.
  work = Filled('w');
  EXPECT_EQ(MergeReply(8101, work.data(), body.data(), 300), Merge::None);
  EXPECT_EQ(work[200], 'w');
  EXPECT_EQ(MergeReply(8100, work.data(), body.data(), 300), Merge::Accepted);
  EXPECT_EQ(MergeReply(8061, work.data(), body.data(), 300), Merge::Accepted);

  // Shorter than the span: only what arrived.
  EXPECT_EQ(MergeReply(8162, work.data(), body.data(), 200), Merge::Spans);
  // The span of 8162 runs from 138 to 398, but 200 bytes arrived, so the copy stops after 199.
  EXPECT_EQ(work[199], 'r');
  EXPECT_EQ(work[200], 'w');
  // Without an order part: nothing.
  work = Filled('w');
  // 138 is the edge: a reply that is all header counts as short, for the merging code 8161 as well
  // as the replacing 8168.
  for (long length : {0L, 60L, 138L}) {
    EXPECT_EQ(MergeReply(8161, work.data(), body.data(), length), Merge::Short) << length;
    EXPECT_EQ(MergeReply(8168, work.data(), body.data(), length), Merge::Short) << length;
  }
  EXPECT_EQ(MergeReply(8161, work.data(), nullptr, 300), Merge::Short);
  // Compares the whole buffer, so none of the seven refused calls may have written a byte, not
  // even the zeros of a replacement.
  EXPECT_EQ(work, Filled('w'));
}

}  // namespace
