// What the mouse shows over the chart window: the cursor that tells what a
// click would do, hover tips (values under the mouse, strategy signals,
// tools, the owner of an axis), the data window fed with the bar under the
// mouse and the axis labels of the data line. Nothing here changes the
// chart's data or rebuilds its image.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNFont.h"
#include "QNInfoWnd.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "Strategy.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

namespace {

// These kinds get cursor 14058, the arrow with the letter A, when OnSetCursor finds a tool under
// the mouse; other kinds get 14018.
bool IsToolKindWithLetter(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 8; }

// The string of a signal kind in the signal tip; 0 for kinds without one.
UINT SignalKindString(int kind) {
  // The two ranges of kinds sit next to each other in the string table: kinds 0 to 10 give 61125
  // to 61135, and 200 to 206 go on at 61136 to 61142. A longer first range would run into the
  // second.
  if (kind >= 0 && kind <= 10) return 61125 + static_cast<UINT>(kind);
  if (kind >= 200 && kind <= 206) return 61136 + static_cast<UINT>(kind - 200);
  return 0;
}

// Writes c twice wherever it occurs, so "A&B" with '&' becomes "A&&B". ShowChartTip needs this for
// style names, because Windows text drawing takes a single & as a mnemonic prefix.
std::string Doubled(const std::string& text, char c) {
  std::string out;
  for (char ch : text) {
    out += ch;
    if (ch == c) out += c;
  }
  return out;
}

// The format must hold exactly one %s and no other argument; a literal percent sign is written %%,
// as in the percent texts of ShowChartTip.
std::string Format(const char* format, const std::string& a) {
  CString s;
  s.Format(format, a.c_str());
  return std::string(s);
}

}  // namespace

// The index goes into the shared state before the null test, so it is kept even while no data
// window exists.
void CQuorvChartWnd::UpdateDataWindowAt(int nIndex) {
  QNSharedChartState& shared = SharedChartState();
  shared.nShownIndex = nIndex;
  if (gpinfowndDataView) gpinfowndDataView->UpdateDataInfoview(&m_objProp, nIndex);
}

