// Workspaces in the running main frame: tabs and their windows, screens
// made in the current workspace, saving and loading, arrangements, renames,
// the symbol link, the start-up options and the start-up restore.
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "QNMenuConfig.h"
#include "QNWinIF.h"
#include "QNWinIFManager.h"
#include "WorkspaceFile.h"
#include "WorkspaceMDIClient.h"
#include "WorkspaceTabCtrl.h"
#include "platform/loader.h"
#include "probe.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "qntest/KillWhileSaving.h"

using namespace shelltest;

namespace {

// The fixture runs the real main frame with a menu of one screen, number 10, which Open launches.
// A modal hook stands in for the user: it picks the path in fileAnswer in file dialogs, notes the
// size of menus and dismisses them, and answers other dialogs with dialogAnswer while counting
// them. A test sets these members before the step that brings up the dialog, and then checks the
// tabs, the saved files and the counters.
class Workspaces : public ShellFrame {
 protected:
  void SetUp() override {
    ShellFrame::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before frame is used.
    if (HasFatalFailure()) return;
    // The second field of a row ties it to its parent and the first is the number LaunchScreen
    // looks up: 10 leads to the probe library's screen.
    ASSERT_TRUE(CQNMenuConfig::Instance()->Parse(
        "[GROUPMENUSTART]\r\n[GROUPMENUEND]\r\n[TOPMENUSTART]\r\n1000|0|Main|||||||||\r\n[TOPMENUEND]\r\n"
        "[SUBMENUSTART]\r\n10|0|Probe|x|D|P|WinIFProbe.dll||M|||\r\n[SUBMENUEND]\r\n"));
    // The start-up restore runs when the test asks for it, not from the frame's timers.
    frame->KillTimer(1);
    frame->KillTimer(4);
    // Without an answer from here a modal loop would wait for a user and the test would hang. An
    // empty fileAnswer cancels the file dialog. The last branch takes every kind not named above
    // it, so the save prompt is counted there too.
    previousHook = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind == platform::mfc::ModalLoop::FileDialog && loop.fileDialog) {
        if (fileAnswer.empty()) return IDCANCEL;
        loop.fileDialog->SetPathName(fileAnswer.c_str());
        return IDOK;
      }
      if (loop.kind == platform::mfc::ModalLoop::Menu) {
        menus.push_back(loop.menu ? static_cast<int>(loop.menu->GetMenuItemCount()) : -1);
        return 0;
      }
      ++dialogs;
      return dialogAnswer;
    });
  }
  void TearDown() override {
    // The hook refers to members of this fixture, so it goes before the base class takes the frame
    // down.
    platform::mfc::SetModalHook(previousHook);
    ShellFrame::TearDown();
  }
  CWorkspaceTabCtrl& Tabs() { return frame->WorkspaceTabs(); }
  CQNBaseDlg* Open() { return CQNMenuConfig::Instance()->LaunchScreen(10, nullptr, SW_SHOWNORMAL); }
  // The title the frame shows for the current workspace.
  std::string Title() { return frame->GetTitle().GetString(); }
  std::string fileAnswer;
  INT_PTR dialogAnswer = 1006;  // the save prompt's "no"
  int dialogs = 0;
  std::vector<int> menus;  // item counts of the menus tracked
  platform::mfc::ModalHook previousHook;
};

