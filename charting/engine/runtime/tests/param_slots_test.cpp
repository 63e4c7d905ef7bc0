// Parameter values read from slots: which literals go into a slot, the
// shape left in the source, and modules built once that serve later values
// as a fresh build of the literal source would.
#include <bit>
#include <cstdint>
#include <sstream>

#include "ParamSlots.h"
#include "QN2Error.h"
#include "RuntimeFixture.h"

namespace runtime_test {
namespace {

TEST(ParamSlots, LiteralsThatGoIntoASlot) {
  struct Case {
    const char* literal;
    bool slot;
    double value;
  } cases[] = {
      {"0", true, 0},
      {"14", true, 14},
      {"-3", true, -3},
      {"+7", true, 7},
      {"2.5", true, 2.5},
      {"-0.25", true, -0.25},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1.5E-2", true, 0.015},
      {"007.5", true, 7.5},        // a leading 0 with a point is decimal
      {"999999999999999", true, 999999999999999.0},
      {"010", false, 0},           // octal
      {"0x10", false, 0},
      {"1000000000000000", false, 0},  // an int constant past 15 digits
      {"2.5f", false, 0},
      {"10L", false, 0},
      {"-0", false, 0},            // the sign of a zero
      {"-0.0", false, 0},
      {"1e400", false, 0},         // not finite
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1e", false, 0},
      {"1 2", false, 0},
      {"len", false, 0},
      {"\"x\"", false, 0},
      {"3+4", false, 0},
      {"--1", false, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(QN2::SlotValueOf(c.literal, &value), c.slot) << c.literal;
    if (c.slot) {
      EXPECT_EQ(value, c.value) << c.literal;
    }
  }
}

TEST(ParamSlots, TheShapeKeepsEveryOtherText) {
  const std::string head = "Number a;\r\nBoolean b;\r\nString s = q2_str_new(env, \"\");\r\n";
  struct Case {
    const char* name;
    std::string line;   // after the declarations
    std::string shape;  // the line in the shape; "" when nothing goes into a slot
    std::vector<double> values;
  } cases[] = {
      {"number", "    /*PARAM:A*/ a = 14;", "    /*PARAM:A*/ a = __q2_param_slot[0];", {14}},
      {"blanks", "\t/*PARAM:A*/a=  2.5 \t;", "\t/*PARAM:A*/a=  __q2_param_slot[0];", {2.5}},
      {"two", "/*PARAM:A*/ a = 1;\r\n/*PARAM:B*/ b = 0;",
       "/*PARAM:A*/ a = __q2_param_slot[0];\r\n/*PARAM:B*/ b = __q2_param_slot[1];", {1, 0}},
      {"boolean in an int", "/*PARAM:B*/ b = -2147483648.5;", "", {}},
      {"number past an int", "/*PARAM:A*/ a = 2147483648.5;", "/*PARAM:A*/ a = __q2_param_slot[0];",
       {2147483648.5}},
      {"string", "/*PARAM:S*/ q2_str_assign(env, s, q2_str_new(env, \"x\"));", "", {}},
      {"expression", "/*PARAM:A*/ a = 1 + 2;", "", {}},
      {"undeclared", "/*PARAM:C*/ c = 3;", "", {}},
      {"comparison", "/*PARAM:A*/ a == 3;", "", {}},
      {"initialiser", "static double g /*PARAM:G*/ = 3;", "", {}},
      {"inside a line", "x(); /*PARAM:A*/ a = 3;", "", {}},
      {"continued line", "#define SET \\\r\n/*PARAM:A*/ a = 3;", "", {}},
      {"no end", "/*PARAM:A a = 3;", "", {}},
  };
  for (const Case& c : cases) {
    const QN2::ParamSlots slots = QN2::TakeParamSlots(head + c.line);
    EXPECT_EQ(slots.shape, c.shape.empty() ? "" : head + c.shape) << c.name;
    EXPECT_EQ(slots.values, c.values) << c.name;
  }
  // The compiler's line and a parameter set's line have one shape.
  EXPECT_EQ(QN2::TakeParamSlots(head + "/*PARAM:A*/ a = 1.00  ;").shape,
            QN2::TakeParamSlots(head + "/*PARAM:A*/ a = 2.00;").shape);
}

// An indicator module that reports the two 32-bit halves of its parameter
// X (`type` is how it declares it) and counts its calls in statics, one of
// them initialised: the report of bar 1 is "<low> <high> <calls> <sum>".
std::string Reporter(const std::string& type, const std::string& literal) {
  return "typedef struct st_iVar_rep { int dummy; } IVar_rep;\r\n"
         "typedef struct st_lid_rep { IVar_rep v, v1; } Lid_rep;\r\n"
         "static int calls;\r\nstatic double sum = 0.5;\r\n"
         "Lid_rep* lid_rep_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(rep);\r\n"
         "    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
         "void lid_rep_call(Q2_IndEnv* env, Lid_rep* self)\r\n{\r\n    " +
         type + " x;\r\n    union { double d; unsigned int w[2]; } u;\r\n    LID_ENTRY(rep);\r\n"
         "    /*PARAM:X*/ x = " + literal + ";\r\n"
         "    u.d = x;\r\n    sum += 1;\r\n    calls++;\r\n"
         "    q2_numtostr(env, u.w[0], 0);\r\n    q2_numtostr(env, u.w[1], 0);\r\n"
         "    q2_numtostr(env, calls, 0);\r\n    q2_numtostr(env, sum, 1);\r\n"
         "    LID_EXIT(rep);\r\n}\r\n";
}

class SlotBuildTest : public RuntimeTest {
 protected:
  // What the module of the environment reports on the first of two bars.
  static std::string FirstReport(TestEnv& env) {
    QN2::OHLCData data;
    FillSeries(data, {1, 2});
    env.set_data(0, &data);
    EXPECT_TRUE(env.NextBar(0));
    const int first = env.str_new("");
    env.RunBar();
    std::string report;
    for (int id = first + 1; id <= first + 4; ++id) report += (id > first + 1 ? " " : "") + env.str_get(id).text;
    EXPECT_TRUE(env.NextBar(0));
    env.RunBar();
    env.Reset();
    return report;
  }
};

TEST_F(SlotBuildTest, ModulesBuiltOnceServeNewValuesAsTheirLiteralsWould) {
  // Decimals whose nearest double differs from a rounding through a wider
  // type, subnormals, the largest double and the limits of the int range.
  const char* literals[] = {
      "1",
      "0.1",
      "-2.675",
      "1.000000000000000111022302462515654042363166809082031251",
      "1.0000000000000002220446049250313080847263336181640625",
      "2.2250738585072011e-308",
      "4.9e-324",
      "1e-400",
      "1.7976931348623157e308",
      "123456789012345",
      "2147483647",
      "-2147483647.9",
      "0.30000000000000004",
      "3.14159265358979323846264338327950288",
  };
  Formulas()["rep"] = Reporter("Number", literals[0]);
  env_.AddModule("rep", "lid", "");
  ASSERT_EQ(QN2::TakeParamSlots(env_.GetSources().at(0)).values.size(), 1u);
  // Compile files cannot be written from here on: only a module that needs
  // no compile builds.
  for (const char* name : {"q2_capi.h", "libtcc.bin", "lid_rep.c"}) {
    std::filesystem::create_directories(dir_ / name / "keep");
  }
  std::vector<std::string> reused;
  for (const char* literal : literals) {
    env_.setup_params(0, "rep", "lid", {{"X", literal}});
    reused.push_back(FirstReport(env_));
  }
  for (const char* name : {"q2_capi.h", "libtcc.bin", "lid_rep.c"}) std::filesystem::remove_all(dir_ / name);

  for (std::size_t i = 0; i < std::size(literals); ++i) {
    // `double`: the same type, but not declared as the compiler declares a
    // parameter, so the literal stays in the source that is compiled.
    Formulas()["rep"] = Reporter("double", literals[i]);
    TestEnv fresh;
    fresh.SetWorkDir(dir_.string());
    fresh.AddModule("rep", "lid", "");
    ASSERT_TRUE(QN2::TakeParamSlots(fresh.GetSources().at(0)).values.empty());
    EXPECT_EQ(reused[i], FirstReport(fresh)) << literals[i] << ": the statics start again, the value is the literal's";
  }
}

TEST_F(SlotBuildTest, ValuesThatStayInTheSourceAreCompiledWithIt) {
  Formulas()["rep"] = Reporter("Number", "4");
  env_.AddModule("rep", "lid", "");
  struct Case {
    const char* value;
    const char* report;  // the halves of the double, then the statics
  } cases[] = {
      {"2 * 3", "0 1075314688 1 1.5"},
      {"010", "0 1075838976 1 1.5"},
      {"1", "0 1072693248 1 1.5"},
  };
  for (const Case& c : cases) {
    env_.setup_params(0, "rep", "lid", {{"X", c.value}});
    EXPECT_EQ(FirstReport(env_), c.report) << c.value;
  }
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(SlotBuildTest, AShapeThatDoesNotBuildFallsBackToTheLiteral) {
  // X is declared Number in one function and a series in the one that
  // assigns it: 0 is a null series there, a slot's double is no series.
  const std::string source =
      "typedef struct st_iVar_ptr { int dummy; } IVar_ptr;\r\n"
      "typedef struct st_lid_ptr { IVar_ptr v, v1; } Lid_ptr;\r\n"
      "static void other(void) { Number x; x = 1; }\r\n"
      "Lid_ptr* lid_ptr_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(ptr);\r\n"
      "    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
      "void lid_ptr_call(Q2_IndEnv* env, Lid_ptr* self)\r\n{\r\n    NumSeries x;\r\n    LID_ENTRY(ptr);\r\n"
      "    /*PARAM:X*/ x = 0;\r\n    q2_numtostr(env, x == 0 ? 7 : 8, 0);\r\n    LID_EXIT(ptr);\r\n}\r\n";
  Formulas()["ptr"] = source;
  ASSERT_EQ(QN2::TakeParamSlots(source).values.size(), 1u);
  env_.AddModule("ptr", "lid", "");
  ASSERT_EQ(env_.GetModuleCount(), 1);
  for (int round = 0; round < 2; ++round) {
    env_.setup_params(0, "ptr", "lid", {{"X", "0"}});
    QN2::OHLCData data;
    FillSeries(data, {1});
    env_.set_data(0, &data);
    ASSERT_TRUE(env_.NextBar(0));
    env_.RunBar();
    EXPECT_EQ(env_.str_get(env_.str_new("") - 1).text, "7") << round;
    env_.Reset();
  }
  // A source that does not build fails as it always did, slots or not.
  Formulas()["bad"] = "Number x;\r\nvoid f(void) {\r\n/*PARAM:X*/ x = 3;\r\n  syntax error here\r\n}\r\n";
  try {
    env_.AddModule("bad", "lid", "");
    ADD_FAILURE() << "built";
  } catch (const QN2::QN2Error& e) {
    EXPECT_EQ(e.what(), "tcc_add_file:" + (dir_ / "lid_bad.c").string() + " result=-1");
  }
  EXPECT_TRUE(WorkFiles().empty());
}

}  // namespace
}  // namespace runtime_test
