/*
 * Helpers that walk the running client through its screens and measure the pictures taken of it. A
 * walk notes the windows shown, clicks, waits for a window that is not in that set, and lets the
 * program settle before the next click. FxSession carries the clicks, the log and the server
 * between steps. The order of waits matters, because the server's lines are read forward from the
 * last match. The picture helpers add a window's place on the X screen to client coordinates to
 * find the pixels. The test suites are bound to their displays at the end.
 */
#include "UserPath.h"

namespace fxuser {

// A file that cannot be opened reads as "", so a log not yet written counts as empty. Binary mode
// keeps the bytes as they are, so a log's size can serve as the offset from which a later search
// starts.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // process started next reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool XScreenTools() { return qntest::OwnXScreen::Available() && ::access("/usr/bin/import", X_OK) == 0; }

bool DesktopTools() {
  return XScreenTools() && qntest::OwnXScreen::WindowManagerAvailable() &&
         ::access("/usr/bin/xprop", X_OK) == 0 && ::access("/usr/bin/xwininfo", X_OK) == 0 &&
         ::access("/usr/bin/xdotool", X_OK) == 0;
}

std::string TitleOf(uintptr_t window) {
  // Zeroed, so a window that yields no title gives "". A title longer than 511 bytes is cut.
  char title[512] = {};
  GetWindowTextA(reinterpret_cast<HWND>(window), title, sizeof title);
  return platform::SjisToUtf8(title);
}

std::vector<std::string> BookedOrders(Server& server) {
  // The book's lines alone: a line the server logs meanwhile (its single
  // sign-on's) may come between them.
  std::vector<std::string> orders = server.Ask("dump orders");
  std::erase_if(orders, [](const std::string& line) { return line.rfind("ORDER ", 0) != 0; });
  return orders;
}

bool ClosedBy(FxSession& user, uintptr_t window, int x, int y) {
  // Waits until the window is destroyed; a hidden one still counts as open. A click that could not
  // be posted returns at once instead of using up the wait.
  return user.Click(window, x, y) && user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(window)); });
}

std::string SaveChart(FxSession& user, uintptr_t chart, const std::string& name) {
  // Taken before the click: a list already in this set would not count as new, and NewWindow would
  // wait in vain.
  std::set<uintptr_t> before = user.Shown();
  EXPECT_TRUE(user.Click(chart, kChartScreenSaveX, kChartScreenSaveY));
  // The list and the dialog are pictured by the walk through the saved
  // charts; here they only pass the name on.
  const uintptr_t list = user.NewWindow(before, "AfxWnd", "チャートの保存");
  EXPECT_NE(list, 0u) << "the save list for " << name;
  if (!list || !user.Settle()) return "";
  before = user.Shown();
  EXPECT_TRUE(user.Click(list, kListNewX, kListButtonY));
  const uintptr_t dialog = user.NewWindow(before, "AfxWnd", "名前を付けて保存");
  EXPECT_NE(dialog, 0u) << "the name dialog for " << name;
  if (!dialog || !user.Settle()) return "";
  EXPECT_TRUE(user.Click(dialog, kNameX, kNameY));
  EXPECT_TRUE(user.Type(dialog, name));
  EXPECT_TRUE(ClosedBy(user, dialog, kNameOkX, kNameOkY)) << "the name's dialog stayed";
  // The list takes in the dialog's end before its own close button is clicked.
  EXPECT_TRUE(user.Settle(list));
  EXPECT_TRUE(ClosedBy(user, list, kListCloseX, kListButtonY)) << "the save list stayed";
  // The user's chart folder.
  fs::path file;
  // The file may appear after the list has closed, so the folder tree is searched again until it
  // does. The name must match the whole file name: "a" finds "a.psf" but not "aa.psf".
  user.WaitUntil([&] {
    for (const auto& entry : fs::recursive_directory_iterator(user.Installation() / "usr"))
      if (entry.path().filename() == name + ".psf") file = entry.path();
    return !file.empty();
  });
  return file.empty() ? std::string() : ReadFile(file);
}

