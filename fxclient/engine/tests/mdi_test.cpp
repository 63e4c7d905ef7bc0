// The main screen as the FX client opens it: the "mdi" main frame with its
// MDI client, the "mdiclient" element that takes the client over, and
// "frame" screens as MDI children activated through the frame manager.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ControlServices.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "WndFrm.h"
#include "WndMFrm.h"
#include "platform/mfc/frame.h"
#include "platform/sjis.h"
#include "platform/storage.h"
#include "zb_eng/IUXEventHandler.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXGdi.h"
#include "zb_utl/ShownArea.h"

namespace fs = std::filesystem;

namespace {

// Nothing reads this pointer. The variable exists so that its initializer installs the Qt
// application during static initialization, ahead of the test bodies; the attribute keeps the
// compiler quiet about the unused name.
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

// The client starts 30 below the frame's top and is 450 high, so it ends exactly at the frame's
// 480. With the two NCS_EXT styles it is expected to grow with the frame, and the tests rely on
// that 30 as the height left above the screen area.
constexpr const char* kMain =
    "<mdi name=\"main\" left=\"0\" top=\"0\" width=\"640\" height=\"480\" style=\"NCS_RESZHORI|NCS_RESZVERT\">"
    "<mdiclient name=\"client\" left=\"0\" top=\"30\" width=\"640\" height=\"450\""
    " style=\"NCS_EXTRIGHT|NCS_EXTBOTTOM\"/></mdi>";
// Same frame as kMain, but the client has no NCS_EXT style and is smaller than the frame, so its
// 300 by 200 must survive a resize of the frame.
constexpr const char* kFixedMain =
    "<mdi name=\"main\" left=\"0\" top=\"0\" width=\"640\" height=\"480\" style=\"NCS_RESZHORI|NCS_RESZVERT\">"
    "<mdiclient name=\"client\" left=\"0\" top=\"30\" width=\"300\" height=\"200\"/></mdi>";
// It has no NCS_RESZ style, so its least and greatest tracking sizes are both expected to be 260
// by 180. The dialog placement test also counts on the height of 180 and uses the cell "pair" as a
// dialog's parent.
constexpr const char* kRates =
    "<frame name=\"rates\" left=\"20\" top=\"20\" width=\"260\" height=\"180\" value=\"rates\">"
    "<cell name=\"pair\" left=\"10\" top=\"10\" width=\"120\" height=\"22\" value=\"USD/JPY\"/></frame>";
constexpr const char* kOrders =
    "<frame name=\"orders\" left=\"200\" top=\"120\" width=\"280\" height=\"200\" value=\"orders\">"
    "<cell name=\"side\" left=\"10\" top=\"10\" width=\"120\" height=\"22\" value=\"BUY\"/></frame>";
// The counterpart of kRates for sizing: both NCS_RESZ styles and explicit limits around a 200 by
// 150 start size. The exclude-scr attribute is what the group save test expects to see answered as
// VARIANT_FALSE.
constexpr const char* kLimited =
    "<frame name=\"limited\" left=\"10\" top=\"10\" width=\"200\" height=\"150\" style=\"NCS_RESZHORI|NCS_RESZVERT\""
    " max-width=\"400\" max-height=\"300\" min-width=\"120\" min-height=\"90\" exclude-scr=\"true\"/>";
// A screen whose label needs more room at a larger font.
constexpr const char* kWideText =
    "<frame name=\"widetext\" left=\"10\" top=\"10\" width=\"130\" height=\"60\" exclude-scr=\"true\">"
    "<cell name=\"label\" left=\"0\" top=\"0\" width=\"130\" height=\"20\" text=\"通貨ペアの名前です\"/></frame>";
// One test loads this file twice, so two live dialogs can carry the same name; they are told apart
// by window handle.
constexpr const char* kTicket =
    "<dialog frame-size=\"0\" name=\"ticket\" left=\"0\" top=\"0\" width=\"200\" height=\"120\" value=\"ticket\">"
    "<cell name=\"qty\" left=\"10\" top=\"10\" width=\"80\" height=\"22\" value=\"1\"/></dialog>";
// Dialogs of the screens: one higher than the frames it is opened from,
// one higher than the whole screen area.
constexpr const char* kTall =
    "<dialog frame-size=\"0\" name=\"tall\" left=\"0\" top=\"0\" width=\"200\" height=\"300\"/>";
constexpr const char* kHuge =
    "<dialog frame-size=\"0\" name=\"huge\" left=\"0\" top=\"0\" width=\"200\" height=\"560\"/>";
constexpr const char* kTool =
    "<frame name=\"tool\" left=\"10\" top=\"10\" width=\"100\" height=\"80\" tool-frame=\"true\"/>";

// Five passes instead of one, so that messages posted while an earlier pass was being handled are
// dealt with before a test looks at the result.
void Pump() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
}

