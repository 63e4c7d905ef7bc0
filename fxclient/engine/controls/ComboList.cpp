/*
 * Shows a combo's items in a pop-up list box and passes the chosen index back. Open creates,
 * fills, places and activates the window; from then on WindowProc turns mouse and key messages
 * into a moving highlight, a choice or a close. The highlight is kept solely as the list box's
 * current selection, so mouse and keys share it. The combo's own selection changes only when
 * TakeHighlighted hands it the index.
 */
#include "ComboList.h"

#include <algorithm>

#include "Combo.h"
#include "ControlServices.h"
#include "Controls.h"
#include "platform/mfc/combokeys.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

namespace {

constexpr DWORD kNoIntegralHeight = 0x0100;  // LBS_NOINTEGRALHEIGHT
constexpr LONG kMostHeight = 200;

}  // namespace

CCmbListWnd::~CCmbListWnd() {
  // Destroys the window directly rather than through Close, which would call back into a combo
  // that may itself be in its destructor.
  if (IsOpen()) DestroyWindow();
}

bool CCmbListWnd::Open(CUXCtlCombo* combo) {
  HWND owner = combo->HostWindow();
  // Exactly the height computed below: the list shows its rows whole by
  // its own scroll bar.
  if (!CreateEx(0, "ListBox", nullptr, WS_POPUP | WS_BORDER | WS_VSCROLL | kNoIntegralHeight, 0, 0, 100, 100, owner,
                nullptr))
    return false;
  // The list holds the active frame from here until it is deactivated or destroyed; WindowProc
  // gives the frame back in both cases.
  ux::SetActiveFrameWnd(reinterpret_cast<LONG_PTR>(m_hWnd), owner);
  CFont* font = ComboCellFont();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  CDC dc;
  if (font) dc.SelectObject(font);
  // The event fires while the list is still empty. The items are read afterwards, so changes a
  // handler makes to them show in this opening.
  combo->FireDropList(m_hWnd);
  LONG widest = 0;
  for (const auto& item : combo->Items()) {
    if (combo->AutoResize()) {
      CRect measured(0, 0, 0, 0);
      dc.DrawText(item.strText.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
      widest = std::max<LONG>(widest, measured.Width());
    }
    SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.strText.c_str()));
  }
  // Under the combo, in screen coordinates.
  RECT r{};
  combo->GetCtrlRect(&r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  for (POINT& p : corners) ::ClientToScreen(owner, &p);
  // For such a combo the corners are shifted from the client area's origin to the window's corner.
  // With the window at x 100 and its client area at 104, each x moves by -4.
  if (combo->IsState(NST_NCCTRL) == S_OK) {
    RECT window{};
    ::GetWindowRect(owner, &window);
    POINT origin{0, 0};
    ::ClientToScreen(owner, &origin);
    for (POINT& p : corners) {
      p.x += window.left - origin.x;
      p.y += window.top - origin.y;
    }
  }
  LONG left = corners[0].x, right = corners[1].x, top = corners[1].y;
  const LONG rows = static_cast<LONG>(combo->Items().size());
  // Five rows of 16 give a height of 82; twenty would give 322 and are cut to 200, leaving the
  // rest to the scroll bar.
  LONG bottom = top + static_cast<LONG>(SendMessage(LB_GETITEMHEIGHT, 0, 0)) * rows + 2;
  // The list is never narrower than the combo: for a combo 100 wide, a widest text of 120 gives
  // 130 and one of 60 gives 110.
  if (combo->AutoResize() && widest) right = left + std::max(widest, corners[1].x - corners[0].x) + 10;
  if (bottom - top > kMostHeight) bottom = top + kMostHeight;
  LONG selected = -1;
  combo->get_Selected(&selected);
  // An index of -1 clears the list box's selection, so nothing is highlighted.
  SendMessage(LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ::SetWindowPos(m_hWnd, HWND_TOP, left, top, right - left, bottom - top, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  SetActiveWindow();
  SetFocus();
  m_pCombo = combo;
  return true;
}

bool CCmbListWnd::TakeHighlighted() {
  // The index is read while the window still exists. The list closes and the focus returns before
  // put_Selected fires the change event, so a handler runs with the list gone. With nothing
  // highlighted the list stays open.
  const LRESULT index = SendMessage(LB_GETCURSEL);
  CUXCtlCombo* combo = m_pCombo;
  if (index < 0 || !combo) return false;
  Close();
  combo->put_Selected(static_cast<LONG>(index));
  return true;
}

void CCmbListWnd::Close() {
  CUXCtlCombo* combo = m_pCombo;
  // Destroying the window first also frees the active frame, so the combo takes the focus back
  // with no list in the way.
  DestroyWindow();
  if (combo) combo->TakeFocusBack();
}

bool CCmbListWnd::OnListKey(UINT message, WPARAM key) {
  if (!m_pCombo) return false;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // At least 1, because the height is a divisor and the message can return an error of -1. A
  // client height of 198 with rows of 16 makes a page of 12.
  const LONG row = std::max<LONG>(1, static_cast<LONG>(SendMessage(LB_GETITEMHEIGHT)));
  const int page = static_cast<int>((client.bottom - client.top) / row);
  const platform::mfc::ComboKeyAction action = platform::mfc::ComboKey(
      message, key, true, static_cast<int>(SendMessage(LB_GETCURSEL)), m_pCombo->ItemTexts(), page);
  switch (action.kind) {
    case platform::mfc::ComboKeyAction::kSelect:
      // Moves the highlight only; cancelling afterwards leaves the combo's selection as it was.
      SendMessage(LB_SETCURSEL, static_cast<WPARAM>(action.index));
      return true;
    case platform::mfc::ComboKeyAction::kTake:
      // Enter with nothing highlighted closes the list all the same; its
      // release, which the screen gets once the list is gone, is the list's.
      CUXCtlButton::EnterTakenElsewhere();
      if (!TakeHighlighted()) Close();
      return true;
    case platform::mfc::ComboKeyAction::kCancel:
      Close();
      return true;
    default:
      return platform::mfc::IsComboKey(message, key);
  }
}

LRESULT CCmbListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The casts to SHORT keep coordinates signed: -5 would otherwise read as 65531.
    case WM_MOUSEMOVE: {
      // The row under the pointer is highlighted without a click.
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      const LRESULT count = SendMessage(LB_GETCOUNT);
      for (LRESULT i = 0; i < count; ++i) {
        RECT row{};
        SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
        const bool inside = p.x >= row.left && p.x < row.right && p.y >= row.top && p.y < row.bottom;
        if (inside && i != SendMessage(LB_GETCURSEL)) SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i));
      }
      return 0;
    }
    case WM_LBUTTONUP:
      // Takes the highlighted row, which the mouse moves have kept under the pointer. The window
      // may be gone afterwards, so the message goes no further.
      TakeHighlighted();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      if (OnListKey(message, wParam)) return 0;
      break;
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
      if (wParam == 0) {
        ux::SetActiveFrameWnd(0, nullptr);
        // Posted, so the window is not destroyed in the middle of its own activation change. This
        // way out skips TakeFocusBack, leaving the focus where the user moved it.
        PostMessage(WM_CLOSE);
      }
      break;
    case WM_DESTROY:
      // However the list goes, the frame it held active is free again.
      if (ux::ActiveFrameLock() == reinterpret_cast<LONG_PTR>(m_hWnd)) ux::SetActiveFrameWnd(0, nullptr);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
