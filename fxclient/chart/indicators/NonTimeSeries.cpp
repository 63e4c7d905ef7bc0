/*
 * Turns price bars into series whose records do not match the bars one to one: Kagi lines,
 * three-line-break lines, reversal-cycle averages and point-and-figure columns. ProcInit leads to
 * Reload, which cleans, picks the reference series, loads the parameters and calculates from the
 * first bar; ProcNextData leads to Resize, which handles only a changed last bar or added bars.
 * Kagi, three-line break and point and figure are state machines that resume at m_nNextBar, and to
 * replay the last bar they must first take it back with PrepareLastBar. Reversal cycle keeps no
 * such state and recomputes records from the bars.
 */
#include "NonTimeSeries.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Indicator.h"
#include "ObjKinds.h"
#include "PropObj.h"

// ---- the base

CDOSNonTime::CDOSNonTime(int mainPlotKind) : m_nMainPlotKind(mainPlotKind) {}
CDOSNonTime::~CDOSNonTime() = default;

// Runs the body and turns any exception, such as the one thrown for a missing plot, into a message
// and a result of 0, so the callers of the Proc methods see a plain failure.
template <class Body>
int CDOSNonTime::Guarded(const char* what, Body body) {
  try {
    return body();
  } catch (...) {
    std::fprintf(stderr, "KVE %s of \"%s\" Fail!\n", what, GetName().c_str());
    return 0;
  }
}

int CDOSNonTime::LoadData(void* node) { return kve::LoadDefinition(*this, node, 4); }

// Counts the records of the main plot, such as lines or columns, and not the bars; the bar count
// comes from the reference object.
int CDOSNonTime::GetDataSize() {
  CDrawObj* plot = MainPlot();
  return plot ? plot->GetDataSize() : 0;
}

void CDOSNonTime::SetSize(int count) {
  // The main plot's records are the series' own output, not one per bar.
  for (int kind = 0; kind < kPlotLists; ++kind) {
    if (kind == m_nMainPlotKind) continue;
    for (CDrawObj* plot : m_arrPlot[kind])
      if (plot) plot->SetSize(count);
  }
}

void CDOSNonTime::ResetMinMax() {
  if (NoDataScale(GetDataSize(), 1)) return;
  CDOSeries::ResetMinMax();
}

// A pass with reset measures the range and saves it. A pass without reset measures only its own
// part and then widens it by the saved range: with 90..110 saved, a part spanning 95..112 gives
// 90..112, each extreme keeping the index of the side it came from. The saved range itself stays
// as the last reset left it.
void CDOSNonTime::CalcMinMax(int start, int count, int reset) {
  const int n = GetDataSize();
  if (NoDataScale(n, reset)) return;
  ResetScaleInfo(m_stScale);
  CDOSeries::CalcMinMax(start, count, &m_stScale, reset);
  if (reset) {
    m_stSavedScale = m_stScale;
    return;
  }
  _ST_SCALEINFO& s = m_stScale;
  const _ST_SCALEINFO& c = m_stSavedScale;
  if (c.dMax > s.dMax) s.dMax = c.dMax, s.nMaxIdx = c.nMaxIdx;
  if (c.dMin < s.dMin) s.dMin = c.dMin, s.nMinIdx = c.nMinIdx;
  if (c.dMax2 > s.dMax2) s.dMax2 = c.dMax2, s.nMax2Idx = c.nMax2Idx;
  if (c.dMin2 < s.dMin2) s.dMin2 = c.dMin2, s.nMin2Idx = c.nMin2Idx;
}

// The arguments are ignored: new data means a full reload, while ProcNextData passes on the new
// bar count alone.
int CDOSNonTime::ProcData(int, int, int) { return ProcInit(); }
int CDOSNonTime::ProcNextData(int, int count, int) { return ProcDataTo(count); }
int CDOSNonTime::ProcInit() {
  return Guarded("reload", [&] { return Reload(); });
}
int CDOSNonTime::ProcDataTo(int count) {
  return Guarded("resize", [&] { return Resize(count); });
}

int CDOSNonTime::Reload() {
  Clean();
  return 1;
}
int CDOSNonTime::Resize(int) { return 1; }

int CDOSNonTime::Calculate(int, int, int, int) { return 0; }

void CDOSNonTime::ClampPeriod() {
  if (m_nPeriod < m_nMinPeriod) m_nPeriod = m_nMinPeriod;
}

// A period that is too small goes back through ResetIntParam, while one that is too large is cut
// to the maximum, and the cut value is written to the parameter so that the definition and the
// member agree.
void CDOSNonTime::CheckParams() {
  if (m_nPrice < 0 || m_nPrice > 7) kve::ResetIntParam(*this, "Price", m_nPrice);
  if (m_nPeriod < m_nMinPeriod) {
    kve::ResetIntParam(*this, "Period", m_nPeriod);
  } else if (m_nPeriod > m_nMaxPeriod) {
    m_nPeriod = m_nMaxPeriod;
    SetParamDef("Period", std::to_string(m_nMaxPeriod));
  }
  if (m_nMethod != 1 && m_nMethod != 4 && m_nMethod != 5 && m_nMethod != 6 && m_nMethod != 99)
    kve::ResetIntParam(*this, "Method", m_nMethod);
}

// The arguments serve as starting values that the parameters may replace. CheckParams comes last
// because it has to judge the values that were read.
void CDOSNonTime::LoadBaseParams(int price, int period, int method) {
  m_nPrice = price;
  m_nPeriod = period;
  m_nMethod = method;
  kve::ReadIntParam(*this, "Price", m_nPrice);
  kve::ReadIntParam(*this, "Period", m_nPeriod);
  kve::ReadIntParam(*this, "Method", m_nMethod);
  CheckParams();
}

int CDOSNonTime::CalculateAll() {
  CDrawObj* ref = GetDORef();
  return Calculate(-1, 0, ref ? ref->GetDataSize() : 0, 1);
}

