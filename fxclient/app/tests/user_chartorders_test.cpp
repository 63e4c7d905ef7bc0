// The FX chart screen beside the order screens, as a user trades with it
// open: the order lines follow the account's orders without a reload, a
// new order's as well as one amended by dragging its line; the caption's
// tools open the data window and export the chart's bars; a compared pair
// is drawn with the main one and comes back with it after a reload.
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>

#include "UserPath.h"
#include "platform/sjis.h"
#include "qntest/WorkbookSheet.h"

namespace fxuser {
namespace {

// On the X screen: the chart's plot area of a chart screen opened first
// (columns and rows of the picture), a label of the screen's tool bar in
// its client coordinates (a click there only activates the screen), and
// the amend screen's amend button.
constexpr int kPlotLeft = 230, kPlotRight = 690, kPlotTop = 300, kPlotBottom = 800;
constexpr int kChartLabelX = 30, kChartLabelY = 36;
constexpr int kAmendX = 480, kAmendY = 474;
// The chart screens' tools (in the caption of a chart screen, from the
// screen file every chart screen imports, or beside the multi-chart page's
// bars), clicked by their names: the chart list, the indicator tree, the
// data window and the export.
constexpr const char* kChartList = "btnChartList";
constexpr const char* kToolSeries = "btnToolSeries";
constexpr const char* kDataWindow = "btnDataWnd";
constexpr const char* kExport = "btnExport";
// The chart list's line chart row and the indicator tree's rows (the
// middle of the first and the rows' height: every row holds Japanese,
// whose font makes the rows taller than rows of Latin letters), in their
// windows' client coordinates.
constexpr int kRowX = 60, kLineRowY = 28, kTreeFirstRowY = 8, kTreeRowHeight = 18;

// The row of the series `name` in the indicator tree as it opens: the
// tree shows the installation's first group open, under its own row, with
// its series in the order of their names (ignoring case, as the tree sorts
// them). -1 when the group has no such series.
int TreeRowOf(const fs::path& installation, int group, const std::string& name) {
  std::ifstream in(installation / "Chart/EDI/Indicator.crt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::regex entry("<SERIES type=\"(_INDICATOR|_ACCUMVOL)\"[^>]* group-id=\"([0-9]+)\" name=\"([^\"]+)\"");
  QStringList names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
    if (std::stoi((*it)[2]) == group) names << QString::fromStdString(platform::SjisToUtf8((*it)[3].str()));
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  const qsizetype at = names.indexOf(QString::fromStdString(name));
  return at < 0 ? -1 : static_cast<int>(at) + 1;
}

// An empty place of the main window's screen area, in its client
// coordinates.
constexpr int kEmptyMainX = 900, kEmptyMainY = 700;
// A point of the chart's bars, in the chart screen's coordinates.
constexpr int kBarsX = 400, kBarsY = 250;
// A point on the bars of the multi-chart screen's first tab's page, in the
// screen's client coordinates.
constexpr POINT kPageBarsAt{420, 350};
// The amendment's confirmation: its amend button.
constexpr int kAmendOrderX = 455, kAmendOrderY = 476;
// On the X screen: the columns of the left value axis's box of the last
// price, where the chart screen opened first draws it.
constexpr int kLastPriceBoxLeft = 152, kLastPriceBoxRight = 196;
// The column after the right edge of every box on that axis.
constexpr int kBoxesRightEdge = 212;
// The chart's first history request (the minute bars of the bid) and the
// newest of its bars that every width of the chart shows.
constexpr int kChartHistoryCode = 6082;
constexpr int kNewestBarsShown = 30;

// The prices of the order lines the chart drew last after the log's
// position `from` ("" none yet), as the chart module tells them.
std::string OrderLinesAfter(FxSession& user, size_t from) {
  const std::string log = user.Log(), mark = "order lines drawn:";
  const size_t at = log.rfind(mark);
  if (at == std::string::npos || at < from) return "?";
  const size_t end = log.find('\n', at);
  std::string prices = log.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
  while (!prices.empty() && (prices.back() == '\r' || prices.back() == ' ')) prices.pop_back();
  while (!prices.empty() && prices.front() == ' ') prices.erase(0, 1);
  return prices;
}

// Where the picture of the X screen shows the main window's top left
// corner (the screen around it is black) and the row of the chart's order
// line (its green dashes) between the columns `left` and `right`, both
// found from the picture; -1 where not found.
struct LineInPicture {
  int originX = -1, originY = -1, row = -1;
};
LineInPicture FindOrderLine(const fs::path& picture, int left, int right, int top, int bottom) {
  LineInPicture found;
  const QImage image(QString::fromStdString(picture.string()));
  if (image.isNull()) return found;
  auto dark = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
  for (int x = 0; x < image.width() && found.originX < 0; ++x)
    if (!dark(x, image.height() / 3)) found.originX = x;
  for (int y = 0; y < image.height() && found.originY < 0; ++y)
    if (!dark(image.width() / 3, y)) found.originY = y;
  int best = 0;
  for (int y = top; y < bottom && y < image.height(); ++y) {
    int green = 0;
    for (int x = left; x < right && x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      green += qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100 ? 1 : 0;
    }
    if (green > best) best = green, found.row = y;
  }
  return found;
}

// The rows of the boxes the picture's left value axis shows between the
// rows top and bottom in the colours `inBox` takes, from the top: the
// first and last row of each. A box's row is in its colour in the twelve
// columns from `left`, where no text of it lies.
std::vector<std::pair<int, int>> BoxRows(const fs::path& picture, int left, int top, int bottom,
                                         const std::function<bool(QRgb)>& inBox) {
  const QImage image(QString::fromStdString(picture.string()));
  std::vector<std::pair<int, int>> boxes;
  bool within = false;
  for (int y = top; y < bottom && y < image.height(); ++y) {
    int coloured = 0;
    for (int x = left; x < left + 12 && x < image.width(); ++x)
      coloured += inBox(image.pixel(x, y)) ? 1 : 0;
    const bool row = coloured >= 2;
    if (row && !within) boxes.push_back({y, y});
    if (row) boxes.back().second = y;
    within = row;
  }
  return boxes;
}

// The boxes in the last price's red, at their left edge.
std::vector<std::pair<int, int>> LastValueBoxRows(const fs::path& picture, int top, int bottom) {
  return BoxRows(picture, kLastPriceBoxLeft, top, bottom,
                 [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80; });
}

// The boxes of any colour (not grey, black or white), at their right
// edge beside the chart, which boxes of every text width share.
std::vector<std::pair<int, int>> ColouredBoxRows(const fs::path& picture, int top, int bottom) {
  return BoxRows(picture, kBoxesRightEdge - 12, top, bottom, [](QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 80;
  });
}

// Where the picture's left value axis shows the box of the last price:
// the middle row of its red; -1 where not found.
int LastPriceRow(const fs::path& picture, int top, int bottom) {
  const std::vector<std::pair<int, int>> boxes = LastValueBoxRows(picture, top, bottom);
  return boxes.empty() ? -1 : (boxes.front().first + boxes.back().second) / 2;
}

// A price the chart's scale shows, below the market, from the bars the
// peer gives the chart: half way between the lowest low of its newest bars
// (which may lie on the scale's edge) and their newest close, the last
// price, which goes into `close`.
std::string APriceOnTheChartsScale(Server& server, std::string* close) {
  const std::vector<std::string> bars = server.Ask("dump history " + std::to_string(kChartHistoryCode) +
                                                   " 3USD/JPY " + std::to_string(kNewestBarsShown) + " 0 1");
  long lowest = 0, newest = 0;
  for (const std::string& bar : bars) {
    long low = 0, last = 0;
    if (std::sscanf(bar.c_str(), "BAR %*d %*d %*d %*d %*d %ld %ld", &low, &last) != 2) continue;
    if (newest == 0) newest = last;
    if (lowest == 0 || low < lowest) lowest = low;
  }
  auto price = [](long units) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%03ld", units / 1000, units % 1000);
    return std::string(text);
  };
  if (close) *close = newest ? price(newest) : "";
  return lowest ? price((lowest + newest) / 2) : "";
}

// The chart menu's chart, opened and drawn; 0 when it did not open.
uintptr_t OpenTheDrawnChart(FxSession& user) {
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  if (!user.ChooseFromMenu(kMenuChart, 0, "chart")) return 0;
  const uintptr_t chart = user.Opened(before, "チャート", "RECV 8603 ", "chart");
  if (!chart) return 0;
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) != "?"; })) << "the chart is drawn";
  return user.Settle() ? chart : 0;
}

// The chart closed: the windows it opened go with it. The window that had
// the keys went: a click on the main window's empty screen area makes it
// the active one again before the program quits.
void CloseTheChartWith(FxSession& user, uintptr_t chart, std::initializer_list<uintptr_t> windows) {
  ASSERT_TRUE(user.Close(chart, "chart"));
  for (uintptr_t window : windows)
    EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(window)); })) << "goes with its chart";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kEmptyMainX, kEmptyMainY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The confirmation `confirm` of a limit order of the chart's pair at
// `price`, from the new order screen `order`, given: the order (`request`
// at the peer) is taken and the chart draws its line; the order screen is
// closed.
void OrderTheChartShows(FxSession& user, uintptr_t order, uintptr_t confirm, const std::string& price,
                        const char* request) {
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor(request), "") << "the order itself";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", "order_done"), "注文を受け付けました。");
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) == price; }))
      << "the new order's line: " << OrderLinesAfter(user, logged);
  ASSERT_TRUE(user.Close(order, "new_order"));
}

