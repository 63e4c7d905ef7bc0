/*
 * Runs the logging, message and caption functions against the program's screens and a SQLite file,
 * and compares what comes out with the expected records and texts. A global environment builds a
 * temporary home folder before the first lookup, since the library keeps the first database it
 * opens. The record tests add an application, a main frame and an event screen, while the message
 * tests catch message boxes through a hook. The cases without a usable database need fresh library
 * state, so the test program starts itself again with an environment variable that makes the other
 * tests skip.
 */
#include "QNLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <vector>

#include "QNCaption.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "QnCommonData.h"
#include "SqliteDb.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qntest/ManagerScreens.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;

namespace {

QNTEST_QT_APPLICATION();

// Set in the child processes of MissingDatabase.GivesEmptyTexts: "file"
// (no home folder, so no database) or "table" (a database without the
// message table, opened with FInitMsgDb before one that has it).
const char* MissingDatabaseMode() { return std::getenv("QNLOG_TEST_MISSING_DB"); }
bool MissingDatabaseRun() { return MissingDatabaseMode() != nullptr; }

// The home folder with its message database, made once per process: the
// library opens its database once.
class Home : public ::testing::Environment {
 public:
  // The process id in the folder name keeps this process and the children it starts apart, so each
  // can build and remove its own files.
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnlog_" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    fs::create_directories(root / "log");  // the screens' daily files
    FnSetCommonData(OV_PGM_NAME, "OskavinPRO");
    if (MissingDatabaseRun()) {  // no home folder at all
      SqliteDb db;
      // This database opens but lacks the message table; the one in "good" has it and serves to
      // show that a second FInitMsgDb changes nothing.
      db.Open((root / "data" / "msgdata2.db").c_str());
      db.Exec("CREATE TABLE other (key TEXT, value TEXT); INSERT INTO other VALUES ('PLAIN', 'plain text');", -1);
      fs::create_directories(root / "good");
      SqliteDb good;
      good.Open((root / "good" / "msgdata2.db").c_str());
      good.Exec("CREATE TABLE message (key TEXT, value TEXT); INSERT INTO message VALUES ('PLAIN', 'good');", -1);
      return;
    }
    // Must come before the first lookup, which builds the database path from this folder.
    FnSetCommonData(OVPATH_HOME, root.string());
    SqliteDb db;
    db.Open((root / "data" / "msgdata2.db").c_str());
    // The doubled backslashes put the characters \r and \n, not line breaks, into the ESC row,
    // because the lookup is what converts them. The doubled quote stores the key it's. The H_ rows
    // mix conversions the formatter fills with ones it must leave as text.
    db.Exec("CREATE TABLE message (key TEXT, value TEXT);"
            "INSERT INTO message VALUES ('PLAIN', 'plain text');"
            "INSERT INTO message VALUES ('FMT', 'value %d of %s');"
            "INSERT INTO message VALUES ('BIG', '%s');"
            "INSERT INTO message VALUES ('ESC', '  line1\\r\\nline2\\nline3 \\n ');"
            "INSERT INTO message VALUES ('it''s', 'quoted key');"
            "INSERT INTO message VALUES ('SJIS', X'83658358836700');"
            "INSERT INTO message VALUES ('H_S', 'a%sb%sc%s');"
            "INSERT INTO message VALUES ('H_N', 'n%n%hn%lln.');"
            "INSERT INTO message VALUES ('H_P', '[%p][%*d][%1$s][%999999999d]');"
            "INSERT INTO message VALUES ('H_MIX', '%5d|%-4s|%.2f|%x|%c|%u|%%|%s');"
            "INSERT INTO message VALUES ('MCTT_ASK', 'Ask');"
            "INSERT INTO message VALUES ('MCTT_BID', 'Bid');"
            "INSERT INTO message VALUES ('MCTT_MID', 'Mid');"
            "INSERT INTO message VALUES ('MCTT_DAT_YEARLY', 'Y');"
            "INSERT INTO message VALUES ('MCTT_DAT_MONTHLY', 'Mo');"
            "INSERT INTO message VALUES ('MCTT_DAT_WEEKLY', 'W');"
            "INSERT INTO message VALUES ('MCTT_DAT_DAILY', X'93FA91AB');"
            "INSERT INTO message VALUES ('MCTT_DAT_MINUTE', 'min');"
            "INSERT INTO message VALUES ('MCTT_DAT_MINUTELY', 'minutely');"
            "INSERT INTO message VALUES ('MCTT_DAT_TICK', 'tick');"
            "INSERT INTO message VALUES ('MCTT_DAT_SECOND', 'sec');",
            -1);
  }
  void TearDown() override { fs::remove_all(root); }
  static inline fs::path root;
};

