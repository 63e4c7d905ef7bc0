// The y range of one chart over a span of its bars: the raw range by price
// style or indicator kind, the kept range of partial updates, margins,
// centring, the user's fixed range, the zero line, a configured centre, the
// user's offset and the percent range.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace {

// The margin used when a range has no height.
double ZeroFallback(double margin, double max) {
  // Keeps a flat range from having no height: a constant 50 gets a margin of 0.1, and a constant 0
  // gets 1.0.
  if (margin != 0) return margin;
  return max != 0 ? max * 0.002 : 1.0;
}

double Column(const std::vector<double>& row, size_t column) {
  // A short row reads as a missing value, so callers need one test for both cases.
  return column < row.size() ? row[column] : QN_NOVALUE;
}

}  // namespace

double CQNChart::MarginRatio() const {
  // A margin of -1e11 or less marks an area without its own setting, and the chart-wide margin
  // applies.
  if (m_pobjChartArea && m_pobjChartArea->m_dAreaVerMargin > -1e11) return m_pobjChartArea->m_dAreaVerMargin;
  return m_pMainProp ? m_pMainProp->m_dVerMargin : 0.1;
}

int CQNChart::YScaleType() const { return GetMiscInt("INDI_YSCALEMINMAX_TYPE"); }

// Works in stages whose order matters: raw range, margin or kept range, centring, the user's fixed
// range, zero line, configured centre, shift. Each stage works on the result of the one before,
// and the percent range is taken from the final limits.
void CQNChart::RecalcuMinMaxRange(int nStart, int nEnd) {
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !m_pIndicator || !m_pMainProp) return;
  CQNMainProp& main = *m_pMainProp;
  QN2::Indicator& indicator = *m_pIndicator;
  const int type = YScaleType();
  double userMax = 0, userMin = 0;
  if (type == 2) {
    userMax = std::atof(GetMiscProp("INDI_YSCALEMINMAX_USERMAXVALUE").c_str());
    userMin = std::atof(GetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE").c_str());
  }
  // The pair 0 and -1 stands for the whole series, used for scale type 1 and for callers that give
  // no end.
  if (type == 1 || nEnd < 0) nStart = 0, nEnd = -1;
  // In these modes the range on screen stays as it is while the new raw values lie strictly inside
  // it.
  const bool keep = main.m_nMouseMode == 2 || main.m_nMouseMode == 4;
  const double r = MarginRatio();
  double min = 0, max = 0;
  const std::vector<std::vector<double>>& rows = main.m_vvDerivedData;
  const int rowCount = static_cast<int>(rows.size());

  // The box of a derived style: in preview mode the automatic size the
  // records were made with, else its parameter.
  auto box = [&](int style) { return GetDerivedBoxSize(style); };
  // The lowest and highest valid volume of the series, widened by a tenth.
  auto xRangeOf = [&](const std::vector<double>& values, int first, int last) {
    // Without a valid value both limits stay 0, and DrawVolumeCurve takes equal limits as a sign
    // to draw nothing.
    main.m_dXValueMin = main.m_dXValueMax = 0;
    bool any = false;
    double lo = 0, hi = 0;
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(values.size()); ++i) {
      const double v = values[static_cast<size_t>(i)];
      if (v == QN_NOVALUE) continue;
      if (!any || v < lo) lo = v;
      if (!any || v > hi) hi = v;
      any = true;
    }
    if (!any) return;
    // Volumes from 100 to 300 give a margin of 20 and an axis from 80 to 320; a single volume
    // falls back to the share used for flat ranges.
    const double xm = ZeroFallback((hi - lo) * 0.1, hi);
    main.m_dXValueMin = lo - xm;
    main.m_dXValueMax = hi + xm;
  };

  if (m_bPriceChart) {
    const QN2::OHLCData* data = series->m_pOHLCData;
    const int style = series->m_nOHLCChartType;
    double m = 0, v = 0;
    bool raw = false;
    if (style < 10 || style > 18) {
      min = indicator.GetMinimum(nStart, nEnd);
      max = indicator.GetMaximum(nStart, nEnd);
      // A span without usable values falls back to the range of the whole series, so scrolling
      // into a gap does not lose the scale.
      if (min == QN_NOVALUE || max == QN_NOVALUE || min == QN_MAXVALUE || min > max) {
        min = indicator.GetMinimum(0, -1);
        max = indicator.GetMaximum(0, -1);
      }
      if (min != QN_NOVALUE && max != QN_NOVALUE && min != QN_MAXVALUE) {
        m_dMinValueNoMargin = min;
        m_dMaxValueNoMargin = max;
        m = (max - min) * r;
        raw = true;
      } else {
        min = max = 0;
      }
      m = ZeroFallback(m, max);
      if (data) {
        const std::vector<double>& close = data->PriceVec(0);
        // v is the close to centre on, taken near the end of the span and otherwise from the end
        // of the data; 0 means there is none and switches centring off.
        v = nEnd >= 0 ? FindValidValueForward(close, nEnd, TRUE) : QN_NOVALUE;
        if (v == QN_NOVALUE) v = FindValidValueBackward(close, static_cast<int>(close.size()) - 1, TRUE);
        if (v == QN_NOVALUE) v = 0;
      }
    } else if (style == 11) {
      // This style takes its span from the main window's start index and count, not from nStart
      // and nEnd.
      const int start = main.m_nStartXIndex, count = main.GetVisibleDataCount();
      if (start >= 0 && start < rowCount && count > 0) {
        const int last = std::min(start + count - 1, rowCount - 1);
        min = QN_MAXVALUE, max = QN_NOVALUE;
        for (int i = start; i <= last; ++i) {
          const double c = Column(rows[static_cast<size_t>(i)], 3);
          if (c == QN_NOVALUE) continue;
          min = std::min(min, c), max = std::max(max, c);
        }
        if (max == QN_NOVALUE) min = max = 0;
        v = Column(rows[static_cast<size_t>(last)], 3);
        const double b = box(11);
        // The box counts as part of the figure and once more as margin: closes from 100 to 110
        // with a box of 2 give 98 to 112 without margin and 96 to 114 with it.
        max += b, min -= b, m = b;
        m_dMinValueNoMargin = min, m_dMaxValueNoMargin = max;
        raw = true;
      }
    } else if (style == 10 || style == 12 || style == 13 || style == 14 || style == 15) {
      if (nStart >= 0 && nStart < rowCount) {
        if (nEnd < 0 || nEnd >= rowCount) nEnd = rowCount - 1;
        min = QN_MAXVALUE, max = QN_NOVALUE;
        // Rows of style 15 supply a single value in column 3, which serves as both low and high;
        // the others have the high in column 4.
        const size_t highColumn = style == 15 ? 3 : 4;
        for (int i = nStart; i <= nEnd; ++i) {
          const double lo = Column(rows[static_cast<size_t>(i)], 3), hi = Column(rows[static_cast<size_t>(i)], highColumn);
          if (lo != QN_NOVALUE) min = std::min(min, lo);
          if (hi != QN_NOVALUE) max = std::max(max, hi);
        }
        if (min == QN_MAXVALUE) min = 0;
        if (max == QN_NOVALUE) max = 0;
        if (style == 14) min -= box(14);
        m_dMinValueNoMargin = min, m_dMaxValueNoMargin = max;
        // Styles 12 and 15 get a margin in proportion to their height, the rest exactly one box.
        m = style == 12 || style == 15 ? ZeroFallback((max - min) * r, max) : box(style);
        v = Column(rows[static_cast<size_t>(nEnd)], 3);
        raw = true;
      }
    } else if (style == 16) {
      min = indicator.GetMinimum(nStart, nEnd);
      max = indicator.GetMaximum(nStart, nEnd);
      if (min == QN_MAXVALUE) min = QN_NOVALUE;
      m_dMinValueNoMargin = min, m_dMaxValueNoMargin = max;
      m = ZeroFallback((max - min) * r, max);
      raw = true;
      // The x axis covers the volumes of the whole series, so dots do not move sideways when the
      // visible span changes.
      if (data) xRangeOf(data->PriceVec(4), 0, data->GetLength() - 1);
    } else {  // 17, 18
      const int n = series->GetStepCount(style);
      if (rowCount > 0 && n >= 1 && rowCount >= n) {
        // Starts at the same row n - 1 from which DrawVolumeCurve draws, so the leading rows do
        // not stretch either axis.
        const int first = n - 1, last = rowCount - 1;
        std::vector<double> column3;
        column3.reserve(static_cast<size_t>(rowCount));
        for (const auto& row : rows) column3.push_back(Column(row, 3));
        xRangeOf(column3, first, last);
        min = indicator.GetMinimum(first, last);
        max = indicator.GetMaximum(first, last);
        m_dMinValueNoMargin = min, m_dMaxValueNoMargin = max;
        m = ZeroFallback((max - min) * r, max);
        raw = true;
      }
    }
    // The previous limits already include their margin, so none is added when they are kept.
    if (keep && min > m_dPrevMinValue && max < m_dPrevMaxValue) {
      min = m_dPrevMinValue, max = m_dPrevMaxValue;
    } else if (raw || m != 0) {
      // A margin must not push positive prices below zero: a low of 1 with a margin of 2 becomes
      // 0.5 instead of -1.
      if (min > 0 && min - m < 0)
        min /= 2;
      else
        min -= m;
      max += m;
      main.m_bRangeChanged = TRUE;
    }
    if (series->m_bCentreOnLast && v != 0 && v != QN_NOVALUE) {
      // The larger distance is used on both sides so that nothing is cut off: v = 105 in 100 to
      // 120 gives 90 to 120.
      const double d = std::max(std::fabs(max - v), std::fabs(v - min));
      min = v - d, max = v + d;
    }
  } else if (indicator.DrawRegion() == 3) {
    min = 0;
    max = indicator.GetMaximum(nStart, nEnd);
    if (max == QN_NOVALUE) max = 0;
    m_dMinValueNoMargin = 0, m_dMaxValueNoMargin = max;
    // This region always rests on zero, so only the top is compared with the kept range and only
    // the top gets a margin.
    if (!keep || max >= m_dPrevMaxValue) {
      max += max * r;
      main.m_bRangeChanged = TRUE;
    } else {
      min = m_dPrevMinValue, max = m_dPrevMaxValue;
    }
    if (min == max) max = 1.0;
  } else {
    min = indicator.GetMinimum(nStart, nEnd);
    max = indicator.GetMaximum(nStart, nEnd);
    if (min == QN_NOVALUE || max == QN_NOVALUE || min == QN_MAXVALUE || min > max) {
      min = indicator.GetMinimum(0, -1);
      max = indicator.GetMaximum(0, -1);
    }
    if (min == QN_NOVALUE || max == QN_NOVALUE || min == QN_MAXVALUE || min > max) {
      // An indicator without a single valid value is marked by QN_NOVALUE in both limits; the
      // previous limits and the percent range keep their old values.
      m_dMinValue = m_dMaxValue = QN_NOVALUE;
      return;
    }
    m_dMinValueNoMargin = min, m_dMaxValueNoMargin = max;
    if (keep && min > m_dPrevMinValue && max < m_dPrevMaxValue) {
      min = m_dPrevMinValue, max = m_dPrevMaxValue;
    } else {
      const double m = ZeroFallback((max - min) * r, max);
      if (IsPriceScale() && min > 0 && min - m < 0)
        min /= 2;
      else
        min -= m;
      max += m;
      main.m_bRangeChanged = TRUE;
    }
  }

  // Replaces everything computed so far, yet still gets the margin: 0 to 100 at a ratio of 0.1
  // becomes -10 to 110. Limits in the wrong order are ignored.
  if (type == 2 && userMin <= userMax) {
    const double d = (userMax - userMin) * r;
    min = userMin - d, max = userMax + d;
  }
  if (indicator.XAxisAsZero() && type != 2) min = 0;
  const std::string centre = GetChartProfileString(indicator.GetTitle(), "INDI_YMINMAX_CENTERVALUE");
  char* end = nullptr;
  // Only the leading whole number is read, so "50.7" centres on 50.
  const long centreValue = centre.empty() ? 0 : std::strtol(centre.c_str(), &end, 10);
  // A value that is no number centres nothing.
  if (!centre.empty() && end != centre.c_str()) {
    const double c = static_cast<double>(centreValue);
    // As with the last price, the larger distance counts: centre 50 in a range of 20 to 90 gives
    // 10 to 90.
    const double d = std::max(std::fabs(c - min), std::fabs(c - max));
    min = c - d, max = c + d;
  }
  // Added to both limits, so the user's offset moves the picture without changing its height.
  const double shift = GetYShift();
  min += shift, max += shift;
  m_dMinValue = m_dPrevMinValue = min;
  m_dMaxValue = m_dPrevMaxValue = max;

  // Percent range from the base bar's close.
  const QN2::OHLCData* data = series->m_pOHLCData;
  if (!m_bPercentScale || !data || data->GetLength() < 1) return;
  m_dPercentMin = m_dPercentMax = 0;
  const int length = data->GetLength();
  int i = 0;
  // -1 stands for the first bar, -2 for the last and -4 for the bar at a stored time; other values
  // are positions that the series turns into a data index, with the last bar used beyond the end.
  switch (main.m_nPercentChartIndex) {
    case -1: i = 0; break;
    case -2: i = length - 1; break;
    case -4: i = main.GetXIndexWithDateText(main.m_strPercentBaseTime); break;
    default:
      i = main.m_nPercentChartIndex >= length ? length - 1 : series->GetDataIndex(main.m_nPercentChartIndex);
      break;
  }
  if (i < 0 || i >= length) i = 0;
  const std::vector<double>& close = data->PriceVec(0);
  // If the base bar has no close, the search goes one way and then the other, and ends at 0 when
  // the series has none at all.
  double base = FindValidValueForward(close, i, TRUE);
  if (base == QN_NOVALUE) base = FindValidValueBackward(close, i, TRUE);
  if (base == QN_NOVALUE) base = 0;
  m_dPercentBaseValue = base;
  series->m_dPercentBase = base;
  // A zero base gives no percent range.
  const double atI = static_cast<size_t>(i) < close.size() ? close[static_cast<size_t>(i)] : 0;
  if (atI != 0 && base != 0) {
    // With a base of 50, limits of 45 and 60 become -10 and 20 percent.
    m_dPercentMin = (m_dMinValue - base) / base * 100;
    m_dPercentMax = (m_dMaxValue - base) / base * 100;
  }
}
