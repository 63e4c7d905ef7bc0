/*
 * An edit field that holds a number, and a spin button that steps it. The value is kept only as
 * the field's text: GetValue parses it, and SetValue checks the range and writes it back. An arrow
 * click reaches OnDeltaPos, which calls Step on the buddy field and then tells the parent. Unless
 * QN_NUMEDIT_PLAIN is set, up and down keys forwarded by another window take the same route
 * through OnOtherWndKeyDown.
 */
#include "QNNumEdit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QNNumEditRules.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

#if !QN_NUMEDIT_PLAIN
namespace {

// Windows returns the same number for the same string, so sender and receiver agree by the name
// alone.
const UINT g_numSpinChanged = RegisterWindowMessageA("NUMSPIN_CHANGED");
const UINT g_otherWndKeyDown = RegisterWindowMessageA("QNCHARTWND_OTHERWND_KEYDOWN");

}  // namespace

UINT QNNumSpinChangedMessage() { return g_numSpinChanged; }
UINT QNOtherWndKeyDownMessage() { return g_otherWndKeyDown; }
#endif

IMPLEMENT_DYNAMIC(CQNNumEdit, CEdit)
IMPLEMENT_DYNAMIC(CQNNumSpin, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CQNNumEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
#if !QN_NUMEDIT_PLAIN
  ON_REGISTERED_MESSAGE(g_otherWndKeyDown, OnOtherWndKeyDown)
#endif
END_MESSAGE_MAP()

void CQNNumEdit::GetRange(double& minimum, double& maximum) const {
  minimum = m_dMinimum;
  maximum = m_dMaximum;
}

// The text already in the field is not touched; the new limits take effect at the next SetValue,
// Step or loss of focus with clamping on.
void CQNNumEdit::SetRange(double minimum, double maximum) {
  m_dMinimum = minimum;
  m_dMaximum = maximum;
}

// Returns 0 for acceptable text and 2 for anything else. A lone "-" or "." passes as the beginning
// of a number, and GetValue reads it as 0.
int CQNNumEdit::Validate(const CString& text) const {
  if (text == "-" || text == ".") return 0;
  return FNumEditReadNumber(text.GetString(), " \t") ? 0 : 2;
}

int CQNNumEdit::ValidateText() const {
  CString text;
  if (m_hWnd) GetWindowText(text);
  return Validate(text);
}

// A value outside the range is refused and the old text stays; nothing is clamped here. Without a
// window the call returns TRUE but the value is kept nowhere.
BOOL CQNNumEdit::SetValue(double value) {
  if (value > m_dMaximum || value < m_dMinimum) return FALSE;
  const std::string text = FNumEditWriteValue(value, m_dDecimals);
  if (m_hWnd) {
    SetWindowText(text.c_str());
    const int end = static_cast<int>(text.size());
    SetSel(end, end);
    SendMessage(EM_SCROLLCARET);
  }
  return TRUE;
}

// 0 is returned both for a real zero and for text that fails validation; ValidateText tells the
// two apart.
double CQNNumEdit::GetValue() const {
  if (ValidateText() != 0) return 0;
  CString text;
  if (m_hWnd) GetWindowText(text);
  return std::strtod(text.GetString(), nullptr);
}

int CQNNumEdit::GetInt() const { return FNumEditToInt(GetValue()); }

CString CQNNumEdit::GetFormat(double sample) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", sample);
  int digits = 0;
  if (const char* point = std::strchr(buffer, '.'))
    for (const char* c = point + 1; *c >= '0' && *c <= '9'; ++c) ++digits;
  if (digits > m_nFormatDecimals) m_nFormatDecimals = digits;
  if (m_bFixedFormat) return CString("%f");
  char format[16];
  std::snprintf(format, sizeof format, "%%.%df", m_nFormatDecimals);
  return CString(format);
}

// Only the sign of delta matters; the size of the step comes from the value's own magnitude.
void CQNNumEdit::Step(int delta) {
  const double v = GetValue();
  const int direction = delta > 0 ? 1 : delta < 0 ? -1 : 0;
  const double magnitude = FNumEditLeadingWeight(v);
  const double smallest = 1.0 / std::pow(10.0, m_dDecimals);
  double increment = magnitude;
  // Keeps a step down from jumping too far. With a magnitude of 100 and a value of 100, 190 > 100
  // holds, so the step is 10 and the result 90 instead of 0; at 200 the full 100 is taken. The
  // last condition stops the division once the magnitude is down to the smallest decimal place.
  if (direction < 0 && magnitude * 1.9 > v && magnitude > smallest)
    increment = magnitude / 10;
  else if (magnitude < smallest)
    increment = smallest;
  else if (direction > 0 && magnitude * 9.1 < v)
    increment = magnitude * 10;
  double next = v + direction * increment;
  // SetValue refuses values outside the range, so the result is limited first; a step past a bound
  // then lands on the bound.
  if (next < m_dMinimum) next = m_dMinimum;
  if (next > m_dMaximum) next = m_dMaximum;
  SetValue(next);
}

