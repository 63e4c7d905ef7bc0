// URLs of the service's HTTP queries, the query key and the clock hooks.
#include <cstdio>
#include <stdexcept>

#include "hvcomm/Clock.h"
#include "hvcomm/QueryKeyRows.h"
#include "hvcommimpl.h"

namespace hvcomm {
namespace {

// Borrowed, never freed here. Each hook is tested on its own, so a set that fills only "now" still
// gets the real timers and sleep.
const ClockHooks* g_hooks = nullptr;

// A missing key and an empty value look the same to callers; the URL builders refuse either for
// the server address.
std::string Value(const LoginInfo& info, const char* key) {
  auto it = info.find(key);
  return it == info.end() ? std::string() : it->second;
}

// The 16-byte buffer fits the two formats used here, 8 or 6 digits plus the terminating zero; a
// longer format would need more room.
std::string LocalStamp(const char* format) {
  std::time_t now = clock_now();
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// A value the caller hands in travels as it is, save blanks ("%20");
// anything that would add a field or end the query is refused.
std::string FieldValue(const std::string& value) {
  std::string out;
  // Read as unsigned, so that bytes from 0x80 up are not taken for control characters and pass
  // through unchanged.
  for (unsigned char c : value) {
    if (c == ',' || c == '&' || c == '#' || c < 0x20 || c == 0x7F)
      throw std::invalid_argument("Invalid query field value");
    if (c == ' ')
      out += "%20";
    else
      out += static_cast<char>(c);
  }
  return out;
}

// The user code must stay the fourth field: masked_url finds it by counting three commas.
std::vector<std::string> CommonFields(const LoginInfo& info, const std::string& command) {
  return {FieldValue(command), LocalStamp("%Y%m%d"), LocalStamp("%H%M%S"), Value(info, "usercode")};
}

std::string Url(const std::string& base, const std::vector<std::string>& fields) {
  return base + "?gkey=" + join_fields(fields, ",");
}

}  // namespace

void set_clock_hooks(const ClockHooks* hooks) { g_hooks = hooks; }

std::time_t clock_now() { return g_hooks && g_hooks->now ? g_hooks->now() : std::time(nullptr); }

void clock_set_timer(HWND window, uintptr_t id, UINT ms) {
  if (g_hooks && g_hooks->setTimer)
    g_hooks->setTimer(window, id, ms);
  else
    ::SetTimer(window, id, ms, nullptr);
}

void clock_kill_timer(HWND window, uintptr_t id) {
  if (g_hooks && g_hooks->killTimer)
    g_hooks->killTimer(window, id);
  else
    ::KillTimer(window, id);
}

void clock_sleep(int ms) {
  if (g_hooks && g_hooks->sleep)
    g_hooks->sleep(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Empty fields keep their place between separators, so positions stay fixed; an empty list gives
// an empty text.
std::string join_fields(const std::vector<std::string>& fields, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += separator;
    out += fields[i];
  }
  return out;
}

std::vector<std::string> split_symbol_code(const std::string& code) {
  std::string c = code;
  // Pads short codes with zeros and cuts long ones, so that every substr below is in range: "1234"
  // gives "123400", "000000", "0", "0".
  c.resize(14, '0');
  return {c.substr(0, 6), c.substr(6, 6), c.substr(12, 1), c.substr(13, 1)};
}

// The command decides which arguments travel: GSI takes first and second, GCI takes first and then
// a fixed field, and a command not listed below ignores both.
std::string build_query_url(const LoginInfo& info, const std::string& command, const std::string& first,
                            const std::string& second, const std::string& last) {
  std::string base = Value(info, "httpsvrurl");
  if (base.empty()) throw std::runtime_error("Not yet logined");
  std::vector<std::string> f = CommonFields(info, command);
  if (command == "GRL" || command == "GDI" || command == "GSI" || command == "GCI" || command == "GSD")
    f.push_back(FieldValue(first));
  if (command == "GSI") f.push_back(FieldValue(second));
  if (command == "GCI") f.push_back("0000");
  if (command == "GDS") {
    f.push_back("000");
    f.push_back("0000");
  }
  // An empty last adds no field at all, not an empty one, so the field count varies by one.
  if (!last.empty()) f.push_back(FieldValue(last));
  return Url(base, f);
}

// Always gives 19 fields: 4 common, the user data, 4 symbol pieces and 10 parameters. The map is
// not const because operator[] adds an empty entry to the caller's map for each missing key, which
// keeps later fields in position.
std::string build_history_url(const LoginInfo& info, std::map<std::string, std::string>& p) {
  std::string base = Value(info, "httpsvrurl");
  if (base.empty()) throw std::runtime_error("Not yet logined");
  std::vector<std::string> f = CommonFields(info, "GHD");
  f.push_back(FieldValue(p["userdata"]));
  for (const std::string& piece : split_symbol_code(p["symbol"])) f.push_back(FieldValue(piece));
  for (const char* key : {"datatype", "startdate", "starttime", "enddate", "endtime", "order", "count", "chkstartdate",
                          "chkstarttime", "lastupdate"})
    f.push_back(FieldValue(p[key]));
  return Url(base, f);
}

std::string build_version_url(const LoginInfo& info, const std::string& baseKey, const std::string& command,
                              const std::string& param) {
  std::string base = Value(info, baseKey.c_str());
  if (base.empty()) throw std::runtime_error("Invalid configuration file [ServerInfo.ini]");
  std::vector<std::string> f = CommonFields(info, command);
  // Added even when empty, unlike the last field of build_query_url.
  f.push_back(FieldValue(param));
  return Url(base, f);
}

// Hides the user code for display: "?gkey=GRL,20240105,093000,CODE,x" becomes
// "?gkey=GRL,20240105,093000,****,x". A URL without the key, or with fewer than three commas after
// it, comes back unchanged.
std::string masked_url(const std::string& url) {
  size_t at = url.find("?gkey=");
  if (at == std::string::npos) return url;
  size_t start = at + 6;
  for (int i = 0; i < 3 && start != std::string::npos; ++i) {
    start = url.find(',', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return url;
  size_t end = url.find(',', start);
  return url.substr(0, start) + "****" + (end == std::string::npos ? "" : url.substr(end));
}

}  // namespace hvcomm

// The second of the clock picks the row: second 37 gives row 1. Null counts as empty text, and
// MakeUserCode answers a text that is not 8 characters long with an empty key.
std::string make_query_key(const char* userId, const char* password) {
  std::time_t now = hvcomm::clock_now();
  std::tm local{};
  ::localtime_r(&now, &local);
  return hvcomm::querykey::MakeUserCode(local.tm_sec % 3, userId ? userId : "", password ? password : "");
}
