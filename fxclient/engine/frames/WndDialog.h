#pragma once
// The dialog frame ("dialog" screens): a top-level window that paints its
// windowless controls double-buffered, routes the mouse to them, and runs
// modally until a handler or a command button ends it with a result (2
// for Esc). It is the gateway of its screen: names resolve in its scope.
#include <memory>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "platform/com/activeobject.h"
#include "zb_eng/IUXWindow.h"

class CUXWndDialog : public CUXControlImpl<IUXWndDialog> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT GetCtrl(BSTR bsName, IUnknown** ppctl) override;

  // IUXWindow
  HRESULT get_AlphaBlend(LONG* pVal) override { return Get(alpha_, pVal); }
  HRESULT put_AlphaBlend(LONG value) override;
  HRESULT get_DropShadow(VARIANT_BOOL* pVal) override;
  HRESULT put_DropShadow(VARIANT_BOOL value) override;
  HRESULT CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) override;
  HRESULT SetFrameMenu(char* pszMnu) override;

  // IUXGateWay
  HRESULT get_Import(BSTR* pVal) override { return import_.CopyTo(pVal); }
  HRESULT put_Import(BSTR value) override;
  HRESULT get_Virtual(LONG* pVal) override { return Get(virtual_, pVal); }
  HRESULT put_Virtual(LONG value) override {
    virtual_ = value;
    return S_OK;
  }
  HRESULT get_FilePath(BSTR* pVal) override { return filePath_.CopyTo(pVal); }
  HRESULT put_FilePath(BSTR value) override {
    filePath_.Set(value);
    return S_OK;
  }
  HRESULT get_MsgGroup(BSTR* pVal) override { return msgGroup_.CopyTo(pVal); }
  HRESULT put_MsgGroup(BSTR value) override {
    msgGroup_.Set(value);
    return S_OK;
  }
  HRESULT RegistChildGate(IUXGateWay*) override { return S_OK; }
  HRESULT RemoveChildGate(IUXGateWay*) override { return S_OK; }
  HRESULT UpdateExportData(IUXControl*) override { return S_OK; }
  HRESULT SendExportMsg(LONG, void*, IUXGateWay*) override { return E_NOTIMPL; }
  HRESULT RegistUICtrl(IUXControl* pObj, LONG* pnidx) override;
  HRESULT RemoveUICtrl(IUXControl* pObj) override;
  HRESULT UpdateUICtrl(LONG nflag, IUXControl* pObj) override;
  HRESULT QueryFocus(LONG nstart) override;
  HRESULT PreTranslateMsg(MSG* pmsg) override;
  // The control that holds the focus in this dialog, null for none.
  IUXControl* FocusedControl() const { return focused_; }
  HRESULT MakeDragData(void*) override { return E_NOTIMPL; }
  HRESULT GetParentGate(IUXGateWay** pgate) override { return GetGateCtrl(pgate); }
  HRESULT SendDropMsg(void*, IUXGateWay*, IUXControl*, IUXControl*) override { return E_NOTIMPL; }
  HRESULT RegistAnimateCtrl(IUXControl*) override { return S_OK; }
  HRESULT RemoveAnimateCtrl(IUXControl*) override { return S_OK; }
  HRESULT GetChildCtrl(BSTR bsName, IUnknown** ppctl) override;

  // IUXFrameBase
  HRESULT get_MaxWidth(LONG* pVal) override { return Get(limits_[0], pVal); }
  HRESULT put_MaxWidth(LONG value) override { return Set(&limits_[0], value); }
  HRESULT get_MaxHeight(LONG* pVal) override { return Get(limits_[1], pVal); }
  HRESULT put_MaxHeight(LONG value) override { return Set(&limits_[1], value); }
  HRESULT get_MinWidth(LONG* pVal) override { return Get(limits_[2], pVal); }
  HRESULT put_MinWidth(LONG value) override { return Set(&limits_[2], value); }
  HRESULT get_MinHeight(LONG* pVal) override { return Get(limits_[3], pVal); }
  HRESULT put_MinHeight(LONG value) override { return Set(&limits_[3], value); }
  HRESULT SetDockBar(LONG, IUXDockBar*) override { return E_NOTIMPL; }
  HRESULT GetDockBar(IUXDockBar** pbar) override {
    if (pbar) *pbar = nullptr;
    return S_FALSE;
  }
  HRESULT QueryGroupSave(VARIANT_BOOL* psave) override;

  // IUXWndDialog
  HRESULT DoModal(LONG* nRtn) override;
  HRESULT IsModal(LONG* bRtn) override;
  HRESULT EndDialogEx(LONG nId) override;

  HWND HostWindow() override;
  bool IsGateway() const override { return true; }
  void DrawTree(HDC dc) override;

  // The host window's input: mouse at a client point, keys.
  void RouteMouse(UINT message, POINT p);

 private:
  class HostWnd;
  // The dialog as the active object of its frame: messages of the loop.
  class ActiveObject : public IOleInPlaceActiveObject {
   public:
    explicit ActiveObject(CUXWndDialog* dialog) : dialog_(dialog) {}
    HRESULT QueryInterface(const IID& iid, void** object) override { return dialog_->QueryInterface(iid, object); }
    ULONG AddRef() override { return dialog_->AddRef(); }
    ULONG Release() override { return dialog_->Release(); }
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG* message) override { return dialog_->PreTranslateMsg(message); }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }

   private:
    CUXWndDialog* dialog_;
  };
  CUXWndDialog() = default;
  void DestroyHost();
  ~CUXWndDialog() override;
  static HRESULT Get(LONG value, LONG* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT Set(LONG* slot, LONG value) {
    *slot = value;
    return S_OK;
  }
  void GiveBackSelf();

  std::unique_ptr<HostWnd> wnd_;
  ActiveObject active_{this};
  ux::OwnedText import_, filePath_, msgGroup_;
  LONG alpha_ = 255;
  VARIANT_BOOL dropShadow_ = VARIANT_FALSE;
  LONG virtual_ = 0;
  LONG limits_[4] = {-1, -1, -1, -1};
  bool excluded_ = false;
  int modalLoop_ = 1;
  int modal_ = 1;
  LONG result_ = -1;
  bool selfRef_ = false;
  ux::ControlNode* hover_ = nullptr;
  ux::ControlNode* pressed_ = nullptr;
  std::vector<IUXControl*> tabList_;  // the tab order; controls leave it before they go
  size_t nextTab_ = 0;
  IUXControl* focused_ = nullptr;
};
