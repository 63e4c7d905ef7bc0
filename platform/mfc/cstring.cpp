/*
 * Holds text as Shift-JIS bytes in one std::string, s_, and searches, trims and edits it without
 * splitting two-byte characters. A trail byte can have the value of an ASCII letter or backslash,
 * so the scans step from the front with CharLen instead of testing bytes singly. Positions,
 * lengths and counts of text are nevertheless in bytes, and Mid, Left, Right, Insert and Delete
 * cut exactly where they are told. Code that writes through GetBuffer calls ReleaseBuffer
 * afterwards to set the length again.
 */
#include "platform/mfc/cstring.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Where char is signed, bytes from 0x80 up would otherwise be negative and fail the lead byte test
// and the ordering.
inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Length of the character at i: 2 for a lead byte followed by a trail.
inline size_t CharLen(const std::string& s, size_t i) {
  // A lead byte that ends the string counts as one byte, so a walk never steps past the end. i
  // must be below s.size().
  return platform::IsSjisLeadByte(U(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Whether the character at i (of length len) is one of the set's characters.
bool InSet(const std::string& s, size_t i, size_t len, const char* set) {
  // A null set is an empty one and matches nothing.
  std::string_view chars(set ? set : "");
  for (size_t j = 0; j < chars.size();) {
    size_t n = platform::IsSjisLeadByte(U(chars[j])) && j + 1 < chars.size() ? 2 : 1;
    // Equal lengths are required, so a single byte never matches half of a two-byte character.
    if (n == len && s.compare(i, len, chars.substr(j, n)) == 0) return true;
    j += n;
  }
  return false;
}

// Starts of the characters of s.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i += CharLen(s, i)) starts.push_back(i);
  return starts;
}

// Only ASCII letters change, whatever the locale.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename Match>
void TrimLeftWhere(std::string& s, Match match) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = CharLen(s, i);
    if (!match(i, n)) break;
    i += n;
  }
  // Erased in one go after the scan: the callers' match functions read the same string by index,
  // so it must not shift while they run.
  s.erase(0, i);
}

// Scans from the front even though it trims the end, since a byte seen from behind may be a trail
// or a character of its own. For "A B" and two spaces, keep goes 1, then 3, and the string is cut
// to 3 bytes.
template <typename Match>
void TrimRightWhere(std::string& s, Match match) {
  size_t keep = 0;  // end of the last character that does not match
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLen(s, i);
    if (!match(i, n)) keep = i + n;
    i += n;
  }
  s.resize(keep);
}

}  // namespace

// s_ is replaced only after formatting, so an argument may point into this string's own text. A
// null format or a formatting error leaves it empty.
void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    s_.clear();
    return;
  }
  va_list copy;
  // The first vsnprintf uses up its argument list; the second pass needs args untouched.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
    return;
  }
  // n leaves out the terminator: 255 bytes still fit in the buffer, 256 take the second pass with
  // an exact size.
  if (static_cast<size_t>(n) < sizeof small) {
    s_.assign(small, static_cast<size_t>(n));
    return;
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  s_ = std::move(out);
}

void CString::FormatRaw(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

int CString::Find(char c, int start) const {
  // The walk begins at 0 and skips ahead to start, because start itself may lie inside a two-byte
  // character; a match is then looked for from the next character on.
  if (start < 0) start = 0;
  for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
    if (i < static_cast<size_t>(start)) continue;
    if (s_[i] == c && CharLen(s_, i) == 1) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  std::string_view needle(sub ? sub : "");
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > s_.size()) return -1;
  // Runs up to and including the end position so that an empty text is found there: in "abc",
  // Find("", 3) gives 3, while a start of 4 gives -1.
  for (size_t i = 0; i <= s_.size(); i += i < s_.size() ? CharLen(s_, i) : 1) {
    if (i < static_cast<size_t>(start)) continue;
    if (s_.compare(i, needle.size(), needle) == 0 && i + needle.size() <= s_.size()) return static_cast<int>(i);
    if (i == s_.size()) break;
  }
  return -1;
}

// Walks forward and keeps the last hit, as character borders can't be told from the end.
int CString::ReverseFind(char c) const {
  int found = -1;
  for (size_t i = 0; i < s_.size(); i += CharLen(s_, i))
    if (s_[i] == c && CharLen(s_, i) == 1) found = static_cast<int>(i);
  return found;
}

int CString::FindOneOf(const char* chars) const {
  for (size_t i = 0; i < s_.size(); i += CharLen(s_, i))
    if (InSet(s_, i, CharLen(s_, i), chars)) return static_cast<int>(i);
  return -1;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// A negative start becomes 0 without shortening count: Mid(-2, 3) is the first 3 bytes. A count
// past the end stops at the end.
CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (static_cast<size_t>(first) >= s_.size()) return CString();
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (static_cast<size_t>(count) >= s_.size()) return *this;
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* chars) const {
  size_t i = 0;
  while (i < s_.size() && InSet(s_, i, CharLen(s_, i), chars)) i += CharLen(s_, i);
  return CString(s_.substr(0, i));
}

// With a null or empty set this returns the whole string, where SpanIncluding returns none of it.
CString CString::SpanExcluding(const char* chars) const {
  size_t i = 0;
  while (i < s_.size() && !InSet(s_, i, CharLen(s_, i), chars)) i += CharLen(s_, i);
  return CString(s_.substr(0, i));
}

