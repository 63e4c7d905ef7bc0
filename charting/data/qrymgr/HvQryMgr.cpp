// HvQryMgr: initialisation and shutdown, the reply wait and its dispatch,
// server messages, the log file, feed information and user codes.
#include "hvqrymgr.h"

#include <sys/stat.h>

#include <thread>

#include "AesCipher.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "QNUtility.h"
#include "QryMgrImpl.h"
#include "platform/http.h"
#include "platform/mfc/app.h"
#include "platform/path.h"

namespace {

// Message codes of an error or notice reply that fail the query.
bool IsFailingMessageCode(const std::string& code) {
  static const char* const kCodes[] = {"E500", "E501", "E502", "E503", "E504",
                                       "E505", "E506", "E601", "E602", "M002"};
  for (const char* c : kCodes)
    if (code == c) return true;
  return false;
}

}  // namespace

// ---- notifier ---------------------------------------------------------------

void HvQryNotifier::Notify(int code, void* payload) {
  // Codes 4, 5 and 14 carry the reply text; 16 and 20 carry nothing.
  const bool text = payload && (code == 4 || code == 5 || code == 14);
  impl_.OnNotify(code, text ? static_cast<const std::string*>(payload) : nullptr);
}

// ---- implementation object --------------------------------------------------

HvQryMgrImpl::HvQryMgrImpl() : notifier_(*this) {}

HvQryMgrImpl::~HvQryMgrImpl() { Shutdown(); }

void HvQryMgrImpl::Initialize(const char* dataFolder, const char* userId, const char* password) {
  WaitingCall call(*this);
  Shutdown();  // a second initialisation starts from nothing
  dataFolder_ = dataFolder ? dataFolder : "";
  const std::string logFolder = dataFolder_ + "/log";
  ::mkdir(platform::NativePath(logFolder).c_str(), 0777);
  log_ = std::make_unique<HvQryFileLog>(platform::NativePath(logFolder + "/hvqrymgr.log"));
  comm_ = std::make_unique<HVComm>(&notifier_);
  comm_->set_logger(log_.get());
  LogPrintf(log_.get(), "%s", "hvqry Initialized");
  master_.Open((dataFolder_ + "/../master/zurerore.db").c_str());
  master_.SetLogger(log_.get());
  LoadServerInfo(dataFolder_ + "/ServerInfo.ini", loginInfo_);
  comm_->set_login_info(loginInfo_);
  comm_->set_id_pw(userId ? userId : "", password ? password : "");
  RefreshMasterData();
}

void HvQryMgrImpl::Shutdown() {
  // The protocol client goes first: its worker may still hand a finished
  // answer to the notifier while it stops.
  comm_.reset();
  if (log_) {
    LogPrintf(log_.get(), "%s", "hvqrymgr Shutdowned");
    // The protocol library and the master keep the logger process-wide.
    ReleaseProtocolLogger(log_.get());
    master_.SetLogger(nullptr);
    log_->Close();
    log_.reset();
  }
  master_.Close();
}

void HvQryMgrImpl::OnNotify(int code, const std::string* reply) {
  if (expected_ > 1) {
    --expected_;  // the answer of a query whose wait was given up
    return;
  }
  if (expected_ > 0) --expected_;
  replyCode_ = code;
  replyText_ = reply ? *reply : std::string();
  replyArrived_ = true;
}

void HvQryMgrImpl::BeginQuery() {
  replyArrived_ = false;
  ++expected_;
}

void HvQryMgrImpl::CheckAddress(const char* key) {
  std::string base = comm_ ? comm_->get_login_result(key) : "";
  if (!base.empty() && !platform::net::IsValidURL(base)) throw QN2::QN2Error("%s", "QueryFailed");
}

