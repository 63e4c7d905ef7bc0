// The inquiry replies of an order line's actions read into the amend,
// cancel and settlement screens' messages, per broker layout: the amend
// "SETTING" goldens (modes, leg matches), the cancel blocks and the settle
// pairs, and replies that are short or count more than they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CvtOrderLines.h"
#include "OrderLineReplies.h"

namespace {

using scrchart::OrderVariant;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A reply of `size` zero bytes with texts put at offsets.
struct Reply {
  // Round brackets are needed here: braces would make a vector of two elements, the size and 0.
  explicit Reply(size_t size) : bytes(size, 0) {}
  Reply& Put(size_t at, const std::string& text) {
    // There is no bounds check, so offset plus length must stay within the reply's size. No
    // closing zero is copied either: a shorter text put over a longer one would leave the old tail
    // behind.
    std::memcpy(bytes.data() + at, text.data(), text.size());
    return *this;
  }
  std::vector<unsigned char> bytes;
};

std::string Value(const ExportMsg& m, const std::string& key) {
  for (const auto& [name, value] : m.pairs)
    if (name == key) return value;
  // A marker instead of an empty string, so that a missing key and a key with an empty value can
  // be told apart.
  return "<none>";
}

// Keeps the order of the message, which the tests compare along with the names.
std::vector<std::string> Keys(const ExportMsg& m) {
  std::vector<std::string> keys;
  for (const auto& pair : m.pairs) keys.push_back(pair.first);
  return keys;
}

// One OTC order: limit (type 2), market 3, method M, first leg A1 at
// 110.000 with trigger 109.500, second leg B2 at 111.000 with 112.000.
Reply OtcOrder(const std::string& method, const std::string& type = "2", const std::string& openClose = "1") {
  // The first price is put as "110,000" and comes back as "110000", because the reader drops the
  // separator; "109.500" keeps its point. The quantity at 178 loses its leading zeros and reads
  // 10000.
  Reply r(544);
  r.Put(138, "3").Put(148, "0000000001").Put(158, method).Put(178, "0000010000").Put(208, "1");
  r.Put(234, "1").Put(239, openClose).Put(259, "A1").Put(279, "110,000").Put(299, "1").Put(319, type);
  r.Put(349, "109.500").Put(369, "2").Put(374, "1").Put(394, "B2").Put(414, "111.000").Put(434, "1");
  r.Put(454, "2").Put(484, "112.000");
  return r;
}

// Builds the eight fields that OrderTextField counts from 0. The amend cases vary field 3, the
// chosen price, field 4, the order number matched against the legs, and field 7, the price slot.
std::string Text(const std::string& number, const std::string& price, int slot) {
  return "USD/JPY|2|1|" + price + "|" + number + "|10000|1|" + std::to_string(slot) + "|";
}

TEST(OrderLineReplies, OtcAmendPutsTheChosenPriceOnTheMatchedLeg) {
  struct Case {
    const char* name;
    std::string method, type, text;
    Pairs prices;  // the price pairs expected, in order
  };
  // Two things decide where the chosen price goes. The number must match the leg: with Z9 the
  // record's 110000 stays. Then the slot counts under the two-price rule: slot 1 puts 109.800 into
  // TRGP2, slot 0 puts 110.200 into PRC. A chosen -1.000 falls back to the record's trigger,
  // 109.500.
  const std::vector<Case> cases = {
      {"limit, the line's leg: the chosen price, the trigger kept", "1", "2", Text("A1", "110.500", 0),
       {{"PRC", "110.500"}, {"TRGP2", "109.500"}}},
      {"limit, another order's number: the record's price", "1", "2", Text("Z9", "110.500", 0),
       {{"PRC", "110000"}, {"TRGP2", "109.500"}}},
      {"stop kind 3: the chosen price as the order price", "1", "3", Text("A1", "108.000", 0), {{"PRC", "108.000"}}},
      {"stop kind 3, chosen 0 or less: the trigger", "1", "3", Text("A1", "-1.000", 0), {{"PRC", "109.500"}}},
      {"two prices, slot 1: the record's price, the chosen trigger", "3", "2", Text("A1", "109.800", 1),
       {{"PRC", "110000"}, {"TRGP2", "109.800"}}},
      {"two prices, slot 1, chosen 0 or less: the record's trigger", "3", "2", Text("A1", "-1.000", 1),
       {{"PRC", "110000"}, {"TRGP2", "109.500"}}},
      {"two prices, slot 0: the trigger first, then the chosen price", "3", "2", Text("A1", "110.200", 0),
       {{"TRGP2", "109.500"}, {"PRC", "110.200"}}},
      {"method 1 with type 4 takes the two-price rule", "1", "4", Text("A1", "109.900", 1),
       {{"PRC", "110000"}, {"TRGP2", "109.900"}}},
  };
  for (const Case& c : cases) {
    const Reply r = OtcOrder(c.method, c.type);
    const ExportMsg m = scrchart::AmendSetting(OrderVariant::Otc, r.bytes.data(), r.bytes.size(), c.text);
    EXPECT_EQ(m.key, "SETTING") << c.name;
    // Market, method and type lead the value. The five fields after them are the same in each
    // case, because the replies differ in method and type alone.
    EXPECT_EQ(m.value, "3," + c.method + "," + c.type + ",1,1,2,1,1") << c.name;
    // The CODE value is copied from the message itself, so this checks that CODE is the third pair
    // but not which code it holds. The size test avoids reading a pair that is not there.
    Pairs expected = {{"METHOD", c.method}, {"MK", "3"}, {"CODE", m.pairs.size() > 2 ? m.pairs[2].second : ""},
                      {"QTY", "10000"}, {"BS", "1"}, {"OCT", "1"}, {"STAT", "1"}, {"ID", "A1"}, {"TYPE", c.type},
                      {"EXP_TYPE", "1"}, {"EXP_TYPE2", ""}, {"EXP_DATE", ""}, {"EXP_TIME", ""}};
    // The price pairs belong between EXP_TIME and TRG_TIME. The vectors are compared element by
    // element, so PRC before TRGP2 and TRGP2 before PRC are different results.
    expected.insert(expected.end(), c.prices.begin(), c.prices.end());
    expected.emplace_back("TRG_TIME", "0");
    EXPECT_EQ(m.pairs, expected) << c.name;
  }
}

TEST(OrderLineReplies, OtcSecondLegTakesTheChosenPriceWhenItsNumberMatches) {
  const Reply r = OtcOrder("4");
  // B2 is the second leg's number, so 111.300 replaces that leg's 111.000 while its trigger from
  // offset 484 stays at 112.000.
  const ExportMsg m = scrchart::AmendSetting(OrderVariant::Otc, r.bytes.data(), r.bytes.size(), Text("B2", "111.300", 0));
  EXPECT_EQ(Value(m, "PRC"), "110000") << "the first leg keeps its price";
  EXPECT_EQ(Value(m, "ID_2"), "B2");
  EXPECT_EQ(Value(m, "PRC_2"), "111.300");
  EXPECT_EQ(Value(m, "TRGP_2"), "112.000");
  const std::vector<std::string> keys = Keys(m);
  // Guards the iterator arithmetic: stepping back nine from the end is valid only if there are
  // nine keys.
  ASSERT_GE(keys.size(), 9u);
  const std::vector<std::string> tail(keys.end() - 9, keys.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"TRGP2", "BS_2", "OCT_2", "STAT_2", "ID_2", "TYPE_2", "PRC_2", "TRGP_2",
                                            "TRG_TIME"}));
}

