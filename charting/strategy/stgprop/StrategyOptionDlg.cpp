/*
 * Edits a strategy's trade settings in a dialog: values are loaded into the controls on opening
 * and written back as one TradeProp when accepted. The controls are the only store in between, so
 * handlers read the check boxes and fields directly, and cancelling leaves the strategy's settings
 * alone. Accepting runs through OnApply, which checks the quantity, then SaveTradeProp, which
 * checks the minutes and the sound path before it sets anything. Adding or deleting a sound
 * changes the sound folder at once and is not undone by cancelling.
 */
#include "StrategyOptionDlg.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "BusyCursor.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "StgPropShell.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/file.h"
#include "platform/sound.h"

namespace {

struct FieldLimit {
  int id;
  double decimals;
  double minimum;
  double maximum;
};

// Every numeric field of the dialog: decimals and bounds.
constexpr FieldLimit kLimits[] = {
    {CStrategyOptionDlg::IDC_MAXBARSBACK, 0, 1, 100000},
    {CStrategyOptionDlg::IDC_DEC_PROFIT, 0, 0, 7},
    {CStrategyOptionDlg::IDC_DEC_PRICE, 0, 0, 7},
    {CStrategyOptionDlg::IDC_DEC_VALUE, 0, 0, 7},
    {CStrategyOptionDlg::IDC_MULTIPLIER, 7, 0, 1000000000},
    {CStrategyOptionDlg::IDC_PYRAMID_COUNT, 0, 1, 65000},
    {CStrategyOptionDlg::IDC_COMMISSION, 7, 0, 100000},
    {CStrategyOptionDlg::IDC_SLIPPAGE, 7, 0, 100000},
    {CStrategyOptionDlg::IDC_CAPITAL, 7, 1, 1000000000},
    {CStrategyOptionDlg::IDC_INTEREST, 7, 0, 500},
    {CStrategyOptionDlg::IDC_MARGIN, 7, 0, 1000000000},
    {CStrategyOptionDlg::IDC_QUANTITY, 0, 0, 1000000},
    {CStrategyOptionDlg::IDC_DEC_OPTIMISATION, 0, 0, 7},
    {CStrategyOptionDlg::IDC_QUANTITY2, 0, 0, 1000000},
    {CStrategyOptionDlg::IDC_AMOUNT, 7, 0, 1000000000},
    {CStrategyOptionDlg::IDC_ANALYSIS_MINUTES, 0, 0, 2147483646},
};

// About 1.5e-8, below the smallest step of 1e-7 that seven decimals allow, so the multiplier check
// catches zero but not 0.0000001.
const double kTolerance = std::sqrt(std::numeric_limits<double>::epsilon());

}  // namespace

// SaveTradeProp turns this label back into a number, so the text must stay digits and commas.
const char* QuantityUnitLabel(int unit) {
  if (unit == 1000) return "1,000";
  if (unit == 10000) return "10,000";
  return "100,000";
}

BEGIN_MESSAGE_MAP(CStrategyOptionDlg, CStgPropDialog)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_OK, OnApply)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_PYRAMID, OnPyramid)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_RESET_MULTIPLIER, OnResetMultiplier)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_SOUND, OnSound)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_SOUND_ADD, OnSoundAdd)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_SOUND_DELETE, OnSoundDelete)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_SOUND_TEST, OnSoundTest)
  ON_EN_KILLFOCUS(CStrategyOptionDlg::IDC_MULTIPLIER, OnMultiplierKillFocus)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_ANALYSIS0, OnAnalysisMode)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_ANALYSIS1, OnAnalysisMode)
  ON_BN_CLICKED(CStrategyOptionDlg::IDC_HELP, OnHelp)
  ON_BN_CLICKED(IDCANCEL, OnCancelButton)
END_MESSAGE_MAP()

CStrategyOptionDlg::CStrategyOptionDlg(CWnd* parent, QN2::Strategy* strategy, QN2::OHLCData* series)
    : CStgPropDialog(IDD, parent), m_pStrategy(strategy), m_pSeries(series) {}

