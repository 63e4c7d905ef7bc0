// tradepeer's automatic-trading session (see AutoTrade.h).
#include "AutoTrade.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "platform/sjis.h"

namespace tradepeer::autotrade {

namespace {

// Issues and revokes trading session ids per client, and lets test switches bend the login reply
// or hold back an order reply. Answer handles login and logout, storing each new id under the
// client's pointer; OrderLine then uses IsSession to tell which kind of session an order came
// with. SetSwitch sets the login form, which stays until changed, and the hold, which HoldsReply
// uses up once. Everything shares one State behind one lock.
constexpr size_t kPrefix = 138;
constexpr size_t kIdWidth = 85;
constexpr int kRefused = 2001;

// How a login with a sound id and password is answered: a full id, a zero-filled id field, an id
// cut to 4 characters, or a refusal with the text from the switch.
enum class LoginForm { kOk, kEmpty, kShort, kRefuse };

struct State {
  std::mutex lock;
  // Session ids by client. The pointer serves only as a key and is never followed.
  std::map<const void*, std::set<std::string>> sessions;
  LoginForm form = LoginForm::kOk;
  std::string refuseText;
  int hold = 0;  // 0 none, 1 the next 8171 or 8071 reply, else the next reply of that code
  // The fixed seed makes the ids come out in the same sequence in each run.
  std::mt19937 random{20261231};
};

// The state is created on first use and never destroyed, so it stays usable while other static
// objects are torn down.
State& S() {
  static State* s = new State;
  return *s;
}

std::string TextAt(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string text = r.substr(at, width);
  return text.substr(0, text.find('\0'));
}

// The refusal's text in the code page of the reply's class: the login's
// class travels as UTF-8, which the client turns into Shift-JIS.
std::string Refusal(const std::string& text, char cClass) {
  return std::string(10, '\0') + "<MESSAGE>" + (TravelsAsUtf8(cClass) ? text : platform::Utf8ToSjis(text)) +
         "</MESSAGE>";
}

}  // namespace

bool Answer(const void* client, int code, char cClass, const std::string& body, const std::string& user,
            const std::function<bool(const std::string&, const std::string&)>& knownAccount,
            const std::function<void(const std::string&)>& say, std::vector<PartReply>& parts) {
  if (code != kLoginCode && code != kLogoutCode) return false;
  PartReply reply;
  reply.code = code;
  reply.cClass = cClass;
  reply.encipher = true;
  // Held to the end of the call, so knownAccount and say must not call back into functions here
  // that take the lock, such as IsSession.
  std::lock_guard<std::mutex> guard(S().lock);
  if (code == kLogoutCode) {
    const std::string id = TextAt(body, kPrefix, kIdWidth);
    auto it = S().sessions.find(client);
    // Only an id held by this same client is known, and it is erased at once, so a second logout
    // with it reports unknown. Both cases get the same reply with an empty body.
    const bool known = !id.empty() && it != S().sessions.end() && it->second.erase(id) > 0;
    say(std::string("ATLOGOUT ") + (known ? "known" : "unknown"));
    parts.push_back(reply);
    return true;
  }
  const std::string id = TextAt(body, kPrefix, 9), password = TextAt(body, kPrefix + 9, 17);
  // The id in the body must also be the user passed in, so a valid account of another user is
  // refused.
  const bool sound = !user.empty() && id == user && knownAccount(id, password);
  if (!sound || S().form == LoginForm::kRefuse) {
    say("ATLOGIN " + (id.empty() ? std::string("-") : id) + " refused");
    reply.errNo = kRefused;
    // An unsound login gets the fixed text whatever the switch says; the switch's text is only for
    // a login that would have succeeded.
    reply.body = Refusal(sound ? S().refuseText : "ログインできません", cClass);
    parts.push_back(reply);
    return true;
  }
  reply.body = body.substr(0, kPrefix);
  reply.body.resize(kPrefix + kIdWidth, '\0');
  if (S().form == LoginForm::kEmpty) {
    say("ATLOGIN " + id + " empty");
  } else {
    char session[32];
    std::snprintf(session, sizeof session, "T%08X", static_cast<unsigned>(S().random()));
    // Replaces as many bytes as the id has, so the body keeps its 223 bytes and the rest of the
    // field stays zero.
    reply.body.replace(kPrefix, std::char_traits<char>::length(session), session);
    S().sessions[client].insert(session);
    // The full id is already stored, so the 4 characters the client receives, such as "T01A" of
    // "T01A2B3C4", do not match a session.
    if (S().form == LoginForm::kShort) {
      reply.body.resize(kPrefix + 4);
      say("ATLOGIN " + id + " short");
    } else {
      say("ATLOGIN " + id + " ok");
    }
  }
  parts.push_back(reply);
  return true;
}

// Takes the lock itself, so it must not be called while the lock is held.
bool IsSession(const void* client, const std::string& id) {
  std::lock_guard<std::mutex> guard(S().lock);
  auto it = S().sessions.find(client);
  return !id.empty() && it != S().sessions.end() && it->second.count(id) > 0;
}

// Drops all ids of a client. Without this, a later client at the same address would inherit them.
void Forget(const void* client) {
  std::lock_guard<std::mutex> guard(S().lock);
  S().sessions.erase(client);
}

std::string OrderLine(const void* client, int code, const std::string& body, const std::string& loginSession) {
  if (code != 8171 && code != 8071) return {};
  // The session field lies inside the header: 53 plus 85 ends exactly at byte 138.
  const std::string session = TextAt(body, 53, kIdWidth);
  // The client's own trading sessions are checked first; an empty id is "other" even when
  // loginSession is empty too.
  const char* kind = IsSession(client, session) ? "trading" : !session.empty() && session == loginSession ? "login" : "other";
  auto dash = [](const std::string& t) { return t.empty() ? std::string("-") : t; };
  return "ORDERREQ " + std::to_string(code) + " " + dash(TextAt(body, 167, 10)) + " " + dash(TextAt(body, 190, 2)) + " " +
         dash(TextAt(body, 192, 2)) + " " + dash(TextAt(body, 177, 10)) + " " + kind;
}

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 3) return false;
  std::lock_guard<std::mutex> guard(S().lock);
  if (w[1] == "at_login") {
    const std::string& form = w[2];
    if (form == "ok") S().form = LoginForm::kOk;
    else if (form == "empty") S().form = LoginForm::kEmpty;
    else if (form == "short") S().form = LoginForm::kShort;
    else if (form == "refuse") {
      S().form = LoginForm::kRefuse;
      S().refuseText.clear();
      // Joins the remaining words with single spaces; with none, the refusal carries an empty
      // message.
      for (size_t i = 3; i < w.size(); ++i) S().refuseText += (i > 3 ? " " : "") + w[i];
    } else return false;
    return true;
  }
  if (w[1] == "order_hold") {
    const int code = std::atoi(w[2].c_str());
    // Words that aren't numbers also convert to 0, so only a literal "0" may clear the hold.
    if (w[2] != "0" && code != 1 && code != 8171 && code != 8071) return false;
    S().hold = code;
    return true;
  }
  return false;
}

bool HoldsReply(int code) {
  if (code != 8171 && code != 8071) return false;
  std::lock_guard<std::mutex> guard(S().lock);
  // A reply of the other code passes and leaves the hold in place: with 8171 set, an 8071 reply
  // goes out and the next 8171 is held.
  if (!S().hold || (S().hold != 1 && S().hold != code)) return false;
  S().hold = 0;
  return true;
}

}  // namespace tradepeer::autotrade
