// Collecting a chart into the template table, written out as a file or
// as the text form.
#include "ChartTemplateIO.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "QuorvChartCtrl.h"
#include "Strategy.h"

namespace {

// Turns the chart into table entries, which SaveTemplate writes to a file and ToTemplateText joins
// into one string. Both clear the table and let CollectChart fill it; the tree is kept through
// parent ids, from area to indicator to field to trend line. The two forms differ in content too:
// price bars are collected as indicators only for the text.
constexpr const char* kPriceBars = "OHLC";

bool CollectsChartWide(int scope) { return scope >= 0 && scope <= 2; }
bool CollectsIndicators(int scope) { return scope != 2; }
bool CollectsTrendLines(int scope) { return scope == 0 || scope == 3; }

// "%f" keeps six decimals, so 0.12345678 is stored as "0.123457" and anything below 0.0000005 as
// zero.
CString Real(double value) {
  CString text;
  text.Format("%f", value);
  return text;
}

}  // namespace

// Appends to the table without clearing it and uses the chart without a null check; both callers
// see to that first.
int CChartTemplateIO::CollectChart(int scope, BOOL textForm) {
  CQuorvChartCtrl* chart = m_pChartCtrl;
  // Written even when the notes are empty, since WriteNotes can only change an entry that exists.
  AddEntry("0", "CHART_TEMPLATE_NOTES", m_strNotes);
  if (CollectsChartWide(scope)) {
    AddEntry("0", "CHART_CHARTPROPERTY", chart->GetChartCtrlProperty(1));
    AddIntEntry("0", "BASECHART_BASETYPE", chart->GetChartStyle(0));
    AddIntEntry("0", "BASECHART_TRENDTYPE", chart->GetBaseChartStyle(0));
    for (QN2::OHLCData* series : chart->GetOHLCDataList("")) {
      if (!series) continue;
      const int id = series->GetId();
      // The returned id ties the fields to their series. In a freshly cleared table the first
      // series gets id 5, after the notes and three chart-wide entries; its eleven fields take 6
      // to 16 with parent "5", and a second series starts at 17.
      const CString parent = AddIntEntry("0", "CHART_OHLCDATAID", id);
      AddEntry(parent, "CHART_OHLCDATASYMBOL", series->GetSymbolCode().c_str());
      AddEntry(parent, "CHART_OHLCDATASYMNAME", series->GetSymbolName().c_str());
      AddEntry(parent, "CHART_OHLCDATASYMTYPE", series->GetSymbolType().c_str());
      AddIntEntry(parent, "CHART_OHLCDATAPERIODTYPE", static_cast<int>(series->GetPeriodType()));
      AddIntEntry(parent, "CHART_OHLCDATAPERIOD", series->GetInterval());
      AddIntEntry(parent, "CHART_BARTORIGHT", series->GetBarToRight());
      AddIntEntry(parent, "CHART_OHLCDATARANGE_TYPE", chart->GetQueryRangeType(id));
      AddIntEntry(parent, "CHART_OHLCDATARANGE_VALUE", chart->GetQueryRangeValue(id));
      AddIntEntry(parent, "CHART_OHLCDATARANGE_LASTDATE", static_cast<int>(chart->GetQueryEndTime(id)));
      AddEntry(parent, "CHART_OHLCDATARANGE_PERIODSTRING", chart->GetSeriesLabel(id));
      // The one series field that ApplyToChart reads back; the order of the series entries matters
      // as well, because it pairs them by position.
      AddEntry(parent, "CHART_BASECHARTPROPERTY", chart->GetOhlcChartProperty(id));
    }
  }
  if (!CollectsIndicators(scope)) return 1;

  QN2::Strategy* strategy = chart->GetStrategy();
  if (strategy && chart->GetOHLCData(0)) {
    AddEntry("0", "SYSTEM_PROPERTY", strategy->SerializeProp(m_titleFilter).c_str());
  }
  const auto collect = [&](QN2::Indicator* indicator, const CString& area, bool baseArea) {
    const int seq = indicator->GetSeqId();
    const CString entry = AddEntry(area, "INDI_TITLE", indicator->GetTitle().c_str());
    AddIntEntry(entry, "INDI_OHLCID", indicator->GetOhlcId());
    AddIntEntry(entry, "INDI_YSCALEOPTION", chart->GetScalePlacement(seq));
    AddEntry(entry, "AREA_ISBASEOHLCAREA", baseArea ? "TRUE" : "FALSE");
    AddEntry(entry, "INDI_YSCALEPARENTNAME", chart->GetBaseChartTitle(seq));
    // The value is asked for with the type just read, so the stored pair belongs together.
    const int intervalType = chart->GetYAxisIntervalType(seq);
    AddIntEntry(entry, "INDI_YSCALEINTERVAL_TYPE", intervalType);
    AddEntry(entry, "INDI_YSCALEINTERVAL_VALUE", Real(chart->GetYAxisIntervalValue(seq, intervalType)));
    AddEntry(entry, "INDI_CLSID", indicator->GetIndicatorCls().c_str());
    AddEntry(entry, "INDI_PROPERTY", indicator->SerializeProperties().c_str());
    if (!CollectsTrendLines(scope)) return;
    for (int tool : chart->GetToolIds(seq)) {
      const CString line = AddIntEntry(entry, "TRENDLINE_TYPE", chart->GetToolType(tool));
      AddEntry(line, "TRENDLINE_PROPERTYSTR", chart->GetToolPropertyText(tool));
    }
  };
  // An empty title filter lets every indicator through.
  const auto wanted = [&](QN2::Indicator* indicator) {
    return indicator && (m_titleFilter.empty() || m_titleFilter.count(indicator->GetTitle()) != 0);
  };
  const int areas = chart->GetAreaCount();
  for (int i = 0; i < areas; ++i) {
    // Written even if the filter leaves nothing in the area; applying such an entry adds no area.
    const CString area = AddEntry("0", "AREA_SPLITTERPOS", Real(chart->GetAreaHeightRatio(i)));
    const int count = chart->GetAreaChartCount(i);
    bool baseArea = false;
    // Looks at all charts of the area, whatever the filter says, so the area is still marked as
    // the base area when its price bars are not collected.
    for (int pos = count - 1; pos >= 0 && !baseArea; --pos) {
      QN2::Indicator* indicator = chart->GetIndicatorAt(i, pos);
      baseArea = indicator && indicator->GetTitle() == kPriceBars && indicator->GetOhlcId() == 0;
    }
    // Price bars go first, so applying the text adds them before the area's other indicators.
    if (textForm) {
      for (int pos = 0; pos < count; ++pos) {
        QN2::Indicator* indicator = chart->GetIndicatorAt(i, pos);
        if (wanted(indicator) && indicator->GetTitle() == kPriceBars) collect(indicator, area, baseArea);
      }
    }
    for (int pos = 0; pos < count; ++pos) {
      QN2::Indicator* indicator = chart->GetIndicatorAt(i, pos);
      if (wanted(indicator) && indicator->GetTitle() != kPriceBars) collect(indicator, area, baseArea);
    }
  }
  return 1;
}

BOOL CChartTemplateIO::SaveTemplate(const CString& path, int scope) {
  if (!m_pChartCtrl || m_pChartCtrl->GetAreaCount() == 0) return FALSE;
  m_entries.clear();
  CollectChart(scope, FALSE);
  if (m_entries.empty()) return FALSE;
  return WriteFile(path);
}

CString CChartTemplateIO::ToTemplateText(int scope) {
  CString text;
  if (!m_pChartCtrl || m_pChartCtrl->GetAreaCount() == 0) return text;
  m_entries.clear();
  CollectChart(scope, TRUE);
  for (const TemplateEntry& entry : m_entries) {
    for (const CString* field : {&entry.id, &entry.parentId, &entry.key, &entry.value}) {
      text += EscapeTextField(*field);
      // The last field is closed too. Empty notes give "1$$$0$$$CHART_TEMPLATE_NOTES$$$$$$", where
      // the final six characters are two field ends around nothing.
      text += "$$$";
    }
  }
  return text;
}
