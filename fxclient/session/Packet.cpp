// Packet framing, request classes, the packet cutter and the byte queues.
#include "zb_cim/Packet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zb_cim/Queue.h"

namespace zb_cim {

// Writes eight digits with leading zeros, 300 as "00000300". The text buffer has room for the
// terminator that snprintf adds, and the header receives the digits alone. The value must fit in
// eight digits.
void SetLength(TRHeader& header, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", value);
  std::memcpy(header.szLength, text, 8);
}

// The caller must provide eight readable bytes. Anything but a digit, even a sign or a space,
// gives -1. The largest value, 99999999, fits an int.
int ReadLength(const char* prefix) {
  int value = 0;
  for (int i = 0; i < 8; ++i) {
    if (prefix[i] < '0' || prefix[i] > '9') return -1;
    value = value * 10 + (prefix[i] - '0');
  }
  return value;
}

// The first matching limit wins, so the order of the tests matters: "900" must be caught before
// the range up to 2000. For example "1500" gives {32, 2}, "8100" gives {16, 2} and "9500" gives
// {1, 0}. Text that is not a number reads as 0 and gives {0, 0}.
RequestClass ClassifyCode(const char* code) {
  if (!code || !*code) return {0, 0};
  const int value = std::atoi(code);
  if (value <= 100) return {0, 0};
  if (value == 900) return {static_cast<char>(128), 0};
  if (value <= 2000) return {32, 2};
  if (value <= 8000) return {1, 0};
  if (value <= 8200) return {16, 2};
  if (value <= 9000) return {32, 2};
  return {1, 0};
}

// Compares text, not numbers, so "0500" is not the same as "500".
bool IsLocalCode(const char* code) {
  static const char* const kLocal[] = {"500", "501", "502", "504", "505", "8951", "8952", "8953", "8955", "8956", "-999"};
  if (!code) return false;
  for (const char* local : kLocal)
    if (std::strcmp(code, local) == 0) return true;
  return false;
}

namespace {

// Fewer than four bytes match if they agree so far, as "HT" does. A reply that arrives in tiny
// pieces is thereby recognised in the buffer; packets start with digits and cannot match.
bool StartsWithHttp(const char* bytes, int length) {
  static const char kHttp[] = "HTTP";
  const int n = length < 4 ? length : 4;
  return n > 0 && std::memcmp(bytes, kHttp, static_cast<size_t>(n)) == 0;
}

}  // namespace

// -1: the prefix cannot start a packet (the fault says why).
int PacketCutter::PacketSize(const char* prefix) {
  // The prefix does not count itself, so "00000300" stands for 308 bytes if within the limits. An
  // unreadable prefix comes back as -1 and is refused with the short ones.
  const int length = ReadLength(prefix);
  if (length < kMinLength) {
    fault_ = kBadPrefix;
    return -1;
  }
  if (length + 8 > kMaxPacket) {
    fault_ = kTooLong;
    return -1;
  }
  return length + 8;
}

// Packets that arrive whole are delivered straight from the input; a trailing piece is kept for
// the next call. A 308-byte packet arriving as 5 and 303 bytes is held first, then joined and
// delivered by DeliverBuffered. False means that the stream cannot be cut any further, and fault_
// holds the reason.
bool PacketCutter::Push(const char* bytes, int length) {
  if (length <= 0) return true;
  if (buffer_.empty()) {
    if (length >= 4 && StartsWithHttp(bytes, length)) {
      deliver_(bytes, length);  // a proxy reply, whole
      return true;
    }
    while (length > 0) {
      if (length < 8) {
        buffer_.assign(bytes, bytes + length);
        return true;
      }
      const int size = PacketSize(bytes);
      if (size < 0) return false;
      if (length < size) {
        buffer_.assign(bytes, bytes + length);
        return true;
      }
      deliver_(bytes, size);
      bytes += size;
      length -= size;
    }
    return true;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + length);
  return DeliverBuffered();
}

// The pointer given to deliver_ lies inside buffer_ and is good just for that call, because the
// bytes are moved or cleared afterwards.
bool PacketCutter::DeliverBuffered() {
  size_t at = 0;
  bool ok = true;
  if (StartsWithHttp(buffer_.data(), static_cast<int>(buffer_.size()))) {
    // A proxy reply that came in pieces: whole once its header has ended.
    // Each byte is searched once, and a header that never ends is refused
    // at the packet limit instead of growing without bound.
    static const char kEnd[] = "\r\n\r\n";
    // The end mark may be split between two pieces, so the search backs up three bytes: with 100
    // bytes already searched it resumes at 97.
    const size_t from = scanned_ > 3 ? scanned_ - 3 : 0;
    auto end = std::search(buffer_.begin() + static_cast<std::ptrdiff_t>(from), buffer_.end(), kEnd, kEnd + 4);
    if (end != buffer_.end()) {
      deliver_(buffer_.data(), static_cast<int>(buffer_.size()));
      buffer_.clear();
      scanned_ = 0;
      return true;
    }
    scanned_ = buffer_.size();
    if (buffer_.size() > static_cast<size_t>(kMaxPacket)) {
      fault_ = kTooLong;
      return false;
    }
    return true;
  }
  while (buffer_.size() - at >= 8) {
    const int size = PacketSize(buffer_.data() + at);
    if (size < 0) {
      ok = false;
      break;
    }
    if (buffer_.size() - at < static_cast<size_t>(size)) break;
    deliver_(buffer_.data() + at, size);
    at += static_cast<size_t>(size);
  }
  // Delivered packets are removed in one go. After a bad prefix the refused bytes stay at the
  // front, so a later Push fails again.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
  return ok;
}

// The room is checked before anything is written, so a failure leaves out untouched. A line break
// goes in before the 77th character and never at the end: 57 bytes give 76 characters, 58 give 80
// plus one break, 82 in all. No terminator is written.
int Base64Encode(const unsigned char* data, int length, char* out, int room) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (length < 0 || (length > 0 && !data)) return -1;
  const int chars = (length + 2) / 3 * 4;
  const int breaks = chars > 0 ? (chars - 1) / 76 : 0;
  const int total = chars + breaks * 2;
  if (!out || room < total) return -1;
  int written = 0, line = 0;
  for (int i = 0; i < length; i += 3) {
    const unsigned v = static_cast<unsigned>(data[i]) << 16 | (i + 1 < length ? data[i + 1] << 8 : 0) |
                       (i + 2 < length ? data[i + 2] : 0);
    const char quad[4] = {kAlphabet[v >> 18 & 63], kAlphabet[v >> 12 & 63],
                          i + 1 < length ? kAlphabet[v >> 6 & 63] : '=', i + 2 < length ? kAlphabet[v & 63] : '='};
    for (char c : quad) {
      if (line == 76) {
        out[written++] = '\r';
        out[written++] = '\n';
        line = 0;
      }
      out[written++] = c;
      ++line;
    }
  }
  return written;
}

