// The placement page: pane, x axis as zero line, Y-scale type and user
// range, and the decimals of the indicator's values.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "IndicatorPages.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/rc.h"

namespace {
constexpr UINT kPricePane = 4574, kNewPane = 4575, kFitVisible = 4577, kFitAll = 4573, kUser = 4578, kUpper = 4152,
               kUpperSpin = 4592, kLower = 4153, kLowerSpin = 4593, kXAxisZero = 378, kDecimalMode = 370,
               kDecimals = 4154, kDecimalsSpin = 4594;


}  // namespace

BEGIN_MESSAGE_MAP(CIndicatorPlacementPage, CIndicatorPageBase)
  ON_BN_CLICKED(kFitAll, OnScaleType)
  ON_BN_CLICKED(kFitVisible, OnScaleType)
  ON_BN_CLICKED(kUser, OnScaleType)
END_MESSAGE_MAP()

CIndicatorPlacementPage::CIndicatorPlacementPage(CWnd* parent) : CIndicatorPageBase(IDD, parent) {}

// DDX_Radio numbers the buttons of a group from 0, starting at the id given. The page takes pane 0
// as the price pane and scale type 2 as the user range, so the button order in the template must
// agree.
void CIndicatorPlacementPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kDecimalsSpin, m_spinDecimals);
  DDX_Control(dx, kDecimals, m_editDecimals);
  DDX_Control(dx, kDecimalMode, m_comboDecimalMode);
  DDX_Radio(dx, kPricePane, m_nPane);
  DDX_Control(dx, kLowerSpin, m_spinLower);
  DDX_Control(dx, kUpperSpin, m_spinUpper);
  DDX_Control(dx, kLower, m_editLower);
  DDX_Control(dx, kUpper, m_editUpper);
  DDX_Radio(dx, kFitVisible, m_nScaleType);
  DDX_Check(dx, kXAxisZero, m_bXAxisZero);
}

BOOL CIndicatorPlacementPage::OnInitDialog() {
  CDialog::OnInitDialog();
  QN2::OHLCData* series =
      m_pMainChart && m_pIndicator ? m_pMainChart->GetOHLCData(m_pIndicator->GetOhlcId()) : nullptr;
  // The page window still exists after this return, but its controls are left unfilled.
  if (!series) return FALSE;
  double lower = 0, upper = 0;
  // The scale settings are read from the edited indicator, because CIndicatorSettingDlg resets the
  // type in the working copy to "0". The data minimum and maximum serve as bounds until a stored
  // user value replaces them.
  if (m_pEdited) {
    lower = m_pMainChart->GetChartDataMin(m_pEdited->GetSeqId());
    upper = m_pMainChart->GetChartDataMax(m_pEdited->GetSeqId());
    if (inddlg::HasMisc(*m_pEdited, "INDI_YSCALEMINMAX_TYPE")) {
      m_nScaleType = inddlg::MiscInt(*m_pEdited, "INDI_YSCALEMINMAX_TYPE");
      if (m_nScaleType == 2) {
        if (inddlg::HasMisc(*m_pEdited, "INDI_YSCALEMINMAX_USERMAXVALUE"))
          upper = inddlg::MiscReal(*m_pEdited, "INDI_YSCALEMINMAX_USERMAXVALUE");
        if (inddlg::HasMisc(*m_pEdited, "INDI_YSCALEMINMAX_USERMINVALUE"))
          lower = inddlg::MiscReal(*m_pEdited, "INDI_YSCALEMINMAX_USERMINVALUE");
      }
    } else {
      m_nScaleType = 0;
    }
  }
  const int p = m_comboDecimalMode.AddString(inddlg::TableString(34324));
  m_comboDecimalMode.SetItemData(p, 'P');
  const int n = m_comboDecimalMode.AddString(inddlg::TableString(34325));
  m_comboDecimalMode.SetItemData(n, 'N');
  m_editDecimals.m_dDecimals = 0;
  m_editDecimals.m_bAllowNegative = 1;
  m_spinDecimals.SetBuddy(&m_editDecimals);
  m_spinDecimals.SetRange(0, 7);
  const std::string decimals = m_pIndicator->DisplayDecimal();
  // "P2" selects the entry whose item data is 'P' and sets the spinner to 2. A shorter string
  // selects nothing, and ApplyPlacement stores no decimals while the combo has no selection.
  if (decimals.size() >= 2) {
    qcchart::ComboSelectByData(m_comboDecimalMode.GetSafeHwnd(), static_cast<DWORD_PTR>(static_cast<unsigned char>(decimals[0])));
    m_spinDecimals.SetPos(std::atoi(decimals.c_str() + 1));
  }
  // With scale option 4 the type and range cannot be changed here, and ApplyPlacement leaves both
  // alone.
  const bool shared = m_nYScaleOption == 4;
  for (UINT id : {kFitVisible, kFitAll, kUser})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(!shared);
  UpdateRangeControls();
  for (CQNNumEdit* edit : {&m_editLower, &m_editUpper}) {
    edit->m_dDecimals = series->GetSymbolInfo().decimals;
    edit->m_bAllowNegative = 1;
  }
  m_spinLower.SetBuddy(&m_editLower);
  m_spinUpper.SetBuddy(&m_editUpper);
  if (series->GetLength() > 0 && !shared) {
    m_spinLower.ResetPos();
    m_spinLower.SetPos(lower);
    m_spinUpper.ResetPos();
    m_spinUpper.SetPos(upper);
  } else {
    m_editLower.SetWindowText("");
    m_editUpper.SetWindowText("");
  }
  // Mirrors ApplyPlacement: region 1 is button 0, and any other region shows as button 2.
  m_nPane = m_pIndicator->DrawRegion() == 1 ? 0 : 2;
  m_bXAxisZero = m_pIndicator->XAxisAsZero();
  // A user range and the x axis as zero line exclude each other, so the box is cleared and locked.
  // OnScaleType keeps the same rule.
  if (m_nScaleType == 2) m_bXAxisZero = 0;
  if (CWnd* w = GetDlgItem(kXAxisZero)) w->EnableWindow(m_nScaleType != 2);
  UpdateData(FALSE);
  return TRUE;
}

