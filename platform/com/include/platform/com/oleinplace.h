/*
 * Declares, as pure virtual interfaces and plain structures, the calls that pass between a
 * container and an object embedded in it. The container drives the object through IOleObject and
 * the in-place object interfaces, and the object calls back through the sites the container gives
 * it. From its in-place site the object obtains the frame and document windows, with which it then
 * arranges border space and menus. The extended and windowless interfaces derive from the plain
 * ones, so one implementation can serve callers that know only the base.
 */
#pragma once
// Embedding of objects in a container: the container and its parse
// interface, the embedded object (IOleObject), the client and control
// sites the container gives each object, the frame and UI window of
// in-place activation, the in-place site (plain, extended, windowless) and
// the in-place object (plain, windowless). Methods stand in the order the
// component model fixes for them; their results are the usual HRESULTs.
#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/window.h"

// An object that implements a derived interface has to answer the ids of its bases as well: a
// windowless site is asked for by IID_IOleInPlaceSite and IID_IOleInPlaceSiteEx too.
extern const IID IID_IParseDisplayName;
extern const IID IID_IOleContainer;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleControlSite;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceUIWindow;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleInPlaceSiteEx;
extern const IID IID_IOleInPlaceSiteWindowless;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceObjectWindowless;

using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using HOLEMENU = void*;

// Objects the embedding calls pass along without this layer giving them a
// shape of their own.
struct IBindCtx;
struct IMoniker;
struct IDataObject;
struct IAdviseSink;
struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IDropTarget;

struct POINTL {
  LONG x, y;
};
struct POINTF {
  float x, y;
};
struct SIZEL {
  LONG cx, cy;
};
using BORDERWIDTHS = RECT;
// Counts of menus in the six groups of a shared menu bar, which alternate between the two sides:
// the container fills entries 0, 2 and 4, the object 1, 3 and 5.
struct OLEMENUGROUPWIDTHS {
  LONG width[6];
};
// The caller sets cb to the structure's size before GetWindowContext fills in the rest.
struct OLEINPLACEFRAMEINFO {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  void* haccel;
  UINT cAccelEntries;
};
struct LOGPALETTE;

// Verbs of DoVerb.
constexpr LONG OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_OPEN = -2, OLEIVERB_HIDE = -3,
               OLEIVERB_UIACTIVATE = -4, OLEIVERB_INPLACEACTIVATE = -5;
// Results of in-place and windowless calls.
constexpr HRESULT OLE_E_NOTRUNNING = static_cast<HRESULT>(0x80040005u), E_HANDLE = static_cast<HRESULT>(0x80070006u);

struct IParseDisplayName : IUnknown {
  virtual HRESULT ParseDisplayName(IBindCtx* bindContext, LPOLESTR displayName, ULONG* eaten, IMoniker** moniker) = 0;
};

struct IOleContainer : IParseDisplayName {
  virtual HRESULT EnumObjects(DWORD flags, IEnumUnknown** objects) = 0;
  // Calls are counted, so each TRUE needs its own FALSE.
  virtual HRESULT LockContainer(BOOL lock) = 0;
};

struct IOleClientSite : IUnknown {
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) = 0;
  virtual HRESULT GetContainer(IOleContainer** container) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;
};

struct IOleControlSite : IUnknown {
  virtual HRESULT OnControlInfoChanged() = 0;
  virtual HRESULT LockInPlaceActive(BOOL lock) = 0;
  virtual HRESULT GetExtendedControl(IDispatch** control) = 0;
  // Converts either way: the flags decide which of the two points is read and which is written.
  virtual HRESULT TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) = 0;
  virtual HRESULT TranslateAccelerator(MSG* message, DWORD modifiers) = 0;
  virtual HRESULT OnFocus(BOOL gotFocus) = 0;
  virtual HRESULT ShowPropertyFrame() = 0;
};

struct IOleObject : IUnknown {
  // The object keeps a reference to the site and releases the one it had; null disconnects it.
  // Because site and object may hold each other, this call is what breaks the cycle.
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT SetMoniker(DWORD whichMoniker, IMoniker* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) = 0;
  virtual HRESULT InitFromData(IDataObject* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, IDataObject** data) = 0;
  // Negative verbs are the predefined OLEIVERB values, while zero and above belong to the object,
  // with 0 as its primary verb.
  virtual HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* activeSite, LONG index, HWND parent,
                         const RECT* posRect) = 0;
  virtual HRESULT EnumVerbs(IEnumOLEVERB** verbs) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* userType) = 0;
  // Extents for the content aspect are in units of 0.01 mm, not pixels: one inch is 2540, so 96
  // pixels at 96 dpi are passed as 2540.
  virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
  // Takes the connection number that Advise gave out.
  virtual HRESULT Unadvise(DWORD connection) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** advise) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(LOGPALETTE* palette) = 0;
};

