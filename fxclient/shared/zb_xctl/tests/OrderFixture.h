#pragma once
// Helpers of the order object's tests: a login in the session store, a
// registry store of the test's own, a counting data manager standing in
// for the engine's, and a host window that writes down message 9145.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/win.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXEngine.h"
#include "zb_shm/ZBShm.h"
#include "zb_xctl/OrderRecords.h"
#include "zb_xctl/ZBFXOrder.h"

namespace xtest {

constexpr char kUser[] = "demo0001";
constexpr char kServerIp[] = "127.0.0.1";
constexpr char kPrivateIp[] = "10.1.2.3";
constexpr char kOperation[] = "OPdemo0001";
constexpr char kAccount[] = "ACC000000001";

// The session id fills its 85 bytes.
inline std::string SessionId() {
  std::string id;
  for (int i = 0; i < 85; ++i) id += static_cast<char>('A' + i % 26);
  return id;
}

inline void StoreLogin() {
  _ST_LOGININFO info{};
  std::memcpy(info.szUserId, kUser, std::strlen(kUser));
  std::memcpy(info.szIpAddress, kServerIp, std::strlen(kServerIp));
  std::memcpy(info.szPrivateIP, kPrivateIp, std::strlen(kPrivateIp));
  std::memcpy(info.szOperationId, kOperation, std::strlen(kOperation));
  const std::string session = SessionId();
  std::memcpy(info.szSessionID, session.data(), session.size());
  std::memcpy(info.szAccountId, kAccount, 12);
  Set_LoginInfo(&info);
}

class RegistryStore : public ::testing::Environment {
 public:
  void SetUp() override {
    const bool memory = std::filesystem::is_directory("/dev/shm");
    store_ = (memory ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
             "/zb_xctl_registry_" + std::to_string(::getpid());
    std::filesystem::remove(store_);
    setenv("QN_REGISTRY_FILE", store_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove(store_); }

 private:
  std::string store_;
};

inline std::string Text(const zb_xctl::Record& r, size_t at, size_t width) {
  std::string text(reinterpret_cast<const char*>(r.data()) + at, width);
  return text.substr(0, text.find('\0'));
}
inline std::string Text(const unsigned char* r, size_t at, size_t width) {
  std::string text(reinterpret_cast<const char*>(r) + at, width);
  return text.substr(0, text.find('\0'));
}
inline bool Zero(const zb_xctl::Record& r, size_t from, size_t to) {
  for (size_t i = from; i < to && i < r.size(); ++i)
    if (r[i]) return false;
  return true;
}

// A data manager that hands no request further and writes each down.
class CountingDataManager : public IUXMngData {
 public:
  struct Sent {
    std::string code;
    std::vector<unsigned char> bytes;
    IUXDataLinker* linker;
  };
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IUXMngData) return *object = nullptr, E_NOINTERFACE;
    *object = static_cast<IUXMngData*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  UX_IMPLEMENT_DISPATCH(IUXMngData)
  HRESULT Connect() override { return S_OK; }
  HRESULT Disconnect() override { return S_OK; }
  HRESULT Load(BSTR) override { return S_OK; }
  HRESULT RegistDataSpec(IUXDataSpec*) override { return S_OK; }
  HRESULT RemoveDataSpec(IUXDataSpec*) override { return S_OK; }
  HRESULT GetDataSpec(BSTR, IUXDataSpec**) override { return S_FALSE; }
  HRESULT GetTRSpec(BSTR, IUXDataSpec**) override { return S_FALSE; }
  HRESULT RequestData(IUXDataLinker* l, BSTR code, unsigned char* data, LONG length) override {
    return RequestDataEx(l, code, data, length, VARIANT_TRUE, VARIANT_FALSE);
  }
  HRESULT RequestDataEx(IUXDataLinker* l, BSTR code, unsigned char* data, LONG length, VARIANT_BOOL,
                        VARIANT_BOOL) override {
    ++requests;
    if (refuse) return S_FALSE;
    if (keep) sent.push_back({SjisFromBSTR(code), std::vector<unsigned char>(data, data + length), l});
    return S_OK;
  }
  HRESULT SendRealClose(IUXDataLinker*, BSTR, BSTR, unsigned char*, LONG) override { return S_OK; }
  HRESULT OnResponseData(BSTR, unsigned char*, unsigned char*, LONG, LONG, LONG, LONG, char*) override {
    return S_OK;
  }
  HRESULT ConvertByte2Str(IUXDataFormat*, unsigned char*, LONG, BSTR*, BSTR*) override { return S_FALSE; }
  HRESULT ConvertStr2Byte(IUXDataFormat*, BSTR, unsigned char*, LONG*) override { return S_FALSE; }
  HRESULT ConvertData(IUXDataFormat*, unsigned char*, LONG, BSTR*, IUXControl*) override { return S_FALSE; }
  HRESULT RemoveLinker(IUXDataLinker* l) override {
    removed.push_back(l);
    return S_OK;
  }
  HRESULT RemoveQryLnk(LONG*, LONG*, LONG) override { return S_OK; }
  HRESULT GetUserDir(unsigned char*, LONG) override { return S_FALSE; }
  HRESULT ImportFuncTbl(LONG**) override { return S_FALSE; }

  void Reset() {
    sent.clear();
    removed.clear();
    refuse = false;
    requests = 0;
  }

  std::vector<Sent> sent;
  std::vector<IUXDataLinker*> removed;
  bool refuse = false;
  bool keep = true;  // false: only count (benchmarks)
  long requests = 0;
};

// The counting data manager as the process's data manager class.
inline CountingDataManager& DataManager() {
  static CountingDataManager manager;
  static COleObjectFactory factory(CLSID_UXMngData, "UXE.UXMngData.1", "UXMngData Class", "zb_xctl_tests",
                                   []() -> IUnknown* { return static_cast<IUXMngData*>(&manager); });
  static const bool registered = factory.UpdateRegistry(TRUE);
  (void)registered;
  return manager;
}

// A reply header as the session hands it over.
inline std::vector<unsigned char> ReplyHeader(int code, int errNo, int key) {
  std::vector<unsigned char> h(76, 0);
  std::memcpy(h.data() + 8, &code, 4);
  std::memcpy(h.data() + 20, &errNo, 4);
  std::memcpy(h.data() + 36, &key, 4);
  return h;
}

// A host window: each 9145 with its notice and the first bytes of lParam
// as they were when the message was handled.
class HostWindow {
 public:
  struct Seen {
    int code, errNo;
    std::string text;                 // error path, or the acceptance text
    std::vector<unsigned char> work;  // working copy (codes above 8100)
    const void* notice;
    LPARAM lParam;
  };
  HostWindow() {
    hwnd = CreateMessageWindow("ZBFXOrderTestHost", "", [this](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      (void)h;
      if (msg != zb_xctl::kOrderMessage) return 0;
      const auto* notice = reinterpret_cast<const zb_xctl::ReplyNotice*>(w);
      Seen seen{notice->nTRCode, notice->nErrNo, {}, {}, notice, l};
      if (notice->nErrNo >= zb_xctl::kErrorPath || notice->nTRCode <= 8100) {
        seen.text = reinterpret_cast<const char*>(l);
        if (notice->nErrNo < zb_xctl::kErrorPath) zb_xctl::FreeAcceptText(l);
      } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(l);
        seen.work.assign(bytes, bytes + 1024);
      }
      seen_.push_back(seen);
      return 0;
    });
  }
  ~HostWindow() { DestroyWindow(hwnd); }
  // Handles what was posted so far.
  const std::vector<Seen>& Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return seen_;
  }
  const std::vector<Seen>& seen() const { return seen_; }
  void Clear() { seen_.clear(); }

  HWND hwnd = nullptr;

 private:
  std::vector<Seen> seen_;
};

}  // namespace xtest
