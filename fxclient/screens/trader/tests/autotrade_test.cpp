// Automatic trading: the trading screen's checks, options, registration,
// close refusal and login replies; order signals to orders against a
// recording order object; the trading log and its detail screen on the
// logs' driven clock; and the start of the strategy-charting application
// (linkpeer in its place) with the proxy password on a pipe.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <QTest>
#include <QWidget>

#include "FakeOrder.h"
#include "TraderFixture.h"
#include "platform/win_qt.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtls.h"
#include "zb_log/ZBLog.h"

namespace {

using namespace tradertest;

constexpr UINT kUserMessage = 9145;
constexpr LONG kDisabledState = 0x1;  // a control's disabled state bit

using MessageHandler = int (*)(IUXControl*, HWND, UINT, intptr_t, intptr_t);
using ReplyHandler = int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t);

// The logs' clock, driven by the test.
std::tm g_now{};
std::tm DrivenNow() { return g_now; }
void SetNow(int year, int month, int day, int hour, int minute, int second) {
  g_now = {};
  g_now.tm_year = year - 1900, g_now.tm_mon = month - 1, g_now.tm_mday = day;
  g_now.tm_hour = hour, g_now.tm_min = minute, g_now.tm_sec = second;
}

std::string Record(const std::string& strategy, const std::string& kind, const std::string& symbol,
                   const std::string& description) {
  std::string r(1308, '\0');
  auto put = [&](size_t at, const std::string& text) { r.replace(at, std::min<size_t>(99, text.size()), text.substr(0, 99)); };
  put(0, symbol);
  put(200, kind);
  put(300, description);
  put(504, "2026-12-31 09:30");
  put(604, strategy);
  put(704, kind == "LE" ? "Buy" : "Other");
  return r;
}

// The recording order object, its executions among its calls. `atCheck`,
// when set, runs as a check goes out: an order object that tells a request
// it could not send at once, inside the call.
struct RecordingOrder : markettest::FakeOrder {
  HRESULT SendOrder(char* code) override {
    FakeOrder::SendOrder(code);
    calls.push_back("SendOrder");
    return S_OK;
  }
  HRESULT SendNormal_QWT(ZBX_QWT()) override {
    const HRESULT result =
        FakeOrder::SendNormal_QWT(orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose, price,
                                  timeInForce, adjPrice, triggerPrice, slippagePrice, expireDate, expireTime);
    if (atCheck) atCheck();
    return result;
  }
  std::function<void()> atCheck;
};

class AutoTrade : public TraderScreen {
 protected:
  void SetUp() override {
    TraderScreen::SetUp();
    zb_log::SetLogClock(&DrivenNow);
    SetNow(2026, 12, 31, 9, 30, 5);
    DeleteSection("trader01_StrategyNames");
    Set_hSTWnd(nullptr);
    Set_ATOperation(0);
    Set_PlayMode(0);
    Set_ATVirScrNo(0);
    while (OnPopSignalDetails()) {
    }
  }
  void TearDown() override {
    Set_ATOperation(0);
    // The trading screen closes as the user closes it, so that the next
    // test's screen registers anew.
    if (HWND open = Get_OpenATWnd()) {
      SendMessage(open, WM_CLOSE, 0, 0);
      Pump();
    }
    zb_log::SetLogClock(nullptr);
    TraderScreen::TearDown();
  }
  // The shipped trading screen, its order object the recording one, its
  // trading session logged in.
  IUXControl* OpenTrading(const std::vector<std::string>& registered = {}) {
    for (const std::string& name : registered) OnSave_StrategyName(name.c_str());
    // The shipped screen, its login not sent by itself: the test answers it.
    const fs::path root = TraderFolder::Folder().Root();
    std::ifstream in(root / "scr" / "FXVMT02F2610.zsx", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = file.find(" query-auto=\"true\"");
    if (at != std::string::npos) file.erase(at, std::strlen(" query-auto=\"true\""));
    TraderFolder::Folder().Write("scr/FXVMT02F2610T.zsx", file);
    screen_ = OpenScreen("scr\\FXVMT02F2610T.zsx");
    if (!screen_) return nullptr;
    if (IUXControl* host = Find(screen_, "ZBFXOrder")) host->put_UsrData(static_cast<IZBFXOrder*>(&order_));
    LogIn("T0000001");
    return screen_;
  }
  // The reply's data as the session layer hands it on: a reply without a
  // length (a refusal) is followed by zeros for 1034 bytes.
  int LogIn(const std::string& id, intptr_t length = 223, int32_t result = 0, const std::string& text = "") {
    std::string data(static_cast<size_t>(length > 0 ? length : 10 + 1024 + 1), '\0');
    const std::string server = platform::Utf8ToSjis(text);  // server texts are Shift-JIS
    if (!server.empty()) data.replace(10, server.size(), server);
    else if (data.size() >= 138 + id.size()) data.replace(138, id.size(), id);
    std::string header(76, '\0');
    std::memcpy(header.data() + 20, &result, 4);
    return Export<ReplyHandler>("OnStoreSTSessionID")(Find(screen_, "O8610"),
                                                      reinterpret_cast<unsigned char*>(header.data()),
                                                      reinterpret_cast<unsigned char*>(data.data()), length);
  }
  void Signal(const std::string& record) {
    OnPushSignalDetails(record.data());
    Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, 0, 403);
  }
  void List(intptr_t code, const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, reinterpret_cast<intptr_t>(copy), code);
  }
  void Reply(int32_t code, int32_t error, const char* text = nullptr) {
    int32_t reply[2] = {code, error};
    Export<MessageHandler>("OnRecvUserMSG_STOrder")(Find(screen_, "ZBFXOrder"), nullptr, kUserMessage,
                                                     reinterpret_cast<intptr_t>(reply), reinterpret_cast<intptr_t>(text));
  }
  // Automatic ordering on, as the switch puts it.
  void Running() {
    Set_ATOperation(1);
    Set_PlayMode(1);
  }
  // The application's link window, known to the session store, answering
  // the owner query with itself: it takes automatic orders.
  static HWND LinkTakingOrders() {
    HWND link = CreateMessageWindow("QnLinkStandIn", "", [](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
      return m == 0x2022 ? reinterpret_cast<LRESULT>(h) : 0;
    });
    Set_hSTWnd(link);
    return link;
  }
  // The rows of a log screen's record set from the top, "<time>|<text>"
  // (the text in UTF-8).
  static std::vector<std::string> LogRows(IUXDataRecordset* records) {
    std::vector<std::string> shown;
    LONG count = 0;
    records->get_RecordCount(&count);
    for (LONG r = 0; r < count; ++r) {
      unsigned char* data = nullptr;
      LONG length = 0;
      records->GetRecord(r, &data, &length);
      if (data && length >= 1033)
        shown.push_back(std::string(reinterpret_cast<const char*>(data)) + "|" +
                        platform::SjisToUtf8(reinterpret_cast<const char*>(data) + 9));
    }
    return shown;
  }
  // Started by the switch with three signals of "GC": the first's check in
  // flight (its reply held), the second pending on the screen, the third
  // queued in the session store and not yet told.
  void StartWithPendingSignals() {
    ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "started with the switch";
    Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
    Signal(Record("GC", "SE", "2EUR/JPY", "At Market - Sell #2"));
    OnPushSignalDetails(Record("GC", "SX", "2EUR/JPY", "At Market - Cover #3").data());
  }
  std::vector<std::string> Orders() {
    std::vector<std::string> sent;
    for (size_t i = 0; i < order_.calls.size(); ++i) sent.push_back(order_.calls[i]);
    return sent;
  }

  RecordingOrder order_;
  IUXControl* screen_ = nullptr;
};

