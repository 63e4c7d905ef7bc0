// The formula corpus: every source under tests/corpus compiles with the
// compiler, and its C text compiles and links with the embedded C compiler
// against the formula C API header. A file is named after its module kind
// and module name ("lfn_average.ql" is the function average); user functions
// come with the catalogue "functions.txt" and are joined in front of every
// indicator and signal, as the build joins a module with its functions.
// The sources under corpus/el are EL programs: each is translated first,
// with the reserved words of "el2ql_map.txt", and its translation compiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ELParserBase.h"
#include "FuncCatalog.h"
#include "QLCompiler.h"
#include "TccLink.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The names appended to this path begin with a slash, as Formula::file does.
const std::string kCorpus = std::string(QN_SOURCE_DIR) + "/charting/compiler/tests/corpus";

// Binary mode keeps line ends and Shift-JIS bytes as they are. A file that can't be opened reads
// as an empty string, so a missing catalogue looks like an empty one.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One corpus source. The type is 1 for a function, 2 for an indicator, 3 for a signal and 0 for an
// unknown prefix; file begins with a slash and also serves as the key for function errors.
struct Formula {
  std::string file;  // relative to the corpus folder
  std::string name;
  ModuleType type = 0;
  bool el = false;
};

// Adds the sources of one folder with the given extension. A folder that does not exist adds
// nothing, which HoldsEveryModuleKind would report.
void addFormulas(std::vector<Formula>& out, const std::string& folder, const char* extension) {
  if (!fs::is_directory(kCorpus + folder)) return;
  for (const auto& entry : fs::directory_iterator(kCorpus + folder)) {
    std::string file = entry.path().filename().string();
    // Eight is the shortest useful name: four characters of prefix, at least one of module name,
    // three of extension.
    if (entry.path().extension() != extension || file.size() < 8) continue;
    std::string kind = file.substr(0, 4);
    // A source with an unknown prefix is kept with type 0, so that its test fails instead of the
    // file being passed over in silence.
    ModuleType type = kind == "lfn_" ? 1 : kind == "lid_" ? 2 : kind == "lsi_" ? 3 : 0;
    // The seven characters taken off are prefix and extension: "lfn_average.ql" has 14, which
    // leaves the 7 of "average".
    out.push_back({folder + file, file.substr(4, file.size() - 7), type, std::string(extension) == ".el"});
  }
}

std::vector<Formula> corpus() {
  std::vector<Formula> out;
  addFormulas(out, "/", ".ql");
  addFormulas(out, "/el/", ".el");
  // The order of a directory listing is unspecified. Sorting fixes the order of the tests and the
  // order in which the functions are joined.
  std::sort(out.begin(), out.end(), [](const Formula& a, const Formula& b) { return a.file < b.file; });
  return out;
}

std::string describe(const Q2CompileException& e) {
  std::string text = e.sErrorMsg;
  for (const auto* r : e.vecErrorData)
    text += "\n  " + std::to_string(r->nLine) + ":" + std::to_string(r->nColumn) + " " + r->sErrorMsg;
  return text;
}

// One test per source. The functions are compiled once for the whole suite and kept in static
// members: functions_ holds the C text of those that passed, and functionErrors_ the failures by
// file, each reported by that function's own test.
class Corpus : public ::testing::TestWithParam<Formula> {
 protected:
  static void SetUpTestSuite() {
    folder_ = qltest::TempFolder("corpus");
    // No texts are needed, since a missing one falls back to its key.
    qltest::WriteMessageDb(folder_, {});
    init_qn2_compiler(folder_.c_str());
    // The reserved-word rows, one "EL word, formula word, class" a line.
    std::vector<std::vector<std::string>> rows;
    std::istringstream map(readFile(kCorpus + "/el/el2ql_map.txt"));
    for (std::string line; std::getline(map, line);) {
      std::istringstream words(line);
      std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
      // Blank lines, remarks and rows without exactly three words are left out. Words read from a
      // stream are never empty, so row[0] has a first character.
      if (row.size() == 3 && row[0][0] != '#') rows.push_back(row);
    }
    // The reserved words must be in place before the loop below, which already translates the
    // functions written in EL.
    CQLCompiler::GetInstance()->SetELReservedWord(rows);
    QLC::SetELTraceStream(nullptr);
    // The suite's set-up runs again when the tests are repeated, and the static members would
    // otherwise hold the functions twice.
    functions_.clear();
    functionErrors_.clear();
    for (const auto& f : corpus()) {
      if (f.type != 1) continue;
      std::string out, error = compile(f, out);
      if (error.empty())
        functions_ += out;
      else
        functionErrors_[f.file] = error;
    }
  }
  static void TearDownTestSuite() {
    QLC::SetELTraceStream(&std::cout);
    shutdown_qn2_compiler();
    fs::remove_all(folder_);
  }

