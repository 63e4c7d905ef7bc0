#pragma once
// The layouts of the charts whose X axis is not time: one chart panel
// around the store's non-time series, scrolled by columns.
#include "CtrlLayout.h"

class CCLNonTime : public CCtrlLayout {
 public:
  CCLNonTime(int chartType, CGateWnd* wnd, CCtrlCfg* cfg) : CCtrlLayout(chartType, wnd, cfg) {}
  ~CCLNonTime() override;
  void ChangeAxisX(int kind) override;
  int CalcAxisX(int* start, int* count, int mode) override;
  void RecalcLayout() override { CCtrlLayout::RecalcLayout(); }

  // The price objects are not shown here: nothing changes; 1.
  int ReattachObj(int, int, CDrawObj*) override { return 1; }
  // The store's active non-time series fills the one panel again and the
  // view goes to its end; 1.
  int ReloadObjs() override;
  // Replaces every panel by one holding `obj`, its axis on both sides;
  // 0 (and nothing left behind) when it cannot be placed.
  int AddNTObj(CDrawObj* obj);
  // The active non-time series' data changed: the view goes to its end.
  void OnDataChanged(CDrawObj* obj);
  // The column under x; 0 without panels or data.
  int GetNTIndexFromPos(int x, int* index);
  // The chart menu: "Chart Config", the series with their "Prop", "New
  // Chart" and "Del Chart"; the series menu: its title and "Prop".
  int ShowPanelMenu(int x, int y, CSelParam* record) override;
  int ShowSeriesMenu(int x, int y, CSelParam* record) override;

 protected:
  // The X axis's margin beyond the settings' rule.
  virtual int ExtraMargin() const { return 0; }
};

// Kagi, point and figure and three-line break scroll as the time charts do.
class CCLKagi : public CCLNonTime {
 public:
  CCLKagi(int chartType, CGateWnd* wnd, CCtrlCfg* cfg) : CCLNonTime(chartType, wnd, cfg) {}
  int ScrollCmd(int cmd, int value) override { return TimeScrollCmd(cmd, value); }
};

class CCLPnF : public CCLNonTime {
 public:
  CCLPnF(int chartType, CGateWnd* wnd, CCtrlCfg* cfg) : CCLNonTime(chartType, wnd, cfg) {}
  int ScrollCmd(int cmd, int value) override { return TimeScrollCmd(cmd, value); }
};

class CCLTLB : public CCLNonTime {
 public:
  CCLTLB(int chartType, CGateWnd* wnd, CCtrlCfg* cfg) : CCLNonTime(chartType, wnd, cfg) {}
  int ScrollCmd(int cmd, int value) override { return TimeScrollCmd(cmd, value); }
};

// The reversal cycle never scrolls.
class CCLRevC : public CCLNonTime {
 public:
  CCLRevC(int chartType, CGateWnd* wnd, CCtrlCfg* cfg) : CCLNonTime(chartType, wnd, cfg) {}
  int ScrollBy(int, int) override { return 0; }
  int ScrollCmd(int, int) override { return 0; }
  // The value axis laid horizontally takes the series' range once the
  // series is scaled.
  void RecalcScale() override;

 protected:
  int ExtraMargin() const override { return 10; }
};

// The layout of a non-time chart kind (3, 5, 6, 7); null for another.
CCtrlLayout* CreateNonTimeLayout(int kind, CGateWnd* wnd, CCtrlCfg* cfg);