TEST_F(Workspaces, ScreensOpenInTheCurrentWorkspace) {
  ASSERT_FALSE(Tabs().HasWorkspaces());
  CQNBaseDlg* first = Open();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Tabs().HasWorkspaces()) << "the first screen makes a default workspace";
  CWorkspaceMDIClient* one = Tabs().Current();
  ASSERT_NE(one, nullptr);
  // The expected caption is converted because the program holds its texts in Shift-JIS, while the
  // literals here are UTF-8. The number at its end is the workspace's serial.
  EXPECT_EQ(one->GetCaption(), Sjis("ワークスペース : ") + CString(std::to_string(one->GetSerial()).c_str()));
  // The frame's MDI client handle has to move with the current workspace; it is checked again
  // after the switch back to the first tab.
  EXPECT_EQ(frame->m_hWndMDIClient, one->m_hWnd);
  ASSERT_EQ(one->ChildFrames().size(), 1u);
  EXPECT_TRUE(one->ContainsWindow(first->OwnerWindow()->m_hWnd));
  EXPECT_TRUE(Tabs().CurrentHasWindows());
  EXPECT_NE(Title().find(one->GetCaption().GetString()), std::string::npos) << platform::SjisToUtf8(Title());

  Tabs().SelectDefaultTab();
  CWorkspaceMDIClient* two = Tabs().Current();
  ASSERT_NE(two, one);
  EXPECT_EQ(two->GetSerial(), one->GetSerial() + 1);
  EXPECT_FALSE(Tabs().CurrentHasWindows());
  EXPECT_FALSE(one->IsWindowVisible()) << "only the current workspace shows";
  CQNBaseDlg* second = Open();
  // The new screen must go to the second workspace and leave the first one's list at one window.
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(two->ContainsWindow(second->OwnerWindow()->m_hWnd));
  EXPECT_EQ(one->ChildFrames().size(), 1u);

  // Back to the first tab: its screen is the active one again.
  Tabs().SetCurSel(0);
  EXPECT_EQ(Tabs().Current(), one);
  EXPECT_EQ(frame->m_hWndMDIClient, one->m_hWnd);
  EXPECT_TRUE(one->IsWindowVisible());
  // The workspace remembers its own active window: the first screen is active again although the
  // second was opened later in the other tab.
  EXPECT_EQ(Tabs().GetActiveChildFrame(), first->OwnerWindow());

  // A closed screen leaves its workspace's list.
  first->OwnerWindow()->SendMessage(WM_CLOSE);
  EXPECT_TRUE(one->ChildFrames().empty());
  // Closing a modified workspace asks first; "cancel" keeps it.
  dialogAnswer = 1008;
  EXPECT_EQ(Tabs().CloseCurrent(), 0);
  EXPECT_EQ(Tabs().GetCount(), 2);
  dialogAnswer = 1006;
  EXPECT_EQ(Tabs().CloseCurrent(), 1);
  EXPECT_EQ(Tabs().GetCount(), 1);
  EXPECT_EQ(Tabs().Current(), two) << "the remaining tab becomes current";
}

TEST_F(Workspaces, SavedWorkspacesLoadTheirScreensBack) {
  CQNBaseDlg* a = Open();
  CQNBaseDlg* b = Open();
  ASSERT_TRUE(a && b);
  CWorkspaceMDIClient* w = Tabs().Current();
  // The two windows get different places so that the first one can be told by its rectangle after
  // the load, which also checks the order of the windows.
  a->OwnerWindow()->MoveWindow(10, 20, 300, 200);
  b->OwnerWindow()->MoveWindow(320, 40, 250, 180);
  EXPECT_TRUE(w->IsModified());
  const fs::path file = home->root / "user" / "morning.qws";
  fs::create_directories(file.parent_path());
  // The workspace has no path yet, so saving it asks for one, and the hook gives this path as the
  // answer.
  fileAnswer = file.string();
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  EXPECT_FALSE(w->IsModified());
  EXPECT_EQ(std::string(w->GetPath().GetString()), file.string());
  EXPECT_STREQ(w->GetName(), "morning") << "saved under a new name, the workspace takes the file's title";
  EXPECT_EQ(std::string(RecentWorkspaceFile(0).GetString()), file.string());

  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  EXPECT_FALSE(Tabs().HasWorkspaces());
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  ASSERT_EQ(Tabs().GetCount(), 1);
  CWorkspaceMDIClient* loaded = Tabs().Current();
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->GetName(), "morning");
  ASSERT_EQ(loaded->ChildFrames().size(), 2u);
  CRect first;
  // GetWindowRect gives screen coordinates, so they are brought into the workspace's own before
  // the comparison. The window was placed at 10, 20 with a size of 300 by 200, which makes the
  // right edge 310 and the bottom 220.
  CWnd::FromHandle(loaded->ChildFrames()[0])->GetWindowRect(&first);
  loaded->ScreenToClient(&first);
  EXPECT_EQ(first, CRect(10, 20, 310, 220));
  // Opening it again selects the tab instead.
  Tabs().SelectDefaultTab();
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  EXPECT_EQ(Tabs().GetCount(), 2);
  EXPECT_EQ(Tabs().Current(), loaded);
  EXPECT_EQ(Tabs().OpenWorkspace((home->root / "none.qws").c_str()), 0);

  // The recent-file command opens it again; an entry whose file is gone leaves the list.
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  frame->SendMessage(WM_COMMAND, 57616, 0);
  ASSERT_EQ(Tabs().GetCount(), 1);
  EXPECT_STREQ(Tabs().Current()->GetName(), "morning");
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  // The file goes while its entry is still in the list. The same command then opens nothing and
  // takes the entry out, and as it was the only one the list is empty.
  fs::remove(file);
  frame->SendMessage(WM_COMMAND, 57616, 0);
  EXPECT_FALSE(Tabs().HasWorkspaces());
  EXPECT_TRUE(RecentWorkspaceFile(0).IsEmpty());
}

