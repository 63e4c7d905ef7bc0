/*
 * Keeps two shared function tables, turns a catalogue text into such a table, and checks the
 * arguments of a built-in call against its entry. An entry is read as form code, result type, then
 * parameter types. The tables are created on first use and handed out by reference, so a change
 * made through one caller is seen by the others.
 */
#include "FuncCatalog.h"

#include <sstream>

#include "CFuncInfoLexer.hpp"
#include "CFuncInfoParser.hpp"
#include "QLParserBase.h"

namespace QLC {

FuncCatalog& UserFunctionCatalog() {
  static FuncCatalog catalogue;
  return catalogue;
}

FuncCatalog& BuiltinFunctionCatalog() {
  static FuncCatalog catalogue;
  return catalogue;
}

FuncCatalog ParseFunctionInfo(const std::string& text) {
  std::istringstream stream(text);
  CFuncInfoLexer lexer(stream);
  CFuncInfoParser parser(lexer);
  parser.function_info();
  return parser.m_mapTable;
}

}  // namespace QLC

bool CQLParserBase::checkArgCount(const std::vector<int>& entry, const std::vector<int>& args, int form) {
  // Signed counts let n - 2 go negative for an entry of fewer than two numbers, so no argument
  // count can match it by wrap-around.
  long n = static_cast<long>(entry.size());
  long c = static_cast<long>(args.size());
  switch (form) {
    case 2:
    case 6:
    case 9:
      return c >= 1;
    case 7:
      return n == 3 && (c == 0 || c == 1);
    case 8:
      // The last parameter may be left out: an entry of five numbers takes three arguments or two.
      return c == n - 2 || c == n - 3;
    default:
      return c == n - 2;
  }
}

bool CQLParserBase::checkArgTypes(const std::vector<int>& entry, const std::vector<int>& args, int form) {
  switch (form) {
    case 2:
      return entry.size() > 2 && entry[2] == 8;
    case 6:
      return true;
    case 9:
      return !args.empty() && args[0] == 3;
    default:
      // finishInputCall runs this check even after the count check has failed, so the bound on i +
      // 2 keeps surplus arguments from reading past the entry.
      for (size_t i = 0; i < args.size(); ++i)
        if (i + 2 >= entry.size() || args[i] != entry[i + 2]) return false;
      return true;
  }
}

std::string CQLParserBase::makePrototype() const {
  std::string text = m_strName + "=" + std::to_string(m_nReturnType);
  for (size_t i = 0; i < m_vecParamType.size(); ++i) text += ", " + std::to_string(m_vecParamType[i]);
  return text;
}
