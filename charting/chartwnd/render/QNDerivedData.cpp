// Derived records of the base series: the columns of point and figure, the
// lines of kagi and new price, the bricks of renko, the legs of the swing
// chart, the turning points of the line chart and the moving averages of
// the two volume curves. Every generation empties the main property's list
// and fills it again from the first bar; value 0 of a record is a bar time
// and value 1 that bar's data index.
#include <algorithm>
#include <cmath>
#include <deque>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolAutoLine.h"
#include "QNToolBase.h"

namespace {

using Record = std::vector<double>;

// QN_NOVALUE marks a bar without a price. The generators test each value with this before using
// it, since the marker would otherwise enter sums and comparisons as a number.
bool Valid(double v) { return v != QN_NOVALUE; }

double TimeAt(const std::vector<int32_t>& times, size_t i) { return i < times.size() ? times[i] : 0.0; }

}  // namespace

// ---- entry ----

void CQNChart::GenerateChartData() {
  // Rebuilds everything derived for this chart: the records of the base style, the auto line, then
  // the charts scaled on this one. The main chart's style is the trend type under a time-based
  // price style, else the price style itself. Without a base series it returns before the later
  // steps too.
  if (m_bMainChart) {
    CQNOhlcProp* base = m_pMainProp ? m_pMainProp->GetOhlcProp(0) : nullptr;
    if (!base) return;
    const int style = IsTimeSeriesChartType(base->m_nOHLCChartType) ? base->m_nTrendType : base->m_nOHLCChartType;
    switch (style) {
      case 10: GenerateKagiData(base->GetCalcuParam(10)); break;
      case 11: GenerateRenkoData(base->GetCalcuParam(11)); break;
      case 12: GenerateNewPriceData(base->GetStepCount(12)); break;
      case 13: GenerateSwingData(); break;
      case 14: GeneratePnfData(base->GetStepCount(14), base->GetCalcuParam(14)); break;
      case 15: GenerateLineChartData(base->GetCalcuParam(15)); break;
      case 17: GenerateCumulativeVolumeData(base->GetStepCount(17)); break;
      case 18: GenerateCounterClockwiseData(base->GetStepCount(18)); break;
      default: break;
    }
  } else if (IsIchimokuChart()) {
    CalcIchimokuTurns();
  }
  // The price chart's own auto line labels the swings while the setting is
  // on, with the counts of chart options 106 (before) and 105 (after); a
  // chart whose setting is off gives its tool up.
  if (m_bPriceChart && m_pMainProp && m_pMainProp->m_bShowHighLowPoint) {
    // The tool is created once and kept; its value index, colour and owner are set only then. The
    // two counts are read again on each call, so a changed option takes effect at the next
    // generation.
    if (!m_ptoolAuto && (m_ptoolAuto = CQNMainProp::CreateTool(140, -1)) != nullptr) {
      m_ptoolAuto->m_nValueIndex = 3;
      m_ptoolAuto->m_pMainProp = m_pMainProp;
      if (m_pMainProp->m_vnColor.size() > 2) m_ptoolAuto->m_font.m_crColor = m_pMainProp->m_vnColor[2];
      m_ptoolAuto->m_pchartBase = this;
      m_ptoolAuto->m_nToolExtra = 0;
    }
    if (auto* autoLine = dynamic_cast<CQNToolAutoLine*>(m_ptoolAuto)) {
      autoLine->m_nAutoConvPrevCnt = m_pMainProp->Option(106);
      autoLine->m_nAutoConvNextCnt = m_pMainProp->Option(105);
      autoLine->m_bIsLabelMode = TRUE;
      autoLine->Recalculate();
    }
  } else if (m_ptoolAuto) {
    delete m_ptoolAuto;
    m_ptoolAuto = nullptr;
  }
  if (m_pobjChartArea) {
    // The children are collected first and generated afterwards, so the recursive calls do not run
    // inside a loop over the area's own chart list.
    std::vector<CQNChart*> children;
    for (CQNChart* chart : m_pobjChartArea->m_aptrChart)
      if (chart != this && chart->m_nYScaleType == 4 && chart->m_pchartScaleBase == this) children.push_back(chart);
    for (CQNChart* child : children) child->GenerateChartData();
  }
}

