// The chart control: the wrappers reach the control's sub-objects, a
// window without a control ignores every call, and the three-dimensional
// kinds paint (checked by the colours at the places they cover).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>

#include <cstdlib>
#include <set>

#include "platform/activex/chart.h"
#include "platform/mfc/app.h"

namespace {

using namespace platform::activex;

// Fixture of the tests below: a popup window of 500 x 400 with a 400 x 300 chart as its child.
// Googletest builds a new fixture object for each test, so series, zoom and event handlers set in
// one test do not reach the next.
class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    // The host is the parent of the chart and so has to exist first. When this assertion fails in
    // SetUp, googletest skips the test body, which would call a chart without its control;
    // TearDown still runs.
    ASSERT_TRUE(chart_.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host_, 1012));
  }
  void TearDown() override {
    // The child goes before its parent, the reverse of the order in SetUp.
    chart_.DestroyWindow();
    host_.DestroyWindow();
  }
  // A 5 x 5 surface z = x + y over 0..4 with its points.
  void Surface() {
    // The order of these calls fixes the indices the tests use: 0 is the surface, 1 the contour, 2
    // the points. The contour gets no values here; the test that shows it adds them itself.
    chart_.AddSeries(kChartSurface);
    chart_.AddSeries(kChartContour);
    chart_.AddSeries(kChartPoint3D);
    for (int x = 0; x < 5; ++x)
      for (int z = 0; z < 5; ++z) {
        // The height is the second argument: the grid place (3, 2) gets the height 5, and the
        // heights run from 0 to 8. The surface gets no colour of its own, while the points below
        // take 0x0000FF, which is pure red because a COLORREF keeps red in its low byte.
        chart_.GetSeries(0).GetAsSurface().AddXYZ(x, x + z, z, "", kChartNoColour);
        chart_.GetSeries(2).GetAsPoint3D().AddXYZ(x, x + z, z, "", 0x0000FF);
      }
  }
  // Collects the distinct colours of a picture from every second pixel of every second row, so 400
  // x 300 pixels cost 30000 lookups. A colour that lies on odd rows or columns alone is missed, so
  // the sizes of two sets are good for comparing pictures, not for an exact count.
  static std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return colours;
  }

  CWnd host_;
  CTChart chart_;
};

// Each access goes through a newly obtained wrapper, so a value that reads back must have been
// stored in the control and not in the wrapper that set it.
TEST_F(ChartTest, WrappersReachTheSubObjects) {
  EXPECT_EQ(chart_.AddSeries(kChartSurface), 0);
  EXPECT_EQ(chart_.AddSeries(kChartPoint3D), 1);
  EXPECT_EQ(chart_.GetSeriesCount(), 2);
  chart_.GetAxis().GetBottom().GetTitle().SetCaption("LEN1");
  chart_.GetAxis().GetDepth().SetIncrement(2.5);
  chart_.GetAxis().GetLeft().GetTitle().GetFont().SetCharset(128);
  chart_.GetHeader().GetText().SetItem(0, "title");
  chart_.GetSeries(1).SetTitle("points");
  chart_.GetSeries(1).SetActive(FALSE);
  chart_.GetSeries(0).GetAsSurface().SetWireFrame(TRUE);
  // The test asks just that a number stored under an option's key reads back under the same key.
  chart_.GetSeries(0).GetAsSurface().SetOption(313, 1);
  // AddXY returns the index of the new point, so the first point gives 0. The bare window in the
  // next test gives -1 instead.
  EXPECT_EQ(chart_.GetSeries(0).AddXY(1, 2, "", kChartNoColour), 0);
  EXPECT_EQ(std::string(chart_.GetAxis().GetBottom().GetTitle().GetCaption().GetString()), "LEN1");
  EXPECT_EQ(chart_.GetAxis().GetDepth().GetIncrement(), 2.5);
  EXPECT_EQ(chart_.GetAxis().GetLeft().GetTitle().GetFont().GetCharset(), 128);
  EXPECT_EQ(std::string(chart_.GetHeader().GetText().GetItem(0).GetString()), "title");
  EXPECT_EQ(std::string(chart_.GetSeries(1).GetTitle().GetString()), "points");
  EXPECT_FALSE(chart_.GetSeries(1).GetActive());
  EXPECT_TRUE(chart_.GetSeries(0).GetAsSurface().GetWireFrame());
  EXPECT_EQ(chart_.GetSeries(0).GetAsSurface().GetOption(313), 1);
  EXPECT_EQ(chart_.GetSeries(0).GetCount(), 1);
  chart_.GetSeries(0).Clear();
  EXPECT_EQ(chart_.GetSeries(0).GetCount(), 0);
  EXPECT_EQ(chart_.GetSeries(7).GetCount(), 0) << "a series that is not there";
  chart_.RemoveAllSeries();
  EXPECT_EQ(chart_.GetSeriesCount(), 0);
}

TEST_F(ChartTest, AWindowWithoutAControlIgnoresCalls) {
  CTChart bare;
  // CreateEx makes a plain window, where the fixture uses Create; the result has a handle but no
  // chart control behind it. Calls that return an index must then give -1, counts 0 and texts an
  // empty string, also through a chain of wrappers.
  bare.CreateEx(0, "AfxWnd", "", WS_CHILD, 0, 0, 10, 10, host_.m_hWnd, nullptr);
  EXPECT_EQ(bare.AddSeries(kChartSurface), -1);
  bare.GetAxis().GetBottom().GetTitle().SetCaption("x");
  EXPECT_TRUE(bare.GetAxis().GetBottom().GetTitle().GetCaption().IsEmpty());
  EXPECT_EQ(bare.GetSeries(0).AddXY(1, 1, "", 0), -1);
  EXPECT_EQ(bare.GetSeriesCount(), 0);
  bare.DestroyWindow();
}

TEST_F(ChartTest, SurfacesWireFramesPointsAndContoursPaint) {
  // The picture without series is the baseline: background and whatever else is drawn there have
  // colours too, so the surface is judged by what it adds to them.
  const QImage empty = chart_.Control()->Render(400, 300);
  Surface();
  // With the contour and the points hidden, the surface alone can account for new colours.
  chart_.GetSeries(1).SetActive(FALSE);
  chart_.GetSeries(2).SetActive(FALSE);
  const QImage filled = chart_.Control()->Render(400, 300);
  // The 25 points have nine distinct heights, so one flat colour per height would add nine colours
  // at most. More than 20 new ones need a finer gradation than that.
  EXPECT_GT(Colours(filled).size(), Colours(empty).size() + 20) << "the height colours of the surface";
  chart_.GetSeries(0).GetAsSurface().SetWireFrame(TRUE);
  const QImage wire = chart_.Control()->Render(400, 300);
  EXPECT_LT(Colours(wire).size(), Colours(filled).size()) << "a wire frame fills no cells";
  chart_.GetSeries(0).SetActive(FALSE);
  chart_.GetSeries(2).SetActive(TRUE);
  const QImage dots = chart_.Control()->Render(400, 300);
  int red = 0;
  // This scan reads each pixel and wants pure red, so softened edges of a dot do not count. 25
  // dots at more than 10 pixels on average give the limit of 250.
  for (int y = 0; y < dots.height(); ++y)
    for (int x = 0; x < dots.width(); ++x)
      if (QColor(dots.pixel(x, y)) == QColor(255, 0, 0)) ++red;
  EXPECT_GT(red, 25 * 10) << "25 red dots";
  // The contour seen from above covers most of the plot.
  chart_.GetSeries(2).SetActive(FALSE);
  chart_.GetSeries(1).SetActive(TRUE);
  // The heights x * z run from 0 to 16, so the level changes across the map, from 0 along two
  // sides to 16 in one corner.
  for (int x = 0; x < 5; ++x)
    for (int z = 0; z < 5; ++z) chart_.GetSeries(1).GetAsContour().AddXYZ(x, x * z, z, "", kChartNoColour);
  chart_.SetView3D(FALSE);
  const QImage map = chart_.Control()->Render(400, 300);
  // The pixel lies near the middle of the 400 x 300 picture. White and grey have a saturation of 0
  // out of 255, so a value above 100 can't come from the background or from a grid line.
  const QColor centre(map.pixel(200, 140));
  EXPECT_GT(centre.saturation(), 100) << "a level colour in the middle of the map";
  // Pictures are written only when the variable names a folder, for looking at them by eye; the
  // result of saving does not affect the test.
  if (const char* folder = std::getenv("SYSOPT_TEST_PICTURES")) {
    filled.save(QString(folder) + "/chart_surface.png");
    map.save(QString(folder) + "/chart_contour_map.png");
  }
}

