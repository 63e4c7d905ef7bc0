// The broker amend screens 2111 as shipped, filled by the SETTING message
// the order lists send: the legs' prices in their edits, the expiry row,
// the market-order switch, locks by trigger time, the expiry radios and
// dates of the VMOTC screen, and the amendment the order button hands the
// order object; and the cancel screens' rows and cancellation.
#include <QCoreApplication>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "scrmarket/OrderLists.h"
#include "zb_ctl/ScreenLookup.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderExports.h"
#include "zb_eng/UXKeywords.h"

namespace {

// Plays an order's amendment through the shipped 2111 screens without sending anything. Load opens
// a screen and puts a recording order object in its ZBFXOrder control, Send delivers the SETTING
// message that fills the fields, and the exported button and check box handlers are then called
// directly. What the screen would send is read from fake_, whose args are checked by place. The
// order is fixed: the options before the screen opens, the recorder before the order button, the
// message before any field is read.
QNTEST_QT_APPLICATION();

using markettest::FakeOrder;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class AmendScreen : public markettest::MarketScreen {
 protected:
  // A screen loaded again replaces the one before (closed, with its
  // order object put back), as each order is amended in a screen of its own.
  void Load(const char* file, const char* cfm = "0") {
    // The first load has no screen to close. Later the real order object goes back before the
    // screen ends, so that the screen closes with its own object and not with this fixture's
    // member.
    if (dialog_) {
      if (IUXControl* host = Find("ZBFXOrder")) host->put_UsrData(real_);
      uxtest::EndScreen(dialog_);
      dialog_->Release();
      dialog_ = nullptr;
    }
    ordertest::Options options;
    options.market = "2";
    options.cfm = cfm;
    // Set before the file is opened, so that the screen starts with them. With cfm "1" the order
    // button reads 確認 instead of 訂正.
    ordertest::SetOptions(options);
    ASSERT_NE(OpenShipped(file), nullptr) << file;
    IUXControl* host = Find("ZBFXOrder");
    ASSERT_NE(host, nullptr);
    host->get_UsrData(&real_);
    // UsrData is an untyped pointer, so the cast fixes which address is stored: that of the
    // IZBFXOrder interface, which may differ from the object's own.
    host->put_UsrData(static_cast<IZBFXOrder*>(&fake_));
  }
  void TearDown() override {
    // Needed before the base closes the screen, for the same reason as in Load.
    if (IUXControl* host = Find("ZBFXOrder")) host->put_UsrData(real_);
    MarketScreen::TearDown();
  }
  // The value is a comma list of codes that the pairs largely repeat, so a test that changes one
  // has to keep the other in step. The message is a local, so the screen must have taken what it
  // needs when the call returns.
  void Send(const std::string& value, const Pairs& pairs) {
    ExportMsg m{"SETTING", value, pairs};
    IUXGateWay* gate = nullptr;
    dialog_->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    ASSERT_NE(gate, nullptr);
    gate->SendExportMsg(0, &m, nullptr);
    gate->Release();
  }
  static bool Visible(IUXControl* c) { return c && c->IsState(NST_VISIBLE) == S_OK; }
  static bool Enabled(IUXControl* c) { return c && c->IsState(NST_DISABLE) != S_OK; }
  std::string V(const char* name) {
    IUXControl* c = Find(name);
    // A marker instead of empty text, so that a control that is not there cannot pass for an empty
    // field.
    return c ? Text(c, true) : "<missing>";
  }
  void Check(const char* name, bool on) {
    IUXCtlCheck* box = Find<IUXCtlCheck>(name, IID_IUXCtlCheck);
    ASSERT_NE(box, nullptr) << name;
    // Sets the box only. The tests call the screen's handler for it themselves afterwards, and
    // that call is what they check.
    box->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
  }
  std::string Cell(const char* table, int row) {
    IUXCtlTable* t = Find<IUXCtlTable>(table, IID_IUXCtlTable);
    char text[128] = {};
    // Column 1 holds the value beside its label. The buffer starts zeroed, so a table that is not
    // found reads as empty text.
    if (t) SCR(GetTblCellValue)(t, row, 1, text, sizeof text);
    return platform::SjisToUtf8(text);
  }
  FakeOrder fake_;
  void* real_ = nullptr;
};

// An OTC single order's SETTING pairs: method 1 with `type`.
Pairs OtcSingle(const char* type, const char* price, const char* trigger, const char* trgTime = "0") {
  // The places are relied on: tests overwrite METHOD at 1 and OCT at 6 by index, so new pairs
  // belong at the end.
  Pairs p = {{"MK", "2"},      {"METHOD", "1"},  {"CODE", "USD/JPY"},  {"QTY", "3"},         {"TYPE", type},
             {"BS", "1"},      {"OCT", "1"},     {"STAT", "1"},        {"ID", "A0001"},      {"EXP_TYPE", "1"},
             {"EXP_TYPE2", ""}, {"EXP_DATE", ""}, {"CONVERSION_M", ""}};
  // An empty price or trigger leaves its pair out altogether instead of sending it empty.
  if (*price) p.emplace_back("PRC", price);
  if (*trigger) p.emplace_back("TRGP2", trigger);
  p.emplace_back("TRG_TIME", trgTime);
  return p;
}

TEST_F(AmendScreen, OTCSingleOrderFillsItsEditsAndSendsTheAmendment) {
  Load("scr\\FXOTCF2111.zsx");
  Send("2,1,2,1,1,,1,", OtcSingle("2", "150.120", ""));
  EXPECT_EQ(V("cellCde"), "USD/JPY");
  EXPECT_EQ(V("ctlQty"), "10,000");
  EXPECT_EQ(V("edtQty"), "3");
  EXPECT_EQ(V("edtPrice1"), "150.120");
  EXPECT_EQ(V("ctlMethod"), "1") << "the hidden codes come from the pairs";
  EXPECT_EQ(V("ctlNum1"), "A0001");
  EXPECT_TRUE(Visible(Find("chkMarket"))) << "a limit order may become a market order";
  EXPECT_EQ(Text(Find("btnOrder")), "訂正");
  SavePicture("scrmarket_FXOTCF2111_limit.png");
  EXPECT_EQ(MKT(OnOrder2111_OTC)(Find("btnOrder")), 1);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendAmdOrder_ose"});
  // By place: method, market, symbol, quantity, type, side, open/close,
  // order number, price, adjustment, status, second price, expiry kind and
  // time; then leg 2 (none for one leg).
  const std::vector<std::string> expected = {"1", "2", "USD/JPY", "30000", "2",      "1",      "1",
                                             "A0001", "150.120", "<null>", "1", "<null>", "1", ""};
  // The quantity is sent in currency units, not lots: 3 in the edit times the trade unit 10000
  // gives "30000". A value that is not handed over is recorded as "<null>", which is not the same
  // as the empty time at place 13.
  EXPECT_EQ(std::vector<std::string>(fake_.args.begin(), fake_.args.begin() + 14), expected);
  for (size_t i = 14; i < fake_.args.size(); ++i) EXPECT_EQ(fake_.args[i], "<null>") << i;
  EXPECT_FALSE(Enabled(Find("btnOrder"))) << "the button waits for the reply";
}

// The order's expiry kind: shown by name in the expiry row, kept in the
// hidden cell and sent with the amendment.
TEST_F(AmendScreen, OTCExpiryRowShowsTheOrdersExpiryAndTheAmendmentKeepsIt) {
  struct Case {
    const char *code, *shown;
  } cases[] = {{"1", "DAY"}, {"3", "GTC"}, {"8", "GTD"}};
  for (const Case& c : cases) {
    Load("scr\\FXOTCF2111.zsx");
    Pairs pairs = OtcSingle("2", "150.120", "");
    // The expiry code stands both in the pairs and in the message's value, so both get the case's
    // code.
    for (auto& [name, value] : pairs)
      if (name == "EXP_TYPE") value = c.code;
    Send(std::string("2,1,2,1,1,,") + c.code + ",", pairs);
    EXPECT_EQ(Cell("tblLeft", 24), c.shown) << c.code;
    EXPECT_EQ(V("ctlEType"), c.code) << c.code;
    // fake_ outlives the screens, so the last round's record is emptied before the next amendment.
    fake_.calls.clear();
    fake_.args.clear();
    EXPECT_EQ(MKT(OnOrder2111_OTC)(Find("btnOrder")), 1);
    // Stops here if too little was recorded, since the next check reads place 12.
    ASSERT_GE(fake_.args.size(), 13u);
    EXPECT_EQ(fake_.args[12], c.code) << "the expiry kind sent";
  }
}

TEST_F(AmendScreen, OTCMarketSwitchSendsAMarketOrderWithoutPrice) {
  Load("scr\\FXOTCF2111.zsx");
  Send("2,1,2,1,1,,1,", OtcSingle("2", "150.120", ""));
  Check("chkMarket", true);
  // The handler does the locking. It closes the price edit but must leave the stop edit as the
  // fill set it.
  MKT(OnCheckMarketPIn2111_OTC)(Find("chkMarket"));
  EXPECT_FALSE(Enabled(Find("edtPrice1")));
  EXPECT_TRUE(Enabled(Find("edtStop1"))) << "the stop keeps its state";
  ASSERT_EQ(MKT(OnOrder2111_OTC)(Find("btnOrder")), 1);
  // The order came in as a limit at 150.120. With the box checked it goes out as type "1" and
  // without that price.
  EXPECT_EQ(fake_.args[8], "<null>") << "no price";
  EXPECT_EQ(fake_.args[4], "1") << "type market";
  EXPECT_EQ(fake_.args[12], "1") << "expiry kind 1";
  Check("chkMarket", false);
  MKT(OnCheckMarketPIn2111_OTC)(Find("chkMarket"));
  EXPECT_TRUE(Enabled(Find("edtPrice1")));
}

TEST_F(AmendScreen, OTCTriggerTimeLocksWhatTheTypeFixes) {
  // A trigger time of "0" locks nothing. With a time such as 101500, type 3 loses its price edit,
  // type 9 its price and adjustment, type 4 only its stop, and type 2 nothing.
  struct Case {
    const char *type, *trgTime;
    bool price, stop, adjustment;  // enabled after the fill
  } cases[] = {
      {"3", "0", true, true, true},        {"3", "101500", false, true, true},
      {"9", "101500", false, true, false}, {"4", "101500", true, false, true},
      {"2", "101500", true, true, true},
  };
  for (const Case& c : cases) {
    Load("scr\\FXOTCF2111.zsx");
    Send(std::string("2,1,") + c.type + ",1,1,,1,", OtcSingle(c.type, "150.000", "", c.trgTime));
    EXPECT_EQ(Enabled(Find("edtPrice1")), c.price) << c.type << " " << c.trgTime;
    EXPECT_EQ(Enabled(Find("edtStop1")), c.stop) << c.type << " " << c.trgTime;
    EXPECT_EQ(Enabled(Find("edtAdjustment1")), c.adjustment) << c.type << " " << c.trgTime;
  }
}

TEST_F(AmendScreen, OTCOcoAndSettlingIfdOcoUseTheOcoEdits) {
  Load("scr\\FXOTCF2111.zsx", "1");
  Pairs oco = OtcSingle("2", "151.000", "149.000");
  // Place 1 is METHOD, which must match the second code of the value sent below.
  oco[1].second = "3";
  Send("2,3,2,1,1,3,1,1", oco);
  // With two prices the order fills the OCO pair of edits: PRC goes to edtSpecified1 and TRGP2 to
  // edtReverse1.
  EXPECT_EQ(V("edtSpecified1"), "151.000");
  EXPECT_EQ(V("edtReverse1"), "149.000");
  EXPECT_EQ(Cell("tblLeft", 2), "") << "an OCO order shows no type";
  EXPECT_TRUE(Visible(Find("chkMarket")));
  EXPECT_EQ(Text(Find("btnOrder")), "確認") << "the user confirms by a dialog";
  SavePicture("scrmarket_FXOTCF2111_oco.png");

  Load("scr\\FXOTCF2111.zsx");
  IUXControl* box = Find("chkMarket");
  // Measured before the message, because filling the screen moves the box: it ends 10 to the left
  // with its width unchanged.
  const RECT before = Rect(box);
  Pairs ifdoco = OtcSingle("3", "151.000", "149.000");
  ifdoco[1].second = "5";
  // Open/close "2" makes the first leg a settling one, and the fourth code of the value says the
  // same.
  ifdoco[6].second = "2";
  Send("2,5,3,2,1,2,1,1", ifdoco);
  EXPECT_EQ(Cell("tblLeft", 2), "OCO");
  EXPECT_EQ(V("edtSpecified1"), "151.000");
  EXPECT_TRUE(Visible(box));
  const RECT after = Rect(box);
  EXPECT_EQ(after.left, before.left - 10);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

// A VMOTC order's SETTING pairs.
Pairs Vm(const char* method, const char* type, std::initializer_list<std::pair<std::string, std::string>> more) {
  // Places 9 (EXP_TYPE) and 11 (EXP_DATE) are overwritten by index. The extra pairs are added
  // behind, so these places hold, but a name such as METHOD2 can then occur twice, the empty one
  // first.
  Pairs p = {{"MK", "2"},       {"METHOD", method}, {"CODE", "USD/JPY"}, {"QTY", "2"},       {"TYPE", type},
             {"BS", "1"},       {"OCT", "1"},       {"STAT", "1"},       {"ID", "V0001"},    {"EXP_TYPE", "1"},
             {"EXP_TYPE2", ""}, {"EXP_DATE", ""},   {"ID_2", ""},        {"METHOD2", ""},    {"METHOD3", ""}};
  p.insert(p.end(), more.begin(), more.end());
  return p;
}

TEST_F(AmendScreen, VMOTCExpiryRadiosAndDate) {
  Load("scr\\FXVMT02F2111.zsx");
  Pairs p = Vm("1", "2", {{"PRC", "150.000"}, {"TRG_TIME", "0"}});
  p[9].second = "8";
  // The date comes in as 20240131, is shown as 2024/01/31 and must leave again without the
  // slashes.
  p[11].second = "20240131";
  Send("2,1,2,1,1,8,,,,", p);
  IUXCtlRadio* gtd = Find<IUXCtlRadio>("rbGTD", IID_IUXCtlRadio);
  ASSERT_NE(gtd, nullptr);
  VARIANT_BOOL on = VARIANT_FALSE;
  gtd->get_Checked(&on);
  EXPECT_EQ(on, VARIANT_TRUE);
  EXPECT_TRUE(Visible(Find("gtdDate")));
  EXPECT_EQ(V("gtdDate"), "2024/01/31");
  // The date's own cell, under which its calendar opens, shows it too.
  IUXControl* shown = nullptr;
  ASSERT_EQ(GetControl(Find("gtdDate"), "cell_date", &shown), 1);
  EXPECT_EQ(Text(shown, true), "2024/01/31");
  // GetControl hands over a reference, which is given back here.
  shown->Release();
  EXPECT_EQ(V("edtPrice1"), "150.000");
  SavePicture("scrmarket_FXVMT02F2111_gtd.png");
  ASSERT_EQ(MKT(OnOrder2111_VMOTC)(Find("btnOrder")), 1);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendAmd_QWT"});
  // Leg 1: method, market, code, quantity, type, side, open/close, id,
  // limit side, adjustment, status, stop side, expiry, date, time.
  const std::vector<std::string> leg1 = {"1", "2", "USD/JPY", "20000", "2", "1", "1", "V0001", "150.000",
                                         "<null>", "1", "<null>", "8", "20240131", "<null>"};
  // The quantity is again lots times the trade unit: 2 times 10000. Each leg takes fifteen places,
  // so leg 2 would start at 15.
  EXPECT_EQ(std::vector<std::string>(fake_.args.begin(), fake_.args.begin() + 15), leg1);
  // Without a control to start from, the call reports 0 instead of failing.
  EXPECT_EQ(MKT(SetAmdGTDDate)(nullptr, "gtdDate", "20240131"), 0);
}

TEST_F(AmendScreen, VMOTCMethodsFoldToTheirLayoutAndSendTheirLegs) {
  // The message's value and the pairs describe the same order, so their codes have to agree.
  // legsSent counts from 0, so {0} is the first leg alone.
  struct Case {
    const char *name, *method, *value;
    Pairs pairs;
    bool market;
    const char* tblLeftType;   // row 2 of the left table
    std::vector<int> legsSent;  // the legs with a method
  } cases[] = {
      {"IFD-OCO (13) lays out as 5, sends three legs", "13", "2,13,2,1,1,1,2,1,1,1",
       Vm("13", "2", {{"METHOD2", "13"}, {"METHOD3", "13"}, {"ID_2", "V0002"}, {"ID_3", "V0003"}, {"PRC", "150.000"},
                      {"BS_2", "2"}, {"OCT_2", "2"}, {"STAT_2", "1"}, {"TYPE_2", "2"}, {"BS_3", "2"}, {"OCT_3", "2"},
                      {"STAT_3", "1"}, {"TYPE_3", "3"}, {"PRC_2", "152.000"}, {"TRGP_2", "147.000"}, {"TRG_TIME", "0"}}),
       false, "指値", {0, 1, 2}},
      {"IFD (10) whose second leg is cancelled goes as one leg", "10", "2,10,2,1,1,1,2,8,1,",
       Vm("10", "2", {{"METHOD2", "10"}, {"PRC", "150.000"}, {"BS_2", "2"}, {"OCT_2", "2"}, {"STAT_2", "8"},
                      {"TYPE_2", "2"}, {"TRG_TIME", "0"}}),
       false, "指値", {0}},
      {"OCO (11) with the market box: one leg of type 1", "11", "2,11,2,1,1,1,3,1,1,",
       Vm("11", "2", {{"METHOD2", "11"}, {"PRC", "151.000"}, {"TRGP2", "149.000"}, {"TRG_TIME", "0"}}), true, "",
       {0}},
  };
  for (Case& c : cases) {
    Load("scr\\FXVMT02F2111.zsx");
    Send(c.value, c.pairs);
    EXPECT_EQ(Cell("tblLeft", 2), c.tblLeftType) << c.name;
    // Checked after the fill, as the message decides the state that the box then changes.
    if (c.market) {
      Check("chkMarket", true);
      MKT(OnCheckMarketPIn2111_VMOTC)(Find("chkMarket"));
    }
    fake_.calls.clear();
    ASSERT_EQ(MKT(OnOrder2111_VMOTC)(Find("btnOrder")), 1) << c.name;
    // Three legs of fifteen places are recorded even when fewer are sent.
    ASSERT_EQ(fake_.args.size(), 45u) << c.name;
    std::vector<int> sent;
    // The method stands first in each leg, at 0, 15 and 30, and a null there means the leg is not
    // used.
    for (int leg = 0; leg < 3; ++leg)
      if (fake_.args[15 * leg] != "<null>") sent.push_back(leg);
    EXPECT_EQ(sent, c.legsSent) << c.name;
    // The OCO had two prices; as a market order it goes as one leg of type 1 with no price and
    // expiry 1.
    if (c.market) {
      EXPECT_EQ(fake_.args[4], "1") << c.name;
      EXPECT_EQ(fake_.args[8], "<null>") << c.name;
      EXPECT_EQ(fake_.args[12], "1") << c.name;
    }
    // Leg 2 starts at 15 and leg 3 at 30. The second leg's two prices are split: PRC_2 becomes the
    // limit of leg 2 at 23, and TRGP_2 the stop of leg 3 at 41. The third order number stands at
    // 37.
    if (std::string(c.method) == "13") {
      EXPECT_EQ(fake_.args[15 + 8], "152.000") << "leg 2's limit";
      EXPECT_EQ(fake_.args[30 + 11], "147.000") << "leg 3's trigger is leg 2's stop";
      EXPECT_EQ(fake_.args[30 + 7], "V0003");
    }
  }
}

TEST_F(AmendScreen, VMOTCStopLimitWithTriggeredStopKeepsItsStop) {
  Load("scr\\FXVMT02F2111.zsx");
  // The fifth code is "3" where the other cases have "1". The stop is locked although the trigger
  // time is "0", so here the lock does not come from the time.
  Send("2,1,4,1,3,1,,,,", Vm("1", "4", {{"PRC", "150.000"}, {"TRGP2", "149.000"}, {"TRG_TIME", "0"}}));
  EXPECT_TRUE(Visible(Find("chkMarket")));
  EXPECT_FALSE(Enabled(Find("edtStop1")));
  Check("chkMarket", true);
  MKT(OnCheckMarketPIn2111_VMOTC)(Find("chkMarket"));
  // Turning the market box on and off again must bring back only the limit edit. If the handler
  // simply enabled both edits, the locked stop could be changed.
  Check("chkMarket", false);
  MKT(OnCheckMarketPIn2111_VMOTC)(Find("chkMarket"));
  EXPECT_TRUE(Enabled(Find("edtLimit1")));
  EXPECT_FALSE(Enabled(Find("edtStop1")));
}

}  // namespace
