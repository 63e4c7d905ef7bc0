/*
 * Resolves names for the grammar's actions and builds pieces of the C text from them. A source
 * name is lower-cased, then made a legal C identifier, and that form is what the variable,
 * parameter, loop counter and dimension tables are searched for. Type and reference look-ups build
 * on those searches, and the series, array and argument-list helpers build on the types.
 * resetState prepares the tables for a module and copyErrors hands over the errors, so errors must
 * be taken before the next reset.
 */
#include "QLParserBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CompilerMsgDB.h"
#include "MessageFormat.h"
#include "QLSjis.h"

QLFuncCatalog CQLParserBase::s_mapUserFunc;
QLFuncCatalog CQLParserBase::s_mapBuiltinFunc;

CQLParserBase::CQLParserBase(antlr::TokenBuffer& buffer, int k) : antlr::LLkParser(buffer, k) {}
CQLParserBase::CQLParserBase(antlr::TokenStream& stream, int k) : antlr::LLkParser(stream, k) {}
CQLParserBase::CQLParserBase(const antlr::ParserSharedInputState& state, int k)
    : antlr::LLkParser(state, k) {}

CQLParserBase::~CQLParserBase() {
  // The call and array maps hold owning raw pointers, so their records are deleted here.
  for (auto& [name, record] : m_mapCallRec) delete record;
  for (auto& [name, record] : m_mapArray) delete record;
  QLC::ReleaseCompilerMsgDB();
}

void CQLParserBase::copyErrors(ErrorData_vec& to) {
  // Only pointers are copied. Clearing the own list afterwards leaves the receiver as the one
  // holder of the records.
  to.insert(to.end(), m_vecError.begin(), m_vecError.end());
  m_vecError.clear();
}

// Leaves the module kind, the names, the return type and the attribute bits alone, so values given
// through the setters survive a reset.
void CQLParserBase::resetState() {
  m_bFuncNameRead = false;
  m_strVarStructName.clear();
  m_strStateStructName.clear();
  m_strBody.clear();
  m_strStmtText.clear();
  m_strExprText.clear();
  m_nInstanceSerial = 1;
  m_vecParamName.clear();
  m_vecParamType.clear();
  m_vecParamInit.clear();
  m_vecParamValue.clear();
  m_vecParamOrgName.clear();
  m_vecParamPosition.clear();
  m_vecVarName.clear();
  m_vecVarType.clear();
  m_vecVarInit.clear();
  m_vecEntryName.clear();
  m_mapSeries.clear();
  m_mapSeriesType.clear();
  m_mapFuncInstance.clear();
  // The records must be deleted before the map is cleared, because clearing drops only the
  // pointers.
  for (auto& [name, record] : m_mapCallRec) delete record;
  m_mapCallRec.clear();
  for (auto& [name, record] : m_mapArray) delete record;
  m_mapArray.clear();
  m_mapPlot.clear();
  m_mapDefaultPlot.clear();
  m_mapWideAlias.clear();
  m_vecError.clear();
  m_nDataNo = 0;
  m_strCallArg = "0";
  m_nExprKind = 6;
  initCReservedWords();
  m_bNextBar = false;
  m_nNextBarCount = 0;
  m_nArrayTotal = 0;
}

// The words are lower case, which is why toCIdentifier expects a name that has already been
// lower-cased.
void CQLParserBase::initCReservedWords() {
  static const char* const kWords[] = {
      "auto",     "double", "int",      "struct", "break",   "else",   "long",     "switch",
      "case",     "enum",   "register", "typedef", "char",   "extern", "return",   "union",
      "const",    "float",  "short",    "unsigned", "continue", "for", "signed",   "void",
      "default",  "goto",   "sizeof",   "volatile", "do",     "if",     "static",   "while"};
  m_vecCReserved.assign(std::begin(kWords), std::end(kWords));
}

bool CQLParserBase::contains(const NameList& list, const std::string& s) { return list.contains(s); }

std::string CQLParserBase::toLowerName(const std::string& name) const {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    // The second byte of a Shift-JIS character can have the value of an ASCII capital. Changing it
    // would turn the character into another one, so such bytes are skipped.
    if (i > 0 && IsSjisLeadByte(static_cast<unsigned char>(name[i - 1])) && IsSjisTrailByte(c)) continue;
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A C keyword is wrapped in underscores, so "int" becomes "_int_". A name with double-byte or high
// bytes gets a numbered alias, and other names pass unchanged.
std::string CQLParserBase::toCIdentifier(const std::string& n) {
  if (contains(m_vecCReserved, n)) return "_" + n + "_";
  bool wide = std::any_of(n.begin(), n.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c >= 0xA1 && c <= 0xFE;
  });
  if (wide || ContainsSjisChar(n)) return getWideNameAlias(n);
  return n;
}

