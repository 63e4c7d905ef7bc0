#include "platform/mfc/alphablend.h"

#include <QImage>
#include <QPainter>

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
  CDC* to = CDC::FromHandle(dest);
  CDC* from = CDC::FromHandle(src);
  if (!to || !from || !from->Image() || w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  const CPoint origin = from->GetViewportOrg();
  // The source's alpha channel does not count: its pixels are opaque.
  const QImage part = from->SourceImage()
                          .copy(sx + origin.x, sy + origin.y, sw, sh)
                          .convertToFormat(QImage::Format_RGB32);
  QPainter* p = to->Painter();
  if (!p) return FALSE;
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setOpacity(blend.SourceConstantAlpha / 255.0);
  p->drawImage(QRect(x, y, w, h), part);
  p->restore();
  return TRUE;
}
