// The ticker's strips, rows and container on the agent and the test feed:
// the files along connect, disconnect and close, interests, values and
// state texts, scrolling and its wrap, the flick, the strip's picture, the
// bands' heights and the bar's size.
#include "TickerFixture.h"

using namespace tickertest;

namespace {

// A COLORREF keeps red in its low byte, so 0x0000FF is red and not blue. The pixels read from the
// pictures are compared in the same order.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

}  // namespace

TEST_F(TickerTest, AFirstStartShowsTwoEmptyRowsAtTheDefaultHeight) {
  ASSERT_TRUE(MakeContainer());
  ASSERT_EQ(container->Rows().size(), 2u);
  EXPECT_EQ(container->GetBandCount(), 2);
  for (int row = 0; row < 2; ++row) {
    EXPECT_TRUE(Strip(row).Symbols().empty());
    EXPECT_TRUE(Strip(row).Format() == TickerFormat());
    EXPECT_EQ(container->FindBand(container->Rows()[row]->m_hWnd), row);
    CRect r = container->BandChildRect(row);
    EXPECT_EQ(r.Height(), Strip(row).GetRequiredHeight());
    EXPECT_GE(r.Height(), 20);
    // The strip runs its scroll timer and sits on the frame's relay.
    EXPECT_EQ(timers.count({Strip(row).m_hWnd, kTickerScrollTimer}), 1u);
    // Exactly one entry is wanted, not at least one: a window listed twice would be in line for
    // each notice twice.
    EXPECT_EQ(std::count(frame->NoticeWindows().begin(), frame->NoticeWindows().end(), Strip(row).m_hWnd), 1);
  }
  EXPECT_EQ(std::count(frame->NoticeWindows().begin(), frame->NoticeWindows().end(), container->m_hWnd), 1);
  // This test lays down no defaults first, so there is nothing to load and the call reports that
  // by returning false.
  EXPECT_FALSE(container->LoadSymbolData());
  EXPECT_EQ(container->FindBand(frame->m_hWnd), -1);
  // The frame is not one of the bands, as the -1 above shows, so a height message that names it is
  // answered with 0.
  EXPECT_EQ(container->SendMessage(TickerMessage("ChangedTickerHeight"), reinterpret_cast<WPARAM>(frame->m_hWnd), 40),
            0);
}

TEST_F(TickerTest, ConnectLoadsTheDefaultsAndDisconnectWritesTheLists) {
  // Each line is code=name. The first name is left empty and the last code is unknown to the feed,
  // so the checks below can tell names taken from the file from names looked up.
  WriteDefaults("USDJPY_B=\r\nEURJPY_S=EUR/JPY Ask\r\nNOPE_M=Unknown\r\n");
  ASSERT_TRUE(MakeContainer());
  ClearJournal();
  frame->Relay(QN2::QNM_CONNECTED);
  EXPECT_EQ(container->SymbolDataLoaded(), 1);
  EXPECT_EQ(Codes(0), (std::vector<std::string>{"USDJPY_B", "EURJPY_S", "NOPE_M"}));
  // The second row gets the same defaults in reverse order, so the two rows do not start as copies
  // of each other.
  EXPECT_EQ(Codes(1), (std::vector<std::string>{"NOPE_M", "EURJPY_S", "USDJPY_B"}));
  // The file gave no name for this code, so the text comes from the feed's own data for the
  // symbol.
  EXPECT_EQ(Strip(0).Symbols()[0].name.str(), "USD/JPY Bid");
  EXPECT_TRUE(Strip(0).IsConnected());
  // Only the known symbols are asked for, once by each row's port.
  std::vector<std::string> asked = JournalLines("AddSymbol");
  // Sorted first, because which row asks before the other is not part of what is checked.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"AddSymbol EURJPY_S", "AddSymbol EURJPY_S", "AddSymbol USDJPY_B",
                                             "AddSymbol USDJPY_B"}));
  EXPECT_EQ(Strip(0).Interests(), (std::set<std::string>{"USDJPY_B", "EURJPY_S"}));
  EXPECT_EQ(Strip(1).Interests(), (std::set<std::string>{"USDJPY_B", "EURJPY_S"}));
  // Loading the defaults writes nothing; the data file first appears with the disconnect below.
  EXPECT_FALSE(fs::exists(UserTicker("TickerData.SDT")));

  frame->Relay(QN2::QNM_DISCONNECTED);
  EXPECT_EQ(container->SymbolDataLoaded(), 0);
  EXPECT_FALSE(Strip(0).IsConnected());
  // A string in the file is one length byte and then its characters, with no terminator: "1.1"
  // becomes the byte 3 and three characters.
  auto str = [](const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; };
  auto i32 = [](int v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // The layout is the version text, the number of rows, then for each row its symbol count and its
  // code and name pairs. The first 2 is the rows, the second is row 0's symbols: NOPE_M was loaded
  // but is not counted or written, so each row has 2 and not 3.
  const std::string expected = str("1.1") + i32(2) + i32(2) + str("USDJPY_B") + str("USD/JPY Bid") + str("EURJPY_S") +
                               str("EUR/JPY Ask") + i32(2) + str("EURJPY_S") + str("EUR/JPY Ask") + str("USDJPY_B") +
                               str("USD/JPY Bid");
  EXPECT_EQ(ReadBytes(UserTicker("TickerData.SDT")), expected);

  // Reconnecting reads the written lists back: the invalid symbol is gone.
  frame->Relay(QN2::QNM_CONNECTED);
  EXPECT_EQ(Codes(0), (std::vector<std::string>{"USDJPY_B", "EURJPY_S"}));
  EXPECT_EQ(Codes(1), (std::vector<std::string>{"EURJPY_S", "USDJPY_B"}));
  EXPECT_EQ(container->SymbolDataLoaded(), 1);
}

