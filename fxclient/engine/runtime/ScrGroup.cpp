// Virtual screens and screen groups of the frame manager: clearing a
// virtual screen, and the group files that record the open frames of one
// or of every virtual screen (the screen file of each and its saved state)
// and open them again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineHelpers.h"
#include "MngFrame.h"
#include "Persist.h"
#include "platform/mfc/cursor.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "platform/storage.h"
#include "zb_eng/IUXContainer.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/GroupFile.h"
#include "zb_utl/ZBConfig.h"

namespace {

constexpr DWORD kGroupCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Compound files open child streams and storages only with exclusive sharing, so this mode serves
// the root and its children alike.
constexpr DWORD kGroupOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// The result of a load a hook cancelled.
constexpr HRESULT kGroupLoadCancelled = 17;
// SaveScrGroup's answer when the group file cannot be created.
constexpr HRESULT kGroupNotCreated = 29;
// The automatic-trading screen, of which only one may be open.
constexpr const char* kTradingScreen = "FXVMT02F2610.zsx";

// One record of a frame set's "Contents": the name of the frame's state
// storage and its screen file relative to the program folder.
struct GroupRecord {
  char name[8];
  char path[260];
};
static_assert(sizeof(GroupRecord) == 268, "a screen-group record");

// SysAllocStringSjis may yield null; the text is then empty rather than built from a null pointer.
std::u16string GroupName(const std::string& sjis) {
  BSTR wide = SysAllocStringSjis(sjis);
  std::u16string text(wide ? wide : u"", wide ? SysStringLen(wide) : 0);
  SysFreeString(wide);
  return text;
}

// A short write counts as a failure, even when the stream itself reports S_OK.
bool WriteGroupBytes(IStream* stream, const void* data, ULONG size) {
  ULONG written = 0;
  return stream->Write(data, size, &written) == S_OK && written == size;
}

bool ReadGroupBytes(IStream* stream, void* data, ULONG size) {
  ULONG read = 0;
  return stream->Read(data, size, &read) == S_OK && read == size;
}

// Null when the object has no IOleWindow or its GetWindow sets no handle.
HWND FrameWindowOf(IUnknown* object) {
  HWND window = nullptr;
  if (IOleWindow* ole = ux::Query<IOleWindow>(object, IID_IOleWindow)) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

}  // namespace

// Every frame of the virtual screen (of all when negative) is destroyed,
// in activation order.
HRESULT CUXMngFrame::ClearScreen(LONG nVirtNo) {
  // The handles are gathered first, because destroying a window can change frames_ while it is
  // being walked.
  std::vector<HWND> windows;
  for (const FrameEntry& entry : frames_) {
    IUXGateWay* gate = ux::Query<IUXGateWay>(entry.object, IID_IUXGateWay);
    if (!gate) continue;
    LONG screen = 0;
    gate->get_Virtual(&screen);
    gate->Release();
    if (nVirtNo < 0 || screen == nVirtNo) windows.push_back(entry.hwnd);
  }
  // Destroying one window may already have taken a later one with it, hence the check before each.
  for (HWND window : windows)
    if (IsWindow(window)) DestroyWindow(window);
  return S_OK;
}

// Lists each virtual screen that has at least one frame willing to be saved, once, in the order
// the enumeration meets them: frames on screens 2, 1, 2 give {2, 1}.
std::vector<LONG> CUXMngFrame::CollectSavedScreens() {
  std::vector<LONG> screens;
  IEnumUnknown* list = nullptr;
  if (GetFrameEnum(-1, 100, &list, nullptr) != S_OK || !list) return screens;
  // The release sits in the loop's step, so a continue gives the item back too.
  for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release()) {
    IUXFrameBase* frame = ux::Query<IUXFrameBase>(item, IID_IUXFrameBase);
    if (!frame) continue;
    VARIANT_BOOL save = VARIANT_FALSE;
    LONG screen = 0;
    frame->QueryGroupSave(&save);
    frame->get_Virtual(&screen);
    frame->Release();
    if (save && std::find(screens.begin(), screens.end(), screen) == screens.end()) screens.push_back(screen);
  }
  list->Release();
  return screens;
}

