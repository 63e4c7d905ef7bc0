// The open-screen strip of the main window: frames opened, closed and
// activated through the frame manager keep one radio item each in the
// strip, and the limit on open screens refuses ordinary screens only.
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
#include "zb_shm/ZBShm.h"

namespace fs = std::filesystem;

QNTEST_QT_APPLICATION();

namespace {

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

std::string FrameScreen(const std::string& title) {
  return "<frame name=\"f\" left=\"20\" top=\"20\" width=\"200\" height=\"120\" text=\"" + title +
         "\"><cell name=\"title\" left=\"0\" top=\"0\" width=\"200\" height=\"20\"/></frame>";
}

void Pump() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
}

using Handler = int (*)(IUXControl*);
using ResizeHandler = int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t);
using EnumHandler = void (*)(IUXControl*, void (*)(IUXControl*, uint32_t, int32_t), uint32_t, int32_t);

std::vector<IUXControl*>& Children() {
  static std::vector<IUXControl*> children;
  return children;
}

void Collect(IUXControl* child, uint32_t, int32_t) { Children().push_back(child); }

class ScreenList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<uxtest::ProgramFolder>("screenlist");
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // One instance of the module: the engine and the tests find the same file.
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrsystem.so", folder_->Root() / "libscrsystem.so");
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrlogin.so", folder_->Root() / "libscrlogin.so");
    folder_->Write("usr/usrcfg.cfg",
                   "<section name=\"HandlerPtr\">"
                   "<item key=\"MngFrm_RegistFrame\" value=\"scrsystem::MngScrLst_Regist\"/>"
                   "<item key=\"MngFrm_RemoveFrame\" value=\"scrsystem::MngScrLst_Remove\"/>"
                   "<item key=\"MngFrm_ActiveFrame\" value=\"scrsystem::MngScrLst_Active\"/>"
                   "<item key=\"MngFrm_PreCreateFrame\" value=\"scrsystem::MngScrPre_CreateFrame\"/></section>\n"
                   "<section name=\"PRODUCT\"><item key=\"MaxFrameCnt\" value=\"5\"/></section>\n");
    ASSERT_EQ(DllRegisterServer(), S_OK);
    folder_->Write("scr/main.zsx", kMain);
    for (int i = 0; i < 6; ++i) folder_->Write("scr/f" + std::to_string(i) + ".zsx", FrameScreen("Screen " + std::to_string(i)));
    folder_->Write("scr/long.zsx", FrameScreen(std::string(60, 'W')));
    folder_->Write("scr/tmain.zsx", kTableMain);
    folder_->Write("scr/pop.zsx",
                   "<frame name=\"p\" left=\"30\" top=\"40\" width=\"200\" height=\"120\" text=\"Pop\">"
                   "<check name=\"chkPopMSDI\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/></frame>");
    folder_->Write("scr/dlg.zsx", "<dialog frame-size=\"0\" width=\"100\" height=\"60\"/>");
    folder_->Write("scr/cap.zsx",
                   "<frame name=\"c\" left=\"10\" top=\"10\" width=\"200\" height=\"120\">"
                   "<table name=\"caption\" left=\"0\" top=\"0\" width=\"200\" height=\"30\" row=\"3\" col=\"5\"/>"
                   "<button name=\"btnGroup\" left=\"0\" top=\"80\" width=\"40\" height=\"20\" text=\"-\"/>"
                   "<button name=\"grpB\" left=\"50\" top=\"80\" width=\"40\" height=\"20\" text=\"B\""
                   " value=\"2\" gdi=\"grp_b\"/></frame>");
    folder_->Write("scr/dock.zsx", kDockMain);
    folder_->Write("scr/grid.zsx", kGridScreen);
    folder_->Write("scr/capshort.zsx",
                   "<frame name=\"s\" left=\"10\" top=\"10\" width=\"200\" height=\"120\">"
                   "<table name=\"caption\" left=\"0\" top=\"0\" width=\"200\" height=\"30\" row=\"3\" col=\"3\""
                   " cell-gdi=\"cell\"/></frame>");
  }
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    frames_->put_MDIFrame(VARIANT_TRUE);
    module_ = platform::LoadModule("scrsystem.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    ASSERT_NE(OpenMain(), nullptr);
    strip_ = Find(main_, "strip");
    ASSERT_NE(strip_, nullptr);
  }
  void TearDown() override {
    for (IUnknown* screen : screens_) Close(screen);
    screens_.clear();
    if (main_) {
      if (HWND window = main_->OwnWindow()) DestroyWindow(window);
      main_->Release();
      main_ = nullptr;
    }
    MSG quit{};
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ux::SetActiveFrameWnd(0, nullptr);
    if (frames_) frames_->put_VirScreen(1);
    if (frames_) frames_->Release();
  }
  template <class F>
  F Export(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module_, name));
  }
  IUnknown* Load(const std::string& file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    return object;
  }
  CUXWndMFrm* OpenMain(const char* file = "scr\\main.zsx") {
    IUnknown* object = Load(file);
    if (!object) return nullptr;
    IUXWndMFrm* frame = nullptr;
    object->QueryInterface(IID_IUXWndMFrm, reinterpret_cast<void**>(&frame));
    object->Release();
    main_ = static_cast<CUXWndMFrm*>(frame);
    if (!main_) return nullptr;
    IOleInPlaceActiveObject* active = nullptr;
    main_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    frames_->SetMainFrame(main_->OwnWindow(), active);
    if (active) active->Release();
    Pump();
    return main_;
  }
  IUnknown* OpenFrame(const std::string& file) {
    IUnknown* object = Load(file);
    if (object) screens_.push_back(object);
    Pump();
    return object;
  }
  static HWND WindowOf(IUnknown* screen) {
    ux::ControlNode* node = ux::NodeOf(screen);
    return node ? node->OwnWindow() : nullptr;
  }
  void Close(IUnknown* screen) {
    if (HWND window = WindowOf(screen)) DestroyWindow(window);
    screen->Release();
    Pump();
  }
  void CloseAt(size_t index) {
    IUnknown* screen = screens_[index];
    screens_.erase(screens_.begin() + static_cast<long>(index));
    Close(screen);
  }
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
  std::vector<IUXControl*> Items() {
    Children().clear();
    Export<EnumHandler>("EnumChildControl")(strip_, &Collect, 7, -7);
    return Children();
  }
  static std::string Text(IUXControl* control) {
    BSTR text = nullptr;
    control->get_Text(&text);
    std::string out = platform::SjisToUtf8(SjisFromBSTR(text));
    SysFreeString(text);
    return out;
  }
  static bool Checked(IUXControl* item) {
    IUXCtlRadio* radio = nullptr;
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (item->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio) {
      radio->get_Checked(&checked);
      radio->Release();
    }
    return checked != VARIANT_FALSE;
  }
  static bool Enabled(IUXControl* control) { return control->IsState(NST_DISABLE) != S_OK; }
  LONG ScrollPos() {
    LONG pos = 0;
    strip_->GetScrollPos(1, &pos);
    return pos;
  }

  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  platform::ModuleHandle module_ = nullptr;
  IUXMngFrame* frames_ = nullptr;
  CUXWndMFrm* main_ = nullptr;
  IUXControl* strip_ = nullptr;
  std::vector<IUnknown*> screens_;
};

