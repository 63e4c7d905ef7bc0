// The open-screen strip of the main window: frames opened, closed and
// activated through the frame manager keep one radio item each in the
// strip, and the limit on open screens refuses ordinary screens only.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScreenListFixture.h"
#include "SystemFolder.h"

// Opens screens from small screen files in a main window, calls the exported command handlers by
// name and checks what the strip, the windows and the frame manager then show. The fixtures share
// main_, strip_ and frames_: OpenFrame adds a screen, Items, Text, Checked and ScrollPos read the
// strip back, and the window functions tell about place, parent and order. A main window must be
// open before its frames, and after ReopenMain strip_ has to be looked up again before the strip
// is used. Later tests use the same set-up to move screens between child windows of the main
// window and free popups. Tests that take pictures or click through the real main screen pump
// events first, so that the widgets are up to date.
QNTEST_QT_APPLICATION();

namespace {

TEST_F(ScreenList, EachFrameGetsAnItemInOrderAndTheActiveOneIsChecked) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(OpenFrame("scr\\f" + std::to_string(i) + ".zsx"), nullptr);
  // Items come back in the order in which the frames were opened, so index i here stands for file
  // f<i>.zsx with the title "Screen i".
  const std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r{};
    items[i]->GetCtrlRect(&r);
    RECT strip{};
    strip_->GetCtrlRect(&strip);
    // An item is 116 pixels wide and starts 120 after the one before, which leaves a gap of 4:
    // item 2 covers 240 to 356 from the strip's left edge.
    EXPECT_EQ(r.left - strip.left, static_cast<LONG>(i) * 120) << i;
    EXPECT_EQ(r.right - r.left, 116) << i;
    EXPECT_EQ(Text(items[i]), "Screen " + std::to_string(i));
    // Opening a frame makes it the active one, so after three openings the item at index 2 is
    // checked and the other two are not.
    EXPECT_EQ(Checked(items[i]), i == 2) << i;
  }
  // Closing the middle frame closes up the rest.
  CloseAt(1);
  // The list is read afresh because the closed frame's item is gone; the pointers in the first
  // list are not used after this point.
  const std::vector<IUXControl*> left = Items();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(Text(left[0]), "Screen 0");
  EXPECT_EQ(Text(left[1]), "Screen 2");
  RECT first{}, second{};
  left[0]->GetCtrlRect(&first);
  left[1]->GetCtrlRect(&second);
  // "Screen 2" has moved up one place, from 240 pixels to 120, so the gap of the closed item is
  // not kept.
  EXPECT_EQ(second.left - first.left, 120);
}

// An item chosen in the strip brings its screen to the front of the
// others in the main window's screen area and makes it the active one,
// also after a press inside another screen brought that one forward.
TEST_F(ScreenList, AChosenItemBringsItsScreenToTheFront) {
  // Kept in opening order, so that windows[i] and items[i] belong to the same screen in the checks
  // below.
  std::vector<HWND> windows;
  for (int i = 0; i < 3; ++i) {
    IUnknown* frame = OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
    ASSERT_NE(frame, nullptr);
    windows.push_back(WindowOf(frame));
  }
  const HWND client = main_->MDIClient();
  ASSERT_EQ(GetParent(windows[0]), client);
  // The press goes to the first screen, which lies behind the two opened later. It changes the
  // stacking by a way other than the strip, so the loop below starts from an order the strip did
  // not make.
  SendMessage(windows[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 40));
  SendMessage(windows[0], WM_LBUTTONUP, 0, MAKELPARAM(5, 40));
  // GW_CHILD gives the top window in the stacking order of the client's children, which is how
  // these checks find the screen in front.
  ASSERT_EQ(GetWindow(client, GW_CHILD), windows[0]) << "a press brings its screen forward";
  const std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 3u);
  // Each choice in this order names a screen that is not in front at that moment, so a handler
  // that does nothing would fail on every pass. The last choice leaves windows[2] in front, which
  // the focus check after the loop relies on.
  for (size_t chosen : {size_t{2}, size_t{1}, size_t{0}, size_t{2}}) {
    EXPECT_EQ(Export<Handler>("MngScrLst_SetActive")(items[chosen]), 1);
    EXPECT_EQ(GetWindow(client, GW_CHILD), windows[chosen]) << "item " << chosen << ": its screen in front";
    // The stacking order and the MDI client's notion of the active child are separate states, so
    // both are checked for the same window.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), windows[chosen]) << chosen;
    EXPECT_TRUE(Checked(items[chosen])) << chosen;
  }
  // The display handing the focus back to a screen behind (as a closing
  // menu does) leaves the screen in front where it is.
  platform::NoteFocus(windows[1]);
  EXPECT_EQ(GetWindow(client, GW_CHILD), windows[2]) << "the focus given back raises nothing";
}

