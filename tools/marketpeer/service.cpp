// The HTTP side of marketpeer: the login of the application shell and the
// "?gkey=" queries of the protocol library, with data generated from the
// seed (or read from "<CMD>.txt" files of the data folder).
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "hvcomm/QueryKeyRows.h"
#include "marketpeer.h"
#include "peerrates/PeerRates.h"

namespace marketpeer {

bool UserCodeValid(const std::string& code) {
  char id[9] = {}, pw[9] = {};
  if (hvcomm::querykey::UnscrambleUserCode(code, id, pw) != 0) return false;
  std::lock_guard lock(peer().mutex);
  if (peer().sw.user == id && peer().sw.password == pw) return true;
  auto it = peer().accounts.find(id);
  return it != peer().accounts.end() && !it->second.empty() && it->second == pw;
}

namespace {

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

}  // namespace

std::string AnswerSignUp(const std::string& path, const std::string& rawQuery) {
  size_t at = rawQuery.find("gkey=");
  if (at == std::string::npos) return "0";
  std::string gkey = rawQuery.substr(at + 5, rawQuery.find('&', at) - at - 5);
  // Values are percent-encoded, so the commas are the fields' own.
  std::vector<std::string> f = Split(gkey, ',');
  for (std::string& v : f) v = PercentDecode(v);
  std::lock_guard lock(peer().mutex);
  Peer& p = peer();
  auto step = [&](const char* name) { return f.size() > 1 && f[1] == name; };
  std::string kind = path == "/RegisterUser.php" ? (f.empty() ? "" : f[0]) : (f.size() > 1 ? f[1] : "");
  if (!kind.empty() && kind == p.sw.signupFail) return "0";
  if (path == "/quorv.php" && f.size() >= 3 && f[0] == "QN0" && step("CID"))
    return f[2].size() == 8 && f[2] != p.sw.user && !p.accounts.count(f[2]) ? "1" : "0";
  if (path == "/quorv.php" && f.size() >= 5 && f[0] == "QN0" && step("RID")) {
    auto it = p.accounts.find(f[2]);
    if (it == p.accounts.end() || f[3].size() != 8) return "0";
    it->second = f[3];
    return "1";
  }
  if (path == "/RegisterUser.php" && f.size() >= 6 && f[0] == "ADD") {
    if (f[1].size() != 8 || f[1] == p.sw.user || p.accounts.count(f[1])) return "0";
    p.accounts[f[1]] = "";
    return "1";
  }
  if (path == "/RegisterUser.php" && f.size() >= 2 && f[0] == "DEL") return p.accounts.erase(f[1]) ? "1" : "0";
  return "0";
}

namespace {

// ---- generated data --------------------------------------------------------

struct Root {
  const char* code;      // six-character reference code
  const char* name;      // FX names end in their price side ("_M": mid)
  const char* exchange;
  int decimals;
  int kind;              // 1 FX, 2 futures, 3 spot, 4 option
  double price;          // starting price of the random walk
  int stamp;             // update stamp (day) of its master rows
  // Trade type: 1 itayose, priced by auction (its code ends "000000" and
  // cannot be watched in real time), 2 continuous futures, 3 spot (the
  // code alone: every FX pair, which trades around the clock and is
  // watched live), 4 option.
  int tradeType;
};

const Root kRoots[] = {
    {"USDJPY", "USD/JPY_M", "FX", 3, 1, 145.0, 20240105, 3},
    {"EURJPY", "EUR/JPY_M", "FX", 3, 1, 158.0, 20240110, 3},
    {"EURUSD", "EUR/USD_M", "FX", 5, 1, 1.09, 20240115, 3},
    {"NK225F", "Nikkei 225 Futures", "OSE", 0, 2, 33000.0, 20240120, 2},
    {"TOPIXF", "TOPIX Futures", "OSE", 1, 2, 2400.0, 20240125, 2},
    {"S7203 ", "Spot 7203", "TSE", 0, 3, 2500.0, 20240201, 3},
    {"NK225A", "Nikkei 225 Average", "OSE", 2, 3, 33000.0, 20240203, 1},
    {"NK225C", "Nikkei 225 Call", "OSE", 0, 4, 500.0, 20240205, 4},
};
// The contract months of the futures and options: the next two quarter
// months that still trade on the given Japan date (a quarter month trades
// up to its 8th), then the continuous series.
std::vector<std::string> DeliveryMonthsOn(std::time_t now) {
  const std::string today = JstDate(now);
  int year = std::atoi(today.substr(0, 4).c_str()), month = std::atoi(today.substr(4, 2).c_str());
  const int day = std::atoi(today.substr(6, 2).c_str());
  int m = (month + 2) / 3 * 3;
  if (m == month && day > 8) m += 3;
  std::vector<std::string> months;
  for (int i = 0; i < 2; ++i, m += 3) {
    if (m > 12) {
      m -= 12;
      ++year;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d", year, m);
    months.push_back(text);
  }
  for (const char* pseudo : {"999999", "900001", "900002"}) months.push_back(pseudo);
  return months;
}

uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

const Root* FindRoot(const std::string& code) {
  for (const Root& r : kRoots)
    if (code.compare(0, 6, r.code, 6) == 0) return &r;
  return nullptr;
}

std::string Stamp(int day) { return std::to_string(day) + "090000"; }

// Rows with an update stamp newer than since (YYYYMMDDHHMMSS; empty: all).
bool Newer(int day, const std::string& since) { return since.empty() || Stamp(day) > since; }

std::string Filled(std::vector<std::string> row, size_t count) {
  while (row.size() < count) row.push_back("0");
  return Join(row, ',');
}

std::string Header(const std::string& code, std::time_t now, const std::string& extra = "") {
  return code + "," + JstDate(now) + "," + JstTime(now) + (extra.empty() ? "" : "," + extra);
}

std::string Table(const std::string& replyCode, const std::vector<std::string>& rows, std::time_t now,
                  const std::string& headerExtra = "") {
  std::string body = Header(replyCode, now, headerExtra) + "\n";
  if (rows.empty()) return body + "HNF\n";
  for (const std::string& r : rows) body += r + "\n";
  return body;
}

// Rows carry the master tables' columns in order (stamps where the tables
// keep them): exchange code, name, data attribute, user access, stamp,
// display number, slide-date flag, GMT difference, daylight flag, three more.
// The GMT difference is hours and minutes ("900": Japan time, as the
// service's own clock), which the client reads as hundreds.
std::string Exchanges(std::time_t now) {
  std::vector<std::string> rows;
  int order = 1;
  for (const char* ex : {"FX", "OSE", "TSE"})
    rows.push_back(Filled({ex, std::string(ex) + " market", "1", "Y", Stamp(20240101), std::to_string(order++), "0",
                           "900", std::string(ex) == "FX" ? "1" : "0"},
                          12));
  return Table("EXL", rows, now);
}

// refcode: RefCode, OVSymbolCode, TradeType, PriceScale, TickFlag,
// ContDataFlag, NameJP, NameEN, MinMove, RateScale, DailyStartTime,
// exchangecode, CommodityType, StkPriceScale, StkMinMove, BasetsuPattern,
// MinuteFlag, DailyFlag, WeeklyFlag, MonthlyFlag, categorycode1,
// categorycode2, DisplyNumber, one more, the stamp (index 24), two more.
std::string RefCodes(const std::string& since, std::time_t now) {
  std::vector<std::string> rows;
  int order = 1;
  for (const Root& r : kRoots) {
    if (!Newer(r.stamp, since)) {
      ++order;
      continue;
    }
    std::string kind = std::to_string(r.kind);
    std::string tradeType = std::to_string(r.tradeType);
    std::vector<std::string> row = {r.code, r.code, tradeType, std::to_string(r.decimals), "1", r.kind == 2 ? "1" : "0",
                                    r.name, r.name, "1", "1", r.kind == 1 ? "070000" : "090000", r.exchange, kind,
                                    std::to_string(r.decimals), "1", "0", "1", "1", "1", "1", kind, "0",
                                    std::to_string(order++), "0"};
    row.push_back(Stamp(r.stamp));  // index 24: the update stamp
    row.push_back("0");
    row.push_back("0");
    rows.push_back(Join(row, ','));
  }
  // Five header fields with "C" last: the rows replace the whole table.
  return Table("RCL", rows, now, std::to_string(rows.size()) + "," + (since.empty() ? "C" : "U"));
}

// session: refcode, start and end of two sessions, stamp.
std::string Sessions(std::time_t now) {
  std::vector<std::string> rows;
  for (const Root& r : kRoots)
    rows.push_back(Join({r.code, r.kind == 1 ? "070000" : "090000", r.kind == 1 ? "065959" : "113000",
                         r.kind == 1 ? "000000" : "123000", r.kind == 1 ? "000000" : "150000", Stamp(r.stamp)},
                        ','));
  return Table("STL", rows, now);
}

// delmonth: refcode, delivery month, first and last session date, price
// rate, three more, stamp.
std::string DeliveryMonths(const std::string& since, std::time_t now) {
  std::vector<std::string> rows;
  for (const Root& r : kRoots) {
    if ((r.kind != 2 && r.kind != 4) || !Newer(r.stamp, since)) continue;
    // An option root's series trade under the reference code with an "8"
    // in front of its last five characters.
    std::vector<std::string> codes = {r.code};
    if (r.kind == 4) codes.push_back("8" + std::string(r.code).substr(1));
    for (const std::string& code : codes)
      for (const std::string& month : DeliveryMonthsOn(now)) {
        bool contract = month < "900000";
        if (code != r.code && !contract) continue;
        rows.push_back(Join({code, month, contract ? std::to_string(std::atoi(month.c_str()) - 100) + "11" : "20000101",
                             contract ? month + "08" : "99991231", "1", "0", "0", "0", Stamp(r.stamp)},
                            ','));
      }
  }
  return Table("DMI", rows, now);
}

// category: category, item, item name, one more; cmtype: type, name, one more.
std::string Categories(std::time_t now) {
  return Table("RGL", {"1,1,FX,0", "1,2,Futures,0", "1,3,Spot,0", "1,4,Option,0"}, now);
}

std::string CmTypes(std::time_t now) { return Table("RMT", {"1,FX,0", "2,Futures,0", "3,Spot,0"}, now); }

// daylighttime: exchange code, start and end date, one more, stamp.
std::string Daylight(const std::string& since, std::time_t now) {
  std::vector<std::string> rows;
  if (Newer(20240301, since)) {
    rows.push_back("FX,20240310,20241103,0," + Stamp(20240301));
    rows.push_back("OSE,00000000,00000000,0," + Stamp(20240301));
  }
  return Table("RDS", rows, now);
}

std::string SessionDates(std::time_t now) {
  std::vector<std::string> rows;
  for (const Root& r : kRoots) rows.push_back(std::string(r.code) + "," + JstDate(now));
  return Table("RSD", rows, now);
}

std::string Calendar(const std::string& root, const std::string& year, std::time_t now) {
  std::vector<std::string> rows;
  int y = std::atoi(year.c_str());
  if (FindRoot(root) && y > 1970) {
    for (int m = 1; m <= 12; ++m) {
      char day[16];
      std::snprintf(day, sizeof day, "%04d%02d01", y, m);
      rows.push_back(Join({root, day, "1", "0", Stamp(20240101)}, ','));  // four columns, stamp last
    }
  }
  return Table("CLI", rows, now);
}

std::string Prices(const std::string& first, const std::string& second, std::time_t now) {
  const Root* r = FindRoot(first);
  if (!r) return Table("SPI", {}, now);
  long p = std::lround(r->price * std::pow(10, r->decimals));
  return Table("SPI", {Join({first, second, JstDate(now), JstTime(now), std::to_string(p), std::to_string(p + 1),
                             std::to_string(p - 1), "1000"}, ',')}, now);
}

// ---- history ---------------------------------------------------------------

std::string HistoryMessage(const std::string& code, const std::string& msgCode, const std::string& text,
                           std::time_t now) {
  return Join({code, JstDate(now), JstTime(now), msgCode, text}, ',') + "\n";
}

int BarSeconds(const std::string& type) {
  if (type == "D") return 86400;
  if (type == "W") return 7 * 86400;
  if (type == "M") return 30 * 86400;
  return 60;  // "F", "B" and the rest: minutes
}

// A deterministic random walk: the price of root at step i.
double Walk(const Root& r, unsigned seed, long step) {
  double p = r.price;
  uint32_t h = Mix(seed, static_cast<uint32_t>(r.code[0] * 31 + r.code[1]));
  // Move in steps of at most 0.2 % per bar, from a fixed origin.
  for (long i = 0; i < (step % 512); ++i) {
    h = Mix(h, static_cast<uint32_t>(i));
    p *= 1.0 + ((static_cast<int>(h % 401) - 200) / 100000.0);
  }
  return p;
}

// The price of root at step i of a walk whose step `last` is now. The FX
// pairs tradepeer streams as well end at its base rate, so that a chart of
// the pair stands where the FX client's rates list does; the walk is only
// scaled, its moves stay the same.
double WalkPrice(const Root& r, unsigned seed, long step, long last) {
  const double p = Walk(r, seed, step);
  const peerrates::BaseRate* base = r.kind == 1 ? peerrates::BaseRateOf(r.code) : nullptr;
  if (!base) return p;
  return p * (static_cast<double>(base->bid) / std::pow(10.0, base->decimals)) / Walk(r, seed, last);
}

std::string FormatPrice(double p, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, p);
  return b;
}

std::string ScaledPrice(double p, int decimals) { return std::to_string(std::lround(p * std::pow(10, decimals))); }

// GHD fields: 0 GHD, 1 date, 2 time, 3 key, 4 userdata, 5-8 the symbol in
// four pieces, 9 data type, 10 startdate, 11 starttime, 12 enddate,
// 13 endtime, 14 order, 15 count, 16-18 check and update stamps.
std::string History(const std::vector<std::string>& f, unsigned seed, std::time_t now) {
  if (f.size() != 19) return HistoryMessage("HER", "E500", "bad request", now);
  std::string symbol = f[5] + f[6] + f[7] + f[8];
  const Root* r = FindRoot(symbol);
  if (!r) return HistoryMessage("HNF", "M001", "no such symbol", now);
  const std::string& type = f[9];
  bool ticks = type == "T" || type == "I";
  int step = ticks ? 1 : BarSeconds(type);
  bool countMode = f[14] == "D";
  long count = countMode ? std::atol(f[15].c_str()) : 0;
  // A contract month (root + "YYYYMM", not a continuous or pseudo series)
  // trades up to its last session day, the month's 8th: its history ends
  // there, so that the pages of a continuous series, one contract each,
  // step back in time.
  std::time_t latest = now;
  const std::string& month = f[6];
  if (month.size() == 6 && month != "000000" && month[0] != '9' &&
      std::all_of(month.begin(), month.end(), [](char c) { return c >= '0' && c <= '9'; }))
    latest = std::min(latest, FromJst(month + "08", "235959"));
  std::time_t start, end;
  if (countMode) {
    end = latest;
    start = end - static_cast<std::time_t>(count) * step;
  } else {
    start = f[10] == "00000000" ? now - 100L * step : FromJst(f[10], f[11]);
    end = f[12] == "ZZZZZZZZ" ? latest : std::min(latest, FromJst(f[12], "235959"));
  }
  std::vector<std::string> rows;
  // Prices travel as whole numbers in the root's scale (10 to the power of
  // its decimals); the pseudo series ("900001", "900002") carry theirs as
  // they are, in decimal count 0.
  const bool pseudo = f[6] == "900001" || f[6] == "900002";
  auto price = [&](double p) { return pseudo ? FormatPrice(p, r->decimals) : ScaledPrice(p, r->decimals); };
  // Bars lie on multiples of their length; every row asked for is answered.
  std::time_t first = (start + step - 1) / step * step;
  const long last = static_cast<long>(now / step);
  // The ticks are the real-time trades' own walk: each moves as a live
  // trade does, and the newest stands where the live trades go on, so a
  // tick chart goes on from its history without a jump and a range taken
  // from the history is one of live prices. The moves are fixed by the
  // second, so two requests differ only by where the live trades stand.
  const std::time_t lastTick = end < first ? first : first + (end - first) / step * step;
  int32_t tick = LiveScaledPrice(symbol);
  const uint32_t tickSeed = Mix(seed, static_cast<uint32_t>(r->code[0] * 31 + r->code[1]));
  const auto tickMove = [&](std::time_t t) {
    return static_cast<int32_t>(Mix(tickSeed, static_cast<uint32_t>(t)) % (2 * kLiveTickMove + 1)) - kLiveTickMove;
  };
  if (ticks && !pseudo)
    for (std::time_t t = lastTick; t > first; t -= step) tick -= tickMove(t);
  for (std::time_t t = first; t <= end; t += step) {
    long i = static_cast<long>(t / step);
    double close = WalkPrice(*r, seed, i, last);
    std::string d = JstDate(t), tm = JstTime(t);
    if (ticks) {
      if (!pseudo && t > first) tick += tickMove(t);
      std::string p = pseudo ? std::to_string(std::lround(close)) : std::to_string(tick);
      rows.push_back(Join({d, tm, p, "-1", std::to_string(1 + i % 9)}, ','));
    } else {
      double open = WalkPrice(*r, seed, i - 1, last);
      double high = std::max(open, close) * 1.001, low = std::min(open, close) * 0.999;
      std::string vol = std::to_string(100 + i % 900);
      rows.push_back(Join({d, tm, "0", "0", "0", "0", price(open), price(high), price(low), price(close), vol,
                           std::to_string(1000 + i % 50), vol}, ','));
    }
  }
  if (countMode && rows.size() > static_cast<size_t>(count)) rows.erase(rows.begin(), rows.end() - count);
  if (countMode) std::reverse(rows.begin(), rows.end());  // order D: newest first
  if (rows.empty()) return HistoryMessage("HNF", "M001", "no data in range", now);
  std::string body = Join({ticks ? "HBD" : "HBD", JstDate(now), JstTime(now), f[5], f[6] + f[7] + f[8], f[6], "0",
                           type, countMode ? "D" : "A"}, ',');
  if (ticks) body.replace(0, 3, "HTD");
  body += "\n";
  for (const std::string& row : rows) body += row + "\n";
  return body;
}

std::string FromFile(const std::string& dir, const std::string& command, bool* found) {
  *found = false;
  if (dir.empty()) return {};
  std::ifstream in(dir + "/" + command + ".txt", std::ios::binary);
  if (!in) return {};
  *found = true;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int32_t RootScaledPrice(const std::string& symbol) {
  const Root* r = FindRoot(symbol);
  if (!r || r->kind == 4) return 0;
  unsigned seed = 0;
  {
    std::lock_guard lock(peer().mutex);
    seed = peer().sw.seed;
  }
  // Today's close of the daily history, so that a daily chart's last bar and its quotes agree.
  const long today = static_cast<long>(Now() / 86400);
  const double price = WalkPrice(*r, seed, today, today);
  return static_cast<int32_t>(std::lround(price * std::pow(10, r->decimals)));
}

std::string AnswerQuery(const std::string& gkey) {
  std::vector<std::string> f = Split(gkey, ',');
  std::time_t now = Now();
  const std::string cmd = f[0];
  std::string key = f.size() > 3 ? f[3] : "";
  Switches sw;
  {
    std::lock_guard lock(peer().mutex);
    sw = peer().sw;
  }
  bool found = false;
  std::string fromFile = FromFile(sw.dataDir, cmd, &found);
  if (found) return fromFile;
  bool valid = UserCodeValid(key);
  auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
  if (cmd == "CSI") {
    if (!valid) return Join({"RST", "ER", JstDate(now), "ER"}, ',');
    if (field(4) == sw.iniVersion) return Join({"RST", "OK", JstDate(now), "OK"}, ',');
    std::string text;
    {
      std::lock_guard lock(peer().mutex);
      text = peer().serverInfoText;
    }
    // The new file travels with LF line ends.
    std::string lf;
    for (char c : text)
      if (c != '\r') lf += c;
    return Join({"RST", "NG", JstDate(now), "NG", lf}, ',');
  }
  if (cmd == "GHD") {
    if (!valid) return HistoryMessage("HER", "E501", "invalid user", now);
    return History(f, sw.seed, now);
  }
  if (!valid) return Join({"CNR", "E1", JstDate(now), JstTime(now)}, ',') + "\n";
  if (cmd == "CPV") return Join({"RPV", JstDate(now), JstTime(now), sw.programVersion, "0"}, ',');
  if (cmd == "COI")
    return Join({"ROI", JstDate(now), JstTime(now), sw.oncMessage.empty() ? "0" : "1", sw.oncMessage}, ',');
  // Symbol information: fields 4.. as the protocol library builds them.
  if (cmd == "GEL") return Exchanges(now);
  if (cmd == "GRL") return RefCodes(field(5), now);
  if (cmd == "GTL") return Sessions(now);
  if (cmd == "GDI") return DeliveryMonths(field(5), now);
  if (cmd == "GGL") return Categories(now);
  if (cmd == "GMT") return CmTypes(now);
  if (cmd == "GDS") return Daylight(field(6), now);
  if (cmd == "GSD") return SessionDates(now);
  if (cmd == "GCI") return Calendar(field(4), field(6), now);
  if (cmd == "GSI") return Prices(field(4), field(5), now);
  return Join({"ERR", JstDate(now), JstTime(now), cmd}, ',') + "\n";
}

int StartHttpService() {
  static httplib::Server server;
  // A client slowed down by a busy machine or the sanitizers may take
  // seconds to send its request: it is read as long as the client waits.
  server.set_read_timeout(60, 0);
  server.set_write_timeout(60, 0);
  auto handler = [](const httplib::Request& req, httplib::Response& res) {
    std::string target = req.target.empty() ? req.path : req.target;
    Say(req.method + " " + target);
    Switches sw;
    {
      std::lock_guard lock(peer().mutex);
      sw = peer().sw;
    }
    if (sw.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sw.slowMs));
    if (req.path == "/login.php") {
      res.status = sw.loginStatus;
      res.set_content(sw.loginReply, "text/plain");
      return;
    }
    if (req.path == "/quorv.php" || req.path == "/RegisterUser.php") {
      size_t q = target.find('?');
      res.status = sw.httpStatus ? sw.httpStatus : 200;
      res.set_content(AnswerSignUp(req.path, q == std::string::npos ? "" : target.substr(q + 1)), "text/plain");
      return;
    }
    if (req.path == kForumPath) {
      res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>User forum</title></head>"
                      "<body><h1>User forum</h1><p>The test service's forum.</p></body></html>\n",
                      "text/html");
      return;
    }
    if (!req.has_param("gkey")) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::string body = AnswerQuery(req.get_param_value("gkey"));
    res.status = sw.httpStatus ? sw.httpStatus : 200;
    res.set_content(sw.emptyBody ? std::string() : body, "text/plain");
  };
  server.Get(".*", handler);
  server.Post(".*", handler);
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return -1;
  std::thread([] { server.listen_after_bind(); }).detach();
  return port;
}

}  // namespace marketpeer
