// Indexed references, calls of user and built-in functions, the call forms
// of built-ins and the price-argument form of user-function arguments.
#include <cstdlib>
#include <cstring>

#include "QLParserBase.h"

// Turns indexed names and calls into the C text of the generated module and records errors for
// those that do not fit. A call's arguments are gathered by addArgument and handed to
// finishFunctionCall, which sends user functions through userArgument and userCallText and
// built-ins through makeBuiltinCall; finishIndexedReference handles a name followed by indexes.
// The type of the finished expression is left in m_nExprType, where addArgument picks it up for
// the next argument. m_strCallArg holds the offset a call is read at, and m_nAttrSet collects
// attribute bits along the way. Most errors are recorded without stopping, so text is still
// returned after them.
std::string CQLParserBase::finishIndexedReference(const std::string& n, const std::vector<std::string>& indexes,
                                                  const std::vector<int>& kinds, const std::string& src) {
  const std::string x = cNameOf(n);
  // At least one index must be present, as the first is read without a test.
  const std::string& i = indexes[0];
  QLArrayRecord* rec = arrayRecordOf(n);
  // For names that turn out to be functions this is provisional: the branches below replace it
  // with the type from their table.
  int type = isFunctionResult(n) ? m_nReturnType : isDataSeriesBuiltin(n) ? 1 : rec ? rec->nElementType : typeOfName(n);
  checkLiteralIndexes(rec, indexes, kinds, src, true);
  std::string text;
  if (isFunctionResult(n)) {
    m_bFuncNameRead = true;
    text = "VNF(s_ret, " + i + ")";
  } else if (isDataSeriesBuiltin(n)) {
    // With data number 0 and index 3 this gives "q2_<name>(env, 0, 3)", the form noteRead in
    // CallSetFunc.cpp looks for when it works out a body's reach.
    text = " q2_" + n + "(env, " + std::to_string(m_nDataNo) + ", " + i + ") ";
  } else if (rec) {
    // With a wrong number of indexes the offset stays "0" and flatIndex is not called, so it is
    // given one index per dimension.
    std::string offset = "0";
    if (static_cast<int>(indexes.size()) != rec->nDimension || indexes.size() != rec->vecDims.size())
      addError(indexes.back(), lastToken(), "MCPE_ERRSTR_UNEXPECTEDINDEXNUM");
    else
      offset = flatIndex(rec, indexes);
    text = std::string(" ") + QLC::arrayMacroName(2) + "(env, " + getVarRef(n) + ", " + offset + ", __" + x + "_size) ";
  } else if (isRefParameter(n)) {
    getSeriesMember(n, type);
    text = "VNR(" + x + ", " + i + ")";
  } else if (isParameter(n)) {
    getSeriesMember(n, type);
    // A type 1 parameter arrives as a value, an offset __n_ and a price kind __t_ (see lfnParams).
    // The caller's offset is added to the index: if the argument was a close read at offset 3,
    // then index 2 on the parameter reads offset 5.
    text = type == 1 ? "VNP2(" + x + ", __t_" + x + ", " + i + "+__n_" + x + ")" : "VNP(" + x + ", " + i + ")";
  } else if (isVariable(n)) {
    getSeriesMember(n, type);
    // This flag makes makeLfnFunc write LFN_ENTRYFORSERIES in place of LFN_ENTRY; reading back a
    // variable needs it as much as reading back the function's own result.
    m_bFuncNameRead = true;
    text = "VNL(" + x + ", " + i + ")";
  } else if (isLoopCounter(n)) {
    addInvalidNameError(src, lastToken());
  } else if (s_mapUserFunc.count(n)) {
    // Entry 0 is the result type and the rest are parameters, so a list longer than one means the
    // function needs arguments that an index alone cannot supply.
    const std::vector<int>& list = s_mapUserFunc[n];
    if (indexes.size() > 1 || list.size() > 1) addError(src, lastToken(), "MCPE_ERRSTR_PARAMCOUNT");
    std::string instance = newCallInstance(n, "1", "");
    m_strCallArg = i;
    type = list.empty() ? 0 : list[0];
    text = "lfn_" + n + "_call(env, S(" + instance + "), " + i + ")";
  } else if (s_mapBuiltinFunc.count(n)) {
    const std::vector<int>& entry = s_mapBuiltinFunc[n];
    QLArgList none;
    text = makeBuiltinCall(entry, n, src, none, lastToken(), type);
    if (indexes.size() > 1) {
      addError(src, lastToken(), "MCPE_ERRSTR_PARAMCOUNT");
    } else {
      int form = entry.empty() ? 0 : entry[0];
      if (!checkArgCount(entry, none.vecType, form)) addError(src, lastToken(), "MCPE_ERRSTR_PARAMCOUNT");
      if (!checkArgTypes(entry, none.vecType, form)) addError(src, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
      std::string q = newSeriesTemp(type);
      // The call yields one value, so it is stored in a series of its own and the earlier value is
      // read from there, in one comma expression: store first, then read at offset i.
      text = "( V(" + q + ") = (" + text + ") , VNF(" + q + ", " + i + "))";
    }
  } else {
    if (hasDoubleByteSpace(n)) addError(m_strExprText, lastToken(), "MCPE_ERRSTR_PLSPACE");
    addError(m_strExprText, lastToken(), "MCPE_ERRSTR_UNDEFINEDVAR");
  }
  m_nExprType = type;
  return text;
}

// Must run right after the argument's expression is finished, because its type and source are
// taken from m_nExprType and m_strExprText, which the next expression replaces. The vectors grow
// together, so one index finds the C text, type, token and source of the same argument.
void CQLParserBase::addArgument(QLArgList& args, const std::string& cText, antlr::RefToken first,
                                std::string& joined, const char* separator) {
  bool firstArg = args.vecCText.empty();
  args.sJoined += (firstArg ? "" : ", ") + cText;
  joined += (firstArg ? "" : separator) + m_strExprText;
  args.vecCText.push_back(cText);
  args.vecType.push_back(m_nExprType);
  args.vecToken.push_back(first);
  args.vecSource.push_back(trimNumberText(m_strExprText));
}

// The converted argument of a user-function parameter of type p.
std::string CQLParserBase::userArgument(int p, const QLArgList& args, size_t i) {
  const std::string& a = args.vecCText[i];
  int ta = args.vecType[i];
  const std::string& sa = args.vecSource[i];
  antlr::RefToken k = args.vecToken[i];
  // A mismatch is recorded but the text is still produced. For type 1 a single argument becomes
  // three, as lfnParams declares three parameters for it.
  if (p == 1 || p == 2) {
    if (ta == 3 || ta == 5) addTypeMismatchError(sa, k, p, ta);
    return p == 1 ? makePriceArgument(a) : a;
  }
  if (QLC::isArrayType(p)) {
    // Looked up by the source text, since the C text may carry a mapped name. The dimensions
    // follow the array because the callee declares an int for each of them.
    QLArrayRecord* rec = arrayRecordOf(trimSpaces(sa));
    if (!rec) {
      if (hasDoubleByteSpace(sa)) addError(sa, k, "MCPE_ERRSTR_PLSPACE");
      addError(sa, k, "MCPE_ERRSTR_UNDEFINEDARRAYNAME");
      return a;
    }
    return getVarRef(trimSpaces(sa)) + ", " + arrayDimsText(trimSpaces(sa));
  }
  // Passes the variable's address and its series member, matching the pointer and s_ parameter in
  // lfnParams. The callee works on a copy and writes it back through the pointer at its end.
  if (QLC::isRefType(p)) {
    std::string name = trimSpaces(sa);
    std::string ref = getVarRef(name);
    if (ref.empty()) addError(sa, k, "MCPE_REFTYPE_NOTALLOW");
    return "&" + ref + ", self->" + getSeriesMember(name, p);
  }
  return a;
}

// Strips blanks only, not tabs; a text of nothing but blanks becomes empty.
std::string CQLParserBase::trimSpaces(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

std::string CQLParserBase::finishFunctionCall(const std::string& n, antlr::RefToken nameToken,
                                              antlr::RefToken closing, const std::string& argsSource,
                                              const QLArgList& args, bool indexed) {
  const std::string nameSrc = " " + nameToken->getText();
  if (!isAllowedCallName(n)) addInvalidNameError(nameSrc, nameToken);
  if (isDefinedName(n)) addError(nameSrc, nameToken, "MCPE_ERRSTR_VARNOTFUNC");
  // Must come before the lookups are used: past this point the name is in at least one table, so
  // builtin is valid whenever user is not found. A name in both tables is treated as a user
  // function.
  if (isUndefinedFunction(n, closing, argsSource)) return "";
  auto user = s_mapUserFunc.find(n);
  auto builtin = s_mapBuiltinFunc.find(n);
  if (user == s_mapUserFunc.end()) {
    const std::vector<int>& entry = builtin->second;
    int type = entry.size() > 1 ? entry[1] : 0;
    std::string text;
    if (!entry.empty()) {
      if (!checkArgCount(entry, args.vecType, entry[0])) addError(nameSrc, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
      if (!checkArgTypes(entry, args.vecType, entry[0])) addError(nameSrc, nameToken, "MCPE_ERRSTR_INVALIDTYPE");
      text = makeBuiltinCall(entry, n, nameSrc, args, nameToken, type);
      if (n == "alert") m_nAttrSet |= 0x10;
    } else if (!args.vecCText.empty()) {
      addError(nameSrc, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
    }
    // An offset other than "0" asks for an earlier value, which is read through a series temporary
    // as in finishIndexedReference.
    if (m_strCallArg != "0") {
      std::string q = newSeriesTemp(type);
      text = "( V(" + q + ") = (" + text + ") , VNF(" + q + ", " + m_strCallArg + "))";
    }
    m_nExprType = type;
    return text;
  }
  const std::vector<int>& list = user->second;
  std::string extra;
  // The empty list is tested first because size() - 1 would wrap around. On a wrong count the
  // arguments are joined unconverted, as list[i + 1] might not exist for each of them.
  if (list.empty() || args.vecCText.size() != list.size() - 1) {
    addError(nameSrc, nameToken, "MCPE_ERRSTR_PARAMCOUNT");
    extra = args.sJoined;
  } else {
    for (size_t i = 0; i < args.vecCText.size(); ++i)
      extra += (i ? ", " : "") + userArgument(list[i + 1], args, i);
  }
  std::string instance = newCallInstance(n, indexed ? "1" : "0", extra);
  m_nExprType = list.empty() ? 0 : list[0];
  return userCallText(n, instance, args.vecCText.empty() ? std::string() : extra);
}

// Reports the error itself and sets the type to 0, so the caller has nothing left to do but
// return.
bool CQLParserBase::isUndefinedFunction(const std::string& n, antlr::RefToken closing, const std::string& argsSource) {
  if (s_mapUserFunc.count(n) || s_mapBuiltinFunc.count(n)) return false;
  if (hasDoubleByteSpace(n)) addError(argsSource, closing, "MCPE_ERRSTR_PLSPACE");
  addError(argsSource, closing, "MCPE_ERRSTR_UNDEFINEDFUN");
  m_nExprType = 0;
  return true;
}

// Without arguments the call ends after the offset, as in "lfn_f_call(env, S(c), 0)", so no stray
// comma is left.
std::string CQLParserBase::userCallText(const std::string& n, const std::string& instance, const std::string& extra) {
  std::string head = "lfn_" + n + "_call(env, S(" + instance + "), " + m_strCallArg;
  return extra.empty() ? head + ")" : head + ", " + extra + ")";
}

// The table entry gives the call form first and the result type second; parameter data follows.
// The form decides how the arguments are laid out and which defaults fill in for missing ones.
std::string CQLParserBase::makeBuiltinCall(const std::vector<int>& entry, const std::string& n,
                                           const std::string& detail, const QLArgList& args, antlr::RefToken token,
                                           int& resultType) {
  int form = entry.empty() ? 0 : entry[0];
  resultType = entry.size() > 1 ? entry[1] : 0;
  const std::string& a = args.sJoined;
  bool hasArgs = !args.vecCText.empty();
  // These forms are refused in indicators (kind 2) and give empty text there.
  bool signalOnly = form == 5 || form == 7 || form == 8 || form == 10;
  if (signalOnly && m_nKind == 2) {
    addError(detail, token, "MCPE_ERRSTR_SIGNALONLY");
    return "";
  }
  std::string head = "q2_" + n + "(env";
  switch (form) {
    case 1:
      return head + ", " + std::to_string(m_nDataNo) + ")";
    case 2:
      // No comma is written before the list, here or in forms 6 and 9, so makeVarArgList has to
      // supply it.
      return head + " " + makeVarArgList(args, 2, token) + ")";
    case 3:
    case 5:
      return hasArgs ? head + ", " + a + ")" : head + ")";
    case 4:
      // The result is type 1 whatever the table says. Without arguments the offset is 0, the
      // current bar.
      resultType = 1;
      return head + ", " + std::to_string(m_nDataNo) + ", " + (hasArgs ? a : "0") + ")";
    case 6:
      return head + " " + makeVarArgList(args, 6, token) + ")";
    case 7:
      return hasArgs ? head + ", " + a + ")" : head + ", 0)";
    case 8:
      return builtinExitCall(entry, n, detail, args, token);
    case 9: {
      // The file name goes out apart from the other arguments because its backslashes must be
      // escaped to survive in a C string literal.
      std::string file = hasArgs ? escapeBackslash(args.vecCText[0]) : std::string();
      if (n == "deletefile") {
        if (args.vecCText.size() > 1) addError(detail, token, "MCPE_ERRSTR_PARAMCOUNT");
        return head + ", " + file + ")";
      }
      return head + ", " + file + " " + makeVarArgList(args, 9, token) + ")";
    }
    case 10:
      m_nAttrSet |= exitSideBits(n, false);
      return hasArgs ? head + ", " + a + ")" : head + ")";
    default:
      return "";
  }
}

// Call form 8: a built-in exit with an amount and a position type.
std::string CQLParserBase::builtinExitCall(const std::vector<int>& entry, const std::string& n,
                                           const std::string& detail, const QLArgList& args, antlr::RefToken token) {
  std::string head = "q2_" + n + "(env";
  // Kept signed so that size - 3 can go below zero for a short entry instead of wrapping to a huge
  // value.
  long count = static_cast<long>(args.vecCText.size());
  long size = static_cast<long>(entry.size());
  // atoi judges a leading number only: "-5" is reported, while a variable's name counts as 0 and
  // passes.
  if (count > 0 && atoi(args.vecCText[0].c_str()) < 0) {
    addErrorFormat(detail, token, "MCPE_ERRSTR_ARGTYPEMISMATCH", 1);
    addError(detail, token, "MCPE_ERRSTR_MONEYTYPEERROR");
  }
  if (count == 0) {
    m_nAttrSet |= 0x40 | 0x100;
    return head + ", 0)";
  }
  // One argument short of the full list means the position type was left out: 0 is written for it
  // and both side bits are set. An entry of four values has two parameters, so one argument ends
  // up here and two go to the test below.
  if (size - 3 == count) {
    m_nAttrSet |= 0x40 | 0x100;
    return head + ", " + args.sJoined + ", 0)";
  }
  if (size - 2 == count) {
    // The position type has to be a literal 1 or 2; the text of a variable converts to 0 and is
    // reported.
    int side = atoi(args.vecCText.back().c_str());
    if (side == 1) {
      m_nAttrSet |= 0x40;
    } else if (side == 2) {
      m_nAttrSet |= 0x100;
    } else {
      addErrorFormat(detail, token, "MCPE_ERRSTR_ARGTYPEMISMATCH", static_cast<int>(count));
      addError(detail, token, "MCPE_ERRSTR_EXITTYPEERROR");
    }
  }
  return head + ", " + args.sJoined + ")";
}

// Extends an argument to the three values a type 1 parameter takes: the text, an offset and a
// price kind. "q2_close(env, 0, 3)" gains offset 3 and Q2_CLOSE, while a plain value gains 0 and
// Q2_NUM.
std::string CQLParserBase::makePriceArgument(const std::string& t) {
  std::string norm = trimNumberText(t);
  // Searching from the end demands that the last "q2" is also the first thing in the text, so an
  // expression holding a second q2 call counts as a plain value.
  size_t q2 = norm.rfind("q2");
  if (q2 != 0) return t + ", 0, Q2_NUM";
  // Names are compared as prefixes, so q2_openint has to stand before q2_open or it would be taken
  // for the opening price.
  static const std::pair<const char*, const char*> kPrices[] = {
      {"q2_openint", "Q2_OPENINT"}, {"q2_open", "Q2_OPEN"},   {"q2_high", "Q2_HIGH"},
      {"q2_low", "Q2_LOW"},         {"q2_close", "Q2_CLOSE"}, {"q2_volume", "Q2_VOL"}};
  for (auto& [call, kind] : kPrices) {
    if (norm.compare(0, strlen(call), call) != 0) continue;
    size_t comma = norm.rfind(',');
    size_t paren = norm.rfind(')');
    std::string offset =
        comma != std::string::npos && paren != std::string::npos && paren > comma ? norm.substr(comma + 1, paren - comma - 1) : "";
    return t + ", " + offset + ", " + kind;
  }
  return t + ", 0, Q2_NUM";
}
