/*
 * Writes a control tree into structured storage and reads it back. SaveFrameState and
 * OpenFrameState derive the state file from the screen path; the frame and control functions then
 * run the hooks, pass the node's own values through PersistSide, raise an event and descend into
 * the children. PersistSide turns a property map into bytes with PropertyExchange, the same map
 * serving both directions, so its order is the format. The hooks and events see the storage at
 * fixed points: pre hook, values, event, post hook, children.
 */
#include "Persist.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <typeinfo>

#include "ControlConsumer.h"
#include "ControlImpl.h"
#include "platform/path.h"

namespace ux {

namespace {

// Structured storage wants child streams and storages opened exclusively, hence the share flag in
// both modes. STGM_CREATE replaces an element of the same name, so saving again into one storage
// does not fail on the old one.
constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpen = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Owns one COM reference and releases it on every way out of a scope. Taking its address hands out
// the raw slot without releasing what it holds, so each object should receive a pointer only once.
template <typename T>
struct Held {
  T* p = nullptr;
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// The length is taken from the BSTR rather than from a terminator, and a null BSTR gives an empty
// string. SysFreeString accepts null, so no branch is needed for it.
std::u16string Wide(const std::string& sjis) {
  BSTR wide = SysAllocStringSjis(sjis);
  std::u16string text(wide ? wide : u"", wide ? SysStringLen(wide) : 0);
  SysFreeString(wide);
  return text;
}

// A node without a site counts as nameless, the same as one whose site gives an empty name;
// callers test only for empty.
std::string SiteName(ControlNode& node) {
  IUXSiteObject* site = node.Site();
  if (!site) return {};
  BSTR name = nullptr;
  site->get_Name(&name);
  std::string text = SjisFromBSTR(name);
  SysFreeString(name);
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// "IUXPersistStorageImpl<class CUXCtlButton>::SaveContent", the function
// name the log line of a nameless control carries.
std::string SaveFunctionName(ControlNode& node) {
  // __cxa_demangle returns a malloc'd buffer that the caller must free, and null on failure. The
  // raw type name stands in then, and free(nullptr) does nothing.
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(node).name();
  std::free(demangled);
  return "IUXPersistStorageImpl<class " + name + ">::SaveContent";
}

// A read that answers S_OK with zero bytes marks the end. On failure the bytes read so far stay in
// the vector, so callers must not use it after false.
bool ReadAll(IStream* stream, std::vector<uint8_t>* bytes) {
  uint8_t chunk[4096];
  ULONG read = 0;
  for (;;) {
    if (stream->Read(chunk, sizeof chunk, &read) != S_OK) return false;
    if (read == 0) return true;
    bytes->insert(bytes->end(), chunk, chunk + read);
  }
}

// True only when the "Version" stream holds exactly one FILETIME and it equals the screen file's
// present write time. A missing stream, a wrong length or an unreadable time all count as changed.
bool SameTime(IStorage* storage, const char* screenPath) {
  Held<IStream> stream;
  if (storage->OpenStream(u"Version", nullptr, kOpen, 0, &stream) != S_OK) return false;
  std::vector<uint8_t> bytes;
  if (!ReadAll(stream.p, &bytes) || bytes.size() != sizeof(FILETIME)) return false;
  FILETIME saved, now;
  std::memcpy(&saved, bytes.data(), sizeof saved);
  if (!platform::GetFileWriteTime(screenPath ? screenPath : "", &now)) return false;
  return saved == now;
}

}  // namespace

// ---- the property map ----

PropertyExchange::PropertyExchange(std::vector<uint8_t>* bytes, bool loading, bool apply)
    : bytes_(bytes), loading_(loading), apply_(apply) {}

bool PropertyExchange::Take(void* out, size_t size) {
  // at_ never passes the size, so the subtraction cannot wrap. Once ok_ is false each later Take
  // fails as well, which lets a property map run on to its end without checking every step.
  if (!ok_ || bytes_->size() - at_ < size) return ok_ = false;
  // A null target still moves the position, which is how the checking pass walks the data without
  // storing anything.
  if (out) std::memcpy(out, bytes_->data() + at_, size);
  at_ += size;
  return true;
}

void PropertyExchange::Text(BSTR* text) {
  if (!loading_) {
    // "AB" has length 2, so count is (2 + 1) * 2 = 6: four bytes of text and two of terminator. An
    // empty string gives 2 and a null one 0, so the two stay distinct when read back.
    const uint32_t count = *text ? (SysStringLen(*text) + 1) * 2 : 0;
    const auto* p = reinterpret_cast<const uint8_t*>(&count);
    bytes_->insert(bytes_->end(), p, p + 4);
    if (count) {
      const auto* chars = reinterpret_cast<const uint8_t*>(*text);
      bytes_->insert(bytes_->end(), chars, chars + count - 2);
      bytes_->insert(bytes_->end(), {0, 0});
    }
    return;
  }
  uint32_t count = 0;
  if (!Take(&count, 4)) return;
  // A string is whole characters ending in its terminator.
  if (count == 1 || count % 2 || bytes_->size() - at_ < count) {
    ok_ = false;
    return;
  }
  const size_t start = at_;
  at_ += count;
  // Both bytes of the last UTF-16 unit must be zero. A count of 0 means a null string and has no
  // terminator to test.
  if (count && ((*bytes_)[at_ - 1] || (*bytes_)[at_ - 2])) {
    ok_ = false;
    return;
  }
  if (!apply_) return;
  // The old string is freed only in the applying pass, after all checks on this one, so a refused
  // string leaves the property as it was.
  SysFreeString(*text);
  *text = nullptr;
  if (!count) return;
  // The terminator is taken off again: a count of 6 gives (6 - 2) / 2 = 2 characters.
  // SysAllocStringLen adds its own.
  std::u16string chars((count - 2) / 2, u'\0');
  std::memcpy(chars.data(), bytes_->data() + start, count - 2);
  *text = SysAllocStringLen(chars.data(), static_cast<UINT>(chars.size()));
}

// Copies the bytes as they lie in memory, so it suits only plain values without pointers, and the
// size must be the same for saving and loading.
void PropertyExchange::Raw(void* data, size_t size) {
  if (!loading_) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_->insert(bytes_->end(), p, p + size);
    return;
  }
  Take(apply_ ? data : nullptr, size);
}

// ---- IPersistStorage, IUXPersistStorage ----

HRESULT PersistSide::QueryInterface(const IID& iid, void** object) {
  return owner_->Control()->QueryInterface(iid, object);
}
ULONG PersistSide::AddRef() { return owner_->Control()->AddRef(); }
ULONG PersistSide::Release() { return owner_->Control()->Release(); }

HRESULT PersistSide::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID{};
  return E_NOTIMPL;
}

// Builds the whole stream form in memory, which lets Save write it in one call and GetSizeMax
// report its exact size.
std::vector<uint8_t> PersistSide::ContentBytes() const {
  std::vector<uint8_t> bytes;
  const uint32_t version = kContentsVersion;
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&version), reinterpret_cast<const uint8_t*>(&version) + 4);
  PropertyExchange writer = PropertyExchange::Writer(&bytes);
  owner_->ExchangeProperties(writer);
  return bytes;
}

