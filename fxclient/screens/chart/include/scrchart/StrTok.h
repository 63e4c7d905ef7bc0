#pragma once
// The export message a handler hands to a screen's gateway, and the
// tokenizer that splits the '|'- and ';'-separated settings texts of the
// screen files.
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/sync.h"
#include "zb_eng/UXExport.h"

namespace scrchart {

void InitExportMsg(ExportMsg* message);
// Appends a copy of the pair; the index of the new pair.
int AddExportMsgParam(ExportMsg* message, const char* name, const char* value);
void FreeExportMsg(ExportMsg* message);

// Splits a text the caller keeps alive and writable. Empty tokens are
// delivered: two adjacent separators give an empty token between them, a
// text ending in a separator a final empty token, an empty text one empty
// token. The second byte of a Shift-JIS character never ends a token.
class CStrTok : public CCriticalSection {
 public:
  CStrTok() = default;
  CStrTok(char* text, const char* separators) : cursor_(text), separators_(separators), text_(text) {}

  // 1 with the next token in `out`; 0, `out` unchanged, when used up.
  int GetNextToken(std::string& out);
  int GetNextTrimmed(std::string& out);
  // The next token as atoi (atol) reads it; 0, `out` unchanged, when used up.
  int GetNextInt(int& out);
  int GetNextLong(long& out);
  // Tokens taken that ended at a separator.
  int Count() const { return count_; }

 private:
  char saved_ = 0;
  int count_ = 0;
  char* cursor_ = nullptr;
  const char* separators_ = nullptr;
  char* text_ = nullptr;
};

// The display name of a symbol from the session store: 0 on success, 1
// without an output or when the store has none.
int LookupSymbolName(int kind, const char* code, std::string* out);

}  // namespace scrchart