TEST_F(TickerTest, OfflineLoadsTheListsTooAndClosingWritesThem) {
  WriteDefaults("USDJPY_B=a\r\nEURJPY_S=b\r\n");
  ASSERT_TRUE(MakeContainer());
  frame->Relay(QN2::QNM_OFFLINE_SELECTED);
  EXPECT_EQ(Codes(0), (std::vector<std::string>{"USDJPY_B", "EURJPY_S"}));
  EXPECT_FALSE(Strip(0).IsConnected());
  // Destroying the window is enough to write both files; no disconnect comes before it here.
  container->DestroyWindow();
  EXPECT_TRUE(fs::exists(UserTicker("TickerData.SDT")));
  EXPECT_TRUE(fs::exists(UserTicker("TickerFormat.SDT")));
}

TEST_F(TickerTest, ClosingBeforeAnyListWasLoadedWritesOnlyTheFormats) {
  ASSERT_TRUE(MakeContainer());
  // Only the second row is changed, so reading the formats back also shows that the rows are
  // neither swapped nor given one shared format.
  Strip(1).Format().speed = 4;
  container->DestroyWindow();
  // No list was loaded in this run, so the rows are empty and no data file may be written for
  // them.
  EXPECT_FALSE(fs::exists(UserTicker("TickerData.SDT")));
  ASSERT_TRUE(fs::exists(UserTicker("TickerFormat.SDT")));
  // The next start reads the formats back, row by row.
  ASSERT_TRUE(MakeContainer());
  EXPECT_EQ(Strip(0).Format().speed, 1);
  EXPECT_EQ(Strip(1).Format().speed, 4);
}

TEST_F(TickerTest, LabelsFollowTheSideSuffix) {
  ASSERT_TRUE(MakeContainer());
  const std::string bid = FGetIdMsg("MCTT_BID"), ask = FGetIdMsg("MCTT_ASK"), mid = FGetIdMsg("MCTT_MID");
  // With an empty text the expected labels below would hold no side at all, and a missing label
  // would pass unnoticed.
  ASSERT_FALSE(bid.empty());
  // The suffix is cut off and replaced by the side's text. A code without one, such as N225 or X,
  // is kept whole and counts as mid; "_B" leaves only the bid text, and the empty code only the
  // mid text.
  const struct {
    const char* code;
    std::string label;
  } cases[] = {{"USDJPY_B", "USDJPY" + bid}, {"USDJPY_S", "USDJPY" + ask}, {"USDJPY_M", "USDJPY" + mid},
               {"N225", "N225" + mid},       {"_B", bid},                  {"X", "X" + mid},
               {"", mid}};
  for (const auto& c : cases) EXPECT_EQ(Strip(0).GetSymbolLabel(c.code).str(), c.label) << c.code;
}

