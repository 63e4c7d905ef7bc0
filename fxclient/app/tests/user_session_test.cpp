// The trading session as a trader meets it through the day: the login
// screen against a server that cannot be reached or answers late, the
// session ended mid-day with a screen open (lost, logged out or closed by
// the server), which tells so in a box above the screens and then ends the
// client cleanly, the next start's login, and the version update. No file the client wrote holds the password typed at the login.
#include "UserPath.h"

namespace fxuser {
namespace {

// The key that answers a box with its default button.
constexpr WPARAM kBoxAnswerKey = 0x0D;  // Return

// The files under `folder` that hold `secret`, one line each.
std::string FilesHolding(const fs::path& folder, const std::string& secret) {
  std::string found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && ReadFile(entry.path()).find(secret) != std::string::npos)
      found += entry.path().string() + "\n";
  return found;
}

// The program started as from the desktop's shortcut, up to its login
// screen (*login).
void StartToTheLoginScreen(FxSession& user, uintptr_t* login) {
  user.LogInByHand();
  ASSERT_NO_FATAL_FAILURE(user.Start());
  *login = user.LoginScreen();
  ASSERT_NE(*login, 0u) << "the login screen";
  ASSERT_TRUE(user.Settle(*login));
}

// The login screen closed as by its caption's close button: the client
// ends without a login.
void CloseTheLoginScreen(FxSession& user, uintptr_t login) {
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(login), WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_NO_FATAL_FAILURE(user.Ended("the login screen's close"));
}

}  // namespace

// How a session ends mid-day without the trader: the connection dropped,
// the server stopped, a forced logout, the end of the day's service.
struct SessionEnd {
  const char* step;
  const char* command;  // to tradepeer; null: the server stops
  const char* says;     // the box's text
};

TEST_P(FxDesktopUserPath, ASessionEndedMidDaySaysSoAndEndsTheClientWhichLogsInAgainAtItsNextStart) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  const SessionEnd ends[] = {
      {"dropped", "drop", "サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。"},
      {"server_stopped", nullptr, "サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。"},
      {"forced_logout", "push logout",
       "サーバーによりログアウトされました。注文の状況は再度ログインして注文照会でご確認ください。"},
      {"end_of_service", "push eos 本日のサービスは終了しました。", "本日のサービスは終了しました。"},
  };
  for (const SessionEnd& end : ends) {
    SCOPED_TRACE(end.step);
    FxSession user(std::string("session_") + end.step + "_" + display.name, display.xscreen, display.desktop);
    ASSERT_NO_FATAL_FAILURE(user.Start());
    ASSERT_TRUE(user.Settle());
    std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 2, "executions"));
    ASSERT_NE(user.Opened(before, "約定照会", "RECV 8363 ", "executions"), 0u);

    before = user.Shown();
    const size_t logged = user.Log().size();
    if (end.command) ASSERT_TRUE(user.server().Say(end.command));
    else ASSERT_TRUE(user.server().Stop());
    const std::string caption = "ヴェルモア FX ナビゲーター";
    std::string text;
    ASSERT_TRUE(user.WaitForBox(caption, logged, &text)) << "no box told of the session's end";
    EXPECT_EQ(text, end.says);
    const uintptr_t box = user.NewWindow(before, "AfxWnd");
    ASSERT_NE(box, 0u) << "the box's window";
    EXPECT_TRUE(user.WaitUntil([&] { return TitleOf(box) == caption; })) << TitleOf(box);
    user.ExpectActiveAbove(0, {}, end.step, caption);
    ASSERT_TRUE(user.Settle(box));
    user.Picture(end.step);
    // OK: the client ends as by its quit.
    ASSERT_TRUE(user.Key(box, kBoxAnswerKey));
    ASSERT_NO_FATAL_FAILURE(user.Ended("the box of the session's end"));
    if (!end.command) continue;

    // The next start logs in again against the server, which still runs,
    // with the screen left open.
    ASSERT_NO_FATAL_FAILURE(user.Restart());
    ASSERT_TRUE(user.Settle());
    user.Picture("logged_in_again");
    EXPECT_NE(user.NewWindow({}, "AfxWnd", "約定照会"), 0u) << "the screen left open is back";
    ASSERT_NO_FATAL_FAILURE(user.Quit());
    EXPECT_EQ(FilesHolding(user.Installation(), kPassword), "") << "files that hold the password";
    EXPECT_EQ(FilesHolding(user.ConfigHome(), kPassword), "") << "files that hold the password";
  }
}