bool LoadChart(FxSession& user, uintptr_t chart) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.Click(chart, kChartScreenLoadX, kChartScreenSaveY)) return false;
  const uintptr_t list = user.NewWindow(before, "AfxWnd", "チャートの読込");
  EXPECT_NE(list, 0u) << "the load list";
  if (!list || !user.Settle()) return false;
  // The click picks the row. It has to be served before the load button is clicked, as that button
  // acts on the picked row.
  if (!user.Click(list, kListRowX, kListFirstRowY) || !user.Settle(list)) return false;
  const bool loaded = ClosedBy(user, list, kListLoadX, kListButtonY);
  EXPECT_TRUE(loaded) << "the load list stayed";
  return loaded && user.Settle();
}

void OpenTheVMOTCAmendScreen(FxSession& user, const std::string& step, uintptr_t* list, uintptr_t* amend) {
  constexpr int kFirstOrderX = 94, kFirstOrderY = 99, kAmendX = 627, kButtonsY = 43;
  *list = *amend = 0;
  const std::set<uintptr_t> before = user.Shown();
  // Noted before the menu is used, so that Received finds this opening's packet and not an earlier
  // one. The server's SEND line tells that the page left; the client's log tells that it arrived.
  const size_t asked = user.Log().size();
  if (!user.ChooseFromMenu(kMenuInquiry, 0, step)) return;
  *list = user.Opened(before, "注文照会", "SEND 8805 0 ", step);
  // The list's rows are clicked once the program took its page in.
  if (*list && !(user.Received(8805, asked) && user.Settle())) ADD_FAILURE() << step << ": the list's page";
  if (*list && user.Click(*list, kFirstOrderX, kFirstOrderY))
    *amend = user.ClickOpens(*list, kAmendX, kButtonsY, "SEND 8816 0 ", "注文訂正", step + "_amend");
}

void ConfirmALimitOrder(FxSession& user, const std::string& price, uintptr_t* order, uintptr_t* confirm,
                        const char* opening) {
  // The ASSERTs below leave only this function, and a later pointer then stays unwritten. The
  // caller has to check for a fatal failure before using the two windows.
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
  *order = user.Opened(before, "新規注文", opening, "new_order");
  ASSERT_NE(*order, 0u);
  ASSERT_TRUE(user.Settle(*order));
  ASSERT_TRUE(user.Click(*order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(*order, price));
  *confirm = user.ClickOpens(*order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", "order_confirmation");
  ASSERT_NE(*confirm, 0u);
}

void OpenTheOnePositionsSettlement(FxSession& user, uintptr_t* list, std::vector<std::string>* open, uintptr_t* settle) {
  // The list's first row's tick and its settle button.
  constexpr int kTickX = 28, kRowY = 99, kSettleButtonX = 545, kButtonsY = 43;
  const std::set<uintptr_t> before = user.Shown();
  const size_t asked = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 1, "positions"));
  *list = user.Opened(before, "建玉照会", "RECV 8365 ", "positions");
  ASSERT_NE(*list, 0u);
  // Its row is ticked once the program took the list's page in.
  ASSERT_TRUE(user.Received(8365, asked) && user.Settle()) << "the list's page";
  *open = user.server().Ask("dump positions");
  // The tick goes to a fixed place, the first row. With exactly one position booked, that row and
  // the dumped line are the same position.
  ASSERT_EQ(open->size(), 1u);
  ASSERT_TRUE(user.Click(*list, kTickX, kRowY));
  *settle = user.ClickOpens(*list, kSettleButtonX, kButtonsY, nullptr, "決済注文", "settle");
  ASSERT_NE(*settle, 0u);
}

