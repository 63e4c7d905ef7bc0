// The query manager against marketpeer: start-up refresh and its log, the
// server-information replacement, history, session and calendar queries,
// reply handling by code, failures and quit or close during a wait, user
// codes and feed information.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "AesCipher.h"
#include "FeedSupport.h"
#include "HVComm.h"
#include "QN2Error.h"
#include "ZuReroreDb.h"
#include "hvqrymgr.h"
#include "platform/mfc/app.h"
#include "qntest/MarketPeer.h"

namespace fs = std::filesystem;

static_assert(!std::is_copy_constructible_v<HvQryMgr> && !std::is_copy_assignable_v<HvQryMgr>,
              "two managers never share one implementation");

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::istringstream in(line);
  for (std::string x; std::getline(in, x, ',');) f.push_back(x);
  return f;
}

// The main window of the test thread, as an application would have it.
struct MainWindow {
  MainWindow() {
    AfxWinInit();
    window.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
    app.m_pMainWnd = &window;
  }
  ~MainWindow() {
    app.m_pMainWnd = nullptr;
    if (::IsWindow(window.m_hWnd)) window.DestroyWindow();
  }
  CWinApp app{"hvqrymgr_tests"};
  CWnd window;
};

class QryMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The feed's settings live in the host application's profile.
    platform::SetApplicationProfile("Dravelle", "OskavinPRO");
    main_ = std::make_unique<MainWindow>();
    home_ = fs::temp_directory_path() /
            ("hvqrymgr_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "data");
    fs::create_directories(home_ / "master");
    fs::create_directories(home_ / "replies");
    fs::copy_file(QN_MASTER_SEED, home_ / "master" / "zurerore.db");
    PrefillMaster();
    peer_ = std::make_unique<qntest::MarketPeer>(
        std::vector<std::string>{"--serverinfo", (home_ / "data" / "ServerInfo.ini").string()});
    ASSERT_TRUE(peer_->started());
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    mgr_.reset();
    peer_.reset();
    main_.reset();
    fs::remove_all(home_);
  }
  // The tables the feed keeps in the shared master and the query manager
  // does not download: exchanges and sessions of the peer's roots.
  void PrefillMaster() {
    ZuReroreDb master;
    master.Open((home_ / "master" / "zurerore.db").c_str());
    std::vector<std::vector<std::string>> exchanges, sessions;
    int order = 1;
    for (const char* ex : {"FX", "OSE", "TSE"})
      exchanges.push_back({ex, ex, "1", "Y", std::to_string(order++), "0", "900", "0", "0", "0", "0", "20240101090000"});
    for (const char* ref : {"USDJPY", "EURJPY", "EURUSD", "NK225F", "TOPIXF", "S7203 ", "NK225A", "NK225C"})
      sessions.push_back({ref, "090000", "113000", "123000", "150000", "20240101090000"});
    master.LoadTable("exchange", exchanges, false);
    master.LoadTable("session", sessions, false);
    master.Close();
  }
  std::string Data() const { return (home_ / "data").string(); }
  // Answers of the peer for a command, read from the replies folder.
  void Reply(const std::string& command, const std::string& body) {
    WriteFile(home_ / "replies" / (command + ".txt"), body);
    ASSERT_TRUE(peer_->Set("data", (home_ / "replies").string()));
  }
  void NoReply(const std::string& command) { fs::remove(home_ / "replies" / (command + ".txt")); }
  void Init() {
    mgr_ = std::make_unique<HvQryMgr>();
    mgr_->Initialize(Data().c_str(), "user0001", "pass0001");
  }
  std::vector<std::string> Log() const { return LinesOf(ReadFile(home_ / "data" / "log" / "hvqrymgr.log")); }
  bool LogHas(const std::string& part) const {
    for (const std::string& l : Log())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // The commands the peer was asked, in order ("CSI", "GEL", ...), with
  // their fields.
  std::vector<std::vector<std::string>> Queries() {
    std::vector<std::vector<std::string>> out;
    while (peer_->Poll(200)) {
    }
    for (const std::string& line : peer_->pending()) {
      size_t at = line.find("gkey=");
      if (at != std::string::npos) out.push_back(Fields(line.substr(at + 5)));
    }
    peer_->pending().clear();
    return out;
  }

  std::unique_ptr<MainWindow> main_;
  fs::path home_;
  std::unique_ptr<qntest::MarketPeer> peer_;
  std::unique_ptr<HvQryMgr> mgr_;
};

}  // namespace

