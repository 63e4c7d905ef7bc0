// The OTC new order screen as shipped: the single tab's rows by order
// type, the order and streaming buttons' orders (or none, with the box of
// a missing quantity), the 7432 rates and the 2807 notifications with the
// tabs' hold markers, and its pictures; and the settlement screen's
// single settlement panel, whose rows follow the order type in the same way.
#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "scrmarket/MarketScreens.h"
#include "scrorder/ListHelpers.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_eng/UXKeywords.h"

namespace {

QNTEST_QT_APPLICATION();

using markettest::FakeOrder;
using markettest::RateCopy;

// The trade options of the OTC market with price pattern A, and the
// default amount when one is given.
void SetOtcOptions(const char* amount = nullptr) {
  ordertest::Options options;
  options.market = "2";
  if (amount) options.amount = amount;
  options.pattern = "1";
  ordertest::SetOptions(options);
}

class OTC2110 : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    SetOtcOptions("3");
    ASSERT_NE(OpenShipped("scr\\FXOTCF2110.zsx"), nullptr);
    IUXControl* host = Find("ZBFXOrder");
    ASSERT_NE(host, nullptr);
    host->get_UsrData(&real_);
    host->put_UsrData(static_cast<IZBFXOrder*>(&fake_));
    PutText(Find("ctlCde"), "USD/JPY", true);
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ++asked_;
      return IDOK;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    if (IUXControl* host = Find("ZBFXOrder")) host->put_UsrData(real_);
    MarketScreen::TearDown();
  }
  bool Enabled(IUXControl* control) { return control->IsState(NST_DISABLE) != S_OK; }
  bool Visible(IUXControl* control) { return control && control->IsState(NST_VISIBLE) == S_OK; }
  void ChooseType(int index) {
    IUXCtlCombo* combo = In<IUXCtlCombo>("odrSingle", "cmbOdrTp", IID_IUXCtlCombo);
    ASSERT_NE(combo, nullptr);
    combo->put_Selected(index);
    MKT(OnCmbChgSingleOdr_OTC)(In("odrSingle", "cmbOdrTp"));
  }
  std::string RowsShown() { return markettest::ShownRows(In<IUXCtlTable>("odrSingle", "tblLft", IID_IUXCtlTable)); }
  // A rate record of the 7432 and 2807 layout, zero-filled to the size of
  // the screens' posted copies.
  void Notify(const char* code, int64_t buy, int64_t sell) {
    IUXControl* root = nullptr;
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
    ASSERT_NE(root, nullptr);
    MKT(OnRecvUserMSGIn2110_OTC)(root, nullptr, 9145, 2807, reinterpret_cast<intptr_t>(RateCopy(code, buy, sell)));
    root->Release();
  }
  FakeOrder fake_;
  void* real_ = nullptr;
  int asked_ = 0;
  platform::mfc::ModalHook previous_;
};

TEST_F(OTC2110, SingleRowsFollowTheOrderType) {
  struct Case {
    int index;
    const char *type, *rows;
    bool pattern;
  } cases[] = {{0, "1", "", false}, {1, "2", "04", true},  {2, "3", "04", true},
               {3, "4", "124", true}, {4, "7", "05", true}, {5, "9", "034", true}};
  for (const Case& c : cases) {
    ChooseType(c.index);
    EXPECT_EQ(ValueIn("odrSingle", "cmbOdrTp"), c.type);
    EXPECT_EQ(RowsShown(), c.rows) << "type " << c.type;
    EXPECT_EQ(Visible(In("odrSingle", "prcPtn")), c.pattern) << "type " << c.type;
  }
}

TEST_F(OTC2110, OrderButtonSendsTheSelectedTabsOrder) {
  ChooseType(0);
  PutText(Find("edtQty"), "3", true);
  IUXControl* button = In("odrSingle", "btnOrder");
  ASSERT_EQ(MKT(OnOrder2110_OTC)(button), 1);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendNormalOrder"});
  EXPECT_EQ(fake_.args[0], "1");
  EXPECT_EQ(fake_.args[1], "2");
  EXPECT_EQ(fake_.args[2], "USD/JPY");
  EXPECT_EQ(fake_.args[3], "30000") << "three units of 10000";
  EXPECT_FALSE(Enabled(button));
  EXPECT_EQ(fake_.button, button);
}

