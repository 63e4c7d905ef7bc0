// The main frame's commands and the shell's dialogs: prompts, screen lock,
// preferences, mail address, full screen, printing the whole window and
// the update rules, driven through the modal and message-box hooks.
#include "FileManager.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "CommandBarControls.h"
#include "QNCustomizeSheet.h"
#include "PictureSaveDlg.h"
#include "ProgressWnd.h"
#include "StrategyExchange.h"
#include "StrategyExchangeDlgs.h"
#include "QNMenuConfig.h"
#include "WindowDialogs.h"
#include "QNChildFrm.h"
#include "QNWinIF.h"
#include "ShellDialogs.h"
#include "platform/mfc/clipboard.h"
#include "WorkspaceTabCtrl.h"
#include "platform/mfc/app.h"
#include "platform/print.h"
#include "qnagent.h"
#include "qntest/LayoutFaults.h"

using namespace shelltest;

namespace {

constexpr INT_PTR kStillOpen = -99;

// Runs a dialog modally; `drive` acts on it inside the modal loop. A
// dialog that `drive` did not end answers kStillOpen.
INT_PTR RunModal(CDialog& dialog, const std::function<void(CDialog&)>& drive) {
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::Dialog || loop.window != &dialog) return IDCANCEL;
    drive(dialog);
    return kStillOpen;
  });
  const INT_PTR result = dialog.DoModal();
  platform::mfc::SetModalHook(previous);
  return result;
}

// A click near the left edge: a radio button or check box takes clicks on
// its mark and text only.
void ClickWidget(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }

void Click(CWnd& dialog, int id) {
  CWnd* button = dialog.GetDlgItem(id);
  ASSERT_NE(button, nullptr) << id;
  ClickWidget(button->GetWidget());
}

void Press(CWnd* window, Qt::Key key) { QTest::keyClick(window->GetWidget(), key); }

BOOL Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

std::string Text(CWnd* window) {
  CString text;
  window->GetWindowText(text);
  return text.GetString();
}

std::string Key(const char* key) { return FGetIdMsg(key); }

// Dialogs without the frame: the program's resources, the built message
// database and a home folder of the test's own for the mail file.
class ShellDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousResources = AfxGetResourceHandle();
    AfxSetResourceHandle(AfxModuleHandle("OskavinPRO"));
    ASSERT_EQ(FInitMsgDb((fs::path(QN_BIN_DIR).parent_path() / "data").string()), 1);
    home = fs::path(QN_BIN_DIR).parent_path() / "rt" / "commands" /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "user");
    FnSetCommonData("OVPATH_HOME", home.string());
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes.push_back(text);
      captions.push_back(caption);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    AfxSetResourceHandle(previousResources);
    std::error_code ignored;
    fs::permissions(home / "user", fs::perms::owner_all, ignored);
  }
  fs::path MailFile() const { return home / "user" / "MailAddress.ini"; }
  const char* previousResources = nullptr;
  fs::path home;
  std::vector<std::string> boxes, captions;
};

}  // namespace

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
  const int buttons[] = {421, 422, 414, 415, 408};
  const INT_PTR answers[] = {1004, 1005, 1006, 1007, 1008};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " allow-all " << c.allowAll);
    // The question, the enabled buttons and the frame's style.
    {
      CWorkspaceSaveDlg dialog("Ws%1", c.mode, c.allowAll);
      RunModal(dialog, [&](CDialog& d) {
        std::string expected = Key(c.key);
        expected.replace(expected.find("%s"), 2, "Ws%1");
        EXPECT_EQ(Text(d.GetDlgItem(454)), expected);
        EXPECT_TRUE(Enabled(d, 421));
        EXPECT_TRUE(Enabled(d, 414));
        EXPECT_EQ(Enabled(d, 422), c.allowAll);
        EXPECT_EQ(Enabled(d, 415), c.allowAll);
        EXPECT_EQ(Enabled(d, 408) != FALSE, c.cancellable);
        EXPECT_EQ((d.GetStyle() & WS_SYSMENU) != 0, c.cancellable) << "no close box when it cannot be cancelled";
      });
    }
    // Each button that is enabled ends the dialog with its answer.
    for (size_t i = 0; i < std::size(buttons); ++i) {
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
  int row = 0;
  for (const Case& c : cases) {
    COverwriteOrAddDlg dialog("C:\\export\\100%.qex");
    EXPECT_EQ(RunModal(dialog, c.act), c.result) << row;
    EXPECT_EQ(dialog.IsOverwrite(), c.overwrite) << row;
    std::string expected = Key("MEDQ_EXPORT_OVERWRITE");
    expected.replace(expected.find("%s"), 2, "C:\\export\\100%.qex");
    EXPECT_EQ(std::string(dialog.Message().GetString()), expected) << row;
    ++row;
  }
}

