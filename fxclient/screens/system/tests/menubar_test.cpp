// The main window's menu bar, caption cells, tool bars, grid selection,
// the system helpers other modules call and the virtual screens.

#include <algorithm>
#include <functional>

#include "../../../support/utl/tests/ScreenEnd.h"
#include "platform/path.h"
#include "ScreenListFixture.h"

QNTEST_QT_APPLICATION();

namespace {

class MenuBar : public ScreenList {
 protected:
  void SetUp() override {
    ScreenList::SetUp();
    ASSERT_NE(ReopenMain("scr\\FXMain.zsx"), nullptr);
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
  // After a step of a menu sequence: the menu mode, the pop-ups shown and
  // hidden, the items with and without the focus (null: not checked).
  void ExpectMenu(const std::string& where, intptr_t mode, const char* shown, const char* hidden, const char* focused,
                  const char* unfocused = nullptr) {
    EXPECT_EQ(Mode(), mode) << where;
    if (shown) {
      EXPECT_TRUE(Shown(shown)) << where << " " << shown;
    }
    if (hidden) {
      EXPECT_FALSE(Shown(hidden)) << where << " " << hidden;
    }
    if (focused) {
      EXPECT_TRUE(Focused(focused)) << where << " " << focused;
    }
    if (unfocused) {
      EXPECT_FALSE(Focused(unfocused)) << where << " " << unfocused;
    }
  }
  // The screens open while the screen an item opens runs, by their files'
  // names and their captions, and the boxes shown meanwhile.
  struct Opened {
    std::vector<std::string> names, captions, boxes;
    bool modal = false;        // the screen ran a modal loop
    bool mainEnabled = false;  // the main window took input while the screen was open
  };
  bool MainEnabled() { return main_ && IsWindowEnabled(main_->OwnWindow()); }
  // The frames open now (each one held).
  std::vector<IUnknown*> Frames() {
    std::vector<IUnknown*> frames;
    IEnumUnknown* bases = nullptr;
    if (frames_->GetFrameBaseEnum(&bases) != S_OK || !bases) return frames;
    for (IUnknown* base = nullptr; bases->Next(1, &base, nullptr) == S_OK; base = nullptr) frames.push_back(base);
    bases->Release();
    return frames;
  }
  // The item pressed and the screens it opened: a modal screen while its
  // loop runs (the loop is answered once it is seen), a modeless one or a
  // frame after the press, closed again once seen (a dialog ended, a frame
  // by its close); `whileOpen` is given each such screen the press opened
  // before it closes.
  Opened Press(const char* item, const std::function<void(IUXControl*)>& whileOpen = {}) {
    Opened o;
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
      o.boxes.push_back(platform::SjisToUtf8(text));
      return IDOK;
    });
    bool seen = false;
    std::vector<IUnknown*> before = Frames();
    const auto see = [&] {
      seen = true;
      o.mainEnabled = MainEnabled();
      for (IUnknown* base : Frames()) {
        if (std::find(before.begin(), before.end(), base) != before.end()) {
          base->Release();
          continue;
        }
        IUXControl* screen = nullptr;
        if (base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) == S_OK && screen) {
          o.captions.push_back(Text(screen));
          screen->Release();
        }
        if (std::string name = ScreenName(base); !name.empty()) o.names.push_back(name);
        base->Release();
      }
    };
    const platform::mfc::ModalHook previous =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
          o.modal = true;
          see();
          return IDCANCEL;
        });
    auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
    EXPECT_EQ(key(Find(main_, item), VK_RETURN, 0), 1) << item;
    Pump();
    platform::mfc::SetModalHook(previous);
    if (!seen) {
      see();
      for (IUnknown* base : Frames()) {
        IUXControl* screen = nullptr;
        if (std::find(before.begin(), before.end(), base) == before.end() &&
            base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) == S_OK && screen) {
          if (whileOpen) whileOpen(screen);
          utltest::EndScreen(screen, 2);
          screen->Release();
        }
        base->Release();
      }
      Pump();
    }
    for (IUnknown* base : before) base->Release();
    return o;
  }
  // The item pressed and the one screen it opened, held and left open;
  // null when it opened none, or more than one, or ran a modal loop.
  IUnknown* OpenByItem(const char* item) {
    std::vector<IUnknown*> before = Frames();
    bool modal = false;
    const platform::mfc::ModalHook previous =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
          modal = true;
          return IDCANCEL;
        });
    auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
    key(Find(main_, item), VK_RETURN, 0);
    Pump();
    platform::mfc::SetModalHook(previous);
    IUnknown* opened = nullptr;
    int count = 0;
    for (IUnknown* base : Frames()) {
      if (std::find(before.begin(), before.end(), base) == before.end() && ++count == 1) {
        opened = base;
        continue;
      }
      base->Release();
    }
    for (IUnknown* base : before) base->Release();
    if (count == 1 && !modal) return opened;
    if (opened) opened->Release();
    return nullptr;
  }
  // The file name of a screen, without its folder and extension.
  static std::string ScreenName(IUnknown* screen) { return utltest::ScreenFileName(screen); }
  // The window's top-left corner in its parent's client area.
  static POINT PlaceInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(window), &at);
    return at;
  }
  HWND ActiveFrame() const {
    HWND active = nullptr;
    frames_->GetActiveWnd(&active);
    return active;
  }
  // A user folder of its own for the frames' state files.
  void FramesUserFolder() {
    const fs::path user = folder_->Root() / "frames_user";
    fs::remove_all(user);
    fs::create_directories(user / "scr");
    ux::SetUserDirectory(user.string());
    user_ = user;
  }
  // `open` gives the screen `name` held, opened as a frame inside the main
  // window's client area, shown and active with the main window enabled;
  // moved and closed, its window goes and its state file is written;
  // opened again it comes back where it was left, active, and closes.
  void ExpectAFrameThatComesBackWhereItWasLeft(const std::string& where, const char* name,
                                               const std::function<IUnknown*()>& open) {
    const HWND client = main_->MDIClient();
    IUnknown* screen = open();
    ASSERT_NE(screen, nullptr) << where << ": no one screen opened";
    EXPECT_EQ(ScreenName(screen), name) << where;
    IUnknown* probe = nullptr;
    EXPECT_EQ(screen->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&probe)), S_OK) << where << ": a frame";
    if (probe) probe->Release();
    probe = nullptr;
    EXPECT_NE(screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&probe)), S_OK) << where;
    if (probe) probe->Release();
    const HWND window = WindowOf(screen);
    ASSERT_NE(window, nullptr) << where;
    EXPECT_EQ(GetParent(window), client) << where << ": inside the main window's client area";
    EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_MDICHILD) << where;
    EXPECT_TRUE(IsWindowVisible(window)) << where;
    EXPECT_EQ(ActiveFrame(), window) << where << ": the active frame";
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), window) << where;
    EXPECT_TRUE(MainEnabled()) << where;
    // Moved by the user, then closed by its frame's close.
    SetWindowPos(window, nullptr, 13, 17, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const POINT left = PlaceInParent(window);
    SendMessage(window, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window)) << where << ": the close took the frame away";
    EXPECT_NE(ActiveFrame(), window) << where;
    screen->Release();
    EXPECT_TRUE(fs::exists(user_ / "scr" / (std::string(name) + ".ssv"))) << where << ": its state was written";
    // Opened again: where it was left, inside the client area again.
    IUnknown* again = open();
    ASSERT_NE(again, nullptr) << where << ": it did not open again";
    const HWND reopened = WindowOf(again);
    ASSERT_NE(reopened, nullptr) << where;
    EXPECT_EQ(GetParent(reopened), client) << where;
    const POINT back = PlaceInParent(reopened);
    EXPECT_EQ(back.x, left.x) << where << ": it came back where it was left";
    EXPECT_EQ(back.y, left.y) << where << ": it came back where it was left";
    EXPECT_EQ(ActiveFrame(), reopened) << where;
    SendMessage(reopened, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(reopened)) << where;
    again->Release();
  }
  fs::path user_;
  IUXControl* bar_ = nullptr;
};

