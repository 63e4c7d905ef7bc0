#pragma once
// The wizard's tool bar: the list of stored wizard strategies and the Save,
// Save As, Delete and New commands. It keeps the strategy modified flag
// with the pages, asks before edits are dropped, tells the application's
// main window about every stored or deleted strategy (the editor record in
// the formula editors' shared memory and its broadcast) and refuses to
// change stored strategies while automatic ordering is on.
#include <memory>

#include "KestrinLocal.h"
#include "QLTransManager.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class KESTRIN_LOCAL CStrategyBarDlg : public CDialog {
 public:
  enum {
    IDD = 21001,
    IDC_STRATEGY = 21037,
    IDC_SAVE = 21003,
    IDC_SAVEAS = 21025,
    IDC_DELETE = 21004,
    IDC_NEW = 21017,
  };
  static constexpr UINT_PTR kRestoreTimer = 0;
  static constexpr UINT kRestoreMs = 500;

  // The notification target is the signal selection page.
  CStrategyBarDlg(CWnd* parent, CWnd* target);

  void RestoreLastStrategy();
  // The current name; runs New first when there is none.
  void GetStrategyName(CString& name);
  int StoreStrategy(const CString& name, const CString& description, const CString& password);
  // 1 written, -1 when the block cannot be made or mapped.
  int WriteEditorMemory(const CString& record);
  static int IsValidName(const CString& name);
  int IsStored(const CString& name);
  int AskSaveChanges();
  int SaveStrategy(CString name, bool askOverwrite);

  const CString& CurrentName() const { return m_strCurName; }
  int NewNameFlag() const { return m_bNewName; }

  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;
  void OnOK() override {}
  void OnCancel() override {}

  void OnSelchangeStrategy();
  void OnSave();
  void OnSaveAs();
  void OnDelete();
  void OnNew();
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnAddStrategyName(WPARAM wParam, LPARAM lParam);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()

 private:
  // Sends to the application's main window; 0 without one.
  LRESULT ToMainWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool AutoOrderRefuses();
  void ShowIllegalName();
  // Writes the record ("msi", name, operation) and, when that worked,
  // announces it; a failure is logged and nothing is announced.
  void Announce(const CString& name, const char* operation);
  int FindName(const CString& name);
  void RemoveName(const CString& name);
  void EnableSave();
  CString ListText();

  CWnd* m_pTarget;
  CWnd* m_pParent;
  CButton m_btnSave;
  CComboBox m_cbStrategy;
  std::unique_ptr<CQLEditorLink> m_editor;
  int m_bNewName = 0;
  CString m_strCurName;
};
