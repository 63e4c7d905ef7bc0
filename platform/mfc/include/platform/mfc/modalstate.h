#pragma once
// The modal state of a window that parents a dialog. While a common dialog
// (print, page setup) runs modally with a window as its parent, that window
// is in its modal state: a window class takes part by deriving from
// ModalStateHooks beside CWnd and saying what its modal state is (a view
// that draws a page, say, disables itself so that it takes no input under
// the dialog). ModalStateScope brackets a dialog's modal run: the parent's
// state begins when the run begins and ends when it ends, however it ends.
#include "platform/mfc/wnd.h"

namespace platform::mfc {

class ModalStateHooks {
 public:
  virtual void BeginModalState() = 0;
  virtual void EndModalState() = 0;

 protected:
  ~ModalStateHooks() = default;
};

class ModalStateScope {
 public:
  explicit ModalStateScope(CWnd* parent) : hooks_(dynamic_cast<ModalStateHooks*>(parent)) {
    if (hooks_) hooks_->BeginModalState();
  }
  ~ModalStateScope() {
    if (hooks_) hooks_->EndModalState();
  }
  ModalStateScope(const ModalStateScope&) = delete;
  ModalStateScope& operator=(const ModalStateScope&) = delete;

 private:
  ModalStateHooks* hooks_;
};

}  // namespace platform::mfc
