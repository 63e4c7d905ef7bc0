#include "QNExprCalculator.h"

#include <sstream>

#include <antlr/ANTLRException.hpp>
#include <antlr/NoViableAltException.hpp>
#include <antlr/RecognitionException.hpp>

#include "ExprLexer.hpp"
#include "ExprParser.hpp"

namespace {

// One run of the parser over `text`; the parser is set up by `prepare`
// and read by `finish`. Every failure becomes a QNCalcException, coded by
// its kind.
template <typename Prepare, typename Finish>
void RunParser(const std::string& text, Prepare prepare, Finish finish) {
  try {
    std::istringstream input(text);
    ExprLexer lexer(input);
    ExprParser parser(lexer);
    prepare(parser);
    parser.start();
    finish(parser);
  } catch (const QNCalcException&) {
    throw;
  } catch (const antlr::NoViableAltException& e) {
    throw QNCalcException(-100, e.toString());
  } catch (const antlr::RecognitionException& e) {
    throw QNCalcException(-200, e.toString());
  } catch (const antlr::ANTLRException& e) {
    throw QNCalcException(-300, e.toString());
  } catch (const std::exception& e) {
    throw QNCalcException(-400, e.what());
  } catch (...) {
    throw QNCalcException(-500, "unknown error!");
  }
}

}  // namespace

CQNExprCalculator::CQNExprCalculator() = default;
CQNExprCalculator::CQNExprCalculator(const CQNExprCalculator& other) = default;
CQNExprCalculator& CQNExprCalculator::operator=(const CQNExprCalculator& other) = default;
CQNExprCalculator::~CQNExprCalculator() = default;

int32_t CQNExprCalculator::VerifyExpr(std::string expr) {
  status_ = -1;
  try {
    RunParser(
        expr, [](ExprParser& p) { p.mode = ExprParser::kVerify; },
        [&](ExprParser& p) { symbols_ = p.symbolList; });
  } catch (const QNCalcException& e) {
    status_ = e.code();
    message_ = e.message();
    throw;
  }
  status_ = static_cast<int32_t>(symbols_.size());
  expression_ = std::move(expr);
  return status_;
}

std::vector<std::string>& CQNExprCalculator::GetSymbolList() { return symbols_; }

double CQNExprCalculator::CalculateExpr(std::vector<double> values) {
  if (status_ < 0) return QNCalcException::kNoValue;
  double result = 0.0;
  try {
    RunParser(
        expression_,
        [&](ExprParser& p) {
          p.symbolList = symbols_;
          p.valueList = std::move(values);
          p.mode = ExprParser::kCalculate;
        },
        [&](ExprParser& p) { result = p.result; });
  } catch (const QNCalcException& e) {
    message_ = e.message();
    throw;
  }
  return result;
}