HRESULT PersistSide::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_INVALIDARG;
  const std::vector<uint8_t> bytes = ContentBytes();
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (hr != S_OK) return hr;
  // A short write can still answer S_OK, so the count is compared as well. The dirty flag is
  // cleared only once every byte is accepted.
  if (written != bytes.size()) return STG_E_WRITEFAULT;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

HRESULT PersistSide::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  *size = ULARGE_INTEGER{};
  size->QuadPart = ContentBytes().size();
  return S_OK;
}

HRESULT PersistSide::Load(IStream* stream) {
  if (!stream) return E_INVALIDARG;
  std::vector<uint8_t> bytes;
  // Four bytes are the least a valid stream can have, as the version is copied out of them below.
  if (!ReadAll(stream, &bytes) || bytes.size() < 4) return E_FAIL;
  uint32_t version = 0;
  std::memcpy(&version, bytes.data(), 4);
  if (version > kContentsVersion) return E_FAIL;
  // Both readers start at position 0, so the version is removed first and Complete compares
  // against the property bytes alone.
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  // The values change only when the stream holds the whole map.
  PropertyExchange check = PropertyExchange::Reader(&bytes, false);
  owner_->ExchangeProperties(check);
  if (!check.Complete()) return E_FAIL;
  PropertyExchange apply = PropertyExchange::Reader(&bytes, true);
  owner_->ExchangeProperties(apply);
  dirty_ = false;
  return S_OK;
}

