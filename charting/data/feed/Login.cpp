// The login session: the login window, the server-information and
// program-version checks, the real-time login with its retries, refused
// logins, failing HTTP servers and the start of the master refresh.
#include <cstdlib>
#include <cstring>
#include <exception>

#include "AesCipher.h"
#include "FeedModule.h"
#include "LoginDialog.h"
#include "QlsConnWnd.h"
#include "QNLog.h"
#include "QlsConn.h"
#include "StatusDlg.h"
#include "hvcomm/Packets.h"

using namespace hvfeed;
namespace pk = hvcomm::packets;

namespace {

void LoginDialogCallback(void* feed, const std::string& command) {
  static_cast<QlsConn*>(feed)->OnLoginDialogCommand(command);
}

int IntOf(LoginInfoMap& info, const char* key) { return std::atoi(info[key].c_str()); }

// The answer text of an HTTP reply: after the 10-character requester and
// its line feed.
std::string AnswerOf(const std::string& reply) { return reply.size() > 11 ? reply.substr(11) : std::string(); }

}  // namespace

void QlsConn::SetMsgToLoginDlg(const std::string& text) {
  Log("SetMsgToLoginDlg");
  Log(text);
  if (state == kStateConnected) {
    if (statusDialog) statusDialog->SetStatusText(text);
    return;
  }
  if (loginDialog) loginDialog->SetStatusText(text);
}

void QlsConn::ShowLoginDialog(bool autoLogin) {
  if (!loginDialog) {
    auto [product, build] = GetHostVersionText();
    loginDialog = new LoginDialog(&LoginDialogCallback, this,
                                  Format("ver %s (%s)", product.c_str(), build.c_str()), nullptr);
  }
  if (!userId.empty()) loginDialog->m_userId = userId.c_str();
  // A saved password shows as the placeholder; the login turns it back.
  if (!savedPassword.empty()) loginDialog->m_password = kSavedPasswordPlaceholder;
  if (!loginDialog->m_created) loginDialog->m_saveLogin = userId.empty() ? 0 : 1;
  Log("logindialog show");
  loginDialog->ShowLogin(autoLogin);
}

void QlsConn::StartLogin(bool flag) {
  retryCount = 0;
  loginRequested = true;
  loginFlag = flag;
  if (connWnd) connWnd->StopReconnectCountdown();
  Log("SetServerInfo");
  LoadServerInfo(DataPath() + "/ServerInfo.ini", loginInfo);
  SetServerGMT(loginInfo["SERVERGMT"]);
  if (comm) comm->set_login_info(loginInfo);
  if (!ApplyCredentials()) {
    // A password that cannot be turned into its plain or stored form
    // stops the login as a wrong id or password would.
    ShowBox(Message("MCME_IDPW_ERROR"), "", MB_OK | MB_ICONERROR);
    SetMsgToLoginDlg(Message("MCMI_LOGONSTAT_0"));
    ResetSessionState(false);
    return;
  }
  state = kStateChecking;
  if (comm) {
    try {
      comm->query_versionInfo("CSI", loginInfo["iniver"]);
    } catch (const std::exception& e) {
      Log(Format("CSI: %s", e.what()));
    }
  }
  SetMsgToLoginDlg(Message("MCMI_LOGONSTAT_CHKSVRI"));
}

bool QlsConn::ApplyCredentials() {
  std::string plain;
  if (loginDialog) {
    userId = static_cast<const char*>(loginDialog->m_userId);
    rememberLogin = loginDialog->m_saveLogin == 1;
  }
  const std::string typed = loginDialog ? std::string(loginDialog->m_password) : std::string(kSavedPasswordPlaceholder);
  try {
    if (typed != kSavedPasswordPlaceholder) {
      plain = typed;
      savedPassword = EncryptWithBuiltInKey(plain);
    } else {
      plain = DecryptWithBuiltInKey(savedPassword);
    }
  } catch (const std::exception& e) {
    Log(Format("password: %s", e.what()));
    return false;
  }
  if (plain.empty()) return false;
  if (comm) comm->set_id_pw(userId.c_str(), plain.c_str());
  loginInfo["usercode"] = make_query_key(userId.c_str(), plain.c_str());
  return true;
}

void QlsConn::QueryProgramVersion() {
  if (!comm) return;
  try {
    comm->query_versionInfo("CPV", loginInfo["appver"]);
  } catch (const std::exception& e) {
    Log(Format("CPV: %s", e.what()));
  }
}

void QlsConn::Login(bool flag) {
  std::string message = Message("MCMI_LOGONSTAT_CONN");
  if (retryCount != 0) message = Format("%s(%d)", message.c_str(), retryCount);
  SetMsgToLoginDlg(message);
  if (retryCount > 0) {
    Record(2, Format("Retry to connect server(#%d)", retryCount));
    if (comm) comm->set_login_info(loginInfo);
    ApplyCredentials();
  }
  if (comm) comm->login(flag, retryCount);
  ++retryCount;
}