// A limit order of the chart's pair at `price` placed from the new order
// screen (which asks `opening` as it opens) and taken: the chart draws its
// line.
void PlaceAnOrderTheChartShows(FxSession& user, const std::string& price, const char* opening = "RECV 2704 ") {
  uintptr_t order = 0, confirm = 0;
  ASSERT_NO_FATAL_FAILURE(ConfirmALimitOrder(user, price, &order, &confirm, opening));
  ASSERT_NO_FATAL_FAILURE(OrderTheChartShows(user, order, confirm, price, "RECV 8061 "));
}

// A price of three decimals `pips` thousandths below `price`.
std::string PipsBelow(const std::string& price, int pips) {
  const long units = std::lround(std::strtod(price.c_str(), nullptr) * 1000) - pips;
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%03ld", units / 1000, units % 1000);
  return text;
}

// An edition of the client, by its market, the test server's broker
// switch (none when null) and its site.
struct ChartEdition {
  const char *name, *market, *broker, *site;
};
constexpr ChartEdition kPlainChart{"plain", "", nullptr, ""}, kOtcChart{"otc", "2", "set market2 otc", ""},
    kVmotcChart{"vmotc", "2", "set market2 vmotc", "7"};

void StartEdition(FxSession& user, const ChartEdition& e) {
  std::vector<std::string> switches;
  if (e.broker) switches.push_back(e.broker);
  user.Start(e.market, switches, e.site);
}

}  // namespace

// An edition's amendment of an order: the request its amend screen asks
// as it opens, that screen's confirm button, the check its confirmation
// asks and that confirmation's amend button (client coordinates), and the
// amendment itself.
struct Amendment {
  const char* inquiry;
  POINT confirm;
  const char* check;
  POINT amend;
  const char* request;
};
constexpr Amendment kPlainAmendment{"RECV 8461 ", {kAmendX, kAmendY}, "RECV 8165 ", {kAmendOrderX, kAmendOrderY},
                                    "RECV 8065 "};
constexpr Amendment kVmotcAmendment{"RECV 8816 ", {324, 522}, "RECV 8180 ", {324, 499}, "RECV 8080 "};

// On the X screen, the chart screen `chart` drawing the line of the one
// order, at `price`: the line is dragged where the last picture shows it,
// up half the way to the last price's box (or 40 pixels down when it lies
// at the last price). The chart asks the order and opens the amend screen
// on the dragged price, still below the market, whose amendment is taken;
// the line is then drawn at the order's new price, the one the book holds.
void DragTheLineToAmendIt(FxSession& user, uintptr_t chart, const std::string& price, const Amendment& a,
                          const std::string& step) {
  const LineInPicture line = FindOrderLine(user.LastPicture(), kPlotLeft, kPlotRight, kPlotTop, kPlotBottom);
  ASSERT_GE(line.row, 0) << "the order line in the picture";
  ASSERT_GE(line.originX, 0);
  const int lastRow = LastPriceRow(user.LastPicture(), kPlotTop, kPlotBottom);
  ASSERT_GE(lastRow, 0) << "the last price's box in the picture";
  const int move = line.row - lastRow >= 20 ? -(line.row - lastRow) / 2 : 40;
  const uintptr_t main = reinterpret_cast<uintptr_t>(user.Frame());
  const int x = (kPlotLeft + kPlotRight) / 2 - line.originX, y = line.row - line.originY;
  ASSERT_TRUE(user.Click(chart, kChartLabelX, kChartLabelY));
  ASSERT_TRUE(user.Settle());
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Drag(main, x, y, main, x, y + move));
  const uintptr_t amend = user.Opened(before, "注文訂正", a.inquiry, step + "_amend");
  ASSERT_NE(amend, 0u) << "the dragged line opens the amend screen";
  ASSERT_TRUE(user.Settle(amend));
  user.Picture(step + "_amend");
  const uintptr_t check = user.ClickOpens(amend, a.confirm.x, a.confirm.y, a.check, "注文訂正確認", step + "_amend_check");
  ASSERT_NE(check, 0u) << "the amendment's check and its confirmation";
  before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(check, a.amend.x, a.amend.y));
  ASSERT_NE(user.server().WaitFor(a.request), "") << "the amendment itself";
  EXPECT_EQ(user.AnswerBox(before, "注文訂正完了", step + "_amend_done"), "注文の訂正を受け付けました。");
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_FALSE(booked.empty());
  ASSERT_NE(booked[0].find(" WORKING "), std::string::npos) << booked[0];
  EXPECT_EQ(booked[0].find(" " + price + " "), std::string::npos) << "the order moved: " << booked[0];
  std::string now;
  EXPECT_TRUE(user.WaitUntil([&] {
    now = OrderLinesAfter(user, logged);
    return now != "?" && now != price;
  })) << "the line after the amendment: " << now;
  EXPECT_NE(booked[0].find(" " + now + " WORKING "), std::string::npos) << now << " against the book: " << booked[0];
  ASSERT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(amend)); })) << "the amend screen ends";
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_amended");
}

