// The per-bar functions of the generated module: call and set functions of
// user functions and of indicators and signals, and the parameter texts.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <iterator>

#include "QLParserBase.h"
#include "QLSjis.h"

namespace {

// The entry and exit lines of indicators (kind 2) and signals (kind 3).
const char* moduleMacro(int kind) { return kind == 3 ? "LSI" : "LID"; }

bool isNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `word` stands at `at` in `text` as a whole name.
bool nameAt(const std::string& text, size_t at, const std::string& word) {
  if (text.compare(at, word.size(), word) != 0) return false;
  const size_t end = at + word.size();
  return (at == 0 || !isNameByte(text[at - 1])) && (end >= text.size() || !isNameByte(text[end]));
}

// Reads the literal at `at` (blanks before it skipped) and the byte that
// ends it; -1 when no decimal literal of a few digits stands there.
long literalAt(const std::string& text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  size_t digits = 0;
  long value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 6) {
    value = value * 10 + (text[at++] - '0');
    ++digits;
  }
  if (digits == 0 || (at < text.size() && isNameByte(text[at]))) return -1;
  while (at < text.size() && text[at] == ' ') ++at;
  return value;
}

// The offsets a body reads at literal offsets without checks in its clean
// copy: of each price of data 0 (by price id) the offsets 0 .. reach - 1,
// and of the series rings 1 .. series. Larger offsets stay checked, so the
// copy is taken from the early bars on.
struct CleanReach {
  static constexpr long kMostPriceOffset = 63;
  static constexpr long kMostSeriesOffset = 4;  // the ring slots the view keeps
  long price[6] = {};
  long series = 0;
  bool any() const {
    return series > 0 || std::any_of(std::begin(price), std::end(price), [](long r) { return r > 0; });
  }
};

// A price read "q2_<price>(env, 0, <n>)" or a series read "VN?(<name>, <n>)"
// at `at`: its reach noted.
void noteRead(const std::string& text, size_t at, CleanReach& reach) {
  static const std::pair<const char*, int> kPrices[] = {
      {"q2_close", 0}, {"q2_c", 0},      {"q2_open", 1},   {"q2_o", 1},      {"q2_high", 2},    {"q2_h", 2},
      {"q2_low", 3},   {"q2_l", 3},      {"q2_volume", 4}, {"q2_v", 4},      {"q2_openint", 5}, {"q2_i", 5}};
  for (const auto& [name, id] : kPrices) {
    if (!nameAt(text, at, name)) continue;
    size_t pos = at + std::strlen(name);
    if (text.compare(pos, 1, "(") != 0) return;
    ++pos;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (!nameAt(text, pos, "env")) return;
    pos += 3;
    if (text.compare(pos, 1, ",") != 0 || literalAt(text, ++pos) != 0 || text.compare(pos, 1, ",") != 0) return;
    const long offset = literalAt(text, ++pos);
    if (offset >= 0 && offset <= CleanReach::kMostPriceOffset && text.compare(pos, 1, ")") == 0)
      reach.price[id] = std::max(reach.price[id], offset + 1);
    return;
  }
  for (const char* name : {"VNF", "VNL", "VNP", "VNR"}) {
    if (!nameAt(text, at, name)) continue;
    size_t pos = at + 3;
    if (text.compare(pos, 1, "(") != 0) return;
    pos = text.find_first_of(",()", pos + 1);
    if (pos == std::string::npos || text[pos] != ',') return;
    const long offset = literalAt(text, ++pos);
    if (offset >= 1 && offset <= CleanReach::kMostSeriesOffset && text.compare(pos, 1, ")") == 0)
      reach.series = std::max(reach.series, offset);
    return;
  }
}

// A label at the colon at `at`: a name standing where a statement starts
// (after ; { } : or ")" of a condition, after else or do, or first), not a
// case's, a conditional's, a scope's or a bit-field's. Some conditionals
// read as labels, which only keeps their body one.
bool labelAt(const std::string& text, size_t at) {
  if ((at + 1 < text.size() && text[at + 1] == ':') || (at > 0 && text[at - 1] == ':')) return false;
  auto blanksBefore = [&](size_t end) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return end;
  };
  auto nameBefore = [&](size_t end) {
    size_t start = end;
    while (start > 0 && isNameByte(text[start - 1])) --start;
    return start;
  };
  const size_t nameEnd = blanksBefore(at);
  const size_t nameStart = nameBefore(nameEnd);
  if (nameStart == nameEnd || std::isdigit(static_cast<unsigned char>(text[nameStart])) ||
      text.compare(nameStart, nameEnd - nameStart, "default") == 0)
    return false;
  const size_t before = blanksBefore(nameStart);
  if (before == 0 || std::strchr(";{}:)", text[before - 1])) return true;
  const size_t word = nameBefore(before);
  const std::string keyword = text.substr(word, before - word);
  return keyword == "else" || keyword == "do";
}

