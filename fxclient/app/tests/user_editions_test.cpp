// The OTC and VMOTC brokers' editions of the FX client: their menus open
// the brokers' own screens.
#include <sstream>

#include "UserPath.h"

namespace fxuser {
namespace {

// The first row of the OTC rates list, below its grid's head.
constexpr int kRateListRowX = 50, kRateListRowY = 100;
// The broker edition's news screen has its query button after the category box.
constexpr int kBrokerNewsQueryX = 619;
// The single tab's 無期限 radio of the OTC new order screen (a limit order's
// expiry row follows its price row).
constexpr int kSingleGtcX = 185, kSingleGtcY = 244;
// The OTC new order screen's type combo: its button, and the 逆指値 row of
// its dropped list.
constexpr int kTypeButtonX = 273, kTypeButtonY = 131, kTypeItemX = 30, kStopItemY = 43;
// The VMOTC order list: its first row (order number column) and the row of
// its buttons: tick all, amend, cancel.
constexpr int kVmotcFirstOrderX = 94, kVmotcFirstOrderY = 99;
constexpr int kVmotcButtonsY = 43, kVmotcTickAllX = 286, kVmotcAmendX = 627, kVmotcCancelX = 721;
// A cell of the order lists' first row beyond the order number.
constexpr int kOrderPairX = 180;
// The plain position list: the first row's tick box and the settle
// button; the settlement screen's close button.
constexpr int kSettleCloseX = 365, kSettleCloseY = 71;

// The order list of each edition with three working orders of the book:
// its first row, a cell of it beyond the order number (where a double click
// opens the order's detail), the amend button; the amend screen's and the
// detail's close buttons.
struct OrderListPath {
  const char* name;
  const char* market;
  std::vector<std::string> switches;
  const char* site;
  const char* list;     // the list's request, as the server takes it
  const char* inquiry;  // the amend inquiry
  const char* detail;   // the detail's request
  int amendCloseX, amendCloseY, detailCloseX, detailCloseY;
};

// An edition's run (its market, the server's switches, its site code) on
// tradepeer's `book`, up to the list titled `title` chosen from the inquiry
// menu's row `row`, its request `request` taken by the server: `*list`.
void OpenEditionsList(FxSession& user, const char* market, const std::vector<std::string>& switches, const char* site,
                      const char* book, int row, const char* title, const char* request, const std::string& step,
                      uintptr_t* list) {
  ASSERT_NO_FATAL_FAILURE(user.Start(market, switches, site, book));
  const std::set<uintptr_t> before = user.Shown();
  const size_t asked = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, row, step));
  *list = user.Opened(before, title, request, step);
  ASSERT_NE(*list, 0u);
  // Its rows are clicked once the program took the list's page in ("RECV
  // <code> " names it).
  ASSERT_TRUE(user.Received(std::atoi(request + 5), asked) && user.Settle()) << step << ": the list's page";
}

// The new order screen, opened by the bar's button as a user opens it,
// once its rate request (the OTC edition's unless given) reached the
// server; 0 when it did not open.
uintptr_t OpenTheNewOrderScreen(FxSession& user, const std::string& step, const char* rates = "RECV 2807 ") {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY)) return 0;
  return user.Opened(before, "新規注文", rates, step);
}

// The order screen's order confirmed as a user confirms it: the button at
// (x, y) sends the check `check` and opens 注文確認 (pictured as
// `step`_confirmation), whose 注文 sends the order `sent`; the box
// 新規注文完了 (`step`_done) says it was taken.
void OrderThroughItsConfirmation(FxSession& user, uintptr_t order, int x, int y, const char* check,
                                 const char* sent, const std::string& step) {
  const uintptr_t confirm = user.ClickOpens(order, x, y, check, "注文確認", step + "_confirmation");
  ASSERT_NE(confirm, 0u) << "the order's check and its confirmation";
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor(sent), "") << "the order itself";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", step + "_done"), "注文を受け付けました。");
}


// The new order screen's IFD tab (plain and OTC) filled as a user fills
// it, a buy at 150.000 closed by a limit at 161.000 (pictured as
// `step`_filled), and ordered through its confirmation.
void OrderTheIFD(FxSession& user, uintptr_t order, const std::string& step) {
  constexpr int kIfdTabX = 73, kTabsY = 102;
  ASSERT_TRUE(user.Click(order, kIfdTabX, kTabsY));
  ASSERT_TRUE(user.Settle());
  for (const auto& [field, price] : {std::pair{"edtPrc1", "150.000"}, std::pair{"edtPrc2", "161.000"}}) {
    ASSERT_TRUE(user.ClickControl(order, field));
    ASSERT_TRUE(user.Type(order, price));
  }
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_filled");
  const POINT button = user.Middle(order, "btnOrder");
  ASSERT_NO_FATAL_FAILURE(OrderThroughItsConfirmation(user, order, static_cast<int>(button.x),
                                                      static_cast<int>(button.y), "RECV 8162 ", "RECV 8062 ", step));
}
}  // namespace

