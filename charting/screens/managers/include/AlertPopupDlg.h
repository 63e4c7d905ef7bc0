#pragma once
// The alert pop-up: a small modeless box with the alert's caption and
// message that stays until the user answers it.
#include "platform/mfc/dialog.h"

class CAlertPopupDlg : public CDialog {
  DECLARE_DYNAMIC(CAlertPopupDlg)

 public:
  enum { IDD = 4504 };
  explicit CAlertPopupDlg(CWnd* parent = nullptr);
  void SetMessage(const CString& text);
  CString GetMessage() const { return message_; }
  // The framed area the message is drawn in, in client coordinates.
  CRect MessageArea() const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnPaint();
  void OnShowManager();
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  BOOL OnNcActivate(BOOL active);
  DECLARE_MESSAGE_MAP()

 private:
  CString message_;
};
