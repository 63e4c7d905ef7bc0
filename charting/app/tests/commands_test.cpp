// The main frame's commands: screen lock, full screen, printing the whole
// window, the update rules, pictures, the window list, drop-downs and
// progress, driven through the modal and message-box hooks.
#include "CommandsFixture.h"

using namespace shelltest;

// System commands are posted, not sent, as the system menu does it, so each effect is awaited with
// PumpUntil. The fixture's `lockDialogs` counts the password questions and `boxes` collects
// message texts; both are reset before a step whose count or text matters.
TEST_F(ShellCommands, LockFlowByPostedSystemCommands) {
  // A cancelled lock changes nothing.
  AnswerLockDialogs({});
  Command(33114);
  EXPECT_FALSE(frame->Locked());
  EXPECT_FALSE(frame->IsIconic());
  // Locked by either command: minimised.
  for (UINT command : {33114u, 33133u}) {
    // The blanks at both ends are dropped and the one inside is kept: "  pass word  " locks, and "
    // pass word" unlocks further down. Capitals count, as "Pass Word" is refused there.
    AnswerLockDialogs({"  pass word  "});
    Command(command);
    ASSERT_TRUE(frame->Locked()) << command;
    // Being locked is checked at once, being minimised only after pumping, because the minimising
    // may still be on its way when Command returns.
    ASSERT_TRUE(PumpUntil([&] { return frame->IsIconic() != FALSE; })) << command;
    // Other system commands pass without a question.
    lockDialogs = 0;
    frame->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The condition is never true, so this pumps messages for the full 50 ms. That something does
    // not happen can only be seen by giving it time to happen.
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(lockDialogs, 0);
    // Restore and maximise ask; cancelled or wrong, the frame stays minimised and locked.
    AnswerLockDialogs({});
    frame->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // The next command is posted only after this question was counted, so count 1 belongs to
    // SC_RESTORE and count 2 to SC_MAXIMIZE.
    ASSERT_TRUE(PumpUntil([&] { return lockDialogs == 1; }));
    frame->PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(PumpUntil([&] { return lockDialogs == 2; }));
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_TRUE(frame->Locked());
    // A wrong password and then the right one (blanks around do not count).
    lockDialogs = 0;
    boxes.clear();
    AnswerLockDialogs({"Pass Word", " pass word"});
    frame->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsIconic(); }));
    // Two answers but one dialog: the wrong password gives a message box and the same dialog then
    // takes the second answer. A dialog opened anew for each attempt would make this 2.
    EXPECT_EQ(lockDialogs, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MMNW_MESSAGE_SCREENUNLOCK_PASSWORD")});
    EXPECT_FALSE(frame->Locked());
    // Unlocked, nothing asks.
    lockDialogs = 0;
    frame->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(lockDialogs, 0);
  }
}

// The window manager restoring or maximising the locked frame asks for the
// password as the system menu does; refused, the frame stays minimised.
TEST_F(ShellCommands, TheWindowManagersRestoreOfTheLockedFrameAsksForThePassword) {
  AnswerLockDialogs({"secret"});
  Command(33114);
  ASSERT_TRUE(frame->Locked());
  QWidget* window = frame->GetWidget();
  // The frame keeps its own state beside that of its Qt widget. Both must be minimised before the
  // widget is changed from outside, or the change could meet a minimise still under way.
  ASSERT_TRUE(PumpUntil([&] { return frame->IsIconic() && window->isMinimized(); }));
  // setWindowState on the widget plays the window manager: it goes past the frame's system
  // commands and changes the Qt state directly. Each pass ends minimised again, so the second
  // starts from the same state as the first.
  for (Qt::WindowStates outside : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
    lockDialogs = 0;
    AnswerLockDialogs({});
    window->setWindowState(outside);
    ASSERT_TRUE(PumpUntil([&] { return lockDialogs == 1; })) << outside.toInt();
    // The widget has already left the minimised state when the question comes, so a refusal means
    // that the frame must put it back. That takes further events, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return window->isMinimized(); })) << outside.toInt();
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_TRUE(frame->Locked());
  }
  lockDialogs = 0;
  AnswerLockDialogs({"secret"});
  window->setWindowState(Qt::WindowNoState);
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsIconic() && !window->isMinimized(); }));
  EXPECT_EQ(lockDialogs, 1);
  EXPECT_FALSE(frame->Locked());
  // Unlocked, the window manager's maximise is carried out without a question.
  lockDialogs = 0;
  window->setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(PumpUntil([&] { return frame->IsZoomed() && window->isMaximized(); }));
  EXPECT_EQ(lockDialogs, 0);
}

// Command 33132 is a toggle. `before` is read once, ahead of both rounds, so a placement that
// shifts a little with each round trip shows in the second round even if the first passes.
TEST_F(ShellCommands, FullScreenTwiceRestoresThePlacement) {
  frame->MoveWindow(30, 40, 900, 600);
  WINDOWPLACEMENT before{};
  // GetWindowPlacement needs `length` filled in by the caller beforehand; the same goes for
  // `after` below.
  before.length = sizeof before;
  frame->GetWindowPlacement(&before);
  for (int round = 0; round < 2; ++round) {
    Command(33132);
    EXPECT_TRUE(frame->FullScreen());
    CRect full;
    frame->GetWindowRect(&full);
    // Starts as the bare screen and is then grown by the frame's borders, caption and menu, so
    // that the client area fills the screen. With borders of 8 pixels, for example, left becomes
    // -8 and right the screen width plus 8.
    CRect expected(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ::AdjustWindowRectEx(&expected, frame->GetStyle(), TRUE, frame->GetExStyle());
    EXPECT_EQ(full, expected) << "the screen with the frame's borders outside it";
    Command(33132);
    EXPECT_FALSE(frame->FullScreen());
    WINDOWPLACEMENT after{};
    after.length = sizeof after;
    frame->GetWindowPlacement(&after);
    // rcNormalPosition is the rectangle of the restored state and says nothing about the present
    // one, so showCmd is compared as well.
    EXPECT_EQ(CRect(after.rcNormalPosition), CRect(before.rcNormalPosition)) << round;
    EXPECT_EQ(after.showCmd, before.showCmd);
  }
}

// Each row is a command id and whether it is enabled while no screen is open. The rows with FALSE
// are the commands that need a window; UpdateRulesAndDuplicateWithAScreen expects the same ids to
// be enabled once a screen is there, so a changed rule usually touches both tests.
TEST_F(ShellCommands, UpdateRulesWithoutWindows) {
  struct Case {
    UINT id;
    BOOL enabled;
  } cases[] = {{33104, TRUE}, {33105, TRUE}, {33106, TRUE},  {33113, FALSE}, {33114, TRUE}, {33133, TRUE},
               {33121, TRUE}, {33132, TRUE}, {33138, FALSE}, {33146, FALSE}, {33148, FALSE}, {33152, FALSE},
               {33153, FALSE}, {33158, TRUE}, {33159, TRUE}, {33160, TRUE},  {33161, TRUE}, {33163, TRUE},
               {57607, FALSE}, {57649, FALSE}, {57650, FALSE}, {57670, TRUE}};
  for (const Case& c : cases) EXPECT_EQ(UpdateOf(c.id).enabled, c.enabled) << c.id;
  // The item names what choosing it would do, not the present state: connected, it offers to go
  // offline. OnlineSwitchWithTheTestFeed checks the opposite text after the line is cut.
  EXPECT_EQ(UpdateOf(33142).text, FGetIdMsg("RAZU_MENUITEM_WORK_OFFLINE")) << "connected to the test feed";
  EXPECT_TRUE(UpdateOf(33142).enabled);
}

TEST_F(ShellCommands, HelpAddressesOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The hook accepts whatever reaches it. A FALSE from OpenWebAddress below therefore comes from
  // the frame's own check of the address and not from the shell.
  platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    EXPECT_STREQ(verb, "open");
    opened.push_back(target.GetString());
    return TRUE;
  });
  Command(57670);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], CMainFrame::GetManualUrl().GetString());
  // Only the http and https schemes open, in capitals or not. An empty text, a file address, a
  // plain path and a script address are refused.
  const struct {
    const char* address;
    BOOL opens;
  } cases[] = {{"https://forum.example.com/a?b=1", TRUE}, {"HTTP://forum.example.com", TRUE}, {"", FALSE},
               {"file:///etc/passwd", FALSE},             {"/usr/bin/xterm", FALSE},           {"javascript:x", FALSE}};
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(frame->OpenWebAddress(c.address), c.opens) << c.address;
    // The return value alone would not show that a refused address was kept from the shell; the
    // count of recorded calls does.
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
  }
}

