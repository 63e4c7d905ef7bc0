#pragma once
// Where the print preview draws its page and image, and where a printed
// image lands on the printer's page: pure arithmetic on rectangles, sizes
// in pixels, paper in thousandths of an inch.
#include "platform/window.h"

namespace scrtrader {

// The page inside a preview client area: its longer side is the shorter
// client side less 20 pixels, the shorter one in the paper's proportion,
// centred.
RECT PreviewPage(int clientWidth, int clientHeight, int paperWidth, int paperHeight);
// The image on the preview page: 5 % of the page width kept free on every
// side, the image at the size it has on paper in the painting device's
// pixels per inch, shrunk to fit and centred.
RECT ImageOnPage(const RECT& page, int paperWidth, int paperHeight, int dpiX, int dpiY, int imageWidth,
                 int imageHeight);
// The printed image: its screen size in inches on the printer, shrunk to
// the printable area less 5 % of its width when it does not fit, centred.
RECT PrintedImage(int printableWidth, int printableHeight, int screenDpiX, int screenDpiY, int printerDpiX,
                  int printerDpiY, int imageWidth, int imageHeight);

}  // namespace scrtrader
