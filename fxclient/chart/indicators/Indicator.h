#pragma once
// The base of every time-series indicator of the engine: reads the
// definition node into parameters, base lines and result lines, keeps the
// standard Price, Period and Method parameters, picks the reference series
// and drives the computation from the first changed bar. A class adds its
// parameters and its Calculate.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "ObjKinds.h"
#include "Plot.h"
#include "PriceBar.h"
#include "Series.h"
#include "platform/mfc/coll.h"

// The layout of a bar as this engine reads it.
static_assert(sizeof(_ST_DODPB) == 312);
static_assert(offsetof(_ST_DODPB, dwFlag) == 0 && offsetof(_ST_DODPB, dwAvgFlag) == 8);
static_assert(offsetof(_ST_DODPB, dValue) + PRICE_OPEN * 8 == 56 && offsetof(_ST_DODPB, dValue) + PRICE_CLOSE * 8 == 80);
static_assert(offsetof(_ST_DODPB, dValue) + PRICE_AMOUNT * 8 == 96);

namespace kve {
// The series kinds and type words.
constexpr int kTypeIndicator = 0x10000;
// Reads a decode word or a number through the map of the current creation.
int Decode(const std::string& text, int& value);
// Reads a series' definition node: name, reference, parameters, base lines
// and result objects; time series (kind 0) also their placement and shifts.
int LoadDefinition(CDOSeries& series, void* node, int kind);
// Reads an int parameter (numbers and price or method words); 0 when the
// parameter is missing.
int ReadIntParam(CDOSeries& series, const char* name, int& value);
// Resets a parameter to its default text and reads it again.
void ResetIntParam(CDOSeries& series, const char* name, int& value);
}  // namespace kve

class CDOSIndicator : public CDOSeries {
 public:
  CDOSIndicator();
  ~CDOSIndicator() override;

  void SetSize(int count) override;
  int GetParamList(const char* name, void* list) override;
  int LoadData(void* node) override;

  // IDataProc: refresh, append, reload, resize.
  int ProcData(int first, int last, int count) override;
  int ProcNextData(int x, int newCount, int y) override;
  int ProcInit() override;
  int ProcDataTo(int count) override;

  // ---- the operations every indicator adds, in this order
  virtual int Calculate(int line, int start, int end, int full);
  virtual void CheckParams();
  virtual void CheckPeriod();
  virtual void LoadBaseParams(int price, int period, int method);
  virtual int CalculateAll();
  virtual void FindFirstValid(int reset);
  virtual void PrepareLastBar(int count);

  // The class's reload after the base one succeeded: its parameters with
  // its fallback values, then every bar.
  virtual int Reload();
  // The base steps of a reload: clean, result lines, reference, sizes.
  int BaseReload();
  void SelectRefIndex(int def, int count);

  // Which choices GetParamList offers: bit 0 prices, bit 1 methods.
  enum { kListPrice = 1, kListMethod = 2 };
  int m_nParamLists = 0;

  int m_nMinPeriod = 1;
  int m_nPrice = 5;
  int m_nPeriod = 1;
  int m_nMethod = 5;
  int m_nMinLines = 1;
  int m_nFirstValid = 0;
  int m_bFirstValidFixed = 0;
  int m_nDefRefIndex = 0;
  int m_nLastIndex = -1;
  // Appends and resizes compute up to the count given, placeholders
  // included, as the class's full computation does; otherwise only up to
  // the last bar that is not a placeholder.
  int m_bAppendToCount = 0;

 protected:
  int LineCount() const { return static_cast<int>(m_arrPlot[0].GetSize()); }
  // Result line i; a missing line is an error of the definition.
  CDOPlotLine* Line(int i);
  PriceBars* Bars();
  int BarCount();

  // Reads an int parameter; 0 when the parameter is missing.
  int ReadInt(const char* name, int& value);
  // Resets a parameter to its default text and reads it again.
  void ResetParam(const char* name, int& value);
  // Runs one protocol operation: an error of the data ends it with 0 and a
  // log line.
  template <class Body>
  int Guarded(const char* what, Body body) {
    try {
      return body();
    } catch (...) {
      LogFailure(what);
      return 0;
    }
  }
  void LogFailure(const char* what);
};

