// The numeric edits: the settings text, the common typing and notifying,
// and the spin edit. The boxed and price edits are in BoxEdits.cpp and
// PriceEdits.cpp.
#include "zb_ctl/SpinEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "NumberText.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/sound.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXControl.h"

namespace zb_ctl {

// Keeps a typed number in step in three places: the window's text, the parent control's value and
// m_sHeld, the text a refused change goes back to. Keys, pastes and outside changes are tested
// with Takes, and a failing text is refused whole. In the spin edit a step only sets the window
// text; the change comes back to OnReflectedCommand, which formats it, writes the parent and tells
// the previous window procedure. m_bBusy marks the edit's own writes, so that they are not handled
// a second time.
std::string PlainNumber(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ',') out += c;
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string WithCommas(const std::string& text, bool on) {
  if (!on) return text;
  // ApplyComma works in place, so the buffer has room for the separators and the final zero.
  std::vector<char> buffer(text.size() * 2 + 2, '\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  ApplyComma(buffer.data());
  return buffer.data();
}

std::string Printf(const char* format, int width, double value) {
  char buffer[400];
  // The int fills the "*" of the format: 2 and 1.5 give "1.50". A result too long for the buffer
  // is cut, not written past it.
  std::snprintf(buffer, sizeof buffer, format, width, value);
  return buffer;
}

std::string IntText(int64_t value) { return std::to_string(value); }

double PowerOfTen(int exponent) {
  // Single precision by repeated squaring, as the price limits were always made.
  float result = 1.0f, base = 10.0f;
  // For 3 the low bit makes the result 10 and the base 100, then the next bit makes it 1000. An
  // exponent of 0 or less gives 1.
  for (int e = exponent; e > 0; e >>= 1) {
    if (e & 1) result *= base;
    base *= base;
  }
  return result;
}

}  // namespace zb_ctl

using zb_ctl::PlainNumber;
using zb_ctl::WithCommas;

// ---- the common part

BEGIN_MESSAGE_MAP(CUXCtlNumEdit, CEdit)
  ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

void CUXCtlNumEdit::ApplySettings(const std::string& settings) {
  // Only the part before "|" is read. "2;5;true;1;0;100;1" means two decimals, step 5, separators,
  // a checked range of 0 to 100 and auto repeat. An empty part changes nothing.
  const std::string head = settings.substr(0, settings.find('|'));
  if (head.empty()) return;
  std::vector<std::string> fields;
  size_t at = 0;
  while (true) {
    const size_t semi = head.find(';', at);
    fields.push_back(head.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  // A missing field reads as 0; only the auto repeat keeps its former value when its field is
  // absent.
  auto field = [&fields](size_t i) { return i < fields.size() ? std::atoi(fields[i].c_str()) : 0; };
  m_nDecimals = std::min(field(0), kMaxDecimals);
  m_nStep = field(1);
  if (StepAtLeastOne() && m_nStep < 2) m_nStep = 1;
  m_bComma = fields.size() > 2 && fields[2] == "true" ? 1 : 0;
  m_bRangeCheck = field(3) != 0 ? 1 : 0;
  m_nMin = field(4);
  m_nMax = field(5);
  if (fields.size() > 6) m_bAutoRepeat = field(6);
  OnSettings();
}

BOOL CUXCtlNumEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_COMMAND && (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)) return FALSE;
  // Windows sends these messages to the parent; they come back to the edit with 0x2000 added, so
  // WM_COMMAND (0x111) arrives as 0x2111, which is 8465.
  const LRESULT answer = SendMessage(message + 0x2000, wParam, lParam);
  if (result) *result = answer;
  return TRUE;
}

std::string CUXCtlNumEdit::WindowText() const {
  CString text;
  GetWindowText(text);
  return static_cast<const char*>(text);
}

int CUXCtlNumEdit::Caret() const {
  int start = 0, end = 0;
  GetSel(start, end);
  return start;
}

void CUXCtlNumEdit::WriteParent(const std::string& text) {
  if (!m_pParentCtrl) return;
  BSTR wide = SysAllocStringSjis(text);
  // Events are locked so that the edit's own write does not look like a change made by others.
  m_pParentCtrl->LockEvent(VARIANT_TRUE);
  m_pParentCtrl->put_Value(wide);
  m_pParentCtrl->LockEvent(VARIANT_FALSE);
  SysFreeString(wide);
}

void CUXCtlNumEdit::NotifyEngine() {
  if (!m_pfnPrevious) return;
  // The procedure that was in place before is called directly with a made-up EN_CHANGE, so this
  // class's own handler does not run again.
  SetModify(TRUE);
  ::CallWindowProcA(m_pfnPrevious, m_hWnd, kReflectedCommand, MAKEWPARAM(0, EN_CHANGE), 0);
}

void CUXCtlNumEdit::TypeChar(UINT ch) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (ch == VK_BACK) {
    // Without a selection the character before the caret is selected, so one Clear serves both
    // cases; at the start there is nothing to remove.
    if (start == end) {
      if (start == 0) return;
      SetSel(start - 1, start);
    }
    Clear();
    return;
  }
  // Selected characters are about to be replaced and do not count towards the limit. Whether the
  // character fits the number is for the caller to check.
  if (WindowText().size() - static_cast<size_t>(end - start) >= kMaxFormatted) return;
  const char typed[2] = {static_cast<char>(ch), 0};
  ReplaceSel(typed);
}

