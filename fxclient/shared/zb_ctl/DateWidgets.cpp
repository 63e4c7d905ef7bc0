// Date fields, the calendar dialog and pop-up under a date cell, and the
// clock of another time zone.
#include "zb_ctl/DateWidgets.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "ControlText.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

extern "C" const unsigned char zb_ctl_rc[];
extern "C" const size_t zb_ctl_rc_size;
// Registers the embedded resources under the name that OnCreateMonthCalc selects before it creates
// the dialog.
QN_REGISTER_RESOURCE("zb_ctl", "RC", 1, zb_ctl_rc, zb_ctl_rc_size);

namespace zb_ctl {

namespace {

std::time_t SystemNow() { return std::time(nullptr); }
// Time is read through this pointer, so SetNowForTests moves the dates, calendars and clocks
// together.
std::time_t (*g_now)() = &SystemNow;

// Years outside this range are refused in DateOfText and replaced by today in ChosenText.
constexpr int kFirstYear = 1971, kLastYear = 2999;
// The dates are the trading day's, Japan's (UTC+9), as every time the
// client shows, whatever the machine's own zone.
constexpr std::time_t kTradingZone = 9 * 3600;
constexpr char kDateCell[] = "cell_Date";

constexpr auto& PutText = SetControlText;

// The chosen date written into the cell's Text and the parent's Text and
// Value (the cell's Value keeps what it had).
void WriteDate(IUXControl* cell, const std::string& text) {
  if (!cell) return;
  PutText(cell, &IUXControl::put_Text, text);
  // ParentOf returns a reference of ours, hence the holder.
  Held<IUXControl> parent;
  parent.p = ParentOf(cell);
  PutText(parent.p, &IUXControl::put_Text, text);
  PutText(parent.p, &IUXControl::put_Value, text);
}

// A chosen day as text; today's date when its year is out of range.
std::string ChosenText(const SYSTEMTIME& day) {
  if (day.wYear < kFirstYear || day.wYear > kLastYear) return DateText(Now());
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", day.wYear, day.wMonth, day.wDay);
  return text;
}

SYSTEMTIME DayOf(std::time_t when) {
  const std::tm local = TradingTime(when);
  // SYSTEMTIME has the weekday before the day of the month, and counts months from 1 and years
  // from 0, where tm counts from 0 and 1900.
  return SYSTEMTIME{static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
                    static_cast<WORD>(local.tm_wday), static_cast<WORD>(local.tm_mday), 0, 0, 0, 0};
}

// The start date of a calendar opened for the cell.
std::time_t StartOf(IUXControl* cell) {
  const std::time_t date = DateOfText(ControlText(cell, &IUXControl::get_Text));
  // Text that is no date opens the calendar on today.
  return date >= 0 ? date : Now();
}

// The point under the cell's left edge (bottom - 1) on the screen.
POINT UnderCell(IUXControl* cell, HWND host) {
  // Zeroed, so a null cell gives a defined point; without a host the point stays in the cell's own
  // coordinates.
  RECT r{};
  if (cell) cell->GetCtrlRect(&r);
  POINT at{r.left, r.bottom - 1};
  if (host) ::ClientToScreen(host, &at);
  return at;
}

HWND HostOf(IUXControl* control) {
  Held<IOleWindow> ole;
  HWND host = nullptr;
  if (control && control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole.p)) == S_OK && ole)
    ole->GetWindow(&host);
  return host;
}

// The calendar created last. Constructors set these two, and a destructor clears its pointer only
// if it still names that object, so an older one going away does not hide a newer one.
CDlgMonth* g_openDialog = nullptr;
CExMonthCalc* g_openPopup = nullptr;

// Addresses of the living clocks, entered by the constructor and erased by the destructor; IsClock
// relies on it.
std::set<const void*>& Clocks() {
  static std::set<const void*> clocks;
  return clocks;
}

}  // namespace