// The program folder is shared by the whole suite, while the frame manager, the main screen and
// the child screens belong to one test. The fixture owns one reference to whatever main_, frames_
// and screens_ hold. A test that releases main_ or the screens itself must also clear the member,
// or TearDown releases them a second time.
class MdiScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<uxtest::ProgramFolder>("mdi");
    // The home tree is copied first because the handler library and the screen files below go into
    // it. Files are written with forward slashes here, while the tests name them with backslashes,
    // as the engine's paths do.
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", folder_->Root() / "libfxtesthandlers.so");
    ASSERT_EQ(DllRegisterServer(), S_OK);
    folder_->Write("scr/main.zsx", kMain);
    folder_->Write("scr/fixed.zsx", kFixedMain);
    folder_->Write("scr/rates.zsx", kRates);
    folder_->Write("scr/orders.zsx", kOrders);
    folder_->Write("scr/tool.zsx", kTool);
    folder_->Write("scr/ticket.zsx", kTicket);
    folder_->Write("scr/tall.zsx", kTall);
    folder_->Write("scr/huge.zsx", kHuge);
    folder_->Write("scr/limited.zsx", kLimited);
    // This text holds Japanese characters and so has to be converted to Shift-JIS. The other
    // screens are plain ASCII, whose bytes are the same in both encodings.
    folder_->Write("scr/widetext.zsx", platform::Utf8ToSjis(kWideText));
  }
  // The folder is released here and not left to static destruction at the end of the program.
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    // Each test starts without state files of the screens.
    fs::remove_all(folder_->Root() / "user");
    ux::SetUserDirectory((folder_->Root() / "user").string());
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    // MDI mode is the starting point of each test. It has an effect on new frames only together
    // with a main frame, so a frame opened before OpenMain is still top-level. The tests that
    // switch the mode off turn it on again at their end.
    frames_->put_MDIFrame(VARIANT_TRUE);
  }
  void TearDown() override {
    // Child screens go before the main frame, because destroying the main window takes its MDI
    // children with it. OwnWindow() is checked since many tests have destroyed the window already.
    // The reference is released after the window, so the object outlives the messages sent during
    // its destruction.
    for (IUnknown* screen : screens_) {
      if (ux::ControlNode* node = ux::NodeOf(screen); node && node->OwnWindow()) DestroyWindow(node->OwnWindow());
      screen->Release();
    }
    screens_.clear();
    // Null when the test never opened a main screen, or closed and released it itself.
    if (main_) {
      if (HWND window = main_->OwnWindow()) DestroyWindow(window);
      main_->Release();
      main_ = nullptr;
    }
    // The quit requests of the frames that went are not the next test's.
    MSG quit{};
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // This state is set through a free function and not through the frame manager, so creating a
    // new manager for the next test would not reset it.
    ux::SetActiveFrameWnd(0, nullptr);
    frames_->Release();
    ux::SetUserDirectory("");
  }

  // Returns a reference the caller must release, or null: the result of CreateFrame is not looked
  // at, and object simply keeps its initial null if nothing was made. The file name is appended to
  // the module path as it is, with no separator added. The parent matters for dialogs, which are
  // centred on the screen it belongs to.
  IUnknown* Load(const char* file, IUXControl* parent = nullptr) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(parent, path, &object);
    // The caller owns a string passed in, so it is freed here whether or not the screen could be
    // created.
    SysFreeString(path);
    return object;
  }
  // The main screen, made the frame manager's main frame as the
  // executable does.
  CUXWndMFrm* OpenMain(const char* file = "scr\\main.zsx") {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    IUXWndMFrm* frame = nullptr;
    object->QueryInterface(IID_IUXWndMFrm, reinterpret_cast<void**>(&frame));
    object->Release();
    // The cast from the interface to the class holds because the object was created inside this
    // process and is implemented by CUXWndMFrm. It is what lets the tests call members such as
    // MDIClient() that they reach through the class.
    main_ = static_cast<CUXWndMFrm*>(frame);
    if (!main_) return nullptr;
    IOleInPlaceActiveObject* active = nullptr;
    main_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    // Without this registration later screens would find no main frame and open as top-level
    // windows, even in MDI mode.
    frames_->SetMainFrame(main_->OwnWindow(), active);
    if (active) active->Release();
    Pump();
    return main_;
  }
  // The pointer returned is borrowed from screens_, which holds the reference until TearDown. A
  // test may therefore destroy the frame's window and open the same file again without releasing
  // anything. If the object does not answer IUXWndFrm, the result is null and nothing is stored.
  CUXWndFrm* OpenFrame(const char* file) {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    IUXWndFrm* frame = nullptr;
    object->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&frame));
    object->Release();
    if (frame) screens_.push_back(frame);
    Pump();
    return static_cast<CUXWndFrm*>(frame);
  }
  // Returns a borrowed pointer, or null if the scope has no such element. It stays valid as long
  // as the screen keeps the element, so callers must not release it.
  static IUXControl* Find(IUXControl* scope, const char* name) {
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    scope->GetCtrl(text, &found);
    SysFreeString(text);
    IUXControl* control = nullptr;
    if (found) {
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
      found->Release();
    }
    if (control) control->Release();  // the screen holds it
    return control;
  }
  // The handle starts as null, so a manager that has no active frame and writes nothing is read as
  // "none".
  HWND ActiveWnd() const {
    HWND active = nullptr;
    frames_->GetActiveWnd(&active);
    return active;
  }

  // Static because the suite-level functions create and release it; the tests use it to write
  // extra screens and to remove the saved state.
  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
  CUXWndMFrm* main_ = nullptr;
  // One owned reference per screen opened with OpenFrame. Dialogs loaded with Load are not in
  // here, so the tests that open them destroy and release them.
  std::vector<IUnknown*> screens_;
};

