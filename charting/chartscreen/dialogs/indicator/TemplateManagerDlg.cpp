// The template manager and its name dialog, and the template folders they
// list.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "ChartScreenUtil.h"
#include "ChartTemplateIO.h"
#include "IndicatorCommon.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "QuorvChartCtrl.h"
#include "TemplateDlgs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/file.h"
#include "platform/path.h"
#include "platform/sjis_bytes.h"

namespace {

constexpr UINT kDefaultBox = 4054, kContents = 4356, kTemplates = 4357, kMemo = 4156;
constexpr UINT kDelete = 4020, kRename = 4022, kCopy = 4023;
constexpr UINT kNameEdit = 4157, kNameMemo = 4158;
constexpr UINT kCaptionAdd = 34315, kCaptionManage = 34314;
// The save dialog writes its default template under this same section and key, so a change here
// has to be made there too.
constexpr const char* kSection = "SECTION_CHARTMAIN";
constexpr const char* kDefaultKey = "CHARTMAIN_DEFAULTTEMPLATE";

CString HomeText() { return CString(FnGetCommonData(OVPATH_HOME).c_str()); }

// The length test comes first, since a shorter text cannot begin with a longer one. An empty start
// matches every text.
bool BeginsNoCase(const CString& text, const CString& start) {
  return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

// Entries of the default box: the first that begins with / equals the text.
int FindEntry(const CComboBox& box, const CString& text, bool whole) {
  // Goes from the top, so the lowest matching index wins; -1 means no match. With whole false, the
  // text "ma" finds an entry "MA cross"; with whole true it does not. Case is ignored both ways.
  for (int i = 0; i < box.GetCount(); ++i) {
    CString entry;
    box.GetLBText(i, entry);
    if (whole ? entry.CompareNoCase(text) == 0 : BeginsNoCase(entry, text)) return i;
  }
  return -1;
}

// An index outside the box, such as the -1 of an empty selection, gives an empty text instead of
// reaching GetLBText.
CString EntryText(const CComboBox& box, int index) {
  CString text;
  if (index >= 0 && index < box.GetCount()) box.GetLBText(index, text);
  return text;
}

// The template paths are built with backslashes and have to pass through here before stat, rename,
// copy or delete sees them.
std::string Native(const CString& path) { return platform::NativePath(path.str()); }

CString LocalTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  CString text;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
  text.Format("%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
              local.tm_min, local.tm_sec);
  return text;
}

// Adds the row to the selection without clearing other rows. In a list that allows several, the
// caller has to clear them first.
void SelectRow(CListCtrl& list, int row) {
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row, FALSE);
}

}  // namespace

namespace qcchart {

// Inserts the name as it stands. A name typed by the user is checked with IsUsableTemplateName
// before a file is made under it; names from the lists are file titles already.
CString UserTemplatePath(const CString& name) {
  CString path;
  path.Format("%s\\user\\chart\\inditemplate\\%s.pit", HomeText().GetString(), name.GetString());
  return path;
}

std::vector<TemplateFile> UserTemplateFiles(size_t limit) {
  std::vector<TemplateFile> files;
  CFileFind find;
  CString pattern;
  pattern.Format("%s\\user\\chart\\inditemplate\\*.pit", HomeText().GetString());
  BOOL more = find.FindFile(pattern);
  // FindNextFile has to run before the current file can be read, and its result tells whether
  // another follows. The last file is therefore still handled in the round where more becomes
  // false. The limit is tested before each step, so a limit of 0 gives an empty result.
  while (more && files.size() < limit) {
    more = find.FindNextFile();
    // Skipped entries do not count towards the limit.
    if (find.IsDirectory() || find.IsDots()) continue;
    // The title has no extension: "Trend.pit" is listed as "Trend", which UserTemplatePath turns
    // back into the full path.
    files.push_back({find.GetFileTitle(), find.GetFilePath()});
  }
  find.Close();
  return files;
}

bool IsUsableTemplateName(const CString& name) {
  const std::string& text = name.str();
  // Two dots in a row are refused anywhere in the name: "v1..2" fails, "v1.2" passes.
  if (text.empty() || text == "." || text == ".." || text.find("..") != std::string::npos) return false;
  if (text.front() == ' ' || text.back() == ' ' || text.back() == '.') return false;
  // Shift-JIS: a lead byte's trail byte may be 0x5C; only single-byte
  // characters are checked against the forbidden set.
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsSjisLeadByte(c)) {
      // Steps over the trail byte, and the loop's own increment then moves to the next character.
      // For the bytes 0x83 0x5C, one katakana character, the 0x5C would otherwise be taken for a
      // backslash and the name refused.
      ++i;
      continue;
    }
    // Refuses control codes and DEL. The value is unsigned, so single-byte kana from 0xA1 up are
    // not mistaken for negative, hence small, codes.
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return false;
  }
  return true;
}


