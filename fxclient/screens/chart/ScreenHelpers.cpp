// The chart screen handlers' shared engine operations.
#include "scrchart/ScreenHelpers.h"
#include "zb_eng/IUXCtlInput.h"
#include "scrchart/StrTok.h"

#include <cstdio>

#include "platform/com/enumunknown.h"
#include "platform/com/oleinplace.h"
#include "scrchart/ChartUtil.h"
#include "zb_eng/IUXContainer.h"
#include "zb_utl/ZBConfig.h"

namespace scrchart {

namespace {

template <class I>
I* Query(IUnknown* object, const IID& iid) {
  if (!object) return nullptr;
  I* out = nullptr;
  if (object->QueryInterface(iid, reinterpret_cast<void**>(&out)) != S_OK) return nullptr;
  return out;
}

// The control behind a contained object's site, or null.
IUXControl* ControlOfObject(IUnknown* object) {
  IOleControlSite* site = Query<IOleControlSite>(object, IID_IOleControlSite);
  if (!site) return nullptr;
  IDispatch* extended = nullptr;
  site->GetExtendedControl(&extended);
  site->Release();
  IUXControl* control = Query<IUXControl>(extended, IID_IUXControl);
  if (extended) extended->Release();
  return control;
}

}  // namespace

std::string ControlText(IUXControl* control, HRESULT (IUXControl::*get)(BSTR*)) {
  if (!control) return {};
  BSTR text = nullptr;
  const HRESULT hr = (control->*get)(&text);
  std::string out = hr == S_OK ? TextOf(text) : std::string();
  SysFreeString(text);
  return out;
}

void PutControlText(IUXControl* control, HRESULT (IUXControl::*put)(BSTR), const std::string& text) {
  if (!control) return;
  BSTR wide = SysAllocStringSjis(text);
  (control->*put)(wide);
  SysFreeString(wide);
}

int FindControlUpward(IUXControl* sender, IUXControl** out, const char* name) {
  if (!sender || !out) return 0;
  *out = nullptr;
  sender->AddRef();
  IUXControl* level = sender;
  while (level) {
    if (GetControl<IUXControl>(level, name, out) && *out) {
      level->Release();
      return 1;
    }
    // A gate is its own gate: the search goes on from its parent, where
    // the controls beside it are (a user-message receiver finds the order
    // screens' names there).
    IUXGateWay* gate = nullptr;
    if (level->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) {
      gate = nullptr;
      level->GetGateCtrl(&gate);
    }
    level->Release();
    level = nullptr;
    if (!gate) break;
    gate->GetParentCtrl(&level);
    gate->Release();
  }
  return 0;
}

int FindTopGate(IUXControl* control, IUXGateWay** out) {
  if (!control || !out) return 0;
  *out = nullptr;
  IUXGateWay* gate = nullptr;
  control->GetGateCtrl(&gate);
  while (gate) {
    IUXGateWay* above = nullptr;
    gate->GetGateCtrl(&above);
    if (!above) break;
    gate->Release();
    gate = above;
  }
  *out = gate;
  return gate ? 1 : 0;
}

int GetFirstChildControl(IUnknown* container, IUXControl** out) {
  if (!out) return 0;
  *out = nullptr;
  IUXContainer* children = QueryContainer(container);
  if (!children) return 0;
  IEnumUnknown* objects = nullptr;
  children->EnumObjects(0, &objects);
  children->Release();
  if (!objects) return 0;
  IUnknown* first = nullptr;
  ULONG fetched = 0;
  objects->Next(1, &first, &fetched);
  objects->Release();
  if (!first || fetched != 1) {
    if (first) first->Release();
    return 0;
  }
  *out = ControlOfObject(first);
  first->Release();
  return *out ? 1 : 0;
}

void ForEachChildControl(IUnknown* container, const std::function<void(IUXControl*)>& each) {
  IUXContainer* children = QueryContainer(container);
  if (!children) return;
  IEnumUnknown* objects = nullptr;
  children->EnumObjects(0, &objects);
  children->Release();
  if (!objects) return;
  IUnknown* object = nullptr;
  ULONG fetched = 0;
  while (objects->Next(1, &object, &fetched) == S_OK && fetched == 1 && object) {
    if (IUXControl* child = ControlOfObject(object)) {
      each(child);
      child->Release();
    }
    object->Release();
    object = nullptr;
  }
  objects->Release();
}

void EnableControlTree(int enable, IUXControl* control) {
  if (!control) return;
  control->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE);
  ForEachChildControl(control, [&](IUXControl* child) { child->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE); });
}

