// The cell settings dialog: the working copies, its tabs and the
// parameter trial at OK.
// The board page's engine headers come before the framework's Qt.
#include "QuoteScreen.h"

#include <cstdlib>

#include "CellSetDlg.h"
#include "QNLog.h"
#include "QnCommonData.h"

// Shared by the dialog and its four pages. LoadCell must fill it before the dialog opens, because
// each page reads it while it is being created. Being module-wide, it serves one dialog at a time.
QuoteCellInfo g_workCell;
// Cleared by the dialog's constructor, set by the variable page's button and copied to
// m_saveAsDefault at OK.
int g_saveParamsAsDefault = 0;

namespace {

// Index i means the same page here, in kTabTemplates, in the switch of CreatePages and in m_pages;
// a new order must be made in all four.
constexpr const char* kTabCaptions[4] = {"MQTT_CFM_CAP_GENERAL", "MQTT_CFM_CAP_ALERT", "MQTT_CFM_CAP_STYLE",
                                         "MCTT_VARIABLE"};
constexpr UINT kTabTemplates[4] = {CCellSetGeneralPage::kTemplate, CCellSetAlertPage::kTemplate,
                                   CCellSetStylePage::kTemplate, CCellSetVariablePage::kTemplate};

// Takes the column before the row. Gives an empty string while the control has no grid.
CString GridText(CSpreadSheet& grid, LONG col, LONG row) {
  return grid.Grid() ? CString(grid.Grid()->CellText(col, row).c_str()) : CString();
}

}  // namespace

IMPLEMENT_DYNAMIC(CCellSetDlg, CDialog)
BEGIN_MESSAGE_MAP(CCellSetDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CCellSetDlg::kTab, OnTabChanged)
ON_BN_CLICKED(CCellSetDlg::kOkButton, OnOK)
ON_BN_CLICKED(CCellSetDlg::kCancelButton, OnCancel)
ON_BN_CLICKED(CCellSetDlg::kHelp, OnHelp)
ON_WM_SIZE()
END_MESSAGE_MAP()

CCellSetDlg::CCellSetDlg(CQuoteDlg* owner) : CDialog(kTemplate, owner), m_owner(owner) {
  // A copy, not a view: the pages look cells up in this snapshot while the owner's rows stay as
  // they were until OK.
  g_workRows = owner ? owner->rows : std::vector<QuoteRowInfo>();
  g_saveParamsAsDefault = 0;
}

// The pages come from new in CreatePages and belong to the dialog. Entries after a page that
// failed to create are still null.
CCellSetDlg::~CCellSetDlg() { DeleteTabPages(m_pages, 4); }

// Copies the page settings and one cell into the working copies; indexes count from 0. A negative
// row, used for a column header, means the first row. A row or column out of range leaves a
// default cell, not the one from the previous dialog.
int CCellSetDlg::LoadCell(int row, int column, const QuotePageInfo& page) {
  if (row < 0) row = 0;
  g_workPageSet = page;
  g_workCell = QuoteCellInfo();
  if (size_t(row) < g_workRows.size() && column >= 0 && size_t(column) < g_workRows[size_t(row)].cells.size())
    g_workCell = g_workRows[size_t(row)].cells[size_t(column)];
  return 1;
}

void CCellSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, m_tab);
}

BOOL CCellSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  SetWindowText(CString(FGetIdMsg("MQTT_CFM_CAP_TITLE")));
  CreatePreviewGrid(this, m_preview, kPreviewPlace, kPreview, 1, 2);
  m_preview.SetColWidth(1, 24);
  // Sample values the style page formats.
  if (auto* grid = m_preview.Grid()) {
    grid->SetText(1, 1, "12345.6789");
    grid->SetText(1, 2, "-123.4567");
  }
  // Comes after the preview exists, since the pages draw on it from their own OnInitDialog.
  return CreatePages();
}

