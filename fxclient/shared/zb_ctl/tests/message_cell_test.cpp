// The message cell: what it makes of the server's texts (a table), the
// Shift-JIS cut of long texts, and a live cell on a screen whose ticker
// slides on a driven timer and shows errors in one box.
#include <array>
#include <optional>

#include <gmock/gmock.h>

#include "ZbCtlScreen.h"
#include "platform/mfc/app.h"
#include "platform/sjis_bytes.h"
#include "platform/win.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {


// Checks the path of a server text from its tags to what the user sees. The first tests call
// ReadServerText and its companions directly, with no window. The later ones open a screen whose
// cells are bound to the MSGCtrl handlers, put a Value into a cell and follow the ticker kept in
// its UsrData. Two things are driven by hand: sliding, by sending timer messages, and the error
// box, which is posted and so appears only after Pump and is answered by a modal hook. The source
// texts are UTF-8 while the library works on Shift-JIS, so texts are converted on the way in and
// out.
std::string Sjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8); }
std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

// Stands in the box in place of the exception name that marks a fatal error.
const std::string kApology = "エラーが発生しました。\nご迷惑をおかけして誠に申し訳ございません。";
// Follows the apology when the site code is 2. The number in it has to equal the phone passed to
// ReadServerText or set as SupportTel.
const std::string kContact =
    "\n \nお問い合わせ：\n　　FX専用ダイヤル\n　　フリーダイヤル（0120-11-2233）\n \n受付時間：\n"
    "　　平日9:00 ～ 17:00\n \n \n \n";

// The columns after the label are the text, the cell's Param and the site code, then the expected
// fields of CellReading. In an error each part ends with two newlines in the box. Once one part is
// fatal, the parts of the other errors are replaced as well: with codes 7 and 8 both entries show
// the apology, although the first said a. The error code is then 101 whatever code the text
// carries.
TEST(MessageCellReading, ServerTexts) {
  struct Case {
    const char* label;
    std::string value;
    int param, site;
    bool ignored;
    std::vector<std::string> slides;
    std::string box;
    int code;
    bool cleared;
  } cases[] = {
      {"plain text", "注文を受け付けました。", 0, 0, false, {"注文を受け付けました。"}, "", 0, false},
      {"one part", "<ERRORS><MESSAGE>残高が不足しています。</MESSAGE></ERRORS>", 0, 0, false,
       {"残高が不足しています。"}, "", 0, false},
      {"two parts slide in one after the other", "<MESSAGE>一つ目</MESSAGE><MESSAGE>二つ目</MESSAGE>", 0, 0, false,
       {"一つ目", "二つ目"}, "", 0, false},
      {"inquiry confirmation dropped", "<MESSAGE>照会が完了しました。</MESSAGE>", 1, 0, true, {}, "", 0, false},
      {"inquiry confirmation shown by a cell with Param 0", "<MESSAGE>照会が完了しました。</MESSAGE>", 0, 0, false,
       {"照会が完了しました。"}, "", 0, false},
      {"error with two parts: one box", "<ERROR><CODE>E12</CODE><MESSAGE>一つ目</MESSAGE><MESSAGE>二つ目</MESSAGE></ERROR>",
       0, 0, false, {}, "一つ目\n\n二つ目\n\n", 0, true},
      {"error without parts: the whole text", "<ERROR>接続できません</ERROR>", 0, 0, false, {},
       "<ERROR>接続できません</ERROR>", 0, true},
      {"fatal error", "<ERRORS><ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR></ERRORS>", 0, 0,
       false, {}, "[101] " + kApology + "\n\n", 101, true},
      {"fatal error with site code 2", "<ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR>", 0, 2,
       false, {}, "[101] " + kApology + kContact + "\n\n", 101, true},
      {"fatal errors with a code each",
       "<ERROR><CODE>7</CODE><MESSAGE>a</MESSAGE></ERROR><ERROR><CODE>8</CODE><MESSAGE>TarvexSystemException</MESSAGE>"
       "</ERROR>",
       0, 0, false, {}, "[7] " + kApology + "\n\n[8] " + kApology + "\n\n", 101, true},
      {"fatal error: texts after the last error as they are",
       "<ERROR><CODE>9</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR><MESSAGE>後の文</MESSAGE>", 0, 0, false,
       {}, "[9] " + kApology + "\n\n後の文\n\n", 101, true},
      {"fatal error without a code", "<ERROR><MESSAGE>TarvexSystemException</MESSAGE></ERROR>", 0, 0, false, {},
       "[] " + kApology + "\n\n", 101, true},
  };
  for (const Case& c : cases) {
    const zb_ctl::CellReading r = zb_ctl::ReadServerText(Sjis(c.value), c.param, c.site, "0120-11-2233");
    EXPECT_EQ(r.ignored, c.ignored) << c.label;
    std::vector<std::string> slides;
    // Turned back into UTF-8 so that a failed comparison prints readable text.
    for (const std::string& s : r.slides) slides.push_back(Utf8(s));
    EXPECT_EQ(slides, c.slides) << c.label;
    EXPECT_EQ(Utf8(r.errorText), c.box) << c.label;
    EXPECT_EQ(r.errorCode, c.code) << c.label;
    EXPECT_EQ(r.error, c.cleared) << c.label;
  }
}

