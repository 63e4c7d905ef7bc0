/*
 * Cuts the path at either separator and refuses a component that is exactly "..", so "a/../b"
 * fails while a name such as "a..b" passes.
 */
#include "PathRules.h"

namespace kvc {

bool IsPathInside(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace kvc
