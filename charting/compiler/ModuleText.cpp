// The generated C module: variables structure, state structure and the
// assign, init, call and set functions, each re-indented by brace depth.
#include <cctype>
#include <iostream>

#include "QLParserBase.h"
#include "QLSjis.h"

namespace {

std::string lowerFirst(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// Series types are the even codes 2, 4 and 6 for numbers, texts and truth values. For other types
// the null result makes makeInitFunc emit no allocation.
const char* seriesAllocMacro(int seriesType) {
  if (seriesType == 2) return "ALLOC_NUM_SER";
  if (seriesType == 4) return "ALLOC_STR_SER";
  if (seriesType == 6) return "ALLOC_BOOL_SER";
  return nullptr;
}

}  // namespace

// The prefix tells the module kinds apart: 1 is a function, 2 an indicator and any other value a
// signal. stateTypeName follows the same choice, and functionPrefix derives the names of the
// generated functions from it.
std::string CQLParserBase::varTypeName() const {
  const char* prefix = m_nKind == 1 ? "FVar" : m_nKind == 2 ? "IVar" : "SVar";
  return std::string(prefix) + "_" + m_strName;
}

std::string CQLParserBase::stateTypeName() const {
  const char* prefix = m_nKind == 1 ? "Lfn" : m_nKind == 2 ? "Lid" : "Lsi";
  return std::string(prefix) + "_" + m_strName;
}

std::string CQLParserBase::functionPrefix() const { return lowerFirst(stateTypeName()); }

// These texts are C expressions for the generated module, not values used here. Types without a
// default give an empty text.
std::string CQLParserBase::defaultValueText(int type) {
  if (type == 1 || type == 7) return "0";
  if (type == 3) return "q2_str_new(env, \"\")";
  if (type == 5) return "Q2_FALSE";
  return "";
}

// Writes one member per variable in declaration order; arrays get their size from their array
// record. It also stores the structure name in m_strVarStructName.
std::string CQLParserBase::makeVarStruct() {
  std::string members;
  for (size_t i = 0; i < m_vecVarName.size(); ++i) {
    int type = m_vecVarType[i];
    const std::string& name = m_vecVarName[i];
    if (QLC::isArrayType(type))
      members += std::string("    ") + QLC::typeCName(type) + " " + name + "[" + arraySizeText(arrayRecordOf(name)) + "];\r\n";
    else
      members += std::string("    ") + QLC::typeCName(type) + " " + name + ";\r\n";
  }
  // Standard C does not allow a structure without members, so a module without variables gets a
  // placeholder.
  if (m_vecVarName.empty()) members = "int dummy;\r\n";
  std::string vt = varTypeName();
  m_strVarStructName = vt;
  return ReindentSource("typedef struct st_" + lowerFirst(vt) + "\r\n{\r\n" + members + "\r\n} " + vt + ";\r\n\r\n");
}

// How the module's entry and exit copy its variables structure: member by
// member, since the embedded C compiler copies a whole structure through a
// call of memmove. A structure with arrays or many members is copied
// whole; one without variables holds nothing to copy.
std::string CQLParserBase::makeVarCopy() const {
  constexpr size_t kMostCopiedMembers = 16;
  std::string copy;
  // The limit is inclusive: 16 scalar variables are copied one by one, 17 as a whole. One array is
  // enough to end the loop, and the partial copy text is then left unused.
  bool whole = m_vecVarName.size() > kMostCopiedMembers;
  for (size_t i = 0; i < m_vecVarName.size() && !whole; ++i) {
    whole = QLC::isArrayType(m_vecVarType[i]);
    copy += " (__dst)." + m_vecVarName[i] + " = (__src)." + m_vecVarName[i] + ";";
  }
  // Parameter names no variable can have: a member named like a parameter
  // would be replaced by the argument.
  std::string definition = whole ? " Q2_VAR_ASSIGN" : "(__dst, __src) {" + copy + " }";
  // The macro has the same name for every module, so the old definition is removed first; #undef
  // is also valid when there is none.
  return "#undef Q2_VAR_COPY\r\n#define Q2_VAR_COPY" + definition + "\r\n\r\n";
}

// Writes the state kept per instance: series, pointers to the states of called functions, and two
// copies of the variables, v and v1. Those copies are held by value, so the variables structure
// must be defined earlier in the module.
std::string CQLParserBase::makeStateStruct() {
  std::string st = stateTypeName();
  m_strStateStructName = st;
  std::string series = " ";
  for (auto& [name, member] : m_mapSeries)
    series += std::string("    ") + QLC::typeCName(m_mapSeriesType[name]) + "\t" + member + ";\r\n";
  std::string instances = " ";
  for (auto& [instance, function] : m_mapFuncInstance) instances += "    Lfn_" + function + " *" + instance + ";\r\n";
  std::string text = "typedef struct st_" + lowerFirst(st) + "\r\n{\r\n";
  text += std::string(m_nKind == 1 ? "LFN_HEADER;" : "") + "\r\n";
  text += std::string(m_nReturnType > 0 ? "NumSeries s_ret;" : "") + "\r\n";
  text += varTypeName() + " v, v1;" + "\r\n";
  text += series + "\r\n" + instances + "\r\n} " + st + ";\r\n\r\n";
  return ReindentSource(text);
}

// Copies y to x while keeping the reference counts of text variables right. The structure copy
// moves bare pointers, so x's old texts are released before it overwrites them, and after it the
// same member names mean y's texts, which gain a reference.
std::string CQLParserBase::makeAssignFunc() {
  std::string vt = varTypeName();
  std::string release, retain;
  for (size_t i = 0; i < m_vecVarName.size(); ++i) {
    // Type 3 is the counted text type; all other members need nothing beyond the structure copy.
    if (m_vecVarType[i] != 3) continue;
    release += "q2_str_decref(env, x->" + m_vecVarName[i] + ");\r\n";
    retain += "q2_str_addref(env, x->" + m_vecVarName[i] + ");\r\n";
  }
  std::string head = "void " + functionPrefix() + "_assign(Q2_IndEnv* env, " + vt + "* x, " + vt + "* y)";
  return ReindentSource(head + "\r\n{\r\n" + release + "\r\n*x = *y;\r\n\r\n" + retain + "\r\n}\r\n\r\n");
}

std::string CQLParserBase::makeVarInits() {
  std::string text;
  for (size_t i = 0; i < m_vecVarName.size(); ++i) {
    int type = m_vecVarType[i];
    const std::string& name = m_vecVarName[i];
    if (QLC::isArrayType(type)) {
      QLArrayRecord* rec = arrayRecordOf(name);
      // Arrays whose nScope is not 1 are left out, matching makeInitFunc, which declares the
      // __name_size variable used below for scope 1 alone.
      if (!rec || rec->nScope != 1) continue;
      std::string init = rec->sInit.empty() ? defaultValueText(rec->nElementType) : rec->sInit;
      text += std::string(QLC::arrayMacroName(5)) + "(" + name + ", " + init + ", __" + name + "_size);\r\n";
    } else if (type == 1 || type == 7) {
      text += "VAR_INIT(" + name + ", " + defaultValueText(type) + ");\r\n";
    } else if (type == 3) {
      text += "VAR_STR_INIT(" + name + ", " + defaultValueText(type) + ");\r\n";
    } else if (type == 5) {
      text += "VAR_BOOL_INIT(" + name + ", " + defaultValueText(type) + ");\r\n";
    }
  }
  return text.empty() ? text : text + "\r\n";
}

// Joins the pieces of the init function in a fixed order: allocation of the state and its series,
// array sizes, function instances, variable defaults, and the plot list. The sizes must precede
// makeVarInits, whose array macros use them.
std::string CQLParserBase::makeInitFunc() {
  std::string st = stateTypeName();
  static const char* const kAlloc[] = {"", "ALLOC_LFN", "ALLOC_LID", "ALLOC_LSI"};
  std::string a = std::string(kAlloc[m_nKind >= 1 && m_nKind <= 3 ? m_nKind : 2]) + "(" + m_strName + ");\r\n";
  std::string b = m_nKind == 1 ? "ALLOC_NUM_SER(s_ret);\r\n" : "";
  for (auto& [name, member] : m_mapSeries)
    if (const char* macro = seriesAllocMacro(m_mapSeriesType[name])) b += std::string(macro) + "(" + member + ");\r\n";
  std::string c;
  for (auto& [name, rec] : m_mapArray)
    if (rec->nScope == 1) c += "int  __" + name + "_size\t=\t" + arraySizeText(rec) + ";\r\n";
  std::string d = m_nKind == 3 ? "" : "_bar_idx = 1;\r\n";
  std::string e;
  for (auto& [instance, function] : m_mapFuncInstance) {
    auto rec = m_mapCallRec.find(instance);
    // An instance without a call record gets "0" as its last argument.
    std::string arg = rec == m_mapCallRec.end() ? "0" : rec->second->sThirdArg;
    e += "LFN_INIT(" + instance + ", " + function + ", " + arg + ");\r\n";
  }
  if (!e.empty()) e += "\r\n";
  std::string g;
  if (!m_mapPlot.empty()) {
    std::string list;
    for (auto& [number, plot] : m_mapPlot) {
      list += plot.sNumber + ", ";
      // Building the text also merges each plot's kind bits into m_nAttrSet, so the attributes are
      // complete only after this function has run.
      m_nAttrSet |= plot.nKind;
    }
    // The list ends with -1. Each number brings its own comma, so plots 1 and 2 give "1, 2, -1".
    g = "    q2_set_plot_list(env," + list + "-1);\r\n";
  }
  std::string head = st + "* " + functionPrefix() + "_init(Q2_IndEnv* env)";
  return ReindentSource(head + "\r\n{\r\n" + a + b + c + "\r\n" + d + e + makeVarInits() + g +
                        "\r\nreturn self;\r\n} \r\n\r\n");
}

// Declares sizes for the arrays of every scope, unlike makeInitFunc, which takes scope 1 alone.
std::string CQLParserBase::makeArraySizes() {
  std::string text;
  for (auto& [name, rec] : m_mapArray) text += "int  __" + name + "_size\t=\t" + arraySizeText(rec) + ";\r\n";
  return text;
}

std::string CQLParserBase::makeIntLocals() {
  // Without this exit the text would be "int ;", a declaration of nothing.
  if (m_vecLoopCounter.empty()) return "";
  std::string text = "int ";
  for (size_t i = 0; i < m_vecLoopCounter.size(); ++i) text += (i ? ", " : "") + m_vecLoopCounter[i];
  return text + ";\r\n";
}

// Emits the assignments of declared start values, guarded so that they run on bar 1. m_vecVarInit
// runs parallel to m_vecVarName, and texts go through q2_str_assign instead of a plain assignment.
std::string CQLParserBase::makeFirstBarInits() {
  std::string text;
  for (size_t i = 0; i < m_vecVarName.size(); ++i) {
    int type = m_vecVarType[i];
    if (type == 1 || type == 5 || type == 7)
      text += "v." + m_vecVarName[i] + " = " + m_vecVarInit[i] + ";\r\n";
    else if (type == 3)
      text += "q2_str_assign(env, v." + m_vecVarName[i] + ", " + m_vecVarInit[i] + ");\r\n";
  }
  return "if (CURRENTBAR == 1)\r\n{\r\n" + text + "\r\n}\r\n";
}

// Copies a parameter into its series so that earlier bars can be read. A parameter without a
// series needs no store and gives an empty text.
std::string CQLParserBase::makeParamSeriesStore(const std::string& name) {
  auto it = m_mapSeries.find(name);
  if (it == m_mapSeries.end() || it->second.empty()) return "";
  int type = m_mapSeriesType[name];
  if (type == 4) return "q2_str_assign(env, V(" + it->second + "), " + name + ");\r\n";
  return "V(" + it->second + ") = " + name + ";\r\n";
}

// Does the same for variables, whose current value lives in the structure v; variables without a
// series are skipped.
std::string CQLParserBase::makeVarSeriesStore() {
  std::string text;
  for (const std::string& name : m_vecVarName) {
    auto it = m_mapSeries.find(name);
    if (it == m_mapSeries.end()) continue;
    int type = m_mapSeriesType[name];
    if (type == 4)
      text += "q2_str_assign(env, V(" + it->second + "), v." + name + ");\r\n";
    else if (type == 2 || type == 6)
      text += "V(" + it->second + ") = v." + name + ";\r\n";
  }
  return text.empty() ? text : text + "\r\n";
}

// Lists the set call of each function instance, guarded by IF_SHOULD_CALL. Modules other than
// functions also get the label EXIT1 and the handling of the mode.
std::string CQLParserBase::makeShouldCallList() {
  bool module = m_nKind != 1;
  // The mode is set only around the function instances' set calls; a
  // module without any only leaves it cleared, as the pair would.
  std::string text = !module ? ""
                     : m_mapFuncInstance.empty() ? "EXIT1:\r\n"
                                                 : "EXIT1:\r\nq2_set_should_call_mode(env);\r\n";
  for (auto& [instance, function] : m_mapFuncInstance) {
    auto rec = m_mapCallRec.find(instance);
    // Further arguments bring their own leading comma, so an instance without any ends its call
    // after the 0.
    std::string extra = rec == m_mapCallRec.end() || rec->second->sFurtherArgs.empty()
                            ? std::string()
                            : ", " + rec->second->sFurtherArgs;
    text += "IF_SHOULD_CALL(" + instance + ")\r\n    lfn_" + function + "_set(env, S(" + instance + "), 0 " + extra +
            ");\r\n\r\n";
  }
  // Besides clearing the mode, this line gives EXIT1 a statement to stand before when there are no
  // instances, which C requires of a label ahead of a closing brace.
  if (module) text += "q2_reset_should_call_mode(env);\r\n";
  return text;
}

std::string CQLParserBase::mappedNameComments() const {
  std::string text;
  for (auto& [source, cid] : m_mapWideAlias) text += "// " + source + " --> " + cid + "\r\n";
  return text;
}

// The order matters to the C compiler: the state structure embeds the variables structure, and the
// functions use both types. The parts are built one after another because some also change parser
// fields, as makeInitFunc does with m_nAttrSet.
std::string CQLParserBase::moduleText() {
  std::string out = makeVarStruct();
  out += makeVarCopy();
  out += makeStateStruct();
  out += makeAssignFunc();
  out += makeInitFunc();
  out += makeCallFunc();
  out += makeSetFunc();
  return out;
}
