// Whole files and host addresses.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "QNUtility.h"
#include "platform/path.h"
#include "platform/replacement.h"

namespace {

// Opens a file for reading; folders are refused as the Windows runtime
// refuses them.
FILE* OpenForReading(const std::string& path) {
  FILE* f = std::fopen(platform::NativePath(path).c_str(), "rb");
  if (!f) return nullptr;
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// Text-mode reading: each CR LF becomes LF; reading ends at the first NUL.
// Returns false once the NUL is met.
bool AppendText(std::string& out, const char* bytes, size_t n, bool& pendingCr) {
  for (size_t i = 0; i < n; ++i) {
    char c = bytes[i];
    if (pendingCr) {
      pendingCr = false;
      if (c != '\n') out += '\r';
    }
    if (c == '\0') return false;
    if (c == '\r') {
      pendingCr = true;
      continue;
    }
    out += c;
  }
  return true;
}

}  // namespace

std::string file_read(const std::string& path) {
  FILE* f = OpenForReading(path);
  if (!f) return std::string();
  std::string out;
  char buf[65536];
  bool pendingCr = false;
  bool more = true;
  while (more) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    more = AppendText(out, buf, n, pendingCr);
  }
  if (pendingCr) out += '\r';
  std::fclose(f);
  return out;
}

void file_write(const std::string& path, const std::string& data) {
  // Replaced whole: a crash leaves the old file or the new one.
  const std::string native = platform::NativePath(path);
  struct stat target {};
  const bool folder = native.empty() || native.back() == '/' ||
                      (::stat(native.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
  if (folder) throw QN2::QN2Error("file_write: [%s] open for write failed", MessageHead(path).c_str());
  platform::ReplacementFile file(native);
  if (file.failed()) throw QN2::QN2Error("file_write: [%s] open for write failed", MessageHead(path).c_str());
  FILE* f = std::fopen(file.temporary().c_str(), "wb");
  bool written = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (f) written = std::fclose(f) == 0 && written;
  // A short write (a full disk) must not pass as success.
  if (!written || !file.Commit(0644))
    throw QN2::QN2Error("file_write: [%s] write failed", MessageHead(path).c_str());
}

bool FileExists(const std::string& path) {
  FILE* f = OpenForReading(path);
  if (!f) return false;
  std::fclose(f);
  return true;
}

void ParseHostAddr(const std::string& text, std::string& host, int& port) {
  std::vector<std::string> pieces = SplitString(text, ":");
  int value = pieces.size() == 2 ? ParseInt(pieces[1]) : 0;
  if (value == 0) throw QN2::QN2Error("%s", ("INV Host Addr:" + MessageHead(text)).c_str());
  host = pieces[0];
  port = value;
}

std::string ProgramHomeFolder() {
  const char* configured = std::getenv("QN_HOME");
  if (configured && *configured) return configured;
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string folder(buf, static_cast<size_t>(n));
  for (int level = 0; level < 2; ++level) {
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  }
  return folder;
}
