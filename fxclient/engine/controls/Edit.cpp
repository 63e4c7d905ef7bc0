#include "Edit.h"

#include <cstdlib>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

template <>
const IID& CUXControlImpl<IUXCtlEdit>::InterfaceId() {
  return IID_IUXCtlEdit;
}

namespace {

constexpr UINT kReflect = 0x2000;
constexpr UINT EC_LEFTMARGIN = 1;

}  // namespace

// The edit window: the system edit's own procedure does the typing; the
// notifications its host sends back, reflected, are the control's.
class CUXCtlEdit::EditWnd : public CWnd {
 public:
  explicit EditWnd(CUXCtlEdit* edit) : edit_(edit) {}
  void Disconnect() { edit_ = nullptr; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (edit_ && edit_->OnWindowMessage(message, wParam, lParam, &result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // A host of the window library reflects through here rather than by
  // message: the same handling.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    LRESULT answer = 0;
    if (!edit_ || !edit_->OnWindowMessage(message + kReflect, wParam, lParam, &answer)) return FALSE;
    if (result) *result = answer;
    return TRUE;
  }

 private:
  CUXCtlEdit* edit_;
};

HRESULT CUXCtlEdit::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* edit = new CUXCtlEdit;
  BSTR name = SysAllocStringSjis("edit");
  edit->put_GDI(name);
  SysFreeString(name);
  *object = static_cast<IUXCtlEdit*>(edit);
  return S_OK;
}

CUXCtlEdit::~CUXCtlEdit() {
  if (wnd_) {
    wnd_->Disconnect();
    if (wnd_->m_hWnd && IsWindow(wnd_->m_hWnd)) wnd_->DestroyWindow();
  }
  delete m_hBkBrush;
}

HRESULT CUXCtlEdit::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow) {
    *object = static_cast<IUXCtlEdit*>(this);
    AddRef();
    return S_OK;
  }
  return Base::QueryInterface(iid, object);
}

HWND CUXCtlEdit::OwnWindow() { return wnd_ && wnd_->m_hWnd && IsWindow(wnd_->m_hWnd) ? wnd_->m_hWnd : nullptr; }

// The window follows the value, unless the value is what it shows already.
HRESULT CUXCtlEdit::put_Value(BSTR value) {
  const HRESULT hr = Base::put_Value(value);
  if (!m_bUpdatingValue)
    if (HWND own = OwnWindow()) SetWindowTextA(own, value_.Sjis().c_str());
  return hr;
}

HRESULT CUXCtlEdit::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (pszKey && platform::SameNameIgnoringCase(pszKey, "password-char")) {
    if (pszVal && *pszVal) m_chPassword = static_cast<signed char>(*pszVal);
    return S_OK;
  }
  if (pszKey && platform::SameNameIgnoringCase(pszKey, "max-length")) {
    m_nMaxLength = std::atoi(pszVal ? pszVal : "");
    return S_OK;
  }
  if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_OK;
  return pszKey ? LoadWindowParam(pszKey, pszVal) : S_FALSE;
}

DWORD CUXCtlEdit::WindowStyle() {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL;
  // Made inside a container hidden before it (a hidden row of a table, a
  // hidden panel), the window starts hidden.
  if (ShownThroughContainers()) style |= WS_VISIBLE;
  if (State() & NST_DISABLE) style |= WS_DISABLED;
  if (StyleExWord() & NCE_PASSWORD) style |= ES_PASSWORD;
  if (StyleWord() & NCS_RIGHT) style |= ES_RIGHT;
  if (StyleExWord() & NCE_NUMBER) style |= ES_NUMBER;
  if (StyleExWord() & NCE_MULTILINE) style |= ES_MULTILINE | ES_AUTOVSCROLL;
  return style;
}

void CUXCtlEdit::MakeWindow(HWND host, const RECT& pos) {
  auto wnd = std::make_unique<EditWnd>(this);
  if (!wnd->CreateEx(0, "Edit", value_.Sjis().c_str(), WindowStyle(), pos.left, pos.top, pos.right - pos.left,
                     pos.bottom - pos.top, host, nullptr))
    return;
  wnd_ = std::move(wnd);
}

