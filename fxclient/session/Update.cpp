// The version update before the login: the version list (TR 311), the
// download of every file that differs (TR 312), each verified by size and
// SHA-256 before anything is put in place, the list files, and the start
// of the updater Upmover for files staged for it.
#include "zb_cim/Update.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Socket.h"
#include "Texts.h"
#include "platform/path.h"
#include "platform/reap.h"
#include "platform/spawnstdin.h"
#include "zb_cim/Manager.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

#define CIM_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

namespace zb_cim {
namespace update {
namespace {

namespace fs = std::filesystem;

// The carriage return counts as blank because list lines may end in CR LF. Text of blanks alone
// becomes empty.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Stricter than strtoll, which would accept a sign, leading blanks or trailing letters.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Cuts the digits by position, so the time "093015" gives 9, 30 and 15, and a missing part counts
// as 0. The result is in the client's own time zone.
int64_t LocalTime(const std::string& date, const std::string& time) {
  auto part = [](const std::string& text, size_t at, size_t n) {
    return at < text.size() ? std::atoi(text.substr(at, n).c_str()) : 0;
  };
  std::tm t{};
  t.tm_year = part(date, 0, 4) - 1900;
  t.tm_mon = part(date, 4, 2) - 1;
  t.tm_mday = part(date, 6, 2);
  t.tm_hour = part(time, 0, 2);
  t.tm_min = part(time, 2, 2);
  t.tm_sec = part(time, 4, 2);
  // Lets mktime work out whether summer time applied at that moment.
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

// Needs at least five fields, which ParseVerList ensures. The path is kept twice: as listed, for
// asking the server, and with backslashes, for local use. "bin/x/a.dll" becomes "bin\x\a.dll" with
// the folder "bin\x"; a file at the top has an empty folder.
VerRecord MakeRecord(const std::vector<std::string>& f) {
  VerRecord r;
  r.install = strcasecmp(f[0].c_str(), "T") == 0 ? 1 : 0;
  r.time = LocalTime(f[1], f[2]);
  r.listedPath = f[3];
  r.localPath = f[3];
  for (char& c : r.localPath)
    if (c == '/') c = '\\';
  const size_t slash = r.localPath.rfind('\\');
  if (slash != std::string::npos) r.folder = r.localPath.substr(0, slash);
  // Sizes are 64-bit; what is not a decimal number is refused later.
  r.size = AllDigits(f[4]) && f[4].size() <= 18 ? std::strtoll(f[4].c_str(), nullptr, 10) : -1;
  return r;
}

}  // namespace

// Reads the list character by character. A "|" closes a field, and a line end drops what has been
// gathered, so text after the last "|" is ignored. Records are appended, and those found before a
// failure stay in the vector; the caller has to go by the result.
ParseResult ParseVerList(const std::string& text, std::vector<VerRecord>& records) {
  if (text.size() > kMaxListBytes) return ParseResult::kTooLong;
  enum { kNormal, kLineComment, kBlockComment } state = kNormal;
  std::vector<std::string> fields;
  std::string token;
  // The vector may already hold records, so success and the digest are judged by what this call
  // added.
  const size_t before = records.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The NUL stands in at the end of the text, so looking one character ahead stays in range.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (state == kLineComment) {
      if (c == '\n') {
        // The line comment swallows its own line end, so the clean-up for a new line has to happen
        // here too.
        state = kNormal;
        fields.clear();
        token.clear();
      }
      continue;
    }
    if (state == kBlockComment) {
      // Skips the "/" as well, so it does not start another comment. Fields gathered before a
      // block comment are kept, even across lines.
      if (c == '*' && next == '/') state = kNormal, ++i;
      continue;
    }
    if (c == '/' && next == '/') {
      state = kLineComment;
      ++i;
    } else if (c == '#') {
      state = kLineComment;
    } else if (c == '/' && next == '*') {
      state = kBlockComment;
      ++i;
    } else if (c == '\n') {
      fields.clear();
      token.clear();
    } else if (c == '|') {
      const std::string value = Trim(token);
      token.clear();
      if (value.size() > kMaxToken) return ParseResult::kLongToken;
      if (fields.size() < 6) fields.push_back(value);
      // The record is made at the fifth field and gets its digest from the sixth. A line with just
      // five leaves the digest empty, and RefuseRecord then rejects it.
      if (fields.size() == 5 && !fields[4].empty()) {
        records.push_back(MakeRecord(fields));
      } else if (fields.size() == 6 && records.size() > before) {
        records.back().digest = value;
      }
    } else {
      token += c;
      if (token.size() > kMaxListBytes) return ParseResult::kLongToken;
    }
  }
  return records.size() > before ? ParseResult::kRecords : ParseResult::kNoRecord;
}

// Returns the reason for refusal, or an empty string for a sound record. The wording matters:
// VerUpdate looks for "path" in it to choose the error box, so a new path check must use that
// word.
std::string RefuseRecord(const VerRecord& r) {
  const std::string& p = r.localPath;
  if (p.empty()) return "empty path";
  if (p[0] == '\\') return "absolute path";
  if (p.find(':') != std::string::npos) return "drive in the path";
  size_t at = 0;
  while (at <= p.size()) {
    const size_t end = std::min(p.find('\\', at), p.size());
    const std::string part = p.substr(at, end - at);
    // Slashes are backslashes by now, so one separator is enough to split on. An empty part
    // catches "a\\b" and a closing backslash, and ".." would climb out of the client folder.
    if (part.empty() || part == "." || part == "..") return "\"" + part + "\" in the path";
    for (unsigned char ch : part)
      if (ch < 0x20) return "control character in the path";
    at = end + 1;
  }
  if (r.size < 0) return "size";
  // SHA-256 has 32 bytes, written as 64 hex digits. A digest is required, as WriteVerDownFile
  // compares each download with it.
  if (r.digest.size() != 64) return "missing digest";
  for (char ch : r.digest)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return "digest";
  return "";
}

// A file counts as current when its size matches and its time is within 10 s of the listed one: 10
// s apart is kept, 11 s is fetched. This relies on CommitDownloads giving files the listed time.
bool NeedsDownload(const VerRecord& r, const std::string& clientFolder) {
  struct stat st {};
  if (::stat(platform::NativePath(clientFolder + r.localPath).c_str(), &st) != 0) return true;
  if (static_cast<int64_t>(st.st_size) != r.size) return true;
  const int64_t difference = static_cast<int64_t>(st.st_mtime) - r.time;
  return difference > 10 || difference < -10;
}

// Turns the record's time back into local date and time, the reverse of LocalTime, and writes the
// five leading fields without the digest.
std::string ListFileLine(const VerRecord& r) {
  std::tm t{};
  const std::time_t when = static_cast<std::time_t>(r.time);
  localtime_r(&when, &t);
  char line[1024];
  std::snprintf(line, sizeof line, "%s | %.02d%.02d%.02d | %.02d%.02d%.02d | %s | %lld |\r\n", r.install ? "T" : "F",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, r.localPath.c_str(),
                static_cast<long long>(r.size));
  return line;
}

std::string UpdaterCommandLine(const std::string& downloadFolder, const std::string& clientExecutable,
                               const std::string& loginId) {
  // Folder "up\", program "c.exe" and user "u" give "|up\|c.exe|u||". The password is not part of
  // it, since arguments can show in process lists; RunUpmover passes it on standard input.
  return "|" + downloadFolder + "|" + clientExecutable + "|" + loginId + "||";
}

}  // namespace update

namespace {

namespace fs = std::filesystem;
using update::VerRecord;

std::string ClientFolder() { return std::string(static_cast<const char*>(GetCurrentPath())); }
std::string Setting(const char* key) { return static_cast<const char*>(GetCfgValue("VerUpdate", key, "")); }
std::string Native(const std::string& path) { return platform::NativePath(path); }

// SHA-256 of a file as 64 lower-case hex digits; empty when it cannot be read.
std::string FileDigest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
    // Freeing a null context is allowed, so one branch covers both failures.
    EVP_MD_CTX_free(ctx);
    return "";
  }
  // A short last read fails but still delivers bytes, hence the gcount test in the loop: 70000
  // bytes are hashed as 65536 and then 4464.
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) EVP_DigestUpdate(ctx, chunk, static_cast<size_t>(in.gcount()));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  // The high half of each byte comes first, so 0xAF is written "af".
  for (unsigned i = 0; i < length; ++i) text += hex[digest[i] >> 4], text += hex[digest[i] & 15];
  return text;
}

