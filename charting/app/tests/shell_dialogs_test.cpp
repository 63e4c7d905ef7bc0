// The shell's dialogs: prompts, screen lock, preferences, startup, mail
// address and printing's page fit, driven through the modal and
// message-box hooks.
#include "CommandsFixture.h"

using namespace shelltest;

namespace {

// Dialogs without the frame: the program's resources, the built message
// database and a home folder of the test's own for the mail file.
class ShellDialogTest : public ::testing::Test {
 protected:
  // previousResources is stored first, so TearDown can put the handle back even when the ASSERT on
  // the message database stops SetUp: gtest then skips the test body but still runs TearDown. The
  // resource handle has to be switched before a test builds its dialog.
  void SetUp() override {
    previousResources = AfxGetResourceHandle();
    AfxSetResourceHandle(AfxModuleHandle("OskavinPRO"));
    ASSERT_EQ(FInitMsgDb((fs::path(QN_BIN_DIR).parent_path() / "data").string()), 1);
    // The test's name plus the process id keeps two runs at the same time from emptying each
    // other's folder.
    home = fs::path(QN_BIN_DIR).parent_path() / "rt" / "commands" /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    // TearDown leaves the folder behind and process ids come round again, so old content is
    // removed first. The "user" subfolder is made here because the mail file lies in it.
    fs::remove_all(home);
    fs::create_directories(home / "user");
    FnSetCommonData("OVPATH_HOME", home.string());
    // No real box opens: the hook notes text and caption and answers IDOK at once, so a test can
    // compare what was reported. It captures this, so it must not outlive the fixture.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes.push_back(text);
      captions.push_back(caption);
      return IDOK;
    });
  }
  // The hook holds a pointer to this fixture, so it is taken out before the object goes. The
  // handle is process-wide and would otherwise carry over into later tests.
  void TearDown() override {
    platform::SetMessageBoxHook({});
    AfxSetResourceHandle(previousResources);
    std::error_code ignored;
    // One test takes the write permission from this folder. It is given back so that a later run
    // can delete the content, and the error_code form keeps a missing folder from throwing.
    fs::permissions(home / "user", fs::perms::owner_all, ignored);
  }
  fs::path MailFile() const { return home / "user" / "MailAddress.ini"; }
  const char* previousResources = nullptr;
  fs::path home;
  // Both grow by one entry per box and are not emptied between cases, so a test with several cases
  // clears them itself before each.
  std::vector<std::string> boxes, captions;
};

}  // namespace

