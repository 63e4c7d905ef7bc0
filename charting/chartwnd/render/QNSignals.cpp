// The strategy's results over the base price chart: a mark per order
// signal (arrow bitmap or circled "S"), the order name and a tick at the
// execution price, a line per trade, the net position beside the marks and
// the signal formulas' own drawings; the marks' hit test.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNMarkBitmap.h"
#include "QNOhlcProp.h"
#include "Strategy.h"
#include "SySignal.h"

namespace {

// Tells on which side of the bar a kind is marked. Kinds 0 and 3, the ones that add to the
// position, go below the bar along with 200 to 206; all others go above.
bool BelowBar(int kind) { return kind == 0 || kind == 3 || (kind >= 200 && kind <= 206); }
// Turns an index outside the vector into a missing value, so callers need a single test for both
// cases.
double At(const std::vector<double>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : QN_NOVALUE; }

bool Known(int kind) { return (kind >= 0 && kind <= 10) || (kind >= 200 && kind <= 206); }

// "name#bar": the key under which an order is drawn once.
std::string OrderKey(const QN2::_QN_SYSTEM_SIGNAL& s) { return s.orderName + "#" + std::to_string(s.bar); }

// The closing halves of reversals in the list. An entry order that meets an
// open position of the other side first closes it: that exit keeps the
// entry's name and bar, and the entry's own mark already shows the turn, so
// the exit is not drawn (its record carries no flag of its own for it).
// Keys "name#bar" with the kind of the exit a reversal leaves (a buy closes a
// short, a sell short a long).
std::set<std::pair<std::string, int>> ReversalExits(const std::vector<QN2::_QN_SYSTEM_SIGNAL>& orders) {
  // A buy named L1 on bar 57 yields the pair "L1#57" with kind 3, and a sell short of that name
  // yields it with kind 1. An exit is hidden if it matches both parts.
  std::set<std::pair<std::string, int>> exits;
  for (const QN2::_QN_SYSTEM_SIGNAL& s : orders)
    if (s.orderType == 0 || s.orderType == 2) exits.emplace(OrderKey(s), s.orderType == 0 ? 3 : 1);
  return exits;
}

}  // namespace

// Searches the rectangles left by the last drawing of the signals. The result is an index into the
// order list that was drawn then, preview or regular; where marks overlap, the one drawn first
// wins.
int CQNChart::HitTestSignalMark(int x, int y) {
  for (const QNSignalMarkRect& mark : m_aSignalMarkRect)
    if (mark.m_rcMark.PtInRect(CPoint(x, y))) return mark.m_nSignal;
  return -1;
}