void CUXCtlNumEdit::DeleteForward() {
  int start = 0, end = 0;
  GetSel(start, end);
  if (start == end) {
    if (static_cast<size_t>(start) >= WindowText().size()) return;
    SetSel(start, start + 1);
  }
  Clear();
}

std::string CUXCtlNumEdit::InitialText() const {
  // With the range check on, the field starts at its minimum, otherwise at 0; three decimals and 0
  // give "0.000".
  const int v = m_bRangeCheck ? m_nMin : 0;
  if (m_nDecimals < 1) return zb_ctl::IntText(v);
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "0.%0*d", std::min(m_nDecimals, 90), v);
  return buffer;
}

int CUXCtlNumEdit::ClampInt(int64_t value) const {
  // The upper bound is raised to the minimum if it lies below it, because clamp is undefined for
  // crossed bounds. The 64-bit argument lets callers add a step without overflow.
  if (m_bRangeCheck) value = std::clamp<int64_t>(value, m_nMin, std::max(m_nMin, m_nMax));
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double CUXCtlNumEdit::ClampReal(double value) const {
  if (!m_bRangeCheck) return value;
  if (value < m_nMin) return m_nMin;
  if (value > m_nMax) return m_nMax;
  return value;
}

std::string CUXCtlNumEdit::SteppedText(int delta) const {
  // The separators must go first, or atoi would read "1,234" as 1.
  const std::string text = PlainNumber(WindowText());
  std::string out;
  if (m_nDecimals < 1) {
    out = zb_ctl::IntText(ClampInt(static_cast<int64_t>(std::atoi(text.c_str())) + delta));
  } else {
    // A step counts in units of the last decimal: "1.25" with two decimals and a step of 5 becomes
    // "1.30".
    const double value = ClampReal(std::atof(text.c_str()) + delta / zb_ctl::PowerOfTen(m_nDecimals));
    out = zb_ctl::Printf("%.*f", m_nDecimals, value);
  }
  out = WithCommas(out, m_bComma);
  // An empty result means the text would be too long; Step then leaves the field alone.
  return out.size() > kMaxFormatted ? std::string() : out;
}

void CUXCtlNumEdit::PasteThroughKeys() {
  if (!OpenClipboard(m_hWnd)) return;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) text = bytes;
    GlobalUnlock(data);
  }
  // The text is already copied, so the clipboard is free again before the characters run through
  // the handlers.
  CloseClipboard();
  if (text.empty()) return;
  int start = 0, end = 0;
  GetSel(start, end);
  Hold();
  // An accepted character can move m_sHeld on, so the text from before the paste is kept
  // separately.
  const std::string before = m_sHeld;
  // While this is set Refuse stays silent; a failed paste beeps once, at the end.
  m_bPasting = 1;
  m_bRefused = 0;
  for (size_t i = 0; i < text.size() && !m_bRefused; ++i) {
    // Unsigned, because a lead byte is negative in a signed char and would pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(text[i]);
    // A double-byte character is never a digit or a point.
    if (platform::IsSjisLeadByte(byte) || byte < 0x20) {
      // Control characters count as refusals too, so a copied line break undoes the whole paste.
      m_bRefused = 1;
      break;
    }
    SendMessage(WM_CHAR, byte, 1);
  }
  m_bPasting = 0;
  if (!m_bRefused) return;
  m_sHeld = before;
  RestoreHeld();
  // RestoreHeld leaves the caret at the end, so the user's selection is put back after it.
  SetSel(start, end);
  Refuse();
}