// What two copies of a body could not share: its own statics and labels
// (inline C lines, or the exit macros that hold one), preprocessor lines
// (a copy could see what the other defined) and the names that count their
// uses or lines.
bool holdsOnce(const std::string& body) {
  bool lineStart = true;
  for (size_t at = 0; at < body.size(); ++at) {
    const char c = body[at];
    if (lineStart && c == '#') return true;
    if (c == '\n')
      lineStart = true;
    else if (c != ' ' && c != '\t' && c != '\r')
      lineStart = false;
    if (c == ':' && labelAt(body, at)) return true;
    for (const char* word : {"static", "__COUNTER__", "__LINE__", "LID_EXIT", "LSI_EXIT", "LFN_EXIT"})
      if (c == word[0] && nameAt(body, at, word)) return true;
  }
  return false;
}

const char* const kPriceIds[] = {"Q2_CLOSE", "Q2_OPEN", "Q2_HIGH", "Q2_LOW", "Q2_VOL", "Q2_OPENINT"};
const char* const kPriceNames[] = {"close", "open", "high", "low", "vol", "openint"};

}  // namespace

// A body whose reads at literal offsets all lie within reaches the view
// shows on most bars runs as two copies: the first, taken when the view's
// clean reaches cover those offsets, reads them without checks (its block's
// reach constants tell the read macros so); the second is the body as it
// is. A body the two copies could not share, or without such reads, stays
// one.
std::string CQLParserBase::bodyCopies(const std::string& body) {
  CleanReach reach;
  for (size_t at = body.find_first_of("qV"); at != std::string::npos; at = body.find_first_of("qV", at + 1))
    noteRead(body, at, reach);
  if (!reach.any() || holdsOnce(body)) return body;
  std::string guard, constants;
  for (int id = 0; id < 6; ++id) {
    if (reach.price[id] == 0) continue;
    const std::string r = std::to_string(reach.price[id]);
    guard += std::string(guard.empty() ? "" : " && ") + "_own_view.clean[" + kPriceIds[id] + "] >= " + r;
    constants += std::string(constants.empty() ? "" : ", ") + "_q2_clean_" + kPriceNames[id] + " = " + r;
  }
  // A price's clean reach is shown during a call only: the bar is the view's.
  const bool inCall = !constants.empty();
  if (reach.series > 0) {
    const std::string s = std::to_string(reach.series);
    guard += std::string(guard.empty() ? "" : " && ") + "_own_view.ring_reach >= " + s;
    constants += std::string(constants.empty() ? "" : ", ") + "_q2_clean_series = " + s;
  }
  if (inCall) constants += ", _q2_clean_bar = 1";
  return "if (" + guard + ")\r\n{\r\nenum { " + constants + " };\r\n" + body + "}\r\nelse\r\n{\r\n" + body +
         "}\r\n";
}

// Parameter list, copy lines and series stores of a function module.
struct CQLParserBase::LfnParams {
  std::string list, copyIn, copyBack, stores, nameTypes;
};

CQLParserBase::LfnParams CQLParserBase::lfnParams() {
  LfnParams p;
  for (size_t i = 0; i < m_vecParamName.size(); ++i) {
    const std::string& n = m_vecParamName[i];
    int t = m_vecParamType[i];
    std::string ctype = QLC::typeCName(t);
    if (QLC::isArrayType(t)) {
      p.list += ", " + ctype + "* " + n;
      if (QLArrayRecord* rec = arrayRecordOf(n))
        for (const std::string& dim : rec->vecDims) p.list += ", int " + dim;
    } else if (QLC::isRefType(t)) {
      p.list += ", " + ctype + "* " + n + ", " + QLC::typeCName(t + 1) + " s_" + n;
      p.copyIn += ctype + " p_" + n + " = *" + n + ";\r\n";
      p.copyBack += "*" + n + " = p_" + n + ";\r\n";
    } else if (t == 1) {
      p.list += ", " + ctype + " " + n + ", " + ctype + " __n_" + n + ", " + ctype + " __t_" + n;
    } else {
      p.list += ", " + ctype + " " + n;
    }
    p.stores += makeParamSeriesStore(n);
    std::string org = i < m_vecParamOrgName.size() ? m_vecParamOrgName[i] : n;
    p.nameTypes += (i ? "," : "") + org + ":" + QLC::typeDisplayName(t);
  }
  return p;
}

