#pragma once
// Owner-drawn controls shared by the chart module's settings dialogs: the
// line-style and line-width combos and the splitter bar.
#include "platform/mfc/controls.h"

// A combo whose items carry the chart's line-style codes as item data and
// draw a miniature of the style.
class CLineStyleCombo : public CComboBox {
  DECLARE_DYNAMIC(CLineStyleCombo)
 public:
  int AddItem(int code, const char* text);
  // The first item of that code; code 12 selects the item of code 9. No
  // match leaves the selection as it is.
  void SelectStyle(int code);
  // Item data of the selection, -1 when nothing is selected.
  int GetSelectedData() const;
  void DrawItem(LPDRAWITEMSTRUCT item);
  // Draws the miniature of a style code into the sample rectangle.
  static void DrawSample(CDC* dc, int code, const CRect& sample);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_bShowText = 0;
  int m_bShowSample = 1;
};

// Five items; index i stands for a line width of i + 1 pixels.
class CLineWidthCombo : public CComboBox {
  DECLARE_DYNAMIC(CLineWidthCombo)
 public:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A thin bar the user drags to resize the windows beside it; it tells its
// owner (or parent) the moved distance with WM_NOTIFY code 1025.
class CSplitterBar : public CStatic {
  DECLARE_DYNAMIC(CSplitterBar)
 public:
  static constexpr UINT kMovedCode = 1025;
  struct Notice {
    NMHDR header;
    int32_t delta;
  };

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int SetOrientation(int orientation);
  int Orientation() const { return m_nOrientation; }
  void SetRange(int minimum, int maximum);
  void SetRangeAround(int before, int after, int centre);
  int Minimum() const { return m_nMinimum; }
  int Maximum() const { return m_nMaximum; }
  bool IsDragging() const { return m_bDragging != 0; }
  // side 1: the window's right edge moves by +delta; side 2: its left edge by -delta.
  static void ChangeWidth(CWnd* window, int delta, int side);

 protected:
  void OnPaint();
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawTracker();
  int m_bDragging = 0;
  int m_nOrientation = 1;
  int m_nTrackerX = 0, m_nTrackerY = 0;
  int m_nMinimum = 0, m_nMaximum = 0;
  int m_nStart = 0;
  bool m_bTrackerShown = false;
};
