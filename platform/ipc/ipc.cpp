// Named objects on POSIX shared memory and flock. Each named object has a
// holder file in the per-user folder: every handle keeps a shared lock on
// it, so "does anyone else hold this name" is an exclusive try-lock, and
// the locks vanish with a dead process. A guard file serialises creation,
// opening and the last close of one name.
#include "platform/ipc.h"
#include "platform/path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The name as a file-name part: letters, digits, '.', '_' and '-' stay,
// every other byte becomes %XX, with the scope in front.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '-';
    if (plain) {
      out += static_cast<char>(c);
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
  }
  return out;
}

// The name as a file-name part, with the scope in front.
std::string NameKey(const std::string& name) {
  const char* scope = std::getenv("QN_IPC_SCOPE");
  return Escape(scope ? scope : "") + "+" + Escape(name);
}

int OpenLockFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Holds the guard of one name for the lifetime of the object. The last
// handle of a name removes the guard file; a waiter that locked a removed
// file sees that and locks the current one instead.
class Guard {
 public:
  explicit Guard(const std::string& base) : path_(base + ".guard") {
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      int fd = OpenLockFile(path_);
      if (fd < 0) return;
      if (!LockFile(fd, LOCK_EX)) {
        ::close(fd);
        return;
      }
      struct stat held{}, current{};
      if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &current) == 0 && held.st_ino == current.st_ino &&
          held.st_dev == current.st_dev) {
        fd_ = fd;
      } else {
        ::close(fd);
      }
    }
  }
  ~Guard() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void Remove() { ::unlink(path_.c_str()); }

 private:
  std::string path_;
  int fd_ = -1;
};

// Takes a holder lock on the name; *others tells whether another handle
// holds one already. -1 on failure. Call with the guard held.
int TakeHolder(const std::string& base, bool* others) {
  int fd = OpenLockFile(base + ".hold");
  if (fd < 0) return -1;
  *others = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!LockFile(fd, LOCK_SH)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Drops a holder lock; true when it was the last one. Call with the guard held.
bool DropHolder(const std::string& base, int fd) {
  bool last = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (last) ::unlink((base + ".hold").c_str());
  ::close(fd);
  return last;
}

std::string BasePath(const std::string& name) {
  std::string folder = IpcRuntimeFolder();
  return folder.empty() ? std::string() : folder + "/" + NameKey(name);
}

std::string ShmName(const std::string& name) {
  return "/qnipc-" + std::to_string(::getuid()) + "-" + NameKey(name);
}

// Opens (or with create, creates) the POSIX object; checks its owner.
int OpenShm(const std::string& shmName, size_t size, bool create, bool* existed) {
  int fd = -1;
  *existed = true;
  if (!create) {
    fd = ::shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0600);
  } else {
    fd = ::shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      *existed = false;
      if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        ::shm_unlink(shmName.c_str());
        return -1;
      }
    } else if (errno == EEXIST) {
      fd = ::shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0600);
    }
  }
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string IpcRuntimeFolder() {
  // Never destroyed: named objects may be closed by static objects of other
  // libraries while the process exits.
  static const std::string& folder = *new std::string([] {
    std::string path = UserRuntimeFolder("qnipc");
    if (path.empty()) std::fprintf(stderr, "ipc: the user's folder qnipc is not private; no named objects\n");
    return path;
  }());
  return folder;
}

std::unique_ptr<SharedMemory> SharedMemory::Create(const std::string& name, size_t size, bool* existed) {
  if (size == 0) return nullptr;
  return Attach(name, size, existed);
}

std::unique_ptr<SharedMemory> SharedMemory::Open(const std::string& name) { return Attach(name, 0, nullptr); }

// Creates (size above 0) or opens the block under the guard of its name.
std::unique_ptr<SharedMemory> SharedMemory::Attach(const std::string& name, size_t size, bool* existed) {
  std::string base = BasePath(name);
  if (base.empty()) return nullptr;
  Guard guard(base);
  if (!guard.ok()) return nullptr;
  std::unique_ptr<SharedMemory> shm(new SharedMemory);
  shm->base_ = base;
  shm->shmName_ = ShmName(name);
  bool others = false;
  shm->holderFd_ = TakeHolder(base, &others);
  if (shm->holderFd_ < 0) return nullptr;
  // Nobody holds the name: whatever is left of it belongs to a dead process.
  if (!others) ::shm_unlink(shm->shmName_.c_str());
  bool found = false;
  if (others || size > 0) shm->fd_ = OpenShm(shm->shmName_, size, size > 0, &found);
  if (shm->fd_ < 0) {
    if (DropHolder(base, shm->holderFd_)) {
      ::shm_unlink(shm->shmName_.c_str());
      guard.Remove();
    }
    shm->holderFd_ = -1;
    return nullptr;
  }
  struct stat st{};
  if (::fstat(shm->fd_, &st) != 0) {
    ::close(shm->fd_);
    if (DropHolder(base, shm->holderFd_)) {
      ::shm_unlink(shm->shmName_.c_str());
      guard.Remove();
    }
    shm->fd_ = shm->holderFd_ = -1;
    return nullptr;
  }
  shm->size_ = static_cast<size_t>(st.st_size);
  if (existed) *existed = found;
  return shm;
}

SharedMemory::~SharedMemory() {
  if (fd_ >= 0) ::close(fd_);
  if (holderFd_ < 0) return;
  Guard guard(base_);
  if (!DropHolder(base_, holderFd_)) return;
  ::shm_unlink(shmName_.c_str());
  guard.Remove();
}

void* SharedMemory::MapView() {
  if (fd_ < 0 || size_ == 0) return nullptr;
  void* view = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  return view == MAP_FAILED ? nullptr : view;
}

void SharedMemory::UnmapView(void* view) {
  if (view) ::munmap(view, size_);
}

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name, bool* existed) {
  std::string base = BasePath("mutex:" + name);
  if (base.empty()) return nullptr;
  Guard guard(base);
  if (!guard.ok()) return nullptr;
  std::unique_ptr<NamedMutex> mutex(new NamedMutex);
  mutex->base_ = base;
  bool others = false;
  mutex->holderFd_ = TakeHolder(base, &others);
  if (mutex->holderFd_ < 0) return nullptr;
  mutex->lockFd_ = OpenLockFile(base + ".lock");
  if (mutex->lockFd_ < 0) {
    if (DropHolder(base, mutex->holderFd_)) guard.Remove();
    mutex->holderFd_ = -1;
    return nullptr;
  }
  if (existed) *existed = others;
  return mutex;
}

NamedMutex::~NamedMutex() {
  if (lockFd_ >= 0) ::close(lockFd_);
  if (holderFd_ < 0) return;
  Guard guard(base_);
  if (!DropHolder(base_, holderFd_)) return;
  ::unlink((base_ + ".lock").c_str());
  guard.Remove();
}

void NamedMutex::Lock() { LockFile(lockFd_, LOCK_EX); }

bool NamedMutex::TryLock() { return ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0; }

void NamedMutex::Unlock() { ::flock(lockFd_, LOCK_UN); }

}  // namespace platform
