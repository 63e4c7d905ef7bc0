#pragma once
// A reader of profile (INI) files that never limits the length of a value
// or a section: it asks again with a larger buffer until the answer fits.
// Besides single values it lists the key names of a section.
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

class CIniFile {
 public:
  explicit CIniFile(const char* path);
  ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // A null path leaves an empty one.
  void SetPathName(const char* path);
  CString GetString(const char* section, const char* key, const char* fallback) const;
  // The value in a new buffer the caller frees with delete[].
  char* GetStringDynamic(const char* section, const char* key, const char* fallback) const;
  // The section's "key=value" entries as a double-null list into buffer;
  // without a buffer, the size it needs.
  int GetSection(const char* section, char* buffer, int size) const;
  // The section's key names (trimmed, in file order) as a double-null list;
  // without a buffer, the size they need without the final NUL.
  int GetKeyNames(const char* section, char* buffer, int size) const;
  void GetKeyNames(const char* section, CStringArray& names) const;

  // Calls back for each entry of a double-null list until the empty entry
  // (1) or a callback answering 0 (0). Null list or callback: 0.
  static int ParseDoubleNullList(const char* list, int (*callback)(const char* entry, void* param), void* param);
  // Removes blanks, tabs, CR and LF from both ends; 1 when anything went.
  static int TrimString(char* text);

 private:
  char* path_ = nullptr;
};