TEST_F(AutoTrade, TheKindTableSymbolAndQuantityFormsMakeTheMarketOrder) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  Running();
  struct Case {
    const char* kind;
    const char* symbol;
    const char* description;
    std::vector<std::string> args;  // symbol, quantity, side, open/close
  } cases[] = {
      {"LE", "2USD/JPY", "At Market - Buy #10000", {"USD/JPY", "10000", "1", "1"}},
      {"SE", "2EUR/JPY", "At Market - Sell #2000 - x", {"EUR/JPY", "2000", "2", "1"}},
      {"LX", "2xnj_mxn_jpy", "At Market - Exit #300", {"MXN/JPY", "300", "2", "2"}},
      {"SX", "2GBP/JPY", "At Stop - Cover #45", {"GBP/JPY", "45", "1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    order_.calls.clear();
    Signal(Record("GC", c.kind, c.symbol, c.description));
    ASSERT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"});
    const std::vector<std::string>& a = order_.args;
    ASSERT_EQ(a.size(), 14u);
    EXPECT_EQ(a[0], "1");
    EXPECT_EQ(a[1], "2");
    EXPECT_EQ((std::vector<std::string>{a[2], a[3], a[5], a[6]}), c.args);
    EXPECT_EQ(a[4], "1") << "a market order";
    EXPECT_EQ(a[7], "<null>") << "no price";
    EXPECT_EQ(a[8], "1");
    EXPECT_EQ(a[13], "T0000001") << "the trading session in place of the login's";
    Reply(8171, 0);  // checked and executed: the next may go
    Reply(8071, 0);
  }
}

TEST_F(AutoTrade, SignalsThatCannotBeOrderedPlaceNothing) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  Running();
  struct Case {
    const char* name;
    std::string record;
  } cases[] = {
      {"an unregistered strategy", Record("Other", "LE", "2USD/JPY", "At Market - Buy #100")},
      {"no quantity mark", Record("GC", "LE", "2USD/JPY", "At Market - Buy 100")},
      {"an unknown kind", Record("GC", "XX", "2USD/JPY", "At Market - Buy #100")},
      {"a quantity of letters", Record("GC", "LE", "2USD/JPY", "At Market - Buy #abc")},
  };
  for (const Case& c : cases) {
    Signal(c.record);
    EXPECT_TRUE(Orders().empty()) << c.name;
    EXPECT_EQ(OnGetSignalDetails(), nullptr) << c.name << ": its record is taken";
  }
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #100"));
  EXPECT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"}) << "the refusals left nothing in flight";
}

TEST_F(AutoTrade, WithoutItsOrderObjectASignalIsLoggedAndPlacesNothing) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");  // today's log lines come to its top
  ASSERT_NE(detail, nullptr);
  Find(screen_, "ZBFXOrder")->put_UsrData(nullptr);
  Running();
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(OnGetSignalDetails(), nullptr) << "its record is taken";
  const std::vector<std::string> rows = LogRows(Find<IUXDataRecordset>(detail, "rs_grid"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].substr(rows[0].find('|') + 1), "GC 注文オブジェクトがありません");
}

// The server's message of an error reply goes to the log cut to 511
// bytes; of a Japanese message that would end on the first half of a
// character, the cut keeps 510.
TEST_F(AutoTrade, AServersLongMessageIsLoggedInWholeCharacters) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");
  ASSERT_NE(detail, nullptr);
  Running();
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
  ASSERT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"});
  std::string message;
  for (int i = 0; i < 300; ++i) message += "\x82\xA0";  // "あ"
  Reply(150, 2001, ("<MESSAGE>" + message + "</MESSAGE>").c_str());
  const std::vector<std::string> rows = LogRows(Find<IUXDataRecordset>(detail, "rs_grid"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].substr(rows[0].find('|') + 1), "GC 注文結果 " + platform::SjisToUtf8(message.substr(0, 510)));
}

TEST_F(AutoTrade, OneOrderIsInFlightAndTheOthersFollowInOrder) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");  // today's log lines come to its top
  ASSERT_NE(detail, nullptr);
  IUXDataRecordset* lines = Find<IUXDataRecordset>(detail, "rs_grid");
  auto row = [&](LONG r) {
    unsigned char* data = nullptr;
    LONG length = 0;
    lines->GetRecord(r, &data, &length);
    return data && length >= 1033 ? platform::SjisToUtf8(reinterpret_cast<const char*>(data) + 9) : std::string();
  };
  Running();
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
  Signal(Record("GC", "SE", "2EUR/JPY", "At Market - Sell #2"));
  Signal(Record("GC", "LX", "2GBP/JPY", "At Market - Exit #3"));
  EXPECT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"});
  EXPECT_EQ(order_.args[3], "1");
  Reply(8171, 0);
  EXPECT_EQ(Orders(), (std::vector<std::string>{"SendNormal_QWT", "SendOrder"})) << "the check leads to the execution";
  Reply(8071, 0);
  EXPECT_EQ(row(1), "GC 注文結果 注文を受け付けました");
  EXPECT_EQ(Orders().size(), 3u);
  EXPECT_EQ(order_.args[3], "2") << "the second after the first's execution";
  Reply(150, 2001, "<MESSAGE>Closed</MESSAGE>");
  EXPECT_EQ(row(1), "GC 注文結果 Closed") << "the server's message";
  EXPECT_EQ(row(0).rfind("GC 注文発注", 0), 0u) << "then the next order: " << row(0);
  EXPECT_EQ(Orders().size(), 4u);
  EXPECT_EQ(order_.args[3], "3") << "an error reply lets the next go too";
  Reply(8071, 0);
  EXPECT_EQ(Orders().size(), 4u) << "none left";
}

TEST_F(AutoTrade, NothingIsSentAfterTheStop) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  List(404, "GC");
  HWND link = LinkTakingOrders();
  ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "started with the switch";
  EXPECT_EQ(TextOf(screen_, "btnplay"), "発注停止");
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
  Signal(Record("GC", "SE", "2EUR/JPY", "At Market - Sell #2"));
  OnPushSignalDetails(Record("GC", "SX", "2EUR/JPY", "At Market - Cover #3").data());  // queued, not yet told
  Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, 1, 9999);
  EXPECT_EQ(Get_ATOperation(), 1) << "another wParam is no stop notice";
  Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, 9999, 9999);
  EXPECT_EQ(Get_ATOperation(), 0);
  EXPECT_EQ(Get_PlayMode(), 0);
  EXPECT_EQ(OnGetSignalDetails(), nullptr) << "the store's queue is emptied";
  EXPECT_EQ(TextOf(screen_, "btnplay"), "発注開始") << "the screen shows the stop";
  EXPECT_EQ(TextOf(screen_, "playlabel"), "停止中");
  EXPECT_TRUE(Find(screen_, "btnsave")->IsState(kDisabledState) != S_OK);
  Set_hSTWnd(nullptr);
  DestroyWindow(link);
  Reply(8171, 0);  // the held check of the first comes back
  EXPECT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"}) << "not executed, and nothing pending is sent";
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #9"));
  EXPECT_EQ(Orders().size(), 1u) << "stopped: a late signal places nothing";
}