// The axes of the flat report graphs and of the optimisation graph label
// their values in plain digits: a million is 1000000, not 1e+06.
TEST(ChartNumberTest, ValuesReadAsPlainDigits) {
  // The cases mark the limits of the format: 2500000.5 keeps eight significant digits, 0.1234567
  // is rounded to six decimals, and values too small for those decimals become a plain 0, without
  // a minus sign for -1e-13.
  const struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1000000, "1000000"},   {-130328300, "-130328300"}, {74454700, "74454700"}, {2500000.5, "2500000.5"},
      {0.0125, "0.0125"},     {163.455, "163.455"},       {-0.2, "-0.2"},         {0, "0"},
      {1e-10, "0"},           {-1e-13, "0"},              {0.1234567, "0.123457"},
  };
  // The number is streamed after the comparison so that a failure names the row of the table.
  for (const Case& c : cases) EXPECT_EQ(ChartNumber(c.v), c.text) << c.v;
}

// The value axis of an optimisation's net profits (tens of millions) and
// the depth axis of a parameter of millions seen from above: their labels
// are plain numbers that stand whole inside the picture, nothing drawn at
// its edges.
TEST_F(ChartTest, LabelsOfLargeValuesStayInsideThePicture) {
  constexpr const char* kLabelFont = "DejaVu Sans";
  // Qt silently replaces a font that is not installed, and QFontInfo tells the family really used.
  // With a substitute the labels would have other widths and the edge check would measure
  // something else, so the test stops here.
  ASSERT_EQ(QFontInfo(QFont(kLabelFont)).family(), kLabelFont) << "the font the labels are measured with";
  const struct Case {
    const char* what;
    double lo, hi;
    bool view3D;
  } cases[] = {
      {"net profits in the oblique view", -130328300, 74454700, true},
      {"a parameter of millions seen from above", 1234567, 5234567, false},
      {"fractions in the oblique view", 0.0125, 0.0875, true},
  };
  // A pixel counts as ink when one channel is below 200. A light grey of 224 does not count, while
  // a pure red dot does, because its green and blue are 0.
  const auto ink = [](QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; };
  for (const Case& c : cases) {
    // The cases share one control. Emptying it first makes the series added next number 0 again,
    // the index used below.
    chart_.RemoveAllSeries();
    chart_.AddSeries(kChartPoint3D);
    chart_.Control()->Axis(kAxisBottom).labelFont.name = kLabelFont;
    chart_.SetView3D(c.view3D);
    for (int x = 0; x < 3; ++x)
      for (int z = 0; z < 3; ++z) {
        // x * 3 + z runs from 0 to 8, so the nine points spread evenly from lo to hi with both
        // ends included. In the second case the middle point, x = 1 and z = 1, gets 1234567 +
        // 4000000 * 4 / 8 = 3234567.
        const double v = c.lo + (c.hi - c.lo) * (x * 3 + z) / 8.0;
        // The large values go to the axis under test: to the height in the oblique view, to the
        // depth when seen from above. The other of the two arguments gets small numbers.
        chart_.GetSeries(0).GetAsPoint3D().AddXYZ(x, c.view3D ? v : x + z, c.view3D ? z : v, "", 0x0000FF);
      }
    const QImage image = chart_.Control()->Render(400, 300);
    if (const char* folder = std::getenv("SYSOPT_TEST_PICTURES"))
      image.save(QString(folder) + "/chart_large_labels_" + QString::number(&c - cases) + ".png");
    // Counts ink in the three outer columns on either side over the full height; at a width of 400
    // these are columns 0 to 2 and 397 to 399. A label cut off by the edge would leave ink there.
    int edge = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x : {0, 1, 2, image.width() - 3, image.width() - 2, image.width() - 1}) edge += ink(image.pixel(x, y));
    EXPECT_EQ(edge, 0) << c.what << ": ink at the picture's left or right edge";
  }
}

}  // namespace

// ---- flat charts: lines, bars, areas and points on a plot of their own

#include <QTest>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/print.h"
#include "platform/win.h"

