// The session manager: its window, the server connection directly or
// through the proxy tunnel, the loss of the connection and the login
// screen's status line and OK button.
#include "zb_cim/Manager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Socket.h"
#include "Texts.h"
#include "platform/com/com.h"
#include "platform/win.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_enc/ZBEnc.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

// A macro and not a function, so that __FILE__, __func__ and __LINE__ name the place that logs.
#define CIM_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

namespace zb_cim {

namespace {

// The engine's dialog frame as the login screen.
class EngineLoginScreen : public LoginScreen {
 public:
  // Takes over the caller's reference to the dialog; the destructor gives it back. If the dialog
  // offers no control interface, control_ stays null, and reads and writes then do nothing because
  // Find returns null.
  explicit EngineLoginScreen(IUXWndDialog* dialog) : dialog_(dialog) {
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control_));
  }
  ~EngineLoginScreen() override {
    if (control_) control_->Release();
    dialog_->Release();
  }
  // Read copies at most 8 and 16 bytes and adds no terminator. The last byte of each array is left
  // for GetLoginInput to set, and a shorter value ends properly because the callers pass
  // zero-filled arrays.
  void GetInput(char id[9], char password[17]) override {
    Read("uid", id, 8);
    Read("pwd", password, 16);
  }
  void SetInput(const char* password, const char* id) override {
    Write("uid", id);
    Write("pwd", password);
  }
  void SetMessage(const std::string& value) override { Write("cell_MSG", value.c_str()); }
  void EnableOK(bool enable) override {
    IUXControl* button = Find("btn_OK");
    if (!button) return;
    button->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE);
    button->Release();
  }
  int DoModal() override {
    LONG result = 0;
    dialog_->DoModal(&result);
    return static_cast<int>(result);
  }
  void End(int result) override { dialog_->EndDialogEx(result); }
  IUXControl* Owner() override { return control_; }

 private:
  // Hands the caller a reference that it must release, as EnableOK, Read and Write do. A null
  // result covers both a missing owner control and an unknown name.
  IUXControl* Find(const char* name) {
    IUXControl* found = nullptr;
    if (!control_ || !GetControl(control_, name, &found)) return nullptr;
    return found;
  }
  // Leaves the output untouched when the control is missing. The BSTR is converted before it is
  // freed, since the text is read from it.
  void Read(const char* name, char* out, size_t room) {
    IUXControl* control = Find(name);
    if (!control) return;
    BSTR value = nullptr;
    control->get_Value(&value);
    const std::string text = SjisFromBSTR(value);
    SysFreeString(value);
    control->Release();
    std::memcpy(out, text.data(), std::min(room, text.size()));
  }
  // A null value is written as an empty text, which clears the control.
  void Write(const char* name, const char* value) {
    IUXControl* control = Find(name);
    if (!control) return;
    BSTR wide = SysAllocStringSjis(value ? value : "");
    control->put_Value(wide);
    SysFreeString(wide);
    control->Release();
  }
  IUXWndDialog* dialog_;
  IUXControl* control_ = nullptr;
};

}  // namespace

// Built on the first call and destroyed at program exit. C++ guarantees that the construction runs
// once even if several threads make the first call together.
CManager& CManager::Get() {
  static CManager manager;
  return manager;
}

// The messages are marked before the window exists, so the window never receives one of them
// unmarked. The window's callback holds this object's pointer and forwards to OnWindowMessage, so
// the window must not outlive the manager; the destructor destroys it.
CManager::CManager() {
  for (UINT message : {kPacketMessage, kClosedMessage, kConnectFailedMessage, kTooLongMessage, kUserMessage})
    platform::MarkMessageInProcessOnly(message);
  window_ = CreateMessageWindow("CManager", "", [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    return OnWindowMessage(msg, wParam, lParam);
  });
  if (!window_) CIM_LOG(3, "CManager create fail.");
}

// The socket was given window_ for its notices, so it is deleted while that handle is still valid.
// The window goes last.
CManager::~CManager() {
  delete socket_;
  socket_ = nullptr;
  ownedLogin_.reset();
  if (window_) DestroyWindow(window_);
}

