// Applying a template table to a chart: price-series settings, chart-wide
// settings, areas with their indicators and trend lines, the strategy.
// Applying always adds to what the chart shows.
#include <cstdlib>
#include <exception>
#include <string>

#include "ChartScreenUtil.h"
#include "ChartTemplateIO.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "Strategy.h"
#include "platform/mfc/app.h"
#include "platform/mfc/file.h"
#include "platform/mfc/waitcursor.h"

namespace {

// Puts a template table, read from a file or from text, onto the chart. ApplyToChart walks the top
// entries twice: the first walk pairs the template's series with the chart's and sets series and
// chart-wide properties, the second passes each area to ApplyAreaEntry, which makes, calculates
// and adds its indicators. The series map filled by the first walk decides which series an
// indicator belongs to in the second, so the walks cannot be merged or swapped. The scope number
// selects which groups take part.
constexpr const char* kFieldEnd = "$$$";

// Scope 0 applies everything, 1 leaves out the trend lines, 2 is chart-wide settings alone, 3 is
// indicators with trend lines. Other values, such as 4, give indicators without trend lines.
bool AppliesChartWide(int scope) { return scope >= 0 && scope <= 2; }
bool AppliesIndicators(int scope) { return scope != 2; }
bool AppliesTrendLines(int scope) { return scope == 0 || scope == 3; }

// An id without an entry is added as 0 and so falls back to series 0. That is the case for tables
// saved with scope 3 or 4, which hold no series entries.
int Lookup(std::map<int, int>& seriesMap, int templateId) {
  auto [it, added] = seriesMap.try_emplace(templateId, 0);
  return it->second;
}

}  // namespace

BOOL CChartTemplateIO::LoadTemplate(const CString& path, int scope) {
  BOOL readOk = FALSE;
  // ReadFile also returns TRUE for a file it opened but found damaged, after putting the earlier
  // table back. Without the readOk test that earlier table would be applied instead.
  if (!ReadFile(path, readOk) || !readOk) return FALSE;
  return ApplyToChart(scope);
}

BOOL CChartTemplateIO::FromTemplateText(const CString& source, int scope) {
  m_entries.clear();
  CString text = source;
  while (!text.IsEmpty()) {
    TemplateEntry entry;
    // The text is split first and each field unescaped afterwards; the other way round, a "$$$"
    // inside a value would be taken for a field end.
    for (CString* field : {&entry.id, &entry.parentId, &entry.key, &entry.value}) {
      *field = UnescapeTextField(qcchart::ExtractToken(text, kFieldEnd, TRUE));
    }
    m_entries.push_back(entry);
  }
  return ApplyToChart(scope);
}