namespace {

using namespace platform::activex;

constexpr COLORREF kRed = 0x000000FF, kBlue = 0x00FF0000, kGreen = 0x0000C000;

// Takes a COLORREF apart, red in the low byte, blue in the third: 0x00FF0000 becomes (0, 0, 255)
// and 0x0000C000 becomes (0, 192, 0).
QColor Rgb(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Pixels of a colour within a small distance of each channel.
bool Near(QRgb pixel, const QColor& c, int tolerance = 12) {
  // Each channel is judged by itself, with the limit included. Against pure blue and a tolerance
  // of 12, (12, 0, 243) is near and (13, 0, 255) is not. The tests raise the tolerance where
  // softened edges or text are expected.
  const QColor p(pixel);
  return std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
         std::abs(p.blue() - c.blue()) <= tolerance;
}

int Count(const QImage& image, const QColor& c, const QRect& area, int tolerance = 12) {
  int n = 0;
  // Clipping to the picture keeps pixel() within its valid coordinates. An area wholly outside
  // leaves an empty rectangle, whose bottom lies above its top, so the loops do not run and the
  // count is 0.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Near(image.pixel(x, y), c, tolerance)) ++n;
  return n;
}

// Adds short forms for the flat kinds to the fixture: paint at the usual size, reach a series, and
// turn values into pixels. The usual pattern is to paint, ask At for a place, and look at the
// colour there.
class FlatChartTest : public ChartTest {
 protected:
  QImage Picture(const char* name) {
    // The size is that of the chart window, so positions taken with At fit the returned picture as
    // long as no other size has been rendered in between.
    const QImage image = chart_.Control()->Render(400, 300);
    if (const char* folder = std::getenv("CHART_TEST_PICTURES")) image.save(QString(folder) + "/" + name + ".png");
    return image;
  }
  // The wrapper is fetched by index on each use, so after RemoveAllSeries and a new AddSeries S(0)
  // means the new series.
  CTChartSeries S(LONG i) { return chart_.GetSeries(i); }
  // The place depends on the current scales as well as on the size: adding points or zooming can
  // move it, so a QPoint kept from before such a change no longer fits.
  QPoint At(LONG series, double x, double y) {
    return QPoint(S(series).CalcXPosValue(x), S(series).CalcYPosValue(y));
  }
};

TEST_F(FlatChartTest, ValuesAndPixelsRoundTrip) {
  chart_.AddSeries(kChartLine);
  chart_.AddSeries(kChartLine);
  // The values run from -20 to 80, so the left scale has to cover negative numbers too.
  for (int x = 0; x <= 10; ++x) S(0).AddXY(x, x * x - 20, "", kChartNoColour);
  S(1).SetVerticalAxis(1);
  // Values of 1000 to 1010 lie far off the left scale; they can fall within the plot only if the
  // right axis has its own range.
  for (int x = 0; x <= 10; ++x) S(1).AddXY(x, 1000 + x, "", kChartNoColour);
  // Paints at a known size before the axis positions are read, since the positions belong to the
  // plot as painted.
  chart_.Control()->Render(400, 300);
  const LONG left = chart_.GetAxis().GetLeft().GetPosition(), right = chart_.GetAxis().GetRight().GetPosition();
  const LONG top = chart_.GetAxis().GetTop().GetPosition(), bottom = chart_.GetAxis().GetBottom().GetPosition();
  EXPECT_LT(left, right);
  EXPECT_LT(top, bottom);
  EXPECT_LE(right, 400);
  EXPECT_LE(bottom, 300);
  for (double x : {0.0, 0.5, 3.0, 7.25, 10.0}) {
    const LONG px = S(0).CalcXPosValue(x);
    EXPECT_GE(px, left) << x;
    EXPECT_LE(px, right) << x;
    // CalcXPosValue gives whole pixels, which loses up to half a pixel. With ten units over 300
    // pixels that is about 0.017, so 0.05 leaves room for rounding but not for an error of two
    // pixels.
    EXPECT_NEAR(S(0).XScreenToValue(px), x, 0.05) << x;
  }
  EXPECT_GT(S(0).CalcYPosValue(-20), S(0).CalcYPosValue(80)) << "larger values higher up";
  for (double y : {-20.0, 0.0, 80.0}) {
    EXPECT_GE(S(0).CalcYPosValue(y), top) << y;
    EXPECT_LE(S(0).CalcYPosValue(y), bottom) << y;
  }
  // The right axis has a scale of its own.
  EXPECT_GE(S(1).CalcYPosValue(1000), top);
  EXPECT_LE(S(1).CalcYPosValue(1000), bottom);
  EXPECT_GT(S(1).CalcYPosValue(1000), S(1).CalcYPosValue(1010));
  // The mapping follows the size painted last.
  chart_.Control()->Render(800, 300);
  // The picture grew by 400 pixels. The right edge has to move by more than 300 of them, which
  // leaves up to 100 for margins that may change.
  EXPECT_GT(chart_.GetAxis().GetRight().GetPosition(), right + 300);
}

TEST_F(FlatChartTest, PointsTakeTheSeriesColourUnlessTheyHaveTheirOwn) {
  chart_.AddSeries(kChartPoint);
  S(0).SetColor(kBlue);
  // The size 5 acts as a half width: the probes below expect colour 4 pixels from the centre and
  // none 7 pixels out on the diagonal.
  S(0).SetPointer(kPointerSquare, 5, TRUE);
  S(0).AddXY(1, 1, "", kChartNoColour);
  S(0).AddXY(2, 2, "", kRed);
  S(0).AddXY(3, 3, "", kChartNoColour);
  const QImage image = Picture("flat_points");
  // These places stay valid for the loop below, which changes the pointer's style but neither the
  // values nor the picture's size.
  const QPoint a = At(0, 1, 1), b = At(0, 2, 2), c = At(0, 3, 3);
  EXPECT_TRUE(Near(image.pixel(a), Rgb(kBlue))) << "default colour: the series'";
  EXPECT_TRUE(Near(image.pixel(b), Rgb(kRed))) << "a colour of its own";
  EXPECT_TRUE(Near(image.pixel(c), Rgb(kBlue)));
  // The pointer styles cover the centre and differ in shape.
  struct Case {
    LONG style;
    QPoint inside, outside;  // offsets from the centre
  } cases[] = {
      {kPointerSquare, {4, 4}, {7, 7}},
      {kPointerCircle, {0, 3}, {5, 5}},
      {kPointerTriangle, {0, 4}, {0, -5}},
      {kPointerDownTriangle, {0, -4}, {0, 5}},
  };
  // The offsets are chosen to tell the shapes apart. For the circle, (5, 5) is about 7.1 pixels
  // from the centre and so beyond a radius of 5, where a square would still have its corner. For
  // the triangles y grows downwards, so the base of the upright one lies below the centre and that
  // of the other above it.
  for (const Case& k : cases) {
    S(0).SetPointer(k.style, 5, TRUE);
    const QImage shape = chart_.Control()->Render(400, 300);
    EXPECT_TRUE(Near(shape.pixel(a), Rgb(kBlue))) << k.style;
    // The probe lies close to the outline, where the blue may be blended with the background,
    // hence the wider tolerance.
    EXPECT_TRUE(Near(shape.pixel(a + k.inside), Rgb(kBlue), 40)) << k.style;
    EXPECT_FALSE(Near(shape.pixel(a + k.outside), Rgb(kBlue), 40)) << k.style;
  }
  // An inactive series paints nothing.
  S(0).SetActive(FALSE);
  EXPECT_EQ(Count(chart_.Control()->Render(400, 300), Rgb(kBlue), QRect(0, 0, 400, 300)), 0);
}

TEST_F(FlatChartTest, StackedBarsAndAreasFillFromTheZeroLine) {
  chart_.AddSeries(kChartBar);
  chart_.AddSeries(kChartBar);
  S(0).SetBarStyle(TRUE, 90, TRUE, FALSE);
  S(1).SetBarStyle(TRUE, 90, TRUE, FALSE);
  S(0).SetColor(kBlue);
  S(1).SetColor(kRed);
  // Up bars in series 0, down bars in series 1, each row one bar of 0.
  const double values[] = {3, -2, 5, -4};
  for (int i = 0; i < 4; ++i) {
    // Each row gives one series its value and the other a 0, so that stacking adds no height. Row
    // 1 with -2 puts 0 in series 0 and -2 in series 1; both bars stand at the same place and just
    // the one with a value shows.
    S(0).AddXY(i, values[i] > 0 ? values[i] : 0, "", values[i] > 0 ? kBlue : kRed);
    S(1).AddXY(i, values[i] > 0 ? 0 : values[i], "", values[i] > 0 ? kBlue : kRed);
  }
  const QImage image = Picture("flat_bars");
  const int zero = S(0).CalcYPosValue(0);
  for (int i = 0; i < 4; ++i) {
    const int x = S(0).CalcXPosValue(i);
    // Both series use the same vertical axis, so the scale of series 0 also serves for the down
    // bars of series 1.
    const int end = S(0).CalcYPosValue(values[i]);
    const QColor c = Rgb(values[i] > 0 ? kBlue : kRed);
    const int mid = (zero + end) / 2;
    EXPECT_TRUE(Near(image.pixel(x, mid), c)) << i;
    // The probe lies 3 pixels past the end, away from the zero line. Pixel rows count downwards,
    // so that is end - 3 for an up bar and end + 3 for a down bar.
    EXPECT_FALSE(Near(image.pixel(x, values[i] > 0 ? end - 3 : end + 3), c)) << "beyond the bar's end " << i;
  }
  // 90 % of the category width: the bars almost touch.
  const int gapX = (S(0).CalcXPosValue(0) + S(0).CalcXPosValue(1)) / 2;
  // At the height of the value 1 just the first of the two neighbours can be blue, since it
  // reaches 3 while the second goes down to -2. With categories 90 pixels apart, a bar of 90 %
  // ends 4.5 pixels before the middle: gapX is free and gapX - 6 is inside the bar.
  EXPECT_FALSE(Near(image.pixel(gapX, S(0).CalcYPosValue(1)), Rgb(kBlue)));
  EXPECT_TRUE(Near(image.pixel(gapX - 6, S(0).CalcYPosValue(1)), Rgb(kBlue)));

  chart_.RemoveAllSeries();
  // The area is the single series after the removal, so S(0) now means it and the colours of the
  // bars are gone.
  chart_.AddSeries(kChartArea);
  S(0).SetColor(kGreen);
  S(0).AddXY(0, 0, "", kChartNoColour);
  S(0).AddXY(1, -4, "", kChartNoColour);
  S(0).AddXY(2, -2, "", kChartNoColour);
  const QImage area = Picture("flat_area");
  // At x = 1 the area reaches from 0 down to -4, so -2 is in the middle of the fill and 0.5 just
  // above it.
  EXPECT_TRUE(Near(area.pixel(At(0, 1, -2)), Rgb(kGreen))) << "between the zero line and the point";
  EXPECT_FALSE(Near(area.pixel(At(0, 1, 0.5)), Rgb(kGreen))) << "above the zero line";
}

TEST_F(FlatChartTest, LinesDrawWithTheirPenAndAHiddenPenDrawsNothing) {
  chart_.AddSeries(kChartLine);
  S(0).SetColor(kBlue);
  // The series' colour is blue and the pen red, so red pixels prove that the line takes its colour
  // from the pen.
  S(0).SetLinePen(kRed, 3, TRUE);
  S(0).AddXY(0, 0, "", kChartNoColour);
  S(0).AddXY(10, 10, "", kChartNoColour);
  // The line runs straight from (0, 0) to (10, 10) and so passes (5, 5). The area looked at below
  // is 7 x 7 pixels around that place, which allows for rounding; more than 4 of its 49 pixels
  // have to be red.
  const QPoint mid = At(0, 5, 5);
  EXPECT_GT(Count(Picture("flat_line"), Rgb(kRed), QRect(mid - QPoint(3, 3), mid + QPoint(3, 3)), 40), 4);
  S(0).SetLinePen(kRed, 3, FALSE);
  // The whole picture is searched, so a line drawn at another place would be found too.
  EXPECT_EQ(Count(chart_.Control()->Render(400, 300), Rgb(kRed), QRect(0, 0, 400, 300), 40), 0);
}

TEST_F(FlatChartTest, TheLegendShowsOnlyWhenAskedAndOnlyItsSeries) {
  chart_.AddSeries(kChartLine);
  chart_.AddSeries(kChartLine);
  S(0).SetColor(kBlue);
  S(1).SetColor(kRed);
  S(0).SetTitle("first");
  S(1).SetTitle("second");
  S(0).AddXY(0, 0, "", kChartNoColour);
  S(1).AddXY(0, 1, "", kChartNoColour);
  // The lowest 30 of the 300 rows, where the legend is expected. Blue and red tell the entries of
  // the two series apart without reading their text.
  const QRect legendRow(0, 270, 400, 30);
  EXPECT_EQ(Count(Picture("flat_no_legend"), Rgb(kRed), legendRow), 0) << "hidden by default";
  chart_.SetLegendVisible(TRUE);
  const QImage shown = Picture("flat_legend");
  EXPECT_GT(Count(shown, Rgb(kBlue), legendRow), 50);
  EXPECT_GT(Count(shown, Rgb(kRed), legendRow), 50);
  S(1).SetShowInLegend(FALSE);
  const QImage without = chart_.Control()->Render(400, 300);
  EXPECT_GT(Count(without, Rgb(kBlue), legendRow), 50);
  EXPECT_EQ(Count(without, Rgb(kRed), legendRow), 0) << "a series kept out of the legend";
}

TEST_F(FlatChartTest, TheCanvasDrawsOverEveryRepaintOnly) {
  chart_.AddSeries(kChartLine);
  S(0).AddXY(0, 0, "", kChartNoColour);
  S(0).AddXY(1, 1, "", kChartNoColour);
  int draws = 0;
  // The handler works on captured locals and draws through a canvas fetched within the event.
  // Other events leave it at once, so draws counts repaints alone.
  chart_.SetEventHandler([&](const ChartEvent& e) {
    if (e.id != kChartAfterDraw) return;
    ++draws;
    CTChartCanvas canvas = chart_.GetCanvas();
    canvas.GetPen().SetColor(0x0000FF);
    canvas.GetPen().SetWidth(2);
    canvas.GetPen().SetStyle(0);
    canvas.MoveTo(100, 20);
    canvas.LineTo(100, 200);
    // Pen and brush settings apply to what is drawn after them, so the new colour and width affect
    // the rectangle but not the line already drawn.
    canvas.GetPen().SetColor(0x00E0E0E0);
    canvas.GetPen().SetWidth(1);
    canvas.GetBrush().SetStyle(1);
    canvas.GetBrush().SetColor(0x00F2F2FF);
    canvas.Rectangle(200, 50, 300, 100);
    canvas.GetFont().SetColor(0);
    canvas.TextOut(205, 55, "Trade : 3");
  });
  const QImage image = Picture("flat_canvas");
  // One Render raises the event exactly once; Picture does not render a second time when it saves.
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(Near(image.pixel(100, 120), QColor(255, 0, 0)));
  // The probe is in the box below the text. 0xF2 is 242, just 13 away from white, so a tolerance
  // of 2 keeps the fill and a white background well apart.
  EXPECT_TRUE(Near(image.pixel(250, 95), QColor(255, 242, 242), 2)) << "the box's fill";
  EXPECT_GT(Count(image, QColor(0, 0, 0), QRect(205, 55, 90, 15), 60), 10) << "the text";
  // Outside the after-draw event the canvas draws nowhere.
  chart_.SetEventHandler(nullptr);
  chart_.GetCanvas().MoveTo(10, 10);
  chart_.GetCanvas().LineTo(390, 290);
  // The red line of the handler went through this pixel. With the handler removed it has to be
  // gone, so what the canvas drew was part of that one repaint.
  EXPECT_FALSE(Near(chart_.Control()->Render(400, 300).pixel(100, 120), QColor(255, 0, 0)));
}

TEST_F(FlatChartTest, TheMovingAverageFollowsItsSourceAndItsUpdates) {
  chart_.AddSeries(kChartLine);
  chart_.AddSeries(kChartLine);
  // Makes series 1 the average of series 0 over 3 points. From here on nothing is added to series
  // 1 directly; its points come from the source.
  S(1).SetMovingAverageOf(0, 3);
  CTChartFunction f = S(1).GetFunction();
  f.BeginUpdate();
  const double ys[] = {1, 2, 3, 4, 5, 9};
  for (int i = 0; i < 6; ++i) S(0).AddXY(i, ys[i], "", kChartNoColour);
  EXPECT_EQ(S(1).GetCount(), 0) << "held while updating";
  f.EndUpdate();
  // Six points and a period of 3 leave 6 - 3 + 1 = 4 averages: (1 + 2 + 3) / 3 = 2 first and (4 +
  // 5 + 9) / 3 = 6 last. There is none for the first two points, whose window is not full.
  ASSERT_EQ(S(1).GetCount(), 4);
  const double expected[] = {2, 3, 4, 6};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(S(1).GetValueList().GetValue(i), expected[i]) << i;
  // Changing the period recalculates at once, without BeginUpdate and EndUpdate: 6 - 5 + 1 = 2
  // averages, the second being 23 / 5 = 4.6.
  f.SetPeriod(5);
  ASSERT_EQ(S(1).GetCount(), 2);
  EXPECT_DOUBLE_EQ(S(1).GetValueList().GetValue(1), (2 + 3 + 4 + 5 + 9) / 5.0);
  EXPECT_DOUBLE_EQ(f.GetPeriod(), 5);
  f.SetPeriod(7);
  EXPECT_EQ(S(1).GetCount(), 0) << "fewer points than the period";
  f.SetPeriod(2);
  S(0).Clear();
  EXPECT_EQ(S(1).GetCount(), 0) << "a cleared source";
  EXPECT_DOUBLE_EQ(S(1).GetValueList().GetValue(9), 0) << "outside the points";
  // The points added next check that the surplus call leaves the function working. If it upset the
  // hold count, the average of 4 and 6 with a period of 2 would not appear.
  f.EndUpdate();  // one too many: harmless
  S(0).AddXY(0, 4, "", kChartNoColour);
  S(0).AddXY(1, 6, "", kChartNoColour);
  EXPECT_EQ(S(1).GetCount(), 1);
}

TEST_F(FlatChartTest, MouseEventsGoOutWithButtonAndPosition) {
  std::vector<ChartEvent> events;
  chart_.SetEventHandler([&](const ChartEvent& e) {
    // A repaint may come at any moment between the mouse events, so its event is left out;
    // otherwise the positions in the list would not be predictable.
    if (e.id != kChartAfterDraw) events.push_back(e);
  });
  QWidget* view = chart_.Control()->View();
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 60));
  QTest::mouseMove(view, QPoint(70, 80));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(71, 81));
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
  // Press, move, release and press make four events. More are accepted because the number of moves
  // is not fixed, and for that reason the checks below count from both ends of the list.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front().id, kChartMouseDown);
  EXPECT_EQ(events.front().button, kChartLeftButton);
  EXPECT_EQ(events.front().shift, 1);
  EXPECT_EQ(events.front().x, 50);
  EXPECT_EQ(events.front().y, 60);
  EXPECT_EQ(events.back().id, kChartMouseDown);
  EXPECT_EQ(events.back().button, kChartRightButton);
  // The last event is the second press, so the one before it is the release, whatever number of
  // moves came earlier.
  const ChartEvent& up = events[events.size() - 2];
  EXPECT_EQ(up.id, kChartMouseUp);
  EXPECT_EQ(up.button, kChartLeftButton);
  EXPECT_EQ(up.x, 71);
}

