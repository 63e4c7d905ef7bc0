/*
 * Fills and reads the tool bar's interval, symbol and price-side boxes. Stored interval entries
 * become display texts in ReadIntervalItems, go into a combo through Fill, and are found again by
 * exact text with FindComboItem, so both sides must use the same wording. Symbol names are split
 * into a pair for one box and a side index for the other. The helpers keep no state of their own:
 * the lists live in the controls and the symbol history in the chart profile.
 */
#include "ChartToolbar.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ChartScreenUtil.h"
#include "IntervalList.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QCChartHelpers.h"
#include "platform/toolkit/commandbars.h"

namespace qcchart {

namespace {

CString PeriodEditText() { return CString(FGetIdMsg("MCTT_DAT_PERIOD_EDIT")); }

// The combo must not be null here; callers test it first.
CString SelectedText(const CXTPControlComboBox* combo) {
  const int index = combo->GetCurSel();
  return index < 0 ? CString() : CString(combo->GetLBText(index));
}

void Fill(CXTPControlComboBox* combo, const CStringArray& texts) {
  combo->ResetContent();
  for (int i = 0; i < texts.GetSize(); ++i) combo->AddString(texts[i].str());
  // The entry for editing periods is always last, so even an empty list leaves one item to select.
  combo->AddString(PeriodEditText().str());
}

// A start date of eight digits, or written "YYYY/MM/DD", as local midnight.
bool StartDate(const CString& text, std::time_t& when) {
  // "2024/03/05" becomes "20240305", then year 124, month 2 and day 5 in the tm fields. "2024/3/5"
  // leaves only six digits and is refused. Characters after the eighth digit are ignored.
  CString digits;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] != '/') digits += text[i];
  if (digits.GetLength() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  std::tm day{};
  day.tm_year = std::atoi(digits.Left(4)) - 1900;
  day.tm_mon = std::atoi(digits.Mid(4, 2)) - 1;
  day.tm_mday = std::atoi(digits.Mid(6, 2));
  // -1 lets mktime work out whether summer time applies on that day, so the result is local
  // midnight all year.
  day.tm_isdst = -1;
  when = std::mktime(&day);
  return when != static_cast<std::time_t>(-1);
}

}  // namespace

const char* PriceSideSuffix(int index) {
  switch (index) {
    case 0: return "_S";
    case 1: return "_B";
    default: return "_M";
  }
}

// Inverse of PriceSideSuffix. A name without a known ending also gives 2, the same as "_M".
int PriceSideOfName(const CString& name) {
  const CString side = name.Right(2);
  if (side == "_S") return 0;
  if (side == "_B") return 1;
  return 2;
}

int FindComboItem(const CXTPControlComboBox* combo, const CString& text) {
  if (!combo) return -1;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetLBText(i) == text.str()) return i;
  return -1;
}

BOOL ReadIntervalItems(const char* name, CStringArray& items) {
  items.RemoveAll();
  std::vector<IntervalEntry> entries;
  if (!ReadIntervalList(name, entries)) return FALSE;
  for (const IntervalEntry& e : entries) {
    const CString bar = PeriodLetterToBarName(e.period);
    CString period;
    // The count is left out only for a single day, week or month. Count "1" with "d" and range 6
    // "M" reads like "Day - 6 Months", while one minute keeps its number: "1 Minute - ...".
    if (e.count == "1" && e.period != "M" && e.period != "S" && e.period != "T")
      period = bar;
    else
      period.Format("%s %s", e.count.GetString(), bar.GetString());
    CString item;
    item.Format("%s - %s %s", period.GetString(), e.rangeCount.GetString(),
                SpanLetterToUnitName(e.rangeUnit).GetString());
    items.Add(item);
  }
  return TRUE;
}

// Returns 0 with the combo emptied when the list cannot be read, which lets the caller try another
// list. No entry is selected on success.
int LoadIntervalList(CXTPControlComboBox* combo, const char* name) {
  if (!combo) return 0;
  combo->ResetContent();
  CStringArray items;
  if (!ReadIntervalItems(name, items)) return 0;
  Fill(combo, items);
  return 1;
}

