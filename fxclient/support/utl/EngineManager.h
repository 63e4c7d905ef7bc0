#pragma once
// One engine manager for the length of one call: created through its class
// identifier (the engine keeps one object per process) and released at the
// end of the scope, so the library never holds the engine.
#include "zb_eng/IUXMngCfg.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace zb_utl {

template <class I>
class EngineManager {
 public:
  EngineManager(const CLSID& clsid, const IID& iid) {
    if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&manager_)) != S_OK)
      manager_ = nullptr;
  }
  ~EngineManager() {
    if (manager_) manager_->Release();
  }
  EngineManager(const EngineManager&) = delete;
  EngineManager& operator=(const EngineManager&) = delete;

  explicit operator bool() const { return manager_ != nullptr; }
  I* operator->() const { return manager_; }
  I* get() const { return manager_; }

 private:
  I* manager_ = nullptr;
};

// Releases an engine object at the end of its scope.
template <class I>
struct Held {
  I* p = nullptr;
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  I** out() { return &p; }
  void** any() { return reinterpret_cast<void**>(&p); }
  explicit operator bool() const { return p != nullptr; }
  I* operator->() const { return p; }
};

}  // namespace zb_utl
