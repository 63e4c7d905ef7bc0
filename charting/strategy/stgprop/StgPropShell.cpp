/*
 * Checks, copies and trashes files through Qt, unless an installed hook takes over the copy or the
 * trash step.
 */
#include "StgPropShell.h"

#include <QFile>
#include <QString>

#include <mutex>

#include "platform/path.h"

namespace stgprop {
namespace {

std::mutex g_lock;
ShellHooks g_hooks;

// Returns a copy taken under the lock, so a hook runs with the lock released and may itself call
// SetShellHooks without a deadlock.
ShellHooks Hooks() {
  std::lock_guard guard(g_lock);
  return g_hooks;
}

QString Native(const std::string& path) { return QString::fromLocal8Bit(platform::NativePath(path).c_str()); }

}  // namespace

ShellHooks SetShellHooks(ShellHooks hooks) {
  std::lock_guard guard(g_lock);
  ShellHooks previous = std::move(g_hooks);
  g_hooks = std::move(hooks);
  return previous;
}

bool FileExists(const std::string& path) { return QFile::exists(Native(path)); }

bool CopyFileSilently(const std::string& from, const std::string& to) {
  if (auto hooks = Hooks(); hooks.copy) return hooks.copy(from, to);
  return QFile::copy(Native(from), Native(to));
}

// Without a hook, a file that is absent gives false, as does a failed move.
bool DeleteToTrash(const std::string& path) {
  if (auto hooks = Hooks(); hooks.trash) return hooks.trash(path);
  QFile file(Native(path));
  return file.exists() && file.moveToTrash();
}

}  // namespace stgprop
