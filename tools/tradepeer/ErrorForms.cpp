/*
 * Keeps finished error texts in a map by request code, with one optional entry for every request,
 * and hands them out as reply bodies. SetSwitch parses a command, lets FormText build the markup
 * once and stores the result; ReplyFor looks it up and puts nine zero bytes in front. Both hold
 * g_lock while they use the map.
 */
#include "ErrorForms.h"

#include <map>
#include <mutex>

#include "platform/sjis.h"

namespace tradepeer_errors {

namespace {

constexpr int kAnyCode = -1;
// The session's own requests (key, login) are never answered so: without
// them no other request could be sent.
constexpr int kSessionKey = 199, kLogin = 100;

std::mutex g_lock;
std::map<int, std::string> g_forms;  // by code; kAnyCode for every request

std::string Join(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
  return out;
}

// Empty pieces are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t bar = text.find('|', at);
    parts.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return parts;
    at = bar + 1;
  }
}

std::string Messages(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += "<MESSAGE>" + platform::Utf8ToSjis(p) + "</MESSAGE>";
  return out;
}

}  // namespace

std::string FormText(const std::string& form, const std::vector<std::string>& args) {
  if (form == "errors") return "<ERRORS>" + Messages({Join(args, 0)}) + "</ERRORS>";
  if (form == "messages") return "<ERRORS>" + Messages(Parts(Join(args, 0))) + "</ERRORS>";
  if (form == "coded" && !args.empty())
    return "<ERRORS><ERROR><CODE>" + args[0] + "</CODE>" + Messages(Parts(Join(args, 1))) + "</ERROR></ERRORS>";
  if (form == "fatal") return "<ERRORS><ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR></ERRORS>";
  return "";
}

bool SetSwitch(const std::vector<std::string>& words) {
  if (words.size() < 4 || words[1] != "error_form") return false;
  const int code = words[2] == "*" ? kAnyCode : std::atoi(words[2].c_str());
  // atoi gives 0 for a word that does not start with a number, so 0 counts as malformed.
  if (code == 0) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  // Erasing a code's own entry puts it back under the "*" entry, if one is set; erasing an absent
  // one succeeds too.
  if (words[3] == "off") {
    g_forms.erase(code);
    return true;
  }
  const std::string text = FormText(words[3], std::vector<std::string>(words.begin() + 4, words.end()));
  if (text.empty()) return false;
  g_forms[code] = text;
  return true;
}

bool ReplyFor(int code, std::string* body) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_forms.find(code);
  // A code's own entry wins over the "*" one. Codes 199 and 100 get a form only when set by their
  // number.
  if (it == g_forms.end() && code != kSessionKey && code != kLogin) it = g_forms.find(kAnyCode);
  if (it == g_forms.end()) return false;
  *body = std::string(9, '\0') + it->second;
  return true;
}

}  // namespace tradepeer_errors
