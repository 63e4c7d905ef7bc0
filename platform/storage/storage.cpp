/*
 * Keeps a whole compound file as a tree of Nodes in memory and turns it into bytes and back
 * through libgsf. StgOpenStorage locks the file, reads it and parses it into the tree;
 * StgCreateDocfile starts from an empty tree. Storage and Stream are thin counted handles on a
 * Node, and each also holds the shared File, so the lock and the tree last until the final handle
 * is released. Changes go straight into the nodes and mark the File dirty; Flush, reached from a
 * root Commit or the File's destructor, serializes the tree and replaces the file.
 */
#include "platform/storage.h"

#include <fcntl.h>
#include <gsf/gsf.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/replacement.h"
#include "platform/sjis.h"

// {0000000C-0000-0000-C000-000000000046} and its neighbours.
const IID IID_ISequentialStream{0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStorage{0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStorage{0x0000010A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStreamInit{0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

namespace {

// One element of the tree held in memory.
struct Node {
  bool storage = false;
  // Spelled as it was created; lookups fold the case. The root's name stays empty.
  std::u16string name;
  std::vector<uint8_t> bytes;                  // a stream's content
  // Shared, so a handle that is still open keeps its node alive after the element was destroyed or
  // replaced in the tree.
  std::vector<std::shared_ptr<Node>> children;  // a storage's elements
};

// Folds ASCII letters only: 'a' (97) becomes 'A' (65), while an accented or full-width letter
// matches nothing but itself.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return Upper(x) == Upper(y);
         });
}

// Returns the slot in the vector rather than the node, so that Create can put another node into it
// and DestroyElement can work out its index. The pointer holds only until the children change.
std::shared_ptr<Node>* FindChild(Node& parent, const std::u16string& name) {
  for (auto& child : parent.children) {
    if (SameName(child->name, name)) return &child;
  }
  return nullptr;
}

// The format allows 31 characters and none of these four.
bool ValidName(const OLECHAR* name, std::u16string* out) {
  // A null, empty or overlong name fails here, and *out is written only on success.
  if (!name) return false;
  std::u16string text(name);
  if (text.empty() || text.size() > 31) return false;
  if (text.find_first_of(u"\\/:!") != std::u16string::npos) return false;
  *out = std::move(text);
  return true;
}

// STGM_READ is 0 and has no bit to test, so a mode counts as reading when neither write bit is
// set.
bool Writable(DWORD mode) { return (mode & (STGM_WRITE | STGM_READWRITE)) != 0; }

std::string SjisPath(const OLECHAR* name) {
  return platform::ToSjis(QString::fromUtf16(name));
}

// ---- reading and writing the compound file through libgsf ----

template <typename T>
struct GObjectRef {
  // Owns one reference to a GObject and drops it on every way out of a scope. It may hold null,
  // which the callers test for after each libgsf call.
  T* p = nullptr;
  explicit GObjectRef(T* object) : p(object) {}
  ~GObjectRef() {
    if (p) g_object_unref(p);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
};

std::u16string FromUtf8(const char* utf8) {
  if (!utf8) return {};
  glong length = 0;
  // The -1 makes GLib read up to the terminating zero; length comes back in UTF-16 units. Text
  // that is no valid UTF-8 gives null and so an empty name, which ReadTree takes as damage.
  gunichar2* wide = g_utf8_to_utf16(utf8, -1, nullptr, &length, nullptr);
  if (!wide) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(wide), static_cast<size_t>(length));
  g_free(wide);
  return text;
}

std::string ToUtf8(const std::u16string& text) {
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), static_cast<glong>(text.size()),
                                nullptr, nullptr, nullptr);
  if (!utf8) return {};
  std::string out(utf8);
  g_free(utf8);
  return out;
}