TEST_F(ScreenList, EachFrameGetsAnItemInOrderAndTheActiveOneIsChecked) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(OpenFrame("scr\\f" + std::to_string(i) + ".zsx"), nullptr);
  const std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r{};
    items[i]->GetCtrlRect(&r);
    RECT strip{};
    strip_->GetCtrlRect(&strip);
    EXPECT_EQ(r.left - strip.left, static_cast<LONG>(i) * 120) << i;
    EXPECT_EQ(r.right - r.left, 116) << i;
    EXPECT_EQ(Text(items[i]), "Screen " + std::to_string(i));
    EXPECT_EQ(Checked(items[i]), i == 2) << i;
  }
  // Closing the middle frame closes up the rest.
  CloseAt(1);
  const std::vector<IUXControl*> left = Items();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(Text(left[0]), "Screen 0");
  EXPECT_EQ(Text(left[1]), "Screen 2");
  RECT first{}, second{};
  left[0]->GetCtrlRect(&first);
  left[1]->GetCtrlRect(&second);
  EXPECT_EQ(second.left - first.left, 120);
}

TEST_F(ScreenList, ALongTitleIsCutWithDotsToFitItsItem) {
  ASSERT_NE(OpenFrame("scr\\long.zsx"), nullptr);
  const std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 1u);
  const std::string shown = Text(items[0]);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_LT(shown.size(), 60u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

TEST_F(ScreenList, TheScrollButtonsFollowTheItemsBeyondTheStrip) {
  Export<ResizeHandler>("MngScrLst_Resize")(strip_, 20, 0, 300, 22);
  IUXControl* back = Find(main_, "back");
  IUXControl* forward = Find(main_, "forward");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(forward, nullptr);
  for (int i = 0; i < 2; ++i) OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
  EXPECT_FALSE(Enabled(back));
  EXPECT_FALSE(Enabled(forward)) << "240 pixels of items fit 300";
  for (int i = 2; i < 4; ++i) OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
  EXPECT_TRUE(Enabled(forward));
  Export<Handler>("MngScrLst_ScrollDnBtn")(forward);
  EXPECT_EQ(ScrollPos(), 120);
  EXPECT_TRUE(Enabled(back));
  EXPECT_TRUE(Enabled(forward)) << "360 pixels of items from the scroll position on";
  Export<Handler>("MngScrLst_ScrollDnBtn")(forward);
  EXPECT_EQ(ScrollPos(), 240);
  EXPECT_FALSE(Enabled(forward)) << "240 pixels fit the strip";
  // Items go while the strip is scrolled: it scrolls back a step each.
  CloseAt(3);
  EXPECT_EQ(ScrollPos(), 120);
  CloseAt(2);
  EXPECT_EQ(ScrollPos(), 0);
  EXPECT_FALSE(Enabled(back));
  Export<Handler>("MngScrLst_ScrollUpBtn")(back);
  EXPECT_EQ(ScrollPos(), 0) << "never below 0";
}

TEST_F(ScreenList, TheLimitRefusesOrdinaryScreensOnly) {
  using PreCreate = int (*)(IUXMngFrame*, const char*, const CLSID*);
  auto pre = Export<PreCreate>("MngScrPre_CreateFrame");
  ASSERT_NE(pre, nullptr);
  for (int i = 0; i < 5; ++i) ASSERT_NE(OpenFrame("scr\\f" + std::to_string(i) + ".zsx"), nullptr) << i;
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndFrm), 1) << "the sixth ordinary screen";
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndDialog), 0);
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndFlatbar), 0);
  EXPECT_EQ(Load("scr\\f5.zsx"), nullptr);
  EXPECT_EQ(Items().size(), 5u);
  // One closes: the next may open.
  CloseAt(0);
  EXPECT_EQ(pre(frames_, "x", &CLSID_UXWndFrm), 0);
  EXPECT_NE(OpenFrame("scr\\f5.zsx"), nullptr);
}

TEST_F(ScreenList, ARebuildListsTheScreensFramesAndResetLeavesThemListed) {
  for (int i = 0; i < 2; ++i) OpenFrame("scr\\f" + std::to_string(i) + ".zsx");
  Export<void (*)(int)>("ResetScreenList")(1);
  std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Text(items[0]), "Screen 0");
  // A virtual screen without frames empties the strip and the active frame.
  Export<void (*)(int)>("ResetScreenList")(3);
  EXPECT_TRUE(Items().empty());
  HWND active = reinterpret_cast<HWND>(1);
  frames_->GetActiveWnd(&active);
  EXPECT_EQ(active, nullptr);
}

// The installation's main screen with more open screens than its strip
// shows, for a look at the picture.
TEST_F(ScreenList, TheMainScreensStripPicture) {
  if (main_) {
    DestroyWindow(main_->OwnWindow());
    main_->Release();
    main_ = nullptr;
  }
  ASSERT_NE(OpenMain("scr\\FXMain.zsx"), nullptr);
  strip_ = Find(main_, "lstScreens");
  ASSERT_NE(strip_, nullptr);
  for (int i = 0; i < 4; ++i) ASSERT_NE(OpenFrame("scr\\f" + std::to_string(i) + ".zsx"), nullptr);
  OpenFrame("scr\\long.zsx");
  EXPECT_EQ(Items().size(), 5u) << "the fixture's limit";
  EXPECT_TRUE(Enabled(Find(main_, "btnScrDn"))) << "600 pixels of items in a strip of 346";
  EXPECT_FALSE(Enabled(Find(main_, "btnScrUp")));
  QWidget* widget = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
  widget->show();
  Pump();
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_strip.png").string())));
  Export<Handler>("MngScrLst_ScrollDnBtn")(Find(main_, "btnScrDn"));
  Export<Handler>("MngScrLst_ScrollDnBtn")(Find(main_, "btnScrDn"));
  Pump();
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_strip_scrolled.png").string())));
}

using WindowCommands = ScreenList;

// Messages of one kind waiting for a window, taken from its queue.
int Taken(HWND window, UINT message) {
  int count = 0;
  MSG m{};
  while (PeekMessage(&m, window, message, message, PM_REMOVE)) ++count;
  return count;
}

TEST_F(WindowCommands, OnlyTheMainWindowsCloseTellsTheChartsOnce) {
  CWnd charts;
  ASSERT_TRUE(charts.CreateEx(0, nullptr, "charts", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  Set_hSTWnd(charts.m_hWnd);
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* inFrame = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "title");
  ASSERT_NE(inFrame, nullptr);
  const HWND frameWindow = WindowOf(frame);
  const HWND mainWindow = main_->OwnWindow();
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
    EXPECT_EQ(Taken(charts.m_hWnd, 8227), c.toCharts) << c.handler;
  }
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
  maximise(inFrame);
  EXPECT_TRUE(wnd->IsZoomed());
  maximise(inFrame);
  EXPECT_FALSE(wnd->IsZoomed());
  Export<Handler>("WindowMinimize")(inFrame);
  EXPECT_TRUE(wnd->IsIconic());
  EXPECT_EQ(Export<Handler>("WindowMaximize")(nullptr), 1);
}

