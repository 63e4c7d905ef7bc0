// Start-up: the start argument, the login against the market-data server,
// and the program's start and end as the FX client sees them.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <sstream>

#include <gtest/gtest.h>

#include "OrvaneApp.h"
#include "ShellFixture.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "qntest/MarketPeer.h"

using namespace shelltest;

// Bars separate the FX window, session and user, and semicolons split what follows into the
// proxy's parts. The session counts only when a bar closes it, so "123|S1" fills just the window,
// whereas the user may end the text, as in "123|S1|U1".
TEST(ShellStartArguments, FieldsAsTheFxClientWritesThem) {
  struct Case {
    const char* argument;
    const char* fx;
    const char* session;
    const char* user;
    const char* address;
    const char* port;
    const char* proxyUser;
  };
  const Case cases[] = {
      {"123|S1|U1|;;;", "123", "S1", "U1", "", "", ""},
      {"123|S1|U1", "123", "S1", "U1", "", "", ""},
      {"123|S1|U1|10.0.0.1;8080", "123", "S1", "U1", "10.0.0.1", "8080", ""},
      {"123|S1|U1|10.0.0.1;8080;alice;secret", "123", "S1", "U1", "10.0.0.1", "8080", "alice"},
      {"123|S1", "123", "", "", "", "", ""},
      {"no separators", "", "", "", "", "", ""},
      {"1|", "", "", "", "", "", ""},  // two characters or fewer: not parsed
      {"", "", "", "", "", "", ""},
      {"|||", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // The fields are independent: an argument that breaks off early leaves the rest empty and
    // keeps what was read before.
    const StartArguments a = ParseStartArguments(c.argument);
    EXPECT_STREQ(a.fxWindow, c.fx) << c.argument;
    EXPECT_STREQ(a.sessionId, c.session) << c.argument;
    EXPECT_STREQ(a.userId, c.user) << c.argument;
    EXPECT_STREQ(a.proxyAddress, c.address) << c.argument;
    EXPECT_STREQ(a.proxyPort, c.port) << c.argument;
    EXPECT_STREQ(a.proxyUser, c.proxyUser) << c.argument;
    // Checked for each row, including the one that does carry a fourth proxy part: that part is
    // dropped.
    EXPECT_STREQ(a.proxyPassword, "") << c.argument << ": the password never comes from the command line";
  }
}

TEST(ShellStartArguments, LoginPathEncodesItsValues) {
  // The comma after QN1 belongs to the path's own form and is not encoded. The last argument
  // becomes the flag, which is 1 for the login and 0 for the logout in the program tests below.
  EXPECT_STREQ(LoginPath("U1", "S1", 1), "/login.php?gkey=QN1,U1&ssid=S1&flag=1");
  // Unencoded, the "&" in the user would end gkey and start another parameter. It becomes %26, the
  // space %20 and the "=" in the session %3D.
  EXPECT_STREQ(LoginPath("a b&c", "x=y", 0), "/login.php?gkey=QN1,a%20b%26c&ssid=x%3Dy&flag=0");
}

TEST(ShellStartArguments, PasswordComesThroughTheInheritedDescriptor) {
  int pipe[2];
  // pipe[0] is the end to read from and pipe[1] the end to write to.
  ASSERT_EQ(::pipe(pipe), 0);
  // So few bytes fit into the pipe's buffer, so the write returns although nobody is reading yet.
  // Closing the writing end afterwards lets a reader come to the end of the data instead of
  // waiting for more.
  ASSERT_EQ(::write(pipe[1], "p@ss\n", 5), 5);
  ::close(pipe[1]);
  ::setenv("QN_PROXY_PASSWORD_FD", std::to_string(pipe[0]).c_str(), 1);
  // The line break at the end is not part of the password.
  EXPECT_STREQ(ReadProxyPassword(), "p@ss");
  ::setenv("QN_PROXY_PASSWORD_FD", "not a number", 1);
  // A variable that holds no number, or is not set at all, gives an empty password and no failure.
  EXPECT_STREQ(ReadProxyPassword(), "");
  ::unsetenv("QN_PROXY_PASSWORD_FD");
  EXPECT_STREQ(ReadProxyPassword(), "");
}

// Each control library registers through its entry; one that cannot is
// named in the start log with the reason, and the start goes on.
TEST(ShellStartControls, RegisterOrSayWhyNot) {
  // The process id gives each run its own folder, which also holds the registry file, so
  // registering a control leaves no trace outside it.
  const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "rt" / ("controls_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The two links put real libraries into the folder: one that registers and one without a
  // registration entry. The library for SPR32X60.ocx is left out on purpose.
  fs::create_symlink(fs::path(QN_BIN_DIR) / "libQNButton.so", folder / "libQNButton.so");
  fs::create_symlink(fs::path(QN_BIN_DIR) / "libQNLog.so", folder / "libQNLog.so");
  // A file with the right name but plain text inside is found and then refused by the loader,
  // which is a different failure from a library that is not there.
  WriteFile(folder / "libBroken.so", "not a library");
  ::setenv("QN_REGISTRY_FILE", (folder / "registry").c_str(), 1);
  // The module folder is a setting of the whole process, so the old one is kept and put back
  // before the temporary folder is deleted.
  const std::string previousFolder = platform::ModuleFolder();
  platform::SetModuleFolder(folder.string());
  struct Case {
    const char* name;
    std::string failure;
    bool followedByDetail;  // the loader's own message comes after it
  };
  const Case cases[] = {
      {"QNButton.ocx", "", false},
      {"SPR32X60.ocx", "no such library in the program folder", false},
      {"QNLog.dll", "no registration entry (DllRegisterServer)", false},
      {"Broken.ocx", "not loadable: ", true},
  };
  for (const Case& c : cases) {
    // The Windows name is mapped to the library's name here: QNButton.ocx is looked for as
    // libQNButton.so. An empty result means that the control was registered.
    const std::string failure = RegisterControl(c.name).GetString();
    if (c.followedByDetail) {
      // The loader words the rest of the message itself, so only the fixed beginning is compared,
      // and the length shows that something follows it.
      EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.name;
      EXPECT_GT(failure.size(), c.failure.size()) << c.name;
    } else {
      EXPECT_EQ(failure, c.failure) << c.name;
    }
  }
  platform::SetModuleFolder(previousFolder);
  ::unsetenv("QN_REGISTRY_FILE");
  fs::remove_all(folder);
}

// gtest makes a new fixture object for each test, so replies and proxy credentials set on the peer
// in one test do not reach the next.
class ShellLogin : public ::testing::Test {
 protected:
  qntest::MarketPeer peer;
  // Each call builds a new request for the peer's own port with the proxy fields left unset, and a
  // test then changes only the fields it is about.
  LoginRequest Request() {
    LoginRequest r;
    r.host.Format("127.0.0.1:%d", peer.httpPort);
    r.path = LoginPath("user0001", "S1", 1);
    return r;
  }
};

// Acceptance goes by the reply's text: "ERROR" in capitals passes, while "error", "Error" and an
// empty reply do not. A status other than 200 empties the reply even if the body was good. Nine
// characters are one too many: the reply becomes "Error", which is refused, and the original text
// goes into the log line.
TEST_F(ShellLogin, RepliesAsStartUpJudgesThem) {
  ASSERT_TRUE(peer.started());
  struct Case {
    const char* reply;  // "-": empty
    int status;
    const char* expected;
    bool accepted;
    const char* logLine;
  };
  const Case cases[] = {
      {"OK000001", 200, "OK000001", true, ""},
      {"A", 200, "A", true, ""},
      {"ERROR", 200, "ERROR", true, ""},
      {"error", 200, "error", false, ""},
      {"Error", 200, "Error", false, ""},
      {"-", 200, "", false, ""},
      {"123456789", 200, "Error", false, "123456789"},
      {"OK000001", 500, "", false, "HTTP Status 500"},
      {"OK000001", 403, "", false, "HTTP Status 403"},
  };
  for (const Case& c : cases) {
    // The peer keeps its settings from row to row, so both the reply and the status are set each
    // time.
    ASSERT_TRUE(peer.Set("login-reply", c.reply));
    ASSERT_TRUE(peer.Set("login-status", std::to_string(c.status)));
    const LoginAnswer a = SendLoginRequest(Request());
    EXPECT_STREQ(a.reply, c.expected) << c.reply << " " << c.status;
    // The verdict needs nothing but the reply, because the request's failures are already turned
    // into an empty or refused text.
    EXPECT_EQ(LoginAccepted(a.reply), c.accepted) << c.reply << " " << c.status;
    EXPECT_STREQ(a.logLine, c.logLine) << c.reply << " " << c.status;
    EXPECT_EQ(peer.WaitFor("GET "), "GET /login.php?gkey=QN1,user0001&ssid=S1&flag=1");
  }
}

TEST_F(ShellLogin, ThroughAProxyThatDemandsCredentials) {
  // From here on the peer's proxy asks for these credentials; its direct port is still used at the
  // end of the test.
  ASSERT_TRUE(peer.Set("proxy-user", "alice"));
  ASSERT_TRUE(peer.Set("proxy-password", "s3cret"));
  LoginRequest r = Request();
  r.proxyAddress = "127.0.0.1";
  r.proxyPort.Format("%d", peer.proxyPort);
  r.proxyUser = "alice";
  r.proxyPassword = "s3cret";
  // No reply was set in this test, so this is the peer's default answer.
  EXPECT_STREQ(SendLoginRequest(r).reply, "OK000001");
  r.proxyPassword = "wrong";
  const LoginAnswer refused = SendLoginRequest(r);
  EXPECT_STREQ(refused.reply, "");
  // A refusal by the proxy is reported like any other HTTP status and leaves the reply empty.
  EXPECT_STREQ(refused.logLine, "HTTP Status 407");
  // Without a proxy user the proxy fields are not used: the request goes
  // straight to the server.
  r.proxyUser = "";
  // The port is one where no proxy is expected, so the request can only succeed if the proxy
  // fields are passed over.
  r.proxyPort = "1";
  EXPECT_STREQ(SendLoginRequest(r).reply, "OK000001");
}

TEST_F(ShellLogin, UnreachableHostIsASendFailure) {
  LoginRequest r = Request();
  // No server is expected on port 1, so the connection itself fails and there is no HTTP status to
  // report. The log line differs from the status messages for that reason.
  r.host = "127.0.0.1:1";
  const LoginAnswer a = SendLoginRequest(r);
  EXPECT_STREQ(a.reply, "");
  EXPECT_STREQ(a.logLine, "SendRequest Error");
  r.host = "";
  // For an empty host only the verdict is fixed, not the wording in the log.
  EXPECT_FALSE(LoginAccepted(SendLoginRequest(r).reply));
}

// ---- the program

namespace {

// One simulated machine: a home folder, the market-data server, the FX client and the program.
// Members are destroyed in reverse order, so the two child processes' objects go before the server
// and the home they work with.
struct Workstation {
  explicit Workstation(const std::string& name) : home(name) {}
  // The order is needed: the server's port is written into the home before a program reads it, and
  // the FX client must have reported its window before Argument can name it. False means that one
  // of these steps failed.
  bool StartPeers() {
    if (!market.started()) return false;
    home.SetServer("127.0.0.1:" + std::to_string(market.httpPort));
    if (!fx.Start(QN_BIN_DIR "/fxpeer", {}, home.Env(), true)) return false;
    const std::string line = fx.WaitFor("HWND ");
    // The reported line starts with "HWND ", and cutting off those five characters leaves the
    // window's number as text.
    fxWindow = line.empty() ? "" : line.substr(5);
    return !fxWindow.empty();
  }
  // An empty text starts the program with no argument at all, not with an empty one. fds maps a
  // descriptor number in the child to one of the test's own.
  bool StartProgram(const std::string& argument, const std::map<int, int>& fds = {}) {
    std::vector<std::string> args;
    if (!argument.empty()) args.push_back(argument);
    return app.Start((home.bin() / "OskavinPRO").string(), args, home.Env(), false, fds);
  }
  // Usable only after StartPeers, since fxWindow is empty until then. The semicolons at the end
  // leave the proxy fields empty.
  std::string Argument() const { return fxWindow + "|S0001|user0001|;;;"; }
  Home home;
  qntest::MarketPeer market;
  Child fx;
  Child app;
  std::string fxWindow;
};

}  // namespace

TEST(ShellProgram, StartsLogsInAndClosesWhenTheFxClientAsks) {
  Workstation w("start");
  // A machine whose zone is not Japan's: the start log still reads Japan
  // time from its first line on.
  w.home.extraEnv.push_back("TZ=UTC0");
  ASSERT_TRUE(w.StartPeers());
  // Taken before the start and again after the end, these two times bracket every line of the log.
  const std::time_t started = std::time(nullptr);
  ASSERT_TRUE(w.StartProgram(w.Argument()));
  EXPECT_NE(w.fx.WaitFor("UM_LOGON 1 "), "");
  EXPECT_EQ(w.market.WaitFor("GET "), "GET /login.php?gkey=QN1,user0001&ssid=S0001&flag=1");
  w.fx.Command("send 0x2024 0 0 5000");  // the FX client asks for the strategy list
  EXPECT_EQ(w.fx.WaitFor("COPYDATA 404"), "COPYDATA 404 21 427265616b6f75747c476f6c64656e43726f737300")
      << "Breakout|GoldenCross";
  // The switch is written once the frame is up, which can be after the answer above.
  EXPECT_TRUE(WaitForFileText(w.home.root / "user" / "chart" / "PastSymbol.ini", "1"))
      << ReadFile(w.home.root / "user" / "chart" / "PastSymbol.ini");
  EXPECT_NE(w.home.WinIni().find("HWND=" + w.fxWindow), std::string::npos) << w.home.WinIni();

  // A notification that carries a pointer is refused when another process sends it.
  w.fx.Command("sendto Pelmorin_Mainframe_Window 0x273B 1 4660 5000");
  // The answer names the message in decimal: 10043 is 0x273B. Its zeros, and the program still
  // running afterwards, show that the pointer was not followed.
  EXPECT_EQ(w.fx.WaitFor("ANSWER 10043 "), "ANSWER 10043 0 0");
  EXPECT_TRUE(w.app.Running());

  // A requested shutdown has to do three things: end with status 0, tell the FX client, and log
  // out at the server with flag 0.
  w.fx.Command("send 0x2023 0 0 5000");  // shutdown
  EXPECT_EQ(w.app.WaitExit(), 0);
  EXPECT_EQ(w.fx.WaitFor("UM_SHUTDOWN"), "UM_SHUTDOWN 0 0");
  EXPECT_EQ(w.market.WaitFor("GET "), "GET /login.php?gkey=QN1,user0001&ssid=S0001&flag=0") << "the logout";

  const std::time_t ended = std::time(nullptr);
  const std::string log = w.home.StartLog();
  // Each search starts where the last text was found, which makes this a check of the order too. A
  // missing text leaves the position alone, so the ones after it are still looked for.
  size_t at = 0;
  for (const char* line : {"Start OSPro", "PROXY IP[] Port[] ID[]", "Start OSPRO Login", "Received UM_SHUTDOWN"}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << " in order in\n" << log;
    if (found != std::string::npos) at = found;
  }
  // Every line's time is Japan time (UTC+9) between the start and the end
  // (a run across Japan's midnight is not judged).
  const auto japanSeconds = [](std::time_t t) { return static_cast<int>((t + 9 * 3600) % 86400); };
  // Seconds since midnight in Japan: at 15:00 UTC, (54000 + 32400) % 86400 gives 0, the start of
  // the next day there. A run across that point has from greater than to and is skipped.
  const int from = japanSeconds(started), to = japanSeconds(ended);
  if (from <= to) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      int h = -1, m = -1, sec = -1;
      // All three numbers must be read, so a log line without a time at its start fails the test
      // here.
      ASSERT_EQ(std::sscanf(line.c_str(), "%2d:%2d:%2d\t", &h, &m, &sec), 3) << line;
      const int seconds = h * 3600 + m * 60 + sec;
      EXPECT_TRUE(seconds >= from && seconds <= to) << "a line outside the run's Japan time: " << line << "\n" << log;
    }
  }
  // The grid and chart controls have no library of their own here; the
  // button control registers.
  EXPECT_NE(log.find("Register control failed: SPR32X60.ocx (no such library in the program folder)"),
            std::string::npos)
      << log;
  // Only failures are logged by name, so a log without the button control's name means that it was
  // registered.
  EXPECT_EQ(log.find("QNButton.ocx"), std::string::npos) << log;
  // Files and registry after a start.
  ::setenv("QN_REGISTRY_FILE", (w.home.root / "registry").c_str(), 1);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Dravelle", 0, KEY_READ, &key), ERROR_SUCCESS)
      << "the toolbar layout was imported";
  if (key) RegCloseKey(key);
  char value[64] = {};
  DWORD type = 0, size = sizeof value;
  // The calls below need an open key, so a failure here stops the test. The registry variable set
  // above makes this process read the file that the program wrote.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".qws", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_STREQ(value, "\x83\x8d\x83\x93\x83\x78\x83\x8b.Document");
  ::unsetenv("QN_REGISTRY_FILE");
}

