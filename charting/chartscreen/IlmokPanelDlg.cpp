// The Ichimoku side panel.
#include "IlmokPanelDlg.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "ChartScreenUtil.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "QCChartDlg.h"
#include "QNChartMessages.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/activex/grid.h"
#include "platform/mfc/app.h"

namespace {

constexpr UINT kChartType = 4284, kDelayedEdit = 4288, kDelayedSpin = 4294, kGrid = 4295;
constexpr UINT kCloud = 4287, kBaseLines = 4286, kDelayedSpan = 4285;
// DDX_Radio counts from kModeCentre through the radio group in the template's tab order, not by
// id, so the ids being out of sequence does no harm.
constexpr UINT kModeCentre = 4292, kModeAfter = 4291, kModeCurrent = 4293;
constexpr UINT kHighLow = 4280, kBasePoint = 4277, kEqualValue = 4278, kReset = 4281;
constexpr UINT kTargetPrice = 4283, kCycleLine = 4276, kTimeCycle = 4279, kFibonacci = 4282;
constexpr UINT kColValue = 34307, kColApply = 34308, kColDelete = 34309;
constexpr int kArrow = 1, kFiboTool = 111, kCycleTool = 115, kTimeCycleTool = 137, kTargetTool = 301,
              kBaseObject = 302, kHighLowTool = 303, kBasePointTool = 304, kEqualValueTool = 305;
constexpr int kSolid = 1, kHidden = 11;
// The styles offered in the combo box. Each number is stored as item data, so code that needs a
// style reads that and not the item's position.
const int kChartTypes[] = {0, 2, 3, 5, 20, 1, 8, 9};

}  // namespace

BEGIN_MESSAGE_MAP(CIlmokPanelDlg, CDialog)
  ON_BN_CLICKED(kCloud, OnCloud)
  ON_BN_CLICKED(kBaseLines, OnBaseLines)
  ON_BN_CLICKED(kDelayedSpan, OnDelayedSpan)
  ON_EN_CHANGE(kDelayedEdit, OnDelayedTermChange)
  ON_CBN_SELCHANGE(kChartType, OnChartTypeChange)
  ON_BN_CLICKED(kModeCentre, OnBaseMode)
  ON_BN_CLICKED(kModeAfter, OnBaseMode)
  ON_BN_CLICKED(kModeCurrent, OnBaseMode)
  ON_BN_CLICKED(kHighLow, OnHighLow)
  ON_BN_CLICKED(kBasePoint, OnBasePoint)
  ON_BN_CLICKED(kEqualValue, OnEqualValue)
  ON_BN_CLICKED(kReset, OnReset)
  ON_BN_CLICKED(kTargetPrice, OnTargetPrice)
  ON_BN_CLICKED(kCycleLine, OnCycleLine)
  ON_BN_CLICKED(kTimeCycle, OnTimeCycle)
  ON_BN_CLICKED(kFibonacci, OnFibonacci)
END_MESSAGE_MAP()

CIlmokPanelDlg::CIlmokPanelDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CIlmokPanelDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kChartType, m_cbChartType);
  DDX_Control(dx, kDelayedSpin, m_spinDelayedTerm);
  DDX_Check(dx, kCloud, m_bShowCloud);
  DDX_Check(dx, kBaseLines, m_bShowBaseLines);
  DDX_Check(dx, kDelayedSpan, m_bShowDelayedSpan);
  DDX_Radio(dx, kModeCentre, m_nBaseMode);
}

