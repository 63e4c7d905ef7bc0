#pragma once
// The main frame of the program in this process for one test: a home of
// its own (ShellFixture.h), the application object with its libraries, the
// link, the frame loaded, connected to the test feed and shown at 1000 x 700.
#include <QCoreApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNDocManager.h"
#include "QnCommLirk.h"
#include "ShellFixture.h"
#include "platform/loader.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "platform/win_qt.h"
#include "qntest/QtApplication.h"

namespace shelltest {

inline const auto* const g_application = qntest::InstallQtApplication();

class TestApp : public COrvaneApp {
 public:
  using COrvaneApp::InitLibraries_;
};

inline CString Sjis(const char* utf8) { return CString(platform::Utf8ToSjis(utf8).c_str()); }

// Pumps the thread's messages and Qt's events until the condition holds.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds wait = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::PumpThreadMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class ShellFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::make_unique<Home>(std::string("frame_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (!script.empty()) home->SetFeedScript(script);
    ::setenv("QN_REGISTRY_FILE", (home->root / "registry").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home->root / "config").c_str(), 1);
    if (!script.empty()) ::setenv("QN_TESTFEED_SCRIPT", (home->root / "feed.script").c_str(), 1);
    platform::SetModuleFolder(home->bin().string());
    AfxSetResourceHandle(AfxModuleHandle("OskavinPRO"));
    app = std::make_unique<TestApp>();
    pump = std::make_unique<platform::QtMessagePump>([this](int code) { app->OnQuit(code); });
    ASSERT_TRUE(app->InitLibraries_());
    FInitCommLirkZIZ();
    app->SetRegistryKey("Dravelle");
    app->LoadStdProfileSettings(4);
    app->m_pDocManager = new CQNDocManager;
    frame = new CMainFrame;
    app->m_pMainWnd = frame;
    ASSERT_TRUE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW));
    FSetLirkInfo("user0001", fxWindow, frame->m_hWnd);
    ASSERT_TRUE(app->WaitForConnection());
    frame->ShowWindowEX(SW_SHOWNORMAL);
    frame->MoveWindow(0, 0, 1000, 700);
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    // The main window's end posts the quit of the application's loop: it is
    // taken here, as the program's loop would take it, or the next test's
    // application would read it as its own quit before its frame is up.
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    if (app) {
      app->m_pMainWnd = nullptr;
      app->ExitInstance();
    }
    pump.reset();
    app.reset();
    ::unsetenv("QN_REGISTRY_FILE");
    ::unsetenv("QN_TESTFEED_SCRIPT");
  }
  QMainWindow* Widget() const { return qobject_cast<QMainWindow*>(frame->GetWidget()); }
  std::string script;
  std::string fxWindow = "0";
  std::unique_ptr<Home> home;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<platform::QtMessagePump> pump;
  CMainFrame* frame = nullptr;
};

}  // namespace shelltest
