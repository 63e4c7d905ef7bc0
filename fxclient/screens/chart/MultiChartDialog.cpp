// The multi-chart dialog: for each sub-unit (compared pair) of a chart,
// whether it is used, its pair and its two price types. It edits a copy of
// the chart's unit record, bound row by row; only OK applies the copy to
// the chart.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "scrchart/ChartCondition.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace scrchart;
using zb_ctl::Held;

// The caption and message of ExtraData's first field shown as a warning.
void ShowRefusal(IUXControl* sender) {
  const std::string pair = FieldOr(PositionalFields(ControlText(sender, &IUXControl::get_ExtraData)), 0);
  if (pair.empty()) return;
  const std::vector<std::string> parts = PositionalFields(pair, ";");
  const std::string message = FieldOr(parts, 1);
  if (!message.empty()) MsgBox(sender, message.c_str(), FieldOr(parts, 0).c_str(), 48);
}

// The steps both opening handlers share once the dialog file is known.
int OpenMultiCtrl(IUXControl* sender, IUXControl* managerControl, const std::string& dialogFile,
                  const std::string& dialogValue) {
  Held<IUnknown> frame;
  if (!OpenScreenFrame(&frame, dialogFile.c_str(), sender) || !frame) return 1;
  CMultiChartManager* manager = ManagerOf(managerControl);
  CChartCodeCtrl* unit = manager && manager->IsReady() ? manager->UnitState() : nullptr;
  // The dialog always starts from what the chart shows.
  if (unit) CopyUnitRecord(&unit->Edited(), &unit->Current());
  const long result = RunDialog(frame.p, dialogValue, manager);
  unit = manager && manager->IsReady() ? manager->UnitState() : nullptr;
  if (result == 1 && unit) unit->ApplyEdit(manager->GetHostCtrl());
  return 1;
}

// The main condition, found through the manager control: null without one.
const _ST_CRT_CF* MainOf(IUXControl* managerControl) {
  UnitInfoQuery query;
  query.copy = 0;
  query.index = -1;
  if (QueryChartManager(managerControl, &query, 10) != 0) return nullptr;
  return query.info;
}

// A tick chart may be compared only when a sub-unit is already in use.
bool MayOpen(IUXControl* managerControl, const _ST_CRT_CF& main) {
  if (main.timeType != 0) return true;
  int inUse = 0;
  QueryChartManager(managerControl, &inUse, 13);
  return inUse != 0;
}

// The sub-unit entry bound to the row control `rowName` of the sender's
// screen: the row must exist, have a row number and an entry.
_ST_CRTCTRL_PACK* EntryOfRow(IUXControl* sender, const std::string& rowName) {
  Held<IUXControl> row;
  row.p = NamedControl(sender, rowName);
  if (!row || ControlText(row.p, &IUXControl::get_Value).empty()) return nullptr;
  void* data = nullptr;
  row->get_UsrData(&data);
  return static_cast<_ST_CRTCTRL_PACK*>(data);
}

// The selected item value of the sender's combo: "type|extra" split.
bool SelectedPriceType(IUXControl* sender, std::vector<std::string>* parts) {
  Held<IUXCtlCombo> combo;
  combo.p = Ask<IUXCtlCombo>(sender, IID_IUXCtlCombo);
  if (!combo) return false;
  LONG selected = -1;
  if (combo->get_Selected(&selected) != S_OK || selected < 0) return false;
  BSTR text = nullptr, value = nullptr;
  const HRESULT hr = combo->GetItem(selected, &text, &value);
  const std::string itemValue = hr == S_OK ? TextOf(value) : std::string();
  SysFreeString(text);
  SysFreeString(value);
  if (itemValue.empty()) return false;
  *parts = PositionalFields(itemValue);
  return true;
}

// The price type of a combo's item stored in the entry, with its extra.
int StorePriceType(IUXControl* sender, _ST_CRTCTRL_PACK* entry, bool first) {
  if (!entry) return 0;
  std::vector<std::string> parts;
  if (!SelectedPriceType(sender, &parts)) return 1;
  ParseIntText(FieldOr(parts, 0).c_str(), first ? &entry->condition.priceType1st : &entry->condition.priceType2nd);
  entry->condition.symbolExtra = FieldOr(parts, 1);
  return 1;
}

