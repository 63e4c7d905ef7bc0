/*
 * Provides the report's shared environment: message texts, folders, date parsing and ranges, and
 * the display form of numbers, dates and times. GetReportEnv creates the single shared object on
 * first use, and rptmsg::Message goes through it. The text variants of the date and time
 * formatters parse first and then hand over to the COleDateTime variants. NextWeekdayText alters
 * the object's workDate_ and a shared buffer, so it is the call to watch when results are kept.
 */
#include "ReportEnv.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "QNLog.h"
#include "QNWinIFManager.h"
#include "ReportCompare.h"
#include "platform/datetext.h"
#include "platform/mfc/object.h"

namespace {

// Inserts "," between groups of three digits of the integer part, which
// ends before `end`.
void GroupDigits(std::string& text, std::size_t end) {
  // Skips the sign, so that "-123" is not taken for four digits and given a comma.
  const std::size_t neg = text.find('-') != std::string::npos ? 1 : 0;
  if (end > text.size() || end < neg + 4) return;
  // The first group is 1 to 3 digits long, every later one 3.
  std::string grouped = text.substr(0, neg);
  const std::size_t digits = end - neg;
  for (std::size_t i = 0; i < digits; ++i) {
    // A comma goes in where a multiple of three digits remains: in 1234567 that is before the 2
    // and before the 5.
    if (i > 0 && (digits - i) % 3 == 0) grouped += ',';
    grouped += text[neg + i];
  }
  text = grouped + text.substr(end);
}

// Holds eight digits and the terminator. Each successful NextWeekdayText call overwrites it, so a
// caller that keeps the text must copy it.
char g_weekdayText[9];

}  // namespace

// Both folders are read once and end in a backslash, so a file name can be appended directly.
CReportEnv::CReportEnv() {
  CQNWinIFManager* manager = CQNWinIFManager::Instance();
  binFolder_ = manager->PathName_Bin() + "\\";
  dataFolder_ = manager->PathName_Data() + "\\";
}

CReportEnv::~CReportEnv() = default;

// Tries the digit-only form first and falls back to cutting the text into parts, which tolerates
// spaces and short texts. The output is assigned only on success, so a failed call leaves the
// caller's value as it was.
BOOL CReportEnv::ParseDateTime(COleDateTime& out, const char* date, const char* time) {
  if (!date) return FALSE;
  // The usual texts, all digits, need no conversion by parts.
  if (int f[6]; ReadPlainDateTime(date, time, f)) {
    COleDateTime value;
    // ReadPlainDateTime does not check ranges; a nonzero result here is what refuses a month 13.
    if (value.SetDateTime(f[0], f[1], f[2], f[3], f[4], f[5]) != 0) return FALSE;
    out = value;
    return TRUE;
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  try {
    auto part = [](const char* text, std::size_t from, std::size_t count) {
      // The zero-filled buffer ends the piece whatever its length. A part beyond the text's end
      // becomes an empty piece, which ParseIntegerText turns into 0.
      char piece[8] = {};
      const std::size_t length = std::strlen(text);
      for (std::size_t i = 0; i < count && from + i < length; ++i) piece[i] = text[from + i];
      return ParseIntegerText(piece);
    };
    year = part(date, 0, 4);
    month = part(date, 4, 2);
    day = part(date, 6, 2);
    if (time) {
      const std::size_t length = std::strlen(time);
      // A part of the time counts only when both its characters are there: "0930" gives 9:30:00,
      // and "093" gives 9:00:00.
      if (length > 1) hour = part(time, 0, 2);
      if (length > 3) minute = part(time, 2, 2);
      if (length > 5) second = part(time, 4, 2);
    }
  } catch (CException* e) {
    // MFC exceptions are caught by pointer, and the catcher has to release them.
    e->Delete();
    return FALSE;
  }
  COleDateTime value;
  if (value.SetDateTime(year, month, day, hour, minute, second) != 0) return FALSE;
  out = value;
  return TRUE;
}

// Codes outside the listed groups give 0. As the parameter is unsigned, a negative code arrives as
// a huge number and ends there too.
int CReportEnv::GetSignalSide(unsigned code) {
  if (code == 0 || code == 3) return 1;
  if (code == 1 || code == 2) return 2;
  if ((code >= 4 && code <= 10) || (code >= 200 && code <= 206)) return 5;
  return 0;
}

void CReportEnv::GetMessage(CString& out, const char* key) { out = FGetIdMsg(key ? key : "").c_str(); }

// Returns null when the date cannot be parsed. The result points to the shared buffer, not to
// memory of the caller's.
const char* CReportEnv::NextWeekdayText(const char* date) {
  COleDateTime value;
  if (!ParseDateTime(value, date, nullptr)) return nullptr;
  workDate_ = value;
  // Steps before it tests, so a date that is already a weekday still moves on. Day numbers 1 and 7
  // are Sunday and Saturday; holidays are not considered.
  do {
    workDate_ += oneDay_;
  } while (workDate_.GetDayOfWeek() == 1 || workDate_.GetDayOfWeek() == 7);
  std::snprintf(g_weekdayText, sizeof g_weekdayText, "%04d%02d%02d", workDate_.GetYear(), workDate_.GetMonth(),
                workDate_.GetDay());
  return g_weekdayText;
}

// The week runs from Sunday to Saturday. A Wednesday has day number 4, so the start is 1 - 4 = -3
// days away. The time of day of d carries over to both ends, unlike in the month and year ranges.
BOOL CReportEnv::GetWeekRange(const COleDateTime& d, COleDateTime& start, COleDateTime& end) {
  start = d + COleDateTimeSpan(1 - d.GetDayOfWeek(), 0, 0, 0);
  end = start + COleDateTimeSpan(6, 0, 0, 0);
  return TRUE;
}

BOOL CReportEnv::GetMonthRange(const COleDateTime& d, COleDateTime& start, COleDateTime& end) {
  start.SetDate(d.GetYear(), d.GetMonth(), 1);
  // The first day counts too, hence one less: February 2024 ends 28 days after the 1st, on the
  // 29th.
  end = start + COleDateTimeSpan(DaysInMonth(d.GetMonth(), d.GetYear()) - 1, 0, 0, 0);
  return TRUE;
}

BOOL CReportEnv::GetYearRange(const COleDateTime& d, COleDateTime& start, COleDateTime& end) {
  start.SetDate(d.GetYear(), 1, 1);
  end.SetDate(d.GetYear(), 12, 31);
  return TRUE;
}

void CReportEnv::FormatInteger(CString& out, int32_t n) {
  char buffer[32];
  // The cast gives the argument the type that "%ld" reads.
  std::snprintf(buffer, sizeof buffer, GetLongFormat(), static_cast<long>(n));
  std::string text = buffer;
  GroupDigits(text, text.size());
  out = text.c_str();
}

void CReportEnv::FormatDecimal(CString& out, double x, int decimals) {
  char format[16];
  // The limit of 40 decimals keeps the text within the buffer below: the largest double has 309
  // integer digits, which with sign, point and decimals makes 351 characters.
  std::snprintf(format, sizeof format, "%%.%df", decimals < 0 ? 0 : decimals > 40 ? 40 : decimals);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, x);
  std::string text = buffer;
  // Grouping ends at the decimal point, so 1234567.891 with 2 decimals becomes "1,234,567.89".
  // Without decimals there is no point and the whole text is grouped.
  const std::size_t dot = text.find('.');
  GroupDigits(text, dot == std::string::npos ? text.size() : dot);
  out = text.c_str();
}

