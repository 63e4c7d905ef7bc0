// The frames' own non-client area as the user meets it: the caption's
// controls drawn and pressed in the caption strip, the borders that size
// by the sizing styles, a drag carried on by a posted caption press,
// edges snapping onto the MDI client, and the picture of the main frame
// with two MDI children.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "ControlServices.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "WndDialog.h"
#include "WndFrm.h"
#include "WndMFrm.h"
#include "platform/loader.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

// Built at file scope so that the Qt application is there before the first test makes a widget.
// The pointer itself is not read again.
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

// The caption strip is 24 pixels high; the borders are 4 (ThickFrameSize).
constexpr const char* kMain = R"(<mdi name="main" left="0" top="0" width="760" height="460"
    style="NCS_RESZHORI|NCS_RESZVERT" text="VelmorFX Navigator">
  <caption><cell name="title" left="0" top="0" width="760" height="24" style="NCS_EXTRIGHT" gdi="caption"
      text=" VelmorFX Navigator">
    <button name="min" left="706" top="3" width="22" height="18" style="NCS_POSRIGHT" text="_"/>
    <button name="close" left="732" top="3" width="22" height="18" style="NCS_POSRIGHT" text="×"/>
  </cell></caption>
  <cell name="toolbar" left="0" top="0" width="752" height="28" style="NCS_EXTRIGHT" text=" 注文  レート  ポジション"/>
  <mdiclient name="client" left="0" top="28" width="752" height="404" style="NCS_EXTRIGHT|NCS_EXTBOTTOM"/>
</mdi>)";

// Builds a frame of 300 by 200 whose close button spans 274 to 296, just inside the right border.
// The "mode" cell carries NCS_RESTORE, which the state file test depends on. Title and style go
// into the markup unescaped, so they must not contain quotes or angle brackets. The text is UTF-8
// and is converted by the caller.
std::string FrameScreen(const char* name, const char* title, int left, int top, const char* style) {
  const std::string l = std::to_string(left), t = std::to_string(top);
  return std::string("<frame name=\"") + name + "\" left=\"" + l + "\" top=\"" + t +
         "\" width=\"300\" height=\"200\" style=\"" + style + "\">"
         "<caption><cell name=\"title\" left=\"0\" top=\"0\" width=\"300\" height=\"24\" style=\"NCS_EXTRIGHT\""
         " gdi=\"caption\" text=\" " + title + "\">"
         "<cell name=\"mode\" left=\"200\" top=\"3\" width=\"60\" height=\"18\" style=\"NCS_POSRIGHT|NCS_RESTORE\""
         " text=\"配信中\"/>"
         "<button name=\"close\" left=\"274\" top=\"3\" width=\"22\" height=\"18\" style=\"NCS_POSRIGHT\" text=\"×\""
         " onclick=\"fxtesthandlers::OnFirst\"/></cell></caption>"
         "<cell name=\"pair\" left=\"10\" top=\"10\" width=\"140\" height=\"24\" text=\"USD/JPY 151.234\"/>"
         "<button name=\"buy\" left=\"10\" top=\"44\" width=\"80\" height=\"26\" text=\"買い\"/>"
         "<button name=\"sell\" left=\"100\" top=\"44\" width=\"80\" height=\"26\" text=\"売り\"/></frame>";
}

// A dialog of 300 x 200 with its own caption; its border is the default
// frame size (4).
std::string DialogScreen(const char* name, const char* style) {
  // The size, caption strip and close button agree with FrameScreen, so the same window points hit
  // the same parts in the frame and the dialog tests.
  return std::string("<dialog name=\"") + name + "\" width=\"300\" height=\"200\" modeless=\"true\" style=\"" +
         style + "\"><caption><cell name=\"title\" left=\"0\" top=\"0\" width=\"300\" height=\"24\""
         " style=\"NCS_EXTRIGHT\" gdi=\"caption\" text=\" 注文確認\">"
         "<button name=\"close\" left=\"274\" top=\"3\" width=\"22\" height=\"18\" style=\"NCS_POSRIGHT\""
         " text=\"×\" onclick=\"fxtesthandlers::OnFirst\"/></cell></caption>"
         "<cell name=\"msg\" left=\"10\" top=\"10\" width=\"270\" height=\"40\" text=\"USD/JPY 買 10,000 を発注します\"/>"
         "<button name=\"ok\" left=\"60\" top=\"120\" width=\"80\" height=\"26\" text=\"発注\"/>"
         "<button name=\"cancel\" left=\"150\" top=\"120\" width=\"80\" height=\"26\" text=\"取消\"/></dialog>";
}

// A message being handled may post another, so the queue is pumped five times. The fixed count
// keeps a window that goes on posting from holding the test up.
void Pump() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
}

