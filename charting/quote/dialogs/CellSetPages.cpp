// The general, alert, style and variable pages of the cell settings dialog.
// The board page's engine headers come before the framework's Qt.
#include "QuoteScreen.h"

#include <cstdlib>
#include <ctime>

#include "CellSetDlg.h"
#include "QNLog.h"
#include "QuoteColourPicker.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"

namespace {

// Pairs pickers and ids by position, so the ids must follow the order in which the other methods
// index the pickers, and there must be no more ids than pickers.
void SubclassPickers(CDialog* page, CButton* const* pickers, std::initializer_list<int> ids) {
  size_t i = 0;
  for (int id : ids) pickers[i++]->SubclassDlgItem(UINT(id), page);
}

void ReleasePickers(CButton* const* pickers, size_t count) {
  for (size_t i = 0; i < count; ++i) DeleteQuoteControl(pickers[i]);
}

// The cast holds because both constructors fill their arrays with CQNCrPicker objects.
void ShowColour(CButton* picker, int colour) { static_cast<CQNCrPicker*>(picker)->SetColor(COLORREF(colour)); }

// Colours of preview column 1, one row.
void PreviewRowColours(CSpreadSheet& preview, LONG row, int text, int back) {
  QuoteColorInfo colours;
  colours.textColor = text;
  colours.backColor = back;
  SetGridBlockColours(preview, colours, 1, row, 1, row);
}

CString ItemText(const char* key) { return CString(FGetIdMsg(key)); }

}  // namespace

// ---- general page

BEGIN_MESSAGE_MAP(CCellSetGeneralPage, CDialog)
ON_MESSAGE(kQuotePickChanged, OnColourChanged)
ON_BN_CLICKED(CCellSetGeneralPage::kDefault, OnDefault)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CCellSetGeneralPage::CCellSetGeneralPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview), m_pickers{new CQNCrPicker, new CQNCrPicker} {}

CCellSetGeneralPage::~CCellSetGeneralPage() { ReleasePickers(m_pickers, 2); }

// The cell in column number 1 follows entry 2 of the page's colour list, other cells entry 0. If
// the list is too short for the entry, the result is black on white.
void CCellSetGeneralPage::DefaultColors(int* text, int* back) {
  const auto& colours = g_workPageSet.colors;
  const size_t entry = g_workCell.columnNo == 1 ? 2 : 0;
  *text = entry < colours.size() ? colours[entry].textColor : 0;
  *back = entry < colours.size() ? colours[entry].backColor : 0xFFFFFF;
}

BOOL CCellSetGeneralPage::OnInitDialog() {
  CDialog::OnInitDialog();
  SubclassPickers(this, m_pickers, {kTextColour, kBackColour});
  GetDlgItem(kCaption)->SetWindowText(g_workCell.caption);
  // A cell without its own colours shows the page's, but g_workCell stays as it is, so opening the
  // dialog does not turn custom colours on.
  if (g_workCell.customColors) {
    m_textColor = g_workCell.textColor;
    m_backColor = g_workCell.backColor;
  } else {
    DefaultColors(&m_textColor, &m_backColor);
  }
  RefreshPreview();
  return TRUE;
}

void CCellSetGeneralPage::RefreshPreview() {
  ShowColour(m_pickers[0], m_textColor);
  ShowColour(m_pickers[1], m_backColor);
  // Row 0 of the preview is its heading.
  if (auto* grid = m_preview->Grid()) grid->SetText(1, 0, g_workCell.caption.str());
  QuoteColorInfo colours;
  colours.textColor = m_textColor;
  colours.backColor = m_backColor;
  // Both sample rows get the same colours here, whereas the alert page colours them separately.
  SetGridBlockColours(*m_preview, colours, 1, 1, m_preview->GetMaxCols(), 2);
}

