// The price edit and the price spin edit: digits and one point within the
// symbol's decimals, and spin steps that stop at the largest price the
// symbol's number format can show.
#include <algorithm>
#include <cstdlib>

#include "NumberText.h"
#include "zb_ctl/SpinEdits.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_eng/IUXControl.h"

namespace {

constexpr int kLongestPrice = 19;

}  // namespace

BEGIN_MESSAGE_MAP(CUXCtlEditPrice, CUXCtlNumEdit)
  ON_WM_CHAR()
  ON_MESSAGE(kReflectedCommand, OnReflectedCommand)
  ON_MESSAGE(kSetFormat, OnSetFormat)
  ON_MESSAGE(kSetMaximum, OnSetMaximum)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

int CUXCtlEditPrice::SetEditValue(const char* text, int flag) {
  const std::string value = text ? text : "";
  if (flag) SetWindowText(value.c_str());
  WriteParent(value);
  Hold();
  NotifyEngine();
  return 1;
}

bool CUXCtlEditPrice::Takes(const std::string& plain) const {
  return plain.size() <= static_cast<size_t>(kLongestPrice) && plain.find(',') == std::string::npos &&
         CUXCtlNumEdit::Takes(plain);
}

void CUXCtlEditPrice::OnChar(UINT ch, UINT, UINT) {
  if (!zb_ctl::IsDigitChar(ch) && ch != VK_BACK && ch != '.') {
    if (ch >= 0x20) Refuse();
    return;
  }
  m_bBusy = 1;
  int start = 0, end = 0;
  GetSel(start, end);
  std::string text = WindowText();
  const int length = static_cast<int>(text.size());
  const size_t point = text.find('.');
  auto refuse = [this] {
    m_bBusy = 0;
    Refuse();
  };
  if (ch == '.') {
    const bool outside = point != std::string::npos && (static_cast<int>(point) < start || static_cast<int>(point) >= end);
    if (m_nDecimals == 0 || (start == end && point != std::string::npos) || (start != end && outside)) return refuse();
    if (text == "0") SetSel(1, 1);
    if (length > 0 && start == 0 && end == length) {
      SetEditValue("0", 1);
      SetSel(1, 1);
    }
  }
  if (length == kLongestPrice && start == end && ch != VK_BACK) return refuse();
  if (zb_ctl::IsDigitChar(ch)) {
    // A digit that would give more decimals than the pair has is refused.
    std::string typed = text == "0" ? std::string() : text;
    if (text == "0") start = end = 0;
    typed.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), 1, static_cast<char>(ch));
    if (!Takes(typed)) return refuse();
    if (text == "0") SetEditValue("", 1);
  }
  TypeChar(ch);
  // What the field now holds goes to the parent as it is; an emptied
  // field stays empty (the screen's check asks for a price).
  SetEditValue(WindowText().c_str(), 0);
  m_bBusy = 0;
}

LRESULT CUXCtlEditPrice::OnReflectedCommand(WPARAM, LPARAM) {
  if (m_bBusy) return 0;
  // A text set from outside that is no price of the pair's form is
  // refused whole: the field keeps what it held.
  if (!Takes(WindowText())) {
    RestoreHeld();
    Refuse();
    return 0;
  }
  SetEditValue(WindowText().c_str(), 0);
  return 0;
}

LRESULT CUXCtlEditPrice::OnSetFormat(WPARAM format, LPARAM) {
  const auto* f = reinterpret_cast<const int32_t*>(format);
  if (!f) return 0;
  m_nDecimals = std::min(static_cast<int>(f[1]), kMaxDecimals);
  m_nStep = std::max(1, static_cast<int>(f[2]));
  const int digits = f[0] + 1 > 0 ? f[0] + 1 : 1;
  m_fScale = static_cast<float>(zb_ctl::PowerOfTen(m_nDecimals));
  m_dMaxValue = zb_ctl::PowerOfTen(digits) - m_nStep / static_cast<double>(m_fScale);
  return 0;
}

LRESULT CUXCtlEditPrice::OnSetMaximum(WPARAM maximum, LPARAM) {
  m_nMax = static_cast<int>(maximum);
  return 0;
}

// ---- the price spin edit

