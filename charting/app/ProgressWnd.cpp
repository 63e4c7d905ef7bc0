// The progress window of a long run on the UI thread.
#include "ProgressWnd.h"

#include <cstdarg>
#include <cstdio>

#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/win.h"

namespace {

constexpr int kWidth = 390, kHeight = 130, kMargin = 10;
constexpr size_t kTextBytes = 512;
// The standard cursor of a program that is busy but takes input.
const char* const kAppStartingCursor = reinterpret_cast<const char*>(uintptr_t{32650});

CWnd* MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main && main->GetSafeHwnd() ? main : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
  ON_BN_CLICKED(CProgressWnd::kCancelId, OnCancel)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CProgressWnd::CProgressWnd(CWnd* parent, const char* title, BOOL smooth)
    : m_strTitle(FGetIdMsg("MEDD_PROGRESS_TITLE").c_str()),
      m_strCancelLabel(FGetIdMsg("MEDD_PROGRESS_CANCELBUTTON").c_str()) {
  if (title) m_strTitle = title;
  static CBrush face;
  if (!face.GetSafeHandle()) face.CreateSysColorBrush(COLOR_BTNFACE);
  // Every window of the layer keeps its own drawing surface, so the class
  // needs no style for it.
  const char* windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, kAppStartingCursor),
                                                static_cast<HBRUSH>(face.GetSafeHandle()));
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof metrics;
  platform::mfc::GetNonClientMetrics(metrics);
  m_font.CreateFontIndirect(&metrics.lfMessageFont);
  if (!parent) parent = MainWindow();
  if (!CreateEx(WS_EX_DLGMODALFRAME, windowClass, m_strTitle, WS_POPUP | WS_CAPTION, 0, 0, kWidth, kHeight,
                parent ? parent->GetSafeHwnd() : nullptr, nullptr))
    return;
  const CRect start(0, 0, 10, 10);
  m_text.Create("", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP, start, this, kTextId);
  m_progress.Create(WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0), start, this, kProgressId);
  m_cancelButton.Create(m_strCancelLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP, start, this, kCancelId);
  m_text.SetFont(&m_font);
  m_cancelButton.SetFont(&m_font);
  Layout(m_textLines, kWidth);
  if (m_bPersistentPosition)
    RestorePosition();
  else
    CenterWindow();
  Show();
}

CProgressWnd::~CProgressWnd() {
  DestroyWindow();
  m_font.DeleteObject();
}

