// Plot callbacks: formula plot numbers mapped onto the indicator's result
// lines, and the values, colours, widths and texts written into them.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "CapiShared.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "LineData.h"
#include "Q2_IndEnv.h"

namespace {

using QN2::LineData;
using QN2::LineProperty;

// A plot number outside the list maps here: beyond every indicator's lines.
constexpr int kNoLine = 100000;
// Line type of marks: the value picks a bar's width code, the width the
// line's mark style.
constexpr int kMarkLine = 4;

int LineIndex(Q2_IndEnv* e, int plotn) {
  const std::vector<int>& list = e->PlotNumbers();
  auto at = std::lower_bound(list.begin(), list.end(), plotn);
  if (at == list.end() || *at != plotn) return kNoLine;
  return static_cast<int>(at - list.begin());
}

LineData* PlotLine(Q2_IndEnv* e, int plotn) {
  QN2::Indicator* indicator = e->GetIndicator();
  if (!indicator) return nullptr;
  int index = LineIndex(e, plotn);
  if (index >= indicator->Dimension()) return nullptr;
  return &indicator->Line(index);
}

template <typename T>
void SetAt(std::vector<T>& values, int bar, T value) {
  if (bar >= 0 && static_cast<std::size_t>(bar) < values.size()) values[bar] = value;
}

void PlotMark(LineData& line, int bar, Number value, int width) {
  // Compared as a double: the missing-value mark of q2_noplot (or any value
  // beyond an int) must not be converted to one.
  double code = std::trunc(value);
  if (code == 1 || code == 2) SetAt<uint8_t>(line.WidthVector(), bar, code == 1 ? 35 : 36);
  if (width >= 1 && width <= 3) line.Property().style = 29 + width;
}

// The width byte: -1 and below are 255, the line's own width.
uint8_t WidthByte(int width) { return width < -1 ? 255 : static_cast<uint8_t>(width); }

}  // namespace

void q2_set_plot_list(Q2_IndEnv* e, int first, ...) {
  std::vector<int> list = e->PlotNumbers();
  va_list args;
  va_start(args, first);
  for (int n = first; n != -1; n = va_arg(args, int)) list.push_back(n);
  va_end(args);
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  e->PlotNumbers() = std::move(list);
}

void q2_set_plot_size(Q2_IndEnv*, int) {}

void q2_set_plot_name(Q2_IndEnv* e, int plotn, const char* name) {
  if (!name || !*name) return;
  LineData* line = PlotLine(e, plotn);
  if (!line) return;
  line->Property().name = name;
  line->Property().legend = name;
}

void q2_plot(Q2_IndEnv* e, int plotn, int displace, Number value, const char*, int color, int width,
             int bgcolor) {
  LineData* line = PlotLine(e, plotn);
  if (!line) return;
  int bar = e->GetCurrentBar() - displace;
  if (bar < e->GetMaxBarsBack()) return;
  if (static_cast<std::size_t>(bar) >= line->ResultVector().size()) return;
  LineProperty& property = line->Property();
  if (property.kind == kMarkLine) {
    PlotMark(*line, bar, value, width);
  } else {
    line->ResultVector()[bar] = value;
    SetAt(line->WidthVector(), bar, WidthByte(width));
  }
  if (color == -1) {
    SetAt(line->ColorVector(), bar, property.color);
    property.plotColor = property.plotColorDefault;
  } else {
    property.plotColor = QN2::ColorOfIndex(color);
    SetAt(line->ColorVector(), bar, property.plotColor);
  }
  property.backColor = bgcolor == -1 ? property.backColorDefault : QN2::ColorOfIndex(bgcolor);
}

void q2_noplot(Q2_IndEnv* e, int plotnum) { q2_plot(e, plotnum, 0, -3.4e38, nullptr, -1, -1, -1); }

void q2_plottext(Q2_IndEnv* e, int plotn, Str text, const char*, int color, int style, int bgcolor) {
  LineData* line = PlotLine(e, plotn);
  if (!line) return;
  const std::string& value = e->str_get(text).text;
  LineProperty& property = line->Property();
  property.plotColor = color == -1 ? property.plotColorDefault : QN2::ColorOfIndex(color);
  property.backColor = bgcolor == -1 ? property.backColorDefault : QN2::ColorOfIndex(bgcolor);
  property.textStyle = style == -1 ? property.textStyleDefault : style;
  property.text = value;
  property.hasText = true;
}

Number q2_get_plot(Q2_IndEnv* e, int plotn, int agoN) {
  if (agoN < 0) agoN = 0;
  LineData* line = PlotLine(e, plotn);
  if (!line) return 0;
  if (agoN > e->GetMaxBarsBack()) {
    e->RequestMaxBarsBack(agoN);
    return 0;
  }
  int bar = e->GetCurrentBar() - agoN;
  const std::vector<double>& values = line->ResultVector();
  if (bar < 0 || static_cast<std::size_t>(bar) >= values.size()) return 0;
  return values[bar];
}

void q2_setplotcolor(Q2_IndEnv*, int, int) {}

int q2_getbackgroundcolor(Q2_IndEnv* e) {
  QN2::Indicator* indicator = e->GetIndicator();
  QN2::IndiManager* manager = indicator ? indicator->GetIndiMgr() : nullptr;
  // Without a chart behind the formula, white.
  if (!manager) return QN2::ColorOfIndex(8);
  return static_cast<int>(manager->GetBackgroundColor());
}
