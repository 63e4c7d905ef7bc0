// A program run on an X screen of its own: it gets the display the server
// chose, in its environment alone; the server ends with it; two at once get
// two displays; a program never handed its display does not run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qntest/OwnXScreen.h"
#include "qntest/SpawnInGroup.h"

namespace {

namespace fs = std::filesystem;
constexpr auto kWait = std::chrono::seconds(60);

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the process group is gone within the wait.
bool GroupEnds(pid_t group) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (::kill(-group, 0) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(20000);
  }
  return true;
}

class OwnXScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qntest::OwnXScreen::Available()) GTEST_SKIP() << "no Xvfb on this machine";
    root_ = fs::path(QN_BIN_DIR).parent_path() / "rt" / "ownxscreen" / std::to_string(::getpid());
    fs::create_directories(root_);
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (!HasFailure()) fs::remove_all(root_);
  }
  // The program "/bin/sh -c <script>" on `screen`, its input from `input`.
  pid_t Spawn(qntest::OwnXScreen& screen, const std::string& script, int input = -1) {
    pid_t pid = -1;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    EXPECT_TRUE(qntest::SpawnInGroup(screen.Command({"/bin/sh", "-c", script}), env, input, -1, &pid));
    if (pid > 0) started_.push_back(pid);
    return pid;
  }
  int ExitCode(pid_t pid) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    std::erase(started_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  fs::path root_;
  std::vector<pid_t> started_;
};

TEST_F(OwnXScreenTest, TheProgramRunsOnTheServersDisplayAndTheServerEndsWithIt) {
  const char* before = std::getenv("DISPLAY");
  const std::string ours = before ? before : "";
  qntest::OwnXScreen screen(root_ / "x.display");
  const fs::path seen = root_ / "seen";
  const pid_t pid = Spawn(screen, "printf %s \"$DISPLAY\" >'" + seen.string() +
                                      "'; [ -S /tmp/.X11-unix/X\"${DISPLAY#:}\" ] && exit 7; exit 1");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(screen.Start(pid, kWait), "");
  EXPECT_EQ(screen.display().rfind(':', 0), 0u) << screen.display();
  EXPECT_EQ(ReadFile(root_ / "x.display"), screen.display()) << "where the pictures find it";
  // The program's own status, once it found the server's socket.
  EXPECT_EQ(ExitCode(pid), 7);
  EXPECT_EQ(ReadFile(seen), screen.display());
  const char* after = std::getenv("DISPLAY");
  EXPECT_EQ(after ? after : "", ours) << "this process keeps its display";
  EXPECT_TRUE(GroupEnds(pid)) << "the server ended with the program";
}

// A test run by ctest holds more descriptors open, so the screen's pipe
// may be numbered 10 or above: the program still gets its display.
TEST_F(OwnXScreenTest, APipeNumberedAboveNineStillHandsTheDisplayOver) {
  std::vector<int> held;
  while (held.empty() || held.back() < 10) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    held.push_back(fd);
  }
  qntest::OwnXScreen screen(root_ / "x.display");
  const pid_t pid = Spawn(screen, "[ -S /tmp/.X11-unix/X\"${DISPLAY#:}\" ] && exit 7; exit 1");
  for (int fd : held) ::close(fd);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(screen.Start(pid, kWait), "");
  EXPECT_EQ(ExitCode(pid), 7);
  EXPECT_TRUE(GroupEnds(pid));
}

TEST_F(OwnXScreenTest, TwoProgramsAtOnceGetTwoDisplays) {
  int held[2];
  ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
  qntest::OwnXScreen first(root_ / "1.display"), second(root_ / "2.display");
  // Each waits for the end of its input, so both run at once.
  const pid_t one = Spawn(first, "read line; exit 0", held[0]);
  ASSERT_EQ(first.Start(one, kWait), "");
  const pid_t two = Spawn(second, "read line; exit 0", held[0]);
  ASSERT_EQ(second.Start(two, kWait), "");
  ::close(held[0]);
  EXPECT_NE(first.display(), second.display());
  ::close(held[1]);
  EXPECT_EQ(ExitCode(one), 0);
  EXPECT_EQ(ExitCode(two), 0);
  EXPECT_TRUE(GroupEnds(one));
  EXPECT_TRUE(GroupEnds(two));
}

TEST_F(OwnXScreenTest, AProgramNeverHandedItsDisplayDoesNotRun) {
  const fs::path ran = root_ / "ran";
  pid_t pid = -1;
  {
    qntest::OwnXScreen screen(root_ / "x.display");
    pid = Spawn(screen, "touch '" + ran.string() + "'");
    ASSERT_GT(pid, 0);
  }
  EXPECT_EQ(ExitCode(pid), 125);
  EXPECT_FALSE(fs::exists(ran));
  EXPECT_FALSE(fs::exists(root_ / "x.display"));
}

}  // namespace
