// The order-signal forwarder and its sender thread.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "OrderSignalRecord.h"
#include "OrderTexts.h"
#include "Q2_Position.h"
#include "QNFormat.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace QN2 {
namespace {

constexpr UINT kDeliverMessage = 1000;
constexpr UINT kEndMessage = 2000;

std::atomic<unsigned> g_forwardCloseMs{kForwardCloseMs};

// The FX window and the log folder, written by forwarder constructors on
// the formula thread and read by every sender thread.
struct ForwardingTarget {
  std::mutex lock;
  HWND window = nullptr;
  std::string logFolder;
};

// Never destroyed: a sender thread given up at the process's exit may
// still read it.
ForwardingTarget& Target() {
  static ForwardingTarget* target = new ForwardingTarget;
  return *target;
}

void CopyText(char (&field)[100], const char* text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text, strnlen(text, sizeof field - 1));
}

std::tm LocalTm(std::time_t time) {
  std::tm t{};
  localtime_r(&time, &t);
  return t;
}

std::string Minutes(const std::tm& t) {
  return FormatString("%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
}

// The description's execution text as the FX client reads it.
const char* ExecutionWord(const Q2_Order& order) {
  bool exitLongOrSellShort = order.type == Q2_ORDER_EXITLONG || order.type == Q2_ORDER_SELLSHORT;
  if (order.execKind == Q2_EXEC_OR_HIGHER) return exitLongOrSellShort ? "At Limit" : "At Stop";
  if (order.execKind == Q2_EXEC_OR_LOWER) return exitLongOrSellShort ? "At Stop" : "At Limit";
  return "At Market";
}

void AppendLog(const OrderSignalRecord& record, const std::string& folder, bool delivered) {
  std::tm now = LocalTm(std::time(nullptr));
  std::string name =
      FormatString("%s%04d%02d%02d_zadEruvuv.txt", folder.c_str(), now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  std::FILE* file = std::fopen(platform::NativePath(name).c_str(), "ab");
  if (!file) return;
  std::string line = OrderSignalForwarder::LogLine(record, now.tm_hour, now.tm_min, now.tm_sec);
  line += delivered ? " > OK\n" : " > Fail\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fflush(file);
  std::fclose(file);
}

// Records between their post and their log line, shared by a forwarder
// and its sender thread (which holds it too, so that a thread given up at
// the forwarder's end touches nothing that went away).
struct Outstanding {
  std::mutex lock;
  std::condition_variable ended;
  std::deque<OrderSignalRecord*> records;  // posted, not yet logged, in order
  bool givenUp = false;  // the forwarder's end logged the rest as failed
  bool done = false;     // the thread left its loop
};

// The FX window's answer to one record: delivered only when the window
// answered within the time-out and accepted it (a non-zero answer).
bool Deliver(const OrderSignalRecord& record, HWND window) {
  if (!window) return false;
  COPYDATASTRUCT data{kOrderSignalDataCode, sizeof(OrderSignalRecord), const_cast<OrderSignalRecord*>(&record)};
  uintptr_t answer = 0;
  bool answered = SendMessageTimeout(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                     kForwardTimeoutMs, &answer) != 0;
  return answered && answer != 0;
}

// Delivers one record and logs "> OK" or "> Fail", unless the forwarder's
// end has given it up and logged it already.
void DeliverAndLog(OrderSignalRecord* record, Outstanding& outstanding) {
  HWND window;
  std::string folder;
  {
    std::lock_guard<std::mutex> guard(Target().lock);
    window = Target().window;
    folder = Target().logFolder;
  }
  bool givenUp;
  {
    std::lock_guard<std::mutex> guard(outstanding.lock);
    givenUp = outstanding.givenUp;
  }
  bool delivered = !givenUp && Deliver(*record, window);
  {
    std::lock_guard<std::mutex> guard(outstanding.lock);
    if (!outstanding.givenUp) AppendLog(*record, folder, delivered);
    std::erase(outstanding.records, record);
  }
  delete record;
}

}  // namespace

struct OrderSignalForwarder::Sender {
  std::thread thread;
  std::shared_ptr<Outstanding> outstanding = std::make_shared<Outstanding>();
};

HWND ForwardingWindow() {
  std::lock_guard<std::mutex> guard(Target().lock);
  return Target().window;
}

std::string ForwardingLogFolder() {
  std::lock_guard<std::mutex> guard(Target().lock);
  return Target().logFolder;
}

std::string OrderSignalForwarder::LogFolderOf(const std::string& currentDir) {
  std::size_t cut = currentDir.rfind('/');
  std::string parent = cut == std::string::npos ? currentDir : currentDir.substr(0, cut);
  return parent + "/log/";
}

OrderSignalForwarder::OrderSignalForwarder() {
  char cwd[1025] = {};
  std::string folder = LogFolderOf(getcwd(cwd, sizeof cwd - 1) ? cwd : "");
  char handle[1024] = {};
  GetProfileStringA("USER", "HWND", "", handle, sizeof handle);
  std::lock_guard<std::mutex> guard(Target().lock);
  Target().logFolder = folder;
  Target().window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atol(handle)));
}