// Mouse and key sequences through the main screen's own menu: after each
// step the menu mode, the pop-up that shows and the item with the focus.
// kPress is a click on an item, as the mouse gives it.
TEST_F(MenuBar, MouseAndKeySequencesMoveThroughTheMenus) {
  enum Kind { kClick, kOver, kProc, kAltKey, kNavigate, kKey, kPress };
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
      // Enter and a click on an item that opens a submenu open it, and the
      // menu stays for the choice in it.
      {"submenu by Enter and by a click",
       {{kAltKey, nullptr, 'S', 1, "popInquiry", nullptr, nullptr},
        {kNavigate, "popInquiry", VK_DOWN, 1, nullptr, nullptr, "itmInquiryOrders"},
        {kKey, "itmInquiryOrders", VK_UP, 1, nullptr, "popAccount", "itmInquiryAccount"},
        {kKey, "itmInquiryAccount", VK_RETURN, 1, "popAccount", nullptr, "itmAccountMargin"},
        {kKey, "itmAccountMargin", VK_LEFT, 1, "popInquiry", "popAccount", "itmInquiryAccount"},
        {kPress, "itmInquiryAccount", 0, 1, "popAccount", nullptr, nullptr},
        {kAltKey, nullptr, 'T', 1, "popTool", nullptr, nullptr},
        {kPress, "itmToolBars", 0, 1, "popToolBars", nullptr, nullptr},
        {kNavigate, "popTool", VK_RIGHT, 1, "popWindow", "popTool", nullptr},
        {kNavigate, "popWindow", VK_DOWN, 1, nullptr, "popVir", "itmWindowMode"},
        {kKey, "itmWindowMode", VK_DOWN, 1, nullptr, nullptr, "itmWindowVir"},
        {kKey, "itmWindowVir", VK_RETURN, 1, "popVir", nullptr, "7101"},
        {kKey, "7101", VK_LEFT, 1, "popWindow", "popVir", "itmWindowVir"},
        {kPress, "itmWindowVir", 0, 1, "popVir", nullptr, nullptr}}},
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
        case kPress: {
          IUXEventHandler* events = nullptr;
          ASSERT_EQ(target->QueryInterface(IID_IUXEventHandler, reinterpret_cast<void**>(&events)), S_OK) << where;
          events->OnClick();
          events->Release();
          break;
        }
      }
      Pump();
      ExpectMenu(where, step.mode, step.shown, step.hidden, step.focused);
    }
  }
}

