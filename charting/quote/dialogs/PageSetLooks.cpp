// The font and colour pages of the page settings dialog.
#include <cstdlib>

#include "FontNameCombo.h"
#include "PageSetDlg.h"
#include "QuoteColourPicker.h"
#include "QuoteScreen.h"

namespace {

// Edits the fonts and colours of the work page set in place and paints the result on a sample grid
// handed in by pointer. On both pages the list selection picks an entry of g_workPageSet,
// ShowEntry copies it to the controls, the change handlers write back to it, and RefreshPreview
// repaints. The sample's blocks are painted from fixed positions in the fonts and colors vectors,
// so the order of those vectors carries meaning. The special controls are allocated in the
// constructors, attached to the template's windows in OnInitDialog and released through
// DeleteQuoteControl. The colour page also runs a timer that moves a highlight about the sample.
const CString& TableText(int index) {
  // A reference is returned, so the fallback for an index past the table has to outlive the call.
  static const CString empty;
  const CStringArray& table = QuoteTextTable();
  return index < table.GetSize() ? table[index] : empty;
}

// Index of the first of four consecutive texts. Their order is the style number that ShowEntry and
// ApplyStyle use: style 3 reads entry 62.
constexpr int kStyleTexts = 59;  // regular, bold, italic, bold italic
// ShowEntry looks a size up by its text printed without decimals, so an entry with a decimal point
// would not be found.
constexpr const char* kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24"};

// The entry of the list box's selection, null without one.
template <class Entry>
Entry* SelectedEntry(CWnd* page, int list, std::vector<Entry>& entries) {
  // The list position is used directly as the vector index, so the list must be filled in vector
  // order. The pointer returned points into the vector and does not survive a resize.
  const int index = static_cast<CListBox*>(page->GetDlgItem(list))->GetCurSel();
  return index < 0 || size_t(index) >= entries.size() ? nullptr : &entries[size_t(index)];
}

// Without a selection the index is -1 and the text is empty, which atof in OnSizeChange reads as
// 0.
CString ItemText(CComboBox& box, int index) {
  CString text;
  if (index >= 0) box.GetLBText(index, text);
  return text;
}

}  // namespace

// Detaching comes first so that deleting the object does not act on a window that belongs to the
// dialog. A null pointer is accepted, and so is a control that was never attached, as when the
// page is destroyed before OnInitDialog ran.
void DeleteQuoteControl(CWnd* control) {
  if (control && control->m_hWnd) control->UnsubclassWindow();
  delete control;
}

// With block mode on, each property set applies to the whole rectangle from col,row to col2,row2.
// The mode is switched off again at the end, so a later SetCol and SetRow address a single cell.
void SetGridBlockFont(CSpreadSheet& preview, const QuoteFontInfo& font, LONG col, LONG row, LONG col2, LONG row2) {
  preview.SetBlockMode(TRUE);
  preview.SetCol(col);
  preview.SetRow(row);
  preview.SetCol2(col2);
  preview.SetRow2(row2);
  preview.SetFontName(font.faceName);
  preview.SetFontSize(float(font.size));
  preview.SetFontBold(font.bold);
  preview.SetFontItalic(font.italic);
  preview.SetFontStrikethru(font.strikeOut);
  preview.SetFontUnderline(font.underline);
  preview.SetBlockMode(FALSE);
}

// Works on a block as SetGridBlockFont does. RefreshPreview depends on block mode being off
// afterwards, because it goes on to colour single cells.
void SetGridBlockColours(CSpreadSheet& preview, const QuoteColorInfo& colours, LONG col, LONG row, LONG col2,
                            LONG row2) {
  preview.SetBlockMode(TRUE);
  preview.SetCol(col);
  preview.SetRow(row);
  preview.SetCol2(col2);
  preview.SetRow2(row2);
  preview.SetForeColor(COLORREF(colours.textColor));
  preview.SetBackColor(COLORREF(colours.backColor));
  preview.SetBlockMode(FALSE);
}

// ---- font page

