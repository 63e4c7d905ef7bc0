// Statement and expression texts: each case compiles one indicator (or
// function) body against a message database without rows, so every record
// reads as its key followed by the quoted text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "CQLLexer.hpp"
#include "CQLParser.hpp"
#include "QLCompiler.h"
#include "TestSupport.h"

namespace {

// Prefix of most cases. It leaves nothing in the body text, so an expected body starts with the
// case's own statement. The rows lean on its types: aa, bb, xx and yy are numbers, ff is a truth
// value, s1 to s3 are strings, arr has one dimension and mm has three.
const char* const kDecls =
    "var aa = 0, bb = 0, xx = 0, yy = 0, ff = false, s1 = \"\", s2 = \"\", s3 = \"\";\r\n"
    "array arr[10], mm[5, 3, 2];\r\n";

// What one parse leaves behind. errors holds messages after which parsing went on, failure the one
// that ended it, and both may be filled. The parser is kept so that tests can read its tables of
// variables, parameters and plots.
struct Parsed {
  std::string body;
  std::vector<std::string> errors;
  std::string failure;  // a stopping error
  int attributes = 0;
  std::unique_ptr<CQLParser> parser;
};

// Fixture that drives the parser directly. The function catalogues are static members of the
// parser base, so they outlive a test; SetUp assigns them whole to give each test the same start.
class Grammar : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qltest::TempFolder("grammar");
    qltest::WriteMessageDb(folder_, {});
    init_qn2_compiler(folder_.c_str());
    // The first number is the type of the result, the others are the types of the arguments: ff1
    // gives a number and takes one. 1 is a number, 3 a string, 5 a truth value and 9 no value,
    // which is why reading vv is an error.
    CQLParserBase::s_mapUserFunc = {{"gg", {1}}, {"ff1", {1, 1}}, {"vv", {9}}};
    // Here a call form comes first, then the result and argument types as above. The form decides
    // how the C call is written: 4 gives a price with an offset, q2_close(env, 0, 3) for close[3];
    // 2 takes a list and ends it with Q2_VA_NUM_END; 3 passes its arguments straight. buyx and
    // curpos, with forms 5 and 7, are refused outside a signal.
    CQLParserBase::s_mapBuiltinFunc = {{"close", {4, 1}},   {"avglist", {2, 1, 8}}, {"sqrt", {3, 1, 1}},
                                       {"barnum", {1, 1}},  {"buyx", {5, 9}},       {"alert", {3, 9, 3}},
                                       {"printfile", {9, 9, 3}}, {"curpos", {7, 1, 1}},
                                       {"open", {4, 1}},    {"mypos", {7, 1}}};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Parses one source and gathers the results. A function (kind 1) goes through module_start and
  // gets a header line, which moves the source down by one line. The other kinds start at
  // indicator_body, so kind and C name are set by hand first. An exception ends the parse but not
  // this method: errors recorded before it are still collected.
  Parsed parse(const std::string& src, int kind = 2, const std::string& name = "m") {
    Parsed out;
    std::string header = kind == 1 ? "Function " + name + ";\n" : "";
    // Stream and lexer are members and not locals, because the parser that is returned was built
    // on them. The next call replaces both, so an older parser is good for its stored results
    // alone.
    in_ = std::make_unique<std::istringstream>(header + src + "\r\n");
    lexer_ = std::make_unique<CQLLexer>(*in_);
    out.parser = std::make_unique<CQLParser>(*lexer_);
    CQLParser& p = *out.parser;
    p.setModuleName(name);
    p.setReturnType(1);
    try {
      if (kind == 1) {
        p.module_start();
      } else {
        p.setModuleKind(kind);
        p.setCName(name);
        p.indicator_body();
      }
    } catch (antlr::ANTLRException& e) {
      out.failure = e.getMessage();
    } catch (std::exception& e) {
      out.failure = e.what();
    }
    // copyErrors fills the vector with records that the caller has to free, so the loop copies
    // each text out and deletes the record.
    ErrorData_vec records;
    p.copyErrors(records);
    for (auto* r : records) {
      out.errors.push_back(r->sErrorMsg);
      delete r;
    }
    out.body = p.m_strBody;
    out.attributes = p.m_nAttrSet;
    return out;
  }

  std::string folder_;
  std::unique_ptr<std::istringstream> in_;
  std::unique_ptr<CQLLexer> lexer_;
};

// One row: a source put after kDecls, the body it must give and the messages in the order they are
// recorded. Both may be present, since a recorded error does not stop the text.
struct TextCase {
  const char* src;
  std::string body;
  std::vector<std::string> errors;
};


}  // namespace

class GrammarTexts : public Grammar {
 public:
  // The failure must be empty in these tables; sources that stop the parser have tests of their
  // own.
  void check(const TextCase& c, int kind = 2) {
    Parsed p = parse(std::string(kDecls) + c.src, kind);
    EXPECT_EQ(p.failure, "") << c.src;
    EXPECT_EQ(p.body, c.body) << c.src;
    EXPECT_EQ(p.errors, c.errors) << c.src;
  }
};

