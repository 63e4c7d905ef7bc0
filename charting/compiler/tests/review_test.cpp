// Further expression, reference, call-form and statement rows: each case
// compiles one module body against a message database without rows, so a
// record reads as its key followed by the quoted text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "CQLLexer.hpp"
#include "CQLParser.hpp"
#include "QLCompiler.h"
#include "TestSupport.h"

namespace {

// Prefix for the rows in Texts, ending in CRLF so that a row's own source starts on a fresh line.
// The array sizes decide the expected index text: a size of 3 has room for subscripts 0 to 3, so
// the strides are 3+1 and 2+1, and mm[1, 4, 0] becomes (1 * 4 + 4) * 3 + 0 = 24.
const char* const kVars =
    "var aa = 0, bb = 0, xx = 0, ff = false, s1 = \"\", s2 = \"\";\r\n"
    "array mm[5, 3, 2];\r\n";

// What one run leaves behind. failure holds the message of an exception that ended the parse and
// is empty when none was thrown. errors holds records gathered on the way; they do not stop the
// translation, so body can be filled while errors is not empty.
struct Outcome {
  std::string body;
  std::vector<std::string> errors;
  std::string failure;
  int attributes = 0;
};

class MoreGrammar : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qltest::TempFolder("moregrammar");
    qltest::WriteMessageDb(folder_, {});
    init_qn2_compiler(folder_.c_str());
    // Both maps are static and assigned whole, so entries left by an earlier test do not survive.
    // A user function lists its return type and then its parameter types: ff1 returns 1 and takes
    // one argument of type 1, which is why ff1() is a parameter count error.
    CQLParserBase::s_mapUserFunc = {{"gg", {1}}, {"ff1", {1, 1}}};
    // Here a call kind stands before the return type: deletefile is kind 9, returns 9 (void) and
    // takes one argument of type 3 (string), so a second argument is reported and left out of the
    // generated call.
    CQLParserBase::s_mapBuiltinFunc = {
        {"close", {4, 1}},       {"open", {4, 1}},        {"openint", {4, 1}},  {"barnum", {1, 1}},
        {"exitx", {8, 9, 1, 1}}, {"setexitonclose", {8, 9}}, {"exitlx", {10, 9}},  {"exitsx", {10, 9}},
        {"exitzz", {10, 9}},     {"deletefile", {9, 9, 3}}, {"mypos", {7, 1, 1}}};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // kind 1 function module named m, 2 indicator, 3 signal.
  Outcome run(const std::string& src, int kind, CQLParser** keep = nullptr) {
    Outcome out;
    std::string header = kind == 1 ? "Function m;\n" : "";
    in_ = std::make_unique<std::istringstream>(header + src + "\r\n");
    lexer_ = std::make_unique<CQLLexer>(*in_);
    parser_ = std::make_unique<CQLParser>(*lexer_);
    CQLParser& p = *parser_;
    p.setModuleName("m");
    // Type 1 is a number. This is what makes the kind 1 row that assigns "a" to m a type mismatch.
    p.setReturnType(1);
    try {
      // A function is parsed from its header line, while the other kinds enter the grammar at the
      // body and therefore need their kind and C name set by hand first.
      if (kind == 1) {
        p.module_start();
      } else {
        p.setModuleKind(kind);
        p.setCName("m");
        p.indicator_body();
      }
    } catch (antlr::ANTLRException& e) {
      out.failure = e.getMessage();
    } catch (std::exception& e) {
      out.failure = e.what();
    }
    // Runs after a thrown parse as well, so records made before the exception still reach the
    // outcome. The copied pointers belong to this method, which keeps the message text and deletes
    // each record.
    ErrorData_vec records;
    p.copyErrors(records);
    for (auto* r : records) {
      out.errors.push_back(r->sErrorMsg);
      delete r;
    }
    out.body = p.m_strBody;
    out.attributes = p.m_nAttrSet;
    // Borrowed pointer: it is valid until the next run replaces parser_ or the fixture is
    // destroyed.
    if (keep) *keep = parser_.get();
    return out;
  }

  std::string folder_;
  // Members are destroyed in reverse order of declaration, so the parser goes before the lexer it
  // refers to, and the lexer before its stream. Keep this order.
  std::unique_ptr<std::istringstream> in_;
  std::unique_ptr<CQLLexer> lexer_;
  std::unique_ptr<CQLParser> parser_;
};

struct Row {
  const char* src;
  int kind;
  std::string body;
  std::vector<std::string> errors;
  int attributes;
};

}  // namespace

