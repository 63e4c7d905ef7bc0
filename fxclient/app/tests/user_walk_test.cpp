// A new user's walk through the FX client: the order bar's button and the
// menus open the new order screen, the order and position lists and the
// rate list, a click on a pair of the rate list opens its chart, one order
// is placed through the new order screen and its confirmation, the news,
// notices and alarms come, the multi-chart screen keeps its tabs over a
// restart, and File > Quit ends the program. A run passes when the program
// ends with 0, tradepeer's book holds the order exactly once and nothing
// crashed.
#include <QString>

#include "UserPath.h"

namespace fxuser {
namespace {

// The query buttons of the notice screens: that of the market information
// sits beside its category box.
constexpr int kNoticeQueryX = 201, kMarketQueryX = 415, kNoticeQueryY = 43;
// The rate list's first row, in its pair column.
constexpr int kFirstPairX = 48, kFirstPairY = 99;
// The multi-chart screen's tool row and new-tab button (UserPath.h): its
// save button, in the screen's client coordinates.
constexpr int kSaveTabsX = 380;
// Its tabs (each 73 pixels wide from the first's middle); in the page of
// the selected tab the pair and period fields, and the buttons that save
// the chart under a name and load or delete a saved one (UserPath.h).
constexpr int kFirstTabX = 36, kTabWidth = 73, kTabY = 61;
constexpr int kPagePairX = 100, kPagePeriodX = 186, kPageInputY = 83;
// The yes button of the engine's question box.
constexpr int kBoxYesX = 140;
// The virtual keys a user presses in the screens' edits and lists.
constexpr WPARAM kKeyBack = 0x08, kKeyReturn = 0x0D, kKeyEnd = 0x23, kKeyF2 = 0x71;
// In the shown-pair settings: the pair column of both grids at their first
// row (rows of 22 pixels), the insert and up buttons.
constexpr int kAllFirstPairX = 50, kShownPairX = 350, kFirstPairRowY = 92, kPairRowHeight = 22;
constexpr int kInsertX = 270, kInsertY = 163, kUpX = 575, kUpY = 163;
// In the screen-group screens: the name field and the save button of 1120.
constexpr int kGroupNameX = 200, kGroupNameY = 276, kGroupSaveX = 417, kGroupSaveY = 276;

// The charts of a multi-chart set or of a saved chart file, in the file's
// order: each chart's pair and period ("EUR/USD 5"), as its base record
// holds them.
std::vector<std::string> ChartsIn(const std::string& file) {
  auto attribute = [&](size_t from, size_t to, const std::string& name) {
    const size_t at = file.find(name + "\t=\"", from);
    if (at == std::string::npos || at > to) return std::string("?");
    const size_t value = at + name.size() + 3;
    return file.substr(value, file.find('"', value) - value);
  };
  std::vector<std::string> charts;
  for (size_t at = file.find("save-key\t=\"base\""); at != std::string::npos;
       at = file.find("save-key\t=\"base\"", at + 1)) {
    const size_t end = file.find("/>", at);
    charts.push_back(attribute(at, end, "symbol-code") + " " + attribute(at, end, "time-type"));
  }
  return charts;
}

// The set's selected tab ("save-select").
std::string SelectedIn(const std::string& set) {
  const std::string key = "save-select\t=\"";
  const size_t at = set.find(key);
  if (at == std::string::npos) return "?";
  return set.substr(at + key.size(), set.find('"', at + key.size()) - at - key.size());
}

// The names of the saved charts in the user's chart folder.
std::set<std::string> SavedChartFiles(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The multi-chart screen of the chart menu as a new user tries it. A first
// start shows one tab of the first pair; two tabs are added, each on
// another pair typed into its pair field and with another period, and the
// set is saved with the button. Closed and opened again the same tabs come
// back; one more tab added and the screen closed without the button, the
// four tabs come back. Then the program is quit and started again on the
// same installation: the same four tabs with their pairs and periods come
// back. There a chart is saved under a name (its file in the user's chart
// folder), renamed in the list (the file follows), loaded into the first
// tab and deleted after the question (the file goes); the set the screen
// writes as it closes holds the loaded chart in the first tab and the
// other tabs as they were.
void TryTheMultiChartScreen(FxSession& user) {
  std::set<uintptr_t> before;
  auto open = [&](const std::string& step) {
    before = user.Shown();
    EXPECT_TRUE(user.ChooseFromMenu(kMenuChart, 1, step));
    return user.Opened(before, "マルチチャート", nullptr, step);
  };
  auto click = [&](uintptr_t window, int x, int y) { return user.Click(window, x, y) && user.Settle(window); };
  // A click that closes the window: it goes.
  auto closedBy = [&](uintptr_t window, int x, int y) {
    return user.Click(window, x, y) && user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(window)); });
  };
  fs::path folder;  // the user's folder, where the set is
  auto set = [&] {
    if (folder.empty())
      for (const auto& entry : fs::recursive_directory_iterator(user.Installation() / "usr"))
        if (entry.path().filename() == "FXMultiChart.sav") folder = entry.path().parent_path().parent_path();
    return folder.empty() ? std::string() : ReadFile(folder / "mchart" / "FXMultiChart.sav");
  };
  const std::vector<std::string> saved{"USD/JPY 1", "EUR/USD 5", "GBP/JPY 3"};
  uintptr_t multi = open("multichart");
  ASSERT_NE(multi, 0u);
  // A click beside the buttons makes the new screen the active one (a
  // first click in a window that is not active only activates it).
  ASSERT_TRUE(click(multi, kToolRowEmptyX, kToolRowY));
  for (const auto& [pair, period] : {std::pair{"EUR/USD", "5"}, std::pair{"GBP/JPY", "3"}}) {
    // The new tab's pair typed over the first pair, its period over 1.
    ASSERT_TRUE(click(multi, kNewTabX, kToolRowY));
    ASSERT_TRUE(click(multi, kPagePairX, kPageInputY));
    ASSERT_TRUE(user.Key(multi, kKeyEnd));
    for (size_t i = 0; i < std::strlen("USD/JPY"); ++i) ASSERT_TRUE(user.Key(multi, kKeyBack));
    ASSERT_TRUE(user.Type(multi, pair));
    ASSERT_TRUE(user.DoubleClick(multi, kPagePeriodX, kPageInputY));
    ASSERT_TRUE(user.Type(multi, period));
    ASSERT_TRUE(user.Settle());
    user.Picture(std::string("multichart_") + pair[0] + pair[1] + pair[2]);
  }
  ASSERT_TRUE(click(multi, kSaveTabsX, kToolRowY));
  EXPECT_TRUE(user.WaitUntil([&] { return ChartsIn(set()) == saved; })) << "the saved set:\n" << set();
  user.Picture("multichart_saved");
  EXPECT_EQ(SelectedIn(set()), "2");
  ASSERT_TRUE(user.Close(multi, "multichart"));
  multi = open("multichart_again");
  ASSERT_NE(multi, 0u);
  for (const int x : {kToolRowEmptyX, kNewTabX}) ASSERT_TRUE(click(multi, x, kToolRowY));
  ASSERT_TRUE(user.Close(multi, "multichart_again"));
  std::vector<std::string> four = saved;
  four.push_back("USD/JPY 1");
  EXPECT_EQ(ChartsIn(set()), four) << "the set written as the screen closed";
  multi = open("multichart_closed");
  ASSERT_NE(multi, 0u);
  ASSERT_TRUE(user.Close(multi, "multichart_closed"));
  EXPECT_EQ(ChartsIn(set()), four) << "the reopened screen had the same tabs";