TEST_F(WindowCommands, TheTitleTakesTheWindowTitleAndItsStyleFromTheValue) {
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* title = Find(static_cast<IUXControl*>(ux::NodeOf(frame)->Control()), "title");
  CWnd::FromHandle(WindowOf(frame))->SetWindowText(std::string(300, 'T').c_str());
  EXPECT_EQ(Export<Handler>("GetFrameTitle")(title), 1);
  EXPECT_EQ(Text(title), std::string(254, 'T'));
  struct Case {
    const char* value;
    const char* param;
    const char* gdi;
  } cases[] = {{"1", "caption|button|cell", "button"}, {"0", "caption|button", "caption"}, {"x", "caption|button", "caption"}};
  for (const Case& c : cases) {
    BSTR v = SysAllocStringSjis(c.value), p = SysAllocStringSjis(c.param);
    title->put_Value(v);
    title->put_Param(p);
    SysFreeString(v);
    SysFreeString(p);
    EXPECT_EQ(Export<Handler>("OnCreateTitle")(title), 1);
    BSTR gdi = nullptr;
    title->get_GDI(&gdi);
    EXPECT_EQ(SjisFromBSTR(gdi), c.gdi) << c.value;
    SysFreeString(gdi);
  }
}

class FrameModes : public ScreenList {
 protected:
  void SetUp() override {
    ScreenList::SetUp();
    DestroyWindow(main_->OwnWindow());
    main_->Release();
    main_ = nullptr;
    ASSERT_NE(OpenMain("scr\\tmain.zsx"), nullptr);
    strip_ = Find(main_, "strip");
    // The manager's frames of the main screen the fixture closed are gone.
  }
  void TearDown() override {
    VARIANT_BOOL mdi = VARIANT_TRUE;
    frames_->get_MDIFrame(&mdi);
    if (!mdi) Export<Handler>("ChgFrameMDI")(static_cast<IUXControl*>(main_));
    ScreenList::TearDown();
  }
  IUXControl* MainControl() { return static_cast<IUXControl*>(main_); }
  bool Multi() {
    VARIANT_BOOL mdi = VARIANT_TRUE;
    frames_->get_MDIFrame(&mdi);
    return mdi != VARIANT_FALSE;
  }
  static POINT InClient(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT p{r.left, r.top};
    if (HWND parent = GetParent(window)) CWnd::FromHandle(parent)->ScreenToClient(&p);
    return p;
  }
  static bool IsPopup(HWND window) {
    const LONG style = GetWindowLong(window, GWL_STYLE);
    return !GetParent(window) && (style & WS_POPUP) && !(style & WS_CHILD) &&
           !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_MDICHILD) && GetDlgCtrlID(window) == 0;
  }
};

TEST_F(FrameModes, FramesLeaveTheMdiClientAndComeBackToTheirPlaces) {
  const HWND client = main_->MDIClient();
  IUnknown* first = OpenFrame("scr\\f0.zsx");
  IUnknown* second = OpenFrame("scr\\f1.zsx");
  ASSERT_NE(second, nullptr);
  const HWND a = WindowOf(first), b = WindowOf(second);
  CWnd::FromHandle(b)->SetWindowPos(nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int idA = GetDlgCtrlID(a), idB = GetDlgCtrlID(b);
  CRect window, inner;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&window);
  CWnd::FromHandle(main_->OwnWindow())->GetClientRect(&inner);
  const int frameHeight = window.Height() - inner.Height();
  auto single = Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single(MainControl(), 1), 1);
  EXPECT_FALSE(Multi());
  for (HWND w : {a, b}) EXPECT_TRUE(IsPopup(w));
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), idA);
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_USERDATA), idB);
  CRect now;
  CWnd::FromHandle(main_->OwnWindow())->GetWindowRect(&now);
  EXPECT_EQ(now.Height(), frameHeight + 30) << "the main window is its frame and the table's tool row";
  EXPECT_EQ(now.Width(), window.Width());
  EXPECT_EQ(main_->IsStyle(0x80000), S_FALSE);
  // The same mode again changes nothing.
  CWnd::FromHandle(a)->SetWindowPos(nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(single(MainControl(), 0), 1);
  EXPECT_EQ(InClient(a).x, 333);
  EXPECT_EQ(Export<Handler>("ChgFrameMDI")(MainControl()), 1);
  EXPECT_TRUE(Multi());
  for (HWND w : {a, b}) {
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
  check->Release();
  const POINT before = InClient(window);
  RECT screenBefore{};
  GetWindowRect(window, &screenBefore);
  check->put_Checked(VARIANT_TRUE);
  EXPECT_EQ(Export<Handler>("ChgFrameAndPopup")(box), 1);
  EXPECT_TRUE(IsPopup(window));
  RECT screenAfter{};
  GetWindowRect(window, &screenAfter);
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
  EXPECT_EQ(now.Height(), window.Height() - inner.Height() + 52);
  // A missing table or a Param without its fields changes nothing.
  for (const char* bad : {"nosuch;1;height", "", "tblMain"}) {
    param(bad);
    EXPECT_EQ(follow(strip_, 0, 0, 1, 1), 1) << bad;
  }
  table->GetRowHeight(1, &height);
  EXPECT_EQ(height, 52);
}

// The client's own main screen: its mode radios switch the frame modes by a
// click, and in single-window mode the window is exactly its tool row.
TEST_F(FrameModes, TheMainScreensModeRadiosShrinkAndGrowTheWindow) {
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
  EXPECT_EQ(now.Height(), window.Height() - inner.Height() + toolHeight) << "exactly the tool row";
  EXPECT_EQ(now.Width(), window.Width());
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_single.png").string())));
  click("rdoMdi");
  EXPECT_TRUE(Multi());
  EXPECT_EQ(GetParent(WindowOf(frame)), client);
  EXPECT_TRUE(IsWindowVisible(client));
  EXPECT_TRUE(IsWindowVisible(WindowOf(frame)));
  CWnd::FromHandle(main)->GetWindowRect(&now);
  EXPECT_EQ(now.Height(), window.Height());
  EXPECT_EQ(now.Width(), window.Width());
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromStdString((pictures / "fx_main_multi.png").string())));
}

TEST_F(FrameModes, AMaximisedMainWindowComesBackWithTheDesktopsSize) {
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 1);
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
  control(kept)->put_HashData(1, (40 << 16) | 30);
  for (HWND w : {a, b}) CWnd::FromHandle(w)->SetWindowPos(nullptr, -5000, -5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Export<void (*)(int)>("ResetScreenList")(1);
  const RECT desktop = GetMonitorsRect();
  RECT ra{}, rb{};
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  EXPECT_EQ(ra.left, (desktop.right - desktop.left - (ra.right - ra.left)) / 2);
  EXPECT_EQ(ra.top, (desktop.bottom - desktop.top - (ra.bottom - ra.top)) / 2);
  EXPECT_EQ(rb.left, 30);
  EXPECT_EQ(rb.top, 40);
}

// Counts the non-client repaints a window is asked for.
class PaintCounter : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCPAINT) ++count;
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }
  int count = 0;
};

