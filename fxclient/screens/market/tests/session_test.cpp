// The broker screens 2110 against tradepeer's OTC market behind the real
// session: the order button, the server's check reply with its soft-limit
// flag or warnings, the user's confirmation mode and the execution end in
// exactly one booked order or none; duplicate, refused and dropped replies
// book nothing twice; the buttons are usable again once the reply has been
// handled.
#include <gtest/gtest.h>
#include <poll.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScreenEnd.h"
#include "UtlEngine.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "SessionTestScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "qntest/QtApplication.h"
#include "scrmarket/MarketScreens.h"
#include "zb_cim/Manager.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_cim/ZBCim.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXKeywords.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_cim::CManager;

QNTEST_QT_APPLICATION();
// GoogleTest takes ownership of the environment and deletes it, so nothing here frees the pointer.
// The STR_CODE texts matter to the tests: "Connection lost" under ERR_0006 is the wording
// ExpectLostOrdersReported searches for in the message cell, so the two must change together.
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}) + utltest::Section("STR_CODE", {{"ERR_1011", "Quantity"}, {"ERR_1036", "Confirm"}, {"ERR_0006", "Connection lost"}, {"ERR_1080", "Nothing left to cancel"}}),
    QN_FX_HOME));

using sessiontest::PumpUntil;

// Looks a control up by name inside `scope` and returns it without a reference, because the one
// QueryInterface added is released before the return. The pointer is good only while the screen
// keeps the control, and callers must not Release it. A null scope, or a name for which GetCtrl
// finds nothing, gives null, so lookups can be nested; test the result where the control may be
// absent.
IUXControl* In(IUXControl* scope, const char* name) {
  if (!scope) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  scope->GetCtrl(wide, &found);
  SysFreeString(wide);
  IUXControl* control = nullptr;
  if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (found) found->Release();
  if (control) control->Release();
  return control;
}