struct IOleInPlaceUIWindow : IOleWindow {
  virtual HRESULT GetBorder(RECT* border) = 0;
  // The four members are thicknesses of strips at each edge, not coordinates: top = 26 with the
  // rest 0 asks for 26 pixels along the upper edge. This call only asks; SetBorderSpace takes the
  // space.
  virtual HRESULT RequestBorderSpace(const BORDERWIDTHS* widths) = 0;
  virtual HRESULT SetBorderSpace(const BORDERWIDTHS* widths) = 0;
  virtual HRESULT SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) = 0;
};

struct IOleInPlaceFrame : IOleInPlaceUIWindow {
  // First step of menu sharing: the container adds its groups, the object adds its own and then
  // calls SetMenu. RemoveMenus comes at the end, before the object destroys the shared menu.
  virtual HRESULT InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS* widths) = 0;
  virtual HRESULT SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) = 0;
  virtual HRESULT RemoveMenus(HMENU shared) = 0;
  virtual HRESULT SetStatusText(LPCOLESTR text) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;
  virtual HRESULT TranslateAccelerator(MSG* message, WORD id) = 0;
};

struct IOleInPlaceSite : IOleWindow {
  // Activation runs in this order: CanInPlaceActivate, OnInPlaceActivate, then OnUIActivate.
  // Deactivation goes back in reverse, OnUIDeactivate before OnInPlaceDeactivate.
  virtual HRESULT CanInPlaceActivate() = 0;
  virtual HRESULT OnInPlaceActivate() = 0;
  virtual HRESULT OnUIActivate() = 0;
  // The frame and document come back referenced, and the object releases them. A null document
  // means that the frame is also the document window.
  virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* posRect,
                                   RECT* clipRect, OLEINPLACEFRAMEINFO* frameInfo) = 0;
  virtual HRESULT Scroll(SIZE extent) = 0;
  virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
  virtual HRESULT OnInPlaceDeactivate() = 0;
  virtual HRESULT DiscardUndoState() = 0;
  virtual HRESULT DeactivateAndUndo() = 0;
  virtual HRESULT OnPosRectChange(const RECT* posRect) = 0;
};

struct IOleInPlaceSiteEx : IOleInPlaceSite {
  virtual HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) = 0;
  virtual HRESULT OnInPlaceDeactivateEx(BOOL noRedraw) = 0;
  virtual HRESULT RequestUIActivate() = 0;
};

// The site of an object without a window of its own: it draws into the
// site's window and asks the site for the capture, the focus and a DC.
struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx {
  virtual HRESULT CanWindowlessActivate() = 0;
  // S_OK means the object has the capture and S_FALSE that it has not. Both are success codes, so
  // compare with S_OK instead of using SUCCEEDED; GetFocus answers in the same way.
  virtual HRESULT GetCapture() = 0;
  virtual HRESULT SetCapture(BOOL capture) = 0;
  virtual HRESULT GetFocus() = 0;
  virtual HRESULT SetFocus(BOOL focus) = 0;
  // Each DC obtained here goes back through ReleaseDC of the same site.
  virtual HRESULT GetDC(const RECT* rect, DWORD flags, HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT InvalidateRect(const RECT* rect, BOOL erase) = 0;
  virtual HRESULT InvalidateRgn(void* region, BOOL erase) = 0;
  virtual HRESULT ScrollRect(INT dx, INT dy, const RECT* scroll, const RECT* clip) = 0;
  virtual HRESULT AdjustRect(RECT* rect) = 0;
  virtual HRESULT OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

struct IOleInPlaceObject : IOleWindow {
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  virtual HRESULT SetObjectRects(const RECT* posRect, const RECT* clipRect) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;
};

// An object without a window: its container hands it the messages of the
// window it draws into.
struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  // S_OK says the message was handled and result holds the answer; S_FALSE leaves the default
  // handling to the container.
  virtual HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
  virtual HRESULT GetDropTarget(IDropTarget** target) = 0;
};
