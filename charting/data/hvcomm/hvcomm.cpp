// HVComm: login information, queries and the real-time connection.
#include "HVComm.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "QNLog.h"
#include "hvcomm/Clock.h"
#include "hvcomm/Transport.h"
#include "hvcommimpl.h"

namespace {

// Requesters travel as numbers of at most 10 digits; the receiver maps the
// number back. Numbers are handed out on the UI thread.
std::mutex g_requesterMutex;
std::map<void*, long> g_requesterNumbers;
std::map<long, void*> g_requesters;
long g_nextRequester = 1;

std::string RequesterText(void* requester) { return std::to_string(hvcomm_requester_number(requester)); }

std::string LocalDate(std::time_t t, const char* format, const char* unconvertible) {
  std::tm local{};
  if (!::localtime_r(&t, &local)) return unconvertible;
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

long hvcomm_requester_number(void* requester) {
  if (!requester) return 0;
  std::lock_guard lock(g_requesterMutex);
  auto it = g_requesterNumbers.find(requester);
  if (it != g_requesterNumbers.end()) return it->second;
  long n = g_nextRequester;
  g_nextRequester = g_nextRequester >= 999999999L ? 1 : g_nextRequester + 1;
  if (auto old = g_requesters.find(n); old != g_requesters.end()) g_requesterNumbers.erase(old->second);
  g_requesterNumbers[requester] = n;
  g_requesters[n] = requester;
  return n;
}

void* hvcomm_requester_of(long number) {
  std::lock_guard lock(g_requesterMutex);
  auto it = g_requesters.find(number);
  return it == g_requesters.end() ? nullptr : it->second;
}

void HVCommImpl::OnLoginSucceeded(const hvcomm::LoginInfo& results, std::string* reply) {
  hvcomm::comm_log("OnLoginSucceeded:");
  for (const auto& [key, value] : results) loginInfo.emplace(key, value);  // present keys keep their value
  Raise(6, reply);
}

void HVCommImpl::ForgetConnection(hvcomm::CRealConn* c) {
  if (conn == c) conn = nullptr;
  delete c;
}

hvcomm::QueryWorker* HVCommImpl::Worker() {
  if (!worker) worker = std::make_unique<hvcomm::QueryWorker>();
  return worker.get();
}

void HVCommImpl::Submit(const std::string& url, const std::string& requester, int event, bool bound,
                        std::time_t boundTime) {
  Worker()->Submit(url, receiver, requester, event, bound, boundTime);
}

HVComm::HVComm(QlcNotifier* receiver) : impl_(new HVCommImpl(receiver)) {}

HVComm::~HVComm() {
  impl_->worker.reset();
  hvcomm::CRealConn* conn = impl_->conn;
  impl_->conn = nullptr;
  delete conn;
  delete impl_;
}

void HVComm::set_logger(QLLog* logger) {
  hvcomm::set_comm_logger(logger);
  hvcomm::comm_log("HVComm::set_logger called");
}

void HVComm::set_login_info(const std::map<std::string, std::string>& info) {
  if (&info != &impl_->loginInfo) impl_->loginInfo = info;
}

void HVComm::set_id_pw(const char* userId, const char* password) {
  impl_->loginInfo["usercode"] = make_query_key(userId, password);
}

void HVComm::set_proxy_info(std::string host, std::string port, std::string user, std::string password) {
  impl_->Worker();
  hvcomm::QueryWorker::SetProxy(host, port, user, password);
}

void HVComm::login(bool reconnect, int serverIndex) {
  hvcomm::comm_log("HVComm::login real connect start");
  if (hvcomm::CRealConn* old = impl_->conn) {
    impl_->conn = nullptr;
    delete old;
  }
  auto* conn = new hvcomm::CRealConn(impl_);
  if (!conn->CreateHidden("real server", hvcomm::MainWindowOfThread())) {
    delete conn;
    return;
  }
  impl_->conn = conn;
  if (reconnect)
    conn->ReconnectServer(impl_->loginInfo, serverIndex);
  else
    conn->ConnectServer(impl_->loginInfo, serverIndex);
}

void HVComm::logout() {
  if (impl_->conn) impl_->conn->SendDisconnect();
}

void HVComm::add_interest(const std::string& symbol) {
  if (impl_->conn) impl_->conn->AddInterest(symbol);
}

void HVComm::del_interest(const std::string& symbol) {
  if (impl_->conn) impl_->conn->DelInterest(symbol);
}

void HVComm::del_all_interest() {
  if (impl_->conn) impl_->conn->DelAllInterest();
}

void HVComm::get_snapshot(const std::string& symbol, bool itayose) {
  if (impl_->conn) impl_->conn->RequestSnapshot(symbol, itayose);
}

const char* HVComm::get_login_result(const char* key) {
  auto it = impl_->loginInfo.find(key ? key : "");
  return it == impl_->loginInfo.end() ? "" : it->second.c_str();
}

int HVComm::get_max_symbol_num() { return std::atoi(get_login_result("max_symbol_num")); }

void HVComm::query_histdata(void* requester, const char* symbol, const char* dataType, std::vector<int>& points,
                            bool bound, long boundTime) {
  int start = points.size() > 0 ? points[0] : 0, end = points.size() > 1 ? points[1] : 0;
  int count = points.size() > 2 ? points[2] : 0;
  std::string sym = symbol ? symbol : "", type = dataType ? dataType : "";
  hvcomm::comm_log("query_histdata: user[%lx] sym[%s] pts[%s] start[%d] end[%d] bound[%d]",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(requester)), sym.c_str(), type.c_str(),
                   start, end, bound ? 1 : 0);
  std::map<std::string, std::string> p;
  std::string code = sym;
  code.resize(14, '0');
  p["symbol"] = code;
  p["datatype"] = type;
  p["userdata"] = RequesterText(requester);
  if (count == 0) {
    p["order"] = "A";
    p["startdate"] = LocalDate(start, "%Y%m%d", "00000000");
    p["starttime"] = LocalDate(start, "%H%M%S", "000000");
    p["enddate"] = end != 0 && end != -1 ? LocalDate(end, "%Y%m%d", "ZZZZZZZZ") : "ZZZZZZZZ";
    p["endtime"] = "ZZZZZZ";
    p["count"] = "ZZZZZ";
  } else {
    p["order"] = "D";
    p["startdate"] = LocalDate(impl_->lastServerTime, "%Y%m%d", "00000000");
    p["starttime"] = "ZZZZZZ";
    p["enddate"] = "00000000";
    p["endtime"] = "000000";
    p["count"] = std::to_string(count);
  }
  p["chkstartdate"] = "ZZZZZZZZ";
  p["chkstarttime"] = "ZZZZZZ";
  p["lastupdate"] = "ZZZZZZZZZZZZZZ";
  FStrLog(2, "HVFEED", "QryHistory:(%s,%s),(%s %s)-(%s %s) (count=%d)", sym.c_str(), type.c_str(),
          p["startdate"].c_str(), p["starttime"].c_str(), p["enddate"].c_str(), p["endtime"].c_str(), count);
  std::string url = hvcomm::build_history_url(impl_->loginInfo, p);
  impl_->Submit(url, p["userdata"], 4, bound, boundTime);
}

void HVComm::query_master(const std::string& command, const std::vector<std::string>& params, void* requester) {
  if (command != "GCI") return;
  if (params.size() != 2) {
    hvcomm::comm_log("Error: GCI request need parameter 2 (%d)", static_cast<int>(params.size()));
    return;
  }
  std::string url = hvcomm::build_query_url(impl_->loginInfo, command, params[0], "", params[1]);
  impl_->Submit(url, requester ? RequesterText(requester) : "", 5);
}

void HVComm::query_syminfo(void* requester, const std::string& command, const std::string& param) {
  bool all = command == "GRL" || command == "GDI" || command == "GCI" || command == "GSD";
  std::string first = all ? "ALL" : "";
  hvcomm::comm_log("query_sym=<%s,%s,%s>", command.c_str(), first.c_str(), param.c_str());
  std::string url = hvcomm::build_query_url(impl_->loginInfo, command, first, "", param);
  hvcomm::comm_log("SymInfo Req: <%s>", hvcomm::masked_url(url).c_str());
  impl_->Submit(url, RequesterText(requester), 5);
}

void HVComm::query_stkprice(void* requester, const std::string& first, const std::string& second) {
  hvcomm::comm_log("StkPrice Req: <%s,%s> ", first.c_str(), second.c_str());
  std::string url = hvcomm::build_query_url(impl_->loginInfo, "GSI", first, second, "0");
  hvcomm::comm_log("url:<%s>", hvcomm::masked_url(url).c_str());
  impl_->Submit(url, RequesterText(requester), 5);
}

void HVComm::query_versionInfo(const std::string& command, const std::string& param) {
  std::string url = hvcomm::build_version_url(impl_->loginInfo, "verchkurl", command, param);
  if (command == "CSI") impl_->Submit(url, "", 14);
  if (command == "CPV") impl_->Submit(url, "", 15);
}

void HVComm::query_ONCInformation(const std::string& command, const std::string& param) {
  std::string url = hvcomm::build_version_url(impl_->loginInfo, "httpsvrurl", command, param);
  impl_->Submit(url, "", 22);
}

void HVComm::request(const std::string& name, const std::vector<std::string>&) {
  if (name == "StopQuery" && impl_->worker) impl_->worker->Stop();
}

void HVComm::process_tasks() {
  if (impl_->conn) impl_->conn->PumpMessages();
}

const char* HVComm::getErrorMsg(QLCOMM_ERRORCODE code) {
  static const char* const kKeys[] = {
      "QC2M_LOGINERR_ALREADY_LOGGINED", "QC2M_LOGINERR_INVALID_UIDPW",     "QC2M_LOGINERR_CONNECT_FAIL",
      "QC2M_LOGINERR_CORRUPTED_DATA",   "QC2M_LOGINERR_SERVERADDR_INVALID", "QC2M_SVRERR_E1",
      "QC2M_SVRERR_E2",                 "QC2M_SVRERR_E3",                  "QC2M_SVRERR_E4",
      "QC2M_SVRERR_E5",                 "QC2M_SVRERR_E6",                  "QC2M_SVRERR_E7",
      "QC2M_SVRERR_E8",                 "QC2M_SVRERR_EE",
  };
  int i = static_cast<int>(code);
  return i >= 0 && i < 14 ? kKeys[i] : "";
}