TEST_F(OTC2110, NoQuantityOrNoPanelSendsNothingAndKeepsTheButton) {
  IUXControl* button = In("odrSingle", "btnOrder");
  for (const char* units : {"0", "", "-2", "abc", "99999999"}) {
    asked_ = 0;
    PutText(Find("edtQty"), units, true);
    EXPECT_EQ(MKT(OnOrder2110_OTC)(button), 0) << units;
    EXPECT_EQ(asked_, 1) << "ERR_1011 for '" << units << "'";
    EXPECT_TRUE(fake_.calls.empty()) << units;
    EXPECT_TRUE(Enabled(button)) << units;
  }
  PutText(Find("edtQty"), "3", true);
  SelectTab(3);
  EXPECT_EQ(MKT(OnOrder2110_OTC)(button), 1);
  EXPECT_TRUE(fake_.calls.empty()) << "the streaming tab has no order button order";
  EXPECT_TRUE(Enabled(button)) << "nothing sent, so no reply will bring the button back";
}

// The single tab's plain edits are checked with its prices: a trail's
// width is a number above 0, the hour and minute at which a limit becomes
// a market order a time of day; a refusal is a box and sends nothing.
TEST_F(OTC2110, TheTrailWidthAndTheExecutionTimeAreCheckedBeforeSending) {
  Notify("USD/JPY", 156125, 156115);
  IUXControl* button = In("odrSingle", "btnOrder");
  struct Case {
    int type;  // the combo's index: 4 limit then market ("7"), 5 trail ("9")
    const char *edit, *text;
    bool sent;
  } cases[] = {
      {5, "edtTrsPrc", "1.5x", false}, {5, "edtTrsPrc", "", false},   {5, "edtTrsPrc", "0", false},
      {5, "edtTrsPrc", "30", true},    {4, "expTime", "24", false},   {4, "expTime", "1a", false},
      {4, "expMin", "60", false},      {4, "expMin", "", false},      {4, "expTime", "9", true},
  };
  for (const Case& c : cases) {
    ChooseType(c.type);
    PutText(Find("edtQty"), "3", true);
    PutText(In("odrSingle", "edtPrc"), "150.000", true);
    PutText(In("odrSingle", "edtTrsPrc"), "50", true);
    PutText(In("odrSingle", "expTime"), "15", true);
    PutText(In("odrSingle", "expMin"), "00", true);
    PutText(In("odrSingle", c.edit), c.text, true);
    button->EnableControl(VARIANT_TRUE);
    fake_.calls.clear();
    asked_ = 0;
    MKT(OnOrder2110_OTC)(button);
    EXPECT_EQ(fake_.calls.size(), c.sent ? 1u : 0u) << c.edit << " '" << c.text << "'";
    EXPECT_EQ(asked_, c.sent ? 0 : 1) << c.edit << " '" << c.text << "'";
  }
}

TEST_F(OTC2110, StreamingButtonsOrderAtTheShownRate) {
  SelectTab(3);
  IUXControl* buy = In("odrStrm", "btn_Buy");
  ASSERT_NE(buy, nullptr);
  PutText(buy, "156.125");
  buy->EnableControl(VARIANT_TRUE);
  PutText(Find("edtQty"), "", true);
  EXPECT_EQ(MKT(OnStreamOdr_OTC)(buy), 0);
  EXPECT_EQ(asked_, 1) << "a streaming order checks its quantity too";
  EXPECT_TRUE(fake_.calls.empty());
  PutText(Find("edtQty"), "2", true);
  EXPECT_EQ(MKT(OnStreamOdr_OTC)(buy), 0);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendNormalOrder"});
  const std::vector<std::string> want = {"2",   "2",      "USD/JPY", "20000",  "2",      "1",      "1",
                                         "156.125", "7", "<null>",  "<null>", "<null>", "<null>", "<null>"};
  EXPECT_EQ(fake_.args, want);
  EXPECT_FALSE(Enabled(buy));
  EXPECT_EQ(fake_.button, buy);
}

