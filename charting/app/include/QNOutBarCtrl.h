#pragma once
// The shortcut bar: the menu configuration's shortcut groups as folders of
// large-icon items; a click opens the item's screen, or pops up a menu when
// the item stands for several codes.
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/gdi.h"
#include "platform/toolkit/widgets.h"

class CQNOutBarCtrl : public CXTOutBarCtrl {
 public:
  static constexpr UINT kLargeIcons = 207, kSmallIcons = 208;

  CQNOutBarCtrl();
  ~CQNOutBarCtrl() override;
  // Makes the window (a child of the parent) and sets the image lists.
  BOOL Create(DWORD style, QWidget* parent, UINT id, HWND owner);
  int RebuildShortcuts();
  void OnShortcutClick(int index);
  // The command of a code chosen from a multi-code item's menu.
  void OnMenuCode(UINT code);

  CStringArray& Codes() { return codes_; }
  BOOL PaintingSuspended() const { return suspended_; }
  HIMAGELIST LargeImages() const { return large_; }
  HIMAGELIST SmallImages() const { return small_; }

 private:
  CStringArray codes_;
  HIMAGELIST large_ = nullptr;
  HIMAGELIST small_ = nullptr;
  BOOL suspended_ = FALSE;
};
