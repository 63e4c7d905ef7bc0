#pragma once
// The session manager of the data-server library: one object per process
// (CManager::Get()) holding the server connection, the login screen while
// it runs, the session key and the queue of received packets. Everything
// here runs on the client's UI thread; the socket thread only queues
// packets and posts messages to the manager's hidden window.
//
// The login from the screen's side: the login screen's OK handler checks
// its two entries and calls CManager::Get().OnLogInClick(); the chain of
// exchanges (connect, key, login, issue codes, time information) then runs
// from the replies and ends the screen with result 1 when the user is
// logged in. Connect_DataSvr runs StartSession, which opens the screen.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/window.h"
#include "zb_cim/Packet.h"
#include "zb_cim/Queue.h"
#include "zb_cim/Update.h"

struct IUXMngData;
struct IUXWndDialog;
struct IUXControl;

namespace zb_cim {

// What the manager does with the login screen. The engine's dialog frame
// is the one used by the client; a test may put its own in place.
class LoginScreen {
 public:
  virtual ~LoginScreen() = default;
  // The values of "uid" and "pwd" (system code page), cut to 8 and 16 bytes.
  virtual void GetInput(char id[9], char password[17]) = 0;
  virtual void SetInput(const char* password, const char* id) = 0;
  // "cell_MSG" and "btn_OK"; nothing when the control is missing.
  virtual void SetMessage(const std::string& value) = 0;
  virtual void EnableOK(bool enable) = 0;
  // Runs the screen modally; returns its result.
  virtual int DoModal() = 0;
  virtual void End(int result) = 0;
  // The owner of the boxes shown over the screen (may be null).
  virtual IUXControl* Owner() = 0;
};

// Replies that no step of the session takes, as the data manager's
// OnResponseData receives them.
struct Response {
  std::string code;
  const unsigned char* header;
  const unsigned char* body;
  int length;
  int key;
  int lastPage;
  int errNo;
  const char* message;
};
using ResponseSink = std::function<void(const Response&)>;

// The error number of the reply that stands in for one the lost connection
// never brought (an order request's failure; its text is ERR_0006's).
constexpr int kLostReplyError = 9006;
// The error number of the reply that stands in for one that came unreadable
// or not within the reply time-out (its text is ERR_0013's: the order's
// state is to be checked in the order inquiry).
constexpr int kUnconfirmedReplyError = 9013;
// The reply time-out of order requests when "DataSvr" "ReplyTimeout" (seconds)
// is not set: the time the feed also gives its server to answer a login.
constexpr int kDefaultReplyTimeoutSec = 20;

// A message box: the key of its text in "STR_CODE" (empty for a text of the
// server's), the text shown, the caption, the icon (16 stop, 64 information)
// and whether the login screen owns it.
struct BoxRequest {
  std::string key;
  std::string text;
  std::string caption;
  unsigned icon;
  bool ownedByLogin;
};
using BoxHook = std::function<void(const BoxRequest&)>;

class CZBSocket;

// The hash logon's certification at the sign-on service, from its reply's
// "&"-joined pairs.
struct SsoResult {
  char errorCode[20];
  char branchCode[20];
  char accountCode[20];
  char errorMessage[2048];
};

class CManager {
 public:
  // Window messages of the manager's window.
  static constexpr UINT kPacketMessage = 3126;
  static constexpr UINT kClosedMessage = 3127;
  static constexpr UINT kConnectFailedMessage = 3128;
  static constexpr UINT kTooLongMessage = 3129;  // a packet beyond the buffers ended the connection
  static constexpr UINT kUserMessage = 9145;
  static constexpr UINT kShutdownMessage = 8227;
  // WM_TIMER of the manager's window: a proxy that has not answered the
  // CONNECT within kTunnelWaitMs is taken as refusing the tunnel.
  static constexpr uintptr_t kTunnelTimer = 1;
  static constexpr UINT kTunnelWaitMs = 15000;
  // WM_TIMER of the manager's window while order replies are awaited: each
  // tick fails the requests whose reply time-out has passed.
  static constexpr uintptr_t kReplyTimer = 2;
  static constexpr UINT kReplyTickMs = 250;

  static CManager& Get();
  ~CManager();
  CManager(const CManager&) = delete;
  CManager& operator=(const CManager&) = delete;

  // Connect_DataSvr's body: the login screen, the user's folders and
  // settings; 1 when the user is logged in.
  int StartSession(IUXMngData* manager);
  // Runs the login screen until it ends; true when logged in.
  bool RunLoginScreen();
  // One login attempt (the OK button); 1 when it started or the disk check
  // stopped it with its own message, 0 when it failed at once.
  int OnLogInClick();
  int ConnectServer();
  int ProxyHandShake(const char* user, const char* password, const char* host, int port);
  int CloseSession();
  void CloseSocket();
  void SetLoginMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int EnableLoginButton(int enable);
  int SetLoginInput(const char* password, const char* id);
  void GetLoginInput(char id[9], char password[17]);
  // One HTTPS POST of a form text to the sign-on service (through the
  // session's proxy when it has one); the reply is read once into `reply`
  // (at most size - 1 bytes, terminated). Non-zero when a reply was read.
  int GetResultHTTP(int port, const char* host, const char* object, const char* form, char* reply, int size);