// The chart screen open on USD/JPY while a limit order of that pair is
// placed from the new order screen: once the order is taken, the chart
// asks the account's orders again and draws the new order's line, with no
// reload of the pair. On the X screen the line is then dragged to another
// price and the amendment given in the amend screen it opens: once that is
// taken the line is drawn at the order's new price.
TEST_P(FxUserPath, TheChartsOrderLinesFollowTheOrdersPlaced) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_orders_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 0, "chart"));
  const uintptr_t chart = user.Opened(before, "チャート", "RECV 8603 ", "chart");
  ASSERT_NE(chart, 0u);
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) == ""; })) << "no order yet";
  ASSERT_TRUE(user.Settle());
  user.Picture("chart_no_order");

  // The order's price is one the chart's scale shows at any hour, among
  // its newest bars and below the market.
  ASSERT_TRUE(user.server().Seen("RECV " + std::to_string(kChartHistoryCode) + " ")) << "the chart's bars";
  const std::string price = APriceOnTheChartsScale(user.server(), nullptr);
  ASSERT_FALSE(price.empty()) << "the chart's bars at the peer";
  ASSERT_NO_FATAL_FAILURE(PlaceAnOrderTheChartShows(user, price));
  ASSERT_TRUE(user.Settle());
  user.Picture("chart_with_order");
  if (display.xscreen) {
    ASSERT_NO_FATAL_FAILURE(DragTheLineToAmendIt(user, chart, price, kPlainAmendment, "chart"));
  }
  ASSERT_TRUE(user.Close(chart, "chart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The OTC broker's chart follows a new order as the plain edition's chart
// does: the order placed from the new order screen while the chart is open
// draws its line there with no reload of the pair.
TEST_P(FxUserPath, TheOTCChartsOrderLinesFollowTheOrdersPlaced) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("otc_chart_orders_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 0, "otc_chart"));
  const uintptr_t chart = user.Opened(before, "チャート", "RECV 8603 ", "otc_chart");
  ASSERT_NE(chart, 0u);
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) == ""; })) << "no order yet";
  ASSERT_TRUE(user.Settle());
  const std::string price = APriceOnTheChartsScale(user.server(), nullptr);
  ASSERT_FALSE(price.empty()) << "the chart's bars at the peer";
  // The broker's new order screen asks its own transaction as it opens.
  ASSERT_NO_FATAL_FAILURE(PlaceAnOrderTheChartShows(user, price, "RECV 2807 "));
  ASSERT_TRUE(user.Settle());
  user.Picture("otc_chart_with_order");
  ASSERT_TRUE(user.Close(chart, "otc_chart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's chart follows a new order as the plain edition's
// chart does. Its new order screen opens on the streaming tab; the limit
// order placed on its single tab a pip below the last price is confirmed
// and taken, and the chart draws its line with no reload of the pair. On
// the X screen the value axis shows the last price's box and the order's,
// at nearly one value, one above the other, each whole; the line dragged
// opens the broker's amend screen, whose amendment moves the order and
// its line.
TEST_P(FxUserPath, TheVMOTCChartsOrderLinesFollowTheOrdersPlaced) {
  // The new order screen's single tab and its price.
  constexpr int kVmotcSingleTabX = 135, kVmotcTabsY = 114, kVmotcPriceX = 170, kVmotcPriceY = 220;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_chart_orders_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7"));
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 0, "vmotc_chart"));
  const uintptr_t chart = user.Opened(before, "チャート", nullptr, "vmotc_chart");
  ASSERT_NE(chart, 0u);
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) == ""; })) << "no order yet";
  ASSERT_TRUE(user.Settle());
  std::string last;
  ASSERT_FALSE(APriceOnTheChartsScale(user.server(), &last).empty()) << "the chart's bars at the peer";
  const std::string price = PipsBelow(last, 1);
  const std::set<uintptr_t> shown = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(shown, "新規注文", "RECV 2807 ", "vmotc_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Settle(order));
  ASSERT_TRUE(user.Click(order, kVmotcSingleTabX, kVmotcTabsY));
  ASSERT_TRUE(user.Settle(order));
  ASSERT_TRUE(user.Click(order, kVmotcPriceX, kVmotcPriceY));
  ASSERT_TRUE(user.Type(order, price));
  ASSERT_TRUE(user.Settle(order));
  const POINT confirmAt = user.Middle(order, "btnOrder");
  const uintptr_t confirm =
      user.ClickOpens(order, confirmAt.x, confirmAt.y, "RECV 8171 ", "注文確認", "vmotc_order_confirmation");
  ASSERT_NE(confirm, 0u);
  ASSERT_NO_FATAL_FAILURE(OrderTheChartShows(user, order, confirm, price, "RECV 8071 "));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_chart_with_order");
  if (display.xscreen) {
    const std::vector<std::pair<int, int>> boxes = LastValueBoxRows(user.LastPicture(), kPlotTop, kPlotBottom);
    ASSERT_EQ(boxes.size(), 2u) << "the last price's box and the order's, apart";
    EXPECT_EQ(boxes[0].second - boxes[0].first, boxes[1].second - boxes[1].first) << "both whole";
    EXPECT_GT(boxes[0].second - boxes[0].first, 10) << "a box's height";
    ASSERT_NO_FATAL_FAILURE(DragTheLineToAmendIt(user, chart, price, kVmotcAmendment, "vmotc_chart"));
  }
  ASSERT_TRUE(user.Close(chart, "vmotc_chart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The chart screens show their texts whole at the large font in the black
// skin: the plain and the VMOTC broker's chart screen, one opened at the
// small font before the change and one opened after it, widen for their
// tool bars' buttons and radios (which ran past the screen's edge), and
// the small font gives the first its room back.
TEST_P(FxDesktopUserPath, TheChartScreensShowTheirTextsWholeAtTheLargeFont) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  for (const ChartEdition& e : {kPlainChart, kVmotcChart}) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("chart_font_") + e.name + "_" + display.name, display.xscreen, display.desktop);
    ASSERT_NO_FATAL_FAILURE(StartEdition(user, e));
    const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
    const auto openChart = [&](const std::string& step) {
      const std::set<uintptr_t> before = user.Shown();
      EXPECT_TRUE(user.ChooseFromMenu(kMenuChart, 0, step));
      const uintptr_t chart = user.Opened(before, "チャート", nullptr, step);
      EXPECT_TRUE(user.Settle());
      return chart;
    };
    // The last chart-type radio of the row, which moves along as the
    // radios before it widen.
    const auto lastType = [&](uintptr_t chart) { return user.Middle(chart, "rdoShape9").x; };
    const uintptr_t first = openChart("chart_small");
    ASSERT_NE(first, 0u);
    const LONG small = lastType(first);
    ASSERT_GE(small, 0) << "the chart screen answers for its controls";
    for (const char* look : {"rdoFntB", "rdoGdi4"}) {
      ASSERT_TRUE(user.ClickControl(frame, look));
      ASSERT_TRUE(user.Settle());
    }
    user.Picture("chart_large_black");
    for (const std::string& cut : user.CutTexts(first)) ADD_FAILURE() << "opened before: " << cut;
    EXPECT_GT(lastType(first), small) << "the row widened for its texts";
    const uintptr_t second = openChart("chart_opened_large");
    ASSERT_NE(second, 0u) << "opened at the large font, its texts are checked as it opens";
    ASSERT_TRUE(user.Close(second, "chart_opened_large"));
    for (const char* look : {"rdoFntS", "rdoGdi1"}) {
      ASSERT_TRUE(user.ClickControl(frame, look));
      ASSERT_TRUE(user.Settle());
    }
    user.Picture("chart_small_again");
    for (const std::string& cut : user.CutTexts(first)) ADD_FAILURE() << "back at the small font: " << cut;
    EXPECT_EQ(lastType(first), small) << "the small font gives the room back";
    ASSERT_TRUE(user.Close(first, "chart_small"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The multi-chart screen's pages, added to its tab control after the
// screen is made, show their texts whole at the large font in every
// edition: the page opened at the small font widens for its side column
// (チャート一覧 … Excel出力, which were cut), a tab added at the large font
// opens whole, the small font gives the page its room back, and the screen
// opened at the large font opens whole.
TEST_P(FxDesktopUserPath, TheMultiChartsPagesShowTheirTextsWholeAtEitherFont) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  for (const ChartEdition& e : {kPlainChart, kOtcChart, kVmotcChart}) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("multichart_font_") + e.name + "_" + display.name, display.xscreen, display.desktop);
    ASSERT_NO_FATAL_FAILURE(StartEdition(user, e));
    const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 1, "multichart"));
    const uintptr_t multi = user.Opened(before, "マルチチャート", nullptr, "multichart");
    ASSERT_NE(multi, 0u);
    // The side column moves along as the bars left of it widen; the
    // screen's window widens with them.
    const RECT small = user.ControlRect(multi, "btnExport"), smallScreen = user.ControlRect(multi, "");
    ASSERT_GE(small.left, 0) << "the page answers for its side column";
    // The room between the side column and the page's right edge, and
    // between the tab and the screen's, which the large font keeps.
    const auto rooms = [&](uintptr_t screen) {
      return std::to_string(user.ControlRect(screen, "page").right - user.ControlRect(screen, "btnExport").right) +
             " and " + std::to_string(user.ControlRect(screen, "").right - user.ControlRect(screen, "kvc_tabctrl").right);
    };
    const std::string room = rooms(multi);
    EXPECT_EQ(room, "4 and 2") << "the side column and the tab keep off the edges";
    const auto font = [&](const char* size, const char* step) {
      ASSERT_TRUE(user.ClickControl(frame, size));
      ASSERT_TRUE(user.Settle());
      user.Picture(std::string("multichart_") + step);
      for (const std::string& cut : user.CutTexts(multi)) ADD_FAILURE() << step << ": " << cut;
    };
    ASSERT_NO_FATAL_FAILURE(font("rdoFntB", "large"));
    EXPECT_GT(user.ControlRect(multi, "btnExport").left, small.left) << "the side column moved along";
    const RECT largeScreen = user.ControlRect(multi, "");
    EXPECT_GT(largeScreen.right, smallScreen.right) << "the screen widened";
    EXPECT_EQ(rooms(multi), room) << "the side column and the tab keep off the widened edges";
    ASSERT_TRUE(user.ClickControl(multi, "btnAddTab"));
    ASSERT_TRUE(user.Settle());
    user.Picture("multichart_tab_added_large");
    for (const std::string& cut : user.CutTexts(multi)) ADD_FAILURE() << "added at the large font: " << cut;
    EXPECT_EQ(rooms(multi), room) << "added at the large font";
    ASSERT_NO_FATAL_FAILURE(font("rdoFntS", "small_again"));
    EXPECT_EQ(user.ControlRect(multi, "btnExport").left, small.left) << "the small font gives the room back";
    EXPECT_EQ(user.ControlRect(multi, "").right, smallScreen.right);
    ASSERT_TRUE(user.Close(multi, "multichart"));
    // Opened at the large font, its pages are checked as it opens.
    ASSERT_TRUE(user.ClickControl(frame, "rdoFntB"));
    ASSERT_TRUE(user.Settle());
    const std::set<uintptr_t> closed = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 1, "multichart_opened_large"));
    const uintptr_t opened = user.Opened(closed, "マルチチャート", nullptr, "multichart_opened_large");
    ASSERT_NE(opened, 0u);
    EXPECT_EQ(user.ControlRect(opened, "").right, largeScreen.right) << "as wide as the one widened";
    EXPECT_EQ(rooms(opened), room) << "opened at the large font";
    ASSERT_TRUE(user.Close(opened, "multichart_opened_large"));
    ASSERT_TRUE(user.ClickControl(frame, "rdoFntS"));
    ASSERT_TRUE(user.Settle());
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The multi-chart screen's chart, in a page of its tab control, follows
// a new order as the single chart does.
TEST_P(FxUserPath, TheMultiChartsOrderLinesFollowTheOrdersPlaced) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("multichart_orders_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 1, "multichart"));
  const uintptr_t multi = user.Opened(before, "マルチチャート", "RECV 8603 ", "multichart");
  ASSERT_NE(multi, 0u);
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) == ""; })) << "no order yet";
  ASSERT_NO_FATAL_FAILURE(PlaceAnOrderTheChartShows(user, "156.050"));
  ASSERT_TRUE(user.Settle());
  user.Picture("multichart_with_order");
  ASSERT_TRUE(user.Close(multi, "multichart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

namespace {

// On the X screen: the pixels of the data window (which opens at 100, 100
// of the screen, 250 wide) in the colour of a rising or a falling bar, in
// which it writes the rows of a bar.
int DataWindowRowPixels(const fs::path& picture) {
  const QImage image(QString::fromStdString(picture.string()));
  int coloured = 0;
  for (int y = 100; y < 360 && y < image.height(); ++y)
    for (int x = 100; x < 350 && x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const bool red = qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
      const bool blue = qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90;
      coloured += red || blue ? 1 : 0;
    }
  return coloured;
}

// The pixels of the data window that differ between two pictures.
int DataWindowChanges(const fs::path& one, const fs::path& other) {
  const QImage before(QString::fromStdString(one.string())), after(QString::fromStdString(other.string()));
  int changed = 0;
  for (int y = 100; y < 360 && y < before.height() && y < after.height(); ++y)
    for (int x = 100; x < 350 && x < before.width() && x < after.width(); ++x)
      changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
  return changed;
}

// The data window just opened for the chart screen `chart` lists a bar at
// once (the newest: the pointer has not rested on the bars yet); the
// pointer over the bars at `barsAt` (the screen's client coordinates) makes
// it list that bar instead. Pictured on the X screen.
void TheDataWindowListsTheBars(FxSession& user, uintptr_t chart, bool xscreen, POINT barsAt) {
  ASSERT_TRUE(user.Settle());
  fs::path opened;
  if (xscreen) {
    EXPECT_TRUE(PicturedOnceItShows(user, "data_window_newest",
                                    [&](const fs::path& p) { return DataWindowRowPixels(p) > 150; }))
        << "the data window lists the newest bar as it opens";
    opened = user.LastPicture();
  }
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(chart), WM_MOUSEMOVE, 0, MAKELPARAM(barsAt.x, barsAt.y)));
  ASSERT_TRUE(user.Settle());
  if (!xscreen) return;
  EXPECT_TRUE(PicturedOnceItShows(user, "data_window_hovered", [&](const fs::path& p) {
    return DataWindowChanges(opened, p) > 20 && DataWindowRowPixels(p) > 150;
  })) << "the rows of the bar under the pointer";
}

}  // namespace