// The socket's notices and the timers come together here, on the thread that owns the window. The
// handlers can therefore change the login screen and the connection state directly.
LRESULT CManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kPacketMessage: OnDataReceive(); break;
    case kClosedMessage: OnNoticMsg(wParam, lParam); break;
    case kConnectFailedMessage:
      SetLoginMessage("Connection is failed.");
      EnableLoginButton(1);
      break;
    case WM_TIMER:
      // A Windows timer repeats until it is killed, so the tunnel wait is ended on its first tick.
      // A tick may already be queued when the proxy's answer arrives; awaitingTunnel_ is false by
      // then and the tick is ignored. An empty reply has no status and so takes the refusal path
      // of OnProxyReply.
      if (wParam == kTunnelTimer) {
        KillTimer(window_, kTunnelTimer);
        if (awaitingTunnel_) OnProxyReply("", 0);
      } else if (wParam == kReplyTimer) {
        FailOverdueOrders();
      }
      break;
    case kTooLongMessage:
      // Refused as over-long input; the close that follows is not announced again.
      closeMessage_ = 0;
      ShowBox("ERR_0011", nullptr, text::kLogin, 16, false);
      break;
    default: break;
  }
  return 0;
}

// A given text wins over the key, even an empty one; the key is looked up when text is null.
// SignOnAt relies on this to show the server's own words with an empty key. An installed boxHook_
// receives the same content in place of the box. The login screen owns the box if asked for and
// still open.
void CManager::ShowBox(const char* key, const char* text, const char* caption, unsigned icon, bool ownedByLogin) {
  std::string shown = text ? text : "";
  if (key && *key && !text) shown = static_cast<const char*>(GetString(key));
  if (boxHook_) {
    boxHook_({key ? key : "", shown, caption ? caption : "", icon, ownedByLogin && login_});
    return;
  }
  MsgBox(ownedByLogin && login_ ? login_->Owner() : nullptr, shown.c_str(), caption, icon);
}

// The three members are cleared before the socket closes. OnNoticMsg then shows no box for the
// close, and with dataManager_ and sink_ both null it does not end the application either.
int CManager::Disconnect() {
  closeMessage_ = 0;
  dataManager_ = nullptr;
  sink_ = nullptr;
  CloseSocket();
  return 1;
}

