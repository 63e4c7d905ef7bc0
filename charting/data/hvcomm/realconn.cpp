// The real-time connection: a hidden window that owns the endpoint, logs
// in, pings, paces requests and turns received packets into events.
#include <cstdlib>
#include <cstring>

#include "QNLog.h"
#include "hvcomm/Clock.h"
#include "hvcomm/Packets.h"
#include "hvcomm/Transport.h"
#include "hvcommimpl.h"

namespace hvcomm {
namespace {

namespace pk = packets;
using namespace NEndpoint;

constexpr uintptr_t kPingTimer = 1;
constexpr uintptr_t kConnectTimer = 2;
constexpr uintptr_t kSendTimer = 3;
// Only how often the ping timer looks at the clock; OnTimer keeps the pings themselves at least 60
// seconds apart.
constexpr UINT kPingCheckMs = 30;

// Gives at least one entry, even for an empty list, so callers may read the first and divide by
// the size. Empty entries are kept: "a,,b" gives three.
std::vector<std::string> SplitServers(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    parts.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

std::string Cut16(const std::string& s) { return s.substr(0, 16); }

}  // namespace

CRealConn::CRealConn(HVCommImpl* owner) : owner_(owner) {}

// PumpMessages and SendPing hold their own reference to this flag, so they can still read it after
// the object is gone.
CRealConn::~CRealConn() {
  *alive_ = false;
  DeleteEndpoint();
}

// A missing or non-numeric value gives 0, so callers apply their own default or minimum.
int CRealConn::Get(const char* key) const { return std::atoi(Text(key).c_str()); }

std::string CRealConn::Text(const char* key) const {
  auto it = loginInfo_.find(key);
  return it == loginInfo_.end() ? std::string() : it->second;
}

// The pointer must become null: the handlers test it, and DestroyWindow refuses to run while it is
// set.
void CRealConn::DeleteEndpoint() {
  delete endpoint_;
  endpoint_ = nullptr;
}

bool CRealConn::OnCreateHidden() {
  endpoint_ = create_real_endpoint(GetSafeHwnd());
  // Read from the owner because loginInfo_ is not filled until ConnectServer. A missing, zero or
  // negative interval becomes 200 ms.
  auto it = owner_->loginInfo.find("send_packet_interval");
  int interval = it == owner_->loginInfo.end() ? 0 : std::atoi(it->second.c_str());
  clock_set_timer(GetSafeHwnd(), kSendTimer, static_cast<UINT>(interval > 0 ? interval : 200));
  return true;
}

bool CRealConn::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_TIMER) {
    OnTimer(wParam);
    return true;
  }
  if (message != kNotifyMessage) return false;
  OnSocketNotify(static_cast<int>(wParam));
  return true;
}

void CRealConn::ReconnectServer(const LoginInfo& info, int index) {
  // Only changes the login code that SendLogin sends, "CNF" instead of "CON"; the steps are the
  // same.
  reconnect_ = true;
  ConnectServer(info, index);
}

void CRealConn::ConnectServer(const LoginInfo& info, int index) {
  loginInfo_ = info;
  std::vector<std::string> servers = SplitServers(Text("realserver"));
  // Only the first entry is tested, so a list that starts with a comma is refused as well.
  if (servers[0].empty()) {
    std::string text = FGetIdMsg("MCME_NETWORK_ERROR");
    owner_->Raise(11, text.data());
    return;
  }
  int n = static_cast<int>(servers.size());
  // Wraps any index, negative ones included: with 3 servers, 4 gives 1, and -1 gives (-1 + 3) % 3
  // = 2.
  server_ = servers[static_cast<size_t>(((index % n) + n) % n)];
  int port = Get("realport");
  // In seconds, and never below 10, also when the setting is missing.
  int timeout = std::max(Get("login_timeout"), 10);
  comm_log("Connecting...[%s:%d,%d]", server_.c_str(), port, timeout);
  loginInfo_["connserver"] = server_;
  owner_->loginInfo["connserver"] = server_;
  // Started before Connect, so that an attempt which brings no notification still ends in OnTimer.
  clock_set_timer(GetSafeHwnd(), kConnectTimer, static_cast<UINT>(timeout * 1000));
  if (!endpoint_) return;
  // With a proxy the socket goes to the proxy's own address; server_ and the real port are named
  // later, in the tunnel request sent on CONNECTED.
  viaProxy_ = !Text("proxyIP").empty();
  if (viaProxy_)
    endpoint_->Connect(std::atoi(Cut16(Text("proxyPort")).c_str()), Cut16(Text("proxyIP")).c_str());
  else
    endpoint_->Connect(port, server_.c_str());
}