// Copies a folder's elements into the node, going down into storages. Returning false leaves the
// node partly filled, so the caller must discard the tree.
bool ReadTree(GsfInfile* folder, Node& into) {
  const int count = gsf_infile_num_children(folder);
  for (int i = 0; i < count; ++i) {
    GObjectRef<GsfInput> child(gsf_infile_child_by_index(folder, i));
    if (!child.p) return false;
    auto node = std::make_shared<Node>();
    node->name = FromUtf8(gsf_input_name(child.p));
    if (node->name.empty()) return false;
    // libgsf hands out the streams of a compound file as infiles too, so the type alone does not
    // tell them apart. A stream answers a negative child count; an empty storage answers 0 and
    // stays a storage.
    if (GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0) {
      node->storage = true;
      if (!ReadTree(GSF_INFILE(child.p), *node)) return false;
    } else {
      const gsf_off_t size = gsf_input_size(child.p);
      if (size < 0) return false;
      node->bytes.resize(static_cast<size_t>(size));
      // An empty stream is not read at all, since a null result would be taken for a failed read.
      if (size > 0 && !gsf_input_read(child.p, static_cast<size_t>(size), node->bytes.data())) return false;
    }
    into.children.push_back(std::move(node));
  }
  return true;
}

bool WriteTree(GsfOutfile* folder, const Node& from) {
  for (const auto& child : from.children) {
    const std::string name = ToUtf8(child->name);
    GObjectRef<GsfOutput> out(gsf_outfile_new_child(folder, name.c_str(), child->storage));
    if (!out.p) return false;
    bool ok = child->storage ? WriteTree(GSF_OUTFILE(out.p), *child)
                             : child->bytes.empty() || gsf_output_write(out.p, child->bytes.size(), child->bytes.data());
    // The close comes first in the expression so that it runs even when writing the child failed;
    // either failure then stops the whole walk.
    ok = gsf_output_close(out.p) && ok;
    if (!ok) return false;
  }
  return true;
}

// The whole tree as the bytes of a compound file; empty on failure.
std::string Serialize(const Node& root) {
  // Declared outside the block because the bytes are fetched from it after the compound writer has
  // been closed and released.
  GObjectRef<GsfOutput> memory(gsf_output_memory_new());
  std::string bytes;
  {
    GObjectRef<GsfOutfile> ole(gsf_outfile_msole_new(memory.p));
    if (!ole.p) return {};
    bool ok = WriteTree(ole.p, root);
    // Closing is what completes the compound file in the memory output, so its size and bytes are
    // taken only afterwards.
    ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
    if (!ok) return {};
  }
  const gsf_off_t size = gsf_output_size(memory.p);
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.p));
  // Even a tree without elements serializes to a header and directory, so an empty string can
  // stand for failure.
  if (size <= 0 || !data) return {};
  bytes.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
  return bytes;
}

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool Parse(const std::vector<uint8_t>& bytes, Node& root) {
  if (bytes.empty()) return false;
  // A damaged file is an answer here, not a fault: the reader's complaints
  // about it stay out of the program's output.
  static const guint quiet = g_log_set_handler(
      "libgsf:msole", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), Quiet, nullptr);
  (void)quiet;
  // FALSE leaves the buffer with the caller: libgsf reads from it in place, and it must outlive
  // the input. ReadTree copies each stream's content, so nothing points into it after the return.
  GObjectRef<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
  GError* error = nullptr;
  GObjectRef<GsfInfile> ole(gsf_infile_msole_new(input.p, &error));
  if (error) g_error_free(error);
  if (!ole.p) return false;
  return ReadTree(ole.p, root);
}

// ---- the open file ----

