// EL2QL's error results: the code, the compiler's error fields, the one
// error record and its shown text, with the result left untouched; and bad
// input of every kind ending in an error, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "ELTestSupport.h"

namespace {

using qltest::ELResult;

std::string repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// Gives the suite its name; Translate, compiler_ and folder_ come from the shared fixture.
class ELErrors : public qltest::ELFixture {};

}  // namespace

// Each source must fail with one record. A parse error (-2000) also sets the compiler's line and
// column; a lexer error (-300) and too deep nesting (-3000) leave those alone, and the lexer's
// position is then found only in the record and the texts.
TEST_F(ELErrors, ResultTable) {
  // Two texts are compared for each error: the one GetErrorString returns, and the one in the
  // record, which is built from the message database. They may differ in wording, as "unexpected
  // token" and "token out of place" do for the same error.
  struct Case {
    const char* name;
    std::string el;
    int code;
    std::string error;  // GetErrorString
    int line, column;   // GetErrorLine/Column; -9 where they keep the earlier values
    std::string token;  // the record's token
    int recordLine, recordColumn;
    std::string shown;  // the record's text, also shown
  };
  // The number after "expecting:" is the token's number in the vocabulary, 158 for LPAREN, so
  // renumbering the tokens changes these texts. In the commentary row a tab stands before Plot and
  // moves it to column 9.
  const Case cases[] = {
      {"mismatched token", "Vars: x;", -2000, "expecting LPAREN, found ';'", 1, 8, ";", 1, 8,
       "expecting LPAREN, found ';' : [mismatch:1, expecting:158] (near line: 1, column: 8)  "},
      {"mismatched keyword", "Value1 = 1;\r\nwhile Value1 < 10 do Value1 = 1;", -2000,
       "expecting \"begin\", found 'Value1'", 2, 22, "Value1", 2, 22,
       "expecting \"begin\", found 'Value1' : [mismatch:1, expecting:11] (near line: 2, column: 22)  "},
      {"no viable alternative", "Plot(Value1);", -2000, "unexpected token: Plot", 1, 1, "Plot", 1, 1,
       "token out of place: Plot : next( 1 line, 1 col)  "},
      {"unexpected end", "Inputs: x(", -2000, "unexpected end of file", 1, 11, "", 1, 11,
       "unexpected end of file : next( 1 line, 11 col)  "},
      {"position after a brace comment of three lines", "{ one\r\ntwo\r\nthree } Plot(1);", -2000,
       "unexpected token: Plot", 3, 9, "Plot", 3, 9, "token out of place: Plot : next( 3 line, 9 col)  "},
      {"position after a commentary block", "#begincmtry\r\n\r\n#end\r\n\tPlot(1);", -2000, "unexpected token: Plot",
       4, 9, "Plot", 4, 9, "token out of place: Plot : next( 4 line, 9 col)  "},
      {"lexer error", "Value1 = $;", -300, "line 1:10: unexpected char: '$'", -9, -9,
       "unexpected char: '$'", 1, 10, "cannot read: line 1:10: unexpected char: '$'"},
      {"unterminated comment", "Value1 = 1; { open", -300, "line 1:19: expecting ''}'', found 'EOF'", -9, -9,
       "expecting ''}'', found 'EOF'", 1, 19, "cannot read: line 1:19: expecting ''}'', found 'EOF'"},
      {"nested too deeply", repeat("(", 1000) + "1" + repeat(")", 1000), -3000,
       "the EL program is nested too deeply (more than 400 levels)", -9, -9, "", -1, -1,
       "the EL program is nested too deeply (more than 400 levels)"},
  };
  for (const auto& c : cases) {
    // Earlier values the -300 and -3000 results keep.
    compiler_->m_nErrorLine = -9;
    // No source has a position of -9, so finding it afterwards proves that the field was not
    // written.
    compiler_->m_nErrorColumn = -9;
    ELResult r = Translate(c.el, "My Strategy", 3);
    EXPECT_EQ(r.code, c.code) << c.name;
    // The marker is still there, so the failed translation wrote nothing to the result.
    EXPECT_EQ(r.text, "<untouched>") << c.name;
    EXPECT_EQ(compiler_->GetErrorCode(), c.code) << c.name;
    EXPECT_EQ(compiler_->GetErrorString(), c.error) << c.name;
    EXPECT_EQ(compiler_->GetErrorLine(), c.line) << c.name;
    EXPECT_EQ(compiler_->GetErrorColumn(), c.column) << c.name;
    const auto* records = compiler_->getErrorData();
    // ASSERT is needed because front() on an empty list is undefined. A failure here ends the
    // whole table, not just the row.
    ASSERT_EQ(records->size(), 1u) << c.name;
    const _ErrorData& e = *records->front();
    EXPECT_EQ(e.sModuleName, "My Strategy") << c.name;
    EXPECT_EQ(e.sModuleType, "lsi") << c.name;
    EXPECT_EQ(e.sToken, c.token) << c.name;
    EXPECT_EQ(e.nLine, c.recordLine) << c.name;
    EXPECT_EQ(e.nColumn, c.recordColumn) << c.name;
    EXPECT_EQ(e.sErrorMsg, c.shown) << c.name;
    EXPECT_EQ(e.nErrType, c.code) << c.name;
  }
}

