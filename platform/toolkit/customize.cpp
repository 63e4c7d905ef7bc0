// The customisation sheet, its pages and the new-toolbar dialog.
#include "platform/toolkit/customize.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis_bytes.h"

// Runs the customisation sheet, a tabbed dialog that holds the command bars in customise mode
// while its window exists. Pages reach the bars through their back pointer to the sheet, which
// AddPage sets and RemovePage clears, so their handlers first test for null bars. Showing a page
// calls its OnSetActive, where the category and option pages reload what they display. Categories
// have to be added to a page before it is shown to appear in its lists. The toolbars page changes
// the bars and then rebuilds its own list, and a press on the commands page hands the drag over to
// the bars.
extern "C" const unsigned char toolkit_rc[];
extern "C" const size_t toolkit_rc_size;
// The name given here has to match the one ToolkitModule looks up, or the templates and strings
// are not found.
QN_REGISTER_RESOURCE("platform_toolkit", "RC", 1, toolkit_rc, toolkit_rc_size);

namespace {

// The toolbars page acts on a check change after the list's own handling.
constexpr UINT kDeferredCheck = WM_USER + 0x200;

// A menu text as a list shows it: without the mnemonic marks and the key
// text after a tab ("&&" stays one "&"). Double-byte characters are copied
// whole so that a trail byte is never taken for a mark.
std::string ListText(const std::string& caption) {
  // For example, "Save && E&xit\tCtrl+Q" becomes "Save & Exit": the doubled mark leaves one "&",
  // the single one is dropped, and copying stops at the tab. A lone "&" at the end is dropped too.
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    const auto c = static_cast<unsigned char>(caption[i]);
    if (c == '\t') break;
    // A lead byte that ends the string has no trail byte to take along, so it falls through and is
    // copied alone.
    if (platform::IsSjisLeadByte(c) && i + 1 < caption.size()) {
      out += caption[i];
      out += caption[++i];
      continue;
    }
    if (c == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Flattens the menu depth first: a submenu's commands go in where the submenu stands, and its own
// title is not listed.
void AddMenuCommands(CMenu* menu, std::vector<XTPCustomizeCommand>& into) {
  const UINT count = menu->GetMenuItemCount();
  for (UINT pos = 0; pos < count; ++pos) {
    if (CMenu* sub = menu->GetSubMenu(static_cast<int>(pos))) {
      AddMenuCommands(sub, into);
      continue;
    }
    const UINT id = menu->GetMenuItemID(static_cast<int>(pos));
    // A separator reports id 0 and an item that opens a submenu reports -1; neither is a command.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    CString text;
    menu->GetMenuString(pos, text, MF_BYPOSITION);
    into.push_back({static_cast<int>(id), ListText(text.GetString())});
  }
}

// The counterpart of AddMenuCommands for a bar: a pop-up is replaced by the controls of its own
// bar, and controls without a positive id are left out.
void AddControlCommands(const CXTPControls* controls, std::vector<XTPCustomizeCommand>& into) {
  for (int i = 0; i < controls->GetCount(); ++i) {
    const CXTPControl* control = controls->GetAt(i);
    if (auto* popup = dynamic_cast<const CXTPControlPopup*>(control)) {
      AddControlCommands(popup->GetCommandBar()->GetControls(), into);
      continue;
    }
    if (control->GetID() > 0) into.push_back({control->GetID(), ListText(control->GetCaption())});
  }
}

}  // namespace

namespace platform::toolkit {

const char* ToolkitModule() { return AfxModuleHandle("platform_toolkit"); }

// Gives an empty string when the id has no text, so callers can use the result without a test.
std::string ToolkitString(UINT id) {
  CString text;
  if (!platform::mfc::FindString(ToolkitModule(), id, text)) return {};
  return text.GetString();
}

}  // namespace platform::toolkit

using platform::toolkit::ToolkitString;

IMPLEMENT_DYNAMIC(CXTPToolkitDialog, CDialog)
IMPLEMENT_DYNAMIC(CXTPPropertyPage, CXTPToolkitDialog)
IMPLEMENT_DYNAMIC(CXTPCustomizeCategoryPage, CXTPPropertyPage)
IMPLEMENT_DYNAMIC(CXTPCustomizeToolbarsPage, CXTPPropertyPage)
IMPLEMENT_DYNAMIC(CXTPCustomizeCommandsPage, CXTPCustomizeCategoryPage)
IMPLEMENT_DYNAMIC(CXTPCustomizeKeyboardPage, CXTPCustomizeCategoryPage)
IMPLEMENT_DYNAMIC(CXTPCustomizeOptionsPage, CXTPPropertyPage)
IMPLEMENT_DYNAMIC(CXTPNewToolbarDlg, CXTPToolkitDialog)
IMPLEMENT_DYNAMIC(CXTPCustomizeSheet, CXTPToolkitDialog)

// ---- CXTPToolkitDialog ----

INT_PTR CXTPToolkitDialog::DoModal() {
  // The template lives in the toolkit's module, so that module is made current just for the
  // dialog's creation. PreInitDialog normally puts the caller's module back; restore_ tells
  // whether that still has to be done here, as when creation fails before that point.
  callerModule_ = AfxGetResourceHandle();
  restore_ = true;
  AfxSetResourceHandle(platform::toolkit::ToolkitModule());
  const INT_PTR result = CDialog::DoModal();
  if (restore_) AfxSetResourceHandle(callerModule_);
  restore_ = false;
  return result;
}

BOOL CXTPToolkitDialog::Create(UINT templateId, CWnd* parent) {
  callerModule_ = AfxGetResourceHandle();
  restore_ = true;
  AfxSetResourceHandle(platform::toolkit::ToolkitModule());
  // For a modeless dialog the call returns once the window is made, so the same save, switch and
  // restore covers creation alone.
  const BOOL result = CDialog::Create(templateId, parent);
  if (restore_) AfxSetResourceHandle(callerModule_);
  restore_ = false;
  return result;
}

// Runs before OnInitDialog, so the dialog's own start-up code and everything after it load
// resources from the caller's module again. Clearing restore_ keeps DoModal from resetting the
// handle a second time, after the dialog's code may have changed it.
void CXTPToolkitDialog::PreInitDialog() {
  if (!restore_) return;
  AfxSetResourceHandle(callerModule_);
  restore_ = false;
}

// ---- pages ----

CXTPPropertyPage::CXTPPropertyPage(UINT templateId, UINT captionId)
    : CXTPToolkitDialog(templateId), caption_(ToolkitString(captionId)) {}

// Null while the page belongs to no sheet, or when the sheet was given no bars.
CXTPCommandBars* CXTPPropertyPage::GetCommandBars() const { return sheet_ ? sheet_->GetCommandBars() : nullptr; }

// Copies the commands at the time of the call, so later changes to the menu do not show. A menu
// without commands still makes an empty category; a null menu or one without a handle adds
// nothing.
BOOL CXTPCustomizeCategoryPage::AddCategory(const char* title, CMenu* menu) {
  if (!menu || !menu->GetSafeHmenu()) return FALSE;
  XTPCustomizeCategory category{ListText(title ? title : ""), {}};
  AddMenuCommands(menu, category.commands);
  categories_.push_back(std::move(category));
  return TRUE;
}

BOOL CXTPCustomizeCategoryPage::AddCategory(const char* title, const CXTPControls* controls) {
  if (!controls) return FALSE;
  XTPCustomizeCategory category{ListText(title ? title : ""), {}};
  AddControlCommands(controls, category.commands);
  categories_.push_back(std::move(category));
  return TRUE;
}

// Gathers what the categories hold now, so it has to be called after the others are added. A
// command found in several categories is listed once, with the caption it has in the first of
// them.
void CXTPCustomizeCategoryPage::InsertAllCommandsCategory(const char* title) {
  XTPCustomizeCategory all{title ? std::string(title) : ToolkitString(XTP_IDS_ALL_COMMANDS), {}};
  std::set<int> seen;
  for (const XTPCustomizeCategory& category : categories_)
    for (const XTPCustomizeCommand& command : category.commands)
      if (seen.insert(command.id).second) all.commands.push_back(command);
  // Captions compare byte by byte, so "Zoom" sorts before "about". The stable sort keeps equal
  // captions in category order.
  std::stable_sort(all.commands.begin(), all.commands.end(),
                   [](const XTPCustomizeCommand& a, const XTPCustomizeCommand& b) { return a.caption < b.caption; });
  categories_.push_back(std::move(all));
}

// Refills the box with the titles and returns the index to select, leaving the selecting to the
// caller. The old selection is kept by position: with nothing selected it becomes 0, and a
// selection of 4 with three categories left becomes 2. Without categories the result is -1, which
// SelectCategory accepts.
template <typename Box>
int CXTPCustomizeCategoryPage::FillTitles(Box& box) const {
  // Has to be read before ResetContent, which clears the selection.
  const int selected = std::max(box.GetCurSel(), 0);
  box.ResetContent();
  for (const XTPCustomizeCategory& category : categories_) box.AddString(category.title.c_str());
  return categories_.empty() ? -1 : std::min(selected, static_cast<int>(categories_.size()) - 1);
}

// An index out of range, such as the -1 from FillTitles, leaves the list empty.
void CXTPCustomizeCategoryPage::FillCommands(CListBox& list, int index) const {
  list.ResetContent();
  if (index < 0 || index >= static_cast<int>(categories_.size())) return;
  for (const XTPCustomizeCommand& command : categories_[static_cast<size_t>(index)].commands) {
    const int row = list.AddString(command.caption.c_str());
    // The row carries the command id, which the drag and the key list read back later. The row
    // number comes from AddString, so the id stays with its text even if the list sorts its
    // entries.
    list.SetItemData(row, static_cast<DWORD_PTR>(command.id));
  }
}

// ---- toolbars page ----

BEGIN_MESSAGE_MAP(CXTPCustomizeToolbarsPage, CXTPPropertyPage)
  ON_NOTIFY(LVN_ITEMCHANGED, XTP_IDC_LIST_TOOLBARS, OnItemChanged)
  ON_MESSAGE(kDeferredCheck, OnDeferredCheck)
  ON_BN_CLICKED(XTP_IDC_BUTTON_NEW, OnNewCommand)
  ON_BN_CLICKED(XTP_IDC_BUTTON_RENAME, OnRenameCommand)
  ON_BN_CLICKED(XTP_IDC_BUTTON_DELETE, OnDeleteCommand)
  ON_BN_CLICKED(XTP_IDC_BUTTON_RESET, OnResetCommand)
END_MESSAGE_MAP()

CXTPCustomizeToolbarsPage::CXTPCustomizeToolbarsPage()
    : CXTPPropertyPage(XTP_IDD_PAGE_TOOLBARS, XTP_IDS_PAGE_TOOLBARS) {}

void CXTPCustomizeToolbarsPage::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, XTP_IDC_LIST_TOOLBARS, list_); }

