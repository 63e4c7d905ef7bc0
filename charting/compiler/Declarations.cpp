// Helpers of the declaration rules: array dimensions and sizes, dimension
// names of array parameters, parameter type words.
#include <cstdlib>

#include "QLParserBase.h"

namespace {

const long long kArrayLimit = 1000000;

}  // namespace

// Multiplies the size into count, so the caller carries count and tooLarge from one dimension to
// the next. With sizes 1000 and 2000, count reaches 2000000 on the second call and tooLarge is
// set, after which it stays set.
std::string CQLParserBase::arrayDimension(QLArrayRecord* rec, antlr::RefToken size, long long& count,
                                          bool& tooLarge) {
  std::string text = trimNumberText(size->getText());
  // strtoll stops at the largest long long for longer digit strings, so these still fail the limit
  // test below.
  long long value = strtoll(text.c_str(), nullptr, 10);
  if (value == 0) addErrorFormat(rec->sName, size, "MCPE_ERRSTR_ARRAY_INDEXBELOW0", "1000000");
  if (value < 0 || value > kArrayLimit) tooLarge = true;
  // Both factors are at most 1000000 here, so the product cannot overflow a long long.
  if (!tooLarge) {
    count *= value;
    if (count > kArrayLimit || count < 0) tooLarge = true;
  }
  rec->vecDims.push_back(text);
  return text;
}

// Hands rec over to m_mapArray and registers the array even after an error, so the name is known
// to the rest of the source.
void CQLParserBase::finishArray(QLArrayRecord* rec, const std::string& init, const std::string& lastDim,
                                antlr::RefToken last, long long count, bool tooLarge) {
  int dims = static_cast<int>(rec->vecDims.size());
  if (dims < 1 || dims > 10) addError(lastDim, last, "MCPE_ERRSTR_ARRAY_DIMENSION");
  // The limit applies to all arrays of the module together. With 900000 elements in use, an array
  // of 200000 is refused and the total stays at 900000.
  long long total = static_cast<long long>(m_nArrayTotal) + (tooLarge ? 0 : count);
  if (tooLarge || total > kArrayLimit || total < 0) {
    tooLarge = true;
  } else {
    m_nArrayTotal = static_cast<int>(total);
  }
  if (tooLarge) addErrorFormat(lastDim, last, "MCPE_ERRSTR_ARRAY_SIZE", "1000000");
  rec->nDimension = dims;
  rec->nElementType = m_nExprType;
  rec->sInit = init;
  QLArrayRecord*& slot = m_mapArray[rec->sName];
  // A redeclared name replaces and frees its old record; the test keeps a record that is already
  // stored from being deleted.
  if (slot != rec) delete slot;
  slot = rec;
  // These three vectors run in parallel, so each declaration must append to all of them.
  m_vecVarName.push_back(rec->sName);
  m_vecVarInit.push_back(init);
  m_vecVarType.push_back(QLC::arrayTypeOf(m_nExprType, dims));
}

// The name goes into vecDims where a declared array has its size, so flatIndex writes it into the
// generated index as it stands.
void CQLParserBase::addDimensionName(QLArrayRecord* rec, antlr::RefToken dim, const std::string& paramName) {
  std::string name = toLowerName(dim->getText());
  if (isDefinedName(name)) addError(name, dim, "MCPE_ERRSTR_DEFINEDNAME");
  m_mapDimension[name] = paramName;
  rec->vecDims.push_back(name);
}

// Any word not listed here counts as Num.
int CQLParserBase::parameterTypeCode(antlr::RefToken word) const {
  std::string w = toLowerName(word->getText());
  if (w == "str") return 3;
  if (w == "bool") return 5;
  if (w == "numref") return 10;
  if (w == "strref") return 12;
  if (w == "boolref") return 14;
  return 1;
}

std::string CQLParserBase::upperAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
