// Hosting of controls: the site object, the container side and the hosted
// object side of every engine control.
#include "Hosting.h"
#include "EventSource.h"

#include <algorithm>
#include <memory>

#include "ControlImpl.h"
#include "ControlServices.h"
#include "EngineHelpers.h"
#include "Input.h"
#include "MngGDI.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "SiteObj.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"

namespace {

using ux::Query;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 0, 0};
  return r;
}

// A child that has a window of its own takes its keys and its focus there.
// An engine control counts only once its window exists; a foreign one by
// the window interface it answers.
bool Windowed(IUnknown* child) {
  if (ux::ControlNode* node = ux::NodeOf(child)) return node->OwnWindow() != nullptr;
  auto* windowed = Query<IUXWindow>(child, IID_IUXWindow);
  if (windowed) windowed->Release();
  return windowed != nullptr;
}

// The site object behind a site of a container's list (or of a control's
// own site): every one is a site object its container made in
// CreateObject, so no type test is needed on the paths that walk them for
// every paint and every look-up by name.
CUXSiteObj* SiteOf(IUXSiteObject* site) { return static_cast<CUXSiteObj*>(site); }

// How the controls of this thread are being drawn: the windows' own
// painting (their off-screen buffers, the tab buttons they draw through
// their view objects) or a picture taken from outside through a view
// object, where each control meets its "onpreview" handler first.
thread_local int g_windowPaints = 0;
thread_local int g_outsideDraws = 0;

}  // namespace

ux::WindowPaintScope::WindowPaintScope() { ++g_windowPaints; }
ux::WindowPaintScope::~WindowPaintScope() { --g_windowPaints; }
bool ux::DrawnFromOutside() { return g_outsideDraws > 0; }

// ---------------------------------------------------------------- site ----

CUXSiteObj* CUXSiteObj::Create() { return new CUXSiteObj; }

IUnknown* CUXSiteObj::CaptureControl() { return ux::Input().capture; }

CUXSiteObj::~CUXSiteObj() {
  LeaveContainer();
  SysFreeString(name_);
}

ULONG CUXSiteObj::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CUXSiteObj::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite)
    *object = static_cast<IOleClientSite*>(this);
  else if (iid == IID_IOleControlSite)
    *object = static_cast<IOleControlSite*>(this);
  else if (iid == IID_IUXSiteObject)
    *object = static_cast<IUXSiteObject*>(this);
  else if (iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx || iid == IID_IOleInPlaceSiteWindowless ||
           iid == IID_IOleWindow)
    *object = static_cast<IOleInPlaceSiteWindowless*>(this);
  else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow)
    *object = static_cast<IOleInPlaceFrame*>(this);
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

void CUXSiteObj::LeaveContainer() {
  auto* side = dynamic_cast<ux::ContainerSide*>(container_);
  container_ = nullptr;
  if (!side) return;
  if (!side->lockSites) std::erase(side->sites, static_cast<IUXSiteObject*>(this));
  if (active_ && side->activeChild == active_) side->activeChild = nullptr;
}

HRESULT CUXSiteObj::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return S_OK;
}

HRESULT CUXSiteObj::GetContainer(IOleContainer** container) {
  if (!container) return E_POINTER;
  *container = container_;
  if (container_) container_->AddRef();
  return S_OK;
}

HRESULT CUXSiteObj::GetExtendedControl(IDispatch** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  if (!object_) return E_NOINTERFACE;
  return object_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(control));
}

HRESULT CUXSiteObj::get_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = name_ ? SysAllocStringLen(name_, SysStringLen(name_)) : nullptr;
  return S_OK;
}

HRESULT CUXSiteObj::put_Name(BSTR value) {
  if (value == name_) return S_OK;
  BSTR copy = value ? SysAllocStringLen(value, SysStringLen(value)) : nullptr;
  SysFreeString(name_);
  name_ = copy;
  sjisName_ = copy ? SjisFromBSTR(copy) : std::string();
  return S_OK;
}

HRESULT CUXSiteObj::GetPos(POINT* ppt) {
  if (!ppt) return E_POINTER;
  *ppt = pos_;
  return S_OK;
}

HRESULT CUXSiteObj::SetPos(LONG x, LONG y) {
  pos_ = POINT{x, y};
  return S_OK;
}

HRESULT CUXSiteObj::CreateControl(CLSID* pcls, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                                  IUXContainer* pContainer) {
  if (!pContainer || !pcls) return E_FAIL;
  container_ = pContainer;
  IUnknown* made = ux::CreateEngineObject(*pcls);
  if (!made) return E_FAIL;
  object_ = Query<IOleObject>(made, IID_IOleObject);
  made->Release();
  if (!object_) return E_FAIL;
  node_ = ux::NodeOf(object_);
  put_Name(bsName);
  object_->SetClientSite(this);
  SetPos(left, top);
  RECT inner{};
  container_->GetInnerRect(&inner);
  const LONG x = left + inner.left, y = top + inner.top;
  rcPos_ = RECT{x, y, x + width, y + height};
  rcClip_ = rcPos_;
  const HRESULT hr = object_->DoVerb(OLEIVERB_SHOW, nullptr, this, 0, nullptr, &rcPos_);
  if (SUCCEEDED(hr) && !node_) ux::GiveColorScheme(object_);
  if (SUCCEEDED(hr)) {
    // Looked up once and kept without references: the child lives as long
    // as this site holds it.
    active_ = Query<IOleInPlaceActiveObject>(object_, IID_IOleInPlaceActiveObject);
    inPlace_ = Query<IOleInPlaceObject>(object_, IID_IOleInPlaceObject);
    control_ = Query<IUXControl>(object_, IID_IUXControl);
    view_ = Query<IViewObject>(object_, IID_IViewObject);
    for (IUnknown* kept : {static_cast<IUnknown*>(active_), static_cast<IUnknown*>(inPlace_),
                           static_cast<IUnknown*>(control_), static_cast<IUnknown*>(view_)})
      if (kept) kept->Release();
  }
  return hr;
}

