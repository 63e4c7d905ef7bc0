#include "MemDC.h"

CMemDC::CMemDC(CDC* target, const CRect* rect, BOOL copyBackground)
    : m_pDC(target), m_bMemDC(target && !target->IsPrinting()) {
  if (!target) return;
  if (rect)
    m_rect = *rect;
  else
    target->GetClipBox(&m_rect);
  if (m_bMemDC) {
    CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_pOldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    // Printing: the target's own surface and mapping.
    AttachImage(target->Image());
    m_bPrinting = TRUE;
    SetViewportOrg(target->GetViewportOrg());
  }
  FillSolidRect(&m_rect, target->GetBkColor());
  if (copyBackground && m_bMemDC)
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target, m_rect.left, m_rect.top, SRCCOPY);
}

CMemDC::~CMemDC() {
  if (!m_pDC) return;
  if (m_bMemDC) {
    if (m_bCopyBack)
      m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                    SRCCOPY);
    if (m_pOldBitmap) SelectObject(m_pOldBitmap);
  }
  // The surface is the bitmap's or, printing, the target's: let it go
  // without touching the target.
  DeleteDC();
}