// Where a screen has no message cell its box shows what the cell would.
TEST(MessageCellReading, TheBoxTextOfAServerText) {
  const struct {
    const char *value, *shown;
  } cases[] = {
      {"<MESSAGE>the rate has moved: 156.089 shown, 156.069 now</MESSAGE>",
       "the rate has moved: 156.089 shown, 156.069 now"},
      {"<ERRORS><MESSAGE>残高が不足しています。</MESSAGE></ERRORS>", "残高が不足しています。"},
      {"<MESSAGE>一つ目</MESSAGE><MESSAGE>二つ目</MESSAGE>", "一つ目\n二つ目"},
      {"Order refused", "Order refused"},
      {"<ERROR><CODE>E12</CODE><MESSAGE>一つ目</MESSAGE></ERROR>", "一つ目\n\n"},
      {"", ""},
  };
  // Slides are joined by one newline with none at the end, whereas an error's text keeps the two
  // newlines that close each part.
  for (const auto& c : cases) EXPECT_EQ(Utf8(zb_ctl::ShownServerText(Sjis(c.value))), c.shown) << c.value;
}

// The limit is 2047 bytes and a wide character takes two. After one single byte, 1023 wide
// characters end exactly on 2047. After two single bytes, 1022 of them end on 2046 and the next
// would need byte 2048, so the cut stays at 2046.
TEST(MessageCellReading, LongTextsAreCutOnACharacterBoundary) {
  const std::string wide = Sjis("あ");
  struct Case {
    const char* label;
    std::string text;
    size_t want;
  } cases[] = {
      {"short text kept", "abc", 3},
      {"single-byte text", std::string(3000, 'x'), 2047},
      {"double-byte text ending on the limit", "a" + [&] {
         std::string s;
         for (int i = 0; i < 1500; ++i) s += wide;
         return s;
       }(), 2047},
      {"double-byte text across the limit", "ab" + [&] {
         std::string s;
         for (int i = 0; i < 1500; ++i) s += wide;
         return s;
       }(), 2046},
  };
  for (const Case& c : cases) {
    // WholeSjisHead gives a view, copied into a string for the comparison.
    const std::string cut(platform::WholeSjisHead(c.text, CTxtSlider::kMaxText));
    EXPECT_EQ(cut.size(), c.want) << c.label;
    EXPECT_EQ(cut, c.text.substr(0, c.want)) << c.label;
  }
  // A part of the server's text is cut the same way.
  std::string part = "a";
  for (int i = 0; i < 1500; ++i) part += wide;
  // Together with the a already at the front of part, two single bytes precede the wide
  // characters, which is the 2046 case of the table.
  const zb_ctl::CellReading r = zb_ctl::ReadServerText("<MESSAGE>a" + part + "</MESSAGE>", 0, 0, "");
  ASSERT_EQ(r.slides.size(), 1u);
  EXPECT_EQ(r.slides[0].size(), 2046u) << "the cut never leaves half a character";
}

