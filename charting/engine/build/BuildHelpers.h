#pragma once
// Helpers of the build manager: one column of a formula read or written
// with a store error shown to the user, module-type words, message texts,
// and the parameter-position record that turns a parameter's default value
// in a source into its placeholder.
#include <string>
#include <vector>

#include "FileManager.h"
#include "platform/win.h"

namespace QN2 {

// FileManager::UpdateField; a QN2Error is shown and gives -1, else 1.
int UpdateFormulaField(const std::string& id, const std::string& cls, PropFieldType field,
                       const std::string& value);
// One value of the user row (deciphered); "" without a row or on a store
// error (shown). The password column is never handed out.
std::string GetFormulaField(const std::string& id, const std::string& cls, int position);
int GetFormulaIntField(const std::string& id, const std::string& cls, int position);
// The user row of a formula with its protected fields deciphered and its
// password wiped: the build needs the source, never the password. Empty
// when there is no row; store errors pass through.
FormulaRow ReadFormulaRow(const std::string& id, const std::string& cls);

// "lid", "lsi", "lfn" stand for themselves, "lrf" for "lfn", "" for "lid",
// every other word for "msi"; letter case is ignored.
std::string NormalizeModuleCode(const std::string& word);
// Display name of a module type in progress texts: empty for every code.
std::string ModuleDisplayName(const std::string& code);
// Compiler module type of a code: 1 "lfn", 2 "lid", 3 "lsi" and "msi"; 0
// for any other code.
int CompilerModuleType(const std::string& code);

// A message-database text used as a format: each "%s" takes the next
// argument ("" when they run out), "%%" gives "%"; other conversions stay
// as written, so a text never reads arguments it was not given.
std::string FormatMessageText(const std::string& format, const std::vector<std::string>& args);
// The text of the message key formatted with the arguments.
std::string IdMessage(const char* key, const std::vector<std::string>& args = {});
// A plain message box with an empty caption (the window library's
// AfxMessageBox).
void ShowMessageBox(const std::string& text, UINT style);

// The character offset of a 1-based line and 0-based column; lines end at
// "\n" only.
int TextOffset(const std::string& text, int line, int column);

class CParamPosition {
 public:
  // Position text "l1,c1-l2,c2", 1-based; stored 0-based.
  void SetPosition(const std::string& name, const std::string& value, const std::string& position);
  // The source with the default value replaced by "$name$"; unchanged when
  // a position lies before the source. A start beyond the end throws
  // std::out_of_range.
  std::string ApplyTo(const std::string& source) const;

  std::string m_strName;
  std::string m_strValue;
  int m_nStartLine = 0;
  int m_nStartCol = 0;
  int m_nEndLine = 0;
  int m_nEndCol = 0;
};

}  // namespace QN2