TEST_F(FrameModes, RedrawingTheClientRepaintsTheMainWindowAndEveryScreensFrame) {
  IUnknown* first = OpenFrame("scr\\f0.zsx");
  IUnknown* second = OpenFrame("scr\\f1.zsx");
  ASSERT_NE(second, nullptr);
  PaintCounter main, a, b;
  main.HookWindow(main_->OwnWindow());
  a.HookWindow(WindowOf(first));
  b.HookWindow(WindowOf(second));
  Export<void (*)()>("RedrawClientWindow")();
  EXPECT_GE(main.count, 1) << "once itself, once more when the manager lists it among its frames";
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 1);
  main.Unhook();
  a.Unhook();
  b.Unhook();
}

class MenuBar : public ScreenList {
 protected:
  void SetUp() override {
    ScreenList::SetUp();
    DestroyWindow(main_->OwnWindow());
    main_->Release();
    main_ = nullptr;
    ASSERT_NE(OpenMain("scr\\FXMain.zsx"), nullptr);
    bar_ = Find(main_, "tblMenu");
    ASSERT_NE(bar_, nullptr);
    CWnd::FromHandle(main_->OwnWindow())->GetWidget()->show();
    Pump();
  }
  void TearDown() override {
    HoldAlt(false);
    platform::SetMessageBoxHook({});
    ScreenList::TearDown();
  }
  // The Alt key held or let go on the main window, as the keyboard does.
  void HoldAlt(bool held) {
    if (!main_) return;
    // A key of no code of its own: only the modifier state is taken.
    QKeyEvent key(held ? QEvent::KeyPress : QEvent::KeyRelease, 0, held ? Qt::AltModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(CWnd::FromHandle(main_->OwnWindow())->GetWidget(), &key);
  }
  intptr_t Mode() {
    void* mode = nullptr;
    bar_->get_UsrData(&mode);
    return reinterpret_cast<intptr_t>(mode);
  }
  bool Shown(const char* popup) {
    IUXControl* control = Find(main_, popup);
    HWND window = control ? ux::NodeOf(control)->OwnWindow() : nullptr;
    return window && IsWindowVisible(window);
  }
  bool Focused(const char* name) {
    IUXControl* control = Find(main_, name);
    return control && control->IsState(8) == S_OK;
  }
  IUXControl* bar_ = nullptr;
};

// Mouse and key sequences through the main screen's own menu: after each
// step the menu mode, the pop-up that shows and the item with the focus.
TEST_F(MenuBar, MouseAndKeySequencesMoveThroughTheMenus) {
  enum Kind { kClick, kOver, kProc, kAltKey, kNavigate, kKey };
  struct Step {
    Kind kind;
    const char* target;
    WPARAM arg;
    intptr_t mode;
    const char* shown;    // null: not checked
    const char* hidden;   // null: not checked
    const char* focused;  // null: not checked
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } sequences[] = {
      {"mouse",
       {{kClick, "mnuFile", 0, 1, "popFile", nullptr, nullptr},
        {kProc, nullptr, WM_LBUTTONUP, 1, "popFile", nullptr, nullptr},
        {kOver, "mnuOrder", 0, 1, "popOrder", "popFile", nullptr},
        {kProc, nullptr, WM_LBUTTONUP, 0, nullptr, nullptr, nullptr},
        {kOver, "mnuInquiry", 0, 0, nullptr, "popInquiry", nullptr}}},
      {"second click and right button",
       {{kClick, "mnuChart", 0, 1, "popChart", nullptr, nullptr},
        {kClick, "mnuChart", 0, 0, nullptr, nullptr, nullptr},
        {kClick, "mnuChart", 0, 1, nullptr, nullptr, nullptr},
        {kProc, nullptr, WM_RBUTTONDOWN, 0, nullptr, nullptr, nullptr},
        {kClick, "mnuChart", 0, 1, nullptr, nullptr, nullptr},
        {kProc, nullptr, WM_LBUTTONDBLCLK, 0, nullptr, nullptr, nullptr},
        {kClick, "mnuChart", 0, 1, nullptr, nullptr, nullptr},
        {kProc, nullptr, WM_ACTIVATEAPP, 0, nullptr, nullptr, nullptr}}},
      {"keys",
       {{kAltKey, nullptr, 'O', 1, "popOrder", nullptr, "mnuOrder"},
        {kNavigate, "popOrder", VK_DOWN, 1, nullptr, nullptr, "itmOrderNewOrder"},
        {kKey, "itmOrderNewOrder", VK_DOWN, 1, nullptr, nullptr, "itmOrderSettle"},
        {kKey, "itmOrderSettle", VK_UP, 1, nullptr, nullptr, "itmOrderNewOrder"},
        {kKey, "itmOrderNewOrder", VK_UP, 1, nullptr, nullptr, "itmOrderAmend"},
        {kKey, "itmOrderAmend", VK_RIGHT, 1, "popInquiry", "popOrder", nullptr},
        // The mouse-over the moved pop-up causes is ignored once.
        {kOver, "mnuChart", 0, 1, nullptr, "popChart", nullptr},
        {kOver, "mnuChart", 0, 1, "popChart", nullptr, nullptr},
        {kNavigate, "popChart", VK_LEFT, 1, "popInquiry", nullptr, nullptr},
        {kProc, nullptr, VK_ESCAPE, 0, nullptr, nullptr, nullptr}}},
      {"submenu",
       {{kAltKey, nullptr, 'W', 1, "popWindow", nullptr, nullptr},
        {kNavigate, "popWindow", VK_DOWN, 1, nullptr, nullptr, "itmWindowMode"},
        {kKey, "itmWindowMode", VK_DOWN, 1, nullptr, nullptr, "itmWindowVir"},
        {kKey, "itmWindowVir", VK_RIGHT, 1, "popVir", nullptr, "7101"},
        {kKey, "7101", VK_DOWN, 1, "popVir", nullptr, "7102"},
        {kKey, "7102", VK_LEFT, 1, "popWindow", "popVir", "itmWindowVir"},
        {kKey, "itmWindowVir", VK_LEFT, 1, "popTool", "popWindow", nullptr}}},
  };
  auto click = Export<Handler>("OnMenuBarClick");
  auto over = Export<Handler>("OnMenuBarOver");
  auto proc = Export<int (*)(IUXControl*, MSG*)>("OnMenuProc");
  auto navigate = Export<int (*)(IUXControl*, intptr_t)>("OnPopupNavigate");
  auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
  ASSERT_TRUE(click && over && proc && navigate && key);
  const HWND main = main_->OwnWindow();
  for (const auto& sequence : sequences) {
    MSG leave{main, WM_KEYDOWN, VK_ESCAPE, 0};
    proc(static_cast<IUXControl*>(main_), &leave);
    Pump();
    int index = 0;
    for (const Step& step : sequence.steps) {
      const std::string where = std::string(sequence.what) + " step " + std::to_string(index++);
      IUXControl* target = step.target ? Find(main_, step.target) : nullptr;
      if (step.target) {
        ASSERT_NE(target, nullptr) << where;
      }
      switch (step.kind) {
        case kClick: EXPECT_EQ(click(target), 1) << where; break;
        case kOver: EXPECT_EQ(over(target), 1) << where; break;
        case kProc: {
          MSG m{main, step.arg == VK_ESCAPE ? WM_KEYDOWN : static_cast<UINT>(step.arg),
                step.arg == VK_ESCAPE ? VK_ESCAPE : 0, 0};
          EXPECT_EQ(proc(static_cast<IUXControl*>(main_), &m), 0) << where;
          break;
        }
        case kAltKey: {
          HoldAlt(true);
          MSG m{main, WM_SYSKEYDOWN, step.arg, 0};
          EXPECT_EQ(proc(bar_, &m), 0) << where;
          HoldAlt(false);
          break;
        }
        case kNavigate: EXPECT_EQ(navigate(target, static_cast<intptr_t>(step.arg)), 1) << where; break;
        case kKey: EXPECT_EQ(key(target, static_cast<intptr_t>(step.arg), 0), 1) << where; break;
      }
      Pump();
      EXPECT_EQ(Mode(), step.mode) << where;
      if (step.shown) {
        EXPECT_TRUE(Shown(step.shown)) << where << " " << step.shown;
      }
      if (step.hidden) {
        EXPECT_FALSE(Shown(step.hidden)) << where << " " << step.hidden;
      }
      if (step.focused) {
        EXPECT_TRUE(Focused(step.focused)) << where << " " << step.focused;
      }
    }
  }
}

TEST_F(MenuBar, KeysAndButtonsWithoutTheirControlsChangeNothing) {
  auto click = Export<Handler>("OnMenuBarClick");
  auto proc = Export<int (*)(IUXControl*, MSG*)>("OnMenuProc");
  auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
  // A bar button without Param opens nothing.
  IUXControl* file = Find(main_, "mnuFile");
  BSTR none = SysAllocStringSjis("");
  file->put_Param(none);
  SysFreeString(none);
  EXPECT_EQ(click(file), 1);
  EXPECT_EQ(Mode(), 0);
  // Alt with a letter of no menu gives the focus to the parent of the
  // key's window; Alt and a digit, or a letter without Alt, do nothing.
  HoldAlt(true);
  IUnknown* frame = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(frame, nullptr);
  const HWND child = WindowOf(frame);
  MSG digit{main_->OwnWindow(), WM_SYSKEYDOWN, '1', 0};
  EXPECT_EQ(proc(bar_, &digit), 0);
  EXPECT_EQ(Mode(), 0);
  MSG other{child, WM_SYSKEYDOWN, 'E', 0};
  EXPECT_EQ(proc(bar_, &other), 0);
  EXPECT_EQ(GetFocus(), main_->MDIClient()) << "the screen's parent, the MDI client, which keeps the focus";
  EXPECT_EQ(Mode(), 0);
  HoldAlt(false);
  MSG plain{main_->OwnWindow(), WM_SYSKEYDOWN, 'O', 0};
  proc(bar_, &plain);
  EXPECT_EQ(Mode(), 0);
  EXPECT_FALSE(Shown("popOrder"));
  // Right on an item whose submenu does not exist does nothing.
  IUXControl* mode = Find(main_, "itmWindowMode");
  BSTR missing = SysAllocStringSjis("submenu|popNoSuch|x");
  mode->put_ExtraData(missing);
  SysFreeString(missing);
  EXPECT_EQ(key(mode, VK_RIGHT, 0), 1);
  Pump();
  for (const char* popup : {"popWindow", "popHelp", "popVir"}) EXPECT_FALSE(Shown(popup)) << popup;
}

TEST_F(MenuBar, EnterOnAnItemOfAScreenNotYetBuiltNamesIt) {
  std::vector<std::string> shown;
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    shown.push_back(platform::SjisToUtf8(text));
    return IDOK;
  });
  auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
  EXPECT_EQ(key(Find(main_, "itmOrderSettle"), VK_RETURN, 0), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("決済注文"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("まだ使えません"), std::string::npos) << shown[0];
}