std::string DateText(std::time_t when) {
  const std::tm local = TradingTime(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

// Reads fixed positions and does not look at the separators or at text after the tenth character,
// so "2024-03-15" is read like "2024/03/15". The result is -1 for no date; it cannot be mistaken
// for one, since midnight in Japan on the first day of 1971 is already well above zero.
std::time_t DateOfText(const std::string& text) {
  if (text.size() < 10) return -1;
  const int year = std::atoi(text.substr(0, 4).c_str());
  const int month = std::atoi(text.substr(5, 2).c_str());
  const int day = std::atoi(text.substr(8, 2).c_str());
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > GetMonthCount(year, month))
    return -1;
  std::tm day0{};
  day0.tm_year = year - 1900;
  day0.tm_mon = month - 1;
  day0.tm_mday = day;
  // timegm takes the fields as UTC, and midnight in Japan comes nine hours earlier: 2024/03/15
  // gives 15:00 UTC on the 14th.
  return timegm(&day0) - kTradingZone;
}

std::string ClockText(std::time_t utc, int offsetHours) {
  std::tm t{};
  gmtime_r(&utc, &t);
  // Counting from the day of the month keeps the sum positive for offsets down to -24: 03:00 on
  // the 1st with -5 is 24 + 3 - 5 = 22 hours.
  const int64_t s = ((static_cast<int64_t>(t.tm_mday) * 24 + t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec +
                    static_cast<int64_t>(offsetHours) * 3600;
  char text[64];
  // Whole days are taken off the hours: 20:00 on the 10th with +9 is 269 hours, less 11 * 24
  // leaves 05.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600 - (s / 86400) * 24),
                static_cast<int>(s / 60 - (s / 3600) * 60), static_cast<int>(s - (s / 60) * 60));
  return text;
}

std::time_t Now() { return g_now(); }
// Null brings the system clock back.
void SetNowForTests(std::time_t (*now)()) { g_now = now ? now : &SystemNow; }

}  // namespace zb_ctl

using zb_ctl::Held;

// ---- the calendar dialog

BEGIN_MESSAGE_MAP(CDlgMonth, CDialog)
  ON_NOTIFY(MCN_SELECT, CDlgMonth::kCalendar, OnSelect)
  ON_BN_CLICKED(CDlgMonth::kClear, OnClear)
  ON_BN_CLICKED(CDlgMonth::kClose, OnCloseButton)
  ON_WM_CLOSE()
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CDlgMonth::CDlgMonth() { zb_ctl::g_openDialog = this; }
CDlgMonth::~CDlgMonth() {
  if (zb_ctl::g_openDialog == this) zb_ctl::g_openDialog = nullptr;
}
CDlgMonth* CDlgMonth::Opened() { return zb_ctl::g_openDialog; }

// To be called before Create, because OnInitDialog already reads the start date.
void CDlgMonth::SetDateTarget(std::time_t start, IUXControl* cell) {
  m_tStart = start;
  m_pCell = cell;
}

BOOL CDlgMonth::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* calendar = static_cast<CMonthCalCtrl*>(GetDlgItem(kCalendar))) {
    const SYSTEMTIME day = zb_ctl::DayOf(m_tStart);
    calendar->SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
  }
  return TRUE;
}

void CDlgMonth::OnSelect(NMHDR* notice, LRESULT* result) {
  // Posted, not sent, so OnClose destroys the window only after this handler has written the date.
  PostMessage(WM_CLOSE);
  const auto* change = reinterpret_cast<const NMSELCHANGE*>(notice);
  zb_ctl::WriteDate(m_pCell, zb_ctl::ChosenText(change->stSelStart));
  if (result) *result = 0;
}

void CDlgMonth::OnClear() {
  PostMessage(WM_CLOSE);
  // Empties the Text of cell and parent and the parent's Value.
  zb_ctl::WriteDate(m_pCell, "");
}

void CDlgMonth::OnCloseButton() { DestroyWindow(); }
void CDlgMonth::OnClose() { DestroyWindow(); }

void CDlgMonth::OnActivate(UINT state, CWnd*, BOOL) {
  // A click elsewhere closes the calendar. Losing activation while still hidden is ignored, so the
  // dialog survives the time between its creation and ShowWindow.
  if (state == WA_INACTIVE && IsWindowVisible()) DestroyWindow();
}

