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
#include "QLGenerator.h"
#include "SignalCatalogue.h"
#include "StrategySections.h"
#include "../../strategy/kestrin/tests/KestrinCompile.h"

namespace {

namespace fs = std::filesystem;

// One bar in seconds: the candle spacing in FillSeries, and three of these put the market time
// past the last bar.
constexpr long kDay = 86400;
// The engine's marker for a bar without a value. The reference lines use the same marker, so "no
// value" can be compared with == on both sides.
constexpr double kNone = QN2::NO_VALUE;

// One candle's prices. Volume is left out because FillSeries gives all bars the same one, and the
// obv and moneyflow references build on that figure.
struct Bar {
  double open, high, low, close;
};

// A walk in quarter points that swings up and down over some fifty bars, so
// that averages cross and ranges break often.
std::vector<Bar> SwingingWalk(int count) {
  // The seed is fixed and the loop depends only on i, so each run gives the same bars and a
  // shorter walk is the beginning of a longer one. Changing the number or order of the next()
  // calls changes all prices after that point.
  std::vector<Bar> bars;
  uint32_t seed = 20261227;
  auto next = [&seed](int range) {
    // Unsigned 32-bit arithmetic wraps by definition, so the sequence is the same on each
    // platform. The upper 16 bits are used because the low bits of such a generator repeat after
    // short cycles.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
  };
  double close = 150;
  for (int i = 0; i < count; ++i) {
    // Integer division makes blocks of 25 bars: bars 0 to 24 drift up, 25 to 49 down, 50 to 74 up
    // again.
    const int drift = (i / 25) % 2 == 0 ? 1 : -1;
    // The gap from the last close is -2 to 2 quarters, so at most 0.50 either way. Quarters are
    // exact in binary, so equal prices compare as truly equal in the tie cases of the references.
    const double open = close + 0.25 * (next(5) - 2);
    // next(9) - 4 gives -4 to 4 quarters and the drift shifts that by two: -0.50 to 1.50 in a
    // rising block, -1.50 to 0.50 in a falling one. Bars against the drift therefore still occur.
    close = open + 0.25 * (next(9) - 4 + 2 * drift);
    // Built from the larger of open and close, so the high is never inside the body; the low below
    // mirrors it. Each shadow is 0 to 0.75 long, and a bar can have none.
    const double high = std::max(open, close) + 0.25 * next(4);
    const double low = std::min(open, close) - 0.25 * next(4);
    bars.push_back({open, high, low, close});
  }
  return bars;
}

// Daily bars from 2015-01-14 on; the last bar is complete.
void FillSeries(QN2::OHLCData& data, const std::vector<Bar>& bars) {
  // The symbol is described before the candles are filled in. Two decimals are enough to hold the
  // quarter points of the walk without rounding.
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
    // A constant volume keeps the volume functions easy to check: the references for obv and
    // moneyflow have this 100 written into them and must change with it.
    c.volume = 100;
  });
  // Market time is moved three days past the start of the last daily bar, which puts it beyond
  // that bar's end. The tests read values on the last bar and rely on it counting as finished.
  data.UpdateMarketTime(data.GetTime(data.GetALength() - 1) + 3 * kDay);
}

// Joins the exception's own message with one line for each recorded error, written as line:column
// and text, so that a failing formula can be found from the test output alone.
std::string CompileErrors(const Q2CompileException& e) {
  std::string text = e.sErrorMsg;
  for (const auto* r : e.vecErrorData)
    text += "\n  " + std::to_string(r->nLine) + ":" + std::to_string(r->nColumn) + " " + r->sErrorMsg;
  return text;
}

// Writes the text as an SQL string literal, doubling the quotes inside: it's becomes 'it''s'. A
// failed comparison of a row thus prints the expected column value in a form that fits an SQL
// statement.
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
  // For example " A=1 \r\n\r\nPLOTBAR=\n" and "A=1" both come out as "A=1\n". The order of the
  // entries is kept, so two columns with the same entries in another order still differ.
  std::string out, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    // A line of blanks has no first character to keep, and substr with npos as its start would
    // throw.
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
    // The process id and the test name keep tests that run at the same time in different processes
    // out of each other's folder.
    dir_ = fs::temp_directory_path() / ("oskavinpro_formulas_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run may have this name;
    // without the removal copy_file would fail on the files already there.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    // The tests save and verify rows, so they work on copies; the databases of the build stay as
    // they were for the next test.
    for (const char* file : {"sysdata2.db", "usrdata2.db", "msgdata2.db", "compiler_msg2.db"})
      fs::copy_file(fs::path(QN_HOME_DATA) / file, dir_ / file);
    // Kept before the change of directory, since TearDown has to leave the test's folder before it
    // can delete it.
    oldCwd_ = fs::current_path();
    fs::current_path(dir_ / "bin");
    // Set before the engine starts, so that a box raised during the start is recorded too. The
    // answer is IDOK each time, so no test waits for a user.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes_.push_back(caption + ": " + text);
      return IDOK;
    });
    init_qn2_strevo2(dir_.string().c_str());
    FInitMsgDb(dir_.string());
  }
  void TearDown() override {
    // The order matters: the engine is shut down while its folder still exists, then the hook
    // goes, then the working directory moves out, and only then is the folder deleted.
    shutdown_qn2_strevo2();
    // The hook captures this fixture by its pointer, so it must not stay set once the test object
    // is gone.
    platform::SetMessageBoxHook({});
    // With an error code the two file calls below report a failure instead of throwing, so a
    // cleanup problem does not turn into a test failure.
    std::error_code ignored;
    fs::current_path(oldCwd_, ignored);
    fs::remove_all(dir_, ignored);
  }

  static QN2::FormulaRow Row(const std::string& id, const std::string& cls) {
    return QN2::FileManager::GetInstance()->GetFile(id, cls, 0, true);
  }
  // Sorted by id, which is why the expected lists of ids have to be kept in that same order. The
  // class is put into the clause as it is, so it must not contain a quote.
  static QN2::FileManager::Rows Rows(const std::string& cls) {
    return QN2::FileManager::GetInstance()->GetFileList(" where cls = '" + cls + "' order by id asc");
  }
  // Saves a row marked as not verified for an indicator made by a test. Callers then run Verify on
  // the same id and class, and only after that Setup loads the formula by its id.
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

  // Each "caption: text" the hook received. Tests end by expecting none, so a problem that the
  // engine only reports in a box still fails them.
  std::vector<std::string> boxes_;
  // Built with the fixture, so it exists before SetUp starts the engine and until after TearDown
  // has shut it down. The indicators and strategies that the tests use through plain pointers are
  // made by it.
  QN2::IndiManager manager_;

 private:
  fs::path dir_;
  fs::path oldCwd_;
};

// --- the rows ----------------------------------------------------------

const std::vector<std::string> kIndicators = {"BearishEngulfing", "BearishHarami", "Bollinger", "BullishEngulfing",
                                              "BullishHarami",    "EMA",           "MACD",      "RSI",
                                              "SMA",              "Stochastic"};
// Both this list and the two beside it are compared with rows sorted by id, and the later tests
// loop over them, so a new formula must be added at its sorted place.
const std::vector<std::string> kStrategies = {"Breakout", "GoldenCross"};
// The user functions: the ones the formula language's cross operators call
// (crossover, crossunder) and the ones the strategy wizard's formulas call.
const std::vector<std::string> kFunctions = {
    "atr",           "avg",          "bollingerband", "c", "c_bearengulfing", "c_bullengulfing", "c_doji",
    "c_eveningstar", "c_hammer",     "c_hangingman",  "c_morningstar",   "cci",             "countif",
    "crossover",     "crossunder",   "dmiminus",      "dmiplus",         "fastd",           "fastk",
    "h",             "highest",      "keltnerchannel", "l",              "linearregvalue", "lowest",       "macd",            "momentum",
    "moneyflow",     "o",            "obv",           "percentr",      "psychological",   "rateofchange",    "rsi",
    "slowd",         "slowk",        "swinghigh",     "swinghighbar",    "swingindex",      "swinglow",
    "swinglowbar",   "trix",         "xavg"};