// The style bits become window styles. The window of this layer takes its
// styles when it is made, so a window made before the screen's attributes
// were read is made again with them, at its place, with its text.
HRESULT CUXCtlEdit::OnCreate() {
  if (HWND own = OwnWindow(); own && static_cast<DWORD>(GetWindowLongPtrA(own, GWL_STYLE)) != WindowStyle()) {
    RECT pos{};
    GetWindowRect(own, &pos);
    HWND host = ::GetParent(own);
    POINT corner{pos.left, pos.top};
    ScreenToClient(host, &corner);
    const RECT at{corner.x, corner.y, corner.x + pos.right - pos.left, corner.y + pos.bottom - pos.top};
    wnd_->Disconnect();
    wnd_->DestroyWindow();
    wnd_.reset();
    MakeWindow(host, at);
  }
  if (HWND own = OwnWindow()) {
    if (StyleExWord() & NCE_PASSWORD) SendMessage(own, EM_SETPASSWORDCHAR, static_cast<WPARAM>(m_chPassword), 0);
    if (StyleExWord() & NCE_READONLY) SendMessage(own, EM_SETREADONLY, TRUE, 0);
    if (m_nMaxLength > 0) SendMessage(own, EM_LIMITTEXT, static_cast<WPARAM>(m_nMaxLength), 0);
    ApplyFont(TRUE);
    SendMessage(own, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(2, 0));
    SetWindowTextA(own, value_.Sjis().c_str());
  }
  return Base::OnCreate();
}

CFont* CUXCtlEdit::StyleFont() const {
  const st_gdi_state* normal = gdiStyle_ ? gdiStyle_->normal : nullptr;
  return normal && normal->content ? normal->content->font : nullptr;
}