// Fills the controls from the chart, builds the grid and then raises m_bInitialized. A handler
// that tests the flag ignores change notices that arrive while the controls are still being
// filled.
BOOL CIlmokPanelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pChartCtrl) {
    for (int type : kChartTypes) {
      const int item = m_cbChartType.AddString(m_pChartCtrl->GetChartStyleName(type));
      // The style is stored at the index AddString returned, which stays right even if the combo
      // box sorts its items.
      m_cbChartType.SetItemData(item, static_cast<DWORD_PTR>(type));
    }
    SelectChartType();
  }
  // The range goes in before the position, because a spin control holds a position to the range it
  // has at that moment.
  m_spinDelayedTerm.SetRange32(1, 500);
  ShowDelayedTerm();

  // The grid takes the place the template keeps for it.
  CRect place(0, 0, 100, 100);
  // GetWindowRect gives screen coordinates, while Create wants them relative to the dialog, hence
  // the conversion. The holder is destroyed first because the grid takes over its id kGrid.
  // Without a holder the grid falls back to the 100 by 100 rectangle.
  if (CWnd* holder = GetDlgItem(kGrid)) {
    holder->GetWindowRect(&place);
    ScreenToClient(&place);
    holder->DestroyWindow();
  }
  m_gridEqualValues.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, place, this, kGrid);
  m_gridEqualValues.SetMaxCols(3);
  m_gridEqualValues.SetMaxRows(0);
  CFontDispatch font = m_gridEqualValues.GetFont();
  font.SetCharset(128);
  m_gridEqualValues.SetFont(font);
  m_gridEqualValues.SetFontName(FGetIdMsg("MQTT_DEFAULT_FONTNAME").c_str());
  // Grid columns count from 1 and this array from 0: column 3 takes titles[2], the delete heading.
  const UINT titles[] = {kColValue, kColApply, kColDelete};
  for (long col = 1; col <= 3; ++col) {
    m_gridEqualValues.Grid()->SetText(col, platform::activex::kHeaderRow,
                                      qcchart::LoadResourceText(titles[col - 1]).GetString());
    m_gridEqualValues.SetColWidth(col, 3.5);
  }
  // The lambda keeps a bare pointer to the dialog, so the grid must not raise events after the
  // dialog is gone. Both targets check column and row themselves, so events from other cells end
  // there.
  m_gridEqualValues.SetEventSink([this](platform::activex::GridEvent& event) {
    if (event.id == platform::activex::kEvClick) OnGridClick(event.col, event.row);
    if (event.id == platform::activex::kEvButtonClicked) OnGridButton(event.col, event.row);
  });
  m_bInitialized = 1;
  SetEqualValueCaption(m_pChartCtrl ? m_pChartCtrl->GetMouseMode() : 0);
  return TRUE;
}

// Needs a non-null m_pChartCtrl; the callers test it. The selection is dropped first, so a style
// that is not in kChartTypes leaves the box empty instead of showing the previous one. SetCurSel
// sends no CBN_SELCHANGE, so this does not loop back into OnChartTypeChange.
void CIlmokPanelDlg::SelectChartType() {
  const int type = m_pChartCtrl->GetChartStyle(0);
  m_cbChartType.SetCurSel(-1);
  for (int i = 0; i < m_cbChartType.GetCount(); ++i) {
    if (static_cast<int>(m_cbChartType.GetItemData(i)) == type) m_cbChartType.SetCurSel(i);
  }
}

// Copies the indicator's DelayedTerm parameter into the spin control. Without a chart or an ILMOK
// indicator the spin keeps what it shows.
void CIlmokPanelDlg::ShowDelayedTerm() {
  QN2::Indicator* ichimoku = m_pChartCtrl ? m_pChartCtrl->FindIndicator("ILMOK", 0) : nullptr;
  if (!ichimoku) return;
  m_spinDelayedTerm.SetPos(static_cast<WORD>(atoi(ichimoku->GetIndiParam("DelayedTerm", 1).c_str())));
}

// The caption names what the next press will do: remove while the equal-value tool is active,
// apply in any other mode.
void CIlmokPanelDlg::SetEqualValueCaption(int toolType) {
  SetDlgItemText(kEqualValue, FGetIdMsg(toolType == kEqualValueTool ? "MCTT_DAT_REMOVEEQUALVALUE"
                                                                      : "MCTT_DAT_APPLYEQUALVALUE")
                                  .c_str());
}

// Shows or hides result lines by changing their style alone. The values stay in the indicator, so
// a redraw is enough and no recalculation is needed. A name without a matching line is skipped,
// and the first line with a matching name is the one changed.
void CIlmokPanelDlg::SetLineStyles(std::initializer_list<const char*> lines, int on) {
  if (!m_bInitialized || !m_pChartCtrl) return;
  UpdateData(TRUE);
  if (QN2::Indicator* ichimoku = m_pChartCtrl->FindIndicator("ILMOK", 0)) {
    for (const char* name : lines) {
      for (QN2::LineData& line : ichimoku->ResultLines()) {
        if (line.Property().name != name) continue;
        // The previous style is overwritten, so a line that is shown again comes back as kSolid.
        line.Property().style = (on ? kSolid : kHidden);
        break;
      }
    }
  }
  m_pChartCtrl->Redraw(1);
}

