// The save-list dialog's folder list window, its list with in-place
// renaming and the list's editor.
#include "DirList.h"

#include <cstdio>
#include <set>

#include "platform/folder.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXControl.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace scrchart {

std::vector<_ST_STORAGE> ListStorages(const std::string& folder) {
  std::vector<_ST_STORAGE> out;
  for (const platform::FolderFile& file : platform::ListFolderFiles(folder)) {
    // Compares the whole file name in any letter case, so "Dummy" is left out while "dummy.dat" is
    // listed.
    if (platform::SameNameIgnoringCase(file.name, "dummy")) continue;
    _ST_STORAGE entry;
    // The last dot splits the name: "a.b.cht" gives "a.b" and ".cht". Without a dot, npos makes
    // substr take the full name and the extension stays empty. The dot belongs to the extension,
    // so joining both parts restores the file name.
    const size_t dot = file.name.rfind('.');
    entry.name = file.name.substr(0, dot);
    entry.extension = dot == std::string::npos ? std::string() : file.name.substr(dot);
    entry.path = file.folder + file.name;
    out.push_back(entry);
  }
  return out;
}

}  // namespace scrchart

namespace {

constexpr UINT kListId = 103;

// Each list window enters itself when constructed and leaves when destroyed, which lets DirListOf
// check a pointer without following it.
std::set<CDirListWnd*>& LiveDirLists() {
  static std::set<CDirListWnd*> lists;
  return lists;
}

}  // namespace

// The control's user data must have been stored as a CDirListWnd pointer, since it is cast
// straight back from void. Null or foreign data gives null.
CDirListWnd* scrchart::DirListOf(IUXControl* control) {
  void* data = nullptr;
  if (control) control->get_UsrData(&data);
  auto* list = static_cast<CDirListWnd*>(data);
  return data && LiveDirLists().count(list) ? list : nullptr;
}

// ------------------------------------------------------------ CExCtrl ----

CExCtrl::~CExCtrl() {
  // A font that was only lent to this object is left to its owner.
  if (ownsFont) delete font;
}

// Null texts become empty strings, so the members can be used without further checks.
void CExCtrl::SetInfo(const char* sep, int message, int wParam, const char* folder, const char* text, int edit,
                      int autoDel, const char* t0, const char* t1) {
  separator = sep ? sep : "";
  notifyMessage = message;
  notifyWParam = wParam;
  source = folder ? folder : "";
  text1 = text ? text : "";
  editable = edit;
  autoDelete = autoDel;
  title0 = t0 ? t0 : "";
  title1 = t1 ? t1 : "";
}

std::string CExCtrl::Command(const char*) { return {}; }
int CExCtrl::GetSelectedPath(std::string*) { return 0; }
void CExCtrl::ApplyFont(const LOGFONT*) {}

// A font made here earlier is deleted first, and the new one is owned. A null description gives a
// default font of height 12.
void CExCtrl::SetFont(const LOGFONT* description) {
  if (ownsFont) delete font;
  font = new CFont;
  ownsFont = 1;
  if (description) {
    font->CreateFontIndirect(description);
    return;
  }
  LOGFONT standard{};
  standard.lfHeight = 12;
  font->CreateFontIndirect(&standard);
}

// ------------------------------------------------------- CEditListCtrl ----

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
ON_WM_CREATE()
END_MESSAGE_MAP()

CEditListCtrl::~CEditListCtrl() { delete editor_; }

void CEditListCtrl::SetColumnTitles(const std::string& t0, const std::string& t1) {
  title0_ = t0;
  title1_ = t1;
}

