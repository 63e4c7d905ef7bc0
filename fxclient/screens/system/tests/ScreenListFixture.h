// The fixture of the main window's system screen tests: an engine with the
// installation's screens, a main screen opened from a screen text, and the
// exports of the system module called by name.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControlServices.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "WndFrm.h"
#include "WndMFrm.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"
#include "platform/mfc/styles.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_shm/ZBShm.h"

namespace fs = std::filesystem;

namespace {

// Prepares a program folder once for each test suite and opens a fresh main screen in it for each
// test. The suite's setup copies the installation, links the modules, and writes the settings and
// the screen texts. Each test's setup then creates the frame manager, loads the system module and
// opens the main screen, in that order. Frames opened through OpenFrame are kept in a list, and
// the teardown closes them before the main screen and the manager. FrameModes runs the same
// sequence on a main screen laid out by a table and returns to multi-window mode before the base
// teardown.
constexpr const char* kMain =
    "<mdi name=\"main\" left=\"0\" top=\"0\" width=\"640\" height=\"480\">"
    "<cell name=\"strip\" left=\"20\" top=\"0\" width=\"300\" height=\"22\" param=\"radio\""
    " oncreate=\"scrsystem::MngScrLst_Create\"/>"
    "<button name=\"back\" left=\"0\" top=\"0\" width=\"20\" height=\"22\" oncreate=\"scrsystem::MngScrLst_CreateUpBtn\""
    " onclick=\"scrsystem::MngScrLst_ScrollUpBtn\"/>"
    "<button name=\"forward\" left=\"320\" top=\"0\" width=\"20\" height=\"22\""
    " oncreate=\"scrsystem::MngScrLst_CreateDnBtn\" onclick=\"scrsystem::MngScrLst_ScrollDnBtn\"/>"
    "<cell name=\"grpVir\" left=\"350\" top=\"0\" width=\"200\" height=\"22\" gdi=\"export\">"
    "<radio name=\"rdoVir1\" left=\"0\" top=\"0\" width=\"48\" height=\"22\" checked=\"true\"/>"
    "<radio name=\"rdoVir2\" left=\"50\" top=\"0\" width=\"48\" height=\"22\"/>"
    "<radio name=\"rdoVir3\" left=\"100\" top=\"0\" width=\"48\" height=\"22\"/>"
    "<radio name=\"rdoVir4\" left=\"150\" top=\"0\" width=\"48\" height=\"22\"/></cell>"
    "<cell name=\"switcher\" left=\"560\" top=\"0\" width=\"20\" height=\"22\" param=\"rdoVir\"/>"
    "<cell name=\"quiet\" left=\"580\" top=\"0\" width=\"20\" height=\"22\"/>"
    "<cell name=\"pop\" left=\"600\" top=\"0\" width=\"40\" height=\"22\" gdi=\"export\">"
    "<radio name=\"7101\" left=\"0\" top=\"0\" width=\"10\" height=\"10\"/>"
    "<radio name=\"7102\" left=\"10\" top=\"0\" width=\"10\" height=\"10\"/>"
    "<radio name=\"7103\" left=\"20\" top=\"0\" width=\"10\" height=\"10\"/>"
    "<radio name=\"7104\" left=\"30\" top=\"0\" width=\"10\" height=\"10\"/></cell>"
    "<table name=\"row\" left=\"0\" top=\"40\" width=\"250\" height=\"20\" row=\"1\" col=\"5\">"
    "<item cell=\"0,0\" control=\"check\"/></table>"
    "<table name=\"none\" left=\"0\" top=\"70\" width=\"50\" height=\"20\" row=\"0\" col=\"2\"/>"
    "<mdiclient name=\"client\" left=\"0\" top=\"30\" width=\"640\" height=\"450\"/></mdi>";

// A main screen laid out by its table: a bar, the tool area, the MDI area.
constexpr const char* kTableMain =
    "<mdi name=\"main\" left=\"0\" top=\"0\" width=\"640\" height=\"480\">"
    "<table name=\"tblMain\" left=\"0\" top=\"0\" width=\"640\" height=\"90\" row=\"3\" col=\"1\"/>"
    "<cell name=\"strip\" left=\"0\" top=\"0\" width=\"300\" height=\"22\" oncreate=\"scrsystem::MngScrLst_Create\"/>"
    "<mdiclient name=\"client\" left=\"0\" top=\"90\" width=\"640\" height=\"390\"/></mdi>";

// A main screen with its four dock places: My Menu at the top, a bar on
// the left, two rows of bars at the bottom, a bar never docked, and the
// menu check boxes of two bars.
constexpr const char* kDockMain =
    "<mdi name=\"main\" left=\"0\" top=\"0\" width=\"640\" height=\"480\">"
    "<table name=\"tblMain\" left=\"0\" top=\"0\" width=\"640\" height=\"90\" row=\"3\" col=\"1\"/>"
    "<dockplace name=\"dpcTop\" left=\"0\" top=\"0\" width=\"640\" height=\"10\" style=\"NCS_EXTRIGHT\">"
    "<dockbar name=\"barMyMenu\" left=\"0\" top=\"0\" width=\"200\" height=\"28\" text=\"My Menu\""
    " oncreate=\"scrsystem::ToolBar_RegistBar\"/></dockplace>"
    "<dockplace name=\"dpcLft\" align=\"vert\" left=\"0\" top=\"60\" width=\"10\" height=\"300\">"
    "<dockbar name=\"barLeft\" left=\"0\" top=\"40\" width=\"34\" height=\"100\" text=\"Left\""
    " oncreate=\"scrsystem::ToolBar_RegistBar\"/></dockplace>"
    "<dockplace name=\"dpcRht\" align=\"vert\" left=\"600\" top=\"60\" width=\"10\" height=\"300\"/>"
    "<dockplace name=\"dpcBtm\" left=\"0\" top=\"400\" width=\"640\" height=\"10\" style=\"NCS_EXTRIGHT\">"
    "<dockbar name=\"barB1\" left=\"20\" top=\"0\" width=\"150\" height=\"28\" text=\"B1\""
    " oncreate=\"scrsystem::ToolBar_RegistBar\"/>"
    "<dockbar name=\"barB2\" left=\"60\" top=\"30\" width=\"150\" height=\"28\" text=\"B2\""
    " oncreate=\"scrsystem::ToolBar_RegistBar\"/></dockplace>"
    "<dockbar name=\"barFree\" left=\"100\" top=\"200\" width=\"120\" height=\"28\" text=\"Free\""
    " oncreate=\"scrsystem::ToolBar_RegistBar\"/>"
    "<check name=\"chkLeft\" left=\"300\" top=\"100\" width=\"80\" height=\"20\" param=\"barLeft\" checked=\"true\"/>"
    "<check name=\"chkB1\" left=\"300\" top=\"130\" width=\"80\" height=\"20\" param=\"barB1\" checked=\"true\"/>"
    "<check name=\"chkFree\" left=\"300\" top=\"160\" width=\"80\" height=\"20\" param=\"barFree\"/>"
    "<check name=\"chkNone\" left=\"300\" top=\"190\" width=\"80\" height=\"20\" param=\"noSuchBar\"/>"
    "<mdiclient name=\"client\" left=\"40\" top=\"60\" width=\"560\" height=\"340\"/></mdi>";

// A screen with a grid of five rows on display over a record set, each
// row a name cell and a check box.
constexpr const char* kGridScreen =
    "<frame name=\"g\" left=\"10\" top=\"10\" width=\"300\" height=\"200\">"
    "<datarecordset name=\"rows\"><item name=\"name\" type=\"char\" len=\"8\"/></datarecordset>"
    "<grid name=\"grid\" left=\"0\" top=\"0\" width=\"280\" height=\"125\" recordset=\"rows\""
    " style=\"NCS_VSCROLL\" onlbtndown=\"fxtesthandlers::OnMouse\">"
    "<head width=\"260\" height=\"25\" row=\"1\" col=\"2\"><item cell=\"0,0\" text=\"Name\" width=\"200\"/>"
    "<item cell=\"0,1\" text=\"\" width=\"60\"/></head>"
    "<body width=\"260\" height=\"20\" row=\"1\" col=\"2\"><item cell=\"0,0\" data-idx=\"0\" width=\"200\"/>"
    "<item cell=\"0,1\" control=\"check\" width=\"60\"/></body></grid>"
    "<edit name=\"code\" left=\"0\" top=\"140\" width=\"80\" height=\"20\" value=\"USD/JPY\"/>"
    "<cell name=\"first\" left=\"100\" top=\"140\" width=\"20\" height=\"20\" param=\"code\"/></frame>";

// The title goes into the attribute as it stands, so it must not contain quotes or markup
// characters.
std::string FrameScreen(const std::string& title) {
  return "<frame name=\"f\" left=\"20\" top=\"20\" width=\"200\" height=\"120\" text=\"" + title +
         "\"><cell name=\"title\" left=\"0\" top=\"0\" width=\"200\" height=\"20\"/></frame>";
}

// Five rounds instead of one give messages posted while a round runs a later round to be handled
// in. The callback is empty, so the value it receives is dropped.
void Pump() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
}