  // Request_DataSvr's body: frames, enciphers and sends one request; 1 when
  // handed to the socket or answered locally.
  int RequestData(const char* code, int key, const unsigned char* data, int length);

  // The data manager of the session (Disconnect_DataSvr forgets it).
  void SetDataManager(IUXMngData* manager) { dataManager_ = manager; }
  IUXMngData* DataManager() const { return dataManager_; }
  int Disconnect();
  int SetCloseMessageFlag(int flag) { return closeMessage_ = flag; }
  int CloseMessageFlag() const { return closeMessage_; }
  int NoticeFlag() const { return notice_; }
  // The login record's notice flag, set without a login.
  void SetNoticeFlagForTest(int flag) { notice_ = flag; }
  HWND Window() const { return window_; }
  HWND MainFrameWindow() const { return mainFrame_; }
  void SetMainFrameWindow(HWND hwnd) { mainFrame_ = hwnd; }
  int MarketClass() const;
  bool HasSocket() const { return socket_ != nullptr; }
  bool LoginScreenOpen() const { return login_ != nullptr; }

  // Handlers of the manager's window (public for the socket layer's tests).
  void OnDataReceive();
  void OnNoticMsg(WPARAM wParam, LPARAM lParam);
  CTQueue<CQueueList>& RxQueue() { return rxQueue_; }

  // Seams for tests and the benchmark: the login screen to use instead of
  // the engine's, where replies go instead of the data manager, how boxes
  // are shown, the free disk space, and the session key in place.
  // The test's screen counts as the open login screen until it is unset.
  void SetLoginScreenForTest(LoginScreen* screen) { testScreen_ = login_ = screen; }
  void SetResponseSink(ResponseSink sink) { sink_ = std::move(sink); }
  void SetBoxHook(BoxHook hook) { boxHook_ = std::move(hook); }
  void SetFreeSpaceForTest(int64_t bytes) { freeSpaceForTest_ = bytes; }
  void SetSessionKeyForTest(const char key[16]);
  // Handles one whole packet as OnDataReceive does (no queue).
  void DispatchPacket(char* packet, int length);

 private:
  CManager();
  friend class CZBSocket;

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void ShowBox(const char* key, const char* text, const char* caption, unsigned icon, bool ownedByLogin);
  void Deliver(TRHeader* header, unsigned char* body);
  // Hands one reply to the sink or the data manager.
  void Hand(TRHeader* header, unsigned char* body, int length, int last, const char* message);
  // Order requests whose reply the lost connection will never bring are
  // answered as failed, each once, with the connection-lost text.
  void FailWaitingOrders();
  // The order request of `key` is answered as failed with `errNo` and the
  // text of `textKey`, once: it leaves the waiting requests, and whatever
  // reply of it still comes is dropped. False when no request of `key` waits.
  bool FailWaitingOrder(int key, int errNo, const char* textKey);
  // Hands the failure of the request of `code` and `key` on, as its reply.
  void HandFailure(int code, int key, int errNo, const char* textKey);
  // The requests whose reply time-out has passed fail as unconfirmed.
  void FailOverdueOrders();
  // A reply of an order request given up on: dropped (true) and forgotten
  // after its last page, which the trading screen is told when the order
  // was its own.
  bool DropsAbandonedReply(const TRHeader& header, const unsigned char* body);
  int SendPacket(const void* bytes, int length);
  // Logs the line, enables the button, closes the socket quietly and shows
  // ERR_0011.
  void FailAttempt(const char* logFormat, ...) __attribute__((format(printf, 2, 3)));
  void ForcedEnd(bool endOfService, const char* serverText);
  bool IsDiskSize();

  int StartVersionCheck();
  int FinishVersionCheck();
  int RunSiteLogin(bool afterKey);
  int RequestEncDecKey();
  void OnKeyReply(TRHeader* header, const char* body);
  int LogInStart();
  // A login-class request (class 32, enciphered): the record converted to
  // UTF-8 and enciphered behind its header in `packet`. Returns the bytes
  // to send, 0 when the cipher failed.
  int BuildLoginPacket(int code, const char* record, int size, std::vector<char>& packet);
  int IssueCodeUpdate(TRHeader* header, const char* body, int phase);
  int TimeInfoUpdate(TRHeader* header, const char* body, int phase);
  void OnProxyReply(const char* reply, int length);