// The trading screen of "GC", the application's list and link window
// known, and today's log screen, whose rows each stop is read from.
class AutoTradeStops : public AutoTrade {
 protected:
  void SetUp() override {
    AutoTrade::SetUp();
    ASSERT_NE(OpenTrading({"GC"}), nullptr);
    List(404, "GC");
    link_ = LinkTakingOrders();
    detail_ = OpenScreen("scr\\FXVMT02F2620.zsx");  // today's log lines come to its top
    ASSERT_NE(detail_, nullptr);
    rows_ = Find<IUXDataRecordset>(detail_, "rs_grid");
  }
  void TearDown() override {
    Set_hSTWnd(nullptr);
    DestroyWindow(link_);
    AutoTrade::TearDown();
  }
  HWND link_ = nullptr;
  IUXControl* detail_ = nullptr;
  IUXDataRecordset* rows_ = nullptr;
};

void Picture(IUXControl* screen, const char* name);

TEST_F(AutoTradeStops, EitherStopCancelsEachPendingSignalInTheLogAndALateReplyExecutesNothing) {
  IUXDataRecordset* rows = rows_;
  // The lines that tell of a cancelled signal, oldest first.
  auto cancelled = [&] {
    std::vector<std::string> lines;
    const std::vector<std::string> shown = LogRows(rows);
    for (auto line = shown.rbegin(); line != shown.rend(); ++line)
      if (line->find("シグナル取消") != std::string::npos) lines.push_back(line->substr(line->find('|') + 1));
    return lines;
  };
  struct Case {
    const char* name;
    bool notice;  // the stop notice of the session layer, else the switch
  } cases[] = {{"the switch", false}, {"the stop notice", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order_.calls.clear();
    const size_t before = cancelled().size();
    ASSERT_NO_FATAL_FAILURE(StartWithPendingSignals());
    ASSERT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"});
    if (c.notice)
      Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, 9999, 9999);
    else
      ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "stopped with the switch";
    EXPECT_EQ(Get_ATOperation(), 0);
    EXPECT_EQ(OnGetSignalDetails(), nullptr) << "the store's queue is emptied";
    const std::vector<std::string> lines = cancelled();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
              (std::vector<std::string>{"GC シグナル取消 SE", "GC シグナル取消 SX"}))
        << "each signal that was not sent is logged";
    Reply(8171, 0);  // the held check of the first comes back
    EXPECT_EQ(Orders(), std::vector<std::string>{"SendNormal_QWT"}) << "not executed, and nothing pending is sent";
  }
}

// An order whose execution was in flight at a stop answers after the
// restart, while the first order since is being checked: its answer is
// logged as its own, and the order being checked is executed, not taken
// for cancelled. Accepted or refused, the late answer holds nothing back.
TEST_F(AutoTradeStops, AnAnswerOfAnOrderFromBeforeTheStopLeavesTheNextOrderGoing) {
  struct Case {
    const char* name;
    int32_t error;
    const char* text;
    const char* logged;  // the late answer's line
  } cases[] = {{"accepted", 0, nullptr, "GC 注文結果 注文を受け付けました"},
               {"refused", 2001, "<MESSAGE>Over the limit</MESSAGE>", "GC 注文結果 Over the limit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order_.calls.clear();
    ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "started";
    Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
    Reply(8171, 0);
    ASSERT_EQ(Orders(), (std::vector<std::string>{"SendNormal_QWT", "SendOrder"})) << "its execution in flight";
    ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "stopped";
    ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "started again";
    Signal(Record("GC", "SE", "2EUR/JPY", "At Market - Sell #2"));
    ASSERT_EQ(Orders().size(), 3u) << "the first order since the restart is checked";
    Reply(8071, c.error, c.text);  // the late answer of the execution before the stop
    EXPECT_EQ(LogRows(rows_).front().substr(LogRows(rows_).front().find('|') + 1), c.logged);
    Reply(8171, 0);  // the check of the order since the restart
    EXPECT_EQ(Orders(), (std::vector<std::string>{"SendNormal_QWT", "SendOrder", "SendNormal_QWT", "SendOrder"}))
        << "executed, not cancelled";
    Signal(Record("GC", "SX", "2EUR/JPY", "At Market - Cover #2"));
    EXPECT_EQ(Orders().size(), 4u) << "waits for the execution's answer";
    Reply(8071, 0);
    EXPECT_EQ(Orders().size(), 5u) << "then goes";
    Reply(8171, 0);
    Reply(8071, 0);
    ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "stopped";
  }
}

// An order object that cannot send a check tells it inside the call: the
// refusal is logged after the order's own line, and the path does not stay
// taken by an order that never went: the next signal is sent at once.
TEST_F(AutoTradeStops, ACheckRefusedAsItIsSentLeavesThePathFree) {
  ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "started";
  int failures = 1;
  char text[] = "not sent";
  order_.atCheck = [&] {
    if (failures-- > 0) Reply(8171, zb_xctl::kLocalError, text);
  };
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
  std::vector<std::string> texts;
  for (const std::string& row : LogRows(rows_)) texts.push_back(row.substr(row.find('|') + 1));
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2),
            (std::vector<std::string>{"GC 注文結果 not sent", "GC 注文発注 USD/JPY 成行 新規 買 1"}))
      << "newest first";
  Signal(Record("GC", "SE", "2EUR/JPY", "At Market - Sell #2"));
  EXPECT_EQ(Orders(), (std::vector<std::string>{"SendNormal_QWT", "SendNormal_QWT"})) << "the next signal went";
  Reply(8171, 0);
  EXPECT_EQ(Orders().back(), "SendOrder");
  order_.atCheck = nullptr;
}

TEST_F(AutoTradeStops, TheScreenGoingAwayWhileRunningCancelsEachPendingSignal) {
  ASSERT_NO_FATAL_FAILURE(StartWithPendingSignals());
  // The client's end destroys the screen while it runs (its close button
  // is refused then).
  DestroyWindow(Get_OpenATWnd());
  Pump();
  screen_ = nullptr;
  EXPECT_EQ(Get_OpenATWnd(), nullptr);
  EXPECT_EQ(Get_ATOperation(), 0);
  EXPECT_EQ(Get_PlayMode(), 0);
  EXPECT_EQ(OnGetSignalDetails(), nullptr) << "the store's queue is emptied";
  std::vector<std::string> texts;
  for (const std::string& row : LogRows(rows_)) texts.push_back(row.substr(row.find('|') + 1));
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
            (std::vector<std::string>{"GC シグナル取消 SX", "GC シグナル取消 SE", "****** 発注停止 ******"}))
      << "newest first";
}

