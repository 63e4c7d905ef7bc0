#include "DockBar.h"

#include <cstdlib>
#include <cstring>

#include "DockPlace.h"
#include "SiteObj.h"
#include "platform/mfc/cursor.h"
#include "zb_eng/IUXMngFrame.h"

template <>
const IID& CUXControlImpl<IUXDockBar>::InterfaceId() {
  return IID_IUXDockBar;
}

namespace {

// The grip strip across the bar's leading edge.
constexpr LONG kGripSize = 10;
// The drag rectangle around a press: the mouse must leave it to drag.
constexpr LONG kDragDetect = 2;
constexpr const char* kFloatingClass = "THFloatBar";

bool InFloatingFrame(HWND window) {
  HWND parent = window ? GetParent(window) : nullptr;
  char name[32] = {};
  if (parent) GetClassNameA(parent, name, sizeof name);
  return std::strcmp(name, kFloatingClass) == 0;
}

}  // namespace

HRESULT CUXDockBar::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* bar = new CUXDockBar;
  // Where the bar was is kept with the screen's state.
  bar->Modify_Style(0, NCS_RESTORE);
  BSTR gdi = SysAllocStringSjis("dockbar");
  bar->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXDockBar*>(bar);
  return S_OK;
}

// The floating frame goes with the bar: an empty one would stay behind.
CUXDockBar::~CUXDockBar() {
  // The place holds the bar without a reference: the bar leaves it first.
  if (IUXDockPlace* place = place_) {
    place_ = nullptr;
    place->RemoveDockBar(this);
  }
  if (wnd_) {
    wnd_->Disconnect();
    if (wnd_->m_hWnd) wnd_->DestroyWindow();
  }
  if (frame_) {
    if (HWND window = ux::ControlWindow(frame_); window && IsWindow(window)) DestroyWindow(window);
    frame_->Release();
    frame_ = nullptr;
  }
  Fire(ux::kEventDestroy, {});
  Fire(1104, {});
  ReleaseChildren();
}

HRESULT CUXDockBar::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow) {
    *object = static_cast<IUXDockBar*>(this);
    AddRef();
    return S_OK;
  }
  return Base::QueryInterface(iid, object);
}

HRESULT CUXDockBar::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  return pszKey ? LoadWindowParam(pszKey, pszVal) : S_FALSE;
}

HWND CUXDockBar::OwnWindow() { return wnd_ && wnd_->m_hWnd && IsWindow(wnd_->m_hWnd) ? wnd_->m_hWnd : nullptr; }

void CUXDockBar::MakeOwnWindow(HWND parent, const RECT& pos) {
  if (OwnWindow() || !parent) return;
  rect_ = pos;
  wnd_ = std::make_unique<ux::ControlWnd>(this);
  if (!wnd_->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, pos.left, pos.top,
                      pos.right - pos.left, pos.bottom - pos.top, parent, nullptr))
    wnd_.reset();
}

// The bar's look, then its grip (two raised lines along the strip) while
// it is docked, then its controls.
void CUXDockBar::DrawTree(HDC dc) {
  if (IsState(NST_VISIBLE) != S_OK) return;
  const RECT whole{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top};
  DrawSelf(dc, whole);
  HWND own = OwnWindow();
  if (own && !InFloatingFrame(own)) {
    CDC* target = CDC::FromHandle(dc);
    const COLORREF light = RGB(255, 255, 255), dark = RGB(120, 134, 160);
    for (LONG line = 0; line < 2; ++line) {
      const LONG at = 3 + line * 3;
      if (align_ == DOCK_VERT) {
        target->FillSolidRect(3, at, whole.right - 6, 1, dark);
        target->FillSolidRect(3, at + 1, whole.right - 6, 1, light);
      } else {
        target->FillSolidRect(at, 3, 1, whole.bottom - 6, dark);
        target->FillSolidRect(at + 1, 3, 1, whole.bottom - 6, light);
      }
    }
  }
  DrawChildren(dc);
}

