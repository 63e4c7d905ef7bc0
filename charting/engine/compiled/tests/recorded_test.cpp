// Back-tests over many minute bars whose results were recorded from the
// engine and kept as fixtures: every trade record, system signal, per-bar
// vector, detailed equity and performance figure must come out the same.
// The crossover runs over the back-test benchmark's 1,000,000 bars; a
// second strategy trades with stop and limit entries, pyramiding,
// reversals, partial and share-total exits and built-in exits.
//
// The fixtures hold digests of consecutive blocks of records, so a failure
// names the block that differs. QN_RECORD_BACKTESTS=1 writes them afresh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "QNLog.h"
#include "Strategy.h"
#include "SysPerformance.h"
#include "TradeProp.h"

namespace compiledtest {
namespace {

// FNV-1a over a text.
class Digest {
 public:
  void Add(const std::string& text) {
    for (unsigned char c : text) {
      hash_ ^= c;
      hash_ *= 1099511628211ull;
    }
  }
  std::string Hex() const {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash_));
    return out;
  }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// Doubles in hexadecimal: equal texts mean equal bits.
std::string Exact(double v) {
  char out[40];
  std::snprintf(out, sizeof out, "%a", v);
  return out;
}

std::string SignalText(const QN2::_QN_SYSTEM_SIGNAL& s) {
  std::ostringstream out;
  out << s.bar << ',' << s.orderName << ',' << Exact(s.price) << ',' << s.orderType << ',' << s.barTime << ','
      << s.shares << ',' << s.signalName << ',' << s.execType << ',' << s.fillPosition << ',' << s.seqNo << ','
      << s.isEntry;
  return out.str();
}

std::string TradeText(const QN2::TradeLog& t) {
  return SignalText(t.entry) + '|' + SignalText(t.exit) + '|' + Exact(t.profit) + '|' + Exact(t.grossProfit);
}

std::string EquityText(const QN2::QnDetailedEquity& e) {
  std::string text = std::to_string(e.barTime);
  for (double v : e.equity) text += ',' + Exact(v);
  return text;
}

// "name[first,last) digest" lines over blocks of `block` records.
template <typename Text>
void AddBlocks(std::vector<std::string>& lines, const std::string& name, std::size_t count, std::size_t block,
               Text text) {
  lines.push_back(name + " " + std::to_string(count));
  for (std::size_t first = 0; first < count; first += block) {
    const std::size_t last = std::min(count, first + block);
    Digest d;
    for (std::size_t i = first; i < last; ++i) d.Add(text(i) + '\n');
    lines.push_back(name + "[" + std::to_string(first) + "," + std::to_string(last) + ") " + d.Hex());
  }
}

// Everything a run leaves behind, as the lines of its fixture.
std::vector<std::string> RunResults(QN2::Strategy& strategy, const QN2::OHLCData& data) {
  std::vector<std::string> lines;
  const auto& trades = strategy.GetTradeLogs();
  // How often each pair of entry and exit names trades: what the run covers.
  std::map<std::string, int> pairs;
  for (const QN2::TradeLog& t : trades) ++pairs[t.entry.orderName + ">" + t.exit.orderName];
  std::string covered = "pairs";
  for (const auto& [pair, count] : pairs) covered += " " + pair + ":" + std::to_string(count);
  lines.push_back(covered);
  AddBlocks(lines, "trades", trades.size(), 10000, [&](std::size_t i) { return TradeText(trades[i]); });
  const auto& report = strategy.GetTradeLogsForReport();
  AddBlocks(lines, "report", report.size(), 10000, [&](std::size_t i) { return TradeText(report[i]); });
  const auto& signals = strategy.GetSignals();
  AddBlocks(lines, "signals", signals.size(), 20000, [&](std::size_t i) { return SignalText(signals[i]); });
  const std::size_t bars = strategy.AvgEntryPrice().size();
  AddBlocks(lines, "bars", bars, 100000, [&](std::size_t i) {
    return Exact(strategy.AvgEntryPrice()[i]) + ',' + Exact(strategy.ClosedEquity()[i]) + ',' +
           Exact(strategy.OpenEquity()[i]) + ',' + std::to_string(strategy.CurrentContracts()[i]) + ',' +
           std::to_string(strategy.MarketPosition()[i]);
  });
  for (const auto& [name, equities] :
       {std::pair{"detailed", &strategy.GetDetailedEquities()}, std::pair{"buy", &strategy.GetBuyDetailedEquities()},
        std::pair{"sell", &strategy.GetSellDetailedEquities()}}) {
    AddBlocks(lines, name, equities->size(), 100000, [&](std::size_t i) { return EquityText((*equities)[i]); });
  }
  lines.push_back("maxshares " + std::to_string(strategy.GetMaxSharesHeld()) + " " +
                  std::to_string(strategy.GetMaxSharesHeldBuy()) + " " +
                  std::to_string(strategy.GetMaxSharesHeldSell()));
  QN2::SysPerformance p;
  p.MakePerformanceReport(data, strategy.GetTradeProp(), report);
  std::ostringstream figures;
  figures << "performance " << p.totalTrades << ' ' << Exact(p.netProfit) << ' ' << Exact(p.percentProfit) << ' '
          << p.numWinTrades << ' ' << Exact(p.grossProfit) << ' ' << Exact(p.avgProfit) << ' '
          << Exact(p.largestWinTrade) << ' ' << p.maxConsecWinners << ' ' << p.numLosTrades << ' '
          << Exact(p.grossLoss) << ' ' << Exact(p.avgLoss) << ' ' << Exact(p.largestLosTrade) << ' '
          << p.maxConsecLosers << ' ' << Exact(p.maxAdverseExcursion) << ' ' << Exact(p.profitFactor);
  lines.push_back(figures.str());
  AddBlocks(lines, "performance-trades", p.trades.size(), 10000, [&](std::size_t i) {
    const QN2::PerformanceTrade& t = p.trades[i];
    return std::to_string(t.entryType) + ',' + std::to_string(t.exitType) + ',' + Exact(t.profit) + ',' +
           Exact(t.cumProfit) + ',' + Exact(t.adverseExcursion) + ',' + std::to_string(t.shares);
  });
  return lines;
}

std::string FixturePath(const std::string& name) {
  return std::string(QN_SOURCE_DIR) + "/charting/engine/compiled/tests/recorded/" + name + ".txt";
}

void CompareWithFixture(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = FixturePath(name);
  const char* record = std::getenv("QN_RECORD_BACKTESTS");
  if (record && std::string(record) == "1") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no fixture " << path;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(lines.size(), expected.size()) << name << ": the number of blocks differs (first line: " << lines[0]
                                           << ", recorded " << expected[0] << ")";
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << name << " line " << i + 1;
}

// Stop entries above the high and below the low after two rising or
// falling closes, market entries every 7th bar that pyramid up to three
// entries, an exit on close of the stop entries only, a share-total buy
// limit that covers one short contract, and the built-in stop loss,
// profit target, dollar trailing, break-even and exit on close.
const char* const kMixedFormula =
    "var SPARE = 0;\r\n"
    "#int bar = q2_bar_idx(env, 0);\r\n"
    "#if (q2_close(env, 0, 0) > q2_close(env, 0, 1) && q2_close(env, 0, 1) > q2_close(env, 0, 2)) "
    "q2_order(env, Q2_BUYLONG, \"L\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, q2_high(env, 0, 0), Q2_STOPLIMIT_HIGHER);\r\n"
    "#if (q2_close(env, 0, 0) < q2_close(env, 0, 1) && q2_close(env, 0, 1) < q2_close(env, 0, 2)) "
    "q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_PRICE, q2_low(env, 0, 0), Q2_STOPLIMIT_LOWER);\r\n"
    "#if (bar % 7 == 0) q2_order(env, Q2_BUYLONG, \"P\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#if (bar % 5 == 0) q2_order(env, Q2_EXITLONG, \"XL\", \"L\", Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
    "#if (bar % 13 == 0) q2_order(env, Q2_EXITSHORT, \"XS\", 0, 1, 1, Q2_NEXTBAR_AT_PRICE, q2_low(env, 0, 0) - 1, "
    "Q2_STOPLIMIT_LOWER);\r\n"
    "#q2_setstoploss(env, 6, 0);\r\n"
    "#q2_setprofittarget(env, 5, 0);\r\n"
    "#q2_setdollartrailing(env, 8, 1);\r\n"
    "#q2_setbreakeven(env, 3, 2);\r\n"
    "#if (bar % 17 == 0) q2_setexitonclose(env, 0);\r\n";

class RecordedBackTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    // The names of the built-in exits come from the message texts.
    RunSql("msgdata2.db",
           "insert into message values('MSBU_STOPLOSS', 'StopLoss');"
           "insert into message values('MSBU_PROFITTARGET', 'ProfitTarget');"
           "insert into message values('MSBU_DOLLARTRAILING', 'DollarTrailing');"
           "insert into message values('MSBU_PERCENTTRAILING', 'PercentTrailing');"
           "insert into message values('MSBU_BREAKEVEN', 'BreakEven');");
    FInitMsgDb(Folder());
  }

