#pragma once
// The geometry and containment model of one chart window: panels stacked
// by ratio, each with a chart (a tree of units, one per object) and its
// value-axis links, the time-axis panel, the visible data range and the
// scroll bar kept in step with it, placement of new objects, and the
// painting of the whole chart into an off-screen image.
#include <string>

#include "platform/mfc/coll.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/sync.h"

class CAxisUnit;
class CCLPanel;
class CCtrlCfg;
class CDrawObj;
class CGateWnd;
class CIWnd;
class CMenu;
class CXmlNode;
class CMemDC;
struct _ST_DRAW_PARAM;

// The selection and hit-test record of a layout.
struct CSelParam {
  CSelParam() { Initialize(); }
  void Initialize() {
    pPanel = nullptr;
    pUnit = nullptr;
    pSubUnit = nullptr;
    pHoverUnit = nullptr;
    pHoverAux = nullptr;
    pPanelA = nullptr;
    pPanelB = nullptr;
    nZone = 0;
    nHit = 0;
    nFlags = 0;
    nPanel = -1;
    nPanelCount = 0;
    nHandle = -1;
    bAxis = 0;
    pAxis = nullptr;
    pChart = nullptr;
  }
  void ResetUPDN() { pPanelA = pPanelB = nullptr; }
  void Reset() { Initialize(); }

  CCLPanel* pPanel;
  class CCLChartUnit* pUnit;
  class CCLChartUnit* pSubUnit;
  class CCLChartUnit* pHoverUnit;
  CCLPanel* pHoverAux;
  CCLPanel* pPanelA;
  CCLPanel* pPanelB;
  int nZone;
  int nHit;
  int nFlags;
  int nPanel;
  int nPanelCount;
  int nHandle;
  int bAxis = 0;  // the axis under the point carries the price data
  class CCLAxis* pAxis = nullptr;
  class CCLChart* pChart = nullptr;
};

// One entry of a panel's object list: the series the panel menu offers
// for deletion and properties.
struct _ST_OBJECT_LIST_INFO {
  CCLPanel* pPanel = nullptr;
  class CCLChartUnit* pUnit = nullptr;
  CDrawObj* pObj = nullptr;
  int nPanel = -1;
};
using CObjListArray = CArray<_ST_OBJECT_LIST_INFO, const _ST_OBJECT_LIST_INFO&>;

// One value-axis choice of a panel side: an axis a top-level object of the
// panel shows, marked when the side links it.
struct _ST_CHECK_PARAM {
  CAxisUnit* pAxis = nullptr;
  int bCheck = 0;
};
using CAxisChoiceArray = CArray<_ST_CHECK_PARAM, const _ST_CHECK_PARAM&>;

// A refusal of the layouts shown through the chart's message path
// (caption "W-99000", exclamation).
void LayoutRefuse(CIWnd* wnd, const char* id, const char* text);

// One node of a chart's object tree. A unit owns its children and its
// following siblings; the object is not owned.
class CCLChartUnit {
 public:
  explicit CCLChartUnit(CIWnd* wnd);
  virtual ~CCLChartUnit();
  CCLChartUnit(const CCLChartUnit&) = delete;
  CCLChartUnit& operator=(const CCLChartUnit&) = delete;
  // The "CUNIT" section: the object's store index and kind, a price
  // object's own text and, by save-load version, its line studies; empty
  // for a unit the store has no index for.
  virtual std::string GetSaveText(CIWnd* wnd, int depth, int withLS);

