// Drawing on a memory DC: the line rule (end pixel left out, in every
// direction), GDI's dash patterns, NOT and DSTINVERT twice restoring the
// picture, polygon regions, region frames, gradients and fonts sized for
// the DC's resolution.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "qntest/PictureDifference.h"
#include "platform/gdi_transform.h"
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

using qntest::FirstDifference;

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

// A bitmap's fourth byte is GDI's reserved one, left 0: copied onto a
// window's picture or onto a see-through face, its pixels are opaque, so a
// picture composed from the target later shows them and not what lies
// beneath.
TEST(DcBlit, BitmapPixelsLandOpaque) {
  AfxWinInit();
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (bool stretched : {false, true}) {
      SCOPED_TRACE(testing::Message() << "target format " << format << (stretched ? " stretched" : ""));
      CBitmap bitmap;
      bitmap.Attach(platform::CreateFilledBitmap(8, 8, RGB(208, 40, 40)));
      CDC source;
      source.CreateCompatibleDC(nullptr);
      CBitmap* old = source.SelectObject(&bitmap);
      QImage target(20, 20, format);
      target.fill(Qt::transparent);
      {
        CDC dc;
        dc.AttachImage(&target);
        ASSERT_TRUE(dc.StretchBlt(4, 4, stretched ? 12 : 8, stretched ? 12 : 8, &source, 0, 0, 8, 8, SRCCOPY));
        dc.GetPixel(0, 0);  // ends the painting
        dc.AttachImage(nullptr);
      }
      source.SelectObject(old);
      QImage composed(target.size(), QImage::Format_ARGB32);
      composed.fill(Qt::darkGray);
      QPainter(&composed).drawImage(0, 0, target);
      EXPECT_EQ(composed.pixel(8, 8), qRgb(208, 40, 40)) << std::hex << composed.pixel(8, 8);
      EXPECT_EQ(composed.pixel(4, 4), qRgb(208, 40, 40)) << "the first pixel copied";
      if (format != QImage::Format_RGB32) {
        EXPECT_EQ(composed.pixel(1, 1), QColor(Qt::darkGray).rgb()) << "the face outside the copy stays see-through";
      }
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

// The bands are fills of their own: the DC's background colour, which a
// solid fill sets, is the caller's again afterwards, and a clip holds.
TEST(DcGradient, KeepsTheBackgroundColourAndTheClip) {
  for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    SCOPED_TRACE(mode);
    Canvas canvas;
    canvas.dc.SetBkColor(RGB(1, 2, 3));
    canvas.dc.IntersectClipRect(5, 5, 20, 20);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {30, 30, 0, 0, 0, 0}};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc, v, 2, &mesh, 1, mode));
    EXPECT_EQ(canvas.dc.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(10, 10), kBlack);
    EXPECT_EQ(canvas.At(4, 10), kWhite) << "left of the clip";
    EXPECT_EQ(canvas.At(10, 20), kWhite) << "below the clip";
  }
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


// A font made without a face name (as from the stock GUI font's empty
// description) is drawn in the desktop's default face.
TEST(DcFonts, AnEmptyFaceNameGivesTheDefaultFace) {
  AfxWinInit();
  const QString fallback = QFontInfo(QFont()).family();
  CFont pointFont, fromLog, named;
  pointFont.CreatePointFont(100, "");
  LOGFONT lf{};
  lf.lfHeight = -13;
  fromLog.CreateFontIndirect(&lf);
  named.CreatePointFont(100, "Sans");
  for (const CFont* font : {&pointFont, &fromLog}) EXPECT_EQ(QFontInfo(font->Font()).family(), fallback);
  EXPECT_EQ(QFontInfo(fromLog.Font()).pixelSize(), 13);
  EXPECT_EQ(QFontInfo(named.Font()).family(), QFontInfo(QFont("Sans")).family());
}