// ---- box size ----

double CQNChart::GetDerivedBoxSize(int style) const {
  // Has to return the size the records were built with: under option 502 that is the one
  // ResolveBoxSize left in the main property, otherwise the stored parameter.
  if (m_pMainProp && m_pMainProp->Option(502)) return m_pMainProp->m_dDerivedBoxSize;
  const CQNOhlcProp* series = GetOhlcProp();
  return series ? series->GetCalcuParam(style) : 0.0;
}

// Settles the box size before a generation. A given size is kept unless it is 0 or below, was
// remembered for another symbol or period, or fails the bounds check; then the automatic size
// replaces it and is stored in the series. FALSE means no usable price range, and size is left as
// passed in.
BOOL CQNChart::ResolveBoxSize(CQNOhlcProp& series, int style, double& size, BOOL boundsCheck) {
  const QN2::OHLCData* data = series.m_pOHLCData;
  if (!data || !m_pIndicator || !m_pMainProp) return FALSE;
  const int length = data->GetALength(), right = data->GetBarToRight();
  // The range starts 300 bars before the right-hand offset: with 1000 bars and an offset of 50,
  // first is 1000 - 350 = 650. Shorter data starts at bar 0.
  const int first = right + 300 < length ? length - (right + 300) : 0;
  const double lo = m_pIndicator->GetMinimum(first, -1), hi = m_pIndicator->GetMaximum(first, -1);
  if (!Valid(lo) || !Valid(hi) || lo == QN_MAXVALUE) return FALSE;
  const QN2::SymbolInfo& symbol = data->GetSymbolInfo();
  const double m = symbol.priceScale > 0 ? symbol.minMove / symbol.priceScale : 0.0;
  const double range = hi - lo;
  // The automatic size is a rounded share of the price range, but not below m, the smallest price
  // move of the symbol.
  double automatic = RoundToNiceStep(range * m_pMainProp->m_dAutoBoxRatio);
  if (automatic < m) automatic = m;

  if (m_pMainProp->Option(502)) {
    // Preview mode: one automatic size for the records, their painters and
    // the y range; the stored parameter is left alone.
    size = RoundToNiceStep(range * m_pMainProp->m_dAutoBoxRatio);
    m_pMainProp->m_dDerivedBoxSize = size;
    return TRUE;
  }
  if (size <= 0) {
    size = automatic;
    // A size fitted to one symbol or period rarely suits another, so a change of either discards
    // it. An empty m_strParamSymbol means no source was remembered yet, and the size is kept;
    // period type 7 is exempt as well.
    series.m_mapCalcuParam[style] = size;
  } else if (!series.m_strParamSymbol.empty() && series.m_nParamPeriodType != 7 &&
             (data->GetSymbolCode() != series.m_strParamSymbol ||
              static_cast<int>(data->GetPeriodType()) != series.m_nParamPeriodType)) {
    size = automatic;
    series.m_mapCalcuParam[style] = size;
  }
  if (boundsCheck) {
    const double stored = series.GetCalcuParam(style);
    // Rejects a stored size below one price move or above five times the range. With a range of
    // 20, anything over 100 is replaced.
    if (stored < m || stored > range * 5) {
      size = automatic;
      series.m_mapCalcuParam[style] = size;
    }
  }
  return TRUE;
}

// Called after a generation, so that the next ResolveBoxSize can tell whether the stored size was
// made for the same symbol and period.
void CQNChart::RememberParamSource(CQNOhlcProp& series) const {
  if (!series.m_pOHLCData) return;
  series.m_strParamSymbol = series.m_pOHLCData->GetSymbolCode();
  series.m_nParamPeriodType = static_cast<int>(series.m_pOHLCData->GetPeriodType());
}

