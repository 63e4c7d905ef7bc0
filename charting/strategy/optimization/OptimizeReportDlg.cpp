// Engine headers before Qt's.
#include "Strategy.h"
#include "TradeProp.h"

#include "OptimizeReportDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "OptimizeGraphDlg.h"
#include "QNLog.h"
#include "SysOptimizationDlg.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/rc.h"

namespace {

using platform::activex::GridEvent;
using platform::activex::kHeaderRow;
using platform::activex::kHeaderRow2;

// The figure columns: message key and whether the strategy's report
// decimals apply (else 0 decimals).
const struct {
  const char* key;
  bool decimals;
} kFigures[9] = {{"MSBU_SO_NETPROFIT", true},  {"MSBU_SO_TRADES", false},           {"MSBU_SO_AVGPROFIT", true},
                 {"MSBU_SO_AVGLOSS", true},    {"MSBU_SO_PROFITFACTOR", true},     {"MSBU_SO_MAE", true},
                 {"MSBU_SO_PERCENTPROFITABLE", true}, {"MSBU_SO_CONTPROFIT", false}, {"MSBU_SO_CONTLOSS", false}};

// Parameter columns show numbers such as -12.50: the width in column units
// never goes below this.
constexpr long kMinParamWidth = 7;

}  // namespace

BEGIN_MESSAGE_MAP(COptimizeReportDlg, CDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_GRAPH, OnGraph)
  ON_BN_CLICKED(IDC_SAVE, OnSaveCsv)
END_MESSAGE_MAP()

COptimizeReportDlg::COptimizeReportDlg(CSysOptimizationDlg* screen)
    : CDialog(IDD, screen), m_pScreen(screen), m_nParams(static_cast<int>(screen->ParamNames().size())) {}

COptimizeReportDlg::~COptimizeReportDlg() {
  if (m_hWnd) DestroyWindow();
}

void COptimizeReportDlg::OnCancel() {
  CDialog::OnCancel();
  // Hidden, the report leaves the keyboard to no window of the screen it
  // came over (the window manager activates the screen's frame alone).
  if (m_pScreen && m_pScreen->m_hWnd && m_pScreen->IsWindowVisible() && m_pScreen->Grid().m_hWnd)
    m_pScreen->Grid().SetFocus();
}

BOOL COptimizeReportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_grid.SubclassDlgItem(IDC_GRID, this) && !m_grid.Grid()) platform::activex::SpreadGrid::Install(&m_grid);
  m_grid.SetEventSink([this](GridEvent& e) { OnGridEvent(e); });
  SetWindowText(FGetIdMsg("MSBT_SO_REPORT_CAPTION").c_str());
  CFontDispatch font = m_grid.GetFont();
  font.SetCharset(128);
  font.SetName(FGetIdMsg("MQTT_DEFAULT_FONTNAME").c_str());
  m_grid.SetFont(font);
  CRect client, grid, r;
  GetClientRect(&client);
  m_grid.GetWindowRect(&grid);
  ScreenToClient(&grid);
  m_nGridBottom = client.bottom - grid.bottom;
  auto measure = [&](int id, int* right, int* bottom) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    if (right) *right = client.right - r.left;
    *bottom = client.bottom - r.top;
  };
  measure(IDOK, &m_nOkRight, &m_nOkBottom);
  measure(IDCANCEL, &m_nCloseRight, &m_nCloseBottom);
  measure(IDC_GRAPH, nullptr, &m_nGraphBottom);
  measure(IDC_SAVE, nullptr, &m_nSaveBottom);
  m_bMeasured = true;
  BuildHeader();
  FillValues();
  return TRUE;
}

