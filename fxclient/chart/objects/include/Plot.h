#pragma once
// Plots: chart objects holding one value or record per bar that a series
// (or the indicator engine) sizes and writes and a plot draw function
// draws. `CDOPlot` is the base of the family; the property objects of the
// family are here too. The virtual operations keep the order of
// `CDrawObj`; each class appends its own assignment after its base's.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "DrawObj.h"
#include "PriceBar.h"
#include "PropObj.h"
#include "platform/mfc/coll.h"

// The label of a plot point. Few points carry one, and a line has a point
// for every bar: a label is a reference to a shared, unchanging copy of its
// text (null for none), so a point is a plain record that a line of a
// million points sizes, clears and copies without a string per point.
class CPointLabel {
 public:
  CPointLabel() = default;
  CPointLabel& operator=(const std::string& text) {
    m_p = text.empty() ? nullptr : Shared(text);
    return *this;
  }
  CPointLabel& operator=(const char* text) { return *this = std::string(text ? text : ""); }

  bool empty() const { return !m_p; }
  const std::string& str() const { return m_p ? *m_p : *Shared(std::string()); }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return str().size(); }
  void clear() { m_p = nullptr; }
  friend bool operator==(const CPointLabel& a, const CPointLabel& b) { return a.str() == b.str(); }

 private:
  // The one copy of a text, kept while the process runs.
  static const std::string* Shared(const std::string& text);
  const std::string* m_p = nullptr;
};

// One bar of a plot line, as a record: what a reader of a point gets and a
// writer of a whole point gives. A line keeps its points packed (below).
struct _ST_DODPL {
  int nFlag = 0;  // bit 0: valid; bit 1: stepped over by the line
  int nWord = 1;  // label above the point
  double dValue = 0;
  CPointLabel strText;  // label drawn at the point
};
static_assert(std::is_trivially_copyable_v<_ST_DODPL> && std::is_trivially_destructible_v<_ST_DODPL>);

