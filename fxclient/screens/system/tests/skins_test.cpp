// Skins and font size, help documents, pages in a screen's browser and the
// news site's daily token: the style sheet loaded and kept with the font
// size, a sheet that cannot load refused before the look is dropped, and
// the shell given only web addresses and existing documents.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "ModalScreen.h"
#include "SystemFolder.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXGdi.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

namespace fs = std::filesystem;

// The param of a grpGdi radio is the sheet to load and that of a grpFnt radio the font step, 0 or
// 3. The markup doubles the backslash, while the tests expect the stored setting with one:
// gdi\black.xml.
constexpr const char* kScreen =
    "<dialog frame-size=\"0\" name=\"skins\" width=\"400\" height=\"120\">"
    "<cell name=\"grpGdi\" left=\"0\" top=\"0\" width=\"400\" height=\"20\" gdi=\"export\">"
    "<radio name=\"rdoStd\" left=\"0\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\standard.xml\"/>"
    "<radio name=\"rdoBlack\" left=\"100\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\black.xml\"/>"
    "<radio name=\"rdoBad\" left=\"200\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\broken.xml\"/>"
    "<radio name=\"rdoNone\" left=\"300\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\missing.xml\"/></cell>"
    "<cell name=\"grpFnt\" left=\"0\" top=\"30\" width=\"200\" height=\"20\" gdi=\"export\">"
    "<radio name=\"rdoFntS\" left=\"0\" top=\"0\" width=\"90\" height=\"20\" param=\"0\"/>"
    "<radio name=\"rdoFntB\" left=\"100\" top=\"0\" width=\"90\" height=\"20\" param=\"3\"/></cell>"
    "<button name=\"btnHelp\" left=\"0\" top=\"60\" width=\"60\" height=\"20\"/>"
    "<button name=\"btnNews\" left=\"70\" top=\"60\" width=\"60\" height=\"20\" "
    "extra-data=\"https://news.example.test/rtl?site=fx\"/></dialog>";

