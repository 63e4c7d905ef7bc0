// The report dialog: builds the four report objects for a run, keeps the
// user's tab, page and graph choices across rebuilds and lays out the page
// area under the tab strip.
#include "OHLCData.h"
#include "Strategy.h"

#include "Q2SystemRptDlg.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "ReportEnv.h"
#include "ReportException.h"
#include "ReportGraphs.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "ReportPage.h"
#include "SysReportManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/rc.h"
#include "platform/print.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"

namespace {

constexpr LONG kDocumentComplete = 259;
// The bottom of the Z order as SetWindowPos takes it.
const CWnd* const kBottom = reinterpret_cast<const CWnd*>(intptr_t{1});

// The tabs: text key, image, entries of the graph list, list shown.
struct TabEntry {
  const char* key;
  // Index into the strip of 16 pixel wide images that InitTabs loads.
  int image;
  // Text keys, resolved by Message when the list is filled. The first one is selected when the tab
  // has no remembered choice.
  std::vector<const char*> entries;
  // False for the tabs with a single entry. Their hidden list is filled all the same, since
  // ShowSelection takes the page name from it.
  bool listShown;
};

// The position in this table is the tab's index. GetViewKind names the chart tabs by position and
// FillTabs reads kTabCount entries, so a change of order or number has to be made there too.
const std::vector<TabEntry>& TabTable() {
  static const std::vector<TabEntry> tabs = {
      {"MSRD_REPORTTAB_01", 0, {"MSRD_REPORTMSG_1006"}, false},
      {"MSRD_REPORTTAB_02", 0, {"MSRD_REPORTMSG_1007", "MSRD_REPORTMSG_1008"}, true},
      {"MSRD_REPORTTAB_03", 0, {"MSRD_REPORTMSG_1001"}, false},
      {"MSRD_REPORTTAB_04",
       0,
       {"MSRD_REPORTMSG_1002", "MSRD_REPORTMSG_1003", "MSRD_REPORTMSG_1004", "MSRD_REPORTMSG_1005"},
       true},
      {"MSRD_REPORTTAB_05",
       1,
       {"MSRD_REPORTMSG_1122", "MSRD_REPORTMSG_1126", "MSRD_REPORTMSG_1123", "MSRD_REPORTMSG_1112",
        "MSRD_REPORTMSG_1114", "MSRD_REPORTMSG_1115"},
       true},
      {"MSRD_REPORTTAB_06",
       1,
       {"MSRD_REPORTMSG_1101", "MSRD_REPORTMSG_1102", "MSRD_REPORTMSG_1103", "MSRD_REPORTMSG_1110",
        "MSRD_REPORTMSG_1107", "MSRD_REPORTMSG_1106", "MSRD_REPORTMSG_1104", "MSRD_REPORTMSG_1105",
        "MSRD_REPORTMSG_1108", "MSRD_REPORTMSG_1109"},
       true},
      {"MSRD_REPORTTAB_07", 2, {"MSRD_REPORTMSG_1010"}, false},
  };
  return tabs;
}

using rptmsg::Message;

// A text of the library's own string table in a message box.
int ReportBox(UINT id, UINT type = MB_OK) {
  CString text;
  platform::mfc::FindString("Q2SystemRpt", id, text);
  return AfxMessageBox(text, type);
}

// Trailing carriage returns and line feeds off.
void TrimLineEnds(CString& text) { text.TrimRight("\r\n"); }

// How many bytes of a Shift-JIS text fit into `room`: a double-byte
// character is never cut in two.
int FittingBytes(const CString& text, int room) {
  const int length = text.GetLength();
  int n = 0;
  while (n < length) {
    // A lead byte that ends the text has no second byte and counts as one. With room for 3 bytes,
    // two double-byte characters give 2: the second would reach 4.
    const int size = platform::IsSjisLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < length ? 2 : 1;
    if (n + size > room) break;
    n += size;
  }
  return n;
}

}  // namespace

void CReportBrowser::OnBrowserEvent(BrowserEvent& event) {
  // Other browser events are dropped. The callback is empty until OnInitDialog sets it and again
  // once the destructor has begun.
  if (event.id == kDocumentComplete && onDocument) onDocument();
}

// The tab needs both notifications: the first can refuse the change and saves the old tab's
// choice, the second fills the list and shows the page. The dialog also sends WM_SIZE to itself to
// ask for a new layout.
BEGIN_MESSAGE_MAP(CQ2SystemRptDlg, CDialog)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGING, IDC_TAB, OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabChanged)
  ON_CBN_SELCHANGE(IDC_GRAPHLIST, OnGraphListChanged)
  ON_BN_CLICKED(IDC_MACHECK, OnMovingAverage)
  ON_EN_KILLFOCUS(IDC_PERIOD, OnKillFocusPeriod)
  ON_COMMAND(ID_REPORT_PRINT, OnPrint)
  ON_COMMAND(ID_REPORT_SAVE, OnSave)
  ON_COMMAND(ID_REPORT_SMALLER, OnTextSmaller)
  ON_COMMAND(ID_REPORT_LARGER, OnTextLarger)
  ON_COMMAND(ID_REPORT_REFRESH, RebuildReport)
  ON_COMMAND(ID_REPORT_HELP, OnHelp)