// The first branch that matches decides the cursor, so the order of the branches is their
// priority: running modes come before hit tests, and tools before signals, charts and axes. The
// tips are shown or hidden on the way, and the bar found feeds the data window at the end.
BOOL CQuorvChartWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint screen;
  ::GetCursorPos(&screen);
  // From here there are two positions. The hit tests use point, which the last mouse position may
  // replace, while the tips are placed at screen, the real pointer.
  CPoint point = screen;
  ScreenToClient(&point);
  // A cursor update sent by the window itself names no mouse message: the
  // last mouse position stands for the pointer then.
  if (message == 0 && m_ptLastMouse.x >= 0) point = m_ptLastMouse;
  CRect client;
  GetClientRect(&client);
  // With either option on, the base class answers before any state of this window is touched, so
  // neither tips nor the data window follow the mouse.
  if (m_objProp.Option(501) || m_objProp.Option(502)) return CWnd::OnSetCursor(wnd, hitTest, message);

  QNSharedChartState& shared = SharedChartState();
  const int mode = shared.nMouseMode;
  const UINT arrow = shared.bDataLineLink ? 14059 : 14016;
  const int x = point.x, y = point.y;
  CQNChartArea* area = m_objProp.GetAreaWithPoint(x, y);
  // The raised edge of the corner button is drawn straight on the window, so it is wiped by a
  // repaint once the mouse is off the button. This stands before the branches because many of them
  // never reach the button's own test.
  if (m_bCornerHot && !(area && area->HitTestCornerButton(x, y))) {
    m_bCornerHot = FALSE;
    Repaint(QN_PAINT_COPY);
  }
  // Starts at -1 on each call and is set only by the branch that hits a chart with a series. Left
  // at -1, it makes the bar under the mouse count for the data window.
  m_nDataWndIndex = -1;
  UINT cursor = arrow;
  BOOL keep = FALSE;
  // FALSE just for points inside the client area but outside the chart rectangle. A point beyond
  // the client area counts as over the chart, so that a drag leaving the window keeps its own
  // cursor.
  const BOOL overChart = !client.PtInRect(point) || m_objProp.m_rcChart.PtInRect(point);
  // Modes 303 and 304 depend on the tool of type 302: both show 14018 on one of its points, where
  // HitTestIntervalPoint gives something other than -1. In the other modes the search is skipped.
  CQNToolBase* baseLine = (mode == 303 || mode == 304) ? m_objProp.FindToolByType(302) : nullptr;
  const BOOL onBaseLine = baseLine && baseLine->HitTestIntervalPoint(point) != -1;
  if (!overChart) {
    cursor = arrow;
  } else if (m_bPickBar) {
    cursor = 232;
  } else if (mode == 304) {
    cursor = onBaseLine ? 14018 : 14033;
  } else if (mode == 303 && onBaseLine) {
    // A miss of the base line in mode 303 falls through to the drawing modes below, whose range
    // 301 to 398 includes 303.
    cursor = 14018;
  } else if ((mode >= 301 && mode <= 398 && mode != 305) || (mode >= 101 && mode <= 198)) {
    // Cursor 708 stands until a new tool exists, then 232. Mode 305 is left out of the range
    // because it has 232 in both cases.
    cursor = m_pNewTool ? 232 : 708;
  } else if (mode == 305) {
    cursor = 232;
  } else if (mode != 1 && m_bMovingTools) {
    if (m_bCopyTools)
      cursor = 14034;
    else
      keep = TRUE;
  } else if (mode == 201) {
    cursor = 234;
  } else if (mode != 1 || m_nDragState == 3) {
    // Past this branch the mode is 1 and the drag state is not 3. OnChartDragEnter sets that state
    // when a chart drag gets going, which keeps hover cursors and tips away during the drag.
    cursor = arrow;
  } else if (m_objProp.Option(112)) {
    cursor = 14045;
    if (m_wndToolTip.GetSafeHwnd() && m_wndToolTip.IsWindowVisible()) m_wndToolTip.HideTip();
  } else if (!area || m_bMenuOpen) {
    cursor = arrow;
  } else {
    CRect screenRect = client;
    ClientToScreen(&screenRect);
    const BOOL derived = m_objProp.m_bMainChartOnly;
    CQNToolBase* tool = m_bTextEdit ? nullptr : m_objProp.GetToolWithPoint(x, y);
    // TRUE means the direct search found nothing and the second one, FindToolHitInOtherArea, is
    // tried. While a text is being edited neither search runs.
    const BOOL toolFromLines = !tool && !m_bTextEdit;
    if (toolFromLines) tool = m_objProp.FindToolHitInOtherArea(x, y);
    int line = -1;
    // A splitter index of 0 or more holds the splitter cursor even when the mouse has slipped off
    // the splitter. When only the main chart is shown, splitters are not hit-tested.
    if (m_nSplitterIndex >= 0 || (!derived && m_objProp.HitTestAreaSplitter(x, y) >= 0)) {
      cursor = (m_objProp.m_nAreaArrange == 0 || m_objProp.m_nAreaArrange == 2) ? 30981 : arrow;
    } else if (tool) {
      cursor = IsToolKindWithLetter(tool->m_nFigureType) ? 14058 : 14018;
      const BOOL rightButton = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
      // A right-button message holds back the tip of a tool found directly, but not of one found
      // by the second search.
      if ((toolFromLines || !rightButton) && !tool->m_strText.IsEmpty())
        m_wndToolTip.ShowTip(tool->m_strText, screen.x, screen.y, 0.3, screenRect);
    } else if (!derived && m_objProp.m_pStrategy && m_objProp.HitTestSignal(x, y) >= 0) {
      cursor = 14018;
      ShowSignalTip(m_objProp.HitTestSignal(x, y), screen.x, screen.y, screenRect);
    } else if (m_nMovingArea >= 0) {
      // The first branch has taken the points inside the client area but outside the chart, so the
      // barred cursor 14017 appears here only once the mouse has left the client area.
      cursor = m_objProp.m_rcChart.PtInRect(point) ? 14028 : 14017;
    } else if (m_objProp.HitTestMainVolumeAtPrice(point)) {
      cursor = 14018;
    } else if (CQNChart* chart = m_objProp.GetChartWithPoint(x, y, line)) {
      cursor = 14018;
      if (CQNOhlcProp* series = chart->GetOhlcProp()) {
        if (series->m_pOHLCData) m_nDataWndIndex = chart->m_nHitDataIndex;
        if (m_objProp.Option(42)) ShowChartTip(chart, line, screen.x, screen.y, screenRect);
      }
    } else if (area->IsOnLeftAxisBorder(x, y) || area->IsOnRightAxisBorder(x, y) || m_bLeftAxisDrag ||
               m_bRightAxisDrag) {
      cursor = 30980;
    } else if (!area->m_rcArea.PtInRect(point) || area->m_rcPlot.PtInRect(point)) {
      // Neither a chart nor an axis is under the mouse, so a tip left from an earlier position
      // must go.
      m_wndToolTip.HideTip();
      cursor = arrow;
    } else {
      cursor = arrow;
      if (!area->HasMainChart() && area->HitTestCornerButton(x, y)) {
        // The flag lets the edge be drawn once on entry rather than on every mouse move. The test
        // near the top of the method clears it again. The button is 12 by 12 pixels, 4 in from the
        // pane's top right corner.
        if (!m_bCornerHot) {
          CClientDC dc(this);
          CRect corner(area->m_rcArea.right - 16, area->m_rcArea.top + 4, area->m_rcArea.right - 4,
                       area->m_rcArea.top + 16);
          dc.DrawEdge(&corner, EDGE_RAISED, BF_RECT);
          m_bCornerHot = TRUE;
        }
      } else if (area->GetChartCount() < 2) {
        // With fewer than two charts there is no question whose axis it is, so no owner is named.
        m_wndToolTip.HideTip();
      } else {
        const BOOL leftSide = x < area->m_rcPlot.left;
        CQNChart* owner = nullptr;
        if (y < area->m_rcPlot.bottom)
          for (auto it = area->m_aptrChart.rbegin(); it != area->m_aptrChart.rend(); ++it) {
            // The search runs from the last chart of the pane to the first, and the first match
            // owns the axis. Scale type 1 is left, 0 is right and 2 is both; other types are
            // passed over. Below the plot no owner is looked for.
            const int side = (*it)->m_nYScaleType;
            if (leftSide ? (side == 1 || side == 2) : (side == 0 || side == 2)) {
              owner = *it;
              break;
            }
          }
        std::string name;
        if (owner) {
          CQNOhlcProp* series = owner->GetOhlcProp();
          if (owner->m_bPriceChart)
            name = series ? m_objProp.GetChartStyleName(series->m_nOHLCChartType) : std::string();
          else if (owner->m_pIndicator)
            name = owner->m_pIndicator->GetTitle();
        }
        if (!name.empty())
          m_wndToolTip.ShowTip(CString((LoadResString(61124) + ":" + name).c_str()), screen.x, screen.y, 0.3,
                               screenRect);
        else
          m_wndToolTip.HideTip();
      }
    }
  }
  if (!keep) ::SetCursor(Cursor(cursor));
  const int index = m_nDataWndIndex >= 0 ? m_nDataWndIndex : m_objProp.GetXIndexWithPoint(x, y, FALSE);
  // The shared cursor bar is written here only while the cursor is not tracked in the chart;
  // otherwise the value already there stands. It takes the bar at the mouse, not the hit index of
  // a chart.
  if (!m_objProp.m_bCursorInChart) m_objProp.m_nCursorXIndex = m_objProp.GetXIndexWithPoint(x, y, FALSE);
  if (index >= 0 && shared.bDataWindowShown) UpdateDataWindowAt(index);
  // TRUE ends the handling of the message, also when keep left the cursor as it was; otherwise the
  // default handling could put its own cursor in place.
  return TRUE;
}

