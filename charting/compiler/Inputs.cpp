// Actions of indicator and signal parameters and of the input expressions
// that give their default values.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "QLParserBase.h"

namespace {

// The exact decimal text of 1 / d when the literal d is a power of two
// from 2^-30 to 2^30 (sign included), else "". A division by such a
// constant and the multiplication by this reciprocal give the same double
// for every dividend, as both round the one exact quotient, and the
// embedded compiler's code multiplies far faster than it divides.
std::string powerOfTwoReciprocal(const std::string& d) {
  // Skips one leading sign. After it, digits and points are accepted and anything else, such as a
  // name or an exponent, gives "".
  std::size_t at = d.empty() || (d[0] != '+' && d[0] != '-') ? 0 : 1;
  bool digits = false;
  for (std::size_t i = at; i < d.size(); ++i) {
    if (d[i] >= '0' && d[i] <= '9') digits = true;
    else if (d[i] != '.') return "";
  }
  if (!digits) return "";
  const double value = std::strtod(d.c_str(), nullptr);
  int exponent = 0;
  // frexp returns a fraction from 0.5 up to 1, and the fraction is exactly 0.5 only for powers of
  // two. For 8 it gives 0.5 and exponent 4, so power is 3; for 10 it gives 0.625 and the literal
  // is refused.
  if (value == 0 || std::fabs(std::frexp(value, &exponent)) != 0.5) return "";
  const int power = exponent - 1;  // |value| = 2^power
  if (power < -30 || power > 30) return "";
  char text[64];
  // 2^-n has exactly n decimals, so that precision prints it without rounding: "8" gives "0.125".
  // For powers of zero or below the reciprocal is a whole number and needs no decimals: "-0.5"
  // gives "-2".
  std::snprintf(text, sizeof text, "%s%.*f", value < 0 ? "-" : "", power > 0 ? power : 0, std::ldexp(1.0, -power));
  return text;
}

}  // namespace

std::string CQLParserBase::productText(const std::string& l, const std::string& op, const std::string& r, int kind,
                                       int type, const std::string& src) {
  // Types 3 and 5, text and truth value, cannot be operands. The error is recorded and the text is
  // still built.
  if (type == 3 || type == 5) addInvalidNameError(src, lastToken());
  if (op == "/" && kind == 0) {
    if (r == "0" || r == "0.0") addError(r, lastToken(), "MCPE_ERRSTR_DIVIDEBY0");
    const std::string reciprocal = powerOfTwoReciprocal(r);
    // With the divisor 4, "x / 4" leaves as "x *(Number)0.25", while a divisor of 10 keeps its
    // division. A zero divisor has no reciprocal, so it also falls through to the division after
    // its error.
    if (!reciprocal.empty()) return l + " *(Number)" + reciprocal;
    return l + " " + op + "(Number)" + r;
  }
  return l + " " + op + " " + r;
}

// Builds the call of a library function that needs its own instance in the state structure. Both
// operands are first made into price arguments, and the same argument text goes to the instance
// record and to the call.
std::string CQLParserBase::crossCall(const std::string& function, const std::string& l, const std::string& r) {
  std::string args = makePriceArgument(l) + ", " + makePriceArgument(r);
  std::string instance = newCallInstance(function, "0", args);
  // "0" is the value that finishInputCall takes as no bar offset.
  m_strCallArg = "0";
  return "lfn_" + function + "_call(env, S(" + instance + "), " + m_strCallArg + ", " + args + ")";
}

