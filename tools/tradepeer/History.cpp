// tradepeer's chart history (see History.h).
#include "History.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

namespace tradepeer::history {

namespace {

// Guards the switch values below. It is not recursive and Now() takes it, so nothing that reaches
// Now() may be called while holding it.
std::mutex g_lock;
unsigned g_seed = 1;
std::set<std::string> g_faults;
int g_errNo = 0;
int g_dropAfter = 0;
int32_t g_clockDate = 0, g_clockTime = 0;  // 0: the local clock

constexpr int kUnknownSymbol = 150;

// A field that would run past the end reads as zero. The copy through memcpy is needed because
// fields lie at unaligned offsets such as 21.
template <class T>
T ReadAt(const std::string& b, size_t at) {
  T v{};
  if (at + sizeof v <= b.size()) std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
// Writes as many bytes as T has, without a bounds check: the string must already be long enough,
// and the type of `v` decides the width on the wire.
template <class T>
void PutAt(std::string& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

using Seconds = std::chrono::sys_seconds;
using std::chrono::days;

// A Japanese broker's clock: Japan time (UTC+9, no summer time), whatever
// the zone of the machine the peer runs on.
constexpr std::chrono::hours kJapan{9};

// The result is Japan wall time held in a sys_seconds, not UTC; compare it only with values from
// Now(). A time of 93005 is 9 * 3600 + 30 * 60 + 5 = 34205 seconds into the day.
Seconds FromDateTime(int32_t date, int32_t time) {
  const std::chrono::year_month_day ymd{std::chrono::year(date / 10000), std::chrono::month(date / 100 % 100),
                                        std::chrono::day(date % 100)};
  return std::chrono::sys_days(ymd) +
         std::chrono::seconds(time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100);
}

void ToDateTime(Seconds at, int32_t* date, int32_t* time) {
  const auto day = std::chrono::floor<days>(at);
  const std::chrono::year_month_day ymd{day};
  *date = static_cast<int32_t>(int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day())));
  // The way back from seconds to digits: 34205 gives 90000 + 3000 + 5 = 93005.
  const long s = static_cast<long>((at - day).count());
  *time = static_cast<int32_t>(s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60);
}

bool Weekend(Seconds at) {
  const std::chrono::weekday w{std::chrono::floor<days>(at)};
  return w == std::chrono::Saturday || w == std::chrono::Sunday;
}

// Past weekends hold no bars. The weekend the peer's clock stands in does:
// the peer's rates stream around the clock, so that a user trying the
// system on a Saturday or Sunday sees them move, and its history runs up
// to them instead of stopping at Friday's close while the charts' time
// axis runs to now.
bool Closed(Seconds at, Seconds now) {
  if (!Weekend(at)) return false;
  if (!Weekend(now)) return true;
  // Both times are on weekends here. Only days before the Saturday of the weekend `now` stands in
  // are closed, so on a Sunday the day before still has bars.
  const auto today = std::chrono::floor<days>(now);
  const auto saturday = std::chrono::weekday(today) == std::chrono::Saturday ? today : today - days(1);
  return std::chrono::floor<days>(at) < saturday;
}

Seconds Now() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // Date and time are read under one lock, so a clock being switched is never seen half changed.
    if (g_clockDate > 0) return FromDateTime(g_clockDate, g_clockTime);
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + kJapan;
}

// The request's symbol: the key's code after the exchange digit.
std::string KeySymbol(const std::string& body) {
  // At most seven bytes from byte 1, cut at the first zero byte; a body of one byte or none gives
  // an empty symbol.
  std::string symbol = body.size() > 1 ? body.substr(1, std::min<size_t>(7, body.size() - 1)) : "";
  return symbol.substr(0, symbol.find('\0'));
}

// The time of the bar before `at`, newest first, on the peer's clock `now`;
// closed weekends hold no bars.
Seconds Older(Seconds at, Seconds now, int period, int interval, std::mt19937& random) {
  Seconds t = at;
  // Steps at least once, then on until the time is open. Hourly bars going back from Monday 00:00
  // over a past weekend land on Friday 23:00. Tick steps draw from `random`, so skipped ones also
  // shift the prices that follow.
  do {
    switch (period) {
      case 0: t -= std::chrono::seconds(1 + random() % 5); break;
      case 1: t -= std::chrono::minutes(interval); break;
      case 2: t -= std::chrono::hours(interval); break;
      case 3: t -= days(1); break;
      case 4: t -= days(7); break;
      default: {
        const std::chrono::year_month_day ymd{std::chrono::floor<days>(t)};
        // Newest puts month bars on the first, a day that exists in every month; stepping back
        // from a 31st could name a date that does not.
        t = std::chrono::sys_days(ymd - std::chrono::months(1));
        return t;
      }
    }
  } while (period < 4 && Closed(t, now));
  return t;
}

// The newest bar's time: the end date's last moment (or now, for today and
// later), on its period's slot.
Seconds Newest(int32_t endDate, Seconds now, int period, int interval) {
  Seconds t = now;
  // An end date up to 19000101, zero included, counts as none given, and the bars start from now.
  if (endDate > 19000101) {
    const Seconds end = FromDateTime(endDate, 235959);
    if (end < now) t = end;
  }
  const auto day = std::chrono::floor<days>(t);
  switch (period) {
    case 0: break;
    // Slots count from midnight: 10:47 with interval 15 is minute 647, 647 / 15 * 15 = 645, so
    // 10:45. The interval must not be zero; Bars sees to that.
    case 1: t = day + std::chrono::floor<std::chrono::minutes>(t - day) / interval * interval; break;
    case 2: t = day + std::chrono::floor<std::chrono::hours>(t - day) / interval * interval; break;
    case 3: t = day; break;
    // iso_encoding runs from 1 for Monday to 7 for Sunday, so a Thursday goes back 4 - 1 = 3 days
    // to its Monday.
    case 4: t = day - days((std::chrono::weekday(day).iso_encoding() - 1)); break;
    default: {
      const std::chrono::year_month_day ymd{day};
      t = std::chrono::sys_days(ymd.year() / ymd.month() / 1);
    }
  }
  while (period < 4 && Closed(t, now)) t = period < 3 ? std::chrono::floor<days>(t) - std::chrono::seconds(1) : t - days(1);
  // Leaving a closed weekend ends on 23:59:59 of the Friday; dropping the seconds here, or the
  // minutes below, makes it 23:59 or 23:00. Times already on a slot stay as they are.
  if (period == 1) t = std::chrono::floor<std::chrono::minutes>(t);
  if (period == 2) t = std::chrono::floor<std::chrono::hours>(t);
  return t;
}

}  // namespace

