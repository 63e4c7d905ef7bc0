// The module object of the engine library: its class table, the class
// factories (one kept object per manager class), the registration entries,
// the release of the handler libraries when the engine's last load is
// freed and the write-back of the user configuration when the library
// unloads.
#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mfc/extension.h"
#include "platform/registry.h"
#include "EngineHelpers.h"
#include "EngineObject.h"
#include "MngCfg.h"
#include "MngFrame.h"
#include "MngGDI.h"
#include "MngMenu.h"
#include "CtlGate.h"
#include "WndDialog.h"
#include "WndFrm.h"
#include "WndMClient.h"
#include "WndFlatbar.h"
#include "DockBar.h"
#include "DockPlace.h"
#include "WndMFrm.h"
#include "Controls.h"
#include "CtlGrid.h"
#include "CtlTab.h"
#include "CtlTable.h"
#include "DataLinker.h"
#include "DataRecordset.h"
#include "MngData.h"
#include "InputControls.h"
#include "zb_eng/UXEngine.h"

namespace ux {

namespace {

std::atomic<LONG> g_locks{0};

enum class Kind { Manager, Control };

using Creator = HRESULT (*)(IUnknown** object);

struct ClassEntry {
  const char* name;
  CLSID clsid;
  int script;
  Kind kind;
  int bitmap;
  Creator create;  // null while the class is not part of this build
};

// The classes in registration order; a class gets its creator here when
// its implementation joins the library.
Creator CreatorOf(const CLSID& clsid) {
  if (clsid == CLSID_UXMngCfg) return &CUXMngCfg::Create;
  if (clsid == CLSID_UXMngData) return &CUXMngData::Create;
  if (clsid == CLSID_UXMngGDI) return &CUXMngGDI::Create;
  if (clsid == CLSID_UXMngFrame) return &CUXMngFrame::Create;
  if (clsid == CLSID_UXMngMenu) return &CUXMngMenu::Create;
  if (clsid == CLSID_UXWndDialog) return &CUXWndDialog::Create;
  if (clsid == CLSID_UXWndFrm) return &CUXWndFrm::Create;
  if (clsid == CLSID_UXWndMFrm) return &CUXWndMFrm::Create;
  if (clsid == CLSID_UXWndMClient) return &CUXWndMClient::Create;
  if (clsid == CLSID_UXCtlCell) return &CUXCtlCell::Create;
  if (clsid == CLSID_UXCtlButton) return &CUXCtlButton::Create;
  if (clsid == CLSID_UXCtlTable) return &CUXCtlTable::Create;
  if (clsid == CLSID_UXCtlTab) return &CUXCtlTab::Create;
  if (clsid == CLSID_UXCtlGrid) return &CUXCtlGrid::Create;
  if (clsid == CLSID_UXCtlGate) return &CUXCtlGate::Create;
  if (clsid == CLSID_UXDataRecord) return &CUXDataRecord::Create;
  if (clsid == CLSID_UXDataRecordset) return &CUXDataRecordset::Create;
  if (clsid == CLSID_UXCtlScrollBar) return &CUXCtlScrollBar::Create;
  if (clsid == CLSID_UXCtlCheck) return &CUXCtlCheck::Create;
  if (clsid == CLSID_UXCtlRadio) return &CUXCtlRadio::Create;
  if (clsid == CLSID_UXCtlEdit) return &CUXCtlEdit::Create;
  if (clsid == CLSID_UXCtlCombo) return &CUXCtlCombo::Create;
  if (clsid == CLSID_UXCtlPopup) return &CUXCtlPopup::Create;
  if (clsid == CLSID_UXWndFlatbar) return &CUXWndFlatbar::Create;
  if (clsid == CLSID_UXDockPlace) return &CUXDockPlace::Create;
  if (clsid == CLSID_UXDockBar) return &CUXDockBar::Create;
  if (clsid == CLSID_UXDataLinker) return &CUXDataLinker::Create;
  return nullptr;
}

const std::vector<ClassEntry>& ClassTable() {
#define UX_CLASS_ENTRY(name, guid, script, kind, bitmap) \
  ClassEntry{#name, CLSID_##name, script, Kind::kind, bitmap, CreatorOf(CLSID_##name)},
  static const std::vector<ClassEntry> table{UX_CLASS_TABLE(UX_CLASS_ENTRY)};
#undef UX_CLASS_ENTRY
  return table;
}

// The library's own file, the "%MODULE%" of the registration entries.
std::string ModuleFile() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleFile), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

// Class factory of one class. A manager is made once, on the first
// request, and every later request is answered from it, also with the
// failure of that first creation.
class ClassFactory : public COleObjectFactory {
 public:
  explicit ClassFactory(const ClassEntry& entry)
      : COleObjectFactory(entry.clsid, std::string("UXE.") + entry.name + ".1", std::string(entry.name) + " Class",
                          ModuleFile(), nullptr),
        entry_(entry) {}
  ~ClassFactory() override {
    if (kept_) kept_->Release();
  }

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!entry_.create) return CLASS_E_CLASSNOTAVAILABLE;
    if (entry_.kind != Kind::Manager) {
      IUnknown* made = nullptr;
      const HRESULT hr = entry_.create(&made);
      if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_OUTOFMEMORY;
      const HRESULT query = made->QueryInterface(iid, object);
      made->Release();
      return query;
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!tried_) {
        tried_ = true;
        created_ = entry_.create(&kept_);
        if (SUCCEEDED(created_) && !kept_) created_ = E_OUTOFMEMORY;
      }
    }
    if (FAILED(created_)) return created_;
    return kept_->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    lock ? LockModule() : UnlockModule();
    return S_OK;
  }

  // The kept manager, when it was made.
  IUnknown* Kept() const { return kept_; }

 private:
  const ClassEntry& entry_;
  std::mutex lock_;
  bool tried_ = false;
  HRESULT created_ = S_OK;
  IUnknown* kept_ = nullptr;
};

