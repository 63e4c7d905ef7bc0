// The period dialog of a chart screen: it edits a copy of the chart's unit
// summary (date mode, start and end dates, bar count) and, on OK, the copy
// goes to the screen as the "ctype" export message. Besides it, a value
// handed to a control with its events held.
#include <cstdlib>
#include <string>
#include <vector>

#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXWindow.h"
#include "zb_utl/ZBConfig.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using scrchart::ControlText;
using scrchart::PutControlText;

int FlagAt(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? std::atoi(fields[index].c_str()) : 0;
}

IUXControl* Child(IUXControl* sender, const std::string& name) {
  IUXControl* found = nullptr;
  if (!sender || !GetControl<IUXControl>(sender, name.c_str(), &found)) return nullptr;
  return found;
}

UnitSummary* SummaryOf(IUXControl* holder) {
  void* data = nullptr;
  if (holder) holder->get_UsrData(&data);
  return static_cast<UnitSummary*>(data);
}

// Flags f0, f1, f2 forbid the date modes 1 and 2 on tick, minute and hour
// charts.
bool DateModesForbidden(const std::vector<std::string>& fields, size_t firstFlag, int periodType) {
  return periodType >= 0 && periodType <= 2 && FlagAt(fields, firstFlag + static_cast<size_t>(periodType)) != 0;
}

std::string RadioName(const std::string& prefix, int mode) { return prefix + std::to_string(mode); }

// The inputs a date mode uses: 1 both dates, 2 the start date, otherwise
// the bar count.
void EnableByMode(int mode, IUXControl* start, IUXControl* end, IUXControl* count) {
  scrchart::EnableControlTree(mode == 1 || mode == 2, start);
  scrchart::EnableControlTree(mode == 1, end);
  scrchart::EnableControlTree(mode != 1 && mode != 2, count);
}

void SetFirstChildValue(IUXControl* container, const std::string& text) {
  IUXControl* first = nullptr;
  if (!scrchart::GetFirstChildControl(container, &first) || !first) return;
  PutControlText(first, &IUXControl::put_Value, text);
  first->Release();
}

// A date text with or without slashes as the dialog stores it: 19700800
// or less (an empty text) is today.
int DateOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != '/') digits += c;
  std::string shown;
  for (char c : scrchart::FormatDateSlash(std::atoi(digits.c_str())))
    if (c != '/') shown += c;
  return std::atoi(shown.c_str());
}

struct Controls {
  std::vector<IUXControl*> held;
  ~Controls() {
    for (IUXControl* c : held)
      if (c) c->Release();
  }
  bool All() const {
    for (IUXControl* c : held)
      if (!c) return false;
    return true;
  }
};

}  // namespace

SCR_EXPORT int OnOpenPCData(IUXControl* sender) {
  if (!sender) return 1;
  IUXGateWay* gate = nullptr;
  if (sender->GetGateCtrl(&gate) != S_OK || !gate) return 1;
  gate->Release();
  RECT area{};
  sender->GetCtrlRect(&area);
  POINT at{area.left, area.bottom};
  if (IOleWindow* ole = scrchart::QueryOleWindow(sender)) {
    HWND window = nullptr;
    ole->GetWindow(&window);
    ole->Release();
    if (window) ClientToScreen(window, &at);
  }
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < 4) return 1;
  IUXControl* managerControl = nullptr;
  if (!scrchart::FindControlUpward(sender, &managerControl, fields[0].c_str()) || !managerControl) return 1;
  UnitSummary summary{};
  IUnknown* dialog = nullptr;
  // Without a chart there is nothing to edit.
  if (!scrchart::ManagerOf(managerControl) || QueryChartManager(managerControl, &summary, 3) == 1 ||
      !scrchart::OpenScreenFrame(&dialog, fields[1].c_str(), sender) || !dialog) {
    if (dialog) dialog->Release();
    managerControl->Release();
    return 1;
  }
  const UnitSummary before = summary;
  const int offset = fields.size() >= 5 && !fields[4].empty() ? std::atoi(fields[4].c_str()) : 3;
  IUXControl* root = scrchart::QueryControl(dialog);
  IUXWndDialog* modal = nullptr;
  dialog->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&modal));
  LONG result = 0;
  if (root && modal) {
    root->put_UsrData(&summary);
    if (IOleWindow* ole = scrchart::QueryOleWindow(dialog)) {
      HWND window = nullptr;
      ole->GetWindow(&window);
      ole->Release();
      if (window) SetWindowPos(window, nullptr, at.x, at.y + offset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    PutControlText(root, &IUXControl::put_Value, fields[3]);
    modal->DoModal(&result);
    root->put_UsrData(nullptr);
  }
  if (result == 1) {
    bool send = true;
    if (summary.startDate > summary.endDate) {
      summary.startDate = before.startDate;
      summary.endDate = before.endDate;
      if (summary.callType != 0) {
        send = false;
        const std::vector<std::string> extra = scrchart::SplitFields(ControlText(sender, &IUXControl::get_ExtraData));
        std::string pair = extra.empty() ? std::string() : extra[0];
        const size_t semicolon = pair.find(';');
        const std::string caption = pair.substr(0, semicolon);
        const std::string message = semicolon == std::string::npos ? std::string() : pair.substr(semicolon + 1);
        if (!message.empty()) MsgBox(sender, message.c_str(), caption.c_str(), 48);
      }
    }
    if (send)
      if (CMultiChartManager* manager = scrchart::ManagerOf(managerControl)) manager->SendCallTypeExport(&summary);
  }
  if (modal) modal->Release();
  if (root) root->Release();
  dialog->Release();
  managerControl->Release();
  return 1;
}

SCR_EXPORT int OnPCDataInit(IUXControl* sender) {
  UnitSummary* summary = SummaryOf(sender);
  if (!summary || ControlText(sender, &IUXControl::get_Value) != "Init") return 1;
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < 6) return 1;
  Controls c{{Child(sender, fields[0]), Child(sender, fields[1]), Child(sender, fields[2]), Child(sender, fields[4])}};
  if (!c.All()) return 1;
  IUXControl *start = c.held[0], *end = c.held[1], *count = c.held[2], *holder = c.held[3];
  const std::string& prefix = fields[3];
  if (DateModesForbidden(fields, 6, summary->timeType)) {
    for (int mode : {1, 2})
      if (IUXControl* radio = Child(sender, RadioName(prefix, mode))) {
        radio->EnableControl(VARIANT_FALSE);
        radio->Release();
      }
    summary->callType = 0;
  }
  holder->put_UsrData(summary);
  scrchart::CheckRadioNamed(sender, RadioName(prefix, summary->callType));
  PutControlText(count, &IUXControl::put_Value, std::to_string(summary->barCount));
  SetFirstChildValue(start, scrchart::FormatDateSlash(summary->startDate));
  SetFirstChildValue(end, scrchart::FormatDateSlash(summary->endDate));
  EnableByMode(summary->callType, start, end, count);
  return 1;
}

