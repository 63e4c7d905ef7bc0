// What follows a user's action on an order or position line: the inquiry
// reply posted to the screen, the amend, cancel or settlement screen opened
// modally with it, the lines asked again on an order notice, and the order
// screens' controls filled from an order text. Nothing here sends an
// order: the screens opened take the user through their confirmations.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "OrderLineReplies.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "scrorder/ListHelpers.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtls.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

// The order screens' openers of the base amend and cancel screens (their
// own headers bring the order object's interfaces, which this module
// never uses).
extern "C" int OpenDlgOnRecvMsg4CheckAmend(IUXControl* control, const char* path, const char* params,
                                           unsigned char** record);
extern "C" int OpenDlgOnRecvMsg4CheckCancel(IUXControl* control, const char* path, const char* param,
                                            unsigned char** block);

namespace {

using scrchart::ControlText;
using scrchart::OrderVariant;
using scrchart::PutControlText;

constexpr unsigned kUserMessage = 9145;
constexpr intptr_t kNoData = -9999;

std::string FieldAt(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

HWND WindowOf(IUnknown* object) {
  HWND window = nullptr;
  if (IOleWindow* ole = scrchart::QueryOleWindow(object)) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

// The dialog at `path` created over `sender` as a screen of its own; null
// when it could not be made.
IUXWndDialog* CreateDialog(IUXControl* sender, const std::string& path) {
  IUXWndDialog* dialog = nullptr;
  if (!OpenScreen(path.c_str(), &dialog, sender)) return nullptr;
  return dialog;
}

LONG RunWithMessage(IUXControl* sender, const std::string& path, ExportMsg* message) {
  IUXWndDialog* dialog = CreateDialog(sender, path);
  if (!dialog) return 0;
  IUXGateWay* gate = nullptr;
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) == S_OK && gate) {
    gate->SendExportMsg(0, message, nullptr);
    gate->Release();
  }
  LONG result = 0;
  dialog->DoModal(&result);
  dialog->Release();
  return result;
}

int OpenSettle(IUXControl* sender, const std::string& path, const std::string& orderText, unsigned char** reply) {
  if (!reply || !*reply) return 0;
  ExportMsg message;
  if (scrchart::SettleMessage(*reply, PostedReplyLength(*reply), orderText, &message))
    RunWithMessage(sender, path, &message);
  FreeReplyCopy(*reply);
  *reply = nullptr;
  return 1;
}

int OpenCancel(OrderVariant variant, IUXControl* sender, const std::string& path, unsigned char** reply) {
  if (!reply || !*reply) return 0;
  std::vector<unsigned char> block;
  if (scrchart::CancelBlock(variant, *reply, PostedReplyLength(*reply), &block)) {
    if (IUXWndDialog* dialog = CreateDialog(sender, path)) {
      if (HWND window = WindowOf(dialog)) {
        SendMessage(window, kUserMessage, static_cast<WPARAM>(scrchart::CancelFormOf(variant).wParam),
                    reinterpret_cast<LPARAM>(block.data()));
        LONG result = 0;
        dialog->DoModal(&result);
      }
      dialog->Release();
    }
  }
  FreeReplyCopy(*reply);
  *reply = nullptr;
  return 1;
}

int OpenAmend(OrderVariant variant, IUXControl* sender, const std::string& path, const std::string& orderText,
              unsigned char** reply) {
  if (!reply || !*reply) return 0;
  ExportMsg message = scrchart::AmendSetting(variant, *reply, PostedReplyLength(*reply), orderText);
  const LONG result = RunWithMessage(sender, path, &message);
  FreeReplyCopy(*reply);
  *reply = nullptr;
  return result == 1 ? 1 : 0;
}

// The message handlers of every variant: the screen and the order text of
// the action key found up the screen tree, then the screen of the action
// opened with the reply; the reply is given back on every path.
int HandleOrderMessage(OrderVariant variant, IUXControl* sender, intptr_t key, intptr_t lParam) {
  auto* reply = reinterpret_cast<unsigned char*>(lParam);
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_ExtraData));
  const std::string check = FieldAt(fields, 0), textPattern = FieldAt(fields, 1);
  const std::string screenPattern = FieldAt(fields, 2);
  const bool known = key == 'R' || key == 'S' || key == '[';
  if (sender && known && fields.size() >= 3 && check.find("%04d") != std::string::npos &&
      textPattern.find("%04d") != std::string::npos) {
    IUXControl* screen = nullptr;
    IUXControl* text = nullptr;
    scrchart::FindControlUpward(sender, &screen, scrchart::PatternName(screenPattern, static_cast<int>(key)).c_str());
    scrchart::FindControlUpward(sender, &text, scrchart::PatternName(textPattern, static_cast<int>(key)).c_str());
    if (screen && text) {
      const std::string file = ControlText(screen, &IUXControl::get_ExtraData);
      const std::string path = scrchart::GetModuleDir() + file;
      const std::string orderText = ControlText(text, &IUXControl::get_Value);
      // The order screens' own openers take the file below the program
      // folder, which is this module's.
      if (key == '[') {
        OpenSettle(sender, path, orderText, &reply);
      } else if (key == 'S') {
        if (variant == OrderVariant::Base) OpenDlgOnRecvMsg4CheckCancel(sender, file.c_str(), orderText.c_str(), &reply);
        else OpenCancel(variant, sender, path, &reply);
      } else if (variant == OrderVariant::Base) {
        OpenDlgOnRecvMsg4CheckAmend(sender, file.c_str(), orderText.c_str(), &reply);
      } else {
        OpenAmend(variant, sender, path, orderText, &reply);
      }
    }
    if (screen) screen->Release();
    if (text) text->Release();
  }
  FreeReplyCopy(reply);
  return 0;
}

