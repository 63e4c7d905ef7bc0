// Parameter substitution and the guard around the formula compiler.
#include <sstream>

#include "QN2DebugLog.h"
#include "QN2Error.h"
#include "RuntimeFixture.h"
#include "platform/win.h"

namespace runtime_test {
namespace {

// An indicator with one number parameter Length and one string parameter
// Label, as the compiler assigns them behind their markers; it reports
// length through a new string on every bar.
const char* kParams =
    "typedef struct st_iVar_params\r\n{\r\n    int dummy;\r\n} IVar_params;\r\n"
    "typedef struct st_lid_params\r\n{\r\n    IVar_params v, v1;\r\n} Lid_params;\r\n"
    "Lid_params* lid_params_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(params);\r\n"
    "    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
    "void lid_params_call(Q2_IndEnv* env, Lid_params* self)\r\n{\r\n    Number length;\r\n"
    "    String label = q2_str_new(env, \"\");\r\n    LID_ENTRY(params);\r\n"
    "    /*PARAM:Length*/ length = 14;\r\n"
    "    /*PARAM:Label*/ q2_str_assign(env, label, q2_str_new(env, \"x\"));\r\n"
    "    q2_numtostr(env, length, 0);\r\n    LID_EXIT(params);\r\n}\r\n";

// The search restarts one character after each hit, so overlapping occurrences count separately:
// "aa" is found twice in "aaa". Comparing the result with 1 tells a replaced line from a
// duplicated one.
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Each case loads the module with its defaults, substitutes the pairs, then checks the stored
// source, the debug log and the report of the rebuilt module. In the two-pair case the marker has
// to survive the first substitution, because the second pair must find it again to turn 3 into 4.
TEST_F(RuntimeTest, SetupParams) {
  struct Case {
    const char* name;
    QN2::ParamPairs pairs;
    const char* expectedLine;  // the Length line afterwards
    const char* report;        // what the module reports on its first bar
    const char* debugLine;     // written to the debug log, or ""
  } cases[] = {
      {"marker", {{"Length", "20"}}, "/*PARAM:Length*/ length = 20;", "20", ""},
      {"two pairs", {{"Length", "3"}, {"Length", "4"}}, "/*PARAM:Length*/ length = 4;", "4", ""},
      {"no marker", {{"Period", "5"}}, "/*PARAM:Length*/ length = 14;", "14",
       "Q2_IndEnv::setup_params FAIL TO FIND!!!!!!!! key[/*PARAM:Period*/]expr[= 5]\n"},
      {"string form", {{"Label", "\"y\""}}, "/*PARAM:Length*/ length = 14;", "14", ""},
  };
  for (const Case& c : cases) {
    Formulas()["params"] = kParams;
    TestEnv env;
    env.SetWorkDir(dir_.string());
    env.AddModule("params", "lid", "");
    std::ostringstream log;
    // The log is pointed at this case's own stream before the substitution, so text from another
    // case can't affect the comparison. An empty debugLine means nothing may be written.
    QN2::set_dbglog(log);
    env.setup_params(0, "params", "lid", c.pairs);
    EXPECT_EQ(log.str(), c.debugLine) << c.name;
    const std::string& source = env.GetSources().at(0);
    EXPECT_EQ(CountOf(source, c.expectedLine), 1) << c.name << "\n" << source;
    EXPECT_EQ(CountOf(source, "q2_str_assign(env, label, q2_str_new(env, \"x\"));"), 1)
        << c.name << ": the string parameter's text is not damaged";
    ASSERT_EQ(env.GetModuleCount(), 1) << c.name;
    QN2::OHLCData data;
    FillSeries(data, {1});
    env.set_data(0, &data);
    ASSERT_TRUE(env.NextBar(0));
    env.RunBar();
    // String ids count upwards, so the id just before a newly made string belongs to the last
    // string of the bar, which is the q2_numtostr result. If the module's strings took ids 1 to 3,
    // the probe gets 4 and the report is read from 3.
    EXPECT_EQ(env.str_get(env.str_new("") - 1).text, c.report) << c.name;
    EXPECT_TRUE(WorkFiles().empty()) << c.name;
  }
  static std::ostringstream quiet;  // outlives the test: the log keeps it
  QN2::set_dbglog(quiet);
}

// The value "((" turns the assignment into C that can't be compiled, so the rebuild throws. The
// slot itself stays, which keeps the count at 1, and running, restarting and resetting must all
// cope with a slot that holds no module.
TEST_F(RuntimeTest, FailedRebuildLeavesAnEmptySlot) {
  Formulas()["params"] = kParams;
  env_.AddModule("params", "lid", "");
  EXPECT_THROW(env_.setup_params(0, "params", "lid", {{"Length", "(("}}), QN2::QN2Error);
  EXPECT_EQ(env_.GetModuleCount(), 1);
  QN2::OHLCData data;
  FillSeries(data, {1, 2});
  env_.set_data(0, &data);
  ASSERT_TRUE(env_.NextBar(0));
  env_.RunBar();  // the deleted module is never called
  env_.Restart(2);
  env_.Reset();
  EXPECT_TRUE(WorkFiles().empty());
}

// One source is loaded, so index 1 lies just past the end and -1 before the start. Both calls must
// return without throwing and leave the default length in place.
TEST_F(RuntimeTest, SetupParamsOutsideTheSources) {
  Formulas()["params"] = kParams;
  env_.AddModule("params", "lid", "");
  env_.setup_params(1, "params", "lid", {{"Length", "20"}});
  env_.setup_params(-1, "params", "lid", {{"Length", "20"}});
  EXPECT_EQ(CountOf(env_.GetSources().at(0), "length = 14;"), 1);
}

// What the message-box hook was shown.
struct Shown {
  std::string text, caption;
};

class CompilerGuardTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The list is static, as the hook captures no fixture object, so entries from an earlier test
    // have to be dropped here.
    shown_.clear();
    platform::SetMessageBoxHook([](HWND owner, const std::string& text, const std::string& caption, UINT) {
      EXPECT_EQ(owner, HWND{}) << "the box has no owner window";
      shown_.push_back({text, caption});
      return 1;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    RuntimeTest::TearDown();
  }
  static inline std::vector<Shown> shown_;
};

// A type of its own lets the guard know it only through the translator's isCompileError, and lets
// the test see that the exception arrives with its type intact.
struct CompileError : std::runtime_error {
  CompileError() : std::runtime_error("compile error record") {}
};
int destroyed = 0;

TEST_F(CompilerGuardTest, CompileErrorsPassOnAfterTheCompilerIsDestroyed) {
  QN2::FormulaTranslator translator = QN2::GetFormulaTranslator();
  translator.compile = [](const std::string&, const std::string&, const std::string&) -> std::string {
    throw CompileError();
  };
  translator.destroy = [] { ++destroyed; };
  translator.isCompileError = [](const std::exception& e) {
    return dynamic_cast<const CompileError*>(&e) != nullptr;
  };
  QN2::SetFormulaTranslator(translator);
  destroyed = 0;
  // A compile error comes out unchanged, with no message box and neither a module nor a source
  // left behind.
  EXPECT_THROW(env_.AddModule("f", "lid", ""), CompileError);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(env_.GetModuleCount(), 0);
  EXPECT_TRUE(env_.GetSources().empty());
}

// A standard exception that isn't a compile error is shown and then thrown on, while a thrown
// value of another kind, here the int 42, is shown as "Unknown Error" and swallowed. In both cases
// no module or source is added.
TEST_F(CompilerGuardTest, OtherFailuresAreShown) {
  QN2::FormulaTranslator translator = QN2::GetFormulaTranslator();
  translator.compile = [](const std::string&, const std::string&, const std::string&) -> std::string {
    throw std::runtime_error("disk full");
  };
  QN2::SetFormulaTranslator(translator);
  EXPECT_THROW(env_.AddModule("f", "lid", ""), std::runtime_error);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "[f] setup error:disk full\n");
  EXPECT_EQ(shown_[0].caption, "compile");

  translator.compile = [](const std::string&, const std::string&, const std::string&) -> std::string {
    throw 42;
  };
  QN2::SetFormulaTranslator(translator);
  EXPECT_NO_THROW(env_.AddModule("f", "lid", ""));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1].text, "Unknown Error");
  EXPECT_EQ(shown_[1].caption, "compile");
  EXPECT_EQ(env_.GetModuleCount(), 0);
  EXPECT_TRUE(env_.GetSources().empty());
}

}  // namespace
}  // namespace runtime_test