// Returns FALSE, with the chart untouched, when the table is empty or the chart is missing or has
// no series. TRUE does not mean that every indicator was added: those that fail are skipped one by
// one.
BOOL CChartTemplateIO::ApplyToChart(int scope) {
  CQuorvChartCtrl* chart = m_pChartCtrl;
  if (m_entries.empty() || !chart) return FALSE;
  const std::vector<QN2::OHLCData*> seriesList = chart->GetOHLCDataList("");
  if (seriesList.empty()) return FALSE;

  std::map<int, int> seriesMap;
  CString chartProperty, baseProperty, strategyText;
  size_t k = 0;
  const std::vector<TemplateEntry> table = m_entries;
  for (const TemplateEntry& top : table) {
    if (top.parentId != "0") continue;
    if (top.key == "CHART_OHLCDATAID") {
      const int templateId = atoi(top.value);
      // Series are paired by position, not by symbol. With template ids 0 and 1 and one series on
      // the chart, 0 maps to that series' id and 1 to -1, which makes ApplyAreaEntry skip the
      // indicators of series 1.
      if (k >= seriesList.size()) {
        seriesMap[templateId] = -1;
        continue;
      }
      const int chartId = seriesList[k]->GetId();
      seriesMap[templateId] = chartId;
      std::vector<TemplateEntry> children;
      GetChildEntries(children, top.id);
      for (const TemplateEntry& child : children) {
        if (child.key != "CHART_BASECHARTPROPERTY") continue;
        chart->SetOhlcChartProperty(child.value, scope == 3 || scope == 4 ? 0 : 1, chartId);
        // Kept because the property of series 0 is set once more after the indicators are in.
        if (chartId == 0) baseProperty = child.value;
        break;
      }
      ++k;
    } else if (top.key == "CHART_CHARTPROPERTY" && AppliesChartWide(scope)) {
      chartProperty = top.value;
      chart->SetChartCtrlProperty(chartProperty, 1);
    } else if (top.key == "CHART_TEMPLATE_NOTES") {
      m_strNotes = top.value;
    } else if (top.key == "BASECHART_BASETYPE" && AppliesChartWide(scope)) {
      chart->SetChartStyleOnly(atoi(top.value), 0);
    } else if (top.key == "BASECHART_TRENDTYPE" && AppliesChartWide(scope)) {
      chart->SetBaseChartStyle(atoi(top.value), 0);
    } else if (top.key == "SYSTEM_PROPERTY") {
      // Only remembered here; the strategy is restored after the areas have been applied.
      strategyText = top.value;
    }
  }

  // The flag is off while areas are added with their stored sizes, and gets its earlier value back
  // afterwards.
  const int autoAreaSize = chart->GetAreaWeightFlag();
  chart->SetAreaWeightFlag(0);
  if (AppliesIndicators(scope)) {
    for (const TemplateEntry& top : table) {
      if (top.parentId != "0") continue;
      CWaitCursor wait;
      if (top.key == "AREA_SPLITTERPOS") ApplyAreaEntry(atof(top.value), top.id, seriesMap, scope);
    }
  }
  chart->SetAreaWeightFlag(autoAreaSize);

  if (AppliesIndicators(scope)) {
    if (!baseProperty.IsEmpty()) chart->SetOhlcChartProperty(baseProperty, 0, 0);
    if (!strategyText.IsEmpty()) {
      QN2::Strategy* strategy = chart->GetStrategy();
      bool created = false;
      if (!strategy) {
        // A strategy already on the chart is restored in place; a new one is made only when there
        // is none, and the chart receives it only after RestoreProp has succeeded.
        strategy = chart->GetIndiManager()->NewStrategy();
        created = strategy != nullptr;
      }
      if (strategy) {
        try {
          strategy->RestoreProp(strategyText.GetString());
          if (created) chart->SetStrategy(strategy);
        } catch (const std::exception& e) {
          FStrLog(0, "Signal", "%s", e.what());
          // A strategy made here and never handed to the chart is the
          // manager's own: it goes with the chart's.
          if (created && !chart->GetStrategy()) chart->GetIndiManager()->DelStrategy();
          // Also reached when the chart had its strategy before this call, so a failed restore
          // does not leave the old one in use.
          chart->RemoveStrategy();
        }
      }
    }
  }
  // Set a second time, now that areas, indicators and strategy are in place.
  if (!chartProperty.IsEmpty()) chart->SetChartCtrlProperty(chartProperty, 1);
  chart->Redraw(1);
  return TRUE;
}