void CUXCtlNumEdit::Refuse() {
  // Also the signal that stops the loop in PasteThroughKeys.
  m_bRefused = 1;
  if (!m_bPasting) MessageBeep(0xFFFFFFFF);
}

void CUXCtlNumEdit::RestoreHeld() {
  // The flag is saved and not simply cleared, because a caller may already be busy.
  const int busy = m_bBusy;
  m_bBusy = 1;
  if (WindowText() != m_sHeld) SetWindowText(m_sHeld.c_str());
  WriteParent(m_sHeld);
  m_bBusy = busy;
  const int end = static_cast<int>(m_sHeld.size());
  SetSel(end, end);
  NotifyEngine();
}

bool CUXCtlNumEdit::Takes(const std::string& plain) const {
  // An empty text is allowed, or the user could not clear the field before typing anew.
  if (plain.empty()) return true;
  if (plain.size() > kMaxFormatted) return false;
  // One point at most, none in a whole number, and no more digits after it than the decimals
  // allow: with two, "1.25" passes and "1.255" does not.
  const size_t point = plain.find('.');
  if (point != std::string::npos && (m_nDecimals < 1 || plain.find('.', point + 1) != std::string::npos ||
                                     plain.size() - point - 1 > static_cast<size_t>(m_nDecimals)))
    return false;
  for (char c : plain)
    if (c != '.' && !zb_ctl::IsDigitChar(static_cast<unsigned char>(c))) return false;
  // Only the maximum is tested. With a minimum of 10 the user must pass through "1" to type "15".
  if (m_bRangeCheck && plain != "." && std::atof(plain.c_str()) > m_nMax) return false;
  return true;
}

LRESULT CUXCtlNumEdit::OnPaste(WPARAM, LPARAM) {
  PasteThroughKeys();
  return 0;
}

// The window layer delivers the backspace as a key only, and Ctrl+V or
// Shift+Insert paste without a message; both go the way of characters.
bool CUXCtlNumEdit::KeyAsCharacter(UINT key) {
  // True means the key is used up; a caller that still passed it on would have it act twice.
  if (key == VK_BACK) {
    SendMessage(WM_CHAR, VK_BACK, 1);
    return true;
  }
  const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if ((control && key == 'V') || (shift && key == VK_INSERT)) {
    PasteThroughKeys();
    return true;
  }
  return false;
}

void CUXCtlNumEdit::StartRepeat(bool up, bool always) {
  m_nRepeatTicks = 0;
  if (m_nRepeatTimer || (!always && !m_bAutoRepeat)) return;
  // The timer's id carries the direction, 1 for up and 2 for down, and OnTimer reads it back. A
  // timer already running is kept.
  m_nRepeatTimer = up ? 1 : 2;
  SetTimer(m_nRepeatTimer, kRepeatPeriod);
}

void CUXCtlNumEdit::StopRepeat() {
  if (m_nRepeatTimer) KillTimer(m_nRepeatTimer);
  m_nRepeatTimer = 0;
  m_nRepeatTicks = 0;
}

void CUXCtlNumEdit::OnSetFocus(CWnd*) {
  if (IsWindowVisible()) Default();
}