class Skins : public ::testing::Test {
 protected:
  // Runs once for a suite, and again for SliderSkins, which inherits it. The symlink call throws
  // if the name exists, so the folder has to be a fresh one.
  static void SetUpTestSuite() {
    folder_ = systemtest::MakeSystemFolder("skins");
    // The message cell's handlers are the control library's.
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_ctl.so", folder_->Root() / "libzb_ctl.so");
    folder_->Write("scr/skins.zsx", kScreen);
    // No font radio at all, so a skin change here has no step to apply.
    folder_->Write("scr/plain.zsx",
                   "<dialog frame-size=\"0\" name=\"plain\" width=\"100\" height=\"40\">"
                   "<radio name=\"rdoBlack\" left=\"0\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\black.xml\"/>"
                   "</dialog>");
    // One font radio of the two. It can be checked, yet SetUISkin is expected to ignore it without
    // its partner.
    folder_->Write("scr/onefont.zsx",
                   "<dialog frame-size=\"0\" name=\"onefont\" width=\"200\" height=\"40\">"
                   "<radio name=\"rdoBlack\" left=\"0\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\black.xml\"/>"
                   "<radio name=\"rdoFntB\" left=\"100\" top=\"0\" width=\"90\" height=\"20\" param=\"3\"/>"
                   "</dialog>");
    // Both message screens differ in nothing but the name and the message cell's param. They carry
    // rdoFntB without rdoFntS, so SetUISkin leaves the font step alone there and step 3 has to
    // come through ChgFontSize.
    const auto messageScreen = [](const std::string& name, const std::string& param) {
      return std::string("<dialog frame-size=\"0\" name=\"" + name + "\" width=\"300\" height=\"60\">"
                   "<cell name=\"cell_MSG\" left=\"0\" top=\"0\" width=\"300\" height=\"22\" gdi=\"edit\" param=\"" + param + "\" "
                   "oncreate=\"zb_ctl::MSGCtrl_Create\" onsysnotic=\"zb_ctl::MSGCtrl_SysNotic\" "
                   "ondestroy=\"zb_ctl::MSGCtrl_Destroy\"/>"
                   "<cell name=\"grpGdi\" left=\"0\" top=\"30\" width=\"300\" height=\"20\" gdi=\"export\">"
                   "<radio name=\"rdoStd\" left=\"0\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\standard.xml\"/>"
                   "<radio name=\"rdoBlack\" left=\"100\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\black.xml\"/></cell>"
                   "<radio name=\"rdoFntB\" left=\"200\" top=\"30\" width=\"90\" height=\"20\" param=\"3\"/></dialog>");
    };
    folder_->Write("scr/message.zsx", messageScreen("message", "FALSE"));
    folder_->Write("scr/sliding.zsx", messageScreen("sliding", "slide"));
    // The style and normal tags are never closed, so this sheet exists but does not parse. The
    // missing.xml of rdoNone is the other failure: no such file is written here.
    folder_->Write("gdi/broken.xml", "<gdi><style name=\"x\"><normal>");
    folder_->Write("doc/help.pdf", "%PDF-1.4");
  }
  // The pointer is static, so without this reset the folder object would live on until the program
  // ends.
  static void TearDownTestSuite() { folder_.reset(); }
  // Brings the shared state to a known start for each test: the standard sheet both loaded and
  // stored, font step 0, message boxes answered and shell calls recorded.
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngGDI, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngGDI,
                               reinterpret_cast<void**>(&gdi_)),
              S_OK);
    module_ = platform::LoadModule("scrsystem.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    boxes_ = std::make_unique<ordertest::BoxAnswerer>();
    previousShell_ = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened_.push_back(verb.str() + " " + target.str());
      return TRUE;
    });
    // The setting is written apart from the load, because the refusal test reads it back and
    // expects the standard sheet still there.
    SetCfgValue("GDI", "Current", "gdi\\standard.xml");
    Load("gdi\\standard.xml");
    // The step is set, not added: after step 3, a call with 4 reads back as 4.
    gdi_->InflateFont(0, 0);
  }
  // The sheet and the font step are put back first, while the manager is still held; the
  // references are given up further down.
  void TearDown() override {
    Load("gdi\\standard.xml");
    gdi_->InflateFont(0, 0);
    platform::mfc::SetShellHook(previousShell_);
    boxes_.reset();
    for (IUnknown* screen : screens_) {
      // The window handle is fetched while the screen is still referenced, since the object may be
      // gone after Release. The window is destroyed last.
      IOleWindow* ole = nullptr;
      HWND window = nullptr;
      if (screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
        ole->GetWindow(&window);
        ole->Release();
      }
      screen->Release();
      if (window) DestroyWindow(window);
    }
    if (gdi_) gdi_->Release();
    if (frames_) frames_->Release();
    // Takes away the user the news test logged in, so that the next test starts without one.
    Set_LoginInfo(nullptr);
  }
  // Goes straight to the manager, past SetUISkin, so a test can change the sheet without the
  // handler's checks, message box or font step.
  void Load(const std::string& relative) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + relative);
    gdi_->Load(path);
    SysFreeString(path);
  }
  // Returns null if the frame cannot be made. Otherwise the first reference is released and the
  // one from QueryInterface is kept in screens_ for TearDown, so callers must not release the
  // result.
  IUXControl* OpenScreen(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\" + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXControl* screen = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
    if (object) object->Release();
    if (screen) screens_.push_back(screen);
    return screen;
  }
  static IUXControl* In(IUXControl* screen, const char* name) { return systemtest::ControlIn(screen, name); }
  // The ASSERT leaves this helper alone, not the test that called it; it also requires the
  // function to return void.
  static void Check(IUXControl* radio) {
    IUXCtlRadio* r = nullptr;
    radio->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&r));
    ASSERT_NE(r, nullptr);
    r->put_Checked(VARIANT_TRUE);
    r->Release();
  }
  // Finds a handler by its exported name and calls it as int(IUXControl*); the cast is unchecked,
  // so the name must belong to a function of that form. A missing one gives -1, which also fails
  // the callers' comparison with 1. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value.
  int Call(const char* name, IUXControl* sender) {
    auto f = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, name));
    EXPECT_NE(f, nullptr) << name;
    return f ? f(sender) : -1;
  }
  std::string CurrentSheet() {
    // The manager lends its own text.
    BSTR path = nullptr;
    gdi_->GetCurGDI(&path);
    std::string out = SjisFromBSTR(path);
    // Cuts the folders off, so a path ending in gdi\black.xml gives black.xml. Without a
    // separator, npos + 1 wraps to 0 and the whole text is returned.
    return out.substr(out.find_last_of("\\/") + 1);
  }
  LONG FontRate() {
    // Starts at -1 so that a call that sets nothing is not taken for step 0.
    LONG rate = -1;
    gdi_->GetFontRate(&rate);
    return rate;
  }

  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
  IUXMngGDI* gdi_ = nullptr;
  platform::ModuleHandle module_ = nullptr;
  std::unique_ptr<ordertest::BoxAnswerer> boxes_;
  platform::mfc::ShellHook previousShell_;
  std::vector<std::string> opened_;
  // One owned reference for each opened screen, released in TearDown.
  std::vector<IUnknown*> screens_;
};

