#pragma once
// The pictogram picker: a small floating tool window with the pictograms
// in a grid of 27-pixel cells, five to a row. A click on a picture sends
// "QNFIGUREWND_DRAW" (the picture's index) to the chart that owns it;
// closing it only hides it and sends "QNFIGUREWND_CLOSE".
#include "platform/mfc/commctrl.h"
#include "platform/mfc/wnd.h"

class CQNFigureWnd : public CWnd {
 public:
  static constexpr int kCell = 27;
  static constexpr int kColumns = 5;

  // Registers the window class "CQNFigureWnd" once; throws
  // CResourceException* when that fails.
  CQNFigureWnd();
  ~CQNFigureWnd() override;

  // The pop-up tool window, 180 x 300 at (0, 0), owned by the chart.
  BOOL Create(CWnd* owner);
  CRect GetCellRect(int index) const;
  int HitTestCell(CPoint point) const;
  int GetImageCount() const { return m_pImageList ? m_pImageList->GetImageCount() : 0; }

  CWnd* m_pOwner = nullptr;
  CImageList* m_pImageList = nullptr;  // the chart's shared pictogram list
  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nSelected = 0;
  int m_nHover = -1;
  BOOL m_bVisible = FALSE;
  CSize m_sizeLast{0, 0};

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);
  void OnClose();
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  // One cell: its deflated rectangle outlined and filled, the picture at
  // the cell's corner + offset.
  void DrawCell(CDC& dc, int index, COLORREF pen, COLORREF brush, int offset);
};

// The registered messages of the picker.
UINT QNFigureWndDrawMessage();
UINT QNFigureWndCloseMessage();