// Scans from bar 0 for the first bar flagged as holding data. If there is none the result is the
// bar count, so the passes, which skip bars before m_nFirstValid, process nothing.
void CDOSNonTime::FindFirstValid(int reset) {
  if (reset) m_nFirstValid = 0;
  PriceBars* bars = Bars();
  const int n = bars ? static_cast<int>(bars->GetSize()) : 0;
  int i = 0;
  while (i < n && !(kve::BarAt(*bars, i).dwFlag & PB_DATA)) ++i;
  m_nFirstValid = i;
}

// Cleaning comes first, so the old output is gone even when no usable reference is found and null
// is returned.
CDrawObj* CDOSNonTime::CleanAndPick() {
  Clean();
  if (MainPlotCount() < m_nMinLines) return nullptr;
  CDrawObj* ref = PickReference();
  if (!ref || ref->GetDataSize() < 1) return nullptr;
  SetDORef(ref);
  return ref;
}

// Parameters are loaded after the cleaning because a Clean override may put parameter members back
// to their defaults, as point and figure does. Fewer bars than the period also gives null.
CDrawObj* CDOSNonTime::CleanAndLoad(int period) {
  CDrawObj* ref = CleanAndPick();
  if (!ref) return nullptr;
  LoadBaseParams(5, period, 5);
  return ref->GetDataSize() < m_nPeriod ? nullptr : ref;
}

// Handles the two cheap updates. With 10 bars processed, next is 10: a count of 10 means bar 9
// changed, so prepareLast takes it back and it is processed again; a count of 11 processes bar 10
// only. A smaller count returns 0, since just one bar can be undone. The parameter next is a
// reference, so Calculate sees the position after prepareLast has moved it.
template <class PrepareLast, class Grown>
int CDOSNonTime::ResizeStepped(int count, const int& next, PrepareLast prepareLast, Grown grown) {
  if (MainPlotCount() < m_nMinLines || !GetDORef()) return 0;
  if (count == next) {
    if (!prepareLast(count)) return 1;
  } else if (count > next) {
    grown();
  } else {
    return 0;
  }
  Calculate(-1, next, count, 0);
  return 1;
}

// A negative data index is set to 0 and stored; one past the end of the reference list gives null.
CDrawObj* CDOSNonTime::PickReference() {
  if (!m_pRefData || m_pRefData->IsEmpty()) return nullptr;
  if (GetDataIndex() < 0) SetDataIndex(0);
  if (GetDataIndex() >= m_pRefData->GetSize()) return nullptr;
  return (*m_pRefData)[GetDataIndex()];
}

PriceBars* CDOSNonTime::Bars() {
  CDrawObj* ref = GetDORef();
  PriceBars* bars = nullptr;
  if (!ref || !ref->GetPriceDatas(-1, &bars)) return nullptr;
  return bars;
}

// A missing parameter leaves value untouched. Empty text is first replaced by the parameter's
// default, and text that is not a number reads as 0, which the range checks of the callers then
// catch.
double CDOSNonTime::ReadDoubleParam(const char* name, double& value) {
  CParamObj* param = GetParam(name);
  if (!param) return value;
  if (param->m_strValue.empty()) param->m_strValue = param->m_strDefault;
  value = std::atof(param->m_strValue.c_str());
  return value;
}

// ---- Kagi

CDOSNTKagi::CDOSNTKagi() : CDOSNonTime(PLOT_KAGI) {}
CDOSNTKagi::~CDOSNTKagi() = default;

CDOKagi* CDOSNTKagi::Kagi() {
  auto* kagi = dynamic_cast<CDOKagi*>(MainPlot());
  if (!kagi) throw std::invalid_argument("no Kagi plot");
  return kagi;
}

// The steps and their helpers are inline, the steps forced into the pass:
// they run once per bar, and an exported member is otherwise called
// through the module's jump table.
inline void CDOSNTKagi::ClearUndo() { m_undo = Undo{}; }

// Only the length of the price list is remembered, not its contents: a step only appends to the
// list, so cutting it back to this length restores it.
inline void CDOSNTKagi::Snapshot::Take(const _ST_DODKAGI& l) {
  top = l.dTop, bottom = l.dBottom, turn = l.dTurn;
  kinds = l.nKinds;
  nTurn = l.nTurn, dir = l.nDir, bar = l.nBar;
  prices = l.arrPrices.GetSize();
}

void CDOSNTKagi::Snapshot::Restore(_ST_DODKAGI& l) const {
  l.dTop = top, l.dBottom = bottom, l.dTurn = turn;
  l.nKinds = kinds;
  l.nTurn = nTurn, l.nDir = dir, l.nBar = bar;
  if (l.arrPrices.GetSize() > prices) l.arrPrices.SetSize(prices);
}

// Must run before the step changes the current line, since it saves the state to return to. The
// argument tells whether the step is about to add a new line.
inline void CDOSNTKagi::Record(int appended) {
  if (!m_bRecord) return;
  m_undo.direction = m_nDirection;
  m_undo.appended = appended;
  // StepStart may have set this mark for an earlier bar of the same pass; left standing, it would
  // make PrepareLastBar forget the start instead of undoing this bar.
  m_undo.start = 0;
  m_undo.recorded = m_pCur != nullptr;
  if (m_pCur) m_undo.line.Take(*m_pCur);
}

// m_pCur points either into the plot's records or at m_stStart, so it is dropped together with
// them.
void CDOSNTKagi::Clean() {
  m_nNextBar = m_nCurIndex = m_nDirection = 0;
  m_pCur = nullptr;
  m_stStart = _ST_DODKAGI{};
  ClearUndo();
  CDOSNonTime::Clean();
}

int CDOSNTKagi::GetParamList(const char* name, void* list) {
  if (!name || !list) return CDrawObj::GetParamList(name, list);
  auto* out = static_cast<CStringArray*>(list);
  if (::strcasecmp(name, "RetMethod") == 0) {
    out->Add("Percent");
    out->Add("Number");
  }
  // Returns the size of the whole list, including whatever it held before the call.
  return static_cast<int>(out->GetSize());
}