BOOL CXTPCustomizeToolbarsPage::OnInitDialog() {
  CXTPPropertyPage::OnInitDialog();
  // The check boxes have to be switched on before the rows are filled, since RefreshToolbarsList
  // sets a check on each of them.
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  CRect area;
  list_.GetClientRect(&area);
  list_.InsertColumn(0, "", LVCFMT_LEFT, area.Width() - 4);
  RefreshToolbarsList();
  return TRUE;
}

// Turns the selected row into a bar through the index kept in its item data. That index counts the
// bars of the set, not the rows, so it holds only until the bars change; the commands below refill
// the list after a change for this reason.
CXTPToolBar* CXTPCustomizeToolbarsPage::GetSelectedToolbar() const {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars || !list_.m_hWnd) return nullptr;
  const int item = list_.GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return nullptr;
  return bars->GetAt(static_cast<int>(list_.GetItemData(item)));
}

void CXTPCustomizeToolbarsPage::RefreshToolbarsList() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars || !list_.m_hWnd) return;
  // Fetched before the rows are deleted, as the lookup needs the old selection and its item data.
  CXTPToolBar* selected = GetSelectedToolbar();
  const int top = list_.GetTopIndex();
  // Inserting, checking and selecting rows all send change notifications. While filling_ is set
  // OnItemChanged ignores them; otherwise the checks set here would be taken for clicks by the
  // user.
  filling_ = true;
  list_.DeleteAllItems();
  for (int index = 0; index < bars->GetCount(); ++index) {
    CXTPToolBar* bar = bars->GetAt(index);
    if (!IsToolbarListed(bar)) continue;
    const int item = list_.InsertItem(list_.GetItemCount(), bar->GetTitle().c_str());
    // Rows and bars can be numbered differently: if bar 1 of bars 0 to 2 is not listed, row 1
    // holds index 2.
    list_.SetItemData(item, static_cast<DWORD_PTR>(index));
    list_.SetCheck(item, bar->IsVisible());
    if (bar == selected) list_.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // Going to the last row first makes the second call scroll upwards, which puts the old top row
  // at the top again. With 20 rows, 8 in view and an old top of 5, the first call shows rows 12 to
  // 19 and the second shows 5 to 12.
  if (top > 0 && list_.GetTopIndex() != top && top < list_.GetItemCount()) {
    list_.EnsureVisible(list_.GetItemCount() - 1, FALSE);
    list_.EnsureVisible(top, FALSE);
  }
  filling_ = false;
  UpdateButtons();
}

