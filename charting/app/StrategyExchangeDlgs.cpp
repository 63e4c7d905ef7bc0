// The export and import dialogs of strategies and the same-name question.
#include "StrategyExchangeDlgs.h"

#include <QStandardPaths>

#include "FileManager.h"
#include "MainFrm.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QNUtility.h"
#include "QnCommLirk.h"
#include "ShellDialogs.h"
#include "StrategyExchange.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"

namespace {

// Both the export and the import dialog use these control ids, in their message maps and their
// data exchange, so a changed number must fit both dialog templates.
constexpr int kLeftList = 1039, kRightList = 440;
constexpr int kMoveSelected = 1043, kMoveAll = 1044, kMoveBack = 1045, kReset = 1046;
constexpr int kPathEdit = 1042, kBrowse = 1041, kImportHint = 1057;
constexpr UINT kStrategyBitmap = 144;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr unsigned kErrorIcon = 16;
// The file filter, the default extension and the import hint take this text. The export's OnOK
// compares with its own ".dat" literal, so the two must change together.
constexpr const char* kExtension = "dat";

// "Quorv Language Storage files (*.dat)| *.dat||".
CString FileFilter() {
  CString filter;
  filter.Format("Quorv Language Storage files (*.%s)| *.%s||", kExtension, kExtension);
  return filter;
}

CString DocumentsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toLocal8Bit().constData();
}

// Whether the FX client orders automatically now; then no exchange runs.
bool AutoOrdering() {
  CWnd* main = AfxGetMainWnd();
  // SendMessage waits for the main window's answer; with no window the result is false, and the
  // exchange may go on.
  return main && main->GetSafeHwnd() && ::SendMessage(main->GetSafeHwnd(), WM_QN_AUTOORDER, 0, 0) != 0;
}

// Posting lets the dialog's handler return before the main window acts on the message. The import
// dialog passes 1 for OK and 2 for Cancel.
void PostToMain(WPARAM wParam) {
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
    ::PostMessage(main->GetSafeHwnd(), WM_QN_IMPORT_DONE, wParam, 0);
}

struct ItemTexts {
  CString classText, name, date;
};

ItemTexts ReadItem(const CListCtrl* list, int index) {
  // The columns are class, name and date, in the order SetUpLists inserts them.
  return {list->GetItemText(index, 0), list->GetItemText(index, 1), list->GetItemText(index, 2)};
}

// The selected indices of a list, ascending.
std::vector<int> SelectedItems(const CListCtrl* list) {
  std::vector<int> items;
  POSITION pos = list->GetFirstSelectedItemPosition();
  while (pos) items.push_back(list->GetNextSelectedItem(pos));
  return items;
}

}  // namespace

// ---- the two-list picker

void CStrategyListDialog::SetUpLists(const char* classPrefix) {
  // An image list left from an earlier set-up has to go before a new one can be created.
  m_images.DeleteImageList();
  // If the bitmap cannot be loaded, an image list of 16 by 16 pixels is created instead, so the
  // lists still have one to attach.
  if (!m_images.Create(kStrategyBitmap, 16, 1, kMagenta)) m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  const CString classTitle = CString(classPrefix) + FGetIdMsg("MEDT_LTITLE_CLASS").c_str();
  // The derived dialog must have set both list pointers before this runs.
  for (CListCtrl* list : {m_pLeft, m_pRight}) {
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list->SetImageList(&m_images, LVSIL_SMALL);
    list->InsertColumn(0, classTitle, LVCFMT_LEFT, 22);
    list->InsertColumn(1, FGetIdMsg("MEDT_LTITLE_NAME").c_str(), LVCFMT_LEFT, 100);
    list->InsertColumn(2, FGetIdMsg("MEDT_LTITLE_MODIFYDATE").c_str(), LVCFMT_LEFT, 100);
  }
}

// Name and class text together identify an entry; the date plays no part, so two rows that differ
// only in date count as the same.
bool CStrategyListDialog::FindListItem(CListCtrl* list, const CString& name, const CString& classText) const {
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i, 1) == name && list->GetItemText(i, 0) == classText) return true;
  return false;
}

void CStrategyListDialog::AddListItem(CListCtrl* list, const CString& name, const CString& classText,
                                      const CString& date) {
  if (!FindListItem(list, name, classText)) InsertListItem(list, list->GetItemCount(), name, classText, date);
}

