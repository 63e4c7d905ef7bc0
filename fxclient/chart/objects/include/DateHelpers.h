#pragma once
// Dates and times of the chart: a chart date is (year - 1900) * 10000 +
// month * 100 + day (20 May 2024 is 1240520), a time hour * 10000 + minute
// * 100 + second. Period types: 0 tick, 1 minute, 2 hour, 3 day, 4 week,
// 5 month; the interval is the number of such units a bar (seconds for
// ticks). Labels come from the message file with the defaults built in.
#include <string>

// The Julian day number of a chart date, and back.
int Date2Julian(int date);
int Julian2Date(int dayNumber);
// 0 Saturday, 1 Sunday, 2 Monday ... 6 Friday.
int GetDayOfWeek(int dayNumber);
// Type 5 year and month, 6 year, any other the full date; answers 1.
int ConvertDate2Str(int type, int date, std::string& out);
// The name of month 1-12; out unchanged for other months.
void GetMonthStr(int month, std::string& out);
// The period name, with the interval in front for ticks, minutes, hours.
void GetTimeType(int type, int interval, std::string& out);
// The two labels of a time-axis tick; the dates here are full yyyymmdd.
// 65536 for types 0-5, 0 (labels untouched) for others.
int GetTime2Str(int prevDate, int prevTime, int date, int time, std::string& main, std::string& sub, int type,
                int unused);

// Bar offset of a moment outside the data (before the first bar or after
// the last); within the data the answer is what `valid` holds.
int GetT2O4Rest(int firstDate, int firstTime, int lastDate, int lastTime, int date, int time, int type, int interval,
                int count, int& valid, int& sub);
int GetT2O4Tick(int firstDate, int firstTime, int firstSeq, int lastDate, int lastTime, int lastSeq, int date,
                int time, int seq, int interval, int count, int& valid, int& sub);
// Date and time of a bar offset outside the data: 1, or 0 for an offset
// within it (nothing written) or a type outside 1-5.
int GetO2T4Rest(int firstDate, int firstTime, int lastDate, int lastTime, int offset, int count, int& date, int& time,
                int type, int interval);
int GetO2T4Tick(int firstDate, int firstTime, int firstSeq, int lastDate, int lastTime, int lastSeq, int offset,
                int count, int& date, int& time, int& seq, int interval);

// Whole periods between two moments; 0 for interval 0.
int GetDayOffset(int date1, int time1, int date2, int time2, int interval, int unused);
int GetWeekOffset(int date1, int time1, int date2, int time2, int interval, int unused);
int GetMonthOffset(int date1, int time1, int date2, int time2, int interval, int unused);
int GetMinuteOffset(int date1, int time1, int date2, int time2, int interval, int unused);
