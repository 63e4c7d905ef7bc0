#pragma once
// What the engine's frame windows share (the MDI child frame, the main
// frame and the flat bar): the size limits and the frame attributes, the
// window that hands every message to the frame's own map, registration
// with the frame manager, the state file written when the window goes, the
// animation timer of the screen, the engine's user message raised as
// "onusermsg", and a dock bar floating in the frame, docked again when the
// frame is moved over a dock place.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CaptionBar.h"
#include "ControlServices.h"
#include "ControlWnd.h"
#include "DockPlace.h"
#include "EngineHelpers.h"
#include "GateWay.h"
#include "MngGDI.h"
#include "Persist.h"
#include "platform/com/activeobject.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/oledrop.h"
#include "platform/mfc/wnd.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/UXExport.h"

namespace ux {

// The engine's user message, raised by every frame as "onusermsg".
inline constexpr UINT kFrameUserMessage = 9145;
// The timer of a screen's root frame that drives its animated controls.
inline constexpr uintptr_t kAnimationTimer = 100;
// "onactivewnd": the frame's active look changed.
inline constexpr DISPID kEventActiveWnd = 1141;
inline constexpr DISPID kEventUserMsg = 1163;
inline constexpr DISPID kEventPreDestroy = 1104;

// The window of a frame: every message goes to the frame's map; after the
// last one (WM_NCDESTROY) the frame is told once. The window holds a
// reference on the frame while the frame handles a message: a screen
// closed from inside one of its own handlers (a button of it, its menu)
// gives its last reference back only once that handler is back.
class FrameHost {
 public:
  virtual LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnFinalMessage(HWND hwnd) = 0;
  virtual void HoldFrame() = 0;
  virtual void LetFrameGo() = 0;
  // A message for the window or one inside it, before it is dispatched:
  // true when the frame took it.
  virtual bool FramePreTranslate(MSG*) { return false; }

 protected:
  ~FrameHost() = default;
};

class FrameWnd : public CWnd {
 public:
  explicit FrameWnd(FrameHost* frame) : frame_(frame) {}
  void Disconnect() { frame_ = nullptr; }
  // The default of the frame's map for the message being served.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return CWnd::DefWindowProc(message, wParam, lParam); }
  // The window's standard handling (commands and reflected notifications
  // first, then the default).
  LRESULT Standard(UINT message, WPARAM wParam, LPARAM lParam) { return CWnd::WindowProc(message, wParam, lParam); }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (frame_ && frame_->FramePreTranslate(msg)) return TRUE;
    return CWnd::PreTranslateMessage(msg);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!frame_) return CWnd::WindowProc(message, wParam, lParam);
    const HWND self = m_hWnd;
    FrameHost* frame = frame_;
    frame->HoldFrame();
    const LRESULT result = frame->FrameProc(self, message, wParam, lParam);
    if (message == WM_NCDESTROY && frame_) frame->OnFinalMessage(self);
    // This may be the frame's last reference, and this window goes with
    // the frame (the window layer keeps it until its handler is back).
    frame->LetFrameGo();
    return result;
  }

 private:
  FrameHost* frame_;
};

}  // namespace ux