// Compares 69 by 15 pixels, reaching further left of the point than right. With the origin at
// (100,50) and the point (176,218), these are columns 236 to 304 and rows 261 to 275. Pixels
// outside either picture are not counted, so a null image gives 0.
int FieldDiffers(const QImage& a, const QImage& b, int x, int y, const QPoint& origin) {
  int differ = 0;
  for (int dy = -7; dy <= 7; ++dy)
    for (int dx = -40; dx <= 28; ++dx) {
      const QPoint p = origin + QPoint(x + dx, y + dy);
      if (a.valid(p) && b.valid(p) && a.pixel(p) != b.pixel(p)) ++differ;
    }
  return differ;
}

std::vector<QRect> DarkTexts(const QImage& picture, const QRect& band) {
  constexpr int kGap = 12;  // wider than a gap between letters, narrower than one between tabs
  std::vector<QRect> texts;
  for (int x = band.left(); x <= band.right(); ++x) {
    // One pixel with a grey value below 100 makes the whole column dark.
    bool dark = false;
    for (int y = band.top(); y <= band.bottom() && !dark; ++y)
      dark = picture.valid(x, y) && qGray(picture.pixel(x, y)) < 100;
    if (!dark) continue;
    // Dark columns 10, 11, 20 and 40 give two runs: 20 - 11 = 9 joins the first, 40 - 20 = 20
    // starts another. A run has the band's full height, not that of its letters.
    if (!texts.empty() && x - texts.back().right() <= kGap)
      texts.back().setRight(x);
    else
      texts.emplace_back(x, band.top(), 1, band.height());
  }
  return texts;
}

bool CellShowsText(const QImage& picture, const RECT& cell, const QPoint& origin) {
  // A RECT's right and bottom lie just outside it, while a QRect's corner is inside. This
  // therefore trims two columns and four rows from both sides: a 60 by 22 cell at (0,0) leaves
  // columns 2 to 57 and rows 4 to 17.
  const QRect inside = QRect(QPoint(cell.left + 2, cell.top + 4), QPoint(cell.right - 3, cell.bottom - 5)).translated(origin);
  return !DarkTexts(picture, inside).empty();
}

// For the X screen only: elsewhere no picture is taken and `shows` is given an empty path until
// the wait ends. Removed pictures still use up their numbers, so the kept file's number may skip
// some.
bool PicturedOnceItShows(FxSession& user, const std::string& step, const std::function<bool(const fs::path&)>& shows) {
  return user.WaitUntil([&] {
    user.Picture(step);
    if (shows(user.LastPicture())) return true;
    fs::remove(user.LastPicture());
    return false;
  });
}

namespace {

// The row as the picture of the X screen shows it; a null image when the
// window or the control is not found.
QImage PicturedRow(FxSession& user, uintptr_t window, const char* title, ShownRow row, const fs::path& picture) {
  const qntest::XWindows::Window shown = user.Desktop().Describe(user.OnDesktopTitled(title));
  const RECT r = user.ControlRect(window, row.control);
  if (!shown.found || r.left < 0) return {};
  // Screen place = window + control + row. A window at (100,50), a control at (10,60) and a row
  // top of 24 give a strip from (110,134), as wide as the control.
  return QImage(QString::fromStdString(picture.string()))
      .copy(shown.x + r.left, shown.y + r.top + row.top, r.right - r.left, kGridRowHeight);
}

// The pixels of a picture dark enough to be text.
int Ink(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
  return ink;
}

}  // namespace

void ExpectRowsBeside(FxSession& user, uintptr_t window, const char* title, ShownRow first, ShownRow second,
                      const std::string& step, const std::string& what) {
  int firstInk = 0, secondInk = 0;
  const bool shown = PicturedOnceItShows(user, step, [&](const fs::path& p) {
    const QImage a = PicturedRow(user, window, title, first, p), b = PicturedRow(user, window, title, second, p);
    firstInk = Ink(a), secondInk = Ink(b);
    // The first limit rules out a row not drawn yet, the second a row half drawn, and the
    // comparison the same row shown twice. With 300 dark pixels in the first row the second needs
    // at least 151. The counts live outside the lambda so that the failure tells those of the last
    // try.
    return firstInk > 100 && secondInk > firstInk / 2 && a != b;
  });
  EXPECT_TRUE(shown) << what << ": " << secondInk << " dark pixels in " << second.control << "'s row beside "
                     << firstInk << " in " << first.control << "'s";
}

