#pragma once
// Date fields, the month calendar that pops up under one and writes the
// chosen date back, and the clock of another time zone with its summer
// time. Dates are "yyyy/mm/dd" texts of the trading day (Japan time, as
// every date the client shows), whatever the machine's own zone.
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"
#include "zb_ctl/TxtSlider.h"

struct IUXControl;

namespace zb_ctl {

// "%04d/%02d/%02d" of the trading day of `when`.
ZB_CTL_EXPORT std::string DateText(std::time_t when);
// The midnight (Japan time) of a date text whose year is 1971-2999 and whose month
// and day exist; -1 for any other text (shorter than 10 characters too).
ZB_CTL_EXPORT std::time_t DateOfText(const std::string& text);
// The clock's text of `utc` for an hour offset: "hh:mm:ss".
ZB_CTL_EXPORT std::string ClockText(std::time_t utc, int offsetHours);
// The current time of the widgets; tests set a clock of their own.
ZB_CTL_EXPORT std::time_t Now();
ZB_CTL_EXPORT void SetNowForTests(std::time_t (*now)());

}  // namespace zb_ctl

// The calendar dialog: "Clear", "Close" and a month calendar.
class ZB_CTL_EXPORT CDlgMonth : public CDialog {
 public:
  static constexpr UINT kTemplate = 9, kClear = 4001, kClose = 4002, kCalendar = 4003;
  CDlgMonth();
  ~CDlgMonth() override;
  virtual void SetDateTarget(std::time_t start, IUXControl* cell);
  // The calendar dialog that is open, or null.
  static CDlgMonth* Opened();

 protected:
  BOOL OnInitDialog() override;
  void PostNcDestroy() override { delete this; }
  void OnSelect(NMHDR* notice, LRESULT* result);
  void OnClear();
  void OnCloseButton();
  void OnClose();
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  std::time_t m_tStart = 0;
  IUXControl* m_pCell = nullptr;
  DECLARE_MESSAGE_MAP()
};

// The calendar pop-up: a month calendar window under the cell.
class ZB_CTL_EXPORT CExMonthCalc : public CMonthCalCtrl {
 public:
  static constexpr int kWidth = 136, kHeight = 146;
  CExMonthCalc();
  ~CExMonthCalc() override;
  virtual BOOL CreateAtCell(std::time_t start, IUXControl* cell);
  // The calendar pop-up that is open, or null.
  static CExMonthCalc* Opened();

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnSelect(NMHDR* notice, LRESULT* result);
  void OnKillFocus(CWnd* next);
  void PostNcDestroy() override { delete this; }
  IUXControl* m_pCell = nullptr;
  std::time_t m_tStart = 0;
  HWND m_hHost = nullptr;
  POINT m_ptAt{};
  DECLARE_MESSAGE_MAP()
};

// The clock: a hidden window whose timer writes the time into its control.
class ZB_CTL_EXPORT CGClock : public CWnd {
 public:
  static constexpr UINT_PTR kTimer = 3001;
  static constexpr UINT kPeriod = 500;
  explicit CGClock(IUXControl* control);
  ~CGClock() override;
  int GetOffset() const { return m_nOffset; }
  // Whether the object is a clock of this library.
  static bool IsClock(const void* object);

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnTimer(UINT_PTR id);
  void ShowTime();
  IUXControl* m_pControl;
  int m_nOffset = 0;
  DECLARE_MESSAGE_MAP()
};

extern "C" {
ZB_CTL_EXPORT int GetToday(IUXControl* cell);
ZB_CTL_EXPORT int OnCreateDateCTL(IUXControl* cell);
ZB_CTL_EXPORT int OnCreateMonthCalc(IUXControl* control);
ZB_CTL_EXPORT int OnCreateMonthCalcVer0(IUXControl* control);
ZB_CTL_EXPORT int Clock_Create(IUXControl* control);
ZB_CTL_EXPORT int Clock_Destroy(IUXControl* control);
}
