// The drawings a formula made with its trend-line and text functions,
// drawn on a chart with one temporary trend line and one temporary text
// tool that never join the chart's tool list.
#include "DrawRecords.h"
#include "Indicator.h"
#include "QNChart.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolLine.h"
#include "QNToolText.h"

namespace {

// Codes 2 to 5 select the dashed and dotted pens. Any other code, including 0, 1 and negative
// values, falls back to a solid line, so an unknown style still draws something.
int PenStyleOfCode(int code) {
  switch (code) {
    case 2: return PS_DASH;
    case 3: return PS_DOT;
    case 4: return PS_DASHDOT;
    case 5: return PS_DASHDOTDOT;
    default: return PS_SOLID;
  }
}

}  // namespace

// Records give bar indexes of the series that m_pIndicator belongs to, while the tools want chart
// slots, so each bar goes through GetXIndex first. Nothing is drawn without that series.
void CQNChart::DrawFormulaDrawings(QN2::Indicator* source, CDC* dc) {
  if (!source || !dc || !m_pMainProp || !m_pIndicator) return;
  CQNOhlcProp* series = m_pMainProp->GetOhlcProp(m_pIndicator->GetOhlcId());
  if (!series) return;
  const std::vector<QN2::ST_TRENDLINE>& lines = source->GetTLVec();
  if (!lines.empty()) {
    CQNToolLine line;
    // The temporary tool is on no list, so its links to the chart and the main window data must be
    // set here before ReDraw uses them.
    line.m_pMainProp = m_pMainProp;
    line.m_pchartBase = this;
    for (const QN2::ST_TRENDLINE& r : lines) {
      int begin = r.beginBar, end = r.endBar;
      if (begin < 0 && end < 0) continue;
      // One missing bar borrows the other: begin -1 and end 12 become 12 and 12, a vertical line
      // between the two values.
      if (begin < 0) begin = end;
      if (end < 0) end = begin;
      const int s = series->GetXIndex(begin), e = series->GetXIndex(end);
      if (s < 0 || e < 0) continue;
      line.SetStartValue(s, r.beginValue);
      line.SetEndValue(e, r.endValue);
      line.m_bIsLeftExtend = r.extendLeft != 0;
      line.m_bIsRightExtend = r.extendRight != 0;
      line.m_nWidth = r.size < 1 ? 1 : r.size;
      line.m_nStyle = PenStyleOfCode(r.style);
      line.m_crOutline = static_cast<COLORREF>(r.color);
      line.ReDraw(dc, 0);
    }
  }
  const std::vector<QN2::ST_DRAWTEXT>& texts = source->GetTEXTVec();
  if (!texts.empty()) {
    CQNToolText text;
    text.m_pMainProp = m_pMainProp;
    text.m_pchartBase = this;
    for (const QN2::ST_DRAWTEXT& r : texts) {
      if (r.bar < 0) continue;
      const int slot = series->GetXIndex(r.bar);
      if (slot < 0) continue;
      // A text has one anchor, so the start value alone places it.
      text.SetStartValue(slot, r.value);
      text.m_font.m_crColor = static_cast<COLORREF>(r.color);
      text.m_strText = r.text.c_str();
      text.m_nHorzAlign = r.horizontalStyle;
      text.m_nVertAlign = r.verticalStyle;
      text.ReDraw(dc, 0);
    }
  }
}