// Three rules are crossed here: the mode picks the question, only mode 0 can be cancelled, and
// allowAll alone decides whether 422 and 415 can be used.
TEST_F(ShellDialogTest, WorkspaceSavePromptAnswersByModeAndAllowAll) {
  struct Case {
    int mode;
    BOOL allowAll;
    bool cancellable;
    const char* key;
  } cases[] = {{0, TRUE, true, "MEDU_WS_SAVEPROMPT"},
               {0, FALSE, true, "MEDU_WS_SAVEPROMPT"},
               {1, TRUE, false, "MEDU_WS_SAVEPROMPT"},
               {2, TRUE, false, "MEDU_WS_SAVEPROMPTDOUBLELOGIN"},
               {2, FALSE, false, "MEDU_WS_SAVEPROMPTDOUBLELOGIN"}};
  // The two arrays run in parallel: a click on buttons[i] must end the dialog with answers[i], so
  // 414 at index 2 gives 1006. Adding a button means adding its answer at the same place.
  const int buttons[] = {421, 422, 414, 415, 408};
  const INT_PTR answers[] = {1004, 1005, 1006, 1007, 1008};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " allow-all " << c.allowAll);
    // The question, the enabled buttons and the frame's style.
    {
      // The name carries "%1" to show that a percent sign in a workspace name comes through as
      // plain text and is not taken for a placeholder.
      CWorkspaceSaveDlg dialog("Ws%1", c.mode, c.allowAll);
      RunModal(dialog, [&](CDialog& d) {
        std::string expected = Key(c.key);
        // Only the first "%s" of the message is filled in, by plain replacement and not by a
        // format call, so the expected text cannot itself trip over the "%1".
        expected.replace(expected.find("%s"), 2, "Ws%1");
        EXPECT_EQ(Text(d.GetDlgItem(454)), expected);
        EXPECT_TRUE(Enabled(d, 421));
        EXPECT_TRUE(Enabled(d, 414));
        EXPECT_EQ(Enabled(d, 422), c.allowAll);
        EXPECT_EQ(Enabled(d, 415), c.allowAll);
        EXPECT_EQ(Enabled(d, 408) != FALSE, c.cancellable);
        // The close box has to go together with button 408, or a prompt that cannot be cancelled
        // could still be closed from its caption.
        EXPECT_EQ((d.GetStyle() & WS_SYSMENU) != 0, c.cancellable) << "no close box when it cannot be cancelled";
      });
    }
    // Each button that is enabled ends the dialog with its answer.
    for (size_t i = 0; i < std::size(buttons); ++i) {
      // 421 and 414 count as enabled in each row. With mode 0 and allowAll FALSE, clicks on 422
      // and 415 must leave the dialog open while 408 still answers 1008; with mode 1 and allowAll
      // TRUE it is the other way round.
      const bool enabled = (buttons[i] == 422 || buttons[i] == 415) ? c.allowAll : buttons[i] != 408 || c.cancellable;
      CWorkspaceSaveDlg dialog("Ws", c.mode, c.allowAll);
      EXPECT_EQ(RunModal(dialog, [&](CDialog& d) { Click(d, buttons[i]); }), enabled ? answers[i] : kStillOpen)
          << buttons[i];
    }
    // Enter saves; Esc cancels only where cancelling is allowed.
    CWorkspaceSaveDlg enter("Ws", c.mode, c.allowAll);
    EXPECT_EQ(RunModal(enter, [&](CDialog& d) { Press(d.GetDlgItem(421), Qt::Key_Return); }), 1004);
    CWorkspaceSaveDlg escape("Ws", c.mode, c.allowAll);
    EXPECT_EQ(RunModal(escape, [&](CDialog& d) { Press(d.GetDlgItem(421), Qt::Key_Escape); }),
              c.cancellable ? 1008 : kStillOpen);
  }
}

// The keyboard goes round the desktop preferences: Tab from the page tabs
// goes into the page their tab control holds (its radio group, then its
// check box), on to OK and キャンセル and back to the tabs.
TEST_F(ShellDialogTest, TabGoesFromThePageTabsThroughThePageToTheButtons) {
  CStartupOptions options;
  CDesktopPreferenceDlg dialog(&options);
  RunModal(dialog, [&](CDialog& d) {
    // The page is a window of its own: its controls are looked up through it, while OK and キャンセル
    // are looked up through the dialog.
    CWnd* page = dialog.Pages().front();
    CWnd* tabs = &dialog.Tabs();
    // The starting point is fixed first, so that the list below does not depend on where the focus
    // lies when the dialog opens.
    tabs->SetFocus();
    std::vector<CWnd*> reached;
    for (int i = 0; i < 5; ++i) {
      // The key goes to whichever widget has the focus at that moment, so each press carries on
      // from the last stop. Five presses make four stops and the return to the tabs.
      QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab);
      reached.push_back(CWnd::GetFocus());
    }
    EXPECT_EQ(reached, (std::vector<CWnd*>{page->GetDlgItem(449), page->GetDlgItem(424), d.GetDlgItem(IDOK),
                                           d.GetDlgItem(IDCANCEL), tabs}));
    Click(d, IDCANCEL);
  });
}