RECT CUXSiteObj::Anchored(RECT r, const RECT& inner) const {
  LONG flags = anchor_;
  if (control_) control_->get_Style(&flags);
  if ((flags & 0xFF) <= 3 || !container_) return r;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  if (flags & NCS_POSRIGHT) {
    r.left = inner.right - width;
  } else if (flags & NCS_POSHCENTER) {
    r.left = inner.left + (inner.right - inner.left) / 2 - width / 2;
  }
  r.right = r.left + width;
  if (flags & NCS_POSBOTTOM) {
    r.top = inner.bottom - height;
  } else if (flags & NCS_POSVCENTER) {
    r.top = inner.top + (inner.bottom - inner.top) / 2 - height / 2;
  }
  r.bottom = r.top + height;
  if (flags & NCS_EXTRIGHT) r.right = inner.right;
  if (flags & NCS_EXTBOTTOM) r.bottom = inner.bottom;
  return r;
}

HRESULT CUXSiteObj::Relayout(RECT* prcInner, RECT* prcClip) {
  if (!inPlace_ || !prcInner) return S_OK;
  const LONG left = prcInner->left + pos_.x - scroll_.x, top = prcInner->top + pos_.y - scroll_.y;
  RECT r{left, top, left + (rcPos_.right - rcPos_.left), top + (rcPos_.bottom - rcPos_.top)};
  r = Anchored(r, *prcInner);
  const RECT clip = prcClip ? Intersection(r, *prcClip) : r;
  // A new clip alone matters to a child with a window of its own, which
  // shows only that part.
  const bool changed = !SameRect(r, rcPos_) || !SameRect(clip, rcClip_);
  rcPos_ = r;
  rcClip_ = clip;
  if (changed) inPlace_->SetObjectRects(&rcPos_, &rcClip_);
  return S_OK;
}

void CUXSiteObj::ClipAgain(const RECT* prcClip) {
  ux::ControlNode* node = Node();
  if (!inPlace_ || !node) return;
  const RECT clip = prcClip ? Intersection(rcPos_, *prcClip) : rcPos_;
  if (SameRect(clip, rcClip_)) return;
  rcClip_ = clip;
  if (node->OwnWindow()) inPlace_->SetObjectRects(&rcPos_, &rcClip_);
  else node->ClipChildrenAgain(&rcClip_);
}

HRESULT CUXSiteObj::GetSiteRect(RECT* prc) {
  if (!prc) return E_POINTER;
  *prc = rcPos_;
  return S_OK;
}

HRESULT CUXSiteObj::SetSiteRect(RECT* prc) {
  if (prc) rcPos_ = *prc;
  return S_OK;
}

HRESULT CUXSiteObj::MoveChild(LONG x, LONG y, LONG width, LONG height, RECT* prcClip) {
  RECT inner{0, 0, 0, 0};
  if (container_) container_->GetInnerRect(&inner);
  if (!inPlace_) return S_OK;
  const LONG left = inner.left + x - scroll_.x, top = inner.top + y - scroll_.y;
  rcPos_ = RECT{left, top, left + width, top + height};
  SetPos(x, y);
  // Without a clip of its own the child shows within its container's
  // inner rectangle, as the container's layout clips it.
  const bool laidOut = inner.right > inner.left && inner.bottom > inner.top;
  rcClip_ = prcClip ? *prcClip : laidOut ? Intersection(rcPos_, inner) : rcPos_;
  inPlace_->SetObjectRects(&rcPos_, &rcClip_);
  return S_OK;
}

HRESULT CUXSiteObj::GetScrollOffset(POINT* ppt) {
  if (!ppt) return E_POINTER;
  *ppt = scroll_;
  return S_OK;
}

HRESULT CUXSiteObj::SetScrollOffset(LONG x, LONG y) {
  scroll_ = POINT{x, y};
  return S_OK;
}

HRESULT CUXSiteObj::GetViewObject(IViewObject** ppView) {
  if (!ppView) return E_POINTER;
  *ppView = view_;
  if (view_) view_->AddRef();
  return S_OK;
}

HRESULT CUXSiteObj::DestroyChild() {
  AddRef();  // the child's release may let the last reference to this site go
  // The control leaves the lists of its gateways, which hold no reference,
  // while it can still find them: its tab order (a composite's parts were
  // never in it) and the animated controls.
  if (control_ && control_->IsStyleEx(NCE_COMPOSITE) != S_OK) {
    IUXGateWay* gate = nullptr;
    if (control_->GetGateCtrl(&gate) == S_OK && gate) {
      gate->RemoveUICtrl(control_);
      gate->Release();
    }
  }
  if (control_ && control_->IsStyleEx(NCE_ANIMATE) == S_OK) control_->Modify_StyleEx(NCE_ANIMATE, 0);
  LeaveContainer();
  if (IUXWindow* window = object_ ? Query<IUXWindow>(object_, IID_IUXWindow) : nullptr) {
    HWND hwnd = nullptr;
    if (IOleWindow* ole = Query<IOleWindow>(object_, IID_IOleWindow)) {
      ole->GetWindow(&hwnd);
      ole->Release();
    }
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    window->Release();
  }
  IOleObject* object = object_;
  object_ = nullptr;
  node_ = nullptr;
  control_ = nullptr;
  inPlace_ = nullptr;
  active_ = nullptr;
  view_ = nullptr;
  if (object) object->Release();
  Release();
  return S_OK;
}

HRESULT CUXSiteObj::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  auto* side = dynamic_cast<ux::ContainerSide*>(container_);
  if (!side) return E_FAIL;
  if (HWND own = side->Owner()->OwnWindow()) {
    *window = own;
    return S_OK;
  }
  if (IUXSiteObject* up = side->Owner()->Site()) {
    if (auto* outer = SiteOf(up)) return outer->GetWindow(window);
  }
  return E_FAIL;
}

HRESULT CUXSiteObj::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  auto* side = dynamic_cast<ux::ContainerSide*>(container_);
  if (!side) return S_OK;
  if (!side->activeChild) side->Owner()->Repaint();
  side->activeChild = object;
  return S_OK;
}

// A windowed child takes the focus in its own window: its container is
// not made UI-active for it.
HRESULT CUXSiteObj::OnUIActivate() {
  if (!object_ || Windowed(object_)) return S_OK;
  if (auto* side = dynamic_cast<ux::ContainerSide*>(container_)) side->OnChildUIActivate();
  return S_OK;
}

HRESULT CUXSiteObj::OnUIDeactivate(BOOL) {
  if (auto* side = dynamic_cast<ux::ContainerSide*>(container_)) side->OnChildUIDeactivate();
  return S_OK;
}