// Each failure of automatic trading is a line of today's log, shown on the
// log screen as it comes: a start refused (no application, one started
// and not yet linked, one that takes no orders, a strategy it lacks), an
// order refused (with the server's text, or its number's without one),
// and the link lost while running, which stops ordering.
TEST_F(AutoTradeStops, EachFailureIsALineOfTodaysLog) {
  auto newest = [&] {
    const std::vector<std::string> shown = LogRows(rows_);
    return shown.empty() ? std::string() : shown.front().substr(shown.front().find('|') + 1);
  };
  HWND refusing = CreateMessageWindow("QnLinkRefusing", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  struct Refusal {
    const char* what;
    HWND link;
    int process;
    const char* application;  // the application's strategy list
    const char* line;
  } refusals[] = {
      {"no application", nullptr, 0, "GC",
       "発注開始できません: チャートソフトが起動していないか、応答がありません。 チャートソフトが起動されていません。"
       "[チャートソフトを起動]ボタンで起動してください。"},
      {"started, not yet linked", nullptr, static_cast<int>(::getpid()), "GC",
       "発注開始できません: チャートソフトが起動していないか、応答がありません。 チャートソフトは起動していますが、"
       "まだ接続していません。ログインが終わるまでお待ちください。"},
      {"takes no orders", refusing, static_cast<int>(::getpid()), "GC",
       "発注開始できません: チャートソフトは現在、自動発注を受け付けられません。 チャートソフトはチャートやストラテジーの"
       "準備中です。しばらくしてから押してください。"},
      {"lacks the strategy", link_, static_cast<int>(::getpid()), "DC",
       "発注開始できません: 次のストラテジーはチャートソフトにありません。 GC"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Set_hSTWnd(r.link);
    Set_STProcess(r.process);
    List(404, r.application);
    boxes_->shown.clear();
    EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 0);
    EXPECT_EQ(Get_ATOperation(), 0);
    EXPECT_EQ(newest(), r.line);
    ASSERT_EQ(boxes_->shown.size(), 1u) << "and the box says it";
  }
  Set_STProcess(0);
  DestroyWindow(refusing);
  Set_hSTWnd(link_);
  List(404, "GC");

  ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1) << "started";
  struct OrderRefusal {
    const char* text;
    int32_t error;
    const char* line;
  } orders[] = {{"<MESSAGE>決済する建玉がありません</MESSAGE>", 2001, "GC 注文結果 決済する建玉がありません"},
                {nullptr, 150, "GC 注文結果 エラーが発生しました。(150)"},
                // Replies that never came, as the session hands them on with
                // its own plain texts: the order may have been taken.
                {"サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。", 9006,
                 "GC 注文結果 サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。"},
                {"注文の結果を確認できませんでした。注文照会でご確認ください。", 9013,
                 "GC 注文結果 注文の結果を確認できませんでした。注文照会でご確認ください。"}};
  for (const OrderRefusal& o : orders) {
    SCOPED_TRACE(o.line);
    Signal(Record("GC", "SX", "2EUR/JPY", "At Market - Cover #3"));
    const std::string text = o.text ? platform::Utf8ToSjis(o.text) : std::string();
    Reply(8171, o.error, o.text ? text.c_str() : nullptr);
    EXPECT_EQ(newest(), o.line);
  }

  // The application's process ends while ordering runs.
  Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, 4321, kStrategyAppEndedNotice);
  EXPECT_EQ(Get_ATOperation(), 0) << "stopped";
  const std::vector<std::string> shown = LogRows(rows_);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[1].substr(shown[1].find('|') + 1),
            "チャートソフトが終了しました（プロセス 4321）。チャートソフトとの接続が切れました。");
  EXPECT_EQ(newest(), "****** 発注停止 ******");
  EXPECT_EQ(TextOf(screen_, "btnplay"), "発注開始") << "the screen shows the stop";
  Pump();
  Picture(detail_, "scrtrader_FXVMT02F2620_failures.png");
}

TEST_F(AutoTrade, TheApplicationsListFollowsItsRecords) {
  ASSERT_NE(OpenTrading({"GC", "BO"}), nullptr);
  List(404, "GC||BO|");
  List(405, "X");
  List(406, "BO");
  List(406, "absent");
  // The start checks compare the registered names with that list.
  HWND link = LinkTakingOrders();
  boxes_->shown.clear();
  EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 0);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1049") + "BO")) << boxes_->shown[0].text;
  List(405, "BO");
  boxes_->shown.clear();
  EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1);
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_EQ(Get_ATOperation(), 1);
  EXPECT_EQ(TextOf(screen_, "btnplay"), "発注停止");
  EXPECT_EQ(TextOf(screen_, "playlabel"), "稼働中（自動発注しています）");
  EXPECT_TRUE(Find(screen_, "btnsave")->IsState(kDisabledState) == S_OK);
  EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1);
  EXPECT_EQ(Get_ATOperation(), 0);
  EXPECT_EQ(TextOf(screen_, "btnplay"), "発注開始");
  EXPECT_TRUE(Find(screen_, "btnsave")->IsState(kDisabledState) != S_OK);
  Set_hSTWnd(nullptr);
  DestroyWindow(link);
}

TEST_F(AutoTrade, TheStartChecksAskTheApplicationWithinItsBound) {
  ASSERT_NE(OpenTrading(), nullptr);
  HWND announced = nullptr;  // the link window of the last logon
  HWND main = CreateMessageWindow("QnFxMainStandIn", "", [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == 0x2021) announced = reinterpret_cast<HWND>(l);
    return 0;
  });
  qntest::PeerProcess peer("linkpeer", std::chrono::seconds(60), qntest::PumpUntilReadable,
                           {"--fx", std::to_string(reinterpret_cast<uintptr_t>(main))});
  ASSERT_TRUE(peer.Expect("READY"));
  struct Case {
    const char* owner;
    const char* key;
  } cases[] = {{"never", "ERR_1051"}, {"zero", "ERR_1052"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    announced = nullptr;
    ASSERT_TRUE(peer.Command(std::string("owner ") + c.owner));
    ASSERT_TRUE(peer.Expect(std::string("OK owner ") + c.owner));
    if (c.owner != std::string("never")) {
      ASSERT_TRUE(peer.Command("logon 1"));
      ASSERT_TRUE(peer.Expect("OK logon 1"));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!announced && std::chrono::steady_clock::now() < deadline) {
      platform::PumpThreadMessages();
      pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
      ::poll(&p, 1, 20);
    }
    ASSERT_NE(announced, nullptr);
    Set_hSTWnd(announced);
    boxes_->shown.clear();
    EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 0);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_TRUE(Has(boxes_->shown[0].text, Key(c.key))) << boxes_->shown[0].text;
    EXPECT_EQ(Get_ATOperation(), 0);
  }
  Set_hSTWnd(nullptr);
  boxes_->shown.clear();
  EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 0) << "no application at all";
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1051")));
  ASSERT_TRUE(peer.Command("owner fx"));
  EXPECT_TRUE(peer.Expect("OK owner fx"));
  DestroyWindow(main);
}

