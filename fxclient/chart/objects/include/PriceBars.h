#pragma once
// The bars of a price object: the host's bar records, in the order and
// layout the host writes them, and beside them packed columns of the values
// the indicator engine reads (one double per bar for a price field, one
// word per bar for the flags).
//
// A bar record is 312 bytes, so a pass that reads one field of every bar
// touches a cache line per bar; a column is 8 bytes per bar. The columns
// are an in-memory index only: the records stay what the host, the files
// and the screens see.
//
// What is kept in sync, and how: a column is built from the records the
// first time it is asked for, and from then on every write access to the
// records (element access for writing, sizing, appending, inserting,
// removing, copying) marks the bars it may change; the next column read
// brings every built column up to date over exactly those bars. A
// reference taken for writing is therefore to be written through before
// the columns are read again (as the host does: it writes the bars it
// receives, then tells the chart). Containers that nobody reads columns of
// (the host's temporary lists of new bars) pay nothing but the size check.
// Like the records, the columns belong to the chart's thread.
//
// Everything here is inline: the chart screens write the bars through this
// header without linking the chart library.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/coll.h"

// Price field codes: the values of a bar are indexed by them.
enum : int {
  PRICE_DATE = 0,
  PRICE_TIME = 1,
  PRICE_SETS = 2,
  PRICE_OPEN = 5,
  PRICE_HIGH = 6,
  PRICE_LOW = 7,
  PRICE_CLOSE = 8,
  PRICE_VOLUME = 9,
  PRICE_AMOUNT = 10,
  PRICE_OPEN2 = 15,
  PRICE_HIGH2 = 16,
  PRICE_LOW2 = 17,
  PRICE_CLOSE2 = 18,
  PRICE_AVG_OPEN = 28,
  PRICE_AVG_HIGH = 29,
  PRICE_AVG_LOW = 30,
  PRICE_AVG_CLOSE = 31,
  PRICE_AVG_OPEN2 = 32,
  PRICE_AVG_HIGH2 = 33,
  PRICE_AVG_LOW2 = 34,
  PRICE_AVG_CLOSE2 = 35,
  PRICE_CODES = 37,
  // Codes from here select a derived price of the first set by their low
  // 16 bits: 0 (H+L+C)/3, 1 (O+H+L+C)/4, 2 open ... 5 close, 6 volume, 7 amount.
  PRICE_DERIVED = 0x10000,
};

// One bar as the host writes it: four 32-bit words, then the values by
// price field code.
struct _ST_DODPB {
  uint32_t dwFlag = 0;     // PB_* bits; tick data: bits 8-31 the tick's sequence in its second
  uint32_t dwWord1 = 0;
  uint32_t dwAvgFlag = 0;  // bit 0: the average-bar values are valid
  uint32_t dwWord3 = 0;
  double dValue[PRICE_CODES] = {};
};
static_assert(sizeof(_ST_DODPB) == 16 + 37 * 8);
static_assert(offsetof(_ST_DODPB, dwFlag) == 0 && offsetof(_ST_DODPB, dwAvgFlag) == 8);
static_assert(offsetof(_ST_DODPB, dValue) == 16);

class PriceBars {
 public:
  using Records = CArray<_ST_DODPB, const _ST_DODPB&>;

  PriceBars();
  ~PriceBars();
  PriceBars(const PriceBars& other);
  PriceBars& operator=(const PriceBars& other);

  // ---- reading the records (no effect on the columns)
  INT_PTR GetSize() const { return m_bars.GetSize(); }
  INT_PTR GetCount() const { return m_bars.GetSize(); }
  INT_PTR GetUpperBound() const { return m_bars.GetUpperBound(); }
  bool IsEmpty() const { return m_bars.IsEmpty(); }
  const _ST_DODPB& operator[](INT_PTR i) const { return m_bars[i]; }
  const _ST_DODPB& GetAt(INT_PTR i) const { return m_bars.GetAt(i); }
  const _ST_DODPB* GetData() const { return m_bars.GetData(); }
  auto begin() const { return m_bars.begin(); }
  auto end() const { return m_bars.end(); }
  // The records alone, for code that takes the plain array.
  const Records& records() const { return m_bars; }

  // ---- writing the records: each marks the bars it may change
  _ST_DODPB& operator[](INT_PTR i) { return Touched(m_bars[i], i); }
  _ST_DODPB& GetAt(INT_PTR i) { return Touched(m_bars.GetAt(i), i); }
  _ST_DODPB& ElementAt(INT_PTR i) { return Touched(m_bars.ElementAt(i), i); }
  void SetAt(INT_PTR i, const _ST_DODPB& bar) {
    m_bars.SetAt(i, bar);
    Touch(i, i + 1);
  }
  _ST_DODPB* GetData() {
    Touch(0, GetSize());
    return m_bars.GetData();
  }
  auto begin() {
    Touch(0, GetSize());
    return m_bars.begin();
  }
  auto end() { return m_bars.end(); }
  void SetSize(INT_PTR size, INT_PTR grow = -1);
  void FreeExtra() { m_bars.FreeExtra(); }
  void RemoveAll() { m_bars.RemoveAll(); }
  void SetAtGrow(INT_PTR i, const _ST_DODPB& bar);
  INT_PTR Add(const _ST_DODPB& bar);
  INT_PTR Append(const PriceBars& other);
  void Copy(const PriceBars& other) { *this = other; }
  void Copy(const Records& other);
  void InsertAt(INT_PTR i, const _ST_DODPB& bar, INT_PTR count = 1);
  void InsertAt(INT_PTR i, const PriceBars* other);
  void RemoveAt(INT_PTR i, INT_PTR count = 1);

