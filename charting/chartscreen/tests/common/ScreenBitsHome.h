/*
 * Builds two kinds of temporary folder for googletest programs. A program-wide environment writes
 * the message texts into an SQLite file, gives that folder to FInitMsgDb and stores it as
 * OVPATH_HOME before the first test runs. A fixture then makes a separate folder for each test and
 * points the chart profile code at it. InstallHome has to be called before RUN_ALL_TESTS, because
 * googletest sets up its environments at the start of that call.
 */
#pragma once
// A throw-away home folder for the chart screen's helpers: the chart
// profiles below it and a message database whose period and unit texts are
// plain ASCII, so expectations read as the texts they compare.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ChartScreenUtil.h"
#include "QNLog.h"
#include "QnCommonData.h"

namespace screenbits {

// The texts every test program of these helpers sees.
inline const char* const kMessages =
    "CREATE TABLE message (key TEXT, value TEXT);"
    "INSERT INTO message VALUES"
    " ('MCTT_DAT_YEARLY', 'Yearly'), ('MCTT_DAT_MONTHLY', 'Monthly'), ('MCTT_DAT_WEEKLY', 'Weekly'),"
    " ('MCTT_DAT_DAILY', 'Daily'), ('MCTT_DAT_MINUTE', 'min'), ('MCTT_DAT_MINUTELY', 'minly'),"
    " ('MCTT_DAT_TICK', 'tick'), ('MCTT_DAT_SECOND', 'sec'),"
    " ('MCTT_PERIODTYPE_YEAR', 'Year'), ('MCTT_PERIODTYPE_MONTH', 'Month'), ('MCTT_PERIODTYPE_WEEK', 'Week'),"
    " ('MCTT_PERIODTYPE_DAY', 'Day'), ('MCTT_PERIODTYPE_MIN', 'Min'), ('MCTT_PERIODTYPE_SECOND', 'Second'),"
    " ('MCTT_PERIODTYPE_TICK', 'Tick'),"
    " ('MQTT_PERIODTYPE_YER_BAR', 'YearBar'), ('MQTT_PERIODTYPE_MON_BAR', 'MonthBar'),"
    " ('MQTT_PERIODTYPE_WEK_BAR', 'WeekBar'), ('MQTT_PERIODTYPE_DAY_BAR', 'DayBar'),"
    " ('MQTT_PERIODTYPE_MIN_BAR', 'MinBar'), ('MQTT_PERIODTYPE_SEC_BAR', 'SecBar'),"
    " ('MQTT_PERIODTYPE_TIK_BAR', 'TickBar'),"
    " ('MCTT_DAT_DAYS', 'days'), ('MCTT_DAT_WEEKS', 'weeks'), ('MCTT_DAT_MONTHS', 'months'),"
    " ('MCTT_DAT_YEARS', 'years'), ('MCTT_DAT_BARS', 'bars'),"
    " ('MCTT_INTERVALLIST_COL_PERIOD', 'Interval'), ('MCTT_INTERVALLIST_COL_DAYBACK', 'Range'),"
    " ('MMNI_FAIL_SAVEFILE', 'cannot save'), ('MCTW_INTERVALLIST_EMPTY', 'empty list'),"
    " ('MCTT_SYMBOL_TVL', 'VOL_S'), ('MCTT_SYMBOL_TOI', 'OI'),"
    " ('MCTW_SYMPROP_EMPTYSYMBOL', 'no symbol'), ('MCTW_NOTFOUNDSYMBOL', 'unknown symbol'),"
    " ('MCTW_NOSIDESYMBOL', 'no %s side %s'),"
    " ('MCTT_PASTDATA_TITLE', 'Past data'), ('MCTT_PASTDATA_RECEIV1', 'Past data arrived for'),"
    " ('MCTT_PASTDATA_RECEIV2', 'The chart shows it.'), ('MCTT_PASTDATA_RECEIV4', 'Do not show again'),"
    " ('MCTT_DAT_PERIOD_EDIT', 'Edit...');";

// One home per program: the message database opens once per process.
class HomeEnvironment : public ::testing::Environment {
 public:
  // `extraMessages`: further SQL a program's own texts need.
  explicit HomeEnvironment(std::string extraMessages = {}) : extra_(std::move(extraMessages)) {}
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // and not a string literal.
    char pattern[] = "/tmp/qcchart-home-XXXXXX";
    home_ = mkdtemp(pattern);
    sqlite3* db = nullptr;
    sqlite3_open((home_ + "/msgdata2.db").c_str(), &db);
    sqlite3_exec(db, kMessages, nullptr, nullptr, nullptr);
    if (!extra_.empty()) sqlite3_exec(db, extra_.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The connection is closed first, so the tables are complete on disk when FInitMsgDb is given
    // the folder.
    FInitMsgDb(home_);
    FnSetCommonData("OVPATH_HOME", home_);
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  static const std::string& Home() { return home_; }

 private:
  std::string extra_;
  // Static, so that Home() works without the environment object; it is empty until SetUp has run.
  static inline std::string home_;
};

// The function-local static registers one environment however often this is called, so the
// extraMessages of a second call have no effect. Null becomes an empty string because a
// std::string cannot be built from a null pointer. googletest takes ownership of the object and
// deletes it.
inline ::testing::Environment* InstallHome(const char* extraMessages = nullptr) {
  static ::testing::Environment* const environment =
      ::testing::AddGlobalTestEnvironment(new HomeEnvironment(extraMessages ? extraMessages : ""));
  return environment;
}

// Each test gets empty profile folders under a home of its own.
class ProfileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qcchart-profile-XXXXXX";
    home_ = mkdtemp(pattern);
    qcchart::SetChartProfileHome(home_.c_str());
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  // Creates the missing parent folders, then writes through a temporary stream whose destruction
  // at the end of the statement flushes the file, so code under test can read it right after the
  // call.
  void WriteFile(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = home_ + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // A missing file reads as an empty string, the same as an empty one; Exists tells the two apart.
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(home_ + "/" + relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(home_ + "/" + relative); }

  std::string home_;
};

}  // namespace screenbits
