#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QNExprCalculator.h"
#include "qntest/Corpus.h"
#include "qntest/LimitedChild.h"

namespace {

struct VerifyCase {
  std::string text;
  int expected;  // symbol count, or the error code
  std::vector<std::string> symbols;
};

TEST(PriceCalculatorVerify, CountsSymbolsOrFailsWithItsCode) {
  const std::vector<VerifyCase> cases = {
      {"", -100, {}},
      {"  \t\r\n", -100, {}},
      {"EURUSD*USDJPY", 2, {"EURUSD", "USDJPY"}},
      {"A+B-A", 2, {"A", "B"}},
      {"a+A", 2, {"a", "A"}},
      {"N225:OSE-FUT.1_B", 2, {"N225:OSE", "FUT.1_B"}},
      {"_x1", 1, {"_x1"}},
      {"3*2", 0, {}},
      {"1USD", 0, {}},
      {"--A", -100, {}},
      {"A--B", 2, {"A", "B"}},
      {"2*-A", 1, {"A"}},
      {"-(A+B)*2", 2, {"A", "B"}},
      {"(A+B", -200, {}},
      {"(A B)", -200, {}},
      {"A+", -100, {}},
      {"*A", -100, {}},
      {"()", -100, {}},
      {"A $", -300, {}},
      {"A B $", 1, {"A"}},
      {"1.", -300, {}},
      {".5", -300, {}},
      {"A/0", 1, {"A"}},
      {"A/(B-B)", 2, {"A", "B"}},
      {"A+\x82\xa0", -300, {}},
      {std::string("A+\0B", 4), -300, {}},
      {"A)", 1, {"A"}},
      {"+A", 1, {"A"}},
      {"A*+B", 2, {"A", "B"}},
      {"A+-", -100, {}},
      {"\x82\xa0" "A", -300, {}},
      {"A/-0", 1, {"A"}},
  };
  for (const auto& c : cases) {
    CQNExprCalculator calc;
    if (c.expected >= 0) {
      EXPECT_EQ(calc.VerifyExpr(c.text), c.expected) << "text [" << c.text << "]";
      EXPECT_EQ(calc.GetSymbolList(), c.symbols) << "text [" << c.text << "]";
      EXPECT_EQ(calc.GetStatus(), c.expected) << "text [" << c.text << "]";
      continue;
    }
    try {
      calc.VerifyExpr(c.text);
      ADD_FAILURE() << "text [" << c.text << "] verified";
    } catch (const QNCalcException& e) {
      EXPECT_EQ(e.code(), c.expected) << "text [" << c.text << "]";
      EXPECT_EQ(calc.GetStatus(), c.expected) << "text [" << c.text << "]";
      EXPECT_EQ(calc.LastMessage(), e.message()) << "text [" << c.text << "]";
      EXPECT_FALSE(e.message().empty()) << "text [" << c.text << "]";
    }
  }
}

struct CalcCase {
  std::string text;
  std::vector<double> values;
  double expected;
};

TEST(PriceCalculatorCalculate, EvaluatesWithValuesInSymbolOrder) {
  const double no = QNCalcException::kNoValue;
  const std::vector<CalcCase> cases = {
      {"EURUSD*USDJPY", {1.5, 100}, 150},
      {"A+B-A", {7, 2}, 2},
      {"3*2", {}, 6},
      {"A--B", {5, 3}, 8},
      {"2*-A", {4}, -8},
      {"-(A+B)*2", {1, 2}, -6},
      {"1+2*3-4/2", {}, 5},
      {"8/4/2", {}, 1},
      {"10-4-3", {}, 3},
      {"A B $", {9}, 9},
      {"0.25*A", {8}, 2},
      {"A+B", {1}, 1 + no},
      {"A", {4, 5, 6}, 4},
  };
  for (const auto& c : cases) {
    CQNExprCalculator calc;
    calc.VerifyExpr(c.text);
    EXPECT_DOUBLE_EQ(calc.CalculateExpr(c.values), c.expected) << "text [" << c.text << "]";
  }
}

TEST(PriceCalculatorCalculate, ZeroDivisorThrowsOnlyWhenCalculating) {
  const std::vector<std::pair<std::string, std::vector<double>>> cases = {
      {"A/0", {3}}, {"A/(B-B)", {1, 1}}, {"1/(A-2)", {2}}, {"A/-0", {1}}};
  for (const auto& [text, values] : cases) {
    CQNExprCalculator calc;
    ASSERT_GE(calc.VerifyExpr(text), 1) << text;
    try {
      calc.CalculateExpr(values);
      ADD_FAILURE() << text << " did not throw";
    } catch (const QNCalcException& e) {
      EXPECT_EQ(e.code(), -2) << text;
      EXPECT_STREQ(e.what(), "Divided by 0") << text;
      EXPECT_EQ(calc.LastMessage(), "Divided by 0") << text;
      EXPECT_GE(calc.GetStatus(), 1) << text << ": status kept";
    }
  }
  CQNExprCalculator calc;
  calc.VerifyExpr("A/(B-C)");
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({6, 3, 1}), 3);
}