// Escape closes the innermost menu: in a submenu (opened by Enter or by
// the mouse resting on its item) the submenu alone, the item that opened
// it selected; in a top-level menu that menu, its bar button staying
// highlighted, where Left and Right move the highlight and Down opens the
// menu; a second Escape or Alt ends the highlight.
TEST_F(MenuBar, EscapeClosesTheInnermostMenuAndLeavesItsBarButtonHighlighted) {
  enum Kind { kAltKey, kNavigate, kKey, kHover, kKeyIn };
  const struct Step {
    Kind kind;
    const char* target;  // kKeyIn: the pop-up whose window has the key, null for the main window
    WPARAM key;
    intptr_t mode;
    const char* shown;      // null: not checked
    const char* hidden;     // null: not checked
    const char* focused;    // null: not checked
    const char* unfocused;  // null: not checked
  } steps[] = {
      {kAltKey, nullptr, 'S', 1, "popInquiry", nullptr, "mnuInquiry", nullptr},
      {kNavigate, "popInquiry", VK_DOWN, 1, nullptr, nullptr, "itmInquiryOrders", nullptr},
      {kKey, "itmInquiryOrders", VK_UP, 1, nullptr, nullptr, "itmInquiryAccount", nullptr},
      {kKey, "itmInquiryAccount", VK_RETURN, 1, "popAccount", nullptr, "itmAccountMargin", nullptr},
      {kKeyIn, "popAccount", VK_ESCAPE, 1, "popInquiry", "popAccount", "itmInquiryAccount", "itmAccountMargin"},
      {kKey, "itmInquiryAccount", VK_DOWN, 1, nullptr, nullptr, "itmInquiryOrders", "itmInquiryAccount"},
      {kHover, "popAccount", 0, 1, "popAccount", nullptr, nullptr, nullptr},
      {kKeyIn, "popAccount", VK_ESCAPE, 1, "popInquiry", "popAccount", "itmInquiryAccount", nullptr},
      {kKeyIn, "popInquiry", VK_ESCAPE, 0, nullptr, "popInquiry", "mnuInquiry", "itmInquiryAccount"},
      {kKeyIn, nullptr, VK_RIGHT, 0, nullptr, "popChart", "mnuChart", "mnuInquiry"},
      {kKeyIn, nullptr, VK_LEFT, 0, nullptr, nullptr, "mnuInquiry", "mnuChart"},
      {kKeyIn, nullptr, VK_LEFT, 0, nullptr, nullptr, "mnuOrder", "mnuInquiry"},
      {kKeyIn, nullptr, VK_DOWN, 1, "popOrder", nullptr, "mnuOrder", nullptr},
      {kKeyIn, "popOrder", VK_ESCAPE, 0, nullptr, "popOrder", "mnuOrder", nullptr},
      {kKeyIn, nullptr, VK_ESCAPE, 0, nullptr, nullptr, nullptr, "mnuOrder"},
      {kKeyIn, nullptr, VK_DOWN, 0, nullptr, "popOrder", nullptr, nullptr},
      {kAltKey, nullptr, 'W', 1, "popWindow", nullptr, "mnuWindow", nullptr},
      {kKeyIn, "popWindow", VK_ESCAPE, 0, nullptr, "popWindow", "mnuWindow", nullptr},
      {kAltKey, nullptr, VK_MENU, 0, nullptr, "popWindow", nullptr, "mnuWindow"},
      {kKeyIn, nullptr, VK_DOWN, 0, nullptr, "popWindow", nullptr, nullptr},
      // Alt that comes as a plain key ends the highlight too.
      {kAltKey, nullptr, 'H', 1, "popHelp", nullptr, "mnuHelp", nullptr},
      {kKeyIn, "popHelp", VK_ESCAPE, 0, nullptr, "popHelp", "mnuHelp", nullptr},
      {kKeyIn, nullptr, VK_MENU, 0, nullptr, nullptr, nullptr, "mnuHelp"},
      {kKeyIn, nullptr, VK_DOWN, 0, nullptr, "popHelp", nullptr, nullptr},
  };
  auto proc = Export<int (*)(IUXControl*, MSG*)>("OnMenuProc");
  auto navigate = Export<int (*)(IUXControl*, intptr_t)>("OnPopupNavigate");
  auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
  ASSERT_TRUE(proc && navigate && key);
  int index = 0;
  for (const Step& step : steps) {
    const std::string where = "step " + std::to_string(index++);
    IUXControl* target = step.target ? Find(main_, step.target) : nullptr;
    if (step.target) {
      ASSERT_NE(target, nullptr) << where;
    }
    switch (step.kind) {
      case kAltKey: {
        HoldAlt(true);
        MSG m{main_->OwnWindow(), WM_SYSKEYDOWN, step.key, 0};
        EXPECT_EQ(proc(bar_, &m), 0) << where;
        HoldAlt(false);
        break;
      }
      case kNavigate: EXPECT_EQ(navigate(target, static_cast<intptr_t>(step.key)), 1) << where; break;
      case kKey: EXPECT_EQ(key(target, static_cast<intptr_t>(step.key), 0), 1) << where; break;
      case kHover: {
        // The mouse rests on the item that opens the submenu (named by the
        // submenu's ExtraData): the submenu shows, active.
        const std::string extra = zb_ctl::ControlText(target, &IUXControl::get_ExtraData);
        IUXControl* opener = Find(main_, extra.substr(extra.find('|') + 1).c_str());
        IUXCtlPopup* submenu = nullptr;
        ASSERT_TRUE(opener && target->QueryInterface(IID_IUXCtlPopup, reinterpret_cast<void**>(&submenu)) == S_OK)
            << where;
        submenu->ShowPopup(opener, nullptr);
        submenu->Release();
        break;
      }
      case kKeyIn: {
        MSG m{target ? ux::NodeOf(target)->OwnWindow() : main_->OwnWindow(), WM_KEYDOWN, step.key, 0};
        proc(static_cast<IUXControl*>(main_), &m);
        break;
      }
    }
    Pump();
    ExpectMenu(where, step.mode, step.shown, step.hidden, step.focused, step.unfocused);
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

// The bar button Escape left highlighted takes the keys of the window that
// had them then (the active screen's, or the main window's): once the
// focus goes to another screen (the program's late focus, the user's
// switch), its arrows and Enter reach that screen, and the highlight ends.
TEST_F(MenuBar, TheHighlightedBarButtonLeavesTheKeysOfAnotherScreen) {
  auto proc = Export<int (*)(IUXControl*, MSG*)>("OnMenuProc");
  ASSERT_TRUE(proc);
  IUnknown* first = OpenFrame("scr\\f0.zsx");
  ASSERT_NE(first, nullptr);
  const HWND other = WindowOf(first);
  ASSERT_NE(OpenFrame("scr\\f1.zsx"), nullptr);
  Pump();
  for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_DOWN}, WPARAM{VK_LEFT}, WPARAM{VK_RIGHT}}) {
    SCOPED_TRACE(key);
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(moved ? "the focus moved to another screen" : "the keys where the Escape left them");
      HoldAlt(true);
      MSG alt{main_->OwnWindow(), WM_SYSKEYDOWN, 'O', 0};
      proc(bar_, &alt);
      HoldAlt(false);
      Pump();
      ASSERT_TRUE(Shown("popOrder"));
      MSG escape{ux::NodeOf(Find(main_, "popOrder"))->OwnWindow(), WM_KEYDOWN, VK_ESCAPE, 0};
      proc(static_cast<IUXControl*>(main_), &escape);
      Pump();
      ASSERT_TRUE(Focused("mnuOrder")) << "the bar button stays highlighted";
      const HWND keys = ::GetFocus();
      ASSERT_NE(keys, nullptr);
      ASSERT_NE(keys, other);
      if (moved) ::SetFocus(other);
      MSG typed{::GetFocus(), WM_KEYDOWN, key, 0};
      const int taken = proc(static_cast<IUXControl*>(main_), &typed);
      Pump();
      if (!moved) {
        EXPECT_EQ(taken, 1) << "the highlighted button takes the key";
      } else {
        EXPECT_EQ(taken, 0) << "the key goes on to the screen";
        EXPECT_EQ(Mode(), 0);
        for (const char* popup : {"popOrder", "popInquiry", "popFile"}) EXPECT_FALSE(Shown(popup)) << popup;
        for (const char* button : {"mnuOrder", "mnuInquiry", "mnuFile"})
          EXPECT_FALSE(Focused(button)) << button << ": the highlight ended";
        MSG down{main_->OwnWindow(), WM_KEYDOWN, VK_DOWN, 0};
        EXPECT_EQ(proc(static_cast<IUXControl*>(main_), &down), 0) << "the main window's Down opens nothing after it";
        Pump();
        EXPECT_FALSE(Shown("popOrder"));
      }
      // Whatever the key did, the menus closed and the highlight gone.
      for (int i = 0; i < 2; ++i) {
        MSG leave{main_->OwnWindow(), WM_KEYDOWN, VK_ESCAPE, 0};
        proc(static_cast<IUXControl*>(main_), &leave);
        Pump();
      }
    }
  }
}