HRESULT CUXDockBar::get_DockbarAlign(SHORT* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = align_;
  return S_OK;
}

// The bar keeps its place and its size: the row it joins sets what the
// orientation needs.
HRESULT CUXDockBar::put_DockbarAlign(SHORT value) {
  align_ = value;
  return S_OK;
}

HRESULT CUXDockBar::get_DockbarStyle(LONG* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = dockStyle_;
  return S_OK;
}

HRESULT CUXDockBar::put_DockbarStyle(LONG value) {
  dockStyle_ = value;
  return S_OK;
}

HRESULT CUXDockBar::Drag_Begin(LONG cx, LONG cy) {
  if (HWND own = OwnWindow()) PostMessage(own, UXM_DRAGBEGIN, static_cast<WPARAM>(cx), static_cast<LPARAM>(cy));
  return S_OK;
}

HRESULT CUXDockBar::Drag_End() {
  dragging_ = false;
  detecting_ = false;
  if (HWND own = OwnWindow(); own && GetCapture() == own) ReleaseCapture();
  return S_OK;
}

HRESULT CUXDockBar::SetDockPlace(IUXDockPlace* pdock) {
  place_ = pdock;
  return S_OK;
}

HRESULT CUXDockBar::GetDockPlace(IUXDockPlace** pdock) {
  if (!pdock || !place_) return S_FALSE;
  *pdock = place_;
  place_->AddRef();
  return S_OK;
}

HRESULT CUXDockBar::GetDragOffset(LONG* px, LONG* py) {
  if (px) *px = offset_.x;
  if (py) *py = offset_.y;
  return S_OK;
}

HRESULT CUXDockBar::SetDragOffset(LONG cx, LONG cy) {
  offset_ = POINT{cx, cy};
  return S_OK;
}

// The floating frame is the installation's FILE/FlatWnd screen, made on
// first use and kept; none when that screen does not open. The frame
// manager makes it hidden, not shown and focused as it opens a screen: it
// shows when a bar floats in it (SetDockBar), without taking the
// activation (a window manager's late activation of it would close a menu
// opened meanwhile). Shown and hidden again at once, a window manager
// still taking the first show withdrew the window after the bar's show had
// gone out, and the floating bar stayed unmapped.
HRESULT CUXDockBar::GetFlatWindow(IUXFrameBase** ppFrm) {
  if (!frame_) {
    if (IUXMngFrame* frames = ux::FrameManager()) {
      const std::string file = ux::GetCfgString("FILE", "FlatWnd", "");
      IUnknown* made = nullptr;
      const HWND active = GetActiveWindow();
      if (!file.empty()) {
        // A screen of its own, owned by no framed window.
        BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
        frames->CreateHiddenFrame(nullptr, path, &made);
        SysFreeString(path);
      }
      if (made) {
        if (const HWND window = ux::ControlWindow(made)) {
          frame_ = ux::Query<IUXFrameBase>(made, IID_IUXFrameBase);
          // Made, the window tree's new window took the activation.
          if (active && active != window && IsWindow(active)) SetActiveWindow(active);
        }
        made->Release();
      }
      frames->Release();
    }
  }
  if (ppFrm) {
    *ppFrm = frame_;
    if (frame_) frame_->AddRef();
  }
  return S_OK;
}

bool CUXDockBar::HitGrip(LONG x, LONG y) {
  HWND own = OwnWindow();
  if (!own || InFloatingFrame(own)) return false;
  RECT client{};
  GetClientRect(own, &client);
  RECT strip = client;
  if (align_ == DOCK_VERT)
    strip.bottom = client.top + kGripSize;
  else
    strip.right = client.left + kGripSize;
  return ux::Inside(strip, POINT{x, y});
}

