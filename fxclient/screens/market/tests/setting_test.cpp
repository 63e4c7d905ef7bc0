// The "SETTING" message the broker order lists build from an amend-detail
// reply for the amend screen: its value of codes and its pairs in order,
// from records laid out as the OTC 8661 reply and the VMOTC 8806 record:
// trigger prices under "PRC" for stop and trailing orders, an empty
// trigger time sent as "0", the second (and third) leg's pairs by method,
// commas dropped from prices, and short records read as empty fields.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "MarketFixture.h"
#include "scrmarket/OrderLists.h"

namespace {

QNTEST_QT_APPLICATION();

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A zeroed reply block with text fields put in at their offsets.
struct ReplyBlock {
  std::vector<unsigned char> bytes;
  explicit ReplyBlock(size_t n) : bytes(n, 0) {}
  // Copies the text without a terminator; the zeros around it end the field. Nothing checks the
  // range, so `at` plus the text's length must fit in the block. Empty text leaves the field
  // empty, and returning the block lets calls be chained.
  ReplyBlock& Put(size_t at, const std::string& text) {
    std::memcpy(bytes.data() + at, text.data(), text.size());
    return *this;
  }
};

class Setting : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    // The base class has to run first, as the loop below changes entries of a symbol table that
    // must already exist.
    MarketScreen::SetUp();
    // The symbols' numbers within market 2.
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    // The reference matters: the numbers are written into the shared table itself, where the
    // builders look a symbol up. The blocks carry "101" and "102", which have to match "00101" and
    // "00102" and come out as USD/JPY and EUR/JPY.
    for (_ST_FXCODE& r : *master) {
      if (std::strncmp(r.szCode, "USD/JPY", 7) == 0) std::memcpy(r.szSymbolNum, "00101", 5);
      if (std::strncmp(r.szCode, "EUR/JPY", 7) == 0) std::memcpy(r.szSymbolNum, "00102", 5);
    }
  }
  static std::string Get(const Pairs& pairs, const std::string& name) {
    // Marks a pair that was not sent at all, as distinct from one sent with an empty value. For a
    // name sent twice, such as TRGP2 with 149.000 and then 148.000, the result is 148.000.
    std::string value = "<none>";
    for (const auto& [n, v] : pairs)
      if (n == name) value = v;  // the later pair is the one the screen keeps
    return value;
  }
  // Joins the names in sending order and keeps repeated ones, so a single comparison covers
  // presence, order and duplicates.
  static std::string Names(const Pairs& pairs) {
    std::string out;
    for (const auto& p : pairs) out += (out.empty() ? "" : " ") + p.first;
    return out;
  }
};

// The OTC reply: common part, legs at 234 and 369 (side +0, open/close
// +5, id +25, price +45, status +65, type +85, trigger +115), trigger time
// at 504, second expiry at 524, conversion mark at 527.
ReplyBlock Otc(const char* method, const char* type1, const char* price1, const char* trigger1, const char* type2 = "",
          const char* price2 = "", const char* trigger2 = "", const char* trgTime = "") {
  // Long enough for the last field, the one-character mark at 527.
  ReplyBlock b(560);
  b.Put(138, "2").Put(148, "101").Put(158, method).Put(178, "30000").Put(188, "0.5").Put(208, "1").Put(211, "20240131");
  b.Put(234, "1").Put(239, "1").Put(259, "A0001").Put(279, price1).Put(299, "1").Put(319, type1).Put(349, trigger1);
  // The second leg's side, open/close, id and status are filled for every method. The single and
  // OCO cases thereby show that the builder leaves these pairs out because of the method, not
  // because the data is missing.
  b.Put(369, "2").Put(374, "2").Put(394, "A0002").Put(414, price2).Put(434, "1").Put(454, type2).Put(484, trigger2);
  b.Put(504, trgTime).Put(524, "3").Put(527, "C");
  return b;
}

