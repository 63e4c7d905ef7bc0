// The VMOTC new order screen as shipped: its panels preset from the trade
// options; the single, IFD, IFD-OCO and OCO orders' legs through the order
// object's VMOTC methods (which legs, sides and fields, which are null);
// streaming orders only with the user's confirmation, with their closing
// legs (the IFD-OCO's stop as the third leg); the streaming panel's two
// heights; and its pictures.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "QwtScreen.h"
#include "platform/mfc/app.h"
#include "platform/window.h"
#include "scrmarket/MarketScreens.h"
#include "scrorder/Screen2110.h"
#include "zb_eng/UXKeywords.h"

namespace {

QNTEST_QT_APPLICATION();

using markettest::FakeOrder;
using Leg = std::vector<std::string>;
// A leg is compared as 14 strings in a fixed order. This text stands for a null argument, which is
// not the same as an empty string: a day order passes "" for its date, while an order type that
// carries no date passes null.
const std::string N = "<null>";

// Opens the screen with one known pair, amount and rate, so that the expected legs below can be
// worked out by hand. The order handlers are called directly and the fake order object records
// which method was used and with what.
class VMOTC2110 : public markettest::QwtScreen {
 protected:
  // The caller's options are kept except for the amount, which is set to 3 here; the legs below
  // show it as "30000".
  void Screen(ordertest::Options options = {}) {
    options.amount = "3";
    OpenWithOptions("scr\\FXVMT02F2110.zsx", options);
    PutText(Find("ctlCde"), "USD/JPY", true);
    // The rates are in thousandths with the buying price first: 101235 is 101.235, the text the
    // tests later put on the buy button, and 101225 is the selling price 101.225.
    SetRate(101235, 101225);
  }
  // The handler goes by the selected tab and not by the panel its button is in, so SelectTab must
  // come first. It returns 1 after an order is sent and 0 after a refusal, but also 1 on the
  // streaming tab, where it sends nothing; check the recorded calls as well.
  int Press(const char* panel) { return MKT(OnOrder2110_VMOTC)(In(panel, "btnOrder")); }
};

TEST_F(VMOTC2110, PanelsArePresetFromTheTradeOptions) {
  ordertest::Options options;
  // One set of options presets all four panels: side 2 is a sell, openClose 2 a settlement,
  // pattern 2 is B, and cfm 1 turns the button's caption into the confirming one.
  options.cfm = "1", options.side = "2", options.openClose = "2", options.expire = "2", options.pattern = "2";
  Screen(options);
  EXPECT_EQ(Text(In("odrSingle", "btnOrder")), "確認");
  EXPECT_TRUE(IsChecked("odrSingle", "rbSell"));
  EXPECT_TRUE(IsChecked("odrSingle", "rbSettle"));
  EXPECT_TRUE(IsChecked("odrSingle", "rbGtd")) << "an expiry other than 1 or 3 is good till a date";
  EXPECT_TRUE(Visible(In("odrSingle", "gtdDate")));
  EXPECT_TRUE(IsChecked("odrSingle", "rbB"));
  // The trail width is not among the options set above: it comes with the preset, and the IFD
  // panel's closing leg gets the same 50.
  EXPECT_EQ(ValueIn("odrSingle", "edtTrsPrc"), "50");
  EXPECT_TRUE(IsChecked("odrIFD", "rbGtd"));
  EXPECT_TRUE(IsChecked("odrIFD", "rbGtd2"));
  EXPECT_EQ(ValueIn("odrIFD", "edtAdj2"), "50");
  EXPECT_TRUE(IsChecked("odrOCO", "rbSell"));
  EXPECT_TRUE(IsChecked("odrStrm", "rbSettle"));
  EXPECT_TRUE(IsChecked("odrStrm", "rbB"));
  EXPECT_EQ(ValueIn("odrStrm", "edtSlippage"), "5");
  EXPECT_EQ(ValueIn("odrStrm", "edtLmt"), "100") << "pattern B's distances";
  EXPECT_EQ(ValueIn("odrStrm", "edtStp"), "50");
  // The closing part of the streaming panel stays hidden until its IFD box is ticked, whatever the
  // options preset.
  EXPECT_FALSE(Visible(In("odrStrm", "ctlTitle1")));
}

TEST_F(VMOTC2110, ConfirmationModeOtherThanOneKeepsTheButtonCaption) {
  ordertest::Options options;
  // Expiry 3 selects good till cancelled, one of the two values that do not fall through to the
  // dated choice.
  options.cfm = "0", options.expire = "3";
  Screen(options);
  EXPECT_EQ(Text(In("odrSingle", "btnOrder")), "注文");
  EXPECT_TRUE(IsChecked("odrSingle", "rbGTC"));
}

// Fields of a leg by position, from 0: 0 the kind of order, 2 the pair, 3 the quantity, 4 the
// type, 5 the side (1 buy, 2 sell), 6 new or closing (1 or 2), 7 the price, 8 the time in force (1
// day, 7 streaming, 8 dated), 9 the trail width, 10 the stop or trigger price, 11 the slippage, 12
// the date. Fields 1 and 13 are the same in every filled leg here.
TEST_F(VMOTC2110, SingleOrdersByType) {
  Screen();
  SelectTab(1);
  struct Case {
    // The position in the type list, not the code that is sent: indexes 0 to 4 go out as types 1,
    // 2, 3, 4 and 9. The last case ticks the dated choice for index 0, which has no price; the
    // order still goes out with time in force 1 and a null date.
    LONG index;
    bool gtd;
    Leg leg;
  } cases[] = {
      {0, false, {"1", "2", "USD/JPY", "30000", "1", "1", "1", N, "1", N, N, N, N, N}},
      {1, false, {"1", "2", "USD/JPY", "30000", "2", "1", "1", "101.100", "1", N, N, N, "", N}},
      {2, false, {"1", "2", "USD/JPY", "30000", "3", "1", "1", N, "1", N, "100.900", N, "", N}},
      {3, false, {"1", "2", "USD/JPY", "30000", "4", "1", "1", "101.300", "1", N, "100.900", N, "", N}},
      {4, false, {"1", "2", "USD/JPY", "30000", "9", "1", "1", N, "1", "30", "101.100", N, "", N}},
      {1, true, {"1", "2", "USD/JPY", "30000", "2", "1", "1", "101.100", "8", N, N, N, "20111125", N}},
      {0, true, {"1", "2", "USD/JPY", "30000", "1", "1", "1", N, "1", N, N, N, N, N}},
  };
  for (const Case& c : cases) {
    // The type's layout recomputes the prices: they are typed after it.
    Choose("odrSingle", "cmbOdrTp", c.index);
    // Every price edit gets its own value, so a leg shows which edit it was read from. Index 3
    // takes 101.300 and 100.900 from the limit and stop edits, while index 4 puts this edit's
    // 101.100 into the trigger field.
    Put("odrSingle", "edtPrc", "101.100");
    Put("odrSingle", "edtStpPrc", "100.900");
    Put("odrSingle", "edtLmtPrc", "101.300");
    Put("odrSingle", "edtTrsPrc", "30");
    Check("odrSingle", c.gtd ? "rbGtd" : "rbDay");
    // The date is typed for day orders too, which proves that they leave it out; a dated order
    // sends it without slashes, as 20111125.
    Put("odrSingle", "gtdDate", "2011/11/25");
    // A sent order leaves its button disabled, which is checked at the end of each round, so the
    // button has to be enabled again for that check to mean anything.
    In("odrSingle", "btnOrder")->EnableControl(VARIANT_TRUE);
    fake_.calls.clear();
    ASSERT_EQ(Press("odrSingle"), 1);
    ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendNormal_QWT"}) << c.index;
    EXPECT_EQ(fake_.Leg(0), c.leg) << "type index " << c.index << (c.gtd ? " GTD" : "");
    EXPECT_FALSE(Enabled(In("odrSingle", "btnOrder")));
  }
}

// The first leg opens with a sell, so the closing legs are buys: the side is turned round and the
// new or closing field becomes 2. The two parts have separate times in force, here a day for the
// first and a date for the second.
TEST_F(VMOTC2110, IFDAndIFDOCOLegs) {
  Screen();
  SelectTab(2);
  Choose("odrIFD", "OdrTp1", 1);
  Check("odrIFD", "rbSell");
  Check("odrIFD", "rbDay");
  Check("odrIFD", "rbGtd2");
  Put("odrIFD", "gtdDate2", "2026/12/31");
  // The closing leg's quantity is null in a plain IFD. In an IFD-OCO the second leg's is null too,
  // but the third carries 30000 again, and it has time in force 8 with a null date, since the date
  // travels on the second leg only.
  struct Case {
    const char* name;
    LONG type2;
    const char* price2;  // a closing buy's stop lies above the sell it closes
    bool oco;
    const char* method;
    Leg one, two, three;
  } cases[] = {
      {"IFD with a limit closing a sell", 0, "101.000", false, "SendIFD_QWT",
       {"4", "2", "USD/JPY", "30000", "2", "2", "1", "101.500", "1", N, N, N, "", N},
       {"10", "2", "USD/JPY", N, "2", "1", "2", "101.000", "8", N, N, N, "20261231", N},
       Leg(14, N)},
      {"IFD with a stop", 1, "102.000", false, "SendIFD_QWT",
       {"4", "2", "USD/JPY", "30000", "2", "2", "1", "101.500", "1", N, N, N, "", N},
       {"10", "2", "USD/JPY", N, "3", "1", "2", N, "8", N, "102.000", N, "20261231", N},
       Leg(14, N)},
      {"IFD with a trail", 2, "101.000", false, "SendIFD_QWT",
       {"4", "2", "USD/JPY", "30000", "2", "2", "1", "101.500", "1", N, N, N, "", N},
       {"10", "2", "USD/JPY", N, "9", "1", "2", N, "8", "40", "101.000", N, "20261231", N},
       Leg(14, N)},
      {"IFD-OCO whatever the second type", 1, "101.000", true, "SendIFDOCO_QWT",
       {"13", "2", "USD/JPY", "30000", "2", "2", "1", "101.500", "1", N, N, N, "", N},
       {"14", "2", "USD/JPY", N, "2", "1", "2", "100.800", "8", N, N, N, "20261231", N},
       {"15", "2", "USD/JPY", "30000", "3", "1", "2", N, "8", N, "101.900", N, N, N}},
  };
  for (const Case& c : cases) {
    // The types and the OCO box first: they lay the prices out from the
    // price pattern; then the user's prices.
    Choose("odrIFD", "OdrTp2", c.type2);
    // With the box ticked the chosen closing type and its price no longer count: the last case
    // selects a stop at 101.000, yet the legs are a limit at 100.800 and a stop at 101.900 from
    // the pair's own edits.
    Check("odrIFD", "chkOCO", c.oco);
    Put("odrIFD", "edtPrc1", "101.500");
    Put("odrIFD", "edtPrc2", c.price2);
    // The width is typed in every round but must reach field 9 only for the trail; the other
    // closing types keep null there.
    Put("odrIFD", "edtAdj2", "40");
    Put("odrIFD", "edtLmt2", "100.800");
    Put("odrIFD", "edtStp2", "101.900");
    fake_.calls.clear();
    ASSERT_EQ(Press("odrIFD"), 1);
    ASSERT_EQ(fake_.calls, std::vector<std::string>{c.method}) << c.name;
    EXPECT_EQ(fake_.Leg(0), c.one) << c.name;
    EXPECT_EQ(fake_.Leg(1), c.two) << c.name;
    EXPECT_EQ(fake_.Leg(2), c.three) << c.name;
  }
}

// The IFD tab's closing orders show the rows of their type and of the
// OCO box: a limit or a stop its price, time in force and side, a trail
// also its width, an OCO pair its limit and stop with the time in force.
TEST_F(VMOTC2110, IFDClosingRowsFollowTheTypeAndTheOCOBox) {
  Screen();
  SelectTab(2);
  // Rows 0 to 5 of the closing orders' table: price, time in force, side,
  // trail width, OCO limit, OCO stop.
  IUXCtlTable* table = In<IUXCtlTable>("odrIFD", "tblIFD2", IID_IUXCtlTable);
  ASSERT_NE(table, nullptr);
  auto shown = [&] { return markettest::ShownRows(table); };
  EXPECT_EQ(shown(), "012") << "a limit as the tab is made";
  // The cases run on the same screen in this order on purpose: after OCO is cleared, type 2 must
  // bring back rows 0 to 3, and going from there to type 0 must hide the width row again.
  struct Case {
    LONG type2;
    bool oco;
    const char* rows;
  } cases[] = {{2, false, "0123"}, {1, false, "012"}, {1, true, "145"}, {2, true, "145"},
               {2, false, "0123"}, {0, false, "012"}};
  for (const Case& c : cases) {
    Choose("odrIFD", "OdrTp2", c.type2);
    // The controls are set first and the handlers called after them, the type's before the box's,
    // so the rows seen are those left by both.
    SCR(OnCmbIFD2Odr)(In("odrIFD", "OdrTp2"), 0, c.type2);
    Check("odrIFD", "chkOCO", c.oco);
    SCR(OnChkIFD2OCO)(In("odrIFD", "chkOCO"));
    EXPECT_EQ(shown(), c.rows) << "type " << c.type2 << (c.oco ? " with OCO" : "");
  }
}

// Both legs have the same side and both open a position. The first holds the limit price, the
// quantity and the time in force with its date; the second holds only the stop price, and its
// quantity, time in force and date are null.
TEST_F(VMOTC2110, OCOCarriesTheDateOnTheFirstLegOnly) {
  Screen();
  SelectTab(3);
  Check("odrOCO", "rbBuy");
  Check("odrOCO", "rbNew");
  Put("odrOCO", "edtPrcLmt", "100.900");
  Put("odrOCO", "edtPrcStp", "101.900");
  Check("odrOCO", "rbGtd");
  Put("odrOCO", "gtdDate", "2011/11/25");
  ASSERT_EQ(Press("odrOCO"), 1);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendOCO_QWT"});
  EXPECT_EQ(fake_.Leg(0), (Leg{"11", "2", "USD/JPY", "30000", "2", "1", "1", "100.900", "8", N, N, N, "20111125", N}));
  EXPECT_EQ(fake_.Leg(1), (Leg{"12", "2", "USD/JPY", N, "3", "1", "1", N, N, N, "101.900", N, N, N}));
  EXPECT_EQ(fake_.Leg(2), Leg(14, N));
}

// Two ways to send nothing: pressing an order button while the streaming tab is selected, which
// passes silently, and a quantity of 0, which is refused with one box. Neither may leave a button
// blocked.
TEST_F(VMOTC2110, NothingSentKeepsTheButtonsUsable) {
  Screen();
  SelectTab(0);
  IUXControl* button = In("odrSingle", "btnOrder");
  EXPECT_EQ(MKT(OnOrder2110_VMOTC)(button), 1);
  EXPECT_TRUE(fake_.calls.empty()) << "the streaming tab has no order button order";
  EXPECT_TRUE(Enabled(button));
  IUXControl* buy = In("odrStrm", "btn_Buy");
  // The streaming buttons keep their busy state in the extra data, where "1" means busy. The
  // string handed out belongs to the caller and is freed below.
  BSTR mark = nullptr;
  buy->get_ExtraData(&mark);
  EXPECT_NE(SjisFromBSTR(mark), "1") << "no busy mark";
  SysFreeString(mark);
  SelectTab(1);
  Check("odrSingle", "rbGtd");
  Choose("odrSingle", "cmbOdrTp", 1);
  PutText(Find("edtQty"), "0", true);
  EXPECT_EQ(Press("odrSingle"), 0);
  // The counter covers the whole test, so the single box also shows that the press on the
  // streaming tab asked nothing.
  EXPECT_EQ(asked_, 1) << "ERR_1011";
  EXPECT_TRUE(fake_.calls.empty());
}

// A streaming order takes its price from the text on the pressed button, and the closing prices
// are reckoned from it in pips of 0.01. A buy at 101.235 with 20 and 10 pips closes at a limit of
// 101.435 and a stop of 101.135; a sell at 101.225 has its stop above, at 101.325.
TEST_F(VMOTC2110, StreamingOrders) {
  Screen();
  SelectTab(0);
  IUXControl* buy = In("odrStrm", "btn_Buy");
  IUXControl* sell = In("odrStrm", "btn_Sell");
  PutText(buy, "101.235");
  PutText(sell, "101.225");
  Put("odrStrm", "edtLmt", "20");
  Put("odrStrm", "edtStp", "10");
  // This handler returns 0 for a refusal and for a sent order alike, so only the box count and the
  // recorded calls tell them apart.
  EXPECT_EQ(MKT(OnStreamOdr_VMOTC)(buy), 0);
  EXPECT_EQ(asked_, 1) << "ERR_1036 without the confirmation";
  EXPECT_TRUE(fake_.calls.empty());
  Check("odrStrm", "chkConfirm");
  Check("odrStrm", "rbDay");
  // The opening leg has time in force 7 and the slippage in field 11. The second leg repeats the
  // slippage, the third does not. A closing stop or trail passes its unused limit price as "" and
  // not as null, and the trail's 50 is the width the panel already held, as this test does not
  // type one.
  struct Case {
    const char* name;
    bool ifd, oco;
    LONG type;
    IUXControl* button;
    const char* method;
    Leg one, two, three;
  } cases[] = {
      {"plain buy", false, false, 0, buy, "SendNormal_QWT",
       {"2", "2", "USD/JPY", "30000", "2", "1", "1", "101.235", "7", N, N, "5", N, N}, Leg(), Leg()},
      {"buy with IFD-OCO", true, true, 0, buy, "SendIFDOCO_QWT",
       {"8", "2", "USD/JPY", "30000", "2", "1", "1", "101.235", "7", N, N, "5", N, N},
       {"8", "2", "USD/JPY", N, "2", "2", "2", "101.435", "1", N, N, "5", "", N},
       {"8", "2", "USD/JPY", "30000", "3", "2", "2", N, "1", N, "101.135", N, N, N}},
      {"sell with a closing stop", true, false, 1, sell, "SendIFD_QWT",
       {"7", "2", "USD/JPY", "30000", "2", "2", "1", "101.225", "7", N, N, "5", N, N},
       {"7", "2", "USD/JPY", N, "3", "1", "2", "", "1", N, "101.325", "5", "", N}, Leg(14, N)},
      {"buy with a closing trail", true, false, 2, buy, "SendIFD_QWT",
       {"7", "2", "USD/JPY", "30000", "2", "1", "1", "101.235", "7", N, N, "5", N, N},
       {"7", "2", "USD/JPY", N, "9", "2", "2", "", "1", "50", "101.135", "5", "", N}, Leg(14, N)},
  };
  for (const Case& c : cases) {
    // Both boxes are set in every round, also to unticked, because the screen keeps its state from
    // one case to the next.
    Check("odrStrm", "chkIFD", c.ifd);
    Check("odrStrm", "chkOCO", c.oco);
    Choose("odrStrm", "OdrTp", c.type);
    fake_.calls.clear();
    // The order object is handed the pressed button and the opposite one. Both are cleared so that
    // a case cannot pass on the pair left by the case before.
    fake_.button = fake_.next = nullptr;
    c.button->EnableControl(VARIANT_TRUE);
    EXPECT_EQ(MKT(OnStreamOdr_VMOTC)(c.button), 0);
    ASSERT_EQ(fake_.calls, std::vector<std::string>{c.method}) << c.name;
    EXPECT_EQ(fake_.Leg(0), c.one) << c.name;
    EXPECT_EQ(fake_.Leg(1), c.two) << c.name;
    EXPECT_EQ(fake_.Leg(2), c.three) << c.name;
    EXPECT_EQ(fake_.button, c.button) << c.name;
    EXPECT_EQ(fake_.next, c.button == buy ? sell : buy) << c.name;
    EXPECT_FALSE(Enabled(c.button)) << c.name;
  }
  // Half pips: the closing prices end in 0 or 5.
  SetRate(101235, 101225, 3, 2);
  Check("odrStrm", "chkIFD");
  Check("odrStrm", "chkOCO");
  Put("odrStrm", "edtLmt", "3");
  // The button's text now differs from the rate, which shows which of them is used: 101.232 plus 3
  // pips is 101.262 and becomes 101.260, whereas the rate of 101.235 would have led to 101.265.
  PutText(buy, "101.232");
  buy->EnableControl(VARIANT_TRUE);
  MKT(OnStreamOdr_VMOTC)(buy);
  EXPECT_EQ(fake_.Leg(1)[7], "101.260");
  PutText(Find("edtQty"), "", true);
  fake_.calls.clear();
  MKT(OnStreamOdr_VMOTC)(buy);
  EXPECT_TRUE(fake_.calls.empty()) << "no units, no streaming order";
}

// The panels' plain edits (trail widths, the slippage, the closing
// orders' pip distances) are checked before anything is sent: what is no
// number for them is refused in a box, nothing goes out and the button
// stays usable; what is sound goes.
TEST_F(VMOTC2110, PlainEditsRefuseWhatIsNoNumberForThemInABox) {
  Screen();
  // An edit is checked only when the order uses it: an "x" as trail width does not stop a limit
  // order, nor does an empty stop distance stop a closing limit. Widths and the slippage may have
  // a fraction, the closing distances must be whole pips, and only the slippage may be left empty.
  struct Case {
    const char* name;
    LONG tab;
    const char* panel;
    LONG type;  // of the single tab, the IFD's closing leg or the streaming closing order
    bool ifd, oco;
    const char* edit;
    const char* text;
    bool sent;
  } cases[] = {
      {"trail width with a letter", 1, "odrSingle", 4, false, false, "edtTrsPrc", "1.5x", false},
      {"no trail width", 1, "odrSingle", 4, false, false, "edtTrsPrc", "", false},
      {"trail width 0", 1, "odrSingle", 4, false, false, "edtTrsPrc", "0", false},
      {"trail width 1.5", 1, "odrSingle", 4, false, false, "edtTrsPrc", "1.5", true},
      {"a limit needs no width", 1, "odrSingle", 1, false, false, "edtTrsPrc", "x", true},
      {"closing trail's width", 2, "odrIFD", 2, false, false, "edtAdj2", "5x", false},
      {"closing trail's width 40", 2, "odrIFD", 2, false, false, "edtAdj2", "40", true},
      {"slippage with a letter", 0, "odrStrm", 0, false, false, "edtSlippage", "1.5x", false},
      {"slippage a point alone", 0, "odrStrm", 0, false, false, "edtSlippage", ".", false},
      {"slippage 0.5", 0, "odrStrm", 0, false, false, "edtSlippage", "0.5", true},
      {"no slippage", 0, "odrStrm", 0, false, false, "edtSlippage", "", true},
      {"closing limit's pips a fraction", 0, "odrStrm", 0, true, true, "edtLmt", "1.5", false},
      {"closing stop's pips empty", 0, "odrStrm", 1, true, false, "edtStp", "", false},
      {"a closing limit needs no stop pips", 0, "odrStrm", 0, true, false, "edtStp", "", true},
      {"closing trail's width", 0, "odrStrm", 2, true, false, "edtAdj", "abc", false},
  };
  // The confirmation must be ticked for all streaming cases; without it they would be refused with
  // a box for that reason, and the refusals expected here would prove nothing about the edits.
  Check("odrStrm", "chkConfirm");
  Check("odrStrm", "rbDay");
  Check("odrSingle", "rbDay");
  for (const Case& c : cases) {
    SelectTab(c.tab);
    // Sound values go back into all the edits first, so that the faulty text of one case cannot
    // cause the refusal of the next.
    Put("odrSingle", "edtPrc", "101.100");
    Put("odrSingle", "edtTrsPrc", "30");
    Put("odrStrm", "edtSlippage", "5");
    Put("odrStrm", "edtLmt", "20");
    Put("odrStrm", "edtStp", "10");
    Put("odrStrm", "edtAdj", "50");
    Put("odrIFD", "edtAdj2", "50");
    IUXControl* button = c.tab == 0 ? In("odrStrm", "btn_Buy") : In(c.panel, "btnOrder");
    if (c.tab == 0) {
      Check("odrStrm", "chkIFD", c.ifd);
      Check("odrStrm", "chkOCO", c.oco);
      Choose("odrStrm", "OdrTp", c.type);
      PutText(button, "101.235");
    } else if (c.tab == 1) {
      Choose("odrSingle", "cmbOdrTp", c.type);
      // The price is typed again because choosing the type lays the prices out anew.
      Put("odrSingle", "edtPrc", "101.100");
    } else {
      Choose("odrIFD", "OdrTp1", 0);
      Choose("odrIFD", "OdrTp2", c.type);
      Check("odrIFD", "chkOCO", false);
      Put("odrIFD", "edtPrc2", "101.000");
    }
    // The text under test goes in last, after the defaults and the choice of type, which would
    // otherwise overwrite it.
    Put(c.panel, c.edit, c.text);
    button->EnableControl(VARIANT_TRUE);
    fake_.calls.clear();
    asked_ = 0;
    if (c.tab == 0)
      MKT(OnStreamOdr_VMOTC)(button);
    else
      MKT(OnOrder2110_VMOTC)(button);
    EXPECT_EQ(fake_.calls.size(), c.sent ? 1u : 0u) << c.name;
    // A refusal shows exactly one box and a sent order none, so a second message for the same
    // fault fails here too.
    EXPECT_EQ(asked_, c.sent ? 0 : 1) << c.name << ": the box";
    if (!c.sent) {
      // Only refusals are checked, since a sent order disables its button.
      EXPECT_TRUE(Enabled(button)) << c.name;
    }
  }
}

// The screen is 395 high in its plain form and 590 with the closing part open. The test goes from
// one to the other and back, and at each step compares the window, the tab's frame and the panel,
// which have to change together.
TEST_F(VMOTC2110, StreamingPanelLayout) {
  Screen();
  SelectTab(0);
  IUXCtlTable* table = In<IUXCtlTable>("odrStrm", "tblSIFD", IID_IUXCtlTable);
  auto trailRow = [&] {
    IUnknown* object = nullptr;
    table->GetCell(1, 0, &object);
    IUXControl* cell = nullptr;
    // The cell comes with a reference of its own and the query adds another: the first is released
    // here, the second once the visibility has been read.
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell)), object->Release();
    const bool shown = Visible(cell);
    if (cell) cell->Release();
    // The width's edit has a window of its own, which follows its row.
    IUXControl* width = In("odrStrm", "edtAdj");
    const HWND window = width ? ux::NodeOf(width)->OwnWindow() : nullptr;
    // Checked on every call, so each later use of this helper also tests that the edit's window
    // did not stay behind when its row was hidden.
    EXPECT_EQ(window && IsWindowVisible(window), shown) << "the trail width's edit window follows its row";
    return shown;
  };
  // The closing type starts as a limit, which has no trail width.
  EXPECT_EQ(ValueIn("odrStrm", "OdrTp"), "2");
  EXPECT_FALSE(trailRow()) << "the trail width shows for a limit as the screen opens";
  auto height = [&] {
    RECT r{};
    GetWindowRect(uxtest::HostOf(dialog_), &r);
    return r.bottom - r.top;
  };
  // The tab's frame ends inside the screen at either height.
  auto tabBottom = [&] {
    // Pending events are handled first, so that the rectangle read is the one after the layout has
    // settled.
    QCoreApplication::processEvents();
    RECT r{};
    Find("tabMain")->GetCtrlRect(&r);
    return r.bottom;
  };
  // The streaming panel ends above the tab frame's bottom line (two pixels
  // above the tab's foot), whose pixels then differ from the panel's.
  auto lineShows = [&](const char* when) {
    RECT tab{}, panel{};
    Find("tabMain")->GetCtrlRect(&tab);
    Find("odrStrm")->GetCtrlRect(&panel);
    EXPECT_LE(panel.bottom, tab.bottom - 2) << when;
    EXPECT_GT(panel.bottom, tab.bottom - 12) << when << ": the panel follows the screen's height";
    EXPECT_GT(panel.left, tab.left) << when << ": the panel keeps right of the frame's left line";
    Widget()->show();
    QCoreApplication::processEvents();
    const QImage picture = Widget()->grab().toImage();
    const int x = 200, line = tab.bottom - 2;
    // Keeps the pixel reads inside the picture. A failure here leaves only this helper, and the
    // test goes on.
    ASSERT_GT(picture.height(), line) << when;
    // The second point lies 14 pixels above the tab's foot and the panel ends less than 12 above
    // it, so that point is inside the panel and the first one below it. Equal colours would mean
    // that the panel's background covers the line.
    EXPECT_NE(picture.pixel(x, line), picture.pixel(x, line - 12)) << when << ": the bottom line is drawn";
  };
  EXPECT_LE(tabBottom(), 395);
  EXPECT_GT(tabBottom(), 395 - 20) << "and reaches the screen's foot";
  lineShows("at 395");
  Check("odrStrm", "chkIFD");
  MKT(OnChkIFDOnStreaming)(In("odrStrm", "chkIFD"));
  EXPECT_EQ(height(), 590);
  {
    // The screen keeps a fixed size at its new height: a size asked of its
    // window, as a user's drag of its border asks, leaves it there.
    RECT r{};
    GetWindowRect(uxtest::HostOf(dialog_), &r);
    SetWindowPos(uxtest::HostOf(dialog_), nullptr, 0, 0, r.right - r.left, 700, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(height(), 590) << "the user does not size the screen";
  }
  EXPECT_LE(tabBottom(), 590);
  EXPECT_GT(tabBottom(), 590 - 20) << "the closing orders' part of the panel shows";
  lineShows("at 590");
  // Ticking the IFD box swaps the two: the opnClose control goes and the closing part's title
  // appears. Clearing the box must bring the control back, which is checked further down.
  EXPECT_FALSE(Visible(In("odrStrm", "opnClose")));
  EXPECT_TRUE(Visible(In("odrStrm", "ctlTitle1")));
  Check("odrStrm", "chkIFD", false);
  MKT(OnChkIFDOnStreaming)(In("odrStrm", "chkIFD"));
  EXPECT_EQ(height(), 395);
  EXPECT_LE(tabBottom(), 395);
  lineShows("at 395 again");
  EXPECT_TRUE(Visible(In("odrStrm", "opnClose")));
  Choose("odrStrm", "OdrTp", 2);
  MKT(CmbChgStreamIFD)(In("odrStrm", "OdrTp"));
  EXPECT_TRUE(trailRow());
  Choose("odrStrm", "OdrTp", 0);
  MKT(CmbChgStreamIFD)(In("odrStrm", "OdrTp"));
  EXPECT_FALSE(trailRow());
  Check("odrStrm", "chkOCO");
  MKT(OnChkSIFDOCO)(In("odrStrm", "chkOCO"));
  // An OCO pair always closes with a limit and a stop, so the table with the single closing type
  // disappears as a whole and returns when the box is cleared.
  EXPECT_FALSE(Visible(In("odrStrm", "tblSIFD")));
  Check("odrStrm", "chkOCO", false);
  MKT(OnChkSIFDOCO)(In("odrStrm", "chkOCO"));
  EXPECT_TRUE(Visible(In("odrStrm", "tblSIFD")));
}

