#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "QNCrashManager.h"

namespace {

void (*CurrentHandler(int signal))(int) {
  struct sigaction now;
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(CrashManager, InstallsOnceAndPutsTheOldHandlersBack) {
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Uninstall(), 0) << "nothing stored yet";
  const auto before = CurrentHandler(SIGSEGV);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Install(), 1);
  EXPECT_NE(CurrentHandler(SIGSEGV), before);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Install(), 0);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Uninstall(), 1);
  EXPECT_EQ(CurrentHandler(SIGSEGV), before);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Uninstall(), 0);
}

TEST(CrashManager, ACrashIsReportedAndStillEndsTheProcess) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipeFds[1], STDERR_FILENO);
    // The handler before ours is the default one, also in a sanitizer build
    // whose runtime installs a handler of its own.
    ::signal(SIGSEGV, SIG_DFL);
    CQNCrashManager::s_CrashManager->Install();
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  EXPECT_EQ(report.rfind("crash: signal 11\n", 0), 0u) << report;
  EXPECT_GT(report.size(), 20u) << "a backtrace follows";
}

}  // namespace