  // The next start of the program.
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  ASSERT_NO_FATAL_FAILURE(user.Restart());
  multi = open("multichart_restarted");
  ASSERT_NE(multi, 0u);
  ASSERT_TRUE(click(multi, kToolRowEmptyX, kToolRowY));
  // The third tab, GBP/JPY in days, saved under a name.
  ASSERT_TRUE(click(multi, kFirstTabX + 2 * kTabWidth, kTabY));
  user.Picture("multichart_restarted_third_tab");
  const fs::path charts = folder / "cef";
  // The save or load list opened by the page's button.
  auto openList = [&](int x, const char* title, const std::string& step) {
    before = user.Shown();
    EXPECT_TRUE(user.Click(multi, x, kChartToolY)) << step;
    return user.Opened(before, title, nullptr, step);
  };
  // The files of the user's chart folder once they are `expected`.
  auto files = [&](const std::set<std::string>& expected) {
    const bool came = user.WaitUntil([&] { return SavedChartFiles(charts) == expected; });
    if (!came) ADD_FAILURE() << SavedChartFiles(charts).size() << " files in " << charts;
    return came;
  };
  uintptr_t list = openList(kChartSaveX, "チャートの保存", "chart_save_list");
  ASSERT_NE(list, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(list, kListNewX, kListButtonY));
  const uintptr_t name = user.Opened(before, "名前を付けて保存", nullptr, "chart_new_name");
  ASSERT_NE(name, 0u);
  ASSERT_TRUE(user.Click(name, kNameX, kNameY));
  ASSERT_TRUE(user.Type(name, "Morning"));
  ASSERT_TRUE(user.Settle(name));
  user.Picture("chart_named");
  ASSERT_TRUE(closedBy(name, kNameOkX, kNameOkY)) << "the name's dialog stayed";
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_saved_listed");
  EXPECT_TRUE(files({"Morning.psf"})) << "saved under the name";
  EXPECT_EQ(ChartsIn(ReadFile(charts / "Morning.psf")), std::vector<std::string>{"GBP/JPY 3"});
  // Renamed in place: the row picked, F2, the new name typed over the old
  // one and Enter.
  ASSERT_TRUE(click(list, kListRowX, kListFirstRowY));
  ASSERT_TRUE(user.Key(list, kKeyF2));
  ASSERT_TRUE(user.Type(list, "Evening"));
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_renaming");
  ASSERT_TRUE(user.Key(list, kKeyReturn));
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_renamed");
  EXPECT_TRUE(files({"Evening.psf"})) << "the file follows the rename";
  ASSERT_TRUE(closedBy(list, kListCloseX, kListButtonY)) << "the save list stayed";
  ASSERT_TRUE(user.Settle());
  // Loaded into the first tab.
  ASSERT_TRUE(click(multi, kFirstTabX, kTabY));
  list = openList(kChartLoadX, "チャートの読込", "chart_load_list");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(click(list, kListRowX, kListFirstRowY));
  ASSERT_TRUE(closedBy(list, kListLoadX, kListButtonY)) << "the load list stayed";
  ASSERT_TRUE(user.Settle());
  user.Picture("chart_loaded");
  EXPECT_TRUE(files({"Evening.psf"})) << "a load keeps the file";
  // Deleted after the question, answered yes.
  list = openList(kChartLoadX, "チャートの読込", "chart_delete_list");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(click(list, kListRowX, kListFirstRowY));
  before = user.Shown();
  ASSERT_TRUE(user.Click(list, kListDeleteX, kListButtonY));
  const uintptr_t question = user.NewWindow(before, "AfxWnd");
  ASSERT_NE(question, 0u) << "the delete question";
  ASSERT_TRUE(user.Settle(question));
  user.Picture("chart_delete_question");
  ASSERT_TRUE(closedBy(question, kBoxYesX, kBoxOkY)) << "the question stayed";
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_deleted");
  EXPECT_TRUE(files({})) << "the file is deleted";
  ASSERT_TRUE(closedBy(list, kListCloseX, kListButtonY)) << "the load list stayed";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Close(multi, "multichart_restarted"));
  four[0] = "GBP/JPY 3";
  EXPECT_EQ(ChartsIn(set()), four) << "the restored tabs with the loaded chart first:\n" << set();
  EXPECT_EQ(SelectedIn(set()), "0");
}

}  // namespace