// ---- the spin edit

BEGIN_MESSAGE_MAP(CUXCtlSpinEdit, CUXCtlNumEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
  ON_WM_MOUSEWHEEL()
  ON_WM_RBUTTONUP()
  ON_WM_TIMER()
  ON_MESSAGE(kReflectedCommand, OnReflectedCommand)
  ON_MESSAGE(kSpinPress, OnSpinPress)
  ON_MESSAGE(kSpinRelease, OnSpinRelease)
  ON_MESSAGE(kSpinDblClick, OnSpinDblClick)
  ON_MESSAGE(kSetFormat, OnSetFormat)
  ON_MESSAGE(kSetMaximum, OnSetMaximum)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CUXCtlSpinEdit::Step(int delta) {
  // A step down from 0 without a range check gives "-1"; Takes refuses the sign when the change
  // comes back, so the field returns to its held text.
  const std::string out = SteppedText(delta);
  if (out.empty()) return;
  // Busy stays clear: the change comes back as 8465 and reaches the parent.
  SetWindowText(out.c_str());
}

void CUXCtlSpinEdit::Reset() {
  // Busy makes OnReflectedCommand skip this change, so the parent is written here directly; the
  // previous procedure is not told.
  m_bBusy = 1;
  const std::string text = InitialText();
  SetWindowText(text.c_str());
  WriteParent(text);
  m_bBusy = 0;
  Hold();
}

LRESULT CUXCtlSpinEdit::OnReflectedCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) != EN_CHANGE) return Default();
  if (m_bBusy) return 0;
  std::string text = PlainNumber(WindowText());
  // A text the edit does not take is refused whole, never cut or filtered
  // to its digits: the field keeps the text it had.
  if (!Takes(text)) {
    RestoreHeld();
    Refuse();
    return 0;
  }
  // An emptied field stays empty: the screen's check asks for a number.
  if (text.empty()) {
    WriteParent(text);
    Hold();
    NotifyEngine();
    return 0;
  }
  // A whole number gets its zeros at once: with separators and two decimals "1234" becomes
  // "1,234.00". "1234.5" keeps its one decimal until the focus leaves.
  std::string tail;
  if (m_nDecimals > 0 && text.find('.') == std::string::npos)
    tail = "." + std::string(static_cast<size_t>(m_nDecimals), '0');
  text = WithCommas(text, m_bComma) + tail;
  if (text.size() > kMaxFormatted) {
    RestoreHeld();
    Refuse();
    return 0;
  }
  // Setting the text raises EN_CHANGE again, and without the flag this handler would call itself.
  m_bBusy = 1;
  SetWindowText(text.c_str());
  WriteParent(text);
  m_bBusy = 0;
  Hold();
  const int end = static_cast<int>(WindowText().size());
  // Replacing the text moves the caret to the start, so it is put back behind the last character.
  SetSel(end, end);
  NotifyEngine();
  return 0;
}

void CUXCtlSpinEdit::OnKeyDown(UINT key, UINT, UINT) {
  if (KeyAsCharacter(key)) return;
  if (key == VK_UP) Step(m_nStep);
  if (key == VK_DOWN) Step(-m_nStep);
  Default();
}

