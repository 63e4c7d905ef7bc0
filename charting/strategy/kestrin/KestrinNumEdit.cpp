#include "KestrinNumEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "QNLog.h"
#include "platform/sound.h"

IMPLEMENT_DYNAMIC(CQNNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CQNNumEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// Typing and leaving the field act on a limit only beyond this distance.
const double kTolerance = std::sqrt(std::numeric_limits<double>::epsilon());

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
  if (digits == 0) return 0;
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

std::string Trimmed(const CString& text) {
  std::string s = text.GetString();
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void CQNNumEdit::GetRange(double& minimum, double& maximum) const {
  minimum = m_dMin;
  maximum = m_dMax;
}

void CQNNumEdit::SetRange(double minimum, double maximum) {
  m_dMin = minimum;
  m_dMax = maximum;
  m_dEmpty = minimum > 0 ? minimum : 0.0;
}

int CQNNumEdit::Validate(const CString& text) {
  const std::string s = text.GetString();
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

void CQNNumEdit::WriteValue(double value) {
  char format[16], shown[400];
  std::snprintf(format, sizeof format, "%%0.%df", static_cast<int>(m_dDecimals));
  std::snprintf(shown, sizeof shown, format, value);
  CString text(shown);
  TrimZeros(text);
  SetWindowText(text);
  SetSel(-1, 0);
  SendMessage(EM_SCROLLCARET);
}

bool CQNNumEdit::SetValue(double value) {
  if (value < m_dMin || value > m_dMax) return false;
  WriteValue(value);
  return true;
}

double CQNNumEdit::GetValue() {
  CString text;
  GetWindowText(text);
  if (Validate(text) != 0) return 0.0;
  double value = 0;
  ReadNumber(text.GetString(), value);
  return value;
}

int CQNNumEdit::GetValueInt() {
  const double value = GetValue();
  if (value >= 2147483647.0) return 2147483646;
  if (value <= -2147483648.0) return -2147483647;
  return static_cast<int>(value);
}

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
  std::string s = text.GetString();
  if (s.empty()) return;
  if (s.find('.') == std::string::npos) {
    if (s != "0")
      while (s.size() > 1 && s[0] == '0') s.erase(0, 1);
  } else {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  text = s.c_str();
}

void CQNNumEdit::StepValue(int direction) {
  const double v = GetValue();
  const int d = direction < 0 ? -1 : direction > 0 ? 1 : 0;
  // The weight of the leading digit of ten significant digits; from 0 the step is 1.
  double b = 1.0;
  if (v != 0.0) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.9e", std::fabs(v));
    const int exponent = std::atoi(std::strchr(digits, 'e') + 1);
    b = std::pow(10.0, exponent);
    if (d < 0 && v < 1.9 * b) {
      b /= 10.0;
    } else if (d > 0 && v > 9.1 * b) {
      b *= 10.0;
    }
  }
  double next = v + d * b;
  if (next < m_dMin) next = m_dMin;
  if (next > m_dMax) next = m_dMax;
  SetValue(next);
}

bool CQNNumEdit::IsValidChar(UINT c) {
  const bool digit = c >= '0' && c <= '9';
  if (!(c < 32 || digit || (c == '-' && m_bAllowNegative) || (c == '.' && m_dDecimals > 0))) return false;
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  const std::string s = text.GetString();
  const bool hasPoint = s.find('.') != std::string::npos;
  const bool hasMinus = s.find('-') != std::string::npos;
  const int point = static_cast<int>(s.find('.'));
  for (size_t i = 0; i < s.size(); ++i) {
    if (c == '.' && hasPoint) return false;
    if (c == '.' && start == 0) return false;
    if (c == '-' && hasMinus) return false;
    if (c == '-' && start != 0) return false;
    if (c != '\b' && hasPoint && start > point + static_cast<int>(m_dDecimals)) return false;
  }
  return true;
}

void CQNNumEdit::CaretTo(int position) {
  CString text;
  GetWindowText(text);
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
  if (ch == '\b') {
    int start = 0, end = 0;
    GetSel(start, end);
    if (start == end && start > 0) SetSel(start - 1, start);
    if (start != end || start > 0) ReplaceSel("");
  } else if (ch >= 32) {
    const char typed[2] = {static_cast<char>(ch), 0};
    ReplaceSel(typed);
  }
  if (ch >= '0' && ch <= '9') {
    CString text;
    GetWindowText(text);
    double value = 0;
    ReadNumber(text.GetString(), value);
    if (m_dMin - value > kTolerance) {
      SetValue(m_dMin);
    } else if (value - m_dMax > kTolerance) {
      SetValue(m_dMax);
    }
    CaretTo(text.GetLength());
  }
  CString now;
  GetWindowText(now);
  if (Trimmed(now).empty()) {
    WriteValue(m_dEmpty);
    GetWindowText(now);
    CaretTo(now.GetLength());
  }
}

void CQNNumEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Backspace reaches the field as its character, as typed characters do.
  if (ch == VK_BACK) {
    OnChar('\b', repeat, flags);
    return;
  }
  if (ch != VK_DELETE) {
    CEdit::OnKeyDown(ch, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  CString text;
  GetWindowText(text);
  if (start == end && start < text.GetLength()) SetSel(start, start + 1);
  ReplaceSel("");
  GetWindowText(text);
  if (Trimmed(text).empty()) {
    WriteValue(m_dEmpty);
    GetWindowText(text);
    CaretTo(text.GetLength());
  }
}

void CQNNumEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  CString text;
  GetWindowText(text);
  if (text == "-") {
    WriteValue(m_dEmpty);
    return;
  }
  // A number outside the range counts as that number here (not as the
  // 0.0 of GetValue), so a text above the maximum becomes the maximum.
  double value = 0.0;
  if (Validate(text) != 2) ReadNumber(text.GetString(), value);
  if (m_dMin - value > kTolerance) {
    SetValue(m_dMin);
  } else if (value - m_dMax > kTolerance) {
    SetValue(m_dMax);
  }
}