// A drag with the zoom button toward the lower right shows only the values
// inside its rectangle; a click or a drag with another button changes
// nothing; a drag toward the upper left and an emptied series undo it.
TEST_F(FlatChartTest, TheZoomButtonDragsARectangleThatZoomsAndDraggingBackUndoesIt) {
  chart_.AddSeries(kChartLine);
  chart_.AddSeries(kChartLine);
  for (int x = 0; x <= 10; ++x) S(0).AddXY(x, 10 * x, "", kChartNoColour);
  S(1).SetVerticalAxis(1);
  for (int x = 0; x <= 10; ++x) S(1).AddXY(x, 1000 + x, "", kChartNoColour);
  ChartControl& control = *chart_.Control();
  QWidget* view = control.View();
  ASSERT_NE(view, nullptr);
  // Renders at the view's own size, so that the places taken with At are also the positions a
  // mouse event has in the view.
  control.Render(view->width(), view->height());
  // A copy by value: it keeps the ranges from before the zoom for the comparisons down to the end
  // of the test.
  const ChartMapping full = control.Mapping();
  // Rows count downwards, so the larger value 60 gives the upper corner and 20 the lower one.
  const QPoint from = At(0, 2, 60), to = At(0, 6, 20);  // top left, bottom right
  // The right axis has no values of its own in the drag. What it should show is read from the
  // unzoomed mapping at the same two rows: the lower corner gives the low end, the upper corner
  // the high end.
  const double rightLo = full.YValue(to.y(), 1), rightHi = full.YValue(from.y(), 1);

  // Press, one move to the halfway point, release. A click is the same call with a equal to b.
  auto drag = [&](Qt::MouseButton button, QPoint a, QPoint b) {
    QTest::mousePress(view, button, Qt::NoModifier, a);
    QTest::mouseMove(view, (a + b) / 2);
    QTest::mouseRelease(view, button, Qt::NoModifier, b);
  };
  // No zoom button yet: nothing zooms.
  drag(Qt::RightButton, from, to);
  EXPECT_FALSE(control.IsZoomed());

  chart_.SetZoomButton(kChartRightButton);
  std::vector<ChartEvent> events;
  chart_.SetEventHandler([&](const ChartEvent& e) {
    if (e.id != kChartAfterDraw) events.push_back(e);
  });
  drag(Qt::RightButton, from, to);
  ASSERT_TRUE(control.IsZoomed());
  if (const char* folder = std::getenv("CHART_TEST_PICTURES"))
    control.Render(view->width(), view->height()).save(QString(folder) + "/zoom_in.png");
  ChartMapping zoomed = control.Mapping();
  // How much of the x range one pixel covers. The corners were rounded to whole pixels, so the
  // zoomed ends may be off by a little: with 10 units over 350 pixels a pixel is 0.029, and two
  // are allowed.
  const double pixel = (full.xHi - full.xLo) / (full.right - full.left);
  EXPECT_NEAR(zoomed.xLo, 2, 2 * pixel);
  EXPECT_NEAR(zoomed.xHi, 6, 2 * pixel);
  EXPECT_NEAR(zoomed.yLo[0], 20, 1.5);
  EXPECT_NEAR(zoomed.yHi[0], 60, 1.5);
  // Both sides are computed from the same pixel rows, so no rounding allowance is needed beyond
  // that of floating point.
  EXPECT_NEAR(zoomed.yLo[1], rightLo, 1e-9) << "the right axis zooms the same rectangle";
  EXPECT_NEAR(zoomed.yHi[1], rightHi, 1e-9);
  EXPECT_EQ(S(0).CalcXPosValue(zoomed.xLo), zoomed.left) << "the values fill the plot";
  EXPECT_EQ(S(0).CalcXPosValue(zoomed.xHi), zoomed.right);
  // The events still go out with the right button.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().id, kChartMouseDown);
  EXPECT_EQ(events.front().button, kChartRightButton);
  EXPECT_EQ(events.back().id, kChartMouseUp);

  const struct {
    const char* what;
    Qt::MouseButton button;
    QPoint a, b;
    bool zoomedAfter;
  } steps[] = {
      {"a click", Qt::RightButton, QPoint(150, 120), QPoint(150, 120), true},
      {"the left button", Qt::LeftButton, QPoint(100, 80), QPoint(200, 160), true},
      {"toward the upper left", Qt::RightButton, QPoint(200, 160), QPoint(100, 80), false},
  };
  // The steps build on each other: the first two must leave the zoom made above as it is, and the
  // last one needs it to be still there to undo it.
  for (const auto& step : steps) {
    const ChartMapping before = control.Mapping();
    drag(step.button, step.a, step.b);
    EXPECT_EQ(bool(control.IsZoomed()), step.zoomedAfter) << step.what;
    if (step.zoomedAfter) {
      EXPECT_EQ(control.Mapping().xLo, before.xLo) << step.what;
      EXPECT_EQ(control.Mapping().yHi[0], before.yHi[0]) << step.what;
    }
  }
  // Compared for equality: undoing gives back exactly the ranges from before the zoom.
  EXPECT_EQ(control.Mapping().xLo, full.xLo);
  EXPECT_EQ(control.Mapping().yHi[0], full.yHi[0]);

  // While the button is held the rectangle shows dotted; an emptied series
  // undoes the zoom.
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(120, 100));
  QTest::mouseMove(view, QPoint(220, 170));
  // The button is still down here, so the rectangle belongs to a drag in progress. Its top edge
  // lies on row 100, where the press was.
  const QImage dragging = control.Render(view->width(), view->height());
  int black = 0;
  // Looks at the 99 columns strictly between the two corners. The edge is dotted, so just more
  // than 20 of them have to be black.
  for (int x = 121; x < 220; ++x) black += QColor(dragging.pixel(x, 100)) == QColor(Qt::black);
  EXPECT_GT(black, 20) << "the dotted top edge";
  QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(220, 170));
  EXPECT_TRUE(control.IsZoomed());
  // Emptying the series on the right axis is enough, although series 0 still has its points.
  S(1).Clear();
  EXPECT_FALSE(control.IsZoomed());
  if (const char* folder = std::getenv("CHART_TEST_PICTURES")) dragging.save(QString(folder) + "/zoom_drag.png");
}