// GoogleTest takes ownership and deletes the object, so nothing here may. Registering during
// static initialization puts it in place before the tests run.
const auto* const g_home = ::testing::AddGlobalTestEnvironment(new Home);

// Answers message boxes and keeps what they showed.
struct Boxes {
  // The hook keeps `this`, so the object must stay where it is until the destructor puts the
  // previous hook back.
  Boxes() {
    previous = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
      shown.push_back({text, caption, type});
      return answer;
    });
  }
  ~Boxes() { platform::SetMessageBoxHook(previous); }
  struct Box {
    std::string text, caption;
    UINT type;
  };
  std::vector<Box> shown;
  int answer = IDYES;
  platform::MessageBoxHook previous;
};

// The main frame of the records tests: it counts the event signals the
// event screen gives for Error records.
class SignalFrame : public CQNMainFrame {
 public:
  int events = 0;

 protected:
  void DoBeginEvent() override { ++events; }
};

// The records reach the event-manager and alert-manager screens of the
// program; the tests read what those screens show.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping leaves `app` null, and GoogleTest still calls TearDown, which checks for that.
    if (MissingDatabaseRun()) GTEST_SKIP();
    app = std::make_unique<CWinApp>("QNLog_tests");
    frame = new SignalFrame;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app->m_pMainWnd = frame;
    // The library looks this screen up for a record but does not create it, so without this step
    // the records would be dropped.
    if (!FGetWndObject(qntest::kEventScreen)) {
      ASSERT_NE(FCreateWndObject(qntest::kEventScreen, nullptr, 4, nullptr, 0, 0), nullptr);
    }
    qntest::ClearRows(qntest::EventList());
  }
  void TearDown() override {
    if (!app) return;
    // Both screens go before the frame and the application. A leftover alert screen would break
    // the test that expects the first alert to make it.
    for (const char* screen : {qntest::kEventScreen, qntest::kAlertScreen})
      if (CQNBaseDlg* window = FGetWndObject(screen)) window->CloseWindow();
    frame->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app.reset();
  }
  std::string Last() {
    const std::vector<std::string> records = qntest::EventRecords();
    return records.empty() ? std::string() : records.back();
  }
  // The record with its time field (or elapsed seconds) replaced by <t>.
  static std::string Masked(const std::string& record) {
    // Only the last field is masked, and only when it is a time or a number with ten decimals; the
    // empty last field of a StartTime record stays as it is.
    static const std::regex time(R"(\|\^\^\|(\d\d/\d\d \d\d:\d\d:\d\d|\d+\.\d{10})\|\^\^\|$)");
    return std::regex_replace(record, time, "|^^|<t>|^^|");
  }
  // The fields of the last line of the event screen's newest day file.
  static std::vector<std::string> LastFileLine() {
    // Newest means the greatest path name, not the latest write time.
    fs::path newest;
    for (const auto& entry : fs::directory_iterator(Home::root / "log"))
      if (entry.path().filename().string().find("_logfile.txt") != std::string::npos && entry.path() > newest)
        newest = entry.path();
    std::ifstream in(newest, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    if (!last.empty() && last.back() == '\r') last.pop_back();
    std::vector<std::string> fields;
    // Each field ends at a '|', so "a|b|" gives two fields and anything behind the last '|' is
    // dropped.
    for (size_t at; (at = last.find('|')) != std::string::npos; last.erase(0, at + 1)) fields.push_back(last.substr(0, at));
    return fields;
  }
  std::unique_ptr<CWinApp> app;
  SignalFrame* frame = nullptr;
};