bool OrderSignalForwarder::StartSender() {
  if (sender_) return true;
  if (senderFailed_) return false;
  // The thread makes its queue before this returns, so that no record
  // posted right after is lost.
  std::promise<DWORD> started;
  std::future<DWORD> id = started.get_future();
  try {
    sender_ = std::make_unique<Sender>();
    // The thread owns the promise, so that nothing it touches goes away
    // when this returns.
    sender_->thread = std::thread([started = std::move(started), outstanding = sender_->outstanding]() mutable {
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      started.set_value(GetCurrentThreadId());
      while (GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == kEndMessage) break;
        if (msg.message == kDeliverMessage)
          DeliverAndLog(reinterpret_cast<OrderSignalRecord*>(msg.wParam), *outstanding);
      }
      std::lock_guard<std::mutex> guard(outstanding->lock);
      outstanding->done = true;
      outstanding->ended.notify_all();
    });
  } catch (const std::system_error&) {
    sender_.reset();
    senderFailed_ = true;
    std::fputs("[오류] 스레드 생성 실패!\r\n", stdout);
    return false;
  }
  senderThreadId_ = id.get();
  return true;
}

OrderSignalForwarder::~OrderSignalForwarder() {
  if (!sender_ || !sender_->thread.joinable()) return;
  // Every record posted before the end message is delivered first, but a
  // stopped or hung FX window (each send waits up to its time-out) holds
  // the end for the close wait at most: the records left are logged as
  // failed here and the thread, left to finish its send, logs nothing more.
  Outstanding& outstanding = *sender_->outstanding;
  if (!PostThreadMessage(senderThreadId_, kEndMessage, 0, 0)) {
    sender_->thread.detach();
    return;
  }
  std::unique_lock<std::mutex> lock(outstanding.lock);
  auto closeWait = std::chrono::milliseconds(g_forwardCloseMs.load());
  if (outstanding.ended.wait_for(lock, closeWait, [&] { return outstanding.done; })) {
    lock.unlock();
    sender_->thread.join();
    return;
  }
  outstanding.givenUp = true;
  const std::string folder = ForwardingLogFolder();
  for (const OrderSignalRecord* record : outstanding.records) AppendLog(*record, folder, false);
  lock.unlock();
  sender_->thread.detach();
}

void SetForwardCloseWait(unsigned ms) { g_forwardCloseMs = ms; }

void OrderSignalForwarder::SetSymbolCode(const char* code) {
  if (code) CopyText(symbolCode_, code);
}

void OrderSignalForwarder::SetSymbolType(const char* type) {
  if (type) CopyText(symbolType_, type);
}

