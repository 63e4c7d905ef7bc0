// The version list and the files of an update, served by tradepeer.
//
// The list holds one line per file: flag, date, time, path, size and the
// SHA-256 of the contents, each closed by "|", below a few comment lines.
// A file's date and time are its modification time as the machine's local
// clock reads it: the client compares them with its own files' times in
// its local zone (on a Japanese PC that is Japan time, the peer's clock).
// With --update-dir the files are that folder's (its "usr" and "logs"
// folders left out, as the client's user data are never part of an
// update), read once at start; otherwise three files made from the seed.
// Switches ("set update_<name> <value>"):
//   update_stage <path>        the file is listed with flag "T"
//   update_list empty|long|longtoken|off   a list without records, over
//                              102400 bytes, or with a token over 259
//   update_badsize <path>      the file is sent one byte short
//   update_baddigest <path>    the list carries another digest for it
//   update_nodigest <path>     the list line has no sixth field
//   update_path dotdot|absolute|drive|off  a line with such a path is added
//   update_pages <n>           files are sent in n pages (list: 2 pages)
// Lines: "UPDATE LIST <records>", "UPDATE FILE <path> <bytes>".
#include "Update.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

namespace tradepeer::update {
namespace {

namespace fs = std::filesystem;

struct File {
  std::string path;  // listed, with "/"
  std::string contents;
  std::time_t time = 0;
};

struct Switches {
  std::set<std::string> staged, badSize, badDigest, noDigest;
  std::string list, path;
  int pages = 1;
};

std::mutex g_lock;
Switches g_sw;
std::vector<File> g_files;
std::string g_folder;
CoreServices g_core;

std::string Sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) text += hex[digest[i] >> 4], text += hex[digest[i] & 15];
  return text;
}

std::string Line(const std::string& flag, std::time_t time, const std::string& path, long long size,
                 const std::string& digest, bool withDigest) {
  std::tm t{};
  localtime_r(&time, &t);
  char head[64];
  std::snprintf(head, sizeof head, "%s|%04d%02d%02d|%02d%02d%02d|", flag.c_str(), t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string line = head + path + "| " + std::to_string(size) + " |";
  if (withDigest) line += digest + "|";
  return line + "\r\n";
}

std::string ListText(size_t* records) {
  std::lock_guard<std::mutex> guard(g_lock);
  std::string text = "// tradepeer version list\r\n# flag|date|time|path|size|sha-256|\r\n/* one line\r\n per file */\r\n";
  *records = 0;
  if (g_sw.list == "empty") return text + "# nothing to update\r\n";
  for (const File& f : g_files) {
    std::string digest = Sha256(f.contents);
    if (g_sw.badDigest.count(f.path)) digest = Sha256(f.contents + "x");
    text += Line(g_sw.staged.count(f.path) ? "t" : "F", f.time, f.path, static_cast<long long>(f.contents.size()), digest,
                 !g_sw.noDigest.count(f.path));
    ++*records;
  }
  const std::time_t now = std::time(nullptr);
  if (g_sw.path == "dotdot") text += Line("F", now, "data/../../outside.txt", 1, Sha256("x"), true);
  if (g_sw.path == "absolute") text += Line("F", now, "/tmp/outside.txt", 1, Sha256("x"), true);
  if (g_sw.path == "drive") text += Line("F", now, "C:\\outside.txt", 1, Sha256("x"), true);
  if (g_sw.list == "longtoken") text += Line("F", now, std::string(300, 'a'), 1, Sha256("x"), true);
  if (g_sw.list == "long") while (text.size() <= 102400) text += "# padding of an over-long list ......................\r\n";
  if (!g_sw.path.empty() || g_sw.list == "longtoken") ++*records;
  return text;
}

void ReadFolder(const fs::path& root) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path relative = fs::relative(it->path(), root, error);
    const std::string first = relative.begin() != relative.end() ? relative.begin()->string() : "";
    if (it->is_directory() && (first == "usr" || first == "logs")) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->is_symlink()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    File f;
    f.path = relative.generic_string();
    f.contents.assign(std::istreambuf_iterator<char>(in), {});
    struct stat st {};
    if (::stat(it->path().c_str(), &st) == 0) f.time = st.st_mtime;
    g_files.push_back(f);
  }
}