// The forum page the feed names (the forms server's host and port, then the
// page's path) is opened as that server's web page.
TEST(ForumAddress, TheFeedsHostAndPathBecomeTheFormsServersWebPage) {
  const struct {
    const char* fromFeed;
    const char* address;
  } cases[] = {{"127.0.0.1:8080/forum/", "http://127.0.0.1:8080/forum/"},
               {"forms.example.com/forum/index.html", "http://forms.example.com/forum/index.html"},
               {"https://forms.example.com/forum/", "https://forms.example.com/forum/"},
               {"/forum/", "/forum/"},  // no forms server: refused as before
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(CMainFrame::ForumAddress(c.fromFeed).GetString()), c.address) << c.fromFeed;
}

// A help address that no browser takes, or that is not a web address, is
// told instead of the menu item doing nothing; an empty one (a forum the
// feed does not give) opens nothing and tells nothing.
TEST_F(ShellCommands, AHelpAddressThatCannotBeOpenedIsTold) {
  // A shell that refuses everything stands for a machine where no browser takes the address. The
  // manual's address is a proper web address, so its message below is due to this refusal.
  platform::mfc::SetShellHook([](const CString&, const CString&, const CString&) { return FALSE; });
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Builds the expected text the way the frame has to: the message by its id, with the address
  // filled in as its argument. The address must appear exactly as it was passed.
  auto told = [](const CString& address) {
    return qnlog::FillMessageText(FGetIdMsg("RAZU_WEBPAGE_NOT_OPENED"), {address.GetString()});
  };
  Command(57670);
  EXPECT_EQ(boxes, std::vector<std::string>{told(CMainFrame::GetManualUrl())});
  boxes.clear();
  frame->OpenHelpAddress("127.0.0.1:8080/forum/");
  EXPECT_EQ(boxes, std::vector<std::string>{told("127.0.0.1:8080/forum/")});
  boxes.clear();
  frame->OpenHelpAddress("");
  EXPECT_TRUE(boxes.empty());
  // Opened: nothing to tell.
  platform::mfc::SetShellHook([](const CString&, const CString&, const CString&) { return TRUE; });
  boxes.clear();
  Command(57670);
  EXPECT_TRUE(boxes.empty());
}

// The command runs three times with the same printer: cancelled, failing at the start, and
// printing. Only the last may add a page, and that page is then compared with the frame's picture
// at sample points.
TEST_F(ShellCommands, PrintTheWholeWindowOnePageByContent) {
  auto printer = std::make_shared<platform::print::PicturePrinter>(
      platform::print::PageMetrics{300, 300, 4800, 6400, 0, 0, 4800, 6400});
  int dialogs = 0;
  bool cancel = true;
  // `cancel` is captured by reference, so changing it later alters the answer without setting a
  // new hook. Any other modal loop is cancelled, which keeps the test from waiting for a user.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return IDCANCEL;
    ++dialogs;
    // The printer is attached before the answer is chosen, so a cancelled dialog has one too. That
    // no job starts then is due to the cancel and not to a missing printer.
    static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(printer);
    return cancel ? IDCANCEL : IDOK;
  });
  // Cancelled: nothing printed.
  Command(33163);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(printer->jobs, 0);
  // A printer that fails at the start: nothing printed, the job aborted.
  cancel = false;
  printer->FailAt(platform::print::PicturePrinter::AtStartDoc);
  Command(33163);
  EXPECT_EQ(printer->pages.size(), 0u);
  // The failure stays set until it is taken back; without this line the next command would fail as
  // well.
  printer->FailAt(platform::print::PicturePrinter::Never);
  Command(33163);
  // An assertion, because pages[0] is read below. The size of 1 covers all three runs, so it also
  // shows that the first two left no page behind.
  ASSERT_EQ(printer->pages.size(), 1u);
  EXPECT_EQ(printer->docName, "Test Printjob");
  const QImage page = printer->pages[0];
  CRect client;
  frame->GetClientRect(&client);
  // The target is computed from the client area and the page size by the same function that the
  // command's layout is measured against. It starts at (100, 100), as checked below, so the point
  // (50, 50) lies in the margin.
  const CRect target = CMainFrame::PrintTarget(client.Width(), client.Height(), 4800, 6400);
  // Outside the target the page is white; the frame's picture lies inside.
  EXPECT_EQ(page.pixelColor(50, 50), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(50, target.bottom + 20), QColor(Qt::white));
  EXPECT_EQ(target.left, 100);
  EXPECT_EQ(target.top, 100);
  const QImage shown = frame->GetWidget()->grab().toImage();
  int differing = 0;
  // Samples a grid of about 8 by 8 points. The step is a whole number, so a remainder gives one
  // more row: a height of 4003 has the step 500 and the rows 0 to 4000, nine in all.
  for (int y = 0; y < target.Height(); y += target.Height() / 8)
    for (int x = 0; x < target.Width(); x += target.Width() / 8) {
      // Scales the offset on the page back to a pixel of the frame. With a client width of 1000
      // and a target width of 4600, x = 2300 is read from pixel 500.
      const QColor want = shown.pixelColor(x * client.Width() / target.Width(), y * client.Height() / target.Height());
      const QColor got = page.pixelColor(target.left + x, target.top + y);
      // The three channel differences are added up and a sum of up to 60 is accepted, because the
      // stretched picture need not have exactly the frame's colours.
      if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) + std::abs(want.blue() - got.blue()) > 60)
        ++differing;
    }
  // Up to seven points may miss. A point on the edge of a letter or a line can fall on the
  // neighbouring pixel after scaling, while a blank or wrong page would miss far more.
  EXPECT_LT(differing, 8) << "the page shows the frame";
  // A reduced copy for looking at by eye, written beside the binary folder. The test does not read
  // it back or check that it was saved.
  page.scaled(600, 800).save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_print.png").string()));
}

