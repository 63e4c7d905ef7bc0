#pragma once
// Packets of the real-time connection, byte for byte. Integers are 32-bit
// little-endian and unaligned; texts are fixed-width single-byte fields,
// not terminated. Shared by the protocol library and the loopback server.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace hvcomm::packets {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "packets are little-endian");

inline constexpr int32_t kHeaderSize = 24;
inline constexpr int32_t kMaxPacket = 8912;  // the receive buffer

#pragma pack(push, 1)
struct PacketHeader {
  int32_t length;  // whole packet, header included
  char cls;        // 'C' login/logout, 'A' ping, 'R' requests
  char code[3];
  char date[8];    // YYYYMMDD
  char time[6];    // HHMMSS
  char filler[2];  // two spaces
};

struct LoginBody {
  char userCode[17];  // NUL-padded
  char spaces[3];
  char appVersion[16];  // NUL-padded
};

struct LoginReplyHead {
  PacketHeader header;  // date and time: the server's login time
  char result[2];       // "OK" or the refusal's code
  char unused[2];
  int32_t maxContSymbols;
  int32_t maxSymbols;
  int32_t count;  // entries that follow
};

struct SymbolDateEntry {
  char code[6];
  int32_t date;  // YYYYMMDD as a number
};

// Body of "RTT", "RTI", "CPI" and "PTD".
struct RealTickData {
  char code[12];  // space-padded; the first 6 are the root code
  char date[8];
  char time[6];
  char decimals;  // free byte; the feed writes the decimal count here
  char kind;      // 'T', 'M', 'S', 'I', 'V'
  char status;
  char unused[3];
  int32_t tradeDate;  // YYYYMMDD or -1
  int32_t price;
  int32_t ask;
  int32_t bid;
  int32_t quantity;
  int32_t volume;
  int32_t settlement;
  int32_t openInterest;
};

// Body of "CPS" and "RTS".
struct SnapshotData {
  char code[12];
  char date[8];
  char time[6];
  char mark;
  char unused27;
  int32_t price;
  int32_t unused32;
  char text36[3];
  char status;
  int32_t open;
  int32_t high;
  int32_t low;
  int32_t last;
  int32_t settlement;
  int32_t volume;
  int32_t openInterest;
  int32_t ask;
  int32_t bid;
};
#pragma pack(pop)

static_assert(sizeof(PacketHeader) == 24);
static_assert(offsetof(PacketHeader, cls) == 4 && offsetof(PacketHeader, code) == 5);
static_assert(offsetof(PacketHeader, date) == 8 && offsetof(PacketHeader, time) == 16);
static_assert(offsetof(PacketHeader, filler) == 22);
static_assert(sizeof(LoginBody) == 36);
static_assert(offsetof(LoginBody, spaces) == 17 && offsetof(LoginBody, appVersion) == 20);
static_assert(sizeof(LoginReplyHead) == 40);
static_assert(offsetof(LoginReplyHead, result) == 24 && offsetof(LoginReplyHead, maxContSymbols) == 28);
static_assert(offsetof(LoginReplyHead, maxSymbols) == 32 && offsetof(LoginReplyHead, count) == 36);
static_assert(sizeof(SymbolDateEntry) == 10);
static_assert(sizeof(RealTickData) == 64);
static_assert(offsetof(RealTickData, date) == 12 && offsetof(RealTickData, time) == 20);
static_assert(offsetof(RealTickData, decimals) == 26 && offsetof(RealTickData, kind) == 27);
static_assert(offsetof(RealTickData, status) == 28 && offsetof(RealTickData, tradeDate) == 32);
static_assert(offsetof(RealTickData, price) == 36 && offsetof(RealTickData, ask) == 40);
static_assert(offsetof(RealTickData, bid) == 44 && offsetof(RealTickData, quantity) == 48);
static_assert(offsetof(RealTickData, volume) == 52 && offsetof(RealTickData, settlement) == 56);
static_assert(offsetof(RealTickData, openInterest) == 60);
static_assert(sizeof(SnapshotData) == 76);
static_assert(offsetof(SnapshotData, mark) == 26 && offsetof(SnapshotData, price) == 28);
static_assert(offsetof(SnapshotData, text36) == 36 && offsetof(SnapshotData, status) == 39);
static_assert(offsetof(SnapshotData, open) == 40 && offsetof(SnapshotData, high) == 44);
static_assert(offsetof(SnapshotData, low) == 48 && offsetof(SnapshotData, last) == 52);
static_assert(offsetof(SnapshotData, settlement) == 56 && offsetof(SnapshotData, volume) == 60);
static_assert(offsetof(SnapshotData, openInterest) == 64 && offsetof(SnapshotData, ask) == 68);
static_assert(offsetof(SnapshotData, bid) == 72);

inline constexpr int32_t kTickPacketSize = kHeaderSize + static_cast<int32_t>(sizeof(RealTickData));      // 88
inline constexpr int32_t kSnapshotPacketSize = kHeaderSize + static_cast<int32_t>(sizeof(SnapshotData));  // 100

// Field widths of the symbol lists of "ADS", "DLS", "GPS" (20) and "GPI" (12).
inline constexpr size_t kSymbolFieldWidth = 20;
inline constexpr size_t kItayoseFieldWidth = 12;
inline constexpr size_t kMaxSymbolsPerPacket = 32;

// Copies text into a fixed field: cut, or padded with pad.
inline void PutField(char* field, size_t width, const std::string& text, char pad) {
  size_t n = text.size() < width ? text.size() : width;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, pad, width - n);
}

inline int32_t ReadInt32(const char* at) {
  int32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline void WriteInt32(char* at, int32_t v) { std::memcpy(at, &v, sizeof v); }

// The three-letter code of a packet (at least 8 bytes long).
inline std::string PacketCode(const char* packet) { return std::string(packet + 5, 3); }

}  // namespace hvcomm::packets

namespace hvcomm::packets {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
inline std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kDigits[(v >> s) & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The proxy tunnel request that opens the real-time connection through an
// HTTP proxy; the authorization line is always there.
inline std::string BuildProxyConnect(const std::string& host, int port, const std::string& user,
                                     const std::string& password) {
  return "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.0\r\n" + "Proxy-authorization: Basic " +
         Base64(user + ":" + password) + "\r\n\r\n";
}

}  // namespace hvcomm::packets
