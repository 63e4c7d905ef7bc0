#include "platform/com/enumunknown.h"

#include <atomic>

#include "platform/com/activeobject.h"

const IID IID_IEnumUnknown{0x00000100, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleWindow{0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceActiveObject{0x00000117, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

class EnumUnknown : public IEnumUnknown {
 public:
  EnumUnknown(const std::vector<IUnknown*>& objects, size_t position) : position_(position) {
    for (IUnknown* object : objects) {
      if (!object) continue;
      object->AddRef();
      objects_.push_back(object);
    }
  }
  ~EnumUnknown() override {
    for (IUnknown* object : objects_) object->Release();
  }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IEnumUnknown ? static_cast<IEnumUnknown*>(this) : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) override {
    if (!objects) return E_POINTER;
    ULONG n = 0;
    for (; n < count && position_ < objects_.size(); ++n, ++position_) {
      objects[n] = objects_[position_];
      objects[n]->AddRef();
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    const size_t left = objects_.size() - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumUnknown** copy) override {
    if (!copy) return E_POINTER;
    *copy = new EnumUnknown(objects_, position_);
    return S_OK;
  }

 private:
  std::vector<IUnknown*> objects_;
  size_t position_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

IEnumUnknown* CreateEnumUnknown(const std::vector<IUnknown*>& objects) { return new EnumUnknown(objects, 0); }