// The message line is as high as `lines` lines of the font; the button sits
// right below it at the right, the bar fills the room to its left.
void CProgressWnd::Layout(int lines, int width) {
  const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
  CRect text(kMargin, kMargin, width - 2 * kMargin, 120);
  CString sample = "M";
  for (int i = 1; i < lines; ++i) sample += "\nM";
  CClientDC dc(this);
  CFont* previous = dc.SelectObject(&m_font);
  dc.DrawText(sample, &text, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
  CSize button = dc.GetTextExtent(m_strCancelLabel + "  ");
  dc.SelectObject(previous);
  text.right = text.left + width;
  button.cx += 4 * cx;
  button.cy += 3 * cy;
  const CRect buttonRect(text.right - button.cx, text.bottom + kMargin, text.right, text.bottom + kMargin + button.cy);
  const CRect progressRect(text.left, buttonRect.top + cy, buttonRect.left - kMargin, buttonRect.bottom - cy);
  CRect client(0, 0, text.Width() + 2 * kMargin, text.Height() + button.cy + 3 * kMargin);
  CRect window;
  GetWindowRect(&window);
  CRect outer = client;
  CalcWindowRect(&outer);
  SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_text.MoveWindow(&text);
  m_progress.MoveWindow(&progressRect);
  m_cancelButton.MoveWindow(&buttonRect);
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
  if (!GetSafeHwnd()) return;
  m_progress.SetRange32(lower, upper);
  m_progress.SetStep(step);
  m_lower = lower;
  m_upper = upper;
  m_step = step;
}

int CProgressWnd::SetPos(int pos) {
  if (!GetSafeHwnd()) return m_position;
  Show();
  m_position = pos;
  const int percent =
      m_upper <= m_lower ? 0 : static_cast<int>(double(pos - m_lower) * 100.0 / double(m_upper - m_lower) + 0.5);
  if (percent != m_lastPercent) {
    m_lastPercent = percent;
    CString caption;
    caption.Format("%s [%d%%]", m_strTitle.GetString(), percent);
    SetWindowText(caption);
  }
  return m_progress.SetPos(pos);
}

int CProgressWnd::StepIt() {
  if (!GetSafeHwnd()) return m_position;
  return SetPos(m_position + m_step);
}

void CProgressWnd::SetMessageText(const char* format, ...) {
  if (!GetSafeHwnd() || !format) return;
  char text[kTextBytes];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_text.SetWindowText(text);
}

CString CProgressWnd::GetMessageText() const {
  CString text;
  if (m_text.GetSafeHwnd()) m_text.GetWindowText(text);
  return text;
}

// Queued messages go through the application's pump one by one; the
// window system's own input (clicks, keys) is served once more at the end,
// so the Cancel button and Escape work while the run goes on.
void CProgressWnd::PeekAndPump(BOOL cancelOnEscape) {
  MSG msg;
  while (!m_bCancelled && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (cancelOnEscape && msg.message == WM_CHAR && msg.wParam == 27) OnCancel();
    if (!AfxPumpMessage()) {
      ::PostQuitMessage(0);
      return;
    }
  }
  if (!m_bCancelled && !AfxPumpMessage()) ::PostQuitMessage(0);
}

BOOL CProgressWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && GetSafeHwnd() &&
      (msg->hwnd == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), msg->hwnd))) {
    OnCancel();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

void CProgressWnd::Show() {
  if (!GetSafeHwnd() || (GetStyle() & WS_VISIBLE)) return;
  ModifyStyle(0, WS_VISIBLE);
  ShowWindow(SW_SHOWNA);
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CProgressWnd::Hide() {
  if (!GetSafeHwnd() || !(GetStyle() & WS_VISIBLE)) return;
  ShowWindow(SW_HIDE);
  ModifyStyle(WS_VISIBLE, 0);
}

void CProgressWnd::OnCancel() {
  if (m_bPersistentPosition) SavePosition();
  m_bCancelled = 1;
  Hide();
  if (CWnd* main = MainWindow()) main->BringWindowToTop();
}

BOOL CProgressWnd::DestroyWindow() {
  if (!GetSafeHwnd()) return FALSE;
  if (m_bPersistentPosition) SavePosition();
  if (CWnd* main = MainWindow()) main->BringWindowToTop();
  return CWnd::DestroyWindow();
}

BOOL CProgressWnd::OnEraseBkgnd(CDC* dc) {
  CRect box;
  dc->GetClipBox(&box);
  CBrush face;
  face.CreateSysColorBrush(COLOR_BTNFACE);
  CBrush* previous = dc->SelectObject(&face);
  dc->PatBlt(box.left, box.top, box.Width(), box.Height(), PATCOPY);
  dc->SelectObject(previous);
  return TRUE;
}

void CProgressWnd::SavePosition() {
  CWinApp* app = AfxGetApp();
  if (!app || !GetSafeHwnd()) return;
  CRect window;
  GetWindowRect(&window);
  app->WriteProfileInt("Settings", "X", window.left);
  app->WriteProfileInt("Settings", "Y", window.top);
}

// A place off the screen (after a change of display) centres the window.
void CProgressWnd::RestorePosition() {
  CWinApp* app = AfxGetApp();
  const int x = app ? static_cast<int>(app->GetProfileInt("Settings", "X", -1)) : -1;
  const int y = app ? static_cast<int>(app->GetProfileInt("Settings", "Y", -1)) : -1;
  if (x >= 0 && x < GetSystemMetrics(SM_CXSCREEN) && y >= 0 && y < GetSystemMetrics(SM_CYSCREEN))
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    CenterWindow();
}
