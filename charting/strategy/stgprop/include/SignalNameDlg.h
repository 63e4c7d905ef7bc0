#pragma once
// The signal name and description dialog, with the signal display page
// below its two fields. A changed name is accepted only when it is not
// empty and no stored signal formula ("lsi") has it.
#include <memory>

#include "SignalDisplayPage.h"
#include "StgPropDialog.h"
#include "SySignal.h"

class STGPROP_LOCAL CSignalNameDlg : public CStgPropDialog {
 public:
  enum { IDD = 5020, IDC_NAME = 5086, IDC_DESC = 5088 };
  CSignalNameDlg(CWnd* parent, QN2::SySignal* signal);
  CSignalNameDlg(CWnd* parent, const CString& name, const CString& cls);
  ~CSignalNameDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  bool NameExists(const CString& name);

  CString m_strDesc;
  CString m_strName;
  CString m_strStartName;
  CString m_strClassCode;
  QN2::SySignal* m_pSignal;
  std::unique_ptr<CSignalDisplayPage> m_pDisplayPage;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