CString CStrategyOptionDlg::SoundFolder() {
  CString folder;
  folder.Format("%s\\data\\sound", FnGetCommonData("OVPATH_HOME").c_str());
  return folder;
}

// The name is a list entry without folder or extension; both are added here, so an entry stands
// for one .wav file in the sound folder.
CString CStrategyOptionDlg::SoundPath(const CString& name) {
  CString path;
  path.Format("%s\\data\\sound\\%s.wav", FnGetCommonData("OVPATH_HOME").c_str(), name.GetString());
  return path;
}

// Null before InitControls has run and for an id that is not in kLimits, which is why callers test
// the result.
CQNNumEdit* CStrategyOptionDlg::Field(int id) {
  auto it = m_fields.find(id);
  return it == m_fields.end() ? nullptr : &it->second;
}

// The order matters: InitControls attaches the fields that LoadTradeProp fills, and OnSound needs
// the final state of the sound check box, which LoadTradeProp may clear again. The resource handle
// that OpenChildDialog switched is put back here, while the dialog goes on running.
BOOL CStrategyOptionDlg::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  InitControls();
  LoadTradeProp();
  OnSound();
  stgprop::RestoreSavedResources();
  return TRUE;
}

void CStrategyOptionDlg::InitControls() {
  // Field() finds only what this loop puts into m_fields, so a numeric control missing from
  // kLimits would be skipped on loading and read as 0 on saving.
  for (const FieldLimit& limit : kLimits) {
    CQNNumEdit& field = m_fields[limit.id];
    field.SubclassDlgItem(static_cast<UINT>(limit.id), this);
    field.m_bAllowNegative = 0;
    field.m_dDecimals = limit.decimals;
    field.SetRange(limit.minimum, limit.maximum);
  }
  m_soundList.SubclassDlgItem(IDC_SOUND_LIST, this);
  m_commissionUnit.SubclassDlgItem(IDC_COMMISSION_UNIT, this);
  m_slippageUnit.SubclassDlgItem(IDC_SLIPPAGE_UNIT, this);
  // The order is part of the data: positions 0 and 1 are what LoadTradeProp selects and
  // SaveTradeProp stores as the unit.
  for (CComboBox* unit : {&m_commissionUnit, &m_slippageUnit}) {
    unit->AddString(stgprop::Msg("MSBU_PERTRADE"));
    unit->AddString(stgprop::Msg("MSBU_PERCONTACT"));
  }
  CFileFind find;
  // FindFile only starts the search. FindNextFile makes one file current and returns zero when
  // that file is the last, so the entry is read after the call and the last one is still handled.
  BOOL more = find.FindFile(SoundFolder() + "\\*.wav");
  while (more) {
    more = find.FindNextFile();
    if (!find.IsDirectory()) m_soundList.AddString(find.GetFileTitle());
  }
}

