// The boxed spin edit: the text always in its form (integer part with
// separators, a point, the set number of decimals), digits typed over in
// place, spin steps selecting the decimals.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "NumberText.h"
#include "zb_ctl/SpinEdits.h"
#include "zb_eng/IUXControl.h"

using zb_ctl::PlainNumber;
using zb_ctl::WithCommas;

namespace {

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

BEGIN_MESSAGE_MAP(CUXCtlSpinEditBox, CUXCtlNumEdit)
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_MESSAGE(kReflectedCommand, OnReflectedCommand)
  ON_MESSAGE(kSpinRelease, OnSpinRelease)
  ON_MESSAGE(kSpinDblClick, OnSpinDblClick)
  ON_MESSAGE(kSetFormat, OnSetFormat)
  ON_MESSAGE(kSetMaximum, OnSetMaximum)
END_MESSAGE_MAP()

int CUXCtlSpinEditBox::SetEditValue(const char* text, int flag) {
  const std::string value = text ? text : "";
  SetWindowText(value.c_str());
  // With flag zero only the window's text changes; nonzero also hands the value to the parent and
  // tells the engine.
  if (!flag) return 1;
  WriteParent(value);
  NotifyEngine();
  return 1;
}

// Decimals are padded or cut, never rounded: with three decimals and separators on, "1234.5"
// becomes "1,234.500" and "1.2399" becomes "1.239".
std::string CUXCtlSpinEditBox::Form(const std::string& text) const {
  const std::string plain = PlainNumber(text);
  if (m_nDecimals <= 0) return WithCommas(plain, m_bComma);
  const size_t point = plain.find('.');
  std::string decimals = point == std::string::npos ? "" : plain.substr(point + 1);
  decimals.resize(static_cast<size_t>(m_nDecimals), '0');
  return WithCommas(plain.substr(0, point), m_bComma) + "." + decimals;
}

// The last m_nDecimals characters: "1.250" with three decimals selects 2 to 5. The lower bound
// covers text shorter than that.
void CUXCtlSpinEditBox::SelectDecimals() {
  const int length = Length(WindowText());
  SetSel(std::max(0, length - m_nDecimals), length);
}

void CUXCtlSpinEditBox::Step(int delta) {
  const std::string out = SteppedText(delta);
  // Empty text from SteppedText means no step: value and selection stay.
  if (out.empty()) return;
  // The guard is saved and put back, not cleared, because OnKeyDown calls this with m_bBusy
  // already set and still needs it afterwards.
  const int busy = m_bBusy;
  m_bBusy = 1;
  SetEditValue(out.c_str(), 1);
  m_bBusy = busy;
  // After a key step OnKeyDown places the caret itself.
  if (!m_bKeyStep) SelectDecimals();
}

void CUXCtlSpinEditBox::Reset() {
  const int busy = m_bBusy;
  m_bBusy = 1;
  SetEditValue(InitialText().c_str(), 1);
  m_bBusy = busy;
}

LRESULT CUXCtlSpinEditBox::OnReflectedCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) != EN_CHANGE) return Default();
  // SetWindowText raises EN_CHANGE again, so a change this class makes under m_bBusy must stop
  // here or the handler would call itself.
  if (m_bBusy) return 0;
  const std::string text = WindowText();
  if (text.empty()) return 0;
  const std::string formed = Form(text);
  // Text too long once formed stays in the window as it is, and the parent and the engine hear
  // nothing of it.
  if (formed.size() > kMaxFormatted) return 0;
  m_bBusy = 1;
  SetEditValue(formed.c_str(), 1);
  m_bBusy = 0;
  return 0;
}

// Takes one digit out at caret `at`, writes the formed result and returns the new caret. A
// separator in the way is skipped and the digit beyond it goes: backspace at 2 in "1,234" removes
// the 1, leaving "234" with the caret at 0.
int CUXCtlSpinEditBox::RemoveDigit(const std::string& text, int at, bool backward) {
  std::string changed = text;
  const int length = Length(text);
  int target = at;
  if (backward) {
    target = at - 1;
    if (target >= 0 && changed[static_cast<size_t>(target)] == ',') --target;
  } else if (target < length && changed[static_cast<size_t>(target)] == ',') {
    ++target;
  }
  // No digit on that side: the value is not written and the caret stays.
  if (target < 0 || target >= length) return at;
  changed.erase(static_cast<size_t>(target), 1);
  const std::string formed = Form(changed);
  SetEditValue(formed.c_str(), 1);
  // Backspace keeps the caret's distance from the end, which holds when a separator disappears to
  // its left: in the example 3 - (5 - 2) = 0.
  if (backward) return std::max(0, Length(formed) - (length - at));
  const bool behindSeparator = target != at;
  const bool kept = Length(formed) == length;
  if (behindSeparator) return kept ? at + 1 : at;
  return kept ? at : std::max(0, at - 1);
}

