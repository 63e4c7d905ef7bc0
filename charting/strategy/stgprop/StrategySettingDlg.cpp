/*
 * Edits the signals of a chart's strategy on a working copy and hands the copy to the chart only
 * when accepted. OnInitDialog copies the chart's strategy into m_pWorking and lists it, or goes on
 * to the add dialog in insert mode. Status and tick changes stay in the list until
 * ApplyListToStrategy stores them in m_pWorking, while deleting, moving and the option dialog work
 * on m_pWorking directly. OnApply then assigns m_pWorking to the chart's strategy and updates the
 * series' bigPointValue. A strategy of class msi gets a one-row view of its own.
 */
#include "StrategySettingDlg.h"

#include <cstdlib>
#include <exception>

#include "AddStrategyDlg.h"
#include "FileManager.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "SignalSettingDlg.h"
#include "StrategyOptionDlg.h"
#include "platform/mfc/app.h"

namespace {

// Registering the same string gives the same number throughout the session, so sender and receiver
// agree on these messages without a shared constant.
const UINT g_comboSelection = RegisterWindowMessageA("WM_XLISTCTRL_COMBO_SELECTION");
const UINT g_comboEscape = RegisterWindowMessageA("WM_XCOMBOLIST_VK_ESCAPE");

constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

std::vector<std::string> ReadFormulaRow(const std::string& id, const std::string& cls) {
  return QN2::FileManager::GetInstance()->GetFile(id, cls, 0, false);
}

// Reads the attribute set as decimal bits. A short row or an empty cell gives 0, that is, no
// kinds. Other text must be a number to its last character: "12" gives 12, while "12x" throws
// QN2Error, which the callers here catch.
int RowAttrSet(const std::vector<std::string>& row) {
  if (row.size() <= QN2::FD_ATTRSET || row[QN2::FD_ATTRSET].empty()) return 0;
  const std::string& text = row[QN2::FD_ATTRSET];
  char* end = nullptr;
  const long bits = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end) throw QN2::QN2Error("attrset is not a number (%s)", text.c_str());
  return static_cast<int>(bits);
}

// Only the exact text "1" counts; a row too short to hold the cell is not verified.
bool RowVerified(const std::vector<std::string>& row) {
  return row.size() > QN2::FD_VERIFIED && row[QN2::FD_VERIFIED] == "1";
}

// False when there is no main window to ask. SendMessage waits for the answer, so OnApply decides
// on the current state.
bool AutomaticOrderingOn() {
  CWnd* main = AfxGetMainWnd();
  return main && main->m_hWnd && main->SendMessage(0x8AE2, 0, 0) != 0;
}

BEGIN_MESSAGE_MAP(CStrategySettingDlg, CStgPropDialog)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_ADD, OnAdd)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_DELETE, OnDelete)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_UP, OnUp)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_DOWN, OnDown)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_SIGNAL, OnSignalSettings)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_OPTIONS, OnOptions)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_OK, OnApply)
  ON_BN_CLICKED(CStrategySettingDlg::IDC_HELP, OnHelp)
  ON_BN_CLICKED(IDCANCEL, OnCancelButton)
  ON_NOTIFY(NM_CLICK, CStrategySettingDlg::IDC_LIST, OnListClick)
  ON_NOTIFY(NM_SETFOCUS, CStrategySettingDlg::IDC_LIST, OnListFocus)
  ON_NOTIFY(NM_DBLCLK, CStrategySettingDlg::IDC_LIST, OnListDoubleClick)
  ON_REGISTERED_MESSAGE(g_comboSelection, OnComboSelection)
END_MESSAGE_MAP()

CStrategySettingDlg::CStrategySettingDlg(CWnd* parent, QN2::Strategy* chartStrategy, QN2::OHLCData* chartSeries,
                                         int mode)
    : CStgPropDialog(IDD, parent),
      m_bInsertMode(mode == 0),
      m_pChartStrategy(chartStrategy),
      m_pChartSeries(chartSeries),
      m_pIndiManager(new QN2::IndiManager) {
  // The order matters: FillSignalList selects entry 0 for a signal that is on and entry 1 for one
  // that is off.
  m_astrStatus.Add(stgprop::Msg("MSBU_ON"));
  m_astrStatus.Add(stgprop::Msg("MSBU_OFF"));
  m_pWorking = m_pIndiManager->NewStrategy();
  if (m_pChartSeries) *m_pIndiManager->NewOHLCData() = *m_pChartSeries;
}

