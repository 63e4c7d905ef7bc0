// The general and grid-line pages of the page settings dialog.
#include <algorithm>
#include <cstdlib>

#include "LineStyleCombo.h"
#include "PageSetDlg.h"
#include "QuoteColourPicker.h"

namespace {

// Loads the general and grid-line settings of the work page set into two dialog pages and writes
// changes straight back to it. The general page's edit handlers do nothing until m_ready is set at
// the end of OnInitDialog, because filling the fields sends the same messages as typing. Row
// numbers, frozen columns and grid lines are also shown on the sample grid at once. On the grid
// page every handler ends in ApplyGridLines, which redraws all cell borders from the stored
// settings.
int EditNumber(CWnd* edit) {
  CString text;
  edit->GetWindowText(text);
  return std::atoi(text);
}

void ShowNumber(CWnd* edit, int value) {
  CString text;
  text.Format("%d", value);
  edit->SetWindowText(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageSetGeneralPage, CDialog)
ON_EN_CHANGE(CPageSetGeneralPage::kName, OnNameChanged)
ON_EN_CHANGE(CPageSetGeneralPage::kSeconds, OnSecondsChanged)
ON_EN_CHANGE(CPageSetGeneralPage::kFrozen, OnFrozenChanged)
ON_BN_CLICKED(CPageSetGeneralPage::kHighlight, OnHighlight)
ON_BN_CLICKED(CPageSetGeneralPage::kBlankRow, OnBlankRow)
ON_BN_CLICKED(CPageSetGeneralPage::kRowNumbers, OnRowNumbers)
END_MESSAGE_MAP()

CPageSetGeneralPage::CPageSetGeneralPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview) {}

BOOL CPageSetGeneralPage::OnInitDialog() {
  CDialog::OnInitDialog();
  const QuotePageInfo& page = g_workPageSet;
  GetDlgItem(kName)->SetWindowText(page.name);
  static_cast<CButton*>(GetDlgItem(kHighlight))->SetCheck(page.highlightChanges);
  static_cast<CButton*>(GetDlgItem(kBlankRow))->SetCheck(page.autoBlankRow);
  static_cast<CButton*>(GetDlgItem(kRowNumbers))->SetCheck(page.rowNumbers);
  auto* secondsSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kSecondsSpin));
  secondsSpin->SetRange32(1, 60);
  secondsSpin->SetPos(1);
  static_cast<CEdit*>(GetDlgItem(kSeconds))->LimitText(2);
  // The arrows go up to one less than the first row's cell count: 8 cells give a range of 1 to 7.
  // Without rows the limit is 5. Typed numbers are limited separately in OnFrozenChanged.
  const int bound = g_workRows.empty() ? 5 : int(g_workRows[0].cells.size()) - 1;
  auto* frozenSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kFrozenSpin));
  frozenSpin->SetRange32(1, bound);
  frozenSpin->SetPos(1);
  static_cast<CEdit*>(GetDlgItem(kFrozen))->LimitText(1);
  ShowNumber(GetDlgItem(kSeconds), page.highlightSeconds);
  ShowNumber(GetDlgItem(kFrozen), page.frozenColumns);
  // The handlers are still held off at this point, so the sample has to be given the stored values
  // directly.
  m_preview->SetRowHeadersShow(page.rowNumbers);
  m_preview->SetColsFrozen(page.frozenColumns);
  // Set last: setting the texts above raises change messages, and handling them earlier would
  // write half-loaded fields over the stored settings.
  m_ready = true;
  return TRUE;
}

void CPageSetGeneralPage::OnNameChanged() {
  if (m_ready) GetDlgItem(kName)->GetWindowText(g_workPageSet.name);
}

// The display time is kept within the board's 1-60 seconds and the frozen
// columns within the page's columns, whatever is typed.
void CPageSetGeneralPage::OnSecondsChanged() {
  // Text that is not a number reads as 0, so an emptied field stores 1, and 99 stores 60. The
  // field itself keeps what was typed.
  if (m_ready) g_workPageSet.highlightSeconds = std::clamp(EditNumber(GetDlgItem(kSeconds)), 1, 60);
}

void CPageSetGeneralPage::OnFrozenChanged() {
  if (!m_ready) return;
  const int columns = g_workRows.empty() ? 5 : int(g_workRows[0].cells.size());
  // Zero is allowed and is what an emptied field gives. With 8 cells a typed 9 stores 8. The inner
  // max keeps the upper limit from falling below the lower one, which std::clamp requires.
  g_workPageSet.frozenColumns = std::clamp(EditNumber(GetDlgItem(kFrozen)), 0, std::max(columns, 0));
  m_preview->SetColsFrozen(g_workPageSet.frozenColumns);
}

// Only stored; the sample grid is not touched by this setting or by the blank row one.
void CPageSetGeneralPage::OnHighlight() { g_workPageSet.highlightChanges = Check(kHighlight); }

