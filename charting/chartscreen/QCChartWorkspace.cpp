// Workspace parameters of the chart screen: the restore from the screen
// parameters (or, for a new chart, from the chart settings files) and the
// save that writes what the restore reads.
#include <string>
#include <vector>

#include "ChartTemplateIO.h"
#include "FileManager.h"
#include "ChartToolbar.h"
#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "platform/mfc/clipboard.h"
#include "qnagent.h"

using qcchart::ExtractToken;
using qcchart::GetChartProfileString;

namespace {

// The period section's data range: both texts, empty when unset.
void ProfileDataRange(int periodType, CString& type, CString& count) {
  const CString section = qcchart::DataSectionForPeriod(periodType);
  type = GetChartProfileString(section, "CHART_OHLCDATARANGETYPE");
  // The key of the count depends on the type just read. An unset type reads as 0 and may still
  // find a count, so callers test both texts before using either.
  count = GetChartProfileString(section, qcchart::DataRangeKeyForType(atoi(type)));
}

// A record without the period text of the main series (one written before
// the chart kept it, or whose range came from the settings files) names the
// chart's own period and range instead, as the period box lists them: the
// box then shows the chart's period, not its list's first entry.
void NameUnnamedPeriod(CQuorvChartCtrl* chart, QN2::OHLCData* series) {
  if (!series) return;
  const int id = series->GetId();
  // A series that already has a label keeps it, and a tagged series is skipped because its data is
  // named by its tag text instead of a period.
  if (!chart->GetSeriesLabel(id).IsEmpty() || chart->GetSeriesTag(id)) return;
  chart->SetSeriesLabel(qcchart::FormatPeriodBoxText(series->GetPeriodType(), series->GetInterval(),
                                                     chart->GetQueryRangeType(id), chart->GetQueryRangeValue(id)),
                        id);
}

}  // namespace

// Expects the series to have its period already, because the default range is chosen by period
// type. periodCount acts merely as a condition: when it is empty no label is written, and its
// value is not used.
void CQCChartDlg::SetDefaultDataRange(QN2::OHLCData* series, bool withLabel, const CString& periodCount) {
  int rangeType = 0, count = 1;
  qcchart::GetDefaultDataRange(series->GetPeriodType(), rangeType, count);
  m_pChart->SetQueryRange(rangeType, count, series->GetId());
  if (withLabel && !periodCount.IsEmpty()) {
    m_pChart->SetSeriesLabel(qcchart::FormatDataRangeTitle(series->GetPeriodType(), rangeType, count), series->GetId());
  }
}