// The program folder with its screens is made once for the suite, while the frame manager, the
// main frame and the state folder are new for each test. Screens opened by Open and OpenDialog are
// owned by the fixture: a test may destroy their windows, but must not release the objects.
class CaptionScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Comes first, because it also points the loader's module folder here; everything below is
    // then found in this copy and not in the installation.
    folder_ = std::make_unique<uxtest::ProgramFolder>("caption");
    // The installation is copied before the test's own screens are written, so a screen of the
    // same name is replaced by the test's.
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", folder_->Root() / "libfxtesthandlers.so");
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Screen files are stored in Shift-JIS, while the literals in this source are UTF-8.
    folder_->Write("scr/main.zsx", platform::Utf8ToSjis(kMain));
    folder_->Write("scr/rates.zsx", platform::Utf8ToSjis(FrameScreen("rates", "レート", 8, 8, "NCS_RESZHORI|NCS_RESZVERT")));
    folder_->Write("scr/orders.zsx", platform::Utf8ToSjis(FrameScreen("orders", "注文", 330, 40, "NCS_RESZHORI|NCS_RESZVERT")));
    folder_->Write("scr/fixed.zsx", platform::Utf8ToSjis(FrameScreen("fixed", "固定", 20, 20, "")));
    folder_->Write("scr/vert.zsx", platform::Utf8ToSjis(FrameScreen("vert", "縦", 20, 20, "NCS_RESZVERT")));
    folder_->Write("scr/dlgboth.zsx", platform::Utf8ToSjis(DialogScreen("dlgboth", "NCS_RESZHORI|NCS_RESZVERT")));
    folder_->Write("scr/dlghori.zsx", platform::Utf8ToSjis(DialogScreen("dlghori", "NCS_RESZHORI")));
    folder_->Write("scr/dlgvert.zsx", platform::Utf8ToSjis(DialogScreen("dlgvert", "NCS_RESZVERT")));
    folder_->Write("scr/dlgfixed.zsx", platform::Utf8ToSjis(DialogScreen("dlgfixed", "")));
    // A dialog whose own text is its title, without controls over its
    // client area, with and without a caption strip.
    folder_->Write("scr/titled.zsx", platform::Utf8ToSjis("<dialog name=\"titled\" frame-size=\"0\" width=\"300\""
                                                          " height=\"200\" modeless=\"true\" text=\"注文確認 WWWW\"/>"));
    folder_->Write("scr/titledcap.zsx",
                   platform::Utf8ToSjis("<dialog name=\"titledcap\" width=\"300\" height=\"200\" modeless=\"true\""
                                        " text=\"注文確認 WWWW\"><caption><cell name=\"title\" left=\"0\" top=\"0\""
                                        " width=\"300\" height=\"24\" style=\"NCS_EXTRIGHT\" gdi=\"caption\""
                                        " text=\" 注文確認\"/></caption></dialog>"));
    // Screens without borders of their own (frame size 0), their cells
    // laid out edge to edge as the installation's screens are.
    const char* edgeCells =
        "<cell name=\"title\" left=\"0\" top=\"0\" width=\"300\" height=\"24\" gdi=\"caption\" text=\"注文\"/>"
        "<cell name=\"foot\" left=\"0\" top=\"170\" width=\"300\" height=\"30\" gdi=\"caption\"/>";
    folder_->Write("scr/edgeframe.zsx",
                   platform::Utf8ToSjis(std::string("<frame name=\"edgeframe\" frame-size=\"0\" left=\"20\" top=\"20\""
                                                    " width=\"300\" height=\"200\">") + edgeCells + "</frame>"));
    folder_->Write("scr/edgedialog.zsx",
                   platform::Utf8ToSjis(std::string("<dialog name=\"edgedialog\" frame-size=\"0\" width=\"300\""
                                                    " height=\"200\" modeless=\"true\">") + edgeCells + "</dialog>"));
    // The width may run from 120 to 260 and starts at 200, which leaves room to hit either limit
    // with one drag.
    folder_->Write("scr/limited.zsx",
                   platform::Utf8ToSjis("<frame name=\"limited\" left=\"20\" top=\"20\" width=\"200\" height=\"150\""
                                        " max-width=\"260\" min-width=\"120\" style=\"NCS_RESZHORI|NCS_RESZVERT\"/>"));
  }
  // Dropping the folder deletes its files and restores the earlier module folder.
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    // Each test starts without state files of the screens.
    fs::remove_all(folder_->Root() / "user");
    ux::SetUserDirectory((folder_->Root() / "user").string());
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    // Set before main.zsx is loaded, so the manager knows of the MDI frame when the first screen
    // is made.
    frames_->put_MDIFrame(VARIANT_TRUE);
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr);
    Handler<void (*)()>("FxTestHandlerReset")();
    IUnknown* object = Load("scr\\main.zsx");
    ASSERT_NE(object, nullptr);
    IUXWndMFrm* frame = nullptr;
    object->QueryInterface(IID_IUXWndMFrm, reinterpret_cast<void**>(&frame));
    object->Release();
    // The query's reference is the one main_ keeps; the reference from Load was released just
    // above.
    main_ = static_cast<CUXWndMFrm*>(frame);
    ASSERT_NE(main_, nullptr);
    IOleInPlaceActiveObject* active = nullptr;
    main_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    // The main frame is announced after it exists and before a test opens child screens. The
    // active object is optional, and this function's reference to it is dropped right after the
    // call.
    frames_->SetMainFrame(main_->OwnWindow(), active);
    if (active) active->Release();
    Pump();
  }
  // The screens are released before the main window is destroyed, and the frame manager goes after
  // both. A test may have destroyed some windows itself, so the main window is checked before it
  // is destroyed.
  void TearDown() override {
    for (IUnknown* screen : screens_) screen->Release();
    screens_.clear();
    if (main_) {
      if (HWND window = main_->OwnWindow()) DestroyWindow(window);
      main_->Release();
    }
    MSG quit{};
    // Takes out every WM_QUIT still waiting, which the message loop of the next test would
    // otherwise receive.
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // A test that stops at an assertion in the middle of a drag would leave the drag open for the
    // next one.
    platform::EndSizeMove();
    frames_->Release();
    ux::SetUserDirectory("");
  }

  template <class F>
  F Handler(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(handlers_, name));
  }
  std::string Calls() { return Handler<const char* (*)()>("FxTestHandlerCalls")(); }

  // The caller owns the reference returned, and null means the screen could not be made.
  IUnknown* Load(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    return object;
  }
  CUXWndFrm* Open(const char* file) {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    IUXWndFrm* frame = nullptr;
    object->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&frame));
    object->Release();
    // The reference from the query moves into screens_, so the pointer stays valid until TearDown
    // even when the test destroys the window earlier.
    if (frame) screens_.push_back(frame);
    // Messages posted while the screen was being made are handled before the test looks at it.
    Pump();
    return static_cast<CUXWndFrm*>(frame);
  }
  static QWidget* WidgetOf(HWND window) { return CWnd::FromHandle(window)->GetWidget(); }
  // A point of the window (its own coordinates) on the screen.
  static POINT ScreenPoint(HWND window, int x, int y) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{r.left + x, r.top + y};
  }
  static LRESULT HitAt(HWND window, int x, int y) {
    const POINT p = ScreenPoint(window, x, y);
    // The hit test takes screen coordinates packed as two 16-bit halves. The casts cut each one to
    // its half, so a negative x cannot spill into y.
    return SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }
  CUXWndDialog* OpenDialog(const char* file) {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    IUXWndDialog* dialog = nullptr;
    object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    object->Release();
    if (dialog) screens_.push_back(dialog);
    Pump();
    return static_cast<CUXWndDialog*>(dialog);
  }
  // The window of a dialog screen opened, null when it did not open.
  HWND OpenDialogWindow(const char* file) {
    // The window belongs to the dialog object, which screens_ keeps.
    CUXWndDialog* dialog = OpenDialog(file);
    return dialog ? dialog->OwnWindow() : nullptr;
  }
  // The non-client area's width on each side of the window.
  static RECT Insets(HWND window) {
    RECT outer{}, inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The client's origin on the screen less the window's corner gives left and top; right and
    // bottom are what remains. For a window of 300 by 200 with a client of 292 by 172 at 4, 24,
    // the right is 300 - 292 - 4 = 4 and the bottom 200 - 172 - 24 = 4.
    const LONG left = origin.x - outer.left, top = origin.y - outer.top;
    return RECT{left, top, outer.right - outer.left - inner.right - left, outer.bottom - outer.top - inner.bottom - top};
  }
  // The caption's control of that name.
  template <class Iface>
  static IUXControl* CaptionControl(CUXFrameBaseImpl<Iface>* frame, const char* name) {
    // Walks the caption's tree with a stack of its own and returns the first control of that name.
    // The top node is not compared, only what lies below it, and the client area's controls are
    // not searched. A frame without a caption gives null.
    ux::ControlNode* cell = frame->Caption() ? ux::NodeOf(frame->Caption()) : nullptr;
    if (!cell) return nullptr;
    std::vector<ux::ControlNode*> todo{cell};
    while (!todo.empty()) {
      ux::ControlNode* node = todo.back();
      todo.pop_back();
      for (const auto& child : node->Children()) {
        if (child.name == name) return child.node->Control();
        todo.push_back(child.node);
      }
    }
    return nullptr;
  }

  // Static because the whole suite shares the folder; it exists from SetUpTestSuite to
  // TearDownTestSuite.
  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
  CUXWndMFrm* main_ = nullptr;
  // One reference for each screen opened, released in TearDown.
  std::vector<IUnknown*> screens_;
  void* handlers_ = nullptr;
};

