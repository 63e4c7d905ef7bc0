#pragma once
// The main frame's status bar: the message pane, the alert and event
// buttons that flash while there is something new, the online/offline
// button and the clock on the data server's time.
#include <memory>

#include "QNShellWidgets.h"
#include "platform/toolkit/widgets.h"

class CQNStatusBar : public CXTPStatusBar {
 public:
  static constexpr UINT kClockPane = 33031, kAlertPane = 33032, kEventPane = 33033, kOnlinePane = 33034;
  static constexpr UINT kClockTimer = 2048;
  static constexpr UINT kOfflineBitmap = 204, kOnlineBitmap = 205;

  CQNStatusBar();
  ~CQNStatusBar() override;

  void SetServerTime(int serverTime);
  void SetOnline(int online);
  void StartAlertFlash() { alert_.StartFlash(); }
  void StopAlertFlash() { alert_.StopFlash(); }
  void StartEventFlash() { event_.StartFlash(); }
  void StopEventFlash() { event_.StopFlash(); }
  void SetSymbolCount(int, int) {}
  void UpdateClock();

  // What the panes show (tests and pictures).
  int ClockOffset() const { return clockOffset_; }
  int OnlineBitmap() const { return onlineBitmap_; }
  CQNFlashButton& AlertButton() { return alert_; }
  CQNFlashButton& EventButton() { return event_; }
  CXTButton& OnlineButton() { return online_; }
  SIZE PaneSize(int position) const { return sizes_[position]; }
  // The clock text for a time in seconds, in local time: "<date> <time>"
  // in the system's short date and 24-hour time ("2024/01/02 9:05:07").
  static CString ClockText(long long seconds);

 protected:
  BOOL OnCreate() override;
  void OnDestroy() override;
  void OnTimer(UINT id) override;
  void OnCommand(UINT id) override;

 private:
  BOOL AddButtonPane(CXTButton& button, UINT id, int position);
  CXTPStatusBarPane* clock_ = nullptr;
  CQNFlashButton alert_;
  CQNFlashButton event_;
  CXTButton online_;
  int clockOffset_ = 0;
  int lastServerTime_ = 0;
  int onlineBitmap_ = kOfflineBitmap;
  SIZE sizes_[6] = {};
};

// The docking panes' tab paint manager: vertical tab fonts from the
// system's icon-title font.
class CQNTabPaintManager : public CXTPTabPaintManager {
 public:
  void RefreshMetrics() override;
};
