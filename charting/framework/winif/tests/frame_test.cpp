// Screens in MDI child frames of a main frame with command bars: toolbar
// switching, the hidden caption and its strip, locked drawing, ratio
// positioning, flashing, symbol-link groups, and a picture of it all.
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "probe.h"
#include "qntest/QtApplication.h"

namespace {

// Checks the framework's frames end to end, with real windows and a probe screen library. The
// fixture loads the library, makes an application and a shell main frame, and adds three toolbars.
// Tests open screens through the registry, drive the frames with calls and window messages, and
// read back visibility, captions, positions and the library's record. Teardown closes the screens
// before the main frame and expects an empty registry, so a screen left behind fails the test that
// leaked it.
QNTEST_QT_APPLICATION();

// The shell's frame claims toolbar 257; a screen's frame claims 300. It
// keeps the symbol changes screens tell it: the sender, its group and its
// last changed symbol at that moment.
class ShellFrame : public CQNMainFrame {
 public:
  BOOL HasResourceID(UINT id) override { return id == 257; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == qnwinif::NotifyChangeSymbolMessage()) {
      auto* sender = reinterpret_cast<CQNBaseDlg*>(wParam);
      // The symbol is copied now, because the sender's last symbol changes with the next
      // notification.
      told.push_back({sender, lParam, sender->LastChangedSymbol().GetString()});
      // Answered here, so the message does not reach the base frame.
      return 1;
    }
    return CQNMainFrame::WindowProc(message, wParam, lParam);
  }
  struct Told {
    CQNBaseDlg* sender;
    LPARAM group;
    std::string symbol;
    // Lets a test compare the whole list of notifications at once, which also catches extra or
    // missing ones.
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> told;
};
// A plain CQNChildFrm stands for a screen that claims no toolbar; this one differs from it only in
// claiming 300.
class ScreenFrame : public CQNChildFrm {
 public:
  BOOL HasResourceID(UINT id) override { return id == 300; }
};

// Serves the toolbar definitions from a table in place of resources. An unknown id answers false
// and leaves the output untouched.
bool FindToolbar(UINT id, platform::toolkit::ToolbarResource* out) {
  static const std::map<UINT, platform::toolkit::ToolbarResource> toolbars{
      {257, {16, 15, {33013, 33006}}}, {300, {16, 15, {34000}}}, {301, {16, 15, {35000}}}};
  auto it = toolbars.find(id);
  if (it == toolbars.end()) return false;
  *out = it->second;
  return true;
}

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be known before the library is loaded by its bare name.
    platform::SetModuleFolder(QN_BIN_DIR);
    module = platform::LoadModule("WinIFProbe.dll");
    ASSERT_NE(module, nullptr);
    platform::toolkit::SetToolbarLookup(FindToolbar);
    platform::toolkit::SetStringLookup([](UINT id) -> std::string {
      // As in MFC string resources, the text after the line break is the tooltip; the prompt
      // before it is left empty.
      static const std::map<UINT, std::string> tips{
          {33013, "\nNew"}, {33006, "\nOpen"}, {34000, "\nChart"}, {35000, "\nOther"}};
      auto it = tips.find(id);
      return it == tips.end() ? std::string() : it->second;
    });
    app = std::make_unique<CWinApp>("winif_tests");
    // Set before the main frame is created, since its OnCreate copies the name as the base of its
    // titles.
    CQNWinIFManager::Instance()->ProgrameName("OskavinPRO");
    main = new ShellFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 560)));
    // AfxGetMainWnd finds the frame through this member, and the window manager sends its requests
    // there.
    app->m_pMainWnd = main;
    for (UINT id : {257u, 300u, 301u}) {
      auto* bar = static_cast<CQNToolBar*>(
          main->GetCommandBars()->Add("bar", xtpBarTop, RUNTIME_CLASS(CQNToolBar)));
      bar->LoadToolBar(id, FALSE);
      // All three bars start out shown, so a test that finds one hidden knows that the switching
      // did it. No frame here claims 301.
      bar->SetVisibleEx(TRUE);
      toolbars[id] = bar;
    }
    main->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // Screens go first, while the main frame that holds their child frames still exists.
    for (CQNBaseDlg* screen : std::vector<CQNBaseDlg*>(opened)) screen->CloseWindow();
    main->DestroyWindow();
    // Cleared so that the application does not keep a pointer to the destroyed frame while it is
    // taken down.
    app->m_pMainWnd = nullptr;
    app.reset();
    EXPECT_EQ(FGetWinIFList()->GetCount(), 0);
  }
  // Opens a screen in an MDI child frame (create mode 2). The multi-create argument is 1, so each
  // call makes a new screen instead of activating the live one. The name, if given, travels in the
  // init map, which exists only for the duration of this call.
  CQNBaseDlg* Open(const char* name = nullptr) {
    CMapStringToString values;
    if (name) values.SetAt("Name", name);
    CQNBaseDlg* screen = FCreateWndObject("WinIFProbe.dll", main, 2, name ? &values : nullptr, 1, SW_SHOW);
    if (screen) opened.push_back(screen);
    return screen;
  }
  // Asks the widget itself, because the toolbar's IsVisible only repeats the value last set.
  static bool Shown(CQNToolBar* bar) { return bar->GetWidget()->isVisible(); }

  platform::ModuleHandle module = nullptr;
  std::unique_ptr<CWinApp> app;
  ShellFrame* main = nullptr;
  std::map<UINT, CQNToolBar*> toolbars;
  std::vector<CQNBaseDlg*> opened;
};