// The counterpart of UpdateRulesWithoutWindows with one screen open, followed by the duplicate
// command under its one restriction: strategy and automatic ordering together.
TEST_F(ShellCommandsWithWindows, UpdateRulesAndDuplicateWithAScreen) {
  CQNBaseDlg* screen = OpenProbe();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(frame->GetActiveChildWnd(), nullptr);
  for (UINT id : {33111u, 33113u, 33138u, 33146u, 33148u, 33152u, 33153u, 57607u, 57649u, 57650u})
    EXPECT_TRUE(UpdateOf(id).enabled) << id;
  EXPECT_EQ(UpdateOf(33148).text, "") << "a probe code has no group label";
  // The text of 33148 follows the code of the active screen: its group label, a blank and the word
  // for help, here "チャート分析 ヘルプ". With a code that has no group the whole text is empty, not just
  // the label.
  screen->TrCode("3100");
  EXPECT_EQ(UpdateOf(33148).text, std::string(Sjis("チャート分析").GetString()) + " " + Sjis("ヘルプ").GetString());
  // Duplicate clones the screen; a chart running a strategy is not duplicated
  // while automatic ordering is on.
  const int before = ChildCount();
  Command(33113);
  // The result of the wait is not looked at, as the comparison on the next line covers both cases:
  // a window that never came and one too many.
  PumpUntil([&] { return ChildCount() == before + 1; });
  EXPECT_EQ(ChildCount(), before + 1);
  CQNBaseDlg* strategy = OpenProbe("1");
  ASSERT_NE(strategy, nullptr);
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // wParam 1 turns automatic ordering on and 0 turns it off.
  frame->SendMessage(WM_QN_FX_AUTOORDER, 1, 0);
  const int withStrategy = ChildCount();
  Command(33113);
  EXPECT_EQ(ChildCount(), withStrategy);
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MSBU_ERROR_AUTOORDER")});
  frame->SendMessage(WM_QN_FX_AUTOORDER, 0, 0);
  // The same strategy screen is active, but ordering is off and the duplicate is made. A strategy
  // alone is thus no reason to refuse.
  Command(33113);
  PumpUntil([&] { return ChildCount() == withStrategy + 1; });
  EXPECT_EQ(ChildCount(), withStrategy + 1);
  frame->WorkspaceTabs().CloseCurrentWindows();
}

namespace {

// Runs the picture dialog of the frame; `drive` acts inside it, file
// dialogs answer with the next path of `paths` (cancelled when none).
INT_PTR RunPictureDialog(CWnd* frame, std::vector<std::string> paths, const std::function<void(CPictureSaveDlg&)>& drive,
                         int* fileDialogs = nullptr) {
  // Created before the hook, which recognises the dialog's modal loop by its address.
  CPictureSaveDlg dialog(frame);
  // One hook serves both loops: the file dialog, nested inside the picture dialog, and the picture
  // dialog itself. `paths` is the function's own copy, so taking entries from it leaves the
  // caller's list alone.
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
      if (fileDialogs) ++*fileDialogs;
      // FALSE means a dialog for saving. These checks run for every file dialog that any of the
      // picture tests opens.
      EXPECT_FALSE(loop.fileDialog->m_bOpenFileDialog);
      EXPECT_STREQ(loop.fileDialog->m_strDefExt, "bmp");
      EXPECT_STREQ(loop.fileDialog->m_strFilter, "BMP Files(*.bmp)|*.bmp|JPEG Files(*.jpg)|*.jpg||");
      EXPECT_EQ(std::string(loop.fileDialog->m_strTitle.GetString()), FGetIdMsg("RAZU_PICTURESAVE_SAVEAS"));
      if (paths.empty()) return IDCANCEL;
      loop.fileDialog->SetPathName(paths.front().c_str());
      paths.erase(paths.begin());
      return IDOK;
    }
    if (loop.window != &dialog) return IDCANCEL;
    drive(dialog);
    // Counts only if `drive` did not end the dialog. A save that succeeds ends it with IDOK, and
    // that is what DoModal returns; kStillOpen tells the caller that the dialog would have stayed.
    return kStillOpen;
  });
  const INT_PTR result = dialog.DoModal();
  // Must be put back before returning: the hook refers to `dialog`, `paths` and `drive`, which no
  // longer exist afterwards.
  platform::mfc::SetModalHook(previous);
  return result;
}

// Invalidate only marks the area and UpdateWindow paints it at once, so the grab shows the present
// source and not an earlier paint.
QImage PreviewPicture(CPictureSaveDlg& dialog) {
  dialog.Preview().Invalidate(FALSE);
  dialog.Preview().UpdateWindow();
  return dialog.Preview().GetWidget()->grab().toImage();
}

// Looks at the first bytes of the content, not at the name. Searching backwards from position 0
// can match only at the start, and a file that is empty gives false.
bool IsBmp(const fs::path& path) { return ReadFile(path).rfind("BM", 0) == 0; }
// FF D8 is the marker that opens a JPEG stream.
bool IsJpeg(const fs::path& path) { return ReadFile(path).rfind("\xff\xd8", 0) == 0; }

}  // namespace

// With no window open the dialog still starts on the active-window choice (445), which has nothing
// to show. The choice 446 takes the whole frame instead, and only then does saving (417) succeed
// and end the dialog.
TEST_F(ShellCommandsWithWindows, PictureDialogWithoutWindowsSavesOnlyTheWorkspace) {
  const fs::path folder = home->root / "pictures";
  fs::create_directories(folder);
  int fileDialogs = 0;
  const INT_PTR result = RunPictureDialog(
      frame, {(folder / "none.bmp").string(), (folder / "whole.BMP").string()},
      [&](CPictureSaveDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(410)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(411)->IsWindowEnabled());
        EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(445))->GetCheck(), 1);
        EXPECT_EQ(d.Preview().Source(), nullptr) << "no window: an empty preview";
        EXPECT_EQ(d.ActiveWindowPicture().GetSafeHandle(), nullptr);
        // The active window was never taken: saving writes nothing and stays.
        Click(d, 417);
        // The file dialog did come up and used the first path, yet nothing was written. The next
        // save therefore gets "whole.BMP".
        EXPECT_FALSE(fs::exists(folder / "none.bmp"));
        Click(d, 446);
        ASSERT_NE(d.Preview().Source(), nullptr);
        CRect frameRect;
        frame->GetWindowRect(&frameRect);
        EXPECT_EQ(d.WorkspaceRect(), frameRect);
        const QImage preview = PreviewPicture(d);
        const QImage shown = frame->GetWidget()->grab().toImage();
        // The preview stretches the whole frame over its area.
        const QColor corner = preview.pixelColor(preview.width() / 2, preview.height() - 2);
        // The preview is a reduced picture, so its second row from the bottom is scaled up before
        // the frame is read. With a frame 600 high and a preview 150 high that is 600 - 2 * 600 /
        // 150 = 592.
        const QColor want = shown.pixelColor(shown.width() / 2, shown.height() - 2 * shown.height() / preview.height());
        EXPECT_LT(std::abs(corner.red() - want.red()) + std::abs(corner.green() - want.green()) +
                      std::abs(corner.blue() - want.blue()),
                  60);
        preview.save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_preview.png").string()));
        d.GetWidget()->grab().save(
            QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_picture.png").string()));
        Click(d, 417);
      },
      &fileDialogs);
  EXPECT_EQ(result, IDOK);
  // One for the save without a picture and one for the save that worked.
  EXPECT_EQ(fileDialogs, 2);
  EXPECT_TRUE(IsBmp(folder / "whole.BMP")) << "bmp in capitals is a BMP file";
}

