#pragma once
// Modal settings dialogs run through the modal hook: the test's body drives
// the open dialog with window messages and the run ends with the dialog's
// own result, or kStillOpen when the body left it open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/ScreenBitsHome.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"

namespace screenbits {

constexpr INT_PTR kStillOpen = 4242;

class DialogFixture : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    AfxWinInit();
    FnSetCommonData("OVPATH_HOME", home_);
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      boxes_.push_back(text);
      boxTypes_.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    platform::SetMessageBoxHook(previousBox_);
    ProfileFixture::TearDown();
  }

  // Runs the dialog modally; `body` sees it open and initialised.
  INT_PTR Run(CDialog& dialog, const std::function<void()>& body) {
    bool opened = false;
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::Dialog || loop.window != &dialog) return std::nullopt;
      opened = true;
      body();
      return kStillOpen;
    });
    const INT_PTR result = dialog.DoModal();
    platform::mfc::SetModalHook(nullptr);
    EXPECT_TRUE(opened) << "the dialog did not open";
    return result;
  }

  static void Command(CWnd& dialog, int id, UINT code) {
    CWnd* control = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
  }
  static void Click(CWnd& dialog, int id) { Command(dialog, id, BN_CLICKED); }

  // Writes the picture when QN_SCREEN_PNG names a folder (for looking at it);
  // the screen pictured shows its controls whole.
  static void Keep(CWnd& wnd, const char* name) {
    QApplication::processEvents();
    for (const std::string& fault : qntest::LayoutFaults(wnd)) ADD_FAILURE() << name << ": " << fault;
    if (const char* dir = std::getenv("QN_SCREEN_PNG"))
      wnd.GetWidget()->grab().toImage().save(QString(dir) + "/" + name + ".png");
  }

  std::vector<std::string> boxes_;
  std::vector<UINT> boxTypes_;
  platform::MessageBoxHook previousBox_;
};

}  // namespace screenbits