std::string CQLParserBase::inputComparisonText(const std::string& l, int tl, const std::string& op,
                                               const std::string& sc, const std::string& r, int tr) {
  // sc is the comparison code handed to q2_str_compare; when it is empty, the operator has no form
  // for two texts.
  if (tl == 3 && tr == 3) {
    if (sc.empty()) addError(r, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
    return " q2_str_compare(env, " + sc + ", " + l + ", " + r + ") ";
  }
  // Without a comparison code the operator is itself the name of a library function, and both
  // sides must be numbers of type 1. Every other operator becomes a plain C comparison.
  if (sc.empty()) {
    if (tl != 1) addTypeMismatchError(l, lastToken(), 1, tl);
    if (tr != 1) addTypeMismatchError(r, lastToken(), 1, tr);
    return crossCall(op, l, r);
  }
  return l + " " + op + " " + r;
}

// Records one parameter by adding one element to each of six parallel vectors, so an index means
// the same parameter in all of them. The type and source text come from m_nExprType and
// m_strStmtText, so this must run before another expression overwrites them. A name already
// defined is reported but still recorded, which keeps the vectors in step.
void CQLParserBase::addIndicatorParameter(antlr::RefToken id, const std::string& init, antlr::RefToken first) {
  int type = m_nExprType;
  std::string name = toLowerName(id->getText());
  if (isDefinedName(name)) addError(name, id, "MCPE_ERRSTR_DEFINEDNAME");
  antlr::RefToken last = lastToken();
  char position[64];
  snprintf(position, sizeof position, "%d,%d-%d,%d", first->getLine(), first->getColumn(), last->getLine(),
           last->getColumn() + static_cast<int>(last->getText().size()) - 1);
  m_vecParamName.push_back(toCIdentifier(name));
  m_vecParamType.push_back(type);
  m_vecParamInit.push_back(init);
  m_vecParamValue.push_back(m_strStmtText);
  m_vecParamOrgName.push_back(id->getText());
  m_vecParamPosition.push_back(position);
}

std::string CQLParserBase::inputIndexName(const std::string& name) {
  // An unknown name is reported but still gets a C name, so that building the text can go on.
  if (!isDefinedName(name)) {
    addInvalidNameError(name, lastToken());
    return cNameOf(name);
  }
  return getVarRef(name);
}

// Handles a bare name in a default value, which can only be a built-in called without arguments.
// The form code of its entry decides which fixed arguments the call gets and whether the name is
// allowed here at all.
std::string CQLParserBase::inputName(antlr::RefToken id) {
  m_strStmtText += id->getText() + " ";
  m_strExprText = id->getText();
  std::string n = toLowerName(id->getText());
  m_nExprKind = 2;
  auto builtin = s_mapBuiltinFunc.find(n);
  if (builtin == s_mapBuiltinFunc.end()) {
    addError(n, lastToken(), "MCPE_ERRSTR_VARNOTPERMITTED");
    return "";
  }
  const std::vector<int>& list = builtin->second;
  if (list.empty()) {
    addInvalidNameError(n, lastToken());
    return "";
  }
  int form = list[0];
  int result = list.size() > 1 ? list[1] : 0;
  std::string data = std::to_string(m_nDataNo);
  if (form == 1) {
    m_nExprType = result;
    return "q2_" + n + "(env, " + data + ")";
  }
  if (form == 4) {
    m_nExprType = result;
    return " q2_" + n + "(env, " + data + ", 0) ";
  }
  if (form == 8) {
    if (n == "setexitonclose") {
      m_nAttrSet |= 0x40 | 0x100;
      return " q2_" + n + "(env, 0) ";
    }
    addError(n, lastToken(), "MCPE_ERRSTR_PARAMCOUNT");
    return "";
  }
  bool known = form == 3 || form == 5 || form == 7 || form == 10;
  // A list longer than two numbers carries parameter types, so for these forms the name alone is
  // refused.
  if (!known || list.size() != 2) {
    addInvalidNameError(n, lastToken());
    return "";
  }
  // Of the four forms left, an indicator may use form 3; the others are reported as belonging to
  // signals.
  if (form != 3 && m_nKind == 2) addError(n, lastToken(), "MCPE_ERRSTR_SIGNALONLY");
  if (form == 10) m_nAttrSet |= exitSideBits(n, true);
  m_nExprType = result;
  return form == 7 ? " q2_" + n + "(env, 0) " : " q2_" + n + "(env) ";
}

std::string CQLParserBase::finishInputCall(const std::string& n, antlr::RefToken nameToken, antlr::RefToken closing,
                                           const std::string& argsSource, const QLArgList& args, bool indexed) {
  // This test must come first: past it, a name that is not in the user table is taken to be in the
  // built-in table, and its iterator is dereferenced unchecked.
  if (isUndefinedFunction(n, closing, argsSource)) return "";
  auto user = s_mapUserFunc.find(n);
  auto builtin = s_mapBuiltinFunc.find(n);
  // The user table is asked first, so a user function hides a built-in of the same name.
  if (user != s_mapUserFunc.end()) {
    const std::vector<int>& list = user->second;
    std::string extra;
    // A user entry has no form code: it starts with the return type, and the parameter types
    // follow. The entry 1, 1, 2 thus returns type 1 and takes two arguments.
    bool fits = !list.empty() && args.vecCText.size() == list.size() - 1;
    if (!fits) addError(n, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
    for (size_t i = 0; i < args.vecCText.size(); ++i) {
      // After a wrong count no parameter can be matched to an argument, so type 0 switches off the
      // type check and the price wrapping.
      int p = fits ? list[i + 1] : 0;
      int ta = args.vecType[i];
      if ((p == 1 || p == 2) && (ta == 3 || ta == 5)) addTypeMismatchError(args.vecCText[i], args.vecToken[i], p, ta);
      extra += (i ? ", " : "") + (p == 1 ? makePriceArgument(args.vecCText[i]) : args.vecCText[i]);
    }
    std::string instance = newCallInstance(n, indexed ? "1" : "0", extra);
    m_nExprType = list.empty() ? 0 : list[0];
    return userCallText(n, instance, args.vecCText.empty() ? std::string() : extra);
  }
  const std::vector<int>& entry = builtin->second;
  std::string text;
  int type = entry.size() > 1 ? entry[1] : 0;
  if (entry.empty()) {
    if (!args.vecCText.empty()) addError(n, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
  } else {
    int form = entry[0];
    if (!checkArgCount(entry, args.vecType, form)) addError(n, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
    if (!checkArgTypes(entry, args.vecType, form)) addError(n, nameToken, "MCPE_ERRSTR_INVALIDTYPE");
    text = inputBuiltinCall(entry, n, nameToken, args, type);
  }
  // Assigned after the call text is built, because inputBuiltinCall receives type by reference and
  // may hand it on to makeBuiltinCall.
  m_nExprType = type;
  // With a bar offset the result goes into a temporary series first and is read back from there.
  // For offset 3 and temporary t the text is "( V(t) = (call) , VNF(t, 3))".
  if (!m_strCallArg.empty() && m_strCallArg != "0") {
    std::string q = newSeriesTemp(type);
    text = "( V(" + q + ") = (" + text + ") , VNF(" + q + ", " + m_strCallArg + "))";
  }
  return text;
}

// The call text of a built-in inside a default value.
std::string CQLParserBase::inputBuiltinCall(const std::vector<int>& entry, const std::string& n,
                                            antlr::RefToken nameToken, const QLArgList& args, int& type) {
  int form = entry[0];
  std::string head = "q2_" + n + "(env";
  if (form == 1) {
    std::string data = std::to_string(m_nDataNo);
    return args.vecCText.empty() ? head + ", " + data + ")" : head + ", " + data + ", " + args.sJoined + ")";
  }
  if (form != 9) return makeBuiltinCall(entry, n, n, args, nameToken, type);
  // checkArgCount has already reported the missing argument; leaving here keeps vecSource[0] from
  // being read in an empty list.
  if (args.vecCText.empty()) return head + ")";
  // The file name is taken from the source text, not the C text, and must be a quoted literal, so
  // a computed name is an error.
  const std::string& file = args.vecSource[0];
  bool quoted = file.size() >= 2 && file.front() == '"' && file.back() == '"';
  if (!quoted) addError(file, args.vecToken[0], "MCPE_ERRSTR_FILENAME");
  if (n == "deletefile") {
    if (args.vecCText.size() > 1) addError(n, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
    return head + ", " + file + ")";
  }
  return head + ", " + file + " " + makeVarArgList(args, 9, nameToken) + ")";
}
