/*
 * Gives each test its own temporary data folder with an engine running on it, builds the daily
 * price series, and condenses a finished strategy run into lines of text. Control runs from SetUp,
 * which creates the databases before the engine starts, through the test's stored formulas and
 * filled series, to TearDown, which undoes the global changes in a fixed order. For comparisons,
 * records become exact text, then digests over blocks, so two runs can be matched without keeping
 * their full output. The message box hook, the working folder and the engine are process-wide
 * state, so one fixture at a time may be set up in a process.
 */
#include "CompiledFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <map>
#include <sstream>

#include "IndiManager.h"
#include "QNLog.h"
#include "Strategy.h"
#include "SysPerformance.h"
#include "platform/win.h"
#include "strevo2.h"

namespace compiledtest {

namespace fs = std::filesystem;

namespace {

constexpr long kDay = 86400;

// FNV-1a over a text.
class Digest {
 public:
  // The hash carries on over calls: adding "a" then "b" gives the same digest as adding "ab".
  // AddBlocks therefore ends each record with a newline. Reading the text as unsigned char keeps
  // bytes above 127 from being sign-extended into the upper bits of the hash.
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
  // Unlike ==, this text tells -0.0 from 0.0.
  std::snprintf(out, sizeof out, "%a", v);
  return out;
}

// These fields and their order feed the trades, report and signals digests, so a change here
// alters lines of all three.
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
  // The count comes first, so runs of different length differ there already. With 25000 records in
  // blocks of 10000 the lines cover [0,10000), [10000,20000) and [20000,25000); with no records
  // the count line stands alone.
  lines.push_back(name + " " + std::to_string(count));
  for (std::size_t first = 0; first < count; first += block) {
    const std::size_t last = std::min(count, first + block);
    Digest d;
    for (std::size_t i = first; i < last; ++i) d.Add(text(i) + '\n');
    lines.push_back(name + "[" + std::to_string(first) + "," + std::to_string(last) + ") " + d.Hex());
  }
}

}  // namespace

std::vector<std::string> RunResults(QN2::Strategy& strategy, const QN2::OHLCData& data) {
  std::vector<std::string> lines;
  const auto& trades = strategy.GetTradeLogs();
  // How often each pair of entry and exit names trades: what the run covers.
  std::map<std::string, int> pairs;
  // The map sorts by name, so the line does not depend on the order in which the pairs first
  // traded.
  for (const QN2::TradeLog& t : trades) ++pairs[t.entry.orderName + ">" + t.exit.orderName];
  std::string covered = "pairs";
  for (const auto& [pair, count] : pairs) covered += " " + pair + ":" + std::to_string(count);
  lines.push_back(covered);
  AddBlocks(lines, "trades", trades.size(), 10000, [&](std::size_t i) { return TradeText(trades[i]); });
  const auto& report = strategy.GetTradeLogsForReport();
  AddBlocks(lines, "report", report.size(), 10000, [&](std::size_t i) { return TradeText(report[i]); });
  const auto& signals = strategy.GetSignals();
  AddBlocks(lines, "signals", signals.size(), 20000, [&](std::size_t i) { return SignalText(signals[i]); });
  // The length of one per-bar vector serves for all five, so the others must be at least as long.
  const std::size_t bars = strategy.AvgEntryPrice().size();
  AddBlocks(lines, "bars", bars, 100000, [&](std::size_t i) {
    return Exact(strategy.AvgEntryPrice()[i]) + ',' + Exact(strategy.ClosedEquity()[i]) + ',' +
           Exact(strategy.OpenEquity()[i]) + ',' + std::to_string(strategy.CurrentContracts()[i]) + ',' +
           std::to_string(strategy.MarketPosition()[i]);
  });
  // Each pair holds its own copy of the equities, and the list lives until the loop ends.
  for (const auto& [name, equities] :
       {std::pair{"detailed", strategy.GetDetailedEquities()}, std::pair{"buy", strategy.GetBuyDetailedEquities()},
        std::pair{"sell", strategy.GetSellDetailedEquities()}}) {
    AddBlocks(lines, name, equities.size(), 100000, [&](std::size_t i) { return EquityText(equities[i]); });
  }
  lines.push_back("maxshares " + std::to_string(strategy.GetMaxSharesHeld()) + " " +
                  std::to_string(strategy.GetMaxSharesHeldBuy()) + " " +
                  std::to_string(strategy.GetMaxSharesHeldSell()));
  QN2::SysPerformance p;
  // The figures come from the report's records rather than from the trade logs, and need the
  // series the strategy ran over.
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

void CompiledTest::SetUp() {
  static int counter = 0;
  // The process id separates test programs running at once, the counter the tests within one
  // program. A folder left by an earlier process with the same id is removed below.
  dir_ = fs::temp_directory_path() / ("strevo2_compiled_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "config");
  BuildFormulaDatabases(dir_);
  // The order forwarder reads win.ini and logs next to its current folder:
  // both stay inside the test's folder.
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  oldCwd_ = fs::current_path();
  fs::current_path(dir_ / "bin");
  // The hook answers at once, so no test waits for a user. It captures this fixture and must be
  // cleared before the fixture is destroyed.
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
    boxes_.push_back(caption + ": " + text);
    return IDOK;
  });
  init_qn2_strevo2(dir_.string().c_str());
}

