#pragma once
// The board's colour button CQNCrPicker and its palette CQNColourPopup: an
// owner-drawn button with a sunken swatch and a drop-down arrow box whose
// triangle follows the box; a click opens the palette under the button,
// kept on the screen. The chart screen has classes of these names, so both
// stay inside the board's library.
#include <functional>

#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

#ifndef QUOTE_LOCAL
#define QUOTE_LOCAL __attribute__((visibility("hidden")))
#endif

// Messages between palette, button and the button's parent (wParam the
// colour, lParam the button's control id).
constexpr UINT kQuotePickChanged = 2025, kQuotePickDropDown = 2026, kQuotePickCloseUp = 2027,
               kQuotePickConfirmed = 2028, kQuotePickCancelled = 2029;

// The drop-down triangle of an arrow box with 3-D edges ex, ey: two top
// corners and the apex.
void QuotePickerTriangle(const RECT& box, int ex, int ey, POINT corners[3]);
// The palette's rectangle moved onto a screen of that size: shifted left or
// right into it, or put above the button when it would leave the bottom.
RECT QuotePopupOnScreen(const RECT& popup, int screenWidth, int screenHeight, int buttonHeight);

// The system colour dialog, fully opened; tests replace it.
using QuoteColourDialog = std::function<bool(CWnd* owner, COLORREF& colour)>;
QuoteColourDialog SetQuoteColourDialog(QuoteColourDialog dialog);

class QUOTE_LOCAL CQNColourPopup;

class QUOTE_LOCAL CQNCrPicker : public CButton {
  DECLARE_DYNCREATE(CQNCrPicker)

 public:
  CQNCrPicker();
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return m_colour; }
  void SetTrackSelection(BOOL on) { m_trackSelection = on; }
  const CRect& ArrowRect() const { return m_arrow; }
  // The palette opened by the last click, while it is open.
  HWND PopupWindow() const { return m_popup; }
  void SetWindowSize();

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void PreSubclassWindow() override;

 protected:
  int OnCreate(LPCREATESTRUCT create);
  BOOL OnClicked();
  LRESULT OnPickConfirmed(WPARAM colour, LPARAM);
  LRESULT OnPickCancelled(WPARAM colour, LPARAM);
  LRESULT OnPickMoving(WPARAM colour, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CQNColourPopup;
  COLORREF m_colour;
  BOOL m_trackSelection = FALSE;
  CRect m_arrow;
  HWND m_popup = nullptr;
};

class QUOTE_LOCAL CQNColourPopup : public CWnd {
 public:
  static constexpr int kColumns = 8, kCount = 40;
  static const COLORREF kColours[kCount];

  // Opens at a screen point; deletes itself when its window is gone.
  CQNColourPopup(CPoint where, COLORREF colour, CQNCrPicker* picker, const char* customText);

  int Current() const { return m_current; }  // cell index, kCount for the custom cell, -1 none
  CRect CellRect(int cell) const;
  void ChangeSelection(int cell);
  void EndSelection(UINT message);
  void PostNcDestroy() override;

 protected:
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  void SetWindowSize(CPoint where);
  void DrawCell(CDC* dc, int cell);
  int CellAt(CPoint point) const;

  HWND m_picker;
  CWnd* m_owner;
  COLORREF m_start, m_colour;
  CString m_customText;
  int m_current = -1;
  int m_box = 18, m_margin = 2, m_rows = kCount / kColumns;
  CRect m_custom;
};

void QUOTE_LOCAL DDX_ColorPicker(CDataExchange* dx, int id, COLORREF& colour);
