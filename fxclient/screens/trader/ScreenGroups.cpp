// Screens 1110 (open a screen group) and 1120 (save or delete one): the
// user's group files "grp\<name>.grp" listed with their times, the save of
// the current virtual screen under a checked name, the deletion of the
// marked groups and the opening of the chosen group once 1110 has closed.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "zb_utl/ZBNumber.h"
#include "zb_utl/GroupFile.h"
#include "Trader.h"
#include "platform/localmem.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

using zb_ctl::Held;

namespace {

constexpr size_t kNameLimit = 50;
constexpr const char* kSaveCaption = "グループ保存";
constexpr const char* kDeleteCaption = "グループ削除";
constexpr const char* kOpenCaption = "グループ開く";

// One row of the group screens' record set "rs_grid".
#pragma pack(push, 1)
struct st_grpitem {
  char check;        // '1' when marked, else 0
  int32_t sequence;  // place in the listing, from 1
  char name[300];    // the file name without its last extension
  char time[20];     // last write, local time
  char one;          // always '1'
};
#pragma pack(pop)
static_assert(sizeof(st_grpitem) == 326, "a group list row");
static_assert(offsetof(st_grpitem, name) == 5 && offsetof(st_grpitem, time) == 305, "group list row fields");

std::string GroupPath(const std::string& user, const std::string& name) {
  return user + "\\grp\\" + name + ".grp";
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool Records(IUXControl* control, Held<IUXDataRecordset>& records) {
  return GetControl(control, "rs_grid", &records) && records;
}

// The grids bound to the record set show its records again.
void Redraw(IUXDataRecordset* records) { records->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr); }

// A freshly filled list has no marks: every row's check box is cleared,
// whichever record its row shows.
void ClearMarks(IUXControl* control) {
  Held<IUXCtlGrid> grid;
  if (!GetControl(control, "ctlGrd", &grid) || !grid) return;
  LONG tables = 0;
  grid->GetTableCount(&tables);
  for (LONG row = 1; row < tables; ++row) {
    Held<IUXCtlTable> table;
    Held<IUnknown> cell;
    Held<IUXCtlCheck> check;
    if (grid->GetTablePtr(row, &table) != S_OK || !table || table->GetCell(0, 0, &cell) != S_OK || !cell) continue;
    if (cell->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check)
      check->put_Checked(VARIANT_FALSE);
  }
}

st_grpitem* RecordAt(IUXDataRecordset* records, LONG row) {
  unsigned char* data = nullptr;
  LONG length = 0;
  if (records->GetRecord(row, &data, &length) != S_OK || !data || length < static_cast<LONG>(sizeof(st_grpitem)))
    return nullptr;
  return reinterpret_cast<st_grpitem*>(data);
}

// The record of the grid's selected row, or null.
st_grpitem* SelectedRecord(IUXCtlGrid* grid, IUXDataRecordset* records) {
  LONG row = 0, column = 0, count = 0;
  if (grid->GetSelectPos(&row, &column) != S_OK) return nullptr;
  records->get_RecordCount(&count);
  if (row < 1 || row > count) return nullptr;
  return RecordAt(records, row - 1);
}

bool GridAndRecords(IUXControl* control, Held<IUXCtlGrid>& grid, Held<IUXDataRecordset>& records) {
  if (!GetControl(control, "ctlGrd", &grid) || !grid) return false;
  if (grid->GetRecordsetPtr(&records) == S_OK && records) return true;
  return Records(control, records);
}

IUXMngFrame* FrameManager() {
  IUXMngFrame* frames = nullptr;
  CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                   reinterpret_cast<void**>(&frames));
  return frames;
}

std::string SystemText(int code) {
  char* text = GetErrorMsg(code);
  std::string out = text ? text : "";
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void SaveFailed(IUXControl* parent, int code) {
  const std::string error = SystemText(code);
  scrtrader::LogError("SCR1120_SaveScrGroup", "screen group save fail. " + error);
  const std::string message = error + (error.empty() ? "" : "\n") + scrtrader::Text("ERR_1005");
  scrtrader::Show(parent, message, kSaveCaption, 16);
}

}  // namespace