// The server refuses the login with a text of its own (a locked account):
// the box above the login screen shows that text, and the login button
// takes the next try, which logs in once the server lets it.
TEST_P(FxDesktopUserPath, ALoginRefusedWithTheServersTextShowsItAndTheNextTryLogsIn) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("login_locked_") + display.name, display.xscreen, display.desktop);
  uintptr_t login = 0;
  ASSERT_NO_FATAL_FAILURE(StartToTheLoginScreen(user, &login));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, "demo0001"));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, kPassword));
  user.server().Ask("set refuse このアカウントはロックされています。");
  const std::set<uintptr_t> before = user.Shown();
  size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
  EXPECT_EQ(user.AnswerBox(before, "ログイン", "locked", logged, login), "このアカウントはロックされています。");
  user.server().Ask("set refuse off");
  logged = user.Log().size();
  ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
  ASSERT_NO_FATAL_FAILURE(user.WaitForMainWindow(logged));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A login whose record tells of notices for the customer: before the
// main screen's first query a box says there are notices to read, above
// the main window; once answered the main screen goes on as after any
// login.
TEST_P(FxDesktopUserPath, ALoginWithNoticesWaitingSaysSoBeforeTheMainScreensFirstQuery) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("login_notices_") + display.name, display.xscreen, display.desktop);
  user.AnswerTheStartByHand();
  ASSERT_NO_FATAL_FAILURE(user.Start("", {"set notice 1"}));
  std::string text;
  ASSERT_TRUE(user.WaitForBox("ログイン", 0, &text)) << "no box told of the notices";
  EXPECT_EQ(text, "お客様へのお知らせがあります。お知らせ画面でご確認ください。");
  const uintptr_t box = user.NewWindow({}, "AfxWnd", "ログイン");
  ASSERT_NE(box, 0u) << "the box's window";
  if (user.OnDesktop()) {
    const qntest::XWindows x = user.Desktop();
    const qntest::XWindows::Id shown = user.OnDesktopTitled("ログイン"), main = user.MainOnDesktop();
    EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == shown; })) << "the box is not the active window";
    if (main) {
      EXPECT_TRUE(x.Above(shown, main)) << "the box lies under the main window";
    }
  }
  ASSERT_TRUE(user.Settle(box));
  user.Picture("notices_waiting");
  ASSERT_TRUE(user.Key(box, kBoxAnswerKey));
  ASSERT_NO_FATAL_FAILURE(user.WaitForMainWindow(0));
  ASSERT_TRUE(user.Settle());
  user.Picture("main_after_notices");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The server cannot be reached: each login says so in a box above the
// login screen, whose login button takes the next try; closing the screen
// then ends the client, which wrote the password nowhere.
TEST_P(FxDesktopUserPath, TheLoginScreenSaysWhenTheServerCannotBeReachedAndEndsWhenClosed) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("login_unreachable_") + display.name, display.xscreen, display.desktop);
  uintptr_t login = 0;
  ASSERT_NO_FATAL_FAILURE(StartToTheLoginScreen(user, &login));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, "demo0001"));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, kPassword));
  user.Picture("login_typed");
  ASSERT_TRUE(user.server().Stop()) << "the server ended";
  for (const char* step : {"unreachable", "unreachable_again"}) {
    const std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
    EXPECT_EQ(user.AnswerBox(before, "ログイン", step, logged, login),
              "サーバーに接続できませんでした。ネットワークの設定をご確認ください。");
    if (::testing::Test::HasFailure()) return;
  }
  ASSERT_NO_FATAL_FAILURE(CloseTheLoginScreen(user, login));
  EXPECT_EQ(FilesHolding(user.Installation(), kPassword), "") << "files that hold the password";
}

// The server takes the connection and answers late: the login screen keeps
// its login button grey and the password masked, and closing the screen
// while it waits ends the client.
TEST_P(FxDesktopUserPath, TheLoginScreenWaitingForALateServerEndsWhenClosed) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("login_late_") + display.name, display.xscreen, display.desktop);
  uintptr_t login = 0;
  ASSERT_NO_FATAL_FAILURE(StartToTheLoginScreen(user, &login));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, "demo0001"));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, kPassword));
  user.server().Ask("set slow_ms 600000");
  ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
  ASSERT_NE(user.server().WaitFor("RECV "), "") << "the login's first request";
  ASSERT_TRUE(user.Settle(login));
  user.Picture("login_waiting");
  ASSERT_NO_FATAL_FAILURE(CloseTheLoginScreen(user, login));
}