// Compares the generated C text to the last blank, along with the records and attribute bits. Each
// call of a user function takes the next instance name, so the row with four uses of gg runs from
// S(fn1) to S(fn4), and a subscript such as gg[2] is passed as the third argument instead of
// indexing the result.
TEST_F(MoreGrammar, Texts) {
  const Row rows[] = {
      // comparisons and sums
      {"ff = s1 cross above s2", 2, "v.ff =  q2_str_compare(env, , v.s1, v.s2) ;\r\n",
       {"MCPE_ERRSTR_INVALIDTYPE(s2)"}, 0},
      {"xx = 1 + s1", 2, "v.xx = q2_str_concat(env, , v.s1);\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}, 0},
      {"ff = not ff", 2, "v.ff = !v.ff;\r\n", {}, 0},
      // references and user calls
      {"xx = mm[1, 4, 0]", 2, "v.xx =  ARRAY_VAL(env, v.mm, ((((1) * (3+1) + 4)) * (2+1) + 0), __mm_size) ;\r\n",
       {"MCPE_ERRSTR_ARRAY_INDEXOVERFLOW(mm[1,4,0])"}, 0},
      {"xx = gg + gg() + gg[2] + gg()[2]", 2,
       "v.xx = lfn_gg_call(env, S(fn1), 0) + lfn_gg_call(env, S(fn2), 0) + lfn_gg_call(env, S(fn3), 2)"
       " + lfn_gg_call(env, S(fn4), 2);\r\n",
       {}, 0},
      {"xx = ff1(close + 1)", 2, "v.xx = lfn_ff1_call(env, S(fn1), 0,  q2_close(env, 0, 0)  + 1,  0, Q2_CLOSE);\r\n",
       {}, 0},
      {"xx = ff1(close + open)", 2,
       "v.xx = lfn_ff1_call(env, S(fn1), 0,  q2_close(env, 0, 0)  +  q2_open(env, 0, 0) , 0, Q2_NUM);\r\n", {}, 0},
      {"xx = ff1(openint[2])", 2, "v.xx = lfn_ff1_call(env, S(fn1), 0,  q2_openint(env, 0, 2) ,  2, Q2_OPENINT);\r\n",
       {}, 0},
      {"xx = ff1(xx + 1)", 2, "v.xx = lfn_ff1_call(env, S(fn1), 0, v.xx + 1, 0, Q2_NUM);\r\n", {}, 0},
      {"xx = ff1()", 2, "v.xx = lfn_ff1_call(env, S(fn1), 0);\r\n", {"MCPE_ERRSTR_PARAMCOUNT(ff1)"}, 0},
      // built-in call forms
      {"xx = barnum(5)", 2, "v.xx = q2_barnum(env, 0);\r\n", {"MCPE_ERRSTR_PARAMCOUNT(barnum)", "MCPE_ERRSTR_INVALIDTYPE(barnum)"}, 0},
      {"xx = close(2)", 2, "v.xx = q2_close(env, 0, 2);\r\n", {"MCPE_ERRSTR_PARAMCOUNT(close)", "MCPE_ERRSTR_INVALIDTYPE(close)"}, 0},
      {"xx = mypos", 2, "v.xx = ;\r\n", {"MCPE_ERRSTR_SIGNALONLY(mypos)", "MCPE_ERRSTR_TYPEMISMATCH"}, 0},
      {"xx = mypos", 3, "v.xx =  q2_mypos(env, 0) ;\r\n", {}, 0},
      {"setexitonclose", 3, " q2_setexitonclose(env, 0) ;\r\n", {}, 0x140},
      {"exitx(100)", 3, "q2_exitx(env, 100, 0);\r\n", {}, 0x140},
      {"exitx(100, 1)", 3, "q2_exitx(env, 100, 1);\r\n", {}, 0x40},
      {"exitx(100, 2)", 3, "q2_exitx(env, 100, 2);\r\n", {}, 0x100},
      {"exitx(100, 3)", 3, "q2_exitx(env, 100, 3);\r\n",
       {"MCPE_ERRSTR_ARGTYPEMISMATCH(exitx)", "MCPE_ERRSTR_EXITTYPEERROR(exitx)"}, 0},
      {"exitx(-1, 1)", 3, "q2_exitx(env, -1, 1);\r\n",
       {"MCPE_ERRSTR_ARGTYPEMISMATCH(exitx)", "MCPE_ERRSTR_MONEYTYPEERROR(exitx)"}, 0x40},
      {"exitlx", 3, " q2_exitlx(env) ;\r\n", {}, 0x40},
      {"exitlx()", 3, "q2_exitlx(env);\r\n", {}, 0x40},
      {"exitsx()", 3, "q2_exitsx(env);\r\n", {}, 0x100},
      {"exitzz", 3, " q2_exitzz(env) ;\r\n", {}, 0x140},
      {"exitzz()", 3, "q2_exitzz(env);\r\n", {}, 0},
      {"exitlx", 2, " q2_exitlx(env) ;\r\n", {"MCPE_ERRSTR_SIGNALONLY(exitlx)"}, 0x40},
      {"exitlx()", 2, "", {"MCPE_ERRSTR_SIGNALONLY(exitlx)"}, 0},
      {"deletefile(\"c:\\a\", \"b\")", 3, "q2_deletefile(env,  q2_str_new(env, \"c:\\\\\\\\a\") );\r\n",
       {"MCPE_ERRSTR_PARAMCOUNT(deletefile)"}, 0},
      // statements
      {"if true and ff then xx = 1 end", 2, "    if(Q2_TRUE & v.ff)\r\n    {\r\nv.xx = 1;\r\n    }\r\n", {}, 0},
      {"while ff do end;", 2, "while(v.ff)\r\n{\r\n}\r\n", {}, 0},
      {"for i = 1, 10 do end for i = 1, 2 do end", 2,
       "for (i = 1; i <= 10; i += 1)\r\n{\r\n}\r\nfor (i = 1; i <= 2; i += 1)\r\n{\r\n}\r\n", {}, 0},
      {"for i = 1, xx, 0 do end", 2, "for (i = 1; i <= v.xx; i += 0)\r\n{\r\n}\r\n", {"MCPE_ERRSTR_NOTALLOWED0(0)"}, 0},
      {"m = 1", 1, "V(s_ret) = 1;\r\n", {}, 0},
      {"m = \"a\"", 1, "V(s_ret) =  q2_str_new(env, \"a\") ;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}, 0},
  };
  for (const auto& r : rows) {
    Outcome o = run(std::string(kVars) + r.src, r.kind);
    EXPECT_EQ(o.failure, "") << r.src;
    EXPECT_EQ(o.body, r.body) << r.src;
    EXPECT_EQ(o.errors, r.errors) << r.src;
    // Only bits 0x100, 0x40 and 0x10 are compared; other bits may be set without failing a row. In
    // the exitx rows a second argument of 1 gives 0x40, 2 gives 0x100, and leaving it out gives
    // both, 0x140.
    EXPECT_EQ(o.attributes & 0x150, r.attributes) << r.src;
  }
}

// The source goes in without kVars, so the variable tables hold just the names the parser adds by
// itself. value1 appears three times but is listed once, and the entries follow the order of first
// use, with type 1 for value1 and 5 for condition3.
TEST_F(MoreGrammar, ReservedVariablesDeclaredOnce) {
  CQLParser* p = nullptr;
  Outcome o = run("value1 = 1 value1 = value1 + 1 condition3 = true", 2, &p);
  EXPECT_EQ(o.errors, std::vector<std::string>{});
  EXPECT_EQ(p->m_vecVarName, (std::vector<std::string>{"value1", "condition3"}));
  EXPECT_EQ(p->m_vecVarType, (std::vector<int>{1, 5}));
  EXPECT_EQ(p->m_vecVarInit[0], "0");
}

TEST_F(MoreGrammar, ForCounterDeclaredOnce) {
  CQLParser* p = nullptr;
  run("for i = 1, 10 do end for i = 1, 2 do end", 2, &p);
  // Adds up both tables, so the test holds whichever of them the parser uses for the counter, and
  // fails if the second loop lists i again.
  EXPECT_EQ(std::count(p->m_vecVarName.begin(), p->m_vecVarName.end(), "i") +
                std::count(p->m_vecLoopCounter.begin(), p->m_vecLoopCounter.end(), "i"),
            1);
}

// Looks at the exception text alone; error records are not checked here. The second source shows
// that the same statement parses once an if block stands between it and the loop.
TEST_F(MoreGrammar, BuyDirectlyInAWhileBodyIsASyntaxError) {
  EXPECT_NE(run(std::string(kVars) + "while ff do buy end", 3).failure, "");
  EXPECT_EQ(run(std::string(kVars) + "while ff do if ff then buy; end end", 3).failure, "");
}