// A signal's bar counts in the series of record 0, so both the signal number and its bar are
// checked before use, and a tip that cannot be filled is not shown. The text has the signal name,
// the order name, the bar's time and the kind with its price.
void CQuorvChartWnd::ShowSignalTip(int nSignal, int x, int y, const CRect& rect) {
  QN2::Strategy* strategy = m_objProp.m_pStrategy;
  CQNOhlcProp* base = Record(0);
  if (!strategy || !base || !base->m_pOHLCData || nSignal < 0) return;
  const std::vector<QN2::_QN_SYSTEM_SIGNAL>& signals = strategy->GetSignals();
  if (nSignal >= static_cast<int>(signals.size())) return;
  const QN2::_QN_SYSTEM_SIGNAL& signal = signals[static_cast<size_t>(nSignal)];
  QN2::OHLCData* data = base->m_pOHLCData;
  if (signal.bar < 0 || signal.bar >= data->GetLength()) return;
  const int period = data->GetPeriodType(), interval = data->GetInterval();
  std::string text = signal.signalName + "\n" + signal.orderName + "\n";
  text += m_objProp.GetPeriodText(period, interval) + " : " +
          m_objProp.FormatTimeLabel(static_cast<time_t>(data->GetTime(signal.bar)), period, interval) + "\n";
  if (const UINT id = SignalKindString(signal.orderType)) text += LoadResString(id);
  CString format;
  // The format is built in two steps: with 2 decimals this gives " : %.2f", which then formats the
  // price.
  format.Format(" : %%.%df", data->GetSymbolInfo().decimals);
  CString price;
  price.Format(format, signal.price);
  text += std::string(price);
  m_wndToolTip.ShowTip(CString(text.c_str()), x, y, 0.3, rect);
}