END_MESSAGE_MAP()

CQ2SystemRptDlg::CQ2SystemRptDlg(CWnd* parent) : CDialog(IDD, parent) {
  // The same key as the first tab's only entry, so the page shown first fits the tab selected
  // first.
  m_strPageName = Message("MSRD_REPORTMSG_1006");
  m_strFontFace = Message("MSRD_REPORTFONT_DEF3");
  m_nFontSize = std::atoi(Message("MSRD_REPORTFONT_DEF3_SIZE").GetString());
}

CQ2SystemRptDlg::~CQ2SystemRptDlg() {
  // The callback captures this dialog and leads to RefreshView, so it is cut off before the report
  // objects go.
  m_browser.onDocument = nullptr;
  // The page and graph objects refer to input and model: they go first.
  m_pGraphs.reset();
  m_pPage.reset();
  m_pModel.reset();
  m_pInput.reset();
  // The window goes while the member controls still exist. Chart events that arrive now find
  // m_pGraphs empty and do nothing.
  if (m_hWnd) DestroyWindow();
}

void CQ2SystemRptDlg::DoDataExchange(CDataExchange* dx) {
  // The controls are bound in the base OnInitDialog, which is why the Init methods run only after
  // that call.
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_MACHECK, m_checkMovingAverage);
  DDX_Control(dx, IDC_PERIOD, m_editPeriod);
  DDX_Control(dx, IDC_PERIOD_LABEL, m_labelPeriod);
  DDX_Control(dx, IDC_MACHECK_LABEL, m_labelCheck);
  DDX_Control(dx, IDC_TAB, m_tab);
  DDX_Control(dx, IDC_GRAPHLIST, m_graphList);
}

// The order matters: the tabs must be filled before FillGraphList, which reads the selected tab,
// and the sheet and browser must exist before anything is shown or laid out.
BOOL CQ2SystemRptDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The sheet and the browser take the places the template keeps for them.
  auto placeOf = [this](int id) {
    CRect r(0, 0, 10, 10);
    // The placeholder is destroyed before the real control is created, because both use the same
    // id. Without a placeholder the control starts as 10 by 10 pixels until the first layout.
    if (CWnd* holder = GetDlgItem(id)) {
      holder->GetWindowRect(&r);
      ScreenToClient(&r);
      holder->DestroyWindow();
    }
    return r;
  };
  m_sheet.Create("", WS_CHILD, placeOf(IDC_SHEET), this, IDC_SHEET);
  m_browser.Create("", WS_CHILD | WS_VISIBLE, placeOf(IDC_BROWSER), this, IDC_BROWSER);
  m_browser.SetScriptsEnabled(FALSE);
  // The report reads nothing of its pages' elements: a trade list of
  // thousands of trades shows without their reading.
  m_browser.SetPageElementsRead(FALSE);
  m_browser.onDocument = [this] {
    if (!m_bViewPending) return;
    // Cleared before the call, because RefreshView may have to set it again.
    m_bViewPending = false;
    RefreshView();
  };
  InitGraphList();
  m_bToolBar = InitToolBar();
  InitTabs();
  InitCharts();
  m_editPeriod.SetWindowText("5");
  m_checkMovingAverage.SetCheck(m_bMovingAverage ? BST_CHECKED : BST_UNCHECKED);
  FillGraphList();
  // Until the browser has a document, RefreshView and ShowView can only note the page as pending.
  // The document-complete event then shows it.
  m_browser.Navigate("about:blank", nullptr, nullptr, nullptr, nullptr);
  ApplyTextSize(m_nTextSize);
  ShowMovingAverageControls(false);
  // Posted, not sent, so the layout runs after the initialisation has returned.
  PostMessage(WM_SIZE);
  return TRUE;
}

void CQ2SystemRptDlg::InitGraphList() {
  m_graphList.Attach(IDC_GRAPHLIST, this, FALSE, 160);
  m_graphList.SetColor(RGB(0, 0, 0), CFilterComboBox::kText);
  m_graphList.SetColor(RGB(196, 196, 196), CFilterComboBox::kDisabled);
  m_graphList.SetDrawFont(m_strFontFace, m_nFontSize, FALSE, static_cast<BYTE>(m_nCharset));
}

BOOL CQ2SystemRptDlg::InitToolBar() {
  // Without its tool bar the dialog runs on; nothing is reported.
  AfxResourceModule module("Q2SystemRpt", 0);
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                        IDC_TOOLBAR))
    return FALSE;
  if (!m_toolBar.LoadToolBar(IDR_REPORT_TOOLBAR)) {
    // A bar without buttons is removed, so that its window handle does not make the layout or the
    // button update treat it as usable.
    m_toolBar.DestroyWindow();
    return FALSE;
  }
  // The buttons' tips are asked of this dialog (OnToolTipText).
  UpdateTextSizeButtons();
  return TRUE;
}

