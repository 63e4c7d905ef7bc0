// Chart type and symbol changes: a new symbol passed on as an export
// message, the period radio group kept to what the chart type allows, the
// chosen symbol's code button shown, and a chart screen opened from a rates
// board with the board's values.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_ctl/SymbolBar.h"

namespace {

using namespace scrchart;
using zb_ctl::Held;

// The period button of number `n` by the screen's name format, which the
// screen file gives with one number in it.
std::string PeriodButtonName(const std::string& format, int n) {
  if (format.find('%') == std::string::npos || format.find('%') != format.rfind('%')) return format;
  char name[256];
  std::snprintf(name, sizeof name, format.c_str(), n);
  return name;
}

enum class PeriodRule { ByTimeGap, ByTimeType };

// Both period handlers: restrict the group for the chart type that allows
// only the default period, restore it otherwise.
int KeepPeriodsToChartType(IUXControl* sender, PeriodRule rule) {
  if (!sender) return 1;
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (value.empty()) return 1;
  const int chartType = std::atoi(value.c_str());
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (f.size() < 7) return 1;
  Held<IUXControl> chart;
  if (!FindControlUpward(sender, &chart, f[0].c_str()) || !chart) return 1;
  if (rule == PeriodRule::ByTimeGap && chartType == 0) {
    int inUse = 0;
    if (QueryChartManager(chart.p, &inUse, 13) == 0 && inUse != 0) return 1;
  }
  Held<IUXControl> holder, second;
  holder.p = NamedControl(sender, f[1]);
  second.p = NamedControl(sender, f[2]);
  if (!holder || !second) return 1;
  int unitValue = rule == PeriodRule::ByTimeGap ? 1 : 0;
  UnitSummary summary{};
  if (ManagerOf(chart.p) && QueryChartManager(chart.p, &summary, 3) == 0)
    unitValue = rule == PeriodRule::ByTimeGap ? summary.timeGap[0] : summary.timeType;
  std::vector<int> buttons;
  for (const std::string& n : PositionalFields(f[6], ";")) buttons.push_back(std::atoi(n.c_str()));
  const int defaultButton = std::atoi(f[5].c_str());
  const bool restrict = rule == PeriodRule::ByTimeGap ? (chartType == 0 && unitValue == 1)
                                                      : (chartType == 1 && unitValue == 0);
  if (restrict) {
    for (int n : buttons) {
      Held<IUXControl> button;
      button.p = NamedControl(sender, PeriodButtonName(f[3], n));
      if (button) EnableControlTree(0, button.p);
    }
    Held<IUXControl> chosen;
    chosen.p = NamedControl(sender, PeriodButtonName(f[3], defaultButton));
    Held<IUXCtlRadio> radio;
    radio.p = Ask<IUXCtlRadio>(chosen.p, IID_IUXCtlRadio);
    if (radio) radio->put_Checked(VARIANT_TRUE);
    BSTR text = nullptr;
    if (chosen && chosen->get_Value(&text) == S_OK) PutControlText(holder.p, &IUXControl::put_Value, TextOf(text));
    SysFreeString(text);
    return 1;
  }
  if (ControlText(holder.p, &IUXControl::get_Value).empty()) return 1;
  buttons.push_back(defaultButton);
  for (int n : buttons) {
    Held<IUXControl> button;
    button.p = NamedControl(sender, PeriodButtonName(f[3], n));
    if (button) EnableControlTree(1, button.p);
  }
  PutControlText(holder.p, &IUXControl::put_Value, "");
  return 1;
}

}  // namespace

SCR_EXPORT int OnExpSCodeChange(IUXControl* sender) {
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  if (!sender || f.size() < 2) return 0;
  Held<IUXControl> tabControl;
  if (!FindControlUpward(sender, &tabControl, f[0].c_str()) || !tabControl) return 0;
  Held<IUXCtlTab> tab;
  tab.p = Ask<IUXCtlTab>(tabControl.p, IID_IUXCtlTab);
  Held<IUXControl> page;
  if (!tab || tab->GetItem(0, &page) != S_OK || !page) return 0;
  // The page a tab item holds is the page screen's own gate.
  Held<IUXGateWay> gate;
  gate.p = Ask<IUXGateWay>(page.p, IID_IUXGateWay);
  if (!gate) gate.p = GateOf(page.p);
  if (!gate) return 0;
  SendExport(gate.p, 0, f[1], ControlText(sender, &IUXControl::get_Value));
  return 1;
}

SCR_EXPORT int OnTTChg4ChartType(IUXControl* sender) { return KeepPeriodsToChartType(sender, PeriodRule::ByTimeGap); }

SCR_EXPORT int OnTGChg4ChartType(IUXControl* sender) { return KeepPeriodsToChartType(sender, PeriodRule::ByTimeType); }

// Every message passes, "scode" ones too.
SCR_EXPORT int OnPEMH4SCode(IUXControl*, intptr_t, intptr_t, intptr_t) { return 0; }

SCR_EXPORT int OnSCodeChange(IUXControl* sender) {
  const std::string code = ControlText(sender, &IUXControl::get_Value);
  if (!sender || code.empty()) return 0;
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return 0;
  PutControlText(gate.p, &IUXControl::put_Value, code);
  Held<IUXControl> button;
  button.p = NamedControl(sender, code);
  if (!button) {
    InsertCodeCtrl(sender, code.c_str());
    button.p = NamedControl(sender, code);
  }
  if (button) CopyCodeToOwner(button.p, 1);
  return 1;
}

SCR_EXPORT int OnBrdOpenChart(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  const std::string list = FieldOr(f, 1);
  if (list.empty()) return 1;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& entry : PositionalFields(list, ";")) {
    const std::vector<std::string> names = PositionalFields(entry, ",");
    entries.emplace_back(FieldOr(names, 0), FieldOr(names, 1));
  }
  GatheredMessage message;
  if (!GatherControlValues(sender, entries, &message)) return 1;
  Held<IUXGateWay> screen;
  if (!OpenScreen<IUXGateWay>((GetModuleDir() + FieldOr(f, 0)).c_str(), &screen, nullptr) || !screen) return 1;
  SendExport(screen.p, 0, message.key, message.value, message.pairs);
  return 1;
}
