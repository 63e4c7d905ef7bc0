// The drawing kit: geometry helpers, candle and bar colours, ticks, boxes,
// alpha at 0, 50 and 100 %, gradient ends, the memory DC's copy-back, and
// every helper leaving the DC's pen, brush and text settings as it found
// them. Pictures go to QN_KVC_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <functional>
#include <string>

#include "DrawUtil.h"
#include "MemDC.h"
#include "KvcTestFiles.h"
#include "StubDrawObj.h"
#include "platform/icon.h"
#include "platform/mfc/wnd.h"
#include <QWidget>
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// COLORREF keeps red in the low byte (0x00BBGGRR), so 0x0000FF is red and 0xFF0000 is blue.
// QColor, used in the window test, takes red first.
constexpr DWORD kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00A000, kBlue = 0xFF0000, kBlack = 0;

// Each getter returns the address of a public member, so a test can change a style through
// KitObj::Prop() between two draws and the next helper call reads the new values.
class KitProp : public CPropSeries {
 public:
  _ST_BARSTYLE* GetBarStyle() override { return &bars; }
  _ST_SINGLESTYLE* GetSingleSty() override { return &single; }
  _ST_PENSTYLE* GetPenStyle() override { return &pen; }
  // Filled by position, so the order must follow the struct. The candle test reads the first as
  // the up outline, the second as the up fill and the third as the down outline.
  _ST_BARSTYLE bars{kRed, 0x8080FF, kBlue, 0xFF8080, 1, 0, PS_SOLID, 1, 0};
  // The two colours are the up and the down colour of flat bars and of X and O marks: kGreen for
  // up, 0x800080 for down.
  _ST_SINGLESTYLE single{"", 0, 0, 1, 0, 1, kGreen, 0x800080, 0};
  _ST_PENSTYLE pen{PS_SOLID, 1, kBlack};
};

class KitObj : public kvctest::StubDrawObj {
 public:
  // Called from this constructor's body because virtual calls reach KitObj's overrides, such as
  // CreatePropObj, from here on. From a base class constructor they would not.
  KitObj() { InitDrawObj(0); }
  // Gives a new object with the default styles; changes made through Prop() are not carried over.
  CDrawObj* Clone() override { return new KitObj; }
  // The cast is unchecked and holds only as long as CreatePropObj makes a KitProp.
  KitProp& Prop() { return *static_cast<KitProp*>(GetPropObj()); }
  void Hover() { SetHover(1); }

 protected:
  CPropObj* CreatePropObj() override { return new KitProp; }
};

// A white picture with a DC drawing into it, so a test can draw through the GDI-style interface
// and read single pixels back. The DC is given the address of the member image, so a Canvas has to
// stay where it was built.
struct Canvas {
  explicit Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) {
    image.fill(Qt::white);
    dc.AttachImage(&image);
  }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
  void Keep(const std::string& name) {
    // Without the variable nothing is written. The result of the save is not checked, so a folder
    // that cannot be written does not fail a test.
    if (const char* folder = std::getenv("QN_KVC_PICTURES")) image.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  // Declared before dc on purpose: members are destroyed in reverse order, so the DC goes away
  // while the picture it draws into still exists.
  QImage image;
  CDC dc;
};

// Shift 0 gives red, 8 green and 16 blue: for 0x8080FF these are 255, 128 and 128.
int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

::testing::AssertionResult Near(COLORREF got, COLORREF want, int tolerance = 2) {
  // Each of the three channels may differ by the tolerance itself, so 127 passes for 128 or 129 at
  // the default 2. Bits above the blue byte are not compared. Blending may round a half either
  // way, which is why blended pixels are checked here and not with EXPECT_EQ.
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(got, shift) - Channel(want, shift)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << got << " is not near " << want;
  return ::testing::AssertionSuccess();
}

// Lets a test write its points inline. The temporary lives until the end of the full call, long
// enough for a helper that takes it as an argument.
CArray<CPoint, CPoint> PointList(std::initializer_list<CPoint> list) {
  CArray<CPoint, CPoint> a;
  for (const CPoint& p : list) a.Add(p);
  return a;
}