// Each tab's panel, as the screen first opens, leaves the tab's frame
// showing around it.
TEST_F(VMOTC2110, EveryTabShowsTheWholeFrameOfItsPage) {
  Screen();
  // The order of the names is the order of the tabs: the index selects the page and names its
  // panel.
  const char* panels[] = {"odrStrm", "odrSingle", "odrIFD", "odrOCO"};
  for (LONG tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE(panels[tab]);
    SelectTab(tab);
    ExpectTheTabFrameAround(panels[tab]);
  }
}

// Inside the main window's client area (MDI mode, as shipped) the screen
// that grows for the closing order moves up by what it would overhang the
// lower edge of what the area shows, no higher than the area's top, so
// that its foot shows; where it fits it stays, and going back to the plain
// height moves nothing. The last main window is shorter than its client
// area is laid out (as the shipped one's area reaches under its border):
// what shows counts.
TEST_F(VMOTC2110, TheGrownScreenMovesUpInsideTheClientAreaUntilItsFootShows) {
  // The client area starts 40 below the main window's top. A main window of 640 therefore has at
  // most 600 left for an area of 620, which is the case where the visible part decides.
  const struct {
    int clientHeight, mainHeight;
  } cases[] = {{700, 760}, {620, 680}, {500, 560}, {620, 640}};
  for (const auto& c : cases) {
    SCOPED_TRACE("client " + std::to_string(c.clientHeight) + " high in a main window " +
                 std::to_string(c.mainHeight) + " high");
    const std::string main = "<mdi name=\"vmain\" left=\"0\" top=\"0\" width=\"900\" height=\"" +
                             std::to_string(c.mainHeight) +
                             "\"><mdiclient name=\"client\" left=\"0\" top=\"40\" width=\"900\" height=\"" +
                             std::to_string(c.clientHeight) + "\"/></mdi>";
    uxtest::ControlFolder::Folder().Write("scr/vmain.zsx", main);
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\vmain.zsx");
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    ASSERT_NE(object, nullptr);
    HWND mainWindow = nullptr;
    IOleWindow* ole = nullptr;
    object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    if (ole) ole->GetWindow(&mainWindow), ole->Release();
    ASSERT_NE(mainWindow, nullptr);
    // The main window is made known before the screen is opened, because the screen must be
    // created as a child of its client area; the parent is checked right after opening.
    frames_->SetMainFrame(mainWindow, nullptr);
    const HWND client = reinterpret_cast<HWND>(SendMessage(mainWindow, 9144, 0, 0));
    ASSERT_NE(client, nullptr);
    RECT area{}, inMain{};
    GetClientRect(client, &area);
    ASSERT_EQ(area.bottom, c.clientHeight);
    // The lower edge of what shows, in the client area's coordinates.
    GetClientRect(mainWindow, &inMain);
    // The rectangle is converted as two points, which brings the main window's lower edge into the
    // same coordinates as the client area's.
    MapWindowPoints(mainWindow, client, reinterpret_cast<POINT*>(&inMain), 2);
    const LONG shownBottom = std::min<LONG>(area.bottom, inMain.bottom);
    if (c.mainHeight < c.clientHeight + 40) {
      ASSERT_LT(shownBottom, c.clientHeight) << "the main window shows less than its client area";
    }
    // The screen starts at 60 and needs 590. With 700 showing, 110 would be room enough and it
    // stays at 60; with 620 it moves up to 30; with 500 the result is -90 and the top is held at
    // 0.
    const LONG topAfter = std::max<LONG>(0, std::min<LONG>(60, shownBottom - 590));

    Screen();
    const HWND screen = uxtest::HostOf(dialog_);
    ASSERT_EQ(GetParent(screen), client) << "the screen is inside the client area";
    SetWindowPos(screen, nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto placed = [&] {
      RECT r{};
      GetWindowRect(screen, &r);
      // Window rectangles come in screen coordinates and are converted to the client area's, in
      // which the expected top is given.
      MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    SelectTab(0);
    Check("odrStrm", "chkIFD");
    MKT(OnChkIFDOnStreaming)(In("odrStrm", "chkIFD"));
    RECT grown = placed();
    EXPECT_EQ(grown.bottom - grown.top, 590);
    EXPECT_EQ(grown.top, topAfter);
    EXPECT_EQ(grown.left, 60) << "it moves up only";
    if (590 <= shownBottom) {
      EXPECT_LE(grown.bottom, shownBottom) << "its foot shows";
    }
    Check("odrStrm", "chkIFD", false);
    MKT(OnChkIFDOnStreaming)(In("odrStrm", "chkIFD"));
    RECT plain = placed();
    EXPECT_EQ(plain.bottom - plain.top, 395);
    EXPECT_EQ(plain.top, topAfter) << "the plain height moves nothing";

    // Each round takes its screen down before the main window that contains it, and the main
    // window is withdrawn from the frames before it is destroyed, so that the next round starts
    // with neither.
    uxtest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
    frames_->SetMainFrame(nullptr, nullptr);
    DestroyWindow(mainWindow);
    object->Release();
  }
}

TEST_F(VMOTC2110, SingleTypeLabels) {
  Screen();
  SelectTab(1);
  auto label = [&](int row) {
    IUXCtlTable* table = In<IUXCtlTable>("odrSingle", "tblLft", IID_IUXCtlTable);
    IUnknown* object = nullptr;
    table->GetCell(row, 0, &object);
    IUXControl* cell = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell)), object->Release();
    // The text is copied before the cell is released; a row without a cell gives an empty text,
    // which matches none of the expected labels.
    const std::string text = cell ? Text(cell) : "";
    if (cell) cell->Release();
    return text;
  };
  struct Case {
    LONG index;
    const char *row0, *row1;
  } cases[] = {{2, "価格", "逆指値価格"}, {3, "価格", "ストップ価格"}, {4, "トリガー価格", "ストップ価格"},
               {1, "価格", "ストップ価格"}};
  for (const Case& c : cases) {
    Choose("odrSingle", "cmbOdrTp", c.index);
    // The handler is given zeros in every round and still produces different labels, so it reads
    // the selected type from the list itself.
    MKT(OnCmbChgSingleOdr_VMOTC)(In("odrSingle", "cmbOdrTp"), 0, 0);
    EXPECT_EQ(label(0), c.row0) << c.index;
    EXPECT_EQ(label(1), c.row1) << c.index;
  }
}

// The prices and the spread are set by hand to give the streaming panel something to show. The
// picture with the closing part is taken last, because opening that part changes the height of the
// screen and the four plain pictures are meant to have the first one.
TEST_F(VMOTC2110, Pictures) {
  Screen();
  PutText(In("odrStrm", "btn_Buy"), "101.235");
  PutText(In("odrStrm", "btn_Sell"), "101.225");
  PutText(In("odrStrm", "ctlSpd"), "1.0", true);
  const char* names[] = {"scrmarket_2110_vmotc_stream.png", "scrmarket_2110_vmotc_single.png",
                         "scrmarket_2110_vmotc_ifd.png", "scrmarket_2110_vmotc_oco.png"};
  for (LONG tab = 0; tab < 4; ++tab) {
    SelectTab(tab);
    SavePicture(names[tab]);
  }
  SelectTab(0);
  Check("odrStrm", "chkIFD");
  MKT(OnChkIFDOnStreaming)(In("odrStrm", "chkIFD"));
  SavePicture("scrmarket_2110_vmotc_stream_ifd.png");
}

}  // namespace