std::string CQLParserBase::makeLfnFunc(bool call) {
  LfnParams p = lfnParams();
  if (call) m_strParamNameTypeStr = p.nameTypes;
  bool arrayParam = false;
  for (int t : m_vecParamType) arrayParam |= QLC::isArrayType(t);
  std::string entry = std::string(m_bFuncNameRead ? "LFN_ENTRYFORSERIES(" : "LFN_ENTRY(") + m_strName + ");\r\n";
  std::string body = call || !arrayParam ? m_strBody : std::string();
  std::string block = "//--->\r\n" + body + "\r\n//<---\r\n\r\n";
  std::string head = std::string(QLC::typeCName(m_nReturnType)) + " " + functionPrefix() + (call ? "_call" : "_set") +
                     "(LFN_PARAM_HDR(" + m_strName + ") " + p.list + ")";
  std::string text = head + "\r\n{\r\n" + entry + p.stores + p.copyIn + makeArraySizes() + makeFirstBarInits() +
                     makeIntLocals() + "\r\n" + block + makeVarSeriesStore() + "\r\n";
  if (call) text += p.copyBack;
  text += makeShouldCallList();
  text += call ? "LFN_EXIT(" + m_strName + ");\r\n" : std::string("Exit:\r\n");
  text += "}\r\n\r\n";
  return mappedNameComments() + ReindentSource(text);
}

std::string CQLParserBase::makeIndFunc(bool call) {
  std::string decls, assigns, stores, params, positions, nameTypes;
  for (size_t i = 0; i < m_vecParamName.size(); ++i) {
    const std::string& n = m_vecParamName[i];
    int t = m_vecParamType[i];
    std::string o = i < m_vecParamOrgName.size() ? m_vecParamOrgName[i] : n;
    std::string init = i < m_vecParamInit.size() ? m_vecParamInit[i] : "";
    if (t == 3) {
      decls += std::string(QLC::typeCName(t)) + " " + n + " = q2_str_new(env, \"\");\r\n";
      assigns += "/*PARAM:" + o + "*/ q2_str_assign(env, " + n + ", " + init + ");\r\n";
    } else {
      decls += std::string(QLC::typeCName(t)) + " " + n + ";\r\n";
      assigns += "/*PARAM:" + o + "*/ " + n + " = " + init + ";\r\n";
    }
    stores += makeParamSeriesStore(n);
    params += o + "=" + (i < m_vecParamValue.size() ? m_vecParamValue[i] : "") + "\r\n";
    positions += o + "=" + (i < m_vecParamPosition.size() ? m_vecParamPosition[i] : "") + "\r\n";
    nameTypes += (i ? "," : "") + o + ":" + QLC::typeDisplayName(t);
  }
  decls += "\r\n";
  m_strStmtText = params;
  if (call) {
    m_strParamPositionStr = positions;
    m_strParamNameTypeStr = nameTypes;
  }
  std::string macro = moduleMacro(m_nKind);
  std::string entry = macro + "_ENTRY(" + m_strName + ");\r\n\r\n";
  std::string exitLine = macro + "_EXIT(" + m_strName + ");\r\n";
  std::string nextBar = m_nKind == 3 && m_nNextBarCount > 0 ? "q2_set_nextbar_flag(env);\r\n" : "";
  std::string head = "void " + functionPrefix() + (call ? "_call" : "_set") + "(Q2_IndEnv* env, " + stateTypeName() +
                     "* self)";
  std::string text = head + "\r\n{\r\n" + decls + entry + makeArraySizes() + assigns + stores;
  if (call)
    text += makeFirstBarInits() + makeIntLocals() + "//--->\r\n\r\n" + bodyCopies(m_strBody) + "//<---\r\n\r\n" +
            "\r\n";
  else
    text += "if(CURRENTBAR < 1) goto EXIT1;\r\n\r\n" + makeFirstBarInits() + "\r\n";
  text += makeVarSeriesStore() + makeShouldCallList() + "\r\n\r\n" + nextBar + exitLine + "}\r\n\r\n";
  return mappedNameComments() + ReindentSource(text);
}

std::string CQLParserBase::makeCallFunc() {
  std::cout << "makeCallFunc()   >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>" << std::endl;
  return m_nKind == 1 ? makeLfnFunc(true) : makeIndFunc(true);
}

std::string CQLParserBase::makeSetFunc() {
  std::cout << "makeSetFunc()   >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>" << std::endl;
  return m_nKind == 1 ? makeLfnFunc(false) : makeIndFunc(false);
}
