#pragma once
// Screens of the input-control tests: the installation's files and the
// test handlers in a program folder of their own, each test's screen file
// written there, opened through the frame manager as a user opens it, and
// driven offscreen with QTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The one way the tests end a screen, shared with the session tests.
#include "../../support/utl/tests/ScreenEnd.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "WndDialog.h"
#include "WndFrm.h"
#include "platform/loader.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace uxtest {

// The root of a screen the tests opened: the dialog frame of a dialog
// screen or the frame of an ordinary one, and the window that holds its
// controls (null for none).
inline HWND HostOf(IUnknown* screen) {
  ux::ControlNode* node = screen ? ux::NodeOf(screen) : nullptr;
  return node ? node->HostWindow() : nullptr;
}
// Ends the screen as its kind ends: a dialog with the result, a frame by
// its close.
using utltest::EndScreen;

class ControlFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<ProgramFolder>("controls");
    const std::filesystem::path root = folder_->Root();
    std::filesystem::copy(QN_FX_HOME, root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(std::filesystem::path(QN_BIN_DIR) / "libfxtesthandlers.so",
                               root / "libfxtesthandlers.so");
    ASSERT_EQ(DllRegisterServer(), S_OK);
  }
  void TearDown() override { folder_.reset(); }
  static ProgramFolder& Folder() { return *folder_; }

 private:
  static inline std::unique_ptr<ProgramFolder> folder_;
};

// Libraries of the build linked into the shared program folder for one
// test, and unlinked again when it ends: a screen binds the handlers of a
// library only when the library lies there, so a link left behind would
// change what the screens of later tests do (a message cell's handlers
// rewriting its value, say) and make them pass or fail by their order.
class ModuleLinks {
 public:
  ModuleLinks() = default;
  ModuleLinks(const ModuleLinks&) = delete;
  ModuleLinks& operator=(const ModuleLinks&) = delete;
  ~ModuleLinks() {
    for (const std::filesystem::path& link : made_) {
      std::error_code ignored;
      std::filesystem::remove(link, ignored);
    }
  }
  void Add(std::initializer_list<const char*> names) {
    const std::filesystem::path root = ControlFolder::Folder().Root();
    for (const char* name : names) {
      std::error_code ignored;
      if (std::filesystem::exists(root / name, ignored)) continue;
      std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / name, root / name);
      made_.push_back(root / name);
    }
  }

 private:
  std::vector<std::filesystem::path> made_;
};

class ControlScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr) << platform::LastLoadError();
    Handler<void (*)()>("FxTestHandlerReset")();
  }
  void TearDown() override {
    if (dialog_) {
      EndScreen(dialog_);
      dialog_->Release();
    }
    if (frames_) frames_->Release();
  }
  template <class F>
  F Handler(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(handlers_, name));
  }
  std::string Calls() { return Handler<const char* (*)()>("FxTestHandlerCalls")(); }
  void ResetCalls() { Handler<void (*)()>("FxTestHandlerReset")(); }

  // Writes the screen (UTF-8 text) and opens it; the screen's root (a
  // dialog or a frame), kept by the fixture, or null.
  IUXFrameBase* Open(const std::string& name, const std::string& screen) {
    ControlFolder::Folder().Write("scr/" + name + ".zsx", platform::Utf8ToSjis(screen));
    return OpenFile("scr\\" + name + ".zsx");
  }
  // Opens a screen file of the program folder (a path below it, as
  // "scr\\FXF2110.zsx"); the fixture keeps it as the screen of Find.
  IUXFrameBase* OpenFile(const std::string& relative) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + relative);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXFrameBase* root = nullptr;
    if (object) object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&root));
    if (object) object->Release();
    dialog_ = root;
    return dialog_;
  }
  // The named control of the open screen, asked for `iid`; the fixture
  // keeps no reference (the screen holds the control).
  template <class I = IUXControl>
  I* Find(const char* name, const IID& iid = IID_IUXControl) {
    if (!dialog_) return nullptr;
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    dialog_->GetCtrl(text, &found);
    SysFreeString(text);
    I* control = nullptr;
    if (found) found->QueryInterface(iid, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) control->Release();
    return control;
  }
  QWidget* Widget() { return CWnd::FromHandle(HostOf(dialog_))->GetWidget(); }
  // The open screen drawn through its view object into a white picture of
  // that size, as a print preview takes its picture of a screen.
  QImage DrawnFromOutside(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    IViewObject* view = nullptr;
    if (!dialog_ || dialog_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)) != S_OK)
      return QImage();
    CDC dc;
    dc.AttachImage(&picture);
    const RECTL bounds{0, 0, width, height};
    const HRESULT drawn = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.GetSafeHdc(), &bounds, nullptr, nullptr, 0);
    view->Release();
    return drawn == S_OK ? picture : QImage();
  }
  static QWidget* WidgetOf(HWND window) { return CWnd::FromHandle(window)->GetWidget(); }
  static RECT Rect(IUXControl* control) {
    RECT r{};
    if (control) control->GetCtrlRect(&r);
    return r;
  }
  static QPoint Centre(IUXControl* control) {
    const RECT r = Rect(control);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static std::string Text(IUXControl* control, bool value = false) {
    BSTR text = nullptr;
    value ? control->get_Value(&text) : control->get_Text(&text);
    std::string out = platform::SjisToUtf8(SjisFromBSTR(text));
    SysFreeString(text);
    return out;
  }
  static void PutText(IUXControl* control, const std::string& utf8, bool value = false) {
    BSTR text = SysAllocStringSjis(platform::Utf8ToSjis(utf8));
    value ? control->put_Value(text) : control->put_Text(text);
    SysFreeString(text);
  }
  // The control becomes UI-active: keys go to it.
  static void Activate(IUXControl* control) {
    IOleObject* ole = nullptr;
    control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
    if (ole) ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, nullptr, nullptr);
    if (ole) ole->Release();
  }
  // A windowless message to the control, as its host hands it on.
  static LRESULT Deliver(IUXControl* control, UINT message, WPARAM wParam, LPARAM lParam) {
    IOleInPlaceObjectWindowless* windowless = nullptr;
    control->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&windowless));
    LRESULT result = 100;
    if (windowless) {
      windowless->OnWindowMessage(message, wParam, lParam, &result);
      windowless->Release();
    }
    return result;
  }

  IUXMngFrame* frames_ = nullptr;
  IUXFrameBase* dialog_ = nullptr;  // the open screen's root
  platform::ModuleHandle handlers_ = nullptr;
};

}  // namespace uxtest
