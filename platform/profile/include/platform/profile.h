#pragma once
// Profile (INI) files in place of the Windows profile functions.
//
// A file is read as it is on disk at every call, so programs see each
// other's writes. The Windows rules hold:
// - section and key names compare case-insensitively (ASCII letters; the
//   trail byte of a Shift-JIS character is left alone) and keep their case;
//   the first matching section and the first matching key in it win;
// - blanks around names and values are trimmed; a value enclosed in a
//   matching pair of double or single quotes loses the quotes when read by
//   GetPrivateProfileStringA; lines whose first non-blank is ';' are
//   comments; lines before the first section belong to no section;
// - a null default reads as "", and trailing blanks of a default are cut;
// - results are copied into the caller's buffer of `size` bytes: a value
//   that does not fit is cut to size - 1 bytes and the result is size - 1;
//   a list (section names, key names, section lines: each string ended by a
//   NUL, the list by one more) that does not fit is cut to size - 2 bytes
//   followed by two NULs and the result is size - 2; otherwise the result
//   is the number of bytes copied without the final NUL.
// Paths go through platform::NativePath ('\\' separators, names matched
// case-insensitively). A write reads the file under an exclusive flock,
// changes its lines and puts the whole file back through a temporary file
// renamed over it, so readers see the old or the new file, never a torn one,
// and two writers never lose each other's change. Lines that are not
// touched (comments, blank lines, other sections) are kept byte for byte;
// new lines end like the file's first line, CR LF in a new file.
//
// win.ini, the user's profile of GetProfileStringA and friends, lives in the
// per-user configuration folder beside the registry store (WinIniPath); the
// folder is made (mode 0700) on the first write. A null file name means
// win.ini as well.
#include <string>

#include "platform/wintypes.h"

// `section` null lists the section names; `key` null lists the keys of the
// section (the default is then not used).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* out,
                               DWORD size, const char* file);
// The value read as a decimal number with an optional sign, up to its first
// other character (0 when it starts with none); the default when the key is
// missing or its value empty.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file);
// The lines "key=value" of the section as a list (value as written, quotes
// kept; a line without '=' as it is), comments and blank lines left out.
DWORD GetPrivateProfileSectionA(const char* section, char* out, DWORD size, const char* file);
DWORD GetPrivateProfileSectionNamesA(char* out, DWORD size, const char* file);
// Sets the key, adding it at the end of its section and the section at the
// end of the file when missing. `value` null deletes the key, `key` null
// deletes the whole section; deleting what is not there succeeds without
// touching the file. `section` null fails (FALSE), as the Windows call does
// for its cache flush, since nothing is cached here. FALSE when the file
// cannot be read or written (its folder is not made, except for win.ini).
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

// The same on win.ini.
DWORD GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* out, DWORD size);
UINT GetProfileIntA(const char* section, const char* key, int defaultValue);
BOOL WriteProfileStringA(const char* section, const char* key, const char* value);

namespace platform {

// The user's win.ini: UserConfigFolder() + "/win.ini".
std::string WinIniPath();

// How many profile writes of this process have ended so far (counted when
// each write call returns, whatever its result): a reader that keeps what
// it read knows that this process changed no file since while it stays.
unsigned long long ProfileWritesEnded();

}  // namespace platform
