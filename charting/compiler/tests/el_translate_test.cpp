// EL to formula-language text, rule by rule: golden translations and
// rejections for declarations, expressions, operands, calls, statements,
// plots and orders, each case one EL text and the finished formula text.
#include <gtest/gtest.h>

#include "CELLexer.hpp"
#include "CELParser.hpp"
#include "ELTestSupport.h"

namespace {

using qltest::ELResult;
using qltest::Lines;

// The names the expression cases use as declared variables.
const char* const kVars = "Vars: e(0), k(0), m(0), n(0), p(0), q(0), w(0), x(0), y(0), z(0), MyVar(0), Cond1(0);";
// The translation of kVars: "Vars:" becomes "var", "name(0)" becomes "name = 0", and CR LF follows
// the ";". value() strips this text as a prefix, so the two strings must list the same names in
// the same order.
const char* const kVarLine = "var e = 0, k = 0, m = 0, n = 0, p = 0, q = 0, w = 0, x = 0, y = 0, z = 0, MyVar = 0, Cond1 = 0;\r\n";

struct Case {
  std::string el;
  std::string ql;  // expected text with "|" for CR LF; empty for a rejection
};

// Fixture that folds the outcome of a translation into one string, so that an accepted text and a
// rejection go through the same EXPECT_EQ. A leading "!" marks a rejection, a leading "?" a text
// that did not start with the expected declarations.
class ELTranslate : public qltest::ELFixture {
 protected:
  void SetUp() override {
    ELFixture::SetUp();
    // Keys are lower case because a word is lowered before the search, and the search tells case
    // apart. Of the two "average" rows the first must win, so the calls below expect Avg.
    UseTable({{"average", "Avg", "function"},
              {"xaverage", "XAvg", "function"},
              {"average", "Second", "function"},
              {"tabled", "FromTable", "variable"},
              {"mycolour", "Coral", "colour"},
              {"upticks", "UpVolume", "data"},
              {"series1", "SeriesOne", "function"}});
  }

  // Whole programs: the finished text, or "!" and the offending token.
  std::string program(const std::string& el, const std::string& name = "m", ModuleType type = 2) {
    ELResult r = Translate(el, name, type);
    if (r.code == 0) return r.text;
    // A rejected text must leave the marker in place, which also proves that no half-finished
    // translation comes out. A fatal ASSERT is not possible here, as it needs a function that
    // returns void.
    EXPECT_EQ(r.text, "<untouched>") << el;
    return "!" + std::to_string(r.code) + " " + r.token;
  }

  // One value after the declared variables: its text, or "!" and the code.
  std::string value(const std::string& el, const std::string& name = "m", ModuleType type = 2) {
    std::string text = program(std::string(kVars) + " value1 = " + el + ";", name, type);
    if (text[0] == '!') return text.substr(0, text.find(' '));
    std::string head = std::string(kVarLine) + "value1 = ";
    // Without the expected head, or without room for the closing CR LF, the cut below would take
    // other characters or underflow. The whole text is returned instead and shows up in the
    // failure message.
    if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + 2) return "?" + text;
    // Drops the head and the two characters of CR LF. A trailing blank made by the translator
    // stays, as in "points ".
    return text.substr(head.size(), text.size() - head.size() - 2);
  }

  void expectPrograms(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      std::string got = program(c.el);
      // "!-2000" has six characters, so the code is compared and the blamed token is left open. An
      // accepted but empty translation cannot be stated as a row.
      if (c.ql.empty())
        EXPECT_EQ(got.substr(0, 6), "!-2000") << c.el << "\n gave: " << got;
      else
        EXPECT_EQ(got, Lines(c.ql)) << c.el;
    }
  }

  void expectValues(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(value(c.el), c.ql.empty() ? "!-2000" : c.ql) << c.el;
  }
};

}  // namespace

// An empty source is a success: code 0, an empty text in place of the marker, and no error record.
TEST_F(ELTranslate, EmptySourceGivesEmptyText) {
  ELResult r = Translate("");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(compiler_->getErrorData()->size(), 0u);
}

