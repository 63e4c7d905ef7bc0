/*
 * Reads the interval list files and turns their entries into display text. ReadIntervalList finds
 * the file by list name and hands its bytes to ParseIntervalList, which makes one entry per line
 * from fields split at bars; the two text functions then replace the stored letters with the names
 * the caller supplies.
 */
#include "IntervalList.h"

#include <fstream>
#include <iterator>
#include <string>

#include "ChartScreenUtil.h"
#include "QnCommonData.h"
#include "platform/path.h"

namespace qcchart {

CString IntervalListPath(const char* name) {
  const CString home(FnGetCommonData("OVPATH_HOME"));
  CString path;
  if (CString(name) == kUserIntervalList)
    path.Format("%s\\user\\%s.dat", home.GetString(), name);
  else
    path.Format("%s\\data\\chart\\%s.dat", home.GetString(), name);
  return path;
}

std::vector<IntervalEntry> ParseIntervalList(const CString& text) {
  std::vector<IntervalEntry> entries;
  int position = 0;
  const std::string& all = text.str();
  while (position < static_cast<int>(all.size())) {
    size_t end = all.find('\n', static_cast<size_t>(position));
    // A last line without a newline runs to the end of the text.
    if (end == std::string::npos) end = all.size();
    CString line(all.substr(static_cast<size_t>(position), end - static_cast<size_t>(position)));
    position = static_cast<int>(end) + 1;
    // The file is read in binary mode, so a CRLF line still ends in a carriage return here; left
    // on, it would become part of the range unit.
    line.TrimRight();
    if (line.IsEmpty() || line[0] == ';') continue;
    IntervalEntry entry;
    entry.period = ExtractToken(line, "|", TRUE);
    entry.count = ExtractToken(line, "|", TRUE);
    entry.rangeCount = ExtractToken(line, "|", TRUE);
    entry.rangeUnit = ExtractToken(line, "|", TRUE);
    entries.push_back(entry);
  }
  return entries;
}

BOOL ReadIntervalList(const char* name, std::vector<IntervalEntry>& entries) {
  entries.clear();
  std::ifstream in(platform::NativePath(IntervalListPath(name).str()), std::ios::binary);
  if (!in) return FALSE;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  entries = ParseIntervalList(CString(text));
  return TRUE;
}

CString IntervalPeriodText(const CStringArray& periodNames, const IntervalEntry& entry) {
  const CString name = PeriodLetterToName(periodNames, entry.period);
  // One day, week or month shows as the bare name; other entries keep the count, so "d" with count
  // 5 gives "5 " and the name.
  if (entry.count == "1" && (entry.period == "d" || entry.period == "w" || entry.period == "m")) return name;
  CString text;
  text.Format("%s %s", entry.count.GetString(), name.GetString());
  return text;
}

CString IntervalRangeText(const CStringArray& unitNames, const IntervalEntry& entry) {
  const CString unit = entry.rangeUnit.IsEmpty() ? CString("D") : entry.rangeUnit;
  CString text;
  text.Format("%s(%s)", entry.rangeCount.GetString(), SpanLetterToName(unitNames, unit).GetString());
  return text;
}

}  // namespace qcchart
