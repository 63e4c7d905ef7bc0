// The DDE link screen.
#include "DDEDlg.h"

#include <cstdlib>
#include <string>

#include "CodeGrid.h"
#include "DDEExport.h"
#include "QNDDELink.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNWinIFManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/rc.h"

namespace {

void ShowKey(const char* key) {
  const unsigned style = MB_ICONINFORMATION;
  FShowIdMsg("", style, key);
}

CString Name(const CString& code) { return FGetNameWithSCode(code.str(), "").c_str(); }

}  // namespace

// The Exit button shares OnCancel, so it hides the screen just as cancelling does.
BEGIN_MESSAGE_MAP(CDDEDlg, CQNBaseDlg)
  ON_BN_CLICKED(CDDEDlg::IDC_ADD, OnAddCode)
  ON_BN_CLICKED(CDDEDlg::IDC_SEARCH, OnSearchCode)
  ON_BN_CLICKED(CDDEDlg::IDC_FAVORITES, OnFavoriteList)
  ON_BN_CLICKED(CDDEDlg::IDC_DELETE, OnDeleteCode)
  ON_BN_CLICKED(CDDEDlg::IDC_UP, OnMoveUp)
  ON_BN_CLICKED(CDDEDlg::IDC_DOWN, OnMoveDown)
  ON_BN_CLICKED(CDDEDlg::IDC_NEW_FILE, OnNewFile)
  ON_BN_CLICKED(CDDEDlg::IDC_OPEN_FILE, OnOpenFile)
  ON_BN_CLICKED(CDDEDlg::IDC_EXIT, OnCancel)
  ON_EN_CHANGE(CDDEDlg::IDC_CODE, OnChangeCodeEdit)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDDEDlg::CDDEDlg(CWnd* parent) : CQNBaseDlg(IDD, parent), m_strTitle(FGetIdMsg("MDET_TITLE_DDE").c_str()) {}

// The grids have no window until PlaceGrid makes them, so their columns, fonts, texts and event
// sinks are set after it.
BOOL CDDEDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  AfxResourceModule scope("QNDDE", 0);
  SetFrmTitle(m_strTitle);
  CenterWindow();
  SetHResizeLimit(3);
  SetVResizeLimit(3);
  CheckRadioButton(IDC_HORIZONTAL, IDC_VERTICAL, IDC_HORIZONTAL);
  CheckDlgButton(IDC_WITH_NAMES, BST_CHECKED);
  screens::PlaceGrid(this, m_gridItems, IDC_ITEMS);
  screens::PlaceGrid(this, m_gridSymbols, IDC_SYMBOLS);
  m_gridItems.SetMaxCols(2);
  m_gridSymbols.SetMaxCols(2);
  CFontDispatch font = m_gridSymbols.GetFont();
  font.SetCharset(128);
  const CString face = FGetIdMsg("MQTT_DEFAULT_FONTNAME").c_str();
  for (CSpreadSheet* grid : {&m_gridSymbols, &m_gridItems}) {
    grid->SetFont(font);
    grid->SetFontName(face);
  }
  // Row 0 is the heading row; the data rows start at 1.
  screens::PutCellText(m_gridSymbols, 1, 0, FGetIdMsg("MQTT_COL_CODE").c_str());
  screens::PutCellText(m_gridSymbols, 2, 0, FGetIdMsg("MQTT_COL_NAME").c_str());
  screens::PutCellText(m_gridItems, 1, 0, FGetIdMsg("MDET_SELECT").c_str());
  screens::PutCellText(m_gridItems, 2, 0, FGetIdMsg("MDET_ITEM").c_str());
  m_gridSymbols.SetColWidth(1, 9);
  m_gridSymbols.SetColWidth(2, 10);
  m_gridItems.SetColWidth(1, 5);
  m_gridItems.SetColWidth(2, 14);
  // The row count stands for the number of listed codes, so the symbol grid starts with no rows at
  // all.
  m_gridSymbols.SetMaxRows(0);
  m_arrItems.RemoveAll();
  // The order of this list matters beyond the screen: item i sits in grid row i + 1, and
  // GetNumberFormat picks a cell's format by the item's place in the list.
  FGetDefaultItems(m_arrItems);
  m_gridItems.SetMaxRows(static_cast<LONG>(m_arrItems.GetSize()));
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    // Every item starts marked, so an export without further clicks takes them all.
    screens::PutCellText(m_gridItems, 1, static_cast<LONG>(i) + 1, kMark);
    screens::PutCellText(m_gridItems, 2, static_cast<LONG>(i) + 1, m_arrItems.GetAt(i));
  }
  m_gridItems.SetEventSink([this](platform::activex::GridEvent& e) {
    if (e.id == platform::activex::kEvClick) OnItemGridClick(e.col, e.row);
  });
  m_gridSymbols.SetEventSink([this](platform::activex::GridEvent& e) {
    // The event's own row is not used; OnDeleteCode works on the grid's active row.
    if (e.id == platform::activex::kEvDblClick) OnDeleteCode();
  });
  GetDlgItem(IDC_NEW_FILE)->EnableWindow(TRUE);
  GetDlgItem(IDC_OPEN_FILE)->EnableWindow(TRUE);
  // Called directly to give the Add button its first state, before the user has changed the field.
  OnChangeCodeEdit();
  return TRUE;
}

