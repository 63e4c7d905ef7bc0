// Actions of the expression rules: comparisons, bare names, indexed
// references, calls of user and built-in functions and their arguments.
#include <cstdlib>
#include <stdexcept>

#include "QLParserBase.h"

void CQLParserBase::consume() {
  // Must be saved before the runtime moves on, as LT(1) is the next token afterwards.
  m_lastToken = LT(1);
  antlr::LLkParser::consume();
}

CQLParserBase::DepthGuard::DepthGuard(CQLParserBase* p) : parser(p) {
  if (++parser->m_nDepth <= kMaxNesting) return;
  --parser->m_nDepth;
  // The destructor does not run after this throw, hence the decrement above. Compile turns the
  // exception into error code -100.
  throw std::runtime_error("the formula is nested too deeply");
}

CQLParserBase::DepthGuard::~DepthGuard() { --parser->m_nDepth; }

// Every call gets a name of its own, fn0, fn1 and so on, even when the function is the same.
// Compile later copies the pairs of instance and function out of the parser.
std::string CQLParserBase::newCallInstance(const std::string& function, const std::string& initArg,
                                           const std::string& extra) {
  std::string instance = "fn" + std::to_string(m_nInstanceSerial++);
  m_mapFuncInstance[instance] = function;
  // For a new name operator[] creates a null entry, whose deletion does nothing; an existing
  // record is freed before it is replaced.
  delete m_mapCallRec[instance];
  m_mapCallRec[instance] = new QLCallRecord{instance, function, initArg, extra};
  return instance;
}

