// The graph read-out: while the left button is held on a graph, a
// cross-hair through the cursor and a box of text lines naming the point
// under it, drawn on the chart's canvas after every repaint.
#include <cmath>
#include <cstdio>

#include "QNLog.h"
#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportGraphs.h"
#include "ReportModel.h"

using namespace platform::activex;

namespace {

constexpr int kClosePrice = 3;
// In canvas units, used both to size the box and to decide on which side of the cursor it fits.
constexpr LONG kBoxWidth = 150, kLineHeight = 15;

// Floors rather than casts, so -0.5 becomes -1 and fails the index checks; a cast would make it 0,
// the first point.
long WholePart(double v) { return static_cast<long>(std::floor(v)); }

// "%s : %10.3f": the value right-aligned in 10 characters with 3 decimals.
const char* ValueFormat() {
  // Built on the first call and kept; an empty first character marks it as not built yet.
  static char format[32] = {};
  if (!format[0]) std::snprintf(format, sizeof format, "%%s : %%%d.%df", 10, 3);
  return format;
}

}  // namespace

// Graphs are recognised by their displayed name, looked up afresh on each call. Without a name
// pointer no graph matches.
bool CReportGraphs::IsGraph(const char* key) const { return m_pGraphName && *m_pGraphName == Text(key); }

// Goes by the caption that SetAxisTitles gave the bottom axis, so changing that key in a per-trade
// graph also changes how the cursor is mapped to a trade.
bool CReportGraphs::IsTradeNumberGraph() const {
  if (!m_pCurrentChart) return false;
  return m_pCurrentChart->GetAxis().GetBottom().GetTitle().GetCaption() == Text("MSRD_REPORTMSG_0385");
}

// HideEmptySeries switches off series without points, so the first active one normally has data to
// read. Gives -1 when none is active.
int CReportGraphs::FindActiveSeries(int from) const {
  if (!m_pCurrentChart) return -1;
  for (LONG i = from < 0 ? 0 : from; i < m_pCurrentChart->GetSeriesCount(); ++i)
    if (m_pCurrentChart->GetSeries(i).GetActive()) return static_cast<int>(i);
  return -1;
}

// The mouse handlers do not draw themselves: they update the lines and repaint, and the after-draw
// event then calls DrawReadout on the finished picture.
void CReportGraphs::OnChartEvent(const ChartEvent& e) {
  switch (e.id) {
    case kChartAfterDraw: DrawReadout(); break;
    case kChartMouseDown: OnChartMouseDown(e.button, e.shift, e.x, e.y); break;
    case kChartMouseMove: OnChartMouseMove(e.shift, e.x, e.y); break;
    case kChartMouseUp: OnChartMouseUp(e.button, e.shift, e.x, e.y); break;
    default: break;
  }
}

void CReportGraphs::BeginReadout(LONG x, LONG y) {
  m_bTracking = TRUE;
  m_lines.clear();
  m_nCursorX = x;
  m_nCursorY = y;
  // BuildReadout refuses positions of 0 or less, so -1 matches no real position and the first
  // build is not skipped as a repeat.
  m_dLastPosition = -1.0;
  m_nSeries = FindActiveSeries(0);
}

void CReportGraphs::OnChartMouseDown(LONG button, LONG, LONG x, LONG y) {
  if (!m_pCurrentChart || button != kChartLeftButton) return;
  // Has to precede BuildReadout, which returns at once while m_nSeries is negative.
  BeginReadout(x, y);
  BuildReadout(x, y);
  m_pCurrentChart->Repaint();
}

void CReportGraphs::OnChartMouseMove(LONG, LONG x, LONG y) {
  if (!m_pCurrentChart || !m_bTracking) return;
  // Stored before the build, which may return early: the cross-hair follows the mouse even when
  // the lines stay the same.
  m_nCursorX = x;
  m_nCursorY = y;
  BuildReadout(x, y);
  m_pCurrentChart->Repaint();
}

void CReportGraphs::OnChartMouseUp(LONG button, LONG, LONG, LONG) {
  if (!m_pCurrentChart || button != kChartLeftButton) return;
  m_lines.clear();
  m_bTracking = FALSE;
  // The negative cursor makes DrawReadout return, so the repaint below removes the cross-hair and
  // the box.
  m_nCursorX = m_nCursorY = -1;
  m_nSeries = -1;
  m_pCurrentChart->Repaint();
}