// ---- the calendar pop-up

BEGIN_MESSAGE_MAP(CExMonthCalc, CMonthCalCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(MCN_SELECT, OnSelect)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CExMonthCalc::CExMonthCalc() { zb_ctl::g_openPopup = this; }
CExMonthCalc::~CExMonthCalc() {
  if (zb_ctl::g_openPopup == this) zb_ctl::g_openPopup = nullptr;
}
CExMonthCalc* CExMonthCalc::Opened() { return zb_ctl::g_openPopup; }

BOOL CExMonthCalc::CreateAtCell(std::time_t start, IUXControl* cell) {
  // The members are set before CreateEx, which sends WM_CREATE before it returns, and OnCreate
  // reads the start date.
  m_tStart = start;
  m_pCell = cell;
  m_hHost = zb_ctl::HostOf(cell);
  m_ptAt = zb_ctl::UnderCell(cell, m_hHost);
  return CreateEx(0, "SysMonthCal32", nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER | WS_TABSTOP, m_ptAt.x, m_ptAt.y,
                  kWidth, kHeight, m_hHost, nullptr);
}

int CExMonthCalc::OnCreate(LPCREATESTRUCT) {
  // The month calendar's own creation must run first, or it could not take the selection.
  const int result = static_cast<int>(Default());
  const SYSTEMTIME day = zb_ctl::DayOf(m_tStart);
  SetCurSel(&day);
  return result;
}

void CExMonthCalc::OnSelect(NMHDR* notice, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMSELCHANGE*>(notice);
  zb_ctl::WriteDate(m_pCell, zb_ctl::ChosenText(change->stSelStart));
  if (result) *result = 0;
  // Comes last, after the members and the notice have been used.
  DestroyWindow();
}

void CExMonthCalc::OnKillFocus(CWnd*) { DestroyWindow(); }

// ---- the clock

BEGIN_MESSAGE_MAP(CGClock, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CGClock::CGClock(IUXControl* control) : m_pControl(control) { zb_ctl::Clocks().insert(this); }

CGClock::~CGClock() {
  // Erased before the window goes, so IsClock no longer accepts this address.
  zb_ctl::Clocks().erase(this);
  if (GetSafeHwnd()) {
    KillTimer(kTimer);
    DestroyWindow();
  }
}

// Compares the address without touching the object, so a stale or foreign pointer may be passed.
bool CGClock::IsClock(const void* object) { return object && zb_ctl::Clocks().count(object) > 0; }

int CGClock::OnCreate(LPCREATESTRUCT) {
  // The offset from UTC in hours; missing or non-numeric data counts as 0.
  m_nOffset = std::atoi(zb_ctl::ControlText(m_pControl, &IUXControl::get_ExtraData).c_str());
  const std::string section = zb_ctl::ControlText(m_pControl, &IUXControl::get_Param);
  if (!section.empty()) {
    const char* s = section.c_str();
    const std::tm local = TradingTime(zb_ctl::Now());
    const int year = local.tm_year + 1900;
    // Dates become plain numbers that compare in calendar order: 2024/03/15 is 20240315.
    const int today = year * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    const int start = GetDate_DayOfWeek(year, GetCfgInt(s, "SummerStMonth", -1), GetCfgInt(s, "SummerStWDay", -1),
                                        GetCfgInt(s, "SummerStWeek", -1));
    const int end = GetDate_DayOfWeek(year, GetCfgInt(s, "SummerEdMonth", -1), GetCfgInt(s, "SummerEdWDay", -1),
                                      GetCfgInt(s, "SummerEdWeek", -1));
    // A section without the rule's keys gives no dates, so no summer hour.
    if (start > 0 && end > 0 && start <= today && today <= end) ++m_nOffset;
  }
  // Shown at once, so the text need not wait for the first tick.
  ShowTime();
  SetTimer(kTimer, kPeriod);
  return 0;
}

void CGClock::OnTimer(UINT_PTR id) {
  if (id == kTimer) ShowTime();
}

void CGClock::ShowTime() {
  zb_ctl::SetControlText(m_pControl, &IUXControl::put_Text, zb_ctl::ClockText(zb_ctl::Now(), m_nOffset));
}

// ---- handlers

extern "C" {

int GetToday(IUXControl* cell) {
  if (!cell) return 1;
  const std::string today = zb_ctl::DateText(zb_ctl::Now());
  // Only Value is set here, for the cell and its parent; Text stays as it was, unlike after a
  // choice in the calendar.
  zb_ctl::SetControlText(cell, &IUXControl::put_Value, today);
  Held<IUXControl> parent;
  parent.p = zb_ctl::ParentOf(cell);
  zb_ctl::SetControlText(parent.p, &IUXControl::put_Value, today);
  return 1;
}

int OnCreateDateCTL(IUXControl* cell) {
  Held<IUXControl> parent;
  parent.p = zb_ctl::ParentOf(cell);
  if (!parent) return 0;
  std::string field = zb_ctl::ControlText(parent.p, &IUXControl::get_Param);
  // Only the part before the first '|' counts, cut to 49 characters; without a '|' it is the whole
  // text.
  field = field.substr(0, field.find('|')).substr(0, 49);
  // "NULL" starts the field empty, ten characters are taken as the date without a check, and
  // anything else, an empty parameter included, gives today. So "2024/03/15|x" starts with
  // 2024/03/15.
  const std::string value = field == "NULL" ? "" : field.size() == 10 ? field : zb_ctl::DateText(zb_ctl::Now());
  zb_ctl::SetControlText(cell, &IUXControl::put_Value, value);
  zb_ctl::SetControlText(parent.p, &IUXControl::put_Value, value);
  return 1;
}

int OnCreateMonthCalc(IUXControl* control) {
  Held<IUXControl> cell;
  if (!GetControl(control, zb_ctl::kDateCell, &cell.p)) return 1;
  const std::time_t start = zb_ctl::StartOf(cell.p);
  HWND host = zb_ctl::HostOf(control);
  const POINT at = zb_ctl::UnderCell(cell.p, host);
  auto* dialog = new CDlgMonth;
  dialog->SetDateTarget(start, cell.p);
  BOOL made = FALSE;
  {
    // The dialog template is looked up in this library's resources, and only for the length of
    // this block.
    AfxResourceModule scope("zb_ctl", 0);
    made = dialog->Create(CDlgMonth::kTemplate, CWnd::FromHandle(host));
  }
  if (!made) {
    // Without a window no close message will ever come, so the object is deleted here.
    delete dialog;
    return 1;
  }
  dialog->ShowWindow(SW_SHOW);
  // Only the position changes: the size comes from the template, and the null window is ignored
  // because of SWP_NOZORDER.
  dialog->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return 1;
}

int OnCreateMonthCalcVer0(IUXControl* control) {
  Held<IUXControl> cell;
  if (!GetControl(control, zb_ctl::kDateCell, &cell.p)) return 1;
  auto* calendar = new CExMonthCalc;
  // Creation also shows the pop-up at its place, as the point and WS_VISIBLE go into CreateEx.
  // Failure is reported as 0, where OnCreateMonthCalc answers 1.
  const BOOL made = calendar->CreateAtCell(zb_ctl::StartOf(cell.p), cell.p);
  if (!made) delete calendar;
  return made;
}

int Clock_Create(IUXControl* control) {
  if (!control) return 1;
  auto* clock = new CGClock(control);
  // Stored so that Clock_Destroy can find the clock again.
  control->put_UsrData(clock);
  // An unseen window without size, there to receive the timer; its OnCreate already writes the
  // first time into the control.
  clock->CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  return 1;
}

int Clock_Destroy(IUXControl* control) {
  void* data = nullptr;
  // The user data is cast only when it is a living clock, so other data is left alone.
  if (!control || control->get_UsrData(&data) != S_OK || !CGClock::IsClock(data)) return 1;
  delete static_cast<CGClock*>(data);
  // Cleared after the delete, so a second call finds nothing to destroy.
  control->put_UsrData(nullptr);
  return 1;
}

}  // extern "C"