// The column widths come from the titles, so SetColumnTitles must be called before the window is
// created.
int CEditListCtrl::OnCreate(LPCREATESTRUCT create) {
  if (CListCtrl::OnCreate(create) == -1) return -1;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CClientDC dc(GetParent());
  const CSize h = dc.GetTextExtent("H", 1);
  InsertColumn(0, title0_.c_str(), LVCFMT_LEFT, static_cast<int>(title0_.size() * h.cy * 3 / 2));
  // The length counts bytes, so a double-byte character takes two places. A title of 4 bytes with
  // an "H" 8 pixels wide gives (4 + 3) * 8 = 56.
  InsertColumn(1, title1_.c_str(), LVCFMT_LEFT, static_cast<int>((title1_.size() + 3) * h.cx));
  return 0;
}

void CEditListCtrl::SetValue(const std::vector<_ST_STORAGE>& entries) {
  // An open edit is dropped before the rows go, because its row number would mean nothing in the
  // new list.
  EndEdit(false);
  DeleteAllItems();
  entries_ = entries;
  for (size_t i = 0; i < entries_.size(); ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(i) + 1);
    const int row = InsertItem(static_cast<int>(i), number);
    SetItemText(row, 1, entries_[i].name.c_str());
    // Each row carries its index into entries_, and the other methods find the entry through that
    // instead of through the row number. The visible number is the index plus 1.
    SetItemData(row, static_cast<DWORD_PTR>(i));
    entries_[i].row = row;
  }
}

int CEditListCtrl::GetValue(std::vector<_ST_STORAGE>* out) const {
  if (out) *out = entries_;
  return 1;
}

// The open edit is finished first, so that its text is already in the row when the names are read
// back.
void CEditListCtrl::Commit() {
  EndEdit(true);
  for (int row = 0; row < GetItemCount(); ++row) {
    const size_t index = static_cast<size_t>(GetItemData(row));
    if (index < entries_.size()) entries_[index].name = static_cast<const char*>(GetItemText(row, 1));
  }
}

// Returns the row, or -1 with out untouched when nothing is selected.
int CEditListCtrl::GetSelectedItem(_ST_STORAGE* out) const {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return -1;
  const size_t index = static_cast<size_t>(GetItemData(row));
  if (out && index < entries_.size()) *out = entries_[index];
  return row;
}

// Does nothing for a read-only list, a row out of range or a list without the name column. An edit
// still open elsewhere is saved first, and the edited row becomes the only selected one.
void CEditListCtrl::StartEdit(int row) {
  if (!editable_ || row < 0 || row >= GetItemCount() || GetColumnCount() < 2) return;
  EndEdit(true);
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  RECT cell{};
  GetSubItemRect(row, 1, LVIR_LABEL, &cell);
  const RECT inside{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  // EndEdit merely hides the editor, so the old one is removed here before a new one is made at
  // the new cell.
  delete editor_;
  editor_ = new CUserEdit;
  editor_->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_LEFT, inside, this, 1);
  if (CFont* font = GetFont()) editor_->SetFont(font);
  editor_->SetWindowText(GetItemText(row, 1));
  editor_->ShowWindow(SW_SHOW);
  editor_->SetSel(0, -1);
  editor_->SetFocus();
  // Set last: until then EndEdit sees no edit in progress and ignores calls caused by creating or
  // focusing the editor.
  editRow_ = row;
}

// With keep false the typed text is dropped. Otherwise a changed name goes to the owner, which
// writes the name now in force into the copy. Typing "week" over "day" leaves "week" if the rename
// worked and "day" if it was refused or there is no owner.
void CEditListCtrl::EndEdit(bool keep) {
  if (editRow_ < 0 || !editor_) return;
  const int row = editRow_;
  // Cleared before anything else happens: hiding the editor or a message box shown by the owner
  // can lead back here, and the second call must return at once.
  editRow_ = -1;
  CString typed;
  editor_->GetWindowText(typed);
  editor_->ShowWindow(SW_HIDE);
  if (!keep) return;
  const std::string text = static_cast<const char*>(typed);
  if (text == static_cast<const char*>(GetItemText(row, 1))) return;
  const size_t index = static_cast<size_t>(GetItemData(row));
  if (index >= entries_.size()) return;
  _ST_STORAGE copy = entries_[index];
  copy.newName = text;
  SetItemText(row, 1, text.c_str());
  // Sending waits for the owner, so the pointer to the local copy stays valid for the whole
  // exchange.
  if (owner_) ::SendMessage(owner_, kRenameMessage, kRenameWParam, reinterpret_cast<LPARAM>(&copy));
  // The owner tells back the name the file really has now.
  entries_[index].name = copy.name;
  SetItemText(row, 1, copy.name.c_str());
}

