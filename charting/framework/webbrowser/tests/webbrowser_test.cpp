// The web browser screen in create mode 5 against the loopback web server:
// start page and "LastURL", refused addresses, text sizes, Enter and Esc,
// back and forward with their command states and the X buttons, the
// address box, new windows in a duplicate screen, and its picture.
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "QNMainFrame.h"
#include "QNWebBrowserDlg.h"
#include "QNWinIFManager.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/toolkit/commandbars.h"
#include "platform/win.h"
#include "platform/window.h"
#include "qntest/PeerProcess.h"
#include "qntest/QtApplication.h"
#include "qntest/Sanitizers.h"
#include "qntest/PicturePath.h"

namespace {

// Runs the browser screen end to end against a local web server. Each test gets a fixture that
// starts the peer process, reads its port, builds a main frame and opens screens through
// FCreateWndObject in mode 5. Message boxes go into a list instead of waiting for a user. Page
// loads finish later than the calls that start them, so the tests wait for a page or a command
// state before they check it. TearDown closes the screens still listed before the main frame is
// destroyed.
const bool g_shared = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);
// Qt takes the shared-context attribute into account only when it is set before the application
// object exists, hence the static initialiser ahead of this macro.
QNTEST_QT_APPLICATION();

// In milliseconds, so one minute at most for each wait; a wait ends as soon as its condition
// holds.
constexpr int kWait = 60000;

class WebBrowserScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before the main frame exists, but GoogleTest still runs TearDown,
    // which therefore repeats this check before it touches main.
    if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
    const std::string line = peer.NextLine();
    // rfind with position 0 tests the prefix only. "port 8080" passes, and substr(5) below leaves
    // "8080" for the base address.
    ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
    base = "http://127.0.0.1:" + line.substr(5);
    // Answering IDOK at once keeps a refused address from blocking the test. The hook captures
    // this fixture, so TearDown must put the previous one back before the fixture is gone.
    previousBox = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    platform::SetModuleFolder(QN_BIN_DIR);
    main = new CQNMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 640)));
    app.m_pMainWnd = main;
    app.AddDocTemplate(new CMultiDocTemplate(1, RUNTIME_CLASS(CQNDocument), RUNTIME_CLASS(CQNChildFrm),
                                             RUNTIME_CLASS(CQnView)));
    main->ShowWindow(SW_SHOW);
    CQNWinIFManager::Instance()->InitialWebSite(CString(base + "/"));
  }
  void TearDown() override {
    if (qntest::kUnderSanitizers) return;
    for (POSITION pos = FGetWinIFList()->GetHeadPosition(); pos;) {
      auto* screen = static_cast<CQNBaseDlg*>(FGetWinIFList()->GetNext(pos));
      screen->CloseWindow();
      // Closing a screen can change the list, so the position is fetched afresh from the head; the
      // loop ends when no screen is left.
      pos = FGetWinIFList()->GetHeadPosition();
    }
    main->DestroyWindow();
    app.m_pMainWnd = nullptr;
    platform::SetMessageBoxHook(previousBox);
  }
  CQNWebBrowserDlg* Open(const char* lastUrl = nullptr) {
    CMapStringToString map;
    // Without an argument the key is absent, while "" stores an empty value; the cases below try
    // both.
    if (lastUrl) map.SetAt("LastURL", lastUrl);
    auto* screen = dynamic_cast<CQNWebBrowserDlg*>(FCreateWndObject("QNWebBrowser.dll", main, 5, &map, 1, SW_SHOW));
    return screen;
  }
  // Waits until the navigation to the address completed: the screen then
  // puts the address into its document's title.
  static bool WaitFor(CQNWebBrowserDlg* s, const std::string& url) {
    return QTest::qWaitFor(
        [&] {
          auto* view = dynamic_cast<CView*>(s->GetParent());
          const std::string title = view && view->GetDocument() ? view->GetDocument()->GetTitle().str() : "";
          // The address alone could match before the completion message was handled, so the title
          // is checked too. Only its ending is compared, and the size test keeps the subtraction
          // from wrapping.
          return s->Browser().GetLocationURL() == url.c_str() && title.size() >= url.size() &&
                 title.compare(title.size() - url.size(), url.size(), url) == 0;
        },
        kWait);
  }
  static bool Enabled(CQNWebBrowserDlg* s, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(s, FALSE);
    return ui.m_bEnabled;
  }
  static LONG Zoom(CQNWebBrowserDlg* s) {
    VARIANT out;
    // 19 is OLECMDID_ZOOM and 2 is OLECMDEXECOPT_DONTPROMPTUSER; with no input value the call
    // reads the current size.
    s->Browser().ExecWB(19, 2, nullptr, &out);
    return out.lVal;
  }

  qntest::PeerProcess peer{"webpeer", std::chrono::seconds(30)};
  std::string base;
  CWinApp app{"qnwebbrowser_tests"};
  CQNMainFrame* main = nullptr;
  std::vector<std::string> boxes;
  platform::MessageBoxHook previousBox;
};