void CQ2SystemRptDlg::InitTabs() {
  m_tab.TakeOver();
  {
    AfxResourceModule module("Q2SystemRpt", 0);
    // The module scope covers the loading of the bitmap. The list is created once and kept if the
    // tabs are set up again.
    if (!m_tabImages.GetSafeHandle()) m_tabImages.Create(IDB_REPORT_TABS, 16, 1, RGB(255, 0, 255));
  }
  m_tab.SetImageList(&m_tabImages);
  FillTabs();
}

BOOL CQ2SystemRptDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Tip requests come in a narrow and a wide form and carry a button's id, so they are caught here
  // by code ahead of the message map.
  if (header && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW)) return OnToolTipText(header, result);
  return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CQ2SystemRptDlg::OnToolTipText(NMHDR* request, LRESULT* result) {
  const bool wide = request->code == TTN_NEEDTEXTW;
  const UINT flags = wide ? reinterpret_cast<TOOLTIPTEXTW*>(request)->uFlags
                          : reinterpret_cast<TOOLTIPTEXTA*>(request)->uFlags;
  UINT id = static_cast<UINT>(request->idFrom);
  // With this flag idFrom holds a window handle and not an id, so the id is asked of that window.
  if (flags & TTF_IDISHWND) id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(request->idFrom)));
  const CString text = ToolTipText(id);
  if (wide) {
    // At most the answer's 80 places, the last one for the end mark.
    auto* tip = reinterpret_cast<TOOLTIPTEXTW*>(request);
    // The string table's text is Shift-JIS, while the wide answer has to be UTF-16.
    const std::u16string converted = QString(platform::FromSjis(text.GetString())).toStdU16String();
    const std::size_t n = std::min(converted.size(), std::size(tip->szText) - 1);
    std::copy_n(converted.begin(), n, tip->szText);
    tip->szText[n] = 0;
    // The answer points into the request's own buffer, so the local text may go when the method
    // returns.
    tip->lpszText = tip->szText;
  } else {
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(request);
    // One place is kept for the end mark. With an 80 byte buffer, a text of 40 double-byte
    // characters is cut to 39, that is 78 bytes.
    const int n = FittingBytes(text, static_cast<int>(std::size(tip->szText)) - 1);
    std::memcpy(tip->szText, text.GetString(), static_cast<std::size_t>(n));
    tip->szText[n] = 0;
    tip->lpszText = tip->szText;
  }
  *result = 0;
  // The tip window comes to the top without taking the activation.
  if (request->hwndFrom) ::SetWindowPos(request->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
  return TRUE;
}

// Return is taken from the dialog's own key handling, where it would press the default button. In
// the period field it applies the period. FALSE lets the key travel on to the focused window.
BOOL CQ2SystemRptDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    if (m_editPeriod.GetSafeHwnd() && msg->hwnd == m_editPeriod.GetSafeHwnd()) OnMovingAverage();
    return FALSE;
  }
  // This key also skips the dialog's key handling and goes straight to the focused window.
  if (msg->message == WM_KEYDOWN && msg->wParam == 'F') return FALSE;
  return CDialog::PreTranslateMessage(msg);
}

CString CQ2SystemRptDlg::ToolTipText(UINT id) {
  CString text;
  if (id == 0 || !platform::mfc::FindString("Q2SystemRpt", id, text)) return CString();
  // A tool bar string holds the status text, a line feed and the tip: "Print this page\nPrint"
  // gives "Print". A string without a line feed is used whole.
  const int lineFeed = text.Find('\n');
  return lineFeed >= 0 ? text.Mid(lineFeed + 1) : text;
}

void CQ2SystemRptDlg::UpdateTextSizeButtons() {
  // InitToolBar calls this before m_bToolBar has been set, so an existing window is enough to go
  // on.
  if (!m_bToolBar && !m_toolBar.GetSafeHwnd()) return;
  // The text size runs from 0 to 4. The button that would leave this range is disabled, and the
  // handlers test the same limits.
  m_toolBar.EnableButton(ID_REPORT_SMALLER, m_nTextSize > 0);
  m_toolBar.EnableButton(ID_REPORT_LARGER, m_nTextSize < 4);
}

void CQ2SystemRptDlg::InitCharts() {
  for (int i = 0; i < CReportGraphs::kChartCount; ++i) {
    const UINT id = CReportGraphs::kChartIds[i];
    // A chart missing from the template is skipped, but its array element stays. Code that looks a
    // chart up must therefore still check that it has a window or a control.
    if (!m_charts[i].AttachDlgItem(id, this)) continue;
    CReportGraphs::DesignChart(m_charts[i], id);
    // The read-out follows the chart's events (the hidden 3078 has none).
    if (id != 3078)
      m_charts[i].SetEventHandler([this](const platform::activex::ChartEvent& e) {
        // The member is read at the time of the event, so one handler serves every rebuilt report.
        // It is empty before the first report and after an empty run.
        if (m_pGraphs) m_pGraphs->OnChartEvent(e);
      });
  }
  SetChartCharsets();
  HideAllCharts();
}