// A title too long for its item is cut with dots and shows whole in the
// item's tip; one that fits shows whole and has no tip.
TEST_F(ScreenList, ALongTitleIsCutWithDotsToFitItsItemAndShowsWholeInItsTip) {
  ASSERT_NE(OpenFrame("scr\\long.zsx"), nullptr);
  ASSERT_NE(OpenFrame("scr\\f0.zsx"), nullptr);
  const std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 2u);
  const std::string shown = Text(items[0]);
  // At least four characters means some of the title is left before the three dots, and it keeps
  // the subtraction in substr below from wrapping round on a shorter text.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_LT(shown.size(), 60u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  // The tip holds all 60 letters of the title, although the item's own text has been replaced by
  // the cut one.
  EXPECT_EQ(zb_ctl::ControlText(items[0], &IUXControl::get_Tooltip), std::string(60, 'W'));
  EXPECT_EQ(Text(items[1]), "Screen 0");
  EXPECT_EQ(zb_ctl::ControlText(items[1], &IUXControl::get_Tooltip), "");
}

TEST_F(ScreenList, TheScrollButtonsFollowTheItemsBeyondTheStrip) {
  // A strip 300 pixels wide holds two whole items of 120 and part of a third, so the third frame
  // is the first that makes scrolling possible.
  Export<ResizeHandler>("MngScrLst_Resize")(strip_, 20, 0, 300, 22);
  IUXControl* back = Find(main_, "back");
  IUXControl* forward = Find(main_, "forward");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(forward, nullptr);
  for (int i = 0; i < 2; ++i) OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
  EXPECT_FALSE(Enabled(back));
  EXPECT_FALSE(Enabled(forward)) << "240 pixels of items fit 300";
  // Four items take 480 pixels against a strip of 300, so from position 0 there is something to
  // scroll forward to.
  for (int i = 2; i < 4; ++i) OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
  EXPECT_TRUE(Enabled(forward));
  // One press scrolls by one item, 120 pixels. From there 480 - 120 = 360 pixels remain, still
  // more than 300, so both buttons are enabled.
  Export<Handler>("MngScrLst_ScrollDnBtn")(forward);
  EXPECT_EQ(ScrollPos(), 120);
  EXPECT_TRUE(Enabled(back));
  EXPECT_TRUE(Enabled(forward)) << "360 pixels of items from the scroll position on";
  // At 240 the rest is 480 - 240 = 240 pixels, which fits into 300, and the forward button goes
  // off.
  Export<Handler>("MngScrLst_ScrollDnBtn")(forward);
  EXPECT_EQ(ScrollPos(), 240);
  EXPECT_FALSE(Enabled(forward)) << "240 pixels fit the strip";
  // Items go while the strip is scrolled: it scrolls back a step each.
  CloseAt(3);
  // Three items take 360 pixels, so staying at 240 would show a single item; one step back to 120
  // leaves 240 pixels in view.
  EXPECT_EQ(ScrollPos(), 120);
  CloseAt(2);
  EXPECT_EQ(ScrollPos(), 0);
  EXPECT_FALSE(Enabled(back));
  // The handler is called directly although the button is disabled, so the lower bound has to be
  // kept by the handler itself and not by the button's state.
  Export<Handler>("MngScrLst_ScrollUpBtn")(back);
  EXPECT_EQ(ScrollPos(), 0) << "never below 0";
}

TEST_F(ScreenList, TheLimitRefusesOrdinaryScreensOnly) {
  using PreCreate = int (*)(IUXMngFrame*, const char*, const CLSID*);
  // The check that runs before a frame is created is called here on its own: 1 refuses the screen,
  // 0 lets it open. Calling it creates no frame, so the count of open screens stays at five
  // between the calls.
  auto pre = Export<PreCreate>("MngScrPre_CreateFrame");
  ASSERT_NE(pre, nullptr);
  for (int i = 0; i < 5; ++i) ASSERT_NE(OpenFrame("scr\\f" + std::to_string(i) + ".zsx"), nullptr) << i;
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndFrm), 1) << "the sixth ordinary screen";
  // The answer depends on the class of the window asked for: with the limit reached, dialogs and
  // flat bars still pass while an ordinary frame is turned down.
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndDialog), 0);
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndFlatbar), 0);
  // The same limit holds when a file is really loaded: no frame comes back and, as the next check
  // shows, no item is left behind in the strip.
  EXPECT_EQ(Load("scr\\f5.zsx"), nullptr);
  EXPECT_EQ(Items().size(), 5u);
  // One closes: the next may open.
  CloseAt(0);
  // Closing one frame brings the count from five to four, so the same question that was answered
  // with 1 above now gets 0.
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndFrm), 0);
  EXPECT_NE(OpenFrame("scr\\f5.zsx"), nullptr);
}

TEST_F(ScreenList, ARebuildListsTheScreensFramesAndResetLeavesThemListed) {
  for (int i = 0; i < 2; ++i) OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
  // The argument picks the virtual screen whose frames are to be listed. Both frames belong to
  // number 1, so rebuilding for it must give the same two items, without doubling them.
  Export<void (*)(int)>("ResetScreenList")(1);
  std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Text(items[0]), "Screen 0");
  // A virtual screen without frames empties the strip and the active frame.
  Export<void (*)(int)>("ResetScreenList")(3);
  EXPECT_TRUE(Items().empty());
  // Starts as a value that is not null, so that the null found afterwards must have been written
  // by GetActiveWnd and is not just what the variable held before.
  HWND active = reinterpret_cast<HWND>(1);
  frames_->GetActiveWnd(&active);
  EXPECT_EQ(active, nullptr);
}

