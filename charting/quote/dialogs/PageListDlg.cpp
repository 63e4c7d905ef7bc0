// The page name and page list dialogs, and the page commands and board
// command that open them.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <exception>

#include "PageListDlg.h"
#include "QNLog.h"
#include "QuoteModel.h"

namespace {

// Two modal dialogs ask for a page name, one by typing and one by picking from the stored pages,
// and the page and board commands below act on the answer. A caller fills in the caption, the
// taken names or the resource handle before DoModal, and reads m_name only after IDOK. Deleting
// and renaming go straight to the page store while the list dialog is still open, so cancelling
// the list does not undo them.
const CString kKind("PAGE");

CStringArray StoredPageNames() {
  CStringArray names;
  ListQuotePages(kKind, names);
  return names;
}

void ShowException(const std::exception& error) { FShowStrMsg("", MB_ICONINFORMATION, error.what(), ""); }

}  // namespace

CStringArray FillStoredNames(CListCtrl& list, const CString& kind, int format) {
  CRect frame;
  list.GetWindowRect(&frame);
  list.DeleteAllItems();
  // Dropping the old column first keeps a second fill from adding another one beside it.
  list.DeleteColumn(0);
  list.InsertColumn(0, " ", format, frame.Width() - 20);
  CStringArray names;
  ListQuotePages(kind, names);
  for (int i = 0; i < names.GetSize(); ++i) {
    // The row that InsertItem returns is the one selected, since a sorting list may place the item
    // elsewhere than asked.
    const int item = list.InsertItem(list.GetItemCount(), names[i]);
    if (i == 0) list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  return names;
}

// ---- page name

IMPLEMENT_DYNAMIC(CNewPortfolioDlg, CDialog)
BEGIN_MESSAGE_MAP(CNewPortfolioDlg, CDialog)
ON_BN_CLICKED(CNewPortfolioDlg::kOkButton, OnNewpageBnOk)
ON_BN_CLICKED(CNewPortfolioDlg::kCancelButton, OnCancel)
END_MESSAGE_MAP()

CNewPortfolioDlg::CNewPortfolioDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CNewPortfolioDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  // OnRename leaves the caption empty and so gets the rename title; the new-page commands set
  // their own.
  if (m_caption.IsEmpty()) m_caption = FGetIdMsg("MQTT_QTE_DLGTITLE_RENAME");
  SetWindowText(m_caption);
  return TRUE;
}

// Enter arrives as IDOK while the visible button has its own id, so both are led to the same
// checks.
void CNewPortfolioDlg::OnOK() { OnNewpageBnOk(); }

void CNewPortfolioDlg::OnNewpageBnOk() {
  CString name;
  GetDlgItem(kName)->GetWindowText(name);
  // Only trailing blanks go: "  A " becomes "  A", and a name of blanks alone becomes empty and is
  // refused below.
  name.TrimRight(' ');
  if (name.IsEmpty()) {
    FShowIdMsg("", MB_ICONINFORMATION, "MQTI_INPUT_PORTFOLIO");
    return;
  }
  // The check runs against the names the caller copied before opening. On a rename they include
  // the page's present name, so confirming it unchanged is refused too.
  for (int i = 0; i < m_existing.GetSize(); ++i)
    if (m_existing[i] == name) {
      FShowIdMsg("", MB_ICONINFORMATION, "MQTI_EXIST_PORTFOLIO");
      return;
    }
  m_name = name;
  EndDialog(IDOK);
}

// ---- page list

IMPLEMENT_DYNAMIC(CPageListDlg, CDialog)
BEGIN_MESSAGE_MAP(CPageListDlg, CDialog)
ON_BN_CLICKED(CPageListDlg::kDelete, OnDelete)
ON_BN_CLICKED(CPageListDlg::kRename, OnRename)
ON_BN_CLICKED(CPageListDlg::kHelp, OnHelp)
ON_NOTIFY(NM_DBLCLK, CPageListDlg::kList, OnListDblClk)
END_MESSAGE_MAP()

CPageListDlg::CPageListDlg(int save, CWnd* parent) : CDialog(kTemplate, parent), m_mode(save) {}

void CPageListDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
}

