#pragma once
// The board screens against tradepeer behind the real session (the order
// screens' fixture), with the module scrboard beside the engine and its
// exports found by name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include "OrderSession.h"
#include "platform/loader.h"
#include "qntest/PictureDifference.h"
#include "zb_ctl/ScreenLookup.h"

namespace boardtest {

// A control's text property (its Text unless told), empty for none.
inline std::string TextOf(IUXControl* control, zb_ctl::TextGetter get = &IUXControl::get_Text) {
  return zb_ctl::ControlText(control, get);
}
inline std::string ValueOf(IUXControl* control) { return TextOf(control, &IUXControl::get_Value); }

class BoardScreen : public ordersession::Fixture {
 protected:
  void SetUp() override {
    ordersession::Fixture::SetUp();
    if (HasFatalFailure()) return;
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    std::error_code ignored;
    if (!fs::exists(root / "libscrboard.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrboard.so", root / "libscrboard.so");
    board_ = platform::LoadModule("scrboard.dll");
    ASSERT_NE(board_, nullptr) << platform::LastLoadError();
  }
  template <class F>
  F Board(const char* name) {
    auto f = reinterpret_cast<F>(platform::FindExport(board_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  // The screen's record set `name`, borrowed, or null; its record count.
  IUXDataRecordset* Records(const char* name) {
    IUXDataRecordset* rows = nullptr;
    if (IUXControl* set = ordersession::In(root_, name))
      set->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&rows));
    if (rows) rows->Release();
    return rows;
  }
  LONG RecordCount(const char* name) {
    LONG n = 0;
    if (IUXDataRecordset* rows = Records(name)) rows->get_RecordCount(&n);
    return n;
  }

  // The open screen's window, or null.
  HWND Window() {
    IOleWindow* ole = nullptr;
    if (dialog_) dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    HWND window = nullptr;
    if (ole) ole->GetWindow(&window);
    if (ole) ole->Release();
    return window;
  }
  // The open screen as its paints left it after what changed, and as one
  // paint of its whole window and every child window draws it now: the
  // same picture when each change was painted wherever it shows.
  struct Pictures {
    QImage shown, whole;
  };
  Pictures ShownAndWhole() {
    Pictures p;
    QWidget* widget = Shown();
    const HWND top = Window();
    if (!widget || !top) return p;
    QCoreApplication::processEvents();
    p.shown = widget->grab().toImage();
    InvalidateRect(top, nullptr, FALSE);
    EnumChildWindows(top, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, FALSE); }, 0);
    p.whole = widget->grab().toImage();
    return p;
  }

  platform::ModuleHandle board_ = nullptr;
};

}  // namespace boardtest
