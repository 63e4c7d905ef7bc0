#pragma once
// Transaction packets of the trading server: the 76-byte header in front of
// every packet, the request classes, and the cutter that turns a received
// byte stream into whole packets.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zb_cim {

#pragma pack(push, 1)
struct TRHeader {
  char szLength[8];  // packet length minus 8, 8 decimal digits
  int32_t nTRCode;
  char cEncrypt;  // 2: body enciphered with the session key
  char cClass;
  char cSession;
  char reserved1;
  int16_t nCurPage;
  int16_t nTotPage;
  int32_t nErrNo;
  int32_t nDataLen;
  int32_t reserved2;
  int32_t nEncLen;
  int32_t nKey;
  char reserved3[36];
};
#pragma pack(pop)
static_assert(sizeof(TRHeader) == 76);
static_assert(offsetof(TRHeader, nTRCode) == 8 && offsetof(TRHeader, nCurPage) == 16);
static_assert(offsetof(TRHeader, nErrNo) == 20 && offsetof(TRHeader, nDataLen) == 24);
static_assert(offsetof(TRHeader, nEncLen) == 32 && offsetof(TRHeader, nKey) == 36);

constexpr int kHeaderSize = 76;
constexpr int kMinLength = 68;            // the length prefix of a bare header
constexpr int kRequestBuffer = 49152;     // a request, header included
constexpr int kReplyBodyBuffer = 50100;   // a converted reply's body
constexpr int kMaxPacket = kHeaderSize + kReplyBodyBuffer;  // longest packet accepted
// A refused reply goes on to the screens with a length of 0, yet a screen
// reads the server's text from its body (the automatic trading screen up
// to 1024 bytes from offset 10): such a body is handed on followed by this
// many zero bytes, so that the read stays within the reply.
constexpr int kRefusedReadRoom = 10 + 1024;

// A request's header: one page, session 2, no error, key 0, the length
// prefix of a body of `dataLength` bytes.
void FillRequestHeader(TRHeader& header, int code, char cClass, char cEncrypt, int dataLength);
// Writes `value` as the 8-digit length prefix.
void SetLength(TRHeader& header, int value);
// The length prefix: -1 unless it is 8 decimal digits.
int ReadLength(const char* prefix);

// The class and cipher flag of a data manager's request, by its code.
struct RequestClass {
  char cClass;
  char cEncrypt;
  bool orderClass() const { return cEncrypt == 2; }
};
RequestClass ClassifyCode(const char* code);
// Codes answered in the library itself ("500", "501", ...): never sent.
bool IsLocalCode(const char* code);

// Cuts a received byte stream into packets. Each whole packet (or a proxy
// reply beginning with "HTTP" while nothing is buffered) goes to `deliver`.
// A length prefix that is not 8 digits, is below 68 or announces a packet
// longer than kMaxPacket cannot be resynchronised: Push returns false and
// the connection must end.
class PacketCutter {
 public:
  enum Fault { kNoFault, kBadPrefix, kTooLong };
  using Deliver = std::function<void(const char* bytes, int length)>;
  explicit PacketCutter(Deliver deliver) : deliver_(std::move(deliver)) {}
  bool Push(const char* bytes, int length);
  int Buffered() const { return static_cast<int>(buffer_.size()); }
  // Why the last Push returned false.
  Fault LastFault() const { return fault_; }

 private:
  bool DeliverBuffered();
  int PacketSize(const char* prefix);
  Deliver deliver_;
  std::vector<char> buffer_;
  // Bytes of a buffered proxy reply already searched for its header's end.
  size_t scanned_ = 0;
  Fault fault_ = kNoFault;
};

// Standard Base64 with a CR LF after every 76 output characters (none after
// the last line). Returns the encoded length, or -1 (nothing written) when
// `room` is smaller than it.
int Base64Encode(const unsigned char* data, int length, char* out, int room);

// The displayable text of a server message: the parts between "<MESSAGE>"
// and "</MESSAGE>" joined, or the text itself when it has no such tag.
std::string JoinMessageText(const std::string& text);

}  // namespace zb_cim
