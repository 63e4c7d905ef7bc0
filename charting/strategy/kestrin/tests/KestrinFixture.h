/*
 * Gives each test an empty data folder, fresh wizard singletons and a message box hook that
 * records instead of showing. SetUp opens the shared message database first, then points the
 * wizard at the folder, and TearDown undoes the per-test parts. The database is filled from
 * Messages() and stays open from one test to the next, so a case cannot count on texts of its own
 * there.
 */
#pragma once
// Fixture of the wizard's model tests: one message database for the whole
// program (the log library opens one per process), a data folder per test
// with exactly the catalogue files the case writes, and recorded message
// boxes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QLGenerator.h"
#include "QNLog.h"
#include "SignalCatalogue.h"
#include "platform/win.h"
#include "qntest/ProcessFolder.h"

namespace kestrintest {

namespace fs = std::filesystem;

// The wizard's message texts of the fixture: condition types, categories,
// name formats, indicator names (bracketed, as the generator compares
// them) and expression templates.
inline const std::map<std::string, std::string>& Messages() {
  // Some keys are built from other rows' values: the value "[ Momentum ]" of
  // MWZT_INDICATOR_MOMENTUM reappears in the key "MWZT_FUNCTION_[ Momentum ]", so the two must be
  // changed together, blanks and brackets included. The number of %s in a template is the number
  // of arguments it takes: the MACDSignal row has four, three inside MACD and the last for Xavg.
  static const std::map<std::string, std::string> rows = {
      {"MWZT_CAPTION", "Wizard"},
      {"MWZM_APPLYAGAIN", "Select an item of this tree"},
      {"MWZM_FAILGENBL2", "No formula for %s (%s)"},
      {"MWZM_FAILTOSTORE", "The strategy was not stored"},
      {"MWZT_TREND", "Trend"},
      {"MWZT_REVERSAL", "Reversal"},
      {"MWZT_COMPARE", "Compare"},
      {"MWZT_CROSS", "Cross"},
      {"MWZT_DESCRIPTION1", "%s %s"},
      {"MWZT_DESCRIPTION2", "%s / %s %s"},
      {"MWZT_CATEGORY_PRICE", "Price"},
      {"MWZT_CATEGORY_VOLUME", "Volume"},
      {"MWZT_CATEGORY_PRICE_AND_VOLUME", "PriceVolume"},
      {"MWZT_CATEGORY_CANDLEPATTERN", "Candle"},
      {"MWZT_CATEGORY_MONEY_MANAGEMENT", "Money"},
      {"MWZT_CATEGORY_TIME_MANAGEMENT", "Time"},
      {"MWZT_CATEGORY_POSITION_MANAGEMENT", "Position"},
      {"MWZT_AVERAGE", "Avg"},
      {"MWZT_INDICATOR_ATRTRAILINGSTOP", "ATR Trailing Stop"},
      {"MWZT_INDICATOR_STOPLOSSD", "Stop Loss $"},
      {"MWZT_INDICATOR_STOPLOSSP", "Stop Loss %"},
      {"MWZT_INDICATOR_PROFITTARGETD", "Profit Target $"},
      {"MWZT_INDICATOR_PROFITTARGETP", "Profit Target %"},
      {"MWZT_INDICATOR_EXITEOD", "Exit On Close"},
      {"MWZT_INDICATOR_EXITFIXEDBARS", "Exit After Bars"},
      {"MWZT_INDICATOR_PRICE", "[ Price ]"},
      {"MWZT_INDICATOR_PRICEAVR", "[ PriceAvg ]"},
      {"MWZT_INDICATOR_ROCAVR", "[ ROCAvg ]"},
      {"MWZT_INDICATOR_MACD", "[ MACD ]"},
      {"MWZT_INDICATOR_MACDSIG", "[ MACDSignal ]"},
      {"MWZT_INDICATOR_MACDHIST", "[ MACDHist ]"},
      {"MWZT_INDICATOR_SWINGHIGH", "[ SwingHigh ]"},
      {"MWZT_INDICATOR_SWINGLOW", "[ SwingLow ]"},
      {"MWZT_INDICATOR_OBVHIGHEST", "[ OBVHighest ]"},
      {"MWZT_INDICATOR_PRICEHIGHEST", "[ Highest ]"},
      {"MWZT_INDICATOR_BOLLINGERBANDTOP", "[ BBTop ]"},
      {"MWZT_INDICATOR_BOLLINGERBANDBOTTOM", "[ BBBottom ]"},
      {"MWZT_INDICATOR_DIFF", "[ Diff ]"},
      {"MWZT_INDICATOR_DISP", "[ Disparity ]"},
      {"MWZT_INDICATOR_MOMENTUM", "[ Momentum ]"},
      {"MWZT_FUNCTION_[ Momentum ]", "Momentum(%s, %s)"},
      {"MWZT_FUNCTION_[ Price ]", "Price(%s, %s)"},
      {"MWZT_FUNCTION_[ RSI ]", "RSI(c, %s)"},
      {"MWZT_FUNCTION_[ CCI ]", "CCI(%s)"},
      {"MWZT_FUNCTION_[ Stoch ]", "Stoch(%s, %s, %s, %s)"},
      {"MWZT_FUNCTION_[ MACD ]", "MACD(%s, %s, %s)"},
      {"MWZT_FUNCTION_[ MACDSignal ]", "Xavg(MACD(%s, %s, %s), %s)"},
      {"MWZT_FUNCTION_[ SwingHigh ]", "SwingHigh(1, h, %s, %s+1)"},
      {"MWZT_FUNCTION_[ SwingLow ]", "SwingLow(1, l, %s, %s+1)"},
      {"MWZT_FUNCTION_[ OBV ]", "OBV"},
      {"MWZT_FUNCTION_[ Hammer ]", "C_Hammer(14)"},
  };
  return rows;
}

// A message database file with the given rows.
inline std::string WriteMessageDatabase(const std::string& folder,
                                        const std::map<std::string, std::string>& rows = Messages(),
                                        const std::string& file = "msgdata2.db") {
  fs::create_directories(folder);
  const std::string path = folder + "/" + file;
  // A file left from an earlier run would make the create statement fail on the existing table and
  // keep its old rows beside the new ones.
  fs::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "create table message(key text, value text)", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "insert into message values(?, ?)", -1, &stmt, nullptr);
  for (const auto& [key, value] : rows) {
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    // A stepped statement must be reset before it can be bound again for the next row.
    sqlite3_reset(stmt);
  }
  // The statement has to be finalized first, since sqlite3_close refuses to close a connection
  // that still has one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // Returns the folder rather than the file path; FInitMsgDb is likewise given the folder.
  return folder;
}