// The data window follows the chart the pointer is over: opened from the
// chart screen and listing its bar, it lists the multi-chart screen's bar
// once the pointer moves over that screen's bars.
TEST_P(FxUserPath, TheDataWindowListsTheBarOfTheChartUnderThePointer) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("data_window_follows_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(chart, kDataWindow));
  const uintptr_t data = user.Opened(before, "データウィンドウ", nullptr, "data_window");
  ASSERT_NE(data, 0u) << "the data window opens";
  ASSERT_NO_FATAL_FAILURE(TheDataWindowListsTheBars(user, chart, display.xscreen, {kBarsX, kBarsY}));
  const fs::path first = display.xscreen ? user.LastPicture() : fs::path();

  before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 1, "multichart"));
  const uintptr_t multi = user.Opened(before, "マルチチャート", nullptr, "multichart");
  ASSERT_NE(multi, 0u);
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) != "?"; })) << "the multi-chart is drawn";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(multi), WM_MOUSEMOVE, 0, MAKELPARAM(kPageBarsAt.x, kPageBarsAt.y)));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(data))) << "the data window stays open";
  if (display.xscreen) {
    EXPECT_TRUE(PicturedOnceItShows(user, "data_window_second_chart", [&](const fs::path& p) {
      return DataWindowChanges(first, p) > 20 && DataWindowRowPixels(p) > 150;
    })) << "the rows of the multi-chart screen's bar";
  }
  ASSERT_TRUE(user.Close(multi, "multichart"));
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {data}));
}

// The chart screen's caption tools as a user tries them once the chart
// has drawn its bars: the data window opens beside the chart, and the
// export writes the bars into a workbook in the user's own folder for the
// desktop's spreadsheet program (none is driven here: the workbook is read
// back).
TEST_P(FxDesktopUserPath, TheChartsCaptionToolsOpenTheDataWindowAndExportTheBars) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("chart_caption_") + display.name, display.xscreen, display.desktop);
  // The program's temporary folder is the session's own: its workbook is
  // not another run's.
  const fs::path temporary = user.Installation().parent_path() / "tmp";
  fs::create_directories(temporary);
  const char* inherited = std::getenv("TMPDIR");
  const std::string kept = inherited ? inherited : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  user.Start();
  if (inherited) ::setenv("TMPDIR", kept.c_str(), 1);
  else ::unsetenv("TMPDIR");
  if (::testing::Test::HasFatalFailure()) return;
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(chart, kDataWindow));
  const uintptr_t data = user.Opened(before, "データウィンドウ", nullptr, "data_window");
  ASSERT_NE(data, 0u) << "the data window opens";
  ASSERT_NO_FATAL_FAILURE(TheDataWindowListsTheBars(user, chart, display.xscreen, {kBarsX, kBarsY}));

  const fs::path folder = temporary / ("qn-chart-" + std::to_string(::getuid()));
  auto workbooks = [&] {
    std::set<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
      if (entry.path().extension() == ".xlsx") found.insert(entry.path());
    return found;
  };
  const std::set<fs::path> earlier = workbooks();
  ASSERT_TRUE(user.ClickControl(chart, kExport));
  fs::path written;
  EXPECT_TRUE(user.WaitUntil([&] {
    for (const fs::path& p : workbooks())
      if (!earlier.count(p) && !qntest::SheetXml(p.string()).empty()) written = p;
    return !written.empty();
  })) << "a workbook in " << folder;
  if (!written.empty()) {
    const std::string texts = qntest::SharedStringsXml(written.string());
    EXPECT_NE(texts.find("USD/JPY"), std::string::npos) << "the pair heads its bars: " << texts.substr(0, 400);
    EXPECT_NE(texts.find("/"), std::string::npos) << "the bars' dates";
    fs::remove(written);
  }
  ASSERT_TRUE(user.Settle());
  user.Picture("exported");
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {data}));
}

namespace {

// Where a chart screen kind draws its bars on the X screen when it is the
// first screen opened (columns and rows of the picture).
struct PlotArea {
  int left, right, top, bottom;
};
constexpr PlotArea kChartPlot{kPlotLeft, kPlotRight, kPlotTop, kPlotBottom};

// The pixels of the plot area that differ between two pictures.
int PlotPixelsChanged(const fs::path& first, const fs::path& second, const PlotArea& plot) {
  const QImage a(QString::fromStdString(first.string())), b(QString::fromStdString(second.string()));
  int changed = 0;
  for (int y = plot.top; y < plot.bottom && y < a.height() && y < b.height(); ++y)
    for (int x = plot.left; x < plot.right && x < a.width() && x < b.width(); ++x)
      changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return changed;
}

// The pixels of the picture's plot area in the down candles' blue.
int BlueCandlePixels(const fs::path& picture, const PlotArea& plot) {
  const QImage image(QString::fromStdString(picture.string()));
  int blue = 0;
  for (int y = plot.top; y < plot.bottom && y < image.height(); ++y)
    for (int x = plot.left; x < plot.right && x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      blue += qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 80 ? 1 : 0;
    }
  return blue;
}

// The chart screen `chart`, its bars drawn: its chart list opens from its
// tool, a double click on the list's line chart draws the chart as a line;
// its indicator tree opens from its tool, a double click on the
// Bollinger bands (found by their name) adds them to the chart by that
// name. On the X screen the pictures of the plot area `plot` show both.
// Both windows go with the chart.
void UseTheSideWindows(FxSession& user, uintptr_t chart, bool xscreen, const PlotArea& plot) {
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(chart, kChartList));
  const uintptr_t list = user.Opened(before, "チャート一覧", nullptr, "chart_list");
  ASSERT_NE(list, 0u) << "the chart list opens";
  ASSERT_TRUE(user.Settle());
  user.Picture("chart_list");
  const int candles = xscreen ? BlueCandlePixels(user.LastPicture(), plot) : 0;
  ASSERT_TRUE(user.DoubleClick(list, kRowX, kLineRowY));
  ASSERT_TRUE(user.Settle());
  if (xscreen) {
    EXPECT_GT(candles, 100) << "the candles before";
    EXPECT_TRUE(PicturedOnceItShows(user, "chart_list_line",
                                    [&](const fs::path& p) { return BlueCandlePixels(p, plot) < candles / 10; }))
        << "a line in place of the candles";
  }

  before = user.Shown();
  ASSERT_TRUE(user.ClickControl(chart, kToolSeries));
  const uintptr_t tree = user.Opened(before, "指標一覧", nullptr, "indicator_tree");
  ASSERT_NE(tree, 0u) << "the indicator tree opens";
  ASSERT_TRUE(user.Settle());
  user.Picture("indicator_tree");
  const fs::path without = user.LastPicture();
  const size_t logged = user.Log().size();
  // The bands are a trend indicator, of the first group.
  const int bands = TreeRowOf(user.Installation(), 1, "ボリンジャーバンド");
  ASSERT_GT(bands, 0) << "the bands in the tree's first group";
  ASSERT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY + bands * kTreeRowHeight));
  ASSERT_TRUE(user.Settle());
  // The tree names the series in the installation's Japanese.
  EXPECT_TRUE(user.WaitUntil([&] {
    return user.Log().find("series added:0|65541|" + platform::Utf8ToSjis("ボリンジャーバンド"), logged) !=
           std::string::npos;
  })) << "the bands added by their Japanese name";
  if (xscreen) {
    EXPECT_TRUE(PicturedOnceItShows(user, "indicator_added",
                                    [&](const fs::path& p) { return PlotPixelsChanged(without, p, plot) > 200; }))
        << "the bands drawn over the chart";
  }
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {list, tree}));
}


}  // namespace

// The chart screen's caption opens the chart library's chart list and its
// indicator tree, each in a window of its own beside the screen; a double
// click on the list's first chart type draws the chart in that type, one on
// the tree's first indicator adds it to the chart; both windows go with the
// chart.
TEST_P(FxUserPath, TheChartsCaptionOpensTheChartListAndTheIndicatorTree) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_side_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  ASSERT_NO_FATAL_FAILURE(UseTheSideWindows(user, chart, display.xscreen, kChartPlot));
}

// RSI chosen in the chart's indicator tree, among the oscillators (their
// group opened by a double click, the trend group closed first); the tree
// is returned, 0 when it did not open.
uintptr_t AddRSIFromTheTree(FxSession& user, uintptr_t chart) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.ClickControl(chart, kToolSeries)) return 0;
  const uintptr_t tree = user.Opened(before, "指標一覧", nullptr, "indicator_tree");
  if (!tree || !user.Settle()) return 0;
  // Rows: the trend group (open), the volume group, the oscillators.
  constexpr int kOscillatorGroupRow = 2;
  EXPECT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY) && user.Settle());
  EXPECT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY + kOscillatorGroupRow * kTreeRowHeight) && user.Settle());
  user.Picture("oscillator_group");
  const int rsi = TreeRowOf(user.Installation(), 3, "RSI（相対力指数）");
  EXPECT_GT(rsi, 0) << "RSI among the oscillators";
  const size_t logged = user.Log().size();
  EXPECT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY + (kOscillatorGroupRow + rsi) * kTreeRowHeight));
  EXPECT_TRUE(user.WaitUntil([&] {
    return user.Log().find("series added:0|65564|" + platform::Utf8ToSjis("RSI（相対力指数）"), logged) !=
           std::string::npos;
  })) << "RSI added by its Japanese name";
  return tree;
}

