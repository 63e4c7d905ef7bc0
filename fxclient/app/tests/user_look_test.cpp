// The main window's own controls as a user works them: the strip of open
// screens scrolled by its arrows and a screen closed by its item's close
// button, the large font and the black skin over open screens, and the
// help menu, which opens the installation's help in the desktop's browser.
#include <cstdlib>
#include <vector>

#include "UserPath.h"

namespace fxuser {
namespace {

// The strip of open screens: its back and forward arrows, and the close
// button of its third item.
constexpr int kStripBackX = 22, kStripForwardX = 406, kThirdCloseX = StripCloseX(2), kStripNewsX = 200;
// The help menu of the menu bar.
constexpr int kMenuHelp = 687;

// The desktop's opener of documents and addresses, for the program run by
// the case: it writes what it was given into a file beside it. The PATH of
// this process, which the program inherits, finds it first.
class RecordingOpener {
 public:
  explicit RecordingOpener(const fs::path& folder) : record_(folder / "opened.txt") {
    fs::create_directories(folder);
    const fs::path script = folder / "xdg-open";
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record_.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    previous_ = path ? path : "";
    ::setenv("PATH", (folder.string() + ":" + previous_).c_str(), 1);
  }
  ~RecordingOpener() { ::setenv("PATH", previous_.c_str(), 1); }
  std::string Opened() const { return fs::exists(record_) ? ReadFile(record_) : ""; }