// Returns null for an unknown id. A pointer that is not null says only that the id is in the
// table, not that the chart is attached.
CTChart* CQ2SystemRptDlg::Chart(UINT id) {
  for (int i = 0; i < CReportGraphs::kChartCount; ++i)
    if (CReportGraphs::kChartIds[i] == id) return &m_charts[i];
  return nullptr;
}

void CQ2SystemRptDlg::SetChartCharsets() {
  // The same ten ids are listed in HideAllCharts. A new chart belongs in both lists as well as in
  // kChartIds.
  for (UINT id : {3082u, 1008u, 3075u, 3078u, 3073u, 3077u, 3072u, 3076u, 3080u, 3074u}) {
    CTChart* chart = Chart(id);
    if (!chart || !chart->Control()) continue;
    chart->GetHeader().GetFont().SetCharset(m_nCharset);
    chart->GetAxis().GetBottom().GetTitle().GetFont().SetCharset(m_nCharset);
    chart->GetAxis().GetLeft().GetTitle().GetFont().SetCharset(m_nCharset);
    chart->GetAxis().GetRight().GetTitle().GetFont().SetCharset(m_nCharset);
    chart->GetCanvas().GetFont().SetCharset(m_nCharset);
    chart->GetFooter().GetFont().SetCharset(m_nCharset);
  }
}

// Empty on purpose: the base method would end the dialog.
void CQ2SystemRptDlg::OnOK() {}

void CQ2SystemRptDlg::OnCancel() {
  // The manager owns this dialog: it ends after this handler has returned.
  CSysReportManager::DestroyInstanceLater();
}

void CQ2SystemRptDlg::FillTabs() {
  m_tab.DeleteAllItems();
  for (int i = 0; i < kTabCount; ++i) {
    const TabEntry& tab = TabTable()[i];
    CString text = Message(tab.key);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = text.GetBuffer();
    item.iImage = tab.image;
    // A value other than zero marks the tab as enabled, which is what IsTabEnabled reads back.
    item.lParam = 1;
    // The narrow form of the message is sent because CString holds Shift-JIS bytes. The buffer is
    // released only after the tab has taken the text.
    m_tab.SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    text.ReleaseBuffer();
  }
  // Selecting by code sends no notification, so the caller has to fill the graph list itself, as
  // OnInitDialog does.
  m_tab.SetCurSel(0);
  m_tab.Invalidate();
}

BOOL CQ2SystemRptDlg::IsTabEnabled(int position) const {
  if (position < 0 || position >= m_tab.GetItemCount()) return FALSE;
  TCITEM item{};
  item.mask = TCIF_PARAM;
  if (!m_tab.GetItem(position, &item)) return FALSE;
  return item.lParam != 0;
}

// Positions count from 0, so 4 and 5 are the fifth and sixth tab, whose entries are graphs. All
// others show a page in the browser.
const char* CQ2SystemRptDlg::GetViewKind(int position) { return position == 4 || position == 5 ? "Chart" : "Sheet"; }

void CQ2SystemRptDlg::SetReport(QN2::Strategy* strategy, QN2::OHLCData* series) {
  // Set before the build and kept even if it fails, because the tab, print, save and refresh
  // commands test it.
  m_bNoStrategy = strategy == nullptr;
  if (BuildReport(strategy, series)) RefreshAll();
}

BOOL CQ2SystemRptDlg::BuildReport(QN2::Strategy* strategy, QN2::OHLCData* series) {
  // An empty series ends without a message, and this is tested before the strategy: with neither
  // of them the user sees no box.
  if (!series || series->GetALength() == 0) return FALSE;
  return CreateReportObjects(strategy, series);
}