void CDDEDlg::OnDestroy() {
  CQNBaseDlg::OnDestroy();
  m_arrItems.RemoveAll();
}

void CDDEDlg::AddSymbolRows(const std::vector<CString>& codes) {
  std::vector<std::vector<CString>> rows;
  // The name is looked up once, when the row is added, and then stays in the grid as plain text.
  for (const CString& code : codes) rows.push_back({code, Name(code)});
  screens::AppendGridRows(m_gridSymbols, rows);
}

void CDDEDlg::OnAddCode() {
  const CString code = screens::InputCode(this, IDC_CODE);
  // An empty code means a blank field or an unknown symbol. InputCode has already told the user
  // about the latter, so nothing is shown here.
  if (code.IsEmpty()) return;
  AddSymbolRows({code});
  // The field now shows the code found, even if the user typed a name. Selecting it lets the next
  // entry overwrite it.
  screens::FocusField(this, IDC_CODE, code);
}

void CDDEDlg::OnSearchCode() {
  const auto codes = screens::PickCodes(this);
  // Only a picker that could not be opened stops here. After Cancel the vector is empty: no row is
  // added, but the field is still cleared and focused.
  if (!codes) return;
  AddSymbolRows(*codes);
  screens::FocusField(this, IDC_CODE, "");
}

// The codes of a user list go below the rows there are, as the list gives
// them (a count above its codes leaves empty rows).
void CDDEDlg::OnFavoriteList() {
  AfxResourceModule scope("QNDDE", 0);
  CMapStringToString init;
  CQNBaseDlg* list = FCreateWndObject("QMSymbolList.DLL", this, 3, &init, 1, 5);
  if (!list) return;
  if (list->ShowModalDlg() == 1) {
    const LONG n = m_gridSymbols.GetMaxRows();
    const int count = std::atoi(list->GetParam("CODE_COUNT").GetString());
    // With 2 rows present, a count of 3 and the list "A|B", the grid grows to 5 rows: A and B fill
    // rows 3 and 4, and row 5 stays empty. A negative count adds nothing.
    m_gridSymbols.SetMaxRows(n + std::max(count, 0));
    const std::vector<CString> codes = screens::SplitPieces(list->GetParam("CODE_LIST"), '|');
    for (size_t i = 0; i < codes.size(); ++i) {
      const LONG row = n + 1 + static_cast<LONG>(i);
      // The list may hold more codes than the count said, so the grid grows one row at a time to
      // take them.
      if (row > m_gridSymbols.GetMaxRows()) m_gridSymbols.SetMaxRows(row);
      screens::PutCellText(m_gridSymbols, 1, row, codes[i]);
      screens::PutCellText(m_gridSymbols, 2, row, Name(codes[i]));
    }
  }
  list->CloseWindow();
}

void CDDEDlg::OnDeleteCode() { screens::DeleteActiveRow(m_gridSymbols, 2); }
void CDDEDlg::OnMoveUp() { screens::MoveActiveRowUp(m_gridSymbols); }
void CDDEDlg::OnMoveDown() { screens::MoveActiveRowDown(m_gridSymbols); }

void CDDEDlg::OnChangeCodeEdit() { screens::EnableWhenFilled(this, IDC_CODE, IDC_ADD); }

