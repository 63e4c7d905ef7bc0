#pragma once
// A registry key with its values and subkeys written as a text file in
// the registry editor's version 4 layout ("REGEDIT4", CR LF line ends),
// for a person to read. Only the current user's keys are in the store;
// keys of the other hives are missing keys.
#include <string>

#include "platform/registry.h"

namespace qncrashreport {

// "HIVE\\sub\\key" (long or short hive name, or a prefix of one) into the
// file; false (and no file) when the path is empty, has no backslash, names
// no known hive, or the export fails.
bool WriteRegistryTreeToFile(const std::string& keyPath, const std::string& filePath);
// The export of a resolved hive.
bool WriteRegistryTreeToFile(HKEY hive, const std::string& subKey, const std::string& filePath);

}  // namespace qncrashreport