// Three cells that differ in Param: msg has none and slides, still has FALSE and shows its text at
// once, inquiry has 1 and drops inquiry confirmations.
constexpr const char* kScreen = R"(<dialog frame-size="0" width="360" height="120">
  <cell name="msg" left="10" top="10" width="340" height="24" gdi="export" oncreate="zb_ctl::MSGCtrl_Create"
        onupdatevalue="zb_ctl::MSGCtrl_Update" onchangerect="zb_ctl::MSGCtrl_ChgRect"
        onsysnotic="zb_ctl::MSGCtrl_SysNotic" ondestroy="zb_ctl::MSGCtrl_Destroy"/>
  <cell name="still" left="10" top="44" width="340" height="24" gdi="export" param="FALSE"
        oncreate="zb_ctl::MSGCtrl_Create" onupdatevalue="zb_ctl::MSGCtrl_Update" ondestroy="zb_ctl::MSGCtrl_Destroy"/>
  <cell name="inquiry" left="10" top="78" width="340" height="24" gdi="export" param="1"
        oncreate="zb_ctl::MSGCtrl_Create" onupdatevalue="zb_ctl::MSGCtrl_Update" ondestroy="zb_ctl::MSGCtrl_Destroy"/>
  </dialog>)";

class MessageCell : public zbtest::ZbCtlScreen {
 protected:
  void TearDown() override {
    // The hook captures this fixture, so it must go before the fixture does.
    platform::mfc::SetModalHook(nullptr);
    uxtest::ControlScreen::TearDown();
  }
  // The cast is unchecked: use it for cells whose UsrData holds a ticker or nothing.
  static CTxtSlider* Ticker(IUXControl* cell) {
    void* data = nullptr;
    if (cell) cell->get_UsrData(&data);
    return static_cast<CTxtSlider*>(data);
  }
  // Slides to rest on driven timer ticks; the number of ticks.
  static int SlideToRest(CTxtSlider* ticker) {
    // The cap ends the loop should the ticker fail to come to rest.
    int ticks = 0;
    while (ticker->IsScrolling() && ticks < 10000) {
      ::SendMessage(ticker->GetSafeHwnd(), WM_TIMER, CTxtSlider::kSlideTimer, 0);
      ++ticks;
    }
    return ticks;
  }
  // The text of each box shown (UTF-8); each is answered OK.
  std::vector<std::string>& AnswerBoxes() {
    // Runs in place of the box's modal loop. The text is read before IDOK is returned, while the
    // box's screen still exists.
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      boxes_.push_back(BoxText(loop.window->GetSafeHwnd()));
      return IDOK;
    });
    // A reference, so a test that keeps it sees boxes added later.
    return boxes_;
  }
  // Finds the engine screen whose window is the box's and reads its control named Message. The
  // walk goes over the frame manager's screens and compares window handles. A question mark comes
  // back when nothing was found, which keeps that case apart from an empty message.
  static std::string BoxText(HWND window) {
    std::string text = "?";
    IUXMngFrame* frames = ux::FrameManager();
    IEnumUnknown* bases = nullptr;
    if (!frames || frames->GetFrameBaseEnum(&bases) != S_OK || !bases) return text;
    IUnknown* base = nullptr;
    // Next hands out one reference per pass, released at the end of the pass; the loop runs on
    // after a match so that the enumeration ends normally.
    while (bases->Next(1, &base, nullptr) == S_OK && base) {
      IOleWindow* ole = nullptr;
      HWND hwnd = nullptr;
      if (base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
        ole->GetWindow(&hwnd);
        ole->Release();
      }
      IUXControl* root = nullptr;
      // Only the matching screen is asked for its control interface, so root stays null for the
      // others.
      if (hwnd == window) base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
      if (root) {
        BSTR name = SysAllocStringSjis("Message");
        IUnknown* found = nullptr;
        root->GetCtrl(name, &found);
        SysFreeString(name);
        IUXControl* message = nullptr;
        if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&message));
        if (found) found->Release();
        if (message) {
          text = Text(message);
          message->Release();
        }
        root->Release();
      }
      base->Release();
    }
    bases->Release();
    frames->Release();
    return text;
  }
  // Delivers the posted messages (the box is shown from one).
  static void Pump() {
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
  }
  std::vector<std::string> boxes_;
};