void Seed(unsigned seed) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_seed = seed;
}

void NowDateTime(int32_t* date, int32_t* time) { ToDateTime(Now(), date, time); }

int32_t TradingDay() {
  const Seconds now = Now();
  int32_t date = 0, time = 0;
  // Going back seven hours moves 07:00 to midnight, so the calendar date is the trading day: 06:30
  // on the 5th becomes 23:30 on the 4th.
  ToDateTime(now - std::chrono::hours(7), &date, &time);
  return date;
}

bool IsHistoryCode(int code, int* period) {
  int t = -1;
  // The offset in a block of six is the period itself: 6083 - 6081 = 2, hour bars. `period` is
  // left untouched when the code is not a history code.
  for (int base : {6061, 6071, 6081, 6091, 6111, 6121})
    if (code >= base && code <= base + 5) t = code - base;
  static const int kCfd[] = {3, 4, 5, 1, 0};  // 5003 day, 5004 week, 5005 month, 5006 minute, 5007 tick
  if (code >= 5003 && code <= 5007) t = kCfd[code - 5003];
  if (t < 0) return false;
  if (period) *period = t;
  return true;
}

std::vector<Bar> Bars(int code, const std::string& request, const RateOf& rateOf) {
  std::vector<Bar> bars;
  int period = 0;
  if (!IsHistoryCode(code, &period) || request.size() < 46) return bars;
  const std::string symbol = KeySymbol(request);
  int decimals = 0, spread = 0;
  int64_t bid = 0;
  if (!rateOf(symbol, &decimals, &bid, &spread)) return bars;
  const bool byDates = request[20] == '1';
  const int32_t startDate = ReadAt<int32_t>(request, 21), endDate = ReadAt<int32_t>(request, 25);
  // At least 1: a zero interval would divide by zero in Newest and keep Older from moving back.
  const int interval = std::max(1, ReadAt<int32_t>(request, 30));
  // By dates the start date ends the walk and kMaxBars only caps it; otherwise the request's count
  // is held to 0 to kMaxBars.
  const int count = byDates ? kMaxBars : std::clamp(ReadAt<int32_t>(request, 38), 0, kMaxBars);
  // The codes of the second price type: exchange 1's 6071-6076, exchange
  // 3's 6091-6096, exchange 4's 6121-6126.
  const bool otherSide = (code >= 6071 && code <= 6076) || (code >= 6091 && code <= 6096) || code >= 6121;
  std::set<std::string> faults;
  unsigned seed = 1;
  {
    // Copied out so that the lock is free again before Now() takes it.
    std::lock_guard<std::mutex> guard(g_lock);
    faults = g_faults;
    seed = g_seed;
  }
  // Seed, code and symbol fix the random draws, so asking again repeats the same moves; the prices
  // still hang on the current rate and the times on the clock.
  std::seed_seq sequence{seed, static_cast<unsigned>(code), static_cast<unsigned>(std::hash<std::string>{}(symbol))};
  std::mt19937 random(sequence);
  static const int kMove[] = {2, 6, 20, 60, 150, 300};
  const int move = kMove[period];
  const Seconds now = Now();
  Seconds at = Newest(endDate, now, period, interval);
  // The newest bar closes at the current rate, even when the end date lies in the past.
  int64_t close = bid + (otherSide ? spread : 0);
  for (int i = 0; i < count; ++i) {
    Bar bar;
    ToDateTime(at, &bar.date, &bar.time);
    if (byDates && startDate > 0 && bar.date < startDate) break;
    if (period >= 3) bar.time = 0;
    bar.mark = faults.count("side") ? 2 : 1;
    bar.close = close;
    // Between -move and +move around the close: for hour bars, 0 to 40 less 20. The cast comes
    // before the subtraction to keep it signed, and the floor of 1 keeps prices positive.
    bar.open = std::max<int64_t>(1, close + static_cast<int64_t>(random() % (2 * move + 1)) - move);
    bar.high = std::max(bar.open, bar.close) + static_cast<int64_t>(random() % (move + 1));
    bar.low = std::max<int64_t>(1, std::min(bar.open, bar.close) - static_cast<int64_t>(random() % (move + 1)));
    bar.volume = 1 + static_cast<int32_t>(random() % 500);
    // Only the stored bar changes; the walk goes on from `open`, so the fault does not spread to
    // older bars.
    if (faults.count("close0") && i % 5 == 4) bar.close = 0;
    bars.push_back(bar);
    // The walk runs back in time: this bar's open is the close of the next older one, which joins
    // the bars without gaps.
    close = bar.open;
    at = Older(at, now, period, interval, random);
  }
  if (faults.count("olddate") && !bars.empty()) bars.back().date = 19000050;
  return bars;
}