// Bypasses sendQueue_: login, ping and disconnect go out at once, while symbol requests wait for
// the send timer.
void CRealConn::SendNow(const std::string& packet) { send_packet(endpoint_, packet); }

void CRealConn::SendLogin() {
  pk::LoginBody body{};
  pk::PutField(body.userCode, sizeof body.userCode, Text("usercode"), '\0');
  std::memset(body.spaces, ' ', sizeof body.spaces);
  pk::PutField(body.appVersion, sizeof body.appVersion, Text("appver"), '\0');
  SendNow(build_packet('C', reconnect_ ? "CNF" : "CON", std::string(reinterpret_cast<char*>(&body), sizeof body)));
  // Started only after the login packet is handed over, so that no ping can come before it.
  clock_set_timer(GetSafeHwnd(), kPingTimer, kPingCheckMs);
}

// Notifications are posted, so one may arrive after its endpoint was deleted; that is why most
// cases test endpoint_ first. The usual path is CONNECTED, then PROXYOK when a proxy is used, then
// DATAREADY for each packet.
void CRealConn::OnSocketNotify(int code) {
  switch (code) {
    case CONNECTED: {
      if (!endpoint_) return;
      clock_kill_timer(GetSafeHwnd(), kConnectTimer);
      if (viaProxy_) {
        comm_log("connected to real server from proxy server");
        // The tunnel names the server the index chose.
        std::string request = pk::BuildProxyConnect(Cut16(server_), Get("realport"), Cut16(Text("proxyID")),
                                                     Cut16(Text("proxyPW")));
        FixedDataBlock block(request.data(), static_cast<int32_t>(request.size()));
        endpoint_->Write(block);
      } else {
        comm_log("connected to real server");
        SendLogin();
      }
      return;
    }
    case PROXYOK:
      if (!endpoint_) return;
      comm_log("connected to proxy server");
      SendLogin();
      return;
    case PROXYFAIL:
      comm_log("Error: can't connect to proxy server");
      comm_log("*******can't connect to proxy server");
      // The attempt ends here, as a socket error before the login would.
      if (endpoint_) EndWithError(false);
      return;
    case DATAREADY: {
      if (!endpoint_) return;
      // Read hands over ownership; the bytes are copied and the block deleted before Dispatch,
      // whose handlers may end this connection.
      FixedDataBlock* block = endpoint_->Read();
      if (!block) return;
      std::string packet(block->data, static_cast<size_t>(block->length));
      delete block;
      // PacketCode reads bytes 5 to 7.
      if (packet.size() < 8) return;
      Dispatch(packet);
      return;
    }
    case LOSTCONN: {
      comm_log("*******disconnected from real server");
      clock_kill_timer(GetSafeHwnd(), kSendTimer);
      clock_kill_timer(GetSafeHwnd(), kConnectTimer);
      // Must come before DestroyWindow, which does nothing while an endpoint exists.
      DeleteEndpoint();
      // Copied to a local because the member is gone once DestroyWindow returns.
      HVCommImpl* owner = owner_;
      DestroyWindow();  // this object is gone from here on
      owner->Raise(7, nullptr);
      return;
    }
    case ASYNCERROR:
      if (!endpoint_) return;
      EndWithError(true);
      return;
    default: return;
  }
}

// Ends the connection and deletes this object; callers must return at once. Event 7 reports the
// loss of a logged-in connection, event 11 a failure before login.
void CRealConn::EndWithError(bool socketError) {
  clock_kill_timer(GetSafeHwnd(), kSendTimer);
  clock_kill_timer(GetSafeHwnd(), kConnectTimer);
  if (socketError) {
    char text[500] = {};
    // The text comes from the endpoint, so it has to be fetched before the endpoint is deleted.
    endpoint_->GetErrorText(text, sizeof text);
    comm_log("*******asyncWsk Error:[%s]", text);
  }
  DeleteEndpoint();
  bool loggedIn = loggedIn_;
  HVCommImpl* owner = owner_;
  DestroyWindow();  // this object is gone from here on
  if (loggedIn) {
    owner->Raise(7, nullptr);
  } else {
    char refused[] = "Connection Refused";
    owner->Raise(11, refused);
  }
}