HRESULT RegisterAppId(bool registering) {
  const std::string appId = "AppID\\" + StringFromGUID(APPID_UXE);
  if (!registering) {
    // The AppID key itself stays: other servers' entries live below it.
    return DeleteClassesRootTree(appId) && DeleteClassesRootTree("AppID\\UXE.DLL") ? S_OK : SELFREG_E_CLASS;
  }
  return SetClassesRootValue(appId, nullptr, "UXE") &&
                 SetClassesRootValue("AppID\\UXE.DLL", "AppID", StringFromGUID(APPID_UXE))
             ? S_OK
             : SELFREG_E_CLASS;
}

HRESULT RegisterClass(const ClassEntry& entry, bool registering, const std::string& module) {
  const std::string clsid = StringFromGUID(entry.clsid);
  const std::string key = "CLSID\\" + clsid;
  const std::string progId = std::string("UXE.") + entry.name;
  const std::string versioned = progId + ".1";
  if (!registering)
    return DeleteClassesRootTree(key) && DeleteClassesRootTree(versioned) && DeleteClassesRootTree(progId)
               ? S_OK
               : SELFREG_E_CLASS;
  const std::string description = std::string(entry.name) + " Class";
  bool ok = SetClassesRootValue(versioned, nullptr, description) &&
            SetClassesRootValue(versioned + "\\CLSID", nullptr, clsid) &&
            SetClassesRootValue(progId, nullptr, description) &&
            SetClassesRootValue(progId + "\\CLSID", nullptr, clsid) &&
            SetClassesRootValue(progId + "\\CurVer", nullptr, versioned) &&
            SetClassesRootValue(key, nullptr, description) && SetClassesRootValue(key, "AppID", StringFromGUID(APPID_UXE)) &&
            SetClassesRootValue(key + "\\ProgID", nullptr, versioned) &&
            SetClassesRootValue(key + "\\VersionIndependentProgID", nullptr, progId) &&
            SetClassesRootValue(key + "\\Programmable", nullptr, "") &&
            SetClassesRootValue(key + "\\InprocServer32", nullptr, module) &&
            SetClassesRootValue(key + "\\InprocServer32", "ThreadingModel", "Apartment") &&
            SetClassesRootValue(key + "\\TypeLib", nullptr, StringFromGUID(LIBID_UXELib));
  if (ok && entry.kind == Kind::Control) {
    // OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST
    ok = SetClassesRootValue(key + "\\Control", nullptr, "") &&
         SetClassesRootValue(key + "\\ToolboxBitmap32", nullptr, module + ", " + std::to_string(entry.bitmap)) &&
         SetClassesRootValue(key + "\\MiscStatus", nullptr, "0") &&
         SetClassesRootValue(key + "\\MiscStatus\\1", nullptr, "131473") &&
         SetClassesRootValue(key + "\\Version", nullptr, "1.0");
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

// One per process, made when the library loads. When it unloads, the user
// configuration is written back: the configuration manager is asked for
// (and so made and loaded, when nobody asked before).
class EngineModule {
 public:
  EngineModule() {
    for (const ClassEntry& entry : ClassTable()) factories_.push_back(std::make_unique<ClassFactory>(entry));
  }
  ~EngineModule() {
    if (ClassFactory* factory = Find(CLSID_UXMngCfg)) {
      IUXMngCfg* config = nullptr;
      if (SUCCEEDED(factory->CreateInstance(nullptr, IID_IUXMngCfg, reinterpret_cast<void**>(&config)))) {
        config->WriteConfig();
        config->Release();
      }
    }
  }

  // The program is done with the engine (its screens are gone): the frame
  // manager's hooks and the engine's holds on handler libraries go, so
  // each library is freed now unless a binding still left names it. The
  // managers stay until the library unloads.
  void Release() {
    ClassFactory* factory = Find(CLSID_UXMngFrame);
    IUXMngFrame* frames = nullptr;
    if (factory && factory->Kept() &&
        SUCCEEDED(factory->Kept()->QueryInterface(IID_IUXMngFrame, reinterpret_cast<void**>(&frames))) && frames) {
      static_cast<CUXMngFrame*>(frames)->ReleaseHooks();
      frames->Release();
    }
    ReleaseHandlerModules();
  }

  ClassFactory* Find(const CLSID& clsid) {
    for (auto& factory : factories_)
      if (factory->GetClassID() == clsid) return factory.get();
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<ClassFactory>> factories_;
};

EngineModule& Module() {
  static EngineModule module;
  return module;
}

// Made at load, so the class factories are in the process before the first
// CoCreateInstance.
[[maybe_unused]] EngineModule& g_loaded = Module();

}  // namespace

IUnknown* CreateEngineObject(const CLSID& clsid) {
  if (clsid == CLSID{}) return nullptr;
  IUnknown* object = nullptr;
  for (const ClassEntry& entry : ClassTable()) {
    if (entry.clsid != clsid || entry.kind != Kind::Control || !entry.create) continue;
    if (SUCCEEDED(entry.create(&object)) && object) return object;
    break;
  }
  const HRESULT created =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (FAILED(created) || !object) {
    // The line names the class in the eleven parts of its CLSID, as the
    // engine's log has always written it (no closing parenthesis).
    const uint8_t* b = clsid.Data4;
    LogError("create com object fail. (CLSID:%x,%x,%x,%x,%x,%x,%x,%x,%x,%x,%x", static_cast<unsigned>(clsid.Data1),
             static_cast<unsigned>(clsid.Data2), static_cast<unsigned>(clsid.Data3), b[0], b[1], b[2], b[3], b[4], b[5],
             b[6], b[7]);
  }
  return object;
}

void LockModule() { ++g_locks; }
void UnlockModule() { --g_locks; }
LONG ModuleLockCount() { return g_locks.load(); }

}  // namespace ux

extern "C" {

// Called by the loader: the last load of the engine freed releases it.
BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) ux::Module().Release();
  return TRUE;
}

