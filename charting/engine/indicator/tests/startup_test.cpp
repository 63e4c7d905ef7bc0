/*
 * Defines the five formula factories as stubs that carry a kind name, so the tests can tell which
 * factory a lookup reached. Each test gets a temporary folder, which init_qn2_strevo2 takes as its
 * data path and where it writes the debug log. The log sink and the formula registrations are
 * reached through free functions and so outlive a single test; TearDown therefore redirects the
 * log before it removes the folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineResources.h"
#include "IndicatorFixture.h"
#include "QN2DebugLog.h"
#include "strevo2.h"

using namespace inditest;

// The formula kinds of this program: each factory makes a formula that
// says which kind it is.
namespace {
struct KindFormula : QN2::Formula {
  explicit KindFormula(const char* k) : kind(k) {}
  std::string kind;
};
// Takes ownership: the formula is deleted on return, after its kind has been copied into the
// result. Null or a formula of another type gives "(other)".
std::string KindOf(QN2::Formula* formula) {
  std::unique_ptr<QN2::Formula> owned(formula);
  auto* kind = dynamic_cast<KindFormula*>(formula);
  return kind ? kind->kind : "(other)";
}
QN2::Formula* Sentinel() { return new KindFormula("sentinel"); }
}  // namespace

namespace QN2 {
Formula* NewOHLCFormula() { return new KindFormula("OHLC"); }
Formula* NewTradeVolumeFormula() { return new KindFormula("TradeVolume"); }
Formula* NewIchimokuFormula() { return new KindFormula("Ichimoku"); }
Formula* NewQL2Formula() { return new KindFormula("QL2Formula"); }
Formula* NewQL2SiFormula() { return new KindFormula("QL2SiFormula"); }
}  // namespace QN2

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart; a folder left by an earlier process
    // with the same id is cleared first.
    dir_ = fs::temp_directory_path() / ("strevo2_startup_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The sink must outlive every later debug line of the program.
    static std::ostream none(nullptr);
    // A stream without a buffer drops what is written to it, so later lines do not go to a file in
    // the removed folder.
    QN2::set_dbglog(none);
    fs::remove_all(dir_);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

}  // namespace

TEST_F(StartupTest, StartsLogStoreAndFormulaKinds) {
  IndicatorTest::BuildDatabases(dir_.string());
  fs::create_directories(dir_ / "log");
  // The exact comparison after the start-up shows that this text is replaced, not appended to.
  std::ofstream(dir_ / "log" / "ql2_sys2.log") << "old run\n";

  init_qn2_strevo2(dir_.string().c_str());
  const std::string logPath = (dir_ / "log" / "ql2_sys2.log").string();
  EXPECT_EQ(Read(logPath), "logpath: [" + logPath + "]\n");
  EXPECT_EQ(std::string(QN2::FileManager::getDataPath()), dir_.string());
  // The formula API header and the compiler runtime object are carried by
  // the engine itself.
  EXPECT_NE(QN2::GetCApiHeaderText().find("q2_"), std::string::npos);
  EXPECT_FALSE(QN2::GetTccRuntimeObject().empty());
  const struct {
    const char* name;
    const char* moduleType;
    const char* kind;
  } kinds[] = {
      {"OHLC", "bid", "OHLC"},         {"TradeVolume", "bid", "TradeVolume"}, {"ILMOK", "bid", "Ichimoku"},
      {"ANY", "lid", "QL2Formula"},    {"ANY", "lsi", "QL2SiFormula"},        {"ANY", "msi", "QL2SiFormula"},
  };
  // Under "bid" the name picks the kind, so "ILMOK" gives Ichimoku. Under "lid", "lsi" and "msi"
  // the placeholder name "ANY" still finds a formula.
  for (const auto& k : kinds)
    EXPECT_EQ(KindOf(QN2::CreateFormula(nullptr, k.name, k.moduleType)), k.kind) << k.moduleType << ":" << k.name;

  shutdown_qn2_strevo2();
  // A line logged after the shut-down must not reach the file, which still holds just the start-up
  // line.
  QN2::dbg_lprintf("after shut-down\n");
  EXPECT_EQ(Read(logPath), "logpath: [" + logPath + "]\n");
}

// Unlike the first test, this one does not make the log folder beforehand.
TEST_F(StartupTest, CreatesTheLogFolder) {
  IndicatorTest::BuildDatabases(dir_.string());
  init_qn2_strevo2(dir_.string().c_str());
  EXPECT_TRUE(fs::exists(dir_ / "log" / "ql2_sys2.log"));
  shutdown_qn2_strevo2();
}

TEST_F(StartupTest, StoreFailureStopsTheStartUp) {
  // The sentinel marks the entry: if the start-up registered its own formulas before the store
  // failed, the lookup below would return "OHLC".
  QN2::RegisterFormula("OHLC", "bid", Sentinel);
  // No databases in the folder: the store cannot open them.
  EXPECT_NE(ErrorOf([&] { init_qn2_strevo2(dir_.string().c_str()); }), "(no error)");
  EXPECT_EQ(KindOf(QN2::CreateFormula(nullptr, "OHLC", "bid")), "sentinel");
  // The debug log was started before the store.
  EXPECT_TRUE(fs::exists(dir_ / "log" / "ql2_sys2.log"));
  // The start-up threw, so the test closes the file manager directly instead of calling
  // shutdown_qn2_strevo2.
  QN2::FileManager::Shutdown();
}