LRESULT CCellSetGeneralPage::OnColourChanged(WPARAM colour, LPARAM id) {
  if (id == kTextColour) {
    m_textColor = int(colour);
  } else if (id == kBackColour) {
    m_backColor = int(colour);
  } else {
    // A message from another control leaves before customColors is set.
    return 0;
  }
  // Both colours are stored although one was picked: the flag covers the pair, so the other must
  // hold the colour now on show.
  g_workCell.textColor = m_textColor;
  g_workCell.backColor = m_backColor;
  g_workCell.customColors = 1;
  RefreshPreview();
  return 0;
}

void CCellSetGeneralPage::OnDefault() {
  DefaultColors(&m_textColor, &m_backColor);
  g_workCell.textColor = m_textColor;
  g_workCell.backColor = m_backColor;
  // With the flag cleared the cell follows the page's list; the two colours stored above are the
  // list's present values.
  g_workCell.customColors = 0;
  RefreshPreview();
}

void CCellSetGeneralPage::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // The pages share one preview, so what another page drew there has to be replaced when this one
  // appears.
  if (show) RefreshPreview();
}

// ---- alert page

BEGIN_MESSAGE_MAP(CCellSetAlertPage, CDialog)
ON_BN_CLICKED(CCellSetAlertPage::kOn, OnAlertOn)
ON_BN_CLICKED(CCellSetAlertPage::kOff, OnAlertOff)
ON_BN_CLICKED(CCellSetAlertPage::kSendMail, OnSendMail)
ON_BN_CLICKED(CCellSetAlertPage::kUpAlarm, OnUpAlarm)
ON_BN_CLICKED(CCellSetAlertPage::kDownAlarm, OnDownAlarm)
ON_BN_CLICKED(CCellSetAlertPage::kUpFind, OnUpFind)
ON_BN_CLICKED(CCellSetAlertPage::kDownFind, OnDownFind)
ON_EN_CHANGE(CCellSetAlertPage::kUpLevel, OnUpLevel)
ON_EN_CHANGE(CCellSetAlertPage::kDownLevel, OnDownLevel)
ON_MESSAGE(kQuotePickChanged, OnColourChanged)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CCellSetAlertPage::CCellSetAlertPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent),
      m_preview(preview),
      m_pickers{new CQNCrPicker, new CQNCrPicker, new CQNCrPicker, new CQNCrPicker} {}

CCellSetAlertPage::~CCellSetAlertPage() { ReleasePickers(m_pickers, 4); }