HRESULT CUXSiteObj::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow**, RECT* posRect, RECT* clipRect,
                                     OLEINPLACEFRAMEINFO* frameInfo) {
  if (frame) {
    *frame = this;
    AddRef();
  }
  if (posRect) *posRect = rcPos_;
  if (clipRect) *clipRect = rcClip_;
  if (frameInfo) *frameInfo = OLEINPLACEFRAMEINFO{20, 0, nullptr, nullptr, 0};
  return S_OK;
}

HRESULT CUXSiteObj::SetCapture(BOOL capture) {
  HWND window = nullptr;
  if (GetWindow(&window) != S_OK || !window) return S_FALSE;
  IUnknown*& held = ux::Input().capture;
  if (capture) {
    if (held != object_) {
      held = object_;
      ::SetCapture(window);
    }
  } else {
    held = nullptr;
    ::ReleaseCapture();
  }
  return S_OK;
}

HRESULT CUXSiteObj::GetDC(const RECT*, DWORD, HDC* dc) {
  if (dc) *dc = nullptr;
  HWND window = nullptr;
  if (GetWindow(&window) == S_OK && window && dc) {
    if (CDC* cdc = CWnd::FromHandle(window)->GetDC()) *dc = cdc->GetSafeHdc();
  }
  return S_OK;
}

HRESULT CUXSiteObj::ReleaseDC(HDC dc) {
  HWND window = nullptr;
  if (GetWindow(&window) == S_OK && window && dc) CWnd::FromHandle(window)->ReleaseDC(CDC::FromHandle(dc));
  return S_OK;
}

HRESULT CUXSiteObj::InvalidateRect(const RECT* rect, BOOL erase) {
  if (!container_) return S_OK;
  HWND window = nullptr;
  if (GetWindow(&window) == S_OK && window) ::InvalidateRect(window, rect, erase);
  return S_OK;
}

HRESULT CUXSiteObj::OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND window = nullptr;
  GetWindow(&window);
  const LRESULT r = window ? DefWindowProcA(window, message, wParam, lParam) : 0;
  if (result) *result = r;
  return S_OK;
}

// ----------------------------------------------------------- container ----

namespace ux {

HRESULT ContainerSide::QueryInterface(const IID& iid, void** object) {
  return owner_->Control()->QueryInterface(iid, object);
}
ULONG ContainerSide::AddRef() { return owner_->Control()->AddRef(); }
ULONG ContainerSide::Release() { return owner_->Control()->Release(); }

HRESULT ContainerSide::EnumObjects(DWORD, IEnumUnknown** objects) {
  if (!objects) return E_POINTER;
  std::vector<IUnknown*> list(sites.begin(), sites.end());
  *objects = CreateEnumUnknown(list);
  return S_OK;
}

HRESULT ContainerSide::CreateObject(GUID* pcls, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                                    IOleObject** ppObj) {
  if (ppObj) *ppObj = nullptr;
  CUXSiteObj* site = CUXSiteObj::Create();
  if (site->CreateControl(pcls, bsName, left, top, width, height, this) != S_OK) {
    // The user learns why the control is missing; a child that was made
    // but did not activate goes with its site.
    const std::string reason = GetLastErrorText();
    MessageBoxA(nullptr, reason.c_str(), nullptr, MB_OK);
    site->DestroyChild();
    site->Release();
    return S_FALSE;
  }
  sites.push_back(site);
  if (ppObj) {
    IDispatch* control = nullptr;
    if (site->GetExtendedControl(&control) == S_OK && control) {
      control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(ppObj));
      control->Release();
    } else if (site->Object()) {
      site->Object()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(ppObj));
    }
  }
  // The child holds its site from here on.
  site->Release();
  return S_OK;
}

HRESULT ContainerSide::CreateObjectEx(char* szCtl, BSTR bsName, LONG left, LONG top, LONG width, LONG height,
                                      IOleObject** ppObj) {
  if (ppObj) *ppObj = nullptr;
  CLSID clsid{};
  if (IUXMngFrame* frames = FrameManager()) {
    frames->GetCLSID(szCtl, &clsid);
    frames->Release();
  }
  return CreateObject(&clsid, bsName, left, top, width, height, ppObj);
}

HRESULT ContainerSide::OnChangeRect(RECT* prcClip) { return owner_->LayoutChildren(prcClip); }

HRESULT ContainerSide::GetObjectCount(LONG* pCnt) {
  if (!pCnt) return E_POINTER;
  *pCnt = static_cast<LONG>(sites.size());
  return S_OK;
}

HRESULT ContainerSide::GetInnerRect(RECT* prc) {
  if (!prc) return E_POINTER;
  *prc = owner_->InnerRect();
  return S_OK;
}

HRESULT ContainerSide::OnCreateContainer() {
  const std::vector<IUXSiteObject*> list = sites;
  for (IUXSiteObject* site : list)
    if (CUXSiteObj* s = SiteOf(site); s && s->Control()) s->Control()->OnCreate();
  return S_OK;
}

void ContainerSide::DeactivateActiveChild() {
  if (!activeChild) return;
  IOleInPlaceActiveObject* child = activeChild;
  if (auto* inPlace = Query<IOleInPlaceObject>(child, IID_IOleInPlaceObject)) {
    inPlace->UIDeactivate();
    inPlace->Release();
  }
  // A child that gave up is no longer the active one, whatever it told.
  if (activeChild == child) activeChild = nullptr;
}

HRESULT ContainerSide::ForwardToActiveChild(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!activeChild || Windowed(activeChild)) return OLE_E_NOTRUNNING;
  auto* windowless = Query<IOleInPlaceObjectWindowless>(activeChild, IID_IOleInPlaceObjectWindowless);
  if (!windowless) return OLE_E_NOTRUNNING;
  const HRESULT hr = windowless->OnWindowMessage(msg, wParam, lParam, result);
  windowless->Release();
  return hr;
}

void ContainerSide::OnChildUIActivate() {
  if (owner_->Control()->IsState(NST_CREATED) != S_OK) return;
  DeactivateActiveChild();
  if (owner_->IsUIActive()) return;
  owner_->UIActivate();
  owner_->Repaint();
}

void ContainerSide::OnChildUIDeactivate() {
  if (owner_->Control()->IsState(NST_CREATED) != S_OK || !owner_->IsUIActive()) return;
  owner_->uiActive_ = false;
  DeactivateActiveChild();
}