TEST_F(Records, EveryEntryPointBuildsItsRecord) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* want;
    long level;
  };
  const Case cases[] = {
      {"FStrLog level 0", [] { FStrLog(0, "a.cpp", "x %d", 5); }, "Error|^^|x 5|^^|a.cpp|^^||^^|<t>|^^|", 0},
      {"FStrLog level 1", [] { FStrLog(1, "a.cpp", "w"); }, "Warning|^^|w|^^|a.cpp|^^||^^|<t>|^^|", 1},
      {"FStrLog level 2", [] { FStrLog(2, "a.cpp", "i"); }, "Information|^^|i|^^|a.cpp|^^||^^|<t>|^^|", 2},
      // The separator inside a message ends its field: the screen shows the
      // fields that follow it one place on.
      {"FStrLog no level", [] { FStrLog("b.cpp", "m %s", "|^^|"); }, "InforMation|^^|m |^^||^^|b.cpp|^^||^^|", 2},
      {"FStrLog null file", [] { FStrLog(1, nullptr, "n"); }, "Warning|^^|n|^^||^^||^^|<t>|^^|", 1},
      {"FStrLog2 level", [] { FStrLog2(1, "s"); }, "Warning|^^|s|^^||^^|0|^^|<t>|^^|", 1},
      {"FStrLog2 stored", [] { FSetFileNameAndLine("chart", 42); FStrLog2("t"); },
       "InforMation|^^|t|^^|chart|^^|42|^^|<t>|^^|", 2},
      {"FStrLog2 after", [] { FStrLog2("u"); }, "InforMation|^^|u|^^||^^|0|^^|<t>|^^|", 2},
      {"FStrLog file resets", [] { FSetFileNameAndLine("x", 9); FStrLog(2, "f.cpp", "v"); FStrLog2("w"); },
       "InforMation|^^|w|^^||^^|0|^^|<t>|^^|", 2},
      {"FIdLog level", [] { FIdLog(0, "c.cpp", "FMT", 7, "USDJPY"); },
       "Error|^^|value 7 of USDJPY|^^|c.cpp|^^||^^|<t>|^^|", 0},
      {"FIdLog no text", [] { FIdLog("c.cpp", "NO_SUCH_KEY"); }, "InforMation|^^||^^|c.cpp|^^||^^|<t>|^^|", 2},
      {"FIdLog stored %s and %n", [] { FIdLog(1, "c.cpp", "H_N"); FIdLog(1, "c.cpp", "H_S", 5); },
       "Warning|^^|a5bc|^^|c.cpp|^^||^^|<t>|^^|", 1},
      {"FStartTime", [] { FStartTime("d.cpp", "go %d", 1); }, "StartTime|^^|go 1|^^|d.cpp|^^||^^||^^|", 2},
      {"FEndTime", [] { FEndTime("d.cpp", "done"); }, "EndTime|^^|done|^^|d.cpp|^^||^^|<t>|^^|", 2},
      {"FStartTime2", [] { FSetFileNameAndLine("e.cpp", 3); FStartTime2("s2"); },
       "StartTime|^^|s2|^^|e.cpp|^^|3|^^||^^|", 2},
      {"FEndTime2", [] { FEndTime2("e2"); }, "EndTime|^^|e2|^^||^^|0|^^|<t>|^^|", 2},
  };
  for (const Case& c : cases) {
    // Last() would return an older record if the call added none, so the list must have grown.
    // Growth is not held to one, since some cases log twice.
    size_t before = qntest::EventRecords().size();
    const int eventsBefore = frame->events;
    c.call();
    ASSERT_GT(qntest::EventRecords().size(), before) << c.name;
    EXPECT_EQ(Masked(Last()), c.want) << c.name;
    // Only Error records make the main frame signal.
    EXPECT_EQ(frame->events - eventsBefore, c.level == 0 ? 1 : 0) << c.name;
  }
}

