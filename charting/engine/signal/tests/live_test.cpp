// The live state: alert texts, the fill sound and what is forwarded.
#include <fstream>

#include "SignalFixture.h"

namespace signal_test {
namespace {

using namespace QN2;

// Each test runs with an empty win.ini, so no window takes the records, yet the forwarder still
// logs each one as failed. That makes the log folder the place to see what was forwarded.
class LiveTest : public SignalTest {
 protected:
  void SetUp() override {
    // The forwarder finds its log folder from the working directory, so this must be set before an
    // environment exists. Old logs are removed because ForwardedDescriptions reads every file
    // there.
    std::filesystem::current_path(TestRoot() / "bin");
    std::ofstream(TestRoot() / "config" / "qnworkstation" / "win.ini", std::ios::trunc) << "";
    for (const auto& entry : std::filesystem::directory_iterator(TestRoot() / "log")) {
      std::filesystem::remove(entry.path());
    }
    sounds_ = 0;
    SetFillSoundPlayer([this](const std::string& path) {
      EXPECT_EQ(path, "fill.wav");
      ++sounds_;
    });
    props_.alertOrder = 1;
    props_.soundOn = 1;
    std::snprintf(props_.soundFile, sizeof props_.soundFile, "fill.wav");
  }
  // The player set in SetUp captures this fixture, so it must be replaced before the fixture is
  // destroyed.
  void TearDown() override { SetFillSoundPlayer({}); }

  // Descriptions of the records forwarded so far (read after the
  // environment ended, so that the sender has logged them all).
  static std::vector<std::string> ForwardedDescriptions() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(TestRoot() / "log")) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        // Takes the text from "At " up to the next comma, such as "At Market - MSBU_LE #2". Each
        // line must hold "At ", because substr throws when find returns npos.
        std::size_t a = line.find("At ");
        out.push_back(line.substr(a, line.find(',', a) - a));
      }
    }
    return out;
  }

  int sounds_ = 0;
};

TEST_F(LiveTest, AlertTextsOfOrdersFillsAndPositions) {
  Start({{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}});
  env_->SetLiveUpdate(true);
  Order(Q2_ORDER_BUYLONG, "B", 3, 0);
  EXPECT_TRUE(host_->alerts.empty()) << "an order on close raises no active-order alert";
  env_->ProcessPendingOrders(0, 100.5);
  ASSERT_EQ(host_->alerts.size(), 2u);
  EXPECT_EQ(host_->alerts[0].first, "MSBU_FILLED_ORDER");
  EXPECT_EQ(host_->alerts[0].second, " (B - MSBU_LE) @100.50 #3");
  EXPECT_EQ(host_->alerts[1].first, "MSBU_POSITION_CHANGED");
  EXPECT_EQ(host_->alerts[1].second, "@100.50 #3");
  host_->alerts.clear();

  // The fourth argument is the kind of order: 0 on the close, 1 at the market, 2 at a price. With
  // 2, the last argument of -1 reads as "or lower". While long, a sell short both closes and
  // opens, so its text names MSBU_LX and MSBU_SE. The exit's -1 shares show no quantity until the
  // fill, which reports all 3 contracts.
  Order(Q2_ORDER_SELLSHORT, "S", 1, 2, 101.25, -1);
  Order(Q2_ORDER_EXITLONG, "M", -1, 1);
  ASSERT_EQ(host_->alerts.size(), 2u);
  EXPECT_EQ(host_->alerts[0].first, "MSBU_ACTIVE_ORDER");
  EXPECT_EQ(host_->alerts[0].second, " (S - MSBU_LX, MSBU_SE) @101.25 MSBU_OR_LOWER #1");
  EXPECT_EQ(host_->alerts[1].second, " (M - MSBU_LX)  MSBU_AT_MARKET ") << "a market order shows no price";
  host_->alerts.clear();

  env_->NextBar(0);
  env_->ProcessPendingOrders(1, 100);
  ASSERT_EQ(host_->alerts.size(), 2u);
  EXPECT_EQ(host_->alerts[0].second, " (M - MSBU_LX) @100.00 #3");
  // The average is still the 100.50 of the entry although the exit filled at 100, while the
  // quantity is already 0.
  EXPECT_EQ(host_->alerts[1].second, "@100.50 #0") << "the alert comes before the position is replaced";
}

