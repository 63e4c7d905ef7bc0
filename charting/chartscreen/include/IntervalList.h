#pragma once
// Interval list files: the user's "<home>\user\UserInterval.dat" and the
// installation's "<home>\data\chart\IntervalList.dat". Each entry line is
// "period letter|interval count|range count|range-unit letter"; lines that
// start with ';' are comments. The interval editor and the chart tool
// bar's interval combo read them and show each entry as a period text
// ("5 <minute bars>", a day, week or month of count 1 by name alone) and a
// range text ("300(<bars>)").
#include <vector>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

namespace qcchart {

constexpr const char* kUserIntervalList = "UserInterval";
constexpr const char* kDefaultIntervalList = "IntervalList";
// The first line of every list the editor writes.
constexpr const char* kIntervalListHeader = "; This file is User Interval List";

// One entry as the file holds it; fields missing from the line are empty.
struct IntervalEntry {
  CString period;      // d w m M S T
  CString count;       // interval count
  CString rangeCount;  // how far back
  CString rangeUnit;   // D W M Y B; empty reads as D
};

// The path of the list of that name: the user's for kUserIntervalList,
// the installation's for any other.
CString IntervalListPath(const char* name);
// Reads the entries of the list; FALSE (no entries) when the file cannot
// be opened.
BOOL ReadIntervalList(const char* name, std::vector<IntervalEntry>& entries);
// The entry lines of a file's text (the step ReadIntervalList takes).
std::vector<IntervalEntry> ParseIntervalList(const CString& text);

// Display texts of an entry, with the names of GetBarPeriodNames and
// GetDataSpanUnitNames.
CString IntervalPeriodText(const CStringArray& periodNames, const IntervalEntry& entry);
CString IntervalRangeText(const CStringArray& unitNames, const IntervalEntry& entry);

}  // namespace qcchart
