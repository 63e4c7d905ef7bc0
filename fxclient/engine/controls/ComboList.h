#pragma once
// The drop-down list of a combo box: a list-box pop-up under the combo
// that tracks the mouse, takes a click (or Enter) as the new selection,
// moves its highlight by the keys of a combo's list, and goes on a click,
// on Enter, on Escape or when it loses activation. One per opening.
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
  // The highlighted row becomes the combo's selection and the list goes;
  // with none highlighted, false and nothing happens.
  bool TakeHighlighted();
  // The list goes and the combo has the keys again.
  void Close();
  // A key of the open list; true when it was the list's.
  bool OnListKey(UINT message, WPARAM key);

  CUXCtlCombo* m_pCombo = nullptr;  // not owned
};