// Every radio of the installation's main screen is wide enough for its
// whole label: each label, drawn by a radio far wider than it, ends inside
// the width the main screen gives that radio.
TEST_F(ScreenList, TheMainScreensRadiosAreWideEnoughForTheirLabels) {
  // The first pass over the names reads the widths from the real main screen and builds a second
  // screen from the same labels; the second pass measures the labels there, where nothing cuts
  // them off.
  ASSERT_NE(ReopenMain("scr\\FXMain.zsx"), nullptr);
  const char* const names[] = {"rdoGdi1", "rdoGdi2", "rdoGdi3", "rdoGdi4", "rdoFntS", "rdoFntB",
                               "rdoMdi",  "rdoSdi",  "rdoVir1", "rdoVir2", "rdoVir3", "rdoVir4"};
  // Radio i stands at top 24 * i with a width of 400, so the labels do not share rows. Twelve
  // names make a frame 12 * 24 + 40 = 328 pixels high.
  constexpr int kWide = 400, kRow = 24;
  std::vector<LONG> widths;
  std::string wide = "<frame name=\"labels\" left=\"0\" top=\"0\" width=\"420\" height=\"" +
                     std::to_string(kRow * static_cast<int>(std::size(names)) + 40) + "\">";
  for (size_t i = 0; i < std::size(names); ++i) {
    IUXControl* radio = Find(main_, names[i]);
    ASSERT_NE(radio, nullptr) << names[i];
    const RECT r = ux::NodeOf(radio)->HostRect();
    widths.push_back(r.right - r.left);
    // Name and place come from the index, while height and text are taken from the real radio, so
    // that the copy differs from it in width alone.
    wide += "<radio name=\"w" + std::to_string(i) + "\" left=\"0\" top=\"" + std::to_string(kRow * static_cast<int>(i)) +
            "\" width=\"" + std::to_string(kWide) + "\" height=\"" + std::to_string(r.bottom - r.top) + "\" text=\"" +
            zb_ctl::ControlText(radio, &IUXControl::get_Text) + "\"/>";
  }
  folder_->Write("scr/labels.zsx", wide + "</frame>");
  IUnknown* labels = OpenFrame("scr\\labels.zsx");
  ASSERT_NE(labels, nullptr);
  // OpenFrame gives a bare IUnknown; the way to a control that Find can search goes through the
  // frame's node.
  IUXControl* screen = static_cast<IUXControl*>(ux::NodeOf(labels)->Control());
  for (size_t i = 0; i < std::size(names); ++i) {
    ux::ControlNode* node = ux::NodeOf(Find(screen, ("w" + std::to_string(i)).c_str()));
    ASSERT_NE(node, nullptr) << names[i];
    QWidget* host = CWnd::FromHandle(node->HostWindow())->GetWidget();
    host->show();
    Pump();
    const QImage picture = host->grab().toImage();
    const RECT r = node->HostRect();
    // The pixels are read by coordinates below, so the radio's rectangle must lie wholly inside
    // the picture.
    ASSERT_TRUE(picture.rect().contains(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))) << names[i];
    // The background colour is taken from the radio's top right corner, far to the right of where
    // a label ends; any pixel of another colour counts as drawn.
    const QRgb ground = picture.pixel(r.right - 1, r.top);
    LONG end = 0;  // one past the label's last drawn column, from the radio's left
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (picture.pixel(x, y) != ground) end = x - r.left + 1;
    // The comparison is strict, so at least one free column must remain: a label ending at 52
    // needs a radio of 53 or more.
    EXPECT_LT(end, widths[i]) << names[i] << ": a label " << end << " pixels wide in a radio of " << widths[i];
  }
}

// The installation's main screen with more open screens than its strip
// shows, for a look at the picture.
TEST_F(ScreenList, TheMainScreensStripPicture) {
  ASSERT_NE(ReopenMain("scr\\FXMain.zsx"), nullptr);
  // The main screen has been replaced, so strip_ must point to the new screen's list before any
  // helper that works on the strip is used.
  strip_ = Find(main_, "lstScreens");
  ASSERT_NE(strip_, nullptr);
  for (int i = 0; i < 4; ++i) ASSERT_NE(OpenFrame("scr\\f" + std::to_string(i) + ".zsx"), nullptr);
  OpenFrame("scr\\long.zsx");
  EXPECT_EQ(Items().size(), 5u) << "the fixture's limit";
  EXPECT_TRUE(Enabled(Find(main_, "btnScrDn"))) << "600 pixels of items in a strip of 360";
  EXPECT_FALSE(Enabled(Find(main_, "btnScrUp")));
  QWidget* widget = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
  widget->show();
  Pump();
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_strip.png").string())));
  // Two presses scroll by 240 pixels; of the 600 pixels of items 360 remain, which is just the
  // strip's width, so the second picture shows the end of the list.
  Export<Handler>("MngScrLst_ScrollDnBtn")(Find(main_, "btnScrDn"));
  Export<Handler>("MngScrLst_ScrollDnBtn")(Find(main_, "btnScrDn"));
  Pump();
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_strip_scrolled.png").string())));
}

using WindowCommands = ScreenList;