// At the first or last row the step is ignored and the editor stays open with its text.
void CEditListCtrl::MoveEdit(int step) {
  const int row = editRow_ + step;
  if (row < 0 || row >= GetItemCount()) return;
  EndEdit(true);
  StartEdit(row);
  EnsureVisible(row, FALSE);
}

// Returns 1 when the key has been used up. Without an open edit only F2 counts, and it needs a
// selected row. During an edit Return saves, Escape discards, the arrows save and move on, and F2
// is swallowed; other keys go to the editor.
int CEditListCtrl::OnKey(const MSG* message) {
  if (!message || message->message != WM_KEYDOWN) return 0;
  const WPARAM key = message->wParam;
  if (editRow_ < 0) {
    if (key != VK_F2) return 0;
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return 0;
    StartEdit(row);
    return 1;
  }
  switch (key) {
    case VK_RETURN:
      EndEdit(true);
      return 1;
    case VK_ESCAPE:
      EndEdit(false);
      return 1;
    case VK_UP:
      MoveEdit(-1);
      return 1;
    case VK_DOWN:
      MoveEdit(1);
      return 1;
    case VK_F2:
      return 1;
    default:
      return 0;
  }
}

// The list's own click notice is reflected back to it, so clicking in the list saves an open edit.
BOOL CEditListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && lParam && reinterpret_cast<NMHDR*>(lParam)->code == NM_CLICK) EndEdit(true);
  return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

// --------------------------------------------------------- CDirListWnd ----

BEGIN_MESSAGE_MAP(CDirListWnd, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(CEditListCtrl::kRenameMessage, OnRenameOrRefresh)
END_MESSAGE_MAP()

CDirListWnd::CDirListWnd() { LiveDirLists().insert(this); }

CDirListWnd::~CDirListWnd() {
  LiveDirLists().erase(this);
  delete list_;
}

void CDirListWnd::SetInfo(const char* sep, int message, int wParam, const char* folder, const char* text, int edit,
                          int autoDel, const char* t0, const char* t1) {
  CExCtrl::SetInfo(sep, message, wParam, folder, text, edit, autoDel, t0, t1);
  // The entries are read before any window exists; OnCreate puts them into the list.
  ReadFolder();
}

void CDirListWnd::ReadFolder() { entries_ = scrchart::ListStorages(source); }

void CDirListWnd::Refresh() {
  ReadFolder();
  // The entries are renewed even when there is no list window to show them.
  if (list_ && list_->m_hWnd) list_->SetValue(entries_);
}

// A text starting with '0' leaves the list alone; anything else, including null or empty, reads
// the folder again. The text itself is returned.
std::string CDirListWnd::Command(const char* text) {
  const std::string copy = text ? text : "";
  if (list_ && (copy.empty() || copy[0] != '0')) Refresh();
  return copy;
}

// The result is 0 in both cases, so a caller recognises a selection by the change in out. With the
// separator "|" it reads "day|/s/day.cht".
int CDirListWnd::GetSelectedPath(std::string* out) {
  _ST_STORAGE entry;
  if (!out || !list_ || list_->GetSelectedItem(&entry) < 0) return 0;
  *out = entry.name + separator + entry.path;
  return 0;
}

void CDirListWnd::ApplyFont(const LOGFONT* description) {
  // Null keeps the present font, unlike SetFont, which would switch to the default one.
  if (!description) return;
  CExCtrl::SetFont(description);
  if (list_ && list_->m_hWnd) list_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
}

int CDirListWnd::PreTranslateKey(const MSG* message) { return list_ ? list_->OnKey(message) : 0; }

BOOL CDirListWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

void CDirListWnd::PostNcDestroy() {
  if (autoDelete) delete this;
}

int CDirListWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  // This window is the list's owner, so rename requests arrive in OnRenameOrRefresh.
  if (!list_) list_ = new CEditListCtrl(editable, m_hWnd);
  // The titles must be set before Create, which computes the column widths from them. The list
  // starts with an empty rectangle and gets its size from OnSize.
  list_->SetColumnTitles(title0, title1);
  const RECT empty{0, 0, 0, 0};
  list_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_REPORT, empty, this,
                kListId);
  if (font) list_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  list_->SetValue(entries_);
  return 0;
}

