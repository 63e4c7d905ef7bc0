// Drawing on a memory DC: the line rule (end pixel left out, in every
// direction), GDI's dash patterns, NOT and DSTINVERT twice restoring the
// picture, polygon regions, region frames, gradients and fonts sized for
// the DC's resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdio>

#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"

namespace {

struct Canvas {
  Canvas(int w = 40, int h = 40) : image((AfxWinInit(), QImage(w, h, QImage::Format_RGB32))) {
    image.fill(Qt::white);
    dc.AttachImage(&image);
  }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
  QImage image;
  CDC dc;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = 0, kRed = RGB(255, 0, 0);

// Blits give the picture of copying the source part out first and drawing
// it: inside the source or past its edges, stretched or not, for each
// raster operation, and within one picture.
TEST(DcBlit, EqualsDrawingACopiedPart) {
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop;
  } cases[] = {
      {2, 3, 10, 8, 4, 5, 10, 8, SRCCOPY},     {0, 0, 20, 20, 0, 0, 20, 20, SRCCOPY},
      {5, 5, 10, 10, 15, 15, 10, 10, SRCCOPY}, {5, 5, 10, 10, -4, -3, 10, 10, SRCCOPY},
      {2, 3, 10, 8, 4, 5, 5, 4, SRCCOPY},      {2, 3, 10, 8, 4, 5, 10, 8, SRCINVERT},
      {2, 3, 10, 8, 4, 5, 10, 8, SRCAND},      {2, 3, 10, 8, 4, 5, 10, 8, SRCPAINT},
      {2, 3, 10, 8, 4, 5, 10, 8, NOTSRCCOPY},  {-3, -2, 10, 8, 4, 5, 10, 8, SRCCOPY},
  };
  auto modeOf = [](DWORD rop) {
    switch (rop) {
      case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
      case SRCAND: return QPainter::RasterOp_SourceAndDestination;
      case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
      case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
      default: return QPainter::CompositionMode_Source;
    }
  };
  auto picture = [](QImage& image, int seed) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 13 + seed) % 256, (y * 29 + seed) % 256, (x * y + seed) % 256));
  };
  for (bool within : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (within ? "within one picture " : "") << c.x << "," << c.y << " " << c.w << "x"
                                      << c.h << " from " << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh << " rop "
                                      << c.rop);
      Canvas source(20, 20), target(24, 22);
      picture(source.image, 7);
      picture(target.image, 101);
      Canvas& to = within ? source : target;
      QImage want = to.image.copy();
      {
        const QImage part = source.image.copy(c.sx, c.sy, c.sw, c.sh);
        QPainter q(&want);
        q.setCompositionMode(modeOf(c.rop));
        q.drawImage(QRect(c.x, c.y, c.w, c.h), part);
      }
      ASSERT_TRUE(to.dc.StretchBlt(c.x, c.y, c.w, c.h, &source.dc, c.sx, c.sy, c.sw, c.sh, c.rop));
      to.dc.GetPixel(0, 0);  // ends the painting
      EXPECT_EQ(to.image, want);
    }
  }
}

