// The Y-scale range dialog.
#include "YScaleRangeDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Indicator.h"
#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "OHLCData.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/profile_batch.h"

namespace {
constexpr UINT kAuto = 4589, kUser = 4590, kMax = 4170, kMaxSpin = 4602, kMin = 4171, kMinSpin = 4603;
constexpr int kDecimals = 2;

// The chart's INDI_SEQUENCEID property tells which indicator is edited, so it has to be set before
// the dialog opens and stay the same until OK. Null without a chart; callers also handle a null
// indicator.
QN2::Indicator* Edited(CQuorvChartCtrl* chart) {
  if (!chart) return nullptr;
  return chart->GetIndicator(std::atoi(chart->GetStringProperty("INDI_SEQUENCEID", 0)));
}
}  // namespace

BEGIN_MESSAGE_MAP(CYScaleRangeDlg, CDialog)
  ON_BN_CLICKED(kAuto, OnModeClick)
  ON_BN_CLICKED(kUser, OnModeClick)
END_MESSAGE_MAP()

CYScaleRangeDlg::CYScaleRangeDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CYScaleRangeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The radio group maps to its position: m_nMode 0 is automatic, 1 is the user's own range.
  DDX_Radio(dx, kAuto, m_nMode);
  DDX_Control(dx, kMaxSpin, m_spinMax);
  DDX_Control(dx, kMax, m_editMax);
  DDX_Control(dx, kMinSpin, m_spinMin);
  DDX_Control(dx, kMin, m_editMin);
}

void CYScaleRangeDlg::EnableValues() {
  for (UINT id : {kMax, kMaxSpin, kMin, kMinSpin})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(m_nMode == 1);
}

BOOL CYScaleRangeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  QN2::Indicator* indicator = Edited(m_pChartCtrl);
  if (!indicator) return FALSE;
  const int seqId = indicator->GetSeqId();
  int type = 0;
  // The indicator's own extremes serve as the user range until stored values replace them below.
  // Each limit is looked up separately, so one may be stored without the other.
  double userMin = indicator->GetMinimum(0, -1), userMax = indicator->GetMaximum(0, -1);
  if (inddlg::HasMisc(*indicator, "INDI_YSCALEMINMAX_TYPE")) {
    type = inddlg::MiscInt(*indicator, "INDI_YSCALEMINMAX_TYPE");
    if (inddlg::HasMisc(*indicator, "INDI_YSCALEMINMAX_USERMAXVALUE"))
      userMax = inddlg::MiscReal(*indicator, "INDI_YSCALEMINMAX_USERMAXVALUE");
    if (inddlg::HasMisc(*indicator, "INDI_YSCALEMINMAX_USERMINVALUE"))
      userMin = inddlg::MiscReal(*indicator, "INDI_YSCALEMINMAX_USERMINVALUE");
  }
  // The stored type 2 corresponds to radio position 1. Every other type, and a missing one, shows
  // as automatic.
  m_nMode = type == 2 ? 1 : 0;
  EnableValues();
  QN2::OHLCData* series = m_pChartCtrl->GetOHLCData(indicator->GetOhlcId());
  if (!series) return FALSE;
  const int option = m_pChartCtrl->GetScalePlacement(seqId);
  // Both fields get their decimals and sign rule before they are tied to the spin controls and
  // receive values.
  for (CQNNumEdit* edit : {&m_editMax, &m_editMin}) {
    edit->m_dDecimals = kDecimals;
    edit->m_bAllowNegative = 1;
  }
  m_spinMax.SetBuddy(&m_editMax);
  m_spinMin.SetBuddy(&m_editMin);
  m_editMax.SetWindowText("");
  m_editMin.SetWindowText("");
  // The spin range is symmetric around zero: extremes of -5 and 3 give a bound of 50000, so both
  // spins run from -50000 to 50000.
  const double bound =
      10000 * std::max(std::fabs(indicator->GetMaximum(0, -1)), std::fabs(indicator->GetMinimum(0, -1)));
  // Without data, or with scale placement 4, the spins get no range or position and both fields
  // stay blank.
  if (series->GetLength() > 0 && option != 4) {
    m_spinMin.SetRange(-bound, bound);
    // Outside the user mode the fields start from the chart's data range, which gives the user
    // values to begin with when switching over.
    m_spinMin.SetPos(type == 2 ? userMin : m_pChartCtrl->GetChartDataMin(seqId));
    m_spinMax.SetRange(-bound, bound);
    m_spinMax.SetPos(type == 2 ? userMax : m_pChartCtrl->GetChartDataMax(seqId));
  }
  UpdateData(FALSE);
  return TRUE;
}

void CYScaleRangeDlg::OnModeClick() {
  // m_nMode has to be fetched before EnableValues, which decides by the member and not by the
  // buttons.
  UpdateData(TRUE);
  EnableValues();
}

void CYScaleRangeDlg::OnOK() {
  UpdateData(TRUE);
  QN2::Indicator* indicator = Edited(m_pChartCtrl);
  if (!indicator) return;
  const std::string section = indicator->GetTitle();
  if (m_nMode == 1) {
    const double low = m_editMin.GetValue(), high = m_editMax.GetValue();
    // A minimum not below the maximum is refused, as the placement page refuses it.
    if (!(high > low)) {
      // The test is written as "not greater", so equal limits such as 5 and 5 are refused, and so
      // is NaN. Nothing has been stored at this point and the dialog stays open.
      FShowIdMsg("", 48, "MCTW_YMINMAXUSER");
      return;
    }
    // The range is kept twice: in the indicator's INDI_YSCALEMINMAX_ properties, which this dialog
    // reads on opening, and in the profile section named after its title, under INDI_YMINMAX_
    // keys.
    indicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
    inddlg::SetMiscReal(*indicator, "INDI_YSCALEMINMAX_USERMINVALUE", low);
    inddlg::SetMiscReal(*indicator, "INDI_YSCALEMINMAX_USERMAXVALUE", high);
    char text[64];
    // The mode and its range reach the settings file at once.
    platform::ProfileBatch batch(qcchart::ChartUserProfilePath());
    qcchart::WriteChartProfileInt(section.c_str(), "INDI_YMINMAX_TYPE", 2);
    // Written with six decimals, so 1.5 becomes "1.500000". The buffer is used again for the
    // maximum once the minimum has been handed over.
    std::snprintf(text, sizeof(text), "%f", low);
    qcchart::WriteChartProfileString(section.c_str(), "INDI_YMINMAX_USERMINVALUE", text);
    std::snprintf(text, sizeof(text), "%f", high);
    qcchart::WriteChartProfileString(section.c_str(), "INDI_YMINMAX_USERMAXVALUE", text);
    batch.Commit();
  } else {
    // Automatic mode resets only the type, to "0" on the indicator and to an empty text in the
    // profile. Limits stored earlier are left in place.
    indicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "0");
    qcchart::WriteChartProfileString(section.c_str(), "INDI_YMINMAX_TYPE", "");
  }
  EndDialog(IDOK);
}