  // 0 when the unit already holds an object.
  int SetObj(CDrawObj* obj);
  CDrawObj* GetObj() const { return m_pObj; }
  // Appends `child` as the last child / inserts it first.
  void AddChild(CCLChartUnit* child);
  void InsertFirstChild(CCLChartUnit* child);
  // Unlinks the unit (with its children) from its tree.
  void Detach();
  // The unit of `obj` in this subtree (siblings included), or null.
  CCLChartUnit* Find(CDrawObj* obj);
  // The siblings from this one on: 0 at the first that forbids deleting
  // the panel (after its message), else their objects appended to `objs`
  // from the last sibling to the first, and 1.
  int CanDelete(CArray<CDrawObj*, CDrawObj*>* objs);
  // Paints the subtree: the last sibling first, children before their
  // parent's next sibling is reached, so the first sibling is on top.
  void Draw(_ST_DRAW_PARAM* param, int pass);
  // Attaches `u` as the first child; the first time the unit becomes a
  // group head whose first child holds its own object.
  void AddGroupChild(CCLChartUnit* u);
  // Every "LSOBJ" child of the node made into a line study of the unit's
  // object (keys without a study are skipped); the number made.
  int LoadLSInfo(class CXmlNode* node);
  // A loaded unit applies its kept section to the object it took: "DOBJ"
  // to the object, "LSINFO" as its line studies; the section is dropped.
  void LoadPending();
  // The unit here, in the following siblings or below that holds `obj`, or
  // that was loaded for the object of its kind with store index `index`
  // (it takes the object then); null when none.
  CCLChartUnit* BindObj(int index, CDrawObj* obj);

  int m_bGroup = 0;
  int m_nLoadKey = -1;
  CIWnd* m_pWnd = nullptr;
  CDrawObj* m_pObj = nullptr;
  void* m_pPending = nullptr;
  CCLChartUnit* m_pParent = nullptr;
  CCLChartUnit* m_pPrev = nullptr;
  CCLChartUnit* m_pChild = nullptr;
  CCLChartUnit* m_pNext = nullptr;
};

// The objects of one panel as a unit tree under an empty root.
class CCLChart {
 public:
  explicit CCLChart(CIWnd* wnd);
  virtual ~CCLChart();
  CCLChart(const CCLChart&) = delete;
  CCLChart& operator=(const CCLChart&) = delete;
  // The "CPANEL" section of the chart's top-level units.
  virtual std::string GetSaveText(CIWnd* wnd, int depth, int flags);
  // The series of the chart (save-load version 1).
  virtual std::string GetSeriesSaveText(CIWnd* wnd, int depth, int flags, int panelNo);

  // The "CUNIT" sections below the node as units waiting for their objects.
  void Load(class CXmlNode* node);
  void LoadUnits(CCLChartUnit* parent, class CXmlNode* node);
  // The top-level unit (or one below) holding or waiting for the object.
  CCLChartUnit* BindObj(int index, CDrawObj* obj);
  int IsEmpty() const { return !m_pRoot || (!m_pRoot->m_pChild && !m_pRoot->m_pNext); }
  CCLChartUnit* Root();
  // A new top-level unit for `obj`, first (on top) or last.
  CCLChartUnit* AddObj(CDrawObj* obj, int first);
  // The unit of `obj` here or in the side charts.
  CCLChartUnit* FindUnit(CDrawObj* obj) {
    CCLChartUnit* unit = IsEmpty() ? nullptr : m_pRoot->Find(obj);
    return unit || !m_pSubChart ? unit : m_pSubChart->FindUnit(obj);
  }
  int CountTop() const;
  int CanDelete(CArray<CDrawObj*, CDrawObj*>* objs);
  void Draw(_ST_DRAW_PARAM* param, int pass);
  // The side chart (and its own side charts) in its rectangle on its axis.
  void DrawSideChart(_ST_DRAW_PARAM* param, int pass);
  // The legend: the displays of the top-level objects at the last bar.
  void DrawLegend(_ST_DRAW_PARAM* param, CGateWnd* gate, CCtrlCfg* cfg);
  // Deletes the units that hold no object; 1 when the chart is empty then.
  int PurgeEmptyUnits();
  // A side chart at the end of the chain, with its own accumulated-volume
  // X axis, holding `obj`; its unit.
  CCLChartUnit* AddSideChart(CDrawObj* obj);
  // The chart's rectangle; with a side chart (and no overlay) the left
  // half, the right half going on down the chain.
  void SetRect(const CRect& rect, int overlay);
  // The top-level unit of the price data the store made (else of the
  // object of the lowest kind), or null.
  CCLChartUnit* FindBaseUnit();

  CCLChartUnit* m_pRoot = nullptr;
  CRect m_rcChart;
  CCLChart* m_pSubChart = nullptr;
  CCLChart* m_pParentChart = nullptr;
  CAxisUnit* m_pAxisX = nullptr;
  CIWnd* m_pWnd = nullptr;
};

