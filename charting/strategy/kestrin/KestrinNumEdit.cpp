/*
 * Runs an edit box for numbers that filters typed characters and keeps the value between m_dMin
 * and m_dMax. Validate classifies a text, and GetValue and StepValue build on its result. Text
 * typed by the user is checked again after each digit and when the focus leaves, and SetValue
 * writes the bound if the number lies outside. A text left blank by typing is replaced by
 * m_dEmpty.
 */
#include "KestrinNumEdit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QNLog.h"
#include "QNNumEditRules.h"
#include "platform/sound.h"

IMPLEMENT_DYNAMIC(CQNNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CQNNumEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// What an emptied text may hold and still count as empty.
constexpr char kBlanks[] = " \t\r\n";

// The decimal number at the start of the text (blanks before it); the
// length read, 0 when there is none.
size_t ReadNumber(const std::string& text, double& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // A sign or a point without any digit is not a number, and value stays untouched.
  if (digits == 0) return 0;
  // An exponent counts just when a digit follows it: "1e-3" is read whole with length 4, while
  // "1e" is read as 1 with length 1, leaving the "e" for the caller to notice.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      i = j;
    }
  }
  value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
  return i;
}

}  // namespace

void CQNNumEdit::GetRange(double& minimum, double& maximum) const {
  minimum = m_dMin;
  maximum = m_dMax;
}

void CQNNumEdit::SetRange(double minimum, double maximum) {
  m_dMin = minimum;
  m_dMax = maximum;
  // The value that stands in for a blank text: a range of 5 to 10 gives 5, a range of -10 to 10
  // gives 0.
  m_dEmpty = minimum > 0 ? minimum : 0.0;
}

// Returns 0 for an accepted text, 1 for a number out of range and 2 for a text that is not a
// number. The range test comes last and wins: with a maximum of 100, "12x" gives 2 but "500x"
// gives 1. Empty text gives 2.
int CQNNumEdit::Validate(const CString& text) {
  const std::string s = text.GetString();
  // A lone minus sign or point is the start of a number still being typed, so it passes without a
  // message.
  if (s == "-" || s == ".") return 0;
  int result = 0;
  double value = 0;
  const size_t end = ReadNumber(s, value);
  if (end == 0 || s.find_first_not_of(' ', end) != std::string::npos) result = 2;
  if (end != 0 && (value < m_dMin || value > m_dMax)) result = 1;
  if (result != 0 && m_bShowMessages) {
    const char* message = result == 1 ? "Given value is out of range.\n" : "Characters must be a number.\n";
    FShowStrMsg("", MB_OK | MB_ICONWARNING, message, "");
  }
  return result;
}

int CQNNumEdit::Validate() {
  CString text;
  GetWindowText(text);
  return Validate(text);
}

// Does no range check of its own; SetValue adds one, while the callers that write m_dEmpty come
// here directly.
void CQNNumEdit::WriteValue(double value) {
  SetWindowText(FNumEditWriteValue(value, m_dDecimals).c_str());
  SetSel(-1, 0);
  SendMessage(EM_SCROLLCARET);
}

bool CQNNumEdit::SetValue(double value) {
  if (value < m_dMin || value > m_dMax) return false;
  WriteValue(value);
  return true;
}

// A result of 0.0 is ambiguous: it may be a real zero, a rejected text, or a lone "-" or ".",
// which passes Validate but gives ReadNumber nothing to read. Validate may also show its message
// from here.
double CQNNumEdit::GetValue() {
  CString text;
  GetWindowText(text);
  if (Validate(text) != 0) return 0.0;
  double value = 0;
  ReadNumber(text.GetString(), value);
  return value;
}

int CQNNumEdit::GetValueInt() { return FNumEditToInt(GetValue()); }

// The number of decimals only grows, so values shown one after another keep a common width.
// Starting from 0, a value of 1.25 raises it to 2, and a following 3.5 still gets "%.2f".
CString CQNNumEdit::GetDisplayFormat(double value) {
  char shown[64];
  std::snprintf(shown, sizeof shown, "%G", value);
  if (const char* point = std::strchr(shown, '.')) {
    const size_t after = std::strlen(point + 1);
    if (after > m_nDisplayDecimals) m_nDisplayDecimals = static_cast<unsigned char>(after);
  }
  if (m_bFixedFormat) return "%f";
  CString format;
  format.Format("%%.%df", static_cast<int>(m_nDisplayDecimals));
  return format;
}

