#pragma once
// The feed's connection object: the agent's QnDataFeed on top of the
// protocol object HVComm. It runs the login session (server information,
// program version, real-time login with retries), refreshes the symbol
// master table by table, turns protocol events into the agent's real-time
// records and answers the agent's master look-ups. Everything runs on the
// UI thread: the agent calls it there and HVComm raises its events there.
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FeedSupport.h"
#include "platform/win.h"
#include "HVComm.h"
#include "ZuReroreDb.h"
#include "qnagent.h"

class LoginDialog;
class StatusDlg;
class QlsConn;
class QlsConnWnd;

// The connection log "hvconn.log": "<yy-mm-dd HH:MM:SS>: <text>" lines,
// flushed one by one; the protocol object writes through it too.
class QlsLogger : public QLLog {
 public:
  explicit QlsLogger(const std::string& path);
  void Log(const char* text) override;
  void Flush() { out_.flush(); }

 private:
  std::ofstream out_;
};

// The protocol object's event receiver: every event goes to the owner's
// dispatcher.
class QlsCallbk : public QlcNotifier {
 public:
  explicit QlsCallbk(QlsConn* owner) : owner_(owner) {}
  void Notify(int code, void* payload) override;

 private:
  QlsConn* owner_;
};

// Connection states.
enum : int { kStateIdle = 0, kStateLoggingIn = 1, kStateMaster = 2, kStateConnected = 3, kStateChecking = 4 };

// Pseudo-events the feed raises itself.
enum : int { kEventReloadMaster = 17, kEventRetry = 18, kEventAutoReconnect = 21 };

// The 16-digit text the login window shows in place of a saved password.
inline constexpr char kSavedPasswordPlaceholder[] = "9130827465019283";

class QlsConn : public QnDvi::QnDataFeed {
 public:
  QlsConn();
  ~QlsConn() override;

  // ---- the agent's interface -------------------------------------------------
  const char* GetFeedName() override { return "HVFEED"; }
  void Initialize(QN2::QnAgent* agent) override;
  void Shutdown() override;
  void Connect(const char* programName, const char* appVersion, const char* loginText, const char* proxyAddress,
               const char* proxyPort, const char* proxyUser, const char* proxyPassword, bool autoLogin) override;
  void Reconnect(bool showOnly) override;
  void Disconnect() override;
  bool AddSymbol(const char* name) override;
  void DelSymbol(const char* name) override;
  void QueryHistory(QN2::HistQueryRecord* query, bool symbolTypeIs2) override;
  const char* GetFeedInfo(const char* key) override;
  void QueryData(const char* name, const char* argument, void* target) override;
  bool IsStatusDialogShown() override { return statusDialog != nullptr; }
  void StopQuery() override;
  bool IsKnownSymbol(const char* name) override;
  const char* GetActualSymbolCode(const char* name) override;
  int GetSymbolType(const char* name) override;
  bool GetUserDataInfo(std::string& code, std::string& name, bool* flag) override;
  std::string QueryMasterField(const std::string& name, QNMASTERDEF::enumMasterIndex field) override;
  std::string GetRefcodesMasterField() override;
  std::string QuerySymbolWithName(const std::string& name) override;
  std::string QueryBankiriSymbolWithName(const std::string& name) override;
  void QueryMasterListWithFilter(QNMASTERDEF::enumMasterIndex field, QNMASTERDEF::enumMasterIndex filterField,
                                 const std::string& filterValue, std::vector<std::string>& out) override;
  void RequestMasterInfo(void* requester, const char* name) override;
  bool IsValidSymbol(const char* name) override;
  std::string GetDataAttributeFlag(const char* name) override;
  int GetSymbolCount() override { return static_cast<int>(symbols.size()); }
  int GetMaxSymbolCount() override;

  // ---- events ------------------------------------------------------------------
  void DispatchEvent(int code, void* payload);
  void SetScaledFieldNum(QN2::QnTranReal* real, int field, int32_t raw, double divisor);
  void SetCheckedFieldInt(QN2::QnTranReal* real, int field, int32_t raw);

  // ---- login session -------------------------------------------------------------
  void SetMsgToLoginDlg(const std::string& text);
  void ShowLoginDialog(bool autoLogin);
  void StartLogin(bool flag);
  bool ApplyCredentials();
  void Login(bool flag);
  void ResetSessionState(bool notifyCancel);
  void RestartSession(bool waitForUser, bool flag);
  void ShowSessionDialog(const std::string& text, bool autoLogin);
  void HandleLoginFailure(const std::string& text);
  void OnLoginDialogCommand(const std::string& command);
  void QueryProgramVersion();

