// The candle-pattern list page: every verified pattern formula with a
// check box that adds it to the chart's base series or removes it again.
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "CandlePatternDlgs.h"
#include "FileManager.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "OHLCData.h"
#include "QN2Error.h"
#include "QNBaseDlg.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

namespace {
// Lists pattern formulas with check boxes and brings the chart's indicators into line with them. A
// click, double click or key arms a timer, and OnTimer then adds or removes the indicator of one
// row, while OnQuery goes through the whole list. Both add through ApplyItem, which runs the
// formula on series 0 before the chart gets the indicator. Setting a box from code changes only
// the box, since no handler listens for item changes. Layout stacks the controls from the bottom
// up and fits the page's width to the list.
constexpr UINT kList = 254, kSelectAll = 251, kClearAll = 252, kQuery = 253, kNotes = 299, kNotesFrame = 300,
               kSplitter = 265;
constexpr int kNotesOption = 22;
}  // namespace

BEGIN_MESSAGE_MAP(CCandlePatternListDlg, CDialog)
  ON_BN_CLICKED(kSelectAll, OnSelectAll)
  ON_BN_CLICKED(kClearAll, OnClearAll)
  ON_BN_CLICKED(kQuery, OnQuery)
  ON_BN_CLICKED(kNotes, OnShowNotes)
  ON_NOTIFY(NM_CLICK, kList, OnListClick)
  ON_NOTIFY(NM_RCLICK, kList, OnListClick)
  ON_NOTIFY(NM_DBLCLK, kList, OnListDoubleClick)
  ON_NOTIFY(NM_RDBLCLK, kList, OnListDoubleClick)
  ON_NOTIFY(LVN_KEYDOWN, kList, OnListKey)
  ON_NOTIFY(CSplitterBar::kMovedCode, kSplitter, OnSplitterMoved)
  ON_WM_TIMER()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CCandlePatternListDlg::CCandlePatternListDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CCandlePatternListDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, m_listPatterns);
  DDX_Check(dx, kNotes, m_bShowNotes);
}

BOOL CCandlePatternListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect bar;
  if (CWnd* placeholder = GetDlgItem(kSplitter)) {
    placeholder->GetWindowRect(&bar);
    ScreenToClient(&bar);
    // The placeholder stays as a window but gives up its id, so that kSplitter stands for the bar
    // created next.
    placeholder->SetDlgCtrlID(0);
  }
  m_wndSplitter.Create(WS_CHILD | WS_VISIBLE, bar, this, kSplitter);
  m_wndSplitter.SetOrientation(1);
  m_wndSplitter.SetRange(2, 500);
  FillList();
  // Runs Layout at once; it has to come after the splitter's creation, or the bar would not be
  // placed in this pass.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  if (m_pChartCtrl) m_bShowNotes = m_pChartCtrl->GetChartOption(kNotesOption);
  UpdateData(FALSE);
  return TRUE;
}

