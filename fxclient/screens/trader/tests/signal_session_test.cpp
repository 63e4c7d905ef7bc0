// Order signals through the real order object against tradepeer: the
// shipped trading screen logs its own trading session in through the
// session, and each signal of a registered strategy, posted to the screen
// as the main window's hook posts it, becomes exactly one check (8171) and
// one execution (8071) under that session, one order at a time in arrival
// order. A check or execution the server refuses is logged with the
// server's text and is never sent again. tradepeer's ORDERREQ lines and
// its book tell what arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OrderSession.h"
#include "UtlEngine.h"
#include "platform/loader.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

namespace fs = std::filesystem;
using sessiontest::PumpUntil;

QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(
    new utltest::LoadedEngine(utltest::Section("VerUpdate", {{"Download", "FALSE"}}), QN_FX_HOME));

constexpr UINT kUserMessage = 9145;  // the hook's notice to the trading screen
constexpr const char* kUser = "demo0001";

std::string Record(const std::string& strategy, const std::string& kind, const std::string& symbol,
                   const std::string& quantity) {
  std::string r(1308, '\0');
  auto put = [&](size_t at, const std::string& text) { r.replace(at, text.size(), text); };
  put(0, "2" + symbol);
  put(200, kind);
  put(300, "At Market - Order #" + quantity);
  put(504, "2026-12-31 09:30");
  put(604, strategy);
  put(704, kind);
  return r;
}

class SignalSession : public ordersession::Fixture {
 protected:
  void SetUp() override {
    ordersession::Fixture::SetUp();
    if (HasFatalFailure()) return;
    const fs::path root = utltest::LoadedEngine::Folder();
    for (const char* name : {"libscrtrader.so", "libscrsystem.so"}) {
      std::error_code ignored;
      if (!fs::exists(root / name, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / name, root / name);
    }
    ASSERT_NE(platform::LoadModule("scrtrader.dll"), nullptr) << platform::LastLoadError();
    DeleteSection((std::string(kUser) + "_StrategyNames").c_str());
    Set_ATOperation(0);
    Set_PlayMode(0);
    Set_OpenATWnd(nullptr);
    while (OnPopSignalDetails()) {
    }
    // The day's trading log, opened as the client opens it at its start.
    fs::create_directories(root / "logs");
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    char name[32];
    std::strftime(name, sizeof name, "%Y-%m-%d_ST.log", &day);
    ASSERT_EQ(InitSTLog((root / "logs" / name).c_str(), 0), 1);
    ASSERT_NO_FATAL_FAILURE(OpenTrading({"GC"}));
  }
  void TearDown() override {
    Set_ATOperation(0);
    Set_PlayMode(0);
    ordersession::Fixture::TearDown();
    Set_OpenATWnd(nullptr);
  }

  // The shipped trading screen with the strategies registered, its
  // trading session logged in on tradepeer. Its copy for the test also
  // shows the session id of the login reply in a hidden cell, so that the
  // test knows when the reply has been handled.
  void OpenTrading(const std::vector<std::string>& registered) {
    for (const std::string& name : registered) OnSave_StrategyName(name.c_str());
    const fs::path root = utltest::LoadedEngine::Folder();
    std::ifstream in(root / "scr" / "FXVMT02F2610.zsx", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string request = "<request><item field=\"uid\" control=\"UserId\"/></request>";
    const size_t at = file.find(request);
    ASSERT_NE(at, std::string::npos) << "the login request of the screen";
    file.insert(at + request.size(), "<response><item field=\"session\" control=\"SeenSession\"/></response>");
    file.insert(file.find("<cell name=\"UserId\""), "<cell name=\"SeenSession\" left=\"0\" top=\"0\" width=\"0\" height=\"0\"/>");
    std::ofstream(root / "scr" / "FXVMT02F2610S.zsx", std::ios::binary) << file;
    ASSERT_NO_FATAL_FAILURE(OpenDialog("scr\\FXVMT02F2610S.zsx"));
    ASSERT_NE(WaitFor("ATLOGIN "), "") << "the screen logs its session in as it opens";
    ASSERT_EQ(last_, std::string("ATLOGIN ") + kUser + " ok");
    ASSERT_TRUE(PumpUntil([&] { return !Text("SeenSession").empty(); })) << "the login reply reached the screen";
    ASSERT_NE(Get_OpenATWnd(), nullptr);
    Set_ATOperation(1);  // automatic ordering on, as the switch puts it
    Set_PlayMode(1);
    Mark();
  }
  std::string Text(const char* name) {
    IUXControl* control = ordersession::In(root_, name);
    if (!control) return {};
    BSTR value = nullptr;
    control->get_Text(&value);
    std::string text = SjisFromBSTR(value);
    SysFreeString(value);
    return text;
  }
  // One signal as the main window's hook gives it: queued in the session
  // store, then the notice posted to the trading screen's window.
  void Signal(const std::string& record) {
    OnPushSignalDetails(record.data());
    ASSERT_TRUE(PostMessage(Get_OpenATWnd(), kUserMessage, 0, 403));
  }
  // The next tradepeer line that starts with `prefix` (the UI thread served
  // meanwhile); "" when none came.
  std::string WaitFor(const std::string& prefix) {
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty()) return "";
      transcript_ += line + "\n";
      if (line.rfind(prefix, 0) == 0) return last_ = line;
    }
  }
  std::string NextOrder() { return WaitFor("ORDERREQ "); }
  // The trading log's lines since the mark (UTF-8), waited for until they
  // hold `text`.
  bool Logged(const std::string& text) {
    return PumpUntil([&] { return LogText().find(text) != std::string::npos; });
  }
  void Mark() { mark_ = AllLog().size(); }
  std::string LogText() { return AllLog().substr(std::min(mark_, AllLog().size())); }
  std::string AllLog() {
    std::string all;
    const fs::path logs = utltest::LoadedEngine::Folder() / "logs";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(logs, ignored)) {
      if (entry.path().filename().string().find("_ST.log") == std::string::npos) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all += platform::SjisToUtf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return all;
  }
  // The orders on tradepeer's book.
  size_t Booked() { return Dump("orders").size(); }

