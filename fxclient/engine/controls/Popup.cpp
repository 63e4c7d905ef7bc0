#include "Popup.h"

#include <cstring>

#include "ControlServices.h"
#include "zb_eng/IUXMngFrame.h"
#include "platform/mfc/cursor.h"

template <>
const IID& CUXControlImpl<IUXCtlPopup>::InterfaceId() {
  return IID_IUXCtlPopup;
}

namespace {

constexpr const char* kPopupClass = "THPopWnd";

void RegisterPopupClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA cls{};
  cls.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  cls.lpfnWndProc = &DefWindowProcA;
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  cls.lpszClassName = kPopupClass;
  RegisterClassA(&cls);
  done = true;
}

bool IsPopupWindow(HWND window) {
  char name[32] = {};
  return window && GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, kPopupClass) == 0;
}

// "left" 0, "top" 1, "right" 2, "bottom" 3, "mouse" 4, compared exactly;
// anything else places as "bottom".
LONG ParsePopPos(const char* value) {
  static constexpr const char* kNames[] = {"left", "top", "right", "bottom", "mouse"};
  for (LONG i = 0; i < 5; ++i)
    if (value && std::strcmp(value, kNames[i]) == 0) return i;
  return 3;
}

// A pop-up that hides or goes frees the frame it held active, so that
// the next list or pop-up can hold it.
void FreeActiveFrame(HWND own) {
  if (own && ux::ActiveFrameLock() == reinterpret_cast<LONG_PTR>(own)) ux::SetActiveFrameWnd(0, nullptr);
}

HWND MainFrameWindow() {
  HWND main = nullptr;
  if (IUXMngFrame* frames = ux::FrameManager()) {
    frames->GetMainFrame(&main, nullptr);
    frames->Release();
  }
  return main;
}

}  // namespace

CUXCtlPopup::CUXCtlPopup() {
  BSTR name = SysAllocStringSjis("popup");
  put_GDI(name);
  SysFreeString(name);
  Modify_State(NST_VISIBLE, 0);
}

CUXCtlPopup::~CUXCtlPopup() {
  ReleaseChildren();
  if (wnd_) {
    wnd_->Disconnect();
    FreeActiveFrame(wnd_->m_hWnd);
    if (wnd_->m_hWnd && IsWindow(wnd_->m_hWnd)) wnd_->DestroyWindow();
  }
}

HRESULT CUXCtlPopup::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXCtlPopup*>(new CUXCtlPopup);
  return S_OK;
}

HRESULT CUXCtlPopup::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow) {
    *object = static_cast<IUXCtlPopup*>(this);
    AddRef();
    return S_OK;
  }
  return Base::QueryInterface(iid, object);
}

HWND CUXCtlPopup::OwnWindow() { return wnd_ && wnd_->m_hWnd && IsWindow(wnd_->m_hWnd) ? wnd_->m_hWnd : nullptr; }

HRESULT CUXCtlPopup::get_AlignPos(LONG* pVal) {
  if (pVal) *pVal = m_nAlignPos;
  return S_OK;
}

HRESULT CUXCtlPopup::put_AlignPos(LONG value) {
  m_nAlignPos = value;
  return S_OK;
}

HRESULT CUXCtlPopup::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (pszKey && platform::SameNameIgnoringCase(pszKey, "pop-pos")) {
    m_nAlignPos = ParsePopPos(pszVal);
    return S_OK;
  }
  if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_OK;
  return pszKey ? LoadWindowParam(pszKey, pszVal) : S_FALSE;
}

HWND CUXCtlPopup::FindPopupAncestor(HWND window) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (IsPopupWindow(w)) return w;
  return nullptr;
}

// An AlignPos outside 0 to 4 places as "bottom".
RECT CUXCtlPopup::CalcPopupRect(const RECT& anchor, LONG align, LONG w, LONG h, POINT mouse) {
  if (align < 0 || align > 4) align = 3;
  POINT p{};
  switch (align) {
    case 0: p = POINT{anchor.left - w, anchor.top}; break;
    case 1: p = POINT{anchor.left, anchor.top - h}; break;
    case 2: p = POINT{anchor.right, anchor.top}; break;
    case 3: p = POINT{anchor.left - 1, anchor.bottom}; break;
    default: p = mouse; break;
  }
  const RECT area = ux::GetMonitorWorkArea(p.x, p.y);
  if (area.right < p.x + w) p.x = align == 3 ? anchor.right - w : anchor.left - w;
  if (area.bottom < p.y + h) p.y = anchor.top - h;
  return RECT{p.x, p.y, p.x + w, p.y + h};
}