// A success clears the record list but not the error fields, which still describe the failure
// before it. Only the return value tells whether the last translation passed.
TEST_F(ELErrors, SuccessLeavesNoRecordAndKeepsTheFields) {
  ASSERT_EQ(Translate("Plot(1);").code, -2000);
  ELResult r = Translate("Value1 = 1;");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.text, "Value1 = 1\r\n");
  EXPECT_TRUE(compiler_->getErrorData()->empty());
  EXPECT_EQ(compiler_->GetErrorCode(), -2000);
  EXPECT_EQ(compiler_->GetErrorString(), "unexpected token: Plot");
}

TEST_F(ELErrors, MissingMessageTextsFallBackToTheirKeys) {
  // A database without the translator's rows: each key stands for its text.
  std::string folder = qltest::TempFolder("el_nokeys");
  qltest::WriteMessageDb(folder, {});
  // The compiler is restarted to take up the other folder, and its pointer is fetched again.
  shutdown_qn2_compiler();
  init_qn2_compiler(folder.c_str());
  compiler_ = CQLCompiler::GetInstance();
  ELResult r = Translate("Plot(1);");
  EXPECT_EQ(r.code, -2000);
  // The blanks before "line" and "col" belong to the stored texts, so with the keys in their place
  // " 1 line" turns into " 1MCPE_LINE".
  EXPECT_EQ(compiler_->getErrorData()->front()->sErrorMsg,
            "MCPE_ERRSTR_UNEXPECTEDTOKEN: Plot : next( 1MCPE_LINE, 1MCPE_COLUMN)  ");
  r = Translate("$");
  // Only the key is left here: the lexer's description, which the record shows when the text is
  // stored, does not appear.
  EXPECT_EQ(compiler_->getErrorData()->front()->sErrorMsg, "MCPE_ERRSTR_ANTLREXCEPTION");
  // No database at all: the texts say so, and the translation still reports.
  shutdown_qn2_compiler();
  // The path does not exist, so no lookup can succeed. The parse error must still come back as
  // -2000, with the failed lookups written into the record's text.
  init_qn2_compiler((folder + "/missing").c_str());
  compiler_ = CQLCompiler::GetInstance();
  r = Translate("Plot(1);");
  EXPECT_EQ(r.code, -2000);
  EXPECT_NE(compiler_->getErrorData()->front()->sErrorMsg.find("==> Message:MCPE_LINE"), std::string::npos);
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
  // Points the compiler back at the fixture's folder before the fixture is torn down.
  init_qn2_compiler(folder_.c_str());
}

// Any bytes give an error result or a translation, never a crash or hang.
TEST_F(ELErrors, BadInputEndsInAResult) {
  struct Case {
    const char* name;
    std::string el;
    int code;
  };
  // The code shows which stage gave up: -300 the lexer, -2000 the parser, -3000 the nesting limit.
  // A block comment is read as a token, but the parser takes it nowhere, hence -2000. The NUL row
  // gives its length, 13, because 11 characters and two NUL bytes would otherwise be cut at the
  // first NUL.
  const Case cases[] = {
      {"NUL bytes", std::string("Value1 = 1;\0\0", 13), -300},
      {"binary", "\x01\x02\xff\xfe", -300},
      {"lone Shift-JIS lead byte", "Value1 = \"a\"; \x82", -300},
      {"lead byte in a string", "Value1 = \"\x82\";", 0},
      {"unterminated string", "Value1 = \"abc", -300},
      {"unterminated brace comment", "{", -2000},  // a last "{" is a token no rule takes
      {"unterminated commentary", "#begincmtry", -300},
      {"dead keyword", "Value1 = today;", -2000},
      {"dead keywords", "repeat until function procedure", -2000},
      {"skip words alone", "the a an of is", 0},
      {"block comment", "/* note */ Value1 = 1;", -2000},
      {"10,000 nested parentheses", "Value1 = " + repeat("(", 10000) + "1" + repeat(")", 10000) + ";", -3000},
      {"10,000 nested blocks", repeat("begin ", 10000), -3000},
      {"10,000 nested ifs", repeat("if Value1 > 1 then ", 10000) + "Value1 = 1;", -3000},
      {"10,000 nots", "Value1 = " + repeat("not ", 10000) + "Value2;", -3000},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.el).code, c.code) << c.name;

  // A source of 1 MB of statements translates; 1 MB of one string too.
  std::string big;
  while (big.size() < (1u << 20)) big += "Value1 = Value1 + 1;\r\n";
  // The 22-byte statement is repeated 47,663 times. Length alone must not count as nesting, or
  // this would end with -3000.
  ELResult r = Translate(big);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Translate("Value1 = \"" + std::string(1 << 20, 'x') + "\";").code, 0);
  EXPECT_EQ(Translate("Value1 = \"" + std::string(1 << 20, 'x')).code, -300);

  // Random bytes.
  std::mt19937 rng(11);
  // The seed is fixed and the raw generator output is used, which the C++ standard defines
  // exactly, so the same 300 sources of 0 to 199 bytes come up in each run and a failure can be
  // repeated.
  for (int round = 0; round < 300; ++round) {
    std::string s(rng() % 200, '\0');
    for (char& ch : s) ch = static_cast<char>(rng() & 0xFF);
    int code = Translate(s).code;
    // Random input may happen to translate, so 0 is accepted along with the three error codes;
    // anything else fails and is printed.
    EXPECT_TRUE(code == 0 || code == -2000 || code == -300 || code == -3000) << code;
  }
}