// Call with pos 0 and repeat until pos is -1. For "a,,b" and ",": "a" with pos 2, "b" with pos 4,
// then an empty string with pos -1. Runs of separators give no empty tokens.
CString CString::Tokenize(const char* separators, int& pos) const {
  if (pos < 0) return CString();
  size_t i = static_cast<size_t>(pos);
  while (i < s_.size() && InSet(s_, i, CharLen(s_, i), separators)) i += CharLen(s_, i);
  if (i >= s_.size()) {
    pos = -1;
    return CString();
  }
  size_t start = i;
  while (i < s_.size() && !InSet(s_, i, CharLen(s_, i), separators)) i += CharLen(s_, i);
  pos = static_cast<int>(i < s_.size() ? i + CharLen(s_, i) : i);
  return CString(s_.substr(start, i - start));
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft() {
  // Only single-byte blanks count; the two-byte full-width space stays.
  TrimLeftWhere(s_, [&](size_t i, size_t n) { return n == 1 && IsSpace(s_[i]); });
  return *this;
}
CString& CString::TrimLeft(char c) {
  TrimLeftWhere(s_, [&](size_t i, size_t n) { return n == 1 && s_[i] == c; });
  return *this;
}
CString& CString::TrimLeft(const char* chars) {
  TrimLeftWhere(s_, [&](size_t i, size_t n) { return InSet(s_, i, n, chars); });
  return *this;
}
CString& CString::TrimRight() {
  TrimRightWhere(s_, [&](size_t i, size_t n) { return n == 1 && IsSpace(s_[i]); });
  return *this;
}
CString& CString::TrimRight(char c) {
  TrimRightWhere(s_, [&](size_t i, size_t n) { return n == 1 && s_[i] == c; });
  return *this;
}
CString& CString::TrimRight(const char* chars) {
  TrimRightWhere(s_, [&](size_t i, size_t n) { return InSet(s_, i, n, chars); });
  return *this;
}

CString& CString::MakeUpper() {
  // Trail bytes are left alone: one in the range of 'a' to 'z' would turn into a different
  // character.
  for (size_t i = 0; i < s_.size(); i += CharLen(s_, i))
    if (CharLen(s_, i) == 1) s_[i] = AsciiUpper(s_[i]);
  return *this;
}

CString& CString::MakeLower() {
  for (size_t i = 0; i < s_.size(); i += CharLen(s_, i))
    if (CharLen(s_, i) == 1) s_[i] = AsciiLower(s_[i]);
  return *this;
}

// Reverses the order of characters, while the two bytes of each keep theirs.
CString& CString::MakeReverse() {
  std::string out;
  out.reserve(s_.size());
  std::vector<size_t> starts = CharStarts(s_);
  for (size_t k = starts.size(); k-- > 0;) out.append(s_, starts[k], CharLen(s_, starts[k]));
  s_ = std::move(out);
  return *this;
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (size_t i = 0; i < s_.size(); i += CharLen(s_, i))
    if (CharLen(s_, i) == 1 && s_[i] == from) {
      s_[i] = to;
      ++n;
    }
  return n;
}

int CString::Replace(const char* from, const char* to) {
  std::string_view f(from ? from : ""), t(to ? to : "");
  // An empty text would match at every position without moving i, and the loop would not end.
  if (f.empty()) return 0;
  std::string out;
  int n = 0;
  for (size_t i = 0; i < s_.size();) {
    if (s_.compare(i, f.size(), f) == 0) {
      out += t;
      // Goes on behind the match, and the inserted text is not searched: replacing "a" by "aa" in
      // "aa" gives "aaaa" and a count of 2.
      i += f.size();
      ++n;
      continue;
    }
    size_t len = CharLen(s_, i);
    out.append(s_, i, len);
    i += len;
  }
  if (n) s_ = std::move(out);
  return n;
}

int CString::Remove(char c) {
  std::string out;
  int n = 0;
  for (size_t i = 0; i < s_.size();) {
    size_t len = CharLen(s_, i);
    if (len == 1 && s_[i] == c)
      ++n;
    else
      out.append(s_, i, len);
    i += len;
  }
  s_ = std::move(out);
  return n;
}

int CString::Insert(int index, char c) { return Insert(index, std::string(1, c).c_str()); }

int CString::Insert(int index, const char* s) {
  // An index outside the text is moved to its nearer end; a null text inserts nothing.
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) > s_.size()) index = GetLength();
  s_.insert(static_cast<size_t>(index), s ? s : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // erase stops at the end of the text, so a count that is too large removes the rest.
  if (count > 0 && static_cast<size_t>(index) < s_.size())
    s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

int CString::Compare(const char* s) const {
  // Compares unsigned bytes up to the first zero byte, so the order is that of the codes, not a
  // dictionary's.
  int r = std::strcmp(s_.c_str(), s ? s : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* s) const {
  std::string_view b(s ? s : "");
  size_t i = 0;
  // next is the end of the current character of s_; an index below it is a trail byte, which must
  // not be folded to lower case.
  for (size_t next = 0; i < s_.size() && i < b.size(); ++i) {
    bool trail = i < next;  // the second byte of a character: compared as it is
    if (!trail) next = i + CharLen(s_, i);
    unsigned char x = U(trail ? s_[i] : AsciiLower(s_[i])), y = U(trail ? b[i] : AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (s_.size() == b.size()) return 0;
  // The common part is equal, so the shorter text sorts first.
  return i == s_.size() ? -1 : 1;
}

// Growing changes the length at once and fills with zero bytes, so ReleaseBuffer is needed
// afterwards. The pointer holds until the string is next changed.
char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
  return s_.data();
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<size_t>(length < 0 ? 0 : length));
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means up to the first zero byte: after GetBuffer(260) and writing "abc" with
  // its terminator, the length becomes 3.
  if (newLength < 0) newLength = static_cast<int>(std::strlen(s_.c_str()));
  s_.resize(static_cast<size_t>(newLength));
}
