/*
 * Checks the C source text that moduleText() builds from parser state. Nothing is parsed: the
 * input stream stays empty and the tests write the parser's members by hand. Kind, name,
 * parameters, variables and body must be set before moduleText(), and the parameter summaries are
 * read after it. One test compares a whole module byte for byte, a table looks for fragments that
 * must or must not occur, and the last test checks the summaries alone. Module kinds 1, 2 and 3
 * expect lfn_, lid_ and lsi_ functions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "CQLLexer.hpp"
#include "CQLParser.hpp"

namespace {

// Joins lines given as (level, text) into re-indented CR LF text.
std::string lines(const std::vector<std::pair<int, std::string>>& rows) {
  // An empty text still gets its indentation: {1, ""} becomes four blanks and CR LF, which is how
  // the blank lines of the module text look. Levels must not be negative.
  std::string out;
  for (auto& [level, text] : rows) out += std::string(4 * level, ' ') + text + "\r\n";
  return out;
}

// Members are public because the setup lambdas in Variants reach them through a Layout&; a derived
// test class may not use protected members through a reference to its base.
class Layout : public ::testing::Test {
 public:
  void SetUp() override {
    lexer_ = std::make_unique<CQLLexer>(in_);
    parser_ = std::make_unique<CQLParser>(*lexer_);
    parser_->resetState();
  }
  CQLParser& p() { return *parser_; }
  // Appends one parameter to six parallel vectors, which must keep equal length because an index
  // stands for the same parameter in each. The init text also serves as the current value, and the
  // position is a fixed filler.
  void param(const std::string& c, const std::string& org, int type, const std::string& init) {
    p().m_vecParamName.push_back(c);
    p().m_vecParamOrgName.push_back(org);
    p().m_vecParamType.push_back(type);
    p().m_vecParamInit.push_back(init);
    p().m_vecParamValue.push_back(init);
    p().m_vecParamPosition.push_back("1,1-1,2");
  }
  void var(const std::string& c, int type, const std::string& init) {
    p().m_vecVarName.push_back(c);
    p().m_vecVarType.push_back(type);
    p().m_vecVarInit.push_back(init);
  }

  // Declaration order matters: the lexer is built on the stream and the parser on the lexer, and
  // members are destroyed in reverse, so the parser goes first.
  std::istringstream in_;
  std::unique_ptr<CQLLexer> lexer_;
  std::unique_ptr<CQLParser> parser_;
};

}  // namespace

TEST_F(Layout, WorkedIndicatorExample) {
  p().setModuleKind(2);
  p().setCName("sample");
  p().m_vecParamName = {"length"};
  p().m_vecParamOrgName = {"Length"};
  p().m_vecParamType = {1};
  p().m_vecParamInit = {"10"};
  p().m_vecParamValue = {"10"};
  p().m_vecParamPosition = {"2,9-2,10"};
  var("x", 1, "0");
  // Giving x a series adds the NumSeries member, its ALLOC_NUM_SER line, and V(s_x) = v.x before
  // EXIT1 in both the call and the set function.
  p().m_mapSeries["x"] = "s_x";
  p().m_mapSeriesType["x"] = 2;
  _PlotData plot;
  plot.sNumber = "1";
  p().m_mapPlot[1] = plot;
  // Compared as exact bytes, so the tab in the NumSeries line, the blank after the closing brace
  // of the init function and the indented empty lines all count.
  std::string expected = lines({
      {0, "typedef struct st_iVar_sample"}, {0, "{"}, {1, "Number x;"}, {1, ""}, {0, "} IVar_sample;"}, {0, ""},
      {0, "#undef Q2_VAR_COPY"}, {0, "#define Q2_VAR_COPY(__dst, __src) { (__dst).x = (__src).x; }"}, {0, ""},
      {0, "typedef struct st_lid_sample"}, {0, "{"}, {1, ""}, {1, ""}, {1, "IVar_sample v, v1;"},
      {1, "NumSeries\ts_x;"}, {1, ""}, {1, ""}, {0, "} Lid_sample;"}, {0, ""},
      {0, "void lid_sample_assign(Q2_IndEnv* env, IVar_sample* x, IVar_sample* y)"}, {0, "{"}, {1, ""},
      {1, "*x = *y;"}, {1, ""}, {1, ""}, {0, "}"}, {0, ""},
      {0, "Lid_sample* lid_sample_init(Q2_IndEnv* env)"}, {0, "{"}, {1, "ALLOC_LID(sample);"},
      {1, "ALLOC_NUM_SER(s_x);"}, {1, ""}, {1, "_bar_idx = 1;"}, {1, "VAR_INIT(x, 0);"}, {1, ""},
      {1, "q2_set_plot_list(env,1, -1);"}, {1, ""}, {1, "return self;"}, {0, "} "}, {0, ""},
      {0, "void lid_sample_call(Q2_IndEnv* env, Lid_sample* self)"}, {0, "{"}, {1, "Number length;"}, {1, ""},
      {1, "LID_ENTRY(sample);"}, {1, ""}, {1, "/*PARAM:Length*/ length = 10;"}, {1, "if (CURRENTBAR == 1)"},
      {1, "{"}, {2, "v.x = 0;"}, {2, ""}, {1, "}"}, {1, "//--->"}, {1, ""}, {1, "//<---"}, {1, ""}, {1, ""},
      {1, "V(s_x) = v.x;"}, {1, ""}, {1, "EXIT1:"}, {1, "q2_reset_should_call_mode(env);"}, {1, ""}, {1, ""},
      {1, "LID_EXIT(sample);"}, {0, "}"}, {0, ""},
      {0, "void lid_sample_set(Q2_IndEnv* env, Lid_sample* self)"}, {0, "{"}, {1, "Number length;"}, {1, ""},
      {1, "LID_ENTRY(sample);"}, {1, ""}, {1, "/*PARAM:Length*/ length = 10;"},
      {1, "if(CURRENTBAR < 1) goto EXIT1;"}, {1, ""}, {1, "if (CURRENTBAR == 1)"}, {1, "{"}, {2, "v.x = 0;"},
      {2, ""}, {1, "}"}, {1, ""}, {1, "V(s_x) = v.x;"}, {1, ""}, {1, "EXIT1:"},
      {1, "q2_reset_should_call_mode(env);"}, {1, ""}, {1, ""}, {1, "LID_EXIT(sample);"}, {0, "}"}, {0, ""},
  });
  std::string text = p().moduleText();
  EXPECT_EQ(text, expected);
  // The summaries use the original spelling from m_vecParamOrgName, "Length", while the generated
  // C declares the lower-case "length".
  EXPECT_EQ(p().m_strStmtText, "Length=10\r\n");
  EXPECT_EQ(p().m_strParamPositionStr, "Length=2,9-2,10\r\n");
  EXPECT_EQ(p().m_strParamNameTypeStr, "Length:Num");
  EXPECT_EQ(p().getAttrSet(), 1);
}