// The points of a plot line, packed: the values in one array of doubles,
// the flags in a parallel byte array, and the labels (a word and a text,
// which few points carry) aside, in an array made only when a point first
// gets one. A line of a million points is 9 MB to write where records
// would be 24, and a pass over the values reads 8 bytes a point.
//
// Points that a sizing adds (and all points after emptying) are empty
// without being written: the points from a boundary on count as empty
// whatever the arrays hold, and a point is made empty in the arrays when it
// is first written, or when the arrays are handed out. A reload that
// writes every point in order so pays for each point once, not once to
// empty it and again to write it.
//
// Reading a point gives its record; writing goes through a reference to
// the point whose members stand for the record's (nFlag, dValue, nWord,
// strText), through Put and Clear, or through the packed arrays for passes
// over many points. Flags keep their low 8 bits (a line's flag bits are 0
// and 1). An index outside the points is the array error.
class PlotPoints {
 public:
  class Ref;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_nSize); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_nSize == 0; }
  // New points are empty: no flag, value 0, word 1, no text.
  void SetSize(INT_PTR size, INT_PTR = -1);
  void RemoveAll();
  void FreeExtra();

  _ST_DODPL operator[](INT_PTR i) const { return GetAt(i); }
  _ST_DODPL GetAt(INT_PTR i) const;
  Ref operator[](INT_PTR i);
  Ref GetAt(INT_PTR i);
  Ref ElementAt(INT_PTR i);
  void SetAt(INT_PTR i, const _ST_DODPL& point);
  INT_PTR Add(const _ST_DODPL& point);
  void Copy(const PlotPoints& other) { *this = other; }

  // One point's flag and value, as a reload reads and writes them. A point
  // before the boundary is inside the points and in the arrays, so one
  // comparison serves the common case; the others are checked (an index
  // outside the points, negative included, fails it too).
  bool Has(INT_PTR i) const {
    const auto k = static_cast<size_t>(i);
    if (k < m_nClean) return static_cast<uint8_t>(m_flags.data()[k]) & 1;
    return At(i), false;
  }
  double Value(INT_PTR i) const {
    const auto k = static_cast<size_t>(i);
    if (k < m_nClean) return m_values.data()[k];
    return At(i), 0.0;
  }
  // Valid with the value.
  void Put(INT_PTR i, double value) {
    auto k = static_cast<size_t>(i);
    if (k >= m_nClean) k = Written(At(i));
    Flag8& flag = m_flags.data()[k];
    flag = Flag8(static_cast<uint8_t>(flag) | 1);
    m_values.data()[k] = value;
  }
  // Valid with the value, the point's other flag bits cleared.
  void Set(INT_PTR i, double value) {
    auto k = static_cast<size_t>(i);
    if (k >= m_nClean) k = Written(At(i));
    m_flags.data()[k] = Flag8{1};
    m_values.data()[k] = value;
  }
  // No flag, value 0; the label stays.
  void Clear(INT_PTR i) {
    const auto k = static_cast<size_t>(i);
    if (k >= m_nClean) {
      At(i);
      return;
    }
    m_flags.data()[k] = Flag8{};
    m_values.data()[k] = 0.0;
  }
  // Clear over [from, to), clipped to the points.
  void Clear(INT_PTR from, INT_PTR to);
  // Put(i, value(i)) for every i of [from, to) in order, as one plain pass
  // over the packed arrays (no boundary test per point, so the compiler can
  // keep the pass in registers and vectorise it). The range must lie inside
  // the points (checked before anything is written); value must not read or
  // write this line.
  template <class F>
  void PutRun(INT_PTR from, INT_PTR to, F&& value) {
    Fill(RunValues<false>(from, to), from, to, value);
  }
  // Set(i, value(i)) for every i of [from, to) in order, as PutRun.
  template <class F>
  void SetRun(INT_PTR from, INT_PTR to, F&& value) {
    Fill(RunValues<true>(from, to), from, to, value);
  }
  // PutRun's first step: points [from, to) are made valid, and their values
  // are handed out for the caller to write, every one of them, before the
  // line is next read (a pass then fills several lines at once). The range
  // is checked as PutRun's; null for an empty range.
  double* PutRunValues(INT_PTR from, INT_PTR to) { return RunValues<false>(from, to); }

  // The packed arrays, GetSize() long, every point in them as it is.
  const double* Values() const { return Settled().m_values.data(); }
  double* Values() { return Settled().m_values.data(); }
  const uint8_t* Flags() const { return reinterpret_cast<const uint8_t*>(Settled().m_flags.data()); }
  uint8_t* Flags() { return reinterpret_cast<uint8_t*>(Settled().m_flags.data()); }

  // Points, in order, as records.
  class ConstIterator {
   public:
    ConstIterator(const PlotPoints* points, INT_PTR i) : m_pPoints(points), m_nIndex(i) {}
    _ST_DODPL operator*() const { return m_pPoints->GetAt(m_nIndex); }
    ConstIterator& operator++() {
      ++m_nIndex;
      return *this;
    }
    bool operator!=(const ConstIterator& other) const { return m_nIndex != other.m_nIndex; }

   private:
    const PlotPoints* m_pPoints;
    INT_PTR m_nIndex;
  };
  ConstIterator begin() const { return ConstIterator(this, 0); }
  ConstIterator end() const { return ConstIterator(this, GetSize()); }

 private:
  struct Label {
    int nWord = 1;
    CPointLabel strText;
  };
  // A flag byte of its own type: writing one is not taken as writing any
  // other member, so the compiler keeps the arrays' places in registers
  // over a pass (a plain byte may alias everything).
  enum class Flag8 : uint8_t {};
  size_t At(INT_PTR i) const {
    if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<size_t>(i);
  }
  // Makes points [boundary, to) empty in the arrays and moves the boundary.
  void Empty(size_t to) const;
  // Point k is about to be written: the points up to it are in the arrays.
  // The boundary moves a stretch at a time, so a pass writing the points
  // in order empties each stretch just before it writes it (while it is in
  // the cache) and checks the boundary, not moves it, at each point.
  size_t Written(size_t k) {
    if (k >= m_nClean) Empty(std::max(k + 1, m_nClean + kStretch));
    return k;
  }
  static constexpr size_t kStretch = 2048;
  const PlotPoints& Settled() const {
    Empty(m_nSize);
    return *this;
  }
  PlotPoints& Settled() {
    Empty(m_nSize);
    return *this;
  }
  // The label slot of point k (written), the label array made first.
  Label& LabelOf(size_t k);
  // The flags of a run of PutRun (points keep their other flag bits) or of
  // SetRun (their flag becomes the valid bit alone); the values to write.
  template <bool kOnly>
  double* RunValues(INT_PTR from, INT_PTR to);
  // The values of a run, in order.
  template <class F>
  static void Fill(double* values, INT_PTR from, INT_PTR to, F& value) {
    for (INT_PTR k = from; k < to; ++k) values[k] = value(k);
  }

  // The arrays are at least m_nSize long (emptying keeps them); labels are
  // as long as the others or not made.
  mutable std::vector<double> m_values;
  mutable std::vector<Flag8> m_flags;
  mutable std::vector<Label> m_labels;
  size_t m_nSize = 0;
  mutable size_t m_nClean = 0;  // points from here to m_nSize are empty
};