// Common start of the box styles. The caller must have checked the series data and the main
// property, which are used here untested. The old records are cleared only once a size is
// resolved, so a failure before that leaves them in place.
BOOL CQNChart::BeginBoxStyle(CQNOhlcProp& series, int style, BOOL boundsCheck, double& size,
                             const std::vector<double>*& close, const std::vector<int32_t>*& time) {
  close = &series.m_pOHLCData->PriceVec(0);
  time = &series.m_pOHLCData->TimeVec();
  if (close->empty() || !ResolveBoxSize(series, style, size, boundsCheck)) return FALSE;
  m_pMainProp->m_vvDerivedData.clear();
  // A size of 0 or below (or no number) never loops or divides.
  return size > 0;
}

// ---- point and figure ----

BOOL CQNChart::GeneratePnfData(int reversalBoxes, double boxSize) {
  // Each record is time, index, direction (1 rising), bottom, top and number of boxes. Only closes
  // are used, and a column turns when a close moves reversalBoxes whole boxes back from its end.
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  if (reversalBoxes <= 0) {
    reversalBoxes = 3;
    series->m_mapStepCount[14] = 3;
  }
  double x = boxSize;
  const std::vector<double>* close = nullptr;
  const std::vector<int32_t>* time = nullptr;
  if (!BeginBoxStyle(*series, 14, TRUE, x, close, time)) return FALSE;
  const std::vector<double>& c = *close;
  const std::vector<int32_t>& t = *time;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;
  const double reversal = x * reversalBoxes;

  size_t i = 0;
  while (i < c.size() && !Valid(c[i])) ++i;
  if (i == c.size()) return TRUE;
  // Lowers a positive first close to a multiple of the box so that columns line up on a grid: 103
  // with a box of 2 gives 103 - 1 = 102.
  const double g = c[i] - std::fmod(c[i], x);

  // The column in progress: its direction, fixed end, running candidate
  // (top of a rising, bottom of a falling column) and first bar.
  bool rising = false, started = false;
  double e = g, candidate = 0;
  size_t start = 0;
  for (; i < c.size(); ++i) {
    const double v = c[i];
    if (!Valid(v)) continue;
    // The first direction needs a full reversal distance from g. With g = 102, a box of 2 and 3
    // boxes, that is a close of 108 or more, or 96 or less.
    if (v <= g - reversal || v >= g + reversal) {
      rising = v >= g + reversal;
      candidate = v;
      start = i;
      started = true;
      break;
    }
  }
  if (!started) return TRUE;

  auto column = [&]() -> Record {
    if (rising) {
      const double n = std::floor((candidate - e) / x);
      return {TimeAt(t, start), static_cast<double>(start), 1, e, e + n * x, n};
    }
    const double n = std::floor((e - candidate) / x);
    return {TimeAt(t, start), static_cast<double>(start), 0, e - n * x, e, n};
  };
  for (++i; i < c.size(); ++i) {
    const double v = c[i];
    if (!Valid(v)) continue;
    if (rising) {
      candidate = std::max(candidate, v);
      // Only whole boxes count for the column's end. From e = 102 a candidate of 109 gives floor(7
      // / 2) = 3 boxes and a top of 108, so a close of 102 or less turns the column.
      const double top = e + std::floor((candidate - e) / x) * x;
      if (v <= top - reversal) {
        rows.push_back(column());
        // The new column is fixed at the old one's boxed end, not at the raw extreme, which keeps
        // both on the grid. The record must be pushed first, because column() reads these same
        // variables.
        rising = false, e = top, candidate = v, start = i;
      }
    } else {
      candidate = std::min(candidate, v);
      const double bottom = e - std::floor((e - candidate) / x) * x;
      if (v >= bottom + reversal) {
        rows.push_back(column());
        rising = true, e = bottom, candidate = v, start = i;
      }
    }
  }
  // The loop pushes a column only when it turns, so the last one is still open here and is added
  // by hand. If no column has turned, the list stays empty.
  if (!rows.empty()) {
    const double lastStart = rows.back()[1];
    if (lastStart < static_cast<double>(c.size() - 1) && lastStart < static_cast<double>(start))
      rows.push_back(column());
  }
  RememberParamSource(*series);
  return TRUE;
}

