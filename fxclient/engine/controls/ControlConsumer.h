#pragma once
// The consumer side every control has: a field pushed to the control (by a
// record field it is bound to, or by a link item of a data linker) is
// converted by its data type through the data manager and shown with the
// control's output format ("format").
#include "zb_eng/IUXData.h"

namespace ux {

// The data manager of the process (added reference); null when it cannot
// be made.
IUXMngData* DataManager();

class ControlConsumer : public IUXDataConsumer {
 public:
  explicit ControlConsumer(IUXControl* control) : control_(control) {}
  ControlConsumer(const ControlConsumer&) = delete;
  ControlConsumer& operator=(const ControlConsumer&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override { return control_->QueryInterface(iid, object); }
  ULONG AddRef() override { return control_->AddRef(); }
  ULONG Release() override { return control_->Release(); }

  HRESULT SetProvider(IUXDataProvider* pprov) override {
    provider_ = pprov;
    return S_OK;
  }
  HRESULT OnFieldData(IUXDataFormat* pfmt, unsigned char* pData, LONG nLen, LONG) override {
    IUXMngData* manager = DataManager();
    if (!manager) return S_FALSE;
    BSTR format = nullptr;
    control_->get_OutFormat(&format);
    const HRESULT hr = manager->ConvertData(pfmt, pData, nLen, &format, control_);
    SysFreeString(format);
    manager->Release();
    return hr;
  }
  HRESULT OnRecordsetData(IUXDataRecordset*, LONG, unsigned char*, LONG) override { return S_FALSE; }
  HRESULT OnRecordRemoved(IUXDataRecordset*, LONG, LONG) override { return S_FALSE; }

 private:
  IUXControl* control_;
  IUXDataProvider* provider_ = nullptr;
};

}  // namespace ux