  // The version update (phases 1 to 4: list request, list pages, file
  // request, file pages); 0 when a step failed or stopped.
  int VerUpdate(int phase, TRHeader* header, const char* body);
  int MakeVerDownList();
  int WriteListFile();
  // 1 the file is complete and verified, 0 more pages to come, -1 the
  // update stopped (message shown).
  int WriteVerDownFile(TRHeader* header, const char* body, const update::VerRecord& record);
  // Puts every verified download in place; 0 when one could not be.
  int CommitDownloads();
  int RunUpmover();
  void ResetVersionUpdate();
  // Removes what the update wrote so far (its temporary files and folders).
  void DiscardDownloads();
  // Stops the update with a log line and the box of `key`; nothing written.
  void RefuseUpdate(const char* key, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // Single sign-on before the key (sites 4, 6, 8) and the hash logon (7).
  int SSO_CertVMT();
  int SSO_CertVMTFD();
  int SSO_CertVMOTC();
  int SignOnAt(const char* function, bool cfd);
  int SendTR105_CreateHash();
  void OnHashReply(TRHeader* header, char* body);
  int RecvSSOHashKey(const char* body, int length);
  int SSO_CertQWTOTC(const char* dateTime, const char* user, const char* password, const char* hash,
                     SsoResult* result);
  int SendTR106_HashLogon(const char* body, int length, const SsoResult& result);
  void OnHashLogonReply(TRHeader* header, char* body) { OnLogInReply(header, body, true); }
  void OnLogInReply(TRHeader* header, char* body, bool hashLogon);

  char sessionKey_[16] = {};
  CTQueue<CQueueList> rxQueue_;
  int notice_ = 0;
  int proxy_ = 0;
  HWND mainFrame_ = nullptr;
  int closeMessage_ = 1;
  int failureMessage_ = 1;
  LoginScreen* login_ = nullptr;
  std::unique_ptr<LoginScreen> ownedLogin_;
  LoginScreen* testScreen_ = nullptr;
  IUXMngData* dataManager_ = nullptr;
  CZBSocket* socket_ = nullptr;
  HWND window_ = nullptr;
  ResponseSink sink_;
  // Order requests sent on the current connection and not yet answered
  // whole: data key -> transaction code and when the wait ends.
  struct WaitingOrder {
    int code;
    int64_t deadlineMs;  // on the steady clock; each page received moves it on
    bool trading;        // sent under the automatic-trading session
  };
  std::map<int, WaitingOrder> waitingOrders_;
  // Order requests failed as unconfirmed on this connection whose reply may
  // still come, by key: whether the trading screen sent them. The reply is
  // never handed on as a second answer; the trading screen is told it.
  std::map<int, bool> abandonedOrders_;
  BoxHook boxHook_;
  int64_t freeSpaceForTest_ = -1;
  std::vector<char> issueCodes_;
  bool startupNoticeDone_ = false;
  bool awaitingTunnel_ = false;
  // Set by a hash-logon certification with error code "00100"; kept for
  // the life of the process.
  bool notice1042_ = false;

  // The version update's state, kept for the life of the process.
  struct Part {
    std::string part, target;  // a verified download and where it goes
    int64_t time;
    unsigned mode;
  };
  std::vector<update::VerRecord> verList_, downList_;
  int downPos_ = 0;
  std::string listText_;
  int64_t fileBytes_ = 0, totalBytes_ = 0;
  bool updaterFiles_ = false;
  std::FILE* partFile_ = nullptr;
  std::string partPath_;
  std::vector<Part> parts_;
  std::vector<std::string> createdFolders_;
};

}  // namespace zb_cim

// The parts of the session that the start of the main frame, the agreement
// screen and the time-information reset contribute; the library's own
// first versions may be replaced by the screens' code.
namespace zb_cim::steps {
// Before the login screen: an updater downloaded earlier is put in place
// and the download folder removed.
void CheckNewUpmover();
// Deletes a folder with all it holds (a link is never followed).
void RemoveFolderTree(const std::string& folder);
// After the login: the user's folders, and the system group files once.
void CreateUserFolders();
void InstallSysGroupFiles();
// Site "7": the agreement screen. 1 the user accepted, 0 refused, -1 the
// screen could not be read or opened (the attempt then stops with ERR_0011).
int ShowAgreement();
// TR 511 (a reply with nErrNo below 100).
void OnTimeInfoReset(const TRHeader& header, const char* body);
// TR 8390/8608: the first reply of the process with a positive count.
// Returns true when the reply was taken as the start-up notice.
bool OnStartupNotice(const TRHeader& header, const char* body);
// OnStartFrame's body.
int StartMainFrame();
// The MD5 digest (32 lower-case hex digits) of a screen file's content,
// deciphered first when screen files are enciphered; empty when it cannot be.
std::string GetFileDigest(const std::string& path);
// Checks the named radio of the screen, its events locked, when its Param
// equals the text ignoring case; true when it did.
bool CheckRadioByParam(const char* text, const char* radio, IUXControl* screen);
// Starts the strategy data import when pending data exist.
void isOskavinProDB_step2();
}  // namespace zb_cim::steps