void CDOSNTKagi::LoadBaseParams(int price, int period, int method) {
  m_nRetMethod = 1;
  kve::ReadIntParam(*this, "RetMethod", m_nRetMethod);
  if (m_nRetMethod <= 0) kve::ResetIntParam(*this, "RetMethod", m_nRetMethod);
  // Clean does not touch m_dReturn, so for method 1 a value above the limit falls back to the one
  // in use before this load, written back with two decimals.
  const double previous = m_dReturn;
  ReadDoubleParam("Return", m_dReturn);
  if (m_nRetMethod == 1) {
    if (m_dReturn <= 0) {
      SetParamDef("Return", "1");
      ReadDoubleParam("Return", m_dReturn);
    } else if (m_dReturn > 1000000) {
      m_dReturn = previous;
      char text[64];
      std::snprintf(text, sizeof text, "%.2f", previous);
      SetParamDef("Return", text);
    }
  } else if (m_dReturn <= 0 || m_dReturn > 100) {
    SetParamDef("Return", "");
    ReadDoubleParam("Return", m_dReturn);
  }
  CDOSNonTime::LoadBaseParams(price, period, method);
}

// Measures x from the line's leading end: the bottom while falling, otherwise the top. With a
// rising line at 100 and a threshold of 4, x = 104 returns 1, 96 returns -1, and 97 returns 0 with
// sign -1. The sign is set even when the result is 0, because the steps use it to tell a small
// advance from a small retreat; an equal price counts as 1.
inline int CDOSNTKagi::ReversalTest(double x, int& sign) const {
  sign = 0;
  if (!m_pCur) return 0;
  const double r = m_nDirection < 0 ? m_pCur->dBottom : m_pCur->dTop;
  sign = x - r >= 0 ? 1 : -1;
  const double threshold = m_nRetMethod == 2 ? r * m_dReturn / 100 : m_dReturn;
  return std::fabs(x - r) >= threshold ? sign : 0;
}

inline _ST_DODKAGI* CDOSNTKagi::Previous(CDOKagi* kagi) {
  if (m_nCurIndex <= 0 || m_nCurIndex - 1 >= kagi->m_arrData.GetSize()) return nullptr;
  return &kagi->m_arrData[m_nCurIndex - 1];
}

// Runs until a direction is known. The first close goes into m_stStart, outside the plot, and
// later closes are compared with it: for a start of 100 and a threshold of 5, a close of 103 draws
// nothing and 105 draws the first line, from 100 to 105.
[[gnu::always_inline]] inline void CDOSNTKagi::StepStart(CDOKagi* kagi, double x, int bar) {
  if (!m_pCur) {
    m_stStart = _ST_DODKAGI{};
    m_stStart.dTop = m_stStart.dBottom = x;
    m_nDirection = 0;
    m_pCur = &m_stStart;
    // Undoing this bar forgets the start again.
    ClearUndo();
    m_undo.start = 1;
    return;
  }
  Record(1);
  int sign = 0;
  const int t = ReversalTest(x, sign);
  if (t == 0) {
    // Record assumed a new line; without a reversal none was added, so undoing this bar must not
    // remove one.
    if (m_bRecord) m_undo.appended = 0;
    return;
  }
  _ST_DODKAGI line;
  if (t < 0) {
    line.dTop = m_pCur->dTop;
    line.dBottom = x;
    line.nKinds = 0;
    // In Kagi records nDir is 1 for a falling line and 0 for a rising one, the opposite of the
    // three-line-break records.
    line.nDir = 1;
  } else {
    line.dTop = x;
    line.dBottom = m_pCur->dBottom;
    line.nKinds = 1 | (1u << 16);
    line.nDir = 0;
  }
  line.nBar = bar;
  line.arrPrices.Add(x);
  // Adding may move the array's elements, so the old line is read before this and m_pCur is taken
  // again from the array afterwards.
  m_nCurIndex = static_cast<int>(kagi->m_arrData.Add(line));
  m_nDirection = t;
  m_pCur = &kagi->m_arrData[m_nCurIndex];
}

namespace {
// nKinds packs two values: the kind at the line's start in the low 16 bits and the kind at its end
// in the high 16. They differ when the kind changes within the line, and dTurn then holds the
// price of the change.
unsigned StartKind(const _ST_DODKAGI& r) { return r.nKinds & 0xFFFF; }
unsigned EndKind(const _ST_DODKAGI& r) { return r.nKinds >> 16; }
void SetEndKind(_ST_DODKAGI& r, unsigned kind) { r.nKinds = (r.nKinds & 0xFFFF) | (kind << 16); }
}  // namespace

[[gnu::always_inline]] inline void CDOSNTKagi::StepUp(CDOKagi* kagi, double x, int bar) {
  int sign = 0;
  const int t = ReversalTest(x, sign);
  // A rising line that passes the top of the line before it ends as kind 1. If it was kind 0, the
  // change is marked at that top: with a previous top of 110, a close of 112 sets dTurn to 110. A
  // line changes at most once, hence the tests on nTurn and on equal kinds.
  const auto thicken = [&] {
    _ST_DODKAGI* prev = Previous(kagi);
    if (!prev || StartKind(*m_pCur) != EndKind(*m_pCur) || m_pCur->nTurn != 0 || !(x > prev->dTop)) return;
    if (EndKind(*m_pCur) == 0) {
      m_pCur->nTurn = 1;
      m_pCur->dTurn = prev->dTop;
    }
    SetEndKind(*m_pCur, 1);
  };
  if (t == 0) {
    Record(0);
    if (sign >= 0) {
      m_pCur->dTop = x;
      m_pCur->nBar = bar;
      thicken();
    }
  } else if (t > 0) {
    // An advance of at least the threshold extends the line as a small one does, but also adds the
    // close to the line's price list.
    Record(0);
    m_pCur->arrPrices.Add(x);
    m_pCur->dTop = x;
    m_pCur->nBar = bar;
    thicken();
  } else {
    Record(1);
    const unsigned c = EndKind(*m_pCur);
    _ST_DODKAGI line;
    line.dTop = m_pCur->dTop;
    line.dBottom = x;
    line.nDir = 1;
    line.nBar = bar;
    // The new line takes over the kind the old one ended with, at both of its ends, until the test
    // below finds that it changes.
    line.nKinds = c | (c << 16);
    // The reversing close may already lie below the bottom of the rising line. For a line from 100
    // to 110 of kind 1, a close of 98 gives a falling line from 110 to 98 that turns to kind 0 at
    // 100.
    if (x < m_pCur->dBottom) {
      SetEndKind(line, 0);
      if (c == 1) {
        line.nTurn = 1;
        line.dTurn = m_pCur->dBottom;
      }
    }
    m_nCurIndex = static_cast<int>(kagi->m_arrData.Add(line));
    m_nDirection = -1;
    m_pCur = &kagi->m_arrData[m_nCurIndex];
  }
}

