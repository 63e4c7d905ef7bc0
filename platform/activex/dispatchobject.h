#pragma once
// A reference-counted dispatch object of the controls (font objects,
// browser documents): IUnknown and IDispatch answered, members by the
// class that derives.
#include <atomic>

#include "platform/com/com.h"

namespace platform::activex {

template <class Base = IDispatch>
class DispatchObject : public Base {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }

 protected:
  ~DispatchObject() override = default;

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace platform::activex