// A result of 1 means that the attempt is under way, not that the session is ready. On the direct
// path the version check has been started; through a proxy the tunnel request has been sent, and
// the check waits for OnProxyReply.
int CManager::ConnectServer() {
  const CString host = GetCfgValue("DataSvr", "IP", "");
  const int port = GetCfgInt("DataSvr", "Port", 0);
  const CString useProxy = GetCfgValue("Proxy", "UseProxy", "");
  // Letter case does not matter, so "true" and "TRUE" both select the proxy. An empty or other
  // value means a direct connection.
  proxy_ = strcasecmp(useProxy, "TRUE") == 0 ? 1 : 0;
  CString proxyHost, proxyUser, proxyPassword;
  int proxyPort = 0;
  if (proxy_) {
    proxyHost = GetCfgValue("Proxy", "IP", "");
    proxyPort = GetCfgInt("Proxy", "Port", 0);
    proxyUser = GetCfgValue("Proxy", "UserID", "");
    // Kept protected under the user's key; a clear value of an older
    // configuration is still read.
    proxyPassword = zb_enc::RevealSecret(static_cast<const char*>(GetCfgValue("Proxy", "PassWD", ""))).c_str();
  }
  // OnNoticMsg clears socket_ once a close has been announced. Until then a further call reports 1
  // and opens nothing.
  if (socket_) return 1;
  socket_ = new CZBSocket(window_);
  SetLoginMessage("%s", text::kConnecting);
  const CString& target = proxy_ ? proxyHost : host;
  const int targetPort = proxy_ ? proxyPort : port;
  CIM_LOG(1, proxy_ ? "proxy url (ip:%s)(port:%d)" : "host url (ip:%s)(port:%d)", static_cast<const char*>(target),
          targetPort);
  const CString address = ConvertURLtoIP(target);
  CIM_LOG(1, proxy_ ? "Connecting proxy... (ip:%s)(port:%d)" : "Connecting ... (ip:%s)(port:%d)",
          static_cast<const char*>(address), targetPort);
  socket_->ConnectHost(address, targetPort);
  // Of all states only kConnected passes both tests below. kConstructed gets through the first one
  // and is then turned away by the second.
  const int state = socket_->State();
  if (state != CTSocket::kConstructed && state != CTSocket::kConnected) {
    CIM_LOG(3, "Connect fail !!! : State( %d )", state);
    return 0;
  }
  if (state == CTSocket::kConstructed) {
    // The socket thread could not create its socket: nothing to go on with.
    CIM_LOG(3, "Connect fail !!! : State( %d )", state);
    return 0;
  }
  CIM_LOG(1, "Connecting OK");
  if (proxy_) {
    CIM_LOG(1, "Proxy handshaking.");
    if (!ProxyHandShake(proxyUser, proxyPassword, host, port)) {
      CIM_LOG(3, "Proxy handshake fail.");
      return 0;
    }
    CIM_LOG(1, "Proxy handshake OK.");
    // The proxy answers later, through the window. The flag tells the timer and close handlers
    // that a tunnel is still pending, and the timer bounds the wait if no answer comes.
    awaitingTunnel_ = true;
    SetTimer(window_, kTunnelTimer, kTunnelWaitMs, nullptr);
    return 1;
  }
  CIM_LOG(1, "Version updatting.");
  if (!StartVersionCheck()) {
    CIM_LOG(0, "Version update skip.");
    return 0;
  }
  CIM_LOG(1, "Version update OK.");
  return 1;
}

// Sends the CONNECT request for the real server, with the credentials as Base64: "a:b" becomes
// "YTpi". Each buffer that held them is overwritten as soon as the next step no longer needs it. A
// result of 1 says the request went out or was queued; the proxy's verdict comes through
// OnProxyReply.
int CManager::ProxyHandShake(const char* user, const char* password, const char* host, int port) {
  char credentials[1024];
  std::snprintf(credentials, sizeof credentials, "%s:%s", user ? user : "", password ? password : "");
  char encoded[1025];
  const int length = Base64Encode(reinterpret_cast<const unsigned char*>(credentials),
                                  static_cast<int>(std::strlen(credentials)), encoded, 1024);
  std::memset(credentials, 0, sizeof credentials);
  if (length < 0) {
    CIM_LOG(3, "Packet sending fail.");
    return 0;
  }
  char request[2048];
  // Base64Encode writes no terminator, so the precision argument limits how much of encoded is
  // printed.
  const int n = std::snprintf(request, sizeof request,
                              "CONNECT %s:%d HTTP/1.0\r\nProxy-Authorization: Basic %.*s\r\n\r\n", host ? host : "",
                              port, length, encoded);
  std::memset(encoded, 0, sizeof encoded);
  // snprintf returns the length it needed. A value at or above the buffer size means the request
  // was cut, and a cut request is not sent but reported as a failure.
  const int sent = n > 0 && n < static_cast<int>(sizeof request) ? SendPacket(request, n) : 0;
  std::memset(request, 0, sizeof request);
  if (sent <= 0) {
    CIM_LOG(3, "Packet sending fail.");
    return 0;
  }
  return 1;
}