TEST_F(ELTranslate, DeclarationsAndTypes) {
  // Array reference types become the plain element type, while scalar references keep a form of
  // their own: numericarrayref gives Num, numericref gives NumRef. "points" carries a trailing
  // blank into the text, hence "2 points ," before the comma. Sections may repeat and mix, and
  // each becomes its own line.
  expectPrograms({
      {"Inputs: Length(14), Price(Close);", "param Length=14, Price=Close;|"},
      {"Input: Series(NumericSeries), Flag(TrueFalse), R(NumericRef);", "param Series:Num, Flag:Bool, R:NumRef;|"},
      {"Input: a1(Numeric), a2(numericsimple), a3(NUMERICSERIES), a4(numericarrayref), a5(string), "
       "a6(stringarrayref), a7(truefalse), a8(truefalseseries), a9(truefalsesimple), a10(truefalsearrayref), "
       "a11(numericref), a12(truefalseref), a13(stringref);",
       "param a1:Num, a2:Num, a3:Num, a4:Num, a5:Str, a6:Str, a7:Bool, a8:Bool, a9:Bool, a10:Bool, a11:NumRef, "
       "a12:BoolRef, a13:StrRef;|"},
      {"Input: Arr[Size](NumericArrayRef);", "param Arr[Size]:Num;|"},
      {"Input: M[Rw, Cl](NumericArrayRef); Vars: x(M[Rw, Cl]);", "param M[Rw, Cl]:Num;|var x = M[Rw, Cl];|"},
      {"Inputs: X(-5), Y(+2), S(\"txt\"), T(TRUE), F(False), C1(Red), C2(tool_blue), U(UpTicks);",
       "param X=-5, Y=+2, S=\"txt\", T=true, F=false, C1=Red, C2=Blue, U=UpTicks;|"},
      {"Inputs: P1(2 points), P2(3 point), P3(.5);", "param P1=2 points , P2=3 point , P3=0.5;|"},
      {"Inputs: Len(10), E(Len + 1), G(Average(Close, Len));", "param Len=10, E=Len + 1, G=Avg(Close, Len);|"},
      {"Inputs: Length(10); Vars: x(0);", "param Length=10;|var x = 0;|"},
      {"Vars: x(0), Avg(Close);", "var x = 0, Avg = Close;|"},
      {"Arrays: buf[10](0), m[5,5](false);", "array buf[10]= 0, m[5, 5]= false;|"},
      {"Array: Arr[3](2 points);", "array Arr[3]= 2 points ;|"},
      {"INPUTS: Len(1); Vars: v1(1); inputs: Len2(2); Variable: b1(2); Variables: b2(3); Var: b3(4); "
       "Arrays: aa[2](0); Array: ab[1](1);",
       "param Len=1;|var v1 = 1;|param Len2=2;|var b1 = 2;|var b2 = 3;|var b3 = 4;|array aa[2]= 0;|array ab[1]= 1;|"},
      // Rejections: missing ":" or ";", no initial value, sizes that are
      // not plain numbers, keywords and numbered names as declared names.
      {"Inputs Length(10);", ""},
      {"Vars: x(0)", ""},
      {"Vars: x;", ""},
      {"Inputs: Length;", ""},
      {"Array: b[n](0);", ""},
      {"Array: b[2](x + 1);", ""},
      {"Vars: value1(0);", ""},
      {"Vars: condition2(0);", ""},
      {"Vars: close(0);", ""},
      {"Array: a[3](0);", ""},
  });
}

TEST_F(ELTranslate, DeclaredNamesAreRecordedInLowerCase) {
  // Declared names stay as written; name resolution finds them whatever
  // the letter case, and every declaration form declares.
  EXPECT_EQ(program("Inputs: LEN(1), Arr[Size](NumericArrayRef); Vars: Xv(0); Array: Buf[2](0); "
                    "value1 = len + SIZE + xV + arr[1] + buf[0];"),
            Lines("param LEN=1, Arr[Size]:Num;|var Xv = 0;|array Buf[2]= 0;|value1 = len + SIZE + xV + arr[1] + buf[0]|"));
}