TEST_F(ShellDialogTest, ScreenLockTrimsAndComparesWithCase) {
  const std::string blank = Key("MMNW_MESSAGE_SCREENLOCK_PASSWORD");
  const std::string wrong = Key("MMNW_MESSAGE_SCREENUNLOCK_PASSWORD");
  ASSERT_FALSE(blank.empty());
  ASSERT_FALSE(wrong.empty());
  // Lock mode: the texts of the mode, then what is kept of the typed password.
  struct LockCase {
    const char* typed;
    INT_PTR result;
    const char* kept;
  } locks[] = {{"", kStillOpen, ""},
               {"   \t ", kStillOpen, ""},
               {"  Secret1 ", IDOK, "Secret1"},
               {"\x88\xc0\x91\x53 pw", IDOK, "\x88\xc0\x91\x53 pw"}};
  for (const LockCase& c : locks) {
    boxes.clear();
    CScreenLockDlg dialog(TRUE);
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
      EXPECT_EQ(Text(&d), Key("RAZU_CAPTION_SCREEN_LOCK"));
      EXPECT_EQ(Text(d.GetDlgItem(454)), Key("MMNI_MESSAGE_SCREEN_LOCK"));
      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(434));
      EXPECT_NE(d.GetDlgItem(434)->GetStyle() & ES_PASSWORD, 0u);
      d.SetDlgItemText(434, c.typed);
      Click(d, IDOK);
      if (c.result == kStillOpen) {
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(434)) << "back to the box";
      }
    });
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_EQ(std::string(dialog.GetPassword().GetString()), c.kept) << c.typed;
    EXPECT_EQ(boxes, c.result == IDOK ? std::vector<std::string>{} : std::vector<std::string>{blank}) << c.typed;
  }
  // Unlock mode against the kept "Secret1".
  struct UnlockCase {
    const char* typed;
    INT_PTR result;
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
  EXPECT_EQ(RunModal(again,
                     [&](CDialog& d) {
                       for (const char* typed : {"a", "b", "c", "Secret1"}) {
                         d.SetDlgItemText(434, typed);
                         Click(d, IDOK);
                       }
                     }),
            IDOK);
  CScreenLockDlg cancelled(FALSE);
  EXPECT_EQ(RunModal(cancelled, [&](CDialog& d) { Click(d, IDCANCEL); }), IDCANCEL);
}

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
    CStartupOptions options;
    options.StartupOption(c.stored);
    options.ShowStartupDlg(c.show);
    CDesktopPreferenceDlg dialog(&options);
    const INT_PTR result = RunModal(dialog, [&](CDialog&) {
      ASSERT_EQ(dialog.Tabs().GetItemCount(), 1);
      EXPECT_EQ(dialog.Pages().size(), 1u);
      CPreferencePage* page = dialog.Pages().front();
      EXPECT_TRUE(page->IsWindowVisible());
      for (int id : {449, 451})
        EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(id))->GetCheck(), id == c.radioShown ? 1 : 0) << id;
      EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(424))->GetCheck(), c.show ? 1 : 0);
      // Enter and Esc inside the page end nothing.
      Press(page->GetDlgItem(449), Qt::Key_Escape);
      if (c.clickRadio) Click(*page, c.clickRadio);
      if (c.clickCheck) Click(*page, 424);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(options.StartupOption(), c.storedAfter);
    EXPECT_EQ(options.ShowStartupDlg() != FALSE, c.showAfter != FALSE);
  }
  // Cancel applies nothing.
  CStartupOptions options;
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
  EXPECT_EQ(std::string(CMailAddressDlg::AddressFilePath().GetString()),
            home.string() + "\\user\\MailAddress.ini");
  // No file: an empty one is made, an empty address confirmed leaves it empty.
  {
    CMailAddressDlg dialog;
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         EXPECT_TRUE(fs::exists(MailFile()));
                         EXPECT_EQ(Text(d.GetDlgItem(468)), "");
                         Click(d, 467);
                       }),
              IDOK);
    EXPECT_EQ(ReadFile(MailFile()), "");
  }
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
    WriteFile(MailFile(), c.stored);
    CMailAddressDlg dialog;
    EXPECT_EQ(RunModal(dialog, [&](CDialog& d) { Click(d, IDCANCEL); }), IDCANCEL);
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
      d.SetDlgItemText(468, "");
      edit->SetFocus();
      QTest::keyClicks(edit->GetWidget(), QString(120, 'b'));
      EXPECT_EQ(Text(edit).size(), 100u);
      Click(d, IDCANCEL);
    });
  }
  // A folder that cannot be written: the failure is reported and the dialog stays.
  if (::geteuid() != 0) {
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
    EXPECT_EQ(boxes, std::vector<std::string>{Key("MMNE_MESSAGE_MAILADDRESS_WRITE")});
  }
}

// Each dialog rendered as shown, for looking at; its controls lie inside it.
TEST_F(ShellDialogTest, DialogsAsShown) {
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
      for (CWnd* child = d.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        d.ScreenToClient(&r);
        EXPECT_TRUE(client.PtInRect(r.TopLeft()) && r.right <= client.right && r.bottom <= client.bottom)
            << name << " control " << child->GetDlgCtrlID();
      }
      for (const std::string& fault : qntest::LayoutFaults(d)) ADD_FAILURE() << name << ": " << fault;
      d.GetWidget()->grab().save(QString::fromStdString(
          (fs::path(QN_BIN_DIR).parent_path() / (std::string("OskavinPRO_dlg_") + name + ".png")).string()));
      d.EndDialog(IDCANCEL);
    });
  }
}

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
    const CRect target = CMainFrame::PrintTarget(c.w, c.h, c.pageW, c.pageH);
    EXPECT_EQ(target, c.target) << c.w << "x" << c.h << " on " << c.pageW << "x" << c.pageH;
  }
}

namespace {

class ShellCommands : public ShellFrame {
 protected:
  void TearDown() override {
    platform::SetMessageBoxHook({});
    platform::mfc::SetModalHook({});
    platform::mfc::SetShellHook({});
    ShellFrame::TearDown();
  }
  struct Update {
    BOOL enabled;
    int check;
    std::string text;
  };
  Update UpdateOf(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, TRUE);
    return {ui.m_bEnabled, ui.m_nCheck, ui.m_bTextChanged ? std::string(ui.m_strText.GetString()) : std::string()};
  }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  // Answers each screen-lock dialog with the typed passwords in turn until
  // one ends it; a dialog still open after all of them is cancelled.
  void AnswerLockDialogs(std::vector<const char*> typed) {
    lockAnswers = std::move(typed);
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CScreenLockDlg*>(loop.window);
      if (!dialog) return IDCANCEL;
      ++lockDialogs;
      while (!lockAnswers.empty() && dialog->IsWindowVisible()) {
        dialog->SetDlgItemText(434, lockAnswers.front());
        lockAnswers.erase(lockAnswers.begin());
        Click(*dialog, IDOK);
      }
      return IDCANCEL;
    });
  }
  std::vector<const char*> lockAnswers;
  std::vector<std::string> boxes;
  int lockDialogs = 0;
};

}  // namespace