// In the expected value the first three codes are market, method and first type, and the sixth is
// the second leg's type, empty for a single order. The stop case has price 151.000 and trigger
// 152.500: PRC must be 152.500 and no TRGP2 may follow. The limit case keeps both, with "150,120"
// sent as 150120.
TEST_F(Setting, OTCValueAndPairsByOrderShape) {
  struct Case {
    const char* name;
    ReplyBlock block;
    const char *value, *names, *prc, *trgp2, *prc2, *trgp_2, *trgTime;
  } cases[] = {
      {"limit with a trigger", Otc("1", "2", "150,120", "149.000"), "2,1,2,1,1,,1,1",
       "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_DATE CONVERSION_M PRC TRGP2 ADJ_PRC TRG_TIME",
       "150120", "149.000", "<none>", "<none>", "0"},
      {"stop order: the trigger is the price", Otc("1", "3", "151.000", "152.500", "", "", "", "093000"),
       "2,1,3,1,1,,1,1", "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_DATE CONVERSION_M PRC ADJ_PRC TRG_TIME",
       "152.500", "<none>", "<none>", "<none>", "093000"},
      {"trailing order", Otc("1", "9", "151.000", "1,152.250"), "2,1,9,1,1,,1,1",
       "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_DATE CONVERSION_M PRC ADJ_PRC TRG_TIME",
       "1152.250", "<none>", "<none>", "<none>", "0"},
      {"OCO (method 3) carries no second leg", Otc("3", "2", "150.000", "148.000", "3", "147.000", "146.000"),
       "2,3,2,1,1,3,1,1", "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_DATE CONVERSION_M PRC TRGP2 ADJ_PRC TRG_TIME",
       "150.000", "148.000", "<none>", "<none>", "0"},
      {"IFD (method 4) with a stop second leg", Otc("4", "2", "150.000", "", "3", "147.000", "1,146.500"),
       "2,4,2,1,1,3,1,1",
       "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_DATE CONVERSION_M PRC ADJ_PRC BS_2 OCT_2 STAT_2 ID_2 "
       "TYPE_2 PRC_2 TRG_TIME",
       "150.000", "<none>", "1146.500", "<none>", "0"},
      {"IFD-OCO (method 5) second leg with both prices", Otc("5", "2", "150.000", "", "2", "153.000", "145.000"),
       "2,5,2,1,1,2,1,1",
       "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_DATE CONVERSION_M PRC ADJ_PRC BS_2 OCT_2 STAT_2 ID_2 "
       "TYPE_2 PRC_2 TRGP_2 TRG_TIME",
       "150.000", "<none>", "153.000", "145.000", "0"},
  };
  for (Case& c : cases) {
    ExportMsg m;
    MKT(BuildAmendSetting_OTC)(c.block.bytes.data(), static_cast<long>(c.block.bytes.size()), &m);
    EXPECT_EQ(m.key, "SETTING") << c.name;
    EXPECT_EQ(m.value, c.value) << c.name;
    // Comparing the whole list also catches an additional pair, which the lookups by name below
    // would miss.
    EXPECT_EQ(Names(m.pairs), c.names) << c.name;
    EXPECT_EQ(Get(m.pairs, "PRC"), c.prc) << c.name;
    EXPECT_EQ(Get(m.pairs, "TRGP2"), c.trgp2) << c.name;
    EXPECT_EQ(Get(m.pairs, "PRC_2"), c.prc2) << c.name;
    EXPECT_EQ(Get(m.pairs, "TRGP_2"), c.trgp_2) << c.name;
    EXPECT_EQ(Get(m.pairs, "TRG_TIME"), c.trgTime) << c.name;
    EXPECT_EQ(Get(m.pairs, "CODE"), "USD/JPY") << c.name;
    EXPECT_EQ(Get(m.pairs, "QTY"), "30000") << c.name;
    EXPECT_EQ(Get(m.pairs, "EXP_DATE"), "20240131") << c.name;
    EXPECT_EQ(Get(m.pairs, "CONVERSION_M"), "C") << c.name;
  }
}

