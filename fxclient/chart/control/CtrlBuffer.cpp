/*
 * Holds and owns the drawing objects of a chart: price objects in m_arrPrice, series in
 * m_arrSeries, non-time series in m_arrNTSeries, and series that still wait for their price in
 * m_arrDeferred. The active non-time series sits in two lists at once; m_arrNTSeries owns it, so
 * code that removes from m_arrSeries compares with m_pNTSeries before it deletes. The two slots of
 * m_arrFixed refer to series without owning them and are set to null before such a series goes.
 * The price at index 0 leads for style, and other prices are sized and laid out after it. Settings
 * come from the window's CCtrlCfg, and the code copes with a missing window or configuration.
 */
#include "CtrlBuffer.h"

#include "Markers.h"

#include <climits>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <exception>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "ObjFactory.h"
#include "PriceBar.h"
#include "SaveText.h"
#include "platform/win.h"

// The two fixed slots exist from the start and are null, so slots 0 and 1 can be read before a
// series is assigned.
CCtrlBuffer::CCtrlBuffer(CGateWnd* wnd) : m_pWnd(wnd) { m_arrFixed.SetSize(2); }

CCtrlBuffer::~CCtrlBuffer() {
  ClearAll(0);
  delete m_pOrderCmd;
  delete m_pPositCmd;
}

// Deletes the objects the lists own and empties the lists that merely refer to them. The active
// non-time series is passed over in the series loop because ClearNT(1) deletes it through
// m_arrNTSeries; deleting it here too would free it twice. With keepFixed nonzero the two slots
// come back as nulls, otherwise m_arrFixed stays empty until SetFixedSeries sizes it again.
void CCtrlBuffer::ClearAll(int keepFixed) {
  for (CDrawObj* price : m_arrPrice) delete price;
  m_arrPrice.RemoveAll();
  for (CDrawObj* series : m_arrSeries)
    if (series != m_pNTSeries) delete series;
  m_arrSeries.RemoveAll();
  m_arrFixed.RemoveAll();
  m_arrMarkedFixed.RemoveAll();
  m_arrForced.RemoveAll();
  if (keepFixed) m_arrFixed.SetSize(2);
  // Must come after the series loop, which compares with this pointer. Once it is null, ClearNT(1)
  // has no active series to take out and just deletes its list.
  m_pNTSeries = nullptr;
  m_pFixedHead = nullptr;
  ClearNT(1);
  // A waiting record owns its series until the chart accepts it, so both are freed here.
  for (_ST_REST_DOINFO* waiting : m_arrDeferred) {
    if (waiting) delete waiting->pObj;
    delete waiting;
  }
  m_arrDeferred.RemoveAll();
  // A study being made refers to units of the objects that go.
  DropTempLS();
  m_nTempState = -1;
}

// ---- price data

CDrawObj* CCtrlBuffer::GetPrice(int index) const {
  // An index outside the list gives null instead of a failed access; the methods below rely on
  // this for their own index checks.
  return index >= 0 && index < m_arrPrice.GetSize() ? m_arrPrice[index] : nullptr;
}

int CCtrlBuffer::DefaultPriceStyle() const {
  CCtrlCfg* cfg = m_pWnd ? m_pWnd->GetCtrlCfg() : nullptr;
  return cfg ? cfg->m_nPStyle : 0;
}

void CCtrlBuffer::ApplyPriceDefault(CDrawObj* price) {
  CCtrlCfg* cfg = m_pWnd ? m_pWnd->GetCtrlCfg() : nullptr;
  if (!cfg) return;
  cfg->SetPriceDefault(price);
  cfg->GetUPFData(price);
}

// Prepares the high and low before data arrives. With bars to come, the high starts at -1 and the
// low at DBL_MAX, an inverted range in which neither end can pass for a real price. With none, a
// plain 0 to 100 gives an empty chart a usable scale.
void CCtrlBuffer::SetRange(CDrawObj* price, int bars) {
  _ST_DODPRICE* info = nullptr;
  if (!price->GetPriceInfo(&info) || !info) return;
  if (bars > 0) {
    info->dHigh = -1.0;
    info->dLow = DBL_MAX;
  } else {
    info->dHigh = 100.0;
    info->dLow = 0.0;
  }
}