SCR_EXPORT int OnChangeCType(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (fields.size() < 6) return 1;
  Controls c{{Child(sender, fields[0]), Child(sender, fields[1]), Child(sender, fields[2]), Child(sender, fields[3])}};
  if (!c.All()) return 1;
  UnitSummary* summary = SummaryOf(c.held[0]);
  if (!summary) return 1;
  // A radio button without a number in its value stands for mode 0.
  const int mode = std::atoi(ControlText(sender, &IUXControl::get_Value).c_str());
  if (mode != 0 && DateModesForbidden(fields, 6, summary->timeType)) {
    scrchart::CheckRadioNamed(sender, RadioName(fields[4], 0));
    return 1;
  }
  summary->callType = mode;
  EnableByMode(mode, c.held[1], c.held[2], c.held[3]);
  return 1;
}

namespace {

int OnDateChange(IUXControl* sender, int UnitSummary::*date) {
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (!sender || fields.size() < 2) return 1;
  IUXControl* holder = nullptr;
  if (!scrchart::FindControlUpward(sender, &holder, fields[1].c_str()) || !holder) return 1;
  if (UnitSummary* summary = SummaryOf(holder)) summary->*date = DateOf(ControlText(sender, &IUXControl::get_Value));
  holder->Release();
  return 1;
}

}  // namespace

SCR_EXPORT int OnSDateChange(IUXControl* sender) { return OnDateChange(sender, &UnitSummary::startDate); }
SCR_EXPORT int OnEDateChange(IUXControl* sender) { return OnDateChange(sender, &UnitSummary::endDate); }

SCR_EXPORT int OnChangeBarCount(IUXControl* sender) {
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (!sender || fields.size() < 4) return 1;
  IUXControl* holder = Child(sender, fields[1]);
  UnitSummary* summary = SummaryOf(holder);
  if (holder) holder->Release();
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (!summary || value.empty()) return 1;
  const int least = std::atoi(fields[2].c_str()), most = std::atoi(fields[3].c_str());
  const int given = std::atoi(value.c_str());
  const int bounded = given < least ? least : given > most ? most : given;
  if (bounded != given) {
    sender->LockEvent(VARIANT_TRUE);
    PutControlText(sender, &IUXControl::put_Value, std::to_string(bounded));
    sender->LockEvent(VARIANT_FALSE);
  }
  summary->barCount = bounded;
  return 1;
}

SCR_EXPORT int OnLoadData(IUXControl* sender) {
  const std::vector<std::string> fields = scrchart::SplitFields(ControlText(sender, &IUXControl::get_Param));
  if (!sender || fields.empty()) return 1;
  if (IUXControl* target = Child(sender, fields[0])) {
    target->LockEvent(VARIANT_TRUE);
    PutControlText(target, &IUXControl::put_Value, ControlText(sender, &IUXControl::get_Value));
    target->LockEvent(VARIANT_FALSE);
    target->Release();
  }
  return 1;
}

SCR_EXPORT int OnSLCommand(IUXControl* sender) {
  if (!sender) return 1;
  if (IUXControl* named = Child(sender, ControlText(sender, &IUXControl::get_ExtraData))) named->Release();
  return 1;
}
