#pragma once
// Registry keys and values in place of the Windows registry.
//
// Keys live in one per-user store file: $QN_REGISTRY_FILE when set, else
// $XDG_CONFIG_HOME/qnworkstation/registry (~/.config when XDG_CONFIG_HOME is
// unset). Every call reads the store as it is on disk, so the programs of one
// user see each other's changes; every change rewrites the store through a
// temporary file and a rename, so a crash leaves the old or the new store,
// never a torn one. Calls are safe from any thread and any process.
//
// Key and value names compare case-insensitively (ASCII letters; Shift-JIS
// trail bytes are left alone) and keep the case they were created with.
// Subkey paths use '\\'. A string value (REG_SZ, REG_EXPAND_SZ) is stored
// with a terminating NUL, added when the data lacks one, so it reads back
// with it. A key path holds at most 512 names and 4,096 bytes, its root
// included; a longer one fails with ERROR_BAD_PATHNAME. Results are the
// Windows error codes below.
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

typedef struct HKEY__* HKEY;

#ifndef HKEY_CLASSES_ROOT
#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)
#define HKEY_PERFORMANCE_DATA ((HKEY)(uintptr_t)0x80000004u)
#define HKEY_CURRENT_CONFIG ((HKEY)(uintptr_t)0x80000005u)
#define HKEY_DYN_DATA ((HKEY)(uintptr_t)0x80000006u)
#endif

#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0
#endif
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87
#endif
#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234
#endif
#ifndef ERROR_NO_MORE_ITEMS
#define ERROR_NO_MORE_ITEMS 259
#endif
#ifndef ERROR_CANTREAD
#define ERROR_CANTREAD 1012
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018
#endif

#ifndef REG_NONE
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#endif

#ifndef KEY_QUERY_VALUE
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#endif

#ifndef REG_OPTION_NON_VOLATILE
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2
#endif

// Opens an existing key below `key` (an empty or null subkey opens `key`
// again). ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result);
// Opens or creates the key and any missing keys on its path; `disposition`
// (may be null) tells which. The class, options and security are ignored.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     DWORD access, const void* security, HKEY* result, DWORD* disposition);
// ERROR_INVALID_HANDLE for a handle that is not open; the predefined roots
// close successfully and stay usable.
LONG RegCloseKey(HKEY key);
// Deletes a key that has no subkeys, with its values; ERROR_ACCESS_DENIED
// when it still has subkeys.
LONG RegDeleteKeyA(HKEY key, const char* subKey);
LONG RegDeleteValueA(HKEY key, const char* valueName);
// Null or "" names the key's default value. With `data` null, only the type
// and size are returned; a `*dataSize` below the value's size gives
// ERROR_MORE_DATA and the size needed.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
// The index-th subkey (in name order) or value (in creation order);
// ERROR_NO_MORE_ITEMS past the last. Sizes are in/out as on Windows: the
// name size excludes the terminating NUL on return.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   char* keyClass, DWORD* classSize, void* lastWriteTime);
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);

namespace platform {

// An open key that closes itself; &key gives the HKEY* the open and
// create calls fill.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY* operator&() { return &key_; }
  operator HKEY() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The store file the registry calls use now.
std::string RegistryStorePath();

// A batch of changes written to the store once. While one lives, this
// process holds the store's lock, its calls read and change the store in
// memory, and the outermost batch's end writes the store back (a server's
// registration makes hundreds of changes; writing the store for each of
// them took a second or more at every start). Other processes wait for the
// batch and then see all of its changes. Batches nest; they are for short
// runs of calls such as a registration, on any thread.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  // Ends the batch now: true when the store holds every change made in it
  // (the outermost batch wrote it, or an inner one leaves that to it).
  bool Commit();

 private:
  bool open_ = true;
};

// Test seam: called at the start of every RegQueryValueExA, outside any
// lock, so a test can change a value between two queries. Null removes it.
using RegistryQueryHook = void (*)();
void SetRegistryQueryHook(RegistryQueryHook hook);

}  // namespace platform

namespace platform {

// The application profile, as the window-class library keeps it once the
// application names its registry key: values of the key
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>. Until a key
// is named, reads give the default and writes fail. One setting per
// process, shared by every library that reads the profile.
void SetApplicationProfile(const std::string& company, const std::string& application);
// "Software\\<company>\\<application>", or "" while none is named.
std::string ApplicationProfileKey();
std::string GetApplicationProfileString(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue);
bool WriteApplicationProfileString(const std::string& section, const std::string& entry, const std::string& value);
// A DWORD value, or a string value read as a decimal number.
UINT GetApplicationProfileInt(const std::string& section, const std::string& entry, int defaultValue);
bool WriteApplicationProfileInt(const std::string& section, const std::string& entry, int value);

// Imports a file of the registry editor's export format ("REGEDIT4" or
// "Windows Registry Editor Version 5.00", ANSI or UTF-16 with its byte-order
// mark) into the store: "[key]" creates a key, "[-key]" deletes it with its
// subkeys, and "name"=... or @=... sets a value (a quoted string, dword:,
// hex:, hex(2):, hex(7):, hex(b): data; "-" deletes the value); a line
// ending in "\" goes on in the next. Only HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT are written; lines the format does not know are
// skipped. False when the file cannot be read or has no header line.
bool ImportRegistryFile(const std::string& path);

}  // namespace platform
