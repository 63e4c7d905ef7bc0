// The server information file "ServerInfo.ini" and its host lists.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <arpa/inet.h>

#include "FeedSupport.h"
#include "QNLog.h"
#include "QNUtility.h"
#include "QN2Error.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/wsk.h"

namespace {

// Loads the server information file into the login map and replaces that file when a new one
// arrives. LoadServerInfo reads the entries in table order into a map keyed by entry name alone,
// turns host names into addresses on the way, then copies the values under their map names and
// builds three URLs. SaveServerInfo writes the new text to a temporary file, checks it with the
// host and port tests below, swaps it in and loads it again. The map is therefore changed only
// from a file that passed the check.
struct Entry {
  const char* section;
  const char* key;
};

// Read in this order: "HSDETAIL"/"UPGRREQ" replaces "USDETAIL"/"UPGRREQ".
constexpr Entry kEntries[] = {
    {"VERSION", "INIFILE"},     {"FQDN", "UPGRSV"},         {"FQDN", "REALSV"},       {"FQDN", "HISTSV"},
    {"USDETAIL", "UPGRREQ"},    {"USDETAIL", "PGMDWLD"},    {"HSDETAIL", "HISTREQ"},  {"HSDETAIL", "UPGRREQ"},
    {"RSDETAIL", "REALPORT"},   {"CONRETRY", "RETRYCOUNT"}, {"CONRETRY", "RETRYDELAY"}, {"TGDETAIL", "PROCSLEEP"},
    {"FQDN", "TSNGSV"},         {"FQDN", "FORMSV"},         {"FSDETAIL", "USERFORUM"}, {"CRASHRPT", "SMTPSERVER"},
    {"CRASHRPT", "SENDTOADDR"}, {"SERVERGMT", "SERVERGMT"},
};

// Map keys copied from one entry each.
constexpr std::pair<const char*, const char*> kCopies[] = {
    {"iniver", "INIFILE"},        {"realserver", "REALSV"},    {"realport", "REALPORT"},
    {"retry_count", "RETRYCOUNT"}, {"retry_delay", "RETRYDELAY"}, {"HISTSVLIST", "HISTSVLIST"},
    {"HISTREQ", "HISTREQ"},       {"CONTSV", "TSNGSV"},        {"CONT_PROCSLEEP", "PROCSLEEP"},
    {"FORMSV", "FORMSV"},         {"USERFORUM", "USERFORUM"},  {"SMTPServer", "SMTPSERVER"},
    {"CrashSendToAddr", "SENDTOADDR"}, {"SERVERGMT", "SERVERGMT"},
};

// Host entries that a stored file must hold in a usable form.
constexpr const char* kHostKeys[] = {"UPGRSV", "REALSV", "HISTSV", "TSNGSV"};

// Swaps each element with one at or before its own place; lists of none or one stay as they are.
void Shuffle(std::vector<std::string>& list) {
  for (size_t i = 1; i < list.size(); ++i) std::swap(list[i], list[static_cast<size_t>(std::rand()) % (i + 1)]);
}

std::string Value(const std::map<std::string, std::string>& values, const char* key) {
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

// A missing entry reads as an empty text, and a value longer than 2047 characters is cut to fit
// the buffer.
std::string ReadEntry(const char* section, const char* key, const std::string& fileName) {
  char buffer[2048] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, fileName.c_str());
  return buffer;
}

bool IsDottedAddress(const std::string& text) {
  std::vector<std::string> parts = SplitString(text, ".");
  if (parts.size() != 4) return false;
  for (const std::string& p : parts) {
    // Three digits at most keep atoi in range, so 255 passes and 256 is refused below.
    if (p.empty() || p.size() > 3) return false;
    for (char c : p)
      if (!IsDigit(c)) return false;
    if (std::atoi(p.c_str()) > 255) return false;
  }
  return true;
}

// The first character must be a letter, the same test by which GetHostListByName decides to look a
// name up.
bool IsHostName(const std::string& text) {
  if (text.empty() || text.size() > 253 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (const std::string& label : SplitString(text, ".")) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

// "host", "host:port" or a comma list of them.
bool IsHostList(const std::string& text) {
  for (const std::string& item : SplitString(text, ",")) {
    std::vector<std::string> hostPort = SplitString(item, ":");
    if (hostPort.size() > 2) return false;
    if (!IsHostName(hostPort[0]) && !IsDottedAddress(hostPort[0])) return false;
    if (hostPort.size() == 2) {
      const std::string& port = hostPort[1];
      // Five digits at most cannot overflow atoi; 65535 passes, while 0 and 65536 fail the range
      // check.
      if (port.empty() || port.size() > 5) return false;
      for (char c : port)
        if (!IsDigit(c)) return false;
      int n = std::atoi(port.c_str());
      if (n < 1 || n > 65535) return false;
    }
  }
  return true;
}

// A stored file must name its version and history server, and every host
// entry it holds must be a host list.
bool IsServerInfoFile(const std::string& fileName) {
  if (ReadEntry("VERSION", "INIFILE", fileName).empty()) return false;
  if (ReadEntry("FQDN", "HISTSV", fileName).empty()) return false;
  for (const char* key : kHostKeys) {
    std::string value = ReadEntry("FQDN", key, fileName);
    if (!value.empty() && !IsHostList(value)) return false;
  }
  return true;
}

}  // namespace

// Discards the trace, but callers still evaluate the arguments they pass.
void DebugTrace(const char* format, ...) { (void)format; }

// An empty host or one not starting with a letter comes back unchanged as the only element. A
// failed lookup gives an empty list, which callers must expect.
std::vector<std::string> GetHostListByName(const std::string& host) {
  if (host.empty() || !std::isalpha(static_cast<unsigned char>(host[0]))) return {host};
  std::vector<in_addr> addresses;
  if (!wsk::GetHostByName(host, nullptr, &addresses)) return {};
  std::vector<std::string> list;
  for (const in_addr& a : addresses) {
    // The address is held in network byte order, so its bytes in memory are already in the order
    // they are written.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&a.s_addr);
    char text[81];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    list.push_back(text);
    DebugTrace("GetHostListByName:[%s] [%s]\r\n", host.c_str(), text);
  }
  Shuffle(list);
  return list;
}

void ReadServerInfoValue(std::map<std::string, std::string>& values, const char* section, const char* key,
                         const std::string& fileName) {
  std::string value = ReadEntry(section, key, fileName);
  // An empty entry leaves an earlier value of the same key in place, so "HSDETAIL" replaces
  // UPGRREQ only if it has one.
  if (value.empty()) return;
  std::string k = key;
  if (k == "HISTSV" || k == "TSNGSV") {
    std::vector<std::string> list = GetHostListByName(value);
    if (!list.empty()) {
      Shuffle(list);
      // One address is picked for use and the whole list is kept beside it: addresses A and B may
      // give HISTSV "B" and HISTSVLIST "B,A". If the lookup fails, neither key is set.
      values[k] = list[0];
      values[k + "LIST"] = JoinStrings(list, ",");
    }
  } else if (k == "REALSV") {
    values[k] = JoinStrings(GetHostListByName(value), ",");
  } else {
    values[k] = value;
  }
  DebugTrace("SVRINFO: [%s/%s]=[%s]\r\n", section, key, Value(values, key).c_str());
}

void LoadServerInfo(const std::string& fileName, LoginInfoMap& info) {
  std::map<std::string, std::string> values;
  for (const Entry& e : kEntries) ReadServerInfoValue(values, e.section, e.key, fileName);
  // A missing source is copied as an empty text, so a value from an earlier load does not survive.
  for (const auto& [mapKey, source] : kCopies) info[mapKey] = Value(values, source);
  // The parts are joined as they are, so the path entry must bring its own leading slash. HISTSV
  // was picked once, so this URL and httpsvrurl name the same host.
  info["verchkurl"] = "http://" + Value(values, "HISTSV") + Value(values, "UPGRREQ");
  info["downloadurl"] = "http://" + Value(values, "UPGRSV") + Value(values, "PGMDWLD");
  info["httpsvrurl"] = "http://" + Value(values, "HISTSV") + Value(values, "HISTREQ");
}

void SaveServerInfo(const std::string& fileName, const std::string& text, LoginInfoMap& info) {
  // The service sends LF lines; the file is written with CR LF. The text is
  // checked in a file of its own first, so a damaged download never
  // replaces a working file.
  const std::string temporary = fileName + ".tmp";
  file_write(temporary, JoinStrings(SplitString(text, "\n"), "\r\n"));
  if (!IsServerInfoFile(temporary)) {
    // A refused text leaves both the stored file and info as they were.
    std::remove(platform::NativePath(temporary).c_str());
    FStrLog2(0, "SaveServerInfo: [%s] refused: not a server information file", fileName.c_str());
    return;
  }
  const std::string native = platform::NativePath(fileName);
  if (FileExists(fileName)) {
    const std::string backup = platform::NativePath(fileName + ".bak");
    // One backup is kept; the old one goes first because rename onto an existing file is not
    // portable.
    std::remove(backup.c_str());
    std::rename(native.c_str(), backup.c_str());
  }
  if (std::rename(platform::NativePath(temporary).c_str(), native.c_str()) != 0) {
    std::remove(platform::NativePath(temporary).c_str());
    throw QN2::QN2Error("file_write: [%s] open for write failed", fileName.c_str());
  }
  // Read back from the file, so info gets resolved hosts and built URLs just as at a normal load.
  LoadServerInfo(fileName, info);
}
