// The chart's data linker and its request records.
#include "scrchart/ZBCrtDataLinker.h"

#include <cstdio>
#include <cstring>

#include "platform/com/com.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_eng/UXEngine.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"

namespace scrchart {

// The key is the exchange in decimal followed directly by the code, so exchange 1 and "1234567"
// give "11234567" with zeros after it. A code that is not seven characters long returns false and
// leaves `out` untouched. On success the full kKeyLength bytes are copied, so `out` must have that
// much room.
bool BuildSymbolKey(int exchange, const std::string& code, unsigned char* out) {
  if (code.size() != 7) return false;
  char key[CZBCrtDataLinker::kKeyLength] = {};
  std::snprintf(key, sizeof key, "%d%s", exchange, code.c_str());
  std::memcpy(out, key, sizeof key);
  return true;
}

}  // namespace scrchart

namespace {

using scrchart::BuildSymbolKey;

enum class RecordKind { None, History, Key, OrderList, PositionList };

struct RecordShape {
  RecordKind kind;
  int length;
};

// The transaction code alone picks the layout: 6100 gives a history record, 8603 an order list of
// 286 bytes. A code outside the listed ones gives None, which BuildRequest takes as a request
// without a record and not as an error.
RecordShape ShapeOf(int trCode) {
  if (trCode >= 6060 && trCode <= 6129) return {RecordKind::History, CZBCrtDataLinker::kHistoryLength};
  if (trCode >= 7400 && trCode <= 7465) return {RecordKind::Key, CZBCrtDataLinker::kKeyLength};
  if (trCode == 8361) return {RecordKind::OrderList, 226};
  if (trCode == 8603 || trCode == 8805) return {RecordKind::OrderList, 286};
  if (trCode == 8365 || trCode == 8385) return {RecordKind::PositionList, 174};
  if (trCode == 8604 || trCode == 8802) return {RecordKind::PositionList, 234};
  return {RecordKind::None, 0};
}

void PutInt(std::vector<unsigned char>& record, size_t offset, int value) {
  std::memcpy(record.data() + offset, &value, sizeof value);
}

// The text with its NUL from `offset`, cut at `width` bytes (NUL included)
// and never past the record's end.
void PutText(std::vector<unsigned char>& record, size_t offset, const std::string& text, size_t width = 0) {
  // Keeps `room` at one or more, so `room - 1` below cannot wrap around.
  if (offset >= record.size()) return;
  size_t room = record.size() - offset;
  // The width counts the NUL: width 5 keeps four characters, so "12345" is stored as "1234".
  if (width && width < room) room = width;
  const size_t n = std::min(text.size(), room - 1);
  std::memcpy(record.data() + offset, text.data(), n);
  record[offset + n] = 0;
}

// The interval exists for time types 0 to 2 only, which also keeps the index inside `timeGap`;
// other types send 0, and a gap below 1 counts as 1.
int IntervalOf(const _ST_CRT_CF& c) {
  if (c.timeType < 0 || c.timeType > 2) return 0;
  return std::max(1, c.timeGap[c.timeType]);
}

// True when the request is limited by its dates. The records then carry '1' at byte 20 and a bar
// count of 0; otherwise the bar count sets the size.
bool ByDates(const _ST_CRT_CF& c) { return c.callType == 1 || c.callType == 2; }

// The part shared by the history and the multi-symbol records: key, date
// mode, dates, price type and interval. False when the key cannot be made.
bool PutSeriesHead(std::vector<unsigned char>& record, const _ST_CRT_CF& c, int startDate, int endDate) {
  if (!BuildSymbolKey(c.exchange, c.symbolCode, record.data())) return false;
  record[20] = ByDates(c) ? '1' : '0';
  PutInt(record, 21, startDate);
  PutInt(record, 25, endDate);
  record[29] = static_cast<unsigned char>(PriceTypeOf(c));
  PutInt(record, 30, IntervalOf(c));
  return true;
}

// The result is 12 characters whatever the account's length, padded with NULs from the zeroed
// buffer, so PutAccount can copy 12 bytes without checking.
std::string AccountId() {
  char account[13] = {};
  Get_accountId(account);
  return std::string(account, 12);
}

// Fills bytes 138 to 149 without a closing NUL; the next field of both list records starts at 150.
void PutAccount(std::vector<unsigned char>& record) {
  const std::string account = AccountId();
  std::memcpy(record.data() + 138, account.data(), 12);
}

void BuildOrderList(std::vector<unsigned char>& record, const _ST_CRT_CF& c) {
  const std::string exchange = std::to_string(c.exchange);
  PutAccount(record);
  PutText(record, 194, exchange);
  PutText(record, 41, exchange);
  PutText(record, 150, scrchart::FormatDateSlash(19700801));
  PutText(record, 161, scrchart::FormatDateSlash(0));
  // Ten bytes with the NUL end at 205, so a longer code cannot run into the field at 206.
  PutText(record, 196, c.symbolCode, 10);
  PutText(record, 206, " ");
  PutText(record, 208, " ");
  PutText(record, 213, " ");
  PutText(record, 210, "1");
  PutText(record, 216, std::to_string(c.page), 5);
  PutText(record, 221, "50");
}

// Shares the account and the exchange at 41 with the order list, but has no dates: the second
// exchange stands at 150 and the code, page and count follow from 152.
void BuildPositionList(std::vector<unsigned char>& record, const _ST_CRT_CF& c) {
  const std::string exchange = std::to_string(c.exchange);
  PutAccount(record);
  PutText(record, 150, exchange);
  PutText(record, 41, exchange);
  PutText(record, 152, c.symbolCode, 10);
  PutText(record, 162, " ");
  PutText(record, 164, std::to_string(c.page), 5);
  PutText(record, 169, "50");
}

// The process's data manager, with a reference; null when it cannot be made.
IUXMngData* DataManager() {
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK)
    return nullptr;
  return manager;
}