TEST(KitGeometry, SelectionColoursAndLines) {
  struct Case {
    int state;
    DWORD in, want;
  };
  // The input 7 differs from all the fixed colours, so a replaced colour can be told from one left
  // alone. State 1 with bit 16 set and states 2 to 5 replace it; 0 and 6 keep it, except that
  // 0x80000000 turns into 0 in state 0.
  for (const Case& c : {Case{0x10001, 7, 0xC8DCFA}, Case{2, 7, 0xFAC8C8}, Case{3, 7, 0xFAC8C8}, Case{4, 7, 0xC8C8C8},
                        Case{5, 7, 0xDCDCDC}, Case{0, 7, 7}, Case{0, 0x80000000u, 0}, Case{6, 0x123, 0x123}}) {
    DWORD colour = c.in;
    LDUF_GetSelColor(c.state, colour);
    EXPECT_EQ(colour, c.want) << c.state;
  }
  EXPECT_EQ(LDUF_IsSelStatus(0x10000), 0);
  EXPECT_EQ(LDUF_IsSelStatus(3), 1);
  // The two calls are a round trip: with the same 4 and 1, the first takes 10 to 7 and the second
  // takes 7 back to 10.
  EXPECT_EQ(EC_GetDataZScr(10, 4, 1, 1), 7);
  EXPECT_EQ(LDUF_GetDataZScr(7, 4, 1, 0), 10);

  CRect r;
  // The points come in the wrong order. The result is sorted and its right and bottom are one more
  // than the larger coordinates (5 + 1, 9 + 1), since a CRect excludes those edges and both points
  // should lie inside.
  LDUF_CalcRect2Pt(CPoint(5, 9), CPoint(2, 3), r);
  EXPECT_EQ(r, CRect(2, 3, 6, 10));
  // A value no call here should produce, so that an untouched output shows.
  CPoint out(-7, -7);
  EXPECT_EQ(LDUF_GetExtendPt(CPoint(3, 0), CPoint(3, 10), CRect(0, 0, 100, 100), 1, out), 0);
  EXPECT_EQ(out, CPoint(-7, -7)) << "a vertical line leaves the output";
  // Both results stay on the line y = x and lie outside the rectangle, at 190 and at -10, so the
  // segment between them crosses the whole area. The flag picks the end: 1 runs on past the second
  // point, 0 back past the first.
  EXPECT_EQ(LDUF_GetExtendPt(CPoint(10, 10), CPoint(20, 20), CRect(0, 0, 100, 100), 1, out), 1);
  EXPECT_EQ(out, CPoint(190, 190));
  EXPECT_EQ(LDUF_GetExtendPt(CPoint(10, 10), CPoint(20, 20), CRect(0, 0, 100, 100), 0, out), 1);
  EXPECT_EQ(out, CPoint(-10, -10));
  LDUF_GetCrossPos(out, CPoint(0, 0), CPoint(10, 10), CPoint(0, 10), CPoint(10, 0));
  EXPECT_EQ(out, CPoint(5, 5));
  // Both lines have slope 1. The output still holds the (5, 5) of the call above, so these two
  // calls must stay in this order.
  LDUF_GetCrossPos(out, CPoint(0, 0), CPoint(10, 10), CPoint(0, 1), CPoint(10, 11));
  EXPECT_EQ(out, CPoint(5, 5)) << "parallel lines leave the output";
  double slope = 0;
  LDUF_GetFuncCoeff(slope, CPoint(0, 0), CPoint(4, 2));
  EXPECT_EQ(slope, 0.5);
  CPoint left, right;
  // With slope 0 the line stays at the y of its point: 100 is below the rectangle, 20 is inside.
  // On a hit the left end sits on the rectangle's left edge and the right end 101 beyond its right
  // edge.
  EXPECT_EQ(LDUF_Get1DFuncPT(0, CRect(0, 0, 50, 50), CPoint(10, 100), left, right), 0) << "misses";
  EXPECT_EQ(LDUF_Get1DFuncPT(0, CRect(0, 0, 50, 50), CPoint(10, 20), left, right), 1);
  EXPECT_EQ(left, CPoint(0, 20));
  EXPECT_EQ(right, CPoint(50 + 101, 20));
}

TEST(KitBars, CandleColoursUpAndDown) {
  Canvas c(200, 120);
  // In the LDUF_DrawBar calls below, the first rectangle is the wick, zero wide and running the
  // full height, and the second is the body. The bodies are 11 wide with the right edge excluded,
  // so 10 to 21 covers columns 10 to 20 and the wick's 15 is the middle one.
  KitObj obj;
  // Up: filled body in the up fill, outline in the up line colour.
  LDUF_DrawBar(&c.dc, CRect(15, 10, 15, 90), CRect(10, 30, 21, 70), &obj, 1, 0);
  EXPECT_EQ(c.At(15, 50), 0x8080FFu) << "up body fill";
  EXPECT_EQ(c.At(10, 50), kRed) << "up body edge";
  EXPECT_EQ(c.At(15, 15), kRed) << "wick above";
  EXPECT_EQ(c.At(15, 85), kRed) << "wick below";
  // Down: hollow body; the wick never crosses it.
  LDUF_DrawBar(&c.dc, CRect(45, 10, 45, 90), CRect(40, 30, 51, 70), &obj, 0, 0);
  EXPECT_EQ(c.At(45, 50), kWhite) << "hollow body, no wick inside";
  EXPECT_EQ(c.At(40, 50), kBlue);
  EXPECT_EQ(c.At(45, 15), kBlue);
  EXPECT_EQ(c.At(45, 85), kBlue);
  // Open equals close: one line.
  LDUF_DrawBar(&c.dc, CRect(75, 20, 75, 80), CRect(70, 50, 81, 50), &obj, 1, 0);
  // Top and bottom of the body are both 50, so it has no height; row 50 must still be painted, and
  // only that row.
  EXPECT_EQ(c.At(72, 50), kRed);
  EXPECT_EQ(c.At(72, 51), kWhite);
  // Disabled: grey outline, white body.
  obj.SetDrawStatus(2);
  LDUF_DrawBar(&c.dc, CRect(105, 10, 105, 90), CRect(100, 30, 111, 70), &obj, 1, 0);
  EXPECT_EQ(c.At(100, 50), 0xC8C8C8u);
  EXPECT_EQ(c.At(105, 50), kWhite);
  // The tick bars below use the same object and expect the normal red and blue, so the status has
  // to go back first.
  obj.SetDrawStatus(0);
  // High-low-close and open-high-low-close ticks.
  LDUF_DrawBarEx(&c.dc, CRect(135, 10, 135, 90), CRect(130, 40, 140, 60), &obj, 1, 0, 2);
  // The last argument picks the form: 2 has no open tick, 3 has both. The close tick sits at the
  // top of the second rectangle, right of the stem, and the open tick at its bottom, left of the
  // stem, for the up and the down bar alike.
  EXPECT_EQ(c.At(135, 50), kRed);
  EXPECT_EQ(c.At(138, 40), kRed) << "close tick";
  EXPECT_EQ(c.At(131, 60), kWhite) << "no open tick for HLC";
  LDUF_DrawBarEx(&c.dc, CRect(165, 10, 165, 90), CRect(160, 40, 170, 60), &obj, 0, 0, 3);
  EXPECT_EQ(c.At(168, 40), kBlue) << "close tick";
  EXPECT_EQ(c.At(161, 60), kBlue) << "open tick";
}

