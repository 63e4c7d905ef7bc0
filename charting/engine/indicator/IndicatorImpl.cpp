/*
 * Turns the text columns of a formula row into working maps, line lists and settings, and writes
 * them back. ParseRow does the reading in one pass whose order matters: the key/value maps come
 * first, because the titles, display settings and paint bars are taken from them. The Rebuild
 * methods go the other way and join a column again from its map. Edits change the maps or members
 * first, so a column may lag behind until its rebuild runs.
 */
#include "IndicatorImpl.h"

#include <algorithm>

#include "Formula.h"
#include "QN2DebugLog.h"
#include "QNUtility.h"

namespace QN2 {

namespace {

const char kLf[] = "\n";

// Rows with one of these cls values get four signal properties; for other rows the list is left
// alone and SIGNAL_ lines have nowhere to go.
bool IsSignalCls(const std::string& cls) { return cls == "lsi" || cls == "usi" || cls == "msi"; }

// The lines of a column; the property and parameter columns are trimmed so
// that CR LF line ends read like LF.
IndicatorImpl::Texts ColumnLines(const std::string& column, bool trim) {
  IndicatorImpl::Texts lines = SplitString(column, kLf);
  if (trim) TrimStrings(lines);
  return lines;
}

}  // namespace

int32_t IndicatorImpl::NextUniqueId() {
  // Incremented before it is returned, so the first id is 1. Atomic, so that objects made on
  // different threads still get distinct ids.
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

IndicatorImpl::IndicatorImpl() : row(kFormulaRowSize), uniqueId(NextUniqueId()) {}

// The members are listed by hand, so a new member must be added here or copies start with its
// default. The copy keeps the same uniqueId. Its formula starts as null because the destructor
// deletes the formula, and a shared pointer would be deleted twice.
IndicatorImpl::IndicatorImpl(const IndicatorImpl& other)
    : row(other.row),
      linePropKeys(other.linePropKeys),
      paramNames(other.paramNames),
      paramTitles(other.paramTitles),
      miscKeys(other.miscKeys),
      lineProps(other.lineProps),
      params(other.params),
      miscProps(other.miscProps),
      titleMap(other.titleMap),
      paramsDirty(other.paramsDirty),
      miscDirty(other.miscDirty),
      ohlcId(other.ohlcId),
      seqId(other.seqId),
      uniqueId(other.uniqueId),
      userStrings(other.userStrings),
      menus(other.menus),
      drawRegion(other.drawRegion),
      xAxisAsZero(other.xAxisAsZero),
      displayDecimal(other.displayDecimal),
      resultLines(other.resultLines),
      baseLines(other.baseLines),
      signalProps(other.signalProps),
      formula(nullptr),
      alertOccurred(other.alertOccurred),
      alertMessage(other.alertMessage),
      trendLines(other.trendLines),
      texts(other.texts),
      paintBars(other.paintBars),
      failed(other.failed),
      updateEveryTick(other.updateEveryTick),
      previewMode(other.previewMode),
      usingIunderscorefxn(other.usingIunderscorefxn) {}

IndicatorImpl::~IndicatorImpl() { delete formula; }

// An empty title is replaced by the id in the row itself, so later readers of the row see it too.
void IndicatorImpl::ParseRow() {
  // Must run before ParseSignalProps, which does nothing while signalProps is empty.
  ParseSignalList();
  if (row[FD_TITLE].empty()) row[FD_TITLE] = row[FD_ID];

  const Texts propLines = ColumnLines(row[FD_PROPERTY], true);
  ParseKeyValueLines(propLines, lineProps, &linePropKeys);
  TraceProperties(propLines);
  ParseKeyValueLines(ColumnLines(row[FD_PARAMETER], true), params, &paramNames);
  ParseKeyValueLines(ColumnLines(row[FD_ETC], false), miscProps, &miscKeys);
  ParseKeyValueLines(ColumnLines(row[FD_TITLEMAP], false), titleMap, nullptr);
  // Needs both paramNames and titleMap, so it follows their parsing.
  ParseParamTitles();

  // The fallback texts here must match those in RebuildProperties, which uses them to decide
  // whether a setting has to be written.
  drawRegion = ParseInt(get_from_map(lineProps, "DRAW_REGION", "2"));
  xAxisAsZero = ParseInt(get_from_map(lineProps, "XAXISASZERO", "0"));
  displayDecimal = get_from_map(lineProps, "DISPLAY_DECIMAL", "P0");

  ParseResultLines(propLines);
  ParseSignalProps(propLines);
  ParseBaseLines(propLines);
  // Comes after ParseResultLines because the groups are turned into indexes of resultLines.
  ParsePaintBars();
  ParseMenus(propLines);

  // A missing entry means on, and so does a value other than "0". SetUpdateEveryTick relies on
  // this by deleting the entry to switch the setting on.
  auto tick = miscProps.find("UPDATE_EVERYTICK");
  updateEveryTick = tick == miscProps.end() || tick->second != "0";
  paramsDirty = false;
  miscDirty = false;
}

void IndicatorImpl::ParseSignalList() {
  if (!IsSignalCls(row[FD_CLS])) return;
  // The index is the SIGNAL value. Each parse puts the kind's defaults back before the SIGNAL_
  // lines are laid over them.
  signalProps.resize(4);
  for (int i = 0; i < 4; ++i) signalProps[i].Initialize(static_cast<SIGNAL>(i));
}

void IndicatorImpl::TraceProperties(const Texts& lines) const {
  dbg_lprintf("[[v_props]]\n");
  for (const std::string& line : lines) dbg_lprintf("[%s]\n", line.c_str());
  dbg_lprintf("[[linepropkeys]]\n");
  for (const std::string& key : linePropKeys) dbg_lprintf("[%s]\n", key.c_str());
  dbg_lprintf("[[lineProps]]\n");
  for (const auto& [key, value] : lineProps) dbg_lprintf("[%s=%s]\n", key.c_str(), value.c_str());
  dbg_lprintf("\n");
}

void IndicatorImpl::ParseParamTitles() {
  if (titleMap.empty()) {
    paramTitles = paramNames;
    return;
  }
  paramTitles.resize(paramNames.size());
  // Keeps paramTitles parallel to paramNames, index for index; a name without a title stands for
  // itself.
  for (size_t j = 0; j < paramNames.size(); ++j) paramTitles[j] = TitleOf(paramNames[j]);
}

void IndicatorImpl::ParseResultLines(const Texts& lines) {
  // Sorted so that ids of two or more digits come in numeric order.
  Texts selected = SelectByPrefix(lines, "LINE_", true);
  std::sort(selected.begin(), selected.end());
  // Surplus lines are cut from the end: with five lines before and three selected now, the last
  // two go.
  resultLines.resize(selected.size());  // lines already there keep their values
  for (size_t i = 0; i < selected.size(); ++i) resultLines[i].RestoreProp(selected[i]);
}

void IndicatorImpl::ParseSignalProps(const Texts& lines) {
  if (signalProps.empty()) return;
  const Texts selected = SelectByPrefix(lines, "SIGNAL_", true);
  // Matched by position, not by name: the first selected line goes to kind 0, the second to kind
  // 1. Lines beyond the fourth are ignored, and kinds without a line keep their defaults.
  for (size_t i = 0; i < selected.size() && i < signalProps.size(); ++i) signalProps[i].RestoreProp(selected[i]);
}

void IndicatorImpl::ParseBaseLines(const Texts& lines) {
  // Base lines stay in the order they were selected; they are not sorted as result lines are.
  const Texts selected = SelectByPrefix(lines, "BASE_", true);
  baseLines.resize(selected.size());
  for (size_t i = 0; i < selected.size(); ++i) baseLines[i].RestoreProp(selected[i]);
}

// Groups are separated by "|" and line numbers by ",". With result lines "01", "02" and "05" at
// indexes 0 to 2, "1,2|5" gives {0, 1} and {2}. Numbers without a line are dropped, and a group
// left empty is not stored.
void IndicatorImpl::ParsePaintBars() {
  paintBars.clear();
  for (const std::string& group : SplitString(get_from_map(lineProps, "PLOTBAR", ""), "|")) {
    std::vector<int32_t> indexes;
    for (const std::string& number : SplitString(group, ",")) {
      const int32_t index = LineOfNumber(ParseInt(number));
      if (index >= 0) indexes.push_back(index);
    }
    if (!indexes.empty()) paintBars.push_back(indexes);
  }
}

void IndicatorImpl::ParseMenus(const Texts& lines) {
  for (const std::string& line : SelectByPrefix(lines, "MENU_", true)) {
    const Texts pieces = SplitString(line, "=");
    // A line with a second "=" splits into three pieces and is skipped as a whole.
    if (pieces.size() != 2) continue;
    Texts items = SplitString(pieces[1], ",");
    TrimStrings(items);
    menus[TrimString(pieces[0])] = items;
  }
}

int32_t IndicatorImpl::LineOfNumber(int32_t n) {
  // Ids are compared as text, so 3 looks for "03" and 12 for "12".
  const std::string id = FormatString("%02d", n);
  for (size_t i = 0; i < resultLines.size(); ++i)
    if (resultLines[i].Property().id == id) return static_cast<int32_t>(i);
  return -1;
}

std::string IndicatorImpl::TitleOf(const std::string& name) const {
  auto it = titleMap.find(name);
  return it == titleMap.end() ? name : it->second;
}

// Walks the map in name order, so if two names share a title the alphabetically first one is
// returned. Text that is no known title comes back unchanged.
std::string IndicatorImpl::NameOf(const std::string& title) const {
  for (const auto& [name, shown] : titleMap)
    if (shown == title) return name;
  return title;
}

// Clears the dirty flag, so a caller that wants the column read again must set the flag after this
// call.
void IndicatorImpl::RebuildParameters() {
  row[FD_PARAMETER] = JoinStrings(FormatKeyValueLines(params, &paramNames), kLf);
  paramsDirty = false;
}

void IndicatorImpl::SetListedProp(const std::string& key, const std::string& value) {
  lineProps[key] = value;
  if (std::find(linePropKeys.begin(), linePropKeys.end(), key) == linePropKeys.end()) linePropKeys.push_back(key);
}

void IndicatorImpl::RebuildProperties() {
  // Each record is stored under its own id, replacing the text that was parsed for it.
  for (LineData& line : resultLines) lineProps["LINE_" + line.Property().id] = line.SerializeProp();
  for (LineData& line : baseLines) lineProps["BASE_" + line.Property().id] = line.SerializeProp();
  for (const SignalProperty& prop : signalProps) lineProps["SIGNAL_" + prop.name] = prop.SerializeProp();
  // A display setting is written only when it differs from the stored text
  // or, without one, from its default.
  if (ParseInt(get_from_map(lineProps, "DRAW_REGION", "2")) != drawRegion)
    SetListedProp("DRAW_REGION", FormatString("%d", drawRegion));
  // Compared as numbers, so stored text that parses to the current value is left as written.
  if (ParseInt(get_from_map(lineProps, "XAXISASZERO", "0")) != xAxisAsZero)
    SetListedProp("XAXISASZERO", FormatString("%d", xAxisAsZero));
  if (get_from_map(lineProps, "DISPLAY_DECIMAL", "P0") != displayDecimal)
    SetListedProp("DISPLAY_DECIMAL", displayDecimal);
  row[FD_PROPERTY] = JoinStrings(FormatKeyValueLines(lineProps, &linePropKeys), kLf);
}

void IndicatorImpl::RebuildEtc() {
  row[FD_ETC] = JoinStrings(FormatKeyValueLines(miscProps), kLf);
  // The column now holds what the map holds, so the flag no longer applies.
  miscDirty = false;
}

}  // namespace QN2
