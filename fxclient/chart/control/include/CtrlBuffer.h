#pragma once
// The object store of one chart window: its price data objects (the main
// price first), its indicator series, the two fixed-series slots and the
// non-time series, the indices the save text records for them, and the
// store's part of the chart save text.
#include <string>

#include "platform/mfc/coll.h"

class CDrawObj;
class CGateWnd;
class CWnd;

// A series waiting for the price object it is computed from.
struct _ST_REST_DOINFO {
  int nKind = 0;
  CDrawObj* pObj = nullptr;
  int nNewPanel = 0;
};

class CCtrlLayout;
struct _ST_OEP_ORDER_REQ;
struct _ST_OEP_POSIT_REQ;

// The line study being made with the mouse: its new unit (owned until
// the study is attached), the unit it is drawn on, the panel and chart,
// the point index (-1 when reset).
struct _ST_LS_TEMP {
  class CCLChartUnit* pNewUnit = nullptr;
  class CCLChartUnit* pOwnerUnit = nullptr;
  class CCLPanel* pPanel = nullptr;
  class CCLChart* pChart = nullptr;
  int nIndex = -1;
  void Reset() { *this = _ST_LS_TEMP(); }
};

class CCtrlBuffer {
 public:
  explicit CCtrlBuffer(CGateWnd* wnd);
  virtual ~CCtrlBuffer();
  CCtrlBuffer(const CCtrlBuffer&) = delete;
  CCtrlBuffer& operator=(const CCtrlBuffer&) = delete;

  // A new line study of `type` wrapped in a new unit into the creation
  // record (a unit still there is deleted with its object); the unit.
  class CCLChartUnit* CreateTempLS(int type);
  // Deletes the record's new unit with its object and resets the record.
  void DropTempLS();
  _ST_LS_TEMP m_temp;

  void ClearAll(int keepFixed);

  // ---- price data
  CDrawObj* GetPriceObj() const { return GetPrice(0); }
  CDrawObj* GetPrice(int index) const;
  int GetPriceCount() const { return static_cast<int>(m_arrPrice.GetSize()); }
  CDrawObj* AddPrice(int priceNo, int bars);
  CDrawObj* GetOrAddPrice(int index, int bars);
  void InsertPrice(int index, int remove);
  void RemovePrice(int index);
  void SetPriceStyle(int style, int all);
  void ResetPriceData();
  CDrawObj* ClearPriceData(int index, int extra);
  // Makes room for `bars` bars in price `index` (and the other prices unless
  // `only`); false, nothing changed, for a count the machine's memory could
  // never hold.
  bool ReservePrice(int index, int bars, int only);
  int SyncDataSize();
  // The total volume of the main price into *total; the result is the sum
  // over bars start .. start + count - 1 (clipped to the data).
  double SumVolume(int start, int count, double* total);

  // ---- lists and indices
  CArray<CDrawObj*, CDrawObj*>* GetList(int kind, int subtype);
  int GetIndex(int list, CDrawObj* obj, int countListed);
  int IsValidIndex(int index, int list) const;
  void Compact(int list);

  // ---- series
  void AppendSeries(CDrawObj* series) { m_arrSeries.Add(series); }
  CDrawObj* FindSeries(int subtype, int extraId);
  int GetSeriesCount() const { return static_cast<int>(m_arrSeries.GetSize()); }
  CDrawObj* GetSeries(int index) const;
  void RemoveObj(int list, CDrawObj* obj);
  void SetFixedHead(void* node, CDrawObj* obj) { (void)node, m_pFixedHead = obj; }
  void ResetMinMax();
  void CalcMinMaxEx(int a, int b, int c, int ntOnly, int d);
  void SetReverse(int on);
  void SetLog(int on);
  void SetOffMinus(int list, int subtype, int value);