using Handler = int (*)(IUXControl*);
using ResizeHandler = int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t);
using EnumHandler = void (*)(IUXControl*, void (*)(IUXControl*, uint32_t, int32_t), uint32_t, int32_t);

// The child walk takes a plain function pointer, which cannot capture a vector, so the results go
// through this one shared list. Items clears it before each walk.
std::vector<IUXControl*>& Children() {
  static std::vector<IUXControl*> children;
  return children;
}

// Keeps the bare pointer without a reference of its own, so an entry is good only while the screen
// holds that child. The two values handed along are ignored.
void Collect(IUXControl* child, uint32_t, int32_t) { Children().push_back(child); }

// The folder belongs to the suite, while the manager, the main screen and the list of open screens
// belong to one test. A file that one test writes into the folder is therefore still there for the
// next test of the suite.
class ScreenList : public ::testing::Test {
 protected:
  // The copy comes first and may overwrite; the links come after it and may not, since
  // create_symlink throws when the name is already taken.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<uxtest::ProgramFolder>("screenlist");
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // One instance of the module: the engine and the tests find the same file.
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrsystem.so", folder_->Root() / "libscrsystem.so");
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrlogin.so", folder_->Root() / "libscrlogin.so");
    for (const char* module : {"libscrtrader.so", "libscrinfo.so", "libzb_ctl.so"})
      fs::create_symlink(fs::path(QN_BIN_DIR) / module, folder_->Root() / module);
    // These entries name the system module's exports as the handlers for frames being registered,
    // removed, activated and about to be created. The tests look at the strip after opening and
    // closing frames, and this is what connects the two.
    folder_->Write("usr/usrcfg.cfg",
                   "<section name=\"HandlerPtr\">"
                   "<item key=\"MngFrm_RegistFrame\" value=\"scrsystem::MngScrLst_Regist\"/>"
                   "<item key=\"MngFrm_RemoveFrame\" value=\"scrsystem::MngScrLst_Remove\"/>"
                   "<item key=\"MngFrm_ActiveFrame\" value=\"scrsystem::MngScrLst_Active\"/>"
                   "<item key=\"MngFrm_PreCreateFrame\" value=\"scrsystem::MngScrPre_CreateFrame\"/></section>\n"
                   "<section name=\"PRODUCT\"><item key=\"MaxFrameCnt\" value=\"5\"/></section>\n");
    // Registers the engine's classes; CoCreateInstance in SetUp can find the frame manager only
    // after this.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    folder_->Write("scr/main.zsx", kMain);
    // Six screens, "Screen 0" to "Screen 5", against a MaxFrameCnt of 5 above, so a test can open
    // one frame more than the limit.
    for (int i = 0; i < 6; ++i) folder_->Write("scr/f" + std::to_string(i) + ".zsx", FrameScreen("Screen " + std::to_string(i)));
    folder_->Write("scr/long.zsx", FrameScreen(std::string(60, 'W')));
    folder_->Write("scr/tmain.zsx", kTableMain);
    folder_->Write("scr/pop.zsx",
                   "<frame name=\"p\" left=\"30\" top=\"40\" width=\"200\" height=\"120\" text=\"Pop\">"
                   "<check name=\"chkPopMSDI\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/></frame>");
    folder_->Write("scr/dlg.zsx", "<dialog frame-size=\"0\" width=\"100\" height=\"60\"/>");
    // The caption table has three rows and five columns, so cells such as (0,3) and (2,4) exist
    // for the handler that changes the border's look.
    folder_->Write("scr/cap.zsx",
                   "<frame name=\"c\" left=\"10\" top=\"10\" width=\"200\" height=\"120\">"
                   "<table name=\"caption\" left=\"0\" top=\"0\" width=\"200\" height=\"30\" row=\"3\" col=\"5\"/>"
                   "<button name=\"btnGroup\" left=\"0\" top=\"80\" width=\"40\" height=\"20\" text=\"-\"/>"
                   "<button name=\"grpB\" left=\"50\" top=\"80\" width=\"40\" height=\"20\" text=\"B\""
                   " value=\"2\" gdi=\"grp_b\"/></frame>");
    folder_->Write("scr/dock.zsx", kDockMain);
    folder_->Write("scr/grid.zsx", kGridScreen);
    // The counterpart of cap.zsx with only three columns: the last column is 2, so cell (0,3) does
    // not exist and the border handler meets an incomplete caption. All its cells start with the
    // same look, which makes a partial change visible.
    folder_->Write("scr/capshort.zsx",
                   "<frame name=\"s\" left=\"10\" top=\"10\" width=\"200\" height=\"120\">"
                   "<table name=\"caption\" left=\"0\" top=\"0\" width=\"200\" height=\"30\" row=\"3\" col=\"3\""
                   " cell-gdi=\"cell\"/></frame>");
  }
  static void TearDownTestSuite() { folder_.reset(); }
  // After a failed assertion here googletest skips the test body but still runs TearDown, which is
  // why TearDown checks the main screen and the manager for null.
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    // Set before the main screen opens, so the test starts in multi-window mode whatever mode the
    // manager came up in.
    frames_->put_MDIFrame(VARIANT_TRUE);
    // The module is asked for by its Windows name, while the file linked into the folder is
    // libscrsystem.so; the platform loader matches the two.
    module_ = platform::LoadModule("scrsystem.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    ASSERT_NE(OpenMain(), nullptr);
    strip_ = Find(main_, "strip");
    ASSERT_NE(strip_, nullptr);
  }
  // The order matters: the frames close while the main window still exists, then the main window
  // goes, and the manager is released last because the steps before it still use it.
  void TearDown() override {
    for (IUnknown* screen : screens_) Close(screen);
    // Close has released each entry, so the list must not keep the pointers.
    screens_.clear();
    if (main_) {
      if (HWND window = main_->OwnWindow()) DestroyWindow(window);
      main_->Release();
      main_ = nullptr;
    }
    // A WM_QUIT left in the thread's queue would end the message loop of the next test. The filter
    // takes out that message alone and leaves others queued.
    MSG quit{};
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The active frame is kept by the engine outside this fixture's objects, so it is cleared
    // here; otherwise it could name a window that no longer exists.
    ux::SetActiveFrameWnd(0, nullptr);
    // A test may have switched to another virtual screen; number 1 is put back so the next test
    // starts from it.
    if (frames_) frames_->put_VirScreen(1);
    if (frames_) frames_->Release();
  }
  // Nothing checks F against the export's real signature, so the caller must name the exact
  // function type. Tests that want a readable failure compare the result with null before calling
  // it.
  template <class F>
  F Export(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module_, name));
  }
  // The path is joined without adding a separator, and `file` is relative to the module folder.
  // The result stays null when nothing was created; otherwise the caller owns the reference.
  IUnknown* Load(const std::string& file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    return object;
  }
  // Closes the main screen the fixture opened, if any, and opens `file`
  // in its place.
  CUXWndMFrm* ReopenMain(const char* file) {
    if (main_) {
      DestroyWindow(main_->OwnWindow());
      main_->Release();
      // Cleared before the next open because OpenMain returns early when the load fails, without
      // touching main_; the old pointer would otherwise survive.
      main_ = nullptr;
    }
    return OpenMain(file);
  }
  // The reference from Load is exchanged for one on the main-frame interface, which main_ owns
  // until TearDown or ReopenMain. A file whose screen is not a main frame leaves main_ null and
  // gives null back.
  CUXWndMFrm* OpenMain(const char* file = "scr\\main.zsx") {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    IUXWndMFrm* frame = nullptr;
    object->QueryInterface(IID_IUXWndMFrm, reinterpret_cast<void**>(&frame));
    object->Release();
    // The cast down is valid only because the engine's main frames are CUXWndMFrm objects; it is
    // not checked at run time.
    main_ = static_cast<CUXWndMFrm*>(frame);
    if (!main_) return nullptr;
    IOleInPlaceActiveObject* active = nullptr;
    main_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    // Tells the manager which window is the main one before any test opens a frame.
    frames_->SetMainFrame(main_->OwnWindow(), active);
    if (active) active->Release();
    Pump();
    return main_;
  }
  // The screen list owns the reference, so callers use the returned pointer but do not release it.
  // A screen that fails to load is not listed and gives null.
  IUnknown* OpenFrame(const std::string& file) {
    IUnknown* object = Load(file);
    if (object) screens_.push_back(object);
    Pump();
    return object;
  }
  // Null for an object without a control node as well as for one without a window.
  static HWND WindowOf(IUnknown* screen) {
    ux::ControlNode* node = ux::NodeOf(screen);
    return node ? node->OwnWindow() : nullptr;
  }
  // The window is destroyed while the object is still held, and the reference goes afterwards. A
  // screen without a window only loses its reference. The pump then handles the messages that the
  // closing left behind.
  void Close(IUnknown* screen) {
    if (HWND window = WindowOf(screen)) DestroyWindow(window);
    screen->Release();
    Pump();
  }
  // The index counts in opening order among the screens still open: after CloseAt(0) the former
  // screen 1 is screen 0. The entry is erased first, so TearDown does not close the same screen
  // again.
  void CloseAt(size_t index) {
    IUnknown* screen = screens_[index];
    screens_.erase(screens_.begin() + static_cast<long>(index));
    Close(screen);
  }
  // Returns a borrowed pointer: the references taken during the search are given back, and the
  // screen keeps the control alive. It must not be released, nor used after its screen closes.
  // Null when the name is not found.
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
    if (control) control->Release();
    return control;
  }
  // Runs the module's own child walk over the strip, so the items come in the order that the walk
  // gives them. The result is a copy, which a later call does not change. The values 7 and -7
  // reach Collect, which ignores them.
  std::vector<IUXControl*> Items() {
    Children().clear();
    Export<EnumHandler>("EnumChildControl")(strip_, &Collect, 7, -7);
    return Children();
  }
  // Converts from Shift-JIS to UTF-8, so the result compares directly with the literals in the
  // tests.
  static std::string Text(IUXControl* control) {
    return platform::SjisToUtf8(zb_ctl::ControlText(control, &IUXControl::get_Text));
  }
  // A control that is not a radio counts as unchecked, so a false result alone does not prove that
  // a radio is there.
  static bool Checked(IUXControl* item) {
    IUXCtlRadio* radio = nullptr;
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (item->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio) {
      radio->get_Checked(&checked);
      radio->Release();
    }
    return checked != VARIANT_FALSE;
  }
  // IsState answers S_OK when the state bit is set, so any other answer counts as enabled.
  static bool Enabled(IUXControl* control) { return control->IsState(NST_DISABLE) != S_OK; }
  LONG ScrollPos() {
    // Starts at 0, so a strip that reports no position reads as unscrolled.
    LONG pos = 0;
    strip_->GetScrollPos(1, &pos);
    return pos;
  }

  // Static, so it outlives the single tests; TearDownTestSuite drops it at the end of the suite.
  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  platform::ModuleHandle module_ = nullptr;
  IUXMngFrame* frames_ = nullptr;
  // Holds one reference, released in TearDown or ReopenMain.
  CUXWndMFrm* main_ = nullptr;
  // Borrowed from the main screen. ReopenMain makes it stale, so it must be looked up again before
  // Items or ScrollPos is used.
  IUXControl* strip_ = nullptr;
  // One owned reference for each open screen, in opening order.
  std::vector<IUnknown*> screens_;
};