// A point of a line for writing: each member reads and writes the point's
// part where it is kept, as the record's member of the same name would.
class PlotPoints::Ref {
 public:
  class Flag {
   public:
    explicit Flag(uint8_t& f) : m_f(f) {}
    operator int() const { return m_f; }
    Flag& operator=(int v) {
      m_f = static_cast<uint8_t>(v);
      return *this;
    }
    Flag& operator|=(int v) { return *this = m_f | v; }
    Flag& operator&=(int v) { return *this = m_f & v; }

   private:
    uint8_t& m_f;
  };
  class Word {
   public:
    Word(PlotPoints& p, size_t i) : m_p(p), m_i(i) {}
    operator int() const { return m_p.m_labels.empty() ? 1 : m_p.m_labels[m_i].nWord; }
    Word& operator=(int v) {
      if (v != 1 || !m_p.m_labels.empty()) m_p.LabelOf(m_i).nWord = v;
      return *this;
    }

   private:
    PlotPoints& m_p;
    size_t m_i;
  };
  class Text {
   public:
    Text(PlotPoints& p, size_t i) : m_p(p), m_i(i) {}
    const CPointLabel& Get() const {
      static const CPointLabel none;
      return m_p.m_labels.empty() ? none : m_p.m_labels[m_i].strText;
    }
    operator const CPointLabel&() const { return Get(); }
    operator const std::string&() const { return Get().str(); }
    Text& operator=(const std::string& text) {
      if (!text.empty() || !m_p.m_labels.empty()) m_p.LabelOf(m_i).strText = text;
      return *this;
    }
    Text& operator=(const char* text) { return *this = std::string(text ? text : ""); }
    Text& operator=(const CPointLabel& label) { return *this = label.str(); }
    bool empty() const { return Get().empty(); }
    const std::string& str() const { return Get().str(); }
    const char* c_str() const { return Get().c_str(); }
    size_t size() const { return Get().size(); }
    void clear() { *this = std::string(); }

   private:
    PlotPoints& m_p;
    size_t m_i;
  };

  Ref(PlotPoints& p, size_t i) : nFlag(reinterpret_cast<uint8_t&>(p.m_flags[i])), dValue(p.m_values[i]), nWord(p, i), strText(p, i), m_p(p), m_i(i) {}
  operator _ST_DODPL() const { return static_cast<const PlotPoints&>(m_p).GetAt(static_cast<INT_PTR>(m_i)); }
  Ref& operator=(const _ST_DODPL& point) {
    m_p.SetAt(static_cast<INT_PTR>(m_i), point);
    return *this;
  }

