// The ticker's field dialog.
#include "TickerDialogs.h"

#include <algorithm>
#include <vector>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"

namespace {

// The text is for display alone. Both list boxes carry the field id as item data, so no code has
// to map a label back to its field.
CString LabelOf(int field) { return CString(FGetIdMsg(TickerFieldLabelKey(field)).c_str()); }

// Ids 3 to 9 are neither offered nor kept by the dialog.
bool Offered(int field) { return field < 3 || field > 9; }

}  // namespace

// 437 is the list of available fields and 440 the list of selected ones, and a double-click does
// the same as the matching button. The handlers change just the two boxes: format_ is read in
// OnInitDialog and written in OnOK, so cancelling leaves it as it was.
BEGIN_MESSAGE_MAP(CQNTickerFieldDlg, CDialog)
  ON_BN_CLICKED(407, OnAdd)
  ON_BN_CLICKED(416, OnRemove)
  ON_BN_CLICKED(413, OnUp)
  ON_BN_CLICKED(412, OnDown)
  ON_BN_CLICKED(33100, OnHelp)
  ON_LBN_DBLCLK(437, OnAdd)
  ON_LBN_DBLCLK(440, OnRemove)
  ON_LBN_SELCHANGE(440, OnSelectedChange)
END_MESSAGE_MAP()

CQNTickerFieldDlg::CQNTickerFieldDlg(TickerFormat* format, CWnd* parent)
    : CDialog(kTickerFieldTemplate, parent), format_(format) {}

BOOL CQNTickerFieldDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The wrappers must be bound to their controls before the loop below can fill them.
  available_.SubclassDlgItem(437, this);
  selected_.SubclassDlgItem(440, this);
  label_.SubclassDlgItem(453, this);
  for (const auto& [id, shown] : format_->fields) {
    if (!Offered(id)) continue;
    CListBox& list = shown ? selected_ : available_;
    // The id is set at the position AddString returns, because a sorting list box may place an
    // item somewhere other than the end.
    const int at = list.AddString(LabelOf(id));
    list.SetItemData(at, static_cast<DWORD_PTR>(id));
  }
  if (selected_.GetCount() > 0) selected_.SetCurSel(0);
  // SetSel rather than SetCurSel, because this box takes a multiple selection; OnAdd reads it with
  // GetSelCount and GetSelItems.
  if (available_.GetCount() > 0) available_.SetSel(0, TRUE);
  UpdateArrows();
  return TRUE;
}

void CQNTickerFieldDlg::UpdateArrows() {
  const int current = selected_.GetCurSel(), count = selected_.GetCount();
  // GetCurSel gives -1 when nothing is selected, so this one test covers both that case and the
  // top item.
  if (CWnd* up = GetDlgItem(413)) up->EnableWindow(current > 0);
  // With three items, index 2 is the last and disables the button. With no selection it stays
  // enabled, and OnDown ignores the click.
  if (CWnd* down = GetDlgItem(412)) down->EnableWindow(!(count > 0 && current >= count - 1));
}

void CQNTickerFieldDlg::OnAdd() {
  const int n = available_.GetSelCount();
  if (n <= 0) return;
  // The limit is tested before anything moves, so a selection that would exceed it is refused as a
  // whole and both lists stay unchanged.
  if (n + selected_.GetCount() > kTickerMaxFields) {
    FShowIdMsg(GetApplicationTitle().GetString(), MB_OK, "MMNW_TICKER_ALERT_MAXFIELD", kTickerMaxFields);
    return;
  }
  std::vector<int> chosen(static_cast<size_t>(n));
  available_.GetSelItems(n, chosen.data());
  // Ascending order keeps the fields in their list order when inserted, and lets the removal below
  // run from the highest index down.
  std::sort(chosen.begin(), chosen.end());
  // New fields go below the current one, or to the top if there is none. With index 1 current and
  // two fields chosen, they land at 2 and 3, and 3 becomes current.
  int at = selected_.GetCurSel() >= 0 ? selected_.GetCurSel() + 1 : 0;
  for (int index : chosen) {
    CString text;
    available_.GetText(index, text);
    selected_.InsertString(at, text);
    selected_.SetItemData(at, available_.GetItemData(index));
    ++at;
  }
  selected_.SetCurSel(at - 1);
  // Deleting from the back keeps the remaining indices right. With 0 and 2 chosen, deleting 0
  // first would shift the other item to 1.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) available_.DeleteString(static_cast<UINT>(*it));
  // The selection stays near where it was, limited to the shortened list: taking items 1 and 4 out
  // of five leaves three, so index 2 is selected.
  if (const int count = available_.GetCount(); count > 0) available_.SetSel(std::min(chosen.back(), count - 1), TRUE);
  UpdateArrows();
}

