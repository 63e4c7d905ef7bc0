#pragma once
// Objects that exist once per process, made on first access and destroyed
// at process exit.
#include <memory>

// Base of objects kept in a process-local slot.
class CNoTrackObject {
 public:
  virtual ~CNoTrackObject() = default;
};

// The slot: GetData makes the object on first access (its class may keep
// its constructor private and befriend the slot).
template <class T>
class CProcessLocal {
 public:
  T* GetData() {
    if (!object_) object_.reset(new T);
    return object_.get();
  }
  T* operator->() { return GetData(); }
  operator T*() { return GetData(); }

 private:
  std::unique_ptr<T> object_;
};