TEST_F(Frames, ScreenOpensInAChildFrameWithItsTitle) {
  CQNBaseDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, screen->OwnerWindow());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetScreen(), screen);
  EXPECT_EQ(frame->GetParent()->m_hWnd, main->m_hWndMDIClient);
  EXPECT_EQ(frame->GetMDIFrameEx(), main);
  EXPECT_EQ(frame->GetTitle(), "OskavinPRO") << "an untitled frame takes the program name";
  EXPECT_TRUE(screen->Visible());
  screen->CloseWindow();
  // Taken off the list so that teardown does not close a deleted screen.
  std::erase(opened, screen);
  EXPECT_EQ(FGetWinIFList()->GetCount(), 0) << "the frame deleted its screen";
}

TEST_F(Frames, ToolbarsFollowTheActiveChild) {
  auto* child = new ScreenFrame;
  ASSERT_TRUE(child->CreateWnd(nullptr, "child", 0x40CF0000, CFrameWnd::rectDefault, main));
  struct Step {
    // A null child stands for no active screen, where only the bars claimed by the shell stay.
    CWnd* active;
    bool offByUser;  // toolbar 300 switched off by the user first
    bool shown257, shown300, shown301;
  } steps[] = {
      {child, false, true, true, false},
      {nullptr, false, true, false, false},
      {child, true, true, false, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    // The user's choice persists in the toolbar, so this step comes last: 300 must stay hidden
    // although the active child claims it.
    if (s.offByUser) toolbars[300]->SetVisible(FALSE);
    // Called directly, so this test covers the choice of bars apart from MDI activation.
    main->SwitchToolbar(s.active, nullptr);
    EXPECT_EQ(Shown(toolbars[257]), s.shown257) << "step " << i;
    EXPECT_EQ(Shown(toolbars[300]), s.shown300) << "step " << i;
    EXPECT_EQ(Shown(toolbars[301]), s.shown301) << "step " << i;
    ++i;
  }
  child->DestroyWindow();
}

// As the user activates screens: the bars of the active screen's frame
// show, a frame that claims none of them (as the quote board's) hides
// them, and so does the close of the last screen.
TEST_F(Frames, ToolbarsFollowTheScreenTheUserActivates) {
  auto* chart = new ScreenFrame;
  ASSERT_TRUE(chart->CreateWnd(nullptr, "chart", 0x40CF0000, CFrameWnd::rectDefault, main));
  auto* board = new CQNChildFrm;
  ASSERT_TRUE(board->CreateWnd(nullptr, "board", 0x40CF0000, CFrameWnd::rectDefault, main));
  struct Step {
    CWnd* activated;
    const char* name;
    bool shown300;
  } steps[] = {{chart, "chart", true}, {board, "board", false}, {chart, "chart", true}};
  // The chart comes up twice, to show that a bar hidden for the board returns.
  for (const Step& s : steps) {
    // No direct SwitchToolbar call here: activation alone has to lead to the switch.
    main->MDIActivate(s.activated);
    EXPECT_EQ(main->MDIGetActive(), s.activated) << s.name;
    EXPECT_TRUE(Shown(toolbars[257])) << s.name;
    EXPECT_EQ(Shown(toolbars[300]), s.shown300) << s.name;
  }
  // The board is not the active child at this point, so its end must not change the bars.
  board->DestroyWindow();
  EXPECT_TRUE(Shown(toolbars[300])) << "the chart stays active";
  chart->DestroyWindow();
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  EXPECT_FALSE(Shown(toolbars[300])) << "no screen is active";
  EXPECT_TRUE(Shown(toolbars[257]));
}

TEST_F(Frames, HiddenCaptionStripDragsAndLockSuppressesRedraw) {
  CQNBaseDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, screen->OwnerWindow());
  frame->TitleBarVisible(FALSE);
  EXPECT_FALSE(frame->GetStyle() & WS_CAPTION);
  RECT window;
  frame->GetWindowRect(&window);
  int w = window.right - window.left;
  RECT strip = frame->StripRect();
  EXPECT_EQ(strip.left, w / 10);
  // The tenth is rounded down before it is multiplied. A width of 365 gives a strip from 36 to
  // 180, where half the width would give 182.
  EXPECT_EQ(strip.right, (w / 10) * 5);
  // WM_NCHITTEST carries screen coordinates in two 16-bit halves. The point lies just inside the
  // strip's left end, one pixel below the window's top.
  LPARAM inside = MAKELPARAM(WORD(window.left + strip.left + 2), WORD(window.top + 1));
  EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, inside), HTCAPTION);
  // Same column but 40 pixels down, below the strip, where the frame must not act as a caption.
  LPARAM below = MAKELPARAM(WORD(window.left + strip.left + 2), WORD(window.top + 40));
  EXPECT_NE(frame->SendMessage(WM_NCHITTEST, 0, below), HTCAPTION);
  // Over the caption area the pointer must show that the frame can be moved.
  frame->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frame->m_hWnd), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
  EXPECT_EQ(frame->GetWidget()->cursor().shape(), Qt::SizeAllCursor);

  // Dragging the strip moves the frame.
  frame->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  auto* grip = frame->GetWidget()->findChild<QWidget*>("GripStrip");
  ASSERT_NE(grip, nullptr);
  ASSERT_TRUE(grip->isVisible());
  // The pointer goes from (3, 2) to (53, 22), a shift of 50 and 20. The frame was put at (40, 30),
  // so it must end at (90, 50).
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(3, 2));
  QTest::mouseMove(grip, QPoint(53, 22));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(53, 22));
  RECT moved;
  frame->GetWindowRect(&moved);
  frame->GetParent()->ScreenToClient(&moved);
  EXPECT_EQ(moved.left, 90);
  EXPECT_EQ(moved.top, 50);
  EXPECT_TRUE(frame->StoredRect().IsRecorded()) << "the end of the move records the position";

  frame->LockNCDraw();
  // The flags do not ask for a suppressed redraw, so finding SWP_NOREDRAW afterwards shows that
  // the lock added it.
  WINDOWPOS pos{frame->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
  frame->SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  EXPECT_TRUE(pos.flags & SWP_NOREDRAW);
  frame->UnlockNCDraw();
  frame->TitleBarVisible(TRUE);
  EXPECT_TRUE(frame->GetStyle() & WS_CAPTION);
}