void CQNTickerFieldDlg::OnRemove() {
  const int current = selected_.GetCurSel();
  if (current < 0) return;
  // The last selected field cannot be removed, so at least one always stays behind after a removal
  // and the SetCurSel below gets a valid index.
  if (selected_.GetCount() < 2) {
    FShowIdMsg(GetApplicationTitle().GetString(), MB_OK, "MMNW_TICKER_ALERT_MINFIELD");
    return;
  }
  CString text;
  selected_.GetText(current, text);
  // The id has to be read before DeleteString, which discards the item data with the item.
  const DWORD_PTR id = selected_.GetItemData(current);
  const int at = available_.AddString(text);
  available_.SetItemData(at, id);
  selected_.DeleteString(static_cast<UINT>(current));
  selected_.SetCurSel(selected_.GetCount() - 1);
  UpdateArrows();
}

// Moves an item by deleting and reinserting it with its id. The target index counts positions
// after the deletion, which suits both directions: in A B C, moving 1 to 2 leaves A C, then gives
// A C B. Callers check the bounds.
void CQNTickerFieldDlg::Move(int from, int to) {
  CString text;
  selected_.GetText(from, text);
  const DWORD_PTR id = selected_.GetItemData(from);
  selected_.DeleteString(static_cast<UINT>(from));
  selected_.InsertString(to, text);
  selected_.SetItemData(to, id);
  selected_.SetCurSel(to);
}

void CQNTickerFieldDlg::OnUp() {
  const int i = selected_.GetCurSel();
  if (i > 0) Move(i, i - 1);
  UpdateArrows();
}

void CQNTickerFieldDlg::OnDown() {
  const int i = selected_.GetCurSel();
  if (i >= 0 && i < selected_.GetCount() - 1) Move(i, i + 1);
  UpdateArrows();
}

void CQNTickerFieldDlg::OnHelp() {
  // The cast gives null when the main window is missing or of another type, and the click then
  // does nothing.
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->OpenWebAddress(CMainFrame::GetManualUrl());
}

void CQNTickerFieldDlg::OnOK() {
  // The list is rebuilt from the boxes alone, so ids that OnInitDialog skipped drop out here.
  format_->fields.clear();
  // Hidden fields are written first, then the shown ones in their box order. Order matters beyond
  // display, since TickerFormat compares its fields as a sequence.
  for (CListBox* list : {&available_, &selected_})
    for (int i = 0; i < list->GetCount(); ++i)
      format_->fields.emplace_back(static_cast<int32_t>(list->GetItemData(i)), list == &selected_ ? 1 : 0);
  CDialog::OnOK();
}

// ---- General page

BOOL CQNTickerGeneralPage::OnInitDialog() {
  CDialog::OnInitDialog();
  slider_.SubclassDlgItem(452, this);
  label_.SubclassDlgItem(457, this);
  slider_.SetRange(1, 9, FALSE);
  slider_.SetPageSize(1);
  slider_.SetTicFreq(1);
  position_ = format_->speed;
  // direction_ is the index of the radio button, the reverse of the stored flag: leftward 1
  // becomes 0 and checks button 447.
  direction_ = format_->leftward ? 0 : 1;
  slider_.SetPos(position_);
  CheckRadioButton(447, 448, direction_ == 0 ? 447 : 448);
  return TRUE;
}

void CQNTickerGeneralPage::Apply() {
  // The controls can be read only while the page has a window; without one the members are written
  // back as they stand.
  if (m_hWnd) {
    position_ = slider_.GetPos();
    direction_ = GetCheckedRadioButton(447, 448) == 447 ? 0 : 1;
  }
  format_->speed = position_;
  format_->leftward = direction_ == 0 ? 1 : 0;
}

// ---- Colour page

BEGIN_MESSAGE_MAP(CQNTickerColorPage, CQNTickerFormatPage)
  ON_LBN_SELCHANGE(438, OnSlotChange)
  ON_CONTROL(CPN_XT_SELENDOK, 409, OnColorChosen)
END_MESSAGE_MAP()

CQNTickerColorPage::CQNTickerColorPage(TickerFormat* format, CWnd* parent)
    : CQNTickerFormatPage(kTickerColorTemplate, format, parent), working_(format->colors) {}

BOOL CQNTickerColorPage::OnInitDialog() {
  CDialog::OnInitDialog();
  slots_.SubclassDlgItem(438, this);
  picker_.SubclassDlgItem(409, this);
  // Slots 1, 6 and 7 are not offered. Their colours stay in working_ as copied and return to the
  // format unchanged.
  for (int slot : {0, 2, 3, 4, 5}) {
    const int at = slots_.AddString(FGetIdMsg(TickerColorLabelKey(slot)).c_str());
    slots_.SetItemData(at, static_cast<DWORD_PTR>(slot));
  }
  slots_.SetCurSel(0);
  // SetCurSel sends no selection notification, so the first slot's colour has to be shown
  // explicitly.
  ShowSlot(static_cast<int>(slots_.GetItemData(0)));
  return TRUE;
}

void CQNTickerColorPage::ShowSlot(int slot) {
  // A slot missing from the map is entered as 0, which is black, and reaches the format with the
  // others on Apply.
  const COLORREF color = working_.try_emplace(slot, 0).first->second;
  picker_.SetColor(color);
  picker_.SetDefaultColor(DefaultTickerColor(slot));
}

