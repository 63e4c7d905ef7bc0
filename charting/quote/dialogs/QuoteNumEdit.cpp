/*
 * Keeps a floating-point number as the text of an edit box and lets an up-down control step it.
 * The window text is the sole store of the value: reads parse it and writes format it, while range
 * and step live in the edit. Each typed character is tried on a copy of the text before the edit
 * receives it. The spin holds no value of its own and forwards to its buddy, so the buddy has to
 * be set before position, range or step.
 */
#include "QuoteNumEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QNNumEditRules.h"
#include "platform/win.h"

IMPLEMENT_DYNAMIC(CQNNumEdit, CEdit)
BEGIN_MESSAGE_MAP(CQNNumEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

int CQNNumEdit::IsValid(const CString& text) const {
  if (text == "-" || text == ".") return 0;
  return FNumEditReadNumber(text.GetString(), " \t\r\n") ? 0 : 2;
}

int CQNNumEdit::IsValid() const {
  CString text;
  if (m_hWnd) GetWindowText(text);
  return IsValid(text);
}

double CQNNumEdit::GetValue() const {
  // Text that is no number reads as 0, and so does a lone "-" or ".", for which strtod finds no
  // digits.
  if (IsValid() != 0) return 0.0;
  CString text;
  if (m_hWnd) GetWindowText(text);
  return std::strtod(text.GetString(), nullptr);
}

bool CQNNumEdit::SetValue(double value) {
  // Refuses rather than clamps; the stepping methods clamp first so that their result is accepted.
  if (value > maximum_ || value < minimum_) return false;
  // Always six decimals ("%f"), trimmed.
  const std::string text = FNumEditWriteValue(value, 6);
  if (m_hWnd) {
    SetWindowText(text.c_str());
    const int end = static_cast<int>(text.size());
    SetSel(end, end);
    SendMessage(EM_SCROLLCARET);
  }
  return true;
}

void CQNNumEdit::SetRange(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

void CQNNumEdit::GetRange(double& minimum, double& maximum) const {
  minimum = minimum_;
  maximum = maximum_;
}

// Wrapping lands on the opposite bound and drops the excess. In a range of 0 to 10 with step 3,
// one step up from 9 makes 12, which becomes 0 with wrap and 10 without.
void CQNNumEdit::ChangeAmount(int count, bool wrap) {
  const double d = count * step_, value = GetValue();
  double next = -d == value ? 0.0 : value + d;
  if (next > maximum_) next = wrap ? minimum_ : maximum_;
  if (next < minimum_) next = wrap ? maximum_ : minimum_;
  SetValue(next);
}

// A negative count raises the value: 5 with step 0.5 and count -1 gives 5.5.
void CQNNumEdit::StepBack(int count) {
  double next = GetValue() - count * step_;
  if (next > maximum_) next = maximum_;
  if (next < minimum_) next = minimum_;
  SetValue(next);
}

CString CQNNumEdit::GetFormatString(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%G", value);
  if (const char* point = std::strchr(buffer, '.')) {
    int digits = 0;
    for (const char* c = point + 1; *c >= '0' && *c <= '9'; ++c) ++digits;
    if (digits > decimals_) decimals_ = static_cast<unsigned char>(digits);
  }
  if (freeFormat_) return CString("%f");
  CString format;
  format.Format("%%.%df", int(decimals_));
  return format;
}

void CQNNumEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == ' ') return;
  // Read before anything changes, as this is the value a rejected character falls back to.
  const double previous = GetValue();
  // The text as the character would leave it (the edit inserts it after
  // this handler lets it through).
  CString current;
  GetWindowText(current);
  std::string text = current.str();
  int start = 0, end = 0;
  GetSel(start, end);
  start = std::clamp(std::min(start, end), 0, int(text.size()));
  end = std::clamp(std::max(start, end), 0, int(text.size()));
  if (ch == 8) {
    if (start != end)
      text.erase(size_t(start), size_t(end - start));
    else if (start > 0)
      text.erase(size_t(start - 1), 1);
  } else if (ch >= 0x20) {
    text = text.substr(0, size_t(start)) + char(ch) + text.substr(size_t(end));
  }
  // Control characters other than Backspace skip the check. With "12" and the caret at the end,
  // "x" would make "12x", so the edit never gets it.
  if ((ch < 0x20 && ch != 8) || IsValid(CString(text.c_str())) == 0) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  // Typing that makes the text no number puts the last value back.
  SetValue(previous);
  GetWindowText(current);
  // The restored value is left selected, so the next character replaces it; the loop below
  // discards characters already queued, which would otherwise do so at once.
  SetSel(0, current.GetLength());
  SendMessage(EM_SCROLLCARET);
  MSG msg;
  while (PeekMessage(&msg, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

void CQNNumEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // The caret moves by mouse, typing and Backspace alone: cursor keys, Home,
  // End and Delete do nothing. (Here a key's character comes with its key
  // press, so the character keys go on to the edit.)
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_DELETE:
    case VK_PRIOR: case VK_NEXT:
      return;
    default:
      CEdit::OnKeyDown(key, repeat, flags);
  }
}

IMPLEMENT_DYNAMIC(CQNNumSpin, CSpinButtonCtrl)
BEGIN_MESSAGE_MAP(CQNNumSpin, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

CQNNumEdit* CQNNumSpin::NumericBuddy() const { return DYNAMIC_DOWNCAST(CQNNumEdit, GetBuddy()); }

void CQNNumSpin::SetPos(double value) {
  // The control's own position is a fixed number; the real value goes to the edit.
  CSpinButtonCtrl::SetPos(500);
  if (CQNNumEdit* edit = NumericBuddy()) edit->SetValue(value);
}

double CQNNumSpin::GetPos() const {
  CQNNumEdit* edit = NumericBuddy();
  return edit ? edit->GetValue() : 0.0;
}

void CQNNumSpin::SetRange(double minimum, double maximum) {
  CSpinButtonCtrl::SetRange(static_cast<short>(minimum), static_cast<short>(maximum));
  if (CQNNumEdit* edit = NumericBuddy()) edit->SetRange(minimum, maximum);
}

// Both bounds come back as 0 without a numeric buddy.
void CQNNumSpin::GetRange(double& minimum, double& maximum) const {
  minimum = maximum = 0.0;
  if (CQNNumEdit* edit = NumericBuddy()) edit->GetRange(minimum, maximum);
}

void CQNNumSpin::SetDelta(double step) {
  if (CQNNumEdit* edit = NumericBuddy()) edit->SetDelta(step);
}

double CQNNumSpin::GetDelta() const {
  CQNNumEdit* edit = NumericBuddy();
  return edit ? edit->GetDelta() : 0.0;
}

// Attaching resets the edit to 0, so set the value afterwards. If 0 lies outside the edit's range,
// SetValue refuses it and the text stays.
CWnd* CQNNumSpin::SetBuddy(CWnd* buddy) {
  CWnd* previous = CSpinButtonCtrl::SetBuddy(buddy);
  if (CQNNumEdit* edit = DYNAMIC_DOWNCAST(CQNNumEdit, buddy)) edit->SetValue(0.0);
  return previous;
}

// The zero result lets the control move its own position too, which GetPos does not read.
void CQNNumSpin::OnDeltaPos(NMHDR* header, LRESULT* result) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(header);
  // Under the up-down control's default range (upper end below the lower
  // one) the up arrow notifies -1, so it raises the value by one step.
  if (CQNNumEdit* edit = NumericBuddy()) edit->StepBack(updown->iDelta);
  *result = 0;
}
