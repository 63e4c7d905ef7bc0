/*
 * Walks the objects inside a container control and hands out, visits or destroys the child
 * controls found there. The way to a child is the same throughout: the container's IUXContainer
 * gives an enumerator, an enumerated object gives its IOleControlSite, and the site's extended
 * control is asked for the wanted interface. A failed step counts as no child, and references
 * taken on the way are released before return. The pointers from GetChildCtrl and GetChildOleObj
 * carry no reference, so callers must not release them and may use them only while the container
 * keeps the child.
 */
#include "zb_ctl/ChildControls.h"

#include "platform/com/oleinplace.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"

// Keeps these functions visible to other modules even when the library is built with hidden
// symbols.
#define ZB_CTL_EXPORT __attribute__((visibility("default")))

namespace {

// The extended control of the container's first object asked for `iid`,
// borrowed: the container keeps the child.
void* FirstChild(IUXControl* container, const IID& iid) {
  if (!container) return nullptr;
  IUXContainer* holder = nullptr;
  if (container->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&holder)) != S_OK || !holder) return nullptr;
  void* result = nullptr;
  IEnumUnknown* objects = nullptr;
  if (holder->EnumObjects(0, &objects) == S_OK && objects) {
    IUnknown* first = nullptr;
    if (objects->Next(1, &first, nullptr) == S_OK && first) {
      IOleControlSite* site = nullptr;
      if (first->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&site)) == S_OK && site) {
        IDispatch* extended = nullptr;
        if (site->GetExtendedControl(&extended) == S_OK && extended) {
          IUnknown* asked = nullptr;
          if (extended->QueryInterface(iid, reinterpret_cast<void**>(&asked)) == S_OK && asked) {
            // Holds the very pointer QueryInterface gave for `iid`, so a caller may cast it only
            // to that interface.
            result = asked;
            asked->Release();
          }
          extended->Release();
        }
        site->Release();
      }
      first->Release();
    }
    objects->Release();
  }
  holder->Release();
  return result;
}

}  // namespace

ZB_CTL_EXPORT IUXControl* GetChildCtrl(IUXControl* container) {
  // The cast must match the interface asked for, because it goes through void* and adjusts
  // nothing.
  return static_cast<IUXControl*>(FirstChild(container, IID_IUXControl));
}

ZB_CTL_EXPORT IOleObject* GetChildOleObj(IUXControl* container) {
  return static_cast<IOleObject*>(FirstChild(container, IID_IOleObject));
}

ZB_CTL_EXPORT void ForEachChildCtrl(IUXControl* container, void (*visit)(IUXControl* child, void* context),
                                    void* context) {
  // The visitor gets a reference that ends with its call, so it must AddRef a child it wants to
  // keep. It should not remove children, as the enumeration is still running.
  if (!container || !visit) return;
  IUXContainer* holder = nullptr;
  if (container->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&holder)) != S_OK || !holder) return;
  IEnumUnknown* objects = nullptr;
  if (holder->EnumObjects(0, &objects) == S_OK && objects) {
    // The pointer goes back to null before the next round, so an old object cannot keep the loop
    // alive.
    for (IUnknown* object = nullptr; objects->Next(1, &object, nullptr) == S_OK && object; object = nullptr) {
      IOleControlSite* site = nullptr;
      IDispatch* extended = nullptr;
      IUXControl* child = nullptr;
      // The chain stops at the first failure. An object without a control is passed over, and the
      // releases below free just what this round obtained.
      if (object->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&site)) == S_OK && site &&
          site->GetExtendedControl(&extended) == S_OK && extended &&
          extended->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&child)) == S_OK && child) {
        visit(child, context);
        child->Release();
      }
      if (extended) extended->Release();
      if (site) site->Release();
      object->Release();
    }
    objects->Release();
  }
  holder->Release();
}

ZB_CTL_EXPORT void DeleteChildCtrl(IUXControl* container) {
  if (!container) return;
  IUXContainer* holder = nullptr;
  if (container->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&holder)) != S_OK || !holder) return;
  // The sites are collected first: removing a child changes the list.
  std::vector<IUXSiteObject*> sites;
  IEnumUnknown* objects = nullptr;
  if (holder->EnumObjects(0, &objects) == S_OK && objects) {
    IUnknown* object = nullptr;
    while (objects->Next(1, &object, nullptr) == S_OK && object) {
      IUXSiteObject* site = nullptr;
      // The reference from QueryInterface stays with the list and is released after DestroyChild.
      if (object->QueryInterface(IID_IUXSiteObject, reinterpret_cast<void**>(&site)) == S_OK && site)
        sites.push_back(site);
      object->Release();
      object = nullptr;
    }
    objects->Release();
  }
  for (IUXSiteObject* site : sites) {
    IOleControlSite* control = nullptr;
    if (site->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&control)) == S_OK && control) {
      IDispatch* extended = nullptr;
      if (control->GetExtendedControl(&extended) == S_OK && extended) {
        IUXControl* child = nullptr;
        if (extended->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&child)) == S_OK && child) {
          // Sent before DestroyChild, while the control still sits in its site.
          child->OnSysNotify(102, 0, 0);
          child->Release();
        }
        extended->Release();
      }
      control->Release();
    }
    // Runs even when no control was found in the site, so the site is emptied either way.
    site->DestroyChild();
    site->Release();
  }
  holder->Release();
}

// The lookup instantiations this module exports.
template ZB_CTL_EXPORT int GetControl<IUXCtlButton>(IUXControl*, const char*, IUXCtlButton**);
// An interface needs a line of its own here for its lookup to be exported from this module.
template ZB_CTL_EXPORT int GetControl<IUXCtlCombo>(IUXControl*, const char*, IUXCtlCombo**);
template ZB_CTL_EXPORT int GetControl<IUXCtlEdit>(IUXControl*, const char*, IUXCtlEdit**);
