// The print preview's and the printout's rectangles.
#include "PrintGeometry.h"

#include <algorithm>

namespace scrtrader {

// Scales a rectangle to a limit and centres it, without drawing or keeping state. The preview
// window calls PreviewPage first and passes its result to ImageOnPage; PrintedImage serves the
// printer alone. Fractions are cut to whole pixels.
RECT PreviewPage(int clientWidth, int clientHeight, int paperWidth, int paperHeight) {
  const int side = std::min(clientWidth, clientHeight) - 20;
  int width = side, height = side;
  // Without a paper size the page stays square. A4 landscape in an 800 x 600 client gives side
  // 580, height 580 * 8267 / 11692 = 410, left 110 and top 95.
  if (paperWidth > 0 && paperHeight > 0) {
    if (paperHeight < paperWidth)
      height = static_cast<int>(static_cast<double>(side) * paperHeight / paperWidth);
    else
      width = static_cast<int>(static_cast<double>(side) * paperWidth / paperHeight);
  }
  const int left = (clientWidth - width) / 2, top = (clientHeight - height) / 2;
  return RECT{left, top, left + width, top + height};
}

RECT ImageOnPage(const RECT& page, int paperWidth, int paperHeight, int dpiX, int dpiY, int imageWidth,
                 int imageHeight) {
  const int margin = static_cast<int>((page.right - page.left) * 0.05);
  const RECT inner{page.left + margin, page.top + margin, page.right - margin, page.bottom - margin};
  const double innerWidth = inner.right - inner.left, innerHeight = inner.bottom - inner.top;
  if (paperWidth <= 0 || paperHeight <= 0 || dpiX <= 0 || dpiY <= 0) return inner;
  // Inner width over the whole paper's width in pixels: 522 / (11.692 * 96) is about 0.465, so a
  // 1000-pixel image becomes 465 wide.
  double width = static_cast<int>(innerWidth / (paperWidth / 1000.0 * dpiX) * imageWidth);
  double height = static_cast<int>(innerHeight / (paperHeight / 1000.0 * dpiY) * imageHeight);
  if (width > innerWidth || height > innerHeight) {
    // The side with the larger overrun in pixels sets one factor for both, which keeps the
    // proportion.
    const double scale = width - innerWidth > height - innerHeight ? innerWidth / width : innerHeight / height;
    width *= scale;
    height *= scale;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const int left = inner.left + (static_cast<int>(innerWidth) - w) / 2;
  const int top = inner.top + (static_cast<int>(innerHeight) - h) / 2;
  return RECT{left, top, left + w, top + h};
}

RECT PrintedImage(int printableWidth, int printableHeight, int screenDpiX, int screenDpiY, int printerDpiX,
                  int printerDpiY, int imageWidth, int imageHeight) {
  // Both values divide below; the empty rectangle leaves nothing to draw.
  if (screenDpiX <= 0 || screenDpiY <= 0) return RECT{0, 0, 0, 0};
  // 960 pixels at 96 per inch are 10 inches, so 6000 dots at 600 per inch.
  int width = static_cast<int>(static_cast<double>(imageWidth) / screenDpiX * printerDpiX);
  int height = static_cast<int>(static_cast<double>(imageHeight) / screenDpiY * printerDpiY);
  const int margin = static_cast<int>(printableWidth * 0.05);
  const int overX = width - (printableWidth - margin), overY = height - (printableHeight - margin);
  if ((overX > 0 || overY > 0) && width > 0 && height > 0) {
    const double scale = overX > overY ? static_cast<double>(printableWidth - margin) / width
                                       : static_cast<double>(printableHeight - margin) / height;
    width = static_cast<int>(width * scale);
    height = static_cast<int>(height * scale);
  }
  const int left = printableWidth / 2 - width / 2, top = printableHeight / 2 - height / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace scrtrader
