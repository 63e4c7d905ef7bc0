#include "ChartStyleDlg.h"

#include "ChartScreenUtil.h"
#include "ChartSettingSeries.h"
#include "IndiManager.h"
#include "QnCommonData.h"
#include "QuorvChartCtrl.h"

namespace {

constexpr int IDC_STYLES = 4346, IDC_TAB = 4629, IDC_SETDEFAULT = 4616;

}  // namespace

BEGIN_MESSAGE_MAP(CChartStyleDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabChanged)
END_MESSAGE_MAP()

CChartStyleDlg::CChartStyleDlg(CWnd* parent) : CDialog(IDD, parent) {}

CChartStyleDlg::~CChartStyleDlg() { delete m_pPreview; }

CString CChartStyleDlg::UserStyleFolder() {
  CString path;
  path.Format("%s\\user\\chart\\style", FnGetCommonData(OVPATH_HOME).c_str());
  return path;
}

CString CChartStyleDlg::UserStylePath(const CString& name) {
  CString path;
  path.Format("%s\\user\\chart\\style\\%s.dcu", FnGetCommonData(OVPATH_HOME).c_str(), name.GetString());
  return path;
}

CString CChartStyleDlg::ShippedStylePath(const CString& name) {
  CString path;
  path.Format("%s\\data\\style\\%s.dcu", FnGetCommonData(OVPATH_HOME).c_str(), name.GetString());
  return path;
}

CString CChartStyleDlg::UserDefaultStylePath() {
  CString path;
  path.Format("%s\\user\\chart\\style\\%s", FnGetCommonData(OVPATH_HOME).c_str(), "QCChartDefStyle.csd");
  return path;
}

void CChartStyleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_STYLES, m_lbStyles);
  DDX_Control(dx, IDC_TAB, m_tab);
  DDX_Check(dx, IDC_SETDEFAULT, m_bSetDefault);
}

BOOL CChartStyleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CChartStyleDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}

void CChartStyleDlg::OnOK() { EndDialog(IDOK); }

void CChartStyleDlg::OnCancel() { EndDialog(IDCANCEL); }

namespace qcchart {

CString IndicatorPropertyPairs(QN2::Indicator* indicator) {
  CString pairs;
  if (!indicator) return pairs;
  for (const auto& [key, value] : indicator->GetMiscMap()) pairs += CString(key.c_str()) + "$$$" + value.c_str() + "$$$";
  return pairs;
}

}  // namespace qcchart