BOOL CQNNumEdit::Accepts(UINT ch) const { return FNumEditAccepts(*this, ch, m_bAllowNegative, m_dDecimals); }

// A refused character is dropped simply by not passing it to the base class.
void CQNNumEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (Accepts(ch)) CEdit::OnChar(ch, repeat, flags);
}

// With messages on, invalid text is reported and left for the user to correct. With them off, it
// counts as 0 in the range check: in a range of 1 to 10 it is replaced by 1, while in a range that
// includes 0 the text stays as it is.
void CQNNumEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  const bool messages = !QN_NUMEDIT_PLAIN && m_bShowMessages;
  if (messages && ValidateText() != 0) {
    MessageBox("Characters must be a number.");
    return;
  }
  if (!m_bClampOnKillFocus) return;
  const double v = GetValue();
  if (v < m_dMinimum || v > m_dMaximum) {
    if (messages) MessageBox("Given value is out of range.");
    SetValue(v < m_dMinimum ? m_dMinimum : m_dMaximum);
  }
}

#if !QN_NUMEDIT_PLAIN
void CQNNumEdit::NotifyParent() {
  if (CWnd* parent = GetParent()) parent->SendMessage(QNNumSpinChangedMessage(), reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// Lets the arrow keys work on this field while another window has the focus. Up and down change
// the value and notify the parent; left and right only move the caret or the selection.
LRESULT CQNNumEdit::OnOtherWndKeyDown(WPARAM key, LPARAM) {
  const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  int start = 0, end = 0;
  switch (key) {
    case VK_UP:
      Step(1);
      NotifyParent();
      break;
    case VK_DOWN:
      Step(-1);
      NotifyParent();
      break;
    case VK_LEFT: {
      GetSel(start, end);
      const int caret = start > 0 ? start - 1 : 0;
      // With Shift the far end stays where it is and the selection grows.
      if (shift)
        SetSel(end, caret);
      else
        SetSel(caret, caret);
      break;
    }
    case VK_RIGHT: {
      GetSel(start, end);
      if (shift)
        SetSel(start, end + 1);
      else
        SetSel(end + 1, end + 1);
      break;
    }
    default: break;
  }
  return 0;
}
#endif

BEGIN_MESSAGE_MAP(CQNNumSpin, CSpinButtonCtrl)
  ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

CQNNumEdit* CQNNumSpin::NumericBuddy() const { return DYNAMIC_DOWNCAST(CQNNumEdit, GetBuddy()); }

// A numeric buddy starts at 0, unless its range excludes 0: SetValue then refuses and the text
// stays.
CWnd* CQNNumSpin::SetBuddy(CWnd* buddy) {
  CWnd* previous = CSpinButtonCtrl::SetBuddy(buddy);
  if (auto* edit = DYNAMIC_DOWNCAST(CQNNumEdit, buddy)) edit->SetValue(0);
  return previous;
}

CWnd* CQNNumSpin::GetBuddy() const { return CSpinButtonCtrl::GetBuddy(); }

void CQNNumSpin::GetRange(double& minimum, double& maximum) const {
  minimum = maximum = 0;
  if (CQNNumEdit* edit = NumericBuddy()) edit->GetRange(minimum, maximum);
}

void CQNNumSpin::SetRange(double minimum, double maximum) {
  ResetPos();
  if (CQNNumEdit* edit = NumericBuddy()) edit->SetRange(minimum, maximum);
}

// The control's own position carries no value. It is parked in the middle of 0 to 100 so that both
// arrows have room to move; the real range and value belong to the buddy.
void CQNNumSpin::ResetPos() {
  SetRange32(0, 100);
  CSpinButtonCtrl::SetPos(50);
}

double CQNNumSpin::GetPos() const {
  CQNNumEdit* edit = NumericBuddy();
  return edit ? edit->GetValue() : 0;
}

BOOL CQNNumSpin::SetPos(double value) {
  CQNNumEdit* edit = NumericBuddy();
  return edit ? edit->SetValue(value) : FALSE;
}

void CQNNumSpin::OnDeltaPos(NMHDR* header, LRESULT* result) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(header);
  // Near either end the position is moved back to 50, otherwise the control would reach its limit
  // and stop reporting clicks in that direction.
  if (updown->iPos < 2 || updown->iPos > 98) CSpinButtonCtrl::SetPos(50);
  if (CQNNumEdit* edit = NumericBuddy()) {
    edit->Step(updown->iDelta);
#if !QN_NUMEDIT_PLAIN
    if (CWnd* parent = GetParent())
      parent->SendMessage(QNNumSpinChangedMessage(), reinterpret_cast<WPARAM>(edit->m_hWnd), 0);
#endif
  }
  *result = 0;
}
