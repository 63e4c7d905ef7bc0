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

// The key at `path` (created with any missing ancestors below its root).
Key& AddKey(Tree& tree, const std::string& path);

enum class IoResult { kOk, kMissing, kFailed };

// Reads the store file. kMissing (with an empty tree) when it does not exist.
IoResult ReadStore(const std::string& file, Tree& tree);
// Creates the folder of `file` and its parents (mode 0700) when missing.
bool MakeFolderOf(const std::string& file);
// Writes the store file through a temporary file in the same folder, synced
// and renamed over the old one; creates the folder when needed.
IoResult WriteStore(const std::string& file, const Tree& tree);

}  // namespace platform::registry
