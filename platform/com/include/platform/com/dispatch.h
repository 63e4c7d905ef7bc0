#pragma once
// The two sides of a dispatch call made in the process: a reference-counted
// dispatch object that answers IUnknown and IDispatch (its members by the
// class that derives), and the driver that holds an object's interface and
// gets and puts its properties by dispatch id.
#include <atomic>
#include <utility>

#include "platform/com/com.h"

namespace platform::com {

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

}  // namespace platform::com

// Holds one reference of a dispatch interface (released when replaced or
// destroyed). Without an interface a get gives an empty value and a put
// does nothing.
class CDispatchDriver {
 public:
  CDispatchDriver() = default;
  explicit CDispatchDriver(IDispatch* dispatch) : m_lpDispatch(dispatch) {}
  ~CDispatchDriver() { ReleaseDispatch(); }
  CDispatchDriver(const CDispatchDriver&) = delete;
  CDispatchDriver& operator=(const CDispatchDriver&) = delete;
  CDispatchDriver(CDispatchDriver&& other) noexcept : m_lpDispatch(other.DetachDispatch()) {}
  CDispatchDriver& operator=(CDispatchDriver&& other) noexcept {
    if (this != &other) AttachDispatch(other.DetachDispatch());
    return *this;
  }

  void AttachDispatch(IDispatch* dispatch) {
    ReleaseDispatch();
    m_lpDispatch = dispatch;
  }
  IDispatch* DetachDispatch() { return std::exchange(m_lpDispatch, nullptr); }
  void ReleaseDispatch() {
    if (m_lpDispatch) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
  }

  IDispatch* m_lpDispatch = nullptr;

 protected:
  // The property's value (empty when the get fails); the caller clears it.
  VARIANT GetProperty(DISPID id) const {
    VARIANT r;
    if (m_lpDispatch && FAILED(m_lpDispatch->Invoke(id, DISPATCH_PROPERTYGET, nullptr, &r))) VariantClear(&r);
    return r;
  }
  // Puts the value, which this call then clears.
  void PutProperty(DISPID id, VARIANT value) {
    if (m_lpDispatch) {
      DISPPARAMS params{&value, 1};
      m_lpDispatch->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr);
    }
    VariantClear(&value);
  }
};