BOOL CQ2SystemRptDlg::CreateReportObjects(QN2::Strategy* strategy, QN2::OHLCData* series) {
  if (!strategy) {
    ReportBox(IDS_NO_TRADES);
    return FALSE;
  }
  // The new objects are built in locals first. If a constructor throws, the report on show stays
  // whole.
  std::unique_ptr<CReportInput> input;
  std::unique_ptr<CReportModel> model;
  std::unique_ptr<CReportPage> page;
  std::unique_ptr<CReportGraphs> graphs;
  try {
    input = std::make_unique<CReportInput>(this, strategy, series);
    model = std::make_unique<CReportModel>(this, input.get());
    page = std::make_unique<CReportPage>(this, input.get(), model.get(), &m_sheet, &m_browser);
    // The graph object receives the addresses of the page name, font face and period members, so
    // it must not outlive this dialog.
    graphs = std::make_unique<CReportGraphs>(this, input.get(), model.get(), &m_strPageName, &m_strFontFace,
                                             &m_nPeriod);
    CTChart* charts[CReportGraphs::kChartCount];
    for (int i = 0; i < CReportGraphs::kChartCount; ++i) charts[i] = &m_charts[i];
    graphs->SetCharts(charts);
    graphs->SetCharset(m_nCharset);
  } catch (CException* e) {
    e->ReportError(MB_ICONERROR);
    // MFC exceptions are thrown as pointers, and the catcher has to delete them.
    e->Delete();
    // Posted so that the callers of this method have returned before the dialog begins to close.
    PostMessage(WM_CLOSE);
    return FALSE;
  }
  // Handed over together: page and graph objects go before the objects they use.
  m_pGraphs.reset();
  // Moving the new input in first would destroy the old one while the old model and page still
  // refer to it. The raw pointers between the new objects stay valid, since a move changes only
  // the owner.
  m_pPage.reset();
  m_pModel.reset();
  m_pInput = std::move(input);
  m_pModel = std::move(model);
  m_pPage = std::move(page);
  m_pGraphs = std::move(graphs);
  // An empty run keeps only the cleared input, from which the caption still takes symbol and
  // period. TRUE is returned so that SetReport goes on to show the empty page.
  if (IsEmptyRun(strategy, series)) {
    if (!m_pInput) return FALSE;
    m_pGraphs.reset();
    m_pPage.reset();
    m_pModel.reset();
    m_pInput->Clear();
  }
  return TRUE;
}

// Having an input object is not enough, because an empty run keeps one: it must also have signals.
BOOL CQ2SystemRptDlg::HasReportData() const { return m_pInput && m_pInput->HasSignals(); }

void CQ2SystemRptDlg::RefreshAll() {
  RefreshView();
  ApplyDataState();
  UpdateCaption();
}

void CQ2SystemRptDlg::RebuildReport() {
  if (m_bNoData || m_bNoStrategy || !m_pInput) return;
  // The input owns its private series copy: the rebuild reads from it.
  QN2::Strategy* strategy = m_pInput->GetStrategy();
  // The old input owns this series and has to live until the new one is built from it.
  // CreateReportObjects ensures that by replacing the members last.
  QN2::OHLCData* series = const_cast<QN2::OHLCData*>(m_pInput->GetSeries());
  if (BuildReport(strategy, series)) RefreshAll();
}

void CQ2SystemRptDlg::RefreshView() {
  if (HasReportData()) {
    ShowView(m_strViewKind, m_strPageName);
  } else {
    // The document is fetched only to learn whether there is one, and the reference received is
    // released at once.
    IDispatch* document = m_browser.GetDocument();
    if (document) {
      document->Release();
      ShowEmptyReportPage(&m_browser);
    } else {
      // The page is put off: when the document is complete, the browser's callback runs this
      // method again.
      m_bViewPending = true;
    }
  }
}

void CQ2SystemRptDlg::ApplyDataState() {
  m_bNoData = !HasReportData();
  if (!m_bNoData) {
    m_tab.EnableWindow(TRUE);
    FillGraphList();
    // Sent, not posted, so the controls are in place before the window is shown below.
    SendMessage(WM_SIZE);
  } else {
    // The layout reads this flag, so the page area moves up into the room of the hidden list.
    m_bGraphListShown = FALSE;
    m_graphList.ShowWindow(SW_HIDE);
    m_graphList.EnableWindow(FALSE);
    ShowMovingAverageControls(false);
    HideAllCharts();
    m_browser.ShowWindow(SW_SHOW);
    m_browser.EnableWindow(TRUE);
    m_browser.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // top of the Z order
    // The empty name leaves the stored view kind and page name alone, so the user's page comes
    // back with the next report that has data.
    ShowView("Sheet", "");
    m_tab.EnableWindow(FALSE);
    Invalidate();
  }
  ShowWindow(SW_SHOW);
}

// With data the caption reads like "Report    ABC(Cross) - 5 min", without data like "Report
// ABC() - 5 min". If there is no input either, only the head is shown.
void CQ2SystemRptDlg::UpdateCaption() {
  CString head = Message("MSRD_REPORTMSG_0094");
  head.Trim();
  TrimLineEnds(head);
  CString caption = head;
  if (HasReportData() && m_pModel) {
    CString symbol, strategy;
    m_pModel->GetSymbolTitle(symbol);
    m_pInput->CopyStrategyTitle(strategy);
    symbol.Trim();
    strategy.Trim();
    caption = head + "    " + symbol + "(" + strategy + ") - ";
    if (m_pInput->GetInterval() != 0) {
      CString period;
      m_pInput->GetPeriodText(period);
      period.Trim();
      caption += period;
    }
    caption.Trim();
    TrimLineEnds(caption);
  } else if (!HasReportData() && m_pInput) {
    CString symbol = m_pInput->GetSymbolTitle(), period;
    m_pInput->GetPeriodText(period);
    symbol.Trim();
    period.Trim();
    caption = head + "  " + symbol + "() - " + period;
    TrimLineEnds(caption);
  }
  SetWindowText(caption);
}