TEST(OrderLineReplies, BelhavAndVmtOtcKeepTheirPairOrders) {
  Reply belhav(700);
  belhav.Put(138, "3").Put(158, "1").Put(178, "5000").Put(259, "A1").Put(279, "150.000").Put(319, "2");
  // These two offsets lie behind the order's own fields and come back as TRG_TIME and
  // CONVERSION_M.
  belhav.Put(614, "1030").Put(637, "1");
  const ExportMsg b = scrchart::AmendSetting(OrderVariant::Belhav, belhav.bytes.data(), belhav.bytes.size(),
                                             Text("A1", "150.100", 0));
  // Here TYPE follows QTY, whereas the Otc message has it after ID, so the variants cannot share
  // one list of keys.
  EXPECT_EQ(Keys(b), (std::vector<std::string>{"METHOD", "MK", "CODE", "QTY", "TYPE", "BS", "OCT", "STAT", "ID",
                                               "EXP_TYPE", "EXP_TYPE2", "EXP_DATE", "EXP_TIME", "EXP_DATE2",
                                               "EXP_TIME2", "CONVERSION_M", "PRC", "TRG_TIME"}));
  EXPECT_EQ(Value(b, "PRC"), "150.100");
  EXPECT_EQ(Value(b, "CONVERSION_M"), "1");
  EXPECT_EQ(Value(b, "TRG_TIME"), "1030");
  // Fields whose bytes are zero stay in the value as empty entries: three texts and six empty ones
  // make eight commas.
  EXPECT_EQ(b.value, "3,1,2,,,,,,") << "nine fields";

  // VmtOtc: three legs; a number that matches none puts the chosen price
  // on the first leg.
  Reply vmt(1000);
  // The legs repeat every 275 bytes: the numbers are at 273, 548 and 823, the prices at 313, 588
  // and 863. A field added to one leg has its counterparts at that distance.
  vmt.Put(138, "3").Put(293, "4").Put(333, "7000").Put(273, "L1").Put(313, "120.000").Put(363, "2");
  vmt.Put(393, "119.000").Put(548, "L2").Put(588, "121.000").Put(638, "2").Put(823, "L3").Put(863, "122.000");
  const ExportMsg v =
      scrchart::AmendSetting(OrderVariant::VmtOtc, vmt.bytes.data(), vmt.bytes.size(), Text("NONE", "120.400", 0));
  const std::vector<std::string> keys = Keys(v);
  // Just the first twenty keys are compared by position, starting with MK before METHOD, the
  // reverse of the Otc order. The price pairs after them are checked by name.
  ASSERT_GE(keys.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 20),
            (std::vector<std::string>{"MK", "METHOD", "CODE", "QTY", "TYPE", "BS", "OCT", "STAT", "ID", "EXP_TYPE",
                                      "EXP_TYPE2", "EXP_TYPE3", "EXP_DATE", "EXP_DATE2", "EXP_DATE3", "ID_2", "ID_3",
                                      "METHOD2", "METHOD3", "CONVERSION_M"}));
  // An unmatched number is handled differently from Otc, where the record's price would stay: here
  // 120.400 replaces the first leg's 120.000.
  EXPECT_EQ(Value(v, "PRC"), "120.400");
  EXPECT_EQ(Value(v, "QTY"), "7000");
  EXPECT_EQ(Value(v, "PRC_2"), "121.000") << "method 4: the second leg's own price";
  EXPECT_EQ(Value(v, "BS_3"), "");
  // The same order, the line on its second leg.
  const ExportMsg second =
      scrchart::AmendSetting(OrderVariant::VmtOtc, vmt.bytes.data(), vmt.bytes.size(), Text("L2", "121.500", 0));
  EXPECT_EQ(Value(second, "PRC"), "120.000");
  EXPECT_EQ(Value(second, "PRC_2"), "121.500");
}