// The bars of a multi-symbol request (155 bytes: the chart's symbol key,
// the history request's date mode, dates, price type and interval, the
// number of compared symbols at 34, their 21-byte slots (key and type)
// from 38, the bar count at 147): each symbol's bars in turn, as its own
// history request would get them.
std::vector<Bar> MultiBars(int code, const std::string& request, const RateOf& rateOf) {
  std::vector<Bar> all;
  if (request.size() != kMultiRequestLength) return all;
  std::string single = request.substr(0, 46);
  // Bars reads the count at 38, where the multi-symbol request has its first slot, so the count
  // from 147 is moved there.
  PutAt<int32_t>(single, 38, ReadAt<int32_t>(request, 147));
  const int compared = std::clamp(ReadAt<int32_t>(request, 34), 0, 5);
  // -1 stands for the chart's own symbol, whose key is already in `single`.
  for (int k = -1; k < compared; ++k) {
    // Only the 20 key bytes change, for k = 1 those from 59; date mode, dates and interval stay
    // shared. A symbol without a rate adds no bars.
    if (k >= 0) single.replace(0, 20, request, static_cast<size_t>(38 + 21 * k), 20);
    const std::vector<Bar> bars = Bars(code, single, rateOf);
    all.insert(all.end(), bars.begin(), bars.end());
  }
  return all;
}