TEST(KitBars, FlatBarsAndBoxesFromTheSingleStyle) {
  Canvas c(120, 60);
  KitObj obj;
  LDUF_DrawFlatBar(&c.dc, CRect(15, 5, 15, 55), CRect(10, 20, 21, 40), &obj, 1);
  EXPECT_EQ(c.At(15, 30), kGreen) << "filled up body";
  EXPECT_EQ(c.At(15, 55), kGreen) << "the wick's last pixel included";
  // useSB at 0 leaves the body hollow; the outline still takes the down colour.
  obj.Prop().single.useSB = 0;
  LDUF_DrawFlatBar(&c.dc, CRect(45, 5, 45, 55), CRect(40, 20, 51, 40), &obj, 0);
  EXPECT_EQ(c.At(45, 30), kWhite) << "hollow down body";
  EXPECT_EQ(c.At(40, 30), 0x800080u);
  // X and O take the same up and down colours as the flat bars. The centre tells them apart: (80,
  // 20) lies on both strokes of the X, while (105, 20) is the empty middle of the O, whose left
  // edge is at 95.
  LDUF_DrawOX(&c.dc, CRect(70, 10, 90, 30), &obj, 1);
  EXPECT_EQ(c.At(80, 20), kGreen) << "X crosses the centre";
  LDUF_DrawOX(&c.dc, CRect(95, 10, 115, 30), &obj, 0);
  EXPECT_EQ(c.At(105, 20), kWhite) << "O leaves the centre";
  EXPECT_EQ(c.At(95, 20), 0x800080u);
}

TEST(KitAlpha, BarsAtZeroHalfAndFull) {
  struct Case {
    double percent;
    COLORREF want;  // red over white
  };
  // At 50 % green and blue are 255 * 0.5 = 127.5, so 127 or 128. Values outside 0 to 100 act like
  // the nearer end: 150 paints solid red and -5 paints nothing.
  for (const Case& k : {Case{0, kWhite}, Case{50, RGB(255, 128, 128)}, Case{100, kRed}, Case{150, kRed}, Case{-5, kWhite}}) {
    // A new canvas for each case, as a blend depends on the pixels already there.
    Canvas c(30, 30);
    // The rectangle is given from its bottom right to its top left corner and must still be
    // painted, so (12, 12) is inside and (2, 2) outside.
    LDUF_DrawAlphaBar(&c.dc, CRect(20, 20, 5, 5), kRed, 1, k.percent);
    EXPECT_TRUE(Near(c.At(12, 12), k.want)) << k.percent << "%";
    EXPECT_EQ(c.At(2, 2), kWhite) << k.percent << "%";
  }
}