void CCellSetAlertPage::Enable(std::initializer_list<int> ids, BOOL on) {
  for (int id : ids)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

// Uses the cell's own decimals: a level of 1.5 with 2 decimals reads "1.50".
CString CCellSetAlertPage::LevelText(double level) const {
  CString text;
  text.Format("%.*f", g_workCell.decimals, level);
  return text;
}

BOOL CCellSetAlertPage::OnInitDialog() {
  CDialog::OnInitDialog();
  SubclassPickers(this, m_pickers, {kUpText, kUpBack, kDownText, kDownBack});
  const QuoteAlertInfo& alert = g_workCell.alert;
  // The two buttons must be set before OnAlertOn or OnAlertOff is called, because OnAlertOff reads
  // the state back from kOn.
  static_cast<CButton*>(GetDlgItem(kOn))->SetCheck(alert.enabled ? 1 : 0);
  static_cast<CButton*>(GetDlgItem(kOff))->SetCheck(alert.enabled ? 0 : 1);
  if (alert.enabled) {
    Enable({kSendMail}, TRUE);
    static_cast<CButton*>(GetDlgItem(kSendMail))->SetCheck(alert.sendMail ? 1 : 0);
    OnAlertOn();
  } else {
    Enable({kSendMail}, FALSE);
    OnAlertOff();
  }
  // 13 is the number type, the first entry of the style page's list.
  if (g_workCell.cellType == 13) {
    // m_ready is still false, so the change handlers ignore this text. Otherwise a level of 1.2345
    // shown with 2 decimals would be read back as 1.23 or so and lose its remaining digits.
    GetDlgItem(kUpLevel)->SetWindowText(LevelText(alert.upLevel));
    GetDlgItem(kDownLevel)->SetWindowText(LevelText(alert.downLevel));
    Enable({kOn, kOff}, TRUE);
  } else {
    // An alert is set on number cells only.
    Enable({kUpLevel, kDownLevel, kOn, kOff}, FALSE);
  }
  static_cast<CButton*>(GetDlgItem(kUpAlarm))->SetCheck(alert.upAlarm ? 1 : 0);
  static_cast<CButton*>(GetDlgItem(kDownAlarm))->SetCheck(alert.downAlarm ? 1 : 0);
  GetDlgItem(kUpWave)->SetWindowText(alert.upWaveFile);
  GetDlgItem(kDownWave)->SetWindowText(alert.downWaveFile);
  m_ready = true;
  RefreshPreview();
  return TRUE;
}

// Also the first half of OnAlertOn, which is why it reads the state from kOn and does not simply
// store 0. It disables the detail controls in both cases; OnAlertOn then enables them again.
void CCellSetAlertPage::OnAlertOff() {
  QuoteAlertInfo& alert = g_workCell.alert;
  alert.enabled = Check(kOn) ? 1 : 0;
  Enable({kUpLevel, kDownLevel, kUpAlarm, kDownAlarm, kUpFind, kDownFind, kUpText, kUpBack, kDownText, kDownBack},
         FALSE);
  if (alert.enabled) {
    Enable({kSendMail}, TRUE);
  } else {
    Enable({kSendMail}, FALSE);
    static_cast<CButton*>(GetDlgItem(kSendMail))->SetCheck(0);
    // Turning the alert off also drops the mail flag, so turning it on again starts without mail.
    alert.sendMail = 0;
  }
  RefreshPreview();
}

void CCellSetAlertPage::OnAlertOn() {
  OnAlertOff();
  // The two file buttons are left out: RefreshPreview enables them according to the alarm boxes.
  Enable({kUpLevel, kDownLevel, kUpAlarm, kDownAlarm, kUpText, kUpBack, kDownText, kDownBack}, TRUE);
  RefreshPreview();
}

// Redraws from g_workCell, except for the sample numbers, which are taken from the level edits as
// typed. Every handler that changes the alert ends here.
void CCellSetAlertPage::RefreshPreview() {
  const QuoteAlertInfo& alert = g_workCell.alert;
  const int colours[4] = {alert.upTextColor, alert.upBackColor, alert.downTextColor, alert.downBackColor};
  for (int i = 0; i < 4; ++i) ShowColour(m_pickers[i], colours[i]);
  PreviewRowColours(*m_preview, 1, alert.upTextColor, alert.upBackColor);
  PreviewRowColours(*m_preview, 2, alert.downTextColor, alert.downBackColor);
  if (g_workCell.cellType == 13) {
    // In block mode the settings below apply to rows 1 and 2 at once. It must be switched off
    // again, or later settings for a single cell would reach the whole block.
    m_preview->SetBlockMode(TRUE);
    m_preview->SetCol(1);
    m_preview->SetRow(1);
    m_preview->SetCol2(1);
    m_preview->SetRow2(2);
    m_preview->SetTypeNumberDecPlaces(SHORT(g_workCell.decimals));
    m_preview->SetTypeNumberShowSep(g_workCell.useSeparator);
    m_preview->SetBlockMode(FALSE);
    CString up, down;
    GetDlgItem(kUpLevel)->GetWindowText(up);
    GetDlgItem(kDownLevel)->GetWindowText(down);
    if (auto* grid = m_preview->Grid()) {
      grid->SetText(1, 1, up.str());
      grid->SetText(1, 2, down.str());
    }
  }
  // A file can be chosen only with the alert on and that side's alarm box ticked.
  Enable({kUpFind}, alert.enabled && Check(kUpAlarm));
  Enable({kDownFind}, alert.enabled && Check(kDownAlarm));
}

// A level is the leading number of its text, 0 without one.
void CCellSetAlertPage::OnUpLevel() {
  if (!m_ready) return;
  CString text;
  GetDlgItem(kUpLevel)->GetWindowText(text);
  // Reads up to the first character that does not fit a number: "12abc" gives 12 and "1,234" gives
  // 1.
  g_workCell.alert.upLevel = std::atof(text);
  RefreshPreview();
}

void CCellSetAlertPage::OnDownLevel() {
  if (!m_ready) return;
  CString text;
  GetDlgItem(kDownLevel)->GetWindowText(text);
  g_workCell.alert.downLevel = std::atof(text);
  RefreshPreview();
}

void CCellSetAlertPage::OnUpAlarm() {
  g_workCell.alert.upAlarm = Check(kUpAlarm);
  RefreshPreview();
}

void CCellSetAlertPage::OnDownAlarm() {
  g_workCell.alert.downAlarm = Check(kDownAlarm);
  RefreshPreview();
}

void CCellSetAlertPage::OnSendMail() {
  g_workCell.alert.sendMail = Check(kSendMail);
  RefreshPreview();
}

void CCellSetAlertPage::FindWave(int edit, CString& file) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Wave Files (*.wav)|*.wav|All Files (*.*)|*.*||",
                     this);
  // Cancelling leaves both the stored path and the edit unchanged.
  if (dialog.DoModal() != IDOK) return;
  file = dialog.GetPathName();
  GetDlgItem(edit)->SetWindowText(file);
  RefreshPreview();
}

