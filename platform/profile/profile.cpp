// Profile files: parsed into lines on every call, changed line by line and
// written back whole.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"
#include "platform/profile_batch.h"
#include "platform/sjis_bytes.h"

namespace {

// A line starting with '[' is a section even without its ']'. Blank and comment lines are kOther,
// and what remains is a key, with or without '='.
enum class Kind { kOther, kSection, kKey };

// One line of the file: its bytes as read (without the line end) and, for
// a section or a key, the trimmed name and the value as written.
struct Line {
  // JoinLines writes back `text` and `end`; name and value serve lookups, so a line keeps its odd
  // spacing until ApplyWrite replaces it.
  std::string text;
  std::string end;  // "\r\n", "\n" or "" for a last line without one
  Kind kind = Kind::kOther;
  std::string name;
  std::string value;
  // Tells "Empty=" from "Bare", whose values are both empty; the section listing needs the
  // difference.
  bool assigned = false;  // a key line with '='
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result points into the bytes behind `s` and must not outlive them. A trailing '\r' goes too,
// since a last line without '\n' can still carry one.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

Line ParseLine(std::string text, std::string end) {
  Line line;
  line.text = std::move(text);
  line.end = std::move(end);
  std::string_view t = Trim(line.text);
  if (t.empty() || t.front() == ';') return line;
  if (t.front() == '[') {
    size_t close = t.find(']');
    line.kind = Kind::kSection;
    // "[ other ]" has its ']' at 8, so the 7 bytes from 1 are trimmed to "other". Without a ']'
    // the name runs to the end of the line.
    line.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return line;
  }
  // The first '=' splits the line: "a=b=c" is the key "a" with the value "b=c".
  size_t eq = t.find('=');
  line.kind = Kind::kKey;
  line.name = Trim(t.substr(0, eq));
  line.assigned = eq != std::string_view::npos;
  if (line.assigned) line.value = Trim(t.substr(eq + 1));
  return line;
}

std::vector<Line> ParseText(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(ParseLine(text.substr(start), ""));
      break;
    }
    // In "k=v\r\n" the '\n' is at 4, and subtracting 1 for the '\r' leaves the 3 bytes of "k=v".
    // The nl > start test keeps the look back from leaving the text when it begins with '\n'.
    bool cr = nl > start && text[nl - 1] == '\r';
    lines.push_back(ParseLine(text.substr(start, nl - start - cr), cr ? "\r\n" : "\n"));
    start = nl + 1;
  }
  return lines;
}

// Undoes ParseText: unchanged lines join to the same bytes that were read.
std::string JoinLines(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.text + l.end;
  return out;
}

bool ReadFd(int fd, std::string& text) {
  text.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buf, static_cast<size_t>(n));
  }
}

std::string FilePath(const char* file) { return platform::NativePath(file ? std::string(file) : platform::WinIniPath()); }

// The file's lines, or none when it cannot be read (a missing file reads
// as an empty one).
std::vector<Line> ReadLines(const char* file) {
  int fd = ::open(FilePath(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  bool ok = ReadFd(fd, text);
  ::close(fd);
  // A read that fails half way gives no lines rather than the first part of the file.
  return ok ? ParseText(text) : std::vector<Line>{};
}

// Index range [first, last) of the lines after the header of the first
// section named `section`; nullopt when there is none.
struct Range {
  size_t header, first, last;
};
std::optional<Range> FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Kind::kSection || !platform::SameNameIgnoringCase(lines[i].name, section)) continue;
    size_t j = i + 1;
    while (j < lines.size() && lines[j].kind != Kind::kSection) ++j;
    // For the lines "[A]", "x=1", "[B]" the section "a" gives {0, 1, 2}; the last section ends at
    // lines.size().
    return Range{i, i + 1, j};
  }
  return std::nullopt;
}

// The result points into `lines`, so it is good only while that vector lives unchanged.
const Line* FindKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  auto range = FindSection(lines, section);
  if (!range) return nullptr;
  for (size_t i = range->first; i < range->last; ++i)
    if (lines[i].kind == Kind::kKey && platform::SameNameIgnoringCase(lines[i].name, key)) return &lines[i];
  return nullptr;
}

