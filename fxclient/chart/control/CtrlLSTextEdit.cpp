// The in-place text editor of the text line-study tool.
#include "CtrlLSTextEdit.h"

#include <algorithm>
#include <string>

#include "IWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/styles.h"

BEGIN_MESSAGE_MAP(CCtrlLSTextEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CCtrlLSTextEdit::CCtrlLSTextEdit() { m_brBack.CreateSolidBrush(RGB(255, 255, 255)); }

// SetTextStyle does not put its font into m_pFont, so a font passed there is not deleted here and
// stays with the caller.
CCtrlLSTextEdit::~CCtrlLSTextEdit() {
  delete m_pFont;
  m_pFont = nullptr;
  m_brBack.DeleteObject();
}

void CCtrlLSTextEdit::SetPlacement(const CPoint& point, const CSize& step) {
  m_ptPos = point;
  m_szStep = step;
}

// The colour is stored and used at the next CtlColor; the font is only sent on, so before the
// window exists it is dropped. A null font selects the system font.
void CCtrlLSTextEdit::SetTextStyle(COLORREF colour, CFont* font) {
  m_clrText = colour;
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), TRUE);
}

// Returns the widest line and the sum of the line heights. "AB\r\n" counts as two lines: "AB",
// then an empty one that adds height but no width. Null is measured like empty text, one line
// high.
CSize CCtrlLSTextEdit::MeasureText(const char* text) {
  const std::string all = text ? text : "";
  CClientDC dc(this);
  CFont* font = GetFont();
  // A new client DC holds the system font, so the edit's own font must be selected before
  // measuring.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CSize total(0, 0);
  size_t start = 0;
  while (true) {
    const size_t end = all.find('\n', start);
    std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line is as high as a letter.
    const CSize size = dc.GetTextExtent(line.empty() ? "H" : line.c_str(), line.empty() ? 1 : static_cast<int>(line.size()));
    total.cx = std::max(total.cx, line.empty() ? 0 : size.cx);
    total.cy += size.cy;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (font) dc.SelectObject(old);
  return total;
}

// SendMessage returns after the parent has acted, so the window may be gone by then.
void CCtrlLSTextEdit::Report(int commit) {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHART_CTRL, 0xF000, commit);
}

void CCtrlLSTextEdit::Grow(int dx, int dy) {
  CRect r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.Width() + dx, r.Height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCtrlLSTextEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const bool control = GetKeyState(VK_CONTROL) & 0x8000;
  switch (key) {
    case VK_TAB:
      Report(1);
      break;
    case VK_RETURN:
      if (!control) {
        Report(1);
        break;
      }
      // The edit then inserts the line break.
      Grow(0, m_szStep.cy);
      break;
    case VK_ESCAPE:
      SetWindowText("");
      m_strText.Empty();
      Report(0);
      break;
    case VK_SHIFT:
    case VK_CONTROL:
      break;
    default: {
      CString text;
      GetWindowText(text);
      CRect client;
      GetClientRect(&client);
      // The text is measured before the key is applied, so one step is kept in reserve: 90 wide
      // plus step 12 in a client of 100 grows the box by 12.
      if (MeasureText(text).cx + m_szStep.cx >= client.Width()) Grow(m_szStep.cx, 0);
      break;
    }
  }
  // The chart may have closed the box on a commit or cancel.
  if (::IsWindow(m_hWnd)) CEdit::OnKeyDown(key, repeat, flags);
}

HBRUSH CCtrlLSTextEdit::CtlColor(CDC* dc, UINT ctlColor) {
  if (dc && ctlColor == CTLCOLOR_EDIT) dc->SetTextColor(m_clrText);
  return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}