// Rename and Delete are for the user's own bars and Reset is for built-in ones; without a
// selection all three are disabled. The handlers repeat these tests themselves.
void CXTPCustomizeToolbarsPage::UpdateButtons() {
  CXTPToolBar* bar = GetSelectedToolbar();
  const BOOL own = bar && !bar->IsBuiltIn();
  if (CWnd* rename = GetDlgItem(XTP_IDC_BUTTON_RENAME)) rename->EnableWindow(own);
  if (CWnd* remove = GetDlgItem(XTP_IDC_BUTTON_DELETE)) remove->EnableWindow(own);
  if (CWnd* reset = GetDlgItem(XTP_IDC_BUTTON_RESET)) reset->EnableWindow(bar && bar->IsBuiltIn());
}

void CXTPCustomizeToolbarsPage::OnItemChanged(NMHDR* header, LRESULT* result) {
  if (result) *result = 0;
  if (filling_) return;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // The check is held in the state image bits: 0x1000 is unchecked and 0x2000 is checked, so a
  // click makes the two states differ there. Changes of selection or focus leave these bits alone
  // and only need the buttons updated.
  if ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) {
    // The list is refilled after the change: not while it is still
    // handling the click on the check.
    PostMessage(kDeferredCheck, static_cast<WPARAM>(change->iItem), 0);
    return;
  }
  UpdateButtons();
}

