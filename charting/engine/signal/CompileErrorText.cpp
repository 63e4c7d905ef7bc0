// Texts of compile error entries.
#include "Q2CompileErrorText.h"

#include "QLCompileError.h"
#include "QNFormat.h"

namespace QN2 {

// Returns an empty string for an index out of range or a null entry, so callers need not check
// either first.
std::string GetErrorText(const Q2CompileException& error, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= error.vecErrorData.size()) return {};
  const _ErrorData* entry = error.vecErrorData[static_cast<std::size_t>(index)];
  if (!entry) return {};
  // The temporary strings behind these c_str() pointers live until the full expression ends, which
  // covers the formatting call.
  std::string text = FormatString("%s(%s) Line:%d(%d) %s - %s", MessageHead(entry->sModuleName).c_str(),
                                  MessageHead(entry->sModuleType).c_str(), entry->nLine, entry->nColumn,
                                  MessageHead(entry->sToken).c_str(), MessageHead(entry->sErrorMsg).c_str());
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace QN2
