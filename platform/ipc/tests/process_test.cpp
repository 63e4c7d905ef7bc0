// Starting a program with one argument, extra environment, a working
// folder and a secret on an inherited pipe, and the report of its end.
#include "platform/process.h"
#include "qntest/ThreadUse.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Waits for the report of a started program's end.
class EndReport {
 public:
  void Watch(pid_t pid) {
    platform::NotifyProcessEnd(pid, [this](pid_t ended, int code) {
      std::lock_guard lock(mutex_);
      pid_ = ended;
      code_ = code;
      done_ = true;
      cv_.notify_all();
    });
  }
  // The exit code; -2 when no report came within the (generous) bound.
  int Wait(pid_t* pid = nullptr) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) return -2;
    if (pid) *pid = pid_;
    return code_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  pid_t pid_ = 0;
  int code_ = 0;
};

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qn-process-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "work");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A shell script that writes what it was given to "report" and exits
  // with `code`.
  std::string Script(int code) {
    const fs::path path = folder_ / "report.sh";
    std::ofstream out(path);
    out << "#!/bin/sh\n"
        << "out=" << (folder_ / "report").string() << "\n"
        << "{ echo \"args=$#\"; echo \"arg=$1\"; echo \"extra=$QN_TEST_EXTRA\"; echo \"home=$QN_TEST_KEPT\";\n"
        << "  echo \"pwd=$(pwd)\"; echo \"fd=$QN_TEST_SECRET_FD\";\n"
        << "  if [ -n \"$QN_TEST_SECRET_FD\" ]; then echo \"secret=$(cat <&$QN_TEST_SECRET_FD)\"; fi\n"
        << "  echo \"cmdline=$(tr '\\000' ' ' < /proc/$$/cmdline)\"; } > \"$out\"\n"
        << "exit " << code << "\n";
    out.close();
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }
  std::string Report() {
    std::ifstream in(folder_ / "report");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path folder_;
};

