/*
 * Finds, creates and keeps track of screens that live in libraries loaded by name.
 * FCreateWndObject first looks for a live screen of that name, unless several are allowed, and
 * otherwise calls the library's DlgDllLoad and adds the result to a shared list. The base
 * destructor takes a screen out of that list again. The list is guarded by one mutex and compared
 * by normalized names.
 */
#include "QNWinIF.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/loader.h"

namespace {

std::mutex g_mutex;
std::vector<CQNBaseDlg*> g_screens;  // live screens, oldest first

// Cuts trailing blanks and line ends and raises ASCII letters, so "Quote.dll \r\n" and "QUOTE.DLL"
// give the same key.
std::string Normalized(std::string name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n'))
    name.pop_back();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

}  // namespace

CQNBaseDlg::CQNBaseDlg() = default;

CQNBaseDlg::~CQNBaseDlg() {
  std::lock_guard lock(g_mutex);
  std::erase(g_screens, this);
}

int CQNBaseDlg::CallFunction(int, std::string, int, unsigned, long) { return 0; }

void CQNBaseDlg::ActivateScreen() {}

CQNBaseDlg* FGetWndObject(std::string dllName) {
  std::string name = Normalized(std::move(dllName));
  std::lock_guard lock(g_mutex);
  auto it = std::find_if(g_screens.begin(), g_screens.end(), [&](CQNBaseDlg* s) { return s->DllName() == name; });
  return it == g_screens.end() ? nullptr : *it;
}

CQNBaseDlg* FCreateWndObject(std::string dllName, HWND parent, unsigned mode, CMapStringToString* values, int multi,
                             unsigned extra) {
  if (dllName.empty()) return nullptr;
  if (multi == 0) {
    if (CQNBaseDlg* live = FGetWndObject(dllName)) {
      live->ActivateScreen();
      return live;
    }
  }
  // The library stays loaded while the process runs: its screens' code
  // lives there.
  platform::ModuleHandle module = platform::LoadModule(dllName);
  if (!module) return nullptr;
  auto load = reinterpret_cast<DlgDllLoadFn>(platform::FindExport(module, "DlgDllLoad"));
  if (!load) {
    platform::FreeModule(module);
    return nullptr;
  }
  CMapStringToString empty;
  CMapStringToString& map = values ? *values : empty;
  map["DllNameKey"] = dllName;
  // No lock is held during this call: g_mutex is not recursive, and a screen destroyed or looked
  // up inside the library would lock it again.
  CQNBaseDlg* screen = load(parent, mode, &map, extra);
  if (!screen) return nullptr;
  screen->dllName_ = Normalized(dllName);
  screen->multiCreatable_ = multi;
  std::lock_guard lock(g_mutex);
  g_screens.push_back(screen);
  return screen;
}