void CDirListWnd::OnSize(UINT, int cx, int cy) {
  if (list_ && list_->m_hWnd) list_->MoveWindow(0, 0, cx, cy);
}

// The entry is a private copy with the folder filled in. The parent gets a pointer to it that is
// valid only during the message, so it must copy what it wants to keep.
void CDirListWnd::Notify(_ST_STORAGE entry) {
  entry.folder = source;
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessage(parent, static_cast<UINT>(notifyMessage), static_cast<WPARAM>(notifyWParam),
                  reinterpret_cast<LPARAM>(&entry));
}

BOOL CDirListWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (lParam && reinterpret_cast<NMHDR*>(lParam)->code == NM_CLICK && list_) {
    _ST_STORAGE entry;
    // With no row selected the entry stays empty, and the parent is told of the click with just
    // the folder set.
    list_->GetSelectedItem(&entry);
    Notify(entry);
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

// Serves two purposes: the list's rename request carries its own wParam and an entry, and anything
// else simply reads the folder again. The answer to a rename is given through entry->name, which
// changes only on success.
LRESULT CDirListWnd::OnRenameOrRefresh(WPARAM wParam, LPARAM lParam) {
  if (wParam != CEditListCtrl::kRenameWParam || !lParam) {
    Refresh();
    return 0;
  }
  auto* entry = reinterpret_cast<_ST_STORAGE*>(lParam);
  // A new name stays in the listed folder: no separator, no "..", nothing
  // the client's file-name check refuses. A refused or failed rename is
  // shown, and the list keeps the file's real name.
  const std::string refusal = static_cast<const char*>(CheckIfFileNameIsValid(entry->newName.c_str()));
  const bool plain = !entry->newName.empty() && refusal.empty() &&
                     entry->newName.find_first_of("\\/") == std::string::npos &&
                     entry->newName.find("..") == std::string::npos;
  // The parts are joined without a separator, so source must end with one. With source "/s/",
  // renaming "day" with ".cht" to "week" moves "/s/day.cht" to "/s/week.cht"; the extension cannot
  // be changed.
  const std::string from = source + entry->name + entry->extension;
  const std::string to = source + entry->newName + entry->extension;
  if (!plain || !platform::RenameFile(from, to)) {
    WriteLog(0, "DirList", "CDirListWnd::OnRenameOrRefresh", __LINE__, "Fail! rename [%s] to [%s]",
             entry->name.c_str(), entry->newName.c_str());
    // The message shows the check's reason if it gave one, otherwise the name that was tried.
    const std::string shown = refusal.empty() ? entry->newName : refusal;
    MsgBox(nullptr, shown.c_str(), "", 48);
    entry->newName.clear();
    return 0;
  }
  _ST_STORAGE copy = *entry;
  copy.name = entry->newName;
  copy.newName.clear();
  copy.path = to;
  // Tells EndEdit, still waiting in SendMessage, that the new name holds.
  entry->name = copy.name;
  for (_ST_STORAGE& own : entries_)
    if (own.path == from) own = copy;
  // The parent hears of the new name and path through the same message as a click.
  Notify(copy);
  return 0;
}
