// Error recording of the parser: every record carries the module, the text
// it refers to, the position of its token and the looked-up message text.
#include "CompilerMsgDB.h"
#include "MessageFormat.h"
#include "QLParserBase.h"

// The code depends only on m_nKind, and a kind outside 1 to 3 gives an empty module type instead
// of an error.
std::string CQLParserBase::moduleCode() const {
  if (m_nKind == 1) return "lfn";
  if (m_nKind == 2) return "lid";
  if (m_nKind == 3) return "lsi";
  return "";
}

// Makes the record, fills it and appends it to m_vecError, which holds it until copyErrors passes
// it on. The returned pointer is the same record, so the caller must not delete it.
_ErrorData* CQLParserBase::newRecord(const std::string& token, antlr::RefToken where, const std::string& message,
                                     int type) {
  auto* record = new _ErrorData;
  record->sModuleName = m_strOrgName;
  record->sModuleType = moduleCode();
  record->sToken = token;
  // A null token is allowed: the line and column then keep whatever _ErrorData starts with.
  if (where) {
    record->nLine = where->getLine() - (m_nKind == 1 ? 1 : 0);
    record->nColumn = where->getColumn();
  }
  record->sErrorMsg = message;
  record->nErrType = type;
  m_vecError.push_back(record);
  return record;
}

bool CQLParserBase::addError(const std::string& text, antlr::RefToken token, const char* key) {
  // The trimmed text goes into both the record and the message, so "007" is reported as "(7)".
  std::string trimmed = trimNumberText(text);
  std::string message;
  try {
    message = QLC::GetCompilerMessage(key) + "(" + trimmed + ")";
  } catch (const QLC::MSGDBError& e) {
    // When the message look-up throws, the error is still recorded, with the exception's text and
    // the key in place of the message.
    message = e.text() + " ==> Message:" + key;
  }
  newRecord(trimmed, token, message, 1);
  return true;
}

namespace {

// Serves both addErrorFormat overloads, whose string or int turns into a MessageArg at the call.
// Only MSGDBError is caught; another exception would leave before a record is made.
std::string formattedMessage(const char* key, const QLC::MessageArg& value, const std::string& trimmed) {
  try {
    return QLC::FormatMessage(QLC::GetCompilerMessage(key), {value}) + "(" + trimmed + ")";
  } catch (const QLC::MSGDBError& e) {
    return e.text() + " ==> Message:" + key;
  }
}

}  // namespace

bool CQLParserBase::addErrorFormat(const std::string& text, antlr::RefToken token, const char* key,
                                   const std::string& value) {
  std::string trimmed = trimNumberText(text);
  newRecord(trimmed, token, formattedMessage(key, value, trimmed), 1);
  return true;
}

bool CQLParserBase::addErrorFormat(const std::string& text, antlr::RefToken token, const char* key, int value) {
  std::string trimmed = trimNumberText(text);
  newRecord(trimmed, token, formattedMessage(key, value, trimmed), 1);
  return true;
}

bool CQLParserBase::addInvalidNameError(const std::string& text, antlr::RefToken token) {
  return addError(text, token, "MCPE_ERRSTR_INVALIDNAME");
}

bool CQLParserBase::addTypeMismatchError(const std::string& text, antlr::RefToken token, int expected, int found) {
  // Type codes outside 0 to 13 become 0 before they reach typeCName, so 14 or -1 is reported under
  // the name of code 0.
  if (expected < 0 || expected > 13) expected = 0;
  if (found < 0 || found > 13) found = 0;
  std::string message;
  try {
    message = QLC::FormatMessage(QLC::GetCompilerMessage("MCPE_ERRSTR_TYPEMISMATCH"),
                                 {QLC::typeCName(expected), QLC::typeCName(found)});
  } catch (const std::exception& e) {
    message = std::string(e.what()) + " ==> Message Key:" + "MCPE_ERRSTR_TYPEMISMATCH";
  }
  // Recorded as type 2, where the other error helpers use type 1, and with the text untrimmed.
  newRecord(text, token, message, 2);
  return true;
}
