// Requests framed, classified and enciphered; received packets deciphered,
// converted and dispatched to the session's steps or the data manager.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Socket.h"
#include "Texts.h"
#include "platform/com/com.h"
#include "platform/win.h"
#include "zb_cim/Manager.h"
#include "zb_eng/IUXData.h"
#include "zb_enc/ZBEnc.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/LateOrderReply.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

#define CIM_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

namespace zb_cim {

namespace {

// The prefix ends where the session id ends: 53 + 85 = 138. A shorter order record has no complete
// prefix and is neither stamped nor examined for a session id.
constexpr int kLoginPrefix = 138;
constexpr int kSessionIdAt = 53, kSessionIdSize = 85;

// The steady clock keeps deadlines unaffected by changes to the system time.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long an order request waits for its reply ("DataSvr" "ReplyTimeout",
// seconds, at least 1).
int64_t ReplyTimeoutMs() {
  // A setting of 5 gives 5000 ms; 0 or a negative one is raised to 1 second. The product is formed
  // in 64 bits, so a large setting cannot overflow an int.
  return int64_t{std::max(1, GetCfgInt("DataSvr", "ReplyTimeout", kDefaultReplyTimeoutSec))} * 1000;
}

static_assert(kUnconfirmedReplyError == kUnconfirmedOrderError, "the trading screen knows the stand-in reply");

// The text a reply is handed on with: the server's own for a refusal above
// 2000, the numbered error text from 100 on, else the done text.
std::string ReplyText(const TRHeader& h, const unsigned char* body) {
  // The limit is exclusive: 2001 brings the server's text, while 2000 still gets the numbered one.
  // The text starts at byte 9 of the body and ends at its first NUL, so an nDataLen of 22 leaves
  // at most 13 characters, and 9 or less leaves an empty text.
  if (h.nErrNo > 2000) {
    std::string text;
    if (h.nDataLen > 9) text.assign(reinterpret_cast<const char*>(body) + 9, static_cast<size_t>(h.nDataLen - 9));
    return text.substr(0, text.find('\0'));
  }
  if (h.nErrNo < 100) return text::kDone;
  char message[256];
  std::snprintf(message, sizeof message, text::kErrorFormat, h.nErrNo);
  return message;
}

// Overwrites the identification fields at the head of an order record with the session's current
// values. It works in place, so RequestData passes a copy and the caller's data stays as it was.
void StampLoginFields(unsigned char* record) {
  char field[128];
  auto put = [&](int at, int size, int (*get)(char*)) {
    std::memset(field, 0, sizeof field);
    get(field);
    // The whole field is cleared first, so a shorter value leaves nothing of the caller's bytes
    // behind. A value that fills the field has no terminating NUL.
    std::memset(record + at, 0, static_cast<size_t>(size));
    std::memcpy(record + at, field, std::min<size_t>(static_cast<size_t>(size), std::strlen(field)));
  };
  put(0, 9, Get_szUserId);
  put(9, 16, Get_szIpAddress);
  put(25, 16, Get_szPrivateIP);
  put(43, 10, Get_szOperationId);
  char own[kSessionIdSize + 1] = {};
  std::memcpy(own, record + kSessionIdAt, kSessionIdSize);
  char current[128] = {};
  Get_szSessionID(current);
  // A session id that differs from the current one is kept: this is how a caller orders under a
  // session of its own. Only an empty or identical id is filled with the current one.
  if (!own[0] || std::strcmp(own, current) == 0) {
    std::memset(record + kSessionIdAt, 0, kSessionIdSize);
    std::memcpy(record + kSessionIdAt, current, std::min<size_t>(kSessionIdSize, std::strlen(current)));
  }
}

}  // namespace

int CManager::RequestData(const char* code, int key, const unsigned char* data, int length) {
  if (IsLocalCode(code)) return 1;
  if (!dataManager_ && !sink_) {
    CIM_LOG(3, "not found data manager.");
    return 0;
  }
  // The 16 bytes held back leave room for the enciphered body, which is written over the plain one
  // and may be longer. A null data pointer is accepted only with length 0.
  if (length < 0 || (length > 0 && !data) || length > kRequestBuffer - kHeaderSize - 16) {
    CIM_LOG(3, "request beyond the packet buffer. TR(%s), Len(%d)", code ? code : "", length);
    ShowBox("ERR_0011", nullptr, GetString("STR_1000"), 16, false);
    return 0;
  }
  static thread_local std::vector<unsigned char> buffer(kRequestBuffer);
  // The buffer is reused by later requests on the same thread; clearing it keeps an earlier body
  // out of this packet and leaves header fields not set below at zero.
  std::memset(buffer.data(), 0, buffer.size());
  auto* h = reinterpret_cast<TRHeader*>(buffer.data());
  unsigned char* body = buffer.data() + kHeaderSize;
  const RequestClass cls = ClassifyCode(code);
  const int value = code ? std::atoi(code) : 0;
  if (!cls.orderClass()) {
    if (length > 0) std::memcpy(body, data, static_cast<size_t>(length));
  } else if (length >= kLoginPrefix) {
    std::vector<unsigned char> record(data, data + length);
    StampLoginFields(record.data());
    FullCnvSJIS2UTF8(reinterpret_cast<const char*>(record.data()), length, reinterpret_cast<char*>(body));
  }
  // BuildTRHeader
  SetLength(*h, kMinLength + length);
  h->nTRCode = value;
  h->cEncrypt = cls.cEncrypt;
  h->cClass = cls.cClass;
  h->cSession = 2;
  h->nCurPage = 1;
  h->nTotPage = 1;
  // Keeps the plain length even when the body is enciphered; the enciphered length goes into
  // nEncLen.
  h->nDataLen = length;
  h->nKey = key;
  int total = kHeaderSize + length;
  if (cls.orderClass()) {
    if (value == 8990 || value == 8991) {
      h->cSession = 7;
    } else if (length >= kLoginPrefix) {
      char own[kSessionIdSize + 1] = {}, current[128] = {};
      std::memcpy(own, body + kSessionIdAt, kSessionIdSize);
      Get_szSessionID(current);
      // StampLoginFields has already replaced an empty id, so a difference here means the caller
      // brought another session's id.
      if (own[0] && current[0] && std::strcmp(own, current) != 0) h->cSession = 7;
    }
    if (length > 0) {
      const int enciphered = AES_Encrypt(sessionKey_, 16, reinterpret_cast<char*>(body), length);
      if (enciphered <= 0) {
        CIM_LOG(3, "Encryption fail !!!");
        return 0;
      }
      h->nEncLen = enciphered;
      SetLength(*h, kMinLength + enciphered);
      total = kHeaderSize + enciphered;
    }
  }
  if (!socket_) return 0;
  if (SendPacket(buffer.data(), total) <= 0) return 0;
  if (cls.orderClass() && key != 0) {
    // The timer is started only for the first entry, before the insertion makes the map non-empty.
    if (waitingOrders_.empty()) SetTimer(window_, kReplyTimer, kReplyTickMs, nullptr);
    // The last value marks an order under a session other than the current one. 8990 and 8991 also
    // carry cSession 7 but are excluded, so their failure sends no notice to the trading screen.
    waitingOrders_[key] = {value, SteadyMs() + ReplyTimeoutMs(), h->cSession == 7 && value != 8990 && value != 8991};
    // A key used again belongs to the new request; left in place, the old entry would claim
    // replies once the new request is no longer waiting.
    abandonedOrders_.erase(key);
  }
  return 1;
}

// Handles one packet per call. The packet is freed right after dispatch, so no handler may keep a
// pointer into it.
void CManager::OnDataReceive() {
  if (rxQueue_.Count() == 0) return;
  int length = 0;
  char* packet = rxQueue_.Take(&length);
  if (!packet) return;
  DispatchPacket(packet, length);
  delete[] packet;
}

void CManager::DispatchPacket(char* packet, int length) {
  // Tested before the header size, because a proxy's answer is plain HTTP text without a TRHeader.
  if (length >= 4 && std::memcmp(packet, "HTTP", 4) == 0) {
    OnProxyReply(packet, length);
    return;
  }
  if (length < kHeaderSize) return;
  auto* h = reinterpret_cast<TRHeader*>(packet);
  CIM_LOG(1, "[RECV] TR(%d), Len(%d)(%d), err(%d)", h->nTRCode, h->nDataLen, kLoginPrefix, h->nErrNo);
  const int bodyRoom = length - kHeaderSize;
  // A reply that cannot be read still answers its order request: the user
  // learns that the order's state is unknown instead of waiting on in silence.
  auto unreadable = [&] {
    // Key and transaction code must both match, so an unreadable packet of another transaction
    // cannot fail an order that happens to have the same key.
    const auto waiting = waitingOrders_.find(h->nKey);
    if (waiting != waitingOrders_.end() && waiting->second.code == h->nTRCode)
      FailWaitingOrder(h->nKey, kUnconfirmedReplyError, "ERR_0013");
  };
  // A body length the packet does not hold is not taken as it stands.
  if (h->nDataLen < 0 || h->nDataLen > kReplyBodyBuffer ||
      (h->cEncrypt == 2 && h->nDataLen > 0 ? (h->nEncLen < h->nDataLen || h->nEncLen > bodyRoom || h->nEncLen % 16)
                                            : h->nDataLen > bodyRoom)) {
    CIM_LOG(3, "invalid packet body. TR(%d), Len(%d)", h->nTRCode, h->nDataLen);
    unreadable();
    return;
  }
  char* body = packet + kHeaderSize;
  if (h->cEncrypt == 2 && h->nDataLen > 0) {
    if (AES_Decrypt(sessionKey_, 16, body, h->nEncLen) <= 0) {
      CIM_LOG(3, "AES Decrypting fail !!!");
      unreadable();
      return;
    }
    // From here on the header describes the plain body.
    SetLength(*h, h->nDataLen + kMinLength);
  }
  // One buffer per thread, overwritten by the next converted packet, so handlers must copy what
  // they want to keep. The extra byte holds the NUL written after a body of the greatest length
  // accepted above.
  static thread_local std::vector<char> converted(kHeaderSize + kReplyBodyBuffer + 1);
  if (h->cClass == 16 || h->cClass == 32 || h->cClass == 64) {
    std::memcpy(converted.data(), packet, kHeaderSize);
    FullCnvUTF82SJIS(body, h->nDataLen, converted.data() + kHeaderSize);
    converted[static_cast<size_t>(kHeaderSize + h->nDataLen)] = 0;
    h = reinterpret_cast<TRHeader*>(converted.data());
    body = converted.data() + kHeaderSize;
  }
  // Cases that return are finished here; those that break go on to Deliver.
  switch (h->nTRCode) {
    case 100: OnLogInReply(h, body, false); return;
    case 105: OnHashReply(h, body); return;
    case 106: OnHashLogonReply(h, body); return;
    case 102: ForcedEnd(false, nullptr); return;
    case 199: OnKeyReply(h, body); return;
    case 301: IssueCodeUpdate(h, body, 1); return;
    case 311:
      if (h->nErrNo < 100 && h->nDataLen != 0)
        VerUpdate(2, h, body);
      else
        FailAttempt("Version List receive fail. Error( %d ) DataLen(%d)", h->nErrNo, h->nDataLen);
      return;
    case 312:
      if (h->nErrNo < 100)
        VerUpdate(4, h, body);
      else
        FailAttempt("Version File Download fail !!! : Error( %d )", h->nErrNo);
      return;
    case 503: {
      std::string text;
      if (h->nDataLen > 26) text.assign(body + 26, static_cast<size_t>(h->nDataLen - 26));
      text = text.substr(0, text.find('\0'));
      ForcedEnd(true, text.c_str());
      return;
    }
    case 511:
      if (h->nErrNo < 100)
        steps::OnTimeInfoReset(*h, body);
      else
        CIM_LOG(3, "Server manage message receive fail !!! : Error( %d )", h->nErrNo);
      return;
    // Sends the received header back without a body; nothing reaches the data manager.
    case 900: SendPacket(packet, kHeaderSize); return;
    case 2611: case 2711: case 2713: case 2811: case 2815: case 2913: TimeInfoUpdate(h, body, 1); return;
    case 8390: case 8608:
      // Only the first reply of the process is examined, whatever its count.
      if (!startupNoticeDone_) {
        startupNoticeDone_ = true;
        if (steps::OnStartupNotice(*h, body)) return;
      }
      break;
    default: break;
  }
  Deliver(h, reinterpret_cast<unsigned char*>(body));
}

void CManager::Deliver(TRHeader* h, unsigned char* body) {
  // Comes first, so that a late reply neither touches the waiting entries nor reaches the order's
  // handler.
  if (DropsAbandonedReply(*h, body)) return;
  if (h->nErrNo == 6) return;
  char message[49152 + 64];
  // The text must be built before nDataLen is set to 0 below, since a refusal's text is measured
  // by it.
  std::snprintf(message, sizeof message, "%s", ReplyText(*h, body).c_str());
  int length = h->nErrNo >= 100 ? 0 : h->nDataLen;
  // A reply handed on without a length, a refusal's included, comes in a
  // copy followed by zeros (kRefusedReadRoom).
  std::vector<unsigned char> refused;
  if (length == 0) {
    refused.assign(static_cast<size_t>(std::max(h->nDataLen, 0) + kRefusedReadRoom + 1), 0);
    std::memcpy(refused.data(), body, static_cast<size_t>(std::max(h->nDataLen, 0)));
    body = refused.data();
  }
  h->nDataLen = length;
  const int last = h->nCurPage == h->nTotPage ? 1 : 0;
  if (last) {
    // Only the last page settles the order. The timer is left running and stops at a later
    // FailOverdueOrders that finds nothing waiting.
    waitingOrders_.erase(h->nKey);
  } else if (auto waiting = waitingOrders_.find(h->nKey); waiting != waitingOrders_.end()) {
    waiting->second.deadlineMs = SteadyMs() + ReplyTimeoutMs();  // a paged reply is still coming
  }
  Hand(h, body, length, last, message);
}

void CManager::Hand(TRHeader* h, unsigned char* body, int length, int last, const char* message) {
  char code[16];
  std::snprintf(code, sizeof code, "%d", h->nTRCode);
  char* text = const_cast<char*>(message);
  // A sink takes the place of the data manager; a reply never goes to both.
  if (sink_) {
    sink_({code, reinterpret_cast<unsigned char*>(h), body, length, h->nKey, last, h->nErrNo, text});
    return;
  }
  if (!dataManager_) return;
  BSTR wide = SysAllocStringSjis(code);
  dataManager_->OnResponseData(wide, reinterpret_cast<unsigned char*>(h), body, length, h->nKey, last, h->nErrNo,
                               text);
  SysFreeString(wide);
}

bool CManager::DropsAbandonedReply(const TRHeader& h, const unsigned char* body) {
  const auto abandoned = abandonedOrders_.find(h.nKey);
  // A key that is waiting again belongs to a newer request, so its reply is delivered normally.
  if (abandoned == abandonedOrders_.end() || waitingOrders_.count(h.nKey)) return false;
  CIM_LOG(3, "reply after the order was reported unconfirmed. TR(%d), key(%d)", h.nTRCode, h.nKey);
  // Earlier pages of a late reply are dropped while the entry stays; the last page alone is
  // reported and ends it.
  if (h.nCurPage != h.nTotPage) return true;
  // The automatic order's result: its trading log said it was unknown, and
  // the order inquiry may not list it. The reply is told, never handed on
  // to the order, so nothing is sent for it again.
  HWND at = Get_OpenATWnd();
  if (abandoned->second && at && h.nErrNo != 6) {
    auto* late = new LateOrderReply;
    late->key = h.nKey;
    late->code = h.nTRCode;
    late->errNo = h.nErrNo;
    const std::string text = ReplyText(h, body);
    std::memcpy(late->text, text.data(), std::min(text.size(), sizeof late->text - 1));
    platform::PostOwningMessage(at, kUserMessage, reinterpret_cast<WPARAM>(late), kLateOrderReplyNotice,
                                [late] { delete late; });
  }
  abandonedOrders_.erase(abandoned);
  return true;
}

// Builds a single-page reply with no body, so the handler receives a failure in the same form as a
// server reply.
void CManager::HandFailure(int code, int key, int errNo, const char* textKey) {
  if (!dataManager_ && !sink_) return;
  TRHeader h{};
  h.nTRCode = code;
  h.nCurPage = 1;
  h.nTotPage = 1;
  h.nErrNo = errNo;
  h.nKey = key;
  std::string text = static_cast<const char*>(GetString(textKey));
  std::vector<char> message(text.begin(), text.end());
  message.push_back('\0');
  Hand(&h, nullptr, 0, 1, message.data());
}

// Gives up one order. Returns false when the key is no longer waiting, so an order already
// answered is not failed as well.
bool CManager::FailWaitingOrder(int key, int errNo, const char* textKey) {
  const auto waiting = waitingOrders_.find(key);
  if (waiting == waitingOrders_.end()) return false;
  const int code = waiting->second.code;
  const bool trading = waiting->second.trading;
  // Entry and timer are settled before HandFailure, because the handler may send a new request at
  // once; RequestData then finds the map empty and starts the timer afresh.
  waitingOrders_.erase(waiting);
  abandonedOrders_[key] = trading;
  if (waitingOrders_.empty()) KillTimer(window_, kReplyTimer);
  CIM_LOG(3, "order reply unreadable or overdue. TR(%d), key(%d)", code, key);
  HandFailure(code, key, errNo, textKey);
  // The trading screen has logged the order unconfirmed as the stand-in
  // came; it learns the order's key, by which a late reply names it.
  if (HWND at = Get_OpenATWnd(); trading && at) PostMessage(at, kUserMessage, static_cast<WPARAM>(key), kUnconfirmedOrderNotice);
  return true;
}

void CManager::FailOverdueOrders() {
  const int64_t now = SteadyMs();
  // Keys are collected first, since FailWaitingOrder erases from the map and would invalidate the
  // loop's iterator.
  std::vector<int> overdue;
  for (const auto& [key, waiting] : waitingOrders_)
    if (waiting.deadlineMs <= now) overdue.push_back(key);
  // Each is looked up anew: a handler may have been answered or sent meanwhile.
  for (int key : overdue) {
    const auto waiting = waitingOrders_.find(key);
    if (waiting != waitingOrders_.end() && waiting->second.deadlineMs <= now)
      FailWaitingOrder(key, kUnconfirmedReplyError, "ERR_0013");
  }
  if (waitingOrders_.empty()) KillTimer(window_, kReplyTimer);
}

// Fails every waiting order when the connection is gone. Unlike FailWaitingOrder, it records no
// abandoned keys and posts no unconfirmed notice.
void CManager::FailWaitingOrders() {
  // Taken first: a handler may send a new request meanwhile.
  std::map<int, WaitingOrder> waiting;
  waiting.swap(waitingOrders_);
  // Nothing of the closed connection can come any more.
  abandonedOrders_.clear();
  if (waitingOrders_.empty()) KillTimer(window_, kReplyTimer);
  for (const auto& [key, order] : waiting) {
    CIM_LOG(3, "connection lost before the reply. TR(%d), key(%d)", order.code, key);
    HandFailure(order.code, key, kLostReplyError, "ERR_0006");
  }
}

// Ends the client on the server's word: transaction 503 passes true with the server's text, 102
// passes false and gets the fixed message. The windows are told by posted messages, so this does
// not wait for them to react before showing the box and closing.
void CManager::ForcedEnd(bool endOfService, const char* serverText) {
  closeMessage_ = 0;
  rxQueue_.Pop(nullptr, 0);
  CloseSession();
  sink_ = nullptr;
  HWND at = Get_OpenATWnd();
  if (Get_ATOperation() && at) PostMessage(at, kUserMessage, 9999, 9999);
  HWND st = Get_hSTWnd();
  if (st) PostMessage(st, kShutdownMessage, endOfService ? 0 : 1, 0);
  if (endOfService)
    ShowBox("", serverText ? serverText : "", GetString("STR_1000"), 16, false);
  else
    ShowBox("ERR_0012", nullptr, GetString("STR_1000"), 16, false);
  CloseApp(nullptr, 0);
}

}  // namespace zb_cim