// The id of the picker selects the field. An unknown id changes nothing and skips the redraw.
LRESULT CCellSetAlertPage::OnColourChanged(WPARAM colour, LPARAM id) {
  QuoteAlertInfo& alert = g_workCell.alert;
  switch (int(id)) {
    case kUpText: alert.upTextColor = int(colour); break;
    case kUpBack: alert.upBackColor = int(colour); break;
    case kDownText: alert.downTextColor = int(colour); break;
    case kDownBack: alert.downBackColor = int(colour); break;
    default: return 0;
  }
  RefreshPreview();
  return 0;
}

void CCellSetAlertPage::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) RefreshPreview();
}

// ---- style page

BEGIN_MESSAGE_MAP(CCellSetStylePage, CDialog)
ON_LBN_SELCHANGE(CCellSetStylePage::kTypes, OnTypeChange)
ON_CBN_SELCHANGE(CCellSetStylePage::kAlign, OnAlign)
ON_CBN_SELCHANGE(CCellSetStylePage::kFormat, OnFormat)
ON_EN_CHANGE(CCellSetStylePage::kDecimals, OnDecimalsTyped)
ON_EN_CHANGE(CCellSetStylePage::kSeparator, OnSeparator)
ON_EN_CHANGE(CCellSetStylePage::kCurrency, OnCurrency)
ON_EN_CHANGE(CCellSetStylePage::kMark, OnMark)
ON_EN_SETFOCUS(CCellSetStylePage::kSeparator, OnSeparatorFocus)
ON_EN_SETFOCUS(CCellSetStylePage::kCurrency, OnCurrencyFocus)
ON_EN_SETFOCUS(CCellSetStylePage::kMark, OnMarkFocus)
ON_NOTIFY(UDN_DELTAPOS, CCellSetStylePage::kDecimalsSpin, OnDecimalsStep)
ON_BN_CLICKED(CCellSetStylePage::kUseSeparator, OnUseSeparator)
ON_BN_CLICKED(CCellSetStylePage::kUseCurrency, OnUseCurrency)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CCellSetStylePage::CCellSetStylePage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview) {}

