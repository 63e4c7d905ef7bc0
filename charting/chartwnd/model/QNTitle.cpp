// The one-line title (legend) at the top of a pane: symbol, period and
// style of each price chart with its price figures, name, parameters and
// last line values of each indicator, and the strategy's name; every name,
// parameter and value leaves a hit item.
#include <cstdio>
#include <cstring>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNCaption.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNFont.h"
#include "QNLog.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "Strategy.h"

namespace {

// The length test comes first because s.size() - n is unsigned and would wrap around for a string
// shorter than the tail. The match is case-sensitive.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// DrawText is called without DT_NOPREFIX, so a single '&' would vanish and underline the character
// after it. Doubling makes it print as one: "S&P" goes in as "S&&P" and shows as "S&P".
std::string DoubleAmpersands(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The placing of items along the title's rows.
class TitleRows {
 public:
  // Row 0 starts 5 pixels below the inner rectangle's top, the same place NewRowPerChart's formula
  // gives for row_ 0.
  TitleRows(CDC* dc, CQNChartArea& area, int lineHeight) : dc_(dc), area_(area), h_(lineHeight) {
    top_ = area.m_rcInner.top + 5;
    x_ = area.m_rcInner.left;
  }

  // Places a text; TRUE when it was cut to "..." (the overflow mark is then
  // set for the rest of the paint).
  bool Place(std::string text, int gap, COLORREF colour, int chart, int line, bool hit, CRect* placed = nullptr,
             bool* mark = nullptr) {
    // A caller with its own mark leaves overflow_ alone, so a cut there does not count against the
    // chart items.
    bool& overflow = mark ? *mark : overflow_;
    CSize size = dc_->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    bool cut = false;
    // The first item of a row is never replaced by "...", however wide it is, so a row does not
    // consist of dots alone. Otherwise the text needs its width plus 2 pixels: with x_ 380 and a
    // right edge of 400, a width of 18 fits and 19 is cut.
    if (count_ > 0 && x_ + size.cx + 2 > area_.m_rcPlot.right) {
      text = "...";
      size = dc_->GetTextExtent(text.c_str(), 3);
      overflow = true;
      cut = true;
    }
    // The gap goes before the text and x_ moves to the text's right edge, so gaps add up along the
    // row. From x_ 100, a gap of 2 and a width of 40 give 102 to 142, and the next item starts
    // from 142.
    CRect r(x_ + gap, top_, x_ + size.cx + gap, top_ + size.cy);
    x_ = r.right;
    dc_->SetTextColor(colour);
    dc_->DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE);
    ++count_;
    lastHeight_ = size.cy;
    // The mark is tested after the cut above, so the dots themselves get no hit item either.
    if (hit && !overflow) {
      QNChartTitleItem item;
      item.m_nChartIndex = chart;
      item.m_nLineIndex = line;
      item.m_rcItem = r;
      item.m_rcItem.InflateRect(2, 2);
      area_.m_vTitleItem.push_back(item);
    }
    if (placed) {
      *placed = r;
      placed->InflateRect(2, 2);
    }
    return cut;
  }

  // A row with nothing on it is reused, which keeps the first chart on row 0 and stops a chart
  // without visible items from leaving a blank line. With a line height of 14, row 1 starts at 19
  // + 5 = 24 pixels below the inner top.
  void NewRowPerChart() {
    if (count_ == 0) return;
    ++row_;
    top_ = area_.m_rcInner.top + (h_ + 5) * row_ + 5;
    x_ = area_.m_rcInner.left;
    count_ = 0;
  }

  // A colour mark 12 pixels wide left of a value, centred on the text line.
  void ColourBox(COLORREF colour, int textHeight) {
    // For a text height of 14 the middle is 7, so the box covers 5 to 10 pixels below top_. The
    // box does not raise count_, because only texts decide whether a row is still empty.
    const int mid = top_ + textHeight / 2;
    CRect box(x_ + 10, mid - 2, x_ + 22, mid + 3);
    dc_->FillSolidRect(&box, colour);
    x_ += 22;
  }

  void Frame(const CRect& r, COLORREF colour) {
    CBrush brush(colour);
    dc_->FrameRect(&r, &brush);
  }

  // DrawTitle reads and moves x_, top_ and count_ directly, so a change to their meaning must be
  // followed there as well.
  int x_ = 0, top_ = 0, count_ = 0, row_ = 0, lastHeight_ = 0;
  bool overflow_ = false;
  CDC* dc_;
  CQNChartArea& area_;
  int h_;
};

}  // namespace

