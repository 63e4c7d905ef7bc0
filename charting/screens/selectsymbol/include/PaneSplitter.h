#pragma once
// CPaneSplitter: a bar that divides one rectangle of a dialog between two
// existing child windows, left and right of a vertical bar (style bit 1) or
// above and below a horizontal bar (style bit 2). The user drags the bar;
// each pane keeps its minimum, a resize keeps the left pane's width or the
// bottom pane's height, and the bar position is kept per control ID in the
// application profile ("splt\\init_v<id>" "VertSplitPos", "splt\\init_h<id>"
// "HorizSplitPos"). The panes become the splitter's children; their
// notifications still reach the dialog.
#include "platform/mfc/controls.h"
#include "platform/mfc/geometry.h"

class CPaneSplitter : public CStatic {
 public:
  CPaneSplitter();

  BOOL Create(DWORD style, CWnd* parent, CWnd* pane1, CWnd* pane2, UINT id, const RECT& rect, int minimum1,
              int minimum2);
  // The left pane's right edge (vertical) or the bottom pane's top edge
  // (horizontal), in client coordinates; no minimum applies.
  void SetSplitPos(int position);
  int GetSplitPos() const;
  // 1 vertical, 2 horizontal, 0 before Create.
  int GetSplitMode() const;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void SetupVertical(CWnd* left, CWnd* right, int leftMin, int rightMin);
  void SetupHorizontal(CWnd* top, CWnd* bottom, int topMin, int bottomMin);
  void LayoutVertical(int x);
  void LayoutHorizontal(int y);
  int ClampX(int x) const;
  int ClampY(int y) const;
  void DrawTracker(bool vertical);
  CRect Client() const;

  CWnd* m_pLeft = nullptr;
  CWnd* m_pRight = nullptr;
  CWnd* m_pTop = nullptr;
  CWnd* m_pBottom = nullptr;
  CWnd* m_pOwner = nullptr;
  int m_nLeftMin = 0, m_nRightMin = 0, m_nTopMin = 0, m_nBottomMin = 0;
  int m_nW = 3;
  UINT m_nID = 0;
  int m_nLeftWidth = 0;
  int m_nBottomHeight = 0;
  CRect m_rcLeft, m_rcRight, m_rcTop, m_rcBottom;
  CRect m_rcVBar, m_rcHBar;
  CRect m_rcVDrag, m_rcHDrag;
  bool m_bHorizontal = false, m_bVertical = false;
  bool m_bVDrag = false, m_bHDrag = false;
  CPoint m_ptVLast, m_ptHLast;
  CWnd* m_pVFocus = nullptr;
  CWnd* m_pHFocus = nullptr;
};