// Whether `path` (native) stays inside `folder` (native) once the links of
// its existing part are followed.
bool StaysInside(const std::string& path, const std::string& folder) {
  std::error_code error;
  // Both paths are resolved first and then compared part by part, so "/app2" does not pass as
  // lying inside "/app", as it would in a plain prefix test.
  const fs::path base = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path full = fs::weakly_canonical(path, error);
  if (error) return false;
  auto b = base.begin(), f = full.begin();
  for (; b != base.end(); ++b, ++f) {
    // A closing separator on the folder makes an empty last part, which has no counterpart in the
    // path.
    if (b->empty()) continue;
    if (f == full.end() || *b != *f) return false;
  }
  return true;
}

std::string SystemErrorText(int error) { return std::strerror(error); }

}  // namespace

// Puts the state that the phases of VerUpdate share back to the start. MakeVerDownList and the
// page handling only add to it, so a second update without this would mix in the first one's
// entries.
void CManager::ResetVersionUpdate() {
  DiscardDownloads();
  verList_.clear();
  downList_.clear();
  downPos_ = 0;
  listText_.clear();
  fileBytes_ = totalBytes_ = 0;
  updaterFiles_ = false;
}

// Takes back what has not been put in place: the open part file, the finished ones, then the
// folders. That order is needed because a folder can be removed only when empty; one that already
// holds a committed file therefore stays.
void CManager::DiscardDownloads() {
  if (partFile_) std::fclose(partFile_), partFile_ = nullptr;
  std::error_code ignored;
  for (const Part& part : parts_) fs::remove(part.part, ignored);
  if (!partPath_.empty()) fs::remove(partPath_, ignored);
  partPath_.clear();
  parts_.clear();
  // Folders made for the update, deepest first, while they are empty.
  for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) fs::remove(*it, ignored);
  createdFolders_.clear();
}

