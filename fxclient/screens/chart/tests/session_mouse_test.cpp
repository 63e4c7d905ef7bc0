// The chart's order and position lines acted on with the mouse against
// tradepeer, as a user acts on them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ChartSessionFixture.h"
#include "CvtDataHandler.h"
#include "CvtFXHandlers.h"
#include "CvtScrBase.h"
#include "ModalScreen.h"
#include "OrderSession.h"
#include "PriceBar.h"
#include "UtlEngine.h"
#include "platform/loader.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "qntest/MenuPicture.h"
#include "qntest/QtApplication.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_shm/ZBShm.h"


namespace {

using namespace chartsession;

// The lines acted on with the mouse, as a user acts on them against
// tradepeer: an order line pressed, moved up and let go opens the amend
// screen at the price it was let go at; the order line's right-button menu
// opens the amend or the cancel screen, the position line's right button
// the settlement screen. Cancel in a screen, or a refused amend
// confirmation, leaves the book as it was; given and confirmed, each is
// booked once.
struct MouseCase {
  const char* name;
  enum Act { Drag, Menu, RightButton } act;
  const char* item;        // the menu item chosen (Menu)
  const char* screen;      // a control the opened screen holds
  bool give;               // its order button pressed (else Cancel)
  INT_PTR confirmation;    // the answer to the amend dialog
  bool booked;
  const char* picture;     // of the screen opened, when it is cancelled
};
void PrintTo(const MouseCase& c, std::ostream* out) { *out << c.name; }

class ChartLineMouse : public ChartLineActions, public ::testing::WithParamInterface<MouseCase> {
 protected:
  void SetUp() override {
    ChartLineActions::SetUp();
    if (HasFatalFailure()) return;
    // A working USD/JPY limit order and a USD/JPY position of the book,
    // moved inside the price range of the newest bars, which the chart
    // shows: the order at four fifths of the range, the position at one.
    // The pair's other positions go far below it, off the chart.
    const std::vector<PeerBar> told = Told("dump history 6082 3USD/JPY 60 0 1");
    ASSERT_FALSE(told.empty());
    double high = told[0].high, low = told[0].low;
    for (const PeerBar& bar : told) high = std::max(high, bar.high), low = std::min(low, bar.low);
    for (const auto& o : Book("orders"))
      if (o.size() > 9 && o[4] == "USD/JPY" && o[8] == "WORKING" && o[9] == "2" && number_.empty()) number_ = o[1];
    for (const auto& p : Book("positions")) {
      if (p.size() <= 5 || p[2] != "USD/JPY") continue;
      if (position_.empty()) position_ = p[5];
      else Peer("set book_price " + p[5] + " " + Text(low - 1.0));
    }
    ASSERT_FALSE(number_.empty()) << "a working limit order in the book";
    ASSERT_FALSE(position_.empty());
    orderPrice_ = Text(low + 0.8 * (high - low));
    positionPrice_ = Text(low + 0.2 * (high - low));
    Peer("set book_price " + number_ + " " + orderPrice_);
    Peer("set book_price " + position_ + " " + positionPrice_);
    series_ = OpenChartWithLines();
    ASSERT_NE(series_, nullptr);
    host_ = Host();
    ASSERT_TRUE(PumpUntil([&] { return host_->DataHandler()->Draws() >= 1; }));
  }
  static std::string Text(double price) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", price);
    return text;
  }
  QWidget* ChartWidget() {
    HWND window = host_ ? host_->ChartWindow() : nullptr;
    CWnd* chart = window ? CWnd::FromHandle(window) : nullptr;
    return chart ? chart->GetWidget() : nullptr;
  }
  QImage Grab() {
    QWidget* shown = Shown();
    QCoreApplication::processEvents();
    QWidget* chart = ChartWidget();
    return shown && chart ? chart->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  }
  // The pixel rows of the chart's price lines, top down: the rows where
  // one strong colour (not the greys of the background and the grid) runs
  // across a third of the chart or more, a run of adjacent rows counted once.
  std::vector<int> LineRows() {
    const QImage image = Grab();
    std::vector<int> rows;
    int last = -2;
    for (int y = 0; y < image.height(); ++y) {
      std::map<QRgb, int> colours;
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        const int hi = std::max({qRed(p), qGreen(p), qBlue(p)}), lo = std::min({qRed(p), qGreen(p), qBlue(p)});
        if (hi - lo > 60) ++colours[p];
      }
      bool line = false;
      for (const auto& [colour, n] : colours) line = line || n > image.width() / 3;
      if (!line) continue;
      if (last + 1 < y) rows.push_back(y);
      last = y;
    }
    return rows;
  }
  // Where the presses go: right of the comment boxes, which sit a third
  // into the chart.
  int PressX() { return ChartWidget()->width() * 3 / 4; }
  // The middle of the label box of the line at `row`: the boxes stand above
  // their lines, framed in a dark grey; (-1, -1) when none is found.
  QPoint LabelOf(int row) {
    const QImage image = Grab();
    // A frame row: a run of 40 pixels or more of one dark grey; its first
    // and last column.
    auto frame = [&](int y, int* from, int* to) {
      for (int x = 0, run = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 180;
        run = grey && run > 0 && image.pixel(x - 1, y) == p ? run + 1 : grey ? 1 : 0;
        if (run == 40) *from = x - 39;
        if (run >= 40) *to = x;
        if (run >= 40 && (x + 1 == image.width() || image.pixel(x + 1, y) != p)) return true;
      }
      return false;
    };
    int bottom = -1, left = 0, right = 0;
    for (int y = row - 1; y > row - 40 && y > 0 && bottom < 0; --y)
      if (frame(y, &left, &right)) bottom = y;
    for (int y = bottom - 2, l = 0, r = 0; bottom > 0 && y > bottom - 40 && y > 0; --y)
      if (frame(y, &l, &r) && l == left) return QPoint((left + right) / 2, (y + bottom) / 2);
    return QPoint(-1, -1);
  }
  // The chart with the line's menu drawn at its label, as
  // build/pictures/scrchart_mouse_line_menu.png.
  void MenuPicture(CMenu* menu) {
    QMenu shown;
    qntest::FillQMenu(&shown, menu);
    shown.adjustSize();
    QImage picture = Grab();
    {
      QPainter painter(&picture);
      const QPoint at = LabelOf(LineRows().front());
      painter.drawImage(at, shown.grab().toImage());
    }
    const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    picture.save(QString::fromStdString((folder / "scrchart_mouse_line_menu.png").string()));
  }
  // The window under a point of the chart's widget (the chart draws in a
  // window inside it), and the point in that window.
  QWidget* Under(QPoint* at) {
    QWidget* chart = ChartWidget();
    QWidget* inner = chart->childAt(*at);
    if (!inner) return chart;
    *at = inner->mapFrom(chart, *at);
    return inner;
  }
  void DragLine(int from, int to) {
    QPoint press(PressX(), from), middle(PressX(), (from + to) / 2), release(PressX(), to);
    QWidget* target = Under(&press);
    Under(&middle);
    Under(&release);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(target, middle);
    QTest::mouseMove(target, release);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, release);
  }
  void RightClick(QPoint at) {
    QWidget* target = Under(&at);
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
  }
  // The book's line of an order or a position by its number ("none" once
  // it has gone).
  std::vector<std::string> Line(const char* what, size_t at, const std::string& n) {
    for (const auto& l : Book(what))
      if (l.size() > at && l[at] == n) return l;
    return {"none"};
  }

  CCvtScrBase* series_ = nullptr;
  CChartWrap* host_ = nullptr;
  std::string number_, position_, orderPrice_, positionPrice_;
};

