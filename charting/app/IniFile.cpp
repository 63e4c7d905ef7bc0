// The profile-file reader with buffers that grow until the answer fits.
#include "IniFile.h"

#include <cstring>
#include <string>

#include "platform/profile.h"
#include "platform/sjis_bytes.h"

// Reads one profile file through the Win32 private-profile calls, which cut an answer to the
// buffer they are given. The string reader therefore retries with a larger buffer, and the section
// reader can probe for the size first. Key listing builds on both steps of section reading: it
// measures, reads, then splits the double-null list into trimmed names. All calls use the path
// held here as an owned heap copy.
CIniFile::CIniFile(const char* path) { SetPathName(path); }

CIniFile::~CIniFile() { delete[] path_; }

void CIniFile::SetPathName(const char* path) {
  const char* text = path ? path : "";
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  // Freed only after the copy is made, so a caller may pass text that lies in the current path.
  // The constructor comes through here too, so the member must be null before its first call.
  delete[] path_;
  path_ = copy;
}

// The caller owns the result and frees it with delete[]. A null section or key yields a copy of
// the fallback, because the profile call would answer null with a list of names.
char* CIniFile::GetStringDynamic(const char* section, const char* key, const char* fallback) const {
  if (!section || !key) {
    const char* text = fallback ? fallback : "";
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
  }
  DWORD size = 512;
  char* buffer = new char[size + 1];
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section, key, fallback ? fallback : "", buffer, size, path_);
    // A cut value comes back as size - 1 characters: 511 for 512 means try 1024, while 510 is
    // known to be whole.
    if (n + 1 < size) return buffer;
    delete[] buffer;
    size += 512;
    buffer = new char[size + 1];
  }
}

CString CIniFile::GetString(const char* section, const char* key, const char* fallback) const {
  char* value = GetStringDynamic(section, key, fallback);
  CString text(value);
  delete[] value;
  return text;
}

int CIniFile::GetSection(const char* section, char* buffer, int size) const {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!section) return 0;
  if (buffer) return static_cast<int>(GetPrivateProfileSectionA(section, buffer, static_cast<DWORD>(size), path_));
  for (DWORD tried = 512;; tried += 512) {
    std::string probe(tried + 1, '\0');
    DWORD n = GetPrivateProfileSectionA(section, probe.data(), tried, path_);
    // A cut section reports size - 2, so 510 for 512 leads to a second try. The result adds room
    // for the two closing nulls.
    if (n + 2 < tried) return static_cast<int>(n + 2);
  }
}

namespace {
// The first '=' of an entry, not taking the second byte of a double-byte
// character for one.
const char* FindEquals(const char* entry) {
  for (const char* p = entry; *p; ++p) {
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p == '=') return p;
  }
  return nullptr;
}

// The byte count of text cut to at most limit bytes without splitting a
// double-byte character.
size_t CutLength(const char* text, size_t limit) {
  size_t n = 0;
  while (text[n] && n < limit) {
    size_t step = platform::IsSjisLeadByte(static_cast<unsigned char>(text[n])) && text[n + 1] ? 2 : 1;
    // With limit 2, one single-byte character followed by a double-byte one stops at 1, since 1 +
    // 2 exceeds 2.
    if (n + step > limit) break;
    n += step;
  }
  return n;
}
}  // namespace

// The total counts each name and its null but not the list's closing null: names "ab" and "c" give
// 3 + 2 = 5, so a caller passes 6 bytes.
int CIniFile::GetKeyNames(const char* section, char* buffer, int size) const {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!section) return 0;
  const int needed = GetSection(section, nullptr, 0);
  if (needed == 0) return 0;
  std::string all(static_cast<size_t>(needed) + 1, '\0');
  GetSection(section, all.data(), needed);
  int total = 0;
  int remaining = size;
  char* out = buffer;
  for (const char* entry = all.c_str(); *entry; entry += std::strlen(entry) + 1) {
    const char* equals = FindEquals(entry);
    if (!equals || equals == entry) continue;
    std::string key(entry, equals);
    TrimString(key.data());
    key.resize(std::strlen(key.c_str()));
    size_t length = key.size();
    if (out) {
      length = remaining < 2 ? 0 : CutLength(key.c_str(), static_cast<size_t>(remaining - 1));
      // A full buffer takes nothing more, not even a terminator.
      if (remaining >= 1) {
        std::memcpy(out, key.c_str(), length);
        out[length] = '\0';
        out += length + 1;
        remaining -= static_cast<int>(length + 1);
      }
    }
    total += static_cast<int>(length + 1);
  }
  if (buffer && total < size) buffer[total] = '\0';
  return total;
}

void CIniFile::GetKeyNames(const char* section, CStringArray& names) const {
  names.RemoveAll();
  const int n = GetKeyNames(section, nullptr, 0);
  std::string list(static_cast<size_t>(n) + 1, '\0');
  GetKeyNames(section, list.data(), n + 1);
  ParseDoubleNullList(
      list.c_str(),
      [](const char* entry, void* param) {
        static_cast<CStringArray*>(param)->Add(entry);
        return 1;
      },
      &names);
}

int CIniFile::ParseDoubleNullList(const char* list, int (*callback)(const char*, void*), void* param) {
  if (!list || !callback) return 0;
  for (const char* entry = list;; entry += std::strlen(entry) + 1) {
    if (!*entry) return 1;
    if (!callback(entry, param)) return 0;
  }
}

int CIniFile::TrimString(char* text) {
  if (!text) return 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t length = std::strlen(text);
  const size_t before = length;
  while (length > 1 && blank(text[length - 1])) --length;
  if (length == 1 && blank(text[0])) length = 0;
  text[length] = '\0';
  size_t start = 0;
  while (start < length && blank(text[start])) ++start;
  if (start) std::memmove(text, text + start, length - start + 1);
  return length != before || start != 0;
}
