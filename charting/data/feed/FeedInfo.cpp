// The feed's two generic operations: information texts by key and named
// queries and commands (among them the user information and communication
// settings dialogs and the master reload).
#include <ctime>

#include "AesCipher.h"
#include "QNLog.h"
#include "QlsConn.h"
#include "UserInfo.h"
#include "platform/mfc/app.h"

using namespace hvfeed;

namespace {

// The start of the local day of t. A root that the connect reply gave no
// date of has the latest server time as its current date; a series keys
// its daily bar by the symbol's trading day as it is, so the time of day
// has to go, or that bar lies after the day of every trade and none of
// them reaches it.
int64_t DayStart(int64_t t) {
  const std::time_t at = static_cast<std::time_t>(t);
  std::tm day{};
  if (t <= 0 || !localtime_r(&at, &day)) return t;
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  const std::time_t start = std::mktime(&day);
  return start == static_cast<std::time_t>(-1) ? t : static_cast<int64_t>(start);
}

}  // namespace

const char* QlsConn::GetFeedInfo(const char* key) {
  const std::string k = key ? key : "";
  std::string savedUid, savedPw;
  ReadLoginSettings(savedUid, savedPw, loginInfo);
  if (k == "uid") {
    infoAnswer_ = savedUid.empty() ? userId : savedUid;
  } else if (k == "pw") {
    // Deciphered for the caller only; never logged.
    try {
      infoAnswer_ = DecryptWithBuiltInKey(savedPw.empty() ? savedPassword : savedPw);
    } catch (const std::exception&) {
      infoAnswer_.clear();
    }
  } else if (k == "usercode") {
    return loginInfo["usercode"].c_str();
  } else if (k == "SMTPServer" || k == "CrashSendToAddr") {
    infoAnswer_ = loginInfo[k];
  } else if (k == "UserForumUrl") {
    infoAnswer_ = loginInfo["FORMSV"] + loginInfo["USERFORUM"];
  } else {
    const char* value = comm ? comm->get_login_result(k.c_str()) : nullptr;
    infoAnswer_ = value ? value : "";
  }
  return infoAnswer_.c_str();
}

void QlsConn::QueryData(const char* name, const char* argument, void* result) {
  const std::string n = name ? name : "";
  const std::string arg = argument ? argument : "";
  if (n == "GetSymbolCurrDate") {
    if (result && argument) *static_cast<int*>(result) = static_cast<int>(master.GetSymbolCurrentDate(arg));
  } else if (n == "ProcessComm") {
    if (comm) comm->process_tasks();
  } else if (n == "dlvm") {
    if (!result || !argument) return;
    auto* months = static_cast<std::vector<std::string>*>(result);
    const std::string root = CodeOf(arg).substr(0, 6);
    master.GetCurrentDeliveryMonths(root, master.GetSymbolCurrentDate(arg), *months);
  } else if (n == "RefreshMaster") {
    RefreshMaster();
  } else if (n == "SetOhlcSymbolInfo") {
    if (!result || !argument) return;
    auto* info = static_cast<QN2::SymbolInfo*>(result);
    master.FillSymbolInfo(arg, DayStart(master.GetSymbolCurrentDate(arg)), *info);
    info->customerId = GetFeedInfo("uid");
  } else if (n == "OptionStrikePrice") {
    std::vector<std::string> parts = SplitText(arg, ',');
    if (parts.size() != 2 || !comm) return;
    try {
      comm->query_stkprice(result, parts[0], parts[1]);
    } catch (const std::exception& e) {
      // Before a login the protocol object has no server to ask.
      Log(Format("OptionStrikePrice: %s", e.what()));
    }
  } else if (n == "DisplayUserInfo") {
    ShowUserInfo();
  } else if (n == "SetupFeeder") {
    RunSetupFeeder();
  } else if (n == "ExitPending") {
    HoldLossAnnouncements(arg == "1");
  }
}

void QlsConn::HoldLossAnnouncements(bool hold) {
  exitPending_ = hold;
  if (hold) return;
  const std::string notice = std::move(heldNotice_);
  heldNotice_.clear();
  if (!notice.empty()) FShowTaskbarNotifier(notifierTitle, notice, -1);
  if (lossHeld_) {
    lossHeld_ = false;
    HandleLoginFailure(Message("MCMI_DISCONNECTED"));
  }
}

void QlsConn::RefreshMaster() {
  if (statusDialog) return;
  master.ClearControlFile();
  master.ClearMasterTables();
  if (state != kStateConnected) return;
  BeginMasterReload(Message("MCMI_REFRESH_MASTER"));
}

void QlsConn::ShowUserInfo() {
  const std::string uid = GetFeedInfo("uid");
  const std::string level = GetFeedInfo("level");
  const std::string server = GetFeedInfo("connserver");
  ServiceRows services;
  try {
    services = MakeServiceRows(master);
  } catch (const std::exception& e) {
    Log(Format("DisplayUserInfo: %s", e.what()));
  }
  RunUserInfoDialog(logger.get(), AfxGetMainWnd(), MakeUserInfoRows(uid, level, server, loginTime), services);
}