void CQ2SystemRptDlg::ShowView(const CString& kind, const CString& name) {
  // Done first, because a wrong entry is put back to the last valid period here and the graph
  // below is drawn with m_nPeriod.
  ValidatePeriod();
  m_bMovingAverage = m_checkMovingAverage.GetCheck() == BST_CHECKED;
  HideAllCharts();
  m_sheet.ShowWindow(SW_HIDE);
  m_sheet.EnableWindow(FALSE);
  if (kind == "Sheet") {
    IDispatch* document = m_browser.GetDocument();
    if (document) {
      document->Release();
      if (m_pPage) m_pPage->ShowPage(name);
    } else if (m_pPage) {
      // The name stored further down is what RefreshView shows once the document is there.
      m_bViewPending = true;
    }
  }
  // A period of -1 stands for a graph without the moving average.
  if (kind == "Chart" && m_pGraphs) m_pGraphs->DrawGraph(name, m_bMovingAverage ? m_nPeriod : -1);
  if (!name.IsEmpty()) {
    m_strViewKind = kind;
    m_strPageName = name;
  }
  // Comes last because the layout depends on the stored view kind: a chart view takes the
  // browser's area away.
  LayoutControls();
}

CString CQ2SystemRptDlg::SelectedEntryText() const {
  CString text;
  const int index = m_graphList.GetCurSel();
  // Without a selection the text stays empty.
  if (index >= 0) m_graphList.GetLBText(index, text);
  return text;
}

void CQ2SystemRptDlg::ShowSelection() {
  if (m_bNoData || m_tab.GetCurSel() < 0 || m_graphList.GetCurSel() < 0) return;
  const CString entry = SelectedEntryText();
  // Entries are compared by their resolved text, not by position. Only this one, the first of the
  // fifth tab, has the moving average controls.
  ShowMovingAverageControls(entry == Message("MSRD_REPORTMSG_1122"));
  m_strPageName = entry;
  ShowView(GetViewKind(m_tab.GetCurSel()), entry);
  // The choice is noted only after the page was shown. OnGraphListChanged returns to it when a
  // disabled entry is picked.
  m_nGraphChoice = m_graphList.GetCurSel();
}

void CQ2SystemRptDlg::ShowMovingAverageControls(bool show) {
  const int command = show ? SW_SHOW : SW_HIDE;
  m_editPeriod.ShowWindow(command);
  m_checkMovingAverage.ShowWindow(command);
  m_labelPeriod.ShowWindow(command);
  m_labelCheck.ShowWindow(command);
}

void CQ2SystemRptDlg::FillGraphList() {
  const int tab = m_tab.GetCurSel();
  if (tab < 0 || tab >= kTabCount) return;
  m_graphList.RemoveAll();
  for (const char* key : TabTable()[tab].entries) m_graphList.AddEntry(Message(key), 1);
  m_bGraphListShown = TabTable()[tab].listShown ? TRUE : FALSE;
  m_graphList.ShowWindow(m_bGraphListShown ? SW_SHOW : SW_HIDE);
  m_graphList.EnableWindow(m_bGraphListShown);
  // Something must be selected even in a hidden list, because ShowSelection does nothing while the
  // index is negative.
  if (!RestoreTabChoice()) m_graphList.SetCurSel(0);
}

namespace {
CString TabText(const CTabCtrl& tabs, int position) {
  // One byte more than cchTextMax, so a text of full length still has its end mark.
  char buffer[513] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = 512;
  if (!tabs.GetItem(position, &item)) return CString();
  return CString(buffer);
}
}  // namespace

// Choices are kept by tab text, so two tabs with the same text would share one. m_nCurrentTab is
// used because it still names the tab being left while a change is under way.
void CQ2SystemRptDlg::SaveTabChoice() { m_choices[TabText(m_tab, m_nCurrentTab).GetString()] = m_nGraphChoice; }

BOOL CQ2SystemRptDlg::RestoreTabChoice() {
  const int tab = m_tab.GetCurSel();
  if (tab < 0) return FALSE;
  // Here the selected tab counts, which after a change is the new one. Without an entry the list
  // is left for the caller to set.
  auto it = m_choices.find(TabText(m_tab, tab).GetString());
  if (it == m_choices.end()) return FALSE;
  m_graphList.SetChoice(it->second);
  m_nGraphChoice = it->second;
  return TRUE;
}

void CQ2SystemRptDlg::ChooseTab(int position) {
  // As a press on the tab strip: the change is asked, then made.
  NMHDR header{m_tab.GetSafeHwnd(), static_cast<UINT_PTR>(IDC_TAB), TCN_SELCHANGING};
  // OnTabChanging takes the target from the pressed tab and not from the notification, so it has
  // to be set first.
  m_tab.SetPressedTab(position);
  LRESULT refused = 0;
  OnTabChanging(&header, &refused);
  if (refused) return;
  // SetCurSel sends no notification, so the second handler is called by hand below.
  m_tab.SetCurSel(position);
  header.code = TCN_SELCHANGE;
  LRESULT ignored = 0;
  OnTabChanged(&header, &ignored);
}

void CQ2SystemRptDlg::ChooseGraph(int index) {
  m_graphList.SetCurSel(index);
  OnGraphListChanged();
}

