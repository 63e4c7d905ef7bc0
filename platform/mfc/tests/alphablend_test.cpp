// Blending with a constant opacity: each channel weighted between the
// destination and the source, the source's own alpha ignored, the source
// read in its logical coordinates.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "platform/mfc/alphablend.h"
#include "platform/mfc/app.h"

namespace {

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

TEST(AlphaBlend, WeighsSourceAndDestinationByTheConstantAlpha) {
  AfxWinInit();
  struct Case {
    BYTE alpha;
    COLORREF want;  // blue source 0xFF0000 over white
  };
  const Case cases[] = {{0, RGB(255, 255, 255)}, {255, RGB(0, 0, 255)}, {128, RGB(127, 127, 255)}};
  for (const Case& c : cases) {
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    CDC dest;
    dest.AttachImage(&target);
    // A source whose alpha channel says transparent: it must not count.
    QImage source(10, 10, QImage::Format_ARGB32);
    source.fill(QColor(0, 0, 255, 0));
    CDC src;
    src.AttachImage(&source);
    ASSERT_TRUE(AlphaBlend(dest, 5, 5, 10, 10, src, 0, 0, 10, 10, {AC_SRC_OVER, 0, c.alpha, 0}));
    const COLORREF got = dest.GetPixel(8, 8);
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(Channel(got, shift) - Channel(c.want, shift)), 1) << int(c.alpha) << " shift " << shift;
    EXPECT_EQ(dest.GetPixel(2, 2), RGB(255, 255, 255)) << "outside the rectangle";
  }
}

TEST(AlphaBlend, ReadsTheSourceInItsLogicalCoordinates) {
  AfxWinInit();
  QImage target(20, 20, QImage::Format_RGB32);
  target.fill(Qt::white);
  CDC dest;
  dest.AttachImage(&target);
  QImage source(10, 10, QImage::Format_RGB32);
  source.fill(Qt::white);
  source.setPixel(3, 4, qRgb(255, 0, 0));
  CDC src;
  src.AttachImage(&source);
  src.SetWindowOrg(100, 200);  // logical (103, 204) is pixel (3, 4)
  ASSERT_TRUE(AlphaBlend(dest, 0, 0, 10, 10, src, 100, 200, 10, 10, {AC_SRC_OVER, 0, 255, 0}));
  EXPECT_EQ(dest.GetPixel(3, 4), RGB(255, 0, 0));
  EXPECT_EQ(dest.GetPixel(4, 4), RGB(255, 255, 255));
  CDC empty;
  EXPECT_FALSE(AlphaBlend(dest, 0, 0, 1, 1, empty, 0, 0, 1, 1, {AC_SRC_OVER, 0, 255, 0}));
  EXPECT_FALSE(AlphaBlend(dest, 0, 0, -1, 1, src, 0, 0, 1, 1, {AC_SRC_OVER, 0, 255, 0}));
}

}  // namespace
