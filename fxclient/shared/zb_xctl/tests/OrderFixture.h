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
#include "CountingDataManager.h"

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
  // The store's lock file goes too: left behind, one a test program, they
  // pile up in the folder every write of the store looks through.
  void TearDown() override {
    std::filesystem::remove(store_);
    std::filesystem::remove(store_ + ".lock");
  }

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