TEST_F(TickerTest, StateTextsAndLiveValues) {
  WriteDefaults("USDJPY_B=a\r\nNOPE_M=b\r\n");
  ASSERT_TRUE(MakeContainer());
  frame->Relay(QN2::QNM_OFFLINE_SELECTED);
  CQNTickerQuote& strip = Strip(0);
  ASSERT_EQ(strip.Symbols().size(), 2u);
  EXPECT_EQ(strip.GetValueText(strip.Symbols()[0], -1).str(), "OFFLINE  ");
  frame->Relay(QN2::QNM_CONNECTED);
  // This reference points into the row's list, so it holds only while that list is not replaced.
  // What is played below changes values, not the list.
  const TickerSymbol& usd = strip.Symbols()[0];
  EXPECT_EQ(strip.GetValueText(usd, -1).str(), "Data Loading...  ");
  EXPECT_EQ(strip.GetValueText(strip.Symbols()[1], 0).str(), "Symbol Invalid  ");
  Play("field USDJPY_B num 5 150\nfield USDJPY_B num 6 -3.4e38\ntrade USDJPY_B 1798329600 151.5 12");
  ASSERT_EQ(usd.hasData, 1);
  // A new value can be wider or narrower than the text it replaces, so the width measured before
  // no longer counts.
  EXPECT_TRUE(strip.WidthDirty());
  // The trade at 151.5 against field 5's 150 gives a change of 1.5, shown as 1.500, and 1.5 / 150
  // is 1.00 percent. The 12 is the last number of the trade. The indexes 8 and -1 give just the
  // two blanks that end every text here.
  const struct {
    int field;
    const char* text;
  } cases[] = {{0, "151.500  "}, {2, "1.500  "}, {1, "1.00  "}, {3, "12  "}, {8, "  "}, {-1, "  "}};
  for (const auto& c : cases) EXPECT_EQ(strip.GetValueText(usd, c.field).str(), c.text) << c.field;
  // The change is above zero and so is red, while the price itself stays white.
  EXPECT_EQ(strip.GetValueColor(usd, 2), kRed);
  EXPECT_EQ(strip.GetValueColor(usd, 0), kWhite);
  // A notice for a handle the agent does not know, or of a symbol not in
  // the row, changes nothing.
  strip.SendMessage(WM_QN_TICKER_NOTICE, QN2::QNM_TRADE, 9999);
  strip.SendMessage(WM_QN_TICKER_NOTICE, QN2::QNM_TRADE, -1);
  Play("symbol GBPUSD_M 1");
  EXPECT_EQ(strip.GetValueText(usd, 0).str(), "151.500  ");
}

TEST_F(TickerTest, TheScrollOffsetMovesAndWrapsInBothDirections) {
  WriteDefaults("USDJPY_B=a\r\nEURJPY_S=b\r\n");
  ASSERT_TRUE(MakeContainer(300));
  frame->Relay(QN2::QNM_CONNECTED);
  CQNTickerQuote& strip = Strip(0);
  // One symbol alone keeps the content narrower than the 300 pixel strip, which the wrap checks
  // below depend on.
  strip.SetSymbols({{"USDJPY_B", ""}});
  Picture(strip);
  const int w = strip.GetContentWidth();
  ASSERT_GT(w, 50);
  ASSERT_LT(w, 300);
  // Each picture also moves the strip by one step, so the offset is put back to 0 after the
  // picture taken above.
  strip.SetScrollOffset(0);
  const QImage first = Picture(strip);
  EXPECT_EQ(strip.ScrollOffset(), -1);
  int lowest = 0;
  // The first picture was step one, and this loop adds w - 1 more. With w = 100 the offset goes
  // -1, -2, down to -99, and the hundredth step lands on 0 instead of -100; so the lowest value
  // seen is 1 - w.
  for (int tick = 1; tick < w; ++tick) {
    Picture(strip);
    lowest = std::min(lowest, strip.ScrollOffset());
  }
  EXPECT_EQ(lowest, 1 - w);
  EXPECT_EQ(strip.ScrollOffset(), 0);  // back where it started after w ticks
  EXPECT_EQ(Picture(strip), first);
  // Rightward at speed 3: past the right edge it jumps back by whole
  // multiples of the content width (the strip is wider than the content).
  strip.Format().leftward = 0;
  strip.Format().speed = 3;
  strip.SetScrollOffset(299);
  Picture(strip);
  // 299 + 3 = 302 lies past the right edge at 300. With w = 100 three whole widths come off and
  // leave 2; with w = 120 two come off and leave 62.
  EXPECT_EQ(strip.ScrollOffset(), 302 - (302 / w) * w);
  strip.SetScrollOffset(10);
  Picture(strip);
  EXPECT_EQ(strip.ScrollOffset(), 13);
}