// The root of one open compound file: its path, the descriptor that holds
// the lock, and the tree. Every storage and stream of the file keeps it.
class File {
 public:
  // Takes over the descriptor and closes it in the end; -1 means that none is held yet. The tree
  // starts as an empty storage, which Parse fills for a file that is opened.
  File(std::string path, int fd, DWORD mode) : path_(std::move(path)), fd_(fd), mode_(mode) {
    root_ = std::make_shared<Node>();
    root_->storage = true;
  }
  ~File() {
    // Direct mode: what was changed and never committed reaches the file
    // when its last holder lets go.
    if (dirty_ && Writable(mode_) && !(mode_ & STGM_TRANSACTED)) Flush();
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::shared_ptr<Node>& root() const { return root_; }
  DWORD mode() const { return mode_; }
  // Every change made through a Storage or Stream must call this, or a release in direct mode
  // would not write it.
  void Touch() { dirty_ = true; }

  // Writes the tree whether or not it is dirty, which is how a new, empty file comes to exist.
  HRESULT Flush() {
    const std::string bytes = Serialize(*root_);
    if (bytes.empty()) return STG_E_WRITEFAULT;
    if (!platform::ReplaceFileContents(path_, bytes, 0644)) return STG_E_WRITEFAULT;
    // Cleared only after the replacement succeeded; the failing returns above leave the changes
    // pending.
    dirty_ = false;
    // The lock was on the file that the rename replaced: take it on the
    // new one before the old descriptor lets go.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    // An exclusive lock fits every way here: a root commit, the destructor and a creation all
    // require a writable mode, for which LockKind answers LOCK_EX too.
    if (fd >= 0 && platform::LockFile(fd, LOCK_EX | LOCK_NB)) {
      ::close(fd_);
      fd_ = fd;
    } else if (fd >= 0) {
      ::close(fd);
    }
    return S_OK;
  }

 private:
  std::string path_;
  int fd_;
  DWORD mode_;
  bool dirty_ = false;
  std::shared_ptr<Node> root_;
};

template <typename Interface>
class RefCounted : public Interface {
 public:
  // The count starts at 1, which is the reference handed to whoever asked for the object; there is
  // no AddRef after new.
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The remaining count is kept in a local because refs_ is gone once the object has deleted
    // itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Protected, so handles cannot be deleted from outside and end through Release.
  virtual ~RefCounted() = default;
  ULONG refs_ = 1;
};

// Fills in type, size, mode and name and leaves the other fields at their defaults. A storage
// reports size 0. If the name cannot be allocated, pwcsName stays null while Stat still answers
// S_OK.
void FillStat(STATSTG* stat, const Node& node, DWORD mode, DWORD flags) {
  *stat = STATSTG{};
  stat->type = node.storage ? STGTY_STORAGE : STGTY_STREAM;
  stat->cbSize.QuadPart = node.storage ? 0 : node.bytes.size();
  stat->grfMode = mode;
  if (flags & STATFLAG_NONAME) return;
  // One unit more for the terminating zero: "edit1" takes 6 units, 12 bytes.
  auto* name = static_cast<OLECHAR*>(CoTaskMemAlloc((node.name.size() + 1) * sizeof(OLECHAR)));
  if (!name) return;
  std::copy(node.name.begin(), node.name.end(), name);
  name[node.name.size()] = 0;
  stat->pwcsName = name;
}

// A handle on one stream node. Several handles may share the node and see each other's writes at
// once, but each has its own position and access mode.
class Stream final : public RefCounted<IStream> {
 public:
  Stream(std::shared_ptr<File> file, std::shared_ptr<Node> node, DWORD mode)
      : file_(std::move(file)), node_(std::move(node)), mode_(mode) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    const auto& bytes = node_->bytes;
    // A position past the end counts as nothing available; the plain subtraction would wrap around
    // to a huge number. With 10 bytes, position 7 and count 7, 3 bytes are copied and the next
    // Read gives 0.
    const size_t available = position_ < bytes.size() ? bytes.size() - position_ : 0;
    const size_t n = std::min<size_t>(count, available);
    if (n) std::memcpy(buffer, bytes.data() + position_, n);
    position_ += n;
    if (read) *read = static_cast<ULONG>(n);
    return S_OK;
  }
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    if (written) *written = 0;
    if (!Writable(mode_)) return STG_E_ACCESSDENIED;
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    auto& bytes = node_->bytes;
    // Growing the vector fills new bytes with zeros, which makes the gap after a seek past the
    // end: 6 bytes, position 8 and one byte written give size 9 with zeros at 6 and 7.
    if (position_ + count > bytes.size()) bytes.resize(position_ + count);
    if (count) std::memcpy(bytes.data() + position_, buffer, count);
    position_ += count;
    file_->Touch();
    if (written) *written = count;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(node_->bytes.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Offsets are signed, so -2 from the end of 6 bytes gives 4. A negative target returns before
    // position_ is assigned, and the stream stays where it was.
    const LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<size_t>(target);
    if (position) position->QuadPart = position_;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (!Writable(mode_)) return STG_E_ACCESSDENIED;
    // Cuts the content or extends it with zeros. The position does not move, even when it now lies
    // past the end.
    node_->bytes.resize(static_cast<size_t>(size.QuadPart));
    file_->Touch();
    return S_OK;
  }
  // Written bytes are in the shared node already; they reach the disk with the root's Commit or
  // the File's end.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    FillStat(stat, *node_, mode_, flags);
    return S_OK;
  }

 private:
  std::shared_ptr<File> file_;
  std::shared_ptr<Node> node_;
  DWORD mode_;
  size_t position_ = 0;
};