// Messages of one kind waiting for a window, taken from its queue.
int Taken(HWND window, UINT message) {
  // Taking the messages out with PM_REMOVE makes each count start from an empty queue. They are
  // not dispatched either, so a WM_CLOSE that is counted here never closes the window and the next
  // case can use it again.
  int count = 0;
  MSG m{};
  while (PeekMessage(&m, window, message, message, PM_REMOVE)) ++count;
  return count;
}

TEST_F(WindowCommands, OnlyTheMainWindowsCloseTellsTheChartsOnce) {
  CWnd charts;
  ASSERT_TRUE(charts.CreateEx(0, nullptr, "charts", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  // The handlers find the chart application through this handle, which outlives the test's local
  // window object and is therefore set back to null further down.
  Set_hSTWnd(charts.m_hWnd);
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* inFrame = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "title");
  ASSERT_NE(inFrame, nullptr);
  const HWND frameWindow = WindowOf(frame);
  const HWND mainWindow = main_->OwnWindow();
  // The sender decides which window WindowClose acts on: a control in a frame closes that frame,
  // one in the main window closes the client. AppQuit closes the main window even when the sender
  // sits in a frame.
  struct Case {
    const char* handler;
    IUXControl* sender;
    HWND closed;
    int toCharts;
  } cases[] = {{"WindowClose", inFrame, frameWindow, 0},
               {"WindowClose", strip_, mainWindow, 1},
               {"AppQuit", inFrame, mainWindow, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Export<Handler>(c.handler)(c.sender), 1);
    EXPECT_EQ(Taken(c.closed, WM_CLOSE), 1) << c.handler;
    // Checked with an exact count, so the first case proves that closing a mere frame sends the
    // charts nothing, and the others that they are told once and not twice.
    EXPECT_EQ(Taken(charts.m_hWnd, 8227), c.toCharts) << c.handler;
  }
  // Done while the window still exists, so that no handle of a destroyed window stays set; it also
  // sets up the case without a chart application.
  Set_hSTWnd(nullptr);
  EXPECT_EQ(Export<Handler>("AppQuit")(nullptr), 1);
  EXPECT_EQ(Taken(mainWindow, WM_CLOSE), 1) << "no chart application known: the client still closes";
  charts.DestroyWindow();
}

TEST_F(WindowCommands, MaximiseTogglesTheWindowAndTheCaptionButtonsStyle) {
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* inFrame = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "title");
  CWnd* wnd = CWnd::FromHandle(WindowOf(frame));
  auto maximise = Export<Handler>("WindowMaximize");
  // The same handler serves both directions and goes by the window's present state, so the second
  // call restores what the first one maximised.
  maximise(inFrame);
  EXPECT_TRUE(wnd->IsZoomed());
  maximise(inFrame);
  EXPECT_FALSE(wnd->IsZoomed());
  Export<Handler>("WindowMinimize")(inFrame);
  EXPECT_TRUE(wnd->IsIconic());
  // A call without a sender has no window to act on and still returns 1, as the other calls of
  // these handlers do.
  EXPECT_EQ(Export<Handler>("WindowMaximize")(nullptr), 1);
}

// A press on a screen's caption starts the move loop from where the mouse
// is: the screen follows the mouse by as much as it moves, without first
// jumping by the mouse's own place; a press in the caption's top rows or
// on a maximised screen moves nothing.
TEST_F(WindowCommands, APressOnTheCaptionMovesTheScreenWithTheMouse) {
  using MouseHandler = int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t);
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* caption = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "title");
  ASSERT_NE(caption, nullptr);
  const HWND window = WindowOf(frame);
  CWnd* wnd = CWnd::FromHandle(window);
  // The height of the press in the caption decides: y = 10 starts a move, y = 3 does not. The
  // third case presses at 10 as well, so there the maximised state alone must stop it.
  struct Case {
    const char* name;
    intptr_t y;
    bool maximised;
    bool moves;
  } cases[] = {{"in the caption", 10, false, true},
               {"in its top rows", 3, false, false},
               {"on a maximised screen", 10, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case moves the screen, so each case puts it back to the same place before
    // measuring.
    wnd->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.maximised) wnd->ShowWindow(SW_MAXIMIZE);
    CRect before;
    wnd->GetWindowRect(&before);
    // The cursor is set to the same point on the desktop that the handler is told in its own
    // coordinates, 60 pixels in and y down. The loop measures movement from the cursor, so a
    // mismatch would show as a jump.
    SetCursorPos(before.left + 60, before.top + static_cast<int>(c.y));
    EXPECT_EQ(Export<MouseHandler>("MoveCaption")(caption, 1, 0, 60, c.y), 1);
    EXPECT_EQ(platform::SizeMoveWindow(), c.moves ? window : nullptr);
    if (c.moves) {
      POINT mouse{};
      GetCursorPos(&mouse);
      // With the cursor at its start plus 30 and 20, the window must have moved by exactly that,
      // not by 60 + 30 and y + 20.
      EXPECT_TRUE(platform::TrackSizeMove(POINT{mouse.x + 30, mouse.y + 20}));
      // The loop must be ended here, otherwise the next case would still find this window as the
      // one being moved.
      platform::EndSizeMove();
    }
    CRect after;
    wnd->GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, c.moves ? 30 : 0);
    EXPECT_EQ(after.top - before.top, c.moves ? 20 : 0);
    EXPECT_EQ(after.Size(), before.Size());
    if (c.maximised) wnd->ShowWindow(SW_RESTORE);
  }
}