TEST_F(TickerTest, TheFlickSetsTheDirectionByTheMouse) {
  ASSERT_TRUE(MakeContainer());
  CQNTickerQuote& strip = Strip(0);
  const HWND h = strip.m_hWnd;
  // A release less than 500 ms after the press sets the direction, as 499 does; from 500 on the
  // old direction is kept. Only a move to the right gives rightward, so a quick click without any
  // move turns a rightward strip leftward.
  const struct {
    const char* what;
    int start;
    int pressX, releaseX;
    DWORD held;
    int leftward;
  } cases[] = {
      {"click in place", 0, 100, 100, 10, 1},    {"quick drag right", 1, 100, 160, 200, 0},
      {"quick drag left", 0, 160, 100, 499, 1},  {"slow drag right keeps", 1, 100, 160, 500, 1},
      {"slow drag left keeps", 0, 160, 100, 900, 0},
  };
  for (const auto& c : cases) {
    strip.Format().leftward = c.start;
    strip.SetScrollOffset(5);
    // In these calls 0 is the press, 6 the move and 1 the release. The return value 1 says the
    // strip took the press.
    EXPECT_EQ(strip.OnMouse(0, 0, c.pressX, 5), 1) << c.what;
    EXPECT_TRUE(strip.IsDragging());
    EXPECT_EQ(timers.count({h, kTickerScrollTimer}), 0u) << c.what;  // paused while held
    tick += c.held;
    strip.OnMouse(6, 0, c.releaseX, 5);
    // The drag starts from the offset at the press: from 5, a drag from 100 to 160 gives 65, and
    // one from 160 to 100 gives -55. The release then makes that the scroll offset.
    EXPECT_EQ(strip.DragOffset() - (c.releaseX - c.pressX), 5) << c.what;
    strip.OnMouse(1, 0, c.releaseX, 5);
    EXPECT_FALSE(strip.IsDragging());
    EXPECT_EQ(timers.count({h, kTickerScrollTimer}), 1u) << c.what;
    EXPECT_EQ(strip.ScrollOffset(), 5 + c.releaseX - c.pressX) << c.what;
    EXPECT_EQ(strip.Format().leftward, c.leftward) << c.what;
  }
  EXPECT_EQ(strip.OnMouse(0, 0, -5, 5), 0);  // outside the strip
  EXPECT_FALSE(strip.IsDragging());
}

