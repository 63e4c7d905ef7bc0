// Upmover: the updater of the FX client's installation. Started by the
// client after a version update staged new files in a download folder, it
// ends the running client, moves the staged entries over the installed
// ones, removes the emptied download folder and starts the client again
// with the same login (the password through its standard input, never on
// a command line). Every step goes into a fresh "Upmover.log" beside it.
//
// Argument: "|<download folder>|<client executable>|<login id>||"; the
// word "uninstall" alone removes the update's leftovers instead.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/spawnstdin.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxField = 259;
constexpr size_t kMaxPassword = 4096;

std::FILE* g_log = nullptr;
int g_moved = 0;

void WriteUpdateLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteUpdateLog(const char* format, ...) {
  if (!g_log) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(g_log, "%s\r\n", text);
  std::fflush(g_log);
}

// A message box with an OK button when there is a screen to show it on;
// on the error output otherwise (a headless run has no one to click it).
void MessageBox(const std::string& text) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool screen = !(platform && std::strcmp(platform, "offscreen") == 0) &&
                      (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
  if (!screen) {
    std::fprintf(stderr, "[BOX] %s\n", text.c_str());
    return;
  }
  int argc = 1;
  char name[] = "Upmover";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QMessageBox::warning(nullptr, QStringLiteral("Upmover"), QString::fromUtf8(text.c_str()), QMessageBox::Ok);
}

std::string OwnPath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

// The system's numbers for the errors the log names.
int ErrorCode(int error) {
  switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES: case EPERM: case EISDIR: case ENOTEMPTY: case EEXIST: return 5;
    case EBUSY: case ETXTBSY: return 32;
    default: return error;
  }
}

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

struct Fields {
  std::string download, client, id, password;
};

// False for a line that is not "|a|b|c|d|" with the first three filled
// and every field at most 259 characters.
bool ParseCommandLine(const std::string& line, Fields& fields) {
  std::string* slots[] = {&fields.download, &fields.client, &fields.id, &fields.password};
  size_t next = 0;
  const size_t open = line.find('|');
  if (open == std::string::npos) return false;
  std::string token;
  for (size_t i = open + 1; i < line.size() && next < 4; ++i) {
    if (line[i] != '|') {
      token += line[i];
      continue;
    }
    if (token.size() > kMaxField) return false;
    *slots[next++] = token;
    token.clear();
  }
  if (token.size() > kMaxField) return false;
  return !fields.download.empty() && !fields.client.empty() && !fields.id.empty();
}

// All that stands in the pipe on standard input, to its end; nothing when
// there is no pipe or nothing comes within 10 s.
std::string ReadPassword() {
  struct stat st {};
  if (::fstat(0, &st) != 0 || !S_ISFIFO(st.st_mode)) return "";
  std::string password;
  char chunk[256];
  for (;;) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) break;
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    password.append(chunk, static_cast<size_t>(n));
    if (password.size() > kMaxPassword) return "";
  }
  std::memset(chunk, 0, sizeof chunk);
  return password;
}

// Ends the running client: the process whose executable is exactly
// `executable` and whose user is ours. SIGTERM lets it end in its orderly
// way; then it is waited for.
bool WaitForClientExit(const std::string& executable) {
  DIR* proc = ::opendir("/proc");
  if (!proc) {
    WriteUpdateLog("[ERROR] Upmover.exe : CreateToolhelp32Snapshot() Fail !!!");
    return false;
  }
  const pid_t self = ::getpid();
  pid_t found = -1;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end || pid <= 0 || pid == self) continue;
    const std::string base = std::string("/proc/") + entry->d_name;
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
    std::error_code error;
    const fs::path exe = fs::read_symlink(base + "/exe", error);
    if (!error && exe.string() == executable) {
      found = static_cast<pid_t>(pid);
      break;
    }
  }
  ::closedir(proc);
  if (found < 0) return true;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, found, 0));
  if (pidfd < 0) {
    WriteUpdateLog("[ERROR] Upmover.exe : OpenProcess() Fail !!! : Process( %s )", executable.c_str());
    return false;
  }
  if (::kill(found, SIGTERM) != 0) WriteUpdateLog("[ERROR] Upmover.exe : GetPriorityClass() Fail !!!");
  pollfd p{pidfd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  ::close(pidfd);
  return true;
}

void LogAttributes(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  WriteUpdateLog("%s", std::string(40, '-').c_str());
  const std::string name = fs::path(path).filename().string();
  if (!(st.st_mode & S_IWUSR)) WriteUpdateLog("FILE_ATTRIBUTE_READONLY");
  if (!name.empty() && name[0] == '.') WriteUpdateLog("FILE_ATTRIBUTE_HIDDEN");
  if (S_ISDIR(st.st_mode)) WriteUpdateLog("FILE_ATTRIBUTE_DIRECTORY");
  if (S_ISREG(st.st_mode)) WriteUpdateLog("FILE_ATTRIBUTE_ARCHIVE");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) WriteUpdateLog("FILE_ATTRIBUTE_DEVICE");
  if (S_ISLNK(st.st_mode)) WriteUpdateLog("FILE_ATTRIBUTE_REPARSE_POINT");
  WriteUpdateLog("%s", std::string(40, '-').c_str());
}

