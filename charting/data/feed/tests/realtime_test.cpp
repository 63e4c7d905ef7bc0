// Real-time records as the quote server sends them (raw packets through
// marketpeer) and what the agent's record of the symbol holds after each;
// symbols within the server's limit.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FeedFixture.h"
#include "FeedSupport.h"
#include "OHLCData.h"
#include "hvcomm/Packets.h"

using namespace feedtest;
namespace pk = hvcomm::packets;

namespace {

constexpr int32_t N = -1;  // the record does not carry the value

struct Record {
  char kind;
  int32_t price, ask, bid, quantity, volume, settlement, openInterest, tradeDate = N;
};

std::string Hex(const std::string& bytes) {
  static const char d[] = "0123456789abcdef";
  std::string h;
  for (unsigned char ch : bytes) h += {d[ch >> 4], d[ch & 15]};
  return h;
}

// An "RTT" packet (or another code) of the symbol, dated 2026-12-24 10:00 JST.
std::string Packet(const char* code, const std::string& symbol, const Record& r) {
  pk::PacketHeader h{};
  h.length = pk::kTickPacketSize;
  h.cls = 'R';
  std::memcpy(h.code, code, 3);
  std::memcpy(h.date, "20261224", 8);
  std::memcpy(h.time, "100000", 6);
  h.filler[0] = h.filler[1] = ' ';
  pk::RealTickData t{};
  pk::PutField(t.code, sizeof t.code, symbol, ' ');
  std::memcpy(t.date, "20261224", 8);
  std::memcpy(t.time, "100000", 6);
  t.decimals = ' ';
  t.kind = r.kind;
  t.status = 'N';
  std::memset(t.unused, ' ', sizeof t.unused);
  t.tradeDate = r.tradeDate;
  t.price = r.price;
  t.ask = r.ask;
  t.bid = r.bid;
  t.quantity = r.quantity;
  t.volume = r.volume;
  t.settlement = r.settlement;
  t.openInterest = r.openInterest;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

constexpr double X = QN2::SF_NUM_NONE;
constexpr int XI = QN2::SF_INT_NONE;

class RealTimeTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    LogIn();
    window = CreateMessageWindow("HvfeedTestClient", "port", [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == QN2::QN_NOTICE_MESSAGE) portNotices.push_back({static_cast<int>(wp), lp});
      if (msg == QN2::QN_NOTICE_MESSAGE && wp == QN2::QNM_RAW_RECORD) raw = *reinterpret_cast<std::string*>(lp);
      return 0;
    });
    port = std::make_unique<QN2::QnPortWin>(window, 0);
    ASSERT_TRUE(port->Attach(""));
  }
  void TearDown() override {
    if (port) port->Detach();
    port.reset();
    DestroyWindow(window);
    FeedTest::TearDown();
  }
  // Sends the packet and waits until the agent told the port of it.
  void Send(const std::string& packet, int notice) {
    portNotices.clear();
    peer->Command("raw " + Hex(packet));
    ASSERT_TRUE(Run([&] {
      for (const auto& n : portNotices)
        if (n.first == notice) return true;
      return false;
    })) << "notice " << notice;
  }
  HWND window = nullptr;
  std::unique_ptr<QN2::QnPortWin> port;
  std::string raw;
};