TEST(DcLines, EndPixelLeftOutInEveryDirection) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{5, 5, 15, 5}, {15, 5, 5, 5}, {5, 5, 5, 15}, {5, 15, 5, 5}, {5, 5, 15, 15}, {15, 15, 5, 5}, {5, 5, 15, 9}};
  for (const Case& c : cases) {
    Canvas canvas;
    CPen pen(PS_SOLID, 1, kRed);
    canvas.dc.SelectObject(&pen);
    canvas.dc.MoveTo(c.x0, c.y0);
    canvas.dc.LineTo(c.x1, c.y1);
    EXPECT_EQ(canvas.At(c.x0, c.y0), kRed) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    EXPECT_EQ(canvas.At(c.x1, c.y1), kWhite) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

TEST(DcLines, DashPatternsOfOnePixelPens) {
  struct Case {
    int style;
    std::vector<int> onAt, offAt;
  } cases[] = {
      {PS_DASH, {0, 17, 24}, {18, 23}},
      {PS_DOT, {0, 2, 6}, {3, 5}},
      {PS_DASHDOT, {0, 8, 15, 17}, {9, 14, 18}},
      {PS_DASHDOTDOT, {0, 8, 12, 18}, {9, 11, 15, 17, 21}},
      {PS_ALTERNATE, {0, 2, 30}, {1, 3, 31}},
  };
  for (const Case& c : cases) {
    Canvas canvas(60, 10);
    CPen pen(c.style, 1, kBlack);
    canvas.dc.SelectObject(&pen);
    canvas.dc.MoveTo(0, 5);
    canvas.dc.LineTo(50, 5);
    for (int x : c.onAt) EXPECT_EQ(canvas.At(x, 5), kBlack) << "style " << c.style << " x " << x;
    for (int x : c.offAt) EXPECT_EQ(canvas.At(x, 5), kWhite) << "style " << c.style << " x " << x;
  }
}

TEST(DcRasterOps, NotLinesAndDstInvertDrawnTwiceVanish) {
  Canvas canvas;
  canvas.dc.FillSolidRect(0, 0, 20, 40, RGB(10, 200, 30));
  const QImage before = canvas.image.copy();
  CPen pen(PS_DOT, 1, kRed);
  canvas.dc.SelectObject(&pen);
  canvas.dc.SetROP2(R2_NOT);
  for (int pass = 0; pass < 2; ++pass) {
    canvas.dc.MoveTo(2, 3);
    canvas.dc.LineTo(37, 30);
    canvas.dc.MoveTo(0, 10);
    canvas.dc.LineTo(40, 10);
    canvas.dc.PatBlt(5, 5, 6, 6, DSTINVERT);
    if (pass == 0) {
      EXPECT_EQ(canvas.At(2, 3), RGB(245, 55, 225)) << "inverted";
    }
  }
  EXPECT_EQ(canvas.image, before);
}

TEST(DcRegions, PolygonRegionPaintAndFrame) {
  Canvas canvas;
  CRgn triangle;
  POINT points[] = {{20, 5}, {5, 35}, {35, 35}};
  triangle.CreatePolygonRgn(points, 3, WINDING);
  EXPECT_TRUE(triangle.PtInRegion(CPoint(20, 30)));
  EXPECT_FALSE(triangle.PtInRegion(CPoint(6, 6)));
  CBrush brush(kRed);
  canvas.dc.SelectObject(&brush);
  canvas.dc.PaintRgn(&triangle);
  EXPECT_EQ(canvas.At(20, 30), kRed);
  EXPECT_EQ(canvas.At(6, 6), kWhite);

  Canvas framed;
  CRgn box;
  box.CreateRectRgn(10, 10, 30, 30);
  CBrush black(kBlack);
  framed.dc.FrameRgn(&box, &black, 1, 1);
  EXPECT_EQ(framed.At(10, 20), kBlack);
  EXPECT_EQ(framed.At(29, 20), kBlack);
  EXPECT_EQ(framed.At(20, 10), kBlack);
  EXPECT_EQ(framed.At(20, 20), kWhite) << "inside stays";
  EXPECT_EQ(framed.At(30, 20), kWhite) << "outside stays";
}

TEST(DcGradient, HorizontalRunsFromFirstToSecondColour) {
  Canvas canvas;
  TRIVERTEX v[2] = {{0, 0, 0xff00, 0, 0, 0}, {11, 4, 0, 0, 0xff00, 0}};
  GRADIENT_RECT mesh{0, 1};
  ASSERT_TRUE(GradientFill(canvas.dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(10, 3), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(11, 0), kWhite) << "right edge excluded";
  EXPECT_EQ(canvas.At(5, 4), kWhite) << "bottom edge excluded";
  const COLORREF mid = canvas.At(5, 2);
  EXPECT_GT(GetRValue(mid), 100);
  EXPECT_GT(GetBValue(mid), 100);
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(canvas.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(DcFonts, PointFontFollowsTheResolution) {
  AfxWinInit();
  CDC screen, printer;
  printer.SetDeviceCaps(LOGPIXELSY, 600);
  CFont small, large;
  small.CreatePointFont(90, "Sans", &screen);
  large.CreatePointFont(90, "Sans", &printer);
  EXPECT_EQ(small.m_log.lfHeight, -12);
  EXPECT_EQ(large.m_log.lfHeight, -75);
}


// The box of the pixels that are not white.
QRect Ink(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(DcText, BaselineAlignmentAndEscapementTurnTheText) {
  struct Case {
    const char* name;
    int escapement;
    UINT align;
    bool taller;  // the ink is taller than wide
    bool aboveY;  // no ink below the reference point
  } cases[] = {
      {"plain, top aligned", 0, TA_LEFT | TA_TOP, false, false},
      {"baseline", 0, TA_CENTER | TA_BASELINE, false, true},
      {"turned a quarter", 900, TA_CENTER | TA_BASELINE, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(120, 120);
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -14;
    lf.lfEscapement = lf.lfOrientation = c.escapement;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Sans");
    font.CreateFontIndirect(&lf);
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextAlign(c.align);
    canvas.dc.TextOut(60, 60, "MMMMMMM", 7);
    const QRect ink = Ink(canvas.image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(ink.height() > ink.width(), c.taller) << ink.width() << "x" << ink.height();
    if (c.aboveY) {
      EXPECT_LE(ink.bottom(), 61);
    }
    if (!c.aboveY && c.escapement == 0) {
      EXPECT_GE(ink.top(), 60);
    }
    // A quarter turn counter-clockwise writes upwards from the reference point.
    if (c.escapement == 900) {
      EXPECT_LE(ink.top(), 40);
    }
  }
}

}  // namespace