TEST_F(Layout, Variants) {
  struct Case {
    const char* name;
    int kind;
    // Runs after the module kind and name are set and before moduleText(), so it holds only what
    // differs from an empty module called m.
    std::function<void(Layout&)> setup;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // In the clean copy cases, a price needs its largest literal offset plus one, since offset 0
  // already takes one bar: close read at 0 and 3 gives 4, q2_h at 1 gives 2. Series use the offset
  // itself: VNL(x, 2) and VNF(s_t, 1) give 2, and VNL(x, 7) does not raise it.
  const Case cases[] = {
      {"no variables", 2, [](Layout&) {},
       {"{\r\n    int dummy;\r\n    \r\n} IVar_m;", "#undef Q2_VAR_COPY\r\n#define Q2_VAR_COPY(__dst, __src) { }\r\n"}, {}},
      {"variables named like letters", 2,
       [](Layout& l) {
         // Macro parameters called d and s would also replace the member names after the dots.
         // With __dst and __src, the members .d and .s survive expansion.
         l.var("d", 1, "0");
         l.var("s", 5, "Q2_FALSE");
       },
       {"#define Q2_VAR_COPY(__dst, __src) { (__dst).d = (__src).d; (__dst).s = (__src).s; }\r\n"}, {}},
      {"many variables copied whole", 2,
       [](Layout& l) {
         // Seventeen variables, x0 to x16, must switch the macro from member-by-member copying to
         // whole-struct assignment, so no (__dst).x0 may remain.
         for (int i = 0; i < 17; ++i) l.var("x" + std::to_string(i), 1, "0");
       },
       {"#undef Q2_VAR_COPY\r\n#define Q2_VAR_COPY Q2_VAR_ASSIGN\r\n"}, {"(__dst).x0"}},
      {"function string result", 1, [](Layout& l) { l.p().setReturnType(3); },
       {"LFN_HEADER;\r\n    NumSeries s_ret;\r\n", "String lfn_m_call(LFN_PARAM_HDR(m) )", "ALLOC_LFN(m);",
        "ALLOC_NUM_SER(s_ret);", "LFN_ENTRY(m);", "LFN_EXIT(m);", "Exit:"},
       {"EXIT1:", "q2_set_should_call_mode"}},
      {"function numbers", 1,
       [](Layout& l) {
         l.p().setReturnType(1);
         l.param("a1", "A1", 1, "0");
         // Type 10 is passed by pointer along with a series: the function works on the local p_r,
         // loaded from *r and written back to it. The type 1 parameter instead brings two extra
         // Number arguments.
         l.param("r", "R", 10, "");
         l.p().m_bFuncNameRead = true;
       },
       {"Number lfn_m_call(LFN_PARAM_HDR(m) , Number a1, Number __n_a1, Number __t_a1, Number* r, NumSeries s_r)",
        "Number p_r = *r;", "*r = p_r;", "LFN_ENTRYFORSERIES(m);"},
       {}},
      {"function array parameter", 1,
       [](Layout& l) {
         l.p().setReturnType(1);
         l.param("arr", "Arr", 17, "");
         auto* rec = new QLArrayRecord;
         rec->nScope = 2;
         rec->sName = "arr";
         rec->nDimension = 1;
         // The dimension n becomes an int argument of the call, and the size is n+1. The absent
         // fragment is that size line placed just before _bar_idx is set.
         rec->vecDims = {"n"};
         l.p().m_mapArray["arr"] = rec;
         // The body must appear although an empty marker pair is expected too, so in a function it
         // stands outside that pair.
         l.p().m_strBody = "BODY;\r\n";
       },
       {", Number* arr, int n)", "BODY;", "//--->\r\n    \r\n    //<---", "int  __arr_size\t=\t(n+1);"},
       {"int  __arr_size\t=\t(n+1);\r\n    \r\n    _bar_idx"}},
      {"declared array", 2,
       [](Layout& l) {
         l.var("a", 17, "0");
         auto* rec = new QLArrayRecord;
         rec->sName = "a";
         rec->nDimension = 1;
         // An upper index of 9 gives 9+1 = 10 elements. A single array is enough to force
         // whole-struct copying, because C cannot assign one array member to another with =.
         rec->vecDims = {"9"};
         l.p().m_mapArray["a"] = rec;
       },
       {"Number a[(9+1)];", "int  __a_size\t=\t(9+1);", "VAR_ARRAY_INIT(a, 0, __a_size);",
        "#define Q2_VAR_COPY Q2_VAR_ASSIGN\r\n"},
       {}},
      {"instances in byte order", 2,
       [](Layout& l) {
         // fn2 is listed first but fn10 must come out first, as the byte '1' sorts before '2'.
         // Only fn2 has a call record, which supplies the 5 in LFN_INIT and the trailing x; fn10
         // falls back to 0 and no arguments.
         l.p().m_mapFuncInstance = {{"fn2", "g"}, {"fn10", "h"}};
         l.p().m_mapCallRec["fn2"] = new QLCallRecord{"fn2", "g", "5", "x"};
       },
       {"Lfn_h *fn10;\r\n    Lfn_g *fn2;", "LFN_INIT(fn10, h, 0);\r\n    LFN_INIT(fn2, g, 5);",
        "IF_SHOULD_CALL(fn10)\r\n    lfn_h_set(env, S(fn10), 0 );",
        "IF_SHOULD_CALL(fn2)\r\n    lfn_g_set(env, S(fn2), 0 , x);",
        "EXIT1:\r\n    q2_set_should_call_mode(env);\r\n    IF_SHOULD_CALL(fn10)"},
       {}},
      {"signal next bar", 3, [](Layout& l) { l.p().m_nNextBarCount = 1; },
       {"q2_set_nextbar_flag(env);\r\n    LSI_EXIT(m);", "LSI_ENTRY(m);", "ALLOC_LSI(m);", "void lsi_m_call(Q2_IndEnv* env, Lsi_m* self)"},
       {"_bar_idx = 1;"}},
      {"indicator never next bar", 2, [](Layout& l) { l.p().m_nNextBarCount = 1; }, {}, {"q2_set_nextbar_flag"}},
      {"string parameter and variable", 2,
       [](Layout& l) {
         // The init text is carried over with its own blanks, hence the two blanks after "s," in
         // the expected assignment.
         l.param("s", "S", 3, " q2_str_new(env, \"a\") ");
         // Struct assignment copies only the string handle, so the assign function needs a decref
         // for the string being replaced and an addref for the one taken over.
         l.var("t", 3, "q2_str_new(env, \"b\")");
       },
       {"String s = q2_str_new(env, \"\");", "/*PARAM:S*/ q2_str_assign(env, s,  q2_str_new(env, \"a\") );",
        "q2_str_decref(env, x->t);", "q2_str_addref(env, x->t);", "VAR_STR_INIT(t, q2_str_new(env, \"\"));",
        "q2_str_assign(env, v.t, q2_str_new(env, \"b\"));", "#define Q2_VAR_COPY(__dst, __src) { (__dst).t = (__src).t; }\r\n"},
       {}},
      {"loop counters", 2, [](Layout& l) { l.p().m_vecLoopCounter = {"i", "j"}; }, {"int i, j;"}, {}},
      // Reads at literal offsets: a copy reading them unchecked, entered
      // when the view's reaches cover them, then the body as it is.
      {"clean copy of the prices read", 3,
       [](Layout& l) { l.p().m_strBody = "v.x = q2_close(env, 0, 0) + q2_close(env, 0, 3) * q2_h(env, 0, 1);\r\n"; },
       {"//--->\r\n    \r\n"
        "    if (_own_view.clean[Q2_CLOSE] >= 4 && _own_view.clean[Q2_HIGH] >= 2)\r\n    {\r\n"
        "        enum { _q2_clean_close = 4, _q2_clean_high = 2, _q2_clean_bar = 1 };\r\n"
        "        v.x = q2_close(env, 0, 0) + q2_close(env, 0, 3) * q2_h(env, 0, 1);\r\n    }\r\n"
        "    else\r\n    {\r\n"
        "        v.x = q2_close(env, 0, 0) + q2_close(env, 0, 3) * q2_h(env, 0, 1);\r\n    }\r\n    //<---"},
       {}},
      {"clean copy of the series read", 2,
       [](Layout& l) { l.p().m_strBody = "v.x = VNL(x, 2) + VNF(s_t, 1) + VNL(x, 7) + q2_low(env, 0, 63);\r\n"; },
       {"if (_own_view.clean[Q2_LOW] >= 64 && _own_view.ring_reach >= 2)",
        "enum { _q2_clean_low = 64, _q2_clean_series = 2, _q2_clean_bar = 1 };"},
       {}},
      // Reads the view does not serve unchecked: other data, computed or far
      // offsets, a series beyond the ring slots, names that are not reads.
      {"no clean copy of other reads", 2,
       [](Layout& l) {
         // Each term fails for its own reason: data 1 instead of 0, a variable offset, 1 + 1 which
         // is constant but no single literal, 64 where 63 is still accepted above, series offset
         // 5, and two names that merely contain q2_close.
         l.p().m_strBody = "v.x = q2_close(env, 1, 2) + q2_close(env, 0, i) + q2_close(env, 0, 1 + 1) + "
                           "q2_open(env, 0, 64) + VNL(x, 5) + VNL(x, i) + xq2_close(env, 0, 1) + q2_closed(env, 0, 1);\r\n";
       },
       {"//--->\r\n    \r\n    v.x = q2_close(env, 1, 2)"}, {"_own_view.clean["}},
      // What two copies could not share: the body stays one.
      {"no clean copy of a static", 2,
       [](Layout& l) { l.p().m_strBody = "{ static int n; v.x = q2_close(env, 0, 1) + n++; }\r\n"; }, {},
       {"_own_view.clean["}},
      {"no clean copy of a preprocessor line", 2,
       [](Layout& l) { l.p().m_strBody = "  #define N 1\r\nv.x = q2_close(env, 0, N);\r\nv.x = q2_c(env, 0, 1);\r\n"; },
       {}, {"_own_view.clean["}},
      {"no clean copy of a label", 2,
       [](Layout& l) { l.p().m_strBody = "v.x = q2_close(env, 0, 1);\r\nif (v.x > 0) goto done;\r\nv.x = 0;\r\ndone: ;\r\n"; },
       {}, {"_own_view.clean["}},
      {"no clean copy of a label after else", 2,
       [](Layout& l) { l.p().m_strBody = "if (q2_c(env, 0, 1) > 0) v.x = 1; else\r\n again : v.x = 2;\r\n"; }, {},
       {"_own_view.clean["}},
      {"clean copy beside cases and conditionals", 2,
       [](Layout& l) {
         // These colons belong to case, default and ?:, not to goto labels. Case labels are local
         // to their switch, so the body can stand twice in one function, whereas a repeated goto
         // label would not compile.
         l.p().m_strBody = "switch ((int)q2_c(env, 0, 1)) { case 1: v.x = 1; break; default: v.x = v.y ? a : b; }\r\n";
       },
       {"enum { _q2_clean_close = 2, _q2_clean_bar = 1 };"}, {}},
      {"no clean copy of a line number", 2,
       [](Layout& l) { l.p().m_strBody = "v.x = q2_close(env, 0, 1) + __LINE__;\r\n"; }, {}, {"_own_view.clean["}},
      {"no clean copy in a function", 1,
       [](Layout& l) {
         // The same read at offset 1 gets a clean copy in an indicator; in a function the body is
         // expected without the guard.
         l.p().setReturnType(1);
         l.p().m_strBody = "v.x = q2_close(env, 0, 1);\r\n";
       },
       {"v.x = q2_close(env, 0, 1);"}, {"_own_view.clean["}},
      {"mapped names", 2, [](Layout& l) { l.p().getWideNameAlias("\x88\xA4"); },
       {"// \x88\xA4 --> _qn_han_01\r\nvoid lid_m_call", "// \x88\xA4 --> _qn_han_01\r\nvoid lid_m_set"}, {}},
  };
  for (const auto& c : cases) {
    // Google Test calls SetUp once per test, not per table row. Without this call, parameters,
    // arrays and body text would carry over from one case to the next.
    SetUp();
    p().setModuleKind(c.kind);
    p().setCName("m");
    c.setup(*this);
    std::string text = p().moduleText();
    for (const auto& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << c.name << ": missing " << s;
    for (const auto& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << c.name << ": has " << s;
  }
}

// The parameter assignments are written twice, in the call and in the set function, yet each
// summary must list a parameter once. Names and types are joined by commas with none at the end,
// while each statement ends in CR LF.
TEST_F(Layout, ParameterTextsOncePerCompile) {
  p().setModuleKind(2);
  p().setCName("m");
  param("a1", "a1", 1, "1");
  param("b1", "b1", 1, "2");
  p().moduleText();
  EXPECT_EQ(p().m_strParamNameTypeStr, "a1:Num,b1:Num");
  EXPECT_EQ(p().m_strStmtText, "a1=1\r\nb1=2\r\n");
}
