#pragma once
// The services every part of the performance report shares: message texts
// by key, the report's date and time texts, display formats of dates, times
// and numbers, calendar ranges, the one-day and session spans and the
// program folders (CReportEnv, one per process through GetReportEnv), the
// two date-time helpers, the shared integer formats and the sheet row-style
// band.
#include "platform/mfc/cstring.h"
#include "platform/mfc/oledatetime.h"

class CReportEnv {
 public:
  CReportEnv();
  virtual ~CReportEnv();
  CReportEnv(const CReportEnv&) = delete;
  CReportEnv& operator=(const CReportEnv&) = delete;

  // Date text YYYYMMDD and time text HHMMSS (or null); FALSE (out untouched)
  // when a character is not a digit, blank or '-', or the date is impossible.
  virtual BOOL ParseDateTime(COleDateTime& out, const char* date, const char* time);
  // 1 buy, 2 sell, 5 close the whole position, 0 not a trade.
  virtual int GetSignalSide(unsigned code);
  virtual void GetMessage(CString& out, const char* key);
  // The next Monday-to-Friday date after the text in one shared buffer;
  // null when the text does not parse.
  virtual const char* NextWeekdayText(const char* date);
  virtual BOOL GetWeekRange(const COleDateTime& d, COleDateTime& start, COleDateTime& end);
  virtual BOOL GetMonthRange(const COleDateTime& d, COleDateTime& start, COleDateTime& end);
  virtual BOOL GetYearRange(const COleDateTime& d, COleDateTime& start, COleDateTime& end);
  virtual void FormatInteger(CString& out, int32_t n);
  virtual void FormatDecimal(CString& out, double x, int decimals);
  virtual void FormatDate(CString& out, const COleDateTime& d);
  virtual void FormatDateText(CString& out, const char* date);
  virtual void FormatTime(CString& out, const COleDateTime& t);
  virtual void FormatTimeText(CString& out, const char* time);
  virtual void GetOneDay(COleDateTimeSpan& out);
  virtual void GetSessionStart(COleDateTimeSpan& out);
  virtual void GetSessionEnd(COleDateTimeSpan& out);
  virtual void GetBinFolder(CString& out);
  virtual void GetDataFolder(CString& out);

 private:
  COleDateTimeSpan oneDay_{1, 0, 0, 0};
  COleDateTimeSpan sessionStart_{0, 9, 0, 0};
  COleDateTimeSpan sessionEnd_{0, 15, 30, 0};
  CString binFolder_;
  CString dataFolder_;
  COleDateTime workDate_;
};

// The process's report services, made on first use.
CReportEnv* GetReportEnv();

namespace rptmsg {
// The text of a message key from the report services (empty for no key).
CString Message(const char* key);
}  // namespace rptmsg

// Sets the value to that time of day on the zero day 1899-12-30; the
// setting's status (0 valid).
int SetTimeOfDay(COleDateTime& value, int hour, int minute, int second);
// Whole minutes of a date-time value (or a span's days), cut toward zero
// after adding 1/172800 so that a hair below a minute counts as it.
double ToWholeMinutes(double days);
const char* GetIntegerFormat();  // "%d"
const char* GetLongFormat();     // "%ld"

// A band of sheet rows that the page host paints after filling a sheet.
struct CSheetRowStyle {
  int32_t kind = 0;  // 0 title band, 1 small band, 2 heading band
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int32_t textColour = -1;  // -1: the kind's default
  int32_t backColour = -1;  // -1: white
  void Reset() { *this = CSheetRowStyle(); }
};