BEGIN_MESSAGE_MAP(CPageSetFontPage, CDialog)
ON_LBN_SELCHANGE(CPageSetFontPage::kEntries, OnEntryChange)
ON_CBN_SELCHANGE(CPageSetFontPage::kFace, OnFaceChange)
ON_CBN_SELCHANGE(CPageSetFontPage::kSize, OnSizeChange)
ON_CBN_SELCHANGE(CPageSetFontPage::kStyle, OnStyleChange)
ON_BN_CLICKED(CPageSetFontPage::kStrikeOut, OnStrikeOut)
ON_BN_CLICKED(CPageSetFontPage::kUnderline, OnUnderline)
ON_BN_CLICKED(CPageSetFontPage::kDefault, OnDefault)
END_MESSAGE_MAP()

CPageSetFontPage::CPageSetFontPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview), m_fontBox(new CFontNameCombo) {}

CPageSetFontPage::~CPageSetFontPage() { DeleteQuoteControl(m_fontBox); }

BOOL CPageSetFontPage::OnInitDialog() {
  CDialog::OnInitDialog();
  // FillFontList fills the list through the control's window, so the object has to be attached to
  // it first.
  m_fontBox->SubclassDlgItem(kFace, this);
  static_cast<CFontNameCombo*>(m_fontBox)->FillFontList();
  m_fontBox->SetCurSel(0);
  CComboBox& styles = Combo(kStyle);
  for (int i = 0; i < 4; ++i) styles.AddString(TableText(kStyleTexts + i));
  styles.SetCurSel(0);
  CComboBox& sizes = Combo(kSize);
  for (const char* size : kSizes) sizes.AddString(size);
  auto* entries = static_cast<CListBox*>(GetDlgItem(kEntries));
  for (const QuoteFontInfo& font : g_workPageSet.fonts) entries->AddString(font.role);
  entries->SetCurSel(0);
  // SetCurSel from code sends no selection message, so the first entry has to be shown by hand.
  // This also paints the preview for the first time.
  ShowEntry();
  return TRUE;
}

QuoteFontInfo* CPageSetFontPage::Selected() { return SelectedEntry(this, kEntries, g_workPageSet.fonts); }

void CPageSetFontPage::ShowEntry() {
  const QuoteFontInfo* font = Selected();
  if (!font) return;
  CString size;
  // The size is rounded to a whole number for display only: 9.75 shows as 10 while the entry keeps
  // 9.75 until a size is picked or committed.
  size.Format("%.0f", font->size);
  // The first face that begins with the stored one; a face this machine
  // lacks shows as the face the grid draws with in its place.
  m_storedFace.Show(*m_fontBox, font->faceName, m_fontBox->FindString(0, font->faceName));
  // A size that is not offered, such as 13, leaves the list without a selection instead of showing
  // the previous entry's size.
  if (Combo(kSize).SelectString(0, size) < 0) Combo(kSize).SetCurSel(-1);
  Combo(kStyle).SetCurSel(font->bold && font->italic ? 3 : font->bold ? 1 : font->italic ? 2 : 0);
  static_cast<CButton*>(GetDlgItem(kStrikeOut))->SetCheck(font->strikeOut ? 1 : 0);
  static_cast<CButton*>(GetDlgItem(kUnderline))->SetCheck(font->underline ? 1 : 0);
  RefreshPreview();
}

// The inverse of the choice in ShowEntry: 0 regular, 1 bold, 2 italic, 3 both. No selection (-1)
// clears both flags.
void CPageSetFontPage::ApplyStyle(QuoteFontInfo& font, int style) {
  font.bold = style == 1 || style == 3;
  font.italic = style == 2 || style == 3;
}

void CPageSetFontPage::OnFaceChange() {
  if (QuoteFontInfo* font = Selected()) {
    // The text is taken from the list by index because a combo box's edit part still holds the old
    // text while the selection message is handled. ToStore is the counterpart of the Show call in
    // ShowEntry.
    font->faceName = m_storedFace.ToStore(ItemText(*m_fontBox, m_fontBox->GetCurSel()));
    RefreshPreview();
  }
}

void CPageSetFontPage::OnSizeChange() {
  if (QuoteFontInfo* font = Selected()) {
    font->size = std::atof(ItemText(Combo(kSize), Combo(kSize).GetCurSel()));
    RefreshPreview();
  }
}

