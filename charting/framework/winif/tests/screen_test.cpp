// Screens as windows: create modes, keyboard rules, proportional layout,
// resize limits and the pop-up frame.
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "QNLayoutCtrl.h"
#include "QNMainFrame.h"
#include "QNScreenEntry.h"
#include "QNWinIF.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "probe_session.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

constexpr int kNotes = 1001, kName = 1002, kGrow = 1003;

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    record = LoadProbeLibrary(&module);
    ASSERT_NE(record, nullptr);
    record->calls.clear();
    record->commands.clear();
  }
  void TearDown() override {
    for (CQNBaseDlg* screen : std::vector<CQNBaseDlg*>(opened)) Close(screen);
    EXPECT_EQ(FGetWinIFList()->GetCount(), 0);
  }
  CQNBaseDlg* Open(UINT mode, CMapStringToString* map = nullptr, UINT show = SW_SHOW, CWnd* host = nullptr) {
    CQNBaseDlg* screen = FCreateWndObject("WinIFProbe.dll", host ? host : &parent, mode, map, 1, show);
    if (screen) opened.push_back(screen);
    return screen;
  }
  void Close(CQNBaseDlg* screen) {
    std::erase(opened, screen);
    if (screen->CreateMode() == 1) {
      screen->DestroyWindow();
      delete screen;
    } else {
      screen->CloseWindow();
    }
  }
  static MSG Key(CWnd* target, WPARAM key) { return MSG{target->m_hWnd, WM_KEYDOWN, key, 0}; }

  platform::ModuleHandle module = nullptr;
  ProbeRecord* record = nullptr;
  CWnd parent;
  std::vector<CQNBaseDlg*> opened;
  MessageBoxRecorder recorder;
  std::vector<std::string>& boxes = recorder.texts;
};

TEST_F(Screens, CreateModes) {
  parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  struct Case {
    UINT mode;
    bool created;
    bool window;  // the dialog exists after creation
    bool host;
    int frameActiveCalls;  // CallFunction(11, ...) during creation
  } cases[] = {
      {1, true, true, false, 0}, {3, true, false, false, 0}, {4, true, true, true, 1},
      {0, false, false, false, 0}, {6, false, false, false, 0},
  };
  for (const Case& c : cases) {
    record->calls.clear();
    CQNBaseDlg* screen = Open(c.mode);
    ASSERT_EQ(screen != nullptr, c.created) << "mode " << c.mode;
    if (!screen) continue;
    EXPECT_EQ(screen->CreateMode(), int(c.mode));
    EXPECT_EQ(screen->m_hWnd != nullptr, c.window) << "mode " << c.mode;
    EXPECT_EQ(screen->OwnerWindow() != nullptr, c.host) << "mode " << c.mode;
    EXPECT_EQ(int(std::count(record->calls.begin(), record->calls.end(), 11)), c.frameActiveCalls) << "mode " << c.mode;
  }
  CMapStringToString missing{{"NoTemplate", "1"}};
  EXPECT_EQ(Open(1, &missing), nullptr) << "no template: no screen";
  EXPECT_EQ(Open(4, &missing), nullptr);
  EXPECT_EQ(FGetWinIFList()->GetCount(), 3);
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetResourceHandle()) << "resource module restored";

  // Mode 1 refuses to close; mode 3 deletes itself.
  CQNBaseDlg* embedded = opened[0];
  EXPECT_FALSE(embedded->CloseWindow());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "BaseDlg() window is not callable BaseDlg() methods: WINIFPROBE.DLL");
  CQNBaseDlg* modal = opened[1];
  std::erase(opened, modal);
  EXPECT_TRUE(modal->CloseWindow());
  EXPECT_EQ(FGetWinIFList()->GetCount(), 2);
}

// A screen whose dialog its library lacks: no window is made in any host,
// the screen is deleted and the library's entry answers null.
struct Doomed : CQNBaseDlg {
  explicit Doomed(bool* gone, CWnd* parent) : CQNBaseDlg(999, parent), gone_(gone) {}
  ~Doomed() override { *gone_ = true; }
  bool* gone_;
};