TEST(OrderLineReplies, AShortOrEmptyAmendReplyReadsEmptyFields) {
  // Three stages of a cut reply: nothing at all, passed as a null pointer with size 0; an end
  // before the first field; and an end just after the market at 138.
  for (size_t size : {size_t{0}, size_t{5}, size_t{150}}) {
    Reply r(size);
    if (size == 150) r.Put(138, "3");
    const ExportMsg m = scrchart::AmendSetting(OrderVariant::VmtOtc, size ? r.bytes.data() : nullptr, size, "");
    EXPECT_EQ(m.key, "SETTING") << size;
    EXPECT_EQ(Value(m, "MK"), size == 150 ? "3" : "") << size;
    // The quantity goes through a number, so a missing one reads "0", while missing texts read
    // empty.
    EXPECT_EQ(Value(m, "QTY"), "0") << size;
    EXPECT_EQ(Value(m, "ID"), "") << size;
  }
  // Texts stop at their field: a reply without any zero byte.
  Reply full(600);
  // With no zero byte anywhere, the field's width alone can end a text: 148 - 138 gives 10
  // characters for MK and 299 - 279 gives 20 for PRC.
  std::fill(full.bytes.begin(), full.bytes.end(), 'X');
  const ExportMsg m = scrchart::AmendSetting(OrderVariant::Otc, full.bytes.data(), full.bytes.size(), "");
  EXPECT_EQ(Value(m, "MK"), "XXXXXXXXXX") << "138 up to the symbol number at 148";
  EXPECT_EQ(Value(m, "PRC").size(), 20u) << "the price field up to the status at 299";
}

