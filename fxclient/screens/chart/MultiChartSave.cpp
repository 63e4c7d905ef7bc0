// The set of chart tabs of a multi-chart screen kept across sessions: every
// tab's chart state (each chart's unit state writes its own SAVE element)
// wrapped in one SAVEROOT file, and the tabs rebuilt from that file, one new
// tab per saved chart, each chart restoring its own part.
#include <cstdlib>
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ComStr.h"
#include "zb_utl/ComXML.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace scrchart;
using zb_ctl::Held;

constexpr int kSaveEnabled = 1;
constexpr int kLoadNamedFile = 2;
// A content title has a buffer of 128 bytes.
constexpr size_t kMostTitle = 127;

// The shared layout of the four handlers' ExtraData.
struct MultiChartSettings {
  std::string contentControl, tabControl, managerControl, folder, file;
  int flags = 0;
  int test = 0;
};

MultiChartSettings ReadSettings(IUXControl* sender) {
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  MultiChartSettings s;
  s.contentControl = FieldOr(f, 0);
  s.tabControl = FieldOr(f, 1);
  s.managerControl = FieldOr(f, 2);
  s.folder = FieldOr(f, 3);
  s.file = FieldOr(f, 4);
  s.flags = std::atoi(FieldOr(f, 5).c_str());
  s.test = std::atoi(FieldOr(f, 6).c_str());
  return s;
}

// The user folder with its backslash; empty when unknown.
std::string UserFolder() {
  char user[256] = {};
  if (!Get_UserDir(user, 255) || !user[0]) return {};
  return std::string(user) + "\\";
}

// The file name of a content path without folder and extension.
std::string TitleOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// A name that stays inside its folder: no separator, no "..", nothing the
// client's file-name check refuses. A refusal is logged with its reason.
bool NameStaysInFolder(const std::string& name, const char* what) {
  const std::string refusal = static_cast<const char*>(CheckIfFileNameIsValid(name.c_str()));
  if (Trim(name).empty() || !refusal.empty() || name.find("..") != std::string::npos ||
      name.find_first_of("\\/") != std::string::npos) {
    WriteLog(0, "scrchart", "MultiChartSave", __LINE__, "Fail! %s [%s] refused: %s", what, name.c_str(),
             refusal.c_str());
    return false;
  }
  if (name.size() > kMostTitle) {
    WriteLog(0, "scrchart", "MultiChartSave", __LINE__, "Fail! %s longer than %zu characters refused", what,
             kMostTitle);
    return false;
  }
  return true;
}

// The tab control of the sender's screen, through its gate.
IUXCtlTab* TabOfScreen(IUXControl* sender, const std::string& name) {
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  Held<IUnknown> found;
  gate->GetChildCtrl(wide, &found);
  SysFreeString(wide);
  return Ask<IUXCtlTab>(found.p, IID_IUXCtlTab);
}

// The manager control of tab item `index`'s page screen, with a reference.
IUXControl* ManagerControlOfItem(IUXCtlTab* tab, LONG index, const std::string& name) {
  Held<IUXControl> page;
  if (tab->GetItem(index, &page) != S_OK || !page) return nullptr;
  Held<IUXGateWay> gate;
  gate.p = Ask<IUXGateWay>(page.p, IID_IUXGateWay);
  if (!gate) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  Held<IUnknown> found;
  gate->GetChildCtrl(wide, &found);
  SysFreeString(wide);
  return QueryControl(found.p);
}

std::string Attribute(const char* name, const std::string& value) {
  return std::string("\t") + name + "\t=\"" + value + "\"\t";
}

// The steps both save handlers share, from the user folder on.
int SaveTabs(IUXControl* sender, const std::string& contentPath, const std::string& name) {
  const std::string user = UserFolder();
  if (user.empty()) return 1;
  const MultiChartSettings s = ReadSettings(sender);
  if (!(s.flags & kSaveEnabled)) return 1;
  std::string folder = user + s.folder;
  std::string path = folder + s.file;
  if (!name.empty()) {
    const std::string title = TitleOf(contentPath);
    if (!NameStaysInFolder(title, "content title") || !NameStaysInFolder(name, "content name")) return 1;
    folder += title + "\\";
    path = folder + name;
  }
  Held<IUXCtlTab> tab;
  tab.p = TabOfScreen(sender, s.tabControl);
  if (!tab) return 1;
  LONG selected = 0;
  tab->get_Selected(&selected);
  CComStr items;
  if (tab->GetItemList(&items) != S_OK) return 1;
  const size_t count = PositionalFields(items.getData()).size();
  UnitMsg message;
  message.kind = 1;
  message.depth = 0;
  message.toFile = 0;
  message.folder = folder;
  message.path = path;
  std::string body, keys;
  for (size_t i = 0; i < count; ++i) {
    message.text.clear();
    // A page or manager control missing stops the save: the old file stays.
    Held<IUXControl> managerControl;
    managerControl.p = ManagerControlOfItem(tab.p, static_cast<LONG>(i), s.managerControl);
    if (!managerControl) return 1;
    message.saveKey = std::to_string(i);
    if (CMultiChartManager* manager = ManagerOf(managerControl.p)) manager->DispatchUnitMsg(&message);
    body += message.text;
    keys += "|" + message.saveKey;
  }
  if (body.empty()) return 1;
  const std::string text = "<SAVEROOT\t" + Attribute("save-count", std::to_string(count)) +
                           Attribute("save-select", std::to_string(selected)) + Attribute("save-items", keys.substr(1)) +
                           ">\r\n" + body + "</SAVEROOT>\r\n";
  if (s.test) {
    MsgBox(sender, (text + "\r\n").c_str(), "", MB_OK);
    return 1;
  }
  MakeDirectoryPath(folder);
  WriteTextFile(path, text);
  return 1;
}

}  // namespace

