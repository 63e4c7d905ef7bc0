/*
 * Shows incoming alerts in three list pages, for indicators, market scans and strategies, and
 * keeps a daily text file for each. An alert enters through CallFunction, which checks it and
 * hands it to AddRecord; that puts a row on top of the page's list, appends the row to the file
 * and starts the main frame's alert signal. Indicator alerts can also open a popup dialog or a
 * notifier. The page number ties together PageList, kPages and the tab pages, so all three must
 * agree on it. OnInitDialog has to run before alerts can be listed.
 */
#include "AlertManagerDlg.h"

#include "AlertPopupDlg.h"
#include "QNLog.h"
#include "QNMainFrame.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"

namespace {

constexpr UINT kTab = 4501, kToolBar = 4502, kIndicatorList = 4503, kStrategyList = 4504, kMarketScanList = 4505;
constexpr UINT kSave = 37200, kDeleteAll = 37201, kTopmost = 37202;
// Shares its number with kMarketScanList but is a skin for the notifier, not a control, so the two
// do not collide.
constexpr UINT kSkin = 4505;

// The columns of the indicator and strategy pages (the third heading is
// the page's own) and of the market-scan page.
constexpr qnmanagers::Column kIndicatorColumns[] = {{4515, 0.10}, {4516, 0.08}, {4517, 0.10}, {4512, 0.17},
                                                    {4511, 0.35}, {4518, 0.10}, {4519, 0.10}};
constexpr qnmanagers::Column kStrategyColumns[] = {{4515, 0.10}, {4516, 0.08}, {4523, 0.10}, {4512, 0.17},
                                                   {4511, 0.35}, {4518, 0.10}, {4519, 0.10}};
// The last two entries fill the table up to kColumns. Column 5 still receives a field and is
// written to the daily file; column 6 stays empty.
constexpr qnmanagers::Column kMarketScanColumns[] = {{4515, 0.12}, {4512, 0.17}, {37205, 0.12}, {37206, 0.12},
                                                     {37204, 0.12}, {37207, 0.0}, {37207, 0.0}};
constexpr int kColumns = 7;

struct PageInfo {
  UINT label;
  const qnmanagers::Column* columns;
  const char* suffix;
  int logColumns;  // columns written to the daily file
};
// Indexed by page number, so the order of the rows must match the page constants used in PageList.
constexpr PageInfo kPages[] = {
    {4517, kIndicatorColumns, "_indicator.txt", 7},
    {37203, kMarketScanColumns, "_marketscan.txt", 6},
    {4523, kStrategyColumns, "_strategy.txt", 7},
};

}  // namespace

IMPLEMENT_DYNAMIC(CAlertManagerDlg, CManagerScreen)

BEGIN_MESSAGE_MAP(CAlertManagerDlg, CManagerScreen)
  ON_NOTIFY(NM_CLICK, kIndicatorList, OnListClick)
  ON_NOTIFY(NM_RCLICK, kIndicatorList, OnListClick)
  ON_NOTIFY(NM_CLICK, kStrategyList, OnListClick)
  ON_NOTIFY(NM_RCLICK, kStrategyList, OnListClick)
  ON_COMMAND(kSave, OnSave)
  ON_COMMAND(kDeleteAll, OnDeleteAll)
  ON_COMMAND(kTopmost, OnTopmost)
END_MESSAGE_MAP()

CAlertManagerDlg::CAlertManagerDlg(CWnd* parent) : CManagerScreen(IDD, parent) {}

// The handle is null once the window is gone, so only a live window is destroyed before its object
// is deleted.
CAlertManagerDlg::~CAlertManagerDlg() {
  if (popup_) {
    if (popup_->m_hWnd) popup_->DestroyWindow();
    delete popup_;
  }
}

void CAlertManagerDlg::DoDataExchange(CDataExchange* dx) {
  CManagerScreen::DoDataExchange(dx);
  DDX_Control(dx, kMarketScanList, marketScanList_);
  DDX_Control(dx, kStrategyList, strategyList_);
  DDX_Control(dx, kIndicatorList, indicatorList_);
  DDX_Control(dx, kTab, tab_);
}

CListCtrl& CAlertManagerDlg::PageList(int page) {
  switch (page) {
    case kMarketScanPage: return marketScanList_;
    case kStrategyPage: return strategyList_;
    default: return indicatorList_;
  }
}

void CAlertManagerDlg::EndSignal() {
  if (CQNMainFrame* main = qnmanagers::MainFrame()) main->EndAlert();
}

// Does nothing once the popup exists. After a failure the pointer is null again, so the next
// indicator alert that wants a popup makes a new attempt.
void CAlertManagerDlg::MakePopup() {
  if (popup_ || !AfxGetMainWnd()) return;
  popup_ = new CAlertPopupDlg(this);
  if (!popup_->Create(CAlertPopupDlg::IDD, this)) {
    delete popup_;
    popup_ = nullptr;
  }
}

