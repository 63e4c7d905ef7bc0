/*
 * A pop-up text box that appears after a delay and goes away on mouse or key input. ShowTip
 * measures the text, places the window and starts a timer; OnTimer makes it visible. m_nShowTimer
 * is non-zero only while a show is pending, and HideTip and OnDestroy cancel it. Measuring and
 * painting both get their font from MakeFont, which keeps the box and the text in step.
 */
#include "QNToolTipWnd.h"

#include <algorithm>
#include <string>

#include "QNFont.h"
#include "QNMainProp.h"
#include "QNWndClass.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

namespace {

constexpr const char* kClassName = "QNToolTipWnd";
constexpr UINT kClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

// The text's lines ("\n" separated; an empty text is one empty line).
template <class F>
void ForEachLine(const CString& text, F&& f) {
  // A trailing line break yields a final empty line: "a\n" calls f with "a" and then with "".
  const std::string all = text.GetString();
  size_t start = 0;
  for (;;) {
    const size_t cut = all.find('\n', start);
    f(all.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
}

// The referenced face and size as a chart font made for the DC.
void MakeFont(CQNFont& font, const QNFontSetting* ref, CDC* dc) {
  // Without a setting, or with an empty face name, the font object's own defaults stay in force.
  if (ref) {
    if (!ref->m_strFaceName.empty()) font.SetFaceName(ref->m_strFaceName.c_str());
    font.SetPointSize(ref->m_nPointSize);
  }
  font.CreateFont(dc);
}

}  // namespace

BEGIN_MESSAGE_MAP(CQNToolTipWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_MOUSEMOVE, OnInput)
  ON_MESSAGE(WM_LBUTTONDOWN, OnInput)
  ON_MESSAGE(WM_RBUTTONDOWN, OnInput)
  ON_MESSAGE(WM_NCMOUSEMOVE, OnInput)
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnInput)
  ON_MESSAGE(WM_NCRBUTTONDOWN, OnInput)
  ON_MESSAGE(WM_KEYDOWN, OnInput)
END_MESSAGE_MAP()

CQNToolTipWnd::CQNToolTipWnd() {
  static const bool registered = (QNRegisterPopupClass(kClassName, kClassStyle), true);
  (void)registered;
}

CQNToolTipWnd::~CQNToolTipWnd() {
  if (m_hWnd) DestroyWindow();
}

// Created hidden and without size; ShowTip gives it both place and size.
BOOL CQNToolTipWnd::Create(CWnd* owner) {
  m_pOwner = owner;
  return CreateEx(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, owner ? owner->m_hWnd : nullptr, nullptr);
}

BOOL CQNToolTipWnd::MeasureText() {
  // Before the window exists the text is measured on the screen's device context.
  CClientDC dc(m_hWnd ? this : nullptr);
  CQNFont font;
  MakeFont(font, m_pFont, &dc);
  CFont* previous = dc.SelectObject(&font);
  int width = 0, height = 0;
  ForEachLine(m_strText, [&](const std::string& line) {
    // An empty line still takes a line's height.
    const std::string measured = line.empty() ? std::string(" ") : line;
    const CSize size = dc.GetTextExtent(measured.c_str(), static_cast<int>(measured.size()));
    width = std::max(width, line.empty() ? 0 : static_cast<int>(size.cx));
    height += size.cy;
  });
  // The painted text takes the font's line spacing per line, which can be
  // more than the sum of the lines' heights: the box holds what is painted.
  CRect painted(0, 0, 0, 0);
  // DT_CALCRECT only computes the rectangle and draws nothing.
  dc.DrawText(m_strText, &painted, DT_LEFT | DT_CALCRECT);
  width = std::max(width, static_cast<int>(painted.Width()));
  height = std::max(height, static_cast<int>(painted.Height()));
  // The font is destroyed before the DC at the end of this method, so it must be deselected first.
  dc.SelectObject(previous);
  m_sizeText = CSize(width, height);
  return TRUE;
}

// x and y are screen coordinates and delay is in seconds, so 0.5 becomes a 500 ms timer.
void CQNToolTipWnd::ShowTip(const CString& text, int x, int y, double delay, const CRect& reference) {
  if (!m_hWnd) return;
  m_strText = text;
  MeasureText();
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const int width = m_sizeText.cx + 2 * m_nMargin, height = m_sizeText.cy + 2 * m_nMargin;
  // The tip goes 32 pixels below the point, or above it if it would pass the bottom of the work
  // area. With a bottom of 1040, y = 1000 and text 16 high, 1048 is too low and the top becomes
  // 952.
  const int top = y + m_sizeText.cy + 32 > work.bottom ? y - m_sizeText.cy - 32 : y + 32;
  // A tip that would pass the right edge of the work area is aligned to the right edge of the
  // reference rectangle instead.
  const int left = x + width > work.right ? reference.right - width : x;
  SetWindowPos(nullptr, left, top, width, height, SWP_NOACTIVATE);
  // A visible tip changes in place at once. If a show is already pending its timer is not
  // restarted, so the new text appears when the first delay runs out.
  if (IsWindowVisible()) {
    Invalidate();
  } else if (!m_nShowTimer) {
    m_nShowTimer = SetTimer(kShowTimer, static_cast<UINT>(delay * 1000), nullptr);
  }
}

// The pending timer is stopped as well, or the tip would still pop up after being hidden.
BOOL CQNToolTipWnd::HideTip() {
  if (!m_hWnd) return FALSE;
  if (m_nShowTimer) {
    KillTimer(m_nShowTimer);
    m_nShowTimer = 0;
  }
  ShowWindow(SW_HIDE);
  return TRUE;
}

void CQNToolTipWnd::OnTimer(UINT_PTR id) {
  if (id != kShowTimer) return;
  // Windows timers repeat, so this one is stopped at its first tick. SW_SHOWNA shows the tip
  // without activating it, which leaves the focus where it was.
  KillTimer(kShowTimer);
  ShowWindow(SW_SHOWNA);
  m_nShowTimer = 0;
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CQNToolTipWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CQNToolTipWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CPen pen(PS_SOLID, 1, 0);
  CBrush brush(m_crBack);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(&client);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  CQNFont font;
  MakeFont(font, m_pFont, &dc);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(m_crText);
  dc.SetBkMode(TRANSPARENT);
  CRect text = client;
  // The same margin that ShowTip added on each side, which leaves exactly the measured size for
  // the text.
  text.DeflateRect(m_nMargin, m_nMargin);
  dc.DrawText(m_strText, &text, DT_LEFT);
  dc.SelectObject(oldFont);
}

void CQNToolTipWnd::OnDestroy() {
  if (m_nShowTimer) KillTimer(m_nShowTimer);
  m_nShowTimer = 0;
  CWnd::OnDestroy();
}

// Shared handler of the mouse and key messages in the map; which one arrived makes no difference.
LRESULT CQNToolTipWnd::OnInput(WPARAM, LPARAM) {
  HideTip();
  return 0;
}
