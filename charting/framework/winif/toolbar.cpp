// Command bars and toolbars of the application.
#include <algorithm>

#include "QNToolBar.h"
#include "platform/mfc/cstring.h"
#include "platform/win.h"

IMPLEMENT_DYNCREATE(CQNCommandBars, CXTPCommandBars)
IMPLEMENT_DYNCREATE(CQNToolBar, CXTPToolBar)

// The menus always open with all their items.
CQNCommandBars::CQNCommandBars() { GetCommandBarsOptions()->bAlwaysShowFullMenus = TRUE; }

CXTPPopupBar* CQNCommandBars::GetToolbarsPopup() { return CXTPPopupBar::CreatePopupBar(this); }

// Only stores the list, and a null pointer keeps the earlier one. DoLoadToolBar reads it, so set
// it before the toolbar is loaded; controls already loaded do not change.
void CQNToolBar::SetInvisibleItems(const std::vector<UINT>* ids) {
  if (ids) invisible_ = *ids;
}

BOOL CQNToolBar::LoadToolBar(UINT id, BOOL loadIcons) { return DoLoadToolBar(id, loadIcons); }

// The base class loads the controls first, then those whose ID is in invisible_ get the hide flag.
// A failed load returns before any control is touched.
BOOL CQNToolBar::DoLoadToolBar(UINT id, BOOL loadIcons) {
  if (!CXTPToolBar::LoadToolBar(id, loadIcons)) return FALSE;
  bool hidden = false;
  for (int i = 0; i < GetControls()->GetCount(); ++i) {
    CXTPControl* control = GetControls()->GetAt(i);
    if (std::find(invisible_.begin(), invisible_.end(), static_cast<UINT>(control->GetID())) == invisible_.end())
      continue;
    control->SetHideFlag(xtpHideCustomize, TRUE);
    hidden = true;
  }
  // The originals remember the hidden state, so that a reset leaves them out.
  if (hidden) CreateOriginalControls();
  return TRUE;
}

// Shows the widget by the effective_ state last set in SetVisibleEx, which is not worked out again
// here.
void CQNToolBar::SetVisible(BOOL visible) {
  CXTPToolBar::SetVisible(visible);
  ShowWidget(effective_ && visible);
}

// With IsVisible() TRUE and the argument FALSE, effective_ becomes FALSE and the widget is hidden,
// while this code leaves the base class's own flag alone.
void CQNToolBar::SetVisibleEx(BOOL visible) {
  effective_ = CXTPToolBar::IsVisible() && visible ? TRUE : FALSE;
  if (!effective_) SetTrackingMode(FALSE);
  ShowWidget(effective_);
  if (!effective_ && IsTearOff() && GetCommandBars()) GetCommandBars()->Remove(this);
}

void CQNToolBar::Reset() {
  if (!IsBuiltIn() || !IsCustomizable()) return;
  CString text;
  text.Format("Reset the changes made to the '%s' toolbar?", GetTitle().c_str());
  if (MessageBoxA(nullptr, text, "", MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  if (const CXTPControls* original = GetOriginalControls()) {
    GetControls()->RemoveAll();
    for (int i = 0; i < original->GetCount(); ++i) {
      const CXTPControl* control = original->GetAt(i);
      // Controls hidden at load carry this flag in the originals too, so skipping them keeps them
      // off the rebuilt bar.
      if (control->GetHideFlags() & xtpHideCustomize) continue;
      GetControls()->Add(control->Clone(TRUE), control->GetID(), control->GetParameter());
    }
  } else {
    CXTPToolBar::LoadToolBar(GetBarID(), FALSE);
  }
  RefreshBar();
}

CXTPCommandBar* CQNToolBar::Clone(BOOL recursive) const {
  auto* copy = new CQNToolBar;
  copy->CopyToolBar(this, recursive);
  // CopyToolBar is given only the base class's view of the bar, so the fields added here are
  // copied by hand.
  copy->effective_ = effective_;
  copy->invisible_ = invisible_;
  return copy;
}