  // ---- master refresh, notices -------------------------------------------------
  void RequestMasterTable(const std::string& table);
  void OnMasterData(const std::string& reply);
  void SetHistoryCalendar(long requester, const std::vector<std::string>& rows);
  void ReloadMaster();
  // Log line, pop-up, login stamp, a status window with the caption and the
  // download from the first table.
  void BeginMasterReload(const std::string& caption);
  // "RefreshMaster": empties the master; when connected, downloads it again.
  void RefreshMaster();
  // "DisplayUserInfo": the user information dialog over the main window.
  void ShowUserInfo();
  void OnServerMessage(const std::string& text);
  void QueryOncInformation();
  void HandleDisconnect();
  // The communication settings dialog and the changes it stores.
  void RunSetupFeeder();

  // ---- history -------------------------------------------------------------------
  void QueryHistoryData(const QN2::HistQueryRecord& request, int page, bool flag);
  void OnHistoryData(const std::string& answer);
  void DeliverHistory(QN2::QnTranHist& request);
  std::vector<QN2::QnCandleData> histBars;
  std::vector<QN2::QnTickData> histTicks;
  std::vector<double> histExtras;
  int histRowsWanted = 0;
  int histPage = 0;
  QN2::HistQueryRecord lastHistRequest;

  // ---- members -------------------------------------------------------------------
  std::unique_ptr<HVComm> comm;
  std::unique_ptr<QlsLogger> logger;
  std::unique_ptr<QlsCallbk> callback;
  bool rememberLogin = false;
  bool silentDisconnect = false;
  std::string userId;
  std::string savedPassword;
  ZuReroreDb master;
  int masterLoading = 0;
  LoginDialog* loginDialog = nullptr;
  std::set<std::string> symbols;
  std::set<std::string> optionCodes;
  LoginInfoMap loginInfo;
  int state = kStateIdle;
  bool loginFlag = false;
  bool loginRequested = false;
  std::string programName;
  std::string appVersion;
  std::string notifierTitle;
  std::string loginTime;
  std::time_t serverTime = 0;
  int retryCount = 0;
  QlsConnWnd* connWnd = nullptr;
  StatusDlg* statusDialog = nullptr;
  std::string lastServerMsg;
  std::string lastServerCode;
  std::vector<long> notifierIds;
  bool serverMaintenance = false;

 private:
  void Log(const std::string& text);
  // The agent's data folder as a path of this system (the host hands it
  // over in its Windows form).
  std::string DataPath() const;
  std::string CodeOf(const std::string& name);
  void ReplaceComm();
  void ReleaseComm();
  void OnRealTimeRecord(const char* record);
  void OnSnapshotRecord(const char* record);
  void OnRawRecord(char* record);
  void OnPastTick(const char* record);
  void OnServerTimeEvent(std::time_t time);
  void OnLoginAccepted(const std::string& reply);
  void OnLoginFailed(const char* text);
  void OnServerInfoReply(const std::string& reply);
  void OnProgramVersionReply(const std::string& reply);
  void OnQueryFailed();
  void OnQueryCancelled();
  void OnOncReply(const std::string& reply);
  void StartRetryTimer(int seconds);
  void ShowBox(const std::string& text, const std::string& caption, unsigned type, HWND owner = nullptr);

  std::string infoAnswer_;
  std::string histLetter_;  // data type letter and order of the last history answer
  std::string histOrder_;
  std::string resolvedName_;
  // Protocol objects replaced while one of their calls was on the stack;
  // freed when the outermost event returns.
  std::vector<std::unique_ptr<HVComm>> retired_;
  int eventDepth_ = 0;
  // While the program asks whether it may end, a lost connection is not
  // announced: nobody may be left to answer its box once the program's
  // window is gone. An exit the user called off announces it then.
  void HoldLossAnnouncements(bool hold);
  bool exitPending_ = false;
  bool lossHeld_ = false;
  std::string heldNotice_;
};

// ---- helpers shared by the feed's sources ------------------------------------
namespace hvfeed {

// "%y-%m-%d %H:%M:%S" of the local time; empty when it cannot be converted.
std::string FormatNow(std::time_t seconds);
// Texts split at a separator; at most `limit` parts when limit > 0 (the
// last keeps the rest).
std::vector<std::string> SplitText(const std::string& text, char separator, size_t limit = 0);
std::string TrimText(const std::string& text, const char* blanks = " \t\r\n");
// The message text of a key (empty when the message database lacks it).
std::string Message(const char* key);
// printf-style formatting into a text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The feed's log record for the event manager (source "HVFEED").
void Record(int level, const std::string& text);

}  // namespace hvfeed