// A handle on one storage node. Create and Open do the checks and the lookup for streams and
// storages alike, and the public methods wrap the resulting node in a new handle that shares this
// one's File.
class Storage final : public RefCounted<IStorage> {
 public:
  Storage(std::shared_ptr<File> file, std::shared_ptr<Node> node, DWORD mode, bool root)
      : file_(std::move(file)), node_(std::move(node)), mode_(mode), root_(root) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStorage) {
      *object = static_cast<IStorage*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** stream) override {
    std::shared_ptr<Node> node;
    const HRESULT hr = Create(name, mode, false, &node, stream);
    // On failure the caller's pointer is null already, unless the pointer to it was itself null.
    if (hr != S_OK) return hr;
    *stream = new Stream(file_, node, mode);
    return S_OK;
  }
  HRESULT OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** stream) override {
    std::shared_ptr<Node> node;
    const HRESULT hr = Open(name, mode, false, &node, stream);
    if (hr != S_OK) return hr;
    *stream = new Stream(file_, node, mode);
    return S_OK;
  }
  HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** storage) override {
    std::shared_ptr<Node> node;
    const HRESULT hr = Create(name, mode, true, &node, storage);
    if (hr != S_OK) return hr;
    *storage = new Storage(file_, node, mode, false);
    return S_OK;
  }
  HRESULT OpenStorage(const OLECHAR* name, IStorage*, DWORD mode, OLECHAR**, DWORD, IStorage** storage) override {
    std::shared_ptr<Node> node;
    const HRESULT hr = Open(name, mode, true, &node, storage);
    if (hr != S_OK) return hr;
    *storage = new Storage(file_, node, mode, false);
    return S_OK;
  }
  HRESULT DestroyElement(const OLECHAR* name) override {
    std::u16string key;
    if (!ValidName(name, &key)) return STG_E_INVALIDNAME;
    if (!Writable(mode_)) return STG_E_ACCESSDENIED;
    auto* child = FindChild(*node_, key);
    if (!child) return STG_E_FILENOTFOUND;
    // The slot's distance from the start of the vector is the index to erase. The whole subtree
    // leaves the file with it; handles still open on it go on working on nodes that no commit will
    // write.
    node_->children.erase(node_->children.begin() + (child - node_->children.data()));
    file_->Touch();
    return S_OK;
  }
  HRESULT Commit(DWORD) override {
    if (!Writable(mode_)) return STG_E_ACCESSDENIED;
    // A nested storage has nothing of its own to write, so its changes wait for the root.
    return root_ ? file_->Flush() : S_OK;
  }
  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    FillStat(stat, *node_, mode_, flags);
    return S_OK;
  }

 private:
  // Out is the interface type and serves only to check and clear the caller's pointer. Everything
  // is checked before the tree is touched, so a refused call changes nothing.
  template <typename Out>
  HRESULT Create(const OLECHAR* name, DWORD mode, bool storage, std::shared_ptr<Node>* node, Out** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::u16string key;
    if (!ValidName(name, &key)) return STG_E_INVALIDNAME;
    // Both must allow writing: the mode this storage was opened with and the mode asked for the
    // new element.
    if (!Writable(mode_) || !Writable(mode)) return STG_E_ACCESSDENIED;
    auto fresh = std::make_shared<Node>();
    fresh->storage = storage;
    fresh->name = key;
    // The new node takes the slot of the old one, whether that was a stream or a storage, and the
    // name takes the new spelling. Handles open on the old node keep it, cut off from the tree.
    if (auto* existing = FindChild(*node_, key)) {
      if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
      *existing = fresh;
    } else {
      node_->children.push_back(fresh);
    }
    file_->Touch();
    *node = std::move(fresh);
    return S_OK;
  }
  // Looks the element up without changing the tree, so the File is not marked dirty.
  template <typename Out>
  HRESULT Open(const OLECHAR* name, DWORD mode, bool storage, std::shared_ptr<Node>* node, Out** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::u16string key;
    if (!ValidName(name, &key)) return STG_E_INVALIDNAME;
    // An element cannot be opened with more rights than its storage has; reading inside a writable
    // storage is fine.
    if (Writable(mode) && !Writable(mode_)) return STG_E_ACCESSDENIED;
    auto* child = FindChild(*node_, key);
    // A stream asked for as a storage, or the reverse, counts as not found.
    if (!child || (*child)->storage != storage) return STG_E_FILENOTFOUND;
    *node = *child;
    return S_OK;
  }

  std::shared_ptr<File> file_;
  std::shared_ptr<Node> node_;
  DWORD mode_;
  bool root_;
};