void CReportGraphs::DrawReadout() {
  if (!m_pCurrentChart || m_nCursorX < 0 || m_nCursorY < 0) return;
  CTChart& chart = *m_pCurrentChart;
  const LONG top = chart.GetAxis().GetTop().GetPosition(), bottom = chart.GetAxis().GetBottom().GetPosition();
  const LONG right = chart.GetAxis().GetRight().GetPosition(), left = chart.GetAxis().GetLeft().GetPosition();
  const LONG x = m_nCursorX, y = m_nCursorY;
  // Nothing is drawn while the cursor is outside the area between the four axes.
  if (x < left || x > right || y < top || y > bottom) return;
  CTChartCanvas canvas = chart.GetCanvas();
  canvas.GetPen().SetColor(0);
  canvas.GetPen().SetWidth(2);
  canvas.GetPen().SetStyle(0);
  canvas.GetBrush().SetStyle(1);
  canvas.SetOption16(2);
  canvas.MoveTo(x, bottom);
  canvas.LineTo(x, top);
  canvas.MoveTo(left, y);
  canvas.LineTo(right, y);
  CTChartFont font = canvas.GetFont();
  font.SetName(m_pFontFace ? m_pFontFace->GetString() : "");
  font.SetColor(7);
  font.SetCharset(m_nCharset);
  const LONG n = static_cast<LONG>(m_lines.size());
  // The cross-hair stands without lines too; the box needs at least one.
  if (n <= 0) return;
  canvas.GetPen().SetColor(14737632);
  canvas.GetPen().SetWidth(1);
  canvas.GetPen().SetStyle(0);
  canvas.GetBrush().SetStyle(1);
  canvas.GetBrush().SetColor(15921919);
  LONG textLeft;
  // The box moves to the left of the cursor when it would pass the right axis. With the axis at
  // 600 and x at 500, 650 is too far, so it spans 350 to 495. Three lines make it reach from y + 5
  // to y + 60.
  if (right < x + kBoxWidth) {
    canvas.Rectangle(x - kBoxWidth, y + 5, x - 5, y + kLineHeight * n + 15);
    textLeft = x - kBoxWidth;
  } else {
    canvas.Rectangle(x + 5, y + 5, x + kBoxWidth, y + kLineHeight * n + 15);
    textLeft = x + 5;
  }
  for (LONG i = 0; i < n; ++i) canvas.TextOut(textLeft, y + kLineHeight * i + 5, m_lines[static_cast<std::size_t>(i)]);
}

