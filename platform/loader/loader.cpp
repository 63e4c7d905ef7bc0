#include "platform/loader.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <link.h>

#include <climits>
#include <cstdint>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_folder;
std::string g_error;

// A module's start-up entry, as the system calls it when the module comes
// into the process and before it goes: (the module, the reason, unused).
using StartUp = int (*)(const char* module, uint32_t reason, void* reserved);
constexpr uint32_t kProcessDetach = 0, kProcessAttach = 1;

struct Loaded {
  int loads = 0;
  std::string name;  // the module as its start-up entry is told of it
  StartUp startUp = nullptr;
};
// Under g_mutex. Never destroyed: modules are freed from static
// destructors too, in whatever order the process ends in.
std::map<void*, Loaded>& LoadedModules() {
  static auto* loaded = new std::map<void*, Loaded>;
  return *loaded;
}

// The module's own start-up entry "DllMain", not one of a library it uses.
StartUp StartUpOf(void* handle) {
  void* symbol = ::dlsym(handle, "DllMain");
  link_map* map = nullptr;
  Dl_info info{};
  if (!symbol || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !::dladdr(symbol, &info) || !info.dli_fname ||
      std::string(info.dli_fname) != map->l_name)
    return nullptr;
  return reinterpret_cast<StartUp>(symbol);
}

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, n);
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

bool EndsWithFolded(std::string_view s, std::string_view end) {
  return s.size() >= end.size() &&
         ::strncasecmp(s.data() + s.size() - end.size(), end.data(), end.size()) == 0;
}

}  // namespace

std::string ModuleFolder() {
  std::lock_guard lock(g_mutex);
  if (g_folder.empty()) g_folder = ExecutableFolder();
  return g_folder;
}

void SetModuleFolder(std::string folder) {
  std::lock_guard lock(g_mutex);
  g_folder = std::move(folder);
}

std::string ResolveModule(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos)
    return {};
  std::string base(name);
  if (EndsWithFolded(base, ".dll") || EndsWithFolded(base, ".ocx")) base.resize(base.size() - 4);
  if (base.empty()) return {};
  const std::string candidates[] = {"lib" + base + ".so", base + ".so"};

  std::string folder = ModuleFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  std::string found[2];
  while (dirent* e = ::readdir(dir)) {
    for (int i = 0; i < 2; ++i)
      if (found[i].empty() && ::strcasecmp(e->d_name, candidates[i].c_str()) == 0) found[i] = e->d_name;
  }
  ::closedir(dir);
  for (const std::string& f : found)
    if (!f.empty()) return folder + "/" + f;
  return {};
}

ModuleHandle LoadModule(std::string_view name) {
  std::string file = ResolveModule(name);
  if (file.empty()) {
    std::lock_guard lock(g_mutex);
    g_error = "module not found: " + std::string(name);
    return nullptr;
  }
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::lock_guard lock(g_mutex);
    const char* e = ::dlerror();
    g_error = e ? e : "dlopen failed";
    return nullptr;
  }
  // The first load runs the module's start-up entry (outside the lock: it
  // may load modules of its own); a module that refuses to start is not
  // loaded.
  StartUp startUp = nullptr;
  const char* told = nullptr;
  {
    std::lock_guard lock(g_mutex);
    Loaded& loaded = LoadedModules()[handle];
    if (loaded.loads++ == 0) {
      loaded.name = std::string(name);
      loaded.startUp = startUp = StartUpOf(handle);
      told = loaded.name.c_str();
    }
  }
  if (startUp && !startUp(told, kProcessAttach, nullptr)) {
    {
      std::lock_guard lock(g_mutex);
      LoadedModules().erase(handle);
      g_error = "start-up of " + std::string(name) + " failed";
    }
    ::dlclose(handle);
    return nullptr;
  }
  return handle;
}

void* FindExport(ModuleHandle module, const char* symbol) {
  return module ? ::dlsym(module, symbol) : nullptr;
}

void FreeModule(ModuleHandle module) {
  if (!module) return;
  // The last release lets the module take itself down first, told of it by
  // the same name text it started with (its registrations may keep that
  // pointer), so the entry goes only after the entry's call.
  bool last = false;
  StartUp startUp = nullptr;
  const char* told = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto& loaded = LoadedModules();
    auto it = loaded.find(module);
    if (it != loaded.end() && --it->second.loads == 0) {
      last = true;
      startUp = it->second.startUp;
      told = it->second.name.c_str();
    }
  }
  if (startUp) startUp(told, kProcessDetach, nullptr);
  if (last) {
    std::lock_guard lock(g_mutex);
    auto& loaded = LoadedModules();
    auto it = loaded.find(module);
    if (it != loaded.end() && it->second.loads == 0) loaded.erase(it);
  }
  ::dlclose(module);
}

bool KeepModuleMapped(ModuleHandle module) {
  link_map* map = nullptr;
  if (!module || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return false;
  // Loading it again with RTLD_NODELETE marks the module itself; the extra
  // load goes at once.
  void* again = ::dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  if (!again) return false;
  ::dlclose(again);
  return true;
}

std::string LastLoadError() {
  std::lock_guard lock(g_mutex);
  return g_error;
}

}  // namespace platform