CStrategySettingDlg::~CStrategySettingDlg() {
  // m_pWorking came from the manager and is released through it, so this call has to precede the
  // delete. The chart's strategy and series are not owned here and are left alone.
  m_pIndiManager->DelStrategy();
  delete m_pIndiManager;
}

BOOL CStrategySettingDlg::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_LIST, this);
  m_list.Attach();
  GetWindowText(m_strCaption);
  // The columns and the working copy must both exist before FillSignalList, which writes into the
  // one and reads the other.
  InitColumns();
  CopyChartStrategy();
  m_ids.clear();
  if (m_pChartStrategy) m_pChartStrategy->GetIdList(m_ids);
  // Insert mode opens the add dialog at once, and cancelling there ends this dialog as well. The
  // flag is cleared afterwards, so a later cancel of the add dialog ends this one only when the
  // list is empty.
  if (m_bInsertMode) {
    if (!m_ids.empty()) FillSignalList();
    OnAdd();
    m_bInsertMode = false;
  } else {
    // Exactly one signal of class msi selects the one-row view. The argument is false because
    // m_pWorking already holds the copied strategy and needs no Setup.
    const auto* signals = m_pChartStrategy ? &m_pChartStrategy->GetSySignalList() : nullptr;
    if (signals && signals->size() == 1 && (*signals)[0]->GetField(QN2::FD_CLS) == "msi") {
      m_ids.clear();
      m_pChartStrategy->GetIdList(m_ids);
      ShowMenuSystemStrategy(false);
    } else {
      LockWindowUpdate();
      FillSignalList();
      UnlockWindowUpdate();
    }
  }
  if (m_hWnd) RedrawWindow();
  return TRUE;
}

void CStrategySettingDlg::InitColumns() {
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  CRect client;
  m_list.GetWindowRect(&client);
  const int w = client.Width() - 20;
  // The first five columns take 54/64 of the width and the last takes the rest, including what the
  // integer divisions drop. A list 340 wide gives w = 320, columns of 115, 45, 30, 50 and 30, and
  // 320 - 270 - 2 = 48 for the last.
  const int widths[5] = {w * 23 / 64, w * 9 / 64, w * 6 / 64, w * 10 / 64, w * 6 / 64};
  const int last = w - (widths[0] + widths[1] + widths[2] + widths[3] + widths[4]) - 2;
  const char* keys[6] = {"MSBU_NAME", "MSBU_STATUS", "MSBU_LE", "MSBU_LX", "MSBU_SE", "MSBU_SX"};
  for (int c = 0; c < 6; ++c)
    m_list.InsertColumn(c, stgprop::Msg(keys[c]), c == 0 ? LVCFMT_LEFT : LVCFMT_CENTER, c < 5 ? widths[c] : last);
  {
    // Bitmap 5015 belongs to this library, so the library's handle must be in force while the
    // image list is made.
    AfxResourceModule scope(stgprop::LibraryInstance());
    m_headerImages.Create(5015, 16, 3, RGB(0xFF, 0x00, 0xFF));
  }
  m_list.Header().SetImageList(&m_headerImages);
  for (int c = 0; c < 6; ++c) m_list.Header().SetItemImage(c, 0);
}

// Puts the symbol's multiplier and trade unit over whatever prop held. For codes longer than seven
// characters that start with B, a quantity under 10 becomes 5, the least the option dialog accepts
// for such codes. Without a series prop stays as it is.
void CStrategySettingDlg::SeedTradeProp(QN2::TradeProp& prop) const {
  if (!m_pChartSeries) return;
  const QN2::SymbolInfo& info = m_pChartSeries->GetSymbolInfo();
  prop.bigPointValue = info.bigPointValue;
  prop.tradeUnit = info.tradeUnit;
  if (info.code.size() > 7 && info.code[0] == 'B' && prop.quantity < 10) prop.quantity = 5;
}

// Without a chart strategy m_pWorking stays as NewStrategy made it, but still gets the symbol's
// values.
void CStrategySettingDlg::CopyChartStrategy() {
  if (m_pChartStrategy) *m_pWorking = *m_pChartStrategy;
  QN2::TradeProp prop = m_pWorking->GetTradeProp();
  SeedTradeProp(prop);
  m_pWorking->SetTradeProp(prop);
}