// A link from a panel side to a value axis unit of the layout.
class CCLAxis {
 public:
  CCLAxis(CIWnd* wnd, CAxisUnit* axis, int side) : m_pWnd(wnd), m_pAxis(axis), m_nSide(side) {}
  virtual ~CCLAxis() = default;
  // 1 when the point lies in the ruler area of the linked axis.
  int HitTest(CIWnd* wnd, const CPoint& point);
  // The order-entry answer at a point of the axis: 0 without price data,
  // 3 in the ruler area, else 1 with `result` (valid, on-label, label
  // number, value under the point).
  struct LastValHit {
    int valid = 0;
    int onLabel = 0;
    int label = 0;
    double value = 0;
  };
  int HitTestLastVal(CWnd* wnd, const CPoint& point, LastValHit* result);

  CIWnd* m_pWnd;
  CAxisUnit* m_pAxis;  // not owned: the layout's
  int m_nSide;         // 0 left, 1 right
  CRect m_rcAxis;
};

// A panel: type 0 the time-axis strip, 1 a chart panel, 2 the full
// height of the chart area.
class CCLPanel {
 public:
  CCLPanel(CIWnd* wnd = nullptr, int type = 1);
  virtual ~CCLPanel();
  CCLPanel(const CCLPanel&) = delete;
  CCLPanel& operator=(const CCLPanel&) = delete;

  void Init(CIWnd* wnd, int type);
  int GetType() const { return m_nType; }
  CCLChart* GetChart() { return m_pChart; }
  // The link on `side` (0 left, 1 right), or null.
  CCLAxis* GetAxis(int side) const;
  void SetAxis(int side, CAxisUnit* axis);
  // Geometry: the panel's rectangle, its chart rectangle and the strips of
  // its links inside it.
  void SetRect(const CRect& panel, const CRect& chart, int leftWidth, int rightWidth);
  // A chart panel asks its chart; every other panel refuses ("W-00012").
  int CanDelete(CArray<CDrawObj*, CDrawObj*>* objs);
  // The value range of every linked axis over the visible bars.
  void CalcScale(int start, int count);
  void DrawAxes(_ST_DRAW_PARAM* param);
  void DrawLastValues(_ST_DRAW_PARAM* param);
  void DrawChart(_ST_DRAW_PARAM* param, int pass);
  // The "PANEL" section (axis keys by save-load version: indices into
  // `axes`, none, unit ids) and the "TARGETPANEL" section of version 1.
  // `flags` non-zero writes the line studies of the units' objects.
  std::string GetSaveText(int depth, int version, const CArray<CAxisUnit*, CAxisUnit*>& axes, int flags = 0) const;
  std::string GetTargetSaveText(int depth, int panelNo) const;
  // Reads a "PANEL" section: hide, ratio, its chart's units and the axes
  // of its sides (by index in version 0, by loaded id from version 2, an
  // empty right side taking the left one's). Returns the hide flag.
  int Load(class CXmlNode* node, int version, const class CCtrlLayout& layout);
  // The side chart, then the chart, binds the object (CCLChart::BindObj).
  CCLChartUnit* BindObj(int index, CDrawObj* obj);
  // Adds dy to the vertical offset (mode 0) or sets it; 1 when it changed.
  int SetOffsetY(int mode, int dy, int redraw);

  CIWnd* m_pWnd = nullptr;
  int m_nType = 1;
  double m_dRatio = 1.0;
  int m_bHide = 0;
  int m_nOffsetY = 0;
  CRect m_rcPanel;
  CCLChart* m_pChart = nullptr;
  CCLAxis* m_pAxis[2] = {nullptr, nullptr};
};

// The layout base. Subclasses override the virtual operations they need.
class CCtrlLayout : public CCriticalSection {
 public:
  CCtrlLayout(int kind, CGateWnd* wnd, CCtrlCfg* cfg);
  ~CCtrlLayout() override;
  CCtrlLayout(const CCtrlLayout&) = delete;
  CCtrlLayout& operator=(const CCtrlLayout&) = delete;

