#pragma once
// Support code of the market-data feed and the query manager: the server
// information file and its host lists, futures and option codes, month
// letters and the service's Japan time, the user code and the feed's
// settings in the host application's profile (section "hvfeed").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---- server information ("ServerInfo.ini") ---------------------------------
using LoginInfoMap = std::map<std::string, std::string>;

// Reads the file's entries into the login-info map (every key assigned,
// other keys kept). A missing file reads as one without entries.
void LoadServerInfo(const std::string& fileName, LoginInfoMap& info);
// Stores a new file text (LF lines written as CR LF), keeping the old file
// as "<file>.bak", and loads it. A text that does not read as server
// information (hosts must be host names or dotted addresses, optionally
// with ":port", comma lists allowed) is refused and logged, and the old
// file stays. A write failure throws QN2Error.
void SaveServerInfo(const std::string& fileName, const std::string& text, LoginInfoMap& info);
// One entry into the private map (host keys resolved).
void ReadServerInfoValue(std::map<std::string, std::string>& values, const char* section, const char* key,
                         const std::string& fileName);
// Addresses of a host text in random order (rand()); a text that does not
// start with a letter is its own one-element list; empty when unresolvable.
std::vector<std::string> GetHostListByName(const std::string& host);
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- futures and option codes, month letters, service time -----------------
// root + two digits + month letter ending the code.
bool ParseFuturesCode(const std::string& code, std::string& root, std::string& year, std::string& letter);
// C|P + root + two digits + month letter + strike digits (more may follow).
bool ParseOptionCode(const std::string& code, std::string& callPut, std::string& root, std::string& year,
                     std::string& letter, std::string& strike);
char MonthToFuturesLetter(const std::string& month);  // 'A' outside 1-12
std::string FuturesLetterToMonth(char letter);        // "00" for other characters
// Japan-time date "YYYYMMDD" and time "hhmmss" as seconds since 1970. The
// first call makes the process's local time Japan time (UTC+9, no DST).
int32_t JstDateTimeToTime(const std::string& date, const std::string& time);

// ---- user code --------------------------------------------------------------
// The builder is the protocol library's make_query_key (HVComm.h).
// 0 and the 8-character user id and password; -1 wrong length, -2 bad row digit.
int UnscrambleUserCode(const std::string& code, char* userId, char* password);

// ---- feed settings (host profile, section "hvfeed") -------------------------
enum FeedSettingIndex {
  kFeedCache = 0,
  kFeedIgnoreUpgradeBy,
  kFeedIgnoreUpgradeVer,
  kFeedMonitor,
  kFeedOfflineMode,
  kFeedPasswd,
  kFeedUid,
  kFeedAutoReconnInterval,
  kFeedLoginTimeout,
  kFeedSendPacketInterval,
  kFeedMaxContsymNum,
  kFeedSettingCount
};
std::string GetFeedSetting(int index);
void SetFeedSetting(int index, const std::string& value);
void ReadLoginSettings(std::string& userId, std::string& password, LoginInfoMap& info);
void SaveLoginCredentials(const std::string& userId, const std::string& password);
void ClearLoginCredentials();