void CIlmokPanelDlg::OnCloud() {
  // The check box must be read before the call: m_bShowCloud is passed by value, so the UpdateData
  // inside SetLineStyles comes too late for this argument. OnBaseLines and OnDelayedSpan depend on
  // the same order.
  UpdateData(TRUE);
  SetLineStyles({"03", "04"}, m_bShowCloud);
}

void CIlmokPanelDlg::OnBaseLines() {
  UpdateData(TRUE);
  SetLineStyles({"01", "02"}, m_bShowBaseLines);
}

void CIlmokPanelDlg::OnDelayedSpan() {
  UpdateData(TRUE);
  SetLineStyles({"05"}, m_bShowDelayedSpan);
}

// Takes the term from the spin control, stores it as the indicator's parameter and runs the script
// again over the base series. An exception is logged and not passed on, and the chart is redrawn
// in either case.
void CIlmokPanelDlg::OnDelayedTermChange() {
  if (!m_bInitialized || !m_pChartCtrl) return;
  if (QN2::Indicator* ichimoku = m_pChartCtrl->FindIndicator("ILMOK", 0)) {
    try {
      CString value;
      value.Format("%d", m_spinDelayedTerm.GetPos());
      ichimoku->SetIndiParam("DelayedTerm", value.GetString(), 1);
      // The script reads its parameters when it runs, so the new term is stored first. Without a
      // base series the term is stored and nothing is calculated.
      if (QN2::OHLCData* base = m_pChartCtrl->GetOHLCData(0)) ichimoku->ExecScript(*base);
    } catch (const std::exception& e) {
      CString text;
      text.Format("[%s] %s", ichimoku->GetTitle().c_str(), e.what());
      // Line breaks in the exception text become spaces, which keeps the log entry on one line.
      FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
    }
  }
  m_pChartCtrl->Redraw(1);
}

void CIlmokPanelDlg::OnChartTypeChange() {
  if (!m_bInitialized || !m_pChartCtrl) return;
  const int item = m_cbChartType.GetCurSel();
  // The stored style number is passed, not the position: the item added fourth carries 5, so
  // choosing it asks for style 5. An empty selection gives -1 and is ignored.
  if (item >= 0) m_pChartCtrl->ChangeChartStyle(static_cast<int>(m_cbChartType.GetItemData(item)), 0);
}

void CIlmokPanelDlg::OnBaseMode() {
  if (!m_bInitialized || !m_pChartCtrl) return;
  UpdateData(TRUE);
  // DDX_Radio gives -1 when no button of the group is checked; the range test keeps that from
  // reaching the chart.
  if (m_nBaseMode >= 0 && m_nBaseMode <= 2) m_pChartCtrl->SetBaseLineMode(m_nBaseMode);
  m_pChartCtrl->Redraw(1);
}

void CIlmokPanelDlg::OnHighLow() {
  if (m_bInitialized && m_pChartCtrl) m_pChartCtrl->SetMouseMode(kHighLowTool, -1);
}

void CIlmokPanelDlg::OnBasePoint() {
  if (m_bInitialized && m_pChartCtrl) m_pChartCtrl->SetMouseMode(kBasePointTool, -1);
}

// A toggle. It asks the chart for the current mode instead of keeping a flag of its own, so it
// stays right when something else has changed the mode meanwhile.
void CIlmokPanelDlg::OnEqualValue() {
  if (!m_pChartCtrl) return;
  if (m_pChartCtrl->GetMouseMode() == kEqualValueTool) {
    m_pChartCtrl->SetMouseMode(kArrow, -1);
    SetEqualValueCaption(kArrow);
    return;
  }
  FShowIdMsg("", 0x30, "MCTI_TWOPOINT");
  m_pChartCtrl->SetMouseMode(kEqualValueTool, -1);
  SetEqualValueCaption(kEqualValueTool);
}

// Grid row n stands for the chart's base line row n - 1. The base objects and the grid rows are
// therefore emptied together; clearing one alone would make later clicks address the wrong line.
void CIlmokPanelDlg::OnReset() {
  if (!m_pChartCtrl) return;
  m_pChartCtrl->DeleteToolsOfType(kBaseObject);
  m_pChartCtrl->Redraw(1);
  m_gridEqualValues.SetMaxRows(0);
}

