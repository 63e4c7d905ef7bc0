#pragma once
// The registry's store: an in-memory tree of keys read from and written to
// the per-user store file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::registry {

struct Value {
  std::string name;
  uint32_t type = 0;
  std::string data;
};

struct Key {
  std::string path;  // full path as created, "HKEY_CURRENT_USER\\Software\\..."
  std::vector<Value> values;  // in creation order
};

// Keys by folded full path (see Fold). A key's ancestors are always present,
// except the roots, which exist without an entry.
using Tree = std::map<std::string, Key>;

// Lower-cases ASCII letters, leaving the trail byte of a Shift-JIS pair alone,
// so that names compare as the Windows registry compares them.
std::string Fold(const std::string& name);

// The store file's text: a header line, then per key one line
// "K\t<path>" followed by its values "V\t<type>\t<name>\t<data>". Bytes below
// 0x20, 0x7F and '%' are written as %XX, so any byte survives.
std::string Serialize(const Tree& tree);
// Reads what it can: malformed lines are skipped, missing ancestors added.
Tree Parse(const std::string& text);

// The next '\\' separator of a key path at or after `from` (a character
// boundary), stepping over Shift-JIS pairs, whose trail byte may be 0x5C.
size_t FindSeparator(const std::string& path, size_t from = 0);

// The longest key path the store keeps, counted with its root: every
// ancestor of a key is held by its full path, so a path of thousands of
// names would cost time and memory growing with the square of its length.
constexpr size_t kMaxKeyNames = 512;
constexpr size_t kMaxKeyPathBytes = 4096;
// True when `path` has at most kMaxKeyNames names and kMaxKeyPathBytes bytes.
bool KeyPathFits(const std::string& path);

// The key at `path` (created with any missing ancestors below its root).
Key& AddKey(Tree& tree, const std::string& path);

enum class IoResult { kOk, kMissing, kFailed };

// Reads the store file's text. kMissing (with an empty text) when it does
// not exist.
IoResult ReadStoreText(const std::string& file, std::string& text);
// Creates the folder of `file` and its parents (mode 0700) when missing.
bool MakeFolderOf(const std::string& file);

}  // namespace platform::registry
