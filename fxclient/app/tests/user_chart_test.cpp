// The chart screen's drawing tools as a user draws with them: each family
// of the line-study bar's tools drawn on the chart of the chart menu with
// the clicks its tools take, the chart saved under a name, and the saved
// chart holding exactly those figures.
#include <algorithm>
#include <regex>

#include "UserPath.h"

namespace fxuser {
namespace {

// The chart-type bar below the tool bar and the line-study bar's rows
// (three of 21 pixels) below it, in the chart screen's client coordinates,
// and the line-study bar's buttons.
constexpr int kTypeRow = 83;
constexpr int kToolRow1 = 107, kToolRow2 = 128, kToolRow3 = 149;
constexpr int kCursorX = 31, kEraseX = 599;
// An empty place of the tool bar (the pair's label), which a click makes
// the active place without doing anything.
constexpr int kLabelX = 30, kLabelY = 36;
constexpr WPARAM kKeyReturn = 0x0D;

// How a tool's figure is drawn: a click places a one-point figure, a drag
// the two points of a line or a box, three clicks the three points of a
// triangle or a pitchfork; a text is a click that opens its box, the text
// typed into the box and Enter.
enum class Gesture { Click, Drag, ThreeClicks, Text };

struct Tool {
  const char* name;
  int x, y;  // its radio
  Gesture gesture;
  int code;  // the figure's kind in the saved chart
};

struct Family {
  const char* name;
  std::vector<Tool> tools;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"lines",
       {{"trend", 96, kToolRow1, Gesture::Drag, 4},
        {"horizontal", 158, kToolRow1, Gesture::Click, 2},
        {"vertical", 210, kToolRow1, Gesture::Click, 0x1003},
        {"angle", 262, kToolRow1, Gesture::Drag, 20}}},
      {"shapes",
       {{"triangle", 314, kToolRow1, Gesture::ThreeClicks, 7},
        {"ellipse", 360, kToolRow1, Gesture::Drag, 5},
        {"rectangle", 406, kToolRow1, Gesture::Drag, 6},
        {"symbol", 452, kToolRow1, Gesture::Click, 8},
        {"text", 492, kToolRow1, Gesture::Text, 9}}},
      {"channels",
       {{"regression", 28, kToolRow2, Gesture::Drag, 23},
        {"raff", 86, kToolRow2, Gesture::Drag, 24},
        {"error", 150, kToolRow2, Gesture::Drag, 25},
        {"deviation", 214, kToolRow2, Gesture::Drag, 26},
        {"days", 544, kToolRow1, Gesture::Drag, 27},
        {"return", 602, kToolRow1, Gesture::Drag, 28}}},
      {"fibonacci",
       {{"arcs", 278, kToolRow2, Gesture::Drag, 13},
        {"fan", 342, kToolRow2, Gesture::Drag, 14},
        {"retracement", 412, kToolRow2, Gesture::Drag, 15},
        {"timezone", 488, kToolRow2, Gesture::Click, 0x1010}}},
      {"gann",
       {{"line", 34, kToolRow3, Gesture::Click, 17},
        {"fan", 98, kToolRow3, Gesture::Click, 18},
        {"grid", 168, kToolRow3, Gesture::Click, 19}}},
      {"analysis",
       {{"speedfan", 244, kToolRow3, Gesture::Drag, 10},
        {"speedarcs", 320, kToolRow3, Gesture::Drag, 11},
        {"pitchfork", 404, kToolRow3, Gesture::ThreeClicks, 12},
        {"tirone", 482, kToolRow3, Gesture::Drag, 22},
        {"quadrant", 540, kToolRow3, Gesture::Drag, 21}}},
  };
  return families;
}

// The kinds of the figures of a saved chart, in order.
std::vector<int> FigureKinds(const std::string& saved) {
  static const std::regex figure("<LSOBJ\\s+type\\s*=\"0x([0-9A-Fa-f]{8})\"");
  std::vector<int> kinds;
  for (auto it = std::sregex_iterator(saved.begin(), saved.end(), figure); it != std::sregex_iterator(); ++it)
    kinds.push_back(static_cast<int>(std::stoul((*it)[1], nullptr, 16) & 0xFFFF));
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

// The chart menu's chart once its history is answered, the screen made the
// active one by a click on its tool bar's label; 0 when it did not come.
uintptr_t OpenChart(FxSession& user, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.ChooseFromMenu(kMenuChart, 0, step)) return 0;
  const uintptr_t chart = user.Opened(before, "チャート", "RECV 6082 ", step);
  if (!chart) return 0;
  EXPECT_NE(user.server().WaitFor("SEND 6082 "), "") << "the history is answered";
  return user.Click(chart, kLabelX, kLabelY) && user.Settle(chart) ? chart : 0;
}