  std::string last_, transcript_;
  size_t mark_ = 0;
};

TEST_F(SignalSession, ASignalBecomesOneCheckAndOneExecutionUnderTheTradingSession) {
  const size_t before = Booked();
  Signal(Record("Other", "SE", "EUR/JPY", "5000"));  // not registered: nothing
  Signal(Record("GC", "LE", "USD/JPY", "10000"));
  EXPECT_EQ(NextOrder(), "ORDERREQ 8171 USD/JPY 1 1 10000 trading") << transcript_;
  EXPECT_EQ(NextOrder(), "ORDERREQ 8071 USD/JPY 1 1 10000 trading") << transcript_;
  EXPECT_TRUE(Logged("[ORDER_R] GC 注文結果 注文を受け付けました")) << LogText();
  EXPECT_NE(LogText().find("[ORDER] GC 注文発注 USD/JPY 成行 新規 買 10,000"), std::string::npos) << LogText();
  EXPECT_EQ(Booked(), before + 1) << "one order on the book";
  // The next order is the next signal's: the first was not sent again.
  // (It closes the position the first opened: the server settles a close
  // from the positions the account holds.)
  Signal(Record("GC", "LX", "USD/JPY", "10000"));
  EXPECT_EQ(NextOrder(), "ORDERREQ 8171 USD/JPY 2 2 10000 trading") << transcript_;
  EXPECT_EQ(NextOrder(), "ORDERREQ 8071 USD/JPY 2 2 10000 trading") << transcript_;
  EXPECT_TRUE(Logged("[ORDER] GC 注文発注 USD/JPY 成行 決済 売 10,000")) << LogText();
}

TEST_F(SignalSession, SignalsArrivingTogetherGoOneOrderAtATimeInOrder) {
  Peer("set order_hold 1");  // the first check's reply waits: the others queue behind it
  Signal(Record("GC", "LE", "USD/JPY", "1000"));
  Signal(Record("GC", "SE", "EUR/JPY", "2000"));
  Signal(Record("GC", "SX", "EUR/JPY", "2000"));  // closes the second's position
  EXPECT_EQ(NextOrder(), "ORDERREQ 8171 USD/JPY 1 1 1000 trading") << transcript_;
  // All three signals handled (logged) while the first check is held.
  EXPECT_TRUE(Logged("[SIGNAL] GC シグナル SX EUR/JPY 2,000")) << LogText();
  // The server holds the check's reply once it has made it, after telling
  // the check's arrival: a release before then would find nothing held and
  // the reply would never come.
  ASSERT_NE(WaitFor("HELD 8171"), "") << transcript_;
  ASSERT_TRUE(peer_->Command("release"));
  const std::vector<std::string> want = {
      "ORDERREQ 8071 USD/JPY 1 1 1000 trading", "ORDERREQ 8171 EUR/JPY 2 1 2000 trading",
      "ORDERREQ 8071 EUR/JPY 2 1 2000 trading", "ORDERREQ 8171 EUR/JPY 1 2 2000 trading",
      "ORDERREQ 8071 EUR/JPY 1 2 2000 trading"};
  for (const std::string& line : want) EXPECT_EQ(NextOrder(), line) << transcript_;
  EXPECT_TRUE(Logged("[ORDER_R] GC 注文結果 注文を受け付けました")) << LogText();
}

