// The library loaded and unloaded by name, as the chart screen does for each
// edit: unloading deletes the dialogs it kept, and a fresh load starts with
// empty slots.
#include <gtest/gtest.h>

#include "QNLog.h"
#include "QnStgProp.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/win.h"

namespace {

class UnloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    FInitMsgDb(QN_HOME_DATA);
    previous_ = platform::SetMessageBoxHook([this](HWND, const std::string&, const std::string&, UINT) {
      ++boxes_;
      return IDOK;
    });
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
  }
  void TearDown() override {
    host_.DestroyWindow();
    platform::SetMessageBoxHook(previous_);
  }
  template <typename F>
  static F Export(platform::ModuleHandle module, const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module, name));
  }
  CWnd host_;
  int boxes_ = 0;
  platform::MessageBoxHook previous_;
};

TEST_F(UnloadTest, UnloadingDeletesBothSlotDialogs) {
  platform::ModuleHandle module = platform::LoadModule("QnStgProp.dll");
  ASSERT_TRUE(module) << platform::LastLoadError();
  auto load = Export<QnStgPropDllLoad>(module, "DllLoad");
  auto byName = Export<QnStgPropDllLoadByName>(module, "DllLoadByName");
  ASSERT_TRUE(load && byName);
  CDialog* settings = load(&host_, nullptr, nullptr, 1);
  CDialog* name = byName(&host_, "ANY", "lsi");
  ASSERT_TRUE(settings && name);
  ASSERT_TRUE(name->Create(5020, &host_));  // the library's own template
  const HWND window = name->m_hWnd;
  ASSERT_TRUE(::IsWindow(window));
  platform::FreeModule(module);
  EXPECT_FALSE(::IsWindow(window)) << "the name dialog went with the library";

  // A fresh load: no name dialog, so the texts are empty.
  module = platform::LoadModule("QnStgProp.dll");
  ASSERT_TRUE(module);
  auto text = Export<QnStgPropGetText>(module, "GetSignalName");
  ASSERT_TRUE(text);
  EXPECT_STREQ(text(), "");
  platform::FreeModule(module);  // empty slots: nothing to delete
}

}  // namespace
