#pragma once
// The small window classes of the feed's login window: a dialog base that
// moves when dragged by its client area and can be shaped by a skin
// bitmap, a colour label and a bitmap button with a hover face.
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"

// Layered windows count as available on this platform, so painting and
// sizing stay the default ones and no skin shapes the window.
class CSkinDialog : public CDialog {
 public:
  CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  void EnableEasyMove(bool on = true) { m_easyMove = on; }
  bool LayeredWindowsAvailable() const { return true; }
  // The colour of the window's face where no skin covers it.
  void SetFaceColor(COLORREF color);

  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
  bool m_easyMove = false;
  bool m_dragging = false;
  CPoint m_dragStart;
};

class CLabel : public CStatic {
 public:
  CLabel& SetTextColor(COLORREF color);
  CLabel& SetTransparent(bool on);
  CLabel& SetFontSize(int points);
  CLabel& SetText(const char* text);

 private:
  void Apply();
  COLORREF m_color = 0;
  bool m_colorSet = false;
  bool m_transparent = false;
  int m_points = 0;
};

class CButtonST : public CButton {
 public:
  enum { ST_ALIGN_OVERLAP = 3 };
  // The face while pressed or under the pointer, then the normal face;
  // `transparent` is the colour left out of both.
  BOOL SetBitmaps(UINT inId, COLORREF inTransparent, UINT outId, COLORREF outTransparent);
  void SetAlign(int align, BOOL repaint = TRUE);
  void SizeToContent();
  void DrawBorder(BOOL on = TRUE, BOOL repaint = TRUE);
  void DrawTransparent(BOOL repaint = FALSE);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  CBitmap m_in, m_out;
  COLORREF m_key = RGB(255, 0, 255);
  int m_align = 0;
  BOOL m_border = TRUE;
  BOOL m_transparent = FALSE;
};