TEST_F(QryMgrTest, StartUpSequenceFillsTheMasterAndWritesTheLog) {
  Init();
  std::vector<std::string> commands;
  for (const auto& q : Queries()) commands.push_back(q[0]);
  EXPECT_EQ(commands, (std::vector<std::string>{"CSI", "GEL", "GRL", "GDI", "GSD", "GDS"}));
  std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(log[0].find(": HVComm::set_logger called"), std::string::npos) << log[0];
  EXPECT_EQ(log[1].substr(log[1].size() - 19), ": hvqry Initialized") << log[1];
  EXPECT_EQ(log[0].size() > 19 ? log[0][2] : ' ', '-') << "lines begin with yy-mm-dd";
  EXPECT_TRUE(LogHas("UpdateSymbolInfo: refcode (8)"));
  EXPECT_TRUE(LogHas("UpdateSymbolInfo: delmonth ("));
  // The symbol table was rebuilt: codes turn into query codes.
  std::vector<QN2::QnCandleData> bars;
  EXPECT_TRUE(mgr_->GetHistoryData("USDJPY", 'D', bars, 0, 0)) << mgr_->GetErrMsg();
  EXPECT_FALSE(bars.empty());
  // The session dates of the refresh; the server date is the service's.
  std::string today = mgr_->GetCurrentDate("USDJPY");
  EXPECT_EQ(today.size(), 8u);
  EXPECT_STREQ(mgr_->GetCurrentDate("UNKNOWN"), today.c_str());
  mgr_->Shutdown();
  EXPECT_NE(Log().back().find("hvqrymgr Shutdowned"), std::string::npos);
  mgr_->Shutdown();  // a second shutdown finds nothing to do
  // A new initialisation empties the log first.
  Init();
  log = Log();
  EXPECT_NE(log[0].find("HVComm::set_logger called"), std::string::npos);
  for (const std::string& l : log) EXPECT_EQ(l.find("Shutdowned"), std::string::npos) << l;
}

TEST_F(QryMgrTest, ServerInformationCheckKeepsOrReplacesTheFile) {
  const fs::path file = home_ / "data" / "ServerInfo.ini";
  const std::string served = ReadFile(file);
  // Current version: the file stays, the server date is taken.
  Init();
  EXPECT_EQ(ReadFile(file), served);
  EXPECT_FALSE(fs::exists(file.string() + ".bak"));
  mgr_->Shutdown();

  // An older version: the service's file replaces it, the old one is kept.
  std::string older = served;
  older.replace(older.find("INIFILE=1.0"), 11, "INIFILE=0.9");
  WriteFile(file, older);
  Init();
  EXPECT_EQ(ReadFile(file.string() + ".bak"), older);
  EXPECT_EQ(ReadFile(file), served);
  std::string date = mgr_->GetCurrentDate("NOSUCH");
  EXPECT_EQ(date.size(), 8u);
  EXPECT_EQ(date.substr(0, 2), "20");
}

TEST_F(QryMgrTest, ServerInformationRepliesThatAreNotRst) {
  struct Case {
    const char* body;
    bool idpwError;
  } cases[] = {{"XXX,20240105,1,OK", false}, {"XXX,20240105,1,NG", false}, {"XXX,20240105,1,ZZ", true},
               {"XXX", true}};
  for (const Case& c : cases) {
    Reply("CSI", c.body);
    Init();
    EXPECT_TRUE(LogHas("[CSI Reply Error] expected:[RST] returned[XXX]")) << c.body;
    EXPECT_EQ(LogHas(": IDPW_ERROR"), c.idpwError) << c.body;
    EXPECT_STREQ(mgr_->GetCurrentDate("NOSUCH"), "") << c.body;
    mgr_.reset();
  }
}