TEST_P(ChartLineMouse, TheScreenALineOpensBooksOnlyWhatIsGivenThere) {
  const MouseCase& c = GetParam();
  // The order's line above, the position's below.
  std::vector<int> rows;
  ASSERT_TRUE(PumpUntil([&] { return (rows = LineRows()).size() == 2; }))
      << "the order's and the position's lines are drawn: " << rows.size();
  const int orderRow = rows[0], positionRow = rows[1];
  const double perPixel = (std::atof(orderPrice_.c_str()) - std::atof(positionPrice_.c_str())) / (positionRow - orderRow);
  _TRADE_OPT options{};
  std::memcpy(options.szMarket, "3", 1);
  std::memcpy(options.szCFM, "1", 1);  // confirmed in the amend dialog
  Set_TradeOption(&options);
  const std::vector<std::vector<std::string>> ordersBefore = Book("orders"), positionsBefore = Book("positions");
  Received();

  std::vector<std::string> items;
  std::string shownPrice;
  int screens = 0, dialogs = 0;
  bool done = false;
  const std::string item = c.item ? platform::Utf8ToSjis(c.item) : "";
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind == platform::mfc::ModalLoop::Menu) {
      qntest::DescribeMenu(loop.menu, "", items);
      if (std::string(c.screen) == "grid01") MenuPicture(loop.menu);
      for (UINT i = 0; i < loop.menu->GetMenuItemCount(); ++i) {
        CString text;
        loop.menu->GetMenuString(i, text, MF_BYPOSITION);
        if (text.GetString() == item) return loop.menu->GetMenuItemID(static_cast<int>(i));
      }
      return 0;
    }
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen) return IDOK;
    // The amend screen holds its order text besides the order table, which
    // the amend dialog shows too.
    const bool amend = std::string(c.screen) == "tblLeft";
    if (!In(screen, c.screen) || (amend && !(In(screen, "ZBFXOrder") && In(screen, "edtQty")))) {
      // The amend dialog, or a confirmation or completion box.
      const bool dialog = In(screen, "cellQty") != nullptr;
      dialogs += dialog ? 1 : 0;
      screen->Release();
      return dialog ? c.confirmation : IDOK;
    }
    ++screens;
    if (IUXControl* edit = In(screen, "edtPrice1")) {
      BSTR shown = nullptr;
      edit->get_Value(&shown);
      shownPrice = SjisFromBSTR(shown);
      SysFreeString(shown);
    }
    std::optional<INT_PTR> answer = IDCANCEL;
    if (!c.give) {
      ordertest::SavePictureOf(loop.window->GetWidget(), c.picture);
    } else if (std::string(c.screen) == "tblLeft") {
      IUXControl* button = In(screen, "btnOrder");
      Export<int (*)(IUXControl*)>("OnOrder2111")(button);
      PumpUntil([&] { return dialogs > 0 && button->IsState(NST_DISABLE) != S_OK; }, 20000);
    } else if (std::string(c.screen) == "grid01") {
      Export<int (*)(IUXControl*)>("OnOrder2112")(In(screen, "btnOrder"));
      PumpUntil([&] { return Line("orders", 1, number_)[8] != "WORKING"; }, 20000);
    } else {
      Export<int (*)(IUXControl*)>("OnOrder2120")(In(In(screen, "SinSettle"), "btnOrder"));
      answer = std::nullopt;  // the settlement's reply ends the screen
    }
    done = true;
    screen->Release();
    return answer;
  };
  if (c.act == MouseCase::Drag) {
    // Let go where it was pressed: nothing is asked.
    DragLine(orderRow, orderRow);
    platform::PumpThreadMessages();
    EXPECT_TRUE(Received().empty()) << "a line let go at its price asks nothing";
    DragLine(orderRow, orderRow - 30);
  } else {
    // On the line's label box, as the user points at a line's order.
    const QPoint label = LabelOf(c.act == MouseCase::Menu ? orderRow : positionRow);
    ASSERT_GE(label.y(), 0) << "the line's label";
    RightClick(label);
  }
  ASSERT_TRUE(PumpUntil([&] { return done; }, 30000)) << c.name << ": a screen opens";
  if (c.booked) {
    EXPECT_TRUE(PumpUntil([&] {
      if (c.act == MouseCase::RightButton) return Line("positions", 5, position_)[0] == "none";
      const std::vector<std::string> o = Line("orders", 1, number_);
      return std::string(c.screen) == "grid01" ? o[8] == "CANCELLED" : o[7] != orderPrice_;
    }, 20000)) << c.name << ": booked";
  }
  onModal_ = nullptr;
  EXPECT_EQ(screens, 1) << c.name;
  if (c.act == MouseCase::Menu) {
    EXPECT_EQ(items, (std::vector<std::string>{platform::Utf8ToSjis("注文訂正") + " 40112",
                                             platform::Utf8ToSjis("注文取消") + " 40110"}))
        << "the order may be amended and cancelled";
  }
  if (std::string(c.screen) == "tblLeft") {
    const double shown = std::atof(shownPrice.c_str());
    const double want = c.act == MouseCase::Drag ? std::atof(orderPrice_.c_str()) + 30 * perPixel
                                                 : std::atof(orderPrice_.c_str());
    EXPECT_NEAR(shown, want, 1.5 * perPixel + 0.0015) << c.name << ": the amend screen shows " << shownPrice;
    if (c.give) {
      EXPECT_EQ(dialogs, 1) << c.name << ": the amend dialog asked";
    }
    if (c.booked) {
      EXPECT_EQ(Line("orders", 1, number_)[7], shownPrice) << "booked at the screen's price";
      int amendments = 0;
      for (const auto& o : Book("orders")) amendments += o.size() > 11 && o[8] == "AMEND" && o[11] == number_ + "," ? 1 : 0;
      EXPECT_EQ(amendments, 1) << "booked once";
    }
  }
  if (!c.booked) {
    EXPECT_EQ(Book("orders"), ordersBefore) << c.name << ": the book is as it was";
    EXPECT_EQ(Book("positions"), positionsBefore) << c.name;
    for (const std::string& code : Received())
      EXPECT_TRUE(code.rfind("80", 0) != 0 && code.rfind("81", 0) != 0) << c.name << ": sent " << code;
  } else if (c.act == MouseCase::RightButton) {
    EXPECT_EQ(Book("positions").size() + 1, positionsBefore.size()) << "only the line's position went";
  } else if (std::string(c.screen) == "grid01") {
    const std::vector<std::vector<std::string>> after = Book("orders");
    ASSERT_EQ(after.size(), ordersBefore.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != ordersBefore[i] ? 1 : 0;
    EXPECT_EQ(changed, 1) << "only the line's order was cancelled";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, ChartLineMouse,
    ::testing::Values(
        MouseCase{"dragged, Cancel in the amend screen", MouseCase::Drag, nullptr, "tblLeft", false, IDCANCEL, false,
                  "scrchart_mouse_drag_amend.png"},
        MouseCase{"dragged, the amend dialog refused", MouseCase::Drag, nullptr, "tblLeft", true, IDCANCEL, false, ""},
        MouseCase{"dragged, the amend dialog confirmed", MouseCase::Drag, nullptr, "tblLeft", true, 1, true, ""},
        MouseCase{"the menu's amend, Cancel", MouseCase::Menu, "注文訂正", "tblLeft", false, IDCANCEL, false,
                  "scrchart_mouse_menu_amend.png"},
        MouseCase{"the menu's cancel, Cancel", MouseCase::Menu, "注文取消", "grid01", false, IDCANCEL, false,
                  "scrchart_mouse_cancel.png"},
        MouseCase{"the menu's cancel, given", MouseCase::Menu, "注文取消", "grid01", true, IDOK, true, ""},
        MouseCase{"the position's right button, Cancel", MouseCase::RightButton, nullptr, "SinSettle", false,
                  IDCANCEL, false, "scrchart_mouse_settle.png"},
        MouseCase{"the position's right button, given", MouseCase::RightButton, nullptr, "SinSettle", true, IDOK,
                  true, ""}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return "case" + std::to_string(info.index); });


}  // namespace
