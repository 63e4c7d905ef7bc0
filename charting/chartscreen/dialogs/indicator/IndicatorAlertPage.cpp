// The alert page: the INDI_ALERT_* settings and the folder of alert sounds.
#include "IndicatorCommon.h"
#include "IndicatorPages.h"
#include "Indicator.h"
#include "QNLog.h"
#include "platform/mfc/clipboard.h"

namespace {
// Shows an indicator's alert settings and writes them back to its property map. OnInitDialog fills
// the sound list, then takes over the stored keys, and a click on one of the four main check boxes
// goes to OnCheck, which refreshes the members and the enabled state of the controls. Nothing
// reaches the indicator until ApplyAlert is called.
constexpr UINT kEnabled = 284, kSound = 4299, kSoundCombo = 4298, kAdd = 4296, kDelete = 4301, kTest = 4297,
               kPopup = 4300, kPopupWindow = 4304, kPopupTaskbar = 4303, kMail = 377, kHitInvalid = 369;
}  // namespace

BEGIN_MESSAGE_MAP(CIndicatorAlertPage, CIndicatorPageBase)
  ON_BN_CLICKED(kEnabled, OnCheck)
  ON_BN_CLICKED(kSound, OnCheck)
  ON_BN_CLICKED(kPopup, OnCheck)
  ON_BN_CLICKED(kMail, OnCheck)
  ON_BN_CLICKED(kTest, OnTest)
  ON_BN_CLICKED(kAdd, OnAdd)
  ON_BN_CLICKED(kDelete, OnDelete)
END_MESSAGE_MAP()

CIndicatorAlertPage::CIndicatorAlertPage(CWnd* parent) : CIndicatorPageBase(IDD, parent) {}

void CIndicatorAlertPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSoundCombo, m_comboSound);
  DDX_Check(dx, kSound, m_bSound);
  DDX_Check(dx, kPopup, m_bPopup);
  // Names the first button of the radio group, so m_nPopupType is 0 for that button and counts on
  // from there.
  DDX_Radio(dx, kPopupWindow, m_nPopupType);
  DDX_Check(dx, kEnabled, m_bEnabled);
  DDX_Check(dx, kHitInvalid, m_bHitInvalid);
  DDX_Check(dx, kMail, m_bMail);
}

BOOL CIndicatorAlertPage::OnInitDialog() {
  CDialog::OnInitDialog();
  inddlg::AddSoundTitles(m_comboSound);
  if (m_pIndicator) {
    const QN2::Indicator& w = *m_pIndicator;
    // An absent key leaves the member at its initial value; MiscInt alone would turn it into 0.
    if (inddlg::HasMisc(w, "INDI_ALERT_ISAUDIO")) m_bSound = inddlg::MiscInt(w, "INDI_ALERT_ISAUDIO");
    if (inddlg::HasMisc(w, "INDI_ALERT_ENABLE")) m_bEnabled = inddlg::MiscInt(w, "INDI_ALERT_ENABLE");
    // The sound titles must be in the list by now. A title that is not found gives -1, which
    // leaves no selection.
    if (inddlg::HasMisc(w, "INDI_ALERT_AUDIOFILE"))
      m_comboSound.SetCurSel(m_comboSound.FindString(-1, inddlg::Misc(w, "INDI_ALERT_AUDIOFILE").c_str()));
    if (inddlg::HasMisc(w, "INDI_ALERT_ISVISUAL")) m_bPopup = inddlg::MiscInt(w, "INDI_ALERT_ISVISUAL");
    if (inddlg::HasMisc(w, "INDI_ALERT_MAIL")) m_bMail = inddlg::MiscInt(w, "INDI_ALERT_MAIL");
    if (inddlg::HasMisc(w, "INDI_ALERT_VISUALTYPE")) m_nPopupType = inddlg::MiscInt(w, "INDI_ALERT_VISUALTYPE");
    if (inddlg::HasMisc(w, "INDI_ALERT_HITINVALID")) m_bHitInvalid = inddlg::MiscInt(w, "INDI_ALERT_HITINVALID");
  }
  UpdateAlertControls();
  UpdateData(FALSE);
  return TRUE;
}

// Works from the members, so they have to be current. Sound and popup details need their own box
// and the main one: with m_bSound 1 and m_bEnabled 0 the sound controls are disabled. The main box
// is in none of the groups and can be switched back on.
void CIndicatorAlertPage::UpdateAlertControls() {
  auto enable = [this](std::initializer_list<UINT> ids, bool on) {
    for (UINT id : ids)
      if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(on);
  };
  const bool e = m_bEnabled != 0, s = m_bSound != 0, p = m_bPopup != 0;
  enable({kSound, kHitInvalid, kPopup, kMail}, e);
  enable({kSoundCombo, kAdd, kDelete, kTest}, s && e);
  enable({kPopupWindow, kPopupTaskbar}, p && e);
}

void CIndicatorAlertPage::OnCheck() {
  UpdateData(TRUE);
  UpdateAlertControls();
}

void CIndicatorAlertPage::OnTest() {
  UpdateData(TRUE);
  inddlg::PlaySelectedSound(m_comboSound);
  UpdateData(FALSE);
}

void CIndicatorAlertPage::OnAdd() {
  const int index = inddlg::AddSoundFile(this, m_comboSound, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  if (index >= 0) m_comboSound.SetCurSel(index);
}

void CIndicatorAlertPage::OnDelete() { inddlg::DeleteSelectedSound(this, m_comboSound); }

int CIndicatorAlertPage::ApplyAlert() {
  if (!m_pIndicator) return 1;
  if (GetSafeHwnd()) UpdateData(TRUE);
  QN2::Indicator& w = *m_pIndicator;
  inddlg::SetMiscInt(w, "INDI_ALERT_ENABLE", m_bEnabled);
  // Switched off, only INDI_ALERT_ENABLE is written and the other keys keep their earlier values.
  if (m_bEnabled) {
    const int index = m_comboSound.GetSafeHwnd() ? m_comboSound.GetCurSel() : -1;
    // Sound counts as on only with a title selected; m_bSound 1 and index -1 store
    // INDI_ALERT_ISAUDIO as 0 and leave the file key unchanged.
    const bool withFile = m_bSound && index >= 0;
    inddlg::SetMiscInt(w, "INDI_ALERT_ISAUDIO", withFile ? 1 : 0);
    if (withFile) {
      CString title;
      m_comboSound.GetLBText(index, title);
      w.SetMiscProp("INDI_ALERT_AUDIOFILE", title.GetString());
    }
    inddlg::SetMiscInt(w, "INDI_ALERT_ISVISUAL", m_bPopup);
    inddlg::SetMiscInt(w, "INDI_ALERT_MAIL", m_bMail);
    if (m_bPopup) inddlg::SetMiscInt(w, "INDI_ALERT_VISUALTYPE", m_nPopupType);
    inddlg::SetMiscInt(w, "INDI_ALERT_HITINVALID", m_bHitInvalid);
  }
  return 1;
}
