// Window objects destroyed from inside their own handlers: the window goes
// at once, with its destruction messages in their usual order, and the
// object (which deletes itself after its last message) is destroyed only
// once the handlers running on it are back. Under the address sanitizer a
// handler that reads its object after the destruction fails these tests
// when the object went too early.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/win_qt.h"
#include "test_resource.h"

namespace {

std::vector<std::string> g_log;

UINT g_finish = RegisterWindowMessageA("mfc_tests_destroy_finish");
UINT g_ask = RegisterWindowMessageA("mfc_tests_destroy_ask");
UINT g_nested = RegisterWindowMessageA("mfc_tests_destroy_nested");

// A window that deletes itself after its last message, as frames, views
// and pop-ups of the system do. Each handler that ends it writes to the
// object afterwards, as real handlers do (a state, a counter).
class Doomed : public CWnd {
 public:
  explicit Doomed(std::string name) : name_(std::move(name)) {}
  ~Doomed() override { g_log.push_back(name_ + " deleted"); }

  Doomed* other = nullptr;  // the window the finishing handler destroys (itself when null)
  bool paintEnds = false;
  bool menuEnds = false;
  bool closedUnderMenu = false;  // a close is posted as its menu opens

  // Destroys the chosen window, then records what the handler saw.
  void Finish(const char* how) {
    g_log.push_back(name_ + " " + how);
    const HWND gone = other ? other->m_hWnd : m_hWnd;
    ::DestroyWindow(gone);
    g_log.push_back(::IsWindow(gone) ? "still a window" : "handle invalid");
    notes_ += how;  // the object is still whole here
    g_log.push_back(name_ + " back from " + notes_);
  }

 protected:
  void OnTimer(UINT_PTR) { Finish("timer"); }
  void OnPaint() {
    CPaintDC dc(this);
    if (paintEnds) {
      paintEnds = false;
      Finish("paint");
    }
  }
  void OnRButtonUp(UINT, CPoint point) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 41, "close");
    ClientToScreen(&point);
    g_log.push_back(name_ + " menu");
    menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
    notes_ += "menu";
    g_log.push_back(name_ + " back from " + notes_);
  }
  void OnClose41() { Finish("command"); }
  LRESULT OnInitMenu(WPARAM, LPARAM) {
    if (closedUnderMenu) PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  LRESULT OnFinishMessage(WPARAM, LPARAM) {
    Finish("message");
    return 0;
  }
  // Asks `other` to finish while this handler runs: `other` may destroy
  // this window, whose handler is then still on the stack.
  LRESULT OnAsk(WPARAM, LPARAM) {
    g_log.push_back(name_ + " asks");
    other->SendMessage(g_finish);
    notes_ += "asked";
    g_log.push_back(name_ + " back from " + notes_);
    return 0;
  }
  void OnDestroy() {
    g_log.push_back(name_ + " WM_DESTROY");
    CWnd::OnDestroy();
  }
  void OnNcDestroy() {
    g_log.push_back(name_ + " WM_NCDESTROY");
    CWnd::OnNcDestroy();
  }
  void PostNcDestroy() override {
    g_log.push_back(name_ + " PostNcDestroy");
    delete this;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::string name_;
  std::string notes_;
};

BEGIN_MESSAGE_MAP(Doomed, CWnd)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_RBUTTONUP()
  ON_COMMAND(41, OnClose41)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenu)
  ON_REGISTERED_MESSAGE(g_finish, OnFinishMessage)
  ON_REGISTERED_MESSAGE(g_ask, OnAsk)
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

class DestroyInHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    g_log.clear();
  }
  void TearDown() override { platform::mfc::SetModalHook({}); }

  static Doomed* Make(const std::string& name, CWnd* parent = nullptr) {
    auto* w = new Doomed(name);
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    EXPECT_TRUE(w->CreateEx(0, nullptr, name.c_str(), style, 0, 0, 200, 120, parent ? parent->m_hWnd : nullptr, nullptr));
    return w;
  }

  // Pumps until the log holds `line`.
  static bool PumpUntilLogged(const std::string& line) {
    for (int i = 0; i < 2000; ++i) {
      if (std::find(g_log.begin(), g_log.end(), line) != g_log.end()) return true;
      mfctest::Pump();
    }
    return false;
  }

  static std::vector<std::string> OwnDestruction(const std::string& name, const std::string& how) {
    return {name + " " + how,         name + " WM_DESTROY", name + " WM_NCDESTROY", name + " PostNcDestroy",
            "handle invalid",         name + " back from " + how, name + " deleted"};
  }
};