// Writes one frame set: a state storage per frame during the walk, then "Contents", whose leading
// count is known only afterwards. Three recorded frames make a stream of 4 + 3 * 268 = 808 bytes.
// True needs every write and the commit to succeed.
bool CUXMngFrame::SaveFrames(IStorage* storage, const std::string& groupPath, LONG screen) {
  const std::string folder = ux::GetModulePath();
  IStream* contents = nullptr;
  if (storage->CreateStream(u"Contents", kGroupCreate, 0, 0, &contents) != S_OK || !contents) return false;
  std::vector<GroupRecord> records;
  IEnumUnknown* list = nullptr;
  int sequence = 1;
  if (GetFrameEnum(screen, 100, &list, nullptr) == S_OK && list) {
    for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release()) {
      IUXFrameBase* frame = ux::Query<IUXFrameBase>(item, IID_IUXFrameBase);
      if (!frame) continue;
      VARIANT_BOOL save = VARIANT_FALSE;
      frame->QueryGroupSave(&save);
      if (!save) {
        frame->Release();
        continue;
      }
      GroupRecord record{};
      // Only single-digit virtual screens fit the name's field.
      char name[32];
      // The first saved frame of screen 2 becomes "FRM2001": seven characters, which with the
      // terminator fill the field exactly.
      std::snprintf(name, sizeof name, "FRM%d%03d", static_cast<int>(screen), sequence);
      std::memcpy(record.name, name, std::min(std::strlen(name), sizeof record.name - 1));
      BSTR wide = nullptr;
      frame->get_FilePath(&wide);
      const std::string path = SjisFromBSTR(wide);
      SysFreeString(wide);
      // A frame without a file path gets no record but still uses up its number, so the names in a
      // set may have gaps.
      if (!path.empty()) {
        // The path below the program folder; one too long for the field
        // is cut at 259 characters.
        const std::string relative = path.size() > folder.size() ? path.substr(folder.size()) : std::string();
        // The folder is cut off by length, and LoadFrames puts it back in front. The zeroed record
        // keeps its last byte as the terminator.
        std::memcpy(record.path, relative.data(), std::min(relative.size(), sizeof record.path - 1));
        // The record is kept before any state is saved: a frame that cannot persist itself, or
        // whose storage cannot be created, is still listed and reopens without state.
        records.push_back(record);
        if (IUXPersistStorage* persist = ux::Query<IUXPersistStorage>(frame, IID_IUXPersistStorage)) {
          IStorage* state = nullptr;
          if (storage->CreateStorage(GroupName(record.name).c_str(), kGroupCreate, 0, 0, &state) == S_OK && state) {
            std::string screenFile = path, group = groupPath, name = record.name;
            persist->SaveContent(state, screenFile.data(), group.data(), name.data());
            state->Release();
          }
          persist->Release();
        }
      }
      frame->Release();
      ++sequence;
    }
    list->Release();
  }
  // A fixed 32-bit count matches what LoadFrames reads, whatever the width of size_t.
  const int32_t count = static_cast<int32_t>(records.size());
  bool written = WriteGroupBytes(contents, &count, sizeof count);
  for (const GroupRecord& record : records) written = written && WriteGroupBytes(contents, &record, sizeof record);
  contents->Release();
  return written && storage->Commit(STGC_OVERWRITE) == S_OK;
}

