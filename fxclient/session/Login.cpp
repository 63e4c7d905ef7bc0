// The login sequence: one attempt from the OK button through the key, the
// login request, the issue codes and the time information.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Socket.h"
#include "Texts.h"
#include "zb_cim/Manager.h"
#include "zb_enc/ZBEnc.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

// Carries a login attempt forward as a chain in which each server reply starts the next request.
// FinishVersionCheck asks for the key, OnKeyReply builds sessionKey_ from it, LogInStart sends the
// enciphered login record, and OnLogInReply goes on to the issue codes, then the time information,
// whose last page ends the sequence. RunSiteLogin is called on both sides of the key step, since
// some sites sign on before it and others branch after it. Failure paths clear closeMessage_
// before closing the socket, so that the close stays silent.
#define CIM_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

namespace zb_cim {

namespace {

// 20 * 1024 * 1024 bytes, that is 20 MB; exactly this much free space still passes.
constexpr int64_t kMinFreeSpace = 20971520;
constexpr int kLoginRequestSize = 62;
// Upper limit for all pages of the issue code list together, checked before a page is appended.
constexpr int kIssueCodeBuffer = 49152;
// The tail of the session key, shared with the trading server.
constexpr char kDefaultKeyTail[] = "KKfxTail";

// Tests neighbouring bytes for a Shift-JIS lead and trail pair, stopping at the terminator. The
// bytes 0x83 0x8D make a pair and give false, while half-width katakana (0xA1 to 0xDF) are not
// lead bytes and pass.
bool IsSingleByteText(const char* text, int length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i + 1 < length && bytes[i]; ++i) {
    const unsigned lead = bytes[i], trail = bytes[i + 1];
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    const bool isTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
    if (isLead && isTrail) return false;
  }
  return true;
}

}  // namespace

// The value serves twice: as the one-byte body of the issue code request and as the selector of
// the time information request. An absent or unlisted setting gives 0.
int CManager::MarketClass() const {
  switch (GetCfgInt("PRODUCT", "MARKET", 0)) {
    case 1: return 32;
    case 2: return 128;
    case 3: return 64;
    case 4: return 16;
    default: return 0;
  }
}

// A freeSpaceForTest_ of 0 or more replaces the measured value, so it must be negative for the
// real disk to count. A restart passes even when space is short.
bool CManager::IsDiskSize() {
  const int64_t free = freeSpaceForTest_ >= 0 ? freeSpaceForTest_ : GetDiskFreeSize(nullptr);
  CIM_LOG(4, "Available Free Space:  %d MB", static_cast<int>(free / (1024 * 1024)));
  return free >= kMinFreeSpace || Get_bRestart();
}

int CManager::OnLogInClick() {
  if (!IsDiskSize()) {
    CIM_LOG(3, "disk size full..");
    ShowBox("ERR_0007", nullptr, text::kLogin, 16, true);
    return 1;
  }
  // LogInStart prefers the stored id and reads the screen only when that is empty, so values left
  // by an earlier attempt must go first.
  Set_InputID("");
  Set_InputPass("");
  char id[9] = {}, password[17] = {};
  GetLoginInput(id, password);
  const bool single = IsSingleByteText(id, 8) && IsSingleByteText(password, 16);
  // The password was read only for the character test; LogInStart fetches it again when it is
  // needed.
  std::memset(password, 0, sizeof password);
  if (!single) {
    ShowBox("ERR_0001", nullptr, text::kLogin, 16, true);
    return 0;
  }
  EnableLoginButton(0);
  closeMessage_ = 1;
  if (ConnectServer()) return 1;
  EnableLoginButton(1);
  SetLoginMessage("%s", "");
  CIM_LOG(3, "Server connection fail");
  closeMessage_ = 0;
  CloseSocket();
  // The proxy message takes precedence over the general one; with neither flag set the attempt
  // ends without a box.
  if (proxy_)
    ShowBox("ERR_0010", nullptr, text::kLogin, 16, true);
  else if (failureMessage_)
    ShowBox("ERR_0005", nullptr, text::kLogin, 16, true);
  return 0;
}

// A missing setting counts as TRUE, so the update runs unless it is switched off; the comparison
// ignores case.
int CManager::StartVersionCheck() {
  if (strcasecmp(GetCfgValue("VerUpdate", "Download", "TRUE"), "TRUE") == 0) return VerUpdate(1, nullptr, nullptr);
  return FinishVersionCheck();
}