TEST_F(ShellCommandsWithWindows, PictureExtensionsChooseTheFormat) {
  ASSERT_NE(OpenProbe(), nullptr);
  const fs::path folder = home->root / "pictures";
  fs::create_directories(folder);
  // Only "bmp", in any mix of capitals, gives a BMP file. Everything else becomes a JPEG, even
  // "e.png", whose name is kept while its content is JPEG.
  const struct {
    const char* name;
    bool bmp;
  } cases[] = {{"a.bmp", true}, {"b.Bmp", true}, {"c.jpg", false}, {"d.jpeg", false}, {"e.png", false}};
  for (const auto& c : cases) {
    // extension() includes the dot and IsBmpExtension wants the letters alone: ".Bmp" is cut to
    // "Bmp". substr(1) needs a name that has an extension, as all of these have.
    EXPECT_EQ(CPictureSaveDlg::IsBmpExtension(fs::path(c.name).extension().string().substr(1).c_str()) != FALSE, c.bmp);
    const INT_PTR result = RunPictureDialog(frame, {(folder / c.name).string()}, [&](CPictureSaveDlg& d) {
      // A failing assertion leaves only this lambda. The save is then not clicked, the dialog
      // answers kStillOpen, and the check of `result` below fails too.
      ASSERT_NE(d.ActiveWindowPicture().GetSafeHandle(), nullptr) << "the active window was taken";
      Click(d, 417);
    });
    EXPECT_EQ(result, IDOK) << c.name;
    EXPECT_TRUE(c.bmp ? IsBmp(folder / c.name) : IsJpeg(folder / c.name)) << c.name;
  }
  // A cancelled or failing save leaves the dialog open; an unwritable folder fails.
  fs::create_directories(folder / "locked");
  // The folder may be read and entered but not written, so creating a file in it fails.
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // With no path to give, the file dialog is cancelled and the picture dialog has to stay open.
  EXPECT_EQ(RunPictureDialog(frame, {}, [&](CPictureSaveDlg& d) { Click(d, 417); }), kStillOpen);
  // Permission bits do not stop root from writing, so the failing save cannot be provoked when the
  // tests run as root.
  if (::geteuid() != 0) {
    EXPECT_EQ(RunPictureDialog(frame, {(folder / "locked" / "x.bmp").string()},
                               [&](CPictureSaveDlg& d) { Click(d, 417); }),
              kStillOpen);
  }
  fs::permissions(folder / "locked", fs::perms::owner_all);
  frame->WorkspaceTabs().CloseCurrentWindows();
}

// In the normal state the picture covers the child window with its caption and borders. Maximised,
// it covers only the screen inside, and the expected rectangle changes from `child` to `screen`
// accordingly.
TEST_F(ShellCommandsWithWindows, PictureOfAMaximisedWindowIsItsScreen) {
  CQNBaseDlg* screen = OpenProbe();
  ASSERT_NE(screen, nullptr);
  CQNChildFrm* child = frame->GetActiveChildWnd();
  ASSERT_NE(child, nullptr);
  for (bool maximised : {false, true}) {
    child->ShowWindow(maximised ? SW_MAXIMIZE : SW_RESTORE);
    // Lets the layout settle before the expected rectangle is read, since the dialog takes its own
    // rectangle when it opens.
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    CRect expected;
    (maximised ? static_cast<CWnd*>(screen) : static_cast<CWnd*>(child))->GetWindowRect(&expected);
    // No path is needed: the rectangle and the preview exist as soon as the dialog is open, and it
    // is then cancelled.
    RunPictureDialog(frame, {}, [&](CPictureSaveDlg& d) {
      EXPECT_EQ(d.ActiveWindowRect(), expected) << maximised;
      EXPECT_NE(d.Preview().Source(), nullptr);
      Click(d, IDCANCEL);
    });
  }
  frame->WorkspaceTabs().CloseCurrentWindows();
}