TEST_P(FxDesktopUserPath, OpensEachScreenPlacesAnOrderAndQuitsCleanly) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  user.Picture("start");
  uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());

  // The order bar's button opens the new order screen, which asks for the
  // rate of its pair.
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(before, "新規注文", "RECV 2704 ", "new_order_bar");
  ASSERT_NE(order, 0u);

  // The pair chosen in the screen: a click on the pair field drops the
  // list of pairs, a click on EUR/JPY (the second row) there takes it and
  // closes the list, and the screen asks for the rate of that pair.
  ASSERT_TRUE(user.Settle(order));
  before = user.Shown();
  ASSERT_TRUE(user.Click(order, kPairFieldX, kPairFieldY));
  const uintptr_t pairs = user.NewWindow(before, nullptr);
  ASSERT_NE(pairs, 0u) << "the pair field drops the list of pairs";
  ASSERT_TRUE(user.Settle(order));
  user.Picture("pairs_dropped");
  ASSERT_TRUE(user.Click(pairs, kPairRowX, PairRowY(1)));
  EXPECT_TRUE(FxSession::WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(pairs)); }))
      << "the chosen pair closes the list";
  EXPECT_NE(user.server().WaitFor("RECV 2704 "), "") << "the screen asks for the chosen pair's rate";
  ASSERT_TRUE(user.Settle(order));
  user.Picture("pair_chosen");

  // A limit order typed in and confirmed: the server checks it, the
  // confirmation shows it, its order button sends it, and the completion
  // box says it was taken.
  ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(order, "150.00"));
  const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", "order_confirmation");
  ASSERT_NE(confirm, 0u) << "the order's check and its confirmation";
  // The confirmation runs modally: the main window under it takes no
  // click, so neither its menu nor its order bar's button opens anything.
  before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kMenuInfo, kMenuBarY));
  ASSERT_TRUE(user.Click(frame, kBarNewOrderX, kBarNewOrderY));
  ASSERT_TRUE(user.Settle(confirm));
  EXPECT_EQ(user.Shown(), before) << "a click on the main window under the modal confirmation opened a window";
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", "order_done"), "注文を受け付けました。");
  user.Picture("order_placed");
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_EQ(booked.size(), 1u) << "the book holds the order once:\n" << user.server().Transcript();
  EXPECT_EQ(booked[0].rfind("ORDER ", 0), 0u) << booked[0];
  EXPECT_NE(booked[0].find(" EUR/JPY 1 "), std::string::npos) << "the order is for the chosen pair: " << booked[0];
  EXPECT_NE(booked[0].find(" 150.00 WORKING "), std::string::npos) << booked[0];
  ASSERT_TRUE(user.Close(order, "new_order_bar"));

  // The menus' screens, each opened by its item and closed again: the
  // order menu's new order screen and its settlement item's position list
  // (a settlement is made for the positions ticked there), the inquiry
  // menu's order, position and execution lists, each with the query of its
  // list, and the tool menu's
  // settings screen; the information menu's news screen (its body view is
  // a web page: not under the sanitizers, where the web engine does not
  // run).
  ASSERT_NO_FATAL_FAILURE(OpenEach(user, {{"new_order_menu", kMenuOrder, 0, "新規注文", "RECV 2704 "},
                                          {"settle_menu", kMenuOrder, 1, "建玉照会", "RECV 8365 "},
                                          {"order_list", kMenuInquiry, 0, "注文照会", "RECV 8361 "},
                                          {"position_list", kMenuInquiry, 1, "建玉照会", "RECV 8365 "},
                                          {"execution_list", kMenuInquiry, 2, "約定照会", "RECV 8363 "},
                                          {"settings", kMenuTool, 1, "環境設定", nullptr}}));
  if (!qntest::kUnderSanitizers) {
    // The news screen's query lists the day's news.
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoNews, "news"));
    const uintptr_t news = user.Opened(before, "ニュース", nullptr, "news");
    ASSERT_NE(news, 0u);
    EXPECT_NE(user.server().WaitFor("RECV 7511 "), "") << "the screen registers for pushed news";
    ASSERT_TRUE(user.Query(news, kNewsQueryX, kNewsQueryY, 5110, "news"));
    user.Picture("news_list");
    // A pushed news item joins the list.
    const size_t pushed = user.Log().size();
    user.server().Ask("push notice news 1 2 N9 Year-end special edition");
    EXPECT_TRUE(user.Received(7511, pushed)) << "the pushed news item came";
    ASSERT_TRUE(user.Settle());
    user.Picture("news_pushed");
    // A double click on the first item asks for its body, which comes in
    // two pages.
    ASSERT_TRUE(user.DoubleClick(news, kNewsRowX, kNewsFirstRowY));
    EXPECT_NE(user.server().WaitFor("RECV 5111 "), "") << "the first item's body is asked for";
    ASSERT_TRUE(user.Settle());
    user.Picture("news_body");
    ASSERT_TRUE(user.Close(news, "news"));
  }

  if (!qntest::kUnderSanitizers) {
    // The information menu's notice screens (a body view each): "お知らせ"
    // opens the customer's messages, to which the login's unread notice
    // points, then the system notices and the market information. Each
    // asks for its list, and a notice pushed by the server joins it; the
    // menu opens another screen beside it.
    struct NoticeScreen {
      const char* step;
      int row;
      const char* title;
      const char* registration;  // of the pushed notices (the customer's are the alarm part's too)
      int queryX;
      int list;  // the list's request and answer
      const char* push;
      int received;  // the pushed notice's packet
    };
    const NoticeScreen notices[] = {
        {"notices_customer", kInfoNotices, "お客様へのお知らせ", "RECV 7514 ", kNoticeQueryX, 5130,
         "push notice usr 1 C9 年末のお取引報告書", 7514},
        {"notices_system", kInfoSystem, "システム通知", "RECV 7513 ", kNoticeQueryX, 5120,
         "push notice sys 1 S9 2 新年の取引開始時刻のお知らせ", 7513},
        {"notices_market", kInfoMarket, "マーケット情報", "RECV 7515 ", kMarketQueryX, 5140,
         "push notice mkt 1 K9 経済指標 来週の主要指標", 7515},
    };
    for (const NoticeScreen& n : notices) {
      before = user.Shown();
      ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, n.row, n.step));
      const uintptr_t screen = user.Opened(before, n.title, nullptr, n.step);
      ASSERT_NE(screen, 0u) << n.step;
      EXPECT_TRUE(user.server().Seen(n.registration)) << n.step << ": the registration for pushed notices";
      ASSERT_TRUE(user.Query(screen, n.queryX, kNoticeQueryY, n.list, n.step));
      user.Picture(std::string(n.step) + "_list");
      const size_t logged = user.Log().size();
      user.server().Ask(n.push);
      EXPECT_TRUE(user.Received(n.received, logged)) << n.step << ": the pushed notice came";
      if (n.row == kInfoNotices) {
        // A new message to the customer is an inform notice as well: its
        // sound plays and its pop-up comes.
        EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("inform.wav playing", logged) != std::string::npos; }))
            << "the inform notice's sound";
      }
      ASSERT_TRUE(user.Settle());
      user.Picture(std::string(n.step) + "_pushed");
      // Open beside the main window, the screen leaves its menu to the
      // user: the rate list opens from it while the screen stays open.
      const std::string beside = std::string(n.step) + "_rates_beside";
      before = user.Shown();
      ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, beside));
      const uintptr_t rates = user.Opened(before, "レート一覧", nullptr, beside);
      ASSERT_NE(rates, 0u) << beside;
      EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(screen))) << beside << ": the notice screen stays open";
      ASSERT_TRUE(user.Close(rates, beside));
      ASSERT_TRUE(user.Close(screen, n.step));
    }
    // The order bar's "お知らせ" button opens the customer's messages too.
    before = user.Shown();
    ASSERT_TRUE(user.Click(frame, kBarNoticeX, kBarNewOrderY));
    const uintptr_t messages = user.Opened(before, "お客様へのお知らせ", nullptr, "notices_bar");
    ASSERT_NE(messages, 0u);
    ASSERT_TRUE(user.Close(messages, "notices_bar"));
  }

  // The account alarms reach the user whatever screens are open: the main
  // screen's alarm part registers for them at the start. An alarm pushed
  // by the trading server plays its sound and slides its pop-up up in the
  // main window's screen area (the MDI client), its right edge on the
  // area's right edge, until its bottom meets the area's bottom; the event
  // list opened then lists it.
  // (The customer's new message above came as an inform notice too, and
  // its pop-up may still be open: the alarm's reuses it.)
  EXPECT_TRUE(user.server().Seen("RECV 7516 ")) << "the main screen registers for account alarms";
  const size_t logged = user.Log().size();
  user.server().Ask("push notice alarm 4");
  const PopupPlacement mdi = WaitForPlacement(user, logged);
  ASSERT_TRUE(mdi.read) << "the pop-up slid in: " << mdi.line;
  EXPECT_TRUE(mdi.inMdiClient) << mdi.line;
  EXPECT_EQ(mdi.in.right, mdi.area.right) << "the right edges meet: " << mdi.line;
  EXPECT_EQ(mdi.in.bottom, mdi.area.bottom) << "the bottom edges meet: " << mdi.line;
  EXPECT_NE(user.Log().find("loss-cut.wav playing", logged), std::string::npos) << "the loss-cut sound";
  const uintptr_t popup = reinterpret_cast<uintptr_t>(FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str()));
  EXPECT_NE(popup, 0u) << "the alarm's pop-up";
  EXPECT_TRUE(popup && IsWindowVisible(reinterpret_cast<HWND>(popup)));
  ASSERT_TRUE(user.Settle());
  user.Picture("alarm_popup");
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoEvents, "events"));
  const uintptr_t events = user.Opened(before, "イベント一覧", nullptr, "events");
  ASSERT_NE(events, 0u);
  ASSERT_TRUE(user.Close(events, "events"));
  if (popup) {
    ASSERT_TRUE(user.Close(popup, "alarm_popup"));
  }

  // In single-window mode an alarm's pop-up rises in the desktop's work
  // area instead, in its bottom-right corner; then back to the window mode.
  ASSERT_TRUE(user.Click(frame, kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  const size_t beforeSingle = user.Log().size();
  user.server().Ask("push notice alarm 3");
  const PopupPlacement single = WaitForPlacement(user, beforeSingle);
  ASSERT_TRUE(single.read) << "the pop-up slid in: " << single.line;
  EXPECT_FALSE(single.inMdiClient) << single.line;
  EXPECT_EQ(single.in.right, single.area.right) << "the right edges meet: " << single.line;
  EXPECT_EQ(single.in.bottom, single.area.bottom) << "the bottom edges meet: " << single.line;
  EXPECT_NE(user.Log().find("alert.wav playing", beforeSingle), std::string::npos) << "the alert's sound";
  ASSERT_TRUE(user.Settle());
  user.Picture("alarm_popup_single_window");
  if (const HWND alert = FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str())) {
    ASSERT_TRUE(user.Close(reinterpret_cast<uintptr_t>(alert), "alarm_popup_single_window"));
  }
  ASSERT_TRUE(user.Click(frame, kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());

  // The information menu's news ticker asks for the day's news and slides
  // the newest headline in.
  before = user.Shown();
  const size_t beforeTicker = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoTicker, "ticker"));
  const uintptr_t ticker = user.Opened(before, "ニュースティッカー", "RECV 5110 ", "ticker");
  ASSERT_NE(ticker, 0u);
  EXPECT_TRUE(user.Received(5110, beforeTicker)) << "the ticker's list comes";
  ASSERT_TRUE(user.Settle());
  user.Picture("ticker_headlines");
  ASSERT_TRUE(user.Close(ticker, "ticker"));

  // The information menu's rate list lists the pairs; a click on the first
  // pair opens its chart.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "rate_list"));
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  ASSERT_NE(rates, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(rates, kFirstPairX, kFirstPairY));
  const uintptr_t chart = user.Opened(before, "チャート", nullptr, "chart");
  ASSERT_NE(chart, 0u);
  ASSERT_TRUE(user.Close(chart, "chart"));
  ASSERT_TRUE(user.Close(rates, "rate_list"));

  // The chart menu's multi-chart screen as a new user tries it, over a
  // restart of the program.
  ASSERT_NO_FATAL_FAILURE(TryTheMultiChartScreen(user));
  frame = reinterpret_cast<uintptr_t>(user.Frame());

  // The tool menu's Excel link screen; and the running program's rates
  // service, which a spreadsheet (ddeclient) reaches: its conversation asks
  // the pair's quote and registers it (the service's 32-byte requests), and
  // a pushed rate comes to its advise link.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 5, "excel_link"));
  const uintptr_t link = user.Opened(before, "Excelリンク", nullptr, "excel_link");
  ASSERT_NE(link, 0u);
  {
    qntest::PeerProcess sheet("ddeclient", kWait);
    ASSERT_EQ(sheet.NextLine(), "ready");
    sheet.Command("connect LXSED 3USD/JPY");
    ASSERT_EQ(sheet.NextLine(), "connected");
    std::string registered;
    do registered = user.server().WaitFor("RECV 7456 ");
    while (!registered.empty() && !registered.ends_with(" 32"));
    ASSERT_NE(registered, "") << "the service's registration";
    ASSERT_NE(user.server().WaitFor("SEND 7456 "), "");
    sheet.Command("advise BID");
    ASSERT_EQ(sheet.NextLine(), "advise ok");
    user.server().Ask("push rate 3 USD/JPY 155.555 155.559");
    std::string advised;
    do advised = sheet.NextLine();
    while (!advised.empty() && advised != "advise 3USD/JPY BID 155.555");
    EXPECT_EQ(advised, "advise 3USD/JPY BID 155.555");
  }
  ASSERT_TRUE(user.Close(link, "excel_link"));

  // The file menu's screen groups: the open screens saved under a typed
  // name, which the open screen then lists.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 0, "group_save"));
  const uintptr_t save = user.Opened(before, "画面グループの保存", nullptr, "group_save");
  ASSERT_NE(save, 0u);
  ASSERT_TRUE(user.Click(save, kGroupNameX, kGroupNameY));
  ASSERT_TRUE(user.Type(save, "Morning"));
  ASSERT_TRUE(user.Settle());
  user.Picture("group_save_named");
  before = user.Shown();
  ASSERT_TRUE(user.Click(save, kGroupSaveX, kGroupSaveY));
  EXPECT_EQ(user.AnswerBox(before, "グループ保存", "group_saved"), "グループ「Morning」を保存しました。");
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(save)); })) << "1120 closes after the save";
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 1, "group_open"));
  const uintptr_t open = user.Opened(before, "画面グループの読込", nullptr, "group_open");
  ASSERT_NE(open, 0u);
  ASSERT_TRUE(user.Close(open, "group_open"));

  // The tool menu's trade options open on the user's options.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 4, "trade_options"));
  const uintptr_t options = user.Opened(before, "取引設定", nullptr, "trade_options");
  ASSERT_NE(options, 0u);
  ASSERT_TRUE(user.Close(options, "trade_options"));

  // The tool menu's shown-pair settings open on the pairs of the master
  // and the shown list.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 2, "symbol_settings"));
  const uintptr_t symbols = user.Opened(before, "銘柄設定", nullptr, "symbol_settings");
  ASSERT_NE(symbols, 0u);
  // A pair already shown is refused with its message; the second shown
  // pair moved up stays chosen. Nothing is applied.
  ASSERT_TRUE(user.Click(symbols, kAllFirstPairX, kFirstPairRowY));
  ASSERT_TRUE(user.Click(symbols, kInsertX, kInsertY));
  ASSERT_TRUE(user.Settle());
  user.Picture("symbol_settings_refused");
  ASSERT_TRUE(user.Click(symbols, kShownPairX, kFirstPairRowY + kPairRowHeight));
  ASSERT_TRUE(user.Click(symbols, kUpX, kUpY));
  ASSERT_TRUE(user.Settle());
  user.Picture("symbol_settings_moved");
  ASSERT_TRUE(user.Close(symbols, "symbol_settings"));

  // The black skin and back: every screen takes the look of the chosen
  // style sheet.
  ASSERT_TRUE(user.Click(frame, kSkinBlackX, kSkinY));
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("gdi\\black.xml)") != std::string::npos; }))
      << "the black sheet loaded";
  EXPECT_TRUE(user.Settle());
  user.Picture("skin_black");
  const size_t blackLogged = user.Log().size();
  ASSERT_TRUE(user.Click(frame, kSkinStandardX, kSkinY));
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("gdi\\standard.xml)", blackLogged) != std::string::npos; }))
      << "the standard sheet loaded again";
  EXPECT_TRUE(user.Settle());
  user.Picture("skin_standard");

  EXPECT_EQ(BookedOrders(user.server()).size(), 1u) << "no screen sent the order again";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A new user at the login screen types the id with full-width digits (as
// the Japanese input mode gives them): the login stops before anything goes
// to the server and a box above the screen asks for half-width characters.
// Then the password is mistyped: the server refuses it and a box says so.
// The same screen then logs in with the right id and password, the main
// window coming as after any login.
TEST_P(FxDesktopUserPath, AMistypedIdOrPasswordIsRefusedAndTheNextTryLogsIn) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("login_retry_") + display.name, display.xscreen, display.desktop);
  user.LogInByHand();
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t login = user.LoginScreen();
  ASSERT_NE(login, 0u) << "the login screen";
  ASSERT_TRUE(user.Settle(login));
  const auto fill = [&](int y, const std::string& text) { return user.FillLoginField(login, y, text); };
  constexpr int kIdY = FxSession::kLoginIdY, kPasswordY = FxSession::kLoginPasswordY;
  constexpr int kLogInX = FxSession::kLogInX, kLogInY = FxSession::kLogInY;
  ASSERT_TRUE(fill(kIdY, "demo０００１"));
  ASSERT_TRUE(fill(kPasswordY, kPassword));
  user.Picture("full_width_id_typed");
  const std::set<uintptr_t> loginOnly = user.Shown();
  const size_t typed = user.Log().size();
  ASSERT_TRUE(user.Click(login, kLogInX, kLogInY));
  EXPECT_EQ(user.AnswerBox(loginOnly, "ログイン", "full_width_id", typed, login),
            "ログインIDとパスワードは半角文字で入力してください。");
  EXPECT_EQ(user.server().Transcript().find("RECV 100 "), std::string::npos) << "the id went to the server";

  ASSERT_TRUE(fill(kIdY, "demo0001"));
  ASSERT_TRUE(fill(kPasswordY, "wrong"));
  user.Picture("login_typed");
  const std::set<uintptr_t> before = user.Shown();
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(login, kLogInX, kLogInY));
  ASSERT_NE(user.server().WaitFor("RECV 100 "), "") << "the refused login";
  const std::string mark = platform::Utf8ToSjis("[MSGBOX] ログイン, ");
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find(mark, logged) != std::string::npos; }))
      << "no box said why the login was refused";
  const uintptr_t box = user.NewWindow(before, "AfxWnd");
  ASSERT_NE(box, 0u) << "the refusal's box";
  user.ExpectActiveAbove(0, {}, "refused", TitleOf(box));
  ASSERT_TRUE(user.Settle(box));
  user.Picture("refused");
  ASSERT_TRUE(user.Key(box, kKeyReturn));
  ASSERT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(box)); })) << "the box stayed";
  ASSERT_TRUE(user.Settle(login));

  // The right password on the same screen: the login goes through.
  ASSERT_TRUE(fill(kPasswordY, kPassword));
  ASSERT_TRUE(user.Click(login, kLogInX, kLogInY));
  ASSERT_NO_FATAL_FAILURE(user.WaitForMainWindow(logged));
  ASSERT_TRUE(user.Settle());
  user.Picture("logged_in");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The Excel link screen's block of one pair and one field written to a
