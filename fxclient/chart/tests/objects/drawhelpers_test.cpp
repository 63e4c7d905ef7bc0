// Clipping, scaled fonts and the sizes of one- and several-line texts.
#include <gtest/gtest.h>

#include <QImage>

#include "DrawHelpers.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

TEST(DrawHelpers, ClipRectLimitsDrawingUntilReleased) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&image);
  ASSERT_NE(ClipRect(dc, CRect(5, 5, 10, 10)), nullptr);
  // The fill covers the whole image, but only the pixels inside the clip may change: (7, 7) does
  // and (2, 2) stays white. The same fill after ClipRelease must reach (2, 2).
  dc.FillSolidRect(0, 0, 20, 20, 0x0000FF);
  EXPECT_EQ(dc.GetPixel(7, 7), 0x0000FFu);
  EXPECT_EQ(dc.GetPixel(2, 2), 0xFFFFFFu);
  ClipRelease(dc);
  dc.FillSolidRect(0, 0, 20, 20, 0x00FF00);
  EXPECT_EQ(dc.GetPixel(2, 2), 0x00FF00u);
}

TEST(DrawHelpers, ScaledFonts) {
  CFont source;
  source.CreateFont(20, 8, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Noto Sans CJK JP");
  // Height and width are both scaled, 20 to 30 and 8 to 12, while the weight stays. The caller
  // owns the returned font.
  std::unique_ptr<CFont> scaled(MakeFont(&source, 1.5));
  ASSERT_NE(scaled, nullptr);
  LOGFONT lf{};
  scaled->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, 30);
  EXPECT_EQ(lf.lfWidth, 12);
  EXPECT_EQ(lf.lfWeight, 700);
  std::unique_ptr<CFont> fallback(MakeFont(nullptr, 2));
  ASSERT_NE(fallback, nullptr);
  fallback->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, 24) << "the default GUI font doubled";
  // A null source falls back to the default font, but a CFont that was never created gives null,
  // so callers must allow for that.
  CFont empty;
  EXPECT_EQ(MakeFont(&empty, 1), nullptr) << "a font without data";
}

TEST(DrawHelpers, TextSizes) {
  CFont font;
  font.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Noto Sans CJK JP");
  CDC dc;
  const CSize h = GetFontSize(dc, &font);
  EXPECT_GT(h.cx, 0);
  EXPECT_GT(h.cy, 0);
  EXPECT_EQ(GetFontSize(static_cast<HWND__*>(nullptr), &font), h);
  const CSize wide = GetFontSize(dc, &font, "HHHH");
  EXPECT_GT(wide.cx, h.cx);
  // Four lines, the third of them empty: the width is that of HHHH and the height four times that
  // of H.
  const CSize lines = GetSizeStr(dc, &font, "H\r\nHHHH\r\n\r\nH");
  EXPECT_EQ(lines.cx, wide.cx) << "the widest line, its CR left out";
  EXPECT_EQ(lines.cy, 4 * h.cy) << "an empty line counts as H";
  EXPECT_EQ(GetSizeStr(dc, &font, ""), h);
}

}  // namespace