TEST_F(FlatChartTest, PrintSendsOnePageTitledAndExportSavesThePicture) {
  chart_.AddSeries(kChartBar);
  S(0).SetColor(kBlue);
  S(0).AddXY(0, 1, "", kChartNoColour);
  chart_.GetHeader().GetText().SetItem(0, "Monthly");
  platform::print::PageMetrics metrics;
  metrics.width = 1000;
  metrics.height = 1400;
  auto printer = std::make_shared<platform::print::PicturePrinter>(metrics);
  // The default printer is shared by the whole process, so the previous one is kept and put back
  // below.
  auto previous = platform::print::DefaultPrinter();
  platform::print::SetDefaultPrinter(printer);
  // The print dialog is asked each time: cancelled, nothing is printed; a
  // printer that refuses is told in a box; chosen, the page is printed.
  std::vector<std::string> boxes;
  auto oldBox = platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  int asked = 0;
  INT_PTR answer = IDCANCEL;
  // The hook answers the print dialog alone and returns no answer for other modal loops. It reads
  // answer through a reference, so assigning to that variable changes the reply to the next Print.
  auto oldModal = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return std::nullopt;
    ++asked;
    return answer;
  });
  chart_.GetPrinter().SetTitle("Monthly");
  chart_.GetPrinter().Print();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(printer->jobs, 0) << "a cancelled dialog prints nothing";
  answer = IDOK;
  // From here on the printer refuses a job at its start, so the dialog is accepted but no page may
  // come of it.
  printer->FailAt(platform::print::PicturePrinter::AtStartDoc);
  chart_.GetPrinter().Print();
  // Stops the test when there is no message, because the next line reads boxes[0].
  ASSERT_EQ(boxes.size(), 1u) << "the refused job is told";
  EXPECT_NE(boxes[0].find("Picture printer"), std::string::npos) << boxes[0];
  printer->FailAt(platform::print::PicturePrinter::Never);
  chart_.GetPrinter().Print();
  // The dialog came up for the cancelled, the refused and the printed job alike.
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(boxes.size(), 1u) << "a printed job tells nothing";
  // The hooks refer to locals of this test, so they are put back before those go out of scope.
  platform::mfc::SetModalHook(oldModal);
  platform::SetMessageBoxHook(oldBox);
  platform::print::SetDefaultPrinter(previous);
  // Of three calls to Print just the last left a page; the refused job added none.
  ASSERT_EQ(printer->pages.size(), 1u);
  EXPECT_EQ(printer->docName, "Monthly");
  EXPECT_TRUE(printer->ended);
  EXPECT_GT(Count(printer->pages[0], Rgb(kBlue), printer->pages[0].rect()), 1000) << "the bar on the page";

  QTemporaryDir dir;
  for (const char* name : {"graph.png", "graph.bmp", "graph.jpg", ""}) {
    const std::string path = *name ? (dir.path() + "/" + name).toStdString() : std::string();
    auto old = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::FileDialog) return std::nullopt;
      // With an empty path the dialog is cancelled, and the loop goes on without looking for a
      // file.
      if (path.empty()) return IDCANCEL;
      loop.fileDialog->SetPathName(path.c_str());
      return IDOK;
    });
    chart_.GetExport().ShowExport();
    platform::mfc::SetModalHook(old);
    if (path.empty()) continue;
    // Reading the file back proves that it holds a picture Qt can decode and not just that a file
    // was made. The size has to be that of the chart window, not that of the printer's page.
    QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << name;
    EXPECT_EQ(saved.size(), QSize(400, 300)) << name;
  }
}

}  // namespace

