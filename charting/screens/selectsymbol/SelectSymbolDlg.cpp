// The currency-pair picker: opening, the user's actions, the result and the
// settings kept in the home's "master\marketinfo.ini" between openings.
#include "SelectSymbolDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/profile.h"

namespace selectsymbol {

// The index is the one of the side list; each index other than 0 and 1 gives M.
char SideLetter(int index) { return index == 0 ? 'S' : index == 1 ? 'B' : 'M'; }

// A stored height above 720 is replaced by 520, while 720 itself stays. The -1 that stands for no
// stored height passes unchanged.
int HeldWindowHeight(int value) { return value > 720 ? 520 : value; }

// A height of 520, the value HeldWindowHeight puts in for too large ones, sets the splitter to 220
// whatever was stored. The result is then kept 50 from both ends: a stored 400 with h = 300 gives
// 250. If h is below 100 the lower end wins, so h = 80 gives 30.
int SplitterStart(int storedPos, int storedHeight, int h) {
  int p = storedPos;
  if (storedHeight == 520) p = 220;
  const int q = std::max(p, 50);
  return q > h - 50 ? h - 50 : q;
}

}  // namespace selectsymbol

CString LoadText(UINT id) {
  // Makes the string come from this picker's own module while the scope lives.
  AfxResourceModule scope("QMSelectSymbol", 0);
  CString text;
  text.LoadString(id);
  if (text.GetLength() > 1023) text = text.Left(1023);
  return text;
}

BEGIN_MESSAGE_MAP(CSelectSymbolDlg, CQNBaseDlg)
  ON_BN_CLICKED(IDC_RUN, OnSearch)
  ON_CBN_SELCHANGE(IDC_GROUP, OnGroupSelChange)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SYMBOLS, OnSymbolChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_CONTRACTS, OnDblClkContract)
  ON_NOTIFY(NM_DBLCLK, IDC_SYMBOLS, OnDblClkSymbol)
  ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
  ON_BN_CLICKED(IDC_SELECT_NONE, OnSelectNone)
  ON_BN_CLICKED(IDC_GRP_COMMODITY, OnGroupRadio)
  ON_BN_CLICKED(IDC_GRP_EXCHANGE, OnGroupRadio)
  ON_BN_CLICKED(IDC_GRP_CATEGORY, OnGroupRadio)
  ON_BN_CLICKED(IDC_FMT_MONTH, OnFormatRadio)
  ON_BN_CLICKED(IDC_FMT_ORDINAL, OnFormatRadio)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CSelectSymbolDlg::CSelectSymbolDlg(CWnd* parent) : CQNBaseDlg(IDD, parent) {}

CSelectSymbolDlg::~CSelectSymbolDlg() {
  // The port is made in OnInitDialog, so a dialog that was never opened has none.
  if (m_pPort) m_pPort->Detach();
}

void CSelectSymbolDlg::DoDataExchange(CDataExchange* dx) {
  CQNBaseDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_PLACEHOLDER, m_wndPlaceholder);
  DDX_Control(dx, IDC_GROUP, m_wndGroup);
  DDX_Control(dx, IDC_SYMBOLS, m_wndSymbols);
  DDX_Control(dx, IDC_CONTRACTS, m_wndContracts);
  DDX_Control(dx, IDC_PAIRS, m_wndPairs);
  DDX_Control(dx, IDC_SIDES, m_wndSides);
  DDX_Text(dx, IDC_SEARCH, m_strSearch);
  // A radio member holds the index within its group, counted from 0, or -1 when none is checked.
  // The order of the group buttons must match the key table in OnGroupSelChange.
  DDX_Radio(dx, IDC_BY_CODE, m_nSearchOption);
  DDX_Radio(dx, IDC_GRP_COMMODITY, m_nGroupOption);
  DDX_Radio(dx, IDC_FMT_MONTH, m_nFormatOption);
}

// Tells a missing key from an empty one, which the plain profile call cannot do when the default
// is an empty string. Both return an empty text, so a caller that cares has to pass present.
CString CSelectSymbolDlg::Setting(const char* key, bool* present) const {
  char buffer[1024] = {};
  // A key is present when the default marker does not come back.
  GetPrivateProfileStringA(m_strSection, key, "\x01", buffer, sizeof buffer, m_strSettingsFile);
  const bool found = !(buffer[0] == '\x01' && buffer[1] == 0);
  if (present) *present = found;
  return found ? CString(buffer) : CString();
}

void CSelectSymbolDlg::WriteSetting(const char* key, const CString& value) const {
  WritePrivateProfileStringA(m_strSection, key, value, m_strSettingsFile);
}