// IDOK alone does not say what to do with the file: both the OK button and button 3 return it, and
// only IsOverwrite, which is true after button 3, tells them apart. A caller has to read both.
TEST_F(ShellDialogTest, ExportOverwriteAnswers) {
  struct Case {
    std::function<void(CDialog&)> act;
    INT_PTR result;
    bool overwrite;
  } cases[] = {
      {[](CDialog& d) { Click(d, IDOK); }, IDOK, false},
      {[](CDialog& d) { Click(d, 3); }, IDOK, true},
      {[](CDialog& d) { Click(d, IDCANCEL); }, IDCANCEL, false},
      {[](CDialog& d) { Press(d.GetDlgItem(IDOK), Qt::Key_Return); }, IDOK, false},
      {[](CDialog& d) { Press(d.GetDlgItem(IDOK), Qt::Key_Escape); }, IDCANCEL, false},
  };
  // The cases hold lambdas, which cannot be printed, so the row number is what names a failing
  // case.
  int row = 0;
  for (const Case& c : cases) {
    // The file name contains a percent sign, which has to reach the message unchanged.
    COverwriteOrAddDlg dialog("C:\\export\\100%.qex");
    EXPECT_EQ(RunModal(dialog, c.act), c.result) << row;
    EXPECT_EQ(dialog.IsOverwrite(), c.overwrite) << row;
    std::string expected = Key("MEDQ_EXPORT_OVERWRITE");
    expected.replace(expected.find("%s"), 2, "C:\\export\\100%.qex");
    // The message can still be read after the modal loop has ended.
    EXPECT_EQ(std::string(dialog.Message().GetString()), expected) << row;
    ++row;
  }
}