// Raises the owner's event for a packet by its code; an unknown code is dropped without a log
// line. The body pointer leads into p, so it is valid only while Raise runs.
void CRealConn::Dispatch(const std::string& p) {
  std::string code = pk::PacketCode(p.data());
  int32_t length = static_cast<int32_t>(p.size());
  void* body = const_cast<char*>(p.data()) + pk::kHeaderSize;
  auto tick = [&](int event, const char* what) {
    // Handlers read the body as a fixed structure, so the length must match exactly: 24 + 64 = 88
    // bytes. Others are logged and dropped.
    if (length == pk::kTickPacketSize)
      owner_->Raise(event, body);
    else if (what[0] == 'i')
      comm_log("Error:itayose packet size wrong (%d!=%d)", length, pk::kTickPacketSize);
    else
      comm_log("Error:%s packet size wrong (%d)", what, length);
  };
  if (code == "RTT") return tick(0, "realtick");
  if (code == "CPS" || code == "RTS") {
    if (length == pk::kSnapshotPacketSize)
      owner_->Raise(2, body);
    else
      comm_log("Error:snapshot packet size wrong (%d!=%d)", length, pk::kSnapshotPacketSize);
    return;
  }
  if (code == "CPI") return tick(12, "itayose");
  if (code == "RTI") return tick(13, "itayose");
  if (code == "CNR") return OnLoginReply(p);
  if (code == "POG") {
    // Any answer clears the whole count, not just one ping.
    unansweredPings_ = 0;
    std::string date = p.substr(8, 8), time = p.substr(16, 6);
    std::time_t serverTime = to_japan_time(date.c_str(), time.c_str());
    owner_->lastServerTime = serverTime;
    // The time itself travels in the pointer argument; it is a number, not an address to read
    // from.
    owner_->Raise(9, reinterpret_cast<void*>(static_cast<intptr_t>(serverTime)));
    return;
  }
  if (code == "NTF") {
    std::string text = p.size() > 24 ? p.substr(24, 132) : std::string();
    text = text.c_str();  // up to its first zero byte
    comm_log("real msg:[%d] [%s]", static_cast<int>(text.size()), text.c_str());
    owner_->Raise(8, text.data());
    return;
  }
  if (code == "PTD") return tick(19, "pasttime");
}

// The framer refuses lengths below the 24-byte header, so the date and time are present. A reply
// that ends there gives an empty result and counts as a refusal.
void CRealConn::OnLoginReply(const std::string& p) {
  loginTime_ = p.substr(8, 14);
  std::string result = p.substr(24, 2);
  if (result == "OK") {
    std::string padded = p;
    // A short "OK" reply is filled with zeros up to its 40-byte head, so missing limits and a
    // missing count read as 0.
    if (padded.size() < 40) padded.resize(40, '\0');
    LoginInfo results;
    results["max_contsym_num"] = std::to_string(pk::ReadInt32(padded.data() + 28));
    results["max_symbol_num"] = std::to_string(pk::ReadInt32(padded.data() + 32));
    comm_log("Login results: max_contsym_num=%s max_symbol_num=%s", results["max_contsym_num"].c_str(),
             results["max_symbol_num"].c_str());
    // Layout: 14 characters of login time, the 4-byte entry count at offset 14, and the entries
    // from offset 18.
    std::string reply = loginTime_ + padded.substr(36);
    owner_->OnLoginSucceeded(results, &reply);
    loggedIn_ = true;
    return;
  }
  // Only reports the refusal; the endpoint and window are left as they are.
  std::string text = result + ": " + FGetIdMsg("MCME_SVRMSG_" + result);
  owner_->Raise(11, text.data());
}

void CRealConn::OnTimer(uintptr_t id) {
  std::time_t now = clock_now();
  if (id == kPingTimer) {
    if (endpoint_ && endpoint_->IsConnected() && now - lastPingTime_ >= 60) {
      // Set before SendPing, which may pump messages: a ping timer handled in there must not send
      // a second ping, and this object may be gone afterwards.
      lastPingTime_ = now;
      SendPing();
    }
    return;
  }
  if (id == kConnectTimer) {
    // Window timers repeat; this one is to fire once.
    clock_kill_timer(GetSafeHwnd(), kConnectTimer);
    if (endpoint_ && endpoint_->IsConnected()) return;
    // Only the endpoint goes; the window stays, and the send timer goes on ticking but sends
    // nothing without an endpoint.
    DeleteEndpoint();
    std::string text = FGetIdMsg("MCME_CONN_TIMEOUT");
    owner_->Raise(11, text.data());
    return;
  }
  if (id == kSendTimer) {
    // Symbols collected since the last tick are packed together, then at most one packet leaves
    // per tick: two queued packets at 200 ms take two ticks.
    FlushRequests();
    if (!sendQueue_.empty() && endpoint_) {
      SendNow(sendQueue_.front());
      sendQueue_.pop_front();
    }
  }
}

