// Small handlers that screen files bind to move values and export messages
// between the controls of a screen, between screens and into the selected
// page of a tab control, so that a screen needs no code of its own for
// that wiring.
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace scrchart;
using zb_ctl::Held;

// The length of a symbol code, as "USD/JPY".
constexpr size_t kSymbolCodeLength = 7;

// The getter picks which property holds the settings text, since some handlers are configured
// through Param and others through ExtraData. The text is split at "|".
std::vector<std::string> FieldsOf(IUXControl* sender, HRESULT (IUXControl::*get)(BSTR*)) {
  return PositionalFields(ControlText(sender, get));
}

}  // namespace

// The 1 is only a non-null marker. ForceOutFromFrame reads the same UsrData and sends nothing
// while it is null, so this has to run on that control first.
SCR_EXPORT int FlagOn(IUXControl* sender) {
  if (sender) sender->put_UsrData(reinterpret_cast<void*>(1));
  return 1;
}

SCR_EXPORT int OnTest(IUXControl* sender) {
  if (sender) MsgBox(sender, ControlText(sender, &IUXControl::get_Value).c_str(), "", MB_OK);
  return 1;
}

SCR_EXPORT int OnlyKeyTest(IUXControl* sender) {
  if (sender) MsgBox(sender, ControlText(sender, &IUXControl::get_ExtraData).c_str(), "", MB_OK);
  return 1;
}

// ExtraData reads "target|value". With "edCode|1", Enter (key 13) puts "1" into edCode and then
// empties it; other keys return 0 and touch nothing.
SCR_EXPORT int OnlyEnterTrigger(IUXControl* sender, intptr_t key) {
  if (!sender || key != 13) return 0;
  const std::vector<std::string> fields = FieldsOf(sender, &IUXControl::get_ExtraData);
  Held<IUXControl> target;
  target.p = NamedControl(sender, FieldOr(fields, 0));
  if (!target) return 0;
  // Set with its events so that its change fires, then emptied quietly so
  // that the same value fires again on the next Enter.
  PutControlText(target.p, &IUXControl::put_Value, FieldOr(fields, 1));
  PutValueQuietly(target.p, "");
  return 1;
}

// Copies the sender's value into the control named by the first field of Param. An empty value is
// not passed on, so clearing the sender leaves the target as it was.
SCR_EXPORT int RedirectValue(IUXControl* sender) {
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (!sender || value.empty()) return 0;
  Held<IUXControl> target;
  target.p = NamedControl(sender, FieldOr(FieldsOf(sender, &IUXControl::get_Param), 0));
  if (!target) return 0;
  PutControlText(target.p, &IUXControl::put_Value, value);
  return 1;
}

// The first field of Param becomes the message key and the sender's value its value. An empty
// value sends nothing.
SCR_EXPORT int RedirectMsg(IUXControl* sender) {
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (!sender || value.empty()) return 1;
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  // Flag 16 lets the gate pass the message on beyond itself.
  SendExport(gate.p, EXPMSG_UP, FieldOr(FieldsOf(sender, &IUXControl::get_Param), 0), value);
  return 1;
}

// ExtraData reads "key|control". The message leaves from the outermost gate above the sender,
// while the gate of the named control is handed along as the sending gate.
SCR_EXPORT int ForceOut(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> fields = FieldsOf(sender, &IUXControl::get_ExtraData);
  Held<IUXControl> target;
  if (!FindControlUpward(sender, &target, FieldOr(fields, 1).c_str()) || !target) return 1;
  Held<IUXGateWay> targetGate, top;
  targetGate.p = GateOf(target.p);
  top.p = GateOf(sender);
  if (!targetGate || !top) return 1;
  for (;;) {
    // Each step owns one reference: the gate above is fetched while the current one is still held,
    // then the current one is released and replaced. The last gate reached stays in top for the
    // send.
    IUXGateWay* above = GateOf(top.p);
    if (!above) break;
    top.p->Release();
    top.p = above;
  }
  SendExport(top.p, EXPMSG_UP, FieldOr(fields, 0), ControlText(sender, &IUXControl::get_Value), {}, targetGate.p);
  return 1;
}

SCR_EXPORT int ForceOutFromFrame(IUXControl* sender) {
  if (!sender) return 1;
  void* armed = nullptr;
  sender->get_UsrData(&armed);
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  // Only a value of exactly seven characters goes out: "USD/JPY" is sent, while a half-typed
  // "USD/J" is left in the control.
  if (!armed || value.size() != kSymbolCodeLength) return 1;
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return 1;
  Held<IUXMngFrame> frames;
  if (CreateFrameManager(&frames) != S_OK || !frames) return 1;
  ExportMsg message;
  InitExportMsg(&message);
  message.key = FieldOr(FieldsOf(sender, &IUXControl::get_ExtraData), 0);
  message.value = value;
  frames->SendExportMsg(gate.p, &message);
  FreeExportMsg(&message);
  // Emptied with events locked, so the clearing itself fires nothing.
  PutValueQuietly(sender, "");
  return 1;
}

// ExtraData reads "gate|tab|names", the names separated by ";". The values of the named controls
// are gathered into one message and sent into the page the tab has selected. Unlike
// ForceOutFromFrame, a value longer than seven characters is accepted too.
SCR_EXPORT int OnExRcvExport(IUXControl* sender) {
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (!sender || value.size() < kSymbolCodeLength) return 1;
  const std::vector<std::string> fields = FieldsOf(sender, &IUXControl::get_ExtraData);
  Held<IUXGateWay> gate;
  if (!GetControl<IUXGateWay>(sender, FieldOr(fields, 0).c_str(), &gate) || !gate) return 0;
  BSTR name = SysAllocStringSjis(FieldOr(fields, 1));
  Held<IUnknown> child;
  const HRESULT found = gate->GetChildCtrl(name, &child);
  // Freed before the result is tested, so the early return below does not leak the name.
  SysFreeString(name);
  if (found != S_OK || !child) return 0;
  Held<IUXCtlTab> tab;
  tab.p = Ask<IUXCtlTab>(child.p, IID_IUXCtlTab);
  LONG selected = -1;
  if (!tab || tab->get_Selected(&selected) != S_OK) return 0;
  std::vector<std::pair<std::string, std::string>> entries;
  // Each listed name serves both as the control to read and as the name in the message: "a;b"
  // gives key a with its value, and a pair b.
  for (const std::string& listed : PositionalFields(FieldOr(fields, 2), ";")) entries.emplace_back(listed, listed);
  GatheredMessage message;
  if (!GatherControlValues(sender, entries, &message)) return 1;
  Held<IUXControl> page;
  if (tab->GetItem(selected, &page) != S_OK || !page) return 0;
  Held<IUXGateWay> pageGate;
  pageGate.p = Ask<IUXGateWay>(page.p, IID_IUXGateWay);
  SendExport(pageGate.p, 0, message.key, message.value, message.pairs);
  return 1;
}
