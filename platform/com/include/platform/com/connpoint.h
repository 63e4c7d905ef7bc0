#pragma once
// Connection points: an event source's outgoing interface that sinks
// connect to (Advise gives a cookie, Unadvise takes it back), and a ready
// point that keeps its sinks in slots: 4 at first, doubling when full; the
// cookie is the slot number plus one, and a freed slot is used again.
#include <vector>

#include "platform/com/com.h"
#include "platform/com/enumunknown.h"

extern const IID IID_IConnectionPoint;
extern const IID IID_IConnectionPointContainer;

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u),
                  CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u),
                  CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  // The connected sinks (as IUnknown).
  virtual HRESULT EnumConnections(IEnumUnknown** connections) = 0;
};

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumUnknown** points) = 0;
  virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;
};

// The one connection point of an event source, a member of it: its
// reference count is the owner's. Sinks are held as the event interface
// they answered, one reference each.
class CConnectionPoint : public IConnectionPoint {
 public:
  CConnectionPoint(IConnectionPointContainer* owner, const IID& events) : owner_(owner), events_(events) {}
  CConnectionPoint(const CConnectionPoint&) = delete;
  CConnectionPoint& operator=(const CConnectionPoint&) = delete;
  virtual ~CConnectionPoint();

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumUnknown** connections) override;

  // Invokes `dispid` (DISPATCH_METHOD) on every sink in slot order; a sink
  // added while this runs beyond the slots counted at the start is not
  // called, one removed before its turn is skipped. Results are ignored.
  void InvokeSinks(DISPID dispid, DISPPARAMS* params);
  size_t SlotCount() const { return sinks_.size(); }
  // Drops every sink without releasing it: for sinks that are parts of an
  // object being destroyed, whose references go with it.
  void ForgetSinks() { sinks_.clear(); }

 private:
  IConnectionPointContainer* owner_;
  IID events_;
  std::vector<IDispatch*> sinks_;
};