// TRUE opens the dialog to take a new password, FALSE to check one against what SetPassword gave
// it. In both, white space round the typed text is dropped and an entry with nothing left is
// refused.
TEST_F(ShellDialogTest, ScreenLockTrimsAndComparesWithCase) {
  const std::string blank = Key("MMNW_MESSAGE_SCREENLOCK_PASSWORD");
  const std::string wrong = Key("MMNW_MESSAGE_SCREENUNLOCK_PASSWORD");
  // If the two texts were missing they could both be empty, and the comparisons below could then
  // not tell one message from the other.
  ASSERT_FALSE(blank.empty());
  ASSERT_FALSE(wrong.empty());
  // Lock mode: the texts of the mode, then what is kept of the typed password.
  struct LockCase {
    const char* typed;
    INT_PTR result;
    // What GetPassword returns after the dialog has run. A blank entry keeps nothing, outer spaces
    // are cut off, and the last row shows that a space inside the password stays.
    const char* kept;
  } locks[] = {{"", kStillOpen, ""},
               {"   \t ", kStillOpen, ""},
               {"  Secret1 ", IDOK, "Secret1"},
               {"\x88\xc0\x91\x53 pw", IDOK, "\x88\xc0\x91\x53 pw"}};
  for (const LockCase& c : locks) {
    boxes.clear();
    CScreenLockDlg dialog(TRUE);
    // These checks run while the dialog is open, since its controls are needed for them. The
    // result and the kept password are judged after it has run.
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
      EXPECT_EQ(Text(&d), Key("RAZU_CAPTION_SCREEN_LOCK"));
      EXPECT_EQ(Text(d.GetDlgItem(454)), Key("MMNI_MESSAGE_SCREEN_LOCK"));
      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(434));
      EXPECT_NE(d.GetDlgItem(434)->GetStyle() & ES_PASSWORD, 0u);
      // The text is set directly and not typed, so tabs and line breaks also reach the box as they
      // are written in the table.
      d.SetDlgItemText(434, c.typed);
      Click(d, IDOK);
      if (c.result == kStillOpen) {
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(434)) << "back to the box";
      }
    });
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_EQ(std::string(dialog.GetPassword().GetString()), c.kept) << c.typed;
    // An accepted password raises no box; a refused one raises exactly one, with the text for a
    // blank entry.
    EXPECT_EQ(boxes, c.result == IDOK ? std::vector<std::string>{} : std::vector<std::string>{blank}) << c.typed;
  }
  // Unlock mode against the kept "Secret1".
  struct UnlockCase {
    const char* typed;
    INT_PTR result;
    // Null means that no box is expected. Otherwise it points at one of the two strings above,
    // which is why the hook below can compare addresses to pick out the wrong-password rows.
    const std::string* message;
  } unlocks[] = {{"Secret1", IDOK, nullptr},       {" \tSecret1\r\n", IDOK, nullptr},
                 {"secret1", kStillOpen, &wrong},  {"SECRET1", kStillOpen, &wrong},
                 {"Secret", kStillOpen, &wrong},   {"Secret12", kStillOpen, &wrong},
                 {"  ", kStillOpen, &blank},       {"", kStillOpen, &blank}};
  for (const UnlockCase& c : unlocks) {
    boxes.clear();
    captions.clear();
    CScreenLockDlg dialog(FALSE);
    dialog.SetPassword("Secret1");
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
      EXPECT_EQ(Text(&d), Key("RAZU_CAPTION_SCREEN_UNLOCK"));
      EXPECT_EQ(Text(d.GetDlgItem(454)), Key("MMNI_MESSAGE_SCREEN_UNLOCK"));
      d.SetDlgItemText(434, c.typed);
      Click(d, IDOK);
      if (c.message == &wrong) {
        int start = -1, end = -1;
        // After a wrong password the whole entry is selected, so the next typing replaces it: a
        // try of six letters gives start 0 and end 6. The blank rows are left out of this check.
        static_cast<CEdit*>(d.GetDlgItem(434))->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, static_cast<int>(std::strlen(c.typed))) << "the wrong password is selected";
      }
    });
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_EQ(boxes, c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{}) << c.typed;
    if (c.message) {
      EXPECT_EQ(captions, std::vector<std::string>{GetApplicationTitle().GetString()});
    }
  }
  // A few wrong tries, then the right one: no limit on attempts.
  CScreenLockDlg again(FALSE);
  again.SetPassword("Secret1");
  // One dialog takes all four tries. Had one of the first three ended it, the result would not
  // come from the matching password at the end.
  EXPECT_EQ(RunModal(again,
                     [&](CDialog& d) {
                       for (const char* typed : {"a", "b", "c", "Secret1"}) {
                         d.SetDlgItemText(434, typed);
                         Click(d, IDOK);
                       }
                     }),
            IDOK);
  CScreenLockDlg cancelled(FALSE);
  // The result is what separates a cancelled unlock from a matched password: IDCANCEL here, IDOK
  // above.
  EXPECT_EQ(RunModal(cancelled, [&](CDialog& d) { Click(d, IDCANCEL); }), IDCANCEL);
}

