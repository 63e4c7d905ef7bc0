// Actions of the order statements: the eight arguments of the q2_order call,
// the checks of timing, price and direction, and the emitted call.
#include "QLParserBase.h"
#include "QLTokenTypes.hpp"

namespace {

// Compares generated C text, so the trailing space is part of the match, and a close of another
// data number or offset does not count.
bool isClosePrice(const std::string& cText) {
  return CQLParserBase::trimNumberText(cText) == "q2_close(env, 0, 0) ";
}

}  // namespace

// Resets every field so that nothing carries over from the preceding order. Outside a signal the
// error is recorded and parsing goes on.
void CQLParserBase::beginOrder(OrderArgs& a, antlr::RefToken keyword, bool exit) {
  a = OrderArgs();
  a.exit = exit;
  if (m_nKind != 3) addError(keyword->getText(), keyword, "MCPE_ERRSTR_SIGNALONLY");
}

// Entry names must be unique within the module; a repeated one is reported but still stored.
void CQLParserBase::orderName(OrderArgs& a, const std::string& name) {
  if (isEntryName(name)) addError(name, lastToken(), "MCPE_ERRSTR_DEFINEDNAME");
  a.name = name;
  m_vecEntryName.push_back(name);
}

// An "if" after an order starts an if statement when "then" follows within
// the parser's look-ahead; otherwise it is the order's own condition.
bool CQLParserBase::isIfStatementAhead() {
  if (LA(1) != QLTokenTypes::LITERAL_if) return false;
  // In "if c > o then" the word "then" is at LA(5). The end of the input stops the search early.
  for (unsigned i = 2; i <= 6; ++i) {
    int type = LA(i);
    if (type == QLTokenTypes::LITERAL_then) return true;
    if (type == antlr::Token::EOF_TYPE) break;
  }
  return false;
}

void CQLParserBase::priceMarket(OrderArgs& a) {
  // Timing 0 means this bar, where a market order is not possible. The fields below stay untouched
  // after the error.
  if (a.timing == 0) {
    addError("", lastToken(), "MCPE_ERRSTR_NEXTBAR");
    return;
  }
  a.price = "Q2_PRICE_DEFAULT";
  a.exeTime = "Q2_NEXTBAR_AT_MARKET";
  a.stopLimit = "Q2_STOPLIMIT_EXACT";
}

void CQLParserBase::pricePlain(OrderArgs& a, const std::string& price) {
  bool close = isClosePrice(price);
  if (a.timing == 0) {
    // On this bar the close is the one price allowed, so the order is written with the default
    // price and the on-close time, whatever the price text was.
    if (close) {
      a.stopLimit = "Q2_STOPLIMIT_EXACT";
    } else {
      addError(m_strExprText, lastToken(), "MCPE_ERRSTR_THISBAR");
    }
    a.price = "Q2_PRICE_DEFAULT";
    a.exeTime = "Q2_THISBAR_ON_CLOSE";
    return;
  }
  a.price = price;
  // A close is only marked here, as its execution time depends on whether a direction word
  // follows; checkOrderPrice settles that.
  if (close)
    a.closeMark = true;
  else
    a.exeTime = "Q2_NEXTBAR_AT_PRICE";
}

void CQLParserBase::priceAtRef(OrderArgs& a, antlr::RefToken atref, const std::string& price) {
  std::string offset = "0";
  if (a.entry == "\"\"")
    addError(atref->getText(), atref, "MCPE_SIG_ORDER_NOENTRYNAME");
  else
    offset = "q2_barindex_at(" + a.entry + ")";
  if (!a.exit) addError(atref->getText(), atref, "MCPE_SIG_ORDER_NOTENTRY");
  bool close = isClosePrice(price);
  if (a.timing == 0) {
    if (!close) addError("", lastToken(), "MCPE_ERRSTR_THISBAR");
    a.price = "Q2_PRICE_DEFAULT";
    a.exeTime = "Q2_THISBAR_ON_CLOSE";
    a.stopLimit = "Q2_STOPLIMIT_EXACT";
    return;
  }
  if (close) return;
  // The price is stored in a temporary series and read back as many bars ago as q2_barindex_at
  // returns for the entry.
  std::string t = newSeriesTemp(m_nExprType);
  a.price = "( V(" + t + ") = (" + price + ") , VNF(" + t + ", " + offset + "))";
  a.exeTime = "Q2_NEXTBAR_AT_PRICE";
}