[[gnu::always_inline]] inline void CDOSNTKagi::StepDown(CDOKagi* kagi, double x, int bar) {
  int sign = 0;
  const int t = ReversalTest(x, sign);
  // Mirror of the rising case: a falling line that passes the bottom of the line before it ends as
  // kind 0, with the change marked at that bottom if it was kind 1.
  const auto thin = [&] {
    _ST_DODKAGI* prev = Previous(kagi);
    if (!prev || StartKind(*m_pCur) != EndKind(*m_pCur) || m_pCur->nTurn != 0 || !(x < prev->dBottom)) return;
    if (EndKind(*m_pCur) == 1) {
      m_pCur->nTurn = 1;
      m_pCur->dTurn = prev->dBottom;
    }
    SetEndKind(*m_pCur, 0);
  };
  if (t == 0) {
    Record(0);
    // A close equal to the bottom has sign 1 and leaves the line alone, while in StepUp a close
    // equal to the top still moves nBar to the new bar.
    if (sign < 0) {
      m_pCur->dBottom = x;
      m_pCur->nBar = bar;
      thin();
    }
  } else if (t < 0) {
    Record(0);
    m_pCur->arrPrices.Add(x);
    m_pCur->dBottom = x;
    m_pCur->nBar = bar;
    thin();
  } else {
    Record(1);
    const unsigned c = EndKind(*m_pCur);
    _ST_DODKAGI line;
    line.dBottom = m_pCur->dBottom;
    line.dTop = x;
    line.nDir = 0;
    line.nBar = bar;
    line.nKinds = c | (c << 16);
    // Mirror of the reversal in StepUp: after a falling line from 110 to 100 of kind 0, a close of
    // 113 gives a rising line from 100 to 113 that turns to kind 1 at 110.
    if (x > m_pCur->dTop) {
      SetEndKind(line, 1);
      if (c == 0) {
        line.nTurn = 1;
        line.dTurn = m_pCur->dTop;
      }
    }
    m_nCurIndex = static_cast<int>(kagi->m_arrData.Add(line));
    m_nDirection = 1;
    m_pCur = &kagi->m_arrData[m_nCurIndex];
  }
}

void CDOSNTKagi::CalcKagi(int end) {
  CDOKagi* kagi = Kagi();
  PriceBars* bars = Bars();
  if (!bars) return;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  const kve::BarColumns cols(*bars);
  // The closes are fetched only when there are new bars; otherwise the loop does not run and the
  // null is not read.
  const double* close = end > m_nNextBar ? cols.Column(PRICE_CLOSE) : nullptr;
  for (int d = m_nNextBar; d < end; ++d) {
    if (d >= m_nFirstValid) {
      const double x = close[d];
      // Only the last bar can be taken back later, so only its step pays for a snapshot.
      m_bRecord = d == end - 1;
      if (d == m_nFirstValid || m_nDirection == 0) StepStart(kagi, x, d);
      else if (m_nDirection > 0) StepUp(kagi, x, d);
      else StepDown(kagi, x, d);
    }
    m_nNextBar = d + 1;
  }
  m_bRecord = true;
  CalcMinMax(0, end, 1);
}

// The start argument is ignored: m_nNextBar alone decides where the pass resumes, because each
// step depends on the state the previous bar left.
int CDOSNTKagi::Calculate(int, int, int end, int full) {
  FindFirstValid(full);
  CalcKagi(end);
  return 1;
}

// Takes the last processed bar back so that it can run again with a new close. If the bar set the
// start record, the start is forgotten; if nothing was recorded, as for a bar before the first
// valid one, only the position moves back; otherwise an added line is removed and the earlier
// state restored.
int CDOSNTKagi::PrepareLastBar(int) {
  if (m_nNextBar <= 0) return 1;  // no bar processed yet: nothing to undo
  const int b = m_nNextBar - 1;
  if (m_undo.start) {
    m_pCur = nullptr;
    m_stStart = _ST_DODKAGI{};
    m_nDirection = 0;
    ClearUndo();
    m_nNextBar = b;
    return 1;
  }
  if (!m_undo.recorded) {
    m_nNextBar = b;
    ClearUndo();
    return 1;
  }
  CDOKagi* kagi = Kagi();
  if (m_undo.appended && kagi->m_arrData.GetSize() > 0 && kagi->m_arrData[kagi->m_arrData.GetSize() - 1].nBar == b) {
    kagi->m_arrData.RemoveAt(kagi->m_arrData.GetSize() - 1);
    const int count = static_cast<int>(kagi->m_arrData.GetSize());
    m_nCurIndex = count > 0 ? count - 1 : 0;
    // With the first line gone the start record is current again.
    m_pCur = count > 0 ? &kagi->m_arrData[count - 1] : &m_stStart;
  }
  // The snapshot belongs to the line that was current before the step, so it is restored only
  // after an added line is gone and m_pCur points at the earlier one again.
  if (m_pCur) m_undo.line.Restore(*m_pCur);
  m_nDirection = m_undo.direction;
  ClearUndo();
  m_nNextBar = b;
  return 1;
}

