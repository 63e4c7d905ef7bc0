// My Menu: the user's groups read from "<user>_MyMenu" up to the first gap,
// the active screen added with its refusals, buttons swapped and deleted
// on the trash can with the rest renumbered, the keys saved when the bar
// goes, and the scroll arrows over more buttons than fit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "ModalScreen.h"
#include "SystemFolder.h"
#include "platform/loader.h"
#include "platform/mfc/oledrop.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXKeywords.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

namespace fs = std::filesystem;

std::string BarScreen() {
  // Every text fits its box at the font of the tests, so the screen keeps
  // its size: the panel's 200 pixels under the 95 that the rest takes.
  std::string s = "<dialog frame-size=\"0\" name=\"mm\" width=\"100\" height=\"295\">";
  for (int g = 1; g <= 10; ++g)
    s += "<button name=\"gp_" + std::string(g < 10 ? "0" : "") + std::to_string(g) + "\" left=\"" +
         std::to_string((g - 1) % 5 * 20) + "\" top=\"" + std::to_string((g - 1) / 5 * 16) +
         "\" width=\"20\" height=\"16\" text=\"" + std::to_string(g) + "\"/>";
  // A button, as a cell's text is its value and the group cell holds both.
  s += "<button name=\"cell_group\" left=\"0\" top=\"34\" width=\"50\" height=\"20\" text=\"1\" value=\"0\"/>"
       "<cell name=\"trash\" left=\"50\" top=\"34\" width=\"50\" height=\"20\" text=\"削除\" param=\"TRASHCAN\"/>"
       "<button name=\"btn_Up\" left=\"0\" top=\"56\" width=\"100\" height=\"18\" text=\"▲\" "
       "onclick=\"scrsystem::OnMyMenuBtnUpClick\"/>"
       "<button name=\"btn_Dn\" left=\"0\" top=\"76\" width=\"100\" height=\"18\" text=\"▼\" "
       "onclick=\"scrsystem::OnMyMenuBtnDownClick\"/>"
       "<cell name=\"cell_Pnl\" left=\"0\" top=\"95\" width=\"36\" height=\"200\"/>"
       "<cell name=\"ctlMyMenu\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/></dialog>";
  return s;
}

class MyMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = systemtest::MakeSystemFolder("mymenu");
    folder_->Write("scr/bar.zsx", platform::Utf8ToSjis(BarScreen()));
    // The installation's own bar, as the main window imports it.
    folder_->Write("scr/shipped.zsx", "<dialog frame-size=\"0\" name=\"shipped\" width=\"90\" height=\"344\">"
                                      "<import path=\"scr\\FXMyMenu.zsx\" name=\"gateMyMenu\"/></dialog>");
    for (const char* name : {"FXF2110", "FXF2130", "FXF2170", "FXABC123456", "Plain"})
      folder_->Write(std::string("scr/") + name + ".zsx",
                     std::string("<frame name=\"f\" left=\"10\" top=\"10\" width=\"120\" height=\"90\" text=\"") + name +
                         " screen\"/>");
    fs::create_directories(folder_->Root() / "res" / "mmu");
    for (const char* icon : {"2110", "2130", "2170", "3456"})
      fs::copy_file(folder_->Root() / "res" / "code" / "USD_JPY.ico", folder_->Root() / "res" / "mmu" / (std::string(icon) + ".ico"),
                    fs::copy_options::overwrite_existing);
  }
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    frames_->put_MDIFrame(VARIANT_FALSE);
    module_ = platform::LoadModule("scrsystem.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    _ST_LOGININFO login{};
    std::memcpy(login.szUserId, "menu0001", 8);
    Set_LoginInfo(&login);
    DeleteSection("menu0001_MyMenu");
    boxes_ = std::make_unique<ordertest::BoxAnswerer>();
  }
  void TearDown() override {
    boxes_.reset();
    if (bar_) Call("OnDestroyMyMenu", In("ctlMyMenu"));
    frames_->ClearScreen(-1);
    for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
    frames_->Release();
    Set_LoginInfo(nullptr);
  }
  IUXControl* Open(const std::string& file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\" + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXControl* screen = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
    if (object) object->Release();
    if (screen) screen->Release();
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
    return screen;
  }
  // Opens the bar and runs its creation.
  void OpenBar() {
    bar_ = Open("bar.zsx");
    ASSERT_NE(bar_, nullptr);
    ASSERT_EQ(Call("OnCreateMyMenu", In("ctlMyMenu")), 1);
  }
  IUXControl* In(const std::string& name) { return systemtest::ControlIn(bar_, name); }
  static std::string Prop(IUXControl* c, HRESULT (IUXControl::*get)(BSTR*)) {
    if (!c) return "<none>";
    BSTR text = nullptr;
    (c->*get)(&text);
    std::string out = platform::SjisToUtf8(SjisFromBSTR(text));
    SysFreeString(text);
    return out;
  }
  int Call(const char* name, IUXControl* sender) {
    auto f = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, name));
    EXPECT_NE(f, nullptr) << name;
    return f ? f(sender) : -1;
  }
  int Drop(const char* key, IUXControl* dragged, IUXControl* target) {
    using DropHandler = int (*)(IUXControl*, ExportMsg*, intptr_t, IUXControl*, IUXControl*);
    auto f = reinterpret_cast<DropHandler>(platform::FindExport(module_, "OnDropBtnInMyMenu"));
    ExportMsg message;
    if (key) message.pairs.push_back({key, "1"});
    return f(In("ctlMyMenu"), &message, 0, dragged, target);
  }
  // Adds the screen as the active one.
  void AddScreen(const char* file) {
    ASSERT_NE(Open(file), nullptr) << file;
    Call("AddMyMenu", In("ctlMyMenu"));
  }
  static std::string Cfg(const std::string& key) {
    return platform::SjisToUtf8(GetCfgValue("menu0001_MyMenu", key.c_str(), "").str());
  }
  // The shown group's buttons as "name=tooltip" from the top.
  std::vector<std::string> Buttons(int group, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "gp%02d_%02d", group, i);
      IUXControl* b = In(name);
      out.push_back(b ? std::string(name) + "=" + Prop(b, &IUXControl::get_Tooltip) : std::string(name) + " missing");
    }
    return out;
  }

  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
  platform::ModuleHandle module_ = nullptr;
  std::unique_ptr<ordertest::BoxAnswerer> boxes_;
  IUXControl* bar_ = nullptr;
};

TEST_F(MyMenu, GroupsLoadUpToTheirFirstGap) {
  SetCfgValue("menu0001_MyMenu", "GP02_00_TITLE", "A");
  SetCfgValue("menu0001_MyMenu", "GP02_00_FILE", "FXF2110.zsx");
  SetCfgValue("menu0001_MyMenu", "GP02_01_TITLE", "B");
  SetCfgValue("menu0001_MyMenu", "GP02_01_FILE", "FXF2130.zsx");
  SetCfgValue("menu0001_MyMenu", "GP02_03_TITLE", "D");
  SetCfgValue("menu0001_MyMenu", "GP02_03_FILE", "FXF2170.zsx");
  SetCfgValue("menu0001_MyMenu", "GP03_00_TITLE", "no file");
  OpenBar();
  EXPECT_EQ(Prop(In("gp_02"), &IUXControl::get_Value), "2");
  EXPECT_EQ(Prop(In("gp_03"), &IUXControl::get_Value), "0");
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Text), "1");
  ASSERT_EQ(Call("OnMyMenuGroupClick", In("gp_02")), 1);
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "2");
  EXPECT_EQ(Buttons(2, 2), (std::vector<std::string>{"gp02_00=A", "gp02_01=B"}));
  EXPECT_EQ(In("gp02_03"), nullptr);
  // The bar's end writes what it holds: the item after the gap is gone.
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  EXPECT_EQ(Cfg("GP02_01_FILE"), "FXF2130.zsx");
  EXPECT_EQ(Cfg("GP02_03_FILE"), "");
}

// Values longer than an item holds are cut to its 99 title and 259 file
// characters, and kept so.
TEST_F(MyMenu, OverLongKeysAreCutToWhatAnItemHolds) {
  const std::string title(300, 'T'), file = std::string(400, 'f') + ".zsx";
  SetCfgValue("menu0001_MyMenu", "GP01_00_TITLE", title.c_str());
  SetCfgValue("menu0001_MyMenu", "GP01_00_FILE", file.c_str());
  OpenBar();
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "1");
  EXPECT_EQ(Buttons(1, 1), (std::vector<std::string>{"gp01_00=" + title.substr(0, 99)}));
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  EXPECT_EQ(Cfg("GP01_00_TITLE"), title.substr(0, 99));
  EXPECT_EQ(Cfg("GP01_00_FILE"), file.substr(0, 259));
}

