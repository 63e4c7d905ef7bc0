/*
 * Implements a text class that owns one NUL-terminated heap buffer, which is not null once
 * construction is done. Construction from a value, assignment, trimming and text replacement go
 * through assign, which swaps in a fresh copy, while the case changes and the single-character
 * replace edit the buffer in place. No length is stored: it is counted up to the first NUL on each
 * request, so anything behind an embedded NUL is out of reach.
 */
#include "zb_utl/ComStr.h"

#include <cstring>

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

CComStr::CComStr() : data_(new char[1]{}) {}
CComStr::CComStr(const char* text) : data_(nullptr) { assign(text, isSafeStr(text)); }
CComStr::CComStr(const std::string& text) : data_(nullptr) { assign(text.data(), static_cast<int>(text.size())); }
CComStr::CComStr(char c) : data_(nullptr) { assign(&c, 1); }
CComStr::CComStr(const CComStr& other) : data_(nullptr) { assign(other.data_, other.getStrLen()); }
CComStr::~CComStr() { delete[] data_; }

// Fills the new buffer before freeing the old one because `text` may point into data_, as it does
// when trimleft and trimright call this. data_ must be null or an owned buffer on entry, which is
// why the constructors set it to null first.
void CComStr::assign(const char* text, int length) {
  char* fresh = new char[static_cast<size_t>(length) + 1];
  if (length > 0) std::memcpy(fresh, text, static_cast<size_t>(length));
  fresh[length] = 0;
  delete[] data_;
  data_ = fresh;
}

CComStr CComStr::joined(const char* text, int length) const {
  int own = getStrLen();
  std::string both(data_, static_cast<size_t>(own));
  both.append(text ? text : "", static_cast<size_t>(length));
  return CComStr(both);
}

char* CComStr::operator()() const { return data_; }

CComStr& CComStr::operator=(char* text) { return *this = static_cast<const char*>(text); }
CComStr& CComStr::operator=(const std::string& text) {
  assign(text.data(), static_cast<int>(text.size()));
  return *this;
}
CComStr& CComStr::operator=(char c) {
  assign(&c, 1);
  return *this;
}
CComStr& CComStr::operator=(const char* text) {
  assign(text, isSafeStr(text));
  return *this;
}
CComStr& CComStr::operator=(const CComStr& other) {
  if (this != &other) assign(other.data_, other.getStrLen());
  return *this;
}

CComStr CComStr::operator+(char* text) const { return joined(text, isSafeStr(text)); }
CComStr CComStr::operator+(const std::string& text) const {
  return joined(text.data(), static_cast<int>(text.size()));
}
CComStr CComStr::operator+(char c) const { return joined(&c, 1); }
CComStr CComStr::operator+(const char* text) const { return joined(text, isSafeStr(text)); }
CComStr CComStr::operator+(const CComStr& other) const { return joined(other.data_, other.getStrLen()); }

CComStr& CComStr::operator+=(char* text) { return *this = *this + text; }
CComStr& CComStr::operator+=(const std::string& text) { return *this = *this + text; }
CComStr& CComStr::operator+=(char c) { return *this = *this + c; }
CComStr& CComStr::operator+=(const char* text) { return *this = *this + text; }
// The sum is a separate object until it is assigned, so `s += s` still reads intact text.
CComStr& CComStr::operator+=(const CComStr& other) { return *this = *this + other; }

char CComStr::operator[](int index) const { return getChar(index); }

int CComStr::operator==(char* text) const { return *this == static_cast<const char*>(text); }
int CComStr::operator==(const std::string& text) const { return std::strcmp(data_, text.c_str()) == 0; }
// A zero character equals only the empty text. It is tested before data_[1] because an empty text
// may have a buffer of a single byte.
int CComStr::operator==(char c) const { return data_[0] == c && (c == 0 || data_[1] == 0); }
int CComStr::operator==(const char* text) const { return std::strcmp(data_, text ? text : "") == 0; }
int CComStr::operator==(const CComStr& other) const { return std::strcmp(data_, other.data_) == 0; }

