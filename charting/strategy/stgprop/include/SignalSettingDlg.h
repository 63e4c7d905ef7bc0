#pragma once
// The signal settings dialog: its tab strip shows the signal display page
// (index 0) and the input page (index 1), and OK writes both into the
// signal of the working strategy.
#include <memory>
#include <string>
#include <vector>

#include "SignalDisplayPage.h"
#include "StgPropDialog.h"
#include "SySignal.h"
#include "platform/mfc/commctrl.h"

// The input grid: one category captioned with the page's category text and
// one editable row (name, value) per input of the signal, in the signal's
// order.
class STGPROP_LOCAL CSignalInputGrid : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  void Clear();
  void SetCategory(const CString& caption);
  const CString& Category() const { return m_strCategory; }
  void AddItem(const CString& name, const CString& value);
  int GetCount() const { return static_cast<int>(m_rows.size()); }
  CString GetName(int index) const;
  CString GetValue(int index) const;
  CEdit* ValueEdit(int index);

 private:
  struct Row {
    std::unique_ptr<CStatic> label;
    std::unique_ptr<CEdit> edit;
  };
  std::vector<Row> m_rows;
  std::unique_ptr<CStatic> m_category;
  CString m_strCategory;
};

class STGPROP_LOCAL CSignalInputPage : public CStgPropDialog {
 public:
  enum { IDD = 5018, IDC_PLACEHOLDER = 5094, IDC_SET_INITIAL = 5072, IDC_RESTORE = 5073 };
  CSignalInputPage(CWnd* parent, QN2::SySignal* signal);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void LoadInputs();
  bool ApplyInputs();
  bool ApplyInitialInputs();
  void OnSetInitial();
  void OnRestore();

  CSignalInputGrid m_grid;
  QN2::SySignal* m_pSignal;
  // The value of every input when the grid was filled, by position.
  std::vector<std::string> m_initialValues;

 protected:
  // Sets every grid row (or its kept value) on the signal; false and an
  // error box on the first value the engine refuses.
  bool SetInputs(bool initial);
  DECLARE_MESSAGE_MAP()
};

class STGPROP_LOCAL CSignalSettingDlg : public CStgPropDialog {
 public:
  enum { IDD = 5016, IDC_TAB = 5057, IDC_OK = 5077, IDC_HELP = 5056 };
  CSignalSettingDlg(CWnd* parent, QN2::SySignal* signal);
  ~CSignalSettingDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void ShowPage();

  CTabCtrl m_tab;
  QN2::SySignal* m_pSignal;
  std::unique_ptr<CSignalDisplayPage> m_pDisplayPage;
  std::unique_ptr<CSignalInputPage> m_pInputPage;

 protected:
  void OnApply();
  void OnHelp();
  void OnCancelButton();
  void OnTabChanged(NMHDR*, LRESULT* result);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