void CCandlePatternListDlg::FillList() {
  CRect client;
  m_listPatterns.GetClientRect(&client);
  m_listPatterns.InsertColumn(0, inddlg::Text("MCTT_DAT_NAME"), LVCFMT_LEFT,
                              client.Width() - GetSystemMetrics(SM_CXVSCROLL));
  m_listPatterns.SetExtendedStyle(m_listPatterns.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  try {
    for (const QN2::FormulaRow& row : inddlg::VerifiedIndicatorRows()) {
      // The attribute column holds a decimal number of bits: 528 is 0x210, contains 0x200 and is
      // listed, while 16 gives 0 and is skipped.
      if (!(std::atoi(row[QN2::FD_ATTRSET].c_str()) & inddlg::kAttrPattern)) continue;
      const int index = m_listPatterns.InsertItem(m_listPatterns.GetItemCount(), row[QN2::FD_ID].c_str());
      m_listPatterns.SetItemData(index, 6);
      if (m_pChartCtrl && m_pChartCtrl->FindIndicator(row[QN2::FD_ID].c_str(), 0)) m_listPatterns.SetCheck(index, TRUE);
    }
  } catch (const std::exception& e) {
    CString title = AfxGetAppName() ? AfxGetAppName() : "";
    FShowStrMsg(title.GetString(), 16, e.what(), "");
  }
}

// Clears the box of every row with exactly this text; the chart's indicator is not touched.
void CCandlePatternListDlg::UncheckItem(CString name) {
  for (int i = 0; i < m_listPatterns.GetItemCount(); ++i)
    if (m_listPatterns.GetItemText(i, 0) == name) m_listPatterns.SetCheck(i, FALSE);
}

// Each part that is missing becomes empty text, so with no screen and no chart control the result
// is " : ()".
CString CCandlePatternListDlg::ChartDescription() const {
  CString workspace = m_pScreen ? m_pScreen->WorkspaceTitle() : CString();
  QN2::OHLCData* base = m_pChartCtrl ? m_pChartCtrl->GetOHLCData(0) : nullptr;
  CString text;
  text.Format("%s : %s(%s)", workspace.GetString(), base ? base->GetSymbolName().c_str() : "",
              base ? qcchart::FormatPeriodName(base->GetPeriodType(), base->GetInterval()).GetString() : "");
  return text;
}

namespace {
// A calculation that failed: a formula error is shown and logged, any
// other failure only logged. The caller decides what becomes of the indicator.
bool RunFailed(QN2::Indicator* indicator, QN2::OHLCData* series, const CString& chart, bool* shown) {
  *shown = false;
  // Handlers are tried in order, so a QN2Error gets the message and sets shown, and other standard
  // exceptions go to the log alone. OnQuery uses shown to tell the two apart.
  try {
    indicator->ExecScript(*series);
    return false;
  } catch (const QN2::QN2Error&) {
    const std::string text =
        qnlog::FillMessageText(FGetIdMsg("MCTW_ERRORBAR2RIGHT"), {chart.GetString(), indicator->GetTitle()});
    FShowStrMsg("", 16, text, "");
    inddlg::LogIndicatorError(text);
    *shown = true;
  } catch (const std::exception& e) {
    inddlg::LogIndicatorError("[" + indicator->GetTitle() + "] " + e.what());
  }
  return true;
}
}  // namespace

// Takes a new indicator from the manager, sets it up, runs it on series 0 and adds it to the chart
// only when both steps succeed. On each failing path handled here the indicator goes back through
// DelIndicator, so none is left with the manager unadded.
void CCandlePatternListDlg::ApplyItem(const CString& name) {
  if (!m_pChartCtrl) return;
  QN2::IndiManager* manager = m_pChartCtrl->GetIndiManager();
  QN2::OHLCData* base = m_pChartCtrl->GetOHLCData(0);
  QN2::Indicator* indicator = manager->NewIndicator();
  bool shown = false;
  try {
    indicator->Setup(name.GetString(), "lid", false);
  } catch (const std::exception& e) {
    inddlg::LogIndicatorError("[" + std::string(name) + "] " + e.what());
    manager->DelIndicator(indicator);
    return;
  }
  // The null test comes first and keeps the run from using a missing base series.
  if (!base || RunFailed(indicator, base, ChartDescription(), &shown)) {
    manager->DelIndicator(indicator);
    return;
  }
  indicator->SetOhlcId(0);
  m_pChartCtrl->AddIndicator(indicator, -1, -1, "", 0);
}

namespace {
int HitItem(const CListCtrl& list) {
  POINT cursor{};
  GetCursorPos(&cursor);
  list.ScreenToClient(&cursor);
  for (int i = 0; i < list.GetItemCount(); ++i) {
    CRect row;
    if (list.GetItemRect(i, &row, LVIR_BOUNDS) && row.PtInRect(cursor)) return i;
  }
  return -1;
}
}  // namespace

// SetTimer repeats until killed, so the timer is stopped first and runs once per arming. Working
// 50 ms later means the check state is read after the list's notification has returned, not inside
// it.
void CCandlePatternListDlg::OnTimer(UINT_PTR id) {
  if (id != kClickTimer && id != kDoubleClickTimer) return;
  KillTimer(id);
  const int hit = HitItem(m_listPatterns);
  POSITION pos = m_listPatterns.GetFirstSelectedItemPosition();
  const int selected = pos ? m_listPatterns.GetNextSelectedItem(pos) : -1;
  if (selected >= 0 && hit >= 0 && hit != selected) {
    m_listPatterns.SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_listPatterns.SetItemState(hit, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // A double click anywhere on the row flips its box; the code below then acts on the new state.
  if (id == kDoubleClickTimer && hit >= 0) m_listPatterns.SetCheck(hit, !m_listPatterns.GetCheck(hit));
  if (hit < 0 || !m_pChartCtrl) return;
  BeginWaitCursor();
  const CString name = m_listPatterns.GetItemText(hit, 0);
  if (m_listPatterns.GetCheck(hit)) {
    // A pattern already on the chart is left alone, which prevents a second copy.
    if (!m_pChartCtrl->FindIndicator(name, 0)) ApplyItem(name);
  } else {
    m_pChartCtrl->RemoveIndicatorByTitle("lid", name, 0);
  }
  m_pChartCtrl->Redraw(1);
  EndWaitCursor();
}

void CCandlePatternListDlg::OnListClick(NMHDR*, LRESULT* result) {
  SetTimer(kClickTimer, 50);
  *result = 0;
}

void CCandlePatternListDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  SetTimer(kDoubleClickTimer, 50);
  *result = 0;
}

void CCandlePatternListDlg::OnListKey(NMHDR*, LRESULT* result) {
  SetTimer(kClickTimer, 50);
  *result = 0;
}

// The boxes are the wanted state here: checked rows missing from the chart are added, unchecked
// ones are removed, and one redraw follows at the end.
void CCandlePatternListDlg::OnQuery() {
  if (!m_pChartCtrl) return;
  BeginWaitCursor();
  QN2::OHLCData* base = m_pChartCtrl->GetOHLCData(0);
  const CString chart = ChartDescription();
  for (int i = 0; i < m_listPatterns.GetItemCount(); ++i) {
    const CString name = m_listPatterns.GetItemText(i, 0);
    if (m_listPatterns.GetCheck(i)) {
      if (QN2::Indicator* shown = m_pChartCtrl->FindIndicator(name, 0)) {
        bool told = false;
        // A pattern already shown is run again and leaves the chart only on a formula error that
        // the user was told of; after other failures it stays, with a log entry.
        if (base && RunFailed(shown, base, chart, &told) && told) m_pChartCtrl->RemoveIndicator(shown->GetSeqId());
      } else {
        ApplyItem(name);
      }
    } else {
      m_pChartCtrl->RemoveIndicatorByTitle("lid", name, 0);
    }
  }
  m_pChartCtrl->Redraw(1);
  EndWaitCursor();
}

void CCandlePatternListDlg::OnSelectAll() {
  for (int i = 0; i < m_listPatterns.GetItemCount(); ++i) m_listPatterns.SetCheck(i, TRUE);
  OnQuery();
}

void CCandlePatternListDlg::OnClearAll() {
  for (int i = 0; i < m_listPatterns.GetItemCount(); ++i) m_listPatterns.SetCheck(i, FALSE);
  if (!m_pChartCtrl) return;
  // Titles are collected before anything is removed, so the manager's list is not changed while it
  // is being walked. The source is the chart's own indicators, so patterns without a row are
  // covered too.
  std::vector<std::string> titles;
  for (QN2::Indicator* indicator : m_pChartCtrl->GetIndiManager()->GetIndicatorList())
    if (indicator->GetAttrSet() & inddlg::kAttrPattern) titles.push_back(indicator->GetTitle());
  for (const std::string& title : titles) m_pChartCtrl->RemoveIndicatorByTitle("lid", title.c_str(), 0);
  m_pChartCtrl->Redraw(1);
}

void CCandlePatternListDlg::OnShowNotes() {
  UpdateData(TRUE);
  if (!m_pChartCtrl) return;
  m_pChartCtrl->SetChartOption(kNotesOption, m_bShowNotes);
  m_pChartCtrl->Redraw(1);
}

void CCandlePatternListDlg::OnSplitterMoved(NMHDR* header, LRESULT* result) {
  Layout(reinterpret_cast<CSplitterBar::Notice*>(header)->delta);
  *result = 0;
}

void CCandlePatternListDlg::OnSize(UINT, int, int) { Layout(0); }

void CCandlePatternListDlg::Layout(int delta) {
  // WM_SIZE can arrive before DoDataExchange has attached the list.
  if (!m_listPatterns.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  CRect list;
  m_listPatterns.GetWindowRect(&list);
  ScreenToClient(&list);
  list.right += delta;
  int buttonTop = client.bottom;
  for (UINT id : {kSelectAll, kClearAll}) {
    CWnd* button = GetDlgItem(static_cast<int>(id));
    if (!button) continue;
    CRect b;
    button->GetWindowRect(&b);
    ScreenToClient(&b);
    // With a client bottom of 400 and buttons 20 high, top is 400 - 3 - 20 = 377, and buttonTop
    // becomes 377 for what sits above.
    const int top = client.bottom - 3 - b.Height();
    button->MoveWindow(b.left, top, b.Width(), b.Height());
    buttonTop = top;
  }
  CWnd* notes = GetDlgItem(kNotes);
  CWnd* frame = GetDlgItem(kNotesFrame);
  int frameTop = buttonTop;
  if (notes && frame) {
    CRect n, f;
    notes->GetWindowRect(&n);
    ScreenToClient(&n);
    frame->GetWindowRect(&f);
    ScreenToClient(&f);
    const int notesBottom = static_cast<int>(buttonTop - 7.5);
    notes->MoveWindow(n.left, notesBottom - n.Height(), n.Width(), n.Height());
    // Continuing with buttonTop 377 and a box 12 high: notesBottom is 369, frameTop is 345 and the
    // frame ends at 374, 3 above the buttons. The list then reaches down to 345.
    frameTop = static_cast<int>(buttonTop - 3 - n.Height() - 16.5);
    frame->MoveWindow(f.left, frameTop, f.Width(), buttonTop - 3 - frameTop);
  }
  m_listPatterns.MoveWindow(list.left, list.top, list.Width(), frameTop - list.top);
  CRect page;
  GetWindowRect(&page);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&page);
  const int width = list.right + 5;
  // MoveWindow can send WM_SIZE and so enter Layout again with delta 0; the width then already
  // matches, which ends the recursion.
  if (width != page.Width()) MoveWindow(page.left, page.top, width, page.Height());
  if (m_wndSplitter.GetSafeHwnd()) {
    CRect bar;
    m_wndSplitter.GetWindowRect(&bar);
    ScreenToClient(&bar);
    // The client area is read again, since the move above may have changed its width.
    GetClientRect(&client);
    // Where it is, unless that reaches past the page's right edge (the
    // template's dialog units can round it a few pixels beyond the room
    // left for it): then at that edge.
    const int left = std::min(static_cast<int>(bar.left), static_cast<int>(client.right - bar.Width()));
    m_wndSplitter.MoveWindow(left, 0, bar.Width(), client.Height());
  }
  Invalidate();
  // Posted, not sent, so the parent lays itself out after this call has finished.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}
