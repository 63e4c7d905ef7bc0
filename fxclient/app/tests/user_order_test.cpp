// Orders as a trader enters them: a click on a rates screen's price opens
// the new order on that price's side, pair and price, and what the order
// screen refuses is told in a box before anything reaches the server.
#include <QImage>
#include <QRect>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "../../screens/order/tests/CardFrame.h"
#include "UserPath.h"

namespace fxuser {
namespace {

// The rates board's first panel: its sell (bid) and buy (ask) buttons.
constexpr int kPanelSellX = 45, kPanelBuyX = 147, kPanelPriceY = 153;
// The rates list's first row: its bid and ask cells, in the plain and the
// OTC list.
constexpr int kListRowY = 99;
constexpr int kPlainListBidX = 296, kPlainListAskX = 376, kOtcListBidX = 148, kOtcListAskX = 232;

struct Edition {
  const char* name;
  const char* market;
  std::vector<std::string> switches;
  int boardRates, listRates;  // what the board's panels and the list ask
  int listBidX, listAskX;
};

struct PriceClick {
  const char* step;
  int infoRow;        // the information menu's row of the screen
  const char* title;  // its title
  bool board;         // the board (else the list)
  bool bid;           // the bid (sell) price (else the ask)
};

// The order of the book last booked: its symbol, side and price.
struct Booked {
  std::string symbol, side, price, quantity;
};
Booked LastBooked(Server& server) {
  const std::vector<std::string> orders = BookedOrders(server);
  Booked b;
  if (orders.empty()) return b;
  std::vector<std::string> words;
  for (size_t at = 0; at != std::string::npos;) {
    const size_t space = orders.back().find(' ', at);
    words.push_back(orders.back().substr(at, space == std::string::npos ? space : space - at));
    at = space == std::string::npos ? space : space + 1;
  }
  // ORDER <number> <code> <account> <symbol> <side> <quantity> <price> ...
  if (words.size() > 7) b = {words[4], words[5], words[7], words[6]};
  return b;
}

// The streamed bid or ask of the symbol as the server prices it.
std::string RateOf(Server& server, const std::string& symbol, bool bid) {
  for (const std::string& line : server.Ask("dump rates")) {
    if (line.rfind("RATE " + symbol + " ", 0) != 0) continue;
    char name[32] = {};
    int decimals = 0;
    long long b = 0, a = 0;
    if (std::sscanf(line.c_str(), "RATE %31s %d %lld %lld", name, &decimals, &b, &a) != 4) return {};
    std::string digits = std::to_string(bid ? b : a);
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, ".");
    return digits;
  }
  return {};
}

// The rates screen of the information menu's row `infoRow` (titled
// `title`) opened, once the rates `code` it asks have come and are drawn;
// 0 when it did not open or its rates did not come (reported).
uintptr_t OpenRates(FxSession& user, int infoRow, const char* title, int code, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  const size_t asked = user.Log().size();
  if (!user.ChooseFromMenu(kMenuInfo, infoRow, step)) return 0;
  const std::string request = "RECV " + std::to_string(code) + " ";
  const uintptr_t screen = user.Opened(before, title, request.c_str(), step);
  if (!screen) return 0;
  if (!user.Received(code, asked)) {
    ADD_FAILURE() << step << ": the rates " << code << " did not come";
    return 0;
  }
  return user.Settle() ? screen : 0;
}

// A click on a rates screen's price at (x, y) that orders: the new order
// opens, is confirmed and booked; the symbol booked, after checking that
// it went on the clicked side at that pair's rate as the server streams
// it. Empty when a step failed (reported).
std::string OrderFromPrice(FxSession& user, uintptr_t rates, int x, int y, bool bid, const std::string& step) {
  const size_t booked = BookedOrders(user.server()).size();
  const uintptr_t order = user.ClickOpens(rates, x, y, nullptr, "新規注文", step + "_order");
  if (!order || !user.Settle()) {
    ADD_FAILURE() << step << ": the price opened no order (no price shown?)";
    return {};
  }
  const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", step + "_confirm");
  if (!confirm) return {};
  const std::set<uintptr_t> before = user.Shown();
  if (!user.Click(confirm, kOrderX, kOrderY) || user.server().WaitFor("RECV 8061 ").empty()) {
    ADD_FAILURE() << step << ": the order did not reach the server";
    return {};
  }
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", step + "_done"), "注文を受け付けました。") << step;
  EXPECT_EQ(BookedOrders(user.server()).size(), booked + 1) << step << "\n" << user.server().Transcript();
  const Booked b = LastBooked(user.server());
  EXPECT_EQ(b.side, bid ? "2" : "1") << step << ": the bid sells, the ask buys";
  EXPECT_EQ(b.price, RateOf(user.server(), b.symbol, bid)) << step << ": at the pair's rate";
  EXPECT_TRUE(user.Close(order, step + "_order"));
  return b.symbol;
}

}  // namespace

// Each edition's rates board and rates list: a click on the bid opens the
// new order to sell, on the ask to buy, on that row's pair at that price;
// the order is confirmed and booked so (a limit the market has reached
// fills at once, at the market).
TEST_P(FxUserPath, APriceClickedOnARatesScreenOpensTheOrderOnItsSidePairAndPrice) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const Edition editions[] = {
      {"plain", "", {}, 2704, 2720, kPlainListBidX, kPlainListAskX},
      {"otc", "2", {"set market2 otc"}, 2809, 7436, kOtcListBidX, kOtcListAskX},
  };
  const PriceClick clicks[] = {
      {"board_bid", 1, "レートパネル", true, true},
      {"board_ask", 1, "レートパネル", true, false},
      {"list_bid", 0, "レート一覧", false, true},
      {"list_ask", 0, "レート一覧", false, false},
  };
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("price_click_") + e.name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, e.switches));
    size_t booked = 0;
    for (const PriceClick& c : clicks) {
      SCOPED_TRACE(c.step);
      const std::string step = std::string(e.name) + "_" + c.step;
      std::set<uintptr_t> before = user.Shown();
      const size_t asked = user.Log().size();
      ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, c.infoRow, step));
      const int code = c.board ? e.boardRates : e.listRates;
      const std::string request = "RECV " + std::to_string(code) + " ";
      const uintptr_t rates = user.Opened(before, c.title, request.c_str(), step);
      ASSERT_NE(rates, 0u);
      EXPECT_TRUE(user.Received(code, asked)) << "the rates come";
      ASSERT_TRUE(user.Settle());
      user.Picture(step + "_rates");
      const int x = c.board ? (c.bid ? kPanelSellX : kPanelBuyX) : (c.bid ? e.listBidX : e.listAskX);
      const int y = c.board ? kPanelPriceY : kListRowY;
      const uintptr_t order = user.ClickOpens(rates, x, y, nullptr, "新規注文", step + "_order");
      ASSERT_NE(order, 0u) << "the click opened no new order";
      ASSERT_TRUE(user.Settle());
      user.Picture(step + "_order_shown");
      const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", step + "_confirm");
      ASSERT_NE(confirm, 0u) << "the order's check and its confirmation";
      before = user.Shown();
      ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
      ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
      EXPECT_EQ(user.AnswerBox(before, "新規注文完了", step + "_done"), "注文を受け付けました。");
      ASSERT_EQ(BookedOrders(user.server()).size(), ++booked) << user.server().Transcript();
      const Booked b = LastBooked(user.server());
      EXPECT_EQ(b.side, c.bid ? "2" : "1") << "the bid sells, the ask buys";
      EXPECT_FALSE(b.symbol.empty());
      EXPECT_EQ(b.price, RateOf(user.server(), b.symbol, c.bid)) << "at the price clicked";
      ASSERT_TRUE(user.Close(order, step + "_order"));
      ASSERT_TRUE(user.Close(rates, step));
    }
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

}  // namespace fxuser

namespace fxuser {
namespace {

// The inquiry menu's rows, and the account submenu's (it opens to the
// right of its row when the pointer comes there).
constexpr int kInquiryAccountRow = 5;
constexpr int kSubmenuItemX = 70;

struct InquiryItem {
  const char* step;
  bool account;       // in the account submenu (else the inquiry menu)
  int row;
  const char* title;  // the screen it opens, or null: the edition has none
};

struct MenuEdition {
  const char* name;
  const char* market;
  std::vector<std::string> switches;
  const char* site;
  std::vector<InquiryItem> items;
};

// The item chosen from the inquiry menu or its account submenu; false
// when a pop-up did not show.
bool ChooseInquiryItem(FxSession& user, const InquiryItem& item, const std::string& step) {
  if (!item.account) return user.ChooseFromMenu(kMenuInquiry, item.row, step);
  const std::set<uintptr_t> before = user.Shown("THPopWnd");
  if (!user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMenuInquiry, kMenuBarY)) return false;
  const uintptr_t menu = user.NewWindow(before, "THPopWnd");
  if (!menu || !user.Settle()) return false;
  std::set<uintptr_t> shown = user.Shown("THPopWnd");
  // The pointer comes onto the account row: its submenu opens.
  const LPARAM onAccount = MAKELPARAM(static_cast<WORD>(kPopupItemX), static_cast<WORD>(PopupItemY(kInquiryAccountRow)));
  if (!PostMessage(reinterpret_cast<HWND>(menu), WM_MOUSEMOVE, 0, onAccount)) return false;
  const uintptr_t submenu = user.NewWindow(shown, "THPopWnd");
  if (!submenu || !user.Settle()) return false;
  user.Picture(step + "_menu");
  if (!user.Click(submenu, kSubmenuItemX, PopupItemY(item.row))) return false;
  return user.WaitUntil([&] {
    return !IsWindowVisible(reinterpret_cast<HWND>(submenu)) && !IsWindowVisible(reinterpret_cast<HWND>(menu));
  });
}

}  // namespace

