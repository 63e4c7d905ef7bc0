// The chart screen's command and update handlers for the ids 34078-34240:
// what the chart control serves alone goes to ChartCommands; the screen
// serves the data refresh, the symbol-link groups and the strategy wizard.
#include "QCChartDlg.h"

#include "IndicatorListDlgs.h"
#include "QCChartHelpers.h"
#include "QNWinIFManager.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"

namespace {

constexpr UINT kRefreshData = 34079;
// Sixteen consecutive ids for the link groups 0 to 15. The group number is the distance from
// kFirstLink, so the range must stay without gaps.
constexpr UINT kFirstLink = 34161, kLastLink = 34176;
constexpr UINT kStrategyWizard = 34142;
constexpr UINT kSelectIndicator = 34133;
constexpr UINT kPercentChart = 34115, kPercentFirstBar = 34116, kPercentLastBar = 34117;
constexpr UINT kInsertIndicators = 34110, kInsertPriceSeries = 34112, kInsertStrategy = 34119;
constexpr UINT kPerformanceReport = 34124, kOptimization = 34125, kSaveTemplate = 34127;
constexpr UINT kApplyTemplates = 34229, kFormulaEditor = 34143, kImportDataFile = 34113;
constexpr UINT kManageTemplates = 34126, kSymbolSettings = 34136, kChartSettings = 34131;
constexpr UINT kExportData = 34139, kLineExtendMenu = 34177;

}  // namespace

// Offers the id to the chart control first and goes on when that returns FALSE. An id added to
// RunChartControlCommand would therefore never reach the cases below.
void CQCChartDlg::OnChartCommand(UINT id) {
  if (!m_pChart) return;
  if (qcchart::RunChartControlCommand(m_pChart, id, m_gridMemory)) return;
  if (id >= kFirstLink && id <= kLastLink) {
    CString group;
    // The group is held as decimal text: id 34163 gives "2". OnUpdateChartCommand must build it in
    // the same format for its comparison to match.
    group.Format("%d", static_cast<int>(id - kFirstLink));
    LinkButtonData(group);
    qcchart::ShowSymbolLinkGroup(LinkButtonData());
    return;
  }
  switch (id) {
    case kRefreshData:
      // Every series and result is cleared, then asked for again.
      ResetSeriesData(-1);
      // Draws the emptied chart before the new request, so the old bars do not stay on screen in
      // the meantime.
      m_pChart->Redraw(1);
      RequeryAllSeries();
      m_pChart->Redraw(1);
      break;
    case kSelectIndicator: {
      // Nothing follows the dialog.
      AfxResourceModule scope("QCChart", 0);
      CSelectIndicatorDlg dialog;
      dialog.m_pChartCtrl = m_pChart;
      dialog.DoModal();
      break;
    }
    case kPercentChart: TogglePercentChart(); break;
    case kPercentFirstBar: SetPercentBaseFirstBar(); break;
    case kPercentLastBar: SetPercentBaseLastBar(); break;
    case kInsertIndicators: InsertIndicators(); break;
    case kInsertPriceSeries: InsertPriceSeries(); break;
    case kInsertStrategy: InsertStrategy(); break;
    case kPerformanceReport: ShowPerformanceReport(); break;
    case kOptimization: ShowOptimization(1); break;
    case kSaveTemplate: SaveIndicatorTemplate(); break;
    // Shares RunTemplateManager with kManageTemplates; the flag tells applying (TRUE) from
    // managing (FALSE).
    case kApplyTemplates: RunTemplateManager(TRUE); break;
    case kFormulaEditor: StartFormulaEditor(); break;
    case kImportDataFile: ImportChartDataFile(); break;
    case kManageTemplates: RunTemplateManager(FALSE); break;
    case kSymbolSettings: OpenChartSettingsPage(0); break;
    case kChartSettings: OpenChartSettingsPage(1); break;
    case kExportData: ExportChartData(); break;
    case kLineExtendMenu: ShowLineExtendMenu(); break;
    case kStrategyWizard: {
      // An existing wizard window is reused, and one is created just when none is found. Creation
      // can fail as well, hence the second null test before showing it.
      CQNBaseDlg* wizard = FGetWndObject("Kestrin.DLL");
      if (!wizard) wizard = FCreateWndObject("Kestrin.DLL", AfxGetMainWnd(), 4, nullptr, 0, 5);
      if (wizard) wizard->ShowWnd(1);
      break;
    }
    default: break;
  }
}

// Follows the same order as OnChartCommand: the control's items first, then the link groups. Items
// matching neither keep the state they had.
void CQCChartDlg::OnUpdateChartCommand(CCmdUI* ui) {
  if (!m_pChart || !ui) return;
  if (qcchart::UpdateChartControlCommand(m_pChart, ui)) return;
  if (ui->m_nID >= kFirstLink && ui->m_nID <= kLastLink) {
    CString group;
    group.Format("%d", static_cast<int>(ui->m_nID - kFirstLink));
    // The sixteen group texts all differ, so at most one link item carries the mark.
    ui->SetCheck(LinkButtonData() == group);
  }
}