TEST_F(Frames, RatioPositioningOfAFrame) {
  CQNBaseDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, screen->OwnerWindow());
  frame->SetWindowPos(nullptr, 10, 20, 100, 200, SWP_NOZORDER);
  // Called after the frame is placed, so that the ratios below start from this position and size.
  frame->ResetCalcRect();
  // The ratios multiply to 1 (0.5 three times, then 8), so the frame must return exactly to where
  // it was. Whole pixels at each step would not do: a width of 100 would go to 50, 25 and 12, then
  // come back as 96.
  for (float ratio : {0.5f, 0.5f, 0.5f, 8.0f}) {
    HDWP batch = BeginDeferWindowPos(1);
    // The batch handle is replaced by the returned one, as with DeferWindowPos, because the
    // structure may move when it grows.
    batch = frame->DeferWindowPosWithRatio(batch, 0, 0, ratio, ratio);
    EXPECT_TRUE(EndDeferWindowPos(batch));
  }
  RECT rect;
  frame->GetWindowRect(&rect);
  frame->GetParent()->ScreenToClient(&rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 110);
  EXPECT_EQ(rect.bottom, 220);
}

TEST_F(Frames, MainFrameFlashesWithItsOwnTimer) {
  EXPECT_TRUE(main->FlashWindowEx(qnwinif::FLASHW_TIMERNOFG, 3, 0));
  // The ticks are sent by hand, so the test does not wait on the clock. Five are sent for a count
  // of three, to show that the extra ones do no harm.
  for (int i = 0; i < 5; ++i) main->SendMessage(WM_TIMER, qnwinif::kFlashTimer, 0);
  // KillTimer answers FALSE when no such timer exists, which is how the test sees that flashing
  // has ended.
  EXPECT_FALSE(main->KillTimer(qnwinif::kFlashTimer)) << "the timer ended after three steps";
  // With a count of 60 and no ticks sent, only the focus message can end this one.
  main->FlashWindowEx(qnwinif::FLASHW_TIMERNOFG, 60, 0);
  main->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_FALSE(main->KillTimer(qnwinif::kFlashTimer)) << "focus stopped it";
}