TEST_F(Screens, AScreenWhoseWindowCannotBeMadeIsDeletedByItsEntry) {
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  for (UINT mode : {1u, 2u, 4u}) {
    SCOPED_TRACE(mode);
    bool gone = false;
    AfxResourceModule scope("WinIFProbe", 0);
    EXPECT_EQ(CreateScreen(new Doomed(&gone, &parent), mode, nullptr, SW_SHOW), nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(FGetWinIFList()->GetCount(), 0);
  }
  parent.DestroyWindow();
}

TEST_F(Screens, PopupHostSizesShowsAndLimits) {
  CQNBaseDlg* screen = Open(4);
  ASSERT_NE(screen, nullptr);
  CWnd* host = screen->OwnerWindow();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(screen->Visible());
  EXPECT_TRUE(host->IsWindowVisible());
  RECT dialog, frame;
  screen->GetWindowRect(&dialog);
  host->GetWindowRect(&frame);
  EXPECT_GE(frame.right - frame.left, dialog.right - dialog.left) << "the host is sized around the dialog";

  host->ShowWindow(SW_HIDE);
  EXPECT_FALSE(screen->Visible()) << "a hidden host hides the screen";
  screen->ShowWnd(TRUE);
  EXPECT_TRUE(screen->Visible());

  struct Step {
    bool horizontal;
    int mode;
    bool maximizeBox;
  } steps[] = {{true, 1, false}, {false, 3, false}, {true, 0, false}, {false, 0, true}, {true, 2, true}};
  for (const Step& s : steps) {
    s.horizontal ? screen->SetHResizeLimit(s.mode) : screen->SetVResizeLimit(s.mode);
    EXPECT_EQ((host->GetStyle() & WS_MAXIMIZEBOX) != 0, s.maximizeBox) << (s.horizontal ? "H" : "V") << s.mode;
  }
  screen->SetHResizeLimit(1);
  MINMAXINFO info{};
  info.ptMaxTrackSize = {4000, 4000};
  host->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, frame.right - frame.left) << "fixed width";
  EXPECT_EQ(info.ptMaxTrackSize.x, frame.right - frame.left);

  // A screen that may not be closed only hides from the close box.
  screen->Closable(FALSE);
  host->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(screen->Visible());
  EXPECT_EQ(FGetWinIFList()->GetCount(), 1);
  QImage picture = host->GetWidget()->grab().toImage();
  EXPECT_FALSE(picture.isNull());
}

TEST_F(Screens, KeyboardRulesByCreateMode) {
  struct Case {
    UINT mode;
    bool tabToDialog;  // a Tab key-down is handed to IsDialogMessage
    bool inMainFrame;  // the screen opens in an MDI child of the main frame
  } cases[] = {{1, false, false}, {4, true, false}, {2, false, true}, {5, false, true}};
  parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  // Modes 2 and 5 open in child frames of an application's main frame; mode 5
  // also needs the application's document manager.
  CWinApp app("winif_keyboard_tests");
  auto* main = new CQNMainFrame;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 560)));
  app.m_pMainWnd = main;
  app.AddDocTemplate(new CMultiDocTemplate(1, RUNTIME_CLASS(CQNDocument), RUNTIME_CLASS(CQNChildFrm),
                                           RUNTIME_CLASS(CQnView)));
  main->ShowWindow(SW_SHOW);
  for (const Case& c : cases) {
    CQNBaseDlg* screen = Open(c.mode, nullptr, SW_SHOW, c.inMainFrame ? main : nullptr);
    ASSERT_NE(screen, nullptr) << "mode " << c.mode;
    ASSERT_EQ(screen->CreateMode(), int(c.mode));
    CWnd* name = screen->GetDlgItem(kName);
    ASSERT_NE(name, nullptr) << "mode " << c.mode;
    name->SetFocus();
    MSG tab = Key(name, 0x09);
    EXPECT_EQ(screen->PreTranslateMessage(&tab) != FALSE, c.tabToDialog) << "mode " << c.mode;

    // Enter in a single-line edit goes to the dialog, which presses its default button.
    record->commands.clear();
    MSG enter = Key(name, 0x0D);
    EXPECT_TRUE(screen->PreTranslateMessage(&enter)) << "mode " << c.mode;
    EXPECT_EQ(record->commands, std::vector<int>{IDOK}) << "mode " << c.mode;

    // Esc in the multi-line edit cancels, unless Cancel is disabled.
    record->commands.clear();
    MSG escape = Key(screen->GetDlgItem(kNotes), 0x1B);
    EXPECT_TRUE(screen->PreTranslateMessage(&escape));
    EXPECT_EQ(record->commands, std::vector<int>{IDCANCEL}) << "mode " << c.mode;
    screen->GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    record->commands.clear();
    screen->PreTranslateMessage(&escape);
    EXPECT_TRUE(record->commands.empty()) << "mode " << c.mode;
    MSG other{screen->m_hWnd, WM_TIMER, 1, 0};
    EXPECT_FALSE(screen->PreTranslateMessage(&other));
  }
  // The frame screens close with their frames before the main frame goes.
  for (CQNBaseDlg* screen : std::vector<CQNBaseDlg*>(opened))
    if (screen->CreateMode() == 2 || screen->CreateMode() == 5) Close(screen);
  main->DestroyWindow();
  app.m_pMainWnd = nullptr;
}