void MakeSeedFiles(unsigned seed) {
  // Made at 10:00 on 1 December 2026 on the broker's clock, Japan time
  // (UTC+9), as every stamp of the peer is.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 1;
  t.tm_hour = 10;
  const std::time_t when = timegm(&t) - 9 * 3600;
  g_files.push_back({"update/readme.txt", "tradepeer update, seed " + std::to_string(seed) + "\r\n", when});
  std::string table = "symbol,digits\r\n";
  for (unsigned i = 0; i < 40; ++i) table += "S" + std::to_string(seed + i) + "," + std::to_string(i % 6) + "\r\n";
  g_files.push_back({"update/data/table.csv", table, when});
  g_files.push_back({"update/empty.dat", "", when});
}

}  // namespace

bool TakeOption(const std::string& name, const std::string& value) {
  if (name != "--update-dir") return false;
  g_folder = value;
  return true;
}

void Start(unsigned seed, const CoreServices& core) {
  g_core = core;
  std::lock_guard<std::mutex> guard(g_lock);
  g_files.clear();
  if (!g_folder.empty())
    ReadFolder(g_folder);
  else
    MakeSeedFiles(seed);
}

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 2 || w[1].rfind("update_", 0) != 0) return false;
  const std::string& name = w[1];
  const std::string value = w.size() > 2 ? w[2] : "";
  std::lock_guard<std::mutex> guard(g_lock);
  auto toggle = [&](std::set<std::string>& set) {
    if (value == "off") set.clear();
    else set.insert(value);
  };
  if (name == "update_stage") toggle(g_sw.staged);
  else if (name == "update_badsize") toggle(g_sw.badSize);
  else if (name == "update_baddigest") toggle(g_sw.badDigest);
  else if (name == "update_nodigest") toggle(g_sw.noDigest);
  else if (name == "update_list") g_sw.list = value == "off" ? "" : value;
  else if (name == "update_path") g_sw.path = value == "off" ? "" : value;
  else if (name == "update_pages") g_sw.pages = std::max(1, std::atoi(value.c_str()));
  else return false;
  return true;
}

bool Answer(int code, const std::string& body, std::vector<PartReply>& replies) {
  if (code != 311 && code != 312) return false;
  if (code == 311) {
    size_t records = 0;
    const std::string text = ListText(&records);
    g_core.say("UPDATE LIST " + std::to_string(records));
    const size_t half = (text.size() + 1) / 2;
    for (int page = 1; page <= 2; ++page) {
      PartReply r;
      r.code = 311;
      r.page = page;
      r.pages = 2;
      r.body = text.substr(page == 1 ? 0 : half, page == 1 ? half : std::string::npos);
      replies.push_back(r);
    }
    return true;
  }
  std::string contents;
  int pages = 1;
  bool found = false;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    for (const File& f : g_files)
      if (f.path == body) contents = f.contents, found = true;
    if (g_sw.badSize.count(body) && !contents.empty()) contents.pop_back();
    pages = g_sw.pages;
  }
  g_core.say("UPDATE FILE " + body + " " + (found ? std::to_string(contents.size()) : "missing"));
  if (!found) {
    PartReply r;
    r.code = 312;
    r.errNo = 150;
    replies.push_back(r);
    return true;
  }
  const size_t step = (contents.size() + static_cast<size_t>(pages) - 1) / static_cast<size_t>(pages);
  for (int page = 1; page <= pages; ++page) {
    PartReply r;
    r.code = 312;
    r.page = page;
    r.pages = pages;
    const size_t at = std::min(contents.size(), step * static_cast<size_t>(page - 1));
    r.body = contents.substr(at, step);
    replies.push_back(r);
  }
  return true;
}

}  // namespace tradepeer::update
