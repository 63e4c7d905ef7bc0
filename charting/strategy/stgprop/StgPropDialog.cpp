#include "StgPropDialog.h"

#include "BusyCursor.h"
#include "platform/mfc/controls.h"

BEGIN_MESSAGE_MAP(CStgPropDialog, CDialog)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

INT_PTR CStgPropDialog::DoModal() {
  // The template is read when the window is built; the dialog's own
  // initialisation may install another module for the time it runs.
  AfxResourceModule scope(stgprop::LibraryInstance());
  return CDialog::DoModal();
}

BOOL CStgPropDialog::Create(UINT templateId, CWnd* parent) {
  AfxResourceModule scope(stgprop::LibraryInstance());
  return CDialog::Create(templateId, parent);
}

BOOL CStgPropDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (HandleBusySetCursor()) return TRUE;
  return CDialog::OnSetCursor(wnd, hitTest, message);
}

CString CStgPropDialog::ControlText(int id) const {
  CString text;
  if (CWnd* w = GetDlgItem(id)) w->GetWindowText(text);
  return text;
}

void CStgPropDialog::EnableControl(int id, BOOL enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CStgPropDialog::ShowControl(int id, BOOL show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CStgPropDialog::CheckOf(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? static_cast<int>(w->SendMessage(BM_GETCHECK)) : 0;
}

void CStgPropDialog::SetCheckOf(int id, int check) {
  if (CWnd* w = GetDlgItem(id)) w->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}