TEST_F(QryMgrTest, SymbolInformationRowsArePreparedByReplyCode) {
  Init();  // the service's reference codes first
  mgr_.reset();
  std::string row;
  for (int i = 0; i < 27; ++i) row += (i ? "," : "") + std::string(i == 0 ? "ZZZ001" : "a" + std::to_string(i));
  Reply("GRL", "RCL,20240105,100000,1,U\nHNF,x\n" + row + "\n\n");
  Reply("GSD", "RSD,20240105,100000\nUSDJPY,20240102\nUSDJPY,20240103\nEURJPY,20240104,extra\n");
  Init();
  EXPECT_TRUE(LogHas("UpdateSymbolInfo: refcode (1)"));
  mgr_->Shutdown();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home_ / "master" / "zurerore.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "select Reserve2, Reserve3 from refcode where RefCode = 'ZZZ001'", -1, &s, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << "the row was loaded";
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "a25");
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "a26");
  sqlite3_finalize(s);
  sqlite3_close(db);
  ZuReroreDb master;
  master.Open((home_ / "master" / "zurerore.db").c_str());
  EXPECT_EQ(master.GetLastUpdatedTime("refcode"), "a24") << "the stamp at index 24 went last";
  master.Close();

  // Session dates: the later row of a code wins, rows of three parts are not read.
  Init();
  EXPECT_STREQ(mgr_->GetCurrentDate("USDJPY"), "20240103");
  EXPECT_STRNE(mgr_->GetCurrentDate("EURJPY"), "20240104");

  // A reply with only its first line loads nothing.
  mgr_.reset();
  Reply("GRL", "RCL,20240105,100000,0,U\n");
  Init();
  EXPECT_FALSE(LogHas("UpdateSymbolInfo: refcode"));
}