TEST(KitAlpha, ShapesDirectOrBlended) {
  Canvas c(100, 40);
  CPen pen(PS_SOLID, 1, kBlue);
  CBrush brush(kBlue);
  // The old pen and brush are kept to be selected again at the end: pen and brush are declared
  // after the canvas, so they are destroyed before its DC.
  CPen* oldPen = c.dc.SelectObject(&pen);
  CBrush* oldBrush = c.dc.SelectObject(&brush);
  // The argument after the shape's rectangle is the no-alpha switch: 0 lets the percentage count,
  // 1 makes it draw directly, as the ellipse below shows with 50.
  alphadraw::DrawRect(&c.dc, CRect(), CRect(5, 5, 25, 25), 0, 1, 50);
  EXPECT_TRUE(Near(c.At(15, 15), RGB(128, 128, 255)));
  alphadraw::DrawRect(&c.dc, CRect(), CRect(30, 5, 50, 25), 0, 1, 100);
  EXPECT_EQ(c.At(40, 15), kBlue) << "100 % is drawn opaquely";
  {
    // 0 % is drawn directly, so opaquely, unlike an alpha bar at 0 %.
    Canvas zero(30, 30);
    zero.dc.SelectObject(&pen);
    zero.dc.SelectObject(&brush);
    alphadraw::DrawRect(&zero.dc, CRect(), CRect(5, 5, 25, 25), 0, 1, 0);
    EXPECT_EQ(zero.At(15, 15), kBlue) << "0 %";
    // Stock objects take the place of the shared pen and brush before this DC goes, leaving them
    // selected in c.dc only.
    zero.dc.SelectStockObject(BLACK_PEN);
    zero.dc.SelectStockObject(WHITE_BRUSH);
  }
  alphadraw::DrawEllipse(&c.dc, CRect(), CRect(55, 5, 75, 25), 1, 1, 50);
  EXPECT_EQ(c.At(65, 15), kBlue) << "no-alpha draws directly";
  alphadraw::DrawTriangle(&c.dc, CRect(), CRect(), 0, 1, 50, PointList({{80, 30}, {90, 5}, {99, 30}}));
  EXPECT_TRUE(Near(c.At(90, 25), RGB(128, 128, 255)));
  // Here alpha is a fraction, not a percentage. Green and blue are 255 * 0.5 = 127.5, cut to 127
  // (0x7F), so the check is exact. A negative alpha gives the first colour unchanged.
  EXPECT_EQ(alphadraw::GetAlphaClr(0x0000FF, 0xFFFFFF, 0.5), 0x7F7FFFu);
  EXPECT_EQ(alphadraw::GetAlphaClr(0x0000FF, 0xFFFFFF, -1), 0x0000FFu);
  c.dc.SelectObject(oldPen);
  c.dc.SelectObject(oldBrush);
}

// A path fill without alpha fills the points with the brush and draws no
// outline; a hollow brush gives the closed outline instead.
TEST(KitAlpha, PathsFillWithoutOutline) {
  Canvas c(60, 40);
  CPen pen(PS_SOLID, 1, kBlue);
  CBrush brush(kRed);
  CPen* oldPen = c.dc.SelectObject(&pen);
  CBrush* oldBrush = c.dc.SelectObject(&brush);
  // Binding the returned list to a const reference keeps it alive until the end of the test.
  const CArray<CPoint, CPoint>& triangle = PointList({{5, 35}, {15, 5}, {25, 35}});
  alphadraw::DrawPath(&c.dc, CRect(), CRect(), 1, 1, 100, 3, triangle);
  EXPECT_EQ(c.At(15, 25), kRed);
  // The triangle spans columns 5 to 25, so the scan to 30 covers it with its surroundings. ASSERT
  // stops at the first blue pixel instead of reporting up to 1200 of them.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_NE(c.At(x, y), kBlue) << "outline at " << x << "," << y;
  c.dc.SelectStockObject(NULL_BRUSH);
  alphadraw::DrawPath(&c.dc, CRect(), CRect(), 1, 0, 100, 3, PointList({{35, 35}, {45, 5}, {55, 35}}));
  EXPECT_EQ(c.At(45, 25), kWhite) << "hollow: no fill";
  // The three points give only the two slanted sides. The bottom side from (55, 35) to (35, 35)
  // exists only if the path is closed, and (45, 35) is its middle.
  EXPECT_EQ(c.At(45, 35), kBlue) << "closed back to the first point";
  c.dc.SelectObject(oldPen);
  c.dc.SelectObject(oldBrush);
}

TEST(KitAlpha, GradientEnds) {
  Canvas c(100, 20);
  // The last argument 1 runs the colours from left to right, 0 from top to bottom. The tolerance
  // follows the step between neighbouring lines: about 255 / 100 = 2.6 for each column here, but
  // about 255 / 20 = 13 for each row in the second call, hence 8 and 16.
  LDUF_DrawGradRect(&c.dc, CRect(0, 0, 100, 20), kRed, kBlue, 1);
  EXPECT_TRUE(Near(c.At(0, 10), kRed, 8));
  EXPECT_TRUE(Near(c.At(99, 10), kBlue, 8));
  LDUF_DrawGradRect(&c.dc, CRect(0, 0, 100, 20), kWhite, kBlack, 0);
  EXPECT_TRUE(Near(c.At(50, 0), kWhite, 16));
  EXPECT_TRUE(Near(c.At(50, 19), kBlack, 16));
}

TEST(KitMemDC, CopiesBackUnlessTurnedOff) {
  struct Case {
    BOOL copyBackground, copyBack;
    COLORREF inside, kept;  // a drawn pixel, a pixel the memory DC did not draw on
  };
  // Without the background copy the pixels not drawn on come back in the target's background
  // colour, white. With the copy they come back green. With copy-back off the target stays green
  // even where red was drawn.
  const Case cases[] = {{FALSE, TRUE, kRed, kWhite}, {TRUE, TRUE, kRed, kGreen}, {TRUE, FALSE, kGreen, kGreen}};
  for (const Case& k : cases) {
    Canvas c(40, 40);
    c.dc.FillSolidRect(0, 0, 40, 40, kGreen);
    // Set after the fill, since MFC's FillSolidRect changes the background colour itself. White
    // differs from the green already there, which shows whether the old pixels were taken over.
    c.dc.SetBkColor(kWhite);
    const CRect area(10, 10, 30, 30);
    {
      // The copy to the target happens when mem is destroyed, so the inner block has to close
      // before any pixel is read.
      CMemDC mem(&c.dc, &area, k.copyBackground);
      mem.SetCopyBack(k.copyBack);
      mem.FillSolidRect(12, 12, 4, 4, kRed);  // the target's coordinates
    }
    EXPECT_EQ(c.At(13, 13), k.copyBack ? kRed : kGreen) << k.copyBackground << k.copyBack;
    EXPECT_EQ(c.At(25, 25), k.kept) << k.copyBackground << k.copyBack;
    EXPECT_EQ(c.At(5, 5), kGreen) << "outside the rectangle";
  }
}

