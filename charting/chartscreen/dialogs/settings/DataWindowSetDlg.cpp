// The data-window settings dialog.
#include "DataWindowSetDlg.h"

#include <cstdlib>

#include "../drawtool/DrawToolCommon.h"
#include "QuorvChartCtrl.h"

namespace {
constexpr int kColourLine = 212, kBack = 213, kGrid = 214, kFontLine = 215, kFace = 216, kText = 217, kSize = 218,
              kBold = 219, kGridLines = 220, kOptionLine = 221;
// Numbers of the chart's data-window colours, size and switches.
constexpr UINT kBackColour = 60, kGridColour = 61, kTextColour = 62;
constexpr int kFontSize = 40, kGridSwitch = 41, kBoldSwitch = 43;
}  // namespace

CDataWindowSettingDlg::CDataWindowSettingDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CDataWindowSettingDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSize, m_comboSize);
  DDX_Control(dx, kFace, m_comboFont);
  DDX_Control(dx, kGrid, m_pickerGrid);
  DDX_Control(dx, kText, m_pickerText);
  DDX_Control(dx, kBack, m_pickerBack);
  DDX_Control(dx, kColourLine, m_lineColour);
  DDX_Control(dx, kFontLine, m_lineFont);
  DDX_Control(dx, kOptionLine, m_lineOption);
  DDX_Check(dx, kBold, m_bBold);
  DDX_Check(dx, kGridLines, m_bGridLines);
  DDX_ColorPicker(dx, kBack, m_crBack);
  DDX_ColorPicker(dx, kText, m_crText);
  DDX_ColorPicker(dx, kGrid, m_crGrid);
}

// The chart's current values fill the members first and UpdateData then shows them; the size and
// font lists are set directly because the data exchange carries only their controls, not a value.
BOOL CDataWindowSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_comboFont.FillFonts(0, drawdlg::DefaultGuiCharset());
  drawdlg::AddNumberItems(m_comboSize, 1, 100);
  if (CQuorvChartCtrl* chart = m_pChartCtrl) {
    m_comboFont.ShowStoredFace(chart->GetDataViewFontName(), true);
    CString size;
    // The list is searched by item text, so the number has to become text first.
    size.Format("%d", chart->GetChartSize(kFontSize));
    drawdlg::SelectPrefix(m_comboSize, size);
    m_crBack = chart->GetChartColor(kBackColour);
    m_crText = chart->GetChartColor(kTextColour);
    m_crGrid = chart->GetChartColor(kGridColour);
    m_bBold = chart->GetDisplaySwitch(kBoldSwitch);
    m_bGridLines = chart->GetDisplaySwitch(kGridSwitch);
  }
  UpdateData(FALSE);
  return TRUE;
}

void CDataWindowSettingDlg::OnOK() {
  // Brings the picked colours and check boxes into the members; without it the chart would get
  // back the values loaded at the start.
  UpdateData(TRUE);
  if (CQuorvChartCtrl* chart = m_pChartCtrl) {
    // With no row selected GetCurSel gives -1 and the chart keeps its size. Otherwise the number
    // comes from the row's text, not its position, so the row "12" stores 12 wherever it stands.
    if (const int size = m_comboSize.GetCurSel(); size >= 0) {
      CString text;
      m_comboSize.GetLBText(size, text);
      chart->SetChartSize(kFontSize, std::atoi(text));
    }
    // An empty face means there is no font to store, and the chart's font name stays as it is.
    if (const CString face = m_comboFont.FaceToStore(); !face.IsEmpty()) chart->SetDataViewFontName(face);
    chart->SetChartColor(kBackColour, m_crBack);
    chart->SetChartColor(kTextColour, m_crText);
    chart->SetChartColor(kGridColour, m_crGrid);
    chart->SetDisplaySwitch(kGridSwitch, m_bGridLines);
    chart->SetDisplaySwitch(kBoldSwitch, m_bBold);
  }
  EndDialog(IDOK);
}