  // ---- virtual operations
  virtual void Reset();
  virtual void CalcDataRange();
  virtual int CalcAxisX(int* start, int* count, int mode);
  virtual void RecalcScale();
  virtual void RecalcLayout();
  virtual int CountPanels(int hidden);
  virtual int ScrollCmd(int cmd, int value);
  // The wheel: delta steps of the key flags' wheel speed.
  virtual int ScrollBy(int keyFlags, int delta);
  virtual int ShowPanel(int index, int show);
  virtual void ChangeAxisX(int kind);
  virtual void UpdateScrollBar();
  virtual int IsAxisXKind(int kind);
  // The X axis of kind 0 with reset, else of the kind's low half; 1 when
  // the kind changed.
  virtual int SetAxisXKind(int reset, int kind);
  virtual void DrawSelObj(CDC* dc, int parts);
  // The hovered object again, emphasised, when nothing is selected.
  virtual void DrawHoverObj(CDC* dc);
  virtual std::string GetSaveData(int depth, int flags);
  // The "AXIS" section: the "AUNIT" text of every value axis in list order.
  std::string GetSaveDataAxis(int depth, int flags);
  // Reads the CHARTINFO node back: value axes (with the links they wait
  // for) and panels (with the units they wait for). Marks the layout
  // loaded even when the node is refused. `axisXKind` receives the layout
  // key read (0 when none was).
  int Load(CXmlNode* chartInfo, int* axisXKind = nullptr);
  // A placed object finds the unit and the value axis a loaded layout kept
  // for it by its store index and kind: the panel that took it, or null.
  CCLPanel* BindLoaded(CDrawObj* obj);
  // The units still waiting for objects forget the sections they kept
  // (the parsed text they point into is released).
  void DropPending();
  // Every panel and value axis goes, the layout is not loaded any more.
  void ClearContents();
  // The value axis with the loaded id (never the empty id or "AxID_None").
  CAxisUnit* FindAxisYByID(const std::string& id) const;
  CAxisUnit* GetAxisYAt(int index) const {
    return index >= 0 && index < m_arrAxisY.GetSize() ? m_arrAxisY[index] : nullptr;
  }

  // ---- range
  void SetDataSize(int n) { m_nDataSize = n; }
  int GetDataSize() const { return m_nDataSize; }
  int GetScrollMax() const { return m_nScrollMax; }
  void CalcScrollRange();
  int CalcViewRange(int* start, int* count, int mode);
  void ResetView();
  int SetTrack(int start);
  void ScrollTo(int delta);
  int DragScroll(int dx, int* changed);
  // A vertical drag moves the current panel's scale (with y-dir-move on).
  int DragAxisY(int dy, int* changed);
  int OnDragMove(int dx, int dy);
  // Zooms the value axis of a link by a pixel distance; 0 when refused.
  int ZoomAxisY(CCLAxis* axis, int delta, int flag);
  int GetIndexInfo(int* start, int* offset, int* aux) const;
  int GetIndexFromPos(int x, int y, int* index);
  // Clears the transient selection and tool state.
  void ResetSel(int redraw);
  void ResetPanelOffset(int all);

