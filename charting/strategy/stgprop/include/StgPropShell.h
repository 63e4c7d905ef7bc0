#pragma once
// The options dialog's sound files: copying a file into the sound folder and
// deleting one to the desktop's trash. Each goes through a hook, so tests see
// the calls; without one the desktop does the work. (Sounds play through the
// sound layer, PlaySoundA.)
#include <functional>
#include <string>

#include "StgPropModule.h"

namespace stgprop {

struct ShellHooks {
  std::function<bool(const std::string& from, const std::string& to)> copy;
  std::function<bool(const std::string& path)> trash;
};
// Replaces the hooks (empty members: the desktop); returns the previous ones.
STGPROP_LOCAL ShellHooks SetShellHooks(ShellHooks hooks);

// Copies without asking; false when the copy failed.
STGPROP_LOCAL bool CopyFileSilently(const std::string& from, const std::string& to);
// Moves the file to the trash; false when that failed.
STGPROP_LOCAL bool DeleteToTrash(const std::string& path);
STGPROP_LOCAL bool FileExists(const std::string& path);

}  // namespace stgprop
