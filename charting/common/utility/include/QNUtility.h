#pragma once
// The utility library: free functions over byte texts (Shift-JIS handled byte
// by byte, NUL bytes allowed), lists of texts, text maps (byte-wise key
// order), key=value line files, whole files, host addresses, registry keys,
// local times, colour codes and the price-id and module-type code tables.
// Failures throw QN2::QN2Error with fixed messages; nothing keeps state.
//
// Also part of the library: FormatString/FormatStringV ("QNFormat.h"), the
// string cipher front ends ("AesCipher.h", included below), base64
// ("Base64.h") and the SQLite wrapper ("SqliteDb.h").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AesCipher.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "platform/registry.h"

namespace QN2 {
// Kinds of stored formula by their store code; 0 for any other code.
enum ModuleType : int {
  MT_NONE = 0, MT_BID = 1, MT_FUN = 2, MT_UID = 3, MT_USI = 4, MT_UFN = 5, MT_LID = 6, MT_LSI = 7, MT_LFN = 8,
};
}  // namespace QN2

// Texts and lists. SplitString keeps empty pieces; a maximum of n >= 1 gives
// at most n pieces (a negative one acts as 1), the last holding the rest.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator, int maxParts = 0);
std::string JoinStrings(const std::vector<std::string>& items, const std::string& separator);
std::string TrimString(const std::string& text);  // blanks, tabs, CR, LF; NUL at the end only
void TrimStrings(std::vector<std::string>& items);
std::string ToUpper(const std::string& text);  // ASCII letters only
std::string ToLower(const std::string& text);
bool EndsWith(const std::string& text, const std::string& suffix);  // false for an empty suffix
std::string BytesToHex(const std::string& bytes);                    // lower case
std::vector<std::string> RemoveEmptyStrings(const std::vector<std::string>& items);
std::vector<std::string> SelectByPrefix(const std::vector<std::string>& items, const char* prefix, bool strip);
std::vector<std::string> RemoveByPrefix(const std::vector<std::string>& items, const char* prefix);
std::vector<std::string> SplitDirAndName(const std::string& path);      // {folder, name} at '/'
std::vector<std::string> SplitTrailingDigits(const std::string& text);  // {"XY", "123"}
int ParseInt(const std::string& text);                                  // atoi
bool IsDigit(char c);

// Text maps and key=value lines. The maps are not emptied first.
std::string get_from_map(const std::map<std::string, std::string>& map, const std::string& key,
                         const std::string& defaultValue);  // default "__THROW__" throws
void ParseKeyValueLines(const std::vector<std::string>& lines, std::map<std::string, std::string>& map,
                        std::vector<std::string>* keys = nullptr);
std::vector<std::string> FormatKeyValueLines(const std::map<std::string, std::string>& map,
                                             const std::vector<std::string>* keys = nullptr);
void ParseKeyValueValueLines(const std::vector<std::string>& lines, std::map<std::string, std::string>& first,
                             std::map<std::string, std::string>& second);
std::vector<std::string> FormatKeyValueValueLines(const std::map<std::string, std::string>& first,
                                                  const std::map<std::string, std::string>& second);
std::string FormatMapAsText(const std::map<std::string, std::string>& map);  // "key:value\n"...

// Files (paths go through platform::NativePath) and host addresses.
std::string file_read(const std::string& path);  // CR LF read as LF, up to a NUL; "" when unreadable
void file_write(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);
// The home folder of a program that lies in the home folder's program
// folder: $QN_HOME when set and not empty (tests and unusual installs),
// otherwise the parent of the folder that holds the running executable.
std::string ProgramHomeFolder();
void ParseHostAddr(const std::string& text, std::string& host, int& port);  // "host:port"

// Registry: each returns as stated or throws "REG_ERR: ..." on failure.
HKEY reg_openkey(HKEY parent, const std::string& subKey);
HKEY reg_createkey(HKEY parent, const std::string& subKey);
int reg_closekey(HKEY key);
int reg_deletekey(HKEY parent, const std::string& subKey);
int reg_deletevalue(HKEY key, const std::string& valueName);
std::string reg_queryvalue(HKEY key, const std::string& valueName);  // raw bytes, string NUL kept
int reg_setvalue(HKEY key, const std::string& valueName, const std::string& data, DWORD type);

// Times: 32-bit seconds since 1970 UTC, shown in the local time zone.
std::string FormatNow(const std::string& format);  // strftime; "" past 127 characters
std::string FormatDateTime(int32_t time);          // "%m/%d/%Y %H%M"
std::string FormatTimeStamp(int32_t time);         // "%y-%m-%d %H:%M:%S"
int32_t ParseDateTime(const std::string& text);    // FormatDateTime's form, standard time; -1 if unrepresentable
int32_t DateTimeToTime(int yyyymmdd, int hhmmss);  // standard time; -1 if unrepresentable
int TimeToHHMMSS(int32_t time);                    // 0 for the time 0
int TimeToYYYYMMDD(int32_t time);                  // 0 for the time 0

// Colours: "#rrggbb" <-> 0x00BBGGRR.
uint32_t ParseColorCode(const std::string& text);
std::string FormatColorCode(uint32_t color);

// Code tables.
int PriceIdFromName(const std::string& name);  // close 0, open 1, high 2, low 3
QN2::ModuleType ModuleTypeFromCode(const char* code);
std::string ModuleTypeCode(int type);  // "" outside 1..8
