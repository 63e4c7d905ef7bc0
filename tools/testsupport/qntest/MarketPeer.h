#pragma once
// Runs tools/marketpeer for a test: starts it, reads its ports, sends it
// commands and waits (bounded) for the lines it prints. Shared by every
// test program that talks to the market-data server.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "qntest/SpawnPeer.h"

namespace qntest {

class MarketPeer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWait{30};

  explicit MarketPeer(std::vector<std::string> args = {}) {
    SpawnedPeer p = SpawnPeer("marketpeer", std::move(args));
    pid_ = p.pid;
    toPeer_ = p.toPeer;
    fromPeer_ = p.fromPeer;
    httpPort = PortOf(WaitFor("PORT "));
    rtPort = PortOf(WaitFor("RTPORT "));
    proxyPort = PortOf(WaitFor("PROXYPORT "));
  }
  ~MarketPeer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::close(toPeer_);
    ::close(fromPeer_);
  }
  MarketPeer(const MarketPeer&) = delete;
  MarketPeer& operator=(const MarketPeer&) = delete;

  bool started() const { return pid_ > 0 && httpPort > 0 && rtPort > 0 && proxyPort > 0; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort); }

  void Command(const std::string& line) { WriteToPeer(toPeer_, line + "\n"); }
  // Sets a switch and waits until the peer has taken it.
  bool Set(const std::string& name, const std::string& value) {
    Command("set " + name + " " + value);
    return WaitFor("SET " + name) == "SET " + name;
  }

  // Reads what has arrived without waiting; true when a line was added.
  bool Poll(int timeoutMs = 0) {
    pollfd p{fromPeer_, POLLIN, 0};
    if (fromPeer_ < 0 || ::poll(&p, 1, timeoutMs) != 1) return false;
    char chunk[4096];
    ssize_t n = ::read(fromPeer_, chunk, sizeof chunk);
    if (n <= 0) return false;
    partial_.append(chunk, static_cast<size_t>(n));
    bool added = false;
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
      added = true;
    }
    return added;
  }
  // The first unread line that starts with prefix (earlier lines are
  // passed over); "" when none came in time.
  std::string WaitFor(const std::string& prefix) {
    return WaitForLine([&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }
  // The first unread snapshot request that lists the symbol. Requests made
  // close together go out as one line ("RT< GPS 2 USDJPY,USDJPY", or with
  // other symbols), so the symbol may share its line or stand in it twice.
  std::string WaitForSnapshotOf(const std::string& symbol) {
    return WaitForLine([&](const std::string& line) { return AsksSnapshotOf(line, symbol); });
  }
  static bool AsksSnapshotOf(const std::string& line, const std::string& symbol) {
    const std::string head = "RT< GPS ";
    if (line.rfind(head, 0) != 0) return false;
    const size_t list = line.find(' ', head.size());
    if (list == std::string::npos) return false;
    for (size_t at = list + 1; at <= line.size();) {
      const size_t comma = std::min(line.find(',', at), line.size());
      if (line.compare(at, comma - at, symbol) == 0) return true;
      at = comma + 1;
    }
    return false;
  }
  // The first unread line that `wanted` takes (earlier lines are passed
  // over); "" when none came in time.
  template <class Wanted>
  std::string WaitForLine(const Wanted& wanted) {
    Clock::time_point deadline = Clock::now() + kWait;
    for (;;) {
      if (std::string line; TakeWhere(wanted, &line)) return line;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return "";
      Poll(static_cast<int>(left));
    }
  }
  // Takes the first unread line starting with prefix, if one has arrived.
  bool Take(const std::string& prefix, std::string* line) {
    return TakeWhere([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, line);
  }
  // Takes the first unread line that `wanted` takes, if one has arrived.
  template <class Wanted>
  bool TakeWhere(const Wanted& wanted, std::string* line) {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      if (!wanted(*it)) continue;
      *line = *it;
      lines_.erase(lines_.begin(), it + 1);
      return true;
    }
    return false;
  }
  // Every line that has arrived and is not read yet.
  std::deque<std::string>& pending() { return lines_; }

  int httpPort = 0;
  int rtPort = 0;
  int proxyPort = 0;

 private:
  static int PortOf(const std::string& line) {
    size_t blank = line.find(' ');
    return blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
  }
  pid_t pid_ = -1;
  int toPeer_ = -1, fromPeer_ = -1;
  std::string partial_;
  std::deque<std::string> lines_;
};

}  // namespace qntest
