// Microseconds per EL2QL of an EL strategy of 500 to 8,000 lines, trace
// off: the goal is a 2,000-line strategy in under 20 ms, and the time per
// line ("per_line") the same for every length.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ELParserBase.h"
#include "QLCompiler.h"

namespace {

// Twenty lines of a strategy body: orders in all three forms, loops,
// blocks, calls, series and comments.
const char* const kBody[] = {
    "Value1 = Average(Close, FastLen) - Average(Close, SlowLen);",
    "If Value1 crosses above 0 and Close > Open Then Begin",
    "    Buy (\"L\") Size shares next bar at market;",
    "    Condition1 = true;",
    "End Else If Value1 crosses below 0 Then",
    "    Sell (\"S\") next bar at Low - 1 point stop;",
    "For Cnt = 1 To 10 Begin",
    "    Sum = Sum + Close[Cnt] * 2 / (High - Low + 1);",
    "End;",
    "{ exits on both sides }",
    "ExitLong (\"XL\") from entry (\"L\") next bar at High + 2 limit;",
    "ExitShort next bar 2 contracts at market;",
    "Value2 = Close of 1 bar ago - Open 2 bars ago;",
    "While Cnt > 0 Begin",
    "    Cnt = Cnt - 1;",
    "End;",
    "If Sum > MaxList(Value1, Value2) Then Sum = 0 Else Sum = Sum / 2;",
    "Hist[0] = AbsValue(Value1 - Value2[1]);",
    "// the stops move with the range",
    "Buy next bar at Highest(High, 5) or higher;",
};

// The header takes three lines and the loop starts at 3, so the result has exactly `lines` lines
// for any count of 3 or more. The body repeats every 20 lines and may be cut anywhere: 500 lines
// give 24 full passes and 17 lines more, ending on the one-line "If Sum" statement. A count that
// is no multiple of 20 can stop inside a Begin block and leave it open.
std::string strategy(int lines) {
  std::string s = "Inputs: FastLen(5), SlowLen(20), Size(100);\r\n"
                  "Vars: Sum(0), Cnt(0);\r\n"
                  "Arrays: Hist[10](0);\r\n";
  for (int i = 3; i < lines; ++i) s += std::string(kBody[(i - 3) % 20]) + "\r\n";
  return s;
}

// Runs the whole SQL script in one call and closes the database, so the file is complete before
// the compiler is started on the folder.
void writeMessageDb(const std::string& folder) {
  std::ifstream in(std::string(QLC_SOURCE_DIR) + "/compiler_msg2.sql");
  std::stringstream sql;
  sql << in.rdbuf();
  sqlite3* db = nullptr;
  sqlite3_open((folder + "/compiler_msg2.db").c_str(), &db);
  sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The library may call this several times for one length, so each call sets up and tears down its
// own compiler; only the loop is timed.
void TranslateELStrategy(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / ("qlc_elbench_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  writeMessageDb(folder);
  init_qn2_compiler(folder.c_str());
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  // Covers the four functions that kBody calls, with the names in lower case.
  std::vector<std::vector<std::string>> rows = {{"average", "average", "function"},
                                                {"maxlist", "maxlist", "function"},
                                                {"absvalue", "absvalue", "function"},
                                                {"highest", "highestof", "function"}};
  compiler->SetELReservedWord(rows);
  QLC::SetELTraceStream(nullptr);
  const int lines = static_cast<int>(state.range(0));
  const std::string source = strategy(lines);
  std::string failure;
  for (auto _ : state) {
    std::string out;
    if (compiler->EL2QL(source, out, "bench", 3) != 0) {
      failure = compiler->GetErrorString();
      // Breaks rather than returns, so that the trace stream, the compiler and the folder are
      // still put back below.
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  // Seconds per source line, printed with its unit prefix ("9.8u" is 9.8 us).
  state.counters["per_line"] = benchmark::Counter(
      lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The trace setting outlives this call, so it is restored here.
  QLC::SetELTraceStream(&std::cout);
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
}

}  // namespace

// Each length doubles the last: at 10 us a line, 2,000 lines take 20 ms and 8,000 take 80 ms,
// while a quadratic step would double its share of per_line each time.
BENCHMARK(TranslateELStrategy)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

