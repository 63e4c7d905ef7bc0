// The EL lexer: token numbers, types, texts and positions, the skip words,
// the comment forms and the lexical errors.
#include <gtest/gtest.h>

#include <sstream>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include "CELLexer.hpp"
#include "CELParserTokenTypes.hpp"

namespace {

// One token as read or as expected. The token table leaves line and column at 0, since it compares
// only type and text.
struct Tok {
  int type;
  std::string text;
  int line = 0;
  int column = 0;
};

// Every token before EOF, or the lexical error's description; read from a
// stream, or straight from the bytes as EL2QL has the lexer read them.
std::vector<Tok> lex(const std::string& text, std::string* error = nullptr, bool direct = false) {
  // When the bytes are handed over directly the stream is empty, so tokens can't come from it by
  // mistake.
  std::istringstream in(direct ? std::string() : text);
  CELLexer lexer(in);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // The lexer gets bare pointers into text, which has to outlive the reading; it does, as the
  // caller's string lasts through this call.
  if (direct) lexer.ReadFrom(bytes, bytes + text.size());
  std::vector<Tok> out;
  try {
    // The limit ends the loop if the lexer ever stops moving forward, so that a test fails instead
    // of hanging.
    for (int guard = 0; guard < 100000; ++guard) {
      antlr::RefToken t = lexer.nextToken();
      if (t->getType() == antlr::Token::EOF_TYPE) break;
      out.push_back({t->getType(), t->getText(), t->getLine(), t->getColumn()});
    }
  } catch (antlr::TokenStreamRecognitionException& e) {
    // The error is written only when one occurs, so callers pass in an empty string. The tokens
    // read before the error are still returned.
    if (error) *error = e.toString();
  }
  return out;
}

// Writes a token list as one string, so that two lists can be compared in one check and shown when
// they differ. An ID token x at the start gives "189:'x'@1:1 ".
std::string describe(const std::vector<Tok>& toks) {
  std::string s;
  for (const auto& t : toks)
    s += std::to_string(t.type) + ":'" + t.text + "'@" + std::to_string(t.line) + ":" + std::to_string(t.column) + " ";
  return s;
}

// The token names of the vocabulary in scope for the tables.
struct Vocab : CELParserTokenTypes {
  // These are members so that the inherited token names can be used without a prefix; each runs
  // one table.
  static void numbers();
  static void tokens();
  static void positions();
};

}  // namespace

// The test bodies sit in Vocab because a TEST belongs to a class of its own, where the token names
// are not in scope.
TEST(ELLexer, VocabularyNumbers) { Vocab::numbers(); }
TEST(ELLexer, TokenTable) { Vocab::tokens(); }
TEST(ELLexer, LinesAndColumns) { Vocab::positions(); }

