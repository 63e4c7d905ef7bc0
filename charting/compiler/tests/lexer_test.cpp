/*
 * Runs CQLLexer over short source strings and checks token types, texts, positions and error
 * locations. The helper lex() collects tokens through EOF, and expectTokens() compares them with a
 * table after removing that EOF. Lexical errors leave lex() as ANTLR exceptions, so the error test
 * drives the lexer itself to inspect them, while the random input test accepts them as a normal
 * outcome.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include "CQLLexer.hpp"
#include "QLTokenTypes.hpp"

namespace {

struct Tok {
  int type;
  std::string text;
  int line;
  int column;
};

// Every token up to and including EOF.
std::vector<Tok> lex(const std::string& text) {
  std::istringstream in(text);
  CQLLexer lexer(in);
  std::vector<Tok> out;
  // The cap ends the loop if EOF never comes; the list then lacks its EOF token, which
  // expectTokens() notices. Inputs must stay below a million tokens.
  for (int guard = 0; guard < 1000000; ++guard) {
    antlr::RefToken t = lexer.nextToken();
    out.push_back({t->getType(), t->getText(), t->getLine(), t->getColumn()});
    if (t->getType() == antlr::Token::EOF_TYPE) break;
  }
  return out;
}

std::string describe(const std::vector<Tok>& toks) {
  std::string s;
  for (auto& t : toks) s += std::to_string(t.type) + ":'" + t.text + "' ";
  return s;
}

// Types and texts of the tokens before EOF.
void expectTokens(const std::string& src, const std::vector<std::pair<int, std::string>>& expected) {
  auto toks = lex(src);
  // back() on an empty vector is undefined, so this has to stop the helper first. ASSERT macros
  // return from the enclosing function, which therefore must return void.
  ASSERT_FALSE(toks.empty());
  EXPECT_EQ(toks.back().type, antlr::Token::EOF_TYPE) << src;
  EXPECT_EQ(toks.back().text, "") << src;
  toks.pop_back();
  // Must be fatal, because the loop below indexes expected with the positions of toks.
  ASSERT_EQ(toks.size(), expected.size()) << "source [" << src << "] gave " << describe(toks);
  for (size_t i = 0; i < toks.size(); ++i) {
    EXPECT_EQ(toks[i].type, expected[i].first) << "source [" << src << "] token " << i;
    EXPECT_EQ(toks[i].text, expected[i].second) << "source [" << src << "] token " << i;
  }
}

}  // namespace

// Pins the numeric values at points from 4 to 139, so inserting or removing a token type in
// between shifts later ones and fails here.
TEST(Lexer, VocabularyNumbers) {
  const std::pair<int, int> cases[] = {
      {QLTokenTypes::LITERAL_above, 4},     {QLTokenTypes::LITERAL_timenextbar, 96},
      {QLTokenTypes::LITERAL_TEXT_NORMAL, 90}, {QLTokenTypes::ASSIGNEQUAL, 97},
      {QLTokenTypes::WHITESPACE, 118},      {QLTokenTypes::STRING_LITERAL, 123},
      {QLTokenTypes::NUMERIC, 126},         {QLTokenTypes::VALUEID, 129},
      {QLTokenTypes::CONDITIONID, 132},     {QLTokenTypes::PLOT, 135},
      {QLTokenTypes::PLOTTEXT, 138},        {QLTokenTypes::ID, 139}};
  for (auto [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// The token names of the vocabulary in scope for the table.
struct TokenTable : QLTokenTypes {
  static void run();
};

TEST(Lexer, TokenTable) { TokenTable::run(); }

void TokenTable::run() {
  struct Case {
    std::string src;
    // Skipped words leave no entry: "var a = 1" gives three tokens because a is dropped like the,
    // is and at. For the same reason "a", a backslash, a line end and "b" give only b.
    std::vector<std::pair<int, std::string>> toks;
  };
  // Digits after value are the subtle part: value100 is a plain ID, but value012 splits into
  // value01 and 2, and value0x into value0 and x. Zero is accepted after value and condition but
  // not after plot or plottext.
  const Case cases[] = {
      {"if Close > OPEN THEN", {{LITERAL_if, "if"}, {ID, "Close"}, {GREATERTHAN, ">"}, {ID, "OPEN"}, {LITERAL_then, "THEN"}}},
      {"the value1 is above 5", {{VALUEID, "value1"}, {LITERAL_above, "above"}, {NUMERIC, "5"}}},
      {"var a = 1", {{LITERAL_var, "var"}, {EQUAL, "="}, {NUMERIC, "1"}}},
      {"Value99 value0 VALUE07", {{VALUEID, "Value99"}, {VALUEID, "value0"}, {VALUEID, "VALUE07"}}},
      {"value100 value1x value", {{ID, "value100"}, {ID, "value1x"}, {ID, "value"}}},
      {"value012", {{VALUEID, "value01"}, {NUMERIC, "2"}}},
      {"value0x", {{VALUEID, "value0"}, {ID, "x"}}},
      {"condition1 condition12 condition0 condition123 condition1a",
       {{CONDITIONID, "condition1"}, {CONDITIONID, "condition12"}, {CONDITIONID, "condition0"},
        {ID, "condition123"}, {ID, "condition1a"}}},
      {"plot1 Plot99 plot0 plot100 plot", {{PLOT, "plot1"}, {PLOT, "Plot99"}, {ID, "plot0"}, {ID, "plot100"}, {ID, "plot"}}},
      {"plot1a plottext3 plottext0 PlotText12", {{ID, "plot1a"}, {PLOTTEXT, "plottext3"}, {ID, "plottext0"}, {PLOTTEXT, "PlotText12"}}},
      {"atrefx atref", {{ATENTRY, "atref"}, {ID, "x"}, {ATENTRY, "atref"}}},
      {":= : == = <> != <= < >= > / // + - * ; , ( ) [ ]",
       {{ASSIGNEQUAL, ":="}, {COLON, ":"}, {EQUALEQUAL, "=="}, {EQUAL, "="}, {NOTEQUAL, "<>"}, {NOTEQUALC, "!="},
        {LESSTHANOREQUALTO, "<="}, {LESSTHAN, "<"}, {GREATERTHANOREQUALTO, ">="}, {GREATERTHAN, ">"}, {DIVIDE, "/"},
        {DIVIDE, "/"}, {DIVIDE, "/"}, {PLUS, "+"}, {MINUS, "-"}, {STAR, "*"}, {SEMICOLON, ";"}, {COMMA, ","},
        {LPAREN, "("}, {RPAREN, ")"}, {LSQUARE, "["}, {RSQUARE, "]"}}},
      {"12.50 3e5 007", {{NUMERIC, "12.50"}, {NUMERIC, "3"}, {ID, "e5"}, {NUMERIC, "007"}}},
      {"\"a\"\"b\"\"\" \"\"", {{STRING_LITERAL, "\"a\"\"b\"\"\""}, {STRING_LITERAL, "\"\""}}},
      {"\"line\r\nend\"", {{STRING_LITERAL, "\"line\r\nend\""}}},
      {"x { comment } y -- rest\r\nz", {{ID, "x"}, {ID, "y"}, {ID, "z"}}},
      {"# inline c;\r\nx", {{CPPSCRIPTCOMMENT, "# inline c;\r\n"}, {ID, "x"}}},
      {"TEXT_BOLD text_normal DarkRed T_ALL", {{LITERAL_TEXT_BOLD, "TEXT_BOLD"}, {LITERAL_TEXT_NORMAL, "text_normal"},
                                               {LITERAL_darkred, "DarkRed"}, {LITERAL_t_all, "T_ALL"}}},
      {"ifx iF _if if1", {{ID, "ifx"}, {LITERAL_if, "iF"}, {ID, "_if"}, {ID, "if1"}}},
      {"A an At BY does IS of ON than The was", {}},
      {"indicator Signal", {{LITERAL_indicator, "indicator"}, {LITERAL_signal, "Signal"}}},
      {"\x88\xA4\x81\x40\x8C\x9F", {{ID, "\x88\xA4\x81\x40\x8C\x9F"}}},
      {"\xB5\xB6x", {{ID, "\xB5\xB6x"}}},
      {"a\\\r\nb", {{ID, "b"}}},
      {"", {}},
      {"{ only a comment }", {}},
      {"-- only a comment\r\n", {}},
  };
  // A fatal failure in expectTokens() leaves only that helper, so the remaining rows still run.
  for (const auto& c : cases) expectTokens(c.src, c.toks);
}

TEST(Lexer, Positions) {
  struct Case {
    const char* name;
    std::string src;
    std::vector<std::pair<int, int>> at;  // line, column of each token before EOF
  };
  const Case cases[] = {
      {"columns", "ab cd", {{1, 1}, {1, 4}}},
      {"tab to 9", "\tx", {{1, 9}}},
      {"two tabs to 17", "\t\tx", {{1, 17}}},
      {"tab after text", "ab\tx", {{1, 1}, {1, 9}}},
      {"LF", "x\ny", {{1, 1}, {2, 1}}},
      {"CR", "x\ry", {{1, 1}, {2, 1}}},
      {"CR LF one line", "x\r\ny", {{1, 1}, {2, 1}}},
      {"continuation not counted", "x\\\ny c\nd", {{1, 1}, {1, 4}, {1, 6}, {2, 1}}},
      {"brace comment counts lines", "{x\r\ny}z", {{2, 3}}},
      {"dash comment counts its line end", "-- c\r\nx", {{2, 1}}},
      {"inline C counts its line end", "#c\r\nx", {{1, 1}, {2, 1}}},
      {"string line end not counted", "\"a\nb\" x", {{1, 1}, {1, 7}}},
      {"Shift-JIS pair is two columns", "\x88\xA4 x", {{1, 1}, {1, 4}}},
  };
  for (const auto& c : cases) {
    auto toks = lex(c.src);
    // The extra one is the EOF token, whose position is not checked. A wrong count ends the whole
    // test here, as the loop below would index past the tokens.
    ASSERT_EQ(toks.size(), c.at.size() + 1) << c.name << ": " << describe(toks);
    for (size_t i = 0; i < c.at.size(); ++i) {
      EXPECT_EQ(toks[i].line, c.at[i].first) << c.name << " token " << i;
      EXPECT_EQ(toks[i].column, c.at[i].second) << c.name << " token " << i;
    }
  }
}

TEST(Lexer, LexicalErrors) {
  struct Case {
    const char* name;
    std::string src;
    int line;
    // Where the lexer got stuck, not where the token began: "5. " fails at column 3, on the blank
    // where a digit was needed, and an open string at the column after its last character.
    int column;
  };
  const Case cases[] = {
      {"at sign", "x @", 1, 3},
      {"dollar", "$", 1, 1},
      {"percent", "a\n %", 2, 2},
      {"ampersand", "&", 1, 1},
      {"bar", "|", 1, 1},
      {"question", "?", 1, 1},
      {"apostrophe", "'", 1, 1},
      {"dot", ".5", 1, 1},
      {"bang alone", "! x", 1, 2},
      {"digits dot blank", "5. ", 1, 3},
      {"backslash", "\\x", 1, 2},
      {"lone lead byte", "\x88", 1, 2},
      {"lead byte bad trail", "\x88\x20", 1, 2},
      {"katakana then letter", "\xB5x", 1, 2},
      {"byte without class", "\xA5", 1, 1},
      {"NUL byte", std::string("a\0b", 3), 1, 2},
      {"control byte", "\x01", 1, 1},
      {"open string", "\"abc", 1, 5},
      {"open brace comment", "{ abc\r\n", 2, 1},
      {"dash comment without line end", "-- abc", 1, 7},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.src);
    CQLLexer lexer(in);
    bool thrown = false;
    try {
      for (int i = 0; i < 100; ++i)
        if (lexer.nextToken()->getType() == antlr::Token::EOF_TYPE) break;
    } catch (antlr::TokenStreamRecognitionException& e) {
      // This handler has to precede the one for ANTLRException, its base class, or the position
      // checks would never be reached.
      thrown = true;
      EXPECT_EQ(e.getLine(), c.line) << c.name << ": " << e.toString();
      EXPECT_EQ(e.getColumn(), c.column) << c.name << ": " << e.toString();
    } catch (antlr::ANTLRException& e) {
      // Set here too, so a wrong exception type is not also reported as no exception.
      thrown = true;
      ADD_FAILURE() << c.name << ": unexpected " << e.toString();
    }
    EXPECT_TRUE(thrown) << c.name;
  }
}

TEST(Lexer, RandomBytesNeverCrash) {
  // The fixed seed makes each run use the same inputs, since the standard defines the output of
  // mt19937. Lengths run from 0 to 63 bytes.
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string src(static_cast<size_t>(rng() % 64), '\0');
    for (char& ch : src) ch = static_cast<char>(rng() & 0xFF);
    // Only ANTLR exceptions are accepted; another type would escape and fail the test.
    try {
      lex(src);
    } catch (antlr::ANTLRException&) {
    }
  }
}

TEST(Lexer, VeryLongLine) {
  std::string src;
  for (int i = 0; i < 100000; ++i) src += "abc + ";
  auto toks = lex(src);
  // Two tokens per repetition make 200000, plus EOF. The last plus sign has index 199999 and sits
  // 4 characters into the final group of 6, at column 599999, well beyond 16 bits.
  EXPECT_EQ(toks.size(), 200001u);
  EXPECT_EQ(toks[199999].column, 1 + 6 * 99999 + 4);
}