// A number from 1 up stores that screen's set directly in the root. Zero or less stores a set per
// screen in its own storage, plus the "AllVirtualScreen" list, whose presence tells LoadScrGroup
// which form it has.
HRESULT CUXMngFrame::SaveScrGroup(BSTR bsPath, LONG nVirtNo) {
  const std::string path = SjisFromBSTR(bsPath);
  IStorage* root = nullptr;
  if (path.empty() || StgCreateDocfile(GroupName(path).c_str(), kGroupCreate, 0, &root) != S_OK || !root) {
    if (root) root->Release();
    return kGroupNotCreated;
  }
  if (nVirtNo >= 1) {
    SaveFrames(root, path, nVirtNo);
  } else {
    IStream* all = nullptr;
    if (root->CreateStream(u"AllVirtualScreen", kGroupCreate, 0, 0, &all) == S_OK && all) {
      const std::vector<LONG> screens = CollectSavedScreens();
      for (const LONG screen : screens) {
        IStorage* set = nullptr;
        char name[32];
        // LoadScrGroup rebuilds this name from the listed number, so both formats must stay the
        // same.
        std::snprintf(name, sizeof name, "VirtualScreen_%d", static_cast<int>(screen));
        if (root->CreateStorage(GroupName(name).c_str(), kGroupCreate, 0, 0, &set) == S_OK && set) {
          SaveFrames(set, path, screen);
          set->Release();
        }
      }
      // Screens 1 and 3 give a list of three 32-bit values, 2, 1, 3, beside the storages
      // VirtualScreen_1 and VirtualScreen_3.
      const int32_t count = static_cast<int32_t>(screens.size());
      bool written = WriteGroupBytes(all, &count, sizeof count);
      for (const LONG screen : screens) {
        const int32_t number = static_cast<int32_t>(screen);
        written = written && WriteGroupBytes(all, &number, sizeof number);
      }
      all->Release();
      // A group whose list could not be written keeps the old file.
      if (written) root->Commit(STGC_OVERWRITE);
    }
  }
  root->Release();
  return S_OK;
}

// Replaces the frames of one virtual screen with those of a set. Returns 0 when a hook cancelled a
// load and 1 otherwise, also when "Contents" cannot be opened; the screen has been cleared by
// then.
int CUXMngFrame::LoadFrames(IStorage* storage, const std::string& groupPath, LONG screen) {
  ClearScreen(screen);
  int result = 1;
  IStream* contents = nullptr;
  if (storage->OpenStream(u"Contents", nullptr, kGroupOpen, 0, &contents) != S_OK || !contents) return result;
  int32_t count = 0;
  if (!ReadGroupBytes(contents, &count, sizeof count) || count < 0) count = 0;
  LogTrace("=== Load screen group(%d:ea). (path:%s)", static_cast<int>(count), groupPath.c_str());
  const std::string folder = ux::GetModulePath();
  HWND last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    GroupRecord record{};
    // A damaged or short list ends where its records end.
    if (!ReadGroupBytes(contents, &record, sizeof record)) break;
    // These bytes come from a file and are used as C strings below, so the terminators are forced.
    record.name[sizeof record.name - 1] = '\0';
    record.path[sizeof record.path - 1] = '\0';
    // With an empty path the full name would be the program folder itself.
    if (record.path[0] == '\0') continue;
    const std::string full = folder + record.path;
    // When a trading window is already open, the record is skipped and only the flag is set;
    // otherwise the screen number is noted before the load starts.
    if (full.find(kTradingScreen) != std::string::npos) {
      if (Get_OpenATWnd()) {
        Set_ATGrpFlag(1);
        continue;
      }
      Set_ATVirScrNo(static_cast<int>(screen));
    }
    IStorage* state = nullptr;
    // An empty name or a storage that does not open leaves state null, and the screen is loaded
    // without it.
    if (record.name[0]) storage->OpenStorage(GroupName(record.name).c_str(), nullptr, kGroupOpen, nullptr, 0, &state);
    std::string group = groupPath, name = record.name;
    BSTR wide = SysAllocStringSjis(full);
    IUnknown* object = nullptr;
    // Raised for the LoadLib call alone, so that messages pumped between records do not run under
    // it.
    groupLoading_ = true;
    const HRESULT hr = LoadLib(wide, nullptr, state, group.data(), name.data(), &object);
    groupLoading_ = false;
    SysFreeString(wide);
    if (state) state->Release();
    if (hr == S_OK && object) {
      IUXGateWay* gate = ux::Query<IUXGateWay>(object, IID_IUXGateWay);
      if (HWND window = gate ? FrameWindowOf(object) : nullptr) {
        gate->put_Virtual(screen);
        // Frames of the current virtual screen are shown with an inactive caption, those of
        // another stay hidden until it is their turn.
        if (screen == virtualScreen_) {
          ShowWindow(window, SW_SHOW);
          PostMessage(window, WM_NCACTIVATE, 0, 0);
        } else {
          ShowWindow(window, SW_HIDE);
        }
        last = window;
      }
      if (gate) gate->Release();
    }
    if (object) object->Release();
    // Only a cancel ends the set; after any other failure the next record is tried.
    if (hr == kGroupLoadCancelled) {
      result = 0;
      break;
    }
    ux::PumpMessages(5);
  }
  contents->Release();
  // Only the last frame gets the active caption. It may have been closed while messages were
  // pumped, hence the IsWindow check.
  if (last && IsWindow(last)) PostMessage(last, WM_NCACTIVATE, 1, 0);
  LogTrace("=== Load screen group(%d:ea) OK. (path:%s)", static_cast<int>(count), groupPath.c_str());
  return result;
}

