// Text-formatting helpers: currency grouping, dates, times, account
// numbers, derivative symbol codes and number texts.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "QnCommonData.h"
#include "text.h"
#include "platform/sjis_bytes.h"

using namespace commondata;

namespace {

// The result is cut to 63 characters, because snprintf never writes past the buffer.
std::string Printf(const char* format, auto... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

}  // namespace

std::string FnFormatCurrency(long value) { return FnFormatCurrency(Printf("%ld", value)); }

// The first steps of grouping and ungrouping: short texts stay as they
// are (true); otherwise a leading "-" is taken off and remembered.
static bool KeepAsIs(std::string& text, bool* negative) {
  // A minus sign with up to three characters after it, such as "-123", needs no separator. The
  // negative flag is not written on the early returns, so callers set it to false first.
  if (text.size() < 5 && !text.empty() && text[0] == '-') return true;
  if (text.size() <= 3) return true;
  *negative = text[0] == '-';
  if (*negative) text.erase(0, 1);
  return false;
}

// Takes three characters at a time from the right until fewer than four remain in front. "1234567"
// gives ",567" with head "1234", then ",234,567" with head "1", so "1,234,567". The loop goes on
// only with four or more characters, so the substr length cannot go below zero.
std::string FnFormatCurrency(std::string text) {
  bool negative = false;
  if (KeepAsIs(text, &negative)) return text;
  std::string groups, head;
  for (;;) {
    groups = "," + Right(text, 3) + groups;
    head = text.substr(0, text.size() - 3);
    if (head.size() < 4) break;
    text = head;
  }
  return (negative ? "-" : "") + head + groups;
}

// Works by position and does not look for commas: each step keeps the last three characters and
// drops the one before them. "1,234,567" gives "567" with head "1,234", then "234567" with head
// "1". The text must therefore already be grouped.
std::string FnUnFormatCurrency(std::string text) {
  text = Trim(text);
  bool negative = false;
  if (KeepAsIs(text, &negative)) return text;
  std::string groups, head;
  for (;;) {
    groups = Right(text, 3) + groups;
    head = text.size() > 4 ? text.substr(0, text.size() - 4) : std::string();
    if (head.size() < 5) break;
    text = head;
  }
  return (negative ? "-" : "") + head + groups;
}

std::string FnFormatDate(long value) { return FnFormatDate(Printf("%ld", value)); }

std::string FnFormatDate(std::string text) {
  text = Trim(text);
  // "240131" becomes "24/01/31" and "20240131" becomes "2024/01/31". Other lengths come back
  // trimmed but otherwise unchanged.
  if (text.size() == 6) return Left(text, 2) + "/" + Mid(text, 2, 2) + "/" + Mid(text, 4, 2);
  if (text.size() == 8) return Left(text, 4) + "/" + Mid(text, 4, 2) + "/" + Mid(text, 6, 2);
  return text;
}

std::string FnUnFormatDate(std::string text) {
  text = Trim(text);
  // The length alone selects the layout, 8 for "24/01/31" and 10 for "2024/01/31", so the text
  // must contain its separators. The later separator goes first, because removing the earlier one
  // would shift its position.
  if (text.size() == 8) {
    Delete(text, 5);
    Delete(text, 2);
  } else if (text.size() == 10) {
    Delete(text, 7);
    Delete(text, 4);
  }
  return text;
}

std::string FnFormatTime(long value) { return FnFormatTime(Printf("%ld", value)); }

// Expects six digits: "093015" becomes "09:30:15".
std::string FnFormatTime(std::string text) {
  text = Trim(text);
  return Left(text, 2) + ":" + Mid(text, 2, 2) + ":" + Right(text, 2);
}

std::string FnUnFormatTime(std::string text) {
  text = Trim(text);
  Delete(text, 5);
  Delete(text, 2);
  return text;
}

std::string FnFormatAccountNo(std::string number, int kind) {
  // Only 11-character numbers of kind 0 are formatted, as 3-2-6. Anything else gives an empty
  // text.
  if (kind != 0 || number.size() != 11) return {};
  return Left(number, 3) + "-" + Mid(number, 3, 2) + "-" + Right(number, 6);
}

std::string FnUnFormatAccountNo(std::string number, int kind) {
  if (kind != 0) return {};
  // Skips the separators at positions 3 and 6 by picking the pieces around them. The length is not
  // checked.
  return Left(number, 3) + Mid(number, 4, 2) + Right(number, 6);
}

// Packs the two-digit month into one character, with 10, 11 and 12 as A, B and C. "20112250"
// becomes "2011C250". Codes starting with "1" lose their last three characters, so "10109000"
// becomes "10119".
std::string FnChangeToQuorvSymbol(std::string code, int kind) {
  if (kind != 0) return {};
  std::string month = Mid(code, 3, 2), tail = Right(code, 3);
  std::string letter = month == "10" ? "A" : month == "11" ? "B" : month == "12" ? "C" : Mid(month, 1, 1);
  std::string out = Left(code, 1) + "01" + Mid(code, 2, 1) + letter;
  if (Left(code, 1) != "1") out += tail;
  return out;
}

std::string FnChangeFromQuorvSymbol(std::string code, int kind) {
  if (kind != 0) return {};
  // Five-character codes carry no tail, so "000" is filled in and "10119" turns back into
  // "10109000".
  if (code.size() == 5) code += "000";
  std::string letter = Mid(code, 4, 1), tail = Right(code, 3);
  std::string month = letter == "A" ? "10" : letter == "B" ? "11" : letter == "C" ? "12" : "0" + letter;
  return Left(code, 1) + "0" + Mid(code, 3, 1) + month + tail;
}

// The text counts hundredths: "12345" gives "123.45". Text that does not start with a number gives
// "0.00", since atof returns 0.
std::string FnFormatFOPrice(std::string text) { return Printf("%.2f", std::atof(text.c_str()) / 100); }

std::string FnGetAppStartDir() {
  char buf[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string PadLeft(std::string text, int width, char fill) {
  if (width < 0) width = 0;
  size_t w = static_cast<size_t>(width);
  // A text longer than the width is cut to its leftmost characters, in PadRight too.
  return text.size() < w ? std::string(w - text.size(), fill) + text : Left(text, w);
}

std::string PadRight(std::string text, int width, char fill) {
  if (width < 0) width = 0;
  size_t w = static_cast<size_t>(width);
  return text.size() < w ? text + std::string(w - text.size(), fill) : Left(text, w);
}

std::string IntToStr(int value) { return Printf("%d", value); }
std::string LongToStr(long value) { return Printf("%ld", value); }
std::string ULongToStr(unsigned long value) { return Printf("%lu", value); }
std::string UIntToStr(unsigned value) { return ULongToStr(value); }

std::string HexUIntToStr(unsigned long value, int width) {
  std::string digits = Printf("%lX", value);
  // The width includes the "0x" prefix: 255 with width 6 gives "0x00FF". Longer values are not
  // cut.
  if (width - 2 > static_cast<int>(digits.size())) digits = std::string(width - 2 - digits.size(), '0') + digits;
  return "0x" + digits;
}

std::string HexUIntToStr(unsigned value, int width) { return HexUIntToStr(static_cast<unsigned long>(value), width); }

// General notation with the given significant digits; a whole number in
// fixed form keeps a trailing "." (as the C runtime's gcvt writes it).
std::string DblToStr(double value, int digits) {
  std::string s = Printf("%.*g", digits < 1 ? 1 : digits, value);
  // The "i" and "n" keep "inf" and "nan" from getting a point, and "e" does so for exponent forms.
  // 5 becomes "5." and 1e20 stays "1e+20".
  if (s.find_first_of(".eEin") == std::string::npos) s += '.';
  return s;
}

std::string DblToStr(float value) { return DblToStr(static_cast<double>(value), 10); }

std::string FloatToStr(double value, int digits) {
  std::string s = DblToStr(value, digits);
  StripPeriod(s);
  return s;
}

std::string FloatToStr(float value, int digits) { return FloatToStr(static_cast<double>(value), digits); }

void StripPeriod(std::string& text) {
  if (!text.empty() && text.back() == '.') text.erase(text.find('.'));
}

int IsNumeric(const char* text, double* value) {
  if (!text) return 0;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* p = text;
  while (blank(*p)) ++p;
  // One decimal number: sign, digits with an optional fraction, exponent.
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  int digits = 0;
  while (*q >= '0' && *q <= '9') ++q, ++digits;
  if (*q == '.') {
    ++q;
    while (*q >= '0' && *q <= '9') ++q, ++digits;
  }
  // Rejects texts without a digit, such as "." or "+".
  if (digits == 0) return 0;
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    // The exponent counts only if a digit follows. Otherwise q stays on the "e" and the end check
    // below rejects the text, as with "12e".
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      q = e;
    }
  }
  const char* end = q;
  while (blank(*q)) ++q;
  if (*q) return 0;
  double v = std::strtod(std::string(p, end).c_str(), nullptr);
  // A zero is taken only when written starting with its digit, so "-0"
  // and "+0" are not numbers here.
  if (v == 0 && *p != '0') return 0;
  // value may be null when only the check is wanted. It is written only on success.
  if (value) *value = v;
  return 1;
}

// Returns a byte index, or -1 if only blanks remain. Double-byte characters are stepped over
// whole, so start must not point at a trail byte.
int FindNoneWhiteSpace(const char* text, int start) {
  if (!text || start < 0) return -1;
  int n = static_cast<int>(std::string(text).size());
  for (int i = start; i < n;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsSjisLeadByte(c) && i + 1 < n) {
      if (c != 0x81 || static_cast<unsigned char>(text[i + 1]) != 0x40) return i;  // not the full-width blank
      i += 2;
      continue;
    }
    if (!IsBlank(static_cast<char>(c))) return i;
    ++i;
  }
  return -1;
}

int FSplit(std::string text, std::string separator, std::vector<std::string>* parts) {
  if (!parts) return 0;
  parts->clear();
  if (separator.empty()) {
    parts->push_back(text);
    return 1;
  }
  size_t pos = 0;
  for (size_t at; (at = text.find(separator, pos)) != std::string::npos; pos = at + 1)
    parts->push_back(text.substr(pos, at - pos));
  // A separator at the very end adds no empty last part: "a,b," gives two parts, while "a,,b"
  // gives three with an empty middle. An empty text gives one empty part.
  if (text.empty() || std::string(1, text.back()) != separator) parts->push_back(Mid(text, pos));
  return static_cast<int>(parts->size());
}