// The OTC broker's edition (the FX market 2, tradepeer's OTC broker): the
// menus' order, inquiry and rate items open the broker's own screens (the
// order menu's settlement item its position list), each
// asking the broker's own transaction (the rates list registers all three
// real-time rates, the board's panels ask the snapshot 2809).
TEST_P(FxUserPath, TheOTCBrokersMenuItemsOpenItsScreens) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("otc_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  ASSERT_NO_FATAL_FAILURE(OpenEach(user, {{"otc_new_order", kMenuOrder, 0, "新規注文", "RECV 2807 "},
                                          {"otc_settle", kMenuOrder, 1, "建玉照会", "RECV 8604 "},
                                          {"otc_amend", kMenuOrder, 2, "注文照会", "RECV 8603 "},
                                          {"otc_order_list", kMenuInquiry, 0, "注文照会", "RECV 8603 "},
                                          {"otc_position_list", kMenuInquiry, 1, "建玉照会", "RECV 8604 "},
                                          {"otc_rate_list", kMenuInfo, 0, "レート一覧", "RECV 7436 "},
                                          {"otc_rate_board", kMenuInfo, 1, "レートパネル", "RECV 2809 "}}));
  ASSERT_NO_FATAL_FAILURE(OpenTheTradingScreen(user, "otc_autotrade"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The OTC position list left open while the user orders beside it (a
// limit order, booked as working): the order the server accepts asks the
// list's page again, with nothing pressed in the list.
TEST_P(FxUserPath, TheOTCPositionListFollowsAnOrderPlacedBesideIt) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("otc_list_follows_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 1, "otc_positions"));
  const uintptr_t list = user.Opened(before, "建玉照会", "RECV 8604 ", "otc_positions");
  ASSERT_NE(list, 0u);
  const uintptr_t order = OpenTheNewOrderScreen(user, "otc_order_beside_the_list");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Click(order, kSingleGtcX, kSingleGtcY));
  ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(order, "155.50"));
  ASSERT_NO_FATAL_FAILURE(
      OrderThroughItsConfirmation(user, order, kConfirmX, kConfirmY, "RECV 8161 ", "RECV 8061 ", "otc_list_order"));
  EXPECT_NE(user.server().WaitFor("RECV 8604 "), "") << "the list asked again:\n" << user.server().Transcript();
  ASSERT_TRUE(user.Close(order, "otc_order_beside_the_list"));
  ASSERT_TRUE(user.Settle());
  user.Picture("otc_positions_after_the_order");
  ASSERT_TRUE(user.Close(list, "otc_positions"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The OTC broker's edition as a user orders in it: the new order screen's
// single tab offers day and 無期限 (good till cancelled) and no date; a limit
// order given 無期限 is confirmed as GTC and booked so, with no expiry date,
// one order unit as 10,000 of currency. The chart item opens the broker's
// chart, whose order line of that order, dragged, opens the broker's amend
// screen on it.
TEST_P(FxUserPath, TheOTCEditionsLimitOrderIsBookedAsShownAndItsChartIsTheBrokers) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("otc_order_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  const uintptr_t order = OpenTheNewOrderScreen(user, "otc_new_order");
  ASSERT_NE(order, 0u);
  std::set<uintptr_t> before;
  ASSERT_TRUE(user.Click(order, kSingleGtcX, kSingleGtcY));
  ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(order, "155.50"));
  ASSERT_TRUE(user.Settle());
  user.Picture("otc_new_order_gtc");
  ASSERT_NO_FATAL_FAILURE(
      OrderThroughItsConfirmation(user, order, kConfirmX, kConfirmY, "RECV 8161 ", "RECV 8061 ", "otc_order"));
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_EQ(booked.size(), 1u) << user.server().Transcript();
  EXPECT_NE(booked[0].find(" USD/JPY 1 10000 155.50 WORKING "), std::string::npos) << booked[0];
  EXPECT_TRUE(booked[0].ends_with(" 3 -")) << "good till cancelled, no expiry date: " << booked[0];
  ASSERT_TRUE(user.Close(order, "otc_new_order"));
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 0, "otc_chart"));
  const uintptr_t chart = user.Opened(before, "チャート", "RECV 8603 ", "otc_chart");
  ASSERT_NE(chart, 0u);
  ASSERT_TRUE(user.Close(chart, "otc_chart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The OTC broker's edition: an IFD from the new order's IFD tab, a buy
// limit at 150.000 closed by a limit at 161.000, is booked with its
// closing leg for the first leg's quantity; 注文照会 lists the IFD (its
// closing leg goes with it) and its row opens the order's detail, which
// shows the order in its first grid and the closing leg in its second
// (2次注文), the row the second list of the detail's reply brings.
TEST_P(FxDesktopUserPath, TheOTCEditionsIFDBooksItsClosingLegForItsQuantity) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << (display.desktop ? kNoDesktopTools : kNoXScreenTools);
  FxSession user(std::string("otc_ifd_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  const uintptr_t order = OpenTheNewOrderScreen(user, "otc_ifd_new_order");
  ASSERT_NE(order, 0u);
  ASSERT_NO_FATAL_FAILURE(OrderTheIFD(user, order, "otc_ifd"));
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_EQ(booked.size(), 2u) << user.server().Transcript();
  EXPECT_NE(booked[1].find(" USD/JPY 2 10000 161.000 WAITING "), std::string::npos)
      << "the closing leg, for the first leg's quantity: " << booked[1];
  ASSERT_TRUE(user.Close(order, "otc_ifd_new_order"));
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "otc_ifd_orders"));
  const uintptr_t list = user.Opened(before, "注文照会", "RECV 8603 ", "otc_ifd_orders");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture("otc_ifd_orders_listed");
  // The IFD's row opens its detail.
  before = user.Shown();
  ASSERT_TRUE(user.DoubleClick(list, kOrderPairX, kVmotcFirstOrderY));
  const uintptr_t detail = user.Opened(before, "注文詳細", "RECV 8382 ", "otc_ifd_detail");
  ASSERT_NE(detail, 0u);
  ASSERT_TRUE(user.Settle());
  if (display.xscreen)
    ExpectRowsBeside(user, detail, "注文詳細", {"grid01", kGridHeadHeight}, {"grid02", kGridHeadHeight},
                     "otc_ifd_detail_shown", "the 2次注文 grid shows the closing leg");
  ASSERT_TRUE(user.Close(detail, "otc_ifd_detail"));
  ASSERT_TRUE(user.Close(list, "otc_ifd_orders"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The OTC broker's edition: a stop order chosen in the type combo and given
// its stop price is booked at that price (the trigger it travels in), not
// at the rate of its check, and the order list shows it there.
TEST_P(FxUserPath, TheOTCEditionsStopOrderIsBookedAtItsStopPrice) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("otc_stop_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  const uintptr_t order = OpenTheNewOrderScreen(user, "otc_stop_new_order");
  ASSERT_NE(order, 0u);
  std::set<uintptr_t> before;
  std::set<uintptr_t> lists = user.Shown("ListBox");
  ASSERT_TRUE(user.Click(order, kTypeButtonX, kTypeButtonY));
  const uintptr_t types = user.NewWindow(lists, "ListBox");
  ASSERT_NE(types, 0u) << "the type list drops down";
  ASSERT_TRUE(user.Click(types, kTypeItemX, kStopItemY));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(types)); })) << "the list closes";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(order, "160.000"));
  ASSERT_TRUE(user.Settle());
  user.Picture("otc_stop_new_order_stop");
  ASSERT_NO_FATAL_FAILURE(
      OrderThroughItsConfirmation(user, order, kConfirmX, kConfirmY, "RECV 8161 ", "RECV 8061 ", "otc_stop"));
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_EQ(booked.size(), 1u) << user.server().Transcript();
  EXPECT_NE(booked[0].find(" USD/JPY 1 10000 - WORKING 3 160.000 "), std::string::npos)
      << "no price beside its stop price: " << booked[0];
  ASSERT_TRUE(user.Close(order, "otc_stop_new_order"));
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "otc_stop_orders"));
  const uintptr_t list = user.Opened(before, "注文照会", "RECV 8603 ", "otc_stop_orders");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture("otc_stop_orders_listed");
  ASSERT_TRUE(user.Close(list, "otc_stop_orders"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's order list with three working orders of the book: its
// amend screen names the quantity it takes in Lot (order units), and its
// cancel screen lists the orders' quantities in currency with thousands
// separators, as the list does.
TEST_P(FxUserPath, TheVMOTCEditionsAmendAndCancelScreensNameTheirQuantitiesAsTheListDoes) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_orders_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7", "3,0"));
  // The first order's amend detail, then the cancel check of all of them.
  uintptr_t list = 0, amend = 0;
  OpenTheVMOTCAmendScreen(user, "vmotc_orders", &list, &amend);
  ASSERT_NE(list, 0u);
  ASSERT_NE(amend, 0u);
  ASSERT_TRUE(user.Close(amend, "vmotc_amend"));
  ASSERT_TRUE(user.Click(list, kVmotcTickAllX, kVmotcButtonsY));
  const uintptr_t cancel =
      user.ClickOpens(list, kVmotcCancelX, kVmotcButtonsY, "SEND 8817 0 ", "注文取消", "vmotc_cancel");
  ASSERT_NE(cancel, 0u);
  ASSERT_TRUE(user.Close(cancel, "vmotc_cancel"));
  EXPECT_EQ(BookedOrders(user.server()).size(), 3u) << "nothing was amended or cancelled";
  ASSERT_TRUE(user.Close(list, "vmotc_orders"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The plain edition's order list and position summary, each left open
// while the user orders beside it (a limit order, booked as working): the
// order the server accepts asks the screen's list again, with nothing
// pressed in it, so that the order list shows the new order (pictured).
TEST_P(FxUserPath, TheOrderListAndTheSummaryFollowAnOrderPlacedBesideThem) {
  struct Beside {
    const char* name;
    int inquiryRow;
    const char* title;
    const char* request;  // the screen's list, as the server takes it
  } screens[] = {{"order_list", 0, "注文照会", "RECV 8361 "}, {"summary", 3, "建玉サマリー", "RECV 8366 "}};
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("lists_follow_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}, "", "2,1"));
  for (const Beside& b : screens) {
    SCOPED_TRACE(b.name);
    std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, b.inquiryRow, b.name));
    const uintptr_t screen = user.Opened(before, b.title, b.request, b.name);
    ASSERT_NE(screen, 0u);
    const size_t booked = BookedOrders(user.server()).size();
    uintptr_t order = 0, confirm = 0;
    ASSERT_NO_FATAL_FAILURE(ConfirmALimitOrder(user, "150.000", &order, &confirm));
    before = user.Shown();
    ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
    ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
    EXPECT_NE(user.server().WaitFor(b.request), "") << "the list asked again:\n" << user.server().Transcript();
    EXPECT_EQ(user.AnswerBox(before, "新規注文完了", std::string(b.name) + "_order_done"), "注文を受け付けました。");
    EXPECT_EQ(BookedOrders(user.server()).size(), booked + 1);
    ASSERT_TRUE(user.Close(order, "new_order"));
    ASSERT_TRUE(user.Settle());
    user.Picture(std::string(b.name) + "_after_the_order");
    ASSERT_TRUE(user.Close(screen, b.name));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's position summary with the book's one position: its
// buy line settles through the settlement screen (closed unordered); its
// settle-all button, answered yes, settles every position, and the summary
// asks its totals again once the server accepted it, so that the settled
// line is no longer listed (pictured before and after).
TEST_P(FxUserPath, TheVMOTCSummaryFollowsItsSettleAll) {
  constexpr int kInquirySummaryRow = 3, kBoxYesX = 140, kSummaryBuyTotalX = 390, kSummaryBuyTotalY = 99;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_summary_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7", "0,1"));
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, kInquirySummaryRow, "vmotc_summary"));
  const uintptr_t summary = user.Opened(before, "建玉サマリー", "RECV 8803 ", "vmotc_summary");
  ASSERT_NE(summary, 0u);
  ASSERT_EQ(user.server().Ask("dump positions").size(), 1u);
  ASSERT_TRUE(user.Received(8803, 0));
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_summary_with_the_position");
  // The buy line's total (90,000, grouped as the position list shows it)
  // settles: its positions are collected and the settlement screen opens;
  // closed by its own button, it orders nothing.
  before = user.Shown();
  ASSERT_TRUE(user.Click(summary, kSummaryBuyTotalX, kSummaryBuyTotalY));
  ASSERT_TRUE(user.ClickControl(summary, "btnSettle"));
  const uintptr_t settle = user.Opened(before, "決済注文", "RECV 8802 ", "vmotc_summary_settle");
  ASSERT_NE(settle, 0u);
  ASSERT_TRUE(user.ClickControl(settle, "btnClose"));
  ASSERT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(settle)); })) << "the settlement closes";
  ASSERT_TRUE(user.Settle());
  ASSERT_EQ(user.server().Ask("dump positions").size(), 1u) << "nothing was settled";
  before = user.Shown();
  ASSERT_TRUE(user.ClickControl(summary, "btnSettleAll"));
  const uintptr_t question = user.NewWindow(before, "AfxWnd");
  ASSERT_NE(question, 0u) << "the settle-all question";
  ASSERT_TRUE(user.Settle(question));
  user.Picture("vmotc_settle_all_question");
  before = user.Shown();
  ASSERT_TRUE(user.Click(question, kBoxYesX, kBoxOkY));
  ASSERT_NE(user.server().WaitFor("RECV 8077 "), "") << "the settle-all order";
  EXPECT_NE(user.server().WaitFor("RECV 8803 "), "") << "the summary asked again:\n" << user.server().Transcript();
  EXPECT_EQ(user.AnswerBox(before, "全決済完了", "vmotc_settle_all_done"), "全決済を受け付けました。");
  EXPECT_TRUE(user.server().Ask("dump positions").empty()) << "every position settled";
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_summary_after_settle_all");
  ASSERT_TRUE(user.Close(summary, "vmotc_summary"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's order list asks before its cancel-all button cancels
// every order: the question says so (pictured). Answered no, it sends
// nothing and every order stays; answered yes, the server takes the
// cancel-all, its completion box says so, every working order is
// cancelled and the list stays open.
TEST_P(FxUserPath, TheVMOTCOrderListAsksBeforeItCancelsEveryOrder) {
  constexpr int kBoxYesX = 140, kBoxNoX = 240;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_cancel_all_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7", "3,0"));
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "vmotc_orders"));
  const uintptr_t list = user.Opened(before, "注文照会", "SEND 8805 0 ", "vmotc_orders");
  ASSERT_NE(list, 0u);
  const auto working = [&] {
    size_t n = 0;
    for (const std::string& order : BookedOrders(user.server())) n += order.find(" WORKING ") != std::string::npos;
    return n;
  };
  const size_t orders = BookedOrders(user.server()).size();
  ASSERT_GT(working(), 0u);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "answered yes" : "answered no");
    before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.ClickControl(list, "btnCancelAll"));
    std::string text;
    EXPECT_TRUE(user.WaitForBox("全取消", logged, &text)) << "no cancel-all question";
    EXPECT_EQ(text, "すべての注文を取り消します。よろしいですか？");
    const uintptr_t question = user.NewWindow(before, "AfxWnd");
    ASSERT_NE(question, 0u) << "the cancel-all question";
    ASSERT_TRUE(user.Settle(question));
    user.Picture(std::string("vmotc_cancel_all_question_") + (yes ? "yes" : "no"));
    before = user.Shown();
    ASSERT_TRUE(user.Click(question, yes ? kBoxYesX : kBoxNoX, kBoxOkY));
    ASSERT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(question)); })) << "the question stayed";
    if (!yes) {
      ASSERT_TRUE(user.Settle());
      EXPECT_EQ(user.server().Transcript().find("RECV 8078 "), std::string::npos) << "a cancel-all went out";
      EXPECT_EQ(BookedOrders(user.server()).size(), orders) << "an order was cancelled";
      EXPECT_GT(working(), 0u) << "an order was cancelled";
      continue;
    }
    ASSERT_NE(user.server().WaitFor("RECV 8078 "), "") << "the cancel-all order";
    EXPECT_EQ(user.AnswerBox(before, "全取消完了", "vmotc_cancel_all_done"), "全取消を受け付けました。");
    EXPECT_EQ(working(), 0u) << "an order still works";
    EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(list))) << "the list closed";
  }
  ASSERT_TRUE(user.Settle());
  user.Picture("vmotc_orders_after_cancel_all");
  ASSERT_TRUE(user.Close(list, "vmotc_orders"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Each broker's order list with an order ticked that filled after the
// list was shown: its cancel button says in a box that the order can no
// longer be cancelled (no cancel screen opens) and the list is asked
// again without it.
TEST_P(FxUserPath, EachBrokersOrderListTellsThatATickedOrderFilledSinceCannotBeCancelled) {
  constexpr int kTickX = 18;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const struct {
    const char* name;
    const char* edition;
    const char* site;
    const char* list;   // the list's answer, as the server sends it
    const char* check;  // the cancel check
  } editions[] = {{"otc", "set market2 otc", "", "SEND 8603 0 ", "RECV 8761 "},
                  {"vmotc", "set market2 vmotc", "7", "SEND 8805 0 ", "RECV 8817 "}};
  for (const auto& e : editions) {
    SCOPED_TRACE(e.name);
    const std::string step = std::string(e.name) + "_cancel_filled_" + display.name;
    FxSession user(step, display.xscreen);
    uintptr_t list = 0;
    ASSERT_NO_FATAL_FAILURE(
        OpenEditionsList(user, "2", {e.edition, "set book_market 2"}, e.site, "3,0", 0, "注文照会", e.list, step, &list));
    std::vector<std::string> working;
    for (const std::string& order : BookedOrders(user.server())) {
      std::istringstream words(order);
      std::string tag, number;
      words >> tag >> number;
      if (order.find(" WORKING ") != std::string::npos) working.push_back(number);
    }
    ASSERT_EQ(working.size(), 3u);
    ASSERT_TRUE(user.Click(list, kTickX, kVmotcFirstOrderY));
    ASSERT_TRUE(user.server().Say("push fill " + working[0]));
    ASSERT_NE(user.server().WaitFor("FILLED " + working[0]), "");
    const std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.Click(list, kVmotcCancelX, kVmotcButtonsY));
    ASSERT_NE(user.server().WaitFor(e.check), "") << "the cancel check";
    EXPECT_EQ(user.AnswerBox(before, "エラー", step + "_box", logged), "選択した注文は約定または取消済みのため、取り消せません。");
    EXPECT_NE(user.server().WaitFor(e.list), "") << "the list asked again";
    for (const std::string& order : BookedOrders(user.server()))
      EXPECT_EQ(order.find(" CANCELLED "), std::string::npos) << order;
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_after");
    ASSERT_TRUE(user.Close(list, step));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// Each edition's order list: the amend button with no order chosen asks
// for one in a box; the amend screen of its first order closes by
// its close button as a cancel (nothing amended, the list not asked again),
// and a double click on the order's row opens its detail, which closes by
// its own close button.
TEST_P(FxUserPath, EachEditionsAmendScreenClosesByItsButtonAndAnOrdersDoubleClickOpensItsDetail) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const OrderListPath paths[] = {
      {"plain", "", {}, "", "RECV 8361 ", "RECV 8461 ", "RECV 8362 ", 582, 474, 615, 330},
      {"otc", "2", {"set market2 otc", "set book_market 2"}, "", "RECV 8603 ", "RECV 8661 ", "RECV 8382 ", 455, 522, 741, 339},
      {"vmotc", "2", {"set market2 vmotc", "set book_market 2"}, "7", "RECV 8805 ", "RECV 8816 ", "RECV 8813 ", 455, 522,
       619, 191},
  };
  for (const OrderListPath& p : paths) {
    SCOPED_TRACE(p.name);
    const std::string step = std::string(p.name) + "_orders_" + display.name;
    FxSession user(step, display.xscreen);
    uintptr_t list = 0;
    ASSERT_NO_FATAL_FAILURE(
        OpenEditionsList(user, p.market, p.switches, p.site, "3,0", 0, "注文照会", p.list, step, &list));
    const size_t listed = user.server().Transcript().size();
    const std::vector<std::string> booked = BookedOrders(user.server());
    ASSERT_EQ(booked.size(), 3u);
    // No order chosen yet: the amend button asks for one and sends nothing.
    std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.Click(list, kVmotcAmendX, kVmotcButtonsY));
    EXPECT_EQ(user.AnswerBox(before, "エラー", step + "_amend_none", logged), "訂正する注文を選択してください。");
    EXPECT_EQ(user.server().Transcript().find(p.inquiry, listed), std::string::npos) << "an amend inquiry went out";
    ASSERT_TRUE(user.Click(list, kVmotcFirstOrderX, kVmotcFirstOrderY));
    const uintptr_t amend = user.ClickOpens(list, kVmotcAmendX, kVmotcButtonsY, p.inquiry, "注文訂正", step + "_amend");
    ASSERT_NE(amend, 0u);
    ASSERT_TRUE(user.ClickCloses(amend, p.amendCloseX, p.amendCloseY, step + "_amend"));
    before = user.Shown();
    ASSERT_TRUE(user.DoubleClick(list, kOrderPairX, kVmotcFirstOrderY));
    const uintptr_t detail = user.Opened(before, "注文詳細", p.detail, step + "_detail");
    ASSERT_NE(detail, 0u) << "the double click opened no detail";
    ASSERT_TRUE(user.ClickCloses(detail, p.detailCloseX, p.detailCloseY, step + "_detail"));
    EXPECT_EQ(BookedOrders(user.server()), booked) << "nothing was amended";
    // The detail's request came after the amend screen's close: a list
    // asked again at that close came before it.
    const std::string transcript = user.server().Transcript();
    EXPECT_EQ(transcript.find(p.list, listed), std::string::npos)
        << "the list was asked again after the amend screen's close:\n" << transcript;
    ASSERT_TRUE(user.Close(list, step));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The brokers' amend screens: 成行に変更 ticked on the list's first
// working order makes it a market order, which the amendment's 訂正 fills
// at once: the order leaves the working book for a position of its pair,
// and the list asked again lists it no more.
TEST_P(FxUserPath, EachBrokersAmendToAMarketOrderFillsTheOrder) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  struct Path {
    const char* name;
    const char* site;
    std::vector<std::string> switches;
    const char* list;     // the list's request
    const char* inquiry;  // the amend inquiry
    const char* sent;     // the amendment itself
  };
  const Path paths[] = {
      {"otc", "", {"set market2 otc", "set book_market 2"}, "RECV 8603 ", "RECV 8661 ", "RECV 8064 "},
      {"vmotc", "7", {"set market2 vmotc", "set book_market 2"}, "RECV 8805 ", "RECV 8816 ", "RECV 8080 "},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    const std::string step = std::string(p.name) + "_amend_to_market_" + display.name;
    FxSession user(step, display.xscreen);
    uintptr_t list = 0;
    ASSERT_NO_FATAL_FAILURE(OpenEditionsList(user, "2", p.switches, p.site, "1,0", 0, "注文照会", p.list, step, &list));
    const std::vector<std::string> booked = BookedOrders(user.server());
    ASSERT_EQ(booked.size(), 1u);
    ASSERT_NE(booked[0].find(" WORKING "), std::string::npos) << booked[0];
    ASSERT_TRUE(user.Click(list, kVmotcFirstOrderX, kVmotcFirstOrderY));
    const uintptr_t amend = user.ClickOpens(list, kVmotcAmendX, kVmotcButtonsY, p.inquiry, "注文訂正", step + "_amend");
    ASSERT_NE(amend, 0u);
    // Beside the quantity, as on the new order screen, what one of its
    // units stands for: the pair's trade unit, drawn in its cell.
    ASSERT_TRUE(user.Settle());
    const RECT unit = user.ControlRect(amend, "ctlQty");
    ASSERT_TRUE(unit.left >= 0 && unit.right > unit.left) << "the trade unit's cell";
    if (const fs::path file = user.PictureFile(step + "_amend_unit"); !file.empty()) {
      const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("注文訂正"));
      ASSERT_TRUE(w.viewable) << "the amend screen on the X screen";
      const QImage picture(QString::fromStdString(file.string()));
      ASSERT_FALSE(picture.isNull());
      EXPECT_TRUE(CellShowsText(picture, unit, QPoint(w.x, w.y))) << "the trade unit's cell is empty in " << file;
    }
    ASSERT_TRUE(user.ClickControl(amend, "chkMarket"));
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_to_market");
    const uintptr_t confirm = user.ClickOpens(amend, user.Middle(amend, "btnOrder").x, user.Middle(amend, "btnOrder").y,
                                              nullptr, "注文訂正確認", step + "_confirm");
    ASSERT_NE(confirm, 0u);
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ClickControl(confirm, "btnOrder"));
    ASSERT_NE(user.server().WaitFor(p.sent), "") << "the amendment itself";
    EXPECT_EQ(user.AnswerBox(before, "注文訂正完了", step + "_done"), "注文の訂正を受け付けました。");
    EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(amend)); })) << "the amend screen closes";
    EXPECT_NE(user.server().WaitFor(p.list), "") << "the list asked again";
    const std::string number = booked[0].substr(6, booked[0].find(' ', 6) - 6);
    for (const std::string& order : BookedOrders(user.server())) {
      if (order.rfind("ORDER " + number + " ", 0) != 0) continue;
      EXPECT_NE(order.find(" FILLED "), std::string::npos) << "the order made a market order fills: " << order;
    }
    EXPECT_EQ(user.server().Ask("dump positions").size(), 1u) << "the fill opened a position";
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_listed");
    ASSERT_TRUE(user.Close(list, step));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The plain edition's position list with one open position: the
