#include "WndDialog.h"

#include <algorithm>
#include <QWidget>

#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/com/enumunknown.h"
#include "zb_utl/ShownArea.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXMngMenu.h"

template <>
const IID& CUXControlImpl<IUXWndDialog>::InterfaceId() {
  return IID_IUXWndDialog;
}

// Keys to a window inside the dialog (a gate's) are the dialog's first,
// as its own are: Esc ends it, Tab moves the focus. The modal loop offers
// them itself.
bool CUXWndDialog::FramePreTranslate(MSG* msg) {
  if (inLoop_ || !msg || msg->hwnd == OwnWindow() || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP))
    return false;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    EndDialogEx(IDCANCEL);
    return true;
  }
  return PreTranslateMsg(msg) == S_OK;
}

bool CUXWndDialog::DialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        EndDialogEx(IDCANCEL);
        return true;
      }
      if (inLoop_) return false;  // the modal loop offered it already
      MSG key{};
      key.hwnd = hwnd;
      key.message = message;
      key.wParam = wParam;
      key.lParam = lParam;
      return PreTranslateMsg(&key) == S_OK;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return false;
      EndDialogEx(IDCANCEL);
      return true;
    case WM_CLOSE:
      EndDialogEx(IDCANCEL);
      return true;
    default:
      return false;
  }
}

// The dialog's entries, the caption bar, then what every frame does; the
// window's standard handling after them. An activated dialog screen is the
// frame manager's active frame, as an MDI child is.
LRESULT CUXWndDialog::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCACTIVATE) ReportActivation(hwnd, wParam);
  // A dialog takes the focus while it is made hidden, so it is often the
  // active window already when the frame manager shows it.
  if (message == WM_SHOWWINDOW && wParam) ReportActivation(hwnd, GetActiveWindow() == hwnd, true);
  if (DialogMessage(hwnd, message, wParam, lParam)) return 0;
  LRESULT result = 0;
  if (CaptionBarMessage(hwnd, message, wParam, lParam, &result)) return result;
  if (SharedMessage(hwnd, message, wParam, lParam, &result)) return result;
  return Wnd()->Standard(message, wParam, lParam);
}

// A window destroyed from outside (its owner going, DestroyWindow) gives
// its reference back after its last message, as EndDialogEx does; a
// running DoModal gives it back itself. This may be the dialog's last
// reference: nothing of it is touched afterwards.
void CUXWndDialog::OnFinalMessage(HWND hwnd) {
  if (!modalRunning_) return Base::OnFinalMessage(hwnd);
  if (Wnd()) Wnd()->Disconnect();
}

HRESULT CUXWndDialog::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* dialog = new CUXWndDialog;
  BSTR gdi = SysAllocStringSjis("dialog");
  dialog->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXWndDialog*>(dialog);
  return S_OK;
}

// A window still there goes first, its state kept; then the frame's end.
CUXWndDialog::~CUXWndDialog() {
  if (Wnd() && Wnd()->m_hWnd) Wnd()->DestroyWindow();
  EndOfLife();
}

HRESULT CUXWndDialog::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (pszKey && platform::SameNameIgnoringCase(pszKey, "modeless")) {
    modal_ = pszVal && platform::SameNameIgnoringCase(pszVal, "true") ? 0 : 1;
    return S_OK;
  }
  return Base::LoadParam(pszKey, pszVal, pVoid);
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

// What the main window's screen area shows, when `owner` is the main
// window or lies inside it and the screens live in that area; an empty
// rectangle otherwise (single-window mode, no main window).
RECT MainScreenArea(HWND owner) {
  IUXMngFrame* frames = ux::FrameManager();
  if (!frames || !owner) {
    if (frames) frames->Release();
    return RECT{};
  }
  HWND main = nullptr;
  VARIANT_BOOL mdi = VARIANT_FALSE;
  frames->GetMainFrame(&main, nullptr);
  frames->get_MDIFrame(&mdi);
  frames->Release();
  if (!mdi || !main || !IsWindow(main) || (owner != main && !IsChild(main, owner))) return RECT{};
  HWND client = reinterpret_cast<HWND>(SendMessage(main, 9144, 0, 0));
  if (!client || !IsWindowVisible(client)) return RECT{};
  return ShownClientArea(client);
}

// `start` moved so that `length` from it lies within low..high, the low
// edge first where it does not fit, so that a caption stays reachable.
LONG KeptInside(LONG start, LONG length, LONG low, LONG high) {
  if (start + length > high) start = high - length;
  return start < low ? low : start;
}