// Serves every message posted so far on this thread: a note posted now
// arrives behind them.
void ServePostedMessages() {
  // Posted messages of a thread are served in the order they were posted, so when this flag is set
  // all earlier ones have been handled.
  bool arrived = false;
  HWND note = CreateMessageWindow("QnWorkspaceTestNote", "", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) arrived = true;
    return 0;
  });
  PostMessage(note, WM_USER, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return arrived; }));
  // The window's procedure refers to the local flag, so the window has to go before the function
  // returns.
  DestroyWindow(note);
}

// A workspace just loaded is unchanged, also once the notes of placing its
// windows have come in: closing it asks nothing. Moving, opening or closing
// a window changes it, and then closing asks.
TEST_F(Workspaces, OnlyAChangedWorkspaceAsksToBeSaved) {
  CQNBaseDlg* a = Open();
  ASSERT_NE(a, nullptr);
  a->OwnerWindow()->MoveWindow(10, 20, 300, 200);
  const fs::path file = home->root / "user" / "quiet.qws";
  fs::create_directories(file.parent_path());
  fileAnswer = file.string();
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);

  // Each case loads the same file again, and no case saves it, since the prompt is answered with
  // no. A change made in one case therefore does not reach the next.
  struct Change {
    const char* name;
    std::function<void()> make;  // empty: none
    bool asks;
  };
  const Change changes[] = {
      {"none", {}, false},
      {"a window moved", [this] { CWnd::FromHandle(Tabs().Current()->ChildFrames()[0])->MoveWindow(40, 50, 300, 200); },
       true},
      {"a window opened", [this] { Open(); }, true},
      {"a window closed", [this] { ::SendMessage(Tabs().Current()->ChildFrames()[0], WM_CLOSE, 0, 0); }, true},
  };
  for (const Change& c : changes) {
    ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1) << c.name;
    // The notes from placing the loaded windows are served before the change is made. If they
    // alone marked the workspace as changed, the first case, which changes nothing, would fail.
    ServePostedMessages();
    if (c.make) {
      c.make();
      ServePostedMessages();
    }
    // Counting starts here, so only the prompt from closing the workspace is in the number
    // compared below.
    dialogs = 0;
    dialogAnswer = 1006;
    EXPECT_EQ(Tabs().Current()->IsModified(), c.asks ? TRUE : FALSE) << c.name;
    ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1) << c.name;
    EXPECT_EQ(dialogs, c.asks ? 1 : 0) << c.name;
  }

  // A screen whose state reads back in another form than it was saved in
  // is unchanged after the load; a setting changed after it is a change.
  platform::ModuleHandle module = platform::LoadModule("WinIFProbe.dll");
  ASSERT_NE(module, nullptr);
  // The probe library exports a function that returns its record. Through it the test sets what
  // the probe screens give as their state and reads what they were told.
  ProbeRecord* record = reinterpret_cast<ProbeRecord* (*)()>(platform::FindExport(module, "WinIFProbeRecord"))();
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  record->saveValue = "as written";
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  // The file holds the state as written, but from now on the screen reports another one. The
  // workspace must still count as unchanged, so the comparison is with the state taken after the
  // load and not with the file's bytes.
  record->saveValue = "as read back";
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  ServePostedMessages();
  EXPECT_FALSE(Tabs().Current()->IsModified()) << "the restored state is the loaded one";
  // Nothing tells the workspace about this change. It is found because IsModified looks at the
  // state the screens give when it is asked.
  record->saveValue = "changed";
  EXPECT_TRUE(Tabs().Current()->IsModified()) << "a setting changed after the load";
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  // The record belongs to the library and not to this test, so the value is cleared for the
  // screens opened after this.
  record->saveValue = "";

  // A maximised window follows its workspace's size: no change either.
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  CWnd::FromHandle(Tabs().Current()->ChildFrames()[0])->ShowWindow(SW_MAXIMIZE);
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  ASSERT_TRUE(CWnd::FromHandle(Tabs().Current()->ChildFrames()[0])->IsZoomed());
  ServePostedMessages();
  // Resizing the frame resizes the workspace and with it the maximised window. That window moves
  // without the user having moved it, so it must not count as a change, unlike the moved window in
  // the table above.
  frame->MoveWindow(0, 0, 900, 640);
  ServePostedMessages();
  dialogs = 0;
  EXPECT_FALSE(Tabs().Current()->IsModified()) << "the maximised window followed the workspace";
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  EXPECT_EQ(dialogs, 0);
}