void CPageSetFontPage::OnStyleChange() {
  if (QuoteFontInfo* font = Selected()) {
    ApplyStyle(*font, Combo(kStyle).GetCurSel());
    RefreshPreview();
  }
}

void CPageSetFontPage::OnStrikeOut() {
  if (QuoteFontInfo* font = Selected()) {
    font->strikeOut = static_cast<CButton*>(GetDlgItem(kStrikeOut))->GetCheck();
    RefreshPreview();
  }
}

void CPageSetFontPage::OnUnderline() {
  if (QuoteFontInfo* font = Selected()) {
    font->underline = static_cast<CButton*>(GetDlgItem(kUnderline))->GetCheck();
    RefreshPreview();
  }
}

// Resets the selected entry alone, with the face and the size text coming from the first two table
// entries. ShowEntry then brings the controls and the preview into line.
void CPageSetFontPage::OnDefault() {
  QuoteFontInfo* font = Selected();
  if (!font) return;
  font->faceName = TableText(0);
  font->size = std::atof(TableText(1));
  font->bold = font->italic = font->strikeOut = font->underline = 0;
  ShowEntry();
}

// Typing into a combo box raises no selection message, so typed text is picked up here. Only text
// equal to a list item is taken: "12" stores 12, while "13" matches nothing and leaves the stored
// size alone. The preview is not repainted.
void CPageSetFontPage::CommitTypedText() {
  QuoteFontInfo* font = Selected();
  if (!font) return;
  CString text;
  m_fontBox->GetWindowText(text);
  if (const int face = m_fontBox->FindStringExact(-1, text); face >= 0)
    font->faceName = m_storedFace.ToStore(ItemText(*m_fontBox, face));
  Combo(kStyle).GetWindowText(text);
  if (const int style = Combo(kStyle).FindStringExact(-1, text); style >= 0) ApplyStyle(*font, style);
  Combo(kSize).GetWindowText(text);
  if (const int size = Combo(kSize).FindStringExact(-1, text); size >= 0)
    font->size = std::atof(ItemText(Combo(kSize), size));
}

// Entry 0 covers the data cells; entry 1 covers column 0 and the rows -1000 to -999. Entries after
// these two do not show in the sample.
void CPageSetFontPage::RefreshPreview() {
  const auto& fonts = g_workPageSet.fonts;
  const LONG rows = m_preview->GetMaxRows(), cols = m_preview->GetMaxCols();
  if (!fonts.empty()) SetGridBlockFont(*m_preview, fonts[0], 1, 1, cols, rows);
  if (fonts.size() > 1) {
    SetGridBlockFont(*m_preview, fonts[1], 0, 0, 0, rows);
    SetGridBlockFont(*m_preview, fonts[1], 0, -1000, cols, -999);
  }
}

// ---- colour page

BEGIN_MESSAGE_MAP(CPageSetColorPage, CDialog)
ON_LBN_SELCHANGE(CPageSetColorPage::kEntries, OnEntryChange)
ON_BN_CLICKED(CPageSetColorPage::kDefault, OnDefault)
ON_MESSAGE(CPageSetColorPage::kColourChanged, OnColourChanged)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageSetColorPage::CPageSetColorPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview), m_pickers{new CQNCrPicker, new CQNCrPicker} {}

CPageSetColorPage::~CPageSetColorPage() {
  for (CButton* picker : m_pickers) DeleteQuoteControl(picker);
}

BOOL CPageSetColorPage::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pickers[0]->SubclassDlgItem(kTextColour, this);
  m_pickers[1]->SubclassDlgItem(kBackColour, this);
  auto* entries = static_cast<CListBox*>(GetDlgItem(kEntries));
  for (const QuoteColorInfo& colours : g_workPageSet.colors) entries->AddString(colours.role);
  entries->SetCurSel(0);
  ShowEntry();
  // ShowEntry on this page only fills the pickers, unlike the one on the font page, so the sample
  // needs its own call.
  RefreshPreview();
  StartQuoteTimer(this, kFlashTimer, 2000);
  return TRUE;
}

QuoteColorInfo* CPageSetColorPage::Selected() { return SelectedEntry(this, kEntries, g_workPageSet.colors); }

void CPageSetColorPage::ShowColours() {
  static_cast<CQNCrPicker*>(m_pickers[0])->SetColor(m_textColor);
  static_cast<CQNCrPicker*>(m_pickers[1])->SetColor(m_backColor);
}

