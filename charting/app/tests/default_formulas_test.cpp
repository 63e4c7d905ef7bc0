// The formulas of the default installation, read from the databases the
// build makes for the program's home: every shipped row is what the
// verification writes for its source, every built-in word of the catalogue
// compiles and runs, the indicators give the values of a plain computation
// and the two strategies trade at the plain crosses and breakouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FileManager.h"
#include "FormulaRow.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "LineData.h"
#include "OHLCData.h"
#include "QLCompileError.h"
#include "QLCompiler.h"
#include "QLTransManager.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "Strategy.h"
#include "platform/win.h"
#include "qntest/CandleSeries.h"
#include "strevo2.h"

namespace {

namespace fs = std::filesystem;

constexpr long kDay = 86400;
constexpr double kNone = QN2::NO_VALUE;

struct Bar {
  double open, high, low, close;
};

// A walk in quarter points that swings up and down over some fifty bars, so
// that averages cross and ranges break often.
std::vector<Bar> SwingingWalk(int count) {
  std::vector<Bar> bars;
  uint32_t seed = 20261227;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
  };
  double close = 150;
  for (int i = 0; i < count; ++i) {
    const int drift = (i / 25) % 2 == 0 ? 1 : -1;
    const double open = close + 0.25 * (next(5) - 2);
    close = open + 0.25 * (next(9) - 4 + 2 * drift);
    const double high = std::max(open, close) + 0.25 * next(4);
    const double low = std::min(open, close) - 0.25 * next(4);
    bars.push_back({open, high, low, close});
  }
  return bars;
}

// Daily bars from 2015-01-14 on; the last bar is complete.
void FillSeries(QN2::OHLCData& data, const std::vector<Bar>& bars) {
  QN2::SymbolInfo info;
  info.code = "EURJPY";
  info.type = "F";
  info.decimals = 2;
  info.minMove = 1;
  data.SetSymbolInfo(info);
  qntest::FillCandles(data, bars.size(), 1421193600, kDay, [&](std::size_t i, QN2::QnCandleData& c) {
    c.open = bars[i].open;
    c.high = bars[i].high;
    c.low = bars[i].low;
    c.close = bars[i].close;
    c.volume = 100;
  });
  data.UpdateMarketTime(data.GetTime(data.GetALength() - 1) + 3 * kDay);
}

std::string CompileErrors(const Q2CompileException& e) {
  std::string text = e.sErrorMsg;
  for (const auto* r : e.vecErrorData)
    text += "\n  " + std::to_string(r->nLine) + ":" + std::to_string(r->nColumn) + " " + r->sErrorMsg;
  return text;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The entries of a property or parameter column, one a line: the readers
// trim each line and skip empty ones, so CR LF and LF ends read alike. An
// indicator without bar plots gets an empty "PLOTBAR=" entry from one
// verification and loses it in the next (an empty new value removes a
// stored entry), so that entry is not compared.
std::string Entries(const std::string& text) {
  std::string out, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (line != "PLOTBAR=") out += line + "\n";
  }
  return out;
}

