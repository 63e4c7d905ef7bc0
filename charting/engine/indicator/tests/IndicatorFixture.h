#pragma once
// Formula databases in a folder of the test's own, filled through the
// formula store, and test formula kinds in the formula registry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileManager.h"
#include "Formula.h"
#include "Indicator.h"
#include "QN2Error.h"
#include "SqliteDb.h"
#include "StoreFixture.h"
#include "SySignal.h"
#include "TradeProp.h"

namespace inditest {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
// The formula table layout and the error catcher of the store's own tests.
using storetest::ErrorOf;
using storetest::kFormulaColumns;

// An indicator formula that checks its parameters the way a compiled one
// does when it compiles: a parameter value listed in `rejected` fails.
struct CheckingFormula : QN2::Formula {
  static inline int setups = 0;
  static inline int clears = 0;
  static inline std::set<std::string> rejected;
  void OnSetupAsFunc(QN2::Indicator* owner) override {
    ++setups;
    for (const auto& [name, value] : owner->GetParameters())
      if (rejected.count(value)) throw QN2::QN2Error("bad parameter %s", name.c_str());
  }
  void ClearResult(QN2::Indicator*) override { ++clears; }
};

// A signal formula that keeps its own trade properties, like the strategy
// formula does.
struct KeepingSignalFormula : CheckingFormula {
  QN2::TradeProp prop;
  QN2::TradeProp& GetTradeProp() override { return prop; }
  void SetTradeProp(const QN2::TradeProp& p) override { prop = p; }
};

inline QN2::Formula* NewChecking() { return new CheckingFormula; }
inline QN2::Formula* NewKeepingSignal() { return new KeepingSignalFormula; }

// A signal the tests can make (the class keeps its constructor for the
// strategy).
struct TestSignal : QN2::SySignal {};

// A formula row with the columns the indicator reads.
struct RowText {
  std::string id;
  std::string cls = "lid";
  std::string property;
  std::string parameter;
  std::string titlemap;
  std::string etc;
};

class IndicatorTest : public ::testing::Test {
 public:
  // The three formula databases with the tables the store reads.
  static void BuildDatabases(const std::string& folder) {
    Exec(folder + "/sysdata2.db", "create table text(key text, value text);");
    Exec(folder + "/usrdata2.db", std::string("create table files") + kFormulaColumns + "; create table files_def" +
                                      kFormulaColumns + ";");
    Exec(folder + "/msgdata2.db", "create table message(key text, value text);");
  }

 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("strevo2_indicator_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    BuildDatabases(dir_.string());
    QN2::FileManager::Initialize(dir_.string(), nullptr, nullptr, nullptr);
    QN2::RegisterFormula("QL2Formula", "lid", NewChecking);
    QN2::RegisterFormula("QL2SiFormula", "lsi", NewKeepingSignal);
    CheckingFormula::setups = 0;
    CheckingFormula::clears = 0;
    CheckingFormula::rejected.clear();
  }

  void TearDown() override {
    QN2::FileManager::Shutdown();
    fs::remove_all(dir_);
  }

  static void Exec(const std::string& path, const std::string& sql) {
    SqliteDb db;
    db.Open(path.c_str());
    db.Exec(sql.c_str(), -1);
  }

  void Store(const RowText& r) {
    QN2::FormulaRow row(QN2::kFormulaRowSize);
    row[QN2::FD_ID] = r.id;
    row[QN2::FD_CLS] = r.cls;
    row[QN2::FD_PROPERTY] = r.property;
    row[QN2::FD_PARAMETER] = r.parameter;
    row[QN2::FD_TITLEMAP] = r.titlemap;
    row[QN2::FD_ETC] = r.etc;
    QN2::FileManager::GetInstance()->SaveFile(row);
  }

  std::string Folder() const { return dir_.string(); }

  fs::path dir_;
};

// The MYAVG formula row.
inline RowText MyAvg() {
  RowText r;
  r.id = "MYAVG";
  r.property =
      "LINE_02=Slow,1,1,1,#0000ff\nLINE_01=Fast,1,1,1,#ff0000\nMENU_TYPE=SMA, EMA ,WMA\nPLOTBAR=1,2|3,4\n"
      "DRAW_REGION=1";
  r.parameter = "TYPE=SMA\r\nPERIOD=14\r\n";
  r.titlemap = "TYPE=Average type\nSMA=Simple";
  r.etc = "UPDATE_EVERYTICK=0";
  return r;
}

}  // namespace inditest
