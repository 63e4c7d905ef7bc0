// User continuation symbols: a dotted name that the bar store holds as a
// daily data set stands for the contract its data set names (root and
// delivery month), updated automatically (kind 2) or by hand (kind 3);
// its master fields 15 and 16 tell the update mode and whether minute data
// exist.
#include <unistd.h>

#include <cstdlib>

#include "MasterFixture.h"
#include "QNDataManager.h"

namespace {

using QuorvNet::QNDataManager::CDataManager;
using QuorvNet::QNDataManager::DataInfo;

class UserContinuationTest : public MasterTest {
 protected:
  void SetUp() override {
    MasterTest::SetUp();
    home_ = folder_ / "home";
    std::filesystem::create_directories(home_ / "User");
    ::setenv("QN_HOME", home_.c_str(), 1);
    LoadFixture();
    db_.SetCurrentDate("NK0001", Day("20240301"));
  }
  void TearDown() override {
    CDataManager::Finalize();
    ::unsetenv("QN_HOME");
    MasterTest::TearDown();
  }
  // A data set of the store with its descriptive row.
  void AddDataSet(const char* symbol, QN2::PeriodType period, const char* root, const char* month, bool autoUpdate,
                  const char* name = "") {
    QN2::QnCandleData bar{};
    bar.time = 1709251200;
    bar.open = bar.high = bar.low = bar.close = 100;
    CDataManager* store = CDataManager::Instance();
    ASSERT_NE(store, nullptr);
    store->StoreBars(symbol, root, period, std::vector<QN2::QnCandleData>{bar});
    DataInfo info;
    ASSERT_TRUE(store->GetDataInfo(symbol, period, info)) << symbol;
    info.rootsymbol = root;
    info.delmonth = month;
    info.symbolName = name;
    info.userContsymbol = true;
    info.autoUpdate = autoUpdate;
    ASSERT_TRUE(store->SetDataInfo(symbol, period, info, QuorvNet::QNDataManager::DIF_ALL)) << symbol;
  }
  std::filesystem::path home_;
};

TEST_F(UserContinuationTest, KindsResolutionAndMasterFields) {
  AddDataSet("NK.AUTO", QN2::Day, "NK", "202403", true, "Nikkei auto");
  AddDataSet("NK.HAND", QN2::Day, "NK", "202406", false, "Nikkei by hand");
  AddDataSet("NK.HAND", QN2::Minute, "NK", "202406", false);
  AddDataSet("NK.DAILY", QN2::Day, "NK", "202406", false);
  AddDataSet("NK.MINUTE", QN2::Minute, "NK", "202406", true);  // no daily data set: not a continuation
  struct Case {
    const char* symbol;
    int kind;
    const char* resolved;
    const char* field15;  // updated automatically
    const char* field16;  // minute data
  } cases[] = {
      {"NK.AUTO", 2, "NK24H", "1", "1"},  // automatic update always offers minute data
      {"NK.HAND", 3, "NK24M", "0", "1"},
      {"NK.DAILY", 3, "NK24M", "0", "0"},
      {"NK.MINUTE", -1, "NK.MINUTE", "", ""},
      {"NK.NONE", -1, "NK.NONE", "", ""},
  };
  for (const Case& c : cases) {
    std::string resolved;
    EXPECT_EQ(db_.GetSymbolKind(c.symbol, resolved), c.kind) << c.symbol;
    EXPECT_EQ(resolved, c.resolved) << c.symbol;
    EXPECT_EQ(db_.NormaliseSymbol(c.symbol), c.resolved) << c.symbol;
    EXPECT_EQ(db_.QueryMasterField(c.symbol, 15), c.field15) << c.symbol;
    EXPECT_EQ(db_.QueryMasterField(c.symbol, 16), c.field16) << c.symbol;
  }
  std::string code = "NK.HAND", name;
  bool autoUpdate = true;
  ASSERT_TRUE(db_.ResolveUserContinuation(code, name, autoUpdate));
  EXPECT_EQ(code, "NK24M");
  EXPECT_EQ(name, "Nikkei by hand");
  EXPECT_FALSE(autoUpdate);
  EXPECT_TRUE(db_.HasUserMinuteData("NK.HAND"));
  EXPECT_FALSE(db_.HasUserMinuteData("NK.DAILY"));
}

TEST_F(UserContinuationTest, AContinuationWhoseContractHasNoQueryCodeHasNoFlags) {
  AddDataSet("XX.AUTO", QN2::Day, "XX", "202403", true);
  std::string resolved;
  EXPECT_EQ(db_.GetSymbolKind("XX.AUTO", resolved), 2);
  EXPECT_EQ(resolved, "XX24H");
  EXPECT_EQ(db_.QueryMasterField("XX.AUTO", 15), "");
  EXPECT_EQ(db_.QueryMasterField("XX.AUTO", 16), "");
}

}  // namespace
