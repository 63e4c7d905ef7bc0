#pragma once
// Runs the current test of this test program again, alone, in a process of
// its own: for a test whose subject is a state that a process keeps once
// it is set (an entry point bound for good, say). Run after another test of
// the program in one process (a shuffled or unfiltered run), it would find
// that state already set. The test started again finds `mark` in its
// environment and runs its body there; its output passes through to this
// process's.
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qntest/SpawnInGroup.h"

extern char** environ;

namespace qntest {

// Whether this process is the test started again.
inline bool InFreshProcess(const char* mark) { return std::getenv(mark) != nullptr; }

// The test program's exit code for the current test run alone (0 when it
// passed); -1 when it could not be started or did not end by itself.
inline int RunCurrentTestInFreshProcess(const char* mark) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return -1;
  std::vector<std::string> args{"/proc/self/exe",
                                std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
  const std::string prefix = std::string(mark) + "=";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.push_back(*e);
  env.push_back(prefix + "1");
  // In a process group of its own that ends with this process: a test
  // program killed by its time limit leaves no run of the test behind.
  pid_t pid = -1;
  if (!SpawnInGroup(std::move(args), std::move(env), -1, -1, &pid)) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qntest
