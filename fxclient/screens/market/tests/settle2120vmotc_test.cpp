// The VMOTC settlement screen as shipped (and, where both brokers' screens
// behave alike, the OTC one), with a recording order object:
// filled from the position screen's message (tab, quantity in order units
// as the spin's maximum, the symbol fixed; the single panel's side, price
// and type and the trade options); the single and OCO settlements' legs
// by order type, sent with the positions' count and ids and nothing on
// the streaming tab; streaming settlements only with the confirmation
// ticked; unit counts outside the positions' quantity refused.
#include <QCoreApplication>

#include <cstring>
#include <string>
#include <vector>

#include "QwtScreen.h"
#include "scrmarket/MarketScreens.h"
#include "scrmarket/MarketSettle.h"
#include "zb_eng/UXExport.h"

namespace {

QNTEST_QT_APPLICATION();

using markettest::FakeOrder;
using Leg = std::vector<std::string>;
const std::string N = "<null>";

class VMOTC2120 : public markettest::QwtScreen {
 protected:
  // The screen as a position screen opens it for two positions of
  // 30,000 USD/JPY to be closed by a buy.
  void Screen(ordertest::Options options = {}, const char* method = "2", const char* side = "1",
              const char* file = "scr\\FXVMT02F2120.zsx") {
    OpenWithOptions(file, options);
    SetRate(101235, 101225);
    // The message as the position screens send it, to the screen and its
    // panels.
    ExportMsg message{"METHOD", method, {{"MK", "2"}, {"CODE", "USD/JPY"}, {"BS", side}, {"TYPE", "2"},
                                         {"CNT", "2"}, {"QTY", "30000"}, {"ID", "P1,P2,"}}};
    IUXGateWay* gate = nullptr;
    ASSERT_EQ(dialog_->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)), S_OK);
    gate->SendExportMsg(0, &message, nullptr);
    gate->Release();
  }
  int Press(const char* panel) {
    In(panel, "btnOrder")->EnableControl(VARIANT_TRUE);
    fake_.calls.clear();
    return MKT(OnOrder2120_VMOTC)(In(panel, "btnOrder"));
  }
  static std::string Extra(IUXControl* control) {
    BSTR text = nullptr;
    control->get_ExtraData(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  }
  // What follows leg 1 in the last call: the positions and leg 2.
  Leg After() const { return fake_.args.size() > 14 ? Leg(fake_.args.begin() + 14, fake_.args.end()) : Leg{}; }
};

Leg Positions(Leg second = Leg(14, N)) {
  Leg rest{"2", "P1,P2,"};
  rest.insert(rest.end(), second.begin(), second.end());
  return rest;
}

TEST_F(VMOTC2120, TheMessagesFillTheScreenAndFixTheSettlementSide) {
  ordertest::Options options;
  options.cfm = "1", options.expire = "3", options.pattern = "2";
  Screen(options);
  IUXCtlTab* tab = Find<IUXCtlTab>("tabMain", IID_IUXCtlTab);
  LONG selected = -1;
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 1) << "method 2: the single settlement";
  EXPECT_EQ(Value("edtQty"), "3") << "30,000 in units of 10,000";
  EXPECT_EQ(Value("idList"), "P1,P2,");
  EXPECT_EQ(Value("idCnt"), "2");
  EXPECT_EQ(Value("cllSide"), "1");
  EXPECT_EQ(Extra(Find("edtQty")), "3") << "the spin's maximum";
  EXPECT_EQ(Extra(In("SinSettle", "odrSide")), "1");
  EXPECT_EQ(Extra(In("SinSettle", "opnClose")), "2");
  EXPECT_FALSE(Enabled(Find("ctlCde"))) << "the positions' symbol stays";
  EXPECT_EQ(Text(In("SinSettle", "opnClose")), "決済");
  EXPECT_EQ(ValueIn("SinSettle", "cellBS"), "1");
  EXPECT_FALSE(Visible(In("SinSettle", "cll_sell")));
  EXPECT_TRUE(Visible(In("SinSettle", "cll_buy")));
  EXPECT_FALSE(Enabled(In("SinSettle", "btn_Sell")));
  EXPECT_FALSE(Enabled(In("SinSettle", "ctlSell_")));
  EXPECT_EQ(ValueIn("SinSettle", "edtPrc"), "100.235") << "a buy limit 100 pips (pattern B) under the ask";
  EXPECT_EQ(ValueIn("SinSettle", "cmbOdrTp"), "2") << "the message's type";
  EXPECT_EQ(Text(In("SinSettle", "btnOrder")), "確認") << "confirmation mode";
  EXPECT_TRUE(IsChecked("SinSettle", "rbB"));
  EXPECT_TRUE(IsChecked("SinSettle", "rbGTC"));
  EXPECT_EQ(ValueIn("SinSettle", "edtTrsPrc"), "50");
}