// Creates a price in the default style and appends it; the buffer owns the result and the caller
// just borrows it. The number goes into the object as user data and, for a CDOBaseData, as its
// store index, but the position in the list is the end whatever priceNo says. A negative bar count
// is taken as 0.
CDrawObj* CCtrlBuffer::AddPrice(int priceNo, int bars) {
  const int style = DefaultPriceStyle();
  CDrawObj* price = EC_CreateDrawObj(0, style);
  if (!price) return nullptr;
  // The cast gives null for an object of another class, which then goes without a store index.
  if (auto* base = dynamic_cast<CDOBaseData*>(price)) base->m_nStoreIndex = priceNo;
  price->SetDrawStyle(style);
  price->SetType(0, style);
  price->SetUserData(priceNo);
  _ST_DODPRICE* info = nullptr;
  if (price->GetPriceInfo(&info) && info) {
    price->SetName(info->strName);
    price->SetPointVal(info->nDecimals);
  }
  ApplyPriceDefault(price);
  price->ClearData(std::max(bars, 0), 0);
  SetRange(price, bars);
  m_arrPrice.Add(price);
  return price;
}

// An existing price is reused: name and decimals are refreshed from its price info, its data is
// cleared for the new count and its range starts again. A missing one is created together with the
// gap before it: with 1 price held and index 3, prices 1, 2 and 3 are added and the last is
// returned.
CDrawObj* CCtrlBuffer::GetOrAddPrice(int index, int bars) {
  if (index < 0) return nullptr;
  if (CDrawObj* price = GetPrice(index)) {
    _ST_DODPRICE* info = nullptr;
    if (price->GetPriceInfo(&info) && info) {
      price->SetName(info->strName);
      price->SetPointVal(info->nDecimals);
    }
    price->ClearData(std::max(bars, 0), 1);
    SetRange(price, bars);
    return price;
  }
  CDrawObj* last = nullptr;
  for (int i = static_cast<int>(m_arrPrice.GetSize()); i <= index; ++i) last = AddPrice(i, bars);
  return last;
}

void CCtrlBuffer::InsertPrice(int index, int remove) {
  // Index 0 is refused for both inserting and removing, so the main price cannot be displaced
  // through this method.
  if (index <= 0) return;
  if (remove) {
    RemovePrice(index);
    return;
  }
  const int style = DefaultPriceStyle();
  CDrawObj* price = EC_CreateDrawObj(0, style);
  if (!price) return;
  price->SetDrawStyle(style);
  price->SetType(0, style);
  price->SetUserData(index);
  ApplyPriceDefault(price);
  // An index past the end appends, so no empty entries arise: index 5 in a list of 2 lands at
  // position 2.
  if (index >= m_arrPrice.GetSize())
    m_arrPrice.Add(price);
  else
    m_arrPrice.InsertAt(index, price);
}

// Series linked to the price go first, while the price still exists for DoYouLinkMe to compare
// with; they would otherwise keep a link to a deleted object. The active non-time series is left
// alone.
void CCtrlBuffer::RemovePrice(int index) {
  CDrawObj* price = GetPrice(index);
  if (!price) return;
  // Walks backwards because RemoveAt moves the later entries down; a forward walk would skip the
  // one after a removed series.
  for (INT_PTR i = m_arrSeries.GetUpperBound(); i >= 0; --i) {
    CDrawObj* series = m_arrSeries[i];
    if (series && series != m_pNTSeries && series->DoYouLinkMe(price)) {
      RemoveFromFixed(series);
      m_arrSeries.RemoveAt(i);
      delete series;
    }
  }
  m_arrPrice.RemoveAt(index);
  delete price;
}

// With `all` zero the loop stops after index 0, so just the main price changes style.
void CCtrlBuffer::SetPriceStyle(int style, int all) {
  for (INT_PTR i = 0; i < m_arrPrice.GetSize() && (all || i == 0); ++i) {
    m_arrPrice[i]->SetDrawStyle(style);
    m_arrPrice[i]->SetType(0, style);
  }
}

void CCtrlBuffer::ResetPriceData() {
  for (CDrawObj* price : m_arrPrice) price->ClearData(-1, 1);
}