TEST(KitDC, EveryHelperRestoresTheDC) {
  Canvas c(120, 120);
  KitObj obj;
  CFont font;
  font.CreatePointFont(90, "Noto Sans CJK JP");
  // Each entry draws with one helper, and its name is printed when a check fails. The lambdas hold
  // obj and font by reference, so both must outlive this list.
  const std::vector<std::pair<const char*, std::function<void(CDC*)>>> draws = {
      {"bar", [&](CDC* dc) { LDUF_DrawBar(dc, CRect(5, 5, 5, 50), CRect(2, 10, 9, 40), &obj, 0, 0); }},
      {"bar ex", [&](CDC* dc) { LDUF_DrawBarEx(dc, CRect(5, 5, 5, 50), CRect(2, 10, 9, 40), &obj, 1, 0, 3); }},
      {"flat bar", [&](CDC* dc) { LDUF_DrawFlatBar(dc, CRect(5, 5, 5, 50), CRect(2, 10, 9, 40), &obj, 1); }},
      {"ox", [&](CDC* dc) { LDUF_DrawOX(dc, CRect(5, 5, 15, 15), &obj, 0); }},
      {"line", [&](CDC* dc) { LDUF_DrawLine(dc, CPoint(0, 0), CPoint(30, 30), &obj, 1); }},
      {"sel box", [&](CDC* dc) { LDUF_DrawSelBox(dc, CRect(1, 1, 5, 5), kRed); }},
      {"sel boxes", [&](CDC* dc) { LDUF_DrawSelBox(dc, PointList({{10, 10}}), 2, 1); }},
      {"cross", [&](CDC* dc) { LDUF_DrawCrossSel(dc, PointList({{10, 10}}), 2); }},
      {"box", [&](CDC* dc) { LDUF_DrawBox(dc, CPoint(20, 20), kRed, 3, 0, 2); }},
      {"triangle", [&](CDC* dc) { LDUF_DrawUpDnTri(dc, CPoint(40, 40), kRed, 1, 5, 1, 2); }},
      {"alpha bar", [&](CDC* dc) { LDUF_DrawAlphaBar(dc, CRect(0, 0, 20, 20), kRed, 0, 50); }},
      {"extra", [&](CDC* dc) { LDUF_DrawExtra(dc, CRect(), &font, CPoint(60, 60), "label", kRed, 1); }},
      {"guide", [&](CDC* dc) { LDUF_DrawGuideLine(dc, CRect(0, 0, 120, 120), &font, CPoint(60, 60), "1.2345", 0, 0, 0, kWhite); }},
      {"polygon", [&](CDC* dc) {
         auto a = PointList({{0, 0}, {10, 0}});
         auto b = PointList({{5, 10}});
         // This pen and brush are destroyed when the lambda returns, so the helper must have
         // selected the old ones again by then.
         CPen pen(PS_SOLID, 1, kRed);
         CBrush brush(kRed);
         LDUF_DrawPolygonEx(dc, a, b, &pen, &brush, CRect(), 50, 0);
       }},
  };
  for (const auto& [name, draw] : draws) {
    // Read anew before each draw and not once for all, so a helper that leaves something changed
    // is reported under its own name and does not make the following ones fail too.
    CPen* pen = c.dc.GetCurrentPen();
    CBrush* brush = c.dc.GetCurrentBrush();
    CFont* oldFont = c.dc.GetCurrentFont();
    const COLORREF text = c.dc.GetTextColor();
    const int mode = c.dc.GetBkMode();
    draw(&c.dc);
    EXPECT_EQ(c.dc.GetCurrentPen(), pen) << name;
    EXPECT_EQ(c.dc.GetCurrentBrush(), brush) << name;
    EXPECT_EQ(c.dc.GetCurrentFont(), oldFont) << name;
    EXPECT_EQ(c.dc.GetTextColor(), text) << name;
    EXPECT_EQ(c.dc.GetBkMode(), mode) << name;
  }
}

// A 9 x 9 picture whose left four columns are white (the shape), and its
// mask: black under the shape, white around it.
struct TintFiles {
  // Member initialisers run before this body, so the folder and both file names are ready when the
  // pictures are saved.
  TintFiles() {
    QImage image(9, 9, QImage::Format_RGB32), mask(9, 9, QImage::Format_RGB32);
    image.fill(Qt::black);
    mask.fill(Qt::white);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(255, 255, 255)), mask.setPixel(x, y, qRgb(0, 0, 0));
    image.save(QString::fromStdString(imageFile), "BMP");
    mask.save(QString::fromStdString(maskFile), "BMP");
  }
  // Must stay before the two names, which are built from dir.Path() in declaration order.
  kvctest::TempFolder dir;
  std::string imageFile = dir.Path() + "mark.bmp", maskFile = dir.Path() + "mask.bmp";
};

