// The new order screen as shipped: tab presets from the trade options,
// rows by order type, and the automatic prices from the rate and the
// price pattern; and the settlement screen's single settlement panel,
// whose rows follow the order type in the same way.
#include <QCoreApplication>

#include "Screen2110Fixture.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/Screen2110.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXCtlInput.h"

namespace {

// The program folder and the registry store are the test program's, set up
// once beside the vocabulary tests.
QNTEST_QT_APPLICATION();

using ordertest::Screen2110;

// The six rows of an order panel's price table, 's' for a row whose first
// cell shows and 'h' for a hidden one.
std::string ShownRows(IUXCtlTable* table) {
  std::string shown;
  for (LONG row = 0; row < 6; ++row) {
    IUnknown* cell = nullptr;
    table->GetCell(row, 0, &cell);
    IUXControl* control = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (cell) cell->Release();
    shown += control && control->IsState(NST_VISIBLE) == S_OK ? 's' : 'h';
    if (control) control->Release();
  }
  return shown;
}

// The price functions on the screen's own trade options and price record.
class OrderPrices : public Screen2110 {
 protected:
  void SetUp() override {
    Screen2110::SetUp();
    ordertest::SetOptions({});
    ASSERT_NE(OpenShipped(), nullptr);
    ASSERT_EQ(SCR(get_TradeOpt)(Find("edtQty"), &options_), 1);
  }
  _TRADE_OPT* options_ = nullptr;
};

TEST_F(OrderPrices, SingleAndFollowingLegsByRuleTable) {
  struct Case {
    const char* what;
    char mk;
    const char* limit;  // SLimit
    const char* stop;   // SStop
    int64_t ask, bid;
    int decimals, unit;
    char pattern, side;
    const char* base;  // null: single leg
    const char* wantLimit;
    const char* wantStop;
  } cases[] = {
      {"buy, pattern A", '1', "50", "25", 110125, 110120, 3, 1, '1', '1', nullptr, "110.075", "110.150"},
      {"buy, pip mode 2", '2', "50", "25", 110125, 110120, 3, 1, '1', '1', nullptr, "109.625", "110.375"},
      {"sell, half-pip unit", '1', "12", "12", 123500, 123456, 5, 5, '1', '2', nullptr, "1.23465", "1.23440"},
      {"sell, pattern A", '1', "50", "25", 110125, 110120, 3, 1, '1', '2', nullptr, "110.170", "110.095"},
      {"pattern 0: the rate itself", '1', "50", "25", 110125, 110120, 3, 1, '0', '1', nullptr, "110.125", "110.125"},
      {"pattern 4: empty", '1', "50", "25", 110125, 110120, 3, 1, '4', '1', nullptr, "", ""},
      {"no pattern controls: empty", '1', "50", "25", 110125, 110120, 3, 1, 0, '1', nullptr, "", ""},
      {"zero rate: unchanged", '1', "50", "25", 0, 0, 3, 1, '1', '1', nullptr, "old", "old"},
      {"following leg from a base", '1', "50", "50", 0, 0, 3, 1, '1', '1', "110.000", "110.050", "109.950"},
      {"following leg, sell side", '1', "50", "50", 0, 0, 3, 1, '1', '2', "110.000", "109.950", "110.050"},
      {"following leg from the ask", '1', "50", "50", 110125, 110120, 3, 1, '1', '1', "", "110.175", "110.075"},
      {"following leg, other side", '1', "50", "50", 110125, 110120, 3, 1, '1', '9', "", "old", "old"},
      {"following leg, pip mode", '2', "5", "5", 0, 0, 3, 1, '1', '1', "110.000", "110.050", "109.950"},
  };
  for (const Case& c : cases) {
    options_->szMarket[0] = c.mk;
    ordertest::PutField(options_->szSLimit, c.limit);
    ordertest::PutField(options_->szSStop, c.stop);
    _ST_PRC_INFO info{};
    info.nAsk = c.ask;
    info.nBid = c.bid;
    info.nDecimals = c.decimals;
    info.nPrcUnit = c.unit;
    char limit[64] = "old";
    char stop[64] = "old";
    IUXControl* control = Find("edtQty");
    if (c.base) {
      EXPECT_EQ(SCR(ComputeLmtPrice_Multi)(control, &info, c.pattern, c.side, c.base, limit), 1) << c.what;
      EXPECT_EQ(SCR(ComputeRvsLmtPrice_Multi)(control, &info, c.pattern, c.side, c.base, stop), 1) << c.what;
    } else {
      EXPECT_EQ(SCR(ComputeLmtPrice)(control, &info, c.pattern, c.side, limit), 1) << c.what;
      EXPECT_EQ(SCR(ComputeRvsLmtPrice)(control, &info, c.pattern, c.side, stop), 1) << c.what;
    }
    EXPECT_STREQ(limit, c.wantLimit) << c.what;
    EXPECT_STREQ(stop, c.wantStop) << c.what;
  }
}

TEST_F(OrderPrices, DecimalsOverTenAndMissingRecordsFail) {
  _ST_PRC_INFO info{};
  info.nAsk = 1;
  info.nDecimals = 11;
  char out[64] = "old";
  IUXControl* control = Find("edtQty");
  EXPECT_EQ(SCR(ComputeLmtPrice)(control, &info, '1', '1', out), 0);
  EXPECT_EQ(SCR(ComputeRvsLmtPrice)(control, &info, '1', '1', out), 0);
  EXPECT_EQ(SCR(ComputeLmtPrice_Multi)(control, &info, '1', '1', "1.0", out), 0);
  EXPECT_EQ(SCR(ComputeRvsLmtPrice_Multi)(control, &info, '1', '1', "1.0", out), 0);
  EXPECT_EQ(SCR(ComputeLmtPrice)(control, nullptr, '1', '1', out), 0);
  EXPECT_STREQ(out, "old");
  EXPECT_EQ(SCR(SetORDBTNColor)(control, SysAllocStringSjis("2"), "missing"), 0);
}

class OrderScreen : public Screen2110 {};

TEST_F(OrderScreen, TabsArePresetFromTheTradeOptions) {
  ordertest::Options options;
  options.side = "2";
  options.openClose = "3";
  options.expire = "1";
  options.pattern = "2";
  ordertest::SetOptions(options);
  ASSERT_NE(OpenShipped(), nullptr);
  EXPECT_EQ(Value("edtQty"), "10000");
  EXPECT_EQ(Text(Find("ctlCde"), true), "USD/JPY");
  // Every tab's gate, each looked up from the main part.
  for (const char* gate : {"odrSingle", "odrIFD", "odrOCO", "odrStrm"}) EXPECT_NE(Find(gate), nullptr) << gate;
  IUXControl* single = Find("odrSingle");
  auto in = [](IUXControl* scope, const char* name) {
    BSTR wide = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    scope->GetCtrl(wide, &found);
    SysFreeString(wide);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) control->Release();
    return control;
  };
  auto checked = [](IUXControl* control) {
    VARIANT_BOOL on = VARIANT_FALSE;
    IUXCtlRadio* radio = nullptr;
    if (control && control->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK) {
      radio->get_Checked(&on);
      radio->Release();
    }
    return on != VARIANT_FALSE;
  };
  ASSERT_NE(single, nullptr);
  EXPECT_TRUE(checked(in(single, "rbSell")));
  EXPECT_TRUE(checked(in(single, "rbFIFO")));
  EXPECT_TRUE(checked(in(single, "rbDay")));
  EXPECT_NE(in(single, "cmbExp")->IsState(NST_VISIBLE), S_OK) << "a day order hides the expiry";
  EXPECT_TRUE(checked(in(single, "rbB")));
  EXPECT_EQ(Text(in(single, "edtTrsPrc"), true), "50");
  EXPECT_EQ(Text(in(single, "btnOrder")), "確認") << "CFM 1 confirms";
  BSTR gdi = nullptr;
  in(single, "btnOrder")->get_GDI(&gdi);
  EXPECT_EQ(SjisFromBSTR(gdi), "btn_sell");
  SysFreeString(gdi);
  IUXControl* ifd = Find("odrIFD");
  ASSERT_NE(ifd, nullptr);
  EXPECT_TRUE(checked(in(ifd, "rbSell")));
  EXPECT_TRUE(checked(in(ifd, "rbBuy2"))) << "the second leg closes the first";
  EXPECT_TRUE(checked(in(ifd, "rbDay2")));
  EXPECT_EQ(Text(in(ifd, "edtTrs2"), true), "50");
  IUXControl* strm = Find("odrStrm");
  ASSERT_NE(strm, nullptr);
  EXPECT_TRUE(checked(in(strm, "rbFIFO")));
  EXPECT_TRUE(checked(in(strm, "rbB")));
}