void CUXCtlSpinEdit::OnChar(UINT ch, UINT, UINT) {
  if (ch >= '0' && ch <= '9') {
    int start = 0, end = 0;
    GetSel(start, end);
    std::string text = WindowText();
    const int length = static_cast<int>(text.size());
    // True when the caret stands among the decimals. In "1.25" with two decimals that is from
    // position 2 on: a 7 typed there replaces the 2, giving "1.75" with the caret at 3.
    const bool inDecimals = m_nDecimals > 0 && start == end && length - m_nDecimals <= start;
    // In the decimals a digit takes the place of the one after the caret.
    if (inDecimals && start < length && zb_ctl::IsDigitChar(static_cast<unsigned char>(text[static_cast<size_t>(start)])))
      end = start + 1;
    // The result is tried on a copy, so a refused digit leaves text and selection untouched.
    std::string typed = text;
    typed.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), 1, static_cast<char>(ch));
    if (!Takes(PlainNumber(typed))) {
      Refuse();
      return;
    }
    SetSel(start, end);
    TypeChar(ch);
    // The change handler has moved the caret to the end by now; this brings it back behind the
    // typed digit.
    if (inDecimals) SetSel(start + 1, start + 1);
    return;
  }
  if (ch == VK_BACK) {
    TypeChar(ch);
    return;
  }
  if (ch == '.' && m_nDecimals > 0) {
    const size_t point = WindowText().find('.');
    // A typed point is never inserted, it only moves the caret behind the existing one: to 3 in
    // "12.50", or to the start when there is none.
    const int at = point == std::string::npos ? 0 : static_cast<int>(point) + 1;
    SetSel(at, at);
    return;
  }
  // A point in a whole number, a letter, a sign: refused as typed.
  if (ch >= 0x20) Refuse();
}

void CUXCtlSpinEdit::OnKillFocus(CWnd*) {
  // Leaving the field writes its number in full (the decimals padded);
  // it never puts another number in place of the one typed, nor one into
  // an empty field.
  const std::string text = PlainNumber(WindowText());
  if (!text.empty() && m_nDecimals > 0 && Takes(text)) {
    const double value = std::atof(text.c_str());
    std::string out;
    // A lone "." passes Takes and reads as 0, so it is written out as "0.00" with two decimals.
    if (value == 0) {
      char buffer[200];
      std::snprintf(buffer, sizeof buffer, "0.%0*d", std::min(m_nDecimals, 90), 0);
      out = buffer;
    } else {
      out = zb_ctl::Printf("%.*f", m_nDecimals, value);
    }
    out = WithCommas(out, m_bComma);
    // Only a text that really differs is written and reported, so leaving an unchanged field
    // raises no change.
    if (out.size() <= kMaxFormatted && out != WindowText()) {
      m_bBusy = 1;
      SetWindowText(out.c_str());
      WriteParent(out);
      m_bBusy = 0;
      Hold();
      NotifyEngine();
    }
  }
  Default();
}

BOOL CUXCtlSpinEdit::OnMouseWheel(UINT, short delta, CPoint) {
  // Each wheel message is one step; only the sign of the turn counts, not its size.
  Step(delta > 0 ? m_nStep : -m_nStep);
  return TRUE;
}

void CUXCtlSpinEdit::OnTimer(UINT_PTR id) {
  if (id != 1 && id != 2) return;
  // The first five ticks are a delay: the press has already stepped once, and the repeat begins
  // with the sixth.
  if (++m_nRepeatTicks > 5) Step(id == 1 ? m_nStep : -m_nStep);
}

LRESULT CUXCtlSpinEdit::OnSpinPress(WPARAM up, LPARAM) {
  Step(up ? m_nStep : -m_nStep);
  // With false the repeat depends on the auto repeat setting.
  StartRepeat(up != 0, false);
  SetFocus();
  return 0;
}

LRESULT CUXCtlSpinEdit::OnSpinRelease(WPARAM, LPARAM) {
  StopRepeat();
  return 0;
}

LRESULT CUXCtlSpinEdit::OnSpinDblClick(WPARAM up, LPARAM) {
  Step(up ? m_nStep : -m_nStep);
  return 0;
}

LRESULT CUXCtlSpinEdit::OnSetFormat(WPARAM decimals, LPARAM step) {
  m_nDecimals = std::min(static_cast<int>(decimals), kMaxDecimals);
  m_nStep = static_cast<int>(step);
  // Discards the current number, and must follow the new decimals because the initial text is
  // built from them.
  Reset();
  return 0;
}

LRESULT CUXCtlSpinEdit::OnSetMaximum(WPARAM maximum, LPARAM) {
  m_nMax = static_cast<int>(maximum);
  // Setting a maximum turns the range check on, so from here on m_nMin applies to steps as well.
  m_bRangeCheck = 1;
  return 0;
}