TEST_F(ELTranslate, Precedence) {
  // Blanks around binary operators are normalised, and a sign stays attached to its operand, as in
  // "p * -5". "and" and "or" keep their spelling, while "not" becomes "Not". Redundant parentheses
  // survive, and comparisons do not chain.
  expectValues({
      {"p>q and w<z or not e", "p > q and w < z or Not e"},
      {"p AND q Or w", "p AND q Or w"},
      {"-Close", "-Close"},
      {"+Close", "+Close"},
      {"Close-Open", "Close - Open"},
      {"Close+Open*2/k-1", "Close + Open * 2 / k - 1"},
      {"p * -5", "p * -5"},
      {"(p + q) * w", "(p + q) * w"},
      {"((p))", "((p))"},
      {"not not x", "Not Not x"},
      {"NOT (p > q)", "Not (p > q)"},
      {"(Close-Open)/2 > Average(Close,10) AND NOT Cond1", "(Close - Open) / 2 > Avg(Close, 10) AND Not Cond1"},
      {"p > q > w", ""},
      {"p % q", ""},
      {"p and", ""},
      {"(p + q", ""},
  });
}

TEST_F(ELTranslate, EqualsAndCrossOperators) {
  // Inside an expression a single "=" is the comparison and becomes "==", while the "=" after
  // value1 stays an assignment; "==" is not accepted as input. "below" turns into "under" and
  // "above" into "over". A crossing needs both its direction and a right side.
  expectValues({
      {"p = q", "p == q"},
      {"p <> q", "p <> q"},
      {"p != q", "p != q"},
      {"p<q", "p < q"},
      {"p<=q", "p <= q"},
      {"p>=q", "p >= q"},
      {"p == q", ""},
      {"x crosses below y", "x cross under y"},
      {"x cross under y", "x cross under y"},
      {"x Crosses Above y", "x cross over y"},
      {"x cross over y + 1", "x cross over y + 1"},
      {"x CROSS BELOW y", "x cross under y"},
      {"Value1 crosses above Value2", "Value1 cross over Value2"},
      {"x cross y", ""},
      {"x crosses", ""},
  });
}

TEST_F(ELTranslate, BarsAgoAndSeries) {
  // "close 5 bars ago" becomes the index form close[5]. The wording works after Close and High but
  // not after the variable Value1, which needs brackets. ".5" passes in brackets and not before
  // "bars ago". "next bar" joins with open, date and time into one lower-case word; "o next bar"
  // and "close next bar" are rejected.
  expectValues({
      {"close 5 bars ago", "close[5]"},
      {"Close of 1 bar ago", "Close[1]"},
      {"High 10 bars ago - Low", "High[10] - Low"},
      {"Close 1.5 bars ago", "Close[1.5]"},
      {"CLOSE[5]", "CLOSE[5]"},
      {"c[1] + h + l + o + v + i + d", "c[1] + h + l + o + v + i + d"},
      {"Close[k - 1]", "Close[k - 1]"},
      {"Close[.5]", "Close[0.5]"},
      {"Value1[1]", "Value1[1]"},
      {"MyArray[k,m+1]", "MyArray[k, m + 1]"},
      {"MyArray[1, 2]", "MyArray[1, 2]"},
      {"Series1[2] + SERIES1[1]", "SeriesOne[2] + SeriesOne[1]"},
      {"UpTicks[1]", "UpVolume[1]"},
      {"(p+q)[2]", "(p + q)[2]"},
      {"(p+q)[n]", "(p + q)[n]"},
      {"(High - Low)[1] points", "(High - Low)[1] points "},
      {"open next bar + Open Next Bar + OPEN NEXT BAR", "opennextbar + opennextbar + opennextbar"},
      {"date next bar + time next bar", "datenextbar + timenextbar"},
      {"Close .5 bars ago", ""},
      {"Close 1 bar", ""},
      {"Value1 1 bar ago", ""},
      {"o next bar", ""},
      {"close next bar", ""},
      {"MyArray[]", ""},
      {"MyArray[p > q]", ""},
  });
}