TEST(KitMarks, TintedBitmapThroughItsMask) {
  TintFiles files;
  Canvas c(40, 40);
  c.dc.FillSolidRect(0, 0, 40, 40, kGreen);
  CRect out;
  ASSERT_EQ(LDUF_DrawBitmap(&c.dc, CPoint(20, 20), files.imageFile.c_str(), files.maskFile.c_str(), kRed, 1, out), 1);
  // The point is the picture's centre: 20 - 9 / 2 = 16 with integer division, and 16 + 9 = 25.
  EXPECT_EQ(out, CRect(16, 16, 25, 25));
  // Column 17 is picture column 1, within the four of the shape; column 23 is picture column 7,
  // outside it.
  EXPECT_EQ(c.At(17, 20), kRed) << "the shape in the tint";
  EXPECT_EQ(c.At(23, 20), kGreen) << "around the shape the background stays";
  CRect untouched(1, 2, 3, 4);
  EXPECT_EQ(LDUF_DrawBitmap(&c.dc, CPoint(5, 5), (files.dir.Path() + "none.bmp").c_str(), files.maskFile.c_str(),
                            kRed, 1, untouched),
            0);
  EXPECT_EQ(untouched, CRect(1, 2, 3, 4));
  // Draw flag 0 still succeeds. The picture would start at column 1 and its shape cover columns 1
  // to 4, so (3, 5) would be blue if anything were drawn.
  ASSERT_EQ(LDUF_DrawBitmap(&c.dc, CPoint(5, 5), files.imageFile.c_str(), files.maskFile.c_str(), kBlue, 0, out), 1);
  EXPECT_EQ(c.At(3, 5), kGreen) << "measured, not drawn";
}

TEST(KitMarks, OrderEntryMarksRunAndWrap) {
  Canvas c(100, 60);
  const CRect strip(10, 10, 60, 50);
  // The point is carried from call to call and holds the place of the next mark. (0, 0) stands for
  // a strip without marks yet: the first one goes to 10 + 3 = 13 from the left and 50 - 7 - 3 = 40
  // from the top.
  CPoint pt(0, 0);
  LDUF_DrawOepIcon(&c.dc, strip, kRed, 7, 5, pt);
  EXPECT_EQ(pt, CPoint(23, 40)) << "started at (13, 40), moved on by 7 + 3";
  // Green and blue are 255 * 0.6 = 153. (16, 43) is the middle of the 7 pixel mark at (13, 40).
  EXPECT_TRUE(Near(c.At(16, 43), RGB(255, 153, 153), 3)) << "40 % red over white";
  CPoint kept(5, 5);
  LDUF_DrawOepIcon(&c.dc, strip, kRed, 7, 4, kept);
  EXPECT_EQ(kept, CPoint(5, 5)) << "kind 4 draws nothing";
  LDUF_DrawOepIcon(&c.dc, strip, kRed, 7, 6, pt);  // to 33
  LDUF_DrawOepIcon(&c.dc, strip, kRed, 7, 6, pt);  // to 43
  LDUF_DrawOepIcon(&c.dc, strip, kRed, 7, 6, pt);  // 53 + 7 + 5 > 60: a new row
  // The wrap is decided after a mark is drawn, for the one that follows. Rows fill from the bottom
  // up, so the new one is 7 + 3 higher, at 30.
  EXPECT_EQ(pt, CPoint(13, 30));
  CPoint iconPt(0, 0);
  LDUF_DrawOepIconEx(&c.dc, strip, kRed, 7, 5, nullptr, iconPt);
  EXPECT_EQ(iconPt, CPoint(23, 40)) << "without an icon, the mark";
}

TEST(KitMarks, PolygonListsEmptyAndGuideWithoutText) {
  Canvas c(60, 60);
  CArray<CPoint, CPoint> a, b;
  // With no points at all the call returns 0, even with a null pen and brush.
  EXPECT_EQ(LDUF_DrawPolygon(&c.dc, a, b, nullptr, nullptr), 0);
  // Neither list encloses an area alone: one has a single point, the other two. The pixel (20, 15)
  // is filled only if both are joined into one triangle.
  a.Add(CPoint(5, 5));
  b.Add(CPoint(40, 5));
  b.Add(CPoint(20, 40));
  CPen pen(PS_SOLID, 1, kRed);
  CBrush brush(kRed);
  EXPECT_EQ(LDUF_DrawPolygon(&c.dc, a, b, &pen, &brush), 1);
  EXPECT_EQ(a.GetSize() + b.GetSize(), 0) << "both lists are emptied";
  EXPECT_EQ(c.At(20, 15), kRed);
  // copy() makes a deep copy, so later drawing on the canvas cannot change the picture kept for
  // comparison.
  const QImage before = c.image.copy();
  LDUF_DrawGuideLine(&c.dc, CRect(0, 0, 60, 60), nullptr, CPoint(30, 30), "", 0, 0, 0, kWhite);
  EXPECT_EQ(c.image, before) << "no text, no leader";
  // With a null DC the function only reports a position: 8 above the point's y of 50 for up, 8
  // below it for down.
  EXPECT_EQ(LDUF_DrawUpDnTri(nullptr, CPoint(10, 50), kRed, 1, 5, 1, 2), 42);
  EXPECT_EQ(LDUF_DrawUpDnTri(nullptr, CPoint(10, 50), kRed, 0, 5, 1, 2), 58);
}

