#pragma once
// Base of the library's dialogs: the library's resource module is current
// while the window is built from its template (modal or as a child page),
// and the set-cursor request keeps the wait cursor while the library is
// busy.
#include "StgPropModule.h"
#include "platform/mfc/dialog.h"

class STGPROP_LOCAL CStgPropDialog : public CDialog {
 public:
  using CDialog::CDialog;
  INT_PTR DoModal() override;
  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
  // The whole text of a control.
  CString ControlText(int id) const;
  void EnableControl(int id, BOOL enable);
  void ShowControl(int id, BOOL show);
  int CheckOf(int id) const;
  void SetCheckOf(int id, int check);

 protected:
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