namespace {

// Whether `bars` price records fit the int range and the machine's memory:
// a larger count is refused before anything is allocated, since such an
// allocation would take all memory or fail part way.
bool BarsFit(long long bars) {
  if (bars < 0 || bars > INT_MAX) return false;
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  // When the system does not report its memory, the int range is the sole limit.
  if (pages <= 0 || pageSize <= 0) return true;
  // The product is formed in double because a large count times the record size could overflow an
  // integer. The comparison is with the physical memory installed, not with what is free now.
  return static_cast<double>(bars) * sizeof(_ST_DODPB) <= static_cast<double>(pages) * static_cast<double>(pageSize);
}

}  // namespace

// Clears the price and makes room for its present count plus `extra`: 500 bars and an extra of 20
// ask for 520. A negative extra shrinks the count, and one that takes it below zero is refused: 10
// bars and -20 give null, with the data untouched. Null therefore means either no such price or a
// refused count.
CDrawObj* CCtrlBuffer::ClearPriceData(int index, int extra) {
  CDrawObj* price = GetPrice(index);
  if (!price) return nullptr;
  // A count past the int range or the memory is refused, not wrapped.
  const long long bars = static_cast<long long>(std::max(price->GetDataSize(), 0)) + extra;
  if (!BarsFit(bars)) return nullptr;
  price->ClearData(static_cast<int>(bars), 0);
  return price;
}

// Makes sure the price has at least `bars` records. It does not shrink: a price that is already
// long enough returns true without being cleared, while a shorter one goes through ClearData.
bool CCtrlBuffer::ReservePrice(int index, int bars, int only) {
  CDrawObj* price = GetPrice(index);
  if (!price) return false;
  if (price->GetDataSize() >= bars) return true;
  if (!BarsFit(bars)) return false;
  price->ClearData(bars, 0);
  if (only) return true;
  // With `only` zero, shorter prices are brought to the same length; those that already reach it
  // keep their data.
  for (CDrawObj* other : m_arrPrice)
    if (other != price && other->GetDataSize() < bars) other->ClearData(bars, 0);
  return true;
}

// Gives the prices a common last index taken from the main price: 300 bars give 299, and an empty
// main price gives -1. Returns the main price's size, or 0 without one.
int CCtrlBuffer::SyncDataSize() {
  CDrawObj* main = GetPriceObj();
  if (!main) return 0;
  const int size = main->GetDataSize();
  for (CDrawObj* price : m_arrPrice) {
    _ST_DODPRICE* info = nullptr;
    if (price->GetPriceInfo(&info) && info) info->nLastIndex = size - 1;
  }
  return size;
}

// Adds up the main price's volume twice: over the full data into `total`, and over the window of
// `count` bars from `start` as the return value. `total` is written even when the window is empty
// or there is no data, in which case it is 0.
double CCtrlBuffer::SumVolume(int start, int count, double* total) {
  PriceBars* bars = nullptr;
  CDrawObj* main = GetPriceObj();
  if (main) main->GetPriceDatas(-1, &bars);
  const int size = bars ? static_cast<int>(bars->GetSize()) : 0;
  double all = 0;
  for (int i = 0; i < size; ++i) all += (*bars)[i].dValue[PRICE_VOLUME];
  if (total) *total = all;
  if (count <= 0) return 0;
  const int first = std::max(start, 0);
  // The end is computed in 64 bits, since start plus count may pass the int range, and is cut to
  // the data: 100 bars, start 95 and count 10 sum bars 95 to 99. A negative start moves to 0
  // without shortening the window, so -5 and 10 sum bars 0 to 9.
  const long long end = std::min<long long>(static_cast<long long>(first) + count, size);
  double sum = 0;
  for (long long i = first; i < end; ++i) sum += (*bars)[static_cast<INT_PTR>(i)].dValue[PRICE_VOLUME];
  return sum;
}

// ---- lists and indices

CArray<CDrawObj*, CDrawObj*>* CCtrlBuffer::GetList(int kind, int subtype) {
  if (kind == 0) return &m_arrPrice;
  // Subtype 4 is the non-time kind, kept in its own list. The active one is also in m_arrSeries,
  // so a search there meets it as well.
  if (kind == 1) return subtype == 4 ? &m_arrNTSeries : &m_arrSeries;
  return nullptr;
}