LRESULT CXTPCustomizeToolbarsPage::OnDeferredCheck(WPARAM item, LPARAM) {
  // The list may have become shorter between the posting and the handling, so the row is tested
  // again.
  if (static_cast<int>(item) < list_.GetItemCount()) OnToolbarCheckChanged(static_cast<int>(item));
  return 0;
}

void CXTPCustomizeToolbarsPage::OnToolbarCheckChanged(int item) {
  CXTPCommandBars* bars = GetCommandBars();
  CXTPToolBar* bar = bars ? bars->GetAt(static_cast<int>(list_.GetItemData(item))) : nullptr;
  if (!bar) return;
  // Reads the state the box has now; the message carries only the row.
  const BOOL checked = list_.GetCheck(item);
  if (bar->GetType() != xtpBarTypeMenuBar && bar->IsCloseable()) {
    ShowToolbar(bar, checked);
  } else {
    // The menu bar and bars that cannot be closed stay shown, so the check is put back. filling_
    // keeps that from posting another deferred check.
    filling_ = true;
    list_.SetCheck(item, TRUE);
    filling_ = false;
  }
  RefreshToolbarsList();
}

void CXTPCustomizeToolbarsPage::ShowToolbar(CXTPToolBar* bar, BOOL show) {
  bar->SetVisible(show);
  if (CXTPCommandBars* bars = GetCommandBars()) bars->RecalcFrameLayout();
}

void CXTPCustomizeToolbarsPage::OnNewToolbar() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return;
  CXTPNewToolbarDlg dialog(bars, GetSheet());
  if (dialog.DoModal() != IDOK) return;
  // The dialog has trimmed the title, refused an empty one and picked an id that no bar of the set
  // was using when it opened.
  bars->AddCustomBar(dialog.m_strToolbar.GetString(), dialog.m_nNewID);
  RefreshToolbarsList();
}

// Passing the bar makes the dialog start with its present title; the id is not touched.
void CXTPCustomizeToolbarsPage::OnRenameToolbar() {
  CXTPCommandBars* bars = GetCommandBars();
  CXTPToolBar* bar = GetSelectedToolbar();
  if (!bars || !bar || bar->IsBuiltIn()) return;
  CXTPNewToolbarDlg dialog(bars, GetSheet(), bar);
  if (dialog.DoModal() != IDOK) return;
  bar->SetTitle(dialog.m_strToolbar.GetString());
  RefreshToolbarsList();
}

void CXTPCustomizeToolbarsPage::OnDeleteToolbar() {
  CXTPCommandBars* bars = GetCommandBars();
  CXTPToolBar* bar = GetSelectedToolbar();
  if (!bars || !bar || bar->IsBuiltIn()) return;
  CString question;
  // The resource text is the format string and has to take exactly one string argument, the bar's
  // title.
  question.Format(ToolkitString(XTP_IDS_CONFIRM_DELETE).c_str(), bar->GetTitle().c_str());
  if (MessageBox(question, ToolkitString(XTP_IDS_CUSTOMIZE).c_str(), MB_ICONWARNING | MB_OKCANCEL) != IDOK) return;
  bars->Remove(bar);
  bars->RecalcFrameLayout();
  RefreshToolbarsList();
}

void CXTPCustomizeToolbarsPage::OnResetToolbar() {
  CXTPToolBar* bar = GetSelectedToolbar();
  if (!bar || !bar->IsBuiltIn()) return;
  bar->ResetToOriginal();
  RefreshToolbarsList();
}

// ---- commands page ----

BEGIN_MESSAGE_MAP(CXTPCustomizeCommandsPage, CXTPCustomizeCategoryPage)
  ON_LBN_SELCHANGE(XTP_IDC_LIST_CATEGORIES, OnCategoryChange)
END_MESSAGE_MAP()

CXTPCustomizeCommandsPage::CXTPCustomizeCommandsPage()
    : CXTPCustomizeCategoryPage(XTP_IDD_PAGE_COMMANDS, XTP_IDS_PAGE_COMMANDS) {}

void CXTPCustomizeCommandsPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, XTP_IDC_LIST_CATEGORIES, categoryList_);
  DDX_Control(dx, XTP_IDC_LIST_COMMANDS, commandList_);
}