void COptimizeReportDlg::BuildHeader() {
  platform::activex::SpreadGrid* grid = m_grid.Grid();
  if (!grid) return;
  const int P = m_nParams;
  m_grid.SetMaxCols(P + 10);
  const auto& titles = m_pScreen->RowTitles();
  const auto& names = m_pScreen->ParamNames();
  // Groups of columns: a column with a title starts one, the following
  // untitled columns belong to it.
  int group = 0;
  for (int c = 1; c <= P;) {
    const std::string& title = titles[c - 1];
    int last = c;
    while (last < P && titles[last].empty()) ++last;
    const int count = last - c + 1;
    std::size_t nameBytes = 0;
    for (int k = c; k <= last; ++k) nameBytes += names[k - 1].size();
    const long excess = static_cast<long>(title.size()) - static_cast<long>(nameBytes);
    if (!title.empty()) {
      ++group;
      CString text;
      text.Format("(%d) %s", group, title.c_str());
      grid->SetText(c, kHeaderRow, text.GetString());
    }
    for (int k = c; k <= last; ++k) {
      grid->SetText(k, kHeaderRow2, names[k - 1]);
      const long width = static_cast<long>(names[k - 1].size()) + (excess > 0 ? excess / count : 0);
      // Never narrower than the values it shows.
      m_grid.SetColWidth(k, static_cast<double>(std::max(width, kMinParamWidth)));
    }
    if (count > 1) m_grid.AddCellSpan(c, kHeaderRow, count, 1);
    c = last + 1;
  }
  QN2::Strategy* working = m_pScreen->WorkingStrategy();
  const int decimals = working ? working->GetTradeProp().decimalsOptimisation : 0;
  for (int k = 1; k <= 9; ++k) {
    const LONG col = P + k;
    const std::string header = FGetIdMsg(kFigures[k - 1].key);
    grid->SetText(col, kHeaderRow, header);
    // Wide enough for the header as the grid draws it (a wide character
    // takes about as much room as two narrow ones, two bytes in the
    // Japanese code page), with a unit of room beside it.
    m_grid.SetCol(col);
    m_grid.SetRow(kHeaderRow);
    const double measured = m_grid.GetCellTextWidth() + 1;
    m_grid.SetColWidth(col, std::max({9.0, static_cast<double>(header.size()) / 2 + 3, measured}));
    m_grid.AddCellSpan(col, kHeaderRow, 1, 2);
    m_grid.SetCol(col);
    m_grid.SetRow(-1);
    m_grid.SetCellType(platform::activex::kTypeNumber);
    m_grid.SetTypeNumberDecPlaces(static_cast<SHORT>(kFigures[k - 1].decimals ? decimals : 0));
  }
  for (LONG c = 1; c <= P; ++c) {
    m_grid.SetCol(c);
    m_grid.SetRow(-1);
    m_grid.SetCellType(platform::activex::kTypeNumber);
    m_grid.SetTypeNumberDecPlaces(2);
  }
  m_grid.SetCol(P + 10);
  m_grid.SetRow(-1);
  m_grid.SetColHidden(TRUE);
}

void COptimizeReportDlg::FillValues() {
  m_grid.ClearBlock(1, 1, m_grid.GetMaxCols(), m_grid.GetMaxRows(), TRUE);
  const auto& results = m_pScreen->Results();
  if (results.empty()) return;
  m_grid.SetMaxRows(static_cast<LONG>(results.size()));
  const int P = m_nParams;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const LONG row = static_cast<LONG>(i + 1);
    const sysopt::OptimizeResult& r = results[i];
    for (std::size_t j = 0; j < r.values.size() && j < static_cast<std::size_t>(P); ++j)
      m_grid.SetFloat(static_cast<LONG>(j + 1), row, std::strtod(r.values[j].c_str(), nullptr));
    const std::vector<double> figures = sysopt::Figures(r);
    for (int k = 0; k < 9; ++k) m_grid.SetFloat(P + 1 + k, row, figures[k]);
    m_grid.SetFloat(P + 10, row, static_cast<double>(i));
  }
  // A parameter whose every value is whole (a period, a count) shows as
  // an integer; one with fractions keeps its two places.
  for (int j = 0; j < P; ++j) {
    const bool whole = std::all_of(results.begin(), results.end(), [j](const sysopt::OptimizeResult& r) {
      if (static_cast<std::size_t>(j) >= r.values.size()) return true;
      const double v = std::strtod(r.values[static_cast<std::size_t>(j)].c_str(), nullptr);
      return v == std::floor(v);
    });
    m_grid.SetCol(j + 1);
    m_grid.SetRow(-1);
    m_grid.SetTypeNumberDecPlaces(static_cast<SHORT>(whole ? 0 : 2));
  }
  FitColumnsToValues();
  m_nSortColumn = 0;
}