TEST_F(TickerTest, TheStripsPictureShowsBackgroundTrianglesHoverAndCutCells) {
  WriteDefaults("USDJPY_B=a\r\nEURJPY_S=b\r\n");
  ASSERT_TRUE(MakeContainer(400));
  frame->Relay(QN2::QNM_CONNECTED);
  Play("field USDJPY_B num 5 150\ntrade USDJPY_B 1798329600 151.5 12\n"
       "field EURJPY_S num 5 160\ntrade EURJPY_S 1798329600 159 3");
  // Row 0 starts with the rising USDJPY_B, row 1 with the falling EURJPY_S.
  auto labelWidth = [](CQNTickerQuote& strip, const CString& code) {
    // The label is measured with the strip's own symbol font, because the arrow cell's place
    // depends on how wide the label is drawn.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFontIndirect(&strip.Format().Font(TickerFont_Symbol));
    measure.SelectObject(&font);
    return static_cast<int>(measure.GetTextExtent(strip.GetSymbolLabel(code)).cx);
  };
  for (int row = 0; row < 2; ++row) {
    // A background unlike any colour the strip draws lets a pixel left empty be told from a drawn
    // one.
    Strip(row).Format().Color(TickerColor_Background) = 0x402000;
    Strip(row).SetScrollOffset(0);
  }
  // USDJPY_B trades at 151.5 over 150 and gets a red triangle pointing up; EURJPY_S at 159 under
  // 160 gets a green one pointing down. The outside points are the corners beside the tip, so a
  // filled square or a triangle the wrong way up fails.
  const struct {
    int row;
    const char* code;
    COLORREF colour;
    POINT inside[3];   // points of the triangle, relative to its cell
    POINT outside[2];  // corners of the cell's square it leaves empty
  } arrows[] = {
      {0, "USDJPY_B", kRed, {{10, 6}, {6, 14}, {14, 14}}, {{6, 6}, {14, 6}}},
      {1, "EURJPY_S", kGreen, {{10, 14}, {6, 6}, {14, 6}}, {{6, 14}, {14, 14}}},
  };
  for (const auto& a : arrows) {
    CQNTickerQuote& strip = Strip(a.row);
    const QImage image = Picture(strip);
    EXPECT_EQ(Pixel(image, 2, 1), 0x402000u) << a.code;  // the background
    const int cell = 15 + labelWidth(strip, a.code);
    for (POINT p : a.inside) EXPECT_EQ(Pixel(image, cell + p.x, p.y), a.colour) << a.code << " " << p.x << "," << p.y;
    for (POINT p : a.outside) EXPECT_EQ(Pixel(image, cell + p.x, p.y), 0x402000u) << a.code << " " << p.x << "," << p.y;
    image.save(QString::fromStdString(
        (fs::path(QN_BIN_DIR).parent_path() / ("ticker_strip" + std::to_string(a.row) + ".png")).string()));
  }

  // An arrow cell cut by the left edge is not drawn, its values are.
  CQNTickerQuote& strip = Strip(0);
  const int cell = 15 + labelWidth(strip, "USDJPY_B");
  strip.SetScrollOffset(-(cell + 8));  // the first cell starts 8 pixels left of the strip
  QImage image = Picture(strip);
  // With the cell starting at -8, the triangle's base points at 10 and 14 would fall on x = 2 and
  // 6. Both must show background.
  EXPECT_EQ(Pixel(image, 2, 14), 0x402000u);
  EXPECT_EQ(Pixel(image, 6, 14), 0x402000u);
  int text = 0;
  for (int x = 12; x < 80; ++x)
    for (int y = 2; y < 16; ++y) text += Pixel(image, x, y) != 0x402000u;
  EXPECT_GT(text, 10);

  // Hover: the item under the cursor gets the white frame and becomes hot.
  strip.SetScrollOffset(0);
  const CPoint inside = ScreenPoint(strip, 30, 5);
  // The strip finds the hot item from the pointer's screen position while it is painted, so the
  // pointer is set before the picture is taken.
  cursor = POINT{inside.x, inside.y};
  image = Picture(strip);
  EXPECT_EQ(strip.HotCode().str(), "USDJPY_B");
  EXPECT_EQ(Pixel(image, 0, 0), kWhite);
  EXPECT_EQ(Pixel(image, 0, image.height() - 1), kWhite);
  EXPECT_EQ(strip.GetSymbolAtPoint(inside).str(), "USDJPY_B");
  EXPECT_EQ(strip.GetHotSymbolLabel(inside).str(), strip.GetSymbolLabel("USDJPY_B").str());
  const CPoint outside = ScreenPoint(strip, -10, 5);
  EXPECT_EQ(strip.GetSymbolAtPoint(outside).str(), "");
  image.save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "ticker_strip_hover.png").string()));
  cursor.reset();
  image = Picture(strip);
  EXPECT_EQ(Pixel(image, 0, 0), 0x402000u);
}

TEST_F(TickerTest, InterestsFollowHideShowRemoveAddAndReplacement) {
  WriteDefaults("USDJPY_B=a\r\nEURJPY_S=b\r\n");
  ASSERT_TRUE(MakeContainer());
  frame->Relay(QN2::QNM_CONNECTED);
  ClearJournal();
  container->ShowRows(FALSE);
  EXPECT_TRUE(Strip(0).Interests().empty());
  EXPECT_TRUE(Strip(1).Interests().empty());
  EXPECT_EQ(JournalLines("DelSymbol").size(), 2u);  // each symbol goes with its last interest
  container->ShowRows(TRUE);
  // Two rows with two symbols each make four requests, though the hide released only two: every
  // row asks through its own port, and a symbol is dropped once no row wants it.
  EXPECT_EQ(JournalLines("AddSymbol").size(), 4u);
  EXPECT_EQ(Strip(0).Interests().size(), 2u);

  CQNTickerQuote& strip = Strip(0);
  EXPECT_FALSE(strip.AddSymbol("USDJPY_B", ""));   // already in the row
  EXPECT_FALSE(strip.AddSymbol("NOPE_X", "none"));  // unknown
  EXPECT_TRUE(strip.AddSymbol("XX", "GBP/USD"));    // found by its name
  EXPECT_EQ(Codes(0).back(), "GBPUSD_M");
  EXPECT_TRUE(strip.Interests().count("GBPUSD_M"));
  EXPECT_TRUE(strip.RemoveSymbol("GBPUSD_M"));
  EXPECT_FALSE(strip.Interests().count("GBPUSD_M"));
  EXPECT_FALSE(strip.RemoveSymbol("NOTHERE"));
  EXPECT_TRUE(strip.RemoveSymbol("USDJPY_B"));
  ASSERT_EQ(Codes(0), (std::vector<std::string>{"EURJPY_S"}));
  boxes.clear();
  // A row must keep at least one symbol: removing the last one is refused with a message box and
  // the list stays as it was.
  EXPECT_FALSE(strip.RemoveSymbol("EURJPY_S"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], FGetIdMsg("MMNW_TICKER_ALERT_MINSYMBOL"));
  EXPECT_EQ(Codes(0), (std::vector<std::string>{"EURJPY_S"}));

  // A new list lets the dropped symbols go.
  strip.SetSymbols({{"GBPUSD_M", ""}, {"USDJPY_B", ""}});
  Pump();
  EXPECT_EQ(strip.Interests(), (std::set<std::string>{"GBPUSD_M", "USDJPY_B"}));
  // Without a connection nothing is asked for or released.
  Play("disconnect");
  EXPECT_FALSE(strip.ReleaseInterests());
}