namespace {

// Watches the presses on the commands list: a press on a command starts
// its drag (the list selects it as well).
class CommandPress : public QObject {
 public:
  explicit CommandPress(CXTPCustomizeCommandsPage* page) : page_(page) {}
  // Returns false on every path, so the list still handles the press and selects the row.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    auto* view = qobject_cast<QAbstractItemView*>(page_->CommandList().GetWidget());
    CXTPCommandBars* bars = page_->GetCommandBars();
    // Qt delivers an item view's mouse events to its viewport, so that is the widget to compare
    // with, and the position is already in the coordinates indexAt expects.
    if (me->button() != Qt::LeftButton || !view || watched != view->viewport() || !bars) return false;
    const int row = view->indexAt(me->position().toPoint()).row();
    // A press below the last command gives an invalid index, whose row is -1.
    if (row < 0) return false;
    CString caption;
    page_->CommandList().GetText(row, caption);
    // From here the drag object's application-wide filter follows the mouse. It saw this press
    // before the list did and let it pass, because the list belongs to no bar. The call does
    // nothing outside customise mode or for an id that is not positive.
    bars->BeginCustomizeDrag(static_cast<int>(page_->CommandList().GetItemData(row)), caption.GetString(),
                             me->globalPosition().toPoint());
    return false;
  }

 private:
  CXTPCustomizeCommandsPage* page_;
};

}  // namespace

// The sheet calls this each time the page is shown, so the titles are refilled but the press
// filter is installed only while there is none.
void CXTPCustomizeCommandsPage::OnSetActive() {
  if (categoryList_.m_hWnd) SelectCategory(FillTitles(categoryList_));
  auto* view = commandList_.m_hWnd ? qobject_cast<QAbstractItemView*>(commandList_.GetWidget()) : nullptr;
  if (view && !pressWatch_) {
    pressWatch_ = std::make_unique<CommandPress>(this);
    view->viewport()->installEventFilter(pressWatch_.get());
  }
}

void CXTPCustomizeCommandsPage::SelectCategory(int index) {
  if (!commandList_.m_hWnd) return;
  categoryList_.SetCurSel(index);
  FillCommands(commandList_, index);
}

void CXTPCustomizeCommandsPage::OnCategoryChange() { SelectCategory(categoryList_.GetCurSel()); }

// ---- keyboard page ----

BEGIN_MESSAGE_MAP(CXTPCustomizeKeyboardPage, CXTPCustomizeCategoryPage)
  ON_CBN_SELCHANGE(XTP_IDC_COMBO_CATEGORY, OnCategoryChange)
  ON_LBN_SELCHANGE(XTP_IDC_LIST_KEYCOMMANDS, OnCommandChange)
  ON_BN_CLICKED(XTP_IDC_BUTTON_RESETALL, OnResetAllCommand)
END_MESSAGE_MAP()

CXTPCustomizeKeyboardPage::CXTPCustomizeKeyboardPage()
    : CXTPCustomizeCategoryPage(XTP_IDD_PAGE_KEYBOARD, XTP_IDS_PAGE_KEYBOARD) {}

void CXTPCustomizeKeyboardPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, XTP_IDC_COMBO_CATEGORY, categoryBox_);
  DDX_Control(dx, XTP_IDC_LIST_KEYCOMMANDS, commandList_);
  DDX_Control(dx, XTP_IDC_LIST_KEYS, keyList_);
}

// Null when there are no bars, when they have no owner, or when the owner is not a frame window;
// the page then shows no keys and cannot reset them.
CFrameWnd* CXTPCustomizeKeyboardPage::GetFrame() const {
  CXTPCommandBars* bars = GetCommandBars();
  return bars && bars->GetOwner() ? dynamic_cast<CFrameWnd*>(CWnd::FromHandle(bars->GetOwner())) : nullptr;
}

void CXTPCustomizeKeyboardPage::OnSetActive() {
  if (categoryBox_.m_hWnd) SelectCategory(FillTitles(categoryBox_));
}

// Selects the first command right away so that its keys show without a click. Setting the
// selection from code sends no notification, hence the direct call to RefreshKeys.
void CXTPCustomizeKeyboardPage::SelectCategory(int index) {
  if (!commandList_.m_hWnd) return;
  categoryBox_.SetCurSel(index);
  FillCommands(commandList_, index);
  if (commandList_.GetCount() > 0) commandList_.SetCurSel(0);
  RefreshKeys();
}

void CXTPCustomizeKeyboardPage::OnCategoryChange() { SelectCategory(categoryBox_.GetCurSel()); }