  Flag nFlag;
  double& dValue;
  Word nWord;
  Text strText;

 private:
  PlotPoints& m_p;
  size_t m_i;
};

inline void PlotPoints::SetSize(INT_PTR size, INT_PTR) {
  const size_t n = static_cast<size_t>(size < 0 ? 0 : size);
  if (n > m_values.size()) {
    m_values.resize(n, 0.0);
    m_flags.resize(n, Flag8{});
    if (!m_labels.empty()) m_labels.resize(n);
  }
  // Added points are empty: the boundary goes no further than the old end.
  m_nClean = std::min({m_nClean, m_nSize, n});
  m_nSize = n;
}

inline void PlotPoints::RemoveAll() {
  m_nSize = 0;
  m_nClean = 0;
}

inline void PlotPoints::FreeExtra() {
  m_values.resize(m_nSize);
  m_flags.resize(m_nSize);
  if (!m_labels.empty()) m_labels.resize(m_nSize);
  m_values.shrink_to_fit();
  m_flags.shrink_to_fit();
  m_labels.shrink_to_fit();
}

inline void PlotPoints::Empty(size_t to) const {
  to = std::min(to, m_nSize);
  if (to <= m_nClean) return;
  std::fill(m_flags.begin() + static_cast<std::ptrdiff_t>(m_nClean), m_flags.begin() + static_cast<std::ptrdiff_t>(to), Flag8{});
  std::fill(m_values.begin() + static_cast<std::ptrdiff_t>(m_nClean), m_values.begin() + static_cast<std::ptrdiff_t>(to), 0.0);
  if (!m_labels.empty())
    std::fill(m_labels.begin() + static_cast<std::ptrdiff_t>(m_nClean), m_labels.begin() + static_cast<std::ptrdiff_t>(to), Label());
  m_nClean = to;
}

template <bool kOnly>
double* PlotPoints::RunValues(INT_PTR from, INT_PTR to) {
  if (from >= to) return nullptr;
  At(from);
  At(to - 1);
  const auto a = static_cast<size_t>(from), b = static_cast<size_t>(to);
  // The points before the run are in the arrays; those of the run past the
  // boundary are empty, so their flag becomes just the valid bit and their
  // label the empty one.
  Empty(a);
  const size_t mid = std::min(b, m_nClean);
  Flag8* flags = m_flags.data();
  // The flags in a pass of their own, apart from the values: each is then
  // a plain stream the compiler vectorises.
  if constexpr (kOnly) {
    std::fill(flags + a, flags + b, Flag8{1});
  } else {
    for (size_t k = a; k < mid; ++k) flags[k] = Flag8(static_cast<uint8_t>(flags[k]) | 1);
    if (mid < b) std::fill(flags + mid, flags + b, Flag8{1});
  }
  if (b > m_nClean) {
    if (!m_labels.empty())
      std::fill(m_labels.begin() + static_cast<std::ptrdiff_t>(mid), m_labels.begin() + static_cast<std::ptrdiff_t>(b), Label());
    m_nClean = b;
  }
  return m_values.data();
}

inline void PlotPoints::Clear(INT_PTR from, INT_PTR to) {
  const size_t end = static_cast<size_t>(std::clamp<INT_PTR>(to, 0, GetSize()));
  // Points past the boundary are empty already.
  for (size_t k = static_cast<size_t>(std::max<INT_PTR>(from, 0)); k < std::min(end, m_nClean); ++k) {
    m_flags[k] = Flag8{};
    m_values[k] = 0.0;
  }
}

inline _ST_DODPL PlotPoints::GetAt(INT_PTR index) const {
  const size_t k = At(index);
  _ST_DODPL point;
  if (k >= m_nClean) return point;
  point.nFlag = static_cast<uint8_t>(m_flags[k]);
  point.dValue = m_values[k];
  if (!m_labels.empty()) {
    point.nWord = m_labels[k].nWord;
    point.strText = m_labels[k].strText;
  }
  return point;
}

