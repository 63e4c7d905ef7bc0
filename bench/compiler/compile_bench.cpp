// Milliseconds per compile of a 200-line strategy: formula source to C text
// with the formula compiler, then C text to linked machine code with the
// embedded C compiler against the formula C API header. And the formula
// compiler's time per KiB of source from 64 KiB to 1 MiB, which should stay
// flat: a step that grows with the square of the source shows there.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QLCompiler.h"
#include "TccLink.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The compiler traces its rules to standard output; a compile loop keeps
// that out of the benchmark's own report.
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(1)) {
    fflush(stdout);
    FILE* null = fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    fclose(null);
  }
  ~QuietStdout() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

// The compiler's message database, built from the shipped SQL.
void writeMessageDb(const std::string& folder) {
  sqlite3* db = nullptr;
  sqlite3_open((folder + "/compiler_msg2.db").c_str(), &db);
  sqlite3_exec(db, readFile(std::string(QLC_SOURCE_DIR) + "/compiler_msg2.sql").c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A compiler with its message database and the built-in catalogue in a
// folder of its own, for the length of one benchmark.
class CompilerSession {
 public:
  CompilerSession()
      : folder_((std::filesystem::temp_directory_path() / ("qlc_bench_" + std::to_string(getpid()))).string()) {
    std::filesystem::create_directories(folder_);
    writeMessageDb(folder_);
    init_qn2_compiler(folder_.c_str());
    CQLCompiler::GetInstance()->SetFunctionInfo("");
    CQLCompiler::GetInstance()->SetBFunctionInfo(readFile(std::string(QLC_CORPUS_DIR) + "/builtins.txt"));
  }
  ~CompilerSession() {
    shutdown_qn2_compiler();
    std::filesystem::remove_all(folder_);
  }

  // Formula source to C text; the compile error as text when it fails.
  std::string Compile(const std::string& source, const std::string& name, std::string& out) {
    try {
      CQLCompiler::GetInstance()->Compile(source, out, name, 3);
    } catch (const Q2CompileException& e) {
      return "compile: " + e.sErrorMsg + (e.vecErrorData.empty() ? "" : " " + e.vecErrorData[0]->sErrorMsg);
    }
    return "";
  }

 private:
  std::string folder_;
};

void CompileStrategyToMachineCode(benchmark::State& state) {
  CompilerSession session;
  const std::string source = readFile(std::string(QLC_BENCH_DIR) + "/strategy200.ql");
  const std::vector<std::string> entries = {"lsi_strategy200_init", "lsi_strategy200_call"};
  std::string failure;
  {
    QuietStdout quiet;
    for (auto _ : state) {
      std::string out;
      failure = session.Compile(source, "strategy200", out);
      if (failure.empty()) failure = qltest::CompileAndLink(Q2_CAPI_DIR, out, entries);
      if (!failure.empty()) break;
    }
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}

// A strategy of about `bytes` bytes: blocks of statements, each with a
// variable of its own, as generated and pasted formulas are written.
std::string LargeStrategy(size_t bytes) {
  std::string source = "var acc = 0;\r\n";
  for (int i = 0; source.size() < bytes; ++i) {
    const std::string m = "m" + std::to_string(i);
    source += "var " + m + " = 0;\r\n" + m + " = (close + open + high + low) / 4 + " + m + "[1] * 0.5;\r\n" +
              "if " + m + " > close and close > open then\r\n  acc = acc + squareroot(absvalue(" + m +
              " - close));\r\nelse\r\n  acc = acc * 0.99;\r\nend\r\n";
  }
  return source + "if acc > 0 then buy (\"Up\") 1 shares next bar market; end\r\n";
}

void CompileLargeSourcePerKiB(benchmark::State& state) {
  CompilerSession session;
  const std::string source = LargeStrategy(static_cast<size_t>(state.range(0)) * 1024);
  std::string failure;
  {
    QuietStdout quiet;
    for (auto _ : state) {
      std::string out;
      failure = session.Compile(source, "large", out);
      if (!failure.empty()) break;
      benchmark::DoNotOptimize(out);
    }
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  // Time per KiB of source (the counter is shown inverted, per iteration).
  state.counters["per_KiB"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(CompileStrategyToMachineCode)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileLargeSourcePerKiB)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMillisecond);

