#include "NumEdit.h"

#include <cstdlib>
#include <string>

#include "QNNumEditRules.h"
#include "platform/sound.h"

IMPLEMENT_DYNAMIC(CQNNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CQNNumEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

const double CQNNumEdit::kTolerance = kNumEditTolerance;

namespace {

constexpr UINT kBackspace = 8;

// The number of a text that holds one number and blanks after it.
bool ReadNumber(const char* s, double& value) { return FNumEditReadNumber(s, " ", &value); }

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
  return FNumEditBelow(value, m_dMinValue) || FNumEditAbove(value, m_dMaxValue) ? 1 : 0;
}

int CQNNumEdit::ValidateWindowText() const {
  CString text;
  if (m_hWnd) GetWindowText(text);
  return ValidateText(text);
}

CString CQNNumEdit::FormatValue(double value) const { return CString(FNumEditWriteValue(value, m_dDecimals).c_str()); }

int CQNNumEdit::SetValue(double value) {
  if (FNumEditAbove(value, m_dMaxValue) || FNumEditBelow(value, m_dMinValue)) return 0;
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

int CQNNumEdit::GetValueInt() const { return FNumEditToInt(GetValue()); }

void CQNNumEdit::SelectAll() {
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

BOOL CQNNumEdit::Accepts(UINT ch) const { return FNumEditAccepts(*this, ch, m_bAllowNegative, m_dDecimals); }

// The edit's own part of an accepted character: insert it over the
// selection, or for backspace remove the selection or the character
// before the caret.
void CQNNumEdit::ApplyChar(UINT ch) { FNumEditTypeChar(*this, ch); }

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
    } else if (const auto bound = number ? FNumEditClamp(value, m_dMinValue, m_dMaxValue) : std::nullopt) {
      SetValue(*bound);
    }
    SetSel(text.GetLength(), text.GetLength());
    SendMessage(EM_SCROLLCARET);
  }
  CString now;
  GetWindowText(now);
  if (FNumEditIsBlank(now, " ")) {
    SetValue(m_dDefaultValue);
    SelectAll();
  }
}

void CQNNumEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  const auto typed = [&](UINT c) { OnChar(c, repeat, flags); };
  const auto blank = [&] {
    SetValue(m_dDefaultValue);
    SelectAll();
  };
  if (!FNumEditKeyDown(*this, ch, " ", typed, blank)) CEdit::OnKeyDown(ch, repeat, flags);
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
  if (const auto bound = FNumEditClamp(value, m_dMinValue, m_dMaxValue)) SetValue(*bound);
}
