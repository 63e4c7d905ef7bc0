// The trader module's small shared helpers.
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "Trader.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace scrtrader {

std::string UserFolder(int limit) {
  // The extra byte holds the terminator: a limit of 8 gives a 9-byte buffer.
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
  if (!Get_UserDir(buffer.data(), limit + 1)) return {};
  return buffer.data();
}

std::string Text(const char* key) { return GetString(key).str(); }

int Show(IUXControl* parent, const std::string& sjisText, const char* utf8Caption, unsigned type) {
  return MsgBox(parent, sjisText.c_str(), platform::Utf8ToSjis(utf8Caption).c_str(), type);
}

void LogError(const char* function, const std::string& sjisLine) {
  WriteLog(3, "scrtraderHandler", function, __LINE__, "%s", sjisLine.c_str());
}

void CloseScreen(IUXControl* sender) {
  using Close = int (*)(IUXControl*);
  // The look-up runs once, on the first call, and its result is kept even when it is null, so
  // after a failed load later calls do nothing.
  static const Close close = [] {
    platform::ModuleHandle module = platform::LoadModule("scrsystem.dll");
    return module ? reinterpret_cast<Close>(platform::FindExport(module, "WindowClose")) : nullptr;
  }();
  if (close) close(sender);
}

std::vector<std::string> FilesEndingWith(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(platform::NativePath(folder), error)) {
    const std::string name = entry.path().filename().string();
    // The length test keeps the pointer below inside the name: for the suffix ".dat", "A.DAT" is
    // compared from index 5 - 4 = 1.
    if (name[0] == '.' || name.size() <= suffix.size()) continue;
    if (strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) != 0) continue;
    if (!entry.is_regular_file(error)) continue;
    names.push_back(name);
  }
  return names;
}

void EmptyAndRemoveFolder(const std::string& folder) {
  const std::filesystem::path native = platform::NativePath(folder);
  std::error_code error;
  // symlink_status looks at the link itself, so when the folder is a link nothing is removed.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(native, error))) return;
  bool emptied = true;
  for (const auto& entry : std::filesystem::directory_iterator(native, error)) {
    // is_directory follows links, so a link to a folder needs the second test: the link is removed
    // below and its target stays, while a real subfolder keeps the whole folder in place.
    if (entry.is_directory(error) && !entry.is_symlink(error)) {
      emptied = false;
      continue;
    }
    if (!std::filesystem::remove(entry.path(), error)) emptied = false;
  }
  if (emptied) std::filesystem::remove(native, error);
}

}  // namespace scrtrader