void QlsConn::ResetSessionState(bool notifyCancel) {
  state = kStateIdle;
  loginFlag = false;
  loginRequested = false;
  if (notifyCancel) OnLoginCancelled();
}

void QlsConn::RestartSession(bool waitForUser, bool flag) {
  if (!waitForUser) {
    ShowLoginDialog(true);
    StartLogin(flag);
    return;
  }
  if (!comm) return;
  ShowLoginDialog(false);
  SetMsgToLoginDlg("");
}

void QlsConn::ShowSessionDialog(const std::string& text, bool autoLogin) {
  if (!comm) return;
  if (autoLogin) {
    ShowLoginDialog(true);
    StartLogin(true);
    return;
  }
  ShowLoginDialog(false);
  SetMsgToLoginDlg(text);
}

void QlsConn::OnServerInfoReply(const std::string& reply) {
  const std::string answer = AnswerOf(reply);
  std::vector<std::string> f = SplitText(answer, ',', 5);
  f.resize(5);
  Record(2, answer.substr(0, 28));
  if (f[0] == "RST") {
    if (f[1] == "NG") {
      try {
        SaveServerInfo(DataPath() + "/ServerInfo.ini", f[4], loginInfo);
      } catch (const std::exception& e) {
        Log(Format("ServerInfo: %s", e.what()));
      }
    }
    QueryProgramVersion();
    SetMsgToLoginDlg(Message("MCMI_LOGONSTAT_CHKVER"));
    return;
  }
  Record(0, Format("[CSI Reply Error] expected:[%s] returned[%s]", "RST", f[0].c_str()));
  if (f[1] == "OK" || f[1] == "NG") return;
  ShowBox(Message("MCME_IDPW_ERROR"), "", MB_OK | MB_ICONERROR);
  SetMsgToLoginDlg(Message("MCMI_LOGONSTAT_0"));
  ResetSessionState(false);
  if (loginDialog) loginDialog->FocusUserId();
}

void QlsConn::OnProgramVersionReply(const std::string& reply) {
  const std::string answer = AnswerOf(reply);
  std::vector<std::string> f = SplitText(answer, ',', 5);
  Record(2, answer.substr(0, 25));
  if (f[0] == "RPV") {
    if (loginRequested) {
      state = kStateLoggingIn;
      Login(loginFlag);
      loginFlag = false;
    }
    return;
  }
  Record(0, Format("[CSI Reply Error] expected:[%s] returned[%s]", "RPV", f[0].c_str()));
}

void QlsConn::OnLoginAccepted(const std::string& reply) {
  loginTime = reply.substr(0, 14);
  master.SetLatestLoginTime(loginTime);
  const int length = static_cast<int>(reply.size());
  int count = length >= 18 ? pk::ReadInt32(reply.data() + 14) : 0;
  Log(Format("OnConnectRet: symdate count=[%d]", count));
  Record(2, Format("OnConnectRet: SymbolCount=%d SymDateSize=%d", count, length - 18));
  if (10 * count != length - 18) {
    Record(1, Format("SymbolDate array size is invalid(%d x 10 != %d)", count, length - 18));
    count = length >= 18 ? (length - 18) / 10 : 0;
  }
  for (int i = 0; i < count; ++i) {
    const char* entry = reply.data() + 18 + 10 * i;
    const std::string code = TrimText(std::string(entry, 6), std::string(" \0", 2).c_str());
    if (code.empty()) continue;
    const int32_t date = pk::ReadInt32(entry + 6);
    if (date < 1) {
      Record(1, Format("Symbol Currdate value(%d) is invalid", date));
      continue;
    }
    std::tm day{};
    day.tm_year = date / 10000 - 1900;
    day.tm_mon = date / 100 % 100 - 1;
    day.tm_mday = date % 100;
    day.tm_isdst = -1;
    master.SetCurrentDate(code, static_cast<int64_t>(std::mktime(&day)));
    Log(Format("ConnRet: [%s] [%d]", code.c_str(), date));
  }
  if (rememberLogin)
    SaveLoginCredentials(userId, savedPassword);
  else
    ClearLoginCredentials();
  SetFeedSetting(kFeedMaxContsymNum, EncryptWithBuiltInKey(GetFeedInfo("max_contsym_num")));
  masterLoading = 1;
  state = kStateMaster;
  RequestMasterTable("exchange");
}