  // ---- the columns, up to date with the records; valid until the next
  // write access. `code` is a price field code (0 .. PRICE_CODES - 1);
  // an other code raises the array error.
  const double* Column(int code) const;
  const uint32_t* Flags() const;

 private:
  struct Columns;
  _ST_DODPB& Touched(_ST_DODPB& bar, INT_PTR i) {
    Touch(i, i + 1);
    return bar;
  }
  // Marks bars [from, to) as possibly changed (nothing without columns).
  void Touch(INT_PTR from, INT_PTR to) {
    if (m_pColumns) Widen(from, to);
  }
  void Widen(INT_PTR from, INT_PTR to);
  // Brings every built column up to the records.
  void Sync() const;

  Records m_bars;
  mutable std::unique_ptr<Columns> m_pColumns;
};

// The built columns and the bars written since they were last brought up
// to date.
struct PriceBars::Columns {
  std::vector<double> values[PRICE_CODES];
  bool built[PRICE_CODES] = {};
  std::vector<uint32_t> flags;
  bool flagsBuilt = false;
  INT_PTR dirtyFrom = 0, dirtyTo = 0;  // empty when dirtyFrom >= dirtyTo
};

inline PriceBars::PriceBars() = default;
inline PriceBars::~PriceBars() = default;

inline PriceBars::PriceBars(const PriceBars& other) : m_bars(other.m_bars) {}

inline PriceBars& PriceBars::operator=(const PriceBars& other) {
  if (this == &other) return *this;
  m_bars = other.m_bars;
  Touch(0, GetSize());
  return *this;
}

inline void PriceBars::SetSize(INT_PTR size, INT_PTR grow) {
  const INT_PTR old = GetSize();
  m_bars.SetSize(size, grow);
  Touch(old, GetSize());
}

inline void PriceBars::SetAtGrow(INT_PTR i, const _ST_DODPB& bar) {
  const INT_PTR old = GetSize();
  m_bars.SetAtGrow(i, bar);
  Touch(std::min(i, old), i + 1);
}

inline INT_PTR PriceBars::Add(const _ST_DODPB& bar) {
  const INT_PTR i = m_bars.Add(bar);
  Touch(i, i + 1);
  return i;
}

inline INT_PTR PriceBars::Append(const PriceBars& other) {
  const INT_PTR first = m_bars.Append(other.m_bars);
  Touch(first, GetSize());
  return first;
}

inline void PriceBars::Copy(const Records& other) {
  m_bars.Copy(other);
  Touch(0, GetSize());
}

inline void PriceBars::InsertAt(INT_PTR i, const _ST_DODPB& bar, INT_PTR count) {
  const INT_PTR old = GetSize();
  m_bars.InsertAt(i, bar, count);
  // Growing up to i fills default bars from the old end: they move too.
  Touch(std::min(i, old), GetSize());
}

inline void PriceBars::InsertAt(INT_PTR i, const PriceBars* other) {
  m_bars.InsertAt(i, other ? &other->m_bars : nullptr);
  Touch(i, GetSize());
}

inline void PriceBars::RemoveAt(INT_PTR i, INT_PTR count) {
  m_bars.RemoveAt(i, count);
  Touch(i, GetSize());
}

inline void PriceBars::Widen(INT_PTR from, INT_PTR to) {
  from = std::max<INT_PTR>(from, 0);
  if (from >= to) return;
  Columns& c = *m_pColumns;
  if (c.dirtyFrom >= c.dirtyTo) {
    c.dirtyFrom = from;
    c.dirtyTo = to;
    return;
  }
  c.dirtyFrom = std::min(c.dirtyFrom, from);
  c.dirtyTo = std::max(c.dirtyTo, to);
}

inline void PriceBars::Sync() const {
  if (!m_pColumns) m_pColumns = std::make_unique<Columns>();
  Columns& c = *m_pColumns;
  const size_t n = static_cast<size_t>(GetSize());
  const size_t from = static_cast<size_t>(std::min<INT_PTR>(c.dirtyFrom, GetSize()));
  const size_t to = static_cast<size_t>(std::min<INT_PTR>(std::max(c.dirtyTo, c.dirtyFrom), GetSize()));
  c.dirtyFrom = c.dirtyTo = 0;
  const _ST_DODPB* bars = m_bars.GetData();
  for (int code = 0; code < PRICE_CODES; ++code) {
    if (!c.built[code]) continue;
    std::vector<double>& column = c.values[code];
    column.resize(n);
    for (size_t i = from; i < to; ++i) column[i] = bars[i].dValue[code];
  }
  if (c.flagsBuilt) {
    c.flags.resize(n);
    for (size_t i = from; i < to; ++i) c.flags[i] = bars[i].dwFlag;
  }
}

inline const double* PriceBars::Column(int code) const {
  if (code < 0 || code >= PRICE_CODES) AfxThrowInvalidArgException();
  Sync();
  Columns& c = *m_pColumns;
  std::vector<double>& column = c.values[code];
  if (!c.built[code]) {
    c.built[code] = true;
    const _ST_DODPB* bars = m_bars.GetData();
    column.resize(static_cast<size_t>(GetSize()));
    for (size_t i = 0; i < column.size(); ++i) column[i] = bars[i].dValue[code];
  }
  return column.data();
}

inline const uint32_t* PriceBars::Flags() const {
  Sync();
  Columns& c = *m_pColumns;
  if (!c.flagsBuilt) {
    c.flagsBuilt = true;
    const _ST_DODPB* bars = m_bars.GetData();
    c.flags.resize(static_cast<size_t>(GetSize()));
    for (size_t i = 0; i < c.flags.size(); ++i) c.flags[i] = bars[i].dwFlag;
  }
  return c.flags.data();
}