// The built screens' items open them and name nothing as missing: the rate
// list, the order list and the position list.
TEST_F(MenuBar, TheItemsOfBuiltScreensOpenThem) {
  const struct {
    const char* item;
    const char* screen;  // the screen's caption
  } cases[] = {{"itmInfoRates", "レート一覧"}, {"itmInquiryOrders", "注文照会"}, {"itmInquiryPositions", "建玉照会"}};
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
      shown.push_back(platform::SjisToUtf8(text));
      return IDOK;
    });
    // The screen opens modal: its loop is answered once it is found.
    bool opened = false;
    const platform::mfc::ModalHook previous =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
          IEnumUnknown* bases = nullptr;
          if (frames_->GetFrameBaseEnum(&bases) != S_OK || !bases) return IDCANCEL;
          IUnknown* base = nullptr;
          while (bases->Next(1, &base, nullptr) == S_OK) {
            IUXControl* screen = nullptr;
            if (base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) == S_OK && screen) {
              opened = opened || Text(screen) == c.screen;
              screen->Release();
            }
            base->Release();
          }
          bases->Release();
          return IDCANCEL;
        });
    auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
    EXPECT_EQ(key(Find(main_, c.item), VK_RETURN, 0), 1) << c.item;
    Pump();
    platform::mfc::SetModalHook(previous);
    EXPECT_EQ(shown, std::vector<std::string>{}) << c.item;
    EXPECT_TRUE(opened) << c.item;
  }
}

// Through the keyboard: Alt and O pressed on the main window reach the
// menu bar by the main screen's own binding.
TEST_F(MenuBar, AltAndALetterOnTheMainWindowOpensItsMenu) {
  // The client's message loop offers the input to the frame manager first.
  IUXMngFrame* frames = frames_;
  auto previous = platform::SetThreadMessageFilter(
      [frames](MSG* msg) { return frames->TranslateAccelerator(msg) == S_OK; });
  QWidget* widget = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
  QTest::keyClick(widget, Qt::Key_O, Qt::AltModifier);
  Pump();
  EXPECT_EQ(Mode(), 1);
  EXPECT_TRUE(Shown("popOrder"));
  QTest::keyClick(widget, Qt::Key_Escape);
  Pump();
  EXPECT_EQ(Mode(), 0);
  platform::SetThreadMessageFilter(previous);
}

TEST_F(MenuBar, TheMenuAndItsSubmenuPicture) {
  QWidget* widget = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
  Export<Handler>("OnMenuBarClick")(Find(main_, "mnuWindow"));
  Pump();
  Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent")(Find(main_, "itmWindowVir"), VK_RIGHT, 0);
  Pump();
  ASSERT_TRUE(Shown("popWindow"));
  ASSERT_TRUE(Shown("popVir"));
  RECT mainRect{};
  GetWindowRect(main_->OwnWindow(), &mainRect);
  QImage desk(mainRect.right - mainRect.left, mainRect.bottom - mainRect.top, QImage::Format_RGB32);
  desk.fill(Qt::darkGray);
  QPainter painter(&desk);
  painter.drawImage(0, 0, widget->grab().toImage());
  for (const char* name : {"popWindow", "popVir"}) {
    const HWND window = ux::NodeOf(Find(main_, name))->OwnWindow();
    RECT r{};
    GetWindowRect(window, &r);
    painter.drawImage(r.left - mainRect.left, r.top - mainRect.top, CWnd::FromHandle(window)->GetWidget()->grab().toImage());
  }
  painter.end();
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  EXPECT_TRUE(desk.save(QString::fromStdString((pictures / "fx_main_menu.png").string())));
}

using Captions = ScreenList;

