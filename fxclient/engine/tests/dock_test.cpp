// Docking as the user meets it: dock places laying their bars out in rows,
// bars dragged by their grips (driven by the cursor position and the
// bar's mouse messages), pulled off into the floating flat bar and dropped
// back over a place, their places kept in the screen state; flat bar
// screens with their size limits and Tab order; the picture of it all.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "ControlServices.h"
#include "DockBar.h"
#include "DockHome.h"
#include "DockPlace.h"
#include "EngineHelpers.h"
#include "Persist.h"
#include "WndFlatbar.h"
#include "WndMFrm.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/styles.h"
#include "zb_eng/UXGdi.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

// Checks docking from the outside: screen files are written into a program folder, opened through
// the frame manager, and judged by the rows a place reports, by window rectangles, and by window
// classes and styles. The fixture starts a test with no saved state and a new manager, and
// destroys what the test opened. Bars and places are found by name and stay owned by their screen,
// so a pointer to one is good only while that screen lives. Mouse input is made by setting the
// cursor first and then sending the message or moving the window, and posted work is pumped before
// its result is read.
QNTEST_QT_APPLICATION();

// The tests measure these numbers. The bar orders comes first and is 28 high, so the rows of the
// place top are 28 high; news at top 30 falls in the second band (30 / 28 = 1) and lands at 28.
// rates spans 220 to 370. tools is 34 wide and gives the upright place its thickness. The places'
// own 20 pixels are replaced by what their rows need. Changing a size here changes expected values
// in many tests.
constexpr const char* kDockMain = R"(<mdi name="main" left="0" top="0" width="640" height="420"
    style="NCS_RESZHORI|NCS_RESZVERT" text="VelmorFX Navigator">
  <caption><cell name="title" left="0" top="0" width="640" height="22" style="NCS_EXTRIGHT" gdi="caption"
      text=" VelmorFX Navigator"/></caption>
  <dockplace name="top" left="0" top="0" width="632" height="20" style="NCS_EXTRIGHT">
    <dockbar name="orders" left="0" top="0" width="200" height="28" text="Orders">
      <button name="buy" left="14" top="3" width="56" height="22" text="Buy"/>
      <button name="sell" left="74" top="3" width="56" height="22" text="Sell"/>
      <button name="close" left="134" top="3" width="56" height="22" text="Close"/>
    </dockbar>
    <dockbar name="rates" left="220" top="0" width="150" height="28" text="Rates">
      <cell name="pair" left="14" top="3" width="130" height="22" text="USD/JPY 151.234"/>
    </dockbar>
    <dockbar name="news" left="0" top="30" width="240" height="28" text="News">
      <cell name="headline" left="14" top="3" width="220" height="22" text="BoJ keeps its rate"/>
    </dockbar>
  </dockplace>
  <dockplace name="side" align="vert" left="0" top="56" width="20" height="328">
    <dockbar name="tools" left="0" top="0" width="34" height="104" text="Tools">
      <button name="line" left="3" top="14" width="28" height="28" text="L"/>
      <button name="fibo" left="3" top="44" width="28" height="28" text="F"/>
      <button name="text" left="3" top="74" width="28" height="28" text="T"/>
    </dockbar>
    <dockbar name="pens" left="0" top="120" width="34" height="74" text="Pens">
      <button name="red" left="3" top="14" width="28" height="28" text="R"/>
      <button name="blue" left="3" top="44" width="28" height="28" text="B"/>
    </dockbar>
  </dockplace>
  <mdiclient name="client" left="36" top="56" width="596" height="328" style="NCS_EXTRIGHT|NCS_EXTBOTTOM"/>
</mdi>)";

// A bar whose screen's texts ask for more width at a larger font: its
// upright place's row grows across, and the place with it.
constexpr const char* kGrowMain = R"(<mdi name="main" left="0" top="0" width="640" height="420" text="Grow">
  <dockplace name="side" align="vert" left="0" top="0" width="20" height="328">
    <dockbar name="groups" left="0" top="0" width="60" height="120" text="Groups">
      <export name="content" left="0" top="0" width="60" height="120">
        <button name="eight" left="0" top="14" width="20" height="16" text="8"/>
        <button name="nine" left="20" top="14" width="20" height="16" text="9"/>
        <button name="ten" left="40" top="14" width="20" height="16" text="10"/>
      </export>
    </dockbar>
  </dockplace>
</mdi>)";

// The bars lie at top 200 and 240, well outside the 10 pixel high place, so none is docked on
// opening and a test can add them one by one. b2 is 30 high against 20 for the others, to show
// that a later bar leaves the row height alone, and own carries the style that demands a row to
// itself.
constexpr const char* kSpare = R"(<frame name="spare" left="10" top="10" width="420" height="300">
  <dockplace name="empty" left="0" top="0" width="410" height="10" style="NCS_EXTRIGHT"/>
  <dockbar name="b1" left="0" top="200" width="100" height="20"/>
  <dockbar name="b2" left="120" top="200" width="80" height="30"/>
  <dockbar name="b3" left="220" top="200" width="60" height="20"/>
  <dockbar name="own" left="300" top="200" width="50" height="20" style="NCS_EXTRIGHT"/>
  <dockbar name="named" left="0" top="240" width="70" height="20"/>
</frame>)";

// Has no resize style and no limits, so the size limits expected of it are its own 160 by 80. Its
// three tab stops are listed in the order Tab must visit them, and its value is what the state
// file test changes and reads back.
constexpr const char* kTool = R"(<flatbar name="tool" left="100" top="100" width="160" height="80" value="tool">
  <caption><cell name="title" left="0" top="0" width="160" height="14" style="NCS_EXTRIGHT" gdi="flatbar-caption"/>
  </caption>
  <button name="one" left="10" top="10" width="60" height="24" state="NST_TABSTOP" text="One"/>
  <button name="two" left="80" top="10" width="60" height="24" state="NST_TABSTOP" text="Two"/>
  <check name="three" left="10" top="40" width="130" height="20" state="NST_TABSTOP" text="Three"/>
</flatbar>)";

// The opposite of the flat bar above: it may be resized sideways between 100 and 300, names no
// height limits, and asks to be left out of the group save.
constexpr const char* kSizable = R"(<flatbar name="sizable" left="100" top="100" width="160" height="80"
    style="NCS_RESZHORI" min-width="100" max-width="300" exclude-scr="true"/>)";

// Dock requests and layout work may arrive as posted messages, so a test pumps before it looks at
// the outcome. The number of passes is fixed; nothing here detects work still pending after the
// fifth.
void PumpDock() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
}

// Gives "?" for an object without a node or a site, so a broken row shows up as a readable
// mismatch in a comparison instead of a crash. The string from get_Name belongs to the caller and
// is freed once converted.
std::string NameOf(IUnknown* control) {
  ux::ControlNode* node = ux::NodeOf(control);
  IUXSiteObject* site = node ? node->Site() : nullptr;
  if (!site) return "?";
  BSTR name = nullptr;
  site->get_Name(&name);
  std::string text = SjisFromBSTR(name);
  SysFreeString(name);
  return text;
}