// The storage's "Contents" stream holds the stream form.
HRESULT PersistSide::Save(IStorage* storage, BOOL) {
  if (!storage) return E_INVALIDARG;
  Held<IStream> stream;
  const HRESULT hr = storage->CreateStream(u"Contents", kCreate, 0, 0, &stream);
  if (hr != S_OK) return hr;
  // TRUE clears the dirty flag once the stream is written; the storage form has no other place
  // that does so.
  return Save(stream.p, TRUE);
}

HRESULT PersistSide::Load(IStorage* storage) {
  if (!storage) return E_INVALIDARG;
  Held<IStream> stream;
  const HRESULT hr = storage->OpenStream(u"Contents", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream);
  if (hr != S_OK) return hr;
  return Load(stream.p);
}

// These six methods only bundle the three texts and pass the call to the node, so a node's own
// handling is reached through the interface too.
HRESULT PersistSide::LoadContent(IStorage* pStg, char* s1, char* s2, char* s3) {
  return owner_->LoadContent(pStg, ContentTexts{s1, s2, s3});
}
HRESULT PersistSide::SaveContent(IStorage* pStg, char* s1, char* s2, char* s3) {
  return owner_->SaveContent(pStg, ContentTexts{s1, s2, s3});
}
HRESULT PersistSide::OnPreSaveContent(IStorage* pStg, char* s1, char* s2, char* s3) {
  return owner_->OnContentStep(ControlNode::ContentStep::PreSave, pStg, ContentTexts{s1, s2, s3});
}
HRESULT PersistSide::OnPostSaveContent(IStorage* pStg, char* s1, char* s2, char* s3) {
  return owner_->OnContentStep(ControlNode::ContentStep::PostSave, pStg, ContentTexts{s1, s2, s3});
}
HRESULT PersistSide::OnPreLoadContent(IStorage* pStg, char* s1, char* s2, char* s3) {
  return owner_->OnContentStep(ControlNode::ContentStep::PreLoad, pStg, ContentTexts{s1, s2, s3});
}
HRESULT PersistSide::OnPostLoadContent(IStorage* pStg, char* s1, char* s2, char* s3) {
  return owner_->OnContentStep(ControlNode::ContentStep::PostLoad, pStg, ContentTexts{s1, s2, s3});
}

// ---- the control tree ----

