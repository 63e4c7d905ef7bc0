#pragma once
// A hidden window of the calling thread with a virtual window procedure:
// the base of the protocol library's endpoint and connection windows.
// Messages reach it on the thread that created it, whenever that thread
// pumps its queue.
#include "platform/win.h"

namespace hvcomm {

class HiddenWindow {
 public:
  HiddenWindow() = default;
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;
  virtual ~HiddenWindow();

  // Creates the window and runs OnCreate; false (and no window) when
  // either fails. `parent` names the window it belongs to; hidden windows
  // have no place on screen, so it only documents the relation.
  bool CreateHidden(const char* title, HWND parent);
  HWND GetSafeHwnd() const { return hwnd_; }
  HWND GetParentHwnd() const { return parent_; }
  virtual bool DestroyWindow();

 protected:
  virtual bool OnCreate() { return true; }
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  HWND hwnd_ = nullptr;
  HWND parent_ = nullptr;
};

}  // namespace hvcomm
