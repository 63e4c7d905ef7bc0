#pragma once
// Named shared memory and named mutexes between the processes of one user,
// with the lifetime of their Windows counterparts: a named object lives
// while any process holds a handle to it and disappears with the last one
// (also when that process dies), so a new creation never finds stale data.
//
// Names are scoped per user (and by the environment variable QN_IPC_SCOPE
// when it is set, which keeps parallel test runs apart). Objects are made
// 0600 in a private per-user folder; one found belonging to another user
// is refused.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class SharedMemory {
 public:
  // Creates the block of that size (zero-filled) or, when it exists already,
  // opens it; *existed tells which. Null on failure.
  static std::unique_ptr<SharedMemory> Create(const std::string& name, size_t size, bool* existed = nullptr);
  // Opens an existing block; null when no process holds it.
  static std::unique_ptr<SharedMemory> Open(const std::string& name);
  ~SharedMemory();  // the last handle removes the block

  size_t size() const { return size_; }
  // A read-write view of the whole block; null on failure. Each view is
  // released with UnmapView.
  void* MapView();
  void UnmapView(void* view);

  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

 private:
  SharedMemory() = default;
  static std::unique_ptr<SharedMemory> Attach(const std::string& name, size_t size, bool* existed);
  std::string shmName_;
  std::string base_;  // lock-file path of the name, without ending
  int fd_ = -1;
  int holderFd_ = -1;
  size_t size_ = 0;
};

class NamedMutex {
 public:
  // Creates or opens the mutex; *existed is true when another handle (in
  // this or another process) held it already: the single-instance test.
  static std::unique_ptr<NamedMutex> Create(const std::string& name, bool* existed = nullptr);
  ~NamedMutex();

  void Lock();     // blocks until this handle owns the mutex
  bool TryLock();  // owns it now or returns false
  void Unlock();

  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

 private:
  NamedMutex() = default;
  std::string base_;
  int holderFd_ = -1;
  int lockFd_ = -1;
};

// The private per-user folder of the lock files ("" when none is usable).
std::string IpcRuntimeFolder();

}  // namespace platform