// Expected token types print as numbers in mismatch texts, so they are fixed.
void Vocab::numbers() {
  // The numbers are spread over the vocabulary, so a token added or removed in between shifts at
  // least one of those behind it. LPAREN as 158, for instance, appears in the translator's error
  // texts.
  const std::pair<int, int> cases[] = {
      {LITERAL_above, 4},        {LITERAL_checkcommentary, 15}, {LITERAL_Numeric, 59},
      {LITERAL_NumericRef, 63},  {LITERAL_or, 68},              {LITERAL_then, 92},
      {LITERAL_yesterday, 115},  {LITERAL_abs, 116},            {LITERAL_lightgray, 136},
      {LITERAL_tool_lightgray, 152}, {ASSIGNEQUAL, 153},        {SEMICOLON, 157},
      {LPAREN, 158},             {RPAREN, 159},                 {LCURLY, 162},
      {EQUAL, 164},              {MOD, 176},                    {COMMENT, 180},
      {NUMERICVALUE_REAL, 183},  {NUMERICVALUE, 184},           {VALUEID, 187},
      {CONDITIONID, 188},        {ID, 189},                     {STRING_LITERAL, 190},
      {WHITESPACE, 191}};
  for (auto [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// Reads each source and compares types and texts in order. Words match in any case, but the text
// keeps the spelling of the source, so "IF" is LITERAL_if with the text "IF".
void Vocab::tokens() {
  struct Case {
    std::string src;
    std::vector<std::pair<int, std::string>> toks;
  };
  // A value or condition name takes at most two digits, so "value123" splits into "value12" and
  // the number 3, while "values", with no digit after the word, is a plain ID. A number with
  // digits before its point is NUMERICVALUE and one that starts with the point is
  // NUMERICVALUE_REAL. Braces inside a string do not open a comment, and a "{" that is the last
  // byte is a token of its own.
  const Case cases[] = {
      {"IF x THEN", {{LITERAL_if, "IF"}, {ID, "x"}, {LITERAL_then, "THEN"}}},
      {"the value1 Of", {{VALUEID, "value1"}}},
      {"a an at by does is of on than the was", {}},
      {"Buy next bar at market", {{LITERAL_buy, "Buy"}, {LITERAL_next, "next"}, {LITERAL_bar, "bar"},
                                  {LITERAL_market, "market"}}},
      {"Value Value12 value123", {{LITERAL_value, "Value"}, {VALUEID, "Value12"}, {VALUEID, "value12"},
                                  {NUMERICVALUE, "3"}}},
      {"Condition3 condition45x", {{CONDITIONID, "Condition3"}, {CONDITIONID, "condition45"}, {ID, "x"}}},
      {"valuex values _a1 x_2", {{ID, "valuex"}, {ID, "values"}, {ID, "_a1"}, {ID, "x_2"}}},
      {"numericref NUMERICREF NumericSeries", {{LITERAL_NumericRef, "numericref"}, {LITERAL_NumericRef, "NUMERICREF"},
                                               {LITERAL_numericseries, "NumericSeries"}}},
      {"c C d o h l i v", {{LITERAL_c, "c"}, {LITERAL_c, "C"}, {LITERAL_d, "d"}, {LITERAL_o, "o"},
                           {LITERAL_h, "h"}, {LITERAL_l, "l"}, {LITERAL_i, "i"}, {LITERAL_v, "v"}}},
      {"tool_Red DarkGray plot1 Plot", {{LITERAL_tool_red, "tool_Red"}, {LITERAL_darkgray, "DarkGray"},
                                        {LITERAL_plot1, "plot1"}, {LITERAL_plot, "Plot"}}},
      {"12 12.5 .25 0", {{NUMERICVALUE, "12"}, {NUMERICVALUE, "12.5"}, {NUMERICVALUE_REAL, ".25"},
                         {NUMERICVALUE, "0"}}},
      {"\"a \"\"b\"\" c\" \"\"", {{STRING_LITERAL, "\"a \"\"b\"\" c\""}, {STRING_LITERAL, "\"\""}}},
      {"\"\x82\xa0{x}\"", {{STRING_LITERAL, "\"\x82\xa0{x}\""}}},
      {":= : , ? ; ( ) [ ] } = == <> != <= < >= > / + - * %",
       {{ASSIGNEQUAL, ":="}, {COLON, ":"}, {COMMA, ","}, {QUESTIONMARK, "?"}, {SEMICOLON, ";"}, {LPAREN, "("},
        {RPAREN, ")"}, {LSQUARE, "["}, {RSQUARE, "]"}, {RCURLY, "}"}, {EQUAL, "="}, {EQUALEQUAL, "=="},
        {NOTEQUAL, "<>"}, {NOTEQUALC, "!="}, {LESSTHANOREQUALTO, "<="}, {LESSTHAN, "<"},
        {GREATERTHANOREQUALTO, ">="}, {GREATERTHAN, ">"}, {DIVIDE, "/"}, {PLUS, "+"}, {MINUS, "-"},
        {STAR, "*"}, {MOD, "%"}}},
      {"x<>y<=z", {{ID, "x"}, {NOTEQUAL, "<>"}, {ID, "y"}, {LESSTHANOREQUALTO, "<="}, {ID, "z"}}},
      {"x = 1 { note } y = 2", {{ID, "x"}, {EQUAL, "="}, {NUMERICVALUE, "1"}, {ID, "y"}, {EQUAL, "="},
                                {NUMERICVALUE, "2"}}},
      {"x // remark\r\ny", {{ID, "x"}, {ID, "y"}}},
      {"x #begincmtry notes\r\n more #END; y", {{ID, "x"}, {ID, "y"}}},
      {"x /* note */", {{ID, "x"}, {COMMENT, "/* note */"}}},
      {"x {", {{ID, "x"}, {LCURLY, "{"}}},
      {"x \\\r\n y", {{ID, "x"}, {ID, "y"}}},
      {"\xb0\xa1 x\xb0\xa2y", {{ID, "\xb0\xa1"}, {ID, "x\xb0\xa2y"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto toks = lex(c.src, &error);
    // Both ways of reading must agree in positions as well, since describe includes them.
    EXPECT_EQ(describe(lex(c.src, nullptr, true)), describe(toks)) << "read from memory: " << c.src;
    EXPECT_EQ(error, "") << c.src;
    // Stops the table when the counts differ, because the loop below indexes both lists with the
    // same number.
    ASSERT_EQ(toks.size(), c.toks.size()) << "[" << c.src << "] gave " << describe(toks);
    for (size_t i = 0; i < toks.size(); ++i) {
      EXPECT_EQ(toks[i].type, c.toks[i].first) << "[" << c.src << "] token " << i;
      EXPECT_EQ(toks[i].text, c.toks[i].second) << "[" << c.src << "] token " << i;
    }
  }
}

// Columns advance by one a byte and to the next multiple of eight plus one
// at a tab; every line end counts, inside brace comments and commentary
// blocks as well, so positions after them are those of the source.
void Vocab::positions() {
  struct Case {
    std::string src;
    std::vector<Tok> toks;
  };
  // In "\tx\ty" the first tab leads from column 1 to 9, where x stands, and the second from 10 to
  // 17. A lone CR ends a line just as LF and CR LF do. After a backslash the line end is
  // different: x is 1, the blank 2, the backslash 3, CR 4 and LF 5, so y comes at column 6 of the
  // same line.
  const Case cases[] = {
      {"ab  cd", {{ID, "ab", 1, 1}, {ID, "cd", 1, 5}}},
      {"\tx\ty", {{ID, "x", 1, 9}, {ID, "y", 1, 17}}},
      {"abc\tx", {{ID, "abc", 1, 1}, {ID, "x", 1, 9}}},
      {"x\r\ny\rz\nw", {{ID, "x", 1, 1}, {ID, "y", 2, 1}, {ID, "z", 3, 1}, {ID, "w", 4, 1}}},
      {"x { one\r\ntwo\nthree } y", {{ID, "x", 1, 1}, {ID, "y", 3, 9}}},
      {"x = 1 { note } y", {{ID, "x", 1, 1}, {EQUAL, "=", 1, 3}, {NUMERICVALUE, "1", 1, 5}, {ID, "y", 1, 16}}},
      {"#begincmtry\r\n\r\n#end\r\ny", {{ID, "y", 4, 1}}},
      {"// a\r\n// b\ny", {{ID, "y", 3, 1}}},
      {"x \\\r\ny", {{ID, "x", 1, 1}, {ID, "y", 1, 6}}},
      {"the x", {{ID, "x", 1, 5}}},
  };
  for (const auto& c : cases) {
    // No error text is asked for; a lexical error would cut the list short and show in the count
    // below.
    auto toks = lex(c.src);
    EXPECT_EQ(describe(lex(c.src, nullptr, true)), describe(toks)) << "read from memory: " << c.src;
    ASSERT_EQ(toks.size(), c.toks.size()) << "[" << c.src << "] gave " << describe(toks);
    for (size_t i = 0; i < toks.size(); ++i) {
      EXPECT_EQ(toks[i].type, c.toks[i].type) << "[" << c.src << "] token " << i;
      EXPECT_EQ(toks[i].text, c.toks[i].text) << "[" << c.src << "] token " << i;
      EXPECT_EQ(toks[i].line, c.toks[i].line) << "[" << c.src << "] token " << i;
      EXPECT_EQ(toks[i].column, c.toks[i].column) << "[" << c.src << "] token " << i;
    }
  }
}

// Each source ends in an error, and the position is that of the byte that did not fit, not of the
// token's start: in "x ! y" the mark is at column 3, but the blank after it, at 4, is reported.
TEST(ELLexer, LexicalErrors) {
  struct Case {
    const char* name;
    std::string src;
    std::string error;  // the runtime's description: position and message
  };
  // Some words are bound to what follows them: "conditional" fails at its tenth letter because
  // "condition" must be followed by a digit, and a number sign inside commentary must begin
  // "#end". A remark needs a line end, so the end of the text right after it is an error. The
  // Hangul literal is split in two because "\xb0a" would be read as one hex escape.
  const Case cases[] = {
      {"dollar sign", "x $", "line 1:3: unexpected char: '$'"},
      {"point after a number", "3.", "line 1:3: unexpected char: EOF"},
      {"point then a letter", "3.x", "line 1:3: unexpected char: 'x'"},
      {"lone exclamation mark", "x ! y", "line 1:4: expecting ''='', found '' ''"},
      {"number sign", "#note", "line 1:2: expecting ''b'', found ''n''"},
      {"unterminated string", "\"abc", "line 1:5: expecting ''\"'', found 'EOF'"},
      {"unterminated brace comment", "{ abc", "line 1:6: expecting ''}'', found 'EOF'"},
      {"unterminated block comment", "/* abc", "line 1:7: expecting ''*'', found 'EOF'"},
      {"number sign inside commentary", "#BeginCmtry # #end", "line 1:14: expecting ''e'', found '' ''"},
      {"commentary without its end", "#begincmtry abc", "line 1:16: expecting ''#'', found 'EOF'"},
      {"remark without a line end", "x // remark", "line 1:12: unexpected char: EOF"},
      {"condition without a digit", "conditional", "line 1:10: expecting token in range: ''0''..''9'', found ''a''"},
      {"lone Shift-JIS lead byte", "x \x82", "line 1:3: unexpected char: 0x82"},
      {"Hangul lead byte without its trail", "\xb0" "a",
       "line 1:2: expecting token in range: '0xA1'..'0xFE', found ''a''"},
      {"backslash before text", "\\x", "line 1:2: unexpected char: 'x'"},
      {"NUL byte", std::string("x \0 y", 5), "line 1:3: unexpected char: 0x00"},
  };
  for (const auto& c : cases) {
    // Stream and memory reading must give the same wording and position.
    for (bool direct : {false, true}) {
      // Declared inside the loop, so a text from the first way of reading can't pass for the
      // second.
      std::string error;
      lex(c.src, &error, direct);
      EXPECT_EQ(error, c.error) << c.name << (direct ? ", read from memory" : "");
    }
  }
}
