// The board page's engine headers come before the framework's Qt.
#include "QuoteScreen.h"

#include "PageListDlg.h"
#include "PageSetDlg.h"
#include "QNLog.h"
#include "TemplateDlg.h"

namespace {

// Every call into the page store below passes this kind, except the load in ApplyTemplate, which
// spells the same text out, so a change of the kind has to reach both.
const CString kKind("TEMPLATE");
// Shown to the user with spaces between the characters for legibility; the test below has its own
// list without them, so a space is accepted in a name. Both lists have to change together.
const char* const kRefused = "\\ / : * ? \" < > |";

// An empty name holds no refused character and passes, so callers have to test for emptiness
// themselves.
bool HasRefusedCharacter(const CString& name) {
  for (const char c : name.str())
    for (const char* r = "\\/:*?\"<>|"; *r; ++r)
      if (c == *r) return true;
  return false;
}

CStringArray FillNames(CListCtrl& list) { return FillStoredNames(list, kKind, LVCFMT_CENTER); }

// Searching from -1 starts at the first row; the result is -1 when nothing is selected, which the
// callers test before using it as a row.
int Selected(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

void ShowWrongName() {
  FShowIdMsg("", MB_ICONINFORMATION, "MEEM_WRONGNAME", kRefused);
}

}  // namespace

bool CheckTemplateName(const CString& name) {
  if (!HasRefusedCharacter(name)) return true;
  ShowWrongName();
  return false;
}

// ---- save

IMPLEMENT_DYNAMIC(CTemplateSaveDlg, CDialog)
BEGIN_MESSAGE_MAP(CTemplateSaveDlg, CDialog)
ON_BN_CLICKED(CTemplateSaveDlg::kOkButton, OnOK)
ON_BN_CLICKED(CTemplateSaveDlg::kCancelButton, OnCancel)
ON_BN_CLICKED(CTemplateSaveDlg::kHelp, OnHelp)
ON_NOTIFY(NM_CLICK, CTemplateSaveDlg::kList, OnListClick)
ON_NOTIFY(NM_DBLCLK, CTemplateSaveDlg::kList, OnListDblClk)
END_MESSAGE_MAP()

CTemplateSaveDlg::CTemplateSaveDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CTemplateSaveDlg::SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows) {
  m_page = page;
  m_rows = rows;
  return TRUE;
}

void CTemplateSaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
}

// The base call runs the data exchange that attaches m_list, so the list can be filled only after
// it.
BOOL CTemplateSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  FillList();
  // SaveAsTemplate switched the resource handle so that the dialog's template is found; once the
  // window exists, the caller's handle goes back for as long as the dialog stays open.
  if (m_prevResources) AfxSetResourceHandle(m_prevResources);
  return TRUE;
}

// Offers the first stored name and checks the default box if that name is the default template.
// With no stored template, the name box and the check box stay as they are.
void CTemplateSaveDlg::FillList() {
  const CStringArray names = FillNames(m_list);
  if (names.GetSize() == 0) return;
  GetDlgItem(kName)->SetWindowText(names[0]);
  static_cast<CButton*>(GetDlgItem(kDefault))->SetCheck(GetDefaultTemplateName() == names[0] ? 1 : 0);
}

void CTemplateSaveDlg::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  const int row = Selected(m_list);
  if (row < 0) return;
  const CString name = m_list.GetItemText(row, 0);
  GetDlgItem(kName)->SetWindowText(name);
  static_cast<CButton*>(GetDlgItem(kDefault))->SetCheck(name == GetDefaultTemplateName() ? 1 : 0);
}

// A double-click saves under the name in the edit box, which the click before it filled from the
// list.
void CTemplateSaveDlg::OnListDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  OnOK();
}

// Returns FALSE after a message whenever nothing was saved, and OnOK then keeps the dialog open
// for another try.
BOOL CTemplateSaveDlg::SaveTemplate() {
  CString name;
  GetDlgItem(kName)->GetWindowText(name);
  if (name.IsEmpty()) {
    FShowIdMsg("", MB_ICONINFORMATION, "MQTI_INPUT_NAME");
    return FALSE;
  }
  if (!CheckTemplateName(name)) return FALSE;
  if (!SaveQuotePage(kKind, name, m_page, m_rows)) {
    FShowIdMsg("", MB_ICONINFORMATION, "MQTI_FAIL_SAVETEMPLATE");
    return FALSE;
  }
  // Reached only after a successful save, so a failed one leaves the default template's name
  // alone.
  if (static_cast<CButton*>(GetDlgItem(kDefault))->GetCheck()) SetDefaultTemplateName(name);
  return TRUE;
}

void CTemplateSaveDlg::OnHelp() { OpenQuoteManual(); }

void CTemplateSaveDlg::OnOK() {
  if (SaveTemplate()) EndDialog(IDOK);
}

// ---- apply