// Escape in a screen of its own on the desktop (the single-window mode)
// leaves that screen the keys: giving them to the main window would bring
// it over the screen. With a menu open, or in the main window, Escape
// leaves the menu and the main window takes the keys.
TEST_F(MenuBar, EscapeGivesTheMainWindowTheKeysOnlyFromTheMenuOrTheMainWindow) {
  auto click = Export<Handler>("OnMenuBarClick");
  auto proc = Export<int (*)(IUXControl*, MSG*)>("OnMenuProc");
  ASSERT_TRUE(click && proc);
  const HWND main = main_->OwnWindow();
  ASSERT_EQ(GetMainHWnd(), main);
  WNDCLASSA own{};
  own.lpfnWndProc = &DefWindowProcA;
  own.lpszClassName = "EscapeOwnScreen";
  RegisterClassA(&own);
  const HWND screen =
      CreateWindowExA(0, "EscapeOwnScreen", "screen", 0x00CF0000, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  const struct {
    const char* what;
    HWND window;
    bool menu;  // a menu is open when Escape comes
    HWND focus;  // the window that has the keys then (or one inside it)
  } cases[] = {
      {"in a screen of its own", screen, false, screen},
      {"in a screen of its own with a menu open", screen, true, main},
      {"in the main window", main, false, main},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::SetFocus(screen);
    if (c.menu) {
      EXPECT_EQ(click(Find(main_, "mnuFile")), 1);
      ::SetFocus(screen);
    }
    MSG escape{c.window, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_EQ(proc(bar_, &escape), 0);
    Pump();
    EXPECT_EQ(Mode(), 0);
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus && GetAncestor(focus, GA_ROOT) == c.focus);
  }
  DestroyWindow(screen);
}

TEST_F(MenuBar, AnItemOfAScreenNotYetBuiltNamesIt) {
  std::vector<std::string> shown;
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    shown.push_back(platform::SjisToUtf8(text));
    return IDOK;
  });
  // The box names the item as the user reads it, without the indent the
  // menu gives its items.
  const struct {
    const char* item;
    const char* text;
  } cases[] = {
      {"itmHelpHelp", "「ヘルプ」の画面は、このバージョンではまだ使えません。"},
      {"itmHelpAbout", "「バージョン情報」の画面は、このバージョンではまだ使えません。"},
  };
  for (const auto& c : cases) {
    shown.clear();
    EXPECT_EQ(Export<Handler>("MenuScreenNotAvailable")(Find(main_, c.item)), 1) << c.item;
    ASSERT_EQ(shown.size(), 1u) << c.item;
    EXPECT_EQ(shown[0], c.text) << c.item;
  }
  // Chosen with the mouse in its open menu, the menu closes before the box
  // shows, as a menu closes before its command runs.
  bool openDuringBox = true;
  platform::SetMessageBoxHook([&](HWND, const std::string&, const std::string&, UINT) {
    openDuringBox = Shown("popHelp");
    return IDOK;
  });
  Export<Handler>("OnMenuBarClick")(Find(main_, "mnuHelp"));
  Pump();
  ASSERT_TRUE(Shown("popHelp"));
  ASSERT_EQ(Export<Handler>("MenuScreenNotAvailable")(Find(main_, "itmHelpAbout")), 1);
  Pump();
  EXPECT_FALSE(openDuringBox) << "the menu stayed open over the box";
  EXPECT_FALSE(Shown("popHelp")) << "the menu stayed open after the box";
  EXPECT_EQ(Mode(), 0) << "menu mode ended";
}