// An oscillator chosen in the indicator tree takes a pane below the bars,
// and its line's last value stands in a box of the line's colour on the
// pane's value axis (beside the axis's labels, pictured on the X screen).
TEST_P(FxUserPath, AnOscillatorFromTheIndicatorTreeShowsItsLastValueOnItsAxis) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_oscillator_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  const uintptr_t tree = AddRSIFromTheTree(user, chart);
  ASSERT_NE(tree, 0u);
  if (display.xscreen) {
    // The line's dark blue (the price's down box is a brighter blue) in
    // the left axis's box columns, below the price pane.
    const auto boxed = [](const fs::path& p) {
      const QImage image(QString::fromStdString(p.string()));
      int inked = 0;
      for (int y = (kPlotTop + kPlotBottom) / 2; y < kPlotBottom && y < image.height(); ++y)
        for (int x = kLastPriceBoxLeft; x < kLastPriceBoxRight && x < image.width(); ++x) {
          const QRgb c = image.pixel(x, y);
          inked += qBlue(c) > 150 && qBlue(c) < 195 && qRed(c) < 60 && qGreen(c) < 60 ? 1 : 0;
        }
      return inked > 100;
    };
    EXPECT_TRUE(PicturedOnceItShows(user, "rsi_added", boxed)) << "the RSI line's last value in its box";
  }
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {tree}));
}

// Two oscillators chosen in the indicator tree, RSI and then the MACD with
// its signal: each takes a pane below the bars, its share of the price
// pane, and the MACD's three last values stand in their boxes whole inside
// the bottom pane's value axis (the second pane took its share of the
// first oscillator's, too low for two boxes).
TEST_P(FxUserPath, TwoOscillatorsEachTakeAPaneTheirValueAxisShowsIn) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_two_oscillators_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  const uintptr_t tree = AddRSIFromTheTree(user, chart);
  ASSERT_NE(tree, 0u);
  constexpr int kOscillatorGroupRow = 2;
  const int macd = TreeRowOf(user.Installation(), 3, "MACD・シグナル");
  ASSERT_GT(macd, 0) << "the MACD among the oscillators";
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY + (kOscillatorGroupRow + macd) * kTreeRowHeight));
  EXPECT_TRUE(user.WaitUntil([&] {
    const size_t added = user.Log().find("series added:0|", logged);
    return added != std::string::npos &&
           user.Log().find("|" + platform::Utf8ToSjis("MACD・シグナル"), added) != std::string::npos;
  })) << "the MACD added by its Japanese name";
  ASSERT_TRUE(user.Settle());
  if (display.xscreen) {
    // The price's box, the RSI's and the MACD's three, one below the other
    // in the left value axis, each as tall as the first: none is cut by the
    // bottom of its pane or of the plot.
    std::vector<std::pair<int, int>> boxes;
    const bool whole = PicturedOnceItShows(user, "two_oscillators", [&](const fs::path& p) {
      const std::vector<std::pair<int, int>> price = LastValueBoxRows(p, kPlotTop, kPlotBottom);
      boxes = price.empty() ? price : ColouredBoxRows(p, price.front().first, kPlotBottom);
      if (boxes.size() != 5) return false;
      for (const auto& [first, last] : boxes)
        if (last - first != boxes.front().second - boxes.front().first) return false;
      return true;
    });
    std::string rows;
    for (const auto& [first, last] : boxes) rows += " " + std::to_string(first) + "-" + std::to_string(last);
    if (!whole) user.Picture("two_oscillators_seen");
    EXPECT_TRUE(whole) << "five whole boxes, the rows of those shown:" << rows;
  }
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {tree}));
}

// The Ichimoku cloud chosen in the indicator tree is drawn translucent:
// the candles it spans show through it (on the X screen, nearly as many of
// the candles' pixels as before it came, and the cloud's own shade).
TEST_P(FxUserPath, TheIchimokuCloudFromTheIndicatorTreeLetsTheCandlesShowThrough) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("chart_ichimoku_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(chart, kToolSeries));
  const uintptr_t tree = user.Opened(before, "指標一覧", nullptr, "indicator_tree");
  ASSERT_NE(tree, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture("indicator_tree");
  const fs::path without = user.LastPicture();
  const auto candlePixels = [](const fs::path& p) {
    const QImage image(QString::fromStdString(p.string()));
    int n = 0;
    for (int y = kPlotTop; y < kPlotBottom && y < image.height(); ++y)
      for (int x = kPlotLeft; x < kPlotRight && x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        n += (qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80) || (qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80);
      }
    return n;
  };
  const int candles = display.xscreen ? candlePixels(without) : 0;
  const int row = TreeRowOf(user.Installation(), 1, "一目均衡表");
  ASSERT_GT(row, 0) << "the cloud among the trend indicators";
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY + row * kTreeRowHeight));
  EXPECT_TRUE(user.WaitUntil([&] {
    return user.Log().find("series added:0|65590|" + platform::Utf8ToSjis("一目均衡表"), logged) != std::string::npos;
  })) << "the cloud added by its Japanese name";
  if (display.xscreen) {
    // The plot changed (the cloud and its lines came) and the candles keep
    // nearly all their pixels: the lines cross some of them, the cloud
    // hides none.
    EXPECT_TRUE(PicturedOnceItShows(user, "ichimoku",
                                    [&](const fs::path& p) { return PlotPixelsChanged(without, p, kChartPlot) > 2000; }))
        << "the cloud drawn";
    EXPECT_GT(candlePixels(user.LastPicture()), candles * 8 / 10) << "the candles show through the cloud, of " << candles;
  }
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {tree}));
}

// Under a window manager, the chart screen in a window of its own (the
// single-window mode) resized twice by the window manager, larger then
// smaller: the chart follows the window each time, and its price pane
// keeps its share of the chart's height beside the RSI pane below it.
TEST_P(FxDesktopUserPath, TheChartScreenResizedTwiceGrowsItsChartAndKeepsItsPanesShares) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "a window manager resizes the window";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("chart_resized", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  const uintptr_t tree = AddRSIFromTheTree(user, chart);
  ASSERT_NE(tree, 0u);
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  const qntest::XWindows x = user.Desktop();
  const qntest::XWindows::Id screen = user.OnDesktopTitled("チャート");
  ASSERT_NE(screen, 0u) << "the chart screen in a window of its own";
  // In a picture: the rows of the chart's candles (the price pane's drawn
  // range) and the row of the time axis's line, below the chart cell's
  // top; the candles' red and blue, the axis line black across the plot.
  struct Measure {
    int top = -1, candlesTop = -1, candlesBottom = -1, axis = -1;
  };
  // The plot lies between the value axes' strips.
  constexpr int kChartCellTop = 158, kPlotFromLeft = 85, kPlotFromRight = 66;
  const auto measure = [&](const fs::path& p, const qntest::XWindows::Window& w) {
    const QImage image(QString::fromStdString(p.string()));
    Measure m;
    m.top = w.y + kChartCellTop;
    const int left = w.x + kPlotFromLeft, right = w.x + w.width - kPlotFromRight;
    for (int y = m.top; y < w.y + w.height && y < image.height(); ++y) {
      int candles = 0, black = 0;
      for (int x = left; x < right && x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        candles += (qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80) ||
                   (qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80);
        black += qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
      }
      if (candles > 0 && m.axis < 0) {
        if (m.candlesTop < 0) m.candlesTop = y;
        m.candlesBottom = y;
      }
      if (black > (right - left) * 9 / 10 && m.candlesTop >= 0 && m.axis < 0) m.axis = y;
    }
    return m;
  };
  qntest::XWindows::Window w = x.Describe(screen);
  user.Picture("chart_window");
  const Measure before = measure(user.LastPicture(), w);
  ASSERT_GE(before.axis, 0) << "the time axis's line";
  ASSERT_GE(before.candlesTop, 0) << "the candles";
  const double share = double(before.candlesBottom - before.top) / (before.axis - before.top);
  EXPECT_LT(share, 0.85) << "a pane below the price's";
  const int windowHeight = w.height, chartHeight = before.axis - before.top;
  int step = 0;
  for (const auto& [dw, dh] : {std::pair{240, 180}, std::pair{-140, -100}}) {
    SCOPED_TRACE(dw > 0 ? "larger" : "smaller");
    const int width = w.width + dw, height = w.height + dh;
    ASSERT_TRUE(user.Pointer({"windowsize", "--sync", std::to_string(screen), std::to_string(width),
                              std::to_string(height)}));
    ASSERT_TRUE(user.WaitUntil([&] {
      w = x.Describe(screen);
      return w.width == width && w.height == height;
    })) << "the window took its new size";
    // The chart grows or shrinks by what the window does.
    const int expected = chartHeight + (height - windowHeight);
    Measure now;
    EXPECT_TRUE(PicturedOnceItShows(user, "chart_resized_" + std::to_string(++step), [&](const fs::path& p) {
      now = measure(p, w);
      return now.candlesTop >= 0 && now.axis >= 0 && std::abs((now.axis - now.top) - expected) <= 2;
    })) << "the chart's height " << (now.axis - now.top) << " for " << expected;
    const double nowShare = double(now.candlesBottom - now.top) / (now.axis - now.top);
    EXPECT_NEAR(nowShare, share, 0.04) << "the price pane's share of the chart: candles " << now.candlesTop << "-"
                                        << now.candlesBottom << " in " << now.top << "-" << now.axis << ", before "
                                        << before.candlesTop << "-" << before.candlesBottom << " in " << before.top
                                        << "-" << before.axis;
  }
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {tree}));
}