TEST_F(MyMenu, TheActiveScreenIsAddedOnceWhenItHasAnIcon) {
  OpenBar();
  AddScreen("FXF2110.zsx");
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_EQ(Prop(In("gp_01"), &IUXControl::get_Value), "1");
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "1");
  ASSERT_NE(In("gp01_00"), nullptr);
  // Its digits beyond four: the last four name the icon.
  AddScreen("FXABC123456.zsx");
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_NE(In("gp01_01"), nullptr);
  RECT r{};
  In("gp01_01")->GetCtrlRect(&r);
  RECT first{};
  In("gp01_00")->GetCtrlRect(&first);
  EXPECT_EQ(r.top - first.top, 28);
  EXPECT_EQ(r.right - r.left, 27);
  // Refusals: the same screen again, a screen without an icon.
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {{"FXF2110.zsx", platform::SjisToUtf8(GetString("ERR_1001").str())},
               {"Plain.zsx", "マイメニューに追加出来ない画面です。"}};
  for (const Case& c : cases) {
    boxes_->shown.clear();
    AddScreen(c.file);
    ASSERT_EQ(boxes_->shown.size(), 1u) << c.file;
    EXPECT_EQ(boxes_->shown[0].caption, "マイメニュー") << c.file;
    if (!c.text.empty()) {
      EXPECT_NE(boxes_->shown[0].text.find(c.text), std::string::npos) << c.file << ": " << boxes_->shown[0].text;
    }
    EXPECT_EQ(Prop(In("gp_01"), &IUXControl::get_Value), "2") << c.file;
  }
  // Another group takes the same screen.
  Call("OnMyMenuGroupClick", In("gp_05"));
  EXPECT_EQ(In("gp01_00"), nullptr) << "the first group's buttons went";
  boxes_->shown.clear();
  AddScreen("FXF2110.zsx");
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_NE(In("gp05_00"), nullptr);
}

// The installation's bar sets itself up as it is made, and its add
// command puts the active screen first in the shown group, at the
// panel's top, with the icon the installation ships for it.
TEST_F(MyMenu, TheShippedBarAddsTheActiveScreenAtThePanelsTop) {
  IUXControl* screen = Open("shipped.zsx");
  ASSERT_NE(screen, nullptr);
  bar_ = systemtest::ControlIn(screen, "gateMyMenu");
  ASSERT_NE(bar_, nullptr);
  void* store = nullptr;
  In("ctlMyMenu")->get_UsrData(&store);
  EXPECT_NE(store, nullptr) << "the bar's creation made its store";
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Text), "1");
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "0");
  EXPECT_EQ(Prop(In("cellMyMenuTrash"), &IUXControl::get_Param), "TRASHCAN");
  // A screen whose icon the installation ships.
  folder_->Write("scr/FXF4120.zsx", "<frame name=\"f\" left=\"10\" top=\"10\" width=\"120\" height=\"90\" text=\"Rates\"/>");
  ASSERT_NE(Open("FXF4120.zsx"), nullptr);
  EXPECT_EQ(Call("AddMyMenu", In("btnMyMenuAdd")), 1);
  EXPECT_TRUE(boxes_->shown.empty());
  IUXControl* button = In("gp01_00");
  ASSERT_NE(button, nullptr) << "the first button of group 1";
  EXPECT_EQ(Prop(button, &IUXControl::get_Tooltip), "Rates");
  RECT placed{}, panel{};
  button->GetCtrlRect(&placed);
  In("cell_Pnl")->GetCtrlRect(&panel);
  EXPECT_EQ(placed.top, panel.top) << "at the panel's top";
  EXPECT_EQ(Prop(In("gp_01"), &IUXControl::get_Value), "1");
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "1");
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  EXPECT_EQ(Cfg("GP01_00_FILE"), "FXF4120.zsx");
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  if (ole) ole->GetWindow(&window), ole->Release();
  if (window) DestroyWindow(window);
}

