#pragma once
// What the chart screen handlers share of the engine: controls found by
// name up the screen tree, the top gate, a container's first child, a
// control and its children enabled together, screens opened by path, a
// code button copied to its owner, and date texts.
#include <functional>
#include <string>
#include <vector>

#include "zb_ctl/ScreenLookup.h"

namespace scrchart {

// The named control of the sender's screen, else of each enclosing screen
// (the gate's parent, upwards): 1 with a reference in *out.
int FindControlUpward(IUXControl* sender, IUXControl** out, const char* name);
// The outermost gate above the control: 1 with a reference in *out.
int FindTopGate(IUXControl* control, IUXGateWay** out);
// The first object of the container, as its control: 1 with a reference.
int GetFirstChildControl(IUnknown* container, IUXControl** out);
// Each control the container holds (one level), in order.
void ForEachChildControl(IUnknown* container, const std::function<void(IUXControl*)>& each);
// The control and the controls it holds (one level) enabled or disabled.
void EnableControlTree(int enable, IUXControl* control);
// The screen file at the client's folder + `path`, opened under the sender.
int OpenScreenFrame(IUnknown** out, const char* path, IUXControl* sender);
HRESULT CreateFrameManager(IUXMngFrame** out);
// The code button's value, text and image copied to the parent of its
// parent, whose ExtraData gets the code's icon path.
int CopyCodeToOwner(IUXControl* sender, int lock);
// The parent of the code button's parent, with a reference, or null.
IUXControl* OwnerOfCodeButton(IUXControl* sender);
// Value, text and image of the code button onto its owner.
void CopyCodeFields(IUXControl* sender, IUXControl* owner);
// "yyyy/mm/dd"; a date of 19700800 or less gives today.
std::string FormatDateSlash(int date);

IUXControl* QueryControl(IUnknown* object);
IOleWindow* QueryOleWindow(IUnknown* object);
IUXContainer* QueryContainer(IUnknown* object);
IUXCtlTab* QueryCtlTab(IUnknown* object);

// A control text as Shift-JIS, empty when it cannot be read.
std::string ControlText(IUXControl* control, HRESULT (IUXControl::*get)(BSTR*));
// The fields of a handler's text split at `separators`, each trimmed (runs
// of separators count as one, as the tokenizer reads them).
std::vector<std::string> SplitFields(const std::string& text, const char* separators = "|");
// Checks the radio button `name` of the sender's screen: false when there
// is no such radio button.
bool CheckRadioNamed(IUXControl* sender, const std::string& name);
void PutControlText(IUXControl* control, HRESULT (IUXControl::*put)(BSTR), const std::string& text);

}  // namespace scrchart