TEST_F(QryMgrTest, HistoryReplies) {
  Init();
  const std::string head = "HBD,20240105,100000,USDJPY,000000,";
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::vector<double> closes;  // in the order delivered
    std::vector<double> volumes;
    const char* error;
  } cases[] = {
      {"order D is reversed",
       head + "000000,0,D,D\n20240105,100000,0,0,0,0,1,1,1,3000,1,1,1\n20240105,095900,0,0,0,0,1,1,1,2000,2,1,1\n"
              "20240105,095800,0,0,0,0,1,1,1,1000,3,1,1\n",
       true, {1, 2, 3}, {3, 2, 1}, ""},
      {"order A stays",
       head + "000000,0,D,A\n20240105,095800,0,0,0,0,1,1,1,1000,3,1,1\n20240105,095900,0,0,0,0,1,1,1,2000,2,1,1",
       true, {1, 2}, {3, 2}, ""},
      {"prices of a pseudo series are not divided",
       head + "900001,0,D,A\n20240105,095800,0,0,0,0,1,1,1,12345,3,1,1\n", true, {12345}, {3}, ""},
      {"skipped rows", head + "000000,0,D,A\n20240105,095800,0,0,0,0,1,1,1,-1,3,1,1\n"
                                "20240105,095800,0,0,0,0,1,1,1,1000,3,1\n"
                                "20240105,095800,0,0,0,0,1,1,1,1000,3,1,1,1\n"
                                "20240105,095900,0,0,0,0,-1,-1,-1,5000,-1,-1,-1\n",
       true, {5}, {QN2::NO_VALUE}, ""},
      {"minute kinds take the volume from field 12",
       head + "000000,0,F,A\n20240105,095800,0,0,0,0,1,1,1,1000,3,1,9\n", true, {1}, {9}, ""},
      {"an error reply with a failing code", "HER,20240105,100000,E505,denied\n", false, {}, {},
       "Query_ERROR:E505: SVRMSG_E505"},
      {"a notice reply", "HNF,20240105,100000,M001,nothing\n", true, {}, {}, ""},
      {"an error reply of four parts", "HER,20240105,100000,E505\n", true, {}, {}, ""},
      {"tick data", "HTD,20240105,100000,USDJPY,000000,000000,0,T,A\n20240105,095800,1000,-1,1\n", false, {}, {},
       "Error: cannot handle tick data"},
      {"an unknown reply code", "XYZ,1\n", true, {}, {}, ""},
  };
  for (const Case& c : cases) {
    Reply("GHD", c.body);
    std::vector<QN2::QnCandleData> out(3);
    EXPECT_EQ(mgr_->GetHistoryData("USDJPY", 'D', out, 1704412800, 0), c.ok) << c.name;
    EXPECT_STREQ(mgr_->GetErrMsg(), c.error) << c.name;
    ASSERT_EQ(out.size(), c.closes.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_DOUBLE_EQ(out[i].close, c.closes[i]) << c.name << " row " << i;
      EXPECT_EQ(out[i].volume, c.volumes[i]) << c.name << " row " << i;
      if (i) {
        EXPECT_LT(out[i - 1].time, out[i].time) << c.name;
      }
    }
  }
  EXPECT_TRUE(LogHas("[HER] E505:denied"));
  EXPECT_TRUE(LogHas(": Query Failed"));
  // -1 rules of one row: open, high and low take the close, no open interest.
  Reply("GHD", head + "000000,0,D,A\n20240105,095900,0,0,0,0,-1,-1,-1,5000,7,-1,1\n");
  std::vector<QN2::QnCandleData> out;
  ASSERT_TRUE(mgr_->GetHistoryData("USDJPY", 'D', out, 0, 0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_DOUBLE_EQ(out[0].open, 5);
  EXPECT_DOUBLE_EQ(out[0].high, 5);
  EXPECT_DOUBLE_EQ(out[0].low, 5);
  EXPECT_EQ(out[0].openInterest, QN2::NO_OPEN_INTEREST);
}

TEST_F(QryMgrTest, HistoryQueriesByPeriodAndSymbol) {
  Init();
  Queries();
  std::vector<QN2::QnCandleData> out(2);
  // An invalid period letter: nothing sent, out untouched.
  EXPECT_FALSE(mgr_->GetHistoryData("USDJPY", 'W', out, 0, 0));
  EXPECT_STREQ(mgr_->GetErrMsg(), "Error: invalid PeriodType(W) at GetHistoryData");
  EXPECT_EQ(out.size(), 2u);
  // A symbol the master does not know.
  EXPECT_FALSE(mgr_->GetHistoryData("NOSUCH", 'D', out, 0, 0));
  EXPECT_NE(std::string(mgr_->GetErrMsg()).find("NOSUCH"), std::string::npos);
  EXPECT_TRUE(Queries().empty());

  struct Case {
    const char* symbol;
    const char* month;  // for GetHistoryData2
    char period;
    const char* code;   // the four symbol pieces joined
    const char* type;
  } cases[] = {
      {"NK225A", nullptr, 'M', "NK225A00000000", "B"},  // trade type 1: minute bars as "B"
      {"NK225F", nullptr, 'M', "NK225F00000000", "F"},
      {"NK225F", nullptr, 'D', "NK225F00000000", "D"},
      {"NK225F", "202403", 'D', "NK225F20240300", "D"},
  };
  for (const Case& c : cases) {
    bool ok = c.month ? mgr_->GetHistoryData2(c.symbol, c.month, c.period, out, 1704412800, 1704585600)
                      : mgr_->GetHistoryData(c.symbol, c.period, out, 1704412800, 1704585600);
    EXPECT_TRUE(ok) << c.symbol << " " << mgr_->GetErrMsg();
    std::vector<std::vector<std::string>> q = Queries();
    ASSERT_EQ(q.size(), 1u) << c.symbol;
    ASSERT_GE(q[0].size(), 13u);
    EXPECT_EQ(q[0][0], "GHD");
    EXPECT_EQ(q[0][5] + q[0][6] + q[0][7] + q[0][8], c.code) << c.symbol;
    EXPECT_EQ(q[0][9], c.type) << c.symbol;
    EXPECT_EQ(q[0][14], "A") << "a time range, no count";
    EXPECT_NE(q[0][12], "ZZZZZZZZ") << "the end is sent";
  }
}

TEST_F(QryMgrTest, FailuresOfTheServiceDuringQueries) {
  Init();
  ASSERT_TRUE(peer_->Set("empty-body", "1"));
  std::vector<QN2::QnCandleData> out;
  EXPECT_FALSE(mgr_->GetHistoryData("USDJPY", 'D', out, 0, 0));
  EXPECT_STREQ(mgr_->GetErrMsg(), "HISTDATA_QUERY:QueryFailed");
  EXPECT_TRUE(LogHas(": HISTDATA_QUERY:QueryFailed"));
  std::vector<std::string> days{"kept"};
  try {
    mgr_->GetCalendar("USDJPY", 2024, days);
    ADD_FAILURE() << "the calendar query did not throw";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "QueryFailed");
  }
  EXPECT_EQ(days, std::vector<std::string>{"kept"});
  ASSERT_TRUE(peer_->Set("empty-body", "0"));
  EXPECT_TRUE(mgr_->GetHistoryData("USDJPY", 'D', out, 0, 0)) << "the next query works again";
}

