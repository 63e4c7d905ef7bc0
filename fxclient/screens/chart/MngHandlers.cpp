// The handlers that wire a chart screen's controls to its manager.
#include <cstdint>
#include <cstdlib>
#include <set>

#include "scrchart/ChartUnit.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"

// Screen controls call these exported handlers with themselves as sender. Settings come from the
// sender's Param, ExtraData and Value as fields split at "|", and a name among them leads through
// Named to the control to act on. OnMngCreate makes the manager, OnCreateCodeData makes it ready
// for data changes once the code fields exist, and OnMngDestroy ends it. In between, changes go on
// to the manager's entry functions, while the combo handlers turn tab pages. A found control
// carries a reference that the handler gives back, and the handlers return 1 whether or not they
// did anything.
#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using scrchart::ControlText;
using scrchart::PutControlText;

// The named control of the sender's screen, or of a screen holding it
// (the code-data fields lie in a gate of their own), with a reference, or
// null.
IUXControl* Named(IUXControl* sender, const std::string& name) {
  IUXControl* found = nullptr;
  if (!sender) return nullptr;
  // The extra reference on the sender lets the loop release every level alike, the sender
  // included; without it the first Release would drop a reference the caller owns.
  sender->AddRef();
  IUXControl* level = sender;
  while (level) {
    if (GetControl<IUXControl>(level, name.c_str(), &found) && found) break;
    // A failed lookup may not count as a hit after the loop, so the result is cleared before going
    // one level up.
    found = nullptr;
    IUXControl* parent = nullptr;
    // The parent is fetched before the level is released, since the level may not outlive its last
    // reference. At the top the parent stays null and ends the loop.
    level->GetParentCtrl(&parent);
    level->Release();
    level = parent;
  }
  // Still set when the loop broke off on a hit: that level's reference is the one not yet given
  // back.
  if (level) level->Release();
  return found;
}

// Splits a text it owns at "|". The tokenizer works on the buffer of text_, so text_ has to stay
// declared before tok_ (members are built in that order) and must not be changed while fields are
// being read.
struct Fields {
  explicit Fields(std::string text) : text_(std::move(text)), tok_(text_.data(), "|") {}
  bool Next(std::string* out) { return tok_.GetNextTrimmed(*out) != 0; }
  std::string text_;
  scrchart::CStrTok tok_;
};

// The selected item of a combo box: its text and value; false when none.
bool SelectedItem(IUXControl* sender, std::string* value) {
  IUXCtlCombo* combo = nullptr;
  if (!sender || sender->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)) != S_OK || !combo)
    return false;
  // Starts at -1, so a combo that reports no selection asks GetItem for item -1, and the result of
  // GetItem alone decides what is returned.
  LONG selected = -1;
  combo->get_Selected(&selected);
  BSTR text = nullptr, item = nullptr;
  const bool got = combo->GetItem(selected, &text, &item) == S_OK;
  *value = scrchart::TextOf(item);
  SysFreeString(text);
  SysFreeString(item);
  combo->Release();
  return got;
}

// Does nothing for a control that is not a tab control, so callers need not check what the name
// led to.
void SelectTabPage(IUXControl* tabControl, long page) {
  IUXCtlTab* tab = scrchart::QueryCtlTab(tabControl);
  if (!tab) return;
  tab->put_Selected(page);
  tab->Release();
}

// The combo's item value selects that page of the named tab control.
int SelectPageOfItem(IUXControl* sender, const std::string& tabName) {
  std::string value;
  if (!SelectedItem(sender, &value)) return 1;
  if (IUXControl* tab = Named(sender, tabName)) {
    // The item value is the page number itself: "2" selects page 2, and a value without leading
    // digits selects page 0.
    SelectTabPage(tab, std::atol(value.c_str()));
    tab->Release();
  }
  return 1;
}

}  // namespace

// A control whose user data already holds a live manager keeps it, so a repeated create event
// makes no second one. Init stores the new manager in the control's user data; from then on it
// lives until ReleaseChartManager deletes it, which also undoes the registration made here.
SCR_EXPORT int OnMngCreate(IUXControl* sender) {
  if (!sender || scrchart::ManagerOf(sender)) return 1;
  auto* manager = new CMultiChartManager;
  manager->Init(sender);
  Reg_ChartKeyForSemi24Hours(manager);
  return 1;
}

SCR_EXPORT int OnMngDestroy(IUXControl* sender) {
  ReleaseChartManager(sender);
  return 1;
}

// Param is the manager control's name alone. Until this has run the manager is not ready, and data
// changes sent to it are refused.
SCR_EXPORT int OnCreateCodeData(IUXControl* sender) {
  if (IUXControl* manager = Named(sender, scrchart::Trim(ControlText(sender, &IUXControl::get_Param)))) {
    ChartManagerCodeDataCreated(manager);
    manager->Release();
  }
  return 1;
}