inline PlotPoints::Ref PlotPoints::operator[](INT_PTR i) { return Ref(*this, Written(At(i))); }
inline PlotPoints::Ref PlotPoints::GetAt(INT_PTR i) { return Ref(*this, Written(At(i))); }
inline PlotPoints::Ref PlotPoints::ElementAt(INT_PTR i) { return Ref(*this, Written(At(i))); }

inline void PlotPoints::SetAt(INT_PTR index, const _ST_DODPL& point) {
  const size_t k = Written(At(index));
  m_flags[k] = Flag8(static_cast<uint8_t>(point.nFlag));
  m_values[k] = point.dValue;
  if (point.nWord != 1 || !point.strText.empty() || !m_labels.empty()) {
    Label& label = LabelOf(k);
    label.nWord = point.nWord;
    label.strText = point.strText;
  }
}

inline INT_PTR PlotPoints::Add(const _ST_DODPL& point) {
  SetSize(GetSize() + 1);
  SetAt(GetUpperBound(), point);
  return GetUpperBound();
}

inline PlotPoints::Label& PlotPoints::LabelOf(size_t k) {
  if (m_labels.empty()) m_labels.resize(m_values.size());
  return m_labels[k];
}

// One candle of a candle plot.
struct _ST_DODCB {
  int nFlag = 0;  // bit 0: valid
  double dOpen = 0;
  double dHigh = 0;
  double dLow = 0;
  double dClose = 0;
};

// One segment of a volume band: its first and end bar (a time slice of the
// visible range) and the volume it holds.
struct _ST_DODAVSUB {
  double dValue1 = -1.0;
  double dValue2 = -1.0;
  double dValue3 = 0;
};

// One price band of volume at price.
struct _ST_DODACCUMVOL {
  double dVolume = 0;
  double dLow = 0;
  double dHigh = 0;
  CArray<_ST_DODAVSUB, const _ST_DODAVSUB&> arrSub;
};

// ---- property objects

class CPropPlot : public CPropObj {
 public:
  CPropPlot();
  CPropPlot(const CPropPlot& other) : CPropPlot() { *this = other; }
  ~CPropPlot() override;
  CPropPlot& operator=(const CPropPlot& other);

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return &m_stSingle; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return nullptr; }
  _ST_FILLSTYLE* GetFillStyle() override { return nullptr; }
  std::string GetSaveData(void* gate, int indent) override;
  CStyleObj* GetStyle() override { return &m_stStyle; }
  _ST_SEQ_STYLE* GetSequence() override { return nullptr; }
  _ST_FONTSTYLE* GetFontStyle() override { return nullptr; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return nullptr; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return m_pFlag; }
  int* GetCalcValPos() override { return nullptr; }
  int* GetPowerUnit() override { return nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
  void LoadUserData(void* node) override;

  // Gives the object a flag style: show valid 1, show 1, all else 0.
  void SetShowFlagStyle();

  _ST_SINGLESTYLE m_stSingle;
  CStyleObj m_stStyle;
  _ST_FLAGSTYLE* m_pFlag = nullptr;  // owned
};

class CPropPlotLine : public CPropPlot {
 public:
  CPropPlotLine() = default;
  CPropPlotLine(const CPropPlotLine& other) : CPropPlot(other) {}
  ~CPropPlotLine() override;
  CPropPlotLine& operator=(const CPropPlotLine& other) {
    CPropPlot::operator=(other);
    return *this;
  }
};

class CPropAccumVol : public CPropPlotLine {
 public:
  CPropAccumVol() = default;
  CPropAccumVol(const CPropAccumVol& other) : CPropPlotLine(other) {}
  ~CPropAccumVol() override;
  CPropAccumVol& operator=(const CPropAccumVol& other) {
    CPropPlot::operator=(other);
    return *this;
  }
};