// Entries of 2 and 3 make 5 contracts, X takes 2 and leaves 3. The reversal then forwards two
// records, an exit of those 3 and an entry of 1, so four orders give five descriptions.
TEST_F(LiveTest, ForwardedQuantitiesAreTheContractsMoved) {
  props_.allowPyramiding = 1;
  {
    Start({{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}});
    env_->SetLiveUpdate(true);
    Order(Q2_ORDER_BUYLONG, "A", 2, 0);
    Order(Q2_ORDER_BUYLONG, "B", 3, 0);
    env_->ProcessPendingOrders(0, 100);
    env_->NextBar(0);
    env_->RunBar();
    Order(Q2_ORDER_EXITLONG, "X", 2, 0, 0, 0, nullptr, 1);  // a total of 2 across the entries
    env_->ProcessPendingOrders(0, 100);
    env_->NextBar(0);
    env_->RunBar();
    Order(Q2_ORDER_SELLSHORT, "R", 1, 0);  // reverses the 3 left
    env_->ProcessPendingOrders(0, 100);
    EXPECT_EQ(env_->MarketPosition(0), -1);
    // Ending the environment ends its forwarder, which first delivers or gives up what is queued.
    // Reading the log earlier could miss records.
    env_.reset();
  }
  std::vector<std::string> d = ForwardedDescriptions();
  const std::vector<std::string> expected = {
      "At Market - MSBU_LE #2", "At Market - MSBU_LE #3", "At Market - MSBU_LX #2",
      "At Market - MSBU_LX #3", "At Market - MSBU_SE #1"};
  EXPECT_EQ(d, expected);
}

TEST_F(LiveTest, TheFillSoundPlaysOnlyForFillsOfTheMarketAndCloseStages) {
  Start({{100, 101, 99, 100}, {100, 103, 99, 100}});
  Order(Q2_ORDER_BUYLONG, "B", 1, 0);
  env_->ProcessPendingOrders(0, 100);
  EXPECT_EQ(sounds_, 0) << "no sound in the full calculation";
  env_->SetLiveUpdate(true);
  env_->NextBar(0);
  Order(Q2_ORDER_BUYLONG, "B2", 1, 1);  // refused: long already, no pyramiding
  env_->ProcessPendingOrders(1, 100);
  EXPECT_EQ(sounds_, 0) << "a refused entry is not a fill";
  Order(Q2_ORDER_EXITLONG, "X", -1, 2, 102, 1);
  env_->ProcessOrdersAtPrice(102, 8, NO_VALUE);
  // Shows that the exit at 102 did fill; without this check, the silence below could also mean
  // that nothing happened.
  EXPECT_EQ(env_->MarketPosition(0), 0);
  EXPECT_EQ(sounds_, 0) << "fills at live prices are quiet";
  Order(Q2_ORDER_SELLSHORT, "S", 1, 0);
  env_->ProcessPendingOrders(0, 100);
  EXPECT_EQ(sounds_, 1);
}

// Two contracts bought at 100 give 2 * (price - 100) at each point of the path: 0 at 100, -2 at
// 99, 8 at 104 and 4 at 102.
TEST_F(LiveTest, UpdatesRecordEquityAlongThePathAndGrowTheVectors) {
  props_.alertOrder = 0;
  Start({{100, 101, 99, 100}, {100, 104, 99, 102}});
  Order(Q2_ORDER_BUYLONG, "B", 2, 0);
  env_->ProcessPendingOrders(0, 100);
  env_->SetLiveUpdate(true);
  env_->NextBar(0);
  env_->FillOnBarPath();  // low first: 100, 99, 104, 102
  const double expected[4] = {0, -2, 8, 4};
  for (int s = 0; s < 4; ++s) EXPECT_DOUBLE_EQ(host_->all[1].equity[s], expected[s]) << s;
  EXPECT_DOUBLE_EQ(host_->buy[1].equity[2], 8);
  // A later close price replaces the last of the four values, 2 * (103 - 100) = 6, and the path
  // stays at stage 3.
  env_->ProcessCloseOrders(0, 103);
  EXPECT_DOUBLE_EQ(host_->all[1].equity[3], 6);
  EXPECT_EQ(env_->PathStage(), 3);
  // A bar the vectors do not hold yet gets one more element.
  for (auto* v : {&host_->avg, &host_->closedEq, &host_->openEq}) v->resize(1);
  // The run is on bar 1 while the vectors are cut to one element. The 7 differs from the 2
  // contracts held, so repeating the old element instead of recording the position would fail the
  // check.
  host_->contracts.assign(1, 7);
  host_->market.assign(1, 1);
  env_->RecordBarEquity();
  ASSERT_EQ(host_->contracts.size(), 2u);
  EXPECT_EQ(host_->contracts[1], 2);
  EXPECT_DOUBLE_EQ(host_->avg[1], 100);
}

