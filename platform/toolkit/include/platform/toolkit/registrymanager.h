#pragma once
// Values of the application's registry profile: sections are subkeys of
// the application's key (platform::toolkit::RegistryRoot) below a root,
// entries are their values.
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/registry.h"

class CXTPRegistryManager {
 public:
  explicit CXTPRegistryManager(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

  // The value names of the section in the registry's order (creation
  // order); FALSE, with `names` empty, when the section does not exist.
  BOOL EnumValues(const char* section, std::vector<CString>* names) const;
  // The string of the entry; `defaultValue` when it is missing or not text.
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue) const;
  // Writes a string value, making the section when needed.
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  BOOL DeleteValue(const char* section, const char* entry);
  // Removes the section with its values (it must have no subkeys).
  BOOL DeleteKey(const char* section);

 private:
  std::string SectionKey(const char* section) const;
  HKEY root_;
};