// The password travels through an inherited pipe, while the address, port and user stay in the
// argument. Both places where it could show up are then searched for it.
TEST(ShellProgram, ProxyPasswordStaysOffTheCommandLineAndTheLog) {
  Workstation w("proxy");
  ASSERT_TRUE(w.market.Set("proxy-user", "alice"));
  ASSERT_TRUE(w.market.Set("proxy-password", "Sec-4711"));
  ASSERT_TRUE(w.StartPeers());
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::write(pipe[1], "Sec-4711", 8), 8);
  ::close(pipe[1]);
  // The variable tells the program which descriptor to read, and the map given to StartProgram
  // puts the pipe's reading end at that number in the child. The two must agree on 3.
  w.home.extraEnv.push_back("QN_PROXY_PASSWORD_FD=3");
  ASSERT_TRUE(w.StartProgram(w.fxWindow + "|S0001|user0001|127.0.0.1;" + std::to_string(w.market.proxyPort) + ";alice;",
                             {{3, pipe[0]}}));
  ::close(pipe[0]);
  EXPECT_NE(w.fx.WaitFor("UM_LOGON 1"), "") << "logged in through the proxy";
  // The entry under /proc is only there to read while the program lives, so this comes before the
  // shutdown.
  const std::string cmdline = ReadFile("/proc/" + std::to_string(w.app.pid()) + "/cmdline");
  // Finding the user's name shows that the command line really was read; without this, an empty
  // text would pass the next check.
  EXPECT_NE(cmdline.find("alice"), std::string::npos);
  EXPECT_EQ(cmdline.find("Sec-4711"), std::string::npos);
  const std::string log = w.home.StartLog();
  EXPECT_NE(log.find("PROXY IP[127.0.0.1] Port[" + std::to_string(w.market.proxyPort) + "] ID[alice]"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Sec-4711"), std::string::npos);
  w.fx.Command("send 0x2023 0 0 5000");
  EXPECT_EQ(w.app.WaitExit(), 0);
}

// A failed start still exits with status 0, so the log line is what names the cause. In each case
// the program must end before it logs "Start OSPRO Login" or writes the past-data switch.
TEST(ShellProgram, FailedStartsEndTheProcess) {
  struct Case {
    const char* name;
    const char* reply;  // marketpeer's login reply
    bool argument;
    bool server;
    const char* logLine;
  };
  const Case cases[] = {
      {"no argument", "OK000001", false, true, "Start OSPro"},
      {"refused login", "error", true, true, "Error Start Ospro Login [error]"},
      {"over-long reply", "0123456789", true, true, "Error Start Ospro Login [Error]"},
      {"no server", "OK000001", true, false, "SendRequest Error"},
  };
  for (const Case& c : cases) {
    // The row's index names the home folder, so each case starts from files of its own.
    Workstation w(std::string("fail_") + std::to_string(&c - cases));
    ASSERT_TRUE(w.market.Set("login-reply", c.reply));
    ASSERT_TRUE(w.StartPeers());
    // StartPeers writes the working address itself, so the dead one has to be set after it.
    if (!c.server) w.home.SetServer("127.0.0.1:1");
    ASSERT_TRUE(w.StartProgram(c.argument ? w.Argument() : ""));
    EXPECT_EQ(w.app.WaitExit(), 0) << c.name;
    EXPECT_NE(w.home.StartLog().find(c.logLine), std::string::npos) << c.name << "\n" << w.home.StartLog();
    EXPECT_EQ(w.home.StartLog().find("Start OSPRO Login"), std::string::npos) << c.name;
    EXPECT_FALSE(fs::exists(w.home.root / "user" / "chart" / "PastSymbol.ini")) << c.name;
  }
}

// Being offline or disconnected does not stop the start; of these verdicts only a cancelled login
// does. Both ways out still tell the FX client and log out at the server.
TEST(ShellProgram, FeedVerdictsDecideTheStart) {
  struct Case {
    const char* name;
    const char* script;
    bool starts;  // the frame is shown and the past-data switch written
  };
  const Case cases[] = {
      {"connected", "", true},
      {"offline", "onconnect offline\n", true},
      {"disconnected", "onconnect disconnect\n", true},
      {"login cancelled", "onconnect login-cancelled\n", false},
  };
  for (const Case& c : cases) {
    Workstation w(std::string("verdict_") + std::to_string(&c - cases));
    // The script is put in place before the program starts, because it decides what the feed
    // answers on connecting.
    w.home.SetFeedScript(c.script);
    ASSERT_TRUE(w.StartPeers());
    ASSERT_TRUE(w.StartProgram(w.Argument()));
    if (c.starts) {
      EXPECT_TRUE(WaitForFileText(w.home.root / "user" / "chart" / "PastSymbol.ini", "1")) << c.name;
      EXPECT_TRUE(w.app.Running()) << c.name;
      // Without a login the FX client has no link window: the frame is closed directly.
      w.fx.Command("sendto Pelmorin_Mainframe_Window 0x10 0 0 5000");
    } else {
      EXPECT_NE(w.fx.WaitFor("UM_LOGON 0 "), "") << c.name;
    }
    EXPECT_EQ(w.app.WaitExit(), 0) << c.name;
    EXPECT_NE(w.fx.WaitFor("UM_SHUTDOWN"), "") << c.name;
    EXPECT_NE(w.market.WaitFor("GET /login.php?gkey=QN1,user0001&ssid=S0001&flag=0"), "") << c.name << ": logout";
    // Looked at after the exit, when the program can no longer write the file, so its absence in
    // the cancelled case is final.
    EXPECT_EQ(fs::exists(w.home.root / "user" / "chart" / "PastSymbol.ini"), c.starts) << c.name;
  }
}

// The program with the real feed plug-in against the market-data service:
// the service answers the program's login with the user's id, the feed logs
// in under it with the password its login window saved, loads the master
// and the program reports the logon to the FX client.
TEST(ShellProgram, TheRealFeedLogsInUnderTheLoginReplyAndLoadsTheMaster) {
  Home home("realfeed");
  home.UseRealFeed();
  // The peer is given a path inside the home, so the home has to be set up first.
  qntest::MarketPeer market({"--serverinfo", (home.root / "data" / "serverinfo.ini").string()});
  ASSERT_TRUE(market.started());
  ASSERT_TRUE(market.Set("login-reply", "user0001"));
  Child login;
  // A separate program saves the login in the same home and must have ended before the main
  // program starts, which then finds it there.
  ASSERT_TRUE(login.Start(QN_BIN_DIR "/feedlogin",
                          {"Dravelle", "\x83\x8d\x83\x93\x83\x78\x83\x8b", "user0001"}, home.Env(), true));
  login.Command("pass0001");
  ASSERT_EQ(login.WaitExit(), 0) << "the saved login";

  Child fx, app;
  ASSERT_TRUE(fx.Start(QN_BIN_DIR "/fxpeer", {}, home.Env(), true));
  const std::string hwnd = fx.WaitFor("HWND ");
  ASSERT_NE(hwnd, "");
  ASSERT_TRUE(app.Start((home.bin() / "OskavinPRO").string(), {hwnd.substr(5) + "|S0001|user0001|;;;"}, home.Env(),
                        false));
  EXPECT_EQ(market.WaitFor("GET /login.php"), "GET /login.php?gkey=QN1,user0001&ssid=S0001&flag=1");
  EXPECT_NE(market.WaitFor("POST /version.php?gkey=CSI,"), "");
  EXPECT_NE(market.WaitFor("POST /version.php?gkey=CPV,"), "");
  EXPECT_NE(market.WaitFor("RT< CON "), "");
  // This is the server's answer to the connection request above, and the OK is what shows that the
  // reply's user and the saved password belong together.
  EXPECT_EQ(market.WaitFor("RT> CNR "), "RT> CNR OK") << "the user code names user0001 with its saved password";
  EXPECT_NE(market.WaitFor("POST /query.php?gkey=GEL,"), "") << "the master refresh starts";
  EXPECT_NE(market.WaitFor("POST /query.php?gkey=COI,"), "") << "and ends";
  EXPECT_NE(fx.WaitFor("UM_LOGON 1 "), "");

  fx.Command("send 0x2023 0 0 5000");  // shutdown
  EXPECT_EQ(app.WaitExit(), 0);
  EXPECT_NE(market.WaitFor("RT< DSC"), "") << "the feed logs out";
}

TEST(ShellProgram, ASecondInstanceEndsAndTheFirstStays) {
  Workstation w("twice");
  ASSERT_TRUE(w.StartPeers());
  ASSERT_TRUE(w.StartProgram(w.Argument()));
  // Waiting for the logon settles which instance is the first; started together, either could win.
  ASSERT_NE(w.fx.WaitFor("UM_LOGON 1"), "");
  Child second;
  ASSERT_TRUE(second.Start((w.home.bin() / "OskavinPRO").string(), {w.Argument()}, w.home.Env(), false));
  EXPECT_EQ(second.WaitExit(), 0);
  EXPECT_TRUE(w.app.Running());
  // This takes the first instance's login out of the peer's record, so that a login request found
  // below can only come from the second.
  EXPECT_EQ(w.market.WaitFor("GET /login.php?gkey=QN1,user0001&ssid=S0001&flag=1"), "GET /login.php?gkey=QN1,user0001&ssid=S0001&flag=1");
  // The poll gives a late request time to arrive, or the check below could pass too early.
  w.market.Poll(300);
  std::string other;
  EXPECT_FALSE(w.market.Take("GET ", &other)) << "the second instance logged in: " << other;
  w.fx.Command("send 0x2023 0 0 5000");
  EXPECT_EQ(w.app.WaitExit(), 0);
}