// The registration's hundreds of keys reach the store in one write.
HRESULT DllRegisterServer() {
  platform::RegistryBatch batch;
  const std::string module = ux::ModuleFile();
  HRESULT hr = ux::RegisterAppId(true);
  for (const auto& entry : ux::ClassTable()) {
    if (FAILED(hr)) return hr;
    hr = ux::RegisterClass(entry, true, module);
  }
  if (FAILED(hr)) return hr;
  if (FAILED(RegisterTypeLib(LIBID_UXELib, 1, 0, "UXELib", module))) return SELFREG_E_TYPELIB;
  return batch.Commit() ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer() {
  platform::RegistryBatch batch;
  const std::string module = ux::ModuleFile();
  HRESULT hr = S_OK;
  for (const auto& entry : ux::ClassTable()) {
    hr = ux::RegisterClass(entry, false, module);
    if (FAILED(hr)) return hr;
  }
  UnRegisterTypeLib(LIBID_UXELib, 1, 0);
  hr = ux::RegisterAppId(false);
  if (FAILED(hr)) return hr;
  return batch.Commit() ? hr : SELFREG_E_CLASS;
}

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ux::ClassFactory* factory = ux::Module().Find(clsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow() { return ux::ModuleLockCount() == 0 ? S_OK : S_FALSE; }
}