TEST_F(Skins, ASkinIsLoadedAndStoredAndKeepsTheCheckedFontSize) {
  struct Case {
    const char* checked;  // the font radio checked, or null
    LONG rate;            // the font step afterwards
  } cases[] = {{nullptr, 5}, {"rdoFntS", 0}, {"rdoFntB", 3}};
  for (const Case& c : cases) {
    IUXControl* screen = OpenScreen("skins.zsx");
    ASSERT_NE(screen, nullptr);
    if (c.checked) Check(In(screen, c.checked));
    // Step 5 belongs to neither radio (0 and 3), so the value read afterwards shows whether
    // SetUISkin applied a radio's step or left the old one.
    gdi_->InflateFont(5, 0);
    EXPECT_EQ(Call("SetUISkin", In(screen, "rdoBlack")), 1);
    EXPECT_EQ(CurrentSheet(), "black.xml") << (c.checked ? c.checked : "none");
    EXPECT_EQ(GetCfgValue("GDI", "Current", "").str(), "gdi\\black.xml");
    EXPECT_EQ(FontRate(), c.rate) << (c.checked ? c.checked : "none");
    EXPECT_TRUE(boxes_->shown.empty());
  }
  // A screen without the font radios loads the sheet and nothing more.
  gdi_->InflateFont(4, 0);
  EXPECT_EQ(Call("SetUISkin", In(OpenScreen("plain.zsx"), "rdoBlack")), 1);
  EXPECT_EQ(FontRate(), 4);
}

// The font radios decide what follows the new sheet: with both on the
// screen the checked one's step and a repaint, or a repaint alone; a
// screen without both of them (none, or only one) gets the sheet and no
// repaint, its font step unchanged.
TEST_F(Skins, WithoutBothFontRadiosTheSkinRepaintsNothing) {
  // The last row is the telling one: on onefont.zsx rdoFntB is checked, yet the step stays 5
  // instead of becoming 3, and nothing is repainted.
  struct Case {
    const char* file;
    const char* checked;  // the font radio checked, or null
    LONG rate;            // the font step afterwards
    int paints;           // frame repaints of the screen
  } cases[] = {{"skins.zsx", nullptr, 5, 1}, {"skins.zsx", "rdoFntB", 3, 1}, {"skins.zsx", "rdoFntS", 0, 1},
               {"plain.zsx", nullptr, 5, 0},  {"onefont.zsx", nullptr, 5, 0},  {"onefont.zsx", "rdoFntB", 5, 0}};
  for (const Case& c : cases) {
    const std::string name = std::string(c.file) + " " + (c.checked ? c.checked : "none");
    IUXControl* screen = OpenScreen(c.file);
    ASSERT_NE(screen, nullptr) << name;
    if (c.checked) Check(In(screen, c.checked));
    gdi_->InflateFont(5, 0);
    HWND window = nullptr;
    if (IOleWindow* ole = nullptr; screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&window);
      ole->Release();
    }
    ASSERT_NE(window, nullptr) << name;
    // Hooked around the one call, so the paints of opening the screen and of the reload below are
    // not counted.
    systemtest::PaintCounter paints;
    paints.HookWindow(window);
    EXPECT_EQ(Call("SetUISkin", In(screen, "rdoBlack")), 1) << name;
    paints.Unhook();
    EXPECT_EQ(CurrentSheet(), "black.xml") << name;
    EXPECT_EQ(GetCfgValue("GDI", "Current", "").str(), "gdi\\black.xml") << name;
    EXPECT_EQ(FontRate(), c.rate) << name;
    EXPECT_EQ(paints.count, c.paints) << name;
    // Back to the standard sheet, so that finding black.xml in the next round proves a new load.
    Load("gdi\\standard.xml");
  }
}

TEST_F(Skins, ASheetThatCannotLoadKeepsTheSkinAndStoresNothing) {
  IUXControl* screen = OpenScreen("skins.zsx");
  ASSERT_NE(screen, nullptr);
  for (const char* radio : {"rdoBad", "rdoNone"}) {
    boxes_->shown.clear();
    // A refusal returns 1 as well, so the return value does not tell it from success. The sheet,
    // the setting and the single message box do.
    EXPECT_EQ(Call("SetUISkin", In(screen, radio)), 1);
    EXPECT_EQ(CurrentSheet(), "standard.xml") << radio;
    EXPECT_EQ(GetCfgValue("GDI", "Current", "").str(), "gdi\\standard.xml") << radio;
    ASSERT_EQ(boxes_->shown.size(), 1u) << radio;
    EXPECT_NE(boxes_->shown[0].text.find("変更できませんでした"), std::string::npos) << boxes_->shown[0].text;
  }
}

