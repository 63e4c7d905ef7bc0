// Proportional layout of a dialog's controls.
#include <cstdio>

#include "QNLayoutCtrl.h"
#include "platform/mfc/wnd.h"

// Moves a dialog's controls as the dialog grows, each edge shifting by its own fraction of the
// growth over a base size. RePositionControls first has InitControls measure the controls not yet
// measured, then places every control found from its measured rectangle and not from its last
// place, so rounding does not add up over many size changes.
CQNLayoutCtrl::CQNLayoutCtrl(UINT controlId, const float& left, const float& top, const float& right,
                             const float& bottom)
    : id_(controlId), leftLocator_(left), topLocator_(top), rightLocator_(right), bottomLocator_(bottom) {}

BOOL CQNLayoutCtrl::Init(const CWnd* dialog, int, int) {
  CWnd* control = dialog ? dialog->GetDlgItem(static_cast<int>(id_)) : nullptr;
  if (!control) return FALSE;
  RECT rect;
  control->GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
  // client area, so the base rectangle is kept in client coordinates.
  dialog->ScreenToClient(&rect);
  measured_ = true;
  left_ = rect.left;
  top_ = rect.top;
  right_ = rect.right;
  bottom_ = rect.bottom;
  return TRUE;
}

CQNLayoutCtrlList::CQNLayoutCtrlList(CWnd* dialog) : dialog_(dialog) {}

CQNLayoutCtrlList::~CQNLayoutCtrlList() {
  for (POSITION pos = controls_.GetHeadPosition(); pos;) delete static_cast<CQNLayoutCtrl*>(controls_.GetNext(pos));
  controls_.RemoveAll();
}

void CQNLayoutCtrlList::AddControl(UINT controlId, const float& left, const float& top, const float& right,
                                   const float& bottom) {
  // The list owns the new object until its destructor deletes it.
  controls_.AddTail(new CQNLayoutCtrl(controlId, left, top, right, bottom));
}

void CQNLayoutCtrlList::SetClientBaseSize(int width, int height) {
  baseWidth_ = width;
  baseHeight_ = height;
}

// A control the dialog lacks does not hold the others back: they are
// measured and follow the size, it is reported once and measured when it
// appears.
void CQNLayoutCtrlList::InitControls() {
  for (POSITION pos = controls_.GetHeadPosition(); pos;) {
    auto* control = static_cast<CQNLayoutCtrl*>(controls_.GetNext(pos));
    if (control->IsMeasured()) continue;
    if (control->Init(dialog_, baseWidth_, baseHeight_)) continue;
    if (control->MarkReported())
      std::fprintf(stderr, "CQNLayoutCtrlList::InitControls Fail! no control %u in the dialog\n",
                   control->GetControlID());
  }
  initialized_ = TRUE;
}

void CQNLayoutCtrlList::RePositionControls(int width, int height) {
  if (controls_.IsEmpty()) return;
  InitControls();
  // Growth below the base size counts as zero, so a smaller dialog leaves its controls at their
  // measured places. With base width 200 and width 300, dx is 100, and a control measured at 10 to
  // 60 with locators 0.5 and 1.0 goes to 60 to 160.
  int dx = width - baseWidth_ > 0 ? width - baseWidth_ : 0;
  int dy = height - baseHeight_ > 0 ? height - baseHeight_ : 0;
  for (POSITION pos = controls_.GetHeadPosition(); pos;) {
    auto* c = static_cast<CQNLayoutCtrl*>(controls_.GetNext(pos));
    // Looked up on each pass, because a control measured earlier may be gone by now.
    CWnd* control = c->IsMeasured() ? dialog_->GetDlgItem(static_cast<int>(c->GetControlID())) : nullptr;
    if (!control) continue;
    int left = c->GetBaseLeft() + static_cast<int>(dx * c->GetLeftLocator());
    int top = c->GetBaseTop() + static_cast<int>(dy * c->GetTopLocator());
    int right = c->GetBaseRight() + static_cast<int>(dx * c->GetRightLocator());
    int bottom = c->GetBaseBottom() + static_cast<int>(dy * c->GetBottomLocator());
    control->MoveWindow(left, top, right - left, bottom - top, TRUE);
  }
}