void CUXCtlEdit::ApplyFont(BOOL redraw) {
  HWND own = OwnWindow();
  CFont* font = StyleFont();
  if (own && font) SendMessage(own, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HRESULT CUXCtlEdit::OnSysNotify(LONG nflag, LONG wp, LONG lp) {
  const HRESULT hr = Base::OnSysNotify(nflag, wp, lp);
  // An order notice changes no style or font.
  if (nflag != ux::kSysNotifyOrders) ApplyFont(TRUE);
  return hr;
}

HRESULT CUXCtlEdit::OnLoadComplete(CComNode*) {
  ApplyFont(TRUE);
  return S_OK;
}

// The navigation keys are the edit window's, never an accelerator.
HRESULT CUXCtlEdit::PreTranslateMsg(MSG* pmsg) {
  if (pmsg && pmsg->message == WM_KEYDOWN && pmsg->wParam >= VK_PRIOR && pmsg->wParam <= VK_DOWN) return S_FALSE;
  return Base::PreTranslateMsg(pmsg);
}

bool CUXCtlEdit::OnWindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_CTLCOLOREDIT + kReflect:
      *result = ColourEdit(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_CTLCOLORSTATIC + kReflect:
      *result = ColourStatic(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_COMMAND + kReflect:
      if (HIWORD(wParam) != EN_CHANGE) return false;
      ReadBack();
      *result = 0;
      return true;
    case WM_SETFOCUS:
      // The edit clicked into (or given the focus any other way) is where
      // the screen's Tab goes on from, as when Tab itself brought it here.
      if (IsState(NST_TABSTOP) == S_OK) {
        IUXGateWay* gate = nullptr;
        if (GetGateCtrl(&gate) == S_OK && gate) {
          gate->UpdateUICtrl(200, this);
          gate->Release();
        }
      }
      return false;
    default:
      return false;
  }
}

LRESULT CUXCtlEdit::ColourEdit(HDC dc) {
  if (!gdiState_) return reinterpret_cast<LRESULT>(m_hBkBrush ? static_cast<HBRUSH>(*m_hBkBrush) : nullptr);
  CDC* target = CDC::FromHandle(dc);
  if (const auto* flat = gdiState_->background ? dynamic_cast<st_gdi_flat*>(gdiState_->background->fill) : nullptr;
      flat && flat->color != CLR_NONE) {
    delete m_hBkBrush;
    m_hBkBrush = new CBrush(flat->color);
    target->SetBkColor(flat->color);
  }
  if (gdiState_->content && gdiState_->content->color != CLR_NONE) target->SetTextColor(gdiState_->content->color);
  return reinterpret_cast<LRESULT>(m_hBkBrush ? static_cast<HBRUSH>(*m_hBkBrush) : nullptr);
}

// A read-only or disabled edit takes the background of its state when the
// style has a look of its own for the disabled state.
LRESULT CUXCtlEdit::ColourStatic(HDC dc) {
  const auto* flat = gdiState_ && gdiState_->background ? dynamic_cast<st_gdi_flat*>(gdiState_->background->fill)
                                                        : nullptr;
  if (gdiStyle_ && gdiStyle_->disable && flat && flat->color != CLR_NONE) {
    delete m_hBkBrush;
    m_hBkBrush = new CBrush(flat->color);
    CDC* target = CDC::FromHandle(dc);
    target->SetBkMode(TRANSPARENT);
    target->SetBkColor(flat->color);
  }
  return reinterpret_cast<LRESULT>(m_hBkBrush ? static_cast<HBRUSH>(*m_hBkBrush) : nullptr);
}

// What the user typed becomes the value: "onupdatevalue", then "onchange".
// The whole text is read, however long.
void CUXCtlEdit::ReadBack() {
  HWND own = OwnWindow();
  if (!own || !SendMessage(own, EM_GETMODIFY, 0, 0)) return;
  SendMessage(own, EM_SETMODIFY, FALSE, 0);
  std::string text(static_cast<size_t>(GetWindowTextLengthA(own)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(own, text.data(), static_cast<int>(text.size()))));
  BSTR wide = SysAllocStringSjis(text);
  m_bUpdatingValue = 1;
  put_Value(wide);
  m_bUpdatingValue = 0;
  SysFreeString(wide);
  Fire(1100, {});
}

void CUXCtlEdit::DrawUnderWindow(HDC dc) {
  if (!(State() & NST_VISIBLE)) return;
  DrawSelf(dc, HostRect());
  HWND own = OwnWindow();
  HWND host = Container() ? Container()->HostWindow() : nullptr;
  if (!ux::DrawnFromOutside() || !own || !host) return;
  RECT at{};
  GetWindowRect(own, &at);
  POINT corner{at.left, at.top};
  ScreenToClient(host, &corner);
  CWnd* window = CWnd::FromHandle(own);
  CDC* picture = window ? window->GetDC() : nullptr;
  if (!picture) return;
  CDC::FromHandle(dc)->BitBlt(corner.x, corner.y, at.right - at.left, at.bottom - at.top, picture, 0, 0, SRCCOPY);
  window->ReleaseDC(picture);
}

// The window sits inside the border the host paints, showing only the
// part of it inside the clip; afterwards the caret is at the end of the
// text.
HRESULT CUXCtlEdit::SetObjectRects(const RECT& pos, const RECT* clip) {
  rect_ = pos;
  LONG lines = 0;
  for (const st_gdi_border* b = gdiState_ ? gdiState_->border : nullptr; b; b = b->inner) ++lines;
  const RECT inside{pos.left + lines, pos.top + lines, pos.right - lines, pos.bottom - lines};
  HWND host = Container() ? Container()->HostWindow() : nullptr;
  HWND own = OwnWindow();
  if (!own) {
    if (host) MakeWindow(host, inside);
    if (!(own = OwnWindow())) return S_OK;
  }
  if (clip) {
    const RECT shrunk{clip->left + lines, clip->top + lines, clip->right - lines, clip->bottom - lines};
    ux::ClipWindow(own, inside, &shrunk);
  } else {
    ux::ClipWindow(own, inside, nullptr);
  }
  SetWindowPos(own, nullptr, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessage(own, WM_KEYDOWN, VK_HOME, 0);
  SendMessage(own, WM_KEYDOWN, VK_END, 0);
  UpdateWindow(own);
  return S_OK;
}