// settlement screen of the ticked position closes by its close button
// as a cancel: the position stays open.
TEST_P(FxUserPath, TheSettlementScreenClosesByItsButtonAndLeavesThePositionOpen) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("settle_close_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}, "", "0,1"));
  uintptr_t list = 0, settle = 0;
  std::vector<std::string> open;
  ASSERT_NO_FATAL_FAILURE(OpenTheOnePositionsSettlement(user, &list, &open, &settle));
  ASSERT_TRUE(user.ClickCloses(settle, kSettleCloseX, kSettleCloseY, "settle"));
  EXPECT_EQ(user.server().Ask("dump positions"), open) << "nothing was settled";
  ASSERT_TRUE(user.Close(list, "positions"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The plain and OTC editions' position lists: a position whose whole
// quantity the working closing leg of its IFD holds has nothing left to
// settle. Ticked, its 決済 says so in a box, opens no settlement and sends
// no settlement check.
TEST_P(FxUserPath, EachEditionsPositionListSaysWhenTheTickedPositionHasNothingLeftToSettle) {
  constexpr int kTickX = 28, kRowY = 99;
  struct Path {
    const char* name;
    const char* market;
    std::vector<std::string> switches;
    const char* rates;    // the new order screen's rate request
    const char* list;     // the position list's request
    const char* inquiry;  // the settlement inquiry of 決済
  };
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const Path paths[] = {
      {"plain", "", {}, "RECV 2704 ", "RECV 8365 ", "RECV 8376 "},
      {"otc", "2", {"set market2 otc"}, "RECV 2807 ", "RECV 8604 ", "RECV 8776 "},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    const std::string step = std::string(p.name) + "_held_settle_" + display.name;
    FxSession user(step, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start(p.market, p.switches));
    // The IFD's buy fills.
    const uintptr_t order = OpenTheNewOrderScreen(user, step + "_new_order", p.rates);
    ASSERT_NE(order, 0u);
    ASSERT_NO_FATAL_FAILURE(OrderTheIFD(user, order, step));
    ASSERT_TRUE(user.Close(order, step + "_new_order"));
    const std::vector<std::string> booked = BookedOrders(user.server());
    ASSERT_EQ(booked.size(), 2u) << user.server().Transcript();
    const std::string first = booked[0].substr(6, booked[0].find(' ', 6) - 6);
    ASSERT_TRUE(user.server().Say("push fill " + first));
    ASSERT_NE(user.server().WaitFor("FILLED " + first), "");
    ASSERT_NE(user.server().WaitFor("OK push fill"), "");
    ASSERT_EQ(user.server().Ask("dump positions").size(), 1u) << "the buy opened a position";
    // The position ticked in the list and settled.
    const std::set<uintptr_t> before = user.Shown();
    const size_t asked = user.Log().size();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 1, step + "_positions"));
    const uintptr_t list = user.Opened(before, "建玉照会", p.list, step + "_positions");
    ASSERT_NE(list, 0u);
    ASSERT_TRUE(user.Received(std::atoi(p.list + 5), asked) && user.Settle()) << "the list's page";
    ASSERT_TRUE(user.Click(list, kTickX, kRowY));
    ASSERT_TRUE(user.Settle());
    const std::set<uintptr_t> listed = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.ClickControl(list, "btnSettle"));
    ASSERT_NE(user.server().WaitFor(p.inquiry), "") << "the settlement inquiry";
    EXPECT_EQ(user.AnswerBox(listed, "エラー", step + "_nothing_left", logged),
              "決済できる数量のない建玉が選択されています。");
    ASSERT_TRUE(user.Settle());
    EXPECT_EQ(user.Shown(), listed) << "a settlement opened for a position with nothing left";
    EXPECT_EQ(user.server().Transcript().find("RECV 8163 "), std::string::npos) << "a settlement check was sent";
    ASSERT_TRUE(user.Close(list, step + "_positions"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// Each edition's position list: its execution or detail button with no
// position chosen asks for one in a box and opens nothing.
TEST_P(FxUserPath, EachEditionsPositionListAsksForAPositionBeforeItsDetail) {
  struct Path {
    const char* name;
    const char* market;
    std::vector<std::string> switches;
    const char* site;
    const char* list;    // the list's request, as the server takes it
    const char* button;  // the execution or detail button
  };
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const Path paths[] = {
      {"plain", "", {}, "", "RECV 8365 ", "btnExec"},
      {"otc", "2", {"set market2 otc", "set book_market 2"}, "", "RECV 8604 ", "btnDetail"},
      {"vmotc", "2", {"set market2 vmotc", "set book_market 2"}, "7", "RECV 8802 ", "btnDetail"},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    const std::string step = std::string(p.name) + "_position_detail_" + display.name;
    FxSession user(step, display.xscreen);
    uintptr_t list = 0;
    ASSERT_NO_FATAL_FAILURE(
        OpenEditionsList(user, p.market, p.switches, p.site, "0,1", 1, "建玉照会", p.list, step, &list));
    const std::set<uintptr_t> before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.ClickControl(list, p.button));
    EXPECT_EQ(user.AnswerBox(before, "エラー", step + "_none", logged), "照会する建玉を選択してください。");
    ASSERT_TRUE(user.Settle());
    EXPECT_EQ(user.Shown(), before) << "a screen opened with no position chosen";
    ASSERT_TRUE(user.Close(list, step));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The VMOTC broker's edition (the FX market 2, site code 7, tradepeer's
// VMOTC broker): the terms of use are accepted, the hash logon reaches the
// main window, and the menus open the broker's screens and the OTC market's
// rates board and list.
TEST_P(FxUserPath, TheVMOTCEditionAcceptsItsTermsLogsInAndOpensItsScreens) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc"}, "7"));
  user.Picture("vmotc_main");
  // The order bar's button opens the broker's new order screen, as the
  // menu's item does: the screen asks for the broker's rate of its pair.
  const uintptr_t order = OpenTheNewOrderScreen(user, "vmotc_new_order_bar");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Close(order, "vmotc_new_order_bar"));
  ASSERT_NO_FATAL_FAILURE(OpenEach(user, {{"vmotc_new_order", kMenuOrder, 0, "新規注文", "RECV 2807 "},
                                          {"vmotc_settle", kMenuOrder, 1, "建玉照会", "RECV 8802 "},
                                          {"vmotc_order_list", kMenuInquiry, 0, "注文照会", "RECV 8805 "},
                                          {"vmotc_position_list", kMenuInquiry, 1, "建玉照会", "RECV 8802 "},
                                          {"vmotc_rate_list", kMenuInfo, 0, "レート一覧", "RECV 7436 "},
                                          {"vmotc_rate_board", kMenuInfo, 1, "レートパネル", "RECV 2809 "},
                                          {"vmotc_chart", kMenuChart, 0, "チャート", nullptr}}));
  {
    // A click on the rates list's first row opens the broker's new order
    // screen for that pair, as the order bar's button does.
    std::set<uintptr_t> shown = user.Shown();
    const size_t asked = user.Log().size();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "vmotc_rate_list_row"));
    const uintptr_t list = user.Opened(shown, "レート一覧", "RECV 7436 ", "vmotc_rate_list_row");
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(user.Received(7436, asked)) << "the rates list comes";
    ASSERT_TRUE(user.Settle());
    shown = user.Shown();
    ASSERT_TRUE(user.Click(list, kRateListRowX, kRateListRowY));
    const uintptr_t rowOrder = user.Opened(shown, "新規注文", "RECV 2807 ", "vmotc_rate_list_order");
    ASSERT_NE(rowOrder, 0u);
    ASSERT_TRUE(user.Close(rowOrder, "vmotc_rate_list_order"));
    ASSERT_TRUE(user.Close(list, "vmotc_rate_list_row"));
  }
  // The hash logon's password is the login's: the automatic trading screen's
  // own session logs in with it.
  ASSERT_NO_FATAL_FAILURE(OpenTheTradingScreen(user, "vmotc_autotrade"));
  // The hash logon's session is served as a login's: the lists are answered,
  // not refused.
  EXPECT_TRUE(user.server().Seen("SEND 8805 0 ")) << "the order list is answered";
  EXPECT_TRUE(user.server().Seen("SEND 8802 0 ")) << "the position list is answered";
  // The broker's server pushes its customer and system notices in its own
  // layouts: the main screen's alarm part registers for them at the start,
  // and each new one sounds and pops up as an inform notice.
  EXPECT_TRUE(user.server().Seen("RECV 7517 ")) << "the alarm part registers for the broker's customer notices";
  EXPECT_TRUE(user.server().Seen("RECV 7518 ")) << "and for its system notices";
  const struct {
    const char* step;
    const char* push;
    int received;
  } informs[] = {{"vmotc_inform_customer", "push notice usrb 1 C9 年末のお取引報告書", 7517},
                 {"vmotc_inform_system", "push notice sysb 1 S9 2 新年の取引開始時刻のお知らせ", 7518}};
  for (const auto& n : informs) {
    const size_t logged = user.Log().size();
    user.server().Ask(n.push);
    EXPECT_TRUE(user.Received(n.received, logged)) << n.step;
    EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("inform.wav playing", logged) != std::string::npos; }))
        << n.step << ": the inform notice's sound";
    const PopupPlacement placed = WaitForPlacement(user, logged);
    EXPECT_TRUE(placed.read) << n.step << ": the pop-up slid in: " << placed.line;
    ASSERT_TRUE(user.Settle());
    user.Picture(n.step);
  }
  if (const HWND popup = FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str())) {
    ASSERT_TRUE(user.Close(reinterpret_cast<uintptr_t>(popup), "vmotc_inform"));
  }
  if (!qntest::kUnderSanitizers) {
    // The information menu's news item opens the broker's news screen (its
    // category box beside the vendor's), which registers for the broker's
    // news notices; a pushed one joins its list.
    std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoNews, "vmotc_news"));
    const uintptr_t news = user.Opened(before, "ニュース", "RECV 7512 ", "vmotc_news");
    ASSERT_NE(news, 0u);
    ASSERT_TRUE(user.Query(news, kBrokerNewsQueryX, kNewsQueryY, 5110, "vmotc_news"));
    user.Picture("vmotc_news_list");
    const size_t logged = user.Log().size();
    user.server().Ask("push notice newsb 1 2 N9 年末特別号");
    EXPECT_TRUE(user.Received(7512, logged)) << "the broker's news notice came";
    ASSERT_TRUE(user.Settle());
    user.Picture("vmotc_news_pushed");
    ASSERT_TRUE(user.Close(news, "vmotc_news"));
    // The ticker takes the broker's news notices too.
    before = user.Shown();
    const size_t beforeTicker = user.Log().size();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoTicker, "vmotc_ticker"));
    const uintptr_t ticker = user.Opened(before, "ニュースティッカー", "RECV 7512 ", "vmotc_ticker");
    ASSERT_NE(ticker, 0u);
    EXPECT_TRUE(user.Received(5110, beforeTicker)) << "the ticker's list comes";
    ASSERT_TRUE(user.Settle());
    user.Picture("vmotc_ticker_headlines");
    ASSERT_TRUE(user.Close(ticker, "vmotc_ticker"));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}


