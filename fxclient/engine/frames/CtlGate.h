#pragma once
// The gate control: a gateway inside a screen ("export" elements). Names
// inside it are its own, its tab stops come after the enclosing gateway's,
// and Import loads another screen file into it. Placed in a screen it has
// a child window of its own, which draws it and its controls, takes
// their mouse and keys, starts drags of export data and takes drops.
#include <memory>

#include "GateWay.h"
#include "zb_eng/IUXCtlGate.h"

class CUXCtlGate : public CUXGateWayImpl<IUXCtlGate> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;

  // IUXWindow: the gate makes no window of its own.
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  HWND OwnWindow() override;
  bool WindowOfDrawnControls() const override { return true; }
  void MakeOwnWindow(HWND parent, const RECT& pos) override;
  using CUXGateWayImpl<IUXCtlGate>::WindowMessage;

  // IUXGateWay
  HRESULT put_Import(BSTR value) override;

 private:
  class GateWnd;
  CUXCtlGate();
  ~CUXCtlGate() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}
  bool TakesDrops() const override { return true; }
  bool GivesDrags() const override { return true; }
  std::unique_ptr<GateWnd> wnd_;
  ux::DragDropSides dragDrop_{static_cast<IUXCtlGate*>(this)};
};