TEST_F(OrderScreen, SingleRowsFollowTheOrderType) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped(), nullptr);
  IUXCtlTable* table = In<IUXCtlTable>("odrSingle", "tblLft", IID_IUXCtlTable);
  IUXCtlCombo* combo = In<IUXCtlCombo>("odrSingle", "cmbOdrTp", IID_IUXCtlCombo);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(combo, nullptr);
  auto rows = [&] { return ShownRows(table); };
  auto label = [&] {
    IUnknown* cell = nullptr;
    table->GetCell(0, 0, &cell);
    IUXControl* control = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (cell) cell->Release();
    std::string text = control ? Text(control, true) : "";
    if (control) control->Release();
    return text;
  };
  struct Case {
    LONG item;
    const char* rows;
    const char* label;
    bool pattern;
  } cases[] = {{1, "shhhsh", "価格", true},        {2, "shhhsh", "ストップ価格", true},
               {3, "hsshsh", "ストップ価格", true}, {0, "hhhhhh", "ストップ価格", false},
               {4, "shhhhs", "ストップ価格", true}, {5, "shhssh", "ストップ価格", true}};
  for (const Case& c : cases) {
    combo->put_Selected(c.item);
    EXPECT_EQ(rows(), c.rows) << c.item;
    EXPECT_EQ(label(), c.label) << c.item;
    EXPECT_EQ(In("odrSingle", "prcPtn")->IsState(NST_VISIBLE) == S_OK, c.pattern) << c.item;
  }
}