BOOL CCellSetDlg::CreatePages() {
  for (int i = 0; i < 4; ++i) {
    const CString caption(FGetIdMsg(kTabCaptions[i]));
    // The first three tabs are added at once; the fourth waits until its page knows whether there
    // are parameters.
    if (i < 3) m_tab.InsertItem(i, caption);
    switch (i) {
      case 0:
        m_pages[i] = new CCellSetGeneralPage(&m_preview, &m_tab);
        break;
      case 1:
        m_pages[i] = new CCellSetAlertPage(&m_preview, &m_tab);
        break;
      case 2:
        m_pages[i] = new CCellSetStylePage(&m_preview, &m_tab);
        break;
      default: {
        auto* variables = new CCellSetVariablePage(&m_preview, &m_tab);
        // Must be set before Create: the page's OnInitDialog searches these rows for the cell.
        variables->m_firstRow = m_firstRow;
        variables->m_endRow = m_endRow;
        m_pages[i] = variables;
      }
    }
    if (!m_pages[i]->Create(kTabTemplates[i], &m_tab)) {
      CString text;
      text.Format("[%s]tab can not create.", static_cast<const char*>(caption));
      FShowStrMsg("", MB_ICONINFORMATION, text.str(), "");
      return FALSE;
    }
    // The row count is known only after Create has run the page's OnInitDialog. Without parameters
    // the page still exists but gets no tab, so OnOK can use it either way.
    if (i == 3 && Variables()->m_grid.GetMaxRows() >= 1) m_tab.InsertItem(3, caption);
  }
  // The templates are loaded by now, so the caller's resource module can come back. When a page
  // fails, this is skipped and OpenCellSettings restores the handle after DoModal.
  if (m_prevResources) AfxSetResourceHandle(m_prevResources);
  m_tab.SetCurSel(RecentTab("RECENT_CELLSET", m_tab.GetItemCount()));
  ShowSelectedPage();
  LayoutPages();
  return TRUE;
}

void CCellSetDlg::ShowSelectedPage() { ShowTabPage(m_tab, m_pages, 4); }

void CCellSetDlg::SelectTab(int index) {
  // An index without a tab keeps the current selection, which matters for index 3 when the
  // variables tab was not added.
  if (index < m_tab.GetItemCount()) m_tab.SetCurSel(index);
  ShowSelectedPage();
}

// Only once all four pages exist.
void CCellSetDlg::LayoutPages() {
  for (CDialog* page : m_pages)
    if (!page || !page->m_hWnd) return;
  LayoutTabPages(m_tab, m_pages, 4);
}

void CCellSetDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  *result = 0;
}

void CCellSetDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  LayoutPages();
}

void CCellSetDlg::OnHelp() { OpenQuoteManual(); }

void CCellSetDlg::SaveRecentTab() { ::SaveRecentTab("RECENT_CELLSET", m_tab); }