TEST_F(AutoTrade, LoginRepliesKeepTheSessionOrCloseTheScreen) {
  ASSERT_NE(OpenTrading(), nullptr);
  struct Case {
    const char* name;
    std::string id;
    intptr_t length;
    int32_t result;
    std::string text;
    std::string shown;
  } cases[] = {
      {"an error reply", "", 40, 2001, "<MESSAGE>Closed now</MESSAGE>", "Closed now"},
      // A refusal reaches the screen with a length of 0, its text in the body.
      {"a refusal as the session hands it on", "", 0, 2001, "<MESSAGE>ログインできません</MESSAGE>", "ログインできません"},
      {"an error with an unclosed marker", "", 0, 2001, "<MESSAGE>Closed", "Closed"},
      {"an empty id", "", 223, 0, "", "ログインエラー"},
      {"an id cut short", "T1", 142, 0, "", "ログインエラー"},
      // Never an empty box: a refusal without a text says the login failed.
      {"no marker", "", 30, 2001, "plain", "ログインエラー"},
      {"an empty text between the markers", "", 0, 2001, "<MESSAGE></MESSAGE>", "ログインエラー"},
      // An error numbered 100 to 2000 comes without a text of the server's:
      // the number's own text says what the other screens say for it.
      {"an error without a body", "", 0, 150, "", "エラーが発生しました。(150)"},
      {"the first numbered error", "", 0, 100, "", "エラーが発生しました。(100)"},
      {"the last numbered error", "", 0, 2000, "", "エラーが発生しました。(2000)"},
      {"a numbered error with a text of its own", "", 0, 1500, "<MESSAGE>Closed now</MESSAGE>", "Closed now"},
      {"a numbered error with a length", "", 30, 300, "", "エラーが発生しました。(300)"},
      {"no length and no error number", "", 0, 0, "", "ログインエラー"},
      {"below the numbered errors", "", 0, 99, "", "ログインエラー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->shown.clear();
    LogIn(c.id, c.length, c.result, c.text);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    auto flat = [](std::string text) {
      std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
      return text;
    };
    EXPECT_EQ(flat(boxes_->shown[0].text), flat(c.shown));
  }
  boxes_->shown.clear();
  EXPECT_EQ(LogIn("T0000002"), 1);
  EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(AutoTrade, ASignalWithoutASessionIsTakenAndDropped) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  LogIn("", 223);
  Running();
  boxes_->shown.clear();
  Signal(Record("GC", "LE", "2USD/JPY", "At Market - Buy #1"));
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(OnGetSignalDetails(), nullptr) << "no record is left for a later notice";
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1048")));
  Set_ATOperation(0);
}

TEST_F(AutoTrade, OpeningAgainShowsTheOpenScreenOrTellsItIsOnAnotherVirtualScreen) {
  ASSERT_NE(OpenTrading(), nullptr);
  const HWND window = Get_OpenATWnd();
  ASSERT_NE(window, nullptr);
  LONG here = 0;
  ASSERT_EQ(frames_->get_VirScreen(&here), S_OK);
  ShowWindow(window, SW_HIDE);
  boxes_->shown.clear();
  EXPECT_EQ(Call("OnOpenAutoTradeScr", Find(screen_, "btnplay")), 1);
  EXPECT_TRUE(IsWindowVisible(window)) << "the open screen is shown again";
  EXPECT_EQ(Get_OpenATWnd(), window) << "no second screen";
  EXPECT_TRUE(boxes_->shown.empty());
  const LONG other = here == 1 ? 2 : 1;
  ASSERT_EQ(frames_->put_VirScreen(other), S_OK);
  EXPECT_EQ(Call("OnOpenAutoTradeScr", Find(screen_, "btnplay")), 1);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1050"))) << boxes_->shown[0].text;
  EXPECT_EQ(Get_OpenATWnd(), window);
  ASSERT_EQ(frames_->put_VirScreen(here), S_OK);
}

TEST_F(AutoTrade, TheCloseIsRefusedWhileRunning) {
  ASSERT_NE(OpenTrading(), nullptr);
  const HWND window = Get_OpenATWnd();
  ASSERT_NE(window, nullptr);
  Running();
  boxes_->shown.clear();
  SendMessage(window, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindow(window)) << "kept open";
  EXPECT_EQ(boxes_->shown.size(), 1u);
  Set_ATOperation(0);
  SendMessage(window, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Get_OpenATWnd(), nullptr);
  screen_ = nullptr;
}

// A click on a registered strategy shows it and lets 削除 take it; with
// none chosen (at the start, after a delete) or while ordering runs, 削除
// is disabled.
TEST_F(AutoTrade, AClickedStrategyIsShownAndOnlyAChosenOneCanBeDeleted) {
  ASSERT_NE(OpenTrading({"GC", "BO"}), nullptr);
  const HWND window = Get_OpenATWnd();
  ASSERT_NE(window, nullptr);
  QWidget* widget = CWnd::FromHandle(window)->GetWidget();
  ASSERT_NE(widget, nullptr);
  IUXControl* remove = Find(screen_, "btndelete");
  auto chosen = [&] { return zb_ctl::ControlText(Find(screen_, "editname"), &IUXControl::get_Value); };
  auto enabled = [&] { return remove->IsState(kDisabledState) != S_OK; };
  EXPECT_FALSE(enabled()) << "nothing chosen at the start";
  EXPECT_TRUE(Find(screen_, "btnsettings")->IsState(kDisabledState) != S_OK);
  // The second row of the grid (10,90: a 24 pixels header, rows of 22).
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(60, 90 + 24 + 22 + 11));
  Pump();
  EXPECT_EQ(chosen(), "BO");
  EXPECT_TRUE(enabled());
  Running();
  Export<MessageHandler>("OnRecvSTMSG_STOrder")(screen_, nullptr, kUserMessage, 9999, 9999);
  EXPECT_TRUE(enabled()) << "stopped again with a strategy chosen";
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(134 + 58, 336 + 13));
  Pump();
  EXPECT_EQ(std::string(static_cast<const char*>(GetCfgValue("trader01_StrategyNames", "StrategyName", ""))), "GC");
  EXPECT_EQ(chosen(), "");
  EXPECT_FALSE(enabled()) << "the deleted one is no longer chosen";
}

TEST_F(AutoTrade, OptionsAreSavedAndShownPerStrategy) {
  ASSERT_NE(OpenTrading({"GC"}), nullptr);
  IUXControl* name = Find(screen_, "editname");
  BSTR text = SysAllocStringSjis("GC");
  name->put_Value(text);
  SysFreeString(text);
  Find<IUXCtlCheck>(screen_, "chksig")->put_Checked(VARIANT_TRUE);
  Find(screen_, "edittime2")->put_Value(nullptr);
  EXPECT_EQ(Call("OnSaveStrategySettings", Find(screen_, "btnsave")), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(GetCfgValue("trader01_AutoTradeCFG_GC", "SigStat", ""))), "1");
  EXPECT_EQ(std::string(static_cast<const char*>(GetCfgValue("trader01_AutoTradeCFG_GC", "SigSec", ""))), "0")
      << "an empty field with the option on is 0";
  EXPECT_EQ(std::string(static_cast<const char*>(GetCfgValue("trader01_AutoTradeCFG_GC", "RevSigStat", ""))), "0");
}

class AutoTradeLog : public AutoTrade {};