TEST_F(MdiScreens, TheMainFrameMakesItsMdiClientAndAnswersForIt) {
  ASSERT_NE(OpenMain(), nullptr);
  const HWND window = main_->OwnWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_CHILD) << "the main frame is top-level";
  // The client is asked for by message, the way code that knows nothing but the window handle
  // would do it. The next check ties the answer to what the object itself reports.
  const HWND client = reinterpret_cast<HWND>(SendMessage(window, UXM_GETMDICLIENT, 0, 0));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client, main_->MDIClient());
  EXPECT_EQ(GetParent(client), window);
  EXPECT_EQ(GetDlgCtrlID(client), 0xE900);
  char name[32] = {};
  GetClassNameA(client, name, sizeof name);
  EXPECT_STRCASEEQ(name, "MDIClient");
  // Masking first means that all bits of the constant must be set, while further style bits are
  // ignored. The cast keeps the comparison unsigned.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(client, GWL_STYLE)) & 0x56000001u, 0x56000001u);
  HWND registered = nullptr;
  frames_->GetMainFrame(&registered, nullptr);
  EXPECT_EQ(registered, window);
}

TEST_F(MdiScreens, TheMdiClientElementTakesTheWindowOverAndFollowsTheFrame) {
  struct Case {
    const char* file;
    bool stretched;
  };
  // Both main screens are opened in one test, so the loop has to destroy and release the first
  // before OpenMain stores the second.
  for (const Case& c : {Case{"scr\\main.zsx", true}, Case{"scr\\fixed.zsx", false}}) {
    ASSERT_NE(OpenMain(c.file), nullptr) << c.file;
    const HWND window = main_->OwnWindow();
    IUXControl* element = Find(main_, "client");
    ASSERT_NE(element, nullptr) << c.file;
    const HWND client = main_->MDIClient();
    // The element must not have made a window of its own next to the one the main frame already
    // had.
    EXPECT_EQ(ux::NodeOf(element)->OwnWindow(), client) << c.file << ": the element's window is the client";
    RECT placed{};
    GetWindowRect(client, &placed);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // Measured from the origin of the frame's client area, so the frame's border and caption do
    // not enter into the 30 given in the file.
    EXPECT_EQ(placed.top - origin.y, 30) << c.file;
    // 800 by 600 is the outer size. The expected client size is therefore taken from GetClientRect
    // afterwards and not calculated from these numbers.
    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    RECT area{}, now{};
    GetClientRect(window, &area);
    GetWindowRect(client, &now);
    if (c.stretched) {
      EXPECT_EQ(now.right - now.left, area.right) << c.file << ": stretched to the frame's width";
      // The client keeps its top at 30, so its height is the frame's client height less 30. With a
      // client area 560 high it would be 530.
      EXPECT_EQ(now.bottom - now.top, area.bottom - 30) << c.file;
    } else {
      EXPECT_EQ(now.right - now.left, 300) << c.file << ": the XML size stays";
      EXPECT_EQ(now.bottom - now.top, 200) << c.file;
    }
    // A click on the empty client keeps the focus on the client itself.
    SendMessage(client, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(client, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), client) << c.file;
    // Destroyed here because TearDown handles just the one main screen that main_ holds at the
    // end.
    DestroyWindow(window);
    main_->Release();
    main_ = nullptr;
  }
}

TEST_F(MdiScreens, FramesOpenAsMdiChildrenAndTheLastOpenedIsActive) {
  ASSERT_NE(OpenMain(), nullptr);
  const HWND client = main_->MDIClient();
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  CUXWndFrm* orders = OpenFrame("scr\\orders.zsx");
  ASSERT_NE(rates, nullptr);
  ASSERT_NE(orders, nullptr);
  for (CUXWndFrm* frame : {rates, orders}) {
    const HWND window = frame->OwnWindow();
    EXPECT_EQ(GetParent(window), client);
    EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_TRUE(IsWindowVisible(window));
    // The end of a child must not end the message loop; in MDI mode that is left to the main
    // frame.
    EXPECT_FALSE(frame->QuitsOnClose());
  }
  // Opening activates, and three views of the activation have to agree: the frame manager, the MDI
  // client and the caption looks.
  EXPECT_EQ(ActiveWnd(), orders->OwnWindow());
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), orders->OwnWindow());
  EXPECT_TRUE(orders->ActiveLook());
  EXPECT_FALSE(rates->ActiveLook());
  // The client activates the other child: the frame manager follows, the
  // captions swap their looks.
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(rates->OwnWindow()), 0);
  Pump();
  EXPECT_EQ(ActiveWnd(), rates->OwnWindow());
  EXPECT_TRUE(rates->ActiveLook());
  EXPECT_FALSE(orders->ActiveLook());
  // The active frame's view is the frame itself.
  IViewObject* view = nullptr;
  ASSERT_EQ(frames_->GetActiveView(&view), S_OK);
  // Interface pointers of one COM object may differ in value, but the IUnknown got through
  // QueryInterface is the same for each of them. Both sides are therefore reduced to it before
  // they are compared.
  IUnknown* viewed = nullptr;
  view->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viewed));
  IUnknown* frame = nullptr;
  static_cast<IUXFrameBase*>(rates)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&frame));
  EXPECT_EQ(viewed, frame);
  viewed->Release();
  frame->Release();
  view->Release();
  // The frame manager lists the frames in the order they were activated.
  IEnumUnknown* list = nullptr;
  IUXFrameBase* active = nullptr;
  ASSERT_EQ(frames_->GetFrameEnum(-1, 100, &list, &active), S_OK);
  // The class reaches IUnknown through several bases, so the cast goes through IUXFrameBase. That
  // makes it unambiguous and yields the same base pointer as the one the manager returned.
  EXPECT_EQ(static_cast<IUnknown*>(active), static_cast<IUnknown*>(static_cast<IUXFrameBase*>(rates)));
  if (active) active->Release();
  list->Release();
  // Ctrl+F6 goes on to the next child through the MDI client.
  MSG key{client, WM_KEYDOWN, VK_F6, 0};
  EXPECT_FALSE(TranslateMDISysAccel(client, &key)) << "without Ctrl the key is no MDI key";
}