// new workbook on a desktop without a program that opens workbooks: the
// user is told the spreadsheet could not be made, and can write again.
TEST_P(FxUserPath, TheExcelLinksWriteSaysSoWhenNoProgramOpensTheWorkbook) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  for (const char* launcher : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open"})
    if (fs::exists(launcher)) GTEST_SKIP() << "the desktop opens workbooks with " << launcher;
  // In the screen: the first pair's row, the 売気配 row and 書込み.
  constexpr int kPairX = 55, kPairY = 91, kFieldX = 375, kFieldY = 113, kWriteX = 578, kWriteY = 395;
  FxSession user(std::string("excel_write_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 5, "excel_link"));
  const uintptr_t link = user.Opened(before, "Excelリンク", nullptr, "excel_link");
  ASSERT_NE(link, 0u);
  ASSERT_TRUE(user.Click(link, kPairX, kPairY) && user.Settle(link));
  ASSERT_TRUE(user.Click(link, kFieldX, kFieldY) && user.Settle(link));
  user.Picture("excel_chosen");
  for (const char* step : {"excel_write", "excel_write_again"}) {
    before = user.Shown();
    const size_t logged = user.Log().size();
    ASSERT_TRUE(user.Click(link, kWriteX, kWriteY));
    EXPECT_EQ(user.AnswerBox(before, "Excelリンク", step, logged, link), "Excel生成に失敗しました。");
  }
  ASSERT_TRUE(user.Close(link, "excel_link"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