TEST_F(AutoTradeLog, TheDaysFileIsShownNewestFirstAndNewLinesComeOnTop) {
  const fs::path logs = fs::path(TraderFolder::Folder().Root()) / "logs";
  fs::create_directories(logs);
  {
    std::ofstream out(logs / "2026-12-31_ST.log", std::ios::binary);
    out << "[09:30:05] [ORDER] X\r\n[09:30:05]  Y\r\nno bracket at all\r\n";
  }
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");
  ASSERT_NE(detail, nullptr);
  IUXDataRecordset* records = Find<IUXDataRecordset>(detail, "rs_grid");
  ASSERT_NE(records, nullptr);
  auto row = [&](LONG r) {
    unsigned char* data = nullptr;
    LONG length = 0;
    records->GetRecord(r, &data, &length);
    if (!data || length < 1033) return std::string("<none>");
    return std::string(reinterpret_cast<const char*>(data)) + "|" + std::string(reinterpret_cast<const char*>(data) + 9);
  };
  LONG count = 0;
  records->get_RecordCount(&count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(row(0), "|no bracket at all") << "the last line at the top";
  EXPECT_EQ(row(1), "09:30:05|Y");
  EXPECT_EQ(row(2), "09:30:05|X");
  // A trading text reaches it before the log function returns, with its "%".
  ASSERT_NE(OpenTrading({"G%C"}), nullptr);
  Running();
  SetNow(2026, 12, 31, 9, 31, 0);
  Signal(Record("G%C", "LE", "2USD/JPY", "At Market - Buy #10000"));
  records->get_RecordCount(&count);
  ASSERT_GE(count, 5);
  EXPECT_EQ(row(1).substr(0, 13), "09:31:00|G%C ") << row(1);
  EXPECT_NE(row(0).find("10,000"), std::string::npos) << "the order line last: " << row(0);
}

// A trading text longer than a log text holds: the start's list of long
// strategy names goes to the day's file in pieces of at most 2047 bytes,
// and the detail screen's rows hold at most the first 1023 of each. A cut
// never splits a double-byte character: with Japanese names byte 2047 and
// byte 1023 would each be the first half of one, so the piece ends before
// it (2046 bytes) and the row too (1022).
struct LongList {
  const char* label;
  std::string tail;  // each name: "Sxx" and this
  size_t piece, row;  // the first piece's bytes and the first row's
};
void PrintTo(const LongList& c, std::ostream* out) { *out << c.label; }
void Picture(IUXControl* screen, const char* name);

class AutoTradeLongList : public AutoTrade, public ::testing::WithParamInterface<LongList> {};

TEST_P(AutoTradeLongList, GoesToTheDaysFileInPiecesOfWholeCharactersAndEachRowHoldsTheirStart) {
  const LongList& c = GetParam();
  const fs::path logs = fs::path(TraderFolder::Folder().Root()) / "logs";
  fs::create_directories(logs);
  ASSERT_EQ(ReInitSTLog((logs / "2026-12-31_ST.log").c_str(), 0), 1);
  std::vector<std::string> names;
  std::string application;
  for (int i = 0; i < 25; ++i) {
    char head[8];
    std::snprintf(head, sizeof head, "S%02d", i);
    names.push_back(head + (c.tail.empty() ? std::string(95, static_cast<char>('a' + i % 26)) : c.tail));
    application += (i ? "|" : "") + names.back();
  }
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) list += names[i] + (i + 1 < names.size() ? ", " : ".");
  ASSERT_GT(list.size(), 2047u);
  ASSERT_LT(list.size(), 2u * 2047u);
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");
  ASSERT_NE(detail, nullptr);
  IUXDataRecordset* records = Find<IUXDataRecordset>(detail, "rs_grid");
  ASSERT_NE(records, nullptr);
  ASSERT_NE(OpenTrading(names), nullptr);
  List(404, application);
  HWND link = LinkTakingOrders();
  ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1);
  EXPECT_EQ(Get_ATOperation(), 1);
  const std::string first = list.substr(0, c.piece), rest = list.substr(c.piece);
  const std::string want = "[09:30:05]  " + platform::Utf8ToSjis("****** 発注開始 ******") + "\r\n[09:30:05]  " + first +
                           "\r\n[09:30:05]  " + rest + "\r\n";
  // The writer appends in its own time: wait for the last piece.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto file = [&] { return TraderFolder::Folder().Read("logs/2026-12-31_ST.log"); };
  while (file().find(rest + "\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_NE(file().find(want), std::string::npos) << file();
  const std::vector<std::string> rows = LogRows(records);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "09:30:05|" + platform::SjisToUtf8(rest)) << "the second piece at the top, whole";
  EXPECT_EQ(rows[1], "09:30:05|" + platform::SjisToUtf8(first.substr(0, c.row)));
  EXPECT_EQ(rows[2], "09:30:05|****** 発注開始 ******");
  if (!c.tail.empty()) Picture(detail, "scrtrader_FXVMT02F2620_long.png");
  EXPECT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1);
  Set_hSTWnd(nullptr);
  DestroyWindow(link);
}

std::string Repeated(const char* utf8, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += platform::Utf8ToSjis(utf8);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Names, AutoTradeLongList,
    ::testing::Values(LongList{"single-byte names", "", 2047, 1023},
                      // "Sxx-" and 44 double-byte characters: 94 bytes a name with its ", ".
                      LongList{"Japanese names", "-" + Repeated("あ", 44), 2046, 1022}),
    [](const ::testing::TestParamInfo<LongList>& info) { return info.index ? "Japanese" : "SingleByte"; });

TEST_F(AutoTradeLog, TheChosenDayLoadsItsFileAndADayWithoutOneShowsNoLine) {
  const fs::path logs = fs::path(TraderFolder::Folder().Root()) / "logs";
  fs::create_directories(logs);
  std::ofstream(logs / "2026-12-30_ST.log", std::ios::binary) << "[18:00:00]  Before\r\n[18:00:01]  Last\r\n";
  std::ofstream(logs / "2026-12-31_ST.log", std::ios::binary) << "[09:00:00]  Today\r\n";
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");
  ASSERT_NE(detail, nullptr);
  IUXDataRecordset* records = Find<IUXDataRecordset>(detail, "rs_grid");
  ASSERT_NE(records, nullptr);
  auto rows = [&] { return LogRows(records); };
  struct Case {
    const char* day;
    int loaded;  // 0: no file of that day
    std::vector<std::string> shown;
  } cases[] = {
      {"2026/12/30", 1, {"18:00:01|Last", "18:00:00|Before"}},
      {"2026/12/29", 0, {}},
      {"2026/12/31", 1, {"09:00:00|Today"}},
  };
  for (const Case& c : cases) {
    zb_ctl::SetControlText(Find(detail, "logdate"), &IUXControl::put_Value, c.day);
    EXPECT_EQ(Call("OnShowLogDetails", Find(detail, "btnlog")), c.loaded) << c.day;
    EXPECT_EQ(rows(), c.shown) << c.day;
  }
}

TEST_F(AutoTradeLog, AtMidnightExactlyTheScreenMovesToTheNewDay) {
  SetNow(2026, 12, 31, 23, 59, 59);
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");
  ASSERT_NE(detail, nullptr);
  IUXControl* holder = Find(detail, "framehandle");
  void* window = nullptr;
  holder->get_UsrData(&window);
  ASSERT_NE(window, nullptr) << "registered: it shows today";
  auto date = [&] {
    BSTR text = nullptr;
    Find(detail, "logdate")->get_Value(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  };
  EXPECT_EQ(date(), "2026/12/31");
  SetNow(2027, 1, 1, 0, 0, 1);
  SendMessage(static_cast<HWND>(window), WM_TIMER, 4545, 0);
  Pump();
  EXPECT_EQ(date(), "2026/12/31") << "a late tick lets midnight pass";
  SetNow(2027, 1, 1, 0, 0, 0);
  SendMessage(static_cast<HWND>(window), WM_TIMER, 4545, 0);
  Pump();
  EXPECT_EQ(date(), "2027/01/01");
}

class StrategyAppStart : public AutoTrade {
 protected:
  void SetUp() override {
    AutoTrade::SetUp();
    const fs::path root = TraderFolder::Folder().Root();
    if (!fs::exists(root / "OskavinPRO")) fs::create_symlink(fs::path(QN_BIN_DIR) / "linkpeer", root / "OskavinPRO");
    report_ = root / ("linkpeer-report-" + std::to_string(::getpid()));
    fs::remove(report_);
    ::setenv("LINKPEER_REPORT", report_.c_str(), 1);
    home_ = root / "config-home";
    fs::create_directories(home_);
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    main_ = CreateMessageWindow("QnFxMainStart", "", [this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m == kStrategyAppEndedMessage) ended_ = static_cast<int>(w);
      return 0;
    });
    frames_->SetMainFrame(main_, nullptr);
    DeleteSection("Proxy");
  }
  void TearDown() override {
    ::unsetenv("LINKPEER_REPORT");
    ::unsetenv("XDG_CONFIG_HOME");
    DeleteSection("Proxy");
    Set_STProcess(0);
    DestroyWindow(main_);
    AutoTrade::TearDown();
  }
  // The lines the started program reported, once it has ended.
  std::string Report() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ended_ == 0 && std::chrono::steady_clock::now() < deadline) {
      platform::PumpThreadMessages();
      pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
      ::poll(&p, 1, 20);
    }
    std::ifstream in(report_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  IUXControl* Launcher(const std::string& extra) {
    IUXControl* screen = OpenScreen("scr\\FXF1110.zsx");
    IUXControl* button = Find(screen, "btnOpen");
    BSTR text = SysAllocStringSjis(extra);
    button->put_ExtraData(text);
    SysFreeString(text);
    return button;
  }

  fs::path report_, home_;
  HWND main_ = nullptr;
  int ended_ = 0;
};