void COptimizeReportDlg::FitColumnsToValues() {
  platform::activex::SpreadGrid* grid = m_grid.Grid();
  if (!grid) return;
  const LONG rows = m_grid.GetMaxRows();
  for (LONG col = 1; col <= m_nParams + 9; ++col) {
    // The digits, the sign and the point are about as wide as each other:
    // the longest text of the column is measured.
    LONG longest = 0;
    std::size_t length = 0;
    for (LONG row = 1; row <= rows; ++row) {
      const std::size_t size = grid->CellText(col, row).size();
      if (size > length) {
        length = size;
        longest = row;
      }
    }
    if (longest == 0) continue;
    m_grid.SetCol(col);
    m_grid.SetRow(longest);
    // With a unit of room beside it, as the headers have.
    const double needed = m_grid.GetCellTextWidth() + 1;
    if (needed > m_grid.GetColWidth(col)) m_grid.SetColWidth(col, needed);
  }
}

void COptimizeReportDlg::Refresh() { FillValues(); }

void COptimizeReportDlg::ApplyActiveRow() {
  const LONG row = m_grid.GetActiveRow();
  if (row < 1) return;
  double index = -1;
  // A row without an index (outside the results) applies nothing.
  if (!m_grid.GetFloat(m_nParams + 10, row, &index) || index < 0) return;
  m_pScreen->PostMessage(OptimizationSelectResultMessage(), static_cast<WPARAM>(static_cast<int>(index)), 0);
}

void COptimizeReportDlg::OnOK() { ApplyActiveRow(); }

void COptimizeReportDlg::OnGridEvent(GridEvent& e) {
  if (e.id == platform::activex::kEvDblClick && e.row > 0) ApplyActiveRow();
  // A click on a column's header (row 0) sorts the results by it.
  if (e.id == platform::activex::kEvClick && e.row == 0 && e.col >= 1 && e.col <= m_nParams + 9) SortByColumn(e.col);
}

void COptimizeReportDlg::SortByColumn(long column) {
  const LONG rows = m_grid.GetMaxRows();
  if (rows < 2) return;
  m_bSortDescending = column == m_nSortColumn && !m_bSortDescending;
  m_nSortColumn = column;
  m_grid.SetSortKey(1, column);
  m_grid.SetSortKeyOrder(1, m_bSortDescending ? 2 : 1);
  for (SHORT k = 2; k <= 8; ++k) m_grid.SetSortKeyOrder(k, 0);
  // Whole rows move, the hidden result index with them: a sorted row
  // still applies its own result.
  m_grid.Sort(-1, 1, -1, rows, 0, nullptr, nullptr);
  m_grid.SetActiveCell(column, 1);
}

bool COptimizeReportDlg::SaveCsvTo(const std::string& path) {
  const LONG rows = m_grid.GetDataRowCnt();
  const LONG cols = m_grid.GetDataColCnt();
  // The last data column is the hidden result index.
  if (m_grid.ExportRangeToText(1, 1, cols - 1, rows, path.c_str(), "", ",", "", 1, "")) return true;
  FShowStrMsg("", MB_OK | MB_ICONERROR, qnlog::FillMessageText(FGetIdMsg("MSBM_SO_CSVFAILED"), {path}), "");
  return false;
}

void COptimizeReportDlg::OnSaveCsv() {
  CString caption;
  GetWindowText(caption);
  CFileDialog dialog(FALSE, "csv", caption.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSV(*.csv)|*.csv||",
                     this);
  if (dialog.DoModal() != IDOK) return;
  SaveCsvTo(dialog.GetPathName().GetString());
}

void COptimizeReportDlg::OnGraph() {
  AfxResourceModule scope("QSysOptimization", 0);
  COptimizeGraphDlg graph(m_grid, m_nParams, m_pScreen->Steps(), m_pScreen->Varied(), this);
  graph.DoModal();
}

void COptimizeReportDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_bMeasured && IsWindowVisible()) Layout(cx, cy);
}

void COptimizeReportDlg::Layout(int cx, int cy) {
  CRect r;
  m_grid.GetWindowRect(&r);
  ScreenToClient(&r);
  m_grid.SetReDraw(FALSE);
  m_grid.MoveWindow(r.left, r.top, cx - 10 - r.left, cy - m_nGridBottom - r.top);
  m_grid.SetReDraw(TRUE);
  auto place = [&](int id, int right, int bottom, bool keepX) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    const int x = keepX ? r.left : cx - right;
    w->MoveWindow(x, cy - bottom, r.Width(), r.Height());
    w->Invalidate();
  };
  place(IDOK, m_nOkRight, m_nOkBottom, false);
  place(IDCANCEL, m_nCloseRight, m_nCloseBottom, false);
  place(IDC_GRAPH, 0, m_nGraphBottom, true);
  place(IDC_SAVE, 0, m_nSaveBottom, true);
}