// The pictures a person looks at.
TEST(KitPictures, Bars) {
  Canvas c(360, 140);
  KitObj obj;
  // Replaces the whole style at once; unlike in the defaults, the sixth value is 1.
  obj.Prop().bars = {0x0000C0, 0x6060FF, 0xC00000, 0xFF6060, 1, 1, PS_SOLID, 1, 0};
  const int opens[] = {60, 80, 70, 50, 90};
  for (int i = 0; i < 5; ++i) {
    // Y grows downwards, so the odd candles, closing 30 pixels above their open, are the rising
    // ones; the even ones close 25 below it.
    const int x = 15 + i * 20, open = opens[i], close = i % 2 ? open - 30 : open + 25;
    // The wick reaches 12 beyond both ends of the body. The body runs from open to close, so for a
    // rising candle its top is larger than its bottom, as in 80 to 50 for the second.
    LDUF_DrawBar(&c.dc, CRect(x, std::min(open, close) - 12, x, std::max(open, close) + 12),
                 CRect(x - 6, open, x + 7, close), &obj, close < open, 0);
  }
  for (int i = 0; i < 4; ++i) {
    const int x = 125 + i * 15;
    // Odd bars are up with both ticks, even ones down without the open tick, and each is 5 shorter
    // at both ends than the last.
    LDUF_DrawBarEx(&c.dc, CRect(x, 30, x, 110), CRect(x - 5, 50 + i * 5, x + 5, 90 - i * 5), &obj, i % 2, 0, 2 + i % 2);
  }
  obj.Prop().single.useSB = 1;
  LDUF_DrawFlatBar(&c.dc, CRect(200, 20, 200, 100), CRect(194, 40, 207, 80), &obj, 1);
  obj.Prop().single.useSB = 0;
  LDUF_DrawFlatBar(&c.dc, CRect(220, 30, 220, 110), CRect(214, 50, 227, 90), &obj, 0);
  for (int i = 0; i < 4; ++i) {
    LDUF_DrawOX(&c.dc, CRect(250, 20 + i * 14, 262, 32 + i * 14), &obj, 1);
    LDUF_DrawOX(&c.dc, CRect(270, 34 + i * 14, 282, 46 + i * 14), &obj, 0);
  }
  c.Keep("kit-bars.png");
  // The second candle has x = 35 and runs from open 80 to close 50, so row 65 is its middle; its
  // left edge is 35 - 6 = 29.
  EXPECT_EQ(c.At(35, 65), 0x6060FFu) << "a rising candle's body";
  EXPECT_EQ(c.At(29, 65), 0x0000C0u) << "its edge";
}

TEST(KitPictures, Marks) {
  Canvas c(360, 140);
  CFont font;
  font.CreatePointFont(90, "Noto Sans CJK JP");
  for (int shape = 0; shape < 3; ++shape)
    for (int state = 0; state < 3; ++state) LDUF_DrawBox(&c.dc, CPoint(20 + shape * 20, 20 + state * 20), 0x404040, 5, state, shape);
  LDUF_DrawUpDnTri(&c.dc, CPoint(100, 60), kGreen, 1, 8, 1, 3);
  LDUF_DrawUpDnTri(&c.dc, CPoint(125, 40), kRed, 0, 8, 0, 3);
  LDUF_DrawCrossSel(&c.dc, PointList({{150, 30}, {170, 50}, {150, 70}}), 4);
  LDUF_DrawSelBox(&c.dc, PointList({{190, 30}, {210, 50}}), 3, 1);
  LDUF_DrawGuideLine(&c.dc, CRect(0, 0, 360, 140), &font, CPoint(240, 70), "1.23456", 0, 0, 0, kWhite);
  LDUF_DrawGuideLine(&c.dc, CRect(0, 0, 360, 140), &font, CPoint(240, 70), "1.23400", 0, 1, 0, kWhite);
  LDUF_DrawExtra(&c.dc, CRect(), &font, CPoint(60, 125), "High 1.2500", kBlue, 1);
  // Order-entry marks in a strip at the bottom right: squares, circles and
  // icons, wrapping into a second row.
  const CRect strip(150, 95, 260, 135);
  // Shared by both loops below, so the icons carry on where the marks stop. The first mark is at
  // 150 + 3 = 153 and each moves on by 9 + 3, so six marks leave x at 225.
  CPoint running(0, 0);
  for (int i = 0; i < 6; ++i) LDUF_DrawOepIcon(&c.dc, strip, i % 2 ? kRed : kGreen, 9, 5 + i % 2, running);
  QImage picture(12, 12, QImage::Format_ARGB32);
  picture.fill(QColor(0, 0, 255, 255));
  HICON icon = platform::CreateIconFromImage(picture);
  for (int i = 0; i < 4; ++i) LDUF_DrawOepIconEx(&c.dc, strip, kBlack, 9, 5, icon, running);
  // Destroyed only after the last draw that uses the handle.
  DestroyIcon(icon);
  TintFiles files;
  CRect covered;
  for (int i = 0; i < 3; ++i)
    LDUF_DrawBitmap(&c.dc, CPoint(300 + i * 16, 120), files.imageFile.c_str(), files.maskFile.c_str(),
                    i == 0 ? kRed : (i == 1 ? kGreen : kBlue), 1, covered);
  c.Keep("kit-marks.png");
  EXPECT_EQ(c.At(20, 20), 0x404040u) << "square marker";
}