// A saved workspace damaged afterwards (cut, counts changed, bytes added)
// opens nothing of itself: the user is told, the open tabs stay as they
// were, and the whole file still opens.
TEST_F(Workspaces, ADamagedWorkspaceIsToldAndOpensNothing) {
  ASSERT_TRUE(Open() && Open());
  const fs::path file = home->root / "user" / "damaged.qws";
  fs::create_directories(file.parent_path());
  fileAnswer = file.string();
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  std::ifstream in(file, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::vector<std::string> boxes;
  // This hook keeps its texts in a local vector, so the previous one is put back further down,
  // before the vector goes out of scope.
  const platform::MessageBoxHook previous =
      platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
      });
  std::string moreRecords = whole;
  // The record count follows the version "1.5", the reserved word and the name.
  moreRecords[4 + 4 + 1 + static_cast<unsigned char>(whole[8])] = 9;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut in the header", whole.substr(0, 6)},
      {"cut at half", whole.substr(0, whole.size() / 2)},
      {"last byte cut", whole.substr(0, whole.size() - 1)},
      {"more records stated", moreRecords},
      {"garbage after the end", whole + "xx"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(Tabs().OpenWorkspace(file.c_str()), 0) << c.name;
    // No tab is open before the attempt, so even an empty workspace left behind by a failed load
    // would show here.
    EXPECT_FALSE(Tabs().HasWorkspaces()) << c.name;
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_NE(boxes[0].find(file.string()), std::string::npos) << c.name << ": " << boxes[0];
    EXPECT_NE(boxes[0].find(FGetIdMsg("RAZU_FILE_DAMAGED").substr(0, 8)), std::string::npos) << boxes[0];
  }
  platform::SetMessageBoxHook(previous);
  // With the good bytes back at the same path, both windows open, so a refusal leaves nothing
  // behind that blocks a later load of that file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
  ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
  EXPECT_EQ(Tabs().Current()->ChildFrames().size(), 2u);
}

