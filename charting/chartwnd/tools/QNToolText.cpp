/*
 * Shows a text box pinned to one anchor and lets the user edit it in place. A non-null m_pEdit
 * means editing: BeginEdit creates the control, ReDraw then only moves it along with the anchor,
 * and EndEdit takes the text back and frees it. Otherwise ReDraw measures the text, aligns the box
 * to the anchor and stores it in m_rcBox, which HitTest reads.
 */
#include "QNToolText.h"

#include <algorithm>
#include <string>

#include "QNChart.h"
#include "QNDrawUtil.h"
#include "QNInPlaceEdit.h"
#include "QNMainProp.h"
#include "QNToolUtil.h"
#include "platform/mfc/wnd.h"

using namespace qntool;

CQNToolText::CQNToolText() : CQNToolBase() { Setup(); }
CQNToolText::CQNToolText(int nToolType) : CQNToolBase(nToolType) { Setup(); }

void CQNToolText::Setup() {
  m_strTitle = LoadResString(61258).c_str();
  m_bIsUseStartTime = m_bIsUseStartValue = TRUE;
}

// Text still being edited is dropped here; only EndEdit copies it into m_strText.
CQNToolText::~CQNToolText() {
  if (m_pEdit) {
    m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
  }
}

// Writes x and y even on failure, so they may hold INT_MIN and the result must be checked first.
bool CQNToolText::AnchorPixel(int& x, int& y) {
  x = AnchorX(*this, kStart);
  y = PixelY(*this, m_dYStart);
  return x != INT_MIN && y != INT_MIN;
}

BOOL CQNToolText::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  int x = 0, y = 0;
  const bool placed = AnchorPixel(x, y);
  m_bIsDrawn = TRUE;
  if (!placed) return 0;
  if (m_pEdit) {
    // While the text is edited the edit follows the anchor.
    CRect r;
    m_pEdit->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while the anchor is compared and moved in those
    // of the parent.
    if (CWnd* parent = m_pEdit->GetParent()) parent->ScreenToClient(&r);
    if (r.left != x || r.top != y) {
      m_pEdit->MoveWindow(x, y, r.Width(), r.Height(), TRUE);
      m_pEdit->Invalidate();
    }
    m_rcLastText = m_rcBox;
    return 1;
  }
  ScopedDCState state(pDC);
  ScopedToolFont font(pDC, m_font);
  // A two-colour device gets black text instead of the font's own colour.
  pDC->SetTextColor(pDC->GetDeviceCaps(NUMCOLORS) == 2 ? 0 : m_font.m_crColor);
  int w = 0, h = 2;
  const std::string text = m_strText.GetString();
  if (!text.empty()) {
    size_t from = 0;
    while (true) {
      const size_t cut = text.find('\n', from);
      const std::string line = text.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
      // An empty line is measured as a space to keep its height but adds no width. With 12-pixel
      // lines, "ab", a blank line and "cd" give h = 2 + 36 = 38.
      const CSize size = pDC->GetTextExtent(line.empty() ? " " : line.c_str(), line.empty() ? 1 : static_cast<int>(line.size()));
      if (!line.empty()) w = std::max(w, static_cast<int>(size.cx));
      h += size.cy;
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
  }
  // With the anchor at y = 100 and h = 38, alignment 1 puts the top at 62 and 2 at 81; other
  // values leave it at 100.
  if (m_nVertAlign == 1) y -= h;
  else if (m_nVertAlign == 2) y -= h / 2;
  if (m_nHorzAlign == 1) x -= w;
  else if (m_nHorzAlign == 2) x -= w / 2;
  m_rcBox = CRect(x, y, x + w, y + h);
  // Room for the border; the same amount is taken off again before the text is drawn.
  m_rcBox.InflateRect(m_nWidth + 1, m_nWidth + 1);
  if (m_nDrawType != 0) {
    CPen pen(m_nStyle, m_nWidth, m_crOutline);
    pDC->SelectObject(&pen);
    DrawRectOutline(pDC, m_rcBox.left, m_rcBox.top, m_rcBox.right, m_rcBox.bottom);
  } else {
    CPen pen;
    CBrush brush;
    SelectBoxPenBrush(pDC, *this, pen, brush, m_bIsBackground);
    pDC->Rectangle(&m_rcBox);
    DrawRectOutline(pDC, m_rcBox.left, m_rcBox.top, m_rcBox.right, m_rcBox.bottom);
    CRect inner = m_rcBox;
    inner.DeflateRect(m_nWidth + 1, m_nWidth + 1);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(m_strText, &inner, 0);
  }
  if (nFlag == 0) {
    DrawGrip(pDC, *this, m_rcBox.left, m_rcBox.top);
    DrawGrip(pDC, *this, m_rcBox.right, m_rcBox.bottom);
  }
  m_rcLastText = m_rcBox;
  return 1;
}

int CQNToolText::HitTest(CPoint pt) {
  if (!m_bIsDrawn) return 0;
  const CRect& r = m_rcBox;
  return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom ? C_TOOL_HIT_BODY : 0;
}

void CQNToolText::BeginEdit() {
  int x = 0, y = 0;
  if (!AnchorPixel(x, y) || !m_pMainProp || !m_pMainProp->m_pChartWnd) return;
  // Shrinks the box to the anchor point, and it stays so until a paint after the edit measures the
  // text again.
  m_rcBox = CRect(x, y, x, y);
  m_pEdit = new CQNInPlaceEdit;
  if (!m_pEdit->Create(x, y, m_pMainProp->m_pChartWnd, m_strText)) {
    // The pointer must be cleared, or ReDraw would go on treating the text as being edited.
    delete m_pEdit;
    m_pEdit = nullptr;
  }
}

void CQNToolText::EndEdit() {
  if (!m_pEdit) return;
  // The text has to be read before the window that holds it is destroyed.
  m_pEdit->GetWindowText(m_strText);
  m_pEdit->DestroyWindow();
  delete m_pEdit;
  m_pEdit = nullptr;
}

BOOL CQNToolText::ShowProperty() { return RunPropertyWindow("1"); }
