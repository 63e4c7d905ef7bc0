#pragma once
// Windows-style paths on Linux: every file the system opens goes through
// NativePath, which turns '\\' into '/' and, when the path does not exist as
// spelled, matches each component case-insensitively against the folder.
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace platform {

// '\\' to '/'; a leading drive ("C:") is dropped. Nothing is looked up.
std::string SlashPath(std::string_view path);

// SlashPath, then each component that does not exist as spelled is replaced
// by the one entry of its folder that matches it case-insensitively. A
// component with no match (a file still to be created) is kept as spelled.
std::string NativePath(std::string_view path);

// True when a name taken from outside (a symbol code, say) can stand as
// one component of a file name: no '/', no '\\' (a Shift-JIS trail byte
// 0x5C is no separator), no "..", no NUL or other control character.
bool IsPlainName(std::string_view name);

// Joins a folder and a name with one '/'.
std::string JoinPath(std::string_view folder, std::string_view name);

// Makes `path` when it is missing (mode 0700) and tells whether it is a real
// folder of this user that nobody else may enter, closing it to others when
// it was open. A link, a file or another user's folder is refused, since
// someone else could then read or swap what is written there.
bool MakePrivateFolder(const std::string& path);

// Makes `path` and its missing parents with `mode` (before the umask);
// true when `path` is a folder afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0700);

// The user's private runtime folder `leaf`: under $XDG_RUNTIME_DIR when that
// is the user's own folder, otherwise "/tmp/<leaf>-<uid>". Empty when the
// folder cannot be made private.
std::string UserRuntimeFolder(const std::string& leaf);

// The user's configuration folder of the workstation, which holds the
// registry store and win.ini: $XDG_CONFIG_HOME/qnworkstation when that is an
// absolute path, else ~/.config/qnworkstation. Nothing is created.
std::string UserConfigFolder();

// Puts `text` at `path` whole: written to a temporary file in the same
// folder, synced and renamed over the old file, so a reader or a crash sees
// the old or the new contents, never a torn file. The new file gets `mode`.
// Temporary files that writers killed mid-write left beside `path` are
// removed, so they never pile up.
bool ReplaceFileContents(const std::string& path, const std::string& text, unsigned mode);

// The last-write time of the file at `path` (through NativePath) as a
// FILETIME; false, with `time` untouched, when the file cannot be read.
bool GetFileWriteTime(std::string_view path, FILETIME* time);

// flock(2) on `fd`, tried again when a signal interrupts the wait, so that a
// lock is never taken for held when it was not. False on any other failure.
bool LockFile(int fd, int operation);

}  // namespace platform
