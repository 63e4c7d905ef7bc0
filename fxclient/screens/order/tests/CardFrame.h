#pragma once
// The frame a card-like tab (no strip) draws around its page, as a screen's
// picture shows it: its left and top line on its edge, its right and bottom
// line one pixel inside it.
#include <QImage>

#include "platform/window.h"

namespace ordertest {

// The pixels of those four lines, for the tab at `tab` (in the picture's
// coordinates), that show another colour than the frame's top left corner:
// none when the page's content leaves the whole frame showing.
inline int CardFramePixelsPaintedOver(const QImage& picture, const RECT& tab) {
  const int left = tab.left, top = tab.top, right = tab.right - 2, bottom = tab.bottom - 2;
  if (left < 0 || top < 0 || right >= picture.width() || bottom >= picture.height() || right <= left ||
      bottom <= top)
    return -1;
  const QRgb line = picture.pixel(left, top);
  int over = 0;
  for (int x = left; x <= right; ++x) over += (picture.pixel(x, top) != line) + (picture.pixel(x, bottom) != line);
  for (int y = top; y <= bottom; ++y) over += (picture.pixel(left, y) != line) + (picture.pixel(right, y) != line);
  return over;
}

}  // namespace ordertest