// A bare name: the table first, then the declarations, the function's own
// name, the numbered names, and otherwise a call without arguments.
TEST_F(ELTranslate, NameResolution) {
  struct NameCase {
    std::string el;
    ModuleType type;
    std::string expected;
  };
  // The module's own name is matched with its case and in type 1 alone: there "MyFunc" stays and
  // "myfunc" becomes a call, while the declared MyVar is also found as "myvar". Value and
  // Condition names are known by how they start, so ValueArea stays and MyValue becomes MyValue().
  const NameCase cases[] = {
      {"Average", 2, "Avg"},
      {"AVERAGE + xaverage", 2, "Avg + XAvg"},
      {"MyVar", 2, "MyVar"},
      {"myvar", 2, "myvar"},
      {"Value12 + Condition3", 2, "Value12 + Condition3"},
      {"ValueArea", 2, "ValueArea"},
      {"Foo", 2, "Foo()"},
      {"MyValue", 2, "MyValue()"},
      {"CurrentBar", 2, "CurrentBar"},
      {"UpTicks", 2, "UpVolume"},
      {"DownTicks", 2, "DownTicks()"},
      {"MyFunc", 1, "MyFunc"},
      {"myfunc", 1, "myfunc()"},
      {"MyFunc", 2, "MyFunc()"},
  };
  for (const auto& c : cases) EXPECT_EQ(value(c.el, "MyFunc", c.type), c.expected) << c.el;
  // A declared name that is also in the table becomes the table's word.
  EXPECT_EQ(program("Vars: Tabled(0); value1 = Tabled;"), Lines("var Tabled = 0;|value1 = FromTable|"));
  // The function's own name is matched after blanks became "_".
  EXPECT_EQ(program("value1 = My_Func;", "My Func", 1), Lines("value1 = My_Func|"));
}

TEST_F(ELTranslate, ReservedWordLookUp) {
  // The first of two rows for a word wins; a row found first in the table
  // is used like any other; letter case matters in the table.
  UseTable({{"first", "One"}, {"dup", "A"}, {"dup", "B"}, {}, {"Upper", "Up"}, {"short"}});
  // "upper" is lowered before the search, misses the key "Upper" and falls through to a call. Row
  // 0 has to count as found, or "First" would become First(). A row without a replacement leaves
  // the word as it is.
  EXPECT_EQ(program("value1 = First + dup + upper + short;"), Lines("value1 = One + A + upper() + short|"));
  std::istringstream in("");
  CELLexer lexer(in);
  CELParser parser(lexer);
  parser.SetReservedWords({{"first", "One"}, {"dup", "A"}, {"dup", "B"}, {}, {"Upper", "Up"}});
  // The result is a row index, so 0 is a hit and -1 a miss. The empty row counts in the numbering,
  // which puts "Upper" at 4, but an empty word does not match it.
  EXPECT_EQ(parser.FindReservedWord("first"), 0);
  EXPECT_EQ(parser.FindReservedWord("dup"), 1);
  EXPECT_EQ(parser.FindReservedWord("upper"), -1);
  EXPECT_EQ(parser.FindReservedWord("Upper"), 4);
  EXPECT_EQ(parser.FindReservedWord(""), -1);
  // Lowering touches A to Z and passes other bytes through, here 0x82, 0x60, the underscore and
  // the digit.
  EXPECT_EQ(CELParser::ToLower("AbC\x82\x60Z_9"), "abc\x82\x60z_9");
}

TEST_F(ELTranslate, NumbersAndColours) {
  // A tool_ colour loses its prefix and may change its spelling: tool_darkgray becomes Darkgrey,
  // while a plain DarkGray is kept. Doubled quotes inside a string are copied, not resolved.
  expectValues({
      {"12 + 12.5 + .25", "12 + 12.5 + 0.25"},
      {"Red + DarkGray + lightgray", "Red + DarkGray + lightgray"},
      {"tool_darkgray + tool_lightgray + TOOL_RED + tool_darkmagenta", "Darkgrey + Lightgrey + Red + Darkmagenta"},
      {"\"text\" + \"a \"\"b\"\"\"", "\"text\" + \"a \"\"b\"\"\""},
      {"true or FALSE", "true or false"},
  });
  // A name in a colour place is looked up as written.
  expectPrograms({
      {"Plot1(Value1, \"A\", mycolour);", "Plot1(Value1, \"A\", Coral)|"},
      {"Plot1(Value1, \"A\", MyColour);", "Plot1(Value1, \"A\", MyColour)|"},
      {"Plot1(Value1, \"A\", tool_darkgray, tool_cyan);", "Plot1(Value1, \"A\", Darkgrey, 1, Cyan)|"},
  });
}

