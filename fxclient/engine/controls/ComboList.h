#pragma once
// The drop-down list of a combo box: a list-box pop-up under the combo
// that tracks the mouse, takes a click as the new selection, and goes on
// a click, on Escape or when it loses activation. One per opening.
#include "platform/mfc/wnd.h"

class CUXCtlCombo;

class CCmbListWnd : public CWnd {
 public:
  CCmbListWnd() = default;
  ~CCmbListWnd() override;
  // Shows the list for the combo: false when its window cannot be made.
  bool Open(CUXCtlCombo* combo);
  bool IsOpen() const { return m_hWnd && IsWindow(m_hWnd); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CUXCtlCombo* m_pCombo = nullptr;  // not owned
};
