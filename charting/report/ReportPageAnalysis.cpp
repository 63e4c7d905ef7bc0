// The trade analysis and win/loss pages.
#include "ReportPage.h"

int CReportPage::BuildAnalysisPage() { return 0; }
int CReportPage::FillAnalysisSheet() { return 0; }
int CReportPage::BuildWinLossPage() { return 0; }
int CReportPage::FillWinLossSheet() { return 0; }