// ---- flat charts: the plot that paints also converts

namespace {

using namespace platform::activex;

// The series' conversions and the plot mapping agree at every size, with
// the ends kept inside the plot, on the right axis and zoomed; painting
// puts a point where its conversion says.
TEST_F(FlatChartTest, ConversionsFollowThePaintedPlotAtEverySizeAndZoom) {
  chart_.AddSeries(kChartPoint);
  chart_.AddSeries(kChartLine);
  S(0).SetColor(kBlue);
  S(0).SetPointer(kPointerSquare, 4, TRUE);
  for (int x = 0; x <= 8; ++x) S(0).AddXY(x, x * 3 - 5, "", kChartNoColour);
  // Values of 192 to 200 give the right axis a scale far from the left one's -5 to 19, so a
  // conversion with the wrong axis would be off at once.
  S(1).SetVerticalAxis(1);
  S(1).SetLinePen(kChartNoColour, 1, FALSE);  // the right axis without a line over the points
  for (int x = 0; x <= 8; ++x) S(1).AddXY(x, 200 - x, "", kChartNoColour);
  ChartControl& control = *chart_.Control();
  const struct {
    int width, height;
    bool zoom;
  } cases[] = {{400, 300, false}, {640, 440, false}, {233, 517, false}, {640, 440, true}};
  for (const auto& c : cases) {
    // The control is reused, so a zoom from an earlier case must not remain. The Render after it
    // sets the size before the conversions for the corners are asked for.
    control.UndoZoom();
    control.Render(c.width, c.height);
    if (c.zoom) {
      control.SetZoomButton(kChartRightButton);
      // The rectangle runs from the value pair (2, 10) to (6, 0), toward the lower right as a zoom
      // needs.
      control.ZoomPress(kChartRightButton, S(0).CalcXPosValue(2), S(0).CalcYPosValue(10));
      control.ZoomRelease(kChartRightButton, S(0).CalcXPosValue(6), S(0).CalcYPosValue(0));
      ASSERT_TRUE(control.IsZoomed());
    }
    // Painted again after the zoom, so that the picture and the mapping read next describe the
    // same state.
    const QImage image = control.Render(c.width, c.height);
    const ChartMapping m = control.Mapping();
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + (c.zoom ? " zoomed" : "");
    for (double v : {0.0, 2.5, 4.0, 8.0}) {
      // In the zoomed case 0 and 8 lie outside the range of 2 to 6. Together with the way back on
      // the next line this requires that the conversion goes on past the plot's edges and does not
      // stop there.
      EXPECT_EQ(S(0).CalcXPosValue(v), std::lround(m.X(v))) << what << " x " << v;
      // One pixel's worth of values is allowed, as the position was rounded to a whole pixel.
      EXPECT_NEAR(S(0).XScreenToValue(S(0).CalcXPosValue(v)), v, (m.xHi - m.xLo) / (m.right - m.left)) << what;
    }
    // -5 and 19 are the lowest and the highest value of the series, 0 * 3 - 5 and 8 * 3 - 5.
    for (double v : {-5.0, 1.0, 19.0}) EXPECT_EQ(S(0).CalcYPosValue(v), std::lround(m.Y(v, 0))) << what << " y " << v;
    for (double v : {192.0, 196.5, 200.0})
      EXPECT_EQ(S(1).CalcYPosValue(v), std::lround(m.Y(v, 1))) << what << " right y " << v;
    for (int x : {3, 4, 5}) {
      const QPoint at = At(0, x, x * 3 - 5);
      // The points are (3, 4), (4, 7) and (5, 10). In the zoomed case the last one sits on the
      // upper end of the range and may fall just outside the rectangle, where its pixel need not
      // be painted, so it is skipped then.
      if (!QRect(m.left, m.top, m.right - m.left, m.bottom - m.top).contains(at)) continue;
      EXPECT_TRUE(Near(image.pixel(at), Rgb(kBlue))) << what << " point " << x;
    }
  }
}

// Point labels that repeat (two trades closed on one day) each keep their
// place on the bottom axis.
TEST_F(FlatChartTest, RepeatedPointLabelsEachShow) {
  chart_.AddSeries(kChartLine);
  S(0).AddXY(0, 1, "24/01/05", kChartNoColour);
  S(0).AddXY(1, 2, "24/01/05", kChartNoColour);
  S(0).AddXY(2, 3, "24/01/09", kChartNoColour);
  const QImage image = Picture("flat_repeated_labels");
  const int bottom = chart_.GetAxis().GetBottom().GetPosition();
  for (int x = 0; x <= 2; ++x) {
    const int centre = S(0).CalcXPosValue(x);
    // Looks for grey text in a box of 40 x 18 pixels centred below each point. Counting per box
    // shows that a repeated label is drawn at both of its places and not just once.
    EXPECT_GT(Count(image, QColor(96, 96, 96), QRect(centre - 20, bottom + 4, 40, 18), 60), 10) << "label " << x;
  }
}

}  // namespace