TEST_F(MessageCell, TextsSlideInOneAfterTheOtherAndComeToRest) {
  ASSERT_NE(Open("cell", kScreen), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  IUXControl* cell = Find("msg");
  CTxtSlider* ticker = Ticker(cell);
  ASSERT_NE(ticker, nullptr) << "the creation event made the ticker";
  ASSERT_NE(ticker->GetSafeHwnd(), nullptr);
  // The period a cell without a Param gets, instead of the class's default of 10.
  EXPECT_EQ(ticker->GetSpeed(), 15);
  CRect client;
  ticker->GetClientRect(&client);
  EXPECT_EQ(client.Height(), 22) << "the cell less one pixel on every side";

  // Whatever slide the creation started is finished first, so the heights below start from one
  // window height.
  SlideToRest(ticker);
  ASSERT_EQ(ticker->GetBitmapHeight(), client.Height()) << "at rest the bitmap is the window's size";
  PutText(cell, "<MESSAGE>一つ目</MESSAGE><MESSAGE>二つ目</MESSAGE>", true);
  EXPECT_TRUE(ticker->IsScrolling());
  // The window is 22 high, so the old text and the two new ones make 66 rows.
  EXPECT_EQ(ticker->GetBitmapHeight(), 3 * client.Height()) << "both texts queued below the old one";
  EXPECT_EQ(Utf8(ticker->GetText()), " 二つ目");
  EXPECT_EQ(Text(cell), "二つ目") << "the cell's text is the last part";
  // 33 ticks: past the first new text and half way into the second, where the picture shows parts
  // of both.
  for (int i = 0; i < client.Height() * 3 / 2; ++i) ::SendMessage(ticker->GetSafeHwnd(), WM_TIMER, CTxtSlider::kSlideTimer, 0);
  QCoreApplication::processEvents();
  SavePicture("fx_message_cell_sliding.png");
  // Of the 44 rows to travel 33 are done, leaving 11, and one more tick ends the slide: 22 - 11 +
  // 1 = 12.
  EXPECT_EQ(SlideToRest(ticker), client.Height() - client.Height() / 2 + 1) << "one row a tick, to the last text";
  EXPECT_EQ(ticker->GetBitmapHeight(), client.Height());
  EXPECT_EQ(ticker->GetScrollOffset(), 0);

  // A still cell shows its text at once; an inquiry cell drops confirmations.
  CTxtSlider* still = Ticker(Find("still"));
  ASSERT_NE(still, nullptr);
  // With a speed of 0 there is no slide to wait for, so the text is checked straight after the
  // update.
  EXPECT_EQ(still->GetSpeed(), 0);
  PutText(Find("still"), "<MESSAGE>約定しました。</MESSAGE>", true);
  EXPECT_FALSE(still->IsScrolling());
  EXPECT_EQ(Utf8(still->GetText()), " 約定しました。");
  CTxtSlider* inquiry = Ticker(Find("inquiry"));
  ASSERT_NE(inquiry, nullptr);
  EXPECT_EQ(inquiry->GetMSGType(), 1);
  PutText(Find("inquiry"), "<MESSAGE>照会が完了しました。</MESSAGE>", true);
  // The ticker had no text before, and a dropped confirmation does not reach it.
  EXPECT_EQ(inquiry->GetText(), "") << "not shown";
  PutText(Find("inquiry"), "<MESSAGE>照会中です。</MESSAGE>", true);
  EXPECT_EQ(Utf8(inquiry->GetText()), " 照会中です。");
  SlideToRest(inquiry);
  QCoreApplication::processEvents();
  SavePicture("fx_message_cell_rest.png");
}

// A message wider than its line is drawn smaller, whole on the line; a
// short one keeps the full size.
TEST_F(MessageCell, AMessageWiderThanTheLineShowsWholeInASmallerSize) {
  ASSERT_NE(Open("cell", kScreen), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  CTxtSlider* still = Ticker(Find("still"));
  ASSERT_NE(still, nullptr);
  struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
  };
  // Where the text's pixels lie in the ticker's picture.
  auto inkOf = [&](const char* text, const char* picture) {
    PutText(Find("still"), text, true);
    QCoreApplication::processEvents();
    SavePicture(picture);
    const QImage shown = WidgetOf(still->GetSafeHwnd())->grab().toImage();
    // The corner pixel serves as the background colour; a pixel that differs from it counts as
    // ink.
    const QRgb ground = shown.pixel(1, 1);
    Ink ink;
    // Rows are read from the top down, so the first row with ink is the top and the last one seen
    // is the bottom. An ink value still at -1 means nothing was drawn.
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) == ground) continue;
        if (ink.left < 0 || x < ink.left) ink.left = x;
        ink.right = std::max(ink.right, x);
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
      }
    return std::pair(ink, shown.width());
  };
  // The short text goes first, as its height is the full-size measure for the long one.
  const auto [small, smallWidth] = inkOf("<MESSAGE>約定しました。</MESSAGE>", "fx_message_cell_short.png");
  const auto [lost, width] = inkOf(
      "<MESSAGE>サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。</MESSAGE>",
      "fx_message_cell_long.png");
  ASSERT_GE(lost.right, 0) << "the long text is drawn";
  // Ink in the last two columns would mean that the text runs on beyond the edge.
  EXPECT_LT(lost.right, width - 2) << "its end is on the line, not cut at the edge";
  EXPECT_GT(lost.right, width * 3 / 4) << "it fills the line";
  EXPECT_LT(lost.bottom - lost.top, small.bottom - small.top) << "in a smaller size than a short text";
  EXPECT_EQ(smallWidth, width);
}