// Each test gets its own tradepeer process and its own login, so the order count starts from
// nothing. A test calls Open, fills answers_, clears asked_ and calls one of the module's exports
// with a button; the replies are then handled while PumpUntil runs, and the peer's order dump
// shows what was really booked.
class SessionOrders : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    for (const char* name : {"libscrorder.so", "libzb_ctl.so", "libscrinfo.so", "libzb_xctl.so", "libscrmarket.so"}) {
      // create_symlink throws if the path exists, and this runs once per test, so links left by an
      // earlier SetUp have to be skipped.
      std::error_code ignored;
      if (!fs::exists(root / name, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / name, root / name);
    }
    module_ = platform::LoadModule("scrmarket.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    platform::ModuleHandle order = platform::LoadModule("zb_xctl.dll");
    ASSERT_NE(order, nullptr);
    // The control library's classes have to be registered before a screen that uses them is
    // created in Open.
    auto reg = reinterpret_cast<HRESULT (*)()>(platform::FindExport(order, "DllRegisterServer"));
    ASSERT_EQ(reg(), S_OK);
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60), qntest::PumpUntilReadable,
                                                  std::vector<std::string>{"--seed", "11"});
    // The peer announces its port first, as in "PORT 40123". The line after it is read and dropped
    // so that the next line read is the reply to the first command.
    const std::string portLine = peer_->NextLine();
    peer_->NextLine();
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;
    // SetUp runs after construction, so the virtual call reaches a derived fixture's Edition. The
    // edition has to be chosen before LogIn.
    Peer(Edition());
    SetCfgValue("DataSvr", "IP", "127.0.0.1");
    // Skips the five characters of "PORT ", so "PORT 40123" gives 40123.
    SetCfgInt("DataSvr", "Port", std::atoi(portLine.c_str() + 5));
    SetCfgValue("Proxy", "UseProxy", "FALSE");
    // The OTC market's login, whose issue codes give its pairs' trade units
    // (an order's quantity is its units times the pair's trade unit).
    SetCfgValue("PRODUCT", "MARKET", "2");
    Set_bRestart(0);
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                               reinterpret_cast<void**>(&data_)),
              S_OK);
    LONG* table = nullptr;
    // The data manager hands out its function table and the test writes the session's two entry
    // points into it, so that requests made through data_ reach the real connection. LogIn uses
    // data_, so the table has to be filled first.
    data_->ImportFuncTbl(&table);
    auto* functions = reinterpret_cast<UXDataSvrTable*>(table);
    functions->Request_DataSvr = &Request_DataSvr;
    functions->Disconnect_DataSvr = &Disconnect_DataSvr;
    CManager& m = CManager::Get();
    m.SetBoxHook([](const zb_cim::BoxRequest&) {});
    // The literal is widened to 64 bits before the shift; a shift by 40 would be undefined on a
    // 32-bit int.
    m.SetFreeSpaceForTest(int64_t{1} << 40);
    LogIn();
    // Stands in for the user at every modal box: counts it in asked_ and returns the next of
    // answers_. With no answers left it returns IDCANCEL, so an unexpected box neither blocks the
    // run nor approves an order, and still shows in the count. The hook captures `this` and must
    // be taken out before the fixture is destroyed.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ++asked_;
      const INT_PTR answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  // GoogleTest calls this even when an ASSERT stopped SetUp, so data_ and dialog_ may still be
  // null. The screen is ended while the session exists, the session while the peer still runs.
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    if (dialog_) {
      utltest::EndScreen(dialog_);
      dialog_->Release();
    }
    CManager& m = CManager::Get();
    m.Disconnect();
    // The socket's closing is waited for with events being pumped, so that no connection of this
    // test is left over for the next one.
    PumpUntil([&] { return !m.HasSocket(); });
    m.SetBoxHook(nullptr);
    // The manager must let go of the data manager before the reference held here is released.
    m.SetDataManager(nullptr);
    if (data_) data_->Release();
    peer_.reset();
  }
  virtual std::string Edition() const { return "set market2 otc"; }
  // Opens a screen with `cfm` as confirmation mode: in the tables below "1" and "2" bring a
  // confirmation box and "3" does not. It overwrites dialog_ without releasing it, so a test that
  // opens several screens must end, release and null the previous one first. An ASSERT failing in
  // here leaves only this helper, not the calling test.
  void Open(const char* cfm, const char* file = "scr\\FXOTCF2110.zsx") {
    // The braces zero the whole structure. The copies below take the characters without a
    // terminator, so the rest of each field stays zero.
    _TRADE_OPT options{};
    std::memcpy(options.szMarket, "2", 1);
    std::memcpy(options.szSymbol, "USD/JPY", 7);
    std::memcpy(options.szAmount, "1", 1);
    std::memcpy(options.szSide, "1", 1);
    std::memcpy(options.szOpenClose, "1", 1);
    std::memcpy(options.szExpire, "1", 1);
    std::memcpy(options.szPattern, "0", 1);
    std::memcpy(options.szCFM, cfm, std::strlen(cfm));
    // Has to come before CreateFrame, so that the new screen starts with these options.
    Set_TradeOption(&options);
    IUXMngFrame* frames = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames)),
              S_OK);
    BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + file);
    IUnknown* object = nullptr;
    frames->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    frames->Release();
    ASSERT_NE(object, nullptr);
    // This reference is the one dialog_ owns. root_ and single_ are borrowed pointers into the
    // same screen and are stale once it has been ended.
    object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&dialog_));
    object->Release();
    ASSERT_NE(dialog_, nullptr);
    IUXControl* root = nullptr;
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
    root->Release();
    root_ = root;
    single_ = In(root_, "odrSingle");
    ASSERT_NE(single_, nullptr);
    // A market order: no price to enter.
    IUXCtlCombo* type = nullptr;
    In(single_, "cmbOdrTp")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&type));
    ASSERT_NE(type, nullptr);
    // The index counts from zero, so this picks the first entry of the list.
    type->put_Selected(0);
    type->Release();
  }
  IUXControl* Button() { return In(single_, "btnOrder"); }
  // The value the screen's control `name` shows; empty for none.
  std::string ValueOf(const char* name) {
    IUXControl* control = In(root_, name);
    if (!control) return {};
    BSTR text = nullptr;
    control->get_Value(&text);
    const std::string value = SjisFromBSTR(text);
    SysFreeString(text);
    return value;
  }
  // IsState answers S_OK while the button is disabled. Since a press disables it until the reply
  // has been handled, the tests use this as their sign that an order has run its course.
  bool Enabled() { return Button()->IsState(NST_DISABLE) != S_OK; }
  // An order whose check or execution the lost connection took: the order
  // button comes back, the message cell says why, the book holds none or
  // the one order booked before the drop, nothing goes out again by itself,
  // and a later order after the next login is booked once.
  void ExpectLostOrdersReported(const std::string& check, const std::string& execution,
                                const std::function<void()>& open, const char* pressName) {
    // `booked` counts orders made before the drop. In the third case the execution is booked and
    // then the connection goes, so the count is one up after the first press and two up after the
    // later order, which is the `c.booked + 1` checked below.
    struct Case {
      std::string drop;  // tradepeer's switch
      size_t booked;     // what the server booked before the connection went
    } cases[] = {{"order_drop_before " + check, 0},
                 {"order_drop_before " + execution, 0},
                 {"order_drop_after " + execution, 1}};
    CManager& m = CManager::Get();
    auto press = Export<decltype(&OnOrder2110_OTC)>(pressName);
    ASSERT_NE(press, nullptr) << pressName;
    // Counts are compared as differences, since the peer keeps the orders of the earlier cases.
    size_t before = Orders().size();
    for (const Case& c : cases) {
      // The switch is not cleared before the second press, yet that press must succeed, so the
      // test relies on it acting on one request only.
      Peer("set " + c.drop);
      open();
      asked_ = 0;
      answers_ = {IDOK};
      ASSERT_EQ(press(Button()), 1);
      // Waits for the lost socket, not for the button, because the button's return is one of the
      // things to be checked.
      ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); })) << c.drop;
      EXPECT_TRUE(Enabled()) << c.drop << ": the order button is back";
      BSTR text = nullptr;
      In(root_, "cell_MSG")->get_Value(&text);
      EXPECT_NE(SjisFromBSTR(text).find("Connection lost"), std::string::npos) << c.drop;
      SysFreeString(text);
      EXPECT_EQ(asked_, 1) << c.drop << ": the refusal's box, no completion box";
      EXPECT_EQ(Orders().size() - before, c.booked) << c.drop << ": never two";
      // A resend after login would show as an extra order in the count that follows.
      LogIn();
      EXPECT_EQ(Orders().size() - before, c.booked) << c.drop << ": nothing sent again by itself";
      answers_ = {IDOK};
      asked_ = 0;
      ASSERT_EQ(press(Button()), 1);
      // Both conditions are needed: the button alone could come back after a refusal as well,
      // while the single box has to be the completion box.
      ASSERT_TRUE(PumpUntil([&] { return Enabled() && asked_ == 1; })) << c.drop;
      EXPECT_EQ(Orders().size() - before, c.booked + 1) << c.drop << ": the later order is sent once";
      before = Orders().size();
      // Each pass opens its own screen, and a null dialog_ keeps TearDown from ending this one
      // again.
      utltest::EndScreen(dialog_);
      dialog_->Release();
      dialog_ = nullptr;
    }
  }
  // The demo user logged in through the session (again after a lost connection).
  void LogIn() { ASSERT_TRUE(sessiontest::LogIn(login_, data_)); }
  // Resolves an entry point by name at run time. The cast checks nothing, so F has to be the
  // decltype of the very function named by the string.
  template <class F>
  F Export(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module_, name));
  }
  // Returns the peer's booked orders, one line each. It must read up to the closing "OK dump
  // orders": lines left unread would be taken for the reply to the next command. An empty line
  // also ends the loop, so a silent peer cannot keep it running.
  std::vector<std::string> Orders() {
    std::vector<std::string> lines;
    EXPECT_TRUE(peer_->Command("dump orders"));
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump orders") break;
      if (line.rfind("ORDER ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  // The ask tradepeer streams for a pair now, in units of its last decimal,
  // and its decimals.
  std::pair<long long, int> StreamedAsk(const std::string& pair) {
    EXPECT_TRUE(peer_->Command("dump rates"));
    // Stays {0, 0} when the pair is not in the dump; callers notice through their check that the
    // decimals are 3. The loop goes on after a match in order to consume the closing OK line.
    std::pair<long long, int> ask{0, 0};
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump rates") break;
      long long bid = 0;
      // The prefix "RATE USD/JPY " is 6 + 7 = 13 characters long, and scanning starts right after
      // it. From "RATE USD/JPY 3 150120 150130" it takes 3 decimals, bid 150120 and ask 150130,
      // and returns {150130, 3}.
      if (line.rfind("RATE " + pair + " ", 0) == 0)
        std::sscanf(line.c_str() + 6 + pair.size(), "%d %lld %lld", &ask.second, &bid, &ask.first);
    }
    return ask;
  }
  // The peer echoes an accepted command after "OK ". Waiting for the echo ensures that a switch is
  // in force before the test goes on.
  void Peer(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }

  platform::ModuleHandle module_ = nullptr;
  std::unique_ptr<qntest::PeerProcess> peer_;
  IUXMngData* data_ = nullptr;
  sessiontest::TestScreen login_;
  IUXFrameBase* dialog_ = nullptr;  // the open screen's root: a dialog or a frame
  IUXControl* root_ = nullptr;
  IUXControl* single_ = nullptr;
  platform::mfc::ModalHook previous_;
  // Used up from the front, one per box, so the order of the entries is the order in which the
  // boxes appear.
  std::vector<INT_PTR> answers_;
  // Never cleared by Open; a test that checks the count resets it before the press.
  int asked_ = 0;
};

constexpr INT_PTR OK = IDOK, NO = IDCANCEL;

// Each row lists exactly the boxes expected. With mode "1" and flag "1", {OK, OK, OK} accepts soft
// limit, confirmation and completion and books one order; {OK, NO} accepts the limit but declines
// the confirmation and books none, with no completion box.
TEST_F(SessionOrders, OTCModesFlagsAndAnswersBookOneOrderOrNone) {
  struct Case {
    const char *cfm, *flag;
    std::vector<INT_PTR> answers;  // soft limit, confirmation, completion box as asked
    size_t booked;
  } cases[] = {
      {"3", "off", {OK}, 1},          {"2", "off", {OK, OK}, 1}, {"2", "off", {NO}, 0},
      {"1", "off", {OK, OK}, 1},      {"1", "off", {NO}, 0},     {"3", "1", {OK, OK}, 1},
      {"3", "1", {NO}, 0},            {"1", "1", {OK, OK, OK}, 1}, {"1", "1", {OK, NO}, 0},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    Peer(std::string("set order_flag 8161 ") + c.flag);
    Open(c.cfm);
    answers_ = c.answers;
    asked_ = 0;
    ASSERT_EQ(Export<decltype(&OnOrder2110_OTC)>("OnOrder2110_OTC")(Button()), 1);
    // The press returns before the reply is handled. Without this check, a press that sent nothing
    // would satisfy the wait below at once.
    EXPECT_FALSE(Enabled()) << "waiting for the check reply";
    ASSERT_TRUE(PumpUntil([&] { return Enabled(); })) << c.cfm << " " << c.flag;
    // Catches a missing box as well as a surplus one, which the hook would have cancelled
    // silently.
    EXPECT_EQ(asked_, static_cast<int>(c.answers.size())) << c.cfm << " " << c.flag;
    const size_t now = Orders().size();
    EXPECT_EQ(now - before, c.booked) << "CFM " << c.cfm << ", flag " << c.flag;
    before = now;
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// Beside the quantity the screen shows what one of its units stands for:
// the pair's trade unit of the login's master, 10,000 for every pair.
TEST_F(SessionOrders, TheQuantitysUnitShowsThePairsTradeUnit) {
  Open("3");
  EXPECT_EQ(ValueOf("ctlQty"), "10,000");
}

TEST_F(SessionOrders, ARefusedCheckBooksNothingAndSaysWhy) {
  // The peer's text after the error number is what the message cell has to contain. answers_ stays
  // empty, so a box on the way is cancelled.
  Peer("set error 8161 2001 Order refused");
  Open("3");
  ASSERT_EQ(Export<decltype(&OnOrder2110_OTC)>("OnOrder2110_OTC")(Button()), 1);
  ASSERT_TRUE(PumpUntil([&] { return Enabled(); }));
  EXPECT_TRUE(Orders().empty());
  BSTR text = nullptr;
  In(root_, "cell_MSG")->get_Value(&text);
  EXPECT_NE(SjisFromBSTR(text).find("Order refused"), std::string::npos);
  SysFreeString(text);
}

TEST_F(SessionOrders, ADuplicateCheckReplyBooksOneOrder) {
  Peer("set order_twice 8161");
  Open("3");
  // One order needs a single completion box. The spare OKs would let a second execution through if
  // the repeated reply started one, so the test cannot pass merely because a box was cancelled.
  answers_ = {OK, OK, OK};
  ASSERT_EQ(Export<decltype(&OnOrder2110_OTC)>("OnOrder2110_OTC")(Button()), 1);
  // The peer is asked for its orders only once the button is back, as && stops at a false
  // Enabled().
  ASSERT_TRUE(PumpUntil([&] { return Enabled() && Orders().size() == 1; }));
  EXPECT_EQ(Orders().size(), 1u);
}

TEST_F(SessionOrders, AnOrderLostWithTheConnectionSaysWhyAndALaterOrderIsSentOnce) {
  ExpectLostOrdersReported("8161", "8061", [this] { Open("3"); }, "OnOrder2110_OTC");
}

TEST_F(SessionOrders, TheOTCEditionRefusesVMOTCChecks) {
  Open("3");
  IZBFXOrder* order = nullptr;
  void* data = nullptr;
  // The order object is reached through the control's user data, so the test can send a check that
  // this edition's server does not accept. The pointer is borrowed and not released here.
  In(root_, "ZBFXOrder")->get_UsrData(&data);
  order = static_cast<IZBFXOrder*>(data);
  ASSERT_NE(order, nullptr);
  char method[] = "1", market[] = "2", code[] = "USD/JPY", qty[] = "10000", type[] = "1", side[] = "1", oc[] = "1",
       tif[] = "1";
  // S_OK only means that the request went out. The refusal comes back later as text in the message
  // cell, which is why the test pumps until the cell is no longer empty.
  ASSERT_EQ(order->SendNormal_QWT(method, market, code, qty, type, side, oc, nullptr, tif, nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
            S_OK);
  ASSERT_TRUE(PumpUntil([&] {
    BSTR text = nullptr;
    In(root_, "cell_MSG")->get_Value(&text);
    const bool said = !SjisFromBSTR(text).empty();
    SysFreeString(text);
    return said;
  }));
  EXPECT_TRUE(Orders().empty());
}

TEST_F(SessionOrders, ACutCheckReplyBooksNothingAndBringsTheButtonBack) {
  struct Case {
    const char* sw;
    size_t booked;
  } cases[] = {{"set order_short 8161 120", 0}, {"set order_short 8161 0", 0}};
  for (const Case& c : cases) {
    Peer(c.sw);
    Open("3");
    // Enough approvals for an order to go through, so an empty book cannot be put down to a
    // cancelled box.
    answers_ = {OK, OK};
    ASSERT_EQ(Export<decltype(&OnOrder2110_OTC)>("OnOrder2110_OTC")(Button()), 1);
    EXPECT_TRUE(PumpUntil([&] { return Enabled(); })) << c.sw;
    EXPECT_EQ(Orders().size(), c.booked) << c.sw;
    Peer("set order_short 8161 -1");
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// Runs the same SetUp and helpers against the other edition. Tab 1 carries the order button used
// through Button(), tab 0 the streaming panel.
class VMOTCSessionOrders : public SessionOrders {
 protected:
  std::string Edition() const override { return "set market2 vmotc"; }
  void OpenVMOTC(const char* cfm, LONG tab) {
    Open(cfm, "scr\\FXVMT02F2110.zsx");
    IUXCtlTab* tabs = nullptr;
    In(root_, "tabMain")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tabs));
    ASSERT_NE(tabs, nullptr);
    tabs->put_Selected(tab);
    tabs->Release();
  }
};

// Warning "3" brings two boxes, price and then soft limit; "1" and "2" bring one each, and "9"
// none. So mode "3" with warning "3" needs three OKs, the last for completion, and a NO at either
// warning books nothing.
TEST_F(VMOTCSessionOrders, WarningsModesAndAnswersBookOneOrderOrNone) {
  struct Case {
    const char *cfm, *warning;
    std::vector<INT_PTR> answers;  // price, soft limit, confirmation, completion as asked
    size_t booked;
  } cases[] = {
      {"3", "off", {OK}, 1},     {"3", "1", {OK, OK}, 1},       {"3", "3", {OK, OK, OK}, 1},
      {"3", "3", {NO}, 0},       {"3", "3", {OK, NO}, 0},       {"1", "2", {OK, OK, OK}, 1},
      {"1", "2", {OK, NO}, 0},   {"2", "9", {OK, OK}, 1},       {"2", "off", {NO}, 0},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    Peer(std::string("set order_flag 8171 ") + c.warning);
    OpenVMOTC(c.cfm, 1);
    answers_ = c.answers;
    asked_ = 0;
    ASSERT_EQ(Export<decltype(&OnOrder2110_VMOTC)>("OnOrder2110_VMOTC")(Button()), 1);
    EXPECT_FALSE(Enabled()) << "waiting for the check reply";
    ASSERT_TRUE(PumpUntil([&] { return Enabled(); })) << c.cfm << " " << c.warning;
    EXPECT_EQ(asked_, static_cast<int>(c.answers.size())) << c.cfm << " " << c.warning;
    const size_t now = Orders().size();
    EXPECT_EQ(now - before, c.booked) << "CFM " << c.cfm << ", warning " << c.warning;
    before = now;
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

TEST_F(VMOTCSessionOrders, TheQuantitysUnitShowsThePairsTradeUnit) {
  OpenVMOTC("3", 1);
  EXPECT_EQ(ValueOf("ctlQty"), "10,000");
}

TEST_F(VMOTCSessionOrders, AnOrderLostWithTheConnectionSaysWhyAndALaterOrderIsSentOnce) {
  ExpectLostOrdersReported("8171", "8071", [this] { OpenVMOTC("3", 1); }, "OnOrder2110_VMOTC");
}

// A plain VMOTC streaming order deals at the rate its button shows within
// the slippage typed in pips: at the streamed ask, or two pips off it with
// three allowed, it fills at once at the shown rate; three pips off with
// one allowed the server refuses it and the message cell says why; nothing
// is booked then.
TEST_F(VMOTCSessionOrders, AStreamingOrderFillsWithinItsSlippageOrShowsWhyNot) {
  OpenVMOTC("3", 0);
  IUXControl* panel = In(root_, "odrStrm");
  ASSERT_NE(panel, nullptr);
  IUXCtlCheck* confirm = nullptr;
  In(panel, "chkConfirm")->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&confirm));
  ASSERT_NE(confirm, nullptr);
  // With this box ticked, the cases below expect one box per press: the completion or the refusal.
  confirm->put_Checked(VARIANT_TRUE);
  confirm->Release();
  IUXControl* buy = In(panel, "btn_Buy");
  // With three decimals a pip is ten units, so 20 is two pips: an ask of 150130 is shown as
  // 150.150.
  struct Case {
    const char* what;
    int away;  // the shown rate less the streamed ask, in units of the last decimal
    const char* slippage;
    bool fills;
  } cases[] = {{"at the streamed ask", 0, "0", true},
               {"two pips above it, three allowed", 20, "3", true},
               {"three pips above it, one allowed", 30, "1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zb_ctl::SetControlText(In(panel, "edtSlippage"), &IUXControl::put_Value, c.slippage);
    // Read afresh for each case, since the distance from the streamed ask is what decides between
    // a fill and a refusal.
    const auto [ask, decimals] = StreamedAsk("USD/JPY");
    ASSERT_EQ(decimals, 3);
    char shown[32];
    // The fraction is padded to three digits; 150005 has to become "150.005", not "150.5".
    std::snprintf(shown, sizeof shown, "%lld.%03lld", (ask + c.away) / 1000, (ask + c.away) % 1000);
    zb_ctl::SetControlText(buy, &IUXControl::put_Text, shown);
    buy->EnableControl(VARIANT_TRUE);
    const size_t before = Orders().size();
    answers_ = {IDOK};
    asked_ = 0;
    EXPECT_EQ(Export<decltype(&OnStreamOdr_VMOTC)>("OnStreamOdr_VMOTC")(buy), 0);
    if (c.fills) {
      ASSERT_TRUE(PumpUntil([&] { return asked_ == 1; })) << "the completion box";
      const std::vector<std::string> orders = Orders();
      ASSERT_EQ(orders.size(), before + 1);
      // The spaces around the rate make it match as a whole field, not as part of a longer number.
      EXPECT_NE(orders.back().find(std::string(" ") + shown + " FILLED "), std::string::npos) << orders.back();
      continue;
    }
    auto message = [&] { return zb_ctl::ControlText(In(root_, "cell_MSG"), &IUXControl::get_Value); };
    // "レートが変動しました", the server's refusal of a moved rate.
    const std::string moved = "\x83\x8C\x81\x5B\x83\x67\x82\xAA\x95\xCF\x93\xAE\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
    ASSERT_TRUE(PumpUntil([&] { return message().find(moved) != std::string::npos; })) << message();
    // The cell shows the server's text without its markers.
    const std::string text = zb_ctl::ControlText(In(root_, "cell_MSG"), &IUXControl::get_Text);
    // After it "（提示レート" and the rate shown.
    EXPECT_EQ(text.rfind(moved + "\x81\x69\x92\xF1\x8E\xA6\x83\x8C\x81\x5B\x83\x67" + shown, 0), 0u) << text;
    EXPECT_EQ(text.find("MESSAGE>"), std::string::npos) << text;
    EXPECT_EQ(asked_, 1) << "the refusal's box, no completion";
    EXPECT_EQ(Orders().size(), before);
  }
}

TEST_F(VMOTCSessionOrders, AStreamingIFDOCOReachesTheServerWithItsStop) {
  OpenVMOTC("3", 0);
  IUXControl* panel = In(root_, "odrStrm");
  ASSERT_NE(panel, nullptr);
  // A failed ASSERT in the lambda returns only from the lambda; the test itself goes on.
  auto check = [&](const char* name) {
    IUXCtlCheck* box = nullptr;
    In(panel, name)->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&box));
    ASSERT_NE(box, nullptr) << name;
    box->put_Checked(VARIANT_TRUE);
    box->Release();
  };
  check("chkConfirm");
  check("chkIFD");
  check("chkOCO");
  // The closing limit and stop 20 and 10 pips from the rate.
  for (const auto& [name, pips] : {std::pair{"edtLmt", "20"}, std::pair{"edtStp", "10"}}) {
    BSTR text = SysAllocStringSjis(pips);
    In(panel, name)->put_Value(text);
    SysFreeString(text);
  }
  void* data = nullptr;
  In(root_, "ctlPrice")->get_UsrData(&data);
  auto* info = static_cast<_ST_PRC_INFO*>(data);
  ASSERT_NE(info, nullptr);
  // The button shows the rate the server streams: a streaming order deals
  // only at that rate (within its slippage).
  const auto [ask, decimals] = StreamedAsk("USD/JPY");
  ASSERT_EQ(decimals, 3);
  std::memcpy(info->szCode, "USD/JPY", 7);
  // The price record is filled by hand to agree with the button's text: the ask as streamed and a
  // bid ten units, one pip, below it.
  info->nAsk = static_cast<int>(ask), info->nBid = static_cast<int>(ask) - 10, info->nDecimals = 3,
  info->nPrcUnit = 1;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%lld.%03lld", ask / 1000, ask % 1000);
  IUXControl* buy = In(panel, "btn_Buy");
  BSTR rate = SysAllocStringSjis(shown);
  buy->put_Text(rate);
  SysFreeString(rate);
  buy->EnableControl(VARIANT_TRUE);
  answers_ = {OK};
  // Spelled out instead of calling Peer, so that a failure stops the test itself.
  ASSERT_TRUE(peer_->Command("set order_flag 8183 0"));
  ASSERT_TRUE(peer_->Expect("OK set order_flag 8183 0"));
  EXPECT_EQ(Export<decltype(&OnStreamOdr_VMOTC)>("OnStreamOdr_VMOTC")(buy), 0);
  ASSERT_TRUE(PumpUntil([&] { return buy->IsState(NST_DISABLE) != S_OK; }));
  // The order filled at the shown rate; its closing limit and stop work.
  const std::vector<std::string> orders = Orders();
  // One press makes three orders: the entry first, then its two closing orders. All carry 8083,
  // the execution that goes with check 8183 as 8071 goes with 8171.
  ASSERT_EQ(orders.size(), 3u);
  for (const std::string& order : orders) EXPECT_NE(order.find(" 8083 "), std::string::npos) << order;
  EXPECT_NE(orders[0].find(std::string(" ") + shown + " FILLED "), std::string::npos) << orders[0];
  EXPECT_NE(orders[1].find(" WORKING "), std::string::npos) << orders[1];
  EXPECT_NE(orders[2].find(" WORKING "), std::string::npos) << orders[2];
}

}  // namespace