// Without a name the title falls back to the code and the period. The name comes in by value, so
// its ending can be replaced here without touching the caller's string. Text beyond the 512-byte
// buffer is cut off by snprintf.
std::string CQNChartArea::FormatTitleSymbol(const std::string& code, std::string name, const std::string& period) {
  char buffer[512];
  if (name.empty()) {
    std::snprintf(buffer, sizeof buffer, "%s - %s", code.c_str(), period.c_str());
    return buffer;
  }
  if (EndsWith(name, "900001"))
    name = name.substr(0, name.size() - 6) + FGetIdMsg("MCTT_SYMBOL_TVL");
  else if (EndsWith(name, "900002"))
    name = name.substr(0, name.size() - 6) + FGetIdMsg("MCTT_SYMBOL_TOI");
  // Tested on the name as the step above left it. The lengths removed, 6 above and 3 here, must
  // match the tails tested.
  if (EndsWith(name, "TVL"))
    name = name.substr(0, name.size() - 3) + FGetIdMsg("MCTT_SYMBOL_TVL");
  else if (EndsWith(name, "TOI"))
    name = name.substr(0, name.size() - 3) + FGetIdMsg("MCTT_SYMBOL_TOI");
  // The last two characters name the quote side.
  std::snprintf(buffer, sizeof buffer, "%s", qncaption::SeriesCaption(name, period).c_str());
  return buffer;
}