TEST_F(MyMenu, TheTrashCanTakesAButtonAndTheRestMoveUp) {
  OpenBar();
  for (const char* file : {"FXF2110.zsx", "FXF2130.zsx", "FXF2170.zsx"}) AddScreen(file);
  ASSERT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "3");
  const std::string last = Prop(In("gp01_02"), &IUXControl::get_Tooltip);
  EXPECT_EQ(Drop("MYBTN", In("gp01_01"), In("trash")), 1);
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "2");
  EXPECT_EQ(Prop(In("gp_01"), &IUXControl::get_Value), "2");
  EXPECT_EQ(In("gp01_02"), nullptr);
  ASSERT_NE(In("gp01_01"), nullptr);
  EXPECT_EQ(Prop(In("gp01_01"), &IUXControl::get_Tooltip), last);
  RECT r{};
  In("gp01_01")->GetCtrlRect(&r);
  RECT panel{};
  In("cell_Pnl")->GetCtrlRect(&panel);
  EXPECT_EQ(r.top - panel.top, 28);
  // A drop without pairs is refused; one of other keys does nothing.
  boxes_->shown.clear();
  EXPECT_EQ(Drop(nullptr, In("gp01_00"), In("trash")), 0);
  EXPECT_EQ(boxes_->shown.size(), 1u);
  EXPECT_EQ(Drop("OTHER", In("gp01_00"), In("trash")), 0);
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "2");
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  EXPECT_EQ(Cfg("GP01_00_FILE"), "FXF2110.zsx");
  EXPECT_EQ(Cfg("GP01_01_FILE"), "FXF2170.zsx");
  EXPECT_EQ(Cfg("GP01_02_FILE"), "");
}

TEST_F(MyMenu, ADropOnAnotherButtonSwapsThemAndTheirKeys) {
  OpenBar();
  for (const char* file : {"FXF2110.zsx", "FXF2130.zsx"}) AddScreen(file);
  const std::string a = Prop(In("gp01_00"), &IUXControl::get_Tooltip), b = Prop(In("gp01_01"), &IUXControl::get_Tooltip);
  EXPECT_EQ(Drop("MYBTN", In("gp01_00"), In("gp01_01")), 1);
  EXPECT_EQ(Prop(In("gp01_00"), &IUXControl::get_Tooltip), b);
  EXPECT_EQ(Prop(In("gp01_01"), &IUXControl::get_Tooltip), a);
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  EXPECT_EQ(Cfg("GP01_00_FILE"), "FXF2130.zsx");
  EXPECT_EQ(Cfg("GP01_01_FILE"), "FXF2110.zsx");
  EXPECT_EQ(Cfg("GP01_00_TITLE"), b);
}

TEST_F(MyMenu, TheArrowsFollowTheButtonsBeyondThePanel) {
  for (int i = 0; i < 10; ++i) {
    SetCfgValue("menu0001_MyMenu", ("GP01_0" + std::to_string(i) + "_TITLE").c_str(), ("item " + std::to_string(i)).c_str());
    SetCfgValue("menu0001_MyMenu", ("GP01_0" + std::to_string(i) + "_FILE").c_str(), "FXF2110.zsx");
  }
  OpenBar();
  ASSERT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "10");
  IUXControl* down = In("btn_Dn");
  IUXControl* up = In("btn_Up");
  auto enabled = [](IUXControl* c) { return c->IsState(NST_DISABLE) != S_OK; };
  EXPECT_FALSE(enabled(up));
  LONG p = 0;
  In("cell_Pnl")->GetScrollPos(2, &p);
  EXPECT_EQ(p, 0);
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  bar_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  if (ole) ole->GetWindow(&window), ole->Release();
  ASSERT_NE(window, nullptr);
  ordertest::SavePictureOf(CWnd::FromHandle(window)->GetWidget(), "mymenu_more_than_fit.png");
  // Ten buttons (280 pixels) under a bar of 295: the arrow down leads on
  // while the rest does not fit.
  struct Step {
    LONG position;
    bool down, up;
  } steps[] = {{0, true, false}, {27, true, true}, {54, true, true}, {81, false, true}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    In("cell_Pnl")->GetScrollPos(2, &p);
    EXPECT_EQ(p, steps[i].position) << i;
    EXPECT_EQ(enabled(down), steps[i].down) << "at " << p;
    EXPECT_EQ(enabled(up), steps[i].up) << "at " << p;
    Call("OnMyMenuBtnDownClick", down);
  }
  In("cell_Pnl")->GetScrollPos(2, &p);
  EXPECT_EQ(p, 81) << "no step beyond the content";
  Call("OnMyMenuBtnUpClick", up);
  In("cell_Pnl")->GetScrollPos(2, &p);
  EXPECT_EQ(p, 54);
}