TEST_F(Skins, TheFontSizeIsTheRadiosStep) {
  IUXControl* screen = OpenScreen("skins.zsx");
  // The large step goes first: the test starts at step 0, so checking rdoFntS first would pass
  // even if the handler did nothing.
  EXPECT_EQ(Call("ChgFontSize", In(screen, "rdoFntB")), 1);
  EXPECT_EQ(FontRate(), 3);
  EXPECT_EQ(Call("ChgFontSize", In(screen, "rdoFntS")), 1);
  EXPECT_EQ(FontRate(), 0);
}

TEST_F(Skins, TheShellTakesOnlyWebAddressesAndExistingDocuments) {
  IUXControl* screen = OpenScreen("skins.zsx");
  IUXControl* help = In(screen, "btnHelp");
  const std::string document = ux::GetModulePath() + "doc\\help.pdf";
  // A document goes to the shell by its path on this machine; one named
  // without a folder is the installation's, wherever the program started.
  const std::string local = platform::NativePath(document);
  // An empty shell text means that nothing may reach the hook. The upper-case HTTP row shows that
  // the scheme is matched in either case and the address passed on unchanged.
  struct Case {
    std::string target, shell;  // no shell: refused
  } cases[] = {{"https://help.example.test/fx", "https://help.example.test/fx"},
               {"HTTP://help.example.test", "HTTP://help.example.test"},
               {document, local},
               {"doc\\help.pdf", local},
               {ux::GetModulePath() + "doc\\missing.pdf", ""},
               {"doc\\missing.pdf", ""},
               {"file:///etc/passwd", ""},
               {"javascript:alert(1)", ""},
               {"/bin/sh", ""},
               {"", ""}};
  for (const Case& c : cases) {
    opened_.clear();
    BSTR text = SysAllocStringSjis(c.target);
    help->put_ExtraData(text);
    SysFreeString(text);
    // The handler returns 1 for refused targets too; the recorded calls make the difference.
    EXPECT_EQ(Call("OnHelp", help), 1);
    EXPECT_EQ(opened_.size(), c.shell.empty() ? 0u : 1u) << c.target;
    // EXPECT does not stop the test, so the list is checked again before its first entry is read.
    if (!c.shell.empty() && !opened_.empty()) {
      EXPECT_EQ(opened_[0], "open " + c.shell);
    }
  }
  // Without a browser in the screen a link does nothing.
  EXPECT_EQ(Call("LinkWebURL", help), 1);
}

TEST_F(Skins, TheNewsSiteGetsTheUsersDailyToken) {
  IUXControl* screen = OpenScreen("skins.zsx");
  const std::time_t now = std::time(nullptr);
  // The broker's day (Japan time), whatever the machine's zone.
  const std::tm today = TradingTime(now);
  // Eight digits and the closing zero fit into the 16 bytes.
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &today);
  std::vector<std::string> tokens;
  for (const char* user : {"user0001", "user0002"}) {
    _ST_LOGININFO login{};
    // Copies exactly eight characters, so a user added to the list needs an id of that length.
    std::memcpy(login.szUserId, user, 8);
    Set_LoginInfo(&login);
    // Two calls for each user: tokens 0 and 1 belong to the first, 2 and 3 to the second, which
    // the comparisons after the loop rely on.
    for (int twice = 0; twice < 2; ++twice) {
      opened_.clear();
      EXPECT_EQ(Call("OnRTLNewsCall", In(screen, "btnNews")), 1);
      MD5 digest;
      // The token is the MD5 of user, day and word run together without separators: 8 + 8 + 6 = 22
      // characters here.
      const std::string token = digest.md5((std::string(user) + date + "vlmrfx").c_str());
      ASSERT_EQ(opened_.size(), 1u);
      // The button's address already has a query (?site=fx), so the user and the token are joined
      // on with an ampersand.
      EXPECT_EQ(opened_[0], "open https://news.example.test/rtl?site=fx&uid=" + std::string(user) + "&pid=" + token);
      tokens.push_back(token);
    }
  }
  EXPECT_EQ(tokens[0], tokens[1]) << "one user on one day";
  EXPECT_NE(tokens[0], tokens[2]) << "another user";
  // The word is a setting.
  SetCfgValue("NEWS", "TokenWord", "abcdef");
  opened_.clear();
  // The user is still the second of the loop, so the expected digest starts with user0002.
  Call("OnRTLNewsCall", In(screen, "btnNews"));
  MD5 digest;
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_NE(opened_[0].find(digest.md5((std::string("user0002") + date + "abcdef").c_str())), std::string::npos);
  // SetUp does not reset this setting, so the test puts the word back itself.
  SetCfgValue("NEWS", "TokenWord", "vlmrfx");
}