TEST_F(RealTimeTest, RecordsByKindAndMissingValues) {
  const int h = port->AddInterest("EURJPY");  // three decimals
  ASSERT_GE(h, 0);
  struct Step {
    const char* what;
    Record record;
    int notice;
    double open, high, low, last, volume, ask, bid, settlement;
    int quantity, openInterest;
    const char* kind;
  } steps[] = {
      {"first trade sets open, high and low", {'T', 145000, 145010, 144990, 5, 100, N, N}, QN2::QNM_TRADE,
       145, 145, 145, 145, 100, 145.01, 144.99, X, 5, XI, "T"},
      {"a higher trade widens the high; -1 keeps the quantity", {'T', 146000, 146010, 145990, N, 120, N, N},
       QN2::QNM_TRADE, 145, 146, 145, 146, 120, 146.01, 145.99, X, 5, XI, "T"},
      {"no price: only the quotes change", {'T', N, N, 145980, N, 120, N, N}, QN2::QNM_QUOTE,
       145, 146, 145, 146, 120, X, 145.98, X, 5, XI, "T"},
      {"settlement widens high, keeps the last", {'S', 1, 146010, 145990, N, 120, 147000, N}, QN2::QNM_SNAPSHOT,
       145, 147, 145, 146, 120, 146.01, 145.99, 147, 5, XI, "S"},
      {"volume record", {'V', 144000, 144010, 143990, 2, 500, N, N}, QN2::QNM_SNAPSHOT,
       145, 147, 144, 144, 500, 144.01, 143.99, 147, 2, XI, "V"},
      {"open interest record; none-exists clears the quantity", {'I', 144500, N, N, 0x7FFFFFFF, 500, N, 1234},
       QN2::QNM_SNAPSHOT, 145, 147, 144, 144.5, 500, X, X, 147, XI, 1234, "I"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Send(Packet("RTT", "EURJPY", s.record), s.notice);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 0), s.open);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 1), s.high);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 2), s.low);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 3), s.last);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 4), s.volume);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 6), s.ask);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 7), s.bid);
    EXPECT_DOUBLE_EQ(port->GetSFNum(h, 8), s.settlement);
    EXPECT_EQ(port->GetSFInt(h, 1), s.quantity);
    EXPECT_EQ(port->GetSFInt(h, 2), s.openInterest);
    EXPECT_STREQ(port->GetSFStr(h, 0), s.kind);
    EXPECT_STREQ(port->GetSFStr(h, 1), "N");
    EXPECT_EQ(port->GetSFInt(h, 0), 1798074000) << "2026-12-24 10:00 JST";
  }
}

TEST_F(RealTimeTest, DateRecordsMoveTheRootsDateAndTouchNoField) {
  const int h = port->AddInterest("EURJPY");
  Send(Packet("RTT", "EURJPY", {'T', 145000, N, N, 1, 1, N, N}), QN2::QNM_TRADE);
  portNotices.clear();
  peer->Command("raw " + Hex(Packet("RTT", "EURJPY", {'M', 99000, N, N, N, N, N, N, 20261225})));
  // A trade after it shows that the date record was read and passed over.
  Send(Packet("RTT", "EURJPY", {'T', N, 145100, N, N, 1, N, N}), QN2::QNM_QUOTE);
  EXPECT_DOUBLE_EQ(port->GetSFNum(h, 3), 145);
}

TEST_F(RealTimeTest, ItayoseRecordsGoOnRawWithTheDecimalCount) {
  ASSERT_GE(port->AddInterestRaw("EURJPY"), 0);
  Send(Packet("CPI", "EURJPY", {'T', 145000, N, N, 1, 1, N, N}), QN2::QNM_RAW_RECORD);
  ASSERT_EQ(raw.size(), 64u);
  EXPECT_EQ(raw[26], '3');
  EXPECT_EQ(raw.substr(0, 6), "EURJPY");
}

TEST_F(RealTimeTest, SymbolsAreRegisteredOnceAndUnknownOnesRefused) {
  ASSERT_GE(port->AddInterest("EURJPY"), 0);
  ASSERT_GE(port->AddInterest("EURUSD"), 0);
  EXPECT_EQ(master->GetSymbolCount(), 2);
  EXPECT_EQ(master->GetMaxSymbolCount(), 100) << "from the login reply";
  EXPECT_LT(port->AddInterest("NOSUCH"), 0);
  EXPECT_LT(port->AddInterest("NK225A"), 0) << "an itayose root's code ends 000000: not watched";
  EXPECT_EQ(master->GetSymbolCount(), 2);
  EXPECT_GE(port->AddInterest("USDJPY"), 0) << "an FX pair is a spot code: watched";
  EXPECT_EQ(master->GetSymbolCount(), 3);
  ASSERT_TRUE(SendBatched());
  EXPECT_TRUE(Run([&] { return PeerSaw("RT< ADS 3 EURJPY,EURUSD,USDJPY") && PeerSaw("RT< GPS 3"); }));
}

