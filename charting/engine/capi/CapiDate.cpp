// Date, time and session callbacks. Calendar values are ints: dates
// yyyymmdd, times of day hhmmss, first-bar times hhmm; local time.
#include <commoncpp/commoncpp.h>

#include <ctime>

#include "CapiCommon.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"

namespace {

using QN2::OHLCData;

// A date of the date library set straight from its Julian day count.
class JulianDate : public ost::Date {
 public:
  explicit JulianDate(long day) { julian = day; }
};

ost::Date DateOf(int date) {
  return ost::Date(date / 10000, static_cast<unsigned>(date % 10000 / 100),
                   static_cast<unsigned>(date % 100));
}

// The time of the bar agoN bars back, or 0 with a recorded look-back need.
long BarTimeAgo(Q2_IndEnv* e, int datano, int agoN) {
  OHLCData& data = QN2::RequireData(e, datano);
  if (agoN > e->GetMaxBarsBack()) {
    e->RequestMaxBarsBack(agoN);
    return 0;
  }
  int bar = e->GetCurrentBar() - agoN;
  if (bar < 0) throw QN2::InvalidValueError();
  return data.GetTime(bar);
}

// The last bar counts as calculated when the indicator is recalculated on
// every tick of a chart, or, off a chart, when the series' last bar is
// complete.
long LastCalculatedBarTime(Q2_IndEnv* e, int datano) {
  OHLCData& data = QN2::RequireData(e, datano);
  QN2::Indicator* indicator = e->GetIndicator();
  bool calculated = indicator && indicator->GetIndiMgr() ? indicator->GetUpdateEveryTick()
                                                         : data.IsLastBarCompleted();
  int bar = data.GetALength() - (calculated ? 1 : 2);
  if (bar < 0) return 0;
  return data.GetTime(bar);
}

const std::pair<int32_t, int32_t>* Session(Q2_IndEnv* e, std::size_t number) {
  const QN2::SymbolInfo& info = QN2::RequireData(e, 0).GetSymbolInfo();
  if (info.sessions.size() < number) return nullptr;
  return &info.sessions[number - 1];
}

int SessionStart(Q2_IndEnv* e, std::size_t number) {
  const auto* session = Session(e, number);
  return session ? session->first : 0;
}

int SessionEnd(Q2_IndEnv* e, std::size_t number) {
  const auto* session = Session(e, number);
  return session ? session->second : 0;
}

// The closing time (hhmm) of the session's first intraday bar; the hour
// runs past 24 for a session that starts shortly before midnight.
int SessionFirstBarTime(Q2_IndEnv* e, std::size_t number) {
  const auto* session = Session(e, number);
  if (!session) return 0;
  OHLCData& data = QN2::RequireData(e, 0);
  QN2::PeriodType period = data.GetPeriodType();
  if (period != QN2::Minute && period != QN2::Tick && period != QN2::Second) return 0;
  if (session->first == 0) return 0;
  int hhmm = session->first / 100;
  int minutes = hhmm / 100 * 60 + hhmm % 100;
  if (period == QN2::Minute) minutes += data.GetInterval();
  return minutes / 60 * 100 + minutes % 60;
}

}  // namespace

int q2_date(Q2_IndEnv* e, int datano, int agoN) {
  return QN2::LocalDateValue(BarTimeAgo(e, datano, agoN));
}

int q2_time(Q2_IndEnv* e, int datano, int agoN) {
  return QN2::LocalTimeValue(BarTimeAgo(e, datano, agoN));
}

int q2_currentdate(Q2_IndEnv*) { return QN2::LocalDateValue(static_cast<long>(std::time(nullptr))); }
int q2_currenttime(Q2_IndEnv*) { return QN2::LocalTimeValue(static_cast<long>(std::time(nullptr))); }

int q2_datetojulian(Q2_IndEnv*, int date) { return static_cast<int>(DateOf(date).getJulian()); }

int q2_juliantodate(Q2_IndEnv*, int julian) {
  JulianDate date(julian);
  return date.getYear() * 10000 + static_cast<int>(date.getMonth()) * 100 +
         static_cast<int>(date.getDay());
}

int q2_year(Q2_IndEnv*, int date) { return date / 10000; }
int q2_month(Q2_IndEnv*, int date) { return date % 10000 / 100; }
int q2_dayofm(Q2_IndEnv*, int date) { return date % 100; }
int q2_dayofw(Q2_IndEnv*, int date) { return static_cast<int>(DateOf(date).getDayOfWeek()); }

int q2_sunday(Q2_IndEnv*) { return 0; }
int q2_monday(Q2_IndEnv*) { return 1; }
int q2_tuesday(Q2_IndEnv*) { return 2; }
int q2_wednesday(Q2_IndEnv*) { return 3; }
int q2_thursday(Q2_IndEnv*) { return 4; }
int q2_friday(Q2_IndEnv*) { return 5; }
int q2_saturday(Q2_IndEnv*) { return 6; }

int q2_lastcalcjdate(Q2_IndEnv* e, int datano) {
  long time = LastCalculatedBarTime(e, datano);
  if (time == 0) return 0;
  return static_cast<int>(ost::Date(static_cast<time_t>(time)).getJulian());
}

int q2_lastcalcmmtime(Q2_IndEnv* e, int datano) {
  long time = LastCalculatedBarTime(e, datano);
  if (time == 0) return 0;
  ost::Time clock(static_cast<time_t>(time));
  return clock.getHour() * 60 + clock.getMinute();
}

int q2_session1starttime(Q2_IndEnv* e) { return SessionStart(e, 1); }
int q2_session1endtime(Q2_IndEnv* e) { return SessionEnd(e, 1); }
int q2_session1firstbartime(Q2_IndEnv* e) { return SessionFirstBarTime(e, 1); }
int q2_session2starttime(Q2_IndEnv* e) { return SessionStart(e, 2); }
int q2_session2endtime(Q2_IndEnv* e) { return SessionEnd(e, 2); }
int q2_session2firstbartime(Q2_IndEnv* e) { return SessionFirstBarTime(e, 2); }
int q2_sess1stime(Q2_IndEnv* e) { return SessionStart(e, 1); }
int q2_sess1etime(Q2_IndEnv* e) { return SessionEnd(e, 1); }
int q2_sess1fbtime(Q2_IndEnv* e) { return SessionFirstBarTime(e, 1); }
int q2_sess2stime(Q2_IndEnv* e) { return SessionStart(e, 2); }
int q2_sess2etime(Q2_IndEnv* e) { return SessionEnd(e, 2); }
int q2_sess2fbtime(Q2_IndEnv* e) { return SessionFirstBarTime(e, 2); }