// The index may come from before a deletion, so one past the end falls back to the last row. With
// five rows and the last one moved away, index 4 meets a count of 4 and row 3 is selected. An
// empty list or a negative index changes nothing.
void CStrategyListDialog::SelectListItem(CListCtrl* list, int index) {
  const int count = list->GetItemCount();
  if (index < 0 || count == 0) return;
  if (index >= count) index = count - 1;
  list->SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list->EnsureVisible(index, FALSE);
}

// Each selected item leaves the source; it joins the target unless the
// target holds it already. Deleting moves the later items up by one, so the
// k-th selected item now sits k places higher.
void CStrategyListDialog::MoveSelection(CListCtrl* from, CListCtrl* to) {
  // The indices are collected before anything is deleted, since deleting rows would disturb a walk
  // through the selection.
  const std::vector<int> selected = SelectedItems(from);
  for (size_t k = 0; k < selected.size(); ++k) {
    // For selected rows 2, 5 and 6 this gives 2, 4 and 4.
    const int index = selected[k] - static_cast<int>(k);
    // The texts must be copied out before the row is deleted.
    const ItemTexts item = ReadItem(from, index);
    from->DeleteItem(index);
    AddListItem(to, item.name, item.classText, item.date);
  }
}

void CStrategyListDialog::MoveSelected() {
  // The row that moves up into the first freed place is selected afterwards, so pressing the
  // button again continues down the list.
  const int first = m_pLeft->GetNextItem(-1, LVNI_SELECTED);
  if (first < 0) return;
  MoveSelection(m_pLeft, m_pRight);
  SelectListItem(m_pLeft, first);
}

void CStrategyListDialog::MoveSelectedBack() {
  // Rows moved back are appended to the left list, not returned to their former place, and no new
  // selection is made.
  if (m_pRight->GetNextItem(-1, LVNI_SELECTED) < 0) return;
  MoveSelection(m_pRight, m_pLeft);
}

void CStrategyListDialog::MoveAll() {
  // Row 0 is taken each time, so no index has to be corrected. A row the right list already holds
  // is still deleted from the left, which is what lets the loop end.
  while (m_pLeft->GetItemCount() > 0) {
    const ItemTexts item = ReadItem(m_pLeft, 0);
    AddListItem(m_pRight, item.name, item.classText, item.date);
    m_pLeft->DeleteItem(0);
  }
}

int CStrategyListDialog::InsertListItem(CListCtrl* list, int position, const CString& name,
                                        const CString& classText, const CString& date) {
  // A position beyond the end is cut to the row count. A failed insertion returns its negative
  // index, and the other columns are not written.
  const int index = list->InsertItem(std::min(position, list->GetItemCount()), classText, kStrategyImage);
  if (index < 0) return index;
  list->SetItemText(index, 1, name);
  list->SetItemText(index, 2, date);
  list->SetItemData(index, static_cast<DWORD_PTR>(index));
  return index;
}

// path is the dialog's member bound to the path field, read here.
bool CStrategyListDialog::CheckChoice(const CString& path, const char* noChoiceKey, const char* noFileKey) {
  if (AutoOrdering()) {
    FShowIdMsg("", MB_OK, "MSBU_ERROR_AUTOORDER");
    return false;
  }
  // path refers to the dialog's own member, so it holds the typed text only after this call.
  // Testing it earlier would judge the previous value.
  UpdateData(TRUE);
  if (m_pRight->GetItemCount() == 0) {
    FShowIdMsg("", MB_OK, noChoiceKey);
    return false;
  }
  if (path.IsEmpty()) {
    FShowIdMsg("", MB_OK, noFileKey);
    return false;
  }
  return true;
}

// Blocks automatic ordering until the run ends and gives the processor the
// right list's names and class texts, in its order, with the file.
void CStrategyListDialog::HandChoiceOver(const CString& path) {
  // Whoever calls this must see that the block is lifted again: Export and Import do so at the end
  // of their run, and the export dialog does it when it gives up before a run.
  FCannotAutoOrder(1);
  std::vector<std::string> names, classTexts;
  for (int i = 0; i < m_pRight->GetItemCount(); ++i) {
    // Both vectors are filled in step, because the run pairs a name with its class text by index.
    classTexts.emplace_back(m_pRight->GetItemText(i, 0).GetString());
    names.emplace_back(m_pRight->GetItemText(i, 1).GetString());
  }
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  transfer.SetClassTexts(classTexts);
  transfer.SetNames(names);
  transfer.SetFilePath(path.GetString());
}