TEST(DocumentTitles, TheFirstTitleStaysInFront) {
  struct Doc : CQNDocument {};
  Doc doc;
  struct Step {
    const char* title;
    // The third step shows that a later title replaces the second part and is not added to it.
    const char* shown;
  } steps[] = {{"A", "A"}, {"B", "A - B"}, {"C", "A - C"}};
  for (const Step& s : steps) {
    doc.SetTitle(s.title);
    EXPECT_EQ(doc.GetTitle(), s.shown) << s.title;
  }
}

TEST_F(Frames, DocumentTemplateScreensShareTheirTemplate) {
  CMapStringToString none;
  // Create mode 5 needs a registered document template, so without one the call has to answer
  // null.
  EXPECT_EQ(FCreateWndObject("WinIFProbe.dll", main, 5, &none, 1, SW_SHOW), nullptr)
      << "no document manager yet";
  // The application takes over the template and deletes it with its document manager.
  app->AddDocTemplate(new CMultiDocTemplate(1, RUNTIME_CLASS(CQNDocument), RUNTIME_CLASS(CQNChildFrm),
                                            RUNTIME_CLASS(CQnView)));
  ProbeRecord* record = reinterpret_cast<ProbeRecord* (*)()>(platform::FindExport(module, "WinIFProbeRecord"))();
  // The record lives in the library and can hold counts from earlier use, so the counter starts
  // from zero here.
  record->templatesMade = 0;
  // No init map is passed; the registry then supplies its own, so the library still receives its
  // name.
  CQNBaseDlg* first = FCreateWndObject("WinIFProbe.dll", main, 5, nullptr, 1, SW_SHOW);
  ASSERT_NE(first, nullptr);
  opened.push_back(first);
  CQNBaseDlg* second = FCreateWndObject("WinIFProbe.dll", main, 5, nullptr, 1, SW_SHOW);
  ASSERT_NE(second, nullptr);
  opened.push_back(second);
  EXPECT_EQ(record->templatesMade, 1) << "one template per library";
  ASSERT_NE(first->GetDocTemplate(), nullptr);
  EXPECT_EQ(first->GetDocTemplate(), second->GetDocTemplate());
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, first->OwnerWindow());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetScreen(), first);
  CDocument* document = frame->GetActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetTitle(), "ProbeDoc") << "the template's document name, no number";
  // The template's document name is the first title and stays in front, so the screen's titles
  // only change the part after it.
  first->SetFrmTitle("USDJPY");
  EXPECT_EQ(document->GetTitle(), "ProbeDoc - USDJPY");
  first->SetFrmTitle("EURJPY");
  EXPECT_EQ(document->GetTitle(), "ProbeDoc - EURJPY");
}