// The map is passed by value, so ids that Lookup adds for one area do not reach the next.
void CChartTemplateIO::ApplyAreaEntry(double size, const CString& areaId, std::map<int, int> seriesMap, int scope) {
  CQuorvChartCtrl* chart = m_pChartCtrl;
  QN2::OHLCData* base = chart->GetOHLCData(0);
  if (!base) return;
  QN2::IndiManager* manager = chart->GetIndiManager();

  int areaIndex = -1;
  int seriesId = 0, yScaleOption = 0, intervalType = 0;
  CString yScaleParent, clsCode, property;
  double intervalValue = 0.0;
  std::vector<TemplateEntry> indicators;
  GetChildEntries(indicators, areaId);
  for (const TemplateEntry& entry : indicators) {
    bool baseArea = false;
    std::vector<TemplateEntry> fields;
    GetChildEntries(fields, entry.id);
    for (const TemplateEntry& field : fields) {
      if (field.key == "INDI_OHLCID") {
        seriesId = atoi(field.value);
      } else if (field.key == "INDI_YSCALEOPTION") {
        yScaleOption = atoi(field.value);
      } else if (field.key == "INDI_YSCALEPARENTNAME") {
        yScaleParent = field.value;
      } else if (field.key == "INDI_CLSID") {
        clsCode = field.value;
      } else if (field.key == "INDI_PROPERTY") {
        property = field.value;
      } else if (field.key == "INDI_YSCALEINTERVAL_TYPE") {
        intervalType = atoi(field.value);
      } else if (field.key == "INDI_YSCALEINTERVAL_VALUE") {
        intervalValue = atof(field.value);
      } else if (field.key == "AREA_ISBASEOHLCAREA") {
        baseArea = field.value == "TRUE";
      }
    }
    const int chartSeries = Lookup(seriesMap, seriesId);
    // Negative means that the template's series has no counterpart on the chart.
    if (chartSeries < 0) continue;
    QN2::OHLCData* data = chart->GetOHLCData(chartSeries);
    if (!data) continue;
    QN2::Indicator* indicator = manager->NewIndicator();
    if (!indicator) continue;
    const std::string title = entry.value.GetString();
    try {
      // A stored property text takes precedence; title and class code are used only when there is
      // none.
      if (!property.IsEmpty()) {
        indicator->RestoreProperties(property.GetString());
      } else {
        indicator->Setup(title, clsCode.GetString(), false);
      }
      // Runs before the indicator is given to the chart, so one whose formula throws can be
      // deleted through the manager and leaves no area behind.
      indicator->ExecScript(*base);
    } catch (const QN2::QN2Error&) {
      // The engine's formula error: the user is told which indicator of
      // which chart could not be calculated.
      CString series;
      series.Format("%s(%s)", data->GetSymbolName().c_str(),
                    qcchart::FormatPeriodName(data->GetPeriodType(), data->GetInterval()).GetString());
      const std::string text =
          qnlog::FillMessageText(FGetIdMsg("MCTW_ERRORBAR2RIGHT"), {series.GetString(), title});
      FShowStrMsg("", 16, text, "");
      FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text.c_str()).GetString());
      manager->DelIndicator(indicator);
      continue;
    } catch (const std::exception& e) {
      CString text;
      text.Format("[%s] %s", title.c_str(), e.what());
      FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
      manager->DelIndicator(indicator);
      continue;
    }
    indicator->SetOhlcId(chartSeries);
    // The area is settled by the first indicator that calculates, and later ones of the same entry
    // join it. An entry whose indicators all fail adds no area. One marked as base area goes into
    // the existing area of series 0's "OHLC", and gets a new area only if that is not found.
    if (areaIndex == -1) {
      if (baseArea) areaIndex = chart->GetAreaIndexByTitle("OHLC", 0);
      if (areaIndex == -1) areaIndex = chart->AddArea(size);
    }
    chart->AddIndicator(indicator, areaIndex, yScaleOption, yScaleParent, 0);
    const int seq = indicator->GetSeqId();
    // A real step (type 2) is kept as it was saved.
    chart->SetYAxisInterval(seq, intervalType, intervalValue);
    if (!AppliesTrendLines(scope)) continue;
    // Trend lines sit beside the indicator's own fields: the entry's value is the tool type, and
    // its child holds the property text.
    for (const TemplateEntry& field : fields) {
      if (field.key != "TRENDLINE_TYPE") continue;
      std::vector<TemplateEntry> lines;
      GetChildEntries(lines, field.id);
      for (const TemplateEntry& line : lines) {
        if (line.key == "TRENDLINE_PROPERTYSTR") chart->AddToolToChart(seq, atoi(field.value), line.value);
      }
    }
  }
}
