#include "platform/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <vector>

namespace platform {

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case, or
// an empty text when there is none.
std::string FindFolded(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = ::readdir(dir)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

// A Shift-JIS lead byte: the byte after it is the second half of a
// double-byte character and may be 0x5C, which is not a separator there.
bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string SlashPath(std::string_view path) {
  std::string out(path);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsSjisLead(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (out[i] == '\\') out[i] = '/';
  }
  if (out.size() >= 2 && out[1] == ':' &&
      ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z')))
    out.erase(0, 2);
  return out;
}

std::string NativePath(std::string_view path) {
  std::string p = SlashPath(path);
  if (p.empty() || Exists(p)) return p;

  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    parts.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  std::string out = (p[0] == '/') ? "/" : "";
  bool first = true;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    std::string candidate = out + (first || out == "/" ? "" : "/") + part;
    if (!Exists(candidate) && part != "." && part != "..") {
      std::string folded = FindFolded(out.empty() ? "." : out, part);
      if (!folded.empty()) candidate = out + (first || out == "/" ? "" : "/") + folded;
    }
    out = candidate;
    first = false;
  }
  if (p.size() > 1 && p.back() == '/') out += '/';
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  out += name;
  return out;
}

bool MakePrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string UserRuntimeFolder(const std::string& leaf) {
  std::string path;
  struct stat st;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
    path = std::string(xdg) + "/" + leaf;
  else
    path = "/tmp/" + leaf + "-" + std::to_string(::geteuid());
  return MakePrivateFolder(path) ? path : std::string();
}

}  // namespace platform