// Replaces the lines for the point under the cursor. The early returns come before the lines are
// cleared, so a position without a point of its own keeps the previous text.
void CReportGraphs::BuildReadout(LONG x, LONG y) {
  if (m_nSeries < 0 || !m_pCurrentChart) return;
  double X = 0, Y = 0;
  int k = 0;
  const bool scatter = IsGraph("MSRD_REPORTMSG_1108") || IsGraph("MSRD_REPORTMSG_1109");
  if (scatter) {
    // X and Y go in as screen coordinates and come back as the nearest trade's figures, in
    // thousands.
    X = x;
    Y = y;
    k = FindNearestTrade(X, Y, IsGraph("MSRD_REPORTMSG_1108") ? TRUE : FALSE);
  } else {
    // Turns the cursor into a position whose whole part is a zero-based index. Trade numbers start
    // at 1, so 1.2 becomes 0.7 and index 0; the other graphs start at 0, so 2.3 becomes 2.8 and
    // index 2. Either way the nearest point is chosen.
    X = m_pCurrentChart->GetSeries(m_nSeries).XScreenToValue(x) + (IsTradeNumberGraph() ? -0.5 : 0.5);
    if (X <= 0) return;
    // Still over the same point: the lines are already right, and the model need not be asked
    // again.
    if (WholePart(X) == WholePart(m_dLastPosition)) return;
    Y = GetValueAt(X);
  }
  const CString label = GetPointLabel(X);
  // The profit graph has no point for a losing trade and the loss graph none for a winning one, so
  // such positions are passed over.
  if (IsGraph("MSRD_REPORTMSG_1102")) {
    if (Y < 0) return;
  } else if (IsGraph("MSRD_REPORTMSG_1103")) {
    if (Y > 0) return;
  }
  m_lines.clear();
  // The number shown to the user counts from 1.
  const long N = WholePart(X) + 1;
  auto number = [&](const char* key, long value) {
    CString line;
    line.Format("%s : %d", Text(key).GetString(), static_cast<int>(value));
    m_lines.push_back(line);
  };
  auto value = [&](const CString& name, double v) {
    CString line;
    line.Format(ValueFormat(), name.GetString(), v);
    m_lines.push_back(line);
  };
  auto text = [&](const char* key, const CString& t) {
    CString line;
    line.Format("%s : %s", Text(key).GetString(), t.GetString());
    m_lines.push_back(line);
  };
  // Stays true for the graphs known here. An unknown graph does not record its position, so the
  // next move builds again.
  bool stored = true;
  if (IsGraph("MSRD_REPORTMSG_1101") || IsGraph("MSRD_REPORTMSG_1102") || IsGraph("MSRD_REPORTMSG_1103") ||
      IsGraph("MSRD_REPORTMSG_1106") || IsGraph("MSRD_REPORTMSG_1107") || IsGraph("MSRD_REPORTMSG_1110")) {
    number("MSRD_REPORTMSG_0363", N);
    value(Text("MSRD_REPORTMSG_1232"), Y);
    text("MSRD_REPORTMSG_0326", label);
  } else if (IsGraph("MSRD_REPORTMSG_1104") || IsGraph("MSRD_REPORTMSG_1105") || IsGraph("MSRD_REPORTMSG_1126")) {
    const char* key = IsGraph("MSRD_REPORTMSG_1104")   ? "MSRD_REPORTMSG_0334"
                      : IsGraph("MSRD_REPORTMSG_1105") ? "MSRD_REPORTMSG_0337"
                                                       : "MSRD_REPORTMSG_0379";
    number("MSRD_REPORTMSG_0363", N);
    value(Text(key), Y);
    text("MSRD_REPORTMSG_0326", label);
  } else if (IsGraph("MSRD_REPORTMSG_1122")) {
    BuildCumulativeProfitReadout(X, Y, label);
  } else if (IsGraph("MSRD_REPORTMSG_1114") || IsGraph("MSRD_REPORTMSG_1115")) {
    // A zero amount leaves the lines empty, which makes DrawReadout show the cross-hair without a
    // box.
    if (Y != 0) {
      value(Text("MSRD_REPORTMSG_0377"), Y);
      text("MSRD_REPORTMSG_0326", label);
    }
  } else if (IsGraph("MSRD_REPORTMSG_1112")) {
    value(Text("MSRD_REPORTMSG_0365"), Y);
    text("MSRD_REPORTMSG_0326", label);
  } else if (IsGraph("MSRD_REPORTMSG_1123")) {
    text("MSRD_REPORTMSG_0357", m_pCurrentChart->GetSeries(0).GetPointLabel(WholePart(X)));
    value(Text("MSRD_REPORTMSG_0380"), Y);
  } else if (scatter) {
    number("MSRD_REPORTMSG_0363", k + 1);
    value(Text(IsGraph("MSRD_REPORTMSG_1108") ? "MSRD_REPORTMSG_0343" : "MSRD_REPORTMSG_0345"), X);
    value(Text("MSRD_REPORTMSG_0377"), Y);
  } else {
    stored = false;
  }
  if (stored) m_dLastPosition = X;
}

// Gives the value at a position in the units of the graphs: money in thousands, efficiencies in
// percent. Positions outside the trade list give 0 where a trade is needed.
double CReportGraphs::GetValueAt(double position) {
  const long i = WholePart(position);
  const auto& trades = m_pModel->GetTrades();
  // Every trade of the list has its position, the last one included.
  const CTradeRecord* trade =
      i >= 0 && i < static_cast<long>(trades.size()) ? trades[static_cast<std::size_t>(i)].get() : nullptr;
  // For graphs whose points are running results computed while drawing, the chart's own list is
  // the place to read them back.
  auto pointOf = [this, i](LONG series) {
    return m_pCurrentChart ? m_pCurrentChart->GetSeries(series).GetValueList().GetValue(i) : 0.0;
  };
  if (IsGraph("MSRD_REPORTMSG_1106")) return trade ? trade->totalEfficiency * 100 : 0;
  if (IsGraph("MSRD_REPORTMSG_1101") || IsGraph("MSRD_REPORTMSG_1102") || IsGraph("MSRD_REPORTMSG_1103"))
    return trade ? trade->netProfit / 1000 : 0;
  if (IsGraph("MSRD_REPORTMSG_1110")) return trade ? trade->runUp / 1000 : 0;
  if (IsGraph("MSRD_REPORTMSG_1107")) return trade ? trade->drawDown / 1000 : 0;
  if (IsGraph("MSRD_REPORTMSG_1104")) return trade ? trade->entryEfficiency * 100 : 0;
  if (IsGraph("MSRD_REPORTMSG_1105")) return trade ? trade->exitEfficiency * 100 : 0;
  if (IsGraph("MSRD_REPORTMSG_1122")) return trade ? trade->equity / 1000 : 0;
  if (IsGraph("MSRD_REPORTMSG_1126")) return pointOf(m_nSeries < 0 ? 0 : m_nSeries);
  if (IsGraph("MSRD_REPORTMSG_1114")) {
    // DrawMonthBars puts a month's amount into one series and 0 into the other, so a zero in the
    // first means the second has it: 0 and -3 give -3.
    const double up = pointOf(0);
    return DblIsZero(up) ? pointOf(1) : up;
  }
  if (IsGraph("MSRD_REPORTMSG_1115")) {
    const auto& months = m_pModel->GetCalendarMonthRows();
    return i >= 0 && i < static_cast<long>(months.size()) ? months[static_cast<std::size_t>(i)]->net / 1000 : 0;
  }
  if (IsGraph("MSRD_REPORTMSG_1112") || IsGraph("MSRD_REPORTMSG_1123")) return pointOf(0);
  return 0;
}

