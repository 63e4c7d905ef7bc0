// The small screen handlers' shared steps.
#include "HandlerCommon.h"

#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"

namespace scrchart {

// The tokenizer takes a writable buffer, so it runs on a copy and the caller's text is left alone.
std::vector<std::string> PositionalFields(const std::string& text, const char* separators) {
  std::vector<std::string> fields;
  std::string copy = text;
  CStrTok tok(copy.data(), separators);
  for (std::string field; tok.GetNextTrimmed(field);) fields.push_back(field);
  return fields;
}

// A missing field and an empty one look the same to the caller.
std::string FieldOr(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// The caller must release the result, either by putting it in a Held or by calling Release as
// GatherControlValues does.
IUXControl* NamedControl(IUXControl* sender, const std::string& name) {
  IUXControl* found = nullptr;
  if (!sender || !GetControl<IUXControl>(sender, name.c_str(), &found)) return nullptr;
  return found;
}

IUXGateWay* GateOf(IUXControl* control) {
  IUXGateWay* gate = nullptr;
  if (!control || control->GetGateCtrl(&gate) != S_OK) return nullptr;
  return gate;
}

HWND WindowOfObject(IUnknown* object) {
  IOleWindow* ole = QueryOleWindow(object);
  HWND window = nullptr;
  if (ole) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

// A null gate sends nothing, so callers may pass the result of GateOf or Ask unchecked. The
// message is freed once the send returns.
void SendExport(IUXGateWay* gate, long flag, const std::string& key, const std::string& value,
                const std::vector<std::pair<std::string, std::string>>& pairs, IUXGateWay* sendingGate) {
  if (!gate) return;
  ExportMsg message;
  InitExportMsg(&message);
  message.key = key;
  message.value = value;
  for (const auto& [name, text] : pairs) AddExportMsgParam(&message, name.c_str(), text.c_str());
  gate->SendExportMsg(flag, &message, sendingGate);
  FreeExportMsg(&message);
}

// Pairs are appended to out, so pass a fresh message. With entries a, b, c and no control b, the
// key comes from a and the only pair from c. Without a, key and value stay empty, yet the result
// is still true if b or c exists.
bool GatherControlValues(IUXControl* sender, const std::vector<std::pair<std::string, std::string>>& entries,
                         GatheredMessage* out) {
  bool any = false;
  for (size_t position = 0; position < entries.size(); ++position) {
    IUXControl* control = NamedControl(sender, entries[position].first);
    if (!control) continue;
    any = true;
    const std::string text = ControlText(control, &IUXControl::get_Value);
    control->Release();
    if (position == 0) {
      out->key = entries[position].second;
      out->value = text;
    } else {
      out->pairs.emplace_back(entries[position].second, text);
    }
  }
  return any;
}

// The lock must enclose the put, as that is what would raise the change event.
void PutValueQuietly(IUXControl* control, const std::string& value) {
  if (!control) return;
  control->LockEvent(VARIANT_TRUE);
  PutControlText(control, &IUXControl::put_Value, value);
  control->LockEvent(VARIANT_FALSE);
}

// UsrData and Value are set before DoModal, which returns only when the dialog closes. A dialog
// result of 0 cannot be told from a frame that is no dialog.
long RunDialog(IUnknown* frame, const std::string& value, void* usrData) {
  IUXWndDialog* modal = Ask<IUXWndDialog>(frame, IID_IUXWndDialog);
  if (!modal) return 0;
  modal->put_UsrData(usrData);
  PutControlText(modal, &IUXControl::put_Value, value);
  LONG result = 0;
  modal->DoModal(&result);
  modal->Release();
  return result;
}

}  // namespace scrchart