std::string CQLParserBase::getWideNameAlias(const std::string& n) {
  // The subscript inserts the name before the size is read, so the first alias is "_qn_han_01".
  // Later calls with the same name find the stored alias.
  std::string& alias = m_mapWideAlias[n];
  if (alias.empty()) {
    snprintf(m_szBuf, sizeof m_szBuf, "_qn_han_%02d", static_cast<int>(m_mapWideAlias.size()));
    alias = m_szBuf;
  }
  return alias;
}

// cNameOf may enter a wide name in the alias map, so even a failed look-up can use up an alias
// number.
bool CQLParserBase::isVariable(const std::string& name) { return contains(m_vecVarName, cNameOf(name)); }
bool CQLParserBase::isParameter(const std::string& name) { return contains(m_vecParamName, cNameOf(name)); }
bool CQLParserBase::isLoopCounter(const std::string& name) { return contains(m_vecLoopCounter, cNameOf(name)); }
bool CQLParserBase::isDimensionName(const std::string& name) { return m_mapDimension.count(cNameOf(name)) > 0; }

bool CQLParserBase::isDefinedName(const std::string& name) {
  return isParameter(name) || isVariable(name) || isLoopCounter(name) || isDimensionName(name);
}

bool CQLParserBase::isKnownTarget(const std::string& name) {
  // Unlike isDefinedName this leaves out loop counters and takes in the module's own name, which
  // is compared in lower case and without the C renaming.
  return isParameter(name) || isVariable(name) || toLowerName(name) == m_strName || isDimensionName(name);
}

int CQLParserBase::parameterTypeOf(const std::string& name) {
  // For an unknown name indexOf returns the list's size, which fails the bound test and gives 0 as
  // long as the type list is no longer than the name list.
  size_t i = m_vecParamName.indexOf(cNameOf(name));
  return i < m_vecParamType.size() ? m_vecParamType[i] : 0;
}

bool CQLParserBase::isRefParameter(const std::string& name) {
  return isParameter(name) && QLC::isRefType(parameterTypeOf(name));
}

bool CQLParserBase::isArrayParameter(const std::string& name) {
  return isParameter(name) && QLC::isArrayType(parameterTypeOf(name));
}

bool CQLParserBase::isEntryName(const std::string& name) const { return contains(m_vecEntryName, name); }

bool CQLParserBase::isBuiltinFunction(const std::string& name) const { return s_mapBuiltinFunc.count(name) > 0; }

bool CQLParserBase::isAllowedCallName(const std::string& n) const {
  // Plot names are refused only in modules of kind 1. The comparison is exact, so the name has to
  // come in lower case.
  if (m_nKind != 1) return true;
  return n != "plot" && n != "plot1" && n != "plot2" && n != "plot3" && n != "plot4";
}

// Loop counters come first and stay bare, a variable "x" becomes "v.x", and a reference parameter
// "x" becomes "p_x". An empty string means that the name is unknown.
std::string CQLParserBase::getVarRef(const std::string& name) {
  std::string c = cNameOf(name);
  if (contains(m_vecLoopCounter, c)) return c;
  if (contains(m_vecVarName, c)) return "v." + c;
  if (contains(m_vecParamName, c)) return isRefParameter(name) ? "p_" + c : c;
  if (m_mapDimension.count(c)) return c;
  return "";
}

// Later tests override earlier ones, so a dimension name gives 7 even if it is also a variable,
// and inside a function its own name gives the return type. An unknown name gives 0.
int CQLParserBase::typeOfName(const std::string& name) {
  std::string c = cNameOf(name);
  int type = 0;
  size_t var = m_vecVarName.indexOf(c);
  if (var < m_vecVarType.size()) type = m_vecVarType[var];
  if (contains(m_vecParamName, c)) type = parameterTypeOf(name);
  if (contains(m_vecLoopCounter, c)) type = 1;
  if (m_mapDimension.count(c)) type = 7;
  if (m_nKind == 1 && m_strName == c) type = m_nReturnType;
  return type;
}

bool CQLParserBase::isSeriesName(const std::string& name) {
  int t = typeOfName(toLowerName(name));
  return t == 2 || t == 4 || t == 6;
}

bool CQLParserBase::isRefName(const std::string& name) { return QLC::isRefType(typeOfName(toLowerName(name))); }

std::string CQLParserBase::getSeriesMember(const std::string& name, int type) {
  std::string c = cNameOf(name);
  snprintf(m_szBuf, sizeof m_szBuf, "%s%s", "s_", c.c_str());
  std::string s = m_szBuf;
  // Names of a reference type get their member name without being entered in m_mapSeries; others
  // are entered once, and the type of the first call is kept.
  if (QLC::isRefType(type)) return s;
  if (!m_mapSeries.count(c)) {
    m_mapSeries[c] = s;
    m_mapSeriesType[c] = QLC::seriesTypeOf(type);
  }
  return m_mapSeries[c];
}

std::string CQLParserBase::newSeriesTemp(int type) {
  // The number is the current size of the map. Each call adds an entry, so the next temporary gets
  // a higher number; with two entries present the name is "s_qntmp_2".
  snprintf(m_szBuf, sizeof m_szBuf, "s_qntmp_%d", static_cast<int>(m_mapSeries.size()));
  std::string t = m_szBuf;
  m_mapSeries[t] = t;
  m_mapSeriesType[t] = QLC::seriesTypeOf(type);
  return t;
}