TEST_F(Records, LongRecordsAreCutWhereTheEntryPointCuts) {
  const std::string big(10000, 'x');
  struct Case {
    const char* name;
    std::function<void()> call;
    bool cut;
  };
  const Case cases[] = {
      {"FStrLog level", [&] { FStrLog(2, "f", "%s", big.c_str()); }, false},
      {"FStrLog no level", [&] { FStrLog("f", "%s", big.c_str()); }, true},
      {"FStrLog2", [&] { FStrLog2(0, "%s", big.c_str()); }, true},
      {"FStrLog2 no level", [&] { FStrLog2("%s", big.c_str()); }, true},
      {"FIdLog", [&] { FIdLog(1, "f", "BIG", big.c_str()); }, false},
      {"FIdLog no level", [&] { FIdLog("f", "BIG", big.c_str()); }, false},
      {"FStartTime", [&] { FStartTime("f", "%s", big.c_str()); }, true},
      {"FStartTime2", [&] { FStartTime2("%s", big.c_str()); }, true},
      {"FEndTime", [&] { FEndTime("f", "%s", big.c_str()); }, true},
      {"FEndTime2", [&] { FEndTime2("%s", big.c_str()); }, true},
  };
  for (const Case& c : cases) {
    c.call();
    // The screen's list shows the start of a long message; its day's file
    // keeps the record whole: time|file|kind|message|line|.
    const std::vector<std::string> line = LastFileLine();
    ASSERT_EQ(line.size(), 5u) << c.name;
    const std::string& message = line[3];
    // For "Error" the kind and its separator take 9 bytes, so 7159 bytes of the message are left.
    if (c.cut) {
      // The record is cut at 7168 bytes, inside the message: the fields
      // after it are gone.
      EXPECT_EQ(line[2].size() + 4 + message.size(), 7168u) << c.name;
      EXPECT_EQ(line[1], "") << c.name;
      EXPECT_EQ(line[0], "") << c.name;
    } else {
      EXPECT_EQ(message, big) << c.name;
      EXPECT_EQ(line[1], "f") << c.name;
      EXPECT_FALSE(line[0].empty()) << c.name << ": the time follows the message";
    }
    // 7000 lies below the shortest cut message, 7153 bytes behind "InforMation", so this holds for
    // cut and whole records alike.
    EXPECT_EQ(message.substr(0, 7000), big.substr(0, 7000)) << c.name;
  }
}

TEST_F(Records, ElapsedTimeIsMeasuredBetweenStartAndEnd) {
  FStartTime("t.cpp", "begin");
  FEndTime("t.cpp", "end");
  std::smatch m;
  // The match results point into this string, so it must be a named object that outlives them.
  const std::string text = Last();
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(\|\^\^\|(\d+\.\d{10})\|\^\^\|$)"))) << text;
  double seconds = std::stod(m[1]);
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 3600.0);
}

TEST_F(Records, WithoutTheEventScreenRecordsAreDropped) {
  FGetWndObject(qntest::kEventScreen)->CloseWindow();
  ASSERT_EQ(FGetWndObject(qntest::kEventScreen), nullptr);
  FStrLog(0, "f", "lost");
  FStartTime("f", "lost");
  FEndTime2("lost");
  // -1 comes from CallEventScreen when it finds no screen; the hide call discards the same result.
  EXPECT_EQ(FShowTaskbarNotifier("T", "M", 3000), -1);
  FHideTaskbarNotifier(-1);
  EXPECT_EQ(frame->events, 0);
  EXPECT_EQ(FGetWndObject(qntest::kEventScreen), nullptr) << "no screen is made for a record";
}