// Fills the members that later steps of OnInitDialog use. The file name and the section come
// first, as every Setting call depends on them.
void CSelectSymbolDlg::LoadSettings() {
  m_strSettingsFile.Format("%s\\master\\marketinfo.ini", FnGetCommonData(OVPATH_HOME).c_str());
  char buffer[1024] = {};
  GetPrivateProfileStringA("TARGET", "MARKET", "QUORVNET", buffer, sizeof buffer, m_strSettingsFile);
  // The file itself names the section to use. A MARKET key that is present but empty falls back in
  // the same way as a missing one.
  m_strSection = buffer[0] ? buffer : "QUORVNET";
  // A missing key gives an empty text, which atoi turns into 0, the first button of the group.
  m_nFormatOption = atoi(Setting("FUTURE_MONTHFORMATTYPE"));
  const CString code = GetParam("CODE");
  // A code from the caller wins if it exists in the master. Otherwise the last choice stored by
  // OnOK is taken, and a stored code that no longer exists is emptied. If nothing was stored, the
  // caller's unknown code stays as it is.
  if (!code.IsEmpty() && FIsExistSCode(code.GetString(), "")) {
    m_strContractPreselect = code;
    m_strSymbolPreselect =
        FGetValueWithSCode(code.GetString(), static_cast<QNMASTERDEF::enumMasterIndex>(25), "").c_str();
  } else {
    m_strContractPreselect = code;
    bool present = false;
    const CString last = Setting("LastSCode", &present);
    if (present) {
      m_strContractPreselect = last;
      if (!FIsExistSCode(last.GetString(), "")) m_strContractPreselect.Empty();
    }
    const CString refcode = Setting("LastRefcode", &present);
    if (present) m_strSymbolPreselect = refcode;
  }
  m_nSearchOption = atoi(Setting("SEARCH_OPTION"));
  m_nGroupOption = atoi(Setting("GROUP_OPTION"));
  m_nWindowHeight = selectsymbol::HeldWindowHeight(
      static_cast<int>(GetPrivateProfileIntA(m_strSection, "C_WINDOW_HEIGHT", -1, m_strSettingsFile)));
}

// The placeholder control in the dialog template marks the area. Its rectangle comes in screen
// coordinates and must be turned into the dialog's before the splitter is created there.
void CSelectSymbolDlg::CreateSplitter() {
  CRect rect;
  m_wndPlaceholder.GetWindowRect(&rect);
  ScreenToClient(&rect);
  // The 2 in the style is the splitter's horizontal bit: symbols above, contracts below, each with
  // a minimum of 50.
  m_wndSplitter.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | 2, this, &m_wndSymbols, &m_wndContracts,
                       IDC_SPLITTER, rect, 50, 50);
}

void CSelectSymbolDlg::InitLists() {
  // Comes first because it moves and resizes both lists, and the column widths are measured from
  // them.
  CreateSplitter();
  GetParam("PARAM_POSSIBLE_MULTISELECT");  // the contract list allows several rows whatever it says
  struct Column {
    CString text;
    double share;
  };
  const CString code = FGetIdMsg("MCTT_DAT_SYMBOL").c_str();
  const CString name = FGetIdMsg("MCTT_DAT_SYMBOLNAME").c_str();
  const auto setup = [](CListCtrl& list, const std::vector<Column>& columns) {
    CRect client;
    list.GetClientRect(&client);
    // Room for the vertical scroll bar is left free, so that its appearance does not force a
    // horizontal one. With 400 of width and a bar of 17, 383 is shared out: 153 and 229 for the
    // two symbol columns.
    const int room = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
    for (size_t i = 0; i < columns.size(); ++i)
      list.InsertColumn(static_cast<int>(i), columns[i].text, LVCFMT_LEFT, static_cast<int>(room * columns[i].share));
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  };
  setup(m_wndSymbols, {{code, 0.4}, {name, 0.6}});
  setup(m_wndContracts, {{code, 0.2}, {name, 0.5}, {LoadText(IDS_MATURITY), 0.3}});
}