  // ---- objects and panels
  // Places `obj` by mode: 0 into the panel holding the main price (a new
  // panel when there is none), 1 on top of a new panel at the bottom, 2 a
  // new panel at the top; returns the panel or null.
  CCLPanel* PlaceObj(int mode, CDrawObj* obj);
  // The visible panel holding `obj`, its index, or -1.
  int GetPanelIndex(CDrawObj* obj);
  CCLPanel* GetPanel(int index) const;
  CCLPanel* NewPanel(int top, double ratio);
  // A new empty panel at the bottom (at the top with `top`), its share
  // taken as a new panel of a series takes it; null when none was made.
  CCLPanel* AddPanel(int top);
  // Removes the visible panel with its series, its share to the price
  // panel (the first other panel without one); 0 when the panel refuses,
  // saying why.
  int DeletePanel(int index);
  // Drops units whose object is gone, then empty panels, then axes no
  // panel links.
  void PurgeAll();
  CAxisUnit* NewAxisY(CDrawObj* obj);
  // A marker for the host's order (position) record on the price data,
  // with its line unit and comment; 0 without price data in a panel.
  int AddOrder(const void* record, CDrawObj** out);
  int AddPosit(const void* record, CDrawObj** out);
  int AddOrderUnit(CCLPanel* panel, CCLChartUnit* priceUnit, CDrawObj* marker);
  int AddPositUnit(CCLPanel* panel, CCLChartUnit* priceUnit, CDrawObj* marker) {
    return AddOrderUnit(panel, priceUnit, marker);
  }
  int AddCommentUnit(CCLPanel* panel, CCLChartUnit* parent, CDrawObj* comment);
  // A series' plots as units below the series' own unit.
  void AddPlotUnits(CDrawObj* series);
  // An accumulated-volume series beside the chart of its price data, on
  // the price's value axis; 0 without that price data in a panel.
  int PlaceObjWithTarget(CDrawObj* series);
  // Binds a price object of the store (at `index` of its price list)
  // again: into the panel a loaded layout keeps for it, the panel it is in
  // already, or by placement `a` (PlaceObj); the changed flag, set.
  virtual int ReattachObj(int a, int index, CDrawObj* obj);
  // Rebuilds the panels' series from the store: each stored series the
  // layout does not show is placed (into its loaded or stored panel when
  // it has one) and registered with the data engine; non-time series stay
  // unplaced; a series of an unknown kind or one that cannot be placed
  // leaves the store. 1.
  virtual int ReloadObjs();
  // The side charts' own X axes take their objects' ranges.
  void ScaleSideCharts();
  void RemoveObj(CDrawObj* obj);

