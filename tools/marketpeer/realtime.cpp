// The real-time side of marketpeer: the login, pings, interest and
// snapshot requests of the packet protocol, and records pushed from stdin
// for the symbols a client watches.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#include "hvcomm/Packets.h"
#include "marketpeer.h"
#include "qntest/PeerConsole.h"

namespace marketpeer {
namespace {

namespace pk = hvcomm::packets;

struct Client {
  int fd = -1;
  std::mutex sendMutex;
  std::set<std::string> watched;  // guarded by g_clientsMutex
  bool loggedIn = false;
  std::string tradeDate;  // the roots' trading date last told (guarded by g_rollMutex)
  int sent = 0;
  bool closed = false;
};

std::mutex g_clientsMutex;
std::vector<std::shared_ptr<Client>> g_clients;
// Held while a client is told its roots' trading date (at its login and at
// the day's roll), so that it is told each date once and in order.
std::mutex g_rollMutex;

// The roots whose current trading date the login tells and the day's roll
// moves: the FX pairs and the roots with contracts (the option series
// under their own code too).
constexpr const char* kDatedRoots[] = {"USDJPY", "EURJPY", "EURUSD", "NK225F", "TOPIXF", "NK225C", "8K225C"};

std::string Trim(const char* field, size_t width) {
  std::string s(field, width);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::string Packet(char cls, const char* code, const std::string& body) {
  std::time_t now = Now();
  std::string p(sizeof(pk::PacketHeader), '\0');
  auto* h = reinterpret_cast<pk::PacketHeader*>(p.data());
  h->length = static_cast<int32_t>(p.size() + body.size());
  h->cls = cls;
  std::memcpy(h->code, code, 3);
  std::memcpy(h->date, JstDate(now).data(), 8);
  std::memcpy(h->time, JstTime(now).data(), 6);
  h->filler[0] = h->filler[1] = ' ';
  return p + body;
}

void Close(Client& c) {
  std::lock_guard lock(c.sendMutex);
  if (c.closed) return;
  c.closed = true;
  ::shutdown(c.fd, SHUT_RDWR);
}

// Sends one packet (or raw bytes); the drop switch ends the connection
// after the given number of packets.
void Send(Client& c, const std::string& bytes, const std::string& what) {
  int dropAfter, splitAt;
  {
    std::lock_guard lock(peer().mutex);
    dropAfter = peer().sw.dropAfter;
    splitAt = peer().sw.splitAt;
  }
  {
    std::lock_guard lock(c.sendMutex);
    if (c.closed) return;
    if (dropAfter >= 0 && c.sent >= dropAfter) {
      Say("RT DROP");
      c.closed = true;
      ::shutdown(c.fd, SHUT_RDWR);
      return;
    }
    ++c.sent;
    size_t cut = splitAt > 0 && static_cast<size_t>(splitAt) < bytes.size() ? static_cast<size_t>(splitAt) : 0;
    if (cut) {
      // Two segments with a pause between, so that the client reads them apart.
      if (!SendAll(c.fd, bytes.data(), cut)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!SendAll(c.fd, bytes.data() + cut, bytes.size() - cut)) return;
  }
  Say("RT> " + what);
}

int32_t ScaledPrice(const std::string& symbol, const std::string& given) {
  // "+n" or "-n": that many units from the symbol's own price.
  if (!given.empty() && (given[0] == '+' || given[0] == '-'))
    return ScaledPrice(symbol, "") + static_cast<int32_t>(std::atol(given.c_str()));
  if (!given.empty()) return static_cast<int32_t>(std::atol(given.c_str()));
  // Near the symbol's history, so that a chart's last bar and its quotes agree.
  if (const int32_t root = RootScaledPrice(symbol)) return root;
  return static_cast<int32_t>(1000 + (symbol.empty() ? 0 : symbol[0]));
}

std::string TickBody(const std::string& symbol, int32_t price) {
  pk::RealTickData r{};
  std::time_t now = Now();
  pk::PutField(r.code, sizeof r.code, symbol, ' ');
  std::memcpy(r.date, JstDate(now).data(), 8);
  std::memcpy(r.time, JstTime(now).data(), 6);
  r.decimals = ' ';
  r.kind = 'T';
  r.status = 'N';
  std::memset(r.unused, ' ', sizeof r.unused);
  r.tradeDate = std::atoi(JstDate(now).c_str());
  r.price = price;
  r.ask = price + 1;
  r.bid = price - 1;
  r.quantity = 1;
  r.volume = 100;
  r.settlement = -1;
  r.openInterest = -1;
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The day's roll of a root: a record of kind 'M' naming the new trading
// date, without prices.
std::string DayRollBody(const std::string& root, const std::string& date) {
  std::string body = TickBody(root, -1);
  auto* r = reinterpret_cast<pk::RealTickData*>(body.data());
  r->kind = 'M';
  r->tradeDate = std::atoi(date.c_str());
  r->ask = r->bid = r->quantity = r->volume = -1;
  return body;
}

std::string SnapshotBody(const std::string& symbol, int32_t price) {
  pk::SnapshotData s{};
  std::time_t now = Now();
  pk::PutField(s.code, sizeof s.code, symbol, ' ');
  std::memcpy(s.date, JstDate(now).data(), 8);
  std::memcpy(s.time, JstTime(now).data(), 6);
  s.mark = ' ';
  s.unused27 = ' ';
  s.price = price;
  std::memset(s.text36, ' ', sizeof s.text36);
  s.status = 'N';
  s.open = price - 5;
  s.high = price + 10;
  s.low = price - 10;
  s.last = price;
  s.settlement = -1;
  s.volume = 1000;
  s.openInterest = -1;
  s.ask = price + 1;
  s.bid = price - 1;
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

std::string LoginReply(const std::string& result, const std::string& date) {
  constexpr int32_t kCodes = static_cast<int32_t>(std::size(kDatedRoots));
  std::string body(sizeof(pk::LoginReplyHead) - sizeof(pk::PacketHeader), '\0');
  std::memcpy(body.data(), result.data(), std::min<size_t>(2, result.size()));
  body[2] = body[3] = ' ';
  pk::WriteInt32(body.data() + 4, 10);   // max_contsym_num
  int maxSymbols;
  {
    std::lock_guard lock(peer().mutex);
    maxSymbols = peer().sw.maxSymbols;
  }
  pk::WriteInt32(body.data() + 8, maxSymbols);  // max_symbol_num
  int32_t count = result == "OK" ? kCodes : 0;
  pk::WriteInt32(body.data() + 12, count);
  for (int i = 0; i < count; ++i) {
    pk::SymbolDateEntry e{};
    std::memcpy(e.code, kDatedRoots[i], 6);
    e.date = std::atoi(date.c_str());
    body.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  return Packet('C', "CNR", body);
}

std::vector<std::string> SymbolList(const std::string& packet, size_t width) {
  std::vector<std::string> out;
  if (packet.size() < 28) return out;
  int32_t n = pk::ReadInt32(packet.data() + 24);
  for (int32_t i = 0; i < n && 28 + (i + 1) * width <= packet.size(); ++i)
    out.push_back(Trim(packet.data() + 28 + i * width, width));
  return out;
}

void Handle(const std::shared_ptr<Client>& c, const std::string& p) {
  std::string code = pk::PacketCode(p.data());
  if (code == "CON" || code == "CNF") {
    std::string userCode = p.size() >= 24 + 17 ? Trim(p.data() + 24, 17) : "";
    std::string version = p.size() >= 24 + 36 ? Trim(p.data() + 44, 16) : "";
    Say("RT< " + code + " user=" + userCode + " ver=" + version + " len=" + std::to_string(p.size()));
    std::string refuse;
    {
      std::lock_guard lock(peer().mutex);
      refuse = peer().sw.refuseLogin;
    }
    std::string result = !refuse.empty() ? refuse : UserCodeValid(userCode) ? "OK" : "E1";
    std::lock_guard roll(g_rollMutex);
    const std::string date = JstDate(Now());
    c->loggedIn = result == "OK";
    c->tradeDate = c->loggedIn ? date : "";
    Send(*c, LoginReply(result, date), "CNR " + result);
    return;
  }
  if (code == "PIG") {
    Say("RT< PIG");
    bool pong;
    {
      std::lock_guard lock(peer().mutex);
      pong = peer().sw.pong;
    }
    if (pong) Send(*c, Packet('A', "POG", ""), "POG");
    return;
  }
  if (code == "ADS" || code == "DLS" || code == "GPS" || code == "GPI") {
    std::vector<std::string> symbols = SymbolList(p, code == "GPI" ? pk::kItayoseFieldWidth : pk::kSymbolFieldWidth);
    std::string line = "RT< " + code + " " + std::to_string(symbols.size()) + " " + Join(symbols, ',');
    if (code == "ADS" || code == "DLS") {
      {
        std::lock_guard lock(g_clientsMutex);
        for (const std::string& s : symbols) code == "ADS" ? (void)c->watched.insert(s) : (void)c->watched.erase(s);
      }
      Say(line);  // after the change, so that a push that follows the line sees it
      return;
    }
    Say(line);
    for (const std::string& s : symbols) {
      if (code == "GPS")
        Send(*c, Packet('R', "CPS", SnapshotBody(s, ScaledPrice(s, ""))), "CPS " + s);
      else
        Send(*c, Packet('R', "CPI", TickBody(s, ScaledPrice(s, ""))), "CPI " + s);
    }
    return;
  }
  if (code == "DAS") {
    {
      std::lock_guard lock(g_clientsMutex);
      c->watched.clear();
    }
    Say("RT< DAS");
    return;
  }
  if (code == "DSC") {
    Say("RT< DSC");
    Close(*c);
    return;
  }
  Say("RT< " + code + " len=" + std::to_string(p.size()));
}

void Serve(std::shared_ptr<Client> c) {
  std::string buffer;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    bool bad = false;
    while (buffer.size() >= 4) {
      int32_t len = pk::ReadInt32(buffer.data());
      if (len < pk::kHeaderSize || len > pk::kMaxPacket) {
        Say("RT< BADLEN " + std::to_string(len));
        bad = true;
        break;
      }
      if (static_cast<size_t>(len) > buffer.size()) break;
      Handle(c, buffer.substr(0, static_cast<size_t>(len)));
      buffer.erase(0, static_cast<size_t>(len));
    }
    if (bad) break;
  }
  Close(*c);
  Say("RT CLOSED");
  {
    std::lock_guard lock(g_clientsMutex);
    std::erase(g_clients, c);
  }
  ::close(c->fd);
}

std::vector<std::shared_ptr<Client>> Clients() {
  std::lock_guard lock(g_clientsMutex);
  return g_clients;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The unasked trades' prices, by root (a contract month trades at its
// root's price, where its quotes start).
std::mutex g_liveMutex;
std::map<std::string, int32_t>& LivePrices() {
  static auto* prices = new std::map<std::string, int32_t>;
  return *prices;
}

// The live price of the symbol's root, made when first asked; the caller
// holds g_liveMutex.
int32_t& LivePriceOf(const std::string& symbol) {
  auto& prices = LivePrices();
  const std::string root = symbol.substr(0, 6);
  auto it = prices.find(root);
  if (it == prices.end()) it = prices.emplace(root, ScaledPrice(symbol, "")).first;
  return it->second;
}

int32_t MoveLivePrice(const std::string& symbol, int32_t move) {
  std::lock_guard lock(g_liveMutex);
  return LivePriceOf(symbol) += move;
}

}  // namespace

int32_t LiveScaledPrice(const std::string& symbol) {
  std::lock_guard lock(g_liveMutex);
  return LivePriceOf(symbol);
}

void RollTradingDay() {
  std::lock_guard roll(g_rollMutex);
  const std::string date = JstDate(Now());
  for (auto& c : Clients()) {
    if (!c->loggedIn || c->tradeDate.empty() || c->tradeDate == date) continue;
    c->tradeDate = date;
    for (const char* root : kDatedRoots)
      Send(*c, Packet('R', "RTT", DayRollBody(root, date)), std::string("RTT ") + root + " M " + date);
  }
}

// Unasked trades for every watched symbol, when the tick-ms switch is on;
// the day's roll when the server's own clock passes midnight. A round
// trades each watched symbol once and tells that one trade to every client
// watching it, so that two clients (the FX client and OskavinPRO) see the
// same ticks.
void GenerateTicks() {
  for (;;) {
    int every;
    {
      std::lock_guard lock(peer().mutex);
      every = peer().sw.tickMs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(every > 0 ? every : 200));
    RollTradingDay();
    if (every <= 0) continue;
    const std::vector<std::shared_ptr<Client>> clients = Clients();
    std::map<std::string, std::vector<Client*>> watchers;
    {
      std::lock_guard lock(g_clientsMutex);
      for (const auto& c : clients)
        for (const std::string& symbol : c->watched) watchers[symbol].push_back(c.get());
    }
    for (const auto& [symbol, watching] : watchers) {
      const int32_t move = static_cast<int32_t>(std::rand() % (2 * kLiveTickMove + 1)) - kLiveTickMove;
      const std::string packet = Packet('R', "RTT", TickBody(symbol, MoveLivePrice(symbol, move)));
      for (Client* c : watching) Send(*c, packet, "RTT " + symbol);
    }
  }
}

int StartRealTimeService() {
  std::thread(GenerateTicks).detach();
  return ServeLoopback([](int fd) {
    auto client = std::make_shared<Client>();
    client->fd = fd;
    {
      std::lock_guard lock(g_clientsMutex);
      g_clients.push_back(client);
    }
    Say("RT ACCEPTED");
    Serve(client);
  });
}

bool RealTimeCommand(const std::vector<std::string>& w) {
  if (w[0] == "push" && w.size() >= 3) {
    RollTradingDay();  // a new day's record comes after its roll
    const std::string& code = w[1];
    const std::string& symbol = w[2];
    int32_t price = ScaledPrice(symbol, w.size() > 3 ? w[3] : "");
    bool snapshot = code == "RTS" || code == "CPS";
    std::string packet = Packet('R', code.c_str(), snapshot ? SnapshotBody(symbol, price) : TickBody(symbol, price));
    int n = 0;
    for (auto& c : Clients()) {
      bool watching;
      {
        std::lock_guard lock(g_clientsMutex);
        watching = c->watched.count(symbol) > 0;
      }
      if (!watching && code != "PTD") continue;
      Send(*c, packet, code + " " + symbol);
      ++n;
    }
    Say("PUSHED " + std::to_string(n));
    return true;
  }
  if (w[0] == "notice") {
    std::string text;
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    for (auto& c : Clients()) Send(*c, Packet('R', "NTF", text), "NTF " + text);
    Say("NOTICED");
    return true;
  }
  if (w[0] == "raw" && w.size() >= 2) {
    std::string bytes = Unhex(w[1]);
    for (auto& c : Clients()) Send(*c, bytes, "RAW " + std::to_string(bytes.size()));
    Say("RAWSENT");
    return true;
  }
  if (w[0] == "time") {
    // The server's time, as the answer of a ping tells it, to every client.
    for (auto& c : Clients()) Send(*c, Packet('A', "POG", ""), "POG");
    Say("TIMED");
    return true;
  }
  if (w[0] == "drop") {
    for (auto& c : Clients()) Close(*c);
    Say("DROPPED");
    return true;
  }
  return false;
}

}  // namespace marketpeer
