#pragma once
// The placeholders of the frame's drop-downs: each fills its list as the
// drop-down is about to show (the screens to open, the tools, the
// toolbars), after itself, removing what an earlier opening added.
#include "platform/toolkit/commandbars.h"

// A button whose tag is the index of a toolbar of the command bars; it
// toggles that toolbar's visibility.
class CQNToolbarToggleButton : public CXTPControlButton {
  DECLARE_DYNCREATE(CQNToolbarToggleButton)

 public:
  void OnExecute() override;
};

// The shared rebuild: the placeholder hides itself and its list follows it;
// in customise mode it shows as itself, and it goes only into menus.
class CQNPlaceholderControl : public CXTPControlButton {
 public:
  void OnCalcDynamicSize(DWORD mode) override;
  DROPEFFECT OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const override;

 protected:
  virtual void AddListControls() = 0;
};

class CQNControlNewWindowList : public CQNPlaceholderControl {
  DECLARE_DYNCREATE(CQNControlNewWindowList)

 public:
  CXTPControl* Clone(BOOL recursive) const override;

 protected:
  void AddListControls() override;
};

class CQNControlToolButtons : public CQNPlaceholderControl {
  DECLARE_DYNCREATE(CQNControlToolButtons)

 protected:
  void AddListControls() override;
};

// The recent workspace files, numbered, as commands 57616 and on (the
// toolkit's list of the application's recent files); it goes only into menus.
class CQNControlRecentWorkspaceList : public CXTPControlRecentFileList {
  DECLARE_DYNCREATE(CQNControlRecentWorkspaceList)

 public:
  DROPEFFECT OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const override;
  CXTPControl* Clone(BOOL recursive) const override;
};

class CQNControlToolbarList : public CQNPlaceholderControl {
  DECLARE_DYNCREATE(CQNControlToolbarList)

 public:
  CXTPControl* Clone(BOOL recursive) const override;

 protected:
  void AddListControls() override;
};