void CManager::RefuseUpdate(const char* key, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Passed as an argument, not as the format, because the text can contain a listed path with
  // percent signs.
  CIM_LOG(3, "%s", text);
  // The clean-up and the reset of the login form come before the box, so they are done by the time
  // the user is told.
  DiscardDownloads();
  SetLoginMessage("%s", "");
  EnableLoginButton(1);
  closeMessage_ = 0;
  CloseSocket();
  ShowBox(key, nullptr, text::kLogin, 16, true);
}

// Runs the update as phases: 1 asks for the list, 2 gathers its pages, 3 asks for the next file
// and 4 takes that file's pages. Phases 2 and 4 call 3 themselves, with null arguments it does not
// use. A 0 is not always a failure: phase 4 also returns it while more pages are to come.
int CManager::VerUpdate(int phase, TRHeader* h, const char* body) {
  switch (phase) {
    case 1: {
      CIM_LOG(0, "%s", std::string(78, '-').c_str());
      CIM_LOG(0, "Download Start : Version List File");
      // A new update starts from a fresh list: what a refused one left
      // behind is never fetched again.
      ResetVersionUpdate();
      TRHeader request;
      FillRequestHeader(request, 311, 1, 0, 0);
      if (SendPacket(&request, kHeaderSize) < 1) {
        CIM_LOG(3, "Packet sending fail !!!");
        return 0;
      }
      return 1;
    }
    case 2: {
      // Tested before appending, so the gathered text cannot grow beyond the limit however many
      // pages arrive.
      if (listText_.size() + static_cast<size_t>(h->nDataLen) > update::kMaxListBytes) {
        FailAttempt("Invalid Version List : too long( %d )", static_cast<int>(listText_.size()) + h->nDataLen);
        return 0;
      }
      listText_.append(body, static_cast<size_t>(h->nDataLen));
      if (h->nCurPage < h->nTotPage) {
        CIM_LOG(0, "Version List downloading : Size( %d byte ), CurPage( %d page ), TotPage( %d page )",
                static_cast<int>(listText_.size()), h->nCurPage, h->nTotPage);
        return 1;
      }
      const update::ParseResult parsed = update::ParseVerList(listText_, verList_);
      if (parsed != update::ParseResult::kRecords) {
        FailAttempt("Invalid Version List : Parsing fail. ( %d )", static_cast<int>(parsed));
        return 0;
      }
      // Every record must be sound before anything is fetched.
      for (const VerRecord& r : verList_) {
        const std::string why = update::RefuseRecord(r);
        if (why.empty()) continue;
        RefuseUpdate(why.find("path") != std::string::npos ? "ERR_9602" : "ERR_9601",
                     "Invalid Version List : %s ( %s )", why.c_str(), r.listedPath.c_str());
        return 0;
      }
      CIM_LOG(0, "Version List Element Count : %d line", static_cast<int>(verList_.size()));
      // With nothing to fetch the login goes on at once, and the list files stay as they are.
      if (MakeVerDownList() > 0) return VerUpdate(3, nullptr, nullptr);
      CIM_LOG(0, "Complete Version Update !!!");
      return FinishVersionCheck();
    }
    case 3: {
      if (downPos_ >= static_cast<int>(downList_.size())) {
        CIM_LOG(3, "Invalid Function Call : DownFilePos( %d ), DownListCount( %d )", downPos_,
                static_cast<int>(downList_.size()));
        return 0;
      }
      // The server is asked with the path exactly as it listed it, not the local form. It follows
      // the header without a closing NUL, so its length goes into the header call.
      const VerRecord& r = downList_[static_cast<size_t>(downPos_)];
      std::vector<char> packet(kHeaderSize + r.listedPath.size(), 0);
      auto* request = reinterpret_cast<TRHeader*>(packet.data());
      FillRequestHeader(*request, 312, 1, 0, static_cast<int>(r.listedPath.size()));
      std::memcpy(packet.data() + kHeaderSize, r.listedPath.data(), r.listedPath.size());
      CIM_LOG(0, "%s", std::string(78, '-').c_str());
      CIM_LOG(0, "Download Start : File( %s, %lld byte ), Step( %d / %d )", r.listedPath.c_str(),
              static_cast<long long>(r.size), downPos_ + 1, static_cast<int>(downList_.size()));
      if (SendPacket(packet.data(), static_cast<int>(packet.size())) < 1) {
        CIM_LOG(3, "Packet sending fail !!!");
        return 0;
      }
      return 1;
    }
    case 4: {
      if (downPos_ >= static_cast<int>(downList_.size())) {
        CIM_LOG(3, "Invalid Function Call : DownFilePos( %d ), DownListCount( %d )", downPos_,
                static_cast<int>(downList_.size()));
        return 0;
      }
      // Counted before the write, because WriteVerDownFile compares the total with the listed size
      // on the last page.
      fileBytes_ += h->nDataLen;
      totalBytes_ += h->nDataLen;
      const VerRecord& r = downList_[static_cast<size_t>(downPos_)];
      const int written = WriteVerDownFile(h, body, r);
      // Multiplied before dividing, so 3000 of 12000 gives 25. An empty file is shown as 100,
      // which avoids dividing by zero.
      const int percent = r.size > 0 ? static_cast<int>(fileBytes_ * 100 / r.size) : 100;
      // A negative result has already been reported and cleaned up, 0 waits for the next page, and
      // 1 means the file is complete and verified.
      if (written < 0) return 0;
      if (written == 0) {
        CIM_LOG(0, "Downloading...: File( %s , %lld / %lld Byte , %d %% )", r.listedPath.c_str(),
                static_cast<long long>(fileBytes_), static_cast<long long>(r.size), percent);
        return 0;
      }
      SetLoginMessage("Downloading... (%d/%d)", downPos_, static_cast<int>(downList_.size()));
      CIM_LOG(0, "Download End : File( %s , %lld / %lld Byte , %d %% )", r.listedPath.c_str(),
              static_cast<long long>(fileBytes_), static_cast<long long>(r.size), percent);
      ++downPos_;
      fileBytes_ = 0;
      if (downPos_ < static_cast<int>(downList_.size())) return VerUpdate(3, nullptr, nullptr);
      SetLoginMessage("Complete Downloading !!! : %d Files", downPos_);
      CIM_LOG(0, "Complete Downloading !!! : %d Files, %lld Byte\n", downPos_, static_cast<long long>(totalBytes_));
      // Reached after the last file has been verified, so a bad download leaves the installed
      // files untouched.
      if (!CommitDownloads()) return 0;
      WriteListFile();
      // Staged files still have to be moved by the updater, so the login ends there; otherwise it
      // continues in this run.
      if (updaterFiles_) {
        CIM_LOG(1, "Execute Upmover.exe");
        RunUpmover();
      } else {
        CIM_LOG(1, "Complete Version Update !!!");
        FinishVersionCheck();
      }
      return 1;
    }
    default: return 0;
  }
}

