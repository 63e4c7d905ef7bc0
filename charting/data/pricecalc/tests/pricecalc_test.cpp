#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QNExprCalculator.h"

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

}  // namespace