TEST_F(ShellCommands, LockFlowByPostedSystemCommands) {
  // A cancelled lock changes nothing.
  AnswerLockDialogs({});
  Command(33114);
  EXPECT_FALSE(frame->Locked());
  EXPECT_FALSE(frame->IsIconic());
  // Locked by either command: minimised.
  for (UINT command : {33114u, 33133u}) {
    AnswerLockDialogs({"  pass word  "});
    Command(command);
    ASSERT_TRUE(frame->Locked()) << command;
    ASSERT_TRUE(PumpUntil([&] { return frame->IsIconic() != FALSE; })) << command;
    // Other system commands pass without a question.
    lockDialogs = 0;
    frame->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(lockDialogs, 0);
    // Restore and maximise ask; cancelled or wrong, the frame stays minimised and locked.
    AnswerLockDialogs({});
    frame->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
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
  ASSERT_TRUE(PumpUntil([&] { return frame->IsIconic() && window->isMinimized(); }));
  for (Qt::WindowStates outside : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
    lockDialogs = 0;
    AnswerLockDialogs({});
    window->setWindowState(outside);
    ASSERT_TRUE(PumpUntil([&] { return lockDialogs == 1; })) << outside.toInt();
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

TEST_F(ShellCommands, FullScreenTwiceRestoresThePlacement) {
  frame->MoveWindow(30, 40, 900, 600);
  WINDOWPLACEMENT before{};
  before.length = sizeof before;
  frame->GetWindowPlacement(&before);
  for (int round = 0; round < 2; ++round) {
    Command(33132);
    EXPECT_TRUE(frame->FullScreen());
    CRect full;
    frame->GetWindowRect(&full);
    CRect expected(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ::AdjustWindowRectEx(&expected, frame->GetStyle(), TRUE, frame->GetExStyle());
    EXPECT_EQ(full, expected) << "the screen with the frame's borders outside it";
    Command(33132);
    EXPECT_FALSE(frame->FullScreen());
    WINDOWPLACEMENT after{};
    after.length = sizeof after;
    frame->GetWindowPlacement(&after);
    EXPECT_EQ(CRect(after.rcNormalPosition), CRect(before.rcNormalPosition)) << round;
    EXPECT_EQ(after.showCmd, before.showCmd);
  }
}

TEST_F(ShellCommands, UpdateRulesWithoutWindows) {
  struct Case {
    UINT id;
    BOOL enabled;
  } cases[] = {{33104, TRUE}, {33105, TRUE}, {33106, TRUE},  {33113, FALSE}, {33114, TRUE}, {33133, TRUE},
               {33121, TRUE}, {33132, TRUE}, {33138, FALSE}, {33146, FALSE}, {33148, FALSE}, {33152, FALSE},
               {33153, FALSE}, {33158, TRUE}, {33159, TRUE}, {33160, TRUE},  {33161, TRUE}, {33163, TRUE},
               {57607, FALSE}, {57649, FALSE}, {57650, FALSE}, {57670, TRUE}};
  for (const Case& c : cases) EXPECT_EQ(UpdateOf(c.id).enabled, c.enabled) << c.id;
  EXPECT_EQ(UpdateOf(33142).text, FGetIdMsg("RAZU_MENUITEM_WORK_OFFLINE")) << "connected to the test feed";
  EXPECT_TRUE(UpdateOf(33142).enabled);
}

TEST_F(ShellCommands, HelpAddressesOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    EXPECT_STREQ(verb, "open");
    opened.push_back(target.GetString());
    return TRUE;
  });
  Command(57670);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], CMainFrame::GetManualUrl().GetString());
  const struct {
    const char* address;
    BOOL opens;
  } cases[] = {{"https://forum.example.com/a?b=1", TRUE}, {"HTTP://forum.example.com", TRUE}, {"", FALSE},
               {"file:///etc/passwd", FALSE},             {"/usr/bin/xterm", FALSE},           {"javascript:x", FALSE}};
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(frame->OpenWebAddress(c.address), c.opens) << c.address;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
  }
}

TEST_F(ShellCommands, PrintTheWholeWindowOnePageByContent) {
  auto printer = std::make_shared<platform::print::PicturePrinter>(
      platform::print::PageMetrics{300, 300, 4800, 6400, 0, 0, 4800, 6400});
  int dialogs = 0;
  bool cancel = true;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return IDCANCEL;
    ++dialogs;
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
  printer->FailAt(platform::print::PicturePrinter::Never);
  Command(33163);
  ASSERT_EQ(printer->pages.size(), 1u);
  EXPECT_EQ(printer->docName, "Test Printjob");
  const QImage page = printer->pages[0];
  CRect client;
  frame->GetClientRect(&client);
  const CRect target = CMainFrame::PrintTarget(client.Width(), client.Height(), 4800, 6400);
  // Outside the target the page is white; the frame's picture lies inside.
  EXPECT_EQ(page.pixelColor(50, 50), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(50, target.bottom + 20), QColor(Qt::white));
  EXPECT_EQ(target.left, 100);
  EXPECT_EQ(target.top, 100);
  const QImage shown = frame->GetWidget()->grab().toImage();
  int differing = 0;
  for (int y = 0; y < target.Height(); y += target.Height() / 8)
    for (int x = 0; x < target.Width(); x += target.Width() / 8) {
      const QColor want = shown.pixelColor(x * client.Width() / target.Width(), y * client.Height() / target.Height());
      const QColor got = page.pixelColor(target.left + x, target.top + y);
      if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) + std::abs(want.blue() - got.blue()) > 60)
        ++differing;
    }
  EXPECT_LT(differing, 8) << "the page shows the frame";
  page.scaled(600, 800).save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_print.png").string()));
}

namespace {

// The frame with probe screens in MDI child frames.
class ShellCommandsWithWindows : public ShellCommands {
 protected:
  CQNBaseDlg* OpenProbe(const char* strategy = "0") {
    frame->EnsureWorkspace();
    auto* map = new CMapStringToString;
    map->SetAt("Strategy", strategy);
    CQNBaseDlg* screen = FCreateWndObject("WinIFProbe.dll", frame, 2, map, 1, 0);
    delete map;
    if (screen) screen->ShowWnd(TRUE);
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    return screen;
  }
  int ChildCount() {
    int count = 0;
    for (HWND child = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ++count;
    return count;
  }
};

}  // namespace

TEST_F(ShellCommandsWithWindows, UpdateRulesAndDuplicateWithAScreen) {
  CQNBaseDlg* screen = OpenProbe();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(frame->GetActiveChildWnd(), nullptr);
  for (UINT id : {33111u, 33113u, 33138u, 33146u, 33148u, 33152u, 33153u, 57607u, 57649u, 57650u})
    EXPECT_TRUE(UpdateOf(id).enabled) << id;
  EXPECT_EQ(UpdateOf(33148).text, "") << "a probe code has no group label";
  screen->TrCode("3100");
  EXPECT_EQ(UpdateOf(33148).text, std::string(Sjis("チャート分析").GetString()) + " " + Sjis("ヘルプ").GetString());
  // Duplicate clones the screen; a chart running a strategy is not duplicated
  // while automatic ordering is on.
  const int before = ChildCount();
  Command(33113);
  PumpUntil([&] { return ChildCount() == before + 1; });
  EXPECT_EQ(ChildCount(), before + 1);
  CQNBaseDlg* strategy = OpenProbe("1");
  ASSERT_NE(strategy, nullptr);
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  frame->SendMessage(WM_QN_FX_AUTOORDER, 1, 0);
  const int withStrategy = ChildCount();
  Command(33113);
  EXPECT_EQ(ChildCount(), withStrategy);
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MSBU_ERROR_AUTOORDER")});
  frame->SendMessage(WM_QN_FX_AUTOORDER, 0, 0);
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
  CPictureSaveDlg dialog(frame);
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
      if (fileDialogs) ++*fileDialogs;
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
    return kStillOpen;
  });
  const INT_PTR result = dialog.DoModal();
  platform::mfc::SetModalHook(previous);
  return result;
}

QImage PreviewPicture(CPictureSaveDlg& dialog) {
  dialog.Preview().Invalidate(FALSE);
  dialog.Preview().UpdateWindow();
  return dialog.Preview().GetWidget()->grab().toImage();
}

bool IsBmp(const fs::path& path) { return ReadFile(path).rfind("BM", 0) == 0; }
bool IsJpeg(const fs::path& path) { return ReadFile(path).rfind("\xff\xd8", 0) == 0; }

}  // namespace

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
  EXPECT_EQ(fileDialogs, 2);
  EXPECT_TRUE(IsBmp(folder / "whole.BMP")) << "bmp in capitals is a BMP file";
}