// Rebuilds the list from m_pWorking, so changes that exist only in the list are lost unless
// ApplyListToStrategy ran before. Signals without a formula row are left out, and row advances
// only after a finished one: with ids A, B and C and no formula row for B, A takes row 0 and C row
// 1.
void CStrategySettingDlg::FillSignalList() {
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  m_ids.clear();
  m_pWorking->GetIdList(m_ids);
  int row = 0;
  for (const std::string& id : m_ids) {
    try {
      const std::vector<std::string> file = ReadFormulaRow(id, "lsi");
      if (file.empty()) continue;
      const int attrset = RowAttrSet(file);
      QN2::SySignal* signal = m_pWorking->GetSySignal(id.c_str());
      m_list.InsertItem(row, id.c_str());
      // Only a verified formula gets the on/off choice; otherwise the cell shows a fixed grey
      // text.
      if (RowVerified(file)) {
        m_list.SetComboBox(row, COL_STATUS, TRUE, &m_astrStatus, 2, signal && signal->GetOff() ? 1 : 0);
        OnStatusChanged(row, COL_STATUS);
      } else {
        m_list.SetItemText(row, COL_STATUS, stgprop::Msg("MSBU_NOTVERIFIED"), kGrey, kWhite);
      }
      // A kind has one bit in attrset and one column from COL_LE on; a kind the formula lacks gets
      // no check box here.
      for (int kind = 0; kind < 4; ++kind)
        if (attrset & kKindBits[kind])
          m_list.SetCheckbox(row, COL_LE + kind, signal && signal->GetSigCheck(static_cast<QN2::SIGNAL>(kind)) ? 1 : 0);
      ++row;
    } catch (const QN2::QN2Error& error) {
      // An error after InsertItem leaves a half-filled row at this index, which is removed. An
      // error before it leaves the count equal to row, and nothing is deleted. The loop then goes
      // on with the next id.
      if (row < m_list.GetItemCount()) m_list.DeleteItem(row);
      FStrLog(2, m_strCaption, "signal id:%s [%s]", id.c_str(), error.what());
      FShowStrMsg(m_strCaption.GetString(), MB_OK, error.what(), "");
    }
  }
  m_list.SetRedraw(TRUE);
}

// Makes the row's look and the signal button follow the status text. The button serves the whole
// list, so UpdateMoveButtons calls this for the selected row to make it match the selection.
void CStrategySettingDlg::OnStatusChanged(int row, int column) {
  if (column != COL_STATUS) return;
  if (m_list.GetItemText(row, COL_STATUS) == OffText()) {
    EnableControl(IDC_SIGNAL, FALSE);
    m_list.SetBold(row, COL_STATUS, 0);
    m_list.SetItemText(row, COL_NAME, nullptr, kGrey, kWhite);
  } else {
    EnableControl(IDC_SIGNAL, TRUE);
    m_list.SetBold(row, COL_STATUS, 1);
    m_list.SetEnabled(row, TRUE);
    m_list.SetItemText(row, COL_NAME, nullptr, kBlack, kWhite);
  }
}

// Signals are found by the name in the row, since the list may hold fewer rows than the strategy
// has signals.
void CStrategySettingDlg::ApplyListToStrategy() {
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    QN2::SySignal* signal = m_pWorking->GetSySignal(m_list.GetItemText(row, COL_NAME));
    if (!signal) continue;
    signal->SetOff(m_list.GetItemText(row, COL_STATUS) == OffText());
    for (int kind = 0; kind < 4; ++kind)
      signal->SetSigCheck(static_cast<QN2::SIGNAL>(kind), m_list.GetCheckbox(row, COL_LE + kind) != 0);
  }
}

// Shows the one-row view without the add and move buttons. With setup, the ids in m_ids are first
// built into m_pWorking; otherwise it is shown as it stands. A failed Setup or an empty formula
// row ends the dialog, whereas an unreadable attribute set is only logged and reported.
void CStrategySettingDlg::ShowMenuSystemStrategy(bool setup) {
  for (int id : {IDC_ADD, IDC_UP, IDC_DOWN, IDC_SEPARATOR}) ShowControl(id, FALSE);
  m_list.DeleteAllItems();
  if (setup) {
    // Saved here and set again after Setup, so the trade settings survive even if Setup replaces
    // them.
    const QN2::TradeProp kept = m_pWorking->GetTradeProp();
    try {
      m_pWorking->Setup(m_ids, "msi");
      m_pWorking->SetTradeProp(kept);
    } catch (const std::exception& error) {
      FShowStrMsg(m_strCaption.GetString(), MB_ICONERROR, error.what(), "");
      FStrLog(2, "Strategy", "%s", error.what());
      EndDialog(IDCANCEL);
      return;
    }
  }
  const std::string id = m_ids.empty() ? std::string() : m_ids[0];
  try {
    const std::vector<std::string> file = id.empty() ? std::vector<std::string>() : ReadFormulaRow(id, "msi");
    if (file.empty()) {
      FStrLog(2, "Strategy", "file.size() <= 0");
      EndDialog(IDCANCEL);
      return;
    }
    const int attrset = RowAttrSet(file);
    m_list.InsertItem(0, id.c_str());
    m_list.SetItemText(0, COL_STATUS, OnText());
    for (int kind = 0; kind < 4; ++kind)
      if (attrset & kKindBits[kind]) m_list.SetItemText(0, COL_LE + kind, "*");
  } catch (const QN2::QN2Error& error) {
    FStrLog(2, m_strCaption, "signal id:%s [%s]", id.c_str(), error.what());
    FShowStrMsg(m_strCaption.GetString(), MB_OK, error.what(), "");
  }
  m_list.SetCurSel(0);
  m_list.SetFocus();
}

