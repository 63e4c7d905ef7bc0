#include "NumEdit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/sound.h"

IMPLEMENT_DYNAMIC(CQNNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CQNNumEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

const double CQNNumEdit::kTolerance = std::sqrt(std::numeric_limits<double>::epsilon());

namespace {

constexpr UINT kBackspace = 8;

bool Below(double value, double bound) { return bound - value > CQNNumEdit::kTolerance; }
bool Above(double value, double bound) { return value - bound > CQNNumEdit::kTolerance; }

std::string Trimmed(const CString& text) {
  std::string s = text.GetString();
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The number of a text that holds one number and blanks after it.
bool ReadNumber(const char* s, double& value) {
  char* end = nullptr;
  value = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ') ++end;
  return *end == 0;
}

}  // namespace

void CQNNumEdit::SetRange(double minimum, double maximum) {
  m_dMinValue = minimum;
  m_dMaxValue = maximum;
  m_dDefaultValue = minimum > 0 ? minimum : 0;
}

int CQNNumEdit::ValidateText(const CString& text) const {
  if (text == "-" || text == ".") return 0;
  double value = 0;
  if (!ReadNumber(text.GetString(), value)) return 2;
  return Below(value, m_dMinValue) || Above(value, m_dMaxValue) ? 1 : 0;
}

int CQNNumEdit::ValidateWindowText() const {
  CString text;
  if (m_hWnd) GetWindowText(text);
  return ValidateText(text);
}

CString CQNNumEdit::FormatValue(double value) const {
  char format[16];
  std::snprintf(format, sizeof format, "%%0.%df", static_cast<int>(m_dDecimals));
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  std::string text = buffer;
  if (text.find('.') == std::string::npos) {
    while (text.size() > 1 && text[0] == '0') text.erase(0, 1);
  } else {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return CString(text.c_str());
}

int CQNNumEdit::SetValue(double value) {
  if (Above(value, m_dMaxValue) || Below(value, m_dMinValue)) return 0;
  if (m_hWnd) {
    SetWindowText(FormatValue(value));
    SelectAll();
  }
  return 1;
}

double CQNNumEdit::GetValue() const {
  if (ValidateWindowText() != 0) return 0;
  CString text;
  if (m_hWnd) GetWindowText(text);
  return std::strtod(text.GetString(), nullptr);
}

int CQNNumEdit::GetValueInt() const {
  const double v = GetValue();
  if (v >= 2147483647.0) return 2147483646;
  if (v <= -2147483648.0) return -2147483647;
  return static_cast<int>(v);
}

void CQNNumEdit::SelectAll() {
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

BOOL CQNNumEdit::Accepts(UINT ch) const {
  const bool candidate = ch < 0x20 || (ch >= '0' && ch <= '9') || (ch == '-' && m_bAllowNegative) ||
                         (ch == '.' && m_dDecimals > 0);
  if (!candidate) return FALSE;
  CString text;
  GetWindowText(text);
  const std::string t = text.GetString();
  if (t.empty()) return TRUE;
  int start = 0, end = 0;
  GetSel(start, end);
  const size_t point = t.find('.');
  if (ch == '.' && (point != std::string::npos || start == 0)) return FALSE;
  if (ch == '-' && (t.find('-') != std::string::npos || start != 0)) return FALSE;
  if (ch != kBackspace && point != std::string::npos &&
      start > static_cast<int>(point) + static_cast<int>(m_dDecimals))
    return FALSE;
  return TRUE;
}

// The edit's own part of an accepted character: insert it over the
// selection, or for backspace remove the selection or the character
// before the caret.
void CQNNumEdit::ApplyChar(UINT ch) {
  if (ch == kBackspace) {
    int start = 0, end = 0;
    GetSel(start, end);
    if (start == end && start > 0) SetSel(start - 1, start);
    if (start != end || start > 0) ReplaceSel("");
  } else if (ch >= 0x20) {
    const char typed[2] = {static_cast<char>(ch), 0};
    ReplaceSel(typed);
  }
}

void CQNNumEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (!Accepts(ch)) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  if (ch < 0x20 && ch != kBackspace) {
    // Copy, paste and the other control keys are the edit's own.
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  ApplyChar(ch);
  if (ch >= '0' && ch <= '9') {
    CString text;
    GetWindowText(text);
    const std::string t = text.GetString();
    double value = 0;
    const bool number = ReadNumber(t.c_str(), value);
    if (ch == '0' && t.find('.') == std::string::npos && number && value == 0) {
      SetValue(0);
    } else if (number && Below(value, m_dMinValue)) {
      SetValue(m_dMinValue);
    } else if (number && Above(value, m_dMaxValue)) {
      SetValue(m_dMaxValue);
    }
    SetSel(text.GetLength(), text.GetLength());
    SendMessage(EM_SCROLLCARET);
  }
  CString now;
  GetWindowText(now);
  if (Trimmed(now).empty()) {
    SetValue(m_dDefaultValue);
    SelectAll();
  }
}

void CQNNumEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Backspace reaches the field as its character, as typed characters do.
  if (ch == VK_BACK) {
    OnChar(kBackspace, repeat, flags);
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
    SetValue(m_dDefaultValue);
    SelectAll();
  }
}

void CQNNumEdit::OnLButtonDown(UINT flags, CPoint point) {
  CEdit::OnLButtonDown(flags, point);
  // The edit places the caret after this handler: the selection follows it.
  PostMessage(EM_SETSEL, 0, -1);
  PostMessage(EM_SCROLLCARET);
}

void CQNNumEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  CString text;
  GetWindowText(text);
  if (text == "-") {
    SetValue(m_dDefaultValue);
    return;
  }
  // A pasted number outside the range counts as that number here (GetValue
  // reads it as 0), so a text above the maximum becomes the maximum.
  double value = 0;
  if (ValidateText(text) != 2) ReadNumber(text.GetString(), value);
  if (Below(value, m_dMinValue)) {
    SetValue(m_dMinValue);
  } else if (Above(value, m_dMaxValue)) {
    SetValue(m_dMaxValue);
  }
}
