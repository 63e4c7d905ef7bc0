#include "ReportFiles.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "RegistryExport.h"
#include "ReportScrub.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/zip.h"

namespace qncrashreport {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(platform::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& path) {
  const size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The thousands separator of the system's default locale.
std::string ThousandsSeparator() {
  std::string separator;
  if (locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
    separator = ::nl_langinfo_l(THOUSEP, locale);
    ::freelocale(locale);
  }
  return separator.empty() ? "," : separator;
}

bool StoredKind(const std::string& name) {
  static const char* const kPacked[] = {".z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* end : kPacked) {
    const std::string e = end;
    if (lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

bool CopyNew(const std::string& from, const std::string& to) {
  std::ifstream in(platform::NativePath(from), std::ios::binary);
  if (!in) return false;
  const int fd = ::open(platform::NativePath(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  char buffer[65536];
  bool ok = true;
  while (ok && in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize n = in.gcount();
    ok = n <= 0 || ::write(fd, buffer, static_cast<size_t>(n)) == n;
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string GetFileSizeText(const std::string& path) {
  const int fd = ::open(platform::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!sized || st.st_size == 0) return {};
  unsigned long long kb = (static_cast<unsigned long long>(st.st_size) + 512) / 1024;
  if (kb == 0) kb = 1;
  std::string digits = std::to_string(kb);
  const std::string separator = ThousandsSeparator();
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped + " KB ";
}

std::vector<std::string> SplitFields(const std::string& value) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : value) {
    if (c == ',' || c == '\r' || c == '\n') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

CrashReport::CrashReport(std::string folder, std::string program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

std::string CrashReport::IniPath() const { return folder_ + "\\QNCrashReport.ini"; }
std::string CrashReport::CrashFilePath(const std::string& name) const { return folder_ + "\\CrashDumps\\" + name; }
std::string CrashReport::ProgramPath() const { return folder_ + "\\" + program_; }

std::string CrashReport::ZipPath() const {
  std::string path = CrashFilePath(program_);
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('\\');
  if (dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".zip";
}

bool CrashReport::HasIni() const { return Exists(IniPath()); }

std::string CrashReport::IniValue(const std::string& section, const std::string& key) const {
  // The buffer grows until the whole value fits.
  for (DWORD size = 512;; size += 512) {
    std::vector<char> buffer(size);
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), size,
                                             IniPath().c_str());
    if (n < size - 1) return std::string(buffer.data(), n);
  }
}

void CrashReport::Append(const std::string& path, const std::string& description, const std::string& type) {
  const std::string size = GetFileSizeText(path);
  if (size.empty()) return;
  files_.push_back(std::make_unique<ReportFile>(ReportFile{path, description, size, type, 1}));
}

void CrashReport::LoadFileList() {
  const size_t before = files_.size();
  for (int n = 1; n <= 999; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "File%03d", n);
    std::string value = IniValue("FilesToAdd", key);
    if (value.size() > 1989) value.resize(1989);
    const std::vector<std::string> fields = SplitFields(value);
    if (fields.size() < 3) break;
    const std::string path = fields[0].find('\\') == std::string::npos ? CrashFilePath(fields[0]) : fields[0];
    Append(path, fields[1], fields[2]);
  }
  if (files_.size() == before) {
    Append(CrashFilePath("ERRORLOG.TXT"), "Crash log", "Text Document");
    Append(CrashFilePath("CRASH.DMP"), "Crash Dump", "DMP File");
  }
}

void CrashReport::GetRegistryDetails() {
  bool added = false;
  for (int n = 1; n <= 999; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "Registry%03d", n);
    std::string value = IniValue("RegistryToAdd", key);
    if (value.size() > 1989) value.resize(1989);
    const std::vector<std::string> fields = SplitFields(value);
    if (fields.size() < 2) break;
    const std::string file = folder_ + "\\" + key + ".txt";
    if (!WriteRegistryTreeToFile(fields[0], file)) continue;
    const size_t before = files_.size();
    Append(file, fields[1], "Text Document");
    added = added || files_.size() > before;
  }
  if (!added) {
    const std::string file = CrashFilePath("REGISTRY.TXT");
    if (WriteRegistryTreeToFile("HKCU\\Software\\Dravelle", file)) Append(file, "Registry File", "Text Document");
  }
}

int CrashReport::ZipFiles() {
  zipPath_ = ZipPath();
  if (Exists(zipPath_)) {
    for (int n = 1; n <= 999; ++n) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, ".%04d", n);
      if (Exists(zipPath_ + suffix)) continue;
      CopyNew(zipPath_, zipPath_ + suffix);
      break;
    }
  }
  // What leaves in the archive is scrubbed of the user's passwords and
  // keys (those the programs keep under the maker's key); the files on disk
  // stay as they are.
  ReportScrubber scrubber;
  scrubber.CollectRegistrySecrets("Software\\Dravelle");
  platform::ZipArchive zip;
  bool open = false;
  int added = 0;
  std::vector<std::string> contents;  // the bytes stay until the archive is written
  contents.reserve(files_.size() + 1);
  for (const auto& file : files_) {
    if (!file->send || !Exists(file->path)) continue;
    if (!open) {
      if (!zip.Open(zipPath_, platform::ZipArchive::Mode::Create)) break;
      open = true;
    }
    std::ifstream in(platform::NativePath(file->path), std::ios::binary);
    if (!in) continue;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string name = BaseName(file->path);
    contents.push_back(scrubber.Scrub(name, bytes.str()));
    struct stat st {};
    ::stat(platform::NativePath(file->path).c_str(), &st);
    platform::ZipArchive::EntryOptions options{8, StoredKind(name), st.st_mtime};
    if (zip.AddEntry(name, contents.back().data(), contents.back().size(), options)) ++added;
  }
  if (open && !scrubber.Removed().empty()) {
    std::string note = "Removed from this report:\r\n";
    for (const std::string& line : scrubber.Removed()) note += line + "\r\n";
    contents.push_back(note);
    zip.AddEntry(kRemovedListName, contents.back().data(), contents.back().size(),
                 platform::ZipArchive::EntryOptions{8, false, std::time(nullptr)});
  }
  if (open && !zip.Close()) added = 0;
  return added;
}

std::string CrashReport::SenderName() const {
  return HasIni() ? IniValue("Email", "SendFromName") : std::string("Pelmorin Client");
}

std::string CrashReport::SenderAddress() const { return HasIni() ? IniValue("Email", "SendFromAddress") : std::string(); }

}  // namespace qncrashreport