// A pop-up screen told its title while still hidden keeps its caption until
// it is shown, then shows that title; a shown one takes a new title at once.
TEST_F(Frames, APopUpScreenTitledWhileHiddenShowsItsTitleOnceShown) {
  // Create mode 4 puts the screen in a pop-up frame, and SW_HIDE leaves that frame hidden for the
  // first half of the test.
  CQNBaseDlg* screen = FCreateWndObject("WinIFProbe.dll", main, 4, nullptr, 1, SW_HIDE);
  ASSERT_NE(screen, nullptr);
  opened.push_back(screen);
  CWnd* host = screen->OwnerWindow();
  ASSERT_NE(host, nullptr);
  ASSERT_FALSE(host->IsWindowVisible());
  CString before;
  // Compared with what the caption was, not with a fixed text, so the test does not depend on the
  // default caption.
  host->GetWindowText(before);
  screen->SetFrmTitle("Optimise - Cross(EUR/JPY)");
  CString caption;
  host->GetWindowText(caption);
  EXPECT_EQ(caption, before) << "a hidden host keeps its caption";
  screen->ShowWnd(TRUE);
  host->GetWindowText(caption);
  EXPECT_EQ(caption, "Optimise - Cross(EUR/JPY)");
  screen->SetFrmTitle("Optimise - Cross(USD/JPY)");
  host->GetWindowText(caption);
  EXPECT_EQ(caption, "Optimise - Cross(USD/JPY)");
}

TEST_F(Frames, SymbolLinkGroupsAreTakenOnlyAsDecimalsUpToFifteen) {
  CQNBaseDlg* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->LinkButtonData(), "15") << "a new screen is not linked";
  // Rows run in order on one screen, and a refused text leaves the group of the row before: "16"
  // keeps 0 and "99" keeps 14. "07" is taken as 7, but the three characters of "013" are refused,
  // as are a sign, a letter, an empty text and a trailing blank.
  struct Case {
    const char* text;
    const char* group;  // the group afterwards
  } cases[] = {{"3", "3"},   {"0", "0"},  {"16", "0"}, {"-1", "0"}, {"x", "0"}, {"", "0"}, {"1 ", "0"},
               {"013", "0"}, {"13", "13"}, {"14", "14"}, {"99", "14"}, {"15", "15"}, {"07", "7"}};
  for (const Case& c : cases) {
    screen->LinkButtonData(c.text);
    EXPECT_EQ(screen->LinkButtonData(), c.group) << "'" << c.text << "'";
  }
}

TEST_F(Frames, AColourGroupTellsTheMainWindowAndFollowsItsOwnGroup) {
  CQNBaseDlg* screen = Open("a");
  ASSERT_NE(screen, nullptr);
  ProbeRecord* record = reinterpret_cast<ProbeRecord* (*)()>(platform::FindExport(module, "WinIFProbeRecord"))();
  // A change is told only from a colour group; the listener and an
  // unlinked screen keep it to themselves.
  struct Tell {
    // The rows take the edges: 0 and 13 are the first and last colour groups, 14 is the listener
    // and 15 is unlinked.
    const char* group;
    bool told;
  } tells[] = {{"0", true}, {"13", true}, {"14", false}, {"15", false}};
  for (const Tell& t : tells) {
    // Emptied for each row, so that only this row's notification is compared.
    main->told.clear();
    screen->LinkButtonData(t.group);
    // The probe screen is told through its text command to report a symbol change. The group is
    // appended to the symbol, so a value left from an earlier row cannot pass for this one.
    screen->CallFunction(0, CString("notify EURJPY") + t.group, 0, 0, 0);
    const std::string symbol = std::string("EURJPY") + t.group;
    // The screen remembers its symbol in every group, even when the main window is not told.
    EXPECT_EQ(screen->LastChangedSymbol(), symbol.c_str()) << t.group;
    const std::vector<ShellFrame::Told> expected =
        t.told ? std::vector<ShellFrame::Told>{{screen, std::atoi(t.group), symbol}} : std::vector<ShellFrame::Told>{};
    EXPECT_EQ(main->told, expected) << t.group;
  }
  // A change told to the screen (the sender's group in lParam) is followed
  // in the same group, by the listener from any colour group, and never by
  // an unlinked screen or from a group out of range.
  struct Listen {
    const char* own;
    LPARAM sender;
    bool follows;
  } listens[] = {{"4", 4, true},  {"4", 5, false},   {"0", 0, true},   {"14", 0, true},  {"14", 13, true},
                 {"14", 14, false}, {"14", 15, false}, {"15", 15, false}, {"15", 4, false}, {"4", -1, false},
                 {"4", 20, false}};
  const UINT listen = qnwinif::ListenChangeSymbolMessage();
  for (const Listen& l : listens) {
    // The record outlives each row, so it is emptied before the next message.
    record->listened.clear();
    screen->LinkButtonData(l.own);
    // Set beforehand so that the expected record is known: the screen's name "a", a colon and this
    // symbol.
    screen->LastChangedSymbol("GBPJPY");
    // The answer says whether the screen followed the change, and the record below confirms that
    // its own handler ran or did not.
    const LRESULT answer = screen->SendMessage(listen, 0, l.sender);
    EXPECT_EQ(answer, l.follows ? 1 : 0) << l.own << " from " << l.sender;
    EXPECT_EQ(record->listened, l.follows ? std::vector<std::string>{"a:GBPJPY"} : std::vector<std::string>{})
        << l.own << " from " << l.sender;
  }
}