// Beside the quantity each broker's settlement screen shows what one of
// its units stands for: the positions' pair's trade unit, 10,000.
TEST_F(VMOTC2120, TheQuantitysUnitShowsThePairsTradeUnit) {
  for (const char* file : {"scr\\FXOTCF2120.zsx", "scr\\FXVMT02F2120.zsx"}) {
    Screen({}, "2", "1", file);
    EXPECT_EQ(Value("ctlQty"), "10,000") << file;
  }
}

TEST_F(VMOTC2120, ASellSettlementHidesTheBuyHalf) {
  Screen({}, "2", "2");
  EXPECT_EQ(ValueIn("SinSettle", "cellBS"), "2");
  EXPECT_FALSE(Visible(In("SinSettle", "cll_buy")));
  EXPECT_TRUE(Visible(In("SinSettle", "cll_sell")));
  EXPECT_FALSE(Enabled(In("SinSettle", "btn_Buy")));
  EXPECT_TRUE(Enabled(In("SinSettle", "btn_Sell")));
}

TEST_F(VMOTC2120, SingleSettlementsByTypeCarryThePositions) {
  Screen();
  struct Case {
    LONG index;
    bool gtd;
    Leg leg;
  } cases[] = {
      {0, false, {"1", "2", "USD/JPY", "30000", "1", "1", "2", N, "1", N, N, N, N, N}},
      {1, false, {"1", "2", "USD/JPY", "30000", "2", "1", "2", "101.100", "1", N, N, N, "", N}},
      {2, false, {"1", "2", "USD/JPY", "30000", "3", "1", "2", N, "1", N, "100.900", N, "", N}},
      {3, false, {"1", "2", "USD/JPY", "30000", "4", "1", "2", "101.300", "1", N, "100.900", N, "", N}},
      {4, false, {"1", "2", "USD/JPY", "30000", "9", "1", "2", N, "1", "30", "101.100", N, "", N}},
      {1, true, {"1", "2", "USD/JPY", "30000", "2", "1", "2", "101.100", "8", N, N, N, "20111125", N}},
  };
  for (const Case& c : cases) {
    Choose("SinSettle", "cmbOdrTp", c.index);
    Put("SinSettle", "edtPrc", "101.100");
    Put("SinSettle", "edtStpPrc", "100.900");
    Put("SinSettle", "edtLmtPrc", "101.300");
    Put("SinSettle", "edtTrsPrc", "30");
    Check("SinSettle", c.gtd ? "rbGtd" : "rbDay");
    Put("SinSettle", "gtdDate", "2011/11/25");
    ASSERT_EQ(Press("SinSettle"), 1);
    ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendSettle_QWT"}) << c.index;
    EXPECT_EQ(fake_.Leg(0), c.leg) << "type index " << c.index << (c.gtd ? " GTD" : "");
    EXPECT_EQ(After(), Positions()) << "type index " << c.index;
    EXPECT_FALSE(Enabled(In("SinSettle", "btnOrder"))) << "waits for the reply";
  }
}

TEST_F(VMOTC2120, AnOCOSettlementSendsTheStopAsItsSecondLeg) {
  Screen({}, "3", "2");
  Put("OCOSettle", "edtPrcLmt", "101.900");
  Put("OCOSettle", "edtPrcStp", "100.500");
  struct Case {
    const char* expiry;
    const char* tif;
    const char* date;
  } cases[] = {{"rbDay", "1", ""}, {"rbGtd", "8", "20261231"}};
  for (const Case& c : cases) {
    Check("OCOSettle", c.expiry);
    ASSERT_EQ(Press("OCOSettle"), 1);
    ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendSettle_QWT"}) << c.expiry;
    EXPECT_EQ(fake_.Leg(0), (Leg{"11", "2", "USD/JPY", "30000", "2", "2", "2", "101.900", c.tif, N, N, N, c.date, N}))
        << c.expiry;
    EXPECT_EQ(After(), Positions({"12", N, N, N, "3", N, N, N, N, N, "100.500", N, N, N})) << c.expiry;
  }
}

