// The registry of live screens and the loading of screen libraries.
#include <algorithm>
#include <vector>

#include "QNWinIF.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"

namespace {

// Made when the library is loaded, emptied and deleted when it is
// unloaded; the screens themselves are not touched.
struct Registry {
  Registry() : list(10) {}
  ~Registry() { list.RemoveAll(); }
  CObList list;
};
Registry g_registry;

CString Normalized(CString name) {
  name.TrimRight();
  name.MakeUpper();
  return name;
}

CQNBaseDlg* Lookup(const CString& name) {
  for (POSITION pos = g_registry.list.GetHeadPosition(); pos;) {
    auto* screen = static_cast<CQNBaseDlg*>(g_registry.list.GetNext(pos));
    if (screen->CreateMode() == 1) continue;  // embedded in another window
    if (screen->DllName() == name) return screen;
  }
  return nullptr;
}

}  // namespace

int FRegWindow(CQNBaseDlg* screen) {
  g_registry.list.AddTail(screen);
  return TRUE;
}

int FUnRegWindow(CQNBaseDlg* screen) {
  POSITION pos = g_registry.list.Find(screen);
  if (!pos) return FALSE;
  g_registry.list.RemoveAt(pos);
  return TRUE;
}

CObList* FGetWinIFList() { return &g_registry.list; }

CQNBaseDlg* FGetWndObject(CString dllName) { return Lookup(Normalized(dllName)); }

namespace {
// The application's wait cursor for the life of a scope.
struct WaitCursor {
  WaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  }
  ~WaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
  }
};
}  // namespace

CQNBaseDlg* FCreateWndObject(CString dllName, CWnd* parent, UINT createMode, CMapStringToString* initMap,
                             int multiCreatable, UINT showCommand) {
  WaitCursor wait;
  CString name = Normalized(dllName);
  if (name.IsEmpty()) return nullptr;
  if (multiCreatable == 0) {
    if (CQNBaseDlg* live = Lookup(name)) {
      live->ActivateHost();
      return live;
    }
  }
  platform::ModuleHandle module = platform::LoadModule(name.str());
  if (!module) return nullptr;
  auto load = reinterpret_cast<DlgDllLoadFn>(platform::FindExport(module, "DlgDllLoad"));
  if (!load) {
    platform::FreeModule(module);
    return nullptr;
  }
  // The library stays loaded from here on: its screens' code lives there.
  CMapStringToString local(10);
  CMapStringToString& map = initMap ? *initMap : local;
  map.SetAt("DllNameKey", name);
  CQNBaseDlg* screen = load(parent, createMode, &map, showCommand);
  if (!screen) return nullptr;
  FRegWindow(screen);
  screen->MultiCreatable(multiCreatable);
  screen->SetDllName(name);
  return screen;
}

// A screen entered twice is closed once, and a screen that closing another
// one took away is not touched again.
int FDestroyWndObject(CString dllName) {
  CString name = Normalized(dllName);
  std::vector<CQNBaseDlg*> matching;
  for (POSITION pos = g_registry.list.GetHeadPosition(); pos;) {
    auto* screen = static_cast<CQNBaseDlg*>(g_registry.list.GetNext(pos));
    if (screen->DllName() == name && std::find(matching.begin(), matching.end(), screen) == matching.end())
      matching.push_back(screen);
  }
  for (CQNBaseDlg* screen : matching)
    if (g_registry.list.Find(screen)) screen->CloseWindow();
  return TRUE;
}

void CQNBaseDlg::BrodcastMsg(int code, CString text, int value, UINT extra, LPARAM data) {
  std::vector<CQNBaseDlg*> screens;
  for (POSITION pos = g_registry.list.GetHeadPosition(); pos;)
    screens.push_back(static_cast<CQNBaseDlg*>(g_registry.list.GetNext(pos)));
  for (CQNBaseDlg* screen : screens)
    if (g_registry.list.Find(screen)) screen->CallFunction(code, text, value, extra, data);
}

bool FMergeAccelerator(HACCEL& table, HACCEL added) {
  int oldCount = table ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
  int addedCount = added ? CopyAcceleratorTableA(added, nullptr, 0) : 0;
  if (addedCount <= 0) return false;
  // The old entries come first, so a key both tables bind keeps its old
  // command (the first matching entry wins).
  std::vector<ACCEL> entries(static_cast<size_t>(oldCount + addedCount));
  if (oldCount > 0) CopyAcceleratorTableA(table, entries.data(), oldCount);
  CopyAcceleratorTableA(added, entries.data() + oldCount, addedCount);
  HACCEL merged = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
  if (!merged) return false;  // the old table stays in place and usable
  if (table) DestroyAcceleratorTable(table);
  table = merged;
  return true;
}