template <class Iface>
class CUXFrameBaseImpl : public CUXGateWayImpl<Iface>, public ux::FrameHost {
  using Base = CUXGateWayImpl<Iface>;

 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IOleInPlaceActiveObject || iid == IID_IOleWindow) {
      *object = static_cast<IOleInPlaceActiveObject*>(&active_);
      this->AddRef();
      return S_OK;
    }
    if (iid == IID_IUXWindow || iid == IID_IUXGateWay || iid == IID_IUXFrameBase) {
      *object = static_cast<Iface*>(this);
      this->AddRef();
      return S_OK;
    }
    if (AnswersDragDrop() && (iid == IID_IDropSource || iid == IID_IDropTarget)) {
      *object = iid == IID_IDropSource ? static_cast<void*>(static_cast<IDropSource*>(&dragDrop_))
                                       : static_cast<void*>(static_cast<IDropTarget*>(&dragDrop_));
      this->AddRef();
      return S_OK;
    }
    return Base::QueryInterface(iid, object);
  }
  // Frames are no data consumers or providers.
  bool Withholds(const IID& iid) const override { return iid == IID_IUXDataConsumer || iid == IID_IUXDataProvider; }

  // The frame attributes after the common ones: size limits,
  // "exclude-scr", "tool-frame", "frame-size", then the window's.
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override {
    if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
    if (!pszKey) return S_FALSE;
    const std::string key = pszKey;
    const std::string value = pszVal ? pszVal : "";
    const char* limits[4] = {"max-width", "max-height", "min-width", "min-height"};
    for (int i = 0; i < 4; ++i) {
      if (!platform::SameNameIgnoringCase(key, limits[i])) continue;
      limits_[i] = std::atoi(value.c_str());
      return S_OK;
    }
    if (platform::SameNameIgnoringCase(key, "exclude-scr")) {
      excluded_ = platform::SameNameIgnoringCase(value, "true");
      return S_OK;
    }
    if (platform::SameNameIgnoringCase(key, "tool-frame")) {
      toolFrame_ = platform::SameNameIgnoringCase(value, "true");
      return S_OK;
    }
    if (platform::SameNameIgnoringCase(key, "frame-size")) {
      frameSize_ = std::atoi(value.c_str());
      return S_OK;
    }
    return this->LoadWindowParam(pszKey, pszVal);
  }

  // ---- IUXFrameBase ----
  HRESULT get_MaxWidth(LONG* pVal) override { return this->Get(limits_[0], pVal); }
  HRESULT put_MaxWidth(LONG value) override { return SetLimit(0, value); }
  HRESULT get_MaxHeight(LONG* pVal) override { return this->Get(limits_[1], pVal); }
  HRESULT put_MaxHeight(LONG value) override { return SetLimit(1, value); }
  HRESULT get_MinWidth(LONG* pVal) override { return this->Get(limits_[2], pVal); }
  HRESULT put_MinWidth(LONG value) override { return SetLimit(2, value); }
  HRESULT get_MinHeight(LONG* pVal) override { return this->Get(limits_[3], pVal); }
  HRESULT put_MinHeight(LONG value) override { return SetLimit(3, value); }
  // Floats the bar in this frame: the bar's window becomes the frame's
  // child at the client origin, the frame takes its text and is placed
  // around it so that the cursor keeps its grip on the bar, and a caption
  // press posted to the frame lets the user's drag go on as a move.
  HRESULT SetDockBar(LONG, IUXDockBar* pbar) override {
    HWND window = OwnWindow();
    if (!window || !pbar || !ux::ControlWindow(pbar)) return S_OK;
    ux::FloatBarIn(window, pbar, [&](LONG width, LONG height) { TakeBarSize(width, height); });
    dockBar_.Set(pbar);
    return S_OK;
  }
  HRESULT GetDockBar(IUXDockBar** pbar) override {
    IUXDockBar* held = dockBar_.In(OwnWindow());
    if (!pbar || !held) return S_FALSE;
    *pbar = held;
    held->AddRef();
    return S_OK;
  }
  HRESULT QueryGroupSave(VARIANT_BOOL* psave) override {
    if (psave) *psave = excluded_ ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
  }

  // A frame's content: the screen file's time, the value and the window's
  // placement, the controls.
  HRESULT SaveContent(IStorage* storage, const ux::ContentTexts& texts) override {
    return ux::SaveFrameContent(*this, storage, texts, &placement_, fitGrown_);
  }
  HRESULT LoadContent(IStorage* storage, const ux::ContentTexts& texts) override {
    placement_ = WINDOWPLACEMENT{};
    return ux::LoadFrameContent(*this, storage, texts, &placement_);
  }
  // The caption's cell keeps its controls' content in "_NCCLIENT", before
  // the frame's other controls.
  HRESULT OnContentStep(ux::ControlNode::ContentStep step, IStorage* storage, const ux::ContentTexts& texts) override {
    using Step = ux::ControlNode::ContentStep;
    ux::ControlNode* cell = caption_ ? ux::NodeOf(caption_) : nullptr;
    if (!cell || !storage) return S_OK;
    constexpr DWORD kExclusive = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    IStorage* sub = nullptr;
    if (step == Step::PostSave &&
        storage->CreateStorage(u"_NCCLIENT", STGM_CREATE | kExclusive, 0, 0, &sub) == S_OK && sub) {
      cell->SaveContent(sub, texts);
      sub->Release();
    }
    // Without a storage of its own the caption keeps its screen-file values.
    if (step == Step::PostLoad && storage->OpenStorage(u"_NCCLIENT", nullptr, kExclusive, nullptr, 0, &sub) == S_OK &&
        sub) {
      cell->LoadContent(sub, texts);
      sub->Release();
    }
    return S_OK;
  }

  // The frame's property map: "_value", then "_wndplace" (44 bytes of
  // 32-bit fields).
  void ExchangeProperties(ux::PropertyExchange& x) override {
    Base::ExchangeProperties(x);
    static_assert(sizeof(WINDOWPLACEMENT) == 44, "the placement record of the state file");
    x.Raw(&placement_, sizeof placement_);
  }

  HWND OwnWindow() override { return wnd_ ? wnd_->m_hWnd : nullptr; }
  void DrawTree(HDC dc) override {
    RECT client{0, 0, this->rect_.right - this->rect_.left, this->rect_.bottom - this->rect_.top};
    if (HWND own = OwnWindow()) GetClientRect(own, &client);
    CDC* target = CDC::FromHandle(dc);
    const int saved = target->SaveDC();
    // The client area shows the style's background and the children; the
    // frame's border and its own text go with the non-client painting, so
    // a screen's caption text is never drawn across its controls.
    this->DrawBackground(dc, client);
    const RECT inner = this->InnerRect();
    target->IntersectClipRect(&inner);
    this->DrawChildren(dc);
    target->RestoreDC(saved);
    // A frame without side borders around its client (frame size 0, as
    // almost every screen is) has nothing outside the client to draw its
    // border in: its style's border goes along the client's edges, over
    // the children laid out edge to edge, so the screen is outlined whole.
    if (FrameSize() == 0) this->DrawBorderOnly(dc, client);
  }

  // A frame whose style has a rounded or shaped border is cut to that
  // outline over its whole window; a square style gives no region and the
  // window stays whole.
  void ShapeToStyle(HWND window) {
    st_gdi_state* state = nullptr;
    if (this->GetCurGDIState(&state) != S_OK || !state) return;
    RECT r{};
    GetWindowRect(window, &r);
    const std::unique_ptr<CRgn> outline(ux::CreateStyleRgn(state, 0, 0, r.right - r.left, r.bottom - r.top, FALSE));
    if (outline) CWnd::FromHandle(window)->SetWindowRgn(outline.get(), TRUE);
  }

  // The frame base's creation step: the caption over the whole window and
  // the client inside the caption strip and the borders; a frame that may
  // not be sized keeps its size; then the common steps ("oncreate").
  HRESULT OnCreate() override {
    if (this->State() & NST_CREATED) return S_FALSE;
    if (HWND window = OwnWindow()) {
      PlaceCaption(window);
      ShapeToStyle(window);
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      RestorePlacement(window);
      if (!(this->StyleWord() & (NCS_RESZHORI | NCS_RESZVERT))) {
        RECT r{};
        GetWindowRect(window, &r);
        limits_[0] = limits_[2] = r.right - r.left;
        limits_[1] = limits_[3] = r.bottom - r.top;
      }
    }
    if (caption_) caption_->OnCreate();
    const HRESULT hr = Base::OnCreate();
    FitWindowToTexts();
    return hr;
  }

  // The caption first, then the common handling; a new style sheet (100)
  // brings the icons again; the whole window is drawn again.
  HRESULT OnSysNotify(LONG nflag, LONG wp, LONG lp) override {
    if (caption_) caption_->OnSysNotify(nflag, wp, lp);
    const HRESULT hr = Base::OnSysNotify(nflag, wp, lp);
    if (nflag == 101) FitWindowToTexts();
    if (HWND window = OwnWindow()) {
      if (nflag == 100) LoadIcons(window);
      InvalidateRect(window, nullptr, TRUE);
    }
    return hr;
  }

  // Tab (without the left Ctrl key) moves the focus to the next tab stop,
  // Shift+Tab to the one before; Space is the frame's own window's first;
  // then the gate's way, and last the caption's controls.
  HRESULT PreTranslateMsg(MSG* pmsg) override {
    if (!pmsg) return S_FALSE;
    if (pmsg->message == WM_KEYDOWN && pmsg->wParam == VK_TAB && !(GetKeyState(VK_LCONTROL) & 0x8000)) {
      if (GetKeyState(VK_SHIFT) & 0x8000 ? this->FocusPrevious() : this->QueryFocus(1) == S_OK) return S_OK;
      // Without a tab stop the frame itself hands Tab to its first field,
      // never to a window outside the screen.
      if (const HWND own = OwnWindow(); own && pmsg->hwnd == own && FocusFirstTabWindow()) return S_OK;
    }
    if (pmsg->message == WM_KEYDOWN && pmsg->wParam == VK_SPACE) {
      LRESULT result = 0;
      if (HWND own = OwnWindow();
          own && this->ProcessWindowlessMessage(own, pmsg->message, pmsg->wParam, pmsg->lParam, &result))
        return S_OK;
    }
    if (Base::PreTranslateMsg(pmsg) == S_OK) return S_OK;
    return caption_ ? caption_->PreTranslateMsg(pmsg) : S_FALSE;
  }

  // The first window inside the frame that Tab reaches (an edit, its text
  // selected) takes the focus; false without one.
  bool FocusFirstTabWindow() {
    const HWND first = platform::mfc::FirstTabWindow(OwnWindow());
    if (!first) return false;
    SetFocus(first);
    platform::mfc::SelectForTyping(first);
    return true;
  }

  // The frame's caption is drawn active.
  bool ActiveLook() const { return activeLook_; }
  // The caption's cell ("_NCCLIENT"), drawn in the non-client area; null
  // without a "caption" element.
  IUXControl* Caption() const { return caption_; }
  LONG CaptionHeight() const { return captionRect_.bottom - captionRect_.top; }
  LONG FrameSize() const { return frameSize_ >= 0 ? frameSize_ : ux::GetSystemValue(6); }
  int MagnetMode() const { return magnet_.Mode(); }
  bool IsToolFrame() const { return toolFrame_; }

 protected:
  // The frame as the active object of its window: the loop's messages.
  class ActiveObject : public IOleInPlaceActiveObject {
   public:
    explicit ActiveObject(CUXFrameBaseImpl* frame) : frame_(frame) {}
    HRESULT QueryInterface(const IID& iid, void** object) override { return frame_->QueryInterface(iid, object); }
    ULONG AddRef() override { return frame_->AddRef(); }
    ULONG Release() override { return frame_->Release(); }
    HRESULT GetWindow(HWND* window) override {
      if (!window) return E_POINTER;
      *window = frame_->OwnWindow();
      return *window ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG* message) override { return frame_->PreTranslateMsg(message); }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }

   private:
    CUXFrameBaseImpl* frame_;
  };

  CUXFrameBaseImpl() { this->Modify_Style(0, NCS_RESTORE); }
  // Its end of life fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}
  ~CUXFrameBaseImpl() override {
    if (wnd_) {
      wnd_->Disconnect();
      if (wnd_->m_hWnd) wnd_->DestroyWindow();
    }
  }

  // Creates the frame's window; the window holds a reference on the
  // frame until its last message. False when no window was made.
  bool CreateWnd(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, const char* className = nullptr) {
    this->rect_ = rect;
    wnd_ = std::make_unique<ux::FrameWnd>(this);
    this->AddRef();  // the window's reference, until its last message
    windowRef_ = true;
    if (!wnd_->CreateEx(exStyle, className, "", style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, nullptr)) {
      wnd_.reset();
      GiveBackWindowRef();
      return false;
    }
    this->uiActive_ = true;
    return true;
  }

  // The data items and the gateway tree; then the first "caption" element
  // becomes the caption's cell: a cell of no look of its own, outside the
  // container's list, stretched over the whole window, holding the
  // element's controls.
  HRESULT OnLoadComplete(CComNode* pVoid) override {
    const HRESULT hr = Base::OnLoadComplete(pVoid);
    for (CComNode* child = pVoid ? pVoid->getChildNode() : nullptr; child && !caption_; child = child->getNextNode())
      if (child->getTagName().compNoCase("caption") == 0) MakeCaption(child);
    return hr;
  }

  // The caption bar and the magnet effect, before the frame's own entries:
  // true when the caption bar took the message.
  bool CaptionBarMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
      case WM_ERASEBKGND:
        *result = 1;
        return true;
      case WM_SYSCOLORCHANGE:
      case WM_SETTINGCHANGE:
        PaintNonClient(hwnd);
        *result = 1;
        return true;
      case WM_NCCALCSIZE:
        if (wParam && lParam) {
          auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
          params->rgrc[0] = ux::CaptionClientRect(params->rgrc[0], CaptionHeight(), FrameSize());
        }
        *result = 1;
        return true;
      case WM_NCHITTEST: {
        RECT window{};
        GetWindowRect(hwnd, &window);
        const LRESULT code = DefWindowProcA(hwnd, message, wParam, lParam);
        *result = ux::CaptionHitCode(code, this->StyleWord(), static_cast<SHORT>(HIWORD(lParam)) - window.top);
        PaintNonClient(hwnd);
        return true;
      }
      case WM_NCPAINT:
        PaintNonClient(hwnd);
        *result = 1;
        return true;
      case WM_NCACTIVATE:
        *result = ActivationLook(hwnd, wParam);
        return true;
      case WM_CREATE:
        if (Snaps()) magnet_.OnCreate(hwnd);
        break;
      case WM_NCLBUTTONDOWN:
        if (Snaps()) magnet_.OnStart(wParam);
        break;
      case WM_WINDOWPOSCHANGING:
        if (Snaps()) magnet_.OnPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
      case WM_DESTROY:
        if (Snaps()) magnet_.OnDestroy();
        break;
      default: break;
    }
    return false;
  }

  // The whole non-client area: the frame's own look over the window
  // rectangle, then the caption's controls, through a buffer, clipped to
  // what lies outside the client.
  void PaintNonClient(HWND hwnd) {
    if (!platform::HasOwnNonClient(hwnd)) return;
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    if (width <= 0 || height <= 0) return;
    const RECT whole{0, 0, width, height};
    const LONG dx = origin.x - window.left, dy = origin.y - window.top;
    const RECT inside{client.left + dx, client.top + dy, client.right + dx, client.bottom + dy};
    CWindowDC dc(CWnd::FromHandle(hwnd));
    dc.ExcludeClipRect(&inside);
    if (!dc.RectVisible(&whole)) return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&whole, RGB(255, 255, 255));
    this->DrawSelf(memory.GetSafeHdc(), whole);
    if (caption_)
      if (ux::ControlNode* node = ux::NodeOf(caption_)) node->DrawTree(memory.GetSafeHdc());
    dc.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }

  // The frame base's part of the map; true when it took the message.
  bool FrameBaseMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONDBLCLK) {
      // The caption's controls take the mouse of the non-client area at
      // the window's coordinates; the message goes on.
      ForwardToCaption(hwnd, message - WM_NCMOUSEMOVE + WM_MOUSEMOVE, wParam, lParam);
      return false;
    }
    switch (message) {
      case WM_SIZE:
        PlaceCaption(hwnd);
        break;
      case WM_MOVE:
        DockOnMove(hwnd);
        break;
      case WM_LBUTTONUP:
        // The button's release ends the move of the frame.
        if (platform::SizeMoveWindow() == hwnd) platform::EndSizeMove();
        break;
      case WM_CREATE:
        if (IUXMngFrame* frames = ux::FrameManager()) {
          frames->RegistFrmBase(hwnd, static_cast<IUXFrameBase*>(this));
          frames->Release();
        }
        SetFocus(hwnd);
        LoadIcons(hwnd);
        // A screen's root frame drives the animated controls of its screen.
        if (!this->Container()) SetTimer(hwnd, ux::kAnimationTimer, static_cast<UINT>(ux::GetSystemValue(4)), nullptr);
        break;
      case WM_DESTROY:
        KillTimer(hwnd, ux::kAnimationTimer);
        // The screen's state is kept for the next time it opens.
        ux::SaveFrameState(*this, this->filePath_.Sjis());
        if (IUXMngFrame* frames = ux::FrameManager()) {
          frames->RemoveFrame(hwnd);
          frames->RemoveFrmBase(hwnd);
          HWND main = nullptr;
          frames->GetMainFrame(&main, nullptr);
          if (main == hwnd) frames->SetMainFrame(nullptr, nullptr);
          frames->Release();
        }
        break;
      case WM_TIMER:
        if (wParam != ux::kAnimationTimer) break;
        this->AnimationTick();
        *result = 0;
        return true;
      case UXM_BARSIZED:
        // The floating bar's window changed its size (its texts at a new
        // font): the frame goes around it again where it stands.
        if (IUXDockBar* bar = dockBar_.In(hwnd))
          ux::FitFrameToBar(hwnd, bar, [&](LONG width, LONG height) { TakeBarSize(width, height); });
        *result = 0;
        return true;
      case WM_GETMINMAXINFO: {
        // Limits of -1 leave the system's own.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!info) break;
        if (limits_[0] >= 0) info->ptMaxTrackSize.x = limits_[0];
        if (limits_[1] >= 0) info->ptMaxTrackSize.y = limits_[1];
        if (limits_[2] >= 0) info->ptMinTrackSize.x = limits_[2];
        if (limits_[3] >= 0) info->ptMinTrackSize.y = limits_[3];
        *result = 0;
        return true;
      }
      case ux::kFrameUserMessage:
        // Screen modules and the data side post it to reach the screen's
        // handlers: "onusermsg" with the window, the message and both
        // parameters.
        this->Fire(ux::kEventUserMsg, {reinterpret_cast<intptr_t>(hwnd), static_cast<intptr_t>(message),
                                       static_cast<intptr_t>(wParam), lParam});
        *result = 0;
        return true;
      default:
        break;
    }
    return false;
  }

  // A floating bar's frame moved over a dock place that takes the bar:
  // the bar docks there.
  void DockOnMove(HWND hwnd) {
    if (ux::DockFloatingBar(hwnd, dockBar_.In(hwnd))) dockBar_.Clear();
  }

  // A screen's frame that the user activates, once it is made and shown,
  // becomes the frame manager's active frame: the screen that printing
  // pictures and My Menu adds. Its going (RemoveFrame at WM_DESTROY) ends
  // that. The main frame and bar windows never report themselves: a click
  // on the menu or a bar keeps the screen the command is for.
  // `showing`: the window is being shown (it may hold the activation from
  // before, when it took the focus still hidden).
  void ReportActivation(HWND hwnd, WPARAM active, bool showing = false) {
    if (!active || !(this->State() & NST_CREATED)) return;
    if (!showing && !(GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE)) return;
    if (IUXMngFrame* frames = ux::FrameManager()) {
      frames->ActiveFrame(hwnd);
      frames->Release();
    }
  }

  // The caption bar's activation look: "onactivewnd" with the flag and the
  // window, the frame drawn again; the change is always allowed.
  LRESULT ActivationLook(HWND hwnd, WPARAM active) {
    activeLook_ = active != 0;
    this->Fire(ux::kEventActiveWnd, {static_cast<intptr_t>(active), reinterpret_cast<intptr_t>(hwnd)});
    PaintNonClient(hwnd);
    return 1;
  }

  // The rest after the class's own entries and the frame base: the
  // windowed base, then the notifications of child windows reflected to
  // them.
  bool SharedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (FrameBaseMessage(hwnd, message, wParam, lParam, result)) return true;
    if (this->GateWindowMessage(hwnd, message, wParam, lParam, result)) return true;
    return ux::ReflectNotification(hwnd, message, wParam, lParam, result) != FALSE;
  }
  // Frames start drags of export data unless they say otherwise.
  bool GivesDrags() const override { return true; }
  // Frames whose edges snap to other windows.
  virtual bool Snaps() const { return true; }
  // Frames whose size limits become a floating bar's size.
  virtual bool FitsDockBar() const { return true; }
  // Frames that answer the interfaces of drag and drop.
  virtual bool AnswersDragDrop() const { return false; }

  void OnFinalMessage(HWND) override {
    if (wnd_) wnd_->Disconnect();
    GiveBackWindowRef();
  }
  void HoldFrame() override { this->AddRef(); }
  void LetFrameGo() override { this->Release(); }

  // The trace line of a frame whose last reference went; "ondestroy"
  // first, "onpredestroy" after it.
  void EndOfLife() {
    this->Fire(ux::kEventDestroy, {});
    LogTrace("Unload screen (path:%s)", this->filePath_.Sjis().c_str());
    if (wnd_) {
      wnd_->Disconnect();
      if (wnd_->m_hWnd) wnd_->DestroyWindow();
    }
    this->Fire(ux::kEventPreDestroy, {});
    if (IUXSiteObject* site = captionSite_) {
      captionSite_ = nullptr;
      caption_ = nullptr;
      site->DestroyChild();
    }
    this->ReleaseChildren();
  }

  ux::FrameWnd* Wnd() { return wnd_.get(); }

  ActiveObject active_{this};
  ux::DragDropSides dragDrop_{static_cast<Iface*>(this)};
  LONG limits_[4] = {-1, -1, -1, -1};
  LONG frameSize_ = -1;
  bool excluded_ = false;
  bool toolFrame_ = false;
  bool activeLook_ = false;
  ux::FloatingBar dockBar_;  // the bar floating in this frame

  // The screen takes the room its texts ask at the font of now: its
  // window grows by what they need beyond the screen file's size, or gives
  // back what a smaller font no longer asks, where it stands; a frame that
  // may not be sized keeps its limits at its new size. A maximised window
  // keeps its size until it is restored and the font changes again.
  void FitWindowToTexts() {
    HWND window = OwnWindow();
    if (!window || !GrowsWithTexts() || IsZoomed(window) || IsIconic(window)) return;
    const SIZE want = this->FitWant();
    const SIZE by{want.cx - fitGrown_.cx, want.cy - fitGrown_.cy};
    if (by.cx == 0 && by.cy == 0) return;
    fitGrown_ = want;
    for (int i = 0; i < 4; ++i)
      if (limits_[i] >= 0) limits_[i] += i % 2 == 0 ? by.cx : by.cy;
    RECT r{};
    GetWindowRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left + by.cx, r.bottom - r.top + by.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SIZE OwnFitGrow() const override { return fitGrown_; }
  void TakeTheRoomTextsAsk() override { FitWindowToTexts(); }
  // Frames whose window grows with their texts (the main frame lays its
  // rows out itself).
  virtual bool GrowsWithTexts() const { return true; }
  SIZE fitGrown_{0, 0};  // what the texts added to the window's size

  // The layout questions reach the bar floating in the frame.
  ux::ControlNode* HeldTree() override { return ux::NodeOf(dockBar_.In(OwnWindow())); }
  // The frame's new outer size around its floating bar: a frame that may
  // not be sized by the user keeps the bar's size.
  void TakeBarSize(LONG width, LONG height) {
    if (!FitsDockBar() || (this->StyleWord() & (NCS_RESZHORI | NCS_RESZVERT))) return;
    limits_[0] = limits_[2] = width;
    limits_[1] = limits_[3] = height;
  }

  // The window's reference on the frame, given back once.
  void GiveBackWindowRef() {
    if (!windowRef_) return;
    windowRef_ = false;
    this->Release();
  }

 private:
  HRESULT SetLimit(int index, LONG value) {
    limits_[index] = value;
    return S_OK;
  }

  // The placement the state file brought: all of it, or after the screen
  // file changed only the position.
  void RestorePlacement(HWND window) {
    if (placement_.length != sizeof(WINDOWPLACEMENT)) return;
    const RECT& r = placement_.rcNormalPosition;
    if (placement_.flags == ux::kPositionOnly) {
      SetWindowPos(window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      WINDOWPLACEMENT place = placement_;
      if (place.showCmd != SW_SHOWMAXIMIZED) place.showCmd = 0;  // shown by the frame manager
      SetWindowPlacement(window, &place);
    }
    placement_ = WINDOWPLACEMENT{};
  }

  // The installation's main icon (section "FILE", key "MainIcon") as the
  // window's small (16 x 16) and big (32 x 32) icon.
  static void LoadIcons(HWND hwnd) {
    const std::string file = ux::GetCfgString("FILE", "MainIcon", "");
    IUXMngGDI* gdi = ux::GdiManager();
    if (!gdi) return;
    struct Size {
      LONG side;
      WPARAM which;
    };
    for (const Size& size : {Size{16, ICON_SMALL}, Size{32, ICON_BIG}}) {
      std::string name = file;
      LONG style = 0;
      LONG_PTR handle = 0;
      if (gdi->GetImage(name.data(), size.side, size.side, &style, &handle) == S_OK)
        SendMessage(hwnd, WM_SETICON, size.which, handle);
    }
    gdi->Release();
  }

  void MakeCaption(CComNode* element) {
    IUnknown* made = nullptr;
    if (this->CreateChild(CLSID_UXCtlCell, "_NCCLIENT", 0, 0, 0, 0, &made) != S_OK || !made) {
      if (made) made->Release();
      return;
    }
    ux::ControlNode* node = ux::NodeOf(made);
    IUXControl* cell = nullptr;
    made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
    made->Release();
    if (!node || !cell) {
      if (cell) cell->Release();
      return;
    }
    cell->Release();  // the site holds the cell
    captionSite_ = node->Site();
    std::erase(this->Hosting().sites, captionSite_);
    caption_ = cell;
    IUXContainer* inner = nullptr;
    cell->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&inner));
    if (IUXMngFrame* frames = ux::FrameManager(); frames && inner) {
      IUXControl* loaded = nullptr;
      frames->LoadLibEx(element->getChildNode(), inner, nullptr, &loaded);
      if (loaded) {
        loaded->GetCtrlRect(&captionRect_);
        loaded->Release();
      }
      frames->Release();
    }
    if (inner) inner->Release();
    cell->Modify_Style(0, NCS_EXTRIGHT | NCS_EXTBOTTOM);
    cell->Modify_State(0, NST_NCCTRL | NST_NODRAW);
  }
  // The caption's cell over the whole window rectangle, moved to (0, 0).
  void PlaceCaption(HWND hwnd) {
    if (!captionSite_) return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
    RECT clip = whole;
    captionSite_->Relayout(&whole, &clip);
  }
  void ForwardToCaption(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ux::ControlNode* node = caption_ ? ux::NodeOf(caption_) : nullptr;
    if (!node) return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    const LONG x = static_cast<SHORT>(LOWORD(lParam)) - window.left, y = static_cast<SHORT>(HIWORD(lParam)) - window.top;
    LRESULT answer = 0;
    node->OleSide()->OnWindowMessage(message, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)), &answer);
  }

  std::unique_ptr<ux::FrameWnd> wnd_;
  bool windowRef_ = false;
  IUXControl* caption_ = nullptr;        // held by its site
  IUXSiteObject* captionSite_ = nullptr;  // not in the container's list
  RECT captionRect_{0, 0, 0, 0};
  ux::MagnetEffect magnet_;
  WINDOWPLACEMENT placement_{};  // "_wndplace": saved, or loaded until creation
};