TEST(KitPictures, Alpha) {
  Canvas c(360, 140);
  LDUF_DrawGradRect(&c.dc, CRect(10, 10, 110, 60), kRed, kBlue, 1);
  LDUF_DrawGradRect(&c.dc, CRect(120, 10, 170, 60), kWhite, kGreen, 0);
  c.dc.FillSolidRect(180, 10, 170, 120, 0x202020);
  // Five bars from 0 to 100 % in steps of 25, each 27 wide with a gap of 6, on a dark ground that
  // shows through less and less.
  for (int i = 0; i <= 4; ++i) LDUF_DrawAlphaBar(&c.dc, CRect(185 + i * 33, 20, 212 + i * 33, 60), 0x00C0FF, 1, i * 25);
  CPen pen(PS_SOLID, 1, 0x00C000);
  CBrush brush(0x00C000);
  CPen* oldPen = c.dc.SelectObject(&pen);
  CBrush* oldBrush = c.dc.SelectObject(&brush);
  for (int i = 0; i <= 4; ++i) {
    alphadraw::DrawEllipse(&c.dc, CRect(), CRect(185 + i * 33, 70, 212 + i * 33, 97), 0, 1, i * 25);
    // DrawRect draws 0 % directly, so the first square is as solid as the last.
    alphadraw::DrawRect(&c.dc, CRect(), CRect(185 + i * 33, 100, 212 + i * 33, 125), 0, 1, i * 25);
  }
  alphadraw::DrawTriangle(&c.dc, CRect(), CRect(), 0, 1, 40, PointList({{10, 130}, {60, 70}, {110, 130}}));
  // Overlaps the first triangle between x = 60 and 110. Two layers of 40 % cover 1 - 0.6 * 0.6 =
  // 64 % there, so the overlap looks darker.
  alphadraw::DrawTriangle(&c.dc, CRect(), CRect(), 0, 1, 40, PointList({{60, 130}, {110, 70}, {160, 130}}));
  c.dc.SelectObject(oldPen);
  c.dc.SelectObject(oldBrush);
  c.Keep("kit-alpha.png");
  // The fifth bar starts at 185 + 4 * 33 = 317, so this reads column 327, well inside it.
  EXPECT_TRUE(Near(c.At(185 + 4 * 33 + 10, 40), 0x00C0FF)) << "100 % bar";
}

// A window that fills its client area with one colour.
class FillWnd : public CWnd {
 public:
  // Read at each paint, so it has to be set before the window is first painted.
  COLORREF colour = kWhite;

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour);
  }
  DECLARE_MESSAGE_MAP()
};

// OnPaint is not virtual; it is reached only through the WM_PAINT entry in this map.
BEGIN_MESSAGE_MAP(FillWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A chart window's transparency: on, the child window is layered and
// shown at 75 % over its parent; off, it is opaque again.
TEST(KitWindow, AlphaBlendOfAChildWindow) {
  // Declared before the child, so the child object is destroyed first.
  FillWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr));
  FillWnd chart;
  chart.colour = kRed;
  ASSERT_TRUE(chart.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, host.m_hWnd, nullptr));
  EXPECT_EQ(LDUF_SetAlphaBlend(chart.m_hWnd, 0, 0.75, 1), 1);
  EXPECT_TRUE(chart.GetExStyle() & WS_EX_LAYERED);
  // grab() renders the widget together with its children. The child covers 10 to 50 across and 10
  // to 40 down, so (20, 20) is inside it and (80, 50) shows the parent alone.
  QImage picture = host.GetWidget()->grab().toImage();
  const QColor blended = picture.pixelColor(20, 20);
  EXPECT_EQ(blended.red(), 255);
  // Green is 255 * 0.25 = 63.75, all of it from the white parent; red is 255 in both windows, so
  // it stays full.
  EXPECT_NEAR(blended.green(), 64, 2) << "75 % red over white";
  EXPECT_EQ(picture.pixelColor(80, 50), QColor(255, 255, 255));
  EXPECT_EQ(LDUF_SetAlphaBlend(chart.m_hWnd, 0, 0.75, 0), 1);
  EXPECT_FALSE(chart.GetExStyle() & WS_EX_LAYERED);
  picture = host.GetWidget()->grab().toImage();
  EXPECT_EQ(picture.pixelColor(20, 20), QColor(255, 0, 0));
  EXPECT_EQ(LDUF_SetAlphaBlend(nullptr, 0, 0.5, 1), 1) << "no window: nothing to do, still 1";
}

}  // namespace
