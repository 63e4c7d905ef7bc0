#include "ReportProgressWnd.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "ReportEnv.h"
#include "ReportMessages.h"
#include "platform/mfc/app.h"

namespace {

constexpr unsigned kInputEvery = 64;

using rptmsg::Message;

}  // namespace

BEGIN_MESSAGE_MAP(CReportProgressWnd, CProgressWndBase)
  ON_WM_CLOSE()
  ON_BN_CLICKED(CReportProgressWnd::kCancelId, OnCancel)
END_MESSAGE_MAP()

CReportProgressWnd::CReportProgressWnd()
    : CProgressWndBase(Message(rptmsg::kProgressTitle), Message(rptmsg::kProgressCancel)) {}

CReportProgressWnd::CReportProgressWnd(CWnd* parent, const char* title, BOOL smooth) : CReportProgressWnd() {
  Create(parent, title, smooth);
}

CReportProgressWnd::~CReportProgressWnd() { DestroyWindow(); }

// Top-most, so that it stays in sight over the report while the log is read.
BOOL CReportProgressWnd::Create(CWnd* parent, const char* title, BOOL smooth) {
  if (!CreateProgressWindow(parent, title, WS_EX_TOPMOST, smooth)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CReportProgressWnd::GoModal(const char* title, BOOL smooth) {
  if (!GetSafeHwnd() && !Create(nullptr, title, smooth)) return FALSE;
  if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd()) main->EnableWindow(FALSE);
  EnableWindow(TRUE);
  modal_ = TRUE;
  return TRUE;
}

void CReportProgressWnd::SetRange(int lower, int upper, int step) {
  shownPercent_ = -1;
  percentFrom_ = percentTo_ = 0;
  stepsSincePump_ = 0;
  pumpedInRange_ = false;
  if (GetSafeHwnd()) {
    bar_.SetRange32(lower, upper);
    bar_.SetStep(step);
  }
  lower_ = lower;
  upper_ = upper;
  step_ = step;
}

int CReportProgressWnd::SetPos(int position) {
  if (!GetSafeHwnd()) return position_;
  position_ = position;
  const int percent = PercentAt(position);
  const int previous = barPosition_;
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    CString caption;
    caption.Format("%s [%d%%]", title_.GetString(), percent);
    SetWindowText(caption);
  }
  // The window is shown and the bar told when its picture can change: at a
  // new percentage (a long run steps far more often than a bar has pixels),
  // at most once a frame, and always at the first step of a range and at its
  // ends.
  const bool end = position <= lower_ || position >= upper_;
  if (percent != shownPercent_ || end) {
    Show();
    ShowBarPosition(position, end || shownPercent_ < 0);
    shownPercent_ = percent;
  }
  barPosition_ = position;
  return previous;
}

// The positions of one percentage make a run [percentFrom_, percentTo_):
// a step inside it needs no division.
int CReportProgressWnd::PercentAt(int position) {
  if (position >= percentFrom_ && position < percentTo_) return lastPercent_;
  if (lower_ >= upper_) return 0;
  const long long span = static_cast<long long>(upper_) - lower_;
  const long long percent = static_cast<long long>(position) * 100 / span;
  if (position >= 0) {
    // percent = floor(position * 100 / span) for the positions from
    // ceil(percent * span / 100) up to the next one's.
    percentFrom_ = static_cast<int>(std::min<long long>((percent * span + 99) / 100, INT32_MAX));
    percentTo_ = static_cast<int>(std::min<long long>(((percent + 1) * span + 99) / 100, INT32_MAX));
  } else {
    percentFrom_ = percentTo_ = 0;
  }
  return static_cast<int>(percent);
}

int CReportProgressWnd::OffsetPos(int delta) { return SetPos(position_ + delta); }

int CReportProgressWnd::StepIt() { return SetPos(position_ + step_); }

BOOL CReportProgressWnd::StepAndPump(BOOL cancelOnEscape) {
  StepIt();
  if (!pumpedInRange_ || ++stepsSincePump_ >= kStepsPerPump || position_ >= upper_) {
    pumpedInRange_ = true;
    stepsSincePump_ = 0;
    PumpMessages(cancelOnEscape);
  }
  return cancelled_;
}

int CReportProgressWnd::SetStep(int step) {
  const int old = step_;
  step_ = step;
  return GetSafeHwnd() ? bar_.SetStep(step) : old;
}

void CReportProgressWnd::SetText(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  va_end(args);
  if (GetSafeHwnd()) text_.SetWindowText(buffer);
}

void CReportProgressWnd::Clear() {
  SetText("%s", "");
  position_ = barPosition_ = 0;
  if (GetSafeHwnd()) bar_.SetPos(0);
  cancelled_ = FALSE;
  if (GetSafeHwnd()) RedrawWindow();
}

void CReportProgressWnd::PumpMessages(BOOL cancelOnEscape) {
  if (!GetSafeHwnd()) return;
  if (modal_ && CWnd::GetFocus() != this) SetFocus();
  escapeArmed_ = cancelOnEscape;
  MSG msg;
  while (!cancelled_ && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (cancelOnEscape && msg.message == WM_CHAR && msg.wParam == VK_ESCAPE) OnCancel();
    if (modal_ && msg.message == WM_LBUTTONUP && cancel_.GetSafeHwnd()) {
      // The release point is in the client coordinates of its window.
      POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      if (CWnd* target = CWnd::FromHandle(msg.hwnd)) target->ClientToScreen(&point);
      CRect button;
      cancel_.GetWindowRect(&button);
      if (button.PtInRect(point)) OnCancel();
    }
    if (!AfxPumpMessage()) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
  }
  // Input of the window system (keys, clicks, paints) waits outside the
  // thread's queue; serving it costs far more than a step of the work, so
  // it is served on every kInputEvery-th call (and the bar repaints only
  // when its position shows a change anyway).
  if (!cancelled_ && GetSafeHwnd() && ++pumpCalls_ % kInputEvery == 0) AfxPumpMessage();
  escapeArmed_ = FALSE;
}

BOOL CReportProgressWnd::PreTranslateMessage(MSG* msg) {
  // A real Escape key arrives as a key press while the pump serves input.
  if (escapeArmed_ && !cancelled_ && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    OnCancel();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

void CReportProgressWnd::OnCancel() {
  cancelled_ = TRUE;
  Hide();
  // Posted: the click that got here is still being served by the button.
  if (modal_) PostMessage(WM_CLOSE);
  if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd()) main->SetActiveWindow();
}

void CReportProgressWnd::OnClose() { DestroyWindow(); }

BOOL CReportProgressWnd::DestroyWindow() {
  if (keepPlace_ && GetSafeHwnd()) SavePlace();
  if (modal_) {
    modal_ = FALSE;
    if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd()) main->EnableWindow(TRUE);
  }
  if (!GetSafeHwnd()) return FALSE;
  return CWnd::DestroyWindow();
}