// The help menu's items open the installation's help documents in the
// desktop's browser, chosen by Enter or by the mouse, and the menu closes
// before the browser comes.
TEST_F(MenuBar, TheHelpItemsOpenTheInstallationsDocuments) {
  std::vector<std::string> opened;
  bool openWhileShelled = true;
  const platform::mfc::ShellHook previous =
      platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
        opened.push_back(std::string(verb.GetString()) + " " + target.GetString());
        openWhileShelled = Shown("popHelp");
        return TRUE;
      });
  auto key = Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent");
  const struct {
    const char* item;
    const char* document;
  } cases[] = {{"itmHelpHelp", "help/FXHelp.html"}, {"itmHelpAbout", "help/version.html"}};
  for (const auto& c : cases) {
    const std::string document = platform::NativePath(GetCurrentPath().str() + c.document);
    EXPECT_TRUE(fs::is_regular_file(document)) << document;
    for (bool byMouse : {false, true}) {
      opened.clear();
      Export<Handler>("OnMenuBarClick")(Find(main_, "mnuHelp"));
      Pump();
      ASSERT_TRUE(Shown("popHelp"));
      if (byMouse)
        EXPECT_EQ(Export<Handler>("OnHelp")(Find(main_, c.item)), 1) << c.item;
      else
        EXPECT_EQ(key(Find(main_, c.item), VK_RETURN, 0), 1) << c.item;
      Pump();
      ASSERT_EQ(opened.size(), 1u) << c.item;
      EXPECT_EQ(opened[0], "open " + document) << c.item;
      EXPECT_FALSE(openWhileShelled) << c.item << ": the menu stayed open";
      EXPECT_FALSE(Shown("popHelp")) << c.item;
      EXPECT_EQ(Mode(), 0) << c.item << ": menu mode ended";
    }
  }
  platform::mfc::SetShellHook(previous);
}

// The built screens' items open them and name nothing as missing: the rate
// list, the rates panel board, the swap list, the order list (also for
// amending and cancelling an order), the position list (also for settling
// positions, which are ticked there), the execution list,
// the chart, the screen-group screens, the trade options, the settings,
// the news ticker and the event list.
TEST_F(MenuBar, TheItemsOfBuiltScreensOpenThem) {
  const struct {
    const char* item;
    const char* screen;  // the screen's caption
  } cases[] = {{"itmInfoRates", "レート一覧"}, {"itmInfoPanel", "レートパネル"}, {"itmInfoSwap", "スワップ・価格一覧"},
               {"itmInquiryOrders", "注文照会"}, {"itmOrderAmend", "注文照会"}, {"itmInquiryPositions", "建玉照会"},
               {"itmOrderSettle", "建玉照会"},
               {"itmInquiryExecutions", "約定照会"}, {"itmChartChart", "チャート"}, {"itmChartMulti", "マルチチャート"},
               {"itmFileGrpSave", "画面グループの保存"}, {"itmFileGrpLoad", "画面グループの読込"},
               {"itmToolTrade", "取引設定"}, {"itmToolExcel", "Excelリンク"}, {"itmToolSettings", "環境設定"},
               {"itmInfoTicker", "ニュースティッカー"}, {"itmInfoEvents", "イベント一覧"}};
  for (const auto& c : cases) {
    const Opened o = Press(c.item);
    EXPECT_EQ(o.boxes, std::vector<std::string>{}) << c.item;
    EXPECT_NE(std::find(o.captions.begin(), o.captions.end(), c.screen), o.captions.end()) << c.item;
  }
}