int CStrategySettingDlg::SelectedRow() const { return m_list.m_hWnd ? m_list.GetCurSel() : -1; }

// Drawing of the whole dialog is held until the list is rebuilt and the row selected, so the
// emptied list does not show in between.
void CStrategySettingDlg::RefreshAndSelect(int row) {
  SetRedraw(FALSE);
  FillSignalList();
  m_list.EnsureVisible(row, FALSE);
  m_list.SetCurSel(row);
  m_list.SetFocus();
  SetRedraw(TRUE);
  RedrawWindow();
}

// Both buttons start enabled and then lose what the position rules out: of three rows, row 0 has
// no Up and row 2 no Down, while a single row or no selection has neither.
void CStrategySettingDlg::UpdateMoveButtons() {
  EnableControl(IDC_UP, TRUE);
  EnableControl(IDC_DOWN, TRUE);
  const int row = SelectedRow();
  const int count = m_list.GetItemCount();
  if (row < 0 || count == 1) {
    EnableControl(IDC_UP, FALSE);
    EnableControl(IDC_DOWN, FALSE);
  } else {
    if (row == count - 1) EnableControl(IDC_DOWN, FALSE);
    if (row == 0) EnableControl(IDC_UP, FALSE);
  }
  if (row >= 0) OnStatusChanged(row, COL_STATUS);
}

// The two output arguments are written only on IDOK, so a caller must test the result before using
// them.
INT_PTR CStrategySettingDlg::RunAddDialog(CString& cls, std::vector<std::string>& ids) {
  CAddStrategyDlg dialog(this);
  const INT_PTR result = stgprop::OpenChildDialog(dialog);
  if (result == IDOK) {
    cls = dialog.m_strClassCode;
    ids = dialog.m_chosenIds;
  }
  return result;
}

void CStrategySettingDlg::OnAdd() {
  CString cls;
  std::vector<std::string> ids;
  if (RunAddDialog(cls, ids) == IDOK) {
    m_ids = ids;
    if (cls == "msi") ShowMenuSystemStrategy(true);
    // The flag is still set only during the call from OnInitDialog, so adding later from the
    // button skips this step.
    if (m_bInsertMode && m_pChartStrategy && m_pChartStrategy->GetSySignalList().empty()) {
      QN2::TradeProp prop = m_pWorking->GetTradeProp();
      SeedTradeProp(prop);
      m_pWorking->SetTradeProp(prop);
    }
    if (m_hWnd) RedrawWindow();
    return;
  }
  if (m_bInsertMode || m_list.GetItemCount() == 0) EndDialog(IDCANCEL);
}

void CStrategySettingDlg::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) {
    FShowStrMsg(m_strCaption.GetString(), MB_OK, stgprop::Msg("MSBM_NOSELSTR").GetString(), "");
    return;
  }
  // By the row's name: rows of signals without a formula row are left out,
  // so a row's position need not be its signal's.
  m_pWorking->DelSySignal(m_list.GetItemText(row, COL_NAME).GetString());
  m_list.SendMessage(g_comboEscape);
  m_list.DeleteItem(row);
  const int count = m_list.GetItemCount();
  // Deleting the last row leaves row equal to the new count: of three rows, deleting row 2 leaves
  // two, and row 1 is selected.
  if (count > 0 && row == count) RefreshAndSelect(count - 1);
}

void CStrategySettingDlg::OnUp() {
  const int row = SelectedRow();
  if (row < 0) {
    FShowStrMsg(m_strCaption.GetString(), MB_OK, stgprop::Msg("MSBM_NOSELSTR").GetString(), "");
    return;
  }
  if (row == 0) {
    m_list.SetFocus();
    return;
  }
  // RefreshAndSelect refills the list from m_pWorking, so statuses and ticks have to be stored
  // there first. The name is read before the refill, while the index still belongs to this signal.
  ApplyListToStrategy();
  m_pWorking->MoveSigUp(m_list.GetItemText(row, COL_NAME).GetString());
  m_list.SendMessage(g_comboEscape);
  RefreshAndSelect(row - 1);
}