// The box of the pixels that are not white.
QRect Ink(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

// A single line is placed in its rectangle as the toolkit places it there,
// and cut at the rectangle when it is wider or taller; a short text that
// surely fits and one that only just fits are drawn whole, one a pixel
// too wide is cut.
TEST(DcText, ASingleLineIsPlacedInItsRectangleAndCutAtIt) {
  AfxWinInit();
  CFont font;
  font.CreatePointFont(100, "Noto Sans CJK JP");
  const QFontMetrics fm(font.Font());
  const QString price = QStringLiteral("165.099"), wide = QStringLiteral("WWWWWWWWWW"),
                japanese = QString::fromUtf8("売 Bid 165.099");
  struct Case {
    const char* what;
    QString text;
    int width;  // of the rectangle; 0: the text's own advance
    int extra;  // added to the width
    UINT format;
  } cases[] = {
      {"a price with room", price, 120, 0, DT_SINGLELINE | DT_VCENTER | DT_RIGHT},
      {"a price exactly as wide", price, 0, 0, DT_SINGLELINE | DT_VCENTER | DT_RIGHT},
      {"a price a pixel too wide", price, 0, -1, DT_SINGLELINE | DT_VCENTER | DT_RIGHT},
      {"a price a pixel too wide, left", price, 0, -1, DT_SINGLELINE | DT_VCENTER | DT_LEFT},
      {"a price centred in a narrow box", price, 20, 0, DT_SINGLELINE | DT_VCENTER | DT_CENTER},
      {"wide letters just fitting", wide, 0, 0, DT_SINGLELINE | DT_VCENTER | DT_CENTER},
      {"wide letters a pixel short", wide, 0, -1, DT_SINGLELINE | DT_VCENTER | DT_CENTER},
      {"Japanese with room", japanese, 200, 0, DT_SINGLELINE | DT_VCENTER | DT_LEFT},
      {"Japanese too wide", japanese, 0, -3, DT_SINGLELINE | DT_VCENTER | DT_LEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int width = (c.width ? c.width : fm.horizontalAdvance(c.text)) + c.extra;
    const QRect r(10, 6, width, fm.height() + 4);
    const int flags = ((c.format & DT_CENTER) ? Qt::AlignHCenter : (c.format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) |
                      Qt::AlignVCenter;
    QImage want(240, 40, QImage::Format_RGB32);
    want.fill(Qt::white);
    {
      QPainter p(&want);
      p.setFont(font.Font());
      p.setPen(Qt::black);
      if (fm.horizontalAdvance(c.text) > r.width() || fm.height() > r.height()) p.setClipRect(r);
      p.drawText(r, flags, c.text);
    }
    Canvas canvas(240, 40);
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkMode(TRANSPARENT);
    RECT box{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    const std::string bytes = platform::ToSjis(c.text);
    canvas.dc.DrawText(bytes.c_str(), -1, &box, c.format | DT_NOPREFIX);
    EXPECT_EQ(FirstDifference(canvas.image, want), "");
  }
}

// Price texts (digits and the signs prices are written with) drawn by
// DrawText give the picture the painter's own drawText gives: fonts with
// and without kerning, no font selected, each placement, rectangles with
// room, exactly as wide or high as the text, a pixel short, odd and even
// sizes, a shifted origin, a coloured text on a coloured ground.
TEST(DcText, PriceTextsLookAsThePainterDrawsThem) {
  AfxWinInit();
  struct FontCase {
    const char* face;  // nullptr: no font selected
    LONG height, weight;
  } fonts[] = {{nullptr, 0, 0},          {"Noto Sans CJK JP", -13, FW_NORMAL}, {"Noto Sans CJK JP", -12, FW_BOLD},
               {"DejaVu Sans", -11, FW_NORMAL}, {"DejaVu Sans", -15, FW_BOLD},       {"Lato", -14, FW_NORMAL},
               {"DejaVu Serif", -20, FW_NORMAL}, {"DejaVu Sans Mono", -12, FW_NORMAL}};
  const char* texts[] = {"165.099", "-0.3", "+12,345.6", "09:30", "12/31", "1%", "0", "11.11", "7.4-1"};
  const UINT placements[] = {DT_LEFT | DT_TOP,      DT_CENTER | DT_VCENTER, DT_RIGHT | DT_VCENTER,
                             DT_RIGHT | DT_BOTTOM,  DT_CENTER | DT_TOP,     DT_LEFT | DT_BOTTOM};
  struct Size {
    int extraWidth, extraHeight;
  } sizes[] = {{12, 6}, {13, 7}, {0, 0}, {1, 1}, {-1, 4}, {5, -1}};
  for (const FontCase& f : fonts) {
    CFont font;
    if (f.face) {
      LOGFONT lf{};
      lf.lfHeight = f.height;
      lf.lfWeight = f.weight;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", f.face);
      font.CreateFontIndirect(&lf);
    }
    // A DC without a font draws in a 12-pixel default font.
    QFont unselected;
    unselected.setPixelSize(12);
    for (const char* text : texts)
      for (UINT placement : placements)
        for (const Size& size : sizes)
          for (const QPoint at : {QPoint(7, 5), QPoint(-5, -2)})
          for (bool shifted : {false, true}) {
            Canvas canvas(160, 48);
            canvas.image.fill(QColor(230, 240, 210));
            if (f.face) canvas.dc.SelectObject(&font);
            const QFont drawn = f.face ? font.Font() : unselected;
            const QFontMetrics fm(drawn);
            const QString s = QString::fromLatin1(text);
            const QRect r(at.x(), at.y(), fm.horizontalAdvance(s) + size.extraWidth, fm.height() + size.extraHeight);
            SCOPED_TRACE(testing::Message() << (f.face ? f.face : "no font") << " " << f.height << " " << f.weight << " '"
                                            << text << "' format " << placement << " in " << r.x() << "," << r.y() << " " << r.width() << "x"
                                            << r.height() << (shifted ? " shifted" : ""));
            QImage want = canvas.image.copy();
            {
              QPainter p(&want);
              if (shifted) p.translate(9, 3);
              p.setFont(drawn);
              p.setPen(QColor(180, 20, 60));
              const int flags = ((placement & DT_CENTER)  ? Qt::AlignHCenter
                                 : (placement & DT_RIGHT) ? Qt::AlignRight
                                                          : Qt::AlignLeft) |
                                ((placement & DT_VCENTER)  ? Qt::AlignVCenter
                                 : (placement & DT_BOTTOM) ? Qt::AlignBottom
                                                           : Qt::AlignTop);
              if (fm.horizontalAdvance(s) > r.width() || fm.height() > r.height()) p.setClipRect(r);
              p.drawText(r, flags, s);
            }
            if (shifted) canvas.dc.SetViewportOrg(9, 3);
            canvas.dc.SetBkMode(TRANSPARENT);
            canvas.dc.SetTextColor(RGB(180, 20, 60));
            RECT box{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            canvas.dc.DrawText(text, -1, &box, placement | DT_SINGLELINE | DT_NOPREFIX);
            EXPECT_EQ(FirstDifference(canvas.image, want), "");
          }
  }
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


// One-pixel lines and solid fills written straight into the pixels give
// the picture QPainter gives: each drawing, on each kind of image, shifted
// origin and clip (one rectangle, several, set through the painter itself,
// restored), compared with the same drawing done with direct pixels off.
// A plain copy between two RGB32 pictures written straight into the
// target's pixels gives the painter's picture: rows long and short, the
// source's fourth byte left 0 as a bitmap's is, under origins and clips,
// parts reaching past the target's edges.
TEST(DcDirectPixels, CopiedPicturesAsThePainterCopiesThem) {
  AfxWinInit();
  QImage picture(160, 30, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) line[x] = static_cast<QRgb>(((x * 7) & 0xFF) << 16 | ((y * 31) & 0xFF) << 8 | ((x + y) & 0xFF));
  }
  CDC source;
  source.AttachImage(&picture);
  struct Blit {
    int x, y, w, h, sx, sy;
  } blits[] = {{0, 0, 160, 30, 0, 0}, {3, 2, 101, 20, 5, 4}, {-7, -3, 150, 25, 1, 0}, {60, 10, 130, 30, 0, 0},
               {1, 1, 9, 5, 40, 12}};
  using Setup = void (*)(CDC&);
  const struct {
    const char* name;
    Setup setup;
  } states[] = {
      {"plain", [](CDC&) {}},
      {"shifted origin", [](CDC& dc) { dc.SetViewportOrg(5, -3); }},
      {"clip rectangle", [](CDC& dc) { dc.IntersectClipRect(9, 4, 140, 27); }},
      {"clip of two rectangles", [](CDC& dc) { dc.ExcludeClipRect(30, 0, 50, 40); }},
  };
  for (const auto& state : states) {
    for (const Blit& b : blits) {
      SCOPED_TRACE(testing::Message() << state.name << ", " << b.x << "," << b.y << " " << b.w << "x" << b.h << " from "
                                      << b.sx << "," << b.sy);
      QImage pictures[2];
      for (int direct = 0; direct < 2; ++direct) {
        QImage image(180, 36, QImage::Format_RGB32);
        image.fill(qRgb(240, 230, 220));
        {
          CDC dc;
          dc.AttachImage(&image);
          dc.SetDirectPixels(direct == 1);
          state.setup(dc);
          ASSERT_TRUE(dc.BitBlt(b.x, b.y, b.w, b.h, &source, b.sx, b.sy, SRCCOPY));
        }
        pictures[direct] = image;
      }
      EXPECT_EQ(FirstDifference(pictures[1], pictures[0]), "");
      // QImage::pixel reads an RGB32 pixel as opaque whatever its fourth
      // byte holds: the stored words are compared.
      int seeThrough = 0;
      for (int y = 0; y < pictures[1].height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pictures[1].constScanLine(y));
        for (int x = 0; x < pictures[1].width(); ++x) seeThrough += line[x] >> 24 != 0xFFu;
      }
      EXPECT_EQ(seeThrough, 0) << "pixels stored with their fourth byte not opaque";
    }
  }
}

TEST(DcDirectPixels, SamePictureAsThePainter) {
  using Draw = void (*)(CDC&);
  struct Drawing {
    const char* name;
    Draw draw;
  };
  static CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 0, RGB(0, 0, 255)), dashed(PS_DASHDOT, 1, RGB(0, 128, 0)),
      wide(PS_SOLID, 3, RGB(128, 0, 128));
  static CBrush solid(RGB(10, 20, 30)), hatched(HS_CROSS, RGB(200, 0, 0)), hollow;
  hollow.CreateSolidBrush(0);
  hollow.m_null = true;
  static const auto lines = [](CDC& dc, CPen* pen) {
    dc.SelectObject(pen);
    const POINT ends[][2] = {{{2, 3}, {30, 3}},   {{30, 6}, {2, 6}},    {{4, 1}, {4, 35}},    {{8, 35}, {8, 0}},
                             {{-5, -4}, {45, 41}}, {{44, 2}, {-3, 38}},  {{1, 30}, {39, 22}},  {{20, 20}, {20, 20}},
                             {{35, -10}, {35, 50}}, {{-10, 12}, {50, 12}}, {{10, 39}, {13, 2}}};
    for (const auto& e : ends) {
      dc.MoveTo(e[0].x, e[0].y);
      dc.LineTo(e[1].x, e[1].y);
    }
    const POINT zigzag[] = {{0, 20}, {5, 10}, {6, 10}, {7, 25}, {7, 26}, {15, 26}, {16, 5}, {39, 6}};
    dc.Polyline(zigzag, 8);
  };
  const Drawing drawings[] = {
      {"solid fills",
       [](CDC& dc) {
         dc.FillSolidRect(3, 4, 10, 7, RGB(1, 2, 3));
         dc.FillSolidRect(20, 20, -6, -5, RGB(100, 2, 3));
         dc.FillSolidRect(30, 2, 0, 9, RGB(0, 0, 0));
         dc.FillSolidRect(-5, 30, 60, 20, RGB(9, 99, 199));
         const RECT r{5, 12, 25, 18}, back{25, 30, 12, 22};
         dc.FillSolidRect(&r, RGB(250, 250, 0));
         dc.FillRect(&back, &solid);
       }},
      {"brushes",
       [](CDC& dc) {
         const RECT a{1, 1, 20, 20}, b{15, 15, 39, 39};
         dc.FillRect(&a, &hatched);
         dc.FillRect(&b, &hollow);
         dc.FillRect(&b, nullptr);
         dc.Draw3dRect(4, 5, 20, 12, RGB(255, 0, 255), RGB(0, 255, 255));
       }},
      {"one-pixel lines", [](CDC& dc) { lines(dc, &red); }},
      {"zero-width lines", [](CDC& dc) { lines(dc, &blue); }},
      {"dashed lines", [](CDC& dc) { lines(dc, &dashed); }},
      {"wide lines", [](CDC& dc) { lines(dc, &wide); }},
      {"outlined rectangles",
       [](CDC& dc) {
         dc.SelectObject(&red);
         dc.SelectObject(&solid);
         dc.Rectangle(3, 4, 20, 15);
         dc.Rectangle(22, 5, 24, 30);  // two pixels wide: outline only
         dc.Rectangle(-4, 30, 12, 45);
         dc.Rectangle(30, 30, 31, 38);
         dc.Rectangle(35, 2, 35, 9);  // no width
         dc.Rectangle(26, 40, 34, 41);  // one pixel high
         dc.Rectangle(36, 40, 37, 41);  // one pixel
       }},
      {"arcs",
       [](CDC& dc) {
         dc.SelectObject(&red);
         // Rounded corners of several sizes at odd and even places, whole
         // ellipses, and arcs running past the picture's edges.
         for (int radius : {1, 2, 3, 5, 8}) {
           const int x = 3 + radius * 3, y = 2 + radius * 2;
           dc.Arc(x, y, x + 2 * radius + 1, y + 2 * radius + 1, x + radius, y, x, y + radius);
           dc.Arc(x + 1, y + 7, x + 2 * radius + 2, y + 2 * radius + 8, x + 2 * radius + 1, y + 7 + radius, x + radius,
                  y + 7);
         }
         dc.Arc(5, 20, 36, 37, 36, 28, 36, 29);
         dc.Arc(-6, -4, 14, 10, 14, 3, -6, 3);
         dc.Arc(28, 30, 52, 50, 28, 40, 52, 40);
         dc.SelectObject(&blue);
         dc.Arc(10, 10, 30, 24, 30, 17, 10, 17);
       }},
      {"gradients",
       [](CDC& dc) {
         TRIVERTEX v[4] = {{-3, 2, 0xff00, 0x8000, 0, 0}, {30, 14, 0x1000, 0, 0xff00, 0},
                           {5, 16, 0, 0xff00, 0x4000, 0}, {38, 43, 0xff00, 0xff00, 0xff00, 0}};
         GRADIENT_RECT across{0, 1}, down{2, 3};
         GradientFill(dc, v, 4, &across, 1, GRADIENT_FILL_RECT_H);
         GradientFill(dc, v, 4, &down, 1, GRADIENT_FILL_RECT_V);
       }},
      {"inverted lines",
       [](CDC& dc) {
         dc.SetROP2(R2_NOT);
         lines(dc, &red);
         dc.SetROP2(R2_COPYPEN);
         dc.FillSolidRect(10, 10, 5, 5, kRed);
       }},
  };
  using Setup = void (*)(CDC&);
  struct State {
    const char* name;
    Setup setup;
  };
  const State states[] = {
      {"plain", [](CDC&) {}},
      {"shifted origin", [](CDC& dc) { dc.SetViewportOrg(3, -2); }},
      {"clip rectangle", [](CDC& dc) { dc.IntersectClipRect(6, 4, 31, 29); }},
      {"two clips then shift",
       [](CDC& dc) {
         dc.IntersectClipRect(2, 2, 30, 30);
         dc.IntersectClipRect(10, 0, 40, 20);
         dc.SetViewportOrg(-4, 5);
       }},
      {"clip of two rectangles", [](CDC& dc) { dc.ExcludeClipRect(10, 10, 20, 40); }},
      {"empty clip", [](CDC& dc) { dc.IntersectClipRect(50, 50, 60, 60); }},
      {"clip restored",
       [](CDC& dc) {
         const int saved = dc.SaveDC();
         dc.IntersectClipRect(0, 0, 8, 8);
         dc.RestoreDC(saved);
       }},
      {"clip set through the painter",
       [](CDC& dc) {
         dc.FillSolidRect(0, 0, 1, 1, kBlack);  // the DC has read its clip once
         dc.Painter()->setClipRect(QRect(5, 7, 20, 15));
       }},
      {"region clip",
       [](CDC& dc) {
         CRgn region;
         region.CreateRectRgn(12, 3, 33, 36);
         dc.SelectClipRgn(&region);
       }},
  };
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const State& state : states) {
      for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(testing::Message() << drawing.name << ", " << state.name << ", format " << format);
        QImage pictures[2];
        for (int direct = 0; direct < 2; ++direct) {
          AfxWinInit();
          QImage image(40, 40, format);
          image.fill(qRgb(240, 230, 220));
          {
            CDC dc;
            dc.AttachImage(&image);
            dc.SetDirectPixels(direct == 1);
            state.setup(dc);
            drawing.draw(dc);
          }
          pictures[direct] = image;
        }
        EXPECT_EQ(FirstDifference(pictures[1], pictures[0]), "");
      }
    }
  }
}

