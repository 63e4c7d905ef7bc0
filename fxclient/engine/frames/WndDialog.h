#pragma once
// The dialog frame ("dialog" screens): a top-level window that paints its
// windowless controls double-buffered, routes the mouse to them, and runs
// modally until a handler or a command button ends it with a result (2
// for Esc). It is the gateway of its screen: names resolve in its scope.
#include <memory>
#include <string>
#include <vector>

#include "DockPlace.h"
#include "GateWay.h"
#include "platform/com/activeobject.h"
#include "zb_eng/IUXWindow.h"

class CUXWndDialog : public CUXGateWayImpl<IUXWndDialog> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;

  // IUXWindow
  HRESULT CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) override;

  // IUXGateWay: Tab moves the focus before the gateway's handling.
  HRESULT PreTranslateMsg(MSG* pmsg) override;

  // IUXFrameBase
  HRESULT get_MaxWidth(LONG* pVal) override { return Get(limits_[0], pVal); }
  HRESULT put_MaxWidth(LONG value) override { return Set(&limits_[0], value); }
  HRESULT get_MaxHeight(LONG* pVal) override { return Get(limits_[1], pVal); }
  HRESULT put_MaxHeight(LONG value) override { return Set(&limits_[1], value); }
  HRESULT get_MinWidth(LONG* pVal) override { return Get(limits_[2], pVal); }
  HRESULT put_MinWidth(LONG value) override { return Set(&limits_[2], value); }
  HRESULT get_MinHeight(LONG* pVal) override { return Get(limits_[3], pVal); }
  HRESULT put_MinHeight(LONG value) override { return Set(&limits_[3], value); }
  HRESULT SetDockBar(LONG hParent, IUXDockBar* pbar) override;
  HRESULT GetDockBar(IUXDockBar** pbar) override;
  HRESULT QueryGroupSave(VARIANT_BOOL* psave) override;

  // IUXWndDialog
  HRESULT DoModal(LONG* nRtn) override;
  HRESULT IsModal(LONG* bRtn) override;
  HRESULT EndDialogEx(LONG nId) override;

  // A frame's content: the screen file's time, the value, the controls.
  HRESULT SaveContent(IStorage* storage, const ux::ContentTexts& texts) override {
    return ux::SaveFrameContent(*this, storage, texts, nullptr);
  }
  HRESULT LoadContent(IStorage* storage, const ux::ContentTexts& texts) override {
    return ux::LoadFrameContent(*this, storage, texts, nullptr);
  }

  HWND OwnWindow() override;
  using CUXGateWayImpl<IUXWndDialog>::WindowMessage;
  void DrawTree(HDC dc) override;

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
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}
  static HRESULT Set(LONG* slot, LONG value) {
    *slot = value;
    return S_OK;
  }
  void GiveBackSelf();
  // What the modal loop does with a message before its window sees it:
  // true when it was taken. A WM_CLOSE to the owner's frame or to the main
  // frame ends the loop; it and what follows it are kept for the loop
  // outside.
  bool ModalMessage(MSG* msg);
  // The WM_CLOSE that ends a modal loop: to the frame that owns the dialog
  // or to the main frame.
  bool EndsModalLoop(const MSG& msg) const;
  // The window with the focus (the dialog's child that holds it, when it
  // lies inside the dialog) is offered key and mouse input as
  // WM_FORWARDMSG; an answer of 1 takes it.
  bool ForwardToFocus(MSG* msg);

  std::unique_ptr<HostWnd> wnd_;
  ActiveObject active_{this};
  LONG limits_[4] = {-1, -1, -1, -1};
  bool excluded_ = false;
  ux::FloatingBar dockBar_;  // the bar floating in the dialog
  int modalLoop_ = 1;
  bool modalRunning_ = false;  // inside DoModal
  int modal_ = 1;
  LONG result_ = -1;
  bool selfRef_ = false;
  // The modal loop runs and offers every message first (the window's own
  // pre-translation stands aside meanwhile).
  bool inLoop_ = false;
  HWND closeOwner_ = nullptr;
  HWND mainFrame_ = nullptr;
  // The WM_CLOSE that ended the loop and what was queued behind it, posted
  // again in their order once the loop is left.
  std::vector<MSG> held_;
};