// The settlement screen's single settlement panel lays its rows out by
// the order type as the new order screen's single tab does: a market
// settlement opens without price rows, and each choice of the type (made
// through put_Selected, which fires what the screen file binds to the
// combo) shows the rows of that type.
TEST_F(OrderScreen, SingleSettlementRowsFollowTheOrderType) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped("scr\\FXF2120.zsx"), nullptr);
  IUXCtlTable* table = In<IUXCtlTable>("SinSettle", "tblLft", IID_IUXCtlTable);
  IUXCtlCombo* combo = In<IUXCtlCombo>("SinSettle", "cmbOdrTp", IID_IUXCtlCombo);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(ValueIn("SinSettle", "cmbOdrTp"), "1");
  EXPECT_EQ(ShownRows(table), "hhhhhh") << "a market settlement opens without price rows";
  EXPECT_NE(In("SinSettle", "prcPtn")->IsState(NST_VISIBLE), S_OK) << "nor its price pattern";
  struct Case {
    LONG item;
    const char* rows;
    bool pattern;
  } cases[] = {{1, "shhhsh", true}, {3, "hsshsh", true}, {5, "shhssh", true}, {4, "shhhhs", true}, {0, "hhhhhh", false}};
  for (const Case& c : cases) {
    combo->put_Selected(c.item);
    EXPECT_EQ(ShownRows(table), c.rows) << c.item;
    EXPECT_EQ(In("SinSettle", "prcPtn")->IsState(NST_VISIBLE) == S_OK, c.pattern) << c.item;
  }
  combo->put_Selected(1);
  SavePicture("FXF2120_limit.png");
  combo->put_Selected(0);
  SavePicture("FXF2120_market.png");
}

TEST_F(OrderScreen, SecondLegRowsFollowItsTypeAndTheOcoBox) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped(), nullptr);
  IUXCtlTable* table = In<IUXCtlTable>("odrIFD", "tblIFD2", IID_IUXCtlTable);
  IUXCtlCombo* type2 = In<IUXCtlCombo>("odrIFD", "OdrTp2", IID_IUXCtlCombo);
  IUXCtlCheck* oco = In<IUXCtlCheck>("odrIFD", "chkOCO", IID_IUXCtlCheck);
  ASSERT_TRUE(table && type2 && oco);
  auto cell = [&](LONG row) {
    IUnknown* object = nullptr;
    table->GetCell(row, 0, &object);
    IUXControl* control = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (object) object->Release();
    if (control) control->Release();
    return control;
  };
  auto rows = [&] {
    std::string shown;
    for (LONG row = 0; row < 6; ++row) shown += cell(row) && cell(row)->IsState(NST_VISIBLE) == S_OK ? 's' : 'h';
    return shown;
  };
  struct Case {
    LONG item;
    bool oco;
    const char* rows;
    const char* label;
  } cases[] = {{0, false, "ssshhh", "決済売買"}, {2, false, "sssshh", "トレール売買"},
               {2, true, "hshhss", "トレール売買"}, {1, false, "ssshhh", "決済売買"}, {1, true, "hshhss", "決済売買"}};
  for (const Case& c : cases) {
    oco->put_Checked(c.oco ? VARIANT_TRUE : VARIANT_FALSE);
    type2->put_Selected(c.item);
    SCR(OnChkIFD2OCO)(In("odrIFD", "chkOCO"));
    EXPECT_EQ(rows(), c.rows) << c.item << " " << c.oco;
    EXPECT_EQ(Text(cell(2)), c.label) << c.item << " " << c.oco;
  }
}

