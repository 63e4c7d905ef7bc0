// The feed's protocol event dispatcher and the real-time records: trades,
// quotes, snapshots, itayose records passed on raw, past ticks and the
// server time, written field by field into the agent's QnTranReal.
#include <cmath>
#include <cstring>

#include "QlsConn.h"
#include "hvcomm/Packets.h"


using namespace hvfeed;
namespace pk = hvcomm::packets;

namespace {

constexpr int32_t kNoValue = -1;          // the record does not carry the value
constexpr int32_t kNoneExists = 0x7FFFFFFF;  // the value does not exist

// Field numbers of the real-time record.
enum : int {
  kOpen = 0, kHigh = 1, kLow = 2, kLast = 3, kVolume = 4, kSnapPrice = 5, kAsk = 6, kBid = 7, kSettle = 8,
};
// The numbers repeat those above because the record keeps separate sets for numbers, integers and
// strings: 1 is the high in SetFieldNum, the trade quantity in SetFieldInt and the code letter in
// SetFieldStr.
enum : int { kTradeQty = 1, kOpenInterest = 2, kDecimals = 5 };
enum : int { kKindText = 0, kCodeLetter = 1 };

// The fields of a record have fixed widths and no terminator, so the length must be given.
std::string Field(const char* at, size_t width) { return std::string(at, width); }

// The server code of a record: its first 12 bytes without blanks around.
std::string ServerCode(const char* record) {
  std::string code(record, 12);
  // The length 5 is needed to make the zero byte part of the set; built from the literal alone,
  // the string would end before it and zero padding would stay in the code.
  size_t end = code.find_last_not_of(std::string(" \t\r\n\0", 5));
  code = end == std::string::npos ? std::string() : code.substr(0, end + 1);
  return TrimText(code);
}

bool IsPseudo(const std::string& code) {
  // The length test comes first because size() - 6 would wrap around for a shorter code.
  return code.size() >= 6 && (code.compare(code.size() - 6, 6, "900001") == 0 ||
                              code.compare(code.size() - 6, 6, "900002") == 0);
}

// SF_NUM_KEEP means something only inside the real-time record, so candles and ticks get
// SF_NUM_NONE in its place.
double NumOrNone(double v) { return v == QN2::SF_NUM_KEEP ? QN2::SF_NUM_NONE : v; }

// What every real-time record needs: the codes and the price divisor.
struct Prepared {
  std::string serverCode;
  std::string symbol;  // the agent's code
  bool pseudo = false;
  int decimals = 0;
  double divisor = 1.0;
};

}  // namespace