void CIlmokPanelDlg::OnTargetPrice() {
  if (!m_pChartCtrl) return;
  FShowIdMsg("", 0x30, "MCTI_THREEPOINT");
  m_pChartCtrl->SetMouseMode(kTargetTool, -1);
}

void CIlmokPanelDlg::OnCycleLine() {
  if (m_pChartCtrl) m_pChartCtrl->SetMouseMode(kCycleTool, -1);
}

void CIlmokPanelDlg::OnTimeCycle() {
  if (m_pChartCtrl) m_pChartCtrl->SetMouseMode(kTimeCycleTool, -1);
}

void CIlmokPanelDlg::OnFibonacci() {
  if (m_pChartCtrl) m_pChartCtrl->SetMouseMode(kFiboTool, -1);
}

// Appends a row for a new equal value; a zero flag means there is nothing to add. The row count is
// raised first so that the cells exist when they are written. The "X" marks the line as not shown
// until OnGridClick turns it to "O".
void CIlmokPanelDlg::OnIlmokEqualValueNotify(int value, int flag) {
  if (!flag) return;
  platform::activex::SpreadGrid* grid = m_gridEqualValues.Grid();
  if (!grid) return;
  const long row = grid->GetMaxRows() + 1;
  grid->SetMaxRows(row);
  grid->SetText(1, row, std::to_string(value));
  grid->SetText(2, row, "X");
  // SetCol and SetRow pick the cell that the following cell type and button text calls apply to.
  grid->SetCol(3);
  grid->SetRow(row);
  grid->SetCellType(platform::activex::kTypeButton);
  grid->SetTypeButtonText(qcchart::LoadResourceText(kColDelete).GetString());
}

// Switches one line on or off from the mark in column 2. The row test leaves out the header, and
// row 3 on the grid addresses line row 2 of the chart.
void CIlmokPanelDlg::OnGridClick(long col, long row) {
  platform::activex::SpreadGrid* grid = m_gridEqualValues.Grid();
  if (!grid || !m_pChartCtrl || col != 2 || row < 1 || row > grid->GetMaxRows()) return;
  // The lines depend on a base object. With a negative base index the user gets a message and the
  // mark stays as it was.
  if (m_pChartCtrl->GetToolInfoByType(kBaseObject).nBaseIndex < 0) {
    MessageBox(FGetIdMsg("MCTI_MUSTILMOKHILOBASE").c_str(), "", MB_OK);
    return;
  }
  if (grid->CellText(2, row) == "X") {
    grid->SetText(2, row, "O");
    m_pChartCtrl->SetBaseLineRowShow(static_cast<int>(row - 1), 1);
    m_pChartCtrl->Redraw(1);
  } else {
    grid->SetText(2, row, "X");
    m_pChartCtrl->SetBaseLineRowShow(static_cast<int>(row - 1), 0);
  }
}

// Removes the line from the chart and then its row from the grid, using the same row - 1 mapping
// as OnGridClick.
void CIlmokPanelDlg::OnGridButton(long col, long row) {
  platform::activex::SpreadGrid* grid = m_gridEqualValues.Grid();
  if (!grid || !m_pChartCtrl || col != 3 || row < 1 || row > grid->GetMaxRows()) return;
  m_pChartCtrl->DeleteBaseLineRow(static_cast<int>(row - 1));
  m_pChartCtrl->Redraw(1);
  grid->DeleteRows(row, 1);
  // DeleteRows moves the lower rows up but leaves the row count alone. With 4 rows and row 2
  // deleted, old rows 3 and 4 become 2 and 3, and the count has to drop to 3 to remove the blank
  // last row.
  grid->SetMaxRows(grid->GetMaxRows() - 1);
}

// Keeps the button caption right when the mouse mode changes by some way other than the button.
void CIlmokPanelDlg::OnChartModeChanged(int toolType) { SetEqualValueCaption(toolType); }

// Kind 1 reads the chart style again; any other kind reads the delayed term again.
void CIlmokPanelDlg::OnIndicatorParamChanged(int kind) {
  if (!m_pChartCtrl) return;
  if (kind == 1) {
    SelectChartType();
  } else {
    ShowDelayedTerm();
  }
}