TEST_F(QryMgrTest, AServerThatFailsMidRefresh) {
  Reply("GDI", "");  // an empty answer fails the query
  try {
    Init();
    ADD_FAILURE() << "Initialize did not throw";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "QueryFailed");
  }
  std::vector<std::string> commands;
  for (const auto& q : Queries()) commands.push_back(q[0]);
  EXPECT_EQ(commands, (std::vector<std::string>{"CSI", "GEL", "GRL", "GDI"}));
  mgr_->Shutdown();
  ZuReroreDb master;
  master.Open((home_ / "master" / "zurerore.db").c_str());
  EXPECT_FALSE(master.GetLastUpdatedTime("refcode").empty()) << "tables loaded before stay loaded";
  master.Close();
}

TEST_F(QryMgrTest, NoServerInformationFailsInsteadOfWaiting) {
  fs::remove(home_ / "data" / "ServerInfo.ini");
  mgr_ = std::make_unique<HvQryMgr>();
  EXPECT_THROW(mgr_->Initialize(Data().c_str(), "user0001", "pass0001"), QN2::QN2Error);
}

TEST_F(QryMgrTest, QuitOrCloseEndsAWaitAndIsPostedAgain) {
  Init();
  struct Case {
    const char* name;
    bool quit;
  } cases[] = {{"close", false}, {"quit", true}};
  for (const Case& c : cases) {
    if (c.quit)
      ::PostQuitMessage(4);
    else
      ::PostMessage(main_->window.m_hWnd, WM_CLOSE, 0, 0);
    std::vector<QN2::QnCandleData> out;
    EXPECT_FALSE(mgr_->GetHistoryData("USDJPY", 'D', out, 0, 0)) << c.name;
    EXPECT_NE(Log().back().find("Quite Message received!"), std::string::npos) << c.name;
    EXPECT_TRUE(::IsWindow(main_->window.m_hWnd)) << c.name << ": the window is not closed";
    MSG m;
    ASSERT_TRUE(::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << c.name << ": posted again";
    EXPECT_EQ(m.message, c.quit ? WM_QUIT : WM_CLOSE) << c.name;
    if (c.quit) {
      EXPECT_EQ(m.wParam, 4u);
    }
    // The reply that comes late is not taken for the next query's: the
    // next series is the one asked for (another symbol, another scale).
    ASSERT_TRUE(mgr_->GetHistoryData("NK225F", 'D', out, 0, 0)) << c.name << " " << mgr_->GetErrMsg();
    ASSERT_FALSE(out.empty());
    EXPECT_GT(out.back().close, 10000) << c.name;
  }
}

TEST_F(QryMgrTest, Calendars) {
  Init();
  std::vector<std::string> days{"old"};
  ASSERT_TRUE(mgr_->GetCalendar("NK225F", 2024, days)) << mgr_->GetErrMsg();
  ASSERT_EQ(days.size(), 12u);
  EXPECT_EQ(days[0].substr(0, 16), "NK225F,20240101,");
  Queries();
  EXPECT_TRUE(mgr_->GetCalendar("NK225F", 0, days));
  std::vector<std::vector<std::string>> q = Queries();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].back(), "0000");
  EXPECT_TRUE(days.empty()) << "a calendar without days empties the list";

  Reply("GCI", "XYZ,1,2\nNK225F,20240101,1,0\n");
  days = {"kept"};
  EXPECT_FALSE(mgr_->GetCalendar("NK225F", 2024, days)) << "another answer fails the query";
  EXPECT_EQ(days, std::vector<std::string>{"kept"});
  Reply("GCI", "HER,20240105,100000,E500,bad\n");
  EXPECT_FALSE(mgr_->GetCalendar("NK225F", 2024, days));
  EXPECT_STREQ(mgr_->GetErrMsg(), "Query_ERROR:E500: SVRMSG_E500");
  Reply("GCI", "CLI,1,2\nNK225F,20240101,1,0\nNK225F,20240102,0,0\n");
  EXPECT_TRUE(mgr_->GetCalendar("NK225F", 2024, days));
  EXPECT_EQ(days, (std::vector<std::string>{"NK225F,20240101,1,0", "NK225F,20240102,0,0"}));
  EXPECT_FALSE(mgr_->GetCalendar("NOSUCH", 2024, days));
  EXPECT_NE(std::string(mgr_->GetErrMsg()).find("NOSUCH"), std::string::npos);
}