// `rect` centred on the owner's window, or on the primary screen's work
// area when the owner is missing, hidden or minimised. A dialog of a
// screen inside the main window then stays within what the main window's
// screen area shows, as its screens do: centred on a screen near the
// area's top it would otherwise cover the order bar and the tool rows.
// Last it is moved into the work area (left and top edges first).
RECT CentredRect(HWND owner, const RECT& rect) {
  RECT area{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  RECT centre = area;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &centre);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  LONG x = (centre.left + centre.right) / 2 - width / 2;
  LONG y = (centre.top + centre.bottom) / 2 - height / 2;
  if (const RECT screens = MainScreenArea(owner); screens.right > screens.left && screens.bottom > screens.top) {
    x = KeptInside(x, width, screens.left, screens.right);
    y = KeptInside(y, height, screens.top, screens.bottom);
  }
  if (x < area.left) x = area.left;
  else if (x + width > area.right) x = area.right - width;
  if (y < area.top) y = area.top;
  else if (y + height > area.bottom) y = area.bottom - height;
  return RECT{x, y, x + width, y + height};
}

}  // namespace

HRESULT CUXWndDialog::CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) {
  const HWND owner = ChooseOwner();
  // Created hidden, owned by the window it belongs to; the frame manager
  // shows it when the screen is loaded.
  const RECT rect = CentredRect(owner, RECT{nLeft, nTop, nLeft + nWdith, nTop + nHeight});
  return CreateWnd(0, WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, owner) ? S_OK : S_FALSE;
}

// Borders that size the window where the sizing styles allow it; a dialog
// the user may not size is sized only by its program. Then the frame's
// creation step.
HRESULT CUXWndDialog::OnCreate() {
  if (State() & NST_CREATED) return S_FALSE;
  if (HWND window = OwnWindow(); window && (StyleWord() & (NCS_RESZHORI | NCS_RESZVERT)))
    SetWindowLong(window, GWL_STYLE, GetWindowLong(window, GWL_STYLE) | WS_THICKFRAME);
  return Base::OnCreate();
}

HRESULT CUXWndDialog::DoModal(LONG* nRtn) {
  modalLoop_ = 1;
  result_ = -1;
  ux::FrameWnd* const wnd = Wnd();
  if (!wnd || !wnd->m_hWnd) {
    // A modal dialog's window gives its reference back to the loop; with
    // the window gone already, the loop that does not run gives it back.
    if (nRtn) *nRtn = -1;
    GiveBackWindowRef();
    return S_OK;
  }
  modal_ = 1;
  AddRef();  // the dialog lives through its own loop
  modalRunning_ = true;
  HWND owner = ::GetParent(wnd->m_hWnd);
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
      if (window && window != wnd->m_hWnd && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled.push_back(window);
      }
      base->Release();
    }
    bases->Release();
  }
  FocusFirstTabStop();
  platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::Dialog, wnd, nullptr, {0, 0}, nullptr, nullptr};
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
      [&] { return !modalLoop_ || !held_.empty() || !wnd->m_hWnd || !IsWindow(wnd->m_hWnd); },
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
  GiveBackWindowRef();
  Release();
  return S_OK;
}

// As a dialog of the system starts, the dialog's first tab stop takes the
// focus (an edit with its text selected; a message box's default button),
// unless a control of it has the focus already: the keys typed first go
// to a field, not to the frame. A screen without tab stops gives it to the
// first window Tab reaches (an edit), if any.
void CUXWndDialog::FocusFirstTabStop() {
  const HWND self = OwnWindow();
  const HWND focus = GetFocus();
  if (!self || FocusedControl() || (focus && focus != self && IsChild(self, focus))) return;
  if (QueryFocus(1) == S_OK) return;
  FocusFirstTabWindow();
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
  ux::FrameWnd* const wnd = Wnd();
  const bool window = wnd && wnd->m_hWnd;
  if (modal_) {
    result_ = nId;
    modalLoop_ = 0;
    if (window) wnd->ShowWindow(SW_HIDE);
    // A running DoModal gives the window's reference back when its loop
    // ends; a modal dialog that no DoModal runs (shown as the frame manager
    // opened it) gives it back here, so that it goes, window and all, with
    // its last reference instead of staying hidden for good.
    if (!modalRunning_) GiveBackWindowRef();
    return window ? S_OK : S_FALSE;
  }
  if (!window) return S_FALSE;
  AddRef();  // the window's going may give back the last other reference
  wnd->DestroyWindow();
  Release();
  return S_OK;
}
