#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/path.h"
#include "platform/replacement.h"
#include "store.h"

using platform::registry::IoResult;
using platform::registry::Key;
using platform::registry::Tree;
using platform::registry::Value;
using platform::registry::FindSeparator;
using platform::registry::Fold;

namespace {

struct Root {
  uintptr_t handle;
  const char* name;
};

constexpr Root kRoots[] = {
    {0x80000000u, "HKEY_CLASSES_ROOT"},  {0x80000001u, "HKEY_CURRENT_USER"},
    {0x80000002u, "HKEY_LOCAL_MACHINE"}, {0x80000003u, "HKEY_USERS"},
    {0x80000004u, "HKEY_PERFORMANCE_DATA"}, {0x80000005u, "HKEY_CURRENT_CONFIG"},
    {0x80000006u, "HKEY_DYN_DATA"},
};

// An open key: the full path of the key it names and the access it was
// opened with. Handles are small numbers, never pointers, so a stale or
// foreign handle is refused instead of dereferenced.
struct Handle {
  std::string path;
  DWORD access = 0;
};

std::mutex g_mutex;  // guards the handle table and orders store access in-process
std::map<uintptr_t, Handle> g_handles;
uintptr_t g_nextHandle = 0x100;
std::atomic<platform::RegistryQueryHook> g_queryHook{nullptr};

bool IsRootPath(const std::string& path) {
  const std::string folded = Fold(path);
  for (const Root& r : kRoots)
    if (folded == Fold(r.name)) return true;
  return false;
}

bool KeyExists(const Tree& tree, const std::string& path) {
  return IsRootPath(path) || tree.count(Fold(path)) > 0;
}

// Caller holds g_mutex.
LONG ResolveHandle(HKEY key, Handle& out) {
  uintptr_t id = reinterpret_cast<uintptr_t>(key);
  for (const Root& r : kRoots) {
    if (r.handle != id) continue;
    out = Handle{r.name, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  auto it = g_handles.find(id);
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

HKEY NewHandle(const std::string& path, DWORD access) {
  std::lock_guard<std::mutex> guard(g_mutex);
  uintptr_t id = g_nextHandle;
  g_nextHandle += 4;
  g_handles[id] = Handle{path, access};
  return reinterpret_cast<HKEY>(id);
}

// The path of `subKey` below `path`; a trailing '\\' is allowed, a leading
// one or an empty component is not, nor a path longer than the store keeps.
LONG JoinSubKey(const std::string& path, const char* subKey, std::string& out) {
  out = path;
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string sub = subKey;
  size_t start = 0;
  for (size_t sep = FindSeparator(sub); sep != std::string::npos; sep = FindSeparator(sub, start)) {
    if (sep == start) return ERROR_BAD_PATHNAME;
    start = sep + 1;
  }
  if (start == sub.size()) sub.pop_back();  // one trailing separator
  out += '\\';
  out += sub;
  return platform::registry::KeyPathFits(out) ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

// The path as the store spells it (the case of creation).
std::string StoredPath(const Tree& tree, const std::string& path) {
  auto it = tree.find(Fold(path));
  return it == tree.end() ? path : it->second.path;
}

// Resolves `key` inside a store operation: the handle must be open, its key
// must still exist and it must carry `need` access.
LONG OpenedKey(const Tree& tree, HKEY key, DWORD need, Handle& h) {
  LONG rc = ResolveHandle(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!KeyExists(tree, h.path)) return ERROR_KEY_DELETED;
  if ((h.access & need) != need) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

Value* FindValue(Tree& tree, const std::string& keyPath, const char* name) {
  auto it = tree.find(Fold(keyPath));
  if (it == tree.end()) return nullptr;
  std::string folded = Fold(name ? name : "");
  for (Value& v : it->second.values)
    if (Fold(v.name) == folded) return &v;
  return nullptr;
}

// Holds the store file's advisory lock for the length of one operation, so
// that the read-modify-write of another process does not interleave.
class FileLock {
 public:
  FileLock(const std::string& file, bool exclusive) {
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    if (!platform::LockFile(fd_, exclusive ? LOCK_EX : LOCK_SH)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The store as this process last read or wrote it, with the text it was read
// from. Every call reads the file again (another process may have changed
// it), but parses it only when its text differs: servers registering at start
// make hundreds of calls on one store, and parsing it whole each time
// dominated their start. Caller holds g_mutex.
struct CachedStore {
  std::string file;
  std::string text;
  Tree tree;
  bool valid = false;
};
CachedStore g_cached;

// The batch open in this process: while `depth` is above zero the store
// file's lock is held and g_cached is the store as it now stands; `dirty`
// says it has changes not yet written. Caller holds g_mutex.
struct OpenBatch {
  int depth = 0;
  std::string file;
  std::unique_ptr<FileLock> lock;
  bool dirty = false;
  bool failed = false;
};
OpenBatch g_batch;

// Reads the store file into g_cached unless its text is what was parsed
// last. Caller holds g_mutex.
bool ReadCached(const std::string& file) {
  std::string text;
  if (platform::registry::ReadStoreText(file, text) == IoResult::kFailed) return false;
  CachedStore& store = g_cached;
  if (!store.valid || store.file != file || store.text != text) {
    store.tree = platform::registry::Parse(text);
    store.file = file;
    store.text = std::move(text);
    store.valid = true;
  }
  return true;
}

// Writes g_cached's tree to its file. Caller holds g_mutex.
bool WriteCached() {
  CachedStore& store = g_cached;
  store.valid = false;
  std::string written = platform::registry::Serialize(store.tree);
  if (!platform::ReplaceFileContents(store.file, written, 0600)) return false;
  store.text = std::move(written);
  store.valid = true;
  return true;
}

// Runs `op(tree, changed)` on the store as it is on disk; when the operation
// succeeds and says it changed the tree, the store is written back.
template <class Op>
LONG WithStore(bool write, Op&& op) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const std::string file = platform::RegistryStorePath();
  if (g_batch.depth > 0 && g_batch.file == file) {
    // The lock is held and g_cached is the store as it stands: the change
    // waits for the batch's end. An operation that fails changes nothing.
    if (g_batch.failed) return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
    bool changed = false;
    LONG rc = op(g_cached.tree, changed);
    if (changed) g_batch.dirty = true;
    return rc;
  }
  if (write && !platform::registry::MakeFolderOf(file)) return ERROR_CANTWRITE;
  FileLock lock(file + ".lock", write);
  if (write && !lock.held()) return ERROR_CANTWRITE;
  if (!ReadCached(file)) return ERROR_CANTREAD;
  CachedStore& store = g_cached;
  bool changed = false;
  LONG rc = op(store.tree, changed);
  if (!changed) return rc;
  // The tree in memory now differs from the file: it is kept only when the
  // file is written with it.
  store.valid = false;
  if (rc != ERROR_SUCCESS) return rc;
  return WriteCached() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Copies a name into a caller's buffer of *size bytes, Windows style.
LONG CopyName(const std::string& name, char* out, DWORD* size) {
  if (name.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = '\0';
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands a value's type and data to the caller as RegQueryValueExA does.
LONG CopyData(const Value& v, DWORD* type, BYTE* data, DWORD* size) {
  if (type) *type = v.type;
  if (!size) return ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(v.data.size());
  if (data && *size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, v.data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, DWORD access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  LONG rc = WithStore(false, [&](Tree& tree, bool&) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, 0, h);
    if (r == ERROR_SUCCESS) r = JoinSubKey(h.path, subKey, path);
    if (r == ERROR_SUCCESS && !KeyExists(tree, path)) r = ERROR_FILE_NOT_FOUND;
    path = StoredPath(tree, path);
    return r;
  });
  if (rc == ERROR_SUCCESS) *result = NewHandle(path, access);
  return rc;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, DWORD access, const void*,
                     HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  DWORD how = REG_OPENED_EXISTING_KEY;
  LONG rc = WithStore(true, [&](Tree& tree, bool& changed) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, 0, h);
    if (r == ERROR_SUCCESS) r = JoinSubKey(h.path, subKey, path);
    if (r != ERROR_SUCCESS) return r;
    if (!KeyExists(tree, path)) {
      if (!(h.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      platform::registry::AddKey(tree, path);
      how = REG_CREATED_NEW_KEY;
      changed = true;
    }
    path = StoredPath(tree, path);
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *result = NewHandle(path, access);
  if (disposition) *disposition = how;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> guard(g_mutex);
  uintptr_t id = reinterpret_cast<uintptr_t>(key);
  for (const Root& r : kRoots)
    if (r.handle == id) return ERROR_SUCCESS;
  return g_handles.erase(id) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  return WithStore(true, [&](Tree& tree, bool& changed) -> LONG {
    Handle h;
    std::string path;
    LONG r = OpenedKey(tree, key, 0, h);
    if (r == ERROR_SUCCESS) r = JoinSubKey(h.path, subKey, path);
    if (r != ERROR_SUCCESS) return r;
    std::string folded = Fold(path);
    auto it = tree.find(folded);
    if (it == tree.end()) return ERROR_FILE_NOT_FOUND;
    auto child = tree.lower_bound(folded + "\\");
    if (child != tree.end() && child->first.compare(0, folded.size() + 1, folded + "\\") == 0)
      return ERROR_ACCESS_DENIED;
    tree.erase(it);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  return WithStore(true, [&](Tree& tree, bool& changed) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, KEY_SET_VALUE, h);
    if (r != ERROR_SUCCESS) return r;
    Value* v = FindValue(tree, h.path, valueName);
    if (!v) return ERROR_FILE_NOT_FOUND;
    auto& values = tree[Fold(h.path)].values;
    values.erase(values.begin() + (v - values.data()));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (platform::RegistryQueryHook hook = g_queryHook.load()) hook();
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  return WithStore(false, [&](Tree& tree, bool&) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, KEY_QUERY_VALUE, h);
    if (r != ERROR_SUCCESS) return r;
    const Value* v = FindValue(tree, h.path, valueName);
    if (!v) return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, type, data, dataSize);
  });
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && (bytes.empty() || bytes.back() != '\0')) bytes += '\0';
  return WithStore(true, [&](Tree& tree, bool& changed) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, KEY_SET_VALUE, h);
    if (r != ERROR_SUCCESS) return r;
    if (Value* v = FindValue(tree, h.path, valueName)) {
      // The same value again (a server registered at every start) leaves
      // the store file alone.
      if (v->type == type && v->data == bytes) return ERROR_SUCCESS;
      changed = true;
      v->type = type;
      v->data = bytes;
      return ERROR_SUCCESS;
    }
    changed = true;
    Key& k = platform::registry::AddKey(tree, h.path);
    k.values.push_back(Value{valueName ? valueName : "", type, bytes});
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char* keyClass,
                   DWORD* classSize, void*) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  return WithStore(false, [&](Tree& tree, bool&) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, KEY_ENUMERATE_SUB_KEYS, h);
    if (r != ERROR_SUCCESS) return r;
    std::string prefix = Fold(h.path) + "\\";
    DWORD seen = 0;
    for (auto it = tree.lower_bound(prefix); it != tree.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      if (FindSeparator(it->first, prefix.size()) != std::string::npos) continue;
      if (seen++ != index) continue;
      if (keyClass && classSize && *classSize) keyClass[0] = '\0';
      if (classSize) *classSize = 0;
      return CopyName(it->second.path.substr(prefix.size()), name, nameSize);
    }
    return ERROR_NO_MORE_ITEMS;
  });
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                   DWORD* dataSize) {
  if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  return WithStore(false, [&](Tree& tree, bool&) -> LONG {
    Handle h;
    LONG r = OpenedKey(tree, key, KEY_QUERY_VALUE, h);
    if (r != ERROR_SUCCESS) return r;
    auto it = tree.find(Fold(h.path));
    if (it == tree.end() || index >= it->second.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = it->second.values[index];
    r = CopyName(v.name, name, nameSize);
    return r == ERROR_SUCCESS ? CopyData(v, type, data, dataSize) : r;
  });
}

namespace platform {

std::string RegistryStorePath() {
  const char* file = std::getenv("QN_REGISTRY_FILE");
  if (file && *file) return file;
  return UserConfigFolder() + "/registry";
}

void SetRegistryQueryHook(RegistryQueryHook hook) { g_queryHook.store(hook); }

RegistryBatch::RegistryBatch() {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (g_batch.depth++ > 0) return;
  g_batch.file = RegistryStorePath();
  g_batch.dirty = false;
  g_batch.failed = true;
  if (!platform::registry::MakeFolderOf(g_batch.file)) return;
  g_batch.lock = std::make_unique<FileLock>(g_batch.file + ".lock", true);
  // Without the lock or the store's text the batch's calls fail, as single
  // calls would.
  g_batch.failed = !g_batch.lock->held() || !ReadCached(g_batch.file);
}

RegistryBatch::~RegistryBatch() { Commit(); }

bool RegistryBatch::Commit() {
  if (!open_) return true;
  open_ = false;
  std::lock_guard<std::mutex> guard(g_mutex);
  if (--g_batch.depth > 0) return !g_batch.failed;
  bool ok = !g_batch.failed;
  if (ok && g_batch.dirty) ok = WriteCached();
  if (!ok) g_cached.valid = false;  // the next call reads the file again
  g_batch.lock.reset();
  g_batch.dirty = false;
  g_batch.failed = false;
  return ok;
}

}  // namespace platform
