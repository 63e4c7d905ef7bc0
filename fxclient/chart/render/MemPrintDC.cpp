/*
 * Gathers drawing in an off-screen bitmap of the source rectangle's size and stretches it onto the
 * destination rectangle on destruction, so the target must outlive the object.
 */
#include "MemPrintDC.h"

#include <algorithm>

CMemPrintDC::CMemPrintDC(CDC* target, const CRect& destination, const CRect& source)
    : m_rcSrc(source), m_rcDst(destination), m_pTarget(target) {
  if (!target || !CreateCompatibleDC(target)) {
    m_pTarget = nullptr;
    return;
  }
  m_bitmap.CreateCompatibleBitmap(target, std::max(m_rcSrc.Width(), 1), std::max(m_rcSrc.Height(), 1));
  m_pOldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rcSrc.left, m_rcSrc.top);
}

CMemPrintDC::~CMemPrintDC() {
  if (!m_pTarget) return;
  // A zero origin makes the blit's source corner 0, 0 the bitmap's own corner.
  SetWindowOrg(0, 0);
  m_pTarget->StretchBlt(m_rcDst.left, m_rcDst.top, m_rcDst.Width(), m_rcDst.Height(), this, 0, 0, m_rcSrc.Width(),
                        m_rcSrc.Height(), SRCCOPY);
  SelectObject(m_pOldBitmap);
  m_bitmap.DeleteObject();
}