void CDDEDlg::OnItemGridClick(LONG col, LONG row) {
  // Only the mark column reacts, and clicks on the heading row (row 0) are ignored.
  if (col != 1 || row < 1 || row > m_gridItems.GetMaxRows()) return;
  const bool marked = screens::CellText(m_gridItems, 1, row) == kMark;
  screens::PutCellText(m_gridItems, 1, row, marked ? "" : kMark);
}

// Gives column 1 of every row in grid order, empty rows included as empty strings. Nothing is
// filtered here; CollectExportLists checks the codes.
std::vector<CString> CDDEDlg::SymbolCodes() {
  std::vector<CString> codes;
  for (LONG row = 1; row <= m_gridSymbols.GetMaxRows(); ++row)
    codes.push_back(screens::CellText(m_gridSymbols, 1, row));
  return codes;
}

// The names come back as OnInitDialog wrote them from m_arrItems, which is what lets
// GetNumberFormat find them there again.
std::vector<CString> CDDEDlg::MarkedItems() {
  std::vector<CString> items;
  for (LONG row = 1; row <= m_gridItems.GetMaxRows(); ++row)
    if (screens::CellText(m_gridItems, 1, row) == kMark) items.push_back(screens::CellText(m_gridItems, 2, row));
  return items;
}

// A new file "DDELink-XXXXXX.xlsx" in the user's private temporary folder
// ("qn-ddelink-<uid>"); "" when no file can be made.
CString CDDEDlg::NewWorkbookPath() { return platform::xlsx::NewPrivateWorkbookPath("qn-ddelink", "DDELink").c_str(); }

// There is no spreadsheet program to drive here: the block goes into a new
// workbook file that the desktop's spreadsheet program opens.
void CDDEDlg::OnNewFile() {
  const ddeexport::ExportLists lists = ddeexport::CollectExportLists(
      SymbolCodes(), MarkedItems(), [](const CString& code) { return FIsExistSCode(code.str(), "") != 0; });
  m_arrExportedSymbols.RemoveAll();
  // Entry 0 of lists.symbols is the empty place of the labels, so the codes start at 1.
  for (size_t i = 1; i < lists.symbols.size(); ++i) m_arrExportedSymbols.Add(lists.symbols[i]);
  const bool horizontal = IsDlgButtonChecked(IDC_HORIZONTAL) != 0;
  const bool withNames = IsDlgButtonChecked(IDC_WITH_NAMES) != 0;
  const ddeexport::SheetLook look{FGetIdMsg("MDET_EXCEL_BODY_FONT").c_str(),
                                  FGetIdMsg("MDET_EXCEL_HEADER_FONT").c_str()};
  // The full item list goes in beside the marked items, because number formats depend on places in
  // the full list.
  const auto sheet = ddeexport::BuildSheet(lists, m_arrItems, horizontal, withNames,
                                           [](const CString& item) { return FGetEnglishItem(item); }, look);
  const CString path = NewWorkbookPath();
  std::string error;
  // The steps run in order and stop at the first failure: a path, the written file, then opening
  // it. ShellExecuteA reports success with a value above 32. One message serves all three
  // failures.
  if (path.IsEmpty() || !platform::xlsx::WriteWorkbook(path.str(), {sheet}, &error) ||
      ShellExecuteA(GetSafeHwnd(), "open", path, nullptr, nullptr, SW_SHOWNORMAL) <= 32) {
    ShowKey("MDEI_FAIL_EXCEL");
  }
}

void CDDEDlg::OnOpenFile() {
  CFileDialog dialog(TRUE, "xls", nullptr, OFN_HIDEREADONLY, FGetIdMsg("MDET_XLS_FILE").c_str(), nullptr);
  if (dialog.DoModal() != IDOK) return;
  ShellExecuteA(GetSafeHwnd(), "open", dialog.GetPathName(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CDDEDlg::OnOK() {
  // Enter in the code field adds the code; elsewhere it does nothing. The base class's OnOK is not
  // called from here, so Enter does not end the dialog.
  if (screens::FieldHasFocus(this, IDC_CODE)) OnAddCode();
}

// The window is hidden and not destroyed, so the grids keep their rows and marks for the next
// showing.
void CDDEDlg::OnCancel() { ShowWnd(FALSE); }
