// The test feed: a QnDataFeed that plays events from a script.
//
// Scripts reach it through the agent as QueryData("TestFeed.Play", text)
// or QueryData("TestFeed.PlayFile", path); each line is one event, fields
// separated by blanks, '#' starts a comment:
//   connect | disconnect | authorized | login-cancelled | offline
//   onconnect <event line>          played by Connect instead of "connect"
//   time <t>                        server time
//   gmt <text>                      server GMT offset ("+09")
//   symbol <code> <type> [actual]   a known symbol (unknown codes: type -1)
//   trade <code> <t> <price> <volume> [total]
//   quote <code> <t> <bid> <ask>
//   snapshot <code> <t> <open> <high> <low> <last> <volume> <prevclose>
//   field <code> int|num|str <n> <value>
//   candle <code> <t> <o> <h> <l> <c> <v>     today's candle of daily series
//   history <id|last> day|week|month|min|tick <record>... [total=<x>]
//       candle records t:o:h:l:c:v[:oi], tick records t:price:volume
//   fail <id|last>                  the query fails
//   raw <code> <text...> | reload | pastdata <code> <t>
//   clearsymbol <code> | symbolreload <code>
//   master <code> <field> <value...> | refcodes <text...>
//   userdata <code> <market code> <name> | attribute <code> <flag>
//   session <code> <kind> [decimals] [minmove] | currdate <code> <t>
//   sessions <code> <start>-<end>[,<start>-<end>...] [multiplier]
//                                   trading sessions (HHMMSS) of the symbol
//                                   information, with its price scale
//   max <n>                         most symbols AddSymbol accepts
//   info <key> <value>              answer of GetFeedInfo(key)
//   queryresult <text...>           answers the last "OptionStrikePrice"
//   clearjournal
// The file that QN_TESTFEED_SCRIPT names, when set, is played when the feed
// is initialised. GetFeedInfo("TestFeed.Journal") gives every call the agent made, one a
// line; "TestFeed.ModuleJournal" the Initialize and Shutdown calls of every
// feed object of the module, each with the object's serial number; QueryData("TestFeed.Self", "", &pointer) hands out the feed object
// so that a driver can call back into the agent directly, as a feed does.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qnagent.h"