// Builds the tip for the bar last hit in the chart, m_nHitDataIndex. A title other than "OHLC"
// shows the result line nLine; "OHLC" shows the prices of the series and ignores nLine.
void CQuorvChartWnd::ShowChartTip(CQNChart* chart, int nLine, int x, int y, const CRect& rect) {
  CQNOhlcProp* series = chart ? chart->GetOhlcProp() : nullptr;
  if (!series || !series->m_pOHLCData || !chart->m_pIndicator) return;
  QN2::OHLCData* data = series->m_pOHLCData;
  const int d = data->GetSymbolInfo().decimals;
  int bar = chart->m_nHitDataIndex;
  if (bar < 0 || bar >= data->GetLength()) return;
  const int period = data->GetPeriodType(), interval = data->GetInterval();
  const std::string timeLine = m_objProp.GetPeriodText(period, interval) + " : " +
                               m_objProp.FormatTimeLabel(static_cast<time_t>(data->GetTime(bar)), period, interval) + "\n";
  auto percent = [&](double value) -> std::string {
    // A base of 0 would divide by zero and gives no percent text. With base 200 and value 210, p
    // is 5 and is shown with a percent sign; with a percent scale of 100 the text holds 105 and no
    // sign.
    if (!m_objProp.m_bPercentChart || series->m_dPercentBase == 0) return {};
    const double p = (value - series->m_dPercentBase) / series->m_dPercentBase * 100;
    if (m_objProp.m_dPercentScale != 0) return Format("(%s)", FormatDecimal(m_objProp.m_dPercentScale + p, 2));
    return Format("(%s%%)", FormatDecimal(p, 2));
  };
  std::string text;
  QN2::Indicator* indicator = chart->m_pIndicator;
  if (indicator->GetTitle() != "OHLC") {
    if (nLine < 0 || nLine >= static_cast<int>(indicator->ResultLines().size())) return;
    QN2::LineData& line = indicator->ResultLines()[static_cast<size_t>(nLine)];
    text += line.Property().name + "\n";
    const int kind = line.Property().kind;
    // Lines of kinds 3 and 4 show their name alone, without time or value.
    if (kind != 3 && kind != 4) {
      const std::vector<double>& values = line.ResultVector();
      // A result line may be shorter than the series; a bar beyond its end shows QN_NOVALUE
      // instead of reading past the vector.
      const double value = bar < static_cast<int>(values.size()) ? values[static_cast<size_t>(bar)] : QN_NOVALUE;
      text += timeLine + "Value : " + FormatLargeNumber(value, chart->GetDisplayDecimal(), TRUE) + percent(value) + "\n";
    }
  } else {
    const int style = series->m_nOHLCChartType;
    text += Doubled(m_objProp.GetChartStyleName(style), '&') + "\n" + timeLine;
    auto price = [&](UINT label, int column) {
      const std::vector<double>& v = data->PriceVec(column);
      const double value = bar < static_cast<int>(v.size()) ? v[static_cast<size_t>(bar)] : QN_NOVALUE;
      text += LoadResString(label) + " : " + FormatLargeNumber(value, d, TRUE) + percent(value) + "\n";
    };
    // Styles 5, 6 and 20 show just the price of column 0; the others show columns 1, 2 and 3
    // before it.
    if (style != 5 && style != 6 && style != 20) {
      price(61116, 1);
      price(61117, 2);
      price(61118, 3);
    }
    price(61119, 0);
  }
  m_wndToolTip.ShowTip(CString(text.c_str()), x, y, 0.3, rect);
}