int CCtrlBuffer::GetIndex(int list, CDrawObj* obj, int countListed) {
  if (!obj || (list != 0 && list != 1)) return -1;
  const auto& objects = list == 0 ? m_arrPrice : m_arrSeries;
  (void)countListed;  // no series is excluded from the index yet
  for (INT_PTR i = 0; i < objects.GetSize(); ++i)
    if (objects[i] == obj) return static_cast<int>(i);
  return -1;
}

// Checks the range alone; an entry within it may still be null until Compact has run.
int CCtrlBuffer::IsValidIndex(int index, int list) const {
  const auto* objects = list == 0 ? &m_arrPrice : list == 1 ? &m_arrSeries : nullptr;
  return objects && index >= 0 && index < objects->GetSize() ? 1 : 0;
}

void CCtrlBuffer::Compact(int list) {
  auto* objects = list == 0 ? &m_arrPrice : list == 1 ? &m_arrSeries : nullptr;
  if (!objects) return;
  for (INT_PTR i = objects->GetUpperBound(); i >= 0; --i)
    if (!(*objects)[i]) objects->RemoveAt(i);
}

// ---- series

CDrawObj* CCtrlBuffer::GetSeries(int index) const {
  return index >= 0 && index < m_arrSeries.GetSize() ? m_arrSeries[index] : nullptr;
}

// The low 16 bits of the type hold the subtype; the extra id tells apart series of the same
// subtype. The first match in list order wins.
CDrawObj* CCtrlBuffer::FindSeries(int subtype, int extraId) {
  for (CDrawObj* series : m_arrSeries)
    if (series && (series->GetType() & 0xFFFF) == subtype && series->GetExtraID() == extraId) return series;
  return nullptr;
}

// Takes the object out of its list and deletes it, so the caller's pointer is dead afterwards. The
// exception is the active non-time series, which is emptied and marked undrawn but lives on in
// m_arrNTSeries. An object not found in the list is not deleted, though its fixed slot has been
// cleared by then.
void CCtrlBuffer::RemoveObj(int list, CDrawObj* obj) {
  if (!obj) return;
  RemoveFromFixed(obj);
  auto* objects = list == 0 ? &m_arrPrice : list == 1 ? &m_arrSeries : nullptr;
  if (!objects) return;
  for (INT_PTR i = objects->GetUpperBound(); i >= 0; --i) {
    if ((*objects)[i] != obj) continue;
    objects->RemoveAt(i);
    if (obj == m_pNTSeries) {
      obj->Clean();
      obj->SetDrawStatus(0);
    } else {
      delete obj;
    }
    return;
  }
}

void CCtrlBuffer::ResetMinMax() {
  for (CDrawObj* price : m_arrPrice) price->ResetMinMax();
  for (CDrawObj* series : m_arrSeries)
    if (series) series->ResetMinMax();
}

// Prices are measured in either case; with ntOnly set, the active non-time series is the one
// series that follows. Note that d is passed on ahead of c.
void CCtrlBuffer::CalcMinMaxEx(int a, int b, int c, int ntOnly, int d) {
  for (CDrawObj* price : m_arrPrice) price->CalcMinMaxEx(a, b, d, c);
  if (ntOnly) {
    if (m_pNTSeries) m_pNTSeries->CalcMinMaxEx(a, b, d, c);
    return;
  }
  for (CDrawObj* series : m_arrSeries)
    if (series) series->CalcMinMaxEx(a, b, d, c);
}

void CCtrlBuffer::SetReverse(int on) {
  // Null entries and objects without a Y axis are passed over.
  auto apply = [on](CDrawObj* obj) {
    if (CAxisUnit* axis = obj ? obj->GetAxisY() : nullptr) axis->SetReverse(on);
  };
  for (CDrawObj* series : m_arrSeries) apply(series);
  for (CDrawObj* price : m_arrPrice) apply(price);
}

void CCtrlBuffer::SetLog(int on) {
  auto apply = [on](CDrawObj* obj) {
    if (CAxisUnit* axis = obj ? obj->GetAxisY() : nullptr) axis->SetLog(on);
  };
  for (CDrawObj* series : m_arrSeries) apply(series);
  for (CDrawObj* price : m_arrPrice) apply(price);
}

