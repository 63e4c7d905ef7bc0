#pragma once
// The feed's hidden window: the login retry timer (1) and the automatic
// reconnection countdown (2), the monitor console's commands (0x401) and
// texts posted for a message box outside the protocol's calls (0x804).
#include <string>

#include "platform/mfc/wnd.h"

class HVMonitor;
class QlsConn;
class QlsLogger;

inline constexpr UINT kMonitorCommandMessage = WM_USER + 1;
inline constexpr UINT kShowMessageMessage = WM_USER + 1028;

class QlsConnWnd : public CWnd {
 public:
  QlsConnWnd(QlsConn* owner, QlsLogger* logger) : owner_(owner), logger_(logger) {}
  ~QlsConnWnd() override;

  // An invisible child of the thread's main window (a hidden top-level
  // window when there is none yet).
  BOOL CreateHidden();
  void StartReconnectCountdown(int seconds);
  void StopReconnectCountdown();
  void StartRetryTimer(UINT milliseconds);
  // Posts a heap copy of the text; the window shows it in a box and frees it.
  void PostShowMessage(const std::string& text);
  int reconnectCountdown() const { return reconnectCountdown_; }
  HVMonitor* monitor() const { return monitor_; }

  int OnCreate(LPCREATESTRUCT cs);
  void OnTimer(UINT_PTR id);
  LRESULT OnMonitorCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);

 private:
  DECLARE_MESSAGE_MAP()

  QlsConn* owner_;
  QlsLogger* logger_;
  HVMonitor* monitor_ = nullptr;
  HWND monitorWindow_ = nullptr;  // the console frees itself when closed
  int reconnectCountdown_ = 0;
};
