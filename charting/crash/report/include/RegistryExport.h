#pragma once
// A registry key with its values and subkeys written as a text file in
// the registry editor's version 4 layout ("REGEDIT4", CR LF line ends),
// for a person to read. Only the current user's keys are in the store;
// keys of the other hives are missing keys.
#include <functional>
#include <string>

#include "platform/registry.h"

namespace qncrashreport {

// "HIVE\\sub\\key" (long or short hive name, or a prefix of one) into the
// file; false (and no file) when the path is empty, has no backslash, names
// no known hive, or the export fails.
bool WriteRegistryTreeToFile(const std::string& keyPath, const std::string& filePath);
// The export of a resolved hive. Values whose name names a secret
// (IsSecretName) are written with the text "(removed)" in place of their
// data.
bool WriteRegistryTreeToFile(HKEY hive, const std::string& subKey, const std::string& filePath);

// Visits the key `subKey` of `parent` (named `parentName`), its values in
// order, then its subkeys depth first. `onKey` gets each key's full name
// before its values; `onValue` ends the walk by answering false. False when
// a key cannot be opened or `onValue` ended the walk; what the callbacks
// throw passes through.
bool WalkRegistryKey(const std::string& parentName, HKEY parent, const std::string& subKey,
                     const std::function<void(const std::string& fullName)>& onKey,
                     const std::function<bool(const std::string& fullName, const std::string& name, DWORD type,
                                              const BYTE* data, DWORD size)>& onValue);

}  // namespace qncrashreport