// Every installation screen that opens inside the main window (root
// element "frame") moves by its caption: its caption cell starts the move
// on a press.
TEST(ShippedScreens, EveryFramesCaptionMovesIt) {
  namespace fs = std::filesystem;
  std::vector<std::string> frames;
  for (const auto& entry : fs::directory_iterator(fs::path(QN_FX_HOME) / "scr")) {
    if (entry.path().extension() != ".zsx") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // npos is the largest value, so the minimum picks whichever tag is present, or the earlier of
    // two. With "<dialog " at 50 and "<frame " at 900 the root is 50, the compare fails and the
    // file is skipped; without either tag it stays npos.
    const size_t root = std::min(text.find("<frame "), text.find("<dialog "));
    if (root == std::string::npos || text.compare(root, 7, "<frame ") != 0) continue;
    const size_t caption = text.find("<cell name=\"capTitle\"");
    if (caption == std::string::npos) continue;
    frames.push_back(entry.path().filename().string());
    // Cuts out the caption cell's opening tag up to its first '>', so that a handler on some other
    // cell of the file cannot satisfy the check.
    const std::string cell = text.substr(caption, text.find('>', caption) - caption);
    EXPECT_NE(cell.find("onlbtndown=\"scrsystem::MoveCaption\""), std::string::npos) << frames.back() << ": " << cell;
  }
  // A loop that matched no file would pass without checking anything; these known names prove that
  // the search found real frames.
  for (const char* known : {"FXF2170.zsx", "FXF2110.zsx", "FXVMT02F2170.zsx", "FXOTCF2170.zsx"})
    EXPECT_NE(std::find(frames.begin(), frames.end(), known), frames.end()) << known << " is a frame with a caption";
}

TEST_F(WindowCommands, TheTitleTakesTheWindowTitleAndItsStyleFromTheValue) {
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* title = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "title");
  CWnd::FromHandle(WindowOf(frame))->SetWindowText(std::string(300, 'T').c_str());
  EXPECT_EQ(Export<Handler>("GetFrameTitle")(title), 1);
  // The window title of 300 letters arrives cut to 254 characters.
  EXPECT_EQ(Text(title), std::string(254, 'T'));
  struct Case {
    const char* value;
    const char* param;
    // The value is an index into the parts of Param between the bars: "1" picks the second part,
    // "button", and "0" the first. A value that is not a number falls back to the first as well.
    const char* gdi;
  } cases[] = {{"1", "caption|button|cell", "button"}, {"0", "caption|button", "caption"}, {"x", "caption|button", "caption"}};
  for (const Case& c : cases) {
    BSTR v = SysAllocStringSjis(c.value), p = SysAllocStringSjis(c.param);
    title->put_Value(v);
    title->put_Param(p);
    SysFreeString(v);
    SysFreeString(p);
    EXPECT_EQ(Export<Handler>("OnCreateTitle")(title), 1);
    // The string comes back as a new BSTR that the caller has to free, hence the call at the end
    // of each pass.
    BSTR gdi = nullptr;
    title->get_GDI(&gdi);
    EXPECT_EQ(SjisFromBSTR(gdi), c.gdi) << c.value;
    SysFreeString(gdi);
  }
}
TEST_F(FrameModes, FramesLeaveTheMdiClientAndComeBackToTheirPlaces) {
  const HWND client = main_->MDIClient();
  IUnknown* first = OpenFrame("scr\\f0.zsx");
  IUnknown* second = OpenFrame("scr\\f1.zsx");
  ASSERT_NE(second, nullptr);
  const HWND a = WindowOf(first), b = WindowOf(second);
  // Moves the second screen to a place of its own, so that its return to 100, 50 at the end shows
  // a remembered position and not a default one.
  CWnd::FromHandle(b)->SetWindowPos(nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int idA = GetDlgCtrlID(a), idB = GetDlgCtrlID(b);
  CRect window, inner;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&window);
  CWnd::FromHandle(main_->OwnWindow())->GetClientRect(&inner);
  // The height of border and caption together, which is what stays of the main window besides the
  // tool row once the screens have left it.
  const int frameHeight = window.Height() - inner.Height();
  auto single = Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single(MainControl(), 1), 1);
  EXPECT_FALSE(Multi());
  for (HWND w : {a, b}) EXPECT_TRUE(IsPopup(w));
  // A popup has no child id, so the former one is carried in the window's user data while the
  // screen is outside the client.
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), idA);
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_USERDATA), idB);
  CRect now;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&now);
  EXPECT_EQ(now.Height(), frameHeight + 30) << "the main window is its frame and the table's tool row";
  EXPECT_EQ(now.Width(), window.Width());
  EXPECT_EQ(main_->IsStyle(0x80000), S_FALSE);
  // The same mode again changes nothing.
  CWnd::FromHandle(a)->SetWindowPos(nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The screen was moved after the switch. A second switch that ran in full would handle it again,
  // so finding it at 333 shows that the repeated call left it alone, although its second argument
  // differs.
  EXPECT_EQ(single(MainControl(), 0), 1);
  EXPECT_EQ(InClient(a).x, 333);
  EXPECT_EQ(Export<Handler>("ChgFrameMDI")(MainControl()), 1);
  EXPECT_TRUE(Multi());
  for (HWND w : {a, b}) {
    // Parent, WS_CHILD and WS_EX_MDICHILD are checked separately, because a changed parent alone
    // does not turn a popup back into an MDI child.
    EXPECT_EQ(GetParent(w), client);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_MDICHILD);
  }
  EXPECT_GE(GetDlgCtrlID(a), 0xFF00) << "an MDI child id again";
  EXPECT_EQ(InClient(b).x, 100);
  EXPECT_EQ(InClient(b).y, 50);
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&now);
  EXPECT_EQ(now.Width(), window.Width());
  EXPECT_EQ(now.Height(), window.Height());
}

