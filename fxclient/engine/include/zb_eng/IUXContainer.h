#pragma once
// The hosting of controls: every engine control is a container
// (IUXContainer) that gives each child a site object (IUXSiteObject). The
// site is the child's client, control and in-place site and keeps the
// child's name, its position in the container and its rectangle in the
// window it draws into. Both interfaces are vtable-only: no dispatch.
#include "platform/com/viewobject.h"
#include "zb_eng/UXDispatch.h"

struct IUXContainer;

inline constexpr IID IID_IUXSiteObject = ux::MakeGuid("{F2593E2F-3A95-4D52-8DE8-A575762A7564}");
inline constexpr IID IID_IUXContainer = ux::MakeGuid("{4496DB30-127F-49A5-9662-5B56EC79A7AD}");

struct IUXSiteObject : IUnknown {
  virtual HRESULT get_Name(BSTR* pVal) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  // The position as requested, relative to the container's inner rectangle.
  virtual HRESULT GetPos(POINT* ppt) = 0;
  virtual HRESULT SetPos(LONG x, LONG y) = 0;
  // Creates the child of the class, names it, places it and activates it.
  virtual HRESULT CreateControl(CLSID* pcls, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                                IUXContainer* pContainer) = 0;
  // Places the child against the container's inner rectangle.
  virtual HRESULT Relayout(RECT* prcInner, RECT* prcClip) = 0;
  // The child's rectangle in the coordinates of the drawing window.
  virtual HRESULT GetSiteRect(RECT* prc) = 0;
  virtual HRESULT SetSiteRect(RECT* prc) = 0;
  virtual HRESULT MoveChild(LONG x, LONG y, LONG width, LONG height, RECT* prcClip) = 0;
  virtual HRESULT GetScrollOffset(POINT* ppt) = 0;
  virtual HRESULT SetScrollOffset(LONG x, LONG y) = 0;
  virtual HRESULT GetViewObject(IViewObject** ppView) = 0;
  // Takes the child out of its container and lets it go.
  virtual HRESULT DestroyChild() = 0;
};

struct IUXContainer : IOleContainer {
  virtual HRESULT CreateObject(GUID* pcls, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                               IOleObject** ppObj) = 0;
  // The class of the screen tag `szCtl`, then CreateObject.
  virtual HRESULT CreateObjectEx(char* szCtl, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                                 IOleObject** ppObj) = 0;
  // The container's rectangle changed: its children are laid out again.
  virtual HRESULT OnChangeRect(RECT* prcClip) = 0;
  virtual HRESULT GetObjectCount(LONG* pCnt) = 0;
  // The part of the container its children are placed in, in the
  // coordinates of the drawing window.
  virtual HRESULT GetInnerRect(RECT* prc) = 0;
  // OnCreate of every child, in creation order.
  virtual HRESULT OnCreateContainer() = 0;
};