TEST_F(OrderScreen, SidesAndPatternsFillThePrices) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped(), nullptr);
  SetRate(110125, 110120);
  // Buying a limit order: the limit below the ask, the stop-limit pair at the stop.
  ASSERT_EQ(SCR(OnSingleSide)(In("odrSingle", "rbBuy")), 1);
  EXPECT_EQ(ValueIn("odrSingle", "edtPrc"), "110.075");
  EXPECT_EQ(ValueIn("odrSingle", "edtStpPrc"), "110.150");
  EXPECT_EQ(ValueIn("odrSingle", "edtLmtPrc"), "110.150");
  // A stop order takes the stop price; selling turns both round.
  In<IUXCtlCombo>("odrSingle", "cmbOdrTp", IID_IUXCtlCombo)->put_Selected(2);
  EXPECT_EQ(ValueIn("odrSingle", "edtPrc"), "110.150");
  ASSERT_EQ(SCR(OnSingleSide)(In("odrSingle", "rbSell")), 1);
  EXPECT_EQ(ValueIn("odrSingle", "edtPrc"), "110.095");
  EXPECT_EQ(ValueIn("odrSingle", "edtStpPrc"), "110.095");
  // The OCO tab: limit and stop of its own side.
  ASSERT_EQ(SCR(OnSingleSide)(In("odrOCO", "rbBuy")), 1);
  EXPECT_EQ(ValueIn("odrOCO", "edtPrcLmt"), "110.075");
  EXPECT_EQ(ValueIn("odrOCO", "edtPrcStp"), "110.150");
  // IFD: the first leg a limit below the ask, the second leg from it.
  ASSERT_EQ(SCR(OnRdoIFDSide)(In("odrIFD", "rbBuy")), 1);
  EXPECT_EQ(ValueIn("odrIFD", "edtPrc1"), "110.075");
  EXPECT_EQ(ValueIn("odrIFD", "edtLmt2"), "110.125");
  EXPECT_EQ(ValueIn("odrIFD", "edtStp2"), "110.050");
  EXPECT_EQ(ValueIn("odrIFD", "edtPrc2"), "110.125");
}

// The quantity of the plain edition's new order and settlement screens is
// a count of lots (each the pair's trade unit), and the text beside it says
// so with the counter word the order confirmation writes after it.
class PlainQuantityUnit : public OrderScreen, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(OrderScreens, PlainQuantityUnit, ::testing::Values("scr\\FXF2110.zsx", "scr\\FXF2120.zsx"),
                         [](const auto& info) { return std::string(info.param).substr(4, 7); });

TEST_P(PlainQuantityUnit, TheQuantityIsNamedInLotsAsTheConfirmationDoes) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped(GetParam()), nullptr);
  EXPECT_EQ(Value("lblQtyUnit"), "枚") << GetParam();
}

TEST_F(OrderScreen, EachTabToPicture) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped(), nullptr);
  SetRate(110125, 110120);
  SCR(OnSingleSide)(In("odrSingle", "rbBuy"));
  SCR(OnSingleSide)(In("odrOCO", "rbBuy"));
  SCR(OnRdoIFDSide)(In("odrIFD", "rbBuy"));
  const char* names[] = {"order2110_single.png", "order2110_ifd.png", "order2110_oco.png", "order2110_stream.png"};
  for (LONG tab = 0; tab < 4; ++tab) {
    SelectTab(tab);
    SavePicture(names[tab]);
  }
}

}  // namespace

