// The sign-on web service (HTTPS, cpp-httplib on OpenSSL) and the hash
// logon transactions of tradepeer.
//
// Sign-on form "userId=..&password=.." (sites 4, 6, 8): result lines
// "0000", trading id, trading password; or a code and a text. The web
// account "webuser1" with password "w&b=p%1" signs on as the trading
// account "s0000001"; its CFD twin "90000001" has the same password.
// Hash form (site 7): "&"-joined pairs errorcode, branchcode, accountcode,
// errormessage, for a hash that TR 105 issued.
// Lines: "HTTPS POST <path> sign-on user <id> password ok|bad", "HTTPS POST
// <path> hash ok|bad", "TR105 layout ok|bad <field>", "TR106 layout ok|bad
// <field>". No password, hash or form text is ever written.
#include "SignOn.h"

#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "peertls/PeerTls.h"

namespace tradepeer::signon {
namespace {

constexpr char kWebUser[] = "webuser1";
constexpr char kWebPassword[] = "w&b=p%1";
constexpr char kTradingId[] = "s0000001";
constexpr char kCfdId[] = "90000001";
constexpr char kTradingPassword[] = "ssopass1";
constexpr char kBranch[] = "123";
constexpr char kAccount[] = "4567890";

// The refusal, blank and long-line switches act on the sign-on form alone and the last three on
// the hash form alone; an empty reply hits both. The defaults give a plain successful answer.
struct Switches {
  std::string refuseCode;  // non-empty: the sign-on is refused with this code
  std::string refuseText;
  bool blank = false;      // the reply begins with an empty line
  bool empty = false;      // the reply is empty
  bool longLines = false;  // id and password lines beyond 8 and 16 characters
  std::string errorCode = "00000";
  bool noErrorCode = false;
  std::string errorMessage;
};

// A hash TR 105 handed out, and what its certification must carry.
struct Issue {
  // HashRequest fills these four; HashReply and later HashLogon compare the client's copies with
  // them, so the values must stay unchanged between the two steps.
  std::string id, dateTime, webPassword, webUser;
  bool certified = false;
  // Kept per hash, because the switches may change between the certification and TR 106, which
  // must echo what the web reply really said. Empty when that reply had no error code.
  std::string errorCode, errorMessage;  // as certified
};

// Guards g_sw, g_issues and g_random, which the HTTPS server threads share with the callers of
// SetSwitch and Answer. It is not recursive, so a helper called under it must not lock it again.
std::mutex g_lock;
Switches g_sw;
// Keyed by the hash. An entry is born in TR 105, certified over HTTPS and removed by the TR 106
// that names it.
std::map<std::string, Issue> g_issues;
CoreServices g_core;
std::string g_caOut;
int g_port = 0, g_badPort = 0;
std::mt19937 g_random{std::random_device{}()};

// The caller holds g_lock, since the generator's state is shared and not synchronized itself.
std::string RandomText(size_t n, const char* alphabet) {
  const size_t size = std::char_traits<char>::length(alphabet);
  std::string out;
  for (size_t i = 0; i < n; ++i) out += alphabet[g_random() % size];
  return out;
}

// Undoes form encoding: "w%26b%3Dp%251" becomes "w&b=p%1". A "%" without two hex digits after it
// stays as it is, where std::stoi alone could throw.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits at "&" and "=" before decoding, so that an encoded "&" or "=" inside a value does not cut
// it. Pairs without "=" are dropped, and a repeated name keeps its last value.
std::map<std::string, std::string> Form(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t at = 0;
  while (at <= body.size()) {
    // With no further "&", find gives npos and min turns that into the body's end; at then becomes
    // size + 1, which ends the loop.
    const size_t end = std::min(body.find('&', at), body.size());
    const std::string pair = body.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) fields[Decode(pair.substr(0, eq))] = Decode(pair.substr(eq + 1));
    at = end + 1;
  }
  return fields;
}

std::string SignOnReply(const std::string& path, const std::map<std::string, std::string>& form) {
  const auto value = [&](const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  const std::string user = value("userId");
  const bool ok = user == kWebUser && value("password") == kWebPassword;
  g_core.say("HTTPS POST " + path + " sign-on user " + user + " password " + (ok ? "ok" : "bad"));
  std::lock_guard<std::mutex> guard(g_lock);
  // The switches are tried in this order: an empty reply beats everything, and a set refusal code
  // beats even a correct password. The line said above still tells whether the password matched.
  if (g_sw.empty) return "";
  const std::string lead = g_sw.blank ? "\r\n\r\n" : "";
  if (!g_sw.refuseCode.empty()) return lead + g_sw.refuseCode + "\r\n" + g_sw.refuseText + "\r\n";
  if (!ok) return lead + "9001\r\nSign-on refused: unknown user or wrong password.\r\n";
  // One character over each limit: the id becomes "s00000019" with 9 characters, the password 8 +
  // 9 = 17.
  if (g_sw.longLines) return lead + "0000\r\n" + kTradingId + "9\r\n" + kTradingPassword + "ssopass1X\r\n";
  return lead + "0000\r\n" + kTradingId + "\r\n" + kTradingPassword + "\r\n";
}

std::string HashReply(const std::string& path, const std::map<std::string, std::string>& form) {
  const auto value = [&](const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_issues.find(value("hash"));
  // The end test must come first, as the later terms read through the iterator. The time, web user
  // and web password must be those TR 105 issued with this very hash.
  const bool ok = it != g_issues.end() && value("dateTime") == it->second.dateTime &&
                  value("userId") == it->second.webUser && value("userPassword") == it->second.webPassword &&
                  value("serviceCode") == "11" && value("_ActionID") == "FxApLogIn";
  // Said with g_lock held, so say must not call back into anything here that takes the lock.
  g_core.say("HTTPS POST " + path + " hash " + (ok ? "ok" : "bad"));
  if (g_sw.empty) return "";
  std::string code = ok ? g_sw.errorCode : "00900";
  std::string message = ok ? g_sw.errorMessage : "certification failed";
  // Only a matching form marks the issue, and it stays in the map for TR 106 to claim. A failed
  // one answers 00900 and leaves the issue as it was.
  if (ok) {
    it->second.certified = true;
    it->second.errorCode = g_sw.noErrorCode ? "" : code;
    it->second.errorMessage = g_sw.noErrorCode ? "" : message;
  }
  // Names come in mixed case with blanks around some names and values, so a reader has to trim and
  // ignore case to find accountcode and errorcode.
  std::string reply = std::string("branchcode=") + kBranch + "& AccountCode = " + kAccount + " &errormessage=" + message;
  if (!g_sw.noErrorCode) reply = " ErrorCode = " + code + " &" + reply;
  return reply;
}

void Serve(httplib::SSLServer& server) {
  // Any path is accepted; the presence of "_ActionID" alone decides which of the two forms it is.
  // The handler runs on the server's own threads, hence the locking in both reply functions.
  server.Post(R"(/.*)", [](const httplib::Request& request, httplib::Response& response) {
    const auto form = Form(request.body);
    const std::string reply =
        form.count("_ActionID") ? HashReply(request.path, form) : SignOnReply(request.path, form);
    response.set_content(reply, "text/plain");
  });
}

// Reads a zero-padded field up to its first zero byte. A field beyond the end reads as empty and
// one cut off by the end is shortened, so callers may read before they have checked the length.
std::string Text(const std::string& body, size_t at, size_t width) {
  if (at >= body.size()) return "";
  std::string field = body.substr(at, std::min(width, body.size() - at));
  return field.substr(0, field.find('\0'));
}

std::string Fixed(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, '\0');
  return out;
}

// Replaces exactly width bytes by width bytes, so the record keeps its length and later offsets
// hold. The field must start within the record.
void Put(std::string& record, size_t at, size_t width, const std::string& text) {
  record.replace(at, width, Fixed(text, width));
}

// TR 105: the login id and password of the screen, the time and the
// service code; answered with the hash and the web service's login.
void HashRequest(const std::string& body, std::vector<PartReply>& replies) {
  const std::string id = Text(body, 0, 9), dateTime = Text(body, 9, 15), password = Text(body, 24, 17);
  std::string bad;
  // The chain keeps the first mismatch only, which is the field named in the line. The last field,
  // the id repeated at 80, ends at 80 + 9 = 89.
  if (body.size() != 89) bad = "length";
  else if (Text(body, 80, 9) != id) bad = "id";
  else if (dateTime.size() != 14) bad = "time";
  else if (Text(body, 41, 3) != "11") bad = "service";
  else if (Text(body, 60, 16).empty()) bad = "address";
  else if (Text(body, 76, 2).size() != 1) bad = "market";
  g_core.say(bad.empty() ? "TR105 layout ok" : "TR105 layout bad " + bad);
  PartReply reply;
  reply.code = 105;
  reply.cClass = 32;
  reply.encipher = true;
  // A wrong account gets the same error 150 as a bad layout, though its line still says "ok",
  // since that line judges the layout only.
  if (!bad.empty() || !g_core.knownAccount(id, password)) {
    reply.errNo = 150;
    replies.push_back(reply);
    return;
  }
  Issue issue;
  issue.id = id;
  issue.dateTime = dateTime;
  std::string hash;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    issue.webPassword = RandomText(12, "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    // "s0000001" gives "Us000000": 8 characters and the closing zero.
    issue.webUser = "U" + id.substr(0, 7);  // fits the 9-byte fields
    hash = RandomText(40, "0123456789abcdef");
    g_issues[hash] = issue;
  }
  // The fields end at 203; the rest, like the gaps between them, stays zero. TR 106 must bring
  // back the addresses, market, time, password, hash and web user put here.
  std::string record(250, '\0');
  Put(record, 0, 9, id);
  Put(record, 9, 16, "127.0.0.1");
  Put(record, 25, 16, "10.0.0.7");
  Put(record, 41, 4, "3");
  Put(record, 118, 15, dateTime);
  Put(record, 133, 20, issue.webPassword);
  Put(record, 153, 41, hash);
  Put(record, 194, 9, issue.webUser);
  reply.body = record;
  replies.push_back(reply);
}

// TR 106: the certified hash logon; every field is checked where it lies.
void HashLogon(const std::string& body, std::vector<PartReply>& replies) {
  Issue issue;
  bool found = false;
  const std::string hash = Text(body, 44, 41);
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_issues.find(hash);
    // Copied out and erased under one lock, so a hash serves for a single TR 106, even when a
    // check below then fails. A new attempt has to start at TR 105.
    if (it != g_issues.end()) issue = it->second, found = true, g_issues.erase(it);
  }
  const long code = std::strtol(issue.errorCode.c_str(), nullptr, 10);
  // Codes 0 and 100 count as no error, so TR 106 must then leave both error fields empty. With
  // "00205" it must carry that code and the message.
  const bool carriesError = !issue.errorCode.empty() && code != 0 && code != 100;
  std::string bad;
  // The found and certified tests stand before the comparisons, because without a found issue the
  // expected values are just empty strings. The last field ends at 1170 + 9 = 1179.
  if (body.size() != 1179) bad = "length";
  else if (!found) bad = "hash";
  else if (!issue.certified) bad = "certification";
  else if (Text(body, 0, 9) != issue.id) bad = "id";
  else if (Text(body, 9, 15) != issue.dateTime) bad = "time";
  else if (Text(body, 24, 17) != issue.webPassword) bad = "password";
  else if (Text(body, 41, 3) != "11") bad = "service";
  else if (Text(body, 85, 5) != kBranch) bad = "branch";
  else if (Text(body, 90, 10) != kAccount) bad = "account";
  else if (Text(body, 100, 3) != "2") bad = "kind";
  else if (Text(body, 103, 16) != "127.0.0.1") bad = "server address";
  else if (Text(body, 119, 16) != "10.0.0.7") bad = "private address";
  else if (Text(body, 135, 4) != "3") bad = "market";
  else if (Text(body, 139, 6) != (carriesError ? issue.errorCode.substr(0, 5) : "")) bad = "error code";
  else if (Text(body, 145, 1025) != (carriesError ? issue.errorMessage.substr(0, 1024) : "")) bad = "error message";
  else if (Text(body, 1170, 9) != issue.webUser) bad = "web user";
  g_core.say(bad.empty() ? "TR106 layout ok" : "TR106 layout bad " + bad);
  PartReply reply;
  reply.code = 106;
  reply.cClass = 32;
  reply.encipher = true;
  if (!bad.empty()) {
    reply.errNo = 150;
  } else {
    // The body is the record the normal login would give, and logsIn makes the core treat the
    // connection as logged in under the issue's id.
    reply.body = g_core.loginRecord(issue.id);
    reply.logsIn = issue.id;
  }
  replies.push_back(reply);
}

// Returns the loopback port the system picked, or -1 on failure. Binding happens here, before the
// thread starts, so the port is known on return.
int StartServer(const peertls::Issued& issued, std::unique_ptr<httplib::SSLServer>& server) {
  server = std::make_unique<httplib::SSLServer>(issued.cert, issued.key);
  if (!server->is_valid()) return -1;
  // A client slowed down by a busy machine or the sanitizers may take
  // seconds between its connect and its hello: the handshake and the
  // request wait as long as the client's own time-out.
  server->set_read_timeout(60, 0);
  server->set_write_timeout(60, 0);
  Serve(*server);
  const int port = server->bind_to_any_port("127.0.0.1");
  if (port <= 0) return -1;
  httplib::SSLServer* raw = server.get();
  // listen_after_bind blocks, hence a thread of its own. It holds a bare pointer, so the owner
  // passed in must not go away when Start returns.
  std::thread([raw] { raw->listen_after_bind(); }).detach();
  return port;
}

}  // namespace