BOOL CPageListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  FillStoredNames(m_list, kKind, LVCFMT_LEFT);
  GetDlgItem(IDOK)->SetWindowText(FGetIdMsg(m_mode ? "MQTT_DAT_SAVE" : "MQTT_DAT_OPEN").c_str());
  // The template is loaded by now, so the caller's resource handle can come back; null means the
  // caller had switched nothing.
  if (m_prevResources) AfxSetResourceHandle(m_prevResources);
  return TRUE;
}

void CPageListDlg::OnHelp() { OpenQuoteManual(); }

int CPageListDlg::Selected() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

CString CPageListDlg::SelectedName() const {
  const int row = Selected();
  if (row < 0) return CString();
  CString name = m_list.GetItemText(row, 0);
  name.TrimRight(' ');
  return name;
}

void CPageListDlg::OnOK() {
  const CString name = SelectedName();
  if (name.IsEmpty()) {
    FShowIdMsg("", MB_ICONINFORMATION, "MQTI_INPUT_NAME");
    return;
  }
  m_name = name;
  EndDialog(IDOK);
}

void CPageListDlg::OnListDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  // A double click that leaves no row selected does nothing, instead of raising the message about
  // a missing name.
  if (Selected() >= 0) OnOK();
}

void CPageListDlg::OnDelete() {
  const int row = Selected();
  if (row < 0) return;
  const CString name = m_list.GetItemText(row, 0);
  if (FShowIdMsg("", MB_YESNO, "MQTQ_CONFIRM_DELETE", name.str()) == IDNO) return;
  try {
    // The row is removed only after the store has deleted the page; a false result leaves the list
    // as it was, without a message.
    if (!DeleteQuotePage(kKind, name)) return;
  } catch (const std::exception& error) {
    ShowException(error);
    return;
  }
  m_list.DeleteItem(row);
  const int count = m_list.GetItemCount();
  if (count == 0) return;
  // The selection stays at the same position, or moves to the new last row: deleting row 2 of rows
  // 0 to 2 leaves two, so row 1 is selected.
  const int next = row < count ? row : count - 1;
  m_list.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CPageListDlg::OnRename() {
  const int row = Selected();
  if (row < 0) return;
  CNewPortfolioDlg rename;
  rename.m_existing.Copy(StoredPageNames());
  if (rename.DoModal() != IDOK) return;
  try {
    if (!RenameQuotePage(kKind, m_list.GetItemText(row, 0), rename.m_name)) return;
  } catch (const std::exception& error) {
    ShowException(error);
    return;
  }
  m_list.SetItemText(row, 0, rename.m_name);
}

// ---- the page's and the board's commands

int CQuoteDlg::ConfirmPageName(const CString& name) {
  const CString format = FGetIdMsg("MQTT_DAT_NEW_PAGENAME");
  bool standard = false;
  // A name equal to the format filled with 0, 1, 2 or 3 counts as automatic, and only then is the
  // user asked for a real one.
  for (int i = 0; i < 4 && !standard; ++i) {
    CString automatic;
    automatic.Format(format, i);
    standard = name == automatic;
  }
  if (!standard) return 1;
  CNewPortfolioDlg dialog;
  dialog.m_caption = FGetIdMsg("MQTT_MENU_NEWPAGE");
  dialog.m_existing.Copy(StoredPageNames());
  AfxResourceModule scope(QuoteModuleHandle());
  // 0 tells the caller that the user cancelled, and pageFileName is unchanged; 1 means go on.
  if (dialog.DoModal() != IDOK) return 0;
  pageFileName = dialog.m_name;
  return 1;
}

void CQuoteDlg::OnNewPage() {
  CNewPortfolioDlg dialog;
  dialog.m_caption = FGetIdMsg("MQTT_MENU_NEWPAGE");
  dialog.m_existing.Copy(StoredPageNames());
  AfxResourceModule scope(QuoteModuleHandle());
  if (dialog.DoModal() != IDOK) return;
  ResetToDefaultTemplate(0);
  // Assigned after the reset, so the chosen name stands whatever the reset does to pageFileName.
  pageFileName = dialog.m_name;
}

CString CQuoteContainDlg::AskPageToOpen() {
  CPageListDlg dialog(0);
  dialog.m_prevResources = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  const INT_PTR result = dialog.DoModal();
  // Needed although OnInitDialog restores the handle as well: DoModal can fail before it gets
  // there.
  AfxSetResourceHandle(dialog.m_prevResources);
  // An empty result can only mean no choice, because OnOK does not accept an empty name.
  return result == IDOK ? dialog.m_name : CString();
}