// On the OTC market the order, inquiry and rate items open the broker's
// own screens: the VMOTC broker's for its site code (the OTC broker's rates
// board and list where it has none), the OTC broker's for any other; the
// other markets keep the plain ones, and so does a screen no broker varies
// (the OTC broker's executions: the plain list frame). The order bar's new
// order button opens the same screen as the menu's new order item; the
// chart item opens the broker's chart (VMOTC's, or OTC's for any other
// site), whose order actions open that broker's order screens, and the
// plain chart on the other markets.
TEST_F(MenuBar, OnTheOTCMarketTheItemsOpenTheBrokersScreens) {
  const struct {
    const char *market, *site, *item, *screen;
  } cases[] = {
      {"2", "", "itmOrderNewOrder", "FXOTCF2110"},       {"2", "5", "itmInquiryOrders", "FXOTCF2130"},
      {"2", "", "itmOrderAmend", "FXOTCF2130"},          {"2", "", "itmInquiryPositions", "FXOTCF2170"},
      {"2", "", "itmOrderSettle", "FXOTCF2170"},         {"2", "7", "itmOrderSettle", "FXVMT02F2170"},
      {"3", "", "itmOrderSettle", "FXF2170"},
      {"2", "7", "itmOrderNewOrder", "FXVMT02F2110"},    {"2", "7", "itmOrderAmend", "FXVMT02F2130"},
      {"2", "7", "itmInquiryOrders", "FXVMT02F2130"},    {"2", "7", "itmInquiryPositions", "FXVMT02F2170"},
      {"3", "7", "itmInquiryPositions", "FXF2170"},      {"3", "", "itmOrderAmend", "FXF2130"},
      {"2", "7", "itmInquiryExecutions", "FXVMT02F2160"}, {"2", "", "itmInquiryExecutions", "FXF2160"},
      {"2", "", "itmInfoRates", "FXOTCF4120"},           {"2", "", "itmInfoPanel", "FXOTCF4110"},
      {"2", "7", "itmInfoRates", "FXOTCF4120"},          {"2", "7", "itmInfoPanel", "FXOTCF4110"},
      {"3", "", "itmInfoRates", "FXF4120"},              {"3", "7", "itmInfoPanel", "FXF4110"},
      {"2", "7", "btnBarNewOrder", "FXVMT02F2110"},      {"2", "", "btnBarNewOrder", "FXOTCF2110"},
      {"3", "", "btnBarNewOrder", "FXF2110"},            {"3", "7", "btnBarNewOrder", "FXF2110"},
      {"2", "7", "itmChartChart", "FXChartVmtOtc"},      {"2", "", "itmChartChart", "FXChartOtc"},
      {"2", "5", "itmChartChart", "FXChartOtc"},         {"3", "7", "itmChartChart", "FXChart"},
  };
  for (const auto& c : cases) {
    SetCfgValue("PRODUCT", "MARKET", c.market);
    SetCfgValue("PRODUCT", "Site-Code", c.site);
    const Opened o = Press(c.item);
    EXPECT_EQ(o.boxes, std::vector<std::string>{}) << c.item;
    EXPECT_NE(std::find(o.names.begin(), o.names.end(), c.screen), o.names.end())
        << c.item << " on market " << c.market << " site " << c.site;
  }
  // Only a screen number goes into the file's name.
  for (const char* number : {"", "21a0", "..\\FXF2170", "2170 "}) {
    IUXControl* item = Find(main_, "itmInquiryPositions");
    BSTR text = SysAllocStringSjis(number);
    item->put_ExtraData(text);
    SysFreeString(text);
    EXPECT_EQ(Press("itmInquiryPositions").names, std::vector<std::string>{}) << number << ": nothing opens";
  }
  SetCfgValue("PRODUCT", "MARKET", "3");
  SetCfgValue("PRODUCT", "Site-Code", "");
}

// The screens the menu opens to work with stay open beside the main window
// without a modal loop: a modal one would disable the main window, its menu
// and every other screen for as long as it is open. Each item opens its
// screen as the menu does, on the plain market and, for the screens a
// broker varies, on the VMOTC broker's site (the news screens need the web
// view this program does not register; scrinfo_tests opens them the same
// way). A message box such a screen
// shows is still modal: while it is open the main window takes no input,
// afterwards it does again.
TEST_F(MenuBar, TheWorkingScreensLeaveTheMainWindowEnabledAndTheirMessagesDoNot) {
  const struct {
    const char *market, *site, *item, *screen;  // the screen's file name
  } cases[] = {
      {"3", "", "itmOrderNewOrder", "FXF2110"},        {"3", "", "itmOrderAmend", "FXF2130"},
      {"3", "", "itmInquiryOrders", "FXF2130"},        {"3", "", "itmInquiryPositions", "FXF2170"},
      {"3", "", "itmInquiryExecutions", "FXF2160"}, {"3", "", "itmChartChart", "FXChart"},
      {"3", "", "itmChartMulti", "FXMultiChart"},      {"3", "", "itmInfoRates", "FXF4120"},
      {"3", "", "itmInfoPanel", "FXF4110"},            {"3", "", "itmInfoSwap", "FXF4130"},
      {"3", "", "itmInfoTicker", "FXF5100"},           {"3", "", "itmInfoEvents", "FXF5170"},
      {"3", "", "itmAutoAuto", "FXVMT02F2630"},        {"3", "", "itmAutoAutoLog", "FXVMT02F2620"},
      {"3", "", "itmFileGrpSave", "FXF1120"},          {"3", "", "itmFileGrpLoad", "FXF1110"},
      {"3", "", "itmToolSettings", "FXF7110"},         {"3", "", "itmToolSymbols", "FXCodeCfg"},
      {"3", "", "itmToolConnection", "FXF7120"},       {"3", "", "itmToolTrade", "FXF6110"},
      {"3", "", "itmToolExcel", "FXF1140"},            {"2", "", "itmOrderNewOrder", "FXOTCF2110"},
      {"2", "", "itmInquiryOrders", "FXOTCF2130"},     {"2", "", "itmInquiryPositions", "FXOTCF2170"},
      {"2", "", "itmInfoRates", "FXOTCF4120"},         {"2", "", "itmInfoPanel", "FXOTCF4110"},
      {"2", "7", "itmOrderNewOrder", "FXVMT02F2110"},  {"2", "7", "itmInquiryOrders", "FXVMT02F2130"},
      {"2", "7", "itmInquiryPositions", "FXVMT02F2170"}, {"2", "7", "itmInquiryExecutions", "FXVMT02F2160"},
      {"2", "7", "itmChartChart", "FXChartVmtOtc"},    {"2", "", "itmChartChart", "FXChartOtc"},
  };
  for (const auto& c : cases) {
    SetCfgValue("PRODUCT", "MARKET", c.market);
    SetCfgValue("PRODUCT", "Site-Code", c.site);
    const std::string where = std::string(c.item) + " on market " + c.market + " site " + c.site;
    const Opened o = Press(c.item);
    EXPECT_NE(std::find(o.names.begin(), o.names.end(), c.screen), o.names.end()) << where;
    EXPECT_FALSE(o.modal) << where;
    EXPECT_TRUE(o.mainEnabled) << where << ": the main window is disabled while " << c.screen << " is open";
    EXPECT_TRUE(MainEnabled()) << where;
  }
  SetCfgValue("PRODUCT", "MARKET", "3");
  SetCfgValue("PRODUCT", "Site-Code", "");

  // The group-saving screen, open beside the main window: saving without a
  // name says so in a message box, which runs modally over everything.
  bool boxWasModal = false, mainEnabledUnderTheBox = true, sawTheScreen = false;
  const Opened o = Press("itmFileGrpSave", [&](IUXControl* screen) {
    sawTheScreen = true;
    EXPECT_TRUE(MainEnabled());
    IUXControl* save = Find(screen, "btnSave");
    ASSERT_NE(save, nullptr);
    const platform::mfc::ModalHook previous =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
          boxWasModal = true;
          mainEnabledUnderTheBox = MainEnabled();
          return IDOK;
        });
    RECT r{};
    save->GetCtrlRect(&r);
    HWND window = ux::NodeOf(screen)->OwnWindow();
    ShowWindow(window, SW_SHOW);
    QTest::mouseClick(CWnd::FromHandle(window)->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Pump();
    platform::mfc::SetModalHook(previous);
  });
  EXPECT_TRUE(sawTheScreen);
  EXPECT_FALSE(o.modal);
  EXPECT_TRUE(boxWasModal) << "saving without a name shows its message";
  EXPECT_FALSE(mainEnabledUnderTheBox) << "the message box disables the main window";
  EXPECT_TRUE(MainEnabled()) << "and enables it again when it closes";
}