// `codes` is the order of the rows before sorting. Each row is chosen in a dialog of its own,
// because OK ends the dialog; the chosen code can still be read afterwards.
TEST_F(ShellCommands, NewWindowListOrderSortingAndOkWithoutSelection) {
  const std::vector<std::string> codes = {"3100", "3200", "3300", "2100", "9200"};
  auto select = [](CQNNewWindowDlg& d, int row) {
    d.List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  };
  for (size_t row = 0; row < codes.size(); ++row) {
    CQNNewWindowDlg dialog(frame);
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         EXPECT_EQ(Text(&d), FGetIdMsg("RAZU_NEWWINDOW_TITLE"));
                         EXPECT_EQ(Text(d.GetDlgItem(458)), FGetIdMsg("RAZU_NEWWINDOW_LABEL_CAPTION"));
                         ASSERT_EQ(dialog.List().GetItemCount(), 5);
                         EXPECT_EQ(dialog.List().GetItemText(static_cast<int>(row), 0),
                                   dialog.List().GetItemText(static_cast<int>(row), 1));
                         select(dialog, static_cast<int>(row));
                         Click(d, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(std::string(dialog.ChosenCode().GetString()), codes[row]) << row;
    // The image lists hold 14 pictures each although the list has five rows, so their count does
    // not follow the number of rows.
    EXPECT_EQ(dialog.LargeImages().GetImageCount(), 14);
    EXPECT_EQ(dialog.SmallImages().GetImageCount(), 14);
  }
  // Sorted by the name, a row still gives its own screen.
  CQNNewWindowDlg sorted(frame);
  std::string label;
  RunModal(sorted, [&](CDialog& d) {
    ASSERT_TRUE(sorted.List().SortList(0, FALSE));
    label = sorted.List().GetItemText(0, 0).GetString();
    select(sorted, 0);
    Click(d, IDOK);
  });
  CString expectedLabel;
  // The label is looked up by the code that was chosen and compared with the text of the clicked
  // row. If the code were taken from the row's position, sorting would pair the label with another
  // screen.
  ASSERT_TRUE(CQNMenuConfig::Instance()->GetGroupItemField(std::atoi(sorted.ChosenCode().GetString()),
                                                           CQNMenuConfig::kGroupLabel, expectedLabel));
  EXPECT_EQ(label, expectedLabel.GetString());
  // The view buttons, squares on the top edge, switch the list's view; a
  // click with no row selected disables OK, OK still ends the dialog.
  CQNNewWindowDlg views(frame);
  EXPECT_EQ(RunModal(views,
                     [&](CDialog& d) {
                       CRect r418, r419, r420;
                       d.GetDlgItem(418)->GetWindowRect(&r418);
                       d.GetDlgItem(419)->GetWindowRect(&r419);
                       d.GetDlgItem(420)->GetWindowRect(&r420);
                       EXPECT_EQ(r420.Size(), CSize(22, 22));
                       // The buttons stand from right to left with gaps of 2 pixels. If 420 starts
                       // at 100, 419 covers 76 to 98 and 418 ends at 74.
                       EXPECT_EQ(r419.right, r420.left - 2);
                       EXPECT_EQ(r418.right, r419.left - 2);
                       EXPECT_EQ(r418.top, r420.top);
                       const std::pair<int, DWORD> buttons[] = {{418, LVS_ICON}, {419, LVS_LIST}, {420, LVS_REPORT}};
                       for (auto [id, view] : buttons) {
                         Click(d, id);
                         // The mask leaves only the bits for the view; the style holds other flags
                         // that must not affect the comparison.
                         EXPECT_EQ(views.List().GetStyle() & LVS_TYPEMASK, view) << id;
                       }
                       // Made by hand, as no mouse is involved: the notice that the list (control
                       // 441) sends to its dialog on a click. The state of OK is worked out on
                       // this notice, which is why it is sent again after the selection changes.
                       NMHDR click{views.List().m_hWnd, 441, static_cast<UINT>(NM_CLICK)};
                       d.SendMessage(WM_NOTIFY, 441, reinterpret_cast<LPARAM>(&click));
                       EXPECT_FALSE(Enabled(d, IDOK));
                       select(views, 1);
                       d.SendMessage(WM_NOTIFY, 441, reinterpret_cast<LPARAM>(&click));
                       EXPECT_TRUE(Enabled(d, IDOK));
                       d.GetWidget()->grab().save(QString::fromStdString(
                           (fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_newwindow.png").string()));
                       // Takes the selection away without a click notice. IDOK is then sent as a
                       // command straight to the dialog, so the path without a selection runs
                       // whatever state the button is in.
                       views.List().SetItemState(1, 0, LVIS_SELECTED);
                       d.SendMessage(WM_COMMAND, IDOK, 0);
                     }),
            IDOK);
  // An empty code is the sign for "nothing chosen" that a caller of the dialog has to check before
  // opening a screen.
  EXPECT_TRUE(views.ChosenCode().IsEmpty());
  // The command: OK without a selection launches nothing.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // The hook sees every modal loop, so the cast picks out the dialog in question and leaves
    // others to be cancelled.
    if (auto* dialog = dynamic_cast<CQNNewWindowDlg*>(loop.window)) dialog->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  Command(33103);
  EXPECT_FALSE(frame->WorkspaceTabs().CurrentHasWindows());
}

namespace {

// Selects exactly `rows` in a list with multiple selection. Index -1 with FALSE clears every row
// first; an empty `rows` leaves nothing selected.
void SelectOnly(CQNWindowList& d, const std::vector<int>& rows) {
  d.List().SetSel(-1, FALSE);
  for (int row : rows) d.List().SetSel(row, TRUE);
  // A selection made by program does not produce LBN_SELCHANGE, and the buttons are updated on
  // that notice, so it is sent here as if the user had clicked.
  d.SendMessage(WM_COMMAND, MAKEWPARAM(436, LBN_SELCHANGE), reinterpret_cast<LPARAM>(d.List().m_hWnd));
}

}  // namespace

// First the empty list, then three windows. The later steps build on one another: tiling minimises
// b, minimising takes c, closing removes b, and activating brings c back, so their order cannot be
// changed freely.
TEST_F(ShellCommandsWithWindows, WindowListButtonsTilingAndMinimiseBox) {
  // No children: an empty list, only OK usable.
  {
    CQNWindowList dialog(frame);
    RunModal(dialog, [&](CDialog& d) {
      EXPECT_EQ(dialog.List().GetCount(), 0);
      for (int id : {400, 402, 401, 405, 406, 403}) EXPECT_FALSE(Enabled(d, id)) << id;
      EXPECT_TRUE(Enabled(d, IDOK));
      Click(d, IDOK);
    });
  }
  std::vector<CQNBaseDlg*> screens;
  for (int i = 0; i < 3; ++i) screens.push_back(OpenProbe());
  std::vector<HWND> children;
  for (CQNBaseDlg* screen : screens) {
    ASSERT_NE(screen, nullptr);
    children.push_back(screen->OwnerWindow()->m_hWnd);
  }
  // The titles run against the order of opening: the first window becomes "Probe C" and the third
  // "Probe A". A list that was not sorted would therefore show "Probe C" on top.
  for (size_t i = 0; i < children.size(); ++i)
    ::SetWindowTextA(children[i], ("Probe " + std::string(1, static_cast<char>('C' - i))).c_str());
  // Read before the dialog opens, for comparison with the row that the dialog selects by itself.
  HWND active = frame->GetActiveChildWnd()->m_hWnd;
  CQNWindowList dialog(frame);
  RunModal(dialog, [&](CDialog& d) {
    ASSERT_EQ(dialog.List().GetCount(), 3);
    CString first;
    dialog.List().GetText(0, first);
    EXPECT_STREQ(first, "Probe A") << "sorted";
    EXPECT_EQ(dialog.List().GetSelCount(), 1);
    int selected = -1;
    dialog.List().GetSelItems(1, &selected);
    EXPECT_EQ(reinterpret_cast<HWND>(dialog.List().GetItemData(selected)), active) << "the active window selected";
    // `one` is for 400, which needs exactly one row; `some` for 402 and 403, which need at least
    // one; `two` for 401, 405 and 406, which need at least two. Rows {0, 2} thus disable 400 and
    // enable the rest.
    const struct {
      std::vector<int> rows;
      bool one, some, two;
    } table[] = {{{}, false, false, false}, {{0}, true, true, false}, {{0, 2}, false, true, true}, {{0, 1, 2}, false, true, true}};
    for (const auto& row : table) {
      SelectOnly(dialog, row.rows);
      EXPECT_EQ(Enabled(d, 400) != FALSE, row.one) << row.rows.size();
      EXPECT_EQ(Enabled(d, 402) != FALSE, row.some);
      EXPECT_EQ(Enabled(d, 403) != FALSE, row.some);
      for (int id : {401, 405, 406}) EXPECT_EQ(Enabled(d, id) != FALSE, row.two) << id;
    }
    // Two selected, side by side: the third is minimised.
    SelectOnly(dialog, {0, 2});
    Click(d, 406);
    // The handles come from the item data in sorted order, so a, b and c are "Probe A", "Probe B"
    // and "Probe C" and not the order in `children`. They stay usable after the list is filled
    // again.
    HWND a = reinterpret_cast<HWND>(dialog.List().GetItemData(0));
    HWND b = reinterpret_cast<HWND>(dialog.List().GetItemData(1));
    HWND c = reinterpret_cast<HWND>(dialog.List().GetItemData(2));
    EXPECT_FALSE(::IsIconic(a));
    EXPECT_TRUE(::IsIconic(b));
    EXPECT_FALSE(::IsIconic(c));
    CRect ra, rc;
    ::GetWindowRect(a, &ra);
    ::GetWindowRect(c, &rc);
    // Either window may be on the left; what matters is that they do not overlap horizontally.
    EXPECT_TRUE(ra.right <= rc.left || rc.right <= ra.left) << "side by side";
    // Minimise skips a window without a minimise box.
    const LONG style = ::GetWindowLong(a, GWL_STYLE);
    ::SetWindowLongPtrA(a, GWL_STYLE, style & ~static_cast<LONG>(WS_MINIMIZEBOX));
    // Now a has lost its minimise box while c still has one, so a single click on 403 shows both
    // outcomes.
    SelectOnly(dialog, {0, 2});
    Click(d, 403);
    EXPECT_FALSE(::IsIconic(a));
    EXPECT_TRUE(::IsIconic(c));
    d.GetWidget()->grab().save(
        QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_windowlist.png").string()));
    // Close: the selected window goes, the list is filled again.
    SelectOnly(dialog, {1});
    Click(d, 402);
    EXPECT_FALSE(::IsWindow(b));
    // With b gone the rows are a and c, so row 1, which was b until now, means c in the next step.
    EXPECT_EQ(dialog.List().GetCount(), 2);
    // Activate the one selected: restored, active, and the dialog ends.
    SelectOnly(dialog, {1});
    // c was minimised above, so this covers a window that has to be restored before it can be
    // active.
    Click(d, 400);
  });
  EXPECT_EQ(dialog.m_nModalResult, IDOK);
  frame->WorkspaceTabs().CloseCurrentWindows();
}

// Each drop-down holds a placeholder control, made by its id, that fills in the real entries when
// the pop-up is about to show. The labels are read from the configuration, so the test follows its
// texts but fixes the choice and order of the screens.
TEST_F(ShellCommands, DropDownsFromTheShippedConfigurationOpenedTwice) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  ASSERT_NE(bars, nullptr);
  auto captions = [](CXTPPopupBar* popup) {
    std::vector<std::string> out;
    for (int i = 0; i < popup->GetControls()->GetCount(); ++i) {
      CXTPControl* control = popup->GetControls()->GetAt(i);
      // The placeholder stays in the pop-up but is hidden, so only visible controls are what a
      // user would see.
      if (control->IsVisible()) out.push_back(control->GetCaption());
    }
    return out;
  };
  auto label = [](int code) {
    CString text;
    CQNMenuConfig::Instance()->GetGroupItemField(code, CQNMenuConfig::kGroupLabel, text);
    return std::string(text.GetString());
  };
  // New Window: the four screens; Tools: the tool screen, Import and Export.
  const struct {
    UINT id;
    std::vector<std::string> expected;
  } cases[] = {
      {33103, {label(3100), label(3200), label(3300), label(2100)}},
      {33155, {label(9200), Sjis("インポート").GetString(), Sjis("エクスポート").GetString()}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
    CXTPControl* placeholder = popup->GetControls()->AddFromId(static_cast<int>(c.id));
    ASSERT_NE(placeholder, nullptr) << c.id;
    EXPECT_TRUE(placeholder->IsKindOf(c.id == 33103 ? RUNTIME_CLASS(CQNControlNewWindowList)
                                                     : RUNTIME_CLASS(CQNControlToolButtons)));
    // The second opening shows that the entries of the first are replaced: if they were only added
    // again, the list would have twice the length.
    for (int opening = 0; opening < 2; ++opening) {
      popup->PrepareToShow();
      EXPECT_EQ(captions(popup.get()), c.expected) << c.id << " opening " << opening;
      EXPECT_FALSE(placeholder->IsVisible());
    }
    if (c.id == 33155) {
      CXTPControl* import = popup->GetControls()->FindControl(33164);
      ASSERT_NE(import, nullptr);
      EXPECT_TRUE(import->GetBeginGroup()) << "a separator before Import";
    }
  }
  // On a toolbar the ids stay plain buttons.
  CXTPToolBar* window = bars->GetToolBar(262);
  ASSERT_NE(window, nullptr);
  CXTPControl* button = window->GetControls()->FindControl(33103);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsKindOf(RUNTIME_CLASS(CQNControlNewWindowList)));
}

// The Tools menu as a plain menu (a screen's frame menu shows the main
// menu's drop-downs): as it opens, its placeholder gives way to the tool
// screens and, after a separator, Import and Export; the menu's other
// items stay.
TEST_F(ShellCommands, ThePlainToolsMenuListsTheToolsWithImportAndExport) {
  // Works on a fresh copy of menu resource 100, not on the menu that the frame shows.
  CMenu main;
  ASSERT_TRUE(main.LoadMenu(100));
  CMenu* tools = main.GetSubMenu(2);
  ASSERT_NE(tools, nullptr);
  // The message below is sent by hand because the menu is never put on screen. The position
  // matters: if the placeholder moved, the order checked afterwards would mean something else.
  ASSERT_EQ(tools->GetMenuItemID(0), 33155u) << "the placeholder first";
  ::SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools->m_hMenu), 0);
  std::vector<UINT> ids;
  for (UINT i = 0; i < tools->GetMenuItemCount(); ++i) ids.push_back(tools->GetMenuItemID(static_cast<int>(i)));
  std::string listed;
  // A submenu has the id -1; the cast prints it as that and not as a huge unsigned number.
  for (UINT id : ids) listed += std::to_string(static_cast<int>(id)) + " ";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 33155u), 0) << listed;
  // For an id that is missing this gives ids.size(), so "less than the size" below means that it
  // is present.
  const auto at = [&](UINT id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  ASSERT_LT(at(33009), static_cast<long>(ids.size())) << "the tool screen: " << listed;
  ASSERT_LT(at(33164), static_cast<long>(ids.size())) << "Import: " << listed;
  EXPECT_EQ(at(33165), at(33164) + 1) << "Export after Import: " << listed;
  // More than one place apart leaves room for the separator. With the tool screen at 0 and a
  // separator at 1, Import is at 2, and 2 > 1 holds; without the separator it would be 1 > 1.
  EXPECT_GT(at(33164), at(33009) + 1) << "a separator between the tools and Import: " << listed;
  for (UINT id : {33159u, 33142u}) EXPECT_LT(at(id), static_cast<long>(ids.size())) << id << ": " << listed;
  main.DestroyMenu();
}

// The Window menu lists the open windows at its end, in the order they were
// opened, the active one checked; choosing one activates it. So does the
// menu the frame shows (its menu resource, filled as it opens) and the
// command bars' menu.
TEST_F(ShellCommandsWithWindows, TheWindowMenuListsTheOpenWindowsAndChoosingOneActivatesIt) {
  // Both menus are read into the same Listing form, so one table of cases serves both. What
  // differs, how a menu is filled and how an entry is chosen, is kept in the two lambdas of a
  // Route.
  struct Entry {
    UINT id;
    std::string caption;
    bool checked;
  };
  struct Listing {
    std::vector<Entry> entries;
    bool afterOwnItems = false;  // last, after その他のウィンドウ, after a separator
  };
  // The frame's own menu: its Window pop-up as it opens.
  CMenu* shown = frame->GetMenu();
  ASSERT_NE(shown, nullptr);
  CMenu* native = CMenu::FromHandle(frame->GetWindowMenuPopup(shown->m_hMenu));
  ASSERT_NE(native, nullptr);
  auto nativeListing = [&] {
    ::SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(native->m_hMenu), 0);
    Listing listing;
    const int count = static_cast<int>(native->GetMenuItemCount());
    int first = -1;
    for (int i = 0; i < count; ++i) {
      const UINT id = native->GetMenuItemID(i);
      // Entries for windows have ids from AFX_IDM_FIRST_MDICHILD upwards; lower ones are the
      // menu's own items. The -1 of a submenu becomes the largest UINT and would pass the first
      // test, so it is excluded separately.
      if (id < AFX_IDM_FIRST_MDICHILD || id == static_cast<UINT>(-1)) continue;
      if (first < 0) first = i;
      CString text;
      native->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      listing.entries.push_back({id, text.GetString(), (native->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0});
    }
    int more = -1;  // その他のウィンドウ
    for (int i = 0; i < count; ++i)
      if (native->GetMenuItemID(i) == 33140) more = i;
    // Four conditions: 33140 exists, at least one item stands between it and the first window, the
    // windows run to the end, and the item before them is a separator (id 0). For 33140 at 5, a
    // separator at 6 and three windows from 7, the count must be 10.
    listing.afterOwnItems = more >= 0 && first > more + 1 && first + static_cast<int>(listing.entries.size()) == count &&
                            native->GetMenuItemID(first - 1) == 0;
    return listing;
  };
  // The command bars' menu: its Window pop-up about to show.
  CXTPMenuBar* menu = frame->GetCommandBars()->GetMenuBar();
  ASSERT_NE(menu, nullptr);
  auto* window = dynamic_cast<CXTPControlPopup*>(menu->GetControls()->GetAt(3));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->GetCaption(), Sjis("ウィンドウ").GetString());
  CXTPPopupBar* popup = window->GetCommandBar();
  auto barListing = [&] {
    popup->PrepareToShow();
    Listing listing;
    CXTPControls* controls = popup->GetControls();
    int first = -1;
    for (int i = 0; i < controls->GetCount(); ++i) {
      CXTPControl* c = controls->GetAt(i);
      // Entries added while filling are temporary controls, which sets them apart from the menu's
      // fixed ones; the id then limits them to windows.
      if (!c->IsTemporary() || c->GetID() < static_cast<int>(AFX_IDM_FIRST_MDICHILD)) continue;
      if (first < 0) first = i;
      listing.entries.push_back({static_cast<UINT>(c->GetID()), c->GetCaption(), c->GetChecked() != FALSE});
    }
    // A separator is no item of its own here but a flag on the control that follows it, so nothing
    // has to lie between 33140 and the first window, unlike in the native menu.
    listing.afterOwnItems = first >= 0 && first + static_cast<int>(listing.entries.size()) == controls->GetCount() &&
                            controls->GetAt(first)->GetBeginGroup() &&
                            first > controls->IndexOf(controls->FindControl(33140));
    return listing;
  };
  const struct Route {
    const char* name;
    std::function<Listing()> list;
    std::function<void(UINT)> choose;
  } routes[] = {
      {"the frame's menu", nativeListing, [&](UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }},
      {"the command bars' menu", barListing, [&](UINT id) { popup->GetControls()->FindControl(static_cast<int>(id))->OnExecute(); }},
  };
  // Shows that neither menu has window entries of its own, so the entries found later come from
  // the open windows.
  for (const Route& route : routes) EXPECT_TRUE(route.list().entries.empty()) << route.name << ": no window open";
  std::vector<HWND> children;
  for (const char* title : {"Probe A", "Probe B", "Probe C"}) {
    CQNBaseDlg* screen = OpenProbe();
    ASSERT_NE(screen, nullptr);
    children.push_back(screen->OwnerWindow()->m_hWnd);
    ::SetWindowTextA(children.back(), title);
  }
  // The first case chooses nothing and expects the window opened last to be checked. The others
  // choose entry 0 and then entry 1, and the check mark must move with them.
  struct Case {
    int chosen;  // the entry chosen before, -1 for none
    std::vector<bool> checked;
  } cases[] = {{-1, {false, false, true}}, {0, {true, false, false}}, {1, {false, true, false}}};
  for (const Route& route : routes) {
    // The first route leaves "Probe B" active. Going back to the last window gives the second
    // route the same start, which its first case relies on.
    frame->MDIActivate(CWnd::FromHandle(children.back()));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(route.name) + ", chosen " + std::to_string(c.chosen));
      if (c.chosen >= 0) {
        // The command id of an entry is the control id of the MDI child, so the entry can be
        // chosen without searching for its caption.
        route.choose(static_cast<UINT>(::GetDlgCtrlID(children[static_cast<size_t>(c.chosen)])));
        EXPECT_EQ(frame->GetActiveChildWnd()->m_hWnd, children[static_cast<size_t>(c.chosen)]);
      }
      const Listing listing = route.list();
      ASSERT_EQ(listing.entries.size(), 3u) << "each window once";
      EXPECT_TRUE(listing.afterOwnItems) << "the windows end the menu, after its own items";
      for (size_t i = 0; i < listing.entries.size(); ++i) {
        const Entry& e = listing.entries[i];
        EXPECT_EQ(e.id, static_cast<UINT>(::GetDlgCtrlID(children[i]))) << i;
        // The number in front, counted from 1, is the access key: the second window reads "&2
        // Probe B".
        EXPECT_EQ(e.caption, "&" + std::to_string(i + 1) + " Probe " + static_cast<char>('A' + i)) << i;
        EXPECT_EQ(e.checked, c.checked[i]) << i;
      }
    }
  }
}