int CManager::FinishVersionCheck() {
  if (!RunSiteLogin(false)) {
    SetLoginMessage("%s", "");
    EnableLoginButton(1);
    return 0;
  }
  return RequestEncDecKey();
}

// Returns 0 when the caller has to give the screen back to the user. Before the key, sites without
// their own sign-on just get 1; after it, every site but "7" goes straight to LogInStart.
int CManager::RunSiteLogin(bool afterKey) {
  const CString site = GetCfgValue("PRODUCT", "Site-Code", "");
  if (!afterKey) {
    if (std::strcmp(site, "4") == 0) return SSO_CertVMT();
    if (std::strcmp(site, "6") == 0) return SSO_CertVMTFD();
    if (std::strcmp(site, "8") == 0 && strcasecmp(GetCfgValue("PRODUCT", "SSO-Login", ""), "true") == 0)
      return SSO_CertVMOTC();
    return 1;
  }
  if (std::strcmp(site, "7") == 0) {
    const int agreed = steps::ShowAgreement();
    if (agreed == 0) {
      // Refused: the attempt ends and the screen takes input again.
      SetLoginMessage("%s", "");
      EnableLoginButton(1);
      closeMessage_ = 0;
      CloseSocket();
      // The screen and socket are already reset, so 1 keeps OnKeyReply from doing it a second
      // time.
      return 1;
    }
    // An agreement that could not be shown is never taken as accepted.
    if (agreed < 0) {
      FailAttempt("agreement screen not available. ( %d )", agreed);
      return 1;
    }
    return SendTR105_CreateHash();
  }
  return LogInStart();
}

int CManager::RequestEncDecKey() {
  TRHeader h;
  FillRequestHeader(h, 199, 1, 0, 0);
  SetLoginMessage("%s", text::kKeyCheck);
  CIM_LOG(1, "request Enc/Dec Key.");
  if (!socket_) return 1;
  if (SendPacket(&h, kHeaderSize) <= 0) {
    CIM_LOG(3, "Packet sending fail.");
    return 0;
  }
  return 1;
}

// Common ending for a failed step: log, free the button, close silently, then show the box.
// Callers return right after it, as the connection is gone.
void CManager::FailAttempt(const char* logFormat, ...) {
  va_list args;
  va_start(args, logFormat);
  WriteLog(3, __FILE__, __func__, __LINE__, logFormat, args);
  va_end(args);
  EnableLoginButton(1);
  closeMessage_ = 0;
  CloseSocket();
  ShowBox("ERR_0011", nullptr, text::kLogin, 16, false);
}

void CManager::OnKeyReply(TRHeader* h, const char* body) {
  // Error numbers up to 99 count as success, here and in the later replies; 100 is the first
  // failure.
  if (h->nErrNo > 99) {
    FailAttempt("Encryption Key Download fail !!! : Error( %d )", h->nErrNo);
    return;
  }
  // A key of fewer than 8 characters cannot make a session key.
  const int length = h->nDataLen < 0 ? 0 : h->nDataLen;
  // The length test must come first, because memchr reads eight bytes of the body.
  if (length < 8 || std::memchr(body, 0, 8)) {
    FailAttempt("Encryption Key Download fail !!! : short key( %d )", length);
    return;
  }
  CIM_LOG(1, "Encryption Key Download OK.");
  std::memcpy(sessionKey_, body, 8);
  char tail[16] = {};
  _GetCfgValue("DataSvr", "KeyTail", tail, kDefaultKeyTail, sizeof tail);
  // The key is always 16 bytes: eight from the server, then at most eight of the tail. A tail of
  // five characters leaves three zero bytes at the end, and anything past the eighth is dropped.
  std::memset(sessionKey_ + 8, 0, 8);
  std::memcpy(sessionKey_ + 8, tail, std::min<size_t>(8, std::strlen(tail)));
  std::memset(tail, 0, sizeof tail);
  if (!RunSiteLogin(true)) {
    EnableLoginButton(1);
    closeMessage_ = 0;
    CloseSocket();
  }
}