  // ---- hit tests (points in client pixels; the hit word is class << 16
  // | the event code; classes: 1 in a panel, 2 outside, 5 the right axis)
  // 1 with the panel under the point (the time-axis strip when shown).
  int HitTestPanel(int x, int y, CSelParam* out, int event);
  // 1 when the point lies within lcthick of the border below a visible
  // panel other than the last; the two panels go to pPanelA / pPanelB.
  int HitTestBorder(int x, int y, CSelParam* out);
  // 1 over a value-axis strip of a visible panel (left before right);
  // bAxis is set when the axis carries the chart's price data.
  int HitTestAxisY(int x, int y, CSelParam* out);
  // The X-axis area test of the axis states; no layout has one (0).
  virtual int HitTestAxisYArea(int, int, CSelParam*) { return 0; }
  // The click test of the states: panel, axis and time-axis classes; with
  // afterClear the selection is cleared first.
  int HitTestMove(const CPoint& point, CSelParam* out, int event, int afterClear);
  // The unit of the object drawn topmost at the point in a panel (comments
  // first), tested on a hit bitmap with `margin` pixels; null when none.
  // Studies drawn across every panel are tested in each visible panel
  // after the comments; `owner` (when given) receives the panel whose
  // chart holds the unit.
  CCLChartUnit* HitTestObjects(CCLPanel* panel, const CPoint& point, int margin, CCLPanel** owner = nullptr);
  // (class << 16) | the object code of the unit's object into `word`; 0
  // without an object (kind 4 leaves the word alone).
  int GetHitClass(CCLChartUnit* unit, int* word, int hitClass);
  // Clears the selection, its object's draw status and the hover.
  int ClearSel(int redraw);
  // ---- menus
  // The user menu a request names (the menu number of the menu file),
  // shown at the client point; a chosen command of base 1 goes to
  // OnUserMenuCmd. 1 when a menu was shown.
  int ShowUserMenu(int x, int y, void* request);
  // Items of the menu file from `node` and its following siblings: "Item"
  // elements only; children make a submenu, a negative command a
  // separator, others the command 40000 + base * 100 + command. The masked
  // form leaves out items whose mask shares a bit with `hideMask`.
  void BuildMenu(CMenu* menu, int base, CXmlNode* node);
  void BuildMaskedMenu(CMenu* menu, int base, CXmlNode* node, int hideMask);
  // A user menu command of base 1 for the selected object.
  int OnUserMenuCmd(int command);
  // The panel menu at the client point for the panel of `record`: chart
  // configuration, new and deleted panels and charts, Movable Y. 1 when
  // shown; nothing unless object properties or deletion are allowed.
  virtual int ShowPanelMenu(int x, int y, CSelParam* record);
  // The chart's bars written into a workbook the desktop's spreadsheet
  // program is asked to open, as the export dialog does but without it (no
  // progress, no Stop): 1 when the workbook was written, else 0.
  virtual int ExportExcel();
  // The layout commands 25000-25004 of the panel menu.
  int OnLayoutCmd(int command);
  // Takes the visible panel at `index` out with the objects it listed as
  // its own: its share to the price panel, its series from the chart.
  void RemovePanelWith(int index, const CArray<CDrawObj*, CDrawObj*>& objs);
  // The menu of the object the record selected, by its kind, when object
  // menus are on and the object lies in a visible panel: price data, a
  // series or its plot (neither fixed nor forced), a line study; the order
  // and comment menus are empty here.
  int ShowObjMenu(int x, int y, CSelParam* record);
  // The menus of the price data and of a line study in the selection of
  // `record`: the disabled title, "Prop" with object properties allowed,
  // "Del" for a line study that is no system one with deletion allowed.
  int ShowPriceMenu(int x, int y, CSelParam* record);
  int ShowLSMenu(int x, int y, CSelParam* record);
  // The series menu of the record's series: the disabled title, "Prop"
  // with object properties allowed, "Del" with deletion allowed unless the
  // series is fixed or forced.
  virtual int ShowSeriesMenu(int x, int y, CSelParam* record);
  // The value axes of the record's panel side, one group per axis with
  // the titles of its objects (the side's own checked); 20000 + i chooses.
  int ShowAxisMenu(int x, int y, CSelParam* record);
  // The side of the selection's axis link shows axis choice i.
  int SelectAxisY(int index);
  // 21000 + i deletes entry i of the cached object list after the
  // confirmation, 22000 + i opens its properties.
  int OnObjListCmd(int command);
  // 25005 deletes the selected object after the confirmation, 25006 opens
  // its properties.
  int OnSelObjCmd(int command);
  // "Are you delete?" with Yes and No about the subject: 1 for Yes.
  int ConfirmDelete(const char* subjectId, const std::string& subjectText);
  int ClearHover(int flag);
  // The border drag between pPanelA and pPanelB of the selection: the
  // XOR tracking line (erasing the old one; the moving point is kept
  // inside the panels), and the move of the border to y.
  int DrawSplitter(CDC* dc, CPoint* moving, const CPoint* oldPoint);
  int ResizePanels(int x, int y);
  // Two visible panels exchange places when `b` is a chart panel: 1.
  int SwapPanel(CCLPanel* a, CCLPanel* b);
  // Deletes the object `sel` selects by its kind: a series (or the series
  // of a plot) with its unit, its own value axis and, when it was alone,
  // its panel; a line study with its unit, taken out of its owner. Price
  // data and other kinds are refused with their messages. 1 when deleted;
  // the selection is reset then.
  int DeleteSelObj(CSelParam* sel);
  int DeleteSelObj() { return DeleteSelObj(&m_sel); }
  // The properties of the series unit's object of `sel` (of the current
  // selection when null): its double-click answer; 0 with object
  // properties off or without an object.
  int OpenObjProp(CSelParam* sel);
  // The object's unit deleted as a selection of it; 0 when not in a panel.
  int DeleteObj(CDrawObj* obj);
  // The series of a chart panel in `m_arrPanel` as the cached object list
  // (rebuilt on each call); null gives the cached list; null for other
  // panels.
  CObjListArray* GetObjList(CCLPanel* panel);
  // The value axes the top-level objects of the panel show, in unit order,
  // each marked when `side` links it.
  void GetAxisChoices(CCLPanel* panel, int side, CAxisChoiceArray* out);
  // Only the panel stays selected (the previous panel's offset reset).
  void SetCurPanel(CCLPanel* panel);
  int GetToolType() const { return m_nToolType; }
  // The object of a creation record asked at a point whether it wants
  // another one (it places the point); its answer.
  int CanNextProc(struct _ST_LS_TEMP* record, const CPoint& point);
  // The selected line study's point being placed moves to `point`.
  virtual void MoveSelLS(const CPoint& from, const CPoint& point);