// The list offers a toolbar only if the frame claims its id through HasResourceID. Toolbar 262 is
// claimed only while a window is open, and is used here to see the list change.
TEST_F(ShellCommandsWithWindows, ToolbarListByClaimedIds) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
  CXTPControl* placeholder = popup->GetControls()->AddFromId(59392);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(placeholder->IsKindOf(RUNTIME_CLASS(CQNControlToolbarList)));
  // Everything after the placeholder was put there by filling the list, so its index marks where
  // the entries start.
  auto listed = [&] {
    std::vector<UINT> ids;
    for (int i = placeholder->GetIndex() + 1; i < popup->GetControls()->GetCount(); ++i)
      ids.push_back(static_cast<UINT>(popup->GetControls()->GetAt(i)->GetID()));
    return ids;
  };
  // Without windows the Window toolbar is not claimed.
  popup->PrepareToShow();
  std::vector<UINT> ids = listed();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.back(), 35001u) << "the customise command last";
  // The last entry stands as many places after the placeholder as there are entries. Its group
  // flag draws the separator in front of the customise command.
  EXPECT_TRUE(popup->GetControls()->GetAt(placeholder->GetIndex() + static_cast<int>(ids.size()))->GetBeginGroup());
  for (UINT id : {257u, 260u, 268u}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  EXPECT_EQ(std::find(ids.begin(), ids.end(), 262u), ids.end());
  for (UINT id : ids)
    if (id != 35001) {
      EXPECT_TRUE(frame->HasResourceID(id)) << id;
    }
  // A window makes the Window toolbar claimed; opened again, nothing doubles.
  ASSERT_NE(OpenProbe(), nullptr);
  // Opened twice in a row, so that entries left over from the first time would be counted as 2
  // below.
  popup->PrepareToShow();
  popup->PrepareToShow();
  ids = listed();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 262u), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 35001u), 1);
  // A toggle button checks the visible toolbar and hides it.
  CXTPToolBar* standard = bars->GetToolBar(257);
  CXTPControl* toggle = popup->GetControls()->FindControl(257);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->GetChecked(), standard->IsVisible());
  EXPECT_EQ(toggle->GetCaption(), standard->GetTitle());
  const BOOL visible = standard->IsVisible();
  toggle->OnExecute();
  EXPECT_NE(standard->IsVisible(), visible);
  popup->PrepareToShow();
  // Looked up anew, since preparing the pop-up fills the list again and the earlier pointer may
  // belong to an entry that has been replaced.
  toggle = popup->GetControls()->FindControl(257);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->GetChecked(), !visible);
  // Restores the toolbar's first state, so the test ends with the toolbar as it found it.
  toggle->OnExecute();
  EXPECT_EQ(standard->IsVisible(), visible) << "toggled back";
  frame->WorkspaceTabs().CloseCurrentWindows();
}