// The value of the saved chart's first attribute `name`.
std::string Attribute(const std::string& saved, const std::string& name) {
  const size_t at = saved.find(name + "\t=\"");
  if (at == std::string::npos) return "?";
  const size_t value = at + name.size() + 3;
  return saved.substr(value, saved.find('"', value) - value);
}

}  // namespace

// The chart menu's chart, its history in: each family of drawing tools is
// drawn from the line-study bar, one figure of each tool in a place of its
// own (the bar returns to the cursor after each figure), pictured, saved
// under the family's name in the save list and erased; each saved chart
// holds that family's figures, each of its own kind.
TEST_P(FxUserPath, DrawsEachFamilyOfToolsOnTheChartAndSavesTheFigures) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_tools_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenChart(user, "chart_tools");
  ASSERT_NE(chart, 0u);
  auto click = [&](uintptr_t window, int x, int y) { return user.Click(window, x, y) && user.Settle(window); };
  // Figures in the chart's price panel, a place for each tool of a family.
  for (const Family& family : Families()) {
    SCOPED_TRACE(family.name);
    std::vector<int> expected;
    int slot = 0;
    for (const Tool& tool : family.tools) {
      SCOPED_TRACE(tool.name);
      const int left = 100 + 88 * (slot % 5), top = 204 + 130 * (slot / 5);
      ++slot;
      ASSERT_TRUE(click(chart, tool.x, tool.y));
      switch (tool.gesture) {
        case Gesture::Click:
          ASSERT_TRUE(click(chart, left + 40, top + 50));
          break;
        case Gesture::Drag:
          ASSERT_TRUE(user.Drag(chart, left, top, chart, left + 80, top + 100));
          break;
        case Gesture::ThreeClicks:
          ASSERT_TRUE(click(chart, left, top + 100));
          ASSERT_TRUE(click(chart, left + 40, top));
          ASSERT_TRUE(click(chart, left + 80, top + 100));
          break;
        case Gesture::Text:
          ASSERT_TRUE(click(chart, left, top + 40));
          ASSERT_TRUE(user.Type(chart, "memo"));
          ASSERT_TRUE(user.Key(chart, kKeyReturn));
          break;
      }
      ASSERT_TRUE(user.Settle(chart));
      expected.push_back(tool.code);
    }
    user.Picture(std::string("chart_tools_") + family.name);
    // Saved under the family's name.
    const std::string saved = SaveChart(user, chart, family.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FigureKinds(saved), expected) << saved;
    if (std::find(expected.begin(), expected.end(), 9) != expected.end()) {
      EXPECT_NE(saved.find("memo"), std::string::npos) << "the typed text: " << saved;
    }
    // Erased: the next family is drawn on a clean chart.
    ASSERT_TRUE(click(chart, kEraseX, kToolRow2));
  }
  ASSERT_TRUE(click(chart, kCursorX, kToolRow1));
  user.Picture("chart_tools_erased");
  ASSERT_TRUE(user.Close(chart, "chart_tools"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser

namespace fxuser {
namespace {

// The chart-type bar's radios: the time chart's price styles and the charts
// without a time axis, by the chart type's number.
struct ChartType {
  const char* name;
  int x;
  int type;
};
constexpr ChartType kChartTypes[] = {{"line", 116, 1},      {"hlc", 178, 3},      {"ohlc", 238, 4},
                                     {"average", 306, 12},  {"kagi", 378, 5},     {"pointfigure", 444, 7},
                                     {"threeline", 510, 8}, {"reversal", 593, 9}, {"candles", 42, 0}};
// The tool bar's period-type combo, and its list's rows of the period
// types: row i is type i (0 ticks, 3 days), 16 pixels each.
constexpr int kPeriodX = 100, kPeriodY = 60, kPeriodItemX = 40;
constexpr int PeriodItemY(int type) { return 8 + 16 * type; }

// The chart's period type chosen from the tool bar's list: its bars are
// asked for (the history 6081 + type) and answered, and the chart took
// them in.
void ChoosePeriod(FxSession& user, uintptr_t chart, int type) {
  const std::set<uintptr_t> lists = user.Shown("ListBox");
  ASSERT_TRUE(user.Click(chart, kPeriodX, kPeriodY));
  const uintptr_t periods = user.NewWindow(lists, "ListBox");
  ASSERT_NE(periods, 0u) << "the period list drops down";
  ASSERT_TRUE(user.Click(periods, kPeriodItemX, PeriodItemY(type)));
  const std::string code = std::to_string(6081 + type);
  ASSERT_NE(user.server().WaitFor("RECV " + code + " "), "") << "the bars of period " << type << " are asked for";
  ASSERT_NE(user.server().WaitFor("SEND " + code + " "), "");
  ASSERT_TRUE(user.Settle(chart));
}

}  // namespace

// The chart menu's chart, its history in, drawn in each type of the
// chart-type bar (pictured with its axes), a chart without a time axis
// saved: the saved chart keeps its type and comes back so when loaded.
TEST_P(FxUserPath, DrawsTheChartInEachTypeAndKeepsANonTimeType) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_types_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenChart(user, "chart_types");
  ASSERT_NE(chart, 0u);
  // Day bars, whose moves show each type's shape.
  ASSERT_NO_FATAL_FAILURE(ChoosePeriod(user, chart, 3));
  for (const ChartType& type : kChartTypes) {
    SCOPED_TRACE(type.name);
    ASSERT_TRUE(user.Click(chart, type.x, kTypeRow));
    ASSERT_TRUE(user.Settle(chart));
    user.Picture(std::string("chart_type_") + type.name);
    if (type.type == 5) {
      const std::string saved = SaveChart(user, chart, type.name);
      EXPECT_EQ(Attribute(saved, "chart-shape"), std::to_string(type.type)) << saved;
    }
  }
  ASSERT_TRUE(user.Close(chart, "chart_types"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser

namespace fxuser {
namespace {

// The middles of the type bar's candle and line radios' circles, in the
// chart screen's client coordinates.
constexpr int kCandleRadioX = 11, kLineRadioX = 91;

// The pixels around the client point (x, y) of the screen at `origin`
// that differ between two pictures: a radio's circle, checked or not.
int CircleDiffers(const fs::path& a, const fs::path& b, const QPoint& origin, int x, int y) {
  const QImage first(QString::fromStdString(a.string())), second(QString::fromStdString(b.string()));
  int differ = 0;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      const QPoint p = origin + QPoint(x + dx, y + dy);
      if (first.valid(p) && second.valid(p) && first.pixel(p) != second.pixel(p)) ++differ;
    }
  return first.isNull() || second.isNull() ? -1 : differ;
}

}  // namespace

// A tick chart is drawn as a line: the candle chart of the chart menu,
// switched to ticks in the tool bar's period list, checks the type bar's
// line radio as a click on it does, and the candles' radio no longer. The
// chart screen is pictured in a window of its own, where its place on the
// screen is known.
TEST_P(FxDesktopUserPath, TheTypeBarShowsTheLineATickChartIsDrawnAs) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "the screen's place is the window manager's window";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("chart_tick_type", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenChart(user, "chart_tick_type");
  ASSERT_NE(chart, 0u);
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  const qntest::XWindows::Id screen = user.OnDesktopTitled("チャート");
  ASSERT_NE(screen, 0u) << "the chart screen in a window of its own";
  const qntest::XWindows::Window w = user.Desktop().Describe(screen);
  const QPoint origin(w.x, w.y);
  // The line chosen by its radio, and the candles again.
  ASSERT_TRUE(user.Click(chart, kLineRadioX, kTypeRow) && user.Settle(chart));
  const fs::path line = user.PictureFile("line_chosen");
  ASSERT_TRUE(user.Click(chart, kCandleRadioX, kTypeRow) && user.Settle(chart));
  const fs::path candles = user.PictureFile("candles_chosen");
  ASSERT_GT(CircleDiffers(line, candles, origin, kLineRadioX, kTypeRow), 0) << "the radios pictured where they lie";
  // Ticks from the period list.
  ASSERT_NO_FATAL_FAILURE(ChoosePeriod(user, chart, 0));
  EXPECT_TRUE(PicturedOnceItShows(user, "ticks", [&](const fs::path& p) {
    return CircleDiffers(line, p, origin, kLineRadioX, kTypeRow) == 0 &&
           CircleDiffers(line, p, origin, kCandleRadioX, kTypeRow) == 0;
  })) << "the line's radio checked, the candles' not";
  ASSERT_TRUE(user.Close(chart, "chart_tick_type"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
