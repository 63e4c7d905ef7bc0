#pragma once
// The window one chart is drawn in. It owns the chart's settings and
// object store and gives chart objects, axes and drawing functions the
// services they ask of their chart (fonts, text sizes, marker records,
// host notifications, printing).
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "IWnd.h"

class CCtrlBuffer;
class CCtrlCfg;
class CDrawObj;
class CXmlPack;

class CGateWnd : public CIWnd {
 public:
  CGateWnd();
  ~CGateWnd() override;

  // The settings from the environment file and the style file, the
  // definition files of the process, the object store. Call before Create.
  int Init(int mode, const char* baseFolder, const char* envFile, const char* styleFile, const char* userFile,
           const char* userKey, const char* userFolder = nullptr);
  // The environment file's folders, files and modules into the settings.
  void ReadEnvironment(const char* envFile);

  // ---- CIWnd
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
  virtual void SetLastPoint(int x, int y) { m_ptLast = CPoint(x, y); }
  virtual void GetLastPoint(POINT* out) {
    if (out) *out = m_ptLast;
  }

  // ---- services
  CCtrlCfg* GetCtrlCfg() const { return m_pCfg; }
  CCtrlBuffer* GetBuffer() const { return m_pBuffer; }
  CDrawObj* GetPriceObj() const;
  CDrawObj* GetSeries(int index) const;
  // The size of "H", or of a text, in the system font.
  CSize GetCharSize();
  CSize GetTextSize(const char* text);
  int SetMarkerInfo(int map, int key, int set, std::pair<int, int>* value);
  // The host's notification window, message and extra value.
  void SetCallBack(HWND notify, UINT message, int extra);
  void NotifyHost(int code, LPARAM value, int send);
  int SettingsChanged(int changed);
  int HasData(int toolType);
  int GetCrossPoint(POINT* out);
  int RecalcVisibleCount();
  int CanDragScroll();
  int IsHostBusy() const { return m_bHostBusy; }
  // The chart picture painter PrintTo runs; the layout's paint once it exists.
  using Painter = void (*)(CGateWnd* gate, CDC* dc, void* context);
  void SetPainter(Painter painter, void* context) {
    m_pPainter = painter;
    m_pPainterContext = context;
  }

  // The host-busy timer's id.
  static constexpr UINT_PTR kHostBusyTimer = 20u << 16;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 public:
  // Fields, in order.
  UINT_PTR m_nTipTimer = 0, m_nHoverTimer = 0, m_nDragTimer = 0;
  CPoint m_ptTip, m_ptHover, m_ptDrag;
  HWND m_hCtrlWnd = nullptr;
  int m_bHostBusy = 0;
  void* m_hLSCursor = nullptr;
  void* m_hOrderCursor0 = nullptr;
  void* m_hOrderCursor1 = nullptr;
  void* m_hCursor[10] = {};
  HWND m_hNotify = nullptr;
  UINT m_nNotifyMsg = 0;
  int m_nNotifyExtra = 0;
  HWND m_hScrollBar = nullptr;
  HWND m_hSlider = nullptr;
  int m_nState = 0;
  void* m_pState = nullptr;
  void* m_pStates[18] = {};
  int m_bTwoLayouts = 0;
  int m_bDrawn = 0;
  int m_bHistoryReady = 0;
  void* m_pNormalLayout = nullptr;
  void* m_pLayout = nullptr;
  CCtrlBuffer* m_pBuffer = nullptr;
  CCtrlCfg* m_pCfg = nullptr;
  void* m_pDataEng = nullptr;
  int m_bTracking = 0;
  void* m_pTooltip = nullptr;
  CXmlPack* m_pLoadPack = nullptr;
  std::map<int, std::pair<int, int>> m_mapOrders;
  std::map<int, std::pair<int, int>> m_mapPositions;
  UINT_PTR m_nRedrawTimer[5] = {};
  CPoint m_ptLast;

 private:
  Painter m_pPainter = nullptr;
  void* m_pPainterContext = nullptr;
};

// The chart window behind a window pointer; null for any other window.
CGateWnd* GateOf(CWnd* wnd);