// ---- flat charts: the picture kept between repaints

#include <cstdio>
#include <functional>

namespace {

using namespace platform::activex;

// A graph like the report's: points with labels, a zero line, a second
// series on the right axis, a header, axis titles and the legend.
void ReportLikeGraph(ChartControl& c) {
  // The order matters to the tests that use this graph: 0 is the points, 1 the zero line, 2 the
  // prices on the right axis.
  c.AddSeries(kChartPoint);
  c.AddSeries(kChartLine);
  c.AddSeries(kChartLine);
  // The wrappers are built straight on the control with an index, so the function also works for a
  // ChartControl that has no window.
  CTChartSeries points(&c, 0), zero(&c, 1), right(&c, 2);
  points.SetPointer(kPointerTriangle, 4, TRUE);
  points.SetColor(kBlue);
  points.SetTitle("trades");
  zero.SetColor(kGreen);
  zero.SetShowInLegend(FALSE);
  right.SetColor(kRed);
  right.SetTitle("price");
  right.SetVerticalAxis(1);
  for (int i = 0; i < 12; ++i) {
    char label[16];
    // Gives 24/01/01 to 24/12/01, eight characters and the terminator in a buffer of 16.
    std::snprintf(label, sizeof label, "24/%02d/01", i + 1);
    // Points 0, 3, 6 and 9 get red as their own colour; the others have none and take the blue of
    // the series.
    points.AddXY(i, 3 * std::sin(i / 2.0), label, i % 3 ? kChartNoColour : kRed);
    zero.AddXY(i, 0, "", kChartNoColour);
    right.AddXY(i, 100 + i, "", kChartNoColour);
  }
  c.HeaderLines() = {"Profit per trade"};
  c.Axis(kAxisBottom).title = "Trade";
  c.Axis(kAxisLeft).title = "Profit";
  c.SetLegendVisible(TRUE);
}

// A repaint whose canvas alone changed uses the picture kept from the
// repaint before; any change of what the picture shows, made through the
// wrappers or straight on the model, paints it afresh, the same as a
// control that never had the picture before.
TEST_F(FlatChartTest, TheKeptPictureFollowsEveryChangeOfWhatItShows) {
  constexpr int kWidth = 400, kHeight = 300;
  // Zooms by a drag given in pixels. The Render comes first because the rectangle can be turned
  // into values only with a plot of that size.
  auto zoom = [](ChartControl& c) {
    c.Render(kWidth, kHeight);
    c.SetZoomButton(kChartRightButton);
    c.ZoomPress(kChartRightButton, 120, 60);
    c.ZoomRelease(kChartRightButton, 260, 200);
  };
  const struct Case {
    const char* what;
    std::function<void(ChartControl&)> before;  // the state the kept picture shows
    std::function<void(ChartControl&)> change;
    int width = kWidth, height = kHeight;
  } cases[] = {
      {"a point's value changed in place", nullptr, [](ChartControl& c) { c.Series(0)->points[4].y += 2; }},
      {"a point's label changed in place", nullptr, [](ChartControl& c) { c.Series(0)->points[0].label = "23/12/29"; }},
      {"a point added", nullptr, [](ChartControl& c) { CTChartSeries(&c, 0).AddXY(14, 5, "", kChartNoColour); }},
      {"a series cleared", nullptr, [](ChartControl& c) { CTChartSeries(&c, 2).Clear(); }},
      {"a series hidden", nullptr, [](ChartControl& c) { CTChartSeries(&c, 0).SetActive(FALSE); }},
      {"a series colour", nullptr, [](ChartControl& c) { CTChartSeries(&c, 0).SetColor(kGreen); }},
      {"a series title", nullptr, [](ChartControl& c) { CTChartSeries(&c, 2).SetTitle("close"); }},
      {"the header", nullptr, [](ChartControl& c) { c.HeaderLines()[0] = "Losses per trade"; }},
      {"an axis title", nullptr, [](ChartControl& c) { c.Axis(kAxisLeft).title = "Loss"; }},
      {"the legend hidden", nullptr, [](ChartControl& c) { c.SetLegendVisible(FALSE); }},
      {"the back colour", nullptr, [](ChartControl& c) { c.SetBackColor(0x00E0E0E0); }},
      {"zoomed", nullptr, zoom},
      {"the zoom undone", zoom, [](ChartControl& c) { c.UndoZoom(); }},
      {"another width", nullptr, [](ChartControl&) {}, 520, kHeight},
      {"another height", nullptr, [](ChartControl&) {}, kWidth, 360},
  };
  // Each row runs on two controls of its own, so that no change or kept picture passes from one
  // row to the next.
  for (const Case& k : cases) {
    ChartControl control;
    ReportLikeGraph(control);
    // Most rows have no preparation; an empty std::function tests as false, and calling it would
    // throw.
    if (k.before) k.before(control);
    control.Render(kWidth, kHeight);
    const QImage kept = control.Picture(kWidth, kHeight);
    // cacheKey identifies the image data, not its look: two pictures with equal pixels have
    // different keys when they were painted separately. Equal keys thus show that the second call
    // painted nothing.
    EXPECT_EQ(control.Picture(kWidth, kHeight).cacheKey(), kept.cacheKey()) << "kept while unchanged: " << k.what;
    k.change(control);
    const QImage after = control.Render(k.width, k.height);
    const QImage picture = control.Picture(k.width, k.height);
    // A new key proves a new painting, but not a right one; the pixel comparison below covers
    // that.
    EXPECT_NE(picture.cacheKey(), kept.cacheKey()) << "painted afresh: " << k.what;

    ChartControl fresh;
    ReportLikeGraph(fresh);
    if (k.before) k.before(fresh);
    fresh.Render(kWidth, kHeight);
    k.change(fresh);
    const QImage expected = fresh.Render(k.width, k.height);
    // QImage compares size and pixels here, so a repaint that missed part of the change would show
    // up as a difference.
    EXPECT_TRUE(after == expected) << "the picture of a control painted once: " << k.what;
    EXPECT_EQ(picture.size(), QSize(k.width, k.height)) << k.what;
  }
}

TEST_F(FlatChartTest, TheCanvasDrawsAfreshOverTheKeptPicture) {
  ChartControl& control = *chart_.Control();
  ReportLikeGraph(control);
  // The handler reads this through a reference, so assigning to it moves the line in the next
  // repaint without touching the chart.
  LONG crossX = 100;
  chart_.SetEventHandler([&](const ChartEvent& e) {
    if (e.id != kChartAfterDraw) return;
    CTChartCanvas canvas = chart_.GetCanvas();
    // Magenta is used by none of the series, so finding it means finding the line.
    canvas.GetPen().SetColor(0x00FF00FF);
    canvas.GetPen().SetWidth(2);
    canvas.MoveTo(crossX, 60);
    canvas.LineTo(crossX, 200);
  });
  const QColor magenta(255, 0, 255);
  const QImage first = control.Render(400, 300);
  const qint64 key = control.Picture(400, 300).cacheKey();
  EXPECT_TRUE(Near(first.pixel(100, 130), magenta));
  crossX = 220;
  const QImage moved = control.Render(400, 300);
  // The same key before and after the second Render means that the picture underneath was reused
  // while the line moved.
  EXPECT_EQ(control.Picture(400, 300).cacheKey(), key) << "the chart not painted again";
  EXPECT_TRUE(Near(moved.pixel(220, 130), magenta));
  EXPECT_FALSE(Near(moved.pixel(100, 130), magenta)) << "the line drawn before is not in the kept picture";
  EXPECT_FALSE(Near(control.Picture(400, 300).pixel(220, 130), magenta)) << "nor the line drawn now";
}

}  // namespace

// ---- flat charts: the plot's frame