// Stored 0 shows radio 449, while 1 and 2 both show 451. On OK a selected 451 is stored as 2, so a
// stored 1 turns into 2 without a click. Values such as 7 and -1 select no radio and stay as they
// are until one is clicked.
TEST_F(ShellDialogTest, DesktopPreferencePageShowsAndStoresTheOptions) {
  struct Case {
    int stored;
    BOOL show;
    int radioShown;  // 449, 451 or 0 for none
    int clickRadio;  // 0: leave it
    int clickCheck;  // toggle the check box
    int storedAfter;
    BOOL showAfter;
  } cases[] = {
      {0, TRUE, 449, 0, 0, 0, TRUE},   {1, TRUE, 451, 0, 0, 2, TRUE},  {2, FALSE, 451, 0, 0, 2, FALSE},
      {7, TRUE, 0, 0, 0, 7, TRUE},     {7, TRUE, 0, 0, 1, 7, FALSE},   {0, TRUE, 449, 451, 0, 2, TRUE},
      {2, FALSE, 451, 449, 1, 0, TRUE}, {-1, FALSE, 0, 451, 0, 2, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << " show " << c.show);
    // The dialog works on the caller's object through a pointer, so the options are declared
    // before it and outlive it. A new pair for each case keeps one row's result out of the next.
    CStartupOptions options;
    options.StartupOption(c.stored);
    options.ShowStartupDlg(c.show);
    CDesktopPreferenceDlg dialog(&options);
    const INT_PTR result = RunModal(dialog, [&](CDialog&) {
      // A failing ASSERT returns from this lambda only and not from the test, so the checks after
      // RunModal still run.
      ASSERT_EQ(dialog.Tabs().GetItemCount(), 1);
      EXPECT_EQ(dialog.Pages().size(), 1u);
      CPreferencePage* page = dialog.Pages().front();
      EXPECT_TRUE(page->IsWindowVisible());
      for (int id : {449, 451})
        EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(id))->GetCheck(), id == c.radioShown ? 1 : 0) << id;
      EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(424))->GetCheck(), c.show ? 1 : 0);
      // Enter and Esc inside the page end nothing.
      Press(page->GetDlgItem(449), Qt::Key_Escape);
      // The radios and the check box are children of the page and are clicked there; OK belongs to
      // the dialog around it.
      if (c.clickRadio) Click(*page, c.clickRadio);
      if (c.clickCheck) Click(*page, 424);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(options.StartupOption(), c.storedAfter);
    // Both sides are turned into bool first, because a BOOL may hold a nonzero value other than 1.
    EXPECT_EQ(options.ShowStartupDlg() != FALSE, c.showAfter != FALSE);
  }
  // Cancel applies nothing.
  CStartupOptions options;
  // 1 is a telling start value: OK would store 2 for it, or 0 after the click on 449 below, so a 1
  // that is still there shows that nothing was written.
  options.StartupOption(1);
  options.ShowStartupDlg(TRUE);
  CDesktopPreferenceDlg dialog(&options);
  EXPECT_EQ(RunModal(dialog,
                     [&](CDialog&) {
                       CPreferencePage* page = dialog.Pages().front();
                       Click(*page, 449);
                       Click(dialog, IDCANCEL);
                     }),
            IDCANCEL);
  EXPECT_EQ(options.StartupOption(), 1);
  EXPECT_TRUE(options.ShowStartupDlg());
}

// Radio 451 is selected whatever was stored, so OK without a click stores 2 even over a 0. Only a
// click on 449 before OK stores 0, and Cancel leaves both settings alone.
TEST_F(ShellDialogTest, StartupDialogPreselectsAllWorkspaces) {
  struct Case {
    int stored;
    BOOL show;
    int click;  // 0 none, 449 new workspace, 428 the do-not-show box
    int button;
    INT_PTR result;
    int storedAfter;
    BOOL showAfter;
  } cases[] = {
      {0, TRUE, 0, IDOK, IDOK, 2, TRUE},          {0, TRUE, 428, IDOK, IDOK, 2, FALSE},
      {2, FALSE, 0, IDOK, IDOK, 2, FALSE},        {2, FALSE, 428, IDOK, IDOK, 2, TRUE},
      {1, TRUE, 449, IDOK, IDOK, 0, TRUE},        {0, TRUE, 428, IDCANCEL, IDCANCEL, 0, TRUE},
      {1, FALSE, 449, IDCANCEL, IDCANCEL, 1, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << " show " << c.show << " click " << c.click);
    CStartupOptions options;
    options.StartupOption(c.stored);
    options.ShowStartupDlg(c.show);
    CStartupDlg dialog(&options);
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
      EXPECT_EQ(Text(&d), Sjis("ロンベル にようこそ !  ").GetString());
      EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(451))->GetCheck(), 1) << "always preselected";
      // The box means "do not show", so it is the opposite of the stored flag: with show FALSE it
      // opens ticked, and one click followed by OK stores TRUE.
      EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(428))->GetCheck(), c.show ? 0 : 1);
      if (c.click) Click(d, c.click);
      Click(d, c.button);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(options.StartupOption(), c.storedAfter);
    EXPECT_EQ(options.ShowStartupDlg() != FALSE, c.showAfter != FALSE);
  }
}