// Holds one reference to the manager, one to the main frame and one to every screen that Open put
// in the list. A screen from Load belongs to the test that called it. The user folder is emptied
// before a test, so bar places saved by one test cannot move the bars of the next, while a test
// that closes and reopens a screen still finds its own state.
class Docking : public ::testing::Test {
 protected:
  // The files are written once for the suite, so a test that alters the program folder must put it
  // back before it ends. The two short screens at the end are the dialog and the child frame that
  // take over a floating bar in place of the flat bar.
  static void SetUpTestSuite() {
    uxtest::ProgramFolder& home = uxtest::DockHome();
    home.Write("scr/dockmain.zsx", kDockMain);
    home.Write("scr/growmain.zsx", kGrowMain);
    home.Write("scr/spare.zsx", kSpare);
    home.Write("scr/tool.zsx", kTool);
    home.Write("scr/sizable.zsx", kSizable);
    home.Write("scr/holder.zsx", "<dialog frame-size=\"0\" name=\"holder\" left=\"50\" top=\"50\" width=\"120\" height=\"60\"/>");
    home.Write("scr/child.zsx", "<frame name=\"child\" left=\"10\" top=\"10\" width=\"200\" height=\"100\"/>");
  }
  // The old state has to go before a screen is opened, since a screen reads its saved places when
  // it opens. Virtual screen 1 set here is the number the floating frame test later expects its
  // frame to lie on.
  void SetUp() override {
    fs::remove_all(uxtest::DockHome().Root() / "user");
    ux::SetUserDirectory((uxtest::DockHome().Root() / "user").string());
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    frames_->put_MDIFrame(VARIANT_TRUE);
    frames_->put_VirScreen(1);
  }
  void TearDown() override {
    for (IUnknown* screen : screens_) {
      // A test may have destroyed the window already, so the handle is checked before it is used.
      // The reference is dropped after the window is gone, which keeps the object alive while its
      // window closes.
      if (HWND window = ux::ControlWindow(screen); window && IsWindow(window)) DestroyWindow(window);
      screen->Release();
    }
    screens_.clear();
    CloseMain();
    MSG quit{};
    // A quit message left in the queue would be met by the next test's pumping. The filter runs
    // from WM_QUIT to WM_QUIT, so other messages are left alone.
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The moving window and the mouse capture outlast the fixture object. A test that stopped in
    // the middle of a drag would otherwise hand both to the next one.
    platform::EndSizeMove();
    ReleaseCapture();
    frames_->Release();
    ux::SetUserDirectory("");
  }