// On the X screen: where the client area of the chart screen opened first
// begins in the picture.
constexpr int kChartClientLeft = 145, kChartClientTop = 217;

// The middle of a place of the plot area where the chart draws nothing (a
// square of the background alone, between the grid lines, above the time
// axis), in the chart screen's client coordinates; (-1, -1) when there is
// none.
POINT EmptyPlotPlace(const fs::path& picture, const PlotArea& plot) {
  const QImage image(QString::fromStdString(picture.string()));
  constexpr int kSide = 16;
  std::map<QRgb, int> colours;
  for (int y = plot.top; y < plot.bottom && y < image.height(); y += 4)
    for (int x = plot.left; x < plot.right && x < image.width(); x += 4) ++colours[image.pixel(x, y)];
  if (colours.empty()) return POINT{-1, -1};
  const QRgb background =
      std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const int above = plot.top + (plot.bottom - plot.top) * 2 / 3;
  for (int top = plot.top; top + kSide < above && top + kSide < image.height(); top += kSide / 2)
    for (int left = plot.left; left + kSide < plot.right && left + kSide < image.width(); left += kSide / 2) {
      bool empty = true;
      for (int y = top; empty && y < top + kSide; ++y)
        for (int x = left; empty && x < left + kSide; ++x) empty = image.pixel(x, y) == background;
      if (empty) return POINT{left + kSide / 2 - kChartClientLeft, top + kSide / 2 - kChartClientTop};
    }
  return POINT{-1, -1};
}

// The red pixels (the order and position boxes write in red) in the two
// columns just left of the right axis line of the settings dialog's sample
// chart, which fills the top of the dialog at `dialog` (the X screen's
// coordinates): a box whose text runs under the axis shows there; one
// that ends inside the plot keeps its margin and border there.
int RedAtTheSamplesAxis(const fs::path& picture, const RECT& dialog) {
  const QImage image(QString::fromStdString(picture.string()));
  const int top = std::max<int>(0, dialog.top), bottom = std::min<int>(image.height(), dialog.top + 280);
  const auto dark = [&](int x) {
    int count = 0;
    for (int y = top; y < bottom; ++y) count += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    return count;
  };
  int axis = -1, most = 0;
  for (int x = (dialog.left + dialog.right) / 2; x < dialog.right - 20 && x < image.width(); ++x)
    if (const int count = dark(x); count > most) most = count, axis = x;
  if (axis < 0 || most < (bottom - top) / 2) return -1;
  int red = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = axis - 2; x < axis; ++x) {
      const QRgb c = image.pixel(x, y);
      red += qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90 ? 1 : 0;
    }
  return red;
}

// A point of the plot area drawn in the colour that `is` picks, in the
// chart screen's client coordinates; (-1, -1) when there is none.
POINT PlotPointOf(const fs::path& picture, const PlotArea& plot, const std::function<bool(QRgb)>& is) {
  const QImage image(QString::fromStdString(picture.string()));
  for (int x = (plot.left + plot.right) / 2; x < plot.right && x < image.width(); ++x)
    for (int y = plot.top; y < plot.bottom && y < image.height(); ++y)
      if (is(image.pixel(x, y))) return POINT{x - kChartClientLeft, y - kChartClientTop};
  return POINT{-1, -1};
}

// A right click at the window's client point, as a user's: the pointer
// comes there, the right button goes down (2: the right button held) and
// up.
bool RightClick(FxSession& user, uintptr_t window, POINT at) {
  const HWND target = reinterpret_cast<HWND>(window);
  const LPARAM where = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  return PostMessage(target, WM_MOUSEMOVE, 0, where) && PostMessage(target, WM_RBUTTONDOWN, 2, where) &&
         PostMessage(target, WM_RBUTTONUP, 0, where) && user.Settle();
}

// Keys pressed on the X screen's keyboard (xdotool's names), where the
// chart's pop-up menus take them.
void PressKeys(FxSession& user, const std::vector<std::string>& keys) {
  std::vector<std::string> args{"/usr/bin/xdotool", "key", "--delay", "50"};
  args.insert(args.end(), keys.begin(), keys.end());
  user.Desktop().Run(args);
}

// Presses `keys` in the chart's open menu and waits for the box the chosen
// item shows, a toolkit box and no window of the program's list: the
// program's window on the X screen beside those shown with the menu, once
// it has the keyboard; its picture is `step`. 0 when none came.
qntest::XWindows::Id ChooseAndWaitForTheBox(FxSession& user, const std::vector<std::string>& keys,
                                            const std::string& step) {
  const qntest::XWindows x = user.Desktop();
  const std::vector<qntest::XWindows::Id> withTheMenu = user.ShownOnDesktop();
  PressKeys(user, keys);
  qntest::XWindows::Id box = 0;
  const bool shown = user.WaitUntil([&] {
    for (const qntest::XWindows::Id id : user.ShownOnDesktop())
      if (std::find(withTheMenu.begin(), withTheMenu.end(), id) == withTheMenu.end()) box = id;
    return box != 0 && x.Focus() == box;
  });
  user.Picture(step);
  return shown ? box : 0;
}

// Presses `key` in the box and waits for it to go.
bool AnswerTheBox(FxSession& user, qntest::XWindows::Id box, const std::string& key) {
  PressKeys(user, {key});
  return user.WaitUntil([&] {
    const std::vector<qntest::XWindows::Id> shown = user.ShownOnDesktop();
    return std::find(shown.begin(), shown.end(), box) == shown.end();
  });
}

// A double click on an empty place of the plot opens the chart's settings
// dialog, every text of it in Japanese from the installed message file,
// also while the chart is drawn again for a new bar count: right after 本数
// 200 becomes 20 (End, then Backspace), on a place of the plot's right half
// that neither the 200 bars nor the 20 cover, and once the 20 bars show, on
// an empty place of their picture.
TEST_P(FxDesktopUserPath, ADoubleClickOnThePlotOpensTheChartSettings) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the empty place is found in the X screen's picture";
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("chart_settings_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture("chart");
  const int candles = BlueCandlePixels(user.LastPicture(), kChartPlot);
  EXPECT_GT(candles, 300) << "the 200 bars";
  constexpr int kTwentyBarsRight = kPlotLeft + 120;
  const POINT right = EmptyPlotPlace(user.LastPicture(), {kTwentyBarsRight, kPlotRight, kPlotTop, kPlotBottom});
  ASSERT_GE(right.x, 0) << "an empty place of the plot's right half";
  const auto settingsOpen = [&](POINT at, const std::string& step) {
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.DoubleClick(chart, at.x, at.y));
    const uintptr_t dialog = user.NewWindow(before, nullptr);
    ASSERT_NE(dialog, 0u) << step << ": the settings dialog opens";
    EXPECT_EQ(TitleOf(dialog), "チャートの設定") << step;
    ASSERT_TRUE(user.Settle());
    if (display.desktop) {
      // The modal dialog's caption offers close alone, as its own style.
      qntest::XWindows::Window w;
      EXPECT_TRUE(user.WaitUntil([&] {
        w = user.Desktop().Describe(user.OnDesktopTitled("チャートの設定"));
        return !w.actions.empty();
      })) << step << ": the window manager took the dialog";
      EXPECT_FALSE(w.Has(w.actions, "MINIMIZE")) << step << ": " << ::testing::PrintToString(w.actions);
      EXPECT_FALSE(w.Has(w.actions, "MAXIMIZE_HORZ") || w.Has(w.actions, "MAXIMIZE_VERT"))
          << step << ": " << ::testing::PrintToString(w.actions);
      EXPECT_TRUE(w.Has(w.actions, "CLOSE")) << step << ": " << ::testing::PrintToString(w.actions);
    }
    user.Picture(step);
    const qntest::XWindows::Window shown = user.Desktop().Describe(user.OnDesktopTitled("チャートの設定"));
    const RECT placed{shown.x, shown.y, shown.x + shown.width, shown.y + shown.height};
    EXPECT_EQ(RedAtTheSamplesAxis(user.LastPicture(), placed), 0) << step << ": the sample's boxes end inside its plot";
    ASSERT_TRUE(user.Close(dialog, step));
  };
  constexpr WPARAM kCountEnd = 0x23, kCountBackspace = 0x08;
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.ClickControl(chart, "count"));
  ASSERT_TRUE(user.Key(chart, kCountEnd));
  ASSERT_TRUE(user.Key(chart, kCountBackspace));
  ASSERT_NO_FATAL_FAILURE(settingsOpen(right, "settings_while_drawn_again"));
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) != "?"; })) << "the chart drawn again";
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(PicturedOnceItShows(user, "twenty_bars", [&](const fs::path& p) {
    return BlueCandlePixels(p, kChartPlot) < candles / 3;
  })) << "the twenty bars drawn";
  const POINT empty = EmptyPlotPlace(user.LastPicture(), kChartPlot);
  ASSERT_GE(empty.x, 0) << "an empty place of the plot";
  ASSERT_NO_FATAL_FAILURE(settingsOpen(empty, "chart_settings"));
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {}));
}