void CUXCtlSpinEditBox::OnKeyDown(UINT key, UINT, UINT) {
  if (KeyAsCharacter(key)) return;
  // Held while the key is handled here, so that SetEditValue does not come back through
  // OnReflectedCommand; each way out below must clear it.
  m_bBusy = 1;
  if (key == VK_UP || key == VK_DOWN) {
    const int caret = Caret();
    const int before = Length(WindowText());
    m_bKeyStep = 1;
    Step(key == VK_UP ? m_nStep : -m_nStep);
    m_bKeyStep = 0;
    if (m_nDecimals > 0) {
      SelectDecimals();
    } else {
      const int after = Length(WindowText());
      // The caret follows a change of length by one place: "99" stepped to "100" moves it from 1
      // to 2.
      const int at = std::clamp(caret + (after > before ? 1 : after < before ? -1 : 0), 0, after);
      SetSel(at, at);
    }
    m_bBusy = 0;
    return;
  }
  if (key == VK_DELETE) {
    const std::string text = WindowText();
    const int length = Length(text);
    int start = 0, end = 0;
    GetSel(start, end);
    if (m_nDecimals > 0) {
      const int point = length - m_nDecimals - 1;
      // Nothing to delete at the end of the text, and the point itself must stay. An empty box
      // leaves here too, since its length is 0.
      if (end >= length || start == point) {
        m_bBusy = 0;
        return;
      }
      int caret = start;
      // A decimal, or the only integer digit, turns into 0 instead of going, so the form keeps its
      // length: "5.25" with the caret at 0 becomes "0.25". Longer integer parts do lose the digit.
      if (start > point || point == 1) {
        std::string changed = text;
        changed[static_cast<size_t>(start)] = '0';
        SetEditValue(changed.c_str(), 1);
      } else {
        caret = RemoveDigit(text, start, false);
      }
      SetSel(caret, caret);
    } else if (!text.empty()) {
      const int caret = RemoveDigit(text, end, false);
      SetSel(caret, caret);
    }
    m_bBusy = 0;
    return;
  }
  // Cleared before Default, so a change the edit control makes itself for this key is put in form
  // by OnReflectedCommand.
  m_bBusy = 0;
  Default();
}

void CUXCtlSpinEditBox::OnTimer(UINT_PTR id) {
  // Timer 1 steps up and timer 2 down. Counted from zero, five ticks pass without effect and the
  // sixth steps, so a short press does not repeat.
  if ((id == 1 || id == 2) && ++m_nRepeatTicks > 5) Step(id == 1 ? m_nStep : -m_nStep);
  Default();
}

LRESULT CUXCtlSpinEditBox::OnSpinRelease(WPARAM, LPARAM) {
  StopRepeat();
  return 0;
}

LRESULT CUXCtlSpinEditBox::OnSpinDblClick(WPARAM up, LPARAM) {
  m_bKeyStep = 0;
  PostMessage(WM_SETFOCUS);
  Step(up ? m_nStep : -m_nStep);
  return 0;
}

LRESULT CUXCtlSpinEditBox::OnSetFormat(WPARAM format, LPARAM) {
  const auto* f = reinterpret_cast<const int32_t*>(format);
  if (!f) return 0;
  // The limit is one more than the number given, so 3 allows four integer digits; INT_MAX is
  // caught first because adding one would overflow.
  m_nIntLimit = f[0] == INT_MAX ? 1 : f[0] + 1;
  m_nDecimals = std::min(static_cast<int>(f[1]), kMaxDecimals);
  // At least 1, since a step of zero would leave the spin without effect.
  m_nStep = std::max(1, static_cast<int>(f[2]));
  // The new format takes hold by replacing the present text with the initial one.
  Reset();
  return 0;
}

LRESULT CUXCtlSpinEditBox::OnSetMaximum(WPARAM maximum, LPARAM) {
  m_nMax = static_cast<int>(maximum);
  // From now on OnChar refuses integers above the maximum; the text already in the box is not
  // checked again here.
  m_bRangeCheck = 1;
  return 0;
}

// ---- the boxed spin edit with its keys

