/*
 * Shows a symbol's session times, smallest price move and point value. OnInitDialog starts with
 * the edited series; ShowSymbolInfo can also be given another code, and takes the details from the
 * series when the code is its own and from the port otherwise.
 */
#include "SessionInfoPage.h"

#include <cstdio>
#include <cstdlib>

#include "IndiManager.h"
#include "QnPort.h"
#include "QuorvChartCtrl.h"
#include "ChartSettingSeries.h"

namespace {

constexpr int IDC_CAPTION1 = 226, IDC_CAPTION2 = 227, IDC_START1 = 221, IDC_END1 = 223, IDC_START2 = 222,
              IDC_END2 = 224, IDC_MINMOVE = 225, IDC_MULTIPLIER = 228;

}  // namespace

CSessionInfoPage::CSessionInfoPage(CQuorvChartCtrl* chart, QN2::QnPort* port)
    : CDialog(IDD, nullptr), m_pChartCtrl(chart), m_pPort(port) {}

void CSessionInfoPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CAPTION1, m_capSession1);
  DDX_Control(dx, IDC_CAPTION2, m_capSession2);
}

BOOL CSessionInfoPage::OnInitDialog() {
  CDialog::OnInitDialog();
  QN2::OHLCData* series = qcchart::EditedSeries(m_pChartCtrl);
  if (!series) return FALSE;
  return ShowSymbolInfo(series->GetSymbolCode());
}

CString CSessionInfoPage::FormatSessionTime(long hhmmss) {
  char digits[32];
  // Padding to six digits keeps the cuts in place: 93000 becomes 093000 and then 09:30:00.
  std::snprintf(digits, sizeof digits, "%06ld", hhmmss);
  const CString text(digits);
  return text.Mid(0, 2) + ":" + text.Mid(2, 2) + ":" + text.Mid(4, 2);
}

int CSessionInfoPage::ShowSymbolInfo(const std::string& code) {
  // Cleared first, so an early return leaves blank fields and not the values of the symbol shown
  // before.
  for (int id : {IDC_START2, IDC_END2, IDC_START1, IDC_END1, IDC_MINMOVE, IDC_MULTIPLIER}) SetDlgItemText(id, "");
  QN2::OHLCData* series = qcchart::EditedSeries(m_pChartCtrl);
  if (!series) return 0;
  QN2::SymbolInfo info;
  if (code.empty()) return 0;
  if (code == series->GetSymbolCode())
    info = series->GetSymbolInfo();
  else if (m_pPort)
    m_pPort->QueryData("SetOhlcSymbolInfo", code.c_str(), &info);
  if (info.sessions.size() >= 2) {
    SetDlgItemText(IDC_START2, FormatSessionTime(info.sessions[1].first));
    SetDlgItemText(IDC_END2, FormatSessionTime(info.sessions[1].second));
  }
  if (!info.sessions.empty()) {
    SetDlgItemText(IDC_START1, FormatSessionTime(info.sessions[0].first));
    SetDlgItemText(IDC_END1, FormatSessionTime(info.sessions[0].second));
  }
  CString format, text;
  // The format is built from the symbol's decimals: 3 gives %.3f, so a move of 5 at scale 1000
  // shows as 0.005. A scale of 0 shows zero instead of dividing.
  format.Format("%%.%df", static_cast<int>(info.decimals));
  text.Format(format, info.priceScale != 0 ? info.minMove / info.priceScale : 0.0);
  SetDlgItemText(IDC_MINMOVE, text);
  text.Format("%0.4f", info.bigPointValue);
  SetDlgItemText(IDC_MULTIPLIER, text);
  return 1;
}