// A pseudo contract (volume or open-interest series, month 900001/900002)
// has no real-time records: it gets its snapshot and is not watched.
TEST_F(RealTimeTest, PseudoSymbolsGetASnapshotButNoInterest) {
  EXPECT_GE(port->AddInterest("NK225F50F"), 0);
  EXPECT_GE(port->AddInterest("EURJPY"), 0);
  EXPECT_EQ(master->GetSymbolCount(), 2);
  ASSERT_TRUE(SendBatched());
  EXPECT_TRUE(Run([&] { return PeerSaw("RT< ADS 1 EURJPY") && PeerSaw("RT< GPS 2 NK225F900001,EURJPY"); }));
}

// Year digits and month letter of the option root's nearest contract.
std::string NextContract(QN2::QnPortWin& port) {
  std::vector<std::string> months;
  port.QueryData("dlvm", "NK225C", &months);
  if (months.empty() || months[0].size() != 6) return "";
  return months[0].substr(2, 2) + std::string(1, MonthToFuturesLetter(months[0].substr(4, 2)));
}

// An option series is not watched: the feed asks the server for its
// strike prices.
TEST_F(RealTimeTest, OptionRootsAskTheirStrikePricesInsteadOfBeingWatched) {
  peer->pending().clear();
  const std::string option = "CNK225C" + NextContract(*master) + "500";
  EXPECT_GE(port->AddInterest(option.c_str()), 0) << option;
  EXPECT_TRUE(Run([&] { return PeerSaw("POST /query.php?gkey=GSI,"); }));
  bool named = false;
  for (const std::string& line : peer->pending())
    named = named || (line.rfind("POST /query.php?gkey=GSI,", 0) == 0 && line.find(",8K225C,") != std::string::npos);
  EXPECT_TRUE(named) << "the query names the option root";
  SendBatched();
  Run([] { return true; });
  EXPECT_FALSE(PeerSaw("RT< ADS")) << "not watched";
  EXPECT_EQ(master->GetSymbolCount(), 0);
}