BOOL CCellSetStylePage::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* types = static_cast<CListBox*>(GetDlgItem(kTypes));
  for (const char* key : {"MQTT_CELLTYPE_NUMBER", "MQTT_CELLTYPE_TEXT", "MQTT_CELLTYPE_PERCENT",
                          "MQTT_CELLTYPE_CURRENCY", "MQTT_CELLTYPE_DATE", "MQTT_CELLTYPE_TIME"})
    types->AddString(ItemText(key));
  // Starts with nothing selected, so a cell type missing from kTypeCodes shows no choice and is
  // left unchanged by OnTypeChange.
  types->SetCurSel(-1);
  for (int i = 0; i < 6; ++i)
    if (kTypeCodes[i] == g_workCell.cellType) types->SetCurSel(i);
  // Called directly, since setting a selection from code sends no notification. It runs while
  // m_ready is false, so the edits it fills do not write back to the cell.
  OnTypeChange();
  auto* align = static_cast<CComboBox*>(GetDlgItem(kAlign));
  for (const char* key : {"MQTT_HALIGN_LEFT", "MQTT_HALIGN_RIGHT", "MQTT_HALIGN_CENTER"}) align->AddString(ItemText(key));
  // The list index is the stored value: 0 left, 1 right, 2 centre.
  align->SetCurSel(g_workCell.align);
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kDecimalsSpin));
  spin->SetRange32(0, 5);
  spin->SetPos(g_workCell.decimals);
  CString decimals;
  decimals.Format("%d", g_workCell.decimals);
  GetDlgItem(kDecimals)->SetWindowText(decimals);
  // The limit is on what the user types, not on text set by the program.
  for (int id : {kMark, kSeparator, kCurrency}) static_cast<CEdit*>(GetDlgItem(id))->LimitText(1);
  // Set last: from here on the edits write to g_workCell, and RefreshPreview, which returns early
  // until now, can draw.
  m_ready = true;
  RefreshPreview();
  return TRUE;
}

// Hides all the format controls, then shows those of the selected type and loads them from
// g_workCell. Alignment stays visible for every type. Entry 1, text, needs nothing more and takes
// the default branch, as does an empty selection.
void CCellSetStylePage::OnTypeChange() {
  auto* format = static_cast<CComboBox*>(GetDlgItem(kFormat));
  // Dates and times share this list, with four entries for one and two for the other, so it is
  // rebuilt at each change.
  format->ResetContent();
  for (int id : {kAlignLabel, kAlign}) GetDlgItem(id)->ShowWindow(SW_SHOW);
  for (int id : {kDecimalsLabel, kDecimals, kDecimalsSpin, kUseSeparator, kSeparator, kUseCurrency, kCurrency,
                 kFormatLabel, kFormat, kMarkLabel, kMark})
    GetDlgItem(id)->ShowWindow(SW_HIDE);
  const int selected = static_cast<CListBox*>(GetDlgItem(kTypes))->GetCurSel();
  auto show = [this](std::initializer_list<int> ids) {
    for (int id : ids) GetDlgItem(id)->ShowWindow(SW_SHOW);
  };
  auto separator = [this] {
    static_cast<CButton*>(GetDlgItem(kUseSeparator))->SetCheck(g_workCell.useSeparator ? 1 : 0);
    GetDlgItem(kSeparator)->SetWindowText(g_workCell.separator);
  };
  switch (selected) {
    case 0:
      show({kDecimalsLabel, kDecimals, kDecimalsSpin, kUseSeparator, kSeparator});
      separator();
      break;
    case 2:
      show({kDecimalsLabel, kDecimals, kDecimalsSpin});
      break;
    case 3:
      show({kDecimalsLabel, kDecimals, kDecimalsSpin, kUseCurrency, kCurrency, kUseSeparator, kSeparator});
      separator();
      static_cast<CButton*>(GetDlgItem(kUseCurrency))->SetCheck(g_workCell.useCurrency ? 1 : 0);
      GetDlgItem(kCurrency)->SetWindowText(g_workCell.currency);
      break;
    case 4:
    case 5:
      show({kFormatLabel, kFormat, kMarkLabel, kMark});
      if (selected == 4)
        for (const char* item : {"DD/MON/YY", "DD/MM/YY", "MM/DD/YY", "YY/MM/DD"}) format->AddString(item);
      else
        for (const char* item : {"12:00:00", "24:00:00"}) format->AddString(item);
      // The stored format is the index in the list just built: 2 means MM/DD/YY for a date.
      format->SetCurSel(g_workCell.dateTimeFormat);
      GetDlgItem(kMark)->SetWindowText(g_workCell.dateTimeMark);
      break;
    default:
      break;
  }
  // The type is stored as the code at the list position: entry 3, currency, stores 12. Without a
  // selection the cell keeps its type.
  if (selected >= 0 && selected < 6) g_workCell.cellType = kTypeCodes[selected];
  RefreshPreview();
}

