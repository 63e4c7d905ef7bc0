#pragma once
// The window a host sees for one chart control: the chart window with the
// scroll bar and zoom slider along its bottom edge and, when the settings
// ask for it, a side panel with a series tree and a drawing-tool list. It
// answers the handle resolution of the library and forwards every other
// control message and every chart-window operation to the chart window.
#include "IWnd.h"
#include "SideWnd.h"
#include "ValueInfo.h"
#include "platform/mfc/coll.h"

class CButton;
class CGateWnd;
class CListBox;


class CCtrlWnd : public CIWnd {
 public:
  CCtrlWnd();
  ~CCtrlWnd() override;

  // Control ids of the children.
  static constexpr UINT kGateId = 100, kScrollId = 101, kSliderId = 102, kButtonId = 10001, kToolListId = 10002,
                        kTreeId = 10003;

  void Init(int sidePanel, int scroll);
  void AttachGate(CGateWnd* gate, HWND scrollBar, HWND slider);
  // Accepted only for the attached chart window's own handle.
  int SetGateHwnd(HWND hwnd);
  void FillSidePanel();
  CGateWnd* GetGate() const { return m_pGate; }
  // The window deletes itself once its window is gone.
  void SetAutoDelete(int on) { m_bAutoDelete = on; }
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  // ---- CIWnd, forwarded to the chart window
  int GetZoomInfo(int* fix, int* calc, int* maxPos, int* minPos) override;
  int GetPriceKind() override;
  void SaveObjDefault(CDrawObj* obj) override;
  void SaveStyleIfDirty() override;
  int GetPanelIndex(CDrawObj* obj) override;
  int CountPanels() override;
  CDrawObj* GetSeriesById(int id) override;
  CCtrlCfg* SetConfig(CCtrlCfg* cfg) override;
  void Refresh(int full) override;
  void ApplyFont() override;
  void Recalc(int hold) override;
  CFont* GetSysFont() override;
  int NotifyHostText(int code, const char* text) override;
  CWnd* CallExtFunc(int a, int b, int c) override;
  int ShowErrorMsg(_ST_MSG_EX* msg) override;
  int ShowUserMenu(void* record) override;
  int ShowExcelDialog(int unused) override;
  int GetSaveLoadVersion(int unused) override;
  int PrintTo(HDC dc, const RECT* rect) override;
  int KeyInput(int key, int repeat, int flags) override;
  int ShowTradeData(int which, int set, int* value) override;
  int OrderCmd(int command, void* record) override;
  LRESULT PostToSelf(WPARAM wParam, LPARAM lParam, int send) override;
  int GetFixedIds(int* first, int* second) override;

  // Fields, in order.
  CGateWnd* m_pGate = nullptr;
  HWND m_hGate = nullptr;
  HWND m_hScrollBar = nullptr;
  HWND m_hSlider = nullptr;
  CWnd* m_pParent = nullptr;
  void* m_pOwned = nullptr;
  int m_bScroll = 0;
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> m_arrGroup;
  CArray<_ST_VALUE_INFO> m_arrSeries[7];
  CButton* m_pButton = nullptr;
  int m_bShowLS = 0;
  int m_bSidePanel = 0;
  CTCList* m_pTree = nullptr;
  CListBox* m_pToolList = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  LRESULT OnChartCtrl(WPARAM wParam, LPARAM lParam);
  void OnToggle();
  void OnToolSelChange();
  void InsertTreeSeries();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_bAutoDelete = 0;
  HWND m_hTree = nullptr;  // the tree's window once made
};

// The control window behind a window pointer; null for any other window.
CCtrlWnd* CtrlOf(CWnd* wnd);
