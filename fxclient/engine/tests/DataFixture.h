#pragma once
// Helpers of the data-path tests: records and record sets loaded from an
// element, a consumer that writes down what it is told, and record bytes
// built field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DataObjects.h"
#include "DataRecordset.h"
#include "zb_eng/ReplyLinker.h"

namespace uxtest {

// A record set loaded from `xml` (its "datarecordset" element).
inline CUXDataRecordset* LoadRecordset(const std::string& xml) {
  IUnknown* made = nullptr;
  EXPECT_EQ(CUXDataRecordset::Create(&made), S_OK);
  auto* set = static_cast<CUXDataRecordset*>(static_cast<IUXControl*>(made));
  CComXML doc;
  EXPECT_EQ(doc.parse(xml.c_str()), 1) << xml;
  set->LoadXml(doc.getRoot(), 1);
  return set;
}

// What a consumer was told, one line per call:
// "set kind=<data kind> changed=<0|1> update=<kind>", "removed row=<row>",
// "field len=<n> flag=<f>".
class RecordingConsumer : public ux::ConsumerPart {
 public:
  RecordingConsumer() : ux::ConsumerPart(nullptr) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IUXDataConsumer) return *object = nullptr, E_NOINTERFACE;
    *object = static_cast<IUXDataConsumer*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT OnFieldData(IUXDataFormat*, unsigned char* pData, LONG nLen, LONG nFlag) override {
    calls.push_back("field len=" + std::to_string(nLen) + " flag=" + std::to_string(nFlag));
    last.assign(pData ? reinterpret_cast<char*>(pData) : "", pData ? static_cast<size_t>(nLen) : 0);
    return S_OK;
  }
  HRESULT OnRecordsetData(IUXDataRecordset*, LONG kind, unsigned char* changed, LONG update) override {
    calls.push_back("set kind=" + std::to_string(kind) + " changed=" + (changed ? "1" : "0") +
                    " update=" + std::to_string(update));
    lastChanged = changed;
    return S_OK;
  }
  HRESULT OnRecordRemoved(IUXDataRecordset*, LONG, LONG row) override {
    calls.push_back("removed row=" + std::to_string(row));
    return S_OK;
  }

  ULONG refs = 1;
  std::vector<std::string> calls;
  std::string last;
  unsigned char* lastChanged = nullptr;
};

// Record bytes put together field by field, little-endian as the servers
// send them.
class Bytes {
 public:
  Bytes& Text(const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    data_.insert(data_.end(), field.begin(), field.end());
    return *this;
  }
  template <class T>
  Bytes& Value(T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    data_.insert(data_.end(), raw, raw + sizeof(T));
    return *this;
  }
  unsigned char* data() { return data_.data(); }
  LONG size() const { return static_cast<LONG>(data_.size()); }
  const std::vector<unsigned char>& vector() const { return data_; }

 private:
  std::vector<unsigned char> data_;
};

inline std::string FieldText(const unsigned char* record, size_t offset, size_t width) {
  std::string text(reinterpret_cast<const char*>(record) + offset, width);
  return text.substr(0, text.find('\0'));
}

template <class T>
T FieldValue(const unsigned char* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof(T));
  return value;
}

}  // namespace uxtest

#include <chrono>
#include <filesystem>
#include <functional>

#include "MngData.h"
#include "platform/loader.h"
#include "platform/win.h"

namespace uxtest {

// A linker that writes down the packets it is given: "<hex data> len=<n>
// err=<n> text=<text>".
class FakeLinker : public CUXReplyLinker {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IUXDataBasis && iid != IID_IUXDataLinker) return *object = nullptr, E_NOINTERFACE;
    *object = static_cast<IUXDataLinker*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT OnResponseData(unsigned char*, unsigned char* pData, LONG nDataLen, LONG nErrNo, char* text) override {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (LONG i = 0; pData && i < nDataLen; ++i) hex += std::string{digits[pData[i] >> 4], digits[pData[i] & 15]};
    packets.push_back(hex + " len=" + std::to_string(nDataLen) + " err=" + std::to_string(nErrNo) +
                      " text=" + (text ? text : "<null>"));
    if (onPacket) onPacket();
    return S_OK;
  }

  std::vector<std::string> packets;
  std::function<void()> onPacket;
};

// The stand-in data server as the data manager loads it, with its test
// entries.
class DataServer {
 public:
  DataServer() : module_(Load()) {
    EXPECT_NE(module_, nullptr) << platform::LastLoadError();
    Bind(&setScript_, "TestDataSvr_SetScript");
    Bind(&reset_, "TestDataSvr_Reset");
    Bind(&refuse_, "TestDataSvr_SetRefuse");
    Bind(&journal_, "TestDataSvr_Journal");
    Bind(&log_, "TestDataSvr_Log");
    Bind(&pending_, "TestDataSvr_Pending");
    Bind(&push_, "TestDataSvr_Push");
    reset_();
    setScript_("");
  }
  ~DataServer() {
    reset_();
    platform::FreeModule(module_);
  }

  void Script(const std::string& text) { setScript_(text.c_str()); }
  void Refuse(bool on) { refuse_(on ? 1 : 0); }
  std::vector<std::string> Journal() { return Lines(journal_); }
  std::vector<std::string> Log() { return Lines(log_); }
  void Push(int code, int key, int page, int pages, int error, const std::vector<unsigned char>& body) {
    push_(code, key, page, pages, error, body.data(), static_cast<int>(body.size()));
  }
  // Pumps the thread's messages until every queued reply was handed out;
  // false when they are still there at the deadline.
  bool Drain() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    MSG msg;
    while (std::chrono::steady_clock::now() < deadline) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      if (pending_() == 0) return true;
    }
    return false;
  }

 private:
  // From the module folder, where a test's program folder gets a link to
  // the built library.
  static platform::ModuleHandle Load() {
    const std::filesystem::path here = std::filesystem::path(platform::ModuleFolder()) / "libtestdatasvr.so";
    std::error_code ignored;
    if (!std::filesystem::exists(here))
      std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libtestdatasvr.so", here, ignored);
    return platform::LoadModule("testdatasvr");
  }
  template <class F>
  void Bind(F** slot, const char* name) {
    *slot = reinterpret_cast<F*>(platform::FindExport(module_, name));
    ASSERT_NE(*slot, nullptr) << name;
  }
  static std::vector<std::string> Lines(int (*read)(char*, int)) {
    std::string text(read(nullptr, 0) + 1, '\0');
    read(text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  platform::ModuleHandle module_;
  void (*setScript_)(const char*) = nullptr;
  void (*reset_)() = nullptr;
  void (*refuse_)(int) = nullptr;
  int (*journal_)(char*, int) = nullptr;
  int (*log_)(char*, int) = nullptr;
  int (*pending_)() = nullptr;
  void (*push_)(int, int, int, int, int, const unsigned char*, int) = nullptr;
};

}  // namespace uxtest