// Takes the second word of the reply as the status: in "HTTP/1.0 200 OK" the first space is at 8,
// the word starts at 9 and reads "200". Without a later space the word runs to the end of the text
// and may include line ends, which is why just its beginning is compared. Flag and timer are
// cleared first, so the wait cannot report this attempt again.
void CManager::OnProxyReply(const char* reply, int length) {
  awaitingTunnel_ = false;
  KillTimer(window_, kTunnelTimer);
  std::string text(reply, static_cast<size_t>(length));
  const size_t first = text.find(' ');
  std::string status;
  if (first != std::string::npos) {
    const size_t start = text.find_first_not_of(' ', first);
    if (start != std::string::npos) status = text.substr(start, text.find(' ', start) - start);
  }
  if (status.rfind("200", 0) == 0) {
    if (!StartVersionCheck()) CloseSocket();
    return;
  }
  SetLoginMessage("Proxy connection fail !!!");
  EnableLoginButton(1);
  // Cleared before the socket closes below, so the close notice does not add a second box to the
  // one shown here.
  closeMessage_ = 0;
  CIM_LOG(3, "HTTP Tunneling fail !!!\n%s\n%s", std::string(63, '-').c_str(), text.c_str());
  ShowBox("ERR_0005", nullptr, text::kLogin, 16, false);
  // The proxy keeps a refused tunnel open or not as it likes; the attempt
  // is over either way, and the next one connects anew.
  CloseSocket();
}

// Acts on the notice value 100 and ignores others. The login screen is made usable again even when
// no socket is left; the remaining steps need one, as they read its address and delete it.
void CManager::OnNoticMsg(WPARAM wParam, LPARAM) {
  if (wParam != 100) return;
  if (awaitingTunnel_) {
    awaitingTunnel_ = false;
    KillTimer(window_, kTunnelTimer);
  }
  SetLoginMessage("%s", "");
  EnableLoginButton(1);
  if (!socket_) return;
  CIM_LOG(1, "tcp socket closed. (ip:%s) (port:%d)", socket_->GetHost(), socket_->GetPort());
  // The screens waiting for an order's reply learn that it failed before
  // the box stops the client.
  FailWaitingOrders();
  if (closeMessage_) {
    // Both windows are told by PostMessage, which returns at once, so neither can hold up the box
    // or the cleanup. The first is told just while Get_ATOperation reports true.
    HWND at = Get_OpenATWnd();
    if (Get_ATOperation() && at) PostMessage(at, kUserMessage, 9999, 9999);
    HWND st = Get_hSTWnd();
    if (st) PostMessage(st, kShutdownMessage, 0, 0);
    ShowBox("ERR_0006", nullptr, GetString("STR_1000"), 16, false);
  }
  // CloseSocket merely closes the connection; the object stays until this notice, and the log line
  // above still reads its host and port.
  delete socket_;
  socket_ = nullptr;
  // While the login screen is open the client stays, so the user can try again. After login,
  // losing the connection ends the application unless Disconnect has cleared both pointers.
  if (!login_ && (dataManager_ || sink_)) CloseApp(nullptr, 0);
}

// Unlike Disconnect, this leaves sink_ as it is. If sink_ is set and no login screen is open, the
// close notice therefore still ends the application.
int CManager::CloseSession() {
  closeMessage_ = 0;
  dataManager_ = nullptr;
  CloseSocket();
  return 1;
}

// Keeps socket_ allocated, because OnNoticMsg deletes it. Pop with a null destination drops a
// whole item whatever the count, so the loop empties the queue.
void CManager::CloseSocket() {
  if (!socket_) return;
  socket_->CloseConnection();
  // What the closed connection had still queued belongs to no step any more.
  while (rxQueue_.Count() > 0) rxQueue_.Pop(nullptr, 0);
}

// Returns 0 without a socket, -1 after a send error and the full length otherwise. A positive
// result can therefore mean that bytes still wait in the socket's queue, and callers need no
// handling for partial sends.
int CManager::SendPacket(const void* bytes, int length) {
  if (!socket_) return 0;
  const int sent = socket_->Send(bytes, length);
  if (sent == length || (sent < 0 && !socket_->LastSendFailed())) return length;  // whole, or queued whole
  if (sent < 0) {
    // A send error ends the connection; the close notice follows.
    socket_->CloseConnection();
    return -1;
  }
  return length;  // the rest was queued behind
}

