// Actions of the statement rules: assignments, conditions and for loops.
#include <cstdlib>

#include "QLParserBase.h"

// Settles m_bTargetIsResult and m_nTargetType, which assignmentIndex and finishAssignment read
// later, so it has to run before them for each assignment.
void CQLParserBase::beginAssignment(const std::string& n) {
  const std::string src = m_strExprText;
  m_bTargetIsResult = isFunctionResult(n);
  if (!isKnownTarget(n)) {
    // A name holding a double-byte space is reported twice, first for the space and then as
    // undefined.
    if (hasDoubleByteSpace(n)) addError(src, lastToken(), "MCPE_ERRSTR_PLSPACE");
    addError(src, lastToken(), "MCPE_ERRSTR_UNDEFINEDVAR");
  }
  // The function's own result takes the declared return type and skips the parameter and array
  // lookups below.
  if (m_bTargetIsResult) {
    m_nTargetType = m_nReturnType;
    return;
  }
  if (isParameter(n)) {
    int t = parameterTypeOf(n);
    // Only reference and array parameters may be assigned. After the error the target type is
    // still set, so the value can be checked as well.
    if (!QLC::isRefType(t) && !QLC::isArrayType(t)) addError(src, lastToken(), "MCPE_PARAM_CANTBEASSIGNED");
  }
  QLArrayRecord* rec = arrayRecordOf(n);
  m_nTargetType = rec ? rec->nElementType : typeOfName(n);
}

// Each index must be of type 1 (Number). Position 0 refuses only the function result, while later
// positions need an array.
void CQLParserBase::assignmentIndex(const std::string& n, size_t position) {
  bool array = arrayRecordOf(n) != nullptr && !m_bTargetIsResult;
  if (position == 0) {
    if (m_bTargetIsResult) addError(m_strExprText, lastToken(), "MCPE_ERRSTR_NOTALLOWEDINDEX");
    else if (m_nExprType != 1) addError(m_strExprText, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
    return;
  }
  if (!array) addError(m_strExprText, lastToken(), "MCPE_ERRSTR_NOTALLOWEDINDEX");
  else if (m_nExprType != 1) addError(m_strExprText, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
}

std::string CQLParserBase::finishAssignment(const std::string& n, const std::vector<std::string>& indexes,
                                            const std::vector<int>& kinds, const std::string& value) {
  int valueType = m_nExprType;
  // A target of type 0 (Undefined) takes any value of a known type without a mismatch error.
  if (!(m_nTargetType == 0 && valueType != 0) && !QLC::isAcceptedType(m_nTargetType, valueType))
    addTypeMismatchError(m_strExprText, lastToken(), m_nTargetType, valueType);
  if (m_bTargetIsResult) return "V(s_ret) = " + value;
  QLArrayRecord* rec = arrayRecordOf(n);
  std::string target = getVarRef(n);
  if (rec && !indexes.empty()) {
    checkLiteralIndexes(rec, indexes, kinds, m_strExprText, false);
    std::string offset = "0";
    // Both counts must agree before flatIndex is called. Otherwise the offset stays "0" and the
    // error quotes the indexes after the first: a, b, c gives "b, c".
    if (static_cast<int>(indexes.size()) != rec->nDimension || indexes.size() != rec->vecDims.size()) {
      std::string later;
      for (size_t i = 1; i < indexes.size(); ++i) later += (i > 1 ? ", " : "") + indexes[i];
      addError(later, lastToken(), "MCPE_ERRSTR_UNEXPECTEDINDEXNUM");
    } else {
      offset = flatIndex(rec, indexes);
    }
    m_nExprType = rec->nElementType;
    return std::string(" ") + QLC::arrayMacroName(3) + "(" + target + ", " + offset + ", __" + cNameOf(n) +
           "_size) = " + value + "; ";
  }
  // Strings are assigned through a runtime call, other values by a plain C assignment.
  if (m_nTargetType == 3 && valueType == 3) return "q2_str_assign(env, " + target + ", " + value + ")";
  return target + " = " + value;
}

// The test is for exactly 5 (Boolean), so a BoolSeries (6) is a mismatch too.
void CQLParserBase::checkCondition(const std::string& cText) {
  if (m_nExprType != 5) addTypeMismatchError(cText, lastToken(), 5, m_nExprType);
}

// A name not known yet becomes a new loop counter of type Number. A known one must already be
// Number (1) or int (7).
std::string CQLParserBase::forCounter(const std::string& n) {
  if (isVariable(n) || isParameter(n) || isDimensionName(n) || isLoopCounter(n)) {
    int t = typeOfName(n);
    if (t != 1 && t != 7) addTypeMismatchError(n, lastToken(), 1, t);
  } else {
    m_vecLoopCounter.push_back(cNameOf(n));
    m_nExprType = 1;
  }
  return getVarRef(n);
}

std::string CQLParserBase::forHead(const ForBounds& b) {
  const std::string& v = b.counter;
  int k = b.hasStep ? atoi(b.step.c_str()) : 1;
  if (b.hasStep && b.stepLiteral && k == 0) addError(b.step, b.stepToken, "MCPE_ERRSTR_NOTALLOWED0");
  if (b.fromLiteral && b.toLiteral && b.stepLiteral) {
    int s = atoi(b.from.c_str());
    int e = atoi(b.to.c_str());
    // Falling literal bounds without a step count down: from 10 to 1 gives "i = 10; i >= 1; i +=
    // -1".
    if (s > e && !b.hasStep) k = -1;
    return forHeadText(v, std::to_string(s), std::to_string(e), k, s <= e);
  }
  // With bounds known only at run time, the sign of the literal step picks the comparison: -2
  // gives ">=".
  if (b.stepLiteral) return forHeadText(v, b.from, b.to, k, k >= 0);
  return "for (" + v + "=" + b.from + "; " + v + "<=" + b.to + "; " + v + "+=" + b.step + ")\r\n";
}

std::string CQLParserBase::forHeadText(const std::string& v, const std::string& from, const std::string& to, int step,
                                       bool up) {
  return "for (" + v + " = " + from + "; " + v + (up ? " <= " : " >= ") + to + "; " + v + " += " +
         std::to_string(step) + ")\r\n";
}
