#pragma once
// Saving a screen's controls into structured storage and restoring them:
// every control writes its property map into a "Contents" stream of its
// own storage, and the storage tree mirrors the control tree (a named
// child gets a sub-storage of its name). Frames add a "Version" stream
// and their state file in the user's folder.
//
// "Contents" (little-endian): the version 0x800, then each property of
// the control's map in order: a string as a 4-byte byte count (UTF-16
// bytes plus the 2-byte terminator, 0 for a null string) and its bytes,
// any other property as its bytes. A newer version, or a stream that is
// cut short or longer than the map, is refused and the control keeps the
// values it has.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/storage.h"
#include "platform/window.h"
#include "zb_eng/UXDispatch.h"

inline constexpr IID IID_IUXPersistStorage = ux::MakeGuid("{F05F95A2-77A7-4455-A003-47ED29F2AAB5}");

// The engine's content saving; the three texts are chosen by the first
// caller and handed on unchanged to the hooks, the events and the children.
struct IUXPersistStorage : IUnknown {
  virtual HRESULT LoadContent(IStorage* pStg, char* s1, char* s2, char* s3) = 0;
  virtual HRESULT SaveContent(IStorage* pStg, char* s1, char* s2, char* s3) = 0;
  virtual HRESULT OnPreSaveContent(IStorage* pStg, char* s1, char* s2, char* s3) = 0;
  virtual HRESULT OnPostSaveContent(IStorage* pStg, char* s1, char* s2, char* s3) = 0;
  virtual HRESULT OnPreLoadContent(IStorage* pStg, char* s1, char* s2, char* s3) = 0;
  virtual HRESULT OnPostLoadContent(IStorage* pStg, char* s1, char* s2, char* s3) = 0;
};

namespace ux {

class ControlNode;

inline constexpr uint32_t kContentsVersion = 0x800;

// One pass over a control's property map, writing it or reading it. A
// read runs twice: first checking that the stream holds exactly the map,
// then, only when it does, storing the values.
class PropertyExchange {
 public:
  static PropertyExchange Writer(std::vector<uint8_t>* bytes) { return PropertyExchange(bytes, false, true); }
  static PropertyExchange Reader(std::vector<uint8_t>* bytes, bool apply) {
    return PropertyExchange(bytes, true, apply);
  }

  bool Loading() const { return loading_; }
  // A string property held as an owned BSTR.
  void Text(BSTR* text);
  // A property written as its bytes.
  void Raw(void* data, size_t size);
  // True when a read consumed the whole stream without running short.
  bool Complete() const { return ok_ && (!loading_ || at_ == bytes_->size()); }

 private:
  PropertyExchange(std::vector<uint8_t>* bytes, bool loading, bool apply);
  bool Take(void* out, size_t size);

  std::vector<uint8_t>* bytes_;
  bool loading_;
  bool apply_;
  size_t at_ = 0;
  bool ok_ = true;
};

// IPersistStorage and IUXPersistStorage of an engine control: the
// identity is the control's; the work is its node's.
class PersistSide final : public IPersistStorage, public IPersistStreamInit, public IUXPersistStorage {
 public:
  explicit PersistSide(ControlNode* owner) : owner_(owner) {}
  ControlNode* Owner() const { return owner_; }

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT InitNew(IStorage*) override { return S_OK; }
  HRESULT Load(IStorage* storage) override;
  HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
  HRESULT SaveCompleted(IStorage*) override { return S_OK; }
  HRESULT HandsOffStorage() override { return S_OK; }

  // The "Contents" stream's bytes: the version, then the property map.
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT InitNew() override { return S_OK; }

  HRESULT LoadContent(IStorage* pStg, char* s1, char* s2, char* s3) override;
  HRESULT SaveContent(IStorage* pStg, char* s1, char* s2, char* s3) override;
  HRESULT OnPreSaveContent(IStorage* pStg, char* s1, char* s2, char* s3) override;
  HRESULT OnPostSaveContent(IStorage* pStg, char* s1, char* s2, char* s3) override;
  HRESULT OnPreLoadContent(IStorage* pStg, char* s1, char* s2, char* s3) override;
  HRESULT OnPostLoadContent(IStorage* pStg, char* s1, char* s2, char* s3) override;

  void MarkDirty() { dirty_ = true; }

 private:
  std::vector<uint8_t> ContentBytes() const;

  ControlNode* owner_;
  bool dirty_ = true;
};

// The three texts handed down a save or a load.
struct ContentTexts {
  char* s1;
  char* s2;
  char* s3;
};

// The control's own content, its hooks, its events and then its children,
// as every control saves and loads itself.
HRESULT SaveControlContent(ControlNode& node, IStorage* storage, const ContentTexts& texts);
HRESULT LoadControlContent(ControlNode& node, IStorage* storage, const ContentTexts& texts);
// The children alone, each into the sub-storage of its name.
void SaveChildrenContent(ControlNode& node, IStorage* storage, const ContentTexts& texts);
void LoadChildrenContent(ControlNode& node, IStorage* storage, const ContentTexts& texts);

// A frame's content (s1 is its screen file): the "Version" stream with
// the screen file's last-write time, its placement (when `placement` is
// given) and value, its children. Loading a frame whose screen file
// changed since (or whose "Version" is missing) restores only the value
// and the position: the placement's flags become kPositionOnly and the
// answer is S_FALSE. The placement is kept without `grown`, what the
// frame's texts added to its size at the font of then.
inline constexpr UINT kPositionOnly = 200;
HRESULT SaveFrameContent(ControlNode& node, IStorage* storage, const ContentTexts& texts,
                         WINDOWPLACEMENT* placement, SIZE grown = SIZE{0, 0});
HRESULT LoadFrameContent(ControlNode& node, IStorage* storage, const ContentTexts& texts,
                         WINDOWPLACEMENT* placement);

// The screen name of a screen file: after the last folder separator ('\'
// or '/'; from the start when there is none) up to the last dot; empty
// when no dot follows.
std::string GetFileTitleText(const OLECHAR* path);
// The user's folder, where the state files live below "scr"; bound by
// whoever knows the logged-in user (empty until then: no state is kept).
std::string UserDirectory();
void SetUserDirectory(const std::string& folder);
// "<user folder>\scr\<screen name>.ssv"; empty without a user folder.
std::string GetScreenStatePath(const std::string& screenName);
// The state file of a screen file; empty without a user folder or when
// the file gives no screen name.
std::string StateFileOf(const std::string& screenPath);
// Writes the frame's state file when its window goes; failures are silent
// and a failed write leaves the old file.
void SaveFrameState(ControlNode& frame, const std::string& screenPath);
// The state file of a screen opened for loading, or null when there is
// none or it cannot be read.
IStorage* OpenFrameState(const std::string& screenPath);

}  // namespace ux