BEGIN_MESSAGE_MAP(CUXCtlSpinEditNew, CUXCtlEditPrice)
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_WM_MOUSEWHEEL()
  ON_WM_RBUTTONUP()
  ON_MESSAGE(kSpinPress, OnSpinPress)
  ON_MESSAGE(kSpinRelease, OnSpinRelease)
  ON_MESSAGE(kSpinDblClick, OnSpinDblClick)
END_MESSAGE_MAP()

void CUXCtlSpinEditNew::Step(int delta) {
  m_bBusy = 1;
  std::string text = WindowText();
  const double value = std::atof(text.c_str());
  // A price above the largest the field steps to is left as it is: the
  // step never puts another price in place of the one the user gave.
  if (value * m_fScale > m_dMaxValue * m_fScale + 0.5) {
    m_bBusy = 0;
    Refuse();
    return;
  }
  if (value * m_fScale >= m_dMaxValue * m_fScale) {
    text = zb_ctl::Printf("%.*f", m_nDecimals, m_dMaxValue);
    SetEditValue(text.c_str(), 1);
    if (delta > 0) {
      SetSel(0, -1);
      m_bBusy = 0;
      return;
    }
  } else if (m_nDecimals > 0) {
    size_t point = text.find('.');
    if (point == std::string::npos) {
      point = text.size();
      text += '.';
    }
    if (point == 0) {
      text = "0" + text;
      ++point;
    }
    if (text.size() - point - 1 < static_cast<size_t>(m_nDecimals))
      text.append(static_cast<size_t>(m_nDecimals) - (text.size() - point - 1), '0');
    SetEditValue(text.c_str(), 1);
  }
  std::string out;
  if (m_nDecimals < 1) {
    out = zb_ctl::IntText(ClampInt(static_cast<int64_t>(std::atoi(text.c_str())) + delta));
  } else {
    const size_t point = text.find('.');
    const size_t cut = point == std::string::npos ? text.size() : std::min(text.size(), point + 1 + static_cast<size_t>(m_nDecimals));
    const std::string head = text.substr(0, cut), tail = text.substr(cut);
    const double stepped = ClampReal(std::atof(head.c_str()) + delta / zb_ctl::PowerOfTen(m_nDecimals));
    out = zb_ctl::Printf("%.*f", m_nDecimals, stepped) + tail;
  }
  if (out.size() <= kMaxFormatted) SetEditValue(out.c_str(), 1);
  SetSel(0, -1);
  m_bBusy = 0;
}

void CUXCtlSpinEditNew::OnKeyDown(UINT key, UINT, UINT) {
  // A key without a repeat count is one press, as every key is.
  if (KeyAsCharacter(key)) return;
  if (key == VK_UP || key == VK_DOWN) {
    if (WindowText().empty())
      OnSetPriceSpinEdt(m_pParentCtrl);
    else
      Step(key == VK_UP ? m_nStep : -m_nStep);
    return;
  }
  m_bBusy = 1;
  const std::string before = WindowText();
  if (key == VK_DELETE)
    DeleteForward();
  else
    Default();
  // The edit's own change was made while busy: the parent learns it here
  // (an emptied field stays empty).
  if (const std::string after = WindowText(); after != before) SetEditValue(after.c_str(), 0);
  m_bBusy = 0;
}

BOOL CUXCtlSpinEditNew::OnMouseWheel(UINT, short delta, CPoint) {
  Step(delta > 0 ? m_nStep : -m_nStep);
  return TRUE;
}

void CUXCtlSpinEditNew::OnTimer(UINT_PTR id) {
  if ((id == 1 || id == 2) && ++m_nRepeatTicks > 5) Step(id == 1 ? m_nStep : -m_nStep);
  Default();
}

LRESULT CUXCtlSpinEditNew::OnSpinPress(WPARAM up, LPARAM) {
  PostMessage(WM_SETFOCUS);
  Step(up ? m_nStep : -m_nStep);
  StartRepeat(up != 0, true);
  return 0;
}

LRESULT CUXCtlSpinEditNew::OnSpinRelease(WPARAM, LPARAM) {
  StopRepeat();
  return 0;
}

LRESULT CUXCtlSpinEditNew::OnSpinDblClick(WPARAM up, LPARAM) {
  Step(up ? m_nStep : -m_nStep);
  return 0;
}
