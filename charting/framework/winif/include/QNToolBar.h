#pragma once
// The command bars of the main frame and the toolbars of the resource
// library: toolbars whose listed buttons are made hidden, and whose shown
// state combines what the user asked for with what the active screen
// needs (toolbar switching).
#include <vector>

#include "platform/toolkit/commandbars.h"

class CQNCommandBars : public CXTPCommandBars {
  DECLARE_DYNCREATE(CQNCommandBars)

 public:
  CQNCommandBars();
  // An empty pop-up: the bars' context menu lists no toolbars.
  CXTPPopupBar* GetToolbarsPopup() override;
};

class CQNToolBar : public CXTPToolBar {
  DECLARE_DYNCREATE(CQNToolBar)

 public:
  CQNToolBar() = default;
  // Buttons of these ids are made hidden (xtpHideCustomize); copied, so
  // later changes to the caller's vector do not reach the toolbar. Call it
  // before LoadToolBar.
  void SetInvisibleItems(const std::vector<UINT>* ids);
  BOOL LoadToolBar(UINT id, BOOL loadIcons = TRUE) override;
  // The visibility the user asked for.
  void SetVisible(BOOL visible) override;
  // Shown when asked for and the argument is TRUE; a torn-off bar that
  // becomes hidden leaves its command bars (and is deleted with it).
  void SetVisibleEx(BOOL visible);
  // The visibility last set by SetVisibleEx.
  BOOL IsVisible() const override { return effective_; }
  // Puts the original controls back (without the hidden ones), after the
  // user said OK to the reset question.
  void Reset();
  CXTPCommandBar* Clone(BOOL recursive) const override;

 private:
  BOOL DoLoadToolBar(UINT id, BOOL loadIcons);
  BOOL effective_ = TRUE;
  std::vector<UINT> invisible_;
};
