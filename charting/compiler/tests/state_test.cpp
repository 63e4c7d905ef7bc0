/*
 * Exercises the parser's helper methods directly, without parsing any source. The fixture builds a
 * parser over an empty stream, and the tests fill its public tables by hand (variables,
 * parameters, loop counters, arrays, plots) before asking for lookups, generated C text or error
 * records. Several results depend on what was registered earlier in the same test, such as alias
 * and temporary numbers, so the order of calls and table rows matters. Error records are taken out
 * of the parser into a list that the fixture owns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "CQLLexer.hpp"
#include "CQLParser.hpp"
#include "QLCompiler.h"
#include "TestSupport.h"

namespace {

// A parser over an empty text, with a fixture message database.
class ParserState : public ::testing::Test {
 protected:
  // The message database is written before the compiler is given its folder; the texts expected in
  // ErrorRecords come from these standard messages.
  void SetUp() override {
    folder_ = qltest::TempFolder("state");
    qltest::WriteMessageDb(folder_, qltest::StandardMessages());
    init_qn2_compiler(folder_.c_str());
    lexer_ = std::make_unique<CQLLexer>(in_);
    parser_ = std::make_unique<CQLParser>(*lexer_);
    parser_->resetState();
    parser_->setModuleName("Org Name");
  }
  // Records taken out through errors() belong to the fixture, which deletes whatever a test has
  // left in the list.
  void TearDown() override {
    parser_.reset();
    for (auto* r : parser_errors_) delete r;
    std::filesystem::remove_all(folder_);
  }
  // Name, type and initial text are parallel vectors, so the three must grow together. The name is
  // stored in its C form, which is how "int" can be used as a variable.
  void addVar(const std::string& name, int type) {
    parser_->m_vecVarName.push_back(parser_->cNameOf(name));
    parser_->m_vecVarType.push_back(type);
    parser_->m_vecVarInit.push_back("0");
  }
  void addParam(const std::string& name, int type) {
    parser_->m_vecParamName.push_back(parser_->cNameOf(name));
    parser_->m_vecParamType.push_back(type);
  }
  // The reference-counted RefToken owns the new token, so callers need not delete it.
  antlr::RefToken token(int line, int column, const std::string& text = "t") {
    antlr::RefToken t(new antlr::CommonToken(QLTokenTypes::ID, text));
    t->setLine(line);
    t->setColumn(column);
    return t;
  }
  // Call this to fetch new records; parser_errors_ alone shows what was fetched before.
  std::vector<_ErrorData*>& errors() {
    parser_->copyErrors(parser_errors_);
    return parser_errors_;
  }

  std::string folder_;
  std::istringstream in_;
  std::unique_ptr<CQLLexer> lexer_;
  std::unique_ptr<CQLParser> parser_;
  ErrorData_vec parser_errors_;
};

}  // namespace

// Aliases are numbered in the order in which new names appear, so the rows cannot be reordered
// freely: the repeated name keeps 01 and the next new one gets 02. Lowering skips the trail byte
// 0x41, which would otherwise count as the letter A and change the character, while the X after it
// is lowered.
TEST_F(ParserState, NamesAndCIdentifiers) {
  struct Case {
    std::string name;
    std::string lower;
    std::string cid;
  };
  const Case cases[] = {
      {"MyVar", "myvar", "myvar"},
      {"int", "int", "_int_"},
      {"While", "while", "_while_"},
      {"\x88\x41X", "\x88\x41x", "_qn_han_01"},  // 0x41 after a lead byte stays
      {"\x88\x41X", "\x88\x41x", "_qn_han_01"},  // same name, same alias
      {"\xB0\xA1", "\xB0\xA1", "_qn_han_02"},
      {"abc\xA5", "abc\xA5", "_qn_han_03"},
  };
  for (const auto& c : cases) {
    std::string lower = parser_->toLowerName(c.name);
    EXPECT_EQ(lower, c.lower) << c.cid;
    EXPECT_EQ(parser_->toCIdentifier(lower), c.cid) << c.cid;
    // Converting a finished C name must change nothing, so that a name passed through twice still
    // refers to the same variable.
    EXPECT_EQ(parser_->toCIdentifier(parser_->toCIdentifier(lower)), c.cid) << "applied twice " << c.cid;
  }
}

// The C text of a name depends on the table it is found in: variables get "v.", reference
// parameters (type 10) get "p_", and other parameters, loop counters and array dimensions stand
// bare. A counter has type 1 and a dimension type 7. An unknown name gives an empty text and type
// 0 and does not fail.
TEST_F(ParserState, LookupsAndReferences) {
  addVar("MyVar", 1);
  addVar("int", 3);
  addParam("Len", 1);
  addParam("Out", 10);
  addParam("Arr", 18);
  parser_->m_vecLoopCounter.push_back("i");
  parser_->m_mapDimension["n"] = "arr";
  struct Case {
    std::string name;
    bool defined;
    std::string ref;
    int type;
  };
  const Case cases[] = {
      {"myvar", true, "v.myvar", 1}, {"MYVAR", true, "v.myvar", 1}, {"Int", true, "v._int_", 3},
      {"len", true, "len", 1},       {"out", true, "p_out", 10},     {"arr", true, "arr", 18},
      {"I", true, "i", 1},           {"n", true, "n", 7},            {"nothing", false, "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parser_->isDefinedName(c.name), c.defined) << c.name;
    EXPECT_EQ(parser_->getVarRef(c.name), c.ref) << c.name;
    EXPECT_EQ(parser_->typeOfName(c.name), c.type) << c.name;
  }
  EXPECT_TRUE(parser_->isRefParameter("out"));
  EXPECT_FALSE(parser_->isRefParameter("len"));
  EXPECT_TRUE(parser_->isArrayParameter("arr"));
  EXPECT_TRUE(parser_->isRefName("out"));
  // A loop counter is a defined name but not a known target, so the two checks are not
  // interchangeable.
  EXPECT_FALSE(parser_->isKnownTarget("i"));
}

// Inside a function module its own name stands for the return value, so type 3 is found and not
// the variable's type 1. Whether a plot name may be called depends on the module kind as well:
// plot3 is refused in kind 1 and allowed in kind 2.
TEST_F(ParserState, FunctionNameWinsOverVariable) {
  parser_->setModuleKind(1);
  parser_->setCName("f");
  parser_->setReturnType(3);
  addVar("f", 1);
  EXPECT_EQ(parser_->typeOfName("f"), 3);
  EXPECT_TRUE(parser_->isKnownTarget("F"));
  EXPECT_FALSE(parser_->isAllowedCallName("plot3"));
  EXPECT_TRUE(parser_->isAllowedCallName("plot5"));
  parser_->setModuleKind(2);
  EXPECT_TRUE(parser_->isAllowedCallName("plot3"));
}

// Registering stores the series type of the value: 1 becomes 2, 3 becomes 4 and 5 becomes 6. The
// first temporary is number 2 because abc and txt are registered by then; the reference r adds no
// entry, and the second call for abc keeps the type of the first.
TEST_F(ParserState, SeriesMembersAndTemporaries) {
  EXPECT_EQ(parser_->getSeriesMember("Abc", 1), "s_abc");
  EXPECT_EQ(parser_->getSeriesMember("abc", 3), "s_abc");  // first registration stays
  EXPECT_EQ(parser_->m_mapSeriesType["abc"], 2);
  EXPECT_EQ(parser_->getSeriesMember("r", 12), "s_r");     // references register nothing
  EXPECT_EQ(parser_->getSeriesMember("txt", 3), "s_txt");
  EXPECT_EQ(parser_->m_mapSeriesType["txt"], 4);
  EXPECT_EQ(parser_->newSeriesTemp(5), "s_qntmp_2");
  EXPECT_EQ(parser_->m_mapSeriesType["s_qntmp_2"], 6);
  EXPECT_EQ(parser_->newSeriesTemp(1), "s_qntmp_3");
}

// Each size has one extra slot. For sizes 10 and 5 the array has 11 * 6 = 66 elements, and the
// highest subscripts give 10 * 6 + 5 = 65. An unknown array or a wrong number of subscripts gives
// index "0".
TEST_F(ParserState, ArrayTexts) {
  auto* rec = new QLArrayRecord;
  rec->sName = "a2";
  rec->nDimension = 2;
  rec->vecDims = {"10", "5"};
  parser_->m_mapArray["a2"] = rec;
  EXPECT_EQ(parser_->arraySizeText(rec), "(10+1) * (5+1)");
  EXPECT_EQ(parser_->arraySizeText(nullptr), "");
  EXPECT_EQ(parser_->arrayIndexText("a2", {"i", "j"}), "((i) * (5+1) + j)");
  EXPECT_EQ(parser_->arrayIndexText("a2", {"i"}), "0");
  EXPECT_EQ(parser_->arrayIndexText("none", {"i"}), "0");
  EXPECT_EQ(parser_->arrayDimsText("a2"), "10, 5");
  EXPECT_EQ(parser_->arrayDimsText("none"), "");
}

// Trimming removes leading zeros but keeps one before a decimal point or as the whole number, and
// a text of blanks shrinks to a single blank. The double-byte space counts only as the complete
// pair 0x81 0x40.
TEST_F(ParserState, TextHelpers) {
  const std::pair<std::string, std::string> trims[] = {
      {"007", "7"}, {"0", "0"}, {"0.5", "0.5"}, {"00.5", "0.5"}, {"  x", "x"}, {"   ", " "}, {"", ""}, {"100", "100"}};
  for (auto& [in, out] : trims) EXPECT_EQ(CQLParserBase::trimNumberText(in), out) << in;
  EXPECT_EQ(CQLParserBase::escapeBackslash("a\\b\\\\"), "a\\\\b\\\\\\\\");
  EXPECT_TRUE(CQLParserBase::hasDoubleByteSpace("x\x81\x40y"));
  EXPECT_FALSE(CQLParserBase::hasDoubleByteSpace("x\x81"));
}

// Kind, C name, return type and attribute bits are set from outside before a parse, so a reset
// must leave them alone while it clears the tables and the body.
TEST_F(ParserState, ResetKeepsDriverInputs) {
  parser_->setModuleKind(3);
  parser_->setCName("sig");
  parser_->setReturnType(5);
  parser_->setAttrSet(8);
  addVar("x", 1);
  parser_->m_strBody = "body";
  parser_->resetState();
  EXPECT_TRUE(parser_->m_vecVarName.empty());
  EXPECT_TRUE(parser_->m_strBody.empty());
  EXPECT_EQ(parser_->m_strCallArg, "0");
  EXPECT_EQ(parser_->m_nExprKind, 6);
  EXPECT_EQ(parser_->m_nInstanceSerial, 1);
  // SetUp has already reset this parser once, so the count also shows that a second reset does not
  // append the reserved words again.
  EXPECT_EQ(parser_->m_vecCReserved.size(), 32u);
  EXPECT_EQ(parser_->m_nKind, 3);
  EXPECT_EQ(parser_->m_strName, "sig");
  EXPECT_EQ(parser_->m_nReturnType, 5);
  EXPECT_EQ(parser_->getAttrSet(), 8);
}

// The call kind selects the form. Kind 2 casts each argument to Number, kind 6 puts a type tag
// before each one, and kind 9 does the same but leaves out the first argument. Another kind yields
// a bare separator per argument and no end mark. A string in a numeric list adds an error record,
// yet the list is still written in full.
TEST_F(ParserState, VarArgLists) {
  struct Case {
    const char* name;
    std::vector<int> types;
    std::vector<std::string> texts;
    int kind;
    std::string out;
    size_t mismatches;
  };
  const Case cases[] = {
      {"numeric", {1, 1}, {"a", "b"}, 2, ", (Number)a, (Number)b, Q2_VA_NUM_END", 0},
      {"numeric string first", {3, 1}, {"s", "x"}, 2, ", (Number)s, (Number)x, Q2_VA_NUM_END", 1},
      {"print", {1, 3}, {"x", "s"}, 6, ", Q2_NUM_TYPE, (Number)x, Q2_STR_TYPE, s, Q2_PRINT_END", 0},
      {"print arrays", {28, 26, 5}, {"a", "b", "c"}, 6,
       ", Q2_STRARRAY_TYPE, a, Q2_NUM_TYPE, b, Q2_BOOL_TYPE, c, Q2_PRINT_END", 0},
      {"file print", {3, 1}, {"f", "x"}, 9, ", Q2_NUM_TYPE, (Number)x, Q2_PRINT_END", 0},
      {"other kind", {1, 1}, {"a", "b"}, 4, ", , ", 0},
  };
  for (const auto& c : cases) {
    QLArgList args;
    args.vecType = c.types;
    args.vecCText = c.texts;
    EXPECT_EQ(parser_->makeVarArgList(args, c.kind, token(1, 1)), c.out) << c.name;
    EXPECT_EQ(errors().size(), c.mismatches) << c.name;
    // Emptying the list after each row makes the count above that row's own; otherwise the single
    // mismatch of the second row would be counted again.
    for (auto* r : parser_errors_) delete r;
    parser_errors_.clear();
  }
}

// In this function module a record's line is one less than the token's, 5 becoming 4, while the
// column is unchanged. A null token gives -1 for both. addError shortens "007" to "7", but the
// type mismatch keeps its blanks. A key without a message serves as the text itself, and types
// such as 99 and 18 read as "Undefined".
TEST_F(ParserState, ErrorRecords) {
  parser_->setModuleKind(1);
  parser_->addError("007", token(5, 3), "MCPE_ERRSTR_UNDEFINEDVAR");
  parser_->addError("0.5", token(2, 1), "MCPE_ERRSTR_UNDEFINEDVAR");
  parser_->addErrorFormat("arr", token(3, 4), "MCPE_ERRSTR_ARRAY_SIZE", "1000000");
  parser_->addTypeMismatchError(" x ", token(4, 2), 99, 1);
  parser_->addTypeMismatchError("y", token(4, 2), 1, 18);
  parser_->addInvalidNameError("plot3", token(6, 6));
  parser_->addError("k", antlr::nullToken, "MCPE_NOT_A_KEY");
  struct Expect {
    std::string token;
    int line;
    int column;
    std::string msg;
    int code;
  };
  const Expect expected[] = {
      {"7", 4, 3, "undefined variable(7)", 1},
      {"0.5", 1, 1, "undefined variable(0.5)", 1},
      {"arr", 2, 4, "array above 1000000 elements(arr)", 1},
      {" x ", 3, 2, "Undefined expected, Number found", 2},
      {"y", 3, 2, "Number expected, Undefined found", 2},
      {"plot3", 5, 6, "invalid name(plot3)", 1},
      {"k", -1, -1, "MCPE_NOT_A_KEY(k)", 1},
  };
  auto& records = errors();
  // Stops the test on a different count, since the loop uses the index of a record to read
  // expected.
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]->sToken, expected[i].token) << i;
    EXPECT_EQ(records[i]->nLine, expected[i].line) << i;
    EXPECT_EQ(records[i]->nColumn, expected[i].column) << i;
    EXPECT_EQ(records[i]->sErrorMsg, expected[i].msg) << i;
    EXPECT_EQ(records[i]->nErrType, expected[i].code) << i;
    EXPECT_EQ(records[i]->sModuleName, "Org Name") << i;
    EXPECT_EQ(records[i]->sModuleType, "lfn") << i;
  }
}

// Two rules are checked: the first default set for a plot number stays, and a default does not
// replace a plot that already exists. Plot 3 is therefore added under the name "first", plot 4 is
// kept, and the merge raises the attribute bits from 0 to 1.
TEST_F(ParserState, PlotMerge) {
  _PlotData text;
  text.sNumber = "3";
  text.nKind = 1;
  text.sName = "first";
  parser_->setDefaultPlot(text);
  text.sName = "second";
  parser_->setDefaultPlot(text);
  _PlotData taken;
  taken.sNumber = "4";
  taken.nKind = 2;
  parser_->setDefaultPlot(taken);
  parser_->m_mapPlot[4] = _PlotData();
  parser_->setAttrSet(0);
  parser_->mergeDefaultPlots();
  // The size has to be checked before the lookup below, because operator[] would insert a missing
  // plot.
  ASSERT_EQ(parser_->m_mapPlot.size(), 2u);
  EXPECT_EQ(parser_->m_mapPlot[3].sName, "first");
  EXPECT_EQ(parser_->getAttrSet(), 1);
}
