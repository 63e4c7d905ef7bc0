// Closing a screen takes its child controls down: each child fires its own
// "ondestroy" exactly once, after the screen's "ondestroy" and
// "onpredestroy", whichever way the screen is closed, so that what a
// screen hangs on a control's user data goes with the screen.
#include <set>
#include <string>

#include "ControlScreens.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "ControlImpl.h"

namespace {

// What a screen's handler hangs on a control's user data; the test counts
// the ones alive.
struct Owner {
  static inline std::set<Owner*> alive;
  Owner() { alive.insert(this); }
  ~Owner() { alive.erase(this); }
};

// The destroy handler's work: the owner on the control goes.
void DropOwner(intptr_t sender) {
  auto* control = reinterpret_cast<IUXControl*>(sender);
  void* data = nullptr;
  control->get_UsrData(&data);
  delete static_cast<Owner*>(data);
  control->put_UsrData(nullptr);
}

constexpr const char* kDestroyed = "ondestroy=\"fxtesthandlers::OnDestroyed\"";

std::string Children() {
  return std::string("<cell name=\"msg\" left=\"4\" top=\"4\" width=\"60\" height=\"20\" ") + kDestroyed +
         "/>"
         "<button name=\"close\" left=\"70\" top=\"4\" width=\"60\" height=\"24\" text=\"Close\" "
         "command-id=\"IDCANCEL\" " +
         kDestroyed +
         "/>"
         "<export name=\"box\" left=\"4\" top=\"40\" width=\"120\" height=\"40\">"
         "<cell name=\"inner\" left=\"0\" top=\"0\" width=\"40\" height=\"20\" " +
         kDestroyed + "/></export>";
}

std::string Screen(const char* root, const char* size) {
  return std::string("<") + root + " " + size +
         " ondestroy=\"fxtesthandlers::OnFirst\" onpredestroy=\"fxtesthandlers::OnSecond\">" + Children() + "</" +
         root + ">";
}

std::string Id(const void* p) { return std::to_string(reinterpret_cast<intptr_t>(p)); }

class ChildDestroy : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    uxtest::ControlScreen::SetUp();
    Handler<void (*)(void (*)(intptr_t))>("FxTestHandlerOnDestroyed")(&DropOwner);
  }
  void TearDown() override {
    uxtest::ControlScreen::TearDown();
    platform::mfc::SetModalHook(nullptr);
    Handler<void (*)(void (*)(intptr_t))>("FxTestHandlerOnDestroyed")(nullptr);
    for (Owner* owner : std::set<Owner*>(Owner::alive)) delete owner;
  }

  // Hangs an owner on each child of the screen (the open dialog, or a frame)
  // and gives the calls the screen's closing must record: the screen's
  // own destroy events, then each child's in creation order.
  std::string HangOwners(IUXControl* screen) {
    std::string expected = "OnFirst(" + Id(screen) + ");OnSecond(" + Id(screen) + ");";
    for (const char* name : {"msg", "close", "inner"}) {
      IUXControl* child = std::string(name) == "inner" ? FindIn(FindIn(screen, "box"), name) : FindIn(screen, name);
      EXPECT_NE(child, nullptr) << name;
      if (!child) continue;
      child->put_UsrData(new Owner);
      expected += "OnDestroyed(" + Id(child) + ");";
    }
    ResetCalls();
    return expected;
  }
  static IUXControl* FindIn(IUXControl* scope, const char* name) {
    if (!scope) return nullptr;
    IUXGateWay* gate = nullptr;
    scope->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    if (!gate) return nullptr;
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    gate->GetCtrl(text, &found);
    SysFreeString(text);
    gate->Release();
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) control->Release();
    return control;
  }
  // The screen's own events first; each child's once (a button whose click
  // closes the screen goes when its click is over).
  void ExpectCalls(const std::string& expected) {
    const std::string calls = Calls();
    std::multiset<std::string> got, want;
    auto split = [](const std::string& text, std::multiset<std::string>& into) {
      for (size_t at = 0, end; (end = text.find(';', at)) != std::string::npos; at = end + 1)
        into.insert(text.substr(at, end + 1 - at));
    };
    split(calls, got);
    split(expected, want);
    EXPECT_EQ(got, want) << calls;
    const size_t own = expected.find("OnDestroyed");
    EXPECT_EQ(calls.substr(0, own), expected.substr(0, own)) << "ondestroy, then onpredestroy of the screen";
  }
  static void Pump() {
    for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
  }
};

enum class Close { EndDialog, WmClose, CloseButton, DestroyWindow };

struct DialogCase {
  const char* name;
  Close close;
  bool releaseFirst;  // the opener lets go before the screen closes
  bool modeless = false;
};

