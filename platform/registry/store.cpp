/*
 * Turns the registry tree into the store file's text and back, and reads that file from disk.
 * ReadStoreText fetches the raw text, Parse cuts it into lines and tab-separated fields and files
 * each value under the key line before it, and Serialize walks the map to produce the same layout
 * again. Escaping keeps tabs and newlines out of the fields, so the splitting can run before any
 * unescaping. Fold and FindSeparator share one rule for Shift-JIS pairs, which decides both which
 * paths are equal and where they divide. No state is kept between calls beyond the Tree the caller
 * holds.
 */
#include "store.h"

#include "platform/path.h"
#include "platform/sjis_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace platform::registry {

namespace {

constexpr const char* kHeader = "QNREG 1";

// '%' is escaped along with the control bytes because a literal "%41" in a name would otherwise
// read back as "A". Bytes from 0x80 up pass unchanged.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

void AppendEscaped(std::string& out, const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (!NeedsEscape(c)) {
      out += static_cast<char>(c);
      continue;
    }
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int hi = -1, lo = -1;
    // Both digits must be present: a '%' too near the end, or followed by anything but two hex
    // digits, is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      hi = HexDigit(text[i + 1]);
      lo = HexDigit(text[i + 2]);
    }
    if (hi < 0 || lo < 0) {
      out += text[i];
      continue;
    }
    out += static_cast<char>(hi * 16 + lo);
    // The decoded byte is not looked at again, so "%2541" becomes "%41" and not "A".
    i += 2;
  }
  return out;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    if (tab == std::string::npos) break;
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  // The rest after the last tab is a field even when empty, so "V\t1\t\t" gives four fields and a
  // nameless value without data passes Parse's count.
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

bool KeyPathFits(const std::string& path) {
  if (path.size() > kMaxKeyPathBytes) return false;
  size_t names = 1;
  for (size_t sep = FindSeparator(path); sep != std::string::npos; sep = FindSeparator(path, sep + 1))
    if (++names > kMaxKeyNames) return false;
  return true;
}

Key& AddKey(Tree& tree, const std::string& path) {
  // Each separator is paired with the next one, which leaves out the root: "R\A\B" adds "R\A" here
  // and the full path below. Entries already present keep the spelling they were first created
  // with.
  for (size_t sep = FindSeparator(path); sep != std::string::npos; sep = FindSeparator(path, sep + 1)) {
    size_t next = FindSeparator(path, sep + 1);
    if (next == std::string::npos) break;
    std::string ancestor = path.substr(0, next);
    auto [it, added] = tree.try_emplace(Fold(ancestor));
    if (added) it->second.path = ancestor;
  }
  auto [it, added] = tree.try_emplace(Fold(path));
  if (added) it->second.path = path;
  return it->second;
}

namespace {

bool ParseType(const std::string& text, uint32_t& type) {
  // Ten characters is the length of 4294967295, the largest type; the range check after the
  // conversion catches ten-digit numbers above it.
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 10);
  if (*end != '\0' || v > 0xFFFFFFFFul) return false;
  type = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

size_t FindSeparator(const std::string& path, size_t from) {
  for (size_t i = from; i < path.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
      continue;
    }
    if (path[i] == '\\') return i;
  }
  return std::string::npos;
}

std::string Fold(const std::string& name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsSjisLeadByte(c)) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Serialize(const Tree& tree) {
  std::string out = kHeader;
  out += '\n';
  for (const auto& [folded, key] : tree) {
    out += "K\t";
    // The path as created is written, not the folded map key, so its upper and lower case survive
    // a reload. A key without values still gets its line.
    AppendEscaped(out, key.path);
    out += '\n';
    for (const Value& v : key.values) {
      out += "V\t" + std::to_string(v.type) + "\t";
      AppendEscaped(out, v.name);
      out += '\t';
      AppendEscaped(out, v.data);
      out += '\n';
    }
  }
  return out;
}

Tree Parse(const std::string& text) {
  Tree tree;
  Key* current = nullptr;
  // The current key's values by folded name: a value given twice keeps its
  // last data, found without a pass over the key's earlier values, so a
  // key of many values reads in time linear in their number.
  std::unordered_map<std::string, size_t> slots;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> f = SplitFields(text.substr(start, end - start));
    start = end + 1;
    if (f.size() == 2 && f[0] == "K" && !f[1].empty()) {
      // A path too long to keep (never written by this store) is skipped
      // with its values.
      std::string path = Unescape(f[1]);
      // The pointer stays good while later keys are added, since a std::map does not move its
      // entries. A null one makes the value lines that follow fall through.
      current = KeyPathFits(path) ? &AddKey(tree, path) : nullptr;
      slots.clear();
      // The text may name a key twice; its earlier values are indexed again so that later lines
      // still replace them.
      if (current)
        for (size_t i = 0; i < current->values.size(); ++i) slots[Fold(current->values[i].name)] = i;
      continue;
    }
    uint32_t type = 0;
    if (f.size() != 4 || f[0] != "V" || !current || !ParseType(f[1], type)) continue;
    Value v{Unescape(f[2]), type, Unescape(f[3])};
    // The current size is the index a new value will get from push_back. A repeated name keeps its
    // first position and takes the later spelling, type and data.
    auto [slot, added] = slots.try_emplace(Fold(v.name), current->values.size());
    if (added)
      current->values.push_back(std::move(v));
    else
      current->values[slot->second] = std::move(v);
  }
  return tree;
}

IoResult ReadStoreText(const std::string& file, std::string& text) {
  text.clear();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? IoResult::kMissing : IoResult::kFailed;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      // A partly read text is dropped, so a failure cannot pass for a shorter store.
      text.clear();
      return IoResult::kFailed;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return IoResult::kOk;
}

bool MakeFolderOf(const std::string& file) {
  size_t slash = file.rfind('/');
  // A bare file name or one directly under "/" has no folder to make and counts as success.
  return slash == std::string::npos || slash == 0 || platform::MakeFolders(file.substr(0, slash));
}

}  // namespace platform::registry