void CRealConn::SendPing() {
  // With three pings unanswered, the fourth call raises the count to 4 and sends a disconnect
  // first.
  if (++unansweredPings_ > 3) {
    std::shared_ptr<bool> alive = alive_;
    SendDisconnect();
    // Pumping in SendDisconnect may have handled a lost connection and deleted this object, so the
    // flag is tested before any member.
    if (!*alive || !endpoint_) return;
  }
  std::time_t now = clock_now();
  std::tm local{};
  ::localtime_r(&now, &local);
  char body[16];
  std::strftime(body, sizeof body, "%H%M%S  ", &local);
  SendNow(build_packet('A', "PIG", std::string(body, 8)));
}

void CRealConn::SendDisconnect() {
  if (!endpoint_ || !endpoint_->IsConnected()) return;
  comm_log("sending Disconnect to real");
  SendNow(build_packet('C', "DSC", std::string(36, ' ')));
  // Lets already queued socket events and notifications run now. They can delete this object, so
  // callers must hold alive_ before the call and check it after.
  PumpMessages();
}

// Dispatches only messages of this window and its endpoint's window, own window first, until
// neither has one left or WM_QUIT turns up.
BOOL CRealConn::PumpMessages() {
  std::shared_ptr<bool> alive = alive_;
  BOOL last = FALSE;
  for (;;) {
    // The message just dispatched may have destroyed this object; both handles are read afresh
    // each round because it may also have deleted just the endpoint.
    if (!*alive) return last;
    MSG m;
    HWND self = GetSafeHwnd();
    HWND child = endpoint_ ? endpoint_->GetSafeHwnd() : nullptr;
    last = (self && ::PeekMessage(&m, self, 0, 0, PM_REMOVE)) || (child && ::PeekMessage(&m, child, 0, 0, PM_REMOVE));
    if (!last || m.message == WM_QUIT) return last;
    ::DispatchMessage(&m);
  }
}

void CRealConn::AddInterest(const std::string& symbol) {
  // FlushRequests queues additions before deletions. Without this flush, deleting X and then
  // adding it would go out as add, delete, and leave X off. Together with DelInterest it keeps at
  // most one of the two lists filled.
  if (!pendingDelete_.empty()) FlushRequests();
  pendingAdd_.push_back(symbol);
}

void CRealConn::DelInterest(const std::string& symbol) {
  if (!pendingAdd_.empty()) FlushRequests();
  pendingDelete_.push_back(symbol);
}

void CRealConn::DelAllInterest() {
  // Requests made earlier must be queued ahead of "DAS", or they would take effect after it.
  FlushRequests();
  sendQueue_.push_back(build_packet('R', "DAS", ""));
}

void CRealConn::RequestSnapshot(const std::string& symbol, bool withItayose) {
  if (withItayose) pendingItayose_.push_back(symbol);
  pendingSnapshot_.push_back(symbol);
}

void CRealConn::FlushRequests() {
  BuildRequestPackets("GPS", pendingSnapshot_, pk::kSymbolFieldWidth);
  BuildRequestPackets("GPI", pendingItayose_, pk::kItayoseFieldWidth);
  BuildRequestPackets("ADS", pendingAdd_, pk::kSymbolFieldWidth);
  BuildRequestPackets("DLS", pendingDelete_, pk::kSymbolFieldWidth);
}

// Empties the list into packets of at most 32 symbols, each body a count and then fixed-width
// fields. 40 symbols of width 20 give bodies of 4 + 640 and 4 + 160 bytes; an empty list gives no
// packet.
void CRealConn::BuildRequestPackets(const char* code, std::list<std::string>& list, size_t width) {
  while (!list.empty()) {
    size_t n = std::min(pk::kMaxSymbolsPerPacket, list.size());
    std::string body(4, '\0');
    pk::WriteInt32(body.data(), static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      std::string field(width, ' ');
      // Pads a short symbol with spaces and cuts one longer than the field.
      pk::PutField(field.data(), width, list.front(), ' ');
      body += field;
      list.pop_front();
    }
    sendQueue_.push_back(build_packet('R', code, body));
  }
}

BOOL CRealConn::DestroyWindow() {
  // Callers delete the endpoint first; otherwise this returns FALSE and both window and object
  // stay.
  if (endpoint_) return FALSE;
  comm_log("CRealConn::DestroyWindow()");
  // The window must go before ForgetConnection, since no member can be used after that call.
  HiddenWindow::DestroyWindow();
  owner_->ForgetConnection(this);  // deletes this
  return TRUE;
}

}  // namespace hvcomm
