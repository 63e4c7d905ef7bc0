#pragma once
// The frame manager (UXMngFrame): screen files become frames and controls
// here (CreateFrame, LoadLib, LoadLibEx), with the hooks the configuration
// names in HandlerPtr. The frame registry, activation, screen groups and
// virtual screens are not part of this build and answer E_NOTIMPL.
#include <string>

#include "EngineObject.h"
#include "EventBinding.h"
#include "zb_eng/IUXMngFrame.h"

class CUXMngFrame : public ux::EngineObject<IUXMngFrame> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  UX_IMPLEMENT_DISPATCH(IUXMngFrame)

  HRESULT get_MDIFrame(VARIANT_BOOL* pVal) override;
  HRESULT put_MDIFrame(VARIANT_BOOL) override { return S_OK; }
  HRESULT get_VirScreen(LONG* pVirtNo) override;
  HRESULT put_VirScreen(LONG value) override;
  HRESULT get_MsgRouteType(LONG* pVirtNo) override;
  HRESULT put_MsgRouteType(LONG) override { return S_OK; }
  HRESULT LoadLib(BSTR bstrPath, IUnknown* pOuter, IStorage* pStorage, char* lpszSavFile, char* lpszSavKey,
                  IUnknown** ppObj) override;
  HRESULT LoadLibEx(CComNode* pVoid, IUXContainer* pOuter, IStorage* pStorage, IUXControl** ppObj) override;
  HRESULT CreateFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) override;
  HRESULT SetMainFrame(HWND, IOleInPlaceActiveObject*) override { return E_NOTIMPL; }
  HRESULT GetMainFrame(HWND* phwnd, IUXControl** ppctl) override;
  HRESULT GetCLSID(char* szCtl, GUID* pcls) override;
  HRESULT RegistFrame(HWND, IOleInPlaceActiveObject*) override { return E_NOTIMPL; }
  HRESULT RemoveFrame(HWND) override { return E_NOTIMPL; }
  HRESULT ActiveFrame(HWND) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
  HRESULT LoadScrGroup(BSTR) override { return E_NOTIMPL; }
  HRESULT SaveScrGroup(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT DoModalDlg() override { return E_NOTIMPL; }
  HRESULT GetActiveWnd(HWND* hwnd) override;
  HRESULT GetActiveView(IViewObject** ppView) override;
  HRESULT GetFrameEnum(LONG, LONG, IEnumUnknown**, IUXFrameBase**) override { return E_NOTIMPL; }
  HRESULT RegistFrmBase(HWND, IUXFrameBase*) override { return E_NOTIMPL; }
  HRESULT RemoveFrmBase(HWND) override { return E_NOTIMPL; }
  HRESULT GetFrameBaseEnum(IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT SendSysNotify(LONG, LONG, LONG) override { return S_OK; }
  HRESULT SendExportMsg(IUXGateWay*, void*) override { return E_NOTIMPL; }
  HRESULT ClearScreen(LONG) override { return E_NOTIMPL; }

  // Loads one element and its later siblings into `container` (null for
  // top-level objects); the first object made goes to `first`.
  HRESULT LoadElements(CComNode* element, IUnknown* container, IUnknown** first);

 private:
  CUXMngFrame() = default;
  CLSID ElementClass(CComNode* element);
  // Fires a hook (1200-1203) with the manager first; its result.
  int FireHook(DISPID dispid, std::initializer_list<intptr_t> args);

  ux::EventBindings hooks_;
  int importDepth_ = 0;
  LONG virtualScreen_ = 0;
};