TEST_F(CaptionScreens, TheClientLiesInsideTheCaptionStripAndTheBorders) {
  CUXWndFrm* rates = Open("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  // The main window is 760 by 460, which leaves a client of 752 by 432. The toolbar of 28 and the
  // MDI client of 404 in kMain fill exactly that height.
  for (HWND window : {main_->OwnWindow(), rates->OwnWindow()}) {
    RECT outer{}, inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x - outer.left, 4);
    EXPECT_EQ(origin.y - outer.top, 24) << "no top border besides the caption strip";
    EXPECT_EQ(inner.right, outer.right - outer.left - 8);
    // 28 is the caption strip of 24 and the bottom border of 4.
    EXPECT_EQ(inner.bottom, outer.bottom - outer.top - 28);
  }
  EXPECT_EQ(rates->CaptionHeight(), 24);
}

// A side that may not be sized answers 5, the same as the caption. The corner needs both styles:
// with the vertical one alone it gives 5 although the bottom edge still sizes.
TEST_F(CaptionScreens, HitCodesFollowTheSizingStyles) {
  struct Point {
    int x, y;
  };
  // Window coordinates of a 300 x 200 frame.
  const Point left{1, 100}, right{298, 100}, bottom{150, 198}, top{150, 1}, caption{150, 12}, corner{298, 198},
      client{150, 100};
  // The expected codes, in the order of the points above.
  struct Case {
    const char* file;
    LRESULT left, right, bottom, top, caption, corner;
  };
  const Case cases[] = {
      {"scr\\rates.zsx", HTLEFT, HTRIGHT, HTBOTTOM, HTTOP, 5, HTBOTTOMRIGHT},
      {"scr\\vert.zsx", 5, 5, HTBOTTOM, HTTOP, 5, 5},
      {"scr\\fixed.zsx", 5, 5, 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    CUXWndFrm* frame = Open(c.file);
    ASSERT_NE(frame, nullptr) << c.file;
    const HWND w = frame->OwnWindow();
    EXPECT_EQ(HitAt(w, left.x, left.y), c.left) << c.file;
    EXPECT_EQ(HitAt(w, right.x, right.y), c.right) << c.file;
    EXPECT_EQ(HitAt(w, bottom.x, bottom.y), c.bottom) << c.file;
    // One pixel from the top lies inside the caption strip as well; where vertical sizing is
    // allowed, the edge wins over the caption there.
    EXPECT_EQ(HitAt(w, top.x, top.y), c.top) << c.file;
    EXPECT_EQ(HitAt(w, caption.x, caption.y), c.caption) << c.file << ": the system's caption is inert";
    EXPECT_EQ(HitAt(w, corner.x, corner.y), c.corner) << c.file;
    EXPECT_EQ(HitAt(w, client.x, client.y), HTCLIENT) << c.file;
    // Closes the window before the next one opens; the object stays referenced until TearDown.
    DestroyWindow(w);
  }
}

TEST_F(CaptionScreens, TheCaptionsButtonTakesAClick) {
  CUXWndFrm* rates = Open("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  IUXControl* close = CaptionControl(rates, "close");
  ASSERT_NE(close, nullptr);
  RECT place{};
  // The rectangle counts from the window's corner, not the client's, so its centre can be used as
  // a widget position unchanged: (274 + 296) / 2 = 285 and (3 + 21) / 2 = 12.
  close->GetCtrlRect(&place);
  EXPECT_EQ(place.left, 274);
  EXPECT_EQ(place.top, 3);
  QWidget* widget = WidgetOf(rates->OwnWindow());
  const QPoint at((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  QTest::mouseMove(widget, at);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
  // Has to be read between press and release, as the release takes the pressed state away again.
  EXPECT_EQ(close->IsState(NST_MUSDOWN), S_OK) << "pressed in the caption strip";
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(close->IsState(NST_MUSDOWN), S_FALSE);
  // The plug-in logs the sender as a number, so this shows that the handler ran and that the
  // caption's button was its sender.
  EXPECT_NE(Calls().find("OnFirst(" + std::to_string(reinterpret_cast<intptr_t>(close)) + ")"), std::string::npos)
      << Calls();
}

TEST_F(CaptionScreens, APostedCaptionPressCarriesTheDragOnAndEdgesSnapToTheClient) {
  CUXWndFrm* orders = Open("scr\\orders.zsx");
  ASSERT_NE(orders, nullptr);
  const HWND w = orders->OwnWindow();
  QWidget* widget = WidgetOf(w);
  // Kept from before the first drag: the height on the screen must not change in any of the three.
  RECT before{};
  GetWindowRect(w, &before);
  RECT client{};
  GetWindowRect(main_->MDIClient(), &client);
  // The drag moves the frame with the mouse; a left edge that comes 7
  // pixels from the client's left edge jumps onto it, one 11 pixels away
  // stays where it is put.
  struct Case {
    int leftFromClient;
    int expected;
  };
  // The drags run one after another, each from where the last one ended, so the frame's place is
  // read anew every time.
  for (const Case& c : {Case{40, 40}, Case{11, 11}, Case{7, 0}}) {
    RECT now{};
    GetWindowRect(w, &now);
    const QPoint press(150, 12);
    const POINT start = ScreenPoint(w, press.x(), press.y());
    // The real press holds the button down, and the posted caption message then starts the drag.
    // It is only queued, so Pump must run before the drag can be seen.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, press);
    PostMessage(w, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(start.x), static_cast<WORD>(start.y)));
    Pump();
    ASSERT_EQ(platform::SizeMoveWindow(), w);
    EXPECT_EQ(orders->MagnetMode(), HTCAPTION);
    // The distance from the present left edge to the wanted one. In the last round the frame
    // stands 11 from the client's edge and should come to 7, so dx is -4, and the snap then takes
    // it to 0.
    const int dx = static_cast<int>(client.left + c.leftFromClient - now.left);
    // The button goes up where the mouse went: the frame moved under it.
    const QPoint target = widget->mapToGlobal(press + QPoint(dx, 0));
    QTest::mouseMove(widget, press + QPoint(dx, 0));
    // By now the frame has moved, and the same widget position means another place on the screen.
    // Mapping the target back from the screen releases the button where the mouse really is;
    // otherwise the shift would be applied a second time.
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(target));
    EXPECT_EQ(platform::SizeMoveWindow(), nullptr) << "the release ends the drag";
    RECT after{};
    GetWindowRect(w, &after);
    EXPECT_EQ(after.left - client.left, c.expected) << c.leftFromClient;
    EXPECT_EQ(after.top, before.top) << c.leftFromClient;
    // The snap moves the frame as a whole; the right edge follows, so the width stays 300.
    EXPECT_EQ(after.right - after.left, 300) << c.leftFromClient;
  }
}

TEST_F(CaptionScreens, ABorderSizesTheFrameWithinItsLimits) {
  CUXWndFrm* limited = Open("scr\\limited.zsx");
  ASSERT_NE(limited, nullptr);
  const HWND w = limited->OwnWindow();
  QWidget* widget = WidgetOf(w);
  struct Case {
    int dx;
    int width;
  };
  // From 200, a drag of 30 gives 230. A drag of 100 would give 300 and is held at 260, and one of
  // -200 would give 0 and is held at 120.
  for (const Case& c : {Case{30, 230}, Case{100, 260}, Case{-200, 120}}) {
    RECT r{};
    GetWindowRect(w, &r);
    // Two pixels in from the right edge, which is within the border.
    const QPoint edge(static_cast<int>(r.right - r.left) - 2, 60);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, edge);
    ASSERT_EQ(platform::SizeMoveWindow(), w) << "the right border starts a size";
    QTest::mouseMove(widget, edge + QPoint(c.dx, 0));
    // The left edge stays put while the right border is dragged, so widget positions keep their
    // meaning and need no mapping as in the caption drag.
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, edge + QPoint(c.dx, 0));
    RECT after{};
    GetWindowRect(w, &after);
    EXPECT_EQ(after.right - after.left, c.width) << c.dx;
    EXPECT_EQ(after.left, r.left) << c.dx;
    // Back to 200 by 150, since each case counts from that width.
    SetWindowPos(w, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The frame opened last is the active one, so the order of the two calls decides which caption is
// greyed below.
TEST_F(CaptionScreens, TheMainFrameWithTwoMdiChildren) {
  CUXWndFrm* rates = Open("scr\\rates.zsx");
  CUXWndFrm* orders = Open("scr\\orders.zsx");
  ASSERT_NE(rates, nullptr);
  ASSERT_NE(orders, nullptr);
  EXPECT_TRUE(orders->ActiveLook());
  EXPECT_FALSE(rates->ActiveLook());
  // The screen's handler of "onactivewnd" greys the inactive caption.
  IUXControl* title = CaptionControl(rates, "title");
  ASSERT_NE(title, nullptr);
  title->Modify_State(0, NST_DISABLE);
  // The value 1 asks for the whole non-client area. It is sent after the state has changed so that
  // the picture shows the greyed caption.
  SendMessage(rates->OwnWindow(), WM_NCPAINT, 1, 0);
  QWidget* window = WidgetOf(main_->OwnWindow());
  window->repaint();
  const QImage picture = window->grab().toImage();
  // Saving a picture does not create the folder, so it is made first.
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_mdi.png");
  // The pixels below are read at fixed places, so the size is settled first. The point 700, 400
  // lies to the right of and below both child frames, where only the client's background can show.
  ASSERT_EQ(picture.width(), 760);
  // The MDI client's background is its style's workspace colour.
  EXPECT_EQ(QColor(picture.pixel(700, 400)), QColor(96, 110, 138));
  // Each child's border (the "frame" style) on its left edge, below the
  // caption, and its caption strip above its client.
  for (CUXWndFrm* frame : {rates, orders}) {
    RECT r{};
    GetWindowRect(frame->OwnWindow(), &r);
    RECT m{};
    GetWindowRect(main_->OwnWindow(), &m);
    // The picture is of the main window, so the child's screen position is made relative to the
    // main window's corner.
    const int x = static_cast<int>(r.left - m.left), y = static_cast<int>(r.top - m.top);
    EXPECT_EQ(QColor(picture.pixel(x, y + 100)), QColor(120, 134, 160)) << "the left border";
    EXPECT_NE(QColor(picture.pixel(x + 100, y + 12)), QColor(96, 110, 138)) << "the caption strip is drawn";
  }
}

// The content is written when the window is destroyed and read when the same screen is opened
// again. Only "mode" is used, as it carries NCS_RESTORE.
TEST_F(CaptionScreens, TheCaptionsControlsKeepTheirContentInTheStateFile) {
  CUXWndFrm* rates = Open("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  IUXControl* mode = CaptionControl(rates, "mode");
  ASSERT_NE(mode, nullptr);
  BSTR text = SysAllocStringSjis("LIVE");
  mode->put_Value(text);
  SysFreeString(text);
  // The object is still referenced at this point, so it is the window's destruction that has to
  // write the file, not the last release.
  DestroyWindow(rates->OwnWindow());
  // The state file repeats the screen's folder and name below the user folder, so scr\rates.zsx
  // gives scr/rates.ssv.
  ASSERT_TRUE(fs::exists(folder_->Root() / "user" / "scr" / "rates.ssv"));
  CUXWndFrm* again = Open("scr\\rates.zsx");
  ASSERT_NE(again, nullptr);
  IUXControl* restored = CaptionControl(again, "mode");
  ASSERT_NE(restored, nullptr);
  // The string belongs to the caller and is freed after the comparison.
  BSTR value = nullptr;
  restored->get_Value(&value);
  EXPECT_EQ(value ? SjisFromBSTR(value) : "", "LIVE");
  SysFreeString(value);
}

// The dialog's non-client area is a frame's: the border of the default
// frame size and the caption strip around the client, the edges its sizing
// styles allow, a working caption button, and the picture of it.
TEST_F(CaptionScreens, TheDialogDrawsAndAnswersItsNonClientAreaAsAFrame) {
  struct Case {
    const char* file;
    LRESULT left, right, bottom, top, caption, corner;
  };
  // The same codes as for the frames, with the horizontal style alone added: left and right then
  // size, while top, bottom and corner give 5.
  const Case cases[] = {
      {"scr\\dlgboth.zsx", HTLEFT, HTRIGHT, HTBOTTOM, HTTOP, 5, HTBOTTOMRIGHT},
      {"scr\\dlghori.zsx", HTLEFT, HTRIGHT, 5, 5, 5, 5},
      {"scr\\dlgvert.zsx", 5, 5, HTBOTTOM, HTTOP, 5, 5},
      {"scr\\dlgfixed.zsx", 5, 5, 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    const HWND w = OpenDialogWindow(c.file);
    ASSERT_NE(w, nullptr) << c.file;
    // The insets are checked before the hit points, because those points only mean borders and
    // caption while the widths are 4 and 24.
    const RECT insets = Insets(w);
    EXPECT_EQ(insets.left, 4) << c.file;
    EXPECT_EQ(insets.top, 24) << c.file;
    EXPECT_EQ(insets.right, 4) << c.file;
    EXPECT_EQ(insets.bottom, 4) << c.file;
    EXPECT_EQ(HitAt(w, 1, 100), c.left) << c.file;
    EXPECT_EQ(HitAt(w, 298, 100), c.right) << c.file;
    EXPECT_EQ(HitAt(w, 150, 198), c.bottom) << c.file;
    EXPECT_EQ(HitAt(w, 150, 1), c.top) << c.file;
    EXPECT_EQ(HitAt(w, 150, 12), c.caption) << c.file;
    EXPECT_EQ(HitAt(w, 298, 198), c.corner) << c.file;
    EXPECT_EQ(HitAt(w, 150, 100), HTCLIENT) << c.file;
    DestroyWindow(w);
  }

  // Opened a second time, since the loop above destroyed the window of the first.
  CUXWndDialog* dialog = OpenDialog("scr\\dlgboth.zsx");
  ASSERT_NE(dialog, nullptr);
  const HWND w = dialog->OwnWindow();
  ASSERT_NE(w, nullptr);
  QWidget* widget = WidgetOf(w);
  // The caption's button takes a click.
  IUXControl* close = CaptionControl(dialog, "close");
  ASSERT_NE(close, nullptr);
  RECT place{};
  close->GetCtrlRect(&place);
  EXPECT_EQ(place.left, 274);
  const QPoint at((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  QTest::mouseMove(widget, at);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_NE(Calls().find("OnFirst(" + std::to_string(reinterpret_cast<intptr_t>(close)) + ")"), std::string::npos)
      << Calls();
  // The right border sizes the dialog.
  const QPoint edge(298, 100);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, edge);
  ASSERT_EQ(platform::SizeMoveWindow(), w);
  QTest::mouseMove(widget, edge + QPoint(40, 0));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, edge + QPoint(40, 0));
  RECT sized{};
  GetWindowRect(w, &sized);
  // 300 and the 40 dragged; this screen sets no largest width.
  EXPECT_EQ(sized.right - sized.left, 340);
  // Back to 300 by 200, because the picture's size and the border pixels further down are checked
  // for that size.
  SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Drawn active: the caption strip and the border around the content.
  SendMessage(w, WM_NCACTIVATE, TRUE, 0);
  EXPECT_TRUE(dialog->ActiveLook());
  widget->repaint();
  const QImage picture = widget->grab().toImage();
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_dialog.png");
  ASSERT_EQ(picture.width(), 300);
  ASSERT_EQ(picture.height(), 200);
  // The centre of the client serves as the reference: the caption strip must differ from it,
  // without naming the strip's colour.
  const QColor content(picture.pixel(150, 100));
  // Column 0 and row 199 are the outermost pixels of the left and bottom borders.
  EXPECT_EQ(QColor(picture.pixel(0, 100)), QColor(120, 134, 160)) << "the left border of the dialog's style";
  EXPECT_EQ(QColor(picture.pixel(150, 199)), QColor(120, 134, 160)) << "the bottom border of the dialog's style";
  EXPECT_NE(QColor(picture.pixel(100, 12)), content) << "the caption strip is drawn";
  DestroyWindow(w);
}

// A dialog's own text is its window's title and belongs to the non-client
// painting: its client area shows the style's background and its controls
// only, never the text drawn across the middle.
TEST_F(CaptionScreens, ADialogsOwnTextIsItsTitleAndNotDrawnInItsClientArea) {
  // The first screen has neither border nor caption strip, the second has both, so the client
  // starts at a different place in each picture.
  for (const char* file : {"scr\\titled.zsx", "scr\\titledcap.zsx"}) {
    const HWND w = OpenDialogWindow(file);
    ASSERT_NE(w, nullptr) << file;
    char title[64] = {};
    // The title arrives in Shift-JIS and is converted before it is compared with the UTF-8
    // literal.
    GetWindowTextA(w, title, sizeof title);
    EXPECT_EQ(platform::SjisToUtf8(title), "注文確認 WWWW") << file;
    QWidget* widget = WidgetOf(w);
    widget->repaint();
    const QImage picture = widget->grab().toImage();
    RECT client{};
    GetClientRect(w, &client);
    // The picture covers the whole window, so the client's offset has to be added to every point
    // read from it.
    const RECT insets = Insets(w);
    // Every pixel of the client area's middle band has the colour of its
    // left end: nothing is written there.
    const int middle = insets.top + (client.bottom - client.top) / 2;
    const QColor ground(picture.pixel(insets.left + 10, middle));
    // The band is 21 rows high and keeps 10 pixels away from both sides, so an outline along the
    // client's edges is not counted as text. For a client 300 wide that is 21 times 280, or 5880
    // pixels.
    int written = 0;
    for (int y = middle - 10; y <= middle + 10; ++y)
      for (int x = insets.left + 10; x < insets.left + client.right - 10; ++x)
        written += QColor(picture.pixel(x, y)) != ground;
    EXPECT_EQ(written, 0) << file << ": pixels of text in the client area";
    DestroyWindow(w);
  }
}

// A screen without borders of its own around its client (frame size 0)
// is outlined along its client's edges in its style's border colours,
// over the cells laid out edge to edge: all four lines whole, also beside
// a cell that spans the width. A frame's style draws its right and bottom
// lines darker; the dialog's and the message box's are one colour.
TEST_F(CaptionScreens, AScreenWithoutBordersOfItsOwnIsOutlinedWhole) {
  // The darker colour is expected for the frame's right and bottom lines alone; both dialogs use
  // one colour all round.
  const QColor frameColour(120, 134, 160), dark(88, 100, 124);
  struct Case {
    const char* file;
    bool dialog;
    QColor leftTop, rightBottom;
  };
  const Case cases[] = {
      {"scr\\edgeframe.zsx", false, frameColour, dark},
      {"scr\\edgedialog.zsx", true, frameColour, frameColour},
      {"scr\\lib\\MsgBox.zsx", true, frameColour, frameColour},
  };
  for (const Case& c : cases) {
    CUXWndFrm* frame = c.dialog ? nullptr : Open(c.file);
    // Frames and dialogs come through different interfaces, so each kind has its own way to open,
    // and both end in a window handle.
    const HWND w = c.dialog ? OpenDialogWindow(c.file) : (frame ? frame->OwnWindow() : nullptr);
    ASSERT_NE(w, nullptr) << c.file;
    if (c.dialog) ShowWindow(w, SW_SHOWNA);
    QWidget* widget = WidgetOf(w);
    widget->repaint();
    const QImage picture = widget->grab().toImage();
    const int width = picture.width(), height = picture.height();
    // The message box takes its size from the installation's file, so a minimum is required before
    // points 12 pixels from the ends are read.
    ASSERT_GT(width, 100) << c.file;
    ASSERT_GT(height, 100) << c.file;
    // In the two edge screens 12 falls beside the title cell and height - 12, which is 188 there,
    // beside the foot cell that starts at 170. A cell painted over the outline would show at these
    // points.
    for (int y : {12, height / 2, height - 12}) {
      EXPECT_EQ(QColor(picture.pixel(0, y)), c.leftTop) << c.file << ": the left line at " << y;
      EXPECT_EQ(QColor(picture.pixel(width - 1, y)), c.rightBottom) << c.file << ": the right line at " << y;
    }
    for (int x : {12, width / 2, width - 12}) {
      EXPECT_EQ(QColor(picture.pixel(x, 0)), c.leftTop) << c.file << ": the top line at " << x;
      EXPECT_EQ(QColor(picture.pixel(x, height - 1)), c.rightBottom) << c.file << ": the bottom line at " << x;
    }
    // The frame is left open and goes with the main window in TearDown.
    if (c.dialog) DestroyWindow(w);
  }
}

// The installation's dialogs are laid out edge to edge: they have no
// border, so their cells keep their places; each is drawn to a picture.
TEST_F(CaptionScreens, TheInstallationsDialogsKeepTheirCellsInPlace) {
  struct Case {
    const char* file;
    const char* picture;
  };
  const Case cases[] = {
      {"scr\\FXLogin.zsx", "fxdlg_login.png"},     {"scr\\FXKeyboard.zsx", "fxdlg_keyboard.png"},
      {"scr\\FXNotice.zsx", "fxdlg_notice.png"},   {"scr\\lib\\MsgBox.zsx", "fxdlg_msgbox.png"},
      {"scr\\lib\\FXL_OCD.zsx", "fxdlg_order_confirm.png"}, {"scr\\lib\\FXL211001.zsx", "fxdlg_order_2110.png"},
  };
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  for (const Case& c : cases) {
    const HWND w = OpenDialogWindow(c.file);
    ASSERT_NE(w, nullptr) << c.file;
    // All four widths must be 0: a border would make the client smaller than the screen's layout,
    // and the cells along the right and bottom would be cut.
    const RECT insets = Insets(w);
    EXPECT_EQ(insets.left, 0) << c.file;
    EXPECT_EQ(insets.top, 0) << c.file;
    EXPECT_EQ(insets.right, 0) << c.file;
    EXPECT_EQ(insets.bottom, 0) << c.file;
    QWidget* widget = WidgetOf(w);
    widget->repaint();
    // Here the saving itself is checked, since the picture is the test's result and no pixel of it
    // is examined.
    EXPECT_TRUE(widget->grab().toImage().save(QString(QN_BIN_DIR) + "/../screens/" + c.picture)) << c.file;
    DestroyWindow(w);
  }
}

}  // namespace
