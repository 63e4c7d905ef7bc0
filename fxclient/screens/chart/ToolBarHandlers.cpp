// The chart screen's tool bar follows the chart: period type, price types,
// chart type, symbol and interval copied from the main condition of the
// chart's unit state into the tool bar's controls.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scrchart/ChartCondition.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtls.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using scrchart::ControlText;

// The main condition of the chart's current set-up through the manager
// control named by the first field; null when there is none.
const _ST_CRT_CF* MainCondition(IUXControl* sender, const std::string& managerName) {
  IUXControl* manager = nullptr;
  if (!scrchart::FindControlUpward(sender, &manager, managerName.c_str()) || !manager) return nullptr;
  UnitInfoQuery query;
  query.copy = 0;
  query.index = -1;
  QueryChartManager(manager, &query, 10);
  manager->Release();
  return query.info;
}

// The sender's child `name` asked for interface I; null when either fails.
template <class I>
I* ChildAs(IUXControl* sender, const std::string& name, const IID& iid) {
  IUXControl* child = nullptr;
  if (!GetControl<IUXControl>(sender, name.c_str(), &child) || !child) return nullptr;
  I* as = nullptr;
  if (child->QueryInterface(iid, reinterpret_cast<void**>(&as)) != S_OK) as = nullptr;
  child->Release();
  return as;
}

// The steps every tool-bar handler shares: a non-empty value, the fields,
// then the combo the second field names shown with `pick` of the main
// condition (-1: nothing selected).
template <class Pick>
int ShowInCombo(IUXControl* sender, size_t fieldsNeeded, Pick pick) {
  if (!sender || ControlText(sender, &IUXControl::get_Value).empty()) return 0;
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < fieldsNeeded) return 0;
  IUXCtlCombo* combo = ChildAs<IUXCtlCombo>(sender, fields[1], IID_IUXCtlCombo);
  if (!combo) return 0;
  const _ST_CRT_CF* main = MainCondition(sender, fields[0]);
  if (main) {
    const int item = pick(*main, fields);
    if (item >= 0) combo->put_Selected(item);
  }
  combo->Release();
  return main ? 1 : 0;
}

// The index of `priceType` in the ";"-list of the third field; -1 when the
// list does not hold it.
int IndexInList(const std::string& list, int priceType) {
  std::string text = list;
  scrchart::CStrTok tok(text.data(), ";");
  int index = 0;
  for (int value = 0; tok.GetNextInt(value); ++index)
    if (value == priceType) return index;
  return -1;
}

}  // namespace

SCR_EXPORT int OnALPTType(IUXControl* sender) {
  return ShowInCombo(sender, 2, [](const _ST_CRT_CF& c, const std::vector<std::string>&) { return c.timeType; });
}

SCR_EXPORT int OnALPPType1(IUXControl* sender) {
  return ShowInCombo(sender, 3, [](const _ST_CRT_CF& c, const std::vector<std::string>& f) {
    return IndexInList(f[2], c.priceType1st);
  });
}

SCR_EXPORT int OnALPPType2(IUXControl* sender) {
  return ShowInCombo(sender, 3, [](const _ST_CRT_CF& c, const std::vector<std::string>& f) {
    return IndexInList(f[2], c.priceType2nd);
  });
}

SCR_EXPORT int OnALPChartType(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value).empty()) return 0;
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < 3) return 0;
  const _ST_CRT_CF* main = MainCondition(sender, fields[0]);
  if (!main) return 0;
  // The pattern holds one "%d" and nothing else to format.
  const size_t at = fields[1].find("%d");
  if (at == std::string::npos || fields[1].find('%', at + 1) != std::string::npos) return 0;
  const std::string name = fields[1].substr(0, at) + std::to_string(main->chartShape) + fields[1].substr(at + 2);
  IUXCtlRadio* radio = ChildAs<IUXCtlRadio>(sender, name, IID_IUXCtlRadio);
  if (!radio) return 0;
  radio->put_Checked(VARIANT_TRUE);
  radio->Release();
  return 1;
}

SCR_EXPORT int OnALPSymbolCode(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value).empty()) return 1;
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < 3) return 1;
  const _ST_CRT_CF* main = MainCondition(sender, fields[0]);
  IUXControl* button = nullptr;
  if (main && GetControl<IUXControl>(sender, main->symbolCode.c_str(), &button) && button) {
    scrchart::CopyCodeToOwner(button, 0);
    button->Release();
  }
  return 1;
}

SCR_EXPORT int OnALPGap(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value).empty()) return 0;
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < 3) return 0;
  const int period = std::atoi(fields[2].c_str());
  if (period < 0 || period > 6) return 0;
  IUXControl* target = nullptr;
  if (!GetControl<IUXControl>(sender, fields[1].c_str(), &target) || !target) return 0;
  const _ST_CRT_CF* main = MainCondition(sender, fields[0]);
  if (main) scrchart::PutControlText(target, &IUXControl::put_Value, std::to_string(main->timeGap[period]));
  target->Release();
  return main ? 1 : 0;
}