// The ordinary screens are frames: each opens from its item as an MDI
// child inside the main window's client area and becomes the active frame;
// its close (WM_CLOSE, as its close box or WindowClose sends) takes it
// away and writes its state, and it opens again where the user left it.
TEST_F(MenuBar, TheOrdinaryScreensOpenAsActiveFramesInsideTheMainWindowAndComeBackWhereTheyWereLeft) {
  const struct {
    const char *market, *site, *item, *screen;  // the screen's file name
  } cases[] = {
      {"3", "", "itmOrderNewOrder", "FXF2110"},          {"3", "", "itmInquiryPositions", "FXF2170"},
      {"3", "", "itmInfoPanel", "FXF4110"},              {"3", "", "itmInfoSwap", "FXF4130"},
      {"3", "", "itmToolSettings", "FXF7110"},           {"2", "", "itmOrderNewOrder", "FXOTCF2110"},
      {"2", "", "itmInquiryPositions", "FXOTCF2170"},    {"2", "", "itmInfoPanel", "FXOTCF4110"},
      {"2", "7", "itmInquiryPositions", "FXVMT02F2170"}, {"3", "", "itmChartChart", "FXChart"},
      {"3", "", "itmChartMulti", "FXMultiChart"},        {"3", "", "itmInfoTicker", "FXF5100"},
      {"3", "", "itmInfoEvents", "FXF5170"},             {"3", "", "itmFileGrpSave", "FXF1120"},
      {"3", "", "itmToolConnection", "FXF7120"},         {"3", "", "itmToolTrade", "FXF6110"},
      {"3", "", "itmToolExcel", "FXF1140"},              {"3", "", "itmInquiryOrders", "FXF2130"},
      {"3", "", "itmInfoRates", "FXF4120"},              {"2", "", "itmInquiryOrders", "FXOTCF2130"},
      {"2", "", "itmInfoRates", "FXOTCF4120"},           {"2", "7", "itmInquiryOrders", "FXVMT02F2130"},
      {"2", "7", "itmOrderNewOrder", "FXVMT02F2110"},    {"3", "", "itmFileGrpLoad", "FXF1110"},
      {"3", "", "itmToolSymbols", "FXCodeCfg"},          {"3", "", "itmAutoAuto", "FXVMT02F2630"},
      {"3", "", "itmAutoAutoLog", "FXVMT02F2620"},       {"2", "", "itmAutoAuto", "FXVMT02F2630"},
      {"2", "", "itmAutoAutoLog", "FXVMT02F2620"},       {"2", "7", "itmAutoAuto", "FXVMT02F2630"},
      {"2", "7", "itmAutoAutoLog", "FXVMT02F2620"},      {"3", "", "itmInquiryExecutions", "FXF2160"},
      {"2", "", "itmInquiryExecutions", "FXF2160"}, {"2", "7", "itmInquiryExecutions", "FXVMT02F2160"},
  };
  const HWND client = main_->MDIClient();
  ASSERT_NE(client, nullptr);
  FramesUserFolder();
  for (const auto& c : cases) {
    SetCfgValue("PRODUCT", "MARKET", c.market);
    SetCfgValue("PRODUCT", "Site-Code", c.site);
    ExpectAFrameThatComesBackWhereItWasLeft(std::string(c.screen) + " from " + c.item, c.screen,
                                            [&] { return OpenByItem(c.item); });
  }
  SetCfgValue("PRODUCT", "MARKET", "3");
  SetCfgValue("PRODUCT", "Site-Code", "");
  ux::SetUserDirectory("");
}