// The base of the non-time chart property objects.
class CPropPlot4NT : public CPropPlotLine {
 public:
  CPropPlot4NT() = default;
  CPropPlot4NT(const CPropPlot4NT& other) : CPropPlotLine(other) {}
  ~CPropPlot4NT() override;
  CPropPlot4NT& operator=(const CPropPlot4NT& other) {
    CPropPlot::operator=(other);
    return *this;
  }
};

// No styles at all.
class CPropEmpty : public CPropObj {
 public:
  CPropEmpty() = default;
  ~CPropEmpty() override;

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return nullptr; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return nullptr; }
  _ST_FILLSTYLE* GetFillStyle() override { return nullptr; }
  std::string GetSaveData(void*, int) override { return {}; }
  CStyleObj* GetStyle() override { return nullptr; }
  _ST_SEQ_STYLE* GetSequence() override { return nullptr; }
  _ST_FONTSTYLE* GetFontStyle() override { return nullptr; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return nullptr; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return nullptr; }
  int* GetCalcValPos() override { return nullptr; }
  int* GetPowerUnit() override { return nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
};

// ---- plots

class CDOPlot : public CDrawObj {
 public:
  CDOPlot() = default;
  ~CDOPlot() override;
  using CDrawObj::operator=;

  CDrawObj* Clone() override;
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void GetScaleInfo(_ST_SCALEINFO*) override {}
  void CalcMinMax(int, int, _ST_SCALEINFO*, int) override {}
  void CalcMinMax(int, int, int) override {}
  void* GetSelRawData() override { return nullptr; }
  void* FreeSelRawData() override { return nullptr; }
  void* SetSelRawData(void*, double) override { return nullptr; }
  void* SetSelRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint, int) override { return nullptr; }
  void ChangeRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override {}
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 1; }
  int GetDataSize() override { return 0; }
  // One "SINGLE" element with the property object inside.
  std::string GetSaveData(void* gate, int indent) override;

  virtual CDOPlot& operator=(const CDOPlot& other);

 protected:
  // Whether the flag style hides the object (ignore, or show valid set and
  // show 0).
  int IsHidden() const;
  // The single style's colour, 0 without one.
  DWORD SingleColour() const;
  // The decimals of the object's values (exports, reports).
  int Decimals();
  // The decimals the values are shown with beside the chart (data window,
  // pop-up, title, tip, last-value box): the object's, or those of the
  // value axis it is drawn against where the axis shows more.
  int ShownDecimals(CWnd* wnd, CAxisUnit* axis);
  // The same against the object's own value axis.
  int ShownDecimals(_ST_DRAW_PARAM* param);
  // `value` at `decimals`, grouped with commas.
  static std::string GroupedValue(double value, int decimals);
};