  // ---- dragging the selection
  // The moving copy of the selected object for a drag: 0 when the object
  // makes none. With MK_CONTROL, a copyable line study and copyls the
  // duplicate is added to the series and becomes the selection; otherwise
  // the selected object moves and the copy shows where it started.
  int BeginTempObj(unsigned flags);
  // Drops the copy; with restore the selected object is drawn normally
  // again.
  void EndTempObj(int restore);
  // A drag given up: the moved object takes back the copy's data (a Ctrl
  // duplicate is deleted and the original stays selected). 1 when undone.
  int CancelTempObj();
  CCLChartUnit* GetTempUnit() const { return m_pTempUnit; }
  // A drag of the selection began and has not ended.
  int IsDragging() const { return m_bDragOn; }
  // The selected line study tests its handles at the point and takes the
  // drag's anchor there: 1 on a handle.
  int HitTestLSHandle(const CPoint& point, CSelParam* record);
  // The unit of the object drawn under a resting mouse and its panel (the
  // time-axis strip and the axes have none); null when none.
  CCLChartUnit* HitTestHover(const CPoint& point, CCLPanel** panel);
  // The tooltip text of the unit's object at the point.
  std::string GetTipText(CCLChartUnit* unit, CCLPanel* panel, const CPoint& point);
  // The unit still hangs in one of the panels' charts.
  bool HoldsUnit(const CCLChartUnit* unit) const;
  // The record's selected object recomputes its extra data for the
  // geometry of the record's panel; 1.
  int CalcExtraData(CSelParam* record);
  // As ClearSel, ending the edit of an object of any kind; 0 after a
  // requested redraw, else -1.
  int ClearSelEx(int redraw);

  // ---- painting
  void SetDrawCache(int on) { m_bDrawCache = on; }
  int GetDrawCache() const { return m_bDrawCache; }
  void Draw(CDC* dc, int noOverlay);
  void FillBack(CDC* dc);
  // Steps a-f of a full paint.
  void PaintContents(CDC* dc);
  void BlitCache(CDC* target, CMemDC* image, const CRect& rect);
  void DrawTradeMarks(CDC* dc);
  void DrawDataMark(CDC* dc, int labels);
  void DrawFrame(CDC* dc);
  void RecreateMemDC();
  // The off-screen image's pixels (tests read the paint order there).
  CDC* GetMemDC() const;
  void FillParam(_ST_DRAW_PARAM& p, CDC* dc);
  // A new unit holding the line study becomes a child of the parent: 1.
  int AddLSUnit(CCLPanel* panel, CCLChartUnit* parent, CDrawObj* study);
  // Deletes the units under the object's unit that hold studies of its
  // packs (call it before the packs are cleaned).
  void RemoveLSUnits(CDrawObj* owner);

  // Members, in order.
  int m_bDrawCache = 0;
  CPoint m_ptMouse;
  int m_nKind = 0;
  int m_nAxisXKind = 0;
  HWND m_hWnd = nullptr;
  CObjListArray* m_pObjList = nullptr;
  CCtrlCfg* m_pCfg = nullptr;
  CGateWnd* m_pWnd = nullptr;
  int m_bChanged = 0;
  int m_bViewInit = 0;
  int m_bTrackLast = 0;
  int m_bLoaded = 0;
  CArray<CCLPanel*, CCLPanel*> m_arrPanel;
  CArray<CCLPanel*, CCLPanel*> m_arrHidePanel;
  CCLPanel m_panelX;
  CCLPanel m_panelAll;
  CAxisUnit* m_pAxisX = nullptr;
  CArray<CAxisUnit*, CAxisUnit*> m_arrAxisY;
  int m_nDataSize = 0;
  int m_nStart = 0;
  int m_nCount = 0;
  int m_nPrevCount = 0;
  int m_nEnd = 0;
  int m_nScrollMax = 0;
  int m_nScrollPos = 0;
  int m_nPlotWidth = 0;
  int m_nTrackPos = -1;
  int m_nExtraPos = 0;
  int m_nIdxOffset = 0;
  int m_nLayoutAux = 0;
  int m_nToolType = -1;
  CSelParam m_sel;
  CMemDC* m_pMemDC = nullptr;

