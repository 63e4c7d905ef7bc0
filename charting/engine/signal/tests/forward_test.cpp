// Delivery of order-signal records to a peer process standing in for the
// FX window, the daily log, a missing window and records queued at the
// forwarder's end.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <future>
#include <thread>

#include "OrderSignalRecord.h"
#include "SignalFixture.h"
#include "qntest/LimitedChild.h"
#include "qntest/SpawnPeer.h"

namespace signal_test {
namespace {

using namespace QN2;

// The peer program, its window handle and its output lines.
class Peer {
 public:
  Peer() {
    qntest::SpawnedPeer peer = qntest::SpawnPeer("signalpeer", {}, false);
    pid_ = peer.pid;
    if (peer.fromPeer < 0) return;
    out_ = fdopen(peer.fromPeer, "r");
    handle_ = ReadLine();
  }
  ~Peer() {
    if (!handle_.empty()) PostMessage(Window(), WM_QUIT, 0, 0);
    if (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
      }
    }
    if (out_) fclose(out_);
  }
  // Blocks until the peer prints a line.
  std::string ReadLine() {
    char line[512];
    if (!out_ || !fgets(line, sizeof line, out_)) return {};
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  HWND Window() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(handle_))); }
  const std::string& Handle() const { return handle_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::string handle_;
};

class ForwardTest : public SignalTest {
 protected:
  void SetUp() override {
    std::filesystem::current_path(TestRoot() / "bin");
    for (const auto& entry : std::filesystem::directory_iterator(TestRoot() / "log")) {
      std::filesystem::remove(entry.path());
    }
  }
  static void WriteWinIni(const std::string& text) {
    std::ofstream(TestRoot() / "config" / "qnworkstation" / "win.ini", std::ios::trunc) << text;
  }
  // The log name of today, or of the day `shift` seconds away (a test may
  // run across midnight).
  static std::string DailyLogName(long shift) {
    std::time_t when = std::time(nullptr) + shift;
    std::tm t{};
    localtime_r(&when, &t);
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d_zadEruvuv.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return name;
  }
  static std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(TestRoot() / "log")) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == DailyLogName(0) || name == DailyLogName(-86400)) << name;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }
  static Q2_Order Fill(const std::string& signal, int shares, double price) {
    Q2_Order o;
    o.type = Q2_ORDER_BUYLONG;
    o.execKind = Q2_EXEC_AT_MARKET;
    o.signalName = signal;
    o.shares = shares;
    o.price = price;
    o.barTime = 1421193600;
    return o;
  }
  static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
};

TEST_F(ForwardTest, DeliversToThePeerInPostingOrderAndLogsEach) {
  Peer peer;
  ASSERT_FALSE(peer.Handle().empty()) << "signalpeer did not start";
  WriteWinIni("[Other]\nHWND=1\n[USER]\nHWND=" + peer.Handle() + "\n");
  {
    OrderSignalForwarder f;
    EXPECT_EQ(ForwardingWindow(), peer.Window());
    EXPECT_EQ(ForwardingLogFolder(), (TestRoot() / "log").string() + "/");
    f.SetPriceDecimals(1);
    for (int i = 1; i <= 3; ++i) f.SendOrder(Fill("S" + std::to_string(i), i, 100.5));
  }  // the forwarder's end delivers what it had queued
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(peer.ReadLine(), "S" + std::to_string(i) + "|At Market - MSBU_LE #" + std::to_string(i) + "|1005");
  }
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(EndsWith(lines[i], " > OK")) << lines[i];
    EXPECT_NE(lines[i].find(", S" + std::to_string(i + 1) + ", "), std::string::npos) << lines[i];
  }
}

TEST_F(ForwardTest, WithoutAWindowEveryRecordIsLoggedAsFailed) {
  struct Case {
    const char* name;
    const char* winIni;
  };
  const Case cases[] = {
      {"no key", "[USER]\nOTHER=1\n"},
      {"not a number", "[USER]\nHWND=abc\n"},
      {"a handle no window has", "[USER]\nHWND=987654321\n"},
      {"no file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.winIni) {
      WriteWinIni(c.winIni);
    } else {
      std::filesystem::remove(TestRoot() / "config" / "qnworkstation" / "win.ini");
    }
    {
      OrderSignalForwarder f;
      f.SendOrder(Fill("A", 1, 1));
      f.SendOrder(Fill("B", 1, 1));
    }
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(EndsWith(lines[0], ", A, MSBU_LE, , , ALL > Fail")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], ", B, MSBU_LE, , , ALL > Fail")) << lines[1];
  }
}

