// Every callback of the table is served by a real definition of the area
// that owns its family: the registered addresses name their own functions,
// and a compiled module reaches one callback of each family.
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "CapiTable.h"
#include "RuntimeFixture.h"

namespace runtime_test {
namespace {

TEST(ServedCallbacks, EveryRegisteredNameResolvesToItsOwnDefinition) {
  for (const QN2::CapiSymbol& symbol : QN2::RegisteredCapiSymbols()) {
    SCOPED_TRACE(symbol.name);
    ASSERT_NE(symbol.address, nullptr);
    if (std::strncmp(symbol.name, "q2_", 3) != 0) continue;  // C library helpers
    Dl_info info{};
    ASSERT_NE(dladdr(symbol.address, &info), 0);
    ASSERT_NE(info.dli_sname, nullptr);
    EXPECT_STREQ(info.dli_sname, symbol.name);
  }
}

// One callback of each family per bar; bar 0 sums plain results, the
// others make calls whose only test is that they return.
const char* kEveryFamily =
    "typedef struct st_iVar_every\r\n{\r\n    int dummy;\r\n} IVar_every;\r\n"
    "typedef struct st_lid_every\r\n{\r\n    IVar_every v, v1;\r\n} Lid_every;\r\n"
    "Lid_every* lid_every_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(every);\r\n"
    "    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
    "void lid_every_call(Q2_IndEnv* env, Lid_every* self)\r\n{\r\n    LID_ENTRY(every);\r\n"
    "    if (q2_bar_idx(env, 0) == 0)\r\n"
    "        q2_numtostr(env, q2_absvalue(env, -2) + q2_dayofm(env, 1150314) + q2_i_marketposition(env)"
    " + q2_bar_count(env, 0), 0);\r\n"
    "    if (q2_bar_idx(env, 0) == 1) q2_getbackgroundcolor(env);\r\n"
    "    if (q2_bar_idx(env, 0) == 2) q2_tl_getfirst(env, 0);\r\n"
    "    if (q2_bar_idx(env, 0) == 3) q2_alert(env, q2_str_new(env, \"a\"));\r\n"
    "    if (q2_bar_idx(env, 0) == 4) q2_barindex_at(\"E\");\r\n"
    "    LID_EXIT(every);\r\n}\r\n";

TEST_F(RuntimeTest, ACompiledModuleReachesEveryFamily) {
  const std::vector<std::string> errors = RunModuleBars("every", kEveryFamily, {1, 2, 3, 4, 5});
  // The entry-bar offset of an order price names the entry only and is a
  // strategy question: outside a strategy it ends the run.
  EXPECT_EQ(errors, (std::vector<std::string>{"", "", "", "", "strategy function called outside a strategy"}));
  EXPECT_EQ(env_.str_get(1).text, "17") << "2 + day 14 + flat 0 + one bar";
}

}  // namespace
}  // namespace runtime_test