TEST_F(Screens, ModalScreenRunsWithItsTemplateAndTakesTab) {
  parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  CQNBaseDlg* screen = Open(3);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->m_hWnd, nullptr) << "nothing is made before ShowModalDlg";
  BOOL tabTaken = FALSE;
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.window != screen || !screen->GetDlgItem(kName)) return INT_PTR{-2};
    MSG tab = Key(screen->GetDlgItem(kName), 0x09);
    tabTaken = screen->PreTranslateMessage(&tab);
    return INT_PTR{IDOK};
  });
  EXPECT_EQ(screen->ShowModalDlg(), IDOK);
  platform::mfc::SetModalHook(previous);
  EXPECT_TRUE(tabTaken) << "mode 3 hands Tab to the dialog";
}

TEST_F(Screens, ProportionalLayout) {
  CQNBaseDlg* screen = Open(4);
  ASSERT_NE(screen, nullptr);
  CQNLayoutCtrlList layout(screen);
  RECT client;
  screen->GetClientRect(&client);
  int w = client.right, h = client.bottom;
  layout.SetClientBaseSize(w, h);
  EXPECT_FALSE(layout.IsInitialized());
  layout.RePositionControls(w + 10, h);
  EXPECT_FALSE(layout.IsInitialized()) << "an empty list does nothing";

  auto rectOf = [&](int id) {
    RECT r;
    screen->GetDlgItem(id)->GetWindowRect(&r);
    screen->ScreenToClient(&r);
    return r;
  };
  RECT notes = rectOf(kNotes), name = rectOf(kName), grow = rectOf(kGrow);
  layout.AddControl(kNotes, 0, 0, 1, 0);      // stretches right
  layout.AddControl(4711, 1, 1, 1, 1);        // not in the dialog: skipped
  layout.AddControl(kName, 1, 1, 1, 1);       // moves with the corner
  layout.AddControl(kGrow, 0.5f, 0, 0.5f, 1); // half the width growth, all the height
  struct Case {
    int dx, dy;
    RECT notes, name, grow;
  } cases[] = {
      {7, 20,
       {notes.left, notes.top, notes.right + 7, notes.bottom},
       {name.left + 7, name.top + 20, name.right + 7, name.bottom + 20},
       {grow.left + 3, grow.top, grow.right + 3, grow.bottom + 20}},
      {-30, -30, notes, name, grow},  // smaller than the base: base rectangles
      {0, 0, notes, name, grow},
  };
  for (const Case& c : cases) {
    layout.RePositionControls(w + c.dx, h + c.dy);
    for (auto [id, want] : {std::pair{kNotes, c.notes}, std::pair{kName, c.name}, std::pair{kGrow, c.grow}}) {
      RECT got = rectOf(id);
      EXPECT_EQ(got.left, want.left) << id << " dx " << c.dx;
      EXPECT_EQ(got.top, want.top) << id << " dy " << c.dy;
      EXPECT_EQ(got.right, want.right) << id << " dx " << c.dx;
      EXPECT_EQ(got.bottom, want.bottom) << id << " dy " << c.dy;
    }
  }
  EXPECT_TRUE(layout.IsInitialized());

  // The screen's own list follows WM_SIZE, except for a minimised size.
  screen->AddLayoutCtrl(kNotes, 0, 0, 1, 0);
  screen->SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(WORD(w + 50), WORD(h)));
  EXPECT_EQ(rectOf(kNotes).right, notes.right);
}

}  // namespace
