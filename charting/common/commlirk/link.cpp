// The link window's thread, the sender thread and the exports.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "QnCommLirk.h"
#include "QnCommonData.h"
#include "startlog.h"

namespace {

// Sender commands: thread messages, a heap copy of the text in wParam
// for 103-105 (freed by the sender).
enum Command : UINT {
  kLogon = 100,
  kLogonError = 101,
  kShutdown = 102,
  kStrategyList = 103,
  kStrategyDelete = 104,
  kStrategyAdd = 105,
};

// A record to an FX client that stopped answering fails after sendMs;
// unloading waits closeMs for the commands still queued before it gives
// them up as failed (a stopped or hung FX client).
std::atomic<unsigned> g_sendTimeoutMs{commlirk::TimeOuts{}.sendMs};
std::atomic<unsigned> g_closeWaitMs{commlirk::TimeOuts{}.closeMs};

// A command between its queueing and its log line.
struct Pending {
  UINT code;
  const std::string* text;  // owned by the sender, which frees it
};

struct Link {
  std::atomic<HWND> fxWindow{nullptr};
  std::atomic<HWND> mainFrame{nullptr};
  std::atomic<HWND> linkWindow{nullptr};
  std::atomic<int32_t> blocking{0};
  std::string userId;

  std::mutex listMutex;
  std::list<std::string> strategies;

  std::string logHome;  // read once, right after the link window is made
  std::atomic<DWORD> senderId{0};
  std::atomic<DWORD> uiId{0};
  std::thread sender;
  std::thread ui;
  bool started = false;

  // Commands queued and not yet logged, in order; the one being carried
  // out is the first.
  std::mutex pendingMutex;
  std::condition_variable senderEnded;
  std::deque<Pending> pending;
  bool givenUp = false;     // unloading logged the rest as failed
  bool senderDone = false;  // the sender left its loop
};

// Never destroyed: a sender given up while unloading may still be waiting
// for the FX client when the rest of the process is torn down.
Link& g_link = *new Link;

// Unloads the link when the library or the process goes away.
struct LinkEnd {
  ~LinkEnd();
} g_linkEnd;

void Log(const std::string& text) { commlirk::WriteStartLog(g_link.logHome, text); }

bool Queue(Command code, const std::string* text = nullptr) {
  std::string* copy = text ? new std::string(*text) : nullptr;
  DWORD sender = g_link.senderId;
  // Under the lock, so that the sender, which takes it to log, never
  // carries out a command that is not yet pending.
  std::lock_guard lock(g_link.pendingMutex);
  if (sender && PostThreadMessage(sender, code, reinterpret_cast<WPARAM>(copy), 0)) {
    g_link.pending.push_back({code, copy});
    return true;
  }
  delete copy;  // no sender: the command is lost
  return false;
}

// The log line of a command.
std::string CommandLine(UINT code, const std::string* text) {
  switch (code) {
    case kLogon: return "Send UM_LOGON to LirkZIZ";
    case kLogonError: return "Send UM_LOGON error to LirkZIZ";
    case kShutdown: return "Send UM_SHUTDOWN to LirkZIZ";
    case kStrategyList: return "Send Strategy List: [" + *text + "]";
    case kStrategyDelete: return "Send Strategy Delete: [" + *text + "]";
    default: return "Send Strategy Add List: [" + *text + "]";
  }
}

std::string Outcome(const std::string& logLine, bool ok) { return ok ? logLine : logLine + " Fail!"; }

// A record to the FX window; the terminating NUL travels with the text.
// Gives the log line of what happened.
std::string SendRecord(uintptr_t code, const std::string& text, const std::string& logLine) {
  HWND fx = g_link.fxWindow;
  if (!IsWindow(fx)) return "Lirk ZIZ IsWindow error";
  COPYDATASTRUCT cds{code, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
  uintptr_t result = 0;
  bool sent = SendMessageTimeout(fx, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, g_sendTimeoutMs,
                                 &result) != 0;
  return Outcome(logLine, sent);
}

std::string PostToFx(UINT msg, WPARAM w, LPARAM l, const std::string& logLine) {
  return Outcome(logLine, PostMessage(g_link.fxWindow, msg, w, l));
}

std::string CarryOut(UINT code, const std::string* text) {
  LPARAM link = reinterpret_cast<LPARAM>(g_link.linkWindow.load());
  const std::string line = CommandLine(code, text);
  switch (code) {
    case kLogon: return PostToFx(UM_LOGON, 1, link, line);
    case kLogonError: return PostToFx(UM_LOGON, 0, link, line);
    case kShutdown: return PostToFx(UM_SHUTDOWN, 0, 0, line);
    case kStrategyList: return SendRecord(LIRK_STGLIST, *text, line);
    case kStrategyDelete: return SendRecord(LIRK_STGDELETE, *text, line);
    default: return SendRecord(LIRK_STGADD, *text, line);
  }
}

// Carries out the first pending command and logs it, unless unloading has
// given it up and logged it already.
void Carry(const MSG& m) {
  std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(m.wParam));
  std::unique_lock lock(g_link.pendingMutex);
  bool givenUp = g_link.givenUp;
  lock.unlock();
  std::string logged = givenUp ? std::string() : CarryOut(m.message, text.get());
  lock.lock();
  if (!g_link.givenUp) Log(logged);
  if (!g_link.pending.empty()) g_link.pending.pop_front();
}

// Carries out the commands one at a time, in the order queued, until
// WM_QUIT; commands queued before the quit are still delivered.
void SenderLoop(std::promise<void>* ready) {
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts
  g_link.senderId = GetCurrentThreadId();
  ready->set_value();
  while (GetMessage(&m, nullptr, 0, 0))
    if (m.message >= kLogon && m.message <= kStrategyAdd) Carry(m);
  std::lock_guard lock(g_link.pendingMutex);
  g_link.senderDone = true;
  g_link.senderEnded.notify_all();
}

std::string StrategyListText() {
  std::lock_guard lock(g_link.listMutex);
  std::string text;
  for (const std::string& name : g_link.strategies) text += name + "|";
  if (!text.empty()) text.pop_back();
  return text;
}

LRESULT LinkWindowProc(HWND, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case UM_QUERYOWNER:
      return g_link.blocking > 0 ? 0 : reinterpret_cast<LRESULT>(g_link.fxWindow.load());
    case UM_SHUTDOWN:
      if (HWND frame = g_link.mainFrame) SendMessage(frame, UM_SHUTDOWN, w, l);
      return 1;
    case UM_STGLIST: {
      std::string text = StrategyListText();
      Queue(kStrategyList, &text);
      return 1;
    }
    case UM_AUTOORDER:
      Log(w ? "AutoOrder ON" : "AutoOrder off");
      if (HWND frame = g_link.mainFrame) PostMessage(frame, UM_AUTOORDER, w, l);
      return 1;
    default:
      return 0;
  }
}