void CStrategyOptionDlg::LoadTradeProp() {
  // Without a strategy the dialog shows the values of a default TradeProp.
  const QN2::TradeProp prop = m_pStrategy ? m_pStrategy->GetTradeProp() : QN2::TradeProp();
  auto set = [this](int id, double value) {
    if (CQNNumEdit* f = Field(id)) f->SetValue(value);
  };
  set(IDC_MAXBARSBACK, prop.maxBarsBack);
  set(IDC_DEC_PROFIT, prop.decimalsProfit);
  set(IDC_DEC_PRICE, prop.decimalsPrice);
  set(IDC_DEC_VALUE, prop.decimalsValue);
  set(IDC_MULTIPLIER, prop.bigPointValue);
  SetCheckOf(IDC_PYRAMID, prop.allowPyramiding ? 1 : 0);
  set(IDC_PYRAMID_COUNT, prop.maxEntries);
  set(IDC_COMMISSION, prop.commission);
  m_commissionUnit.SetCurSel(prop.commissionUnit ? 1 : 0);
  set(IDC_SLIPPAGE, prop.slippageAmount);
  m_slippageUnit.SetCurSel(prop.slippageUnit ? 1 : 0);
  set(IDC_CAPITAL, prop.initialCapital);
  set(IDC_INTEREST, prop.interestRate);
  set(IDC_MARGIN, prop.marginAmount);
  set(IDC_QUANTITY, prop.quantity);
  if (CWnd* label = GetDlgItem(IDC_QUANTITY_UNIT)) label->SetWindowText(QuantityUnitLabel(prop.tradeUnit));
  set(IDC_DEC_OPTIMISATION, prop.decimalsOptimisation);
  set(IDC_QUANTITY2, prop.quantity);
  set(IDC_AMOUNT, prop.amount);
  set(IDC_ANALYSIS_MINUTES, prop.analysisMinutes);
  SetCheckOf(IDC_PYRAMID_KIND2, 1);
  EnableControl(IDC_PYRAMID_KIND1, prop.allowPyramiding ? TRUE : FALSE);
  EnableControl(IDC_PYRAMID_KIND2, prop.allowPyramiding ? TRUE : FALSE);
  SetCheckOf(IDC_ANALYSIS0, prop.analysisMode == 0);
  SetCheckOf(IDC_ANALYSIS1, prop.analysisMode == 1);
  // Setting a check from code sends no click, so the handler is called to bring the dependent
  // controls into line.
  OnAnalysisMode();
  SetCheckOf(IDC_BARKIND0, prop.analysisResolution == 0);
  SetCheckOf(IDC_BARKIND1, prop.analysisResolution == 1);
  SetCheckOf(IDC_BARKIND2, prop.analysisResolution == 2);
  SetCheckOf(IDC_SIZEMODE0, prop.sizeMode == 0);
  SetCheckOf(IDC_SIZEMODE1, prop.sizeMode == 1);
  SetCheckOf(IDC_ALERT_ORDER, prop.alertOrder ? 1 : 0);
  SetCheckOf(IDC_SEND_MAIL, prop.sendMail ? 1 : 0);
  SetCheckOf(IDC_SOUND, 0);
  if (prop.soundOn) {
    SetCheckOf(IDC_SOUND, 1);
    const std::string path = prop.soundFile;
    // Takes the bare name between the last backslash and the last dot, as the list shows it. For
    // C:\data\sound\bell.wav, begin is 14 and dot is 18, so four characters give "bell". A dot
    // before begin belongs to a folder name, and then everything after the backslash is taken.
    const size_t slash = path.rfind('\\');
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    const std::string name = path.substr(begin, dot == std::string::npos || dot < begin ? std::string::npos : dot - begin);
    // When the list has no match, the tick is taken back and the option shows as off.
    if (m_soundList.SelectString(0, name.c_str()) < 0) SetCheckOf(IDC_SOUND, 0);
  }
}

// A series with a period type from 0 to 4 limits the minutes: to its own interval for minute bars,
// otherwise to 60. On a 5-minute series 5 passes and 6 is refused, with the field selected and
// focused for correction. Without a series, or with another period type, there is no limit.
BOOL CStrategyOptionDlg::CheckAnalysisMinutes() {
  if (!m_pSeries) return TRUE;
  const int period = m_pSeries->GetPeriodType();
  if (period < 0 || period > 4) return TRUE;
  const int bound = period == QN2::Minute ? m_pSeries->GetInterval() : 60;
  CQNNumEdit* field = Field(IDC_ANALYSIS_MINUTES);
  if (!field || field->GetValueInt() <= bound) return TRUE;
  FShowIdMsg("", MB_ICONWARNING, "MSBM_PERIODMAX", bound);
  field->SetSel(0, -1);
  field->SetFocus();
  return FALSE;
}