void CQuorvChartWnd::DrawDataLineLabels(CDC* dc, int x, int y, const QNDataLineInfo& info) {
  const int kind = m_objProp.Option(103);
  const BOOL tracking = m_objProp.m_bCursorInChart;
  const BOOL leftLabel = m_objProp.m_bLeftYAxisShow && tracking && (kind == 3 || kind == 4);
  const BOOL rightLabel = m_objProp.m_bRightYAxisShow && tracking && (kind == 3 || kind == 4);
  // Option 103 chooses the labels: 2 the time, 3 the values, 4 both, each only while the cursor is
  // tracked in the chart. A linked data line shows the time label without that, as long as the
  // time axis is visible.
  const BOOL timeLabel = m_objProp.m_bXAxisShow && ((tracking && (kind == 2 || kind == 4)) || SharedChartState().bDataLineLink);
  if (!dc || (!leftLabel && !rightLabel && !timeLabel)) return;
  const int areaIndex = m_objProp.GetAreaIndexWithY(y);
  CQNChartArea* area = m_objProp.GetAreaWithY(y);
  // Panes may have been removed since the last call, so the remembered index is checked against
  // the present list before use.
  CQNChartArea* previous = m_nLastLabelArea >= 0 && m_nLastLabelArea < static_cast<int>(m_objProp.m_aptrArea.size())
                               ? m_objProp.m_aptrArea[static_cast<size_t>(m_nLastLabelArea)]
                               : nullptr;
  const int saved = dc->SaveDC();
  CBrush brush(RGB(250, 250, 210));
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkMode(TRANSPARENT);
  CQNFont font;
  font.SetFont(m_objProp.m_fontAxis);
  font.CreateFont(dc);
  CFont* oldFont = dc->SelectObject(&font);
  const int textHeight = std::max(1, m_objProp.m_nAxisTextHeight);
  const CRect& chartRect = m_objProp.m_rcChart;
  auto label = [&](BOOL right) {
    // Both the pane under the mouse and the one labelled last get their axis strip back from the
    // bitmap. Without the second, the old label would stay when the mouse moves to another pane.
    for (CQNChartArea* a : {area, previous}) {
      if (!a) continue;
      const CRect strip = right ? CRect(a->m_rcPlot.right, chartRect.top, a->m_rcArea.right, chartRect.bottom)
                                : CRect(a->m_rcArea.left, chartRect.top, a->m_rcPlot.left, chartRect.bottom);
      m_objProp.RestoreRectFromBitmap(dc, m_objProp.m_pbmpBack, strip);
    }
    if (!area || !(y > area->m_rcPlot.top && y < area->m_rcPlot.bottom)) return;
    std::string text;
    // A snapped line shows the exact value it snapped to, provided that point lies inside this
    // pane's plot. Otherwise the value is read from the axis at y.
    if (info.m_bSnapped && info.m_nY > area->m_rcPlot.top && info.m_nY < area->m_rcPlot.bottom) {
      text = FormatDecimal(info.m_dValue, info.m_nDecimals);
    } else {
      int decimals = 0;
      const double value = area->GetYAxisValueWithPoint(right, x, y, decimals);
      text = FormatDecimal(value, decimals);
    }
    if (text.empty()) return;
    const int half = textHeight / 2 + 3;
    CRect box = right ? CRect(area->m_rcPlot.right, y - half, area->m_rcArea.right, y + half)
                      : CRect(area->m_rcArea.left, y - half, area->m_rcPlot.left, y + half);
    dc->Rectangle(&box);
    CString s(text.c_str());
    dc->DrawText(s, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  if (leftLabel) label(FALSE);
  if (rightLabel) label(TRUE);
  if (timeLabel) {
    CQNChartArea* base = m_objProp.GetBaseArea();
    const CRect strip(chartRect.left, chartRect.bottom - m_objProp.m_nAxisTextHeight - 5, chartRect.right,
                      chartRect.bottom);
    m_objProp.RestoreRectFromBitmap(dc, m_objProp.m_pbmpBack, strip);
    // The bar is looked up at the middle height of the base pane, so x alone decides and the mouse
    // may be in another pane.
    const int slot = base ? base->GetXIndexWithPoint(x, base->m_rcPlot.CenterPoint().y, TRUE) : -1;
    if (base && slot >= 0 && m_objProp.IsValidDataIndex(slot)) {
      const double px = base->GetXPosWithIndex(slot, m_objProp.GetVisibleDataCount());
      if (px >= base->m_rcPlot.left && px <= base->m_rcPlot.right) {
        CQNOhlcProp* series = Record(0);
        int period = 7, interval = 1;
        if (series && series->m_pOHLCData) period = series->m_pOHLCData->GetPeriodType(), interval = series->m_pOHLCData->GetInterval();
        const CString text(m_objProp.GetXAxisTimeText(slot, period, interval).c_str());
        const CSize size = dc->GetTextExtent(text, text.GetLength());
        // The label is centred on the bar, not on the mouse. A text 50 wide at bar position 100
        // gives a box from 72 to 128.
        const int cx = static_cast<int>(std::lround(px));
        CRect box(cx - (size.cx + 6) / 2, strip.top, cx + (size.cx + 6) / 2, strip.bottom);
        dc->Rectangle(&box);
        dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
    }
  }
  // The old font and brush go back in before the local ones are destroyed, since a GDI object must
  // not be deleted while it is selected.
  dc->SelectObject(oldFont);
  dc->SelectObject(oldBrush);
  dc->RestoreDC(saved);
  m_nLastLabelArea = areaIndex;
}
