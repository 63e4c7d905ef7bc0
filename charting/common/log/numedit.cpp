/*
 * Decides which keystrokes a numeric edit box takes and converts between its text and a number.
 * The typing rules look at the text as it stands before the key, while the functions that change
 * the box apply a key without asking those rules. Numbers are written with a fixed count of
 * decimals and then trimmed, and range checks share one tolerance.
 */
#include "QNNumEditRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kBackspace = 8;

}  // namespace

bool FNumEditAcceptsChar(UINT ch, const std::string& text, int start, bool allowNegative, double decimals) {
  const bool candidate = ch < 0x20 || (ch >= '0' && ch <= '9') || (ch == '-' && allowNegative) ||
                         (ch == '.' && decimals > 0);
  if (!candidate) return false;
  if (text.empty()) return true;
  const size_t point = text.find('.');
  if (ch == '.' && (point != std::string::npos || start == 0)) return false;
  if (ch == '-' && (text.find('-') != std::string::npos || start != 0)) return false;
  // With 2 decimals and "1.23" the point is at 1, so a caret at 4 is past 1 + 2 and a digit is
  // refused, while backspace still works there.
  if (ch != kBackspace && point != std::string::npos && start > static_cast<int>(point) + decimals) return false;
  return true;
}

bool FNumEditAccepts(const CEdit& edit, UINT ch, bool allowNegative, double decimals) {
  CString text;
  edit.GetWindowText(text);
  int start = 0, end = 0;
  edit.GetSel(start, end);
  return FNumEditAcceptsChar(ch, text.str(), start, allowNegative, decimals);
}

std::string FNumEditWriteValue(double value, double decimals) {
  char format[16];
  std::snprintf(format, sizeof format, "%%0.%df", static_cast<int>(decimals));
  const int length = std::snprintf(nullptr, 0, format, value);
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value);
  FNumEditTrimZeros(text);
  return text;
}

void FNumEditTrimZeros(std::string& text) {
  if (text.find('.') == std::string::npos) {
    // At least one character stays: "007" becomes "7" and "000" becomes "0".
    const size_t zeros = std::min(text.find_first_not_of('0'), text.empty() ? 0 : text.size() - 1);
    text.erase(0, zeros);
    return;
  }
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

// strtod skips leading white space; after the number only `blanks` may follow. `value` may be null
// for a mere check and is left alone on failure.
bool FNumEditReadNumber(const char* text, const char* blanks, double* value) {
  char* end = nullptr;
  const double read = std::strtod(text, &end);
  if (end == text) return false;
  end += std::strspn(end, blanks);
  if (*end) return false;
  if (value) *value = read;
  return true;
}

int FNumEditToInt(double value) {
  // Casting a double beyond int is undefined, so such values stop here, one short of either limit.
  if (value >= 2147483647.0) return 2147483646;
  if (value <= -2147483648.0) return -2147483647;
  return static_cast<int>(value);
}

double FNumEditLeadingWeight(double value) {
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.9e", std::fabs(value));
  const char* e = std::strchr(scientific, 'e');
  return std::pow(10.0, e ? std::atoi(e + 1) : 0);
}

bool FNumEditBelow(double value, double bound) { return bound - value > kNumEditTolerance; }
bool FNumEditAbove(double value, double bound) { return value - bound > kNumEditTolerance; }

std::optional<double> FNumEditClamp(double value, double minimum, double maximum) {
  if (FNumEditBelow(value, minimum)) return minimum;
  if (FNumEditAbove(value, maximum)) return maximum;
  return std::nullopt;
}

bool FNumEditIsBlank(const CString& text, const char* blanks) {
  const char* s = text.GetString();
  return s[std::strspn(s, blanks)] == 0;
}

void FNumEditTypeChar(CEdit& edit, UINT ch) {
  if (ch == kBackspace) {
    int start = 0, end = 0;
    edit.GetSel(start, end);
    // Without a selection the character before the caret is selected first, so the same ReplaceSel
    // removes it.
    if (start == end && start > 0) edit.SetSel(start - 1, start);
    if (start != end || start > 0) edit.ReplaceSel("");
  } else if (ch >= 0x20) {
    const char typed[2] = {static_cast<char>(ch), 0};
    edit.ReplaceSel(typed);
  }
}

void FNumEditDeleteForward(CEdit& edit) {
  int start = 0, end = 0;
  edit.GetSel(start, end);
  CString text;
  edit.GetWindowText(text);
  if (start == end && start < text.GetLength()) edit.SetSel(start, start + 1);
  edit.ReplaceSel("");
}
