#pragma once
// The two sides every engine control shows to the hosting machinery: the
// container of its children (IUXContainer) and the hosted object its own
// site talks to (IOleObject, the windowless in-place object, the view
// object). Both are parts of the control: their references are the
// control's.
#include <vector>

#include "platform/com/activeobject.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXControl.h"

namespace ux {

class ControlNode;

class ContainerSide final : public IUXContainer {
 public:
  explicit ContainerSide(ControlNode* owner) : owner_(owner) {}
  ContainerSide(const ContainerSide&) = delete;
  ContainerSide& operator=(const ContainerSide&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return S_OK; }
  HRESULT EnumObjects(DWORD flags, IEnumUnknown** objects) override;
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT CreateObject(GUID* pcls, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                       IOleObject** ppObj) override;
  HRESULT CreateObjectEx(char* szCtl, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                         IOleObject** ppObj) override;
  HRESULT OnChangeRect(RECT* prcClip) override;
  HRESULT GetObjectCount(LONG* pCnt) override;
  HRESULT GetInnerRect(RECT* prc) override;
  HRESULT OnCreateContainer() override;

  // The mouse message of the drawing window to the topmost visible,
  // enabled child under the point that takes it: S_OK when one did (its
  // answer in *result), S_FALSE otherwise.
  HRESULT RouteMouseMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // UIDeactivate of the UI-active child, when there is one.
  void DeactivateActiveChild();
  // A key message to the UI-active child: OLE_E_NOTRUNNING when there is
  // none, or it has a window of its own, or it takes no window messages;
  // else what it answered.
  HRESULT ForwardToActiveChild(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A child became UI-active: the one before gives up, and this control
  // becomes UI-active itself unless it is already (only once created).
  void OnChildUIActivate();
  // The UI-active child gave up: so does this control, once created.
  void OnChildUIDeactivate();

  ControlNode* Owner() const { return owner_; }
  // The children's sites in creation order; no references.
  std::vector<IUXSiteObject*> sites;
  // The UI-active child; no reference.
  IOleInPlaceActiveObject* activeChild = nullptr;
  // While set, a site that goes stays in `sites` (the container is
  // tearing its children down and walks the list itself).
  bool lockSites = false;

 private:
  ControlNode* owner_;
};

class OleSide final : public IOleObject,
                      public IOleInPlaceObjectWindowless,
                      public IOleInPlaceActiveObject,
                      public IViewObjectEx {
 public:
  explicit OleSide(ControlNode* owner) : owner_(owner) {}
  OleSide(const OleSide&) = delete;
  OleSide& operator=(const OleSide&) = delete;
  ~OleSide();

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ---- IOleObject ----
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* activeSite, LONG index, HWND parent,
                 const RECT* posRect) override;
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override;
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // ---- IOleWindow, IOleInPlaceObject(Windowless) ----
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(const RECT* posRect, const RECT* clipRect) override;
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  HRESULT GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

  // ---- IOleInPlaceActiveObject ----
  // The accelerator translation is the control's message pre-translation.
  HRESULT TranslateAccelerator(MSG* message) override;
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  // The document window going inactive takes the UI activation away.
  HRESULT OnDocWindowActivate(BOOL activate) override;
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  // ---- IViewObject, IViewObject2, IViewObjectEx ----
  HRESULT Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC drawDC, const RECTL* bounds,
               const RECTL*, ContinueFn, ULONG_PTR) override;
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* target, SIZEL* size) override;
  HRESULT GetRect(DWORD, RECTL*) override { return E_NOTIMPL; }
  HRESULT GetViewStatus(DWORD* status) override;
  HRESULT QueryHitPoint(DWORD aspect, const RECT* bounds, POINT location, LONG closeHint,
                        DWORD* hitResult) override;
  HRESULT QueryHitRect(DWORD, const RECT*, const RECT*, LONG, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, SIZEL*) override {
    return E_NOTIMPL;
  }

  IOleClientSite* Site() const { return site_; }
  ControlNode* Owner() const { return owner_; }

 private:
  ControlNode* owner_;
  IOleClientSite* site_ = nullptr;  // held
};

}  // namespace ux