void CCtrlBuffer::SetOffMinus(int list, int subtype, int value) {
  auto* objects = GetList(list, 0);
  if (!objects) return;
  for (CDrawObj* obj : *objects)
    if (obj && (obj->GetType() & 0xFFFF) == subtype) obj->SetOffMinus(value);
}

// ---- fixed-series slots

int CCtrlBuffer::IsFixedSeries(int kind, int extraId, const char*, int slot, short* same, short* valid) {
  if (m_arrFixed.GetSize() < 2 || slot < 0 || slot > 1) {
    if (valid) *valid = 0;
    return 0;
  }
  if (valid) *valid = 1;
  CDrawObj* series = m_arrFixed[slot];
  if (!series) return 0;
  if (same) *same = series->CheckType(1, kind, 0) && series->GetExtraID() == extraId ? 1 : 0;
  return 1;
}

// Puts a series in a slot and deletes the one it replaces through RemoveObj. Setting the same
// series again deletes nothing, and a null series empties the slot. The slot does not take
// ownership; that stays with m_arrSeries.
int CCtrlBuffer::SetFixedSeries(int slot, CDrawObj* series) {
  if (m_arrFixed.GetSize() < 2) m_arrFixed.SetSize(2);
  if (slot < 0 || slot > 1) return 0;
  if (CDrawObj* old = m_arrFixed[slot]; old && old != series) {
    m_arrFixed[slot] = nullptr;
    RemoveObj(1, old);
  }
  m_arrFixed[slot] = series;
  return 1;
}

int CCtrlBuffer::IsFixedObj(CDrawObj* obj) const {
  if (!obj) return 0;
  for (CDrawObj* fixed : m_arrFixed)
    if (fixed == obj) return 1;
  for (CDrawObj* fixed : m_arrMarkedFixed)
    if (fixed == obj) return 1;
  return 0;
}

int CCtrlBuffer::IsForcedObj(CDrawObj* obj) const {
  if (!obj) return 0;
  for (CDrawObj* forced : m_arrForced)
    if (forced == obj) return 1;
  return 0;
}

// An id is written just for an occupied slot; for an empty one the caller's value stays, so it
// needs a default beforehand.
int CCtrlBuffer::GetFixedIds(int* first, int* second) {
  if (m_arrFixed.GetSize() >= 1 && m_arrFixed[0] && first) *first = m_arrFixed[0]->GetExtraID();
  if (m_arrFixed.GetSize() >= 2 && m_arrFixed[1] && second) *second = m_arrFixed[1]->GetExtraID();
  return 1;
}

// The slot is set to null, not removed: the position has a meaning, and removing slot 0 would turn
// slot 1 into slot 0.
void CCtrlBuffer::RemoveFromFixed(CDrawObj* obj) {
  for (CDrawObj*& slot : m_arrFixed)
    if (slot == obj) slot = nullptr;
}

// ---- non-time series

int CCtrlBuffer::GetNTDataSize() const { return m_pNTSeries ? std::max(m_pNTSeries->GetDataSize(), 0) : 0; }

// Makes a series the active non-time one and lists it in m_arrSeries beside the ordinary ones. The
// previous one is released first, which empties its data but keeps it in m_arrNTSeries for later
// use. Passing null just releases.
void CCtrlBuffer::SetActiveNT(CDrawObj* series) {
  ReleaseNT();
  if (!series) return;
  bool listed = false;
  for (CDrawObj* nt : m_arrNTSeries) listed = listed || nt == series;
  // Listed once at most, because ClearNT(1) deletes the entries one by one and a duplicate would
  // be deleted twice.
  if (!listed) m_arrNTSeries.Add(series);
  m_pNTSeries = series;
  m_arrSeries.Add(series);
}

void CCtrlBuffer::ReleaseNT() {
  // Must run while m_pNTSeries is still set: RemoveObj recognises the series by that pointer and
  // would otherwise delete it.
  if (m_pNTSeries) RemoveObj(1, m_pNTSeries);
  m_pNTSeries = nullptr;
}