BOOL CSelectSymbolDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  AfxResourceModule scope("QMSelectSymbol", 0);
  m_pPort = std::make_unique<QN2::QnPortWin>(m_hWnd, 0);
  if (!m_pPort->Attach("")) {
    FShowStrMsg("", MB_ICONERROR, "Attaching port failed", "");
    return -1;
  }
  // Taken before anything resizes the dialog; OnGetMinMaxInfo uses it as the limit.
  GetWindowRect(&m_rcInitial);
  // The settings have to be known before the group list is filled, since they hold the group
  // option and the codes to preselect.
  LoadSettings();
  LoadExchanges();
  InitLists();
  FillGroupCombo();
  // The pair and side lists open with nothing chosen: the user picks both.
  m_wndPairs.SetCurSel(-1);
  m_wndSides.SetCurSel(-1);
  // Until now the handlers for list and group changes return at once, so filling the controls does
  // not set off queries or overwrite stored settings.
  m_bInitialised = 1;
  CenterWindow(GetParent());
  CRect splitter;
  m_wndSplitter.GetWindowRect(&splitter);
  const int h = splitter.Height();
  const int stored = static_cast<int>(GetPrivateProfileIntA(m_strSection, "C_SPLITTER_POS", h / 2, m_strSettingsFile));
  // SetSplitPos does not clamp, so the stored value is brought into range for the present height
  // first.
  m_wndSplitter.SetSplitPos(selectsymbol::SplitterStart(stored, m_nWindowHeight, h));
  ShowWindow(SW_SHOW);
  return TRUE;
}

// Works on m_strSearch as it stands, so callers run UpdateData(TRUE) beforehand. A % typed by the
// user counts as the wildcard *: "US%" is searched as "US*". Without a chosen group nothing
// happens.
void CSelectSymbolDlg::RefreshSymbols() {
  const int selected = m_wndGroup.GetCurSel();
  if (selected < 0) return;
  CString group;
  m_wndGroup.GetLBText(selected, group);
  m_strSearch.Replace("%", "*");
  QuerySymbols(group, m_strSearch);
}

// Checks in a fixed order and leaves the dialog open if one fails: pair and side chosen, focus not
// in the search field, a symbol row selected. The parameters and settings are written only after
// that.
void CSelectSymbolDlg::OnOK() {
  const int pair = m_wndPairs.GetCurSel();
  const int side = m_wndSides.GetCurSel();
  if (pair < 0 || side < 0) {
    AfxMessageBox(LoadText(IDS_CHOOSE), MB_OK);
    return;
  }
  UpdateData(TRUE);
  CWnd* focus = CWnd::GetFocus();
  // Enter in the search field triggers the default button, so here it starts the search and does
  // not close the dialog.
  if (focus && focus->GetDlgCtrlID() == IDC_SEARCH && focus->GetParent() == this) {
    RefreshSymbols();
    return;
  }
  const int row = m_wndSymbols.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  const char letter = selectsymbol::SideLetter(side);
  // The pair's code plus the side letter: code "123" with side index 1 gives "123B". Indexes from
  // 100 up are not looked up in the table and leave the letter alone.
  CString code = (pair < 100 ? m_PairCodes[pair] : CString()) + CString(letter);
  CString pairName;
  m_wndPairs.GetLBText(pair, pairName);
  const CString name = pairName + "_" + CString(letter);
  // A master whose codes do not end in the side letter lists no symbol of
  // that code: the listed symbol that bears the chosen pair and side's name
  // is the one chosen.
  bool listed = false;
  CString named;
  for (int i = 0; i < m_wndSymbols.GetItemCount(); ++i) {
    if (m_wndSymbols.GetItemText(i, 0) == code) listed = true;
    // The first row with the fitting name is kept; later ones with the same name are ignored.
    if (named.IsEmpty() && m_wndSymbols.GetItemText(i, 1) == name) named = m_wndSymbols.GetItemText(i, 0);
  }
  if (!listed && !named.IsEmpty()) code = named;
  // This parameter is a list in which a comma follows each code, hence the comma after a single
  // one.
  SetParam("PARAM_CODES_MULTISELECTED", code + ",");
  SetParam("CODE", code);
  SetParam("NAME", name);
  UpdateData(FALSE);
  // The selected row's code is stored, which may differ from the chosen code. LoadSettings reads
  // the two back as separate preselections.
  WriteSetting("LastRefcode", m_wndSymbols.GetItemText(row, 0));
  WriteSetting("LastSCode", code);
  CString number;
  number.Format("%d", m_nSearchOption);
  WriteSetting("SEARCH_OPTION", number);
  number.Format("%d", m_nGroupOption);
  WriteSetting("GROUP_OPTION", number);
  number.Format("%d", m_nFormatOption);
  WriteSetting("FUTURE_MONTHFORMATTYPE", number);
  EndDialog(IDOK);
}

void CSelectSymbolDlg::OnCancel() { EndDialog(IDCANCEL); }