int CDOSNTKagi::Reload() {
  CDrawObj* ref = CleanAndLoad(1);
  if (!ref) return 0;
  Calculate(-1, m_nNextBar, ref->GetDataSize(), 1);
  return 1;
}

int CDOSNTKagi::Resize(int count) {
  // When bars are added the snapshot belongs to a bar that is no longer the last, so it is
  // dropped; the new pass records its own last bar.
  return ResizeStepped(count, m_nNextBar, [this](int c) { return PrepareLastBar(c); }, [this] { ClearUndo(); });
}

// ---- three-line break

CDOSNTTLB::CDOSNTTLB() : CDOSNonTime(PLOT_TLB) {
  // Here the period is the number of recent lines whose range a close must leave before a new line
  // is drawn.
  m_nPeriod = 3;
  m_nMaxPeriod = 25;
}
CDOSNTTLB::~CDOSNTTLB() = default;

CDOTLB* CDOSNTTLB::Lines() {
  auto* lines = dynamic_cast<CDOTLB*>(MainPlot());
  if (!lines) throw std::invalid_argument("no three-line-break plot");
  return lines;
}

void CDOSNTTLB::Clean() {
  m_nNextBar = m_nCurIndex = m_nDirection = 0;
  m_arWindow.clear();
  m_pDropped.reset();
  m_stStartLine = _ST_DODTLB{};
  CDOSNonTime::Clean();
}

// Keeps the last m_nPeriod lines and holds on to the one pushed out, so that one push can be
// undone. With a period of 3, pushing D onto A B C leaves B C D with A held, and PopLine gives A B
// C back.
void CDOSNTTLB::PushLine(const _ST_DODTLB& line) {
  if (static_cast<int>(m_arWindow.size()) >= std::max(m_nPeriod, 1)) {
    m_pDropped = std::move(m_arWindow.front());
    m_arWindow.pop_front();
  }
  m_arWindow.push_back(std::make_unique<_ST_DODTLB>(line));
}

_ST_DODTLB* CDOSNTTLB::PopLine() {
  if (m_arWindow.empty()) return nullptr;
  m_arWindow.pop_back();
  if (m_pDropped) m_arWindow.push_front(std::move(m_pDropped));
  return m_arWindow.empty() ? nullptr : m_arWindow.back().get();
}

void CDOSNTTLB::CalcTLB(int end) {
  CDOTLB* lines = Lines();
  PriceBars* bars = Bars();
  if (!bars) return;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  const kve::BarColumns cols(*bars);
  // The window's range changes only when a line enters it, which most bars
  // do not draw: it is gathered again only then, so a bar costs the same
  // however many lines the window holds.
  bool gathered = false;
  double g = -DBL_MAX, f = DBL_MAX;
  for (int d = m_nNextBar; d < end; ++d) {
    // Advanced before the work because several paths below leave the iteration early.
    m_nNextBar = d + 1;
    if (d < m_nFirstValid) continue;
    const double x = cols.Close(d);
    if (d == m_nFirstValid || m_arWindow.empty()) {
      // The first close becomes a line without height that enters the window but not the plot; it
      // only gives the next closes something to be compared with.
      m_stStartLine = _ST_DODTLB{};
      m_stStartLine.dTop = m_stStartLine.dBottom = x;
      m_stStartLine.nBar = d;
      PushLine(m_stStartLine);
      gathered = false;
      continue;
    }
    const _ST_DODTLB h = *m_arWindow.back();
    // The window's range; the first line wins ties.
    if (!gathered) {
      g = -DBL_MAX, f = DBL_MAX;
      for (const auto& line : m_arWindow) {
        if (line->dTop > g) g = line->dTop;
        if (line->dBottom < f) f = line->dBottom;
      }
      gathered = true;
    }
    _ST_DODTLB next;
    bool draw = false;
    const auto rise = [&] {
      next.nDir = 1;
      next.dBottom = h.dTop;
      next.dTop = x;
      draw = true;
    };
    const auto fall = [&](double top) {
      next.nDir = 0;
      next.dTop = top;
      next.dBottom = x;
      draw = true;
    };
    // Until a direction is known the window holds just the start line, so any close that differs
    // from it draws the first line.
    if (m_nDirection == 0) {
      if (x > h.dTop) {
        m_nDirection = 1;
        rise();
      } else if (x < h.dBottom) {
        m_nDirection = -1;
        fall(h.dTop);
      }
    } else if (m_nDirection > 0) {
      if (x > g) {
        rise();
      } else if (x < f) {
        fall(h.dBottom);
        m_nDirection = -1;
      }
    } else {
      if (x < f) {
        fall(h.dBottom);
      } else if (x > g) {
        rise();
        m_nDirection = 1;
      }
    }
    if (!draw) continue;
    next.nBar = d;
    m_nCurIndex = static_cast<int>(lines->m_arrData.Add(next));
    PushLine(next);
    gathered = false;
  }
  CalcMinMax(0, end, 1);
}

int CDOSNTTLB::Calculate(int, int, int end, int full) {
  FindFirstValid(full);
  CalcTLB(end);
  return 1;
}

// Needs no snapshot: nBar tells whether the last bar drew a line. If it did, the line is removed
// from the plot and from the window; if not, only the position moves back.
int CDOSNTTLB::PrepareLastBar(int) {
  if (m_nNextBar <= 0) return 1;  // no bar processed yet: nothing to undo
  const int b = m_nNextBar - 1;
  CDOTLB* lines = Lines();
  if (lines->m_arrData.GetSize() > 0 && lines->m_arrData[lines->m_arrData.GetSize() - 1].nBar == b) {
    lines->m_arrData.RemoveAt(lines->m_arrData.GetSize() - 1);
    m_nCurIndex = std::max(0, static_cast<int>(lines->m_arrData.GetSize()) - 1);
  }
  m_nNextBar = b;
  if (m_arWindow.empty() || m_arWindow.back()->nBar != b) return 1;
  if (m_arWindow.size() == 1 && b == m_nFirstValid) {
    // The bar set the start line: it is set again from the bar's new close.
    m_arWindow.clear();
    m_pDropped.reset();
    m_nDirection = 0;
    return 1;
  }
  _ST_DODTLB* newest = PopLine();
  // When only the start line is left, recognised by its equal top and bottom, the direction is
  // open again; otherwise it is that of the newest remaining line.
  if (!newest || (m_arWindow.size() == 1 && newest->dTop == newest->dBottom)) m_nDirection = 0;
  else m_nDirection = newest->nDir ? 1 : -1;
  return 1;
}

