#include "WndDialog.h"

#include <algorithm>
#include <QWidget>

#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/com/enumunknown.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXMngMenu.h"

template <>
const IID& CUXControlImpl<IUXWndDialog>::InterfaceId() {
  return IID_IUXWndDialog;
}

// The engine's user message, raised by every frame as "onusermsg".
constexpr UINT kUserMessage = 9145;

// The dialog's window: paint and input go to the dialog object.
class CUXWndDialog::HostWnd : public CWnd {
 public:
  explicit HostWnd(CUXWndDialog* dialog) : dialog_(dialog) {}

  // Keys to a window inside the dialog (a gate's) are the dialog's first,
  // as its own are: Esc ends it, Tab moves the focus. The modal loop
  // offers them itself.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (dialog_->inLoop_ || !msg || msg->hwnd == m_hWnd || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP))
      return FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
      dialog_->EndDialogEx(IDCANCEL);
      return TRUE;
    }
    return dialog_->PreTranslateMsg(msg) == S_OK;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_KEYDOWN:
      case WM_KEYUP: {
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
          dialog_->EndDialogEx(IDCANCEL);
          return 0;
        }
        if (dialog_->inLoop_) break;  // the modal loop offered it already
        MSG key{};
        key.hwnd = m_hWnd;
        key.message = message;
        key.wParam = wParam;
        key.lParam = lParam;
        if (dialog_->PreTranslateMsg(&key) == S_OK) return 0;
        break;
      }
      case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
          dialog_->EndDialogEx(IDCANCEL);
          return 0;
        }
        break;
      case WM_CLOSE:
        dialog_->EndDialogEx(IDCANCEL);
        return 0;
      case kUserMessage:
        // Screen modules and the data side post it to reach the screen's
        // handlers: "onusermsg" with the window, the message and both
        // parameters.
        dialog_->Fire(1163, {reinterpret_cast<intptr_t>(m_hWnd), static_cast<intptr_t>(message),
                             static_cast<intptr_t>(wParam), lParam});
        return 0;
      case WM_MOVE:
        // A floating bar's dialog moved over a dock place that takes it.
        if (ux::DockFloatingBar(m_hWnd, dialog_->dockBar_.In(m_hWnd))) dialog_->dockBar_.Clear();
        break;
      case WM_LBUTTONUP:
        // The button's release ends the move of the dialog.
        if (platform::SizeMoveWindow() == m_hWnd) platform::EndSizeMove();
        break;
      case WM_DESTROY:
        // The screen's state is kept for the next time it opens.
        ux::SaveFrameState(*dialog_, dialog_->filePath_.Sjis());
        // However the window goes, the frame leaves the frame manager.
        if (IUXMngFrame* frames = ux::FrameManager()) {
          frames->RemoveFrmBase(m_hWnd);
          frames->Release();
        }
        break;
      case WM_NCDESTROY: {
        // A window destroyed from outside (its owner going, DestroyWindow)
        // gives its reference back after its last message, as EndDialogEx
        // does; a running DoModal gives it back itself. This may be the
        // dialog's last reference: nothing of it is touched afterwards.
        LRESULT result = 0;
        if (!dialog_->WindowMessage(m_hWnd, message, wParam, lParam, &result))
          result = CWnd::WindowProc(message, wParam, lParam);
        if (!dialog_->modalRunning_) dialog_->GiveBackSelf();
        return result;
      }
      default:
        break;
    }
    LRESULT result = 0;
    if (dialog_->WindowMessage(m_hWnd, message, wParam, lParam, &result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  CUXWndDialog* dialog_;
};

HRESULT CUXWndDialog::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* dialog = new CUXWndDialog;
  BSTR gdi = SysAllocStringSjis("dialog");
  dialog->put_GDI(gdi);
  SysFreeString(gdi);
  // A frame saves and restores its content unless its screen says not.
  dialog->Modify_Style(0, NCS_RESTORE);
  *object = static_cast<IUXWndDialog*>(dialog);
  return S_OK;
}

HRESULT CUXWndDialog::ActiveObject::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = dialog_->HostWindow();
  return *window ? S_OK : E_FAIL;
}

void CUXWndDialog::DestroyHost() {
  if (wnd_ && wnd_->m_hWnd) wnd_->DestroyWindow();
}

CUXWndDialog::~CUXWndDialog() {
  DestroyHost();
  Fire(ux::kEventDestroy, {});
  LogTrace("Unload screen (path:%s)", filePath_.Sjis().c_str());
  Fire(1104, {});
  ReleaseChildren();
}

HRESULT CUXWndDialog::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IOleInPlaceActiveObject || iid == IID_IOleWindow) {
    *object = static_cast<IOleInPlaceActiveObject*>(&active_);
    AddRef();
    return S_OK;
  }
  if (iid == IID_IUXWindow || iid == IID_IUXGateWay || iid == IID_IUXFrameBase) {
    *object = static_cast<IUXWndDialog*>(this);
    AddRef();
    return S_OK;
  }
  return CUXControlImpl<IUXWndDialog>::QueryInterface(iid, object);
}