// The chart's own menus, its series dialog and its question speak the
// installation's Japanese, none the chart library's English: a right click
// on an empty place of the price panel opens the panel's menu (チャートの
// 設定, the panel's series, パネルを追加 ...), one on the Bollinger bands
// their menu (プロパティ, 削除); its プロパティ opens the series' property
// dialog, its 削除 asks 削除してもよろしいですか？, answered いいえ: the
// bands stay. The menus are pop-ups of the toolkit, led by the X keyboard:
// on the X screen only.
TEST_P(FxDesktopUserPath, TheChartsMenusDialogAndQuestionSpeakJapanese) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the chart's pop-up menus are led by the X keyboard";
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("chart_menus_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(chart, kToolSeries));
  const uintptr_t tree = user.Opened(before, "指標一覧", nullptr, "indicator_tree");
  ASSERT_NE(tree, 0u);
  const int bands = TreeRowOf(user.Installation(), 1, "ボリンジャーバンド");
  ASSERT_GT(bands, 0);
  size_t logged = user.Log().size();
  ASSERT_TRUE(user.DoubleClick(tree, kRowX, kTreeFirstRowY + bands * kTreeRowHeight));
  ASSERT_TRUE(user.WaitUntil([&] { return user.Log().find("series added:0|65541|", logged) != std::string::npos; }));
  // The bands' upper line is orange.
  const auto upper = [](QRgb c) { return qRed(c) > 190 && qGreen(c) > 90 && qGreen(c) < 150 && qBlue(c) < 60; };
  ASSERT_TRUE(PicturedOnceItShows(user, "bands", [&](const fs::path& p) { return PlotPointOf(p, kChartPlot, upper).x >= 0; }));
  const fs::path withBands = user.LastPicture();

  const POINT empty = EmptyPlotPlace(withBands, kChartPlot);
  ASSERT_GE(empty.x, 0) << "an empty place of the plot";
  ASSERT_TRUE(RightClick(user, chart, empty));
  EXPECT_TRUE(user.PictureOfAChange("panel_menu")) << "the panel's menu shows";
  PressKeys(user, {"Escape"});
  ASSERT_TRUE(user.Settle());

  const POINT line = PlotPointOf(withBands, kChartPlot, upper);
  before = user.Shown();
  ASSERT_TRUE(RightClick(user, chart, line));
  EXPECT_TRUE(user.PictureOfAChange("series_menu")) << "the bands' menu shows";
  PressKeys(user, {"Down", "Return"});
  const uintptr_t dialog = user.NewWindow(before, nullptr);
  ASSERT_NE(dialog, 0u) << "the series' property dialog opens";
  EXPECT_EQ(TitleOf(dialog), "系列のプロパティ - < ボリンジャーバンド >");
  ASSERT_TRUE(user.Settle());
  user.Picture("series_property");
  // On the desktop the dialog stays the active window while a pop-up of
  // it is open (its caption drawn active), as a drop-down leaves it.
  const qntest::XWindows::Id dialogOnDesktop =
      display.desktop ? user.OnDesktopTitled("系列のプロパティ - < ボリンジャーバンド >") : 0;
  const auto staysActive = [&](const char* step) {
    if (!display.desktop) return;
    const qntest::XWindows x = user.Desktop();
    EXPECT_EQ(x.Active(), dialogOnDesktop) << step << ": the active window is \"" << x.Describe(x.Active()).title
                                           << "\"";
  };
  // The price choice shows 終値 and drops down the prices in Japanese; a
  // second click closes it.
  constexpr int kPriceChoiceX = 250, kPriceChoiceY = 74;
  ASSERT_TRUE(user.Click(dialog, kPriceChoiceX, kPriceChoiceY));
  EXPECT_TRUE(user.PictureOfAChange("series_price_choices")) << "the prices drop down";
  staysActive("the prices dropped down");
  ASSERT_TRUE(user.Click(dialog, kPriceChoiceX, kPriceChoiceY));
  ASSERT_TRUE(user.Settle());
  // The lines' tab, by a click on its title.
  constexpr int kPlotTabX = 160, kPlotTabY = 21;
  ASSERT_TRUE(user.Click(dialog, kPlotTabX, kPlotTabY));
  EXPECT_TRUE(user.PictureOfAChange("series_plot_lines")) << "the lines' tab shows";
  // The line's colour button opens its palette; Escape closes it.
  constexpr int kColourX = 291, kColourY = 179;
  before = user.Shown();
  ASSERT_TRUE(user.Click(dialog, kColourX, kColourY));
  const uintptr_t palette = user.NewWindow(before, nullptr);
  ASSERT_NE(palette, 0u) << "the colour button opens its palette";
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("series_colour_palette")) << "the palette shows";
  staysActive("the palette open");
  PressKeys(user, {"Escape"});
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(palette)); }))
      << "Escape closes the palette";
  ASSERT_TRUE(user.Settle());
  staysActive("the palette closed");
  ASSERT_TRUE(user.Close(dialog, "series_property"));

  before = user.Shown();
  ASSERT_TRUE(RightClick(user, chart, line));
  EXPECT_TRUE(user.PictureOfAChange("series_menu_again")) << "the bands' menu shows again";
  PressKeys(user, {"Down", "Down", "Return"});
  // The question is the toolkit's box, not a window of the program's list:
  // its picture shows it.
  EXPECT_TRUE(user.PictureOfAChange("delete_question")) << "the delete asks first";
  const QImage asked(QString::fromStdString(user.LastPicture().string()));
  PressKeys(user, {"Escape"});  // いいえ
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(PicturedOnceItShows(user, "bands_kept", [&](const fs::path& p) {
    return QImage(QString::fromStdString(p.string())) != asked && PlotPointOf(p, kChartPlot, upper).x >= 0;
  })) << "the question goes, the bands stay";
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {tree}));
}

// A trader's round of the chart with an oscillator, under a window
// manager: RSI added from the indicator tree, the chart saved; the RSI
// deleted from its own menu (削除, the question answered はい) gives its
// pane back to the price, whose box alone stays on the value axis; five
// clicks on the scroll bar's left arrow move the bars back in time; the
// saved chart loaded brings the RSI's pane and its box back.
TEST_P(FxDesktopUserPath, AnOscillatorDeletedGivesItsPaneBackAndTheSavedChartBringsItBack) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the chart's pop-up menus are led by the X keyboard";
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("chart_round_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  const uintptr_t tree = AddRSIFromTheTree(user, chart);
  ASSERT_NE(tree, 0u);
  // The boxes on the left value axis from the price's down: the price's
  // and, with the RSI, its own.
  const auto boxesBelowThePrice = [](const fs::path& p) {
    const std::vector<std::pair<int, int>> price = LastValueBoxRows(p, kPlotTop, kPlotBottom);
    return price.empty() ? 0 : static_cast<int>(ColouredBoxRows(p, price.front().first, kPlotBottom).size());
  };
  ASSERT_TRUE(PicturedOnceItShows(user, "rsi", [&](const fs::path& p) { return boxesBelowThePrice(p) == 2; }))
      << "the price's box and the RSI's";
  const std::string saved = SaveChart(user, chart, "rsi");
  EXPECT_NE(saved.find(platform::Utf8ToSjis("RSI（相対力指数）")), std::string::npos) << saved;
  // The RSI's line, in the lower pane.
  const auto rsiLine = [](QRgb c) { return qBlue(c) > 150 && qBlue(c) < 195 && qRed(c) < 60 && qGreen(c) < 60; };
  const POINT line = PlotPointOf(user.LastPicture(), {kPlotLeft, kPlotRight, (kPlotTop + kPlotBottom) / 2, kPlotBottom},
                                 rsiLine);
  ASSERT_GE(line.x, 0) << "the RSI's line in its pane";
  ASSERT_TRUE(RightClick(user, chart, line));
  EXPECT_TRUE(user.PictureOfAChange("rsi_menu")) << "the RSI's menu shows";
  const qntest::XWindows::Id question = ChooseAndWaitForTheBox(user, {"Down", "Down", "Return"}, "rsi_delete_question");
  ASSERT_NE(question, 0u) << "the delete asks first";
  ASSERT_TRUE(AnswerTheBox(user, question, "Return")) << "はい";
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(PicturedOnceItShows(user, "rsi_deleted", [&](const fs::path& p) { return boxesBelowThePrice(p) == 1; }))
      << "the RSI's pane and box gone";
  // The scroll bar's left arrow, at the bottom left of the screen.
  constexpr int kScrollLeftX = 7, kScrollY = 547;
  const fs::path before = user.LastPicture();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(user.Click(chart, kScrollLeftX, kScrollY));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(PicturedOnceItShows(user, "scrolled",
                                  [&](const fs::path& p) { return PlotPixelsChanged(before, p, kChartPlot) > 1000; }))
      << "the bars moved";
  ASSERT_TRUE(LoadChart(user, chart));
  EXPECT_TRUE(PicturedOnceItShows(user, "rsi_loaded", [&](const fs::path& p) { return boxesBelowThePrice(p) == 2; }))
      << "the saved chart brings the RSI's pane and box back";
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {tree}));
}