TEST_F(Records, NotifierRequestsAreAnsweredByTheEventScreen) {
  // The event screen takes the requests and shows no record for them.
  EXPECT_EQ(FShowTaskbarNotifier("Title", "Text", 5000), 1);
  FHideTaskbarNotifier(-1);
  EXPECT_TRUE(qntest::EventRecords().empty());
  EXPECT_EQ(frame->events, 0);
}

TEST_F(Records, AlertsGoToOneAlertScreenThatCannotBeClosed) {
  ASSERT_EQ(FGetWndObject(qntest::kAlertScreen), nullptr);
  // The last argument picks the list: 0 indicator, 1 market scan, 2 strategy. The one before it is
  // the display.
  FIndiAlertEvent("crossed", "2026/12/26 10:00:00", "MACD", "USDJPY", "5min", "ws", "frame", 0, 0);
  CQNBaseDlg* screen = FGetWndObject(qntest::kAlertScreen);
  ASSERT_NE(screen, nullptr) << "made by the first alert";
  EXPECT_EQ(screen->Closable(), 0);
  FIndiAlertEvent("again", "t", "S", "EURJPY", "1day", "ws", "frame", -1, 2);
  FIndiAlertEvent("scan", "t2", "RSI", "GBPJPY", "1min", "ws2", "frame2", 1, 1);
  EXPECT_EQ(FGetWndObject(qntest::kAlertScreen), screen) << "one screen for every alert";
  EXPECT_EQ(qntest::AlertRecords(qntest::kIndicatorAlerts),
            std::vector<std::string>{"ws|^^|frame|^^|USDJPY|^^|5min|^^|MACD|^^|2026/12/26 10:00:00|^^|crossed|^^|"});
  EXPECT_EQ(qntest::AlertRecords(qntest::kStrategyAlerts),
            std::vector<std::string>{"ws|^^|frame|^^|EURJPY|^^|1day|^^|S|^^|t|^^|again|^^|"});
  // The market scan list shows the symbol blank: GBPJPY was sent, but the field between frame2 and
  // 1min is empty.
  EXPECT_EQ(qntest::AlertRecords(qntest::kMarketScanAlerts),
            std::vector<std::string>{"ws2|^^|frame2|^^||^^|1min|^^|RSI|^^|t2|^^|scan|^^|"});
  // Display 0 of an indicator alert is the pop-up; other pages show none.
  EXPECT_EQ(qntest::AlertWindows("CAlertPopupDlg").size(), 1u);
  EXPECT_TRUE(qntest::AlertWindows("CTaskbarNotifier").empty());
}

TEST_F(Records, IndicatorAlertsShowWhatTheirDisplayAsks) {
  struct Case {
    int display;
    size_t popups, notifiers;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    // Hiding the windows and clearing the lists makes the counts below belong to this display
    // alone. The alert is listed once whatever the display, while 0 opens a pop-up, 1 a notifier,
    // and 2 and -1 neither.
    qntest::HideAlertWindows();
    qntest::ClearAlerts();
    FIndiAlertEvent("m", "t", "T", "USDJPY_B", "1min", "w", "f", c.display, 0);
    EXPECT_EQ(qntest::AlertRecords(qntest::kIndicatorAlerts).size(), 1u) << c.display;
    EXPECT_EQ(qntest::AlertWindows("CAlertPopupDlg").size(), c.popups) << c.display;
    EXPECT_EQ(qntest::AlertWindows("CTaskbarNotifier").size(), c.notifiers) << c.display;
  }
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (MissingDatabaseRun()) GTEST_SKIP();
  }
};