// The VMOTC broker's new order screen as it opens, and with the streaming
// tab's closing orders shown: its tab control ends above the window's foot,
// so the bottom line of the tab's frame is drawn inside the window.
TEST_P(FxDesktopUserPath, TheVMOTCNewOrderScreensTabFrameEndsInsideTheWindow) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("vmotc_order_tabs_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7"));
  const uintptr_t order = OpenTheNewOrderScreen(user, "vmotc_order_tabs");
  ASSERT_NE(order, 0u);
  auto frameInside = [&](const char* when) {
    ASSERT_TRUE(user.Settle(order));
    const RECT client = user.ControlRect(order, "");
    ASSERT_GT(client.bottom, 0) << when;
    const RECT tab = user.ControlRect(order, "tabMain");
    ASSERT_GE(tab.left, 0) << when;
    EXPECT_LE(tab.bottom, client.bottom - 4) << when << ": the frame's bottom line and a margin below it";
    EXPECT_GT(tab.bottom, client.bottom - 20) << when << ": the tab reaches down to the window's foot";
    const RECT panel = user.ControlRect(order, "odrStrm");
    EXPECT_LE(panel.bottom, tab.bottom - 2) << when << ": the streaming panel leaves the line showing";
    EXPECT_GT(panel.bottom, tab.bottom - 12) << when << ": and follows the tab's height";
  };
  ASSERT_NO_FATAL_FAILURE(frameInside("as the screen opens"));
  user.Picture("vmotc_order_tabs_streaming");
  ASSERT_TRUE(user.ClickControl(order, "chkIFD"));
  ASSERT_TRUE(user.WaitUntil([&] { return user.ControlRect(order, "").bottom > 500; }))
      << "the closing orders make the screen taller";
  ASSERT_NO_FATAL_FAILURE(frameInside("with the closing orders"));
  user.Picture("vmotc_order_tabs_closing_orders");
  ASSERT_TRUE(user.ClickControl(order, "chkIFD"));
  ASSERT_TRUE(user.WaitUntil([&] { return user.ControlRect(order, "").bottom < 500; }))
      << "the screen returns to its first height";
  ASSERT_NO_FATAL_FAILURE(frameInside("without the closing orders again"));
  user.Picture("vmotc_order_tabs_streaming_again");
  ASSERT_TRUE(user.Close(order, "vmotc_order_tabs"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

namespace {

// The edit `name` of the window given a new text: its old one taken back
// key by key from its end.
bool Retype(FxSession& user, uintptr_t window, const char* name, const std::string& text) {
  constexpr WPARAM kEnd = 0x23, kBackSpace = 0x08;
  if (!user.ClickControl(window, name) || !user.Key(window, kEnd)) return false;
  for (int i = 0; i < 8; ++i)
    if (!user.Key(window, kBackSpace)) return false;
  return user.Type(window, text);
}

// The booked order of the number; empty when the book has none.
std::string BookedOrder(FxSession& user, const std::string& number) {
  for (const std::string& order : BookedOrders(user.server()))
    if (order.rfind("ORDER " + number + " ", 0) == 0) return order;
  return {};
}

// An OTC broker's edition as the trailing stop's path takes it: its run,
// the row of トレール and ストップリミット in its single order's type list,
// the tab that holds that list (0: the first), and the server's codes of
// its order check and order, its order list, amend inquiry, amendment and
// cancel check, and its order detail's request and close button.
struct TrailEdition {
  const char* name;
  std::vector<std::string> switches;
  const char* site;
  int tabX, trailRow, stopLimitRow;
  const char *check, *sent, *list, *inquiry, *amended, *cancelCheck, *detail;
  int detailCloseX, detailCloseY;
};

// The order screen's type combo `combo` set to its `row`, chosen in its
// dropped list.
void ChooseTheType(FxSession& user, uintptr_t order, int row, const char* combo = "cmbOdrTp") {
  constexpr int kItemHeight = 17, kFirstItemY = 9;
  const RECT box = user.ControlRect(order, combo);
  ASSERT_GE(box.left, 0) << "the type combo " << combo;
  const std::set<uintptr_t> lists = user.Shown("ListBox");
  ASSERT_TRUE(user.Click(order, box.right - 8, (box.top + box.bottom) / 2));
  const uintptr_t types = user.NewWindow(lists, "ListBox");
  ASSERT_NE(types, 0u) << "the type list drops down";
  ASSERT_TRUE(user.Click(types, kTypeItemX, kFirstItemY + kItemHeight * row));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(types)); })) << "the list closes";
  ASSERT_TRUE(user.Settle());
}

