/*
 * Runs the benchmarks through a reporter that wraps the library's own JSON or console reporter.
 * Each batch of results is scanned for errors on its way to the wrapped reporter, and the
 * collected errors decide the exit status once the run is over. The wrapped reporter is chosen
 * here from the raw command line, because the run is given a reporter object of its own.
 */
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qnbench {

namespace {

// The reporter the command line asks for, which also keeps the cases that
// reported an error.
class ErrorKeeping : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorKeeping(std::unique_ptr<benchmark::BenchmarkReporter> shown) : m_shown(std::move(shown)) {}
  // The wrapped reporter's answer is passed back because false makes the library skip the run.
  bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
    m_shown->ReportRuns(runs);
  }
  void Finalize() override { m_shown->Finalize(); }
  const std::vector<std::string>& Failed() const { return m_failed; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
  std::vector<std::string> m_failed;
};

// The value of a --benchmark_NAME=VALUE flag, "" when it is not given.
std::string FlagValue(int argc, char** argv, const char* name) {
  const std::string prefix = std::string("--benchmark_") + name + "=";
  std::string value;
  // A flag given twice takes its last value. The prefix includes the "=", so for "format" the 19
  // characters of "--benchmark_format=" are skipped and "json" is left.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
  return value;
}

std::unique_ptr<benchmark::BenchmarkReporter> ShownReporter(const std::string& format, const std::string& tabular,
                                                           const std::string& color) {
  // Any format other than "json", including none, gets the console table.
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  int options = benchmark::ConsoleReporter::OO_None;
  if (tabular == "true" || tabular == "1") options |= benchmark::ConsoleReporter::OO_Tabular;
  // With no colour flag or "auto", colour is used only when standard output is a terminal, so
  // redirected output has no escape codes.
  const bool colour = color == "true" || color == "yes" || color == "1" || ((color.empty() || color == "auto") && ::isatty(1));
  if (colour) options |= benchmark::ConsoleReporter::OO_Color;
  return std::make_unique<benchmark::ConsoleReporter>(static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
}

}  // namespace

int RunBenchmarks(int argc, char** argv) {
  // The display flags are read before the library takes its flags out.
  ErrorKeeping reporter(ShownReporter(FlagValue(argc, argv, "format"), FlagValue(argc, argv, "counters_tabular"),
                                      FlagValue(argc, argv, "color")));
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so a mistyped one is still here and ends the
  // program before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed().empty()) return 0;
  std::fprintf(stderr, "%zu benchmark case(s) failed:\n", reporter.Failed().size());
  for (const std::string& failed : reporter.Failed()) std::fprintf(stderr, "  %s\n", failed.c_str());
  return 1;
}

}  // namespace qnbench