// Fields of 20,000 bytes, from the caller or from the server, fail the
// query with a message that shows their head: nothing escapes the call.
TEST_F(QryMgrTest, LongFieldsFailTheQueryWithTheirHeadInTheMessage) {
  Init();
  const std::string longText(20000, 'Q');
  struct Case {
    const char* name;
    std::string reply;  // of the calendar query; "" for none
    std::string symbol;
    bool history;
  } cases[] = {
      {"an unknown symbol in a history query", "", longText, true},
      {"an unknown symbol in a calendar query", "", longText, false},
      {"a long first reply line", "XYZ" + longText + "\nNK225F,20240101,1,0\n", "NK225F", false},
      {"a long server message code", "HER,20240105,100000,E" + longText + ",bad\n", "NK225F", false},
  };
  for (const Case& c : cases) {
    if (!c.reply.empty()) Reply("GCI", c.reply);
    std::vector<QN2::QnCandleData> bars;
    std::vector<std::string> days{"kept"};
    bool ok = true;
    try {
      ok = c.history ? mgr_->GetHistoryData(c.symbol.c_str(), 'D', bars, 0, 0)
                     : mgr_->GetCalendar(c.symbol.c_str(), 2024, days);
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
    EXPECT_FALSE(ok) << c.name;
    const std::string error = mgr_->GetErrMsg();
    EXPECT_NE(error.find("QQQQ"), std::string::npos) << c.name << ": " << error.substr(0, 100);
    EXPECT_LT(error.size(), 2100u) << c.name;
    EXPECT_EQ(days, std::vector<std::string>{"kept"}) << c.name;
  }
}

TEST_F(QryMgrTest, SessionTimesComeFromTheMaster) {
  {
    ZuReroreDb master;
    master.Open((home_ / "master" / "zurerore.db").c_str());
    std::vector<std::vector<std::string>> rows = {{"NK225F", "084500", "151500", "163000", "055500", "20240101090000"}};
    master.LoadTable("session", rows, false);
    master.Close();
  }
  Init();
  EXPECT_EQ(mgr_->GetSessionTime("NK225F"), (std::vector<int>{84500, 151500, 163000, 55500}));
  EXPECT_EQ(mgr_->GetSessionTime("USDJPY"), (std::vector<int>{90000, 113000, 123000, 150000}));
  EXPECT_TRUE(mgr_->GetSessionTime("NOSUCH").empty());
}

TEST_F(QryMgrTest, FeedInformationAndUserCodes) {
  Init();
  SetFeedSetting(kFeedMaxContsymNum, "");
  EXPECT_STREQ(mgr_->GetFeedInfo("max_contsym_num"), "");
  SetFeedSetting(kFeedMaxContsymNum, EncryptWithBuiltInKey("30"));
  EXPECT_STREQ(mgr_->GetFeedInfo("max_contsym_num"), "30");
  SetFeedSetting(kFeedMaxContsymNum, "");
  EXPECT_EQ(std::string(mgr_->GetFeedInfo("httpsvrurl")), peer_->BaseUrl() + "/query.php");
  EXPECT_STREQ(mgr_->GetFeedInfo("no-such-key"), "");

  struct Case {
    std::string code;
    bool ok;
    const char* id;
    const char* password;
  } cases[] = {
      {make_query_key("user0001", "pass0001"), true, "user0001", "pass0001"},
      {"0123456789abcdef", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string id = "x", pw = "y";
    EXPECT_EQ(HvQryMgr::DecodeUserCode(c.code.c_str(), id, pw), c.ok) << c.code;
    EXPECT_EQ(id, c.id) << c.code;
    EXPECT_EQ(pw, c.password) << c.code;
  }
}
