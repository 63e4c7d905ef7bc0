// The alert page of the drawing-tool property dialog: the tool's
// TRENDLINE_ALERT* keys and the sound files of the home's sound folder.
#include "../indicator/IndicatorCommon.h"
#include "DrawPropPages.h"
#include "DrawToolCommon.h"
#include "QNLog.h"
#include "platform/mfc/clipboard.h"

namespace {
// Edits a drawing tool's alert settings as one page of the property dialog. OnInitDialog loads the
// chart's parameters into members and pushes them to the controls, the check handlers grey
// whatever depends on an unticked box, and SaveToParams writes the values back. The chart pointer
// has to be set before the page window is created, since loading happens during creation.
constexpr int kEveryTick = 358, kAtClose = 359, kHitInvalid = 360, kEnabled = 361, kSound = 362, kSoundList = 363,
              kAddSound = 364, kTest = 365, kVisual = 366, kPopup = 367, kTaskbar = 368, kDeleteSound = 369;
}  // namespace

BEGIN_MESSAGE_MAP(CDrawPropAlertDlg, CDrawPropPageBase)
  ON_BN_CLICKED(kEnabled, OnCheck)
  ON_BN_CLICKED(kSound, OnCheck)
  ON_BN_CLICKED(kVisual, OnCheck)
  ON_BN_CLICKED(kAddSound, OnAddSound)
  ON_BN_CLICKED(kTest, OnTest)
  ON_BN_CLICKED(kDeleteSound, OnDeleteSound)
END_MESSAGE_MAP()

CDrawPropAlertDlg::CDrawPropAlertDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CDrawPropAlertDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSoundList, m_comboSound);
  DDX_Check(dx, kEnabled, m_bEnabled);
  DDX_Radio(dx, kEveryTick, m_nJudging);
  DDX_Check(dx, kSound, m_bSound);
  DDX_Check(dx, kVisual, m_bVisual);
  DDX_Radio(dx, kPopup, m_nVisualKind);
  DDX_Check(dx, kHitInvalid, m_bHitInvalid);
}

// The base call attaches the sound combo through DoDataExchange, and the titles must be in it
// before SelectPrefix can pick the stored one. The base call also pushed the members before they
// were loaded, hence the second UpdateData(FALSE) at the end.
BOOL CDrawPropAlertDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  inddlg::AddSoundTitles(m_comboSound);
  CQuorvChartCtrl* chart = m_pChartCtrl;
  m_bSound = drawdlg::IntParam(chart, "TRENDLINE_ALERTAUDIONOTIFY");
  m_bEnabled = drawdlg::IntParam(chart, "TRENDLINE_ALERTENABLE");
  drawdlg::SelectPrefix(m_comboSound, drawdlg::Param(chart, "TRENDLINE_ALERTAUDIOFILE"));
  m_bVisual = drawdlg::IntParam(chart, "TRENDLINE_ALERTVISUALNOTIFY");
  // Both keys hold the negated radio index.
  m_nVisualKind = drawdlg::IntParam(chart, "TRENDLINE_ALERTVISUALPOPUP") == 0 ? 1 : 0;
  m_nJudging = drawdlg::IntParam(chart, "TRENDLINE_ALERTAVERYTICK") == 0 ? 1 : 0;
  m_bHitInvalid = drawdlg::IntParam(chart, "TRENDLINE_ALERTHITINVALID");
  UpdateData(FALSE);
  UpdateAlertControls();
  return TRUE;
}

// Works from the members, so callers bring them up to date first. A dependent control needs both
// switches: with alerts on and sound off, the sound box is enabled but its list, add and test
// buttons are grey.
void CDrawPropAlertDlg::UpdateAlertControls() {
  const bool enabled = m_bEnabled != 0;
  for (int id : {kSound, kEveryTick, kAtClose, kHitInvalid, kVisual}) drawdlg::EnableItem(this, id, enabled);
  for (int id : {kSoundList, kAddSound, kTest}) drawdlg::EnableItem(this, id, enabled && m_bSound);
  for (int id : {kPopup, kTaskbar}) drawdlg::EnableItem(this, id, enabled && m_bVisual);
  drawdlg::EnableItem(this, kDeleteSound, true);
}

void CDrawPropAlertDlg::OnCheck() {
  UpdateData(TRUE);
  UpdateAlertControls();
}

int CDrawPropAlertDlg::SaveToParams() {
  CQuorvChartCtrl* chart = m_pChartCtrl;
  // UpdateData needs a window; without one the members are saved as they stand.
  if (GetSafeHwnd()) UpdateData(TRUE);
  drawdlg::SetIntParam(chart, "TRENDLINE_ALERTENABLE", m_bEnabled);
  const int selected = m_comboSound.GetSafeHwnd() ? m_comboSound.GetCurSel() : -1;
  // Sound counts as on only with a file selected. With the box ticked and no selection, 0 is
  // written and the stored file name stays as it was.
  const bool withFile = m_bSound && selected >= 0;
  drawdlg::SetIntParam(chart, "TRENDLINE_ALERTAUDIONOTIFY", withFile ? 1 : 0);
  if (withFile) {
    CString title;
    m_comboSound.GetLBText(selected, title);
    drawdlg::SetParam(chart, "TRENDLINE_ALERTAUDIOFILE", title);
  }
  drawdlg::SetIntParam(chart, "TRENDLINE_ALERTVISUALNOTIFY", m_bVisual);
  drawdlg::SetIntParam(chart, "TRENDLINE_ALERTHITINVALID", m_bHitInvalid);
  // Turns the radio index back into the flag: index 0 writes 1 and index 1 writes 0, the reverse
  // of OnInitDialog.
  drawdlg::SetIntParam(chart, "TRENDLINE_ALERTAVERYTICK", m_nJudging == 0 ? 1 : 0);
  // With the visual alert off, the stored popup choice is kept for the next time it is turned on.
  if (m_bVisual) drawdlg::SetIntParam(chart, "TRENDLINE_ALERTVISUALPOPUP", m_nVisualKind == 0 ? 1 : 0);
  return 1;
}

void CDrawPropAlertDlg::OnTest() {
  UpdateData(TRUE);
  inddlg::PlaySelectedSound(m_comboSound);
  UpdateData(FALSE);
}

// The list sorts an added title in; the selection stays on its entry.
void CDrawPropAlertDlg::OnAddSound() {
  // The text is remembered instead of the index, because a title sorted in above moves the entry:
  // a selection at 2 sits at 3 after an insert at 0.
  CString selected;
  if (m_comboSound.GetCurSel() >= 0) m_comboSound.GetLBText(m_comboSound.GetCurSel(), selected);
  if (inddlg::AddSoundFile(this, m_comboSound, OFN_HIDEREADONLY) < 0) return;
  m_comboSound.SetCurSel(selected.IsEmpty() ? -1 : m_comboSound.FindStringExact(-1, selected));
}

// The selected sound file goes to the trash and leaves the list.
void CDrawPropAlertDlg::OnDeleteSound() { inddlg::DeleteSelectedSound(this, m_comboSound); }
