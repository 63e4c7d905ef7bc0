// The connection window: timers of the login retry and the reconnection
// countdown, the monitor console's commands and posted message boxes.
#include <cstring>

#include "FeedModule.h"
#include "HVMonitor.h"
#include "QlsConn.h"
#include "QlsConnWnd.h"
#include "QNLog.h"
#include "hvcomm/Clock.h"
#include "platform/mfc/app.h"
#include "platform/mfc/styles.h"
#include "platform/win.h"

using namespace hvfeed;

namespace {
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT_PTR kCountdownTimer = 2;
}  // namespace

BEGIN_MESSAGE_MAP(QlsConnWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_MESSAGE(kMonitorCommandMessage, OnMonitorCommand)
  ON_MESSAGE(kShowMessageMessage, OnShowMessage)
END_MESSAGE_MAP()

QlsConnWnd::~QlsConnWnd() {
  // The console can be closed before this window goes, so its handle is tested with IsWindow
  // before it is destroyed.
  if (monitorWindow_ && ::IsWindow(monitorWindow_)) ::DestroyWindow(monitorWindow_);
  // The window is destroyed while the object is still a QlsConnWnd; in the base destructor this
  // class's message map would no longer apply.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QlsConnWnd::CreateHidden() {
  CWnd* main = AfxGetMainWnd();
  // A child window needs a parent, so without a main window it is created as a popup.
  const DWORD style = main && main->GetSafeHwnd() ? WS_CHILD : WS_POPUP;
  return CreateEx(0, nullptr, "QlsConnWnd", style, CRect(0, 0, 0, 0), main, 0);
}

int QlsConnWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // From here on the function returns 0 in every case: the console is an extra, and a -1 would
  // make the creation of the connection window itself fail.
  if (GetFeedSetting(kFeedMonitor) != "on") return 0;
  SwitchToFeedResources();
  monitor_ = new HVMonitor(this);
  if (!monitor_->Create(HVMonitor::IDD, nullptr)) {
    delete monitor_;
    monitor_ = nullptr;
    RestoreSavedResources();
    return 0;
  }
  monitorWindow_ = monitor_->GetSafeHwnd();
  monitor_->ShowWindow(SW_SHOWNORMAL);
  return 0;
}

void QlsConnWnd::StartReconnectCountdown(int seconds) {
  reconnectCountdown_ = seconds;
  hvcomm::clock_set_timer(GetSafeHwnd(), kCountdownTimer, 1000);
}

void QlsConnWnd::StopReconnectCountdown() {
  hvcomm::clock_kill_timer(GetSafeHwnd(), kCountdownTimer);
  reconnectCountdown_ = 0;
}

void QlsConnWnd::StartRetryTimer(UINT milliseconds) {
  hvcomm::clock_set_timer(GetSafeHwnd(), kRetryTimer, milliseconds);
}

void QlsConnWnd::OnTimer(UINT_PTR id) {
  if (id == kRetryTimer) {
    // A window timer repeats until it is killed. It is stopped before the event because the login
    // may start it again, and a later kill would stop the new one.
    hvcomm::clock_kill_timer(GetSafeHwnd(), kRetryTimer);
    owner_->DispatchEvent(kEventRetry, nullptr);
    return;
  }
  if (id != kCountdownTimer) return;
  // The last tick reconnects first and then shows the count 0 (the new
  // login stops the countdown on its way).
  const int left = reconnectCountdown_ - 1;
  if (reconnectCountdown_ == 1) {
    hvcomm::clock_kill_timer(GetSafeHwnd(), kCountdownTimer);
    owner_->DispatchEvent(kEventAutoReconnect, nullptr);
  }
  reconnectCountdown_ = left > 0 ? left : 0;
  owner_->SetMsgToLoginDlg(qnlog::FillMessageText(Message("MCMI_AUTO_RECONNECT"), {left}));
}

LRESULT QlsConnWnd::OnMonitorCommand(WPARAM wParam, LPARAM) {
  const char* command = reinterpret_cast<const char*>(wParam);
  if (!command) return 0;
  const std::string text = TrimText(command);
  if (text.empty()) return 0;
  const std::vector<std::string> words = SplitText(text, ' ');
  const std::string& first = words[0];
  const std::string second = words.size() > 1 ? words[1] : std::string();
  if (first == "RefreshMaster") {
    owner_->QueryData("RefreshMaster", "", nullptr);
  } else if (first == "TestClearAskBid") {
    QN2::QnTranReal* real = owner_->FindTranReal("JTPA06V");
    if (!real) return 0;
    // Fields 6 and 7 are ask and bid. Without an argument, or with "0", they become 910 and 900;
    // any other argument passes -1, which SetScaledFieldNum stores as SF_NUM_NONE.
    const bool values = words.size() < 2 || second == "0";
    owner_->SetScaledFieldNum(real, 6, values ? 910 : -1, 1.0);
    owner_->SetScaledFieldNum(real, 7, values ? 900 : -1, 1.0);
    real->OnQuote(std::time(nullptr));
  } else if (first == "M001") {
    owner_->OnServerMessage("M001Server Maintenance Soon");
  } else if (first == "M002") {
    owner_->OnServerMessage("M002Server in Maintenance");
  } else if (first == "GetFeedInfo") {
    if (words.size() < 2 || second == "pw") return 0;
    // The saved password is never shown.
    ::MessageBoxA(GetSafeHwnd(), second == "pw" ? "" : owner_->GetFeedInfo(second.c_str()), "", MB_OK);
  } else {
    // Any other first word is passed on as the name of a query, and the words after it are
    // dropped.
    owner_->QueryData(first.c_str(), nullptr, nullptr);
  }
  return 0;
}

// The copy is the window's once it takes the message; a window destroyed
// before it took it, or a post that fails, frees it through the post.
void QlsConnWnd::PostShowMessage(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  platform::PostOwningMessage(GetSafeHwnd(), kShowMessageMessage, reinterpret_cast<WPARAM>(copy), 0,
                              [copy] { delete[] copy; });
}

LRESULT QlsConnWnd::OnShowMessage(WPARAM wParam, LPARAM) {
  char* text = reinterpret_cast<char*>(wParam);
  if (!text) return 0;
  ::MessageBoxA(GetSafeHwnd(), text, "", MB_OK);
  // This handler owns the text once the message has arrived. It is freed after the box has closed,
  // since MessageBoxA returns only then.
  delete[] text;
  return 0;
}
