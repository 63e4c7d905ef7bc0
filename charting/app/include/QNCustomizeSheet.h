#pragma once
// The frame's customisation sheet: the toolkit's sheet with a toolbars page
// that lists only the toolbars the frame claims (and those the user made),
// a keyboard page whose Reset All drops the frame's keys, and help that
// opens the online manual.
#include <memory>

#include "platform/toolkit/customize.h"

class CXTPToolBar;

// Shows or hides a toolbar as the user asked, also one the frame's toolbar
// switching holds: the frame claims every toolbar its lists offer.
void ShowFrameToolbar(CXTPCommandBars* bars, CXTPToolBar* bar, BOOL show);
// The main frame or its active child frame (whichever has a window) claims
// the toolbar of the id.
BOOL FrameClaimsToolbar(UINT id);

class CQNCustomizeToolbarsPage : public CXTPCustomizeToolbarsPage {
  DECLARE_DYNCREATE(CQNCustomizeToolbarsPage)

 public:
  // Built-in toolbars the main frame or its active child frame claims, and
  // every toolbar the user made.
  BOOL IsToolbarListed(const CXTPToolBar* bar) const override;
  void ShowToolbar(CXTPToolBar* bar, BOOL show) override;
  // A built-in toolbar keeps its controls: the list is refreshed.
  void OnResetToolbar() override;
};

class CQNCustomizeKeyboardPage : public CXTPCustomizeKeyboardPage {
  DECLARE_DYNAMIC(CQNCustomizeKeyboardPage)

 public:
  // After Yes to the question 9175 the frame (loaded from a resource) has
  // no accelerator table any more.
  void OnResetAll() override;
};

class CQNCustomizeSheet : public CXTPCustomizeSheet {
  DECLARE_DYNAMIC(CQNCustomizeSheet)

 public:
  // The toolkit's toolbars and commands pages give way to the frame's
  // toolbars page and a commands page of the sheet's own.
  explicit CQNCustomizeSheet(CXTPCommandBars* bars, CWnd* parent = nullptr);
  ~CQNCustomizeSheet() override;
  // F1: the online manual.
  void OnHelp() override;

 private:
  std::unique_ptr<CQNCustomizeToolbarsPage> toolbars_;
  std::unique_ptr<CXTPCustomizeCommandsPage> commands_;
};