// A polyline with a wide pen is the run of its segments drawn one by one.
TEST(DcLines, WidePolylineIsItsSegments) {
  const POINT run[] = {{0, 20}, {5, 10}, {6, 10}, {7, 25}, {7, 26}, {15, 26}, {16, 5}, {16, 5}, {39, 6}, {20, 39}};
  for (int width : {2, 3, 5}) {
    SCOPED_TRACE(width);
    QImage pictures[2];
    for (int segments = 0; segments < 2; ++segments) {
      AfxWinInit();
      QImage image(40, 40, QImage::Format_RGB32);
      image.fill(qRgb(255, 255, 255));
      {
        CDC dc;
        dc.AttachImage(&image);
        CPen pen(PS_SOLID, width, RGB(0, 0, 200));
        dc.SelectObject(&pen);
        if (segments) {
          dc.MoveTo(run[0].x, run[0].y);
          for (size_t i = 1; i < std::size(run); ++i) dc.LineTo(run[i].x, run[i].y);
        } else {
          dc.Polyline(run, static_cast<int>(std::size(run)));
        }
      }
      pictures[segments] = image;
    }
    EXPECT_EQ(FirstDifference(pictures[0], pictures[1]), "");
  }
}

// Text extents are those of the font selected now: the same text measured
// again after the font object was made anew at another size, in another
// face or weight, or with no font of its own.
TEST(DcText, ExtentsFollowTheSelectedFont) {
  struct Case {
    const char* face;
    LONG height, weight;
  } cases[] = {{"Sans", -12, FW_NORMAL}, {"Sans", -20, FW_NORMAL}, {"Sans", -20, FW_BOLD}, {"Serif", -20, FW_BOLD},
               {"Sans", -12, FW_NORMAL}};
  Canvas canvas;
  CFont font;
  for (const char* text : {"09:30", "12/31 23:59", "W"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << text << " in " << c.face << " " << c.height << " " << c.weight);
      LOGFONT lf{};
      lf.lfHeight = c.height;
      lf.lfWeight = c.weight;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", c.face);
      font.CreateFontIndirect(&lf);
      canvas.dc.SelectObject(&font);
      const QFontMetrics fm(font.Font());
      for (int again = 0; again < 2; ++again) {
        const CSize size = canvas.dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
        EXPECT_EQ(size.cx, fm.horizontalAdvance(QString::fromLatin1(text)));
        EXPECT_EQ(size.cy, fm.height());
      }
    }
    CDC plain;
    const QFontMetrics fm(CFont().Font());
    EXPECT_EQ(plain.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx,
              fm.horizontalAdvance(QString::fromLatin1(text)));
  }
}