// Every case places the same five orders, and only the position and the pyramiding settings decide
// which are named. Y is never listed, as no case is short. With one entry held, a limit of 1
// leaves just the position line, while a limit of 5 gives the same list as a long without
// pyramiding. The position always comes last, "@0.00 #0" when flat.
TEST_F(LiveTest, TheSummaryOfAFullRunNamesTheOrdersThatActOnThePosition) {
  struct Case {
    const char* name;
    bool startLong;
    int pyramiding, maxEntries, pyramidMode;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"flat: entries only", false, 0, 50, 0,
       {" (B - MSBU_LE)  MSBU_AT_MARKET #1", " (S - MSBU_SE) @99.00 MSBU_OR_LOWER #1", "@0.00 #0"}},
      {"long: sell short and exit long", true, 0, 50, 0,
       {" (S - MSBU_LX, MSBU_SE) @99.00 MSBU_OR_LOWER #1", " (X - MSBU_LX)  MSBU_AT_MARKET #1", "@100.00 #1"}},
      {"long, pyramiding at its entry limit", true, 1, 1, 0, {"@100.00 #1"}},
      {"long, pyramiding below its entry limit", true, 1, 5, 0,
       {" (S - MSBU_LX, MSBU_SE) @99.00 MSBU_OR_LOWER #1", " (X - MSBU_LX)  MSBU_AT_MARKET #1", "@100.00 #1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    props_.allowPyramiding = c.pyramiding;
    props_.maxEntries = c.maxEntries;
    props_.pyramidMode = c.pyramidMode;
    // Start follows the property changes and begins each case anew, with no alerts left from the
    // case before.
    Start({{100, 101, 99, 100}, {100, 101, 99, 100}});
    if (c.startLong) {
      Order(Q2_ORDER_BUYLONG, "L", 1, 0);
      env_->ProcessPendingOrders(0, 100);
    }
    Order(Q2_ORDER_BUYLONG, "B", 1, 1);
    Order(Q2_ORDER_SELLSHORT, "S", 1, 2, 99, -1);
    Order(Q2_ORDER_EXITLONG, "X", 1, 1);
    Order(Q2_ORDER_EXITSHORT, "Y", 1, 1);
    Order(Q2_ORDER_BUYLONG, "C", 1, 0);  // on the close: never an active-order alert
    ASSERT_TRUE(host_->alerts.empty()) << "no alerts outside the live state";
    env_->ReportActiveOrders();
    std::vector<std::string> messages;
    for (const auto& alert : host_->alerts) messages.push_back(alert.second);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(host_->alerts.back().first, "MSBU_POSITION_CHANGED");
  }
}

// The live state is on and the orders would otherwise raise each kind of alert: B on being placed,
// C on its fill and on the change of position. The switch silences alerts only, so C still fills
// and leaves 1 contract, while B waits for the market stage.
TEST_F(LiveTest, AlertSwitchOffRecordsNothing) {
  props_.alertOrder = 0;
  Start({{100, 101, 99, 100}});
  env_->SetLiveUpdate(true);
  Order(Q2_ORDER_BUYLONG, "B", 1, 1);
  Order(Q2_ORDER_BUYLONG, "C", 1, 0);
  env_->ProcessPendingOrders(0, 100);
  EXPECT_TRUE(host_->alerts.empty());
  EXPECT_EQ(env_->CurrentContracts(), 1);
}

}  // namespace
}  // namespace signal_test