void CUXCtlPopup::MakeWindow(const RECT& pos) {
  RegisterPopupClass();
  HWND host = Container() ? Container()->HostWindow() : nullptr;
  auto wnd = std::make_unique<ux::ControlWnd>(this);
  if (!wnd->CreateEx(WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, pos.left,
                     pos.top, pos.right - pos.left, pos.bottom - pos.top, FindPopupAncestor(host), nullptr))
    return;
  wnd_ = std::move(wnd);
  m_nWidth = pos.right - pos.left;
  m_nHeight = pos.bottom - pos.top;
}

// The container's layout never moves a pop-up away from where it was shown.
HRESULT CUXCtlPopup::SetObjectRects(const RECT& pos, const RECT*) {
  if (!OwnWindow()) {
    if (!Container()) return S_OK;
    MakeWindow(pos);
    rect_ = RECT{0, 0, m_nWidth, m_nHeight};
    LayoutChildren(nullptr);
    return S_OK;
  }
  if (!shown_)
    SetWindowPos(OwnWindow(), nullptr, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(OwnWindow(), nullptr, m_nPosX, m_nPosY, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

void CUXCtlPopup::DrawTree(HDC dc) {
  DrawSelf(dc, RECT{0, 0, m_nWidth, m_nHeight});
  DrawChildren(dc);
}

HRESULT CUXCtlPopup::ShowPopup(IUXControl* ppar, RECT* prc) {
  HWND own = OwnWindow();
  if (!ppar || !own) return S_OK;
  HWND host = nullptr;
  IOleWindow* ole = nullptr;
  if (ppar->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&host);
    ole->Release();
  }
  if (HWND frame = ux::FindDlgFrameWnd(host); frame && frame != MainFrameWindow() && GetFocus() != own)
    ::SetFocus(frame);
  RECT anchor{};
  if (prc) {
    anchor = *prc;
  } else {
    ppar->GetCtrlRect(&anchor);
    POINT corners[2] = {{anchor.left, anchor.top}, {anchor.right, anchor.bottom}};
    for (POINT& p : corners) ClientToScreen(host, &p);
    anchor = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  if (ppar->IsState(NST_NCCTRL) == S_OK && host) {
    RECT window{};
    GetWindowRect(host, &window);
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    const LONG dx = window.left - origin.x, dy = window.top - origin.y;
    anchor = RECT{anchor.left + dx, anchor.top + dy, anchor.right + dx, anchor.bottom + dy};
  }
  if (HWND outer = FindPopupAncestor(host)) SendMessage(outer, WM_POPUPNOTIFY, 1, reinterpret_cast<LPARAM>(own));
  POINT mouse{};
  GetCursorPos(&mouse);
  RECT placed = CalcPopupRect(anchor, m_nAlignPos, m_nWidth, m_nHeight, mouse);
  if (IUXSiteObject* site = Site()) site->SetSiteRect(&placed);
  m_nPosX = placed.left;
  m_nPosY = placed.top;
  shown_ = true;
  ++showing_;
  m_bCloseOnClick = 0;
  if (HWND active = GetActiveWindow(); active != own) returnTo_ = active;
  ux::SetActiveFrameWnd(reinterpret_cast<LONG_PTR>(own), host);
  SetWindowPos(own, nullptr, m_nPosX, m_nPosY, m_nWidth, m_nHeight, SWP_NOREDRAW | SWP_NOZORDER);
  ShowControl(VARIANT_TRUE);
  // Shown, the pop-up is the active window.
  SetActiveWindow(own);
  Fire(1123, {});
  return S_OK;
}

HRESULT CUXCtlPopup::HidePopup() {
  if (HWND own = OwnWindow()) OnPopupNotify(3, reinterpret_cast<LPARAM>(::GetParent(own)));
  return S_OK;
}

HRESULT CUXCtlPopup::HideChildPopup() {
  if (m_hChildPopup && IsWindow(m_hChildPopup))
    PostMessage(m_hChildPopup, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(OwnWindow()));
  return S_OK;
}

void CUXCtlPopup::Hide(LPARAM from) {
  HWND own = OwnWindow();
  if (!own || !IsWindowVisible(own)) return;
  FreeActiveFrame(own);
  const bool active = GetActiveWindow() == own;
  ShowControl(VARIANT_FALSE);
  // As a window system does for an active window that hides: the window
  // active before the pop-up showed is active again.
  if (active && returnTo_ && IsWindow(returnTo_)) SetActiveWindow(returnTo_);
  Fire(1124, {});
  if (HWND outer = FindPopupAncestor(::GetParent(own))) PostMessage(outer, WM_POPUPNOTIFY, 2, from);
}

// The activation went to `to` (0: to another program): the showing of this
// moment hides once the posted notice comes, passing `to` up the chain.
void CUXCtlPopup::HideShowingLater(LPARAM to) {
  lostTo_ = to;
  PostMessage(OwnWindow(), WM_POPUPNOTIFY, 5, showing_);
}

void CUXCtlPopup::OnPopupNotify(WPARAM wParam, LPARAM lParam) {
  HWND own = OwnWindow();
  switch (wParam) {
    case 1:
      m_bCloseOnClick = 0;
      m_hChildPopup = reinterpret_cast<HWND>(lParam);
      break;
    case 2: {
      m_hChildPopup = nullptr;
      auto from = reinterpret_cast<HWND>(lParam);
      if (from && (from == own || IsChild(own, from))) break;
      Hide(lParam);
      break;
    }
    case 3:
      Hide(lParam);
      break;
    case 4:
      if (!m_bCloseOnClick) break;
      HideChildPopup();
      Hide(0);
      break;
    case 5:
      // A hide asked for by a lost activation: only for the showing of
      // that moment, a later one (the pop-up opened again before the hide
      // came, by a click whose press moved the activation) stays.
      if (lParam == showing_) Hide(lostTo_);
      break;
    default:
      break;
  }
}

LRESULT CUXCtlPopup::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  HWND own = OwnWindow();
  switch (message) {
    case WM_ACTIVATE:
      *handled = true;
      // A pop-up that hid itself has nothing more to hide.
      if (LOWORD(wParam) != WA_INACTIVE || !IsWindowVisible(own)) return 0;
      if (auto next = reinterpret_cast<HWND>(lParam); !(next && (::GetParent(next) == own || IsChild(own, next))))
        HideShowingLater(lParam);
      return 0;
    case WM_ACTIVATEAPP:
      // Another program took the activation: the showing of that moment
      // ends. The program can lose it while nothing is shown (a window of
      // the web engine made as a screen opens) and the user opens a menu
      // before the hide is served: that menu stays.
      *handled = true;
      if (!wParam && IsWindowVisible(own)) HideShowingLater(0);
      return 0;
    case WM_POPUPNOTIFY:
      *handled = true;
      OnPopupNotify(wParam, lParam);
      return 0;
    case WM_DESTROY:
      // Shown when its screen closes: the window goes without a hide.
      FreeActiveFrame(own);
      return 0;
    case WM_SIZE:
      m_nWidth = LOWORD(lParam);
      m_nHeight = HIWORD(lParam);
      return 0;
    default:
      return 0;
  }
}

// A left-button release on the pop-up window itself asks it to close, once
// the click has been handled.
HRESULT CUXCtlPopup::PreTranslateMsg(MSG* pmsg) {
  if (!pmsg) return S_FALSE;
  HWND own = OwnWindow();
  if (m_nLastMsg != WM_LBUTTONDBLCLK && pmsg->message == WM_LBUTTONUP && own && IsWindowVisible(own) &&
      pmsg->hwnd == own) {
    m_bCloseOnClick = 1;
    PostMessage(own, WM_POPUPNOTIFY, 4, 0);
  }
  m_nLastMsg = pmsg->message;
  return Base::PreTranslateMsg(pmsg);
}