TEST_F(SignalSession, ARefusedOrderIsLoggedWithTheServersTextAndNeverSentAgain) {
  struct Case {
    const char* name;
    int code;  // the transaction the server refuses
    const char* text;
    std::vector<std::string> sent;  // what reaches the server for the refused signal
  } cases[] = {
      {"the check refused", 8171, "Market closed", {"ORDERREQ 8171 USD/JPY 1 1 1000 trading"}},
      {"the execution refused",
       8071,
       "Over the limit",
       {"ORDERREQ 8171 USD/JPY 1 1 1000 trading", "ORDERREQ 8071 USD/JPY 1 1 1000 trading"}},
  };
  std::string quantity = "2000";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Booked();
    Mark();
    Peer("set error " + std::to_string(c.code) + " 2001 " + c.text);
    Signal(Record("GC", "LE", "USD/JPY", "1000"));
    for (const std::string& line : c.sent) EXPECT_EQ(NextOrder(), line) << transcript_;
    EXPECT_TRUE(Logged(std::string("[ORDER_R] GC 注文結果 ") + c.text)) << LogText();
    EXPECT_EQ(LogText().find("注文を受け付けました"), std::string::npos) << "not reported as accepted";
    Peer("set error " + std::to_string(c.code) + " 0");
    EXPECT_EQ(Booked(), before) << "nothing booked";
    // The next order to arrive is the next signal's.
    Signal(Record("GC", "SE", "EUR/JPY", quantity));
    EXPECT_EQ(NextOrder(), "ORDERREQ 8171 EUR/JPY 2 1 " + quantity + " trading") << transcript_;
    EXPECT_EQ(NextOrder(), "ORDERREQ 8071 EUR/JPY 2 1 " + quantity + " trading") << transcript_;
    EXPECT_TRUE(Logged("[ORDER_R] GC 注文結果 注文を受け付けました")) << LogText();
    EXPECT_EQ(Booked(), before + 1);
    Mark();
    quantity += "0";
  }
}

// An execution whose reply comes only after its wait: the trading log says
// its result is unknown, and when the reply comes after all it tells the
// order's result, named by the order, while the next signal's order has
// gone on meanwhile. Nothing is sent again for it.
TEST_F(SignalSession, AReplyComingAfterItsWaitIsLoggedAsThatOrdersResult) {
  // A wait that an answer not held meets on a busy machine too.
  SetCfgInt("DataSvr", "ReplyTimeout", 5);
  struct Restore {
    ~Restore() { SetCfgInt("DataSvr", "ReplyTimeout", zb_cim::kDefaultReplyTimeoutSec); }
  } restore;
  const size_t before = Booked();
  Peer("set order_hold 8071");
  Signal(Record("GC", "LE", "USD/JPY", "1000"));
  EXPECT_EQ(NextOrder(), "ORDERREQ 8171 USD/JPY 1 1 1000 trading") << transcript_;
  EXPECT_EQ(NextOrder(), "ORDERREQ 8071 USD/JPY 1 1 1000 trading") << transcript_;
  ASSERT_NE(WaitFor("HELD 8071"), "") << transcript_;
  ASSERT_TRUE(Logged("[ORDER_R] GC 注文結果 注文の結果を確認できませんでした。注文照会でご確認ください。")) << LogText();
  // The next signal goes on as after any result.
  Signal(Record("GC", "SE", "EUR/JPY", "2000"));
  EXPECT_EQ(NextOrder(), "ORDERREQ 8171 EUR/JPY 2 1 2000 trading") << transcript_;
  EXPECT_EQ(NextOrder(), "ORDERREQ 8071 EUR/JPY 2 1 2000 trading") << transcript_;
  ASSERT_TRUE(Logged("[ORDER_R] GC 注文結果 注文を受け付けました")) << LogText();
  ASSERT_TRUE(peer_->Command("release"));
  ASSERT_TRUE(Logged("[ORDER_R] GC 注文結果 注文を受け付けました（未確認の注文: USD/JPY 成行 新規 買 1,000）"))
      << LogText();
  EXPECT_EQ(Booked(), before + 2) << "each order booked once";
  // The next order to arrive is the next signal's: the late one was not
  // sent again.
  Signal(Record("GC", "SX", "EUR/JPY", "2000"));
  EXPECT_EQ(NextOrder(), "ORDERREQ 8171 EUR/JPY 1 2 2000 trading") << transcript_;
}

}  // namespace