void CQNTickerColorPage::OnSlotChange() {
  const int at = slots_.GetCurSel();
  if (at >= 0) ShowSlot(static_cast<int>(slots_.GetItemData(at)));
}

void CQNTickerColorPage::OnColorChosen() {
  const int at = slots_.GetCurSel();
  // The choice is stored at once, so changing slots needs no read-back from the picker.
  if (at >= 0) working_[static_cast<int32_t>(slots_.GetItemData(at))] = picker_.GetColor();
}

// After the swap working_ holds the former colours, so a second call would put them back. OnOK
// calls it once.
void CQNTickerColorPage::Apply() { std::swap(working_, format_->colors); }

// ---- the sheet

BEGIN_MESSAGE_MAP(CQNTickerFormatDlg, CDialog)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, 463, OnTabChange)
  ON_BN_CLICKED(33100, OnHelp)
END_MESSAGE_MAP()

CQNTickerFormatDlg::CQNTickerFormatDlg(TickerFormat* format, CWnd* parent)
    : CDialog(kTickerFormatTemplate, parent), format_(format) {
  // The order here is the order of the tabs. The dialog owns the pages and frees them in its
  // destructor; tabs_ has no window yet, but only its address is passed on.
  pages_.push_back(new CQNTickerGeneralPage(format, &tabs_));
  pages_.push_back(new CQNTickerFontPage(format, &tabs_));
  pages_.push_back(new CQNTickerColorPage(format, &tabs_));
}

CQNTickerFormatDlg::~CQNTickerFormatDlg() {
  for (CQNTickerFormatPage* page : pages_) delete page;
}

BOOL CQNTickerFormatDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  tabs_.SubclassDlgItem(463, this);
  const char* keys[] = {"RAZU_TICKER_FORMAT_GENERAL", "RAZU_TICKER_FORMAT_FONT", "RAZU_TICKER_FORMAT_COLOR"};
  int tab = 0;
  for (CQNTickerFormatPage* page : pages_) {
    // The string must outlive the message, because the item points into its buffer.
    const std::string text = FGetIdMsg(keys[page->Kind()]);
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(text.c_str());
    // The tab carries the page's kind, which ShowCurrentPage matches, so pages are not found by
    // tab position.
    item.lParam = static_cast<LPARAM>(page->Kind());
    tabs_.SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
  }
  tabs_.SetCurSel(0);
  for (CQNTickerFormatPage* page : pages_)
    if (!page->Create(page->TemplateId(), &tabs_)) return FALSE;
  // Set after the pages have their windows, because size messages can arrive while the dialog is
  // still being built and LayoutPages must ignore them.
  created_ = TRUE;
  LayoutPages();
  ShowCurrentPage();
  return TRUE;
}

void CQNTickerFormatDlg::LayoutPages() {
  if (!created_ || !tabs_.m_hWnd) return;
  for (CQNTickerFormatPage* page : pages_)
    if (!page->m_hWnd) return;
  CRect area, item;
  tabs_.GetClientRect(&area);
  // The pages start below the tab row. In a 300 by 200 client area with tabs ending at 22, they
  // cover 2 to 298 across and 24 to 198 down.
  if (tabs_.GetItemRect(0, &item)) area.top = item.bottom;
  area.DeflateRect(2, 2);
  for (CQNTickerFormatPage* page : pages_) page->MoveWindow(&area);
}

void CQNTickerFormatDlg::ShowCurrentPage() {
  // Hiding the pages first means the early return below leaves none of them visible.
  for (CQNTickerFormatPage* page : pages_)
    if (page->m_hWnd) page->ShowWindow(SW_HIDE);
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  const int current = tabs_.GetCurSel();
  if (current < 0 || !tabs_.GetItem(current, &item)) return;
  for (CQNTickerFormatPage* page : pages_)
    if (page->Kind() == item.lParam && page->m_hWnd) page->ShowWindow(SW_SHOW);
}

void CQNTickerFormatDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  LayoutPages();
}

void CQNTickerFormatDlg::OnTabChange(NMHDR*, LRESULT* result) {
  ShowCurrentPage();
  if (result) *result = 0;
}

void CQNTickerFormatDlg::OnHelp() {
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->OpenWebAddress(CMainFrame::GetManualUrl());
}

void CQNTickerFormatDlg::OnOK() {
  // The pages are applied before the base class closes the dialog, while their controls can still
  // be read. Tabs that were not visited are applied as well.
  for (CQNTickerFormatPage* page : pages_) page->Apply();
  CDialog::OnOK();
}

void CQNTickerFormatDlg::OnCancel() {
  // Pages write to the format only in Apply, so there is no format change to undo here.
  for (CQNTickerFormatPage* page : pages_) page->CancelEdit();
  CDialog::OnCancel();
}

BOOL CQNTickerFormatDlg::DestroyWindow() {
  // The page windows go before their parent's, while the page objects live on until the
  // destructor.
  for (CQNTickerFormatPage* page : pages_)
    if (page->m_hWnd) page->DestroyWindow();
  return CDialog::DestroyWindow();
}