void CQ2SystemRptDlg::OnTabChanging(NMHDR*, LRESULT* result) {
  *result = 0;
  const int position = m_tab.GetPressedTab();
  if (position < 0 || position > m_tab.GetItemCount()) return;
  // Must come before m_nCurrentTab changes, or the old tab's choice would be filed under the new
  // tab.
  SaveTabChoice();
  if (!IsTabEnabled(position)) {
    // The old tab is selected again, and the result of 1 tells the control not to change.
    m_tab.SetCurSel(m_nCurrentTab);
    *result = 1;
    return;
  }
  m_nCurrentTab = position;
}

void CQ2SystemRptDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_bNoData || m_bNoStrategy) return;
  // The list is filled for the new tab first, since ShowSelection reads the entry to show from it.
  FillGraphList();
  PostMessage(WM_SIZE);
  ShowSelection();
}

void CQ2SystemRptDlg::OnGraphListChanged() {
  if (m_bNoData) return;
  int index = m_graphList.GetCurSel();
  if (index < 0) index = 0;
  if (m_graphList.IsEntryEnabled(index)) {
    ShowSelection();
  } else {
    // A disabled entry is not taken: the list goes back to the choice.
    m_graphList.SetCurSel(m_nGraphChoice);
    m_graphList.Invalidate();
  }
  // Saved after either outcome: ShowSelection has updated the choice, or a disabled entry has left
  // it as it was.
  SaveTabChoice();
}

void CQ2SystemRptDlg::HideAllCharts() {
  for (UINT id : {3075u, 3078u, 3073u, 3072u, 3077u, 3076u, 3080u, 3074u, 1008u, 3082u})
    if (CTChart* chart = Chart(id); chart && chart->GetSafeHwnd()) chart->ShowWindow(SW_HIDE);
}

void CQ2SystemRptDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // The sizes passed in are not used. LayoutControls measures the window itself, which is why the
  // dialog can ask for a layout with a WM_SIZE that carries no numbers.
  LayoutControls();
}