// A sheet loaded while a screen is open: its controls draw with the new
// sheet's styles at once (none keeps a style of the sheet before), shown
// in the pictures of one screen in two skins.
TEST_F(Skins, OpenScreensTakeTheNewSheet) {
  IUXControl* screen = OpenScreen("skins.zsx");
  ASSERT_NE(screen, nullptr);
  IUXControl* radio = In(screen, "rdoStd");
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  ASSERT_EQ(screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)), S_OK);
  ole->GetWindow(&window);
  ole->Release();
  // Black comes first because the standard sheet is already loaded; in this order both rounds
  // really change the sheet.
  for (const char* skin : {"rdoBlack", "rdoStd"}) {
    EXPECT_EQ(Call("SetUISkin", In(screen, skin)), 1);
    st_gdi_style* used = nullptr;
    radio->GetCurGDIStyle(&used);
    st_gdi_style* current = nullptr;
    BSTR name = SysAllocStringSjis("radio");
    gdi_->GetGDIStyle(name, &current);
    SysFreeString(name);
    // Compares addresses, not contents: the open radio must use the very style object the manager
    // now gives out for "radio", so a leftover from the sheet before would fail even if it looked
    // the same.
    EXPECT_EQ(used, current) << skin;
    ordertest::SavePictureOf(CWnd::FromHandle(window)->GetWidget(), (std::string("skin_") + skin + ".png").c_str());
  }
}

// A message cell's slider, a window of its own over the cell, follows the
// look: a new sheet gives it the sheet's ground and text, a font step the
// grown font, as the frames tell every control of both.
class SliderSkins : public Skins, public ::testing::WithParamInterface<const char*> {};

TEST_P(SliderSkins, AMessageCellsSliderTakesTheNewSheetAndTheGrownFont) {
  IUXControl* screen = OpenScreen(GetParam());
  ASSERT_NE(screen, nullptr);
  IUXControl* cell = In(screen, "cell_MSG");
  ASSERT_NE(cell, nullptr);
  void* data = nullptr;
  cell->get_UsrData(&data);
  // The cast is unchecked and holds only for a cell whose user data is a CTxtSlider. The test
  // borrows the pointer and does not delete it.
  auto* slider = static_cast<CTxtSlider*>(data);
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(slider->GetSafeHwnd(), nullptr);
  // Draws the slider's own widget into an image and takes a pixel near its top left corner as the
  // ground colour.
  const auto ground = [&] {
    QWidget* widget = CWnd::FromHandle(slider->GetSafeHwnd())->GetWidget();
    widget->show();
    return widget->grab().toImage().pixelColor(2, 2);
  };
  // Asks the cell for its style anew at each call, since a new sheet or font step can replace the
  // style and its font. A gap in the chain gives null.
  const auto cellFont = [&] {
    st_gdi_style* style = nullptr;
    cell->GetCurGDIStyle(&style);
    return style && style->normal && style->normal->content ? style->normal->content->font : nullptr;
  };
  EXPECT_EQ(ground(), QColor(255, 255, 255)) << "the standard sheet's cell";
  EXPECT_EQ(Call("SetUISkin", In(screen, "rdoBlack")), 1);
  EXPECT_EQ(ground(), QColor(34, 36, 40)) << "the black sheet's cell";
  EXPECT_EQ(slider->GetTextFont(), cellFont()) << "the black sheet's font";
  // From step 0 to 3 with the sheet unchanged, so this checks the font path apart from the sheet
  // path.
  EXPECT_EQ(Call("ChgFontSize", In(screen, "rdoFntB")), 1);
  EXPECT_EQ(slider->GetTextFont(), cellFont()) << "the grown font";
  // Going back shows that the slider follows each change, not just the first one.
  EXPECT_EQ(Call("SetUISkin", In(screen, "rdoStd")), 1);
  EXPECT_EQ(ground(), QColor(255, 255, 255)) << "the standard sheet again";
}

// A still message and a strip that slides its texts in (as the news
// ticker's does).
INSTANTIATE_TEST_SUITE_P(StillAndSliding, SliderSkins, ::testing::Values("message.zsx", "sliding.zsx"));

}  // namespace