void CompiledTest::TearDown() {
  // The engine stops while its folder and the message box hook are still in place. The old working
  // folder is restored before the removal, because the current one lies inside the folder being
  // deleted. The error codes keep a failed cleanup from throwing.
  shutdown_qn2_strevo2();
  platform::SetMessageBoxHook({});
  std::error_code ignored;
  fs::current_path(oldCwd_, ignored);
  fs::remove_all(dir_, ignored);
}

void CompiledTest::RunSql(const std::string& file, const std::string& sql) const {
  // The qualification is needed: a plain RunSql would find this member, which hides the free
  // function, and call itself without end.
  compiledtest::RunSql(dir_ / file, sql);
}

void CompiledTest::Store(const StoredFormula& formula) { StoreFormula(formula); }

void CompiledTest::StoreStopTexts() {
  RunSql("msgdata2.db",
         "insert into message values('MSBU_STOPLOSS', 'StopLoss');"
         "insert into message values('MSBU_PROFITTARGET', 'ProfitTarget');"
         "insert into message values('MSBU_DOLLARTRAILING', 'DollarTrailing');"
         "insert into message values('MSBU_PERCENTTRAILING', 'PercentTrailing');"
         "insert into message values('MSBU_BREAKEVEN', 'BreakEven');");
  // Comes after the inserts, so that the message database is initialised with the names already in
  // the file.
  FInitMsgDb(Folder());
}

void CompiledTest::FillSeries(QN2::OHLCData& data, const std::vector<Bar>& bars, long start) {
  QN2::SymbolInfo info;
  info.code = "USDJPY";
  info.type = "F";
  info.decimals = 2;
  info.minMove = 1;
  data.SetSymbolInfo(info);
  data.SetPeriodProperty(QN2::Day, 1);
  std::vector<QN2::QnCandleData> candles;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    QN2::QnCandleData c;
    // Times must fit 32 bits. From the default start at most 8407 bars do (1421193600 + 86400 *
    // 8406 = 2147472000), so a longer series needs an earlier start.
    c.time = static_cast<int32_t>(start + kDay * static_cast<long>(i));
    c.open = bars[i].open;
    c.high = bars[i].high;
    c.low = bars[i].low;
    c.close = bars[i].close;
    c.volume = 100;
    candles.push_back(c);
  }
  data.SetData(candles.data(), static_cast<int>(candles.size()));
}

void CompiledTest::FillCloses(QN2::OHLCData& data, const std::vector<double>& closes) {
  std::vector<Bar> bars;
  for (double c : closes) bars.push_back({c - 0.5, c + 1, c - 1, c});
  FillSeries(data, bars);
}

// Needs a series with at least one bar, whose time fixes the new day. The ticks fall on hours 1 to
// 4 of that day, so a test can add a later tick to the same bar. The close must stay the last
// tick, since the bar's close follows the latest trade.
void CompiledTest::AppendBar(QN2::OHLCData& data, const Bar& bar) {
  // A real-time day of four trades: open, high, low, close.
  const long day = data.GetTime(data.GetALength() - 1) + kDay;
  const double prices[] = {bar.open, bar.high, bar.low, bar.close};
  for (int i = 0; i < 4; ++i) {
    QN2::QnTickData tick;
    tick.tradeDate = static_cast<int32_t>(day);
    tick.time = static_cast<int32_t>(day + 3600 * (i + 1));
    tick.price = prices[i];
    tick.volume = 1;
    data.AddRealTick(tick, 0);
  }
}

// Needs at least one bar. The clock goes three days past the last bar's time, well beyond the end
// of its own day.
void CompiledTest::CompleteLastBar(QN2::OHLCData& data) {
  data.UpdateMarketTime(data.GetTime(data.GetALength() - 1) + 3 * kDay);
}

std::vector<std::string> CompiledTest::BackTestResults(QN2::IndiManager& manager, QN2::Strategy& strategy,
                                                       const std::vector<Bar>& bars, bool pyramiding) {
  // Starting from the strategy's current properties leaves the caller's other settings, such as
  // the look-back, as they were.
  QN2::TradeProp prop = strategy.GetTradeProp();
  prop.allowPyramiding = pyramiding ? 1 : 0;
  strategy.SetTradeProp(prop);
  QN2::OHLCData& data = *manager.NewOHLCData();
  FillSeries(data, bars);
  CompleteLastBar(data);
  strategy.ExecScript(data);
  // Boxes gather over the whole test, so one shown before this run fails the check too. The first
  // box is read only when the check fails, hence never from an empty list.
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
  return RunResults(strategy, data);
}

std::vector<std::string> CompiledTest::WorkFiles() const {
  std::vector<std::string> names;
  std::error_code ignored;
  // With the error code, a missing work folder gives an empty list instead of an exception. The
  // order of the names is unspecified.
  for (const auto& entry : fs::directory_iterator(dir_ / "tcc", ignored)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string Text(const std::vector<double>& values) {
  std::ostringstream out;
  for (double v : values) {
    // A bar without a value prints as a dash: 12, 13 and NO_VALUE give " 12 13 -". Other values
    // are rounded to the stream's six significant digits, so equal texts do not prove equal
    // doubles.
    if (v == QN2::NO_VALUE) {
      out << " -";
    } else {
      out << " " << v;
    }
  }
  return out.str();
}

}  // namespace compiledtest