// The length field covers header and data but not its own eight digits, which matches what
// PacketSize adds back. Fields not set here stay zero.
void FillRequestHeader(TRHeader& h, int code, char cClass, char cEncrypt, int dataLength) {
  std::memset(&h, 0, sizeof h);
  SetLength(h, kMinLength + dataLength);
  h.nTRCode = code;
  h.cEncrypt = cEncrypt;
  h.cClass = cClass;
  h.cSession = 2;
  h.nCurPage = 1;
  h.nTotPage = 1;
  h.nDataLen = dataLength;
}

// Joins the tagged parts and drops what stands between them:
// "<MESSAGE>ab</MESSAGE>x<MESSAGE>c</MESSAGE>" gives "abc". Text without an opening tag is
// returned unchanged, and a part that is never closed runs to the end. The size limit applies to
// each part, not to the sum.
std::string JoinMessageText(const std::string& text) {
  static const std::string kOpen = "<MESSAGE>", kClose = "</MESSAGE>";
  constexpr size_t kMaxPart = 49151;
  size_t at = text.find(kOpen);
  if (at == std::string::npos) return text;
  std::string joined;
  while (at != std::string::npos) {
    const size_t start = at + kOpen.size();
    const size_t end = text.find(kClose, start);
    const size_t count = end == std::string::npos ? std::string::npos : end - start;
    joined += text.substr(start, count).substr(0, kMaxPart);
    if (end == std::string::npos) break;
    at = text.find(kOpen, end + kClose.size());
  }
  return joined;
}

}  // namespace zb_cim