SCR_EXPORT int OnSaveMultiChart(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value) != "SLCmd") return 0;
  PutValueQuietly(sender, "");
  return SaveTabs(sender, "", "");
}

SCR_EXPORT int OnSaveMultiChartV2(IUXControl* sender, intptr_t, const char* contentPath, const char* name) {
  if (!sender) return 1;
  return SaveTabs(sender, contentPath ? contentPath : "", name ? name : "");
}

SCR_EXPORT int OnPreLoadData(IUXControl* sender, intptr_t, const char* contentPath, const char* name) {
  if (!sender || !name || !name[0]) return 1;
  const MultiChartSettings s = ReadSettings(sender);
  Held<IUXControl> content;
  content.p = NamedControl(sender, s.contentControl);
  if (content) PutControlText(content.p, &IUXControl::put_Value, TitleOf(contentPath ? contentPath : "") + "|" + name);
  return 1;
}

SCR_EXPORT int OnLoadMultiChart(IUXControl* sender) {
  if (!sender) return 1;
  const std::string user = UserFolder();
  const MultiChartSettings s = ReadSettings(sender);
  Held<IUXControl> contentControl;
  contentControl.p = NamedControl(sender, s.contentControl);
  const std::string content = ControlText(contentControl.p, &IUXControl::get_Value);
  std::string folder = user + s.folder;
  std::string path = folder + s.file;
  bool contentMode = false;
  if (!content.empty()) {
    const std::vector<std::string> parts = PositionalFields(content);
    const std::string title = FieldOr(parts, 0), file = FieldOr(parts, 1);
    contentMode = true;
    folder += title + "\\";
    path = folder + file;
    // A saved name that would leave the chart folder is not read.
    if (!NameStaysInFolder(title, "content title") || !NameStaysInFolder(file, "content name")) path.clear();
  }
  Held<IUXCtlTab> tab;
  tab.p = TabOfScreen(sender, s.tabControl);
  if (!tab) return 1;
  CComStr items;
  const bool hasItems = tab->GetItemList(&items) == S_OK;
  int count = 0;
  long selected = 0;
  std::string keys;
  CComXML xml;
  if (!user.empty() && !path.empty() && (contentMode || (s.flags & kLoadNamedFile)) && xml.loadXML(path.c_str()) &&
      xml.getRoot() && xml.getRoot()->getTagName().compNoCase("SAVEROOT") == 0) {
    CComNode* root = xml.getRoot();
    ParseIntText(root->getParam("save-count").getData(), &count);
    ParseLongText(root->getParam("save-select").getData(), &selected);
    keys = root->getParam("save-items").getData();
  }
  if (!hasItems && keys.empty()) {
    // The first start of the screen: one tab on the list's first pair.
    LONG index = -1;
    BSTR empty = SysAllocStringSjis("");
    const HRESULT added = tab->AddItem(empty, nullptr, &index);
    SysFreeString(empty);
    if (added != S_OK || index < 0) return 1;
    tab->put_Selected(index);
    _ST_FXCODE first{};
    Held<IUXControl> page;
    std::string title = "new";
    Held<IUXGateWay> gate;
    if (GetFirstSymbol(&first) && tab->GetItem(index, &page) == S_OK && page) {
      const char* record = reinterpret_cast<const char*>(&first);
      title.assign(record + 2, strnlen(record + 2, sizeof first - 2));
      gate.p = Ask<IUXGateWay>(page.p, IID_IUXGateWay);
    }
    BSTR wide = SysAllocStringSjis(title);
    tab->SetItemText(index, wide);
    SysFreeString(wide);
    if (gate) SendExport(gate.p, 0, "scode", title);
    return 1;
  }
  if (count < 1) return 1;
  if (selected < 0 || selected > count - 1) selected = 0;
  UnitMsg message;
  message.kind = 2;
  message.toFile = 1;
  message.folder = folder;
  message.path = path;
  for (const std::string& key : PositionalFields(keys)) {
    LONG index = -1;
    BSTR fresh = SysAllocStringSjis("new");
    const HRESULT added = tab->AddItem(fresh, nullptr, &index);
    SysFreeString(fresh);
    if (added != S_OK || index < 0) return 1;
    // A page or manager missing stops the load; the tabs added stay.
    Held<IUXControl> managerControl;
    managerControl.p = ManagerControlOfItem(tab.p, index, s.managerControl);
    if (!managerControl) return 1;
    message.saveKey = key;
    if (CMultiChartManager* manager = ManagerOf(managerControl.p)) manager->DispatchUnitMsg(&message);
    message.saveKey.clear();
  }
  tab->put_Selected(selected);
  return 1;
}