// Readers that let others read share the file; everyone else holds it alone.
int LockKind(DWORD mode) {
  // The share modes are values in one field, not separate flags: 0x30 contains the bits of both
  // 0x10 and 0x20. They are therefore masked and compared whole. STGM_SHARE_DENY_WRITE with
  // STGM_READ gives a shared lock, the same share mode with STGM_READWRITE an exclusive one.
  const DWORD share = mode & 0x70;
  return Writable(mode) || share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ ? LOCK_EX : LOCK_SH;
}

// On success the caller owns *fd; on failure it is negative and nothing is left open. Reading
// access is enough even for writers, because a commit replaces the file by its path and never
// writes through this descriptor.
HRESULT LockedDescriptor(const std::string& path, int flags, DWORD mode, int* fd) {
  *fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (*fd < 0) return errno == ENOENT ? STG_E_FILENOTFOUND : STG_E_ACCESSDENIED;
  // LOCK_NB makes a held file an answer at once instead of a wait.
  if (!platform::LockFile(*fd, LockKind(mode) | LOCK_NB)) {
    ::close(*fd);
    *fd = -1;
    return STG_E_SHAREVIOLATION;
  }
  return S_OK;
}

}  // namespace

HRESULT StgCreateDocfile(const OLECHAR* name, DWORD mode, DWORD, IStorage** storage) {
  if (!storage) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (!name || !*name) return STG_E_INVALIDNAME;
  if (!Writable(mode)) return STG_E_INVALIDFLAG;
  const std::string path = platform::NativePath(SjisPath(name));
  struct stat info;
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
  int fd = -1;
  // The old file is locked but not read: the new tree starts empty. As nothing is dirty yet,
  // releasing the storage without a change leaves the old content in place.
  if (exists) {
    const HRESULT hr = LockedDescriptor(path, O_RDONLY, mode, &fd);
    if (hr != S_OK) return hr;
  }
  auto file = std::make_shared<File>(path, fd, mode);
  // fd is still -1 in this case; the descriptor comes from Flush, which reopens the file it has
  // just written.
  if (!exists) {
    // A new file is there, valid and empty, from the start, so that it can
    // be held and no one else creates it meanwhile.
    const HRESULT hr = file->Flush();
    if (hr != S_OK) return hr;
  }
  *storage = new Storage(file, file->root(), mode, true);
  return S_OK;
}

HRESULT StgOpenStorage(const OLECHAR* name, IStorage*, DWORD mode, OLECHAR**, DWORD, IStorage** storage) {
  if (!storage) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (!name || !*name) return STG_E_INVALIDNAME;
  const std::string path = platform::NativePath(SjisPath(name));
  int fd = -1;
  // The lock is taken before the first read, so the bytes are read while other holders are kept to
  // what the lock allows.
  const HRESULT hr = LockedDescriptor(path, O_RDONLY, mode, &fd);
  if (hr != S_OK) return hr;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal that interrupts the read is no error; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return STG_E_READFAULT;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // From here on the File owns the descriptor. When Parse fails, its destructor closes it, and
  // since the tree was never marked dirty the damaged file is not written over.
  auto file = std::make_shared<File>(path, fd, mode);
  if (!Parse(bytes, *file->root())) return STG_E_FILEALREADYEXISTS;
  *storage = new Storage(file, file->root(), mode, true);
  return S_OK;
}