// The control `name` of the sender's screen; null when missing.
template <class I>
I* Child(IUXControl* sender, const std::string& name) {
  I* found = nullptr;
  if (!sender || name.empty() || !GetControl<I>(sender, name.c_str(), &found)) return nullptr;
  return found;
}

void SetValue(IUXControl* sender, const std::string& name, const std::string& value) {
  if (IUXControl* control = Child<IUXControl>(sender, name)) {
    PutControlText(control, &IUXControl::put_Value, value);
    control->Release();
  }
}

void SelectItem(IUXControl* sender, const std::string& name, int item) {
  if (IUXCtlCombo* combo = Child<IUXCtlCombo>(sender, name)) {
    combo->put_Selected(item);
    combo->Release();
  }
}

void CopyCodeOf(IUXControl* sender, const std::string& name) {
  if (IUXControl* button = Child<IUXControl>(sender, name)) {
    scrchart::CopyCodeToOwner(button, 0);
    button->Release();
  }
}

int NumberOf(const std::string& text) {
  int value = 0;
  scrchart::ParseIntText(text.c_str(), &value);
  return value;
}

// One instruction of an order screen's fill list: its kind and its fields.
struct Instruction {
  int kind = -1;
  std::vector<std::string> fields;  // the name first
  std::string Field(size_t i) const { return FieldAt(fields, i); }
};

std::vector<Instruction> InstructionsOf(IUXControl* sender) {
  std::vector<Instruction> list;
  for (const std::string& entry : scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param))) {
    std::vector<std::string> parts = scrchart::SplitFields(entry, ";");
    if (parts.empty()) continue;
    Instruction instruction;
    instruction.kind = parts[0].empty() ? -1 : std::atoi(parts[0].c_str());
    instruction.fields.assign(parts.begin() + 1, parts.end());
    list.push_back(std::move(instruction));
  }
  return list;
}

}  // namespace

SCR_EXPORT int OnRecvOepChkData(IUXControl* sender, intptr_t, intptr_t data, intptr_t length) {
  if (!sender) return 0;
  const std::string param = ControlText(sender, &IUXControl::get_Param);
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_ExtraData));
  IUXControl* target = nullptr;
  if (!scrchart::FindControlUpward(sender, &target, FieldAt(fields, 0).c_str()) || !target) return 0;
  HWND window = WindowOf(target);
  target->Release();
  if (!window) return 0;
  if (data && length >= 6) {
    const intptr_t key = fields.size() >= 2 ? std::atoi(fields[1].c_str()) : kNoData;
    unsigned char* copy = NewReplyCopy(reinterpret_cast<const void*>(data), static_cast<size_t>(length));
    if (copy && !PostMessage(window, kUserMessage, static_cast<WPARAM>(key), reinterpret_cast<LPARAM>(copy)))
      FreeReplyCopy(copy);
  } else if (param == "RCV_NODATA") {
    PostMessage(window, kUserMessage, static_cast<WPARAM>(kNoData), 0);
  }
  return 0;
}