// A login with a field left empty is refused in a box before anything
// goes to the server. ログインIDを保存する checked at a login keeps the id
// for the next start, whose login screen shows it with the box checked and
// takes the password typed next; the password itself is kept nowhere.
TEST_P(FxDesktopUserPath, AnEmptyFieldIsAskedForAndTheRememberedIdComesBackAtTheNextStart) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("login_remembered_") + display.name, display.xscreen, display.desktop);
  uintptr_t login = 0;
  ASSERT_NO_FATAL_FAILURE(StartToTheLoginScreen(user, &login));
  const struct {
    const char* step;
    const char* id;
    const char* password;
    const char* says;
  } kEmpty[] = {
      {"both_empty", "", "", "ログインIDとパスワードを入力してください。"},
      {"id_empty", "", kPassword, "ログインIDを入力してください。"},
      {"password_empty", "demo0001", "   ", "パスワードを入力してください。"},
  };
  for (const auto& c : kEmpty) {
    ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, c.id));
    ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, c.password));
    const std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
    EXPECT_EQ(user.AnswerBox(before, "ログイン", c.step, logged, login), c.says) << c.step;
  }
  EXPECT_EQ(user.server().Transcript().find("RECV "), std::string::npos) << "a request went to the server";

  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, "demo0001"));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, kPassword));
  ASSERT_TRUE(user.ClickControl(login, "chkUsr"));
  ASSERT_TRUE(user.Settle(login));
  user.Picture("remember_checked");
  size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
  ASSERT_NO_FATAL_FAILURE(user.WaitForMainWindow(logged));
  ASSERT_NO_FATAL_FAILURE(user.Quit());

  // The next start: the id is there and the keys go to the password.
  logged = user.Log().size();
  ASSERT_NO_FATAL_FAILURE(user.StartAgain());
  login = user.LoginScreen();
  ASSERT_NE(login, 0u) << "the login screen of the next start";
  ASSERT_TRUE(user.Settle(login));
  user.Picture("remembered_id");
  for (const char c : std::string(kPassword))
    ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(login), WM_CHAR, static_cast<unsigned char>(c), 0));
  ASSERT_TRUE(user.Settle(login));
  user.Picture("password_typed");
  ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
  ASSERT_NO_FATAL_FAILURE(user.WaitForMainWindow(logged));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  EXPECT_EQ(FilesHolding(user.Installation(), kPassword), "") << "files that hold the password";
  EXPECT_EQ(FilesHolding(user.ConfigHome(), kPassword), "") << "files that hold the password";
}

// A version update offered at the start: a new file the list names is
// downloaded, checked against its digest and put in place before the login
// goes on to the main window. One whose download does not match its digest
// is refused in a box above the login screen, and the installation keeps
// what it had; closing the screen ends the client.
TEST_P(FxDesktopUserPath, AnUpdateIsAppliedWhenItsDownloadIsSoundAndRefusedWhenNot) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound" : "bad digest");
    FxSession user(std::string(sound ? "update_sound_" : "update_refused_") + display.name, display.xscreen,
                   display.desktop);
    const fs::path served = user.Scratch("updates");
    const std::string notes = "this week's release notes\r\n";
    WriteFile(served / "help" / "notes.txt", notes);
    user.ServeUpdatesFrom(served);
    if (!sound) user.LogInByHand();
    ASSERT_NO_FATAL_FAILURE(
        user.Start("", sound ? std::vector<std::string>{} : std::vector<std::string>{"set update_baddigest help/notes.txt"}));
    const fs::path installed = user.Installation() / "help" / "notes.txt";
    if (sound) {
      ASSERT_TRUE(user.Settle());
      user.Picture("updated");
      EXPECT_EQ(ReadFile(installed), notes) << "the update is in place";
      ASSERT_NO_FATAL_FAILURE(user.Quit());
      continue;
    }
    const uintptr_t login = user.LoginScreen();
    ASSERT_NE(login, 0u);
    ASSERT_TRUE(user.Settle(login));
    ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, "demo0001"));
    ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, kPassword));
    const std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
    EXPECT_EQ(user.AnswerBox(before, "ログイン", "update_refused", logged, login),
              "ダウンロードしたファイルを確認できませんでした。更新を中止しました。");
    EXPECT_FALSE(fs::exists(installed)) << "the refused download was put in place";
    EXPECT_EQ(user.server().Transcript().find("RECV 100 "), std::string::npos) << "the login went on";
    ASSERT_NO_FATAL_FAILURE(CloseTheLoginScreen(user, login));
  }
}