// Takes one of two paths: with a SYMBOL_INFOLIST it rebuilds each listed series, without one it
// sets up a new chart from parameters and settings files. Both then apply the indicator template,
// bar width and optional Ichimoku indicator. FALSE means the restore stopped early: a series could
// not be added, the base indicator failed, or a dialog was not confirmed. What was set up until
// then stays in place.
BOOL CQCChartDlg::RestoreChartFromParams() {
  QN2::OHLCData* main = MainSeries();
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  CString list = GetParam("SYMBOL_INFOLIST");
  if (!list.IsEmpty()) {
    // From here on OnSaveWorkspaceData() leaves the parameters untouched while the flag stays set,
    // so a half-restored chart cannot overwrite them.
    m_bRestoredHistoryPending = true;
    while (!list.IsEmpty()) {
      CString record = ExtractToken(list, ",", true);
      // Fields by index: 0 id, 1 code, 2 name, 3 period type, 4 interval, 5 range type, 6 range
      // value, 7 bars to the right, 8 query end time, 9 label, 10 tag text. This order must match
      // the format string in OnSaveWorkspaceData(). A record may be shorter, so each use below
      // first tests the number of fields.
      std::vector<CString> f;
      while (!record.IsEmpty()) f.push_back(ExtractToken(record, "|", true));
      const size_t n = f.size();
      QN2::OHLCData* series = n >= 1 ? m_pChart->GetOHLCData(atoi(f[0])) : nullptr;
      if (!series) {
        series = manager->NewOHLCData();
        // A new series starts with the main series' right margin, which field 7 replaces when the
        // record has it.
        series->SetBarToRight(main ? main->GetBarToRight() : 0);
        // The saved id has to be set before the series is added, since the calls below address the
        // series in the chart by id.
        if (n >= 1) series->SetId(atoi(f[0]));
        if (!m_pChart->AddOHLCData(series)) {
          FShowStrMsg("", MB_ICONERROR, "InsertOHLCData Failed", "");
          // The chart did not accept the series, so it is handed back to the manager that created
          // it.
          manager->DelOHLCData(series);
          return FALSE;
        }
      }
      const int id = series->GetId();
      for (size_t i = 1; i < n; ++i) {
        // These are the four text fields that the save escapes; the numeric fields are written
        // plainly and need no decoding.
        if (i == 1 || i == 2 || i == 9 || i == 10) f[i] = qcchart::UnescapeListField(f[i]);
      }
      if (n >= 11 && !f[10].IsEmpty()) {
        // The tag has to be set before the symbol code is handled, because the test below skips
        // the code of tagged series.
        m_pChart->SetSeriesTag(1, id);
        m_pChart->SetSeriesTagText(f[10], id);
      }
      if (n >= 2) {
        CString code = f[1];
        // A code's ending is changed when the saved name carries the matching number: code
        // "12300F" with a name containing "900001" becomes "12350F". The result goes back into
        // f[1], which the name lookup below reads.
        if (code.Right(3) == "00F" && n >= 3 && f[2].Find("900001") >= 0) code.Replace("00F", "50F");
        if (code.Right(3) == "00G" && n >= 3 && f[2].Find("900002") >= 0) code.Replace("00G", "50G");
        f[1] = code;
        if (!m_pChart->GetSeriesTag(id) && m_pPort->IsValidSymbol(code)) {
          m_pChart->SetSymbolCode(code, series->GetPeriodType(), 0, id);
        }
      }
      // The period comes before the range, because a record without range fields looks its range
      // up by period type.
      if (n >= 5) series->SetPeriodProperty(static_cast<QN2::PeriodType>(atoi(f[3])), atoi(f[4]));
      if (n >= 3) {
        // The name is looked up again from the code instead of being taken from field 2. When the
        // lookup finds nothing, the series is given the bare code.
        const std::string name = FGetNameWithSCode(f[1].GetString(), "");
        if (!name.empty()) {
          series->SetSymbolName(name);
        } else {
          series->SetSymbolCode(f[1].GetString());
        }
      }
      if (n >= 8) series->SetBarToRight(atoi(f[7]));
      if (n >= 7) {
        m_pChart->SetQueryRange(atoi(f[5]), atoi(f[6]), atoi(f[0]));
      } else {
        CString type, count;
        // A record with fewer than seven fields takes its range from the settings of its period,
        // and from the built-in default if either text there is empty.
        ProfileDataRange(series->GetPeriodType(), type, count);
        if (!type.IsEmpty() && !count.IsEmpty()) {
          m_pChart->SetQueryRange(atoi(type), atoi(count), id);
        } else {
          SetDefaultDataRange(series, false, CString());
        }
      }
      if (n >= 9) m_pChart->SetQueryEndTime(static_cast<time_t>(atol(f[8])), id);
      if (n >= 10) m_pChart->SetSeriesLabel(f[9], id);
    }
    // The main series is fetched again because the loop may have just added it. Naming comes first
    // so that the period box below is given a label to select.
    NameUnnamedPeriod(m_pChart, MainSeries());
    qcchart::SelectPeriodBoxEntry(m_pChart->GetSeriesLabel(0));
  } else {
    QN2::Indicator* base = manager->NewIndicator();
    try {
      // Setup and the first run share one try block: either failure deletes the indicator and sets
      // base to null. The two style settings below are still applied before the method returns
      // FALSE.
      base->Setup(qcchart::Msg("MCTT_INDINAME_OHLC").GetString(), "bid", false);
      if (main) base->ExecScript(*main);
    } catch (const std::exception& e) {
      const CString text = qcchart::LogIndicatorFailure(base->GetTitle(), e.what());
      FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
      manager->DelIndicator(base);
      base = nullptr;
    }
    const CString baseType = GetChartProfileString("SECTION_BASECHART", "BASECHART_BASETYPE");
    if (!baseType.IsEmpty()) m_pChart->SetChartStyleOnly(atoi(baseType), 0);
    const CString trendType = GetChartProfileString("SECTION_BASECHART", "BASECHART_TRENDTYPE");
    if (!trendType.IsEmpty()) m_pChart->SetBaseChartStyle(atoi(trendType), 0);
    if (!base) return FALSE;
    // An indicator that already has this entry keeps its own look; otherwise the saved default
    // style is applied before it joins the chart.
    if (base->GetMiscMap().count("INDI_ISGRADIENT") == 0) qcchart::ApplyDefaultStyleToIndicator(base);
    base->SetOhlcId(0);
    m_pChart->AddIndicator(base, -1, -1, "", 0);
    m_pChart->Redraw(1);

    const std::string home = FnGetCommonData(OVPATH_HOME);
    const CString defaultTemplate = GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_DEFAULTTEMPLATE");
    if (!defaultTemplate.IsEmpty()) {
      CChartTemplateIO io(this);
      io.m_pChartCtrl = m_pChart;
      CString path;
      path.Format("%s\\user\\chart\\inditemplate\\%s.pit", home.c_str(), defaultTemplate.GetString());
      // The user's folder is tried before the data folder. For a template called "basic" that
      // means user\chart\inditemplate\basic.pit, then data\chart\basic.pit. If neither loads, the
      // restore goes on without a template.
      if (!io.LoadTemplate(path, 0)) {
        path.Format("%s\\data\\chart\\%s.pit", home.c_str(), defaultTemplate.GetString());
        io.LoadTemplate(path, 0);
      }
    }
    // A tagged main series gets its data from a file the user picks here. The path is kept as its
    // tag text, and cancelling ends the restore.
    if (m_pChart->GetSeriesTag(0)) {
      CString filter, folder;
      filter.Format("%s(*.*) |*.*|", "Chart Data File");
      folder.Format("%s\\user\\chart\\chartfiledata", home.c_str());
      CFileDialog dialog(TRUE, "*", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
      dialog.m_strInitialDir = folder;
      if (dialog.DoModal() != IDOK) return FALSE;
      m_pChart->SetSeriesTagText(dialog.GetPathName(), 0);
    } else {
      CString periodType = GetParam("PERIODTYPE");
      CString periodCount = GetParam("PERIODCOUNT");
      // Type and count are used as a pair: if one parameter is missing, both come from the
      // settings, so a type is not combined with a count from elsewhere. If the settings lack
      // either one, the chart starts with one-day bars.
      if (periodType.IsEmpty() || periodCount.IsEmpty()) {
        periodType = GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_OHLCDATAPERIODTYPE");
        periodCount = GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_OHLCDATAPERIOD");
      }
      if (!periodType.IsEmpty() && !periodCount.IsEmpty()) {
        main->SetPeriodProperty(static_cast<QN2::PeriodType>(atoi(periodType)), atoi(periodCount));
      } else {
        main->SetPeriodProperty(QN2::Day, 1);
      }
      CString rangeType, rangeCount;
      // Must follow the period setting above, since the range is stored per period type.
      ProfileDataRange(main->GetPeriodType(), rangeType, rangeCount);
      if (!rangeType.IsEmpty() && !rangeCount.IsEmpty()) {
        m_pChart->SetQueryRange(atoi(rangeType), atoi(rangeCount), 0);
      } else {
        SetDefaultDataRange(main, true, GetParam("PERIODCOUNT"));
      }
      CString code = GetParam("SYMBOL_CODE");
      const bool fromParams = !code.IsEmpty();
      if (!fromParams) code = GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_OHLCDATASYMBOL");
      const std::string name = code.IsEmpty() ? std::string() : FGetNameWithSCode(code.GetString(), "");
      // A code given as a parameter is applied even when no name is found for it, while one from
      // the settings is applied only if its name is known.
      if (fromParams || !name.empty()) {
        m_pChart->SetSymbolCode(code, main->GetPeriodType(), 0, main->GetId());
        if (!name.empty()) main->SetSymbolName(name);
      }
      if (!fromParams) {
        CString seq;
        seq.Format("%d", base ? base->GetSeqId() : -1);
        m_pChart->SetStringProperty("INDI_SEQUENCEID", 0, seq);
        // The restore only applies the settings: its own reload queries.
        int handled = 0;
        // Reached when the parameters gave no symbol. Any answer other than 1 ends the restore.
        if (ShowSymbolProperty(&handled, 0, this) != 1) return FALSE;
      }
      NameUnnamedPeriod(m_pChart, main);
    }
  }

  const CString templateText = GetParam("INDICATOR_TEMPLATE");
  if (!templateText.IsEmpty()) {
    CChartTemplateIO io(this);
    io.m_pChartCtrl = m_pChart;
    // Applied after the series have been set up on either path, and it may bring a strategy, which
    // is why the strategy is logged further down.
    io.FromTemplateText(templateText, 0);
  }
  const CString width = GetParam("WORKSPACE_ONEBARWIDTH");
  // Defaults to 6 when no width was saved. While this value is positive, the save writes it back
  // in place of the control's current width.
  m_nFirstResetOnebarWidth = width.IsEmpty() ? 6 : atoi(width);
  if (m_pChart->GetStrategy()) LogStrategyRecords("Chart open");
  // The lookup avoids a second Ichimoku indicator when the template has already brought one.
  if (GetParam("INIT_DATA") == "ILMOK" && !m_pChart->FindIndicator("ILMOK", 0)) LoadIchimokuIndicator();
  return TRUE;
}

// Requires a strategy on the chart; callers test for it first. The chart log gets the full record
// with indicators, and the strategy log gets the title with its prototype.
void CQCChartDlg::LogStrategyRecords(const char* head) {
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  FStrLog(2, "Chart", "%s", StrategyRecordText(head, true).GetString());
  const std::string title = strategy->GetTitle();
  FStrLog(2, "Strategy", "name(%s) - %s", title.c_str(), QN2::FileManager::GetInstance()->GetProtoType(title).c_str());
}

// The indicator is added to the chart only after its setup and first run succeed. On failure it is
// deleted and false is returned, with the chart's indicators unchanged.
bool CQCChartDlg::LoadIchimokuIndicator() {
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  QN2::OHLCData* main = MainSeries();
  QN2::Indicator* ichimoku = manager->NewIndicator();
  // An indicator that could not even be read from the formula store has no
  // title yet: its messages name it by its formula id.
  const auto name = [ichimoku]() -> std::string {
    return ichimoku->GetTitle().empty() ? std::string("ILMOK") : ichimoku->GetTitle();
  };
  try {
    ichimoku->Setup("ILMOK", "bid", false);
    if (main) ichimoku->ExecScript(*main);
  } catch (const QN2::QN2Error& e) {
    CString context, text;
    context.Format("%s : %s(%s)", WorkspaceTitle().GetString(), main ? main->GetSymbolName().c_str() : "",
                   main ? qcchart::FormatPeriodName(main->GetPeriodType(), main->GetInterval()).GetString() : "");
    text = qcchart::FormatMessageText("MCTW_ERRORBAR2RIGHT", context, name().c_str());
    FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
    FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
    // Deletion comes after the messages, because name() still reads the title from the indicator.
    manager->DelIndicator(ichimoku);
    return false;
  } catch (const std::exception& e) {
    qcchart::LogIndicatorFailure(name(), e.what());
    manager->DelIndicator(ichimoku);
    return false;
  }
  ichimoku->SetOhlcId(0);
  m_pChart->AddIndicator(ichimoku, -1, -1, "", 0);
  m_pChart->SetDelLimitIndicator("ILMOK", 1);
  // The standard period is stored under its shown name; "LongTerm" where a
  // row keeps the plain one.
  std::string longTerm = ichimoku->GetIndiParam(FGetIdMsg2("MCTT_LONGTERM"), 0);
  if (longTerm.empty()) longTerm = ichimoku->GetIndiParam("LongTerm", 0);
  // The right margin is the long period plus 4: "52" gives 56, and an empty text reads as 0 and
  // gives 4.
  const int wanted = atoi(longTerm.c_str()) + 4;
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    // Margins are widened but not reduced: with 56 wanted, a series at 10 goes to 56 and one at 60
    // stays.
    if (series && series->GetBarToRight() < wanted) series->SetBarToRight(wanted);
  }
  return true;
}

