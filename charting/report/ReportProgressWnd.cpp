#include "ReportProgressWnd.h"

#include <QCursor>
#include <QWidget>

#include <cstdarg>
#include <cstdio>

#include "ReportEnv.h"
#include "ReportMessages.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

namespace {

// Class styles: own device context, horizontal and vertical redraw.
constexpr UINT kClassStyle = 0x0020 | 0x0002 | 0x0001;
constexpr int kMargin = 10;
constexpr int kWidth = 390;
constexpr int kHeight = 130;
constexpr const char* kSection = "Settings";
constexpr unsigned kInputEvery = 64;

CString Message(const char* key) {
  CString text;
  GetReportEnv()->GetMessage(text, key);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CReportProgressWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_CLOSE()
  ON_BN_CLICKED(CReportProgressWnd::kCancelId, OnCancel)
END_MESSAGE_MAP()

CReportProgressWnd::CReportProgressWnd()
    : title_(Message(rptmsg::kProgressTitle)), cancelLabel_(Message(rptmsg::kProgressCancel)) {}

CReportProgressWnd::CReportProgressWnd(CWnd* parent, const char* title, BOOL smooth) : CReportProgressWnd() {
  Create(parent, title, smooth);
}

CReportProgressWnd::~CReportProgressWnd() { DestroyWindow(); }

BOOL CReportProgressWnd::Create(CWnd* parent, const char* title, BOOL smooth) {
  if (title) title_ = title;
  const char* cls = AfxRegisterWndClass(kClassStyle, nullptr, nullptr);
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  if (!font_.GetSafeHandle()) font_.CreateFontIndirect(&metrics.lfMessageFont);
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, cls, title_, WS_POPUP | WS_CAPTION, 0, 0, kWidth, kHeight,
                owner ? owner->GetSafeHwnd() : nullptr, nullptr)) {
    return FALSE;
  }
  // The application-starting cursor: an arrow with the busy mark.
  if (QWidget* widget = GetWidget()) widget->setCursor(Qt::BusyCursor);
  const CRect none(0, 0, 0, 0);
  if (!text_.Create("", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP, none, this, kTextId) ||
      !bar_.Create(WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0), none, this, kBarId) ||
      !cancel_.Create(cancelLabel_, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this, kCancelId)) {
    return FALSE;
  }
  text_.SetFont(&font_);
  cancel_.SetFont(&font_);
  RecalcLayout(lines_, kWidth);
  if (keepPosition_) {
    RestorePosition();
  } else {
    CenterWindow();
  }
  ShowWindow(SW_SHOW);
  return TRUE;
}

void CReportProgressWnd::RecalcLayout(int lines, int width) {
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  CRect textArea(kMargin, kMargin, width - 2 * kMargin, 120);
  CString sample = "M";
  for (int i = 1; i < lines; ++i) sample += "\r\nM";
  CSize button;
  if (CDC* dc = GetDC()) {
    CFont* old = dc->SelectObject(&font_);
    dc->DrawText(sample, &textArea, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    CString label = cancelLabel_ + "  ";
    button = dc->GetTextExtent(label);
    dc->SelectObject(old);
    ReleaseDC(dc);
  }
  textArea.right = textArea.left + width;
  button.cx += 4 * edgeX;
  button.cy += 3 * edgeY;
  const CRect buttonRect(textArea.right - button.cx, textArea.bottom + kMargin, textArea.right,
                         textArea.bottom + kMargin + button.cy);
  const CRect barRect(textArea.left, buttonRect.top + edgeY, buttonRect.left - kMargin, buttonRect.bottom - edgeY);
  CRect window(0, 0, textArea.Width() + 2 * kMargin, textArea.Height() + button.cy + 3 * kMargin);
  AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  text_.MoveWindow(&textArea);
  cancel_.MoveWindow(&buttonRect);
  bar_.MoveWindow(&barRect);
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
  Show();
  position_ = position;
  const int percent =
      lower_ < upper_ ? static_cast<int>(static_cast<long long>(position) * 100 / (static_cast<long long>(upper_) - lower_))
                      : 0;
  const int previous = barPosition_;
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    CString caption;
    caption.Format("%s [%d%%]", title_, percent);
    SetWindowText(caption);
  }
  // The bar is told when its picture can change: at a new percentage and at
  // the ends of the range (a long run steps far more often than a bar has
  // pixels).
  if (percent != shownPercent_ || position <= lower_ || position >= upper_) {
    shownPercent_ = percent;
    bar_.SetPos(position);
  }
  barPosition_ = position;
  return previous;
}

int CReportProgressWnd::OffsetPos(int delta) { return SetPos(position_ + delta); }

int CReportProgressWnd::StepIt() { return SetPos(position_ + step_); }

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

void CReportProgressWnd::Show() {
  if (!GetSafeHwnd() || IsWindowVisible()) return;
  ModifyStyle(0, WS_VISIBLE);
  ShowWindow(SW_SHOWNOACTIVATE);
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CReportProgressWnd::Hide() {
  if (!GetSafeHwnd() || !IsWindowVisible()) return;
  ModifyStyle(WS_VISIBLE, 0);
  ShowWindow(SW_HIDE);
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

BOOL CReportProgressWnd::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CBrush face(GetSysColor(COLOR_BTNFACE));
  dc->FillRect(&client, &face);
  return TRUE;
}

BOOL CReportProgressWnd::DestroyWindow() {
  if (keepPosition_ && GetSafeHwnd()) SavePosition();
  if (modal_) {
    modal_ = FALSE;
    if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd()) main->EnableWindow(TRUE);
  }
  if (!GetSafeHwnd()) return FALSE;
  return CWnd::DestroyWindow();
}

void CReportProgressWnd::SavePosition() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CRect rect;
  GetWindowRect(&rect);
  app->WriteProfileInt(kSection, "X", rect.left);
  app->WriteProfileInt(kSection, "Y", rect.top);
}

void CReportProgressWnd::RestorePosition() {
  CWinApp* app = AfxGetApp();
  const int x = app ? static_cast<int>(app->GetProfileInt(kSection, "X", -1)) : -1;
  const int y = app ? static_cast<int>(app->GetProfileInt(kSection, "Y", -1)) : -1;
  if (x < 0 || y < 0 || x >= GetSystemMetrics(SM_CXSCREEN) || y >= GetSystemMetrics(SM_CYSCREEN)) {
    CenterWindow();
    return;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