void SetIntervalComboItems(CXTPControlComboBox* combo, const CStringArray& texts) {
  if (!combo) return;
  // The selection is read before Fill, which clears the combo; it is restored by text because its
  // index may have changed.
  const CString selected = SelectedText(combo);
  Fill(combo, texts);
  const int index = FindComboItem(combo, selected);
  combo->SetCurSel(index < 0 ? 0 : index);
}

void ShowIntervalInCombo(CXTPControlComboBox* combo, const CString& periodString) {
  if (!combo) return;
  const int index = FindComboItem(combo, periodString);
  if (index >= 0) {
    combo->SetCurSel(index);
    return;
  }
  // Reloading drops a text inserted by an earlier call, so at most one unlisted period stands on
  // top. The default list is used when the user has none.
  if (!LoadIntervalList(combo, kUserIntervalList)) LoadIntervalList(combo, kDefaultIntervalList);
  if (periodString.IsEmpty()) return;
  combo->InsertString(0, periodString.str());
  combo->SetCurSel(0);
}

void SetControlEnabled(CXTPControl* control, BOOL enabled) {
  // Both values are reduced to true or false first, as a BOOL may hold any non-zero number, and an
  // unchanged state causes no call.
  if (control && (control->GetEnabled() != FALSE) != (enabled != FALSE)) control->SetEnabled(enabled);
}

void DisableToolbarControl(UINT id) { SetControlEnabled(FindToolbarControl(id), FALSE); }

void SelectPeriodBoxEntry(const CString& caption) {
  CXTPControlComboBox* combo = GetIntervalCombo();
  if (!combo) return;
  const int index = FindComboItem(combo, caption);
  // Unlike ShowIntervalInCombo, an unknown caption is not inserted; the first entry is selected
  // instead.
  combo->SetCurSel(index < 0 ? 0 : index);
}

void FillSymbolComboFromMaster(CXTPControlComboBox* combo) {
  if (!combo) return;
  const CString codes(FGetRefcodes());
  if (codes.IsEmpty()) return;
  // The list the combo was made with holds only the symbols of its history:
  // every pair of the master joins it, so that after a restart the list
  // still offers them all and shows the chart's own.
  bool added = false;
  CString rest = codes;
  while (!rest.IsEmpty()) {
    const CString field = SplitFirstToken(rest, ",");
    if (field.IsEmpty()) continue;
    const CString pair(FStripPriceSide(field.str()));
    // Entries that differ only in their price side give the same pair, so the lookup lets each
    // pair in once.
    if (FindComboItem(combo, pair) < 0 && combo->AddString(pair.str()) >= 0) added = true;
  }
  // The profile is written only if the list grew, and it stores the codes as the master gave them,
  // not the stripped pairs.
  if (added) WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_COMBOSYMBOLS", codes);
}

void ShowSymbolInCombos(CXTPControlComboBox* symbols, CXTPControlComboBox* sides, const CString& name) {
  if (!symbols) return;
  if (name.IsEmpty()) {
    symbols->SetEditText("");
    return;
  }
  // A pair missing from the list gives -1, which clears the selection.
  symbols->SetCurSel(FindComboItem(symbols, CString(FStripPriceSide(name.str()))));
  if (sides) sides->SetCurSel(PriceSideOfName(name));
}

// Returns the range type used by DataRangeKeyForType. `value` is changed only for type 5, where
// the date text becomes seconds since 1970.
int RangeTypeOfUnit(const CString& unit, CString& value) {
  if (unit == FGetIdMsg("MCTT_DAT_YEARS").c_str()) return 3;
  if (unit == FGetIdMsg("MCTT_DAT_MONTHS").c_str()) return 2;
  if (unit == FGetIdMsg("MCTT_DAT_WEEKS").c_str()) return 1;
  if (unit == FGetIdMsg("MCTT_DAT_BARS").c_str()) return 4;
  std::time_t when = 0;
  if (unit == LoadResourceText(kStartDateWordId) && StartDate(value, when)) {
    value.Format("%ld", static_cast<long>(when));
    return 5;
  }
  // Days have no test of their own: they end here with any unknown unit and with a start date that
  // cannot be read, and `value` stays as it was.
  return 0;
}

}  // namespace qcchart