TEST_F(WebBrowserScreen, OpensTheStartPageOrTheStoredAddress) {
  struct Case {
    std::string lastUrl;  // "-" for none
    std::string shown;    // "" when nothing opens
    bool refused;
  };
  const std::vector<Case> cases = {
      {"-", base + "/", false},
      {"", base + "/", false},
      {base + "/second", base + "/second", false},
      {"javascript:alert(1)", "", true},
      {"ftp://127.0.0.1/x", "", true},
  };
  for (const Case& c : cases) {
    boxes.clear();
    CQNWebBrowserDlg* screen = Open(c.lastUrl == "-" ? nullptr : c.lastUrl.c_str());
    ASSERT_NE(screen, nullptr) << c.lastUrl;
    EXPECT_EQ(screen->CreateMode(), 5);
    if (c.shown.empty()) {
      EXPECT_EQ(boxes.size(), 1u) << c.lastUrl;
      EXPECT_EQ(screen->Browser().GetLocationURL(), "") << c.lastUrl;
    } else {
      EXPECT_TRUE(WaitFor(screen, c.shown)) << c.lastUrl;
      EXPECT_TRUE(boxes.empty());
      // GetWorkspaceData refreshes the parameters first. In the "-" case no LastURL was passed in,
      // so the value can only come from the screen's own save.
      screen->GetWorkspaceData();
      EXPECT_EQ(screen->GetParam("LastURL"), c.shown.c_str());
    }
    screen->CloseWindow();
  }
}