// Fills a zeroed record at fixed offsets: id at 0, password at 9, local address at 42 and two
// flags at 58 and 60. The unused bytes stay zero and so terminate the texts.
int CManager::LogInStart() {
  char record[kLoginRequestSize] = {};
  char id[16] = {}, password[40] = {};
  Get_InputID(id);
  Get_InputPass(password);
  if (!id[0]) {
    char screenId[9] = {}, screenPassword[17] = {};
    GetLoginInput(screenId, screenPassword);
    std::memcpy(id, screenId, sizeof screenId);
    std::memcpy(password, screenPassword, sizeof screenPassword);
    std::memset(screenPassword, 0, sizeof screenPassword);
  }
  // Cuts the texts to their fields: eight id characters fill bytes 0 to 7 and sixteen password
  // characters fill 9 to 24, so neither runs into the next field.
  id[8] = 0;
  password[16] = 0;
  Set_InputPass(password);
  std::memcpy(record, id, std::strlen(id));
  std::memcpy(record + 9, password, std::strlen(password));
  std::memset(password, 0, sizeof password);
  char local[64] = {};
  GetLocalIP(local);
  std::memcpy(record + 42, local, std::min<size_t>(15, std::strlen(local)));
  record[58] = '1';
  record[60] = '1';
  std::vector<char> packet;
  const int length = BuildLoginPacket(100, record, kLoginRequestSize, packet);
  std::memset(record, 0, sizeof record);
  if (length <= 0) {
    // A failed build can leave the converted login record in the buffer unenciphered, so it is
    // wiped on this path too.
    std::memset(packet.data(), 0, packet.size());
    CIM_LOG(3, "Encryption fail !!!");
    return 0;
  }
  SetLoginMessage("%s", text::kLoggingIn);
  CIM_LOG(1, "send login tr(%d)", 100);
  const int sent = SendPacket(packet.data(), length);
  std::memset(packet.data(), 0, packet.size());
  if (sent <= 0) {
    CIM_LOG(3, "Encryption fail !!!");
    return 0;
  }
  return 1;
}

int CManager::BuildLoginPacket(int code, const char* record, int size, std::vector<char>& packet) {
  // UTF-8 takes at most three bytes for a Shift-JIS character of two; the
  // cipher pads to the next 16 bytes.
  packet.assign(static_cast<size_t>(kHeaderSize + size * 2 + 32), 0);
  auto* h = reinterpret_cast<TRHeader*>(packet.data());
  // The header first carries the plain size; both lengths are set again once the enciphered size
  // is known. For the 62-byte record, padded to 64, nEncLen becomes 64 and the packet kHeaderSize
  // + 64 bytes. h points into the vector, which therefore must not be resized after this.
  FillRequestHeader(*h, code, 32, 2, size);
  FullCnvSJIS2UTF8(record, size, packet.data() + kHeaderSize);
  const int enciphered = AES_Encrypt(sessionKey_, 16, packet.data() + kHeaderSize, size);
  if (enciphered <= 0) return 0;
  h->nEncLen = enciphered;
  SetLength(*h, enciphered + kMinLength);
  return kHeaderSize + enciphered;
}

void CManager::OnLogInReply(TRHeader* h, char* body, bool hashLogon) {
  if (h->nErrNo < 100) {
    char record[sizeof(_ST_LOGININFO)] = {};
    // The copy is capped at the structure's size and a negative length counts as 0; a shorter
    // reply leaves the rest zero.
    std::memcpy(record, body, std::min<size_t>(sizeof record, static_cast<size_t>(std::max(0, h->nDataLen))));
    char local[64] = {};
    GetLocalIP(local);
    // Whatever address the reply holds in these 16 bytes is replaced by this machine's own before
    // the record is stored.
    std::memset(record + 25, 0, 16);
    std::memcpy(record + 25, local, std::min<size_t>(16, std::strlen(local)));
    Set_LoginInfo(record);
    if (record[227] == '1') notice_ = 1;
    std::memset(record, 0, sizeof record);
    if (hashLogon && notice1042_) ShowBox("ERR_1042", nullptr, text::kLogin, 64, false);
    IssueCodeUpdate(nullptr, nullptr, 0);
    return;
  }
  SetLoginMessage("%s", "");
  closeMessage_ = 0;
  // The refused attempt is over: its connection goes (silently, the flag
  // is cleared), so that the user's next try connects anew instead of
  // finding the old socket and sending nothing.
  CloseSocket();
  if (h->nDataLen > 0) {
    // The message text starts after nine bytes: a body of 50 gives at most 41 characters, and one
    // of nine or fewer gives an empty text.
    const int length = h->nDataLen > 9 ? h->nDataLen - 9 : 0;
    std::string text(body + 9, static_cast<size_t>(length));
    text = text.substr(0, text.find('\0'));
    ShowBox("", JoinMessageText(text).c_str(), text::kLogin, 64, true);
  } else {
    ShowBox("ERR_0008", nullptr, text::kLogin, 16, true);
  }
  EnableLoginButton(1);
}