// Walks through one life of the connection: declined, cut, refused because of automatic ordering,
// and asked for again. Each step needs the state left by the one before.
TEST_F(ShellCommands, OnlineSwitchWithTheTestFeed) {
  std::vector<UINT> styles;
  // Captured by reference in the hook, so the later change to IDYES takes effect without a new
  // hook.
  int answer = IDNO;
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT style) {
    boxes.push_back(text);
    styles.push_back(style);
    return answer;
  });
  auto connected = [&] { return frame->Port() && frame->Port()->IsConnected(); };
  ASSERT_TRUE(connected());
  // Connected: asked with Yes and No (No the default); No keeps the line.
  Command(33142);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], LoadResourceString(245).GetString());
  // 0x100 is MB_DEFBUTTON2, the second button, which is No in a Yes/No box. Pressing Enter by
  // mistake thus keeps the line.
  EXPECT_EQ(styles[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | 0x100));
  EXPECT_TRUE(connected());
  answer = IDYES;
  Command(33142);
  ASSERT_TRUE(PumpUntil([&] { return !connected(); }));
  // Going offline must end only the connection; the main window has to survive it.
  ASSERT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_EQ(UpdateOf(33142).text, FGetIdMsg("RAZU_MENUITEM_WORK_ONLINE"));
  // Offline with automatic ordering on: refused, no reconnection, no block.
  boxes.clear();
  frame->SendMessage(WM_QN_FX_AUTOORDER, 1, 0);
  Command(33142);
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MSBU_ERROR_AUTOORDER")});
  EXPECT_FALSE(frame->OnlineBlockPending());
  // Ordering off: one block however often the switch is used, lifted by the
  // connection's notice.
  frame->SendMessage(WM_QN_FX_AUTOORDER, 0, 0);
  Command(33142);
  EXPECT_TRUE(frame->OnlineBlockPending());
  Command(33142);
  EXPECT_TRUE(frame->OnlineBlockPending());
  // Sent directly, so the result does not depend on when the feed answers. One notice is enough
  // after two uses of the switch: the block is a state and not a count.
  frame->SendMessage(WM_QN_NOTICE, QN2::QNM_CONNECTED, 0);
  EXPECT_FALSE(frame->OnlineBlockPending());
}

