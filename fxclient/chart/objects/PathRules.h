#pragma once
// Which relative file names taken from the library's own files may be
// opened (private to the library).
#include <string>

namespace kvc {

// A path below its base folder: not empty, no absolute path, no drive and
// no ".." component ('/' and '\\' both separate), so that a name read from
// a file cannot make the library open anything elsewhere.
bool IsPathInside(const std::string& path);

}  // namespace kvc