// Null counts as length 0, which lets the constructors, assignments and joins treat a null pointer
// as empty text.
int CComStr::isSafeStr(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// An index out of range gives 0 instead of reading outside the buffer. Each call counts the length
// again, so a loop over a long text is quadratic.
char CComStr::getChar(int index) const {
  if (index < 0 || index >= getStrLen()) return 0;
  return data_[index];
}

int CComStr::getStrLen() const { return isSafeStr(data_); }
void CComStr::empty() { assign("", 0); }
bool CComStr::isEmpty() const { return getStrLen() == 0; }

CComStr& CComStr::trimleft() {
  const char* p = data_;
  while (*p == ' ') ++p;
  if (p != data_) assign(p, isSafeStr(p));
  return *this;
}

CComStr& CComStr::trimright() {
  int length = getStrLen();
  int keep = length;
  while (keep > 0 && data_[keep - 1] == ' ') --keep;
  if (keep != length) assign(data_, keep);
  return *this;
}

CComStr& CComStr::trim() { return trimleft().trimright(); }

int CComStr::comp(const CComStr& other) const { return Sign(std::strcmp(data_, other.data_)); }

// Folds copies, so neither operand changes. Only the letters a to z are folded.
int CComStr::compNoCase(const CComStr& other) const {
  CComStr a(*this), b(other);
  a.makeUpper();
  b.makeUpper();
  return a.comp(b);
}

void CComStr::makeLower() {
  for (char* p = data_; *p; ++p) *p = Lower(*p);
}

void CComStr::makeUpper() {
  for (char* p = data_; *p; ++p) *p = Upper(*p);
}

// A start outside the text searches from the beginning. The result counts from the start of the
// text, not from `start`: "b" in "abab" from 2 gives 3.
int CComStr::findStr(const char* pattern, int start) const {
  int length = getStrLen();
  if (length == 0 || isSafeStr(pattern) == 0) return -1;
  if (start < 0 || start >= length) start = 0;
  const char* found = std::strstr(data_ + start, pattern);
  return found ? static_cast<int>(found - data_) : -1;
}

// Scanning resumes behind each hit in the old text, so inserted text is not searched again: "a" to
// "aa" turns "aba" into "aabaa" and returns 2. An empty `to` returns 0 and changes nothing, so
// this cannot delete text.
int CComStr::replace(const char* from, const char* to) {
  int fromLength = isSafeStr(from);
  if (isEmpty() || fromLength == 0 || isSafeStr(to) == 0) return 0;
  std::string out;
  int count = 0;
  const char* p = data_;
  while (const char* hit = std::strstr(p, from)) {
    out.append(p, static_cast<size_t>(hit - p));
    out.append(to);
    p = hit + fromLength;
    ++count;
  }
  if (count == 0) return 0;
  out.append(p);
  *this = out;
  return count;
}

int CComStr::replace(char from, char to) {
  int count = 0;
  for (char* p = data_; *p; ++p) {
    if (*p != from) continue;
    *p = to;
    ++count;
  }
  return count;
}

std::string CComStr::leftStr(int count) const { return midStr(0, count); }

// A count of zero or less, or one past the length, returns the whole text. For "abcdef", 2 gives
// "ef".
std::string CComStr::rightStr(int count) const {
  int length = getStrLen();
  if (count <= 0 || count >= length) return data_;
  return std::string(data_ + length - count);
}

// A count of zero or less means the rest of the text: "abcdef" from 2 with count 0 gives "cdef". A
// start at or past the end gives an empty text.
std::string CComStr::midStr(int start, int count) const {
  int length = getStrLen();
  if (start < 0) start = 0;
  if (start >= length) return "";
  int remain = length - start;
  if (count <= 0 || count > remain) count = remain;
  return std::string(data_ + start, static_cast<size_t>(count));
}