// Only stores the name; the file is written in Start, so options must be taken before it.
bool TakeOption(const std::string& name, const std::string& value) {
  if (name != "--tls-ca-out") return false;
  g_caOut = value;
  return true;
}

std::map<std::string, std::string> Accounts() { return {{kTradingId, kTradingPassword}, {kCfdId, kTradingPassword}}; }

bool Start(const CoreServices& core) {
  // Set before the servers run, since their handlers call say.
  g_core = core;
  // Static, because the detached listening threads go on using the servers after this function
  // returns.
  static std::unique_ptr<httplib::SSLServer> trusted, untrusted;
  const peertls::Issued issued = peertls::IssueLoopbackCertificate("tradepeer test authority");
  const peertls::Issued stranger = peertls::IssueLoopbackCertificate("tradepeer stranger");
  if (!issued || !stranger) return false;
  g_port = StartServer(issued, trusted);
  g_badPort = StartServer(stranger, untrusted);
  if (g_port <= 0 || g_badPort <= 0) return false;
  if (!g_caOut.empty()) {
    std::ofstream out(g_caOut, std::ios::binary | std::ios::trunc);
    // Only the first authority is written out. A client that trusts just this file accepts g_port
    // and refuses the certificate on g_badPort.
    out << issued.authorityPem;
    if (!out) return false;
  }
  return true;
}