void CStrategySettingDlg::OnDown() {
  const int row = SelectedRow();
  if (row < 0) {
    FShowStrMsg(m_strCaption.GetString(), MB_OK, stgprop::Msg("MSBM_NOSELSTR").GetString(), "");
    return;
  }
  if (row == m_list.GetItemCount() - 1) {
    m_list.SetFocus();
    return;
  }
  // Stored before the move for the same reason as in OnUp.
  ApplyListToStrategy();
  m_pWorking->MoveSigDown(m_list.GetItemText(row, COL_NAME).GetString());
  m_list.SendMessage(g_comboEscape);
  RefreshAndSelect(row + 1);
}

void CStrategySettingDlg::OnSignalSettings() {
  const int row = SelectedRow();
  if (row < 0) {
    FShowStrMsg(m_strCaption.GetString(), MB_OK, stgprop::Msg("MSBM_NOSELSTR").GetString(), "");
    return;
  }
  // Double-clicks arrive here without passing the button, so disabling it is not enough and the
  // status is checked again.
  if (m_list.GetItemText(row, COL_STATUS) == OffText()) return;
  QN2::SySignal* signal = m_pWorking->GetSySignal(m_list.GetItemText(row, COL_NAME));
  if (!signal) return;
  CSignalSettingDlg dialog(this, signal);
  stgprop::OpenChildDialog(dialog);
}

void CStrategySettingDlg::OnOptions() {
  // The dialog gets m_pWorking, so accepted options reach the chart only through OnApply.
  CStrategyOptionDlg dialog(this, m_pWorking, m_pChartSeries);
  stgprop::OpenChildDialog(dialog);
}

void CStrategySettingDlg::OnOK() { OnApply(); }

void CStrategySettingDlg::OnApply() {
  // While automatic ordering is on, the dialog stays open and neither the working copy nor the
  // chart is changed.
  if (AutomaticOrderingOn()) {
    FShowStrMsg(m_strCaption.GetString(), MB_OK, stgprop::Msg("MSBU_ERROR_AUTOORDER").GetString(), "");
    return;
  }
  // Must come before the assignment, or the chart would miss the statuses and ticks that exist
  // only in the list.
  ApplyListToStrategy();
  if (m_pChartStrategy) {
    try {
      *m_pChartStrategy = *m_pWorking;
    } catch (const std::exception& error) {
      // A failed assignment ends the dialog as cancelled, before the series is touched.
      FShowStrMsg(m_strCaption.GetString(), MB_ICONERROR, error.what(), "");
      FStrLog(2, m_strCaption, "%s", error.what());
      EndDialog(IDCANCEL);
      return;
    }
  }
  if (m_pChartSeries && m_pChartStrategy) {
    // This is a copy, so a change takes effect only through SetSymbolInfo. A strategy left without
    // signals returns the multiplier to the symbol's default; otherwise the series takes the one
    // from the trade settings.
    QN2::SymbolInfo info = m_pChartSeries->GetSymbolInfo();
    if (m_pChartStrategy->GetSySignalList().empty()) {
      info.bigPointValue = info.defaultBigPointValue;
      m_pChartSeries->SetSymbolInfo(info);
    } else {
      info.bigPointValue = m_pChartStrategy->GetTradeProp().bigPointValue;
      m_pChartSeries->SetSymbolInfo(info);
      m_pChartSeries->CheckNewBarCreatedFlag();
    }
  }
  EndDialog(IDOK);
}

void CStrategySettingDlg::OnCancelButton() { EndDialog(IDCANCEL); }

void CStrategySettingDlg::OnHelp() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_CONTENTS);
}

// The row comes in the first parameter and the column in the second; OnStatusChanged ignores
// columns other than the status.
LRESULT CStrategySettingDlg::OnComboSelection(WPARAM row, LPARAM column) {
  OnStatusChanged(static_cast<int>(row), static_cast<int>(column));
  return 0;
}

void CStrategySettingDlg::OnListClick(NMHDR*, LRESULT* result) {
  UpdateMoveButtons();
  *result = 0;
}

// The list can gain the focus from the keyboard without a click, so the buttons are brought up to
// date here as well.
void CStrategySettingDlg::OnListFocus(NMHDR*, LRESULT* result) {
  UpdateMoveButtons();
  *result = 0;
}

void CStrategySettingDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  OnSignalSettings();
  *result = 0;
}
