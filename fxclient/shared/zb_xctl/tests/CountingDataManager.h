#pragma once
// A data manager standing in for the engine's: it hands no request on and
// writes each down (or only counts them), registered as the process's
// data manager class. Used by the order object's tests and benchmark.
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXEngine.h"

namespace xtest {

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
    last = l;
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
  IUXDataLinker* last = nullptr;  // of the last request taken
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

}  // namespace xtest