SCR_EXPORT int OnDataChange(IUXControl* sender) {
  if (!sender) return 1;
  const std::string param = ControlText(sender, &IUXControl::get_Param);
  // Param reads "item|manager name|flag|caption;text". Just the name is needed here; the whole
  // Param goes on to the manager, which splits it again for the item, the flag and the refusal
  // message.
  Fields fields(param);
  std::string unused, name;
  if (!fields.Next(&unused) || !fields.Next(&name)) return 1;
  IUXControl* manager = Named(sender, name);
  if (!manager) return 1;
  BSTR value = nullptr;
  if (sender->get_Value(&value) == S_OK) {
    // The manager gets the value up to its first "|": "5|abc" is passed on as "5".
    Fields values(scrchart::TextOf(value));
    std::string first;
    values.Next(&first);
    ChartManagerDataChange(manager, sender, param.c_str(), first.c_str());
  }
  SysFreeString(value);
  manager->Release();
  return 1;
}

namespace {

// OnAddIndicator and OnChangeShape: mode 0 copies the value, any other
// hands it to the manager.
int PassToManager(IUXControl* sender, int (*pass)(IUXControl*, const char*)) {
  if (!sender) return 1;
  Fields fields(ControlText(sender, &IUXControl::get_Param));
  std::string mode, name;
  if (!fields.Next(&mode) || !fields.Next(&name)) return 1;
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  IUXControl* target = Named(sender, name);
  if (!target) return 1;
  // Param is "mode|name". A mode without leading digits counts as 0 and so copies the value
  // instead of calling the manager.
  if (std::atoi(mode.c_str()))
    pass(target, value.c_str());
  else
    PutControlText(target, &IUXControl::put_Value, value);
  target->Release();
  return 1;
}

}  // namespace

SCR_EXPORT int OnAddIndicator(IUXControl* sender) { return PassToManager(sender, &ChartManagerAddIndicator); }

// The indicator list of a chart that compares no pair (its manager, named
// by the list's Param as for OnAddIndicator, keeps no sub-units) offers
// none of the indicators drawn against a compared pair's series, which
// the list's ExtraData names by series id ("|"-separated): the spread
// would find no second series there and draw its base line alone.
SCR_EXPORT int OnCreateIndicatorList(IUXControl* sender) {
  if (!sender) return 1;
  Fields fields(ControlText(sender, &IUXControl::get_Param));
  std::string mode, name;
  if (!fields.Next(&mode) || !fields.Next(&name)) return 1;
  IUXControl* target = Named(sender, name);
  if (!target) return 1;
  const CMultiChartManager* manager = scrchart::ManagerOf(target);
  // A target without a live manager leaves the list as it is: items go only when a manager is
  // there and says it has no sub-units. The answer is kept as a bool, so the target can be
  // released at once.
  const bool comparesNoPair = manager && manager->GetSubUnitCount() == 0;
  target->Release();
  if (!comparesNoPair) return 1;
  std::set<int> pairOnly;
  Fields ids(ControlText(sender, &IUXControl::get_ExtraData));
  // With ExtraData "12|15" the set is {12, 15}, and an item valued "1|12|abc" is deleted below. An
  // empty ExtraData gives an empty set and deletes nothing.
  for (std::string id; ids.Next(&id);) pairOnly.insert(std::atoi(id.c_str()));
  IUXCtlCombo* combo = nullptr;
  if (sender->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)) != S_OK || !combo) return 1;
  LONG count = 0;
  combo->GetItemCount(&count);
  // An item's value is "kind|series id|name".
  for (LONG i = count - 1; i >= 0; --i) {
    // The loop runs from the last item down, because deleting an item moves those behind it:
    // counting up would skip the one that slides into the freed place.
    BSTR text = nullptr, value = nullptr;
    if (combo->GetItem(i, &text, &value) == S_OK) {
      Fields item(scrchart::TextOf(value));
      std::string kind, id;
      if (item.Next(&kind) && item.Next(&id) && pairOnly.count(std::atoi(id.c_str()))) combo->DelItem(i);
    }
    SysFreeString(text);
    SysFreeString(value);
  }
  combo->Release();
  return 1;
}
SCR_EXPORT int OnChangeShape(IUXControl* sender) { return PassToManager(sender, &ChartManagerChangeShape); }

// Param needs at least two fields, the first being the tab control's name; with fewer the page
// stays as it is.
SCR_EXPORT int OnExchangeChange(IUXControl* sender) {
  Fields fields(ControlText(sender, &IUXControl::get_Param));
  std::string tab, second;
  if (!fields.Next(&tab) || !fields.Next(&second)) return 1;
  return SelectPageOfItem(sender, tab);
}

SCR_EXPORT int OnCreateExchange(IUXControl* sender) {
  return SelectPageOfItem(sender, scrchart::Trim(ControlText(sender, &IUXControl::get_Param)));
}

