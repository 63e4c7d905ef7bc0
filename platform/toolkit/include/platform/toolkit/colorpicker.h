#pragma once
// A colour picker button: an owner-drawn push button showing its current
// colour. A click offers the colour dialog (with the current colour; the
// default colour is the dialog's first custom colour); a chosen colour
// becomes current and the parent gets WM_COMMAND with the notification
// CPN_XT_SELENDOK and the button's id. Attached to a dialog button.
#include <memory>

#include "platform/mfc/controls.h"

constexpr UINT CPN_XT_SELENDOK = 10028;

// The colour dialog, modal over the window that holds `owner` (none when
// null), which has the keyboard again once it closes; its caption offers
// close alone. Started at `color`, which becomes the colour chosen; FALSE,
// with `color` unchanged, when cancelled.
BOOL RunColorDialog(CWnd* owner, COLORREF& color);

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

// A colour picker in the XP manner: an owner-drawn button showing its
// colour that drops down a palette in a top-most pop-up it owns. The
// pop-up hides when it loses the focus and closes on a click outside it;
// a click on a colour sends the picker WM_XP_SELENDOK with the colour as
// wParam, whose own handling ends the drop-down and takes the colour (a
// subclass that handles the message itself calls EndDropDown and SetColor).
constexpr UINT WM_XP_SELENDOK = 2028;

class CColourPopupXP;

class CColourPickerXP : public CButton {
 public:
  CColourPickerXP();
  ~CColourPickerXP() override;

  void SetColor(COLORREF color);
  COLORREF GetColor() const { return color_; }
  // The colours the palette offers, in rows of kPaletteColumns.
  static constexpr int kPaletteColumns = 8, kPaletteRows = 5, kCell = 18;
  static COLORREF PaletteColor(int index);
  void DropDown();
  void EndDropDown();
  BOOL IsDroppedDown() const;
  // The pop-up window while it exists (null before the first drop-down).
  CWnd* GetPopup() const;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  void OnClicked();
  LRESULT OnSelEndOK(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF color_ = 0;
  std::unique_ptr<CColourPopupXP> popup_;
};