HRESULT CUXMngFrame::LoadScrGroup(BSTR bsPath) {
  const std::string path = SjisFromBSTR(bsPath);
  // A group file that is there but cannot be read whole is refused before
  // any screen closes for it; a missing one (no group saved yet) opens
  // nothing, as before.
  std::error_code missing;
  // The error_code overload does not throw; a path that cannot be examined counts as missing.
  if (!path.empty() && std::filesystem::exists(platform::NativePath(path), missing)) {
    if (const std::string fault = zb_utl::GroupFileFault(path); !fault.empty()) {
      LogError("Screen group refused. (path:%s)", path.c_str());
      MsgBox(nullptr, fault.c_str(), platform::Utf8ToSjis("グループ開く").c_str(), 16);
      return S_FALSE;
    }
  }
  // Set after the refusal above has returned; every path from here on must reach the arrow cursor
  // at the end.
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  IStorage* root = nullptr;
  if (!path.empty() && StgOpenStorage(GroupName(path).c_str(), nullptr, kGroupOpen, nullptr, 0, &root) == S_OK && root) {
    IStream* all = nullptr;
    if (root->OpenStream(u"AllVirtualScreen", nullptr, kGroupOpen, 0, &all) == S_OK && all) {
      int32_t count = 0;
      if (!ReadGroupBytes(all, &count, sizeof count) || count < 0) count = 0;
      for (int32_t i = 0; i < count; ++i) {
        int32_t screen = 0;
        if (!ReadGroupBytes(all, &screen, sizeof screen)) break;
        char name[32];
        std::snprintf(name, sizeof name, "VirtualScreen_%d", static_cast<int>(screen));
        IStorage* set = nullptr;
        // A listed screen whose storage does not open is passed over and keeps its frames, since
        // the clearing happens in LoadFrames.
        if (root->OpenStorage(GroupName(name).c_str(), nullptr, kGroupOpen, nullptr, 0, &set) == S_OK && set) {
          LoadFrames(set, path, screen);
          set->Release();
        }
      }
      all->Release();
    } else {
      // Without the list the set goes to the current virtual screen, not the one it was saved
      // from: a group saved on 3 and loaded on 1 opens on 1. Names such as "FRM3001" still match,
      // because they are read from the records.
      LoadFrames(root, path, virtualScreen_);
    }
    root->Release();
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return S_OK;
}