int CDOSNTTLB::Reload() {
  CDrawObj* ref = CleanAndLoad(3);
  if (!ref) return 0;
  Calculate(-1, m_nNextBar, ref->GetDataSize(), 1);
  return 1;
}

int CDOSNTTLB::Resize(int count) {
  // Growth has nothing to clear, since PrepareLastBar goes by the bar numbers of the lines.
  return ResizeStepped(count, m_nNextBar, [this](int c) { return PrepareLastBar(c); }, [] {});
}

// ---- reversal cycle

CDOSNTRevC::CDOSNTRevC() : CDOSNonTime(PLOT_REVC) {
  m_nPeriod = 5;
  m_nMaxPeriod = 250;
}

namespace {
// Reversal-cycle records [from, end): record a holds the averages of close
// and volume over bars [a, a + p), a running sum carried from one record to
// the next. Written over the records, or with kAppend added after them
// (from being their count then), so a reload writes each record once
// rather than sizing the records (writing them empty) first. Every bar read
// lies in [from, end + p - 1), inside the bars: plain arrays. The two sums
// go side by side in one register pair, so each step is one addition, one
// subtraction and one division for both (each lane rounds as its own
// scalar operation would).
template <bool kAppend>
void CycleRecords(CArray<_ST_DODREVCYCLE, const _ST_DODREVCYCLE&>& records, const PriceBars& bars, int p, int from,
                  int end) {
  if (from >= end) return;
  if (kAppend) records.SetSize(from);
  using Pair = double __attribute__((vector_size(16)));
  const kve::BarColumns cols(bars);
  const double *close = cols.Column(PRICE_CLOSE), *volume = cols.Column(PRICE_VOLUME);
  _ST_DODREVCYCLE* out = kAppend ? nullptr : records.GetData();
  const Pair period = {static_cast<double>(p), static_cast<double>(p)};
  Pair sum = {0, 0};
  const auto put = [&](int a) {
    const Pair average = sum / period;
    const _ST_DODREVCYCLE r{static_cast<double>(a), average[0], average[1]};
    if constexpr (kAppend) records.Add(r);
    else out[a] = r;
  };
  // Each call sums its first window in full, so rounding errors are not carried over from an
  // earlier call.
  for (int b = from; b < from + p; ++b) sum += Pair{close[b], volume[b]};
  put(from);
  for (int a = from + 1; a < end; ++a) {
    // Slides the window by one bar: with p = 5, record 0 covers bars 0 to 4, and record 1 adds bar
    // 5 and drops bar 0.
    sum += Pair{close[a + p - 1], volume[a + p - 1]} - Pair{close[a - 1], volume[a - 1]};
    put(a);
  }
}
}  // namespace

// The records the bars give of [from, end): written over the records there
// are, or (kAppend) added to the emptied records of a reload, which are
// then sized to `end` (any the bars cannot give stay empty, as sizing
// leaves them), so that a reload writes each record once rather than
// sizing the records (writing them empty) first. Then the scale over the
// records written.
template <bool kAppend>
bool CDOSNTRevC::Cycle(int from, int end) {
  auto* revc = dynamic_cast<CDORevC*>(MainPlot());
  PriceBars* bars = Bars();
  if (!revc || !bars) return false;
  const int size = end, p = m_nPeriod;
  // Each record needs p bars, so 100 bars with a period of 5 give at most 96 records.
  end = std::min(end, static_cast<int>(bars->GetSize()) - p + 1);
  if constexpr (!kAppend) end = std::min(end, revc->GetDataSize());
  CycleRecords<kAppend>(revc->m_arrData, *bars, p, from, end);
  if constexpr (kAppend) revc->SetSize(size);
  CalcMinMax(0, end, 1);
  return true;
}

int CDOSNTRevC::Calculate(int, int start, int end, int) { return Cycle<false>(std::max(start, 0), end) ? 1 : 0; }

int CDOSNTRevC::Reload() {
  CDrawObj* ref = CleanAndLoad(5);
  if (!ref) return 0;
  const int n = ref->GetDataSize();
  const int m = n - m_nPeriod + 1;
  if (NoDataScale(m, 1)) return 1;
  // If the pass could not run, the plot still gets the number of records that the bars call for.
  if (!Cycle<true>(0, m)) MainPlot()->SetSize(m);
  return 1;
}

// The last existing record is computed again because its newest bar may have changed. With a
// period of 5, going from 100 to 101 bars takes the records from 96 to 97 and recomputes records
// 95 and 96. The plot must be sized first, since Calculate writes only over records that exist.
int CDOSNTRevC::Resize(int count) {
  if (!MainPlot() || !GetDORef()) return 0;
  const int c = GetDataSize(), m = count - m_nPeriod + 1;
  if (m < c) return 0;
  if (m > c) MainPlot()->SetSize(m);
  Calculate(-1, c > 0 ? c - 1 : 0, m, 0);
  return 1;
}

// ---- point and figure

CDOSNTPnF::CDOSNTPnF() : CDOSNonTime(PLOT_PNF) {}
CDOSNTPnF::~CDOSNTPnF() = default;

CPropObj* CDOSNTPnF::CreatePropObj() {
  // The axis information carries the box size to the chart's box grid.
  auto* prop = new CPropSeries;
  prop->m_pAxisInfo = new _ST_AXIS_INFO;
  return prop;
}

CDOPnF* CDOSNTPnF::Columns() {
  auto* columns = dynamic_cast<CDOPnF*>(MainPlot());
  if (!columns) throw std::invalid_argument("no point-and-figure plot");
  return columns;
}

