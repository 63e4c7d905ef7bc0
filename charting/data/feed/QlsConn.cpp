// The connection object's life (creation, Initialize, Connect, Reconnect,
// Disconnect, Shutdown), the connection log, and the symbol registration
// and master look-ups the agent asks for.
#include "QlsConn.h"

#include <cstdarg>
#include <cstring>
#include <exception>
#include <filesystem>

#include "LoginDialog.h"
#include "QlsConnWnd.h"
#include "QNLog.h"
#include "StatusDlg.h"
#include "hvcomm/Transport.h"
#include "platform/path.h"

namespace hvfeed {

std::string FormatNow(std::time_t seconds) {
  std::tm local{};
  if (!::localtime_r(&seconds, &local)) return {};
  char text[32];
  if (std::strftime(text, sizeof text, "%y-%m-%d %H:%M:%S", &local) == 0) return {};
  return text;
}

// Neighbouring separators give empty parts, and an empty text gives one empty part, so the result
// is never empty.
std::vector<std::string> SplitText(const std::string& text, char separator, size_t limit) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    // One slot is left, so the rest goes in uncut: "a,b,c" with limit 2 stores "a", then 1 + 1 ==
    // 2 and "b,c" becomes the last part.
    if (limit > 0 && parts.size() + 1 == limit) {
      parts.push_back(text.substr(start));
      break;
    }
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// A text of blanks alone returns empty here; past that test both searches are sure to find a
// character, so the length cannot wrap.
std::string TrimText(const std::string& text, const char* blanks) {
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string Message(const char* key) { return FGetIdMsg(key); }

// The buffer holds 1023 characters and the terminator; a longer result is cut, not refused.
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The text is passed as an argument of "%s", so percent signs in a server message or symbol name
// are not read as format directives.
void Record(int level, const std::string& text) { FStrLog(level, "HVFEED", "%s", text.c_str()); }

}  // namespace hvfeed

using namespace hvfeed;

// ---- connection log ----------------------------------------------------------

QlsLogger::QlsLogger(const std::string& path) : out_(path, std::ios::out | std::ios::trunc | std::ios::binary) {}

// A log that could not be opened drops its lines silently, and a null text still leaves a line
// with its time.
void QlsLogger::Log(const char* text) {
  if (!out_) return;
  out_ << FormatNow(std::time(nullptr)) << ": " << (text ? text : "") << "\n";
  out_.flush();
}

void QlsCallbk::Notify(int code, void* payload) { owner_->DispatchEvent(code, payload); }

// ---- life ----------------------------------------------------------------------

QlsConn::QlsConn() : callback(std::make_unique<QlsCallbk>(this)) {}

// Shutdown() comes first because it lets go of the protocol object, which was built with the raw
// pointer that callback owns.
QlsConn::~QlsConn() {
  Shutdown();
  callback.reset();
  delete loginDialog;
  loginDialog = nullptr;
}

std::string QlsConn::DataPath() const { return platform::NativePath(GetDataPath() ? GetDataPath() : ""); }

void QlsConn::Log(const std::string& text) {
  if (logger) logger->Log(text.c_str());
}

// The order matters: the logger exists before the protocol object and the master that are given
// its raw pointer, and the login settings are read before the log line that shows the id. A
// failure is shown, logged and thrown on to the agent; Log() copes with a logger that was not yet
// created.
void QlsConn::Initialize(QN2::QnAgent* agent) {
  QnDataFeed::Initialize(agent);
  // The service's clock before the first line of the log and the first
  // query: a switch at the first server time would leave the lines and
  // query times before it on the machine's clock.
  hvcomm::use_japan_time();
  try {
    const std::string data = DataPath();
    std::error_code ignored;
    // The error_code form reports a failure without throwing, so a folder that cannot be made does
    // not end the initialization here.
    std::filesystem::create_directories(data + "/log", ignored);
    logger = std::make_unique<QlsLogger>(data + "/log/hvconn.log");
    comm = std::make_unique<HVComm>(callback.get());
    comm->set_logger(logger.get());
    Log("hvconn Initialized");
    ReadLoginSettings(userId, savedPassword, loginInfo);
    Log(Format("id[%s]", userId.c_str()));
    const std::string db = data + "/../master/zurerore.db";
    // The working database is copied from zurerore_.db only when it is absent; an existing one
    // keeps its contents. A failed copy is ignored and Open() is tried anyway.
    if (!std::filesystem::exists(db, ignored)) {
      std::filesystem::copy_file(data + "/../master/zurerore_.db", db,
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    }
    master.Open(db.c_str());
    master.SetLogger(logger.get());
    LoadServerInfo(data + "/ServerInfo.ini", loginInfo);
    Log("readserverinfo");
    Log(loginInfo["httpsvrurl"]);
    connWnd = new QlsConnWnd(this, logger.get());
    connWnd->CreateHidden();
  } catch (const std::exception& e) {
    const std::string caption = Message("MCMT_HVFEED_ERROR");
    FShowStrMsg(caption, MB_OK | MB_ICONERROR, e.what(), "");
    Log(Format("error [%s][%s]", caption.c_str(), e.what()));
    throw;
  }
}

void QlsConn::Connect(const char* program, const char* version, const char* credential, const char* proxyAddress,
                      const char* proxyPort, const char* proxyUser, const char* proxyPassword, bool autoLogin) {
  // Building a std::string from a null pointer is undefined, so each optional argument becomes an
  // empty text first.
  auto text = [](const char* s) { return std::string(s ? s : ""); };
  programName = text(program);
  appVersion = text(version);
  loginInfo["appver"] = text(version);
  loginInfo["proxyIP"] = text(proxyAddress);
  loginInfo["proxyPort"] = text(proxyPort);
  loginInfo["proxyID"] = text(proxyUser);
  loginInfo["proxyPW"] = text(proxyPassword);
  silentDisconnect = false;
  userId = text(credential);
  savedPassword = text(credential);
  ShowSessionDialog("", autoLogin);
  if (comm) comm->set_proxy_info(text(proxyAddress), text(proxyPort), text(proxyUser), text(proxyPassword));
}

// Works from the idle state only. The state changes before RestartSession(), so a repeated request
// during the login returns at the first line.
void QlsConn::Reconnect(bool showOnly) {
  if (state != kStateIdle) return;
  silentDisconnect = false;
  state = kStateLoggingIn;
  RestartSession(showOnly, false);
}

// Nothing is done unless the session is fully connected and no status window is open, so a login
// or a master download under way is not cut off here.
void QlsConn::Disconnect() {
  if (state != kStateConnected || statusDialog) return;
  Record(2, "Disconnect");
  // The service's close that follows is the end asked for, not a lost
  // connection: no box waits for the user (who may be gone with the
  // program's window) and no reconnection starts.
  silentDisconnect = true;
  if (comm) comm->logout();
}

// Inside an event the protocol object may still have a call on the stack, and freeing it would
// destroy the object that call returns into. It is parked in retired_ instead. Either way comm is
// null afterwards, which is why its users test it.
void QlsConn::ReleaseComm() {
  if (!comm) return;
  if (eventDepth_ > 0) {
    retired_.push_back(std::move(comm));
    return;
  }
  comm.reset();
}

void QlsConn::ReplaceComm() {
  ReleaseComm();
  comm = std::make_unique<HVComm>(callback.get());
  comm->set_logger(logger.get());
}

// The destructor calls this too; after an earlier Shutdown() it finds comm, logger and connWnd
// null and passes over them.
void QlsConn::Shutdown() {
  ReleaseComm();
  if (logger) {
    logger->Log("hvconn Shutdowned");
    logger->Flush();
    logger.reset();
    silentDisconnect = false;
  }
  master.Close();
  QnDataFeed::Shutdown();
  if (connWnd) {
    connWnd->DestroyWindow();
    delete connWnd;
    connWnd = nullptr;
  }
}

// ---- symbols ---------------------------------------------------------------------

std::string QlsConn::CodeOf(const std::string& name) { return master.MakeQueryCode(name); }

namespace {
bool EndsWith(const std::string& text, const char* tail) {
  size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}
// A full code has 12 characters, a root of six and a tail of six: "123456900001" matches, while
// the bare tail "900001" fails the length test.
bool IsPseudoCode(const std::string& code) {
  return code.size() == 12 && (EndsWith(code, "900001") || EndsWith(code, "900002"));
}
}  // namespace

// Returns true when the symbol is registered or its option query was sent. Codes starting with '8'
// take a path of their own: they go into optionCodes, not symbols, and so do not count towards the
// limit.
bool QlsConn::AddSymbol(const char* name) {
  // A message box runs its own message loop, so another AddSymbol() can arrive while it is open.
  // The flag keeps a second box from stacking on the first; that call just returns false.
  static bool boxGuard = true;
  const std::string code = CodeOf(name);
  if (!IsKnownSymbol(name)) return false;
  if (!code.empty() && code[0] == '8') {
    optionCodes.insert(code);
    // The argument is root and tail with a comma between: "812345678901" becomes "812345,678901",
    // and a code of six characters becomes "812345," with an empty tail.
    const std::string text = code.substr(0, 6) + "," + (code.size() > 6 ? code.substr(6, 6) : std::string());
    try {
      QueryData("OptionStrikePrice", text.c_str(), this);
    } catch (const std::exception& e) {
      // Before a login the protocol object has no server to ask.
      Log(Format("OptionStrikePrice: %s", e.what()));
      return false;
    }
    return true;
  }
  if (code.size() == 12 && EndsWith(code, "000000")) return false;
  bool itayose = master.IsTradeTypeOne(code.substr(0, 6));
  // An already registered symbol gets a fresh snapshot, also at the limit.
  if (symbols.count(name)) {
    if (comm) comm->get_snapshot(code, itayose);
    return true;
  }
  // Without a protocol object GetMaxSymbolCount() is 0, and 0 >= 0 already holds for an empty set,
  // so a new symbol is refused.
  if (static_cast<int>(symbols.size()) >= GetMaxSymbolCount()) {
    if (boxGuard) {
      boxGuard = false;
      ShowBox(Message("MCME_MAX_SYMBOL_COUNT_ERR"), "", MB_OK);
      boxGuard = true;
    }
    return false;
  }
  symbols.insert(name);
  Record(2, Format("AddSymbol:%s(%s)", name, code.c_str()));
  if (comm) {
    // These two endings are tested on the agent's name, not on the query code, and overrule the
    // trade type found in the master.
    if (EndsWith(name, "50F") || EndsWith(name, "50G")) itayose = false;
    comm->get_snapshot(code, itayose);
    // Pseudo codes get the snapshot only; no interest is registered for them.
    if (!IsPseudoCode(code)) comm->add_interest(code);
  }
  return true;
}

// A name that is not in the set is ignored, so a repeated deletion sends nothing to the server.
void QlsConn::DelSymbol(const char* name) {
  const std::string code = CodeOf(name);
  if (!symbols.erase(name)) return;
  Record(2, Format("DelSymbol:%s(%s)", name, code.c_str()));
  if (comm) comm->del_interest(code);
}

void QlsConn::StopQuery() {
  if (comm) comm->request("StopQuery", {});
}

bool QlsConn::IsKnownSymbol(const char* name) { return master.GetSymbolKindOnly(name ? name : "") != -1; }

// The pointer refers to resolvedName_ and holds until the next call; a caller that needs the text
// longer must copy it.
const char* QlsConn::GetActualSymbolCode(const char* name) {
  resolvedName_ = master.NormaliseSymbol(name ? name : "");
  return resolvedName_.c_str();
}

int QlsConn::GetSymbolType(const char* name) { return master.GetSymbolKindOnly(name ? name : ""); }

// The look-up works on copies, so the caller's code and name stay untouched when it fails. The
// flag may be null.
bool QlsConn::GetUserDataInfo(std::string& code, std::string& name, bool* flag) {
  std::string c = code, n = name;
  bool autoUpdate = false;
  if (!master.ResolveUserContinuation(c, n, autoUpdate)) return false;
  code = c;
  name = n;
  if (flag) *flag = autoUpdate;
  return true;
}

std::string QlsConn::QueryMasterField(const std::string& name, QNMASTERDEF::enumMasterIndex field) {
  return master.QueryMasterField(name, field);
}

std::string QlsConn::GetRefcodesMasterField() { return master.GetRefcodesMasterField(); }

std::string QlsConn::QuerySymbolWithName(const std::string& name) { return master.QuerySymbolWithName(name); }

std::string QlsConn::QueryBankiriSymbolWithName(const std::string& name) {
  return master.QueryBankiriSymbolWithName(name);
}

void QlsConn::QueryMasterListWithFilter(QNMASTERDEF::enumMasterIndex field, QNMASTERDEF::enumMasterIndex filterField,
                                        const std::string& filterValue, std::vector<std::string>& out) {
  master.QueryMasterListWithFilter(field, filterField, filterValue, out);
}

// Only the six-character root is sent. A failed query is logged and not reported to the caller.
void QlsConn::RequestMasterInfo(void* requester, const char* name) {
  const std::string root = CodeOf(name ? name : "").substr(0, 6);
  if (!comm) return;
  try {
    comm->query_master("GCI", {root, "0000"}, requester);
  } catch (const std::exception& e) {
    Log(Format("GCI: %s", e.what()));
  }
}

bool QlsConn::IsValidSymbol(const char* name) { return master.IsValidSymbol(name ? name : ""); }

std::string QlsConn::GetDataAttributeFlag(const char* name) {
  const std::string code = CodeOf(name ? name : "");
  if (code.empty()) return {};
  return master.GetDataAttributeFlag(code.substr(0, 6));
}

int QlsConn::GetMaxSymbolCount() { return comm ? comm->get_max_symbol_num() : 0; }

void QlsConn::ShowBox(const std::string& text, const std::string& caption, unsigned type, HWND owner) {
  ::MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}