TEST_F(StrategyAppStart, TheArgumentNamesTheWindowSessionUserAndProxyButNeverThePassword) {
  char session[86] = {};
  Get_szSessionID(session);
  const std::string window = std::to_string(reinterpret_cast<uintptr_t>(main_));
  MD5 digest;
  const std::string piped = digest.md5("pp ss");
  struct Case {
    const char* useProxy;
    std::string args, pipe;
  } cases[] = {
      {nullptr, window + "|" + std::to_string(std::strlen(session)) + " chars|trader01|;;;", "PIPE none"},
      {"true", window + "|" + std::to_string(std::strlen(session)) + " chars|trader01|10.0.0.5;3128;puser;",
       "PIPE " + piped},
      {"no", window + "|" + std::to_string(std::strlen(session)) + " chars|trader01|;;;", "PIPE none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useProxy ? c.useProxy : "none");
    DeleteSection("Proxy");
    if (c.useProxy) {
      SetCfgValue("Proxy", "UseProxy", c.useProxy);
      SetCfgValue("Proxy", "IP", "10.0.0.5");
      SetCfgValue("Proxy", "Port", "3128");
      SetCfgValue("Proxy", "UserID", "puser");
      SetCfgValue("Proxy", "PassWD", zb_enc::ProtectSecret("pp ss").c_str());
    }
    ended_ = 0;
    fs::remove(report_);
    EXPECT_EQ(Call("OnDoSystemTrading", Launcher("OskavinPRO")), 1);
    const int started = Get_STProcess();
    EXPECT_GT(started, 0) << "the process the hook hears";
    const std::string report = Report();
    EXPECT_EQ(ended_, started) << "its end reaches the main window";
    EXPECT_NE(report.find("ARGS " + c.args + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find(c.pipe + "\n"), std::string::npos) << report;
    const size_t cmdline = report.find("CMDLINE ");
    ASSERT_NE(cmdline, std::string::npos);
    EXPECT_EQ(report.find("pp ss", cmdline), std::string::npos) << "not on its command line";
    Set_STProcess(0);
  }
}

TEST_F(StrategyAppStart, ADriveLetterPathIsStartedAsItIsAndAnyOtherBelowTheModuleFolder) {
  const fs::path root = TraderFolder::Folder().Root();
  fs::create_directories(root / "apps");
  if (!fs::exists(root / "apps" / "Chart")) fs::create_symlink(fs::path(QN_BIN_DIR) / "linkpeer", root / "apps" / "Chart");
  std::string whole = (root / "apps" / "Chart").string();
  std::replace(whole.begin(), whole.end(), '/', '\\');
  const std::vector<std::string> forms = {"C:" + whole, "apps\\Chart"};
  for (const std::string& extra : forms) {
    SCOPED_TRACE(extra);
    ended_ = 0;
    fs::remove(report_);
    boxes_->shown.clear();
    EXPECT_EQ(Call("OnDoSystemTrading", Launcher(extra)), 1);
    EXPECT_GT(Get_STProcess(), 0) << "started";
    EXPECT_NE(Report().find("ARGS "), std::string::npos);
    EXPECT_TRUE(boxes_->shown.empty());
    Set_STProcess(0);
  }
}

// While the application the client started runs, the start button starts
// no second one (a second would find the first, bring it forward and end,
// and its end would cut the first one's link): the trading log says it
// runs, and the process the hook hears stays the first.
TEST_F(StrategyAppStart, WhileTheStartedApplicationRunsNoSecondOneStarts) {
  const fs::path logs = fs::path(TraderFolder::Folder().Root()) / "logs";
  fs::create_directories(logs);
  ASSERT_EQ(ReInitSTLog((logs / "2026-12-31_ST.log").c_str(), 0), 1);
  EXPECT_EQ(Call("OnDoSystemTrading", Launcher("OskavinPRO")), 1);
  const int started = Get_STProcess();
  ASSERT_GT(started, 0);
  // (The stand-in main window keeps the process known after its end, as
  // the hook does until it hears of that end.)
  ASSERT_NE(Report().find("ARGS "), std::string::npos);
  fs::remove(report_);
  EXPECT_EQ(Call("OnDoSystemTrading", Launcher("OskavinPRO")), 1);
  EXPECT_EQ(Get_STProcess(), started) << "still the first";
  Pump();
  EXPECT_FALSE(fs::exists(report_)) << "nothing else was started";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto file = [&] { return TraderFolder::Folder().Read("logs/2026-12-31_ST.log"); };
  const std::string running = platform::Utf8ToSjis("チャートソフトは起動中です。ログインが終わるまでお待ちください。");
  while (file().find(running) == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_NE(file().find("[09:30:05]  " + platform::Utf8ToSjis("チャートソフトを起動しました。") + "\r\n[09:30:05]  " +
                        running + "\r\n"),
            std::string::npos)
      << file();
  Set_STProcess(0);
}

TEST_F(StrategyAppStart, FailuresAreToldAndPlayModeWithoutALinkStartsNothing) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string& caption, UINT) {
    boxes.push_back(caption + ":" + text);
    return IDOK;
  });
  EXPECT_EQ(Call("OnDoSystemTrading", Launcher("NoSuchProgram")), 1);
  EXPECT_EQ(boxes, std::vector<std::string>{"OSProExe:Unable to Launch the S/T Trading Application"});
  EXPECT_EQ(Get_STProcess(), 0);
  platform::SetMessageBoxHook(nullptr);
  Set_PlayMode(1);
  boxes_->shown.clear();
  EXPECT_EQ(Call("OnDoSystemTrading", Launcher("OskavinPRO")), 0);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1053")));
  EXPECT_EQ(Get_STProcess(), 0);
  Set_PlayMode(0);
}

}  // namespace