// A screen opens inside the part of the screen area that shows: one whose
// file places it past the area's right or bottom edge moves left or up
// until it fits, keeping its size; one wider or higher than the area
// starts at the area's edge, its caption showing; one that fits stays
// where its file puts it.
TEST_F(MdiScreens, AScreenOpensInsideTheShownScreenArea) {
  ASSERT_NE(OpenMain(), nullptr);
  const HWND client = main_->MDIClient();
  RECT shown = ShownClientArea(client);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&shown), 2);
  // The rectangle is now in the client's own coordinates. The two checks that follow pin its left
  // and top at 0, which is what allows right and bottom to be used as width and height.
  const LONG w = shown.right, h = shown.bottom;
  ASSERT_EQ(shown.left, 0);
  ASSERT_EQ(shown.top, 0);
  // The fixed cases reach 440 across and 340 down, so a smaller area would turn the "inside" case
  // into one that has to be moved.
  ASSERT_GT(w, 500);
  ASSERT_GT(h, 400);
  // With w = 600, the file of "past the right edge" runs from 500 to 900. It is 400 wide, so it is
  // moved to 200 and ends at 600. "Wider than the area" runs from 40 to 990, which no move can fit
  // in: it starts at 0, keeps its width of 950 and ends past the edge. Its top stays at 40, as the
  // two directions are settled separately.
  struct Case {
    const char* what;
    RECT file;    // left, top, right, bottom as the screen file gives them
    RECT placed;  // in the client
  } cases[] = {
      {"inside", {40, 40, 440, 340}, {40, 40, 440, 340}},
      {"past the right edge", {w - 100, 40, w + 300, 340}, {w - 400, 40, w, 340}},
      {"past the foot", {40, h - 50, 440, h + 150}, {40, h - 200, 440, h}},
      {"past both", {w - 10, h - 10, w + 190, h + 190}, {w - 200, h - 200, w, h}},
      {"wider than the area", {40, 40, w + 390, 240}, {0, 40, w + 350, 240}},
      {"higher and wider", {10, 10, w + 110, h + 110}, {0, 0, w + 100, h + 100}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "fit" + std::to_string(n++);
    // Each case gets a file and a name of its own, fit0, fit1 and so on. The file takes a position
    // and a size, so the width is right minus left and the height bottom minus top.
    folder_->Write("scr/" + name + ".zsx",
                   "<frame name=\"" + name + "\" left=\"" + std::to_string(c.file.left) + "\" top=\"" +
                       std::to_string(c.file.top) + "\" width=\"" + std::to_string(c.file.right - c.file.left) +
                       "\" height=\"" + std::to_string(c.file.bottom - c.file.top) + "\"/>");
    CUXWndFrm* frame = OpenFrame(("scr\\" + name + ".zsx").c_str());
    ASSERT_NE(frame, nullptr) << c.what;
    RECT placed{};
    GetWindowRect(frame->OwnWindow(), &placed);
    // Two points are converted together, which are the rectangle's two corners, from screen to
    // client coordinates.
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, c.placed.left) << c.what;
    EXPECT_EQ(placed.top, c.placed.top) << c.what;
    EXPECT_EQ(placed.right, c.placed.right) << c.what;
    EXPECT_EQ(placed.bottom, c.placed.bottom) << c.what;
  }
}

TEST_F(MdiScreens, TheCaptionStaysActiveWhileTheFramesOwnListHoldsTheActivation) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  const HWND window = rates->OwnWindow();
  struct Case {
    const char* name;
    HWND holder;
    bool active;
  };
  for (const Case& c : {Case{"its own list open", window, true}, Case{"another window's", nullptr, false}}) {
    // Cleared on each round, so the second case starts without the holder that the first one set
    // and shows what happens when there is none.
    ux::SetActiveFrameWnd(0, nullptr);
    if (c.holder) ux::SetActiveFrameWnd(1, c.holder);
    SendMessage(window, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(rates->ActiveLook(), c.active) << c.name;
    // Puts the active look back, so the next round again begins with an active caption and sees a
    // real change.
    SendMessage(window, WM_NCACTIVATE, TRUE, 0);
  }
}