// Printf-style: text from elsewhere goes in through "%s", so that a percent sign in it is not read
// as a format. The line is logged even when no login screen is open.
void CManager::SetLoginMessage(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  CIM_LOG(1, "[MSG]%s", text);
  if (!login_) return;
  // "<MESSAGE>text</MESSAGE>", at most 1023 characters.
  std::string value = std::string("<MESSAGE>") + text + "</MESSAGE>";
  if (value.size() > 1023) value.resize(1023);
  login_->SetMessage(value);
}

int CManager::EnableLoginButton(int enable) {
  if (login_) login_->EnableOK(enable != 0);
  return 1;
}

// The password comes first and the id second, the reverse of GetLoginInput.
int CManager::SetLoginInput(const char* password, const char* id) {
  if (login_) login_->SetInput(password, id);
  return 1;
}

// Sets the last byte of each array even without a login screen. The bytes before it are then left
// as the caller had them, so callers zero the arrays first.
void CManager::GetLoginInput(char id[9], char password[17]) {
  if (login_) login_->GetInput(id, password);
  id[8] = 0;
  password[16] = 0;
}

// The login must succeed before the rest, since the user's id names the configuration section:
// user "abc" reads "abc_GRPFileInstall". A missing InstallStatus counts as 0 and installs the
// group files.
int CManager::StartSession(IUXMngData* manager) {
  dataManager_ = manager;
  steps::CheckNewUpmover();
  if (!RunLoginScreen()) return 0;
  steps::CreateUserFolders();
  Load_AppConfig();
  Load_TradeOption();
  char user[16] = {};
  Get_szUserId(user);
  const std::string section = std::string(user) + "_GRPFileInstall";
  if (GetCfgInt(section.c_str(), "InstallStatus", 0) == 0) steps::InstallSysGroupFiles();
  return 1;
}

// Runs the login dialog to its end and reports whether the user got in. If any step of creating
// the dialog fails, login_ stays null, the result stays 0 and the application is told to quit.
bool CManager::RunLoginScreen() {
  // This screen belongs to whoever set it. It is not put into ownedLogin_, so the cleanup below
  // leaves it alone.
  if (testScreen_) {
    login_ = testScreen_;
  } else {
    IUXMngFrame* frames = nullptr;
    IUnknown* created = nullptr;
    IUXWndDialog* dialog = nullptr;
    if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                         reinterpret_cast<void**>(&frames)) == S_OK &&
        frames) {
      const CString path = GetCurrentPath() + GetCfgValue("FILE", "LOGIN", "");
      BSTR wide = SysAllocStringSjis(static_cast<const char*>(path));
      frames->CreateFrame(nullptr, wide, &created);
      SysFreeString(wide);
      frames->Release();
    }
    if (created) {
      // The dialog interface carries its own reference, so created can be released right after.
      // EngineLoginScreen takes over the dialog's reference.
      created->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
      created->Release();
    }
    if (dialog) {
      ownedLogin_ = std::make_unique<EngineLoginScreen>(dialog);
      login_ = ownedLogin_.get();
    }
  }
  int result = 0;
  if (login_) {
    // After a restart the remembered id and password are filled in and the login is started as if
    // OK had been clicked. This has to come before DoModal, which does not return until the dialog
    // ends.
    if (Get_bRestart()) {
      char id[16] = {}, password[40] = {};
      Get_InputID(id);
      Get_InputPass(password);
      SetLoginInput(password, id);
      std::memset(password, 0, sizeof password);
      OnLogInClick();
    }
    result = login_->DoModal();
  }
  // The plain pointer is cleared before the object it may point to is destroyed. From here on
  // OnNoticMsg treats the client as past the login screen.
  login_ = nullptr;
  ownedLogin_.reset();
  if (result == 1) return true;
  PostQuitMessage(0);
  return false;
}

// Copies exactly 16 raw bytes; no terminator is expected.
void CManager::SetSessionKeyForTest(const char key[16]) { std::memcpy(sessionKey_, key, 16); }

}  // namespace zb_cim