// Puts the modifiers before the key name. A virtual key of 'S' with FCONTROL and FSHIFT gives
// "Ctrl+Shift+S".
std::string CXTPCustomizeKeyboardPage::KeyText(const ACCEL& accel) {
  std::string text;
  if (accel.fVirt & FCONTROL) text += "Ctrl+";
  if (accel.fVirt & FSHIFT) text += "Shift+";
  if (accel.fVirt & FALT) text += "Alt+";
  const WORD key = accel.key;
  char name[16];
  if (!(accel.fVirt & FVIRTKEY)) {
    // Without FVIRTKEY the key is a character code, and codes below 0x20 are control characters:
    // 0x03 plus '@' (0x40) is 0x43, shown as "Ctrl+C".
    std::snprintf(name, sizeof name, key < 0x20 ? "Ctrl+%c" : "%c", key < 0x20 ? key + '@' : key);
  } else if (key >= VK_F1 && key <= VK_F12) {
    // The function keys have consecutive codes: VK_F5 is 0x74 and VK_F1 is 0x70, so the number is
    // 4 + 1 = 5.
    std::snprintf(name, sizeof name, "F%d", key - VK_F1 + 1);
  } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    std::snprintf(name, sizeof name, "%c", key);
  } else {
    switch (key) {
      case VK_DELETE: std::snprintf(name, sizeof name, "Del"); break;
      case VK_INSERT: std::snprintf(name, sizeof name, "Ins"); break;
      case VK_RETURN: std::snprintf(name, sizeof name, "Enter"); break;
      case VK_ESCAPE: std::snprintf(name, sizeof name, "Esc"); break;
      case VK_TAB: std::snprintf(name, sizeof name, "Tab"); break;
      case VK_BACK: std::snprintf(name, sizeof name, "BackSpace"); break;
      case VK_SPACE: std::snprintf(name, sizeof name, "Space"); break;
      // Other keys show their code in hexadecimal; a 16-bit value needs at most six characters and
      // fits the buffer.
      default: std::snprintf(name, sizeof name, "0x%02X", key); break;
    }
  }
  return text + name;
}

void CXTPCustomizeKeyboardPage::RefreshKeys() {
  if (!keyList_.m_hWnd) return;
  keyList_.ResetContent();
  const int row = commandList_.GetCurSel();
  const BOOL hasCommand = row >= 0;
  commandList_.EnableWindow(commandList_.GetCount() > 0);
  keyList_.EnableWindow(hasCommand);
  CFrameWnd* frame = GetFrame();
  // Depends on the frame alone, not on a selected command or an existing table, since a reset
  // concerns the whole table.
  if (CWnd* reset = GetDlgItem(XTP_IDC_BUTTON_RESETALL)) reset->EnableWindow(frame != nullptr);
  if (!hasCommand || !frame || !frame->m_hAccelTable) return;
  // An accelerator entry stores its command in 16 bits, so the id is cut to the same width before
  // they are compared.
  const WORD command = static_cast<WORD>(commandList_.GetItemData(row));
  // The first call, with no buffer, only returns the number of entries; the second copies them.
  const int count = CopyAcceleratorTableA(frame->m_hAccelTable, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) CopyAcceleratorTableA(frame->m_hAccelTable, entries.data(), count);
  for (const ACCEL& entry : entries)
    if (entry.cmd == command) keyList_.AddString(KeyText(entry).c_str());
}

// Discards the frame's present table and loads the one stored under the frame's resource id.
void CXTPCustomizeKeyboardPage::OnResetAll() {
  CFrameWnd* frame = GetFrame();
  if (!frame) return;
  if (MessageBox(ToolkitString(XTP_IDS_CONFIRM_KEYBOARD).c_str(), ToolkitString(XTP_IDS_CUSTOMIZE).c_str(),
                 MB_ICONWARNING | MB_YESNO) != IDYES)
    return;
  if (frame->m_hAccelTable) DestroyAcceleratorTable(frame->m_hAccelTable);
  // Cleared before loading, so the frame is not left with a destroyed handle if it has no resource
  // id or the load fails. The key list is then simply empty.
  frame->m_hAccelTable = nullptr;
  if (frame->m_nIDHelp) frame->LoadAccelTable(frame->m_nIDHelp);
  RefreshKeys();
}

// ---- options page ----

BEGIN_MESSAGE_MAP(CXTPCustomizeOptionsPage, CXTPPropertyPage)
  ON_COMMAND_RANGE(XTP_IDC_CHECK_SCREENTIPS, XTP_IDC_CHECK_LARGEICONS, OnOptionClicked)
END_MESSAGE_MAP()

CXTPCustomizeOptionsPage::CXTPCustomizeOptionsPage() : CXTPPropertyPage(XTP_IDD_PAGE_OPTIONS, XTP_IDS_PAGE_OPTIONS) {}

