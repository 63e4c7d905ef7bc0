/*
 * Gives the rest of the program plain functions over the module manager and the data window, so
 * callers need not hold either object. Most calls go through AM() straight to one manager method
 * and hand back its answer unchanged. A series dialog takes a longer path: the property module is
 * fetched from the manager, its "Run" export is looked up, and a failure on the way becomes -1.
 * The last two functions tie the data window to a chart control and refill it from that control's
 * gate.
 */
#include "SFService.h"

#include "DataWnd.h"
#include "GateWnd.h"

#include "KVCAM.h"
#include "platform/loader.h"

namespace {

// The library holds the module manager from its load to its unload.
struct ModuleLife {
  ModuleLife() { CKVCAM::GetInstance(); }
  ~ModuleLife() { CKVCAM::ReleaseInstance(); }
};
const ModuleLife g_moduleLife;

// The fallback matters during start-up: static objects of other source files may call in before
// g_moduleLife is built, as C++ leaves that order open.
CKVCAM* AM() { return g_pKVCAM ? g_pKVCAM : CKVCAM::GetInstance(); }

}  // namespace

int SF_GetMsg(const char* id, std::string& text) { return AM()->GetMsg(id, &text); }
int SF_GetExtraMsgID(const char* id, std::string& out) { return AM()->GetExtraMsgID(id, &out); }
void* SF_CallErrorMsg(const char* id, const char* text, void* value) { return AM()->CallErrorMsg(id, text, value); }
extern "C" int SEF_LoadMsg(const char* path, int reload) { return AM()->LoadMsg(path, reload); }
extern "C" int SEF_LoadGroup(const char* path, int reload) { return AM()->LoadGroup(path, reload); }
int SF_LoadLS(const char* path) { return AM()->LoadLS(path); }
int SF_LoadLSEx(const char* path, const char* userFolder, const char* extension) {
  return AM()->LoadLSEx(path, userFolder, extension);
}
int SF_LoadChartType(const char* path) { return AM()->LoadChartType(path, 0); }
int SF_LoadTime(const char* path) { return AM()->LoadTime(path, 0); }
int SF_LoadMenuData(const char* path, int reload) { return AM()->LoadMenuData(path, reload); }
int SF_GetMenuItem(const char* name, void** out) { return AM()->GetMenuItem(name, reinterpret_cast<CXmlNode**>(out)); }
void SF_GetChartList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list) { AM()->FillChartList(list); }
void SF_GetGroupList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list) { AM()->GetGroupList(list); }
// The cast from void* is unchecked, so the caller must pass exactly this CArray type.
extern "C" int SEF_GetLSList(void* list) {
  return AM()->GetLSList(static_cast<CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>*>(list));
}
COLORREF SF_GetIndexColor(int index) { return AM()->GetIndexColor(index); }
void SF_SetULFData(int index, const char* text) { AM()->SetULFData(index, text); }
CDrawObj* SF_CreateLS(int type) { return AM()->CreateLS(type); }
void* SF_GetPropModule() { return AM()->GetPropModule(); }
void SF_SetPropInfo(const char* module, const char* runFunction, const char*) { AM()->SetPropInfo(module, runFunction); }
void SF_SetAxisInfo(const char* dll, const char* xFactory, const char* yFactory) {
  AM()->SetAxisInfo(dll, xFactory, yFactory);
}
int SF_ShowConfig(void* parent, void* object) { return AM()->ShowConfig(parent, object); }
int SF_AskShare(void* request) { return AM()->AskProp("AskShare", request); }
int SF_AskInsert(void* request) { return AM()->AskProp("AskInsert", request); }

// A negative result tells the caller to drop the series: kvc::AddSeriesTo deletes it then. The
// series stays the caller's throughout.
int SF_AskSeries(void* parent, int kind, CDrawObj* series, void* request) {
  void* module = SF_GetPropModule();
  if (!module) return -1;
  using Run = int (*)(void*, int, void*, void*);
  // The export is found by name alone, so its real signature must match Run.
  auto run = reinterpret_cast<Run>(platform::FindExport(module, "Run"));
  if (!run) return -1;
  try {
    return run(parent, kind, series, request);
  } catch (...) {
    return -1;
  }
}

void* SF_GetTimeTables() { return AM()->GetTimeTables(); }
void* SF_GetNameMap() { return &AM()->GetDecodeMap(); }

HWND SF_GetDataWnd(HWND control) {
  CDataWnd* wnd = kvc::DataWnd();
  if (!wnd) return nullptr;
  // Asking for the handle also rebinds the shared window to this control.
  wnd->m_hCtrl = control;
  return wnd->m_hWnd;
}

void SF_RefreshDataWnd(HWND control) {
  if (CGateWnd* gate = SF_GetGate(control, nullptr)) {
    POINT last{};
    gate->GetLastPoint(&last);
    kvc::FeedDataWnd(gate, CPoint(last.x, last.y));
  }
}