TEST_F(FrameModes, StartingInSingleModeComesBackSixHundredHigh) {
  CRect window;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&window);
  // Entered with 0 and left through ChgFrameMSDI, the window gets its old width but a fixed height
  // of 600. The test above enters with 1, leaves through ChgFrameMDI and gets the old height back.
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 0);
  EXPECT_EQ(Export<Handler>("ChgFrameMSDI")(MainControl()), 1);
  EXPECT_TRUE(Multi());
  CRect now;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&now);
  EXPECT_EQ(now.Width(), window.Width());
  EXPECT_EQ(now.Height(), 600);
}

TEST_F(FrameModes, OneFramePopsOutByItsCheckBoxAndGoesBack) {
  IUnknown* frame = OpenFrame("scr\\pop.zsx");
  ASSERT_NE(frame, nullptr);
  const HWND window = WindowOf(frame);
  IUXControl* box = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "chkPopMSDI");
  ASSERT_NE(box, nullptr);
  IUXCtlCheck* check = nullptr;
  ASSERT_EQ(box->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)), S_OK);
  // Released at once, since the frame keeps the control alive for as long as it is open; the
  // pointer must not be used after the frame closes.
  check->Release();
  const POINT before = InClient(window);
  RECT screenBefore{};
  GetWindowRect(window, &screenBefore);
  // The handler reads the direction from the box, so the check mark has to be set before the call:
  // checked pops the screen out, unchecked puts it back.
  check->put_Checked(VARIANT_TRUE);
  EXPECT_EQ(Export<Handler>("ChgFrameAndPopup")(box), 1);
  EXPECT_TRUE(IsPopup(window));
  RECT screenAfter{};
  GetWindowRect(window, &screenAfter);
  // The popup appears 20 pixels to the right of and 20 above its old place on the desktop. The
  // position inside the client is remembered apart from that, so the way back below ends at the
  // old point.
  EXPECT_EQ(screenAfter.left, screenBefore.left + 20);
  EXPECT_EQ(screenAfter.top, screenBefore.top - 20);
  {
    // The popped-out screen over the main window, as the desktop shows them.
    QWidget* mainWidget = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
    QWidget* popped = CWnd::FromHandle(window)->GetWidget();
    mainWidget->show();
    popped->show();
    Pump();
    RECT mainRect{};
    GetWindowRect(main_->OwnWindow(), &mainRect);
    // The picture is 60 pixels larger than the main window both ways, and both windows are drawn
    // relative to the main window's corner, so a screen that sticks out to the right or below
    // still shows.
    QImage desk(mainRect.right - mainRect.left + 60, mainRect.bottom - mainRect.top + 60, QImage::Format_RGB32);
    desk.fill(Qt::darkGray);
    QPainter painter(&desk);
    painter.drawImage(0, 0, mainWidget->grab().toImage());
    painter.drawImage(screenAfter.left - mainRect.left, screenAfter.top - mainRect.top, popped->grab().toImage());
    painter.end();
    const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
    fs::create_directories(pictures);
    EXPECT_TRUE(desk.save(QString::fromStdString((pictures / "fx_frame_popped_out.png").string())));
  }
  check->put_Checked(VARIANT_FALSE);
  EXPECT_EQ(Export<Handler>("ChgFrameAndPopup")(box), 1);
  EXPECT_EQ(GetParent(window), main_->MDIClient());
  EXPECT_EQ(InClient(window).x, before.x);
  EXPECT_EQ(InClient(window).y, before.y);
}

TEST_F(FrameModes, ARowOrColumnFollowsItsDockArea) {
  using DockRect = int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t);
  auto follow = Export<DockRect>("ChgDockRect");
  ASSERT_NE(follow, nullptr);
  IUXCtlTable* table = nullptr;
  ASSERT_EQ(Find(main_, "tblMain")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)), S_OK);
  table->Release();
  auto param = [&](const char* text) {
    BSTR wide = SysAllocStringSjis(text);
    strip_->put_Param(wide);
    SysFreeString(wide);
  };
  // Param names the table, the index and the dimension to follow. With "height" row 1 takes the 44
  // and the 500 is ignored; with "width" below, column 0 takes the 321 and the 10 is ignored.
  param("tblMain;1;height");
  EXPECT_EQ(follow(strip_, 0, 0, 500, 44), 1);
  LONG height = 0;
  table->GetRowHeight(1, &height);
  EXPECT_EQ(height, 44);
  param("tblMain;0;width");
  EXPECT_EQ(follow(strip_, 0, 0, 321, 10), 1);
  LONG width = 0;
  table->GetColumnWidth(0, &width);
  EXPECT_EQ(width, 321);
  // In single-window mode the main window follows the tool row's height.
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 1);
  param("tblMain;1;height");
  CRect window, inner;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&window);
  CWnd::FromHandle(main_->OwnWindow())->GetClientRect(&inner);
  EXPECT_EQ(follow(strip_, 0, 0, 500, 52), 1);
  CRect now;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&now);
  // Border and caption plus the new row height: going from the old row to 52 changes the window by
  // the same amount as the row.
  EXPECT_EQ(now.Height(), window.Height() - inner.Height() + 52);
  // A missing table or a Param without its fields changes nothing.
  for (const char* bad : {"nosuch;1;height", "", "tblMain"}) {
    param(bad);
    EXPECT_EQ(follow(strip_, 0, 0, 1, 1), 1) << bad;
  }
  table->GetRowHeight(1, &height);
  // Still 52 from the last good call; had one of the bad values been followed, the row would be 1
  // high.
  EXPECT_EQ(height, 52);
}

