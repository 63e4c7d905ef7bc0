// Export messages and the settings-text tokenizer.
#include "scrchart/StrTok.h"

#include <cstdlib>
#include <cstring>

#include "platform/sjis_bytes.h"
#include "scrchart/ChartUtil.h"
#include "zb_shm/ZBShm.h"

namespace scrchart {

// Resets, fills and releases an export message, and cuts delimited text into tokens, one per call.
// The tokenizer keeps its place in cursor_ between calls, and the trimmed, int and long readers
// all go through GetNextToken, so they can be mixed on one text. A reader returns 0 once the text
// has run out and leaves the caller's variable untouched.
void InitExportMsg(ExportMsg* message) {
  if (!message) return;
  message->key.clear();
  message->value.clear();
  message->pairs.clear();
}

// Returns the new pair's index, 0 for the first; a repeated name is added again, and a null name
// or value becomes an empty string.
int AddExportMsgParam(ExportMsg* message, const char* name, const char* value) {
  message->pairs.emplace_back(name ? name : "", value ? value : "");
  return static_cast<int>(message->pairs.size()) - 1;
}

void FreeExportMsg(ExportMsg* message) {
  if (!message) return;
  // Swapping with a temporary gives the storage back, which clear() need not do.
  std::vector<std::pair<std::string, std::string>>().swap(message->pairs);
  std::string().swap(message->value);
  std::string().swap(message->key);
}

namespace {

// The length of the run of characters at `text` that are not separators;
// both bytes of a double-byte character belong to the run.
size_t SpanOfNonSeparators(const char* text, const char* separators) {
  size_t at = 0;
  while (text[at]) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Skipping the trail byte here keeps one that equals a separator from splitting a character.
    if (platform::IsSjisLeadByte(byte) && text[at + 1]) {
      at += 2;
      continue;
    }
    if (separators && std::strchr(separators, text[at])) break;
    ++at;
  }
  return at;
}

}  // namespace

// With ";" the text "a;b" gives "a", then "b", then 0; "a;" gives "a" and then an empty token. The
// text must be writable, since each separator is briefly overwritten with a null and then
// restored.
int CStrTok::GetNextToken(std::string& out) {
  if (!cursor_) return 0;
  const size_t length = std::strlen(cursor_);
  const size_t pos = SpanOfNonSeparators(cursor_, separators_);
  // No separator is left: the rest is the last token, and the null cursor_ ends the next call.
  if (pos >= length) {
    out = cursor_;
    cursor_ = nullptr;
    return 1;
  }
  Lock();
  saved_ = cursor_[pos];
  cursor_[pos] = '\0';
  out = cursor_;
  cursor_[pos] = saved_;
  ++count_;
  cursor_ += pos + 1;
  Unlock();
  return 1;
}

int CStrTok::GetNextTrimmed(std::string& out) {
  if (!GetNextToken(out)) return 0;
  out = Trim(out);
  return 1;
}

int CStrTok::GetNextInt(int& out) {
  std::string token;
  if (!GetNextToken(token)) return 0;
  out = std::atoi(token.c_str());
  return 1;
}

int CStrTok::GetNextLong(long& out) {
  std::string token;
  if (!GetNextToken(token)) return 0;
  out = static_cast<int>(std::atol(token.c_str()));
  return 1;
}

// Returns 0 on success and 1 on failure, when `out` keeps its old text. The kind is passed on as a
// digit character, so 3 becomes '3' and only 0 to 9 make sense.
int LookupSymbolName(int kind, const char* code, std::string* out) {
  if (!out) return 1;
  char name[2048] = {};
  if (!Get_SymbolNameByCode(static_cast<char>('0' + kind), code ? code : "", name)) return 1;
  name[sizeof name - 1] = '\0';
  *out = name;
  return 0;
}

}  // namespace scrchart