// Two strings become a q2_str_compare call, which needs sc. For other types an empty sc sends the
// comparison through crossCall, which wants Num on both sides; otherwise the operator is written
// between the operands. Type errors are recorded and a text is still returned.
std::string CQLParserBase::comparisonText(const std::string& l, int tl, const std::string& sl, const std::string& op,
                                          const std::string& sc, const std::string& r, int tr,
                                          const std::string& sr) {
  if (tl == 3 && tr == 3) {
    if (sc.empty()) addError(sr, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
    return " q2_str_compare(env, " + sc + ", " + l + ", " + r + ") ";
  }
  if (sc.empty()) {
    if (tl != 1) addTypeMismatchError(sl, lastToken(), 1, tl);
    if (tr != 1) addTypeMismatchError(sr, lastToken(), 1, tr);
    return crossCall(op, l, r);
  }
  // Num and int may be mixed; other types must be equal on both sides, so Bool with Bool passes.
  bool numeric = (tl == 1 || tl == 7) && (tr == 1 || tr == 7);
  if (!numeric && tl != tr) addTypeMismatchError(sl, lastToken(), tl, tr);
  return l + op + r;
}

bool CQLParserBase::isDataSeriesBuiltin(const std::string& name) const {
  auto it = s_mapBuiltinFunc.find(name);
  return it != s_mapBuiltinFunc.end() && !it->second.empty() && it->second[0] == 4;
}

bool CQLParserBase::isFunctionResult(const std::string& name) { return m_nKind == 1 && cNameOf(name) == m_strName; }

// Searches in a fixed order: defined names, the function's own name, user functions, built-in
// functions. A defined name thus hides a function of the same name. A name that cannot be resolved
// records an error and gives an empty text, so that parsing goes on.
std::string CQLParserBase::bareName(const std::string& n) {
  const std::string src = m_strExprText;
  if (isDefinedName(n)) {
    m_nExprType = typeOfName(n);
    return getVarRef(n);
  }
  if (isFunctionResult(n)) {
    addError(src, lastToken(), "MCPE_ERRSTR_RETURNINDEX0");
    return "";
  }
  auto user = s_mapUserFunc.find(n);
  if (user != s_mapUserFunc.end()) {
    const std::vector<int>& list = user->second;
    // A list of one holds just the return type, meaning no parameters; 9 is void, which has no
    // value to use. For a function f with list {1}, the first instance yields "lfn_f_call(env,
    // S(fn0), 0)" of type Num.
    if (list.size() != 1 || list[0] == 9) {
      addInvalidNameError(src, lastToken());
      return "";
    }
    std::string instance = newCallInstance(n, "0", "");
    m_strCallArg = "0";
    m_nExprType = list[0];
    m_nExprKind = 4;
    return "lfn_" + n + "_call(env, S(" + instance + "), 0)";
  }
  auto builtin = s_mapBuiltinFunc.find(n);
  if (builtin == s_mapBuiltinFunc.end()) {
    if (hasDoubleByteSpace(n)) addError(src, lastToken(), "MCPE_ERRSTR_PLSPACE");
    addError(src, lastToken(), "MCPE_ERRSTR_UNDEFINEDVAR");
    return "";
  }
  const std::vector<int>& list = builtin->second;
  if (list.empty()) {
    addInvalidNameError(src, lastToken());
    return "";
  }
  // Built-in lists are laid out differently from user ones: the call form first, then the result
  // type, then the parameters. A size of 2 therefore means no arguments, and {3, 1} gives "
  // q2_name(env) " of type Num.
  int form = list[0];
  int result = list.size() > 1 ? list[1] : 0;
  std::string data = std::to_string(m_nDataNo);
  std::string text;
  // Cleared where no usable call was built, so that m_nExprType is not overwritten.
  bool typed = true;
  if ((form == 5 || form == 8 || form == 10) && m_nKind == 2) addError(src, lastToken(), "MCPE_ERRSTR_SIGNALONLY");
  switch (form) {
    case 1:
      text = "q2_" + n + "(env, " + data + ")";
      break;
    case 4:
      text = " q2_" + n + "(env, " + data + ", 0) ";
      break;
    case 3:
    case 5:
      if (list.size() == 2) {
        text = " q2_" + n + "(env) ";
        m_nExprKind = 4;
      } else {
        addError(src, lastToken(), "MCPE_ERRSTR_PARAMCOUNT");
        typed = false;
      }
      break;
    case 7:
      if (m_nKind != 2) {
        text = " q2_" + n + "(env, 0) ";
        m_nExprKind = 4;
      } else {
        addError(src, lastToken(), "MCPE_ERRSTR_SIGNALONLY");
        typed = false;
      }
      break;
    case 8:
      m_nExprKind = 4;
      if (n == "setexitonclose") {
        text = " q2_" + n + "(env, 0) ";
        // Sets both side bits, the same pair exitSideBits gives for a name without a side; Compile
        // hands them out through m_nAttrSet.
        m_nAttrSet |= 0x40 | 0x100;
      } else {
        addError(src, lastToken(), "MCPE_ERRSTR_PARAMCOUNT");
      }
      break;
    case 10:
      m_nExprKind = 4;
      if (list.size() == 2) {
        text = " q2_" + n + "(env) ";
        m_nAttrSet |= exitSideBits(n, true);
      }
      break;
    default:
      break;
  }
  if (typed) m_nExprType = result;
  return text;
}

// A name ending in lx gives 0x40 and one ending in sx gives 0x100. For the rest the caller chooses
// between both bits and none.
int CQLParserBase::exitSideBits(const std::string& name, bool bothOtherwise) {
  auto endsWith = [&](const char* tail) { return name.size() >= 2 && name.compare(name.size() - 2, 2, tail) == 0; };
  if (endsWith("lx")) return 0x40;
  if (endsWith("sx")) return 0x100;
  return bothOtherwise ? 0x40 | 0x100 : 0;
}

void CQLParserBase::beginIndexedReference(const std::string& name) {
  if (isFunctionResult(name)) m_bFuncNameRead = true;
}

// Needs at least one index, and a dimension for each index after the first. Every dimension holds
// size + 1 elements because index 0 and the size itself are both valid: sizes {4, 9} with indexes
// {2, 3} give "((2) * (9+1) + 3)", which is 23. The first size is never used.
std::string CQLParserBase::flatIndex(const QLArrayRecord* rec, const std::vector<std::string>& indexes) {
  std::string x = indexes[0];
  for (size_t k = 1; k < indexes.size(); ++k) x = "((" + x + ") * (" + rec->vecDims[k] + "+1) + " + indexes[k] + ")";
  return x;
}

// Checks the indexes of kind 0, whose text is read as a number, and only for records with nScope
// 1. Indexes beyond the declared dimensions are reported only when beyondDims is set.
void CQLParserBase::checkLiteralIndexes(const QLArrayRecord* rec, const std::vector<std::string>& indexes,
                                        const std::vector<int>& kinds, const std::string& quote, bool beyondDims) {
  if (!rec || rec->nScope != 1) return;
  for (size_t i = 0; i < indexes.size() && i < kinds.size(); ++i) {
    if (kinds[i] != 0) continue;
    if (i >= rec->vecDims.size()) {
      if (beyondDims) addError(quote, lastToken(), "MCPE_ERRSTR_UNEXPECTEDINDEXNUM");
      continue;
    }
    long value = strtol(indexes[i].c_str(), nullptr, 10);
    long size = strtol(rec->vecDims[i].c_str(), nullptr, 10);
    if (value < 0) addError(quote, lastToken(), "MCPE_ERRSTR_ARRAY_INDEXBELOW0");
    else if (value > size) addError(quote, lastToken(), "MCPE_ERRSTR_ARRAY_INDEXOVERFLOW");
  }
}