SCR_EXPORT int OnOepMsgHandler(IUXControl* sender, intptr_t, intptr_t, intptr_t key, intptr_t reply) {
  return HandleOrderMessage(OrderVariant::Base, sender, key, reply);
}
SCR_EXPORT int OnOepMsgHandlerOtc(IUXControl* sender, intptr_t, intptr_t, intptr_t key, intptr_t reply) {
  return HandleOrderMessage(OrderVariant::Otc, sender, key, reply);
}
SCR_EXPORT int OnOepMsgHandlerBelhav(IUXControl* sender, intptr_t, intptr_t, intptr_t key, intptr_t reply) {
  return HandleOrderMessage(OrderVariant::Belhav, sender, key, reply);
}
SCR_EXPORT int OnOepMsgHandlerVmtOtc(IUXControl* sender, intptr_t, intptr_t, intptr_t key, intptr_t reply) {
  return HandleOrderMessage(OrderVariant::VmtOtc, sender, key, reply);
}

SCR_EXPORT int OnRecvOEPNotify(IUXControl* sender) {
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_ExtraData));
  if (!sender || fields.empty()) return 0;
  IUXControl* chart = nullptr;
  if (!scrchart::FindControlUpward(sender, &chart, fields[0].c_str()) || !chart) return 0;
  CMultiChartManager* manager = scrchart::ManagerOf(chart);
  chart->Release();
  if (manager && manager->GetCodeDataCtrl() && manager->UnitState())
    if (CChartWrap* host = manager->GetChartWnd()) host->OnChartState(3, 0);
  return 1;
}

SCR_EXPORT int OnSetNewOrder(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> v = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Value), "|");
  for (const Instruction& in : InstructionsOf(sender)) {
    const std::string name = in.Field(0);
    switch (in.kind) {
      case 0: CopyCodeOf(sender, FieldAt(v, 0)); break;
      case 1: {
        int a = NumberOf(in.Field(1)), b = NumberOf(in.Field(2));
        SelectItem(sender, name, NumberOf(FieldAt(v, 3)) == 1 ? a : b);
        break;
      }
      case 2: {
        const int which = NumberOf(FieldAt(v, 2));
        if (which == 0 || which == 1) scrchart::CheckRadioNamed(sender, in.Field(1 + static_cast<size_t>(which)));
        break;
      }
      case 3: SetValue(sender, name, FieldAt(v, 1)); break;
      default: break;
    }
  }
  return 1;
}

SCR_EXPORT int OnSetOrderPosit(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> w = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Value), "|");
  for (const Instruction& in : InstructionsOf(sender)) {
    const std::string name = in.Field(0);
    switch (in.kind) {
      case 0: CopyCodeOf(sender, FieldAt(w, 0)); break;
      case 1: SelectItem(sender, name, NumberOf(FieldAt(w, 1)) == 1 ? NumberOf(in.Field(1)) : NumberOf(in.Field(2)));
        break;
      case 2: {
        const int i = NumberOf(FieldAt(w, 2));
        if (i != 0 && i != 1) break;
        const std::string shown = in.Field(1 + static_cast<size_t>(i)), other = in.Field(2 - static_cast<size_t>(i));
        if (NumberOf(in.Field(6)) != 0) {
          for (const auto& [control, show] : {std::pair{shown, true}, std::pair{other, false}})
            if (IUXControl* c = Child<IUXControl>(sender, control)) {
              c->ShowControl(show ? VARIANT_TRUE : VARIANT_FALSE);
              c->Release();
            }
        } else if (scrchart::CheckRadioNamed(sender, shown)) {
          if (IUXControl* target = Child<IUXControl>(sender, in.Field(3))) {
            PutControlText(target, &IUXControl::put_GDI, in.Field(4 + static_cast<size_t>(i)));
            target->Release();
          }
        }
        break;
      }
      case 3:
        if (NumberOf(FieldAt(w, 1)) != 1) SetValue(sender, name, FieldAt(w, 3));
        break;
      case 5: SetValue(sender, name, FieldAt(w, 3)); break;
      default: break;
    }
  }
  return 1;
}

SCR_EXPORT int OnPushDate(IUXControl* sender) {
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (!sender || fields.size() < 2) return 1;
  IUXControl* control = Child<IUXControl>(sender, fields[0]);
  if (!control) return 1;
  IUXControl* parent = nullptr;
  control->GetParentCtrl(&parent);
  if (parent) {
    std::string digits;
    for (char c : ControlText(sender, &IUXControl::get_Value))
      if (c != '/') digits += c;
    const std::string date = scrchart::FormatDateSlash(std::atoi(digits.c_str()));
    control->LockEvent(VARIANT_TRUE);
    PutControlText(control, &IUXControl::put_Value, date);
    control->LockEvent(VARIANT_FALSE);
    PutControlText(parent, &IUXControl::put_Value, date);
    parent->Release();
  }
  control->Release();
  return 1;
}