  // ---- fixed-series slots
  int IsFixedSeries(int kind, int extraId, const char* data, int slot, short* same, short* valid);
  int SetFixedSeries(int slot, CDrawObj* series);
  int GetFixedIds(int* first, int* second);
  void RemoveFromFixed(CDrawObj* obj);
  // A series held in a fixed slot, or marked fixed / forced.
  int IsFixedObj(CDrawObj* obj) const;
  int IsForcedObj(CDrawObj* obj) const;
  // Fixed and forced series are never deleted by the user.
  bool IsDeleteProtected(CDrawObj* obj) const { return obj && (IsFixedObj(obj) || IsForcedObj(obj)); }
  void MarkFixed(CDrawObj* obj) { m_arrMarkedFixed.Add(obj); }
  void MarkForced(CDrawObj* obj) { m_arrForced.Add(obj); }

  // ---- non-time series
  CDrawObj* GetNT() const { return m_pNTSeries; }
  int GetNTDataSize() const;
  void AppendNTSeries(CDrawObj* series) { m_arrNTSeries.Add(series); }
  // The "NTSERIESINFO" section: the non-time series go, then (from version
  // 3) every "SERIES" with a known type and an extra id of 0 or more is
  // made again. 0 when the version is below 3.
  int LoadNTSeries(class CXmlNode* node);
  // The kind a saved "type" names: a known decode word, or the number the
  // chart's own save text writes; -1 for anything else.
  static int ReadSeriesType(const std::string& text);
  void SetActiveNT(CDrawObj* series);
  // The non-time series of a chart type (high word 3, 5, 6 or 7): the one
  // made before for its code, else a new one from the engine; null for
  // other types or when the engine makes none.
  CDrawObj* SetNTKind(int chartType);
  // The layout's single panel built around the active non-time series.
  void ApplyNTLayout(int a, CCtrlLayout* layout);
  void ReleaseNT();
  void ClearNT(int all);

  // ---- series waiting for their price object
  // 1 when the series' price series is there; else the series waits here
  // (with its kind and new-panel value) and 0.
  int AddDeferred(int kind, CDrawObj* series, int newPanel);
  // The series waiting for price series `priceIndex` placed in the chart,
  // newest first; those the chart refuses wait on.
  void ApplyDeferred(int priceIndex);
  int GetDeferredCount() const { return static_cast<int>(m_arrDeferred.GetSize()); }

  // ---- save text and spreadsheet
  std::string GetSaveText(CWnd* wnd, int depth, int flags);
  // Every price object writes itself into the sheet; ends at the first
  // failure or exception. 1 when every object wrote itself.
  int ExportToExcel(CWnd* dlg, int totalRows, int bars, void* sheet);

  // The pending order and position requests, made on first use when
  // `create` is set.
  _ST_OEP_ORDER_REQ* GetOrderCmd(int create);
  _ST_OEP_POSIT_REQ* GetPositCmd(int create);

  // Fields, in order.
  CGateWnd* m_pWnd = nullptr;
  CArray<CDrawObj*, CDrawObj*> m_arrPrice;
  CArray<CDrawObj*, CDrawObj*> m_arrSeries;
  CArray<CDrawObj*, CDrawObj*> m_arrFixed;
  CArray<CDrawObj*, CDrawObj*> m_arrNTSeries;
  CDrawObj* m_pFixedHead = nullptr;
  CDrawObj* m_pNTSeries = nullptr;
  _ST_OEP_ORDER_REQ* m_pOrderCmd = nullptr;  // owned
  _ST_OEP_POSIT_REQ* m_pPositCmd = nullptr;  // owned
  CArray<_ST_REST_DOINFO*, _ST_REST_DOINFO*> m_arrDeferred;
  int m_nTempState = -1;
  CArray<CDrawObj*, CDrawObj*> m_arrMarkedFixed;
  CArray<CDrawObj*, CDrawObj*> m_arrForced;

 private:
  void SetRange(CDrawObj* price, int bars);
  void ApplyPriceDefault(CDrawObj* price);
  int DefaultPriceStyle() const;
};
