#include "ControlText.h"

namespace zb_ctl {

std::string ControlText(IUXControl* control, TextGetter get) {
  BSTR text = nullptr;
  if (!control || (control->*get)(&text) != S_OK) return "";
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

void SetControlText(IUXControl* control, TextSetter put, const std::string& text) {
  if (!control) return;
  BSTR wide = SysAllocStringSjis(text);
  (control->*put)(wide);
  SysFreeString(wide);
}

IUXControl* ParentOf(IUXControl* control) {
  IUXControl* parent = nullptr;
  if (!control || control->GetParentCtrl(&parent) != S_OK) return nullptr;
  return parent;
}

}  // namespace zb_ctl
