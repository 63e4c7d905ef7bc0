#pragma once
// The strategy name dialog and the wizard's name rule. Strategy names
// become formula names in the formula store: letters, digits, "_", blanks,
// double-byte characters and the ten symbols the formula compiler turns
// into letters when it forms C names.
#include "KestrinLocal.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

// The symbols a name may hold besides letters, digits, "_" and
// double-byte characters (the blank is the first).
inline constexpr const char* kNameSymbols = " %$<>=&()/";

class KESTRIN_LOCAL CStrategyNameDlg : public CDialog {
 public:
  enum { IDD = 18000, IDC_PROMPT = 18001, IDC_NAME = 18000 };
  explicit CStrategyNameDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  CString m_strPrompt;
  CString m_strName;
  int m_nLimit = 98;
  CString m_strLastCut;

  // Where a text longer than the limit is cut: a double-byte character
  // that reaches the limit stays whole.
  static int CutPosition(const CString& text, int limit = 98);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnChangeName();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()
};

// Asks for a name; the name without trailing blanks, or empty when the
// user cancelled. The dialog is modal to the window of `asking` (the
// strategy tool bar's): that window takes no input while it runs, as the
// class library's parentless dialog disables the window last active.
KESTRIN_LOCAL CString AskStrategyName(const CString& initial, const CString& prompt, CWnd* asking = nullptr);
// The wizard's name rule (the tool bar's IsValidName).
KESTRIN_LOCAL int IsValidStrategyName(const CString& name);