void Announce() {
  g_core.say("HTTPSPORT " + std::to_string(g_port));
  g_core.say("HTTPSBADPORT " + std::to_string(g_badPort));
}

// Needs a successful Start first, as the port is 0 until then.
bool WriteClientConfig(const std::string& path) {
  return WriteConfigSection(path, "HTTPS",
                            {{"HTTPS_SVR", "127.0.0.1"}, {"HTTPS_OBJ", "/sso/login"}, {"HTTPS_PORT", std::to_string(g_port)}});
}

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 2 || w[1].rfind("sso_", 0) != 0) return false;
  const std::string& name = w[1];
  const std::string value = w.size() > 2 ? w[2] : "";
  std::string rest;
  // Joins the words from the fourth on with single blanks: "set sso_refuse 9002 Service closed"
  // gives the code "9002" and the text "Service closed".
  for (size_t i = 3; i < w.size(); ++i) rest += (i > 3 ? " " : "") + w[i];
  std::lock_guard<std::mutex> guard(g_lock);
  if (name == "sso_refuse") {
    g_sw.refuseCode = value == "off" ? "" : value;
    g_sw.refuseText = rest;
  } else if (name == "sso_blank") g_sw.blank = value == "1";
  else if (name == "sso_empty") g_sw.empty = value == "1";
  else if (name == "sso_long") g_sw.longLines = value == "1";
  else if (name == "sso_errorcode") {
    // "none" leaves the code out of the hash reply altogether; "off" or no value goes back to
    // "00000".
    g_sw.noErrorCode = value == "none";
    g_sw.errorCode = value == "off" || value == "none" || value.empty() ? "00000" : value;
  } else if (name == "sso_errormessage") {
    // The message starts at the third word already, so it is put together from value and rest;
    // without words it becomes empty.
    g_sw.errorMessage = value;
    if (!rest.empty()) g_sw.errorMessage += " " + rest;
  } else {
    return false;
  }
  return true;
}

// True means the code was handled, not that the logon succeeded: refusals also return true, with
// errNo set in the reply.
bool Answer(int code, const std::string& body, std::vector<PartReply>& replies) {
  if (code == 105) HashRequest(body, replies);
  else if (code == 106) HashLogon(body, replies);
  else return false;
  return true;
}

}  // namespace tradepeer::signon