// When the file cannot be queried the text is empty and the time column stays blank.
CString FileTimeText(const CString& path) {
  struct stat st {};
  return ::stat(Native(path).c_str(), &st) == 0 ? LocalTimeText(st.st_mtime) : CString();
}

CString NowText() { return LocalTimeText(std::time(nullptr)); }

void InsertFractionColumns(CListCtrl& list, const char* first, double firstPart, const char* second) {
  CRect client;
  list.GetClientRect(&client);
  // Room for a vertical scroll bar is set aside, so the columns still fit once the list overflows.
  // A client width of 217 with a 17 pixel bar leaves 200, which a firstPart of 0.65 splits into
  // 130 and 70.
  const int width = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
  list.InsertColumn(0, inddlg::Text(first), LVCFMT_LEFT, static_cast<int>(width * firstPart));
  list.InsertColumn(1, inddlg::Text(second), LVCFMT_LEFT, static_cast<int>(width * (1.0 - firstPart)));
}

CString ItemTypeText(const CString& clsCode) {
  // Only the class code "lsi" is labelled a signal; every other code, an empty one included, is
  // labelled an indicator.
  return inddlg::Text(clsCode == "lsi" ? "MCTT_TABLABEL_SIGNAL" : "MCTT_TABLABEL_INDICATOR");
}

void AppendUserTemplates(CListCtrl& list, CComboBox* box) {
  // The box is optional: the manager passes its default box, so that a user template can also be
  // chosen there, while the save dialog passes null and fills just its list.
  for (const qcchart::TemplateFile& file : qcchart::UserTemplateFiles()) {
    if (box) box->AddString(file.title);
    const int row = list.InsertItem(list.GetItemCount(), file.title);
    list.SetItemText(row, 1, FileTimeText(file.path));
  }
}

}  // namespace qcchart

// ---- name dialog

CTemplateNameDlg::CTemplateNameDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CTemplateNameDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEdit, m_strName);
  DDX_Text(dx, kNameMemo, m_strMemo);
}

BOOL CTemplateNameDlg::OnInitDialog() {
  // Keeps the name the caller put in, for OnOK to compare with. It has to be taken before the user
  // can edit the field.
  m_strInitialName = m_strName;
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  return TRUE;
}

void CTemplateNameDlg::OnOK() {
  UpdateData(TRUE);
  // The name has to differ from the one offered, even when the memo was edited. The comparison is
  // exact, so a change of case counts as a new name.
  if (m_strName == m_strInitialName) {
    FShowIdMsg("", 0x30, "MCTI_NOCHANGETEMPLATENAME");
    return;
  }
  // The name is not trimmed here, so one with a leading or trailing blank is refused.
  if (!qcchart::IsUsableTemplateName(m_strName)) {
    FShowIdMsg("", 0x30, "MCTW_BADTEMPLATENAME");
    return;
  }
  CDialog::OnOK();
}

// ---- manager

BEGIN_MESSAGE_MAP(CTemplateManagerDlg, CDialog)
  ON_BN_CLICKED(kDelete, OnDelete)
  ON_BN_CLICKED(kRename, OnRename)
  ON_BN_CLICKED(kCopy, OnCopy)
  ON_NOTIFY(NM_CLICK, kTemplates, OnTemplateClick)
  ON_NOTIFY(LVN_ITEMCHANGED, kTemplates, OnTemplateChanged)
END_MESSAGE_MAP()