TEST_F(ShellDialogTest, MailAddressFileRoundTripAndBounds) {
  // The dialog's path joins the last two parts with backslashes, while MailFile uses the host's
  // separators. Both must lead to the same file, which the next block confirms.
  EXPECT_EQ(std::string(CMailAddressDlg::AddressFilePath().GetString()),
            home.string() + "\\user\\MailAddress.ini");
  // No file: an empty one is made, an empty address confirmed leaves it empty.
  {
    CMailAddressDlg dialog;
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         // The file is already there while the dialog is open, before anything has
                         // been confirmed.
                         EXPECT_TRUE(fs::exists(MailFile()));
                         EXPECT_EQ(Text(d.GetDlgItem(468)), "");
                         Click(d, 467);
                       }),
              IDOK);
    EXPECT_EQ(ReadFile(MailFile()), "");
  }
  // A hundred bytes is the most an address may have: 104 stored bytes are shown as the first 100,
  // and exactly 100 typed bytes are written in full.
  const std::string hundred(100, 'a');
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"trader@example.com", "trader@example.com"},
      {"100%s@example.com", "100%s@example.com"},
      {hundred + "tail", hundred},
      {std::string("ab\0cd", 5), "ab"},
      {"\x82\xa0@example.jp\r\n", "\x82\xa0@example.jp\r\n"},
  };
  for (const Case& c : cases) {
    // The stored bytes range from percent signs to an embedded zero, where the shown text stops,
    // and a trailing line break, which is kept. The zero needs the string's explicit length of 5,
    // or the literal would end at "ab".
    WriteFile(MailFile(), c.stored);
    CMailAddressDlg dialog;
    EXPECT_EQ(RunModal(dialog, [&](CDialog& d) { Click(d, IDCANCEL); }), IDCANCEL);
    // The address is read from the file when the dialog runs, so it is available even after
    // Cancel.
    EXPECT_EQ(std::string(dialog.Address().GetString()), c.shown);
    EXPECT_EQ(ReadFile(MailFile()), c.stored) << "cancel writes nothing";
  }
  // Typed addresses are written as they stand, without terminator or line break.
  for (const std::string& typed : {std::string("50%off@example.com"), hundred}) {
    CMailAddressDlg dialog;
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         d.SetDlgItemText(468, typed.c_str());
                         Click(d, 467);
                       }),
              IDOK);
    EXPECT_EQ(ReadFile(MailFile()), typed);
  }
  // Typing stops at 100 bytes.
  {
    CMailAddressDlg dialog;
    RunModal(dialog, [&](CDialog& d) {
      auto* edit = static_cast<CEdit*>(d.GetDlgItem(468));
      EXPECT_EQ(edit->GetLimitText(), 100u);
      // The file still holds the hundred bytes written last, so the box opens full. It is emptied
      // first, so that the text counted below comes from the key presses: 120 are sent and 100
      // stay.
      d.SetDlgItemText(468, "");
      edit->SetFocus();
      QTest::keyClicks(edit->GetWidget(), QString(120, 'b'));
      EXPECT_EQ(Text(edit).size(), 100u);
      Click(d, IDCANCEL);
    });
  }
  // A folder that cannot be written: the failure is reported and the dialog stays.
  if (::geteuid() != 0) {
    // Root is left out because permission bits do not stop it. The file has to go while the folder
    // can still be written; after that it can be neither found nor created.
    fs::remove(MailFile());
    fs::permissions(home / "user", fs::perms::owner_read | fs::perms::owner_exec);
    boxes.clear();
    CMailAddressDlg dialog;
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         d.SetDlgItemText(468, "x@example.com");
                         Click(d, 467);
                       }),
              kStillOpen);
    // One box in all: failing to create the file on opening is silent, and only the confirmed
    // write reports.
    EXPECT_EQ(boxes, std::vector<std::string>{Key("MMNE_MESSAGE_MAILADDRESS_WRITE")});
  }
}

