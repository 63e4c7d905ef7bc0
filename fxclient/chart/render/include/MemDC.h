#pragma once
// An off-screen copy of a rectangle of a target device context, drawn in
// the target's logical coordinates and copied back when it goes (unless
// the caller turned copy-back off). On a printing target it draws straight
// into the target.
#include "platform/mfc/dc.h"

class CMemDC : public CDC {
 public:
  // `rect` null: the target's clip box. With `copyBackground` the target's
  // pixels of the rectangle are copied in over the background fill.
  CMemDC(CDC* target, const CRect* rect = nullptr, BOOL copyBackground = FALSE);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  void SetCopyBack(BOOL on) { m_bCopyBack = on; }
  BOOL GetCopyBack() const { return m_bCopyBack; }
  BOOL IsMemDC() const { return m_bMemDC; }
  const CRect& GetRect() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC;
  BOOL m_bCopyBack = TRUE;
};