// For tests that switch between multi-window and single-window mode. A test may end in either
// mode, since the teardown asks the manager which one is on.
class FrameModes : public ScreenList {
 protected:
  void SetUp() override {
    ScreenList::SetUp();
    ASSERT_NE(ReopenMain("scr\\tmain.zsx"), nullptr);
    // The strip found by the base setup went with the first main screen, so the new one is looked
    // up here.
    strip_ = Find(main_, "strip");
    // The manager's frames of the main screen the fixture closed are gone.
  }
  void TearDown() override {
    // Starts as true, so if the query fails no switch back is attempted.
    VARIANT_BOOL mdi = VARIANT_TRUE;
    frames_->get_MDIFrame(&mdi);
    // The switch back needs the live main screen, so it must come before the base teardown
    // destroys it.
    if (!mdi) Export<Handler>("ChgFrameMDI")(static_cast<IUXControl*>(main_));
    ScreenList::TearDown();
  }
  IUXControl* MainControl() { return static_cast<IUXControl*>(main_); }
  bool Multi() {
    VARIANT_BOOL mdi = VARIANT_TRUE;
    frames_->get_MDIFrame(&mdi);
    return mdi != VARIANT_FALSE;
  }
  // The window's top-left corner in its parent's client area. With the parent's client area
  // starting at (100, 80) on the screen and the window at (120, 100), the result is (20, 20). A
  // window without a parent keeps its screen coordinates.
  static POINT InClient(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT p{r.left, r.top};
    if (HWND parent = GetParent(window)) CWnd::FromHandle(parent)->ScreenToClient(&p);
    return p;
  }
  // True only when nothing of an MDI child remains: no parent, the popup style without the child
  // style, no MDI-child extended style and a control id of 0. GetParent also reports the owner of
  // a popup, so an owned popup gives false.
  static bool IsPopup(HWND window) {
    const LONG style = GetWindowLong(window, GWL_STYLE);
    return !GetParent(window) && (style & WS_POPUP) && !(style & WS_CHILD) &&
           !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_MDICHILD) && GetDlgCtrlID(window) == 0;
  }
};

}  // namespace