// The parameter members return to their defaults here and are read again by LoadBaseParams.
// Clearing m_bBoxReady stops Calculate from drawing until a box has been set.
void CDOSNTPnF::Clean() {
  m_dBoxSize = 100.0;
  m_dBox = 100.0;
  m_dReversal = 3.0;
  m_nRevMethod = 1;
  m_bBoxReady = 0;
  m_nNextBar = m_nCurIndex = m_nDirection = 0;
  m_pCur = nullptr;
  m_undo = Undo{};
  CDOSNonTime::Clean();
}

int CDOSNTPnF::GetParamList(const char* name, void* list) {
  if (!name || !list) return CDrawObj::GetParamList(name, list);
  auto* out = static_cast<CStringArray*>(list);
  if (::strcasecmp(name, "RevMethod") == 0) {
    out->Add("Percent");
    out->Add("Number");
  }
  return static_cast<int>(out->GetSize());
}

// The one place where the box in use is set; it also marks the box as ready and passes it to the
// axis information when there is one.
void CDOSNTPnF::SetBox(double box) {
  m_dBox = box;
  m_bBoxReady = 1;
  if (_ST_AXIS_INFO* axis = GetAxisInfo()) axis->value[2] = m_dBox;
}

void CDOSNTPnF::LoadBaseParams(int price, int period, int method) {
  m_nRevMethod = 1;
  kve::ReadIntParam(*this, "RevMethod", m_nRevMethod);
  if (m_nRevMethod <= 0) kve::ResetIntParam(*this, "RevMethod", m_nRevMethod);
  ReadDoubleParam("BoxSize", m_dBoxSize);
  if (m_nRevMethod == 1) {
    if (m_dBoxSize <= 0 || m_dBoxSize > 10000000) {
      SetParamDef("BoxSize", "10");
      ReadDoubleParam("BoxSize", m_dBoxSize);
    }
  } else if (m_dBoxSize <= 0 || m_dBoxSize > 100) {
    SetParamDef("BoxSize", "");
    ReadDoubleParam("BoxSize", m_dBoxSize);
  }
  // On the reload path Clean has just set this to 3.0, so a reversal above 25 falls back to 3.
  const double previous = m_dReversal;
  ReadDoubleParam("Reveral", m_dReversal);
  if (m_dReversal <= 0) {
    SetParamDef("Reveral", "");
    ReadDoubleParam("Reveral", m_dReversal);
  } else if (m_dReversal > 25) {
    m_dReversal = previous;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", previous);
    SetParamDef("Reveral", text);
  }
  // With method 1 BoxSize is itself the box, in price units. Method 2 takes it as a percentage and
  // needs the bars, so Reload sets the box later through CalcPercentBox.
  if (m_nRevMethod == 1) SetBox(m_dBoxSize);
  CDOSNonTime::LoadBaseParams(price, period, method);
}

// Takes the box as a percentage of the average close: an average of 200 with BoxSize 2 gives a box
// of 4. Once set it stays until the next Clean, so bars added by Resize do not change the grid
// under columns already drawn.
void CDOSNTPnF::CalcPercentBox() {
  if (m_bBoxReady) return;
  PriceBars* bars = Bars();
  const int n = bars ? static_cast<int>(bars->GetSize()) : 0;
  if (n == 0) return;
  double sum = 0;
  const kve::BarColumns cols(*bars);
  for (int i = 0; i < n; ++i) sum += cols.Close(i);
  SetBox(sum / n * m_dBoxSize / 100);
}

inline void CDOSNTPnF::Snapshot::Take(const _ST_DODPNF& c) {
  dir = c.nDir, bar = c.nBar;
  last = c.dLast;
  prices = c.arrPrices.GetSize(), boxes = c.arrBoxes.GetSize();
}

void CDOSNTPnF::Snapshot::Restore(_ST_DODPNF& c) const {
  c.nDir = dir, c.nBar = bar;
  c.dLast = last;
  if (c.arrPrices.GetSize() > prices) c.arrPrices.SetSize(prices);
  if (c.arrBoxes.GetSize() > boxes) c.arrBoxes.SetSize(boxes);
}

// The steps and their helpers are inline, as Kagi's.
inline void CDOSNTPnF::Record(int appended) {
  if (!m_bRecord) return;
  m_undo.direction = m_nDirection;
  m_undo.appended = appended;
  m_undo.recorded = m_pCur != nullptr;
  if (m_pCur) m_undo.column.Take(*m_pCur);
}

inline _ST_DODPNF& CDOSNTPnF::NewColumn(CDOPnF* columns) {
  m_nCurIndex = static_cast<int>(columns->m_arrData.Add(_ST_DODPNF{}));
  m_pCur = &columns->m_arrData[m_nCurIndex];
  return *m_pCur;
}

inline void CDOSNTPnF::AddBoxes(double x, bool rising) {
  // A box size that is not positive would never end the walk.
  if (!(m_dBox > 0) || m_pCur->arrBoxes.IsEmpty()) return;
  // A copy, because adding boxes may move the array while the walk still uses the starting edge.
  const _ST_DODPNF_SUB last = m_pCur->arrBoxes[m_pCur->arrBoxes.GetSize() - 1];
  if (rising) {
    // Adds boxes up to and including the one that holds x. From a last box of 100-110 with a size
    // of 10, a close of 125 adds 110-120 and 120-130; in the falling branch a close of 85 adds
    // 90-100 and 80-90.
    for (double t = last.dTop; x >= t; t += m_dBox) m_pCur->arrBoxes.Add({t + m_dBox, t});
  } else {
    for (double u = last.dBottom; x < u; u -= m_dBox) m_pCur->arrBoxes.Add({u, u - m_dBox});
  }
}