namespace {

// The children that own a sub-storage: named ones, and of siblings that
// share a name (which would share one sub-storage) only the first.
template <typename Each>
void ForEachStoredChild(ControlNode& node, Each each) {
  // Names are compared in upper case, so "Edit1" and "EDIT1" count as one and the later sibling is
  // skipped. Nameless children all pass, since they claim no sub-storage. Saving and loading share
  // this walk and so choose the same children.
  std::set<std::string> seen;
  for (const ControlNode::Child& child : node.Children()) {
    if (!child.name.empty() && !seen.insert(Upper(child.name)).second) continue;
    each(*child.node, child.name);
  }
}

// Copies of the three texts for the children, as a caller's buffers may
// not outlive the call.
struct TextCopies {
  // The strings are declared before the texts member and so are built first, which the pointers
  // into them depend on. A null text stays null instead of becoming an empty one.
  explicit TextCopies(const ContentTexts& texts)
      : a(texts.s1 ? texts.s1 : ""), b(texts.s2 ? texts.s2 : ""), c(texts.s3 ? texts.s3 : ""),
        texts{texts.s1 ? a.data() : nullptr, texts.s2 ? b.data() : nullptr, texts.s3 ? c.data() : nullptr} {}
  std::string a, b, c;
  ContentTexts texts;
};

intptr_t Arg(const void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

void SaveChildrenContent(ControlNode& node, IStorage* storage, const ContentTexts& texts) {
  TextCopies copies(texts);
  ForEachStoredChild(node, [&](ControlNode& child, const std::string& name) {
    Held<IStorage> sub;
    // A nameless child is handed its parent's storage, so that the named controls below it still
    // find a place.
    if (name.empty() || storage->CreateStorage(Wide(name).c_str(), kCreate, 0, 0, &sub) != S_OK) {
      child.SaveContent(storage, copies.texts);
      return;
    }
    child.SaveContent(sub.p, copies.texts);
  });
}

void LoadChildrenContent(ControlNode& node, IStorage* storage, const ContentTexts& texts) {
  // LoadControlContent calls this without testing its storage, so null is caught here;
  // SaveControlContent makes the same test before its call.
  if (!storage) return;
  TextCopies copies(texts);
  ForEachStoredChild(node, [&](ControlNode& child, const std::string& name) {
    if (name.empty()) {
      child.LoadContent(storage, copies.texts);
      return;
    }
    // A child without a sub-storage of its own keeps its screen-file
    // values: its parent's storage holds another control's content.
    Held<IStorage> sub;
    if (storage->OpenStorage(Wide(name).c_str(), nullptr, kOpen, nullptr, 0, &sub) != S_OK) return;
    child.LoadContent(sub.p, copies.texts);
  });
}

HRESULT SaveControlContent(ControlNode& node, IStorage* storage, const ContentTexts& texts) {
  node.OnContentStep(ControlNode::ContentStep::PreSave, storage, texts);
  // The style gates only the control's own values and event. The hooks and the children run
  // regardless, so a container without it still saves what it holds. Results of the single steps
  // are dropped and the answer is S_OK.
  if (node.Control()->IsStyle(NCS_RESTORE) == S_OK) {
    if (!SiteName(node).empty()) {
      node.PersistStorage()->Save(storage, FALSE);
      node.FireEvent(1143, {Arg(storage), Arg(texts.s2), Arg(texts.s3)});
    } else {
      LogLine(3, "uxe_itfbase", SaveFunctionName(node).c_str(), __LINE__,
              "IPersistStorage::Save error. not found control's name");
    }
  }
  node.OnContentStep(ControlNode::ContentStep::PostSave, storage, texts);
  if (storage) SaveChildrenContent(node, storage, texts);
  return S_OK;
}

HRESULT LoadControlContent(ControlNode& node, IStorage* storage, const ContentTexts& texts) {
  node.OnContentStep(ControlNode::ContentStep::PreLoad, storage, texts);
  if (node.Control()->IsStyle(NCS_RESTORE) == S_OK && !SiteName(node).empty()) {
    node.PersistStorage()->Load(storage);
    // Raised after the values are read, so a handler already sees the restored state of this
    // control, but not yet that of its children.
    node.FireEvent(1142, {Arg(storage), Arg(texts.s2), Arg(texts.s3)});
  }
  node.OnContentStep(ControlNode::ContentStep::PostLoad, storage, texts);
  LoadChildrenContent(node, storage, texts);
  return S_OK;
}

// ---- frames ----

HRESULT SaveFrameContent(ControlNode& node, IStorage* storage, const ContentTexts& texts,
                         WINDOWPLACEMENT* placement, SIZE grown) {
  if (!storage) return E_INVALIDARG;
  node.OnContentStep(ControlNode::ContentStep::PreSave, storage, texts);
  FILETIME written{};
  platform::GetFileWriteTime(texts.s1 ? texts.s1 : "", &written);
  {
    Held<IStream> version;
    if (storage->CreateStream(u"Version", kCreate, 0, 0, &version) == S_OK)
      version->Write(&written, sizeof written, nullptr);
  }
  if (node.Control()->IsStyle(NCS_RESTORE) == S_OK) {
    if (placement) {
      // GetWindowPlacement requires the length to be set beforehand.
      placement->length = sizeof(WINDOWPLACEMENT);
      if (HWND window = node.OwnWindow()) {
        GetWindowPlacement(window, placement);
        placement->length = sizeof(WINDOWPLACEMENT);
        // A frame saved minimised comes back normal.
        if (placement->showCmd == SW_SHOWMINIMIZED) placement->showCmd = SW_SHOWNORMAL;
        // Its size as the screen file's texts gave it: the fit at the next
        // opening adds what the font of then asks.
        placement->rcNormalPosition.right -= grown.cx;
        // With grown.cy = 20, a bottom of 620 is kept as 600. Left and top are untouched, so the
        // position does not drift from one session to the next.
        placement->rcNormalPosition.bottom -= grown.cy;
      }
    }
    // Comes after the placement is filled in, as a property map that includes it would otherwise
    // write the old one.
    node.PersistStorage()->Save(storage, FALSE);
    node.FireEvent(1143, {Arg(storage), Arg(texts.s2), Arg(texts.s3)});
  }
  node.OnContentStep(ControlNode::ContentStep::PostSave, storage, texts);
  SaveChildrenContent(node, storage, texts);
  return S_OK;
}

HRESULT LoadFrameContent(ControlNode& node, IStorage* storage, const ContentTexts& texts,
                         WINDOWPLACEMENT* placement) {
  if (!storage) return E_INVALIDARG;
  node.OnContentStep(ControlNode::ContentStep::PreLoad, storage, texts);
  // The value is read before the times are compared, so it survives a changed screen file. The
  // flags are set only afterwards, because loading may overwrite the placement.
  node.PersistStorage()->Load(storage);
  if (!SameTime(storage, texts.s1)) {
    if (placement) placement->flags = kPositionOnly;
    // Leaving here skips the event, the post hook and the children, whose saved values may no
    // longer fit the changed screen.
    return S_FALSE;
  }
  // Here only the size is given up; the event, the hook and the children still follow.
  if (placement && node.Control()->IsStyleEx(NCE_NOTSAVESIZE) == S_OK) placement->flags = kPositionOnly;
  node.FireEvent(1142, {Arg(storage), Arg(texts.s2), Arg(texts.s3)});
  node.OnContentStep(ControlNode::ContentStep::PostLoad, storage, texts);
  LoadChildrenContent(node, storage, texts);
  return S_OK;
}

// ---- state files ----

namespace {
std::string& UserFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

// The folder set, else the session's user folder from the data manager
// (none before the log-in: then no state file is kept).
std::string UserDirectory() {
  // A folder set by SetUserDirectory wins, and setting an empty one brings the data manager back
  // into use. Nothing is cached, so each call asks again.
  if (!UserFolder().empty()) return UserFolder();
  IUXMngData* data = DataManager();
  if (!data) return {};
  char folder[1024] = {};
  // One byte less than the buffer is offered, so the last of the zeroed bytes remains as a
  // terminator.
  const HRESULT found = data->GetUserDir(reinterpret_cast<unsigned char*>(folder), sizeof folder - 1);
  data->Release();
  return found == S_OK ? std::string(folder) : std::string();
}
void SetUserDirectory(const std::string& folder) { UserFolder() = folder; }

std::string GetFileTitleText(const OLECHAR* path) {
  if (!path) return {};
  const std::u16string text(path);
  const size_t slash = text.find_last_of(u"\\/");
  const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  const size_t dot = text.rfind(u'.');
  // A dot before the last separator belongs to a folder: "a.b\main" has its dot at 1 and its start
  // at 4 and gives nothing, while "x\main.v2.scr" gives "main.v2".
  if (dot == std::u16string::npos || dot < start) return {};
  BSTR title = SysAllocStringLen(text.data() + start, static_cast<UINT>(dot - start));
  std::string sjis = SjisFromBSTR(title);
  SysFreeString(title);
  return sjis;
}

std::string GetScreenStatePath(const std::string& screenName) {
  const std::string user = UserDirectory();
  if (user.empty()) return {};
  return user + "\\scr\\" + screenName + ".ssv";
}

std::string StateFileOf(const std::string& screenPath) {
  const std::string name = GetFileTitleText(Wide(screenPath).c_str());
  return name.empty() ? std::string() : GetScreenStatePath(name);
}

void SaveFrameState(ControlNode& frame, const std::string& screenPath) {
  const std::string statePath = StateFileOf(screenPath);
  if (statePath.empty()) return;
  // The path is cut at its last backslash, leaving the folder. It must exist before the storage
  // file can be created in it.
  platform::MakeFolders(platform::NativePath(statePath.substr(0, statePath.rfind('\\'))));
  Held<IStorage> root;
  if (StgCreateDocfile(Wide(statePath).c_str(), kCreate, 0, &root) != S_OK) return;
  // Local copies, because the interface takes writable char pointers. The first text must be the
  // screen file, whose write time goes into "Version".
  std::string s1 = screenPath, s2 = statePath;
  frame.UXPersist()->SaveContent(root.p, s1.data(), s2.data(), nullptr);
  // Every sub-storage and stream has been released by now, as their holders end inside
  // SaveContent; the root is committed last.
  root->Commit(STGC_OVERWRITE);
}

IStorage* OpenFrameState(const std::string& screenPath) {
  const std::string statePath = StateFileOf(screenPath);
  if (statePath.empty()) return nullptr;
  IStorage* root = nullptr;
  if (StgOpenStorage(Wide(statePath).c_str(), nullptr, kOpen, nullptr, 0, &root) != S_OK) return nullptr;
  // The caller owns the returned reference and must release it; the file stays open exclusively
  // until then, which would block a save to it.
  return root;
}

}  // namespace ux