// Moves every entry of `source` over the one of the same name in
// `target` (both end in '/'), folders entry by entry where the target has
// them already.
bool UpdateFile(const std::string& source, const std::string& target, const std::string& self) {
  std::error_code error;
  fs::directory_iterator it(source, error);
  if (error) {
    WriteUpdateLog("[ERROR] UpdateFile : Invalid path !!! : %s", source.c_str());
    return false;
  }
  WriteUpdateLog("[DEBUG] UpdateFile : Start ");
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(error)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string from = source + name, to = target + name;
    struct stat st {};
    // Hidden entries and links are never installed.
    if (name[0] == '.' || ::lstat(from.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
      WriteUpdateLog("[DEBUG] UpdateFile : Skip file   : %s%s", source.c_str(), name.c_str());
      continue;
    }
    WriteUpdateLog("%s", "");
    WriteUpdateLog("[DEBUG] UpdateFile : Source file : %s", from.c_str());
    WriteUpdateLog("[DEBUG] UpdateFile : Target file : %s", to.c_str());
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && to == self) {
      WriteUpdateLog("[DEBUG] Skip file : %s", self.c_str());
      continue;
    }
    int code = 0;
    bool moved = false;
    if (::unlink(to.c_str()) != 0) {
      code = ErrorCode(errno);
      WriteUpdateLog("[INFO] Delete fail and error code is:%d", code);
    }
    if (code == 0 || code == 2 || code == 3) {
      if (::rename(from.c_str(), to.c_str()) == 0) {
        ++g_moved;
        moved = true;
      } else {
        code = ErrorCode(errno);
      }
    }
    if (moved) continue;
    WriteUpdateLog("[INFO] Find file Error Details: %s  %d", std::strerror(errno), code);
    struct stat targetStat {};
    if (folder && ::lstat(to.c_str(), &targetStat) == 0 && S_ISDIR(targetStat.st_mode)) {
      if (!UpdateFile(from + "/", to + "/", self)) return false;
      ::rmdir(from.c_str());
      continue;
    }
    LogAttributes(from);
    WriteUpdateLog("[ERROR] UpdateFile : Move fail !!! : source %s, destination %s (%d) (%s)", from.c_str(),
                   to.c_str(), code, std::strerror(errno));
    MessageBox("[" + from + "]を上書きできません。ほかの人またはプログラムによって使用されています。\n"
               "ファイルを使用している可能性があるプログラムをすべて閉じてから、やり直してください。");
    return false;
  }
  WriteUpdateLog("[DEBUG] UpdateFile : End ");
  return true;
}

// A value of the installation's settings, when it is a plain name.
std::string SettingName(const std::string& folder, const char* key, const char* fallback) {
  std::ifstream in(folder + "sys/system.ini", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::smatch match;
  const std::regex item(std::string("key=\"") + key + "\"\\s+value=\"([^\"]*)\"");
  if (std::regex_search(text, match, item)) {
    const std::string value = match[1];
    if (!value.empty() && value.find_first_of("/\\") == std::string::npos && value != "." && value != "..")
      return value;
  }
  return fallback;
}

// Removes what an update left in the updater's folder: the download
// folder and the three list files. The program files belong to the
// package that installed them and the user's data to the user: both stay.
void Uninstall(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    WriteUpdateLog("[ERROR] Upmover.exe : There are no files !!!");
    return;
  }
  const std::string leftovers[] = {SettingName(folder, "VerUpdaterFileDir", "Download"),
                                   SettingName(folder, "VerFileList", "VerFileList.txt"),
                                   SettingName(folder, "VerDownList", "VerDownList.txt"),
                                   SettingName(folder, "VerUpdaterList", "VerUpdaterList.txt")};
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name[0] == '.') continue;
    if (std::find(std::begin(leftovers), std::end(leftovers), name) == std::end(leftovers)) {
      WriteUpdateLog("[DEBUG] Uninstall : left in place : %s%s", folder.c_str(), name.c_str());
      continue;
    }
    // A link is removed as the link, never followed.
    fs::remove_all(folder + name, error);
    WriteUpdateLog(error ? "[ERROR] Uninstall : remove fail : %s%s" : "[DEBUG] Uninstall : removed : %s%s",
                   folder.c_str(), name.c_str());
  }
}

void RunUpdate(const std::string& line, const std::string& ownFolder, const std::string& self) {
  Fields fields;
  if (line == "uninstall") {
    Uninstall(ownFolder);
    return;
  }
  if (!ParseCommandLine(line, fields)) {
    WriteUpdateLog("[ERROR] Command line parsing fail !!!");
    return;
  }
  std::string password = ReadPassword();
  const std::string download = Slashed(fields.download), client = Slashed(fields.client);
  const std::string clientFolder = client.substr(0, client.rfind('/') + 1);
  if (!WaitForClientExit(client)) WriteUpdateLog("[ERROR] Process terminate checking fail !!!");
  std::error_code error;
  fs::create_directories(clientFolder, error);
  const std::string source = download.empty() || download.back() == '/' ? download : download + "/";
  if (!UpdateFile(source, clientFolder, self)) {
    WriteUpdateLog("[ERROR] File update fail !!!");
    std::fill(password.begin(), password.end(), '\0');
    return;
  }
  ::rmdir(source.c_str());
  WriteUpdateLog("[DEBUG] File update Success : Update file count( %d )", g_moved);
  WriteUpdateLog("%s", std::string(78, '-').c_str());
  WriteUpdateLog("[DEBUG] Process restart Start");
  const pid_t child = platform::SpawnWithStdin(client, {"|" + fields.id + "||"}, password);
  std::fill(password.begin(), password.end(), '\0');
  WriteUpdateLog(child > 0 ? "[DEBUG] Process restart Success" : "[ERROR] Process restart fail !!!");
}

}  // namespace

int main(int argc, char** argv) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  const std::string self = OwnPath();
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  g_log = std::fopen((folder + "Upmover.log").c_str(), "wb");
  if (!g_log) {
    MessageBox("Upmover.log を作成できません。更新を中止しました。");
    return 1;
  }
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  RunUpdate(line, folder, self);
  std::fclose(g_log);
  return 0;
}