// The prices of a settlement are checked as the new order screen checks
// its own before anything goes out, on every edition's settlement screen:
// given, in the pair's decimals (three for USD/JPY), and an OCO pair's
// limit on the better side of the rate for the settling side and its stop
// on the worse; each refusal is a box and the order object hears nothing.
// (The single panel's price edit takes no letters or extra decimals at all.)
TEST_F(VMOTC2120, PricesAreCheckedBeforeASettlementGoesOut) {
  struct Edition {
    const char* file;
    const char* handler;
    const char* module;  // "order" or "market"
    LONG single, oco;
  } editions[] = {{"scr\\FXF2120.zsx", "OnOrder2120", "order", 0, 1},
                  {"scr\\FXOTCF2120.zsx", "OnOrder2120_OTC", "market", 0, 1},
                  {"scr\\FXVMT02F2120.zsx", "OnOrder2120_VMOTC", "market", 1, 2}};
  // Closed by a buy: the limit lies below the ask (101.235), the stop above.
  struct Case {
    bool oco;
    const char *price, *limit, *stop;
    bool sent;
  } cases[] = {
      {false, "101.100", "", "", true},         {false, "", "", "", false},
      {false, "0", "", "", false},              {true, "", "100.900", "101.500", true},
      {true, "", "", "101.500", false},         {true, "", "100.9001", "101.500", false},
      {true, "", "x100.9", "101.500", false},   {true, "", "101.500", "100.900", false},
  };
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.file);
    Screen({}, "2", "1", e.file);
    using Handler = int (*)(IUXControl*);
    const auto handler = reinterpret_cast<Handler>(platform::FindExport(
        std::string(e.module) == "order" ? ordertest::OrderModule() : markettest::MarketModule(), e.handler));
    ASSERT_NE(handler, nullptr) << e.handler;
    for (const Case& c : cases) {
      const char* panel = c.oco ? "OCOSettle" : "SinSettle";
      SelectTab(c.oco ? e.oco : e.single);
      if (!c.oco) Choose("SinSettle", "cmbOdrTp", 1);
      Put(panel, c.oco ? "edtPrcLmt" : "edtPrc", c.oco ? c.limit : c.price);
      if (c.oco) Put(panel, "edtPrcStp", c.stop);
      In(panel, "btnOrder")->EnableControl(VARIANT_TRUE);
      fake_.calls.clear();
      asked_ = 0;
      handler(In(panel, "btnOrder"));
      const std::string what = std::string(panel) + " " + c.price + c.limit + "/" + c.stop;
      EXPECT_EQ(!fake_.calls.empty(), c.sent) << what;
      EXPECT_EQ(asked_, c.sent ? 0 : 1) << what << ": a box for each refusal, none for an order that goes";
    }
    uxtest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

TEST_F(VMOTC2120, TheStreamingTabsOrderButtonSendsNothing) {
  Screen({}, "1");
  ASSERT_EQ(Press("SinSettle"), 1);
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_TRUE(Enabled(In("SinSettle", "btnOrder"))) << "nothing went out: the button stays usable";
}

TEST_F(VMOTC2120, UnitCountsOutsideThePositionsAreRefused) {
  Screen();
  Choose("SinSettle", "cmbOdrTp", 0);
  for (const char* units : {"0", "4", "1a", ""}) {
    PutText(Find("edtQty"), units, true);
    asked_ = 0;
    EXPECT_EQ(Press("SinSettle"), 0) << units;
    EXPECT_TRUE(fake_.calls.empty()) << units;
    EXPECT_EQ(asked_, 1) << units << ": the box";
  }
  PutText(Find("edtQty"), "2", true);
  ASSERT_EQ(Press("SinSettle"), 1);
  EXPECT_EQ(fake_.Leg(0)[3], "20000");
}

TEST_F(VMOTC2120, StreamingSettlementsNeedTheConfirmationTicked) {
  Screen({}, "1", "1");
  Put("StreamSettle", "edtSlippage", "3");
  IUXControl* buy = In("StreamSettle", "btn_Buy");
  PutText(buy, "101.235");
  Check("StreamSettle", "chkConfirm", false);
  asked_ = 0;
  EXPECT_EQ(MKT(OnStreamOrder2120_VMOTC)(buy), 0);
  EXPECT_EQ(asked_, 1) << "the error box";
  EXPECT_TRUE(fake_.calls.empty());
  Check("StreamSettle", "chkConfirm");
  EXPECT_EQ(MKT(OnStreamOrder2120_VMOTC)(buy), 1);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendSettle_QWT"});
  EXPECT_EQ(fake_.Leg(0), (Leg{"2", "2", "USD/JPY", "30000", "2", "1", "2", "101.235", "7", N, N, "3", N, N}));
  EXPECT_EQ(After(), Positions());
  EXPECT_FALSE(Enabled(buy));
  EXPECT_EQ(Extra(buy), "1") << "rate updates leave it disabled";
  EXPECT_EQ(fake_.button, buy);
}