// Stops at the first page that cannot be added, and then no page is made active.
void CAlertManagerDlg::MakePages() {
  for (int page = 0; page < 3; ++page) {
    CString label;
    label.LoadString(kPages[page].label);
    CListCtrl& list = PageList(page);
    if (!pages_.AddPage(&list, label, page)) return;
    qnmanagers::MakeColumns(list, kPages[page].columns, kColumns);
  }
  pages_.SetActivePage(kIndicatorPage);
}

BOOL CAlertManagerDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  AfxResourceModule resources("QNAlertManager", 0);
  MakeFrame(4522, kToolBar);
  MakePopup();
  notifier_.Create(this);
  notifier_.SetSkin(kSkin);
  notifier_.SetTextFont(FGetIdMsg("MQTT_DEFAULT_FONTNAME").c_str(), 90, 0, 4);
  notifier_.SetTextColor(RGB(0, 0, 0), RGB(0, 0, 200));
  MakePages();
  askName_ = FGetIdMsg("MCTT_ASK").c_str();
  bidName_ = FGetIdMsg("MCTT_BID").c_str();
  midName_ = FGetIdMsg("MCTT_MID").c_str();
  // Sent last, so that the size handling meets pages and columns that already exist.
  SendMessage(WM_SIZE, SIZE_RESTORED);
  return TRUE;
}

// Calls with another code, kind or page are ignored and answered TRUE. FALSE means only that the
// page's list has no window yet.
BOOL CAlertManagerDlg::CallFunction(int code, CString record, int kind, UINT popup, LPARAM page) {
  if (code != 10 || kind != 0 || page < 0 || page > 2) return TRUE;
  if (!PageList(static_cast<int>(page)).m_hWnd) return FALSE;
  AddRecord(static_cast<int>(page), record, popup);
  return TRUE;
}

void CAlertManagerDlg::AddRecord(int page, const CString& record, UINT popup) {
  CListCtrl& list = PageList(page);
  qnmanagers::PruneRows(list);
  const qnmanagers::Fields field(record);
  list.InsertItem(0, field[2]);
  if (page == kMarketScanPage) {
    // Replaces the text given to InsertItem, so field 2 is not shown on this page.
    list.SetItemText(0, 0, field[3]);
    list.SetItemText(0, 1, field[4]);
    list.SetItemText(0, 2, field[5]);
    list.SetItemText(0, 3, field[6]);
    list.SetItemText(0, 4, field[1]);
    list.SetItemText(0, 5, field[0]);
  } else {
    list.SetItemText(0, 1, field[3]);
    list.SetItemText(0, 2, field[4]);
    list.SetItemText(0, 3, field[5]);
    list.SetItemText(0, 4, field[6]);
    list.SetItemText(0, 5, field[1]);
    list.SetItemText(0, 6, field[0]);
  }
  // The line is built from the row just filled, so the file holds the columns in the order shown
  // on screen.
  qnmanagers::AppendLine(qnmanagers::DailyFileName(qnmanagers::Now(), kPages[page].suffix),
                         qnmanagers::RowText(list, 0, kPages[page].logColumns, "|"));
  if (CQNMainFrame* main = qnmanagers::MainFrame()) main->BeginAlert();
  if (page != kIndicatorPage) return;
  if (popup == 0) {
    MakePopup();
    if (!popup_) return;
    const CString symbol = field[2];
    const CString side = symbol.Right(2);
    // The last two characters of the symbol choose the side: "7203_B" gives the bid name and the
    // caption symbol "7203". Any other ending counts as mid and is cut off too; the maximum with 0
    // covers symbols shorter than two characters.
    const CString& sideName = side == "_B" ? bidName_ : side == "_S" ? askName_ : midName_;
    CString caption;
    caption.Format("%s %s-%s(%s)", symbol.Left(std::max(0, symbol.GetLength() - 2)).GetString(),
                   sideName.GetString(), field[4].GetString(), field[5].GetString());
    popup_->SetWindowText(caption);
    popup_->SetMessage(field[6]);
    popup_->RedrawWindow();
    // Shown without activation, so an alert does not take the keyboard focus from the user's work.
    if (!popup_->IsWindowVisible()) popup_->ShowWindow(SW_SHOWNOACTIVATE);
  } else if (popup == 1) {
    CString title;
    title.Format("%s-%s", field[2].GetString(), field[4].GetString());
    notifier_.SetWindowText(title);
    CString text;
    text.Format("%s\n%s\n", field[5].GetString(), field[6].GetString());
    notifier_.Show(text, 500, 3000, 500, FALSE);
  }
}

void CAlertManagerDlg::OnSave() {
  auto* list = dynamic_cast<CListCtrl*>(pages_.ActivePage());
  if (!list) return;
  // Saves all seven columns, whereas the daily file of the market-scan page gets six.
  qnmanagers::SaveRows(this, *list, kColumns, "Alertlogfile");
}

// Empties only the active page's list; lines already in the daily file stay.
void CAlertManagerDlg::OnDeleteAll() {
  if (auto* list = dynamic_cast<CListCtrl*>(pages_.ActivePage())) list->DeleteAllItems();
}

