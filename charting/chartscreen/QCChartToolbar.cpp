// The main window's chart combos as the chart screen uses them: they show
// the base series of the chart activated last, and a change made in one
// of them becomes a change of that series' symbol, price side, period and
// history range, refused or rolled back as a whole. The combos belong to
// the main window; each step looks them up afresh.
#include <cstdlib>
#include <string>

#include "QCChartDlg.h"
#include "ChartScreenUtil.h"
#include "ChartToolbar.h"
#include "IntervalList.h"
#include "IntervalListDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnPort.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/toolkit/commandbars.h"

namespace {

CString SelectedText(const CXTPControlComboBox* combo) {
  const int index = combo ? combo->GetCurSel() : -1;
  return index < 0 ? CString() : CString(combo->GetLBText(index));
}

// Two trading-venue codes the feed knows by another ending.
CString AliasCode(CString code) {
  if (code.Right(3) == "TVL") code = code.Left(code.GetLength() - 3) + "50F";
  if (code.Right(3) == "TOI") code = code.Left(code.GetLength() - 3) + "50G";
  return code;
}

// The list file of the user, else the installation's.
void ReloadIntervals(CXTPControlComboBox* intervals) {
  if (!qcchart::LoadIntervalList(intervals, qcchart::kUserIntervalList))
    qcchart::LoadIntervalList(intervals, qcchart::kDefaultIntervalList);
}

// The combos show the symbol (full name, price side included) and the
// period string again without touching the lists.
void PutBack(const CString& name, const CString& period) {
  CXTPControlComboBox* symbols = qcchart::GetSymbolCombo();
  CXTPControlComboBox* intervals = qcchart::GetIntervalCombo();
  qcchart::ShowSymbolInCombos(symbols, qcchart::GetPriceSideCombo(), name);
  if (symbols) symbols->SetEditText(name.str());
  if (intervals) {
    intervals->SetCurSel(qcchart::FindComboItem(intervals, period));
    intervals->SetEditText(period.str());
  }
}

// Every non-empty item text of the symbol combo, each followed by ",".
void SaveSymbolList(const CXTPControlComboBox* symbols) {
  CString list;
  for (int i = 0; i < symbols->GetCount(); ++i) {
    const std::string text = symbols->GetLBText(i);
    if (!text.empty()) list += (text + ",").c_str();
  }
  qcchart::WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_COMBOSYMBOLS", list);
}

}  // namespace

void CQCChartDlg::UpdateToolbarControls() {
  qcchart::AddSymbolLinkButton();
  qcchart::ShowSymbolLinkGroup(LinkButtonData());
  QN2::OHLCData* base = MainSeries();
  CXTPControlComboBox* symbols = qcchart::GetSymbolCombo();
  CXTPControlComboBox* intervals = qcchart::GetIntervalCombo();
  if (!base || !symbols || !intervals) return;
  CXTPControlComboBox* sides = qcchart::GetPriceSideCombo();
  qcchart::FillSymbolComboFromMaster(symbols);
  qcchart::ShowSymbolInCombos(symbols, sides, CString(base->GetSymbolName().c_str()));
  const int id = base->GetId();
  qcchart::ShowIntervalInCombo(intervals, m_pChart->GetSeriesLabel(id));
  const BOOL enabled = m_pChart->GetSeriesTag(id) == 0;
  for (CXTPControl* control : {static_cast<CXTPControl*>(symbols), static_cast<CXTPControl*>(intervals),
                               static_cast<CXTPControl*>(sides)})
    qcchart::SetControlEnabled(control, enabled);
}