TEST_F(ShellCommandsWithWindows, PictureExtensionsChooseTheFormat) {
  ASSERT_NE(OpenProbe(), nullptr);
  const fs::path folder = home->root / "pictures";
  fs::create_directories(folder);
  const struct {
    const char* name;
    bool bmp;
  } cases[] = {{"a.bmp", true}, {"b.Bmp", true}, {"c.jpg", false}, {"d.jpeg", false}, {"e.png", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CPictureSaveDlg::IsBmpExtension(fs::path(c.name).extension().string().substr(1).c_str()) != FALSE, c.bmp);
    const INT_PTR result = RunPictureDialog(frame, {(folder / c.name).string()}, [&](CPictureSaveDlg& d) {
      ASSERT_NE(d.ActiveWindowPicture().GetSafeHandle(), nullptr) << "the active window was taken";
      Click(d, 417);
    });
    EXPECT_EQ(result, IDOK) << c.name;
    EXPECT_TRUE(c.bmp ? IsBmp(folder / c.name) : IsJpeg(folder / c.name)) << c.name;
  }
  // A cancelled or failing save leaves the dialog open; an unwritable folder fails.
  fs::create_directories(folder / "locked");
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(RunPictureDialog(frame, {}, [&](CPictureSaveDlg& d) { Click(d, 417); }), kStillOpen);
  if (::geteuid() != 0) {
    EXPECT_EQ(RunPictureDialog(frame, {(folder / "locked" / "x.bmp").string()},
                               [&](CPictureSaveDlg& d) { Click(d, 417); }),
              kStillOpen);
  }
  fs::permissions(folder / "locked", fs::perms::owner_all);
  frame->WorkspaceTabs().CloseCurrentWindows();
}

TEST_F(ShellCommandsWithWindows, PictureOfAMaximisedWindowIsItsScreen) {
  CQNBaseDlg* screen = OpenProbe();
  ASSERT_NE(screen, nullptr);
  CQNChildFrm* child = frame->GetActiveChildWnd();
  ASSERT_NE(child, nullptr);
  for (bool maximised : {false, true}) {
    child->ShowWindow(maximised ? SW_MAXIMIZE : SW_RESTORE);
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    CRect expected;
    (maximised ? static_cast<CWnd*>(screen) : static_cast<CWnd*>(child))->GetWindowRect(&expected);
    RunPictureDialog(frame, {}, [&](CPictureSaveDlg& d) {
      EXPECT_EQ(d.ActiveWindowRect(), expected) << maximised;
      EXPECT_NE(d.Preview().Source(), nullptr);
      Click(d, IDCANCEL);
    });
  }
  frame->WorkspaceTabs().CloseCurrentWindows();
}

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
                       EXPECT_EQ(r419.right, r420.left - 2);
                       EXPECT_EQ(r418.right, r419.left - 2);
                       EXPECT_EQ(r418.top, r420.top);
                       const std::pair<int, DWORD> buttons[] = {{418, LVS_ICON}, {419, LVS_LIST}, {420, LVS_REPORT}};
                       for (auto [id, view] : buttons) {
                         Click(d, id);
                         EXPECT_EQ(views.List().GetStyle() & LVS_TYPEMASK, view) << id;
                       }
                       NMHDR click{views.List().m_hWnd, 441, static_cast<UINT>(NM_CLICK)};
                       d.SendMessage(WM_NOTIFY, 441, reinterpret_cast<LPARAM>(&click));
                       EXPECT_FALSE(Enabled(d, IDOK));
                       select(views, 1);
                       d.SendMessage(WM_NOTIFY, 441, reinterpret_cast<LPARAM>(&click));
                       EXPECT_TRUE(Enabled(d, IDOK));
                       d.GetWidget()->grab().save(QString::fromStdString(
                           (fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_newwindow.png").string()));
                       views.List().SetItemState(1, 0, LVIS_SELECTED);
                       d.SendMessage(WM_COMMAND, IDOK, 0);
                     }),
            IDOK);
  EXPECT_TRUE(views.ChosenCode().IsEmpty());
  // The command: OK without a selection launches nothing.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (auto* dialog = dynamic_cast<CQNNewWindowDlg*>(loop.window)) dialog->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  Command(33103);
  EXPECT_FALSE(frame->WorkspaceTabs().CurrentHasWindows());
}

namespace {

void SelectOnly(CQNWindowList& d, const std::vector<int>& rows) {
  d.List().SetSel(-1, FALSE);
  for (int row : rows) d.List().SetSel(row, TRUE);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(436, LBN_SELCHANGE), reinterpret_cast<LPARAM>(d.List().m_hWnd));
}

}  // namespace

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
  for (size_t i = 0; i < children.size(); ++i)
    ::SetWindowTextA(children[i], ("Probe " + std::string(1, static_cast<char>('C' - i))).c_str());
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
    HWND a = reinterpret_cast<HWND>(dialog.List().GetItemData(0));
    HWND b = reinterpret_cast<HWND>(dialog.List().GetItemData(1));
    HWND c = reinterpret_cast<HWND>(dialog.List().GetItemData(2));
    EXPECT_FALSE(::IsIconic(a));
    EXPECT_TRUE(::IsIconic(b));
    EXPECT_FALSE(::IsIconic(c));
    CRect ra, rc;
    ::GetWindowRect(a, &ra);
    ::GetWindowRect(c, &rc);
    EXPECT_TRUE(ra.right <= rc.left || rc.right <= ra.left) << "side by side";
    // Minimise skips a window without a minimise box.
    const LONG style = ::GetWindowLong(a, GWL_STYLE);
    ::SetWindowLongPtrA(a, GWL_STYLE, style & ~static_cast<LONG>(WS_MINIMIZEBOX));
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
    EXPECT_EQ(dialog.List().GetCount(), 2);
    // Activate the one selected: restored, active, and the dialog ends.
    SelectOnly(dialog, {1});
    Click(d, 400);
  });
  EXPECT_EQ(dialog.m_nModalResult, IDOK);
  frame->WorkspaceTabs().CloseCurrentWindows();
}