void CQ2SystemRptDlg::LayoutControls() {
  if (!m_hWnd) return;
  CRect w;
  GetWindowRect(&w);
  // This is the whole window in client coordinates, so w.top is negative by the height of caption
  // and frame. Layout can run before the child windows exist, hence the handle tests below.
  ScreenToClient(&w);
  int y = 0;
  int toolBarHeight = 0;
  if (m_bToolBar && m_toolBar.GetSafeHwnd()) {
    toolBarHeight = m_toolBar.GetBarHeight();
    m_toolBar.SetWindowPos(nullptr, 0, 0, w.Width(), toolBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_tab.GetSafeHwnd()) {
    CRect t;
    m_tab.GetWindowRect(&t);
    ScreenToClient(&t);
    // The strip keeps its place and changes only its size. It goes to the bottom of the Z order so
    // that the controls lying on it stay visible.
    m_tab.SetWindowPos(kBottom, 0, 0, w.Width(), w.bottom - (w.top + toolBarHeight + 33),
                       SWP_NOMOVE | SWP_NOACTIVATE);
    // With w.top at -31 and a tool bar of 28 this gives 55. A graph list 20 high then sits at 58,
    // and the page area begins at 58 + 20 + 5 = 83.
    y = w.top + toolBarHeight + 33 + 25;
  }
  if (m_bGraphListShown && m_graphList.GetSafeHwnd()) {
    CRect g;
    m_graphList.GetWindowRect(&g);
    ScreenToClient(&g);
    const int top = y + 3;
    // Only the height above changes, the left edge stays that of the template. The Z order flag is
    // absent, so the list also comes to the top.
    m_graphList.SetWindowPos(nullptr, g.left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    const int right = g.left + g.Width();
    // The closed list's height: the window keeps the template's height with
    // the drop-down part, the list shows only its selection field.
    const QWidget* field = m_graphList.GetWidget();
    y = top + (field ? field->height() : g.Height()) + 5;
    auto place = [this](CWnd& control, int x, int yy) {
      if (control.GetSafeHwnd()) control.SetWindowPos(nullptr, x, yy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(m_labelPeriod, right + 35, top + 2);
    place(m_editPeriod, right + 140, top);
    place(m_labelCheck, right + 190, top + 2);
    place(m_checkMovingAverage, right + 230, top + 2);
  }
  if (m_sheet.GetSafeHwnd()) {
    CRect page(w.left, y, w.right - 4, w.bottom - 8);
    if (m_pPage) {
      // Page and graphs receive the full area before it may be reduced for the browser.
      m_pPage->SetPageRect(page);
      if (m_pGraphs) m_pGraphs->MoveCharts(page);
    }
    // In a chart view the browser shrinks to nothing but keeps its document. Without data it has
    // the full area, as it shows the empty page.
    if (m_strViewKind == "Chart" && !m_bNoData) page = CRect(page.left, page.top, page.left, page.top);
    if (m_browser.GetSafeHwnd()) m_browser.MoveWindow(&page, TRUE);
  }
}

void CQ2SystemRptDlg::ApplyTextSize(int size) {
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_I4;
  in.lVal = size;
  m_browser.ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
}

void CQ2SystemRptDlg::OnTextSmaller() {
  if (m_nTextSize <= 0) return;
  // The size changes before the call, so the browser gets the new step.
  ApplyTextSize(--m_nTextSize);
  UpdateTextSizeButtons();
}

void CQ2SystemRptDlg::OnTextLarger() {
  if (m_nTextSize >= 4) return;
  ApplyTextSize(++m_nTextSize);
  UpdateTextSizeButtons();
}

// Keeps m_nPeriod within 1 to 100. With a period of 5, an entry of 150 brings the message, puts 5
// back into the field and returns FALSE.
BOOL CQ2SystemRptDlg::ValidatePeriod() {
  if (!m_editPeriod.GetSafeHwnd()) return TRUE;
  CString text;
  m_editPeriod.GetWindowText(text);
  // Text that does not begin with a number gives 0 and is refused, while "12x" counts as 12.
  const int value = std::atoi(text.GetString());
  // A stored period below 1 is no value to go back to, so 5 takes its place.
  const int old = m_nPeriod < 1 ? 5 : m_nPeriod;
  if (value >= 1 && value <= 100) {
    m_nPeriod = value;
    return TRUE;
  }
  ReportBox(IDS_PERIOD_RANGE);
  CString shown;
  shown.Format("%d", old);
  m_editPeriod.SetWindowText(shown);
  m_nPeriod = old;
  return FALSE;
}

void CQ2SystemRptDlg::OnKillFocusPeriod() { ValidatePeriod(); }

// Reached from the check box and from Return in the period field. For any entry but the moving
// average graph it only takes over the two settings.
void CQ2SystemRptDlg::OnMovingAverage() {
  ValidatePeriod();
  m_bMovingAverage = m_checkMovingAverage.GetCheck() == BST_CHECKED;
  if (SelectedEntryText() != Message("MSRD_REPORTMSG_1122")) return;
  m_editPeriod.EnableWindow(m_bMovingAverage);
  if (m_pGraphs) m_pGraphs->DrawGraph(SelectedEntryText(), m_bMovingAverage ? m_nPeriod : -1);
  if (m_bMovingAverage) {
    m_editPeriod.SetFocus();
    // The whole number is selected, so the next typing replaces it.
    m_editPeriod.SetSel(0, -1);
  }
}

void CQ2SystemRptDlg::OnPrint() {
  if (m_bNoData || m_bNoStrategy) return;
  if (m_strViewKind == "Chart") {
    if (m_pGraphs) m_pGraphs->PrintGraph();
    return;
  }
  if (m_strViewKind != "Sheet" || !m_pPage) return;
  // The flags rule out page ranges and selections, because the sheet is printed as a whole.
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      this);
  if (dialog.DoModal() != IDOK || !dialog.GetPrinterDC()) return;
  // A printer that refused the job is told, with the cause.
  if (!m_pPage->PrintSheet(reinterpret_cast<LONG_PTR>(dialog.GetPrinterDC())))
    AfxMessageBox(platform::print::FailureText(dialog.GetPrinter().get()).c_str(), MB_OK | MB_ICONWARNING);
}

void CQ2SystemRptDlg::OnSave() {
  // The page name must not be empty, because it is proposed as the file name and passed on to
  // SaveSheet.
  if (m_bNoData || m_bNoStrategy || m_strPageName.IsEmpty()) return;
  if (m_strViewKind == "Chart") {
    if (m_pGraphs) m_pGraphs->ExportGraph();
    return;
  }
  if (m_strViewKind != "Sheet" || !m_pPage) return;
  // The export writes an Excel 2007 workbook: the name and the filter say so.
  CFileDialog dialog(FALSE, "xlsx", m_strPageName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Excel(*.xlsx)|*.xlsx||");
  if (dialog.DoModal() != IDOK) return;
  m_pPage->SaveSheet(dialog.GetPathName(), m_strPageName);
}

namespace {
// One address for the whole process, not one for each dialog.
CString g_manualAddress = "https://www.example.com/manual/report.html";

// Only addresses of the web or of a file go to the shell.
bool IsOpenableAddress(const CString& address) {
  CString lower = address;
  lower.MakeLower();
  return lower.Find("http://") == 0 || lower.Find("https://") == 0 || lower.Find("file://") == 0;
}
}  // namespace

void CQ2SystemRptDlg::SetManualAddress(const CString& address) { g_manualAddress = address; }

CString CQ2SystemRptDlg::GetManualAddress() { return g_manualAddress; }

void CQ2SystemRptDlg::OnHelp() {
  // The address is tested here, when it is used, because SetManualAddress stores whatever it is
  // given.
  if (m_tab.GetCurSel() < 0 || !IsOpenableAddress(g_manualAddress)) return;
  ShellExecuteA(GetSafeHwnd(), "open", g_manualAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
