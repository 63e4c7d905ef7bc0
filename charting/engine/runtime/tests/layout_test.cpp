// A module laid out exactly as the formula compiler emits it (an indicator
// with one parameter, one series variable, a call and a set function)
// compiles against the header and runs.
#include "RuntimeFixture.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

std::string Lines(std::initializer_list<std::pair<int, const char*>> lines) {
  std::string text;
  for (const auto& [level, line] : lines) text += std::string(4 * level, ' ') + line + "\r\n";
  return text;
}

// The plot list line is left out: plots are served by their own family.
const std::string kSample = Lines({
    {0, "typedef struct st_iVar_sample"}, {0, "{"}, {1, "Number x;"}, {1, ""}, {0, "} IVar_sample;"},
    {0, ""}, {0, "#undef Q2_VAR_COPY"}, {0, "#define Q2_VAR_COPY(__dst, __src) { (__dst).x = (__src).x; }"}, {0, ""},
    {0, "typedef struct st_lid_sample"}, {0, "{"}, {1, ""}, {1, ""}, {1, "IVar_sample v, v1;"},
    {1, "NumSeries\ts_x;"}, {1, ""}, {1, ""}, {0, "} Lid_sample;"}, {0, ""},
    {0, "void lid_sample_assign(Q2_IndEnv* env, IVar_sample* x, IVar_sample* y)"}, {0, "{"}, {1, ""},
    {1, "*x = *y;"}, {1, ""}, {1, ""}, {0, "}"}, {0, ""},
    {0, "Lid_sample* lid_sample_init(Q2_IndEnv* env)"}, {0, "{"}, {1, "ALLOC_LID(sample);"},
    {1, "ALLOC_NUM_SER(s_x);"}, {1, ""}, {1, "_bar_idx = 1;"}, {1, "VAR_INIT(x, 0);"}, {1, ""},
    {1, ""}, {1, "return self;"}, {0, "} "}, {0, ""},
    {0, "void lid_sample_call(Q2_IndEnv* env, Lid_sample* self)"}, {0, "{"}, {1, "Number length;"},
    {1, ""}, {1, "LID_ENTRY(sample);"}, {1, ""}, {1, "/*PARAM:Length*/ length = 10;"},
    {1, "if (CURRENTBAR == 1)"}, {1, "{"}, {2, "v.x = 0;"}, {2, ""}, {1, "}"}, {1, "//--->"}, {1, ""},
    {1, "v.x = VNL(x, 1) + length;"}, {1, "//<---"}, {1, ""}, {1, ""}, {1, "V(s_x) = v.x;"}, {1, ""},
    {1, "EXIT1:"}, {1, "q2_set_should_call_mode(env);"}, {1, "q2_reset_should_call_mode(env);"},
    {1, ""}, {1, ""}, {1, "LID_EXIT(sample);"}, {0, "}"}, {0, ""},
    {0, "void lid_sample_set(Q2_IndEnv* env, Lid_sample* self)"}, {0, "{"}, {1, "Number length;"},
    {1, ""}, {1, "LID_ENTRY(sample);"}, {1, ""}, {1, "/*PARAM:Length*/ length = 10;"},
    {1, "if(CURRENTBAR < 1) goto EXIT1;"}, {1, ""}, {1, "if (CURRENTBAR == 1)"}, {1, "{"},
    {2, "v.x = 0;"}, {2, ""}, {1, "}"}, {1, ""}, {1, "V(s_x) = v.x;"}, {1, ""}, {1, "EXIT1:"},
    {1, "q2_set_should_call_mode(env);"}, {1, "q2_reset_should_call_mode(env);"}, {1, ""}, {1, ""},
    {1, "LID_EXIT(sample);"}, {0, "}"}, {0, ""},
});

// Runs the bars; the series of x, read back through the module object.
std::vector<double> RunSample(TestEnv& env, QN2::OHLCData& data) {
  env.set_data(0, &data);
  std::vector<double> values;
  while (env.NextBar(0)) {
    env.RunBar();
    if (env.NeedsRestart()) {
      env.Restart(env.GetRequestedMaxBarsBack());
      values.clear();
      continue;
    }
    // Lid_sample: v (x), v1 (x), s_x
    auto* object = static_cast<char*>(env.Module(0).GetModuleObject());
    double* series = *reinterpret_cast<double**>(object + 2 * sizeof(double));
    values.push_back(series[env.GetSeriesIndex()]);
  }
  return values;
}

TEST_F(RuntimeTest, CompilerLayoutRuns) {
  Formulas()["sample"] = kSample;
  env_.AddModule("sample", "lid", "Length=10\r\n");
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3, 4});
  // Bar 0: x(1 ago) is asked for under limit 0 and the run restarts with 1.
  // Then x is length on bar 0; on bar 1 (CURRENTBAR 1) x starts from 0 and
  // the body adds length to the x of the bar before, on every bar.
  EXPECT_EQ(RunSample(env_, data), (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(env_.GetMaxBarsBack(), 1);

  // New parameter values, then a run from scratch: the reset freed the
  // module objects, so the module makes a new one before its first call.
  env_.setup_params(0, "sample", "lid", {{"Length", "3"}});
  env_.Reset();
  EXPECT_EQ(RunSample(env_, data), (std::vector<double>{3, 6, 9, 12}));
  EXPECT_TRUE(WorkFiles().empty());
}

}  // namespace
}  // namespace runtime_test