TEST_F(ShellCommands, DropDownsFromTheShippedConfigurationOpenedTwice) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  ASSERT_NE(bars, nullptr);
  auto captions = [](CXTPPopupBar* popup) {
    std::vector<std::string> out;
    for (int i = 0; i < popup->GetControls()->GetCount(); ++i) {
      CXTPControl* control = popup->GetControls()->GetAt(i);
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

TEST_F(ShellCommandsWithWindows, ToolbarListByClaimedIds) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
  CXTPControl* placeholder = popup->GetControls()->AddFromId(59392);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(placeholder->IsKindOf(RUNTIME_CLASS(CQNControlToolbarList)));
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
  EXPECT_TRUE(popup->GetControls()->GetAt(placeholder->GetIndex() + static_cast<int>(ids.size()))->GetBeginGroup());
  for (UINT id : {257u, 260u, 268u}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  EXPECT_EQ(std::find(ids.begin(), ids.end(), 262u), ids.end());
  for (UINT id : ids)
    if (id != 35001) {
      EXPECT_TRUE(frame->HasResourceID(id)) << id;
    }
  // A window makes the Window toolbar claimed; opened again, nothing doubles.
  ASSERT_NE(OpenProbe(), nullptr);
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
  toggle = popup->GetControls()->FindControl(257);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->GetChecked(), !visible);
  toggle->OnExecute();
  EXPECT_EQ(standard->IsVisible(), visible) << "toggled back";
  frame->WorkspaceTabs().CloseCurrentWindows();
}

TEST_F(ShellCommands, OnlineSwitchWithTheTestFeed) {
  std::vector<UINT> styles;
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
  EXPECT_EQ(styles[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | 0x100));
  EXPECT_TRUE(connected());
  answer = IDYES;
  Command(33142);
  ASSERT_TRUE(PumpUntil([&] { return !connected(); }));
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
  frame->SendMessage(WM_QN_NOTICE, QN2::QNM_CONNECTED, 0);
  EXPECT_FALSE(frame->OnlineBlockPending());
}

TEST_F(ShellCommands, AboutDialogShowsTheVersion) {
  CAboutDlg dialog(frame);
  RunModal(dialog, [&](CDialog& d) {
    EXPECT_EQ(Text(&d), Sjis("バージョン情報").GetString());
    EXPECT_EQ(Text(d.GetDlgItem(461)), "Version : " + std::string(app->GetProductVersion().GetString()));
    EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowVisible());
    Press(d.GetDlgItem(461), Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.m_nModalResult, IDCANCEL);
}

TEST_F(ShellCommands, ChildFrameMenusTakeTheMainMenusAndLoseCommandItems) {
  CMenu child;
  ASSERT_TRUE(child.CreateMenu());
  CMenu own;
  ASSERT_TRUE(own.CreatePopupMenu());
  own.AppendMenu(MF_STRING, 40001, "Own item");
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
  frame->SendMessage(WM_QN_IMPORT_DONE, 2, 0);
  EXPECT_EQ(frame->ImportDialog(), nullptr);

  // A strategy file with one strategy, chosen in the dialog and imported.
  const fs::path file = home->root / "exchange.dat";
  CStrategyFileDb& catalogue = CStrategyFileDb::Instance();
  ASSERT_EQ(catalogue.Open(file.string(), true), 1);
  catalogue.InsertRow({"Imported by test", "msi", "t", "20261227", "", "", "", "", "", "", "", "1", "0", "0", ""});
  catalogue.Close();
  Command(33164);
  ASSERT_NE(frame->ImportDialog(), nullptr);
  frame->ImportDialog()->GetDlgItem(1042)->SetWindowText(file.c_str());
  frame->ImportDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(1046, BN_CLICKED), 0);
  frame->ImportDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(1044, BN_CLICKED), 0);
  frame->ImportDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  PumpUntil([&] { return frame->ImportDialog() == nullptr; }, std::chrono::seconds(10));
  EXPECT_EQ(frame->ImportDialog(), nullptr);
  EXPECT_EQ(frame->ProgressWindow(), nullptr) << "closed at the end of the run";
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MEDD_IMPORT_ENDMSG")});
  EXPECT_GE(QN2::FileManager::GetInstance()->GetFile("Imported by test", "msi", 0, true).size(), 15u);

  // Export cancelled: nothing runs.
  boxes.clear();
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  CStrategyTransfer::Instance().SetNames({});
  Command(33165);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(frame->ProgressWindow(), nullptr);
}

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
  EXPECT_EQ(own.left, frameRect.left + frameRect.Width() / 5);
  EXPECT_EQ(own.top, frameRect.top + own.Height() + 30);
  // Each line shows as it stands and steps the bar.
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&line)), 1);
  EXPECT_STREQ(progress->GetMessageText(), "Strategy 100%s") << "a lone % reads no argument";
  CString doubled("Strategy 100%% done");
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&doubled)), 1);
  EXPECT_STREQ(progress->GetMessageText(), "Strategy 100% done");
  EXPECT_EQ(progress->GetPos(), 2);
  // After Cancel the next line answers -1 and says so.
  boxes.clear();
  Click(*progress, CProgressWnd::kCancelId);
  EXPECT_TRUE(progress->Cancelled());
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&line)), -1);
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MEDD_PROCESS_CANCELLED")});
  EXPECT_EQ(progress->GetPos(), 2);
  // The end removes the window; other values only answer 1.
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 2, 0), 1);
  EXPECT_EQ(frame->ProgressWindow(), nullptr);
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_PROGRESS, 7, 0), 1);
  // A registered target receives the notice with its parameters.
  std::vector<std::pair<WPARAM, LPARAM>> received;
  HWND target = CreateMessageWindow("TransferTarget", "", [&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_QN_TRANSFER_NOTICE) received.emplace_back(w, l);
    return 5;
  });
  CString name("Added");
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&name), 9), 0) << "no target yet";
  frame->SendMessage(WM_QN_TRANSFER_TARGET, reinterpret_cast<WPARAM>(target), 0);
  EXPECT_EQ(frame->TransferTarget(), target);
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&name), 9), 5);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::pair<WPARAM, LPARAM>{reinterpret_cast<WPARAM>(&name), 9}));
  frame->SendMessage(WM_QN_TRANSFER_TARGET, 0, 0);
  EXPECT_EQ(frame->SendMessage(WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&name), 9), 0);
  EXPECT_EQ(received.size(), 1u);
  DestroyWindow(target);
}

namespace {

// The customisation sheet of the frame, answered by `drive` inside its loop;
// new-toolbar dialogs take the names in turn (none left: Cancel).
class ShellCustomize : public ShellCommandsWithWindows {
 protected:
  void RunSheet(const std::function<void(CQNCustomizeSheet&)>& drive) {
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT style) {
      questions.emplace_back(text, style);
      return answer;
    });
    platform::mfc::SetModalHook([&, this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* named = dynamic_cast<CXTPNewToolbarDlg*>(loop.window)) {
        if (!newToolbarPicture.empty()) {
          named->GetWidget()->grab().save(QString::fromStdString(newToolbarPicture));
          newToolbarPicture.clear();
        }
        if (names.empty()) return IDCANCEL;
        named->SetDlgItemText(XTP_IDC_EDIT_TOOLBARNAME, names.front().c_str());
        names.erase(names.begin());
        Click(*named, IDOK);
        return IDCANCEL;
      }
      auto* sheet = dynamic_cast<CQNCustomizeSheet*>(loop.window);
      if (!sheet) return IDCANCEL;
      ++sheets;
      drive(*sheet);
      return IDCANCEL;
    });
    Command(35001);
    platform::mfc::SetModalHook({});
  }
  static std::vector<UINT> ListedIds(CXTPCustomizeToolbarsPage* page, CXTPCommandBars* bars) {
    std::vector<UINT> ids;
    for (int i = 0; i < page->List().GetItemCount(); ++i)
      ids.push_back(bars->GetAt(static_cast<int>(page->List().GetItemData(i)))->GetBarID());
    return ids;
  }
  static QTreeWidget* Tree(CXTPCustomizeToolbarsPage* page) {
    return qobject_cast<QTreeWidget*>(page->List().GetWidget());
  }
  static int RowOf(CXTPCustomizeToolbarsPage* page, CXTPCommandBars* bars, UINT id) {
    const std::vector<UINT> ids = ListedIds(page, bars);
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
  }
  static void Select(CXTPCustomizeToolbarsPage* page, int row) {
    Tree(page)->setCurrentItem(Tree(page)->topLevelItem(row));
    PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  // As the user clicks the row's check.
  static void SetCheck(CXTPCustomizeToolbarsPage* page, int row, bool checked) {
    Tree(page)->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  static std::vector<std::string> Titles(const CXTPCustomizeCategoryPage* page) {
    std::vector<std::string> titles;
    for (const auto& category : page->Categories()) titles.push_back(category.title);
    return titles;
  }
  static void Picture(CWnd& window, const char* name) {
    window.GetWidget()->grab().save(
        QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / (std::string("OskavinPRO_customize_") + name + ".png")).string()));
  }
  std::vector<std::string> names;
  std::vector<std::pair<std::string, UINT>> questions;
  std::string newToolbarPicture;
  int answer = IDOK;
  int sheets = 0;
};

}  // namespace