TEST(PriceCalculatorState, UnverifiedOrFailedCalculatorGivesNoValue) {
  CQNExprCalculator calc;
  EXPECT_EQ(calc.GetStatus(), -1);
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({1, 2}), QNCalcException::kNoValue);

  ASSERT_EQ(calc.VerifyExpr("A+B"), 2);
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({1, 2}), 3);
  EXPECT_THROW(calc.VerifyExpr("(C"), QNCalcException);
  EXPECT_EQ(calc.GetStatus(), -200);
  EXPECT_EQ(calc.GetSymbolList(), (std::vector<std::string>{"A", "B"}));
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({1, 2}), QNCalcException::kNoValue);

  ASSERT_EQ(calc.VerifyExpr("3"), 0);
  EXPECT_TRUE(calc.GetSymbolList().empty());
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({}), 3);
}

TEST(PriceCalculatorState, CopiesCarryTheVerifiedExpression) {
  CQNExprCalculator calc;
  calc.VerifyExpr("A*B");
  CQNExprCalculator copy(calc);
  CQNExprCalculator assigned;
  assigned = calc;
  calc = calc;
  calc.VerifyExpr("A+B");
  for (auto* c : {&copy, &assigned}) {
    EXPECT_EQ(c->GetStatus(), 2);
    EXPECT_DOUBLE_EQ(c->CalculateExpr({3, 4}), 12);
  }
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({3, 4}), 7);
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The code VerifyExpr ends with, or the symbol count.
int VerifyCode(const std::string& text) {
  CQNExprCalculator calc;
  try {
    return calc.VerifyExpr(text);
  } catch (const QNCalcException& e) {
    return e.code();
  }
}

TEST(PriceCalculatorLimits, DeepNestingIsASyntaxErrorNotAStackOverflow) {
  struct Case {
    const char* name;
    std::string text;
    int expected;
  };
  const size_t deep = 1000000;
  const std::vector<Case> cases = {
      {"256 levels", Repeat("(", 256) + "A" + Repeat(")", 256), 1},
      {"257 levels", Repeat("(", 257) + "A" + Repeat(")", 257), -200},
      {"a million levels", Repeat("(", deep) + "A" + Repeat(")", deep), -200},
      {"a million open", Repeat("(", deep), -200},
      {"a million signs", Repeat("-(", deep) + "1" + Repeat(")", deep), -200},
      {"256 signs", Repeat("-(", 256) + "2" + Repeat(")", 256), 0},
      {"a long flat sum", Repeat("1+", 100000) + "1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VerifyCode(c.text), c.expected) << c.name;

  CQNExprCalculator calc;
  ASSERT_EQ(calc.VerifyExpr(Repeat("-(", 255) + "A" + Repeat(")", 255)), 1);
  EXPECT_DOUBLE_EQ(calc.CalculateExpr({2}), -2);
}

TEST(PriceCalculatorLimits, ManySymbolsAreCheckedInLinearTime) {
  // 200,000 distinct symbols: a search of the list per symbol takes about a
  // minute of CPU; the child may use far less.
  const int count = 200000;
  qntest::ChildEnd end = qntest::RunLimited({{RLIMIT_CPU, 20}}, [&] {
    std::string text;
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
      text += (i ? "+S" : "S") + std::to_string(i) + "+S" + std::to_string(i / 2);
      values.push_back(1);
    }
    CQNExprCalculator calc;
    if (calc.VerifyExpr(text) != count) return 1;
    if (calc.GetSymbolList()[count - 1] != "S" + std::to_string(count - 1)) return 2;
    return calc.CalculateExpr(values) == 2.0 * count ? 0 : 3;
  });
  EXPECT_TRUE(end.ok()) << end.text();
}

// Mutated expressions kept as a corpus, recorded with the code VerifyExpr
// ends with; each verified one also calculates.
TEST(PriceCalculatorCorpus, MutatedInputsEndAsRecorded) {
  auto corpus = qntest::ReadCorpus(QN_SOURCE_DIR "/charting/data/pricecalc/tests/corpus/mutated.txt");
  ASSERT_GE(corpus.size(), 100u) << "corpus missing";
  for (const qntest::CorpusEntry& e : corpus) {
    CQNExprCalculator calc;
    try {
      EXPECT_EQ(std::to_string(calc.VerifyExpr(e.text)), e.result) << "line " << e.line;
      std::vector<double> values(calc.GetSymbolList().size(), 1.5);
      try {
        calc.CalculateExpr(values);
      } catch (const QNCalcException& x) {
        EXPECT_EQ(x.code(), -2) << "line " << e.line;
      }
    } catch (const QNCalcException& x) {
      EXPECT_EQ(std::to_string(x.code()), e.result) << "line " << e.line;
    }
  }
}

}  // namespace
