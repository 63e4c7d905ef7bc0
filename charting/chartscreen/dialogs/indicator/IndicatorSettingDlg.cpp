// The indicator settings dialog: preview chart, working copy and pages.
#include "IndicatorSettingDlg.h"

#include <cstdlib>
#include <exception>

#include "IndiManager.h"
#include "Indicator.h"
#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "OHLCData.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/rc.h"

namespace {
constexpr UINT kTabId = 4714;
constexpr UINT kPreviewFrameId = 4254;
// OnTabChange stores the tab index under this section and key, and OnInitDialog reads it on the
// next opening.
constexpr const char* kTabSection = "SECTION_TABCTRLINDEX";
constexpr const char* kTabKey = "CIndicatorSettingDlg";
}  // namespace

BEGIN_MESSAGE_MAP(CIndicatorSettingDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, kTabId, OnTabChange)
END_MESSAGE_MAP()

CIndicatorSettingDlg::CIndicatorSettingDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The pages go before the preview chart because they hold pointers to it and to its working copy.
// The chart's window is destroyed before its object. Deleting a null page pointer does nothing.
CIndicatorSettingDlg::~CIndicatorSettingDlg() {
  delete m_pLineStylePage;
  delete m_pInputsPage;
  delete m_pPlacementPage;
  delete m_pAlertPage;
  if (m_pPreviewChart) {
    if (m_pPreviewChart->GetSafeHwnd()) m_pPreviewChart->DestroyWindow();
    delete m_pPreviewChart;
  }
}

void CIndicatorSettingDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTabId, m_tabCtrl);
}

// Looks the working copy up by id at each call. The result is null without a preview chart, so
// callers have to check it.
QN2::Indicator* CIndicatorSettingDlg::WorkingCopy() const {
  return m_pPreviewChart ? m_pPreviewChart->GetIndicator(m_nPreviewSeqId) : nullptr;
}