TEST_F(ShellCustomize, ToolbarsPageListsClaimedAndOwnToolbars) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  EXPECT_TRUE(UpdateOf(35001).enabled);
  CXTPToolBar* standard = bars->GetToolBar(257);
  ASSERT_NE(standard, nullptr);
  const int standardButtons = standard->GetControls()->GetCount();
  RunSheet([&](CQNCustomizeSheet& sheet) {
    EXPECT_TRUE(bars->IsCustomizeMode());
    ASSERT_EQ(sheet.GetPageCount(), 4);
    auto* page = dynamic_cast<CQNCustomizeToolbarsPage*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(sheet.GetPage(0), sheet.GetOwnToolbarsPage());
    EXPECT_NE(sheet.GetPage(1), sheet.GetOwnCommandsPage());
    EXPECT_EQ(sheet.GetCommandsPage(), sheet.GetPage(1));
    EXPECT_NE(dynamic_cast<CQNCustomizeKeyboardPage*>(sheet.GetPage(2)), nullptr);
    EXPECT_NE(dynamic_cast<CXTPCustomizeOptionsPage*>(sheet.GetPage(3)), nullptr);
    EXPECT_FALSE(sheet.GetDlgItem(XTP_IDC_SHEET_HELP)->IsWindowVisible());
    // Without windows the Window toolbar is not claimed and not listed.
    std::vector<UINT> ids = ListedIds(page, bars);
    for (UINT id : ids) EXPECT_TRUE(FrameClaimsToolbar(id)) << id;
    for (UINT id : {257u, 260u, 268u}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 262u), ids.end());
    Picture(sheet, "toolbars");

    // A check hides and shows a toolbar the frame holds.
    const int row = RowOf(page, bars, 257);
    SetCheck(page, row, false);
    EXPECT_FALSE(standard->IsVisible());
    EXPECT_FALSE(page->List().GetCheck(RowOf(page, bars, 257)));
    SetCheck(page, RowOf(page, bars, 257), true);
    EXPECT_TRUE(standard->IsVisible());

    // Built-in: Reset refreshes only, Delete does nothing.
    Select(page, RowOf(page, bars, 257));
    standard->GetControls()->Remove(0);
    Click(*page, XTP_IDC_BUTTON_RESET);
    EXPECT_EQ(standard->GetControls()->GetCount(), standardButtons - 1) << "reset changes nothing";
    EXPECT_EQ(page->GetSelectedToolbar(), standard);
    page->OnDeleteToolbar();
    EXPECT_TRUE(questions.empty());
    EXPECT_NE(bars->GetToolBar(257), nullptr);

    // A toolbar of the user's is listed although no frame claims it.
    newToolbarPicture = (fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_customize_newtoolbar.png").string();
    names = {Sjis("私のツール").GetString()};
    Click(*page, XTP_IDC_BUTTON_NEW);
    CXTPToolBar* mine = bars->GetToolBar(XTP_ID_CUSTOM_TOOLBAR);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(FrameClaimsToolbar(XTP_ID_CUSTOM_TOOLBAR));
    ASSERT_GE(RowOf(page, bars, XTP_ID_CUSTOM_TOOLBAR), 0);
    Select(page, RowOf(page, bars, XTP_ID_CUSTOM_TOOLBAR));
    Click(*page, XTP_IDC_BUTTON_DELETE);
    ASSERT_EQ(questions.size(), 1u);
    CString expected;
    expected.Format(platform::toolkit::ToolkitString(XTP_IDS_CONFIRM_DELETE).c_str(), Sjis("私のツール").GetString());
    EXPECT_EQ(questions[0].first, expected.GetString());
    EXPECT_EQ(questions[0].second, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(bars->GetToolBar(XTP_ID_CUSTOM_TOOLBAR), nullptr);
    EXPECT_EQ(RowOf(page, bars, XTP_ID_CUSTOM_TOOLBAR), -1);
  });
  EXPECT_EQ(sheets, 1);
  EXPECT_FALSE(bars->IsCustomizeMode());
  // With a window the Window toolbar is listed too.
  ASSERT_NE(OpenProbe(), nullptr);
  RunSheet([&](CQNCustomizeSheet& sheet) {
    auto* page = dynamic_cast<CQNCustomizeToolbarsPage*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_GE(RowOf(page, bars, 262), 0);
  });
  frame->WorkspaceTabs().CloseCurrentWindows();
}