// The program's home databases in a folder of the test's own, the engine
// started on them, message boxes recorded.
class ShippedFormulas : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("oskavinpro_formulas_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    for (const char* file : {"sysdata2.db", "usrdata2.db", "msgdata2.db", "compiler_msg2.db"})
      fs::copy_file(fs::path(QN_HOME_DATA) / file, dir_ / file);
    oldCwd_ = fs::current_path();
    fs::current_path(dir_ / "bin");
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes_.push_back(caption + ": " + text);
      return IDOK;
    });
    init_qn2_strevo2(dir_.string().c_str());
    FInitMsgDb(dir_.string());
  }
  void TearDown() override {
    shutdown_qn2_strevo2();
    platform::SetMessageBoxHook({});
    std::error_code ignored;
    fs::current_path(oldCwd_, ignored);
    fs::remove_all(dir_, ignored);
  }

  static QN2::FormulaRow Row(const std::string& id, const std::string& cls) {
    return QN2::FileManager::GetInstance()->GetFile(id, cls, 0, true);
  }
  static QN2::FileManager::Rows Rows(const std::string& cls) {
    return QN2::FileManager::GetInstance()->GetFileList(" where cls = '" + cls + "' order by id asc");
  }
  void StoreIndicator(const std::string& id, const std::string& source) {
    QN2::FormulaRow row(QN2::kFormulaRowSize);
    row[QN2::FD_ID] = row[QN2::FD_TITLE] = id;
    row[QN2::FD_CLS] = "lid";
    row[QN2::FD_VERIFIED] = "0";
    row[QN2::FD_READONLY] = "0";
    row[QN2::FD_ATTRSET] = "0";
    row[QN2::FD_EXPR] = source;
    QN2::FileManager::GetInstance()->SaveFile(row);
  }

  std::vector<std::string> boxes_;
  QN2::IndiManager manager_;

 private:
  fs::path dir_;
  fs::path oldCwd_;
};

// --- the rows ----------------------------------------------------------

const std::vector<std::string> kIndicators = {"Bollinger", "EMA", "MACD", "RSI", "SMA", "Stochastic"};
const std::vector<std::string> kStrategies = {"Breakout", "GoldenCross"};
// The user functions the formula language's cross operators call.
const std::vector<std::string> kFunctions = {"crossover", "crossunder"};

TEST_F(ShippedFormulas, TheInstallationShipsTheIndicatorsAndTheStrategies) {
  std::vector<std::string> indicators, strategies, functions;
  for (const auto& row : Rows("lid")) indicators.push_back(row[QN2::FD_ID]);
  for (const auto& row : Rows("msi")) strategies.push_back(row[QN2::FD_ID]);
  for (const auto& row : Rows("lfn")) functions.push_back(row[QN2::FD_ID]);
  EXPECT_EQ(indicators, kIndicators);
  EXPECT_EQ(strategies, kStrategies);
  EXPECT_EQ(functions, kFunctions);
  EXPECT_TRUE(Rows("lsi").empty());
  for (const auto& row : Rows("bid")) EXPECT_EQ(row[QN2::FD_ID], "OHLC") << "the price chart is the one built-in row";
}