std::string Unquote(const std::string& value) {
  // The size test keeps a lone quote from counting as its own partner.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

DWORD CopyValue(const std::string& text, char* out, DWORD size) {
  if (!out || size == 0) return 0;
  // "abcdef" with size 6 gives min(6, 5) = 5: "abcde" and a NUL are stored and 5 is returned.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

DWORD CopyList(const std::vector<std::string>& items, char* out, DWORD size) {
  if (!out || size == 0) return 0;
  std::string list;
  for (const std::string& s : items) list.append(s).push_back('\0');
  // An empty list is still two NULs, so it needs two bytes like the end of a filled one.
  if (list.empty()) list.push_back('\0');
  list.push_back('\0');
  if (list.size() <= size) {
    std::memcpy(out, list.data(), list.size());
    // "alpha" and "beta" make 6 + 5 + 1 = 12 bytes and return 11; the empty list has 2 bytes and
    // takes off one more to return 0.
    return static_cast<DWORD>(list.size() - 1 - (items.empty() ? 1 : 0));
  }
  // Handled apart because size - 2 would wrap round to a huge unsigned count.
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, list.data(), size - 2);
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

std::string NewLineEnd(const std::vector<Line>& lines) {
  if (lines.empty() || lines.front().end.empty()) return "\r\n";
  return lines.front().end;
}

// Applies the write to `lines`; false when nothing changed.
bool ApplyWrite(std::vector<Line>& lines, const char* section, const char* key, const char* value) {
  const std::string end = NewLineEnd(lines);
  auto range = FindSection(lines, section);
  if (!key) {
    bool changed = false;
    // Sections of the same name further down go as well, or the next one would become the first
    // match and its old keys would show up. Erasing shifts the indexes, hence the new search.
    while (range) {
      lines.erase(lines.begin() + range->header, lines.begin() + range->last);
      changed = true;
      range = FindSection(lines, section);
    }
    return changed;
  }
  if (!value) {
    if (!range) return false;
    size_t before = lines.size();
    // Runs backwards so that erasing a line leaves the indexes still to visit unchanged. Later
    // duplicates in the section go too, or one of them would take the deleted key's place.
    for (size_t i = range->last; i-- > range->first;)
      if (lines[i].kind == Kind::kKey && platform::SameNameIgnoringCase(lines[i].name, key)) lines.erase(lines.begin() + i);
    return lines.size() != before;
  }
  if (!range) {
    // Without this the next line would be glued to an unterminated last one.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
    if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back(ParseLine("", end));
    // New lines pass through ParseLine so that later writes of the same batch find them by name.
    lines.push_back(ParseLine("[" + std::string(section) + "]", end));
    lines.push_back(ParseLine(std::string(key) + "=" + value, end));
    return true;
  }
  // Ends up behind the last line of the section that is not blank, so a new key lands before the
  // blank lines that part it from the next section.
  size_t insertAt = range->first;
  for (size_t i = range->first; i < range->last; ++i) {
    Line& l = lines[i];
    if (l.kind == Kind::kKey && platform::SameNameIgnoringCase(l.name, key)) {
      // Keeps the file's spelling of the key but not the blanks around it: "  Name  = a" becomes
      // "Name=b".
      std::string text = l.name + "=" + value;
      // Writing what is already there counts as no change, which spares WriteProfile the
      // replacement.
      if (text == l.text) return false;
      l = ParseLine(std::move(text), l.end);
      return true;
    }
    if (!Trim(l.text).empty()) insertAt = i + 1;
  }
  if (insertAt > 0 && lines[insertAt - 1].end.empty()) lines[insertAt - 1].end = end;
  lines.insert(lines.begin() + insertAt, ParseLine(std::string(key) + "=" + value, end));
  return true;
}

// Opens and locks the file itself; a writer that renamed a new file over it
// while this one waited leaves a stale inode locked, so the lock is taken
// again on the file now at the path.
int LockCurrentFile(const std::string& path) {
  for (;;) {
    // O_CREAT gives a new file something to lock. A missing folder makes this fail, and with it
    // the write.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat held {}, now {};
    if (!platform::LockFile(fd, LOCK_EX) || ::fstat(fd, &held) != 0) {
      ::close(fd);
      return -1;
    }
    // The descriptor is returned with the lock held, and the caller's close releases it. Differing
    // inode or device numbers mean the path now names another file, so the loop starts over.
    if (::stat(path.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev) return fd;
    ::close(fd);
  }
}

bool ReplaceFile(const std::string& path, int lockedFd, const std::string& text) {
  struct stat st {};
  // The locked file's permission bits are handed on to the replacement, with 0644 if they cannot
  // be read.
  unsigned mode = ::fstat(lockedFd, &st) == 0 ? (st.st_mode & 07777) : 0644;
  return platform::ReplaceFileContents(path, text, mode);
}

// One write call's arguments, kept while a batch gathers them; a null
// key or value is told by its flag.
struct Write {
  std::string section;
  // No key means delete the section and no value means delete the key; an empty value is a real
  // one and writes "key=".
  std::optional<std::string> key;
  std::optional<std::string> value;
};

// Owned copies, because a batch may hold them long after the caller's strings are gone.
std::optional<std::string> Copy(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// Applies the writes in their order to the file under its lock and puts
// the file back once; TRUE when every write applied.
BOOL WriteProfile(const std::string& path, bool winIni, const std::vector<Write>& writes) {
  if (writes.empty()) return TRUE;
  if (winIni && !platform::MakeFolders(platform::UserConfigFolder())) return FALSE;
  struct stat st {};
  bool deleting = true;
  // One write that sets a value is enough to make this false, as the file may then have to be
  // created.
  for (const Write& w : writes) deleting = deleting && (!w.key || !w.value);
  // Must come before LockCurrentFile, which would create the missing file just to delete from it.
  if (deleting && ::stat(path.c_str(), &st) != 0) return errno == ENOENT ? TRUE : FALSE;
  int fd = LockCurrentFile(path);
  if (fd < 0) return FALSE;
  std::string text;
  BOOL result = FALSE;
  if (ReadFd(fd, text)) {
    std::vector<Line> lines = ParseText(text);
    bool changed = false;
    // ApplyWrite stands left of the ||, otherwise the first change would short-circuit the writes
    // after it.
    for (const Write& w : writes)
      changed = ApplyWrite(lines, w.section.c_str(), w.key ? w.key->c_str() : nullptr,
                           w.value ? w.value->c_str() : nullptr) ||
                changed;
    // With nothing changed the file is not replaced and the call still succeeds. The lock is held
    // until the close below, so the next writer starts from this result.
    result = !changed || ReplaceFile(path, fd, JoinLines(lines)) ? TRUE : FALSE;
  }
  // An empty file made only to hold the lock of a failed write goes again.
  if (!result && text.empty() && ::fstat(fd, &st) == 0 && st.st_size == 0) ::unlink(path.c_str());
  ::close(fd);
  return result;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* out,
                               DWORD size, const char* file) {
  std::vector<Line> lines = ReadLines(file);
  if (!section) {
    std::vector<std::string> names;
    for (const Line& l : lines)
      if (l.kind == Kind::kSection) names.push_back(l.name);
    return CopyList(names, out, size);
  }
  if (!key) {
    std::vector<std::string> names;
    if (auto range = FindSection(lines, section))
      for (size_t i = range->first; i < range->last; ++i)
        if (lines[i].kind == Kind::kKey) names.push_back(lines[i].name);
    return CopyList(names, out, size);
  }
  // A key that is there with an empty value yields "", not the default.
  if (const Line* l = FindKey(lines, section, key)) return CopyValue(Unquote(l->value), out, size);
  std::string_view def = defaultValue ? defaultValue : "";
  while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
  return CopyValue(std::string(def), out, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  const Line* l = nullptr;
  std::vector<Line> lines = ReadLines(file);
  l = FindKey(lines, section, key);
  if (!l || l->value.empty()) return static_cast<UINT>(defaultValue);
  const std::string value = Unquote(l->value);
  const char* p = value.c_str();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Unsigned, so that too many digits wrap modulo 2^32 instead of being undefined: 4294967296
  // reads as 0.
  uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<uint32_t>(*p - '0');
  // "-42abc" stops at 'a' with v = 42 and returns 2^32 - 42 = 4294967254, the bits of -42.
  return negative ? 0u - v : v;
}

DWORD GetPrivateProfileSectionA(const char* section, char* out, DWORD size, const char* file) {
  std::vector<std::string> items;
  std::vector<Line> lines = ReadLines(file);
  if (auto range = section ? FindSection(lines, section) : std::nullopt)
    for (size_t i = range->first; i < range->last; ++i)
      if (lines[i].kind == Kind::kKey)
        items.push_back(lines[i].assigned ? lines[i].name + "=" + lines[i].value : lines[i].name);
  return CopyList(items, out, size);
}

DWORD GetPrivateProfileSectionNamesA(char* out, DWORD size, const char* file) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, out, size, file);
}

struct platform::ProfileBatch::Pending {
  std::string path;
  bool winIni = false;
  std::vector<Write> writes;
  Pending* outer = nullptr;  // the batch this one nests in
  // A committed batch stays in the thread's list until it is destroyed; this flag is what makes
  // CountedWrite pass it over.
  bool open = true;          // gathering, until Commit
};

namespace {
std::atomic<unsigned long long> g_writesEnded{0};
thread_local platform::ProfileBatch::Pending* t_batches = nullptr;  // the innermost batch of this thread

BOOL CountedWrite(const char* section, const char* key, const char* value, const char* file) {
  if (!section) return FALSE;
  const std::string path = FilePath(file);
  // The outermost open batch of the file gathers the write, so that a
  // batch inside another one leaves its writes to the outer one's Commit.
  platform::ProfileBatch::Pending* gathering = nullptr;
  // No break: the walk goes from the innermost batch outwards, so the last match is the outermost.
  for (platform::ProfileBatch::Pending* batch = t_batches; batch; batch = batch->outer)
    if (batch->open && batch->path == path) gathering = batch;
  if (gathering) {
    // TRUE here says that the write was gathered; whether it reaches the file is told by Commit.
    gathering->writes.push_back({section, Copy(key), Copy(value)});
    return TRUE;
  }
  const BOOL result = WriteProfile(path, !file, {{section, Copy(key), Copy(value)}});
  // Counted after WriteProfile returns, so the number moves when the file is already in place;
  // failed writes count too.
  g_writesEnded.fetch_add(1, std::memory_order_release);
  return result;
}
}  // namespace

platform::ProfileBatch::ProfileBatch(const char* file) : pending_(new Pending) {
  // The path is resolved once here, and a later write joins the batch if its own FilePath result
  // is equal.
  pending_->path = FilePath(file);
  pending_->winIni = !file;
  pending_->outer = t_batches;
  t_batches = pending_;
}

platform::ProfileBatch::~ProfileBatch() {
  // Batches end in the reverse order of their start on one thread.
  Pending** link = &t_batches;
  while (*link && *link != pending_) link = &(*link)->outer;
  if (*link) *link = pending_->outer;
  delete pending_;
}

BOOL platform::ProfileBatch::Commit() {
  if (!pending_->open) return TRUE;
  // Closed even if the write below fails, and the swap empties the batch, so a failed Commit is
  // not retried with the old writes.
  pending_->open = false;
  std::vector<Write> writes;
  writes.swap(pending_->writes);
  const BOOL result = WriteProfile(pending_->path, pending_->winIni, writes);
  g_writesEnded.fetch_add(1, std::memory_order_release);
  return result;
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  return CountedWrite(section, key, value, file);
}

DWORD GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* out, DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultValue, out, size, nullptr);
}

UINT GetProfileIntA(const char* section, const char* key, int defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, nullptr);
}

BOOL WriteProfileStringA(const char* section, const char* key, const char* value) {
  return CountedWrite(section, key, value, nullptr);
}

namespace platform {

std::string WinIniPath() { return UserConfigFolder() + "/win.ini"; }

// The acquire pairs with the release of the increments: a thread that sees the new number also
// sees what the writer did before it.
unsigned long long ProfileWritesEnded() { return g_writesEnded.load(std::memory_order_acquire); }

}  // namespace platform