// The code decides what the payload is: raw record bytes, a std::string, a C string, or for code 9
// the time itself in the pointer value. Codes 8 and 11 accept null as an empty text and the record
// handlers return on null, but the std::string codes dereference the pointer and need a real one.
void QlsConn::DispatchEvent(int code, void* payload) {
  // A handler can dispatch further events, so the depth is counted; protocol objects are freed
  // only when the outermost call ends, as an inner one may still be running inside them.
  ++eventDepth_;
  switch (code) {
    case 0: OnRealTimeRecord(static_cast<const char*>(payload)); break;
    case 2: OnSnapshotRecord(static_cast<const char*>(payload)); break;
    case 4: OnHistoryData(*static_cast<const std::string*>(payload)); break;
    case 5: OnMasterData(*static_cast<const std::string*>(payload)); break;
    case 6: OnLoginAccepted(*static_cast<const std::string*>(payload)); break;
    case 7:
      // The disconnect is always handled first. Only the report varies: none when silent, held
      // back in lossHeld_ while an exit is pending, otherwise a login failure.
      HandleDisconnect();
      if (silentDisconnect) break;
      if (exitPending_)
        lossHeld_ = true;
      else
        HandleLoginFailure(Message("MCMI_DISCONNECTED"));
      break;
    case 8: OnServerMessage(payload ? static_cast<const char*>(payload) : ""); break;
    case 9: OnServerTimeEvent(static_cast<std::time_t>(reinterpret_cast<intptr_t>(payload))); break;
    case 11: OnLoginFailed(payload ? static_cast<const char*>(payload) : ""); break;
    case 12:
    case 13: OnRawRecord(static_cast<char*>(payload)); break;
    case 14: OnServerInfoReply(*static_cast<const std::string*>(payload)); break;
    case 15: OnProgramVersionReply(*static_cast<const std::string*>(payload)); break;
    case 16: OnQueryFailed(); break;
    case kEventReloadMaster: ReloadMaster(); break;
    case kEventRetry:
      Record(2, "Retry Connection");
      Login(true);
      break;
    case 19: OnPastTick(static_cast<const char*>(payload)); break;
    case 20: OnQueryCancelled(); break;
    case kEventAutoReconnect:
      Record(2, "Auto Reconnection");
      RestartSession(false, true);
      break;
    case 22: OnOncReply(*static_cast<const std::string*>(payload)); break;
    default: break;  // 1, 3, 10 and codes past 22
  }
  if (--eventDepth_ == 0 && !retired_.empty()) {
    // A protocol object may hand over answers still on their way while it
    // is destroyed; they come back in here and find nothing to free.
    std::vector<std::unique_ptr<HVComm>> dead = std::move(retired_);
    retired_.clear();
    dead.clear();
  }
}

void QlsConn::SetScaledFieldNum(QN2::QnTranReal* real, int field, int32_t raw, double divisor) {
  // Both markers clear the field here. Other values are divided, so 38505 with a divisor of 100
  // becomes 385.05.
  if (raw == kNoValue || raw == kNoneExists) {
    real->SetFieldNum(field, QN2::SF_NUM_NONE);
    return;
  }
  real->SetFieldNum(field, raw / divisor);
}

void QlsConn::SetCheckedFieldInt(QN2::QnTranReal* real, int field, int32_t raw) {
  // Unlike the scaled version, a value the record does not carry leaves the field as it was; only
  // kNoneExists clears it.
  if (raw == kNoValue) return;
  real->SetFieldInt(field, raw == kNoneExists ? QN2::SF_INT_NONE : raw);
}

namespace {

Prepared Prepare(ZuReroreDb& master, const char* record) {
  Prepared p;
  p.serverCode = ServerCode(record);
  p.symbol = master.QueryCodeToSymbolCode(p.serverCode);
  p.pseudo = IsPseudo(p.serverCode);
  // The scale is looked up by the first six characters, while the symbol needs the whole code.
  // Pseudo codes take no decimals, so their divisor is 1; 2 decimals give 100.
  p.decimals = p.pseudo ? 0 : master.GetPriceScale(Field(record, 6));
  p.divisor = std::pow(10.0, p.decimals);
  return p;
}

std::time_t RecordTime(const char* record) {
  // The date is in bytes 12 to 19 and the time in bytes 20 to 25, both in Japanese time.
  return JstDateTimeToTime(Field(record + 12, 8), Field(record + 20, 6));
}

}  // namespace

