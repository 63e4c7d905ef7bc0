/*
 * Hosts the symbol, chart type and session pages as tabs of one settings dialog. OnInitDialog
 * creates the pages, ShowSelectedPage switches between them, and OnOK validates and applies the
 * symbol and type pages, then copies the symbol page's results into members that outlast the
 * window.
 */
#include "ChartSettingDlg.h"

#include "ChartScreenUtil.h"
#include "ChartSettingSeries.h"
#include "ChartTypeSettingPage.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "SessionInfoPage.h"
#include "SymbolSettingPage.h"
#include "platform/mfc/app.h"

namespace {

constexpr int IDC_TAB = 4716;
constexpr UINT kAutoOrderQuery = 0x8AE2;
constexpr UINT kPropertyText = 34310;
constexpr int kSymbolField = 4167;

}  // namespace

BEGIN_MESSAGE_MAP(CChartSettingDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabChanged)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CChartSettingDlg::CChartSettingDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The pages are allocated in OnInitDialog and owned here. The session page is created only for
// some series, so its pointer has to be null otherwise.
CChartSettingDlg::~CChartSettingDlg() {
  if (m_pSymbolPage) delete m_pSymbolPage;
  if (m_pChartTypePage) delete m_pChartTypePage;
  if (m_pSessionPage) delete m_pSessionPage;
}

void CChartSettingDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TAB, m_tab);
}

BOOL CChartSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The opener made this library's resources current for the templates;
  // the handle it kept comes back once the pages exist.
  const HINSTANCE kept = AfxGetResourceHandle();

  m_tab.InsertItem(1, FGetIdMsg("MCTT_DAT_STYLE").c_str());
  m_pChartTypePage = new CChartTypeSettingPage(m_pChartCtrl, m_pPort);
  m_pChartTypePage->Create(CChartTypeSettingPage::IDD, this);
  // Inserting at 0 moves the style tab to 1. The resulting order of setup, style and session must
  // match the page list in ShowSelectedPage. The type page is created first because the symbol
  // page receives its pointer before Create.
  m_tab.InsertItem(0, FGetIdMsg("MCTT_DAT_SETUP").c_str());
  m_pSymbolPage = new CSymbolSettingPage(m_pChartCtrl, m_pPort);
  m_pSymbolPage->m_pChartTypePage = m_pChartTypePage;
  m_pSymbolPage->Create(CSymbolSettingPage::IDD, this);

  QN2::OHLCData* series = qcchart::EditedSeries(m_pChartCtrl);
  // The resource handle has to be restored on this early exit too.
  if (!series) {
    AfxSetResourceHandle(kept);
    return FALSE;
  }
  if (m_pChartCtrl->GetSeriesTag(series->GetId()) == 0) {
    m_tab.InsertItem(2, qcchart::LoadResourceText(kPropertyText));
    m_pSessionPage = new CSessionInfoPage(m_pChartCtrl, m_pPort);
    m_pSessionPage->Create(CSessionInfoPage::IDD, this);
  }
  m_tab.SetCurSel(m_nTabIndex >= 0 ? m_nTabIndex : 0);
  // SetCurSel sends no change notification, so the page is shown by hand.
  ShowSelectedPage();
  AfxSetResourceHandle(kept);
  // Returning TRUE lets the system set the focus itself, so a one-shot timer moves it to the
  // symbol field afterwards.
  SetTimer(kFocusTimer, 100, nullptr);
  return TRUE;
}

void CChartSettingDlg::ShowSelectedPage() {
  const int current = qcchart::ShowTabPage(*this, m_tab, {m_pSymbolPage, m_pChartTypePage, m_pSessionPage});
  // The session tab describes the symbol chosen on the symbol page now.
  if (current == 2 && m_pSessionPage && m_pSymbolPage) {
    const std::string code = m_pSymbolPage->GetSelectedSymbolCode();
    if (!code.empty()) m_pSessionPage->ShowSymbolInfo(code);
  }
}

void CChartSettingDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  if (result) *result = 0;
}

void CChartSettingDlg::OnTimer(UINT_PTR id) {
  if (id == kFocusTimer) {
    KillTimer(kFocusTimer);
    if (m_tab.GetCurSel() == 0 && m_pSymbolPage && m_pSymbolPage->m_hWnd)
      if (CWnd* field = m_pSymbolPage->GetDlgItem(kSymbolField)) field->SetFocus();
  }
  CDialog::OnTimer(id);
}

void CChartSettingDlg::OnOK() {
  if (!m_pChartCtrl || !m_pSymbolPage || !m_pChartTypePage) return;
  // Only a chart with a strategy asks the main window; a nonzero answer refuses the change and
  // keeps the dialog open.
  if (m_pChartCtrl->GetStrategy()) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->SendMessage(kAutoOrderQuery, 0, 0) != 0) {
      FShowStrMsg("", MB_OK, FGetIdMsg("MSBU_ERROR_AUTOORDER"), "");
      return;
    }
  }
  // Both validations come before either Apply, so when one page refuses, neither has been applied.
  if (!m_pSymbolPage->Validate()) return;
  if (!m_pChartTypePage->Validate()) return;
  m_pChartTypePage->Apply();
  m_pSymbolPage->Apply();
  m_bChanged = m_pSymbolPage->m_bChanged;
  m_nOhlcId = m_pSymbolPage->m_nOhlcId;
  m_strSymbolName = m_pSymbolPage->m_strResultName;
  m_strSymbolCode = m_pSymbolPage->m_strResultCode;
  m_nPeriodIndex = m_pSymbolPage->m_nPeriodIndex;
  m_nPeriodCount = m_pSymbolPage->m_nPeriodCount;
  m_strFilePath = m_pSymbolPage->m_strFilePath;
  qcchart::WriteChartProfileInt("SECTION_TABCTRLINDEX", "CSymbolMainDlg", m_tab.GetCurSel());
  EndDialog(IDOK);
}

void CChartSettingDlg::OnCancel() { CDialog::OnCancel(); }
