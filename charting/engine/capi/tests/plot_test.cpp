// Plot callbacks: plot-number mapping, look-back limit, displacement,
// colours, widths, marks, texts and reading plots back.
#include "CapiFixture.h"
#include "LineData.h"
#include "QN2Error.h"

namespace capi_test {
namespace {

constexpr int32_t kRed = 0x0000FF;  // red in the low byte

TEST_F(CapiTest, PlotNumbersMapOntoLinesInOrder) {
  Build(3, 3);
  q2_set_plot_list(E(), 3, 1, -1);
  q2_set_plot_list(E(), 2, -1);
  EXPECT_EQ(E()->PlotNumbers(), (std::vector<int>{1, 2, 3}));
  StepTo(0);
  // Plot 4 was never registered, so its 44 must vanish without touching the three lines.
  for (int plot = 1; plot <= 4; ++plot) q2_plot(E(), plot, 0, plot * 11.0, "p", -1, -1, -1);
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(indicator_.Line(line).ResultVector()[0], (line + 1) * 11.0) << "line " << line;
  }
  EXPECT_EQ(q2_get_plot(E(), 4, 0), 0) << "plot 4 maps to no line";
  EXPECT_EQ(q2_plot_size(E()), 3);
}

// The bar written is the current bar minus the displacement, and it must lie from bar 10 to bar
// 14. So 12 - 2 = 10 is written, while 11 - 2 = 9 and 14 + 3 = 17 are dropped.
TEST_F(CapiTest, LookBackLimitAndDisplacement) {
  struct Case {
    const char* name;
    int bar, displace;
    int written;  // -1: nothing written
  } cases[] = {
      {"inside the look-back bars", 9, 0, -1},
      {"first bar after them", 10, 0, 10},
      {"displaced into the look-back bars", 11, 2, -1},
      {"displaced onto the first bar after them", 12, 2, 10},
      {"displaced beyond the prepared bars", 14, -3, -1},
  };
  for (const Case& c : cases) {
    Build(15, 1, 10);
    q2_set_plot_list(E(), 1, -1);
    StepTo(c.bar);
    q2_plot(E(), 1, c.displace, 7.5, "p", -1, 2, -1);
    const std::vector<double>& values = indicator_.Line(0).ResultVector();
    // All bars are checked, so a value that lands on the wrong bar fails too.
    for (int bar = 0; bar < 15; ++bar) {
      EXPECT_EQ(values[bar], bar == c.written ? 7.5 : QN2::NO_VALUE) << c.name << ", bar " << bar;
    }
  }
}

// Colour and width are kept per bar, plot and background colour per line. An index outside the
// table gives -1, whereas -1 as argument asks for the fallback. A negative width is stored as 255.
TEST_F(CapiTest, PlotColoursAndWidths) {
  struct Case {
    const char* name;
    int color, width, bgcolor;
    int32_t barColor, plotColor, backColor;
    uint8_t widthByte;
  } cases[] = {
      {"colour index and width", 6, 3, 2, kRed, kRed, 0xFF0000, 3},
      {"index outside the table", 17, -1, 0, -1, -1, -1, 255},
      {"line colour and defaults", -1, -5, -1, 0x123456, 0x111111, 0x222222, 255},
  };
  for (const Case& c : cases) {
    Build(2, 1);
    QN2::LineProperty& property = indicator_.LineProp(0);
    // Three different colours show which fallback was used: the bar takes the line's own colour,
    // the property takes its two defaults.
    property.color = 0x123456;
    property.plotColorDefault = 0x111111;
    property.backColorDefault = 0x222222;
    q2_set_plot_list(E(), 5, -1);
    StepTo(1);
    q2_plot(E(), 5, 0, 1.0, "p", c.color, c.width, c.bgcolor);
    QN2::LineData& line = indicator_.Line(0);
    EXPECT_EQ(line.ColorVector()[1], c.barColor) << c.name;
    EXPECT_EQ(line.WidthVector()[1], c.widthByte) << c.name;
    EXPECT_EQ(property.plotColor, c.plotColor) << c.name;
    EXPECT_EQ(property.backColor, c.backColor) << c.name;
  }
}

TEST_F(CapiTest, NoPlotStoresTheMissingValueMark) {
  Build(2, 1);
  q2_set_plot_list(E(), 1, -1);
  StepTo(0);
  q2_plot(E(), 1, 0, 4.0, "p", 6, 2, -1);
  // This takes back the plot made on the same bar: value, width and colour all return to their
  // unset state.
  q2_noplot(E(), 1);
  EXPECT_EQ(q2_get_plot(E(), 1, 0), -3.4e38);
  EXPECT_EQ(indicator_.Line(0).WidthVector()[0], 255);
  EXPECT_EQ(indicator_.Line(0).ColorVector()[0], indicator_.LineProp(0).color);
}

// On a line of kind 4 the value is cut to a whole number: 1 gives byte 35, and 2.7 becomes 2 and
// gives 36, where rounding to 3 would give 255. Other values, even those too large for an int,
// give 255. Widths 1 to 3 select styles 30 to 32, any other width style 1.
TEST_F(CapiTest, MarkLinesTakeCodesNotValues) {
  struct Case {
    double value;
    int width;
    uint8_t widthByte;
    int32_t style;
  } cases[] = {{2.7, 2, 36, 31}, {1.0, 1, 35, 30}, {3.0, 3, 255, 32}, {0.0, 7, 255, 1},
               {-1.5, 2, 255, 31}, {-3.4e38, -1, 255, 1}, {1e20, 1, 255, 30}};
  for (const Case& c : cases) {
    Build(1, 1);
    indicator_.LineProp(0).kind = 4;
    q2_set_plot_list(E(), 1, -1);
    StepTo(0);
    q2_plot(E(), 1, 0, c.value, "p", -1, c.width, -1);
    EXPECT_EQ(indicator_.Line(0).WidthVector()[0], c.widthByte) << c.value;
    EXPECT_EQ(indicator_.LineProp(0).style, c.style) << c.value;
    EXPECT_EQ(indicator_.Line(0).ResultVector()[0], QN2::NO_VALUE) << "value not stored";
  }
}

TEST_F(CapiTest, GetPlotLooksBack) {
  Build(6, 1, 3);
  q2_set_plot_list(E(), 1, -1);
  StepTo(4);
  // Each value equals its bar index, so a result tells which bar was read: from bar 4, two bars
  // back is 2.
  indicator_.Line(0).ResultVector() = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(q2_get_plot(E(), 1, -3), 4) << "a negative agoN counts as 0";
  EXPECT_EQ(q2_get_plot(E(), 1, 2), 2);
  EXPECT_EQ(E()->GetRequestedMaxBarsBack(), 3);
  // Five bars back exceeds the limit of 3: the call returns 0 but raises the request to 5, the
  // figure GrowLookBack in QL2Formula restarts with.
  EXPECT_EQ(q2_get_plot(E(), 1, 5), 0) << "beyond the limit";
  EXPECT_EQ(E()->GetRequestedMaxBarsBack(), 5);
  Build(6, 1, 3);
  q2_set_plot_list(E(), 1, -1);
  StepTo(1);
  indicator_.Line(0).ResultVector() = {0, 1, 2, 3, 4, 5};
  // Bar 1 - 3 lies before the series, yet 3 is within the limit, so no larger look-back is
  // requested.
  EXPECT_EQ(q2_get_plot(E(), 1, 3), 0) << "before the first bar, within the limit";
  EXPECT_EQ(E()->GetRequestedMaxBarsBack(), 3);
}

TEST_F(CapiTest, PlotTextAndName) {
  Build(1, 1);
  QN2::LineProperty& property = indicator_.LineProp(0);
  // Used because the call below passes -1 as text style.
  property.textStyleDefault = 4;
  q2_set_plot_list(E(), 1, -1);
  StepTo(0);
  Str text = q2_str_new(E(), "up 5%");
  q2_plottext(E(), 1, text, "p", 6, -1, 2);
  EXPECT_EQ(property.text, "up 5%");
  EXPECT_TRUE(property.hasText);
  EXPECT_EQ(property.textStyle, 4);
  EXPECT_EQ(property.plotColor, kRed);
  EXPECT_EQ(property.backColor, 0xFF0000);
  try {
    q2_plottext(E(), 1, 999, "p", -1, -1, -1);
    ADD_FAILURE() << "an unknown string id must fail";
  } catch (const QN2::QN2Error& error) {
    EXPECT_STREQ(error.what(), "str_get: invalid strid [999]");
  }
  q2_plottext(E(), 9, 999, "p", -1, -1, -1);  // no line: nothing read

  q2_set_plot_name(E(), 1, "Signal");
  EXPECT_EQ(property.name, "Signal");
  EXPECT_EQ(property.legend, "Signal");
  // An empty or null name leaves the earlier one in place.
  q2_set_plot_name(E(), 1, "");
  q2_set_plot_name(E(), 1, nullptr);
  EXPECT_EQ(property.name, "Signal");
}

TEST_F(CapiTest, WithoutIndicatorPlotsDoNothing) {
  QN2::Q2_IndEnv env(nullptr);
  q2_set_plot_list(&env, 1, -1);
  q2_plot(&env, 1, 0, 1.0, "p", 6, 1, -1);
  EXPECT_EQ(q2_get_plot(&env, 1, 0), 0);
  EXPECT_EQ(q2_plot_size(&env), 0);
  EXPECT_EQ(q2_getbackgroundcolor(&env), 0xFFFFFF);
}

}  // namespace
}  // namespace capi_test