HRESULT CUXWndDialog::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (CUXGateWayImpl<IUXWndDialog>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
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
  if (platform::SameNameIgnoringCase(key, "modeless")) {
    modal_ = platform::SameNameIgnoringCase(value, "true") ? 0 : 1;
    return S_OK;
  }
  return LoadWindowParam(pszKey, pszVal);
}

// Tab (without the left Ctrl key) moves the focus; other messages go the
// gateway's way (Enter released on a default button clicks it).
HRESULT CUXWndDialog::PreTranslateMsg(MSG* pmsg) {
  if (!pmsg) return S_FALSE;
  if (pmsg->message == WM_KEYDOWN && pmsg->wParam == VK_TAB && !(GetKeyState(VK_LCONTROL) & 0x8000))
    return QueryFocus(1);
  return CUXGateWayImpl<IUXWndDialog>::PreTranslateMsg(pmsg);
}

// A dialog whose style allows no resizing keeps its size: all four
// tracking limits become the window's size.
HRESULT CUXWndDialog::OnCreate() {
  if (State() & NST_CREATED) return S_FALSE;
  if (!(StyleWord() & (NCS_RESZHORI | NCS_RESZVERT)) && HostWindow()) {
    RECT window{};
    GetWindowRect(HostWindow(), &window);
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    limits_[0] = limits_[2] = width;
    limits_[1] = limits_[3] = height;
  }
  return CUXGateWayImpl<IUXWndDialog>::OnCreate();
}

HRESULT CUXWndDialog::QueryGroupSave(VARIANT_BOOL* psave) {
  if (psave) *psave = excluded_ ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

namespace {

// The owner of a new dialog: the window of the control it was opened for,
// else the main frame's client area (what the main frame answers to 9144),
// else the main frame; null without any.
HWND ChooseOwner() {
  if (HWND owner = ux::FrameOwnerWindow()) return owner;
  HWND main = nullptr;
  if (IUXMngFrame* frames = ux::FrameManager()) {
    frames->GetMainFrame(&main, nullptr);
    frames->Release();
  }
  if (!main || !IsWindow(main)) return nullptr;
  HWND client = reinterpret_cast<HWND>(SendMessage(main, 9144, 0, 0));
  return client ? client : main;
}

// `rect` centred on the owner's window, or on the primary screen's work
// area when the owner is missing, hidden or minimised, then moved into the
// work area (left and top edges first).
RECT CentredRect(HWND owner, const RECT& rect) {
  RECT area{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  RECT centre = area;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &centre);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  LONG left = (centre.left + centre.right) / 2 - width / 2;
  LONG top = (centre.top + centre.bottom) / 2 - height / 2;
  if (left < area.left) left = area.left;
  else if (left + width > area.right) left = area.right - width;
  if (top < area.top) top = area.top;
  else if (top + height > area.bottom) top = area.bottom - height;
  return RECT{left, top, left + width, top + height};
}

}  // namespace

HRESULT CUXWndDialog::CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) {
  const HWND owner = ChooseOwner();
  rect_ = CentredRect(owner, RECT{nLeft, nTop, nLeft + nWdith, nTop + nHeight});
  auto wnd = std::make_unique<HostWnd>(this);
  // Created hidden, owned by the window it belongs to; the frame manager
  // shows it when the screen is loaded.
  if (!wnd->CreateEx(0, nullptr, "", WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect_.left,
                     rect_.top, nWdith, nHeight, owner, nullptr))
    return S_FALSE;
  wnd_ = std::move(wnd);
  AddRef();  // the window's reference
  selfRef_ = true;
  uiActive_ = true;
  if (IUXMngFrame* frames = ux::FrameManager()) {
    frames->RegistFrmBase(wnd_->m_hWnd, static_cast<IUXFrameBase*>(this));
    frames->Release();
  }
  return S_OK;
}

HWND CUXWndDialog::OwnWindow() { return wnd_ ? wnd_->m_hWnd : nullptr; }

void CUXWndDialog::DrawTree(HDC dc) {
  // The window's own size: a dialog may be resized after it was created.
  RECT client{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top};
  if (wnd_ && wnd_->m_hWnd) GetClientRect(wnd_->m_hWnd, &client);
  CDC* target = CDC::FromHandle(dc);
  const int saved = target->SaveDC();
  DrawSelf(dc, client);
  const RECT inner = InnerRect();
  target->IntersectClipRect(&inner);
  DrawChildren(dc);
  target->RestoreDC(saved);
}

void CUXWndDialog::GiveBackSelf() {
  if (!selfRef_) return;
  selfRef_ = false;
  Release();
}