BOOL CIndicatorSettingDlg::OnInitDialog() {
  // The opener made this module's resources current; the handle it kept is
  // made current again at the end.
  const HINSTANCE kept = AfxGetResourceHandle();
  CDialog::OnInitDialog();
  QN2::Indicator* edited = nullptr;
  if (m_pChartCtrl) {
    // Missing or non-numeric text gives 0, which means no edited indicator. The dialog still opens
    // then, with a working copy that takes over no settings.
    m_nSeqId = std::atoi(m_pChartCtrl->GetStringProperty("INDI_SEQUENCEID", 0));
    if (m_nSeqId > 0) edited = m_pChartCtrl->GetIndicator(m_nSeqId);
  }

  m_pPreviewChart = CreateQuorvChartWnd(this);
  QN2::Indicator* working = nullptr;
  QN2::OHLCData* preview = nullptr;
  if (m_pPreviewChart) {
    m_pPreviewChart->SetChartOption(502, 1);
    preview = m_pPreviewChart->GetIndiManager()->NewOHLCData();
    preview->SetId(0);
    if (edited && m_pChartCtrl)
      if (QN2::OHLCData* source = m_pChartCtrl->GetOHLCData(edited->GetOhlcId())) preview->CopyLight(*source);
    // These settings follow CopyLight so that they hold whatever the source series brought along:
    // the preview shows daily bars of its own, filled in by FillPreviewCandles.
    preview->SetPeriodProperty(QN2::Day, 1);
    preview->SetBarToRight(100);
    qcchart::FillPreviewCandles(preview);

    m_pPreviewChart->SetOHLCData(preview);
    m_pPreviewChart->SetNotifyWnd(this);
    if (m_pChartCtrl) {
      m_pPreviewChart->SetChartCtrlProperty(m_pChartCtrl->GetChartCtrlProperty(1), 1);
      m_pPreviewChart->SetOhlcChartProperty(m_pChartCtrl->GetOhlcChartProperty(0), 1, 0);
    }
    for (int number : {20, 21, 50, 51, 52}) m_pPreviewChart->SetDisplaySwitch(number, 0);
    m_pPreviewChart->SetShowMinMaxValue(0, 0);

    // This chart control draws a series' candles from its price item, so the
    // preview gets one as every chart does.
    QN2::Indicator* price = m_pPreviewChart->GetIndiManager()->NewIndicator();
    try {
      price->Setup(inddlg::Text("MCTT_INDINAME_OHLC").GetString(), "bid", false);
      price->ExecScript(*preview);
      price->SetOhlcId(0);
      m_pPreviewChart->AddIndicator(price, -1, -1, "", 0);
    } catch (const std::exception&) {
      // Without its price item the preview is still usable, so the failed item is dropped and the
      // set-up goes on.
      m_pPreviewChart->GetIndiManager()->DelIndicator(price);
    }

    working = m_pPreviewChart->GetIndiManager()->NewIndicator();
    try {
      working->SetPreviewMode(true);
      working->SetOhlcId(0);
      if (edited) working->Setup(edited->GetTitle(), edited->GetIndicatorCls(), false);
      // Set again after Setup, so the script runs in preview mode whatever Setup has done to the
      // flag. A failure here is swallowed and the working copy is still added below.
      working->SetPreviewMode(true);
      working->ExecScript(*preview);
    } catch (const std::exception&) {
    }
  }
  if (working) {
    working->SetOhlcId(0);
    if (edited) working->CopyLight(*edited);
    // The copy must not enter the preview under the edited indicator's number. Its id is read back
    // only after AddIndicator, since WorkingCopy finds it by that id.
    working->SetSeqId(-1);
    m_pPreviewChart->AddIndicator(working, -1, -1, "", 0);
    m_nPreviewSeqId = working->GetSeqId();
    try {
      working->SetPreviewMode(true);
      // The first run came before CopyLight; this one calculates with the settings taken from the
      // edited indicator.
      working->ExecScript(*preview);
    } catch (const std::exception&) {
    }
    working->SetOhlcId(0);
    // The preview starts without the user range. The placement page therefore reads the stored
    // type from the edited indicator, and ApplyPlacement writes the chosen type over this "0"
    // unless the scale option is 4.
    working->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "0");
  }

  if (m_pPreviewChart) {
    CWnd* frame = GetDlgItem(kPreviewFrameId);
    CRect area;
    if (frame) {
      frame->GetClientRect(&area);
      // The preview is placed in the dialog's coordinates, so the frame's client area is converted
      // to them.
      frame->MapWindowPoints(this, &area);
    }
    m_pPreviewChart->MoveWindow(&area);
    m_pPreviewChart->Redraw(1);
    m_pPreviewChart->SetVisibleBarCount(40);
    const int length = preview->GetLength();
    // The count is read back instead of taking the 40 for granted. With 300 bars, 40 visible and
    // 100 to the right, the scroll position becomes 300 - 40 - 100 - 100 = 60.
    const int visible = m_pPreviewChart->GetVisibleBarCount();
    m_pPreviewChart->SetCrntScrollPos(length - visible - preview->GetBarToRight() - 100);
    m_pPreviewChart->Redraw(1);
  }

  // A pattern indicator gets only the first two tabs, but all four pages are created. As only the
  // last tabs are left out, a tab's index still equals its page's index in ShowSelectedPage.
  const bool pattern = edited && (edited->GetAttrSet() & inddlg::kAttrPattern);
  m_tabCtrl.InsertItem(0, inddlg::Text("MCTT_DAT_SETUP"));
  m_pLineStylePage = new CIndicatorLineStylePage;
  // The members of each page are set before Create, because the page's OnInitDialog runs inside
  // that call and reads them.
  m_pLineStylePage->m_pMainChart = m_pChartCtrl;
  m_pLineStylePage->m_pPreviewChart = m_pPreviewChart;
  m_pLineStylePage->m_pIndicator = working;
  // The working copy always has series id 0, so the page is given the edited indicator's own
  // series id.
  m_pLineStylePage->m_nSeriesId = edited ? edited->GetOhlcId() : 0;
  m_pLineStylePage->Create(CIndicatorLineStylePage::IDD, this);

  m_tabCtrl.InsertItem(1, inddlg::Text("MCTT_VARIABLE"));
  m_pInputsPage = new CIndicatorInputsPage;
  m_pInputsPage->m_pIndicator = working;
  m_pInputsPage->m_pPreviewChart = m_pPreviewChart;
  m_pInputsPage->Create(CIndicatorInputsPage::IDD, this);

  if (!pattern) m_tabCtrl.InsertItem(2, inddlg::Text("MCTT_YSCALEPROPERTY"));
  m_pPlacementPage = new CIndicatorPlacementPage;
  m_pPlacementPage->m_pIndicator = working;
  m_pPlacementPage->m_pPreviewChart = m_pPreviewChart;
  m_pPlacementPage->m_nYScaleOption = m_pChartCtrl ? m_pChartCtrl->GetScalePlacement(m_nSeqId) : -1;
  m_pPlacementPage->m_pEdited = edited;
  m_pPlacementPage->m_pMainChart = m_pChartCtrl;
  m_pPlacementPage->Create(CIndicatorPlacementPage::IDD, this);

  if (!pattern) m_tabCtrl.InsertItem(3, inddlg::Text("MCTT_DAT_ALERT"));
  m_pAlertPage = new CIndicatorAlertPage;
  m_pAlertPage->m_pIndicator = working;
  m_pAlertPage->Create(CIndicatorAlertPage::IDD, this);

  // The tab shown last time, when this indicator has it.
  const CString stored = qcchart::GetChartProfileString(kTabSection, kTabKey);
  const int last = stored.IsEmpty() ? 0 : std::atoi(stored);
  // A stored 3 falls back to tab 0 for a pattern indicator, which has two tabs.
  m_tabCtrl.SetCurSel(last >= 0 && last < m_tabCtrl.GetItemCount() ? last : 0);
  // SetCurSel sends no TCN_SELCHANGE, so the first page has to be shown explicitly.
  ShowSelectedPage();

  AfxSetResourceHandle(kept);
  return TRUE;
}