// Numbers map to C operators and strings to calls such as q2_str_compare and q2_str_concat. A
// crossing takes the next instance name, fn1 then fn2, counted afresh in each parse because the
// parser is new. A mismatch of types is recorded while text is still written, so the body of an
// error row is part of the check.
TEST_F(GrammarTexts, Operators) {
  // The divisors show the range of the reciprocal: 4 becomes 0.25, 0.5 becomes 2, -4 becomes
  // -0.25, and 1073741824, which is 2 to the 30th, is still multiplied, while 2147483648 divides.
  // Doubled blanks come from joining text pieces that carry their own, and they are compared
  // exactly.
  const TextCase cases[] = {
      {"ff = aa == bb", "v.ff = v.aa==v.bb;\r\n", {}},
      {"ff = aa <> bb", "v.ff = v.aa != v.bb;\r\n", {}},
      {"ff = aa != bb", "v.ff = v.aa!=v.bb;\r\n", {}},
      {"ff = aa <= bb", "v.ff = v.aa<=v.bb;\r\n", {}},
      {"ff = (aa < bb) == (xx < yy)", "v.ff = (v.aa<v.bb)==(v.xx<v.yy);\r\n", {}},
      {"ff = s1 < s2", "v.ff =  q2_str_compare(env, Q2_STR_LT, v.s1, v.s2) ;\r\n", {}},
      {"ff = s1 == aa", "v.ff = v.s1==v.aa;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"ff = xx cross above yy",
       "v.ff = lfn_crossover_call(env, S(fn1), 0, v.xx, 0, Q2_NUM, v.yy, 0, Q2_NUM);\r\n", {}},
      {"ff = xx crosses under yy ff = xx cross over yy",
       "v.ff = lfn_crossunder_call(env, S(fn1), 0, v.xx, 0, Q2_NUM, v.yy, 0, Q2_NUM);\r\n"
       "v.ff = lfn_crossover_call(env, S(fn2), 0, v.xx, 0, Q2_NUM, v.yy, 0, Q2_NUM);\r\n",
       {}},
      {"ff = ff cross above xx",
       "v.ff = lfn_crossover_call(env, S(fn1), 0, v.ff, 0, Q2_NUM, v.xx, 0, Q2_NUM);\r\n",
       {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"s1 = s1 + s2 + s3", "q2_str_assign(env, v.s1, q2_str_concat(env, q2_str_concat(env, v.s1, v.s2), v.s3));\r\n", {}},
      {"s1 = s1 - s2", "q2_str_assign(env, v.s1, q2_str_concat(env, v.s1, v.s2));\r\n", {}},
      {"xx = ff + 1", "v.xx = v.ff;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH", "MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = -xx * yy", "v.xx = -v.xx * v.yy;\r\n", {}},
      // A constant power of two divides as the multiplication by its exact
      // reciprocal; every other constant divides.
      {"xx = aa / 2", "v.xx = v.aa *(Number)0.5;\r\n", {}},
      {"xx = aa / bb", "v.xx = v.aa / v.bb;\r\n", {}},
      {"xx = aa / 2 * 3", "v.xx = v.aa *(Number)0.5 * 3;\r\n", {}},
      {"xx = aa * 2 / 4", "v.xx = v.aa * 2 *(Number)0.25;\r\n", {}},
      {"xx = aa / 3", "v.xx = v.aa /(Number)3;\r\n", {}},
      {"xx = aa / 0.1", "v.xx = v.aa /(Number)0.1;\r\n", {}},
      {"xx = aa / 1", "v.xx = v.aa *(Number)1;\r\n", {}},
      {"xx = aa / 0.5", "v.xx = v.aa *(Number)2;\r\n", {}},
      {"xx = aa / 2.0", "v.xx = v.aa *(Number)0.5;\r\n", {}},
      {"xx = aa / 1024", "v.xx = v.aa *(Number)0.0009765625;\r\n", {}},
      {"xx = aa / 1073741824", "v.xx = v.aa *(Number)0.000000000931322574615478515625;\r\n", {}},
      {"xx = aa / 2147483648", "v.xx = v.aa /(Number)2147483648;\r\n", {}},
      {"xx = aa / -4", "v.xx = v.aa *(Number)-0.25;\r\n", {}},
      {"xx = aa / 2 points", "v.xx = v.aa /(Number)2 * q2_point(env, 0) ;\r\n", {}},
      {"xx = aa / 0", "v.xx = v.aa /(Number)0;\r\n", {"MCPE_ERRSTR_DIVIDEBY0(0)"}},
      {"xx = aa / 0.0", "v.xx = v.aa /(Number)0.0;\r\n", {"MCPE_ERRSTR_DIVIDEBY0(0.0)"}},
      {"xx = aa / 00", "v.xx = v.aa /(Number)0;\r\n", {"MCPE_ERRSTR_DIVIDEBY0(0)"}},
      {"xx = aa / 0.00", "v.xx = v.aa /(Number)0.00;\r\n", {}},
      {"xx = aa / (0)", "v.xx = v.aa / (0);\r\n", {}},
      {"xx = aa * -2", "v.xx = v.aa * -2;\r\n", {}},
      {"xx = aa * s1", "v.xx = v.aa * v.s1;\r\n", {"MCPE_ERRSTR_INVALIDNAME(s1)"}},
      {"ff = not aa > bb", "v.ff = !v.aa>v.bb;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"ff = ff and xx > 1", "v.ff = v.ff & v.xx>1;\r\n", {}},
      {"ff = ff or ff", "v.ff = v.ff | v.ff;\r\n", {}},
      {"ff = xx and ff", "v.ff = v.xx;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = OpenNextBar + datenextbar", "v.xx = q2_open_nextbar(env) + q2_date_nextbar(env);\r\n", {}},
      {"xx = 5 points", "v.xx = 5 * q2_point(env, 0) ;\r\n", {}},
      {"xx = (aa - bb)[1]", "v.xx = ( V(s_qntmp_0) = (v.aa - v.bb) , VNF(s_qntmp_0, 1));\r\n", {}},
  };
  for (const auto& c : cases) check(c);
}

// A user call gets an instance name per place of use, so gg() + gg[2] makes fn1 and fn2, and the
// number after the instance is the offset. A name that cannot be resolved leaves an empty right
// side, and a type mismatch is then recorded as well.
TEST_F(GrammarTexts, References) {
  // Array sizes are highest indexes: arr[10] may be read at 10, and 11 is reported. That check
  // needs a constant, so arr[xx + 20] passes here and the size goes along in the macro. mm[5, 3,
  // 2] is laid out flat with one more element per dimension: mm[1, 2, 1] gives (1 * 4 + 2) * 3 + 1
  // = 19. An argument of a user function travels as value, offset and source tag, so close[5] adds
  // 5 and Q2_CLOSE.
  const TextCase cases[] = {
      {"value1 = 5", "v.value1 = 5;\r\n", {}},
      {"xx = xx[1]", "v.xx = VNL(xx, 1);\r\n", {}},
      {"xx = xx[0]", "v.xx = VNL(xx, 0);\r\n", {}},
      {"xx = arr[3]", "v.xx =  ARRAY_VAL(env, v.arr, 3, __arr_size) ;\r\n", {}},
      {"xx = arr[10]", "v.xx =  ARRAY_VAL(env, v.arr, 10, __arr_size) ;\r\n", {}},
      {"xx = arr[11]", "v.xx =  ARRAY_VAL(env, v.arr, 11, __arr_size) ;\r\n",
       {"MCPE_ERRSTR_ARRAY_INDEXOVERFLOW(arr[11])"}},
      {"xx = arr[-1]", "v.xx =  ARRAY_VAL(env, v.arr, -1, __arr_size) ;\r\n",
       {"MCPE_ERRSTR_ARRAY_INDEXBELOW0(arr[-1])"}},
      {"xx = arr[xx + 20]", "v.xx =  ARRAY_VAL(env, v.arr, v.xx + 20, __arr_size) ;\r\n", {}},
      {"xx = mm[1, 2, 1]", "v.xx =  ARRAY_VAL(env, v.mm, ((((1) * (3+1) + 2)) * (2+1) + 1), __mm_size) ;\r\n", {}},
      {"xx = mm[1, 2]", "v.xx =  ARRAY_VAL(env, v.mm, 0, __mm_size) ;\r\n", {"MCPE_ERRSTR_UNEXPECTEDINDEXNUM(2)"}},
      {"xx = xx[1, 2]", "v.xx = VNL(xx, 1);\r\n", {"MCPE_ERRSTR_NOTALLOWEDINDEX(xx[1,2)"}},
      {"xx = gg", "v.xx = lfn_gg_call(env, S(fn1), 0);\r\n", {}},
      {"xx = gg() + gg[2]", "v.xx = lfn_gg_call(env, S(fn1), 0) + lfn_gg_call(env, S(fn2), 2);\r\n", {}},
      {"xx = ff1(xx)", "v.xx = lfn_ff1_call(env, S(fn1), 0, v.xx, 0, Q2_NUM);\r\n", {}},
      {"xx = ff1(close[5])", "v.xx = lfn_ff1_call(env, S(fn1), 0,  q2_close(env, 0, 5) ,  5, Q2_CLOSE);\r\n", {}},
      {"xx = ff1(xx, xx)", "v.xx = lfn_ff1_call(env, S(fn1), 0, v.xx, v.xx);\r\n", {"MCPE_ERRSTR_PARAMCOUNT(ff1)"}},
      {"xx = ff1(\"a\")", "v.xx = lfn_ff1_call(env, S(fn1), 0,  q2_str_new(env, \"a\") , 0, Q2_NUM);\r\n",
       {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = ff1[1]", "v.xx = lfn_ff1_call(env, S(fn1), 1);\r\n", {"MCPE_ERRSTR_PARAMCOUNT(ff1[1])"}},
      {"xx = vv", "v.xx = ;\r\n", {"MCPE_ERRSTR_INVALIDNAME(vv)", "MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = nosuch(1)", "v.xx = ;\r\n", {"MCPE_ERRSTR_UNDEFINEDFUN(1)", "MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = xx(1)", "v.xx = ;\r\n",
       {"MCPE_ERRSTR_VARNOTFUNC(xx)", "MCPE_ERRSTR_UNDEFINEDFUN(1)", "MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = nosuch", "v.xx = ;\r\n", {"MCPE_ERRSTR_UNDEFINEDVAR(nosuch)", "MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = close", "v.xx =  q2_close(env, 0, 0) ;\r\n", {}},
      {"xx = close[3]", "v.xx =  q2_close(env, 0, 3) ;\r\n", {}},
      {"xx = barnum", "v.xx = q2_barnum(env, 0);\r\n", {}},
      {"xx = avglist(aa, bb)", "v.xx = q2_avglist(env , (Number)v.aa, (Number)v.bb, Q2_VA_NUM_END);\r\n", {}},
      {"xx = sqrt(xx)", "v.xx = q2_sqrt(env, v.xx);\r\n", {}},
      {"xx = sqrt(xx)[1]", "v.xx = ( V(s_qntmp_0) = (q2_sqrt(env, v.xx)) , VNF(s_qntmp_0, 1));\r\n", {}},
      {"xx = sqrt(xx)[0]", "v.xx = q2_sqrt(env, v.xx);\r\n", {}},
      {"xx = sqrt(s1)", "v.xx = q2_sqrt(env, v.s1);\r\n", {"MCPE_ERRSTR_INVALIDTYPE(sqrt)"}},
      {"xx = sqrt()", "v.xx = q2_sqrt(env);\r\n", {"MCPE_ERRSTR_PARAMCOUNT(sqrt)"}},
      {"buyx()", "", {"MCPE_ERRSTR_SIGNALONLY(buyx)"}},
      {"xx = curpos", "v.xx = ;\r\n", {"MCPE_ERRSTR_SIGNALONLY(curpos)", "MCPE_ERRSTR_TYPEMISMATCH"}},
      {"printfile(\"c:\\a.txt\", xx)", "q2_printfile(env,  q2_str_new(env, \"c:\\\\\\\\a.txt\") "
       " , Q2_NUM_TYPE, (Number)v.xx, Q2_PRINT_END);\r\n", {}},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(GrammarTexts, Statements) {
  // The direction of a for loop is settled from constants: 1 to 10 tests "<=" and adds 1, 10 to 1
  // tests ">=" and adds -1. With a variable end the sign of a constant step decides, so "1, xx,
  // -1" tests ">=". A counter that was not declared, such as i, is written without "v.". Array
  // elements are assigned through ARRAY_REF but read through ARRAY_VAL.
  const TextCase cases[] = {
      {"xx = 1 yy = 2", "v.xx = 1;\r\nv.yy = 2;\r\n", {}},
      {"s1 = \"a\\b\"", "q2_str_assign(env, v.s1,  q2_str_new(env, \"a\\\\b\") );\r\n", {}},
      {"arr[2] = 1", " ARRAY_REF(v.arr, 2, __arr_size) = 1; ;\r\n", {}},
      {"arr[11] = 1", " ARRAY_REF(v.arr, 11, __arr_size) = 1; ;\r\n", {"MCPE_ERRSTR_ARRAY_INDEXOVERFLOW(1)"}},
      {"mm[1] = 1", " ARRAY_REF(v.mm, 0, __mm_size) = 1; ;\r\n", {"MCPE_ERRSTR_UNEXPECTEDINDEXNUM()"}},
      {"xx = s1", "v.xx = v.s1;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"zz = 1", " = 1;\r\n", {"MCPE_ERRSTR_UNDEFINEDVAR(zz)"}},
      {"if ff then xx = 1; end", "    if(v.ff)\r\n    {\r\nv.xx = 1;\r\n    }\r\n", {}},
      {"if true then xx = 1 end", "    if(Q2_TRUE)\r\n    {\r\nv.xx = 1;\r\n    }\r\n", {}},
      {"if xx then xx = 1 elseif ff then xx = 2 else xx = 3 end",
       "    if(v.xx)\r\n    {\r\nv.xx = 1;\r\n    }\r\n    else if(v.ff)\r\n    {\r\nv.xx = 2;\r\n"
       "    }\r\n    else\r\n    {\r\nv.xx = 3;\r\n    }\r\n",
       {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"while ff do end", "while(v.ff)\r\n{\r\n}\r\n", {}},
      {"repeat xx = 1 until ff", "do\r\n {\r\nv.xx = 1;\r\n} while (v.ff) ;\r\n", {}},
      {"for i = 1, 10 do end", "for (i = 1; i <= 10; i += 1)\r\n{\r\n}\r\n", {}},
      {"for i = 10, 1 do end", "for (i = 10; i >= 1; i += -1)\r\n{\r\n}\r\n", {}},
      {"for i = 1, 10, 2 do end for i = 1, 10, -1 do end",
       "for (i = 1; i <= 10; i += 2)\r\n{\r\n}\r\nfor (i = 1; i <= 10; i += -1)\r\n{\r\n}\r\n", {}},
      {"for i = 1, xx, -1 do end", "for (i = 1; i >= v.xx; i += -1)\r\n{\r\n}\r\n", {}},
      {"for i = 1, xx, yy do end", "for (i=1; i<=v.xx; i+=v.yy)\r\n{\r\n}\r\n", {}},
      {"for i = 1, 10, 0 do end", "for (i = 1; i <= 10; i += 0)\r\n{\r\n}\r\n", {"MCPE_ERRSTR_NOTALLOWED0(0)"}},
      {"for s1 = 1, 10 do end", "for (v.s1 = 1; v.s1 <= 10; v.s1 += 1)\r\n{\r\n}\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"do xx = 1; end;", "{\r\nv.xx = 1;\r\n}\r\n", {}},
      {"xx + 1", "v.xx + 1;\r\n", {"MCPE_ERRSTR_INCOMPLETESTMT(xx 1)"}},
      {"#int k;", "int k;\r\r\n", {}},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Grammar, Declarations) {
  // value2 shows that a numbered name may also be declared. The statement at the end is needed,
  // since declarations alone stop the parser.
  Parsed p = parse("var n1, s = \"t\", b = true, value2;\r\narray big[1000, 999], z[0], q[007] = 1;\r\nn1 = 1");
  CQLParser& ps = *p.parser;
  EXPECT_EQ(ps.m_vecVarName, (std::vector<std::string>{"n1", "s", "b", "value2", "big", "z", "q"}));
  // Arrays of numbers have type 17 with one dimension and 18 with two.
  EXPECT_EQ(ps.m_vecVarType, (std::vector<int>{1, 3, 5, 1, 18, 17, 17}));
  // A variable without an initial value gets "0" and an array an empty text. A given value is
  // stored as C text, so "t" is already a q2_str_new call.
  EXPECT_EQ(ps.m_vecVarInit, (std::vector<std::string>{"0", " q2_str_new(env, \"t\") ", "Q2_TRUE", "0", "", "", "1"}));
  EXPECT_EQ(ps.m_mapArray["q"]->vecDims, (std::vector<std::string>{"7"}));
  // A size of 0 is recorded as an error, yet z still appears in the lists of names, types and
  // initial values above.
  EXPECT_EQ(p.errors, (std::vector<std::string>{"MCPE_ERRSTR_ARRAY_INDEXBELOW0(z)"}));
  Parsed big = parse("array b1[1000, 1001];\r\narray c1[600000], d1[600000];\r\nxx = 1");
  // 1000 by 999 elements passed above, and 1000 by 1001 do not. c1 and d1 have 600000 each and
  // record one error between them, so sizes add up: one fits, both together do not.
  EXPECT_EQ(big.errors, (std::vector<std::string>{"MCPE_ERRSTR_ARRAY_SIZE(1001)", "MCPE_ERRSTR_ARRAY_SIZE(600000)",
                                                  "MCPE_ERRSTR_UNDEFINEDVAR(xx)"}));
}

TEST_F(Grammar, FunctionModules) {
  // The macro for an earlier bar depends on what is read: VNP2 for a numeric parameter, which adds
  // the offset __n_pp, VNP for the string, VNR for the reference, VNL for a local variable and VNF
  // for the function's own value. Assigning to the module name m writes V(s_ret), the return
  // value.
  Parsed p = parse("param pp: num, ss: str, rr: numref, aq[n]: num;\r\nvar x1;\r\n"
                   "m = pp[2] + rr[1] + x1[1] + m[1];\r\nx1 = ss[2];\r\nrr = 1;\r\npp = 1",
                   1);
  CQLParser& ps = *p.parser;
  // parse() sets no kind for a function, so this 1 comes from the header read by module_start.
  EXPECT_EQ(ps.m_nKind, 1);
  EXPECT_EQ(ps.m_vecParamType, (std::vector<int>{1, 3, 10, 17}));
  EXPECT_EQ(ps.m_vecParamInit, (std::vector<std::string>{"0", "", "", "0"}));
  EXPECT_EQ(p.body,
            "V(s_ret) = VNP2(pp, __t_pp, 2+__n_pp) + VNR(rr, 1) + VNL(x1, 1) + VNF(s_ret, 1);\r\n"
            "v.x1 = VNP(ss, 2);\r\np_rr = 1;\r\npp = 1;\r\n");
  EXPECT_TRUE(ps.m_bFuncNameRead);
  // The first record belongs to x1 = ss[2], a string put into a number, the second to pp = 1. rr =
  // 1 adds none, because a numref parameter may be assigned. The refused assignment is still
  // written to the body.
  EXPECT_EQ(p.errors, (std::vector<std::string>{"MCPE_ERRSTR_TYPEMISMATCH", "MCPE_PARAM_CANTBEASSIGNED(pp)"}));
  // A function may read its own value from an earlier bar but not from the current one, so both m
  // and m[0] are refused. A var after the first statements is recorded as an error here, whereas
  // an indicator accepts it.
  Parsed bad = parse("var y1;\r\ny1 = m + m[0];\r\nplot(1);\r\nvar z1", 1);
  EXPECT_EQ(bad.failure, "");
  EXPECT_EQ(bad.errors, (std::vector<std::string>{"MCPE_ERRSTR_RETURNINDEX0(m)", "MCPE_ERRSTR_RETURNINDEX0(m[0)", "MCPE_ERRSTR_TYPEMISMATCH",
                                                  "MCPE_ERRSTR_INVALIDNAME(plot)", "MCPE_ERRSTR_UNDEFINEDFUN(1)",
                                                  "MCPE_ERRSTR_UNDEFINEDTOKEN(var)"}));
}

TEST_F(Grammar, SyntaxErrors) {
  // These sources stop the parser, so they show up in failure and not as records. A sign may
  // follow "*" but not "+", comparisons do not chain, and "=" is no comparison. The bodies of if
  // and do must hold a statement, though while and for accept an empty one. The condition after
  // until takes no "and".
  const char* cases[] = {"xx = aa + -bb", "ff = aa < bb < xx", "ff = aa = bb", "if ff then end", "do end",
                         "xx = (1", "xx = arr[1", "ff = xx cross yy", "repeat xx = 1 until ff and ff"};
  for (const char* c : cases) {
    Parsed p = parse(std::string(kDecls) + c);
    EXPECT_NE(p.failure, "") << c;
  }
}

TEST_F(Grammar, DeepNestingIsRefused) {
  for (std::string open : {"(", "do ", "if ff then "}) {
    std::string src = std::string(kDecls);
    // The blocks stay open, so an error is certain; what counts is that it arrives as an
    // exception. A recursive parser spends stack on each level, and 10000 levels without a limit
    // could end the whole test process.
    for (int i = 0; i < 10000; ++i) src += open;
    Parsed p = parse(src);
    EXPECT_NE(p.failure, "") << open;
  }
}

TEST_F(GrammarTexts, Plots) {
  // Missing arguments are filled in: the title defaults to the word itself, plot1, and width and
  // colours to the Q2_DEF names. A colour may be a number from 1 up, where 6 gives QNCOLOR_RED.
  // The index in plot1[2] is passed on as an offset, and in an expression the same word reads the
  // plot through q2_get_plot. setplottrend and setplotpoint add no text; they work on plots drawn
  // before them, so t_selectarea as fourth argument is reported at setplottrend.
  const TextCase cases[] = {
      {"plot1(close, \"Average\", red)",
       "q2_plot(env, 1, 0,  q2_close(env, 0, 0) , \"Average\", QNCOLOR_RED, Q2_DEF_WIDTH, Q2_DEF_COL);\r\n", {}},
      {"plot1[2](xx)", "q2_plot(env, 1, 2, v.xx, \"plot1\", Q2_DEF_COL, Q2_DEF_WIDTH, Q2_DEF_COL);\r\n", {}},
      {"xx = plot1[2]", "v.xx = q2_get_plot(env, 1, 2);\r\n", {}},
      {"plot1", "q2_get_plot(env, 1, 0);\r\n", {"MCPE_ERRSTR_INCOMPLETESTMT()"}},
      {"plot2(xx, \"n\", 6, -2, 16)", "q2_plot(env, 2, 0, v.xx, \"n\", QNCOLOR_RED, -2, QNCOLOR_LIGHTGRAY);\r\n", {}},
      {"plot2(xx, \"n\", xx, +2)", "q2_plot(env, 2, 0, v.xx, \"n\", v.xx, 2, Q2_DEF_COL);\r\n", {}},
      {"plot2(xx, \"n\", 0, xx + 1)", "q2_plot(env, 2, 0, v.xx, \"n\", , v.xx + 1, Q2_DEF_COL);\r\n",
       {"MCPE_ERRSTR_COLORINDEX(0)"}},
      {"plot2(xx, \"n\", nocolor)", "q2_plot(env, 2, 0, v.xx, \"n\", , Q2_DEF_WIDTH, Q2_DEF_COL);\r\n",
       {"MCPE_ERRSTR_UNDEFINEDVAR(nocolor)"}},
      {"plottext2(s1, \"n\", 3, TEXT_BOLD)", "q2_plottext(env, 2, v.s1, \"n\", QNCOLOR_CYAN, 1, Q2_DEF_COL);\r\n", {}},
      {"plottext2(xx)", "q2_plottext(env, 2, v.xx, \"plottext2\", Q2_DEF_COL, Q2_DEF_WIDTH, Q2_DEF_COL);\r\n",
       {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"plot1(t_all, \"t\", red, t_top) setplottrend(1)",
       "q2_plot(env, 1, 0, Q2_TREND_ALL, \"t\", QNCOLOR_RED, Q2_TREND_TOP, Q2_DEF_COL);\r\n", {}},
      {"plot1(t_all, \"t\", red, t_selectarea) setplottrend(1)",
       "q2_plot(env, 1, 0, Q2_TREND_ALL, \"t\", QNCOLOR_RED, Q2_TREND_SELECTAREA, Q2_DEF_COL);\r\n",
       {"MCPE_ERRSTR_SMARTTREND_PARAM4(1)"}},
      {"plot1(close) setplottrend(1)",
       "q2_plot(env, 1, 0,  q2_close(env, 0, 0) , \"plot1\", Q2_DEF_COL, Q2_DEF_WIDTH, Q2_DEF_COL);\r\n",
       {"MCPE_ERRSTR_SMARTTREND_PARAM1(1)"}},
      {"plottext3(s1) setplotpoint(3)",
       "q2_plottext(env, 3, v.s1, \"plottext3\", Q2_DEF_COL, Q2_DEF_WIDTH, Q2_DEF_COL);\r\n",
       {"MCPE_ERRSTR_INVALIDNAME(3)"}},
      {"makeplotbar(5, 1)", "", {"MCPE_ERRSTR_INVALIDNAME(5)", "MCPE_ERRSTR_INVALIDNAME(1)", "MCPE_ERRSTR_PARAMCOUNT(MakePlotBar)"}},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Grammar, PlotMap) {
  // plot1 is drawn twice, and the table keeps the first drawing: the name stays plot1 and not
  // "again", the value v.xx and not v.yy.
  Parsed bar = parse(std::string(kDecls) + "plot1(xx) plot2(yy) plot1(yy, \"again\") makeplotbar(1, 2)");
  EXPECT_EQ(bar.errors, std::vector<std::string>{});
  auto& map = bar.parser->m_mapPlot;
  // Fatal and ahead of the reads below, because map[1] on a missing number would insert an empty
  // entry.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[1].sName, "plot1");
  // Kind 4 is a plot bar. Its members get their place in the makeplotbar call, counted from 1, and
  // the title of the first member as group name.
  EXPECT_EQ(map[1].nKind, 4);
  EXPECT_EQ(map[1].nBarPos, 1);
  EXPECT_EQ(map[2].nBarPos, 2);
  EXPECT_EQ(map[2].sGroupName, "plot1");
  EXPECT_EQ(map[1].sValue, "v.xx");

  Parsed three = parse(std::string(kDecls) + "plot1(xx) plot2(yy) plot3(yy) makeplotbar(1, 2, 3)");
  // Three members are refused; two pass above, and four pass in DrawingStatements.
  EXPECT_EQ(three.errors, std::vector<std::string>{"MCPE_ERRSTR_PARAMCOUNT(MakePlotBar)"});

  Parsed text = parse(std::string(kDecls) + "plottext4(s1, \"first\") plottext4(s2, \"second\") plot5(xx)");
  EXPECT_EQ(text.parser->m_mapPlot.size(), 2u);
  EXPECT_EQ(text.parser->m_mapPlot[4].sName, "first");
  EXPECT_EQ(text.parser->m_mapPlot[4].sWidth, "Q2_DEF_WIDTH");
  EXPECT_EQ(text.parser->getAttrSet() & 1, 1);

  Parsed signal = parse(std::string(kDecls) + "plot1(xx)", 3);
  EXPECT_EQ(signal.errors, std::vector<std::string>{"MCPE_ERRSTR_INDICATORONLY(plot1)"});
}

TEST_F(Grammar, IndicatorParameters) {
  // One parameter and what is stored for it: its type code, its default as C text, the same
  // default as source text joined again from tokens, and the place of the default from first to
  // last character.
  struct Case {
    const char* src;
    int type;
    std::string init;
    std::string value;
    std::string position;
    std::vector<std::string> errors;
  };
  // Lines and columns count from 1, and the last character is included: in "param len = 14;" the
  // default takes columns 13 and 14, hence "1,13-1,14". The odd blanks in the texts have to match.
  // A default that is not permitted, such as xx or sqrt, leaves blank C text and type 0, but the
  // parameter stays in the lists.
  const Case cases[] = {
      {"param len = 14;", 1, "14  ", "14", "1,13-1,14", {}},
      {"param len =\r\n  close;", 1, " q2_close(env, 0, 0)   ", "close ", "2,3-2,7", {}},
      {"param len = 1 + 2;", 1, "1 + 2  ", "1+ 2", "1,13-1,17", {}},
      {"param len = -3;", 1, "-3  ", "-3", "1,13-1,14", {}},
      {"param ok = close > 1 and open > 2;", 5, " q2_close(env, 0, 0)  > 1  &&   q2_open(env, 0, 0)  > 2",
       "close > 1 and open > 2", "1,12-1,33", {}},
      {"param nm = \"a\" + \"b\";", 3, "q2_str_concat(env,  q2_str_new(env, \"a\") ,  q2_str_new(env, \"b\") )  ",
       "\"a\"+ \"b\"", "1,12-1,20", {}},
      {"param bad = 1 + \"b\";", 1, "q2_str_concat(env, ,  q2_str_new(env, \"b\") )  ", "1+ \"b\"", "1,13-1,19",
       {"MCPE_ERRSTR_INVALIDNAME(q2_str_new(env, \"b\") )"}},
      {"param bad = xx;", 0, "  ", "xx ", "1,13-1,14", {"MCPE_ERRSTR_VARNOTPERMITTED(xx)"}},
      {"param bad = mypos;", 1, " q2_mypos(env, 0)   ", "mypos ", "1,13-1,17", {"MCPE_ERRSTR_SIGNALONLY(mypos)"}},
      {"param bad = curpos;", 0, "  ", "curpos ", "1,13-1,18", {"MCPE_ERRSTR_INVALIDNAME(curpos)"}},
      {"param bad = sqrt;", 0, "  ", "sqrt ", "1,13-1,16", {"MCPE_ERRSTR_INVALIDNAME(sqrt)"}},
      {"param v2 = ff1(close);", 1, "lfn_ff1_call(env, S(fn1), 0,  q2_close(env, 0, 0)   ,  0, Q2_CLOSE)  ",
       "ff1 (close )", "1,12-1,21", {}},
      {"param v2 = ff1(close)[2];", 1, "lfn_ff1_call(env, S(fn1), 2,  q2_close(env, 0, 0)   ,  0, Q2_CLOSE)  ",
       "ff1 (close )[2]", "1,12-1,24", {}},
      {"param v2 = sqrt(4)[1];", 1, "( V(s_qntmp_0) = (q2_sqrt(env, 4  )) , VNF(s_qntmp_0, 1))  ", "sqrt (4)[1]",
       "1,12-1,21", {}},
      {"param v2 = printfile(close, 1);", 9,
       "q2_printfile(env, close , Q2_NUM_TYPE, (Number)1  , Q2_PRINT_END)  ", "printfile (close , 1)", "1,12-1,30",
       {"MCPE_ERRSTR_INVALIDTYPE(printfile)", "MCPE_ERRSTR_FILENAME(close)"}},
  };
  for (const auto& c : cases) {
    // An indicator needs a statement after its declarations, so a fixed one is added behind the
    // parameter.
    Parsed p = parse(std::string(c.src) + "\r\nvar xx;\r\nxx = 1", 2);
    EXPECT_EQ(p.failure, "") << c.src;
    CQLParser& ps = *p.parser;
    ASSERT_EQ(ps.m_vecParamType.size(), 1u) << c.src;
    EXPECT_EQ(ps.m_vecParamType[0], c.type) << c.src;
    EXPECT_EQ(ps.m_vecParamInit[0], c.init) << c.src;
    EXPECT_EQ(ps.m_vecParamValue[0], c.value) << c.src;
    EXPECT_EQ(ps.m_vecParamPosition[0], c.position) << c.src;
    EXPECT_EQ(p.errors, c.errors) << c.src;
  }
  // Names are compared and stored in lower case, so LEN repeats Len. The repeat is recorded as an
  // error and still added to the list.
  Parsed twice = parse("param Len = 14, LEN = 2;\r\nvar xx;\r\nxx = len");
  EXPECT_EQ(twice.errors, std::vector<std::string>{"MCPE_ERRSTR_DEFINEDNAME(len)"});
  EXPECT_EQ(twice.parser->m_vecParamName, (std::vector<std::string>{"len", "len"}));
  // The same condition passes without parentheses in the table above; inside them it stops the
  // parser.
  EXPECT_NE(parse("param ok = (close > 1 and open > 2);\r\nvar xx;\r\nxx = 1").failure, "");
  EXPECT_NE(parse("param ok = plot1;\r\nvar xx;\r\nxx = 1").failure, "");
}

TEST_F(Grammar, IndicatorParameterTexts) {
  Parsed p = parse("param Len = 14, Src = close;\r\nvar xx;\r\nxx = Len + Src");
  EXPECT_EQ(p.errors, std::vector<std::string>{});
  p.parser->moduleText();
  // The names appear as written, Len and Src, although the parser's name list holds them in lower
  // case. These texts are read after moduleText(), which parse() does not call.
  EXPECT_EQ(p.parser->m_strStmtText, "Len=14\r\nSrc=close \r\n");
  EXPECT_EQ(p.parser->m_strParamPositionStr, "Len=1,13-1,14\r\nSrc=1,23-1,27\r\n");
  EXPECT_EQ(p.parser->m_strParamNameTypeStr, "Len:Num,Src:Num");
}

namespace {

// Wraps the arguments in the call that an accepted order becomes, so that the rows below list
// arguments alone.
std::string order(const std::string& args) { return "q2_order(env, " + args + ");\r\n"; }

}  // namespace

TEST_F(GrammarTexts, Orders) {
  // The tail of an order with no quantity, bar or price: defaults, carried out at this bar's
  // close.
  const std::string plain = "Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_THISBAR_ON_CLOSE, Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT";
  // A price with a limiter is a next-bar order even without "next bar". An "if" after an order is
  // its condition and wraps the call, unless "then" follows and makes it a statement of its own.
  // atref stores the price in s_qntmp_0 and reads it back by q2_barindex_at("e"), so it needs the
  // name of an entry; without one the offset is 0 and an error is recorded. Once a next-bar value
  // has been read, later orders are wrapped in a test of q2_nextbar_exists, and one at this bar's
  // close is refused.
  const TextCase cases[] = {
      {"buy", order("Q2_BUYLONG, 0, \"\", " + plain), {}},
      {"sell (\"s1\") 100 shares next bar market",
       order("Q2_SELLSHORT, \"s1\", \"\", 100, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_MARKET, Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT"), {}},
      {"buy next bar close + 1 stop",
       order("Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE,  q2_close(env, 0, 0)  + 1, "
             "Q2_STOPLIMIT_HIGHER"), {}},
      {"sell next bar at xx stop",
       order("Q2_SELLSHORT, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, v.xx, Q2_STOPLIMIT_LOWER"), {}},
      {"buy next bar xx limit",
       order("Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, v.xx, Q2_STOPLIMIT_LOWER"), {}},
      {"exitlong next bar xx limit",
       order("Q2_EXITLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, v.xx, Q2_STOPLIMIT_HIGHER"), {}},
      {"sell xx or higher",
       order("Q2_SELLSHORT, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, v.xx, Q2_STOPLIMIT_HIGHER"), {}},
      {"buy (\"a\") buy (\"a\")", order("Q2_BUYLONG, \"a\", \"\", " + plain) + order("Q2_BUYLONG, \"a\", \"\", " + plain),
       {"MCPE_ERRSTR_DEFINEDNAME(\"a\")"}},
      {"exitlong from entry (\"e\") 5 shares total",
       order("Q2_EXITLONG, 0, \"e\", 5, 1, Q2_THISBAR_ON_CLOSE, Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT"), {}},
      {"exitshort from entry (\"e\") next bar atref xx stop",
       order("Q2_EXITSHORT, 0, \"e\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, "
             "( V(s_qntmp_0) = (v.xx) , VNF(s_qntmp_0, q2_barindex_at(\"e\"))), Q2_STOPLIMIT_HIGHER"), {}},
      {"exitshort next bar atref xx stop",
       order("Q2_EXITSHORT, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, "
             "( V(s_qntmp_0) = (v.xx) , VNF(s_qntmp_0, 0)), Q2_STOPLIMIT_HIGHER"),
       {"MCPE_SIG_ORDER_NOENTRYNAME(atref)"}},
      {"buy next bar atref xx stop",
       order("Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, "
             "( V(s_qntmp_0) = (v.xx) , VNF(s_qntmp_0, 0)), Q2_STOPLIMIT_HIGHER"),
       {"MCPE_SIG_ORDER_NOENTRYNAME(atref)", "MCPE_SIG_ORDER_NOTENTRY(atref)"}},
      {"buy xx = 1", order("Q2_BUYLONG, 0, \"\", " + plain) + "v.xx = 1;\r\n", {}},
      {"buy if true", "if (Q2_TRUE ) \r\n{\r\n" + order("Q2_BUYLONG, 0, \"\", " + plain) + "}\r\n", {}},
      {"exitlong if ff", "if (v.ff ) {\r\n" + order("Q2_EXITLONG, 0, \"\", " + plain) + "}\r\n", {}},
      {"buy if xx", "if (v.xx ) \r\n{\r\n" + order("Q2_BUYLONG, 0, \"\", " + plain) + "}\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"buy if ff then xx = 1 end",
       order("Q2_BUYLONG, 0, \"\", " + plain) + "    if(v.ff)\r\n    {\r\nv.xx = 1;\r\n    }\r\n", {}},
      {"buy next bar xx",
       order("Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, v.xx, Q2_STOPLIMIT_EXACT"),
       {"MCPE_ERRSTR_LIMITER(xx)"}},
      {"buy this bar xx", order("Q2_BUYLONG, 0, \"\", " + plain), {"MCPE_ERRSTR_THISBAR(xx)"}},
      {"buy this bar market", order("Q2_BUYLONG, 0, \"\", " + plain), {"MCPE_ERRSTR_NEXTBAR()"}},
      {"buy this bar on close", order("Q2_BUYLONG, 0, \"\", " + plain), {}},
      {"buy close", order("Q2_BUYLONG, 0, \"\", " + plain), {}},
      {"buy next bar close",
       order("Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_THISBAR_ON_CLOSE,  q2_close(env, 0, 0) , "
             "Q2_STOPLIMIT_EXACT"), {}},
      {"buy close stop",
       order("Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE,  q2_close(env, 0, 0) , "
             "Q2_STOPLIMIT_HIGHER"), {}},
      {"while ff do if ff then exitlong end end",
       "while(v.ff)\r\n{\r\n    if(v.ff)\r\n    {\r\n" + order("Q2_EXITLONG, 0, \"\", " + plain) + "    }\r\n}\r\n", {}},
      {"xx = opennextbar buy this bar close sell next bar market",
       "v.xx = q2_open_nextbar(env);\r\n\r\nif ( q2_nextbar_exists(env)) \r\n{ \r\n" + order("Q2_BUYLONG, 0, \"\", " + plain) +
           "\r\n} \r\n\r\nif ( q2_nextbar_exists(env)) \r\n{ \r\n" +
           order("Q2_SELLSHORT, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_MARKET, Q2_PRICE_DEFAULT, "
                 "Q2_STOPLIMIT_EXACT") + "\r\n} \r\n",
       {"MCPE_ERRSTR_NEXTBAR_NOT_ALLOWED_THISBAR(sell)"}},
  };
  for (const auto& c : cases) check(c, 3);
  Parsed indicator = parse(std::string(kDecls) + "buy", 2);
  EXPECT_EQ(indicator.errors, std::vector<std::string>{"MCPE_ERRSTR_SIGNALONLY(buy)"});
  EXPECT_EQ(parse(std::string(kDecls) + "sell", 3).parser->getAttrSet(), 0x80);
  // Both sources stop the parser: a buy may not stand directly in a while body, and "total" is not
  // accepted after its quantity, though an exit from an entry takes it.
  EXPECT_NE(parse(std::string(kDecls) + "while ff do buy end", 3).failure, "");
  EXPECT_NE(parse(std::string(kDecls) + "buy 5 shares total", 3).failure, "");
}

namespace {

const std::string kBareBuy =
    "q2_order(env, Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_THISBAR_ON_CLOSE, Q2_PRICE_DEFAULT, "
    "Q2_STOPLIMIT_EXACT);\r\n";
// The blanks at both ends belong to the text, so "close + 1" has two blanks before its sign.
const std::string kClose = " q2_close(env, 0, 0) ";

// One row of the outcomes of the timing and price clauses of a "buy".
struct OrderOutcome {
  // The clauses after "buy ". The test's name is made from them too, so no two rows may reduce to
  // the same name.
  const char* written;
  std::string exeTime;
  std::string price;
  std::string stopLimit;
  std::vector<std::string> errors;
};

class OrderOutcomes : public Grammar, public ::testing::WithParamInterface<OrderOutcome> {};

// One order keyword with one direction word.
struct OrderDirection {
  const char* keyword;
  const char* direction;
  std::string stopLimit;
  // Attribute bit of the keyword, the same for its four directions: 0x20 buy, 0x40 exitlong, 0x80
  // sell, 0x100 exitshort.
  int attribute;
};

class OrderDirections : public Grammar, public ::testing::WithParamInterface<OrderDirection> {};

// The test library takes letters, digits and underscores in a name and no empty one, so "close +
// 1" becomes "close___1" and an empty text "nothing". The cast is needed because isalnum is
// undefined for negative char values.
std::string caseName(std::string text) {
  for (char& c : text)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return text.empty() ? "nothing" : text;
}

}  // namespace

TEST_F(Grammar, BareBuy) {
  Parsed p = parse(std::string(kDecls) + "buy", 3);
  EXPECT_EQ(p.failure, "");
  EXPECT_EQ(p.errors, std::vector<std::string>{});
  EXPECT_EQ(p.body, kBareBuy);
  EXPECT_EQ(p.parser->getAttrSet(), 0x20);
}

TEST_P(OrderOutcomes, FillTheCall) {
  const OrderOutcome& c = GetParam();
  Parsed p = parse(std::string(kDecls) + "buy " + c.written, 3);
  EXPECT_EQ(p.failure, "");
  // Names and quantity stay at their defaults, so a row decides three arguments: time, price and
  // limiter.
  EXPECT_EQ(p.body, "q2_order(env, Q2_BUYLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, " + c.exeTime + ", " +
                        c.price + ", " + c.stopLimit + ");\r\n");
  EXPECT_EQ(p.errors, c.errors);
}

// "market" and a price with a limiter both imply the next bar, so "xx limit" is a next-bar order.
// close on its own means this bar's close and passes no price, while "close stop" uses it as the
// price. A price other than the bare close needs a limiter; without one the price is kept, the
// limiter is EXACT and the error quotes the price. "this bar" takes neither a price nor market.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderOutcomes,
    ::testing::Values(
        OrderOutcome{"", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"this bar close", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"this bar on close", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"close", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"next bar market", "Q2_NEXTBAR_AT_MARKET", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"next bar at market", "Q2_NEXTBAR_AT_MARKET", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"market", "Q2_NEXTBAR_AT_MARKET", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"next bar xx stop", "Q2_NEXTBAR_AT_PRICE", "v.xx", "Q2_STOPLIMIT_HIGHER", {}},
        OrderOutcome{"xx limit", "Q2_NEXTBAR_AT_PRICE", "v.xx", "Q2_STOPLIMIT_LOWER", {}},
        OrderOutcome{"close stop", "Q2_NEXTBAR_AT_PRICE", kClose, "Q2_STOPLIMIT_HIGHER", {}},
        OrderOutcome{"next bar close or lower", "Q2_NEXTBAR_AT_PRICE", kClose, "Q2_STOPLIMIT_LOWER", {}},
        // A next-bar order at the close keeps this bar's close as its time.
        OrderOutcome{"next bar close", "Q2_THISBAR_ON_CLOSE", kClose, "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"next bar", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT", {}},
        OrderOutcome{"next bar xx", "Q2_NEXTBAR_AT_PRICE", "v.xx", "Q2_STOPLIMIT_EXACT", {"MCPE_ERRSTR_LIMITER(xx)"}},
        OrderOutcome{"xx", "Q2_NEXTBAR_AT_PRICE", "v.xx", "Q2_STOPLIMIT_EXACT", {"MCPE_ERRSTR_LIMITER(xx)"}},
        OrderOutcome{"close + 1", "Q2_NEXTBAR_AT_PRICE", kClose + " + 1", "Q2_STOPLIMIT_EXACT",
                     {"MCPE_ERRSTR_LIMITER(close + 1)"}},
        OrderOutcome{"this bar xx", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT",
                     {"MCPE_ERRSTR_THISBAR(xx)"}},
        OrderOutcome{"this bar close stop", "Q2_NEXTBAR_AT_PRICE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_HIGHER",
                     {"MCPE_ERRSTR_THISBAR(close)"}},
        OrderOutcome{"this bar market", "Q2_THISBAR_ON_CLOSE", "Q2_PRICE_DEFAULT", "Q2_STOPLIMIT_EXACT",
                     {"MCPE_ERRSTR_NEXTBAR()"}}),
    [](const ::testing::TestParamInfo<OrderOutcome>& info) { return caseName(info.param.written); });

TEST_P(OrderDirections, SetStopLimit) {
  const OrderDirection& c = GetParam();
  Parsed p = parse(std::string(kDecls) + c.keyword + " next bar xx " + c.direction, 3);
  EXPECT_EQ(p.failure, "");
  EXPECT_EQ(p.errors, std::vector<std::string>{});
  // A keyword that is not among the first three falls through to Q2_EXITSHORT, so a new keyword in
  // the table needs its own branch here.
  std::string type = std::string(c.keyword) == "buy"        ? "Q2_BUYLONG"
                     : std::string(c.keyword) == "sell"     ? "Q2_SELLSHORT"
                     : std::string(c.keyword) == "exitlong" ? "Q2_EXITLONG"
                                                            : "Q2_EXITSHORT";
  EXPECT_EQ(p.body, "q2_order(env, " + type + ", 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE, v.xx, " +
                        c.stopLimit + ");\r\n");
  EXPECT_EQ(p.parser->getAttrSet(), c.attribute);
}

// Stop and limit depend on the side of the trade. buy and exitshort both buy, so a stop means
// higher and a limit lower; sell and exitlong sell, and the two are swapped. "or higher" and "or
// lower" name the direction themselves and mean the same for all four keywords.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderDirections,
    ::testing::Values(OrderDirection{"buy", "stop", "Q2_STOPLIMIT_HIGHER", 0x20},
                      OrderDirection{"buy", "limit", "Q2_STOPLIMIT_LOWER", 0x20},
                      OrderDirection{"buy", "or higher", "Q2_STOPLIMIT_HIGHER", 0x20},
                      OrderDirection{"buy", "or lower", "Q2_STOPLIMIT_LOWER", 0x20},
                      OrderDirection{"sell", "stop", "Q2_STOPLIMIT_LOWER", 0x80},
                      OrderDirection{"sell", "limit", "Q2_STOPLIMIT_HIGHER", 0x80},
                      OrderDirection{"sell", "or higher", "Q2_STOPLIMIT_HIGHER", 0x80},
                      OrderDirection{"sell", "or lower", "Q2_STOPLIMIT_LOWER", 0x80},
                      OrderDirection{"exitlong", "stop", "Q2_STOPLIMIT_LOWER", 0x40},
                      OrderDirection{"exitlong", "limit", "Q2_STOPLIMIT_HIGHER", 0x40},
                      OrderDirection{"exitlong", "or higher", "Q2_STOPLIMIT_HIGHER", 0x40},
                      OrderDirection{"exitlong", "or lower", "Q2_STOPLIMIT_LOWER", 0x40},
                      OrderDirection{"exitshort", "stop", "Q2_STOPLIMIT_HIGHER", 0x100},
                      OrderDirection{"exitshort", "limit", "Q2_STOPLIMIT_LOWER", 0x100},
                      OrderDirection{"exitshort", "or higher", "Q2_STOPLIMIT_HIGHER", 0x100},
                      OrderDirection{"exitshort", "or lower", "Q2_STOPLIMIT_LOWER", 0x100}),
    [](const ::testing::TestParamInfo<OrderDirection>& info) {
      return caseName(std::string(info.param.keyword) + "_" + info.param.direction);
    });

TEST_F(GrammarTexts, OrderNamesAndNextBarWrapping) {
  const std::string market = "Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_MARKET, Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT";
  // Order names are shared by the keywords, so exitlong ("a") after buy ("a") is a repeat. They
  // are compared with their case, and unnamed orders do not count as repeats. The wrapping in
  // q2_nextbar_exists starts with the read of a next-bar value: in the fourth row the exitshort
  // before it stays bare, and the exitlong after it is wrapped with its own condition inside.
  const TextCase cases[] = {
      {"buy (\"a\") next bar market exitlong (\"a\") next bar market",
       order("Q2_BUYLONG, \"a\", \"\", " + market) + order("Q2_EXITLONG, \"a\", \"\", " + market),
       {"MCPE_ERRSTR_DEFINEDNAME(\"a\")"}},
      {"sell (\"A\") market sell (\"a\") market",
       order("Q2_SELLSHORT, \"A\", \"\", " + market) + order("Q2_SELLSHORT, \"a\", \"\", " + market), {}},
      {"buy market buy market", order("Q2_BUYLONG, 0, \"\", " + market) + order("Q2_BUYLONG, 0, \"\", " + market), {}},
      {"exitshort market xx = opennextbar exitlong market if ff",
       order("Q2_EXITSHORT, 0, \"\", " + market) + "v.xx = q2_open_nextbar(env);\r\n" +
           "if ( q2_nextbar_exists(env)) {\r\nif (v.ff ) {\r\n" + order("Q2_EXITLONG, 0, \"\", " + market) +
           "}\r\n};\r\n",
       {}},
      {"xx = timenextbar buy market if ff",
       "v.xx = q2_time_nextbar(env);\r\n\r\nif ( q2_nextbar_exists(env)) \r\n{ \r\nif (v.ff ) \r\n{\r\n" +
           order("Q2_BUYLONG, 0, \"\", " + market) + "}\r\n\r\n} \r\n",
       {}},
      {"xx = datenextbar exitlong", "v.xx = q2_date_nextbar(env);\r\nif ( q2_nextbar_exists(env)) {\r\n" +
                                        order("Q2_EXITLONG, 0, \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, "
                                              "Q2_THISBAR_ON_CLOSE, Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT") +
                                        "};\r\n",
       {"MCPE_ERRSTR_NEXTBAR_NOT_ALLOWED_THISBAR()"}},
  };
  for (const auto& c : cases) check(c, 3);
  // Orders are refused in a function as well, and m = 1 gives the function its value, so the order
  // is the sole error.
  Parsed function = parse(std::string(kDecls) + "exitlong m = 1;", 1);
  EXPECT_EQ(function.errors, std::vector<std::string>{"MCPE_ERRSTR_SIGNALONLY(exitlong)"});
}

TEST_F(Grammar, DrawingStatements) {
  struct Case {
    const char* src;
    // Plot number to its kind and its place in a plot bar; -1 stands for a plot outside a bar.
    std::map<int, std::pair<int, int>> kindAndPosition;
    std::map<int, std::string> groups;
    std::vector<std::string> errors;
    int attributes;
  };
  // The kinds are 1 plain, 2 point, 4 bar and 8 trend, and the attributes combine the kinds the
  // plots have at the end: a point plot and a text plot give 2 + 1 = 3, while two point plots give
  // 2. A plot must exist before the statement that changes it, so setplotpoint(1) ahead of plot1
  // is refused and the plot stays plain. A plot already in a bar cannot join another:
  // makeplotbar(3, 2) takes 3 and refuses 2.
  const Case cases[] = {
      {"plot1(close, \"Average\", red)", {{1, {1, -1}}}, {{1, "Average"}}, {}, 1},
      {"plottext1", {}, {}, {"MCPE_ERRSTR_INCOMPLETESTMT()"}, 0},
      {"plot1(xx) plot2(yy) setplotpoint(1, 2)", {{1, {2, -1}}, {2, {2, -1}}}, {}, {}, 2},
      {"plot1(xx, \"o\") plot2(yy) plot3(xx) plot4(yy) makeplotbar(1, 2, 3, 4)",
       {{1, {4, 1}}, {2, {4, 2}}, {3, {4, 3}}, {4, {4, 4}}}, {{1, "o"}, {2, "o"}, {3, "o"}, {4, "o"}}, {}, 4},
      {"plot1(xx) plot2(yy) plot3(xx) makeplotbar(1, 2) makeplotbar(3, 2)",
       {{1, {4, 1}}, {2, {4, 2}}, {3, {4, 1}}}, {{2, "plot1"}, {3, "plot3"}},
       {"MCPE_ERRSTR_INVALIDNAME(2)", "MCPE_ERRSTR_PARAMCOUNT(MakePlotBar)"}, 4},
      {"setplotpoint(1) plot1(xx)", {{1, {1, -1}}}, {}, {"MCPE_ERRSTR_INVALIDNAME(1)"}, 1},
      {"plot1(t_all, \"t\", red, t_top) setplottrend(1)", {{1, {8, -1}}}, {}, {}, 8},
      {"plot1(close) plot2(t_selectarea) plot3(t_all, \"x\", 1, 7) setplottrend(1, 2, 3)",
       {{1, {8, -1}}, {2, {8, -1}}, {3, {8, -1}}}, {},
       {"MCPE_ERRSTR_SMARTTREND_PARAM1(1)", "MCPE_ERRSTR_SMARTTREND_PARAM4(3)"}, 8},
      {"plot1(xx) plottext2(s1) setplotpoint(1)", {{1, {2, -1}}, {2, {1, -1}}}, {}, {}, 3},
  };
  for (const auto& c : cases) {
    Parsed p = parse(std::string(kDecls) + c.src);
    EXPECT_EQ(p.failure, "") << c.src;
    EXPECT_EQ(p.errors, c.errors) << c.src;
    auto& map = p.parser->m_mapPlot;
    // Compared before the loop, because map[number] would add a missing plot.
    EXPECT_EQ(map.size(), c.kindAndPosition.size()) << c.src;
    for (auto& [number, kp] : c.kindAndPosition) {
      EXPECT_EQ(map[number].nKind, kp.first) << c.src << " plot " << number;
      EXPECT_EQ(map[number].nBarPos, kp.second) << c.src << " plot " << number;
    }
    for (auto& [number, group] : c.groups) EXPECT_EQ(map[number].sGroupName, group) << c.src << " plot " << number;
    p.parser->moduleText();
    EXPECT_EQ(p.parser->getAttrSet(), c.attributes) << c.src;
  }
  Parsed function = parse("m = 1; plot1(1);", 1);
  EXPECT_EQ(function.errors, std::vector<std::string>{"MCPE_ERRSTR_INDICATORONLY(plot1)"});
}

TEST_F(GrammarTexts, ParenthesizedValues) {
  // VNF reads an earlier value of a stored series, so the value in parentheses is first assigned
  // to s_qntmp_0, and the C comma operator then yields the older one. A truth value keeps its type
  // on the way, which makes it a mismatch when assigned to xx. "points" multiplies the whole
  // parenthesis.
  const TextCase cases[] = {
      {"xx = (close - open)[1]",
       "v.xx = ( V(s_qntmp_0) = ( q2_close(env, 0, 0)  -  q2_open(env, 0, 0) ) , VNF(s_qntmp_0, 1));\r\n", {}},
      {"ff = (close > open)[1]",
       "v.ff = ( V(s_qntmp_0) = ( q2_close(env, 0, 0) > q2_open(env, 0, 0) ) , VNF(s_qntmp_0, 1));\r\n", {}},
      {"xx = (close > open)[1]",
       "v.xx = ( V(s_qntmp_0) = ( q2_close(env, 0, 0) > q2_open(env, 0, 0) ) , VNF(s_qntmp_0, 1));\r\n",
       {"MCPE_ERRSTR_TYPEMISMATCH"}},
      {"xx = (close - open) points", "v.xx = ( q2_close(env, 0, 0)  -  q2_open(env, 0, 0) ) * q2_point(env, 0) ;\r\n",
       {}},
      {"xx = (xx)[s1]", "v.xx = ( V(s_qntmp_0) = (v.xx) , VNF(s_qntmp_0, v.s1));\r\n",
       {"MCPE_ERRSTR_INVALIDTYPE(v.xx)"}},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Grammar, DefaultValuesRefuseNonInputs) {
  struct Case {
    const char* value;
    std::vector<std::string> errors;  // recorded when the default still parses
    bool parses;
  };
  // Variables, user functions, unknown names and even len, the parameter just before, are recorded
  // as errors while parsing goes on. Plots, next-bar values and drawing statements cannot start a
  // default, so they stop the parser.
  const Case cases[] = {
      {"xx", {"MCPE_ERRSTR_VARNOTPERMITTED(xx)"}, true},
      {"len", {"MCPE_ERRSTR_VARNOTPERMITTED(len)"}, true},
      {"nothere + 1", {"MCPE_ERRSTR_VARNOTPERMITTED(nothere)"}, true},
      {"gg", {"MCPE_ERRSTR_VARNOTPERMITTED(gg)"}, true},
      {"plot1", {}, false},
      {"plottext1", {}, false},
      // The plot cannot continue the default: it starts the body instead,
      // where a bare value is no statement.
      {"1 + plot2[1]", {"MCPE_ERRSTR_INCOMPLETESTMT()"}, true},
      {"opennextbar", {}, false},
      {"datenextbar + 1", {}, false},
      {"timenextbar", {}, false},
      {"setplotpoint(1)", {}, false},
      {"setplottrend(1)", {}, false},
      {"makeplotbar(1, 2)", {}, false},
      {"(close > 1 and open > 2)", {}, false},
  };
  for (const auto& c : cases) {
    Parsed p = parse(std::string("param len = 1, other = ") + c.value + ";\r\nvar xx;\r\nxx = 1");
    EXPECT_EQ(p.failure.empty(), c.parses) << c.value << ": " << p.failure;
    if (c.parses) {
      EXPECT_EQ(p.errors, c.errors) << c.value;
    }
  }
}

TEST_F(Grammar, ParameterTextsOfACompile) {
  // The compiler is one shared object, so the results of one compile could show up in the next.
  // Three sources are compiled in a row, and the last, which has no parameters, must clear the
  // three texts.
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetBFunctionInfo("close=4, 1\n");
  std::string out;
  compiler->Compile("{ length }\r\nparam\r\n  len = 14;\r\nvar xx;\r\nxx = len;\r\n", out, "m", 2);
  EXPECT_EQ(compiler->GetParamStr(), "len=14\r\n");
  EXPECT_EQ(compiler->GetParamPositionStr(), "len=3,9-3,10\r\n");
  EXPECT_EQ(compiler->GetParamNameTypeStr(), "len:Num");
  EXPECT_NE(out.find("/*PARAM:len*/"), std::string::npos) << out;
  compiler->Compile("param Len = 14, Src = close;\r\nvar xx;\r\nxx = Len + Src;\r\n", out, "m", 3);
  EXPECT_EQ(compiler->GetParamStr(), "Len=14\r\nSrc=close \r\n");
  EXPECT_EQ(compiler->GetParamPositionStr(), "Len=1,13-1,14\r\nSrc=1,23-1,27\r\n");
  EXPECT_EQ(compiler->GetParamNameTypeStr(), "Len:Num,Src:Num");
  compiler->Compile("var xx;\r\nxx = 1;\r\n", out, "m", 2);
  EXPECT_EQ(compiler->GetParamStr(), "");
  EXPECT_EQ(compiler->GetParamPositionStr(), "");
  EXPECT_EQ(compiler->GetParamNameTypeStr(), "");
}

TEST_F(Grammar, PlotMapAndAttributesOfACompile) {
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetBFunctionInfo("close=4, 1\n");
  std::string out;
  compiler->Compile("plot1(close, \"Average\", red);\r\nplot2(close);\r\nsetplotpoint(2);\r\n", out, "m", 2);
  auto& map = compiler->GetPlotMap();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[1].sName, "Average");
  EXPECT_EQ(map[1].nKind, 1);
  EXPECT_EQ(map[2].nKind, 2);
  // plot1 stays plain and plot2 becomes a point plot, so the bits are 1 + 2 = 3.
  EXPECT_EQ(compiler->GetAttrSet(), 3);
  EXPECT_NE(out.find("q2_set_plot_list(env,"), std::string::npos) << out;
  // A signal has no plots, so the table must be empty again, and the attributes hold the bits of
  // the two orders in place of the 3 from before.
  compiler->Compile("buy;\r\nexitshort next bar market;\r\n", out, "s", 3);
  EXPECT_TRUE(compiler->GetPlotMap().empty());
  EXPECT_EQ(compiler->GetAttrSet(), 0x20 | 0x100);
  EXPECT_NE(out.find(kBareBuy), std::string::npos) << out;
}

// Shorter than kDecls: sources run with it cannot use yy, s3 or arr, which it does not declare.
const char* const kVars =
    "var aa = 0, bb = 0, xx = 0, ff = false, s1 = \"\", s2 = \"\";\r\n"
    "array mm[5, 3, 2];\r\n";

// The rows below also need price series, exits and file calls in the catalogue.
class MoreGrammar : public Grammar {
 protected:
  void SetUp() override {
    Grammar::SetUp();
    // Added after the base has assigned the catalogue, since that assignment would drop these
    // rows. insert leaves an existing key as it is, so mypos keeps the row set by Grammar::SetUp.
    CQLParserBase::s_mapBuiltinFunc.insert({{"openint", {4, 1}},
                                            {"exitx", {8, 9, 1, 1}},
                                            {"setexitonclose", {8, 9}},
                                            {"exitlx", {10, 9}},
                                            {"exitsx", {10, 9}},
                                            {"exitzz", {10, 9}},
                                            {"deletefile", {9, 9, 3}},
                                            {"mypos", {7, 1, 1}}});
  }
  // kind 1 function module named m, 2 indicator, 3 signal.
  Parsed run(const std::string& src, int kind) { return parse(src, kind, "m"); }
};

struct Row {
  const char* src;
  int kind;
  std::string body;
  std::vector<std::string> errors;
  // The value after masking with 0x150, so bits outside the mask, such as 0x20 for buy and 0x80
  // for sell, are not checked by this table.
  int attributes;
};


TEST_F(MoreGrammar, Texts) {
  // Exits set bits by side: 0x40 long, 0x100 short, 0x140 both. In exitx the second argument picks
  // the side, 1 or 2; left out, it is written as 0 and means both. mm[1, 4, 0] is refused because
  // 4 passes its own dimension of 3, although the flat position (1 * 4 + 4) * 3 = 24 lies inside
  // the array. close + 1 as an argument keeps the tag Q2_CLOSE, while close + open travels as
  // Q2_NUM. A for counter ends with its loop, so i = 3 after it is undefined.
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
      {"if false then xx = 1 end", 2, "    if(Q2_FALSE)\r\n    {\r\nv.xx = 1;\r\n    }\r\n", {}, 0},
      {"while xx do end", 2, "while(v.xx)\r\n{\r\n}\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}, 0},
      {"repeat until ff", 2, "do\r\n {\r\n} while (v.ff) ;\r\n", {}, 0},
      {"for i = 1, 2 do end i = 3", 2, "for (i = 1; i <= 2; i += 1)\r\n{\r\n}\r\ni = 3;\r\n",
       {"MCPE_ERRSTR_UNDEFINEDVAR(i)"}, 0},
      {"for i = 1, 10, 0.5 do end", 2, "for (i = 1; i <= 10; i += 0)\r\n{\r\n}\r\n",
       {"MCPE_ERRSTR_NOTALLOWED0(0.5)"}, 0},
      {"for i = xx, 1 do end", 2, "for (i = v.xx; i <= 1; i += 1)\r\n{\r\n}\r\n", {}, 0},
      {"0 < gg", 2, "0<lfn_gg_call(env, S(fn1), 0);\r\n", {}, 0},
      {"gg > 0", 2, "lfn_gg_call(env, S(fn1), 0)>0;\r\n", {"MCPE_ERRSTR_INCOMPLETESTMT(gg 0)"}, 0},
      {"ff = xx cross above close", 2,
       "v.ff = lfn_crossover_call(env, S(fn1), 0, v.xx, 0, Q2_NUM,  q2_close(env, 0, 0) ,  0, Q2_CLOSE);\r\n", {}, 0},
      {"m = 1", 1, "V(s_ret) = 1;\r\n", {}, 0},
      {"m = \"a\"", 1, "V(s_ret) =  q2_str_new(env, \"a\") ;\r\n", {"MCPE_ERRSTR_TYPEMISMATCH"}, 0},
  };
  for (const auto& r : rows) {
    Parsed o = run(std::string(kVars) + r.src, r.kind);
    EXPECT_EQ(o.failure, "") << r.src;
    EXPECT_EQ(o.body, r.body) << r.src;
    EXPECT_EQ(o.errors, r.errors) << r.src;
    EXPECT_EQ(o.attributes & 0x150, r.attributes) << r.src;
  }
}

TEST_F(MoreGrammar, ReservedVariablesDeclaredOnce) {
  // Nothing is declared here: the first use of a numbered name declares it and later uses find it,
  // so value1 is listed once. The name gives the type, a number for value and a truth value for
  // condition.
  Parsed o = run("value1 = 1 value1 = value1 + 1 condition3 = true", 2);
  CQLParser* p = o.parser.get();
  EXPECT_EQ(o.errors, std::vector<std::string>{});
  EXPECT_EQ(p->m_vecVarName, (std::vector<std::string>{"value1", "condition3"}));
  EXPECT_EQ(p->m_vecVarType, (std::vector<int>{1, 5}));
  EXPECT_EQ(p->m_vecVarInit[0], "0");
}

TEST_F(MoreGrammar, ForCounterDeclaredOnce) {
  Parsed o = run("for i = 1, 10 do end for i = 1, 2 do end", 2);
  CQLParser* p = o.parser.get();
  // The counter may be held in either list; the two counts must add up to 1, so a second loop with
  // the same name adds no second declaration.
  EXPECT_EQ(std::count(p->m_vecVarName.begin(), p->m_vecVarName.end(), "i") +
                std::count(p->m_vecLoopCounter.begin(), p->m_vecLoopCounter.end(), "i"),
            1);
}

TEST_F(MoreGrammar, BuyDirectlyInAWhileBodyIsASyntaxError) {
  EXPECT_NE(run(std::string(kVars) + "while ff do buy end", 3).failure, "");
  // An if between the loop and the order makes the same buy acceptable.
  EXPECT_EQ(run(std::string(kVars) + "while ff do if ff then buy; end end", 3).failure, "");
}

TEST_F(MoreGrammar, DeclarationRows) {
  struct Case {
    const char* src;
    int kind;
    std::vector<std::string> errors;
    std::vector<int> paramTypes;
    std::vector<std::string> paramInits;
  };
  // A name used as an array dimension is declared by it, so "var n" after aq[n] is a repeat. The
  // type after a colon belongs to the parameter right before it: in "q1, q2: str" q1 falls back to
  // a number. An indicator may go on declaring after its first statements.
  const Case cases[] = {
      {"param aq[n]: num;\r\nvar n;\r\nm = 1", 1, {"MCPE_ERRSTR_DEFINEDNAME(n)"}, {17}, {"0"}},
      {"param q1, q2: str;\r\nm = 1", 1, {}, {1, 3}, {"0", ""}},
      {"var a1 = 1;\r\na1 = 2;\r\nvar b1 = \"x\";\r\nb1 = \"y\"", 2, {}, {}, {}},
      {"", 2, {}, {}, {}},
  };
  for (const auto& c : cases) {
    Parsed o = run(c.src, c.kind);
    EXPECT_EQ(o.failure, "") << c.src;
    EXPECT_EQ(o.errors, c.errors) << c.src;
    EXPECT_EQ(o.parser->m_vecParamType, c.paramTypes) << c.src;
    EXPECT_EQ(o.parser->m_vecParamInit, c.paramInits) << c.src;
  }
  // Declarations without a statement stop the parser, while the empty source in the table does
  // not.
  EXPECT_NE(run("var a1 = 1;", 2).failure, "");
  EXPECT_EQ(run(std::string(kVars) + "xx = -5", 2).body, "v.xx = -5;\r\n");
}

TEST_F(MoreGrammar, CallRecordsOfCrossOversAndIndexedCalls) {
  Parsed o = run(std::string(kVars) + "ff = xx crosses below close[2] xx = gg[3] + ff1(xx)", 2);
  ASSERT_EQ(o.errors, std::vector<std::string>{});
  auto& recs = o.parser->m_mapCallRec;
  // Fatal, as the lines below dereference the records and a missing key would give a null pointer.
  ASSERT_EQ(recs.size(), 3u);
  const QLCallRecord& cross = *recs["fn1"];
  EXPECT_EQ(cross.sFunction, "crossunder");
  EXPECT_EQ(cross.sThirdArg, "0");
  // Both sides of a crossing travel like the arguments of a user call, as value, offset and tag;
  // close[2] gives the offset 2 with Q2_CLOSE.
  EXPECT_EQ(cross.sFurtherArgs, "v.xx, 0, Q2_NUM,  q2_close(env, 0, 2) ,  2, Q2_CLOSE");
  // Tells a call with an index from one without: gg[3] has "1", ff1(xx) has "0".
  EXPECT_EQ(recs["fn2"]->sThirdArg, "1");
  EXPECT_EQ(recs["fn3"]->sThirdArg, "0");
  EXPECT_EQ(recs["fn3"]->sFurtherArgs, "v.xx, 0, Q2_NUM");
  EXPECT_EQ(o.parser->m_mapFuncInstance,
            (std::map<std::string, std::string>{{"fn1", "crossunder"}, {"fn2", "gg"}, {"fn3", "ff1"}}));
}