TEST_F(WebBrowserScreen, TextSizesEnterEscBackForward) {
  CQNWebBrowserDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(WaitFor(screen, base + "/"));
  // Text sizes by the menu and the cycling button.
  struct SizeCase {
    UINT command;
    LONG size;
  };
  for (const SizeCase& c : std::vector<SizeCase>{{36005, 0}, {36004, 1}, {36003, 2}, {36001, 3}, {36002, 4}}) {
    screen->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(Zoom(screen), c.size) << c.command;
  }
  // Starting at 2, five presses must give 3, 4, 0, 1, 2: the cycle wraps after 4 and ends where it
  // began.
  screen->SendMessage(WM_COMMAND, 36003, 0);
  std::vector<LONG> cycle;
  for (int i = 0; i < 5; ++i) {
    screen->SendMessage(WM_COMMAND, 36009, 0);
    cycle.push_back(Zoom(screen));
  }
  EXPECT_EQ(cycle, (std::vector<LONG>{3, 4, 0, 1, 2}));
  // Enter and Esc leave the screen open.
  for (WPARAM key : {WPARAM(0x0D), WPARAM(0x1B)}) {
    MSG msg{screen->m_hWnd, WM_KEYDOWN, key, 0};
    screen->PreTranslateMessage(&msg);
    // The command is sent directly as well, so that the screen's empty OnOK and OnCancel are
    // reached whatever the key message did.
    screen->SendMessage(WM_COMMAND, key == 0x0D ? IDOK : IDCANCEL, 0);
  }
  EXPECT_TRUE(::IsWindow(screen->m_hWnd));
  // Back and forward are off until the control can go there.
  EXPECT_FALSE(Enabled(screen, 36007));
  EXPECT_FALSE(Enabled(screen, 36010));
  EXPECT_TRUE(Enabled(screen, 36009));
  EXPECT_FALSE(Enabled(screen, 36008));
  ASSERT_TRUE(screen->NavigateTo(CString(base + "/second")));
  ASSERT_TRUE(WaitFor(screen, base + "/second"));
  // The back state comes with an event of its own, not with the completed navigation, so it needs
  // a separate wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(screen, 36007); }, kWait));
  // X1 with another button held is no back; X1 alone is.
  MSG down{screen->m_hWnd, WM_XBUTTONDOWN, 32 | 1, 0};
  MSG up{screen->m_hWnd, WM_XBUTTONUP, 0, 0};
  EXPECT_TRUE(screen->PreTranslateMessage(&down));
  EXPECT_TRUE(screen->PreTranslateMessage(&up));
  EXPECT_EQ(screen->Browser().GetLocationURL(), (base + "/second").c_str());
  down.wParam = 32;
  screen->PreTranslateMessage(&down);
  screen->PreTranslateMessage(&up);
  ASSERT_TRUE(WaitFor(screen, base + "/"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(screen, 36010); }, kWait));
  down.wParam = 64;
  screen->PreTranslateMessage(&down);
  screen->PreTranslateMessage(&up);
  ASSERT_TRUE(WaitFor(screen, base + "/second"));
  // The document title follows the address.
  auto* view = dynamic_cast<CView*>(screen->GetParent());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->GetDocument()->GetTitle().str().find("/second"), std::string::npos);
}

TEST_F(WebBrowserScreen, AddressBoxListsEachAddressOnce) {
  CQNWebBrowserDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(WaitFor(screen, base + "/"));
  // The box belongs to no toolbar; it is handed straight to DoChangedControl, which looks only at
  // its ID, type and text.
  CXTPControlComboBox box;
  box.SetID(36006);
  box.SetDropDownListStyle(TRUE);
  box.SetEditText(base + "/second");
  screen->DoChangedControl(&box);
  // The second call finds the text already listed, so the count stays 1, though it navigates
  // again.
  screen->DoChangedControl(&box);
  EXPECT_EQ(box.GetCount(), 1);
  ASSERT_TRUE(WaitFor(screen, base + "/second"));
  box.SetEditText("mailto:someone@example.com");
  screen->DoChangedControl(&box);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(WebBrowserScreen, NewWindowOpensInADuplicate) {
  CQNWebBrowserDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(WaitFor(screen, base + "/"));
  ASSERT_TRUE(screen->NavigateTo(CString(base + "/popup")));
  // The peer's page asks for a new window; the count reaches 2 once the duplicate stands beside
  // the first screen.
  ASSERT_TRUE(QTest::qWaitFor([] { return FGetWinIFList()->GetCount() == 2; }, kWait));
  CQNWebBrowserDlg* copy = nullptr;
  for (POSITION pos = FGetWinIFList()->GetHeadPosition(); pos;) {
    auto* s = dynamic_cast<CQNWebBrowserDlg*>(static_cast<CObject*>(FGetWinIFList()->GetNext(pos)));
    if (s && s != screen) copy = s;
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(WaitFor(copy, base + "/second"));
  QImage picture = main->GetWidget()->grab().toImage();
  // The picture is saved for viewing; nothing is compared with it.
  picture.save(qntest::PicturePath("framework_webbrowser.png"));
}

}  // namespace