TEST_F(ELTranslate, CallsAndOffsets) {
  // Arguments are full expressions, so "w = z" inside a call also becomes "w == z". An index may
  // follow the closing parenthesis, but the "bar ago" wording may not.
  expectValues({
      {"MyFunc()", "MyFunc()"},
      {"MyFunc( )", "MyFunc()"},
      {"Average(Close,10)", "Avg(Close, 10)"},
      {"Average(Close, 10)[1]", "Avg(Close, 10)[1]"},
      {"Average(Close, 10)[.5]", "Avg(Close, 10)[0.5]"},
      {"Average(Close, 10)[n + 1]", "Avg(Close, 10)[n + 1]"},
      {"f(p > q and w = z, 2)", "f(p > q and w == z, 2)"},
      {"f(g(x), Close 1 bar ago)", "f(g(x), Close[1])"},
      {"f(\"s\", -1, (p))", "f(\"s\", -1, (p))"},
      {"f(p,)", ""},
      {"f(,p)", ""},
      {"f(p q)", ""},
      {"Average(Close, 10) 1 bar ago", ""},
      {"f(p", ""},
  });
}

TEST_F(ELTranslate, StatementsAndBlocks) {
  // Declares p and q so that they stand as plain names; undeclared they would be written as p()
  // and q(). vl is the translation of v and must follow its changes.
  const std::string v = "Vars: cnt(0), p(0), q(0), x(0), y(0); ";
  const std::string vl = "var cnt = 0, p = 0, q = 0, x = 0, y = 0;|";
  // Blocks leave no trace of their own, and empty statements vanish. "then " and "else " end in a
  // blank, and one "end;" closes an if together with its else. An else belongs to the nearest if,
  // so in "if p then if q then x = 1 else x = 2" it is written inside the outer block. A while
  // body needs begin and end, a for body does not.
  expectPrograms({
      {"x = 1; y = 2;", "x = 1|y = 2|"},
      {"arr[1, 2] = 0", "arr[1, 2] = 0|"},
      {"if Close > Open then begin Value1 = Value1 + 1; end else Value1 = 0;",
       "if Close > Open then |    Value1 = Value1 + 1|else |    Value1 = 0|end;|"},
      {v + "if p then if q then x = 1 else x = 2;",
       vl + "if p then |    if q then |        x = 1|    else |        x = 2|    end;|end;|"},
      {v + "for cnt = 1 to 10 Value1 = Value1 + cnt;", vl + "for cnt = 1, 10 do|    Value1 = Value1 + cnt|end;|"},
      {v + "for cnt = 1 to 10 begin Value1 = Value1 + cnt; end;",
       vl + "for cnt = 1, 10 do|    Value1 = Value1 + cnt|end;|"},
      {v + "for cnt = 10 downto 1 Value1 = Value1 + cnt;",
       vl + "for cnt = 10, 1, -1  do|    Value1 = Value1 + cnt|end;|"},
      {v + "while Value1 < 10 begin Value1 = Value1 + 1; end;",
       vl + "while Value1 < 10 do|    Value1 = Value1 + 1|end;|"},
      {v + "while Value1 < 10 do begin Value1 = Value1 + 1; end;",
       vl + "while Value1 < 10 do|    Value1 = Value1 + 1|end;|"},
      {v + ";;", vl},
      {v + "begin x = 1 end", vl + "x = 1|"},
      {v + "begin begin x = 1; end; end;", vl + "x = 1|"},
      {v + "if p then begin end;", vl + "if p then |end;|"},
      {"Average(Close, 10);", "Avg(Close, 10)|"},
      {v + "x = p and q or Close > 1;", vl + "x = p and q or Close > 1|"},
      {"for i = 1 to 10 Value1 = 1;", ""},
      {"for cnt = 1, 10 Value1 = 1;", ""},
      {"while Value1 < 10 Value1 = Value1 + 1;", ""},
      {"while Value1 < 10 do Value1 = 1;", ""},
      {"if Value1 > 1 Value1 = 1;", ""},
      {"repeat Value1 = 1; until Value1 > 5;", ""},
      {"begin begin x = 1; end x = 2; end", ""},
      {"begin x = 1;", ""},
      {"Value1[1 = 2;", ""},
      {"Inputs: a1(1); Value1 = 1; Vars: x(0);", ""},
      {"elseif", ""},
      {"abs(1);", ""},
  });
}

