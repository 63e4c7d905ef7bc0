/*
 * Finds a control's parent, giving null for a null control or a failed call.
 */
#include "ControlText.h"

namespace zb_ctl {

IUXControl* ParentOf(IUXControl* control) {
  IUXControl* parent = nullptr;
  if (!control || control->GetParentCtrl(&parent) != S_OK) return nullptr;
  return parent;
}

}  // namespace zb_ctl
