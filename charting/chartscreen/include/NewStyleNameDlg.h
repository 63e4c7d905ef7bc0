#pragma once
// The new chart style name dialog (1142, "新しいチャートスタイル"): a style
// name, trimmed, that can stand as a style file's title.
#include "platform/mfc/dialog.h"

class CNewStyleNameDlg : public CDialog {
 public:
  enum { IDD = 1142 };
  explicit CNewStyleNameDlg(CWnd* parent = nullptr);

  CString m_strName;

  // TRUE when the name can be a file title: not empty, no "\", "/", ":",
  // "*", "?", '"', "<", ">", "|", no control character, not "." or "..".
  static BOOL IsValidStyleName(const CString& name);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