TEST_F(Messages, LooksUpTextsByKey) {
  struct Case {
    const char* key;
    std::string want;
  };
  // The keys with quotes would match other rows or drop the table if they reached the statement
  // unescaped; doubled quotes make them plain keys that match nothing. ESC loses its outer blanks
  // and final line break, and the bytes of SJIS come back without the stored zero at the end.
  const Case cases[] = {
      {"PLAIN", "plain text"},
      {"ESC", "line1\r\nline2\r\nline3"},
      {"it's", "quoted key"},
      {"x' OR '1'='1", ""},
      {"PLAIN'; DROP TABLE message; --", ""},
      {"NO_SUCH_KEY", ""},
      {"", ""},
      {"SJIS", "\x83\x65\x83\x58\x83\x67"},
  };
  Boxes boxes;
  for (const Case& c : cases) {
    EXPECT_EQ(FGetIdMsg(c.key), c.want) << c.key;
    EXPECT_EQ(FGetIdMsg2(c.key), c.want) << c.key;
  }
  EXPECT_EQ(FGetIdMsg("PLAIN"), "plain text") << "the table is still there";
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Messages, SeriesCaptionsNameTheSideAndTheInterval) {
  struct SideCase {
    std::string name;
    const char* key;  // PriceSideKey with a null fallback
    std::string pair;
  };
  // Only the last two characters count. "AB_S_B" is a Bid with AB_S left as its name, and
  // "EUR/JPY_s" is no known side, since case matters, yet it still loses them. Names shorter than
  // two characters give an empty pair name.
  const SideCase sides[] = {
      {"EUR/JPY_S", "MCTT_ASK", "EUR/JPY Ask"},
      {"EUR/JPY_B", "MCTT_BID", "EUR/JPY Bid"},
      {"EUR/JPY_M", "MCTT_MID", "EUR/JPY Mid"},
      {"EUR/JPY", nullptr, "EUR/J Mid"},  // the last two characters go whatever they are
      {"AB_S_B", "MCTT_BID", "AB_S Bid"},
      {"_S", "MCTT_ASK", " Ask"},
      {"_X", nullptr, " Mid"},
      {"S", nullptr, " Mid"},
      {"", nullptr, " Mid"},
      {"EUR/JPY_s", nullptr, "EUR/JPY Mid"},
  };
  for (const SideCase& c : sides) {
    const char* key = qncaption::PriceSideKey(c.name, nullptr);
    EXPECT_EQ(key ? std::string(key) : "", c.key ? std::string(c.key) : "") << c.name;
    EXPECT_STREQ(qncaption::PriceSideKey(c.name, "OTHER"), c.key ? c.key : "OTHER") << c.name;
    EXPECT_EQ(qncaption::PairCaption(c.name), c.pair) << c.name;
  }

  struct IntervalCase {
    int type, count;
    std::string label, name;  // minute bars as "MCTT_DAT_MINUTE" and as "MCTT_DAT_MINUTELY"
  };
  // Types 0 to 3 drop the count, so type 0 with 3 gives just Y; types 4 to 6 put it in front, even
  // when it is 0. Types outside 0 to 6 give an empty text. The second key changes type 4 only.
  const IntervalCase intervals[] = {
      {0, 3, "Y", "Y"},       {1, 2, "Mo", "Mo"},
      {2, 1, "W", "W"},       {3, 1, "\x93\xfa\x91\xab", "\x93\xfa\x91\xab"},
      {4, 5, "5min", "5minutely"}, {5, 1, "1tick", "1tick"},
      {6, 30, "30sec", "30sec"},   {4, 0, "0min", "0minutely"},
      {-1, 5, "", ""},        {7, 5, "", ""},
  };
  for (const IntervalCase& c : intervals) {
    EXPECT_EQ(qncaption::IntervalText(c.type, c.count), c.label) << c.type;
    EXPECT_EQ(qncaption::IntervalText(c.type, c.count, "MCTT_DAT_MINUTELY"), c.name) << c.type;
  }

  EXPECT_EQ(qncaption::SeriesCaption("USD/JPY_B", qncaption::IntervalText(4, 15)), "USD/JPY Bid - 15min");
  EXPECT_EQ(qncaption::SeriesCaption("USD/JPY_M", ""), "USD/JPY Mid - ");
}