// Copies the bytes out because a header field need not be aligned for T. The caller must make sure
// that sizeof(T) bytes can be read.
template <class T>
T Read(const unsigned char* at) {
  T value{};
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

CZBCrtDataLinker::CZBCrtDataLinker() = default;

CZBCrtDataLinker::~CZBCrtDataLinker() { Detach(); }

// The order matters: the owner goes first so that no response reaches it any more, the real-time
// close goes out while its record still exists, and the manager drops the linker last. A second
// call does nothing, so the destructor may follow an explicit Detach.
void CZBCrtDataLinker::Detach() {
  if (detached_) return;
  detached_ = true;
  owner_ = nullptr;
  // Has to precede ResetRequest, since SendRequest refuses to send without a record.
  if (realData_) SendRequest(1);
  ResetRequest(1);
  if (IUXMngData* manager = DataManager()) {
    manager->RemoveLinker(this);
    manager->Release();
  }
}

// Drops the record and any half-received response; finished responses go only when `clearAll` is
// set. The lock is given back before ClearResponses, which takes it itself.
void CZBCrtDataLinker::ResetRequest(int clearAll) {
  Lock();
  record_.clear();
  hasRecord_ = false;
  Unlock();
  ClearResponses(clearAll);
}

void CZBCrtDataLinker::KeepRecord(std::vector<unsigned char> record, int trCode) {
  Lock();
  record_ = std::move(record);
  hasRecord_ = true;
  // Replaces the code that LoadDataSpec read from the spec; SendRequest sends this text.
  codeText_ = std::to_string(trCode);
  Unlock();
}

HRESULT CZBCrtDataLinker::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IUXDataLinker) {
    *object = static_cast<IUXDataLinker*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CZBCrtDataLinker::AddRef() { return ++refs_; }

// Deletes the linker with its last reference, and the destructor then runs Detach.
ULONG CZBCrtDataLinker::Release() {
  const ULONG left = --refs_;
  if (left == 0) {
    // The destructor still hands the linker to the data manager: the count
    // stays above zero while it does.
    refs_ = 1;
    // If Detach sends a close here, SendRequest's own AddRef and Release move the count from 1 to
    // 2 and back to 1, so it does not reach zero a second time.
    delete this;
  }
  // Returns the local copy, as the object may already be gone.
  return left;
}

// Reads the real-time flag and the two codes from the spec named by `specName_`. A missing manager
// or spec returns 0 and changes no member; a single getter that fails keeps that member's earlier
// value.
int CZBCrtDataLinker::LoadDataSpec(int trCode) {
  IUXMngData* manager = DataManager();
  if (!manager) return 0;
  BSTR name = SysAllocStringSjis(specName_);
  IUXDataSpec* spec = nullptr;
  const HRESULT found = manager->GetDataSpec(name, &spec);
  SysFreeString(name);
  manager->Release();
  if (found != S_OK || !spec) {
    if (spec) spec->Release();
    return 0;
  }
  VARIANT_BOOL real = 0;
  // VARIANT_TRUE is -1, so `realData_` has to be tested for non-zero, not for 1.
  if (spec->get_RealData(&real) == S_OK) realData_ = static_cast<SHORT>(real);
  BSTR text = nullptr;
  if (spec->get_Code(&text) == S_OK) codeText_ = scrchart::TextOf(text).substr(0, 31);
  SysFreeString(text);
  // Without this a failing get_RealClose would leave the freed pointer here to be freed again.
  text = nullptr;
  if (spec->get_RealClose(&text) == S_OK) closeCodeText_ = scrchart::TextOf(text).substr(0, 31);
  SysFreeString(text);
  spec->Release();
  // OnResponseData drops responses whose code differs from this one.
  trCode_ = trCode;
  return 1;
}

int CZBCrtDataLinker::BuildRequest(const _ST_CRT_CF* condition, int trCode, int clearAll) {
  if (trCode <= 0 || !condition) return 0;
  // The old request goes before the new one is built, so a failed build leaves nothing stale for
  // SendRequest to send.
  ResetRequest(clearAll);
  const RecordShape shape = ShapeOf(trCode);
  if (shape.kind == RecordKind::None) return 1;
  const _ST_CRT_CF& c = *condition;
  std::vector<unsigned char> record(static_cast<size_t>(shape.length), 0);
  switch (shape.kind) {
    case RecordKind::History:
      if (!PutSeriesHead(record, c, c.startDate, c.workingEndDate)) return 0;
      PutInt(record, 38, ByDates(c) ? 0 : c.barCount);
      break;
    case RecordKind::Key:
      if (!BuildSymbolKey(c.exchange, c.symbolCode, record.data())) return 0;
      break;
    case RecordKind::OrderList:
      BuildOrderList(record, c);
      break;
    case RecordKind::PositionList:
      BuildPositionList(record, c);
      break;
    case RecordKind::None:
      break;
  }
  KeepRecord(std::move(record), trCode);
  return 1;
}

// Lays out one request for many symbols: the common head, the symbol count at 34, slots of 21
// bytes from 38 and the bar count at 147. Five slots end at byte 143; a sixth would reach 164 and
// overlap the bar count.
int CZBCrtDataLinker::BuildMultiCondition(int trCode, const _ST_MULTI_SOURCE* source, int clearAll) {
  if (trCode <= 0 || !source) return 0;
  ResetRequest(clearAll);
  const _ST_CRT_CF& c = source->condition;
  int startDate = c.startDate, endDate = c.workingEndDate;
  // For date requests of time types 4 and 5 both ends move to the start of their week or month.
  if (ByDates(c) && c.timeType == 4) {
    scrchart::StartOfWeek(&startDate);
    scrchart::StartOfWeek(&endDate);
  } else if (ByDates(c) && c.timeType == 5) {
    scrchart::StartOfMonth(&startDate);
    scrchart::StartOfMonth(&endDate);
  }
  std::vector<unsigned char> record(kMultiLength, 0);
  if (!PutSeriesHead(record, c, startDate, endDate)) return 0;
  int written = 0, left = 0;
  for (const _ST_MULTI_ENTRY& entry : source->entries) {
    if (!entry.inUse) continue;
    unsigned char key[kKeyLength] = {};
    // A skipped entry takes no slot, so the written slots stay next to each other and match the
    // count.
    if (!BuildSymbolKey(entry.exchange, entry.code, key)) continue;
    if (written == kMultiSlots) {
      ++left;
      continue;
    }
    unsigned char* slot = record.data() + 38 + written * 21;
    std::memcpy(slot, key, kKeyLength);
    slot[20] = static_cast<unsigned char>(entry.type);
    ++written;
  }
  if (left)
    WriteLog(1, "ZBCrtDataLinker", "CZBCrtDataLinker::BuildMultiCondition", __LINE__,
             "%d symbols beyond the first %d are not requested", left, kMultiSlots);
  PutInt(record, 34, written);
  PutInt(record, 147, ByDates(c) ? 0 : c.barCount);
  KeepRecord(std::move(record), trCode);
  return 1;
}

// Gathers blocks until the header's value at 18 no longer exceeds the one at 16, then hands the
// whole response to the owner. With 3 at 18, blocks carrying 1 and 2 at 16 only collect and the
// one with 3 completes. Ignored blocks return S_OK too.
HRESULT CZBCrtDataLinker::OnResponseData(unsigned char* header, unsigned char* data, LONG length, LONG, char*) {
  if (!header) return S_OK;
  if (Read<int32_t>(header + 20) >= 100) return S_OK;
  if (Read<int32_t>(header + 8) != trCode_) return S_OK;
  Lock();
  // Created even when no data came, so a response may complete without any block;
  // GetLastFirstBlock checks for that.
  if (!pending_) pending_ = std::make_unique<Blocks>();
  if (data && length >= 1) {
    pending_->emplace_back(data, data + length);
    pendingLength_ += length;
  }
  Unlock();
  if (Read<int16_t>(header + 18) > Read<int16_t>(header + 16) || !owner_) return S_OK;
  Lock();
  completed_.push_back(std::move(*pending_));
  pending_.reset();
  pendingLength_ = 0;
  Unlock();
  // The host may let the linker go while it reads the response.
  AddRef();
  // Called without the lock held, as the owner may call GetResponseData, which takes it.
  owner_->OnLinkerResponse(trCode_, this, 0);
  ClearResponses(realData_);
  Release();
  return S_OK;
}

// Sends the kept record, or with `close` set ends its real time. A result of 1 means there was a
// record and a manager; it does not report how the call went, and a close without real-time data
// sends nothing.
int CZBCrtDataLinker::SendRequest(int close) {
  if (!hasRecord_) return 0;
  IUXMngData* manager = DataManager();
  if (!manager) {
    WriteLog(0, "ZBCrtDataLinker", "CZBCrtDataLinker::SendRequest", __LINE__, "Fail! no data manager. TR(%d)",
             trCode_);
    return 0;
  }
  // Holds the linker until the calls are done, even if its other references go meanwhile.
  AddRef();
  BSTR code = SysAllocStringSjis(codeText_);
  if (close == 0) {
    manager->RequestDataEx(this, code, record_.empty() ? nullptr : record_.data(), RequestLength(), VARIANT_TRUE,
                           VARIANT_TRUE);
  } else if (realData_) {
    BSTR closeCode = SysAllocStringSjis(closeCodeText_);
    manager->SendRealClose(this, closeCode, code, record_.empty() ? nullptr : record_.data(), RequestLength());
    SysFreeString(closeCode);
  }
  SysFreeString(code);
  manager->Release();
  // May delete the linker, so no member is touched after it.
  Release();
  return 1;
}

// Works without a kept record and returns 1 even when there is no data manager.
int CZBCrtDataLinker::SendBareRequest() {
  IUXMngData* manager = DataManager();
  if (!manager) return 1;
  BSTR code = SysAllocStringSjis("900");
  manager->RequestDataEx(this, code, nullptr, 0, VARIANT_FALSE, VARIANT_FALSE);
  SysFreeString(code);
  manager->Release();
  return 1;
}

// Joins all finished responses into one buffer, keeping the header of the very first block only:
// with a header of 10, blocks of 100 and 80 bytes give 170. When there is nothing to join it
// returns 0 and leaves `out` as it was.
int CZBCrtDataLinker::GetResponseData(std::vector<unsigned char>* out) {
  if (!out) return 0;
  Lock();
  size_t total = 0;
  bool first = true;
  for (const Blocks& response : completed_)
    for (const std::vector<unsigned char>& block : response) {
      // A block shorter than the header adds nothing, and a negative header length counts as zero.
      const size_t skip = first ? 0 : std::min(block.size(), static_cast<size_t>(std::max(0, headerLength_)));
      total += block.size() - skip;
      first = false;
    }
  if (total == 0) {
    Unlock();
    return 0;
  }
  out->clear();
  out->reserve(total);
  first = true;
  for (const Blocks& response : completed_)
    for (const std::vector<unsigned char>& block : response) {
      // Must skip exactly what the sizing loop skipped.
      const size_t skip = first ? 0 : std::min(block.size(), static_cast<size_t>(std::max(0, headerLength_)));
      out->insert(out->end(), block.begin() + static_cast<std::ptrdiff_t>(skip), block.end());
      first = false;
    }
  Unlock();
  return 1;
}

// The pointer leads into the stored response and holds only until the finished responses are
// cleared, which with real-time data happens right after the owner's callback.
const unsigned char* CZBCrtDataLinker::GetLastFirstBlock(int* length) {
  if (length) *length = 0;
  if (completed_.empty() || completed_.back().empty()) return nullptr;
  const std::vector<unsigned char>& block = completed_.back().front();
  if (length) *length = static_cast<int>(block.size());
  return block.data();
}

void CZBCrtDataLinker::ClearResponses(int all) {
  Lock();
  pending_.reset();
  pendingLength_ = 0;
  if (all) completed_.clear();
  Unlock();
}