// ---- byte queues ----

namespace {
constexpr int kQueueStep = 8192;
}

CQueueArr::CQueueArr() : data_(kQueueStep) {}

int CQueueArr::Push(const void* bytes, int length) {
  if (length <= 0) return 1;
  // Grows in whole steps: 8000 bytes held plus 200 new ones make 8200, which needs 16384.
  if (Capacity() < length_ + length) data_.resize(static_cast<size_t>(((length_ + length) / kQueueStep + 1) * kQueueStep));
  std::memcpy(data_.data() + length_, bytes, static_cast<size_t>(length));
  length_ += length;
  return 1;
}

// Treats the content as one run of bytes, so a call may take part of what was pushed. The rest
// moves to the front, and a null destination discards the bytes.
int CQueueArr::Pop(void* destination, int count) {
  const int n = count < length_ ? (count < 0 ? 0 : count) : length_;
  if (destination && n > 0) std::memcpy(destination, data_.data(), static_cast<size_t>(n));
  std::memmove(data_.data(), data_.data() + n, static_cast<size_t>(length_ - n));
  length_ -= n;
  return n;
}

CQueueList::~CQueueList() {
  for (tagLSTITEM& item : items_) delete[] item.data;
}

// The extra zero byte lets Front be read as text. Copying happens before the lock is taken, which
// keeps the lock short. An empty push still adds an item.
int CQueueList::Push(const void* bytes, int length) {
  if (length < 0) length = 0;
  char* copy = new char[static_cast<size_t>(length) + 1];
  if (length > 0) std::memcpy(copy, bytes, static_cast<size_t>(length));
  copy[length] = 0;
  std::lock_guard<std::mutex> guard(lock_);
  items_.push_back({copy, length});
  return 1;
}

// Removes the whole item even if count is smaller; the remainder is lost. With a null destination
// the item's full length is returned. Zero can mean an empty queue or an item without bytes.
int CQueueList::Pop(void* destination, int count) {
  tagLSTITEM item;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (items_.empty()) return 0;
    item = items_.front();
    items_.pop_front();
  }
  const int n = count < item.length ? (count < 0 ? 0 : count) : item.length;
  if (destination && n > 0) std::memcpy(destination, item.data, static_cast<size_t>(n));
  delete[] item.data;
  return destination ? n : item.length;
}

// The pointer stays good until that item is removed; the lock does not protect it after the
// return.
const char* CQueueList::Front() {
  std::lock_guard<std::mutex> guard(lock_);
  return items_.empty() ? nullptr : items_.front().data;
}

int CQueueList::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(items_.size());
}

// Ownership passes to the caller, who must free the bytes with delete[]. On an empty queue *length
// is not written.
char* CQueueList::Take(int* length) {
  std::lock_guard<std::mutex> guard(lock_);
  if (items_.empty()) return nullptr;
  tagLSTITEM item = items_.front();
  items_.pop_front();
  if (length) *length = item.length;
  return item.data;
}

void CQueueEvent::Set() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    set_ = true;
  }
  changed_.notify_all();
}

// A Set made before the wait is not lost, since the flag is tested first. The flag is cleared on
// the way out, so one Set satisfies one wait.
bool CQueueEvent::Wait(int ms) {
  std::unique_lock<std::mutex> guard(lock_);
  const bool set = changed_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return set_; });
  set_ = false;
  return set;
}
