// The Fibonacci level dialog of the retracement and target tools.
#include "FiboLevelDlg.h"

#include "DrawToolCommon.h"

namespace {
// These ids lie directly beside the computed ranges below, which leave no gaps for more rows. For
// row 10, StyleId gives 295, WidthId 4187 and ColourId 4210; row 11 would give 296, 4188 and 4211,
// which are kBaseStyle, kShowPrice and kShowPoint.
constexpr int kBaseFrame = 285, kBaseColour = 4173, kBaseStyle = 296, kBaseWidth = 4176, kInitialize = 4174;
constexpr int kLeftExtend = 297, kRightExtend = 298, kShowPoint = 4211, kShowPrice = 4188, kShowRate = 4189,
              kAlignRight = 4190, kMagnet = 4106;
// Row 0 is the base line, row n the level line n.
int ColourId(int row) { return row == 0 ? kBaseColour : 4200 + row; }
int StyleId(int row) { return row == 0 ? kBaseStyle : 285 + row; }
int WidthId(int row) { return row == 0 ? kBaseWidth : 4177 + row; }
int ShowId(int line) { return 4190 + line; }
int RateEditId(int line) { return 4210 + line; }
int RateSpinId(int line) { return 4220 + line; }
constexpr double kFactoryRates[] = {38.2, 50.0, 61.8, 123.8, 138.2, 150.0, 161.8, 223.8};
}  // namespace

BEGIN_MESSAGE_MAP(CFiboLevelDlg, CDialog)
END_MESSAGE_MAP()

CFiboLevelDlg::CFiboLevelDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CFiboLevelDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kBaseFrame, m_groupBase);
  for (int row = 0; row <= kLines; ++row) {
    DDX_Control(dx, ColourId(row), m_pickers[row]);
    DDX_Control(dx, StyleId(row), m_comboStyles[row]);
    DDX_Control(dx, WidthId(row), m_comboWidths[row]);
  }
  for (int line = 3; line <= kLines; ++line) {
    DDX_Control(dx, RateEditId(line), m_editRates[line - 3]);
    DDX_Control(dx, RateSpinId(line), m_spinRates[line - 3]);
  }
  for (int line = 1; line <= kLines; ++line) DDX_Check(dx, ShowId(line), m_bShowLine[line - 1]);
  DDX_Check(dx, kLeftExtend, m_bLeftExtend);
  DDX_Check(dx, kRightExtend, m_bRightExtend);
  DDX_Check(dx, kShowPoint, m_bShowPointData);
  DDX_Check(dx, kShowPrice, m_bShowPrice);
  DDX_Check(dx, kShowRate, m_bShowDegree);
  DDX_Check(dx, kAlignRight, m_bAlignRight);
  DDX_Check(dx, kMagnet, m_bMagnet);
}

// Loads the chart's settings into controls and members; from then on the dialog works on these
// alone until OnOK writes them back. The base call attaches the controls, so it has to run before
// the rows are filled.
BOOL CFiboLevelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  using drawdlg::IntParam;
  CQuorvChartCtrl* chart = m_pChartCtrl;
  // The base line's check only records its state: its row stays enabled.
  m_groupBase.CreateCheckButton(0);
  m_groupBase.SetCheck(IntParam(chart, "TRENDLINE_SHOWBASELINE"));
  // The base line has its own keys without a number and its own colour key, so it is loaded by
  // hand here and not through LineRow.
  m_nStoredStyle[0] = IntParam(chart, "TRENDLINE_STYLE");
  m_nStoredWidth[0] = IntParam(chart, "TRENDLINE_WIDTH");
  drawdlg::FillLineStyles(m_comboStyles[0]);
  drawdlg::SelectPenStyle(m_comboStyles[0], m_nStoredStyle[0]);
  for (int line = 1; line <= kLines; ++line) {
    // The row is a short-lived set of pointers to the dialog's controls. Its stored style and
    // width are copied out because it is gone at the end of the pass, and OnOK needs them to build
    // an equal row.
    drawdlg::LineRow row{&m_pickers[line], &m_comboStyles[line], &m_comboWidths[line]};
    row.Read(chart, line);
    m_nStoredStyle[line] = row.storedStyle;
    m_nStoredWidth[line] = row.storedWidth;
  }
  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + " : " + drawdlg::Param(chart, "TRENDLINE_TITLE"));
  m_pickers[0].SetColor(static_cast<COLORREF>(IntParam(chart, "TRENDLINE_OUTLINECOLOR_FIBORET")));
  drawdlg::SelectWidth(m_comboWidths[0], m_nStoredWidth[0]);
  m_bShowDegree = IntParam(chart, "TRENDLINE_ISSHOWDEGREE");
  m_bShowPointData = IntParam(chart, "TRENDLINE_ISSHOWPOINTDATA");
  m_bShowPrice = IntParam(chart, "TRENDLINE_SHOWPRICE");
  m_bAlignRight = IntParam(chart, "TRENDLINE_ALLIGNRIGHT");
  // The loaded state is kept a second time, because Initialize returns these two checks to it and
  // not to a fixed value.
  m_bLeftExtend = m_bLoadedLeftExtend = IntParam(chart, "TRENDLINE_ISLEFTEXTEND");
  m_bRightExtend = m_bLoadedRightExtend = IntParam(chart, "TRENDLINE_ISRIGHTEXTEND");
  m_bMagnet = IntParam(chart, "TRENDLINE_ISMAGNET");
  for (int line = 1; line <= kLines; ++line)
    m_bShowLine[line - 1] = IntParam(chart, drawdlg::NumberedKey("TRENDLINE_ISSHOWLINE", line));
  for (int line = 3; line <= kLines; ++line) {
    CQNNumEdit& edit = m_editRates[line - 3];
    CQNNumSpin& spin = m_spinRates[line - 3];
    edit.m_bAllowNegative = 1;
    edit.m_dDecimals = 2;
    // The spin is linked to its edit and given its range before the stored rate is set, since
    // SetPos works on that pair.
    spin.SetBuddy(&edit);
    spin.SetRange(-1000, 1000);
    spin.SetPos(drawdlg::RealParam(chart, drawdlg::NumberedKey("TRENDLINE_RATELINE", line)));
  }
  UpdateData(FALSE);
  // Runs after the styles and widths are selected, as it overrides the width. A line stored with a
  // broken style and width 3 therefore shows width 1, and OK stores 1.
  for (int row = 0; row <= kLines; ++row) ApplyStyleRule(row);
  return TRUE;
}