// The order screen's order, filled (pictured as `step`_filled), ordered
// through its confirmation, the check `check` and the order `sent`: the
// number of the order's first new line in the book.
void OrderWhatIsFilled(FxSession& user, uintptr_t order, const char* check, const char* sent, const std::string& step,
                       std::string* number) {
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_filled");
  const size_t booked = BookedOrders(user.server()).size();
  const POINT button = user.Middle(order, "btnOrder");
  ASSERT_NO_FATAL_FAILURE(OrderThroughItsConfirmation(user, order, button.x, button.y, check, sent, step));
  const std::vector<std::string> orders = BookedOrders(user.server());
  ASSERT_GT(orders.size(), booked) << user.server().Transcript();
  *number = orders[booked].substr(6, orders[booked].find(' ', 6) - 6);
}

// The order list of the inquiry menu, once the program took in its page
// (the server's `request`).
uintptr_t OpenTheOrderList(FxSession& user, const char* request, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  const size_t asked = user.Log().size();
  if (!user.ChooseFromMenu(kMenuInquiry, 0, step)) return 0;
  const uintptr_t list = user.Opened(before, "注文照会", request, step);
  EXPECT_TRUE(list && user.Received(std::atoi(request + 5), asked) && user.Settle()) << step << ": the list's page";
  user.Picture(step + "_listed");
  return list;
}