// Brings preview rows 1 and 2 to the working cell's type and format. The first pass sets type and
// alignment, and the second applies the settings that belong to that type, so the type has to be
// in place first.
void CCellSetStylePage::RefreshPreview() {
  if (!m_ready) return;
  const QuoteCellInfo& cell = g_workCell;
  for (LONG row : {1L, 2L}) {
    m_preview->SetCol(1);
    m_preview->SetRow(row);
    // The type is set only where it differs from the one the preview cell already has.
    if (m_preview->GetCellType() != cell.cellType) m_preview->SetCellType(cell.cellType);
    m_preview->SetTypeHAlign(cell.align);
  }
  for (LONG row : {1L, 2L}) {
    m_preview->SetCol(1);
    m_preview->SetRow(row);
    switch (cell.cellType) {
      case 13:
        m_preview->SetTypeNumberShowSep(cell.useSeparator);
        m_preview->SetTypeNumberSeparator(cell.separator);
        m_preview->SetTypeNumberDecPlaces(SHORT(cell.decimals));
        break;
      case 5:
        if (auto* grid = m_preview->Grid()) grid->SetText(1, row, FGetIdMsg("MQTT_DAT_TEXT_COLUMN"));
        break;
      case 14:
        m_preview->SetTypePercentDecPlaces(SHORT(cell.decimals));
        break;
      case 12:
        m_preview->SetTypeCurrencyShowSymbol(cell.useCurrency);
        m_preview->SetTypeCurrencySymbol(cell.currency);
        m_preview->SetTypeCurrencyShowSep(cell.useSeparator);
        m_preview->SetTypeCurrencySeparator(cell.separator);
        m_preview->SetTypeCurrencyDecPlaces(SHORT(cell.decimals));
        break;
      case 6: {
        // The list index serves as the flag: entry 0 is the 12-hour clock, entry 1 the 24-hour
        // clock.
        m_preview->SetTypeTime24Hour(cell.dateTimeFormat);
        // An empty mark has no first character to read, so a colon takes its place.
        m_preview->SetTypeTimeSeparator(SHORT(cell.dateTimeMark.IsEmpty() ? ':' : cell.dateTimeMark[0]));
        m_preview->SetTypeTimeSeconds(TRUE);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char value[16];
        // The value is passed as six digits without marks: 15:04:05 becomes "150405".
        std::strftime(value, sizeof value, "%H%M%S", &local);
        m_preview->SetValue(value);
        break;
      }
      default:
        break;
    }
  }
  if (cell.cellType == 6) m_preview->Refresh();
}

void CCellSetStylePage::ShowRangeMessage() {
  CString text;
  {
    // The inner block limits the module object to the loading of the text; it is gone before the
    // message box opens.
    AfxResourceModule module(QuoteModuleHandle());
    text.LoadString(kRangeMessage);
  }
  AfxMessageBox(text, MB_OK);
}