namespace {

// A mouse point of `msg` in the client coordinates of `from` moved into
// those of `to`: a child drawing in a window of its own (a hosted screen
// part) lays its controls out in that window, while the mouse reaches it
// through the window that hosts it. The wheel's point is the screen's and
// stays as it is.
LPARAM MouseLParamIn(HWND from, HWND to, UINT msg, LPARAM lParam) {
  if (!from || !to || from == to || msg == WM_MOUSEWHEEL) return lParam;
  POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  MapWindowPoints(from, to, &p, 1);
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

}  // namespace

HRESULT ContainerSide::RouteMouseMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const std::vector<IUXSiteObject*> list = sites;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    CUXSiteObj* site = SiteOf(*it);
    if (!site || !site->Object()) continue;
    auto* view = Query<IViewObjectEx>(site->Object(), IID_IViewObjectEx);
    if (!view) continue;
    view->Release();
    if (IUXControl* control = site->Control();
        control && (control->IsState(NST_VISIBLE) != S_OK || control->IsState(NST_DISABLE) == S_OK))
      continue;
    RECT bounds{};
    site->GetSiteRect(&bounds);
    const POINT p{static_cast<LONG>(lParam & 0xFFFF), static_cast<LONG>((lParam >> 16) & 0xFFFF)};
    DWORD hit = HITRESULT_OUTSIDE;
    if (view->QueryHitPoint(DVASPECT_CONTENT, &bounds, p, 0, &hit) != S_OK || hit != HITRESULT_HIT) continue;
    auto* windowless = Query<IOleInPlaceObjectWindowless>(site->Object(), IID_IOleInPlaceObjectWindowless);
    if (!windowless) continue;
    LRESULT r = 100;
    ControlNode* child = site->Node();
    HWND own = child ? child->OwnWindow() : nullptr;
    windowless->OnWindowMessage(msg, wParam, own ? MouseLParamIn(hwnd, own, msg, lParam) : lParam, &r);
    windowless->Release();
    if (r != 100) {
      if (result) *result = r;
      return S_OK;
    }
  }
  return S_FALSE;
}

// -------------------------------------------------------- hosted object ----

OleSide::~OleSide() {
  if (site_) site_->Release();
}

HRESULT OleSide::QueryInterface(const IID& iid, void** object) {
  return owner_->Control()->QueryInterface(iid, object);
}
ULONG OleSide::AddRef() { return owner_->Control()->AddRef(); }
ULONG OleSide::Release() { return owner_->Control()->Release(); }

HRESULT OleSide::SetClientSite(IOleClientSite* site) {
  if (site) site->AddRef();
  if (site_) site_->Release();
  site_ = site;
  return S_OK;
}

HRESULT OleSide::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = site_;
  if (site_) site_->AddRef();
  return S_OK;
}

// Every verb that shows the control places it at the site's rectangle;
// only OLEIVERB_UIACTIVATE makes it the UI-active child of its container.
HRESULT OleSide::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT* posRect) {
  if (verb == OLEIVERB_HIDE) return owner_->Control()->ShowControl(VARIANT_FALSE);
  if (!owner_->OwnWindow() && posRect) {
    HWND parent = nullptr;
    if (auto* site = Query<IOleInPlaceSiteWindowless>(site_, IID_IOleInPlaceSiteWindowless)) {
      site->GetWindow(&parent);
      site->Release();
    }
    if (parent) owner_->MakeOwnWindow(parent, *posRect);
  }
  if (posRect) owner_->SetObjectRects(*posRect, nullptr);
  if (verb == OLEIVERB_UIACTIVATE) return owner_->UIActivate();
  return S_OK;
}

HRESULT OleSide::GetExtent(DWORD, SIZEL* size) {
  if (!size) return E_POINTER;
  const RECT r = owner_->HostRect();
  *size = SIZEL{r.right - r.left, r.bottom - r.top};
  return S_OK;
}

HRESULT OleSide::GetMiscStatus(DWORD, DWORD* status) {
  if (status) *status = 0;
  return S_OK;
}

HRESULT OleSide::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = owner_->OwnWindow();
  if (*window) return S_OK;
  if (auto* site = Query<IOleInPlaceSiteWindowless>(site_, IID_IOleInPlaceSiteWindowless)) {
    site->GetWindow(window);
    site->Release();
  }
  return *window ? S_OK : E_HANDLE;
}

HRESULT OleSide::InPlaceDeactivate() { return S_OK; }

HRESULT OleSide::UIDeactivate() { return owner_->UIDeactivate(); }

HRESULT OleSide::TranslateAccelerator(MSG* message) {
  return owner_->Control()->PreTranslateMsg(message) == S_OK ? S_OK : S_FALSE;
}

HRESULT OleSide::OnDocWindowActivate(BOOL activate) { return activate ? S_OK : owner_->UIDeactivate(); }

HRESULT OleSide::SetObjectRects(const RECT* posRect, const RECT* clipRect) {
  if (!posRect) return E_POINTER;
  return owner_->SetObjectRects(*posRect, clipRect);
}

HRESULT OleSide::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT answer = result ? *result : 100;
  const bool taken = owner_->ProcessWindowlessMessage(owner_->HostWindow(), message, wParam, lParam, &answer);
  if (result) *result = answer;
  return taken ? S_OK : S_FALSE;
}

HRESULT OleSide::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDC, const RECTL*, const RECTL*,
                      ContinueFn, ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT || !drawDC) return E_INVALIDARG;
  const bool outside = g_windowPaints == 0;
  if (outside) ++g_outsideDraws;
  owner_->DrawTree(drawDC);
  if (outside) --g_outsideDraws;
  return S_OK;
}

HRESULT OleSide::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) { return GetExtent(aspect, size); }

HRESULT OleSide::GetViewStatus(DWORD* status) {
  if (!status) return E_POINTER;
  *status = 0;
  return S_OK;
}

