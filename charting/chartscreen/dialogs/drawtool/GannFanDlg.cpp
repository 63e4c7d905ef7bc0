// The Gann fan dialog.
#include "GannFanDlg.h"

#include "DrawToolCommon.h"

namespace {
constexpr int kShowPoint = 344, kShowRate = 346, kMagnet = 348, kInitialize = 349, kDirection = 350, kPoints = 354,
              kPointsSpin = 355;
// Fan line n (1 to 9).
int ShowId(int line) { return 306 + line; }
int ColourId(int line) { return 315 + line; }
int StyleId(int line) { return 324 + line; }
int WidthId(int line) { return 333 + line; }
}  // namespace

BEGIN_MESSAGE_MAP(CGannFanDlg, CDialog)
END_MESSAGE_MAP()

CGannFanDlg::CGannFanDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CGannFanDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Lines count from 1 in ids and parameter keys but from 0 in the arrays, as there is no base
  // line to take slot 0.
  for (int line = 1; line <= kLines; ++line) {
    DDX_Control(dx, ColourId(line), m_pickers[line - 1]);
    DDX_Control(dx, StyleId(line), m_comboStyles[line - 1]);
    DDX_Control(dx, WidthId(line), m_comboWidths[line - 1]);
    DDX_Check(dx, ShowId(line), m_bShowLine[line - 1]);
  }
  DDX_Control(dx, kPoints, m_editPoints);
  DDX_Control(dx, kPointsSpin, m_spinPoints);
  DDX_Check(dx, kShowPoint, m_bShowPointData);
  DDX_Check(dx, kShowRate, m_bShowDegree);
  DDX_Check(dx, kMagnet, m_bMagnet);
  // The id is that of the first radio button in the group, and the member holds the zero-based
  // index of the chosen button, or -1 when none is chosen.
  DDX_Radio(dx, kDirection, m_nDirection);
}

// Loads each fan line through a temporary LineRow and keeps its stored style and width for OnOK.
// Flags and direction reach the screen with UpdateData(FALSE); the points value is set straight
// into its spin.
BOOL CGannFanDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  using drawdlg::IntParam;
  CQuorvChartCtrl* chart = m_pChartCtrl;
  for (int line = 1; line <= kLines; ++line) {
    drawdlg::LineRow row{&m_pickers[line - 1], &m_comboStyles[line - 1], &m_comboWidths[line - 1]};
    row.Read(chart, line);
    m_nStoredStyle[line - 1] = row.storedStyle;
    m_nStoredWidth[line - 1] = row.storedWidth;
    m_bShowLine[line - 1] = IntParam(chart, drawdlg::NumberedKey("TRENDLINE_ISSHOWLINE", line));
  }
  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + " : " + drawdlg::Param(chart, "TRENDLINE_TITLE"));
  m_bShowDegree = IntParam(chart, "TRENDLINE_ISSHOWDEGREE");
  m_bShowPointData = IntParam(chart, "TRENDLINE_ISSHOWPOINTDATA");
  m_bMagnet = IntParam(chart, "TRENDLINE_ISMAGNET");
  // Unlike the position page's values, negative input is turned off. The six decimals match what
  // SetRealParam writes.
  m_editPoints.m_bAllowNegative = 0;
  m_editPoints.m_dDecimals = 6;
  m_spinPoints.SetBuddy(&m_editPoints);
  m_spinPoints.ResetPos();
  m_spinPoints.SetPos(drawdlg::RealParam(chart, "TRENDLINE_CALCUPARAM"));
  // The stored number is used directly as the radio index, so 0 selects the first button and 1 the
  // second.
  m_nDirection = IntParam(chart, "TRENDLINE_CALCUINDEX");
  UpdateData(FALSE);
  for (int row = 0; row < kLines; ++row) ApplyStyleRule(row);
  return TRUE;
}

void CGannFanDlg::ApplyStyleRule(int row) {
  if (row >= 0 && row < kLines) drawdlg::ApplyWidthRule(m_comboStyles[row], m_comboWidths[row]);
}

BOOL CGannFanDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == kInitialize && HIWORD(wParam) == BN_CLICKED) {
    OnInitialize();
    return TRUE;
  }
  if (HIWORD(wParam) == CBN_SELCHANGE)
    for (int line = 1; line <= kLines; ++line)
      if (StyleId(line) == id) ApplyStyleRule(line - 1);
  return CDialog::OnCommand(wParam, lParam);
}

// Sets the factory state in the dialog alone; the chart sees it when OnOK runs. SetFactoryValues
// already applies the width rule to each row, so no further ApplyStyleRule call is needed.
void CGannFanDlg::OnInitialize() {
  for (int row = 0; row < kLines; ++row) {
    drawdlg::LineRow line{&m_pickers[row], &m_comboStyles[row], &m_comboWidths[row]};
    line.SetFactoryValues();
    m_bShowLine[row] = 1;
  }
  m_bShowPointData = 0, m_bShowDegree = 1, m_bMagnet = 1;
  m_spinPoints.SetPos(0.05);
  m_nDirection = 1;
  // Needed for the checks and the direction, which are plain members. The colours, combos and
  // points were changed in their controls already.
  UpdateData(FALSE);
}

// Collects the checks and direction from the screen before writing. EndDialog comes last, while
// the controls read by the rows and the points edit still exist.
void CGannFanDlg::OnOK() {
  UpdateData(TRUE);
  using drawdlg::SetIntParam;
  CQuorvChartCtrl* chart = m_pChartCtrl;
  SetIntParam(chart, "TRENDLINE_ISSHOWPOINTDATA", m_bShowPointData);
  SetIntParam(chart, "TRENDLINE_ISMAGNET", m_bMagnet);
  SetIntParam(chart, "TRENDLINE_ISSHOWDEGREE", m_bShowDegree);
  for (int line = 1; line <= kLines; ++line) {
    SetIntParam(chart, drawdlg::NumberedKey("TRENDLINE_ISSHOWLINE", line), m_bShowLine[line - 1]);
    drawdlg::LineRow row{&m_pickers[line - 1], &m_comboStyles[line - 1], &m_comboWidths[line - 1],
                         m_nStoredStyle[line - 1], m_nStoredWidth[line - 1]};
    row.Write(chart, line);
  }
  SetIntParam(chart, "TRENDLINE_CALCUINDEX", m_nDirection);
  // The value is taken from the edit and stored with six decimals, so 0.05 is written as
  // "0.050000".
  drawdlg::SetRealParam(chart, "TRENDLINE_CALCUPARAM", m_editPoints.GetValue());
  EndDialog(IDOK);
}