IMPLEMENT_DYNAMIC(CTemplateApplyDlg, CDialog)
BEGIN_MESSAGE_MAP(CTemplateApplyDlg, CDialog)
ON_BN_CLICKED(CTemplateApplyDlg::kOkButton, OnOK)
ON_BN_CLICKED(CTemplateApplyDlg::kCancelButton, OnCancel)
ON_BN_CLICKED(CTemplateApplyDlg::kRename, OnRename)
ON_BN_CLICKED(CTemplateApplyDlg::kDelete, OnDelete)
ON_BN_CLICKED(CTemplateApplyDlg::kHelp, OnHelp)
ON_NOTIFY(NM_CLICK, CTemplateApplyDlg::kList, OnListClick)
ON_NOTIFY(NM_DBLCLK, CTemplateApplyDlg::kList, OnListDblClk)
END_MESSAGE_MAP()

CTemplateApplyDlg::CTemplateApplyDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CTemplateApplyDlg::SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows) {
  m_page = page;
  m_rows = rows;
  return TRUE;
}

// A key that was not set leaves the local value untouched and gives an empty text, as does any key
// before OnOK ran.
CString CTemplateApplyDlg::GetResult(const CString& key) const {
  CString value;
  m_result.Lookup(key, value);
  return value;
}

void CTemplateApplyDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
}

int CTemplateApplyDlg::SelectedRow() const { return Selected(m_list); }

BOOL CTemplateApplyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  // The preview grid has to exist before FillList, which loads the first template and draws it
  // there.
  CreateSettingsPreview(this, m_preview, kPreviewPlace, kPreview, 3);
  FillList();
  if (m_prevResources) AfxSetResourceHandle(m_prevResources);
  return TRUE;
}

void CTemplateApplyDlg::FillList() {
  // Redrawing is off while the list and the preview are rebuilt, so the intermediate states do not
  // show.
  m_preview.SetReDraw(FALSE);
  const CStringArray names = FillNames(m_list);
  m_current = names.GetSize() ? names[0] : CString();
  LoadCurrent();
  m_preview.SetReDraw(TRUE);
}

// Reads the template named by m_current into locals first, so that a failed load leaves m_page,
// m_rows and the preview as they were.
BOOL CTemplateApplyDlg::LoadCurrent() {
  if (m_current.IsEmpty()) return FALSE;
  QuotePageInfo page;
  std::vector<QuoteRowInfo> rows;
  if (!LoadQuotePage(kKind, m_current, page, rows)) {
    FShowStrMsg("", MB_ICONINFORMATION, "Load page template failure!!", "");
    return FALSE;
  }
  m_page = page;
  m_rows = rows;
  ApplyPreview(-1, -1);
  return TRUE;
}

// Shows m_page on the preview grid. For first and last, -1 means the first and last grid row: on a
// 3-row grid, (-1, -1) covers rows 1 to 3. Fonts and heights ignore this range and cover the whole
// grid.
void CTemplateApplyDlg::ApplyPreview(int first, int last) {
  BeginWaitCursor();
  const LONG rows = m_preview.GetMaxRows(), cols = m_preview.GetMaxCols();
  if (first == -1) first = 1;
  if (last == -1) last = int(rows);
  m_preview.SetRowHeadersShow(m_page.rowNumbers);
  m_preview.SetColsFrozen(m_page.frozenColumns);
  if (!m_page.fonts.empty()) {
    SetGridBlockFont(m_preview, m_page.fonts[0], 1, 1, cols, rows);
    // Row -1 addresses all rows. The conversion to long drops a fraction, so a height of 12.75
    // would become 12.
    m_preview.SetRowHeight(-1, double(long(m_preview.GetMaxTextRowHeight(1))));
  }
  // The header font goes to column 0 and row 0, which hold the row and column headers.
  if (m_page.fonts.size() > 1) {
    SetGridBlockFont(m_preview, m_page.fonts[1], 0, 0, 0, rows);
    SetGridBlockFont(m_preview, m_page.fonts[1], 0, 0, cols, 0);
    m_preview.SetRowHeight(0, double(long(m_preview.GetMaxTextRowHeight(0))));
  }
  SHORT index = 0;
  LONG style = 0;
  // Turns the page's grid line settings into the border index and style used by the second
  // SetCellBorder call.
  QuoteGridBorder(m_page, &index, &style);
  const COLORREF lineColour = COLORREF(m_page.gridColor);
  m_preview.SetCellBorder(1, first, cols, last, 0, lineColour, 0);
  m_preview.SetCellBorder(1, first, cols, last, index, lineColour, style);
  // Colours go by position: entry 0 to columns 2 and up, entry 1 to the headers, entry 2 to column
  // 1. With only two entries, column 1 keeps its colours.
  if (!m_page.colors.empty()) SetGridBlockColours(m_preview, m_page.colors[0], 2, first, cols, last);
  if (m_page.colors.size() > 1) {
    m_preview.SetShadowText(COLORREF(m_page.colors[1].textColor));
    m_preview.SetShadowColor(COLORREF(m_page.colors[1].backColor));
  }
  if (m_page.colors.size() > 2) SetGridBlockColours(m_preview, m_page.colors[2], 1, first, 1, last);
  EndWaitCursor();
}

