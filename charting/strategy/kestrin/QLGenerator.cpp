/*
 * Turns one signal of a strategy into source text for the strategy language. GenerateSignal takes
 * the next signal number, names the variables after it, builds their definitions through
 * Expression and SwingWrap, and then the condition through ConditionForm or the exit statement
 * through ExitCode. The results stay in members of the shared generator until the next signal
 * replaces them. Cases are chosen by comparing the node's display texts with message texts loaded
 * by the constructor. Bad input does not stop the work: Number and Price raise badValue_, and
 * GenerateSignal then drops the whole result.
 */
#include "QLGenerator.h"

#include <memory>

#include "KestrinText.h"
#include "QNLog.h"
#include "StrategyNode.h"
#include "platform/win.h"

namespace {

// The comparison texts, one per message key, loaded once per generator.
#define KESTRIN_GENERATOR_KEYS(X)                                                                            \
  X(CATEGORY_PRICE) X(CATEGORY_VOLUME) X(CATEGORY_PRICE_AND_VOLUME) X(CATEGORY_MONEY_MANAGEMENT)             \
  X(CATEGORY_TIME_MANAGEMENT) X(CATEGORY_CANDLEPATTERN) X(CATEGORY_POSITION_MANAGEMENT) X(TREND) X(REVERSAL) \
  X(COMPARE) X(CROSS) X(INDICATOR_ATRTRAILINGSTOP) X(INDICATOR_STOPLOSSD) X(INDICATOR_STOPLOSSP)             \
  X(INDICATOR_PROFITTARGETD) X(INDICATOR_PROFITTARGETP) X(INDICATOR_EXITEOD) X(INDICATOR_EXITFIXEDBARS)      \
  X(AVERAGE) X(INDICATOR_ROCAVR) X(INDICATOR_PRICEAVR) X(INDICATOR_VOLUMEAVR) X(INDICATOR_MACDSIG)           \
  X(INDICATOR_MENTALINVAVR) X(INDICATOR_STOCHSLOWD) X(INDICATOR_STOCHFASTD) X(INDICATOR_SWING)               \
  X(INDICATOR_OBVLOWEST) X(INDICATOR_OBVHIGHEST) X(INDICATOR_PRICE) X(INDICATOR_MENTALINV)                   \
  X(INDICATOR_SWINGHIGH) X(INDICATOR_SWINGLOW) X(INDICATOR_MOMENTUM) X(INDICATOR_ROC)                        \
  X(INDICATOR_ATRBANDBOTTOM) X(INDICATOR_ATRBANDTOP) X(INDICATOR_BOLLINGERBANDBOTTOM)                        \
  X(INDICATOR_BOLLINGERBANDTOP) X(INDICATOR_PRICELOWEST) X(INDICATOR_PRICEHIGHEST) X(INDICATOR_MACD)         \
  X(INDICATOR_MOMENTUMAVR) X(INDICATOR_DIFF) X(INDICATOR_DISP) X(INDICATOR_MACDHIST)                         \
  X(INDICATOR_ENVELOPE_BOTTOM) X(INDICATOR_ENVELOPE_TOP) X(INDICATOR_TRIX) X(INDICATOR_TRIXAVR)              \
  X(INDICATOR_LINEARREG)

#define KESTRIN_ENUM(name) k##name,
// The enum and kKeys below expand the same list, so a Key value is at once the index of its
// message key and of its loaded text; kKeyCount comes last and therefore equals the number of
// keys.
enum Key { KESTRIN_GENERATOR_KEYS(KESTRIN_ENUM) kKeyCount };
#undef KESTRIN_ENUM
#define KESTRIN_NAME(name) "MWZT_" #name,
constexpr const char* kKeys[] = {KESTRIN_GENERATOR_KEYS(KESTRIN_NAME)};
#undef KESTRIN_NAME
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == kKeyCount);

std::unique_ptr<CQLGenerator> g_generator;

