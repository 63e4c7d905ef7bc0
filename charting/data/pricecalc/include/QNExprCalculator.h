#pragma once
// Price expressions for synthetic series: arithmetic (+ - * / parentheses,
// signs) over symbol codes and decimal numbers, such as "EURUSD*USDJPY".
//
//   CQNExprCalculator calc;
//   int n = calc.VerifyExpr("A-B");          // 2 symbols: [A, B]
//   double v = calc.CalculateExpr({5, 3});   // 2
//
// VerifyExpr parses the text, keeps it and its distinct symbols (in order
// of first appearance) and gives their number; CalculateExpr evaluates the
// kept text with one value per symbol, in GetSymbolList order. Every
// failure leaves as QNCalcException with one of these codes:
//   -100 a factor cannot begin here (end of text, operator, two signs)
//   -200 another syntax error (a missing ")")
//   -300 a character that cannot begin a token, a number ending in "."
//   -2   division by zero while calculating ("Divided by 0")
//   -400 another standard exception, -500 anything else ("unknown error!")
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class QNCalcException : public std::exception {
 public:
  // The value of a symbol without a value, and the result of a
  // calculation on an unverified or failed calculator.
  static constexpr double kNoValue = -99999999.0;

  QNCalcException(int32_t code, std::string message)
      : message_(std::move(message)), code_(code) {}

  const char* what() const noexcept override { return message_.c_str(); }
  std::string message() const { return message_; }
  int32_t code() const noexcept { return code_; }

 private:
  std::string message_;
  int32_t code_;
};

class CQNExprCalculator {
 public:
  CQNExprCalculator();
  CQNExprCalculator(const CQNExprCalculator& other);
  CQNExprCalculator& operator=(const CQNExprCalculator& other);
  virtual ~CQNExprCalculator();

  // The number of distinct symbols (0 for numbers only); throws on a text
  // that is not an expression, keeping the previous symbols and text.
  int32_t VerifyExpr(std::string expr);
  std::vector<std::string>& GetSymbolList();
  // kNoValue when the last verification failed or none was made; a
  // missing value counts as kNoValue, extra values are ignored.
  double CalculateExpr(std::vector<double> values);

  // -1 before a verification, the symbol count after a good one, the
  // error code after a failed one.
  int32_t GetStatus() const { return status_; }
  const std::string& LastMessage() const { return message_; }

 private:
  int32_t status_ = -1;
  std::string message_;
  std::vector<std::string> symbols_;
  std::string expression_;
};
