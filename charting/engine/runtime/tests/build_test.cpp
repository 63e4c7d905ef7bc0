// Building modules: compile and link messages, entry names, compile files.
#include <sys/stat.h>

#include "RuntimeFixture.h"
#include "QN2Error.h"

namespace runtime_test {
namespace {

// A minimal indicator module in the form the formula compiler emits.
std::string IndicatorModule(const std::string& name, const std::string& body) {
  // The name goes into the entry functions unchanged, while the build looks entries up in lower
  // case, so callers pass lower-case names. Two details carry other tests: x is the first member
  // of v, and v the first of the object, so a pointer to the object is also a pointer to v.x; and
  // init makes exactly one string, so the string count tells how often init ran.
  return "typedef struct st_iVar_" + name + "\r\n{\r\n    Number x;\r\n} IVar_" + name +
         ";\r\n\r\ntypedef struct st_lid_" + name + "\r\n{\r\n    IVar_" + name +
         " v, v1;\r\n    NumSeries\ts_x;\r\n} Lid_" + name + ";\r\n\r\nLid_" + name + "* lid_" +
         name + "_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(" + name +
         ");\r\n    ALLOC_NUM_SER(s_x);\r\n    _bar_idx = 1;\r\n    VAR_INIT(x, 0);\r\n"
         "    q2_str_new(env, \"init\");\r\n    return self;\r\n} \r\n\r\nvoid lid_" +
         name + "_call(Q2_IndEnv* env, Lid_" + name + "* self)\r\n{\r\n    LID_ENTRY(" + name +
         ");\r\n" + body + "\r\n    V(s_x) = v.x;\r\n    LID_EXIT(" + name + ");\r\n}\r\n";
}

// Each case builds one module and checks the outcome from several sides: the error text, silence
// on both output streams, the module count, an empty work folder and the source text kept in
// memory.
TEST_F(RuntimeTest, BuildOutcomes) {
  struct Case {
    const char* name;
    std::string source;
    std::string error;  // empty: the build succeeds
  };
  const std::string dir = dir_.string();
  // The failures come from three stages. "syntax" stops in the compile and names the C file.
  // "unregistered", "arrays", "host" and "libc" fail at linking, where a name called by the module
  // is not found; the prototypes in the last two do not help. "empty" and "halfway" link but lack
  // an entry: init is looked up before call, so a module with neither is reported for init.
  Case cases[] = {
      {"syntax", "int lid_syntax_init(Q2_IndEnv* env) { return (; }\r\n",
       "tcc_add_file:" + dir + "/lid_syntax.c result=-1"},
      {"unregistered", IndicatorModule("unregistered", "    q2_advance(env);"),
       "tcc linking error: result=-1"},
      {"arrays", IndicatorModule("arrays", "    q2_numarray_new(env, 0, 1, 5);"),
       "tcc linking error: result=-1"},
      {"host", "int getpid(void);\r\n" + IndicatorModule("host", "    v.x = getpid();"),
       "tcc linking error: result=-1"},
      {"libc", "double sqrt(double);\r\n" + IndicatorModule("libc", "    v.x = sqrt(2.0);"),
       "tcc linking error: result=-1"},
      {"empty", "", "tcc linking error(cannot find entry:lid_empty_init): result=-1"},
      {"halfway", "void* lid_halfway_init(Q2_IndEnv* env) { return 0; }\r\n",
       "tcc linking error(cannot find entry:lid_halfway_call): result=-1"},
      {"good", IndicatorModule("good", "    v.x = q2_c(env, 0, 0);"), ""},
      // A module naming a price vector takes the vectors at its calls' entry.
      {"vectors", IndicatorModule("vectors", "    v.x = _close_vec[q2_bar_idx(env, 0)];"), ""},
      // alloca and the unsigned 64-bit conversions come from the compiler's
      // runtime object, which every compile adds.
      {"helpers",
       "void* alloca(unsigned long);\r\n" +
           IndicatorModule("helpers",
                           "    double* p = alloca(16);\r\n    unsigned long long u;\r\n"
                           "    p[0] = q2_c(env, 0, 0);\r\n    u = (unsigned long long)(p[0] * 1e19);\r\n"
                           "    v.x = (double)u;"),
       ""},
  };
  for (const Case& c : cases) {
    Formulas()[c.name] = c.source;
    // A new environment per case lets the checks below expect exactly one source and at most one
    // module.
    TestEnv env;
    env.SetWorkDir(dir);
    std::string error;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    try {
      env.AddModule(c.name, "lid", "");
    } catch (const QN2::QN2Error& e) {
      // The text is copied because the exception is gone once the handler ends.
      error = e.what();
    }
    std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(printed, "") << c.name << ": the compiler's messages must not reach the user";
    EXPECT_EQ(env.GetModuleCount(), c.error.empty() ? 1 : 0) << c.name;
    // The sources (of protected formulas too) never stay on disk.
    EXPECT_TRUE(WorkFiles().empty()) << c.name;
    // The source is kept for failed builds too. This must be an ASSERT, since element 0 is read
    // next.
    ASSERT_EQ(env.GetSources().size(), 1u) << c.name;
    // The others name none: their calls take none.
    const std::string front = std::string(c.name) == "vectors" ? "" : "#define Q2_PRICE_VECS_UNREAD\r\n";
    EXPECT_EQ(env.GetSources()[0], front + "#include \"q2_capi.h\"\r\n" + c.source) << c.name;
  }
}

TEST_F(RuntimeTest, FailedBuildLeavesTheEnvironmentUsable) {
  Formulas()["broken"] = "}}}";
  Formulas()["good"] = IndicatorModule("good", "    v.x = 1;");
  // The same environment takes the good module next; a count of 1 shows that the failed one left
  // no entry behind.
  EXPECT_THROW(env_.AddModule("broken", "lid", ""), QN2::QN2Error);
  env_.AddModule("good", "lid", "");
  EXPECT_EQ(env_.GetModuleCount(), 1);
}

TEST_F(RuntimeTest, EntryNames) {
  struct Case {
    const char* cls;
    const char* cName;
    const char* suffix;
    const char* expected;
  } cases[] = {
      {"msi", "MyStrat", "init", "lsi_mystrat_init"}, {"msi", "MyStrat", "call", "lsi_mystrat_call"},
      {"lid", "MACD", "init", "lid_macd_init"},       {"lid", "MACD", "call", "lid_macd_call"},
      {"lsi", "a_B9", "call", "lsi_a_b9_call"},
  };
  for (const auto& c : cases) {
    // The class "msi" becomes "lsi" in entry names, "lid" and "lsi" stay, and the name is
    // lower-cased: "a_B9" gives lsi_a_b9_call.
    EXPECT_EQ(QN2::CompiledModule::EntryName(c.cls, c.cName, c.suffix), c.expected) << c.expected;
  }
}

TEST_F(RuntimeTest, CompileFileKeepsTheCaseOfTheCName) {
  // The C file is named with the C name as given; the entries are looked up
  // in lower case, so a module under "Mixed" must define lid_mixed_*.
  Formulas()["Mixed"] = "";
  try {
    env_.AddModule("Mixed", "lid", "");
    FAIL() << "an empty module has no entries";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "tcc linking error(cannot find entry:lid_mixed_init): result=-1");
  }
  Formulas()["Syntax"] = "(";
  try {
    env_.AddModule("Syntax", "msi", "");
    FAIL() << "a syntax error must fail";
  } catch (const QN2::QN2Error& e) {
    // The file name keeps the class as given too: msi_Syntax.c, although the entries would start
    // with lsi_.
    EXPECT_EQ(e.what(), "tcc_add_file:" + dir_.string() + "/msi_Syntax.c result=-1");
  }
}

TEST_F(RuntimeTest, InitRunsOnceAndAgainOnEveryRestart) {
  Formulas()["counted"] = IndicatorModule("counted", "    v.x = 1;");
  env_.AddModule("counted", "lid", "");
  // No bar has run yet, so the one string comes from init.
  EXPECT_EQ(env_.StringCount(), 1) << "init ran once while compiling";
  auto* before = static_cast<double*>(env_.Module(0).GetModuleObject());
  ASSERT_NE(before, nullptr);
  *before = 42;  // v.x of the old object
  env_.Restart(1);
  EXPECT_EQ(env_.StringCount(), 2);
  // The pointer is fetched again because the restart replaces the object; the old one must not be
  // read.
  auto* after = static_cast<double*>(env_.Module(0).GetModuleObject());
  ASSERT_NE(after, nullptr);
  // VAR_INIT sets x to 0, so a 42 here would mean the old object was reused.
  EXPECT_EQ(*after, 0) << "the module object is made anew";
}

TEST_F(RuntimeTest, WorkFolderIsMadePrivate) {
  Formulas()["good"] = IndicatorModule("good", "    v.x = 1;");
  std::filesystem::path folder = dir_ / "tcc";
  env_.SetWorkDir(folder.string());
  env_.AddModule("good", "lid", "");
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RuntimeTest, UnwritableWorkFolder) {
  Formulas()["good"] = IndicatorModule("good", "    v.x = 1;");
  // Two levels are absent here, unlike the single new folder above, and the build does not create
  // the parent as well.
  std::string missing = (dir_ / "no" / "such").string();
  env_.SetWorkDir(missing);
  try {
    env_.AddModule("good", "lid", "");
    FAIL() << "the compile files cannot be written";
  } catch (const QN2::QN2Error& e) {
    EXPECT_EQ(e.what(), "file_write: [" + missing + "/q2_capi.h] open for write failed");
  }
  EXPECT_EQ(env_.GetModuleCount(), 0);
}

TEST_F(RuntimeTest, CompilerFailureWithoutAnErrorRecord) {
  // "QL Compile Error!! (unknown)" is what the adapter returns then.
  Formulas()["unknown"] = "QL Compile Error!! (unknown)";
  EXPECT_THROW(env_.AddModule("unknown", "lid", ""), QN2::QN2Error);
}

}  // namespace
}  // namespace runtime_test
