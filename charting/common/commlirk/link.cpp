// The link window's thread, the sender thread and the exports.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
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

// A record to an FX client that stopped answering fails after this time.
constexpr UINT kSendTimeoutMs = 5000;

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

  ~Link();
};

Link g_link;

void Log(const std::string& text) { commlirk::WriteStartLog(g_link.logHome, text); }

bool Queue(Command code, const std::string* text = nullptr) {
  std::string* copy = text ? new std::string(*text) : nullptr;
  DWORD sender = g_link.senderId;
  if (sender && PostThreadMessage(sender, code, reinterpret_cast<WPARAM>(copy), 0)) return true;
  delete copy;  // no sender: the command is lost
  return false;
}

// A record to the FX window; the terminating NUL travels with the text.
void SendRecord(uintptr_t code, const std::string& text, const std::string& logLine) {
  HWND fx = g_link.fxWindow;
  if (!IsWindow(fx)) {
    Log("Lirk ZIZ IsWindow error");
    return;
  }
  COPYDATASTRUCT cds{code, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
  uintptr_t result = 0;
  bool sent = SendMessageTimeout(fx, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, kSendTimeoutMs,
                                 &result) != 0;
  Log(sent ? logLine : logLine + " Fail!");
}

void PostToFx(UINT msg, WPARAM w, LPARAM l, const std::string& logLine) {
  bool posted = PostMessage(g_link.fxWindow, msg, w, l);
  Log(posted ? logLine : logLine + " Fail!");
}

void Carry(const MSG& m) {
  std::string* text = reinterpret_cast<std::string*>(m.wParam);
  LPARAM link = reinterpret_cast<LPARAM>(g_link.linkWindow.load());
  switch (m.message) {
    case kLogon: PostToFx(UM_LOGON, 1, link, "Send UM_LOGON to LirkZIZ"); break;
    case kLogonError: PostToFx(UM_LOGON, 0, link, "Send UM_LOGON error to LirkZIZ"); break;
    case kShutdown: PostToFx(UM_SHUTDOWN, 0, 0, "Send UM_SHUTDOWN to LirkZIZ"); break;
    case kStrategyList: SendRecord(LIRK_STGLIST, *text, "Send Strategy List: [" + *text + "]"); break;
    case kStrategyDelete: SendRecord(LIRK_STGDELETE, *text, "Send Strategy Delete: [" + *text + "]"); break;
    case kStrategyAdd: SendRecord(LIRK_STGADD, *text, "Send Strategy Add List: [" + *text + "]"); break;
    default: return;
  }
  delete text;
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

Link::~Link() {
  // Unloading: the sender delivers what it had queued and ends, then the
  // link window's thread.
  if (sender.joinable()) {
    PostThreadMessage(senderId, WM_QUIT, 0, 0);
    sender.join();
  }
  if (ui.joinable()) {
    PostThreadMessage(uiId, WM_QUIT, 0, 0);
    ui.join();
  }
}

}  // namespace

void FInitCommLirkZIZ() {
  if (g_link.started) return;
  g_link.started = true;
  std::promise<void> made;
  g_link.ui = std::thread(UiLoop, &made);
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