void QlsConn::OnLoginFailed(const char* text) {
  const std::string message = text;
  Log(Format("OnLoginFailed:[%s]\n", text));
  Record(0, message);
  FShowTaskbarNotifier(notifierTitle, message, 3000);
  const std::string code = message.substr(0, 2);
  if (code == "E3") {
    HandleLoginFailure(message);
    return;
  }
  if (code == "E9") {
    ShowBox(Message("MCME_SVRMSG_E9"), "Pelmorin", MB_OK | MB_ICONERROR);
    SetMsgToLoginDlg(Message("MCMI_LOGONSTAT_0"));
    ResetSessionState(false);
    if (loginDialog) loginDialog->FocusUserId();
    return;
  }
  const int retries = IntOf(loginInfo, "retry_count");
  const int delay = IntOf(loginInfo, "retry_delay");
  if (retryCount > retries) {
    HandleLoginFailure(message);
    return;
  }
  StartRetryTimer(delay);
}

void QlsConn::StartRetryTimer(int seconds) {
  // A delay below one second counts as one second.
  if (connWnd) connWnd->StartRetryTimer((seconds < 1 ? 1 : seconds) * 1000);
}

void QlsConn::HandleLoginFailure(const std::string& text) {
  if (comm) ReplaceComm();
  Record(2, text);
  state = kStateIdle;
  const std::string code = text.substr(0, 2);
  bool retry = false;
  if (code == "E3") {
    HWND owner = loginDialog ? loginDialog->GetSafeHwnd() : nullptr;
    int answer = ::MessageBoxA(owner, text.c_str(), Message("MCMT_HVFEED_ERROR").c_str(), MB_YESNO);
    if (loginDialog) loginDialog->m_proceed = answer == IDYES;
    retry = answer == IDYES;
  } else if (code == "E4" || code == "E5" || code == "E6" || code == "E7" || code == "E8") {
    FShowTaskbarNotifier(notifierTitle, text, -1);
  }
  if (comm) {
    if (retry) {
      ShowLoginDialog(true);
      StartLogin(true);
    } else {
      ShowLoginDialog(false);
      SetMsgToLoginDlg(text);
    }
  }
  if (!retry && lastServerCode != "E203") {
    int interval = std::atoi(GetFeedSetting(kFeedAutoReconnInterval).c_str());
    if (interval > 0 && connWnd) connWnd->StartReconnectCountdown(interval + std::rand() % 5);
  }
}

void QlsConn::OnQueryFailed() {
  if (state == kStateChecking) {
    Record(1, "UpgradeServer connection failed");
    if (loginRequested) {
      state = kStateLoggingIn;
      Login(loginFlag);
      loginFlag = false;
    }
    return;
  }
  if (state == kStateMaster) {
    Record(1, "HistServer connection failed.");
    std::vector<std::string> servers = SplitText(loginInfo["HISTSVLIST"], ',');
    if (loginInfo["HISTSVLIST"].empty()) servers.clear();
    const int retries = IntOf(loginInfo, "retry_count");
    if (!servers.empty() && retryCount < retries) {
      const size_t index = static_cast<size_t>(retryCount + 1) % servers.size();
      loginInfo["httpsvrurl"] = "http://" + servers[index] + loginInfo["HISTREQ"];
      Login(true);
      return;
    }
    SetMsgToLoginDlg(Message("MCMI_DISCONNECTED"));
    if (comm) comm->logout();
    ResetSessionState(false);
    FShowTaskbarNotifier(notifierTitle, Message("MCME_NETWORK_ERROR"), 10000);
    return;
  }
  if (state == kStateLoggingIn) {
    SetMsgToLoginDlg(Message("MCMI_DISCONNECTED"));
    ResetSessionState(false);
    FShowTaskbarNotifier(notifierTitle, Message("MCME_NETWORK_ERROR"), 10000);
    return;
  }
  Record(0, "Network Error! Query failed");
  FShowTaskbarNotifier(notifierTitle, Message("MCME_QRYFAIL_ERROR"), 3000);
}

void QlsConn::OnQueryCancelled() {
  Record(1, "Query Canceled");
  if (state != kStateLoggingIn) return;
  SetMsgToLoginDlg("Query Canceled");
  ResetSessionState(false);
}

void QlsConn::OnLoginDialogCommand(const std::string& command) {
  if (loginDialog) loginDialog->UpdateData(TRUE);
  if (command == "Cancel") {
    Record(2, "Cancel");
    loginFlag = false;
    loginRequested = false;
    state = kStateIdle;
    OnLoginCancelled();
    if (loginDialog) loginDialog->HideLogin();
    return;
  }
  if (state != kStateIdle) {
    ShowBox(Message("MCMI_LOGIN_GOINGON"), "", MB_OK | MB_ICONINFORMATION);
    return;
  }
  ReadLoginSettings(userId, savedPassword, loginInfo);
  if (loginInfo["offline_mode"] == "force_offline") {
    Record(2, "Offline");
    FShowTaskbarNotifier(notifierTitle, Message("MCMI_OFFLINE_MODE"), 3000);
    OnOfflineSelected();
    if (loginDialog) loginDialog->HideLogin();
    return;
  }
  StartLogin(false);
}
