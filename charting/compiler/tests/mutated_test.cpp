// Mutated formula sources: each compiles ("ok") or fails with the
// compiler's own error ("error"), as recorded in tests/mutated/sources.txt,
// and large mutated sources end within a bound on their CPU time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "QLCompiler.h"
#include "TestSupport.h"
#include "qntest/Corpus.h"
#include "qntest/LimitedChild.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = std::string(QN_SOURCE_DIR) + "/charting/compiler/tests";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "ok" or "error": how one compile of an indicator ended. Anything other
// than the compiler's own error escapes and fails the test.
std::string CompileOutcome(const std::string& source, ModuleType type = 2) {
  std::string out;
  try {
    CQLCompiler::GetInstance()->Compile(source, out, "Mutated", type);
  } catch (const Q2CompileException&) {
    return "error";
  }
  return "ok";
}

class Mutated : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = qltest::TempFolder("mutated");
    qltest::WriteMessageDb(folder_, {});
    init_qn2_compiler(folder_.c_str());
    CQLCompiler::GetInstance()->SetFunctionInfo(ReadFile(kFolder + "/corpus/functions.txt"));
    CQLCompiler::GetInstance()->SetBFunctionInfo(ReadFile(kFolder + "/corpus/builtins.txt"));
  }
  static void TearDownTestSuite() {
    shutdown_qn2_compiler();
    fs::remove_all(folder_);
  }
  static inline std::string folder_;
};

TEST_F(Mutated, SourcesEndAsRecorded) {
  auto corpus = qntest::ReadCorpus(kFolder + "/mutated/sources.txt");
  ASSERT_GE(corpus.size(), 50u) << "corpus missing";
  for (const qntest::CorpusEntry& e : corpus) EXPECT_EQ(CompileOutcome(e.text), e.result) << "line " << e.line;
}

// 200 KB of corpus sources, mutated where a parse reads most of the text
// before it stops (or never stops): compiled or refused within 2 s of CPU.
TEST_F(Mutated, LargeSourcesEndWithinTheirBound) {
  std::string whole;
  for (const auto& entry : fs::directory_iterator(kFolder + "/corpus"))
    if (entry.path().filename().string().rfind("lid_", 0) == 0) whole += ReadFile(entry.path()) + "\n";
  std::string valid;
  while (valid.size() < 200000) valid += whole;
  std::mt19937 random(62);
  std::string scattered = valid;
  const char pieces[] = "(){};:=+-*/\"\r\n \x81\x40";
  for (size_t i = 0; i < scattered.size(); i += 1 + random() % 800)
    scattered[i] = pieces[random() % (sizeof pieces - 1)];
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"whole", valid},
      {"changed near its end", valid.substr(0, valid.size() - 500) + "plot1(((;" + valid.substr(valid.size() - 500)},
      {"an open comment first", "{ " + valid},
      {"an open string first", "value1 = \"" + valid},
      {"bytes changed throughout", scattered},
  };
  const rlim_t seconds = qntest::kAddressSanitizer ? 10 : 2;
  for (const Case& c : cases) {
    qntest::ChildEnd end = qntest::RunLimited({{RLIMIT_CPU, seconds}}, [&] {
      CompileOutcome(c.source);
      return 0;
    });
    EXPECT_TRUE(end.ok()) << c.name << ": " << end.text() << " (SIGXCPU: more than " << seconds << " s of CPU)";
  }
}

}  // namespace