// Typed decimals outside 0-14 are put back to the nearer bound after the
// message; the edit's new text stores the value.
void CCellSetStylePage::OnDecimalsTyped() {
  if (!m_ready) return;
  CString text;
  GetDlgItem(kDecimals)->GetWindowText(text);
  // An empty or non-numeric text counts as 0, which is in range and brings up no message.
  const int value = std::atoi(text);
  if (value < 0 || value > 14) {
    ShowRangeMessage();
    // SetWindowText sends another change notification. With the flag down that nested call returns
    // at once, so the decimals are assigned here directly.
    m_ready = false;
    GetDlgItem(kDecimals)->SetWindowText(value > 14 ? "14" : "0");
    m_ready = true;
    g_workCell.decimals = value > 14 ? 14 : 0;
    RefreshPreview();
    return;
  }
  g_workCell.decimals = value;
  RefreshPreview();
}

void CCellSetStylePage::OnDecimalsStep(NMHDR* header, LRESULT* result) {
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  CString text;
  GetDlgItem(kDecimals)->GetWindowText(text);
  // Counts from the text in the edit, not from the spin button's position, and moves by one
  // whatever the size of the step.
  int value = std::atoi(text) + (step->iDelta > 0 ? 1 : -1);
  // Stepping down from 0 stays at 0 without a message.
  if (value <= 0) value = 0;
  if (value > 14) {
    // Going up from 14 gives 15, which is refused: the edit and the cell keep 14, and the non-zero
    // result cancels the spin button's own move.
    ShowRangeMessage();
    *result = 1;
    return;
  }
  g_workCell.decimals = value;
  text.Format("%d", value);
  // This also triggers OnDecimalsTyped, which reads the same number back and stores it again.
  GetDlgItem(kDecimals)->SetWindowText(text);
  RefreshPreview();
  *result = 0;
}

void CCellSetStylePage::OnAlign() {
  // The list index is stored as it is, matching the order in which OnInitDialog added the entries.
  g_workCell.align = static_cast<CComboBox*>(GetDlgItem(kAlign))->GetCurSel();
  RefreshPreview();
}

void CCellSetStylePage::OnFormat() {
  g_workCell.dateTimeFormat = static_cast<CComboBox*>(GetDlgItem(kFormat))->GetCurSel();
  RefreshPreview();
}

void CCellSetStylePage::OnUseSeparator() {
  g_workCell.useSeparator = static_cast<CButton*>(GetDlgItem(kUseSeparator))->GetCheck();
  RefreshPreview();
}

void CCellSetStylePage::OnUseCurrency() {
  g_workCell.useCurrency = static_cast<CButton*>(GetDlgItem(kUseCurrency))->GetCheck();
  RefreshPreview();
}

// One-character fields never hold an empty text: an emptied edit becomes a
// single space.
void CCellSetStylePage::OneCharacter(int edit, CString& field) {
  // Ignores the texts that OnTypeChange sets during initialisation.
  if (!m_ready) return;
  CString text;
  GetDlgItem(edit)->GetWindowText(text);
  const bool empty = text.IsEmpty();
  if (empty) text = CString(' ');
  field = text;
  // Only an emptied edit is written back. The change this causes calls the method once more, but
  // the text is then a space, so it goes no deeper.
  if (empty) GetDlgItem(edit)->SetWindowText(text);
  RefreshPreview();
}

void CCellSetStylePage::SelectAll(int edit) {
  auto* box = static_cast<CEdit*>(GetDlgItem(edit));
  // Selects the whole text, so that the next key replaces the character. With a limit of one, a
  // key typed beside it would be refused.
  box->SetSel(0, -1);
}

void CCellSetStylePage::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) RefreshPreview();
}

// ---- variable page

BEGIN_MESSAGE_MAP(CCellSetVariablePage, CDialog)
ON_BN_CLICKED(CCellSetVariablePage::kSaveDefault, OnSaveDefault)
END_MESSAGE_MAP()

CCellSetVariablePage::CCellSetVariablePage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview) {}