// The manager control of Param's first field, with the chart's main
// condition, when the dialog may open; the refusal is shown otherwise.
IUXControl* ManagerToEdit(IUXControl* sender, const std::vector<std::string>& fields, const _ST_CRT_CF** main) {
  if (!sender || fields.size() < 3) return nullptr;
  Held<IUXControl> managerControl;
  if (!FindControlUpward(sender, &managerControl, fields[0].c_str()) || !managerControl) return nullptr;
  *main = MainOf(managerControl.p);
  if (!*main) return nullptr;
  if (!MayOpen(managerControl.p, **main)) {
    ShowRefusal(sender);
    return nullptr;
  }
  IUXControl* found = managerControl.p;
  managerControl.p = nullptr;
  return found;
}

}  // namespace

SCR_EXPORT int OnOpenMultiCtrl(IUXControl* sender) {
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  const _ST_CRT_CF* main = nullptr;
  Held<IUXControl> managerControl;
  managerControl.p = ManagerToEdit(sender, fields, &main);
  if (!managerControl) return 1;
  return OpenMultiCtrl(sender, managerControl.p, fields[1], fields[2]);
}

SCR_EXPORT int OnOpenMultiCtrlSM(IUXControl* sender) {
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  const _ST_CRT_CF* main = nullptr;
  Held<IUXControl> managerControl;
  managerControl.p = ManagerToEdit(sender, fields, &main);
  if (!managerControl) return 1;
  // The dialog file of the chart's exchange.
  std::string dialogFile;
  for (const std::string& entry : PositionalFields(fields[1], ";")) {
    const std::vector<std::string> pair = PositionalFields(entry, ",");
    if (std::atoi(FieldOr(pair, 0).c_str()) != main->exchange) continue;
    dialogFile = FieldOr(pair, 1);
    break;
  }
  return OpenMultiCtrl(sender, managerControl.p, dialogFile, fields[2]);
}

SCR_EXPORT int OnMCUnitsInit(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value) != "Init") return 0;
  void* manager = nullptr;
  sender->get_UsrData(&manager);
  if (!manager) return 0;
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  const std::string pattern = FieldOr(fields, 0);
  const int count = std::atoi(FieldOr(fields, 1).c_str());
  // The pattern is the screen file's; it must hold exactly one number.
  if (pattern.empty() || pattern.find("%d") == std::string::npos || pattern.find('%') != pattern.rfind('%') ||
      count < 1)
    return 0;
  Held<IUXControl> receiver;
  receiver.p = NamedControl(sender, FieldOr(fields, 3));
  if (!receiver) return 0;
  receiver->put_UsrData(manager);
  for (int i = 0; i < count; ++i) {
    char name[256];
    std::snprintf(name, sizeof name, pattern.c_str(), i);
    Held<IUXControl> row;
    row.p = NamedControl(sender, name);
    if (!row) continue;
    // A row that is a screen of its own is its own gateway; the number
    // goes to that row alone.
    Held<IUXGateWay> gate;
    gate.p = Ask<IUXGateWay>(row.p, IID_IUXGateWay);
    if (!gate) gate.p = GateOf(row.p);
    SendExport(gate.p, 0, FieldOr(fields, 2), std::to_string(i));
  }
  return 1;
}

namespace {

// A pair not compared yet has no price type of its own: it starts from the
// chart's (a new sub-unit holds the reset type 1, the ask's codes, even on
// a bid chart), so that a pair put to use compares the same side unless
// the user picks another.
void TakeMainPriceTypes(CMultiChartManager& manager, _ST_CRT_CF& pair) {
  UnitInfoQuery query;
  query.copy = 1;
  query.index = -1;
  if (!manager.GetUnitInfo(&query) || !query.info) return;
  pair.priceTypeUse = query.info->priceTypeUse;
  pair.priceType1st = query.info->priceType1st;
  pair.priceType2nd = query.info->priceType2nd;
  pair.symbolExtra = query.info->symbolExtra;
}

}  // namespace