TEST_F(OTC2110, RealTimeRatesOfTheScreensSymbol) {
  Notify("USD/JPY", 156125, 156115);
  SelectTab(3);
  auto receive = MKT(OnRcv7432In2110);
  unsigned char header[16] = {};
  const int32_t code = 7432;
  std::memcpy(header + 8, &code, 4);
  IUXControl* price = Find("ctlPrice");
  unsigned char* own = RateCopy("USD/JPY", 156140, 156120);
  EXPECT_EQ(receive(price, reinterpret_cast<intptr_t>(header), reinterpret_cast<intptr_t>(own), 140), 0);
  SCR(FreeReplyCopy)(own);
  EXPECT_EQ(Text(In("odrStrm", "btn_Buy")), "156.140");
  EXPECT_EQ(Text(In("odrStrm", "btn_Sell")), "156.120");
  EXPECT_EQ(Text(In("odrStrm", "ctlSpd"), true), "2.0");
  struct Ignored {
    const char* name;
    const char* code;
    int32_t transaction;
    intptr_t length;
  } ignored[] = {{"another symbol", "EUR/JPY", 7432, 140},
                 {"another transaction", "USD/JPY", 7434, 140},
                 {"a record too short", "USD/JPY", 7432, 100}};
  for (const Ignored& c : ignored) {
    std::memcpy(header + 8, &c.transaction, 4);
    unsigned char* record = RateCopy(c.code, 999999, 999990);
    receive(price, reinterpret_cast<intptr_t>(header), reinterpret_cast<intptr_t>(record), c.length);
    SCR(FreeReplyCopy)(record);
    EXPECT_EQ(Text(In("odrStrm", "btn_Buy")), "156.140") << c.name;
  }
}

TEST_F(OTC2110, NotificationsRefreshTheTabsUnlessHeld) {
  SelectTab(2);
  Notify("USD/JPY", 156125, 156115);
  const std::string limit = ValueIn("odrOCO", "edtPrcLmt");
  EXPECT_FALSE(limit.empty());
  EXPECT_EQ(Text(In("odrStrm", "ctlSpd"), true), "1.0");
  PutText(Find("holdOCO"), "1", true);
  PutText(In("odrOCO", "edtPrcLmt"), "150.000", true);
  Notify("USD/JPY", 156325, 156315);
  EXPECT_EQ(ValueIn("odrOCO", "edtPrcLmt"), "150.000") << "a held tab keeps its prices";
  EXPECT_EQ(Value("holdOCO"), "") << "the marker is used once";
  EXPECT_NE(ValueIn("odrSingle", "edtPrc"), "") << "the other tabs follow the rate";
  Notify("USD/JPY", 156325, 156315);
  EXPECT_NE(ValueIn("odrOCO", "edtPrcLmt"), "150.000");
  Notify("EUR/JPY", 1, 1);
  EXPECT_EQ(Text(In("odrStrm", "btn_Buy")), "156.325") << "another symbol's notification changes nothing";
  EXPECT_EQ(SCR(ReplyCopiesHeld)(), 0) << "every notification is given back";
}

// The 2807 notices give the price fields the pair's format once: the
// pair's next notices leave a format put in by hand here, another pair
// gives its own (EUR/JPY steps by its price unit of 2).
TEST_F(OTC2110, NotificationsFormatThePricesOncePerPair) {
  Notify("USD/JPY", 156125, 156115);
  CUXCtlNumEdit* price = NumEditIn("odrSingle", "edtPrc");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->GetStep(), 1);
  zb_ctl::GiveNumberFormat(In("odrSingle", "edtPrc"), 4, 1, 7);
  ASSERT_EQ(price->GetStep(), 7);
  Notify("USD/JPY", 156135, 156125);
  EXPECT_EQ(price->GetStep(), 7) << "the same pair's notice gives no format";
  EXPECT_EQ(price->GetDecimals(), 1);
  EXPECT_EQ(Text(In("odrStrm", "btn_Buy")), "156.135") << "its rate is shown";
  PutText(Find("ctlCde"), "EUR/JPY", true);
  Notify("EUR/JPY", 168135, 168125);
  EXPECT_EQ(price->GetStep(), 2) << "another pair gives its own";
  EXPECT_EQ(price->GetDecimals(), 3);
  EXPECT_EQ(Text(In("odrStrm", "btn_Buy")), "168.135");
  EXPECT_EQ(SCR(ReplyCopiesHeld)(), 0);
}

