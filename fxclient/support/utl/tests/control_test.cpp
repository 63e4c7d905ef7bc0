#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <string>

#include "Controls.h"
#include "UtlEngine.h"
#include "platform/com/oleinplace.h"
#include "platform/win.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"

namespace {

constexpr LONG kFocusState = 8;

// A dialog screen of the program folder with one cell in it, open (not
// modal) for the length of a test.
class DialogScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto file = utltest::LoadedEngine::Folder() / "scr" / "lib" / "Controls.zsx";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "<dialog frame-size=\"0\" width=\"240\" height=\"120\"><cell name=\"price\" left=\"20\" top=\"30\" "
                           "width=\"80\" height=\"20\" text=\"1.0843\"/></dialog>";
    IUXMngFrame* frames = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames)),
              S_OK);
    BSTR path = SysAllocStringSjis(file.string());
    IUnknown* screen = nullptr;
    frames->CreateFrame(nullptr, path, &screen);
    SysFreeString(path);
    frames->Release();
    ASSERT_NE(screen, nullptr);
    screen->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&dialog_));
    IOleWindow* ole = nullptr;
    if (screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
      ole->GetWindow(&window_);
      ole->Release();
    }
    screen->Release();
    ASSERT_NE(dialog_, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(GetControl(dialog_, "price", &cell_), 1);
  }
  void TearDown() override {
    if (cell_) cell_->Release();
    if (dialog_) dialog_->Release();
    if (window_) DestroyWindow(window_);
  }

  // A cell made on its own: a control that no container holds.
  static IUXControl* LooseCell() {
    IUnknown* made = nullptr;
    CUXCtlCell::Create(&made);
    IUXControl* cell = nullptr;
    if (made) {
      made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
      made->Release();
    }
    return cell;
  }

  IUXControl* dialog_ = nullptr;
  IUXControl* cell_ = nullptr;
  HWND window_ = nullptr;
};

// Counts the paints of the window it hooks.
class PaintCounter : public CSubclassWnd {
 public:
  int paints = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(DialogScreen, SitesOfControls) {
  IUXControl* loose = LooseCell();
  ASSERT_NE(loose, nullptr);
  struct Case {
    const char* what;
    IUXControl* control;
    int siteObject;     // GetSiteObject's result
    HRESULT clientSite; // GetClientSite's result
    bool hasSite;       // a client site came back
    int invalidated;    // InvalidateCtrl's result
  } cases[] = {
      {"a cell of the dialog", cell_, 1, S_OK, true, 1},
      {"a cell without a container", loose, 0, S_OK, false, 0},
      {"no control", nullptr, 0, S_FALSE, false, 0},
  };
  for (const Case& c : cases) {
    IOleClientSite* client = reinterpret_cast<IOleClientSite*>(1);
    EXPECT_EQ(GetClientSite(c.control, &client), c.clientSite) << c.what;
    EXPECT_EQ(client != nullptr, c.hasSite) << c.what;
    IUXSiteObject* site = reinterpret_cast<IUXSiteObject*>(1);
    EXPECT_EQ(GetSiteObject(c.control, &site), c.siteObject) << c.what;
    EXPECT_EQ(site != nullptr, c.hasSite) << c.what;
    if (site && client) {
      // The site object is the client site seen through the engine's interface.
      IUnknown* a = nullptr;
      IUnknown* b = nullptr;
      site->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
      client->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
      EXPECT_EQ(a, b) << c.what;
      a->Release();
      b->Release();
      BSTR name = nullptr;
      site->get_Name(&name);
      EXPECT_EQ(SjisFromBSTR(name), "price");
      SysFreeString(name);
    }
    if (site) site->Release();
    if (client) client->Release();
    EXPECT_EQ(InvalidateCtrl(c.control), c.invalidated) << c.what;
  }
  EXPECT_EQ(GetSiteObject(cell_, nullptr), 0) << "nowhere to put it";
  loose->Release();
}

// The window is painted from its queued update requests, as the event loop
// would; no waiting.
void Repaint() { QCoreApplication::processEvents(); }

TEST_F(DialogScreen, InvalidationRepaintsTheHostWindow) {
  ShowWindow(window_, SW_SHOW);
  PaintCounter counter;
  counter.HookWindow(window_);
  Repaint();
  counter.paints = 0;
  Repaint();
  EXPECT_EQ(counter.paints, 0) << "nothing invalid, nothing painted";
  ASSERT_EQ(InvalidateCtrl(cell_), 1);
  Repaint();
  EXPECT_GT(counter.paints, 0) << "the cell's host window repaints";
  counter.Unhook();
}

TEST_F(DialogScreen, FocusMovesToTheControlAndAway) {
  ShowWindow(window_, SW_SHOW);
  EXPECT_EQ(cell_->IsState(kFocusState), S_FALSE);
  SetFocus(cell_, TRUE);
  EXPECT_EQ(cell_->IsState(kFocusState), S_OK);
  EXPECT_EQ(GetFocus(), window_) << "the host window has the keyboard";
  SetFocus(cell_, FALSE);
  EXPECT_EQ(cell_->IsState(kFocusState), S_FALSE);

  // A control that no container holds only takes the mark; no control is
  // nothing at all.
  IUXControl* loose = LooseCell();
  SetFocus(loose, TRUE);
  EXPECT_EQ(loose->IsState(kFocusState), S_OK);
  SetFocus(loose, FALSE);
  EXPECT_EQ(loose->IsState(kFocusState), S_FALSE);
  loose->Release();
  SetFocus(static_cast<IUXControl*>(nullptr), TRUE);
}

}  // namespace