TEST_F(Captions, TheBorderCellsChangeAllTogetherOrNotAtAll) {
  IUnknown* frame = OpenFrame("scr\\cap.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* screen = static_cast<IUXControl*>(ux::NodeOf(frame)->Control());
  IUnknown* shortFrame = OpenFrame("scr\\capshort.zsx");
  ASSERT_NE(shortFrame, nullptr);
  IUXControl* shortScreen = static_cast<IUXControl*>(ux::NodeOf(shortFrame)->Control());
  auto gdiAt = [&](IUXControl* scope, LONG row, LONG col) {
    IUXCtlTable* t = nullptr;
    Find(scope, "caption")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&t));
    IUnknown* cell = nullptr;
    t->GetCell(row, col, &cell);
    t->Release();
    IUXControl* control = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    cell->Release();
    BSTR gdi = nullptr;
    control->get_GDI(&gdi);
    control->Release();
    std::string out = SjisFromBSTR(gdi);
    SysFreeString(gdi);
    return out;
  };
  auto active = Export<int (*)(IUXControl*, intptr_t)>("OnActiveCaption");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active(screen, 1), 1);
  EXPECT_EQ(gdiAt(screen, 0, 0), "frm_ltop");
  EXPECT_EQ(gdiAt(screen, 0, 3), "frm_topend");
  EXPECT_EQ(gdiAt(screen, 2, 4), "frm_rb");
  EXPECT_EQ(active(screen, 0), 1);
  EXPECT_EQ(gdiAt(screen, 1, 4), "frmna_right");
  EXPECT_EQ(gdiAt(screen, 2, 1), "frmna_btm");
  // A caption table without the cell (0, 3) keeps every cell's look.
  const std::string before = gdiAt(shortScreen, 0, 0);
  EXPECT_EQ(active(shortScreen, 1), 1);
  EXPECT_EQ(gdiAt(shortScreen, 0, 0), before);
  EXPECT_EQ(gdiAt(shortScreen, 1, 0), before);
}

TEST_F(Captions, AGroupChoiceGoesToTheButtonAndTheGate) {
  IUnknown* frame = OpenFrame("scr\\cap.zsx");
  ASSERT_NE(frame, nullptr);
  IUXControl* screen = static_cast<IUXControl*>(ux::NodeOf(frame)->Control());
  EXPECT_EQ(Export<Handler>("OnCaptionGroupClick")(Find(screen, "grpB")), 0);
  IUXControl* group = Find(screen, "btnGroup");
  EXPECT_EQ(Text(group), "B");
  BSTR value = nullptr, gdi = nullptr;
  group->get_Value(&value);
  group->get_GDI(&gdi);
  EXPECT_EQ(SjisFromBSTR(value), "2");
  EXPECT_EQ(SjisFromBSTR(gdi), "grp_b");
  SysFreeString(value);
  SysFreeString(gdi);
  IUXGateWay* gate = nullptr;
  ASSERT_EQ(group->GetGateCtrl(&gate), S_OK);
  BSTR msgGroup = nullptr;
  gate->get_MsgGroup(&msgGroup);
  EXPECT_EQ(SjisFromBSTR(msgGroup), "2");
  SysFreeString(msgGroup);
  gate->Release();
}

class ToolBars : public FrameModes {
 protected:
  void SetUp() override {
    FrameModes::SetUp();
    DestroyWindow(main_->OwnWindow());
    main_->Release();
    main_ = nullptr;
    ASSERT_NE(OpenMain("scr\\dock.zsx"), nullptr);
    CWnd::FromHandle(main_->OwnWindow())->GetWidget()->show();
    Pump();
    EXPECT_EQ(Export<Handler>("ToolBar_Init")(MainControl()), 1);
  }
  IUXDockBar* Bar(const char* name) {
    IUXDockBar* bar = nullptr;
    Find(main_, name)->QueryInterface(IID_IUXDockBar, reinterpret_cast<void**>(&bar));
    if (bar) bar->Release();
    return bar;
  }
  IUXDockPlace* Place(const char* name) {
    IUXDockPlace* place = nullptr;
    Find(main_, name)->QueryInterface(IID_IUXDockPlace, reinterpret_cast<void**>(&place));
    if (place) place->Release();
    return place;
  }
  // The place the bar is docked in, null when it floats.
  IUXDockPlace* DockedIn(const char* bar) {
    IUXDockPlace* place = nullptr;
    Bar(bar)->GetDockPlace(&place);
    if (place) place->Release();
    return place;
  }
  static HWND Window(IUnknown* control) {
    IOleWindow* ole = nullptr;
    HWND window = nullptr;
    if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
      ole->GetWindow(&window);
      ole->Release();
    }
    return window;
  }
  // The bar's corner in its place's client coordinates.
  POINT At(const char* bar, const char* place) {
    POINT p{0, 0};
    ClientToScreen(Window(Bar(bar)), &p);
    ScreenToClient(Window(Place(place)), &p);
    return p;
  }
  void Check(const char* name, bool checked) {
    IUXCtlCheck* check = nullptr;
    Find(main_, name)->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check));
    check->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
    check->Release();
    EXPECT_EQ(Export<Handler>("ToolBar_Show")(Find(main_, name)), 1) << name;
    Pump();
  }
  bool Visible(const char* bar) { return IsWindowVisible(Window(Bar(bar))); }
  bool Floating(const char* bar) {
    IUXFrameBase* flat = nullptr;
    Bar(bar)->GetFlatWindow(&flat);
    if (!flat) return false;
    const HWND window = Window(flat);
    flat->Release();
    return !DockedIn(bar) && GetParent(Window(Bar(bar))) == window && IsWindowVisible(window);
  }
};

TEST_F(ToolBars, ABarHiddenWhereItWasDockedComesBackThereAndANeverDockedOneFloats) {
  auto created = Export<Handler>("Toolbar_CreateChk");
  for (const char* box : {"chkLeft", "chkB1", "chkFree"}) EXPECT_EQ(created(Find(main_, box)), 1) << box;
  EXPECT_EQ(created(Find(main_, "chkNone")), 0) << "no bar of that name";
  Pump();
  EXPECT_FALSE(Visible("barFree")) << "a check box created unchecked hides its bar";
  ASSERT_EQ(DockedIn("barLeft"), Place("dpcLft"));
  const POINT left = At("barLeft", "dpcLft");
  Check("chkLeft", false);
  EXPECT_EQ(DockedIn("barLeft"), nullptr);
  EXPECT_FALSE(Visible("barLeft"));
  Check("chkLeft", true);
  EXPECT_EQ(DockedIn("barLeft"), Place("dpcLft"));
  EXPECT_TRUE(Visible("barLeft"));
  EXPECT_EQ(At("barLeft", "dpcLft").x, left.x);
  EXPECT_EQ(At("barLeft", "dpcLft").y, left.y);
  Check("chkFree", true);
  EXPECT_TRUE(Floating("barFree")) << "never docked, the bar floats in its own flat window";
  Check("chkFree", false);
  EXPECT_FALSE(Visible("barFree"));
  // A bar hidden at the bottom and shown in single-window mode goes to the top.
  Check("chkB1", false);
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 1);
  Pump();
  Check("chkB1", true);
  EXPECT_EQ(DockedIn("barB1"), Place("dpcTop"));
}