// One window ends itself from each kind of handler.
TEST_F(DestroyInHandlerTest, AWindowEndedByItsOwnHandlerGoesAtOnceAndItsObjectAfterTheHandler) {
  struct Case {
    const char* how;
    void (*start)(Doomed* w);
  };
  const Case cases[] = {
      {"timer", [](Doomed* w) { w->SetTimer(7, 1, nullptr); }},
      {"paint",
       [](Doomed* w) {
         w->paintEnds = true;
         w->Invalidate();
         w->UpdateWindow();
       }},
      {"command", [](Doomed* w) { w->PostMessage(WM_COMMAND, 41, 0); }},
      {"message", [](Doomed* w) { w->SendMessage(g_finish); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    g_log.clear();
    Doomed* w = Make("chart");
    const HWND h = w->m_hWnd;
    c.start(w);
    ASSERT_TRUE(PumpUntilLogged("chart deleted")) << "the handler ran";
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(g_log, OwnDestruction("chart", c.how));
  }
}

// The window goes while its menu waits for the user (the program closes
// under it): the handler that opened the menu reads its object afterwards.
TEST_F(DestroyInHandlerTest, AWindowDestroyedUnderItsOpenMenu) {
  Doomed* w = Make("chart");
  const HWND h = w->m_hWnd;
  platform::mfc::SetModalHook([h](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    EXPECT_EQ(loop.kind, platform::mfc::ModalLoop::Menu);
    ::DestroyWindow(h);
    g_log.push_back(::IsWindow(h) ? "still a window" : "handle invalid");
    return 0;
  });
  QTest::mouseClick(w->GetWidget(), Qt::RightButton, {}, QPoint(20, 20));
  ASSERT_TRUE(PumpUntilLogged("chart deleted"));
  const std::vector<std::string> expected = {"chart menu",         "chart WM_DESTROY",     "chart WM_NCDESTROY",
                                             "chart PostNcDestroy", "handle invalid",       "chart back from menu",
                                             "chart deleted"};
  EXPECT_EQ(g_log, expected);
}

// The window is closed while its real menu is open (its close posted as
// the menu opens, served while the menu waits): the menu closes with it,
// taking no command, and its handler goes on. A menu left open
// over the gone window took the mouse and the keys from the program.
TEST_F(DestroyInHandlerTest, AWindowClosedUnderItsOpenMenuTakesTheMenuWithIt) {
  // The menu's own loop serves the window's messages, as the program's does.
  platform::QtMessagePump pump;
  Doomed* w = Make("chart");
  // A bound, so that a menu that stays open fails instead of hanging.
  bool outlived = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* menu = QApplication::activePopupWidget()) {
      outlived = true;
      menu->close();
    }
  });
  guard.start(20000);
  w->closedUnderMenu = true;
  QTest::mouseClick(w->GetWidget(), Qt::RightButton, {}, QPoint(20, 20));
  ASSERT_TRUE(PumpUntilLogged("chart deleted"));
  EXPECT_FALSE(outlived) << "the menu stayed open over the closed window";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  const std::vector<std::string> expected = {"chart menu",          "chart WM_DESTROY",     "chart WM_NCDESTROY",
                                             "chart PostNcDestroy", "chart back from menu", "chart deleted"};
  EXPECT_EQ(g_log, expected);
}