void QlsConn::OnRealTimeRecord(const char* record) {
  if (!record) return;
  const Prepared p = Prepare(master, record);
  const std::time_t time = RecordTime(record);
  // The trading date is a number such as 20240105 and can differ from the date of the record's
  // time. Without one, the record's own time is used.
  const int32_t tradeDateNumber = pk::ReadInt32(record + 32);
  const std::time_t tradeDate =
      tradeDateNumber == kNoValue ? time : JstDateTimeToTime(std::to_string(tradeDateNumber), "000000");
  const char kind = record[27];
  // This kind only moves the current date in the master data. It is handled before the check
  // below, so it needs no known symbol.
  if (kind == 'M') {
    master.SetCurrentDate(p.serverCode.substr(0, 6), tradeDate);
    return;
  }
  if (p.symbol.empty() || time <= 0) {
    Record(1, Format("Invalid sym() or time(%d)", static_cast<int>(time)));
    return;
  }
  QN2::QnTranReal* real = FindTranReal(p.symbol.c_str());
  if (!real) return;
  const int32_t price = pk::ReadInt32(record + 36);
  // With no last price yet, this record's price also starts open, high and low. If it has no price
  // either, the last price stays SF_NUM_NONE and the next record gets here again.
  if (real->GetFieldNum(kLast) == QN2::SF_NUM_NONE) {
    SetScaledFieldNum(real, kLast, price, p.divisor);
    const double first = real->GetFieldNum(kLast);
    real->SetFieldNum(kOpen, first);
    real->SetFieldNum(kHigh, first);
    real->SetFieldNum(kLow, first);
  } else if (price == kNoValue && kind != 'S') {
    // A record without a price changes only the quote fields: the last
    // price, high and low stay as they are.
  } else {
    double x;
    // A settlement record writes the settlement field and leaves the last price alone, but its
    // value can still widen the high and low.
    if (kind == 'S') {
      SetScaledFieldNum(real, kSettle, pk::ReadInt32(record + 56), p.divisor);
      x = real->GetFieldNum(kSettle);
    } else {
      SetScaledFieldNum(real, kLast, price, p.divisor);
      x = real->GetFieldNum(kLast);
    }
    if (!(real->GetFieldNum(kHigh) >= x)) real->SetFieldNum(kHigh, x);
    if (real->GetFieldNum(kLow) > x) real->SetFieldNum(kLow, x);
  }
  // All fields are written before OnQuote or OnTrade is called, so that a listener reads the new
  // state. A missing quantity or open interest keeps its old value, while a missing volume, ask or
  // bid is cleared.
  SetCheckedFieldInt(real, kTradeQty, pk::ReadInt32(record + 48));
  SetCheckedFieldInt(real, kOpenInterest, pk::ReadInt32(record + 60));
  SetScaledFieldNum(real, kVolume, pk::ReadInt32(record + 52), 1.0);
  SetScaledFieldNum(real, kAsk, pk::ReadInt32(record + 40), p.divisor);
  SetScaledFieldNum(real, kBid, pk::ReadInt32(record + 44), p.divisor);
  real->SetFieldStr(kKindText, std::string(1, kind).c_str());
  real->SetFieldStr(kCodeLetter, std::string(1, record[28]).c_str());
  if (price == kNoValue)
    real->OnQuote(time);
  else
    real->OnTrade(time);
  if (kind == 'T') {
    // A trade record without a price has already been reported as a quote and adds no tick to the
    // history.
    if (price == kNoValue) return;
    QN2::QnTickDataEx tick;
    tick.tick.tradeDate = static_cast<int32_t>(tradeDate);
    tick.tick.time = static_cast<int32_t>(time);
    tick.tick.price = NumOrNone(real->GetFieldNum(kLast));
    const int qty = real->GetFieldInt(kTradeQty);
    tick.tick.volume = qty == QN2::SF_INT_NONE || qty == QN2::SF_INT_KEEP ? QN2::SF_NUM_NONE : qty;
    tick.total = real->GetFieldNum(kVolume);
    real->OnTradeForHistData(tick);
    return;
  }
  QN2::QnCandleData candle{};
  candle.time = static_cast<int32_t>(time);
  // Each of the kinds I, S and V fills one member of the candle; the rest are marked as absent so
  // that they are not taken for zeros.
  candle.open = candle.high = candle.low = candle.close = candle.volume = QN2::SF_NUM_NONE;
  candle.openInterest = QN2::SF_INT_NONE;
  if (kind == 'I') {
    candle.openInterest = pk::ReadInt32(record + 60);
    if (candle.openInterest == kNoValue) return;
  } else if (kind == 'S') {
    candle.close = real->GetFieldNum(kSettle);
  } else if (kind == 'V') {
    const int32_t volume = pk::ReadInt32(record + 52);
    if (volume == kNoValue) return;
    candle.volume = volume;
  } else {
    // Other kinds have nothing for the history and end here.
    return;
  }
  real->OnSnapshot(time);
  real->OnSnapshotForHistData(candle);
}

