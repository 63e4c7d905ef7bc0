// CQLCompiler::Compile: assembles the text, runs the parser's start rule for
// the module kind, turns a stopping error into the compile exception and
// copies the results out of the parser.
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>
#include <antlr/TokenStreamException.hpp>

#include <iostream>
#include <sstream>

#include "CQLLexer.hpp"
#include "CQLParser.hpp"
#include "CompilerMsgDB.h"
#include "FuncCatalog.h"
#include "MessageFormat.h"
#include "QLCompiler.h"

namespace {

const char* moduleTypeName(ModuleType type) {
  if (type == 1) return "Lfn";
  if (type == 2) return "Lid";
  if (type == 3) return "Lsi";
  return "";
}

// A database failure leaves here as MSGDBError; only callers that catch it can fall back to
// another text.
std::string message(const char* key, const std::vector<QLC::MessageArg>& args) {
  return QLC::FormatMessage(QLC::GetCompilerMessage(key), args);
}

// Kinds 2 and 3 have no header in the text, so their C name and kind are handed to the parser
// before its body rule runs. Other kinds go through module_start, which for kind 1 meets the
// header line that Compile puts in front of the source.
void runStartRule(CQLParser& parser, ModuleType type, const std::string& cName) {
  if (type == 2 || type == 3) {
    parser.setCName(cName);
    parser.setModuleKind(type);
    if (type == 2)
      parser.indicator_body();
    else
      parser.signal_body();
    return;
  }
  parser.module_start();
}

}  // namespace

// Returns 0 only when no error was recorded; otherwise it throws. The fields of the last run are
// reset first, but m_nReturnType is kept because it is an input that is passed on to the parser.
int CQLCompiler::Compile(const std::string& source, std::string& out, std::string name, ModuleType type) {
  m_nErrorCode = m_nErrorLine = m_nErrorColumn = m_nAttrSet = 0;
  m_strError.clear();
  m_mapFuncInstance.clear();
  m_strModuleOrgName = name;
  m_strModuleName = GetCName(name);
  m_strModuleType = moduleTypeName(type);
  DeleteErrorVec();

  // The header takes exactly one line, which keepPosition subtracts again. Adding a second line
  // here would shift the reported positions of functions.
  std::string text = type == 1 ? "Function " + m_strModuleName + ";\n" : std::string();
  text += source;
  text += "\r\n";
  std::cout << text << std::endl;

  std::istringstream stream(text);
  CQLLexer lexer(stream);
  CQLParser parser(lexer);
  // Opened ahead of the try block, so a failed open reaches the caller as MSGDBError before any
  // parsing starts.
  QLC::GetCompilerMsgDB();
  parser.setModuleName(name);
  // Both maps are static members shared by all parsers, and the name rules search them, so they
  // must be filled before the start rule runs. Reloading them for each compile also brings in
  // signatures that earlier compiles stored in the catalog.
  CQLParserBase::s_mapUserFunc = QLC::UserFunctionCatalog();
  CQLParserBase::s_mapBuiltinFunc = QLC::BuiltinFunctionCatalog();
  parser.setReturnType(m_nReturnType);
  parser.setAttrSet(m_nAttrSet);

  // Moves the parser's records to the compiler and throws the stopping error.
  auto fail = [&](const std::string& token, int line, int column, int code, const std::string& msg) {
    parser.copyErrors(m_vecErrorData);
    // The exception clones the records of m_vecErrorData and appends the stopping error to its own
    // list, so that error is not in the compiler's vector. Since this is thrown from inside a
    // handler, the catch clauses further down do not take it.
    throw Q2CompileException(name, parser.moduleCode(), token, line, column, code, msg, &m_vecErrorData);
  };
  auto keepPosition = [&](const antlr::RecognitionException& e) {
    m_strError = e.getMessage();
    m_nErrorLine = e.getLine() - (parser.m_nKind == 1 ? 1 : 0);
    m_nErrorColumn = e.getColumn();
  };
  try {
    // The handlers run from derived to base class: the first two exception types are both
    // RecognitionExceptions, so a handler for that base placed earlier would hide them.
    runStartRule(parser, type, m_strModuleName);
  } catch (antlr::NoViableAltException& e) {
    keepPosition(e);
    bool atEnd = !e.token || e.token->getType() == antlr::Token::EOF_TYPE;
    std::string tokenText = e.token ? e.token->getText() : std::string();
    const char* key = atEnd ? "MCPE_EOF_UNEXPECTED" : "MCPE_ERRSTR_VIABLEALT";
    std::string msg;
    // This needs its own try because the sibling handlers do not catch what a handler throws.
    // Without it, an unreadable message would lose the token and position of the syntax error.
    try {
      msg = message(key, {tokenText});
    } catch (const QLC::MSGDBError& db) {
      msg = db.text() + " ==> Message:" + key;
    }
    fail(tokenText, m_nErrorLine, e.getColumn(), -500, msg);
  } catch (antlr::MismatchedTokenException& e) {
    keepPosition(e);
    fail(e.tokenText, m_nErrorLine, m_nErrorColumn, -200,
         message("MCPE_ERRSTR_UNKNOWNTOKEN", {m_nErrorLine, e.tokenText}));
  } catch (antlr::RecognitionException& e) {
    keepPosition(e);
    fail(e.getMessage(), m_nErrorLine, e.getColumn(), -200,
         message("MCPE_ERRSTR_UNKNOWNTOKEN", {m_nErrorLine, m_strError}));
  } catch (antlr::ANTLRException& e) {
    m_strError = e.toString();
    m_nErrorCode = -300;
    fail(e.getMessage(), -1, -1, -300, message("MCPE_ERRSTR_ANTLREXCEPTION", {m_strError}));
  } catch (std::exception& e) {
    m_strError = e.what();
    m_nErrorCode = -100;
    fail("", -1, -1, -100, message("MCPE_ERRSTR_EXCEPTION", {m_strError}));
  } catch (...) {
    m_strError = "catch all: Unknown error";
    m_nErrorCode = -101;
    fail("", -1, -1, -100, message("MCPE_ERRSTR_EXCEPTION", {m_strError}));
  }

  parser.copyErrors(m_vecErrorData);
  out = parser.moduleText();
  if (parser.m_nKind == 1) {
    // The return type comes first and the parameter types follow, the layout bareName reads: a Num
    // function with one Str parameter gives {1, 3}.
    std::vector<int> types{m_nReturnType};
    types.insert(types.end(), parser.m_vecParamType.begin(), parser.m_vecParamType.end());
    auto entry = QLC::UserFunctionCatalog().find(parser.m_strName);
    // Only a function already in the catalog gets its signature updated; an unknown name is not
    // added.
    if (entry != QLC::UserFunctionCatalog().end()) entry->second = types;
    m_strPrototype = parser.makePrototype();
  }
  m_mapFuncInstance.insert(parser.m_mapFuncInstance.begin(), parser.m_mapFuncInstance.end());
  SetPlotMap(parser.m_mapPlot);
  m_strParamStr = parser.m_strStmtText;
  m_strParamPositionStr = parser.m_strParamPositionStr;
  m_strParamNameTypeStr = parser.m_strParamNameTypeStr;
  m_nAttrSet = parser.m_nAttrSet;
  // These are errors the parser recorded without stopping. The text and the other results have
  // already been copied out when this throws.
  if (!m_vecErrorData.empty()) {
    std::string msg = "QL2C Syntax Error!! " + std::to_string(m_vecErrorData.size()) + " errors exists.";
    throw Q2CompileException(-400, msg, &m_vecErrorData);
  }
  return 0;
}