void CQLParserBase::orderDirection(OrderArgs& a, const std::string& word) {
  // Buying and covering a short stop above the market; selling below.
  bool upward = a.type == "Q2_BUYLONG" || a.type == "Q2_EXITSHORT";
  // A stop and a limit are mirror images: for Q2_BUYLONG "stop" gives HIGHER and "limit" LOWER,
  // and for a selling order the two swap. "higher" and "lower" ignore the order type.
  if (word == "stop") a.stopLimit = upward ? "Q2_STOPLIMIT_HIGHER" : "Q2_STOPLIMIT_LOWER";
  if (word == "limit") a.stopLimit = upward ? "Q2_STOPLIMIT_LOWER" : "Q2_STOPLIMIT_HIGHER";
  if (word == "higher") a.stopLimit = "Q2_STOPLIMIT_HIGHER";
  if (word == "lower") a.stopLimit = "Q2_STOPLIMIT_LOWER";
  a.exeTime = "Q2_NEXTBAR_AT_PRICE";
  a.directionMark = true;
}

// Settles what price and direction could not decide alone, so it must run after both. A price on
// the next bar needs a direction word, and this bar allows none.
void CQLParserBase::checkOrderPrice(OrderArgs& a) {
  if (a.exeTime == "Q2_NEXTBAR_AT_PRICE" && !a.directionMark) {
    addError(m_strExprText, lastToken(), "MCPE_ERRSTR_LIMITER");
  } else if (a.timing == 0 && a.directionMark) {
    addError(m_strExprText, lastToken(), "MCPE_ERRSTR_THISBAR");
  } else if (a.timing == -1 && a.closeMark) {
    // A close with timing -1 depends on the direction word: with one it is a price for the next
    // bar, without one the order executes at this bar's close.
    if (a.directionMark) {
      a.exeTime = "Q2_NEXTBAR_AT_PRICE";
    } else {
      a.price = "Q2_PRICE_DEFAULT";
      a.exeTime = "Q2_THISBAR_ON_CLOSE";
      a.stopLimit = "Q2_STOPLIMIT_EXACT";
    }
  }
}

// Writes the call and wraps it from the inside out: first the order's own condition, then the test
// that a next bar exists. The condition is therefore evaluated only when there is a next bar.
std::string CQLParserBase::finishOrder(const OrderArgs& a, const std::string& condition, bool hasCondition) {
  if (m_bNextBar && a.exeTime == "Q2_THISBAR_ON_CLOSE")
    addError(LT(1)->getText(), LT(1), "MCPE_ERRSTR_NEXTBAR_NOT_ALLOWED_THISBAR");
  std::string text = "q2_order(env, " + a.type + ", " + a.name + ", " + a.entry + ", " + a.shares + ", " + a.total +
                     ", " + a.exeTime + ", " + a.price + ", " + a.stopLimit + ");\r\n";
  if (hasCondition)
    text = a.exit ? "if (" + condition + " ) {\r\n" + text + "}\r\n" : "if (" + condition + " ) \r\n{\r\n" + text + "}\r\n";
  if (m_bNextBar)
    text = a.exit ? "if ( q2_nextbar_exists(env)) {\r\n" + text + "};\r\n"
                  : "\r\nif ( q2_nextbar_exists(env)) \r\n{ \r\n" + text + "\r\n} \r\n";
  return text;
}
