#pragma once
// Resources of a module by type and id.
//
// Each library carries its resources as byte arrays compiled into it
// (qn_embed_file) and registers them under its own module name when it is
// loaded, through a QN_REGISTER_RESOURCE line in one of its sources. Lookups
// name the module, so two libraries may use the same type and id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A registered resource: bytes that live as long as the module that
// registered them. Empty (data null, size 0) when not found.
struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  bool empty() const { return size == 0; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data), size}; }
};

// Enters a resource; a later registration of the same module, type and id
// replaces the earlier one. Module and type names match case-insensitively.
void RegisterResource(std::string_view module, std::string_view type, int id,
                      const void* data, std::size_t size);
// Removes a resource (a module that is unloaded removes its own).
void UnregisterResource(std::string_view module, std::string_view type, int id);

// The bytes of the resource, or empty ones.
ResourceBytes FindResource(std::string_view module, std::string_view type, int id);

// A count that every registration and removal raises: while it stays the
// same, every look-up answers as it did before.
std::uint64_t ResourceChangeCount();

// Registers at load time and unregisters at unload time.
class ResourceRegistration {
 public:
  ResourceRegistration(const char* module, const char* type, int id, const void* data,
                       std::size_t size);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  const char* module_;
  const char* type_;
  int id_;
};

}  // namespace platform

#define QN_RESOURCE_CONCAT2(a, b) a##b
#define QN_RESOURCE_CONCAT(a, b) QN_RESOURCE_CONCAT2(a, b)
// QN_REGISTER_RESOURCE("strevo2", "QLCHDR", 101, bytes, size);
#define QN_REGISTER_RESOURCE(module, type, id, data, size)        \
  static ::platform::ResourceRegistration QN_RESOURCE_CONCAT(     \
      qn_resource_registration_, __LINE__)(module, type, id, data, size)