// Reads the options again at each showing, so changes made elsewhere in the meantime appear in the
// boxes.
void CXTPCustomizeOptionsPage::OnSetActive() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars || !m_hWnd) return;
  const CXTPCommandBarsOptions* options = bars->GetCommandBarsOptions();
  CheckDlgButton(XTP_IDC_CHECK_SCREENTIPS, options->bToolBarScreenTips ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(XTP_IDC_CHECK_LARGEICONS, options->bLargeIcons ? BST_CHECKED : BST_UNCHECKED);
}

// Takes effect at once: the box is written to the shared options and ApplyOptions passes the
// change on to the bars. There is no separate step to confirm or cancel it.
void CXTPCustomizeOptionsPage::OnOptionClicked(UINT id) {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return;
  CXTPCommandBarsOptions* options = bars->GetCommandBarsOptions();
  const BOOL checked = IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
  if (id == XTP_IDC_CHECK_SCREENTIPS) options->bToolBarScreenTips = checked;
  if (id == XTP_IDC_CHECK_LARGEICONS) options->bLargeIcons = checked;
  bars->ApplyOptions();
}

// ---- new-toolbar dialog ----

CXTPNewToolbarDlg::CXTPNewToolbarDlg(CXTPCommandBars* bars, CWnd* parent, CXTPToolBar* renamed)
    : CXTPToolkitDialog(XTP_IDD_NEWTOOLBAR, parent), bars_(bars), renamed_(renamed) {}

// Prepares either the present title for a rename or a free title and id for a new bar. This comes
// before the base call, whose data exchange copies m_strToolbar into the edit box.
BOOL CXTPNewToolbarDlg::OnInitDialog() {
  if (renamed_) {
    m_strToolbar = renamed_->GetTitle().c_str();
    SetWindowText(ToolkitString(XTP_IDS_RENAMETOOLBAR_CAPTION).c_str());
  } else {
    std::set<std::string> titles;
    std::set<UINT> ids;
    for (int i = 0; bars_ && i < bars_->GetCount(); ++i) {
      titles.insert(bars_->GetAt(i)->GetTitle());
      ids.insert(bars_->GetAt(i)->GetBarID());
    }
    // Takes the lowest number whose title is free: if the titles for 1 and 3 exist, 2 is proposed.
    for (int number = 1;; ++number) {
      m_strToolbar.Format(ToolkitString(XTP_IDS_CUSTOM_BAR).c_str(), number);
      if (!titles.count(m_strToolbar.GetString())) break;
    }
    // Counts up from the first custom id until one is free, so the id of a deleted bar can be used
    // again.
    m_nNewID = XTP_ID_CUSTOM_TOOLBAR;
    while (ids.count(m_nNewID)) ++m_nNewID;
  }
  CXTPToolkitDialog::OnInitDialog();
  // Selects the whole text, so that typing replaces the proposed name.
  if (CWnd* edit = GetDlgItem(XTP_IDC_EDIT_TOOLBARNAME)) edit->SendMessage(EM_SETSEL, 0, -1);
  return TRUE;
}

void CXTPNewToolbarDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, XTP_IDC_EDIT_TOOLBARNAME, m_strToolbar); }

// A name of nothing but blanks is empty after trimming; the dialog then stays open with the focus
// back in the edit box.
void CXTPNewToolbarDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_strToolbar.Trim();
  if (m_strToolbar.IsEmpty()) {
    if (CWnd* edit = GetDlgItem(XTP_IDC_EDIT_TOOLBARNAME)) GotoDlgCtrl(edit);
    return;
  }
  // Ends the dialog directly because CDialog::OnOK would read the edit box again and overwrite the
  // trimmed name.
  EndDialog(IDOK);
}

// ---- sheet ----

BEGIN_MESSAGE_MAP(CXTPCustomizeSheet, CXTPToolkitDialog)
  ON_NOTIFY(TCN_SELCHANGE, XTP_IDC_SHEET_TABS, OnTabChange)
  ON_BN_CLICKED(XTP_IDC_SHEET_HELP, OnHelpCommand)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPCustomizeSheet::CXTPCustomizeSheet(CXTPCommandBars* bars, CWnd* parent)
    : CXTPToolkitDialog(XTP_IDD_CUSTOMIZE_SHEET, parent),
      bars_(bars),
      ownToolbars_(std::make_unique<CXTPCustomizeToolbarsPage>()),
      ownCommands_(std::make_unique<CXTPCustomizeCommandsPage>()) {
  // The sheet's own pages are added first, so they come before the caller's.
  AddPage(ownToolbars_.get());
  AddPage(ownCommands_.get());
}

// Closes page windows that are still open. The sheet keeps plain pointers, so a page added by a
// caller has to outlive the sheet or be taken out with RemovePage first.
CXTPCustomizeSheet::~CXTPCustomizeSheet() {
  for (CXTPPropertyPage* page : pages_)
    if (page->m_hWnd) page->DestroyWindow();
}

