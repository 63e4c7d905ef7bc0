// tradepeer's market desk (see Market.h).
#include "Market.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tradepeer::market {

namespace {

constexpr size_t kHeader = 138;
constexpr size_t kSymbolWidth = 10;
constexpr size_t kQuantityWidth = 15;
constexpr int kRefused = 2001;
constexpr char kOrderClass = 16;

std::string TextAt(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string text = r.substr(at, width);
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, '\0');
  return out;
}

PartReply Refusal(int code, const std::string& why) {
  PartReply r;
  r.code = code;
  r.cClass = kOrderClass;
  r.errNo = kRefused;
  // The order class travels as UTF-8: the text as it is.
  r.body = std::string(9, '\0') + "<MESSAGE>" + why + "</MESSAGE>";
  r.encipher = true;
  return r;
}

// The stream's pace; one pusher thread at most, woken when the pace changes.
std::mutex g_lock;
std::condition_variable g_changed;
int g_paceMs = 0;
bool g_running = false;

void Stream(std::function<void()> push) {
  std::unique_lock<std::mutex> lock(g_lock);
  while (g_paceMs > 0) {
    const int pace = g_paceMs;
    if (g_changed.wait_for(lock, std::chrono::milliseconds(pace), [pace] { return g_paceMs != pace; })) continue;
    lock.unlock();
    push();
    lock.lock();
  }
  g_running = false;
  g_changed.notify_all();
}

}  // namespace

bool Answer(int code, const std::string& body, const tradepeer_orders::Login& login,
            const std::function<bool(const std::string& symbol)>& known, std::vector<PartReply>& parts) {
  if (code != 8200) return false;
  if (body.size() < kHeader + kSymbolWidth) {
    parts.push_back(Refusal(code, "照会の長さ（" + std::to_string(body.size()) + "バイト）が正しくありません"));
    return true;
  }
  if (login.user.empty() || TextAt(body, 0, 9) != login.user) {
    parts.push_back(Refusal(code, tradepeer_orders::kNotLoggedIn));
    return true;
  }
  if (TextAt(body, 53, 85) != login.session) {
    parts.push_back(Refusal(code, "セッションの有効期限が切れています。再度ログインしてください"));
    return true;
  }
  const std::string symbol = TextAt(body, kHeader, kSymbolWidth);
  if (symbol.empty() || !known(symbol)) {
    parts.push_back(Refusal(code, "通貨ペア（" + symbol + "）はお取り扱いしていません"));
    return true;
  }
  const long available = tradepeer_orders::Available("AC" + login.user.substr(0, 10), login.user, symbol);
  PartReply r;
  r.code = code;
  r.cClass = kOrderClass;
  r.body = Padded(symbol, kSymbolWidth) + Padded(std::to_string(available), kQuantityWidth);
  r.encipher = true;
  parts.push_back(r);
  return true;
}

bool SetSwitch(const std::vector<std::string>& w, const std::function<void()>& push) {
  if (w.size() < 3 || w[1] != "rate_stream") return false;
  const int pace = std::max(0, std::atoi(w[2].c_str()));
  std::unique_lock<std::mutex> lock(g_lock);
  g_paceMs = pace;
  g_changed.notify_all();
  if (pace > 0 && !g_running) {
    g_running = true;
    std::thread(Stream, push).detach();
  }
  // Stopped means stopped: no push is under way once the switch is answered.
  if (pace == 0) g_changed.wait(lock, [] { return !g_running; });
  return true;
}

}  // namespace tradepeer::market
