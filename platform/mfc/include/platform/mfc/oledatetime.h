#pragma once
// Date-time values as days since 1899-12-30 00:00 (a double: the whole part
// the day, the fraction the time of day), and spans of days.
//
// Before the zero day the whole part counts days backwards while the
// fraction still runs forwards (-1.25 is 1899-12-29 06:00), so arithmetic
// goes through a linear form. Valid dates lie in the years 100 to 9999;
// a value made from an impossible date (month 13, 30 February) is invalid
// and keeps its old value. The day of the week counts Sunday as 1.
#include <ctime>

#include "platform/mfc/cstring.h"

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  explicit COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }
  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  LONG GetDays() const { return static_cast<LONG>(m_span); }
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const { return COleDateTimeSpan(m_span + other.m_span); }
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const { return COleDateTimeSpan(m_span - other.m_span); }
  COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { m_span += other.m_span; return *this; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { m_span -= other.m_span; return *this; }
  bool operator==(const COleDateTimeSpan& other) const { return m_span == other.m_span; }
  bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
  bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
  bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
  bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;
};

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  explicit COleDateTime(double value) : m_dt(value) {}
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }
  // Seconds since 1970-01-01 read as local calendar time.
  explicit COleDateTime(time_t seconds);
  static COleDateTime GetCurrentTime();

  // 0 when the value was set, 1 (and the status invalid, value unchanged)
  // for an impossible date or time.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  // -1 for an invalid value.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  int GetDayOfYear() const;
  // The calendar fields (tm_year from 1900, tm_mon from 0, tm_wday from 0);
  // false for an invalid value.
  bool GetAsTm(struct tm& out) const;
  // strftime of the value; empty for an invalid value.
  CString Format(const char* format) const;

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTimeSpan operator-(const COleDateTime& other) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
  bool operator==(const COleDateTime& other) const { return Linear() == other.Linear(); }
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const { return Linear() < other.Linear(); }
  bool operator>(const COleDateTime& other) const { return Linear() > other.Linear(); }
  bool operator<=(const COleDateTime& other) const { return Linear() <= other.Linear(); }
  bool operator>=(const COleDateTime& other) const { return Linear() >= other.Linear(); }
  operator double() const { return m_dt; }

  double m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  double Linear() const;
  static double FromLinear(double linear);
};