// The panel menu's パネルを追加 adds an empty pane below the price's, which
// gives it its share (the price's box moves up with the price pane's
// middle); パネルを削除 on the new pane asks first and, answered はい, gives
// the price its height back; on the price pane it says that a pane with
// the prices cannot go.
TEST_P(FxDesktopUserPath, ThePanelMenuAddsAnEmptyPaneAndDeletesIt) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the chart's pop-up menus are led by the X keyboard";
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("chart_panes_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t chart = OpenTheDrawnChart(user);
  ASSERT_NE(chart, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture("chart");
  const int whole = LastPriceRow(user.LastPicture(), kPlotTop, kPlotBottom);
  ASSERT_GT(whole, 0) << "the price's box";
  const POINT empty = EmptyPlotPlace(user.LastPicture(), kChartPlot);
  ASSERT_GE(empty.x, 0) << "an empty place of the plot";
  // The panel menu's item `item` (0 the first, チャートの設定) chosen by keys.
  // `box`: the item shows a box, waited for and returned there.
  const auto choose = [&](POINT at, int item, const std::string& step, qntest::XWindows::Id* box = nullptr) {
    ASSERT_TRUE(RightClick(user, chart, at));
    EXPECT_TRUE(user.PictureOfAChange(step + "_menu")) << step << ": the panel's menu shows";
    std::vector<std::string> keys(item + 1, "Down");
    keys.push_back("Return");
    if (!box) return PressKeys(user, keys);
    *box = ChooseAndWaitForTheBox(user, keys, step + "_box");
    ASSERT_NE(*box, 0u) << step << ": the box shows";
  };
  constexpr int kNewPanel = 1, kDeletePanel = 2;
  ASSERT_NO_FATAL_FAILURE(choose(empty, kNewPanel, "new_pane"));
  int shrunk = -1;
  EXPECT_TRUE(PicturedOnceItShows(user, "new_pane", [&](const fs::path& p) {
    shrunk = LastPriceRow(p, kPlotTop, kPlotBottom);
    return shrunk > 0 && shrunk < whole - 20;
  })) << "the price's box moves up from row " << whole << ", now at " << shrunk;
  // A place of the new pane, near the bottom of the plot (the time axis
  // below it begins at the screen's row 713).
  constexpr int kNewPaneY = 687 - kChartClientTop;
  const POINT below{empty.x, kNewPaneY};
  qntest::XWindows::Id box = 0;
  ASSERT_NO_FATAL_FAILURE(choose(below, kDeletePanel, "delete_new_pane", &box));  // the question
  ASSERT_TRUE(AnswerTheBox(user, box, "Return")) << "はい";
  EXPECT_TRUE(PicturedOnceItShows(user, "new_pane_deleted", [&](const fs::path& p) {
    return LastPriceRow(p, kPlotTop, kPlotBottom) == whole;
  })) << "the price takes the whole height again";
  ASSERT_NO_FATAL_FAILURE(choose(empty, kDeletePanel, "price_pane_kept", &box));  // the refusal
  ASSERT_TRUE(AnswerTheBox(user, box, "Return"));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(PicturedOnceItShows(user, "price_pane_kept_answered", [&](const fs::path& p) {
    return LastPriceRow(p, kPlotTop, kPlotBottom) == whole && BlueCandlePixels(p, kChartPlot) > 100;
  })) << "the price pane stays";
  ASSERT_NO_FATAL_FAILURE(CloseTheChartWith(user, chart, {}));
}

// Every other chart screen offers the same tools: the multi-chart screen's
// page in the column beside its bars, each broker edition's chart in its
// caption. Each is opened from the chart menu of its edition; its data
// window opens, its chart list and indicator tree are used as on the chart
// screen.
TEST_P(FxUserPath, EveryChartScreenOpensTheChartListAndTheIndicatorTree) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  struct Kind {
    const char* name;
    const char* market;
    const char* broker;
    const char* site;
    int menuRow;
    const char* caption;
    PlotArea plot;
    POINT barsAt;
  };
  const Kind kinds[] = {
      {"multichart", "", "", "", 1, "マルチチャート", {240, 830, 410, 690}, kPageBarsAt},
      {"otc_chart", "2", "set market2 otc", "", 0, "チャート", kChartPlot, {kBarsX, kBarsY}},
      {"vmotc_chart", "2", "set market2 vmotc", "7", 0, "チャート", kChartPlot, {kBarsX, kBarsY}},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    FxSession user(std::string("side_") + kind.name + "_" + display.name, display.xscreen);
    std::vector<std::string> switches;
    if (*kind.broker) switches.push_back(kind.broker);
    ASSERT_NO_FATAL_FAILURE(user.Start(kind.market, switches, kind.site));
    const std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, kind.menuRow, kind.name));
    const uintptr_t chart = user.Opened(before, kind.caption, nullptr, kind.name);
    ASSERT_NE(chart, 0u);
    EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) != "?"; })) << "the chart is drawn";
    ASSERT_TRUE(user.Settle());
    const std::set<uintptr_t> withoutData = user.Shown();
    ASSERT_TRUE(user.ClickControl(chart, kDataWindow));
    EXPECT_NE(user.Opened(withoutData, "データウィンドウ", nullptr, "data_window"), 0u) << "the data window opens";
    ASSERT_NO_FATAL_FAILURE(TheDataWindowListsTheBars(user, chart, display.xscreen, kind.barsAt));
    ASSERT_NO_FATAL_FAILURE(UseTheSideWindows(user, chart, display.xscreen, kind.plot));
  }
}

namespace {

// A pixel of a last-value box: its colour is the direction of its pair's
// last bar, the up candles' red or the down candles' blue, so either pair's
// box may be either.
bool LastValueBoxPixel(QRgb c) {
  const bool blue = qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 80;
  const bool red = qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
  return blue || red;
}

// Whether the picture shows the compared pair's last-value box beside the
// main pair's on the left value axis of the multi-chart screen opened
// first: two boxes, apart, where the main pair alone has one.
bool ShowsAComparedPair(const fs::path& picture) {
  const QImage image(QString::fromStdString(picture.string()));
  int boxes = 0;
  bool inBox = false;
  for (int y = 410; y < 700 && y < image.height(); ++y) {
    int pixels = 0;
    for (int x = 158; x < 212 && x < image.width(); ++x) pixels += LastValueBoxPixel(image.pixel(x, y)) ? 1 : 0;
    const bool row = pixels > 20;
    if (row && !inBox) ++boxes;
    inBox = row;
  }
  return boxes >= 2;
}

// Whether the boxes on the right value axis of that screen end inside the
// axis strip: on each of a box's rows the strip's background shows between
// the box and the chart's grey edge. False without the boxes.
bool TheRightBoxEndsInsideItsStrip(const fs::path& picture) {
  const QImage image(QString::fromStdString(picture.string()));
  const auto edge = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0x646464u; };
  int rows = 0;
  for (int y = 410; y < 700 && y < image.height(); ++y) {
    int border = -1, last = -1;
    for (int x = 820; x < 910 && x < image.width(); ++x) {
      if (edge(x, y) && border < 0) border = x;
      if (LastValueBoxPixel(image.pixel(x, y)) && border < 0) last = x;
    }
    if (last < 0 || border < 0) continue;
    ++rows;
    if (border - last < 2) return false;
  }
  return rows > 10;
}

}  // namespace

// The multi-chart screen's chart given a compared pair in its dialog
// (比較設定: the first row in use, on its default pair EUR/USD) draws both
// pairs' bars, the compared pair's last value (of five decimals) whole in
// its box on the right value axis; a new bar count typed then clears the
// chart, asks both pairs' bars again and draws both with that count.
TEST_P(FxUserPath, AComparedPairComesBackWithTheMainOneAfterAReload) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("compared_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 1, "multichart"));
  const uintptr_t multi = user.Opened(before, "マルチチャート", "RECV 6082 ", "multichart");
  ASSERT_NE(multi, 0u);
  ASSERT_TRUE(user.Settle());
  // The page's compare button and count field, in the screen's client
  // coordinates; the dialog's first row's use box and its OK.
  constexpr int kCompareX = 406, kCountX = 290, kPageRowY = 83;
  constexpr int kUseX = 40, kUseY = 45, kDialogOkX = 280, kDialogOkY = 140;
  const uintptr_t dialog = user.ClickOpens(multi, kCompareX, kPageRowY, nullptr, "比較設定", "compare");
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(user.Click(dialog, kUseX, kUseY));
  ASSERT_TRUE(user.Settle(dialog));
  user.Picture("compare_row");
  ASSERT_TRUE(user.Click(dialog, kDialogOkX, kDialogOkY));
  EXPECT_NE(user.server().WaitFor("RECV 6082 "), "") << "the main pair's bars";
  EXPECT_NE(user.server().WaitFor("RECV 6082 "), "") << "the compared pair's bars";
  ASSERT_TRUE(user.Settle());
  // The bars of both pairs, in the plot area of the multi-chart screen
  // opened first.
  const PlotArea plot{230, 838, 405, 690};
  int candles = 0;
  if (display.xscreen) {
    EXPECT_TRUE(PicturedOnceItShows(user, "compared", ShowsAComparedPair)) << "both pairs drawn";
    candles = BlueCandlePixels(user.LastPicture(), plot);
    EXPECT_TRUE(TheRightBoxEndsInsideItsStrip(user.LastPicture())) << "the compared pair's box whole on the right axis";
  }

  // The count's last digit taken away (End, then Backspace): 20 bars.
  constexpr WPARAM kCountEnd = 0x23, kCountBackspace = 0x08;
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(multi, kCountX, kPageRowY));
  ASSERT_TRUE(user.Key(multi, kCountEnd));
  ASSERT_TRUE(user.Key(multi, kCountBackspace));
  EXPECT_NE(user.server().WaitFor("RECV 6082 "), "") << "the main pair's bars again";
  EXPECT_NE(user.server().WaitFor("RECV 6082 "), "") << "the compared pair's bars again";
  EXPECT_TRUE(user.WaitUntil([&] { return OrderLinesAfter(user, logged) != "?"; })) << "the chart drawn again";
  ASSERT_TRUE(user.Settle());
  if (display.xscreen) {
    EXPECT_GT(candles, 300) << "the bars before";
    EXPECT_TRUE(PicturedOnceItShows(user, "reloaded", [&](const fs::path& p) {
      return ShowsAComparedPair(p) && BlueCandlePixels(p, plot) < candles / 3;
    })) << "both pairs drawn again with a tenth of their bars";
  }
  ASSERT_TRUE(user.Close(multi, "multichart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