class CDOPlotLine : public CDOPlot {
 public:
  CDOPlotLine() = default;
  ~CDOPlotLine() override;
  using CDOPlot::operator=;

  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  void CalcMinMax(int start, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  std::string GetDebugReport(CDrawObj* obj) override;
  int* GetForceZero() override { return &m_nForceZero; }
  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }
  void SetSize(int size) override;
  CPoint DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int bar) override;
  using CDOPlot::DrawDisplay;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  void DrawLastData(_ST_DRAW_PARAM* param, int flag) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  void Clean() override { m_arrData.RemoveAll(); }
  std::string GetDataWithHTML(int first, int last) override;
  void SetUserData(void* gate, void* element) override;
  using CDOPlot::SetUserData;
  double GetLastData(int unused, int valid) override;
  using CDOPlot::GetLastData;
  DWORD GetColor() override { return SingleColour(); }
  void CalcMinMaxEx(int screenFirst, int count, int firstVisible, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMaxEx;
  int FindValidIdx(int& out, int index, int forward) override;

  virtual CDOPlotLine& operator=(const CDOPlotLine& other);

  // The entry of a bar, none outside the entries.
  std::optional<_ST_DODPL> Entry(int index) const;
  // The entry index of a screen bar under the object's shift.
  int DataIndex(int bar) const;
  // "[ name : value ]" for a valid entry, empty otherwise.
  std::string ValueText(int index, int decimals);

  int m_nWord = 0;
  PlotPoints m_arrData;
  int m_nForceZero = 0;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOPlotBaseLine : public CDOPlot {
 public:
  CDOPlotBaseLine() = default;
  ~CDOPlotBaseLine() override;
  using CDOPlot::operator=;

  int GetDataSize() override { return 1; }
  CDOPlotBaseLine& operator=(const CDOPlotBaseLine& other);

  double m_dBase = 0;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOCandleBar : public CDOPlot {
 public:
  CDOCandleBar() = default;
  ~CDOCandleBar() override;
  using CDOPlot::operator=;

  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }

  int m_nWord = 0;
  CArray<_ST_DODCB, const _ST_DODCB&> m_arrData;

 protected:
  CPropObj* CreatePropObj() override { return new CPropEmpty; }
};

class CDOAccumVol : public CDOPlot {
 public:
  CDOAccumVol() = default;
  ~CDOAccumVol() override;
  using CDOPlot::operator=;

  void CalcMinMax(int start, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  std::string GetDebugReport(CDrawObj* obj) override;
  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }
  void SetSize(int size) override;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  void Clean() override { m_arrData.RemoveAll(); }
  void CalcMinMaxEx(int a, int b, int, _ST_SCALEINFO* info, int d) override { CalcMinMax(a, b, info, d); }
  using CDOPlot::CalcMinMaxEx;

  virtual CDOAccumVol& operator=(const CDOAccumVol& other);

  // "upper ~ lower : volume" of a band.
  std::string BandText(int band, int decimals);

  int m_nWord = 0;
  CArray<_ST_DODACCUMVOL, const _ST_DODACCUMVOL&> m_arrData;

 protected:
  CPropObj* CreatePropObj() override { return new CPropAccumVol; }
};

// Plot helpers the non-time plots share.
namespace kvc {
// Raises the overall (visible false) or visible maximum of the record and
// stores the index with it; a tie keeps the earlier index.
// Inline: a scale pass runs them once per record and value.
inline void WidenMax(_ST_SCALEINFO& info, bool visible, double value, int index) {
  double& max = visible ? info.dMax2 : info.dMax;
  int& at = visible ? info.nMax2Idx : info.nMaxIdx;
  if (value > max) {
    max = value;
    at = index;
  }
}
inline void WidenMin(_ST_SCALEINFO& info, bool visible, double value, int index) {
  double& min = visible ? info.dMin2 : info.dMin;
  int& at = visible ? info.nMin2Idx : info.nMinIdx;
  if (value < min) {
    min = value;
    at = index;
  }
}
// A value moved 1e-12 away from zero, so that a last digit of 5 beyond
// the decimals rounds away from zero.
double AwayFromZero(double value);
// The value in the number format of the decimals ("%%.%df" filled in),
// moved away from zero first.
std::string FormatNumber(double value, int decimals);
// Draws the text into the data window of the draw parameters one
// character width right of the point and gives the point one line lower;
// the point unchanged without a DC or with an empty text.
CPoint DrawPopupLine(_ST_DRAW_PARAM* param, CPoint point, const std::string& text, DWORD colour);
// The gap between the texts of a title line (the chart's display spacing).
int DisplaySpacing(_ST_DRAW_PARAM* param);
// Adds one data-window row.
void AddDWRow(_ST_DRAW_PARAM* param, const std::string& text, DWORD colour);
// Reads an element's "type" and, when it decodes to the object's draw
// style, its "didx" as the object's data index (when not negative).
void ReadPlotIndex(CDrawObj* obj, void* element);
}  // namespace kvc
