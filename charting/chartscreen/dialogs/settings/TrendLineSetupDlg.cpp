#include "TrendLineSetDlg.h"

#include "ChartScreenUtil.h"
#include "QuorvChartCtrl.h"

namespace {

constexpr int IDC_COLOR = 4049, IDC_STYLE = 4050, IDC_WIDTH = 4051;
// The chart's trend-line entries: colour and width 2, line style 1.
constexpr UINT kColourEntry = 2, kWidthEntry = 2, kStyleEntry = 1;

struct StyleItem {
  int code;
  const char* text;
};
constexpr StyleItem kStyleItems[] = {
    {1, "Line"}, {2, "Dash Line"}, {27, "Dot Line"}, {3, "Dash Dot Line"}, {4, "Dash Two Dash Line"}};

}  // namespace

BEGIN_MESSAGE_MAP(CTrendLineSetupDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_STYLE, OnStyleChanged)
END_MESSAGE_MAP()

CTrendLineSetupDlg::CTrendLineSetupDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CTrendLineSetupDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_COLOR, m_btnColor);
  DDX_Control(dx, IDC_STYLE, m_cbStyle);
  DDX_Control(dx, IDC_WIDTH, m_cbWidth);
  DDX_ColorPicker(dx, IDC_COLOR, m_crColor);
}

BOOL CTrendLineSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pChartCtrl) m_crColor = m_pChartCtrl->GetChartColor(kColourEntry);
  for (const StyleItem& item : kStyleItems) m_cbStyle.AddItem(item.code, item.text);
  m_nStoredPenStyle = m_pChartCtrl ? m_pChartCtrl->GetChartLineStyle(kStyleEntry) : 0;
  m_cbStyle.SelectStyle(qcchart::PenStyleToLineType(m_nStoredPenStyle));
  UpdateData(FALSE);
  ShowWidthForStyle();
  return TRUE;
}

void CTrendLineSetupDlg::ShowWidthForStyle() {
  if (qcchart::IsBrokenLineType(m_cbStyle.GetSelectedData())) {
    m_cbWidth.SetCurSel(0);
    m_cbWidth.EnableWindow(FALSE);
    return;
  }
  // The chart's stored width, not the choice made before the change.
  const int width = m_pChartCtrl ? m_pChartCtrl->GetChartSize(kWidthEntry) : 1;
  m_cbWidth.SetCurSel(width - 1);
  m_cbWidth.EnableWindow(TRUE);
}

void CTrendLineSetupDlg::OnStyleChanged() {
  m_bStyleChosen = TRUE;
  ShowWidthForStyle();
}

void CTrendLineSetupDlg::OnOK() {
  UpdateData(TRUE);
  if (m_pChartCtrl) {
    m_pChartCtrl->SetChartColor(kColourEntry, m_crColor);
    m_pChartCtrl->SetChartSize(kWidthEntry, m_cbWidth.GetCurSel() + 1);
    const int code = m_cbStyle.GetSelectedData();
    // A stored pen style that has no item is kept unless the user chose one.
    const int penStyle = code < 0 && !m_bStyleChosen ? m_nStoredPenStyle : qcchart::LineTypeToPenStyle(code);
    m_pChartCtrl->SetChartLineStyle(kStyleEntry, penStyle);
  }
  EndDialog(IDOK);
}
