#pragma once
// The small windows the library makes for its hosts and its control
// window: a scroll bar or slider placed by the host that drives a chart
// (CScrollWnd), the tree of the series the engines offer (CSeriesWnd), the
// list of chart types (CChartListWnd) and the side panel's series tree
// (CTCList). The scroll, series and side-panel windows delete themselves
// when their window is destroyed; the chart list does too.
#include "ValueInfo.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/wnd.h"

// A tree that never erases its background, so it does not flicker while it
// repaints.
class CNoBlinkTreeCtrl : public CTreeCtrl {
 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

// The control window's side-panel tree: a double click asks the control
// window (its parent) to insert the series of the caret item.
class CTCList : public CTreeCtrl {
 public:
  void SetAutoDelete() { m_bAutoDelete = 1; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDblClk(NMHDR* nm, LRESULT* result);
  void OnQuietNotify(NMHDR* nm, LRESULT* result);
  BOOL OnEraseBkgnd(CDC* dc);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_bAutoDelete = 0;
};

class CScrollWnd : public CWnd {
 public:
  static constexpr int kScrollBar = 4, kSlider = 5;
  ~CScrollWnd() override;
  void SetParams(const char* name, int param, int kind, const char* extra, int style);
  void SetTarget(HWND target) { m_hTarget = target; }
  HWND GetCtrlHandle() const;
  void SetAutoDelete() { m_bAutoDelete = 1; }

  // Fields, in order.
  CWnd* m_pCtrl = nullptr;
  CString m_strName;
  CString m_strExtra;
  int m_nParam = 0;
  int m_nKind = 0;
  int m_nCtrlStyle = 0;
  HWND m_hTarget = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_bAutoDelete = 0;
};

// Message 2024 of the tree windows: wParam becomes the tree's background,
// its complement the text colour.
constexpr UINT kSideWndColours = WM_USER + 1000;

// What the two tree windows share: the owned tree and font.
class CSideTreeWnd : public CWnd {
 public:
  ~CSideTreeWnd() override;
  // The font from `lf`, or the default GUI font at 12 pixels without one.
  void SetFont(const LOGFONT* lf);
  // 0 for no font or no tree; else the tree's answer to the new font.
  int ChangeFont(const LOGFONT* lf);
  CTreeCtrl* GetTree() const { return m_pTree; }
  void SetAutoDelete() { m_bAutoDelete = 1; }

 protected:
  // Makes the tree with the window's font; false when it cannot be made.
  bool MakeTree(UINT id);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnColours(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;

  CNoBlinkTreeCtrl* m_pTree = nullptr;
  int m_bOwnFont = 0;
  CFont* m_pFont = nullptr;

 private:
  int m_bAutoDelete = 0;
};

class CSeriesWnd : public CSideTreeWnd {
 public:
  void SetParams(const char* separator, int message, int wParam, const char* extra);
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  // Fields, in order (the tree and font are the base's).
  CWnd* m_pNotify = nullptr;
  CArray<_ST_VALUE_INFO> m_arrSeries[7];
  CArray<_ST_VALUE_INFO> m_arrGroup;
  CString m_strSep;
  int m_nMsg = 0;
  int m_nWParam = 0;
  CString m_strExtra;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnPaint();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void Select();
  DECLARE_MESSAGE_MAP()
};

class CChartListWnd : public CSideTreeWnd {
  DECLARE_DYNCREATE(CChartListWnd)

 public:
  static constexpr UINT kTreeId = 100;
  ~CChartListWnd() override;
  void SetList(const CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>& entries, const char* prefix, UINT message,
               WPARAM wParam, const char* extra);
  CString FormatCommand(int number) const;

  // Fields, in order (the tree and font are the base's).
  CString m_strPrefix;
  CString m_strExtra;
  UINT m_nMsg = 0;
  WPARAM m_nWParam = 0;
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> m_arrValues;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()
};

namespace kvc {
// A paint of the window's client area in the control's grey, through a
// memory DC (the children cover it).
void PaintGreyClient(CWnd* wnd);
// The windows a host asks for (SEF_GetScroll, SEF_GetToolSeries,
// SEF_GetChartList); null when the parent or the chart is missing or a
// window cannot be made.
HWND MakeScrollWnd(HWND parent, const char* name, int param, int kind, const char* extra, HWND control);
HWND MakeToolSeries(HWND parent, const char* separator, int message, int wParam, const char* extra,
                    const LOGFONT* font);
HWND MakeChartList(HWND parent, const char* prefix, int message, int wParam, const char* extra,
                   const LOGFONT* font);
// The font change of a tool series or chart list window; 0 when the
// handle is no such window.
int ChangeToolSeriesFont(HWND window, const LOGFONT* font);
int ChangeChartListFont(HWND window, const LOGFONT* font);
}  // namespace kvc