// The frame's placement: a first start (nothing saved) opens centred on the
// work area over most of it; a saved placement comes back as it was saved.
TEST_F(Frames, FirstShowTakesMostOfTheWorkAreaAndASavedPlacementComesBack) {
  const std::string store = std::string(QN_BIN_DIR) + "/winif_placement_registry";
  // A file left by an interrupted run would count as a saved placement and spoil the first start.
  std::remove(store.c_str());
  ::setenv("QN_REGISTRY_FILE", store.c_str(), 1);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  // Opens a frame, reports its shown rectangle and destroys it. DestroyWindow does not pass
  // through OnClose, where the placement is saved, so showing a frame here leaves the store as it
  // was.
  auto showFrame = [](CRect* placed) {
    auto* frame = new CQNMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault));
    frame->ShowWindowEX(SW_SHOWNORMAL);
    // Where the user sees it: a saved placement is put on the frame's widget.
    const QRect shown = frame->GetWidget()->geometry();
    *placed = CRect(shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height());
    // And where the program finds it.
    CRect asked;
    frame->GetWindowRect(&asked);
    EXPECT_EQ(asked, *placed) << "the window's rectangle is the shown one";
    frame->DestroyWindow();
  };
  CRect first;
  showFrame(&first);
  // Four fifths is a looser bound than the nine tenths the frame asks for, which leaves room for
  // rounding.
  EXPECT_GE(first.Width(), (work.right - work.left) * 4 / 5);
  EXPECT_GE(first.Height(), (work.bottom - work.top) * 4 / 5);
  EXPECT_TRUE(CRect(work).PtInRect(first.TopLeft()) && first.right <= work.right && first.bottom <= work.bottom)
      << "within the work area";
  // An odd remainder cannot be split evenly. A work area 1366 wide gives a frame of 1229 and 137
  // left over, so 68 on one side and 69 on the other.
  EXPECT_LE(std::abs((first.left - work.left) - (work.right - first.right)), 1) << "centred across";
  EXPECT_LE(std::abs((first.top - work.top) - (work.bottom - first.bottom)), 1) << "centred down";

  {
    auto* frame = new CQNMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(30, 40, 530, 440)));
    // Saved explicitly, since this frame too is destroyed without a close.
    EXPECT_TRUE(CXTPWindowPos().SaveWindowPos(frame->GetWidget()));
    frame->DestroyWindow();
  }
  CRect again;
  showFrame(&again);
  EXPECT_EQ((std::vector<LONG>{again.left, again.top, again.right, again.bottom}), (std::vector<LONG>{30, 40, 530, 440}))
      << "the saved placement, not the first start's";
  ::unsetenv("QN_REGISTRY_FILE");
  // Removed along with the setting, so later tests do not find this placement.
  std::remove(store.c_str());
}

TEST_F(Frames, Picture) {
  CQNBaseDlg* first = Open();
  CQNBaseDlg* second = Open();
  ASSERT_TRUE(first && second);
  first->OwnerWindow()->SetWindowText("USDJPY");
  // One frame keeps its caption and one loses it, so the picture shows both kinds.
  DYNAMIC_DOWNCAST(CQNChildFrm, second->OwnerWindow())->TitleBarVisible(FALSE);
  second->OwnerWindow()->SetWindowPos(nullptr, 330, 60, 360, 240, SWP_NOZORDER);
  main->SwitchToolbar(second->OwnerWindow(), nullptr);
  // Lets pending layout and paint events run before the window is grabbed.
  QCoreApplication::processEvents();
  QImage picture = main->GetWidget()->grab().toImage();
  ASSERT_TRUE(picture.save(QString(QN_BIN_DIR) + "/winif_mdi_frames.png"));
  // Only the picture's size is checked; its content is left for a person to look at.
  EXPECT_GT(picture.width(), 400);
}

}  // namespace