TEST_F(ToolBars, SingleWindowModeMovesTheBottomRowsToTheTopAndBack) {
  IUXDockPlace* bottom = Place("dpcBtm");
  LONG rows = 0;
  bottom->GetRowCount(&rows);
  ASSERT_EQ(rows, 2);
  LONG rowHeight = 0;
  bottom->GetRowHeight(&rowHeight);
  const POINT first = At("barB1", "dpcBtm"), second = At("barB2", "dpcBtm");
  ASSERT_GT(second.y, first.y);
  // The pointer rests away from every dock place, as on the switch it
  // clicked: a flat window that moves under the pointer over a place docks
  // its bar there.
  SetCursorPos(780, 590);
  Export<int (*)(IUXControl*, int)>("ChgFrameSDIEx")(MainControl(), 1);
  Pump();
  EXPECT_EQ(DockedIn("barB1"), Place("dpcTop"));
  EXPECT_EQ(DockedIn("barB2"), Place("dpcTop"));
  bottom->GetRowCount(&rows);
  EXPECT_EQ(rows, 0);
  EXPECT_GT(At("barB2", "dpcTop").y, At("barB1", "dpcTop").y) << "the rows keep their order";
  EXPECT_TRUE(Floating("barMyMenu")) << "My Menu floats in single-window mode";
  RECT mainRect{}, flatRect{};
  GetWindowRect(main_->OwnWindow(), &mainRect);
  GetWindowRect(GetParent(Window(Bar("barMyMenu"))), &flatRect);
  EXPECT_EQ(flatRect.left, mainRect.left);
  EXPECT_EQ(flatRect.top, mainRect.bottom) << "below the main window";
  Export<Handler>("ChgFrameMDI")(MainControl());
  Pump();
  EXPECT_EQ(DockedIn("barB1"), bottom);
  EXPECT_EQ(DockedIn("barB2"), bottom);
  bottom->GetRowCount(&rows);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(At("barB2", "dpcBtm").y, second.y) << "back at the height of the row above";
  EXPECT_EQ(DockedIn("barMyMenu"), Place("dpcTop")) << "My Menu docks back";
}

TEST_F(ToolBars, OnlyNoCloseBtnInExactCaseHidesTheFlatWindowsCloseButton) {
  IUXDockBar* free = Bar("barFree");
  Check("chkFree", true);
  IUXFrameBase* flat = nullptr;
  ASSERT_EQ(free->GetFlatWindow(&flat), S_OK);
  ASSERT_NE(flat, nullptr);
  flat->Release();
  IUXControl* flatControl = nullptr;
  flat->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&flatControl));
  flatControl->Release();
  IUXControl* button = Find(main_, "chkNone");
  auto receive = Export<int (*)(IUXControl*, HWND, UINT, intptr_t, intptr_t)>("Toolbar_RcvHideBtn");
  ASSERT_NE(receive, nullptr);
  const struct {
    const char* param;
    bool hidden;
  } cases[] = {{"nocloseBtn", false}, {"NOCLOSEBTN", false}, {"", false}, {"NoCloseBtn", true}};
  for (const auto& c : cases) {
    button->ShowControl(VARIANT_TRUE);
    BSTR text = SysAllocStringSjis(c.param);
    Find(main_, "barFree")->put_Param(text);
    SysFreeString(text);
    EXPECT_EQ(receive(flatControl, nullptr, 9145, reinterpret_cast<intptr_t>(button), 0), 1);
    EXPECT_EQ(button->IsState(NST_VISIBLE) != S_OK, c.hidden) << c.param;
  }
  button->ShowControl(VARIANT_TRUE);
  // Closing the flat window hides the bar and unchecks its box.
  EXPECT_EQ(Export<Handler>("Toolbar_CreateChk")(Find(main_, "chkFree")), 1);
  Check("chkFree", true);
  EXPECT_EQ(Export<Handler>("Toolbar_Close")(flatControl), 1);
  Pump();
  EXPECT_FALSE(Visible("barFree"));
  IUXCtlCheck* check = nullptr;
  Find(main_, "chkFree")->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check));
  VARIANT_BOOL checked = VARIANT_TRUE;
  check->get_Checked(&checked);
  check->Release();
  EXPECT_FALSE(checked);
}

class GridSelection : public ScreenList {
 protected:
  void SetUp() override {
    ScreenList::SetUp();
    IUnknown* frame = OpenFrame("scr\\grid.zsx");
    ASSERT_NE(frame, nullptr);
    screen_ = static_cast<IUXControl*>(ux::NodeOf(frame)->Control());
    gridControl_ = Find(screen_, "grid");
    ASSERT_NE(gridControl_, nullptr);
    ASSERT_EQ(gridControl_->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid_)), S_OK);
    grid_->Release();
    IUXDataRecordset* rows = nullptr;
    ASSERT_EQ(Find(screen_, "rows")->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&rows)), S_OK);
    for (int i = 0; i < 20; ++i) {
      std::string name = "row" + std::to_string(i);
      name.resize(8, ' ');
      rows->AddRecord(reinterpret_cast<unsigned char*>(name.data()), 8);
    }
    rows->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
    rows->Release();
    Pump();
  }
  void TearDown() override {
    if (gridControl_) Export<Handler>("GridScrollClose")(gridControl_);
    ScreenList::TearDown();
  }
  // The cells of a row on display: the name cell's mark bit and the check
  // box's state bits.
  IUXControl* CellOf(int visible, LONG column) {
    IUXCtlTable* table = nullptr;
    if (grid_->GetTablePtr(visible, &table) != S_OK || !table) return nullptr;
    IUnknown* cell = nullptr;
    table->GetCell(0, column, &cell);
    table->Release();
    IUXControl* control = nullptr;
    if (cell) {
      cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
      cell->Release();
    }
    if (control) control->Release();
    return control;
  }
  bool Marked(int visible) {
    IUXControl* cell = CellOf(visible, 0);
    return cell && cell->IsState(4) == S_OK;
  }
  std::vector<int> MarkedRows() {
    LONG count = 0;
    grid_->GetTableCount(&count);
    std::vector<int> rows;
    for (int v = 0; v < count; ++v)
      if (Marked(v)) rows.push_back(v);
    return rows;
  }
  void Select(LONG row, const char* handler) {
    grid_->SetSelectPos(row);
    EXPECT_EQ(Export<Handler>(handler)(gridControl_), 1) << handler << " " << row;
  }
  IUXControl* screen_ = nullptr;
  IUXControl* gridControl_ = nullptr;
  IUXCtlGrid* grid_ = nullptr;
};

TEST_F(GridSelection, SingleAndMultipleMarksFollowTheSelectionAndTheScroll) {
  using Rows = std::vector<int>;
  Select(2, "GridSingleSelect");
  EXPECT_EQ(MarkedRows(), (Rows{2}));
  Select(4, "GridSingleSelect");
  EXPECT_EQ(MarkedRows(), (Rows{4})) << "one mark only";
  Export<Handler>("GridScrollClose")(gridControl_);
  Select(4, "GridMultiSelect");
  EXPECT_EQ(MarkedRows(), (Rows{4})) << "a new array after the close";
  Select(4, "GridMultiSelect");
  Select(1, "GridMultiSelect");
  Select(3, "GridMultiSelect");
  EXPECT_EQ(MarkedRows(), (Rows{1, 3}));
  Select(1, "GridMultiSelect");
  EXPECT_EQ(MarkedRows(), (Rows{3})) << "a second selection of a row takes its mark away";
  Select(3, "GridMultiSelect");
  EXPECT_TRUE(MarkedRows().empty());
  Select(6, "GridMultiSelect");
  Select(8, "GridMultiSelect");
  // Five rows further down, the marks move up with their rows.
  auto scrolled = Export<int (*)(IUXControl*, intptr_t)>("GridScrollSelect");
  gridControl_->SetScrollPos(2, 5);
  Pump();
  EXPECT_EQ(scrolled(gridControl_, 1), 1) << "a sideways scroll changes nothing";
  EXPECT_EQ(scrolled(gridControl_, 2), 1);
  EXPECT_EQ(MarkedRows(), (Rows{1, 3}));
  // The check box of a marked row keeps its own state bits.
  IUXControl* box = CellOf(1, 1);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->IsState(4), S_OK);
}