namespace {

using namespace platform::activex;

// The frame's edges are one sharp line each, with nothing soft beside them;
// the ticks stand 4 pixels outside the frame where the labelled values lie.
TEST_F(FlatChartTest, TheFrameIsOneLineWithTheTicksOutsideIt) {
  ReportLikeGraph(*chart_.Control());
  const QImage image = Picture("flat_frame");
  const int left = chart_.GetAxis().GetLeft().GetPosition(), right = chart_.GetAxis().GetRight().GetPosition();
  const int top = chart_.GetAxis().GetTop().GetPosition(), bottom = chart_.GetAxis().GetBottom().GetPosition();
  const QColor frame(128, 128, 128), tick(96, 96, 96), grid(224, 224, 224), white(255, 255, 255);
  // What may lie next to an edge: white, or a tick or grid line where one meets the frame. With a
  // tolerance of 4, a blend of the frame's 128 and white, such as 192, is refused, which is how a
  // softened edge would show.
  auto beside = [&](QRgb pixel) { return Near(pixel, white, 4) || Near(pixel, tick, 4) || Near(pixel, grid, 4); };
  for (int y = top; y <= bottom; ++y) {
    EXPECT_TRUE(Near(image.pixel(left, y), frame, 4)) << "left edge, row " << y;
    EXPECT_TRUE(Near(image.pixel(right, y), frame, 4)) << "right edge, row " << y;
    // In the corner rows the neighbour left + 1 belongs to the top or bottom edge and has the
    // frame's colour, so they are left out.
    if (y == top || y == bottom) continue;
    EXPECT_TRUE(beside(image.pixel(left - 1, y)) && beside(image.pixel(left + 1, y))) << "beside the left edge, row " << y;
  }
  for (int x = left; x <= right; ++x) {
    EXPECT_TRUE(Near(image.pixel(x, bottom), frame, 4)) << "bottom edge, column " << x;
    EXPECT_TRUE(Near(image.pixel(x, top), frame, 4)) << "top edge, column " << x;
    if (x == left || x == right) continue;
    EXPECT_TRUE(beside(image.pixel(x, bottom - 1)) && beside(image.pixel(x, bottom + 1)))
        << "beside the bottom edge, column " << x;
  }
  // The three places need a labelled value to have a tick: 0 on the left axis, 104 among the
  // prices of 100 to 111, and the first point's label at the bottom.
  const int zero = S(0).CalcYPosValue(0), first = S(0).CalcXPosValue(0), price = S(2).CalcYPosValue(104);
  for (int d = 1; d <= 4; ++d) {
    EXPECT_TRUE(Near(image.pixel(left - d, zero), tick, 4)) << "left tick at 0, " << d;
    EXPECT_TRUE(Near(image.pixel(right + d, price), tick, 4)) << "right tick at 104, " << d;
    EXPECT_TRUE(Near(image.pixel(first, bottom + d), tick, 4)) << "bottom tick at the first label, " << d;
  }
  EXPECT_TRUE(Near(image.pixel(left - 5, zero), white, 4)) << "the tick ends 4 pixels out";
  // Three pixels inside the frame, so the pixel belongs to the grid line and not to the edge.
  EXPECT_TRUE(Near(image.pixel(left + 3, S(0).CalcYPosValue(2)), grid, 4)) << "the grid line at 2";
}

}  // namespace

// ---- flat charts: the room of the value axes

#include <QFontInfo>

#include <climits>

#include "platform/sjis.h"

namespace {

using namespace platform::activex;

// The value axes' labels and titles, drawn with the fonts named here, lie
// whole inside the picture however wide the labels are: nothing of them on
// the picture's outer columns, and each title beside its labels, outside
// the plot. The same title on the bottom axis (drawn level) is as tall and
// as long as either turned title is wide and long: neither is cut or
// squeezed.
TEST_F(FlatChartTest, TheValueAxesLabelsAndTitlesFitInsideThePicture) {
  constexpr const char* kTitleFont = "Noto Sans CJK JP";
  constexpr const char* kLabelFont = "DejaVu Sans";
  for (const char* family : {kTitleFont, kLabelFont})
    ASSERT_EQ(QFontInfo(QFont(family)).family(), family) << "the font the axes are measured with";
  const struct Case {
    const char* what;
    double leftLo, leftHi, rightLo, rightHi;
  } cases[] = {
      {"the report's equity and price", -0.2, 0.05, 163, 168},
      {"prices of three decimals", -15, 5, 163.455, 163.62},
      {"values in millions", -1234567, 2345678, 99999, 1000001},
  };
  constexpr int kWidth = 640, kHeight = 360;
  const auto ink = [](QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; };
  // The titles are black, the labels grey.
  const auto black = [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; };
  for (const Case& c : cases) {
    ChartControl chart;
    chart.AddSeries(kChartLine);
    chart.AddSeries(kChartLine);
    CTChartSeries left(&chart, 0), right(&chart, 1);
    left.SetColor(kBlue);
    right.SetColor(kGreen);
    right.SetVerticalAxis(1);
    for (int i = 0; i <= 10; ++i) {
      left.AddXY(i, c.leftLo + (c.leftHi - c.leftLo) * i / 10, "", kChartNoColour);
      // The right series falls while the left one rises, and both reach the two ends of their
      // range, so each axis has to cover the full span of the case.
      right.AddXY(i, c.rightHi - (c.rightHi - c.rightLo) * i / 10, "", kChartNoColour);
    }
    for (LONG id : {kAxisLeft, kAxisRight, kAxisBottom}) {
      // The title is converted to Shift-JIS before it is stored. It has two full-width characters,
      // so it is clearly longer than it is tall, and a title that was not turned would be noticed.
      chart.Axis(id).title = platform::Utf8ToSjis("価格");
      chart.Axis(id).titleFont.name = kTitleFont;
      chart.Axis(id).labelFont.name = kLabelFont;
    }
    const QImage image = chart.Render(kWidth, kHeight);
    if (const char* folder = std::getenv("CHART_TEST_PICTURES"))
      image.save(QString(folder) + "/flat_axis_room_" + QString::number(&c - cases) + ".png");
    const ChartMapping m = chart.Mapping();
    // The first and last column (or row) of the black ink inside an area.
    const auto span = [&](const QRect& area, bool across) {
      int first = INT_MAX, last = -1;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (black(image.pixel(x, y))) {
            first = std::min(first, across ? x : y);
            last = std::max(last, across ? x : y);
          }
      return last < 0 ? 0 : last - first + 1;
    };
    for (int y = 0; y < kHeight; ++y)
      for (int x : {0, 1, 2, kWidth - 3, kWidth - 2, kWidth - 1})
        EXPECT_FALSE(ink(image.pixel(x, y))) << c.what << ": ink at the picture's edge, " << x << "," << y;
    // The areas begin beyond the frame and its 4 pixel ticks: below starts at m.bottom + 5,
    // rightOf at m.right + 5, and leftOf ends with column m.left - 5.
    const QRect below(0, m.bottom + 5, kWidth, kHeight - m.bottom - 5), leftOf(0, 0, m.left - 4, kHeight),
        rightOf(m.right + 5, 0, kWidth - m.right - 5, kHeight);
    const int height = span(below, false), length = span(below, true);
    // Guards the comparisons after it: if no title were drawn at all, each span would be 0 and
    // they would agree with each other.
    EXPECT_GT(height, 5) << c.what << ": the bottom axis's title";
    // A title turned by a quarter has its height across the picture and its length down it, so
    // across is compared with the level title's height and along with its length. Two pixels allow
    // for the different rasterising of turned text.
    EXPECT_NEAR(span(leftOf, true), height, 2) << c.what << ": the left axis's title across";
    EXPECT_NEAR(span(leftOf, false), length, 2) << c.what << ": the left axis's title along";
    EXPECT_NEAR(span(rightOf, true), height, 2) << c.what << ": the right axis's title across";
    EXPECT_NEAR(span(rightOf, false), length, 2) << c.what << ": the right axis's title along";
  }
}

}  // namespace
