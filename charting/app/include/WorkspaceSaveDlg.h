#pragma once
// The question whether a modified workspace is saved as workspaces close.
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

// Results of the workspace save prompt.
constexpr int kSaveAnswerYes = 1004, kSaveAnswerYesToAll = 1005, kSaveAnswerNo = 1006, kSaveAnswerNoToAll = 1007,
              kSaveAnswerCancel = 1008;

// Asks whether a modified workspace is saved. Mode 0 may be cancelled;
// any other mode may not (2 also words the question for a second login).
class CWorkspaceSaveDlg : public CDialog {
 public:
  static constexpr UINT IDD = 221;
  CWorkspaceSaveDlg(const CString& workspaceName, int mode, BOOL allowAll, CWnd* parent = nullptr);

  const CString& Prompt() const { return m_strPrompt; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { EndDialog(kSaveAnswerYes); }
  void OnCancel() override;
  void OnYes() { EndDialog(kSaveAnswerYes); }
  void OnYesToAll() { EndDialog(kSaveAnswerYesToAll); }
  void OnNo() { EndDialog(kSaveAnswerNo); }
  void OnNoToAll() { EndDialog(kSaveAnswerNoToAll); }
  void OnCancelButton();
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_btnCancel;
  CButton m_btnNoToAll;
  CButton m_btnYesToAll;
  CString m_strPrompt;
  CString m_strName;
  BOOL m_bAllowAll;
  int m_nMode;
};