// Draws in three passes: price charts, indicators, then the strategy's name. All share one
// TitleRows, so each pass goes on where the last one stopped. The hit items are cleared before any
// early return, so none from an earlier paint survive a title that is not drawn.
void CQNChartArea::DrawTitle(CDC* dc) {
  m_vTitleItem.clear();
  if (!dc || !m_pMainProp) return;
  CQNMainProp& prop = *m_pMainProp;
  CQNFont font, bold;
  font.SetFont(prop.m_fontStatus);
  font.CreateFont(dc);
  bold.SetFont(prop.m_fontStatus);
  bold.SetBold(TRUE);
  bold.CreateFont(dc);
  // The font must be selected before the metrics are read, since GetTextMetrics describes the font
  // currently in the DC.
  CFont* oldFont = dc->SelectObject(&font);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int H = tm.tmHeight;
  if (H >= m_rcArea.Height()) {
    dc->SelectObject(oldFont);
    return;
  }
  const COLORREF oldText = dc->GetTextColor();
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&m_rcInner);
  TitleRows rows(dc, *this, H);
  // A number missing from the map counts as switched off.
  auto property = [&](int n) {
    auto it = prop.m_mapProperty.find(n);
    return it != prop.m_mapProperty.end() && it->second != 0;
  };
  // With a row per chart, a cut ends only that chart's items and the next chart starts afresh. On
  // one shared row a cut can end the whole pass.
  const bool perChart = property(10);
  const COLORREF fore = prop.m_vnColor[1];

  for (int index = 0; index < static_cast<int>(m_aptrChart.size()); ++index) {
    CQNChart* chart = m_aptrChart[static_cast<size_t>(index)];
    CQNOhlcProp* series = chart->GetOhlcProp();
    if (!chart->m_bPriceChart || !series || !series->m_pOHLCData) continue;
    if (perChart) rows.NewRowPerChart();
    const QN2::OHLCData& data = *series->m_pOHLCData;
    std::string text;
    if (prop.m_bShowSymbolName) {
      const std::string period = prop.GetPeriodText(data.GetPeriodType(), data.GetInterval());
      text = FormatTitleSymbol(data.GetSymbolCode(), data.GetSymbolName(), period);
    }
    if (prop.m_bShowIndiName) {
      if (prop.Option(115) == 0) {
        const std::string style = prop.GetChartStyleName(series->m_nOHLCChartType);
        text = text.empty() ? style : text + " - " + style;
      }
      text = DoubleAmpersands(text);
    }
    // The title and the prices take the style's colours as they show on
    // the chart (the bar styles' keys are the ground's black).
    const COLORREF first = chart->OnGround(chart->GetFirstStyleColor());
    bool stop = false;
    // Returns TRUE for a cut in both modes; stop tells the caller whether to leave the loop or go
    // on with the next chart.
    auto overflowed = [&](bool cut) {
      if (!cut) return false;
      if (!perChart) stop = true;
      return true;
    };
    if (!text.empty()) {
      CRect placed;
      const bool cut = rows.Place(text, 2, first, index, 0, true, &placed);
      if (chart->m_bSelected && chart->m_nSelectedLine >= 0) rows.Frame(placed, first);
      if (overflowed(cut)) {
        if (stop) break;
        continue;
      }
    }
    if (property(5) && data.GetALength() > 0) {
      const std::string when =
          " " + prop.FormatTimeText(data.TimeVec()[static_cast<size_t>(data.GetALength() - 1)], data.GetPeriodType(),
                                    data.GetInterval()) +
          " ";
      if (overflowed(rows.Place(when, 2, fore, index, 0, false))) {
        if (stop) break;
        continue;
      }
    }
    // Entries 3 and 7 are read only if the vector reaches that far; otherwise the price counts as
    // missing.
    const double prev = series->m_vdRefValue.size() > 3 ? series->m_vdRefValue[3] : QN_NOVALUE;
    double last = series->m_vdRefValue.size() > 7 ? series->m_vdRefValue[7] : QN_NOVALUE;
    const std::vector<double>& close = data.PriceVec(0);
    // A last price of 0 is treated as missing too, and the newest valid close stands in for it.
    if (last == 0 || last == QN_NOVALUE)
      last = close.empty() ? QN_NOVALUE : FindValidValueBackward(close, static_cast<int>(close.size()) - 1, TRUE);
    COLORREF colour = fore;
    // An unchanged price takes the second colour: with prev 100, a last of 100 uses it and 101
    // uses the first. Without a usable prev there is no direction to show, so the plain text
    // colour stays.
    if (last > 0) colour = prev > 0 ? (last <= prev ? chart->OnGround(chart->GetSecondStyleColor()) : first) : fore;
    const int decimals = data.GetSymbolInfo().decimals;
    if (property(6) && last > 0) {
      if (overflowed(rows.Place("L=" + FormatLargeNumber(last, decimals, TRUE), 2, colour, index, 0, false))) {
        if (stop) break;
        continue;
      }
    }
    // This may be computed from a missing price, but it is shown only where both prices are above
    // zero, which also keeps the percentage from dividing by zero. With last 105 and prev 100 the
    // change is 5 and the percentage 5 / 100 * 100 = 5, each with a "+".
    const double change = last - prev;
    const std::string sign = change > 0 ? "+" : "";
    if (property(7) && last > 0 && prev > 0) {
      if (overflowed(rows.Place(" " + sign + FormatLargeNumber(change, decimals, TRUE) + " ", 2, colour, index, 0, false))) {
        if (stop) break;
        continue;
      }
    }
    if (property(8) && last > 0 && prev > 0)
      rows.Place(" " + sign + FormatLargeNumber(change / prev * 100, decimals, TRUE) + "% ", 2, colour, index, 0, false);
  }

  for (int index = 0; index < static_cast<int>(m_aptrChart.size()); ++index) {
    CQNChart* chart = m_aptrChart[static_cast<size_t>(index)];
    QN2::Indicator* indicator = chart->m_pIndicator;
    if (!indicator || chart->m_bPriceChart || !chart->GetOhlcProp() || (indicator->GetAttrSet() & 0x200)) continue;
    if (perChart) rows.NewRowPerChart();
    // Such an indicator gets a note after its name and may still show its parameters, but the loop
    // moves on before its line values.
    const bool unverified = indicator->GetField(11) == "0";
    bool stop = false, skip = false;
    auto overflowed = [&](bool cut) {
      if (!cut) return;
      if (perChart)
        skip = true;
      else
        stop = true;
    };
    if (prop.m_bShowIndiName) {
      std::string name = indicator->GetTitle() == "ILMOK" ? FGetIdMsg("MCTT_ILMOK") : indicator->GetTitle();
      if (unverified) name += " (" + LoadResString(34158) + ")";
      overflowed(rows.Place(name, 5, fore, index, 0, true));
    }
    if (stop) break;
    if (skip) continue;
    const auto& names = indicator->GetIndiParamNameList(1);
    // Values are joined in the order of the name list, for example "(12, 26, 9)". If they are all
    // empty, no brackets are drawn.
    if (property(9) && !names.empty()) {
      std::string text;
      for (const std::string& n : names) {
        if (!text.empty()) text += ", ";
        text += indicator->GetIndiParam(n, 1);
      }
      if (!text.empty()) overflowed(rows.Place("(" + text + ")", 2, fore, index, 0, true));
    }
    if (stop) break;
    if (skip || unverified) continue;
    std::vector<QN2::LineData>& lines = indicator->ResultLines();
    // A line value or paint-bar name in the line's colour, after a colour
    // mark when marks are on; TRUE when it was cut to "...".
    auto valueItem = [&](const std::string& text, int gap, COLORREF colour, int line) {
      // Must be read before ColourBox moves x_, and the 10 must match the box's left offset there,
      // so that the hit area begins at the colour mark. Place is told not to add a hit item
      // because this wider one is added below.
      const int boxLeft = rows.x_ + 10;
      if (prop.m_bShowIndiValue)
        rows.ColourBox(colour, H);
      else
        rows.x_ += 3;
      CRect placed;
      const bool cut = rows.Place(text, gap, colour, index, line, false, &placed);
      if (!rows.overflow_) {
        QNChartTitleItem item;
        item.m_nChartIndex = index;
        item.m_nLineIndex = line;
        item.m_rcItem = placed;
        if (prop.m_bShowIndiValue) item.m_rcItem.left = boxLeft;
        m_vTitleItem.push_back(item);
      }
      if (chart->m_bSelected && chart->m_nSelectedLine == line) rows.Frame(placed, colour);
      return cut;
    };
    // m_bShowIndiName governs the line values as well as the name; m_bShowIndiValue only chooses
    // between a colour mark and a 3-pixel space in front of them.
    if (prop.m_bShowIndiName) {
      for (int j = 0; j < static_cast<int>(lines.size()); ++j) {
        const QN2::LineProperty& p = lines[static_cast<size_t>(j)].Property();
        if (p.kind == 3 || p.style == 0 || p.style == 11) continue;
        const std::vector<double>& values = lines[static_cast<size_t>(j)].ResultVector();
        // Searches back from the newest bar, so a line whose latest entries are blank still shows
        // its last real value. A line with no valid value is left out.
        const double v = values.empty() ? QN_NOVALUE : FindValidValueBackward(values, static_cast<int>(values.size()) - 1, TRUE);
        if (v == QN_NOVALUE) continue;
        if (valueItem(FormatDecimal(v, chart->GetDisplayDecimal()), 3, static_cast<COLORREF>(p.color), j) && !perChart)
          break;
      }
      for (const auto& group : indicator->GetPaintBarVec()) {
        if (group.empty()) continue;
        const int k = group.front();
        // The group's first entry is used as an index into lines, so one outside the range is
        // skipped before the access below.
        if (k < 0 || k >= static_cast<int>(lines.size())) continue;
        const QN2::LineProperty& p = lines[static_cast<size_t>(k)].Property();
        if (valueItem(p.id, 2, static_cast<COLORREF>(p.color), k) && !perChart) break;
      }
    }
  }

  if (!prop.m_bMainChartOnly && HasMainChart() && prop.m_pStrategy) {
    dc->SelectObject(&bold);
    std::string title = prop.m_pStrategy->GetTitle();
    // Measured after the bold font is selected, because this height sets the step down to the
    // strategy's row.
    const CSize whole = dc->GetTextExtent(title.c_str(), static_cast<int>(title.size()));
    if (rows.count_ > 0) {
      rows.top_ += whole.cy + 5;
      // Resetting the count makes the first piece the first item of its row, which is therefore
      // never cut.
      rows.count_ = 0;
    }
    rows.x_ = m_rcInner.left;
    const int rowLeft = rows.x_;
    bool mark = false;
    int lastHeight = whole.cy;
    while (true) {
      std::string piece = ExtractToken(title, ",");
      if (piece.empty()) break;
      // The comma goes back on while some title is left: "A,10,20" is placed as "A,", "10," and
      // "20". Placing it piece by piece lets a long title keep the parts that fit before the dots.
      if (!title.empty()) piece += ",";
      const bool cut = rows.Place(piece, 2, RGB(255, 0, 0), 0, 0, false, nullptr, &mark);
      lastHeight = rows.lastHeight_;
      if (cut) break;
    }
    // Runs from the row's left edge to the end of the last piece placed, dots included; panes
    // without a strategy title empty it instead.
    prop.m_rcLegend = CRect(rowLeft, rows.top_, rows.x_, rows.top_ + lastHeight);
  } else {
    prop.m_rcLegend.SetRectEmpty();
  }
  // The state was saved with the local font already selected, so RestoreDC brings that font back,
  // and the caller's font must be selected after it, before font and bold are destroyed.
  dc->RestoreDC(saved);
  dc->SetTextColor(oldText);
  dc->SelectClipRgn(nullptr);
  dc->SelectObject(oldFont);
}