// The tab state saved over and over by a program killed at random moments,
// each time after its current workspace was saved under a new name: the
// state read back names the last whole list or the new one.
TEST_F(Workspaces, AKilledStateSaveLeavesTheLastTabListOrTheNewOne) {
  ASSERT_NE(Open(), nullptr);
  CWorkspaceMDIClient* workspace = Tabs().Current();
  ASSERT_NE(workspace, nullptr);
  const fs::path folder = home->root / "user" / "killed";
  fs::create_directories(folder);
  auto file = [&](int version) { return (folder / ("ws" + std::to_string(version) + ".qws")).string(); };
  // A first workspace file and a first state are written before any kill, so there is a whole list
  // to read from the start.
  ASSERT_EQ(workspace->Save(file(0).c_str()), 1);
  ASSERT_EQ(Tabs().SaveState(), 1);
  const CString statePath = CQNWinIFManager::Instance()->PathName_User_State() + "\\WorkspaceState.Dat";
  qntest::KillWhileSaving(
      {},
      [&](int version) { return workspace->Save(file(version).c_str()) == 1 && Tabs().SaveState() == 1; },
      [&] {
        CWorkspaceState state(statePath);
        // The program has one tab throughout, so any other number of paths means that the list is
        // not whole.
        if (state.LoadState() != 1 || state.paths.GetCount() != 1) return -1;
        const std::string current = state.current.GetString();
        // The version is read from the file's name: for a path ending in /ws12.qws the number
        // starts three characters after the match, and atoi stops at the dot. The search runs from
        // the end, so folders with a similar name do no harm.
        const size_t name = current.rfind("/ws");
        return name == std::string::npos ? -1 : std::atoi(current.c_str() + name + 3);
      });
}

// Each window of a saved workspace comes back shown as it was: in its
// place, maximised over the workspace (its place kept for the restore), or
// minimised; the last one opened is the active window.
TEST_F(Workspaces, EachWindowComesBackShownAsItWasSaved) {
  const struct {
    const char* name;
    int show;
  } cases[] = {{"normal", SW_SHOWNORMAL}, {"maximised", SW_MAXIMIZE}, {"minimised", SW_MINIMIZE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQNBaseDlg* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The window gets its normal place before it is maximised or minimised; that place must come
    // back from the file in all three cases.
    screen->OwnerWindow()->MoveWindow(10, 20, 300, 200);
    screen->OwnerWindow()->ShowWindow(c.show);
    const fs::path file = home->root / "user" / (std::string(c.name) + ".qws");
    fs::create_directories(file.parent_path());
    fileAnswer = file.string();
    ASSERT_EQ(Tabs().SaveCurrent(), 1);
    ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);

    ASSERT_EQ(Tabs().OpenWorkspace(file.c_str()), 1);
    // The condition is never true, so this serves messages for the full 100 milliseconds and gives
    // the loaded window time to settle.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    CWorkspaceMDIClient* loaded = Tabs().Current();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->ChildFrames().size(), 1u);
    CWnd* child = CWnd::FromHandle(loaded->ChildFrames()[0]);
    EXPECT_EQ(child->IsZoomed() != FALSE, c.show == SW_MAXIMIZE);
    EXPECT_EQ(child->IsIconic() != FALSE, c.show == SW_MINIMIZE);
    EXPECT_TRUE(child->IsWindowVisible());
    WINDOWPLACEMENT placement{};
    // The length has to be filled in before the call, as the Windows structure requires.
    placement.length = sizeof placement;
    ASSERT_TRUE(child->GetWindowPlacement(&placement));
    // The normal place is compared and not the place on the screen, since a maximised or minimised
    // window is shown somewhere else.
    EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(10, 20, 310, 220));
    if (c.show == SW_MAXIMIZE) {
      CRect area, shown;
      loaded->GetClientRect(&area);
      child->GetWindowRect(&shown);
      // The window's rectangle is in screen coordinates and the client area starts at 0, 0, so one
      // has to be converted before they can be compared.
      loaded->ScreenToClient(&shown);
      EXPECT_EQ(shown, area) << "fills the workspace";
    }
    ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  }
}

