#pragma once
// What the chart painters share for one paint: the frame (visible span,
// the fast value-to-y and the pane's x-position functions, the prices) and
// the pens and brushes made by colour and width keys, restored and deleted
// at the end. Internal to the render sources.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace qnpaint {

// The chart's status font (its face and point size), made for the DC.
inline void MakeStatusFont(CQNFont& font, const CQNMainProp& main, CDC* dc) {
  font.SetFaceName(main.m_fontStatus.m_strFaceName.c_str());
  font.SetPointSize(main.m_fontStatus.m_nPointSize);
  font.CreateFont(dc);
}

// What every painter needs for one paint: the span, the two mappings and
// the prices.
struct Frame {
  int first = 0, last = -1;
  QNYPosFunction yfn = nullptr;
  CQNChartArea::XPosFunction xfn = nullptr;
  double ppv = 0, offset = 0, barWidth = 0;
  const CQNChart* chart = nullptr;
  const CQNChartArea* area = nullptr;
  const CQNOhlcProp* series = nullptr;
  const std::vector<double>* close = nullptr;
  const std::vector<double>* open = nullptr;
  const std::vector<double>* high = nullptr;
  const std::vector<double>* low = nullptr;

  int Y(double v) const { return yfn(chart, v, ppv, offset); }
  int X(int i) const {
    const int slot = i < static_cast<int>(series->m_vnDataToSlot.size()) ? series->m_vnDataToSlot[i] : -1;
    return static_cast<int>(xfn(area, slot, barWidth, chart->m_nVisibleDataCount));
  }
  static double At(const std::vector<double>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : QN_NOVALUE;
  }
  bool Rising(int i) const {
    return i < static_cast<int>(series->m_vnUpDown.size()) && series->m_vnUpDown[i] != 0;
  }
};

inline bool MakeFrame(const CQNChart& c, CQNOhlcProp* series, bool needWidth, Frame& f) {
  if (!series || !series->m_pOHLCData || !c.m_pMainProp || !c.m_pobjChartArea) return false;
  const CQNMainProp& prop = *c.m_pMainProp;
  f.first = series->m_nVisibleStart;
  f.last = series->m_nVisibleEnd;
  if (prop.m_nMouseMode == 4 && prop.m_nModeIndex > 0) f.first = prop.m_nModeIndex - prop.m_nModeCount;
  if (f.first < 0 || f.last < f.first) return false;
  f.yfn = c.GetYPosFunction();
  f.ppv = c.GetPixelsPerValue();
  f.offset = c.m_rectChart.bottom + f.ppv * c.m_dMinValue;
  f.xfn = c.m_pobjChartArea->GetXPosFunction();
  f.barWidth = prop.m_dOneBarWidth;
  if (!f.yfn || !f.xfn || !(f.ppv > 0)) return false;
  if (needWidth && !(f.barWidth > 0)) return false;
  f.chart = &c;
  f.area = c.m_pobjChartArea;
  f.series = series;
  const QN2::OHLCData& data = *series->m_pOHLCData;
  f.close = &data.PriceVec(0);
  f.open = &data.PriceVec(1);
  f.high = &data.PriceVec(2);
  f.low = &data.PriceVec(3);
  return true;
}