BOOL CStrategyOptionDlg::SaveTradeProp() {
  if (!CheckAnalysisMinutes()) return FALSE;
  // Starts from the defaults, not from the strategy's present settings, so a member that is not
  // assigned below goes back to its default when the dialog is accepted.
  QN2::TradeProp prop;
  auto value = [this](int id) { return Field(id) ? Field(id)->GetValue() : 0.0; };
  auto whole = [this](int id) { return Field(id) ? Field(id)->GetValueInt() : 0; };
  prop.maxBarsBack = whole(IDC_MAXBARSBACK);
  prop.decimalsProfit = whole(IDC_DEC_PROFIT);
  prop.decimalsPrice = whole(IDC_DEC_PRICE);
  prop.decimalsValue = whole(IDC_DEC_VALUE);
  prop.bigPointValue = value(IDC_MULTIPLIER);
  prop.allowPyramiding = CheckOf(IDC_PYRAMID) ? 1 : 0;
  prop.maxEntries = whole(IDC_PYRAMID_COUNT);
  prop.pyramidMode = 1;
  prop.commission = value(IDC_COMMISSION);
  prop.commissionUnit = m_commissionUnit.GetCurSel() > 0 ? 1 : 0;
  prop.slippageAmount = value(IDC_SLIPPAGE);
  prop.slippageUnit = m_slippageUnit.GetCurSel() > 0 ? 1 : 0;
  prop.initialCapital = value(IDC_CAPITAL);
  prop.interestRate = value(IDC_INTEREST);
  prop.marginAmount = value(IDC_MARGIN);
  prop.quantity = whole(IDC_QUANTITY);
  // The unit has no edit field and is read back from its label: "10,000" loses its comma and atoi
  // gives 10000.
  CString unit = ControlText(IDC_QUANTITY_UNIT);
  unit.Remove(',');
  prop.tradeUnit = std::atoi(unit.GetString());
  prop.decimalsOptimisation = whole(IDC_DEC_OPTIMISATION);
  prop.amount = value(IDC_AMOUNT);
  prop.analysisMinutes = whole(IDC_ANALYSIS_MINUTES);
  prop.analysisMode = CheckOf(IDC_ANALYSIS0) ? 0 : 1;
  prop.analysisResolution = CheckOf(IDC_BARKIND1) ? 1 : CheckOf(IDC_BARKIND2) ? 2 : 0;
  prop.sizeMode = CheckOf(IDC_SIZEMODE0) ? 0 : 1;
  prop.alertOrder = CheckOf(IDC_ALERT_ORDER) ? 1 : 0;
  prop.sendMail = CheckOf(IDC_SEND_MAIL) ? 1 : 0;
  const int selected = m_soundList.GetCurSel();
  if (selected >= 0) {
    if (CheckOf(IDC_SOUND)) {
      CString name;
      m_soundList.GetLBText(selected, name);
      const CString path = SoundPath(name);
      // The path must fit the 100-byte field whole: a cut path would name
      // another file.
      if (path.GetLength() >= QN2::TradeProp::kSoundFileSize) {
        FShowIdMsg("", MB_ICONWARNING, "MSBM_SOUNDPATHLONG", QN2::TradeProp::kSoundFileSize - 1);
        return FALSE;
      }
      prop.soundOn = 1;
      // The extra byte is the terminating zero; with the length check above, a 99-byte path just
      // fills the field.
      std::memcpy(prop.soundFile, path.GetString(), static_cast<size_t>(path.GetLength()) + 1);
    } else {
      prop.soundOn = 0;
    }
  }
  // Reached only after the minutes and the path have passed, so a refusal leaves the strategy as
  // it was.
  if (m_pStrategy) m_pStrategy->SetTradeProp(prop);
  return TRUE;
}

// The default OK command takes the same path as the button, so it cannot close the dialog without
// the checks and the saving.
void CStrategyOptionDlg::OnOK() { OnApply(); }

void CStrategyOptionDlg::OnApply() {
  if (m_pSeries) {
    const std::string code = m_pSeries->GetSymbolCode();
    CQNNumEdit* quantity = Field(IDC_QUANTITY);
    // For symbol codes longer than seven characters that start with B, a quantity below 5 is
    // refused: 4 shows the message and keeps the dialog open, 5 goes on to saving.
    if (code.size() > 7 && code[0] == 'B' && quantity && quantity->GetValueInt() < 5) {
      FShowStrMsg("", MB_OK, stgprop::LibraryString(2).GetString(), "");
      return;
    }
  }
  // A refused value keeps the dialog open, so the user can correct it.
  if (!SaveTradeProp()) return;
  EndDialog(IDOK);
}