TEST_F(TickerTest, AStripThatIsNotVisibleAsksForNoInterestUntilShown) {
  WriteDefaults("USDJPY_B=a\r\nEURJPY_S=b\r\n");
  ASSERT_TRUE(MakeContainer());
  // Only the first row is hidden, so the second still asks for its two symbols at the connect and
  // shows that the rows are judged one by one.
  container->Rows()[0]->ShowWindow(SW_HIDE);
  frame->Relay(QN2::QNM_CONNECTED);
  EXPECT_TRUE(Strip(0).Interests().empty());
  EXPECT_EQ(Strip(1).Interests().size(), 2u);
  container->Rows()[0]->ShowWindow(SW_SHOW);
  container->ShowRows(TRUE);
  EXPECT_EQ(Strip(0).Interests().size(), 2u);
}

TEST_F(TickerTest, ALargerFontMakesOnlyItsBandTallerAndTellsTheFrame) {
  ASSERT_TRUE(MakeContainer());
  const int before0 = container->BandChildRect(0).Height(), before1 = container->BandChildRect(1).Height();
  const int total = container->CalcFixedLayout(TRUE, TRUE).cy;
  // Cleared here so that layouts asked for while the container was being made are not counted.
  frame->layouts = 0;
  Strip(0).Format().Font(TickerFont_Values).lfHeight = -40;
  // Changing the format does not resize anything by itself; this call measures the strip again,
  // sets its band and tells the frame.
  container->Rows()[0]->FitHeightAndNotify();
  EXPECT_EQ(frame->layouts, 1);
  const int after0 = container->BandChildRect(0).Height();
  EXPECT_GT(after0, before0);
  EXPECT_EQ(after0, Strip(0).GetRequiredHeight());
  EXPECT_EQ(container->BandChildRect(1).Height(), before1);
  // The total grows by just what row 0 gained: a row going from 20 to 50 pixels adds 30, with
  // nothing extra for the other band.
  EXPECT_EQ(container->CalcFixedLayout(TRUE, TRUE).cy, total + after0 - before0);
  CRect strip;
  Strip(0).GetClientRect(&strip);
  EXPECT_EQ(strip.Height(), after0);
}

TEST_F(TickerTest, TheBarIsSixPixelsLowerWhenItFloats) {
  QMainWindow window;
  window.resize(800, 500);
  window.show();
  CQNTickerControlbar bar;
  ASSERT_TRUE(bar.Create("ticker", &window, kTickerBarId, 0x40002800));
  bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  bar.DockAt(AFX_IDW_DOCKBAR_BOTTOM);
  Pump();
  const int rows = bar.Container().CalcFixedLayout(TRUE, TRUE).cy;
  ASSERT_GT(rows, 40);
  // Docked, the bar is its rows, an edge above and below, and 6 pixels more. Floating, checked
  // below, it does without the 6, in the fixed and the dynamic layout alike.
  EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, rows + 2 * CSizingControlBar::kEdge + 6);
  bar.ToggleDocking();
  Pump();
  ASSERT_TRUE(bar.IsFloating());
  EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, rows + 2 * CSizingControlBar::kEdge);
  EXPECT_EQ(bar.CalcDynamicLayout(-1, 0).cy, rows + 2 * CSizingControlBar::kEdge);
  bar.ToggleDocking();
  Pump();
  EXPECT_FALSE(bar.IsFloating());
  bar.ShowTicker(FALSE);
  EXPECT_FALSE(bar.IsVisible());
  bar.ShowTicker(TRUE);
  EXPECT_TRUE(bar.IsVisible());
  bar.GetWidget()->grab().save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "ticker_bar.png").string()));
}
