// A module's variables from call to call: a completed call leaves them to
// the next bar, a call on the same bar again starts from those the bar
// before left, a call that ends early (an exception, a jump to EXIT)
// leaves them as it found them, and a new run starts from the values the
// initialisation gives.
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

// Counts up from 10 on each call and reports the count; the calls that
// `fate(c)` (of the call's number, from 1) gives 1 then read a price before
// the first bar, which ends them, those it gives 2 jump to EXIT.
std::string CountingModule(const std::string& fate) {
  return "#define FATE(c) (" + fate +
         ")\r\n"
         "typedef struct st_iVar_count\r\n{\r\n    Number n;\r\n} IVar_count;\r\n"
         "typedef struct st_lid_count\r\n{\r\n    IVar_count v, v1;\r\n} Lid_count;\r\n"
         "static int calls;\r\n"
         "Lid_count* lid_count_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(count);\r\n    _bar_idx = 1;\r\n"
         "    VAR_INIT(n, 10);\r\n    return self;\r\n}\r\n"
         "void lid_count_call(Q2_IndEnv* env, Lid_count* self)\r\n{\r\n    LID_ENTRY(count);\r\n"
         "    ++calls;\r\n    v.n = v.n + 1;\r\n    q2_numtostr(env, v.n, 0);\r\n"
         "    if (FATE(calls) == 1) q2_c(env, 0, q2_bar_idx(env, 0) + 1);\r\n"
         "    if (FATE(calls) == 2) goto EXIT;\r\n"
         "    LID_EXIT(count);\r\n}\r\n";
}

TEST_F(RuntimeTest, VariablesFromCallToCall) {
  struct Case {
    const char* name;
    const char* fate;
    const char* steps;  // N: the next bar, A: the same bar again, R: a new run from the first bar
    std::vector<std::string> reports;
  } cases[] = {
      {"completed calls", "0", "NNN", {"11", "12", "13"}},
      {"the same bar again", "0", "NNAAN", {"11", "12", "12", "12", "13"}},
      {"an exception on a new bar", "c == 2", "NNN", {"11", "12", "12"}},
      {"an exception on the first call", "c == 1", "NN", {"11", "11"}},
      {"an exception on the same bar again", "c == 3", "NNAN", {"11", "12", "12", "13"}},
      {"exceptions on a new bar and on it again", "c == 2 || c == 3", "NNAAN", {"11", "12", "12", "12", "13"}},
      {"a jump to the exit on a new bar", "c == 2 ? 2 : 0", "NNN", {"11", "12", "12"}},
      {"a jump to the exit on the same bar again", "c == 2 ? 2 : 0", "NAN", {"11", "11", "12"}},
      {"a new run", "0", "NNRNN", {"11", "12", "11", "12"}},
      {"a new run after an exception", "c == 2", "NNRNN", {"11", "12", "11", "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv env;
    env.SetWorkDir(dir_.string());
    Formulas()["count"] = CountingModule(c.fate);
    env.AddModule("count", "lid", "");
    QN2::OHLCData data;
    FillSeries(data, {10, 11, 12, 13, 14, 15});
    env.set_data(0, &data);
    env.Restart(10);
    std::vector<std::string> reports;
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'R') {
        env.Restart(10);
        continue;
      }
      if (*step == 'N') {
        ASSERT_TRUE(env.NextBar(0));
      }
      const int mark = env.str_new("mark");
      env.RunBar();
      const int end = env.str_new("end");
      for (int id = mark + 1; id < end; ++id) reports.push_back(env.str_get(id).text);
    }
    EXPECT_EQ(reports, c.reports);
    env.set_data(0, nullptr);
  }
}

// Modules of one formula run side by side (two charts with the indicator,
// two signals of one formula in a strategy, another formula calling it):
// each counts its own calls, whatever the other's calls in between, also
// one of them started anew or on the same bar again.
TEST_F(RuntimeTest, ModulesOfOneFormulaKeepTheirOwnVariables) {
  Formulas()["count"] = CountingModule("0");
  QN2::OHLCData data;
  FillSeries(data, {10, 11, 12, 13, 14, 15});
  TestEnv first, second;
  for (TestEnv* env : {&first, &second}) {
    env->SetWorkDir(dir_.string());
    env->set_data(0, &data);
  }
  // Two modules in one environment as well, as signals of a strategy.
  first.AddModule("count", "lid", "");
  first.AddModule("count", "lid", "");
  second.AddModule("count", "lid", "");
  first.Restart(10);
  second.Restart(10);
  const auto run = [](TestEnv& env, bool next) {
    if (next) {
      EXPECT_TRUE(env.NextBar(0));
    }
    const int mark = env.str_new("mark");
    env.RunBar();
    const int end = env.str_new("end");
    std::vector<std::string> reports;
    for (int id = mark + 1; id < end; ++id) reports.push_back(env.str_get(id).text);
    return reports;
  };
  using Reports = std::vector<std::string>;
  EXPECT_EQ(run(first, true), (Reports{"11", "11"}));
  EXPECT_EQ(run(second, true), (Reports{"11"}));
  EXPECT_EQ(run(first, true), (Reports{"12", "12"}));
  EXPECT_EQ(run(second, false), (Reports{"11"})) << "the same bar again";
  EXPECT_EQ(run(second, true), (Reports{"12"}));
  EXPECT_EQ(run(first, true), (Reports{"13", "13"}));
  second.Restart(10);
  EXPECT_EQ(run(second, true), (Reports{"11"})) << "started anew";
  EXPECT_EQ(run(first, true), (Reports{"14", "14"}));
  EXPECT_EQ(run(second, true), (Reports{"12"}));
  for (TestEnv* env : {&first, &second}) env->set_data(0, nullptr);
}

}  // namespace
}  // namespace runtime_test