void CFiboLevelDlg::ApplyStyleRule(int row) {
  if (row >= 0 && row <= kLines) drawdlg::ApplyWidthRule(m_comboStyles[row], m_comboWidths[row]);
}

// The notification code sits in the high word and the control id in the low word. The button is
// fully handled here, while a style change goes on to the base class after its row is updated, for
// instance id 290, which is row 5.
BOOL CFiboLevelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == kInitialize && HIWORD(wParam) == BN_CLICKED) {
    OnInitialize();
    return TRUE;
  }
  if (HIWORD(wParam) == CBN_SELCHANGE)
    for (int row = 0; row <= kLines; ++row)
      if (StyleId(row) == id) ApplyStyleRule(row);
  return CDialog::OnCommand(wParam, lParam);
}

// Changes just the dialog's controls and members. The chart keeps its settings until OnOK, so a
// cancel afterwards drops the factory values. No UpdateData(TRUE) is needed first, because every
// check member is assigned a new value here.
void CFiboLevelDlg::OnInitialize() {
  m_groupBase.SetCheck(0);
  m_pickers[0].SetColor(drawdlg::kFactoryLineColour);
  for (int line = 1; line <= kLines; ++line) {
    drawdlg::LineRow row{&m_pickers[line], &m_comboStyles[line], &m_comboWidths[line]};
    row.SetFactoryValues();
    m_bShowLine[line - 1] = line <= 8;
  }
  for (int line = 3; line <= kLines; ++line) m_spinRates[line - 3].SetPos(kFactoryRates[line - 3]);
  m_bShowPointData = 0, m_bShowDegree = 0, m_bShowPrice = 0, m_bAlignRight = 1, m_bMagnet = 1;
  m_bLeftExtend = m_bLoadedLeftExtend;
  m_bRightExtend = m_bLoadedRightExtend;
  // The base row's style selection isn't changed here, so the rule is run on whatever is selected,
  // and the width then goes to 1 in either case.
  ApplyStyleRule(0);
  m_comboWidths[0].SetCurSel(0);
  UpdateData(FALSE);
}

// Reads the checks into the members first; without that, ticks made since the last transfer would
// be lost. Colours, styles, widths and rates are taken from their controls directly.
void CFiboLevelDlg::OnOK() {
  UpdateData(TRUE);
  using drawdlg::SetIntParam;
  CQuorvChartCtrl* chart = m_pChartCtrl;
  SetIntParam(chart, "TRENDLINE_SHOWBASELINE", m_groupBase.GetCheck());
  SetIntParam(chart, "TRENDLINE_OUTLINECOLOR_FIBORET", static_cast<int>(m_pickers[0].GetColor()));
  SetIntParam(chart, "TRENDLINE_WIDTH", drawdlg::SelectedWidth(m_comboWidths[0], m_nStoredWidth[0]));
  SetIntParam(chart, "TRENDLINE_STYLE", drawdlg::SelectedPenStyle(m_comboStyles[0], m_nStoredStyle[0]));
  SetIntParam(chart, "TRENDLINE_ISSHOWDEGREE", m_bShowDegree);
  SetIntParam(chart, "TRENDLINE_ISSHOWPOINTDATA", m_bShowPointData);
  SetIntParam(chart, "TRENDLINE_SHOWPRICE", m_bShowPrice);
  SetIntParam(chart, "TRENDLINE_ALLIGNRIGHT", m_bAlignRight);
  SetIntParam(chart, "TRENDLINE_ISLEFTEXTEND", m_bLeftExtend);
  SetIntParam(chart, "TRENDLINE_ISRIGHTEXTEND", m_bRightExtend);
  SetIntParam(chart, "TRENDLINE_ISMAGNET", m_bMagnet);
  for (int line = 1; line <= kLines; ++line)
    SetIntParam(chart, drawdlg::NumberedKey("TRENDLINE_ISSHOWLINE", line), m_bShowLine[line - 1]);
  for (int line = 3; line <= kLines; ++line)
    drawdlg::SetRealParam(chart, drawdlg::NumberedKey("TRENDLINE_RATELINE", line), m_spinRates[line - 3].GetPos());
  for (int line = 1; line <= kLines; ++line) {
    // The last two initialisers are storedStyle and storedWidth, in that order. They carry the
    // loaded values into Write for combos without a selection.
    drawdlg::LineRow row{&m_pickers[line], &m_comboStyles[line], &m_comboWidths[line], m_nStoredStyle[line],
                         m_nStoredWidth[line]};
    row.Write(chart, line);
  }
  EndDialog(IDOK);
}