// Dialog screens are the frame manager's active frame while the user works
// in them, as MDI children are; the main frame and a hidden screen never
// take it, and a screen's going leaves none active but the one the window
// taking the activation back makes active.
TEST_F(MdiScreens, DialogScreensBecomeTheActiveFrameWhenActivated) {
  ASSERT_NE(OpenMain(), nullptr);
  // Load is used and not OpenFrame, as a dialog is kept out of screens_. The test releases both
  // objects itself at the end.
  IUnknown* ticket = Load("scr\\ticket.zsx");
  IUnknown* second = Load("scr\\ticket.zsx");
  ASSERT_NE(ticket, nullptr);
  ASSERT_NE(second, nullptr);
  Pump();
  const HWND ticketWnd = ux::NodeOf(ticket)->OwnWindow(), secondWnd = ux::NodeOf(second)->OwnWindow();
  EXPECT_EQ(ActiveWnd(), secondWnd) << "the screen opened last is active";
  CUXWndFrm* rates = nullptr;
  // The expected window is a function, called after the step has run: rates is still null when the
  // table is built and gets its value in the third step.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<HWND()> active;
  };
  // The steps build on each other and cannot be reordered. The main frame taking the focus leaves
  // the first dialog active, and a hidden dialog taking it leaves the second one active. When the
  // second closes, the first is still hidden and has had the focus last, so no frame is active
  // although rates is still open.
  const Step steps[] = {
      {"the user clicks into the first dialog", [&] { SetFocus(ticketWnd); }, [&] { return ticketWnd; }},
      {"the main frame's menu is used", [&] { SetFocus(main_->OwnWindow()); }, [&] { return ticketWnd; }},
      {"an MDI child opens", [&] { rates = OpenFrame("scr\\rates.zsx"); },
       [&] { return rates ? rates->OwnWindow() : nullptr; }},
      {"the second dialog takes the focus", [&] { SetFocus(secondWnd); }, [&] { return secondWnd; }},
      {"a hidden dialog takes the focus",
       [&] {
         ShowWindow(ticketWnd, SW_HIDE);
         SetFocus(ticketWnd);
       },
       [&] { return secondWnd; }},
      {"the active dialog closes", [&] { DestroyWindow(secondWnd); }, [] { return HWND{}; }},
  };
  for (const Step& step : steps) {
    step.act();
    Pump();
    EXPECT_EQ(ActiveWnd(), step.active()) << step.what;
  }
  // The active dialog answers for its view: it draws itself.
  ShowWindow(ticketWnd, SW_SHOW);
  // The step table left this dialog hidden, and a hidden screen is not made active, so it is shown
  // before it gets the focus.
  SetFocus(ticketWnd);
  Pump();
  ASSERT_EQ(ActiveWnd(), ticketWnd);
  IViewObject* view = nullptr;
  ASSERT_EQ(frames_->GetActiveView(&view), S_OK);
  IUnknown* viewed = nullptr;
  view->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viewed));
  IUnknown* identity = nullptr;
  ticket->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(viewed, identity);
  viewed->Release();
  identity->Release();
  view->Release();
  // The active dialog's going gives the activation back to the main frame
  // that owns it, and with it its active MDI child is the active frame
  // again; once that goes too, none is.
  DestroyWindow(ticketWnd);
  Pump();
  EXPECT_EQ(GetActiveWindow(), main_->OwnWindow());
  // Set by a step in the table above, so it is checked before it is used here.
  ASSERT_NE(rates, nullptr);
  EXPECT_EQ(ActiveWnd(), rates->OwnWindow());
  DestroyWindow(rates->OwnWindow());
  Pump();
  EXPECT_EQ(ActiveWnd(), nullptr);
  EXPECT_EQ(frames_->GetActiveView(&view), S_FALSE) << "no screen, no view";
  ticket->Release();
  second->Release();
}

// A dialog opened from a screen inside the main window is centred on that
// screen, and kept within what the main window's screen area shows: it
// never covers the bars above the area, nor reaches below it; one higher
// than the area starts at its top. Without a parent it is centred on the
// area itself.
TEST_F(MdiScreens, ADialogOfAScreenStaysWithinTheShownScreenArea) {
  ASSERT_NE(OpenMain(), nullptr);
  // The rectangles below are all in screen coordinates, because that is what GetWindowRect gives
  // for the dialogs.
  RECT shown{};
  GetClientRect(main_->MDIClient(), &shown);
  MapWindowPoints(main_->MDIClient(), nullptr, reinterpret_cast<POINT*>(&shown), 2);
  RECT mainArea{};
  GetClientRect(main_->OwnWindow(), &mainArea);
  MapWindowPoints(main_->OwnWindow(), nullptr, reinterpret_cast<POINT*>(&mainArea), 2);
  // The MDI client may reach further down than the main window's client area. What shows ends at
  // the higher of the two bottoms.
  shown.bottom = std::min(shown.bottom, mainArea.bottom);
  RECT clientWindow{};
  // Kept unclipped: a dialog without a parent is expected at the centre of the client's whole
  // window, not of the part that shows.
  GetWindowRect(main_->MDIClient(), &clientWindow);
  ASSERT_GT(shown.bottom - shown.top, 400) << "the area holds the tall dialog";
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  // The parent passed on is a cell inside the screen, yet the dialog is expected to be centred on
  // the whole frame that holds it.
  IUXControl* pair = Find(rates, "pair");
  ASSERT_NE(pair, nullptr);
  struct Case {
    const char* what;
    int frameTop;  // in the client; -1: no parent
    const char* dialog;
    std::function<LONG(const RECT& frame, LONG height)> top;
  };
  const LONG areaHeight = shown.bottom - shown.top;
  // With an area 450 high and the 180 high frame: in the middle the frame starts at 135, its
  // centre is at 225, and a dialog of 300 starts at 75. At the foot the centre is at 360, so
  // centring would give 210 to 510, and the dialog is moved up to 150. At the top the centre is at
  // 90, centring would give -60, and it starts at 0. The dialog of 560 fits nowhere and starts at
  // 0 too.
  const Case cases[] = {
      {"a screen at the area's top", 0, "scr\\tall.zsx", [&](const RECT&, LONG) { return shown.top; }},
      {"a screen in the middle", (areaHeight - 180) / 2, "scr\\tall.zsx",
       [&](const RECT& f, LONG h) { return (f.top + f.bottom) / 2 - h / 2; }},
      {"a screen at the area's foot", areaHeight - 180, "scr\\tall.zsx",
       [&](const RECT&, LONG h) { return shown.bottom - h; }},
      {"a dialog higher than the area", (areaHeight - 180) / 2, "scr\\huge.zsx",
       [&](const RECT&, LONG) { return shown.top; }},
      {"no parent", -1, "scr\\tall.zsx",
       [&](const RECT&, LONG h) { return (clientWindow.top + clientWindow.bottom) / 2 - h / 2; }},
  };
  for (const Case& c : cases) {
    // The size arguments are ignored because of SWP_NOSIZE. The case without a parent leaves the
    // frame where the case before put it.
    if (c.frameTop >= 0) SetWindowPos(rates->OwnWindow(), nullptr, 20, c.frameTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    RECT frame{};
    GetWindowRect(rates->OwnWindow(), &frame);
    IUnknown* dialog = Load(c.dialog, c.frameTop >= 0 ? pair : nullptr);
    ASSERT_NE(dialog, nullptr) << c.what;
    Pump();
    const HWND window = ux::NodeOf(dialog)->OwnWindow();
    RECT placed{};
    GetWindowRect(window, &placed);
    const LONG height = placed.bottom - placed.top;
    EXPECT_EQ(placed.top, c.top(frame, height)) << c.what;
    EXPECT_GE(placed.top, shown.top) << c.what << ": over the bars above the screen area";
    const RECT& centre = c.frameTop >= 0 ? frame : clientWindow;
    // Across there is no limit to apply: the frame starts at 20 in the client and is 260 wide, so
    // its centre is at 150 and a dialog 200 wide starts at 50.
    EXPECT_EQ(placed.left, (centre.left + centre.right) / 2 - (placed.right - placed.left) / 2)
        << c.what << ": centred across";
    // Closed before the next case, so that one dialog at a time is open while places are measured.
    DestroyWindow(window);
    dialog->Release();
    Pump();
  }
}

TEST_F(MdiScreens, AToolFrameIsNoActivatableFrame) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXWndFrm* tool = OpenFrame("scr\\tool.zsx");
  ASSERT_NE(tool, nullptr);
  EXPECT_NE(ActiveWnd(), tool->OwnWindow());
  IEnumUnknown* list = nullptr;
  // The main frame is open at this point as well, so the empty answer also shows that the main
  // frame is not listed among the frames.
  EXPECT_EQ(frames_->GetFrameEnum(-1, 100, &list, nullptr), S_FALSE) << "no frame was registered";
  if (list) list->Release();
}