std::string Bracketed(const std::string& name) { return "[ " + name + " ]"; }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement is not searched again. The
  // searched text must not be empty, because an empty one is found at every position and the loop
  // would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Takes an optional sign, digits and at most one point: -2, 5. and .5 pass, while an empty text, a
// lone sign, a lone point, 1e5 and text with spaces fail.
bool IsDecimal(const std::string& text) {
  size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

CQLGenerator::CQLGenerator() {
  texts_.reserve(kKeyCount);
  for (const char* key : kKeys) texts_.push_back(FGetIdMsg(key));
}

CQLGenerator* CQLGenerator::Instance() {
  if (!g_generator) g_generator = std::make_unique<CQLGenerator>();
  return g_generator.get();
}

void CQLGenerator::Destroy() { g_generator.reset(); }

int& CQLGenerator::SignalCounter() {
  static int counter = 0;
  return counter;
}

// A text missing from the message database is empty and matches nothing.
bool CQLGenerator::Is(const std::string& text, int key) const {
  return !texts_[static_cast<size_t>(key)].empty() && text == texts_[static_cast<size_t>(key)];
}

// Returns the text as it came, so 2.50 stays 2.50. Text that is not a decimal number gives an
// empty result and raises badValue_, which GenerateSignal evaluates at its end.
std::string CQLGenerator::Number(const std::string& text) {
  if (IsDecimal(text)) return text;
  badValue_ = true;
  return {};
}

// Maps a price code from 0 to 3 to o, h, l or c. Leading zeros are allowed, so 02 gives l; 4, 12,
// 1.0 and -1 raise badValue_.
std::string CQLGenerator::Price(const std::string& code) {
  static const char kLetters[] = "ohlc";
  if (IsDecimal(code) && code.find_first_of(".-+") == std::string::npos) {
    const size_t first = code.find_first_not_of('0');
    if (first == std::string::npos) return "o";
    if (code.size() - first == 1 && code[first] <= '3') return std::string(1, kLetters[code[first] - '0']);
  }
  badValue_ = true;
  return {};
}

std::string CQLGenerator::Token(const std::vector<std::string>& tokens, size_t i) {
  return i < tokens.size() ? tokens[i] : std::string();
}

// Makes an identifier from a display name and the signal number: Stoch %K with number 3 becomes
// Stoch_PCNT_K3. The signs of DI+ and DI- become words, so DI+ with number 2 is DMIPlus2, because
// the replacements further down leave plus and minus in place.
std::string CQLGenerator::VariableName(const std::string& indicator, int n) {
  std::string name = indicator;
  if (name.find("DI-") != std::string::npos) {
    ReplaceAll(name, "DI-", "DMIMinus");
  } else if (name.find("DI+") != std::string::npos) {
    ReplaceAll(name, "DI+", "DMIPlus");
  }
  name += std::to_string(n);
  ReplaceAll(name, " ", "");
  ReplaceAll(name, "%", "_PCNT_");
  ReplaceAll(name, "$", "_D_");
  ReplaceAll(name, "/", "");
  ReplaceAll(name, "(", "_");
  ReplaceAll(name, ")", "_");
  return name;
}

std::string CQLGenerator::_getFunctionStr(const std::string& varName, const std::string& bracketed,
                                          const std::vector<std::string>& values) {
  return varName + " = " + Expression(bracketed, values) + ";" + "\n";
}

// Chooses the form by the number of values first and by the indicator second, so the price average
// has one form for three values and another for four. Indicators without a case of their own get
// their message template filled with the values in order. var1_ must be set before the call, since
// the band forms use it.
std::string CQLGenerator::Expression(const std::string& b, const std::vector<std::string>& values) {
  const std::string tmpl = FGetIdMsg("MWZT_FUNCTION_" + b);
  auto T = [&](std::vector<qnlog::MessageArg> args) { return qnlog::FillMessageText(tmpl, args); };
  auto v = [&](size_t i) { return Number(values[i]); };
  // GenerateSignal has already advanced the counter, so this is the current signal's number, and
  // OBV plus n is the name that VariableName gives an indicator called OBV.
  const std::string n = std::to_string(SignalCounter());
  const std::string& V1 = var1_;
  switch (values.size()) {
    case 0:
      return tmpl;
    case 1:
      if (Is(b, kINDICATOR_SWING)) return tmpl;
      if (Is(b, kINDICATOR_OBVLOWEST)) return "Lowest(OBV" + n + ", " + v(0) + ")[1]";
      if (Is(b, kINDICATOR_OBVHIGHEST)) return "Highest(OBV" + n + ", " + v(0) + ")[1]";
      if (Is(b, kINDICATOR_PRICE)) return Price(values[0]);
      if (Is(b, kINDICATOR_MENTALINV) || Is(b, kINDICATOR_SWINGHIGH) || Is(b, kINDICATOR_SWINGLOW))
        return T({v(0), v(0)});
      return T({v(0)});
    case 2:
      if (Is(b, kINDICATOR_MOMENTUM) || Is(b, kINDICATOR_PRICE) || Is(b, kINDICATOR_ROC))
        return T({Price(values[0]), v(1)});
      if (Is(b, kINDICATOR_ATRBANDBOTTOM)) return "KeltnerChannel(" + V1 + ", " + v(0) + ", -" + v(1) + ")";
      if (Is(b, kINDICATOR_ATRBANDTOP)) return "KeltnerChannel(" + V1 + ", " + v(0) + ", " + v(1) + ")";
      if (Is(b, kINDICATOR_BOLLINGERBANDBOTTOM)) return "BollingerBand(" + V1 + ", " + v(0) + ", -" + v(1) + ")";
      if (Is(b, kINDICATOR_BOLLINGERBANDTOP)) return "BollingerBand(" + V1 + ", " + v(0) + ", " + v(1) + ")";
      if (Is(b, kINDICATOR_PRICELOWEST)) return "Lowest(" + Price(values[0]) + ", " + v(1) + ")[1]";
      if (Is(b, kINDICATOR_PRICEHIGHEST)) return "Highest(" + Price(values[0]) + ", " + v(1) + ")[1]";
      if (Is(b, kINDICATOR_MENTALINVAVR)) return T({v(0), v(0), v(1)});
      if (Is(b, kINDICATOR_TRIX) || Is(b, kINDICATOR_LINEARREG)) return T({Price(values[0]), v(1)});
      return T({v(0), v(1)});
    case 3: {
      if (Is(b, kINDICATOR_MACD) || Is(b, kINDICATOR_MOMENTUMAVR) || Is(b, kINDICATOR_TRIXAVR))
        return T({Price(values[0]), v(1), v(2)});
      const bool simple = values[1] == "0";
      // Price runs only for the three indicators whose first value is a price code here. For the
      // rest it would raise badValue_ on an ordinary number such as 14 and lose the whole signal.
      const std::string p = Is(b, kINDICATOR_DIFF) || Is(b, kINDICATOR_PRICEAVR) || Is(b, kINDICATOR_DISP)
                                ? Price(values[0])
                                : std::string();
      if (Is(b, kINDICATOR_DIFF)) return p + (simple ? " - Avg(" : " - Xavg(") + p + ", " + v(2) + ")";
      if (Is(b, kINDICATOR_PRICEAVR)) return (simple ? "Avg(" : "Xavg(") + p + ", " + v(2) + ")[0]";
      if (Is(b, kINDICATOR_DISP))
        return "100 * (" + p + (simple ? " / Avg(" : " / XAvg(") + p + ", " + v(2) + ") - 1)";
      return T({v(0), v(1), v(2)});
    }
    case 4: {
      const bool simple = values[1] == "0";
      if (Is(b, kINDICATOR_ROCAVR))
        return std::string(simple ? "Avg" : "Xavg") + "(RateOfChange(" + Price(values[0]) + ", " + v(2) + "), " +
               v(3) + ")";
      if (Is(b, kINDICATOR_PRICEAVR))
        return std::string(simple ? "Avg(" : "Xavg(") + Price(values[0]) + ", " + v(2) + ")[" + v(3) + "]";
      if (Is(b, kINDICATOR_MACDSIG)) return T({Price(values[0]), v(1), v(2), v(3)});
      // The histogram is the MACD less its own average, so the same call is written twice: 3, 12,
      // 26, 9 gives macd(c, 12, 26) - Xavg(macd(c, 12, 26), 9).
      if (Is(b, kINDICATOR_MACDHIST)) {
        const std::string macd = "macd(" + Price(values[0]) + ", " + v(1) + ", " + v(2) + ")";
        return macd + " - Xavg(" + macd + ", " + v(3) + ")";
      }
      return T({v(0), v(1), v(2), v(3)});
    }
    default:
      return {};
  }
}

// Puts the definition of a swing high or low inside a test, so the variable is assigned only when
// the swing function gave something other than -1 one bar back. A value of 5 gives
// SwingHighBar(1,High,5,5+1)[1]<>-1. Other indicators come back unchanged.
std::string CQLGenerator::SwingWrap(const std::string& b, const std::string& definition, const std::string& x) {
  const char* bar = Is(b, kINDICATOR_SWINGHIGH) ? "SwingHighBar(1,High," : Is(b, kINDICATOR_SWINGLOW) ? "SwingLowBar(1,Low," : nullptr;
  if (!bar) return definition;
  const std::string value = Number(x);
  return "if " + std::string(bar) + value + "," + value + "+1)[1]<>-1" + " then\n\t" + definition + "end;\n";
}

// The field order in conditionParams depends on the type: bars back, operator, count for a trend;
// bars back, direction, hold, count for a reversal; operator, count for a comparison; direction,
// hold, count for a cross. CConditionPage::Save writes this same order, so the two must change
// together.
std::string CQLGenerator::ConditionForm(const StrategyNode& node) {
  const std::vector<std::string> t = SplitFields(node.conditionParams, ',');
  const std::string& V1 = var1_;
  const std::string& V2 = var2_;
  // Validity count of the reversal and cross forms: used when the signal holds.
  auto K = [&](size_t hold) { return Token(t, hold) == "1" ? Number(Token(t, hold + 1)) : std::string("1"); };
  auto pick = [](const std::string& code, std::initializer_list<const char*> ops) -> std::string {
    const size_t i = code.size() == 1 && code[0] >= '0' && code[0] <= '3' ? static_cast<size_t>(code[0] - '0') : 4;
    return i < ops.size() ? ops.begin()[i] : "";
  };
  const std::string& type = node.conditionType;
  if (Is(type, kTREND)) {
    const std::string M = Number(Token(t, 2));
    return "CountIF((" + V1 + pick(Token(t, 1), {" > ", " >= ", " < ", " <= "}) + V1 + "[" + Number(Token(t, 0)) +
           "])," + M + ")==" + M;
  }
  if (Is(type, kREVERSAL)) {
    // A turn needs opposite comparisons on the bar before and on the current one. Fields 1,0,0,1
    // on variable X5 give (X5[1] < X5[1+1] And X5 > X5[1]), and >0 makes one hit within the count
    // enough.
    const bool up = Token(t, 1) == "0";
    const std::string N = Number(Token(t, 0));
    return "CountIF((" + V1 + "[1]" + (up ? " < " : " > ") + V1 + "[" + N + "+1] And " + V1 + (up ? " > " : " < ") +
           V1 + "[" + N + "])," + K(2) + ")>0";
  }
  if (Is(type, kCOMPARE)) {
    // The codes are ordered differently from the trend's: 0 means >= here but > there, matching
    // the entries that the comparison page puts into its list.
    const std::string M = Number(Token(t, 1));
    return "CountIF((" + V1 + pick(Token(t, 0), {" >= ", " <= ", " > ", " < "}) + V2 + ")," + M + ")==" + M;
  }
  if (Is(type, kCROSS))
    return "CountIF((" + V1 + (Token(t, 0) == "0" ? " Cross Over " : " Cross Under ") + V2 + ")," + K(1) + ")>0";
  // Other types keep what GenerateSignal put into condition_ beforehand, which is how the candle
  // pattern and position conditions get through.
  return condition_;
}

// Looks for the signal's name inside the message texts, so a text may hold more than the name, and
// the first match wins. Without a match the result is empty and GenerateSignal reports the
// failure.
std::string CQLGenerator::ExitCode(const StrategyNode& node) {
  const bool isLong = node.sectionIndex == 1 || node.sectionIndex == 4;
  auto contains = [&](int key) {
    const std::string& text = texts_[static_cast<size_t>(key)];
    return !text.empty() && text.find(node.signalName) != std::string::npos;
  };
  const std::vector<std::string>& values = node.indicator1Values;
  auto val = [&](size_t i) { return Number(i < values.size() ? values[i] : std::string()); };
  const std::string side = isLong ? "LX(" : "SX(";
  if (Is(node.category, kCATEGORY_MONEY_MANAGEMENT)) {
    if (contains(kINDICATOR_ATRTRAILINGSTOP)) {
      const std::string a = "ATR(" + val(0) + ")*" + val(1);
      if (isLong)
        return "-- ATR trailing stop --\nif MarketPosition == 1 then \n ExitLong Next bar Highest(H, BarsFromEntry + 1) - " +
               a + " stop; \nend;\n";
      return "-- ATR trailing stop --\nif MarketPosition == -1 then \n  ExitShort Next bar Lowest(L, BarsFromEntry + 1) + " +
             a + " stop; \nend;\n";
    }
    if (contains(kINDICATOR_STOPLOSSD)) return "-- StopLoss Dollar --\nSetStopLoss" + side + val(0) + "); \n";
    if (contains(kINDICATOR_STOPLOSSP)) return "-- StopLoss Percent --\nSetStopLossPercent" + side + val(0) + "); \n";
    if (contains(kINDICATOR_PROFITTARGETD)) return "-- ProfitTarget Dollar--\nSetProfitTarget" + side + val(0) + "); \n";
    if (contains(kINDICATOR_PROFITTARGETP))
      return "-- ProfitTarget Percent --\nSetProfitTargetPercent" + side + val(0) + "); \n";
    return {};
  }
  if (contains(kINDICATOR_EXITEOD)) return std::string("-- Exit EOD --\nSetExitOnClose") + (isLong ? "LX" : "SX") + "();\n";
  if (contains(kINDICATOR_EXITFIXEDBARS))
    return "-- Exit Fixed Bars --\nIf BarsFromEntry == " + val(0) + " Then\n    " + (isLong ? "ExitLong" : "ExitShort") +
           " This bar on Close;\nend;\n";
  return {};
}

// Returns the condition alone: an exit signal succeeds with an empty return value and its code in
// exitCode_. An operator node returns before anything is touched, so the counter and the previous
// signal's results stay as they were.
std::string CQLGenerator::GenerateSignal(const StrategyNode& node) {
  if (node.IsOperator()) return {};
  const int n = ++SignalCounter();
  node_ = &node;
  badValue_ = false;
  varNames_.clear();
  varDefs_.clear();
  condition_.clear();
  exitCode_.clear();
  var1_.clear();
  var2_.clear();
  // Every value of the node must be a decimal number before any enters the source.
  for (const auto* list : {&node.indicator1Values, &node.indicator2Values})
    for (const std::string& value : *list) Number(value);

  const std::string& category = node.category;
  std::string definition1, definition2;
  bool known = true;
  if (Is(category, kCATEGORY_PRICE) || Is(category, kCATEGORY_VOLUME) || Is(category, kCATEGORY_PRICE_AND_VOLUME)) {
    if (!node.indicator1.empty()) {
      var1_ = VariableName(node.indicator1, n);
      varNames_ = var1_;
    }
    if (!node.indicator2.empty()) {
      var2_ = VariableName(node.indicator2, n);
      // The same indicator can stand on both sides: signal 4 comparing RSI with RSI gets RSI4 and
      // RSI4_1, so the second definition does not overwrite the first.
      if (var2_ == var1_) var2_ += "_1";
      varNames_ += ", " + var2_;
    }
    const std::string b1 = Bracketed(node.indicator1);
    definition1 = SwingWrap(b1, _getFunctionStr(var1_, b1, node.indicator1Values),
                            node.indicator1Values.empty() ? std::string() : node.indicator1Values[0]);
    if (!node.indicator2Head.empty()) {
      const std::string b2 = Bracketed(node.indicator2);
      std::vector<std::string> values = node.indicator2Values;
      const bool own = Is(b2, kINDICATOR_ROCAVR) || Is(b2, kINDICATOR_PRICEAVR) || Is(b2, kINDICATOR_VOLUMEAVR) ||
                       Is(b2, kINDICATOR_ENVELOPE_BOTTOM) || Is(b2, kINDICATOR_ENVELOPE_TOP);
      const bool average = !texts_[kAVERAGE].empty() && node.indicator2.find(texts_[kAVERAGE]) != std::string::npos;
      if (!own && (average || Is(b2, kINDICATOR_MACDSIG) || Is(b2, kINDICATOR_MENTALINVAVR) ||
                   Is(b2, kINDICATOR_STOCHSLOWD) || Is(b2, kINDICATOR_STOCHFASTD))) {
        // An average of the first indicator takes its parameters plus its own length.
        values = node.indicator1Values;
        // MACD values 3, 12, 26 and a signal length of 9 build the second indicator from 3, 12,
        // 26, 9.
        if (!node.indicator2Values.empty()) values.push_back(node.indicator2Values[0]);
      }
      definition2 = SwingWrap(b2, _getFunctionStr(var2_, b2, values), values.empty() ? std::string() : values[0]);
    }
  } else if (Is(category, kCATEGORY_MONEY_MANAGEMENT) || Is(category, kCATEGORY_TIME_MANAGEMENT)) {
    exitCode_ = ExitCode(node);
  } else if (Is(category, kCATEGORY_CANDLEPATTERN)) {
    const std::vector<std::string> t = SplitFields(node.conditionParams, ',');
    const std::string count = Token(t, 0) == "1" ? Number(Token(t, 1)) : std::string("1");
    condition_ = "CountIF(" + FGetIdMsg("MWZT_FUNCTION_" + Bracketed(node.signalName)) + "," + count + ")>0";
  } else if (Is(category, kCATEGORY_POSITION_MANAGEMENT)) {
    condition_ = "MarketPosition==0";
  } else {
    FShowStrMsg("", MB_OK, "Unknown Category[" + category + "] !!!", "");
    condition_.clear();
    // A signal of an unknown category has no variables for a condition form.
    known = false;
  }
  // The order matters: a band in the second definition uses the variable that the first one
  // assigns.
  varDefs_ = definition1 + definition2;
  if (known) condition_ = ConditionForm(node);

  // Checked after everything is built, because the exit, pattern and condition steps can raise the
  // mark too. Clearing all four results keeps half a signal from being used.
  if (badValue_) {
    varNames_.clear();
    varDefs_.clear();
    condition_.clear();
    exitCode_.clear();
  }
  if (condition_.empty() && exitCode_.empty()) {
    FShowStrMsg(FGetIdMsg("MWZT_CAPTION"), MB_OK | MB_ICONWARNING,
                qnlog::FillMessageText(FGetIdMsg("MWZM_FAILGENBL2"), {node.indicator1, node.signalName}), "");
  }
  return condition_;
}