// Ignores null and a page already present. It only records the page; the window and the tab are
// made in OnInitDialog.
void CXTPCustomizeSheet::AddPage(CXTPPropertyPage* page) {
  if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  page->sheet_ = this;
  pages_.push_back(page);
}

// Destroys the page's window but not the page object, which stays with its owner.
void CXTPCustomizeSheet::RemovePage(CXTPPropertyPage* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  if (page->m_hWnd) page->DestroyWindow();
  page->sheet_ = nullptr;
  pages_.erase(it);
}

CXTPPropertyPage* CXTPCustomizeSheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

CXTPCustomizeToolbarsPage* CXTPCustomizeSheet::GetToolbarsPage() const {
  // Searches by type instead of returning the sheet's own page, which may have been removed; the
  // result is then null unless another page of this type was added.
  for (CXTPPropertyPage* page : pages_)
    if (auto* toolbars = dynamic_cast<CXTPCustomizeToolbarsPage*>(page)) return toolbars;
  return nullptr;
}

CXTPCustomizeCommandsPage* CXTPCustomizeSheet::GetCommandsPage() const {
  for (CXTPPropertyPage* page : pages_)
    if (auto* commands = dynamic_cast<CXTPCustomizeCommandsPage*>(page)) return commands;
  return nullptr;
}

void CXTPCustomizeSheet::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, XTP_IDC_SHEET_TABS, tabs_); }

BOOL CXTPCustomizeSheet::OnInitDialog() {
  // The base call attaches tabs_ to its control, and the pages below need it as their parent.
  CXTPToolkitDialog::OnInitDialog();
  SetWindowText(ToolkitString(XTP_IDS_CUSTOMIZE).c_str());
  if (CWnd* help = GetDlgItem(XTP_IDC_SHEET_HELP)) help->ShowWindow(showHelp_ ? SW_SHOW : SW_HIDE);
  // Paired with the call in OnDestroy that switches the mode off again.
  if (bars_) bars_->SetCustomizeMode(TRUE);
  for (auto it = pages_.begin(); it != pages_.end();) {
    CXTPPropertyPage* page = *it;
    // A page whose window cannot be made is dropped, so tab numbers and positions in pages_ stay
    // equal. If the second of three pages fails, the third becomes index 1 in both.
    if (!page->Create(page->m_nTemplateId, &tabs_)) {
      page->sheet_ = nullptr;
      it = pages_.erase(it);
      continue;
    }
    tabs_.InsertItem(tabs_.GetItemCount(), page->GetCaption().c_str());
    ++it;
  }
  // Brings an index chosen earlier into range. With no pages left it is -1, which SetActivePage
  // refuses.
  SetActivePage(std::min(active_, GetPageCount() - 1));
  return TRUE;
}

BOOL CXTPCustomizeSheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  active_ = index;
  // Before the window exists the index is only remembered, and OnInitDialog applies it.
  if (!tabs_.m_hWnd) return TRUE;
  tabs_.SetCurSel(index);
  // Selecting a tab from code sends no TCN_SELCHANGE, so the page has to be shown here.
  ShowPage(index);
  return TRUE;
}

void CXTPCustomizeSheet::ShowPage(int index) {
  CRect area;
  tabs_.GetClientRect(&area);
  // Reduces the client area to the part below the tabs. The pages are children of the tab control,
  // so the result serves directly as their position.
  tabs_.AdjustRect(FALSE, &area);
  for (int i = 0; i < GetPageCount(); ++i) {
    CXTPPropertyPage* page = pages_[static_cast<size_t>(i)];
    if (!page->m_hWnd) continue;
    if (i == index) page->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER);
    page->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
  }
  // Called after the page is placed and shown; this is where its lists or boxes are filled.
  if (CXTPPropertyPage* page = GetPage(index)) page->OnSetActive();
}

void CXTPCustomizeSheet::OnTabChange(NMHDR*, LRESULT* result) {
  active_ = std::max(tabs_.GetCurSel(), 0);
  ShowPage(active_);
  if (result) *result = 0;
}

// Catches F1 before the control with the focus gets it, so help opens from anywhere in the sheet.
BOOL CXTPCustomizeSheet::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    OnHelp();
    return TRUE;
  }
  return CXTPToolkitDialog::PreTranslateMessage(msg);
}

void CXTPCustomizeSheet::OnDestroy() {
  // The page windows go first, while the sheet and its bars can still be reached from them; only
  // then is customise mode ended.
  for (CXTPPropertyPage* page : pages_)
    if (page->m_hWnd) page->DestroyWindow();
  if (bars_) bars_->SetCustomizeMode(FALSE);
  CXTPToolkitDialog::OnDestroy();
}