// The same index points into a different list for each kind of graph: months, calendar months,
// days or trades. An index outside its list leaves the label empty.
CString CReportGraphs::GetPointLabel(double position) {
  const long p = WholePart(position);
  CString label;
  if (IsGraph("MSRD_REPORTMSG_1114") || IsGraph("MSRD_REPORTMSG_1126")) {
    const auto& months = m_pModel->GetSummaryList(kPeriodMonthly);
    if (p >= 0 && p < static_cast<long>(months.size())) {
      label = FormatMonthLabel(months[static_cast<std::size_t>(p)]->label);
    }
  } else if (IsGraph("MSRD_REPORTMSG_1115")) {
    if (p >= 0 && p < static_cast<long>(m_pModel->GetCalendarMonthRows().size()))
      label = qnlog::FillMessageText(Text("MSRD_REPORTMSG_0361").str(), {static_cast<int>(p + 1)}).c_str();
  } else if (IsGraph("MSRD_REPORTMSG_1112")) {
    const auto& days = m_pModel->GetPeriodStatsList(kPeriodDaily);
    if (p >= 0 && p < static_cast<long>(days.size())) label = FormatDayLabel(days[static_cast<std::size_t>(p)]->label);
  } else {
    const auto& trades = m_pModel->GetTrades();
    if (p >= 0 && p < static_cast<long>(trades.size())) label = FormatDayLabel(trades[static_cast<std::size_t>(p)]->exitDate);
  }
  return label;
}

// Appends to m_lines, which BuildReadout has just cleared, and returns the total number of lines
// held. The price and average lines are left out when there is no value for them.
int CReportGraphs::BuildCumulativeProfitReadout(double position, double value, const CString& label) {
  const long whole = WholePart(position), N = whole + 1;
  CString line;
  line.Format("%s : %d", Text("MSRD_REPORTMSG_0363").GetString(), static_cast<int>(N));
  m_lines.push_back(line);
  line.Format(ValueFormat(), Text("MSRD_REPORTMSG_0378").GetString(), value);
  m_lines.push_back(line);
  const auto& trades = m_pModel->GetTrades();
  double price = 0;
  // The bounds are tested before the trade is touched, and a day without a price adds no line.
  if (whole >= 0 && whole < static_cast<long>(trades.size()) &&
      m_pModel->GetPriceAt(kClosePrice, trades[static_cast<std::size_t>(whole)]->exitDate, price)) {
    line.Format(ValueFormat(), Text("MSRD_REPORTMSG_0401").GetString(), price);
    m_lines.push_back(line);
  }
  const int m = m_pPeriod ? *m_pPeriod : 0;
  CTChartSeries average = m_pCurrentChart->GetSeries(1);
  // An average over m points starts at the m-th one, so its list lags by m - 1. With m = 5 the
  // fifth trade, index 4, reads entry 0; N >= m keeps the entry from going negative.
  if (average.GetActive() && m >= 1 && N >= m) {
    line.Format(ValueFormat(), average.GetTitle().GetString(), average.GetValueList().GetValue(whole - m + 1));
    m_lines.push_back(line);
  }
  line.Format("%s : %s", Text("MSRD_REPORTMSG_0326").GetString(), label.GetString());
  m_lines.push_back(line);
  return static_cast<int>(m_lines.size());
}