 protected:
  int TimeScrollCmd(int cmd, int value);
  void SetAxisXKindRaw(int kind);
  int Clamp(int v) const;
  // The position moves to `pos` (clamped), the end with it.
  int MoveTo(int pos);
  int BSize() const;
  CRect ChartArea() const;
  // The panel menu's entries of the object list, a "Window %d" header for
  // each panel number; each entry's submenu holds "Prop" (message
  // `propId`) and, with `withDelete`, "Del".
  void AddObjListItems(CMenu* menu, CObjListArray* list, const char* propId, bool withDelete);
  // The start of a panel menu when object properties or deletion are
  // allowed: the record's panel and axis selected, "Chart Config" and the
  // object list's entries; 0 when no menu is to be shown.
  int StartPanelMenu(CMenu* menu, CSelParam* record, const char* propId, bool withDelete);
  // The menu of one object at the client point: its disabled title, "Prop"
  // (message `propId`) with object properties allowed, "Del" when
  // `deletable` and deletion allowed; 25005 and 25006 go to OnSelObjCmd.
  // 1 when shown.
  int ShowTitledMenu(int x, int y, CDrawObj* obj, const char* propId, bool deletable);

 private:
  int DeleteSelLS(CSelParam* sel);
  int DeleteSeriesOf(CDrawObj* series);
  // The cross-hair's boxes on the value axes and the time axis for the
  // point, its data position and the column's x.
  void DrawCrossLabels(CDC* dc, CPoint pt, int pos, int x);

  QImage* m_pMemImage = nullptr;
  CDC* m_pMemImageDC = nullptr;
  CCLChartUnit* m_pTempUnit = nullptr;  // owned with its object
  int m_bTempIsCopy = 0;
  int m_bDragOn = 0;
  CCLChartUnit* m_pCopySource = nullptr;  // the study a Ctrl drag duplicated
};

// The time-chart layout.
class CCLNormal : public CCtrlLayout {
 public:
  CCLNormal(int kind, CGateWnd* wnd, CCtrlCfg* cfg) : CCtrlLayout(kind, wnd, cfg) {}
  ~CCLNormal() override = default;
  int CalcAxisX(int* start, int* count, int mode) override;
  int ScrollCmd(int cmd, int value) override;

 private:
  // The volume-width axis's columns for the visible bars.
  void PlaceVolumeColumns(class CAxisUnitXVol* axis);
};

// The time-chart layout of save-load version 1.
class CCLNormalV1 : public CCLNormal {
 public:
  using CCLNormal::CCLNormal;
  ~CCLNormalV1() override = default;
  std::string GetSaveData(int depth, int flags) override { return CCtrlLayout::GetSaveData(depth, flags); }
};

// The layout factories of the library.
CCLPanel* SF_CreatePanelMain(CIWnd* wnd, int type);
CCLChart* SF_CreatePanelChart(CIWnd* wnd, int type);
CCLAxis* SF_CreatePanelAxis(CIWnd* wnd, int type);
CCLChartUnit* SF_CreateChartUnit(CIWnd* wnd, int type);

// The device context of a pixel hit test: a 7 x 7 bitmap whose bytes are
// 0xAA before an object is drawn into it; the object is hit when any byte
// changed.
class CHitTestDC : public CDC {
 public:
  CHitTestDC(CDC* target, const CPoint& point, int margin);
  ~CHitTestDC() override;
  CHitTestDC(const CHitTestDC&) = delete;
  CHitTestDC& operator=(const CHitTestDC&) = delete;
  // 1 when anything drawn since construction changed a byte.
  int IsHit();

  CBitmap m_bitmap;
  CRect m_rcArea;
  unsigned char* m_pPattern = nullptr;
  unsigned char* m_pReadBack = nullptr;
  int m_nBytes = 0;
  CDC* m_pTargetDC = nullptr;
  int m_bMemory = 1;
  CBitmap* m_pOldBitmap = nullptr;

 private:
  QImage* m_pImage = nullptr;
};
