/*
 * Carries a key/value map into the dialog's controls and back. The caller fills the map with
 * SetParam before the dialog opens, because OnInitDialog reads it while setting up the controls,
 * and fetches the results with GetParam afterwards. Each interval entry holds its period type as
 * item data; OnIntervalChanged uses it to lock or free the count, and OnOK stores it. OnOK writes
 * to the map only after its checks have passed, so a refused entry leaves the old values in place.
 */
#include "DataSelectDlg.h"

#include "QuoteNumEdit.h"

#include <cstdlib>
#include <ctime>

#include "QNLog.h"
#include "QNMaster.h"
#include "QuoteScreen.h"
#include "platform/mfc/app.h"

namespace {

struct IntervalEntry {
  const char* key;
  int periodType;
};
// The order here is the order of adding to the list, while the numbers are the period types kept
// in the map and used as indexes into kNames.
const IntervalEntry kIntervals[] = {{"MQTT_PERIODTYPE_DAY_BAR", 3}, {"MQTT_PERIODTYPE_WEK_BAR", 2},
                                    {"MQTT_PERIODTYPE_MON_BAR", 1}, {"MQTT_PERIODTYPE_MIN_BAR", 4},
                                    {"MQTT_PERIODTYPE_SEC_BAR", 6}, {"MQTT_PERIODTYPE_TIK_BAR", 5}};

// The name of a period type, which its interval entry's text begins with.
CString PeriodTypeName(int type) {
  // Indexed by period type, so the order must not change. Type 0 has a name here but no entry in
  // kIntervals.
  static const char* const kNames[] = {"MQTT_PERIODTYPE_YEAR", "MQTT_PERIODTYPE_MONTH", "MQTT_PERIODTYPE_WEEK",
                                       "MQTT_PERIODTYPE_DAY",  "MQTT_PERIODTYPE_MIN",   "MQTT_PERIODTYPE_TICK",
                                       "MQTT_PERIODTYPE_SECOND"};
  return type >= 0 && type <= 6 ? CString(FGetIdMsg(kNames[type])) : CString("Error");
}

// Gives 0 for empty text or text without a leading number, so a missing map key counts as 0.
int ToInt(const CString& text) { return std::atoi(text.GetString()); }

CString Decimal(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDataSelectDlg, CDialog)
BEGIN_MESSAGE_MAP(CDataSelectDlg, CDialog)
ON_CBN_SELCHANGE(CDataSelectDlg::kIntervalList, OnIntervalChanged)
END_MESSAGE_MAP()

CDataSelectDlg::CDataSelectDlg(CWnd* parent)
    : CDialog(kTemplate, parent),
      countEdit_(std::make_unique<CQNNumEdit>()),
      periodEdit_(std::make_unique<CQNNumEdit>()),
      countSpin_(std::make_unique<CQNNumSpin>()),
      periodSpin_(std::make_unique<CQNNumSpin>()),
      caption_(FGetIdMsg("MQTT_DCM_CAP_TITLE")) {}

// Defined here because the header only declares the numeric edit and spin classes, and unique_ptr
// needs the complete types to delete them.
CDataSelectDlg::~CDataSelectDlg() = default;

CEdit& CDataSelectDlg::CountEdit() { return *countEdit_; }
CEdit& CDataSelectDlg::PeriodEdit() { return *periodEdit_; }
CSpinButtonCtrl& CDataSelectDlg::CountSpin() { return *countSpin_; }
CSpinButtonCtrl& CDataSelectDlg::PeriodSpin() { return *periodSpin_; }

CString CDataSelectDlg::GetParam(const CString& key) const {
  CString value;
  params_.Lookup(key, value);
  return value;
}

void CDataSelectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kCountEdit, *countEdit_);
  DDX_Control(dx, kCountSpin, *countSpin_);
  DDX_Control(dx, kPeriodEdit, *periodEdit_);
  DDX_Control(dx, kPeriodSpin, *periodSpin_);
  DDX_Control(dx, kIntervalList, intervalList);
  DDX_Control(dx, kDatePicker, datePicker);
}

