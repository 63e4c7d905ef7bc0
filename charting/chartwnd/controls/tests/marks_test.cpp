// The recolourable marks of strategy signals.
#include <gtest/gtest.h>

#include <QImage>

#include "CtrlFixture.h"
#include "QNMarkBitmap.h"

namespace {

// Checks that a mark loaded from resources can be recoloured through its key colour and that
// drawing it combines it with the target by AND. The tests read the mark's 32 x 32 pixel array
// directly or draw it onto a canvas and look at single points. The array holds red in the high
// byte while COLORREF holds it in the low one, so expected colours are converted first: RGB(200,
// 10, 10), or 0x0A0AC8, becomes 0xC80A0A.
uint32_t Pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

class MarkBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(mark_.LoadBitmap("QuorvChartWnd", QNArrowMarkId(4, TRUE)));
  }
  // Draws the mark stretched onto a canvas of one colour.
  QImage DrawOn(QColor background, int x, int y, int w, int h) {
    QImage canvas(80, 80, QImage::Format_RGB32);
    canvas.fill(background);
    CDC dc;
    dc.AttachImage(&canvas);
    mark_.Draw(&dc, x, y, w, h, 0xFFFFFF);
    // Detached before the canvas is returned, so the device context no longer refers to it.
    dc.AttachImage(nullptr);
    return canvas;
  }
  CQNMarkBitmap mark_;
};

TEST_F(MarkBitmap, RecolouringFollowsTheKeyColour) {
  const size_t tip = 16;  // the arrow's tip, on the top row
  ASSERT_EQ(mark_.m_pPixels[tip], 0u);
  const COLORREF c1 = RGB(200, 10, 10), c2 = RGB(10, 160, 20);
  // This must come before the first SetColor: once the key is c1 as well, this pixel cannot be
  // told from the arrow's own and changes with them.
  mark_.m_pPixels[0] = Pixel(c1);  // a pixel that has c1 before any recolouring
  EXPECT_TRUE(mark_.SetColor(c1));
  EXPECT_EQ(mark_.m_pPixels[tip], Pixel(c1));
  EXPECT_EQ(mark_.m_nKeyColor, Pixel(c1));
  EXPECT_TRUE(mark_.SetColor(c1)) << "the same colour again";
  EXPECT_EQ(mark_.m_pPixels[tip], Pixel(c1));
  EXPECT_TRUE(mark_.SetColor(c2));
  EXPECT_EQ(mark_.m_pPixels[tip], Pixel(c2));
  EXPECT_EQ(mark_.m_pPixels[0], Pixel(c2)) << "pixels of c1 from the start are the key's too";
  EXPECT_EQ(mark_.m_pPixels[1], 0xFFFFFFu) << "white stays";
  ASSERT_TRUE(mark_.m_icon);
  EXPECT_EQ(qAlpha(mark_.m_icon->pixel(1, 0)), 0) << "white is see-through in the icon";
  EXPECT_EQ(mark_.m_icon->pixel(16, 0) & 0xFFFFFFu, Pixel(c2));
}

TEST_F(MarkBitmap, DrawnStretchedItAndsWithTheTarget) {
  mark_.SetColor(RGB(0, 0, 255));
  // The mark is pure blue, so the AND keeps only the target's blue part: 255 on white and magenta,
  // 128 on grey, 0 on black.
  struct Case {
    QColor background;
    COLORREF expected;
  } cases[] = {{Qt::white, RGB(0, 0, 255)}, {Qt::black, 0}, {QColor(128, 128, 128), RGB(0, 0, 128)},
               {QColor(255, 0, 255), RGB(0, 0, 255)}};
  for (const Case& c : cases) {
    const QImage canvas = DrawOn(c.background, 8, 8, 64, 64);
    const COLORREF back = RGB(static_cast<BYTE>(c.background.red()), static_cast<BYTE>(c.background.green()),
                              static_cast<BYTE>(c.background.blue()));
    // The tip (32 x 32 source, row 0 column 16) covers two by two target pixels.
    EXPECT_EQ(ctrltest::Colour(canvas, 8 + 33, 8), c.expected) << c.background.name().toStdString();
    EXPECT_EQ(ctrltest::Colour(canvas, 8 + 2, 8 + 2), back) << "white leaves the target";
    EXPECT_EQ(ctrltest::Colour(canvas, 4, 4), back) << "outside the rectangle";
  }
  ctrltest::Keep(DrawOn(Qt::white, 8, 8, 64, 64), "mark_on_white");
  const QImage small = DrawOn(Qt::white, 0, 0, 16, 16);
  // Counts all pixels that are not white, whatever their colour.
  int blue = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) blue += ctrltest::Colour(small, x, y) != RGB(255, 255, 255);
  EXPECT_GT(blue, 10) << "shrunk to 16 x 16 the arrow still shows";
}

TEST_F(MarkBitmap, NothingWithoutAPicture) {
  // Without a loaded picture the calls must report failure or do nothing: the size is 0 and the
  // canvas stays white.
  CQNMarkBitmap empty;
  EXPECT_FALSE(empty.SetColor(RGB(1, 1, 1)));
  EXPECT_EQ(empty.GetWidth(), 0);
  QImage canvas(8, 8, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&canvas);
  empty.Draw(&dc, 0, 0, 8, 8, 0xFFFFFF);
  dc.AttachImage(nullptr);
  EXPECT_EQ(canvas.pixel(3, 3), QColor(Qt::white).rgb());
  EXPECT_FALSE(empty.LoadBitmap("QuorvChartWnd", 14093)) << "no such mark";
}

}  // namespace