 private:
  fs::path record_;
  std::string previous_;
};

}  // namespace

TEST_P(FxDesktopUserPath, TheStripScrollsAndClosesTheLookReachesOpenScreensAndHelpOpens) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("look_") + display.name, display.xscreen);
  const RecordingOpener opener(user.Installation().parent_path() / "opener");
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  // More screens than the strip shows. The news and notice screens' bodies
  // are web pages, and the web engine does not run under the sanitizers:
  // there the order screen and the lists stand in for them.
  const std::vector<MenuScreen> screens =
      qntest::kUnderSanitizers
          ? std::vector<MenuScreen>{{"rate_list", kMenuInfo, 0, "レート一覧", "RECV 2720 "},
                                    {"new_order", kMenuOrder, 0, "新規注文", "RECV 2704 "},
                                    {"position_list", kMenuInquiry, 1, "建玉照会", "RECV 8365 "},
                                    {"execution_list", kMenuInquiry, 2, "約定照会", "RECV 8363 "},
                                    {"order_list", kMenuInquiry, 0, "注文照会", "RECV 8361 "}}
          : std::vector<MenuScreen>{{"rate_list", kMenuInfo, 0, "レート一覧", "RECV 2720 "},
                                    {"news", kMenuInfo, kInfoNews, "ニュース", nullptr},
                                    {"notices_system", kMenuInfo, kInfoSystem, "システム通知", nullptr},
                                    {"ticker", kMenuInfo, kInfoTicker, "ニュースティッカー", nullptr},
                                    {"order_list", kMenuInquiry, 0, "注文照会", "RECV 8361 "}};
  uintptr_t third = 0, news = 0;
  std::vector<uintptr_t> open{frame};
  for (const MenuScreen& m : screens) {
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(m.bar, m.row, m.step));
    const uintptr_t screen = user.Opened(before, m.title, m.request, m.step);
    ASSERT_NE(screen, 0u) << m.step;
    open.push_back(screen);
    if (&m == &screens[2]) third = screen;
    // The news screen shows an item's body, to be seen in each skin.
    if (std::string(m.step) == "news") {
      news = screen;
      ASSERT_TRUE(user.Query(news, kNewsQueryX, kNewsQueryY, 5110, "news"));
      ASSERT_TRUE(user.DoubleClick(news, kNewsRowX, kNewsFirstRowY));
      EXPECT_NE(user.server().WaitFor("RECV 5111 "), "") << "the first item's body is asked for";
      ASSERT_TRUE(user.Settle());
    }
  }
  // Every text of the open screens whole, at each font size and skin.
  const auto everyTextWhole = [&](const std::string& look) {
    for (uintptr_t window : open) {
      if (!IsWindow(reinterpret_cast<HWND>(window))) continue;
      for (const std::string& cut : user.CutTexts(window)) ADD_FAILURE() << look << ": " << cut;
    }
  };
  everyTextWhole("the standard skin at the small font");
  ASSERT_TRUE(user.Settle());
  user.Picture("all_open");

  // The arrows scroll the strip one item on and back.
  ASSERT_TRUE(user.Click(frame, kStripForwardX, kStripY));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("strip_forward")) << "the forward arrow scrolled the strip";
  ASSERT_TRUE(user.Click(frame, kStripBackX, kStripY));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("strip_back")) << "the back arrow scrolled it back";

  // The third item's close button, whole at the strip's end, closes its
  // screen.
  ASSERT_TRUE(user.Click(frame, kThirdCloseX, kStripY));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(third)); }))
      << "the third item's close button closed " << screens[2].step;
  ASSERT_TRUE(user.Settle());
  user.PictureOfAChange("third_closed");

  // The large font, the black skin over it, the small font and the
  // standard skin again, over the open screens.
  ASSERT_TRUE(user.ClickControl(frame, "rdoFntB"));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("font_big")) << "the large font";
  everyTextWhole("the standard skin at the large font");
  size_t logged = user.Log().size();
  ASSERT_TRUE(user.ClickControl(frame, "rdoGdi4"));
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("gdi\\black.xml)", logged) != std::string::npos; }));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("black_big")) << "the black skin";
  everyTextWhole("the black skin at the large font");
  // The news screen brought to the front by its item: its body is dark.
  if (news) {
    ASSERT_TRUE(user.Click(frame, kStripNewsX, kStripY));
    ASSERT_TRUE(user.Settle());
    EXPECT_TRUE(user.PictureOfAChange("black_news")) << "the news screen in front";
  }
  ASSERT_TRUE(user.ClickControl(frame, "rdoFntS"));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("black_small")) << "the small font";
  everyTextWhole("the black skin at the small font");
  logged = user.Log().size();
  ASSERT_TRUE(user.ClickControl(frame, "rdoGdi1"));
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("gdi\\standard.xml)", logged) != std::string::npos; }));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("standard_small")) << "the standard skin";
  everyTextWhole("the standard skin at the small font again");

  // ヘルプ > ヘルプ and ヘルプ > バージョン情報 hand the installation's help
  // document and version page to the desktop.
  for (const auto& [row, page] : {std::pair<int, const char*>{0, "FXHelp.html"}, {1, "version.html"}}) {
    SCOPED_TRACE(page);
    logged = user.Log().size();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuHelp, row, std::string("help_") + page));
    const std::string document = (user.Installation() / "help" / page).string();
    EXPECT_TRUE(
        user.WaitUntil([&] { return user.Log().find("shell open. (" + document + ")", logged) != std::string::npos; }))
        << "the page is opened";
    // The offscreen platform has no desktop to hand documents to.
    if (display.xscreen) {
      EXPECT_TRUE(user.WaitUntil([&] { return opener.Opened().find(std::string("help/") + page) != std::string::npos; }))
          << "the desktop's opener was given the page: " << opener.Opened();
    }
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Every screen the menus open, in the plain and the OTC broker's edition,
// all open at once: each shows its texts whole at the small and the large
// font, in the standard and the black skin, as the layout check of cut
// texts tells of every open window (the chart's own windows, which the
// engine does not draw, do not answer and are left out).
TEST_P(FxDesktopUserPath, EveryMenusScreenShowsItsTextsWholeInEachSizeAndSkin) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  struct Edition {
    const char *name, *market, *server;
  };
  for (const Edition& e : {Edition{"plain", "", nullptr}, Edition{"otc", "2", "set market2 otc"}}) {
    SCOPED_TRACE(e.name);
    FxSession user(std::string("every_screen_") + e.name + "_" + display.name, display.xscreen, display.desktop);
    std::vector<std::string> switches;
    if (e.server) switches.push_back(e.server);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, switches));
    const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
    struct Item {
      int bar, row;
      const char* step;
    };
    std::vector<Item> items{{kMenuOrder, 0, "new_order"},      {kMenuOrder, 1, "settle"},
                            {kMenuOrder, 2, "amend"},          {kMenuInquiry, 0, "orders"},
                            {kMenuInquiry, 1, "positions"},    {kMenuInquiry, 2, "executions"},
                            {kMenuInquiry, 3, "summary"},
                            {kMenuInfo, 0, "rates"},           {kMenuInfo, 1, "rate_board"},
                            {kMenuInfo, 2, "swaps"},           {kMenuAuto, 1, "auto_log"},
                            {kMenuTool, 1, "settings"},        {kMenuTool, 2, "symbols"},
                            {kMenuTool, 3, "connection"},      {kMenuTool, 4, "trade_settings"},
                            {kMenuFile, 0, "group_save"},      {kMenuFile, 1, "group_load"}};
    // The bodies of the news and notice screens are web pages, which the
    // web engine does not show under the sanitizers.
    if (!qntest::kUnderSanitizers)
      for (int row : {kInfoNews, kInfoNotices, kInfoSystem, kInfoMarket, kInfoTicker, kInfoEvents})
        items.push_back(Item{kMenuInfo, row, "information"});
    std::vector<uintptr_t> open{frame};
    for (const Item& item : items) {
      const std::set<uintptr_t> before = user.Shown();
      ASSERT_TRUE(user.ChooseFromMenu(item.bar, item.row, item.step));
      const uintptr_t screen = user.Opened(before, nullptr, nullptr, item.step);
      ASSERT_NE(screen, 0u) << item.step;
      open.push_back(screen);
    }
    const auto everyTextWhole = [&](const std::string& look) {
      for (uintptr_t window : open) {
        if (!IsWindow(reinterpret_cast<HWND>(window))) continue;
        bool answered = false;
        for (const std::string& cut : user.CutTexts(window, &answered)) ADD_FAILURE() << look << ": " << cut;
      }
    };
    // The open-screen strip shows whole items at every size: it keeps its
    // width (the next item would show in part past it); only the arrow
    // before it may widen by a pixel or two for its "<".
    const POINT strip = user.Middle(frame, "lstScreens");
    ASSERT_GE(strip.x, 0);
    struct Look {
      const char *radio, *sheet, *step;
    };
    for (const Look& look : {Look{"rdoFntB", nullptr, "large"}, Look{"rdoGdi4", "gdi\\black.xml)", "black_large"},
                             Look{"rdoFntS", nullptr, "black_small"}, Look{"rdoGdi1", "gdi\\standard.xml)", "small"}}) {
      const size_t logged = user.Log().size();
      ASSERT_TRUE(user.ClickControl(frame, look.radio));
      if (look.sheet) {
        EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find(look.sheet, logged) != std::string::npos; }));
      }
      ASSERT_TRUE(user.Settle());
      user.Picture(std::string("every_") + look.step);
      everyTextWhole(std::string(e.name) + " " + look.step);
      EXPECT_NEAR(user.Middle(frame, "lstScreens").x, strip.x, 2) << look.step << ": the strip keeps its width";
    }
    ASSERT_NO_FATAL_FAILURE(user.Quit());
  }
}

}  // namespace fxuser