// The installation's bar over more buttons than its panel shows: the
// arrow down leads on (the arrow up with it) until the last button has
// come into the panel, and no further.
TEST_F(MyMenu, TheShippedBarScrollsToItsLastButton) {
  const char* files[] = {"FXF1140", "FXF2160", "FXF4110", "FXF4120", "FXF4130",    "FXF5110",
                         "FXF5170", "FXF6110", "FXF7110", "FXOTCF4120", "FXOTCD2160", "FXOTCF4110"};
  const int count = static_cast<int>(std::size(files));
  for (int i = 0; i < count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "GP01_%02d_TITLE", i);
    SetCfgValue("menu0001_MyMenu", key, files[i]);
    std::snprintf(key, sizeof key, "GP01_%02d_FILE", i);
    SetCfgValue("menu0001_MyMenu", key, (std::string(files[i]) + ".zsx").c_str());
  }
  IUXControl* screen = Open("shipped.zsx");
  ASSERT_NE(screen, nullptr);
  bar_ = systemtest::ControlIn(screen, "gateMyMenu");
  ASSERT_NE(bar_, nullptr);
  ASSERT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), std::to_string(count));
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  if (ole) ole->GetWindow(&window), ole->Release();
  ASSERT_NE(window, nullptr);
  IUXControl* down = In("btn_Dn");
  IUXControl* up = In("btn_Up");
  ASSERT_NE(down, nullptr);
  ASSERT_NE(up, nullptr);
  const auto enabled = [](IUXControl* c) { return c->IsState(NST_DISABLE) != S_OK; };
  RECT panel{};
  In("cell_Pnl")->GetCtrlRect(&panel);
  ASSERT_LT(panel.bottom - panel.top, count * 28) << "more buttons than the panel shows";
  EXPECT_TRUE(enabled(down));
  EXPECT_FALSE(enabled(up));
  ordertest::SavePictureOf(CWnd::FromHandle(window)->GetWidget(), "mymenu_shipped_more_than_fit.png");
  // The last button as the panel shows it now.
  const auto last = [&] {
    RECT r{};
    In("gp01_11")->GetCtrlRect(&r);
    return r;
  };
  EXPECT_GT(last().bottom, panel.bottom);
  LONG p = 0;
  for (int step = 0; step < count && enabled(down); ++step) {
    EXPECT_GT(last().bottom, panel.bottom) << "the arrow down leads on only while the last button is not in view";
    Call("OnMyMenuBtnDownClick", down);
    In("cell_Pnl")->GetScrollPos(2, &p);
    EXPECT_EQ(p, 27 * (step + 1));
    EXPECT_TRUE(enabled(up)) << "at " << p;
  }
  EXPECT_FALSE(enabled(down)) << "at " << p;
  EXPECT_GE(last().top, panel.top);
  EXPECT_LE(last().bottom, panel.bottom) << "the last button is in view";
  Call("OnMyMenuBtnDownClick", down);
  LONG after = 0;
  In("cell_Pnl")->GetScrollPos(2, &after);
  EXPECT_EQ(after, p) << "no step beyond the content";
  ordertest::SavePictureOf(CWnd::FromHandle(window)->GetWidget(), "mymenu_shipped_scrolled.png");
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  DestroyWindow(window);
}

