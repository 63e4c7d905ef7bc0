#include "platform/loader.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_folder;
std::string g_error;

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
  }
  return handle;
}

void* FindExport(ModuleHandle module, const char* symbol) {
  return module ? ::dlsym(module, symbol) : nullptr;
}

void FreeModule(ModuleHandle module) {
  if (module) ::dlclose(module);
}

std::string LastLoadError() {
  std::lock_guard lock(g_mutex);
  return g_error;
}

}  // namespace platform