void CPageSetColorPage::ShowEntry() {
  const QuoteColorInfo* colours = Selected();
  if (!colours) return;
  m_textColor = COLORREF(colours->textColor);
  m_backColor = COLORREF(colours->backColor);
  ShowColours();
  // An entry without a background hides the picker and its label, but its backColor stays stored
  // and is still used when its block is painted.
  for (int id : {kBackColour, kBackLabel}) GetDlgItem(id)->ShowWindow(colours->hasBackground ? SW_SHOW : SW_HIDE);
}

// The message carries the new colour and the id of the picker that sent it. The picker already
// shows the colour, so only the entry, the page's copy and the sample are updated.
LRESULT CPageSetColorPage::OnColourChanged(WPARAM colour, LPARAM id) {
  QuoteColorInfo* colours = Selected();
  if (!colours) return 0;
  if (id == kTextColour) {
    colours->textColor = int(colour);
    m_textColor = COLORREF(colour);
  } else if (id == kBackColour) {
    colours->backColor = int(colour);
    m_backColor = COLORREF(colour);
  }
  RefreshPreview();
  return 0;
}

void CPageSetColorPage::OnDefault() {
  QuoteColorInfo* colours = Selected();
  if (!colours) return;
  colours->textColor = colours->defaultTextColor;
  colours->backColor = colours->defaultBackColor;
  m_textColor = COLORREF(colours->textColor);
  m_backColor = COLORREF(colours->backColor);
  ShowColours();
  RefreshPreview();
}

// Later blocks paint over earlier ones, so the order of the calls decides who owns a shared cell.
// Each size test guards the highest index used after it.
void CPageSetColorPage::RefreshPreview() {
  const auto& colours = g_workPageSet.colors;
  const LONG rows = m_preview->GetMaxRows(), cols = m_preview->GetMaxCols();
  // Starts at column 2 because column 1 takes its colours from entry 2.
  if (!colours.empty()) SetGridBlockColours(*m_preview, colours[0], 2, 1, cols, rows);
  if (colours.size() > 1) {
    m_preview->SetShadowText(COLORREF(colours[1].textColor));
    m_preview->SetShadowColor(COLORREF(colours[1].backColor));
  }
  // This repaints the whole of column 1, so a highlight set by OnTimer disappears until a later
  // tick sets one again.
  if (colours.size() > 2) SetGridBlockColours(*m_preview, colours[2], 1, 1, 1, rows);
  // Has to follow the column block: the cell at column 1, row 2 belongs to the label row.
  if (colours.size() > 3) SetGridBlockColours(*m_preview, colours[3], 1, 2, cols, 2);
  if (colours.size() > 6) {
    const struct {
      LONG row;
      size_t entry;
    } rises[] = {{1, 5}, {3, 6}, {4, 5}};
    for (const auto& rise : rises) {
      // Block mode is off here, so one cell is addressed at a time. Only its text colour changes;
      // the background from entry 0 stays.
      m_preview->SetCol(2);
      m_preview->SetRow(rise.row);
      m_preview->SetForeColor(COLORREF(colours[rise.entry].textColor));
    }
  }
}

// The update highlight on a random one of rows 1, 3 and 4 (never the label
// row), the previous one given back the symbol column's colours.
void CPageSetColorPage::OnTimer(UINT_PTR id) {
  const auto& colours = g_workPageSet.colors;
  if (id == kFlashTimer && colours.size() > 4) {
    if (m_flashRow > 0) SetGridBlockColours(*m_preview, colours[2], 1, m_flashRow, 1, m_flashRow);
    const int r = std::rand() % 4;
    // A draw of 1 would mean row 2, the label row, and is skipped: that tick only removes the old
    // highlight. A draw of 2 highlights row 3.
    if (r != 1) {
      m_flashRow = r + 1;
      SetGridBlockColours(*m_preview, colours[4], 1, m_flashRow, 1, m_flashRow);
    }
  }
  CDialog::OnTimer(id);
}

void CPageSetColorPage::OnDestroy() {
  CDialog::OnDestroy();
  StopQuoteTimer(this, kFlashTimer);
}