  // Loads both catalogues and compiles one formula; the failure's text, or
  // empty on success.
  static std::string compile(const Formula& f, std::string& out) {
    CQLCompiler* compiler = CQLCompiler::GetInstance();
    std::string functions = readFile(kCorpus + "/functions.txt");
    // Compiling a function replaces its catalogue entry with the compiled types, so the catalogue
    // is loaded anew each time and every formula starts from what the file says.
    compiler->SetFunctionInfo(functions);
    compiler->SetBFunctionInfo(readFile(kCorpus + "/builtins.txt"));
    QLC::FuncCatalog catalogue = QLC::ParseFunctionInfo(functions);
    auto entry = catalogue.find(f.name);
    // The first number of an entry is the return type. A function that is not in the catalogue, or
    // has an empty entry, gets 1; indicators and signals get 0.
    int returnType = entry == catalogue.end() || entry->second.empty() ? 1 : entry->second[0];
    compiler->SetFunctionReturnType(f.type == 1 ? returnType : 0);
    std::string source = readFile(kCorpus + f.file);
    if (f.el) {
      std::string translated;
      // The translator reports failure by its return value and the compiler's error fields,
      // whereas Compile below throws.
      if (compiler->EL2QL(source, translated, f.name, f.type) != 0)
        return "EL2QL " + std::to_string(compiler->GetErrorCode()) + ": " + compiler->GetErrorString();
      source = translated;
    }
    try {
      compiler->Compile(source, out, f.name, f.type);
    } catch (const Q2CompileException& e) {
      return describe(e);
    }
    return "";
  }

  static std::string folder_;
  static std::string functions_;
  static std::map<std::string, std::string> functionErrors_;
};

std::string Corpus::folder_;
std::string Corpus::functions_;
std::map<std::string, std::string> Corpus::functionErrors_;

}  // namespace

TEST_P(Corpus, CompilesAndLinks) {
  const Formula& f = GetParam();
  ASSERT_NE(f.type, 0) << f.file << ": unknown module kind";
  ASSERT_TRUE(fs::exists(std::string(Q2_CAPI_DIR) + "/q2_capi.h")) << "no C API header in " << Q2_CAPI_DIR;
  std::string module;
  if (f.type == 1) {
    // The subscript inserts an empty text for a function without a failure, so the comparison
    // passes. The function's C text is already in functions_, hence module stays empty.
    ASSERT_EQ(functionErrors_[f.file], "") << f.file;
  } else {
    std::string error = compile(f, module);
    ASSERT_EQ(error, "") << f.file;
  }
  static const char* const kClass[] = {"", "lfn", "lid", "lsi"};
  // The C entry points are named after kind and C name: lid, an underscore, the C name, then _init
  // or _call.
  std::string prefix = std::string(kClass[f.type]) + "_" + CQLCompiler::GetInstance()->GetCName(f.name);
  EXPECT_EQ(qltest::CompileAndLink(Q2_CAPI_DIR, functions_ + module, {prefix + "_init", prefix + "_call"}), "")
      << f.file << "\n"
      << module;
}

INSTANTIATE_TEST_SUITE_P(Formulas, Corpus, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<Formula>& info) {
                           // Drops the leading slash and the extension: "/lfn_average.ql" has 15
                           // characters, and the 11 from position 1 are "lfn_average".
                           std::string name = info.param.file.substr(1, info.param.file.size() - 4);
                           // Test names may hold only letters, digits and underscores, so the
                           // slash in "el/lsi_x" becomes one too. isalnum needs the cast, as a
                           // negative char is outside its range.
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Guards against a corpus that is empty or only partly found, which would otherwise just produce
// fewer tests. Unknown prefixes land in column 0 and are not counted.
TEST(CorpusFolder, HoldsEveryModuleKind) {
  int kinds[2][4] = {};
  for (const auto& f : corpus()) ++kinds[f.el][f.type];
  EXPECT_GE(kinds[0][1] + kinds[0][2] + kinds[0][3], 30);
  for (int el = 0; el < 2; ++el)
    for (int type = 1; type <= 3; ++type) EXPECT_GT(kinds[el][type], 0) << (el ? "EL " : "") << "kind " << type;
}

// Checks the checker: CompileAndLink returns an empty text on success, so without these rows a
// helper that accepts everything would go unnoticed. A function that the header declares but
// nothing serves must fail at linking.
TEST(CorpusLink, RefusesWhatTheRuntimeWouldRefuse) {
  ASSERT_TRUE(fs::exists(std::string(Q2_CAPI_DIR) + "/q2_capi.h")) << "no C API header in " << Q2_CAPI_DIR;
  struct Case {
    const char* name;
    std::string text;
    bool links;
  };
  const Case cases[] = {
      {"served callback", "void lid_m_init(Q2_IndEnv* env) { q2_set_nextbar_flag(env); }\r\n", true},
      {"declared only", "void lid_m_init(Q2_IndEnv* env) { q2_advance(env); }\r\n", false},
      {"unknown function", "int nothere(void);\r\nvoid lid_m_init(Q2_IndEnv* env) { nothere(); }\r\n", false},
      {"syntax error", "void lid_m_init(Q2_IndEnv* env) { ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qltest::CompileAndLink(Q2_CAPI_DIR, c.text, {"lid_m_init"}).empty(), c.links) << c.name;
  // The first text links by itself but defines only lid_m_init, so asking for lid_m_call has to
  // fail.
  EXPECT_NE(qltest::CompileAndLink(Q2_CAPI_DIR, cases[0].text, {"lid_m_call"}), "") << "missing entry";
}