// The streaming panel's rates of both brokers' settlement screens: the
// screen's opening rate notification (2807) and then every real-time rate
// of the symbol (7432) move both buttons and the spread; the side the
// positions do not close on stays unusable.
class StreamingSettlement : public VMOTC2120, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(BothBrokers, StreamingSettlement,
                         ::testing::Values("scr\\FXVMT02F2120.zsx", "scr\\FXOTCF2120.zsx"));

TEST_P(StreamingSettlement, TheStreamingRatesMoveWithTheRealTimeRates) {
  Screen({}, "1", "1", GetParam());
  IUXControl* root = nullptr;
  dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  ASSERT_NE(root, nullptr);
  MKT(OnRecvUserMSGIn2120_OTC)(root, nullptr, 9145, 2807,
                               reinterpret_cast<intptr_t>(markettest::RateCopy("USD/JPY", 101235, 101225)));
  root->Release();
  IUXControl* buy = In("StreamSettle", "btn_Buy");
  IUXControl* sell = In("StreamSettle", "btn_Sell");
  EXPECT_EQ(Text(buy), "101.235");
  unsigned char header[16] = {};
  const int32_t code = 7432;
  std::memcpy(header + 8, &code, 4);
  struct Case {
    int64_t ask, bid;
    const char *buy, *sell, *spread;
  } cases[] = {{101240, 101230, "101.240", "101.230", "1.0"}, {101300, 101280, "101.300", "101.280", "2.0"}};
  for (const Case& c : cases) {
    unsigned char* record = markettest::RateCopy("USD/JPY", c.ask, c.bid);
    MKT(OnRcv7432In2110)(Find("ctlPrice"), reinterpret_cast<intptr_t>(header), reinterpret_cast<intptr_t>(record), 140);
    SCR(FreeReplyCopy)(record);
    EXPECT_EQ(Text(buy), c.buy);
    EXPECT_EQ(Text(sell), c.sell);
    EXPECT_EQ(Text(In("StreamSettle", "ctlSpd"), true), c.spread);
    EXPECT_TRUE(Enabled(buy)) << c.buy;
    EXPECT_FALSE(Enabled(sell)) << "a buy settlement's sell rate is not for clicking";
  }
}

// The streaming panels of the settlement and new order screens start with
// the user's slippage; a new installation's trade options give "0".
TEST_F(VMOTC2120, BothStreamingPanelsStartAtTheUsersSlippage) {
  struct Case {
    const char* what;
    const char* file;
    const char* panel;
    bool fresh;  // the options as loaded where the user has set none
    const char* shown;
  } cases[] = {
      {"settlement, the user's option", "scr\\FXVMT02F2120.zsx", "StreamSettle", false, "5"},
      {"settlement, a new installation", "scr\\FXVMT02F2120.zsx", "StreamSettle", true, "0"},
      {"new order, a new installation", "scr\\FXVMT02F2110.zsx", "odrStrm", true, "0"},
  };
  for (const Case& c : cases) {
    if (dialog_) {
      uxtest::EndScreen(dialog_, IDCANCEL);
      dialog_->Release();
      dialog_ = nullptr;
    }
    if (c.fresh) {
      ASSERT_EQ(Load_TradeOption(), 1);
      ASSERT_NE(OpenShipped(c.file), nullptr) << c.what;
    } else {
      OpenWithOptions(c.file, {});
    }
    EXPECT_EQ(ValueIn(c.panel, "edtSlippage"), c.shown) << c.what;
  }
}

// Each tab's panel leaves the tab's frame showing around it.
TEST_F(VMOTC2120, EveryTabShowsTheWholeFrameOfItsPage) {
  Screen();
  const char* panels[] = {"StreamSettle", "SinSettle", "OCOSettle"};
  for (LONG tab = 0; tab < 3; ++tab) {
    SCOPED_TRACE(panels[tab]);
    SelectTab(tab);
    ExpectTheTabFrameAround(panels[tab]);
  }
}

TEST_F(VMOTC2120, TheScreenPicture) {
  Screen();
  SelectTab(1);
  SavePicture("settle2120_vmotc_single.png");
  SelectTab(2);
  EXPECT_EQ(ValueIn("OCOSettle", "gtdDate"), "2026/12/31");
  EXPECT_FALSE(Visible(In("OCOSettle", "gtdDate"))) << "a day order has no date";
  SavePicture("settle2120_vmotc_oco.png");
}

}  // namespace