HRESULT CreateFrameManager(IUXMngFrame** out) {
  return CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                          reinterpret_cast<void**>(out));
}

int OpenScreenFrame(IUnknown** out, const char* path, IUXControl* sender) {
  if (!out) return 0;
  *out = nullptr;
  IUXMngFrame* frames = nullptr;
  if (CreateFrameManager(&frames) != S_OK || !frames) return 0;
  const std::string full = std::string(static_cast<const char*>(GetCurrentPath())) + (path ? path : "");
  BSTR wide = SysAllocStringSjis(full);
  frames->CreateFrame(sender, wide, out);
  SysFreeString(wide);
  frames->Release();
  return *out ? 1 : 0;
}

IUXControl* OwnerOfCodeButton(IUXControl* sender) {
  if (!sender) return nullptr;
  IUXControl* parent = nullptr;
  sender->GetParentCtrl(&parent);
  IUXControl* owner = nullptr;
  if (parent) {
    parent->GetParentCtrl(&owner);
    parent->Release();
  }
  return owner;
}

void CopyCodeFields(IUXControl* sender, IUXControl* owner) {
  PutControlText(owner, &IUXControl::put_Value, ControlText(sender, &IUXControl::get_Value));
  PutControlText(owner, &IUXControl::put_Text, ControlText(sender, &IUXControl::get_Text));
  void* image = nullptr;
  sender->get_ImageObject(&image);
  owner->put_ImageObject(image);
}

int CopyCodeToOwner(IUXControl* sender, int lock) {
  IUXControl* owner = OwnerOfCodeButton(sender);
  if (!owner) return 1;
  if (lock) owner->LockEvent(VARIANT_TRUE);
  std::string icon = ControlText(sender, &IUXControl::get_Value);
  for (char& c : icon)
    if (c == '/') c = '_';
  PutControlText(owner, &IUXControl::put_ExtraData, "Res\\code\\" + icon + ".ico");
  CopyCodeFields(sender, owner);
  if (lock) owner->LockEvent(VARIANT_FALSE);
  owner->Release();
  return 1;
}

std::string FormatDateSlash(int date) {
  if (date <= 19700800) TodayDate(&date);
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", date / 10000 % 10000, date / 100 % 100, date % 100);
  return text;
}

IUXControl* QueryControl(IUnknown* object) { return Query<IUXControl>(object, IID_IUXControl); }
IOleWindow* QueryOleWindow(IUnknown* object) { return Query<IOleWindow>(object, IID_IOleWindow); }
IUXContainer* QueryContainer(IUnknown* object) { return Query<IUXContainer>(object, IID_IUXContainer); }
IUXCtlTab* QueryCtlTab(IUnknown* object) { return Query<IUXCtlTab>(object, IID_IUXCtlTab); }

std::vector<std::string> SplitFields(const std::string& text, const char* separators) {
  std::string copy = text;
  std::vector<std::string> fields;
  CStrTok tok(copy.data(), separators);
  for (std::string field; tok.GetNextTrimmed(field);) fields.push_back(field);
  return fields;
}

bool CheckRadioNamed(IUXControl* sender, const std::string& name) {
  IUXControl* control = nullptr;
  if (!sender || !GetControl<IUXControl>(sender, name.c_str(), &control) || !control) return false;
  IUXCtlRadio* radio = nullptr;
  const bool found = control->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio;
  if (found) {
    radio->put_Checked(VARIANT_TRUE);
    radio->Release();
  }
  control->Release();
  return found;
}

}  // namespace scrchart
