#pragma once
// What the order screens' benchmarks share: a program folder of their own
// (the installation copied, a temporary registry store, the order modules
// and the stand-in data server beside it), the data manager connected to
// that server, symbols of the master, the keys of the requests the server
// took, and whether posted work is still waiting.
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineHelpers.h"
#include "MngData.h"
#include "platform/loader.h"
#include "platform/win.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/UXEngine.h"
#include "zb_shm/ZBShm.h"

namespace benchscreens {

// The program folder, made in the constructor and removed in the destructor.
struct Home {
  std::filesystem::path root;
  std::string bin;
  explicit Home(const std::string& name) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(QN_FX_HOME, root, fs::copy_options::recursive);
    setenv("QN_REGISTRY_FILE", (root / "registry").c_str(), 1);
    bin = platform::ModuleFolder();
    for (const char* file : {"libtestdatasvr.so", "libscrorder.so", "libzb_ctl.so", "libscrinfo.so", "libzb_xctl.so"}) {
      std::error_code ignored;
      fs::create_symlink(fs::path(bin) / file, root / file, ignored);
    }
    platform::SetModuleFolder(root.string());
    DllRegisterServer();
    platform::ModuleHandle order = platform::LoadModule("zb_xctl.dll");
    if (auto reg = order ? reinterpret_cast<HRESULT (*)()>(platform::FindExport(order, "DllRegisterServer")) : nullptr)
      reg();
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
  ~Home() {
    platform::SetModuleFolder(bin);
    std::filesystem::remove_all(root);
  }
};

// The data manager on the stand-in server; requests take keys after `firstKey`.
inline CUXMngData* Connect(LONG firstKey) {
  auto* manager = static_cast<CUXMngData*>(ux::DataManager());
  manager->LoadDLL("testdatasvr");
  manager->Connect();
  ux::BindTraceFunction(nullptr);  // no log file in the timing
  CUXMngData::SetLastDataKey(firstKey);
  return manager;
}

inline IUXControl* Named(IUXControl* scope, const char* name) {
  if (!scope) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  scope->GetCtrl(wide, &found);
  SysFreeString(wide);
  IUXControl* control = nullptr;
  if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (found) found->Release();
  if (control) control->Release();  // the screen holds it
  return control;
}

inline std::string TextOf(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Text(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

inline void AddSymbol(const char* code, char decimals) {
  std::vector<_ST_FXCODE>* master = nullptr;
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtr(&master);
  Get_VxCodePtrEx(&shown);
  _ST_FXCODE r{};
  r.szMarketDivision[0] = '3';
  std::memcpy(r.szCode, code, strnlen(code, sizeof r.szCode - 1));
  std::memcpy(r.szDisplayName, code, strnlen(code, sizeof r.szDisplayName - 1));
  std::memcpy(r.szTradeUnit, "00010000", 8);
  r.szDecPoint[0] = decimals;
  r.szPrcUnit[0] = '1';
  master->push_back(r);
  shown->push_back(r);
}

// The key of the last request of `code` that the stand-in server took.
inline LONG LastKeyOf(const char* code) {
  auto journal = reinterpret_cast<int (*)(char*, int)>(
      platform::FindExport(platform::LoadModule("testdatasvr"), "TestDataSvr_Journal"));
  std::vector<char> lines(1 << 16, 0);
  if (journal) journal(lines.data(), static_cast<int>(lines.size()) - 1);
  const std::string prefix = std::string(code) + " ";
  LONG key = 0;
  for (const char* at = lines.data(); (at = std::strstr(at, prefix.c_str())) != nullptr; at += prefix.size())
    if (at == lines.data() || at[-1] == '\n') key = std::atol(at + prefix.size());
  return key;
}

inline bool QueueWaiting() {
  pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}


}  // namespace benchscreens
