#pragma once
// What the activation tests share: waiting until the display has done all
// it does for what came before, and running some of this program's tests
// again on an X screen of their own, with the display's platform.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "mfc_test_support.h"
#include "platform/mfc/wnd.h"
#include "platform/userinput.h"
#include "qntest/OwnXScreen.h"
#include "qntest/Sanitizers.h"
#include "qntest/SpawnInGroup.h"

extern char** environ;

namespace activationtest {

inline bool OnXScreen() { return QGuiApplication::platformName() == "xcb"; }

// Offscreen the display's events are queued in this process. On the X
// screen the server serves requests in order: a probe window shown after
// them is exposed only after what they made the server do (an activation
// asked for with a show) has come back; a second probe covers what this
// process asked for in answer to the first events (the map's).
inline void Settle() {
  mfctest::Pump();
  if (!OnXScreen()) return;
  for (int round = 0; round < 2; ++round) {
    QWidget probe(nullptr, Qt::ToolTip);
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.setGeometry(1270, 890, 4, 4);
    probe.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&probe, 60000)) << "the X screen showed no probe";
    probe.hide();
    mfctest::Pump();
  }
}

// A click of the left (or another) button in the middle of the window,
// from the display or posted from another process (through `replay`, the
// layer's handler of posted input); then waits as Settle does.
inline void ClickOn(HWND h, bool posted, const platform::UserInputHandler& replay,
                    Qt::MouseButton button = Qt::LeftButton) {
  RECT r{};
  GetClientRect(h, &r);
  const int x = (r.right - r.left) / 2, y = (r.bottom - r.top) / 2;
  if (posted) {
    const LPARAM point = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    const bool right = button == Qt::RightButton;
    replay(h, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, point);
    replay(h, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, point);
  } else {
    QWidget* widget = CWnd::FromHandle(h)->GetWidget();
    const QPoint at = widget->mapTo(widget->window(), QPoint(x, y));
    QTest::mouseClick(widget->window()->windowHandle(), button, Qt::NoModifier, at);
  }
  Settle();
}

// Runs this program again on an X screen of its own with `filter`; the
// environment variable `mark` tells the program so. Call it from a test
// that skips when `mark` is set. With `windowManager` openbox runs on the
// screen, as on a user's desktop.
inline void RunOnOwnXScreen(const char* mark, const std::string& filter, const std::string& folderName,
                            bool windowManager = false) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / (folderName + "_" + std::to_string(::getpid()));
  fs::create_directories(root);
  pid_t pid = -1;
  // On every way out, a failed check among them: the program spawned is
  // reaped and the folder removed (after the X screen in it has ended).
  struct Cleanup {
    const fs::path& root;
    pid_t& pid;
    ~Cleanup() {
      if (pid > 0) ::waitpid(pid, nullptr, 0);
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } cleanup{root, pid};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(*e);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back(std::string(mark) + "=1");
  qntest::JudgeLeaksOnXScreen(env, root);
  qntest::OwnXScreen screen(root / "x.display", windowManager);
  const std::vector<std::string> args =
      screen.Command({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + filter});
  ASSERT_TRUE(qntest::SpawnInGroup(args, env, -1, -1, &pid));
  ASSERT_EQ(screen.Start(pid, std::chrono::minutes(1)), "") << "the X screen";
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tests on the X screen (their output is above)";
}

}  // namespace activationtest