PopupPlacement WaitForPlacement(FxSession& user, size_t from) {
  const std::string placed = "notice pop-up in at ";
  PopupPlacement p;
  // When the wait runs out, the line stays empty and `read` comes out false below.
  user.WaitUntil([&] {
    const std::string log = user.Log();
    const size_t at = log.find(placed, from);
    if (at == std::string::npos) return false;
    p.line = log.substr(at + placed.size(), log.find('\n', at) - at - placed.size());
    return true;
  });
  p.inMdiClient = p.line.find(" of the MDI client ") != std::string::npos;
  // The starred set skips the area's name without counting it, so a full match is eight numbers.
  // "(900,600)-(1200,780) of the MDI client (0,0)-(1200,780)" fills both rectangles.
  p.read = std::sscanf(p.line.c_str(), "(%d,%d)-(%d,%d) of the %*[A-Za-z ](%d,%d)-(%d,%d)", &p.in.left, &p.in.top,
                       &p.in.right, &p.in.bottom, &p.area.left, &p.area.top, &p.area.right, &p.area.bottom) == 8;
  return p;
}

void OpenEach(FxSession& user, std::initializer_list<MenuScreen> screens) {
  // The first failed step ends the whole round, leaving the later screens unopened.
  for (const MenuScreen& m : screens) {
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(m.bar, m.row, m.step));
    const uintptr_t screen = user.Opened(before, m.title, m.request, m.step);
    ASSERT_NE(screen, 0u) << m.step;
    ASSERT_TRUE(user.Close(screen, m.step));
  }
}

uintptr_t OpenTheLauncher(FxSession& user, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.ChooseFromMenu(kMenuAuto, 0, step)) return 0;
  return user.Opened(before, "自動売買", nullptr, step);
}

uintptr_t OpenTheTradingScreenFrom(FxSession& user, uintptr_t launcher, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.Click(launcher, kLauncherTradingX, kLauncherTradingY)) return 0;
  return user.Opened(before, "全自動取引画面", "RECV 8610 ", step);
}

void OpenTheTradingScreen(FxSession& user, const std::string& step) {
  const uintptr_t launcher = OpenTheLauncher(user, step + "_launcher");
  ASSERT_NE(launcher, 0u);
  const uintptr_t trading = OpenTheTradingScreenFrom(user, launcher, step + "_screen");
  ASSERT_NE(trading, 0u);
  // WaitFor moves past the line it finds, so the screen's request, this login and the logout below
  // must be awaited in the order the server writes them.
  EXPECT_NE(user.server().WaitFor("ATLOGIN demo0001 ok"), "") << "its own trading session:\n"
                                                               << user.server().Transcript();
  ASSERT_TRUE(user.Settle());
  // Opened has already pictured this step; this one shows the screen after the login. The number
  // in the file name keeps the two apart.
  user.Picture(step + "_screen");
  ASSERT_TRUE(user.Close(trading, step + "_screen"));
  EXPECT_NE(user.server().WaitFor("ATLOGOUT known"), "") << "closing logs the session out";
  ASSERT_TRUE(user.Close(launcher, step + "_launcher"));
}

INSTANTIATE_TEST_SUITE_P(Displays, FxUserPath,
                         ::testing::Values(Display{"offscreen", false}, Display{"xscreen", true}),
                         [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });
// A derived fixture does not inherit its base's instantiation, so the shared displays are listed
// again beside the desktop. The names become part of the test names and must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Displays, FxDesktopUserPath,
                         ::testing::Values(Display{"offscreen", false}, Display{"xscreen", true},
                                           Display{"desktop", true, true}),
                         [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });

}  // namespace fxuser
