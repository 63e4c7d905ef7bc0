// The chart settings text of the chart control: every chart-wide display
// setting as entries of a key and a value, each followed by the separator,
// in one fixed order; and the same format for one price series' style,
// derived-style parameters, colours and widths.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Indicator.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QuorvChartWnd.h"

namespace {

const std::string kSep = QN_SETTINGS_SEPARATOR;

// How a key's value is written and read.
enum class Kind { Int, Colour, Width, Style, Double, Float, String, Visible, Options, Switches };

// One row of the settings table. The kind decides how the untyped field pointer is cast, so a row
// whose kind does not fit the type of its field would read and write wrong memory. Colour, Width
// and Style use the index and leave the pointer null; Visible, Options and Switches use neither.
struct Entry {
  const char* key;
  Kind kind;
  void* field;     // Int, Double, Float, String: the field
  size_t index;    // Colour, Width, Style: the table entry
};

// The key table in writing order; the fields are those of `p`.
std::vector<Entry> KeyTable(CQNMainProp& p) {
  auto I = [](const char* key, int* field) { return Entry{key, Kind::Int, field, 0}; };
  auto C = [](const char* key, size_t i) { return Entry{key, Kind::Colour, nullptr, i}; };
  auto W = [](const char* key, size_t i) { return Entry{key, Kind::Width, nullptr, i}; };
  auto S = [](const char* key, size_t i) { return Entry{key, Kind::Style, nullptr, i}; };
  auto T = [](const char* key, std::string* field) { return Entry{key, Kind::String, field, 0}; };
  // Writing follows this order, while reading finds entries by exact key, so a key must keep its
  // spelling or saved texts lose that setting. Two fields appear under two keys each:
  // m_bShowIndiName as CHART_SHOWINDINAME and ISSHOW_INDIPARAM, m_bShowSymbolName as
  // CHART_SHOWSYMBOLNAME and ISSHOW_SYMBOLNAME. If a text gives them different values, the entry
  // that comes later in the text wins.
  return {I("CHART_MAINCHARTONLY", &p.m_bMainChartOnly),
          C("CHART_BACKCOLOR", 0),
          C("CHART_FORECOLOR", 1),
          C("CHART_TRENDLINECOLOR", 2),
          W("CHART_TRENDLINEWIDTH", 2),
          S("CHART_TRENDLINESTYLE", 1),
          I("CHART_BACKPICTURESHOW", &p.m_bBackPictureShow),
          T("CHART_BACKPICTUREFILE", &p.m_strBackPictureFile),
          I("CHART_HORGRIDSHOW", &p.m_bHorGridShow),
          I("CHART_VERGRIDSHOW", &p.m_bVerGridShow),
          C("CHART_GRIDCOLOR", 4),
          S("CHART_GRIDLINETYPE", 2),
          W("CHART_GRIDWIDTH", 3),
          I("CHART_GRIDIS3D", &p.m_bGridIs3D),
          C("CHART_GRID3DCOLOR", 3),
          I("CHART_SHOWINDINAME", &p.m_bShowIndiName),
          I("CHART_SHOWSYMBOLNAME", &p.m_bShowSymbolName),
          I("CHART_LEFTYAXISSHOW", &p.m_bLeftYAxisShow),
          I("CHART_RIGHTYAXISSHOW", &p.m_bRightYAxisShow),
          I("CHART_XAXISSHOW", &p.m_bXAxisShow),
          I("CHART_XAXISSHOWLASTTIME", &p.m_bXAxisShowLastTime),
          I("CHART_RIGHTEXTRACOUNT", &p.m_nRightExtraDataCount),
          Entry{"CHART_VERMARGIN", Kind::Double, &p.m_dVerMargin, 0},
          I("CHART_AREAARRANGE", &p.m_nAreaArrange),
          I("CHART_ISPERCENTCHART", &p.m_bPercentChart),
          I("CHART_PERCENTCHARTINDEX", &p.m_nPercentChartIndex),
          C("CHART_DAYSEPCOLOR", 6),
          S("CHART_DAYSEPLINETYPE", 5),
          W("CHART_DAYSEPWIDTH", 5),
          I("CHART_MONTHLYTIMESEPSHOW", &p.m_bMonthlyTimeSepShow),
          I("CHART_WEEKLYTIMESEPSHOW", &p.m_bWeeklyTimeSepShow),
          I("CHART_DAILYYEARSEPSHOW", &p.m_bDailyYearSepShow),
          I("CHART_DAILYMONTHSEPSHOW", &p.m_bDailyMonthSepShow),
          I("CHART_DAILYWEEKSEPSHOW", &p.m_bDailyWeekSepShow),
          I("CHART_MINUTETIMESEPSHOW", &p.m_bMinuteTimeSepShow),
          C("AXIS_LEFTY_BACKCOLOR", 20),
          C("AXIS_LEFTY_FORECOLOR", 21),
          C("AXIS_LEFTY_LINECOLOR", 22),
          C("AXIS_RIGHTY_BACKCOLOR", 23),
          C("AXIS_RIGHTY_FORECOLOR", 24),
          C("AXIS_RIGHTY_LINECOLOR", 25),
          C("AXIS_X_BACKCOLOR", 26),
          C("AXIS_X_FORECOLOR", 27),
          C("AXIS_X_LINECOLOR", 28),
          S("AXIS_LINESTYLE", 40),
          W("AXIS_LINEWIDTH", 43),
          I("ISSHOW_INDIPARAM", &p.m_bShowIndiName),
          I("ISSHOW_SYMBOLNAME", &p.m_bShowSymbolName),
          I("ISSHOW_HIGHLOWPOINT", &p.m_bShowHighLowPoint),
          C("CHART_CURSORLINECOLOR", 29),
          W("CHART_CURSORLINEWIDTH", 4),
          S("CHART_CURSORLINETYPE", 4),
          C("CHART_AREASPLITTER_COLOR", 5),
          S("C_CHART_AREASPLITTER_STYLE", 3),
          W("C_CHART_AREASPLITTER_WIDTH", 1),
          Entry{"CHART_LEFTYAXIS_RATE", Kind::Float, &p.m_fLeftYAxisRate, 0},
          Entry{"CHART_RIGHTYAXIS_RAT", Kind::Float, &p.m_fRightYAxisRate, 0},
          I("CHART_OHLCYAXIS_INTERVALTYPE", &p.m_nOhlcYAxisIntervalType),
          I("CHART_OHLCYAXIS_INTERVALMAXCNT", &p.m_nOhlcYAxisIntervalMaxCnt),
          Entry{"CHART_OHLCYAXIS_INTERVALUSER", Kind::Double, &p.m_dOhlcYAxisIntervalUser, 0},
          I("CHART_INDIYAXIS_INTERVALMAXCNT", &p.m_nIndiYAxisIntervalMaxCnt),
          I("CHART_INDIYAXIS_INTERVALTYPE", &p.m_nIndiYAxisIntervalType),
          T("AXIS_FONTNAME", &p.m_fontAxis.m_strFaceName),
          I("AXIS_FONTSIZE", &p.m_fontAxis.m_nPointSize),
          I("AXIS_FONTBOLD", &p.m_fontAxis.m_bBold),
          I("AXIS_FONTITALIC", &p.m_fontAxis.m_bItalic),
          T("STATUS_FONTNAME", &p.m_fontStatus.m_strFaceName),
          I("STATUS_FONTSIZE", &p.m_fontStatus.m_nPointSize),
          I("STATUS_FONTBOLD", &p.m_fontStatus.m_bBold),
          I("STATUS_FONTITALIC", &p.m_fontStatus.m_bItalic),
          T("HLPOINT_FONTNAME", &p.m_fontHLPoint.m_strFaceName),
          I("HLPOINT_FONTSIZE", &p.m_fontHLPoint.m_nPointSize),
          I("HLPOINT_FONTBOLD", &p.m_fontHLPoint.m_bBold),
          I("HLPOINT_FONTITALIC", &p.m_fontHLPoint.m_bItalic),
          T("PRINT_TITLE", &p.m_strPrintTitle),
          I("PRINT_ISTITLE", &p.m_bPrintTitle),
          Entry{"CHART_VISIBLEDATACNT", Kind::Visible, nullptr, 0},
          I("CHART_ISSHOWMINMAXVALUE", &p.m_bShowMinMaxValue),
          I("CHART_SCROLLBARTYPE", &p.m_nScrollBarType),
          Entry{"CHART_ETCPROPERTY", Kind::Options, nullptr, 0},
          Entry{"CHART_ISSHOW", Kind::Switches, nullptr, 0}};
}

std::string Fixed(double value) {
  // "%f" writes the largest double with 309 digits before the point and 6 after it, so 512
  // characters hold any value. 1.5 becomes "1.500000", and anything beyond the sixth decimal is
  // lost in the text.
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// A map as "key,value," pairs in ascending key order.
std::string IntPairs(const std::map<int, int>& map, int skipA = INT_MIN, int skipB = INT_MIN) {
  // The two skip arguments leave out single keys; their default INT_MIN stands for no key. A map
  // of 12 to 1 and 108 to 1 with 108 skipped gives "12,1,", and an empty map gives an empty text.
  std::string text;
  for (const auto& [key, value] : map)
    if (key != skipA && key != skipB) text += std::to_string(key) + "," + std::to_string(value) + ",";
  return text;
}

// A value never holds the separator: a face name or path that did would
// split the text and every later entry would be misread.
std::string Clean(std::string value) {
  // The search starts again from the beginning after each erase, so a separator that forms when
  // the two remaining parts join is removed as well.
  for (size_t at; (at = value.find(kSep)) != std::string::npos;) value.erase(at, kSep.size());
  return value;
}

// The value is followed by the separator even when it is empty, so the reader can always take key
// and value in turn.
void Append(std::string& text, const std::string& key, const std::string& value) {
  text += key;
  text += kSep;
  text += value;
  text += kSep;
}

// Walks "key,value," pairs, stopping at the first pair with an empty key or
// value token.
template <typename F>
void ForEachStrictPair(std::string value, F apply) {
  // Works on its own copy, which ExtractToken shortens token by token. "12,1,,5,22,0," applies 12
  // with 1, then meets an empty key and stops, so 22 is never reached.
  while (!value.empty()) {
    const std::string key = ExtractToken(value, ",");
    const std::string number = ExtractToken(value, ",");
    if (key.empty() || number.empty()) return;
    apply(std::atoi(key.c_str()), number);
  }
}

// Walks "key,value," pairs until the text is used up: an empty key token is
// dropped and the next token is taken as the key; a missing value reads 0.
template <typename F>
void ForEachLoosePair(std::string value, F apply) {
  // "3,2,,5,1," applies 3 with 2, drops the empty token and then applies 5 with 1. Where
  // ForEachStrictPair would give up, this walk shifts by one token and goes on.
  while (!value.empty()) {
    const std::string key = ExtractToken(value, ",");
    if (key.empty()) continue;
    const std::string number = ExtractToken(value, ",");
    apply(std::atoi(key.c_str()), number);
  }
}

// The option ids a settings text may carry.
bool AcceptedOption(int id) {
  // Ids outside this list are ignored on reading. 108 and 109 are accepted here although
  // GetChartCtrlProperty leaves them out of the text it writes.
  for (int accepted : {12, 22, 103, 105, 106, 108, 109, 116, 117, 118, 200, 201, 202, 203, 206, 300})
    if (id == accepted) return true;
  return false;
}

}  // namespace

// Builds the text by walking the table once, reading each field through the pointer or index of
// its row. SetChartCtrlProperty uses the same table, so a setting added to KeyTable is both
// written and read.
CString CQuorvChartWnd::GetChartCtrlProperty(int withVisibleCount) {
  CQNMainProp& p = m_objProp;
  std::string text;
  for (const Entry& e : KeyTable(p)) {
    switch (e.kind) {
      case Kind::Int: Append(text, e.key, std::to_string(*static_cast<int*>(e.field))); break;
      // The cast to int writes colours as signed numbers: 0xFFFFFFFF becomes "-1", and the
      // reader's cast back to COLORREF restores it.
      case Kind::Colour: Append(text, e.key, std::to_string(static_cast<int>(p.m_vnColor[e.index]))); break;
      case Kind::Width: Append(text, e.key, std::to_string(p.m_vnWidth[e.index])); break;
      case Kind::Style: Append(text, e.key, std::to_string(p.m_vnLineType[e.index])); break;
      case Kind::Double: Append(text, e.key, Fixed(*static_cast<double*>(e.field))); break;
      case Kind::Float: Append(text, e.key, Fixed(*static_cast<float*>(e.field))); break;
      case Kind::String: Append(text, e.key, Clean(*static_cast<std::string*>(e.field))); break;
      case Kind::Visible:
        // Without the flag the whole entry is left out, key included. The reader ignores its value
        // in any case.
        if (withVisibleCount) Append(text, e.key, std::to_string(p.GetVisibleDataCount()));
        break;
      case Kind::Options: Append(text, e.key, IntPairs(p.m_mapOption, 108, 109)); break;
      case Kind::Switches: Append(text, e.key, IntPairs(p.m_mapProperty)); break;
    }
  }
  return CString(text);
}

// Merges the text into the current settings: a key that is missing from the text leaves its field
// alone. Only an empty text returns FALSE, and unknown keys do not count as an error. Apart from
// SetChartOption for option 116 the values are only stored, so recalculating and repainting are up
// to the caller.
BOOL CQuorvChartWnd::SetChartCtrlProperty(CString settings, int) {
  if (settings.IsEmpty()) return FALSE;
  CQNMainProp& p = m_objProp;
  const std::vector<Entry> table = KeyTable(p);
  std::string text = settings.str();
  while (!text.empty()) {
    // Key and value are taken in strict alternation. The value is consumed before the key is
    // looked up, so an unknown key does not shift the entries after it. An empty key ends the
    // reading.
    const std::string key = ExtractToken(text, kSep);
    if (key.empty()) break;
    const std::string value = ExtractToken(text, kSep);
    for (const Entry& e : table) {
      if (key != e.key) continue;
      // Converted before the kind is known and used only by the integer kinds. Text that does not
      // start with a number gives 0.
      const int number = std::atoi(value.c_str());
      switch (e.kind) {
        case Kind::Int: *static_cast<int*>(e.field) = number; break;
        case Kind::Colour: p.m_vnColor[e.index] = static_cast<COLORREF>(number); break;
        case Kind::Width: p.m_vnWidth[e.index] = number; break;
        case Kind::Style: p.m_vnLineType[e.index] = number; break;
        case Kind::Double: *static_cast<double*>(e.field) = std::atof(value.c_str()); break;
        case Kind::Float: *static_cast<float*>(e.field) = static_cast<float>(std::atof(value.c_str())); break;
        case Kind::String: *static_cast<std::string*>(e.field) = value; break;
        case Kind::Visible: break;  // the host restores the view through the zoom operations
        case Kind::Options:
          ForEachStrictPair(value, [this, &p](int id, const std::string& v) {
            // Ids that are not accepted are dropped one by one and the walk continues. Options the
            // text does not mention keep their value, since the map is updated and not replaced.
            if (!AcceptedOption(id)) return;
            const int option = std::atoi(v.c_str());
            if (id == 116) {
              // Only a change rebuilds the bar widths and the slider.
              if (p.Option(116) != option) SetChartOption(116, option);
              return;
            }
            p.m_mapOption[id] = option;
          });
          break;
        case Kind::Switches:
          // Unlike the options, the switches take any id.
          ForEachStrictPair(value, [&p](int id, const std::string& v) { p.m_mapProperty[id] = std::atoi(v.c_str()); });
          break;
      }
      break;
    }
  }
  return TRUE;
}

// ---- series settings text and price-chart colours ----

int CQuorvChartWnd::GetOhlcChartColor(int number, int seriesId) {
  // -1 stands for a series without a price chart. The settings reader relies on this getter and
  // the matching setter both tolerating that case.
  CQNChart* chart = m_objProp.GetOhlcChart(seriesId);
  return chart ? static_cast<int>(chart->GetOhlcColor(number)) : -1;
}

void CQuorvChartWnd::SetOhlcChartColor(int number, int colour, int seriesId) {
  // Does nothing when the series has no price chart.
  if (CQNChart* chart = m_objProp.GetOhlcChart(seriesId)) chart->SetOhlcColor(number, colour);
}

int CQuorvChartWnd::GetOhlcChartWidth(int number, int seriesId) {
  CQNChart* chart = m_objProp.GetOhlcChart(seriesId);
  return chart ? chart->GetOhlcWidth(number) : -1;
}

void CQuorvChartWnd::SetOhlcChartWidth(int number, int width, int seriesId) {
  if (CQNChart* chart = m_objProp.GetOhlcChart(seriesId)) chart->SetOhlcWidth(number, width);
}

int CQuorvChartWnd::GetBaseChartToMinMax(int seriesId) {
  const CQNOhlcProp* record = Record(seriesId);
  // An unknown series reads as 0, which a known series may hold as well.
  return record ? record->m_nToMinMax : 0;
}

void CQuorvChartWnd::SetBaseChartToMinMax(int value, int seriesId) {
  if (CQNOhlcProp* record = Record(seriesId)) record->m_nToMinMax = value;
}

CString CQuorvChartWnd::GetOhlcChartProperty(int seriesId) {
  const CQNOhlcProp* record = Record(seriesId);
  // The empty text for an unknown series is one that SetOhlcChartProperty turns down with 0.
  if (!record) return CString();
  std::string text;
  Append(text, "BASECHART_BASETYPE", std::to_string(record->m_nOHLCChartType));
  Append(text, "BASECHART_TRENDTYPE", std::to_string(record->m_nTrendType));
  Append(text, "CHART_BASECHARTTOMINMAX", std::to_string(record->m_nToMinMax));
  Append(text, "CHART_BASECHARTPARAMTYPE", std::to_string(record->m_nParamType));
  Append(text, "CHART_BASECHARTSTEPCOUNTMAP", IntPairs(record->m_mapStepCount));
  std::string params;
  // Written as "style,value," pairs with six decimals: style 3 with 2.5 gives "3,2.500000,".
  for (const auto& [style, value] : record->m_mapCalcuParam) params += std::to_string(style) + "," + Fixed(value) + ",";
  Append(text, "CHART_BASECHARTCALCUPARAMMAP", params);
  Append(text, "CHART_USEUPDONWLIMIT", std::to_string(record->m_bUseUpDownLimit));
  // The numbers are the series' own; their values are those of the base
  // series' price chart, as the reader applies them.
  std::string colours, widths;
  // Only numbers present in the record's own map are written. For a number the record lacks no
  // pair appears, even if the price chart has a colour for it.
  for (const auto& [number, colour] : record->m_mapColor)
    colours += std::to_string(number) + "," + std::to_string(GetOhlcChartColor(number, 0)) + ",";
  for (const auto& [number, width] : record->m_mapWidth)
    widths += std::to_string(number) + "," + std::to_string(GetOhlcChartWidth(number, 0)) + ",";
  Append(text, "CHART_BASECHARTCOLOR", colours);
  Append(text, "CHART_BASECHARTWIDTH", widths);
  return CString(text);
}

// Applies a text in the format of GetOhlcChartProperty to one series. It returns 0 for an unknown
// series or an empty text and 1 otherwise, even if no key was recognised. Pairs are merged into
// the record's maps, so numbers the text does not name stay as they are.
int CQuorvChartWnd::SetOhlcChartProperty(CString settings, int applyTypes, int seriesId) {
  CQNOhlcProp* record = Record(seriesId);
  if (!record || settings.IsEmpty()) return 0;
  std::string text = settings.str();
  while (!text.empty()) {
    const std::string key = ExtractToken(text, kSep);
    if (key.empty()) break;
    const std::string value = ExtractToken(text, kSep);
    const int number = std::atoi(value.c_str());
    if (key == "BASECHART_BASETYPE") {
      // With applyTypes at 0 the chart type and trend type of the series are kept. Their entries
      // are still consumed, so the keys after them are read correctly.
      if (applyTypes) record->m_nOHLCChartType = number;
    } else if (key == "BASECHART_TRENDTYPE") {
      if (applyTypes) record->m_nTrendType = number;
    } else if (key == "CHART_BASECHARTTOMINMAX") {
      record->m_nToMinMax = number;
    } else if (key == "CHART_BASECHARTPARAMTYPE") {
      record->m_nParamType = number;
    } else if (key == "CHART_USEUPDONWLIMIT") {
      record->m_bUseUpDownLimit = number;
    } else if (key == "CHART_BASECHARTSTEPCOUNTMAP") {
      // The loose walk is used for all four maps of a series, so an empty token inside the list
      // does not cut off the pairs after it.
      ForEachLoosePair(value, [record](int k, const std::string& v) { record->m_mapStepCount[k] = std::atoi(v.c_str()); });
    } else if (key == "CHART_BASECHARTCALCUPARAMMAP") {
      ForEachLoosePair(value, [record](int k, const std::string& v) { record->m_mapCalcuParam[k] = std::atof(v.c_str()); });
    } else if (key == "CHART_BASECHARTCOLOR") {
      // A colour or width that the base series' price chart already shows
      // is not set on it again: the override would change nothing drawn,
      // only the price indicator's saved settings, and a chart restored from
      // its settings would then save more than it was restored from.
      ForEachLoosePair(value, [this, record](int k, const std::string& v) {
        const int colour = std::atoi(v.c_str());
        record->m_mapColor[k] = static_cast<COLORREF>(colour);
        // With "2,255," the record always gets 255 for number 2, but the chart is set only if it
        // shows something else. If the base series has no price chart, the getter gives -1 and the
        // setter does nothing, so only the record changes.
        if (GetOhlcChartColor(k, 0) != colour) SetOhlcChartColor(k, colour, 0);
      });
    } else if (key == "CHART_BASECHARTWIDTH") {
      ForEachLoosePair(value, [this, record](int k, const std::string& v) {
        const int width = std::atoi(v.c_str());
        record->m_mapWidth[k] = width;
        // The same rule as for colours: the record takes the width in any case, and the base
        // series' chart only when its width differs.
        if (GetOhlcChartWidth(k, 0) != width) SetOhlcChartWidth(k, width, 0);
      });
    }
  }
  return 1;
}