void CUXDockBar::StartDrag(LONG ox, LONG oy) {
  HWND own = OwnWindow();
  if (!own) return;
  GetCursorPos(&start_);
  SetDragOffset(ox, oy);
  detecting_ = true;
  if (GetCapture() != own) SetCapture(own);
}

void CUXDockBar::DragMove() {
  POINT now{};
  GetCursorPos(&now);
  if (!dragging_) return;
  if (moved_ && now.x == last_.x && now.y == last_.y) return;
  moved_ = true;
  last_ = now;
  if (HWND parent = GetParent(OwnWindow()))
    SendMessage(parent, UXM_DRAGMOVE, reinterpret_cast<WPARAM>(static_cast<IUXDockBar*>(this)),
                reinterpret_cast<LPARAM>(&now));
}

LRESULT CUXDockBar::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  HWND own = OwnWindow();
  const LONG x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
  switch (message) {
    case WM_DESTROY: CaptureDockState(); break;
    case WM_LBUTTONDOWN: {
      Fire(ux::kEventLBtnDown, {1, ux::ShiftMask(), x, y});
      if (!dragging_ && HitGrip(x, y)) {
        RECT client{};
        GetClientRect(own, &client);
        StartDrag(x - client.left, y - client.top);
        *handled = true;
      }
      return 0;
    }
    case WM_RBUTTONDOWN: Fire(ux::kEventRBtnDown, {2, ux::ShiftMask(), x, y}); break;
    case WM_MOUSEMOVE:
      if (detecting_ && wParam == MK_LBUTTON) {
        POINT now{};
        GetCursorPos(&now);
        *handled = true;
        if (std::abs(now.x - start_.x) <= kDragDetect && std::abs(now.y - start_.y) <= kDragDetect) return 0;
        // The mouse left the drag rectangle: the drag is on.
        detecting_ = false;
        dragging_ = true;
        moved_ = false;
        if (HWND parent = GetParent(own))
          SendMessage(parent, UXM_DRAGSTART, reinterpret_cast<WPARAM>(static_cast<IUXDockBar*>(this)),
                      reinterpret_cast<LPARAM>(&start_));
        DragMove();
        return 0;
      }
      if (dragging_ || detecting_) {
        // Shift or Ctrl held: the bar stays, the drag goes on.
        if (wParam == MK_LBUTTON) DragMove();
        *handled = true;
        return 0;
      }
      if (HitGrip(x, y)) SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
      break;
    case WM_LBUTTONUP:
      if (dragging_ || detecting_) {
        Drag_End();
        *handled = true;
        return 0;
      }
      break;
    case WM_KILLFOCUS: Drag_End(); break;
    case UXM_DRAGBEGIN:
      StartDrag(static_cast<LONG>(wParam), static_cast<LONG>(lParam));
      *handled = true;
      return 0;
    default: break;
  }
  return 0;
}

HRESULT CUXDockBar::OnCreate() {
  if (State() & NST_CREATED) return S_FALSE;
  const HRESULT hr = Base::OnCreate();
  AttachOnCreate();
  return hr;
}