void CSelectSymbolDlg::OnSearch() {
  UpdateData(TRUE);
  RefreshSymbols();
  // Whether anything was found is judged by a selected row, not by the number of rows.
  if (m_wndSymbols.GetNextItem(-1, LVNI_SELECTED) < 0) FShowIdMsg("", MB_ICONWARNING, "MCTW_NOTFOUNDSYMBOL");
}

void CSelectSymbolDlg::OnGroupSelChange() {
  if (!m_bInitialised) return;
  UpdateData(TRUE);
  RefreshSymbols();
  const int selected = m_wndGroup.GetCurSel();
  if (selected < 0) return;
  static const char* const kKeys[] = {"GRPTYPE_COMMODITY", "GRPTYPE_EXCHANGE", "GRPTYPE_CATEGORY"};
  // The option is -1 when no button is checked, which must not index the table.
  if (m_nGroupOption < 0 || m_nGroupOption > 2) return;
  CString text;
  m_wndGroup.GetLBText(selected, text);
  WriteSetting(kKeys[m_nGroupOption], text);
}

// The checked button is read first, because the list is filled according to it. The second
// UpdateData writes the members back to the controls.
void CSelectSymbolDlg::OnGroupRadio() {
  if (!m_bInitialised) return;
  UpdateData(TRUE);
  FillGroupCombo();
  UpdateData(FALSE);
}

void CSelectSymbolDlg::OnFormatRadio() {
  UpdateData(TRUE);
  ShowContracts(TRUE);
}

// This notification comes for every change of a row's state, so moving the selection can run it
// more than once: for the row left and for the row entered.
void CSelectSymbolDlg::OnSymbolChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  if (!m_bInitialised) return;
  UpdateData(TRUE);
  ShowContracts(FALSE);
}

void CSelectSymbolDlg::OnSelectAll() {
  if (m_wndSymbols.GetNextItem(-1, LVNI_SELECTED) < 0) return;
  for (int i = 0; i < m_wndContracts.GetItemCount(); ++i) m_wndContracts.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

// Clears the selection but then selects the topmost visible row, so a list with rows keeps one
// selected. Scrolled down to row 5, it is row 5 that stays.
void CSelectSymbolDlg::OnSelectNone() {
  if (m_wndSymbols.GetNextItem(-1, LVNI_SELECTED) < 0) return;
  for (int i = 0; i < m_wndContracts.GetItemCount(); ++i) m_wndContracts.SetItemState(i, 0, LVIS_SELECTED);
  if (m_wndContracts.GetItemCount() > 0)
    m_wndContracts.SetItemState(std::max(0, m_wndContracts.GetTopIndex()), LVIS_SELECTED, LVIS_SELECTED);
}

// A symbol is taken by double click just when it has no contracts; otherwise the user goes on to
// choose in the contract list.
void CSelectSymbolDlg::OnDblClkSymbol(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  if (m_wndSymbols.GetNextItem(-1, LVNI_SELECTED) >= 0 && m_wndContracts.GetItemCount() == 0) OnOK();
}

void CSelectSymbolDlg::OnDblClkContract(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  if (m_wndContracts.GetNextItem(-1, LVNI_SELECTED) >= 0) OnOK();
}

// The file name is empty if opening stopped before LoadSettings, and nothing is written then. The
// splitter can still be asked for its position, because a window gets WM_DESTROY before its
// children are destroyed.
void CSelectSymbolDlg::OnDestroy() {
  if (!m_strSettingsFile.IsEmpty()) {
    CString number;
    number.Format("%d", m_wndSplitter.GetSafeHwnd() ? m_wndSplitter.GetSplitPos() : 0);
    WriteSetting("C_SPLITTER_POS", number);
    number.Format("%d", m_nWindowHeight);
    WriteSetting("C_WINDOW_HEIGHT", number);
  }
  CQNBaseDlg::OnDestroy();
}

// The smallest and the largest width are the same, so the user can change the height alone, and
// not below the initial one. The message also arrives while the window is being created, before
// m_rcInitial is set, hence the check.
void CSelectSymbolDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  CQNBaseDlg::OnGetMinMaxInfo(info);
  if (!m_bInitialised) return;
  info->ptMinTrackSize.x = m_rcInitial.Width();
  info->ptMinTrackSize.y = m_rcInitial.Height();
  info->ptMaxTrackSize.x = m_rcInitial.Width();
}

void CSelectSymbolDlg::OnWindowPosChanged(WINDOWPOS* pos) {
  CQNBaseDlg::OnWindowPosChanged(pos);
  // Repaints at once and does not wait for the paint message, so the content keeps up while the
  // window is being resized.
  UpdateWindow();
}