// A window of this process, on a thread of its own, that answers every
// record with a fixed value and counts what it got.
class AnsweringWindow {
 public:
  explicit AnsweringWindow(LRESULT answer) {
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    thread_ = std::thread([this, answer, made = std::move(made)]() mutable {
      HWND self = CreateMessageWindow("QnSignalTestFx", "fx", [this, answer](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
        if (m != WM_COPYDATA) return 0;
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
        if (data->dwData == kOrderSignalDataCode && data->cbData == sizeof(OrderSignalRecord)) ++received_;
        return answer;
      });
      made.set_value(self);
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
      DestroyWindow(self);
    });
    window_ = window.get();
  }
  ~AnsweringWindow() {
    PostMessage(window_, WM_QUIT, 0, 0);
    thread_.join();
  }
  std::string Handle() const { return std::to_string(reinterpret_cast<uintptr_t>(window_)); }
  int Received() const { return received_; }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
  std::atomic<int> received_{0};
};

TEST_F(ForwardTest, OnlyARecordTheWindowAcceptedIsLoggedOk) {
  struct Case {
    const char* name;
    LRESULT answer;
    const char* end;
  };
  const Case cases[] = {
      {"accepted", 1, ", A, MSBU_LE, , , ALL > OK"},
      {"refused", 0, ", A, MSBU_LE, , , ALL > Fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AnsweringWindow fx(c.answer);
    WriteWinIni("[USER]\nHWND=" + fx.Handle() + "\n");
    {
      OrderSignalForwarder f;
      f.SendOrder(Fill("A", 1, 1));
    }
    EXPECT_EQ(fx.Received(), 1);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(EndsWith(lines[0], c.end)) << lines[0];
  }
}

TEST_F(ForwardTest, AMissingLogFolderStopsOnlyTheLog) {
  std::filesystem::create_directories(TestRoot() / "nolog" / "bin");
  std::filesystem::current_path(TestRoot() / "nolog" / "bin");
  WriteWinIni("");
  {
    OrderSignalForwarder f;
    f.SendOrder(Fill("A", 1, 1));
  }
  EXPECT_FALSE(std::filesystem::exists(TestRoot() / "nolog" / "log"));
}

// Threads of this process.
int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Every environment has a forwarder, and an optimisation makes one
// environment per combination: a forwarder starts its sender thread only
// for the first record it is given, and one that forwards nothing ends at
// once.
TEST_F(ForwardTest, TheSenderThreadStartsWithTheFirstRecord) {
  WriteWinIni("[USER]\nHWND=987654321\n");
  const int before = ThreadCount();
  {
    OrderSignalForwarder idle[3];
    EXPECT_EQ(ThreadCount(), before);
    OrderSignalForwarder busy;
    busy.SendOrder(Fill("A", 1, 1));
    EXPECT_EQ(ThreadCount(), before + 1);
    busy.SendOrder(Fill("B", 1, 1));
    EXPECT_EQ(ThreadCount(), before + 1);
  }
  // A joined thread leaves the process's list a moment after the join.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ThreadCount() != before && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(ThreadCount(), before);
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(EndsWith(lines[0], ", A, MSBU_LE, , , ALL > Fail")) << lines[0];
  EXPECT_TRUE(EndsWith(lines[1], ", B, MSBU_LE, , , ALL > Fail")) << lines[1];
}

// With the FX window stopped (another process) or hung (a window of this
// process whose thread does not serve), the forwarder's end gives up the
// records still queued within a few seconds and logs each as failed. Runs
// in a child process that an alarm ends if the end takes one time-out per
// record.
TEST_F(ForwardTest, AWindowThatDoesNotAnswerHoldsTheEndOnlyAFewSeconds) {
  for (bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "hung");
    SetUp();
    Peer peer;
    ASSERT_FALSE(peer.Handle().empty()) << "signalpeer did not start";
    if (stopped) ::kill(peer.Pid(), SIGSTOP);
    qntest::ChildEnd end = qntest::RunLimited({}, [&] {
      ::alarm(20);
      // No send to this window can succeed: the end gives up the records
      // after whatever close wait.
      SetForwardCloseWait(200);
      std::promise<HWND> made;
      std::thread hung;
      std::string handle = peer.Handle();
      if (!stopped) {
        hung = std::thread([&made] {
          made.set_value(CreateMessageWindow("QnSignalTestFx", "hung", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
            return 0;
          }));
          ::pause();  // never serves its window
        });
        handle = std::to_string(reinterpret_cast<uintptr_t>(made.get_future().get()));
        hung.detach();
      }
      WriteWinIni("[USER]\nHWND=" + handle + "\n");
      {
        OrderSignalForwarder f;
        for (const char* name : {"A", "B", "C", "D"}) f.SendOrder(Fill(name, 1, 1));
      }
      return 0;
    });
    if (stopped) ::kill(peer.Pid(), SIGCONT);
    EXPECT_TRUE(end.ok()) << end.text();
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(EndsWith(lines[i], std::string(", ") + names[i] + ", MSBU_LE, , , ALL > Fail")) << lines[i];
  }
}

}  // namespace
}  // namespace signal_test