// Each dialog rendered as shown, for looking at; its controls lie inside it.
TEST_F(ShellDialogTest, DialogsAsShown) {
  // Two of the dialogs keep a pointer to these options, so they are declared first and destroyed
  // last.
  CStartupOptions options;
  CWorkspaceSaveDlg save("Workspace1", 0, TRUE);
  COverwriteOrAddDlg overwrite("strategies.qex");
  CScreenLockDlg lock(TRUE);
  CDesktopPreferenceDlg preferences(&options);
  CStartupDlg startup(&options);
  CMailAddressDlg mail;
  CAboutDlg about;
  const std::pair<CDialog*, const char*> dialogs[] = {{&save, "save"},         {&overwrite, "overwrite"},
                                                     {&lock, "lock"},         {&preferences, "preferences"},
                                                     {&startup, "startup"},   {&mail, "mail"},
                                                     {&about, "about"}};
  for (auto [dialog, name] : dialogs) {
    RunModal(*dialog, [&](CDialog& d) {
      CRect client;
      d.GetClientRect(&client);
      // This walks the direct children only: the first through GW_CHILD, then from sibling to
      // sibling until null.
      for (CWnd* child = d.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, so they are converted before they can be
        // compared with the client area.
        d.ScreenToClient(&r);
        // A rectangle's right and bottom edges lie just outside it, and PtInRect rejects points on
        // them. So only the top left corner is tested that way, and a control that ends exactly on
        // the client's edge still passes.
        EXPECT_TRUE(client.PtInRect(r.TopLeft()) && r.right <= client.right && r.bottom <= client.bottom)
            << name << " control " << child->GetDlgCtrlID();
      }
      for (const std::string& fault : qntest::LayoutFaults(d)) ADD_FAILURE() << name << ": " << fault;
      d.GetWidget()->grab().save(QString::fromStdString(
          (fs::path(QN_BIN_DIR).parent_path() / (std::string("OskavinPRO_dlg_") + name + ".png")).string()));
      // Ending the dialog directly works for all of them alike, whatever buttons they have.
      d.EndDialog(IDCANCEL);
    });
  }
}

// Each target that is not empty starts at 100, 100. For 3000 x 800 on a page 2400 wide, the width
// is 2400 - 100 = 2300 and the height follows the ratio: 800 * 2300 / 3000 = 613 in whole numbers.
// A zero source width, a zero source height or a 0 x 0 page gives the empty rectangle.
TEST(ShellPrintTarget, ScalesIntoThePageWithoutDividingByZero) {
  struct Case {
    int w, h, pageW, pageH;
    CRect target;
  } cases[] = {
      {1000, 800, 4800, 6400, CRect(100, 100, 4800, 3300)},  // sx 4, sy 8: 4700 x 3200
      {1000, 800, 6400, 4800, CRect(100, 100, 100 + (6400 / 6) * 6, 100 + 4700)},
      {1000, 1000, 4000, 4000, CRect(100, 100, 100 + 4000, 100 + 3900)},
      {3000, 800, 2400, 6400, CRect(100, 100, 2400, 100 + 800 * 2300 / 3000)},
      {5000, 5000, 2400, 3400, CRect(100, 100, 2400, 2400)},
      {0, 800, 4800, 6400, CRect()},
      {1000, 0, 4800, 6400, CRect()},
      {1000, 800, 0, 0, CRect()},
  };
  for (const Case& c : cases) {
    // The function is static and takes plain sizes, so the arithmetic is tested without a frame or
    // a printer.
    const CRect target = CMainFrame::PrintTarget(c.w, c.h, c.pageW, c.pageH);
    EXPECT_EQ(target, c.target) << c.w << "x" << c.h << " on " << c.pageW << "x" << c.pageH;
  }
}