namespace {

TEST_F(OrderScreen, SymbolsHandedOverByExportMessageOrDrop) {
  ordertest::SetOptions({});
  ASSERT_NE(OpenShipped(), nullptr);
  IUXControl* root = nullptr;
  dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  ASSERT_NE(root, nullptr);
  root->Release();
  auto symbol = [&] { return Text(Find("ctlCde"), true); };
  struct Case {
    ExportMsg msg;
    bool given;
    int result;
    const char* after;
  } cases[] = {
      {{"scode", "EUR/USD", {}}, true, 0, "EUR/USD"},
      {{"scode", "EUR", {}}, true, 1, "EUR/USD"},  // a short code is dropped
      {{"x", "y", {{"x", "y"}, {"scode", "GBP"}, {"scode", "EUR/JPY"}, {"scode", "USD/JPY"}}}, true, 0, "EUR/JPY"},
      {{"x", "y", {{"other", "USD/JPY"}}}, true, 0, "EUR/JPY"},  // no scode at all
      {{}, false, 0, "EUR/JPY"},
      {{"scode", "GBP/USD", {}}, true, 0, "GBP/USD"},  // not on the bar: a button is added
  };
  for (const Case& c : cases) {
    const intptr_t msg = c.given ? reinterpret_cast<intptr_t>(&c.msg) : 0;
    EXPECT_EQ(SCR(OnRcvExpIn2110)(root, 0, msg), c.result) << c.msg.key << " " << c.msg.value;
    EXPECT_EQ(symbol(), c.after) << c.msg.key << " " << c.msg.value;
  }
  EXPECT_NE(Find("GBP/USD"), nullptr);
  // The list screens' export handler takes every scode pair in turn; a
  // short code means the bar's all-symbols button, which this bar lacks.
  ExportMsg both{"x", "y", {{"scode", "USD/JPY"}, {"scode", "EUR/USD"}}};
  EXPECT_EQ(SCR(OnPreExpRCVCodeContrl)(root, 0, reinterpret_cast<intptr_t>(&both), 0), 1);
  EXPECT_EQ(symbol(), "EUR/USD");
  ExportMsg all{"scode", "ALL", {}};
  EXPECT_EQ(SCR(OnPreExpRCVCodeContrl)(root, 0, reinterpret_cast<intptr_t>(&all), 0), 1);
  EXPECT_EQ(symbol(), "EUR/USD");
  // A drop within one screen is not processed; from elsewhere the first scode counts.
  ExportMsg dropped{"x", "y", {{"scode", "USD/JPY"}, {"scode", "EUR/JPY"}}};
  EXPECT_EQ(SCR(OnPreDropCodeContrl)(root, reinterpret_cast<intptr_t>(&dropped), 0,
                                     reinterpret_cast<intptr_t>(Find("edtQty")), reinterpret_cast<intptr_t>(root)),
            1);
  EXPECT_EQ(symbol(), "EUR/USD");
  EXPECT_EQ(SCR(OnPreDropCodeContrl)(root, reinterpret_cast<intptr_t>(&dropped), 0, 0, reinterpret_cast<intptr_t>(root)),
            0);
  EXPECT_EQ(symbol(), "USD/JPY");
}

}  // namespace

// Several order screens open at once each keep the numeric edits that took
// over their price and quantity fields: a screen opened after many others
// has as many as the first, and the first keeps its own.
TEST_F(OrderScreen, SeveralOpenScreensKeepTheirNumericEdits) {
  auto numericEdits = [](IUXFrameBase* screen) {
    int count = 0;
    ::EnumChildWindows(
        uxtest::HostOf(screen),
        [](HWND child, LPARAM found) -> BOOL {
          if (dynamic_cast<CUXCtlNumEdit*>(CWnd::FromHandlePermanent(child))) ++*reinterpret_cast<int*>(found);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
  };
  constexpr int kScreens = 8;
  std::vector<IUXFrameBase*> screens;
  for (int i = 0; i < kScreens; ++i) {
    IUXFrameBase* screen = OpenShipped();
    ASSERT_NE(screen, nullptr);
    screens.push_back(screen);
  }
  const int each = numericEdits(screens.front());
  ASSERT_GE(each, 10) << "the screen's price and quantity fields";
  ASSERT_GT(each * kScreens, 64) << "more edits than the window layer once had room for";
  for (int i = 0; i < kScreens; ++i) EXPECT_EQ(numericEdits(screens[i]), each) << "screen " << i;
  // The last is the fixture's own; the others end here.
  for (int i = 0; i + 1 < kScreens; ++i) {
    uxtest::EndScreen(screens[i]);
    screens[i]->Release();
  }
}