// An update of an installed file whose download comes cut short: a box
// tells the sizes, the client ends, and the installed file stays as it was
// with no part of the download left behind.
TEST_P(FxDesktopUserPath, AnUpdateCutShortEndsTheClientAndKeepsTheInstalledFile) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("update_cut_") + display.name, display.xscreen, display.desktop);
  const fs::path served = user.Scratch("updates");
  const std::string page(300, 'v');
  WriteFile(served / "help" / "version.html", page);
  user.ServeUpdatesFrom(served);
  uintptr_t login = 0;
  user.LogInByHand();
  ASSERT_NO_FATAL_FAILURE(user.Start("", {"set update_badsize help/version.html", "set update_pages 3"}));
  login = user.LoginScreen();
  ASSERT_NE(login, 0u);
  ASSERT_TRUE(user.Settle(login));
  const fs::path fx = user.Installation();
  const std::string installed = ReadFile(fx / "help" / "version.html");
  ASSERT_FALSE(installed.empty());
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginIdY, "demo0001"));
  ASSERT_TRUE(user.FillLoginField(login, FxSession::kLoginPasswordY, kPassword));
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(login, FxSession::kLogInX, FxSession::kLogInY));
  std::string text;
  ASSERT_TRUE(user.WaitForBox("", logged, &text)) << "no box told of the cut download";
  EXPECT_EQ(text, "Download File Size Invalid !!! : (help\\version.html) FileSize( 300 ), DownFileSize( 299 )");
  const uintptr_t box = user.NewWindow(before, "AfxWnd");
  ASSERT_NE(box, 0u) << "the box's window";
  user.ExpectActiveAbove(0, {}, "update_cut");
  ASSERT_TRUE(user.Settle(box));
  user.Picture("update_cut");
  ASSERT_TRUE(user.Key(box, kBoxAnswerKey));
  ASSERT_NO_FATAL_FAILURE(user.Ended("the cut download's box"));
  EXPECT_EQ(ReadFile(fx / "help" / "version.html"), installed) << "the installed file was replaced";
  EXPECT_FALSE(fs::exists(fx / "Download")) << "the cut download is left behind";
}

// An update whose file the running client cannot replace itself is staged:
// the client hands it to the updater and ends, the updater puts the file
// in place and starts the client again with the same login, which comes up
// logged in to the main window. (On the tests' X screens the screen's
// wrapper ends the whole run with the first client, so only offscreen.)
TEST_P(FxUserPath, AStagedUpdateIsPutInPlaceByTheUpdaterWhichStartsTheClientLoggedInAgain) {
  const Display display = GetParam();
  if (display.xscreen) GTEST_SKIP() << "the X screen ends with the client the updater replaces";
  FxSession user("update_staged", false);
  const fs::path served = user.Scratch("updates");
  const std::string notes = "this week's release notes\r\n";
  WriteFile(served / "help" / "notes.txt", notes);
  user.ServeUpdatesFrom(served);
  // Start waits for the main window of the client the updater started.
  ASSERT_NO_FATAL_FAILURE(user.Start("", {"set update_stage help/notes.txt"}));
  const fs::path fx = user.Installation();
  EXPECT_EQ(ReadFile(fx / "help" / "notes.txt"), notes) << "the update is in place";
  EXPECT_FALSE(fs::exists(fx / "Download")) << "the download folder is left behind";
  const std::string log = user.Log();
  EXPECT_NE(log.find("Execute Upmover.exe"), std::string::npos) << log;
  EXPECT_NE(log.find("client end."), std::string::npos) << "the first client ended for the updater";
  ASSERT_TRUE(user.Settle());
  // The client started again ends by its quit as any does; it is not the
  // tests' own child, so its end is read from its log and its window.
  ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 5, "quit"));
  EXPECT_TRUE(user.WaitUntil([&] {
    const std::string now = user.Log();
    return now.find("client end.") != now.rfind("client end.");
  })) << "the client started again did not end after its quit";
  EXPECT_EQ(FilesHolding(fx, kPassword), "") << "files that hold the password";
}

// The program started again while it runs: the second start says in a box
// above the running program that the program runs already and, answered,
// ends without a login; the running one goes on as it was. (The box comes
// before any window of the program's own, from the toolkit: it is reached
// on the desktop, as the user reaches it.)
TEST_P(FxDesktopUserPath, ASecondStartSaysTheProgramRunsAndLeavesTheFirstAsItWas) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "the box of a second start is reached on the desktop";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("second_start_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_TRUE(user.Settle());
  const pid_t second = user.StartSecond();
  ASSERT_GT(second, 0);
  const qntest::XWindows x = user.Desktop();
  const qntest::XWindows::Id box = user.OnDesktopTitled("ヴェルモア");
  EXPECT_NE(box, 0u) << "no box told that the program runs";
  EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == box; })) << "the box is not the active window";
  EXPECT_TRUE(x.Above(box, user.MainOnDesktop())) << "the box lies under the running program";
  user.Picture("second_start");
  // Return answers the active box, as the user's keyboard does.
  EXPECT_TRUE(user.Pointer({"key", "Return"}));
  int status = -1;
  EXPECT_TRUE(user.WaitUntil([&] { return ::waitpid(second, &status, WNOHANG) == second; }))
      << "the second start did not end";
  if (status == -1) {
    ::kill(-second, SIGKILL);
    ::waitpid(second, &status, 0);
  }
  EXPECT_EQ(user.server().Transcript().find("CLOSED"), std::string::npos) << "the running session was touched";
  EXPECT_TRUE(IsWindowVisible(user.Frame())) << "the running program's main window";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
