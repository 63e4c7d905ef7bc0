// The per-bar functions of the generated module: call and set functions of
// user functions and of indicators and signals, and the parameter texts.
#include <iostream>

#include "QLParserBase.h"
#include "QLSjis.h"

namespace {

// The entry and exit lines of indicators (kind 2) and signals (kind 3).
const char* moduleMacro(int kind) { return kind == 3 ? "LSI" : "LID"; }

}  // namespace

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
    text += makeFirstBarInits() + makeIntLocals() + "//--->\r\n\r\n" + m_strBody + "//<---\r\n\r\n" + "\r\n";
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