// Pages are children of the dialog, not of the tab control, so the tab's rectangle is converted to
// dialog coordinates. Hidden pages keep their windows and entries, which lets OnOK apply pages
// that are not in front.
void CIndicatorSettingDlg::ShowSelectedPage() {
  const int selected = m_tabCtrl.GetCurSel();
  if (selected < 0) return;
  CRect rect;
  m_tabCtrl.GetWindowRect(&rect);
  ScreenToClient(&rect);
  // The larger top inset keeps the tab row visible: a control at 10,10 to 410,310 gives a page at
  // 12,31 to 408,306.
  rect.left += 2, rect.top += 21, rect.right -= 2, rect.bottom -= 4;
  CDialog* pages[4] = {m_pLineStylePage, m_pInputsPage, m_pPlacementPage, m_pAlertPage};
  for (int i = 0; i < 4; ++i) {
    if (!pages[i] || !pages[i]->GetSafeHwnd()) continue;
    if (i == selected) {
      pages[i]->MoveWindow(&rect);
      pages[i]->ShowWindow(SW_SHOW);
    } else {
      pages[i]->ShowWindow(SW_HIDE);
    }
  }
}

void CIndicatorSettingDlg::OnTabChange(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  qcchart::WriteChartProfileInt(kTabSection, kTabKey, m_tabCtrl.GetCurSel());
  *result = 0;
}

// The pages write into the working copy first, and the edited indicator changes only when all of
// them have accepted. Each early return leaves the dialog open.
void CIndicatorSettingDlg::OnOK() {
  if (!m_pChartCtrl) return;
  // Looked up again by id instead of keeping the pointer from OnInitDialog, so an indicator no
  // longer found ends the attempt here.
  QN2::Indicator* edited = m_pChartCtrl->GetIndicator(m_nSeqId);
  if (!edited || !m_pChartCtrl->GetOHLCData(edited->GetOhlcId())) return;
  QN2::Indicator* working = WorkingCopy();
  if (!working) return;
  if (m_pInputsPage && !m_pInputsPage->ApplyInputs()) return;
  if (m_pPlacementPage && !m_pPlacementPage->ApplyPlacement()) return;
  if (m_pAlertPage && !m_pAlertPage->ApplyAlert()) return;
  const int seqId = edited->GetSeqId();
  const int seriesId = edited->GetOhlcId();
  try {
    edited->CopyLight(*working);
    // The working copy carries the preview's id and series 0. The edited indicator must keep its
    // own two, or the main chart could no longer match it to its series.
    edited->SetSeqId(seqId);
    edited->SetOhlcId(seriesId);
  } catch (const std::exception& e) {
    // CopyLight may have failed halfway, so the identity is restored on this path as well before
    // the message is shown.
    edited->SetSeqId(seqId);
    edited->SetOhlcId(seriesId);
    FShowStrMsg("", 16, e.what(), "");
    return;
  }
  // Read while the page still exists; the destructor deletes it. Without the page the value is -1.
  m_nSelectedOhlcId = m_pLineStylePage ? m_pLineStylePage->SelectedSeriesId() : -1;
  EndDialog(IDOK);
}
