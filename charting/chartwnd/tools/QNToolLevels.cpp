// The level-line set of the Fibonacci and Gann tools: its keys, shared by
// the parameter map of the property window and the chart profile.
#include <cstdio>
#include <cstdlib>

#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNMainProp.h"
#include "QNToolFibo.h"
#include "QNToolUtil.h"
#include "platform/mfc/dc.h"

namespace qntool {

namespace {
// The position in this table is the field number used below: 0 show flag, 1 rate, 2 colour, 3
// width, 4 style. FieldText and SetField must keep the same order.
const char* const kLevelField[5] = {"TRENDLINE_ISSHOWLINE", "TRENDLINE_RATELINE", "TRENDLINE_COLORLINE",
                                    "TRENDLINE_WIDTHLINE", "TRENDLINE_STYLELINE"};

std::string FieldText(const QNRateLine& l, int field) {
  char text[512];
  if (field == 1)
    std::snprintf(text, sizeof text, "%f", l.m_dRate);
  else
    std::snprintf(text, sizeof text, "%d",
                  field == 0   ? l.m_bShow
                  : field == 2 ? static_cast<int>(l.m_crColor)
                  : field == 3 ? l.m_nWidth
                               : l.m_nStyle);
  return text;
}

// atoi and atof give 0 for text without a leading number, so an empty string sets the field to
// zero.
void SetField(QNRateLine& l, int field, const std::string& text) {
  switch (field) {
    case 0: l.m_bShow = std::atoi(text.c_str()); break;
    case 1: l.m_dRate = std::atof(text.c_str()); break;
    case 2: l.m_crColor = static_cast<COLORREF>(std::atoi(text.c_str())); break;
    case 3: l.m_nWidth = std::atoi(text.c_str()); break;
    default: l.m_nStyle = std::atoi(text.c_str()); break;
  }
}

// Calls f(field, level number) in the set's order.
template <typename F>
void EachKey(int count, bool withRates, F f) {
  // Field is the outer loop, so the keys come grouped by field: with count 2 that is ISSHOWLINE1,
  // ISSHOWLINE2, then RATELINE1, RATELINE2 and so on. Without rates, field 1 is left out and 4 *
  // count keys remain.
  for (int field = 0; field < 5; ++field)
    if (withRates || field != 1)
      for (int n = 1; n <= count; ++n) f(field, n);
}
}  // namespace

// A field number outside 0 to 4 is taken as 4, which keeps the table access in bounds.
std::string LevelKey(int field, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%d", kLevelField[field < 0 || field > 4 ? 4 : field], n);
  return text;
}

std::vector<std::string> LevelKeys(int count, bool withRates) {
  std::vector<std::string> keys;
  EachKey(count, withRates, [&](int field, int n) { keys.push_back(LevelKey(field, n)); });
  return keys;
}

void WriteLevels(const std::vector<QNRateLine>& levels, int count, std::map<std::string, std::string>& map,
                 bool withRates) {
  EachKey(count, withRates, [&](int field, int n) {
    // Level numbers start at 1 and the vector at 0. A count beyond the vector writes nothing for
    // the surplus levels.
    if (n <= static_cast<int>(levels.size())) map[LevelKey(field, n)] = FieldText(levels[static_cast<size_t>(n - 1)], field);
  });
}

void ReadLevels(std::vector<QNRateLine>& levels, int count, std::map<std::string, std::string>& map,
                bool withRates) {
  EachKey(count, withRates, [&](int field, int n) {
    // operator[] inserts an empty text for a missing key, and SetField then turns that into 0. The
    // map should therefore be filled with the same count and rate choice before it is read.
    const std::string& text = map[LevelKey(field, n)];
    if (n <= static_cast<int>(levels.size())) SetField(levels[static_cast<size_t>(n - 1)], field, text);
  });
}

void SaveLevels(const std::string& section, int count, std::map<std::string, std::string>& map,
                bool withRates) {
  for (const std::string& key : LevelKeys(count, withRates)) WriteChartProfileString(section, key, map[key]);
}

void InitLevels(const std::string& section, std::vector<QNRateLine>& levels, int count, bool withRates) {
  EachKey(count, withRates, [&](int field, int n) {
    const std::string text = GetChartProfileString(section, LevelKey(field, n));
    // Unlike ReadLevels, an empty profile text keeps the level's present value, so defaults set
    // beforehand survive.
    if (!text.empty() && n <= static_cast<int>(levels.size())) SetField(levels[static_cast<size_t>(n - 1)], field, text);
  });
}

// Dragging the body keeps the old value distance. With old values 100 and 110 and a start now at
// 105, the end becomes 110 - 100 + 105 = 115. With another hit part the end stays as it is.
BOOL KeepValueDistance(CQNToolBase& t) {
  if (t.m_nHitPart == C_TOOL_HIT_BODY) t.m_dYEnd = t.m_dOldYEnd - t.m_dOldYStart + t.m_dYStart;
  return TRUE;
}

// Builds ten levels, the last two hidden. The rates 0 and 100 must stay at indexes 0 and 1,
// because ForceLevelEnds pins those two positions.
void SetDefaultLevels(CQNToolBase& t) {
  constexpr COLORREF kLevelColor = RGB(255, 104, 32);
  t.m_anRateParam[0] = 0;                             // no base line
  t.m_anRateParam[4] = static_cast<int>(kLevelColor);  // base-line colour, width, style
  t.m_anRateParam[5] = 1;
  t.m_anRateParam[6] = 0;
  t.m_nLevelParam1 = 0;  // no price texts
  t.m_nLevelParam2 = 1;  // texts right-aligned
  const double rates[10] = {0.0, 100.0, 38.2, 50.0, 61.8, 123.8, 138.2, 150.0, 161.8, 223.8};
  t.m_vRateLine.clear();
  for (int i = 0; i < 10; ++i) t.m_vRateLine.push_back({i < 8 ? TRUE : FALSE, rates[i], kLevelColor, 1, 0});
}

// Fills the window's parameter map under the keys ReadLevelToolParams reads back. Tool type and
// title go out but are not read back there.
void WriteLevelToolParams(CQNToolBase& t, int count) {
  if (!t.m_pMainProp) return;
  auto& m = t.m_pMainProp->m_mapParam;
  auto text = [](long long v) { return std::to_string(v); };
  m["TRENDLINE_TOOLTYPE"] = text(t.m_nToolType);
  m["TRENDLINE_TITLE"] = t.m_strTitle.GetString();
  m["TRENDLINE_SHOWBASELINE"] = text(t.m_anRateParam[0]);
  m["TRENDLINE_OUTLINECOLOR_FIBORET"] = text(t.m_anRateParam[4]);
  m["TRENDLINE_WIDTH"] = text(t.m_anRateParam[5]);
  m["TRENDLINE_STYLE"] = text(t.m_anRateParam[6]);
  m["TRENDLINE_ISMAGNET"] = text(t.m_bIsMagnet);
  m["TRENDLINE_ISSHOWPOINTDATA"] = text(t.m_bIsShowPointData);
  m["TRENDLINE_ISSHOWDEGREE"] = text(t.m_bIsShowDegree);
  m["TRENDLINE_SHOWPRICE"] = text(t.m_nLevelParam1);
  m["TRENDLINE_ALLIGNRIGHT"] = text(t.m_nLevelParam2);
  m["TRENDLINE_ISLEFTEXTEND"] = text(t.m_bIsLeftExtend);
  m["TRENDLINE_ISRIGHTEXTEND"] = text(t.m_bIsRightExtend);
  WriteLevels(t.m_vRateLine, count, m);
}

void ReadLevelToolParams(CQNToolBase& t, int count) {
  if (!t.m_pMainProp) return;
  auto& m = t.m_pMainProp->m_mapParam;
  // A key missing from the map reads as 0 and is added to it with an empty text.
  auto read = [&](const char* key) { return std::atoi(m[key].c_str()); };
  t.m_bIsMagnet = read("TRENDLINE_ISMAGNET");
  t.m_anRateParam[0] = read("TRENDLINE_SHOWBASELINE");
  t.m_anRateParam[4] = read("TRENDLINE_OUTLINECOLOR_FIBORET");
  t.m_anRateParam[5] = read("TRENDLINE_WIDTH");
  t.m_anRateParam[6] = read("TRENDLINE_STYLE");
  t.m_bIsShowDegree = read("TRENDLINE_ISSHOWDEGREE");
  t.m_bIsShowPointData = read("TRENDLINE_ISSHOWPOINTDATA");
  t.m_nLevelParam1 = read("TRENDLINE_SHOWPRICE");
  t.m_nLevelParam2 = read("TRENDLINE_ALLIGNRIGHT");
  t.m_bIsLeftExtend = read("TRENDLINE_ISLEFTEXTEND");
  t.m_bIsRightExtend = read("TRENDLINE_ISRIGHTEXTEND");
  ReadLevels(t.m_vRateLine, count, m);
}

// Puts the first two rates back to 0 and 100 whatever was read into them; the size tests allow a
// shorter set.
void ForceLevelEnds(std::vector<QNRateLine>& levels) {
  if (levels.size() > 0) levels[0].m_dRate = 0.0;
  if (levels.size() > 1) levels[1].m_dRate = 100.0;
}

// Needs a non-null m_pMainProp, which the caller must ensure.
void MakeBaseLinePen(CPen& pen, const CQNToolBase& t, CDC* dc) {
  pen.CreatePen(t.m_anRateParam[6], t.m_pMainProp->GetPrintScaledValue(t.m_anRateParam[5], dc),
                t.m_pMainProp->GetPrintColor(dc, static_cast<COLORREF>(t.m_anRateParam[4])));
}

// Draws one level at value `v` from `xl` to `xr` and appends its line to `segments` as a rectangle
// of zero height.
void DrawLevel(CDC* dc, CQNToolBase& t, const QNRateLine& level, double v, int xl, int xr, int decimals,
               std::vector<CRect>& segments) {
  CPen pen;
  pen.CreatePen(level.m_nStyle, t.m_pMainProp->GetPrintScaledValue(level.m_nWidth, dc),
                t.m_pMainProp->GetPrintColor(dc, level.m_crColor));
  // `pen` is destroyed on return, so the previous pen has to be selected again before that.
  CPen* previous = dc->SelectObject(&pen);
  const int y = PixelY(t, v);
  segments.emplace_back(xl, y, xr, y);
  dc->MoveTo(xl + 1, y);
  dc->LineTo(xr, y);
  dc->SetTextColor(level.m_crColor);
  if (t.m_nDrawType == C_TOOL_DRAW_NORMAL) {
    CString text;
    // With both flags set, rate 61.8 gives "61.80%" followed by the value in brackets; with one
    // flag just that part, with none no text.
    if (t.m_bIsShowDegree && t.m_nLevelParam1)
      text.Format("%.2f%% (%s)", level.m_dRate, FormatDecimal(v, decimals).c_str());
    else if (t.m_bIsShowDegree)
      text.Format("%.2f%%", level.m_dRate);
    else if (t.m_nLevelParam1)
      text = FormatDecimal(v, decimals).c_str();
    if (!text.IsEmpty()) {
      const int cy = dc->GetTextExtent(text).cy;
      // The box starts 4 pixels below the line and is as high as the text, so DT_VCENTER does not
      // shift it.
      CRect rc(xl + 4, y + 4, xr - 4, y + 4 + cy);
      dc->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | (t.m_nLevelParam2 ? DT_RIGHT : 0));
    }
  }
  dc->SelectObject(previous);
}

}  // namespace qntool