// The list's first order amended: its amend screen (the inquiry
// `inquiry`) shows a trail width in `field` (pictured) and is given
// `width` there, which the amendment `amended` sends.
void AmendTheTrailWidth(FxSession& user, uintptr_t list, const char* inquiry, const char* field, const char* width,
                        const char* amended, const std::string& step) {
  ASSERT_TRUE(user.Click(list, kVmotcFirstOrderX, kVmotcFirstOrderY));
  const uintptr_t amend = user.ClickOpens(list, kVmotcAmendX, kVmotcButtonsY, inquiry, "注文訂正", step + "_amend");
  ASSERT_NE(amend, 0u);
  ASSERT_TRUE(user.Settle());
  if (const fs::path file = user.PictureFile(step + "_amend_width_shown"); !file.empty()) {
    const qntest::XWindows::Window w = user.Desktop().Describe(user.OnDesktopTitled("注文訂正"));
    ASSERT_TRUE(w.viewable) << "the amend screen on the X screen";
    EXPECT_TRUE(CellShowsText(QImage(QString::fromStdString(file.string())), user.ControlRect(amend, field),
                              QPoint(w.x, w.y)))
        << "the trail width's field is empty in " << file;
  }
  ASSERT_TRUE(Retype(user, amend, field, width));
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_amend_new_width");
  const POINT button = user.Middle(amend, "btnOrder");
  const uintptr_t confirm = user.ClickOpens(amend, button.x, button.y, nullptr, "注文訂正確認", step + "_amend_confirm");
  ASSERT_NE(confirm, 0u);
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(confirm, "btnOrder"));
  ASSERT_NE(user.server().WaitFor(amended), "") << "the amendment itself";
  EXPECT_EQ(user.AnswerBox(before, "注文訂正完了", step + "_amend_done"), "注文の訂正を受け付けました。");
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(amend)); })) << "the amend screen closes";
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_listed_amended");
}

