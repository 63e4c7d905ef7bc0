#pragma once
// What the DDE flood benchmarks share: a client program (ddeclient) that
// opens many conversations and is then killed or stopped, a probe of the
// serving thread's echo, and the serving loop.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/win.h"
#include "qntest/SpawnPeer.h"

namespace ddeflood {

using Clock = std::chrono::steady_clock;

// The echo of the serving thread: another thread posts to a window of it
// every few milliseconds, and the window notes how long each post waited.
class EchoProbe {
 public:
  EchoProbe() {
    window_ = CreateMessageWindow("DdeFloodProbe", "", [this](HWND, UINT msg, WPARAM, LPARAM sent) -> LRESULT {
      if (msg != kProbe) return 0;
      const double echo = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count() -
                          static_cast<double>(sent) / 1e6;
      echoes_.push_back(echo);
      max_ = std::max(max_, echo);
      return 0;
    });
    thread_ = std::thread([this] {
      while (!stop_) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
        PostMessage(window_, kProbe, 0, static_cast<LPARAM>(now.count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~EchoProbe() {
    stop_ = true;
    thread_.join();
    DestroyWindow(window_);
  }
  // Forgets the echoes so far but for the longest.
  void Clear() { echoes_.clear(); }
  // The q-th part of the echoes in milliseconds (0 when none came).
  double At(double q) const {
    if (echoes_.empty()) return 0;
    std::vector<double> sorted = echoes_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
  }
  // The longest echo since the probe started.
  double Max() const { return max_; }

 private:
  static constexpr UINT kProbe = 0x7F01;
  HWND window_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<double> echoes_;
  double max_ = 0;
};

// The probe's echo as the case's counters.
inline void ReportEcho(benchmark::State& state, const EchoProbe& probe) {
  state.counters["echo_p50_ms"] = probe.At(0.50);
  state.counters["echo_p99_ms"] = probe.At(0.99);
  state.counters["echo_max_ms"] = probe.Max();
}

// A ddeclient fed its command lines as its input takes them, its answers
// read without waiting.
class Client {
 public:
  Client() : peer_(qntest::SpawnPeer("ddeclient")) {
    ::fcntl(peer_.fromPeer, F_SETFL, ::fcntl(peer_.fromPeer, F_GETFL) | O_NONBLOCK);
    ::fcntl(peer_.toPeer, F_SETFL, ::fcntl(peer_.toPeer, F_GETFL) | O_NONBLOCK);
  }
  ~Client() {
    Kill();
    ::close(peer_.toPeer);
    ::close(peer_.fromPeer);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  bool Started() const { return peer_.pid > 0; }
  void Say(const std::string& line) { out_ += line + "\n"; }
  // Writes what its input takes and reads what it said; the count of lines
  // that begin with `tag` so far.
  int Count(const std::string& tag) {
    if (!out_.empty()) {
      const ssize_t n = ::write(peer_.toPeer, out_.data(), out_.size());
      if (n > 0) out_.erase(0, static_cast<size_t>(n));
    }
    char chunk[65536];
    for (ssize_t n; (n = ::read(peer_.fromPeer, chunk, sizeof chunk)) > 0;) in_.append(chunk, static_cast<size_t>(n));
    for (size_t nl; (nl = in_.find('\n')) != std::string::npos; in_.erase(0, nl + 1)) lines_.push_back(in_.substr(0, nl));
    int count = 0;
    for (const std::string& line : lines_) count += line.rfind(tag, 0) == 0;
    return count;
  }
  int Answers() {
    Count("");
    return static_cast<int>(lines_.size());
  }
  int fd() const { return peer_.fromPeer; }
  void Stop() { ::kill(peer_.pid, SIGSTOP); }
  void Kill() {
    if (peer_.pid <= 0) return;
    ::kill(peer_.pid, SIGCONT);
    ::kill(peer_.pid, SIGKILL);
    ::waitpid(peer_.pid, nullptr, 0);
    peer_.pid = -1;
  }

 private:
  qntest::SpawnedPeer peer_;
  std::string out_, in_;
  std::vector<std::string> lines_;
};

// Serves this thread's messages for at most `ms`, waking for the client.
inline void Serve(int clientFd, int ms) {
  platform::PumpThreadMessages();
  pollfd p[2] = {{platform::ThreadQueueWakeFd(), POLLIN, 0}, {clientFd, POLLIN, 0}};
  ::poll(p, clientFd >= 0 ? 2 : 1, ms);
  platform::PumpThreadMessages();
}

// Serves until the condition holds or `seconds` pass; false on the time-out.
template <class Done>
bool ServeUntil(int clientFd, Done done, int seconds = 120) {
  for (const auto until = Clock::now() + std::chrono::seconds(seconds); !done();)
    if (Clock::now() > until) return false;
    else Serve(clientFd, 5);
  return true;
}

// Opens `count` conversations on the topics in turn from one new client;
// the client is returned with them open. *accepted: how many the server took.
inline bool OpenConversations(Client& client, const std::string& service, const std::vector<std::string>& topics,
                              int count, int* accepted) {
  for (int i = 0; i < count; ++i) client.Say("connect " + service + " " + topics[static_cast<size_t>(i) % topics.size()]);
  const bool answered = ServeUntil(client.fd(), [&] { return client.Answers() >= count; });
  *accepted = client.Count("connected");
  return answered;
}

// `clients` client programs one after another, each opening `each`
// conversations and killed without ending them; *taken: the conversations
// the server took. afterEach(i) runs after the i-th client's end. False
// when a client was not answered.
template <class AfterEach>
bool LeaveDeadClients(const std::string& service, const std::vector<std::string>& topics, int clients, int each,
                      int* taken, AfterEach afterEach) {
  *taken = 0;
  for (int c = 0; c < clients; ++c) {
    Client client;
    int accepted = 0;
    if (!client.Started() || !OpenConversations(client, service, topics, each, &accepted)) return false;
    *taken += accepted;
    client.Kill();
    afterEach(c);
  }
  return true;
}

// This process's resident memory in KiB.
inline long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// CPU seconds this process used so far.
inline double CpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace ddeflood