TEST_F(Setting, OTCShortOrEmptyReplyGivesEmptyFields) {
  // At 150 bytes the block holds the market at 138 but ends inside the symbol number and before
  // the method at 158, so the builder has to respect the length it is given.
  ReplyBlock b(150);
  b.Put(138, "2");
  ExportMsg m;
  MKT(BuildAmendSetting_OTC)(b.bytes.data(), static_cast<long>(b.bytes.size()), &m);
  // Eight codes are sent even when only the market is known, so the commas stay. Quantity and
  // trigger time fall back to "0", the symbol to empty text, and without an order type no price
  // pair is sent.
  EXPECT_EQ(m.value, "2,,,,,,,");
  EXPECT_EQ(Get(m.pairs, "QTY"), "0");
  EXPECT_EQ(Get(m.pairs, "CODE"), "");
  EXPECT_EQ(Get(m.pairs, "PRC"), "<none>");
  EXPECT_EQ(Get(m.pairs, "TRG_TIME"), "0");
  ExportMsg none;
  // A null reply of length 0 must give the same eight codes, all empty.
  MKT(BuildAmendSetting_OTC)(nullptr, 0, &none);
  EXPECT_EQ(none.value, ",,,,,,,");
}

// The VMOTC record: three 275-byte legs at 158, 433, 708 (adjustment +0,
// side +20, expiry date +25, open/close +75, expiry kind +95, id +115,
// method +135, price +155, quantity +175, status +185, type +205,
// trigger +235).
struct VmLeg {
  // An empty method means that the order has no such leg.
  const char *method, *type, *price, *trigger, *status;
};
ReplyBlock Vmotc(const VmLeg& one, const VmLeg& two = {"", "", "", "", ""}, const VmLeg& three = {"", "", "", "", ""}) {
  // The third leg ends at 708 + 275 = 983, inside the 990 bytes.
  ReplyBlock b(990);
  b.Put(138, "2").Put(148, "102");
  const VmLeg* legs[3] = {&one, &two, &three};
  const size_t at[3] = {158, 433, 708};
  for (int i = 0; i < 3; ++i) {
    const size_t o = at[i];
    const VmLeg& l = *legs[i];
    // Skipping leaves the leg's bytes zero, so the builder reads empty fields there.
    if (!*l.method) continue;
    // The legs get different values so that a mix-up shows: only the second has an expiry date and
    // expiry kind 8. That 8 is the ninth code in values such as "2,11,2,1,1,1,3,1,8,".
    b.Put(o + 20, i == 0 ? "1" : "2").Put(o + 25, i == 1 ? "20240131" : "").Put(o + 75, "1").Put(o + 95, i == 1 ? "8" : "1");
    b.Put(o + 115, "V000" + std::to_string(i + 1)).Put(o + 135, l.method).Put(o + 155, l.price);
    b.Put(o + 185, l.status).Put(o + 205, l.type).Put(o + 235, l.trigger);
    // Only the first leg has a quantity, so QTY has to come from there.
    if (i == 0) b.Put(o + 175, "20000");
  }
  return b;
}

