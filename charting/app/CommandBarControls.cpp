// The frame's drop-down placeholders.
#include "CommandBarControls.h"

#include "QNChildFrm.h"
#include "QNCustomizeSheet.h"
#include "QNMainFrame.h"
#include "QNMenuConfig.h"
#include "QNToolBar.h"
#include "QNWinIF.h"
#include "WorkspaceFile.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"

// Fills drop-down menus at the moment they open. A placeholder sits in the popup, and when the
// popup works out its size the placeholder clears the controls after itself, hides and appends a
// fresh list through AddListControls. The toolbar list stores each bar's index in its button's
// tag, and the toggle button's OnExecute reads that tag to find the bar again. Cloning and drag
// handling go through two shared helpers, so copies keep their concrete type and the placeholders
// drop only into menus.
IMPLEMENT_DYNCREATE(CQNToolbarToggleButton, CXTPControlButton)
IMPLEMENT_DYNCREATE(CQNControlNewWindowList, CXTPControlButton)
IMPLEMENT_DYNCREATE(CQNControlToolButtons, CXTPControlButton)
IMPLEMENT_DYNCREATE(CQNControlToolbarList, CXTPControlButton)
IMPLEMENT_DYNCREATE(CQNControlRecentWorkspaceList, CXTPControlRecentFileList)

namespace {

constexpr int kCustomizeCommand = 35001;

// A list of entries belongs in a menu: the drop effect of a placeholder.
DROPEFFECT IntoMenusOnly(const CXTPControlButton& placeholder, CXTPCommandBar* target, BOOL copy) {
  if (!target || target->GetType() != xtpBarTypePopup) return DROPEFFECT_NONE;
  // The qualified name bypasses virtual dispatch. The overrides call this helper, so a virtual
  // call here would lead back to them without end.
  return placeholder.CXTPControlButton::OnCustomizeDragOver(target, copy);
}

template <typename Control>
CXTPControl* CloneAs(const CXTPControl& from, BOOL recursive) {
  // The copy is made as the concrete type, so it keeps that type's overrides; the caller receives
  // the new object.
  auto* copy = new Control;
  copy->Copy(&from, recursive);
  return copy;
}

}  // namespace

void CQNToolbarToggleButton::OnExecute() {
  CXTPCommandBars* bars = GetCommandBars();
  // The tag is an index into the command bars, valid only while their order is the one the list
  // was built from.
  CXTPToolBar* bar = bars ? bars->GetAt(static_cast<int>(GetTag())) : nullptr;
  if (!bar) return;
  // Menu tracking ends before the toggle, because ShowFrameToolbar lays the frame out again.
  if (CXTPCommandBar* parent = GetParent()) parent->SetTrackingMode(FALSE);
  ShowFrameToolbar(bars, bar, !bar->IsVisible());
}

void CQNPlaceholderControl::OnCalcDynamicSize(DWORD) {
  // Removal shifts the later controls down, so the loop index stays put: with the placeholder at 2
  // of 5 controls, index 3 is removed twice. Everything behind the placeholder goes, so a fixed
  // item placed after it would be lost.
  CXTPControls* controls = GetControls();
  if (!controls) return;
  // What the last opening added goes first, so nothing is listed twice.
  for (int index = GetIndex() + 1; index < controls->GetCount();) controls->Remove(index);
  if (!GetParent()) return;
  // Customising: the placeholder shows as itself, so that it can be moved.
  if (GetParent()->IsCustomizeMode()) {
    SetHideFlags(0);
    return;
  }
  // Hidden rather than removed: its index marks where the list starts at the next opening.
  SetHideFlag(xtpHideGeneric, TRUE);
  AddListControls();
}

DROPEFFECT CQNPlaceholderControl::OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const {
  return IntoMenusOnly(*this, target, copy);
}

// ---- new window

void CQNControlNewWindowList::AddListControls() {
  if (GetCommandBars()) CQNMenuConfig::Instance()->AddScreenButtons(this, 0);
}

CXTPControl* CQNControlNewWindowList::Clone(BOOL recursive) const {
  return CloneAs<CQNControlNewWindowList>(*this, recursive);
}

// ---- tools

void CQNControlToolButtons::AddListControls() {
  if (!GetCommandBars()) return;
  CQNMenuConfig::Instance()->AddScreenButtons(this, 1);
  CMenu transfer;
  if (transfer.LoadMenu(270)) {
    // The items are handed over before DestroyMenu, while the loaded menu still exists.
    if (CMenu* items = transfer.GetSubMenu(0)) CQNWinIFManager::Instance()->LoadMenuA(this, items);
    transfer.DestroyMenu();
  }
  CWnd* main = AfxGetMainWnd();
  auto* frame = dynamic_cast<CMDIFrameWnd*>(main);
  // A missing frame, active child or screen just leaves out the screen's own tools.
  auto* child = frame ? dynamic_cast<CQNChildFrm*>(frame->MDIGetActive()) : nullptr;
  if (CQNBaseDlg* screen = child ? child->GetScreen() : nullptr) screen->GetToolMenu(this);
}

// ---- toolbars

void CQNControlToolbarList::AddListControls() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return;
  CXTPControls* controls = GetControls();
  for (int index = 0; index < bars->GetCount(); ++index) {
    CXTPToolBar* bar = bars->GetAt(index);
    if (!bar || bar->GetType() != xtpBarTypeNormal || !bar->IsCloseable()) continue;
    // Only the toolbars the frame or the active child claims.
    const UINT id = bar->GetBarID();
    if (!FrameClaimsToolbar(id)) continue;
    CXTPControl* button = controls->Add(new CQNToolbarToggleButton, static_cast<int>(id));
    // The tag takes the loop index, not the place in the menu: if bar 1 of 0 to 2 is skipped, the
    // buttons carry 0 and 2.
    button->SetTag(static_cast<DWORD_PTR>(index));
    button->SetCaption(bar->GetTitle());
    // Manual update keeps the command update pass from overriding the check mark set below.
    button->SetFlags(button->GetFlags() | xtpFlagManualUpdate);
    button->SetChecked(bar->IsVisible());
  }
  if (bars->IsCustomizeAvail() && bars->GetCount() > 0)
    if (CXTPControl* customize = controls->Add(xtpControlButton, kCustomizeCommand)) customize->SetBeginGroup(TRUE);
}

CXTPControl* CQNControlToolbarList::Clone(BOOL recursive) const {
  return CloneAs<CQNControlToolbarList>(*this, recursive);
}

// ---- recent workspaces

DROPEFFECT CQNControlRecentWorkspaceList::OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const {
  return IntoMenusOnly(*this, target, copy);
}

CXTPControl* CQNControlRecentWorkspaceList::Clone(BOOL recursive) const {
  return CloneAs<CQNControlRecentWorkspaceList>(*this, recursive);
}
