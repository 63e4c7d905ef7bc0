// Icons drawn onto a DC: at their own size or scaled, in logical
// coordinates, transparent where the icon is, and refused for dead handles.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/mfc/app.h"
#include "platform/mfc/icondraw.h"

namespace {

TEST(DrawIconEx, DrawsTheIconScaledAndBlended) {
  AfxWinInit();
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) picture.setPixel(x, y, qRgba(255, 0, 0, 255));
  HICON icon = platform::CreateIconFromImage(picture);
  ASSERT_NE(icon, nullptr);
  struct Case {
    int w, h;
    POINT red, clear;  // a pixel of the icon's left half, one of its clear half
  };
  const Case cases[] = {{0, 0, {11, 13}, {15, 13}}, {16, 16, {15, 20}, {22, 20}}};
  for (const Case& c : cases) {
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    CDC dc;
    dc.AttachImage(&target);
    dc.SetWindowOrg(-10, -12);  // logical (0, 0) is pixel (10, 12)
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, c.w, c.h, 0, nullptr, DI_NORMAL | DI_COMPAT));
    dc.SetWindowOrg(0, 0);
    EXPECT_EQ(dc.GetPixel(c.red), RGB(255, 0, 0)) << c.w;
    EXPECT_EQ(dc.GetPixel(c.clear), RGB(255, 255, 255)) << c.w;
  }
  DestroyIcon(icon);
  CDC dc;
  EXPECT_FALSE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL)) << "a destroyed icon";
}

}  // namespace