void CReportEnv::FormatDate(CString& out, const COleDateTime& d) {
  // Emptied first, so an invalid date shows as an empty text and not as the previous content.
  out.Empty();
  if (d.GetStatus() != COleDateTime::valid || d.GetYear() < 0) return;
  out = platform::SystemShortDate(d.GetYear(), d.GetMonth(), d.GetDay()).c_str();
}

void CReportEnv::FormatDateText(CString& out, const char* date) {
  int year = 0, month = 0, day = 0;
  // Parts the text does not supply stay 0; the status after SetDate decides whether the date can
  // be shown.
  if (date) std::sscanf(date, "%4d%2d%2d", &year, &month, &day);
  COleDateTime value;
  value.SetDate(year, month, day);
  if (value.GetStatus() != COleDateTime::valid) {
    out.Empty();
    return;
  }
  FormatDate(out, value);
}

void CReportEnv::FormatTime(CString& out, const COleDateTime& t) {
  out.Empty();
  if (t.GetStatus() != COleDateTime::valid || t.GetYear() < 0) return;
  out = platform::SystemTime(t.GetHour(), t.GetMinute(), t.GetSecond()).c_str();
}

// A null time, or parts missing from it, count as 0, so null is shown as midnight. A time out of
// range gives an empty text.
void CReportEnv::FormatTimeText(CString& out, const char* time) {
  int hour = 0, minute = 0, second = 0;
  if (time) std::sscanf(time, "%2d%2d%2d", &hour, &minute, &second);
  COleDateTime value;
  if (SetTimeOfDay(value, hour, minute, second) != 0) {
    out.Empty();
    return;
  }
  FormatTime(out, value);
}

void CReportEnv::GetOneDay(COleDateTimeSpan& out) { out = oneDay_; }
void CReportEnv::GetSessionStart(COleDateTimeSpan& out) { out = sessionStart_; }
void CReportEnv::GetSessionEnd(COleDateTimeSpan& out) { out = sessionEnd_; }
void CReportEnv::GetBinFolder(CString& out) { out = binFolder_; }
void CReportEnv::GetDataFolder(CString& out) { out = dataFolder_; }

// Created by the first call, which is when the folders are read. The static pointer owns the
// object, so callers must not delete it.
CReportEnv* GetReportEnv() {
  static std::unique_ptr<CReportEnv> env(new CReportEnv);
  return env.get();
}

CString rptmsg::Message(const char* key) {
  CString text;
  if (key) GetReportEnv()->GetMessage(text, key);
  return text;
}

// 30 December 1899 is day zero of OLE dates, so the value holds the time as a bare fraction of a
// day: 12:00 is 0.5.
int SetTimeOfDay(COleDateTime& value, int hour, int minute, int second) {
  return value.SetDateTime(1899, 12, 30, hour, minute, second);
}

// The small addition keeps a product that falls just short of a whole minute from being cut down
// to the one before: 0.5 days gives 720. The negated range test also catches NaN, and values that
// do not fit 32 bits give 0 instead of an undefined cast.
double ToWholeMinutes(double days) {
  const double minutes = days * 24 * 60 + 5.787037037037037e-6;
  if (!(minutes > -2147483648.0 && minutes < 2147483648.0)) return 0;
  return static_cast<double>(static_cast<int32_t>(minutes));
}

const char* GetIntegerFormat() { return "%d"; }
const char* GetLongFormat() { return "%ld"; }