TEST_F(ShellCommands, AboutDialogShowsTheVersion) {
  CAboutDlg dialog(frame);
  RunModal(dialog, [&](CDialog& d) {
    EXPECT_EQ(Text(&d), Sjis("バージョン情報").GetString());
    EXPECT_EQ(Text(d.GetDlgItem(461)), "Version : " + std::string(app->GetProductVersion().GetString()));
    EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowVisible());
    // The OK button is hidden, so the dialog is left with Escape, pressed while the version text
    // has the key input; the result is then IDCANCEL.
    Press(d.GetDlgItem(461), Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.m_nModalResult, IDCANCEL);
}

// A child's menu is merged with the main one: its pop-ups stay, in the middle, and plain commands
// on the top level are removed. The item "Command" is there to be lost.
TEST_F(ShellCommands, ChildFrameMenusTakeTheMainMenusAndLoseCommandItems) {
  CMenu child;
  ASSERT_TRUE(child.CreateMenu());
  CMenu own;
  ASSERT_TRUE(own.CreatePopupMenu());
  own.AppendMenu(MF_STRING, 40001, "Own item");
  // Detach hands the pop-up to `child`. Without it the destructor of `own` would destroy a menu
  // that `child` still shows.
  child.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(own.Detach()), "Chart");
  child.AppendMenu(MF_STRING, 40002, "Command");
  EXPECT_EQ(frame->ModifyChildFrameMenu(&child), 1);
  std::vector<std::string> tops;
  for (UINT i = 0; i < child.GetMenuItemCount(); ++i) {
    CString text;
    child.GetMenuString(i, text, MF_BYPOSITION);
    tops.push_back(text.GetString());
    EXPECT_NE(child.GetSubMenu(static_cast<int>(i)), nullptr) << i;
  }
  // "Chart" comes third, after two menus of the frame and before the other three. The clean-up
  // below relies on this: index 2 is the only one it leaves in place.
  const std::vector<std::string> expected = {Sjis("ファイル").GetString(), Sjis("表示").GetString(), "Chart",
                                             Sjis("ツール").GetString(), Sjis("ウィンドウ").GetString(),
                                             Sjis("ヘルプ").GetString()};
  EXPECT_EQ(tops, expected);
  // The main menu's submenus are shared: taken out again before the child's menu goes.
  for (int i = static_cast<int>(child.GetMenuItemCount()) - 1; i >= 0; --i)
    if (i != 2) child.RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
}

// The import command keeps one modeless dialog; its ending runs the import
// with the progress window and removes the dialog. The export command runs
// nothing when its dialog is cancelled.
TEST_F(ShellCommands, StrategyImportAndExportCommands) {
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  Command(33164);
  CStrategyImportDlg* dialog = frame->ImportDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsWindowVisible());
  Command(33164);
  EXPECT_EQ(frame->ImportDialog(), dialog) << "a second command shows the same dialog";
  // The ending is reported by message; afterwards ImportDialog() is null and `dialog` must not be
  // used. The steps below therefore ask the frame for the dialog each time.
  frame->SendMessage(WM_QN_IMPORT_DONE, 2, 0);
  EXPECT_EQ(frame->ImportDialog(), nullptr);

  // A strategy file with one strategy, chosen in the dialog and imported.
  const fs::path file = home->root / "exchange.dat";
  CStrategyFileDb& catalogue = CStrategyFileDb::Instance();
  ASSERT_EQ(catalogue.Open(file.string(), true), 1);
  catalogue.InsertRow({"Imported by test", "msi", "t", "20261227", "", "", "", "", "", "", "", "1", "0", "0", ""});
  // Closed before the command runs, so that the row is in the file and the shared catalogue is
  // free when the import opens it.
  catalogue.Close();
  Command(33164);
  ASSERT_NE(frame->ImportDialog(), nullptr);
  frame->ImportDialog()->GetDlgItem(1042)->SetWindowText(file.c_str());
  frame->ImportDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(1046, BN_CLICKED), 0);
  frame->ImportDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(1044, BN_CLICKED), 0);
  frame->ImportDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // The import goes on while messages are pumped, so it gets up to ten seconds. The wait ends
  // early once the dialog is gone, and the next line reports a timeout.
  PumpUntil([&] { return frame->ImportDialog() == nullptr; }, std::chrono::seconds(10));
  EXPECT_EQ(frame->ImportDialog(), nullptr);
  EXPECT_EQ(frame->ProgressWindow(), nullptr) << "closed at the end of the run";
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MEDD_IMPORT_ENDMSG")});
  EXPECT_GE(QN2::FileManager::GetInstance()->GetFile("Imported by test", "msi", 0, true).size(), 15u);

  // Export cancelled: nothing runs.
  boxes.clear();
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  // Empties the shared list of names, so that nothing from the import above is left over for the
  // export.
  CStrategyTransfer::Instance().SetNames({});
  Command(33165);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(frame->ProgressWindow(), nullptr);
}

// A progress line is a CString passed by address in lParam. Sending waits for the answer, so a
// local string is enough. The answer tells the sender whether to go on: 1 for yes, -1 for stop.
TEST_F(ShellCommands, ProgressMessagesAndTheTransferTarget) {
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Without a progress window a progress line is refused.
  CString line("Strategy 100%s");
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&line)), -1);
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MEDD_PROCESS_CANCELLED")});
  frame->OpenProgressWindow(3, "Import will process %d files.. ");
  CProgressWnd* progress = frame->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_STREQ(progress->GetMessageText(), "Import will process 3 files.. ");
  EXPECT_EQ(Text(progress), FGetIdMsg("MEDD_PROGRESS_TITLE"));
  CRect frameRect, own;
  frame->GetWindowRect(&frameRect);
  progress->GetWindowRect(&own);
  // Placed relative to the frame: a fifth of its width from the left, and its own height plus 30
  // below the top. For a frame at (30, 40) that is 1000 wide and a window 100 high this gives
  // (230, 170).
  EXPECT_EQ(own.left, frameRect.left + frameRect.Width() / 5);
  EXPECT_EQ(own.top, frameRect.top + own.Height() + 30);
  // Each line shows as it stands and steps the bar.
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&line)), 1);
  EXPECT_STREQ(progress->GetMessageText(), "Strategy 100%s") << "a lone % reads no argument";
  CString doubled("Strategy 100%% done");
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&doubled)), 1);
  // A doubled percent sign becomes a single one, while the lone "%s" above stays as it is. Names
  // containing a percent sign can thus be shown either way.
  EXPECT_STREQ(progress->GetMessageText(), "Strategy 100% done");
  // Two lines were accepted since the window opened; the one refused before that does not count.
  EXPECT_EQ(progress->GetPos(), 2);
  // After Cancel the next line answers -1 and says so.
  boxes.clear();
  Click(*progress, CProgressWnd::kCancelId);
  EXPECT_TRUE(progress->Cancelled());
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&line)), -1);
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MEDD_PROCESS_CANCELLED")});
  // The refused line did not move the bar.
  EXPECT_EQ(progress->GetPos(), 2);
  // The end removes the window; other values only answer 1.
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 2, 0), 1);
  EXPECT_EQ(frame->ProgressWindow(), nullptr);
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 7, 0), 1);
  // A registered target receives the notice with its parameters.
  std::vector<std::pair<WPARAM, LPARAM>> received;
  HWND target = CreateMessageWindow("TransferTarget", "", [&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    // The window also receives messages of its own, such as those of its creation, so only the
    // notice is recorded.
    if (msg == WM_QN_TRANSFER_NOTICE) received.emplace_back(w, l);
    return 5;
  });
  CString name("Added");
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&name), 9), 0) << "no target yet";
  frame->SendMessage(WM_QN_TRANSFER_TARGET, reinterpret_cast<WPARAM>(target), 0);
  EXPECT_EQ(frame->TransferTarget(), target);
  // 5 is what the target's procedure returns, so the frame hands the target's answer back to the
  // sender; without a target the answer is 0.
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&name), 9), 5);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::pair<WPARAM, LPARAM>{reinterpret_cast<WPARAM>(&name), 9}));
  // A null handle ends the registration. It comes before DestroyWindow, so the frame never holds
  // the handle of a destroyed window.
  frame->SendMessage(WM_QN_TRANSFER_TARGET, 0, 0);
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&name), 9), 0);
  EXPECT_EQ(received.size(), 1u);
  DestroyWindow(target);
}
