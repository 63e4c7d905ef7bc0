// Session state of a series' market and whether its last bar is finished.
#include <ctime>

#include "OHLCDataImpl.h"

namespace QN2 {

namespace {

using Session = std::pair<int32_t, int32_t>;

// The start belongs to the session, the end does not. The margin is added to the HHMMSS number
// itself: an end of 150000 with margin 500 lasts until 15:04:59.
bool Inside(const Session& s, int d, int margin) { return s.first <= d && d < s.second + margin; }

SessionTime OneSession(const Session& s, int d, int margin) {
  if (Inside(s, d, margin)) return InSession;
  // With a session from 170000 to 50000 and no margin, 180000 passes the first test and 30000
  // falls below the end, so both are inside; 60000 is outside.
  if (s.first > s.second) {  // over midnight
    if (d >= s.first) return InSession;
    return d >= s.second + margin ? OutOfSession : InSession;
  }
  return OutOfSession;
}

SessionTime TwoSessions(const std::vector<Session>& sessions, int d, int margin) {
  for (const Session& s : sessions) {
    bool in = s.first < s.second ? Inside(s, d, margin) : (d >= s.first || d < s.second + margin);
    if (in) return InSession;
  }
  // Only the gap between the first end and the second start is a break. With 90000-113000 and
  // 123000-150000, 120000 is a break and 160000 is out of session.
  if (sessions[0].second + margin <= d && d < sessions[1].first) return SessionBreak;
  return OutOfSession;
}

}  // namespace

// Returns whether the state changed. The state stays InSession when the clock cannot be read or
// the symbol has neither one nor two sessions.
bool OHLCData::UpdateMarketTime(long time) {
  OHLCDataImpl& impl = *impl_;
  SessionTime state = InSession;
  int d = 0;
  if (impl.EndOfDay()) {
    state = OutOfSession;
  } else if (model::LocalClock(time - impl.gmtShift, d)) {
    impl.marketClock = static_cast<int32_t>(time - impl.gmtShift);
    const auto& sessions = impl.info.sessions;
    int margin = impl.info.sessionEndMargin;
    if (sessions.size() == 1)
      state = OneSession(sessions[0], d, margin);
    else if (sessions.size() == 2)
      state = TwoSessions(sessions, d, margin);
  }
  bool changed = state != impl.session;
  impl.session = state;
  return changed;
}

SessionTime OHLCData::GetMarketTime() const { return impl_->session; }

bool OHLCData::IsBarCompleted() const {
  // UpdateMarketTime keeps end-of-day series out of session all the time, so the session says
  // nothing about their bar and the flag alone decides.
  if (impl_->EndOfDay()) return impl_->barCompleted;
  return impl_->barCompleted || impl_->session == OutOfSession;
}

bool OHLCData::IsLastBarCompleted() const {
  const OHLCDataImpl& impl = *impl_;
  if (impl.EndOfDay()) {
    long lastKey = impl.Key(impl.lastTime, false);
    long nowKey = impl.Key(static_cast<long>(std::time(nullptr)), false);
    return impl.lastTime >= lastKey || lastKey < nowKey;
  }
  // Once the market clock has reached a later date, the bar is finished whatever the session
  // state.
  if (model::LocalDate(impl.lastTime) < model::LocalDate(impl.marketClock)) return true;
  switch (impl.info.periodType) {
    case Year:
    case Month:
    case Week:
    case Day:
      return impl.session == OutOfSession;
    case Minute:
    case Second:
      // A break also finishes an intraday bar, whereas the calendar periods above wait for the end
      // of the session.
      return impl.session != InSession;
    case Tick:
      // A bar of one tick is full as soon as it exists; larger tick bars are not reported as
      // finished here.
      return impl.info.interval == 1;
    default:
      return true;
  }
}

bool OHLCData::IsRealStreamUpdated() const { return impl_->realStreamUpdated; }

}  // namespace QN2