HRESULT CUXWndDialog::DoModal(LONG* nRtn) {
  modalLoop_ = 1;
  result_ = -1;
  if (!wnd_ || !wnd_->m_hWnd) {
    // A modal dialog's window gives its reference back to the loop; with
    // the window gone already, the loop that does not run gives it back.
    if (nRtn) *nRtn = -1;
    GiveBackSelf();
    return S_OK;
  }
  modal_ = 1;
  AddRef();  // the dialog lives through its own loop
  modalRunning_ = true;
  HWND owner = ::GetParent(wnd_->m_hWnd);
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  // Every other frame takes no input while the dialog runs.
  std::vector<HWND> disabled;
  IUXMngFrame* frames = ux::FrameManager();
  IEnumUnknown* bases = nullptr;
  if (frames && frames->GetFrameBaseEnum(&bases) == S_OK) {
    IUnknown* base = nullptr;
    while (bases->Next(1, &base, nullptr) == S_OK) {
      ux::ControlNode* node = ux::NodeOf(base);
      HWND window = node ? node->HostWindow() : nullptr;
      if (window && window != wnd_->m_hWnd && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled.push_back(window);
      }
      base->Release();
    }
    bases->Release();
  }
  platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::Dialog, wnd_.get(), nullptr, {0, 0}, nullptr, nullptr};
  if (std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop); answer && modalLoop_)
    EndDialogEx(static_cast<LONG>(*answer));
  // The loop ends at a WM_CLOSE to the frame that owns the dialog or to the
  // main frame, which the loop outside handles afterwards, and at WM_QUIT,
  // which is posted again for the loops outside.
  closeOwner_ = ux::FindDlgFrameWnd(owner);
  mainFrame_ = nullptr;
  if (frames) frames->GetMainFrame(&mainFrame_, nullptr);
  held_.clear();
  inLoop_ = true;
  platform::mfc::RunFilteredLoop(
      [&] { return !modalLoop_ || !held_.empty() || !wnd_ || !wnd_->m_hWnd || !IsWindow(wnd_->m_hWnd); },
      [this](MSG* msg) { return ModalMessage(msg); });
  inLoop_ = false;
  const std::vector<MSG> held = std::move(held_);
  held_.clear();
  for (const MSG& m : held) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
  for (HWND window : disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (frames) frames->Release();
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (nRtn) *nRtn = result_;
  modalRunning_ = false;
  GiveBackSelf();
  Release();
  return S_OK;
}

bool CUXWndDialog::EndsModalLoop(const MSG& msg) const {
  return msg.message == WM_CLOSE && msg.hwnd && (msg.hwnd == closeOwner_ || msg.hwnd == mainFrame_);
}

bool CUXWndDialog::ModalMessage(MSG* msg) {
  if (!msg || !inLoop_) return false;
  if (!held_.empty() || EndsModalLoop(*msg)) {
    held_.push_back(*msg);
    return true;
  }
  // The frame manager's accelerators, the dialog's own pre-translation,
  // then the control with the focus.
  if (IUXMngFrame* frames = ux::FrameManager()) {
    const HRESULT hr = frames->TranslateAccelerator(msg);
    frames->Release();
    if (hr == S_OK) return true;
  }
  if (PreTranslateMsg(msg) == S_OK) return true;
  return ForwardToFocus(msg);
}

bool CUXWndDialog::ForwardToFocus(MSG* msg) {
  const UINT m = msg->message;
  if (!((m >= 0x100 && m <= 0x109) || (m >= 0x200 && m <= 0x20D))) return false;
  HWND target = GetFocus();
  HWND self = OwnWindow();
  if (!target || !self) return false;
  if (target != self && IsChild(self, target))
    while (GetParent(target) && GetParent(target) != self) target = GetParent(target);
  return SendMessage(target, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(msg)) == 1;
}

HRESULT CUXWndDialog::IsModal(LONG* bRtn) {
  if (bRtn) *bRtn = modal_;
  return S_OK;
}

HRESULT CUXWndDialog::EndDialogEx(LONG nId) {
  const bool window = wnd_ && wnd_->m_hWnd;
  if (modal_) {
    result_ = nId;
    modalLoop_ = 0;
    if (window) wnd_->ShowWindow(SW_HIDE);
    // A running DoModal gives the window's reference back when its loop
    // ends; a modal dialog that no DoModal runs (shown as the frame manager
    // opened it) gives it back here, so that it goes, window and all, with
    // its last reference instead of staying hidden for good.
    if (!modalRunning_) GiveBackSelf();
    return window ? S_OK : S_FALSE;
  }
  if (!window) return S_FALSE;
  AddRef();  // the window's going may give back the last other reference
  DestroyHost();
  GiveBackSelf();
  Release();
  return S_OK;
}

// A floating bar in the dialog: as in every frame; the dialog's own size
// limits stay.
HRESULT CUXWndDialog::SetDockBar(LONG, IUXDockBar* pbar) {
  HWND window = OwnWindow();
  if (!window || !pbar || !ux::ControlWindow(pbar)) return S_OK;
  ux::FloatBarIn(window, pbar, nullptr);
  dockBar_.Set(pbar);
  return S_OK;
}

HRESULT CUXWndDialog::GetDockBar(IUXDockBar** pbar) {
  IUXDockBar* held = dockBar_.In(OwnWindow());
  if (!pbar || !held) return S_FALSE;
  *pbar = held;
  held->AddRef();
  return S_OK;
}