namespace {

using QN2::QnCandleData;
using QN2::QnTickData;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

std::string Rest(const std::vector<std::string>& w, size_t from) {
  std::string text;
  for (size_t i = from; i < w.size(); ++i) text += (i > from ? " " : "") + w[i];
  return text;
}

double Num(const std::string& s) { return std::stod(s); }
long Int(const std::string& s) { return std::stol(s); }

// Shared by the feed objects of the module while it stays loaded.
std::string g_moduleJournal;
int g_serial = 0;

struct Symbol {
  int type = -1;
  std::string actual;
  std::string session = "SPOT";
  int decimals = 2;
  int minMove = 1;
  std::string attribute;
  long currDate = 0;
  std::string userCode, userName;
  std::vector<std::pair<int32_t, int32_t>> sessions;  // empty: not given
  double multiplier = 1.0;
};

class TestFeed : public QnDvi::QnDataFeed {
 public:
  const char* GetFeedName() override { return "TESTFEED"; }
  void Initialize(QN2::QnAgent* agent) override {
    QnDataFeed::Initialize(agent);
    Log("Initialize");
    g_moduleJournal += "Initialize " + std::to_string(serial_) + "\n";
    // A start script chosen by whoever starts the host program (what
    // Connect answers, the symbols it knows).
    if (const char* script = std::getenv("QN_TESTFEED_SCRIPT"); script && *script) {
      std::ifstream in(script);
      std::stringstream text;
      text << in.rdbuf();
      Play(text.str());
    }
  }
  void Shutdown() override {
    Log("Shutdown");
    g_moduleJournal += "Shutdown " + std::to_string(serial_) + "\n";
    QnDataFeed::Shutdown();
  }
  void Connect(const char* a, const char* b, const char* c, const char* d, const char* e,
               const char* f, const char* g, bool flag) override {
    Log("Connect " + Rest({a, b, c, d, e, f, g}, 0) + (flag ? " 1" : " 0"));
    PlayLine(onConnect_.empty() ? "connect" : onConnect_);
  }
  void Reconnect(bool flag) override { Log(std::string("Reconnect ") + (flag ? "1" : "0")); }
  void Disconnect() override {
    Log("Disconnect");
    OnDisconnected();
  }
  bool AddSymbol(const char* code) override {
    const bool fresh = !subscribed_.count(code);
    if (fresh && max_ >= 0 && static_cast<int>(subscribed_.size()) >= max_) {
      Log(std::string("AddSymbol ") + code + " refused");
      return false;
    }
    subscribed_.insert(code);
    Log(std::string("AddSymbol ") + code);
    return true;
  }
  void DelSymbol(const char* code) override {
    subscribed_.erase(code);
    Log(std::string("DelSymbol ") + code);
  }
  void QueryHistory(QN2::HistQueryRecord* q, bool typeIs2) override {
    lastQuery_ = q->id;
    Log("QueryHistory " + std::to_string(q->id) + " " + q->code + " " + std::to_string(q->period) + " " +
        std::to_string(q->start) + " " + std::to_string(q->end) + " " + std::to_string(q->count) +
        (typeIs2 ? " 1" : " 0"));
  }
  const char* GetFeedInfo(const char* key) override {
    if (std::string(key) == "TestFeed.Journal") return journal_.c_str();
    if (std::string(key) == "TestFeed.ModuleJournal") return g_moduleJournal.c_str();
    infoAnswer_ = info_[key];
    return infoAnswer_.c_str();
  }
  void QueryData(const char* verb, const char* argument, void* target) override;
  bool IsStatusDialogShown() override { return false; }
  void StopQuery() override { Log("StopQuery"); }
  bool IsKnownSymbol(const char* code) override { return GetSymbolType(code) != -1; }
  const char* GetActualSymbolCode(const char* code) override {
    auto it = symbols_.find(code);
    actualAnswer_ = it != symbols_.end() && !it->second.actual.empty() ? it->second.actual : code;
    return actualAnswer_.c_str();
  }
  int GetSymbolType(const char* code) override {
    auto it = symbols_.find(code);
    return it == symbols_.end() ? -1 : it->second.type;
  }
  bool GetUserDataInfo(std::string& code, std::string& name, bool* flag) override {
    auto it = symbols_.find(code);
    if (it == symbols_.end() || it->second.userCode.empty()) return false;
    name = it->second.userName;
    code = it->second.userCode;
    if (flag) *flag = true;
    return true;
  }
  std::string QueryMasterField(const std::string& code, QNMASTERDEF::enumMasterIndex field) override {
    auto it = master_.find({code, field});
    if (it != master_.end()) return it->second;
    // Field 0 of a row is its code.
    const bool known = std::any_of(master_.begin(), master_.end(), [&](const auto& e) { return e.first.first == code; });
    return field == QNMASTERDEF::MI_CODE && known ? code : std::string();
  }
  std::string GetRefcodesMasterField() override { return refcodes_; }
  std::string QuerySymbolWithName(const std::string& name) override {
    for (const auto& [key, value] : master_) {
      if (key.second == QNMASTERDEF::MI_NAME && value == name) return key.first;
    }
    return std::string();
  }
  std::string QueryBankiriSymbolWithName(const std::string& name) override {
    // A name with a delivery-month suffix names the code of that month.
    const size_t space = name.rfind(' ');
    if (space == std::string::npos) return QuerySymbolWithName(name);
    const std::string root = QuerySymbolWithName(name.substr(0, space));
    return root.empty() ? root : root + name.substr(space + 1);
  }
  void QueryMasterListWithFilter(QNMASTERDEF::enumMasterIndex field, QNMASTERDEF::enumMasterIndex filterField,
                                 const std::string& filterValue, std::vector<std::string>& out) override {
    for (const auto& [key, value] : master_) {
      if (key.second != filterField || value != filterValue) continue;
      out.push_back(QueryMasterField(key.first, field));
    }
  }
  void RequestMasterInfo(void*, const char*) override {}
  bool IsValidSymbol(const char* code) override { return GetSymbolType(code) != -1; }
  std::string GetDataAttributeFlag(const char* code) override {
    auto it = symbols_.find(code);
    return it == symbols_.end() ? std::string() : it->second.attribute;
  }
  int GetSymbolCount() override { return static_cast<int>(subscribed_.size()); }
  int GetMaxSymbolCount() override { return max_; }

