// The start of OskavinPRO up to its shown main frame (the past-data switch
// file is written right after the first show), in a home folder of its own,
// with the FX peer and the market-data server running. The program is closed
// by the FX client's shutdown request after each start (not measured); a
// start that shows no frame within a minute, or does not end within 30
// seconds of the request, fails the run.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "qntest/MarketPeer.h"
#include "qntest/SpawnPeer.h"

namespace fs = std::filesystem;

namespace {

struct BenchHome {
  BenchHome() {
    const fs::path built(QN_BIN_DIR);
    root = built.parent_path() / "rt" / ("bench_app_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::copy_file(built / "OskavinPRO", root / "bin" / "OskavinPRO");
    for (const auto& e : fs::directory_iterator(built))
      if (e.path().extension() == ".so" && e.path().stem().string().find("hvfeed") == std::string::npos)
        fs::create_symlink(e.path(), root / "bin" / e.path().filename());
    fs::create_symlink(built / "testfeed.so", root / "bin" / "hvfeed.so");
    fs::create_directories(root / "data");
    for (const char* f : {"sysdata2.db", "usrdata2.db", "msgdata2.db", "Toolbar_jpn32_wide.reg"})
      fs::copy_file(built.parent_path() / "data" / f, root / "data" / f);
    fs::create_directories(root / "user" / "chart");
    fs::create_directories(root / "Log");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QN_REGISTRY_FILE", (root / "registry").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  }
  ~BenchHome() { fs::remove_all(root); }
  fs::path root;
};

std::string ReadLine(int fd, const std::string& prefix) {
  std::string buffer;
  char c;
  while (::read(fd, &c, 1) == 1) {
    if (c != '\n') {
      buffer += c;
      continue;
    }
    if (buffer.rfind(prefix, 0) == 0) return buffer;
    buffer.clear();
  }
  return {};
}

// Whether the process ends within `limit`.
bool EndsWithin(pid_t pid, std::chrono::seconds limit) {
  for (const auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void EndNow(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

void StartToShownFrame(benchmark::State& state) {
  BenchHome home;
  qntest::MarketPeer market;
  std::ofstream(home.root / "data" / "serverinfo.ini") << "[FQDN]\r\nUPGRSV=127.0.0.1:" << market.httpPort << "\r\n";
  qntest::SpawnedPeer fx = qntest::SpawnPeer("fxpeer");
  const std::string hwnd = ReadLine(fx.fromPeer, "HWND ").substr(5);
  const std::string argument = hwnd + "|S0001|user0001|;;;";
  const fs::path shown = home.root / "user" / "chart" / "PastSymbol.ini";
  const std::string program = (home.root / "bin" / "OskavinPRO").string();
  for (auto _ : state) {
    fs::remove(shown);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    std::vector<std::string> args{program, argument};
    char* argv[] = {args[0].data(), args[1].data(), nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start OskavinPRO");
      break;
    }
    const auto showDeadline = start + std::chrono::seconds(60);
    while (!fs::exists(shown) && std::chrono::steady_clock::now() < showDeadline) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) {
        state.SkipWithError("OskavinPRO ended before its frame showed");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!fs::exists(shown)) {
      EndNow(pid);
      state.SkipWithError("OskavinPRO showed no frame within a minute");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const std::string shutdown = "send 0x2023 0 0 5000\n";
    if (::write(fx.toPeer, shutdown.data(), shutdown.size()) < 0) break;
    // A start that does not end at the request would hold the run for ever.
    if (!EndsWithin(pid, std::chrono::seconds(30))) {
      EndNow(pid);
      state.SkipWithError("OskavinPRO did not end at the FX client's shutdown request");
      break;
    }
  }
  const std::string quit = "quit\n";
  if (::write(fx.toPeer, quit.data(), quit.size()) < 0) ::kill(fx.pid, SIGKILL);
  ::waitpid(fx.pid, nullptr, 0);
}

}  // namespace

BENCHMARK(StartToShownFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