class ChildDestroyDialog : public ChildDestroy, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(ChildDestroyDialog, EveryChildFiresItsDestroyEventOnceAndItsOwnerGoes) {
  const DialogCase& c = GetParam();
  ASSERT_NE(Open("closing", Screen("dialog", c.modeless ? "width=\"200\" height=\"100\" modeless=\"true\""
                                                        : "width=\"200\" height=\"100\"")),
            nullptr);
  auto* screen = static_cast<IUXControl*>(static_cast<IUXWndDialog*>(dialog_));
  const std::string expected = HangOwners(screen);
  auto* dialog = static_cast<CUXWndDialog*>(static_cast<IUXWndDialog*>(dialog_));
  dialog_ = nullptr;  // this test closes it
  const HWND window = dialog->HostWindow();
  IUXControl* button = FindIn(screen, "close");
  if (c.releaseFirst) dialog->Release();
  switch (c.close) {
    case Close::EndDialog:
      dialog->EndDialogEx(IDCANCEL);
      break;
    case Close::WmClose:
      SendMessage(window, WM_CLOSE, 0, 0);
      break;
    case Close::CloseButton:
      QTest::mouseClick(WidgetOf(window), Qt::LeftButton, Qt::NoModifier, Centre(button));
      break;
    case Close::DestroyWindow:
      DestroyWindow(window);
      break;
  }
  Pump();
  if (!c.releaseFirst) dialog->Release();
  ExpectCalls(expected);
  EXPECT_TRUE(Owner::alive.empty()) << "what the children held outlives the screen";
  EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(
    Closing, ChildDestroyDialog,
    ::testing::Values(DialogCase{"EndDialogEx", Close::EndDialog, false},
                      DialogCase{"EndDialogExAfterRelease", Close::EndDialog, true},
                      DialogCase{"WmClose", Close::WmClose, false}, DialogCase{"WmCloseAfterRelease", Close::WmClose, true},
                      DialogCase{"CloseButton", Close::CloseButton, false},
                      DialogCase{"CloseButtonAfterRelease", Close::CloseButton, true},
                      DialogCase{"DestroyWindow", Close::DestroyWindow, false},
                      DialogCase{"DestroyWindowAfterRelease", Close::DestroyWindow, true},
                      DialogCase{"ModelessEndDialogEx", Close::EndDialog, false, true},
                      DialogCase{"ModelessEndDialogExAfterRelease", Close::EndDialog, true, true},
                      DialogCase{"ModelessWmCloseAfterRelease", Close::WmClose, true, true},
                      DialogCase{"ModelessDestroyWindow", Close::DestroyWindow, false, true},
                      DialogCase{"ModelessDestroyWindowAfterRelease", Close::DestroyWindow, true, true}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// A modal dialog, ended through the modal hook or by its own close button
// inside the loop, goes with its children when the caller releases it.
TEST_F(ChildDestroy, AModalDialogTakesItsChildrenDownWhenReleased) {
  for (bool button : {false, true}) {
    SCOPED_TRACE(button ? "close button" : "modal hook");
    ASSERT_NE(Open(button ? "modalbutton" : "modal", Screen("dialog", "width=\"200\" height=\"100\"")), nullptr);
    auto* screen = static_cast<IUXControl*>(static_cast<IUXWndDialog*>(dialog_));
    const std::string expected = HangOwners(screen);
    auto* dialog = static_cast<CUXWndDialog*>(static_cast<IUXWndDialog*>(dialog_));
    dialog_ = nullptr;
    const HWND window = dialog->HostWindow();
    static IUXControl* closeButton;
    static HWND closeWindow;
    closeButton = button ? FindIn(screen, "close") : nullptr;
    closeWindow = window;
    platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      if (!closeButton) return IDOK;
      QTest::mouseClick(WidgetOf(closeWindow), Qt::LeftButton, Qt::NoModifier, Centre(closeButton));
      return IDCANCEL;
    });
    LONG result = 0;
    dialog->DoModal(&result);
    EXPECT_EQ(result, button ? IDCANCEL : IDOK);
    EXPECT_EQ(Calls(), "") << "the caller still holds the dialog";
    dialog->Release();
    Pump();
    ExpectCalls(expected);
    EXPECT_TRUE(Owner::alive.empty());
    EXPECT_FALSE(IsWindow(window));
    platform::mfc::SetModalHook(nullptr);
  }
}

// A frame screen, which its window holds, closed by the user or by the
// frame manager.
TEST_F(ChildDestroy, AFrameTakesItsChildrenDownWhenItCloses) {
  VARIANT_BOOL mdi = VARIANT_FALSE;
  frames_->get_MDIFrame(&mdi);
  frames_->put_MDIFrame(VARIANT_FALSE);
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "ClearScreen" : "WM_CLOSE");
    uxtest::ControlFolder::Folder().Write(
        "scr/frame.zsx", Screen("frame", "left=\"10\" top=\"10\" width=\"200\" height=\"100\""));
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\frame.zsx");
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    ASSERT_NE(object, nullptr);
    IUXControl* frame = nullptr;
    object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&frame));
    object->Release();
    ASSERT_NE(frame, nullptr);
    frame->Release();  // the window holds it
    const std::string expected = HangOwners(frame);
    const HWND window = ux::NodeOf(frame)->OwnWindow();
    ASSERT_NE(window, nullptr);
    if (clear)
      frames_->ClearScreen(-1);
    else
      SendMessage(window, WM_CLOSE, 0, 0);
    Pump();
    ExpectCalls(expected);
    EXPECT_TRUE(Owner::alive.empty());
    EXPECT_FALSE(IsWindow(window));
  }
  frames_->put_MDIFrame(mdi);
}

}  // namespace