TEST_F(ProgramStartTest, TheProgramGetsItsArgumentEnvironmentFolderAndTheSecretOffItsCommandLine) {
  ::setenv("QN_TEST_KEPT", "kept", 1);
  ::setenv("QN_TEST_EXTRA", "replaced", 1);
  platform::ProgramStart start;
  start.program = Script(7);
  start.argument = "123|S0001|user01|10.0.0.1;8080;proxyuser;";
  start.environment = {{"QN_TEST_EXTRA", "given"}};
  start.workingFolder = (folder_ / "work").string();
  start.secretVariable = "QN_TEST_SECRET_FD";
  start.secret = "pa ss|word";
  platform::StartFault fault = platform::StartFault::kStart;
  const pid_t pid = platform::StartProgram(start, &fault);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(fault, platform::StartFault::kNone);
  EndReport end;
  end.Watch(pid);
  pid_t ended = 0;
  EXPECT_EQ(end.Wait(&ended), 7);
  EXPECT_EQ(ended, pid);
  const std::string report = Report();
  EXPECT_NE(report.find("args=1\narg=123|S0001|user01|10.0.0.1;8080;proxyuser;\n"), std::string::npos) << report;
  EXPECT_NE(report.find("extra=given\n"), std::string::npos) << report;
  EXPECT_NE(report.find("home=kept\n"), std::string::npos) << "the rest of the environment is inherited";
  EXPECT_NE(report.find("pwd=" + (folder_ / "work").string() + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("fd=3\nsecret=pa ss|word\n"), std::string::npos) << report;
  const size_t cmdline = report.find("cmdline=");
  ASSERT_NE(cmdline, std::string::npos);
  EXPECT_EQ(report.find("pa ss|word", cmdline), std::string::npos) << "not on the command line";
  ::unsetenv("QN_TEST_KEPT");
  ::unsetenv("QN_TEST_EXTRA");
}

TEST_F(ProgramStartTest, WithoutASecretNoDescriptorIsNamedAndAnEmptyArgumentIsNone) {
  platform::ProgramStart start;
  start.program = Script(0);
  const pid_t pid = platform::StartProgram(start);
  ASSERT_GT(pid, 0);
  EndReport end;
  end.Watch(pid);
  EXPECT_EQ(end.Wait(), 0);
  const std::string report = Report();
  EXPECT_NE(report.find("args=0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("fd=\n"), std::string::npos) << report;
}

TEST_F(ProgramStartTest, FailuresStartNothing) {
  struct Case {
    const char* name;
    std::string program;
    std::string secret;
    platform::StartFault fault;
  } cases[] = {
      {"missing program", (folder_ / "none").string(), "", platform::StartFault::kStart},
      {"secret beyond a pipe's room", "/bin/true", std::string(5000, 'x'), platform::StartFault::kSecretTooLong},
  };
  for (const Case& c : cases) {
    platform::ProgramStart start;
    start.program = c.program;
    start.secretVariable = "QN_TEST_SECRET_FD";
    start.secret = c.secret;
    platform::StartFault fault = platform::StartFault::kNone;
    EXPECT_EQ(platform::StartProgram(start, &fault), -1) << c.name;
    EXPECT_EQ(fault, c.fault) << c.name;
  }
}

TEST_F(ProgramStartTest, AKilledProgramEndsWithItsSignal) {
  platform::ProgramStart start;
  start.program = "/bin/sleep";
  start.argument = "600";
  const pid_t pid = platform::StartProgram(start);
  ASSERT_GT(pid, 0);
  EndReport end;
  end.Watch(pid);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(end.Wait(), 128 + SIGKILL);
}

// A program started while threads could be made, watched when none can
// (every new thread's stack beyond what memory holds): its end is still
// told, by the watcher the start made; and several watches at once are
// each told once, with their own codes.
TEST_F(ProgramStartTest, TheEndIsToldWhenNoThreadCanBeMadeForTheWatch) {
  platform::ProgramStart start;
  start.program = "/bin/sleep";
  start.argument = "600";
  const pid_t sleeper = platform::StartProgram(start);
  ASSERT_GT(sleeper, 0);
  platform::ProgramStart script;
  script.program = Script(3);
  const pid_t quick = platform::StartProgram(script);
  ASSERT_GT(quick, 0);
  pthread_attr_t normal, huge;
  ASSERT_EQ(pthread_getattr_default_np(&normal), 0);
  ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t{1} << 44), 0);
  ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
  bool noThread = false;
  try {
    std::thread([] {}).join();
  } catch (const std::system_error&) {
    noThread = true;
  }
  EndReport sleeperEnd, quickEnd;
  sleeperEnd.Watch(sleeper);
  quickEnd.Watch(quick);
  ASSERT_EQ(pthread_setattr_default_np(&normal), 0);
  pthread_attr_destroy(&normal);
  pthread_attr_destroy(&huge);
  ASSERT_TRUE(noThread) << "a thread could still be made";
  ::kill(sleeper, SIGTERM);
  pid_t ended = 0;
  EXPECT_EQ(sleeperEnd.Wait(&ended), 128 + SIGTERM);
  EXPECT_EQ(ended, sleeper);
  EXPECT_EQ(quickEnd.Wait(&ended), 3);
  EXPECT_EQ(ended, quick);
}

// A poll of the watched programs that fails (here: more descriptors polled
// than the process may now hold) is not tried again at once in a loop that
// keeps a processor busy: the watcher waits between looks at its programs,
// and an end that comes meanwhile is still told.
TEST_F(ProgramStartTest, AFailingPollIsWaitedOutAndTheEndsAreStillTold) {
  platform::ProgramStart start;
  start.program = "/bin/sleep";
  start.argument = "600";
  EndReport firstEnd, secondEnd;
  // The programs and the limit of descriptors as they were, whatever the
  // case comes to.
  struct Sleepers {
    pid_t first = -1, second = -1;
    rlimit limit{};
    ~Sleepers() {
      ::setrlimit(RLIMIT_NOFILE, &limit);
      for (pid_t p : {first, second})
        if (p > 0) ::kill(p, SIGKILL);
    }
  } sleepers;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &sleepers.limit), 0);
  const pid_t first = sleepers.first = platform::StartProgram(start);
  const pid_t second = sleepers.second = platform::StartProgram(start);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  firstEnd.Watch(first);
  secondEnd.Watch(second);
  const qntest::ThreadUse watcher("process watch");
  ASSERT_TRUE(watcher.found()) << "the watcher thread by its name";
  const rlimit lowered{1, sleepers.limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  // The first end comes out of the poll made before the limit; the next
  // poll, of the wake-up and the second program, fails.
  ::kill(first, SIGTERM);
  EXPECT_EQ(firstEnd.Wait(), 128 + SIGTERM);
  const long ticks = watcher.Ticks();
  EXPECT_TRUE(watcher.WaitsMore(5)) << "the watcher waits between its looks";
  EXPECT_LT(watcher.Ticks() - ticks, 10) << "clock ticks of processor time the watcher used for five looks";
  ::kill(second, SIGTERM);
  pid_t ended = 0;
  EXPECT_EQ(secondEnd.Wait(&ended), 128 + SIGTERM) << "the end is told while the poll fails";
  EXPECT_EQ(ended, second);
}

}  // namespace