void CQNNumEdit::TrimZeros(CString& text) {
  std::string s = text.str();
  FNumEditTrimZeros(s);
  text = s.c_str();
}

void CQNNumEdit::StepValue(int direction) {
  const double v = GetValue();
  const int d = direction < 0 ? -1 : direction > 0 ? 1 : 0;
  // The weight of the leading digit of ten significant digits; from 0 the step is 1.
  double b = 1.0;
  if (v != 0.0) {
    b = FNumEditLeadingWeight(v);
    // Stepping down from a leading digit of 1 uses the next smaller weight: with weight 100, 100
    // goes to 90 and not to 0, while 300 goes to 200.
    if (d < 0 && v < 1.9 * b) {
      b /= 10.0;
    } else if (d > 0 && v > 9.1 * b) {
      b *= 10.0;
    }
  }
  double next = v + d * b;
  // SetValue refuses a number outside the range, so without these limits a step past the edge
  // would be lost instead of stopping at the edge.
  if (next < m_dMin) next = m_dMin;
  if (next > m_dMax) next = m_dMax;
  SetValue(next);
}

bool CQNNumEdit::IsValidChar(UINT c) { return FNumEditAccepts(*this, c, m_bAllowNegative, m_dDecimals); }

void CQNNumEdit::CaretTo(int position) {
  CString text;
  GetWindowText(text);
  // The caller may have measured the text before SetValue shortened it, so the position is limited
  // to the current length.
  position = std::min(position, text.GetLength());
  SetSel(position, position);
  SendMessage(EM_SCROLLCARET);
}

// The edit's own handling of a typed character is done here, so the checks
// after it see the new text: the character replaces the selection, and
// backspace removes the selection or the character before the caret.
void CQNNumEdit::OnChar(UINT ch, UINT, UINT) {
  if (!IsValidChar(ch)) {
    MessageBeep(0);
    return;
  }
  FNumEditTypeChar(*this, ch);
  // Just digits trigger the range check here; a sign or a point may leave an unfinished number,
  // which OnKillFocus settles.
  if (ch >= '0' && ch <= '9') {
    CString text;
    GetWindowText(text);
    double value = 0;
    ReadNumber(text.GetString(), value);
    if (const auto bound = FNumEditClamp(value, m_dMin, m_dMax)) SetValue(*bound);
    CaretTo(text.GetLength());
  }
  CString now;
  GetWindowText(now);
  if (FNumEditIsBlank(now, kBlanks)) {
    WriteValue(m_dEmpty);
    // The text is read again because WriteValue has just changed its length.
    GetWindowText(now);
    CaretTo(now.GetLength());
  }
}

// Passes the shared key rules two callbacks: typed sends a character through OnChar and its
// checks, blank writes the empty value and puts the caret at the end. Keys the rules don't handle
// go to the edit control.
void CQNNumEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  const auto typed = [&](UINT c) { OnChar(c, repeat, flags); };
  const auto blank = [&] {
    WriteValue(m_dEmpty);
    CString text;
    GetWindowText(text);
    CaretTo(text.GetLength());
  };
  if (!FNumEditKeyDown(*this, ch, kBlanks, typed, blank)) CEdit::OnKeyDown(ch, repeat, flags);
}

void CQNNumEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  CString text;
  GetWindowText(text);
  // Validate accepts a lone minus sign, so it needs its own case here or it would stay in the box.
  if (text == "-") {
    WriteValue(m_dEmpty);
    return;
  }
  // A number outside the range counts as that number here (not as the
  // 0.0 of GetValue), so a text above the maximum becomes the maximum.
  double value = 0.0;
  if (Validate(text) != 2) ReadNumber(text.GetString(), value);
  if (const auto bound = FNumEditClamp(value, m_dMin, m_dMax)) SetValue(*bound);
}
