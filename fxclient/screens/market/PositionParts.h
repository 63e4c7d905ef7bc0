#pragma once
// What the broker position screens share: a posted reply copy given back
// on every path, a request sent through the data manager, the settlement
// screen run over a screen with its message, and a record's text fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scrorder/ListHelpers.h"
#include "zb_eng/UXExport.h"

namespace scrmarket {

// Frees a posted reply copy when the handler ends, whatever the path.
struct OwnedCopy {
  unsigned char* p;
  explicit OwnedCopy(intptr_t lParam) : p(reinterpret_cast<unsigned char*>(lParam)) {}
  OwnedCopy(const OwnedCopy&) = delete;
  OwnedCopy& operator=(const OwnedCopy&) = delete;
  ~OwnedCopy() { FreeReplyCopy(p); }
  size_t Length() const { return PostedReplyLength(p); }
};

// The text of a fixed field: up to its first zero byte, at most `width`.
std::string TextAt(const unsigned char* record, size_t at, size_t width);
// A number text without its thousands separators (the brokers write
// amounts and quantities with them).
std::string Plain(std::string text);
// Overwrites a fixed field with a text, zero-padded.
void PutText(unsigned char* record, size_t at, size_t width, const std::string& text);
LONG Records(IUXDataRecordset* rows);
// The engine's data manager, held by the caller; null when it cannot be
// made.
IUXMngData* DataManager();
// One request through the data manager; nothing when it cannot be made.
void SendRequest(IUXDataLinker* linker, const char* code, const unsigned char* bytes, size_t length);
// Opens the screen file `file` (below the client's folder) over the
// sender, hands it the message and runs it; its result, 0 when it did not
// open.
LONG RunSettlement(IUXControl* sender, const char* file, ExportMsg& message);

// One page (50 rows) of the open positions of a symbol and side: the
// market division at 41 and 150, the account at 138, the symbol at 152,
// the side at 162, the page at 164 and the rows at 169; 234 bytes.
inline constexpr size_t kPositionQueryLength = 234;
int RequestPositionQuery(const char* side, const char* account, const char* market, const char* code,
                         const char* transaction, IUXDataLinker* linker, int page);

}  // namespace scrmarket