TEST_F(Messages, InitMsgDbKeepsTheFirstDatabase) {
  fs::path other = Home::root / "other";
  fs::create_directories(other);
  {
    SqliteDb db;
    db.Open((other / "msgdata2.db").c_str());
    db.Exec("CREATE TABLE message (key TEXT, value TEXT); INSERT INTO message VALUES ('PLAIN', 'other');", -1);
  }
  // Makes sure the library has its database open even when this test runs alone; FInitMsgDb would
  // otherwise open the other one.
  FGetIdMsg("PLAIN");
  EXPECT_EQ(FInitMsgDb(other.string()), 1);
  EXPECT_EQ(FInitMsgDb(Home::root.string()), 1);
  EXPECT_EQ(FGetIdMsg("PLAIN"), "plain text");
}

TEST_F(Messages, BoxesShowFormattedTextsThroughTheHook) {
  Boxes boxes;
  EXPECT_EQ(FShowIdMsg("Cap", MB_YESNO, "FMT", 3, "EURUSD"), static_cast<unsigned>(IDYES));
  EXPECT_EQ(FShowIdMsg("", MB_OK, "PLAIN"), static_cast<unsigned>(IDYES));
  boxes.answer = IDOK;
  // The missing-key box gets IDOK from the hook, but the call still returns -1, here as unsigned.
  EXPECT_EQ(FShowIdMsg("Cap", MB_YESNO, "NO_SUCH_KEY"), 0xFFFFFFFFu);
  // FShowStrMsg does not format: %d stays as it is and the last argument has no effect.
  EXPECT_EQ(FShowStrMsg("Str", MB_OKCANCEL, "literal %d", "ignored"), static_cast<unsigned>(IDOK));
  EXPECT_EQ(FShowStrMsg("", MB_OK, "t", ""), static_cast<unsigned>(IDOK));
  struct Want {
    const char* text;
    const char* caption;
    UINT type;
  };
  const Want want[] = {{"value 3 of EURUSD", "Cap", MB_YESNO},
                       {"plain text", "OskavinPRO", MB_OK},
                       {"NO_SUCH_KEY is not found", "OskavinPRO", MB_OK},
                       {"literal %d", "Str", MB_OKCANCEL},
                       {"t", "OskavinPRO", MB_OK}};
  ASSERT_EQ(boxes.shown.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(boxes.shown[i].text, want[i].text) << i;
    EXPECT_EQ(boxes.shown[i].caption, want[i].caption) << i;
    EXPECT_EQ(boxes.shown[i].type, want[i].type) << i;
  }
}

// Stored texts are never printf formats: conversions take the arguments
// given, by their own kind, and nothing is read or written past them.
TEST_F(Messages, StoredTextsFillOnlyTheArgumentsGiven) {
  struct Case {
    const char* name;
    std::function<unsigned()> show;
    const char* want;
  };
  // Conversions without an argument vanish, so H_S gives abc. Those the formatter does not know
  // stay as text and take no argument; %999999999d stays because its nine digits exceed the limit
  // of 8. In H_MIX, %% takes no argument, so "end" goes to the last %s. A text given to %d is put
  // in as it is, and 4.0 given to %s prints through %g as 4.
  const Case cases[] = {
      {"%s without arguments", [] { return FShowIdMsg("", MB_OK, "H_S"); }, "abc"},
      {"%s with a number", [] { return FShowIdMsg("", MB_OK, "H_S", 12, "x"); }, "a12bxc"},
      {"%n never writes", [] { return FShowIdMsg("", MB_OK, "H_N", 1, 2); }, "n%n%hn%lln."},
      {"%p, * and $ stay", [] { return FShowIdMsg("", MB_OK, "H_P", "t", 5); }, "[%p][%*d][%1$s][%999999999d]"},
      {"conversions by kind", [] { return FShowIdMsg("", MB_OK, "H_MIX", 42, "ab", 2.5, 255, 65, 7u, "end"); },
       "   42|ab  |2.50|ff|A|7|%|end"},
      {"a number in place of text and back", [] { return FShowIdMsg("", MB_OK, "FMT", "three", 4.0); },
       "value three of 4"},
  };
  for (const Case& c : cases) {
    Boxes boxes;
    EXPECT_EQ(c.show(), static_cast<unsigned>(IDYES)) << c.name;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown[0].text, c.want) << c.name;
  }
  EXPECT_EQ(qnlog::FillMessageText("%s%s%s%s%s%s%s%s%n%n", {}), "%n%n");
  enum Style { kThird = 3 };
  // An enum value and a char arrive as whole numbers, so 'c' under %ld prints its code, 99.
  EXPECT_EQ(qnlog::FillMessageText("%d|%s|%ld", {kThird, std::string("s"), 'c'}), "3|s|99");
}