// Tokens left after the statement list fail at the first of them instead of
// being dropped.
TEST_F(ELTranslate, TextAfterTheStatementListIsAnError) {
  struct Left {
    std::string el;
    std::string token;
  };
  // The statement list ends where a ";" is missing between two statements or where a token cannot
  // start one. In the second row the ";" before else has already closed the if, so else is left
  // over.
  const Left cases[] = {
      {"if Value1 > 1 then begin Value1 = 1; end Value2 = 2;", "Value2"},
      {"if Value1 > 1 then Value1 = 1; else Value1 = 2;", "else"},
      {"Value1 = 1; end", "end"},
      {"Value1 = 1 Value2 = 2", "Value2"},
      {"Value1 = 1; )", ")"},
  };
  for (const auto& c : cases) {
    ELResult r = Translate(c.el);
    EXPECT_EQ(r.code, -2000) << c.el;
    EXPECT_EQ(r.token, c.token) << c.el;
    EXPECT_EQ(r.text, "<untouched>") << c.el;
  }
}

TEST_F(ELTranslate, PlotArguments) {
  // The width is fifth in EL and fourth in the result, ahead of the second colour: "Red, Blue, 2"
  // becomes "Red, 2, Blue". With a second colour and no width, 1 fills the gap. A signed width
  // brings an extra blank. n is not declared here and so becomes n().
  expectPrograms({
      {"Plot1(Close);", "Plot1(Close)|"},
      {"PLOT1(Close);", "PLOT1(Close)|"},
      {"Plot4(Close - Open);", "Plot4(Close - Open)|"},
      {"Plot1(Value1, \"A\");", "Plot1(Value1, \"A\")|"},
      {"Plot1(Value1, \"A\", Red);", "Plot1(Value1, \"A\", Red)|"},
      {"Plot1(Value1, \"A\", Red, Blue);", "Plot1(Value1, \"A\", Red, 1, Blue)|"},
      {"Plot1(Value1, \"A\", Red, Blue, 2);", "Plot1(Value1, \"A\", Red, 2, Blue)|"},
      {"Plot1(Value1, \"A\", Red, Blue, -2);", "Plot1(Value1, \"A\", Red,  -2, Blue)|"},
      {"Plot1(Value1, \"A\", Red, Blue, +3);", "Plot1(Value1, \"A\", Red,  +3, Blue)|"},
      {"Plot2[1](Value1, \"A\");", "Plot2[1](Value1, \"A\")|"},
      {"Plot1[1](Close);", "Plot1[1](Close)|"},
      {"Value1 = Plot1 + Plot2[2];", "Value1 = Plot1 + Plot2[2]|"},
      {"Value1 = Plot1[n+1];", "Value1 = Plot1[n() + 1]|"},
      {"if Plot1[1] > 5 then Value1 = 1;", "if Plot1[1] > 5 then |    Value1 = 1|end;|"},
      {"Plot(Value1);", ""},
      {"Plot1(Value1, Red);", ""},
      {"Plot1(Value1, \"A\", 3);", ""},
      {"Plot1(Value1, \"A\", Red, Blue, .5);", ""},
      {"Plot1(Value1, \"A\", Red, Blue, 2, 3);", ""},
      {"Plot1(Value1 Red);", ""},
      {"Plot1(Value1 and Value2);", ""},
      // A plot value with offset whose next tokens read as call arguments
      // is taken for the call with offset.
      {"if Plot1[1] > Plot2[1] then Value1 = 1;", ""},
      {"Value1 = Plot1[Value2 + 1] > 0;", ""},
  });
}