// Phase 0 sends the request and touches neither h nor body, which may be null then; any other
// phase takes one page of the reply. After FailAttempt it returns 1, as the failure is already
// dealt with.
int CManager::IssueCodeUpdate(TRHeader* h, const char* body, int phase) {
  if (phase == 0) {
    // Drops pages left over from an attempt that broke off partway.
    issueCodes_.clear();
    char packet[kHeaderSize + 1] = {};
    auto* request = reinterpret_cast<TRHeader*>(packet);
    FillRequestHeader(*request, 301, 1, 0, 1);
    packet[kHeaderSize] = static_cast<char>(MarketClass());
    CIM_LOG(1, "request issue code list.");
    if (SendPacket(packet, sizeof packet) < 1) {
      CIM_LOG(3, "Packet sending fail !!!");
      return 0;
    }
    return 1;
  }
  if (h->nErrNo >= 100 || h->nDataLen == 0) {
    FailAttempt("Issue code receive fail !!! : Error( %d )", h->nErrNo);
    return 1;
  }
  // With 30000 bytes held, a page of 20000 would make 50000, over the limit of 49152, and is
  // refused before anything is appended.
  if (issueCodes_.size() + static_cast<size_t>(h->nDataLen) > static_cast<size_t>(kIssueCodeBuffer)) {
    // A list beyond the buffer would be cut: the attempt ends instead.
    FailAttempt("Issue code receive fail !!! : too long( %d )", static_cast<int>(issueCodes_.size()) + h->nDataLen);
    return 1;
  }
  issueCodes_.insert(issueCodes_.end(), body, body + h->nDataLen);
  CIM_LOG(1, "recv issue code list.");
  // Pages are only gathered until the current page number reaches the total; the list is stored
  // whole.
  if (h->nCurPage < h->nTotPage) {
    CIM_LOG(0, "Issue file downloading : Size( %d byte ), CurPage( %d page ), TotPage( %d page )",
            static_cast<int>(issueCodes_.size()), h->nCurPage, h->nTotPage);
    return 1;
  }
  // The store adds a master to what it holds: this login's issue codes
  // take the place of an earlier login's in the process (a reconnect), so
  // that no pair is listed twice.
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  if (master) master->clear();
  Set_MasterFile(issueCodes_.data(), static_cast<int>(issueCodes_.size()));
  issueCodes_.clear();
  TimeInfoUpdate(nullptr, nullptr, 0);
  return 1;
}

// Works in phases like IssueCodeUpdate and is started by it once the master is stored.
int CManager::TimeInfoUpdate(TRHeader* h, const char* body, int phase) {
  if (phase == 0) {
    const int market = MarketClass();
    // Market class 64 and the fallback 0 both end up at 2711.
    const int code = market == 32 ? 2611 : market == 128 ? 2815 : market == 16 ? 2913 : 2711;
    TRHeader request;
    FillRequestHeader(request, code, 1, 0, 0);
    CIM_LOG(1, "request time information.[Tr(%d)]", code);
    if (SendPacket(&request, kHeaderSize) < 1) {
      CIM_LOG(3, "Packet sending fail !!!");
      return 0;
    }
    return 1;
  }
  if (h->nErrNo >= 100) {
    FailAttempt("Time information receive fail !!! : Error( %d )", h->nErrNo);
    return 1;
  }
  CIM_LOG(1, "recv time information list.[Tr(%d)]", h->nTRCode);
  if (h->nCurPage < h->nTotPage) {
    CIM_LOG(0, "time information : Size( %d byte ), CurPage( %d page ), TotPage( %d page )", h->nDataLen,
            h->nCurPage, h->nTotPage);
    return 1;
  }
  Set_TimeInfoEx(h->nTRCode, body, h->nDataLen);
  // The last page completes the login, so End is called only after the time information is stored.
  if (login_) login_->End(1);
  return 1;
}

}  // namespace zb_cim