// A handler of the parent asks its child, and the child destroys the
// parent: children are destroyed first and each object waits for its own
// handler. A child asked from outside destroys its parent: the parent,
// whose handlers do not run, is deleted at once.
TEST_F(DestroyInHandlerTest, AChildDestroyingItsParent) {
  struct Case {
    const char* name;
    bool parentAsks;
    std::vector<std::string> expected;
  };
  const std::string destroyed[] = {"desk WM_DESTROY",  "pane WM_DESTROY",     "pane WM_NCDESTROY", "pane PostNcDestroy",
                                   "desk WM_NCDESTROY", "desk PostNcDestroy"};
  auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
    before.insert(before.end(), std::begin(destroyed), std::end(destroyed));
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const Case cases[] = {
      {"the parent asks", true,
       with({"desk asks", "pane message"},
            {"handle invalid", "pane back from message", "pane deleted", "desk back from asked", "desk deleted"})},
      {"asked from outside", false,
       with({"pane message"}, {"desk deleted", "handle invalid", "pane back from message", "pane deleted"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doomed* desk = Make("desk");
    Doomed* pane = Make("pane", desk);
    const HWND deskHandle = desk->m_hWnd, paneHandle = pane->m_hWnd;
    desk->other = pane;
    pane->other = desk;
    g_log.clear();
    if (c.parentAsks) desk->SendMessage(g_ask);
    else pane->SendMessage(g_finish);
    EXPECT_FALSE(::IsWindow(deskHandle));
    EXPECT_FALSE(::IsWindow(paneHandle));
    EXPECT_EQ(g_log, c.expected);
  }
}

// A modeless dialog that deletes itself, closed by its own buttons.
class DoomedDialog : public CDialog {
 public:
  DoomedDialog() : CDialog(IDD_ORDER) {}
  ~DoomedDialog() override { g_log.push_back("dialog deleted"); }
  CButton confirm;  // a control of the dialog with an object of its own

  BOOL OnInitDialog() override {
    confirm.SubclassDlgItem(IDC_CONFIRM, this);
    return CDialog::OnInitDialog();
  }

 protected:
  void OnOK() override {
    DestroyWindow();
    Back("OK");
  }
  void OnConfirm() {
    DestroyWindow();
    Back("confirm");
  }
  // Runs a modal dialog of its own, during which the dialog is closed
  // (the program closing while the inner dialog waits).
  LRESULT OnNested(WPARAM, LPARAM) {
    const HWND self = m_hWnd;
    platform::mfc::SetModalHook([self](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ::DestroyWindow(self);
      return IDCANCEL;
    });
    CDialog inner(IDD_ORDER, this);
    const INT_PTR answer = inner.DoModal();
    platform::mfc::SetModalHook({});
    Back(answer == IDCANCEL ? "nested" : "nested ?");
    return 0;
  }
  void PostNcDestroy() override {
    g_log.push_back("dialog PostNcDestroy");
    delete this;
  }
  DECLARE_MESSAGE_MAP()

 private:
  void Back(const char* from) {
    g_log.push_back(::IsWindow(m_hWnd) ? "still a window" : "handle invalid");
    seen_ += from;
    g_log.push_back("dialog back from " + seen_);
  }
  std::string seen_;
};

BEGIN_MESSAGE_MAP(DoomedDialog, CDialog)
  ON_BN_CLICKED(IDC_CONFIRM, OnConfirm)
  ON_REGISTERED_MESSAGE(g_nested, OnNested)
END_MESSAGE_MAP()

class DestroyDialogTest : public DestroyInHandlerTest {
 protected:
  void SetUp() override {
    DestroyInHandlerTest::SetUp();
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
  }
  void TearDown() override {
    scope_.reset();
    DestroyInHandlerTest::TearDown();
  }
  std::unique_ptr<AfxResourceModule> scope_;
};

// Clicks on the dialog's buttons close it: the OK button, and a check box
// with an object of its own inside the dialog, whose click handler is still
// on the stack while the dialog's handler deletes the dialog.
TEST_F(DestroyDialogTest, AButtonThatClosesItsDialog) {
  for (int id : {IDOK, IDC_CONFIRM}) {
    SCOPED_TRACE(id);
    g_log.clear();
    auto* dlg = new DoomedDialog;
    ASSERT_TRUE(dlg->Create(IDD_ORDER));
    dlg->ShowWindow(SW_SHOW);
    const HWND h = dlg->m_hWnd;
    QTest::mouseClick(dlg->GetDlgItem(id)->GetWidget(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntilLogged("dialog deleted"));
    EXPECT_FALSE(::IsWindow(h));
    const std::string how = id == IDOK ? "OK" : "confirm";
    const std::vector<std::string> expected = {"dialog PostNcDestroy", "handle invalid", "dialog back from " + how,
                                               "dialog deleted"};
    EXPECT_EQ(g_log, expected);
  }
}

TEST_F(DestroyDialogTest, ADialogClosedWhileItRunsANestedModalLoop) {
  auto* dlg = new DoomedDialog;
  ASSERT_TRUE(dlg->Create(IDD_ORDER));
  const HWND h = dlg->m_hWnd;
  dlg->SendMessage(g_nested);
  EXPECT_FALSE(::IsWindow(h));
  const std::vector<std::string> expected = {"dialog PostNcDestroy", "handle invalid", "dialog back from nested",
                                             "dialog deleted"};
  EXPECT_EQ(g_log, expected);
}

}  // namespace
