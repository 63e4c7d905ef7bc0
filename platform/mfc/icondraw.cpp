/*
 * Paints an icon's image over a device context through its painter, stretched to the given size; a
 * width or height of zero or less means the image's own.
 */
#include "platform/mfc/icondraw.h"

#include <QImage>
#include <QPainter>

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  CDC* dc = CDC::FromHandle(hdc);
  const QImage image = platform::IconImage(icon);
  if (!dc || image.isNull()) return FALSE;
  QPainter* p = dc->Painter();
  if (!p) return FALSE;
  const int w = width > 0 ? width : image.width(), h = height > 0 ? height : image.height();
  // The composition mode set here must not reach later drawing with the same painter.
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(QRect(x, y, w, h), image);
  p->restore();
  return TRUE;
}