TEST_F(Workspaces, TilingSplitsTheAreaEqually) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(Open(), nullptr);
  CWorkspaceMDIClient* w = Tabs().Current();
  CRect client;
  w->GetClientRect(&client);
  Tabs().TileCurrentVertically();
  // The width is kept as a fraction and each left edge is rounded by itself, so the rounding does
  // not add up. At a width of 1000 the step is 333.33: the edges are 0, 333 and 667, and each
  // window is 333 wide.
  const float step = static_cast<float>(client.Width()) / 3;
  for (size_t i = 0; i < 3; ++i) {
    CRect r;
    CWnd::FromHandle(w->ChildFrames()[i])->GetWindowRect(&r);
    w->ScreenToClient(&r);
    EXPECT_EQ(r.left, static_cast<int>(step * static_cast<float>(i) + 0.5f)) << i;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.Width(), static_cast<int>(step + 0.5f));
    EXPECT_EQ(r.Height(), client.Height());
  }
  // Stacked one above the other, even the last window has to start at the left edge and take the
  // full width.
  Tabs().TileCurrentHorizontally();
  CRect last;
  CWnd::FromHandle(w->ChildFrames()[2])->GetWindowRect(&last);
  w->ScreenToClient(&last);
  EXPECT_EQ(last.left, 0);
  EXPECT_EQ(last.Width(), client.Width());
}

TEST_F(Workspaces, RenamesAndTheSymbolLink) {
  CQNBaseDlg* a = Open();
  CQNBaseDlg* b = Open();
  CWorkspaceMDIClient* w = Tabs().Current();
  const CString before = w->GetCaption();
  w->Rename("a/b");
  EXPECT_EQ(w->GetCaption(), before) << "a name with a slash is refused";
  // An accepted name has to reach four places: the workspace's caption, its name, the title kept
  // by its child frames and the title of the main frame.
  w->Rename(Sjis("朝"));
  EXPECT_EQ(w->GetCaption(), Sjis("朝"));
  EXPECT_EQ(w->GetName(), Sjis("朝"));
  EXPECT_EQ(dynamic_cast<CQNChildFrm*>(a->OwnerWindow())->WorkspaceTitle(), Sjis("朝"));
  EXPECT_NE(Title().find(Sjis("朝").GetString()), std::string::npos);

  // The first argument is the source, which the broadcast leaves out; the other screen of the
  // workspace has to take the symbol.
  Tabs().BroadcastSymbolChange(a, "7203", 5);
  EXPECT_STREQ(b->LastChangedSymbol(), "7203");
  EXPECT_STRNE(a->LastChangedSymbol(), "7203") << "the source is not told";
}

