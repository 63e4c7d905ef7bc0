#pragma once
// What the small screen handlers (generic, tab, multi-chart, tool and
// saved-chart handlers) share: their settings texts split by position, the
// named controls they look up, and the export messages they send.
#include <string>
#include <utility>
#include <vector>

#include "zb_ctl/ScreenLookup.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrchart {

// The fields of a settings text in order, each trimmed; empty fields keep
// their place, so field n is always the n-th one the screen file wrote.
std::vector<std::string> PositionalFields(const std::string& text, const char* separators = "|");
// Field `index`, empty when the text has fewer fields.
std::string FieldOr(const std::vector<std::string>& fields, size_t index);

// The named control of the sender's screen with a reference, or null.
IUXControl* NamedControl(IUXControl* sender, const std::string& name);
// The interface asked of an object with a reference, or null.
template <class I>
I* Ask(IUnknown* object, const IID& iid) {
  if (!object) return nullptr;
  I* out = nullptr;
  if (object->QueryInterface(iid, reinterpret_cast<void**>(&out)) != S_OK) return nullptr;
  return out;
}
// The control's gate with a reference, or null.
IUXGateWay* GateOf(IUXControl* control);

// The window of a control or frame, or null.
HWND WindowOfObject(IUnknown* object);

// An export message of `key` and `value` with `pairs`, built, sent through
// the gate with `flag` and freed.
void SendExport(IUXGateWay* gate, long flag, const std::string& key, const std::string& value,
                const std::vector<std::pair<std::string, std::string>>& pairs = {},
                IUXGateWay* sendingGate = nullptr);
// An export message gathered from the values of named controls: entries
// of (control name, message name) in order, position 0 giving the key and
// value and the later ones the pairs; a missing control keeps its
// position. False when no listed control exists.
struct GatheredMessage {
  std::string key, value;
  std::vector<std::pair<std::string, std::string>> pairs;
};
bool GatherControlValues(IUXControl* sender, const std::vector<std::pair<std::string, std::string>>& entries,
                         GatheredMessage* out);

// The control's Value replaced with its events locked, so nothing fires.
void PutValueQuietly(IUXControl* control, const std::string& value);
// Runs the frame modally with `value` and `usrData`: the dialog's result,
// 0 when the frame is no dialog.
long RunDialog(IUnknown* frame, const std::string& value, void* usrData);

}  // namespace scrchart