// The process's message database, written and opened on first use.
inline void OpenMessages() {
  // The static initializer runs once per process, so later calls from other tests' SetUp do
  // nothing and the database file is not rewritten while it is open.
  static const bool opened = [] {
    const std::string folder = qntest::ProcessFolder("kestrin_msg").string();
    WriteMessageDatabase(folder);
    FInitMsgDb(folder);
    return true;
  }();
  (void)opened;
}

// The hook fills this by position, caption before text, although it receives the text first; a
// change of the field order must be matched there.
struct Box {
  std::string caption, text;
  UINT type;
};

class KestrinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenMessages();
    // Process id and test name keep parallel runs apart: test "Saves" in process 123 gets
    // kestrin_123_Saves. The suite name is not part of it, so equally named tests of two suites
    // use the same path, one after the other, each emptying it first.
    dir_ = fs::temp_directory_path() / ("kestrin_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetKestrinFolder(dir_.string());
    // Destroyed here as well as in TearDown, after the folder is set, so that a case starts
    // without instances made earlier in the process.
    SignalCatalogue::Destroy();
    CQLGenerator::Destroy();
    previous_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
      boxes_.push_back({caption, text, type});
      // 1 is IDOK, so a Yes/No question gets neither IDYES nor IDNO as its answer.
      return 1;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be taken out before the object goes away; the one
    // found in SetUp is put back.
    platform::SetMessageBoxHook(previous_);
    SignalCatalogue::Destroy();
    CQLGenerator::Destroy();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes bytes as they are (no line-end translation).
  void WriteRaw(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, the same as an empty file.
  std::string ReadRaw(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
  std::vector<Box> boxes_;
  platform::MessageBoxHook previous_;
};

}  // namespace kestrintest
