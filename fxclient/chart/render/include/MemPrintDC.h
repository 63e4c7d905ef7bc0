#pragma once
// A memory DC a chart is printed into: the picture is drawn at the size of
// the source rectangle and stretched onto the target's destination
// rectangle when the DC is destroyed.
#include "platform/mfc/dc.h"

class CMemPrintDC : public CDC {
 public:
  CMemPrintDC(CDC* target, const CRect& destination, const CRect& source);
  ~CMemPrintDC() override;
  CMemPrintDC(const CMemPrintDC&) = delete;
  CMemPrintDC& operator=(const CMemPrintDC&) = delete;

  CBitmap m_bitmap;
  CRect m_rcSrc;
  CRect m_rcDst;
  CDC* m_pTarget = nullptr;
  CBitmap* m_pOldBitmap = nullptr;
};
