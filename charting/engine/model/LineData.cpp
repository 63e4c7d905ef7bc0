/*
 * Holds one line of a chart: a value, a colour and a width for each bar, plus the drawing
 * properties, all behind an owned implementation object. resize keeps the three arrays equally
 * long, and the extremes are searched over the values with NO_VALUE marks left out. SerializeProp
 * and RestoreProp turn the properties into comma-separated text and back, so their item orders
 * must stay the same.
 */
#include "LineData.h"

#include <cstdlib>

#include "QNUtility.h"
#include "OHLCData.h"

namespace QN2 {

class LineDataImpl {
 public:
  LineProperty property;
  std::vector<double> values;
  double baseLineValue = 0;
  std::vector<int32_t> colors;
  std::vector<uint8_t> widths;
  double outside = NO_VALUE;  // what an index outside the line reads and writes
};

LineData::LineData() : impl_(new LineDataImpl()) {}

LineData::LineData(const LineData& other) : impl_(new LineDataImpl(*other.impl_)) {}

LineData& LineData::operator=(const LineData& other) {
  if (&other == this) return *this;
  // The copy is made before the old object is deleted, so a failed allocation leaves this line as
  // it was.
  LineDataImpl* fresh = new LineDataImpl(*other.impl_);
  delete impl_;
  impl_ = fresh;
  return *this;
}

LineData::~LineData() { delete impl_; }

// Takes the properties alone; values, colours, widths and the base line value stay those of this
// line.
void LineData::CopyLight(const LineData& other) {
  if (&other == this) return;
  impl_->property = other.impl_->property;
}

LineProperty& LineData::Property() { return impl_->property; }
void LineData::SetProperty(const LineProperty& prop) { impl_->property = prop; }
std::vector<double>& LineData::ResultVector() { return impl_->values; }
double& LineData::operator[](int bar) {
  if (bar < 0 || bar >= static_cast<int>(impl_->values.size())) {
    // Callers get a reference and may have written through it. Setting the mark again on each
    // outside access keeps such a write from being read back as a value.
    impl_->outside = NO_VALUE;
    return impl_->outside;
  }
  return impl_->values[bar];
}
std::vector<int32_t>& LineData::ColorVector() { return impl_->colors; }
std::vector<uint8_t>& LineData::WidthVector() { return impl_->widths; }
double LineData::GetBaseLineValue() { return impl_->baseLineValue; }
void LineData::SetBaseLineValue(double value) { impl_->baseLineValue = value; }

void LineData::resize(unsigned n) {
  // All three arrays get the same length, so one bar index fits each of them. Entries already
  // present are kept; only added ones get these fills.
  impl_->values.resize(n, NO_VALUE);
  impl_->colors.resize(n, -1);
  impl_->widths.resize(n, 255);
}

namespace {

// Walks the values from..to, skipping marks; `better` picks the new extreme.
template <typename Better>
double Extreme(const std::vector<double>& values, int from, int to, double start, Better better) {
  if (values.empty() || from < 0) return NO_VALUE;
  const int last = static_cast<int>(values.size()) - 1;
  // Both -1 and an end past the last value mean the last value. With 10 values, 4..-1 and 4..50
  // both search 4..9, while 12..-1 becomes 12..9 and gives NO_VALUE.
  if (to == -1 || to > last) to = last;
  if (to < from) return NO_VALUE;
  double best = start;
  for (int i = from; i <= to; ++i)
    if (values[i] != NO_VALUE && better(values[i], best)) best = values[i];
  return best;
}

std::string Decimal(int32_t v) { return std::to_string(v); }
std::string DecimalOrEmpty(int32_t v, int32_t none) { return v == none ? std::string() : Decimal(v); }
std::string ColourOrEmpty(int32_t v, int32_t none) { return v == none ? std::string() : FormatColorCode(static_cast<uint32_t>(v)); }

}  // namespace

double LineData::GetMaximum(int from, int to) {
  // Starting from NO_VALUE means a range of nothing but marks returns NO_VALUE without a further
  // test.
  return Extreme(impl_->values, from, to, NO_VALUE, [](double v, double best) { return v > best; });
}

double LineData::GetMinimum(int from, int to) {
  constexpr double kTop = 3.4e38;
  double best = Extreme(impl_->values, from, to, kTop, [](double v, double best) { return v < best; });
  // An untouched start value means that no value below it was found, so it is turned back into the
  // mark instead of being returned as a price.
  return best == kTop ? NO_VALUE : best;
}

// Writes the items without the id, which RestoreProp expects in front as "id=items". Optional
// items that hold their default are written empty. If all of them do, the text ends after the
// fifth item, the colour.
std::string LineData::SerializeProp() {
  const LineProperty& p = impl_->property;
  const std::string items[] = {
      p.name,
      Decimal(p.kind),
      Decimal(p.style),
      Decimal(p.width),
      FormatColorCode(static_cast<uint32_t>(p.color)),
      ColourOrEmpty(p.plotColorDefault, -1),
      ColourOrEmpty(p.backColorDefault, -1),
      ColourOrEmpty(p.bandFillColor, 0),
      DecimalOrEmpty(p.fillToBaseLines, 0),
      ColourOrEmpty(p.upperFillColor, 0),
      ColourOrEmpty(p.lowerFillColor, 0),
      DecimalOrEmpty(p.bandRole, 0),
      DecimalOrEmpty(p.auxValue, 0),
  };
  std::string text;
  for (const std::string& item : items) text += item + ",";
  // Empty items keep their places; only the trailing run of commas goes.
  size_t end = text.find_last_not_of(',');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void LineData::RestoreProp(const std::string& text) {
  std::vector<std::string> keyAndItems = SplitString(text, "=", 2);
  // Without both an id and items the line keeps its present properties.
  if (keyAndItems.size() != 2) return;
  LineProperty& p = impl_->property;
  p.id = TrimString(keyAndItems[0]);
  std::vector<std::string> items = SplitString(keyAndItems[1], ",");
  TrimStrings(items);
  p.name = items[0];
  p.legend = p.name;
  p.beginBar = 0;
  struct Field {
    int32_t* value;
    bool colour;
  };
  // The order is that of the items after the name in SerializeProp; a new property has to be added
  // at the same place in both lists.
  const Field fields[] = {
      {&p.kind, false},           {&p.style, false},          {&p.width, false},
      {&p.color, true},           {&p.plotColorDefault, true}, {&p.backColorDefault, true},
      {&p.bandFillColor, true},   {&p.fillToBaseLines, false}, {&p.upperFillColor, true},
      {&p.lowerFillColor, true},  {&p.bandRole, false},       {&p.auxValue, false},
  };
  // Item 0 is the name, so field i reads item i + 1. A text cut short by the trimming of trailing
  // commas simply ends the loop early, and surplus items are ignored.
  for (size_t i = 0; i < std::size(fields) && i + 1 < items.size(); ++i) {
    const std::string& item = items[i + 1];
    // An empty item leaves the field alone. It comes back as the default only if the property held
    // that default before the call.
    if (item.empty()) continue;
    *fields[i].value = fields[i].colour ? static_cast<int32_t>(ParseColorCode(item)) : ParseInt(item);
  }
}

}  // namespace QN2
