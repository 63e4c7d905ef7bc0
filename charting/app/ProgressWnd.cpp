// The export and import progress window.
#include "ProgressWnd.h"

#include "platform/win.h"

BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
  ON_BN_CLICKED(CProgressWnd::kCancelId, OnCancelClicked)
END_MESSAGE_MAP()

CProgressWnd::~CProgressWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL CProgressWnd::Create(CWnd* parent, const char* title, BOOL withCancel) {
  constexpr int kWidth = 360, kHeight = 110;
  if (!CreateEx(0, nullptr, title, WS_POPUP | WS_CAPTION | WS_BORDER, 0, 0, kWidth, kHeight, parent ? parent->m_hWnd : nullptr,
                nullptr))
    return FALSE;
  CRect client;
  GetClientRect(&client);
  m_message.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 8, client.right - 10, 26), this, 1);
  m_bar.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 32, client.right - 10, 48), this, 3);
  if (withCancel)
    m_cancel.Create("Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                    CRect(client.right - 90, 56, client.right - 10, 80), this, kCancelId);
  m_bCancelled = FALSE;
  return TRUE;
}

void CProgressWnd::SetRange(int lower, int upper) {
  if (m_bar.m_hWnd) m_bar.SetRange32(lower, upper);
}

void CProgressWnd::SetStep(int step) {
  if (m_bar.m_hWnd) m_bar.SetStep(step);
}

CString CProgressWnd::GetMessageText() const {
  CString text;
  if (m_message.m_hWnd) m_message.GetWindowText(text);
  return text;
}

void CProgressWnd::StepIt() {
  if (m_bar.m_hWnd) m_bar.StepIt();
}

void CProgressWnd::PeekAndPump(BOOL) { platform::PumpThreadMessages(); }
