/*
 * Keeps one table from module, type and id to the address and size of a resource. Registration,
 * removal and look-up build the same upper-cased key and take the same lock. The bytes are not
 * copied, so an array must outlive its entry; ResourceRegistration ties the entry to an object's
 * lifetime.
 */
#include "platform/resource.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>

namespace platform {
namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values other than
// EOF.
std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

using Key = std::tuple<std::string, std::string, int>;

// Registrations happen from static constructors of several libraries, so
// the table is made on first use and guarded.
struct Table {
  std::mutex lock;
  std::map<Key, ResourceBytes> entries;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives every static destructor
  return *table;
}

Key MakeKey(std::string_view module, std::string_view type, int id) {
  return {Upper(module), Upper(type), id};
}

// Constant-initialised, so it is ready before any static constructor registers; atomic because it
// is read without the lock.
std::atomic<std::uint64_t> g_changes{0};

}  // namespace

void RegisterResource(std::string_view module, std::string_view type, int id, const void* data,
                      std::size_t size) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  table.entries[MakeKey(module, type, id)] = {static_cast<const unsigned char*>(data), size};
  // Raised with the lock still held, so no look-up can return the new entry while the old count
  // still shows.
  ++g_changes;
}

void UnregisterResource(std::string_view module, std::string_view type, int id) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // Erasing an absent key does nothing, but the count rises all the same.
  table.entries.erase(MakeKey(module, type, id));
  ++g_changes;
}

std::uint64_t ResourceChangeCount() { return g_changes.load(); }

ResourceBytes FindResource(std::string_view module, std::string_view type, int id) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.entries.find(MakeKey(module, type, id));
  if (found == table.entries.end()) return {};
  return found->second;
}

// Keeps the name pointers, not copies, so both strings must live until the destructor uses them.
ResourceRegistration::ResourceRegistration(const char* module, const char* type, int id,
                                           const void* data, std::size_t size)
    : module_(module), type_(type), id_(id) {
  RegisterResource(module, type, id, data, size);
}

ResourceRegistration::~ResourceRegistration() { UnregisterResource(module_, type_, id_); }

}  // namespace platform