TEST_F(MessageCell, AnErrorIsShownOnceInABoxAndLeavesTheLineEmpty) {
  ASSERT_NE(Open("cell", kScreen), nullptr);
  Widget()->show();
  // Delivers what opening the screen posted before the boxes are counted.
  Pump();
  std::vector<std::string>& boxes = AnswerBoxes();
  IUXControl* cell = Find("msg");
  CTxtSlider* ticker = Ticker(cell);
  ASSERT_NE(ticker, nullptr);
  PutText(cell, "<ERROR><CODE>E1</CODE><MESSAGE>数量が不正です。</MESSAGE><MESSAGE>再入力してください。</MESSAGE></ERROR>",
          true);
  EXPECT_EQ(Text(cell, true), "") << "the error's value is cleared";
  Pump();
  // The box is posted to the ticker's window, so it exists only after the pump.
  ASSERT_EQ(boxes.size(), 1u);
  // The pattern leaves open how many newlines part the texts and what spaces end them.
  EXPECT_THAT(boxes[0], ::testing::MatchesRegex("数量が不正です。\n+再入力してください。\n *"))
      << "both texts in one box";
  EXPECT_EQ(ticker->GetText(), "") << "the old text slides away";
  // A second pump shows that the request was used up by the first box.
  Pump();
  EXPECT_EQ(boxes.size(), 1u) << "once";

  // A fatal error: the box, then the error code that closes the client.
  SetCfgValue("PRODUCT", "Site-Code", "2");
  SetCfgValue("PRODUCT", "SupportTel", "0120-11-2233");
  PutText(cell, "<ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR>", true);
  Pump();
  ASSERT_EQ(boxes.size(), 2u);
  // A search that may only match at position 0 is a test of the beginning; what follows the
  // contact text is left open.
  EXPECT_EQ(boxes[1].rfind("[101] " + kApology + kContact, 0), 0u) << boxes[1];
  EXPECT_EQ(ticker->GetErrorCode(), 101);
  // Put back so that later fatal errors come without the contact text.
  SetCfgValue("PRODUCT", "Site-Code", "0");

  // An empty error shows no box.
  ticker->PutError("", 0);
  Pump();
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(MessageCell, TheTickerFollowsTheCellAndGoesWithIt) {
  ASSERT_NE(Open("cell", kScreen), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  IUXControl* cell = Find("msg");
  CTxtSlider* ticker = Ticker(cell);
  ASSERT_NE(ticker, nullptr);
  // The handler is called directly with left, top, width and height. The right edge is 20 + 200 -
  // 1 = 219 and the bottom 30 + 40 - 1 = 69.
  EXPECT_EQ(MSGCtrl_ChgRect(cell, 20, 30, 200, 40), 1);
  CRect place;
  ticker->GetWindowRect(&place);
  // The window rectangle is in screen coordinates, so it is mapped into the parent's, in which the
  // cell's rectangle is given.
  CWnd::FromHandle(::GetParent(ticker->GetSafeHwnd()))->ScreenToClient(&place);
  EXPECT_EQ(place, CRect(21, 31, 219, 69)) << "inside the cell's new rectangle by one pixel";
  EXPECT_EQ(MSGCtrl_SysNotic(cell, 100), 1);
  EXPECT_EQ(MSGCtrl_Destroy(cell), 1);
  // Not null at first, so the null read back is known to come from the cell.
  void* data = reinterpret_cast<void*>(0x1);
  cell->get_UsrData(&data);
  EXPECT_EQ(data, nullptr) << "the ticker is gone";
  // A cell whose UsrData holds something else, or nothing: the handlers do nothing.
  int other = 0;
  cell->put_UsrData(&other);
  PutText(cell, "<ERROR><MESSAGE>x</MESSAGE></ERROR>", true);
  // An update handled by a ticker would have cleared this Value, so its survival shows that the
  // handler left the cell alone.
  EXPECT_EQ(Text(cell, true), "<ERROR><MESSAGE>x</MESSAGE></ERROR>");
  EXPECT_EQ(MSGCtrl_ChgRect(cell, 0, 0, 10, 10), 1);
  EXPECT_EQ(MSGCtrl_Destroy(cell), 1);
  // The pointer to the local variable is taken out before the screen is torn down.
  cell->put_UsrData(nullptr);
  EXPECT_EQ(MSGCtrl_Update(cell), 1);
  EXPECT_EQ(MSGCtrl_Update(nullptr), 1);
}

// A window that notes the messages posted to it.
class Listener : public CWnd {
 public:
  std::vector<std::array<LRESULT, 3>> seen;

 protected:
  // Notes the two private messages and the close request as message, wParam and lParam, in order
  // of arrival. Other messages pass through unrecorded, so a test can compare the whole list.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 9145 || message == 8227 || message == WM_CLOSE)
      seen.push_back({static_cast<LRESULT>(message), static_cast<LRESULT>(wParam), lParam});
    // The default handling of a close request destroys the window; stopping here keeps the
    // listener usable for the second half of the test.
    if (message == WM_CLOSE) return 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(MessageCell, AFatalErrorTellsTheTradingScreenAndTheChartsAndClosesTheClient) {
  ASSERT_NE(Open("cell", kScreen), nullptr);
  Widget()->show();
  Pump();
  std::vector<std::string>& boxes = AnswerBoxes();
  Listener charts, trading;
  ASSERT_TRUE(charts.CreateEx(0, nullptr, "charts", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  ASSERT_TRUE(trading.CreateEx(0, nullptr, "trading", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  // The window handles and the operation flag are shared settings through which the ticker finds
  // its receivers; they must be set before the error arrives.
  Set_hSTWnd(charts.m_hWnd);
  Set_OpenATWnd(trading.m_hWnd);
  Set_ATOperation(1);
  // The client's main window: its close request is what the client's
  // main loop ends on.
  Listener mainWatch;
  ASSERT_TRUE(mainWatch.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  // The listener takes the main window's place, so the close request is recorded and ends nothing.
  frames_->SetMainFrame(mainWatch.m_hWnd, nullptr);
  ASSERT_EQ(GetMainHWnd(), mainWatch.m_hWnd);

  PutText(Find("msg"), "<ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR>", true);
  Pump();
  // The hook has answered the box by now; the notices and the close request are checked after it.
  ASSERT_EQ(boxes.size(), 1u) << "the box first";
  EXPECT_EQ(trading.seen, (std::vector<std::array<LRESULT, 3>>{{9145, 9999, 9999}}));
  EXPECT_EQ(charts.seen, (std::vector<std::array<LRESULT, 3>>{{8227, 0, 0}}));
  EXPECT_EQ(mainWatch.seen, (std::vector<std::array<LRESULT, 3>>{{WM_CLOSE, 0, 0}})) << "the client closes";

  // Not while the trading screen is closed; never for a plain error.
  mainWatch.seen.clear();
  trading.seen.clear();
  // Both conditions differ from the first half: the flag is off and the error is a plain one. The
  // box still appears, but no message goes out.
  Set_ATOperation(0);
  PutText(Find("msg"), "<ERROR><CODE>7</CODE><MESSAGE>a</MESSAGE></ERROR>", true);
  Pump();
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(mainWatch.seen.empty());
  EXPECT_TRUE(trading.seen.empty());
  // The listeners end with this test, so their handles are withdrawn from the frame manager and
  // the shared settings, where later tests would otherwise find windows that no longer exist.
  frames_->SetMainFrame(nullptr, nullptr);
  Set_hSTWnd(nullptr);
  Set_OpenATWnd(nullptr);
}

}  // namespace
