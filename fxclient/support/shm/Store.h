#pragma once
// The store's module globals and the helpers its two sources share.
#include <string>
#include <vector>

#include "zb_shm/ZBShm.h"

namespace zb_shm {

CKKStore& Store();
CTimeInfo& TimeInfo();

// The user id of the login record, up to its first NUL.
std::string UserId();
// Copies `text` into a NUL-terminated field of `width` bytes, cut to it.
void CopyField(char* field, size_t width, const std::string& text);
// A field that may fill its width without a terminator, as a text.
std::string FieldText(const char* field, size_t width);
// Pieces of `text` at `separator`, empty pieces skipped; a separator byte
// that is the second byte of a double-byte character does not split.
std::vector<std::string> SplitText(const std::string& text, char separator);
bool SameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace zb_shm