// The list's first `rows` orders ticked and cancelled at once through the
// cancel screen (the cancel check `check`, pictured).
void CancelTheFirstOrders(FxSession& user, uintptr_t list, int rows, const char* check, const std::string& step) {
  constexpr int kTickX = 18;
  for (int row = 0; row < rows; ++row) ASSERT_TRUE(user.Click(list, kTickX, kVmotcFirstOrderY + row * kGridRowHeight));
  const uintptr_t cancel = user.ClickOpens(list, kVmotcCancelX, kVmotcButtonsY, check, "注文取消", step + "_cancel");
  ASSERT_NE(cancel, 0u);
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_cancel_shown");
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ClickControl(cancel, "btnOrder"));
  EXPECT_EQ(user.AnswerBox(before, "注文取消完了", step + "_cancel_done"), "注文の取り消しを受け付けました。");
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_listed_cancelled");
}

}  // namespace

// The OTC brokers' editions as a user trades a trailing stop in them: a
// buy トレール from the new order's single tab, at 160.000 with a trail
// width of 30, is booked with that width and listed as トレール; its amend
// screen shows the width (pictured), and a new width of 45 given there
// holds. A stop-limit ordered beside it is named ストップリミット whole in
// the list, its detail and on the cancel screen, which cancels both at
// once.
TEST_P(FxUserPath, EachOTCBrokersTrailingStopIsListedAmendedAndCancelled) {
  constexpr int kTabsY = 114;
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const TrailEdition editions[] = {
      {"otc", {"set market2 otc"}, "", 0, 5, 3, "RECV 8161 ", "RECV 8061 ", "RECV 8603 ", "RECV 8661 ", "RECV 8064 ",
       "RECV 8761 ", "RECV 8382 ", 741, 339},
      {"vmotc", {"set market2 vmotc", "set book_market 2"}, "7", 135, 4, 3, "RECV 8171 ", "RECV 8071 ", "RECV 8805 ",
       "RECV 8816 ", "RECV 8080 ", "RECV 8817 ", "RECV 8813 ", 619, 191},
  };
  for (const TrailEdition& e : editions) {
    SCOPED_TRACE(e.name);
    const std::string step = std::string(e.name) + "_trail";
    FxSession user(step + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start("2", e.switches, e.site));
    const uintptr_t order = OpenTheNewOrderScreen(user, step + "_new_order");
    ASSERT_NE(order, 0u);
    if (e.tabX) {
      ASSERT_TRUE(user.Click(order, e.tabX, kTabsY) && user.Settle());
    }
    ASSERT_NO_FATAL_FAILURE(ChooseTheType(user, order, e.trailRow));
    ASSERT_TRUE(user.ClickControl(order, "edtPrc"));
    ASSERT_TRUE(user.Type(order, "160.000"));
    ASSERT_TRUE(Retype(user, order, "edtTrsPrc", "30"));
    std::string trail, stopLimit;
    ASSERT_NO_FATAL_FAILURE(OrderWhatIsFilled(user, order, e.check, e.sent, step, &trail));
    EXPECT_NE(BookedOrder(user, trail).find(" USD/JPY 1 10000 - WORKING 9 160.000 "), std::string::npos)
        << BookedOrder(user, trail);
    EXPECT_TRUE(BookedOrder(user, trail).ends_with(" trail 30")) << BookedOrder(user, trail);
    ASSERT_NO_FATAL_FAILURE(ChooseTheType(user, order, e.stopLimitRow));
    ASSERT_TRUE(user.ClickControl(order, "edtStpPrc"));
    ASSERT_TRUE(user.Type(order, "160.000"));
    ASSERT_TRUE(user.ClickControl(order, "edtLmtPrc"));
    ASSERT_TRUE(user.Type(order, "160.500"));
    ASSERT_NO_FATAL_FAILURE(OrderWhatIsFilled(user, order, e.check, e.sent, step + "_stop_limit", &stopLimit));
    EXPECT_NE(BookedOrder(user, stopLimit).find(" WORKING 4 160.000 "), std::string::npos) << BookedOrder(user, stopLimit);
    ASSERT_TRUE(user.Close(order, step + "_new_order"));

    const uintptr_t list = OpenTheOrderList(user, e.list, step + "_orders");
    ASSERT_NE(list, 0u);
    // The stop-limit's row opens its detail.
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.DoubleClick(list, kOrderPairX, kVmotcFirstOrderY + kGridRowHeight));
    const uintptr_t detail = user.Opened(before, "注文詳細", e.detail, step + "_stop_limit_detail");
    ASSERT_NE(detail, 0u) << "the double click opened no detail";
    ASSERT_TRUE(user.ClickCloses(detail, e.detailCloseX, e.detailCloseY, step + "_stop_limit_detail"));
    // The trailing stop, the first row, amended to a new width.
    ASSERT_NO_FATAL_FAILURE(AmendTheTrailWidth(user, list, e.inquiry, "edtAdjustment1", "45", e.amended, step));
    EXPECT_TRUE(BookedOrder(user, trail).ends_with(" trail 45")) << BookedOrder(user, trail);
    EXPECT_NE(BookedOrder(user, trail).find(" WORKING 9 160.000 "), std::string::npos) << BookedOrder(user, trail);
    ASSERT_NO_FATAL_FAILURE(CancelTheFirstOrders(user, list, 2, e.cancelCheck, step));
    for (const std::string& number : {trail, stopLimit})
      EXPECT_NE(BookedOrder(user, number).find(" CANCELLED "), std::string::npos) << BookedOrder(user, number);
    ASSERT_TRUE(user.Close(list, step + "_orders"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

// The OTC brokers' IFD closed by a trailing stop: a buy limit at 150.000
// from the new order's IFD tab, its closing leg a トレール at 140.000 with a
// trail width of 30, books the closing leg with that width; the IFD's
// amend screen shows the closing leg's width (pictured), and a new width
// of 45 given there holds; the IFD's cancellation ends both legs.
TEST_P(FxUserPath, EachOTCBrokersIFDClosedByATrailingStopKeepsItsWidthThroughAnAmendment) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  const struct {
    const char* name;
    std::vector<std::string> switches;
    const char* site;
    int tabX, tabsY;
    const char *width, *check, *sent, *list, *inquiry, *amended, *cancelCheck;
  } editions[] = {
      {"otc", {"set market2 otc"}, "", 73, 102, "edtTrs2", "RECV 8162 ", "RECV 8062 ", "RECV 8603 ", "RECV 8661 ",
       "RECV 8064 ", "RECV 8761 "},
      {"vmotc", {"set market2 vmotc", "set book_market 2"}, "7", 176, 114, "edtAdj2", "RECV 8181 ", "RECV 8081 ",
       "RECV 8805 ", "RECV 8816 ", "RECV 8080 ", "RECV 8817 "},
  };
  constexpr int kTrailRow = 2;
  for (const auto& e : editions) {
    SCOPED_TRACE(e.name);
    const std::string step = std::string(e.name) + "_ifd_trail";
    FxSession user(step + "_" + display.name, display.xscreen);
    ASSERT_NO_FATAL_FAILURE(user.Start("2", e.switches, e.site));
    const uintptr_t order = OpenTheNewOrderScreen(user, step + "_new_order");
    ASSERT_NE(order, 0u);
    ASSERT_TRUE(user.Click(order, e.tabX, e.tabsY) && user.Settle());
    ASSERT_TRUE(user.ClickControl(order, "edtPrc1"));
    ASSERT_TRUE(user.Type(order, "150.000"));
    ASSERT_NO_FATAL_FAILURE(ChooseTheType(user, order, kTrailRow, "OdrTp2"));
    ASSERT_TRUE(user.ClickControl(order, "edtPrc2"));
    ASSERT_TRUE(user.Type(order, "140.000"));
    ASSERT_TRUE(Retype(user, order, e.width, "30"));
    std::string first;
    ASSERT_NO_FATAL_FAILURE(OrderWhatIsFilled(user, order, e.check, e.sent, step, &first));
    const std::vector<std::string> booked = BookedOrders(user.server());
    ASSERT_EQ(booked.size(), 2u) << user.server().Transcript();
    const std::string closing = booked[1].substr(6, booked[1].find(' ', 6) - 6);
    EXPECT_NE(booked[1].find(" 9 140.000 "), std::string::npos) << booked[1];
    EXPECT_TRUE(booked[1].ends_with(" trail 30")) << booked[1];
    ASSERT_TRUE(user.Close(order, step + "_new_order"));

    const uintptr_t list = OpenTheOrderList(user, e.list, step + "_orders");
    ASSERT_NE(list, 0u);
    ASSERT_NO_FATAL_FAILURE(AmendTheTrailWidth(user, list, e.inquiry, "edtAdjustment2", "45", e.amended, step));
    EXPECT_TRUE(BookedOrder(user, closing).ends_with(" trail 45")) << BookedOrder(user, closing);
    ASSERT_NO_FATAL_FAILURE(CancelTheFirstOrders(user, list, 1, e.cancelCheck, step));
    for (const std::string& number : {first, closing})
      EXPECT_NE(BookedOrder(user, number).find(" CANCELLED "), std::string::npos) << BookedOrder(user, number);
    ASSERT_TRUE(user.Close(list, step + "_orders"));
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

}  // namespace fxuser