void CStrategyOptionDlg::OnCancelButton() { EndDialog(IDCANCEL); }

void CStrategyOptionDlg::OnPyramid() {
  const BOOL on = CheckOf(IDC_PYRAMID) ? TRUE : FALSE;
  EnableControl(IDC_PYRAMID_KIND1, on);
  EnableControl(IDC_PYRAMID_KIND2, on);
}

// Also called by LoadTradeProp, once the two mode buttons are set. While IDC_ANALYSIS0 is ticked
// the bar kinds and the minutes are disabled, but SaveTradeProp still reads and stores them.
void CStrategyOptionDlg::OnAnalysisMode() {
  const BOOL enable = CheckOf(IDC_ANALYSIS0) ? FALSE : TRUE;
  for (int id : {IDC_BARKIND0, IDC_BARKIND1, IDC_BARKIND2, IDC_ANALYSIS_MINUTES}) EnableControl(id, enable);
}

// Only the field changes here; the strategy follows when the dialog is accepted. Without a series
// there is no default to take.
void CStrategyOptionDlg::OnResetMultiplier() {
  CQNNumEdit* field = Field(IDC_MULTIPLIER);
  if (!field || !m_pSeries) return;
  field->SetValue(m_pSeries->GetSymbolInfo().defaultBigPointValue);
  field->SetSel(0, -1);
  field->SendMessage(EM_SCROLLCARET);
}

// Replaces a zero with 1 when the field loses the focus, since the field's own range starts at 0
// and would let a zero stand.
void CStrategyOptionDlg::OnMultiplierKillFocus() {
  CQNNumEdit* field = Field(IDC_MULTIPLIER);
  if (field && std::fabs(field->GetValue()) <= kTolerance) field->SetValue(1);
}

void CStrategyOptionDlg::OnSound() {
  const BOOL on = CheckOf(IDC_SOUND) ? TRUE : FALSE;
  for (int id : {IDC_SOUND_LIST, IDC_SOUND_ADD, IDC_SOUND_DELETE, IDC_SOUND_TEST}) EnableControl(id, on);
}

// SND_ASYNC returns at once, so the dialog stays usable while the sound plays. SND_NODEFAULT keeps
// Windows silent, instead of playing its default sound, when the file is missing.
void CStrategyOptionDlg::OnSoundTest() {
  const int selected = m_soundList.GetCurSel();
  if (selected < 0) return;
  CString name;
  m_soundList.GetLBText(selected, name);
  ::PlaySoundA(SoundPath(name).GetString(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

void CStrategyOptionDlg::OnSoundAdd() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Wave Files (*.wav)|*.wav|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  const CString name = dialog.GetFileTitle();
  const CString target = SoundPath(name);
  // An existing file of the same name is neither overwritten nor listed a second time.
  if (stgprop::FileExists(target.GetString())) {
    FShowIdMsg("", MB_ICONWARNING, "MCTW_EXISTSAMEFILE");
    return;
  }
  bool copied = false;
  {
    CBusyCursor busy;
    copied = stgprop::CopyFileSilently(dialog.GetPathName().GetString(), target.GetString());
  }
  // The list gets the name only once the file is in place, because OnSoundTest and SaveTradeProp
  // build a path from it.
  if (!copied) return;
  const int at = m_soundList.AddString(name);
  m_soundList.SetCurSel(at);
}

void CStrategyOptionDlg::OnSoundDelete() {
  const int selected = m_soundList.GetCurSel();
  if (selected < 0) return;
  CString name;
  m_soundList.GetLBText(selected, name);
  // An empty name would make the path point at a file called just ".wav".
  if (name.IsEmpty()) return;
  bool deleted = false;
  {
    CBusyCursor busy;
    deleted = stgprop::DeleteToTrash(SoundPath(name).GetString());
  }
  // The entry stays when the file could not be moved, so the list keeps matching the folder. After
  // a deletion no sound is selected.
  if (!deleted) return;
  m_soundList.DeleteString(static_cast<UINT>(selected));
  m_soundList.SetCurSel(-1);
}

void CStrategyOptionDlg::OnHelp() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_CONTENTS);
}