// A screen that changes its symbol tells the main window; the screens of
// the current workspace in its group follow it, the listener too, those
// of another group, unlinked ones and those of another workspace do not.
TEST_F(Workspaces, ASymbolChangeReachesTheLinkedScreensOfTheCurrentWorkspace) {
  platform::ModuleHandle module = platform::LoadModule("WinIFProbe.dll");
  ASSERT_NE(module, nullptr);
  ProbeRecord* record = reinterpret_cast<ProbeRecord* (*)()>(platform::FindExport(module, "WinIFProbeRecord"))();
  // The name given at the launch is what the probe writes into its record, as in same:7203, so the
  // test can tell which screen followed. The link group is set once the screen exists.
  const auto open = [this](const char* name, const char* group) {
    CMapStringToString values;
    values.SetAt("Name", name);
    CQNBaseDlg* screen = CQNMenuConfig::Instance()->LaunchScreen(10, &values, SW_SHOWNORMAL);
    if (screen) screen->LinkButtonData(group);
    return screen;
  };
  // This screen is in the sender's group but in the first workspace, so only the workspace can
  // keep the symbol from it.
  CQNBaseDlg* elsewhere = open("elsewhere", "2");
  Tabs().SelectDefaultTab();
  CQNBaseDlg* sender = open("sender", "2");
  CQNBaseDlg* same = open("same", "2");
  CQNBaseDlg* other = open("other", "3");
  CQNBaseDlg* listener = open("listener", "14");
  CQNBaseDlg* unlinked = open("unlinked", "15");
  ASSERT_TRUE(elsewhere && sender && same && other && listener && unlinked);
  ASSERT_EQ(Tabs().Current()->ChildFrames().size(), 5u);

  record->listened.clear();
  sender->CallFunction(0, "notify 7203", 0, 0, 0);
  // The first wait ends as soon as the two expected screens have reported. The second runs its
  // full time, so that a third screen that should not follow would still be caught.
  PumpUntil([&] { return record->listened.size() >= 2; }, std::chrono::milliseconds(2000));
  PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  std::vector<std::string> followed = record->listened;
  // The order in which the screens are told is no part of the test, so the names are sorted before
  // the comparison.
  std::sort(followed.begin(), followed.end());
  EXPECT_EQ(followed, (std::vector<std::string>{"listener:7203", "same:7203"}));
  // Keeping the symbol and following it are two things: the unlinked screen and the one of another
  // group hold it as well, but they do not appear in the record.
  for (CQNBaseDlg* told : {same, other, listener, unlinked})
    EXPECT_STREQ(told->LastChangedSymbol(), "7203") << "every screen of the workspace keeps the symbol";
  EXPECT_STRNE(elsewhere->LastChangedSymbol(), "7203");

  // Only a live screen is read as the sender.
  record->listened.clear();
  // The number 12345 stands where the sender goes and belongs to no screen opened here. The
  // message is still answered with 1, but no screen may follow it.
  EXPECT_EQ(frame->SendMessage(qnwinif::NotifyChangeSymbolMessage(), 12345, 2), 1);
  PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_TRUE(record->listened.empty());
}