// ---- kagi ----

BOOL CQNChart::GenerateKagiData(double reversal) {
  // Follows the closes with a line that turns when the price moves back by more than x. A record's
  // last two values are the line's lower and upper end.
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  double x = reversal;
  const std::vector<double>* close = nullptr;
  const std::vector<int32_t>* time = nullptr;
  if (!BeginBoxStyle(*series, 10, FALSE, x, close, time)) return FALSE;
  const std::vector<double>& c = *close;
  const std::vector<int32_t>& t = *time;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;

  const double f = FindValidValueForward(c, 0, TRUE);
  if (!Valid(f)) {
    RememberParamSource(*series);
    return TRUE;
  }
  // low and high cover the line in progress, prevLow and prevHigh the one before it. A rising line
  // starts at the previous low, a falling one at the previous high.
  double low = f, high = f, prevLow = f, prevHigh = f;
  double startTime = TimeAt(t, 0), startIndex = 0;
  bool rising = true;
  for (size_t i = 0; i < c.size(); ++i)
    if (Valid(c[i]) && c[i] != f) {
      rising = c[i] > f;
      startTime = TimeAt(t, i);
      break;
    }
  auto line = [&]() -> Record {
    return rising ? Record{startTime, startIndex, 1, prevLow, high} : Record{startTime, startIndex, 0, low, prevHigh};
  };
  for (size_t i = 1; i < c.size(); ++i) {
    const double v = c[i];
    if (!Valid(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
    // The move must exceed x, not just equal it. With x = 3 and closes 100, 105, 103, 98, the 103
    // is only 2 below the high, while 98 is 7 below and closes a rising line from 100 to 105.
    if ((rising && high - v > x) || (!rising && v - low > x)) {
      rows.push_back(line());
      prevLow = low, prevHigh = high;
      low = high = v;
      rising = !rising;
      startTime = TimeAt(t, i), startIndex = static_cast<double>(i);
    }
  }
  // The line in progress is added as well, so data with a valid close gives at least one record,
  // even when the price does not move.
  rows.push_back(line());
  RememberParamSource(*series);
  return TRUE;
}

// ---- renko ----

BOOL CQNChart::GenerateRenkoData(double brickSize) {
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  double x = brickSize;
  const std::vector<double>* close = nullptr;
  const std::vector<int32_t>* time = nullptr;
  if (!BeginBoxStyle(*series, 11, TRUE, x, close, time)) return FALSE;
  const std::vector<double>& c = *close;
  const std::vector<int32_t>& t = *time;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;

  // b is the top of the last brick, or the first close before there is one. Value 3 of a record is
  // the brick's lower edge; its height is the box size, which is not stored.
  double b = FindValidValueForward(c, 0, TRUE);
  if (Valid(b)) {
    for (size_t i = 0; i < c.size(); ++i) {
      const double v = c[i];
      if (!Valid(v)) continue;
      const double when = TimeAt(t, i), index = static_cast<double>(i);
      // A brick too small to move the level at this price makes no brick
      // rather than looping forever.
      if (v >= b + x) {
        while (b + x <= v && b + x != b) {
          // One close can make several bricks, all with the same time and index. With x = 2 and b
          // = 100, a close of 105 gives bricks from 100 and 102 and leaves b at 104.
          rows.push_back({when, index, 1, b});
          b += x;
        }
      } else if (v <= b - 2 * x) {
        // Falling needs two box sizes because b is the top of the last brick and the new brick
        // goes below its bottom. After b = 104, a close of 100 adds the brick 100 to 102, and b
        // becomes 102.
        while (v <= b - 2 * x && b - x != b) {
          rows.push_back({when, index, 0, b - 2 * x});
          b -= x;
        }
      }
    }
  }
  RememberParamSource(*series);
  return TRUE;
}

// ---- new price ----

BOOL CQNChart::GenerateNewPriceData(int lineCount) {
  // Adds a line for each close beyond the last line's end and turns only when a close breaks the
  // whole span of the last lineCount lines. Records end with the line's lower and upper price.
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  if (lineCount <= 0) {
    lineCount = 3;
    series->m_mapStepCount[12] = 3;
  }
  const std::vector<double>& c = series->m_pOHLCData->PriceVec(0);
  const std::vector<int32_t>& t = series->m_pOHLCData->TimeVec();
  if (c.size() < 2) return FALSE;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;
  rows.clear();

  const size_t n = static_cast<size_t>(lineCount);
  size_t i = 1;
  double lo = 0, hi = 0;
  bool rising = false;
  // Start prices of the latest lines, oldest first: the front is the price that must be broken to
  // turn, the back is where a line in the other direction begins.
  std::deque<double> history;
  for (; i < c.size(); ++i) {
    const double p = FindValidValueBackward(c, static_cast<int>(i), FALSE);
    const double v = c[i];
    if (!Valid(p) || !Valid(v) || v == p) continue;
    rising = v > p;
    lo = rising ? p : v;
    hi = rising ? v : p;
    rows.push_back({TimeAt(t, i), static_cast<double>(i), rising ? 1.0 : 0.0, lo, hi});
    history = {p};
    break;
  }
  if (rows.empty()) return FALSE;

  for (++i; i < c.size(); ++i) {
    const double v = c[i];
    if (!Valid(v)) continue;
    const double when = TimeAt(t, i), index = static_cast<double>(i);
    // With three lines and closes 100, 102, 104, 106, 108, history is 102, 104, 106. A close of
    // 101 is below 102, so a falling line from 106 to 101 is added.
    if (rising && v < history.front()) {
      const double end = history.back();
      rows.push_back({when, index, 0, v, end});
      const double previousHigh = hi;
      hi = end, lo = v, rising = false;
      // The old extreme goes in before the new line's start, so an early turn back has to pass the
      // old extreme. With a line count of 1 there is room for the start only.
      history = n > 1 ? std::deque<double>{previousHigh, hi} : std::deque<double>{hi};
    } else if (!rising && v > history.front()) {
      const double end = history.back();
      rows.push_back({when, index, 1, end, v});
      const double previousLow = lo;
      lo = end, hi = v, rising = true;
      history = n > 1 ? std::deque<double>{previousLow, lo} : std::deque<double>{lo};
    } else if (rising && v > hi) {
      rows.push_back({when, index, 1, hi, v});
      // Dropping the oldest start before adding one keeps at most n entries, which moves the
      // turning price along with the trend.
      if (history.size() >= n) history.pop_front();
      history.push_back(hi);
      hi = v;
    } else if (!rising && v < lo) {
      rows.push_back({when, index, 0, v, lo});
      if (history.size() >= n) history.pop_front();
      history.push_back(lo);
      lo = v;
    }
  }

  m_dTurnPrice = QN_NOVALUE;
  m_nTurnIndex = -1;
  if (GetMiscInt("INDI_ISHIDETURNPRICE") == 0) {
    const int count = static_cast<int>(rows.size());
    // Steps back to the last line that runs against its successor; the lines after k form the
    // current run.
    int k = count - 2;
    while (k >= 0 && rows[static_cast<size_t>(k)][2] == rows[static_cast<size_t>(k + 1)][2]) --k;
    if (k > 0) {
      const int run = count - k - 1;
      const int stored = series->GetStepCount(12);
      // Takes the line stored places from the end, or the first of the run if the run is shorter.
      // With 10 records and 3 stored, a run of 5 gives index 7 and a run of 2 gives index 8.
      m_nTurnIndex = stored < run ? count - stored : count - run;
      if (m_nTurnIndex >= 0 && m_nTurnIndex < count) {
        const Record& turn = rows[static_cast<size_t>(m_nTurnIndex)];
        // The price is the end where the line began: the upper one for a falling line, the lower
        // one for a rising line.
        m_dTurnPrice = turn[2] == 0 ? turn[4] : turn[3];
      } else {
        m_nTurnIndex = -1;
      }
    }
  }
  return TRUE;
}

// ---- swing ----

BOOL CQNChart::GenerateSwingData() {
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  const std::vector<double>& h = series->m_pOHLCData->PriceVec(2);
  const std::vector<double>& l = series->m_pOHLCData->PriceVec(3);
  const std::vector<int32_t>& t = series->m_pOHLCData->TimeVec();
  if (h.empty()) return FALSE;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;
  rows.clear();
  int direction = 0;
  double extreme = 0;
  const size_t count = std::min(h.size(), l.size());
  for (size_t i = 1; i < count; ++i) {
    if (!Valid(h[i]) || !Valid(l[i])) continue;
    const double ph = GetPrevHighest(h, static_cast<int>(i), 1), pl = GetPrevLowest(l, static_cast<int>(i), 1);
    if (!Valid(ph) || !Valid(pl)) continue;
    // Both high and low must move the same way. Inside and outside bars are neither, so they
    // cannot start or turn a leg, though a new extreme still extends the current one.
    const bool lower = ph > h[i] && pl > l[i], higher = ph < h[i] && pl < l[i];
    const double when = TimeAt(t, i), index = static_cast<double>(i);
    if (direction == 0) {
      if (lower) {
        rows.push_back({when, index, 0, l[i], h[i]});
        direction = -1, extreme = l[i];
      } else if (higher) {
        rows.push_back({when, index, 1, l[i], h[i]});
        direction = 1, extreme = h[i];
      }
    } else if (direction > 0) {
      if (lower && l[i] < extreme) {
        // The new leg starts at the old leg's extreme, not at this bar's high, so the legs join.
        // After a high of 13, a lower bar of 12 to 10 gives a leg from 13 to 10.
        rows.push_back({when, index, 0, l[i], extreme});
        direction = -1, extreme = l[i];
      } else if (h[i] > extreme) {
        // Only the price end moves; time and index stay those of the bar that opened the leg.
        rows.back()[4] = h[i];
        extreme = h[i];
      }
    } else {
      if (higher && h[i] > extreme) {
        rows.push_back({when, index, 1, extreme, h[i]});
        direction = 1, extreme = h[i];
      } else if (l[i] < extreme) {
        rows.back()[3] = l[i];
        extreme = l[i];
      }
    }
  }
  return TRUE;
}

// ---- line chart ----

BOOL CQNChart::GenerateLineChartData(double percent) {
  // Cleared before the checks, so a failed call leaves no records of an earlier style behind.
  if (m_pMainProp) m_pMainProp->m_vvDerivedData.clear();
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  if (percent <= 0) {
    const int period = static_cast<int>(series->m_pOHLCData->GetPeriodType());
    percent = period == 5 || period == 6 ? 0.1 : 1.0;
    series->m_mapCalcuParam[15] = percent;
  }
  const std::vector<double>& c = series->m_pOHLCData->PriceVec(0);
  const std::vector<int32_t>& t = series->m_pOHLCData->TimeVec();
  if (c.empty()) return FALSE;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;

  size_t i = 0;
  while (i < c.size() && !Valid(c[i])) ++i;
  if (i < c.size()) {
    double r = c[i];
    int direction = 0;
    // The first valid close is the reference, never a record itself.
    for (++i; i < c.size(); ++i) {
      const double v = c[i];
      if (!Valid(v)) continue;
      // The threshold is a percentage of the last turning price and moves with it: 1 percent of
      // 103 is 1.03, so a rise to 103 turns at a close of 101.97 or less.
      const double q = r * percent / 100;
      const double when = TimeAt(t, i), index = static_cast<double>(i);
      if (direction == 0) {
        if (std::fabs(v - r) >= q) {
          rows.push_back({when, index, v > r ? 1.0 : 0.0, v});
          direction = v > r ? 1 : -1;
          r = v;
        }
      } else if (direction > 0) {
        if (v > r) {
          // The whole record is replaced, so its time and index move to the bar of the new
          // extreme.
          rows.back() = {when, index, 1, v};
          r = v;
        } else if (v <= r - q) {
          rows.push_back({when, index, 0, v});
          direction = -1, r = v;
        }
      } else {
        if (v < r) {
          rows.back() = {when, index, 0, v};
          r = v;
        } else if (v >= r + q) {
          rows.push_back({when, index, 1, v});
          direction = 1, r = v;
        }
      }
    }
  }
  // A single turning point makes no line, so it is dropped.
  if (rows.size() < 2) {
    rows.clear();
  } else {
    for (Record& row : rows) row.resize(5, 0.0);
    rows[0][4] = 1.0;
    const double first = std::fabs(rows[1][3] - rows[0][3]);
    // Value 4 is a leg's length relative to the first: turning points 100, 110, 105 give 1, 1 and
    // 0.5. If the first leg has no length, the later values stay 0 and nothing is divided by it.
    if (first > 0)
      for (size_t k = 1; k < rows.size(); ++k) rows[k][4] = std::fabs(rows[k][3] - rows[k - 1][3]) / first;
  }
  RememberParamSource(*series);
  return TRUE;
}

// ---- volume curves ----

BOOL CQNChart::GenerateCounterClockwiseData(int period) { return GenerateCurveData(period, 18); }

// Both curves share one routine; style 18 averages close and volume over the window, while style
// 17 averages the close only and lets the volume add up.
BOOL CQNChart::GenerateCumulativeVolumeData(int period) { return GenerateCurveData(period, 17); }

BOOL CQNChart::GenerateCurveData(int period, int style) {
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pMainProp) return FALSE;
  if (period <= 0) {
    period = 20;
    series->m_mapStepCount[style] = 20;
  }
  const std::vector<double>& c = series->m_pOHLCData->PriceVec(0);
  const std::vector<double>& v = series->m_pOHLCData->PriceVec(4);
  const std::vector<int32_t>& t = series->m_pOHLCData->TimeVec();
  // The signed casts matter: with no closes, size() - 1 would wrap to a huge unsigned number and
  // pass the test.
  if (!(static_cast<long>(period) < static_cast<long>(c.size()) - 1)) return FALSE;
  std::vector<Record>& rows = m_pMainProp->m_vvDerivedData;
  rows.clear();
  const size_t count = std::min(c.size(), v.size());
  // A bar lacking close or volume is left out of both sums, so the window counts bars that have
  // both, not calendar bars.
  auto both = [&](size_t i) { return Valid(c[i]) && Valid(v[i]); };
  double sc = 0, sv = 0;
  long k = 0;
  size_t first = count;
  for (size_t i = 0; i < count; ++i) {
    if (!both(i)) continue;
    if (first == count) first = i;
    sc += c[i];
    sv += v[i];
    ++k;
    if (k < period) continue;
    if (k > period) {
      // Removes the oldest bar from the window. With a period of 3, closes 10, 11, 12 sum to 33
      // and average 11; when 13 arrives, the 10 goes and 36 / 3 gives 12.
      sc -= c[first];
      // Under style 17 nothing is taken off, so sv is the total volume since the first usable bar,
      // including the bars before the first record.
      if (style == 18) sv -= v[first];
      size_t next = first + 1;
      while (next < count - 1 && !both(next)) ++next;
      // first moves on to the next usable bar, because only bars that entered the sums may be
      // subtracted later; the limit keeps it inside both vectors.
      first = std::min(next, count - 1);
    }
    rows.push_back({TimeAt(t, i), static_cast<double>(i), sc / period, style == 18 ? sv / period : sv});
  }
  return TRUE;
}