// The first close opens a column with one box and no direction. Later closes stay in it until one
// differs from the last, and the sign of that difference becomes the direction.
[[gnu::always_inline]] inline void CDOSNTPnF::StartColumn(CDOPnF* columns, double x, int bar) {
  if (!m_pCur) {
    _ST_DODPNF& column = NewColumn(columns);
    column.arrBoxes.Add({x + m_dBox, x});
    column.arrPrices.Add(x);
    column.dLast = x;
    column.nBar = bar;
    // Called after the column exists, because Record marks the undo as usable only when there is a
    // current column. Undoing this bar then removes the column.
    Record(1);
    return;
  }
  Record(0);
  m_pCur->arrPrices.Add(x);
  const double diff = x - m_pCur->dLast;
  m_pCur->dLast = x;
  m_pCur->nBar = bar;
  if (std::fabs(diff) < 1e-9) return;
  m_pCur->nDir = diff > 0 ? 1 : -1;
  AddBoxes(x, m_pCur->nDir > 0);
  m_nDirection = m_pCur->nDir;
}

[[gnu::always_inline]] inline void CDOSNTPnF::StepColumn(CDOPnF* columns, double x, int bar) {
  // Once a column has a direction, dLast moves only that way, so it is the column's furthest close
  // and retreats are measured from it.
  const double diff = x - m_pCur->dLast;
  if (std::fabs(diff) < 1e-9) {
    Record(0);
    m_pCur->arrPrices.Add(x);
    return;
  }
  const int s = diff > 0 ? 1 : -1;
  // With a reversal of 3 and a box of 10, a rising column that reached 150 holds at 121, and 120
  // opens a new column.
  const double threshold = m_dReversal * m_dBox;
  const INT_PTR boxes = m_pCur->arrBoxes.GetSize();
  // The new column starts one box back from the end of this one: after rising boxes 110-120 and
  // 120-130 its first box is 110-120. The value is read now because NewColumn makes m_pCur point
  // at the new column.
  const double v = boxes > 1 ? m_pCur->arrBoxes[boxes - 2].dBottom : m_pCur->arrBoxes[0].dBottom;
  const bool rising = m_nDirection > 0;
  if (s == m_nDirection) {
    Record(0);
    m_pCur->dLast = x;
    m_pCur->nBar = bar;
    m_pCur->arrPrices.Add(x);
    const _ST_DODPNF_SUB& last = m_pCur->arrBoxes[boxes - 1];
    if (rising ? x >= last.dTop : x < last.dBottom) AddBoxes(x, rising);
    return;
  }
  Record(s != m_nDirection && std::fabs(diff) >= threshold ? 1 : 0);
  if (std::fabs(diff) < threshold) {
    // A retreat that is too small is kept in the price list, but dLast and the boxes stay, so
    // small retreats do not shift the point the reversal is measured from.
    m_pCur->arrPrices.Add(x);
    return;
  }
  _ST_DODPNF& column = NewColumn(columns);
  column.nDir = s;
  column.arrBoxes.Add({v + m_dBox, v});
  column.arrPrices.Add(x);
  column.dLast = x;
  column.nBar = bar;
  m_nDirection = s;
  AddBoxes(x, s > 0);
}

void CDOSNTPnF::CalcPnF(int end) {
  CDOPnF* columns = Columns();
  PriceBars* bars = Bars();
  if (!bars) return;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  const kve::BarColumns cols(*bars);
  const double* close = end > m_nNextBar ? cols.Column(PRICE_CLOSE) : nullptr;
  for (int d = m_nNextBar; d < end; ++d) {
    if (d >= m_nFirstValid) {
      const double x = close[d];
      m_bRecord = d == end - 1;
      // StartColumn keeps running until the column has a direction; StepColumn relies on one being
      // set and on the column having at least one box.
      if (d == m_nFirstValid || m_nDirection == 0) StartColumn(columns, x, d);
      else StepColumn(columns, x, d);
    }
    m_nNextBar = d + 1;
  }
  m_bRecord = true;
  CalcMinMax(0, end, 1);
}

int CDOSNTPnF::Calculate(int, int, int end, int full) {
  FindFirstValid(full);
  // Without a box nothing is drawn and m_nNextBar stays, so no bar is lost if the box is set
  // later.
  if (m_bBoxReady) CalcPnF(end);
  return 1;
}

int CDOSNTPnF::PrepareLastBar(int) {
  if (m_nNextBar <= 0) return 1;  // no bar processed yet: nothing to undo
  const int b = m_nNextBar - 1;
  if (!m_undo.recorded) {
    m_nNextBar = b;
    return 1;
  }
  CDOPnF* columns = Columns();
  if (m_undo.appended && columns->m_arrData.GetSize() > 0 &&
      columns->m_arrData[columns->m_arrData.GetSize() - 1].nBar == b) {
    columns->m_arrData.RemoveAt(columns->m_arrData.GetSize() - 1);
    const int count = static_cast<int>(columns->m_arrData.GetSize());
    m_nCurIndex = count > 0 ? count - 1 : 0;
    // With the first column gone there is no current column, and replaying the bar opens it anew
    // through StartColumn.
    m_pCur = count > 0 ? &columns->m_arrData[count - 1] : nullptr;
    m_nDirection = m_undo.direction;
    // The first column is gone with its bar: nothing else to restore.
    if (m_pCur && count > 0) m_undo.column.Restore(*m_pCur);
  } else {
    // The bar only extended the current column, so its boxes and prices are cut back to their
    // earlier lengths and its last close is restored.
    m_nDirection = m_undo.direction;
    if (m_pCur) m_undo.column.Restore(*m_pCur);
  }
  m_undo = Undo{};
  m_nNextBar = b;
  return 1;
}

int CDOSNTPnF::Reload() {
  CDrawObj* ref = CleanAndLoad(1);
  if (!ref) return 0;
  // Has to come between loading the parameters and calculating: it needs BoxSize and the bars, and
  // Calculate needs the box it sets.
  if (m_nRevMethod == 2) CalcPercentBox();
  if (m_bBoxReady) Calculate(-1, m_nNextBar, ref->GetDataSize(), 1);
  return 1;
}

int CDOSNTPnF::Resize(int count) {
  return ResizeStepped(count, m_nNextBar, [this](int c) { return PrepareLastBar(c); }, [] {});
}