TEST_F(MdiScreens, WhereTheFrameLivesAndWhetherItsEndEndsTheLoop) {
  struct Case {
    const char* name;
    bool mdi;
    bool quits;
  };
  // OpenMain is deliberately not called: both cases give a top-level window, and they differ in
  // whether its end asks the loop to quit.
  for (const Case& c : {Case{"MDI mode without a main frame", true, true}, Case{"MDI mode off", false, false}}) {
    frames_->put_MDIFrame(c.mdi ? VARIANT_TRUE : VARIANT_FALSE);
    CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
    ASSERT_NE(rates, nullptr) << c.name;
    const HWND window = rates->OwnWindow();
    EXPECT_EQ(GetParent(window), nullptr) << c.name << ": top-level";
    EXPECT_FALSE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_MDICHILD) << c.name;
    EXPECT_EQ(rates->QuitsOnClose(), c.quits) << c.name;
    // Takes out quit requests that are already waiting, so that one found after DestroyWindow can
    // only come from this frame.
    MSG quit{};
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    DestroyWindow(window);
    EXPECT_EQ(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.quits) << c.name;
    if (c.quits) {
      EXPECT_EQ(quit.wParam, 0u) << c.name;
    }
  }
  frames_->put_MDIFrame(VARIANT_TRUE);
}

TEST_F(MdiScreens, ClosingTheMainFrameEndsTheLoopAndClearsTheMainFrame) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  // Read before the main frame closes, since afterwards the frame may no longer know its window.
  const HWND child = rates->OwnWindow();
  // The captured lines are shared between tests, so old ones are dropped before the trace function
  // is bound.
  uxtest::Lines().clear();
  ux::BindTraceFunction(&uxtest::CaptureLog);
  SendMessage(main_->OwnWindow(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(child)) << "the MDI children go with the main frame";
  // Starts as a value that is not null, so the check fails if GetMainFrame does not write to it.
  HWND registered = reinterpret_cast<HWND>(1);
  frames_->GetMainFrame(&registered, nullptr);
  EXPECT_EQ(registered, nullptr);
  MSG quit{};
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
  // The objects are released while the trace function is still bound, so lines logged on their
  // release are captured as well. Clearing main_ and screens_ keeps TearDown from releasing them
  // again.
  main_->Release();
  main_ = nullptr;
  for (IUnknown* screen : screens_) screen->Release();
  screens_.clear();
  ux::BindTraceFunction(nullptr);
  const auto& lines = uxtest::Lines();
  const std::string want = "Unload screen (path:" + ux::GetModulePath() + "scr\\main.zsx)";
  // Searched for as part of a line, so whatever the trace puts before or after the text does not
  // matter.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(want) != std::string::npos; }),
            lines.end())
      << want;
}

