#pragma once
// The thin strip along the bottom of a chart window: it hosts the chart's
// horizontal scroll bar and zoom slider and draws small image buttons. A
// click on a button sends WM_COMMAND (the button's id, the strip's handle)
// to the chart window; the scroll bar's notifications go to the owner's
// ResetHScroll, the other hosted control's (the slider's) to ZoomBySlider.
#include <functional>
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQNToolTipWnd;

// What the strip hands its hosted controls' notifications to: the chart.
class CQNChartToolBarOwner {
 public:
  virtual ~CQNChartToolBarOwner() = default;
  virtual BOOL ResetHScroll(int code, int pos) = 0;
  virtual void ZoomBySlider(int code, int pos) = 0;
};

// Item kinds: image button, hosted control; any other kind is a separator.
constexpr int QNTB_BUTTON = 2, QNTB_CONTROL = 3, QNTB_SEPARATOR = 0;

struct QNToolBarItem {
  UINT m_nId = 0;
  BOOL m_bEnabled = TRUE;
  int m_nState = 0;  // 0 normal, 3 pressed in
  int m_nKind = QNTB_SEPARATOR;
  int m_nImage = -1;
  CWnd* m_pControl = nullptr;
  BOOL m_bStretch = FALSE;
  BOOL m_bFullHeight = FALSE;
  CString m_strTip;
};

class CQNChartToolBar : public CDialog {
 public:
  static constexpr UINT IDD = 14042;
  static constexpr UINT_PTR kHoverTimer = 100;

  explicit CQNChartToolBar(CQNChartToolBarOwner* owner = nullptr, CQNToolTipWnd* tip = nullptr);
  ~CQNChartToolBar() override;

  // The strip from its template, a child of the chart window (made with
  // the chart library's resources).
  BOOL Create(CWnd* parent);

  void SetImageList(CImageList* list) { m_pImageList = list; }
  void AddButton(UINT id, const CString& tip, int image);
  void AddControl(UINT id, const CString& name, CWnd* control, BOOL stretch, BOOL fullHeight);
  void SetButtonState(UINT id, BOOL pressed);
  void SetImageSize(int width, int height);
  void SetButtonSize(int width, int height);
  void SetItemWidth(int width, int height);
  // By index when it is in range, else by id; null when there is none.
  QNToolBarItem* FindItem(UINT indexOrId);
  // The last item under the point that is not a hosted control; -1.
  int HitTestItem(CPoint point) const;
  // Places the items in the client rectangle (done on every WM_SIZE).
  void RecalcLayout();

  CQNChartToolBarOwner* m_pOwnerChart;
  CQNToolTipWnd* m_pToolTip;
  CWnd* m_pScrollBar = nullptr;
  CImageList* m_pImageList = nullptr;
  std::vector<QNToolBarItem> m_aItems;
  std::vector<CRect> m_aItemRects;
  CSize m_sizeImage{12, 12};
  CSize m_sizeButton{12, 12};
  CSize m_sizeItem{12, 12};
  COLORREF m_crBack;
  int m_nHoverItem = -1;
  int m_nPressedItem = -1;
  UINT_PTR m_nHoverTimer = 0;
  // The rectangle the tip keeps inside, in screen coordinates (the chart's
  // plot area); asked each time a tip is shown.
  std::function<CRect()> m_fnTipReference;

 protected:
  void OnCancel() override {}
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void AddItem(QNToolBarItem item);
  void PointerCursor(CPoint point) const;
  CPoint CursorInClient() const;
};