SCR_EXPORT int OnMCUnitInit(IUXControl* sender) {
  if (!sender) return 0;
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (value.empty()) return 0;
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  Held<IUXControl> holder;
  if (!FindControlUpward(sender, &holder, FieldOr(fields, 0).c_str()) || !holder) return 0;
  // The dialog's receiver holds the chart's manager.
  CMultiChartManager* manager = ManagerOf(holder.p);
  if (!manager) return 0;
  UnitInfoQuery query;
  query.copy = 1;
  query.index = std::atoi(value.c_str());
  if (!manager->GetUnitInfo(&query) || !query.entry) return 0;
  _ST_CRTCTRL_PACK* entry = query.entry;
  sender->put_UsrData(entry);
  const int kind = std::atoi(FieldOr(fields, 1).c_str());
  const std::string controlName = FieldOr(fields, 2);
  const std::string list = FieldOr(fields, 3);
  switch (kind) {
    case 0: {
      Held<IUXCtlCheck> check;
      if (!GetControl<IUXCtlCheck>(sender, controlName.c_str(), &check) || !check) return 0;
      check->put_Checked(static_cast<VARIANT_BOOL>(entry->use & 0xFFFF));
      return 1;
    }
    case 1: {
      const bool chosen = !entry->condition.symbolCode.empty();
      if (!chosen) {
        Held<IUXControl> fallback;
        fallback.p = NamedControl(sender, FieldOr(PositionalFields(list, ";"), 0));
        if (!fallback) return 0;
        entry->condition.symbolCode = ControlText(fallback.p, &IUXControl::get_Value);
      }
      // The selector shows the pair the row compares, the default one as
      // well: a row whose pair was never chosen compares the default.
      Held<IUXControl> button;
      button.p = NamedControl(sender, entry->condition.symbolCode);
      if (button) CopyCodeToOwner(button.p, 0);
      return button || !chosen ? 1 : 0;
    }
    case 3:
    case 4: {
      Held<IUXCtlCombo> combo;
      if (!GetControl<IUXCtlCombo>(sender, controlName.c_str(), &combo) || !combo) return 0;
      if (!entry->use) TakeMainPriceTypes(*manager, entry->condition);
      const int wanted = kind == 3 ? entry->condition.priceType1st : entry->condition.priceType2nd;
      const std::vector<std::string> choices = PositionalFields(list, ";");
      for (size_t i = 0; i < choices.size(); ++i)
        if (std::atoi(choices[i].c_str()) == wanted) {
          combo->put_Selected(static_cast<LONG>(i));
          break;
        }
      return 1;
    }
    default:
      return 1;
  }
}

SCR_EXPORT int OnMCSCodeChange(IUXControl* sender) {
  const std::string code = ControlText(sender, &IUXControl::get_Value);
  if (!sender || code.empty()) return 0;
  _ST_CRTCTRL_PACK* entry = EntryOfRow(sender, ControlText(sender, &IUXControl::get_Param));
  if (!entry) return 0;
  entry->condition.symbolCode = code;
  return 1;
}

SCR_EXPORT int OnMCUseCheck(IUXControl* sender) {
  if (!sender) return 0;
  _ST_CRTCTRL_PACK* entry = EntryOfRow(sender, ControlText(sender, &IUXControl::get_ExtraData));
  Held<IUXCtlCheck> check;
  check.p = Ask<IUXCtlCheck>(sender, IID_IUXCtlCheck);
  VARIANT_BOOL checked = VARIANT_FALSE;
  if (!entry || !check || check->get_Checked(&checked) != S_OK) return 0;
  // The 16-bit truth value sign-extended: checked is -1.
  entry->use = static_cast<int16_t>(checked);
  return 1;
}

SCR_EXPORT int OnMCPType2Change(IUXControl* sender) {
  if (!sender) return 0;
  return StorePriceType(sender, EntryOfRow(sender, ControlText(sender, &IUXControl::get_ExtraData)), false);
}

SCR_EXPORT int OnOseMCPTypeChange(IUXControl* sender) {
  if (!sender) return 0;
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) return 0;
  return StorePriceType(sender, EntryOfRow(sender, fields[0]), std::atoi(fields[1].c_str()) == 1);
}