HRESULT OleSide::QueryHitPoint(DWORD aspect, const RECT* bounds, POINT p, LONG, DWORD* hitResult) {
  if (!bounds || !hitResult) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_INVALIDARG;
  const bool inside = p.x >= bounds->left && p.x < bounds->right && p.y >= bounds->top && p.y < bounds->bottom;
  *hitResult = inside ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

// --------------------------------------------------------- the node ----

IUXSiteObject* ControlNode::Site() const {
  IOleClientSite* client = ole_.Site();
  return client ? dynamic_cast<CUXSiteObj*>(client) : nullptr;
}

ControlNode* ControlNode::Container() const {
  auto* site = dynamic_cast<CUXSiteObj*>(ole_.Site());
  auto* side = site ? dynamic_cast<ux::ContainerSide*>(site->Container()) : nullptr;
  return side ? side->Owner() : nullptr;
}

std::vector<ControlNode::Child> ControlNode::Children() const {
  std::vector<Child> children;
  for (IUXSiteObject* s : container_.sites) {
    CUXSiteObj* site = SiteOf(s);
    ControlNode* node = site ? site->Node() : nullptr;
    if (!node) continue;
    children.push_back(Child{site->SjisName(), node});
  }
  return children;
}

HRESULT ControlNode::CreateChild(const CLSID& clsid, const std::string& name, LONG left, LONG top, LONG width,
                                 LONG height, IUnknown** made) {
  if (made) *made = nullptr;
  CLSID cls = clsid;
  BSTR wide = SysAllocStringSjis(name);
  IOleObject* object = nullptr;
  const HRESULT hr = container_.CreateObject(&cls, wide, left, top, width, height, &object);
  SysFreeString(wide);
  if (made) *made = object;
  else if (object) object->Release();
  return hr;
}

void ControlNode::RenameChild(ControlNode* child, const std::string& name) {
  if (IUXSiteObject* site = child ? child->Site() : nullptr) {
    BSTR wide = SysAllocStringSjis(name);
    site->put_Name(wide);
    SysFreeString(wide);
  }
}

void ControlNode::ReleaseChildren() {
  DropScrollBars();
  container_.lockSites = true;
  const std::vector<IUXSiteObject*> list = container_.sites;
  ++ReleasingChildren();
  for (IUXSiteObject* site : list) site->DestroyChild();
  --ReleasingChildren();
  container_.sites.clear();
  container_.lockSites = false;
}

HWND ControlNode::HostWindow() {
  if (HWND own = OwnWindow()) return own;
  ControlNode* up = Container();
  return up ? up->HostWindow() : nullptr;
}

bool ControlNode::ShownThroughContainers() {
  bool shown = Control()->IsState(NST_VISIBLE) == S_OK;
  for (ControlNode* up = Container(); shown && up && !up->OwnWindow(); up = up->Container())
    shown = up->Control()->IsState(NST_VISIBLE) == S_OK;
  return shown;
}

// The scroll bars' strips are left out: the bars are anchored against the
// inside edges and move themselves into the strips.
RECT ControlNode::InnerRect() {
  RECT inner = FullInnerRect();
  const LONG thickness = (m_pVScroll || m_pHScroll) ? GetSystemValue(3) : 0;
  if (m_pVScroll) inner.right -= thickness;
  if (m_pHScroll) inner.bottom -= thickness;
  return inner;
}

HRESULT ControlNode::SetObjectRects(const RECT& pos, const RECT* clip) {
  HWND own = OwnWindow();
  // A window inside containers without windows of their own (a tab's
  // page, a panel) is not clipped by a parent window: it shows only the
  // part their inner rectangles give it (those laid out), as a windowless
  // control is drawn, so that it does not paint over a container's frame.
  if (own && Container() && !Container()->OwnWindow()) {
    RECT shown = clip ? Intersection(pos, *clip) : pos;
    for (ControlNode* up = Container(); up && !up->OwnWindow(); up = up->Container()) {
      const RECT inner = up->InnerRect();
      if (inner.right > inner.left && inner.bottom > inner.top) shown = Intersection(shown, inner);
    }
    const RECT inWindow{shown.left - pos.left, shown.top - pos.top, shown.right - pos.left, shown.bottom - pos.top};
    const RECT whole{0, 0, pos.right - pos.left, pos.bottom - pos.top};
    if (!windowShownGiven_ || !SameRect(inWindow, windowShown_) || !SameRect(whole, windowWhole_)) {
      ClipWindow(own, pos, &shown);
      windowShown_ = inWindow;
      windowWhole_ = whole;
      windowShownGiven_ = true;
    }
  }
  if (SameRect(pos, rect_)) {
    // In place already, a control without a window of its own may be
    // clipped anew (its container grew around it): what its children show
    // follows, their windows' parts with it.
    if (!own) ClipChildrenAgain(clip);
    return S_OK;
  }
  if (own) {
    // The window's new size reaches the control as WM_SIZE, which lays
    // the children out; its place is kept here.
    rect_ = RECT{pos.left, pos.top, pos.left + (rect_.right - rect_.left), pos.top + (rect_.bottom - rect_.top)};
    SetWindowPos(own, nullptr, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
  }
  rect_ = pos;
  RECT copy = clip ? *clip : RECT{};
  return container_.OnChangeRect(clip ? &copy : nullptr);
}

void ControlNode::ClipChildrenAgain(const RECT* clip) {
  const RECT inner = InnerRect();
  RECT childClip = (!clip || OwnWindow()) ? inner : Intersection(inner, *clip);
  const std::vector<IUXSiteObject*> list = container_.sites;
  for (IUXSiteObject* site : list) SiteOf(site)->ClipAgain(&childClip);
}

HRESULT ControlNode::LayoutChildren(const RECT* clip) {
  if (Control()->IsState(NST_VISIBLE) != S_OK) return S_OK;
  RECT inner = InnerRect();
  RECT childClip = (!clip || OwnWindow()) ? inner : Intersection(inner, *clip);
  OnRectChanged();
  const std::vector<IUXSiteObject*> list = container_.sites;
  for (IUXSiteObject* site : list) site->Relayout(&inner, &childClip);
  if (Control()->IsStyle(NCS_VSCROLL | NCS_HSCROLL | NCS_AUTOVSCROLL | NCS_AUTOHSCROLL) == S_OK) CalcScrollBars();
  return S_OK;
}

namespace {

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= 0x020D; }
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= 0x0109; }

}  // namespace

