#pragma once
// The program folder of a system-screen test suite: the installation's
// files and the system module, registered with the engine; and a control
// of an open screen by name; a count of the frame repaints a window gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/SubclassWnd.h"

namespace systemtest {

inline std::unique_ptr<uxtest::ProgramFolder> MakeSystemFolder(const std::string& name) {
  namespace fs = std::filesystem;
  auto folder = std::make_unique<uxtest::ProgramFolder>(name);
  fs::copy(QN_FX_HOME, folder->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrsystem.so", folder->Root() / "libscrsystem.so");
  EXPECT_EQ(DllRegisterServer(), S_OK);
  return folder;
}

// The control of that name in the screen of `scope` (held by the screen),
// or null.
inline IUXControl* ControlIn(IUXControl* scope, const std::string& name) {
  if (!scope) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  scope->GetCtrl(wide, &found);
  SysFreeString(wide);
  IUXControl* control = nullptr;
  if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (found) found->Release();
  if (control) control->Release();
  return control;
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

}  // namespace systemtest
