#pragma once
// A colour picker button: an owner-drawn push button showing its current
// colour. A click offers the colour dialog (with the current colour; the
// default colour is the dialog's first custom colour); a chosen colour
// becomes current and the parent gets WM_COMMAND with the notification
// CPN_XT_SELENDOK and the button's id. Attached to a dialog button.
#include "platform/mfc/controls.h"

constexpr UINT CPN_XT_SELENDOK = 10028;

class CXTColorPicker : public CButton {
 public:
  CXTColorPicker() = default;
  ~CXTColorPicker() override = default;

  void SetColor(COLORREF color);
  COLORREF GetColor() const { return color_; }
  void SetDefaultColor(COLORREF color) { default_ = color; }
  COLORREF GetDefaultColor() const { return default_; }
  // Takes `color` as chosen: current, then the parent is told.
  void SelectColor(COLORREF color);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  void OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF color_ = 0;
  COLORREF default_ = 0;
};