void HvQryMgrImpl::WaitForReply() {
  errorFlag_ = false;
  errorText_.clear();
  do {
    CWnd* main = AfxGetMainWnd();
    MSG msg;
    if (::PeekMessage(&msg, main ? main->m_hWnd : nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT || msg.message == WM_CLOSE) {
        LogPrintf(log_.get(), "%s", "Quite Message received!");
        errorFlag_ = true;
        endingMessage_ = msg;
        return;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (!replyArrived_);
  DispatchReply();
}

void HvQryMgrImpl::RepostEndingMessage() {
  if (!endingMessage_) return;
  MSG m = *endingMessage_;
  endingMessage_.reset();
  if (m.message == WM_QUIT)
    ::PostQuitMessage(static_cast<int>(m.wParam));
  else
    ::PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

void HvQryMgrImpl::DispatchReply() {
  switch (replyCode_) {
    case 4: OnHistoryReply(replyText_); break;
    case 5: OnSymbolInfoReply(replyText_); break;
    case 14: OnServerInfoReply(replyText_); break;
    case 16: throw QN2::QN2Error("%s", "QueryFailed");
    case 20: throw QN2::QN2Error("%s", "QueryCanceled");
    default: break;
  }
}

void HvQryMgrImpl::OnServerMessage(const std::string& reply) {
  std::string body = reply.size() > 11 ? reply.substr(11) : std::string();
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  std::vector<std::string> parts = SplitString(body, ",");
  if (parts.size() != 5) return;
  LogPrintf(log_.get(), "[%s] %s:%s", parts[0].c_str(), parts[3].c_str(), parts[4].c_str());
  // The server's code is outside text: only its head goes into the message.
  const std::string code = MessageHead(parts[3]);
  const std::string key = FormatString("SVRMSG_%s", code.c_str());
  const std::string message = FormatString("%s: %s", code.c_str(), key.c_str());
  if (!IsFailingMessageCode(parts[3])) return;
  Fail("Query_ERROR:" + message);
}

void HvQryMgrImpl::Fail(const std::string& text) {
  errorFlag_ = true;
  errorText_ = text;
  LogPrintf(log_.get(), "%s", errorText_.c_str());
}

const char* HvQryMgrImpl::GetFeedInfo(const char* key) {
  const std::string k = key ? key : "";
  if (k == "max_contsym_num") {
    static std::string value;
    value = GetFeedSetting(kFeedMaxContsymNum);
    if (!value.empty()) value = DecryptWithBuiltInKey(value);
    return value.c_str();
  }
  return comm_ ? comm_->get_login_result(k.c_str()) : "";
}

// ---- exported class ---------------------------------------------------------

HvQryMgr::HvQryMgr() : impl_(new HvQryMgrImpl) {}

HvQryMgr::~HvQryMgr() {
  Shutdown();
  delete impl_;
}

void HvQryMgr::Initialize(const char* dataFolder, const char* userId, const char* password) {
  impl_->Initialize(dataFolder, userId, password);
}

void HvQryMgr::Shutdown() { impl_->Shutdown(); }

bool HvQryMgr::GetHistoryData(const char* symbolCode, char period, std::vector<QN2::QnCandleData>& out, long from,
                              long to) {
  return impl_->GetHistoryData(symbolCode, period, out, from, to);
}

bool HvQryMgr::GetHistoryData2(const char* symbolCode, const char* deliveryMonth, char period,
                               std::vector<QN2::QnCandleData>& out, long from, long to) {
  return impl_->GetHistoryData2(symbolCode, deliveryMonth, period, out, from, to);
}

std::vector<int> HvQryMgr::GetSessionTime(const char* symbolCode) { return impl_->GetSessionTime(symbolCode); }

const char* HvQryMgr::GetCurrentDate(const char* symbolCode) { return impl_->GetCurrentDate(symbolCode); }

bool HvQryMgr::GetCalendar(const char* symbolCode, int year, std::vector<std::string>& out) {
  return impl_->GetCalendar(symbolCode, year, out);
}

const char* HvQryMgr::GetErrMsg() const { return impl_->GetErrMsg(); }

const char* HvQryMgr::GetFeedInfo(const char* key) { return impl_->GetFeedInfo(key); }

bool HvQryMgr::DecodeUserCode(const char* userCode, std::string& userId, std::string& password) {
  char id[9] = {}, pw[9] = {};
  int r = UnscrambleUserCode(userCode ? userCode : "", id, pw);
  userId = id;
  password = pw;
  return r == 0;
}
