#pragma once
// Reference counting of the engine's objects: each live object holds a lock
// on the module, so DllCanUnloadNow answers S_FALSE while one exists.
#include <atomic>

#include "platform/com/com.h"

namespace ux {

void LockModule();
void UnlockModule();
LONG ModuleLockCount();

// Base of an engine object that implements the interfaces Ifaces...; the
// first one is its primary interface, the one IUnknown answers with.
template <class Primary>
class EngineObject : public Primary {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      // The object stays whole while its last steps run: what they hand
      // out and take back does not bring the count to zero again.
      refs_ = 1;
      FinalRelease();
      delete this;
    }
    return left;
  }

 protected:
  EngineObject() { LockModule(); }
  // The last reference went; the object is still whole.
  virtual void FinalRelease() {}
  ~EngineObject() override { UnlockModule(); }

 private:
  std::atomic<ULONG> refs_{1};
};

// QueryInterface of an object whose only interfaces are IUnknown, IDispatch
// and its own dual interface `own` (the managers).
template <class I>
HRESULT QueryDual(I* self, const IID& own, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDispatch && iid != own) return E_NOINTERFACE;
  *object = self;
  self->AddRef();
  return S_OK;
}

}  // namespace ux