// Shows the tab page for the chosen time type and may set the call type of the unit record. Param
// names the tab; ExtraData is "manager|kinds|call type|positions", with kinds and positions split
// at ";". The combo's item value is "kind|page|number|text", and all four fields must be present.
SCR_EXPORT int OnTimeTypeChange(IUXControl* sender) {
  if (!sender) return 1;
  IUXControl* tab = Named(sender, scrchart::Trim(ControlText(sender, &IUXControl::get_Param)));
  if (!tab) return 1;
  Fields extra(ControlText(sender, &IUXControl::get_ExtraData));
  std::string managerName, kinds, dateMode, positions;
  extra.Next(&managerName);
  extra.Next(&kinds);
  extra.Next(&dateMode);
  extra.Next(&positions);
  IUXControl* managerControl = nullptr;
  UnitInfoQuery query;
  std::string value;
  // The order counts: the query needs the manager control found first. QueryChartManager also
  // returns 0 for a control without a manager and then fills nothing, hence the separate test of
  // query.info.
  if (!scrchart::FindControlUpward(sender, &managerControl, managerName.c_str()) ||
      QueryChartManager(managerControl, &query, 10) != 0 || !query.info || !SelectedItem(sender, &value)) {
    if (managerControl) managerControl->Release();
    tab->Release();
    return 1;
  }
  Fields item(value);
  std::string kindText, pageText, number, text;
  if (!item.Next(&kindText) || !item.Next(&pageText) || !item.Next(&number) || !item.Next(&text)) {
    managerControl->Release();
    tab->Release();
    return 1;
  }
  const int kind = std::atoi(kindText.c_str());
  int inUse = 0;
  // Kind 0 is the tick chart, which may not be chosen while a sub-unit is in use. For other kinds
  // the question is not asked and inUse stays 0.
  if (kind == 0) QueryChartManager(managerControl, &inUse, 13);
  if (inUse) {
    scrchart::CStrTok list(positions.data(), ";");
    long position = 0;
    for (int index = 0; list.GetNextLong(position); ++index) {
      // The positions list is indexed by time type and gives the combo's item: with "0;3;5" and a
      // chart of time type 2 the combo goes back to item 5. A time type beyond the list finds no
      // entry, and the choice then goes through as usual.
      if (index != query.info->timeType) continue;
      IUXCtlCombo* combo = nullptr;
      sender->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo));
      // Events are locked while the old selection is put back, so that this write does not come in
      // as a new choice by the user.
      sender->LockEvent(VARIANT_TRUE);
      if (combo) combo->put_Selected(position);
      sender->LockEvent(VARIANT_FALSE);
      if (combo) combo->Release();
      managerControl->Release();
      tab->Release();
      return 1;
    }
  }
  SelectTabPage(tab, std::atol(pageText.c_str()));
  scrchart::CStrTok kindList(kinds.data(), ";");
  int listed = 0;
  while (kindList.GetNextInt(listed))
    if (listed == kind) {
      // query.info points into the manager's own unit record, so the assignment changes that
      // record directly. A kind that is not listed leaves the call type alone.
      query.info->callType = std::atoi(dateMode.c_str());
      break;
    }
  managerControl->Release();
  tab->Release();
  return 1;
}

SCR_EXPORT int OnTimeGapChange(IUXControl* sender) {
  if (!sender) return 1;
  Fields fields(ControlText(sender, &IUXControl::get_Param));
  std::string unused, name, low, high;
  if (!fields.Next(&unused) || !fields.Next(&name) || !fields.Next(&low) || !fields.Next(&high)) return 1;
  BSTR text = nullptr;
  if (sender->get_Value(&text) != S_OK) return 1;
  // Text without leading digits counts as 0 and is then raised to the minimum. With limits 1 and
  // 99, "150" is written as 99 and an empty text as 1.
  int value = std::atoi(scrchart::TextOf(text).c_str());
  SysFreeString(text);
  if (IUXControl* target = Named(sender, name)) {
    const int minimum = std::atoi(low.c_str()), maximum = std::atoi(high.c_str());
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    PutControlText(target, &IUXControl::put_Value, std::to_string(value));
    target->Release();
  }
  return 1;
}

SCR_EXPORT int ChangeSymbolCode(IUXControl* sender) {
  // The owner comes with a reference, released once the code fields are copied; a button without
  // an owner changes nothing.
  if (IUXControl* owner = scrchart::OwnerOfCodeButton(sender)) {
    scrchart::CopyCodeFields(sender, owner);
    owner->Release();
  }
  return 1;
}

SCR_EXPORT int OnRequestData(IUXControl* sender) {
  if (!sender) return 1;
  // The 0 is written with events locked and the 1 with them open, so the value passes from 0 to 1
  // even if it was 1 before. Without the first write a repeated request would put the same value
  // again.
  sender->LockEvent(VARIANT_TRUE);
  PutControlText(sender, &IUXControl::put_Value, "0");
  sender->LockEvent(VARIANT_FALSE);
  PutControlText(sender, &IUXControl::put_Value, "1");
  return 1;
}

SCR_EXPORT int OnCtrlDisable(IUXControl* sender) {
  if (sender) sender->EnableControl(VARIANT_FALSE);
  return 1;
}
