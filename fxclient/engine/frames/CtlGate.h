#pragma once
// The gate control: a gateway inside a screen ("export" elements). Names
// inside it are its own, its tab stops come after the enclosing gateway's,
// and Import loads another screen file into it. It is drawn by the window
// of the screen that holds it.
#include "GateWay.h"
#include "zb_eng/IUXCtlGate.h"

class CUXCtlGate : public CUXGateWayImpl<IUXCtlGate> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;

  // IUXWindow: the gate makes no window of its own.
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  // IUXGateWay
  HRESULT put_Import(BSTR value) override;

 private:
  CUXCtlGate() = default;
  ~CUXCtlGate() override;
};
