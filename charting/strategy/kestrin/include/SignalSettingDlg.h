#pragma once
// The settings of the one node selected on the signal selection page: a
// title with the signal's name, the condition page of the signal's
// condition type and the parameter page of its indicators. The pages edit
// the node in place on every change; there is no OK or Apply.
#include <memory>

#include "KestrinLabel.h"
#include "KestrinLocal.h"
#include "KestrinNumEdit.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class StrategyNode;

// The base of the six pages: the node shown and the flag that keeps the
// filling from counting as an edit.
class KESTRIN_LOCAL CSetConditionDlg : public CDialog {
 public:
  CSetConditionDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

  // Shows the page for the node, or hides it for none.
  void ShowForNode(StrategyNode* node);
  StrategyNode* Node() const { return m_pNode; }
  // Called on every change: the base only marks the strategy modified.
  virtual void Save();

  void OnOK() override {}
  void OnCancel() override {}

 protected:
  // Fills the controls from the node.
  virtual void Fill() {}
  // A count field after a text change: empty or 0 becomes 1, leading zeros go.
  void FixCount(UINT id);
  // Binds the spin to the count field and gives both the range of counts;
  // the field is made wide enough for the largest count.
  void SetupCount(UINT editId, UINT spinId);
  void WidenForLargestCount(CWnd& edit);
  // Enables the validity count with its spin as the hold check says, then saves.
  void ApplyHold(UINT checkId, UINT countId, UINT spinId);
  void FillList(UINT id, std::initializer_list<const char*> keys);
  bool Suppressed() const { return m_bSuppress || !m_pNode; }

  StrategyNode* m_pNode = nullptr;
  bool m_bSuppress = true;
};

// A condition page: the fields of its condition parameters, in order.
class KESTRIN_LOCAL CConditionPage : public CSetConditionDlg {
 public:
  enum Kind { kTrend, kReversal, kCompare, kCross, kCandlePattern };
  CConditionPage(Kind kind, CWnd* parent);

  BOOL OnInitDialog() override;
  void Save() override;
  void OnChangeCount(UINT id);
  void OnTypeChange(UINT id);
  void OnHold(UINT id);

 protected:
  void Fill() override;
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()

 private:
  struct Layout {
    UINT templateId;
    UINT name1, name2;           // indicator name statics (0: none)
    UINT back, backSpin;         // periods back
    UINT list;                   // type list
    UINT hold;                   // hold check
    UINT count, countSpin;       // continuation or validity count
  };
  static const Layout& LayoutOf(Kind kind);

  Kind m_kind;
  const Layout& m_layout;
  UINT m_nBack = 1, m_nCount = 1;
  int m_nType = 0, m_bHold = 0;
};

// The parameter page: up to four parameters per indicator, the first
// indicator's in the left column, the second's in the right.
class KESTRIN_LOCAL CSetParamDlg : public CSetConditionDlg {
 public:
  enum { IDD = 21034, IDC_HEADER1 = 21081, IDC_HEADER2 = 21070, IDC_SAVEINITIAL = 21038, IDC_RESTORE = 21121 };
  struct Row {
    UINT name, edit, spin, list;
  };
  static const Row kRows[8];

  explicit CSetParamDlg(CWnd* parent) : CSetConditionDlg(IDD, parent) {}

  BOOL OnInitDialog() override;
  void Save() override { SaveRows(0); }
  CQNNumEdit& Edit(int row) { return m_edits[row]; }
  void OnEditChange(UINT id);
  void OnListChange(UINT id);
  void OnSaveInitial();
  void OnRestoreInstall();

 protected:
  void Fill() override;
  DECLARE_MESSAGE_MAP()

 private:
  void _displayParamCtrls(int firstRow, bool second);
  void SaveRows(int firstRow);
  void ShowRow(int row, bool edit, bool spin, bool list);

  CQNNumEdit m_edits[8];
};

class KESTRIN_LOCAL CSignalSettingDlg : public CDialog {
 public:
  enum { IDD = 5001, IDC_TITLE = 21083, IDC_CONDITION_AREA = 21085, IDC_PARAM_AREA = 21086 };
  explicit CSignalSettingDlg(CWnd* parent);
  ~CSignalSettingDlg() override;

  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;
  void OnOK() override {}
  void OnCancel() override {}
  // Hides the pages and empties the title.
  void Reset();
  LRESULT OnShowSignalSetting(WPARAM wParam, LPARAM lParam);

  CConditionPage* ConditionPage(CConditionPage::Kind kind) { return m_pages[kind].get(); }
  CSetParamDlg* ParamPage() { return m_param.get(); }
  CSetConditionDlg* ShownPage() { return m_pShown; }
  CLabel& Title() { return m_title; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString m_types[5];
  std::unique_ptr<CConditionPage> m_pages[5];
  std::unique_ptr<CSetParamDlg> m_param;
  CSetConditionDlg* m_pShown = nullptr;
  CLabel m_title;
};
