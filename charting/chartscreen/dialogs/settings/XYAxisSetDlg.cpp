// The XY-axis settings dialog.
#include "XYAxisSetDlg.h"

#include <cstdio>
#include <cstdlib>

#include "../drawtool/DrawToolCommon.h"
#include "ChartScreenUtil.h"
#include "QuorvChartCtrl.h"

namespace {
constexpr int kBold = 4000, kSideLeft = 4002, kSideLine = 4006, kColourLine = 4005, kAxisLine = 4012, kTextLine = 4007,
              kBack = 4009, kText = 4010, kLine = 4011, kFace = 4052, kSize = 4053, kStyle = 256, kWidth = 257;
// Numbers of the chart's colour, size, style and switch tables.
constexpr UINT kBackColours[] = {20, 23, 26}, kTextColours[] = {21, 24, 27}, kLineColours[] = {22, 25, 28};
constexpr int kLeftAxis = 50, kRightAxis = 51, kAxisFontSize = 42, kAxisLineWidth = 43, kAxisLineStyle = 40;
constexpr int kBoldStyle = 2;
}  // namespace

BEGIN_MESSAGE_MAP(CAxisSettingDlg, CDialog)
  ON_CBN_SELCHANGE(kStyle, OnStyleChange)
END_MESSAGE_MAP()

CAxisSettingDlg::CAxisSettingDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CAxisSettingDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSize, m_comboSize);
  DDX_Control(dx, kFace, m_comboFont);
  DDX_Control(dx, kSideLine, m_lineSide);
  DDX_Control(dx, kColourLine, m_lineColour);
  DDX_Control(dx, kAxisLine, m_lineAxis);
  DDX_Control(dx, kTextLine, m_lineText);
  DDX_Control(dx, kLine, m_pickerLine);
  DDX_Control(dx, kText, m_pickerText);
  DDX_Control(dx, kBack, m_pickerBack);
  DDX_Radio(dx, kSideLeft, m_nAxisSide);
  DDX_Check(dx, kBold, m_bBold);
  DDX_Control(dx, kWidth, m_comboWidth);
  DDX_Control(dx, kStyle, m_comboStyle);
}

BOOL CAxisSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_comboFont.FillFonts(0, drawdlg::DefaultGuiCharset());
  drawdlg::AddNumberItems(m_comboSize, 1, 100);
  CQuorvChartCtrl* chart = m_pChartCtrl;
  if (chart) {
    m_pickerBack.SetColor(chart->GetChartColor(23));
    m_pickerText.SetColor(chart->GetChartColor(24));
    m_pickerLine.SetColor(chart->GetChartColor(25));
    m_bBold = chart->GetAxisFontStyle() == kBoldStyle ? 1 : 0;
    const bool left = chart->GetDisplaySwitch(kLeftAxis) != 0, right = chart->GetDisplaySwitch(kRightAxis) != 0;
    m_nAxisSide = left && right ? 2 : left ? 0 : right ? 1 : 3;
    m_comboFont.ShowStoredFace(chart->GetAxisFontName(), true);
    CString size;
    size.Format("%d", chart->GetChartSize(kAxisFontSize));
    drawdlg::SelectPrefix(m_comboSize, size);
  }
  drawdlg::FillLineStyles(m_comboStyle);
  if (chart) {
    // The alternate style has no item: nothing is selected for it.
    m_comboStyle.SelectStyle(qcchart::PenStyleToLineType(chart->GetChartLineStyle(kAxisLineStyle)));
    if (!drawdlg::ApplyWidthRule(m_comboStyle, m_comboWidth)) drawdlg::SelectWidth(m_comboWidth, chart->GetChartSize(kAxisLineWidth));
  }
  UpdateData(FALSE);
  return TRUE;
}

void CAxisSettingDlg::ApplyStyleRule() { drawdlg::ApplyWidthRule(m_comboStyle, m_comboWidth); }

void CAxisSettingDlg::OnStyleChange() { ApplyStyleRule(); }

void CAxisSettingDlg::OnOK() {
  UpdateData(TRUE);
  CQuorvChartCtrl* chart = m_pChartCtrl;
  if (!chart) {
    EndDialog(IDOK);
    return;
  }
  for (int group = 0; group < 3; ++group) {
    chart->SetChartColor(kBackColours[group], m_pickerBack.GetColor());
    chart->SetChartColor(kTextColours[group], m_pickerText.GetColor());
    chart->SetChartColor(kLineColours[group], m_pickerLine.GetColor());
  }
  chart->SetDisplaySwitch(kRightAxis, m_nAxisSide == 1 || m_nAxisSide == 2 ? 1 : 0);
  chart->SetDisplaySwitch(kLeftAxis, m_nAxisSide == 0 || m_nAxisSide == 2 ? 1 : 0);
  if (const int size = m_comboSize.GetCurSel(); size >= 0) {
    CString text;
    m_comboSize.GetLBText(size, text);
    chart->SetChartSize(kAxisFontSize, std::atoi(text));
  }
  if (const CString face = m_comboFont.FaceToStore(); !face.IsEmpty()) chart->SetAxisFontName(face);
  chart->SetAxisFontStyle(m_bBold ? kBoldStyle : 0);
  const int stored = chart->GetChartLineStyle(kAxisLineStyle);
  chart->SetChartLineStyle(kAxisLineStyle, drawdlg::SelectedPenStyle(m_comboStyle, stored));
  chart->SetChartSize(kAxisLineWidth, drawdlg::SelectedWidth(m_comboWidth, chart->GetChartSize(kAxisLineWidth)));
  EndDialog(IDOK);
}