  void Play(const std::string& script) {
    for (const std::string& line : Split(script, '\n')) PlayLine(line);
  }

 private:
  void Log(const std::string& line) { journal_ += line + "\n"; }
  void PlayLine(const std::string& line);
  bool PlayEvent(const std::vector<std::string>& w);
  bool PlaySymbolEvent(const std::vector<std::string>& w);
  bool PlaySetting(const std::vector<std::string>& w, const std::string& line);
  void PlayHistory(const std::vector<std::string>& w);
  QN2::QnTranHist* Request(const std::string& which) {
    return FindTranHist(which == "last" ? lastQuery_ : static_cast<int>(Int(which)));
  }

  std::map<std::string, Symbol> symbols_;
  std::map<std::pair<std::string, int>, std::string> master_;
  std::map<std::string, std::string> info_;
  std::set<std::string> subscribed_;
  std::string journal_, refcodes_, onConnect_, infoAnswer_, actualAnswer_;
  int serial_ = ++g_serial;
  int max_ = -1;
  int lastQuery_ = 0;
  long serverTime_ = 0;
  void* queryTarget_ = nullptr;
};

void TestFeed::QueryData(const char* verb, const char* argument, void* target) {
  const std::string v = verb ? verb : "";
  const std::string arg = argument ? argument : "";
  if (v == "TestFeed.Play") return Play(arg);
  if (v == "TestFeed.PlayFile") {
    std::ifstream in(arg);
    std::stringstream text;
    text << in.rdbuf();
    return Play(text.str());
  }
  if (v == "TestFeed.Self") {
    *static_cast<QnDataFeed**>(target) = this;
    return;
  }
  Log("QueryData " + v + " " + arg);
  if (v == "SetOhlcSymbolInfo" && target) {
    auto* info = static_cast<QN2::SymbolInfo*>(target);
    auto it = symbols_.find(arg);
    // A spread code has no master row: its series describes itself.
    if (it == symbols_.end() || it->second.type == 4) return;
    info->code = arg;
    info->type = it->second.session;
    info->decimals = it->second.decimals;
    info->minMove = it->second.minMove;
    if (!it->second.sessions.empty()) {
      info->sessions = it->second.sessions;
      info->priceScale = std::pow(10.0, it->second.decimals);
      info->bigPointValue = it->second.multiplier;
    }
    return;
  }
  if (v == "GetSymbolCurrDate" && target) {
    auto it = symbols_.find(arg);
    *static_cast<int*>(target) = it == symbols_.end() ? 0 : static_cast<int>(it->second.currDate);
    return;
  }
  if (v == "OptionStrikePrice") queryTarget_ = target;
}

void TestFeed::PlayLine(const std::string& raw) {
  const std::string line = raw.substr(0, raw.find('#'));
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return;
  if (PlayEvent(w) || PlaySymbolEvent(w) || PlaySetting(w, line)) return;
  Log("Unknown script line: " + line);
}

bool TestFeed::PlayEvent(const std::vector<std::string>& w) {
  const std::string& c = w[0];
  if (c == "connect") OnConnected();
  else if (c == "disconnect") OnDisconnected();
  else if (c == "authorized") OnAuthorized();
  else if (c == "login-cancelled") OnLoginCancelled();
  else if (c == "offline") OnOfflineSelected();
  else if (c == "reload") OnDataReload();
  else if (c == "time" && w.size() > 1) OnServerTime(serverTime_ = Int(w[1]));
  else if (c == "gmt" && w.size() > 1) SetServerGMT(w[1]);
  else if (c == "history" && w.size() > 2) PlayHistory(w);
  else if (c == "fail" && w.size() > 1) {
    if (QN2::QnTranHist* r = Request(w[1])) r->OnQryFailed();
    OnQryFailed(nullptr);
  } else if (c == "raw" && w.size() > 1) {
    std::string text = Rest(w, 2);
    OnRawData(w[1].c_str(), &text);
  } else if (c == "queryresult") {
    OnQueryData(queryTarget_, new std::string(Rest(w, 1)));
  } else {
    return false;
  }
  return true;
}

bool TestFeed::PlaySymbolEvent(const std::vector<std::string>& w) {
  const std::string& c = w[0];
  static const std::set<std::string> kinds = {"trade", "quote", "snapshot", "field", "candle",
                                              "pastdata", "clearsymbol", "symbolreload"};
  if (!kinds.count(c) || w.size() < 2) return false;
  QN2::QnTranReal* real = FindTranReal(w[1].c_str());
  if (!real) return true;  // not subscribed: dropped, as a feed does
  if (c == "trade" && w.size() >= 5) {
    QN2::QnTickDataEx tick;
    tick.tick.time = static_cast<int32_t>(Int(w[2]));
    tick.tick.price = Num(w[3]);
    tick.tick.volume = Num(w[4]);
    tick.total = w.size() > 5 ? Num(w[5]) : QN2::SF_NUM_NONE;
    real->SetFieldNum(3, tick.tick.price);
    real->SetFieldInt(1, static_cast<int>(tick.tick.volume));
    if (w.size() > 5) real->SetFieldNum(4, tick.total);
    real->OnTrade(tick.tick.time);
    real->OnTradeForHistData(tick);
  } else if (c == "quote" && w.size() >= 5) {
    real->SetFieldNum(7, Num(w[3]));
    real->SetFieldNum(6, Num(w[4]));
    real->OnQuote(Int(w[2]));
  } else if (c == "snapshot" && w.size() >= 9) {
    for (int i = 0; i < 6; ++i) real->SetFieldNum(i, Num(w[3 + i]));
    real->OnSnapshot(Int(w[2]));
  } else if (c == "field" && w.size() >= 5) {
    const int n = static_cast<int>(Int(w[3]));
    if (w[2] == "int") real->SetFieldInt(n, static_cast<int>(Int(w[4])));
    else if (w[2] == "num") real->SetFieldNum(n, Num(w[4]));
    else real->SetFieldStr(n, w[4].c_str());
  } else if (c == "candle" && w.size() >= 8) {
    QnCandleData bar;
    bar.time = static_cast<int32_t>(Int(w[2]));
    bar.open = Num(w[3]);
    bar.high = Num(w[4]);
    bar.low = Num(w[5]);
    bar.close = Num(w[6]);
    bar.volume = Num(w[7]);
    real->OnSnapshotForHistData(bar);
  } else if (c == "pastdata" && w.size() >= 3) {
    real->OnPastData(Int(w[2]));
  } else if (c == "clearsymbol") {
    real->OnDataClearSymbol(w[1].c_str());
  } else if (c == "symbolreload") {
    real->OnDataReload();
  }
  return true;
}

bool TestFeed::PlaySetting(const std::vector<std::string>& w, const std::string& line) {
  const std::string& c = w[0];
  const size_t n = w.size();
  if (c == "symbol" && n >= 3) {
    Symbol& s = symbols_[w[1]];
    s.type = static_cast<int>(Int(w[2]));
    if (n > 3) s.actual = w[3];
  } else if (c == "onconnect") {
    onConnect_ = Rest(w, 1);
  } else if (c == "master" && n >= 3) {
    master_[{w[1], static_cast<int>(Int(w[2]))}] = Rest(w, 3);
  } else if (c == "refcodes") {
    refcodes_ = Rest(w, 1);
  } else if (c == "userdata" && n >= 4) {
    symbols_[w[1]].userCode = w[2];
    symbols_[w[1]].userName = Rest(w, 3);
  } else if (c == "attribute" && n >= 3) {
    symbols_[w[1]].attribute = w[2];
  } else if (c == "session" && n >= 3) {
    Symbol& s = symbols_[w[1]];
    s.session = w[2];
    if (n > 3) s.decimals = static_cast<int>(Int(w[3]));
    if (n > 4) s.minMove = static_cast<int>(Int(w[4]));
  } else if (c == "sessions" && n >= 3) {
    Symbol& s = symbols_[w[1]];
    s.sessions.clear();
    for (const std::string& range : Split(w[2], ',')) {
      const std::vector<std::string> ends = Split(range, '-');
      if (ends.size() == 2) s.sessions.emplace_back(static_cast<int32_t>(Int(ends[0])), static_cast<int32_t>(Int(ends[1])));
    }
    if (n > 3) s.multiplier = Num(w[3]);
  } else if (c == "currdate" && n >= 3) {
    symbols_[w[1]].currDate = Int(w[2]);
  } else if (c == "max" && n >= 2) {
    max_ = static_cast<int>(Int(w[1]));
  } else if (c == "info" && n >= 2) {
    info_[w[1]] = Rest(w, 2);
  } else if (c == "clearjournal") {
    journal_.clear();
  } else {
    (void)line;
    return false;
  }
  return true;
}

void TestFeed::PlayHistory(const std::vector<std::string>& w) {
  QN2::QnTranHist* request = Request(w[1]);
  if (!request) return;
  const std::string kind = w[2];
  std::vector<QnCandleData> candles;
  std::vector<QnTickData> ticks;
  double total = QN2::SF_NUM_NONE;
  for (size_t i = 3; i < w.size(); ++i) {
    if (w[i].rfind("total=", 0) == 0) {
      total = Num(w[i].substr(6));
      continue;
    }
    const std::vector<std::string> f = Split(w[i], ':');
    if (kind == "tick" && f.size() >= 3) {
      QnTickData t;
      t.time = static_cast<int32_t>(Int(f[0]));
      t.price = Num(f[1]);
      t.volume = Num(f[2]);
      ticks.push_back(t);
    } else if (f.size() >= 6) {
      QnCandleData bar;
      bar.time = static_cast<int32_t>(Int(f[0]));
      bar.open = Num(f[1]);
      bar.high = Num(f[2]);
      bar.low = Num(f[3]);
      bar.close = Num(f[4]);
      bar.volume = f[5] == "-" ? QN2::NO_VALUE : Num(f[5]);
      bar.openInterest = f.size() > 6 ? (f[6] == "-" ? QN2::NO_OPEN_INTEREST : static_cast<int32_t>(Int(f[6]))) : 0;
      candles.push_back(bar);
    }
  }
  std::vector<double> totals(std::max(candles.size(), ticks.size()), total);
  auto it = symbols_.find(request->GetQueryRecord().code);
  request->SetDecimal(it == symbols_.end() ? 2 : it->second.decimals);
  request->SetServerTime(serverTime_);
  if (kind == "day") request->OnDayData(candles);
  else if (kind == "week") request->OnWeekData(candles);
  else if (kind == "month") request->OnMonthData(candles);
  else if (kind == "min") request->OnMinData(candles, totals);
  else if (kind == "tick") request->OnTickData(ticks, totals);
}

}  // namespace

extern "C" QnDvi::QnDataFeed* GetDataFeed() { return new TestFeed; }
