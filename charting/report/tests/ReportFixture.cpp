/*
 * Gives each test a temporary installation folder of its own, with formula databases, a fixed time
 * zone and recorded message boxes, and starts the library on it. SetUp builds the folder before
 * the library starts, and TearDown stops the library before the folder goes. The message texts are
 * the exception: they are loaded once and shared by all tests of the process. The remaining
 * helpers fill bar series and compile strategies from source.
 */
#include "ReportFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "QNLog.h"
#include "ReportMessages.h"
#include "ReportDialogMessages.h"
#include "ReportGraphMessages.h"
#include "ReportPageMessages.h"
#include "SqliteDb.h"
#include "platform/win.h"
#include "strevo2.h"

namespace rpttest {

namespace fs = std::filesystem;

namespace {

// The message texts live in one database per process.
void OpenMessages() {
  // The static's initializer runs on the first call only, so later SetUps skip the database work.
  static bool done = [] {
    auto dir = fs::temp_directory_path() / ("q2systemrpt_msg_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "msgdata2.db").string();
    fs::remove(path);
    SqliteDb db;
    db.Open(path.c_str());
    std::string sql = "create table message(key text, value text);";
    for (const char* key : rptmsg::kReportMessageKeys) sql += "insert into message values('" + std::string(key) + "', '" + Text(key) + "');";
    for (const char* key : rptmsg::kReportPageMessageKeys) {
      sql += "insert into message values('" + std::string(key) + "', '" + Text(key) + "');";
    }
    for (const char* key : rptmsg::kReportDialogMessageKeys) {
      sql += "insert into message values('" + std::string(key) + "', '" + Text(key) + "');";
    }
    for (const char* key : rptmsg::kReportGraphMessageKeys) {
      sql += "insert into message values('" + std::string(key) + "', '" + Text(key) + "');";
    }
    db.Exec(sql.c_str(), -1);
    FInitMsgDb(dir.string());
    fs::remove_all(dir);
    return true;
  }();
  (void)done;
}

}  // namespace

// The same function fills the message database, so a test can compare a shown text with Text(key):
// key ABC reads ABC#, which differs from the bare key.
std::string Text(const char* key) { return std::string(key) + "#"; }

// Made here with mktime, apart from the library's own conversion that the
// tests check.
int32_t LocalTime(const char* date, const char* time) {
  int y, mo, d, h, mi, s;
  std::sscanf(date, "%4d%2d%2d", &y, &mo, &d);
  std::sscanf(time, "%2d%2d%2d", &h, &mi, &s);
  // Midnight of 20240108 becomes year 124, month 0, day 8. The result depends on the process time
  // zone: under the Asia/Tokyo that SetUp sets, it is 15:00 UTC of the day before.
  struct tm t {};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // A negative value lets mktime decide whether daylight saving time applies.
  t.tm_isdst = -1;
  return static_cast<int32_t>(std::mktime(&t));
}

void ReportTest::SetUp() {
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  static int counter = 0;
  // The process id keeps test programs running side by side apart, the counter the tests within
  // one process.
  dir_ = fs::temp_directory_path() / ("q2systemrpt_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "config");
  compiledtest::BuildFormulaDatabases(dir_);
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  oldCwd_ = fs::current_path();
  fs::current_path(dir_ / "bin");
  OpenMessages();
  // Answers every box with OK at once and keeps its text as "caption: text" for the test to check.
  // The hook captures this fixture, so TearDown has to remove it before the object dies.
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
    boxes_.push_back(caption + ": " + text);
    return IDOK;
  });
  init_qn2_strevo2(dir_.string().c_str());
}

void ReportTest::TearDown() {
  shutdown_qn2_strevo2();
  platform::SetMessageBoxHook({});
  // With an error code these calls report failure without throwing, so a failed cleanup does not
  // end the test with an exception. The working directory moves back first, since it lies inside
  // the folder being removed.
  std::error_code ignored;
  fs::current_path(oldCwd_, ignored);
  fs::remove_all(dir_, ignored);
}

void ReportTest::FillBars(QN2::OHLCData& data, const std::vector<TimedBar>& bars, QN2::PeriodType period,
                          int interval, const std::string& name) {
  QN2::SymbolInfo info;
  info.code = "TEST";
  info.name = name;
  info.type = "F";
  info.decimals = 2;
  info.minMove = 1;
  data.SetSymbolInfo(info);
  data.SetSymbolName(name);
  data.SetPeriodProperty(period, interval);
  std::vector<QN2::QnCandleData> candles;
  for (const TimedBar& b : bars) {
    QN2::QnCandleData c;
    c.time = LocalTime(b.date, b.time);
    c.open = b.open;
    c.high = b.high;
    c.low = b.low;
    c.close = b.close;
    c.volume = 100;
    candles.push_back(c);
  }
  data.SetData(candles.data(), static_cast<int>(candles.size()));
}

QN2::Strategy* ReportTest::CompiledStrategy(QN2::IndiManager& manager, const std::string& id,
                                            const std::string& source, int warmUp) {
  compiledtest::StoredFormula f;
  f.id = id;
  f.cls = "lsi";
  f.expr = source;
  compiledtest::StoreFormula(f);
  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({id}, "lsi");
  // Changes a copy and sets it back, so the properties other than maxBarsBack keep the values they
  // had after Setup.
  QN2::TradeProp prop = strategy->GetTradeProp();
  prop.maxBarsBack = warmUp;
  strategy->SetTradeProp(prop);
  return strategy;
}

}  // namespace rpttest