TEST(OrderLineReplies, CancelBlocksHoldTheCountAndExactlyItsRecords) {
  struct Case {
    OrderVariant variant;
    int wParam;
    size_t record;
  };
  for (const Case& c : std::vector<Case>{{OrderVariant::Base, 8561, 318},
                                         {OrderVariant::Otc, 8761, 318},
                                         {OrderVariant::Belhav, 8807, 338},
                                         {OrderVariant::VmtOtc, 8817, 368}}) {
    EXPECT_EQ(scrchart::CancelFormOf(c.variant).wParam, c.wParam);
    EXPECT_EQ(scrchart::CancelFormOf(c.variant).record, c.record);
    // The count in four digits, the records from 142, as the server sends
    // them and the cancel screens read them.
    Reply two(142 + 2 * c.record);
    two.Put(138, "0002").Put(142, "first").Put(142 + c.record, "second");
    std::vector<unsigned char> block;
    ASSERT_TRUE(scrchart::CancelBlock(c.variant, two.bytes.data(), two.bytes.size(), &block)) << c.wParam;
    // Four digits of count, the two records and one more byte: for a record of 318 that is 4 + 636
    // + 1 = 641.
    ASSERT_EQ(block.size(), 5 + 2 * c.record);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "0002");
    // Reading up to the first zero byte works because the records are zero-filled behind their
    // texts. The second record must start exactly one record length later.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 4), "first");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 4 + c.record), "second");
    // A count beyond the records received, none, or no count at all.
    two.Put(138, "0003");
    EXPECT_FALSE(scrchart::CancelBlock(c.variant, two.bytes.data(), two.bytes.size(), &block)) << c.wParam;
    two.Put(138, "0000");
    EXPECT_FALSE(scrchart::CancelBlock(c.variant, two.bytes.data(), two.bytes.size(), &block)) << c.wParam;
    // 140 bytes end in the middle of the four-digit count at 138, so there is no count to go by.
    EXPECT_FALSE(scrchart::CancelBlock(c.variant, two.bytes.data(), 140, &block)) << c.wParam;
  }
}

TEST(OrderLineReplies, SettlePairsTakeTheOppositeSideAndTheFirstPosition) {
  struct Case {
    const char* side;
    const char* expectedSide;
  };
  // Only a side of exactly "1" turns into "2"; the other texts give "1". "11" shows that the whole
  // field is compared and not just its first character.
  for (const Case& c : std::vector<Case>{{"1", "2"}, {"2", "1"}, {"", "1"}, {"11", "1"}}) {
    // The reply is a 143-byte head, with a five-digit count in its last bytes, and one position
    // record of 260 bytes.
    Reply r(143 + 260);
    r.Put(138, "00001").Put(143, "P000123").Put(163, "3").Put(183, c.side).Put(238, "25000");
    ExportMsg m;
    // The symbol is the first field of the order text with its blanks removed; the quantity,
    // 25000, comes from the record, not from the text.
    ASSERT_TRUE(scrchart::SettleMessage(r.bytes.data(), r.bytes.size(), " EUR/JPY |0|0|0|P000123|0|1|0|", &m));
    EXPECT_EQ(m.key, "METHOD");
    EXPECT_EQ(m.value, "1");
    EXPECT_EQ(m.pairs, (Pairs{{"MK", "3"}, {"CODE", "EUR/JPY"}, {"BS", c.expectedSide}, {"TYPE", "1"}, {"CNT", "1"},
                              {"QTY", "25000"}, {"ID", "P000123,"}}))
        << "side " << c.side;
  }
  Reply none(143 + 260);
  none.Put(138, "00000");
  ExportMsg m;
  EXPECT_FALSE(scrchart::SettleMessage(none.bytes.data(), none.bytes.size(), "", &m));
  // The count says one position, but 150 - 143 leaves 7 bytes of its 260.
  Reply cut(150);
  cut.Put(138, "00001");
  EXPECT_FALSE(scrchart::SettleMessage(cut.bytes.data(), cut.bytes.size(), "", &m)) << "the record is not all there";
}