// Tries the C name first and the plain lower-case name second, and returns null when neither is
// known.
QLArrayRecord* CQLParserBase::arrayRecordOf(const std::string& name) {
  auto it = m_mapArray.find(cNameOf(name));
  if (it == m_mapArray.end()) it = m_mapArray.find(toLowerName(name));
  return it == m_mapArray.end() ? nullptr : it->second;
}

// Drops leading blanks and zeros but keeps the last character and a zero before a point: "007"
// gives "7", "000" gives "0" and "00.5" gives "0.5". Empty text stays empty.
std::string CQLParserBase::trimNumberText(const std::string& text) {
  size_t start = 0;
  while (start + 1 < text.size() && (text[start] == ' ' || text[start] == '0') && text[start + 1] != '.') ++start;
  return text.substr(start);
}

// Works byte by byte, so a backslash value inside a double-byte character is doubled as well.
std::string CQLParserBase::escapeBackslash(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\\') out += c;
  }
  return out;
}

bool CQLParserBase::hasDoubleByteSpace(const std::string& text) { return text.find("\x81\x40") != std::string::npos; }

std::string CQLParserBase::arraySizeText(const QLArrayRecord* record) const {
  if (!record || record->vecDims.empty()) return "";
  // Each dimension text is an upper bound with element 0 included, hence the +1: bounds 10 and 5
  // give "(10+1) * (5+1)", or 66 elements.
  std::string out = "(" + record->vecDims[0] + "+1)";
  for (size_t i = 1; i < record->vecDims.size(); ++i) out += " * (" + record->vecDims[i] + "+1)";
  return out;
}

std::string CQLParserBase::arrayIndexText(const std::string& arrayName, const std::vector<std::string>& indexes) {
  // The name is searched as given, so the caller passes the map's own key. An unknown array or a
  // wrong number of indexes gives "0".
  auto it = m_mapArray.find(arrayName);
  if (it == m_mapArray.end() || indexes.empty() || indexes.size() != it->second->vecDims.size() ||
      static_cast<int>(indexes.size()) != it->second->nDimension)
    return "0";
  // Row-major order, built from the left: indexes i and j with bounds 10 and 5 give "((i) * (5+1)
  // + j)". The first bound is not needed.
  std::string x = indexes[0];
  for (size_t k = 1; k < indexes.size(); ++k)
    x = "((" + x + ") * (" + it->second->vecDims[k] + "+1) + " + indexes[k] + ")";
  return x;
}

std::string CQLParserBase::arrayDimsText(const std::string& arrayName) {
  QLArrayRecord* record = arrayRecordOf(arrayName);
  if (!record) return "";
  std::string out;
  for (size_t i = 0; i < record->vecDims.size(); ++i) out += (i ? ", " : "") + record->vecDims[i];
  return out;
}

// Each argument is preceded by a comma, so the result can follow a fixed argument directly. Kind 2
// casts each value to Number, while kinds 6 and 9 put a type tag before each value; an end marker
// closes the list.
std::string CQLParserBase::makeVarArgList(const QLArgList& args, int listKind, antlr::RefToken token) {
  std::string out;
  for (size_t i = 0; i < args.vecType.size() && i < args.vecCText.size(); ++i) {
    out += ", ";
    int type = args.vecType[i];
    const std::string& text = args.vecCText[i];
    if (listKind == 2) {
      // Kind 2 measures each argument against the type of the first. A mismatch is recorded, but
      // the argument is still written.
      if (!QLC::isAcceptedType(args.vecType[0], type)) addTypeMismatchError(text, token, args.vecType[0], type);
      out += "(Number)" + text;
    } else if (listKind == 6 || listKind == 9) {
      if (listKind == 9 && i == 0) {
        // Kind 9 leaves out its first argument, and clearing also removes the comma just written
        // for it.
        out.clear();
        continue;
      }
      out += std::string(QLC::typeTagText(type)) + ", " + (type == 1 ? "(Number)" + text : text);
    }
  }
  if (listKind == 2) out += ", Q2_VA_NUM_END";
  if (listKind == 6 || listKind == 9) out += ", Q2_PRINT_END";
  return out;
}

void CQLParserBase::setDefaultPlot(const _PlotData& plot) {
  int number = atoi(plot.sNumber.c_str());
  // emplace does not overwrite, so the first default given for a plot number wins.
  m_mapDefaultPlot.emplace(number, plot);
}

void CQLParserBase::mergeDefaultPlots() {
  for (auto& [number, plot] : m_mapDefaultPlot) {
    // A plot the module set itself goes before its default, and negative numbers are ignored. Only
    // defaults that are really used add their kind to the attribute bits.
    if (number < 0 || m_mapPlot.count(number)) continue;
    m_mapPlot[number] = plot;
    m_nAttrSet |= plot.nKind;
  }
}
