// The generated header, the registered symbol table and exceptions that
// travel through compiled code.
#include <regex>
#include <set>

#include "CapiTable.h"
#include "EngineResources.h"
#include "RuntimeFixture.h"
#include "QN2Error.h"
#include "platform/resource.h"

namespace runtime_test {
namespace {

// Every q2_* name declared with the environment as first parameter.
std::vector<std::string> DeclaredNames(const std::string& header) {
  std::vector<std::string> names;
  // Matches a name only when it is directly followed by "(Q2_IndEnv* e" and then a comma or a
  // closing parenthesis. A declaration that spells its first parameter differently is not
  // collected, and the comparison with the table then reports it as missing.
  std::regex declaration(R"(\b(q2_[a-z0-9_]+)\(Q2_IndEnv\* e[,)])");
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(CapiHeaderTest, HeaderDeclaresExactlyTheTable) {
  const std::string& header = QN2::GetCApiHeaderText();
  ASSERT_FALSE(header.empty());
  std::vector<std::string> declared = DeclaredNames(header);
  std::set<std::string> unique(declared.begin(), declared.end());
  // The vector keeps repeats and the set drops them, so the sizes differ as soon as one name
  // occurs twice.
  EXPECT_EQ(unique.size(), declared.size()) << "a name is declared twice";

  std::set<std::string> expected;
  int callbacks = 0;
  for (const QN2::CapiSymbol& symbol : QN2::RegisteredCapiSymbols()) {
    EXPECT_NE(symbol.address, nullptr) << symbol.name;
    std::string name = symbol.name;
    // Searching from position 0 finds only a prefix, so library helpers such as memcpy are skipped
    // here.
    if (name.rfind("q2_", 0) != 0) continue;
    expected.insert(name);
    ++callbacks;
  }
  // A lower bound, so that a header and a table that both lost most of their names do not pass as
  // equal.
  EXPECT_GT(callbacks, 260);
  for (const char* name : QN2::DeclaredOnlyCapiNames()) {
    // The check has to come before the insert, which would make the count 1 for every name.
    EXPECT_EQ(expected.count(name), 0u) << name << " is declared only, never registered";
    expected.insert(name);
  }
  EXPECT_EQ(unique, expected);
}

TEST(CapiHeaderTest, LibraryHelpersAreRegistered) {
  std::set<std::string> names;
  for (const QN2::CapiSymbol& symbol : QN2::RegisteredCapiSymbols()) names.insert(symbol.name);
  for (const char* name : {"memcpy", "memmove", "memset"}) EXPECT_EQ(names.count(name), 1u) << name;
  EXPECT_EQ(names.count("getpid"), 0u);
  EXPECT_EQ(names.count("q2_advance"), 0u);
}

TEST(CapiHeaderTest, ResourcesOfTheEngine) {
  EXPECT_EQ(QN2::LoadModuleResource("QLCHDR", 101), QN2::GetCApiHeaderText());
  const std::string& object = QN2::GetTccRuntimeObject();
  ASSERT_GT(object.size(), 8u);
  EXPECT_EQ(object.substr(0, 8), "!<arch>\n") << "the compiler's runtime archive";
  EXPECT_TRUE(platform::FindResource("strevo2", "LIBTCC_BIN", 104).size == object.size());
  // An id without a resource gives an empty text instead of an exception.
  EXPECT_EQ(QN2::LoadModuleResource("QLCHDR", 102), "");
  EXPECT_NE(QN2::GetCApiHeaderText().find("#ifndef _Q2C_API_H_"), std::string::npos);
}

// Modules that exercise the link section and fail on a bar.
const char* kFailing =
    "typedef struct st_iVar_fails\r\n{\r\n    Number a[4];\r\n} IVar_fails;\r\n"
    "typedef struct st_lid_fails\r\n{\r\n    IVar_fails v, v1;\r\n} Lid_fails;\r\n"
    "Lid_fails* lid_fails_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(fails);\r\n"
    "    _bar_idx = 1;\r\n    VAR_ARRAY_INIT(a, 7, 4);\r\n    return self;\r\n}\r\n"
    "void lid_fails_call(Q2_IndEnv* env, Lid_fails* self)\r\n{\r\n    LID_ENTRY(fails);\r\n"
    "    if (q2_bar_idx(env, 0) == 0) q2_numtostr(env, ARRAY_REF(v.a, -1, 4), 0);\r\n"
    "    if (q2_bar_idx(env, 0) == 1) q2_numtostr(env, _ser_n(3) + 100 * _price_n(7, 5), 0);\r\n"
    "    if (q2_bar_idx(env, 0) == 2) q2_numtostr(env, ARRAY_REF(v.a, -1, 4), 0);\r\n"
    "    if (q2_bar_idx(env, 0) == 3) q2_str_get(env, 12345);\r\n"
    "    if (q2_bar_idx(env, 0) == 4) q2_netprofit(env);\r\n"
    "    LID_EXIT(fails);\r\n}\r\n";

TEST_F(RuntimeTest, ErrorsTravelThroughCompiledCode) {
  // One entry per bar, empty when the bar raised nothing. Bars 2 to 4 each raise a different
  // error, and bar 5, which matches no branch, shows that the module still runs afterwards.
  const std::vector<std::string> errors = RunModuleBars("fails", kFailing, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "", "", "fatalerror OutOfRange Error:[-1] ",
                        "str_get: invalid strid [12345]",
                        "strategy function called outside a strategy", ""}));
  // bar 0: a negative index reads element 0; bar 1: ring position 1 with
  // limit 10 puts three bars back at slot 9; a price kind that is no price
  // reads as the number itself.
  EXPECT_EQ(env_.str_get(1).text, "7");
  // Only bars 0 and 1 get as far as making a string, so their results are ids 1 and 2. Limit 10
  // means a ring of 11 slots: 1 - 3 = -2, and -2 + 11 = 9. With the price kind read as 5 the sum
  // is 9 + 100 * 5 = 509.
  EXPECT_EQ(env_.str_get(2).text, "509");
}

}  // namespace
}  // namespace runtime_test