bool ControlNode::ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  IUXControl* self = Control();
  if (self->IsState(NST_VISIBLE) != S_OK) {
    *result = 100;
    return false;
  }
  if (IsMouseMessage(msg)) {
    if (msg == WM_MOUSEWHEEL && hwnd && hwnd == OwnWindow()) {
      // The wheel comes to the window with screen coordinates; the
      // children are hit, and handed the message, in the window's.
      POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      ScreenToClient(hwnd, &p);
      lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    if (IUnknown* capture = Input().capture) {
      if (NodeOf(capture) == this) {
        *result = OnMouseMessage(hwnd, msg, wParam, lParam);
        return true;
      }
      auto* windowless = Query<IOleInPlaceObjectWindowless>(capture, IID_IOleInPlaceObjectWindowless);
      if (!windowless) return false;
      // The control holding the mouse takes the point in the window it lies in.
      ControlNode* holder = NodeOf(capture);
      HWND host = holder ? holder->HostWindow() : nullptr;
      const HRESULT hr = windowless->OnWindowMessage(msg, wParam, MouseLParamIn(hwnd, host, msg, lParam), result);
      windowless->Release();
      return hr == S_OK;
    }
    LRESULT routed = 100;
    if (container_.RouteMouseMessage(hwnd, msg, wParam, lParam, &routed) == S_OK) {
      *result = routed;
      return true;
    }
    // A locked control neither highlights nor clicks.
    if (self->IsState(NST_DISABLE | NST_LOCKEVENT) == S_OK) return false;
    *result = OnMouseMessage(hwnd, msg, wParam, lParam);
    return true;
  }
  if (IsKeyMessage(msg) && (uiActive_ || (hwnd && hwnd == OwnWindow()))) {
    if (!HasKeyboardFocus()) {
      const HRESULT hr = container_.ForwardToActiveChild(hwnd, msg, wParam, lParam, result);
      if (hr != OLE_E_NOTRUNNING) return hr == S_OK;
    }
    if (self->IsState(NST_DISABLE) == S_OK) return false;
    const LRESULT handled = OnKeyMessage(hwnd, msg, wParam, lParam);
    if (!handled) return false;
    *result = handled;
    return true;
  }
  return false;
}

HRESULT ControlNode::UIActivate() {
  IUXControl* self = Control();
  self->AddRef();
  if (HWND window = HostWindow()) ::SetFocus(window);
  container_.DeactivateActiveChild();
  Repaint();
  if (self->IsState(NST_TABSTOP) == S_OK && !container_.activeChild) {
    IUXGateWay* gate = nullptr;
    if (self->GetGateCtrl(&gate) == S_OK && gate) {
      gate->UpdateUICtrl(200, self);
      gate->Release();
    }
  }
  if (!uiActive_) {
    uiActive_ = true;
    if (auto* site = dynamic_cast<CUXSiteObj*>(ole_.Site())) {
      site->AddRef();
      site->OnUIActivate();
      site->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(&ole_), nullptr);
      site->Release();
    }
  }
  self->Release();
  return S_OK;
}

HRESULT ControlNode::UIDeactivate() {
  container_.DeactivateActiveChild();
  Repaint();
  if (!uiActive_) return S_OK;
  uiActive_ = false;
  if (auto* site = dynamic_cast<CUXSiteObj*>(ole_.Site())) {
    site->AddRef();
    site->SetActiveObject(nullptr, nullptr);
    site->OnUIDeactivate(FALSE);
    site->Release();
  }
  return S_OK;
}

// Nothing outside the control is drawn, nor anything of a control that
// lies outside what the DC paints.
void ControlNode::DrawTree(HDC dc) {
  if (Control()->IsState(NST_VISIBLE) != S_OK) return;
  CDC* target = CDC::FromHandle(dc);
  // A control with a window of its own draws into that window's client area.
  RECT bounds = HostRect();
  if (HWND own = OwnWindow()) GetClientRect(own, &bounds);
  if (!target->RectVisible(&bounds)) return;
  const int saved = target->SaveDC();
  if (!OwnWindow()) {
    target->IntersectClipRect(&bounds);
    ClipToOutline(target, bounds);
  }
  if (!DrawnByPreviewHandler(dc, bounds)) DrawSelf(dc, bounds);
  if (!container_.sites.empty()) {
    const int outer = target->SaveDC();
    const RECT inner = InnerRect();
    target->IntersectClipRect(&inner);
    DrawChildren(dc);
    target->RestoreDC(outer);
  }
  DrawFocusCue(dc, bounds);
  target->RestoreDC(saved);
}

// The skin's window background and text colours, in that order, for an
// object not of the engine that draws its own content (a web page).
void GiveColorScheme(IOleObject* object) {
  COLORREF background = 0, text = 0;
  if (!object || !LookupColor("window", &background) || !LookupColor("text", &text)) return;
  BackgroundAndTextScheme scheme(background, text);
  object->SetColorScheme(scheme.Palette());
}

void ControlNode::TellForeignChildrenTheColours() {
  for (IUXSiteObject* each : container_.sites) {
    const auto* site = static_cast<CUXSiteObj*>(each);
    if (!site->Node()) GiveColorScheme(site->Object());
  }
}

SIZE ControlNode::OwnFitGrow() const {
  const auto* own = static_cast<const CUXSiteObj*>(Site());
  return own ? own->fitGrow : SIZE{0, 0};
}

