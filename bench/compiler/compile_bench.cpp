// Milliseconds per compile of a 200-line strategy: formula source to C text
// with the formula compiler, then C text to linked machine code with the
// embedded C compiler against the formula C API header.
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

void CompileStrategyToMachineCode(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / ("qlc_bench_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  writeMessageDb(folder);
  init_qn2_compiler(folder.c_str());
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetFunctionInfo("");
  compiler->SetBFunctionInfo(readFile(std::string(QLC_CORPUS_DIR) + "/builtins.txt"));
  const std::string source = readFile(std::string(QLC_BENCH_DIR) + "/strategy200.ql");
  const std::vector<std::string> entries = {"lsi_strategy200_init", "lsi_strategy200_call"};
  std::string failure;
  {
    QuietStdout quiet;
    for (auto _ : state) {
      std::string out;
      try {
        compiler->Compile(source, out, "strategy200", 3);
      } catch (const Q2CompileException& e) {
        failure = "compile: " + e.sErrorMsg + (e.vecErrorData.empty() ? "" : " " + e.vecErrorData[0]->sErrorMsg);
        break;
      }
      failure = qltest::CompileAndLink(Q2_CAPI_DIR, out, entries);
      if (!failure.empty()) break;
    }
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(CompileStrategyToMachineCode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
