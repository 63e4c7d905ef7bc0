#pragma once
// The base of the engine controls that own a window (IUXWindow): window
// opacity, drop shadow, the window menu and the window-aware versions of
// the text and the enabled state. Their children are windowless controls
// drawn in that window.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "Input.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "zb_eng/IUXMngMenu.h"
#include "zb_eng/IUXWindow.h"

template <class Iface>
class CUXWindowImpl : public CUXControlImpl<Iface> {
  using Base = CUXControlImpl<Iface>;

 public:
  // ---- IUXWindow ----
  HRESULT get_AlphaBlend(LONG* pVal) override {
    if (pVal) *pVal = m_nAlphaBlend;
    return S_OK;
  }
  // Only the low byte reaches the window, which becomes layered.
  HRESULT put_AlphaBlend(LONG value) override {
    m_nAlphaBlend = value;
    if (HWND window = this->OwnWindow()) {
      SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | WS_EX_LAYERED);
      SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(value & 0xFF), LWA_ALPHA);
    }
    return S_OK;
  }
  HRESULT get_DropShadow(VARIANT_BOOL* pVal) override {
    if (pVal) *pVal = m_bDropShadow;
    return S_OK;
  }
  HRESULT put_DropShadow(VARIANT_BOOL value) override {
    m_bDropShadow = value;
    return S_OK;
  }
  // The window carries the menu of that name, or none when the menu
  // manager has none; the answer is S_FALSE either way.
  HRESULT SetFrameMenu(char* pszMnu) override {
    HMENU menu = nullptr;
    if (IUXMngMenu* menus = ux::MenuManager()) {
      menus->GetMenu(pszMnu, &menu);
      menus->Release();
    }
    if (HWND window = this->OwnWindow()) CWnd::FromHandle(window)->SetMenu(menu ? CMenu::FromHandle(menu) : nullptr);
    return S_FALSE;
  }

  // ---- IUXControl, window-aware ----
  // The common steps; then the window shows the text (ANSI bytes).
  HRESULT put_Text(BSTR value) override {
    const HRESULT hr = Base::put_Text(value);
    HWND window = this->OwnWindow();
    if (hr != S_OK || !window) return hr;
    return SetWindowTextA(window, SjisFromBSTR(value).c_str()) ? S_OK : S_FALSE;
  }
  HRESULT EnableControl(VARIANT_BOOL bEnable) override {
    if (HWND window = this->OwnWindow()) EnableWindow(window, bEnable ? TRUE : FALSE);
    return Base::EnableControl(bEnable);
  }

 protected:
  CUXWindowImpl() = default;

  // The window's new client size: the position rectangle keeps its left
  // and top; when it changed the children are laid out again.
  void OnWindowSize(LONG width, LONG height) {
    const RECT now{this->rect_.left, this->rect_.top, this->rect_.left + width, this->rect_.top + height};
    const RECT& was = this->rect_;
    if (now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom) return;
    this->rect_ = now;
    this->ContainerSide()->OnChangeRect(nullptr);
  }

  // The handling every windowed control's window shares, after the
  // class's own entries and before the windowless router: true when the
  // message was taken, its answer in *result.
  bool WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    ux::InputState& in = ux::Input();
    switch (msg) {
      case WM_DESTROY:
        // The mouse state forgets the controls of a window that goes.
        if (in.hover && LivesIn(in.hover, hwnd)) in.hover = nullptr;
        if (in.pressed && LivesIn(in.pressed, hwnd)) in.pressed = nullptr;
        break;
      case WM_SIZE:
        OnWindowSize(LOWORD(lParam), HIWORD(lParam));
        *result = 0;
        return true;
      case WM_ERASEBKGND:
      case WM_MOUSEACTIVATE:
        // The whole window is painted; activation stays as it is.
        *result = 0;
        return true;
      case WM_KILLFOCUS:
        if (in.hover && LivesIn(in.hover, hwnd)) {
          ux::CancelPress();
          ux::LeaveHover();
        }
        if ((this->State() & NST_CREATED) && this->IsUIActive()) {
          this->uiActive_ = false;
          this->Hosting().DeactivateActiveChild();
        }
        *result = 0;
        return true;
      case WM_PAINT: {
        CPaintDC dc(CWnd::FromHandle(hwnd));
        RECT client{};
        GetClientRect(hwnd, &client);
        if (client.right > client.left && client.bottom > client.top) {
          // Cells changed in rows far apart (a rate that revalues rows all
          // down a list) are painted each in its own part when the parts
          // cover much less than the box around them; else the box at once.
          const auto area = [](const RECT& r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); };
          long long parts = 0;
          for (const RECT& part : dc.m_parts) parts += area(part);
          if (dc.m_parts.size() > 1 && dc.m_parts.size() <= kMostPaintParts && 2 * parts < area(dc.m_ps.rcPaint))
            for (const RECT& part : dc.m_parts) PaintTo(&dc, client, &part);
          else
            PaintTo(&dc, client);
        }
        *result = 0;
        return true;
      }
      case WM_COMMAND:
        // A menu command (no notification code) is the menu manager's.
        if (wParam < 0x10000) {
          HRESULT hr = S_FALSE;
          if (IUXMngMenu* menus = ux::MenuManager()) {
            hr = menus->ExcuteMenu(hwnd, static_cast<LONG>(LOWORD(wParam)));
            menus->Release();
          }
          if (hr == S_OK) {
            *result = 0;
            return true;
          }
        }
        break;
      case WM_MOUSEMOVE:
        // The window layer tells every leave; the flag says one is due.
        m_bTracking = 1;
        break;
      case WM_LBUTTONDOWN: {
        const bool taken = this->ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
        POINT down{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ClientToScreen(hwnd, &down);
        m_ptDown = down;
        in.dragWindow = hwnd;
        in.dragPressed = in.pressed;
        // A press a child took is the window's to report as well; one the
        // window took itself it has reported already.
        if (in.pressed && in.pressed != this->Control())
          this->Fire(ux::kEventLBtnDown,
                     {1, ux::ShiftMask(), static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
        return taken;
      }
      case WM_COPYDATA:
        if (const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam); data && AnswerLayoutQuery(*data, result))
          return true;
        break;
      case WM_MOUSELEAVE:
        // The control under the mouse when it left the window gets one
        // leave; coming back enters it again.
        if (in.hover && LivesIn(in.hover, hwnd)) ux::LeaveHover();
        m_bTracking = 0;
        *result = 0;
        return true;
      default:
        break;
    }
    return this->ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
  }

  // A control tree shown in this window that is not one of its children
  // (a frame's floating dock bar, a control of another screen): the
  // layout questions reach it too.
  virtual ux::ControlNode* HeldTree() { return nullptr; }

  // The layout questions of IUXWindow.h (ux::kCutTextsQuery,
  // ux::kControlRectQuery): true when `data` asked one, answered.
  bool AnswerLayoutQuery(const COPYDATASTRUCT& data, LRESULT* result) {
    std::string reply;
    ux::ControlNode* held = HeldTree();
    if (data.dwData == ux::kCutTextsQuery) {
      std::vector<std::string> cut;
      this->CollectCutTexts("window", cut);
      if (held) held->CollectCutTexts("held", cut);
      for (const std::string& line : cut) reply += line + "\n";
      *result = static_cast<LRESULT>(cut.size());
    } else if (data.dwData == ux::kControlRectQuery) {
      const std::string name(static_cast<const char*>(data.lpData), data.cbData);
      // The window's own scope first, then the files it imports, then
      // what it holds.
      ux::ControlNode* found = name.empty() ? nullptr : this->FindInScope(name);
      if (!found && !name.empty()) found = this->FindInNestedScopes(name);
      if (!found && !name.empty() && held) found = held->FindInNestedScopes(name);
      *result = found ? 1 : 0;
      RECT client{};
      if (name.empty() && this->HostWindow() && GetClientRect(this->HostWindow(), &client)) {
        // No name: the window's own client area, whose edges its controls
        // are laid out against.
        *result = 1;
        reply = std::to_string(client.left) + " " + std::to_string(client.top) + " " + std::to_string(client.right) +
                " " + std::to_string(client.bottom);
      } else if (found) {
        // A nested screen draws in a window of its own: the rectangle is
        // given in this window's coordinates, where a click reaches it.
        RECT r = found->HostRect();
        ux::ControlNode* container = found->Container();
        HWND drawing = container ? container->HostWindow() : nullptr;
        HWND asked = this->HostWindow();
        if (drawing && asked && drawing != asked) MapWindowPoints(drawing, asked, reinterpret_cast<POINT*>(&r), 2);
        reply = std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                std::to_string(r.bottom);
      }
    } else {
      return false;
    }
    platform::ReplyCopyData(reply.data(), reply.size());
    return true;
  }

  static constexpr size_t kMostPaintParts = 16;

  // Paints the control and its children into `rect` of `dc` through a
  // bitmap of that size, so nothing flickers; only what lies in the part
  // of `dc` being painted (and in `only`, when given) is drawn and copied
  // back. The bitmap is kept for the next paint of the same size: a window
  // repainting for every rate would otherwise allocate and clear a whole
  // client area each time.
  void PaintTo(CDC* dc, const RECT& rect, const RECT* only = nullptr) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    RECT box{};
    dc->GetClipBox(&box);
    if (only)
      box = RECT{std::max(box.left, only->left), std::max(box.top, only->top), std::min(box.right, only->right),
                 std::min(box.bottom, only->bottom)};
    if (box.right <= box.left || box.bottom <= box.top) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    if (!m_paintBitmap || m_paintSize.cx != width || m_paintSize.cy != height) {
      m_paintBitmap = std::make_unique<CBitmap>();
      m_paintBitmap->CreateCompatibleBitmap(dc, width, height);
      m_paintSize = SIZE{width, height};
    }
    CBitmap* old = memory.SelectObject(m_paintBitmap.get());
    memory.SetViewportOrg(-rect.left, -rect.top);
    memory.IntersectClipRect(&rect);
    memory.IntersectClipRect(&box);
    // White under what leaves pixels undrawn; a window whose drawing starts
    // by covering its client area needs none (a board repaints its panels'
    // windows at every rate).
    if (!this->DrawsWholeClient()) memory.FillSolidRect(&box, RGB(255, 255, 255));
    const ux::WindowPaintScope painting;
    this->DrawTree(memory.GetSafeHdc());
    memory.SetViewportOrg(0, 0);
    const RECT copied{std::max(rect.left, box.left), std::max(rect.top, box.top), std::min(rect.right, box.right),
                      std::min(rect.bottom, box.bottom)};
    if (copied.right > copied.left && copied.bottom > copied.top)
      dc->BitBlt(copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top, &memory,
                 copied.left - rect.left, copied.top - rect.top, SRCCOPY);
    memory.SelectObject(old);
  }

  // Whether DrawTree sets every pixel of the client area opaque before
  // anything else: said only by the windows whose drawing starts with the
  // state's background over the whole client area.
  virtual bool DrawsWholeClient() { return false; }

  // The attributes every windowed control takes after the common ones:
  // "menu", "blend" and "drop-shadow"; S_FALSE for any other.
  HRESULT LoadWindowParam(const char* key, char* value) {
    const std::string text = value ? value : "";
    if (platform::SameNameIgnoringCase(key, "menu")) {
      this->SetFrameMenu(value);
      return S_OK;
    }
    if (platform::SameNameIgnoringCase(key, "blend")) return this->put_AlphaBlend(std::atoi(text.c_str()));
    if (platform::SameNameIgnoringCase(key, "drop-shadow"))
      return this->put_DropShadow(platform::SameNameIgnoringCase(text, "true") ? VARIANT_TRUE : VARIANT_FALSE);
    return S_FALSE;
  }

  // The control is drawn in `window` (its own or an ancestor's).
  static bool LivesIn(IUXControl* control, HWND window) {
    ux::ControlNode* node = ux::NodeOf(control);
    return node && node->HostWindow() == window;
  }

  int m_bTracking = 0;
  std::unique_ptr<CBitmap> m_paintBitmap;
  SIZE m_paintSize{0, 0};
  LONG m_nAlphaBlend = 0;
  SHORT m_bDropShadow = 0;
  POINT m_ptDown{0, 0};
};