// A path outlined between BeginPath and EndPath draws nothing itself;
// FillPath fills its inside with the brush and no outline, then the path
// is gone. Polylines, polygons and rectangles make up a path alike.
TEST(DcPaths, FillPathFillsTheOutlineWithTheBrushOnly) {
  Canvas c;
  CPen pen(PS_SOLID, 1, kBlack);
  CBrush brush(kRed);
  c.dc.SelectObject(&pen);
  c.dc.SelectObject(&brush);
  EXPECT_FALSE(c.dc.FillPath());  // no path yet
  ASSERT_TRUE(c.dc.BeginPath());
  const POINT diamond[] = {{20, 5}, {35, 20}, {20, 35}, {5, 20}};
  c.dc.MoveTo(diamond[0].x, diamond[0].y);
  for (const POINT& p : diamond) c.dc.LineTo(p.x, p.y);
  c.dc.LineTo(diamond[0].x, diamond[0].y);
  EXPECT_EQ(c.At(20, 20), kWhite) << "drawn while outlining";
  EXPECT_FALSE(c.dc.FillPath()) << "filled before EndPath";
  ASSERT_TRUE(c.dc.EndPath());
  ASSERT_TRUE(c.dc.FillPath());
  EXPECT_EQ(c.At(20, 20), kRed);
  EXPECT_EQ(c.At(20, 7), kRed);
  EXPECT_EQ(c.At(6, 6), kWhite);
  // No black outline anywhere.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_NE(c.At(x, y), kBlack) << x << "," << y;
  EXPECT_FALSE(c.dc.FillPath()) << "the path is used up";

  Canvas d;
  d.dc.SelectObject(&brush);
  d.dc.BeginPath();
  const POINT triangle[] = {{2, 2}, {30, 2}, {2, 30}};
  d.dc.Polygon(triangle, 3);
  d.dc.Rectangle(30, 30, 38, 38);
  d.dc.EndPath();
  d.dc.FillPath();
  EXPECT_EQ(d.At(5, 5), kRed);
  EXPECT_EQ(d.At(34, 34), kRed);
  EXPECT_EQ(d.At(25, 25), kWhite);
}

