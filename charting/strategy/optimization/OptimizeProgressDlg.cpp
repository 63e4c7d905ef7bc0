/*
 * Shows the progress of an optimisation run and passes a stop request to the screen that started
 * it. The run reports through SetProgress and calls Pump to keep windows responsive while it
 * works.
 */
#include "OptimizeProgressDlg.h"

#include <QCoreApplication>

#include "SysOptimizationDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/win.h"

COptimizeProgressDlg::COptimizeProgressDlg(CSysOptimizationDlg* screen) : CDialog(IDD, screen), m_pScreen(screen) {}

COptimizeProgressDlg::~COptimizeProgressDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL COptimizeProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))) {
    bar->SetRange(0, 100);
    bar->SetPos(0);
  }
  if (CWnd* stop = GetDlgItem(IDCANCEL)) stop->ShowWindow(SW_SHOW);
  if (CWnd* text = GetDlgItem(IDC_TEXT)) text->ShowWindow(SW_SHOW);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

// Does not call the base class, so the dialog is hidden, not ended, and can still receive
// progress.
void COptimizeProgressDlg::OnCancel() {
  if (m_pScreen) m_pScreen->RequestCancel();
  if (m_hWnd) ShowWindow(SW_HIDE);
}

void COptimizeProgressDlg::SetProgress(int position, const std::string& text) {
  m_nPosition = position;
  m_strText = text;
  if (!m_hWnd) return;
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))) bar->SetPos(position);
  if (CWnd* edit = GetDlgItem(IDC_TEXT)) edit->SetWindowText(text.c_str());
}

void COptimizeProgressDlg::Pump() {
  if (m_hWnd && IsWindowVisible() && GetFocus() != this) SetFocus();
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // The message was only peeked at, so AfxPumpMessage still fetches it. On a quit message it
    // returns false, and the quit is posted again for the outer message loop.
    if (!AfxPumpMessage()) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
  }
  // Input and paints of the window system.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