// ---- export

BEGIN_MESSAGE_MAP(CStrategyExportDlg, CDialog)
  ON_BN_CLICKED(kMoveSelected, OnMoveSelected)
  ON_BN_CLICKED(kMoveAll, OnMoveAll)
  ON_BN_CLICKED(kMoveBack, OnMoveBack)
  ON_BN_CLICKED(kReset, OnResetLists)
  ON_BN_CLICKED(kBrowse, OnBrowse)
  ON_NOTIFY(NM_DBLCLK, kLeftList, OnLeftDoubleClick)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CStrategyExportDlg::CStrategyExportDlg(CWnd* parent) : CStrategyListDialog(IDD, parent) {}

void CStrategyExportDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLeftList, m_listLeft);
  DDX_Control(dx, kRightList, m_listRight);
  DDX_Text(dx, kPathEdit, m_strTarget);
}

BOOL CStrategyExportDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches the list members to their controls, so it
  // has to come before they are used.
  CDialog::OnInitDialog();
  m_pLeft = &m_listLeft;
  m_pRight = &m_listRight;
  SetUpLists("   ");
  m_listLeft.DeleteAllItems();
  m_listRight.DeleteAllItems();
  FillAvailableList();
  return TRUE;
}

void CStrategyExportDlg::FillAvailableList() {
  m_listLeft.DeleteAllItems();
  const CString classText = FGetIdMsg("MCTT_ALERT_STG_NAME").c_str();
  try {
    const QN2::FileManager::Rows rows =
        QN2::FileManager::GetInstance()->GetFileList("where cls = 'msi' order by id asc");
    int position = 0;
    for (const auto& row : rows) {
      // A row that does not reach the date column is skipped, since the code below reads that
      // column.
      if (row.size() <= QN2::FD_DATE) continue;
      const CString name = row[QN2::FD_ID].c_str();
      // Names already chosen stay out of the left list, so an entry does not appear on both sides.
      if (FindListItem(&m_listRight, name, classText)) continue;
      // The position advances only for rows that are shown, which keeps the query's order without
      // gaps.
      InsertListItem(&m_listLeft, position++, name, classText, ShownStrategyDate(row[QN2::FD_DATE]).c_str());
    }
  } catch (const QN2::QN2Error& e) {
    FShowStrMsg("", kErrorIcon, e.what(), "");
  }
}

void CStrategyExportDlg::OnResetLists() {
  // The right list is emptied first; otherwise FillAvailableList would leave out the names still
  // in it.
  m_listRight.DeleteAllItems();
  FillAvailableList();
}

void CStrategyExportDlg::OnLeftDoubleClick(NMHDR*, LRESULT* result) {
  MoveSelected();
  if (result) *result = 0;
}

void CStrategyExportDlg::OnClose() {
  m_listLeft.DeleteAllItems();
  m_listRight.DeleteAllItems();
  CDialog::OnClose();
}

void CStrategyExportDlg::OnBrowse() {
  UpdateData(TRUE);
  CFileDialog dialog(FALSE, kExtension, nullptr, OFN_HIDEREADONLY, FileFilter(), this);
  dialog.m_strInitialDir = DocumentsFolder();
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // The flag belongs to one chosen file. Clearing it before the question keeps an earlier
  // overwrite answer from applying to the new path.
  m_bOverwrite = 0;
  bool take = true;
  if (FileExists(path.GetString())) {
    COverwriteOrAddDlg question(dialog.GetFileName(), this);
    if (question.DoModal() != IDOK) {
      take = false;
    } else if (question.IsOverwrite()) {
      m_bOverwrite = 1;
    } else {
      // Adding to an existing file is accepted only for 9, equal versions. A result of 1 means the
      // file's version sorts lower and gets its message here; a file that could not be read has
      // already shown its own.
      const int version = CStrategyTransfer::Instance().CheckAppendVersion(path.GetString());
      if (version == 1) FShowIdMsg("", MB_OK, "MEDT_VERSION_NOT_APPEND");
      take = version == 9;
    }
  }
  if (!take) return;
  // The target changes only after the questions are answered, so dismissing one keeps the former
  // path.
  m_strTarget = path;
  UpdateData(FALSE);
}

