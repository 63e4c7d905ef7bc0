/*
 * Checks whether a value has crossed a drawing tool's line, records each hit and paints a mark for
 * it. BeginAlertCheck settles whether the tool can be checked and on which bar, AlertValues reads
 * the value there and an earlier one, and RaiseAlertOnCross compares both with the line. A cross
 * goes to RaiseAlert, which appends to the tool's m_vAlertLine; DrawAlertMarkers later paints from
 * that same list.
 */
#include "QNToolAlert.h"

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolUtil.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace qntool {

BOOL BeginAlertCheck(CQNToolBase& t, AlertTarget& target) {
  if (!t.m_bAlertEnable || !t.m_bIsAlertOn || !t.m_pMainProp || !t.m_pchartBase || !t.m_pchartBase->m_pIndicator)
    return FALSE;
  if (t.m_pchartBase->m_pIndicator->GetAttrSet() & 0x200) return FALSE;
  const CQNOhlcProp* base = t.m_pMainProp->GetOhlcProp(0);
  if (!base || !base->m_pOHLCData || t.m_nDrawType != 0) return FALSE;
  const int length = base->m_pOHLCData->GetLength();
  if (length <= 2) return FALSE;
  // With GetBarToRight at 0 and 100 bars, checking on every tick takes bar 99, the newest;
  // otherwise bar 98 is taken, the one before it.
  target.bar = length - base->m_pOHLCData->GetBarToRight() - (t.m_bAlertEveryTick ? 1 : 2);
  if (target.bar < 0) return FALSE;
  target.lines = &t.m_pchartBase->m_pIndicator->ResultLines();
  // A price chart's result lines are open, high, low and close, so 3 starts at the close.
  target.firstLine = t.m_pchartBase->m_bPriceChart ? 3 : 0;
  return TRUE;
}

BOOL AlertValues(QN2::LineData& line, int bar, double& value, double& before) {
  const std::vector<double>& v = line.ResultVector();
  if (bar < 0 || bar >= static_cast<int>(v.size())) return FALSE;
  value = v[static_cast<size_t>(bar)];
  before = FindValidValueBackward(v, bar, FALSE);
  // Both outputs may already be written when the answer is FALSE, so they count only after TRUE.
  return value != QN_NOVALUE && before != QN_NOVALUE;
}

// Uses the tool's chart, indicator and main properties unchecked; BeginAlertCheck has tested all
// three for null.
void RaiseAlert(CQNToolBase& t, int bar, time_t when, double price, double lineValue, int direction) {
  QNToolLine record;
  record.m_nDataIndex = bar;
  record.m_tTime = when;
  record.m_dPrice = price;
  record.m_dLineValue = lineValue;
  record.m_nDirection = direction;
  record.m_strMessage = LoadResString(direction ? 61396 : 61397).c_str();
  record.m_nSeqId = t.m_pchartBase->m_pIndicator->GetSeqId();
  t.m_vAlertLine.push_back(record);
  if (CWnd* owner = t.m_pMainProp->m_pNotifyWnd) {
    static const UINT message = RegisterWindowMessageA("QNCHT_ORDERLINE_SIGNALOCCURRED");
    // The record is appended before the message goes out, because the receiver gets only its
    // index.
    owner->SendMessage(message, static_cast<WPARAM>(t.m_nToolID), static_cast<LPARAM>(t.m_vAlertLine.size() - 1));
  }
  // A one-time alert switches itself off here, and BeginAlertCheck then answers FALSE.
  if (t.m_bAlertHitInvalid) t.m_bAlertEnable = FALSE;
}

void RaiseAlertOnCross(CQNToolBase& t, int bar, time_t when, double value, double before, double lineNow,
                       double lineBefore) {
  // Reaching the line counts, but starting on it does not. With the line at 100, going from 99 to
  // 100 raises an upward alert, while going from 100 to 101 raises none.
  if (value >= lineNow && before < lineBefore)
    RaiseAlert(t, bar, when, value, lineNow, 1);
  else if (value <= lineNow && before > lineBefore)
    RaiseAlert(t, bar, when, value, lineNow, 0);
}

namespace {
template <typename T>
T Entry(const std::vector<T>& table, size_t i, T fallback) {
  return i < table.size() ? table[i] : fallback;
}
}  // namespace

void DrawAlertMarkers(CDC* dc, CQNToolBase& t) {
  if (t.m_vAlertLine.empty() || !t.m_pchartBase || !t.m_pMainProp) return;
  const CQNMainProp& mp = *t.m_pMainProp;
  const CQNOhlcProp* series = t.m_pchartBase->GetOhlcProp();
  if (!series) return;
  for (const QNToolLine& record : t.m_vAlertLine) {
    const bool up = record.m_nDirection == 1;
    const COLORREF colour = Entry<COLORREF>(mp.m_vnColor, up ? 45 : 46, 0);
    const int step = Entry<int>(mp.m_vnWidth, up ? 20 : 21, 1);
    const int shape = Entry<int>(mp.m_vnLineType, up ? 20 : 21, 0);
    const int s = step * 3 + t.m_nMarkSize;
    const int slot = series->GetXIndex(record.m_nDataIndex);
    // A record whose bar has no slot gets INT_MIN and is skipped below.
    const int x = slot < 0 ? INT_MIN : PixelX(t, slot), y = PixelY(t, record.m_dLineValue);
    if (x == INT_MIN || y == INT_MIN) continue;
    CBrush brush(colour);
    CPen pen(PS_SOLID, mp.GetPrintScaledValue(1, dc), mp.GetPrintColor(dc, colour));
    CBrush* previousBrush = dc->SelectObject(&brush);
    CPen* previousPen = dc->SelectObject(&pen);
    // Upward marks hang below the line value and downward marks stand above it, a third of their
    // size away: for s = 12 they cover y + 4 to y + 16, or y - 16 to y - 4.
    const CRect r = up ? CRect(x - s / 2, y + s / 3, x + s / 2, y + s / 3 + s)
                       : CRect(x - s / 2, y - s / 3 - s, x + s / 2, y - s / 3);
    switch (shape) {
      case 0: DrawArrowBox(dc, r.left, r.top, r.right, r.bottom, up ? 0 : 1); break;
      case 1: DrawTriangleOutline(dc, r.left, r.top, r.right, r.bottom, up ? TRUE : FALSE); break;
      case 2: dc->Ellipse(r.left, r.top, r.right, r.bottom); break;
      case 3: dc->Rectangle(r.left, r.top, r.right, r.bottom); break;
      default: break;
    }
    // The old pen and brush go back before the local ones are destroyed at the end of this pass.
    dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
  }
}

}  // namespace qntool