TEST_F(ELTranslate, OrderForms) {
  // The result has a fixed order of keyword, name, quantity, bar, price and limiter, so "next bar
  // 100 shares" is turned round. Keywords get one spelling, contracts become shares, and "at" is
  // dropped before a price but written before market. The double blanks are part of the text. A
  // sum as price passes after "next bar" but not right after "Buy".
  expectPrograms({
      {"Buy next bar at market;", "Buy  next bar  at market ;|"},
      {"Buy (\"LE\") 100 shares next bar at Low - 1 point stop;",
       "Buy (\"LE\") 100 shares  next bar Low - 1 point  stop ;|"},
      {"Buy next bar 100 shares at market;", "Buy 100 shares  next bar  at market ;|"},
      {"Buy 100 shares next bar at market;", "Buy 100 shares  next bar  at market ;|"},
      {"Buy 200 contracts total this bar on close;", "Buy 200 shares  total  this bar close;|"},
      {"Sell next bar at 100 or higher;", "Sell  next bar 100 or higher;|"},
      {"Sell next bar at 100 or lower;", "Sell  next bar 100 or lower;|"},
      {"SELL (\"SE\") this bar close;", "Sell (\"SE\")  this bar close;|"},
      {"ExitLong (\"XL\") from entry (\"LE\") next bar at 95 limit;",
       "ExitLong (\"XL\") from entry (\"LE\")  next bar 95 limit ;|"},
      {"exitlong from entry (\"LE\") next bar market;", "ExitLong from entry (\"LE\")  next bar  at market ;|"},
      {"ExitShort;", "ExitShort ;|"},
      {"ExitShort (\"XS\") 2 contracts next bar at High + 2 points stop;",
       "ExitShort (\"XS\") 2 shares  next bar High + 2 points  stop ;|"},
      {"Buy next bar close + 1 stop;", "Buy  next bar close + 1 stop ;|"},
      {"Buy 100 stop;", "Buy 100 stop ;|"},
      {"Buy 100 share;", "Buy 100 shares ;|"},
      {"Buy market", "Buy  at market ;|"},
      {"if Close > Open then Buy next bar market else Sell next bar market;",
       "if Close > Open then |    Buy  next bar  at market ;|else |    Sell  next bar  at market ;|end;|"},
      {"Buy close + 1 stop;", ""},
      {"ExitLong from (\"LE\") next bar market;", ""},
      {"ExitLong from entry LE next bar market;", ""},
      {"Buy next bar at 100 or;", ""},
      {"Buy next bar at 100 higher;", ""},
      {"Buy next market;", ""},
      {"Buy 100 shares next bar market stop;", ""},
  });
}

TEST_F(ELTranslate, TheTrialOfAQuantityLeavesNoTrace) {
  // The quantity after the bar is first read on trial: its rules run once
  // more for real, so each appears in the trace exactly as often as read.
  ELResult r = Translate("Buy next bar 100 shares at market;");
  ASSERT_EQ(r.code, 0);
  std::string trace = trace_.str();
  size_t count = 0;
  // The search restarts one character after a hit, so each occurrence is counted. The quantity 100
  // accounts for one; a trial that left its trace behind would make it two.
  for (size_t at = trace.find("expression end"); at != std::string::npos; at = trace.find("expression end", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << trace;
  // A failed trial leaves nothing either: the price is read once.
  r = Translate("Buy next bar close + 1 stop;");
  ASSERT_EQ(r.code, 0);
  trace = trace_.str();
  count = 0;
  for (size_t at = trace.find("basic_data"); at != std::string::npos; at = trace.find("basic_data", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << trace;
}

TEST_F(ELTranslate, TraceNamesTheRulesAndTheText) {
  ELResult r = Translate("Value1 = 1;");
  ASSERT_EQ(r.code, 0);
  // Rule names come in the order of entry, then an empty line and the finished text. The second
  // "statement" follows the ";", where the list tries for another statement and finds an empty
  // one.
  EXPECT_EQ(trace_.str(), "execution_unit entered\nimplementation_part\nstatements\nstatement\nidentifier\n"
                          "expression_joined\nexpression\nsimple_expression\nterm\nfactor\n"
                          "expression end\nstatement\nsimple_statement\n\nValue1 = 1\r\n");
}