// The client's own main screen: its mode radios switch the frame modes by a
// click, and in single-window mode the window is exactly its tool row.
TEST_F(FrameModes, TheMainScreensModeRadiosShrinkAndGrowTheWindow) {
  // The fixture opened its own small main screen. That window is destroyed and its reference given
  // up before main_ is filled again, so that there is one main window when the installation's
  // screen opens.
  DestroyWindow(main_->OwnWindow());
  main_->Release();
  main_ = nullptr;
  ASSERT_NE(OpenMain("scr\\FXMain.zsx"), nullptr);
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  const HWND main = main_->OwnWindow();
  QWidget* widget = CWnd::FromHandle(main)->GetWidget();
  widget->show();
  Pump();
  IUXCtlTable* table = nullptr;
  ASSERT_NE(Find(main_, "tblMain"), nullptr);
  ASSERT_EQ(Find(main_, "tblMain")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)), S_OK);
  table->Release();
  LONG toolHeight = 0;
  table->GetRowHeight(1, &toolHeight);
  ASSERT_GT(toolHeight, 0);
  const HWND client = main_->MDIClient();
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(IsWindowVisible(client));
  CRect window, inner;
  CWnd::FromHandle(main)->GetWindowRect(&window);
  CWnd::FromHandle(main)->GetClientRect(&inner);
  EXPECT_EQ(InClient(client).y, toolHeight) << "the screens' area starts below the tool row";
  // Presses and releases the mouse in the middle of a radio, in the main window's coordinates, so
  // the mode changes through the screen's own event wiring and not through a direct call of the
  // handler.
  auto click = [&](const char* name) {
    IUXControl* radio = Find(main_, name);
    ASSERT_NE(radio, nullptr) << name;
    const RECT r = ux::NodeOf(radio)->HostRect();
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessage(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(main, WM_LBUTTONUP, 0, at);
    Pump();
  };
  click("rdoSdi");
  EXPECT_FALSE(Multi());
  EXPECT_TRUE(IsPopup(WindowOf(frame)));
  EXPECT_FALSE(IsWindowVisible(client));
  CRect now;
  CWnd::FromHandle(main)->GetWindowRect(&now);
  // The tool row's height was read from the table before the switch, so the expected size follows
  // the installed screen and is not a fixed number.
  EXPECT_EQ(now.Height(), window.Height() - inner.Height() + toolHeight) << "exactly the tool row";
  EXPECT_EQ(now.Width(), window.Width());
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_single.png").string())));
  click("rdoMdi");
  EXPECT_TRUE(Multi());
  EXPECT_EQ(GetParent(WindowOf(frame)), client);
  // The area for the screens was hidden in single-window mode; both it and the screen put back
  // into it must be visible again.
  EXPECT_TRUE(IsWindowVisible(client));
  EXPECT_TRUE(IsWindowVisible(WindowOf(frame)));
  CWnd::FromHandle(main)->GetWindowRect(&now);
  EXPECT_EQ(now.Height(), window.Height());
  EXPECT_EQ(now.Width(), window.Width());
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_multi.png").string())));
}

TEST_F(FrameModes, AMaximisedMainWindowComesBackWithTheDesktopsSize) {
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 1);
  // Maximised while in single-window mode, the window has no ordinary size to return to; going
  // back to the multi-window mode gives it the desktop's width and height.
  CWnd::FromHandle(main_->OwnWindow())->ShowWindow(SW_MAXIMIZE);
  Pump();
  EXPECT_EQ(Export<Handler>("ChgFrameMDI")(MainControl()), 1);
  CRect now;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&now);
  const RECT desktop = GetMonitorsRect();
  EXPECT_EQ(now.Width(), desktop.right - desktop.left);
  EXPECT_EQ(now.Height(), desktop.bottom - desktop.top);
}