// Reads the members, not the controls, so m_nScaleType must be current before the call.
void CIndicatorPlacementPage::UpdateRangeControls() {
  const bool on = m_nYScaleOption != 4 && m_nScaleType == 2;
  for (UINT id : {kUpper, kUpperSpin, kLower, kLowerSpin})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(on);
}

// Pulls the controls first so that the rules see the button just clicked, then pushes the result
// back. Leaving the user range unlocks the zero-line box but does not restore its tick.
void CIndicatorPlacementPage::OnScaleType() {
  UpdateData(TRUE);
  UpdateRangeControls();
  if (m_nScaleType == 2) m_bXAxisZero = 0;
  if (CWnd* w = GetDlgItem(kXAxisZero)) w->EnableWindow(m_nScaleType != 2);
  UpdateData(FALSE);
}

// Writes the page into the working copy. A result of 0 makes the dialog's OnOK stop and stay open;
// a page without an indicator has nothing to store and reports 1.
int CIndicatorPlacementPage::ApplyPlacement() {
  if (!m_pIndicator) return 1;
  if (GetSafeHwnd()) UpdateData(TRUE);
  m_pIndicator->SetDrawRegion(m_nPane == 0 ? 1 : 2);
  m_pIndicator->SetXAxisAsZero(m_bXAxisZero);
  if (m_nYScaleOption != 4) {
    inddlg::SetMiscInt(*m_pIndicator, "INDI_YSCALEMINMAX_TYPE", m_nScaleType);
    if (m_nScaleType == 2) {
      const double lower = m_editLower.GetValue(), upper = m_editUpper.GetValue();
      // The negated test also refuses equal bounds, such as 10 and 10, and NaN. Pane, zero line
      // and type are already in the working copy by now, but the edited indicator is untouched,
      // because OnOK copies to it only after the pages have accepted.
      if (!(upper > lower)) {
        FShowIdMsg("", 48, "MCTW_YMINMAXUSER");
        return 0;
      }
      inddlg::SetMiscReal(*m_pIndicator, "INDI_YSCALEMINMAX_USERMINVALUE", lower);
      inddlg::SetMiscReal(*m_pIndicator, "INDI_YSCALEMINMAX_USERMAXVALUE", upper);
    }
  }
  const int mode = m_comboDecimalMode.GetCurSel();
  if (mode >= 0) {
    CString text;
    // Builds the form OnInitDialog reads back: 'P' with 3 decimals gives "P3".
    text.Format("%c%0d", static_cast<char>(m_comboDecimalMode.GetItemData(mode)), m_editDecimals.GetInt());
    m_pIndicator->SetDisplayDecimal(text.GetString());
  }
  return 1;
}
