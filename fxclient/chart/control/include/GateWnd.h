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
class CCtrlLayout;
struct _ST_DRAW_PARAM;
class CCtrlCfg;
class CDataEng;
class CDrawObj;
class CXmlPack;
class CState;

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
  // The order command's own result (-1 for a removal without price data).
  int RunOrderCmd(int command, void* record);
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
  // Order and position requests of the markers: the record goes to the
  // pending slot and the host is told (notification 7 with the code).
  // Codes 82 amend, 83 cancel, 84 other (with a marker); 0 when refused.
  int SendOrderCommand(CDrawObj* marker, int code, int leg);
  int SendPositCommand(CDrawObj* marker);
  // Deletes the price data's order markers (flags bit 1) and position
  // markers (bit 2) with their units and comments.
  int RemoveMarkers(CDrawObj* price, int flags);
  // 1 when the current layout holds `obj`.
  int HoldsObj(CDrawObj* obj);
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

  // ---- layouts, range and redraw
  CCtrlLayout* GetLayout() const { return m_pLayout; }
  CCtrlLayout* GetNormalLayout() const { return m_pNormalLayout; }
  // The scroll bar and slider of the chart (either may be null).
  void SetScrollBar(HWND scrollBar) { m_hScrollBar = scrollBar; }
  void SetSlider(HWND slider);
  void SetScrollRange(int minPos, int maxPos, int redraw);
  void SetScrollPos(int pos);
  void SetScrollPage(int page);
  // Steps 1-4 of the recompute sequence with a reason and a recalc value.
  void UpdateRange(int reason, int recalc);
  // The whole sequence: range, RecalcLayout when asked (or when the layout
  // marks itself changed), RecalcScale, redraw of kind 0.
  void Recompute(int reason, int recalc, int relayout, int checkYDirMove = 1);
  // A redraw of kind 0-5: at once, or throttled by draw-speed.
  void RequestRedraw(int kind);
  void DoRedraw(int kind);
  // Paints the client area now through a client DC.
  void PaintNow(int flag);
  // Paints the current layout into `dc` (the window's paint and PrintTo).
  void PaintLayout(CDC* dc, int flag);
  void Resize(int cx, int cy);
  // Drawing tools: 0 pointer, 30 erase all, line-study codes; others nothing.
  // Chart type codes of the time layout (0, 1, 2); other codes come with
  // the non-time layouts and change nothing yet (0).
  int ChangeChartType(int code);
  // The chart type change of the API: refused (W-00006) while the layout
  // is fixed; the range recomputed when the type changed; a redraw.
  int ChangeChartTypeCmd(int code);
  // SEF_ProcCType: price styles of the time chart (0-4, 12) and the
  // non-time charts (5, 7, 8, 9).
  int ProcChartType(int command);
  // Reversed / logarithmic value axes for every price and series object.
  void SetYReverse(int on);
  void SetYLog(int on);
  void SelectTool(int code);
  // Line studies: the draw record of the chart unit a study lies in (0
  // when no unit holds it), whether the window still holds a study, and
  // every study of the price objects and series dropped.
  int GetObjDrawParam(CDrawObj* study, _ST_DRAW_PARAM& param);
  int HoldsLS(CDrawObj* study);
  void DropAllLS();
  void StartSymbolTool(const char* text);
  void DropHalfMadeStudy();
  // Ends the line-study mode: the arrow cursor, and the host told (notify
  // code 3) unless a tool was chosen again before the notice was served.
  void EndTool();
  static constexpr WPARAM kToolEndedNotice = 0xF000010;
  // Cursor kinds 0-3 from the image folder's "Cur/" files, system cursors
  // when a file is missing; 1 when a file or system cursor was set.
  int SetCursorKind(int kind, int number);
  // The window deletes itself once its window is gone.
  void SetAutoDelete(int on) { m_bAutoDelete = on; }
  // The pending redraw timer of a kind (0 when none).
  UINT_PTR PendingRedraw(int kind) const { return kind >= 0 && kind < 5 ? m_nRedrawTimer[kind] : 0; }
  int GetToolState() const { return m_nState; }

  // ---- mouse states
  CState* GetState(int id) const { return id >= 0 && id < 18 ? m_pStates[id] : nullptr; }
  // Makes state `id` current: the old one leaves, the new one is entered.
  void SetState(int id);
  // The current state ends its edit (`commit` non-zero keeps it); with
  // `doSwitch` the state it names becomes current.
  void SetStateByEdit(void* commit, int doSwitch);
  // Switches to the state a result word names and requests its redraw.
  void ApplyResult(int result);
  // The state timers: tooltip, hover drawing, drag throttle (0 when the
  // drag is to be stepped at once).
  void StartTipTimer(CCtrlLayout* layout, int state, int x, int y);
  void StartHoverTimer(CCtrlLayout* layout, int state, int x, int y);
  int StartDragTimer(CCtrlLayout* layout, int state, int x, int y);
  void CancelTip(int state);
  // Shows the tooltip text at the client point in the tooltip window
  // (made on first use); 1 when the tip was shown. An empty text takes the
  // tip down.
  int ShowTip(const std::string& text, CPoint point);
  const std::string& GetTipText() const { return m_strTip; }
  // Takes the tooltip window and its text down.
  void DestroyTip();
  // One step of a border drag by moving-border-option; either point may be
  // absent (the press has no old point, the release no new one).
  void BorderStep(CCtrlLayout* layout, CPoint* newPoint, const CPoint* oldPoint);
  // y-dir-move (with y-dir-move-mode on); notification 10 when asked.
  void SetYDirMove(int value, int notify);
  // A new order at a price for the host (notification 7 with 81).
  int RequestNewOrder(int onLabel, int side, int index, double price);

  // ---- series (the series operations of the chart content)
  // The data engine, made on first use.
  CDataEng* GetDataEng();
  // 1 when series may be added (a time layout is current); otherwise the
  // refusal "W-00004" is shown and 0 returned.
  int CheckSeriesLayout();
  // Places a series of kind 0-6, registers it with the data engine and the
  // store and computes it: 1; 0 when refused (the series is deleted).
  // A series added: 1; 0 when refused (the series deleted) or when it
  // waits for its price series in the store.
  int AddSeries(int kind, CDrawObj* series, int newPanel);
  // A series the store kept waiting placed now that its price series is
  // there: 1; 0 when refused (the series stays the store's).
  int PlaceStoredSeries(int kind, CDrawObj* series, int newPanel);
  // The steps of both: placed, computed, recorded; false when refused (the
  // series left out of the layout, not deleted).
  bool PlaceNewSeries(int kind, CDrawObj* series, int newPanel);
  // Takes a series out of the data engine, the store and the layout; the
  // store deletes it.
  void RemoveSeries(CDrawObj* series);
  // Whether the store still holds the series.
  bool HoldsSeries(CDrawObj* series) const;
  // Places the series again after its placement word changed.
  void RelayoutSeries(CDrawObj* series);
  // The normal layout's first visible position, data size and visible count.
  void GetDataRange(int& first, int& size, int& count) const;
  // The fixed series of the settings and the saved user series.
  void LoadFixSeries();
  void LoadUserSeries();
  // The history draw's attach step: every price object goes back into
  // the normal layout (ReattachObj), the series are handed an empty range
  // when the chart was drawn before, and the current layout places the
  // stored series it does not show (ReloadObjs).
  void AttachAllSeries();
  const std::string& GetSymbolText() const { return m_strSymbolText; }

  // The host-busy timer's id; the redraw timers' base.
  static constexpr UINT_PTR kHostBusyTimer = 20u << 16;
  static constexpr UINT_PTR kRedrawTimer = 19u << 16;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
  void OnFreeScale();
  LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
  // The export's question whether to go on (message 1224): the layout's
  // export, which has no Stop, always goes on.
  LRESULT OnAskExportRun(WPARAM, LPARAM) { return 1; }
  LRESULT OnChartCtrl(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;
  bool ClosedInMenu() const;
  DECLARE_MESSAGE_MAP()

 public:
  // Fields, in order.
  UINT_PTR m_nTipTimer = 0, m_nHoverTimer = 0, m_nDragTimer = 0;
  std::string m_strTip;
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
  CState* m_pState = nullptr;
  CState* m_pStates[18] = {};
  int m_bTwoLayouts = 0;
  int m_bDrawn = 0;
  int m_bHistoryReady = 0;
  CCtrlLayout* m_pNormalLayout = nullptr;
  CCtrlLayout* m_pLayout = nullptr;
  CCtrlBuffer* m_pBuffer = nullptr;
  CCtrlCfg* m_pCfg = nullptr;
  CDataEng* m_pDataEng = nullptr;
  int m_bTracking = 0;
  // The tooltip window, made for each tip shown; owned.
  class CTooltipEx* m_pTooltip = nullptr;
  CXmlPack* m_pLoadPack = nullptr;
  std::map<int, std::pair<int, int>> m_mapOrders;
  std::map<int, std::pair<int, int>> m_mapPositions;
  UINT_PTR m_nRedrawTimer[5] = {};
  CPoint m_ptLast;

 private:
  void DeleteLayouts();
  void DeleteStates();
  // Makes state `id` current and enters it (no leave notice).
  void SwitchTo(int id);
  int m_bAutoDelete = 0;
  void* m_hPointerCursor[2] = {};  // the pointer state's two cursor files, kept
  std::string m_strSymbolText;
  Painter m_pPainter = nullptr;
  void* m_pPainterContext = nullptr;
};

// The chart window behind a window pointer; null for any other window.
CGateWnd* GateOf(CWnd* wnd);

namespace kvc {
// Adds a series made by the engine manager, into a fixed-series slot when
// `slot` is 0 or 1: 0 done, 1 refused by the layout, -2 the series dialog
// cancelled, -3 no such slot, -4 no object store.
int AddSeriesTo(HWND control, CGateWnd* gate, int type, int extraId, const char* name, int slot);
// The same for a series double-clicked in the side panel's tree (no slot):
// without the series dialog it goes into the price panel's placement, and
// after the dialog its chosen panel is forgotten once it is placed.
int AddSeriesTo(HWND control, CGateWnd* gate, int type, int extraId, const char* name, int slot, bool fromTree);
// The series of a file in the extra user folder, added or (when the chart
// has it already) taken away; the added series, else null.
CDrawObj* AddForcedSeries(CGateWnd* gate, const char* file);
}  // namespace kvc
