// The chart's tool buttons: a manager command with the button's value (and
// a toggle's check state), and the save and load tools, which open the
// save-list dialog with a request that says which chart to save or load;
// in that dialog, the delete button removes a chosen chart file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "SaveList.h"
#include "platform/folder.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace scrchart;
using zb_ctl::Held;

// A chart file's name that stays in the chart folder.
bool PlainChartName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/") == std::string::npos && name.find("..") == std::string::npos &&
         std::string(static_cast<const char*>(CheckIfFileNameIsValid(name.c_str()))).empty();
}

// Both tools: the save-list dialog run on a request of `mode`; 1 when it
// ended with OK.
bool RunSaveList(IUXControl* sender, int mode, SaveListRequest* request) {
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return false;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (f.size() < 4) return false;
  Held<IUXControl> chart;
  if (!FindControlUpward(sender, &chart, f[0].c_str()) || !chart) return false;
  Held<IUnknown> frame;
  if (!OpenScreenFrame(&frame, f[3].c_str(), sender) || !frame) return false;
  request->chart = chart.p;
  request->gate = gate.p;
  request->mode = mode;
  const long result = RunDialog(frame.p, "Init", request);
  if (IUXControl* dialog = QueryControl(frame.p)) {
    dialog->put_UsrData(nullptr);
    dialog->Release();
  }
  if (result != 1 || mode != 2) return false;
  request->mode = 2;
  ChartManagerToolFile(request);
  return true;
}

}  // namespace

int ChartManagerToolFile(SaveListRequest* request) {
  if (!request || !request->chart) return 1;
  CMultiChartManager* manager = ManagerOf(request->chart);
  if (!manager) return 1;
  CChartCodeCtrl* unit = manager->IsReady() ? manager->UnitState() : nullptr;
  if (!unit) return 0;
  // The names come from the dialog: none may leave the chart folder.
  if (!PlainChartName(request->title) || !PlainChartName(request->title + request->extension)) {
    WriteLog(0, "scrchart", "ChartManagerToolFile", __LINE__, "Fail! chart file name [%s%s] refused",
             request->title.c_str(), request->extension.c_str());
    return 0;
  }
  if (request->mode == 1) unit->SaveToFile(request->title.c_str());
  if (request->mode == 2) unit->LoadFromFile((request->title + request->extension).c_str());
  return 0;
}

SCR_EXPORT int OnActTool(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (f.size() < 3) return 1;
  Held<IUXControl> chart;
  if (!FindControlUpward(sender, &chart, f[0].c_str()) || !chart) return 1;
  std::string command = ControlText(sender, &IUXControl::get_Value);
  if (std::atoi(f[2].c_str()) != 0) {
    Held<IUXCtlCheck> check;
    check.p = Ask<IUXCtlCheck>(sender, IID_IUXCtlCheck);
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (!check || check->get_Checked(&checked) != S_OK) return 1;
    command += "|" + std::to_string(checked != VARIANT_FALSE ? 1 : 0);
  }
  SendChartManagerCmd(chart.p, command.data(), std::atoi(f[1].c_str()));
  return 1;
}

SCR_EXPORT int OnActToolSave(IUXControl* sender) {
  SaveListRequest request;
  if (sender) RunSaveList(sender, 1, &request);
  return 1;
}

SCR_EXPORT int OnActToolLoadDel(IUXControl* sender) {
  SaveListRequest request;
  if (sender) RunSaveList(sender, 2, &request);
  return 1;
}

SCR_EXPORT int OnSLDeleteFile(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (f.size() < 3) return 1;
  Held<IUXControl> holder;
  if (!FindControlUpward(sender, &holder, f[0].c_str()) || !holder) return 1;
  void* data = nullptr;
  holder->get_UsrData(&data);
  auto* request = static_cast<SaveListRequest*>(data);
  if (!request || request->title.empty()) return 1;
  const std::vector<std::string> question = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  if (MsgBox(sender, FieldOr(question, 1).c_str(), FieldOr(question, 0).c_str(), 36) != IDYES) return 1;
  const std::string path = request->folder + request->title + request->extension;
  // A name from the list stays in its folder; a failed removal is shown,
  // and the list is read again either way.
  if (!PlainChartName(request->title + request->extension) || !platform::RemoveFile(path)) {
    WriteLog(0, "scrchart", "OnSLDeleteFile", __LINE__, "Fail! cannot delete [%s]", path.c_str());
    MsgBox(sender, (request->title + request->extension).c_str(), FieldOr(question, 0).c_str(), 48);
  }
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  SendExport(gate.p, 0, f[1], f[2]);
  return 1;
}