// Keeps the list's order, which is the order of download. One file marked for the updater is
// enough to have Upmover started at the end.
int CManager::MakeVerDownList() {
  if (verList_.empty()) {
    CIM_LOG(0, "Version List Element Count : %d line", 0);
    return 0;
  }
  const std::string client = ClientFolder();
  for (const VerRecord& r : verList_) {
    if (!update::NeedsDownload(r, client)) continue;
    downList_.push_back(r);
    if (r.install == 1) updaterFiles_ = true;
  }
  CIM_LOG(0, "Version Down List Element Count : %d line", static_cast<int>(downList_.size()));
  return static_cast<int>(downList_.size());
}

int CManager::WriteListFile() {
  const std::string client = ClientFolder();
  const std::string names[3] = {client + Setting("VerFileList"), client + Setting("VerDownList"),
                                client + Setting("VerUpdaterList")};
  // The first file gets the list as received, the second a line for each download, the third those
  // for the updater. An empty text is written too, so entries of an earlier update do not remain.
  std::string texts[3] = {listText_, {}, {}};
  for (const VerRecord& r : downList_) {
    const std::string line = update::ListFileLine(r);
    texts[1] += line;
    if (r.install == 1) texts[2] += line;
  }
  // Each list is replaced whole: a crash leaves the old list or the new one.
  for (int i = 0; i < 3; ++i) {
    if (!platform::ReplaceFileContents(Native(names[i]), texts[i], 0644)) {
      CIM_LOG(3, "File Open fail !!! : File( %s )", names[i].c_str());
      ShowBox("", SystemErrorText(errno).c_str(), "", 16, true);
      break;
    }
  }
  return 1;
}