BEGIN_MESSAGE_MAP(CUXCtlSpinEditBoxEx, CUXCtlSpinEditBox)
  ON_WM_CHAR()
  ON_WM_MOUSEWHEEL()
  ON_MESSAGE(kSpinPress, OnSpinPress)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CUXCtlSpinEditBoxEx::OnChar(UINT ch, UINT, UINT) {
  m_bBusy = 1;
  std::string text = WindowText();
  // An empty box is given its initial text first, so that there are digits and a point to type
  // over.
  if (text.empty() && m_nDecimals > 0) {
    Reset();
    SetSel(0, 0);
    text = WindowText();
  }
  int start = 0, end = 0;
  GetSel(start, end);
  // The selection collapses to its start; only the integer branch below still asks whether there
  // was one.
  if (start != end) SetSel(start, start);
  const bool hadSelection = start != end;
  const int length = Length(text);
  const int point = length - m_nDecimals - 1;
  const std::string integer = PlainNumber(text.substr(0, static_cast<size_t>(std::max(point, 0))));
  // Stays -1 when the character is refused, which leaves the caret alone.
  int caret = -1;
  if (zb_ctl::IsDigitChar(ch) && m_nDecimals > 0) {
    std::string changed = text;
    if (start >= length) {
      caret = -1;
    } else if (start == length - 1) {
      changed[static_cast<size_t>(start)] = static_cast<char>(ch);
      const int decimals = std::atoi(changed.substr(static_cast<size_t>(point + 1)).c_str());
      // The last decimal is taken only if the decimals form a multiple of the step: with step 5,
      // "1.230" accepts a 5 (235) and refuses a 3 (233).
      if (decimals % std::max(1, m_nStep) == 0) {
        SetEditValue(changed.c_str(), 1);
        caret = start + 1;
      }
    } else if (start == point) {
      // Typing just before the point replaces a lone 0, so "0.50" and 7 give "7.50", not "07.50".
      if (integer == "0") {
        changed[static_cast<size_t>(point - 1)] = static_cast<char>(ch);
        SetEditValue(Form(changed).c_str(), 1);
        caret = point;
      } else if (Length(integer) < m_nIntLimit) {
        changed.insert(static_cast<size_t>(point), 1, static_cast<char>(ch));
        const std::string formed = Form(changed);
        if (formed.size() <= kMaxFormatted) {
          SetEditValue(formed.c_str(), 1);
          // The caret stays just before the point even when a separator appears: "123.50" and 4
          // give "1,234.50", and 8 - (6 - 3) = 5.
          caret = Length(formed) - (length - point);
        }
      } else {
        // With the integer part full, the digit runs over the point into the first decimal.
        changed[static_cast<size_t>(point + 1)] = static_cast<char>(ch);
        SetEditValue(changed.c_str(), 1);
        caret = point + 2;
      }
    } else {
      int at = start;
      // The caret may stand before a separator; the digit after it is the one replaced. The last
      // position was handled above, so `at` stays inside the text.
      if (changed[static_cast<size_t>(at)] == ',' || changed[static_cast<size_t>(at)] == '.') ++at;
      changed[static_cast<size_t>(at)] = static_cast<char>(ch);
      SetEditValue(Form(changed).c_str(), 1);
      caret = at + 1;
    }
  } else if (zb_ctl::IsDigitChar(ch)) {
    // Integers: the digit alone over a selection, else appended; within
    // the maximum when the range is checked.
    const std::string candidate = hadSelection ? std::string(1, static_cast<char>(ch)) : text + static_cast<char>(ch);
    const std::string formed = Form(candidate);
    if ((!m_bRangeCheck || std::atof(PlainNumber(candidate).c_str()) <= m_nMax) && formed.size() <= kMaxFormatted) {
      SetEditValue(formed.c_str(), 1);
      caret = Length(formed);
    }
  } else if (ch == VK_BACK) {
    if (m_nDecimals > 0) {
      // Backspace right behind the point does nothing, as the point may not go.
      if (start > 0 && start != point + 1) {
        std::string changed = text;
        if (start > point + 1 || point == 1) {
          changed[static_cast<size_t>(start - 1)] = '0';
          SetEditValue(changed.c_str(), 1);
          caret = start - 1;
        } else {
          caret = RemoveDigit(text, start, true);
        }
      }
    } else if (start > 0) {
      caret = RemoveDigit(text, start, true);
    }
  } else if (ch == '.' && m_nDecimals > 0 && start == point) {
    // Typing the point only moves the caret over it.
    caret = point + 1;
  }
  if (caret >= 0) {
    SetSel(caret, caret);
    SendMessage(EM_SCROLLCARET);
  }
  // Default is not called in this handler, so a character that no branch takes is dropped.
  m_bBusy = 0;
}

BOOL CUXCtlSpinEditBoxEx::OnMouseWheel(UINT, short delta, CPoint) {
  // One step for a wheel message, however large its delta.
  Step(delta > 0 ? m_nStep : -m_nStep);
  return TRUE;
}

LRESULT CUXCtlSpinEditBoxEx::OnSpinPress(WPARAM up, LPARAM) {
  if (m_nDecimals > 0) {
    m_bKeyStep = 0;
    PostMessage(WM_SETFOCUS);
  }
  // The press steps at once; further steps come from OnTimer while the button is held.
  Step(up ? m_nStep : -m_nStep);
  StartRepeat(up != 0, false);
  if (GetFocus() != this) SendMessage(WM_SETFOCUS);
  return 0;
}