TEST_F(ShellCustomize, CommandAndKeyboardCategoriesResetAllAndHelp) {
  // A key for the screen lock, in place of the frame's table.
  if (frame->m_hAccelTable) DestroyAcceleratorTable(frame->m_hAccelTable);
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'L', 33114}, {FVIRTKEY, VK_F12, 33114}};
  frame->m_hAccelTable = CreateAcceleratorTableA(keys, 2);
  std::vector<std::string> opened;
  platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    if (verb == "open") opened.push_back(target.GetString());
    return TRUE;
  });
  CString label;
  CQNMenuConfig::Instance()->GetGroupItemField(9200, CQNMenuConfig::kGroupLabel, label);
  const std::vector<std::string> menus = {Sjis("ファイル").GetString(), Sjis("表示").GetString(), Sjis("ツール").GetString(),
                                          Sjis("ウィンドウ").GetString(), Sjis("ヘルプ").GetString()};
  RunSheet([&](CQNCustomizeSheet& sheet) {
    auto* commands = sheet.GetCommandsPage();
    auto* keyboard = dynamic_cast<CQNCustomizeKeyboardPage*>(sheet.GetPage(2));
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(keyboard, nullptr);
    std::vector<std::string> withAll = menus;
    withAll.push_back(platform::toolkit::ToolkitString(XTP_IDS_ALL_COMMANDS));
    EXPECT_EQ(Titles(commands), withAll);
    EXPECT_EQ(Titles(keyboard), menus);
    // The tools category: the tool screen, then Import and Export.
    const auto& tools = commands->Categories()[2].commands;
    ASSERT_GE(tools.size(), 3u);
    EXPECT_EQ(tools[0].caption, label.GetString());
    EXPECT_EQ(tools[1].id, 33164);
    EXPECT_EQ(tools[2].id, 33165);
    // The all-commands category holds each command once.
    std::vector<int> all;
    for (const auto& command : commands->Categories().back().commands) all.push_back(command.id);
    std::vector<int> unique = all;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_NE(std::find(all.begin(), all.end(), 33114), all.end());
    ASSERT_TRUE(sheet.SetActivePage(1));
    Picture(sheet, "commands");

    // The keys of the screen lock (File), then Reset All: No keeps them,
    // Yes leaves the frame without a table.
    ASSERT_TRUE(sheet.SetActivePage(2));
    keyboard->SelectCategory(0);
    int lock = -1;
    for (int i = 0; i < keyboard->CommandList().GetCount(); ++i)
      if (keyboard->CommandList().GetItemData(i) == 33114) lock = i;
    ASSERT_GE(lock, 0);
    keyboard->CommandList().SetCurSel(lock);
    keyboard->RefreshKeys();
    std::vector<std::string> shown;
    for (int i = 0; i < keyboard->KeyList().GetCount(); ++i) {
      CString text;
      keyboard->KeyList().GetText(i, text);
      shown.push_back(text.GetString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ctrl+L", "F12"}));
    Picture(sheet, "keyboard");
    answer = IDNO;
    Click(*keyboard, XTP_IDC_BUTTON_RESETALL);
    EXPECT_NE(frame->m_hAccelTable, nullptr);
    EXPECT_EQ(keyboard->KeyList().GetCount(), 2);
    answer = IDYES;
    Click(*keyboard, XTP_IDC_BUTTON_RESETALL);
    EXPECT_EQ(frame->m_hAccelTable, nullptr);
    EXPECT_EQ(keyboard->KeyList().GetCount(), 0);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].first, platform::toolkit::ToolkitString(XTP_IDS_CONFIRM_KEYBOARD));
    EXPECT_EQ(questions[0].second, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));

    ASSERT_TRUE(sheet.SetActivePage(3));
    Picture(sheet, "options");
    // F1: the online manual.
    QTest::keyClick(keyboard->CommandList().GetWidget(), Qt::Key_F1);
  });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], CMainFrame::GetManualUrl().GetString());
}

TEST_F(ShellCommands, DropDownsInCustomiseModeShowThemselvesAndGoOnlyIntoMenus) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  CXTPToolBar* standard = bars->GetToolBar(257);
  ASSERT_NE(standard, nullptr);
  const struct {
    UINT id;
    CRuntimeClass* kind;
    CRuntimeClass* copyKind;  // what a copy is
  } cases[] = {
      {33103, RUNTIME_CLASS(CQNControlNewWindowList), RUNTIME_CLASS(CQNControlNewWindowList)},
      {33155, RUNTIME_CLASS(CQNControlToolButtons), RUNTIME_CLASS(CXTPControlButton)},
      {59392, RUNTIME_CLASS(CQNControlToolbarList), RUNTIME_CLASS(CQNControlToolbarList)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
    std::unique_ptr<CXTPPopupBar> other(CXTPPopupBar::CreatePopupBar(bars));
    CXTPControl* placeholder = popup->GetControls()->AddFromId(static_cast<int>(c.id));
    ASSERT_NE(placeholder, nullptr) << c.id;
    ASSERT_TRUE(placeholder->IsKindOf(c.kind)) << c.id;
    popup->PrepareToShow();
    ASSERT_GT(popup->GetControls()->GetCount(), 1) << c.id << ": the list";
    EXPECT_FALSE(placeholder->IsVisible());

    bars->SetCustomizeMode(TRUE);
    popup->PrepareToShow();
    EXPECT_EQ(popup->GetControls()->GetCount(), 1) << c.id << ": the placeholder alone";
    EXPECT_TRUE(placeholder->IsVisible()) << c.id;
    EXPECT_EQ(placeholder->OnCustomizeDragOver(standard, FALSE), DROPEFFECT_NONE) << c.id;
    EXPECT_EQ(placeholder->OnCustomizeDragOver(bars->GetMenuBar(), TRUE), DROPEFFECT_NONE) << c.id;
    EXPECT_EQ(placeholder->OnCustomizeDragOver(other.get(), FALSE), DROPEFFECT_MOVE) << c.id;
    const int buttons = standard->GetControls()->GetCount();
    EXPECT_FALSE(bars->CustomizeDrop(placeholder, standard, 0, TRUE)) << c.id;
    EXPECT_EQ(standard->GetControls()->GetCount(), buttons);
    ASSERT_TRUE(bars->CustomizeDrop(placeholder, other.get(), -1, TRUE)) << c.id;
    ASSERT_EQ(other->GetControls()->GetCount(), 1);
    EXPECT_TRUE(other->GetControls()->GetAt(0)->IsKindOf(c.copyKind)) << c.id;
    EXPECT_EQ(other->GetControls()->GetAt(0)->GetRuntimeClass(), c.copyKind) << c.id;
    ASSERT_TRUE(bars->CustomizeDrop(placeholder, other.get(), 0, FALSE)) << c.id << ": moved";
    EXPECT_EQ(popup->GetControls()->GetCount(), 0);
    ASSERT_EQ(other->GetControls()->GetCount(), 2);
    CXTPControl* moved = other->GetControls()->GetAt(0);
    EXPECT_TRUE(moved->IsKindOf(c.kind)) << c.id;

    // Out of the mode the moved placeholder lists again, once.
    bars->SetCustomizeMode(FALSE);
    other->GetControls()->Remove(1);
    other->PrepareToShow();
    other->PrepareToShow();
    EXPECT_FALSE(moved->IsVisible());
    EXPECT_GT(other->GetControls()->GetCount(), 1) << c.id;
  }
}

