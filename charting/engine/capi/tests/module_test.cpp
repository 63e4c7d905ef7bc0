// A compiled module calling the callbacks end to end: plots, math, dates,
// a trend line and a file, through the runtime's compiler driver.
#include <fstream>
#include <sstream>

#include "CapiFixture.h"
#include "QN2Error.h"

namespace capi_test {
namespace {

// The stand-in formula compiler: this one module, in the form the formula
// compiler emits (an init entry making the module object, a call entry per
// bar).
std::string g_source;
std::string CompileStandIn(const std::string&, const std::string&, const std::string&) { return g_source; }

std::string Module(const std::string& body) {
  return "typedef struct st_lid_capi\r\n{\r\n    int called;\r\n} Lid_capi;\r\n\r\n"
         "Lid_capi* lid_capi_init(Q2_IndEnv* env)\r\n{\r\n"
         "    q2_set_plot_list(env, 2, 1, -1);\r\n"
         "    return (Lid_capi*)q2_new_indobj(env, sizeof(Lid_capi));\r\n}\r\n\r\n"
         "void lid_capi_call(Q2_IndEnv* env, Lid_capi* self)\r\n{\r\n" +
         body + "\r\n}\r\n";
}

TEST_F(CapiTest, CompiledModuleDrivesTheCallbacks) {
  QN2::FormulaTranslator translator;
  translator.compile = CompileStandIn;
  translator.cname = [](const std::string& name) { return name; };
  QN2::SetFormulaTranslator(translator);
  std::string path = Path("module.txt");
  g_source = Module(
      "    Number c = q2_c(env, 0, 0);\r\n"
      "    q2_plot(env, 1, 0, q2_round(env, -c / 4.0, 0), \"neg\", -1, -1, -1);\r\n"
      "    q2_plot(env, 2, 0, q2_avglist(env, c, c + 2.0, Q2_VA_NUM_END), \"avg\", 6, 2, -1);\r\n"
      "    if (q2_lastbar(env, 0)) {\r\n"
      "        q2_tl_new(env, q2_date(env, 0, 1), q2_time(env, 0, 1), 1.0,\r\n"
      "                  q2_date(env, 0, 0), q2_time(env, 0, 0), 2.0);\r\n"
      "        q2_printfile(env, q2_str_new(env, \"" + path + "\"), Q2_NUM_TYPE, c,\r\n"
      "                     Q2_BOOL_TYPE, q2_dayofw(env, q2_date(env, 0, 0)) == 1, Q2_PRINT_END);\r\n"
      "    }");
  Build(4, 2);
  E()->SetWorkDir(dir_.string());
  E()->AddModule("capi", "lid", "");
  E()->Restart(1);
  while (E()->NextBar(0)) E()->RunBar();

  // Closes 100 .. 103: -25, -25.25 (-25), -25.5 (-25: a half rounds up), -25.75 (-26).
  EXPECT_EQ(indicator_.Line(0).ResultVector(), (std::vector<double>{QN2::NO_VALUE, -25, -25, -26}));
  EXPECT_EQ(indicator_.Line(1).ResultVector(), (std::vector<double>{QN2::NO_VALUE, 102, 103, 104}));
  EXPECT_EQ(indicator_.Line(1).ColorVector()[3], 0x0000FF);
  ASSERT_EQ(indicator_.GetTLVec().size(), 1u);
  EXPECT_EQ(indicator_.GetTLVec()[0].beginBar, 2) << "14 January 2015";
  EXPECT_EQ(indicator_.GetTLVec()[0].endBar, 3);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "   103.000 FALSE") << "15 January 2015 is a Thursday";
}

}  // namespace
}  // namespace capi_test
