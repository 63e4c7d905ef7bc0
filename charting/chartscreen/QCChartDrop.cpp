// Drops the chart passes on: a tagged text naming a symbol, an indicator or
// a strategy, and symbol keys that replace the series under the point or
// become overlays.
#include <cctype>
#include <cstdlib>
#include <string>

#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QNMaster.h"

namespace {

// Turns what is dropped on the chart into series, indicators or a strategy change. OnTextDropped
// reads a tagged text with fields divided by "|", while OnDroppedSymbols takes a list of codes and
// either replaces a given series or adds overlays. Both make a new series in the same order: fill
// it, add it to the chart, then ask for its history and give it a price indicator. These message
// parameters carry a pointer to text, which is copied before use.
const char* Text(WPARAM value) { return reinterpret_cast<const char*>(value); }

// An upper-cased dropped code with its alias: a code ending in "TVL" has
// every "TVL" as "50F", else one ending in "TOI" every "TOI" as "50G".
CString AliasedCode(CString code) {
  code.MakeUpper();
  if (code.Right(3) == "TVL") {
    code.Replace("TVL", "50F");
  } else if (code.Right(3) == "TOI") {
    code.Replace("TOI", "50G");
  }
  return code;
}

}  // namespace

// Compares codes exactly, case included, so OnDroppedSymbols asks only after AliasedCode has put
// the code into its final form.
BOOL CQCChartDlg::IsSymbolInChart(const CString& code) {
  if (!m_pChart) return FALSE;
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (series && code == series->GetSymbolCode().c_str()) return TRUE;
  }
  return FALSE;
}

LRESULT CQCChartDlg::OnTextDropped(WPARAM textParam, LPARAM) {
  if (!m_pChart || !textParam) return 0;
  CString text(Text(textParam));
  CString fields[4];
  // Field 0 is the tag. For a symbol, field 1 is the name and field 3 the code; for an indicator,
  // field 1 is the name and field 2 a number.
  for (CString& field : fields) field = qcchart::ExtractToken(text, "|", TRUE);
  BeginWaitCursor();
  // Failures set the answer to -1 and run on to the end, so that the wait cursor is ended on every
  // path.
  LRESULT answer = 0;
  if (fields[0] == "CHARTDRAGHEADER_SYMBOL") {
    const int newId = m_pChart->GetNextOHLCId();
    QN2::OHLCData* main = MainSeries();
    QN2::IndiManager* manager = m_pChart->GetIndiManager();
    if (!main) {
      answer = -1;
    } else if (fields[3].IsEmpty()) {
      // Nothing is made for an empty code.
      answer = -1;
    } else {
      QN2::OHLCData* series = manager->NewOHLCData();
      // Period and interval follow the main series, so the new one has the same kind of bars.
      series->SetPeriodProperty(main->GetPeriodType(), main->GetInterval());
      series->SetBarToRight(main->GetBarToRight());
      series->SetSymbolCode(fields[3].GetString());
      series->SetSymbolName(fields[1].GetString());
      series->SetId(newId);
      if (!m_pChart->AddOHLCData(series)) {
        // The chart did not take the series, so it goes back to the manager that made it.
        manager->DelOHLCData(series);
        answer = -1;
      } else {
        m_pChart->SetSymbolCode(fields[3], series->GetPeriodType(), 0, newId);
        m_pChart->ResetChart(1);
        QueryHistory(series);
        if (QN2::Indicator* price = NewPriceIndicator(series)) {
          // Bound to the new series before it is added.
          price->SetOhlcId(newId);
          CopyIndicatorMiscProps(m_pChart->FindIndicator("OHLC", 0), price);
          m_pChart->AddIndicator(price, -1, 5, "", 0);
        }
        // A full pass, as the chart now holds another series and indicator.
        ExecuteFormulas(0);
        m_pChart->Redraw(1);
      }
    }
  } else if (fields[0] == "CHARTDRAGHEADER_INDICATOR") {
    AddIndicatorByName(fields[1], atoi(fields[2]));
    m_pChart->Redraw(1);
  } else if (fields[0] == "CHARTDRAGHEADER_SYSTEM") {
    ModifyStrategy();
  }
  EndWaitCursor();
  return answer;
}

LRESULT CQCChartDlg::OnDroppedSymbols(WPARAM codesParam, LPARAM seriesParam) {
  if (!m_pChart || !codesParam) return 0;
  CString codes(Text(codesParam));
  // Zero or more names the series to replace; a negative value asks for overlays.
  const int target = static_cast<int>(seriesParam);
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  while (!codes.IsEmpty()) {
    const CString code = AliasedCode(qcchart::ExtractToken(codes, "|", TRUE));
    // The token has already been cut from the list, so skipping an empty one still moves the loop
    // on.
    if (code.IsEmpty()) continue;
    if (target >= 0) {
      if (IsSymbolInChart(code)) {
        FShowIdMsg("", 16, "MCTT_SAMESYMBOL_EXIST");
        // One code already on the chart ends the whole drop; codes handled before it keep their
        // effect.
        break;
      }
      QN2::OHLCData* main = MainSeries();
      const CString before = main ? CString(main->GetSymbolCode().c_str()) : CString();
      // Each code replaces the same target, so of "A|B" dropped on series 0, B is the one that
      // stays.
      ChangeSymbol(code, "", target, 7, 0, 0);
      // Other windows are told only when the main series really got a different symbol.
      if (target == 0 && code != before) NotifyChangeSymbol(code);
      continue;
    }
    QN2::OHLCData* main = MainSeries();
    // An overlay takes its period from the main series, so without one the remaining codes are
    // used up with no effect.
    if (!main) continue;
    const int newId = m_pChart->GetNextOHLCId();
    QN2::OHLCData* series = manager->NewOHLCData();
    series->SetBarToRight(main->GetBarToRight());
    series->SetPeriodProperty(main->GetPeriodType(), main->GetInterval());
    series->SetSymbolCode(code.GetString());
    series->SetSymbolName(FGetNameWithSCode(code.GetString(), ""));
    series->SetId(newId);
    if (!m_pChart->AddOHLCData(series)) {
      manager->DelOHLCData(series);
      continue;
    }
    m_pChart->SetSymbolCode(code, series->GetPeriodType(), 0, newId);
    // The overlay takes over the label and query range of series 0, before its history is asked
    // for below.
    m_pChart->SetSeriesLabel(m_pChart->GetSeriesLabel(0), newId);
    m_pChart->SetQueryRange(m_pChart->GetQueryRangeType(0), m_pChart->GetQueryRangeValue(0), newId);
    if (QN2::Indicator* price = NewPriceIndicator(series)) {
      price->SetOhlcId(newId);
      CopyIndicatorMiscProps(m_pChart->FindIndicator("OHLC", 0), price);
      m_pChart->AddIndicator(price, -1, 5, "", 0);
      const CString overlay = qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_OVERLAYTYPE");
      // Without a saved overlay type the price indicator keeps the style it has.
      if (!overlay.IsEmpty()) m_pChart->SetChartStyleOnly(atoi(overlay), newId);
    }
    ResetSeriesData(newId);
    QueryHistory(series);
  }
  m_pChart->Redraw(1);
  return 0;
}