// Whole lists are compared, so an extra row fails as well as a missing one. The class "lsi" must
// be empty in the shipped databases; the test of the built-in words stores rows of that class, but
// only in its own copy.
TEST_F(ShippedFormulas, TheInstallationShipsTheIndicatorsAndTheStrategies) {
  std::vector<std::string> indicators, strategies, functions;
  for (const auto& row : Rows("lid")) indicators.push_back(row[QN2::FD_ID]);
  for (const auto& row : Rows("msi")) strategies.push_back(row[QN2::FD_ID]);
  for (const auto& row : Rows("lfn")) functions.push_back(row[QN2::FD_ID]);
  EXPECT_EQ(indicators, kIndicators);
  EXPECT_EQ(strategies, kStrategies);
  EXPECT_EQ(functions, kFunctions);
  EXPECT_TRUE(Rows("lsi").empty());
  std::vector<std::string> builtIn;
  for (const auto& row : Rows("bid")) builtIn.push_back(row[QN2::FD_ID]);
  EXPECT_EQ(builtIn, (std::vector<std::string>{"ILMOK", "OHLC"})) << "the Ichimoku lines and the price chart";
}

// Each shipped row holds what the verification writes for its source: the
// template of its source with its inputs, the entries of its parameter
// text and its attribute bits (indicators: also their name/type text and
// the entries of their plot properties).
// Strategies keep an empty prototype: the strategy wizard lists only the
// strategies whose prototype holds its own document. A function's source
// is kept as written; its prototype is its catalogue entry.
TEST_F(ShippedFormulas, EveryRowIsWhatTheVerificationWrites) {
  // Pairs of id and class, since a row is looked up by both and the class decides below how the
  // formula is verified.
  std::vector<std::pair<std::string, std::string>> formulas;
  for (const std::string& id : kIndicators) formulas.emplace_back(id, "lid");
  for (const std::string& id : kStrategies) formulas.emplace_back(id, "msi");
  for (const std::string& id : kFunctions) formulas.emplace_back(id, "lfn");
  for (const auto& [id, cls] : formulas) {
    SCOPED_TRACE(cls + " " + id);
    // Taken as a copy before the verification runs, because Verify writes the row of the same id
    // and class and the shipped values would otherwise be lost.
    const QN2::FormulaRow shipped = Row(id, cls);
    // An assertion that ends the test, since the lines below index the row by column and would
    // read past the end of a shorter one.
    ASSERT_EQ(shipped.size(), QN2::kFormulaRowSize);
    EXPECT_EQ(shipped[QN2::FD_VERIFIED], "1");
    EXPECT_EQ(shipped[QN2::FD_PASSWORD], "");
    EXPECT_EQ(shipped[QN2::FD_READONLY], "0");
    EXPECT_FALSE(shipped[QN2::FD_DESC].empty());
    CQLTransManager manager;
    // The stored text is a template whose inputs are held in the parameter column, so the two are
    // joined again before there is a source to compile.
    const std::string source = manager.ApplyParameters(shipped[QN2::FD_EXPR], shipped[QN2::FD_PARAMETER]);
    int attrset = 0;
    try {
      manager.LoadCatalogues();
      // Verify stores its result, so the attribute bits of indicators and functions are read back
      // from the row. Strategies are only put through CheckCompile, and their bits come straight
      // from the compiler.
      if (cls != "msi") {
        manager.Verify(cls, id, source, manager.GetReturnType(shipped[QN2::FD_PROTOTYPE]), 1);
        attrset = std::atoi(Row(id, cls)[QN2::FD_ATTRSET].c_str());
      } else {
        manager.CheckCompile(cls, id, source, 1);
        // Has to be read before Destroy below, which does away with the compiler instance that
        // holds the bits.
        attrset = CQLCompiler::GetInstance()->GetAttrSet();
      }
    } catch (const Q2CompileException& e) {
      ADD_FAILURE() << "does not compile: " << CompileErrors(e);
      // Without a successful compile there is nothing to compare, so the loop goes on to the next
      // formula and one bad formula does not hide the others.
      continue;
    }
    CQLCompiler::GetInstance()->Destroy();
    const QN2::FormulaRow verified = Row(id, cls);
    struct Field {
      const char* name;
      std::string shipped, verified;
    };
    // The property and parameter columns go through Entries because line ends and blanks may
    // differ there; the other columns must match to the character. Strategies are held to an empty
    // prototype whatever the row says after the check.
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
  // The message is only evaluated when the expectation fails, that is when there is at least one
  // box, so front() is not called on an empty list. The other tests end the same way.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// --- the built-in words --------------------------------------------------

// One statement per word of the catalogue; signal-only words run in a
// strategy, the others in an indicator.
struct WordCase {
  // Must be spelled as the catalogue has it, since the test compares the two sets of names. It
  // also becomes part of the row's id, as in "Word_floor".
  const char* word;
  // May set x or s, which the generated source declares as a number and as a string. No other
  // variable is declared for it.
  const char* statement;
  bool signalOnly;
};
// A word added to the catalogue needs a line here and a removed one must leave, or the comparison
// of the sets fails.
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
    {"setstoplosspercentlx", "setstoplosspercentlx(2);", true},
    {"setstoplosspercentsx", "setstoplosspercentsx(2);", true},
    {"setprofittargetpercentlx", "setprofittargetpercentlx(5);", true},
    {"setprofittargetpercentsx", "setprofittargetpercentsx(5);", true},
    {"setprofittargetlx", "setprofittargetlx(70);", true},
    {"setprofittargetsx", "setprofittargetsx(70);", true},
    {"setexitoncloselx", "setexitoncloselx;", true},
    {"setexitonclosesx", "setexitonclosesx;", true},
};

TEST_F(ShippedFormulas, EveryBuiltInWordCompilesAndRuns) {
  std::set<std::string> catalogue, tested;
  // Sets make the comparison independent of the order in which the catalogue and the table list
  // their words.
  for (const std::string& name : QN2::FileManager::GetInstance()->BFuncNames()) catalogue.insert(name);
  for (const WordCase& c : kWords) tested.insert(c.word);
  EXPECT_EQ(catalogue, tested) << "each word of the catalogue has its case here";

  QN2::OHLCData data;
  FillSeries(data, SwingingWalk(80));  // past the strategies' look-back of 50 bars
  for (const WordCase& c : kWords) {
    SCOPED_TRACE(c.word);
    const std::string id = std::string("Word_") + c.word;
    // For floor the source is: var x = 0, s = ""; then x = floor(close); then plot1(x, "X"). A
    // statement that only sets s leaves x at 0, so there is still a value to plot. A strategy gets
    // an unconditional buy instead, so that it has a trade to show.
    const std::string source = std::string("var x = 0, s = \"\";\n") + c.statement + "\n" +
                               (c.signalOnly ? "buy next bar market;\n" : "plot1(x, \"X\");\n");
    CQLTransManager manager;
    manager.LoadCatalogues();
    try {
      if (c.signalOnly) {
        // A signal's row needs its own class, so StoreIndicator does not fit. The source is not
        // put into the row here; Verify receives it as an argument.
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
        // The buy order stands on each bar that runs, so an empty trade log means that the script
        // did not get through its bars.
        EXPECT_FALSE(strategy->GetTradeLogs().empty()) << "the strategy ran";
        manager_.DelStrategy();
      } else {
        QN2::Indicator* indicator = manager_.NewIndicator();
        indicator->Setup(id, "lid", false);
        indicator->ExecScript(data);
        EXPECT_FALSE(indicator->IsFailed());
        // The last bar is checked because it is reached only if the script went through the whole
        // series, and a look-back at the start cannot leave it empty.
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

// The references for closes work on a plain list of numbers, so the same Average and Exponential
// also serve for derived lines such as the MACD.
Line Closes(const std::vector<Bar>& bars) {
  Line out;
  for (const Bar& b : bars) out.push_back(b.close);
  return out;
}

// The simple average of the `length` values up to each; none before.
Line Average(const Line& values, int length) {
  // Average({1, 2, 6}, 3) gives none, none, 3. Each sum is made afresh rather than carried along,
  // so no rounding error builds up over the bars. The length must be at least 1.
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
  // The first value is the seed, so there must be at least one. Unlike Average, this gives a value
  // on each bar, however long the average is.
  double e = values[0];
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The new value weighs 2 / (length + 1): with length 3 a step from 10 to 20 gives 10 + 10 * 2
    // / 4 = 15. The difference is multiplied first; 2 / (length + 1) on its own would be an
    // integer division and give 0.
    if (i > 0) e = e + (values[i] - e) * 2 / (length + 1);
    out[i] = e;
  }
  return out;
}

// Works in two phases: the first length changes build up a plain mean, later ones are blended in
// with weight 1 / length. With length 2 and closes 10, 12, 11, 14 the averages at bar 2 are gain 1
// and loss 0.5, which gives 66.67; at bar 3 they are 2 and 0.25, which gives 88.89.
Line Rsi(const Line& c, int length) {
  Line out(c.size(), kNone);
  double avgGain = 0, avgLoss = 0;
  // Bar 0 has no change, so i is also the number of changes seen so far, and the first result
  // falls on bar length, not on length - 1.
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
    // When no price has moved both averages are 0, and the middle value 50 stands in for 0 / 0.
    if (bars >= length) out[i] = avgGain + avgLoss > 0 ? 100 * avgGain / (avgGain + avgLoss) : 50;
  }
  return out;
}

// Returned in the order of the plots: MACD, signal, histogram. Both averages start from the same
// first close, so the first MACD value is 0 and the signal line starts from there.
std::vector<Line> Macd(const Line& c, int fast, int slow, int smooth) {
  const Line f = Exponential(c, fast), s = Exponential(c, slow);
  Line macd(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) macd[i] = f[i] - s[i];
  const Line signal = Exponential(macd, smooth);
  Line histogram(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) histogram[i] = macd[i] - signal[i];
  return {macd, signal, histogram};
}

// The deviation divides by length, not length - 1. For closes 10 and 14 with length 2 the middle
// is 12 and the deviation 2, so a width of 2 gives 16 and 8. The order middle, upper, lower must
// match the names in the cases.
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

// K needs length bars, and D needs smooth values of K on top of that. With 14 and 3, K starts at
// bar 13 and D at bar 15.
std::vector<Line> Stochastic(const std::vector<Bar>& bars, int length, int smooth) {
  Line k(bars.size(), kNone), d(bars.size(), kNone);
  for (std::size_t i = length - 1; i < bars.size(); ++i) {
    double top = bars[i].high, bottom = bars[i].low;
    for (int j = 1; j < length; ++j) {
      top = std::max(top, bars[i - j].high);
      bottom = std::min(bottom, bars[i - j].low);
    }
    // The place of the close within the range: between 90 and 110 a close of 105 gives 75. A range
    // of no height gives 50 instead of a division by zero.
    k[i] = top > bottom ? 100 * (bars[i].close - bottom) / (top - bottom) : 50;
    // Keeps D from adding K values that are still the no-value marker: for 14 and 3 the condition
    // first holds at i = 15, which averages K of bars 13, 14 and 15.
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
  // Only the inputs named here are set; an empty map tests the defaults stored in the shipped row.
  std::map<std::string, std::string> inputs;  // changed from the defaults
  // In plot order, since it is indexed together with the reference lines: entry l names line l of
  // both the indicator and the reference.
  std::vector<std::string> lineNames;
  std::function<std::vector<Line>(const std::vector<Bar>&)> reference;
  int drawRegion;  // 1 over the prices, 2 a pane of its own
};

// Returns an empty text when the lines agree, else the first five bars that differ, so that a
// formula wrong throughout does not flood the output. It reads got up to want's length; callers
// make sure that the sizes are equal.
std::string Differences(const Line& got, const Line& want) {
  std::ostringstream out;
  int shown = 0;
  for (std::size_t i = 0; i < want.size() && shown < 5; ++i) {
    // A missing value only matches a missing value. Otherwise the tolerance grows with the size of
    // the number: about 1.5e-7 for a price of 150, and 1e-9 near zero. Not-a-number fails the
    // comparison and so counts as a difference.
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
  // Most references use the closes captured above and ignore their argument; that is right only
  // because t.reference is called with the same bars. A case with changed inputs shows that an
  // input really reaches the formula.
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
    // The inputs come out in key order, so the second MACD case is traced as "MACD fastlength=5
    // signallength=5 slowlength=35".
    for (const auto& [input, value] : t.inputs) name += " " + input + "=" + value;
    SCOPED_TRACE(name);
    QN2::Indicator* indicator = manager_.NewIndicator();
    indicator->Setup(t.id, "lid", false);
    // Inputs are passed as text, after Setup has loaded the formula and before the run that is to
    // use them.
    for (const auto& [input, value] : t.inputs) indicator->SetIndiParam(input, value, 0);
    indicator->ExecScript(data);
    ASSERT_FALSE(indicator->IsFailed());
    EXPECT_EQ(indicator->DrawRegion(), t.drawRegion);
    const std::vector<Line> want = t.reference(bars);
    // Ends the test on a mismatch, because the loop below indexes the indicator's lines and
    // lineNames by the reference's count.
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

// The Ichimoku chart's row: five lines over the prices with the usual
// periods, computed by the engine itself.
TEST_F(ShippedFormulas, TheIchimokuRowDrawsItsFiveLinesWithTheUsualPeriods) {
  const std::vector<Bar> bars = SwingingWalk(160);
  QN2::OHLCData data;
  FillSeries(data, bars);
  // This chart comes from a "bid" row, not from a source the test could change, so its legends,
  // shift and band settings are checked against fixed values.
  QN2::Indicator* ichimoku = manager_.NewIndicator();
  ichimoku->Setup("ILMOK", "bid", false);
  ichimoku->ExecScript(data);
  ASSERT_FALSE(ichimoku->IsFailed());
  EXPECT_EQ(ichimoku->GetTitle(), "ILMOK");
  EXPECT_EQ(ichimoku->DrawRegion(), 1) << "over the prices";
  ASSERT_EQ(ichimoku->ResultLines().size(), 5u);
  const char* legends[] = {"StandardLine(26)", "TurningLine(9)", "Preceding1Span(26)", "Preceding2Span(52)",
                           "DelaytedLine(26)"};
  for (int l = 0; l < 5; ++l) EXPECT_EQ(ichimoku->LineProp(l).legend, legends[l]) << l;
  // The shift is one less than the period of 26, as the current bar counts as the first of the 26.
  // The last check in this test uses the same 25.
  EXPECT_EQ(ichimoku->LineProp(2).shift, 25);
  // The two leading spans are the cloud: a filled pair, each side in a
  // dark shade of its span's colour, so that the candles stay readable.
  EXPECT_EQ(ichimoku->LineProp(2).bandRole, 1);
  EXPECT_EQ(ichimoku->LineProp(3).bandRole, 2);
  EXPECT_EQ(ichimoku->LineProp(2).bandFillColor, 0x003C00);
  EXPECT_EQ(ichimoku->LineProp(3).bandFillColor, 0x00264C);
  for (int l : {0, 1, 4}) EXPECT_EQ(ichimoku->LineProp(l).bandRole, 0) << l;
  // The mid-range of the last 26 and 9 bars at the last bar.
  const auto midRange = [&](int period) {
    // Starts from the last bar and then covers the last period bars: for 9 of 160 bars these are
    // 151 to 159. The result is the middle between the highest high and the lowest low, not an
    // average of closes.
    double high = bars.back().high, low = bars.back().low;
    for (std::size_t i = bars.size() - period; i < bars.size(); ++i) {
      high = std::max(high, bars[i].high);
      low = std::min(low, bars[i].low);
    }
    return (high + low) / 2;
  };
  const int last = static_cast<int>(bars.size()) - 1;
  EXPECT_DOUBLE_EQ(ichimoku->Line(0).ResultVector()[last], midRange(26));
  EXPECT_DOUBLE_EQ(ichimoku->Line(1).ResultVector()[last], midRange(9));
  // The close of the last bar is drawn 25 places to the left, so it is read at last - 25.
  EXPECT_DOUBLE_EQ(ichimoku->Line(4).ResultVector()[last - 25], bars.back().close) << "26 bars back";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The candle patterns: each is listed by the candle-pattern screen (bit
// 0x200), draws triangles over the prices and marks exactly the bars where
// its two candles stand as its name says, at the low (rising patterns,
// upward triangles) or the high (falling ones, downward triangles).
TEST_F(ShippedFormulas, EachCandlePatternMarksTheBarsOfItsTwoCandles) {
  // Before every case a quiet run of small candles that form no pattern
  // (each opens where the last closed, all rising): bar 0 to 3.
  const std::vector<Bar> quiet = {{100, 101, 99.5, 100.5}, {100.5, 101.5, 100, 101}, {101, 102, 100.5, 101.5},
                                  {101.5, 102.5, 101, 102}};
  // Two candles with a body from 100 to 104, wide enough to hold the smaller second candle of a
  // harami, in each direction.
  const Bar fallingWide{104, 104.5, 99.5, 100}, risingWide{100, 104.5, 99.5, 104};
  struct Case {
    const char* id;
    int style;
    // In the first case a fall from 103 to 102 is followed by a rise from 101.5 to 103.5, which
    // covers it, so the mark stands at the second low, 101. In the second case the rise from 102.5
    // to 102.8 stays inside the first body and nothing is marked.
    Bar first, second;  // bars 4 and 5
    bool marked;
    // Chooses the price at which a mark is expected; it has no effect in the cases that are not
    // marked.
    bool atLow;
  } cases[] = {
      {"BullishEngulfing", 20, {103, 103.5, 101.5, 102}, {101.5, 104, 101, 103.5}, true, true},
      {"BullishEngulfing", 20, {103, 103.5, 101.5, 102}, {102.5, 103, 102, 102.8}, false, true},  // inside: harami
      {"BearishEngulfing", 21, {102, 103.5, 101.5, 103}, {103.5, 104, 101, 101.5}, true, false},
      {"BearishEngulfing", 21, {103, 103.5, 101.5, 102}, {101, 102, 100, 101.5}, false, false},  // the second rises
      {"BullishHarami", 20, fallingWide, {101, 103, 100.5, 102.5}, true, true},
      {"BullishHarami", 20, fallingWide, {99, 105, 98, 104.5}, false, true},  // engulfing, not inside
      {"BearishHarami", 21, risingWide, {103, 103.5, 100.5, 101}, true, false},
      {"BearishHarami", 21, risingWide, {103, 103.5, 100.5, 103.5}, false, false},  // no falling body
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.marked ? " marked" : " not marked"));
    std::vector<Bar> bars = quiet;
    bars.push_back(c.first);
    bars.push_back(c.second);
    QN2::OHLCData data;
    FillSeries(data, bars);
    QN2::Indicator* pattern = manager_.NewIndicator();
    pattern->Setup(c.id, "lid", false);
    // Read after Setup and before any run, so the bit has to come from the stored formula and not
    // from something the script does.
    EXPECT_EQ(pattern->GetAttrSet() & 0x200, 0x200) << "listed as a candle pattern";
    pattern->ExecScript(data);
    ASSERT_FALSE(pattern->IsFailed());
    EXPECT_EQ(pattern->DrawRegion(), 1) << "over the prices";
    ASSERT_EQ(pattern->ResultLines().size(), 1u);
    EXPECT_EQ(pattern->LineProp(0).style, c.style);
    const std::vector<double>& marks = pattern->Line(0).ResultVector();
    ASSERT_EQ(marks.size(), bars.size());
    // All bars but the last must stay empty, including bar 4, where only the first of the two
    // candles is there.
    for (size_t i = 0; i + 1 < bars.size(); ++i) EXPECT_EQ(marks[i], kNone) << "bar " << i;
    // The mark is a price copied from the bar, so it is compared exactly and not within a
    // tolerance.
    EXPECT_EQ(marks.back(), c.marked ? (c.atLow ? c.second.low : c.second.high) : kNone);
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(ShippedFormulas, TheMacdHistogramIsDrawnAsBars) {
  // No series is run here: the plots and their styles are expected to be known from Setup alone.
  QN2::Indicator* macd = manager_.NewIndicator();
  macd->Setup("MACD", "lid", false);
  ASSERT_EQ(macd->ResultLines().size(), 3u);
  EXPECT_EQ(macd->LineProp(0).style, 1) << "the MACD line";
  EXPECT_EQ(macd->LineProp(1).style, 1) << "the signal line";
  EXPECT_EQ(macd->LineProp(2).style, 8) << "the histogram from the zero line";
}

// --- the strategies ------------------------------------------------------

struct Fill {
  int bar;
  int orderType;  // 0 buy, 2 sell short
  std::string name;
  double price;
  bool operator==(const Fill&) const = default;
};

// Lets a failed comparison of two entry lists print its elements readably.
std::ostream& operator<<(std::ostream& out, const Fill& f) {
  return out << "{bar " << f.bar << ", type " << f.orderType << ", " << f.name << ", " << f.price << "}";
}

// The entries of a strategy that reverses at the next bar's open whenever
// `wanted` asks for the other side; bars before the strategy's maximum
// look-back are not traded, nor is the last bar (no bar to fill on).
std::vector<Fill> Reversals(const std::vector<Bar>& bars, int firstBar,
                            const std::function<int(int)>& wanted, const std::string& buy, const std::string& sell) {
  std::vector<Fill> fills;
  // Starts without a position, so the first signal trades whichever side it asks for; after that
  // only the opposite side does.
  int side = 0;
  for (int i = firstBar; i + 1 < static_cast<int>(bars.size()); ++i) {
    const int w = wanted(i);
    // Skips bars that ask for nothing and repeated signals for the side already held. If bars 50
    // to 54 ask for 0, 1, 1, 0, -1, the entries are a buy at bar 52 and a short at bar 55.
    if (w == 0 || w == side) continue;
    // The signal is known at the close of bar i and filled at the open of bar i + 1; the loop's
    // bound makes sure that this bar exists.
    fills.push_back({i + 1, w > 0 ? 0 : 2, w > 0 ? buy : sell, bars[i + 1].open});
    side = w;
  }
  return fills;
}

struct StrategyCase {
  std::string id;
  std::map<std::string, std::string> inputs;
  // Receives the bars and the first bar the strategy runs on, which is known only once the
  // strategy has been set up.
  std::function<std::vector<Fill>(const std::vector<Bar>&, int)> reference;
};

// The first bar must be at least slow - 1. Otherwise the comparison would read the no-value marker
// of the slow average as if it were a price.
std::vector<Fill> GoldenCross(const std::vector<Bar>& bars, int firstBar, int fast, int slow) {
  const Line c = Closes(bars);
  const Line f = Average(c, fast), s = Average(c, slow);
  // A cross needs both averages on the bar before; the first bar that runs
  // has no bar before it.
  return Reversals(
      bars, firstBar + 1,
      [&](int i) {
        // Strict on this bar but not on the one before, so averages that were equal and now part
        // count as a cross. Fast 149.9 then 150.3 against slow 150.0 then 150.1 is an upward
        // cross.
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
        // The range is made of the length bars before bar i and leaves bar i out: a close can not
        // be above its own high, so with bar i included there would be no breakout at all. The
        // first bar must be at least length.
        double top = bars[i - 1].high, bottom = bars[i - 1].low;
        for (int k = 2; k <= length; ++k) {
          top = std::max(top, bars[i - k].high);
          bottom = std::min(bottom, bars[i - k].low);
        }
        // Strict, so a close that only touches the old high or low does not trade.
        if (bars[i].close > top) return 1;
        if (bars[i].close < bottom) return -1;
        return 0;
      },
      "HighBreak", "LowBreak");
}

TEST_F(ShippedFormulas, StrategiesEnterAtThePlainCrossesAndBreakouts) {
  // Long enough for several of the 50-bar swings after the look-back, so that both strategies turn
  // their position more than four times.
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
    // The inputs belong to the signal inside the strategy, not to the strategy itself, so the
    // signal is fetched by its id first.
    QN2::SySignal* signal = strategy->GetSySignal(t.id.c_str());
    ASSERT_NE(signal, nullptr);
    for (const auto& [input, value] : t.inputs) signal->SetIndiParam(input, value, 0);
    strategy->ExecScript(data);
    std::vector<Fill> got;
    // Only the entry side of each trade is taken. As the strategies reverse, the exits are not
    // compared on their own.
    for (const QN2::TradeLog& trade : strategy->GetTradeLogs())
      got.push_back({trade.entry.bar, trade.entry.orderType, trade.entry.orderName, trade.entry.price});
    // The look-back comes from the strategy's own properties, so the reference starts on the same
    // bar as the engine even if that setting changes.
    const std::vector<Fill> want = t.reference(bars, strategy->GetTradeProp().maxBarsBack);
    // Two empty lists would compare as equal, so a walk without trades must not pass unnoticed.
    ASSERT_GT(want.size(), 4u) << "the walk trades";
    EXPECT_EQ(got, want);
    manager_.DelStrategy();
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// --- the user functions ----------------------------------------------------

// Plain computations of the functions; `first` is the first bar the formula
// runs on: functions that carry a value from bar to bar start there.
struct Series {
  const std::vector<Bar>& bars;
  int first;
  // Bars before the series read as not a number, so that a formula that
  // runs before it has the bars it looks back on shows as a difference.
  double o(int i) const { return i < 0 ? std::nan("") : bars[i].open; }
  // Only the lower end is guarded. The formulas look back from bar i and must not ask for a bar
  // after the last one.
  double h(int i) const { return i < 0 ? std::nan("") : bars[i].high; }
  double l(int i) const { return i < 0 ? std::nan("") : bars[i].low; }
  double c(int i) const { return i < 0 ? std::nan("") : bars[i].close; }
  int size() const { return static_cast<int>(bars.size()); }
};

using Formula = std::function<double(const Series&, int)>;

// Calls value with offsets 0 to length - 1, where 0 is the current bar. Mean, Top and Bottom
// instead hand absolute bar numbers to their callback, so a callback for one does not fit the
// other.
double Sum(int length, const std::function<double(int)>& value) {
  double total = 0;
  for (int k = 0; k < length; ++k) total += value(k);
  return total;
}
// For i = 50 and length 3 it reads bars 50, 49 and 48. The series argument is not used; the
// callback brings its own.
double Mean(const Series&, int i, int length, const std::function<double(int)>& at) {
  return Sum(length, [&](int k) { return at(i - k); }) / length;
}
// Starts from bar i itself, so a length of 1 gives that bar's value.
double Top(int i, int length, const std::function<double(int)>& at) {
  double top = at(i);
  for (int k = 1; k < length; ++k) top = std::max(top, at(i - k));
  return top;
}
double Bottom(int i, int length, const std::function<double(int)>& at) {
  double bottom = at(i);
  for (int k = 1; k < length; ++k) bottom = std::min(bottom, at(i - k));
  return bottom;
}
// The range of the bar, stretched to include the last close. With a high of 105, a low of 102 and
// a last close of 100 it is 5, not 3.
double TrueRange(const Series& s, int i) { return std::max(s.h(i), s.c(i - 1)) - std::min(s.l(i), s.c(i - 1)); }

// An exponential average of `at` seeded with its value on the first bar.
Line ExponentialFrom(const Series& s, int length, const std::function<double(int)>& at) {
  Line out(s.size(), kNone);
  // The seed is taken at the first bar the formula runs on, not at bar 0. The value depends on
  // where the average starts, so another start would differ from the engine on many bars.
  double e = at(s.first);
  for (int i = s.first; i < s.size(); ++i) {
    if (i > s.first) e = e + (at(i) - e) * 2 / (length + 1);
    out[i] = e;
  }
  return out;
}

// Wilder's average from the first bar: the mean of the first length
// values, then each new value weighs 1 / length.
Line WilderFrom(const Series& s, int length, const std::function<double(int)>& at) {
  Line out(s.size(), kNone);
  double a = 0;
  for (int i = s.first; i < s.size(); ++i) {
    const int count = i - s.first + 1;
    // With length 2 the values 4, 6, 10 give 2, 5, 7.5. Before length values are in, the result is
    // only part of the mean, so a user of this line must wait or take a ratio of two such lines.
    a = count <= length ? a + at(i) / length : (a * (length - 1) + at(i)) / length;
    out[i] = a;
  }
  return out;
}

// Scale from 0 at the lowest low to 100 at the highest high, and 50 for a range of no height. The
// fastd, slowk and slowd cases average this value over several bars.
double FastK(const Series& s, int i, int length) {
  const double top = Top(i, length, [&](int j) { return s.h(j); });
  const double bottom = Bottom(i, length, [&](int j) { return s.l(j); });
  return top > bottom ? 100 * (s.c(i) - bottom) / (top - bottom) : 50;
}

// Looks back from bar i for the instance-th turning point and gives its price, or with bar set how
// many bars ago it was. Fewer turning points than asked for give -1. With strength 1 and highs of
// 3, 5, 4 from the newest back, it finds 5, one bar ago.
double Swing(const Series& s, int i, bool high, int instance, int strength, int length, bool bar) {
  auto p = [&](int j) { return high ? s.h(j) : s.l(j); };
  int found = 0;
  // Starts at strength because a turning point needs that many newer bars beside it. The length is
  // exclusive, so strength 5 and length 6 leave just one candidate, and the oldest bar read is
  // length - 1 + strength back.
  for (int j = strength; j < length; ++j) {
    bool pivot = true;
    for (int k = 1; k <= strength; ++k) {
      const double newer = p(i - j + k), older = p(i - j - k);
      // Newer bars must stay strictly inside the point, while older ones may equal it. Of two
      // equal tops close together, only the newer one counts.
      if (high ? (newer >= p(i - j) || older > p(i - j)) : (newer <= p(i - j) || older < p(i - j))) pivot = false;
    }
    if (pivot && ++found == instance) return bar ? j : p(i - j);
  }
  return -1;
}

// A straight line fitted to the closes, with x counting bars back, so rising prices give a
// negative slope. For closes 10, 12, 14 the slope is -2 and the value at the current bar 14; three
// bars ahead it is 14 + 2 * 3 = 20. The length must be at least 2, or the divisor is zero.
double Regression(const Series& s, int i, int length, int ahead) {
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int k = 0; k < length; ++k) {
    sx += k;
    sy += s.c(i - k);
    sxy += k * s.c(i - k);
    sxx += k * k;
  }
  const double slope = (length * sxy - sx * sy) / (length * sxx - sx * sx);
  return (sy - slope * sx) / length - slope * ahead;
}

// The typical price that the cci and moneyflow references share.
double Typical(const Series& s, int i) { return (s.h(i) + s.l(i) + s.c(i)) / 3; }

struct FunctionCase {
  // Up to the first space this is the function's name, by which the test checks that each function
  // is covered; the rest only tells cases of one function apart.
  const char* name;
  std::string statement;  // sets x
  // Whole lines for functions that carry values, else one value a bar.
  std::function<Line(const Series&)> reference;
  // Those bars are left out of the comparison. A function that reads the last three values of an
  // inner series needs a few bars before its own history is filled.
  int settle;  // bars after the first that depend on values before it
};

Line Each(const Series& s, const Formula& f) {
  Line out(s.size(), kNone);
  for (int i = s.first; i < s.size(); ++i) out[i] = f(s, i);
  return out;
}
// Turns a formula for one bar into one for the whole line. The formula is copied into the result,
// so the temporary lambda given in the table may go.
std::function<Line(const Series&)> PerBar(Formula f) {
  return [f](const Series& s) { return Each(s, f); };
}
// Turns a condition into 1 or 0, which is what the test formulas plot and what lets Sum count how
// often a condition held.
double Flag(bool b) { return b ? 1 : 0; }

TEST_F(ShippedFormulas, FunctionsGiveTheValuesOfAPlainComputation) {
  const std::vector<Bar> bars = SwingingWalk(240);
  // The returned lambda keeps a reference to the series, so it may be used only inside the
  // reference call that received it.
  auto closeAt = [](const Series& s) { return [&s](int j) { return s.c(j); }; };
  const FunctionCase cases[] = {
      {"avg", "x = avg(close, 10);", PerBar([](auto& s, int i) { return Mean(s, i, 10, [&](int j) { return s.c(j); }); }), 0},
      {"c", "x = c;", PerBar([](auto& s, int i) { return s.c(i); }), 0},
      {"o", "x = o;", PerBar([](auto& s, int i) { return s.o(i); }), 0},
      {"h", "x = highest(h, 4);", PerBar([](auto& s, int i) { return Top(i, 4, [&](int j) { return s.h(j); }); }), 4},
      {"l", "x = l - avg(l, 3);",
       PerBar([](auto& s, int i) { return s.l(i) - Mean(s, i, 3, [&](int j) { return s.l(j); }); }), 3},
      {"avg of the open", "x = avg(open, 3);", PerBar([](auto& s, int i) { return Mean(s, i, 3, [&](int j) { return s.o(j); }); }), 0},
      {"xavg", "x = xavg(close, 10);", [&](auto& s) { return ExponentialFrom(s, 10, closeAt(s)); }, 0},
      {"highest", "x = highest(high, 7);", PerBar([](auto& s, int i) { return Top(i, 7, [&](int j) { return s.h(j); }); }), 0},
      {"highest of one bar", "x = highest(close, 1);", PerBar([](auto& s, int i) { return s.c(i); }), 0},
      {"lowest", "x = lowest(low, 12);", PerBar([](auto& s, int i) { return Bottom(i, 12, [&](int j) { return s.l(j); }); }), 0},
      {"rsi", "x = rsi(close, 14);",
       [](auto& s) {
         // The change is negated before the cut at zero for losses, so both averages are of
         // positive amounts.
         auto change = [&](int j) { return s.c(j) - s.c(j - 1); };
         const Line gain = WilderFrom(s, 14, [&](int j) { return std::max(change(j), 0.0); });
         const Line loss = WilderFrom(s, 14, [&](int j) { return std::max(-change(j), 0.0); });
         Line out(s.size(), kNone);
         // Here the first 13 bars read 50, until 14 changes are in; the RSI indicator's reference
         // leaves such bars without a value.
         for (int i = s.first; i < s.size(); ++i)
           out[i] = i - s.first + 1 >= 14 && gain[i] + loss[i] > 0 ? 100 * gain[i] / (gain[i] + loss[i]) : 50;
         return out;
       },
       0},
      {"macd", "x = macd(close, 12, 26);",
       [&](auto& s) {
         const Line f = ExponentialFrom(s, 12, closeAt(s)), w = ExponentialFrom(s, 26, closeAt(s));
         Line out(s.size(), kNone);
         for (int i = s.first; i < s.size(); ++i) out[i] = f[i] - w[i];
         return out;
       },
       0},
      {"momentum", "x = momentum(close, 10);", PerBar([](auto& s, int i) { return s.c(i) - s.c(i - 10); }), 0},
      {"rateofchange", "x = rateofchange(close, 12);",
       PerBar([](auto& s, int i) { return 100 * (s.c(i) / s.c(i - 12) - 1); }), 0},
      {"atr", "x = atr(10);", PerBar([](auto& s, int i) { return Sum(10, [&](int k) { return TrueRange(s, i - k); }) / 10; }), 0},
      {"bollingerband", "x = bollingerband(close, 20, 2);",
       PerBar([](auto& s, int i) {
         // One function gives either band: a positive width adds the deviations to the mean, a
         // negative one, as in the next case, takes them off.
         const double m = Mean(s, i, 20, [&](int j) { return s.c(j); });
         return m + 2 * std::sqrt(Sum(20, [&](int k) { return (s.c(i - k) - m) * (s.c(i - k) - m); }) / 20);
       }),
       0},
      {"bollingerband lower", "x = bollingerband(close, 10, -1.5);",
       PerBar([](auto& s, int i) {
         const double m = Mean(s, i, 10, [&](int j) { return s.c(j); });
         return m - 1.5 * std::sqrt(Sum(10, [&](int k) { return (s.c(i - k) - m) * (s.c(i - k) - m); }) / 10);
       }),
       0},
      {"keltnerchannel", "x = keltnerchannel(close, 10, -2);",
       PerBar([](auto& s, int i) {
         return Mean(s, i, 10, [&](int j) { return s.c(j); }) - 2 * Sum(10, [&](int k) { return TrueRange(s, i - k); }) / 10;
       }),
       0},
      {"countif", "x = countif(close > open, 5);",
       PerBar([](auto& s, int i) { return Sum(5, [&](int k) { return Flag(s.c(i - k) > s.o(i - k)); }); }), 5},
      {"fastk", "x = fastk(14);", PerBar([](auto& s, int i) { return FastK(s, i, 14); }), 0},
      {"fastd", "x = fastd(14, 3);",
       PerBar([](auto& s, int i) { return Sum(3, [&](int k) { return FastK(s, i - k, 14); }) / 3; }), 3},
      {"slowk", "x = slowk(5, 3);", PerBar([](auto& s, int i) { return Sum(3, [&](int k) { return FastK(s, i - k, 5); }) / 3; }), 3},
      {"slowd", "x = slowd(14, 3, 3);",
       PerBar([](auto& s, int i) {
         // An average of averages: bars i to i - 4 of FastK are used, each with a look-back of 14
         // bars of its own. The middle bar weighs three times as much as the outermost ones.
         return Sum(3, [&](int m) { return Sum(3, [&](int k) { return FastK(s, i - m - k, 14); }) / 3; }) / 3;
       }),
       6},
      {"percentr", "x = percentr(14);",
       PerBar([](auto& s, int i) {
         // Runs from 0 at the top to -100 at the bottom: between 90 and 110 a close of 105 gives
         // -100 * 5 / 20 = -25. A range of no height gives -50.
         const double top = Top(i, 14, [&](int j) { return s.h(j); }), bottom = Bottom(i, 14, [&](int j) { return s.l(j); });
         return top > bottom ? -100 * (top - s.c(i)) / (top - bottom) : -50;
       }),
       0},
      {"cci", "x = cci(20);",
       PerBar([](auto& s, int i) {
         const double m = Mean(s, i, 20, [&](int j) { return Typical(s, j); });
         // The mean of the absolute distances, not a standard deviation. When all prices are the
         // same it is 0, and the result is 0 instead of a division by zero.
         const double d = Sum(20, [&](int k) { return std::fabs(Typical(s, i - k) - m); }) / 20;
         return d > 0 ? (Typical(s, i) - m) / (0.015 * d) : 0;
       }),
       0},
      {"trix", "x = trix(close, 15);",
       [&](auto& s) {
         // Each average is taken of the one before it, and all three are seeded on the first bar,
         // where the lines they read already have a value.
         const Line one = ExponentialFrom(s, 15, closeAt(s));
         const Line two = ExponentialFrom(s, 15, [&](int j) { return one[j]; });
         const Line three = ExponentialFrom(s, 15, [&](int j) { return two[j]; });
         Line out(s.size(), kNone);
         // The change needs the triple average of the bar before, which does not exist on the
         // first bar; hence the start one bar later and the settle of 1.
         for (int i = s.first + 1; i < s.size(); ++i) out[i] = 100 * (three[i] / three[i - 1] - 1);
         return out;
       },
       1},
      {"linearregvalue", "x = linearregvalue(close, 20, 0);", PerBar([](auto& s, int i) { return Regression(s, i, 20, 0); }), 0},
      {"linearregvalue ahead", "x = linearregvalue(close, 8, 3);", PerBar([](auto& s, int i) { return Regression(s, i, 8, 3); }), 0},
      {"dmiplus", "x = dmiplus(14);",
       [](auto& s) {
         auto move = [&](int j) {
           const double up = s.h(j) - s.h(j - 1), down = s.l(j - 1) - s.l(j);
           // Only the larger of the two moves counts, and on a tie neither does. A high 2 above
           // the last with a low 1 below it counts as 2 here and as 0 for dmiminus. A lower high
           // counts as 0 even when it beats the other move.
           return up < 0 || up <= down ? 0 : up;
         };
         const Line m = WilderFrom(s, 14, move), r = WilderFrom(s, 14, [&](int j) { return TrueRange(s, j); });
         Line out(s.size(), kNone);
         // Before 14 bars are in, both lines are partial sums over the same bars with the same
         // divisor, so their ratio already has the right scale.
         for (int i = s.first; i < s.size(); ++i) out[i] = r[i] > 0 ? 100 * m[i] / r[i] : 0;
         return out;
       },
       0},
      {"dmiminus", "x = dmiminus(7);",
       [](auto& s) {
         auto move = [&](int j) {
           const double down = s.l(j - 1) - s.l(j), up = s.h(j) - s.h(j - 1);
           // The mirror of dmiplus: a tie counts for neither side, so on no bar do both directions
           // get a move.
           return down < 0 || down <= up ? 0 : down;
         };
         const Line m = WilderFrom(s, 7, move), r = WilderFrom(s, 7, [&](int j) { return TrueRange(s, j); });
         Line out(s.size(), kNone);
         for (int i = s.first; i < s.size(); ++i) out[i] = r[i] > 0 ? 100 * m[i] / r[i] : 0;
         return out;
       },
       0},
      {"psychological", "x = psychological(12, 12);",
       PerBar([](auto& s, int i) { return 100 * Sum(12, [&](int k) { return Flag(s.c(i - k) > s.c(i - k - 1)); }) / 12; }), 0},
      {"obv", "x = obv;",
       [](auto& s) {
         Line out(s.size(), kNone);
         double total = 0;
         for (int i = s.first; i < s.size(); ++i) {
           // The 100 is the constant volume from FillSeries. The total starts at 0 on the first
           // bar run, and an unchanged close leaves it as it is.
           total += s.c(i) > s.c(i - 1) ? 100 : s.c(i) < s.c(i - 1) ? -100 : 0;
           out[i] = total;
         }
         return out;
       },
       0},
      {"moneyflow", "x = moneyflow(14);",
       PerBar([](auto& s, int i) {
         double up = 0, down = 0;
         for (int k = 0; k < 14; ++k) {
           const double t = Typical(s, i - k), before = Typical(s, i - k - 1);
           // Price times the constant volume of 100. A bar with the same typical price as the one
           // before counts for neither side, and if that holds for all 14 bars the result is 50.
           if (t > before) up += t * 100;
           if (t < before) down += t * 100;
         }
         return up + down > 0 ? 100 * up / (up + down) : 50;
       }),
       0},
      {"swinghigh", "x = swinghigh(1, high, 3, 12);", PerBar([](auto& s, int i) { return Swing(s, i, true, 1, 3, 12, false); }), 0},
      {"swinghigh second", "x = swinghigh(2, close, 2, 30);",
       PerBar([](auto& s, int i) {
         // Swing reads only highs or lows, so the case on closes has its own loop with the same
         // rules: strict against newer bars, equal allowed against older ones.
         auto p = [&](int j) { return s.c(j); };
         int found = 0;
         for (int j = 2; j < 30; ++j) {
           bool pivot = true;
           for (int k = 1; k <= 2; ++k)
             if (p(i - j + k) >= p(i - j) || p(i - j - k) > p(i - j)) pivot = false;
           if (pivot && ++found == 2) return p(i - j);
         }
         return -1.0;
       }),
       0},
      {"swinghighbar", "x = swinghighbar(1, high, 3, 12);", PerBar([](auto& s, int i) { return Swing(s, i, true, 1, 3, 12, true); }), 0},
      {"swinglow", "x = swinglow(1, low, 2, 10);", PerBar([](auto& s, int i) { return Swing(s, i, false, 1, 2, 10, false); }), 0},
      {"swinglowbar", "x = swinglowbar(1, low, 5, 6);", PerBar([](auto& s, int i) { return Swing(s, i, false, 1, 5, 6, true); }), 0},
      {"swingindex", "x = swingindex(30);",
       PerBar([](auto& s, int i) {
         // Example: last bar open 100, close 101; this bar open 102, high 105, low 101.5, close
         // 104. Then up is 4, down 0.5, span 3.5 and d is 1, so the first condition sets r to 4 -
         // 0.25 + 0.25 = 4, and the result is 50 * 4.25 / 4 * 4 / 30, about 7.08.
         const double up = std::fabs(s.h(i) - s.c(i - 1)), down = std::fabs(s.l(i) - s.c(i - 1)), span = s.h(i) - s.l(i);
         const double d = std::fabs(s.c(i - 1) - s.o(i - 1));
         // The case where the bar's own span is the largest of the three. The two conditions below
         // exclude each other, so at most one of them replaces this value.
         double r = span + 0.25 * d;
         if (up >= down && up >= span) r = up - 0.5 * down + 0.25 * d;
         if (down > up && down >= span) r = down - 0.5 * up + 0.25 * d;
         // Bars without any movement give r = 0, and the index is then 0 rather than a division by
         // zero.
         if (r <= 0) return 0.0;
         return 50 * (s.c(i) - s.c(i - 1) + 0.5 * (s.c(i) - s.o(i)) + 0.25 * (s.c(i - 1) - s.o(i - 1))) / r *
                std::max(up, down) / 30;
       }),
       0},
      {"c_doji", "x = 0; if c_doji(20) then x = 1; end",
       PerBar([](auto& s, int i) { return Flag(s.h(i) > s.l(i) && std::fabs(s.c(i) - s.o(i)) <= (s.h(i) - s.l(i)) * 20 / 100); }), 0},
      {"c_hammer", "x = 0; if c_hammer(5) then x = 1; end",
       PerBar([](auto& s, int i) {
         // The lower shadow must be at least twice the body and the upper one no longer than the
         // body. The hanging man has the same shape; only the close above instead of below its
         // average of 5 tells them apart.
         const double body = std::fabs(s.c(i) - s.o(i));
         return Flag(s.h(i) > s.l(i) && std::min(s.o(i), s.c(i)) - s.l(i) >= 2 * body &&
                     s.h(i) - std::max(s.o(i), s.c(i)) <= body && s.c(i) < Mean(s, i, 5, [&](int j) { return s.c(j); }));
       }),
       0},
      {"c_hangingman", "x = 0; if c_hangingman(5) then x = 1; end",
       PerBar([](auto& s, int i) {
         const double body = std::fabs(s.c(i) - s.o(i));
         return Flag(s.h(i) > s.l(i) && std::min(s.o(i), s.c(i)) - s.l(i) >= 2 * body &&
                     s.h(i) - std::max(s.o(i), s.c(i)) <= body && s.c(i) > Mean(s, i, 5, [&](int j) { return s.c(j); }));
       }),
       0},
      {"c_bullengulfing", "x = 0; if c_bullengulfing(5) then x = 1; end",
       PerBar([](auto& s, int i) {
         // The average is taken on the bar before, so the trend is judged without the engulfing
         // candle. Equal edges count as engulfed, but both bodies need a direction.
         return Flag(s.c(i - 1) < s.o(i - 1) && s.c(i) > s.o(i) && s.o(i) <= s.c(i - 1) && s.c(i) >= s.o(i - 1) &&
                     s.c(i - 1) < Mean(s, i - 1, 5, [&](int j) { return s.c(j); }));
       }),
       1},
      {"c_bearengulfing", "x = 0; if c_bearengulfing(5) then x = 1; end",
       PerBar([](auto& s, int i) {
         // The mirror image: a rising candle above its average of 5, covered by a falling one.
         return Flag(s.c(i - 1) > s.o(i - 1) && s.c(i) < s.o(i) && s.o(i) >= s.c(i - 1) && s.c(i) <= s.o(i - 1) &&
                     s.c(i - 1) > Mean(s, i - 1, 5, [&](int j) { return s.c(j); }));
       }),
       1},
      {"c_morningstar", "x = 0; if c_morningstar(5) then x = 1; end",
       PerBar([](auto& s, int i) {
         auto body = [&](int j) { return std::fabs(s.c(j) - s.o(j)); };
         // The average body includes the candle it is compared with. For the first of the three
         // candles, at i - 2, it reaches back to i - 6, which matches the settle of 6.
         auto mean = [&](int j) { return Mean(s, j, 5, body); };
         // A long falling body, then a short one that lies wholly below its close, then a rising
         // candle that closes above the middle of the first body.
         return Flag(s.c(i - 2) < s.o(i - 2) && body(i - 2) > mean(i - 2) && std::max(s.o(i - 1), s.c(i - 1)) < s.c(i - 2) &&
                     body(i - 1) < mean(i - 1) && s.c(i) > s.o(i) && s.c(i) > (s.o(i - 2) + s.c(i - 2)) / 2);
       }),
       6},
      {"c_eveningstar", "x = 0; if c_eveningstar(5) then x = 1; end",
       PerBar([](auto& s, int i) {
         auto body = [&](int j) { return std::fabs(s.c(j) - s.o(j)); };
         auto mean = [&](int j) { return Mean(s, j, 5, body); };
         // The mirror image: the short body lies wholly above the close of a long rising one, and
         // the last candle closes below the first body's middle.
         return Flag(s.c(i - 2) > s.o(i - 2) && body(i - 2) > mean(i - 2) && std::min(s.o(i - 1), s.c(i - 1)) > s.c(i - 2) &&
                     body(i - 1) < mean(i - 1) && s.c(i) < s.o(i) && s.c(i) < (s.o(i - 2) + s.c(i - 2)) / 2);
       }),
       6},
  };
  QN2::OHLCData data;
  FillSeries(data, bars);
  std::set<std::string> covered;
  int n = 0;
  for (const FunctionCase& t : cases) {
    SCOPED_TRACE(t.name);
    // "highest of one bar" counts for highest. A name without a space gives npos, and substr then
    // keeps the whole name.
    covered.insert(std::string(t.name).substr(0, std::string(t.name).find(' ')));
    // Numbered ids, because several cases test the same function and some case names contain
    // spaces.
    const std::string id = "Fn" + std::to_string(++n);
    const std::string source = "var x = 0;\n" + t.statement + "\nplot1(x, \"X\");\n";
    StoreIndicator(id, source);
    CQLTransManager manager;
    try {
      manager.LoadCatalogues();
      manager.Verify("lid", id, source, 0, 1);
    } catch (const Q2CompileException& e) {
      ADD_FAILURE() << "does not compile: " << CompileErrors(e);
      continue;
    }
    CQLCompiler::GetInstance()->Destroy();
    QN2::Indicator* indicator = manager_.NewIndicator();
    indicator->Setup(id, "lid", false);
    indicator->ExecScript(data);
    ASSERT_FALSE(indicator->IsFailed());
    const Line& got = indicator->Line(0).ResultVector();
    ASSERT_EQ(got.size(), bars.size());
    // The first bar with a value tells where the engine began to run the formula. The reference
    // starts there too, so functions that carry a value are compared from the same seed; the
    // look-back itself is not checked.
    const int first = static_cast<int>(std::find_if(got.begin(), got.end(), [](double v) { return v != kNone; }) - got.begin());
    // Catches a line without any value, for which the search gives the size of the line, and
    // leaves at least 140 of the 240 bars to compare.
    ASSERT_LT(first, 100) << "the formula runs";
    const Line want = t.reference(Series{bars, first});
    // Bars before the first one and those still settling stay empty on both sides, so Differences
    // takes them as equal and still reports true bar numbers.
    Line compared(got.size(), kNone), expected(got.size(), kNone);
    for (int i = first + t.settle; i < static_cast<int>(got.size()); ++i) {
      compared[i] = got[i];
      expected[i] = want[i];
    }
    const std::string diff = Differences(compared, expected);
    EXPECT_TRUE(diff.empty()) << diff;
  }
  std::set<std::string> wanted(kFunctions.begin(), kFunctions.end());
  // These two have no case of their own in the table, so they are taken off the list before it is
  // compared with the covered names.
  wanted.erase("crossover");
  wanted.erase("crossunder");
  EXPECT_EQ(covered, wanted) << "every function has its case";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// --- strategies made by the wizard -----------------------------------------

// The sections the wizard's selection page lets a signal go into.
std::vector<int> WizardSections(const IndexData& record) {
  if (record.category == FGetIdMsg("MWZT_CATEGORY_MONEY_MANAGEMENT") ||
      record.category == FGetIdMsg("MWZT_CATEGORY_TIME_MANAGEMENT"))
    return {StrategySections::kLXEXT, StrategySections::kSXEXT};
  if (record.category == FGetIdMsg("MWZT_CATEGORY_POSITION_MANAGEMENT"))
    return {StrategySections::kLE, StrategySections::kSE};
  return {StrategySections::kLE, StrategySections::kLX, StrategySections::kSE, StrategySections::kSX};
}

// Each signal of the wizard's shipped catalogue, alone in each section that
// may hold it, makes a strategy that verifies in the shipped databases (the
// functions its formula calls are there) and runs over a price series.
TEST_F(ShippedFormulas, AWizardStrategyOfEveryShippedSignalVerifiesAndRuns) {
  SetKestrinFolder(std::string(QN_HOME_DATA) + "/active/");
  // The catalogue and the generator are shared instances. They are dropped after the folder is
  // set, so that the next use builds them from this folder and not from whatever was loaded
  // earlier.
  SignalCatalogue::Destroy();
  CQLGenerator::Destroy();
  // A reference into the shared catalogue, so the catalogue must not be destroyed until the loops
  // are done.
  const std::vector<IndexData>& records = SignalCatalogue::Instance()->records;
  // With an empty catalogue the loops would do nothing and the test would pass without having
  // checked a signal.
  ASSERT_GT(records.size(), 50u) << "the shipped catalogue";
  QN2::OHLCData data;
  FillSeries(data, SwingingWalk(160));
  int n = 0;
  for (const IndexData& record : records) {
    for (int section : WizardSections(record)) {
      SCOPED_TRACE(record.indicator1 + " / " + record.signalName + " in section " + std::to_string(section));
      StrategySections doc;
      // Builds the smallest document: the section's root, one operator below it and the signal
      // below that. The comparison picks OR for the extra exit sections and AND for the others,
      // which relies on the extra ones having the highest section numbers.
      doc.roots[section]
          .AddChild(kestrintest::OperatorNode(section, section >= StrategySections::kLXEXT ? "OR" : "AND"))
          ->AddChild(kestrintest::SignalNode(record, section));
      const std::string source = doc.BuildSource();
      ASSERT_FALSE(source.empty());
      // Counts over all signals and sections, so no strategy overwrites the row of another.
      const std::string id = "Wizard" + std::to_string(++n);
      CQLTransManager manager;
      int attrset = 0;
      try {
        manager.LoadCatalogues();
        manager.CheckCompile("msi", id, source, 1);
        // Kept for the row below, and read before Destroy ends the compiler instance.
        attrset = CQLCompiler::GetInstance()->GetAttrSet();
      } catch (const Q2CompileException& e) {
        ADD_FAILURE() << "does not verify: " << CompileErrors(e) << "\n" << source;
        continue;
      }
      CQLCompiler::GetInstance()->Destroy();
      // The source has passed CheckCompile, so the row is written by hand as verified, with the
      // attribute bits of that compile; Setup then loads it by its id.
      QN2::FormulaRow row(QN2::kFormulaRowSize);
      row[QN2::FD_ID] = row[QN2::FD_TITLE] = id;
      row[QN2::FD_CLS] = "msi";
      row[QN2::FD_VERIFIED] = "1";
      row[QN2::FD_READONLY] = "0";
      row[QN2::FD_ATTRSET] = std::to_string(attrset);
      row[QN2::FD_EXPR] = source;
      QN2::FileManager::GetInstance()->SaveFile(row);
      // Only a run without an exception is asked for. Trades are not, since a signal may not occur
      // within these 160 bars.
      try {
        QN2::Strategy* strategy = manager_.NewStrategy();
        strategy->Setup({id}, "msi");
        strategy->ExecScript(data);
        manager_.DelStrategy();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "does not run: " << e.what() << "\n" << source;
      }
    }
  }
  // Leaves no shared instance behind for a later test in the same process. It comes after the
  // loops because records refers into the catalogue.
  SignalCatalogue::Destroy();
  CQLGenerator::Destroy();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