void CStrategyExportDlg::OnOK() {
  if (!CheckChoice(m_strTarget, "MEDE_EXPORT_NO_SELECT", "MEDE_EXPORT_NO_TARGET")) return;
  // The comparison ignores case: "PLAN.DAT" stays, "plan" becomes "plan.dat" and "plan.txt"
  // becomes "plan.txt.dat". The length is tested first because a shorter text cannot hold the
  // ending.
  if (m_strTarget.GetLength() < 4 || m_strTarget.Right(4).CompareNoCase(".dat") != 0) {
    m_strTarget += ".dat";
    UpdateData(FALSE);
  }
  HandChoiceOver(m_strTarget);
  // To overwrite, the old file is deleted here and the export then creates a new one; without
  // that, rows would be added to the old file. A failed removal matters only if the file still
  // exists, so one that is already gone is no error.
  if (m_bOverwrite && std::remove(m_strTarget.GetString()) != 0 && FileExists(m_strTarget.GetString())) {
    FShowStrMsg("", 0, FGetIdMsg("MEDE_EXPORT_INUSE"), "");
    // No run follows, so the block set by HandChoiceOver is lifted here.
    FCannotAutoOrder(0);
    return;
  }
  CDialog::OnOK();
}

// ---- import

BEGIN_MESSAGE_MAP(CStrategyImportDlg, CDialog)
  ON_BN_CLICKED(kBrowse, OnBrowse)
  ON_BN_CLICKED(kMoveSelected, OnMoveSelected)
  ON_BN_CLICKED(kMoveAll, OnMoveAll)
  ON_BN_CLICKED(kMoveBack, OnMoveBack)
  ON_BN_CLICKED(kReset, OnReload)
  ON_EN_CHANGE(kPathEdit, OnPathChange)
  ON_NOTIFY(NM_DBLCLK, kLeftList, OnLeftDoubleClick)
END_MESSAGE_MAP()

CStrategyImportDlg::CStrategyImportDlg(const CString& path, CWnd* parent)
    : CStrategyListDialog(IDD, parent), m_strPath(path) {}

void CStrategyImportDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLeftList, m_listLeft);
  DDX_Control(dx, kRightList, m_listRight);
  DDX_Text(dx, kPathEdit, m_strPath);
}

BOOL CStrategyImportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pLeft = &m_listLeft;
  m_pRight = &m_listRight;
  SetUpLists("  ");
  if (CWnd* hint = GetDlgItem(kImportHint))
    hint->SetWindowText(qnlog::FillMessageText(FGetIdMsg("MEDU_IMPORT_SELECTMSG"), {kExtension}).c_str());
  // The lists stay disabled until there is a path to work with: an opened file, a browsed one or
  // typed text.
  EnableLists(FALSE);
  UpdateData(FALSE);
  RefreshFromFile();
  m_listLeft.DeleteAllItems();
  m_listRight.DeleteAllItems();
  return TRUE;
}

void CStrategyImportDlg::EnableLists(BOOL enable) {
  m_listLeft.EnableWindow(enable);
  m_listRight.EnableWindow(enable);
}

void CStrategyImportDlg::OnPathChange() {
  UpdateData(TRUE);
  // Typing only enables the lists. The file is read when Enter is pressed in the field or the
  // reload button is used.
  if (!m_strPath.IsEmpty()) EnableLists(TRUE);
}

void CStrategyImportDlg::RefreshFromFile() {
  UpdateData(TRUE);
  if (m_strPath.IsEmpty()) return;
  try {
    // Open closes the previous file first. For a missing file it returns -1 without throwing; the
    // query in LoadFileList then throws, and the message is shown there.
    CStrategyFileDb::Instance().Open(m_strPath.GetString(), false);
  } catch (const QNE2::DBError&) {
    FShowStrMsg("", 0, FGetIdMsg("MEDU_IMPORT_ILLEGALFILE"), "");
    return;
  }
  EnableLists(TRUE);
  LoadFileList("");
}

