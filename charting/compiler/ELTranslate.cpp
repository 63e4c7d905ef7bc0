// CQLCompiler::EL2QL: runs the EL lexer and parser over a copy of the source
// and turns what escapes the translation into an error result: the code,
// the compiler's error fields, one error record and the shown text.
#include <antlr/CharInputBuffer.hpp>
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <iostream>
#include <vector>

#include "CELLexer.hpp"
#include "CELParser.hpp"
#include "CompilerMsgDB.h"
#include "ELParserBase.h"
#include "MessageFormat.h"
#include "QLCompiler.h"

namespace {

const char* moduleCode(ModuleType type) {
  if (type == 1) return "lfn";
  if (type == 2) return "lid";
  if (type == 3) return "lsi";
  return "";
}

// The text of a message key; a database that cannot be read gives its own
// error text instead, so that a failed translation still reports.
std::string messageText(const char* key) {
  try {
    return QLC::GetCompilerMessage(key);
  } catch (const QLC::MSGDBError& db) {
    return db.text() + " ==> Message:" + key;
  }
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

int CQLCompiler::EL2QL(const std::string& elSource, std::string& out, std::string name, ModuleType type) {
  std::string moduleName = name;
  for (char& c : moduleName)
    if (c == ' ') c = '_';
  DeleteErrorVec();

  // Records the failure and shows its text; the result stays untouched.
  auto fail = [&](int code, const std::string& token, int line, int column, const std::string& shown) {
    m_nErrorCode = code;
    auto* record = new _ErrorData;
    record->sModuleName = name;
    record->sModuleType = moduleCode(type);
    record->sToken = token;
    record->nLine = line;
    record->nColumn = column;
    record->sErrorMsg = shown;
    record->nErrType = code;
    m_vecErrorData.push_back(record);
    QLC::ShowMessage(shown);
    return code;
  };

  // The lexer reads a private copy of the source bytes, exactly as many as
  // the string holds.
  std::vector<unsigned char> bytes(elSource.begin(), elSource.end());
  antlr::CharInputBuffer unused(nullptr, 0);
  try {
    CELLexer lexer(unused);
    lexer.ReadFrom(bytes.data(), bytes.data() + bytes.size());
    CELParser parser(lexer);
    parser.SetReservedWords(m_vecELReservedWord);
    parser.SetModuleName(moduleName);
    parser.SetModuleType(type);
    std::string text = parser.Translate();
    if (std::ostream* trace = QLC::ELTraceStream()) *trace << text;
    out = std::move(text);
    return 0;
  } catch (antlr::MismatchedTokenException& e) {
    m_strError = e.getMessage();
    m_nErrorLine = e.getLine();
    m_nErrorColumn = e.getColumn();
    std::string shown = QLC::FormatMessage("%s : [mismatch:%d, expecting:%d] (near line: %d, column: %d)  ",
                                           {m_strError, e.mismatchType, e.expecting, m_nErrorLine, m_nErrorColumn});
    return fail(-2000, e.tokenText, m_nErrorLine, m_nErrorColumn, shown);
  } catch (antlr::NoViableAltException& e) {
    m_strError = e.getMessage();
    m_nErrorLine = e.getLine();
    m_nErrorColumn = e.getColumn();
    std::string message = replaceAll(m_strError, "unexpected token", messageText("MCPE_ERRSTR_UNEXPECTEDTOKEN"));
    std::string shown = QLC::FormatMessage("%s : next( %d%s, %d%s)  ", {message, m_nErrorLine, messageText("MCPE_LINE"),
                                                                        m_nErrorColumn, messageText("MCPE_COLUMN")});
    return fail(-2000, e.token ? e.token->getText() : std::string(), m_nErrorLine, m_nErrorColumn, shown);
  } catch (antlr::TokenStreamRecognitionException& e) {
    // A lexer error: the compiler's position fields stay as they were, the
    // record carries where the lexer stopped.
    m_strError = e.toString();
    std::string shown = QLC::FormatMessage(messageText("MCPE_ERRSTR_ANTLREXCEPTION"), {m_strError});
    return fail(-300, e.getMessage(), e.getLine(), e.getColumn(), shown);
  } catch (antlr::ANTLRException& e) {
    m_strError = e.toString();
    std::string shown = QLC::FormatMessage(messageText("MCPE_ERRSTR_ANTLREXCEPTION"), {m_strError});
    return fail(-300, e.getMessage(), -1, -1, shown);
  } catch (std::exception& e) {
    m_strError = e.what();
    return fail(-3000, "", -1, -1, m_strError);
  }
}
