// Turn points of the Ichimoku chart: the bars where one of four pairs of
// series change sides, kept per pair as bar -> direction (1 X went below Y,
// -1 X went above Y, 0 the two were equal where the walk started), drawn as
// dotted vertical lines with dimension lines and bar counts between them.
#include <cstdio>
#include <cstring>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

// One pair of series: X against the seed series, then against the series
// that decides the changes; `guard` must be valid at every counted bar.
struct TurnSet {
  const std::vector<double>* x;
  const std::vector<double>* seed;
  const std::vector<double>* changes;
  const std::vector<double>* guard;
  // Bars before this index are not counted in either walk of FindTurns.
  int firstBar;
};

// A null series and an index outside it both read as QN_NOVALUE, so series of different lengths
// can be walked with one common length.
double ValueAt(const std::vector<double>* values, int i) {
  return values && i >= 0 && i < static_cast<int>(values->size()) ? (*values)[static_cast<size_t>(i)] : QN_NOVALUE;
}

// The first walk finds the start bar and the side X has there against the seed; the second follows
// X against `changes` and records the bars where the side flips. Entries are only added to
// `turns`, so the caller has to clear it first.
void FindTurns(const TurnSet& set, int length, std::map<int, int>& turns) {
  auto counts = [&](int i, const std::vector<double>* y) {
    return i >= set.firstBar && ValueAt(set.x, i) != QN_NOVALUE && ValueAt(y, i) != QN_NOVALUE &&
           ValueAt(set.guard, i) != QN_NOVALUE;
  };
  int side = 0, start = -1;
  for (int i = 0; i < length; ++i) {
    if (!counts(i, set.seed)) continue;
    const double x = ValueAt(set.x, i), y = ValueAt(set.seed, i);
    side = x < y ? 1 : x > y ? -1 : 0;
    // Only an equal start is recorded. With X at 10 and the seed at 12 the side is 1 and the map
    // stays empty until the first flip.
    if (side == 0) turns[i] = 0;
    start = i;
    break;
  }
  if (start < 0) return;
  for (int i = start + 1; i < length; ++i) {
    if (!counts(i, set.changes)) continue;
    const double x = ValueAt(set.x, i), y = ValueAt(set.changes, i);
    // The comparisons are strict, so touching is no turn. From side 1, X at 9, 10, 11 against a
    // steady 10 is recorded at the third bar only, with -1.
    if (side == -1 && x < y) {
      side = 1;
      turns[i] = 1;
    } else if (side == 1 && x > y) {
      side = -1;
      turns[i] = -1;
    } else if (side == 0 && x < y) {
      side = 1;
    }
  }
}

}  // namespace

void CQNChart::CalcIchimokuTurns() {
  const CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pIndicator || !m_pMainProp) return;
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  if (lines.size() < 5) return;
  // Sets that are switched off are cleared too, so none of their earlier turns remain for
  // DrawIchimokuTurns.
  m_mapTurn1.clear(), m_mapTurn2.clear(), m_mapTurn3.clear(), m_mapTurn4.clear();
  const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
  const std::vector<double>& high = series->m_pOHLCData->PriceVec(2);
  // Series of a set by number: result lines 0 to 4, kClose, kHigh.
  constexpr int kClose = -1, kHigh = -2;
  auto values = [&](int i) {
    return i == kClose ? &close : i == kHigh ? &high : &lines[static_cast<size_t>(i)].ResultVector();
  };
  auto firstBar = [&](int i) { return i < 0 ? 0 : lines[static_cast<size_t>(i)].Property().beginBar; };
  struct Set {
    int on, x, seed, changes;
    std::map<int, int>* turns;
  };
  const CQNMainProp& main = *m_pMainProp;
  // The price sets take their starting side from the close but look for flips against the high;
  // the other two use one line for both walks.
  const Set sets[] = {{main.m_nProperty81, 0, kClose, kHigh, &m_mapTurn1},
                      {main.m_nProperty82, 1, 0, 0, &m_mapTurn2},
                      {main.m_nProperty83, 4, kClose, kHigh, &m_mapTurn3},
                      {main.m_nProperty84, 2, 3, 3, &m_mapTurn4}};
  for (const Set& set : sets) {
    if (!set.on) continue;
    // The seed series must hold a value at every counted bar (for the price
    // sets the close, in both walks).
    const TurnSet turnSet{values(set.x), values(set.seed), values(set.changes), values(set.seed),
                          std::max(firstBar(set.x), firstBar(set.seed))};
    // The longer size does no harm, since ValueAt gives QN_NOVALUE past the end of the shorter
    // series.
    const int length = static_cast<int>(std::max(values(set.x)->size(), values(set.seed)->size()));
    FindTurns(turnSet, length, *set.turns);
  }
}

