#pragma once
// CString: a byte string in the system's code page, Shift-JIS (CP932).
//
// Lengths and indexes count bytes. Searches, case changes, trims and
// replacements step over double-byte characters whole, so the second byte
// of a character (which may be 0x5C '\\' or 0x7C '|', or a letter) is never
// found, cut or case-folded on its own. Comparisons are byte-wise;
// CompareNoCase folds ASCII letters only. Conversion to Qt text goes
// through platform/sjis.h (FromSjis/ToSjis) and nowhere else.
//
// Format takes printf conversions; CString and std::string arguments may be
// passed for %s directly.
#include <compare>
#include <concepts>
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/mfc/types.h"
#include "platform/sjis_bytes.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : s_(s ? s : "") {}
  CString(const char* s, int n) : s_(s ? std::string(s, static_cast<size_t>(n < 0 ? 0 : n)) : std::string()) {}
  CString(char c, int repeat = 1) : s_(static_cast<size_t>(repeat < 0 ? 0 : repeat), c) {}
  CString(const std::string& s) : s_(s) {}
  CString(std::string&& s) : s_(std::move(s)) {}
  explicit CString(std::string_view s) : s_(s) {}
  CString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  char GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
  void SetAt(int i, char c) { s_[static_cast<size_t>(i)] = c; }
  template <std::integral I>
  char operator[](I i) const {
    return s_[static_cast<size_t>(i)];
  }
  const char* GetString() const { return s_.c_str(); }
  operator const char*() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }
  operator std::string_view() const { return s_; }

  CString& operator=(const char* s) {
    s_ = s ? s : "";
    return *this;
  }
  CString& operator=(char c) {
    s_.assign(1, c);
    return *this;
  }
  CString& operator=(const std::string& s) {
    s_ = s;
    return *this;
  }
  CString& operator+=(const CString& s) {
    s_ += s.s_;
    return *this;
  }
  CString& operator+=(const char* s) {
    if (s) s_ += s;
    return *this;
  }
  CString& operator+=(char c) {
    s_ += c;
    return *this;
  }
  CString& operator+=(const std::string& s) {
    s_ += s;
    return *this;
  }

  // printf-style formatting; CString/std::string arguments become their text.
  template <typename... A>
  void Format(const char* format, const A&... args) {
    FormatRaw(format, Arg(args)...);
  }
  // The format is the string of that id in the current resource module.
  template <typename... A>
  void Format(UINT formatId, const A&... args) {
    CString f;
    f.LoadString(formatId);
    FormatRaw(f.GetString(), Arg(args)...);
  }
  template <typename... A>
  void AppendFormat(const char* format, const A&... args) {
    CString more;
    more.FormatRaw(format, Arg(args)...);
    s_ += more.s_;
  }
  void FormatV(const char* format, va_list args);

  // Byte positions; -1 when not found.
  int Find(char c, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* chars) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  // The leading run of characters in / not in the set.
  CString SpanIncluding(const char* chars) const;
  CString SpanExcluding(const char* chars) const;
  // Tokens separated by any of the characters; pos moves past the token,
  // -1 after the last one (the result is then empty).
  CString Tokenize(const char* separators, int& pos) const;

  // Without an argument white space (space, tab, CR, LF, VT, FF).
  CString& Trim();
  CString& Trim(char c);
  CString& Trim(const char* chars);
  CString& TrimLeft();
  CString& TrimLeft(char c);
  CString& TrimLeft(const char* chars);
  CString& TrimRight();
  CString& TrimRight(char c);
  CString& TrimRight(const char* chars);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();  // by characters

  // Numbers of replacements / removals.
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  // The new length.
  int Insert(int index, char c);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);

  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  int Collate(const char* s) const { return Compare(s); }
  int CollateNoCase(const char* s) const { return CompareNoCase(s); }

  // Room for at least minLength bytes (plus the terminator); ReleaseBuffer
  // with -1 takes the length up to the first 0 byte.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void Preallocate(int length) { s_.reserve(static_cast<size_t>(length)); }

  // The string of that id in the current resource module (AfxGetResourceHandle),
  // in the resource module's language. FALSE (and empty) when it has none.
  BOOL LoadString(UINT id);

  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.s_ <=> b.s_; }
  friend std::strong_ordering operator<=>(const CString& a, const char* b) {
    return a.s_ <=> std::string_view(b ? b : "");
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
  friend CString operator+(const CString& a, char b) { return CString(a.s_ + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.s_); }
  friend CString operator+(const CString& a, const std::string& b) { return CString(a.s_ + b); }
  friend CString operator+(const std::string& a, const CString& b) { return CString(a + b.s_); }

 private:
  static const char* Arg(const CString& s) { return s.GetString(); }
  static const char* Arg(const std::string& s) { return s.c_str(); }
  template <typename T>
  static const T& Arg(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>, "Format takes numbers, pointers and texts");
    return v;
  }
  void FormatRaw(const char* format, ...);

  std::string s_;
};

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