void CUXDockBar::AttachOnCreate() {
  if (IsStyle(NCS_EXTRIGHT | NCS_EXTBOTTOM) == S_OK) dockStyle_ = DBS_OWNROW;
  HWND own = OwnWindow();
  if (!own) return;
  if (floating_) {
    IUXFrameBase* frame = nullptr;
    GetFlatWindow(&frame);
    if (!frame) return;
    if (frame->SetDockBar(static_cast<LONG>(reinterpret_cast<intptr_t>(GetParent(own))), this) == S_OK) {
      if (HWND window = ux::ControlWindow(frame)) {
        SetWindowPos(window, nullptr, left_, top_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A bar that opens floating is no drag of the user's.
        MSG pending{};
        while (PeekMessage(&pending, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
        }
      }
    }
    frame->Release();
    FitFloating();
    return;
  }
  IUXDockPlace* place = nullptr;
  if (!dock_.Sjis().empty()) {
    IUnknown* found = nullptr;
    if (GetCtrl(dock_.Get(), &found) == S_OK && found) {
      place = ux::Query<IUXDockPlace>(found, IID_IUXDockPlace);
      found->Release();
    }
  }
  if (!place) {
    IUXControl* parent = nullptr;
    if (GetParentCtrl(&parent) == S_OK && parent) {
      place = ux::Query<IUXDockPlace>(parent, IID_IUXDockPlace);
      parent->Release();
    }
  }
  if (!place) return;
  POINT at{left_, top_};
  if (left_ <= -1 && top_ <= -1) {
    RECT site{};
    if (IUXSiteObject* s = Site()) s->GetSiteRect(&site);
    at = POINT{site.left, site.top};
  }
  place->AddDockBar(this, at.x, at.y, 1);
  place->Release();
}

HRESULT CUXDockBar::OnSysNotify(LONG nflag, LONG wp, LONG lp) {
  const HRESULT hr = Base::OnSysNotify(nflag, wp, lp);
  if (nflag == 101) FitFloating();
  return hr;
}

// Docked, the bar's place gives it the room its texts ask across its rows
// (and notes it in the bar's site); floating, the bar takes it itself: its
// window grows by what the texts ask beyond what the fit gave it before,
// or gives back what a smaller font no longer asks, and its frame goes
// around it again.
void CUXDockBar::FitFloating() {
  HWND own = OwnWindow();
  auto* site = static_cast<CUXSiteObj*>(Site());
  if (!own || place_ || !(dockStyle_ & DBS_FLOATING) || !site) return;
  const SIZE want = FitWant();
  const SIZE by{want.cx - site->fitGrow.cx, want.cy - site->fitGrow.cy};
  if (by.cx == 0 && by.cy == 0) return;
  site->fitGrow = want;
  RECT client{};
  GetClientRect(own, &client);
  ux::MoveBar(this, 0, 0, client.right + by.cx, client.bottom + by.cy, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(GetParent(own), UXM_BARSIZED, 0, 0);
}

void CUXDockBar::CaptureDockState() {
  dock_.Set(nullptr);
  floating_ = VARIANT_TRUE;
  HWND own = OwnWindow();
  if (place_) {
    IOleObject* object = ux::Query<IOleObject>(place_, IID_IOleObject);
    IOleClientSite* client = nullptr;
    if (object) object->GetClientSite(&client);
    IUXSiteObject* site = client ? ux::Query<IUXSiteObject>(client, IID_IUXSiteObject) : nullptr;
    if (site) {
      BSTR name = nullptr;
      site->get_Name(&name);
      dock_.Set(name);
      SysFreeString(name);
      floating_ = VARIANT_FALSE;
      if (own) {
        RECT r{};
        GetWindowRect(own, &r);
        POINT origin{r.left, r.top};
        ScreenToClient(GetParent(own), &origin);
        left_ = origin.x;
        top_ = origin.y;
      }
      site->Release();
    }
    if (client) client->Release();
    if (object) object->Release();
    return;
  }
  if (HWND parent = own ? GetParent(own) : nullptr) {
    RECT r{};
    GetWindowRect(parent, &r);
    left_ = r.left;
    top_ = r.top;
  }
}

void CUXDockBar::ExchangeProperties(ux::PropertyExchange& x) {
  Base::ExchangeProperties(x);
  x.Raw(&left_, sizeof left_);
  x.Raw(&top_, sizeof top_);
  x.Text(dock_.Slot());
  x.Raw(&floating_, sizeof floating_);
}

HRESULT CUXDockBar::OnContentStep(ux::ControlNode::ContentStep step, IStorage* storage, const ux::ContentTexts& texts) {
  if (step == ux::ControlNode::ContentStep::PreSave) CaptureDockState();
  return Base::OnContentStep(step, storage, texts);
}
