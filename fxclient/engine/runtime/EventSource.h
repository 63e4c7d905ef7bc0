#pragma once
// The event side of an engine object: its one connection point, for
// _IUXControlEvents, and the firing that reaches first every connected
// sink and then the handlers its screen bound.
#include <cstdint>
#include <vector>

#include "EventBinding.h"
#include "platform/com/connpoint.h"
#include "zb_eng/IUXControl.h"

namespace ux {

// How many containers of this thread are taking their children down now.
inline int& ReleasingChildren() {
  thread_local int depth = 0;
  return depth;
}

class EventSource : public IConnectionPointContainer {
 public:
  explicit EventSource(IUnknown* owner) : owner_(owner), point_(this, DIID__IUXControlEvents) {}
  // A control its container takes down keeps the container's sinks from
  // being released: they are parts of the container, already past use.
  ~EventSource() {
    if (ReleasingChildren() > 0) point_.ForgetSinks();
  }

  HRESULT QueryInterface(const IID& iid, void** object) override { return owner_->QueryInterface(iid, object); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  HRESULT EnumConnectionPoints(IEnumUnknown** points) override {
    if (!points) return E_POINTER;
    *points = CreateEnumUnknown({static_cast<IConnectionPoint*>(&point_)});
    return S_OK;
  }
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (iid != DIID__IUXControlEvents) return CONNECT_E_NOCONNECTION;
    *point = &point_;
    point_.AddRef();
    return S_OK;
  }

  // Whether firing `dispid` reaches anyone: a sink, or a handler bound to
  // it. Most controls fire their value and text events on every rate with
  // nobody listening; they need not pack the arguments for nobody.
  bool Heard(const EventBindings& handlers, DISPID dispid) const {
    return point_.SlotCount() > 0 || handlers.Find(dispid) != nullptr;
  }

  // Fires `dispid` with `args` (the sender, or a hook's manager, first) to
  // the sinks and then to `handlers`; the handlers' result.
  int Fire(const EventBindings& handlers, IUnknown* sender, DISPID dispid, const std::vector<intptr_t>& args) {
    std::vector<VARIANT> packed(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      VARIANT& v = packed[args.size() - 1 - i];
      v.vt = VT_I8;
      v.llVal = args[i];
    }
    DISPPARAMS params{packed.data(), static_cast<UINT>(packed.size())};
    // No reference is taken here: objects fire their "ondestroy" while they
    // are being destroyed. While a container takes its children down, their
    // events reach only their bound handlers: the sinks listening to them
    // are the container's, which is past the point where it can be called.
    if (ReleasingChildren() == 0) point_.InvokeSinks(dispid, &params);
    return handlers.DispatchHandlers(sender, dispid, &params);
  }

 private:
  IUnknown* owner_;
  CConnectionPoint point_;
};

}  // namespace ux