TEST_F(OTC2110, Pictures) {
  Notify("USD/JPY", 156125, 156115);
  PutText(Find("edtQty"), "3", true);
  const char* names[] = {"scrmarket_2110_otc_single.png", "scrmarket_2110_otc_ifd.png", "scrmarket_2110_otc_oco.png",
                         "scrmarket_2110_otc_stream.png"};
  for (LONG tab = 0; tab < 4; ++tab) {
    SelectTab(tab);
    SavePicture(names[tab]);
  }
}

// The OTC settlement screen's single settlement panel lays its rows out
// by the order type as the new order screen's single tab does: at open
// (market, no price rows) and at each choice of the type.
class OTC2120 : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    SetOtcOptions();
    ASSERT_NE(OpenShipped("scr\\FXOTCF2120.zsx"), nullptr);
  }
  std::string RowsShown() { return markettest::ShownRows(In<IUXCtlTable>("SinSettle", "tblLft", IID_IUXCtlTable)); }
};

TEST_F(OTC2120, SingleSettlementRowsFollowTheOrderType) {
  EXPECT_EQ(ValueIn("SinSettle", "cmbOdrTp"), "1");
  EXPECT_EQ(RowsShown(), "") << "a market settlement opens without price rows";
  IUXCtlCombo* combo = In<IUXCtlCombo>("SinSettle", "cmbOdrTp", IID_IUXCtlCombo);
  ASSERT_NE(combo, nullptr);
  // A choice of the type (put_Selected fires the combo's selection
  // change, as a user's choice does) runs what the screen file binds to it.
  struct Case {
    LONG index;
    const char* rows;
  } cases[] = {{1, "04"}, {3, "124"}, {5, "034"}, {0, ""}};
  for (const Case& c : cases) {
    combo->put_Selected(c.index);
    EXPECT_EQ(RowsShown(), c.rows) << "type index " << c.index;
  }
}

// The quantity of every broker order screen is a count of order units
// (the order goes as that count times the pair's trade unit), and the text
// beside it names them as the broker does (OTC 単位, VMOTC Lot) on its new
// order, amend and settlement screens alike, whatever the pair's trade
// unit is.
struct QuantityUnitCase {
  const char *screen, *label, *unit;
};

class BrokerQuantityUnit : public markettest::MarketScreen,
                           public ::testing::WithParamInterface<QuantityUnitCase> {};

INSTANTIATE_TEST_SUITE_P(OrderScreens, BrokerQuantityUnit,
                         ::testing::Values(QuantityUnitCase{"scr\\FXOTCF2110.zsx", "lblQtyUnit", "単位"},
                                           QuantityUnitCase{"scr\\FXOTCF2111.zsx", "lblUnit", "単位"},
                                           QuantityUnitCase{"scr\\FXOTCF2120.zsx", "lblQtyUnit", "単位"},
                                           QuantityUnitCase{"scr\\FXVMT02F2110.zsx", "lblQtyUnit", "Lot"},
                                           QuantityUnitCase{"scr\\FXVMT02F2111.zsx", "lblUnit", "Lot"},
                                           QuantityUnitCase{"scr\\FXVMT02F2120.zsx", "lblQtyUnit", "Lot"}));

TEST_P(BrokerQuantityUnit, TheQuantityIsNamedInOrderUnits) {
  SetOtcOptions();
  ASSERT_NE(OpenShipped(GetParam().screen), nullptr);
  ASSERT_NE(Find("edtQty"), nullptr);
  IUXControl* unit = Find(GetParam().label);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(Text(unit), GetParam().unit) << GetParam().screen;
}

}  // namespace