// Every item of the inquiry menu and of its account submenu opens its
// screen on each edition; a screen only the brokers have is said to be
// missing on the editions without it. The order bar's margin button opens
// the margin inquiry in one click.
TEST_P(FxUserPath, EveryInquiryAndAccountItemOpensItsScreen) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const MenuEdition editions[] = {
      {"plain", "", {}, "",
       {{"orders", false, 0, "注文照会"}, {"positions", false, 1, "建玉照会"}, {"executions", false, 2, "約定照会"},
        {"summary", false, 3, "建玉サマリー"}, {"history", false, 4, nullptr}, {"margin", true, 0, "証拠金照会"},
        {"withdraw", true, 1, nullptr}, {"deposit", true, 2, nullptr}}},
      {"otc", "2", {"set market2 otc"}, "",
       {{"orders", false, 0, "注文照会"}, {"positions", false, 1, "建玉照会"}, {"executions", false, 2, "約定照会"},
        {"summary", false, 3, "建玉サマリー"}, {"history", false, 4, nullptr}, {"margin", true, 0, "証拠金照会"},
        {"withdraw", true, 1, nullptr}, {"deposit", true, 2, nullptr}}},
      {"vmotc", "2", {"set market2 vmotc"}, "7",
       {{"orders", false, 0, "注文照会"}, {"positions", false, 1, "建玉照会"}, {"executions", false, 2, "約定照会"},
        {"summary", false, 3, "建玉サマリー"}, {"history", false, 4, "注文履歴"}, {"margin", true, 0, "証拠金照会"},
        {"withdraw", true, 1, "出金"}, {"deposit", true, 2, "入金"}}},
  };
  for (const MenuEdition& e : editions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("inquiry_menu_") + e.name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, e.switches, e.site));
    for (const InquiryItem& item : e.items) {
      SCOPED_TRACE(item.step);
      const std::string step = std::string(e.name) + "_" + item.step;
      const std::set<uintptr_t> before = user.Shown();
      ASSERT_TRUE(ChooseInquiryItem(user, item, step));
      if (!item.title) {
        // The box that names the screen as missing (the program's own
        // caption), answered.
        HWND box = nullptr;
        const std::string caption = platform::Utf8ToSjis("ヴェルモア FX ナビゲーター");
        EXPECT_TRUE(user.WaitUntil([&] { return (box = FindWindowA("#32770", caption.c_str())) != nullptr; }))
            << "no box says the screen is missing";
        if (!box) continue;
        user.Picture(step + "_box");
        PostMessage(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(box); })) << "the box stayed";
        ASSERT_TRUE(user.Settle());
        continue;
      }
      const uintptr_t screen = user.Opened(before, item.title, nullptr, step);
      ASSERT_NE(screen, 0u);
      ASSERT_TRUE(user.Close(screen, step));
    }
    const std::set<uintptr_t> before = user.Shown();
    const uintptr_t margin = user.ClickOpens(reinterpret_cast<uintptr_t>(user.Frame()), kBarMarginX, kBarNewOrderY,
                                             nullptr, "証拠金照会", std::string(e.name) + "_bar_margin");
    ASSERT_NE(margin, 0u) << "the order bar's margin button";
    ASSERT_TRUE(user.Close(margin, std::string(e.name) + "_bar_margin"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

}  // namespace fxuser

namespace fxuser {
namespace {

// The tabs' row of the new order screen: the OCO tab;
// on the OCO tab its buy radio and its limit and stop prices.
constexpr int kSingleTabX = 31, kOcoTabX = 115, kStreamingTabX = 190, kTabsY = 102;
constexpr int kOcoBuyX = 136, kOcoBuyY = 132, kOcoLimitY = 194, kOcoStopY = 222;

constexpr WPARAM kEndKey = 0x23, kBackspaceKey = 0x08, kTabKey = 0x09, kUpKey = 0x26, kDownKey = 0x28;
// The quantity's spin buttons.
constexpr int kQuantityUpX = 152, kQuantityDownX = 168;

// The edition started and switched to single-window mode, where each
// screen is a window of its own.
void StartInSingleWindowMode(FxSession& user, const Edition& e) {
  ASSERT_NO_FATAL_FAILURE(user.Start(e.market, e.switches));
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
}

// The field at (x, y) emptied and given `text`, as a user types over it.
bool TypeOver(FxSession& user, uintptr_t screen, int x, int y, const std::string& text) {
  if (!user.Click(screen, x, y) || !user.Key(screen, kEndKey)) return false;
  for (int i = 0; i < 16; ++i)
    if (!user.Key(screen, kBackspaceKey)) return false;
  return user.Type(screen, text) && user.Settle();
}

// A field typed over twice: first with what it should come to show, then
// with `typed` (and the arrow up when `up`), each time pictured with the
// keys gone to the next field; on the X screen the field looks the same
// in both pictures.
struct FieldStep {
  const char* name;
  const char* typed;
  bool up;
  const char* shown;
};
void ExpectTheFieldShows(FxSession& user, uintptr_t screen, int x, int y, const QPoint& origin, const FieldStep& s) {
  ASSERT_TRUE(TypeOver(user, screen, x, y, s.shown));
  ASSERT_TRUE(user.Key(screen, kTabKey) && user.Settle());
  const fs::path reference = user.PictureFile(std::string(s.name) + "_as_taken");
  ASSERT_TRUE(TypeOver(user, screen, x, y, s.typed));
  if (s.up) {
    ASSERT_TRUE(user.Key(screen, kUpKey));
  }
  ASSERT_TRUE(user.Key(screen, kTabKey) && user.Settle());
  const fs::path typed = user.PictureFile(s.name);
  if (!reference.empty() && !typed.empty() && !qntest::kUnderSanitizers) {
    const QImage a(QString::fromStdString(reference.string())), t(QString::fromStdString(typed.string()));
    ASSERT_FALSE(a.isNull() || t.isNull());
    EXPECT_EQ(FieldDiffers(a, t, x, y, origin), 0) << "the field shows " << s.shown;
  }
}

// A click that the screen refuses in a box: the box's text (answered),
// with what tradepeer heard from the client meanwhile in `heardSince`.
std::string RefusalOfClick(FxSession& user, uintptr_t screen, int x, int y, const std::string& step,
                           std::string* heardSince) {
  const std::set<uintptr_t> before = user.Shown();
  const size_t heard = user.server().Transcript().size();
  const size_t logged = user.Log().size();
  if (!user.Click(screen, x, y)) return "<the click did not reach the screen>";
  std::string text = user.AnswerBox(before, "エラー", step, logged);
  user.server().Ask("dump orders");  // what the client sent before now has been heard
  *heardSince = user.server().Transcript().substr(heard);
  return text;
}

struct BadInput {
  const char* step;
  const char* quantity;  // typed over the quantity
  const char* price;     // typed over the single tab's price, unless null
  bool oco;              // an OCO buy with its limit and stop on the wrong sides instead
  const char* text;      // the box's text, or null: the fields took what they show and the order goes to its confirmation
  const char* shown;     // what the field typed last holds, its refused keys left out (null: as typed)
};


}  // namespace

// What the new order screen refuses before anything is sent, on each
// edition. The quantity and price fields refuse at the key what they do
// not take (a point in the whole number of units, a letter, a decimal past
// the pair's), with a beep: the field shows exactly what it holds, the
// same as when only the keys it took were typed (compared on the X
// screen), and that goes to the confirmation, which the user closes
// without ordering. A quantity that is no number of units above 0, an
// empty price, an OCO pair on the wrong sides of the market are refused
// in a box with its text and no check reaches the server. Nothing is
// ordered.
TEST_P(FxUserPath, TheNewOrderScreenRefusesBadInputInABoxAndSendsNothing) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const Edition editions[] = {
      {"plain", "", {}, 0, 0, 0, 0},
      {"otc", "2", {"set market2 otc"}, 0, 0, 0, 0},
  };
  const char* kQuantity = "数量を正しく入力してください。";
  const char* kPrice = "価格を正しく入力してください。";
  const char* kSound = "150.000";  // a buy limit below the market
  const BadInput inputs[] = {
      {"zero", "0", kSound, false, kQuantity, nullptr},
      {"fraction", "1.5", kSound, false, nullptr, "15"},
      {"letter", "x1.5", kSound, false, nullptr, "15"},
      {"empty_quantity", "", kSound, false, kQuantity, nullptr},
      {"empty_price", "1", "", false, kPrice, nullptr},
      {"extra_decimals", "1", "155.1234", false, nullptr, "155.123"},
      {"no_number", "1", "155.5x", false, nullptr, "155.5"},
      {"oco_sides", "1", nullptr, true, "OCO注文の指値と逆指値の価格が逆です。", nullptr},
  };
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("bad_input_") + e.name + "_" + display.name, display.xscreen);
    // In single-window mode the screen is a window of its own on the X
    // screen, where its fields are found in the pictures.
    ASSERT_NO_FATAL_FAILURE(StartInSingleWindowMode(user, e));
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
    const uintptr_t order = user.Opened(shown, "新規注文", e.market[0] == '2' ? "RECV 2807 " : "RECV 2704 ",
                                        std::string(e.name) + "_new_order");
    ASSERT_NE(order, 0u);
    // Both tabs show the market the order is made against.
    ASSERT_TRUE(user.Received(e.market[0] == '2' ? 2807 : 2704, 0));
    ASSERT_TRUE(user.Settle());
    QPoint origin;
    if (display.xscreen) {
      const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("新規注文"));
      ASSERT_TRUE(w.viewable) << "the order screen on the X screen";
      origin = QPoint(w.x, w.y);
    }
    user.Picture(std::string(e.name) + "_single_tab");
    ASSERT_TRUE(user.Click(order, kStreamingTabX, kTabsY));
    ASSERT_TRUE(user.Settle());
    user.Picture(std::string(e.name) + "_streaming_tab");
    ASSERT_TRUE(user.Click(order, kSingleTabX, kTabsY));
    ASSERT_TRUE(user.Settle());
    for (const BadInput& b : inputs) {
      SCOPED_TRACE(b.step);
      const std::string step = std::string(e.name) + "_" + b.step;
      const bool inPrice = b.price && b.shown && std::string(b.quantity) == "1";
      const int fieldX = inPrice ? kPriceX : kQuantityX, fieldY = inPrice ? kPriceY : kQuantityY;
      // The field with only the keys it takes typed, pictured with the
      // keys gone to the next field (no caret in it).
      fs::path reference;
      if (b.shown) {
        ASSERT_TRUE(TypeOver(user, order, fieldX, fieldY, b.shown));
        ASSERT_TRUE(user.Key(order, kTabKey) && user.Settle());
        reference = user.PictureFile(step + "_as_taken");
      }
      ASSERT_TRUE(TypeOver(user, order, kQuantityX, kQuantityY, b.quantity));
      if (b.price) {
        ASSERT_TRUE(TypeOver(user, order, kPriceX, kPriceY, b.price));
      }
      if (b.oco) {
        ASSERT_TRUE(user.Click(order, kOcoTabX, kTabsY));
        ASSERT_TRUE(user.Settle());
        ASSERT_TRUE(user.Click(order, kOcoBuyX, kOcoBuyY));
        // A buy's limit above the market and its stop below it.
        ASSERT_TRUE(TypeOver(user, order, kPriceX, kOcoLimitY, "300.000"));
        ASSERT_TRUE(TypeOver(user, order, kPriceX, kOcoStopY, "1.000"));
      }
      ASSERT_TRUE(user.Key(order, kTabKey) && user.Settle());
      const fs::path typed = user.PictureFile(step);
      if (!reference.empty() && !typed.empty() && !qntest::kUnderSanitizers) {
        const QImage a(QString::fromStdString(reference.string())), t(QString::fromStdString(typed.string()));
        ASSERT_FALSE(a.isNull() || t.isNull());
        EXPECT_EQ(FieldDiffers(a, t, fieldX, fieldY, origin), 0) << "the field shows " << b.shown << " (screen at " << origin.x() << "," << origin.y() << ")";
      }
      const std::set<uintptr_t> before = user.Shown();
      const size_t heard = user.server().Transcript().size();
      const size_t logged = user.Log().size();
      if (b.text) {
        ASSERT_TRUE(user.Click(order, kConfirmX, kConfirmY));
        EXPECT_EQ(user.AnswerBox(before, "エラー", step, logged), b.text);
        user.server().Ask("dump orders");  // what the client sent before now has been heard
        EXPECT_EQ(user.server().Transcript().find("RECV 816", heard), std::string::npos) << "a check was sent";
      } else {
        const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", step + "_confirm");
        ASSERT_NE(confirm, 0u) << "what the fields hold goes to the confirmation";
        ASSERT_TRUE(user.Close(confirm, step + "_confirm"));
      }
      user.server().Ask("dump orders");
      EXPECT_EQ(user.server().Transcript().find("RECV 806", heard), std::string::npos) << "an order was sent";
      EXPECT_TRUE(BookedOrders(user.server()).empty()) << "nothing was ordered";
    }
    ASSERT_TRUE(user.Close(order, std::string(e.name) + "_new_order"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The new order screen of each edition as a trader meets it: every tab's
// name is drawn dark, as a tab that can be chosen (on the X screen), and
// a click on each chooses it; on the broker editions, whose quantity counts
// the pair's trade units, the unit's cell beside the quantity shows what one
// stands for (the login's master gives 10,000 for every pair), where the
// plain edition's quantity counts its lots (枚) and has no such cell.
TEST_P(FxUserPath, TheNewOrderScreensTabsCanBeChosenAndTheBrokersShowTheTradeUnit) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  struct Case {
    const char *name, *market;
    std::vector<std::string> switches;
    const char *site, *rate;  // the site code; the rate request of the screen's pair
    bool unit;                // a cell of the trade unit
  } cases[] = {
      {"plain", "", {}, "", "RECV 2704 ", false},
      {"otc", "2", {"set market2 otc"}, "", "RECV 2807 ", true},
      {"vmotc", "2", {"set market2 vmotc"}, "7", "RECV 2807 ", true},
  };
  constexpr int kTabs = 4, kStripTop = 4, kStripBottom = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FxSession user(std::string("order_tabs_") + c.name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(c.market, c.switches, c.site));
    // In single-window mode the screen is a window of its own on the X
    // screen, where its tabs are found in the pictures.
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
    ASSERT_TRUE(user.Settle());
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
    const uintptr_t order = user.Opened(shown, "新規注文", c.rate, std::string(c.name) + "_new_order");
    ASSERT_NE(order, 0u);
    ASSERT_TRUE(user.Settle());
    const RECT unit = user.ControlRect(order, "ctlQty");
    EXPECT_EQ(unit.left >= 0 && unit.right > unit.left, c.unit) << "the trade unit's cell";
    const RECT tab = user.ControlRect(order, "tabMain");
    ASSERT_GE(tab.left, 0);
    if (const fs::path file = user.PictureFile(std::string(c.name) + "_tabs"); !file.empty()) {
      const QImage picture(QString::fromStdString(file.string()));
      ASSERT_FALSE(picture.isNull());
      const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("新規注文"));
      ASSERT_TRUE(w.viewable) << "the order screen on the X screen";
      const QPoint origin(w.x, w.y);
      if (c.unit) {
        EXPECT_TRUE(CellShowsText(picture, unit, origin)) << "the trade unit's cell is empty";
      }
      const QRect strip = QRect(QPoint(tab.left + 2, tab.top + kStripTop), QPoint(tab.right - 3, tab.top + kStripBottom)).translated(origin);
      const std::vector<QRect> names = DarkTexts(picture, strip);
      ASSERT_EQ(names.size(), static_cast<size_t>(kTabs)) << "tab names drawn dark in " << file;
      for (size_t i = kTabs; i-- > 0;) {
        const QPoint at = names[i].center() - origin;
        ASSERT_TRUE(user.Click(order, at.x(), at.y()));
        ASSERT_TRUE(user.Settle());
        EXPECT_TRUE(user.PictureOfAChange(std::string(c.name) + "_tab_" + std::to_string(i))) << "tab " << i << " not chosen";
      }
    }
    ASSERT_TRUE(user.Close(order, std::string(c.name) + "_new_order"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The quantity steps by one unit with the arrow keys and its spin
// buttons, and the price by the pair's price unit (USD/JPY: 0.001); an
// arrow in the empty price first puts the market there. What the steps
// left goes to the confirmation.
TEST_P(FxUserPath, TheQuantityAndPriceStepByTheirUnitsWithArrowsAndSpinButtons) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("order_steps_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}));
  const std::set<uintptr_t> shown = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(shown, "新規注文", "RECV 2704 ", "steps_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Received(2704, 0));
  ASSERT_TRUE(TypeOver(user, order, kQuantityX, kQuantityY, "3"));
  ASSERT_TRUE(user.Key(order, kUpKey) && user.Key(order, kUpKey) && user.Key(order, kDownKey) && user.Settle());
  user.Picture("steps_quantity_4");
  // The spin buttons: up twice, down once.
  for (int x : {kQuantityUpX, kQuantityUpX, kQuantityDownX}) ASSERT_TRUE(user.Click(order, x, kQuantityY));
  ASSERT_TRUE(user.Settle());
  user.Picture("steps_quantity_5");
  ASSERT_TRUE(TypeOver(user, order, kPriceX, kPriceY, "150.125"));
  ASSERT_TRUE(user.Key(order, kUpKey) && user.Key(order, kUpKey) && user.Settle());
  user.Picture("steps_price_150_127");
  const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", "steps_confirm");
  ASSERT_NE(confirm, 0u);
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", "steps_done"), "注文を受け付けました。");
  const Booked b = LastBooked(user.server());
  EXPECT_EQ(b.price, "150.127") << "two steps of the price unit up";
  EXPECT_EQ(b.quantity, "5") << "3, two steps up and one down by key, as many by button";
  ASSERT_TRUE(user.Close(order, "steps_new_order"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}


// The settlement screen of a position of 9 units: its quantity starts at
// the position's and cannot go past it. An arrow up there beeps and leaves
// 9, a digit that would make 10 out of 1 is refused and leaves 1 (both
// pictured against the field with only those digits typed, on the X
// screen). An OCO settlement without its stop price is refused in a box.
// Closing the screen settles nothing.
TEST_P(FxUserPath, TheSettlementQuantityStaysWithinThePositionsUnits) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("settle_quantity_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}, "", "0,1"));
  uintptr_t list = 0, settle = 0;
  std::vector<std::string> open;
  ASSERT_NO_FATAL_FAILURE(OpenTheOnePositionsSettlement(user, &list, &open, &settle));
  ASSERT_TRUE(user.Settle());
  QPoint origin;
  if (display.xscreen) {
    const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("決済注文"));
    ASSERT_TRUE(w.viewable) << "the settlement screen on the X screen";
    origin = QPoint(w.x, w.y);
  }
  // What is typed over the field, whether the arrow up is pressed then,
  // and what the field then holds.
  const FieldStep steps[] = {{"up_at_the_position", "9", true, "9"}, {"past_the_position", "10", false, "1"}};
  for (const FieldStep& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE(ExpectTheFieldShows(user, settle, kQuantityX, kQuantityY, origin, s));
  }
  // The OCO tab with its stop price emptied: the settlement is refused in
  // a box and nothing reaches tradepeer.
  constexpr int kOcoTabX = 75, kTabsY = 102, kOcoStopX = 160, kOcoStopY = 207, kSettleX = 339, kSettleY = 383;
  ASSERT_TRUE(user.Click(settle, kOcoTabX, kTabsY));
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(TypeOver(user, settle, kOcoStopX, kOcoStopY, ""));
  user.Picture("settle_oco_no_stop");
  std::string heardSince;
  EXPECT_EQ(RefusalOfClick(user, settle, kSettleX, kSettleY, "settle_oco_no_stop", &heardSince),
            "価格を正しく入力してください。");
  EXPECT_EQ(heardSince.find("RECV 816"), std::string::npos) << "a check was sent:\n" << heardSince;
  ASSERT_TRUE(user.Close(settle, "settle"));
  EXPECT_EQ(user.server().Ask("dump positions"), open) << "nothing was settled";
  ASSERT_TRUE(user.Close(list, "positions"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

namespace {

// The VMOTC edition started with the book's one position (9 lots of
// AUD/JPY) and its position list opened from the inquiry menu; 0 when a
// step failed (reported).
uintptr_t StartOnTheVMOTCPositionList(FxSession& user, const std::string& step) {
  user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7", "0,1");
  if (::testing::Test::HasFatalFailure()) return 0;
  const std::set<uintptr_t> before = user.Shown();
  const size_t asked = user.Log().size();
  if (!user.ChooseFromMenu(kMenuInquiry, 1, step)) return 0;
  const uintptr_t list = user.Opened(before, "建玉照会", "RECV 8802 ", step);
  // Its row is ticked once the program took the list's page in.
  if (list && !user.Received(8802, asked)) {
    ADD_FAILURE() << step << ": the list's page did not come";
    return 0;
  }
  return list;
}

}  // namespace

// The VMOTC edition's settlement of its one position (9 lots of AUD/JPY
// bought), reached as a user does: the position list's tick and 決済 open
// the settlement screen on its streaming tab with the position's 9 lots
// and, beside them, the pair's trade unit.
// The quantity takes no more than the position ("10" and "1.5" leave
// "1", as when only "1" was typed: compared on the X screen); the OCO
// tab's limit takes the pair's three decimals ("101.2345x" leaves
// "101.234") and, with no stop, is refused in a box with nothing sent.
// With the confirmation ticked, the sell rate settles the 9 lots: one
// settlement reaches tradepeer and the position is gone.
TEST_P(FxUserPath, TheVMOTCSettlementOfAPositionReachesTheServerOnce) {
  constexpr int kTickX = 28, kRowY = 99, kVmotcSettleButtonX = 725, kButtonsY = 43;
  constexpr int kSettleQuantityX = 111, kSettleQuantityY = 71, kStreamTabX = 60, kOcoTabX = 180, kTabsY = 102;
  constexpr int kOcoLimitX = 160, kOcoLimitY = 182, kConfirmBoxX = 26, kConfirmBoxY = 298, kSellX = 97, kSellY = 196;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_settle_") + display.name, display.xscreen);
  const uintptr_t list = StartOnTheVMOTCPositionList(user, "vmotc_positions");
  ASSERT_NE(list, 0u);
  const std::vector<std::string> open = user.server().Ask("dump positions");
  ASSERT_EQ(open.size(), 1u);
  ASSERT_NE(open[0].find(" AUD/JPY 90000 "), std::string::npos) << open[0];
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Click(list, kTickX, kRowY));
  const uintptr_t settle = user.ClickOpens(list, kVmotcSettleButtonX, kButtonsY, nullptr, "決済注文", "vmotc_settle");
  ASSERT_NE(settle, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_settle_opened");
  QPoint origin;
  if (display.xscreen) {
    const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("決済注文"));
    ASSERT_TRUE(w.viewable) << "the settlement screen on the X screen";
    origin = QPoint(w.x, w.y);
  }
  // Beside the quantity, what one of its lots stands for: the pair's trade
  // unit, drawn in its cell.
  const RECT unit = user.ControlRect(settle, "ctlQty");
  ASSERT_TRUE(unit.left >= 0 && unit.right > unit.left) << "the trade unit's cell";
  if (const fs::path file = user.PictureFile("vmotc_settle_opened"); !file.empty()) {
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(CellShowsText(picture, unit, origin)) << "the trade unit's cell is empty in " << file;
  }
  const FieldStep quantities[] = {{"past_the_position", "10", false, "1"}, {"a_fraction", "1.5", false, "1"}};
  for (const FieldStep& q : quantities) {
    SCOPED_TRACE(q.name);
    ASSERT_NO_FATAL_FAILURE(ExpectTheFieldShows(user, settle, kSettleQuantityX, kSettleQuantityY, origin, q));
  }
  ASSERT_TRUE(user.Click(settle, kOcoTabX, kTabsY));
  ASSERT_TRUE(user.Settle());
  const FieldStep limit{"oco_limit", "101.2345x", false, "101.234"};
  ASSERT_NO_FATAL_FAILURE(ExpectTheFieldShows(user, settle, kOcoLimitX, kOcoLimitY, origin, limit));
  user.Picture("vmotc_settle_oco");
  {
    // The stop left empty: the OCO settlement is refused in a box and
    // nothing reaches tradepeer.
    constexpr int kOcoConfirmX = 338, kOcoConfirmY = 383;
    std::string heardSince;
    EXPECT_EQ(RefusalOfClick(user, settle, kOcoConfirmX, kOcoConfirmY, "vmotc_settle_oco_no_stop", &heardSince),
              "価格を正しく入力してください。");
    EXPECT_EQ(heardSince.find("RECV 8079 "), std::string::npos) << "a settlement was sent:\n" << heardSince;
    EXPECT_EQ(heardSince.find("RECV 816"), std::string::npos) << "a check was sent:\n" << heardSince;
    ASSERT_TRUE(user.Settle());
  }
  ASSERT_TRUE(user.Click(settle, kStreamTabX, kTabsY));
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(TypeOver(user, settle, kSettleQuantityX, kSettleQuantityY, "9"));
  ASSERT_TRUE(user.Click(settle, kConfirmBoxX, kConfirmBoxY));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_settle_streaming");
  const size_t heard = user.server().Transcript().size();
  const std::set<uintptr_t> open2 = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(settle, kSellX, kSellY));
  EXPECT_EQ(user.AnswerBox(open2, "建玉指定決済注文完了", "vmotc_settle_done", logged), "建玉指定決済注文を受け付けました。");
  user.server().Ask("dump orders");
  const std::string transcript = user.server().Transcript().substr(heard);
  size_t sent = 0;
  for (size_t at = transcript.find("RECV 8079 "); at != std::string::npos; at = transcript.find("RECV 8079 ", at + 1)) ++sent;
  EXPECT_EQ(sent, 1u) << "one settlement:\n" << transcript;
  EXPECT_TRUE(user.server().Ask("dump positions").empty()) << "the position is settled";
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_positions_after");
  // The list asked its page once for the settlement: the order list opened
  // next, whose request reaches the server the same way after any the list
  // sent, closes the count.
  const std::set<uintptr_t> open3 = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "vmotc_orders"));
  const uintptr_t orders = user.Opened(open3, "注文照会", "RECV 8805 ", "vmotc_orders");
  ASSERT_NE(orders, 0u);
  const std::string since = user.server().Transcript().substr(heard);
  const size_t settled = since.find("RECV 8079 "), listed = since.find("RECV 8805 ", settled);
  ASSERT_NE(listed, std::string::npos) << since;
  size_t pages = 0;
  for (size_t at = since.find("RECV 8802 ", settled); at < listed; at = since.find("RECV 8802 ", at + 1)) ++pages;
  EXPECT_EQ(pages, 1u) << "the list's page asked once for the settlement:\n" << since.substr(settled, listed - settled);
  ASSERT_TRUE(user.Close(orders, "vmotc_orders"));
  ASSERT_TRUE(user.Close(list, "vmotc_positions"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The amend screen of the plain edition's first working order (an AUD/JPY
// limit) takes its price in the price spin edit with the pair's decimals:
// a fourth decimal and a letter typed after "150.123" are refused at the
// key, so the field shows "150.123" as when only that was typed (compared
// on the X screen); an arrow up steps it by the price unit, and the
// amendment the confirmation sends books the order at 150.124.
TEST_P(FxUserPath, TheAmendScreenTakesThePairsDecimalsAndStepsThePrice) {
  // The order list's first row and its amend button; on the amend screen
  // the price of a limit order, the amend button, and the confirmation's.
  constexpr int kFirstOrderX = 94, kFirstOrderY = 99, kListAmendX = 627, kListButtonsY = 43;
  constexpr int kAmendPriceX = 150, kAmendPriceY = 122, kAmendX = 480, kAmendY = 474;
  constexpr int kConfirmAmendX = 455, kConfirmAmendY = 476;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("amend_price_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}, "", "3,0"));
  std::set<uintptr_t> before = user.Shown();
  const size_t asked = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "orders"));
  const uintptr_t list = user.Opened(before, "注文照会", "RECV 8361 ", "orders");
  ASSERT_NE(list, 0u);
  // Its first row is clicked once the program took the list's page in.
  ASSERT_TRUE(user.Received(8361, asked) && user.Settle()) << "the list's page";
  ASSERT_TRUE(user.Click(list, kFirstOrderX, kFirstOrderY));
  const uintptr_t amend = user.ClickOpens(list, kListAmendX, kListButtonsY, "RECV 8461 ", "注文訂正", "amend");
  ASSERT_NE(amend, 0u);
  ASSERT_TRUE(user.Settle(amend));
  user.Picture("amend_as_opened");
  QPoint origin;
  if (display.xscreen) {
    const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("注文訂正"));
    ASSERT_TRUE(w.viewable) << "the amend screen on the X screen";
    origin = QPoint(w.x, w.y);
  }
  ASSERT_TRUE(TypeOver(user, amend, kAmendPriceX, kAmendPriceY, "150.123"));
  ASSERT_TRUE(user.Settle(amend));
  const fs::path reference = user.PictureFile("amend_price_as_taken");
  ASSERT_TRUE(TypeOver(user, amend, kAmendPriceX, kAmendPriceY, "150.1234a"));
  ASSERT_TRUE(user.Settle(amend));
  const fs::path typed = user.PictureFile("amend_price_refused_keys");
  if (!reference.empty() && !typed.empty() && !qntest::kUnderSanitizers) {
    const QImage a(QString::fromStdString(reference.string())), t(QString::fromStdString(typed.string()));
    ASSERT_FALSE(a.isNull() || t.isNull());
    EXPECT_EQ(FieldDiffers(a, t, kAmendPriceX, kAmendPriceY, origin), 0) << "the field shows 150.123";
  }
  ASSERT_TRUE(user.Key(amend, kUpKey) && user.Settle(amend));
  user.Picture("amend_price_stepped");
  const uintptr_t check = user.ClickOpens(amend, kAmendX, kAmendY, "RECV 8165 ", "注文訂正確認", "amend_check");
  ASSERT_NE(check, 0u) << "the amendment's check and its confirmation";
  before = user.Shown();
  ASSERT_TRUE(user.Click(check, kConfirmAmendX, kConfirmAmendY));
  ASSERT_NE(user.server().WaitFor("RECV 8065 "), "") << "the amendment itself";
  EXPECT_EQ(user.AnswerBox(before, "注文訂正完了", "amend_done"), "注文の訂正を受け付けました。");
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_FALSE(booked.empty());
  EXPECT_NE(booked.front().find(" 150.124 WORKING "), std::string::npos) << "the order amended: " << booked.front();
  EXPECT_NE(booked.back().find(" 8065 "), std::string::npos) << "the amendment booked last: " << booked.back();
  EXPECT_NE(booked.back().find(" 150.124 AMEND "), std::string::npos) << "the amendment's price: " << booked.back();
  ASSERT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(amend)); })) << "the amend screen ends";
  ASSERT_TRUE(user.Close(list, "orders"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

namespace {

// The VMOTC edition started in single-window mode and its new order screen
// opened by the bar's button, a window of its own; 0 when a step failed
// (reported).
uintptr_t StartOnTheVMOTCOrderInItsOwnWindow(FxSession& user, const std::string& step) {
  user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7");
  if (::testing::Test::HasFatalFailure()) return 0;
  if (!user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY) || !user.Settle()) return 0;
  const std::set<uintptr_t> shown = user.Shown();
  if (!user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY)) return 0;
  return user.Opened(shown, "新規注文", "RECV 2807 ", step);
}

// The window titled `title` pictured on the X screen at the step, with
// its place there (a null picture off the X screen).
QImage PictureOfTheWindow(FxSession& user, const Display& display, const char* title, const std::string& step,
                          QPoint* origin) {
  if (!display.xscreen) return QImage();
  const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled(title));
  EXPECT_TRUE(w.viewable) << step << ": " << title << " on the X screen";
  *origin = QPoint(w.x, w.y);
  return QImage(QString::fromStdString(user.PictureFile(step).string()));
}

// The tab control "tabMain" of the window at `origin` in the picture
// shows the left and the bottom line of its page's frame whole, below its
// strip, in the colour of the frame's right line.
void ExpectTheWholeTabFrame(FxSession& user, uintptr_t window, const QImage& seen, QPoint origin) {
  const RECT frame = user.ControlRect(window, "tabMain");
  ASSERT_GE(frame.left, 0) << "the tab control";
  const int left = origin.x() + frame.left, right = origin.x() + frame.right - 2;
  const int top = origin.y() + frame.top + 30, bottom = origin.y() + frame.bottom - 2;
  ASSERT_GT(seen.height(), bottom);
  const QRgb line = seen.pixel(right, (top + bottom) / 2);
  int leftMissing = 0, bottomMissing = 0;
  for (int y = top; y < bottom; ++y) leftMissing += seen.pixel(left, y) != line;
  for (int x = left + 1; x < right; ++x) bottomMissing += seen.pixel(x, bottom) != line;
  EXPECT_EQ(leftMissing, 0) << "pixels of the frame's left line painted over";
  EXPECT_EQ(bottomMissing, 0) << "pixels of the frame's bottom line painted over";
}

}  // namespace

namespace {

// The pixels of `name`'s rectangle in the window at `origin` of the picture,
// `dx` to the right; `width` wide from the rectangle's left (all of it
// when 0).
std::vector<QRgb> PixelsOf(FxSession& user, uintptr_t window, const QImage& seen, QPoint origin, const char* name,
                           int width = 0) {
  const RECT r = user.ControlRect(window, name);
  EXPECT_GE(r.left, 0) << "no control " << name;
  std::vector<QRgb> pixels;
  const int right = width ? r.left + width : r.right;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < right; ++x) pixels.push_back(seen.pixel(origin.x() + x, origin.y() + y));
  return pixels;
}

}  // namespace