  // The file is given relative to the program folder. The caller owns the returned reference; the
  // pointer starts as null and the result code is not looked at, so callers test the pointer.
  IUnknown* Load(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    return object;
  }
  // The main frame whose upright place holds the bar of group buttons,
  // and the style manager that changes the font size.
  void OpenGrowMain(CUXDockPlace** side, CUXDockBar** groups, IUXMngGDI** gdi) {
    // An ASSERT in a helper returns from the helper only, and the test would run on with null
    // pointers. That is why the callers wrap this call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(OpenMain("scr\\growmain.zsx"), nullptr);
    *side = Place("side");
    *groups = Bar("groups");
    ASSERT_TRUE(*side && *groups);
    *gdi = ux::GdiManager();
    // The two place and bar pointers are borrowed from the screen, but the style manager comes
    // with a reference that both callers release at their end.
    ASSERT_NE(*gdi, nullptr);
  }
  // Opens the file and makes it the manager's main frame, which the flat bars opened afterwards
  // get as their owner window. The member holds a single reference, so call CloseMain before
  // opening a main frame a second time in one test.
  CUXWndMFrm* OpenMain(const char* file = "scr\\dockmain.zsx") {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    // The query adds the reference that the main frame member keeps until CloseMain; the one from
    // Load is dropped right after. The cast to the class is needed because the tests use
    // OwnWindow.
    IUXWndMFrm* frame = ux::Query<IUXWndMFrm>(object, IID_IUXWndMFrm);
    object->Release();
    main_ = static_cast<CUXWndMFrm*>(frame);
    if (!main_) return nullptr;
    IOleInPlaceActiveObject* active = ux::Query<IOleInPlaceActiveObject>(frame, IID_IOleInPlaceActiveObject);
    frames_->SetMainFrame(main_->OwnWindow(), active);
    if (active) active->Release();
    PumpDock();
    return main_;
  }
  // Does nothing when no main frame is open, so a test may close it early and TearDown can still
  // call it. The window goes while the reference is held, then the manager is told that there is
  // no main frame, so it does not keep the handle of a destroyed window.
  void CloseMain() {
    if (!main_) return;
    if (HWND window = main_->OwnWindow()) DestroyWindow(window);
    main_->Release();
    main_ = nullptr;
    frames_->SetMainFrame(nullptr, nullptr);
    PumpDock();
  }
  // Passes the reference to the list, so the returned pointer must not be released by the caller.
  // The list keeps the order of opening, and the flat bar test relies on that when it takes the
  // first entry.
  IUnknown* Open(const char* file) {
    IUnknown* object = Load(file);
    if (object) screens_.push_back(object);
    PumpDock();
    return object;
  }
  // Returns a borrowed pointer: the lookup's references are all given back and the screen's own
  // keeps the control alive. Null means that the name was not found or that the control is of
  // another class than T, because the last step is a dynamic_cast.
  template <class T>
  static T* Find(IUnknown* scope, const char* name) {
    IUXControl* control = ux::Query<IUXControl>(scope, IID_IUXControl);
    if (!control) return nullptr;
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    control->GetCtrl(text, &found);
    SysFreeString(text);
    control->Release();
    if (!found) return nullptr;
    IUXControl* it = ux::Query<IUXControl>(found, IID_IUXControl);
    found->Release();
    if (!it) return nullptr;
    it->Release();  // the screen holds it
    return dynamic_cast<T*>(it);
  }
  // Without a scope the name is looked up in the main frame, so bars of other screens need their
  // screen passed in.
  CUXDockBar* Bar(const char* name, IUnknown* scope = nullptr) { return Find<CUXDockBar>(scope ? scope : main_, name); }
  CUXDockPlace* Place(const char* name, IUnknown* scope = nullptr) {
    return Find<CUXDockPlace>(scope ? scope : main_, name);
  }
  // The rows of a place by the names of their bars.
  static std::vector<std::vector<std::string>> Rows(IUXDockPlace* place) {
    std::vector<std::vector<std::string>> rows;
    LONG count = 0;
    place->GetRowCount(&count);
    for (LONG i = 0; i < count; ++i) {
      // The row is added before its bars are asked for, so a row without bars stays visible as {}.
      // The tests depend on it: a bar put in the fifth band of an empty place must read as four
      // empty rows and then its own.
      rows.emplace_back();
      IEnumUnknown* list = nullptr;
      if (place->GetDockBarEnum(i, &list) != S_OK) continue;
      // Next returns S_OK only when it delivered the one item asked for, which ends the loop after
      // the last bar. The item is released in the loop's step, after its name has been read.
      for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release())
        rows.back().push_back(NameOf(item));
      list->Release();
    }
    return rows;
  }
  // A bar's window rectangle in its place's (its parent's) client
  // coordinates.
  static RECT InParent(IUnknown* control) {
    // Converts both corners, so the result can be compared with the left and top of the screen
    // files. The parent is whatever window holds the bar now: the place while docked, the frame
    // while floating.
    HWND window = ux::ControlWindow(control);
    RECT r{};
    GetWindowRect(window, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(GetParent(window), &a);
    ScreenToClient(GetParent(window), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  static RECT ScreenRect(IUnknown* control) {
    RECT r{};
    GetWindowRect(ux::ControlWindow(control), &r);
    return r;
  }
  // The user's hand on a bar: the cursor goes to a point of the bar (its
  // client coordinates) and the bar hears the button go down there.
  static POINT Press(CUXDockBar* bar, LONG x, LONG y) {
    // Returns the press point in screen coordinates. Later moves are given as offsets from it,
    // which stay valid while the bar itself moves under the cursor.
    HWND window = bar->OwnWindow();
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    return screen;
  }
  static void MoveTo(CUXDockBar* bar, POINT screen, WPARAM keys = MK_LBUTTON) {
    // The client point is worked out anew for each move, since the bar may have moved since the
    // last one. It can be negative: -11 is packed as 65525, which a signed 16 bit reading turns
    // back into -11.
    HWND window = bar->OwnWindow();
    SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    ScreenToClient(window, &client);
    SendMessage(window, WM_MOUSEMOVE, keys, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  }
  // Sends 0, 0 as the position, so where a bar ends up is decided by the last MoveTo and not by
  // the release.
  static void Release(CUXDockBar* bar) { SendMessage(bar->OwnWindow(), WM_LBUTTONUP, 0, 0); }
  static LONG Style(IUXDockBar* bar) {
    LONG style = 0;
    bar->get_DockbarStyle(&style);
    return style;
  }
  static std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
  }
  // Pulls the bar off the top of its place (it must be alone in the first
  // row); the floating frame, the caption drag it began already ended.
  HWND Float(CUXDockBar* bar) {
    // The point 4, 14 lies in the grip of a horizontal bar, halfway down its 28 pixels. The place
    // is measured now because it is still the bar's parent; after the move the parent is the
    // frame.
    const POINT start = Press(bar, 4, 14);
    RECT place{};
    GetWindowRect(GetParent(bar->OwnWindow()), &place);
    MoveTo(bar, POINT{start.x + 10, place.top - 25});
    PumpDock();
    // Asked again after the pumping, when the bar has changed parents. If the bar did not float,
    // this is still the place, so callers check the window class before they go on. The button
    // release ends the drag of the frame, which would otherwise still be running when the test
    // moves it.
    HWND frame = GetParent(bar->OwnWindow());
    SendMessage(frame, WM_LBUTTONUP, 0, 0);
    return frame;
  }

  IUXMngFrame* frames_ = nullptr;
  CUXWndMFrm* main_ = nullptr;
  std::vector<IUnknown*> screens_;
};

TEST_F(Docking, TheFirstBarFixesTheRowHeightAndEachPlaceSizesItselfToItsRows) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXDockPlace* top = Place("top");
  CUXDockPlace* side = Place("side");
  ASSERT_TRUE(top && side);
  EXPECT_EQ(Rows(top), (std::vector<std::vector<std::string>>{{"orders", "rates"}, {"news"}}));
  LONG height = 0;
  top->GetRowHeight(&height);
  EXPECT_EQ(height, 28);
  RECT r{};
  GetClientRect(top->OwnWindow(), &r);
  // 2 * 28 = 56, in place of the 20 that the screen file gives the place.
  EXPECT_EQ(r.bottom, 56) << "two rows of the first bar's height";
  EXPECT_EQ(InParent(Bar("rates")).left, 220);
  // The file says 30, but a bar takes the top of its row: 30 / 28 gives row 1, and row 1 starts at
  // 28.
  EXPECT_EQ(InParent(Bar("news")).top, 28);
  // Upright: the bars run downwards, the row thickness is the first bar's
  // width, and every bar takes it.
  EXPECT_EQ(Rows(side), (std::vector<std::vector<std::string>>{{"tools", "pens"}}));
  side->GetRowHeight(&height);
  EXPECT_EQ(height, 34);
  GetClientRect(side->OwnWindow(), &r);
  EXPECT_EQ(r.right, 34);
  EXPECT_EQ(InParent(Bar("pens")).top, 120);
  SHORT align = 0;
  Bar("tools")->get_DockbarAlign(&align);
  EXPECT_EQ(align, DOCK_VERT);
  Bar("orders")->get_DockbarAlign(&align);
  EXPECT_EQ(align, DOCK_HORI);
  // The attribute must be "vert" in full, in any letter case.
  struct Case {
    const char* align;
    LONG code;
  };
  // Opens a new copy of the screen for each case, so the orientation set by one case cannot pass
  // for the result of the next. "vertical" must stay horizontal, which rules out a comparison of
  // the first letters only.
  for (const Case& c : {Case{"VERT", DOCK_VERT}, Case{"vertical", DOCK_HORI}, Case{"", DOCK_HORI}}) {
    CUXDockPlace* place = Place("empty", Open("scr\\spare.zsx"));
    ASSERT_NE(place, nullptr);
    place->LoadParam(const_cast<char*>("align"), const_cast<char*>(c.align), nullptr);
    EXPECT_EQ(place->Layout().Code(), c.code) << c.align;
  }
}

TEST_F(Docking, AddingBarsMakesTheRowsItNeeds) {
  IUnknown* spare = Open("scr\\spare.zsx");
  CUXDockPlace* place = Place("empty", spare);
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(Rows(place).size(), 0u);
  // Bars that name no place and lie in none stay where they were made.
  IUXDockPlace* nowhere = nullptr;
  EXPECT_EQ(Bar("b1", spare)->GetDockPlace(&nowhere), S_FALSE);
  EXPECT_EQ(InParent(Bar("b2", spare)).top, 200);
  // Flag 1 in the fifth band of an empty place: five rows, the bar in the
  // last; the first bar fixes the height, later ones of another height
  // do not change it.
  place->AddDockBar(Bar("b1", spare), 10, 4 * 20 + 5, 1);
  // Traced: y is 4 * 20 + 5 = 85, and with the 20 pixel height of b1 that is band 4, the fifth.
  // The place then needs 5 * 20 = 100 pixels.
  LONG height = 0;
  place->GetRowHeight(&height);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(Rows(place), (std::vector<std::vector<std::string>>{{}, {}, {}, {}, {"b1"}}));
  RECT r{};
  GetClientRect(place->OwnWindow(), &r);
  EXPECT_EQ(r.bottom, 100);
  place->AddDockBar(Bar("b2", spare), 150, 4 * 20 + 2, 1);
  place->GetRowHeight(&height);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(Rows(place).back(), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(InParent(Bar("b2", spare)).left, 150);
  // Flag 2 at row 0 of a place whose first row holds bars: a new first row.
  place->AddDockBar(Bar("b3", spare), 10, 5, 1);
  // y 5 lies in band 0, one of the empty rows the first add made. Flag 1 puts the bar into that
  // row, so the count stays at five.
  EXPECT_EQ(Rows(place).front(), std::vector<std::string>{"b3"});
  // The same y with flag 2 finds b3 in row 0 and opens a new row ahead of it, which makes six. The
  // rows that were never filled are still counted.
  place->AddDockBar(Bar("named", spare), 100, 5, 2);
  EXPECT_EQ(Rows(place).size(), 6u);
  EXPECT_EQ(Rows(place)[0], std::vector<std::string>{"named"});
  EXPECT_EQ(Rows(place)[1], std::vector<std::string>{"b3"});
  // A bar of its own row (NCS_EXTRIGHT) sits at the row start and shares
  // with nobody.
  CUXDockBar* own = Bar("own", spare);
  EXPECT_EQ(Style(own), DBS_OWNROW);
  // x 200 is ignored for such a bar: it starts at 0. Even flag 1, which joined a row above, gives
  // it a new one here because row 0 holds another bar.
  place->AddDockBar(own, 200, 5, 1);
  EXPECT_EQ(Rows(place)[0], std::vector<std::string>{"own"});
  EXPECT_EQ(InParent(own).left, 0);
  // b1 is added without being removed first. It leaves the row it shared with b2, which shows
  // below: one removal succeeds and a second is refused, so no other row still held it.
  place->AddDockBar(Bar("b1", spare), 300, 5, 0);
  EXPECT_EQ(Rows(place)[0], std::vector<std::string>{"b1"}) << "nobody joins the own row";
  EXPECT_EQ(Rows(place)[1], std::vector<std::string>{"own"});
  // Removing: a bar no row holds is refused; an emptied row goes.
  const size_t rows = Rows(place).size();
  EXPECT_EQ(place->RemoveDockBar(Bar("b1", spare)), S_OK);
  EXPECT_EQ(Rows(place).size(), rows - 1);
  EXPECT_EQ(place->RemoveDockBar(Bar("b1", spare)), S_FALSE);
  IEnumUnknown* none = nullptr;
  // A row index past the end and a null out pointer are both answered with S_FALSE, so a caller
  // can probe for rows without knowing the count.
  EXPECT_EQ(place->GetDockBarEnum(99, &none), S_FALSE);
  EXPECT_EQ(place->GetDockBarEnum(0, nullptr), S_FALSE);
  // A bar that goes leaves its row first.
  place->AddDockBar(Bar("b2", spare), 0, 5, 2);
  ASSERT_EQ(Rows(place)[0], std::vector<std::string>{"b2"});
  // Destroys the bar while a row still lists it. The row must drop it first, or the place would go
  // on handing out a bar that no longer exists.
  ux::NodeOf(Bar("b2", spare))->Site()->DestroyChild();
  EXPECT_NE(Rows(place)[0], std::vector<std::string>{"b2"});
}

TEST_F(Docking, TheGripDragMovesABarInItsRowAndBetweenRows) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXDockPlace* top = Place("top");
  CUXDockBar* rates = Bar("rates");
  ASSERT_TRUE(top && rates);
  // The bar stands at 220 in row 0, so the press is at 224, 14 of the place. While nothing is in
  // the way, the bar's left edge is 220 plus the horizontal offset from here.
  const POINT start = Press(rates, 4, 14);
  // Within the drag rectangle nothing moves yet.
  MoveTo(rates, POINT{start.x + 2, start.y});
  EXPECT_FALSE(rates->Dragging());
  EXPECT_EQ(InParent(rates).left, 220);
  // The offsets count from the press point and not from the previous step; the rows and the
  // position are those expected after the move.
  struct Step {
    LONG dx, dy;
    WPARAM keys;
    std::vector<std::vector<std::string>> rows;
    LONG left, top;
    const char* what;
  };
  // The steps build on one another and cannot be reordered. With dy 20 the cursor is at 34, past
  // the 28 pixel band. dy 30 is only 10 further and changes nothing, dy 50 is 30 further and does.
  // In the last two the bar would start at -30 and -31, so its right edge would be at 120 and 119;
  // the 240 wide news has its middle at 120, and one pixel decides between stopping at 240 and
  // hopping to 0.
  const std::vector<Step> steps = {
      {30, 0, MK_LBUTTON, {{"orders", "rates"}, {"news"}}, 250, 0, "along the row"},
      {60, 0, MK_LBUTTON | MK_SHIFT, {{"orders", "rates"}, {"news"}}, 250, 0, "Shift held: the bar stays"},
      {30, 10, MK_LBUTTON, {{"orders", "rates"}, {"news"}}, 250, 0, "inside its band"},
      {30, 20, MK_LBUTTON, {{"orders"}, {"rates"}, {"news"}}, 250, 28, "below its band: a row of its own"},
      {30, 30, MK_LBUTTON, {{"orders"}, {"rates"}, {"news"}}, 250, 28, "less than 15 pixels since the change"},
      {30, 50, MK_LBUTTON, {{"orders"}, {"news", "rates"}}, 250, 28, "alone: it joins the next row"},
      {-250, 50, MK_LBUTTON, {{"orders"}, {"news", "rates"}}, 240, 28, "pushed back to its neighbour"},
      {-251, 50, MK_LBUTTON, {{"orders"}, {"rates", "news"}}, 0, 28, "far ahead of its neighbour: it hops past"},
  };
  for (const Step& s : steps) {
    MoveTo(rates, POINT{start.x + s.dx, start.y + s.dy}, s.keys);
    EXPECT_TRUE(rates->Dragging()) << s.what;
    EXPECT_EQ(Rows(top), s.rows) << s.what;
    EXPECT_EQ(InParent(rates).left, s.left) << s.what;
    EXPECT_EQ(InParent(rates).top, s.top) << s.what;
  }
  Release(rates);
  EXPECT_FALSE(rates->Dragging());
  // A press outside the grip starts no drag.
  Press(Bar("orders"), 40, 14);
  // The press was at x 40, beyond the 10 pixel grip, so even a long move must not be taken for a
  // drag.
  MoveTo(Bar("orders"), POINT{start.x + 100, start.y + 100});
  EXPECT_FALSE(Bar("orders")->Dragging());
  Release(Bar("orders"));
}

// A lone bar that may not join the next row (its first bar keeps a row of
// its own) gets a new row beyond it; a narrower place pulls an overhanging
// bar back inside.
TEST_F(Docking, OwnRowsAreNeverJoinedAndANarrowerPlacePullsItsBarsIn) {
  IUnknown* spare = Open("scr\\spare.zsx");
  CUXDockPlace* place = Place("empty", spare);
  CUXDockBar* own = Bar("own", spare);
  CUXDockBar* b1 = Bar("b1", spare);
  ASSERT_TRUE(place && own && b1);
  place->AddDockBar(own, 0, 0, 1);
  // own is 20 high and fixes the row height, so y 25 is band 1 and b1 gets a second row below it.
  place->AddDockBar(b1, 10, 25, 0);
  ASSERT_EQ(Rows(place), (std::vector<std::vector<std::string>>{{"own"}, {"b1"}}));
  // b1 starts at 20, so the cursor is at 30. Up 14 it stands at 16, already in the band of own,
  // yet short of the 15 pixels a row change needs. Up 16 passes that, and since own shares with
  // nobody, b1 gets a new row ahead of it while its emptied row goes.
  const POINT start = Press(b1, 4, 10);
  MoveTo(b1, POINT{start.x, start.y - 14});
  EXPECT_EQ(Rows(place), (std::vector<std::vector<std::string>>{{"own"}, {"b1"}})) << "14 pixels change no row";
  MoveTo(b1, POINT{start.x, start.y - 16});
  EXPECT_EQ(Rows(place), (std::vector<std::vector<std::string>>{{"b1"}, {"own"}}));
  Release(b1);

  ASSERT_NE(OpenMain(), nullptr);
  CUXDockPlace* top = Place("top");
  // rates spans 220 to 370 and overhangs the new width by 10, so it moves to 210 to 360. orders
  // ends at 200 and need not give way.
  SetWindowPos(top->OwnWindow(), nullptr, 0, 0, 360, 56, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(InParent(Bar("rates")).right, 360) << "pulled back inside";
  EXPECT_EQ(InParent(Bar("orders")).left, 0);
  // A full row stays as it is.
  SetWindowPos(top->OwnWindow(), nullptr, 0, 0, 300, 56, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The two bars need 200 + 150 = 350 pixels and the place now has 300, so pulling rates in would
  // lay it over orders. It keeps its position and overhangs.
  EXPECT_EQ(InParent(Bar("rates")).right, 360);
}

TEST_F(Docking, APulledOffBarFloatsInTheFlatBarAndDocksAgainOverAPlace) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXDockPlace* top = Place("top");
  CUXDockBar* news = Bar("news");
  CUXDockBar* orders = Bar("orders");
  ASSERT_TRUE(top && news && orders);
  // Alone in the last row, pulled down less than 20 pixels past the place:
  // it stays.
  POINT start = Press(news, 4, 14);
  RECT place = ScreenRect(top);
  MoveTo(news, POINT{start.x, place.bottom + 15});
  EXPECT_EQ(Rows(top).size(), 2u);
  Release(news);
  // A lone bar in the first row pulled 25 pixels above the place floats.
  top->RemoveDockBar(Bar("rates"));
  // Moves rates down to the second row (30 / 28 = 1), because Float needs orders alone in the
  // first one.
  top->AddDockBar(Bar("rates"), 10, 30, 0);
  ASSERT_EQ(Rows(top), (std::vector<std::vector<std::string>>{{"orders"}, {"news", "rates"}}));
  HWND frame = Float(orders);
  EXPECT_EQ(ClassOf(frame), kFlatbarClass);
  EXPECT_TRUE(GetWindowLong(frame, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(frame, GW_OWNER), main_->OwnWindow());
  char title[64] = {};
  GetWindowTextA(frame, title, sizeof title);
  EXPECT_STREQ(title, "Orders");
  EXPECT_EQ(Rows(top), (std::vector<std::vector<std::string>>{{"news", "rates"}}));
  EXPECT_TRUE(Style(orders) & DBS_FLOATING);
  IUXDockPlace* none = nullptr;
  EXPECT_EQ(orders->GetDockPlace(&none), S_FALSE);
  EXPECT_FALSE(orders->HitGrip(4, 14)) << "a floating bar has no grip";
  RECT client{};
  GetClientRect(frame, &client);
  // The frame's client area is exactly the bar, 200 by 28, whatever size the floating screen had
  // before.
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 28);
  IUXFrameBase* flat = nullptr;
  orders->GetFlatWindow(&flat);
  ASSERT_NE(flat, nullptr);
  IUXFrameBase* again = nullptr;
  // Each call hands out a reference of its own even though the frame is the same, which is why
  // both pointers are released further down.
  orders->GetFlatWindow(&again);
  EXPECT_EQ(again, flat) << "the bar keeps its floating frame";
  IUXDockBar* held = nullptr;
  EXPECT_EQ(flat->GetDockBar(&held), S_OK);
  EXPECT_EQ(held, static_cast<IUXDockBar*>(orders));
  if (held) held->Release();
  // Over the upright place the flat bar stays: the orientations differ.
  const RECT side = ScreenRect(Place("side"));
  // The cursor is set before the window moves, because the move is what makes the frame look for a
  // place, and it looks under the cursor.
  SetCursorPos(side.left + 10, side.top + 40);
  SetWindowPos(frame, nullptr, side.left, side.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLong(frame, GWL_STYLE) & WS_VISIBLE);
  // A point 9 pixels outside the place still finds it, so a place catches bars a little beyond its
  // edge; a point 300 pixels away finds none.
  EXPECT_EQ(ux::FindDockPlaceAt(side.left - 9, side.top + 40), static_cast<IUXDockPlace*>(Place("side")));
  EXPECT_EQ(ux::FindDockPlaceAt(side.left + 300, side.bottom + 300), nullptr);
  // Moved with the cursor over the flat place: docked in a new first row
  // under the cursor, the flat bar hidden.
  place = ScreenRect(top);
  SetCursorPos(place.left + 300, place.top + 5);
  // The frame goes to 296, -9 of the place while the cursor is at 300, 5. The cursor is then at 4,
  // 14 of the frame, the point where the bar was first gripped, and the docked bar must start at
  // 300 - 4 = 296.
  SetWindowPos(frame, nullptr, place.left + 296, place.top - 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLong(frame, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(GetParent(orders->OwnWindow()), top->OwnWindow());
  EXPECT_FALSE(Style(orders) & DBS_FLOATING);
  EXPECT_EQ(Rows(top), (std::vector<std::vector<std::string>>{{"orders"}, {"news", "rates"}}));
  EXPECT_EQ(InParent(orders).left, 296);
  EXPECT_EQ(flat->GetDockBar(&held), S_FALSE);
  flat->Release();
  again->Release();
  // The drag goes on in the place: the drag requests posted by the dock.
  PumpDock();
  // The grip offset survives the docking: 330 - 4 = 326.
  MoveTo(orders, POINT{place.left + 330, place.top + 5});
  EXPECT_EQ(InParent(orders).left, 326);
  Release(orders);
}

TEST_F(Docking, DockedAndFloatingBarsComeBackWhereTheyWereLeft) {
  ASSERT_NE(OpenMain(), nullptr);
  // rates moved along its row; orders floating at (300, 200).
  const POINT start = Press(Bar("rates"), 4, 14);
  MoveTo(Bar("rates"), POINT{start.x + 40, start.y});
  Release(Bar("rates"));
  Place("top")->RemoveDockBar(Bar("news"));
  Place("top")->AddDockBar(Bar("news"), 0, 60, 1);
  // With news taken out, its row is gone. Put back at y 60 with flag 1 it asks for band 2 (60 /
  // 28), so an empty row is made between.
  ASSERT_EQ(Rows(Place("top")), (std::vector<std::vector<std::string>>{{"orders", "rates"}, {}, {"news"}}));
  Place("top")->RemoveDockBar(Bar("rates"));
  // Goes into the empty second row, which leaves orders alone in the first, as Float needs. The
  // earlier press at x 4 of the bar still counts as its grip offset, so x 260 becomes 260 - 4 =
  // 256.
  Place("top")->AddDockBar(Bar("rates"), 260, 30, 1);
  HWND frame = Float(Bar("orders"));
  ASSERT_EQ(ClassOf(frame), kFlatbarClass);
  SetWindowPos(frame, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const auto rows = Rows(Place("top"));
  const RECT rates = InParent(Bar("rates"));
  ASSERT_EQ(rates.left, 256) << "added under the cursor's grip on the bar";
  // Closing the main frame is what saves the bars' places, so the expected rows and rectangle are
  // read before this line. After it the old bar pointers are no longer good, and each bar is
  // looked up again by name.
  CloseMain();
  EXPECT_FALSE(IsWindow(frame)) << "the floating frame goes with its bar";
  ASSERT_NE(OpenMain(), nullptr);
  EXPECT_EQ(Rows(Place("top")), rows);
  EXPECT_EQ(InParent(Bar("rates")).left, rates.left);
  // Floating orders removed its row, so rates moved up to the first row and news to the second, at
  // 28. The same two rows must come back.
  EXPECT_EQ(InParent(Bar("rates")).top, 0);
  EXPECT_EQ(InParent(Bar("news")).top, 28);
  CUXDockBar* orders = Bar("orders");
  EXPECT_TRUE(orders->SavedFloating());
  HWND reopened = GetParent(orders->OwnWindow());
  EXPECT_EQ(ClassOf(reopened), kFlatbarClass);
  RECT r{};
  GetWindowRect(reopened, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(platform::SizeMoveWindow(), nullptr) << "a bar that opens floating is no drag of the user's";
  // A named place that is gone: the bar docks in the place it lies in.
  EXPECT_EQ(Bar("news")->SavedDock(), "top");
}

TEST_F(Docking, AMissingFloatingScreenLeavesTheBarWhereItWas) {
  ASSERT_NE(OpenMain(), nullptr);
  uxtest::DockHome().Write("scr/lib/FlatWnd.zsx.keep", uxtest::DockHome().Read("scr/lib/FlatWnd.zsx"));
  // The floating screen is shared by the suite and is renamed back at the end of this test. The
  // checks until then are EXPECTs on purpose of reaching that line: an ASSERT would return early
  // and leave the later tests without the file.
  fs::remove(uxtest::DockHome().Root() / "scr" / "lib" / "FlatWnd.zsx");
  CUXDockBar* orders = Bar("orders");
  Place("top")->RemoveDockBar(Bar("rates"));
  Place("top")->AddDockBar(Bar("rates"), 10, 30, 0);
  const POINT start = Press(orders, 4, 14);
  RECT place = ScreenRect(Place("top"));
  MoveTo(orders, POINT{start.x, place.top - 25});
  PumpDock();
  // The bar keeps its window in the place, so it does not vanish, although it has left its row and
  // the place no longer lists it.
  EXPECT_EQ(GetParent(orders->OwnWindow()), Place("top")->OwnWindow());
  EXPECT_EQ(Rows(Place("top")), (std::vector<std::vector<std::string>>{{"news", "rates"}}));
  IUXFrameBase* flat = nullptr;
  // The call succeeds even though there is no frame, so the pointer has to be tested and not the
  // result alone.
  EXPECT_EQ(orders->GetFlatWindow(&flat), S_OK);
  EXPECT_EQ(flat, nullptr);
  fs::rename(uxtest::DockHome().Root() / "scr" / "lib" / "FlatWnd.zsx.keep",
             uxtest::DockHome().Root() / "scr" / "lib" / "FlatWnd.zsx");
}

// A bar's floating frame made by the program (a bar floated by a mode,
// not dragged) shows only with the bar in it and takes no activation: the
// main window stays active, as a window manager would otherwise make the
// frame active later and close a menu the user opened meanwhile.
TEST_F(Docking, AFloatingFrameMadeForABarShowsWithItAndLeavesTheActiveWindow) {
  ASSERT_NE(OpenMain(), nullptr);
  const HWND main = main_->OwnWindow();
  // The main window is made active explicitly and checked, so that finding it active later says
  // something about the floating frame and not about how the test began.
  SetActiveWindow(main);
  ASSERT_EQ(GetActiveWindow(), main);
  CUXDockBar* news = Bar("news");
  IUXFrameBase* flat = nullptr;
  ASSERT_EQ(news->GetFlatWindow(&flat), S_OK);
  ASSERT_NE(flat, nullptr);
  const HWND frame = ux::ControlWindow(flat);
  EXPECT_FALSE(GetWindowLong(frame, GWL_STYLE) & WS_VISIBLE) << "empty, the frame is not shown";
  EXPECT_EQ(GetActiveWindow(), main);
  // It lies on the virtual screen shown, as a screen the user opens.
  IUXGateWay* gate = ux::Query<IUXGateWay>(flat, IID_IUXGateWay);
  ASSERT_NE(gate, nullptr);
  LONG screen = 0;
  gate->get_Virtual(&screen);
  gate->Release();
  EXPECT_EQ(screen, 1);
  // The bar is taken out of its place first, as the program does when it floats a bar without a
  // drag; the row would otherwise still list it.
  Place("top")->RemoveDockBar(news);
  EXPECT_EQ(flat->SetDockBar(0, news), S_OK);
  PumpDock();
  // Handing a bar to a frame begins a drag of that frame, and the pumped messages carry it. The
  // button release ends it, so the frame stands still for the checks.
  SendMessage(frame, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(GetWindowLong(frame, GWL_STYLE) & WS_VISIBLE) << "the frame shows with the bar";
  EXPECT_EQ(GetActiveWindow(), main) << "the main window stays active";
  flat->Release();
}

// The dialog frame and the MDI child frame hold a floating bar as the
// flat bar does, and let it go over a place that takes it.
TEST_F(Docking, EveryFrameFloatsABarAndDocksItAgainWhenMovedOverAPlace) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXDockPlace* top = Place("top");
  // The second frame takes the same bar, so the round for the first must end with news docked in
  // the place again.
  for (const char* file : {"scr\\holder.zsx", "scr\\child.zsx"}) {
    IUXFrameBase* frame = ux::Query<IUXFrameBase>(Open(file), IID_IUXFrameBase);
    ASSERT_NE(frame, nullptr) << file;
    HWND window = ux::ControlWindow(frame);
    CUXDockBar* news = Bar("news");
    top->RemoveDockBar(news);
    IUXDockBar* held = nullptr;
    EXPECT_EQ(frame->GetDockBar(&held), S_FALSE) << file;
    // The cursor goes away from the places before the frame receives the bar, as a frame that
    // moves with the cursor over a matching place would give the bar up at once.
    SetCursorPos(400, 300);
    news->SetDragOffset(5, 6);
    EXPECT_EQ(frame->SetDockBar(0, news), S_OK) << file;
    PumpDock();
    SendMessage(window, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetParent(news->OwnWindow()), window) << file;
    EXPECT_TRUE(Style(news) & DBS_FLOATING) << file;
    ASSERT_EQ(frame->GetDockBar(&held), S_OK) << file;
    EXPECT_EQ(held, static_cast<IUXDockBar*>(news)) << file;
    held->Release();
    RECT client{};
    GetClientRect(window, &client);
    // The files give these frames 120 by 60 and 200 by 100; both must end up with the 240 by 28 of
    // the bar.
    EXPECT_EQ(client.right, 240) << file << ": sized around the bar";
    EXPECT_EQ(client.bottom, 28) << file;
    const RECT place = ScreenRect(top);
    SetCursorPos(place.left + 100, place.top + 14);
    SetWindowPos(window, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(GetParent(news->OwnWindow()), top->OwnWindow()) << file;
    EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_VISIBLE) << file;
    EXPECT_EQ(frame->GetDockBar(&held), S_FALSE) << file;
    PumpDock();
    // After docking, the drag continues in the place, so it is ended here before the next round
    // uses the bar.
    Release(news);
    frame->Release();
  }
}

TEST_F(Docking, TheGripShowsTheSizeAllCursorOnlyWhereItIs) {
  ASSERT_NE(OpenMain(), nullptr);
  struct Case {
    const char* bar;
    LONG x, y;
    bool grip;
  };
  // The grip is the first 10 pixels, counted from the left on a horizontal bar and from the top on
  // an upright one. So 9 is inside and 10 is outside, and for tools the y decides, whatever the x.
  for (const Case& c : {Case{"orders", 0, 14, true}, Case{"orders", 9, 27, true}, Case{"orders", 10, 14, false},
                        Case{"tools", 14, 0, true}, Case{"tools", 14, 9, true}, Case{"tools", 4, 10, false}}) {
    CUXDockBar* bar = Bar(c.bar);
    EXPECT_EQ(bar->HitGrip(c.x, c.y), c.grip) << c.bar << " " << c.x << "," << c.y;
    // Puts the arrow back before each case; a size-all cursor left by the case before would hide a
    // bar that sets none.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    SendMessage(bar->OwnWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    EXPECT_EQ(GetCursor() == LoadCursor(nullptr, IDC_SIZEALL), c.grip) << c.bar << " " << c.x << "," << c.y;
  }
}

TEST_F(Docking, AFlatBarScreenKeepsItsSizeLimitsAndTabsThroughItsControls) {
  ASSERT_NE(OpenMain(), nullptr);
  struct Case {
    const char* file;
    LONG limits[4];  // max width, max height, min width, min height
    VARIANT_BOOL grouped;
  };
  // The first bar cannot be resized, so its largest and smallest size are its own. The second
  // takes its widths from the file and reports -1 for both heights, which the file leaves out. The
  // order matters too: the Tab part below takes the first screen opened.
  for (const Case& c : {Case{"scr\\tool.zsx", {160, 80, 160, 80}, VARIANT_TRUE},
                        Case{"scr\\sizable.zsx", {300, -1, 100, -1}, VARIANT_FALSE}}) {
    IUnknown* screen = Open(c.file);
    IUXWndFlatbar* bar = ux::Query<IUXWndFlatbar>(screen, IID_IUXWndFlatbar);
    ASSERT_NE(bar, nullptr) << c.file;
    HWND window = ux::ControlWindow(bar);
    EXPECT_EQ(ClassOf(window), kFlatbarClass);
    EXPECT_EQ(GetWindow(window, GW_OWNER), main_->OwnWindow());
    LONG value = 0;
    bar->get_MaxWidth(&value);
    EXPECT_EQ(value, c.limits[0]) << c.file;
    bar->get_MaxHeight(&value);
    EXPECT_EQ(value, c.limits[1]) << c.file;
    bar->get_MinWidth(&value);
    EXPECT_EQ(value, c.limits[2]) << c.file;
    bar->get_MinHeight(&value);
    EXPECT_EQ(value, c.limits[3]) << c.file;
    MINMAXINFO info{};
    info.ptMaxTrackSize = {32767, 32767};
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, c.limits[2]) << c.file;
    VARIANT_BOOL save = VARIANT_FALSE;
    bar->QueryGroupSave(&save);
    EXPECT_EQ(save, c.grouped) << c.file;
    bar->Release();
  }
  // Tab goes from tab stop to tab stop and around.
  auto* tool = static_cast<CUXWndFlatbar*>(ux::Query<IUXWndFlatbar>(screens_[0], IID_IUXWndFlatbar));
  ASSERT_NE(tool, nullptr);
  std::vector<std::string> seen;
  // Hands the key straight to the bar's message filter instead of posting it, so the result is
  // there on return and does not depend on which window has the focus.
  auto key = [&](WPARAM code) {
    MSG down{};
    down.hwnd = tool->OwnWindow();
    down.message = WM_KEYDOWN;
    down.wParam = code;
    return tool->PreTranslateMsg(&down);
  };
  // Six presses over three stops go around twice. The first must land on one, and the last leaves
  // the focus on three, the check box that the Space key below has to toggle.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(key(VK_TAB), S_OK);
    IUXControl* focused = tool->FocusedControl();
    seen.push_back(focused ? NameOf(focused) : "<none>");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "one", "two", "three"}));
  // Space is the bar's own window's first: the focused check box takes it.
  IUXCtlCheck* three = ux::Query<IUXCtlCheck>(tool->FocusedControl(), IID_IUXCtlCheck);
  ASSERT_NE(three, nullptr);
  key(VK_SPACE);
  VARIANT_BOOL checked = VARIANT_FALSE;
  three->get_Checked(&checked);
  EXPECT_NE(checked, VARIANT_FALSE);
  three->Release();
  tool->Release();
}

// A flat bar's state file keeps its value; it always opens where its
// screen file places it.
TEST_F(Docking, AFlatBarKeepsItsValueButNoPlacement) {
  // Uses Load and not Open, because this test destroys the screen and drops its references itself;
  // the list must not hold a window that is already gone.
  IUnknown* screen = Load("scr\\tool.zsx");
  ASSERT_NE(screen, nullptr);
  IUXControl* tool = ux::Query<IUXControl>(screen, IID_IUXControl);
  screen->Release();
  BSTR value = SysAllocStringSjis("changed");
  tool->put_Value(value);
  SysFreeString(value);
  HWND window = ux::ControlWindow(tool);
  SetWindowPos(window, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The state is written when the window is destroyed, so the new value and position are set
  // before this and the file is looked for after it.
  DestroyWindow(window);
  tool->Release();
  PumpDock();
  EXPECT_TRUE(fs::exists(uxtest::DockHome().Root() / "user" / "scr" / "tool.ssv"));
  IUnknown* again = Open("scr\\tool.zsx");
  ASSERT_NE(again, nullptr);
  IUXControl* reopened = ux::Query<IUXControl>(again, IID_IUXControl);
  BSTR kept = nullptr;
  reopened->get_Value(&kept);
  EXPECT_EQ(SjisFromBSTR(kept), "changed");
  SysFreeString(kept);
  // Back at the 100, 100 of the screen file and not at the 321, 234 it was moved to, although the
  // value came back from the same closing.
  RECT r = ScreenRect(reopened);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  reopened->Release();
}

TEST_F(Docking, AnUprightRowGrowsAcrossWithItsBarsTextsAndComesBack) {
  CUXDockPlace* side = nullptr;
  CUXDockBar* groups = nullptr;
  IUXMngGDI* gdi = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenGrowMain(&side, &groups, &gdi));
  const auto thickness = [&] {
    LONG height = 0;
    side->GetRowHeight(&height);
    return height;
  };
  const auto width = [](HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r.right;
  };
  const LONG small = thickness();
  EXPECT_EQ(width(side->OwnWindow()), small);
  // Checks the chain from the inside out: the button ends within the bar, and the bar and its
  // place are both exactly as wide as the row is thick. It can be called at any font size, and the
  // text passed in tells which call failed.
  const auto whole = [&](const char* when) {
    // The group button's box ends inside every window it lies in.
    IUXControl* ten = Find<IUXControl>(Find<IUXControl>(main_, "content"), "ten");
    ASSERT_NE(ten, nullptr);
    RECT box{}, bar{};
    ten->GetCtrlRect(&box);
    POINT right{box.right, box.top};
    ClientToScreen(ux::NodeOf(ten)->HostWindow(), &right);
    GetWindowRect(groups->OwnWindow(), &bar);
    EXPECT_LE(right.x, bar.right) << when;
    EXPECT_EQ(width(groups->OwnWindow()), thickness()) << when;
    EXPECT_EQ(width(side->OwnWindow()), thickness()) << when;
  };
  whole("the small font");
  gdi->InflateFont(6, 0);
  PumpDock();
  EXPECT_GT(thickness(), small) << "the row grew across for the wider button";
  whole("the large font");
  // The same size once more: the argument is the size to use and not a step to add, as the 0
  // further down brings the first thickness back. A repeated call must leave the layout whole.
  gdi->InflateFont(6, 0);
  PumpDock();
  whole("the large font again");
  gdi->InflateFont(0, 0);
  PumpDock();
  EXPECT_EQ(thickness(), small) << "the small font gives the row its thickness back";
  whole("the small font again");
  gdi->Release();
}

// Floating, the bar takes the room its texts ask itself, and its frame
// goes around it where it stands; the small font gives both back.
TEST_F(Docking, AFloatingBarAndItsFrameGrowWithItsTextsAndComeBack) {
  CUXDockPlace* side = nullptr;
  CUXDockBar* groups = nullptr;
  IUXMngGDI* gdi = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenGrowMain(&side, &groups, &gdi));
  side->RemoveDockBar(groups);
  IUXFrameBase* flat = nullptr;
  ASSERT_EQ(groups->GetFlatWindow(&flat), S_OK);
  ASSERT_NE(flat, nullptr);
  // The frame comes where no place would take the bar.
  SetCursorPos(400, 300);
  // Gives the bar a known grip offset, since no press on the grip came before.
  groups->SetDragOffset(5, 6);
  ASSERT_EQ(flat->SetDockBar(0, groups), S_OK);
  const HWND frame = ux::ControlWindow(flat);
  PumpDock();
  SendMessage(frame, WM_LBUTTONUP, 0, 0);
  ASSERT_EQ(GetParent(groups->OwnWindow()), frame);
  const auto rectOf = [](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  };
  // Measured after the drag has ended and before the font changes; these two rectangles are what
  // every later size and position is compared with.
  const RECT small = rectOf(frame), smallBar = rectOf(groups->OwnWindow());
  const auto whole = [&](const char* when) {
    IUXControl* ten = Find<IUXControl>(Find<IUXControl>(main_, "content"), "ten");
    ASSERT_NE(ten, nullptr);
    RECT box{}, client{};
    ten->GetCtrlRect(&box);
    POINT right{box.right, box.top};
    ClientToScreen(ux::NodeOf(ten)->HostWindow(), &right);
    GetClientRect(frame, &client);
    POINT edge{client.right, 0};
    ClientToScreen(frame, &edge);
    EXPECT_LE(right.x, edge.x) << when << ": the group button ends inside the frame";
    // The bar's right edge and the frame's client edge must be equal, not just in order, so a
    // frame that grew too far fails as well as one that cut the bar off.
    EXPECT_EQ(rectOf(groups->OwnWindow()).right, edge.x) << when << ": the frame holds the bar to its edge";
    EXPECT_EQ(rectOf(frame).left, small.left) << when << ": the frame stays where it stands";
    EXPECT_EQ(rectOf(frame).top, small.top) << when;
  };
  whole("the small font");
  // The second pass sets the size already in use, so the layout is worked through again from the
  // grown state. Any width left over would show when the small font must give back the exact first
  // sizes.
  for (int pass = 0; pass < 2; ++pass) {
    gdi->InflateFont(6, 0);
    PumpDock();
    EXPECT_GT(ux::Width(rectOf(groups->OwnWindow())), ux::Width(smallBar)) << "the bar widened for its button";
    EXPECT_GT(ux::Width(rectOf(frame)), ux::Width(small)) << "and its frame with it";
    whole("the large font");
  }
  gdi->InflateFont(0, 0);
  PumpDock();
  EXPECT_EQ(ux::Width(rectOf(groups->OwnWindow())), ux::Width(smallBar)) << "the small font gives the bar its width back";
  EXPECT_EQ(ux::Width(rectOf(frame)), ux::Width(small));
  EXPECT_EQ(ux::Height(rectOf(frame)), ux::Height(small));
  whole("the small font again");
  flat->Release();
  gdi->Release();
}

TEST_F(Docking, ThePictureOfTheMainFrameWithItsPlacesAndAFloatingBar) {
  ASSERT_NE(OpenMain(), nullptr);
  CUXDockPlace* top = Place("top");
  // Orders floating; rates in a second row of its own.
  top->RemoveDockBar(Bar("rates"));
  top->AddDockBar(Bar("rates"), 260, 30, 0);
  HWND frame = Float(Bar("orders"));
  // With orders still docked, y 30 was the second row, shared with news. Now that its row is gone,
  // news is the first row and the same y lies beyond it, so adding rates again gives it a row of
  // its own.
  top->RemoveDockBar(Bar("rates"));
  top->AddDockBar(Bar("rates"), 260, 30, 0);
  ASSERT_EQ(ClassOf(frame), kFlatbarClass);
  RECT main{};
  GetWindowRect(main_->OwnWindow(), &main);
  // Takes the cursor far from both places before the frame is moved; with the cursor over the top
  // place the move would dock the bar again.
  SetCursorPos(main.right + 300, main.bottom + 300);
  SetWindowPos(frame, nullptr, main.left + 300, main.top + 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpDock();
  EXPECT_EQ(Rows(top), (std::vector<std::vector<std::string>>{{"news"}, {"rates"}}));
  QWidget* window = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
  QWidget* floating = CWnd::FromHandle(frame)->GetWidget();
  ASSERT_TRUE(window && floating);
  window->repaint();
  floating->repaint();
  QImage picture = window->grab().toImage();
  RECT f{};
  GetWindowRect(frame, &f);
  {
    // The painter has a block of its own so that it has finished with the image before the image
    // is saved. The floating window is a separate one and not part of the main window's grab, so
    // it is drawn in at its offset from the main window.
    QPainter painter(&picture);
    painter.drawImage(QPoint(static_cast<int>(f.left - main.left), static_cast<int>(f.top - main.top)),
                      floating->grab().toImage());
  }
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_dock.png");
  // No bar lies over another, in either place.
  for (CUXDockPlace* place : {top, Place("side")}) {
    std::vector<RECT> bars;
    LONG count = 0;
    place->GetRowCount(&count);
    for (LONG i = 0; i < count; ++i) {
      IEnumUnknown* list = nullptr;
      place->GetDockBarEnum(i, &list);
      // The list can be null when a row cannot be enumerated, so it is tested here and before its
      // release.
      for (IUnknown* item = nullptr; list && list->Next(1, &item, nullptr) == S_OK; item->Release())
        bars.push_back(ScreenRect(item));
      if (list) list->Release();
    }
    for (size_t a = 0; a < bars.size(); ++a)
      for (size_t b = a + 1; b < bars.size(); ++b) {
        const RECT& p = bars[a];
        const RECT& q = bars[b];
        // Right and bottom edges are exclusive, so bars that merely touch, one ending at 28 and
        // the next starting there, do not count as overlapping. The rectangles are in screen
        // coordinates, which makes bars of different rows comparable.
        EXPECT_FALSE(p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom) << a << " " << b;
      }
  }
}

}  // namespace
