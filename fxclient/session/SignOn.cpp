// Single sign-on at the broker's web service before the key (sites 4, 6
// and 8) and the hash logon (site 7: TR 105, the web certification of the
// hash, TR 106). Passwords, the hash and the form texts never reach a log.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Socket.h"
#include "Texts.h"
#include "platform/http.h"
#include "zb_cim/Manager.h"
#include "zb_enc/ZBEnc.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

#define CIM_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)
// Logs under a name passed in. The three sign-on entry points share SignOnAt, and __func__ would
// give that name for all of them.
#define CIM_LOG_AS(function, level, ...) WriteLog(level, __FILE__, function, __LINE__, __VA_ARGS__)

namespace zb_cim {

namespace {

constexpr int kReplyBuffer = 2048;
// The last field starts at 80 and is 9 wide, which makes 89.
constexpr int kHashRequestSize = 89;
// The last field starts at 1170 and is 9 wide, which makes 1179.
constexpr int kHashLogonSize = 1179;
constexpr long kWebTimeoutMs = 30000;
constexpr char kServiceCode[] = "11";

// Wipes a text that held a secret before it is freed.
void Wipe(std::string& text) {
  // Writing through volatile keeps the compiler from dropping stores to memory that is about to be
  // released. The size is needed for the loop, so the text is cleared afterwards.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

// Copies at most width - 1 bytes of `text` into the zero-filled field.
void PutField(char* record, int at, int width, const char* text) {
  // The terminator is the zero already in the record, so the record must be zeroed before it is
  // filled. A field of width 9 takes at most 8 characters.
  const size_t n = strnlen(text, static_cast<size_t>(width - 1));
  std::memcpy(record + at, text, n);
}

// The zero-terminated text of a reply field of `width` bytes.
std::string FieldText(const char* body, int length, int at, int width) {
  // Limited by both the field and the reply, so a short reply gives a shorter or empty text
  // instead of a read past its end. A field at 118 of width 15 in a reply of 125 bytes yields at
  // most 7 characters.
  if (at >= length) return "";
  const int room = std::min(width - 1, length - at);
  return std::string(body + at, strnlen(body + at, static_cast<size_t>(room)));
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The non-empty lines of a reply ("\r\n" counts as one line end).
std::vector<std::string> ReplyLines(const std::string& reply) {
  // Because empty lines are skipped, a position in the result counts filled lines: "0000", a blank
  // line and "abc" put "abc" at index 1.
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < reply.size()) {
    size_t end = reply.find('\n', at);
    if (end == std::string::npos) end = reply.size();
    std::string line = reply.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Cuts a value that is too long and keeps the field zero-terminated.
void CopyValue(char* field, size_t size, const std::string& value) {
  std::memset(field, 0, size);
  std::memcpy(field, value.data(), std::min(size - 1, value.size()));
}

}  // namespace

// Posts the form over HTTPS and returns 1 once the request was sent, whatever HTTP status came
// back; callers judge the reply's text. The reply is cut to size - 1 bytes and terminated, and it
// is empty after a failure.
int CManager::GetResultHTTP(int port, const char* host, const char* object, const char* form, char* reply, int size) {
  if (size > 0) reply[0] = 0;
  platform::net::HttpRequest request;
  request.method = "POST";
  request.agent = "SSOHTTPS";
  request.http10 = true;
  request.timeoutMs = kWebTimeoutMs;
  request.connectTimeoutMs = kWebTimeoutMs;
  if (proxy_) {
    // "IP:port" names the proxy; without an address the system's settings apply.
    const std::string address = static_cast<const char*>(GetCfgValue("Proxy", "IP", ""));
    const int proxyPort = GetCfgInt("Proxy", "Port", 0);
    if (!address.empty() && address.size() + 1 + std::to_string(proxyPort).size() > 2)
      request.proxy = {address, std::to_string(proxyPort), "", ""};
  }
  std::string path = object ? object : "";
  // The path is joined directly to the port, so a missing leading slash is added: "a/b" becomes
  // "/a/b".
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  CIM_LOG(1, "InternetConnect server(%s). port(%d)", host ? host : "", port);
  request.url = "https://" + std::string(host ? host : "") + ":" + std::to_string(port) + path;
  // An empty host, a port outside 1 to 65535 or a malformed address is refused before any
  // connection is tried.
  if (!host || !*host || port <= 0 || port > 65535 || !platform::net::IsValidURL(request.url)) {
    CIM_LOG(3, "InternetConnect failed.");
    return 0;
  }
  CIM_LOG(1, "http open request(%s).", path.c_str());
  request.body = form ? form : "";
  request.headers = {"Accept: text/*", "Content-type: application/x-www-form-urlencoded",
                     "Content-length: " + std::to_string(request.body.size())};
  request.maxBody = size > 0 ? static_cast<size_t>(size - 1) : 0;
  platform::net::HttpResponse response = platform::net::HttpTransfer(request);
  // The form can carry a password, so it is overwritten once the transfer is over, on success and
  // failure alike.
  Wipe(request.body);
  if (!response.sent) {
    CIM_LOG(3, "HttpSendRequest failed. (%s)", response.error.c_str());
    Wipe(response.body);
    return 0;
  }
  if (size > 0) {
    const size_t n = std::min(response.body.size(), static_cast<size_t>(size - 1));
    std::memcpy(reply, response.body.data(), n);
    reply[n] = 0;
  }
  Wipe(response.body);
  return 1;
}

int CManager::SSO_CertVMT() { return SignOnAt("CManager::SSO_CertVMT", false); }
int CManager::SSO_CertVMTFD() { return SignOnAt("CManager::SSO_CertVMTFD", true); }
int CManager::SSO_CertVMOTC() { return SignOnAt("CManager::SSO_CertVMOTC", false); }

// Trades the typed id and password for the trading id and password. The first filled line of the
// reply is a code: after "0000" come the trading id and password, after another code the message
// to show. Success stores the pair through Set_InputID and Set_InputPass and leaves the connection
// open. A failure closes it and shows a box.
int CManager::SignOnAt(const char* function, bool cfd) {
  const CString host = GetCfgValue("HTTPS", "HTTPS_SVR", "");
  const CString object = GetCfgValue("HTTPS", "HTTPS_OBJ", "");
  const int port = GetCfgInt("HTTPS", "HTTPS_PORT", 443);
  char id[9] = {}, password[17] = {};
  GetLoginInput(id, password);
  // Each field URL-encoded: an "&" or "=" typed stays part of its field.
  std::string form = "userId=" + platform::net::UrlEncodeValue(id) +
                     "&password=" + platform::net::UrlEncodeValue(password);
  std::memset(password, 0, sizeof password);
  std::vector<char> buffer(kReplyBuffer, 0);
  const int read = GetResultHTTP(port, host, object, form.c_str(), buffer.data(), kReplyBuffer);
  Wipe(form);
  if (!read) {
    CIM_LOG_AS(function, 1, "http send request fail");
    // Cleared before the close, so that the close notice adds no box of its own to the one shown
    // here.
    closeMessage_ = 0;
    CloseSocket();
    ShowBox("ERR_0005", nullptr, text::kLogin, 16, true);
    failureMessage_ = 0;
    return 0;
  }
  std::string reply(buffer.data());
  std::memset(buffer.data(), 0, buffer.size());
  std::vector<std::string> lines = ReplyLines(reply);
  const std::string code = lines.empty() ? "" : lines[0];
  std::string shown = lines.size() > 1 ? lines[1] : "";
  bool tooLong = false;
  if (code == "0000") {
    std::string tradingId = lines.size() > 1 ? lines[1] : "", tradingPassword = lines.size() > 2 ? lines[2] : "";
    // An id or password that the login record cannot hold is refused, never cut.
    tooLong = tradingId.size() > 8 || tradingPassword.size() > 16;
    if (!tooLong && !tradingId.empty()) {
      // This setting must be exactly "TRUE"; other spellings leave the id alone. The first
      // character is replaced, not preceded: "12345678" becomes "92345678", so the length checked
      // above still holds.
      if (cfd && std::strcmp(GetCfgValue("HTTPS", "CFDID", "FALSE"), "TRUE") == 0) {
        tradingId[0] = '9';
        CIM_LOG_AS(function, 1, "convert sso id to cfd id.");
      }
      Set_InputID(tradingId.c_str());
      Set_InputPass(tradingPassword.c_str());
      Wipe(tradingPassword);
      for (std::string& line : lines) Wipe(line);
      Wipe(reply);
      CIM_LOG_AS(function, 1, "sso login ok.");
      return 1;
    }
    Wipe(tradingPassword);
    // After "0000" the second line is a trading id, not a message, so it must not appear in the
    // box.
    shown.clear();
  } else {
    // The reply is logged on this branch alone, since one that starts with "0000" may carry the
    // trading password.
    CIM_LOG_AS(function, 1, "http receive data(%s)", reply.c_str());
  }
  // The first line is just the code and needs no wiping. With no lines the loop does not run, so
  // lines[0] is not touched.
  for (std::string& line : lines)
    if (&line != &lines[0]) Wipe(line);
  Wipe(reply);
  closeMessage_ = 0;
  CloseSocket();
  CIM_LOG_AS(function, 1, tooLong ? "sso login failed. sso_err_no(%s) id or password too long" : "sso login failed. sso_err_no(%s)",
             code.c_str());
  if (tooLong)
    ShowBox("ERR_0008", nullptr, text::kLogin, 16, true);
  else
    ShowBox("", shown.c_str(), text::kLogin, 16, true);
  failureMessage_ = 0;
  return 0;
}

// First step of the hash logon: sends TR 105 with the typed login, and the answer is handled by
// OnHashReply. The record is zeroed at the start because PutField relies on that for its
// terminators. The record and the packet built from the password are overwritten before the
// return.
int CManager::SendTR105_CreateHash() {
  char record[kHashRequestSize] = {};
  char id[9] = {}, password[17] = {};
  GetLoginInput(id, password);
  // Remembered as the plain login remembers the password it sends: the
  // automatic trading screen logs its own trading session in with the
  // password entered at login.
  Set_InputPass(password);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  char address[64] = {};
  GetLocalIP(address);
  char market[4] = {};
  // The remainder keeps a single digit, which is all that the two-byte field can hold beside its
  // terminator: 12 becomes "2".
  std::snprintf(market, sizeof market, "%d", GetCfgInt("PRODUCT", "MARKET", 0) % 10);
  PutField(record, 0, 9, id);
  PutField(record, 9, 15, stamp);
  PutField(record, 24, 17, password);
  PutField(record, 41, 3, kServiceCode);
  PutField(record, 60, 16, address);
  PutField(record, 76, 2, market);
  PutField(record, 80, 9, id);
  std::memset(password, 0, sizeof password);
  std::vector<char> packet;
  const int length = BuildLoginPacket(105, record, kHashRequestSize, packet);
  std::memset(record, 0, sizeof record);
  SetLoginMessage("%s", text::kHashRequest);
  CIM_LOG(1, "request login hash key. tr105");
  int result = 1;
  if (socket_) {
    // A packet that could not be built counts as a failed send.
    const int sent = length > 0 ? SendPacket(packet.data(), length) : 0;
    if (sent <= 0) {
      CIM_LOG(3, "Packet sending fail.");
      result = 0;
    }
  }
  std::memset(packet.data(), 0, packet.size());
  return result;
}

// An error number below 100 means that the body carries the hash, and success ends here, with the
// connection kept for TR 106. A failed certification falls through to the same close as an error
// from the server.
void CManager::OnHashReply(TRHeader* h, char* body) {
  if (h->nErrNo < 100) {
    CIM_LOG(1, "received logon hash from B/O");
    if (RecvSSOHashKey(body, h->nDataLen) == 1) return;
    CIM_LOG(3, "hash logon certif fail.");
  }
  closeMessage_ = 0;
  CloseSocket();
  CIM_LOG(3, "receive fail logon hash from B/O : Error( %d )", h->nErrNo);
  EnableLoginButton(1);
  // Below 100 the body is hash data and not a message, so the general text is shown. The same goes
  // for an error without any data.
  if (h->nErrNo < 100 || h->nDataLen < 1) {
    ShowBox("ERR_0008", nullptr, text::kLogin, 16, true);
    return;
  }
  // The server's text starts at byte 9, so 50 data bytes leave 41 for it. Nine or fewer leave an
  // empty text and never a negative length. What follows the first zero byte is dropped.
  const int length = h->nDataLen > 9 ? h->nDataLen - 9 : 0;
  std::string text(body + 9, static_cast<size_t>(length));
  text = text.substr(0, text.find('\0'));
  ShowBox("", JoinMessageText(text).c_str(), text::kLogin, 64, true);
}

// Second step: has the web service certify the hash, then passes the result on in TR 106. The
// fields lie next to each other, dateTime at 118, password at 133, hash at 153 and user at 194, so
// a change of one width moves those after it.
int CManager::RecvSSOHashKey(const char* body, int length) {
  SetLoginMessage("%s", text::kSsoCertifying);
  SsoResult result{};
  std::string dateTime = FieldText(body, length, 118, 15), user = FieldText(body, length, 194, 9),
              password = FieldText(body, length, 133, 20), hash = FieldText(body, length, 153, 41);
  const int certified = SSO_CertQWTOTC(dateTime.c_str(), user.c_str(), password.c_str(), hash.c_str(), &result);
  Wipe(password);
  Wipe(hash);
  if (certified) {
    SendTR106_HashLogon(body, length, result);
    std::memset(&result, 0, sizeof result);
    return 1;
  }
  CIM_LOG(1, "sso hash logon certif fail. err-code(%s), err-msg(%s)", result.errorCode, result.errorMessage);
  return 0;
}

// A result of 1 means that the service answered with an error code, not that the code is zero; the
// code and its message travel on in TR 106. A reply that is empty or lacks the code gives 0.
int CManager::SSO_CertQWTOTC(const char* dateTime, const char* user, const char* password, const char* hash,
                             SsoResult* result) {
  const int port = GetCfgInt("HTTPS", "HTTPS_PORT", 443);
  const CString host = GetCfgValue("HTTPS", "HTTPS_SVR", "");
  const CString object = GetCfgValue("HTTPS", "HTTPS_OBJ", "");
  using platform::net::UrlEncodeValue;
  std::string form = "_ControlID=FxApLgiControl&_DataStoreID=DSFxApLgiControl&_PageID=FxApLgiDmy00&_ActionID=FxApLogIn"
                     "&dateTime=" + UrlEncodeValue(dateTime) + "&userId=" + UrlEncodeValue(user) +
                     "&userPassword=" + UrlEncodeValue(password) + "&serviceCode=" + kServiceCode +
                     "&hash=" + UrlEncodeValue(hash);
  std::vector<char> buffer(kReplyBuffer, 0);
  const int read = GetResultHTTP(port, host, object, form.c_str(), buffer.data(), kReplyBuffer);
  Wipe(form);
  if (!read) {
    CIM_LOG(1, "http send request fail");
    // The connection is closed here without a box, because OnHashReply shows one when 0 comes
    // back.
    closeMessage_ = 0;
    CloseSocket();
    failureMessage_ = 0;
    return 0;
  }
  const std::string reply(buffer.data());
  if (reply.empty()) return 0;
  bool hasCode = false;
  size_t at = 0;
  while (at <= reply.size()) {
    // Without a further "&" the search result is capped at the reply's size, and the next start
    // lies beyond it, which ends the loop. Pairs may come in any order, names match in any letter
    // case and unknown names are skipped. If a name is repeated, the last value stays.
    const size_t end = std::min(reply.find('&', at), reply.size());
    const std::string pair = reply.substr(at, end - at);
    at = end + 1;
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(pair.substr(0, eq)), value = Trim(pair.substr(eq + 1));
    if (strcasecmp(name.c_str(), "errorcode") == 0) {
      CopyValue(result->errorCode, sizeof result->errorCode, value);
      hasCode = true;
    } else if (strcasecmp(name.c_str(), "branchcode") == 0) {
      CopyValue(result->branchCode, sizeof result->branchCode, value);
    } else if (strcasecmp(name.c_str(), "accountcode") == 0) {
      CopyValue(result->accountCode, sizeof result->accountCode, value);
    } else if (strcasecmp(name.c_str(), "errormessage") == 0) {
      CopyValue(result->errorMessage, sizeof result->errorMessage, value);
    }
  }
  if (!hasCode) {
    CIM_LOG(2, "https receive sso. invalid data format");
    return 0;
  }
  CIM_LOG(2, "https receive sso data. errorcode(%s), errmsg(%s)", result->errorCode, result->errorMessage);
  // Compares the text, so "100" does not set the notice although SendTR106_HashLogon reads both
  // forms as the same number.
  if (std::strcmp(result->errorCode, "00100") == 0) notice1042_ = true;
  return 1;
}

// Third step: builds the logon record from the TR 105 reply and the certification result. The body
// is thus read a second time and must stay valid until this returns. The result tells whether the
// packet was sent or queued.
int CManager::SendTR106_HashLogon(const char* body, int length, const SsoResult& result) {
  char record[kHashLogonSize] = {};
  // Going through FieldText and PutField bounds both sides: a short reply leaves zeros in the
  // record, and a long value is cut to the target's width.
  auto copy = [&](int to, int width, int from, int fromWidth) {
    PutField(record, to, width, FieldText(body, length, from, fromWidth).c_str());
  };
  copy(0, 9, 0, 9);
  copy(9, 15, 118, 15);
  // The source field is 20 wide and the target 17, so at most 16 characters of the password are
  // taken over.
  copy(24, 17, 133, 20);
  PutField(record, 41, 3, kServiceCode);
  copy(44, 41, 153, 41);
  PutField(record, 85, 5, result.branchCode);
  PutField(record, 90, 10, result.accountCode);
  PutField(record, 100, 3, "2");
  copy(103, 16, 9, 16);
  copy(119, 16, 25, 16);
  copy(135, 4, 41, 4);
  // Read with base 10, so that leading zeros do not matter: "00100" is 100. Codes 0 and 100 leave
  // the error fields empty; another code, such as "00205", is sent along with its message.
  const long code = std::strtol(result.errorCode, nullptr, 10);
  if (code != 0 && code != 100) {
    PutField(record, 139, 6, result.errorCode);
    PutField(record, 145, 1025, result.errorMessage);
  }
  copy(1170, 9, 194, 9);
  std::vector<char> packet;
  const int total = BuildLoginPacket(106, record, kHashLogonSize, packet);
  std::memset(record, 0, sizeof record);
  SetLoginMessage("%s", text::kLoggingIn);
  CIM_LOG(1, "send hash logon. tr106.");
  int sent = 1;
  if (socket_) {
    sent = total > 0 ? SendPacket(packet.data(), total) : 0;
    if (sent <= 0) CIM_LOG(3, "Packet sending fail.");
  }
  // The packet was built from the password and the hash, so it is overwritten whether or not the
  // send succeeded.
  std::memset(packet.data(), 0, packet.size());
  return sent > 0 ? 1 : 0;
}

}  // namespace zb_cim