// The pens and brushes of a painter, made once and deleted at the end; the
// DC's previous pen and brush come back then too.
class Tools {
 public:
  Tools(CDC* dc, const CQNChart& c) : dc_(dc), chart_(c), pen_(dc->GetCurrentPen()), brush_(dc->GetCurrentBrush()) {}
  ~Tools() {
    dc_->SelectObject(pen_);
    dc_->SelectObject(brush_);
  }
  CPen* Pen(int key) {
    const CQNMainProp& p = *chart_.m_pMainProp;
    pens_.push_back(std::make_unique<CPen>(PS_SOLID, p.GetPrintScaledValue(chart_.GetOhlcWidth(key), dc_),
                                           p.GetPrintColor(dc_, chart_.GetOhlcColor(key))));
    return pens_.back().get();
  }
  // The pen of a key for a line drawn straight on the chart's background,
  // in the colour the key shows there.
  CPen* LinePen(int key) {
    const CQNMainProp& p = *chart_.m_pMainProp;
    const COLORREF colour = chart_.OnGround(chart_.GetOhlcColor(key));
    pens_.push_back(std::make_unique<CPen>(PS_SOLID, p.GetPrintScaledValue(chart_.GetOhlcWidth(key), dc_),
                                           p.GetPrintColor(dc_, colour)));
    return pens_.back().get();
  }
  CPen* PlainPen(COLORREF colour) {
    pens_.push_back(std::make_unique<CPen>(PS_SOLID, 1, colour));
    return pens_.back().get();
  }
  // The brush of a key, or the null brush when `fillSwitch` and its width
  // entry is 0.
  CBrush* Brush(int key, bool fillSwitch) {
    const CQNMainProp& p = *chart_.m_pMainProp;
    brushes_.push_back(std::make_unique<CBrush>(p.GetPrintColor(dc_, chart_.GetOhlcColor(key))));
    if (fillSwitch && chart_.GetOhlcWidth(key) == 0) brushes_.back()->m_null = true;
    return brushes_.back().get();
  }

 private:
  CDC* dc_;
  const CQNChart& chart_;
  CPen* pen_;
  CBrush* brush_;
  std::vector<std::unique_ptr<CPen>> pens_;
  std::vector<std::unique_ptr<CBrush>> brushes_;
};

// The rectangle list the candle painters start from.
inline std::vector<CRect> StartRects(const CQNChart& c, int length) {
  std::vector<CRect> rects;
  if (c.m_pMainProp->m_nMouseMode == 4 && !c.m_avrcBar.empty()) rects = c.m_avrcBar.front();
  rects.resize(static_cast<size_t>(std::max(length, 0)));
  if (c.m_pMainProp->m_nMouseMode != 4) std::fill(rects.begin(), rects.end(), CRect());
  return rects;
}

// A pen or brush that a painter replaces as it walks the bars: the new one
// is selected before the old one is deleted, and the DC's own comes back
// at the end.
template <typename Object>
class Swap {
 public:
  explicit Swap(CDC* dc) : dc_(dc), old_(Current(dc)) {}
  ~Swap() { dc_->SelectObject(old_); }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;
  Object* Set(std::unique_ptr<Object> object) {
    dc_->SelectObject(object.get());
    current_ = std::move(object);
    return current_.get();
  }
  Object* Get() const { return current_.get(); }

 private:
  static Object* Current(CDC* dc) {
    if constexpr (std::is_same_v<Object, CPen>)
      return dc->GetCurrentPen();
    else
      return dc->GetCurrentBrush();
  }
  CDC* dc_;
  Object* old_;
  std::unique_ptr<Object> current_;
};

using PenSwap = Swap<CPen>;
using BrushSwap = Swap<CBrush>;

// A value of a vector, the no-value mark outside it.
inline double ValueAt(const std::vector<double>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : QN_NOVALUE;
}

// The per-bar colour of a result line; -1 when not set.
inline int BarColour(const std::vector<int32_t>& colours, int i) {
  return i >= 0 && i < static_cast<int>(colours.size()) && colours[static_cast<size_t>(i)] >= 0
             ? colours[static_cast<size_t>(i)]
             : -1;
}

// The per-bar width of a result line; `fallback` when not set (255).
inline int BarWidth(const std::vector<uint8_t>& widths, int i, int fallback) {
  return i >= 0 && i < static_cast<int>(widths.size()) && widths[static_cast<size_t>(i)] != 255
             ? widths[static_cast<size_t>(i)]
             : fallback;
}

// Inverts a 6 x 6 square centred on a point, at most one every 160 pixels
// (`lastX` is the x of the previous mark of this call, kNoMark before the first).
constexpr int kNoMark = -1000000;
inline void SelectionMark(CDC* dc, int x, int y, int& lastX) {
  if (x <= lastX + 160) return;
  dc->PatBlt(x - 3, y - 3, 6, 6, DSTINVERT);
  lastX = x;
}

}  // namespace qnpaint