void StartSender() {
  std::promise<void> ready;
  try {
    g_link.sender = std::thread(SenderLoop, &ready);
  } catch (const std::system_error&) {
    std::fputs("[오류] 스레드 생성 실패!\r\n", stdout);
    return;
  }
  ready.get_future().wait();
}

// The link window's thread: makes the hidden link window, starts the
// sender, then serves the FX client until WM_QUIT.
void UiLoop(std::promise<void>* made) {
  HWND link = CreateMessageWindow("#32770", "Dialog", LinkWindowProc);
  g_link.linkWindow = link;
  g_link.uiId = GetCurrentThreadId();
  StartSender();
  g_link.logHome = FnGetCommonData(OVPATH_HOME);
  made->set_value();
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  DestroyWindow(link);
}

LinkEnd::~LinkEnd() {
  // Unloading: the sender delivers what it had queued and ends, then the
  // link window's thread. An FX client that is stopped or hung holds this
  // for its close wait at most: the commands left are logged as failed here,
  // and the sender, left to finish its send, logs nothing more.
  if (g_link.sender.joinable()) {
    PostThreadMessage(g_link.senderId, WM_QUIT, 0, 0);
    std::unique_lock lock(g_link.pendingMutex);
    auto closeWait = std::chrono::milliseconds(g_closeWaitMs.load());
    if (g_link.senderEnded.wait_for(lock, closeWait, [] { return g_link.senderDone; })) {
      lock.unlock();
      g_link.sender.join();
    } else {
      g_link.givenUp = true;
      for (const Pending& p : g_link.pending) Log(CommandLine(p.code, p.text) + " Fail!");
      lock.unlock();
      g_link.sender.detach();
    }
  }
  if (g_link.ui.joinable()) {
    PostThreadMessage(g_link.uiId, WM_QUIT, 0, 0);
    g_link.ui.join();
  }
}

}  // namespace

void FInitCommLirkZIZ() {
  if (g_link.started) return;
  std::promise<void> made;
  try {
    g_link.ui = std::thread(UiLoop, &made);
  } catch (const std::system_error& e) {
    // Without its thread the link stays down; a later call tries again.
    std::fprintf(stderr, "commlirk: Fail! no thread for the link window: %s\n", e.what());
    return;
  }
  g_link.started = true;
  made.get_future().wait();
}

void FSetLirkInfo(std::string userId, std::string fxWindow, HWND mainFrame) {
  g_link.userId = std::move(userId);
  g_link.fxWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(fxWindow.c_str(), nullptr, 10)));
  g_link.mainFrame = mainFrame;
}

void FSendConnect(int ok) { Queue(ok ? kLogon : kLogonError); }

void FSendShutdown() { Queue(kShutdown); }

void FSetStrategyList(const std::list<std::string>* names) {
  std::lock_guard lock(g_link.listMutex);
  g_link.strategies = names ? *names : std::list<std::string>{};
}

void FStgAdd(std::string name) {
  {
    std::lock_guard lock(g_link.listMutex);
    auto& list = g_link.strategies;
    if (std::find(list.begin(), list.end(), name) != list.end()) return;
    list.push_back(name);
  }
  Queue(kStrategyAdd, &name);
}

void FStgDelete(std::string name) {
  {
    std::lock_guard lock(g_link.listMutex);
    auto& list = g_link.strategies;
    if (auto it = std::find(list.begin(), list.end(), name); it != list.end()) list.erase(it);
  }
  Queue(kStrategyDelete, &name);
}

void FCannotAutoOrder(int reason) {
  if (reason) {
    ++g_link.blocking;
    return;
  }
  int32_t count = g_link.blocking;
  while (count > 0 && !g_link.blocking.compare_exchange_weak(count, count - 1)) {
  }
}

void commlirk::SetTimeOuts(const TimeOuts& timeOuts) {
  g_sendTimeoutMs = timeOuts.sendMs;
  g_closeWaitMs = timeOuts.closeMs;
}
