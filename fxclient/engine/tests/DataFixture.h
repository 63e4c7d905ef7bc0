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