TEST_F(MdiScreens, FramesTakeTheMainIconTheFocusTheirLimitsAndTheirGroupSaveFlag) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  CUXWndFrm* limited = OpenFrame("scr\\limited.zsx");
  ASSERT_NE(rates, nullptr);
  ASSERT_NE(limited, nullptr);
  // Icons from section FILE, key MainIcon, on every frame and the main frame.
  for (HWND window : {main_->OwnWindow(), rates->OwnWindow()}) {
    EXPECT_NE(SendMessage(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(SendMessage(window, WM_GETICON, ICON_BIG, 0), 0);
  }
  EXPECT_EQ(GetFocus(), limited->OwnWindow()) << "the frame opened last has the focus";
  struct Case {
    CUXWndFrm* frame;
    POINT minTrack, maxTrack;
    VARIANT_BOOL groupSave;
  };
  // A frame that may not be sized is held at its size; -1 keeps the
  // system's limits.
  const Case cases[] = {
      {rates, {260, 180}, {260, 180}, VARIANT_TRUE},
      {limited, {120, 90}, {400, 300}, VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    MINMAXINFO info{};
    // Stands in for the system's upper limits, which the frame has to replace with its own.
    info.ptMaxTrackSize = {32767, 32767};
    SendMessage(c.frame->OwnWindow(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, c.minTrack.x);
    EXPECT_EQ(info.ptMinTrackSize.y, c.minTrack.y);
    EXPECT_EQ(info.ptMaxTrackSize.x, c.maxTrack.x);
    EXPECT_EQ(info.ptMaxTrackSize.y, c.maxTrack.y);
    // 2 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0, so an answer that was
    // never written fails the check.
    VARIANT_BOOL save = 2;
    c.frame->QueryGroupSave(&save);
    EXPECT_EQ(save, c.groupSave);
  }
  // One side breaks each limit: 900 is above the greatest width of 400 and 40 is below the least
  // height of 90, so the window must end up 400 by 90.
  SetWindowPos(limited->OwnWindow(), nullptr, 0, 0, 900, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r{};
  GetWindowRect(limited->OwnWindow(), &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 90);
  // The animation tick of the screen is the frame's own timer.
  EXPECT_EQ(SendMessage(rates->OwnWindow(), WM_TIMER, 100, 0), 0);
}

TEST_F(MdiScreens, AReopenedFrameComesBackWhereAndAsItWasLeft) {
  ASSERT_NE(OpenMain(), nullptr);
  struct Case {
    const char* name;
    int show;           // how the frame is left: SW_SHOWNORMAL, SW_MAXIMIZE, SW_MINIMIZE
    bool touch;         // the screen file changes in between
    RECT expected;      // the restored rectangle in the MDI client
    bool zoomed;
  };
  // The frame is left at 40, 30 with a size of 300 by 200, hence 340 and 230. After the file has
  // changed, the saved position still counts but the size comes from the file again: 200 by 150
  // from 40, 30 gives 240 and 180.
  const Case cases[] = {
      {"moved and sized", SW_SHOWNORMAL, false, {40, 30, 340, 230}, false},
      {"maximised", SW_MAXIMIZE, false, {40, 30, 340, 230}, true},
      {"minimised comes back normal", SW_MINIMIZE, false, {40, 30, 340, 230}, false},
      {"after the screen file changed only the position", SW_SHOWNORMAL, true, {40, 30, 240, 180}, false},
  };
  for (const Case& c : cases) {
    // Each case starts without the place that the case before saved when its second window was
    // destroyed.
    fs::remove_all(folder_->Root() / "user");
    CUXWndFrm* frame = OpenFrame("scr\\limited.zsx");
    ASSERT_NE(frame, nullptr) << c.name;
    HWND window = frame->OwnWindow();
    SetWindowPos(window, nullptr, 40, 30, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.show != SW_SHOWNORMAL) ShowWindow(window, c.show);
    DestroyWindow(window);
    if (c.touch) {
      const std::string path = (folder_->Root() / "scr" / "limited.zsx").string();
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      // The access time is kept and the modification time moved on by a minute. The content stays
      // the same, so the time alone marks the file as changed, and the step is large enough to
      // show on file systems with coarse times.
      const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 60, info.st_mtim.tv_nsec}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    CUXWndFrm* again = OpenFrame("scr\\limited.zsx");
    ASSERT_NE(again, nullptr) << c.name;
    WINDOWPLACEMENT place{};
    // The normal rectangle is given even while the window is maximised, so all cases can compare
    // the same restored rectangle.
    GetWindowPlacement(again->OwnWindow(), &place);
    EXPECT_EQ(place.rcNormalPosition.left, c.expected.left) << c.name;
    EXPECT_EQ(place.rcNormalPosition.top, c.expected.top) << c.name;
    EXPECT_EQ(place.rcNormalPosition.right, c.expected.right) << c.name;
    EXPECT_EQ(place.rcNormalPosition.bottom, c.expected.bottom) << c.name;
    EXPECT_EQ(IsZoomed(again->OwnWindow()) != FALSE, c.zoomed) << c.name;
    EXPECT_FALSE(IsIconic(again->OwnWindow())) << c.name;
    DestroyWindow(again->OwnWindow());
  }
}

// A screen grown at a larger font for its texts keeps the screen file's
// size in its saved place: opened again at that font it grows once, not
// twice, and at the small font it has the file's size.
TEST_F(MdiScreens, AScreenGrownForItsTextsIsKeptAtItsOwnSize) {
  ASSERT_NE(OpenMain(), nullptr);
  IUXMngGDI* gdi = ux::GdiManager();
  ASSERT_NE(gdi, nullptr);
  // A place saved for this screen earlier would change the first width, from which the others are
  // judged.
  fs::remove_all(folder_->Root() / "user");
  const auto width = [](CUXWndFrm* frame) {
    RECT r{};
    GetWindowRect(frame->OwnWindow(), &r);
    return r.right - r.left;
  };
  CUXWndFrm* frame = OpenFrame("scr\\widetext.zsx");
  ASSERT_NE(frame, nullptr);
  const LONG small = width(frame);
  gdi->InflateFont(6, 0);
  // Measured on the window that is already open: the change of font has to reach it without the
  // screen being opened again.
  const LONG large = width(frame);
  EXPECT_GT(large, small) << "the screen grew for its label";
  DestroyWindow(frame->OwnWindow());
  // Had the grown width been saved as the screen's own, opening it at the large font would add the
  // growth a second time and the width would exceed large.
  frame = OpenFrame("scr\\widetext.zsx");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(width(frame), large) << "opened again at the large font";
  // Back to the setting without inflation. It is done while a frame opened at the large font is
  // still there, which shows that such a frame knows its small size. The tests that follow also
  // need the normal font.
  gdi->InflateFont(0, 0);
  EXPECT_EQ(width(frame), small) << "the small font gives the size back";
  DestroyWindow(frame->OwnWindow());
  frame = OpenFrame("scr\\widetext.zsx");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(width(frame), small) << "opened again at the small font";
  DestroyWindow(frame->OwnWindow());
  // GdiManager() handed out a reference of its own, which is given back here.
  gdi->Release();
}

TEST_F(MdiScreens, ActivatingTheMainFrameDrawsItsActiveChildActiveAgain) {
  struct Case {
    const char* name;
    bool mdi;
    WPARAM activation;
    bool childAgain;  // the active child becomes the frame manager's active frame again
  };
  const Case cases[] = {
      {"activated in MDI mode", true, WA_ACTIVE, true},
      {"deactivated", true, WA_INACTIVE, false},
      {"activated outside MDI mode", false, WA_ACTIVE, false},
  };
  ASSERT_NE(OpenMain(), nullptr);
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  const HWND main = main_->OwnWindow();
  for (const Case& c : cases) {
    frames_->put_MDIFrame(c.mdi ? VARIANT_TRUE : VARIANT_FALSE);
    // Moves the manager's active frame away from the child first. If the child is active
    // afterwards, the WM_ACTIVATE below must have brought it back.
    frames_->ActiveFrame(main);
    SendMessage(main, WM_ACTIVATE, c.activation, 0);
    EXPECT_EQ(ActiveWnd() == rates->OwnWindow(), c.childAgain) << c.name;
  }
  frames_->put_MDIFrame(VARIANT_TRUE);
  // The answer for the MDI client is there only once the window is made.
  IUnknown* object = nullptr;
  // Created directly and not from a screen file, so the object exists without a window.
  ASSERT_EQ(CoCreateInstance(CLSID_UXWndMFrm, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  IUXWndMFrm* fresh = nullptr;
  object->QueryInterface(IID_IUXWndMFrm, reinterpret_cast<void**>(&fresh));
  object->Release();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(static_cast<CUXWndMFrm*>(fresh)->MDIClient(), nullptr);
  fresh->Release();
}

TEST_F(MdiScreens, TheFrameClassesAnswerTheirInterfaces) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXWndFrm* rates = OpenFrame("scr\\rates.zsx");
  ASSERT_NE(rates, nullptr);
  IUXControl* client = nullptr;
  {
    // Done by hand and not with Find, because the test keeps its own reference to the element and
    // releases it at the end.
    BSTR name = SysAllocStringSjis("client");
    IUnknown* found = nullptr;
    main_->GetCtrl(name, &found);
    SysFreeString(name);
    ASSERT_NE(found, nullptr);
    found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&client));
    found->Release();
  }
  ASSERT_NE(client, nullptr);
  struct Case {
    const char* name;
    IUnknown* object;
    std::vector<IID> answered;
    std::vector<IID> refused;
  };
  // What all three classes must answer; the table adds the interfaces that tell them apart.
  const std::vector<IID> common{IID_IUnknown, IID_IDispatch, IID_IUXControl, IID_IUXWindow, IID_IViewObjectEx,
                                IID_IViewObject2, IID_IViewObject, IID_IOleInPlaceObjectWindowless,
                                IID_IOleInPlaceObject, IID_IOleWindow, IID_IOleInPlaceActiveObject, IID_IOleObject,
                                IID_IConnectionPointContainer, IID_IPersistStorage, IID_IPersist,
                                IID_IUXPersistStorage, IID_IUXEventHandler, IID_IOleContainer, IID_IUXContainer};
  auto with = [&](std::initializer_list<IID> more) {
    std::vector<IID> all = common;
    all.insert(all.end(), more);
    return all;
  };
  // The casts through IUXControl choose one of the several IUnknown bases. The refused lists check
  // that a class does not claim the interface of a sibling, for example that a frame does not pass
  // for a main frame.
  const Case cases[] = {
      {"frame", static_cast<IUXControl*>(rates), with({IID_IUXWndFrm, IID_IUXGateWay, IID_IUXFrameBase}),
       {IID_IUXWndMFrm, IID_IUXWndMClient, IID_IUXWndDialog}},
      {"main frame", static_cast<IUXControl*>(main_), with({IID_IUXWndMFrm, IID_IUXGateWay, IID_IUXFrameBase}),
       {IID_IUXWndFrm, IID_IUXWndMClient}},
      {"mdiclient", client, with({IID_IUXWndMClient}), {IID_IUXGateWay, IID_IUXFrameBase, IID_IUXWndFrm}},
  };
  for (const Case& c : cases) {
    for (const IID& iid : c.answered) {
      IUnknown* got = nullptr;
      EXPECT_EQ(c.object->QueryInterface(iid, reinterpret_cast<void**>(&got)), S_OK) << c.name;
      if (got) got->Release();
    }
    for (const IID& iid : c.refused) {
      // Starts as a value that is not a real object. Nothing is released in this loop, since a
      // refused request hands out no reference.
      IUnknown* got = reinterpret_cast<IUnknown*>(1);
      EXPECT_EQ(c.object->QueryInterface(iid, reinterpret_cast<void**>(&got)), E_NOINTERFACE) << c.name;
    }
  }
  client->Release();
}

}  // namespace