// Visibility follows the clipping: the surface without a clip, the clip
// rectangle with one; a rectangle is visible when any part of it is.
TEST(DcVisibility, PointsAndRectanglesAgainstTheClip) {
  Canvas c;
  EXPECT_TRUE(c.dc.PtVisible(0, 0));
  EXPECT_TRUE(c.dc.PtVisible(39, 39));
  EXPECT_FALSE(c.dc.PtVisible(40, 10));
  c.dc.IntersectClipRect(10, 10, 20, 20);
  struct Case {
    RECT rect;
    BOOL visible;
  } cases[] = {{{0, 0, 5, 5}, FALSE},   {{5, 5, 11, 11}, TRUE}, {{19, 19, 30, 30}, TRUE},
               {{20, 20, 30, 30}, FALSE}, {{12, 12, 12, 18}, FALSE}, {{30, 30, 15, 15}, TRUE}};
  for (const Case& k : cases)
    EXPECT_EQ(c.dc.RectVisible(&k.rect), k.visible) << k.rect.left << "," << k.rect.top;
  EXPECT_TRUE(c.dc.PtVisible(10, 10));
  EXPECT_FALSE(c.dc.PtVisible(20, 15));
  EXPECT_FALSE(c.dc.PtVisible(9, 15));
}

// Tabs move the text on to the next stop: an interval repeats, listed
// stops are used in turn (counted from the origin), and the answer is the
// width and height written.
TEST(DcText, TabbedTextOutStopsAtTheTabPositions) {
  Canvas c(400, 30);
  c.dc.SetBkMode(TRANSPARENT);
  const int a = c.dc.GetTextExtent("a", 1).cx, h = c.dc.GetTextExtent("H", 1).cy;
  const int every[] = {50};
  CSize size = c.dc.TabbedTextOut(0, 0, "a\tb\tc", 5, 1, every, 0);
  EXPECT_EQ(size.cx, 100 + c.dc.GetTextExtent("c", 1).cx);
  EXPECT_EQ(size.cy, h);
  const int stops[] = {30, 120};
  size = c.dc.TabbedTextOut(10, 0, "a\t\tb", 4, 2, stops, 10);
  EXPECT_EQ(size.cx, 120 + c.dc.GetTextExtent("b", 1).cx);
  // Without stops: every eight average characters.
  TEXTMETRIC tm{};
  c.dc.GetTextMetrics(&tm);
  size = c.dc.TabbedTextOut(0, 0, "\tx", 2, 0, nullptr, 0);
  EXPECT_EQ(size.cx, 8 * tm.tmAveCharWidth + c.dc.GetTextExtent("x", 1).cx);
  // Text is written at the stops: something dark near x = 50 after a tab.
  Canvas d(200, 30);
  d.dc.SetBkMode(TRANSPARENT);
  d.dc.TabbedTextOut(0, 0, "\tH", 2, 1, every, 0);
  bool inked = false, before = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x)
      if (d.At(x, y) != kWhite) (x >= 50 && x < 50 + 2 * a + 10 ? inked : before) = true;
  EXPECT_TRUE(inked);
  EXPECT_FALSE(before);
}