void CPageSetGeneralPage::OnBlankRow() { g_workPageSet.autoBlankRow = Check(kBlankRow); }

void CPageSetGeneralPage::OnRowNumbers() {
  g_workPageSet.rowNumbers = Check(kRowNumbers);
  m_preview->SetRowHeadersShow(g_workPageSet.rowNumbers);
}

BEGIN_MESSAGE_MAP(CPageSetGridPage, CDialog)
ON_CBN_SELCHANGE(CPageSetGridPage::kLineType, OnLineType)
ON_BN_CLICKED(CPageSetGridPage::kHorizontal, OnHorizontal)
ON_BN_CLICKED(CPageSetGridPage::kVertical, OnVertical)
ON_BN_CLICKED(CPageSetGridPage::kFine, OnFine)
ON_MESSAGE(CPageSetGridPage::kColourChanged, OnColourChanged)
END_MESSAGE_MAP()

CPageSetGridPage::CPageSetGridPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview), m_lineTypes(new CLineStyleCombo), m_colour(new CQNCrPicker) {}

CPageSetGridPage::~CPageSetGridPage() {
  DeleteQuoteControl(m_lineTypes);
  DeleteQuoteControl(m_colour);
}

BOOL CPageSetGridPage::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* types = static_cast<CLineStyleCombo*>(m_lineTypes);
  // Both controls must be attached to their windows before the colour is set and the list filled
  // below.
  types->SubclassDlgItem(kLineType, this);
  m_colour->SubclassDlgItem(kColour, this);
  static_cast<CQNCrPicker*>(m_colour)->SetColor(COLORREF(g_workPageSet.gridColor));
  // Item data: the sample each type is drawn with (none for "Default").
  const struct {
    // The position in this table is the value stored as gridLineType, so reordering the rows would
    // change the meaning of stored settings. The sample number serves the list's drawing only:
    // "Dot Line" is type 3 although its sample is 27.
    const char* text;
    int sample;
  } lineTypes[] = {{"Default", 0}, {"Line", 1}, {"Dash Line", 2}, {"Dot Line", 27}, {"Dash Dot Line", 3},
                   {"Dash Two Dash Line", 4}};
  for (const auto& type : lineTypes) types->AddItem(type.text, DWORD_PTR(type.sample));
  types->SetCurSel(g_workPageSet.gridLineType);
  // Reads g_workPageSet and not the check boxes, so it can run before they are set.
  ApplyGridLines();
  static_cast<CButton*>(GetDlgItem(kHorizontal))->SetCheck(g_workPageSet.gridHorizontal);
  static_cast<CButton*>(GetDlgItem(kVertical))->SetCheck(g_workPageSet.gridVertical);
  static_cast<CButton*>(GetDlgItem(kFine))->SetCheck(g_workPageSet.gridFine);
  return TRUE;
}

// Draws in two passes over every cell. The first sets border index 0 and style 0, so that sides
// drawn for an earlier choice do not stay behind when the new choice leaves them out; the second
// applies the index and style that QuoteGridBorder derives from the settings. The cost is two
// calls for each cell on every change.
void CPageSetGridPage::ApplyGridLines() {
  const LONG cols = m_preview->GetMaxCols(), rows = m_preview->GetMaxRows();
  const COLORREF colour = COLORREF(g_workPageSet.gridColor);
  for (LONG c = 1; c <= cols; ++c)
    for (LONG r = 1; r <= rows; ++r) m_preview->SetCellBorder(c, r, c, r, 0, colour, 0);
  // Starts from the same zeros as the clearing pass.
  SHORT index = 0;
  LONG style = 0;
  QuoteGridBorder(g_workPageSet, &index, &style);
  for (LONG c = 1; c <= cols; ++c)
    for (LONG r = 1; r <= rows; ++r) m_preview->SetCellBorder(c, r, c, r, index, colour, style);
}

void CPageSetGridPage::OnLineType() {
  g_workPageSet.gridLineType = static_cast<CComboBox*>(GetDlgItem(kLineType))->GetCurSel();
  ApplyGridLines();
}

void CPageSetGridPage::OnHorizontal() {
  g_workPageSet.gridHorizontal = Check(kHorizontal);
  ApplyGridLines();
}

void CPageSetGridPage::OnVertical() {
  g_workPageSet.gridVertical = Check(kVertical);
  ApplyGridLines();
}

void CPageSetGridPage::OnFine() {
  g_workPageSet.gridFine = Check(kFine);
  ApplyGridLines();
}

// The sender's id is ignored because this page has a single picker.
LRESULT CPageSetGridPage::OnColourChanged(WPARAM colour, LPARAM) {
  g_workPageSet.gridColor = int(colour);
  ApplyGridLines();
  return 0;
}