void CQNChart::DrawIchimokuTurns(CDC* dc) {
  if (!dc || !m_pMainProp || !m_pobjChartArea || !m_pMainProp->m_bProperty85) return;
  const CQNMainProp& main = *m_pMainProp;
  CPen* oldPen = dc->GetCurrentPen();
  CBrush* oldBrush = dc->GetCurrentBrush();
  const COLORREF oldText = dc->GetTextColor();
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);
  TEXTMETRIC metrics{};
  dc->GetTextMetrics(&metrics);
  const int h = metrics.tmHeight;
  // Each set that is on moves one text height further inward before it draws. With top 100 and h
  // 12 the first such set has its upper row at 136, the next at 148.
  int topLevel = m_rectChart.top + 2 * h, bottomLevel = m_rectChart.bottom - 2 * h;
  struct Set {
    int on;
    const std::map<int, int>* turns;
    COLORREF mark, text;
  };
  const Set sets[] = {{main.m_nProperty81, &m_mapTurn1, RGB(255, 0, 0), RGB(255, 0, 0)},
                      {main.m_nProperty82, &m_mapTurn2, RGB(128, 128, 255), RGB(0, 0, 255)},
                      {main.m_nProperty83, &m_mapTurn3, RGB(0, 255, 255), RGB(0, 255, 255)},
                      {main.m_nProperty84, &m_mapTurn4, RGB(255, 128, 255), RGB(255, 255, 0)}};
  for (const Set& set : sets) {
    if (set.on) topLevel += h, bottomLevel -= h;
    CPen pen(PS_DOT, 1, main.GetPrintColor(dc, set.mark));
    CBrush brush(set.mark);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    bool first = true;
    int previousBar = 0, previousX = 0;
    // The map is ordered by bar, so the differences taken below are positive.
    for (const auto& [bar, direction] : *set.turns) {
      const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(bar, m_nVisibleDataCount));
      dc->MoveTo(x, m_rectChart.top);
      dc->LineTo(x, m_rectChart.bottom);
      // The first entry has no predecessor to measure from. An entry of direction 0 gets its
      // vertical line only, yet still serves as the start of the next distance.
      if (main.m_bProperty80 && !first && direction != 0) {
        const int level = direction > 0 ? topLevel : bottomLevel;
        char text[16];
        std::snprintf(text, sizeof text, "%d", bar - previousBar);
        const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
        const int gap = x - previousX;
        dc->MoveTo(previousX, level);
        dc->LineTo(x, level);
        // The two arrows take 10 pixels each, so more than 30 keeps them apart.
        if (gap > 30) {
          DrawArrowMarker(dc, previousX, level - 5, previousX + 10, level + 5, 2);
          DrawArrowMarker(dc, x - 10, level - 5, x, level + 5, 3);
        }
        // The number ends where the right arrow begins. A text 14 wide needs a gap of at least 45,
        // which leaves 11 pixels between it and the left arrow.
        if (gap > size.cx + 30) {
          dc->SetTextColor(set.text);
          dc->TextOut(x - 10 - size.cx, level - size.cy, text, static_cast<int>(std::strlen(text)));
        }
      }
      first = false;
      previousBar = bar, previousX = x;
    }
    // The set's pen and brush are destroyed at the end of this iteration, so they must be out of
    // the device context by then.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
}