// Each shipped row holds what the verification writes for its source: the
// template of its source with its inputs, the entries of its parameter
// text and its attribute bits (indicators: also their name/type text and
// the entries of their plot properties).
// Strategies keep an empty prototype: the strategy wizard lists only the
// strategies whose prototype holds its own document. A function's source
// is kept as written; its prototype is its catalogue entry.
TEST_F(ShippedFormulas, EveryRowIsWhatTheVerificationWrites) {
  std::vector<std::pair<std::string, std::string>> formulas;
  for (const std::string& id : kIndicators) formulas.emplace_back(id, "lid");
  for (const std::string& id : kStrategies) formulas.emplace_back(id, "msi");
  for (const std::string& id : kFunctions) formulas.emplace_back(id, "lfn");
  for (const auto& [id, cls] : formulas) {
    SCOPED_TRACE(cls + " " + id);
    const QN2::FormulaRow shipped = Row(id, cls);
    ASSERT_EQ(shipped.size(), QN2::kFormulaRowSize);
    EXPECT_EQ(shipped[QN2::FD_VERIFIED], "1");
    EXPECT_EQ(shipped[QN2::FD_PASSWORD], "");
    EXPECT_EQ(shipped[QN2::FD_READONLY], "0");
    EXPECT_FALSE(shipped[QN2::FD_DESC].empty());
    CQLTransManager manager;
    const std::string source = manager.ApplyParameters(shipped[QN2::FD_EXPR], shipped[QN2::FD_PARAMETER]);
    int attrset = 0;
    try {
      manager.LoadCatalogues();
      if (cls != "msi") {
        manager.Verify(cls, id, source, manager.GetReturnType(shipped[QN2::FD_PROTOTYPE]), 1);
        attrset = std::atoi(Row(id, cls)[QN2::FD_ATTRSET].c_str());
      } else {
        manager.CheckCompile(cls, id, source, 1);
        attrset = CQLCompiler::GetInstance()->GetAttrSet();
      }
    } catch (const Q2CompileException& e) {
      ADD_FAILURE() << "does not compile: " << CompileErrors(e);
      continue;
    }
    CQLCompiler::GetInstance()->Destroy();
    const QN2::FormulaRow verified = Row(id, cls);
    struct Field {
      const char* name;
      std::string shipped, verified;
    };
    const Field fields[] = {
        {"prototype", shipped[QN2::FD_PROTOTYPE], cls != "msi" ? verified[QN2::FD_PROTOTYPE] : ""},
        {"property", Entries(shipped[QN2::FD_PROPERTY]), Entries(verified[QN2::FD_PROPERTY])},
        {"parameter", Entries(shipped[QN2::FD_PARAMETER]), Entries(verified[QN2::FD_PARAMETER])},
        {"attrset", shipped[QN2::FD_ATTRSET], std::to_string(attrset)},
        {"expr", shipped[QN2::FD_EXPR], verified[QN2::FD_EXPR]},
    };
    for (const Field& f : fields)
      EXPECT_EQ(f.shipped, f.verified) << f.name << " should be " << Quoted(f.verified);
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// --- the built-in words --------------------------------------------------

// One statement per word of the catalogue; signal-only words run in a
// strategy, the others in an indicator.
struct WordCase {
  const char* word;
  const char* statement;
  bool signalOnly;
};
const WordCase kWords[] = {
    {"close", "x = close + close[1];", false},
    {"open", "x = open;", false},
    {"high", "x = high[1];", false},
    {"low", "x = low;", false},
    {"volume", "x = volume;", false},
    {"openint", "x = openint;", false},
    {"date", "x = date;", false},
    {"time", "x = time;", false},
    {"bigpointvalue", "x = bigpointvalue;", false},
    {"pricescale", "x = pricescale;", false},
    {"minmove", "x = minmove;", false},
    {"currentbar", "x = currentbar;", false},
    {"avglist", "x = avglist(open, close);", false},
    {"maxlist", "x = maxlist(open, high, close);", false},
    {"minlist", "x = minlist(open, low);", false},
    {"sumlist", "x = sumlist(1, 2, 3);", false},
    {"absvalue", "x = absvalue(close - open);", false},
    {"squareroot", "x = squareroot(close);", false},
    {"square", "x = square(close);", false},
    {"power", "x = power(close, 2);", false},
    {"mod", "x = mod(10, 3);", false},
    {"round", "x = round(close / 3, 2);", false},
    {"floor", "x = floor(close);", false},
    {"ceil", "x = ceil(close);", false},
    {"intportion", "x = intportion(close);", false},
    {"fracportion", "x = fracportion(close);", false},
    {"log", "x = log(close);", false},
    {"expvalue", "x = expvalue(1);", false},
    {"sign", "x = sign(close - open);", false},
    {"sin", "x = sin(close);", false},
    {"cos", "x = cos(close);", false},
    {"tan", "x = tan(close);", false},
    {"arctan", "x = arctan(close);", false},
    {"month", "x = month(date);", false},
    {"year", "x = year(date);", false},
    {"currentdate", "x = currentdate;", false},
    {"currenttime", "x = currenttime;", false},
    {"alert", "if close > 1000000 then alert(\"high\"); end", false},
    {"numtostr", "s = numtostr(close, 2);", false},
    {"strlen", "x = strlen(\"abc\");", false},
    {"leftstr", "s = leftstr(\"abc\", 2);", false},
    {"rightstr", "s = rightstr(\"abc\", 2);", false},
    {"upperstr", "s = upperstr(\"abc\");", false},
    {"lowerstr", "s = lowerstr(\"ABC\");", false},
    {"instr", "x = instr(\"abc\", \"b\");", false},
    {"print", "if close > 1000000 then print(close); end", false},
    {"currentcontracts", "x = currentcontracts;", true},
    {"netprofit", "x = netprofit;", true},
    {"openpositionprofit", "x = openpositionprofit;", true},
    {"totaltrades", "x = totaltrades;", true},
    {"marketposition", "x = marketposition;", true},
    {"entryprice", "x = entryprice;", true},
    {"exitprice", "x = exitprice(1);", true},
    {"barsfromentry", "x = barsfromentry(1);", true},
    {"setstoploss", "setstoploss(100, 1);", true},
    {"setprofittarget", "setprofittarget(200);", true},
    {"setexitonclose", "setexitonclose;", true},
    {"setstoplosslx", "setstoplosslx(50);", true},
    {"setstoplosssx", "setstoplosssx(50);", true},
    {"setprofittargetlx", "setprofittargetlx(70);", true},
    {"setprofittargetsx", "setprofittargetsx(70);", true},
    {"setexitoncloselx", "setexitoncloselx;", true},
    {"setexitonclosesx", "setexitonclosesx;", true},
};

TEST_F(ShippedFormulas, EveryBuiltInWordCompilesAndRuns) {
  std::set<std::string> catalogue, tested;
  for (const std::string& name : QN2::FileManager::GetInstance()->BFuncNames()) catalogue.insert(name);
  for (const WordCase& c : kWords) tested.insert(c.word);
  EXPECT_EQ(catalogue, tested) << "each word of the catalogue has its case here";

  QN2::OHLCData data;
  FillSeries(data, SwingingWalk(80));  // past the strategies' look-back of 50 bars
  for (const WordCase& c : kWords) {
    SCOPED_TRACE(c.word);
    const std::string id = std::string("Word_") + c.word;
    const std::string source = std::string("var x = 0, s = \"\";\n") + c.statement + "\n" +
                               (c.signalOnly ? "buy next bar market;\n" : "plot1(x, \"X\");\n");
    CQLTransManager manager;
    manager.LoadCatalogues();
    try {
      if (c.signalOnly) {
        QN2::FormulaRow row(QN2::kFormulaRowSize);
        row[QN2::FD_ID] = row[QN2::FD_TITLE] = id;
        row[QN2::FD_CLS] = "lsi";
        row[QN2::FD_ATTRSET] = "0";
        QN2::FileManager::GetInstance()->SaveFile(row);
        manager.Verify("lsi", id, source, 0, 1);
      } else {
        StoreIndicator(id, source);
        manager.Verify("lid", id, source, 0, 1);
      }
    } catch (const Q2CompileException& e) {
      ADD_FAILURE() << "does not compile: " << CompileErrors(e);
      continue;
    }
    CQLCompiler::GetInstance()->Destroy();
    try {
      if (c.signalOnly) {
        QN2::Strategy* strategy = manager_.NewStrategy();
        strategy->Setup({id}, "lsi");
        strategy->ExecScript(data);
        EXPECT_FALSE(strategy->GetTradeLogs().empty()) << "the strategy ran";
        manager_.DelStrategy();
      } else {
        QN2::Indicator* indicator = manager_.NewIndicator();
        indicator->Setup(id, "lid", false);
        indicator->ExecScript(data);
        EXPECT_FALSE(indicator->IsFailed());
        EXPECT_NE(indicator->Line(0).ResultVector().back(), kNone) << "the indicator ran";
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "does not run: " << e.what();
    }
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// --- the indicators ------------------------------------------------------

using Line = std::vector<double>;

Line Closes(const std::vector<Bar>& bars) {
  Line out;
  for (const Bar& b : bars) out.push_back(b.close);
  return out;
}

// The simple average of the `length` values up to each; none before.
Line Average(const Line& values, int length) {
  Line out(values.size(), kNone);
  for (std::size_t i = length - 1; i < values.size(); ++i) {
    double sum = 0;
    for (int k = 0; k < length; ++k) sum += values[i - k];
    out[i] = sum / length;
  }
  return out;
}

// Exponential average from the first value on.
Line Exponential(const Line& values, int length) {
  Line out(values.size(), kNone);
  double e = values[0];
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) e = e + (values[i] - e) * 2 / (length + 1);
    out[i] = e;
  }
  return out;
}

Line Rsi(const Line& c, int length) {
  Line out(c.size(), kNone);
  double avgGain = 0, avgLoss = 0;
  for (std::size_t i = 1; i < c.size(); ++i) {
    const double change = c[i] - c[i - 1];
    const double gain = change > 0 ? change : 0, loss = change > 0 ? 0 : 0 - change;
    const int bars = static_cast<int>(i);
    if (bars <= length) {
      avgGain = avgGain + gain / length;
      avgLoss = avgLoss + loss / length;
    } else {
      avgGain = (avgGain * (length - 1) + gain) / length;
      avgLoss = (avgLoss * (length - 1) + loss) / length;
    }
    if (bars >= length) out[i] = avgGain + avgLoss > 0 ? 100 * avgGain / (avgGain + avgLoss) : 50;
  }
  return out;
}

std::vector<Line> Macd(const Line& c, int fast, int slow, int smooth) {
  const Line f = Exponential(c, fast), s = Exponential(c, slow);
  Line macd(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) macd[i] = f[i] - s[i];
  const Line signal = Exponential(macd, smooth);
  Line histogram(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) histogram[i] = macd[i] - signal[i];
  return {macd, signal, histogram};
}

std::vector<Line> Bollinger(const Line& c, int length, double width) {
  const Line middle = Average(c, length);
  Line upper(c.size(), kNone), lower(c.size(), kNone);
  for (std::size_t i = length - 1; i < c.size(); ++i) {
    double sum = 0;
    for (int k = 0; k < length; ++k) sum += (c[i - k] - middle[i]) * (c[i - k] - middle[i]);
    const double deviation = std::sqrt(sum / length);
    upper[i] = middle[i] + width * deviation;
    lower[i] = middle[i] - width * deviation;
  }
  return {middle, upper, lower};
}

std::vector<Line> Stochastic(const std::vector<Bar>& bars, int length, int smooth) {
  Line k(bars.size(), kNone), d(bars.size(), kNone);
  for (std::size_t i = length - 1; i < bars.size(); ++i) {
    double top = bars[i].high, bottom = bars[i].low;
    for (int j = 1; j < length; ++j) {
      top = std::max(top, bars[i - j].high);
      bottom = std::min(bottom, bars[i - j].low);
    }
    k[i] = top > bottom ? 100 * (bars[i].close - bottom) / (top - bottom) : 50;
    if (i + 1 >= static_cast<std::size_t>(length + smooth - 1)) {
      double sum = 0;
      for (int j = 0; j < smooth; ++j) sum += k[i - j];
      d[i] = sum / smooth;
    }
  }
  return {k, d};
}

struct IndicatorCase {
  std::string id;
  std::map<std::string, std::string> inputs;  // changed from the defaults
  std::vector<std::string> lineNames;
  std::function<std::vector<Line>(const std::vector<Bar>&)> reference;
  int drawRegion;  // 1 over the prices, 2 a pane of its own
};

std::string Differences(const Line& got, const Line& want) {
  std::ostringstream out;
  int shown = 0;
  for (std::size_t i = 0; i < want.size() && shown < 5; ++i) {
    const bool same = (got[i] == kNone || want[i] == kNone) ? got[i] == want[i]
                                                             : std::fabs(got[i] - want[i]) <= 1e-9 * (1 + std::fabs(want[i]));
    if (same) continue;
    out << " bar " << i << ": " << got[i] << " not " << want[i] << ";";
    ++shown;
  }
  return out.str();
}

TEST_F(ShippedFormulas, IndicatorsGiveTheValuesOfAPlainComputation) {
  const std::vector<Bar> bars = SwingingWalk(160);
  const Line c = Closes(bars);
  const IndicatorCase cases[] = {
      {"SMA", {}, {"SMA"}, [&](auto&) { return std::vector<Line>{Average(c, 25)}; }, 1},
      {"SMA", {{"length", "7"}}, {"SMA"}, [&](auto&) { return std::vector<Line>{Average(c, 7)}; }, 1},
      {"EMA", {}, {"EMA"}, [&](auto&) { return std::vector<Line>{Exponential(c, 25)}; }, 1},
      {"EMA", {{"length", "10"}}, {"EMA"}, [&](auto&) { return std::vector<Line>{Exponential(c, 10)}; }, 1},
      {"RSI", {}, {"RSI"}, [&](auto&) { return std::vector<Line>{Rsi(c, 14)}; }, 2},
      {"RSI", {{"length", "5"}}, {"RSI"}, [&](auto&) { return std::vector<Line>{Rsi(c, 5)}; }, 2},
      {"MACD", {}, {"MACD", "Signal", "Histogram"}, [&](auto&) { return Macd(c, 12, 26, 9); }, 2},
      {"MACD", {{"fastlength", "5"}, {"slowlength", "35"}, {"signallength", "5"}}, {"MACD", "Signal", "Histogram"},
       [&](auto&) { return Macd(c, 5, 35, 5); }, 2},
      {"Bollinger", {}, {"Middle", "Upper", "Lower"}, [&](auto&) { return Bollinger(c, 20, 2); }, 1},
      {"Bollinger", {{"length", "10"}, {"width", "1.5"}}, {"Middle", "Upper", "Lower"},
       [&](auto&) { return Bollinger(c, 10, 1.5); }, 1},
      {"Stochastic", {}, {"K", "D"}, [](auto& b) { return Stochastic(b, 14, 3); }, 2},
      {"Stochastic", {{"length", "5"}, {"smooth", "4"}}, {"K", "D"}, [](auto& b) { return Stochastic(b, 5, 4); }, 2},
  };
  QN2::OHLCData data;
  FillSeries(data, bars);
  for (const IndicatorCase& t : cases) {
    std::string name = t.id;
    for (const auto& [input, value] : t.inputs) name += " " + input + "=" + value;
    SCOPED_TRACE(name);
    QN2::Indicator* indicator = manager_.NewIndicator();
    indicator->Setup(t.id, "lid", false);
    for (const auto& [input, value] : t.inputs) indicator->SetIndiParam(input, value, 0);
    indicator->ExecScript(data);
    ASSERT_FALSE(indicator->IsFailed());
    EXPECT_EQ(indicator->DrawRegion(), t.drawRegion);
    const std::vector<Line> want = t.reference(bars);
    ASSERT_EQ(indicator->ResultLines().size(), want.size());
    for (std::size_t l = 0; l < want.size(); ++l) {
      EXPECT_EQ(indicator->LineProp(static_cast<int>(l)).name, t.lineNames[l]);
      const Line& got = indicator->Line(static_cast<int>(l)).ResultVector();
      ASSERT_EQ(got.size(), want[l].size());
      const std::string diff = Differences(got, want[l]);
      EXPECT_TRUE(diff.empty()) << t.lineNames[l] << ":" << diff;
      EXPECT_NE(got.back(), kNone);
    }
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// --- the strategies ------------------------------------------------------

struct Fill {
  int bar;
  int orderType;  // 0 buy, 2 sell short
  std::string name;
  double price;
  bool operator==(const Fill&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fill& f) {
  return out << "{bar " << f.bar << ", type " << f.orderType << ", " << f.name << ", " << f.price << "}";
}

// The entries of a strategy that reverses at the next bar's open whenever
// `wanted` asks for the other side; bars before the strategy's maximum
// look-back are not traded, nor is the last bar (no bar to fill on).
std::vector<Fill> Reversals(const std::vector<Bar>& bars, int firstBar,
                            const std::function<int(int)>& wanted, const std::string& buy, const std::string& sell) {
  std::vector<Fill> fills;
  int side = 0;
  for (int i = firstBar; i + 1 < static_cast<int>(bars.size()); ++i) {
    const int w = wanted(i);
    if (w == 0 || w == side) continue;
    fills.push_back({i + 1, w > 0 ? 0 : 2, w > 0 ? buy : sell, bars[i + 1].open});
    side = w;
  }
  return fills;
}

struct StrategyCase {
  std::string id;
  std::map<std::string, std::string> inputs;
  std::function<std::vector<Fill>(const std::vector<Bar>&, int)> reference;
};

std::vector<Fill> GoldenCross(const std::vector<Bar>& bars, int firstBar, int fast, int slow) {
  const Line c = Closes(bars);
  const Line f = Average(c, fast), s = Average(c, slow);
  // A cross needs both averages on the bar before; the first bar that runs
  // has no bar before it.
  return Reversals(
      bars, firstBar + 1,
      [&](int i) {
        if (f[i] > s[i] && f[i - 1] <= s[i - 1]) return 1;
        if (f[i] < s[i] && f[i - 1] >= s[i - 1]) return -1;
        return 0;
      },
      "Golden", "Dead");
}

std::vector<Fill> Breakout(const std::vector<Bar>& bars, int firstBar, int length) {
  return Reversals(
      bars, firstBar,
      [&](int i) {
        double top = bars[i - 1].high, bottom = bars[i - 1].low;
        for (int k = 2; k <= length; ++k) {
          top = std::max(top, bars[i - k].high);
          bottom = std::min(bottom, bars[i - k].low);
        }
        if (bars[i].close > top) return 1;
        if (bars[i].close < bottom) return -1;
        return 0;
      },
      "HighBreak", "LowBreak");
}

TEST_F(ShippedFormulas, StrategiesEnterAtThePlainCrossesAndBreakouts) {
  const std::vector<Bar> bars = SwingingWalk(400);
  const StrategyCase cases[] = {
      {"GoldenCross", {}, [](auto& b, int first) { return GoldenCross(b, first, 5, 25); }},
      {"GoldenCross", {{"fast", "3"}, {"slow", "12"}}, [](auto& b, int first) { return GoldenCross(b, first, 3, 12); }},
      {"Breakout", {}, [](auto& b, int first) { return Breakout(b, first, 20); }},
      {"Breakout", {{"length", "8"}}, [](auto& b, int first) { return Breakout(b, first, 8); }},
  };
  QN2::OHLCData data;
  FillSeries(data, bars);
  for (const StrategyCase& t : cases) {
    std::string name = t.id;
    for (const auto& [input, value] : t.inputs) name += " " + input + "=" + value;
    SCOPED_TRACE(name);
    QN2::Strategy* strategy = manager_.NewStrategy();
    strategy->Setup({t.id}, "msi");
    QN2::SySignal* signal = strategy->GetSySignal(t.id.c_str());
    ASSERT_NE(signal, nullptr);
    for (const auto& [input, value] : t.inputs) signal->SetIndiParam(input, value, 0);
    strategy->ExecScript(data);
    std::vector<Fill> got;
    for (const QN2::TradeLog& trade : strategy->GetTradeLogs())
      got.push_back({trade.entry.bar, trade.entry.orderType, trade.entry.orderName, trade.entry.price});
    const std::vector<Fill> want = t.reference(bars, strategy->GetTradeProp().maxBarsBack);
    ASSERT_GT(want.size(), 4u) << "the walk trades";
    EXPECT_EQ(got, want);
    manager_.DelStrategy();
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