  void Run(const std::string& name, const char* expr, int bars, const QN2::TradeProp* props) {
    StoredFormula f;
    f.id = name;
    f.cls = "lsi";
    f.expr = expr;
    Store(f);
    QN2::IndiManager manager;
    QN2::Strategy* strategy = manager.NewStrategy();
    strategy->Setup({name}, "lsi");
    if (props) strategy->SetTradeProp(*props);
    QN2::OHLCData* data = manager.NewOHLCData();
    FillMinuteSeries(*data, bars, 7);
    strategy->ExecScript(*data);
    ASSERT_TRUE(boxes_.empty()) << boxes_[0];
    const std::vector<std::string> lines = RunResults(*strategy, *data);
    CompareWithFixture(name, lines);
  }
};

TEST_F(RecordedBackTest, CrossoverOverAMillionMinuteBars) { Run("Crossover", kCrossoverFormula, 1000000, nullptr); }

TEST_F(RecordedBackTest, StopsPyramidingAndReversals) {
  QN2::TradeProp props;
  props.allowPyramiding = 1;
  props.maxEntries = 3;
  props.commission = 0.5;
  props.slippageAmount = 0.25;
  props.slippageUnit = 1;
  Run("Mixed", kMixedFormula, 200000, &props);
}

}  // namespace
}  // namespace compiledtest
