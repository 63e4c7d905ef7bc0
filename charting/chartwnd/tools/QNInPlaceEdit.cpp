/*
 * Shows a bordered text box inside a parent window, keeps it as large as its text and tells the
 * parent when editing ends. Create opens it without a size, and FitToText then measures the text,
 * as it does again after each typed character. Escape and loss of focus report through the same
 * registered message, so m_bCancelled is what tells the two apart.
 */
#include "QNInPlaceEdit.h"

#include <algorithm>

#include <QCursor>
#include <QWidget>

#include "QNChartMessages.h"
#include "platform/mfc/dc.h"
#include "platform/win.h"

// The edit's notice is one of the chart library's registered messages.
UINT QNInPlaceEditKillFocusMessage() { return QNINPLACEEDIT_KILLFOCUS; }

BEGIN_MESSAGE_MAP(CQNInPlaceEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CQNInPlaceEdit::Create(int x, int y, CWnd* parent, const CString& text) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
  if (!CEdit::Create(style, CRect(x, y, x, y), parent, static_cast<UINT>(-1))) return FALSE;
  SetWindowText(text);
  Invalidate();
  FitToText();
  SetFocus();
  return TRUE;
}

void CQNInPlaceEdit::FitToText() {
  if (!m_hWnd) return;
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* previous = font ? dc.SelectObject(font) : nullptr;
  const int lines = std::max(1, GetLineCount());
  std::string rest = text.GetString();
  int width = 0, height = 7;
  for (int i = 0; i < lines; ++i) {
    const size_t cut = rest.find('\n');
    std::string line = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The extra letters leave room to type on and give an empty line a height. Two lines of 16
    // pixels make a box 7 + 32 = 39 high.
    line += "ABC";
    const CSize size = dc.GetTextExtent(line.c_str(), static_cast<int>(line.size()));
    width = std::max(width, static_cast<int>(size.cx));
    height += size.cy;
  }
  if (previous) dc.SelectObject(previous);
  CRect r;
  GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  MoveWindow(r.left, r.top, width, height, TRUE);
}

BOOL CQNInPlaceEdit::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    m_bCancelled = TRUE;
    // Posted, not sent, so this function returns before the parent reacts.
    if (CWnd* parent = GetParent()) parent->PostMessage(QNInPlaceEditKillFocusMessage(), 0, 0);
    return TRUE;
  }
  return CEdit::PreTranslateMessage(msg);
}

void CQNInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The base class inserts the character first, so the measurement includes it.
  CEdit::OnChar(ch, repeat, flags);
  FitToText();
}

void CQNInPlaceEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  // A click into the edit itself keeps it open.
  if (QWidget* widget = GetClientWidget())
    if (widget->rect().contains(widget->mapFromGlobal(QCursor::pos()))) return;
  // After Escape the parent already has its notice, so losing focus adds no second one.
  if (!m_bCancelled)
    if (CWnd* parent = GetParent()) parent->SendMessage(QNInPlaceEditKillFocusMessage(), 0, 0);
}
