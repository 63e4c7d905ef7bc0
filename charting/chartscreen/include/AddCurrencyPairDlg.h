#pragma once
// The add-pair dialog (1206): a currency pair and a price side become a
// symbol code of the symbol master that the chart's data port knows; the
// chart screen adds a price series of that code.
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

namespace QN2 {
class QnPort;
}

class CAddCurrencyPairDlg : public CDialog {
 public:
  enum { IDD = 1206 };
  explicit CAddCurrencyPairDlg(CWnd* parent = nullptr);

  // Results after IDOK.
  CString m_strSymbolName;
  CString m_strSymbolCode;  // upper case
  BOOL m_bShowSettingsFirst = TRUE;
  // The chart screen's data port, set by the opener (not owned).
  QN2::QnPort* m_pPort = nullptr;

  CComboBox m_cbPair;
  CComboBox m_cbSide;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnSelchange();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strCodeText;
  BOOL m_bSearchByName = FALSE;
};

// The past-data notice (1655): tells that past data of the symbol arrived;
// its check box says whether the notice is to stay away from now on.
class CPastDataNoticeDlg : public CDialog {
 public:
  enum { IDD = 1655 };
  explicit CPastDataNoticeDlg(CWnd* parent = nullptr);

  CString m_strSymbolText;  // "code(name)", set by the opener
  BOOL m_bCheck = FALSE;    // result after IDOK

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