namespace {

// Finds the first cell with the key in a row of the snapshot. A row past the end gives null, so
// callers may ask for the row after the last. The pointer goes into g_workRows and holds only
// while those rows are unchanged.
const QuoteCellInfo* CellOfKey(size_t row, const CString& key) {
  if (row >= g_workRows.size()) return nullptr;
  for (const QuoteCellInfo& cell : g_workRows[row].cells)
    if (cell.key == key) return &cell;
  return nullptr;
}

}  // namespace

BOOL CCellSetVariablePage::OnInitDialog() {
  CDialog::OnInitDialog();
  // Starts with two columns and no rows. If no cell is found the count stays 0, and CreatePages
  // then adds no tab for this page.
  CreatePreviewGrid(this, m_grid, kGridPlace, kGrid, 2, 0);
  if (auto* grid = m_grid.Grid()) {
    // The literals are UTF-8 and are converted to Shift-JIS for the grid.
    grid->SetText(1, 0, platform::Utf8ToSjis("名前"));
    grid->SetText(2, 0, platform::Utf8ToSjis("値"));
  }
  m_grid.SetColWidth(1, 20);
  m_grid.SetColWidth(2, 20);
  // Stays disabled unless the cell turns out to have parameters.
  GetDlgItem(kSaveDefault)->EnableWindow(FALSE);
  const CString& key = g_workCell.key;
  // Stops at the first row that yields a cell with the key.
  for (int i = m_firstRow; i < m_endRow && m_chosenRow < 0 && size_t(i) < g_workRows.size(); ++i) {
    if (CellOfKey(size_t(i), key)) m_chosenRow = i;
    // A row with an invalid symbol is passed over for the next one if that has the key too: with
    // row 0 invalid and the key in rows 0 and 1, row 1 is chosen.
    if (g_workRows[size_t(i)].invalidSymbol && CellOfKey(size_t(i) + 1, key)) m_chosenRow = i + 1;
  }
  const QuoteCellInfo* cell = m_chosenRow >= 0 ? CellOfKey(size_t(m_chosenRow), key) : nullptr;
  // The tick box and the parameters come from the chosen row's cell, which need not be the cell in
  // g_workCell.
  if (cell) static_cast<CButton*>(GetDlgItem(kEveryTick))->SetCheck(cell->updateEveryTick ? 1 : 0);
  if (!cell) return TRUE;
  m_grid.SetMaxRows(LONG(cell->params.size()));
  if (auto* grid = m_grid.Grid())
    for (size_t k = 0; k < cell->params.size(); ++k) {
      grid->SetText(1, LONG(k + 1), cell->params[k].name.str());
      grid->SetText(2, LONG(k + 1), cell->params[k].value.str());
    }
  if (!cell->params.empty()) {
    // Names stay as the indicator has them; only the values are edited.
    m_grid.SetBlockMode(TRUE);
    m_grid.SetCol(1);
    m_grid.SetRow(1);
    m_grid.SetCol2(1);
    m_grid.SetRow2(LONG(cell->params.size()));
    m_grid.SetLock(TRUE);
    m_grid.SetBlockMode(FALSE);
    // The lock set on the name column takes effect only once the sheet is protected.
    m_grid.SetProtect(TRUE);
    GetDlgItem(kSaveDefault)->EnableWindow(TRUE);
  }
  return TRUE;
}

// The error names the parameter before its first colon; its value cell is
// brought into view and selected.
void CCellSetVariablePage::ShowParamError(const CString& error) {
  FShowStrMsg("", MB_ICONINFORMATION, error.str(), "");
  const int colon = error.Find(':');
  // "Period: out of range" gives "Period". Without a colon the whole text is taken as the name.
  const CString name = colon >= 0 ? error.Left(colon) : error;
  const LONG row = m_grid.SearchCol(1, 1, -1, name, 0);
  // If no row carries that name, the user has still seen the message and the selection stays where
  // it was.
  if (row < 1) return;
  m_grid.ShowCell(2, row, 0);
  m_grid.SetActiveCell(2, row);
  m_grid.SetSelection(2, row, 2, row);
}