// The new order screen follows the price pattern of the user's trade
// options: with pattern A chosen the single tab shows its price pattern
// row and the streaming tab comes with A checked; with no pattern chosen
// (the options' first default) the single tab has no such row and no
// pattern radio is checked. In the plain and the OTC edition.
TEST_P(FxUserPath, TheNewOrderScreenFollowsThePricePatternOfTheTradeOptions) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "seen in the pictures of the X screen";
  if (!XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  struct Case {
    Edition edition;
    const char* pattern;  // the options' "Pattern", none when null
  };
  const Case cases[] = {
      {{"plain", "", {}, 0, 0, 0, 0}, "1"},
      {{"otc", "2", {"set market2 otc"}, 0, 0, 0, 0}, "1"},
      {{"plain", "", {}, 0, 0, 0, 0}, nullptr},
      {{"otc", "2", {"set market2 otc"}, 0, 0, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.edition.name) + (c.pattern ? "_pattern_a" : "_no_pattern");
    SCOPED_TRACE(name);
    FxSession user("pattern_" + name + "_" + display.name, display.xscreen);
    if (c.pattern)
      WriteFile(user.Installation() / "usr" / "usrcfg.cfg",
                std::string("<section name=\"demo0001_TradeCFG\">\n\t<item key=\"Pattern\" value=\"") + c.pattern +
                    "\"/>\n</section>\n");
    ASSERT_NO_FATAL_FAILURE(StartInSingleWindowMode(user, c.edition));
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
    const uintptr_t order =
        user.Opened(shown, "新規注文", c.edition.market[0] == '2' ? "RECV 2807 " : "RECV 2704 ", name + "_new_order");
    ASSERT_NE(order, 0u);
    ASSERT_TRUE(user.Settle());
    QPoint at;
    const QImage single = PictureOfTheWindow(user, display, "新規注文", name + "_single_tab", &at);
    ASSERT_FALSE(single.isNull());
    const std::vector<QRgb> row = PixelsOf(user, order, single, at, "prcPtn");
    ASSERT_FALSE(row.empty());
    const bool drawn = std::any_of(row.begin(), row.end(), [&](QRgb p) { return p != row.front(); });
    EXPECT_EQ(drawn, c.pattern != nullptr) << "the single tab's price pattern row";
    ASSERT_TRUE(user.Click(order, kStreamingTabX, kTabsY));
    ASSERT_TRUE(user.Settle());
    const QImage streaming = PictureOfTheWindow(user, display, "新規注文", name + "_streaming_tab", &at);
    ASSERT_FALSE(streaming.isNull());
    // The radios' marks: A's differs from B's only when one of them is
    // checked.
    constexpr int kMarkWidth = 16;
    EXPECT_EQ(PixelsOf(user, order, streaming, at, "rbA", kMarkWidth) !=
                  PixelsOf(user, order, streaming, at, "rbB", kMarkWidth),
              c.pattern != nullptr)
        << "pattern A checked on the streaming tab";
    ASSERT_TRUE(user.Close(order, name + "_new_order"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The VMOTC edition's clearing of its one position (9 lots of AUD/JPY,
// 90,000 in the position list), reached by the list's tick and 建玉整理:
// the clearing inquiry is answered with the position's quantities grouped
// as the list shows them, and the clearing screen, pictured, closes by its
// own button with nothing cleared.
TEST_P(FxUserPath, TheVMOTCClearingScreenShowsThePositionAsTheListDoes) {
  constexpr int kTickX = 28, kRowY = 99, kClearButtonX = 826, kButtonsY = 43;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_clearing_") + display.name, display.xscreen);
  const uintptr_t list = StartOnTheVMOTCPositionList(user, "vmotc_clearing_positions");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Click(list, kTickX, kRowY));
  const uintptr_t clearing =
      user.ClickOpens(list, kClearButtonX, kButtonsY, "RECV 8381 ", "建玉整理", "vmotc_clearing");
  ASSERT_NE(clearing, 0u);
  EXPECT_TRUE(user.server().Seen("SEND 8381 0 ")) << "the clearing inquiry is answered";
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_clearing_opened");
  ASSERT_TRUE(user.ClickControl(clearing, "btnClose"));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(clearing)); })) << "the clearing closes";
  const std::vector<std::string> open = user.server().Ask("dump positions");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NE(open[0].find(" AUD/JPY 90000 "), std::string::npos) << "nothing cleared: " << open[0];
  ASSERT_TRUE(user.Close(list, "vmotc_clearing_positions"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's new order screen takes a price on its single tab in
// the price spin edit with the pair's decimals (USD/JPY: three): a fourth
// decimal and a letter are refused at the key and an arrow up steps the
// price by the price unit; each field is pictured against one with only
// what it shows typed (compared on the X screen). Nothing is ordered.
TEST_P(FxUserPath, TheVMOTCNewOrderTakesThePairsDecimalsAndStepsThePrice) {
  // The single tab and its price.
  constexpr int kVmotcSingleTabX = 135, kVmotcTabsY = 114, kVmotcPriceX = 170, kVmotcPriceY = 220;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_order_price_") + display.name, display.xscreen);
  // In single-window mode the screen is a window of its own on the X
  // screen, where its price is found in the pictures.
  const uintptr_t order = StartOnTheVMOTCOrderInItsOwnWindow(user, "vmotc_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Click(order, kVmotcSingleTabX, kVmotcTabsY));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_single_tab");
  QPoint origin;
  if (display.xscreen) {
    const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("新規注文"));
    ASSERT_TRUE(w.viewable) << "the order screen on the X screen";
    origin = QPoint(w.x, w.y);
  }
  // What is typed over the field, whether the arrow up is pressed then,
  // and what the field then holds.
  const FieldStep steps[] = {{"extra_decimal_and_letter", "101.2345x", false, "101.234"},
                             {"stepped_up", "101.234", true, "101.235"}};
  for (const FieldStep& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE(ExpectTheFieldShows(user, order, kVmotcPriceX, kVmotcPriceY, origin, s));
  }
  ASSERT_TRUE(user.Close(order, "vmotc_new_order"));
  EXPECT_TRUE(BookedOrders(user.server()).empty()) << "nothing was ordered";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC new order screen, in a window of its own, as it opens: each of
// its four tabs shows the whole frame of its page, the left and bottom
// lines as the right one (on the X screen, in the pictures); with the
// streaming tab's closing orders shown, the closing limit (the type it
// starts with) shows no trail width, while the pip distances above show
// theirs. Nothing is ordered.
TEST_P(FxUserPath, TheVMOTCNewOrderShowsItsTabFramesAndNoTrailWidthForALimit) {
  constexpr int kVmotcTabsY = 114;
  const int tabsX[] = {60, 135, 176, 218};
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_order_frames_") + display.name, display.xscreen);
  const uintptr_t order = StartOnTheVMOTCOrderInItsOwnWindow(user, "vmotc_frames_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Received(2807, 0));
  auto picture = [&](const std::string& step, QPoint* origin) {
    return PictureOfTheWindow(user, display, "新規注文", step, origin);
  };
  for (int tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    ASSERT_TRUE(user.Click(order, tabsX[tab], kVmotcTabsY));
    ASSERT_TRUE(user.Settle(order));
    QPoint at;
    const QImage seen = picture("vmotc_frames_tab_" + std::to_string(tab), &at);
    if (!seen.isNull()) ExpectTheWholeTabFrame(user, order, seen, at);
  }
  ASSERT_TRUE(user.Click(order, tabsX[0], kVmotcTabsY));
  ASSERT_TRUE(user.ClickControl(order, "chkIFD"));
  ASSERT_TRUE(user.WaitUntil([&] { return user.ControlRect(order, "").bottom > 500; }))
      << "the closing orders make the screen taller";
  ASSERT_TRUE(user.Settle(order));
  QPoint at;
  const QImage seen = picture("vmotc_frames_closing_limit", &at);
  if (!seen.isNull()) {
    // The dark strokes of the digits in a field's box.
    auto strokes = [&](const char* name) {
      const RECT r = user.ControlRect(order, name);
      EXPECT_GE(r.left, 0) << name;
      int dark = 0;
      for (int x = r.left + 2; x < r.right - 2; ++x)
        for (int y = r.top + 2; y < r.bottom - 2; ++y) dark += qGray(seen.pixel(at.x() + x, at.y() + y)) < 90;
      return dark;
    };
    EXPECT_GT(strokes("edtLmt"), 0) << "the limit's distance shows";
    EXPECT_EQ(strokes("edtAdj"), 0) << "a trail width shows for a limit";
  }
  ASSERT_TRUE(user.Close(order, "vmotc_frames_new_order"));
  EXPECT_TRUE(BookedOrders(user.server()).empty()) << "nothing was ordered";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The plain and the OTC edition's new order screen and margin inquiry,
// opened by the order bar's buttons in single-window mode, show the whole
// frame of every tab's page on the X screen, with or without a window
// manager, as each tab is picked; nothing is ordered.
TEST_P(FxDesktopUserPath, ThePlainAndOTCTabScreensShowTheWholeFrameOfEveryPage) {
  struct TabScreen {
    const char* step;
    int barX;
    const char* title;
    std::vector<int> tabsX;
    int tabsY;
  };
  const TabScreen screens[] = {{"new_order", kBarNewOrderX, "新規注文", {kSingleTabX, 73, kOcoTabX, kStreamingTabX}, kTabsY},
                               {"margin", kBarMarginX, "証拠金照会", {38, 103}, 69}};
  const Edition editions[] = {
      {"plain", "", {}, 0, 0, 0, 0},
      {"otc", "2", {"set market2 otc"}, 0, 0, 0, 0},
  };
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("tab_frames_") + e.name + "_" + display.name, display.xscreen, display.desktop);
    ASSERT_NO_FATAL_FAILURE(StartInSingleWindowMode(user, e));
    for (const TabScreen& s : screens) {
      SCOPED_TRACE(s.step);
      const std::string step = std::string(e.name) + "_" + s.step;
      const uintptr_t screen =
          user.ClickOpens(reinterpret_cast<uintptr_t>(user.Frame()), s.barX, kBarNewOrderY, nullptr, s.title, step);
      ASSERT_NE(screen, 0u);
      // The first tab as the screen opens, then each tab as it is picked,
      // the first again last.
      for (size_t pick = 0; pick <= s.tabsX.size(); ++pick) {
        const size_t tab = pick % s.tabsX.size();
        SCOPED_TRACE("tab " + std::to_string(tab));
        if (pick > 0) {
          ASSERT_TRUE(user.Click(screen, s.tabsX[tab], s.tabsY));
        }
        ASSERT_TRUE(user.Settle(screen));
        QPoint at;
        const QImage seen = PictureOfTheWindow(user, display, s.title, step + "_pick_" + std::to_string(pick), &at);
        if (!seen.isNull()) ExpectTheWholeTabFrame(user, screen, seen, at);
      }
      ASSERT_TRUE(user.Close(screen, step));
    }
    EXPECT_TRUE(BookedOrders(user.server()).empty()) << "nothing was ordered";
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

namespace {

// The VMOTC edition started and its new order screen opened by the bar's
// button, on its tab at `tabX` once the pair's rate record came; 0 when a
// step failed (reported).
uintptr_t StartOnTheVMOTCOrderTab(FxSession& user, int tabX, const std::string& step) {
  constexpr int kVmotcTabsY = 114;
  user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7");
  if (::testing::Test::HasFatalFailure()) return 0;
  const std::set<uintptr_t> shown = user.Shown();
  if (!user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY)) return 0;
  const uintptr_t order = user.Opened(shown, "新規注文", "RECV 2807 ", step);
  if (!order || !user.Received(2807, 0) || !user.Click(order, tabX, kVmotcTabsY) || !user.Settle()) {
    ADD_FAILURE() << step << ": the order screen's tab did not open";
    return 0;
  }
  return order;
}

}  // namespace

// The VMOTC streaming tab's slippage is a plain edit: a slippage that is
// no number of pips ("1.5x") is refused in a box when a rate is clicked,
// and nothing reaches the server; the streaming tab is pictured before.
TEST_P(FxUserPath, TheVMOTCStreamingOrderRefusesASlippageThatIsNoNumber) {
  constexpr int kVmotcStreamTabX = 60, kSlippageX = 137, kSlippageY = 289, kConfirmBoxX = 28,
                kConfirmBoxY = 315, kBuyX = 318, kBuyY = 224;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_slippage_") + display.name, display.xscreen);
  const uintptr_t order = StartOnTheVMOTCOrderTab(user, kVmotcStreamTabX, "vmotc_slippage_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(TypeOver(user, order, kSlippageX, kSlippageY, "1.5x"));
  ASSERT_TRUE(user.Click(order, kConfirmBoxX, kConfirmBoxY));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_streaming_bad_slippage");
  std::string heardSince;
  EXPECT_EQ(RefusalOfClick(user, order, kBuyX, kBuyY, "vmotc_slippage", &heardSince), "スリッページを正しく入力してください。");
  EXPECT_EQ(heardSince.find("RECV 818"), std::string::npos) << "a check was sent";
  EXPECT_EQ(heardSince.find("RECV 808"), std::string::npos) << "an order was sent";
  EXPECT_TRUE(BookedOrders(user.server()).empty()) << "nothing was ordered";
  ASSERT_TRUE(user.Close(order, "vmotc_slippage_new_order"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The new order screen's 数量照会 opens the available-quantity inquiry of
// its pair, which the server answers; the inquiry's own close button
// closes it (it has no caption buttons: a mouse alone closes it).
TEST_P(FxUserPath, TheQuantityInquiryOpensFromTheOrderAndClosesByItsButton) {
  constexpr int kCheckQtyX = 357, kCheckQtyY = 71;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("quantity_inquiry_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const std::set<uintptr_t> shown = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(shown, "新規注文", "RECV 2704 ", "quantity_new_order");
  ASSERT_NE(order, 0u);
  const uintptr_t inquiry =
      user.ClickOpens(order, kCheckQtyX, kCheckQtyY, "RECV 8200 ", "発注可能数量照会", "quantity_inquiry");
  ASSERT_NE(inquiry, 0u);
  ASSERT_TRUE(user.Received(8200, 0));
  ASSERT_TRUE(user.Settle());
  user.Picture("quantity_inquiry_answered");
  ASSERT_TRUE(user.ClickControl(inquiry, "btnClose"));
  EXPECT_TRUE(user.WaitUntil([&] {
    const HWND window = reinterpret_cast<HWND>(inquiry);
    return !IsWindow(window) || !IsWindowVisible(window);
  })) << "the inquiry stayed after its close button";
  ASSERT_TRUE(user.Close(order, "quantity_new_order"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC new order's IFD tab with OCO ticked, a buy at 150.000 closed by
// a limit at 161.000 or a stop at 149.000: its confirmation shows the OCO
// mark ticked, as the order is (on the X screen: the tick's dark strokes
// in the mark's box); cancelled there, nothing is ordered.
TEST_P(FxUserPath, TheVMOTCIFDOCOIsConfirmedWithItsOCOMarkTicked) {
  // The IFD tab; on it the OCO box, the first leg's price, the closing
  // limit and stop, and the confirm button.
  constexpr int kVmotcIfdTabX = 176, kOcoX = 336, kOcoY = 164, kFirstPriceX = 130, kFirstPriceY = 212,
                kIfdConfirmX = 338, kIfdConfirmY = 363;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_ifdoco_") + display.name, display.xscreen);
  const uintptr_t order = StartOnTheVMOTCOrderTab(user, kVmotcIfdTabX, "vmotc_ifdoco_new_order");
  ASSERT_NE(order, 0u);
  // The closing limit's rows: its price, time in force and side; the OCO
  // pair's rows below them are hidden.
  const RECT limit = user.ControlRect(order, "edtLmt2");
  ASSERT_GE(limit.left, 0);
  user.Picture("vmotc_ifd_limit");
  ASSERT_TRUE(user.Click(order, kOcoX, kOcoY));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_ifd_oco");
  const POINT limitAt = user.Middle(order, "edtLmt2"), stopAt = user.Middle(order, "edtStp2");
  EXPECT_LT(limitAt.y, limit.top) << "with OCO ticked the pair moves up into the price's and side's place";
  EXPECT_LT(limitAt.y, stopAt.y);
  ASSERT_TRUE(TypeOver(user, order, kFirstPriceX, kFirstPriceY, "150.000"));
  ASSERT_TRUE(TypeOver(user, order, limitAt.x, limitAt.y, "161.000"));
  ASSERT_TRUE(TypeOver(user, order, stopAt.x, stopAt.y, "149.000"));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_ifdoco_filled");
  const uintptr_t confirm =
      user.ClickOpens(order, kIfdConfirmX, kIfdConfirmY, "RECV 8183 ", "注文確認", "vmotc_ifdoco_confirm");
  ASSERT_NE(confirm, 0u);
  const POINT mark = user.Middle(confirm, "chkOCO");
  ASSERT_GE(mark.x, 0) << "the confirmation's OCO mark";
  if (display.xscreen) {
    const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("注文確認"));
    ASSERT_TRUE(w.viewable) << "the confirmation on the X screen";
    const QImage picture(QString::fromStdString(user.PictureFile("vmotc_ifdoco_mark").string()));
    ASSERT_FALSE(picture.isNull());
    // The mark's box lies at the left of its 120 wide control: the strokes
    // of a tick are nearly black, the box's frame and an empty box are not.
    int strokes = 0;
    for (int x = mark.x - 60; x < mark.x - 40; ++x)
      for (int y = mark.y - 10; y <= mark.y + 10; ++y)
        strokes += qGray(picture.pixel(w.x + x, w.y + y)) < 90;
    EXPECT_GE(strokes, 6) << "the OCO mark is not ticked";
  }
  const std::string heard = user.server().Transcript();
  ASSERT_TRUE(user.ClickControl(confirm, "btnCancel"));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(confirm)); })) << "the confirmation closes";
  ASSERT_TRUE(user.Settle());
  EXPECT_EQ(user.server().Transcript().find("RECV 8083 ", heard.size()), std::string::npos) << "an order was sent";
  EXPECT_TRUE(BookedOrders(user.server()).empty()) << "nothing was ordered";
  ASSERT_TRUE(user.Close(order, "vmotc_ifdoco_new_order"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC new order's IFD tab, a buy at 150.000 closed by a limit at
// 161.000: the order goes through its confirmation, the closing leg is
// booked for the first leg's quantity and 注文照会 lists both legs; the
// first leg's row opens the order's detail with a pane for each leg, the
// second showing the closing leg; once the first leg filled, 注文履歴
// keeps it with what became of it.
TEST_P(FxDesktopUserPath, TheVMOTCIFDsClosingLegIsBookedForItsQuantityAndTheHistoryKeepsTheFill) {
  constexpr int kVmotcIfdTabX = 176, kFirstPriceX = 130, kFirstPriceY = 212, kIfdConfirmX = 338, kIfdConfirmY = 363;
  constexpr int kHistoryRow = 4, kListOrderPairX = 180, kListFirstRowY = 99;
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("vmotc_ifd_history_") + display.name, display.xscreen, display.desktop);
  const uintptr_t order = StartOnTheVMOTCOrderTab(user, kVmotcIfdTabX, "vmotc_ifd_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(TypeOver(user, order, kFirstPriceX, kFirstPriceY, "150.000"));
  const POINT closing = user.Middle(order, "edtPrc2");
  ASSERT_TRUE(TypeOver(user, order, closing.x, closing.y, "161.000"));
  ASSERT_TRUE(user.Settle());
  const uintptr_t confirm =
      user.ClickOpens(order, kIfdConfirmX, kIfdConfirmY, "RECV 8181 ", "注文確認", "vmotc_ifd_confirm");
  ASSERT_NE(confirm, 0u);
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(confirm, "btnOrder"));
  ASSERT_NE(user.server().WaitFor("RECV 8081 "), "") << "the order itself";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", "vmotc_ifd_done"), "注文を受け付けました。");
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_EQ(booked.size(), 2u) << user.server().Transcript();
  EXPECT_NE(booked[0].find(" USD/JPY 1 10000 150.000 WORKING "), std::string::npos) << booked[0];
  EXPECT_NE(booked[1].find(" USD/JPY 2 10000 161.000 WAITING "), std::string::npos)
      << "the closing leg, for the first leg's quantity: " << booked[1];
  ASSERT_TRUE(user.Close(order, "vmotc_ifd_new_order"));

  // An inquiry screen of the menu, opened on its page, pictured, closed.
  auto look = [&](int row, const char* title, const char* asked, const std::string& step) {
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, row, step));
    const uintptr_t screen = user.Opened(shown, title, asked, step);
    ASSERT_NE(screen, 0u);
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_listed");
    ASSERT_TRUE(user.Close(screen, step));
  };
  ASSERT_NO_FATAL_FAILURE(look(0, "注文照会", "RECV 8805 ", "vmotc_ifd_orders"));
  before = user.Shown();
  const size_t asked = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "vmotc_ifd_detail_list"));
  const uintptr_t list = user.Opened(before, "注文照会", "RECV 8805 ", "vmotc_ifd_detail_list");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(user.Received(8805, asked) && user.Settle()) << "the list's page";
  before = user.Shown();
  ASSERT_TRUE(user.DoubleClick(list, kListOrderPairX, kListFirstRowY));
  const uintptr_t detail = user.Opened(before, "注文詳細", "RECV 8813 ", "vmotc_ifd_detail");
  ASSERT_NE(detail, 0u);
  ASSERT_TRUE(user.Settle());
  // Each pane shows its leg in its grid, below the pane's buttons.
  constexpr int kPaneGridTop = 28;
  if (display.xscreen)
    ExpectRowsBeside(user, detail, "注文詳細", {"imporder1", kPaneGridTop + kGridHeadHeight},
                     {"imporder2", kPaneGridTop + kGridHeadHeight}, "vmotc_ifd_detail_shown",
                     "the second pane shows the closing leg");
  ASSERT_TRUE(user.Close(detail, "vmotc_ifd_detail"));
  ASSERT_TRUE(user.Close(list, "vmotc_ifd_detail_list"));
  std::istringstream words(booked[0]);
  std::string kind, first;
  words >> kind >> first;
  ASSERT_FALSE(user.server().Ask("push fill " + first).empty());
  ASSERT_NO_FATAL_FAILURE(look(kHistoryRow, "注文履歴", "RECV 8601 ", "vmotc_ifd_history_after_the_fill"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The keyboard alone fills the new order: from the quantity clicked, Tab
// goes through the side, new/settle, the order type to the price (eight
// presses on the single tab), each step pictured; the price typed there
// lets the order go to its check and confirmation.
TEST_P(FxUserPath, TabFromTheQuantityReachesEveryFieldOfTheOrder) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("tab_order_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}));
  const std::set<uintptr_t> shown = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(shown, "新規注文", "RECV 2704 ", "tab_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Received(2704, 0));
  ASSERT_TRUE(TypeOver(user, order, kQuantityX, kQuantityY, "1"));
  const char* stops[] = {"side_buy", "side_sell", "new", "settle", "fifo", "day_fifo", "order_type", "price"};
  for (const char* stop : stops) {
    ASSERT_TRUE(user.Key(order, kTabKey));
    ASSERT_TRUE(user.Settle());
    user.Picture(std::string("tab_to_") + stop);
  }
  // Tab selected the price's text: what is typed replaces it.
  ASSERT_TRUE(user.Type(order, "150.125") && user.Settle());
  user.Picture("tab_price_typed");
  // An empty price is refused in a box: the check goes out only with the
  // price typed in its field.
  const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", "tab_confirm");
  ASSERT_NE(confirm, 0u) << "the typed price went to the price field";
  ASSERT_TRUE(user.Close(confirm, "tab_confirm"));
  ASSERT_TRUE(user.Close(order, "tab_new_order"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser

namespace fxuser {
namespace {

// The single tab's controls in the new order screen's client area: its
// side radios, its order type combo and its order button.
const QRect kBuyRadio(101, 149, 70, 22), kSellRadio(181, 149, 70, 22), kTypeCombo(101, 121, 180, 22),
    kOrderButton(277, 367, 124, 32);

struct FocusStop {
  const char* step;
  QRect area;  // where the focus shows, or empty: an edit, whose caret shows it
};

struct Skin {
  const char* name;
  int radioX;         // its radio on the main screen, or 0: the skin a first start has
  const char* sheet;  // the style sheet it loads
};

// The pixels of `area` (the order screen's client coordinates, the screen
// at `origin` of the X screen) that differ between two pictures.
int Differing(const QImage& a, const QImage& b, const QRect& area, const QPoint& origin) {
  int differ = 0;
  const QRect on = area.translated(origin);
  for (int y = on.top(); y <= on.bottom(); ++y)
    for (int x = on.left(); x <= on.right(); ++x)
      if (a.valid(x, y) && b.valid(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++differ;
  return differ;
}

}  // namespace

// Tab walks the new order screen in the order it is filled, on each skin
// the client ships: from the quantity clicked to the side, new/settle, the
// order type, the price, the time in force and the order button. The
// field that has the keys shows it: a dotted rectangle inside the radio,
// the combo or the button (the price edit its caret), where the picture
// of the screen differs from the one before the walk; the control Tab
// left shows its plain face again. The screen stands on its own in
// single-window mode, where the X screen tells where it lies.
TEST_P(FxUserPath, TabWalksTheNewOrderInFillOrderAndTheFocusedFieldShows) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const Skin skins[] = {{"standard", 0, "gdi\\standard.xml"}, {"black", kSkinBlackX, "gdi\\black.xml"}};
  const FocusStop stops[] = {
      {"side_buy", kBuyRadio}, {"side_sell", kSellRadio}, {"new", {}},       {"settle", {}},
      {"fifo", {}},            {"day_fifo", {}},          {"order_type", kTypeCombo}, {"price", {}},
      {"day", {}},             {"good_till_cancelled", {}}, {"order_button", kOrderButton},
  };
  const QRect shown[] = {kBuyRadio, kSellRadio, kTypeCombo, kOrderButton};
  for (const Skin& skin : skins) {
    SCOPED_TRACE(skin.name);
    const std::string name = std::string("focus_") + skin.name;
    FxSession user(name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start("", {}));
    if (skin.radioX) {
      const size_t logged = user.Log().size();
      ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), skin.radioX, kSkinY));
      ASSERT_TRUE(user.WaitUntil([&] { return user.Log().find(std::string(skin.sheet) + ")", logged) != std::string::npos; }))
          << "the sheet of the skin loaded";
    }
    // In single-window mode the screen is a window of its own on the X
    // screen, found there by its title.
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
    ASSERT_TRUE(user.Settle());
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
    const uintptr_t order = user.Opened(before, "新規注文", "RECV 2704 ", name + "_new_order");
    ASSERT_NE(order, 0u);
    ASSERT_TRUE(user.Received(2704, 0));
    ASSERT_TRUE(TypeOver(user, order, kQuantityX, kQuantityY, "1"));
    // Where the order screen lies on the X screen.
    QPoint origin;
    if (display.xscreen) {
      const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("新規注文"));
      ASSERT_TRUE(w.viewable) << "the order screen on the X screen";
      origin = QPoint(w.x, w.y);
    }
    const fs::path plainFile = user.PictureFile(name + "_quantity");
    const QImage plain(QString::fromStdString(plainFile.string()));
    for (const FocusStop& stop : stops) {
      SCOPED_TRACE(stop.step);
      ASSERT_TRUE(user.Key(order, kTabKey));
      ASSERT_TRUE(user.Settle());
      const fs::path file = user.PictureFile(name + "_tab_to_" + stop.step);
      // At the sanitizers' speed the screen is pictured before the focus
      // is painted: the pixels are compared in the normal build (the
      // engine's own test checks the drawing under both).
      if (!display.xscreen || qntest::kUnderSanitizers) continue;
      const QImage now(QString::fromStdString(file.string()));
      ASSERT_FALSE(now.isNull() || plain.isNull());
      if (!stop.area.isEmpty()) {
        EXPECT_GT(Differing(now, plain, stop.area, origin), stop.area.width() / 2)
            << "no focus rectangle shows in the control Tab reached";
      }
      for (const QRect& other : shown) {
        if (other == stop.area) continue;
        EXPECT_EQ(Differing(now, plain, other, origin), 0)
            << "a control without the keys shows focus at " << other.x() << "," << other.y();
      }
    }
    ASSERT_TRUE(user.Close(order, name + "_new_order"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

}  // namespace fxuser

namespace fxuser {

// The rates list opened before the rates board on each edition: the board
// shows the rates of the pairs the list streams already, so its first
// panel orders at the pair's rate; the board's close leaves the list
// streaming, so its first row orders at the rate as well.
TEST_P(FxUserPath, TheRatesListAndTheBoardBothShowPricesWhicheverOpensFirst) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  struct Order {
    const char* name;
    const char* market;
    std::vector<std::string> switches;
    int boardRates, listRates;
    int listBidX;
  };
  const Order editions[] = {
      {"plain", "", {}, 2704, 2720, kPlainListBidX},
      {"otc", "2", {"set market2 otc"}, 2809, 7436, kOtcListBidX},
  };
  for (const Order& e : editions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("list_then_board_") + e.name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, e.switches));
    const uintptr_t list = OpenRates(user, 0, "レート一覧", e.listRates, "list");
    ASSERT_NE(list, 0u);
    const uintptr_t board = OpenRates(user, 1, "レートパネル", e.boardRates, "board");
    ASSERT_NE(board, 0u);
    user.Picture("both_open");
    EXPECT_FALSE(OrderFromPrice(user, board, kPanelSellX, kPanelPriceY, true, "board_bid").empty());
    ASSERT_TRUE(user.Close(board, "board"));
    EXPECT_FALSE(OrderFromPrice(user, list, e.listBidX, kListRowY, true, "list_after_board").empty());
    ASSERT_TRUE(user.Close(list, "list"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The board keeps streaming the pair an order was opened from: the order
// screen renews its last-price registration of the pair as it settles on
// it, and that renewal leaves the board's rates of the pair registered.
// Once the market has fallen, the board's bid of the pair is the market's:
// a sell from it is booked at the pair's rate, where a board that kept its
// last price booked a limit above the market.
TEST_P(FxUserPath, TheBoardKeepsStreamingThePairAnOrderWasOpenedFrom) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("board_streams_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t board = OpenRates(user, 1, "レートパネル", 2704, "board");
  ASSERT_NE(board, 0u);
  const std::string symbol = OrderFromPrice(user, board, kPanelSellX, kPanelPriceY, true, "first_sell");
  ASSERT_FALSE(symbol.empty());
  const std::string before = RateOf(user.server(), symbol, true);
  // The walk goes on until the pair's bid is below the one ordered at;
  // each step's rates reach the program before the next.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  bool fell = false;
  for (int step = 0; step < 200 && !fell; ++step) {
    const size_t logged = user.Log().size(), sent = count(user.server().Transcript(), "SEND 7452 ");
    user.server().Ask("push rates");
    const size_t pushed = count(user.server().Transcript(), "SEND 7452 ") - sent;
    ASSERT_TRUE(user.WaitUntil([&] { return count(user.Log().substr(logged), "[RECV] TR(7452)") >= pushed; }))
        << "the rates of step " << step << " reach the program";
    fell = std::atof(RateOf(user.server(), symbol, true).c_str()) < std::atof(before.c_str());
  }
  ASSERT_TRUE(fell) << "the walk took " << symbol << " below " << before;
  ASSERT_TRUE(user.Settle());
  user.Picture("fallen");
  EXPECT_EQ(OrderFromPrice(user, board, kPanelSellX, kPanelPriceY, true, "sell_after_the_fall"), symbol);
  ASSERT_TRUE(user.Close(board, "board"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser

namespace fxuser {

namespace {

// Each edition's rates board and how its layout is picked: the control
// that drops the layout choice, the class of the window it drops and, in
// that window, the middle of the 2 x 3 choice and of the 1 x 1 choice.
struct BoardEdition {
  const char* name;
  const char* market;
  std::vector<std::string> switches;
  int boardRates;
  const char* control;
  const char* dropped;
  int choiceX, choiceY, oneX, oneY;
};
const BoardEdition kBoardEditions[] = {
    // The picker's cells of 2 rows and 3 columns and of 1 x 1 (cells of 24
    // pixels from (2, 2)).
    {"plain", "", {}, 2704, "btnLay", "THPopWnd", 2 + 24 * 2 + 12, 2 + 24 + 12, 14, 14},
    // The list's fourth and first rows (rows of 17 pixels).
    {"otc", "2", {"set market2 otc"}, 2809, "laysave", "ListBox", 30, 8 + 17 * 3, 30, 8},
};

// The layout choices dropped from the board's control and the one at
// (x, y) of them clicked: they go.
bool ChooseBoardLayout(FxSession& user, uintptr_t board, const BoardEdition& e, int x, int y,
                       const std::string& step) {
  const std::set<uintptr_t> before = user.Shown(e.dropped);
  if (!user.ClickControl(board, e.control)) return false;
  const uintptr_t choices = user.NewWindow(before, e.dropped);
  EXPECT_NE(choices, 0u) << step << ": the layout choices drop down";
  if (!choices || !user.Settle()) return false;
  user.Picture(step);
  if (!user.Click(choices, x, y)) return false;
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(choices)); }))
      << step << ": the choices go";
  return user.Settle();
}

}  // namespace

// The rates board's layout as a trader picks it on each edition (the plain
// board's picker, the OTC board's layout box): the board shrinks to the
// chosen panels with the caption's My Menu handle at its right end, and
// closed and opened again it comes in the same layout; at one column its
// tool row, the display modes with it, stays whole.
TEST_P(FxUserPath, TheBoardKeepsThePickedLayoutAndItsCaptionHandle) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  for (const BoardEdition& e : kBoardEditions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("board_layout_") + e.name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, e.switches));
    uintptr_t board = OpenRates(user, 1, "レートパネル", e.boardRates, "board");
    ASSERT_NE(board, 0u);
    const RECT whole = user.ControlRect(board, "");
    const auto handleGap = [&](uintptr_t screen) {
      const RECT client = user.ControlRect(screen, ""), handle = user.ControlRect(screen, "gateMyMenuDrag");
      EXPECT_GE(handle.left, 0) << "the caption's My Menu handle";
      return client.right - handle.right;
    };
    const int gap = handleGap(board);
    const auto choose = [&](int x, int y, const std::string& step) {
      return ChooseBoardLayout(user, board, e, x, y, step);
    };
    ASSERT_TRUE(choose(e.choiceX, e.choiceY, "layout_choices"));
    ASSERT_TRUE(user.Settle());
    user.Picture("two_by_three");
    const RECT picked = user.ControlRect(board, "");
    EXPECT_LT(picked.right - picked.left, whole.right - whole.left) << "the board shrinks to 3 columns at once";
    EXPECT_LT(picked.bottom - picked.top, whole.bottom - whole.top) << "and to 2 rows";
    EXPECT_EQ(handleGap(board), gap) << "the caption's My Menu handle at the right end";
    ASSERT_TRUE(user.Close(board, "board"));
    board = OpenRates(user, 1, "レートパネル", e.boardRates, "board_again");
    ASSERT_NE(board, 0u);
    const RECT again = user.ControlRect(board, "");
    EXPECT_EQ(again.right - again.left, picked.right - picked.left) << "opened again in 2 x 3";
    EXPECT_EQ(again.bottom - again.top, picked.bottom - picked.top) << "opened again in 2 x 3";
    EXPECT_EQ(handleGap(board), gap) << "opened again: the caption's My Menu handle at the right end";
    // One column keeps the tool row whole: the display modes stay.
    ASSERT_TRUE(choose(e.oneX, e.oneY, "one_by_one_choices"));
    user.Picture("one_by_one");
    const RECT one = user.ControlRect(board, ""), modes = user.ControlRect(board, "brd1");
    EXPECT_LT(one.right - one.left, picked.right - picked.left) << "the board shrinks to one column";
    EXPECT_GE(modes.left, 0);
    EXPECT_LE(modes.right, one.right) << "the display modes stay within the board";
    EXPECT_EQ(handleGap(board), gap) << "one column: the caption's My Menu handle at the right end";
    ASSERT_TRUE(user.Close(board, "board_again"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// Each edition's rates board, a window of its own on the X screen, shows
// the whole frame of its display modes' tab around its panels, as it opens
// in 5 x 5 and in the 2 x 3 a trader picks.
TEST_P(FxUserPath, TheBoardShowsTheWholeFrameAroundItsPanels) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the frame is looked for in the X screen's pictures";
  if (!XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  for (const BoardEdition& e : kBoardEditions) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("board_frame_") + e.name + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, e.switches));
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
    ASSERT_TRUE(user.Settle());
    const uintptr_t board = OpenRates(user, 1, "レートパネル", e.boardRates, "board");
    ASSERT_NE(board, 0u);
    const auto expectTheWholeFrame = [&](const std::string& step) {
      QPoint at;
      const QImage seen = PictureOfTheWindow(user, display, "レートパネル", step, &at);
      const RECT placed = user.ControlRect(board, "tabBoard");
      ASSERT_GE(placed.left, 0) << step << ": the display modes' tab";
      const RECT tab{placed.left + at.x(), placed.top + at.y(), placed.right + at.x(), placed.bottom + at.y()};
      EXPECT_EQ(ordertest::CardFramePixelsPaintedOver(seen, tab), 0) << step << ": pixels of the frame painted over";
    };
    expectTheWholeFrame("board_five_by_five");
    ASSERT_TRUE(ChooseBoardLayout(user, board, e, e.choiceX, e.choiceY, "layout_choices"));
    expectTheWholeFrame("board_two_by_three");
    ASSERT_TRUE(user.Close(board, "board"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

}  // namespace fxuser

namespace fxuser {

// On the OTC edition, a pair of the rates list dragged onto the rates
// board's first panel: that panel shows, streams and orders the dropped
// pair, the panel beside it keeps its own, and the board shows the
// dropped pair there again in the next run. The screens are windows of
// their own (single-window mode), the list moved aside below the board so
// that the drag goes from one to the other on the X screen, bare and under
// a window manager (where the first menu after the switch opens at once).
TEST_P(FxDesktopUserPath, APairDraggedFromTheRatesListOntoABoardPanelIsThatPanelsPair) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the offscreen display runs no drag and drop";
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool to move a screen aside";
  // The list's second row, by its pair; the board's second panel's sell
  // button; the list's place on the X screen, below the board.
  constexpr int kListPairX = 40, kSecondListRowY = kListRowY + 22;
  constexpr int kSecondPanelSellX = kPanelSellX + 180;
  constexpr int kListAsideX = 200, kListAsideY = 640;
  // The board's layout label, where a click only brings the board forward.
  constexpr int kBoardLayoutLabelX = 40, kBoardLayoutLabelY = 42;
  FxSession user(std::string("panel_pair_drop_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  uintptr_t board = OpenRates(user, 1, "レートパネル", 2809, "board");
  ASSERT_NE(board, 0u);
  const std::string first = OrderFromPrice(user, board, kPanelSellX, kPanelPriceY, true, "first_before");
  const std::string second = OrderFromPrice(user, board, kSecondPanelSellX, kPanelPriceY, true, "second_before");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  const uintptr_t list = OpenRates(user, 0, "レート一覧", 7436, "list");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(user.MoveAside("レート一覧", kListAsideX, kListAsideY, "list_aside"));
  // The list's pair of its second row: the one a click there orders.
  const std::string dropped = OrderFromPrice(user, list, kOtcListBidX, kSecondListRowY, true, "list_second_row");
  ASSERT_FALSE(dropped.empty());
  ASSERT_NE(dropped, first) << "the list's second row is not the first panel's pair";
  // The board comes to the front, as the user clicks it before dropping
  // onto it.
  ASSERT_TRUE(user.Click(board, kBoardLayoutLabelX, kBoardLayoutLabelY));
  ASSERT_TRUE(user.Settle());
  user.Picture("before_drop");
  const size_t asked = user.Log().size();
  ASSERT_TRUE(user.Drag(list, kListPairX, kSecondListRowY, board, kPanelBuyX, kPanelPriceY));
  ASSERT_TRUE(user.Received(2809, asked)) << "the first panel asks the dropped pair's snapshot";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.PictureOfAChange("after_drop"));
  EXPECT_EQ(OrderFromPrice(user, board, kPanelSellX, kPanelPriceY, true, "first_after"), dropped)
      << "the first panel orders the dropped pair at its rate";
  EXPECT_EQ(OrderFromPrice(user, board, kSecondPanelSellX, kPanelPriceY, true, "second_after"), second)
      << "the second panel kept its pair";
  ASSERT_TRUE(user.Close(list, "list"));
  ASSERT_TRUE(user.Close(board, "board"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  ASSERT_NO_FATAL_FAILURE(user.Restart());
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  board = OpenRates(user, 1, "レートパネル", 2809, "board_next_run");
  ASSERT_NE(board, 0u);
  EXPECT_EQ(OrderFromPrice(user, board, kPanelSellX, kPanelPriceY, true, "first_next_run"), dropped)
      << "the next run shows the dropped pair on the first panel";
  ASSERT_TRUE(user.Close(board, "board_next_run"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