void CStrategyImportDlg::LoadFileList(const std::string& condition) {
  CStrategyFileDb::Rows rows;
  try {
    // The rows are fetched before the left list is emptied, so a failed read leaves the shown rows
    // in place.
    rows = CStrategyFileDb::Instance().SelectRows(condition);
  } catch (const QNE2::DBError&) {
    FShowStrMsg("", 0, FGetIdMsg("MEDU_IMPORT_ILLEGALFILE"), "");
    return;
  }
  m_listLeft.DeleteAllItems();
  const CString classText = FGetIdMsg("MCTT_ALERT_STG_NAME").c_str();
  for (const auto& row : rows) {
    if (row.size() <= QN2::FD_DATE) continue;
    InsertListItem(&m_listLeft, m_listLeft.GetItemCount(), row[QN2::FD_ID].c_str(), classText,
                   ShownStrategyDate(row[QN2::FD_DATE]).c_str());
  }
}

void CStrategyImportDlg::OnBrowse() {
  CFileDialog dialog(TRUE, kExtension, nullptr, OFN_HIDEREADONLY, FileFilter(), this);
  dialog.m_strInitialDir = DocumentsFolder();
  if (dialog.DoModal() != IDOK) return;
  m_strPath = dialog.GetPathName();
  // RefreshFromFile reads the path back from the field, so the new path must be written there
  // first, or the old text would replace it.
  UpdateData(FALSE);
  EnableLists(TRUE);
  RefreshFromFile();
  // The earlier choices were made from the previous file's list and do not carry over.
  m_listRight.DeleteAllItems();
}

void CStrategyImportDlg::OnReload() {
  RefreshFromFile();
  m_listRight.DeleteAllItems();
}

void CStrategyImportDlg::OnLeftDoubleClick(NMHDR*, LRESULT* result) {
  MoveSelected();
  if (result) *result = 0;
}

// Enter never presses OK here: in the path field it reloads the list.
BOOL CStrategyImportDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    CWnd* edit = GetDlgItem(kPathEdit);
    if (edit && msg->hwnd == edit->GetSafeHwnd()) RefreshFromFile();
    // TRUE marks the key as handled, so the dialog does not treat it as its default button,
    // whichever control has the focus.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CStrategyImportDlg::OnOK() {
  if (!CheckChoice(m_strPath, "MEDU_IMPORT_NO_SELECT", "MEDE_IMPORT_NO_TARGET")) return;
  // The base OnOK is not called; the main window is told by message. The strategy file stays open,
  // because ImportOne reads its rows through the same connection.
  HandChoiceOver(m_strPath);
  PostToMain(1);
}

void CStrategyImportDlg::OnCancel() {
  try {
    // No import will close the file after a cancel, so it is closed here. A failure is shown, but
    // the main window is still told.
    CStrategyFileDb::Instance().Close();
  } catch (const QNE2::DBError& e) {
    FShowStrMsg("", kErrorIcon, e.what(), "");
  }
  PostToMain(2);
}

// ---- same-name question

BEGIN_MESSAGE_MAP(CImportSameNameDlg, CDialog)
  ON_BN_CLICKED(3, OnYes)
  ON_BN_CLICKED(4, OnYesToAll)
  ON_BN_CLICKED(1050, OnNo)
  ON_BN_CLICKED(1051, OnNoToAll)
END_MESSAGE_MAP()

CImportSameNameDlg::CImportSameNameDlg(const std::string& name, const std::string& classText, CWnd* parent)
    : CDialog(IDD, parent), m_strName(name.c_str()), m_strClass(classText.c_str()) {}

void CImportSameNameDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 1045, m_strQuestion);
}

BOOL CImportSameNameDlg::OnInitDialog() {
  // The text must be ready before the base call, whose data exchange copies it into the control.
  m_strQuestion = qnlog::FillMessageText(FGetIdMsg("MEDU_IMPORT_SAME_FILE2"), {m_strName.GetString()}).c_str();
  CDialog::OnInitDialog();
  return TRUE;
}

// Whatever the answer, the dialog ends with IDOK and the two fields carry the choice. Any other
// result tells ImportOne that the question was not answered, and the import stops.
void CImportSameNameDlg::Answer(int overwrite, int all) {
  m_nOverwrite = overwrite;
  m_nAll = all;
  EndDialog(IDOK);
}
