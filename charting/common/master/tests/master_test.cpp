#include <gtest/gtest.h>

#include <memory>

#include "QNMaster.h"
#include "qnagent.h"

namespace {

// A Shift-JIS company name.
const std::string kSjisName = "\x8e\x4f\x95\x48\x8f\xa4\x8e\x96";

class MasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    feedPort = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(feedPort->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(feedPort->Attach(""));
    feedPort->QueryData("TestFeed.Play",
                        (std::string("connect\n") +
                        "master 7203 2 Toyota Motor\nmaster 7203 26 1\nmaster 7203 8 Auto\nmaster 7203 4 1\n"
                        "master 6758 2 Sony Group\nmaster 6758 8 Electric\n"
                        "master 9999 8 Auto\n"
                        "master NK225 2 Nikkei Futures\n"
                        "master 8058 2 " + kSjisName + "\n"
                        "refcodes 7203,6758").c_str());
  }
  void TearDown() override {
    FShutDownMasterLib();
    feedPort.reset();
    shutdown_qn2_qnagent();
  }
  std::unique_ptr<QN2::QnPortWin> feedPort;
};

TEST_F(MasterTest, TextLookupsForwardTheRightField) {
  struct Case {
    const char* name;
    std::string got, expected;
  };
  const Case cases[] = {
      {"name", FGetNameWithSCode("7203", "unused"), "Toyota Motor"},
      {"type", FGetTypeWithSCode("7203"), "1"},
      {"decimals", FGetValueWithSCode("7203", QNMASTERDEF::MI_DECIMALS, ""), "1"},
      {"unknown code", FGetNameWithSCode("0000", ""), ""},
      {"code of a name", FGetSCodeWithName("Sony Group", ""), "6758"},
      {"unknown name", FGetSCodeWithName("Nobody", ""), ""},
      {"delivery-month name", FGetSCodeWithName4MIndex("Nikkei Futures MAR"), "NK225MAR"},
      {"reference codes", FGetRefcodes(), "7203,6758"},
      {"Shift-JIS name", FGetNameWithSCode("8058", ""), kSjisName},
      {"code of a Shift-JIS name", FGetSCodeWithName(kSjisName, ""), "8058"},
      {"field beyond the master's", FGetValueWithSCode("7203", static_cast<QNMASTERDEF::enumMasterIndex>(27), ""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST_F(MasterTest, ExistenceMeansANonEmptyName) {
  EXPECT_EQ(FIsExistSCode("7203", ""), 1);
  EXPECT_EQ(FIsExistSCode("9999", ""), 0) << "present in other fields only";
  EXPECT_EQ(FIsExistSCode("", ""), 0);
}

TEST_F(MasterTest, ListLookupsFilterRows) {
  std::vector<std::string> codes;
  FGetCodeListWithFilter(static_cast<QNMASTERDEF::enumMasterIndex>(8), "Auto", codes, "");
  EXPECT_EQ(codes, (std::vector<std::string>{"7203", "9999"}));
  std::vector<std::string> names;
  FGetValueListWithFilter(2, 8, "Electric", names, "");
  EXPECT_EQ(names, std::vector<std::string>{"Sony Group"});
}

TEST_F(MasterTest, ShutdownTwiceIsHarmlessAndLookupsWorkAgain) {
  EXPECT_EQ(FGetNameWithSCode("6758", ""), "Sony Group");
  FShutDownMasterLib();
  FShutDownMasterLib();
  EXPECT_EQ(FGetNameWithSCode("6758", ""), "Sony Group");
}

TEST(MasterWithoutFeed, LookupsAnswerEmptyAndLeaveListsAlone) {
  EXPECT_EQ(FGetNameWithSCode("7203", ""), "");
  EXPECT_EQ(FIsExistSCode("7203", ""), 0);
  std::vector<std::string> out = {"kept"};
  FGetCodeListWithFilter(QNMASTERDEF::MI_NAME, "x", out, "");
  EXPECT_EQ(out, std::vector<std::string>{"kept"});

  // A feed registered after the first lookup is reached by later ones.
  QN2::QnPortWin master(nullptr, 1);
  ASSERT_TRUE(master.RegisterDataFeed("testfeed.dll", 1));
  master.QueryData("TestFeed.Play", "master 7203 2 Toyota Motor");
  EXPECT_EQ(FGetNameWithSCode("7203", ""), "");
  ASSERT_TRUE(master.Attach(""));
  master.QueryData("TestFeed.Play", "master 7203 2 Toyota Motor");
  EXPECT_EQ(FGetNameWithSCode("7203", ""), "Toyota Motor");
  FShutDownMasterLib();
  master.Detach();
  shutdown_qn2_qnagent();
}

}  // namespace

// Only a price side's suffix comes off a name: a name without one (an
// index, a future) stays whole.
TEST(PriceSide, OnlyASuffixComesOff) {
  const struct {
    const char* name;
    const char* pair;
  } cases[] = {{"EUR/JPY_M", "EUR/JPY"}, {"USDJPY_S", "USDJPY"}, {"EURUSD_B", "EURUSD"},
               {"Nikkei 225 Futures", "Nikkei 225 Futures"}, {"N225", "N225"}, {"_M", ""}, {"X", "X"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(FStripPriceSide(c.name), c.pair) << c.name;
}