bool Answer(int code, const std::string& body, const RateOf& rateOf, std::vector<PartReply>& replies) {
  if (!IsHistoryCode(code)) return false;
  std::set<std::string> faults;
  int errNo = 0, dropAfter = 0;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    faults = g_faults;
    errNo = g_errNo;
    dropAfter = g_dropAfter;
  }
  PartReply refusal;
  refusal.code = code;
  int decimals = 0, spread = 0;
  int64_t bid = 0;
  if (body.size() < 46 || !rateOf(KeySymbol(body), &decimals, &bid, &spread)) {
    refusal.errNo = kUnknownSymbol;
    replies.push_back(refusal);
    return true;
  }
  const std::vector<Bar> bars =
      body.size() == kMultiRequestLength ? MultiBars(code, body, rateOf) : Bars(code, body, rateOf);
  const int total = static_cast<int>(bars.size());
  // Rounded up, so 250 bars make 3 pages; at least one, so that an empty result is still answered
  // with a bare header.
  const int pages = std::max(1, (total + kBarsPerPacket - 1) / kBarsPerPacket);
  int sent = 0;
  for (int page = 1; page <= pages; ++page) {
    const int first = (page - 1) * kBarsPerPacket;
    int n = std::min(kBarsPerPacket, total - first);
    // With a drop after 150 bars, page 1 goes out whole and page 2 is cut to 150 - 100 = 50. When
    // fewer bars than that exist, nothing is dropped.
    const bool drop = dropAfter > 0 && first + n >= dropAfter;
    if (drop) n = dropAfter - first;
    PartReply r;
    r.code = code;
    r.errNo = errNo;
    r.page = page;
    r.pages = faults.count("endless") ? page + 1 : pages;
    // Sized and zeroed before the fields go in, as PutAt needs; the three bytes after the one-byte
    // mark stay zero.
    r.body.assign(static_cast<size_t>(kHeaderLength + n * kBarLength), '\0');
    PutAt<int32_t>(r.body, 0, faults.count("count") ? n + 3 : n);
    PutAt<int32_t>(r.body, 4, total);
    PutAt<int32_t>(r.body, 8, 0);
    for (int i = 0; i < n; ++i) {
      const Bar& b = bars[static_cast<size_t>(first + i)];
      const size_t at = static_cast<size_t>(kHeaderLength + i * kBarLength);
      PutAt(r.body, at, b.date);
      PutAt(r.body, at + 4, b.time);
      PutAt(r.body, at + 8, b.mark);
      PutAt(r.body, at + 12, b.open);
      PutAt(r.body, at + 20, b.high);
      PutAt(r.body, at + 28, b.low);
      PutAt(r.body, at + 36, b.close);
      PutAt(r.body, at + 44, b.volume);
    }
    sent += n;
    if (page == pages && faults.count("length")) r.body.append(5, '\0');
    replies.push_back(std::move(r));
    if (drop) {
      PartReply end;
      // The end of the connection is an entry of its own after the shortened page, and no later
      // page follows it.
      end.code = code;
      end.drop = true;
      replies.push_back(end);
      break;
    }
  }
  return true;
}

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 3) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  // Faults add up over several commands until "off" clears them all.
  if (w[1] == "history_bad") {
    static const std::set<std::string> kFaults = {"length", "count", "endless", "close0", "olddate", "side"};
    if (w[2] == "off") g_faults.clear();
    else if (kFaults.count(w[2])) g_faults.insert(w[2]);
    else return false;
    return true;
  }
  // atoi turns a word such as "off" into 0, which also switches the error off.
  if (w[1] == "history_error") g_errNo = std::atoi(w[2].c_str());
  else if (w[1] == "history_drop") g_dropAfter = std::max(0, std::atoi(w[2].c_str()));
  else if (w[1] == "history_clock" && w[2] == "off") g_clockDate = g_clockTime = 0;
  else if (w[1] == "history_clock" && w.size() >= 4) {
    // A date that reads as 0 or less leaves the local clock in use, since Now() asks for a
    // positive one.
    g_clockDate = std::atoi(w[2].c_str());
    g_clockTime = std::atoi(w[3].c_str());
  } else return false;
  return true;
}

bool Dump(const std::vector<std::string>& w, const RateOf& rateOf, const std::function<void(const std::string&)>& say) {
  if (w.size() < 6 || w[1] != "history") return false;
  const int code = std::atoi(w[2].c_str());
  if (!IsHistoryCode(code)) return false;
  // Byte 20 stays zero, not '1', so the count decides how many bars come and no start date
  // applies.
  std::string request(46, '\0');
  request.replace(0, std::min<size_t>(w[3].size(), 19), w[3].substr(0, 19));
  PutAt<int32_t>(request, 25, std::atoi(w[5].c_str()));
  PutAt<int32_t>(request, 30, w.size() > 6 ? std::atoi(w[6].c_str()) : 1);
  PutAt<int32_t>(request, 38, std::atoi(w[4].c_str()));
  // Asks Bars directly, so bar faults show here while the error number, the drop and the packet
  // faults, which Answer applies, do not.
  for (const Bar& b : Bars(code, request, rateOf))
    say("BAR " + std::to_string(b.date) + " " + std::to_string(b.time) + " " + std::to_string(b.mark) + " " +
        std::to_string(b.open) + " " + std::to_string(b.high) + " " + std::to_string(b.low) + " " +
        std::to_string(b.close) + " " + std::to_string(b.volume));
  return true;
}

}  // namespace tradepeer::history
