/*
 * Keeps one shared record of the control being pressed, hovered or dragged from, and undoes those
 * states when they end. ForgetInput only drops pointers, while LeaveHover and CancelPress also
 * clear the control's look and repaint it. LeaveHover ends the tip too, even when no control was
 * hovered.
 */
#include "Input.h"

#include "ControlImpl.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/styles.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXEventHandler.h"

namespace ux {

InputState& Input() {
  static InputState state;
  return state;
}

void ForgetInput(IUXControl* control, IUnknown* object) {
  InputState& in = Input();
  if (in.pressed == control) in.pressed = nullptr;
  if (in.hover == control) in.hover = nullptr;
  if (in.dragPressed == control) in.dragPressed = nullptr;
  if (object && in.capture == object) in.capture = nullptr;
}

LONG ShiftMask() {
  LONG mask = 0;
  // GetKeyState sets the high bit while a key is held; the low bit is only its toggle state. Shift
  // with Alt gives 1 | 4 = 5.
  if (GetKeyState(VK_SHIFT) & 0x8000) mask |= 1;
  if (GetKeyState(VK_CONTROL) & 0x8000) mask |= 2;
  if (GetKeyState(VK_MENU) & 0x8000) mask |= 4;
  return mask;
}

void BeginControlTip(HWND window, BSTR tooltip) {
  constexpr size_t kTipBytes = 99;
  const std::string text = SjisFromBSTR(tooltip);
  if (text.empty()) {
    EndControlTip();
    return;
  }
  platform::mfc::BeginAreaToolTip(window, CString(text.substr(0, platform::WholeSjisLength(text, kTipBytes)).c_str()));
}

void EndControlTip() { platform::mfc::EndAreaToolTip(nullptr); }

void LeaveHover() {
  EndControlTip();
  IUXControl* was = Input().hover;
  if (!was) return;
  // Forgotten first: the leave handler may move the mouse state on.
  Input().hover = nullptr;
  // The record no longer points here, so this reference keeps the control alive should its leave
  // handler release it.
  was->AddRef();
  was->Modify_State(NST_MUSOVER, 0);
  if (ControlNode* node = NodeOf(was)) node->Repaint();
  IUXEventHandler* events = nullptr;
  if (was->QueryInterface(IID_IUXEventHandler, reinterpret_cast<void**>(&events)) == S_OK && events) {
    events->OnMouseLeave(0, 0, 0);
    events->Release();
  }
  was->Release();
}

void CancelPress() {
  IUXControl* was = Input().pressed;
  if (!was) return;
  Input().pressed = nullptr;
  was->Modify_State(NST_MUSOVER | NST_MUSDOWN, 0);
  if (ControlNode* node = NodeOf(was)) node->Repaint();
}

}  // namespace ux