// Every installation screen that carries the caption handle stays open
// beside the bar without a modal loop: a modal screen would disable the
// bar (and every other frame) for as long as it is open, so that neither
// its handle's drop nor the add command could reach the bar. Such a
// screen is a frame (which never runs a modal loop) or a modeless dialog.
// Each screen's root element is read by the engine alone (its controls
// need modules this test does not load).
TEST_F(MyMenu, TheScreensWithTheCaptionHandleAreModeless) {
  std::vector<std::pair<std::string, std::string>> screens;  // file, root element
  for (const auto& entry : fs::directory_iterator(fs::path(QN_FX_HOME) / "scr")) {
    if (entry.path().extension() != ".zsx") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (text.find("\"gateMyMenuDrag\"") == std::string::npos) continue;
    size_t root = text.find("<dialog ");
    if (const size_t frame = text.find("<frame "); frame < root) root = frame;
    const size_t end = text.find('>', root);
    screens.emplace_back(entry.path().filename().string(),
                         root == std::string::npos || end == std::string::npos ? "" : text.substr(root, end + 1 - root));
  }
  std::sort(screens.begin(), screens.end());
  for (const char* known : {"FXF2110.zsx", "FXF4120.zsx", "FXF6110.zsx", "FXOTCF4120.zsx"})
    EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [&](const auto& s) { return s.first == known; }))
        << known << " carries the handle";
  for (const auto& [file, root] : screens) {
    ASSERT_FALSE(root.empty()) << file << ": a dialog or frame screen";
    const bool frame = root.rfind("<frame ", 0) == 0;
    folder_->Write("scr/root_" + file, root + (frame ? "</frame>" : "</dialog>"));
    IUXControl* screen = Open("root_" + file);
    if (frame) {
      IUXWndFrm* opened = nullptr;
      if (screen) screen->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&opened));
      EXPECT_NE(opened, nullptr) << file << ": opens as a frame";
      if (opened) opened->Release();
      IOleWindow* ole = nullptr;
      HWND window = nullptr;
      if (screen && screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
        ole->GetWindow(&window);
        ole->Release();
      }
      if (window) SendMessage(window, WM_CLOSE, 0, 0);
      for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
      continue;
    }
    IUXWndDialog* dialog = nullptr;
    if (screen) screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    LONG modal = -1;
    if (dialog) {
      dialog->IsModal(&modal);
      dialog->EndDialogEx(2);
      dialog->Release();
    }
    EXPECT_EQ(modal, 0) << file;
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
  }
}

