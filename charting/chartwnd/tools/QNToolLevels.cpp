// The level-line set of the Fibonacci and Gann tools: its keys, shared by
// the parameter map of the property window and the chart profile.
#include <cstdio>
#include <cstdlib>

#include "QNChartUtil.h"
#include "QNToolFibo.h"

namespace qntool {

namespace {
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
  for (int field = 0; field < 5; ++field)
    if (withRates || field != 1)
      for (int n = 1; n <= count; ++n) f(field, n);
}
}  // namespace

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
    if (n <= static_cast<int>(levels.size())) map[LevelKey(field, n)] = FieldText(levels[static_cast<size_t>(n - 1)], field);
  });
}

void ReadLevels(std::vector<QNRateLine>& levels, int count, std::map<std::string, std::string>& map,
                bool withRates) {
  EachKey(count, withRates, [&](int field, int n) {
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
    if (!text.empty() && n <= static_cast<int>(levels.size())) SetField(levels[static_cast<size_t>(n - 1)], field, text);
  });
}

BOOL KeepValueDistance(CQNToolBase& t) {
  if (t.m_nHitPart == C_TOOL_HIT_BODY) t.m_dYEnd = t.m_dOldYEnd - t.m_dOldYStart + t.m_dYStart;
  return TRUE;
}

}  // namespace qntool