TEST_F(Workspaces, RenamingInPlaceAndTheTabStrip) {
  ASSERT_NE(Open(), nullptr);
  Tabs().SelectDefaultTab();
  ASSERT_NE(Open(), nullptr);
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  // The tab strip is found as a Qt widget by its object name, so that real mouse and key events
  // can be sent to it.
  auto* bar = frame->GetWidget()->findChild<QTabBar*>(QStringLiteral("TabCtrl12320"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->count(), 2);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(CWorkspaceTabCtrl::TabColor(1), CWorkspaceTabCtrl::TabColor(9)) << "eight colours in turn";
  EXPECT_NE(CWorkspaceTabCtrl::TabColor(1), CWorkspaceTabCtrl::TabColor(2));
  // Leaves a picture of the frame beside the binaries' folder for a person to look at; nothing is
  // checked on it.
  frame->GetWidget()->grab().toImage().save(
      QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_workspaces.png").string()));

  // A right click on the strip opens the tab menu; one in a workspace's empty area the area's menu.
  QContextMenuEvent click(QContextMenuEvent::Mouse, bar->tabRect(0).center(), bar->mapToGlobal(bar->tabRect(0).center()));
  QCoreApplication::sendEvent(bar, &click);
  Tabs().Current()->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Tabs().Current()->m_hWnd), 0);
  // The hook noted the number of items of each menu as it came up, so the two numbers show which
  // menu opened and in which order. It dismissed both, so no command ran.
  EXPECT_EQ(menus, (std::vector<int>{4, 14})) << "menu 274, then menu 232";

  // A double click on the current tab edits its caption in place.
  CWorkspaceMDIClient* current = Tabs().Current();
  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  auto* edit = bar->findChild<QLineEdit*>(QStringLiteral("TabEdit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->maxLength(), 30);
  edit->setText(QString::fromUtf8("夕方"));
  // Return takes the text over: the workspace must have the new name, and the strip must show the
  // same one. The strip holds Unicode, so its text is converted to Shift-JIS for the comparison.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(current->GetName(), Sjis("夕方"));
  EXPECT_EQ(platform::ToSjis(bar->tabText(1)), std::string(Sjis("夕方").GetString()));
  // Escape gives the workspace the caption it had.
  PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  // The editor is looked up by name and each one has the same name, so the wait above gives the
  // first time to go before the second is fetched.
  edit = bar->findChild<QLineEdit*>(QStringLiteral("TabEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("x:y"));
  // Escape drops the typed text, so the name from the first edit has to remain.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(current->GetName(), Sjis("夕方"));
}

TEST_F(Workspaces, StartupRestoreOpensTheWorkspacesOfTheLastExit) {
  ASSERT_NE(Open(), nullptr);
  const fs::path one = home->root / "one.qws", two = home->root / "two.qws";
  fileAnswer = one.string();
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  Tabs().SelectDefaultTab();
  fileAnswer = two.string();
  ASSERT_EQ(Tabs().SaveCurrent(), 1);
  // The first tab is made current before the state is saved, so the state names one as current
  // although two was saved last. The restores below depend on that difference.
  Tabs().SetCurSel(0);
  ASSERT_EQ(Tabs().SaveState(), 1);
  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);

  CStartupOptions options;
  options.showStartupDlg = 0;
  // The three values are tried in turn: 2 opens all workspaces of the list, 1 only the one that
  // was current, and 0 a single new workspace without windows. The start-up dialog is switched
  // off, so the option alone decides.
  options.startupOption = 2;
  options.Save();
  ASSERT_EQ(Tabs().RestoreOnStartup(options), 1);
  ASSERT_EQ(Tabs().GetCount(), 2);
  EXPECT_STREQ(Tabs().Current()->GetName(), "two") << "the last one opened is current";
  EXPECT_EQ(Tabs().GetWorkspace(0)->ChildFrames().size(), 1u);

  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  options.startupOption = 1;
  options.Save();
  ASSERT_EQ(Tabs().RestoreOnStartup(options), 1);
  ASSERT_EQ(Tabs().GetCount(), 1);
  EXPECT_STREQ(Tabs().Current()->GetName(), "one") << "the workspace that was current";

  ASSERT_EQ(Tabs().CloseAll(0, FALSE), 1);
  options.startupOption = 0;
  options.Save();
  ASSERT_EQ(Tabs().RestoreOnStartup(options), 1);
  EXPECT_EQ(Tabs().GetCount(), 1);
  EXPECT_TRUE(Tabs().Current()->ChildFrames().empty());
}

TEST_F(Workspaces, StartupOptionsLiveInTheirProfileSections) {
  CWinApp* application = AfxGetApp();
  {
    CStartupOptions options;
    EXPECT_EQ(options.startupOption, 0);
    EXPECT_EQ(options.showStartupDlg, 0) << "as the test home saved it";
    EXPECT_EQ(options.statusBar, 1);
    EXPECT_EQ(options.titleBar, 1);
    // The title bar is switched through the manager and not through the options object, which
    // still holds the 1 it read. The 0 found in the profile shows that the manager's state is what
    // gets stored.
    CQNWinIFManager::Instance()->TitleBarVisible(FALSE);
    options.startupOption = 2;
  }
  // The key is stored with exactly this spelling, so the test has to use it too. The default of -1
  // tells a missing entry from a stored 0.
  EXPECT_EQ(application->GetProfileInt("Workspace", "StarupOption", -1), 2u);
  EXPECT_EQ(application->GetProfileInt("ChildFrameWindow", "TitleBar", -1), 0u) << "the state the user left";
  EXPECT_EQ(application->GetProfileInt("ControlBar", "StatusBar", -1), 1u);
  // A new object reads the profile again, which shows that the stored value comes back and leaves
  // the title bars hidden.
  CStartupOptions again;
  EXPECT_EQ(again.titleBar, 0);
  EXPECT_FALSE(CQNWinIFManager::Instance()->TitleBarVisible());
}

}  // namespace