namespace {

using namespace tradertest;

HWND ScreenWindow(IUXControl* screen) {
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  if (screen && screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

void Picture(IUXControl* screen, const char* name) {
  const HWND window = ScreenWindow(screen);
  ASSERT_NE(window, nullptr) << name;
  ordertest::SavePictureOf(CWnd::FromHandle(window)->GetWidget(), name);
}

// The trading screen stopped and running, its dialog, and a log-detail
// screen with lines, kept as pictures.
TEST_F(AutoTrade, ThePictures) {
  ASSERT_NE(OpenTrading({"GoldenCross", "Breakout"}), nullptr);
  Picture(screen_, "scrtrader_FXVMT02F2610_stopped.png");
  List(404, "GoldenCross|Breakout|Swing");
  HWND link = LinkTakingOrders();
  ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1);
  Pump();
  Picture(screen_, "scrtrader_FXVMT02F2610_running.png");
  ASSERT_EQ(Call("OnPlay_Pause", Find(screen_, "btnplay")), 1);
  Set_hSTWnd(nullptr);
  DestroyWindow(link);

  IUXControl* dialog = OpenScreen("scr\\FXVMT02D2610.zsx");
  ASSERT_NE(dialog, nullptr);
  BSTR name = SysAllocStringSjis("Swing");
  Find(dialog, "editbox")->put_Value(name);
  SysFreeString(name);
  Picture(dialog, "scrtrader_FXVMT02D2610.png");

  const fs::path logs = fs::path(TraderFolder::Folder().Root()) / "logs";
  fs::create_directories(logs);
  {
    std::ofstream out(logs / "2026-12-31_ST.log", std::ios::binary);
    out << platform::Utf8ToSjis("[09:30:00]  ****** 発注開始 ******\r\n[09:30:00]  GoldenCross, Breakout.\r\n"
                                "[09:30:05] [SIGNAL] GoldenCross シグナル Buy USD/JPY 10,000 2026/12/31 09:30\r\n"
                                "[09:30:05] [ORDER] GoldenCross 注文発注 USD/JPY 成行 新規 買 10,000\r\n"
                                "[09:30:06] [ORDER_R] GoldenCross 注文結果 注文を受け付けました\r\n");
  }
  IUXControl* detail = OpenScreen("scr\\FXVMT02F2620.zsx");
  ASSERT_NE(detail, nullptr);
  Pump();
  Picture(detail, "scrtrader_FXVMT02F2620.png");

  IUXControl* launcher = OpenScreen("scr\\FXVMT02F2630.zsx");
  ASSERT_NE(launcher, nullptr);
  Picture(launcher, "scrtrader_FXVMT02F2630.png");
}

}  // namespace

namespace {

using namespace tradertest;

// The login request as the shipped layout makes it: the prefix, the user
// id at 138 and the password at 147 (164 bytes), the password put in from
// the session store as the request goes out; what tradepeer's trading
// login reads.
TEST_F(AutoTrade, TheLoginRequestTakesThePasswordFromTheSessionStore) {
  const fs::path root = TraderFolder::Folder().Root();
  std::ifstream in(root / "sys" / "layouts.xml", std::ios::binary);
  const std::string layouts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t spec = layouts.find("<dataspec name=\"O8610\"");
  ASSERT_NE(spec, std::string::npos);
  const std::string request = layouts.substr(spec, layouts.find("</request>", spec) - spec);
  size_t offset = 0, uid = 0, pwd = 0;
  for (size_t at = request.find("<item "); at != std::string::npos; at = request.find("<item ", at + 1)) {
    const size_t len = request.find("len=\"", at) + 5;
    const std::string name = request.substr(request.find("name=\"", at) + 6, 3);
    if (name == "uid") uid = offset;
    if (name == "pwd") pwd = offset;
    offset += static_cast<size_t>(std::atoi(request.c_str() + len));
  }
  EXPECT_EQ(uid, 138u);
  EXPECT_EQ(pwd, 147u);
  EXPECT_EQ(offset, 164u);

  Set_InputPass("fxdemo01");
  std::string bytes(164, 'x');
  LONG length = 164;
  using Presend = int (*)(IUXControl*, const char*, unsigned char*, LONG*);
  EXPECT_EQ(Export<Presend>("OnPresendATLogin")(nullptr, "8610", reinterpret_cast<unsigned char*>(bytes.data()), &length),
            0) << "the request goes out";
  EXPECT_EQ(bytes.substr(147, 17), std::string("fxdemo01") + std::string(9, '\0'));
  EXPECT_EQ(bytes.substr(138, 9), std::string("trader01") + std::string(1, '\0')) << "the logged-in user";
  EXPECT_EQ(bytes.substr(0, 138), std::string(138, 'x')) << "the rest as the layout filled it";
  LONG shorter = 150;
  EXPECT_EQ(Export<Presend>("OnPresendATLogin")(nullptr, "8610", reinterpret_cast<unsigned char*>(bytes.data()), &shorter),
            0);
  Set_InputPass("");
}

}  // namespace

namespace {

using namespace tradertest;

// Registering names in the dialog: a name is added once, a duplicate is
// refused with the duplicate message and a name with "|" (which would split
// in the stored list) with one that names the "|", and deleting takes it
// out of the list and the configured value.
TEST_F(AutoTrade, NamesAreRegisteredOnceAndDeleted) {
  ASSERT_NE(OpenTrading(), nullptr);
  IUXControl* dialog = OpenScreen("scr\\FXVMT02D2610.zsx");
  ASSERT_NE(dialog, nullptr);
  auto named = [&](const char* utf8) {
    BSTR text = SysAllocStringSjis(platform::Utf8ToSjis(utf8));
    Find(dialog, "editbox")->put_Value(text);
    SysFreeString(text);
    return Call("OnSaveATName", Find(dialog, "btnOK"));
  };
  auto stored = [] { return std::string(static_cast<const char*>(GetCfgValue("trader01_StrategyNames", "StrategyName", ""))); };
  boxes_->shown.clear();
  EXPECT_EQ(named("GoldenCross"), 1);
  EXPECT_EQ(stored(), "GoldenCross");
  EXPECT_TRUE(boxes_->shown.empty());
  dialog = OpenScreen("scr\\FXVMT02D2610.zsx");  // the first closed on success
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char* name;
    const char* refusal;  // the box's text; none when nothing is shown
  } cases[] = {{"GoldenCross", "同じストラテジー名は既に存在しています"},
               {"A|B", "ストラテジー名に「|」は使えません"},
               {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->shown.clear();
    EXPECT_EQ(named(c.name), 1);
    EXPECT_EQ(stored(), "GoldenCross") << "nothing more stored";
    ASSERT_EQ(boxes_->shown.size(), c.refusal ? 1u : 0u);
    if (c.refusal) {
      EXPECT_TRUE(Has(boxes_->shown[0].text, c.refusal)) << boxes_->shown[0].text;
      EXPECT_EQ(boxes_->shown[0].caption, "ストラテジー名エラー");
    }
  }
  EXPECT_EQ(named("Breakout"), 1);
  EXPECT_EQ(stored(), "GoldenCross|Breakout");
  IUXControl* remove = Find(screen_, "btndelete");
  BSTR which = SysAllocStringSjis("GoldenCross");
  remove->put_ExtraData(which);
  SysFreeString(which);
  EXPECT_EQ(Call("OnDeleteSelectedItem", remove), 1);
  EXPECT_EQ(stored(), "Breakout");
  IUXDataRecordset* records = Find<IUXDataRecordset>(screen_, "rs_grid");
  LONG count = 0;
  records->get_RecordCount(&count);
  EXPECT_EQ(count, 1) << "the grid shows what is left";
}

}  // namespace
