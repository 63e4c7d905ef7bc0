#pragma once
// A figure of a statistics page (a number, a percentage, an integer, a
// text, or not available) and how it goes into the template engine and
// into the sheet, the same way on every page.
#include <string>

#include "ReportPage.h"
#include "ReportTemplate.h"

struct CFigure {
  enum Form { Number, Percent, Integer, Text };
  Form form = Number;
  int decimals = 0;
  bool available = false;
  double value = 0;
  std::string text;

  static CFigure Num(double v, int decimals) { return {Number, decimals, true, v, {}}; }
  static CFigure Pct(double ratio, int decimals) { return {Percent, decimals, true, ratio, {}}; }
  static CFigure Int(double n) { return {Integer, 0, true, n, {}}; }
  static CFigure Txt(const std::string& t) { return {Text, 0, true, 0, t}; }
  static CFigure NA() { return {}; }
  // The figure when the condition holds, else not available.
  static CFigure If(bool condition, const CFigure& f) { return condition ? f : NA(); }
};

// The value placeholder (or row placeholder) and its colour placeholder;
// a figure that is not available shows the text `na` and stores no colour.
inline void SetFigure(CReportTemplate& engine, bool row, const char* key, const char* colourKey, const CFigure& f,
                      const char* na) {
  if (!f.available || f.form == CFigure::Text) {
    const char* text = f.available ? f.text.c_str() : na;
    row ? engine.SetRowValue(key, text) : engine.SetValue(key, text);
  } else if (f.form == CFigure::Integer) {
    const auto n = static_cast<int32_t>(f.value);
    row ? engine.SetRowSignedInteger(key, colourKey, n) : engine.SetSignedInteger(key, colourKey, n);
  } else if (f.form == CFigure::Percent) {
    row ? engine.SetRowSignedPercent(key, colourKey, f.value, f.decimals)
        : engine.SetSignedPercent(key, colourKey, f.value, f.decimals);
  } else {
    row ? engine.SetRowSignedNumber(key, colourKey, f.value, f.decimals)
        : engine.SetSignedNumber(key, colourKey, f.value, f.decimals);
  }
}

// The figure as a sheet cell: numbers right-aligned in number or percent
// cells, texts (and the not-available text) left-aligned.
inline void WriteFigure(CReportPage& page, long row, long col, const CFigure& f, const char* na) {
  if (!f.available) {
    page.SetCellText(row, col, na, 0);
  } else if (f.form == CFigure::Text) {
    page.SetCellText(row, col, f.text.c_str(), 0);
  } else if (f.form == CFigure::Integer) {
    page.SetIntegerValue(row, col, static_cast<int32_t>(f.value), 1);
  } else if (f.form == CFigure::Percent) {
    page.SetPercentValue(row, col, f.value, f.decimals, 1);
  } else {
    page.SetNumberValue(row, col, f.value, f.decimals, 1);
  }
}