TEST_F(GridSelection, AScrollBeforeAnySelectionAndRowZeroChangeNothing) {
  auto scrolled = Export<int (*)(IUXControl*, intptr_t)>("GridScrollSelect");
  EXPECT_EQ(scrolled(gridControl_, 2), 0) << "no marks yet";
  grid_->SetSelectPos(0);
  EXPECT_EQ(Export<Handler>("ClearSelection")(screen_), 0);
  EXPECT_TRUE(MarkedRows().empty());
  Select(2, "GridSingleSelect");
  EXPECT_EQ(Export<Handler>("ClearSelection")(screen_), 0);
  EXPECT_TRUE(MarkedRows().empty()) << "the selected row's mark goes";
}

TEST_F(GridSelection, TheFirstRowClearsTheNamedValueAndPressesTheGrid) {
  grid_->SetSelectPos(7);
  EXPECT_EQ(Export<Handler>("SelectFirstRow")(Find(screen_, "first")), 1);
  LONG row = 0, column = 0;
  grid_->GetSelectPos(&row, &column);
  EXPECT_EQ(row, 1);
  BSTR value = nullptr;
  Find(screen_, "code")->get_Value(&value);
  EXPECT_EQ(SjisFromBSTR(value), "");
  SysFreeString(value);
}

using SystemHelpers = ScreenList;

TEST_F(SystemHelpers, RowMarksLeaveCheckBoxesAndOtherStateBitsAlone) {
  auto mark = Export<void (*)(IUXCtlTable*, int)>("SetCheckRow");
  ASSERT_NE(mark, nullptr);
  IUXCtlTable* table = nullptr;
  ASSERT_EQ(Find(main_, "row")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)), S_OK);
  table->Release();  // the screen holds it
  auto cell = [&](LONG c) {
    IUnknown* found = nullptr;
    table->GetCell(0, c, &found);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) control->Release();
    return control;
  };
  ASSERT_NE(cell(0), nullptr);
  cell(2)->Modify_State(0, NST_DISABLE);
  mark(table, 1);
  EXPECT_NE(cell(0)->IsState(4), S_OK) << "the check box keeps its state";
  for (LONG c = 1; c < 5; ++c) EXPECT_EQ(cell(c)->IsState(4), S_OK) << c;
  mark(table, 0);
  for (LONG c = 0; c < 5; ++c) EXPECT_NE(cell(c)->IsState(4), S_OK) << c;
  EXPECT_EQ(cell(2)->IsState(NST_DISABLE), S_OK) << "other bits stay";
  mark(nullptr, 1);
  IUXCtlTable* empty = nullptr;
  ASSERT_EQ(Find(main_, "none")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&empty)), S_OK);
  empty->Release();
  mark(empty, 1);
}

TEST_F(SystemHelpers, TheChildWalkHandsEveryChildAndTheSameValues) {
  static std::vector<std::pair<uint32_t, int32_t>> values;
  values.clear();
  auto walk = Export<EnumHandler>("EnumChildControl");
  walk(Find(main_, "grpVir"), [](IUXControl* child, uint32_t a, int32_t b) {
    EXPECT_NE(child, nullptr);
    values.emplace_back(a, b);
  }, 42, -3);
  ASSERT_EQ(values.size(), 4u);
  for (const auto& v : values) EXPECT_EQ(v, (std::pair<uint32_t, int32_t>{42, -3}));
  values.clear();
  walk(Find(Find(main_, "grpVir"), "rdoVir1"), [](IUXControl*, uint32_t a, int32_t b) { values.emplace_back(a, b); }, 1, 1);
  EXPECT_TRUE(values.empty()) << "a radio has no children";
}

using VirtualScreens = ScreenList;

TEST_F(VirtualScreens, ASwitchShowsTheScreensFramesAndChecksItsRadioOnlyWithAParam) {
  auto change = Export<Handler>("ChgVirScreen");
  ASSERT_NE(change, nullptr);
  IUXControl* switcher = Find(main_, "switcher");
  IUXControl* quiet = Find(main_, "quiet");
  auto to = [&](IUXControl* sender, const char* extra) {
    BSTR text = SysAllocStringSjis(extra);
    sender->put_ExtraData(text);
    SysFreeString(text);
    EXPECT_EQ(change(sender), 1);
  };
  auto radioChecked = [&](int n) { return Checked(Find(main_, ("rdoVir" + std::to_string(n)).c_str())); };
  OpenFrame("scr\\f0.zsx");
  IUnknown* last = OpenFrame("scr\\f1.zsx");
  to(switcher, "2");
  LONG screen = 0;
  frames_->get_VirScreen(&screen);
  EXPECT_EQ(screen, 2);
  EXPECT_TRUE(Items().empty());
  EXPECT_TRUE(radioChecked(2));
  OpenFrame("scr\\f2.zsx");
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Text(Items()[0]), "Screen 2");
  // Back to 1 without a Param: its frames again, its last frame active,
  // the radios untouched.
  to(quiet, "1");
  std::vector<IUXControl*> items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Text(items[1]), "Screen 1");
  HWND active = nullptr;
  frames_->GetActiveWnd(&active);
  EXPECT_EQ(active, WindowOf(last));
  EXPECT_TRUE(radioChecked(2));
  EXPECT_FALSE(radioChecked(1));
  // The same screen again still rebuilds.
  to(switcher, "1");
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_TRUE(radioChecked(1));
  // Beyond 4, or no number: the engine switches, no radio is checked.
  for (const char* extra : {"5", "abc"}) {
    to(switcher, extra);
    EXPECT_TRUE(Items().empty()) << extra;
    EXPECT_TRUE(radioChecked(1)) << extra;
  }
}

TEST_F(VirtualScreens, ThePopUpChecksTheRadioOfTheCurrentScreen) {
  auto show = Export<Handler>("OnPopShow_Vir");
  ASSERT_NE(show, nullptr);
  IUXControl* pop = Find(main_, "pop");
  for (LONG n : {3, 1, 4}) {
    frames_->put_VirScreen(n);
    EXPECT_EQ(show(pop), 1);
    for (LONG r = 1; r <= 4; ++r) EXPECT_EQ(Checked(Find(pop, std::to_string(7100 + r).c_str())), r == n) << n << r;
  }
  frames_->put_VirScreen(7);
  EXPECT_EQ(show(pop), 1);
  EXPECT_TRUE(Checked(Find(pop, "7104"))) << "no radio for other numbers";
}

}  // namespace