void OrderSignalForwarder::SetWorkspaceName(const char* name) {
  if (name) CopyText(workspaceName_, name);
}

void OrderSignalForwarder::SetPeriod(int periodType, int interval) {
  std::string text;
  switch (periodType) {
    case 0: text = "Year"; break;
    case 1: text = "Mon"; break;
    case 2: text = "Week"; break;
    case 3: text = "Day"; break;
    case 4: text = FormatString("%d Min", interval); break;
    case 5: text = FormatString("%d Tick", interval); break;
    case 6: text = FormatString("%d Sec", interval); break;
    default: text = FormatString("%d (unknown type = %d)", interval, periodType); break;
  }
  CopyText(period_, text.c_str());
}

std::string OrderSignalForwarder::FxSymbol(const char* code) {
  std::string c = code ? code : "";
  auto at = [&c](std::size_t i, int add) -> std::string {
    return i < c.size() ? std::string(1, static_cast<char>(c[i] + add)) : std::string();
  };
  // A code shorter than the positions used ends where the code ends.
  auto build = [&](std::size_t first, char separator, int add) {
    std::string out = "2";
    for (std::size_t i = first; i < first + 3; ++i) {
      if (i >= c.size()) return out;
      out += at(i, add);
    }
    out += separator;
    for (std::size_t i = first + 3; i < first + 6 && i < c.size(); ++i) out += at(i, add);
    return out;
  };
  if (!c.empty() && c[0] == 'B') return build(1, '*', 0);
  if (!c.empty() && c[0] == 'M') return build(1, '_', 32);
  return build(0, '/', 0);
}

OrderSignalRecord OrderSignalForwarder::BuildRecord(const Q2_Order& order) const {
  OrderSignalRecord r;
  std::memset(&r, 0, sizeof r);
  CopyText(r.fxSymbol, FxSymbol(symbolCode_).c_str());
  CopyText(r.symbolType, symbolType_);
  CopyText(r.orderTypeCode, GetOrderTypeCode(order.type));
  std::string description = FormatString("%s - %s #%d", ExecutionWord(order), GetOrderTypeText(order.type), order.shares);
  CopyText(r.description, description.c_str());
  r.price = static_cast<int32_t>((order.price + 1e-10) * std::pow(10.0, priceDecimals_));
  CopyText(r.barTime, Minutes(LocalTm(static_cast<std::time_t>(order.barTime))).c_str());
  CopyText(r.sendTime, Minutes(LocalTm(std::time(nullptr))).c_str());
  CopyText(r.signalName, order.signalName.c_str());
  CopyText(r.orderTypeText, GetOrderTypeText(order.type));
  CopyText(r.workspaceName, workspaceName_);
  CopyText(r.period, period_);
  CopyText(r.scope, "ALL");
  r.flag = 1;
  return r;
}

void OrderSignalForwarder::SendOrder(const Q2_Order& order) { PostRecord(BuildRecord(order)); }

void OrderSignalForwarder::PostRecord(const OrderSignalRecord& record) {
  if (!StartSender()) return;
  auto* copy = new OrderSignalRecord(record);
  Outstanding& outstanding = *sender_->outstanding;
  std::lock_guard<std::mutex> guard(outstanding.lock);
  if (PostThreadMessage(senderThreadId_, kDeliverMessage, reinterpret_cast<WPARAM>(copy), 0)) {
    outstanding.records.push_back(copy);
  } else {
    delete copy;
  }
}

std::string OrderSignalForwarder::LogLine(const OrderSignalRecord& r, int hour, int minute, int second) {
  return FormatString("%d:%d:%d, %s, %s, %s, %s, %ld, %s, %s, %s, %s, %s, %s, %s", hour, minute, second, r.fxSymbol,
                      r.symbolType, r.orderTypeCode, r.description, static_cast<long>(r.price), r.barTime,
                      r.sendTime, r.signalName, r.orderTypeText, r.workspaceName, r.period, r.scope);
}

}  // namespace QN2