TEST(OrderLineReplies, OrderTextFieldsAreCountedAsStrtokCountsThem) {
  const std::string text = "USD/JPY|2|1|110.500|A1|10000|1|0|";
  EXPECT_EQ(scrchart::OrderTextField(text, 0), "USD/JPY");
  EXPECT_EQ(scrchart::OrderTextField(text, 3), "110.500");
  EXPECT_EQ(scrchart::OrderTextField(text, 7), "0");
  // The closing separator does not open another field, so index 8 is past the end and reads empty.
  EXPECT_EQ(scrchart::OrderTextField(text, 8), "");
  EXPECT_EQ(scrchart::OrderTextField("a|||b", 1), "b") << "a run of separators is one";
  // A field is cut at 255 characters, however long the text is.
  EXPECT_EQ(scrchart::OrderTextField(std::string(300, 'x'), 0).size(), 255u);
  EXPECT_EQ(scrchart::OrderTextField("", 0), "");
}

}  // namespace

namespace {

// The order text a line's action key makes of the chart's selection.
TEST(OrderLineTexts, EachKeyTakesItsFieldsFromTheSelection) {
  _ST_OEP_ORDER_REQ order;
  order.nValue = 1;  // the first selection flag
  order.nLeg = 1;
  // Two prices feed the texts: this one is used for 'Q', and dNewPrice of the chosen leg for 'R'.
  // Different values show which one was taken.
  order.dPrice = 110.123;
  order.order.strText[3] = "10,000";
  order.order.strText[5] = "12345";
  order.order.dNewPrice[1] = 110.5;
  _ST_OEP_POSIT_REQ position;
  position.posit.strText[4] = "P000123";
  position.posit.strText[5] = "EUR/JPY";
  // The 2 is the number of decimals, so 110.123 is written as 110.12; the 4 appears as the seventh
  // field of each text.
  const scrchart::OrderTextUnit unit{"USD/JPY", 2, 4};
  struct Case {
    int key;
    const char* text;
  };
  // 'R' and 'S' take the order's number and leg, and 'S' leaves price and quantity at 0. 'Q' sends
  // quantity 1 and slot 0. '[' takes symbol and number from the position instead. 'T' yields an
  // empty text, not a partly filled one.
  for (const Case& c : std::vector<Case>{{'R', "USD/JPY|2|1|110.50|12345|10000|4|1|"},
                                         {'S', "USD/JPY|0|0|0.00|12345|0|4|1|"},
                                         {'Q', "USD/JPY|2|1|110.12|12345|1|4|0|"},
                                         {'[', "EUR/JPY|0|0|0.00|P000123|0|4|0|"},
                                         {84, ""},
                                         {'T', ""}})
    EXPECT_EQ(scrchart::OrderLineText(c.key, order, position, unit), c.text) << c.key;
  // A sell at a price on the chart; an amend of a slot the line does not have.
  order.nSide = 1;
  EXPECT_EQ(scrchart::OrderLineText('Q', order, position, unit), "USD/JPY|1|1|110.12|12345|1|4|0|");
  order.nLeg = 3;
  // Slot 3 has no new price, so -1.00 is written while the slot number itself is passed on. The
  // request's side, now 1, changes the 'Q' text but not this one.
  EXPECT_EQ(scrchart::OrderLineText('R', order, position, unit), "USD/JPY|2|1|-1.00|12345|10000|4|3|");
}

}  // namespace