// Takes one page of a file. Returns 0 while pages are missing, 1 when the file is verified and
// noted for CommitDownloads, and -1 after a failure.
int CManager::WriteVerDownFile(TRHeader* h, const char* body, const VerRecord& r) {
  const std::string client = ClientFolder();
  // Files for the updater go to its staging folder, under the same relative path.
  const std::string staging = r.install == 1 ? Setting("VerUpdaterFileDir") + "\\" : "";
  // No open part file means this is the first page, so the byte count starts again here.
  if (!partFile_) {
    fileBytes_ = h->nDataLen;
    const std::string folder = Native(client + staging + r.folder);
    const std::string target = Native(client + staging + r.localPath);
    // RefuseRecord looks at the text of the path alone; this also catches a link on disk that
    // leads elsewhere. It comes before any folder is made.
    if (!StaysInside(target, Native(client))) {
      RefuseUpdate("ERR_9602", "Invalid Version List : leaves the client folder ( %s )", r.listedPath.c_str());
      return -1;
    }
    // The folders still missing, outermost first, so a refusal can take them away.
    std::vector<std::string> missing;
    // Climbs until a folder exists: with "a" present, "a/b/c" gives "a/b" and then "a/b/c". The
    // root is its own parent, which needs the extra stop.
    for (fs::path p = folder; !p.empty() && !fs::exists(p); p = p.parent_path()) {
      missing.insert(missing.begin(), p.string());
      if (p == p.parent_path()) break;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    // Noted even if creating them failed half-way, so DiscardDownloads can remove those that were
    // made.
    createdFolders_.insert(createdFolders_.end(), missing.begin(), missing.end());
    // Written beside its target, so the later rename stays in one folder and the old file remains
    // in use until then.
    partPath_ = target + ".part";
    partFile_ = error ? nullptr : std::fopen(partPath_.c_str(), "wb");
    if (!partFile_) {
      const int saved = errno;
      CIM_LOG(3, "File Open fail !!! : %s", target.c_str());
      DiscardDownloads();
      ShowBox("", SystemErrorText(saved).c_str(), "", 16, true);
      if (login_) login_->End(2);
      return -1;
    }
  }
  if (h->nDataLen > 0 && std::fwrite(body, 1, static_cast<size_t>(h->nDataLen), partFile_) != static_cast<size_t>(h->nDataLen)) {
    // Saved at once, since logging and cleaning up make system calls that can change errno.
    const int saved = errno;
    CIM_LOG(3, "File write fail !!! : %s", partPath_.c_str());
    DiscardDownloads();
    ShowBox("", SystemErrorText(saved).c_str(), "", 16, true);
    if (login_) login_->End(2);
    return -1;
  }
  if (h->nCurPage < h->nTotPage) return 0;
  // Closing writes out the buffered rest, so a full disk may show up only here.
  const bool closed = std::fclose(partFile_) == 0;
  partFile_ = nullptr;
  if (!closed || fileBytes_ != r.size) {
    char text[1024];
    std::snprintf(text, sizeof text, "Download File Size Invalid !!! : (%s) FileSize( %lld ), DownFileSize( %lld )",
                  r.localPath.c_str(), static_cast<long long>(r.size), static_cast<long long>(fileBytes_));
    CIM_LOG(3, "%s", text);
    DiscardDownloads();
    ShowBox("", text, "", 16, true);
    if (login_) login_->End(2);
    return -1;
  }
  // Read back from the closed file, so it covers what reached the file, not just what was
  // received. The comparison ignores case because the list may use capital hex digits.
  const std::string digest = FileDigest(partPath_);
  if (strcasecmp(digest.c_str(), r.digest.c_str()) != 0) {
    RefuseUpdate("ERR_9601", "Download File Digest Invalid !!! : (%s)", r.localPath.c_str());
    return -1;
  }
  // The mode of the file it replaces (of the installed one for a staged
  // file); a new file is readable, the updater itself also executable.
  Part part{partPath_, partPath_.substr(0, partPath_.size() - 5), r.time, 0644};
  struct stat st {};
  if (::stat(Native(client + r.localPath).c_str(), &st) == 0 && S_ISREG(st.st_mode)) part.mode = st.st_mode & 07777;
  // Adds the bits to the mode found, so 0600 and 0644 both become 0755.
  if (strcasecmp(r.localPath.c_str(), Setting("VerUpdater").c_str()) == 0) part.mode |= 0755;
  parts_.push_back(part);
  // The file now belongs to parts_, so the next download can start with an empty name.
  partPath_.clear();
  return 1;
}

// Mode and time are set on the part file before the rename, so the target appears complete in one
// step. If a rename fails, files already renamed stay in place and the remaining parts are
// deleted.
int CManager::CommitDownloads() {
  for (const Part& part : parts_) {
    ::chmod(part.part.c_str(), static_cast<mode_t>(part.mode));
    const timespec times[2] = {{static_cast<time_t>(part.time), 0}, {static_cast<time_t>(part.time), 0}};
    ::utimensat(AT_FDCWD, part.part.c_str(), times, 0);
    if (::rename(part.part.c_str(), part.target.c_str()) != 0) {
      const int saved = errno;
      CIM_LOG(3, "File replace fail !!! : %s (%s)", part.target.c_str(), SystemErrorText(saved).c_str());
      DiscardDownloads();
      ShowBox("", SystemErrorText(saved).c_str(), "", 16, true);
      if (login_) login_->End(2);
      return 0;
    }
  }
  // From here a later DiscardDownloads must not touch these files or their folders.
  parts_.clear();
  createdFolders_.clear();
  return 1;
}

// Starts the updater and ends this login. If it cannot start, the connection is closed and the
// login form is made usable again.
int CManager::RunUpmover() {
  const std::string client = ClientFolder();
  const std::string program = Native(client + Setting("VerUpdater"));
  char executable[1024] = {};
  Get_ProcPath(executable);
  // Room for 8 and 16 characters, each with its closing NUL.
  char id[9] = {}, password[17] = {};
  GetLoginInput(id, password);
  const std::string argument =
      update::UpdaterCommandLine(client + Setting("VerUpdaterFileDir") + "\\", executable, id);
  platform::SpawnFault fault = platform::SpawnFault::kNone;
  const pid_t child = platform::SpawnWithStdin(program, {argument}, password, &fault);
  // Cleared as soon as the child has been given it, on the failing path as well.
  std::memset(password, 0, sizeof password);
  if (child < 0) {
    CIM_LOG(3, "Upmover start fail !!! : %s ( %d )", program.c_str(), static_cast<int>(fault));
    SetLoginMessage("%s", "");
    EnableLoginButton(1);
    closeMessage_ = 0;
    CloseSocket();
    ShowBox("ERR_9603", nullptr, text::kLogin, 16, true);
    return 0;
  }
  // The child's exit status must be collected, or it would remain as a zombie while this process
  // runs.
  platform::ReapInBackground(child);
  if (login_) login_->End(2);
  return 1;
}

namespace steps {

void RemoveFolderTree(const std::string& folder) {
  std::error_code error;
  const std::string path = Native(folder);
  // The status of the path itself is taken, not that of a link's target, so a link in place of the
  // folder is left alone and nothing behind it is deleted.
  if (!fs::is_directory(fs::symlink_status(path, error))) return;
  fs::remove_all(path, error);
}

void CheckNewUpmover() {
  const std::string client = ClientFolder();
  const std::string updater = Setting("VerUpdater"), folder = Setting("VerUpdaterFileDir");
  // Must stay first: with an empty folder name, the removal at the end would be given the client
  // folder itself.
  if (updater.empty() || folder.empty()) return;
  const std::string staged = client + folder + "\\" + updater, installed = client + updater;
  std::error_code error;
  if (fs::is_regular_file(fs::symlink_status(Native(staged), error))) {
    CIM_LOG(1, "find new version updater. move file(%s, %s)", staged.c_str(), installed.c_str());
    // The 1 is the flag for replacing an existing file; without it the move would fail while an
    // older updater is installed.
    if (!MoveFileExt(staged.c_str(), installed.c_str(), 1))
      CIM_LOG(3, "file move fail.(%s)", SystemErrorText(errno).c_str());
    else
      ::chmod(Native(installed).c_str(), 0755);
  }
  // Done whether or not a new updater was found, so leftovers of an earlier update are not taken
  // for new files.
  RemoveFolderTree(client + folder);
}

}  // namespace steps

}  // namespace zb_cim