TEST_F(Setting, VMOTCLegsByMethod) {
  // These pairs are expected for every method, even ID_3 and METHOD3 for a single order; only the
  // tail after them depends on the method.
  const char* common =
      "MK METHOD CODE QTY TYPE BS OCT STAT ID EXP_TYPE EXP_TYPE2 EXP_TYPE3 EXP_DATE EXP_DATE2 EXP_DATE3 ID_2 ID_3 "
      "METHOD2 METHOD3 CONVERSION_M";
  // Method 11 puts the second leg's trigger 148.000 under TRGP2 and sends no PRC_2, whereas method
  // 10 sends its 147.000 twice, as TRGP2 and as PRC_2. Methods 13 and 15 take PRC_2 from the
  // second leg and TRGP_2 from the third. The last code of the value is the third leg's status: 8
  // in the case for 15, 1 in the case for 13.
  struct Case {
    const char* name;
    ReplyBlock block;
    const char *value, *tail, *prc, *trgp2, *prc2, *trgp_2;
  } cases[] = {
      {"single limit", Vmotc({"1", "2", "150.000", "", "1"}), "2,1,2,1,1,1,,,,", "PRC", "150.000", "<none>", "<none>",
       "<none>"},
      {"single stop: its trigger is the price", Vmotc({"1", "3", "150.000", "1,151.000", "1"}), "2,1,3,1,1,1,,,,",
       "PRC", "1151.000", "<none>", "<none>", "<none>"},
      {"OCO (11): the second leg's stop is the first table's stop",
       Vmotc({"11", "2", "150.000", "", "1"}, {"11", "3", "", "148.000", "1"}), "2,11,2,1,1,1,3,1,8,",
       "PRC TRGP2", "150.000", "148.000", "<none>", "<none>"},
      {"OCO (12) sends no pair of legs 2 and 3",
       Vmotc({"12", "2", "150.000", "149.000", "1"}, {"12", "3", "", "148.000", "1"}), "2,12,2,1,1,1,3,1,8,",
       "PRC TRGP2 TRGP2", "150.000", "148.000", "<none>", "<none>"},
      {"IFD (4) with a limit second leg",
       Vmotc({"4", "2", "150.000", "", "1"}, {"4", "2", "152.000", "", "1"}), "2,4,2,1,1,1,2,1,8,",
       "PRC BS_2 OCT_2 STAT_2 TYPE_2 PRC_2", "150.000", "<none>", "152.000", "<none>"},
      {"IFD (10) yields the second table's pairs as 4 does",
       Vmotc({"10", "2", "150.000", "", "1"}, {"10", "3", "", "147.000", "1"}), "2,10,2,1,1,1,3,1,8,",
       "PRC TRGP2 BS_2 OCT_2 STAT_2 TYPE_2 PRC_2", "150.000", "147.000", "147.000", "<none>"},
      {"IFD-OCO (13): second leg limit, third leg stop",
       Vmotc({"13", "2", "150.000", "", "1"}, {"13", "2", "153.000", "", "1"}, {"13", "3", "", "146.000", "1"}),
       "2,13,2,1,1,1,2,1,8,1", "PRC BS_2 OCT_2 STAT_2 TYPE_2 BS_3 OCT_3 STAT_3 TYPE_3 PRC_2 TRGP_2", "150.000",
       "<none>", "153.000", "146.000"},
      {"IFD-OCO (15) as 13",
       Vmotc({"15", "2", "150.000", "", "1"}, {"15", "2", "153.000", "", "1"}, {"15", "3", "", "146.000", "8"}),
       "2,15,2,1,1,1,2,1,8,8", "PRC BS_2 OCT_2 STAT_2 TYPE_2 BS_3 OCT_3 STAT_3 TYPE_3 PRC_2 TRGP_2", "150.000",
       "<none>", "153.000", "146.000"},
  };
  for (Case& c : cases) {
    ExportMsg m;
    MKT(BuildAmendSetting_VMOTC)(c.block.bytes.data(), static_cast<long>(c.block.bytes.size()), &m);
    EXPECT_EQ(m.key, "SETTING") << c.name;
    EXPECT_EQ(m.value, c.value) << c.name;
    EXPECT_EQ(Names(m.pairs), std::string(common) + " " + c.tail) << c.name;
    EXPECT_EQ(Get(m.pairs, "PRC"), c.prc) << c.name;
    EXPECT_EQ(Get(m.pairs, "TRGP2"), c.trgp2) << c.name;
    EXPECT_EQ(Get(m.pairs, "PRC_2"), c.prc2) << c.name;
    EXPECT_EQ(Get(m.pairs, "TRGP_2"), c.trgp_2) << c.name;
    EXPECT_EQ(Get(m.pairs, "CODE"), "EUR/JPY") << c.name;
    EXPECT_EQ(Get(m.pairs, "QTY"), "20000") << c.name;
    EXPECT_EQ(Get(m.pairs, "CONVERSION_M"), "") << c.name;
  }
}

}  // namespace