// A screen that carries the caption handle in one edition carries it in
// every edition that has a file of its own of it (the plain screen, the
// OTC and the VMOTC broker's, which each edition's menu opens in its
// place): the same handle, with the icon of the screen's number, at the
// right end of the caption.
TEST_F(MyMenu, EachEditionsScreenCarriesTheCaptionHandleTheOtherEditionsDo) {
  // The value of `key` in the element named `name`; "" when either is missing.
  const auto attribute = [](const std::string& text, const std::string& name, const std::string& key) {
    const size_t at = text.find("name=\"" + name + "\"");
    if (at == std::string::npos) return std::string();
    const size_t begin = text.rfind('<', at);
    const std::string element = text.substr(begin, text.find('>', at) - begin);
    const size_t found = element.find(" " + key + "=\"");
    if (found == std::string::npos) return std::string();
    const size_t value = found + key.size() + 3;
    return element.substr(value, element.find('"', value) - value);
  };
  const auto number = [](const std::string& text) { return text.empty() ? -1 : std::atoi(text.c_str()); };
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> byScreen;  // number: file, text
  for (const auto& entry : fs::directory_iterator(fs::path(QN_FX_HOME) / "scr")) {
    const std::string file = entry.path().filename().string();
    for (const std::string prefix : {"FXF", "FXOTCF", "FXVMT02F"}) {
      const std::string screen = file.substr(std::min(file.size(), prefix.size()), 4);
      if (file.rfind(prefix, 0) != 0 || file.size() != prefix.size() + 8 || !file.ends_with(".zsx") ||
          screen.find_first_not_of("0123456789") != std::string::npos)
        continue;
      std::ifstream in(entry.path(), std::ios::binary);
      byScreen[screen].emplace_back(file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  std::vector<std::string> carrying;
  for (const auto& [screen, files] : byScreen) {
    if (std::none_of(files.begin(), files.end(),
                     [](const auto& f) { return f.second.find("\"gateMyMenuDrag\"") != std::string::npos; }))
      continue;
    for (const auto& [file, text] : files) {
      const size_t handle = text.find("\"gateMyMenuDrag\"");
      EXPECT_NE(handle, std::string::npos) << file << ": the caption handle the other editions' " << screen << " carry";
      if (handle == std::string::npos) continue;
      carrying.push_back(file);
      const std::string inside = text.substr(handle, text.find("</export>", handle) - handle);
      EXPECT_NE(inside.find("<data key=\"MYMENU\" control=\"cellMyMenuScr\" style=\"EXP_DRAGOUT\"/>"), std::string::npos)
          << file << ": dragged out, it adds the screen";
      EXPECT_EQ(attribute(text, "imgMyMenu", "image"), "res\\mmu\\" + screen + ".ico") << file;
      EXPECT_TRUE(fs::exists(fs::path(QN_FX_HOME) / "res" / "mmu" / (screen + ".ico"))) << file << ": its icon ships";
      EXPECT_EQ(attribute(text, "gateMyMenuDrag", "top"), "0") << file;
      EXPECT_EQ(number(attribute(text, "gateMyMenuDrag", "left")) + number(attribute(text, "gateMyMenuDrag", "width")),
                number(attribute(text, "capTitle", "width")) - 1)
          << file << ": at the caption's right end";
    }
  }
  // The VMOTC broker's new order screen, its order, execution and
  // position lists and its news screen are among them.
  for (const char* vmotc :
       {"FXVMT02F2110.zsx", "FXVMT02F2130.zsx", "FXVMT02F2160.zsx", "FXVMT02F2170.zsx", "FXVMT02F5110.zsx"})
    EXPECT_NE(std::find(carrying.begin(), carrying.end(), vmotc), carrying.end()) << vmotc;
  // So are each broker's position summary, the messages to the
  // customer, the system notices and the market information, as the
  // position lists and the news are.
  for (const char* more : {"FXF2180.zsx", "FXOTCF2180.zsx", "FXVMT02F2180.zsx", "FXF5130.zsx", "FXF5120.zsx", "FXF5140.zsx"})
    EXPECT_NE(std::find(carrying.begin(), carrying.end(), more), carrying.end()) << more;
}

// The installation's bar under the user's mouse: a screen's caption icon
// dragged onto the bar adds that screen (once), a button dragged onto
// another swaps the two, one dragged onto the trash can is deleted and the
// rest move up. Every drag is the engine's own, from a press and a move in
// the source window to the drop where the mouse is let go.
TEST_F(MyMenu, TheShippedBarTakesCaptionsAndButtonsDraggedOntoIt) {
  // Screens with the caption handle the installation's screens carry; the
  // installation ships the icons of both.
  for (const char* name : {"FXF2160", "FXF4110"})
    folder_->Write(std::string("scr/") + name + ".zsx",
                   platform::Utf8ToSjis(std::string("<frame name=\"f\" left=\"10\" top=\"10\" width=\"160\" "
                                                    "height=\"90\" text=\"") +
                                        name +
                                        " screen\"><cell name=\"capTitle\" left=\"0\" top=\"0\" width=\"160\" "
                                        "height=\"24\" gdi=\"caption\" text=\"title\"/>"
                                        "<export name=\"gateMyMenuDrag\" left=\"134\" top=\"0\" width=\"25\" "
                                        "height=\"24\" gdi=\"caption\"><data key=\"MYMENU\" control=\"cellMyMenuScr\" "
                                        "style=\"EXP_DRAGOUT\"/><cell name=\"imgMyMenu\" left=\"0\" top=\"0\" "
                                        "width=\"25\" height=\"24\" gdi=\"caption\"/></export></frame>"));
  IUXControl* screen = Open("shipped.zsx");
  ASSERT_NE(screen, nullptr);
  bar_ = systemtest::ControlIn(screen, "gateMyMenu");
  ASSERT_NE(bar_, nullptr);
  const auto windowOf = [](IUXControl* control) {
    HWND window = nullptr;
    IOleWindow* ole = nullptr;
    if (control) control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    if (ole) ole->GetWindow(&window), ole->Release();
    return window;
  };
  const HWND barWindow = windowOf(bar_), screenWindow = windowOf(screen);
  ASSERT_NE(barWindow, nullptr) << "the bar's gate has a window of its own";
  ASSERT_NE(barWindow, screenWindow);
  ShowWindow(screenWindow, SW_SHOW);
  const auto centre = [](IUXControl* control) {
    RECT r{};
    if (control) control->GetCtrlRect(&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  // One drag: pressed in `from` at `press`, let go over the bar at `at`.
  const auto drag = [&](HWND from, CPoint press, CPoint at) {
    DROPEFFECT dropped = DROPEFFECT_NONE;
    platform::mfc::DragHook previous = platform::mfc::SetDragHook([&] {
      platform::mfc::DragMoveTo(barWindow, at);
      dropped = platform::mfc::DragDropHere();
    });
    QWidget* widget = CWnd::FromHandle(from)->GetWidget();
    EXPECT_NE(widget, nullptr);
    if (widget) {
      const QPoint p(press.x, press.y);
      QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, p);
      QTest::mouseMove(widget, p + QPoint(0, 6));
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, 6));
    }
    platform::mfc::SetDragHook(previous);
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
    return dropped;
  };
  // The screen opened last is the active one; its caption handle is dragged.
  HWND handle = nullptr;
  const auto captionDrag = [&](const char* file) {
    if (file) {
      IUXControl* opened = Open(file);
      EXPECT_NE(opened, nullptr) << file;
      handle = windowOf(systemtest::ControlIn(opened, "gateMyMenuDrag"));
      EXPECT_NE(handle, nullptr) << file << ": the caption handle has a window of its own";
      ShowWindow(windowOf(opened), SW_SHOW);
    }
    return handle ? drag(handle, CPoint(12, 12), centre(In("cell_Pnl"))) : DROPEFFECT_NONE;
  };
  EXPECT_EQ(captionDrag("FXF2160.zsx"), DROPEFFECT_COPY);
  EXPECT_EQ(captionDrag("FXF4110.zsx"), DROPEFFECT_COPY);
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "2");
  EXPECT_EQ(Buttons(1, 2), (std::vector<std::string>{"gp01_00=FXF2160 screen", "gp01_01=FXF4110 screen"}));
  // The same screen again: refused with the bar's message, nothing added.
  EXPECT_EQ(captionDrag(nullptr), DROPEFFECT_COPY);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_NE(boxes_->shown[0].text.find(platform::SjisToUtf8(GetString("ERR_1001").str())), std::string::npos);
  EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), "2");

  struct Case {
    const char* what;
    const char* from;  // the button dragged
    const char* onto;  // where it is let go
    std::vector<std::string> after;
    const char* count;
  };
  const Case cases[] = {
      {"the second button onto the first swaps them", "gp01_01", "gp01_00",
       {"gp01_00=FXF4110 screen", "gp01_01=FXF2160 screen"}, "2"},
      {"a group button onto a screen button changes nothing", "gp_03", "gp01_00",
       {"gp01_00=FXF4110 screen", "gp01_01=FXF2160 screen"}, "2"},
      {"the first button onto the trash can deletes it; the second moves up", "gp01_00", "cellMyMenuTrash",
       {"gp01_00=FXF2160 screen"}, "1"},
  };
  for (const Case& c : cases) {
    boxes_->shown.clear();
    EXPECT_EQ(drag(barWindow, centre(In(c.from)), centre(In(c.onto))), DROPEFFECT_COPY) << c.what;
    EXPECT_EQ(Buttons(1, static_cast<int>(c.after.size())), c.after) << c.what;
    EXPECT_EQ(Prop(In("cell_group"), &IUXControl::get_Value), c.count) << c.what;
    EXPECT_TRUE(boxes_->shown.empty()) << c.what << ": no click opened a screen, no message";
  }
  EXPECT_EQ(In("gp01_01"), nullptr);
  RECT placed{}, panel{};
  In("gp01_00")->GetCtrlRect(&placed);
  In("cell_Pnl")->GetCtrlRect(&panel);
  EXPECT_EQ(placed.top, panel.top) << "the button left stands at the panel's top";
  Call("OnDestroyMyMenu", In("ctlMyMenu"));
  bar_ = nullptr;
  EXPECT_EQ(Cfg("GP01_00_FILE"), "FXF2160.zsx");
  EXPECT_EQ(Cfg("GP01_01_FILE"), "");
  DestroyWindow(screenWindow);
}

}  // namespace
