#pragma once
// The state behind an Indicator and the texts of its formula row: the row
// parse that fills the working maps and lines from the row, and the
// rebuilds that write the parameter, property and etc columns back.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DrawRecords.h"
#include "FormulaRow.h"
#include "LineData.h"
#include "SySignal.h"

namespace QN2 {

class Formula;

struct IndicatorImpl {
  using TextMap = std::map<std::string, std::string>;
  using Texts = std::vector<std::string>;

  IndicatorImpl();
  // Copies every member but the formula (each object owns its own).
  IndicatorImpl(const IndicatorImpl& other);
  IndicatorImpl& operator=(const IndicatorImpl&) = delete;
  ~IndicatorImpl();

  // Fills the lists, maps, lines and settings from `row`.
  void ParseRow();
  void RebuildParameters();
  void RebuildProperties();
  void RebuildEtc();
  // Between internal names and display titles, through titleMap.
  std::string TitleOf(const std::string& name) const;
  std::string NameOf(const std::string& title) const;
  // Index of the result line whose id is n printed with "%02d"; -1 if none.
  int32_t LineOfNumber(int32_t n);

  FormulaRow row;
  Texts linePropKeys;
  Texts paramNames;
  Texts paramTitles;
  Texts miscKeys;
  TextMap lineProps;
  TextMap params;
  TextMap miscProps;
  TextMap titleMap;
  bool paramsDirty = false;
  bool miscDirty = false;
  int32_t ohlcId = 0;
  int32_t seqId = 0;
  int32_t uniqueId;
  TextMap userStrings;
  std::map<std::string, Texts> menus;
  int32_t drawRegion = 2;
  int32_t xAxisAsZero = 0;
  std::string displayDecimal;
  std::vector<LineData> resultLines;
  std::vector<LineData> baseLines;
  std::vector<SignalProperty> signalProps;
  Formula* formula = nullptr;
  bool alertOccurred = false;
  std::string alertMessage;
  std::vector<ST_TRENDLINE> trendLines;
  std::vector<ST_DRAWTEXT> texts;
  std::vector<std::vector<int32_t>> paintBars;
  bool failed = false;
  bool updateEveryTick = true;
  bool previewMode = false;
  bool usingIunderscorefxn = false;

  static int32_t NextUniqueId();

 private:
  void ParseSignalList();
  void TraceProperties(const Texts& lines) const;
  void ParseResultLines(const Texts& lines);
  void ParseSignalProps(const Texts& lines);
  void ParseBaseLines(const Texts& lines);
  void ParsePaintBars();
  void ParseMenus(const Texts& lines);
  void ParseParamTitles();
  // Enters a display setting and lists its key once.
  void SetListedProp(const std::string& key, const std::string& value);
};

}  // namespace QN2