void ControlNode::FitChildrenToText() {
  struct Placed {
    CUXSiteObj* site;
    RECT designed;  // the screen file's, in the inner rectangle
    SIZE grow, shift;
    bool anchoredX, anchoredY;
    // Stretched to the container's right (bottom) edge: it follows the
    // container there and asks it for no room of its own.
    bool stretchedX, stretchedY;
  };
  std::vector<Placed> placed;
  // What an earlier fit added to this control is not room the screen
  // file gave.
  const SIZE ownGrow = OwnFitGrow();
  SIZE want = PlacesChildrenItself() ? FitPlacedChildren(ownGrow) : SIZE{0, 0};
  if (!PlacesChildrenItself()) {
    // A stretched child that asks for room spans, as the screen file
    // meant it, the inner rectangle less what a fit added to it (its own
    // rectangle may not be laid out yet: a tab's page just added).
    const RECT inner = InnerRect();
    const SIZE designedInner{Width(inner) - ownGrow.cx, Height(inner) - ownGrow.cy};
    for (IUXSiteObject* each : container_.sites) {
      auto* site = static_cast<CUXSiteObj*>(each);
      ControlNode* node = site->Node();
      IUXControl* control = site->Control();
      if (!node || !control) continue;
      LONG style = 0;
      control->get_Style(&style);
      POINT pos{};
      RECT r{};
      site->GetPos(&pos);
      site->GetSiteRect(&r);
      // A control placed against an edge of its container follows that
      // edge; a window of its own draws its content itself, unless it only
      // draws the engine's controls inside it (a gate), which grow.
      // (one stretched to an edge moves along but keeps that edge).
      const bool anchoredX = (style & (NCS_POSRIGHT | NCS_POSHCENTER)) != 0;
      const bool anchoredY = (style & (NCS_POSBOTTOM | NCS_POSVCENTER)) != 0;
      const bool stays = node->OwnWindow() != nullptr && !node->WindowOfDrawnControls() && !ChildWindowsFollowText();
      const bool stretchedX = (style & NCS_EXTRIGHT) && !StretchedChildrenAskRoom();
      const bool stretchedY = (style & NCS_EXTBOTTOM) && !StretchedChildrenAskRoom();
      const bool growsX = !stays && !anchoredX && !stretchedX;
      const bool growsY = !stays && !anchoredY && !stretchedY;
      const LONG left = pos.x - site->fitShift.cx, top = pos.y - site->fitShift.cy;
      RECT designed{left, top, left + Width(r) - site->fitGrow.cx, top + Height(r) - site->fitGrow.cy};
      if (style & NCS_EXTRIGHT && !stretchedX) designed.right = std::max(left, designedInner.cx);
      if (style & NCS_EXTBOTTOM && !stretchedY) designed.bottom = std::max(top, designedInner.cy);
      placed.push_back(Placed{site, designed, SIZE{growsX ? node->fitWant_.cx : 0, growsY ? node->fitWant_.cy : 0},
                              SIZE{0, 0}, anchoredX, anchoredY, stretchedX, stretchedY});
    }
  }
  // Each control moves along by the growth of those left of it on its
  // rows, and down by the growth of those above it in its columns.
  for (Placed& p : placed) {
    for (const Placed& q : placed) {
      if (&q == &p) continue;
      const RECT &a = p.designed, &b = q.designed;
      if (!p.anchoredX && q.grow.cx > 0 && b.right <= a.left && b.top < a.bottom && a.top < b.bottom)
        p.shift.cx += q.grow.cx;
      if (!p.anchoredY && q.grow.cy > 0 && b.bottom <= a.top && b.left < a.right && a.left < b.right)
        p.shift.cy += q.grow.cy;
    }
  }
  RECT designedEdge{0, 0, 0, 0}, newEdge{0, 0, 0, 0};
  for (const Placed& p : placed) {
    if (!p.stretchedX) {
      designedEdge.right = std::max(designedEdge.right, p.designed.right);
      newEdge.right = std::max(newEdge.right, p.designed.right + p.shift.cx + p.grow.cx);
    }
    if (!p.stretchedY) {
      designedEdge.bottom = std::max(designedEdge.bottom, p.designed.bottom);
      newEdge.bottom = std::max(newEdge.bottom, p.designed.bottom + p.shift.cy + p.grow.cy);
    }
    CUXSiteObj* site = p.site;
    if (p.shift.cx == site->fitShift.cx && p.shift.cy == site->fitShift.cy && p.grow.cx == site->fitGrow.cx &&
        p.grow.cy == site->fitGrow.cy)
      continue;
    site->fitShift = p.shift;
    site->fitGrow = p.grow;
    site->MoveChild(p.designed.left + p.shift.cx, p.designed.top + p.shift.cy, Width(p.designed) + p.grow.cx,
                    Height(p.designed) + p.grow.cy, nullptr);
  }
  if (!placed.empty()) {
    const RECT inner = InnerRect();
    want = SIZE{std::max<LONG>(0, newEdge.right - std::max(Width(inner) - ownGrow.cx, designedEdge.right)),
                std::max<LONG>(0, newEdge.bottom - std::max(Height(inner) - ownGrow.cy, designedEdge.bottom))};
  }
  TextFit fit;
  if (MeasureText(&fit)) {
    if (fit.needWidth > 0) want.cx = std::max(want.cx, fit.needWidth - (fit.boxWidth - ownGrow.cx));
    want.cy = std::max(want.cy, fit.needHeight - (fit.boxHeight - ownGrow.cy));
  }
  fitWant_ = want;
}

void ControlNode::FitAgainUpToTheScreen() {
  ControlNode* screen = nullptr;
  for (ControlNode* node = this; node; node = node->Container()) {
    node->FitChildrenToText();
    screen = node;
  }
  if (screen) screen->TakeTheRoomTextsAsk();
}

