#include "platform/com/connpoint.h"

const IID IID_IConnectionPoint{0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPointContainer{0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

CConnectionPoint::~CConnectionPoint() {
  for (IDispatch* sink : sinks_)
    if (sink) sink->Release();
}

HRESULT CConnectionPoint::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
  *object = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = events_;
  return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = owner_;
  owner_->AddRef();
  return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  IDispatch* events = nullptr;
  if (sink->QueryInterface(events_, reinterpret_cast<void**>(&events)) != S_OK || !events)
    return CONNECT_E_CANNOTCONNECT;
  size_t slot = 0;
  while (slot < sinks_.size() && sinks_[slot]) ++slot;
  if (slot == sinks_.size()) {
    if (sinks_.size() >= 0x40000000u) {
      events->Release();
      return CONNECT_E_ADVISELIMIT;
    }
    sinks_.resize(sinks_.empty() ? 4 : sinks_.size() * 2, nullptr);
  }
  sinks_[slot] = events;
  *cookie = static_cast<DWORD>(slot + 1);
  return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD cookie) {
  if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
  IDispatch* sink = sinks_[cookie - 1];
  sinks_[cookie - 1] = nullptr;
  sink->Release();
  return S_OK;
}

HRESULT CConnectionPoint::EnumConnections(IEnumUnknown** connections) {
  if (!connections) return E_POINTER;
  std::vector<IUnknown*> sinks(sinks_.begin(), sinks_.end());
  *connections = CreateEnumUnknown(sinks);
  return S_OK;
}

void CConnectionPoint::InvokeSinks(DISPID dispid, DISPPARAMS* params) {
  const size_t count = sinks_.size();
  for (size_t i = 0; i < count; ++i) {
    if (i >= sinks_.size() || !sinks_[i]) continue;
    IDispatch* sink = sinks_[i];
    sink->AddRef();
    sink->Invoke(dispid, DISPATCH_METHOD, params, nullptr);
    sink->Release();
  }
}