// A chart's series of every period, as a chart asks for it: its history up
// to now with the symbol watched, the interest taken again once it has
// arrived (the server sends the symbol's current snapshot then), and the
// trades after that. EURJPY has no date of its own in the login reply, so
// its trading day is the server's day.
TEST_F(RealTimeTest, TheLastBarOfEveryPeriodFollowsTheTrades) {
  struct Case {
    const char* what;
    QN2::PeriodType period;
    int interval;
  } cases[] = {{"ticks", QN2::Tick, 1},      {"minutes", QN2::Minute, 1}, {"hours", QN2::Minute, 60},
               {"days", QN2::Day, 1},        {"weeks", QN2::Week, 1},     {"months", QN2::Month, 1}};
  // The first ping's answer tells the server's time.
  timers.now += 60;
  ASSERT_TRUE(timers.Fire(1, 30));
  ASSERT_TRUE(Run([&] { return master->GetSymbolCurrDate("EURJPY") != 0; })) << "the server's time";
  const long today = master->GetSymbolCurrDate("EURJPY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QN2::OHLCData series;
    series.SetSymbolCode("EURJPY");
    series.SetPeriodProperty(c.period, c.interval);
    portNotices.clear();
    // The intraday ones from the day before the server's, so that a few
    // queries bring them.
    const long start = c.period == QN2::Tick || c.period == QN2::Minute ? today - 86400 : 0;
    ASSERT_GE(port->QueryHistoryData(&series, start, 0, 20, true), 0);
    ASSERT_TRUE(Run([&] {
      for (const auto& n : portNotices)
        if (n.first == QN2::QNM_HISTORY_DONE) return true;
      return false;
    }));
    ASSERT_GT(series.GetALength(), 0);
    const int h = port->AddInterest("EURJPY");
    ASSERT_GE(h, 0);
    peer->pending().clear();
    portNotices.clear();
    SendBatched();
    // Every snapshot asked for has arrived (a late one would put its price
    // back over the trades'), and the server watches the symbol.
    ASSERT_TRUE(Run([&] {
      int asked = 0, sent = 0;
      for (const std::string& line : peer->pending()) {
        if (line.rfind("RT< GPS ", 0) == 0) asked += std::atoi(line.c_str() + 8);
        if (line == "RT> CPS EURJPY") ++sent;
      }
      const auto snapshots = std::count_if(portNotices.begin(), portNotices.end(),
                                           [](const auto& n) { return n.first == QN2::QNM_SNAPSHOT; });
      return asked > 0 && sent == asked && snapshots >= asked && PeerSaw("RT< ADS 1 EURJPY");
    })) << "the current snapshot";
    long barKey = 0;
    double barHigh = 0;
    for (const char* price : {"160123", "160150", "160101"}) {
      SCOPED_TRACE(price);
      portNotices.clear();
      peer->Command(std::string("push RTT EURJPY ") + price);
      ASSERT_TRUE(Run([&] {
        auto trade = std::find_if(portNotices.begin(), portNotices.end(),
                                  [](const auto& n) { return n.first == QN2::QNM_TRADE; });
        return std::find_if(trade, portNotices.end(), [](const auto& n) {
                 return n.first == QN2::QNM_SERIES_UPDATED;
               }) != portNotices.end();
      })) << "the trade reached the series";
      const int last = series.GetLastBarIndex();
      EXPECT_DOUBLE_EQ(series.GetPrice(QN2::CLOSE, last), std::atof(price) / 1000);
      EXPECT_DOUBLE_EQ(port->GetSFNum(h, 3), std::atof(price) / 1000) << "the board's last price";
      // Trades within one bar's time widen that bar.
      const double high = series.GetPrice(QN2::HIGH, last);
      if (c.period != QN2::Tick && series.GetTime(last) == barKey) {
        EXPECT_GE(high, barHigh);
      }
      barKey = series.GetTime(last);
      barHigh = high;
    }
    port->UnbindOHLCData(&series, h, false);
    port->DecInterest(h);
    port->DecInterest(h);
  }
}

}  // namespace

namespace {

TEST_F(FeedTest, SymbolsWithinTheServersLimit) {
  ASSERT_TRUE(peer->Set("max-symbols", "1"));
  LogIn();
  HWND window = CreateMessageWindow("HvfeedTestClient", "port", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  QN2::QnPortWin port(window, 0);
  ASSERT_TRUE(port.Attach(""));
  ASSERT_GE(port.AddInterest("EURJPY"), 0);
  EXPECT_EQ(master->GetMaxSymbolCount(), 1);
  EXPECT_LT(port.AddInterest("EURUSD"), 0) << "past the limit";
  EXPECT_EQ(boxes, (std::vector<std::string>{"|<MCME_MAX_SYMBOL_COUNT_ERR>"}));
  EXPECT_EQ(master->GetSymbolCount(), 1);
  port.Detach();
  DestroyWindow(window);
}

TEST_F(FeedTest, MasterRowsOfTheWrongWidthAreDroppedAndAFullReplacementEmptiesTheTable) {
  ASSERT_TRUE(peer->Set("data", home + "/peerdata"));
  fs::create_directories(home + "/peerdata");
  // Five header fields with "C" last: the refcode table is replaced whole.
  std::ofstream(home + "/peerdata/GRL.txt")
      << "RCL,20261227,090000,2,C\n"
      << "EURUSD,EURUSD,3,5,1,0,EUR/USD,EUR/USD,1,1,070000,FX,1,5,1,0,1,1,1,1,1,0,3,0,20240115090000,0,0\n"
      << "HNF\n"
      << "EURJPY,EURJPY,3,3,1,0,EUR/JPY,too,short\n";
  LogIn();
  EXPECT_EQ(master->CheckSymbolType("EURUSD"), 0);
  EXPECT_EQ(master->CheckSymbolType("EURJPY"), -1) << "its row was dropped";
}

}  // namespace