// A text drawn under a shown child that covers its middle is not seen
// (the caption text of a bar that its content covers while docked).
bool ControlNode::TextUnderChildren() {
  RECT r = HostRect();
  if (HWND own = OwnWindow()) GetClientRect(own, &r);
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  for (const Child& c : Children()) {
    if (c.node->Control()->IsState(NST_VISIBLE) != S_OK) continue;
    RECT cover = c.node->HostRect();
    if (HWND window = c.node->OwnWindow(); window && OwnWindow()) {
      // A child window covers where it lies in this control's window.
      GetWindowRect(window, &cover);
      POINT corners[2] = {{cover.left, cover.top}, {cover.right, cover.bottom}};
      ScreenToClient(OwnWindow(), &corners[0]);
      ScreenToClient(OwnWindow(), &corners[1]);
      cover = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    if (Inside(cover, middle)) return true;
  }
  return false;
}

// Where a text that fits its box is still not seen whole: its box past the
// edge of the window it is drawn in (a box that grew beyond a bar that did
// not), or the text under a child drawn over it (an item's close button);
// "" when it is seen whole.
std::string ControlNode::TextHiddenAt(const TextFit& fit) {
  if (fit.textRight <= fit.textLeft || OwnWindow()) return "";
  // What the windows it lies in show of the host, in the host's client
  // coordinates: a window shows its children within its client area. A
  // screen inside the main window's screen area ends the walk: where the
  // user places it in that area is no cut of its texts.
  if (HWND host = HostWindow()) {
    RECT shown{};
    GetClientRect(host, &shown);
    for (HWND outer = host; outer && (GetWindowLongPtrA(outer, GWL_STYLE) & WS_CHILD) &&
                            !(GetWindowLongPtrA(outer, GWL_EXSTYLE) & WS_EX_MDICHILD);) {
      outer = GetParent(outer);
      if (!outer) break;
      RECT client{};
      GetClientRect(outer, &client);
      POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
      ClientToScreen(outer, &corners[0]);
      ClientToScreen(outer, &corners[1]);
      ScreenToClient(host, &corners[0]);
      ScreenToClient(host, &corners[1]);
      shown.left = std::max(shown.left, corners[0].x);
      shown.right = std::min(shown.right, corners[1].x);
    }
    // The text itself past the edge, or its box so far that less room
    // shows after the text than before it (a button's border and margin
    // cut off): a long box whose text stands well inside shows it whole.
    const RECT box = HostRect();
    if (box.left < shown.right &&
        (fit.textRight > shown.right ||
         (box.right > shown.right && shown.right - fit.textRight < fit.textLeft - box.left)))
      return "runs past the edge of the window it lies in (" + std::to_string(std::max(box.right, fit.textRight)) +
             " > " + std::to_string(shown.right) + ")";
  }
  const RECT box = HostRect();
  for (const Child& c : Children()) {
    if (c.node->Control()->IsState(NST_VISIBLE) != S_OK || c.node->OwnWindow()) continue;
    const RECT cover = c.node->HostRect();
    if (cover.left < fit.textRight && fit.textLeft < cover.right && cover.top < box.bottom && box.top < cover.bottom &&
        cover.right > cover.left && cover.bottom > cover.top)
      return "runs under " + (c.name.empty() ? std::string("a child") : c.name) + " (" +
             std::to_string(fit.textRight) + " > " + std::to_string(cover.left) + ")";
  }
  return "";
}

void ControlNode::CollectCutTexts(const std::string& name, std::vector<std::string>& out) {
  if (Control()->IsState(NST_VISIBLE) != S_OK) return;
  TextFit fit;
  if (MeasureText(&fit) && !TextUnderChildren()) {
    const std::string why = fit.Cut() ? "needs " + std::to_string(fit.needWidth) + "x" + std::to_string(fit.needHeight) +
                                            ", has " + std::to_string(fit.boxWidth) + "x" +
                                            std::to_string(fit.boxHeight)
                                      : TextHiddenAt(fit);
    if (!why.empty()) {
      BSTR text = nullptr;
      Control()->get_Text(&text);
      out.push_back(name + " \"" + platform::SjisToUtf8(SjisFromBSTR(text)) + "\" " + why);
      SysFreeString(text);
    }
  }
  for (const Child& c : Children()) c.node->CollectCutTexts(c.name, out);
}

// The dotted rectangle the desktop's own controls show inside the one that
// takes the keys: a tab stop drawn on its host's surface shows it while it
// has the keyboard focus and its window has the focus, so the field Tab
// reached is seen whatever the control's kind (an edit, with a window of
// its own, shows its caret instead). Pictures taken for a preview or a
// print show no focus.
void ControlNode::DrawFocusCue(HDC dc, const RECT& bounds) {
  if (g_outsideDraws != 0 || OwnWindow() || !HasKeyboardFocus()) return;
  IUXControl* self = Control();
  if (self->IsState(NST_TABSTOP) != S_OK || self->IsState(NST_DISABLE) == S_OK) return;
  const HWND host = HostWindow();
  if (!host || GetFocus() != host) return;
  const RECT cue = FocusCueRect(bounds);
  if (cue.right - cue.left < 4 || cue.bottom - cue.top < 4) return;
  CDC::FromHandle(dc)->DrawFocusRect(&cue);
}

// A control drawn on its host's surface keeps within the rounded outline
// of its style: the corners outside the border show what lies beneath.
void ControlNode::ClipToOutline(CDC* target, const RECT& bounds) {
  st_gdi_state* state = nullptr;
  if (Control()->GetCurGDIState(&state) != S_OK || !state) return;
  const CPoint origin = target->GetViewportOrg();
  std::unique_ptr<CRgn> outline(ux::CreateStyleRgn(state, bounds.left + origin.x, bounds.top + origin.y,
                                               bounds.right + origin.x, bounds.bottom + origin.y, FALSE));
  if (outline) target->ExtSelectClipRgn(outline.get(), RGN_AND);
}

bool ControlNode::DrawnByPreviewHandler(HDC dc, const RECT& bounds) {
  if (g_outsideDraws == 0) return false;
  CDC* target = CDC::FromHandle(dc);
  const int saved = target->SaveDC();
  target->OffsetViewportOrg(bounds.left, bounds.top);
  RECT local{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
  const int drawn = FireEvent(kEventPreview, {reinterpret_cast<intptr_t>(dc), reinterpret_cast<intptr_t>(&local)});
  target->RestoreDC(saved);
  return drawn != 0;
}

void ControlNode::DrawChildren(HDC dc) {
  CDC* target = CDC::FromHandle(dc);
  for (IUXSiteObject* s : container_.sites) {
    CUXSiteObj* site = SiteOf(s);
    if (!site || !site->Object()) continue;
    if (ControlNode* node = site->Node()) {
      // A child with a window of its own paints it itself; the host draws
      // only what shows around that window.
      if (node->OwnWindow())
        node->DrawUnderWindow(dc);
      else
        node->DrawTree(dc);
      continue;
    }
    // A foreign child draws itself through its view object.
    IViewObject* view = nullptr;
    if (site->GetViewObject(&view) == S_OK && view) {
      RECT r{};
      site->GetSiteRect(&r);
      const RECTL bounds{r.left, r.top, r.right, r.bottom};
      if (target->RectVisible(&r))
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
      view->Release();
    }
  }
}

// Walked over the sites in place: handlers look controls up by name on
// every update, and a copy of each level's names would cost more than the
// search itself.
ControlNode* ControlNode::FindInScope(const std::string& name) {
  for (IUXSiteObject* s : container_.sites) {
    CUXSiteObj* site = SiteOf(s);
    ControlNode* node = site ? site->Node() : nullptr;
    if (!node) continue;
    if (platform::SameNameIgnoringCase(site->SjisName(), name)) return node;
    if (node->IsGateway()) continue;
    if (ControlNode* found = node->FindInScope(name)) return found;
  }
  return nullptr;
}

ControlNode* ControlNode::FindInNestedScopes(const std::string& name) {
  for (IUXSiteObject* s : container_.sites) {
    CUXSiteObj* site = SiteOf(s);
    ControlNode* node = site ? site->Node() : nullptr;
    if (!node) continue;
    ControlNode* found = node->IsGateway() ? node->FindInScope(name) : nullptr;
    if (!found) found = node->FindInNestedScopes(name);
    if (found) return found;
  }
  return nullptr;
}

}  // namespace ux