// A missing database or table: every lookup shows the database error and
// gives an empty text; the connection stays for later lookups.
TEST(MissingDatabase, Child) {
  if (!MissingDatabaseRun()) GTEST_SKIP() << "run by MissingDatabase.GivesEmptyTexts";
  const std::string mode = MissingDatabaseMode();
  if (mode == "table") {
    EXPECT_EQ(FInitMsgDb((Home::root / "data").string()), 1);
    EXPECT_EQ(FInitMsgDb((Home::root / "good").string()), 1) << "the first database is kept";
  }
  Boxes boxes;
  // Two lookups, because the error must be shown again each time and not just once: after lookup 2
  // there are two boxes.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(FGetIdMsg("PLAIN"), "") << mode << " lookup " << i;
    ASSERT_EQ(boxes.shown.size(), static_cast<size_t>(i)) << mode;
    EXPECT_EQ(boxes.shown.back().text.rfind("Sqlite Error: ", 0), 0u) << boxes.shown.back().text;
    EXPECT_EQ(boxes.shown.back().type, MB_OK) << mode;
  }
  if (mode == "table") {
    EXPECT_NE(boxes.shown.back().text.find("no such table: message"), std::string::npos);
  }
  if (mode == "file") {
    // The database that turns up later is found at the next lookup.
    const fs::path late = Home::root / "late";
    fs::create_directories(late / "data");
    SqliteDb db;
    db.Open((late / "data" / "msgdata2.db").c_str());
    db.Exec("CREATE TABLE message (key TEXT, value TEXT); INSERT INTO message VALUES ('LATE', 'late text');", -1);
    // The handle is still null after the failed lookups, so the next one builds its path from this
    // new folder.
    FnSetCommonData(OVPATH_HOME, late.string());
    EXPECT_EQ(FGetIdMsg("LATE"), "late text");
    // On POSIX systems an open file outlives its name, so the lookup below succeeds only through
    // the connection already held.
    fs::remove(late / "data" / "msgdata2.db");
    EXPECT_EQ(FGetIdMsg("LATE"), "late text") << "an open database is kept";
  }
  // The late database has no PLAIN either, so both modes end in the not-found box. In table mode
  // the database error box comes first, which is why only the last box is looked at.
  EXPECT_EQ(FShowIdMsg("Cap", MB_OK, "PLAIN"), 0xFFFFFFFFu) << mode;
  EXPECT_EQ(boxes.shown.back().text, "PLAIN is not found") << mode;
  FIdLog(0, "f", "PLAIN");  // no screen, no text: nothing happens
}

TEST(MissingDatabase, GivesEmptyTexts) {
  if (MissingDatabaseRun()) GTEST_SKIP();
  for (const char* mode : {"file", "table"}) {
    // Each mode gets a new process, because the library's connection lives in a static variable.
    // exec replaces the forked copy with a fresh program that runs one test; if exec fails, 127
    // makes the exit check below fail.
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("QNLOG_TEST_MISSING_DB", mode, 1);
      ::execl("/proc/self/exe", "QNLog_tests", "--gtest_filter=MissingDatabase.Child", nullptr);
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid) << mode;
    // The exit status means something only after a normal exit; a child ended by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status)) << mode;
    EXPECT_EQ(WEXITSTATUS(status), 0) << mode;
  }
}

}  // namespace
