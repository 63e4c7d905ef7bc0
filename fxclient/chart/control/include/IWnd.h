#pragma once
// The interface through which chart objects, layouts, axes, drawing
// functions and plug-ins reach their chart window. Plug-ins call it
// through this header, so the order of the operations is fixed.
#include "platform/mfc/wnd.h"

class CCtrlCfg;
class CDrawObj;
class CFont;
struct _ST_MSG_EX;

class CIWnd : public CWnd {
 public:
  virtual int GetZoomInfo(int* fix, int* calc, int* maxPos, int* minPos) = 0;
  virtual int GetPriceKind() = 0;
  virtual void SaveObjDefault(CDrawObj* obj) = 0;
  virtual void SaveStyleIfDirty() = 0;
  virtual int GetPanelIndex(CDrawObj* obj) = 0;
  virtual int CountPanels() = 0;
  virtual CDrawObj* GetSeriesById(int id) = 0;
  virtual CCtrlCfg* SetConfig(CCtrlCfg* cfg) = 0;
  virtual void Refresh(int full) = 0;
  virtual void ApplyFont() = 0;
  virtual void Recalc(int hold) = 0;
  virtual CFont* GetSysFont() = 0;
  virtual int NotifyHostText(int code, const char* text) = 0;
  virtual CWnd* CallExtFunc(int a, int b, int c) = 0;
  virtual int ShowErrorMsg(_ST_MSG_EX* msg) = 0;
  virtual int ShowUserMenu(void* record) = 0;
  virtual int ShowExcelDialog(int unused) = 0;
  virtual int GetSaveLoadVersion(int unused) = 0;
  virtual int PrintTo(HDC dc, const RECT* rect) = 0;
  virtual int KeyInput(int key, int repeat, int flags) = 0;
  virtual int ShowTradeData(int which, int set, int* value) = 0;
  virtual int OrderCmd(int command, void* record) = 0;
  virtual LRESULT PostToSelf(WPARAM wParam, LPARAM lParam, int send) = 0;
  virtual int GetFixedIds(int* first, int* second) = 0;
};

// The control message of a chart window.
constexpr UINT WM_CHART_CTRL = WM_USER + 100;