// With `all` zero the active series leaves m_arrSeries and is emptied, yet stays the active one.
// Otherwise the non-time series are deleted, after the active one is taken out of m_arrSeries so
// that no dead pointer remains there.
void CCtrlBuffer::ClearNT(int all) {
  if (!all) {
    if (m_pNTSeries) RemoveObj(1, m_pNTSeries);
    return;
  }
  if (m_pNTSeries) {
    for (INT_PTR i = m_arrSeries.GetUpperBound(); i >= 0; --i)
      if (m_arrSeries[i] == m_pNTSeries) m_arrSeries.RemoveAt(i);
    m_pNTSeries = nullptr;
  }
  for (CDrawObj* nt : m_arrNTSeries) delete nt;
  m_arrNTSeries.RemoveAll();
}

// ---- waiting series

int CCtrlBuffer::AddDeferred(int kind, CDrawObj* series, int newPanel) {
  if (!series) return 0;
  if (GetPrice(series->GetTargetIndex())) return 1;
  m_arrDeferred.Add(new _ST_REST_DOINFO{kind, series, newPanel});
  return 0;
}

// Offers the series waiting for this price to the window. One that cannot be placed stays in the
// list for a later call. The backward walk permits RemoveAt and means that, of two series waiting
// for the same price, the one added later is placed first.
void CCtrlBuffer::ApplyDeferred(int priceIndex) {
  if (!m_pWnd) return;
  for (INT_PTR i = m_arrDeferred.GetUpperBound(); i >= 0; --i) {
    _ST_REST_DOINFO* waiting = m_arrDeferred[i];
    if (!waiting || !waiting->pObj || waiting->pObj->GetTargetIndex() != priceIndex) continue;
    if (!m_pWnd->PlaceStoredSeries(waiting->nKind, waiting->pObj, waiting->nNewPanel)) continue;
    // The series is the chart's now.
    delete waiting;
    m_arrDeferred.RemoveAt(i);
  }
}

// ---- save text and spreadsheet

std::string CCtrlBuffer::GetSaveText(CWnd* wnd, int depth, int) {
  CCtrlCfg* cfg = m_pWnd ? m_pWnd->GetCtrlCfg() : nullptr;
  const int version = cfg ? cfg->m_sys.saveLoadVersion : 0;
  const std::string indent(static_cast<size_t>(std::max(depth, 0)), '\t');
  std::string text;
  auto section = [&](const char* tag, const std::string& attributes, const std::string& body) {
    text += indent + GetSecStartStr(tag) + attributes + ">\n" + body + indent + GetSecEndStr(tag);
  };
  auto seriesOf = [&](const CArray<CDrawObj*, CDrawObj*>& list, bool nonTime) {
    std::string body;
    for (CDrawObj* series : list)
      if (series && ((series->GetType() & 0xFFFF) == 4) == nonTime) body += series->GetSaveData(wnd, depth + 1);
    return body;
  };
  if (version == 1 || version == 2 || version == 3) {
    CDrawObj* main = GetPriceObj();
    section("BASEPRICE", "", main ? main->GetSaveData(wnd, depth + 1) : std::string());
  }
  if (version != 1) {
    const int shown = version == 2 || version == 3 ? version : 0;
    section("SERIESINFO", GetPropStr("", "version", shown), seriesOf(m_arrSeries, false));
  }
  if (version == 3) section("NTSERIESINFO", GetPropStr("", "version", 3), seriesOf(m_arrNTSeries, true));
  return text;
}

// Exports the prices in list order, the first one flagged as such. A failed or throwing object
// ends the export with 0, and what earlier objects wrote is not undone here. A null dialog just
// skips setting up the progress control.
int CCtrlBuffer::ExportToExcel(CWnd* dlg, int totalRows, int bars, void* sheet) {
  if (dlg) {
    if (HWND progress = dlg->GetDlgItem(2003) ? dlg->GetDlgItem(2003)->m_hWnd : nullptr)
      ::SendMessage(progress, 1030, 0, 100);
  }
  // The row count and the column cursor run over all objects: each takes
  // the column block after the previous one's.
  int row = 0, column = 0;
  for (INT_PTR i = 0; i < m_arrPrice.GetSize(); ++i) {
    try {
      if (!m_arrPrice[i]->Trans2Excel(dlg, totalRows, bars, row, i == 0 ? 1 : 0, sheet, 0, column)) return 0;
    } catch (...) {
      return 0;
    }
  }
  return 1;
}