// In single-window mode a screen wholly off the desktop comes back at its
// remembered place, or in the middle of the desktop without one.
TEST_F(FrameModes, OffTheDesktopInSingleModeAScreenGoesToItsPlaceOrTheMiddle) {
  IUnknown* plain = OpenFrame("scr\\f0.zsx");
  IUnknown* kept = OpenFrame("scr\\f1.zsx");
  ASSERT_NE(kept, nullptr);
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 1);
  const HWND a = WindowOf(plain), b = WindowOf(kept);
  ASSERT_TRUE(IsPopup(a));
  auto control = [](IUnknown* screen) { return static_cast<IUXControl*>(ux::NodeOf(screen)->Control()); };
  control(plain)->put_HashData(1, 0);
  // The remembered place is packed into one number, top in the upper 16 bits and left in the
  // lower: (40 << 16) | 30 = 2621470 stands for left 30, top 40. The 0 given to the other screen
  // means that no place is kept.
  control(kept)->put_HashData(1, (40 << 16) | 30);
  // Both screens go far enough out that no part of them touches the desktop, since the rule is
  // about screens wholly outside it.
  for (HWND w : {a, b}) CWnd::FromHandle(w)->SetWindowPos(nullptr, -5000, -5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Export<void (*)(int)>("ResetScreenList")(1);
  const RECT desktop = GetMonitorsRect();
  RECT ra{}, rb{};
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  // Half of the space left over: on a desktop 1920 wide a screen of 400 would start at (1920 -
  // 400) / 2 = 760.
  EXPECT_EQ(ra.left, (desktop.right - desktop.left - (ra.right - ra.left)) / 2);
  EXPECT_EQ(ra.top, (desktop.bottom - desktop.top - (ra.bottom - ra.top)) / 2);
  EXPECT_EQ(rb.left, 30);
  EXPECT_EQ(rb.top, 40);
}

using systemtest::PaintCounter;

TEST_F(FrameModes, RedrawingTheClientRepaintsTheMainWindowAndEveryScreensFrame) {
  IUnknown* first = OpenFrame("scr\\f0.zsx");
  IUnknown* second = OpenFrame("scr\\f1.zsx");
  ASSERT_NE(second, nullptr);
  PaintCounter main, a, b;
  main.HookWindow(main_->OwnWindow());
  a.HookWindow(WindowOf(first));
  b.HookWindow(WindowOf(second));
  Export<void (*)()>("RedrawClientWindow")();
  // The main window may be painted twice, so a lower bound is checked here, while the screens'
  // frames below must be painted exactly once.
  EXPECT_GE(main.count, 1) << "once itself, once more when the manager lists it among its frames";
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 1);
  // The counters are locals hooked into windows that live on, so they are taken off before they go
  // out of scope.
  main.Unhook();
  a.Unhook();
  b.Unhook();
}
}  // namespace

// The installation's main screen shows whole items in its strip: with as
// many screens open as the strip holds, each item and its close button lie
// inside the strip, the arrows beside it; a click on the last item's close
// button closes that screen and leaves the strip where it was.
TEST_F(ScreenList, TheMainScreensStripShowsWholeItemsAndTheirCloseButtonsClose) {
  ASSERT_NE(ReopenMain("scr\\FXMain.zsx"), nullptr);
  strip_ = Find(main_, "lstScreens");
  ASSERT_NE(strip_, nullptr);
  RECT strip{}, forward{}, back{};
  strip_->GetCtrlRect(&strip);
  Find(main_, "btnScrDn")->GetCtrlRect(&forward);
  Find(main_, "btnScrUp")->GetCtrlRect(&back);
  EXPECT_LE(back.right, strip.left) << "the back arrow beside the strip";
  EXPECT_GE(forward.left, strip.right) << "the forward arrow beside the strip";
  // n items need 120 * n - 4 pixels, as the last one has no gap after it, hence the 4 added before
  // dividing: a strip of 356 holds three whole items, one of 355 only two.
  const int fit = (strip.right - strip.left + 4) / 120;
  ASSERT_GE(fit, 3) << "the strip holds three items";
  std::vector<HWND> windows;
  for (int i = 0; i < fit; ++i) {
    IUnknown* frame = OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
    ASSERT_NE(frame, nullptr);
    windows.push_back(WindowOf(frame));
  }
  const std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), static_cast<size_t>(fit));
  EXPECT_FALSE(Enabled(Find(main_, "btnScrDn"))) << "nothing lies beyond the strip";
  for (IUXControl* item : items) {
    RECT r{};
    item->GetCtrlRect(&r);
    EXPECT_GE(r.left, strip.left);
    // Checked against the strip's right edge because the close button sits at the right end of an
    // item and would be the first part to be cut off.
    EXPECT_LE(r.right, strip.right) << "the item and its close button are whole";
  }
  RECT last{};
  items.back()->GetCtrlRect(&last);
  // The close button starts 99 pixels from the item's left and 3 from its top; the further 7 put
  // the point well inside it, at 106 of the item's 116 pixels.
  const POINT close{last.left + 99 + 7, last.top + 3 + 7};
  const HWND w = main_->OwnWindow();
  // The mouse is moved there before the press, as a real click would arrive, and the messages go
  // to the main window, which has to find the button under the point itself.
  SendMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(close.x, close.y));
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.x, close.y));
  SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(close.x, close.y));
  Pump();
  // The window itself must be gone, not just the item; the last check then shows that the strip
  // dropped one entry as well.
  EXPECT_FALSE(IsWindow(windows.back())) << "the last screen closed";
  EXPECT_EQ(ScrollPos(), 0) << "the strip did not scroll";
  EXPECT_EQ(Items().size(), static_cast<size_t>(fit - 1));
}
