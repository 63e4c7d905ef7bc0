// Copies through a world transform and with a transparent colour.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi_transform.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

TEST(GdiTransform, TransparentColourIsLeftOut) {
  HBITMAP target = platform::CreateFilledBitmap(4, 4, kBlue);
  HBITMAP source = platform::CreateFilledBitmap(2, 2, kWhite);
  // One red pixel at (1, 0) of the source.
  HBITMAP red = platform::CreateFilledBitmap(1, 1, kRed);
  ASSERT_TRUE(platform::StretchCopy(source, 1, 0, 1, 1, red, 0, 0, 1, 1));
  ASSERT_TRUE(platform::TransparentBlt(target, 1, 1, 2, 2, source, 0, 0, 2, 2, kWhite));
  EXPECT_EQ(platform::BitmapPixel(target, 1, 1), kBlue) << "white stays out";
  EXPECT_EQ(platform::BitmapPixel(target, 2, 1), kRed);
  EXPECT_EQ(platform::BitmapPixel(target, 9, 9), CLR_NONE);
  EXPECT_FALSE(platform::TransparentBlt(target, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, kWhite));
  // Partly outside the target: the rest is copied, nothing crashes.
  EXPECT_TRUE(platform::TransparentBlt(target, 3, 3, 4, 4, source, 0, 0, 2, 2, CLR_NONE));
  EXPECT_EQ(platform::BitmapPixel(target, 3, 3), kWhite);
  for (HBITMAP b : {target, source, red}) DeleteObject(b);
}

TEST(GdiTransform, AQuarterTurnMovesTheCornerPixel) {
  // A 4 x 2 source, red at its top-right pixel (3, 0).
  HBITMAP source = platform::CreateFilledBitmap(4, 2, kWhite);
  HBITMAP red = platform::CreateFilledBitmap(1, 1, kRed);
  platform::StretchCopy(source, 3, 0, 1, 1, red, 0, 0, 1, 1);
  // Turned by -90 degrees as the meter turns (clockwise on screen): c = 0,
  // s = -1; the corners give minx 0 and miny -4, so the result is 2 x 4.
  const float c = std::cos(-1.5707964f), s = std::sin(-1.5707964f);
  HBITMAP turned = platform::CreateFilledBitmap(2, 4, kBlue);
  XFORM xf{c, -s, s, c, 0.0f, 0.0f};
  xf.eDx = 2.0f;  // -minx with minx = h * s = -2
  ASSERT_TRUE(platform::WorldTransformBlt(turned, source, 4, 2, xf));
  // (x, y) goes to (c x + s y + 2, -s x + c y) = (2 - y, x): the pixel square
  // of (3, 0) becomes the one of (1, 3).
  EXPECT_EQ(platform::BitmapPixel(turned, 1, 3), kRed);
  EXPECT_EQ(platform::BitmapPixel(turned, 0, 0), kWhite);
  XFORM flat{0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(platform::WorldTransformBlt(turned, source, 4, 2, flat)) << "a transform without inverse";
  for (HBITMAP b : {source, red, turned}) DeleteObject(b);
}

}  // namespace