// These two parameters are returned without their derived settings, so a comparison does not see a
// difference in those; other values pass through unchanged.
CString CQCChartDlg::ComparedParam(const CString& key, const CString& value) const {
  if (key == "CHARTCTRL_PROPERTY" || key == "INDICATOR_TEMPLATE") return qcchart::WithoutDerivedSettings(value);
  return value;
}

void CQCChartDlg::OnSaveWorkspaceData() {
  if (!m_pChart || !MainSeries()) return;
  // Until its base series' history has come (or failed), a chart restored
  // from a workspace is not yet what it was restored from (no bars laid out,
  // no symbol type): it keeps the parameters it was restored from.
  if (m_bRestoredHistoryPending) return;
  SetParam("CHARTCTRL_PROPERTY", m_pChart->GetChartCtrlProperty(1));
  {
    CChartTemplateIO io(this);
    io.m_pChartCtrl = m_pChart;
    SetParam("INDICATOR_TEMPLATE", io.ToTemplateText(0));
  }
  CString list;
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (!series) continue;
    const int id = series->GetId();
    const QN2::SymbolInfo& info = series->GetSymbolInfo();
    CString record;
    // Field order and escaping must mirror the restore. A new field belongs at the end, because
    // the restore finds fields by index and accepts short records. The closing "|," ends the last
    // field and then the record. The end time is cast to long to match %ld.
    record.Format("%d|%s|%s|%d|%d|%d|%d|%d|%ld|%s|%s|,", id, qcchart::EscapeListField(info.code.c_str()).GetString(),
                  qcchart::EscapeListField(info.name.c_str()).GetString(), static_cast<int>(series->GetPeriodType()),
                  series->GetInterval(), m_pChart->GetQueryRangeType(id), m_pChart->GetQueryRangeValue(id),
                  series->GetBarToRight(), static_cast<long>(m_pChart->GetQueryEndTime(id)),
                  qcchart::EscapeListField(m_pChart->GetSeriesLabel(id)).GetString(),
                  qcchart::EscapeListField(m_pChart->GetSeriesTagText(id)).GetString());
    list += record;
  }
  SetParam("SYMBOL_INFOLIST", list);
  // A width still held from the restore wins over the control's own: a held 6 is saved as "6"
  // whatever the chart shows. At 0 or below the control's width is used, cut to a whole number.
  const int width = m_nFirstResetOnebarWidth > 0 ? m_nFirstResetOnebarWidth : static_cast<int>(m_pChart->GetOneBarWidth());
  CString text;
  text.Format("%d", width);
  SetParam("WORKSPACE_ONEBARWIDTH", text);
}
