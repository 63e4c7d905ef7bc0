// Orders from screen 2110 to the order object and its replies back: the
// order button's arguments, the soft-limit question and the confirmation
// modes ending in exactly one execution or none, the completion texts, and
// the buttons enabled again whenever nothing more will come.
#include <QCoreApplication>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ModalScreen.h"
#include "Screen2110Fixture.h"
#include "platform/mfc/app.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXCtlInput.h"

namespace {

QNTEST_QT_APPLICATION();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define FAKE_ORDER_MEMBER(id, kind, name, params) \
  HRESULT UX_MEMBER_NAME_##kind(name) params override { return Called(#name); }
// An order object that records what the screen asks of it.
class FakeOrderBase : public IZBFXOrder {
 public:
  UX_TABLE_IZBFXOrder(FAKE_ORDER_MEMBER)
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  UX_IMPLEMENT_DISPATCH(IZBFXOrder)
  virtual HRESULT Called(const char* name) {
    calls.push_back(name);
    return S_OK;
  }
  std::vector<std::string> calls;
};
#undef FAKE_ORDER_MEMBER

class FakeOrder : public FakeOrderBase {
 public:
  HRESULT SendNormalOrder(ZBX_LEG()) override {
    const char* given[] = {orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose,
                           price, timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice};
    args.clear();
    for (const char* g : given) args.push_back(g ? g : "<null>");
    return Called("SendNormalOrder");
  }
  HRESULT SendOrder(char*) override { return Called("SendOrder"); }
  HRESULT SetOrderBtn(IUXControl* control) override {
    button = control;
    return Called("SetOrderBtn");
  }
  HRESULT GetOrderBtn(IUXControl** out) override {
    *out = button;
    return S_OK;
  }
  HRESULT GetOrderNxtBtn(IUXControl** out) override {
    *out = nullptr;
    return S_OK;
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
  std::vector<std::string> args;
  IUXControl* button = nullptr;
};
#pragma GCC diagnostic pop

class OrderReplies : public ordertest::Screen2110 {
 protected:
  void Open(const char* cfm) {
    ordertest::Options options;
    options.cfm = cfm;
    ordertest::SetOptions(options);
    ASSERT_NE(OpenShipped(), nullptr);
    host_ = Find("ZBFXOrder");
    ASSERT_NE(host_, nullptr);
    host_->get_UsrData(&real_);
    host_->put_UsrData(static_cast<IZBFXOrder*>(&fake_));
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++asked_;
      if (look_) {
        if (IUXControl* dialog = ordertest::ScreenOfLoop(loop)) {
          look_(dialog);
          dialog->Release();
        }
      }
      if (!picture_.empty() && loop.window) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
        fs::create_directories(folder);
        QWidget* widget = loop.window->GetWidget();
        widget->show();
        QCoreApplication::processEvents();
        widget->grab().toImage().save(QString::fromStdString((folder / picture_).string()));
        picture_.clear();
      }
      const INT_PTR answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    if (host_) host_->put_UsrData(real_);
    ordertest::Screen2110::TearDown();
  }
  IUXControl* OrderButton() { return In("odrSingle", "btnOrder"); }
  bool Enabled(IUXControl* control) { return control->IsState(NST_DISABLE) != S_OK; }
  // A check reply of `code` for a kept record of the order method, with
  // the soft-limit flag; `stop`, when given, is each leg's trigger price.
  int Check(int code, const char* method, bool softLimit, const char* stop = nullptr) {
    std::vector<char> record(zb_xctl::kKeepSize, '\0');
    std::memcpy(record.data() + 162, method, std::strlen(method));
    std::memcpy(record.data() + 165, "3", 1);
    std::memcpy(record.data() + 167, "USD/JPY", 7);
    std::memcpy(record.data() + 177, "10000", 5);
    std::memcpy(record.data() + 187, "2", 1);
    std::memcpy(record.data() + 190, "1", 1);
    std::memcpy(record.data() + 192, "1", 1);
    std::memcpy(record.data() + 194, "110.075", 7);
    std::memcpy(record.data() + 214, "1", 1);
    if (stop) std::memcpy(record.data() + 246, stop, std::strlen(stop));
    record[266] = softLimit ? '1' : '0';
    if (code == 8162) {
      std::memcpy(record.data() + 292, method, std::strlen(method));
      std::memcpy(record.data() + 317, "2", 1);
      std::memcpy(record.data() + 320, "2", 1);
      std::memcpy(record.data() + 324, "110.125", 7);
      std::memcpy(record.data() + 344, "1", 1);
      if (stop) std::memcpy(record.data() + 376, stop, std::strlen(stop));
    }
    zb_xctl::ReplyNotice notice{code, 0};
    return SCR(OnRecvUserMSG_Order)(host_, nullptr, 9145, reinterpret_cast<intptr_t>(&notice),
                                    reinterpret_cast<intptr_t>(record.data()));
  }
  // The order button pressed with a valid quantity (and the single tab's
  // limit given its price): disabled and registered.
  void Press() {
    IUXControl* button = OrderButton();
    ASSERT_NE(button, nullptr);
    if (ValueIn("odrSingle", "edtPrc").empty()) PutText(In("odrSingle", "edtPrc"), "110.075", true);
    button->EnableControl(VARIANT_TRUE);
    ASSERT_EQ(SCR(OnOrder2110)(button), 1);
  }
  FakeOrder fake_;
  IUXControl* host_ = nullptr;
  void* real_ = nullptr;
  platform::mfc::ModalHook previous_;
  std::vector<INT_PTR> answers_;
  int asked_ = 0;
  std::string picture_;
  std::function<void(IUXControl*)> look_;  // sees each dialog the hook runs
};



TEST_F(OrderReplies, TheOrderButtonHandsTheSingleOrderOverOnce) {
  Open("1");
  PutText(Find("edtQty"), "0", true);
  answers_ = {IDOK};
  EXPECT_EQ(SCR(OnOrder2110)(OrderButton()), 0);
  EXPECT_EQ(asked_, 1) << "ERR_1011 is shown";
  EXPECT_EQ(fake_.Count("SendNormalOrder"), 0);
  EXPECT_TRUE(Enabled(OrderButton()));
  PutText(Find("edtQty"), "10000", true);
  PutText(In("odrSingle", "edtPrc"), "110.075", true);
  Press();
  ASSERT_EQ(fake_.Count("SendNormalOrder"), 1);
  const std::vector<std::string> want = {"1", "3", "USD/JPY", "10000", "2", "1", "1", "110.075", "1",
                                         "<null>", "<null>", "<null>", "<null>", "<null>"};
  EXPECT_EQ(fake_.args, want);
  EXPECT_FALSE(Enabled(OrderButton()));
  EXPECT_EQ(fake_.button, OrderButton());
}

// What the order button refuses before anything is sent, each refusal a
// box: a quantity that is no whole number of units above 0; a price left
// empty, no number, with more decimals than the pair's or off its price
// unit; an OCO pair whose limit and stop lie on the wrong sides of the
// rate. Sound input goes to the order object.
TEST_F(OrderReplies, TheOrderButtonChecksTheInputBeforeAnythingIsSent) {
  Open("1");
  struct Case {
    const char* what;
    const char* qty;
    int unit;           // the pair's price unit
    LONG tab;           // 0 single, 2 OCO
    const char* side;   // the OCO's
    const char* price;  // the single limit's, or the OCO's limit
    const char* stop;   // the OCO's stop
    bool sent;
  } cases[] = {
      {"quantity 0", "0", 1, 0, "", "156.000", "", false},
      {"a fraction", "1.5", 1, 0, "", "156.000", "", false},
      {"a letter", "x1.5", 1, 0, "", "156.000", "", false},
      {"no quantity", "", 1, 0, "", "156.000", "", false},
      {"no price", "10000", 1, 0, "", "", "", false},
      {"no number", "10000", 1, 0, "", "156.0x", "", false},
      {"four decimals", "10000", 1, 0, "", "156.0005", "", false},
      {"fewer decimals", "10000", 1, 0, "", "156.1", "", true},
      {"off the half pip", "10000", 5, 0, "", "156.003", "", false},
      {"on the half pip", "10000", 5, 0, "", "156.005", "", true},
      {"a buy OCO the wrong way", "10000", 1, 2, "1", "156.100", "156.000", false},
      {"a buy OCO", "10000", 1, 2, "1", "156.000", "156.100", true},
      {"a sell OCO the wrong way", "10000", 1, 2, "2", "156.000", "156.100", false},
      {"a sell OCO", "10000", 1, 2, "2", "156.100", "156.000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRate(156054, 156049, 3, c.unit);
    SelectTab(c.tab);
    PutText(Find("edtQty"), c.qty, true);
    const char* gate = c.tab == 0 ? "odrSingle" : "odrOCO";
    if (c.tab == 0) {
      PutText(In(gate, "edtPrc"), c.price, true);
    } else {
      PutText(In(gate, "edtPrcLmt"), c.price, true);
      PutText(In(gate, "edtPrcStp"), c.stop, true);
      BSTR side = SysAllocStringSjis(c.side);
      In(gate, "odrSide")->put_ExtraData(side);
      SysFreeString(side);
    }
    IUXControl* button = In(gate, "btnOrder");
    ASSERT_NE(button, nullptr);
    button->EnableControl(VARIANT_TRUE);
    const int sent = fake_.Count("SendNormalOrder");
    asked_ = 0;
    answers_ = {IDOK};
    SCR(OnOrder2110)(button);
    EXPECT_EQ(fake_.Count("SendNormalOrder") - sent, c.sent ? 1 : 0);
    EXPECT_EQ(asked_, c.sent ? 0 : 1) << "a refusal is a box";
  }
}

TEST_F(OrderReplies, ConfirmationModesEndInOneExecutionOrNone) {
  struct Case {
    const char* cfm;
    int code;
    const char* method;
    bool softLimit;
    std::vector<INT_PTR> answers;
    int asked;
    int executed;
  } cases[] = {
      {"3", 8161, "1", false, {}, 0, 1},
      {"3", 8161, "1", true, {IDOK}, 1, 1},
      {"3", 8161, "1", true, {IDCANCEL}, 1, 0},
      {"2", 8161, "1", false, {IDOK}, 1, 1},
      {"2", 8161, "1", false, {IDCANCEL}, 1, 0},
      {"2", 8161, "2", false, {}, 0, 1},  // streaming: no question
      {"2", 8162, "4", true, {IDOK, IDOK}, 2, 1},
      {"1", 8161, "1", false, {1}, 1, 1},  // the dialog confirms
      {"1", 8161, "1", false, {IDCANCEL}, 1, 0},
      {"1", 8161, "2", false, {}, 0, 1},  // streaming: no dialog
      {"1", 8162, "4", false, {1}, 1, 1},
      {"1", 8162, "4", false, {IDCANCEL}, 1, 0},
      {"1", 8162, "4", true, {IDOK, 1}, 2, 1},
      {"", 8161, "1", false, {1}, 1, 1},  // a mode other than 1, 2, 3 confirms by the dialog
      {"9", 8161, "1", false, {IDCANCEL}, 1, 0},
      {"", 8162, "4", false, {IDCANCEL}, 1, 0},
      {"1", 8199, "1", false, {}, 0, 0},  // a check code of no screen here
  };
  for (const Case& c : cases) {
    Open(c.cfm);
    Press();
    fake_.calls.clear();
    asked_ = 0;
    answers_ = c.answers;
    EXPECT_EQ(Check(c.code, c.method, c.softLimit), 1);
    const std::string what = std::string("CFM '") + c.cfm + "' code " + std::to_string(c.code) + " method " +
                             c.method + (c.softLimit ? " soft limit" : "");
    EXPECT_EQ(asked_, c.asked) << what;
    EXPECT_EQ(fake_.Count("SendOrder"), c.executed) << what;
    // Declined: the button is back; executed: it waits for the execution reply.
    if (c.code != 8199) {
      EXPECT_EQ(Enabled(OrderButton()), c.executed == 0) << what;
    }
    TearDown();
    host_ = nullptr;
    dialog_ = nullptr;
    frames_ = nullptr;
    uxtest::ControlScreen::SetUp();
  }
}

TEST_F(OrderReplies, ExecutionRepliesAndRefusalsBringTheButtonBack) {
  Open("1");
  Press();
  // A refusal goes into the message cell and a box.
  zb_xctl::ReplyNotice refused{8161, 2001};
  char text[] = "Order refused";
  answers_ = {IDOK};
  EXPECT_EQ(SCR(OnRecvUserMSG_Order)(host_, nullptr, 9145, reinterpret_cast<intptr_t>(&refused),
                                     reinterpret_cast<intptr_t>(text)),
            0);
  EXPECT_EQ(Text(Find("cell_MSG"), true), "Order refused");
  EXPECT_TRUE(Enabled(OrderButton()));
  EXPECT_EQ(asked_, 1);
  struct Case {
    int code;
    int boxes;
  } cases[] = {{8061, 1}, {8062, 1}, {8064, 0}};
  for (const Case& c : cases) {
    Press();
    asked_ = 0;
    answers_ = {IDOK};
    zb_xctl::ReplyNotice done{c.code, 0};
    auto* accepted = new char[zb_xctl::kAcceptTextSize]();
    EXPECT_EQ(SCR(OnRecvUserMSG_Order)(host_, nullptr, 9145, reinterpret_cast<intptr_t>(&done),
                                       reinterpret_cast<intptr_t>(accepted)),
              0);
    EXPECT_EQ(asked_, c.boxes) << c.code;
    EXPECT_TRUE(Enabled(OrderButton())) << c.code;
  }
  EXPECT_EQ(fake_.Count("SendOrder"), 0);
}

TEST_F(OrderReplies, TheConfirmationDialogsToPicture) {
  Open("1");
  Press();
  picture_ = "order_confirm_single.png";
  answers_ = {1};
  EXPECT_EQ(Check(8161, "1", false), 1);
  EXPECT_TRUE(picture_.empty());
  Press();
  picture_ = "order_confirm_ifd.png";
  answers_ = {1};
  EXPECT_EQ(Check(8162, "4", false), 1);
  EXPECT_EQ(fake_.Count("SendOrder"), 2);
}

// The pairs as the new order screen sends them, an OCO (method 11) and an
// IFD whose second leg is an OCO (13), and as the method table also names
// them (3 and 5), are confirmed with both prices of the pair, the limit
// and the stop, in the rows of a pair.
TEST_F(OrderReplies, AnOCOPairIsConfirmedWithItsLimitAndItsStop) {
  struct Case {
    int code;
    const char* method;
    const char* table;
    int limitRow, stopRow;
    const char* limit;
    const char* rows;  // the table's rows shown, from row 0
  } cases[] = {
      {8161, "11", "tbl_single", 10, 12, "110.075", "..........#########.."},
      {8161, "3", "tbl_single", 10, 12, "110.075", "..........#########.."},
      {8162, "13", "tbl_multi2", 4, 6, "110.125", "....####..##"},
      {8162, "5", "tbl_multi2", 4, 6, "110.125", "....####..##"},
  };
  Open("1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("method ") + c.method);
    Press();
    bool seen = false;
    look_ = [&](IUXControl* dialog) {
      IUXCtlTable* table = nullptr;
      ASSERT_TRUE(GetControl(dialog, c.table, &table) && table);
      const int count = c.code == 8161 ? 21 : 13;
      EXPECT_EQ(ordertest::RowsOf(table, count).substr(0, std::strlen(c.rows)), c.rows);
      EXPECT_EQ(ordertest::CellValue(table, c.limitRow, 1), c.limit) << "the limit";
      EXPECT_EQ(ordertest::CellValue(table, c.stopRow, 1), "109.500") << "the stop";
      table->Release();
      IUXControl* oco = nullptr;
      GetControl(dialog, "chkOCO", &oco);
      if (c.code == 8162) {
        EXPECT_TRUE(oco && oco->IsState(NST_VISIBLE) == S_OK) << "the OCO mark";
        IUXCtlCheck* check = nullptr;
        if (oco) oco->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check));
        VARIANT_BOOL ticked = VARIANT_FALSE;
        if (check) check->get_Checked(&ticked), check->Release();
        EXPECT_EQ(ticked, VARIANT_TRUE) << "the OCO mark ticked";
      }
      if (oco) oco->Release();
      seen = true;
    };
    answers_ = {IDCANCEL};
    EXPECT_EQ(Check(c.code, c.method, false, "109.500"), 1);
    look_ = nullptr;
    EXPECT_TRUE(seen) << "no confirmation";
  }
  EXPECT_EQ(fake_.Count("SendOrder"), 0) << "every pair was cancelled";
}

TEST_F(OrderReplies, ADialogThatCannotBeShownConfirmsNothing) {
  Open("1");
  auto& folder = uxtest::ControlFolder::Folder();
  const auto file = folder.Root() / "scr" / "lib" / "FXL_OCD.zsx";
  const auto kept = folder.Root() / "scr" / "lib" / "FXL_OCD.kept";
  std::filesystem::rename(file, kept);
  Press();
  EXPECT_EQ(Check(8161, "1", false), 1);
  std::filesystem::rename(kept, file);
  EXPECT_EQ(fake_.Count("SendOrder"), 0);
  EXPECT_TRUE(Enabled(OrderButton()));
  EXPECT_NE(Text(Find("cell_MSG"), true), "");
  EXPECT_EQ(asked_, 0);
}

}  // namespace
