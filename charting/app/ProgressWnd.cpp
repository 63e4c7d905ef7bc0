// The progress window of a long run on the UI thread.
#include "ProgressWnd.h"

#include <cstdarg>
#include <cstdio>

#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

namespace {

constexpr size_t kTextBytes = 512;

}  // namespace

BEGIN_MESSAGE_MAP(CProgressWnd, CProgressWndBase)
  ON_BN_CLICKED(CProgressWnd::kCancelId, OnCancel)
END_MESSAGE_MAP()

CProgressWnd::CProgressWnd(CWnd* parent, const char* title, BOOL smooth)
    : CProgressWndBase(FGetIdMsg("MEDD_PROGRESS_TITLE").c_str(), FGetIdMsg("MEDD_PROGRESS_CANCELBUTTON").c_str()) {
  if (CreateProgressWindow(parent, title, 0, smooth)) Show();
}

CProgressWnd::~CProgressWnd() { DestroyWindow(); }

void CProgressWnd::SetRange(int lower, int upper, int step) {
  if (!GetSafeHwnd()) return;
  bar_.SetRange32(lower, upper);
  bar_.SetStep(step);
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
    caption.Format("%s [%d%%]", title_.GetString(), percent);
    SetWindowText(caption);
  }
  return bar_.SetPos(pos);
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
  text_.SetWindowText(text);
}

CString CProgressWnd::GetMessageText() const {
  CString text;
  if (TextLine().GetSafeHwnd()) TextLine().GetWindowText(text);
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

void CProgressWnd::OnCancel() {
  if (keepPlace_) SavePlace();
  m_bCancelled = 1;
  Hide();
  if (CWnd* main = MainWindow()) main->BringWindowToTop();
}

BOOL CProgressWnd::DestroyWindow() {
  if (!GetSafeHwnd()) return FALSE;
  if (keepPlace_) SavePlace();
  if (CWnd* main = MainWindow()) main->BringWindowToTop();
  return CWnd::DestroyWindow();
}