// A toolbar the user made, with a New Window drop-down in one of its
// pop-ups, comes back from the saved bars with the frame's own control.
TEST_F(ShellCommands, AUserToolbarComesBackWithItsDropDown) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  CXTPToolBar* mine = bars->AddCustomBar("Mine", XTP_ID_CUSTOM_TOOLBAR);
  auto* popup = static_cast<CXTPControlPopup*>(mine->GetControls()->Add(xtpControlPopup, 0));
  popup->SetCaption("Screens");
  ASSERT_NE(popup->GetCommandBar()->GetControls()->AddFromId(33103), nullptr);
  const int before = bars->GetCount();
  frame->SaveCommandBars("Test\\Bars");
  bars->Remove(mine);
  frame->LoadCommandBars("Test\\Bars");
  ASSERT_EQ(bars->GetCount(), before);
  CXTPToolBar* again = bars->GetToolBar(XTP_ID_CUSTOM_TOOLBAR);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsBuiltIn());
  EXPECT_EQ(again->GetTitle(), "Mine");
  auto* popupAgain = dynamic_cast<CXTPControlPopup*>(again->GetControls()->GetAt(0));
  ASSERT_NE(popupAgain, nullptr);
  CXTPPopupBar* list = popupAgain->GetCommandBar();
  ASSERT_EQ(list->GetControls()->GetCount(), 1);
  EXPECT_EQ(list->GetControls()->GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CQNControlNewWindowList));
  list->PrepareToShow();
  int listed = 0;
  for (int i = 0; i < list->GetControls()->GetCount(); ++i) listed += list->GetControls()->GetAt(i)->IsVisible() ? 1 : 0;
  EXPECT_EQ(listed, 4) << "it lists the four screens as it opens";
}

// The user's changes to the frame's own toolbars come back in the next
// frame, which makes its bars and loads the saved ones as it first shows; a
// bar the user left alone stays as the frame makes it.
TEST_F(ShellCommands, ChangesToTheFramesToolbarsComeBackInTheNextFrame) {
  auto ids = [](const CXTPToolBar* bar) {
    std::vector<int> list;
    for (int i = 0; bar && i < bar->GetControls()->GetCount(); ++i)
      list.push_back(bar->GetControls()->GetAt(i)->GetID());
    return list;
  };
  CXTPCommandBars* bars = frame->GetCommandBars();
  CXTPToolBar* standard = bars->GetToolBar(257);
  CXTPToolBar* help = bars->GetToolBar(268);
  CXTPToolBar* view = bars->GetToolBar(260);
  ASSERT_TRUE(standard && help && view);
  ASSERT_GE(standard->GetControls()->GetCount(), 3);
  const std::vector<int> made = ids(standard), helpMade = ids(help), viewMade = ids(view);
  bars->SetCustomizeMode(TRUE);
  ASSERT_TRUE(bars->CustomizeDrop(standard->GetControls()->GetAt(0), standard, -1, FALSE));
  ASSERT_TRUE(bars->CustomizeDrop(view->GetControls()->GetAt(0), standard, 1, TRUE));
  ASSERT_TRUE(bars->CustomizeRemove(standard->GetControls()->GetAt(2)));
  bars->SetCustomizeMode(FALSE);
  const std::vector<int> changed = ids(standard);
  ASSERT_NE(changed, made);
  frame->SaveCommandBars("CommandBarsLayouts\\1.10\\CommandBars");

  frame->DestroyWindow();  // the frame deletes itself as its window goes
  frame = new CMainFrame;
  app->m_pMainWnd = frame;
  ASSERT_TRUE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW));
  frame->ShowWindowEX(SW_SHOWNORMAL);
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  bars = frame->GetCommandBars();
  ASSERT_NE(bars->GetToolBar(257), nullptr);
  EXPECT_EQ(ids(bars->GetToolBar(257)), changed) << "the same controls in the same order";
  EXPECT_TRUE(bars->GetToolBar(257)->IsCustomized());
  EXPECT_EQ(ids(bars->GetToolBar(260)), viewMade) << "a copy leaves its bar as the frame makes it";
  EXPECT_FALSE(bars->GetToolBar(260)->IsCustomized());
  EXPECT_EQ(ids(bars->GetToolBar(268)), helpMade);
  // The frame's own controls of the bar: the ones it made for their ids.
  for (int i = 0; i < bars->GetToolBar(257)->GetControls()->GetCount(); ++i)
    EXPECT_EQ(bars->GetToolBar(257)->GetControls()->GetAt(i)->GetCommandBars(), bars) << i;
  const fs::path picture = fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_customized_toolbar.png";
  EXPECT_TRUE(Widget()->grab().save(QString::fromStdString(picture.string())));
}

TEST_F(ShellCommands, RecentWorkspaceListCaptionsAndCustomiseMode) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
  std::unique_ptr<CXTPPopupBar> other(CXTPPopupBar::CreatePopupBar(bars));
  CXTPControl* placeholder = popup->GetControls()->AddFromId(57616);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(placeholder->IsKindOf(RUNTIME_CLASS(CQNControlRecentWorkspaceList)));
  ASSERT_NE(app->m_pRecentFileList, nullptr);
  EXPECT_EQ(app->m_pRecentFileList->GetSize(), 4);
  // Only a workspace file joins the list; an empty list shows nothing.
  app->AddToRecentFileList((home->root / "none.qws").c_str());
  EXPECT_TRUE((*app->m_pRecentFileList)[0].IsEmpty());
  popup->PrepareToShow();
  EXPECT_FALSE(placeholder->IsVisible());
  EXPECT_EQ(popup->GetControls()->GetCount(), 1);

  // A longer list than the application keeps: numbers 1 to 9, then 0, 1, 2;
  // an ampersand of a name stays one.
  CRecentFileList longer(0, "Recent File List", "File%d", 12);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    CString path;
    path.Format("/data/R&D %02d.qws", i);
    longer[i] = path;
    CString caption;
    caption.Format("&%d /data/R&&D %02d.qws", (i + 1) % 10, i);
    expected.push_back(caption.GetString());
  }
  CRecentFileList* own = app->m_pRecentFileList;
  app->m_pRecentFileList = &longer;
  for (int opening = 0; opening < 2; ++opening) {
    popup->PrepareToShow();
    std::vector<std::string> captions;
    for (int i = 1; i < popup->GetControls()->GetCount(); ++i) {
      captions.push_back(popup->GetControls()->GetAt(i)->GetCaption());
      EXPECT_EQ(popup->GetControls()->GetAt(i)->GetID(), 57616 + i - 1);
    }
    EXPECT_EQ(captions, expected) << "opening " << opening;
  }
  EXPECT_FALSE(placeholder->IsVisible());
  EXPECT_FALSE(popup->GetControls()->GetAt(1)->GetBeginGroup()) << "the placeholder is first in its bar";

  // Customise mode: the placeholder alone, only into menus, copied as itself.
  bars->SetCustomizeMode(TRUE);
  popup->PrepareToShow();
  EXPECT_EQ(popup->GetControls()->GetCount(), 1);
  EXPECT_TRUE(placeholder->IsVisible());
  EXPECT_EQ(placeholder->OnCustomizeDragOver(bars->GetToolBar(257), FALSE), DROPEFFECT_NONE);
  EXPECT_EQ(placeholder->OnCustomizeDragOver(other.get(), TRUE), DROPEFFECT_COPY);
  ASSERT_TRUE(bars->CustomizeDrop(placeholder, other.get(), -1, TRUE));
  EXPECT_EQ(other->GetControls()->GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CQNControlRecentWorkspaceList));
  bars->SetCustomizeMode(FALSE);
  app->m_pRecentFileList = own;
}
