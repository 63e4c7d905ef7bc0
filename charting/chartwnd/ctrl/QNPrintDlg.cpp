// The chart's print dialog and its print settings dialog (14040).
#include "QNPrintDlg.h"

#include "platform/mfc/controls.h"

namespace {
// The two tables run in parallel, and the same order is used for the margins in OnInitDialog and
// OnOK. Index 2, for example, is the left margin with edit 713 and spin 575.
constexpr int kEdits[4] = {712, 714, 713, 715};  // top, bottom, left, right
constexpr int kSpins[4] = {574, 576, 575, 577};
constexpr int kPrinterName = 14248, kSettings = 3, kPortrait = 14246, kLandscape = 14245;
}  // namespace

// ---- the print dialog

CQNPrintDlg::CQNPrintDlg(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CPrintDialog(printSetupOnly, flags, parent) {}

BOOL CQNPrintDlg::OnInitDialog() {
  CPrintDialog::OnInitDialog();
  DEVMODE* mode = GetDevMode();
  if (!mode) return FALSE;
  // The flag marks dmOrientation as valid; without it a driver may ignore the value set next.
  mode->dmFields |= DM_ORIENTATION;
  mode->dmOrientation = m_bLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  return TRUE;
}

// ---- the print settings dialog

BEGIN_MESSAGE_MAP(CQNPrintSetupDlg, CDialog)
  ON_BN_CLICKED(3, OnSettings)
  ON_BN_CLICKED(14246, OnOrientation)
  ON_BN_CLICKED(14245, OnOrientation)
END_MESSAGE_MAP()

CQNPrintSetupDlg::CQNPrintSetupDlg(CWnd* parent) : CDialog(14040, parent) {}

void CQNPrintSetupDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < 4; ++i) {
    DDX_Control(dx, kEdits[i], m_aEdit[i]);
    DDX_Control(dx, kSpins[i], m_aSpin[i]);
  }
  DDX_Text(dx, kPrinterName, m_strPrinterName);
  DDX_Radio(dx, kPortrait, m_nOrientation);
}

BOOL CQNPrintSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Must keep the order top, bottom, left, right of the control tables.
  const double margins[4] = {m_dTopMargin, m_dBottomMargin, m_dLeftMargin, m_dRightMargin};
  for (int i = 0; i < 4; ++i) {
    // One typed decimal place, no minus sign.
    m_aEdit[i].m_dDecimals = 1;
    m_aEdit[i].m_bAllowNegative = 0;
    m_aSpin[i].SetBuddy(&m_aEdit[i]);
    m_aSpin[i].SetRange(0.1, 30);
    m_aSpin[i].SetPos(margins[i]);
  }
  UpdateData(FALSE);
  return TRUE;
}

// Cancelling the print dialog leaves everything as it was. After OK the orientation is read back
// from the device mode, with portrait when there is none, and stored in the print dialog too, so
// that it opens with the same choice next time.
void CQNPrintSetupDlg::OnSettings() {
  if (!m_pPrintDlg || m_pPrintDlg->DoModal() != IDOK) return;
  m_bPrinterChosen = TRUE;
  m_strPrinterName = m_pPrintDlg->GetDeviceName();
  const DEVMODE* mode = m_pPrintDlg->GetDevMode();
  m_pPrintDlg->m_bLandscape = mode && mode->dmOrientation == DMORIENT_LANDSCAPE;
  m_nOrientation = m_pPrintDlg->m_bLandscape ? 1 : 0;
  // The range is given with the lower id first: landscape is 14245, portrait 14246.
  CheckRadioButton(kLandscape, kPortrait, m_nOrientation ? kLandscape : kPortrait);
  UpdateData(FALSE);
}

// Serves both radio buttons, so it asks for the state instead of relying on which one was clicked.
void CQNPrintSetupDlg::OnOrientation() {
  m_nOrientation = IsDlgButtonChecked(kLandscape) ? 1 : 0;
  if (m_pPrintDlg) m_pPrintDlg->m_bLandscape = m_nOrientation == 1;
}

// Margins are taken from the spin controls. No data exchange is needed here, as the click handlers
// have kept the printer name and orientation current.
void CQNPrintSetupDlg::OnOK() {
  m_dTopMargin = m_aSpin[0].GetPos();
  m_dBottomMargin = m_aSpin[1].GetPos();
  m_dLeftMargin = m_aSpin[2].GetPos();
  m_dRightMargin = m_aSpin[3].GetPos();
  EndDialog(IDOK);
}