// Helpers for a line of values over bars, used by the averaging classes.
namespace kve {
// The bar record's field of a price code stored as it is (2 open, 3 high,
// 4 low, 5 close, 6 volume, 7 amount: the fields in that order), -1 for a
// combined price (0 typical, 1 average) and any other code.
static_assert(PRICE_HIGH == PRICE_OPEN + 1 && PRICE_LOW == PRICE_OPEN + 2 && PRICE_CLOSE == PRICE_OPEN + 3 &&
              PRICE_VOLUME == PRICE_OPEN + 4 && PRICE_AMOUNT == PRICE_OPEN + 5);
inline int FieldOf(int price) { return price >= 2 && price <= 7 ? PRICE_OPEN + (price - 2) : -1; }
// Every flag of [from, to) has the bit: the bits all of them have, taken
// with no branch on a flag, four flags a step in chains of their own.
template <class Flag>
inline bool AllHave(const Flag* flags, int from, int to, Flag bit) {
  Flag a = bit, b = bit, c = bit, d = bit;
  int i = from;
  for (; i + 4 <= to; i += 4) {
    a = static_cast<Flag>(a & flags[i]);
    b = static_cast<Flag>(b & flags[i + 1]);
    c = static_cast<Flag>(c & flags[i + 2]);
    d = static_cast<Flag>(d & flags[i + 3]);
  }
  for (; i < to; ++i) a = static_cast<Flag>(a & flags[i]);
  return (a & b & c & d) != 0;
}
// Bar i, checked once against the bar count (an index outside it is the
// array error every operation reports).
inline const _ST_DODPB& BarAt(const PriceBars& bars, int i) {
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(bars.GetSize())) AfxThrowInvalidArgException();
  return bars.GetData()[i];
}
// The bars of a computation read through their packed columns: bar i's
// field `code` (a price field code) is 8 bytes of one column, where the
// record is 312 bytes. Each column is fetched the first time a field is
// read; a bar index outside the bars is the array error BarAt reports.
// Valid while the bars are not written, i.e. for one computation.
class BarColumns {
 public:
  explicit BarColumns(const PriceBars& bars) : m_bars(bars), m_nCount(static_cast<int>(bars.GetSize())) {}
  int Count() const { return m_nCount; }
  // Inline, with the rare steps out of line: it runs once per bar and value.
  double At(int code, int i) const {
    Check(i);
    if (static_cast<unsigned>(code) >= PRICE_CODES) AfxThrowInvalidArgException();
    const double* column = m_pColumn[code];
    if (__builtin_expect(!column, 0)) column = Fetch(code);
    return column[i];
  }
  uint32_t Flag(int i) const {
    Check(i);
    if (__builtin_expect(!m_pFlags, 0)) FetchFlags();
    return m_pFlags[i];
  }
  // The whole column of a field, Count() long.
  const double* Column(int code) const {
    if (static_cast<unsigned>(code) >= PRICE_CODES) AfxThrowInvalidArgException();
    return m_pColumn[code] ? m_pColumn[code] : Fetch(code);
  }
  const uint32_t* Flags() const {
    if (!m_pFlags) FetchFlags();
    return m_pFlags;
  }
  double Open(int i) const { return At(PRICE_OPEN, i); }
  double High(int i) const { return At(PRICE_HIGH, i); }
  double Low(int i) const { return At(PRICE_LOW, i); }
  double Close(int i) const { return At(PRICE_CLOSE, i); }
  double Volume(int i) const { return At(PRICE_VOLUME, i); }
  double Amount(int i) const { return At(PRICE_AMOUNT, i); }
  // The bar holds data / holds data and is not a placeholder.
  bool HasData(int i) const { return Flag(i) & PB_DATA; }
  bool Usable(int i) const { return (Flag(i) & (PB_DATA | PB_PLACEHOLDER)) == PB_DATA; }
  // Bars [from, to) lie inside the columns and all hold data: a pass over
  // them may then read the columns as plain arrays, with no test per bar.
  bool AllHaveData(int from, int to) const {
    return from >= 0 && to <= m_nCount && AllHave(Flags(), from, to, uint32_t{PB_DATA});
  }
  // The bar's value by the engine's price code (FieldOf; the combined
  // prices as EC_GetPriceVal gives them).
  double Value(int i, int price) const {
    if (const int field = FieldOf(price); field >= 0) return At(field, i);
    if (price == 0) return EC_TypicalPrice(High(i), Low(i), Close(i));
    if (price == 1) return EC_AveragePrice(Open(i), High(i), Low(i), Close(i));
    return Combined(i, price);
  }
  // Value(i, price) of bars [from, to) into out, as plain passes over the
  // columns; the bars must lie inside them.
  void ValuesOf(int price, int from, int to, double* out) const {
    if (from >= to) return;
    Check(from);
    Check(to - 1);
    if (const int field = FieldOf(price); field >= 0) {
      std::copy(Column(field) + from, Column(field) + to, out);
      return;
    }
    const double *h = Column(PRICE_HIGH), *l = Column(PRICE_LOW), *c = Column(PRICE_CLOSE);
    if (price == 0) {
      for (int i = from; i < to; ++i) *out++ = EC_TypicalPrice(h[i], l[i], c[i]);
    } else if (price == 1) {
      const double* o = Column(PRICE_OPEN);
      for (int i = from; i < to; ++i) *out++ = EC_AveragePrice(o[i], h[i], l[i], c[i]);
    } else {
      for (int i = from; i < to; ++i) *out++ = Combined(i, price);
    }
  }

 private:
  void Check(int i) const {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(m_nCount)) AfxThrowInvalidArgException();
  }
  double Combined(int i, int price) const;
  const double* Fetch(int code) const;
  void FetchFlags() const;

  const PriceBars& m_bars;
  int m_nCount;
  mutable const double* m_pColumn[PRICE_CODES] = {};
  mutable const uint32_t* m_pFlags = nullptr;
};
// The member that holds a chart object's bar shift (negated).
int CDrawObj::*ShiftOf();
// The last bar (not a placeholder) of a price object, or -1.
int LastDataIndex(CDrawObj* price);
}  // namespace kve