void CTemplateApplyDlg::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  m_preview.SetReDraw(FALSE);
  const int row = SelectedRow();
  // A click off the rows empties m_current; the preview keeps its last look, and OK then returns
  // an empty name.
  m_current = row >= 0 ? m_list.GetItemText(row, 0) : CString();
  LoadCurrent();
  m_preview.SetReDraw(TRUE);
}

void CTemplateApplyDlg::OnListDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  OnOK();
}

void CTemplateApplyDlg::OnHelp() { OpenQuoteManual(); }

void CTemplateApplyDlg::OnOK() {
  // The name may be empty here; ApplyTemplate then changes nothing.
  m_result.SetAt("TEMPLATE", m_current);
  EndDialog(IDOK);
}

void CTemplateApplyDlg::OnRename() {
  const int row = SelectedRow();
  CTemplateRenameDlg rename(this);
  rename.m_oldName = row >= 0 ? m_list.GetItemText(row, 0) : CString();
  if (rename.DoModal() != IDOK) return;
  // The rename dialog has closed by now, so a refused name ends the renaming with the message
  // instead of asking again.
  if (!CheckTemplateName(rename.m_newName)) return;
  if (!RenameQuotePage(kKind, m_current, rename.m_newName)) return;
  if (row >= 0) m_list.SetItemText(row, 0, rename.m_newName);
  // The current template goes by its new name: OK returns a stored name.
  m_current = rename.m_newName;
}

void CTemplateApplyDlg::OnDelete() {
  const int row = SelectedRow();
  // Both are needed: m_current names the stored template to delete, row the list line to remove.
  if (m_current.IsEmpty() || row < 0) return;
  if (FShowIdMsg("", MB_YESNO, "MQTQ_CONFIRM_DELETE", m_current.str()) != IDYES) return;
  // A failed delete returns before the list changes, so the list still matches the store.
  if (!DeleteQuotePage(kKind, m_current)) return;
  m_list.DeleteItem(row);
  // The deleted template can no longer be applied.
  m_current.Empty();
}

// ---- rename

BEGIN_MESSAGE_MAP(CTemplateRenameDlg, CDialog)
ON_BN_CLICKED(CTemplateRenameDlg::kOkButton, OnOK)
ON_BN_CLICKED(CTemplateRenameDlg::kHelp, OnHelp)
END_MESSAGE_MAP()

CTemplateRenameDlg::CTemplateRenameDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CTemplateRenameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  GetDlgItem(kOldName)->SetWindowText(m_oldName);
  return TRUE;
}

void CTemplateRenameDlg::OnHelp() { OpenQuoteManual(); }

void CTemplateRenameDlg::OnOK() {
  // The text is read while the edit control still exists; the caller takes m_newName after the
  // window is gone.
  GetDlgItem(kNewName)->GetWindowText(m_newName);
  if (m_newName.IsEmpty()) {
    FShowIdMsg("", MB_ICONINFORMATION, "MQTI_INPUT_NEWNAME");
    return;
  }
  CStringArray names;
  // The list includes the old name too, so confirming it unchanged is refused as a duplicate.
  ListQuotePages(kKind, names);
  for (int i = 0; i < names.GetSize(); ++i)
    if (names[i] == m_newName) {
      FShowIdMsg("", MB_ICONINFORMATION, "MQTI_SAME_NAME");
      return;
    }
  EndDialog(IDOK);
}

// ---- the page's template commands

void CQuoteDlg::SaveAsTemplate() {
  CTemplateSaveDlg dialog;
  dialog.m_prevResources = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  dialog.SetWorkData(settings, rows);
  dialog.DoModal();
  // Repeats the restore done in OnInitDialog, for the case that the dialog could not be created
  // and OnInitDialog did not run.
  AfxSetResourceHandle(dialog.m_prevResources);
}

void CQuoteDlg::ApplyTemplate() {
  CTemplateApplyDlg dialog;
  dialog.m_prevResources = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  dialog.SetWorkData(settings, rows);
  const INT_PTR result = dialog.DoModal();
  AfxSetResourceHandle(dialog.m_prevResources);
  if (result != IDOK) return;
  // The window is gone but the dialog object still lives, so its result can be read.
  const CString name = dialog.GetResult("TEMPLATE");
  QuotePageInfo loaded;
  std::vector<QuoteRowInfo> ignored;
  // The template is loaded afresh from the store; rows it might deliver are dropped.
  if (name.IsEmpty() || !LoadQuotePage("TEMPLATE", name, loaded, ignored)) return;
  // Every setting of the template except the page's own name; the rows stay.
  loaded.name = settings.name;
  std::vector<QuoteRowInfo> keep = rows;
  // Called directly, not posted as a message, because both pointers refer to locals that end with
  // this method. The rows go in as a copy, so the argument does not alias the page's own rows.
  ApplyPageSettings(reinterpret_cast<WPARAM>(&loaded), reinterpret_cast<LPARAM>(&keep));
}