// The screens that a handler of another screen opens through the frame
// manager (no menu item names them): the automatic trading screen from its
// launcher, the margin screen. They are frames as well, inside the client
// area, and come back where left. (The news detail, which hosts the web
// browser, is checked with the ticker that opens it.)
TEST_F(MenuBar, TheScreensOtherScreensOpenAreFramesInsideTheMainWindowToo) {
  const char* screens[] = {"FXVMT02F2610", "FXF2190"};
  ASSERT_NE(main_->MDIClient(), nullptr);
  FramesUserFolder();
  for (const char* screen : screens) {
    const std::string file = std::string("scr\\") + screen + ".zsx";
    ExpectAFrameThatComesBackWhereItWasLeft(file, screen, [&] {
      IUnknown* opened = Load(file);
      Pump();
      return opened;
    });
  }
  ux::SetUserDirectory("");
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

// The mouse as a user moves it, through the client's message loop (the
// input offered to the frame manager first): a click on a bar button opens
// its menu, a click on an item opens its screen and ends the menu mode, so
// the next click on the bar opens that button's menu instead of being taken
// as the one that closes a menu.
TEST_F(MenuBar, AnItemChosenWithTheMouseEndsTheMenuModeAndTheNextClickOpensAMenu) {
  IUXMngFrame* frames = frames_;
  auto previous = platform::SetThreadMessageFilter(
      [frames](MSG* msg) { return frames->TranslateAccelerator(msg) == S_OK; });
  platform::SetMessageBoxHook([](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
  // The list screens open modal: their loops end at once.
  const platform::mfc::ModalHook modal =
      platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  // A click of the left button in the middle of the control, posted to
  // the window that shows it.
  auto click = [&](const char* name, HWND window) {
    RECT r{};
    Find(main_, name)->GetCtrlRect(&r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessage(window, WM_MOUSEMOVE, 0, at);
    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(window, WM_LBUTTONUP, 0, at);
    Pump();
  };
  auto popupWindow = [&](const char* name) { return ux::NodeOf(Find(main_, name))->OwnWindow(); };
  const HWND main = main_->OwnWindow();
  const struct {
    const char* bar;
    const char* popup;
    const char* item;
  } choices[] = {{"mnuInquiry", "popInquiry", "itmInquiryOrders"},
                 {"mnuInfo", "popInfo", "itmInfoRates"},
                 {"mnuInquiry", "popInquiry", "itmInquiryPositions"}};
  for (const auto& c : choices) {
    click(c.bar, main);
    EXPECT_EQ(Mode(), 1) << c.bar;
    ASSERT_TRUE(Shown(c.popup)) << c.bar << ": its menu opens";
    click(c.item, popupWindow(c.popup));
    EXPECT_FALSE(Shown(c.popup)) << c.item;
    EXPECT_EQ(Mode(), 0) << c.item << ": the menu mode ends with the choice";
    // The mouse passing over another button after the choice opens nothing.
    Export<Handler>("OnMenuBarOver")(Find(main_, "mnuChart"));
    Pump();
    EXPECT_FALSE(Shown("popChart")) << c.item;
  }
  // A click on an item that opens a submenu chooses nothing: the menu
  // stays open with the submenu, and so does the menu mode, the mouse on
  // another bar button opening that one's menu; a command chosen there
  // then ends the mode.
  click("mnuInquiry", main);
  ASSERT_TRUE(Shown("popInquiry"));
  click("itmInquiryAccount", popupWindow("popInquiry"));
  EXPECT_TRUE(Shown("popAccount") && Shown("popInquiry")) << "the click on 口座 keeps the menu with its submenu";
  EXPECT_EQ(Mode(), 1) << "the click on 口座 keeps the menu mode";
  Export<Handler>("OnMenuBarOver")(Find(main_, "mnuInfo"));
  Pump();
  EXPECT_TRUE(Shown("popInfo")) << "the mouse on 情報 after the click on 口座 opens its menu";
  EXPECT_FALSE(Shown("popInquiry") || Shown("popAccount"));
  EXPECT_EQ(Mode(), 1);
  click("itmInfoRates", popupWindow("popInfo"));
  EXPECT_FALSE(Shown("popInfo"));
  EXPECT_EQ(Mode(), 0) << "the command chosen after the switch ends the menu mode";
  // Enter on an item chooses it as well (the focus given back to the main
  // window activates it, which ends the menu mode).
  click("mnuInquiry", main);
  ASSERT_EQ(Mode(), 1);
  Export<int (*)(IUXControl*, intptr_t, intptr_t)>("OnKeyEvent")(Find(main_, "itmInquiryOrders"), VK_RETURN, 0);
  Pump();
  EXPECT_EQ(Mode(), 0) << "Enter on an item";
  platform::mfc::SetModalHook(modal);
  platform::SetThreadMessageFilter(previous);
}

// The main window's tool area is one bar: right of the menu bar and of
// the option, status and strip rows (which keep their widths in a wider
// window) it shows the ground the menu bar's buttons show, not a white
// table ground.
TEST_F(MenuBar, TheToolAreaBesideTheMenuAndTheRowsShowsTheBarsGround) {
  QWidget* widget = CWnd::FromHandle(main_->OwnWindow())->GetWidget();
  Pump();
  const QImage picture = widget->grab().toImage();
  RECT button{};
  Find(main_, "mnuFile")->GetCtrlRect(&button);
  const QColor bar = picture.pixelColor(button.left + 2, button.top + 2);
  EXPECT_NE(bar, QColor(Qt::white)) << "the menu bar's ground";
  for (const char* row : {"tblMenu", "grpMode", "lblPrevLogin", "grpVir"}) {
    RECT r{};
    Find(main_, row)->GetCtrlRect(&r);
    const QPoint beside(r.right + 40, (r.top + r.bottom) / 2);
    ASSERT_LT(beside.x(), picture.width()) << row;
    EXPECT_EQ(picture.pixelColor(beside), bar) << "right of " << row << " at " << beside.x() << "," << beside.y();
  }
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
    ASSERT_NE(ReopenMain("scr\\dock.zsx"), nullptr);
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
  RECT myMenuDocked{};
  GetWindowRect(Window(Bar("barMyMenu")), &myMenuDocked);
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
  RECT myMenuBack{};
  GetWindowRect(Window(Bar("barMyMenu")), &myMenuBack);
  EXPECT_EQ(myMenuBack.right - myMenuBack.left, myMenuDocked.right - myMenuDocked.left);
  EXPECT_EQ(myMenuBack.bottom - myMenuBack.top, myMenuDocked.bottom - myMenuDocked.top)
      << "My Menu docks back as high as it was, not as its floating window";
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