CTemplateManagerDlg::CTemplateManagerDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CTemplateManagerDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kDefaultBox, m_comboDefault);
  DDX_Control(dx, kContents, m_listContents);
  DDX_Control(dx, kTemplates, m_listTemplates);
  DDX_Text(dx, kMemo, m_strMemo);
}

BOOL CTemplateManagerDlg::OnInitDialog() {
  // The base call binds the list and box members through DoDataExchange; FillLists and the style
  // changes need them bound.
  CDialog::OnInitDialog();
  FillLists();
  m_listTemplates.SetExtendedStyle(m_listTemplates.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // Adding may take several templates at once, and OnOK collects every selected row. Managing
  // works on one row, since delete, rename and copy act on the first selected one.
  if (m_bAddMode) {
    m_listTemplates.ModifyStyle(LVS_SINGLESEL, 0);
  } else {
    m_listTemplates.ModifyStyle(0, LVS_SINGLESEL);
  }
  for (UINT id : {kDelete, kRename, kCopy}) {
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(m_bAddMode ? SW_HIDE : SW_SHOW);
  }
  m_listContents.SetExtendedStyle((m_listContents.GetExtendedStyle() | LVS_EX_FULLROWSELECT) & ~LVS_EX_CHECKBOXES);
  SetWindowText(inddlg::TableString(m_bAddMode ? kCaptionAdd : kCaptionManage));
  // Starts with the first template selected, so its contents and memo show at once. An empty
  // folder leaves both blank.
  if (m_listTemplates.GetItemCount() > 0) {
    SelectRow(m_listTemplates, 0);
    ShowSelectedContents();
  }
  return TRUE;
}

void CTemplateManagerDlg::FillLists() {
  qcchart::InsertFractionColumns(m_listTemplates, "MCTT_DAT_TEMPLATENAME", 0.65, "MCTT_DAT_MODIFIEDTIME");
  qcchart::InsertFractionColumns(m_listContents, "MCTT_DAT_NAME", 0.7, "MCTT_TYPE2");
  // The "no template" text is added before the others, because the rest of the dialog treats index
  // 0 as having no default. Templates from the data folder come next, then the user's own.
  m_comboDefault.AddString(inddlg::Text("MCTT_DAT_NOAPPLY"));
  CFileFind find;
  CString pattern;
  pattern.Format("%s\\data\\chart\\*.pit", HomeText().GetString());
  BOOL more = find.FindFile(pattern);
  while (more) {
    more = find.FindNextFile();
    if (!find.IsDirectory()) m_comboDefault.AddString(find.GetFileTitle());
  }
  find.Close();
  qcchart::AppendUserTemplates(m_listTemplates, &m_comboDefault);
  const CString stored = qcchart::GetChartProfileString(kSection, kDefaultKey);
  int select = 0;
  if (!stored.IsEmpty()) {
    // The stored name is matched by its beginning and without regard to case. If nothing fits, for
    // instance because the file is gone, the box falls back to index 0.
    select = FindEntry(m_comboDefault, stored, false);
    if (select < 0) select = 0;
  }
  m_comboDefault.SetCurSel(select);
}

int CTemplateManagerDlg::FirstSelected() const { return m_listTemplates.GetNextItem(-1, LVNI_SELECTED); }

void CTemplateManagerDlg::ShowSelectedContents() {
  const int row = FirstSelected();
  // Without a selection, the contents and memo already shown are left alone.
  if (row < 0) return;
  m_listContents.DeleteAllItems();
  CChartTemplateIO io(this);
  io.m_pChartCtrl = m_pChartCtrl;
  // Reading the items also fills io.m_strNotes, which is used after the loop, so io has to outlive
  // it.
  for (const TemplateItem& item : io.ReadTemplateItems(qcchart::UserTemplatePath(m_listTemplates.GetItemText(row, 0)))) {
    if (item.name == "OHLC") continue;
    const int at = m_listContents.InsertItem(m_listContents.GetItemCount(), item.name);
    m_listContents.SetItemText(at, 1, qcchart::ItemTypeText(item.clsCode));
  }
  m_strMemo = io.m_strNotes;
  // The memo is the only value in the data exchange, the other entries being control bindings, so
  // this refreshes the memo field alone.
  UpdateData(FALSE);
}

void CTemplateManagerDlg::OnTemplateClick(NMHDR*, LRESULT* result) {
  ShowSelectedContents();
  *result = 0;
}

// Selecting with the keyboard raises this notice without a click, so contents and memo follow the
// selection that way too.
void CTemplateManagerDlg::OnTemplateChanged(NMHDR*, LRESULT* result) {
  ShowSelectedContents();
  *result = 0;
}

void CTemplateManagerDlg::OnOK() {
  UpdateData(TRUE);
  if (m_bAddMode) {
    m_astrChosenFiles.clear();
    // Each search starts after the previous hit, so the files are collected in list order until -1
    // ends the loop.
    for (int row = m_listTemplates.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_listTemplates.GetNextItem(row, LVNI_SELECTED)) {
      m_astrChosenFiles.push_back(qcchart::UserTemplatePath(m_listTemplates.GetItemText(row, 0)));
    }
    // With nothing chosen the chart stays as it is.
    if (!m_astrChosenFiles.empty() && m_pChartCtrl) {
      // The chart is cleared here, but the chosen templates are not loaded: their paths are left
      // in m_astrChosenFiles.
      m_pChartCtrl->RemoveIndicator(-1);
      m_pChartCtrl->RemoveStrategy();
    }
  }
  const int select = m_comboDefault.GetCurSel();
  // Index 0 and the -1 of no selection are both stored as an empty name. This is written in add
  // mode as well. The temporary text lives until the call ends, so its pointer stays valid.
  qcchart::WriteChartProfileString(kSection, kDefaultKey, select < 1 ? "" : EntryText(m_comboDefault, select).GetString());
  CDialog::OnOK();
}

void CTemplateManagerDlg::OnDelete() {
  const int row = FirstSelected();
  if (row < 0) return;
  // Copied before the row goes, because the default box is searched for this name afterwards.
  const CString name = m_listTemplates.GetItemText(row, 0);
  BeginWaitCursor();
  // List and box change only when the file was really deleted, so they keep matching the folder.
  if (inddlg::ShellDeleteFile(Native(qcchart::UserTemplatePath(name)))) {
    m_listTemplates.DeleteItem(row);
    const int count = m_listTemplates.GetItemCount();
    if (count > 0) {
      // Selects the row that moved up, or the new last row. Deleting row 1 of 4 leaves 3 rows and
      // selects row 1; deleting row 3 selects row 2.
      SelectRow(m_listTemplates, row < count - 1 ? row : count - 1);
      ShowSelectedContents();
    }
    const int current = m_comboDefault.GetCurSel();
    // Taken before DeleteString, because removing the selected entry also drops the box's
    // selection.
    const CString remembered = current > 0 ? EntryText(m_comboDefault, current) : CString();
    const int entry = FindEntry(m_comboDefault, name, true);
    if (entry >= 0) m_comboDefault.DeleteString(static_cast<UINT>(entry));
    // When the deleted template was the chosen default, the box returns to "no template", and OnOK
    // then stores an empty name.
    if (!remembered.IsEmpty() && remembered.CompareNoCase(name) == 0) m_comboDefault.SetCurSel(0);
  }
  EndWaitCursor();
}

// Asks until the name is free or the user cancels. newName and newMemo are set only when TRUE is
// returned. memoRead receives the notes as stored, so the caller can tell whether the memo was
// edited.
BOOL CTemplateManagerDlg::AskNewName(UINT captionButton, int row, CString& newName, CString& newMemo,
                                     CString& memoRead) {
  for (;;) {
    // Every round begins again with the template's own name and stored notes.
    const CString name = m_listTemplates.GetItemText(row, 0);
    CChartTemplateIO io(this);
    io.m_pChartCtrl = m_pChartCtrl;
    io.ReadNotes(qcchart::UserTemplatePath(name));
    memoRead = io.m_strNotes;
    CTemplateNameDlg dialog;
    // The name dialog takes its caption from the button that was pressed, so rename and copy share
    // one dialog.
    GetDlgItemText(captionButton, dialog.m_strCaption);
    dialog.m_strName = name;
    dialog.m_strMemo = memoRead;
    if (dialog.DoModal() != IDOK) return FALSE;
    struct stat st {};
    // A result of 0 means the name is in use. The check matters because std::filesystem::rename
    // can replace an existing file.
    if (::stat(Native(qcchart::UserTemplatePath(dialog.m_strName)).c_str(), &st) == 0) {
      FShowIdMsg("", 0x30, "MCTI_EXISTTEMPLATENAME");
      continue;
    }
    newName = dialog.m_strName;
    newMemo = dialog.m_strMemo;
    return TRUE;
  }
}

void CTemplateManagerDlg::OnRename() {
  const int row = FirstSelected();
  if (row < 0) return;
  CString newName, newMemo, memoRead;
  if (!AskNewName(kRename, row, newName, newMemo, memoRead)) {
    // Puts the memo of the selected template back into the field after a cancel.
    UpdateData(FALSE);
    return;
  }
  const CString oldName = m_listTemplates.GetItemText(row, 0);
  BeginWaitCursor();
  std::error_code error;
  // The overload with an error code reports failure without throwing; list, box and notes are then
  // left as they were.
  std::filesystem::rename(Native(qcchart::UserTemplatePath(oldName)), Native(qcchart::UserTemplatePath(newName)), error);
  if (!error) {
    const int current = m_comboDefault.GetCurSel();
    // Noted before the entry is replaced, since deleting the selected entry loses the selection.
    // It is empty when no default was chosen.
    const CString remembered = current > 0 ? EntryText(m_comboDefault, current) : CString();
    const int entry = FindEntry(m_comboDefault, oldName, true);
    if (entry >= 0) {
      m_comboDefault.DeleteString(static_cast<UINT>(entry));
      // The new name goes in at the index just freed, so the entry keeps its place in the box.
      m_comboDefault.InsertString(entry, newName);
    }
    if (!remembered.IsEmpty() && remembered == oldName) m_comboDefault.SetCurSel(FindEntry(m_comboDefault, newName, false));
    m_listTemplates.SetItemText(row, 0, newName);
    // The notes are rewritten only if the user changed them; otherwise the renamed file keeps its
    // content.
    if (newMemo != memoRead) {
      m_strMemo = newMemo;
      CChartTemplateIO io(this);
      io.m_pChartCtrl = m_pChartCtrl;
      // Reading has to come before the new memo is assigned, because ReadNotes overwrites
      // m_strNotes with the stored text.
      io.ReadNotes(qcchart::UserTemplatePath(newName));
      io.m_strNotes = newMemo;
      io.WriteNotes(qcchart::UserTemplatePath(newName));
    }
  }
  EndWaitCursor();
  UpdateData(FALSE);
}

void CTemplateManagerDlg::OnCopy() {
  const int row = FirstSelected();
  if (row < 0) return;
  CString newName, newMemo, memoRead;
  if (!AskNewName(kCopy, row, newName, newMemo, memoRead)) {
    UpdateData(FALSE);
    return;
  }
  const CString source = m_listTemplates.GetItemText(row, 0);
  BeginWaitCursor();
  // The copy is made first and then given its own memo. Unlike a rename, this writes the notes
  // even when they are unchanged.
  if (inddlg::ShellCopyFile(Native(qcchart::UserTemplatePath(source)), Native(qcchart::UserTemplatePath(newName)))) {
    m_strMemo = newMemo;
    CChartTemplateIO io(this);
    io.m_pChartCtrl = m_pChartCtrl;
    io.ReadNotes(qcchart::UserTemplatePath(newName));
    io.m_strNotes = newMemo;
    io.WriteNotes(qcchart::UserTemplatePath(newName));
    const int entry = FindEntry(m_comboDefault, source, true);
    if (entry >= 0) m_comboDefault.InsertString(entry, newName);
    // The copy takes the row of its source, which moves down by one.
    const int at = m_listTemplates.InsertItem(row, newName);
    // Shows the present time without querying the new file.
    m_listTemplates.SetItemText(at, 1, qcchart::NowText());
    // The source row is still selected after moving down, so all rows are cleared to leave the
    // copy as the only selection.
    for (int i = 0; i < m_listTemplates.GetItemCount(); ++i) m_listTemplates.SetItemState(i, 0, LVIS_SELECTED);
    SelectRow(m_listTemplates, at);
    ShowSelectedContents();
  }
  EndWaitCursor();
  UpdateData(FALSE);
}