void CQCChartDlg::DoChangedControl(CXTPControl* control) {
  if (!control || !m_pChart) return;
  const UINT id = static_cast<UINT>(control->GetID());
  if (id != qcchart::kIntervalComboId && id != qcchart::kSymbolComboId && id != qcchart::kPriceSideComboId) return;
  QN2::OHLCData* base = MainSeries();
  CXTPControlComboBox* symbols = qcchart::GetSymbolCombo();
  CXTPControlComboBox* sides = qcchart::GetPriceSideCombo();
  CXTPControlComboBox* intervals = qcchart::GetIntervalCombo();
  if (!base || !symbols || !sides || !intervals) return;

  // Orders may go out on the strategy's signals: the chart stays as it is.
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  if (strategy) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->SendMessage(MSG_AUTOORDER_STATE, 0, 0) != 0) {
      UpdateToolbarControls();
      FShowStrMsg("", MB_OK, qcchart::Msg("MSBU_ERROR_AUTOORDER").GetString(), "");
      return;
    }
  }

  // The chosen name with its price side; nothing chosen keeps the symbol.
  CString requested;
  const int symbolIndex = symbols->GetCurSel();
  if (symbolIndex >= 0) {
    requested = SelectedText(symbols) + qcchart::PriceSideSuffix(sides->GetCurSel());
    requested.Trim();
  }
  const CString name0(base->GetSymbolName().c_str());
  const CString code0(base->GetSymbolCode().c_str());

  CString code = code0, name = name0;
  if (!requested.IsEmpty() && requested != name0) {
    const std::string known = FGetNameWithSCode(requested.str(), "");
    if (!known.empty()) {
      code = requested;
      name = known.c_str();
      symbols->SetEditText(known);
    } else {
      const bool marketIndex = symbolIndex >= 0 && symbols->GetItemData(symbolIndex) == 1;
      const std::string found =
          marketIndex ? FGetSCodeWithName4MIndex(requested.str()) : FGetSCodeWithName(requested.str(), "");
      code = found.empty() ? requested : CString(found.c_str());
      name = found.empty() ? CString() : requested;
    }
  }
  code = AliasCode(code);

  if (!m_pPort || !m_pPort->IsValidSymbol(code.GetString())) {
    PutBack(name0, m_pChart->GetSeriesLabel(base->GetId()));
    FShowIdMsg("", MB_ICONWARNING, "MCTW_NOTFOUNDSYMBOL");
    return;
  }

  int periodType = 3, count = 1;
  CString rangeValue, rangeUnit;
  qcchart::ParseSelectedToolbarInterval(intervals, periodType, count, rangeValue, rangeUnit);
  const int baseId = base->GetId();
  const CString period0 = m_pChart->GetSeriesLabel(baseId);

  // Tick bars are never applied to a chart with overlaid series.
  if (periodType == 5 && m_pChart->GetOHLCDataList("").size() >= 2) {
    PutBack(name0, period0);
    FShowIdMsg("", MB_ICONWARNING, "MCTW_NOAPPLYTICKOVERLAY");
    return;
  }

  const CString chosen = SelectedText(intervals);
  m_pChart->SetSeriesLabel(chosen, baseId);
  if (chosen == qcchart::Msg("MCTT_DAT_PERIOD_EDIT")) {
    // The editor's entry changes the list, never the data.
    intervals->SetCurSel(qcchart::FindComboItem(intervals, period0));
    m_pChart->SetSeriesLabel(period0, baseId);
    AfxResourceModule scope("QCChart", 0);
    CIntervalListDlg editor(nullptr);
    if (editor.DoModal() == IDOK) {
      if (CXTPControlComboBox* reloaded = qcchart::GetIntervalCombo()) {
        ReloadIntervals(reloaded);
        // The chart's period stays shown when the new list still has it.
        reloaded->SetCurSel(qcchart::FindComboItem(reloaded, period0));
      }
    }
    return;
  }

  // Everything the change touches is kept for the rollback.
  const int rangeType0 = m_pChart->GetQueryRangeType(0);
  const int rangeValue0 = m_pChart->GetQueryRangeValue(0);
  const QN2::PeriodType periodType0 = base->GetPeriodType();
  const int interval0 = base->GetInterval();

  const int rangeType = qcchart::RangeTypeOfUnit(rangeUnit, rangeValue);
  m_pChart->SetQueryRange(rangeType, static_cast<int>(std::atol(rangeValue)), 0);
  const std::string codeBefore = base->GetSymbolCode();
  if (!ChangeSymbol(code, name, -1, periodType, count, 0)) {
    PutBack(name0, period0);
    m_pChart->SetSeriesLabel(period0, baseId);
    m_pChart->SetQueryRange(rangeType0, rangeValue0, 0);
    base->SetPeriodProperty(periodType0, interval0);
    return;
  }
  if (base->GetSymbolCode() != codeBefore) NotifyChangeSymbol(CString(base->GetSymbolCode().c_str()));

  // A new pair joins the list the combo offers, as its price side's name.
  if (CXTPControlComboBox* list = qcchart::GetSymbolCombo()) {
    if (qcchart::FindComboItem(list, name) < 0 && FIsExistSCode(code.str(), "") && !name.IsEmpty()) {
      const CString pair(FStripPriceSide(name.str()));
      if (qcchart::FindComboItem(list, pair) < 0) {
        const int added = list->AddString(pair.str());
        if (added >= 0) list->SetItemData(added, base->GetSymbolCode().find(':') != std::string::npos ? 1 : 0);
      }
    }
    SaveSymbolList(list);
  }
  if (strategy) {
    FStrLog(2, "Chart", "Change Symbol (%d:%s)- %s, %s", IdentityNumber(), strategy->GetTitle().c_str(),
            name.GetString(), chosen.GetString());
  }
}