// Runs in a fixed order: try the parameters, send the working copies to the board, write the
// parameters into the board's rows, then close. A refused parameter returns before the board's
// rows are touched, and the dialog stays open.
void CCellSetDlg::OnOK() {
  CCellSetVariablePage* variables = Variables();
  // There is something to try only if the variable page found a row that holds this cell's key.
  const bool trial = m_owner && variables && variables->m_hWnd && variables->m_chosenRow >= 0;
  const LONG paramRows = trial ? variables->m_grid.GetMaxRows() : 0;
  if (trial) {
    CStringArray names, values;
    // Grid rows count from 1; row 0 holds the headings.
    for (LONG r = 1; r <= paramRows; ++r) {
      names.Add(GridText(variables->m_grid, 1, r));
      values.Add(GridText(variables->m_grid, 2, r));
    }
    const int chosen = variables->m_chosenRow;
    // An empty text means that the parameters were accepted.
    const CString error = m_owner->TryIndicatorParams(chosen, g_workCell.key, names, values);
    if (!error.IsEmpty()) {
      // The indicator gets the parameters the board holds back.
      CStringArray storedNames, storedValues;
      // The owner's rows have not been changed yet, so they still hold the parameters from before
      // the edit.
      if (size_t(chosen) < m_owner->rows.size())
        for (const QuoteCellInfo& cell : m_owner->rows[size_t(chosen)].cells)
          if (cell.key == g_workCell.key)
            for (const QuoteIndiParam& p : cell.params) {
              storedNames.Add(p.name);
              storedValues.Add(p.value);
            }
      m_owner->TryIndicatorParams(chosen, g_workCell.key, storedNames, storedValues);
      SelectTab(3);
      variables->ShowParamError(error);
      return;
    }
  }
  if (m_owner && m_owner->m_hWnd)
    m_owner->SendMessage(g_msgRefreshCell, reinterpret_cast<WPARAM>(&g_workPageSet),
                         reinterpret_cast<LPARAM>(&g_workCell));
  if (trial) {
    const int tick = static_cast<CButton*>(variables->GetDlgItem(CCellSetVariablePage::kEveryTick))->GetCheck();
    // The range counts from 0 and leaves out m_endRow. It is also cut to both row lists, since the
    // snapshot and the owner's rows are indexed together.
    for (int row = std::max(m_firstRow, 0); row < m_endRow && size_t(row) < g_workRows.size() &&
                                            size_t(row) < m_owner->rows.size();
         ++row) {
      if (g_workRows[size_t(row)].invalidSymbol) continue;
      const auto& cells = g_workRows[size_t(row)].cells;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].key != g_workCell.key) continue;
        if (c < m_owner->rows[size_t(row)].cells.size()) {
          QuoteCellInfo& target = m_owner->rows[size_t(row)].cells[c];
          target.updateEveryTick = tick;
          // The cell's own parameter count sets the loop, so none are added or removed; parameter
          // 0 comes from grid row 1.
          for (size_t k = 0; k < target.params.size(); ++k) {
            target.params[k].name = GridText(variables->m_grid, 1, LONG(k + 1));
            target.params[k].value = GridText(variables->m_grid, 2, LONG(k + 1));
          }
        }
        // The last matching row decides the column. Without a match it stays -1, and
        // OpenCellSettings then applies nothing.
        m_resultColumn = int(c);
        break;
      }
    }
  }
  m_saveAsDefault = g_saveParamsAsDefault;
  SaveRecentTab();
  EndDialog(IDOK);
}

void CCellSetDlg::OnCancel() {
  SaveRecentTab();
  EndDialog(IDCANCEL);
}

// The cell settings command: the dialog on the cell last clicked (its
// column header when a header was clicked: the first row's cell, applied
// to every row), then the indicator parameters of that column applied to
// the chosen rows. The column and rows are those "REFRESH_CELL" uses.
void CQuoteDlg::OpenCellSettings() {
  if (!grid.m_hWnd || rows.empty()) return;
  LONG col = 0, row = 0, col2 = 0, row2 = 0;
  if (grid.Grid()) grid.Grid()->GetSelection(0, &col, &row, &col2, &row2);
  if (col < 1) col = grid.GetActiveCol();
  const bool header = clickRow < 1;
  CCellSetDlg dialog(this);
  // Saved before the switch, so that the dialog's template is loaded from the quote module and
  // both CreatePages and the code after DoModal can put the old handle back.
  dialog.m_prevResources = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  // The grid counts from 1 and the rows from 0, hence the subtraction; -1 stands for a header.
  dialog.LoadCell(header ? -1 : int(grid.GetActiveRow()) - 1, int(col) - 1, settings);
  if (header || row < 1 || row2 < 1) {
    dialog.m_firstRow = 0;
    dialog.m_endRow = int(rows.size());
  } else {
    // The selection may have been dragged upwards, so the ends are ordered first. Grid rows 5 to 3
    // give m_firstRow 2 and m_endRow 5, which covers indexes 2, 3 and 4.
    dialog.m_firstRow = int(std::min(row, row2)) - 1;
    dialog.m_endRow = int(std::max(row, row2));
  }
  const INT_PTR result = dialog.DoModal();
  AfxSetResourceHandle(dialog.m_prevResources);
  if (result != IDOK || dialog.m_resultColumn < 0) return;
  for (int r = dialog.m_firstRow; r < dialog.m_endRow && r < int(rows.size()); ++r)
    ApplyCellIndicator(r, dialog.m_resultColumn, dialog.m_saveAsDefault, CString(FGetIdMsg("MQTT_CFM_CAP_TITLE")));
}