SCR_EXPORT int SCR1120_LoadScrGroup(IUXControl* control) {
  Held<IUXDataRecordset> records;
  if (!Records(control, records)) return 0;
  records->ClearRecord(VARIANT_TRUE);
  const std::string user = scrtrader::UserFolder(1024);
  if (user.empty()) return 1;
  const std::string folder = user + "\\grp";
  int32_t sequence = 0;
  for (const std::string& file : scrtrader::FilesEndingWith(folder, ".grp")) {
    st_grpitem item{};
    item.sequence = ++sequence;
    const std::string name = file.substr(0, file.rfind('.'));
    std::memcpy(item.name, name.data(), std::min(name.size(), sizeof item.name - 1));
    struct stat info {};
    if (stat(platform::NativePath(folder + "\\" + file).c_str(), &info) == 0) {
      // Saved at the broker's clock, as the client shows every time.
      const std::tm local = TradingTime(info.st_mtime);
      char time[64];
      std::snprintf(time, sizeof time, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
      std::memcpy(item.time, time, std::min(std::strlen(time), sizeof item.time - 1));
    }
    item.one = '1';
    records->AddRecord(reinterpret_cast<unsigned char*>(&item), sizeof item);
  }
  Redraw(records.p);
  ClearMarks(control);
  return 1;
}

SCR_EXPORT int SCR1120_SetCheckGroup(IUXControl* control) {
  Held<IUXCtlGrid> grid;
  Held<IUXDataRecordset> records;
  if (!GridAndRecords(control, grid, records)) return 0;
  if (st_grpitem* item = SelectedRecord(grid.p, records.p)) {
    item->check = item->check == '1' ? '\0' : '1';
    Redraw(records.p);
  }
  return 1;
}

SCR_EXPORT int SCR1120_SetSelectGrp(IUXControl* control) {
  Held<IUXCtlGrid> grid;
  Held<IUXDataRecordset> records;
  Held<IUXControl> edit;
  if (!GridAndRecords(control, grid, records) || !GetControl(control, "edtNme", &edit) || !edit) return 1;
  const st_grpitem* item = SelectedRecord(grid.p, records.p);
  scrtrader::PutProperty(edit.p, &IUXControl::put_Text, item ? FieldText(item->name, sizeof item->name) : "");
  return 1;
}

SCR_EXPORT int SCR1120_SaveScrGroup(IUXControl* control) {
  const std::string user = scrtrader::UserFolder(1024);
  Held<IUXControl> edit;
  if (user.empty() || !GetControl(control, "edtNme", &edit) || !edit) {
    SaveFailed(control, 0);
    return 1;
  }
  const std::string name = Trim(scrtrader::Property(edit.p, &IUXControl::get_Text));
  const std::string invalid = CheckIfFileNameIsValid(name.c_str()).str();
  if (!invalid.empty()) {
    scrtrader::Show(edit.p, invalid, kSaveCaption, 16);
    return 1;
  }
  if (name.size() > kNameLimit || name.empty()) {
    scrtrader::Show(edit.p, scrtrader::Text(name.empty() ? "ERR_1004" : "ERR_1022"), kSaveCaption, 16);
    return 1;
  }
  IUXMngFrame* frames = FrameManager();
  if (!frames) {
    SaveFailed(control, 0);
    return 1;
  }
  // The group folder is made on the first save.
  platform::MakeFolders(platform::NativePath(user + "\\grp"));
  LONG screen = 1;
  frames->get_VirScreen(&screen);
  BSTR path = SysAllocStringSjis(GroupPath(user, name));
  const HRESULT result = frames->SaveScrGroup(path, screen);
  SysFreeString(path);
  frames->Release();
  if (result != S_OK) {
    SaveFailed(control, static_cast<int>(result));
    return 1;
  }
  char saved[512];
  std::snprintf(saved, sizeof saved, platform::Utf8ToSjis("グループ「%s」を保存しました。").c_str(), name.c_str());
  scrtrader::Show(control, saved, kSaveCaption, 0);
  scrtrader::CloseScreen(control);
  return 1;
}

SCR_EXPORT int SCR1120_DelScrGroup(IUXControl* control) {
  const std::string sub = scrtrader::Property(control, &IUXControl::get_ExtraData);
  Held<IUXDataRecordset> records;
  if (!Records(control, records)) return 0;
  const std::string user = scrtrader::UserFolder(1024);
  std::vector<std::string> marked;
  LONG count = 0;
  records->get_RecordCount(&count);
  for (LONG row = 0; row < count; ++row)
    if (const st_grpitem* item = RecordAt(records.p, row); item && item->check == '1')
      marked.push_back(FieldText(item->name, sizeof item->name));
  if (marked.empty()) {
    scrtrader::Show(control, scrtrader::Text("ERR_1006"), kDeleteCaption, 16);
    return 1;
  }
  char question[256];
  std::snprintf(question, sizeof question, platform::Utf8ToSjis("選択した%d件の保存情報を削除しますか？").c_str(),
                static_cast<int>(marked.size()));
  if (scrtrader::Show(control, question, kDeleteCaption, 33) != IDOK) return 1;
  for (const std::string& name : marked) {
    // A listed name is a file name of the folder, so it cannot climb out.
    if (user.empty() || !platform::IsPlainName(name)) continue;
    std::remove(platform::NativePath(GroupPath(user, name)).c_str());
    if (!sub.empty() && platform::IsPlainName(sub)) scrtrader::EmptyAndRemoveFolder(user + "\\" + sub + "\\" + name);
  }
  return SCR1120_LoadScrGroup(control);
}

SCR_EXPORT int SCR1110_OpenScrGroup(IUXControl* control) {
  Held<IUXCtlGrid> grid;
  Held<IUXDataRecordset> records;
  const std::string user = scrtrader::UserFolder(1024);
  if (!GridAndRecords(control, grid, records) || user.empty()) return 0;
  LONG row = 0, column = 0;
  if (grid->GetSelectPos(&row, &column) != S_OK || row < 1) return 1;
  const st_grpitem* item = RecordAt(records.p, row - 1);
  if (!item) {
    scrtrader::Show(control, scrtrader::Text("ERR_1007"), kOpenCaption, 16);
    return 1;
  }
  Held<IUXGateWay> gate;
  if (control->GetGateCtrl(&gate) != S_OK || !gate) return 1;
  scrtrader::PutProperty(gate.p, &IUXControl::put_Param, GroupPath(user, FieldText(item->name, sizeof item->name)));
  scrtrader::CloseScreen(control);
  return 1;
}

SCR_EXPORT int SCR1110_GrdDblClick(IUXControl* control) {
  SCR1110_OpenScrGroup(control);
  return 1;
}

SCR_EXPORT int SCR1110_OpenScrGroupStart(IUXControl* control) {
  Held<IUXGateWay> gate;
  IUXControl* holder = control;
  if (control && control->GetGateCtrl(&gate) == S_OK && gate) holder = gate.p;
  const std::string path = scrtrader::Property(holder, &IUXControl::get_Param);
  if (path.empty()) return 1;
  // A damaged group is refused before any screen closes for it.
  const std::string fault = zb_utl::GroupFileFault(path);
  if (!fault.empty()) {
    scrtrader::Show(nullptr, fault, kOpenCaption, 16);
    return 1;
  }
  IUXMngFrame* frames = FrameManager();
  if (!frames) return 1;
  BSTR wide = SysAllocStringSjis(path);
  frames->LoadScrGroup(wide);
  SysFreeString(wide);
  frames->Release();
  if (Get_ATGrpFlag()) {
    scrtrader::Show(nullptr, scrtrader::Text("ERR_1050"), "全自動取引画面", 48);
    Set_ATGrpFlag(0);
  }
  return 1;
}

SCR_EXPORT int AAA(IUXControl* control) {
  Held<IUXCtlTab> tab;
  if (!GetControl(control, "tab", &tab) || !tab) return 0;
  tab->DelItem(1);
  return 1;
}

SCR_EXPORT int BBB(IUXControl* control) {
  Held<IUXDataRecordset> records;
  if (!Records(control, records)) return 0;
  records->RemoveRecord(0);
  return 1;
}
