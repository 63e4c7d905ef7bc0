// The chart's data as comma-separated text: per series a header line and
// one line per bar with date, time, the four prices and every shown line of
// the indicators computed on that series.
#include <cstdio>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "platform/mfc/cstring.h"

namespace {

// Decides which lines get a column. The header and the rows must both use this test, or the values
// would shift against their captions.
bool Shown(const QN2::LineProperty& p) { return p.bandRole != 3 && p.style != 0 && p.style != 11; }

}  // namespace

CString CQNMainProp::GetDataText() {
  std::string text;
  for (const auto& [id, record] : m_mapOhlcProp) {
    const QN2::OHLCData* data = record->m_pOHLCData;
    // A series without bars adds neither a header nor rows.
    if (!data || data->GetLength() < 1) continue;
    // This is a copy of the pointers, so the erasing below leaves the manager's own list
    // untouched.
    std::vector<QN2::Indicator*> kept = m_objIndiManager.GetIndicatorList();
    // Walking from the back keeps the indexes still to be visited valid after an erase.
    for (size_t i = kept.size(); i-- > 0;) {
      const QN2::Indicator* ind = kept[i];
      if (ind->GetTitle() == "OHLC" || ind->GetOhlcId() != data->GetId() || (ind->GetAttrSet() & 0x200))
        kept.erase(kept.begin() + static_cast<long>(i));
    }
    std::string block = LoadResString(61217) + "," + LoadResString(61218) + "," + LoadResString(61116) + "," +
                        LoadResString(61117) + "," + LoadResString(61118) + "," + LoadResString(61119) + ",";
    for (QN2::Indicator* ind : kept)
      for (QN2::LineData& line : ind->ResultLines())
        if (Shown(line.Property())) block += line.Property().name + ",";
    block += "\n";
    const int d = data->GetSymbolInfo().decimals;
    char format[64];
    // With d = 2 this builds "%.2f,%.2f,%.2f,%.2f", so all four prices show the decimals of the
    // symbol.
    std::snprintf(format, sizeof format, "%%.%df,%%.%df,%%.%df,%%.%df", d, d, d, d);
    // The vectors are stored with close first, but the row prints open, high, low, close.
    const std::vector<double>& close = data->PriceVec(0);
    const std::vector<double>& open = data->PriceVec(1);
    const std::vector<double>& high = data->PriceVec(2);
    const std::vector<double>& low = data->PriceVec(3);
    const std::vector<int32_t>& times = data->TimeVec();
    for (int i = 0; i < data->GetLength(); ++i) {
      const size_t k = static_cast<size_t>(i);
      // A bar lacking any of its four prices is dropped whole, along with its indicator values.
      if (open[k] == QN_NOVALUE || high[k] == QN_NOVALUE || low[k] == QN_NOVALUE || close[k] == QN_NOVALUE) continue;
      std::string row = FormatDateTime(static_cast<time_t>(times[k])) + ",";
      char prices[256];
      std::snprintf(prices, sizeof prices, format, open[k], high[k], low[k], close[k]);
      row += prices;
      row += ",";
      for (QN2::Indicator* ind : kept) {
        const CQNChart* chart = GetChartWithSeqId(ind->GetSeqId());
        // An indicator without chart keeps one empty field per column, so
        // the rows stay under the header.
        const int e = chart ? chart->GetDisplayDecimal() : 0;
        char valueFormat[16];
        std::snprintf(valueFormat, sizeof valueFormat, "%%.%df", e);
        for (QN2::LineData& line : ind->ResultLines()) {
          if (!Shown(line.Property())) continue;
          const std::vector<double>& v = line.ResultVector();
          // The cell stays empty when the result vector is shorter than the series, the bar lies
          // before the line's first bar, or the value is missing.
          if (chart && i < static_cast<int>(v.size()) && i >= line.Property().beginBar && v[k] != QN_NOVALUE) {
            char value[64];
            std::snprintf(value, sizeof value, valueFormat, v[k]);
            row += value;
          }
          // The comma is written even for an empty cell, which keeps later columns in place; like
          // the header, a row therefore ends in a comma.
          row += ",";
        }
      }
      block += row + "\n";
    }
    // The blocks follow one another in the order of the map, with no blank line between them.
    text += block;
  }
  return CString(text.c_str(), static_cast<int>(text.size()));
}