void QlsConn::OnSnapshotRecord(const char* record) {
  if (!record) return;
  const Prepared p = Prepare(master, record);
  QN2::QnTranReal* real = FindTranReal(p.symbol.c_str());
  if (!real) return;
  // The time comes from the master's current date for the symbol, not from the record.
  const std::time_t time = static_cast<std::time_t>(master.GetSymbolCurrentDate(p.symbol));
  struct Scaled {
    int field;
    int offset;
    bool plain;
  };
  // The offsets are those of the snapshot layout: the last price is at 52 here but at 36 in a
  // real-time record. Volume is a plain number and must not be divided by the price divisor.
  for (const Scaled& s : {Scaled{kOpen, 40, false}, {kHigh, 44, false}, {kLow, 48, false}, {kLast, 52, false},
                          {kSnapPrice, 28, false}, {kVolume, 60, true}, {kAsk, 68, false}, {kBid, 72, false},
                          {kSettle, 56, false}})
    SetScaledFieldNum(real, s.field, pk::ReadInt32(record + s.offset), s.plain ? 1.0 : p.divisor);
  // The field itself was written above in any case; this extra call is made only when the record
  // carries a settlement value.
  if (pk::ReadInt32(record + 56) != kNoValue) real->SetSettledPriceInfo(real->GetFieldNum(kSettle));
  real->SetFieldStr(kCodeLetter, std::string(1, record[39]).c_str());
  SetCheckedFieldInt(real, kOpenInterest, pk::ReadInt32(record + 64));
  real->SetFieldInt(kDecimals, p.decimals);
  real->OnSnapshot(time);
  QN2::QnCandleData candle{};
  candle.time = static_cast<int32_t>(time);
  candle.open = NumOrNone(real->GetFieldNum(kOpen));
  candle.high = NumOrNone(real->GetFieldNum(kHigh));
  candle.low = NumOrNone(real->GetFieldNum(kLow));
  candle.close = NumOrNone(real->GetFieldNum(kLast));
  candle.volume = NumOrNone(real->GetFieldNum(kVolume));
  const int oi = real->GetFieldInt(kOpenInterest);
  candle.openInterest = oi == QN2::SF_INT_KEEP ? QN2::SF_INT_NONE : oi;
  // Without a last price there is no close, so only OnSnapshot has been called and the history
  // gets nothing.
  if (candle.close != QN2::SF_NUM_NONE) real->OnChangeSnapshotForHistData(candle);
}

void QlsConn::OnRawRecord(char* record) {
  if (!record) return;
  const Prepared p = Prepare(master, record);
  // The number of decimals is written into the caller's buffer as one digit, 2 as '2', so it must
  // lie between 0 and 9. The copy is made afterwards and by size, so it includes the digit and any
  // zero bytes.
  record[26] = static_cast<char>('0' + p.decimals);
  std::string bytes(record, sizeof(pk::RealTickData));
  OnRawData(p.symbol.c_str(), &bytes);
}

void QlsConn::OnPastTick(const char* record) {
  if (!record) return;
  const std::string symbol = master.QueryCodeToSymbolCode(ServerCode(record));
  const std::time_t time = RecordTime(record);
  // Of a past tick only the time is passed on, and an unknown symbol is ignored.
  if (QN2::QnTranReal* real = FindTranReal(symbol.c_str())) real->OnPastData(time);
}

void QlsConn::OnServerTimeEvent(std::time_t time) {
  // The time is stored here and in the master data before OnServerTime, so the handler already
  // finds both up to date.
  serverTime = time;
  master.SetDefaultCurrentDate(time);
  OnServerTime(time);
}
