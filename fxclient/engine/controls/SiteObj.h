#pragma once
// The site object a container gives each child: at once its client site,
// control site, in-place frame and windowless in-place site, and the
// engine's record of the child (name, position, rectangles). The child
// holds its site and the site holds the child; DestroyChild breaks the
// ring, and the site goes at its last release.
#include <atomic>
#include <string>

#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXControl.h"

namespace ux {
class ControlNode;
}

class CUXSiteObj final : public IOleClientSite,
                         public IOleControlSite,
                         public IUXSiteObject,
                         public IOleInPlaceFrame,
                         public IOleInPlaceSiteWindowless {
 public:
  static CUXSiteObj* Create();

  // ---- IUnknown ----
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  // ---- IOleClientSite ----
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT GetContainer(IOleContainer** container) override;
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return S_OK; }

  // ---- IOleControlSite ----
  HRESULT OnControlInfoChanged() override { return S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch** control) override;
  HRESULT TransformCoords(POINTL*, POINTF*, DWORD) override { return S_OK; }
  HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT OnFocus(BOOL) override { return S_OK; }
  HRESULT ShowPropertyFrame() override { return S_OK; }

  // ---- IUXSiteObject ----
  HRESULT get_Name(BSTR* pVal) override;
  HRESULT put_Name(BSTR value) override;
  HRESULT GetPos(POINT* ppt) override;
  HRESULT SetPos(LONG x, LONG y) override;
  HRESULT CreateControl(CLSID* pcls, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                        IUXContainer* pContainer) override;
  HRESULT Relayout(RECT* prcInner, RECT* prcClip) override;
  HRESULT GetSiteRect(RECT* prc) override;
  HRESULT SetSiteRect(RECT* prc) override;
  HRESULT MoveChild(LONG x, LONG y, LONG width, LONG height, RECT* prcClip) override;
  HRESULT GetScrollOffset(POINT* ppt) override;
  HRESULT SetScrollOffset(LONG x, LONG y) override;
  HRESULT GetViewObject(IViewObject** ppView) override;
  HRESULT DestroyChild() override;

  // ---- IOleWindow (of the in-place site) and the frame ----
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT GetBorder(RECT*) override { return S_OK; }
  HRESULT RequestBorderSpace(const BORDERWIDTHS*) override { return S_OK; }
  HRESULT SetBorderSpace(const BORDERWIDTHS*) override { return S_OK; }
  HRESULT SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  HRESULT InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return S_OK; }
  HRESULT SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT RemoveMenus(HMENU) override { return S_OK; }
  HRESULT SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }
  HRESULT TranslateAccelerator(MSG*, WORD) override { return S_OK; }

  // ---- IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless ----
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override;
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* posRect,
                           RECT* clipRect, OLEINPLACEFRAMEINFO* frameInfo) override;
  HRESULT Scroll(SIZE) override { return S_OK; }
  HRESULT OnUIDeactivate(BOOL) override;
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(const RECT*) override { return S_OK; }
  HRESULT OnInPlaceActivateEx(BOOL*, DWORD) override { return S_OK; }
  HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
  HRESULT RequestUIActivate() override { return S_OK; }
  HRESULT CanWindowlessActivate() override { return S_OK; }
  HRESULT GetCapture() override { return S_OK; }
  HRESULT SetCapture(BOOL capture) override;
  HRESULT GetFocus() override { return S_OK; }
  HRESULT SetFocus(BOOL) override { return S_OK; }
  HRESULT GetDC(const RECT*, DWORD, HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT InvalidateRect(const RECT* rect, BOOL erase) override;
  HRESULT InvalidateRgn(void*, BOOL) override { return S_OK; }
  HRESULT ScrollRect(INT, INT, const RECT*, const RECT*) override { return S_OK; }
  HRESULT AdjustRect(RECT*) override { return S_OK; }
  HRESULT OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The child, its engine interface and its windowless in-place object
  // (null before CreateControl activated it); no references.
  IOleObject* Object() const { return object_; }
  // The child's engine node, found once when the child was made (null for
  // a foreign child): drawing and lookups by name ask for it at every
  // child on every paint and every rate.
  ux::ControlNode* Node() const { return node_; }
  // The child keeps its place but its container clips it anew: its window
  // shows what the clip leaves, its children are clipped anew in turn.
  void ClipAgain(const RECT* prcClip);
  IUXControl* Control() const { return control_; }
  IOleInPlaceObject* InPlaceObject() const { return inPlace_; }
  IUXContainer* Container() const { return container_; }
  // The name in Shift-JIS, kept beside the wide one: lookups by name walk
  // every child's name on each call.
  const std::string& SjisName() const { return sjisName_; }

  // The control that holds the mouse capture for a windowless child.
  static IUnknown* CaptureControl();

  // What fitting the texts moved the control right by and widened it by
  // (ControlNode::FitChildrenToText): the screen file's place and width are
  // the site's less these.
  SIZE fitShift{0, 0}, fitGrow{0, 0};

 private:
  CUXSiteObj() = default;
  ~CUXSiteObj();
  // Out of the container's list (unless it is locked), and no longer its
  // UI-active child.
  void LeaveContainer();
  // The anchoring of the child's style against the inner rectangle.
  RECT Anchored(RECT r, const RECT& inner) const;

  std::atomic<ULONG> refs_{1};
  BSTR name_ = nullptr;
  std::string sjisName_;
  POINT pos_{0, 0};
  POINT scroll_{0, 0};
  RECT rcPos_{0, 0, 0, 0};
  RECT rcClip_{0, 0, 0, 0};
  LONG anchor_ = 0;
  IUXContainer* container_ = nullptr;  // no reference
  IOleObject* object_ = nullptr;       // held
  IUXControl* control_ = nullptr;
  ux::ControlNode* node_ = nullptr;
  IOleInPlaceObject* inPlace_ = nullptr;
  IOleInPlaceActiveObject* active_ = nullptr;
  IViewObject* view_ = nullptr;
};