BOOL CDataSelectDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members; none of them may be
  // used before it.
  CDialog::OnInitDialog();
  CenterWindow();
  SetWindowText(caption_);
  const int count = ToInt(GetParam("PERIOD_COUNT")), period = ToInt(GetParam("DAYBACK_COUNT"));
  const CString typeText = GetParam("PERIOD_TYPE"), lastDate = GetParam("LAST_DATE"), symbol = GetParam("SYMBOL");
  SetDlgItemText(kSymbolEdit, symbol);
  SetDlgItemText(kNameLabel, CString(FGetNameWithSCode(symbol.str(), "").c_str()));

  countSpin_->SetBuddy(countEdit_.get());
  countSpin_->SetPos(double(std::max(count, 1)));
  countSpin_->SetDelta(1.0);
  countEdit_->SetRange(1, 200);
  countEdit_->SetValue(double(std::max(count, 1)));
  countEdit_->SetLimitText(4);
  periodSpin_->SetBuddy(periodEdit_.get());
  periodSpin_->SetPos(double(std::max(period, 1)));
  periodSpin_->SetDelta(1.0);
  periodEdit_->SetRange(1, 9999);
  periodEdit_->SetValue(double(period));
  periodEdit_->SetLimitText(4);

  for (const IntervalEntry& entry : kIntervals) {
    // The data goes to the index AddString returns, which in a sorting list need not be the last
    // one.
    const int index = intervalList.AddString(CString(FGetIdMsg(entry.key)));
    intervalList.SetItemData(index, DWORD_PTR(entry.periodType));
  }
  const CString name = typeText.IsEmpty() ? CString("Error") : PeriodTypeName(ToInt(typeText));
  // Searches by prefix: type 4 gives the minute name, and the entry whose text begins with it is
  // chosen. Without a match the first entry is selected.
  const int found = name.IsEmpty() ? -1 : intervalList.FindString(-1, name);
  intervalList.SetCurSel(found >= 0 ? found : 0);
  // SetCurSel sends no selection-change notification, so the count controls are brought into line
  // by hand.
  OnIntervalChanged();

  if (period >= 0 && lastDate.GetLength() >= 8) {
    const std::string s = lastDate.str();
    const int year = std::atoi(s.substr(0, 4).c_str()), month = std::atoi(s.substr(4, 2).c_str()),
              day = std::atoi(s.substr(6, 2).c_str());
    // mktime normalises the copy, which exposes impossible dates: "20240230" becomes 1 March, so
    // day 1 differs from 30 and the date is refused. A tm_isdst of -1 lets the library work out
    // daylight saving for that day.
    std::tm check{};
    check.tm_year = year - 1900;
    check.tm_mon = month - 1;
    check.tm_mday = day;
    check.tm_isdst = -1;
    std::tm copy = check;
    // A date that does not exist leaves the picker on its own date.
    if (std::mktime(&copy) != -1 && copy.tm_mday == day && copy.tm_mon == month - 1)
      datePicker.SetTime(CTime(year, month, day, 0, 0, 0));
  }
  return TRUE;
}

void CDataSelectDlg::OnIntervalChanged() {
  const int index = intervalList.GetCurSel();
  const int type = index >= 0 ? int(intervalList.GetItemData(index)) : 3;
  // Minute, tick and second bars (4, 5, 6) take a count. For day, week and month the edit is
  // read-only and the spin goes back to 1. No selection is treated as day, type 3.
  const bool counted = type >= 4 && type <= 6;
  countEdit_->SetReadOnly(counted ? FALSE : TRUE);
  if (!counted) countSpin_->SetPos(1.0);
  countSpin_->EnableWindow(counted ? TRUE : FALSE);
}

void CDataSelectDlg::OnOK() {
  const int index = intervalList.GetCurSel();
  // Each refusal returns without EndDialog, so the dialog stays open for another try.
  if (index < 0) {
    unsigned style = MB_ICONINFORMATION;
    FShowIdMsg("", style, "MQTI_INPUT_PERIODTYPE");
    return;
  }
  // Only numbers inside the ranges leave the dialog: a count of 0 or a
  // text that is no number would otherwise reach the rows.
  double low = 0, high = 0;
  for (CQNNumEdit* edit : {countEdit_.get(), periodEdit_.get()}) {
    edit->GetRange(low, high);
    const double value = edit->GetValue();
    // A nonzero result of IsValid refuses the entry, as does a value outside the range set in
    // OnInitDialog; a count of 201 fails against 1 to 200. The first failing edit gets the focus
    // with its text selected, ready to be overtyped.
    if (edit->IsValid() != 0 || value < low || value > high) {
      unsigned style = MB_ICONINFORMATION;
      FShowIdMsg("", style, "MQTI_INPUT_OUTOFRANGE");
      edit->SetFocus();
      edit->SetSel(0, -1);
      return;
    }
  }
  CString symbol;
  GetDlgItemText(kSymbolEdit, symbol);
  CTime date;
  datePicker.GetTime(date);
  CString last;
  // The same eight-digit layout that OnInitDialog takes apart: 5 March 2024 becomes "20240305".
  last.Format("%04d%02d%02d", date.GetYear(), date.GetMonth(), date.GetDay());
  params_.SetAt("PERIOD_TYPE", Decimal(int(intervalList.GetItemData(index))));
  params_.SetAt("SYMBOL", symbol);
  params_.SetAt("PERIOD_COUNT", Decimal(int(countEdit_->GetValue())));
  params_.SetAt("DAYBACK_COUNT", Decimal(int(periodEdit_->GetValue())));
  params_.SetAt("LAST_DATE", last);
  EndDialog(IDOK);
}