void CQNChart::DrawStrategySignals(CDC* dc) {
  CQNMainProp* prop = m_pMainProp;
  if (!dc || !prop || !prop->m_pStrategy || !m_pIndicator || m_pIndicator->GetOhlcId() != 0) return;
  CQNOhlcProp* base = prop->GetOhlcProp(0);
  const QNYPosFunction yfn = GetYPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!base || !base->m_pOHLCData || !yfn || !(ppv > 0) || !m_pobjChartArea) return;
  QN2::Strategy& strategy = *prop->m_pStrategy;
  // Option 502 switches orders and trades together, so marks and trade lines stem from the same
  // run.
  const bool preview = prop->Option(502) != 0;
  const std::vector<QN2::_QN_SYSTEM_SIGNAL>& orders = preview ? strategy.GetSignalsPreview() : strategy.GetSignals();
  const std::vector<QN2::TradeLog>& trades = preview ? strategy.GetTradeLogsPreview() : strategy.GetTradeLogs();
  const QN2::OHLCData& data = *base->m_pOHLCData;
  const int length = data.GetLength();
  const std::vector<double>& high = data.PriceVec(2);
  const std::vector<double>& low = data.PriceVec(3);
  const double offset = m_rectChart.bottom + ppv * m_dMinValue;
  auto yOf = [&](double v) { return yfn(this, v, ppv, offset); };
  auto xOf = [&](int bar) {
    return static_cast<int>(m_pobjChartArea->GetXPosWithIndex(base->GetXIndex(bar), m_nVisibleDataCount));
  };
  const bool printing = dc->IsPrinting() != FALSE;

  CPen* oldPen = dc->GetCurrentPen();
  CBrush* oldBrush = dc->GetCurrentBrush();
  CFont* oldFont = dc->GetCurrentFont();
  const COLORREF oldText = dc->GetTextColor();
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CQNFont signalFont;
  signalFont.SetPointSize(10);
  signalFont.CreateFont(dc);
  dc->SelectObject(&signalFont);
  CQNFont labelFont;
  labelFont.SetFaceName(prop->m_fontStatus.m_strFaceName.c_str());
  labelFont.SetPointSize(prop->m_fontStatus.m_nPointSize);
  labelFont.CreateFont(dc);
  const COLORREF background = printing ? RGB(255, 255, 255) : prop->m_vnColor[0];
  const COLORREF foreground = prop->m_vnColor[1];
  CBrush backBrush(background);
  // Pixels taken under and over each bar by earlier marks; the second vector is a copy of the
  // first and so has the same size.
  std::vector<int> below(static_cast<size_t>(std::max(length, 0)), 0), above(below);
  std::set<std::string> drawnKeys;
  std::map<int, CRect> numberBoxes;
  // The hit rectangles hold positions in the current order list, so the old ones must go before
  // new ones are added.
  m_aSignalMarkRect.clear();
  std::map<UINT, std::unique_ptr<CQNMarkBitmap>> marks;
  // Loads a bitmap on first use and keeps it for the rest of the drawing. A failed load keeps its
  // emptied slot, so it is not tried again, and the caller gets null, which drawMark ignores.
  auto mark = [&](UINT id) -> CQNMarkBitmap* {
    auto& slot = marks[id];
    if (!slot) {
      slot = std::make_unique<CQNMarkBitmap>();
      if (!slot->LoadBitmap("QuorvChartWnd", id)) slot->DeleteObject();
    }
    return slot->m_pPixels ? slot.get() : nullptr;
  };
  const int K = 32 * prop->m_nPrintScale;
  auto drawMark = [&](CQNMarkBitmap* bitmap, COLORREF colour, int left, int top) {
    if (!bitmap) return;
    bitmap->SetColor(colour);
    if (printing)
      bitmap->Draw(dc, left, top, K, K, 0xFFFFFF);
    else
      bitmap->DrawIcon(dc, left, top, K, K);
  };
  for (UINT id = 14065; id <= 14092; ++id) mark(id);

  const int u = m_nPixelsPerMM;
  int H = 0;
  // Collected over the whole list before the loop, so an exit is recognised even if its entry
  // comes later in the list.
  const std::set<std::pair<std::string, int>> reversalExits = ReversalExits(orders);
  for (size_t p = 0; p < orders.size(); ++p) {
    const QN2::_QN_SYSTEM_SIGNAL& s = orders[p];
    if (s.bar < base->m_nVisibleStart || s.bar > base->m_nVisibleEnd) continue;
    const int kind = s.orderType;
    std::string key;
    // Entries are drawn once per name and bar. The other kinds are not checked for repeats, but
    // they can be hidden.
    if (kind == 0 || kind == 2) {
      key = OrderKey(s);
      if (drawnKeys.count(key)) continue;
    } else if (s.isEntry || reversalExits.count({OrderKey(s), kind})) {
      // Hidden: the record's last byte for the other kinds, or the exit of a reversal.
      continue;
    }
    if (!Known(kind)) continue;
    // The clamp keeps the cast within the four kinds the strategy has settings for. Kinds from 4
    // up use fixed values instead of looking them up.
    const auto sig = static_cast<QN2::SIGNAL>(std::clamp(kind, 0, 3));
    const QN2::_SIGNAL_DISPLAY display =
        kind <= 3 ? strategy.GetSignalDisplay(s.signalName, sig) : QN2::_SIGNAL_DISPLAY{9, 0, 0};
    int shape = display.arrowType;
    const COLORREF colour = kind <= 3 ? display.arrowColor : 0;
    QN2::_SIGNAL_TICK tick{0, 0};
    if (kind <= 3) tick = strategy.GetSignalTickProp(s.signalName, sig);
    const bool isBelow = BelowBar(kind);
    // Shape 9 lies outside the range that draws a bitmap, so these kinds show just the circled
    // letter.
    if (kind >= 4) shape = 9;
    if (kind == 0 || kind == 2) drawnKeys.insert(key);
    // Also rejects a bar outside the price vectors, which the direct indexing below depends on.
    if (At(high, s.bar) == QN_NOVALUE || At(low, s.bar) == QN_NOVALUE) continue;
    const int x = xOf(s.bar);
    int T = yOf(high[static_cast<size_t>(s.bar)]), B = yOf(low[static_cast<size_t>(s.bar)]);
    // From here on T is the upper end of the bar on screen and B the lower one, whichever way the
    // axis runs.
    if (m_bReverseYAxis) std::swap(T, B);
    const int A = (shape == 1 || shape == 3 || shape == 5 || shape == 7) ? 3 * u : 4 * u;
    // H is the room one mark takes in the stack. At 4 pixels per millimetre shape 1 has A = 12 and
    // H = 4 + 24 = 28; a kind from 4 up has shape 9, A = 16 and H = 36 + 16 = 52.
    if (shape >= 1 && shape <= 9) H = u + 2 * A;
    else if (shape >= 10 && shape <= 12) H = u + A;
    else if (shape == 13) H = u + 2 * A + 2;
    if (kind >= 4) H += A;

    // A mark in the background colour would vanish, so its outline switches to the foreground
    // colour.
    const COLORREF penColour = prop->GetPrintColor(dc, colour == background ? foreground : colour);
    CPen pen(PS_SOLID, prop->GetPrintScaledValue(1, dc), penColour);
    CBrush brush(colour);
    CBrush* fill = &brush;
    // Orders on the last bar of the series follow the fill mode: 0 is hollow, 1 is solid and 2
    // leaves the mark out. Kinds 10 and 206 are exempt. Skipping here is harmless to the DC, as
    // the local pen and brush are not selected yet.
    if (s.bar + 1 == length && kind != 10 && kind != 206) {
      if (prop->m_nSignalFillMode == 0) fill = &backBrush;
      else if (prop->m_nSignalFillMode == 2) continue;
      else if (prop->m_nSignalFillMode != 1) fill = dc->GetCurrentBrush();
    }
    dc->SelectObject(fill);
    dc->SelectObject(&pen);

    int G = 0;
    const int top = m_rectChart.top, bottom = m_rectChart.bottom;
    const size_t b = static_cast<size_t>(s.bar);
    // G is the edge of the mark that faces the bar. With B at 300 and H = 28 the first mark below
    // starts at 309 and the next at 337. A mark that would leave the pane is moved to its border
    // and does not add to the stack.
    if (isBelow) {
      if (A / 2 + B + below[b] + H > bottom) G = bottom - H;
      else if (A / 2 + B - below[b] - H < top) G = top + H + 4;
      else G = B + below[b] + 9, below[b] += H;
    } else {
      // The same above the bar, growing upwards: with T at 200 and H = 28 the marks end at 189 and
      // then at 161.
      if (T - A / 2 - above[b] - H < top) G = top + H;
      else if (T - A / 2 + above[b] + H > bottom) G = bottom - H;
      else G = T - 11 - above[b], above[b] += H;
    }
    if (shape >= 1 && shape <= 8) {
      drawMark(mark(QNArrowMarkId(shape, isBelow)), colour, x - K / 2, isBelow ? G : G - K);
      // The clickable area is the half of the bitmap next to the bar, reduced to half its width.
      // For K = 32 it spans x - 8 to x + 8 and 16 pixels from G.
      m_aSignalMarkRect.push_back(
          {static_cast<int>(p), isBelow ? CRect(x - K / 4, G, x + K / 4, G + K / 2) : CRect(x - K / 4, G - K / 2, x + K / 4, G)});
    }
    // The text row begins half a bitmap away from G, on the side turned away from the bar.
    CRect L = isBelow ? CRect(x - K / 2, G + K / 2, x + K / 2, G + K / 2 + A) : CRect(x - K / 2, G - K / 2 - A, x + K / 2, G - K / 2);
    if (kind <= 3) {
      const QN2::SignalProperty property = strategy.GetSignalProperty(s.signalName, sig);
      if (property.showName) {
        L.OffsetRect(0, isBelow ? 2 : -2);
        dc->SelectObject(&labelFont);
        const CSize size = dc->GetTextExtent(s.orderName.c_str(), static_cast<int>(s.orderName.size()));
        // Growing the box by the full text size on all sides gives the centred name enough room
        // not to be clipped.
        L.InflateRect(size.cx, size.cy);
        dc->SetTextColor(printing ? RGB(0, 0, 0) : foreground);
        dc->DrawText(s.orderName.c_str(), static_cast<int>(s.orderName.size()), &L, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SelectObject(&signalFont);
      }
      // There is one box per bar, so with several marks the last one decides where the net
      // position is written. It lies beyond the name if that is shown.
      numberBoxes[s.bar] = isBelow ? CRect(L.left, L.bottom + 2, L.right, L.bottom + A + 4)
                                   : CRect(L.left, L.top - A - 4, L.right, L.top - 2);
    } else {
      L.InflateRect(1, 1);
      dc->Ellipse(&L);
      L.DeflateRect(2, 2);
      dc->SetTextColor(printing ? RGB(255, 255, 255) : background);
      dc->DrawText("S", 1, &L, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Selection is shown by inverting a small square at each mark, which stands out on any colour;
    // on paper it is left out.
    if (!printing && m_bSignalSelected && !prop->m_bNoSelectMark) dc->PatBlt(x - 3, isBelow ? G + 3 : G - 6, 6, 6, DSTINVERT);
    if (kind <= 3 && tick.tickType >= 101 && tick.tickType <= 106) {
      const bool entry = kind == 0 || kind == 2;
      // The tick is centred on the execution price. Entries put it to the left of the bar and
      // exits to the right, so both can be told apart on one bar.
      const int ty = yOf(s.price) - K / 2;
      drawMark(mark(QNTickMarkId(tick.tickType, entry)), tick.tickColor, entry ? x - K : x, ty);
    }
    // Pen and brush end with this pass of the loop and must be out of the DC by then.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }

  for (const QN2::TradeLog& trade : trades) {
    if (trade.entry.bar < 0 || trade.exit.bar < 0) continue;
    const auto sig = static_cast<QN2::SIGNAL>(std::clamp<int>(trade.entry.orderType, 0, 3));
    // The line's look depends on the entry's signal and on the result; a trade with zero profit
    // counts with the winners.
    const QN2::_TRADE_LINE line = strategy.GetTradeLineProp(trade.entry.signalName, sig, trade.profit >= 0);
    if (!line.show) continue;
    const int style = ToPenStyle(line.style);
    CPen pen(style, prop->GetPrintLineWidth(1, dc, style), prop->GetPrintColor(dc, line.color));
    dc->SelectObject(&pen);
    dc->MoveTo(xOf(trade.entry.bar), yOf(trade.entry.price));
    dc->LineTo(xOf(trade.exit.bar), yOf(trade.exit.price));
    dc->SelectObject(oldPen);
  }

  if (!preview) {
    // Sorts a copy, so the strategy's own list keeps the order that the stored mark indexes refer
    // to.
    std::vector<QN2::_QN_SYSTEM_SIGNAL> byTime = strategy.GetSignals();
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const QN2::_QN_SYSTEM_SIGNAL& a, const QN2::_QN_SYSTEM_SIGNAL& b) { return a.barTime < b.barTime; });
    std::map<int, int> net;
    int position = 0;
    for (const QN2::_QN_SYSTEM_SIGNAL& s : byTime) {
      // All orders are summed, including hidden ones and those outside the visible bars, since the
      // position builds up from the start. Buying 100 gives 100; a later reversal on one bar
      // subtracts 100 for the exit and 100 for the short, and the bar keeps the final -100.
      position += (s.orderType == 0 || s.orderType == 3) ? s.shares : -s.shares;
      net[s.bar] = position;
    }
    dc->SelectObject(&labelFont);
    dc->SetTextColor(printing ? RGB(0, 0, 0) : foreground);
    for (auto& [bar, box] : numberBoxes) {
      char text[32];
      std::snprintf(text, sizeof text, "%d", net.count(bar) ? net[bar] : 0);
      const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
      CRect r = box;
      r.InflateRect(size.cx, size.cy);
      dc->DrawText(text, static_cast<int>(std::strlen(text)), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // The fonts and the background brush are local objects, so the old ones must be selected again
  // before the method returns.
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  // The formulas' drawings come last and lie over the marks, and they start from the restored DC
  // state.
  for (QN2::SySignal* signal : strategy.GetSySignalList()) DrawFormulaDrawings(signal, dc);
}
