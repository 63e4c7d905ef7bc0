// The line-study (drawing tool) bar of a chart screen: a group of radio
// buttons whose choice hands the tool's command to the chart through the
// multi-chart manager, or copies it into another control and switches the
// bar's display icon.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_utl/ZBConfig.h"

SCR_EXPORT int OnLSChanged(IUXControl* sender);

namespace {

using namespace scrchart;
using zb_ctl::Held;

// An icon path has a buffer of 255 bytes.
constexpr size_t kMostIconPath = 254;

// What the handlers share: mode, target, icon, value control and the fifth
// field, read from Param; false without the first two or the target.
struct LineStudy {
  int mode = 0;
  Held<IUXControl> target;
  std::vector<std::string> fields;
};

bool ReadLineStudy(IUXControl* sender, LineStudy* ls) {
  if (!sender) return false;
  ls->fields = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (ls->fields.size() < 2) return false;
  ls->mode = std::atoi(ls->fields[0].c_str());
  // The bar may be a part of its own imported into the chart screen: the
  // target (the screen's manager) is then found beside the part.
  FindControlUpward(sender, &ls->target.p, ls->fields[1].c_str());
  return ls->target.p != nullptr;
}

// The sender's value into the value control of field 4, when there is one.
void CopyToValueControl(IUXControl* sender, const LineStudy& ls) {
  Held<IUXControl> holder;
  holder.p = NamedControl(sender, FieldOr(ls.fields, 3));
  if (holder) PutControlText(holder.p, &IUXControl::put_Value, ControlText(sender, &IUXControl::get_Value));
}

void SendToChart(IUXControl* sender, const LineStudy& ls) {
  std::string value = ControlText(sender, &IUXControl::get_Value);
  SendChartManagerCmd(ls.target.p, value.data(), 1);
}

// Mode non-zero hands the value to the chart, mode 0 copies it into the
// value control: true for mode 0.
bool SendOrCopy(IUXControl* sender, const LineStudy& ls) {
  if (ls.mode != 0) {
    SendToChart(sender, ls);
    return false;
  }
  CopyToValueControl(sender, ls);
  return true;
}

// The radio button `name` checked, and its own OnLSChanged run.
void ReselectTool(IUXControl* sender, const std::string& name) {
  Held<IUXControl> radio;
  radio.p = NamedControl(sender, name);
  if (!radio || !CheckRadioNamed(sender, name)) return;
  OnLSChanged(radio.p);
}

}  // namespace

SCR_EXPORT int OnLSReflectorInit(IUXControl* sender) {
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (sender && !FieldOr(fields, 0).empty()) CheckRadioNamed(sender, fields[0]);
  return 1;
}

SCR_EXPORT int OnLSChanged(IUXControl* sender) {
  LineStudy ls;
  if (!ReadLineStudy(sender, &ls)) return 1;
  if (ls.mode != 0) {
    SendToChart(sender, ls);
    return 1;
  }
  const std::string icon = FieldOr(ls.fields, 2);
  if (std::atoi(FieldOr(ls.fields, 4).c_str()) == 0 && !icon.empty()) {
    char path[kMostIconPath + 1];
    const int length = std::snprintf(path, sizeof path, "%s%s%s", "Res\\", icon.c_str(), ".ico");
    if (length > 0 && static_cast<size_t>(length) <= kMostIconPath) {
      BSTR wide = SysAllocStringSjis(path);
      ls.target->LoadImage(wide, 16, 16);
      SysFreeString(wide);
      InvalidateCtrl(ls.target.p);
    }
  }
  CopyToValueControl(sender, ls);
  return 1;
}

SCR_EXPORT int OnLSEraseAll(IUXControl* sender) {
  LineStudy ls;
  if (ReadLineStudy(sender, &ls) && SendOrCopy(sender, ls) && !FieldOr(ls.fields, 4).empty())
    ReselectTool(sender, ls.fields[4]);
  return 1;
}

SCR_EXPORT int OnLSSend(IUXControl* sender) {
  LineStudy ls;
  if (ReadLineStudy(sender, &ls)) SendOrCopy(sender, ls);
  return 1;
}

SCR_EXPORT int OnLSEvtReflect(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> value = PositionalFields(ControlText(sender, &IUXControl::get_Value));
  Held<IUXControl> named;
  named.p = NamedControl(sender, FieldOr(value, 0));
  if (!named) return 1;
  const std::string radio = FieldOr(PositionalFields(ControlText(sender, &IUXControl::get_Param)), 0);
  if (!radio.empty()) ReselectTool(sender, radio);
  return 1;
}
