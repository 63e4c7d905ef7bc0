/*
 * Frames, sends and reads the peer's packets over a loopback socket, and gives tests a fixture
 * that has the peer running. A packet is a 76-byte header and a body, which may be enciphered with
 * the client's 16-byte key. Start must come first, since it fills the port that a Client connects
 * to; LogIn then sets that client's key and the fixture's session_, which later records carry in
 * their own header.
 */
#pragma once
// A raw client of tradepeer for its tests: packets on its port, the
// session key, the demo login, and a fixture that starts the peer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qntest/PeerProcess.h"
#include "zb_enc/ZBEnc.h"

namespace peertest {


// Counts the 8 length digits at the front, so the length they state is 68 plus the data.
constexpr int kHeader = 76;
// How long a read waits for the peer before it takes the peer as silent.
constexpr int kSilenceMs = 60000;

// Copies bytes because a field's offset need not suit T's alignment; the value is in the host's
// byte order. The caller makes sure that `at` plus the size of T lies inside the string.
template <class T>
T Get(const std::string& p, size_t at) {
  T v;
  std::memcpy(&v, p.data() + at, sizeof v);
  return v;
}
template <class T>
void Put(std::string& p, size_t at, T v) {
  std::memcpy(&p[at], &v, sizeof v);
}

// The accessors read fixed offsets without a length check, so they need a whole header. dataLen is
// the plain size of the body, encLen its size as enciphered.
struct Packet {
  std::string bytes;
  int code() const { return Get<int32_t>(bytes, 8); }
  int page() const { return Get<int16_t>(bytes, 16); }
  int pages() const { return Get<int16_t>(bytes, 18); }
  int errNo() const { return Get<int32_t>(bytes, 20); }
  int dataLen() const { return Get<int32_t>(bytes, 24); }
  int encLen() const { return Get<int32_t>(bytes, 32); }
  int key() const { return Get<int32_t>(bytes, 36); }
  std::string body() const { return bytes.substr(kHeader); }
};

class Client {
 public:
  explicit Client(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { ::close(fd_); }
  bool connected() const { return connected_; }
  void SendRaw(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void Send(int code, int key, const std::string& body, bool encipher = false, char cClass = 1) {
    std::string p(kHeader, '\0');
    Put<int32_t>(p, 8, code);
    p[13] = cClass;
    p[14] = 2;
    Put<int16_t>(p, 16, 1);
    Put<int16_t>(p, 18, 1);
    Put<int32_t>(p, 24, static_cast<int32_t>(body.size()));
    Put<int32_t>(p, 36, key);
    std::string data = body;
    if (encipher && !body.empty()) {
      // Pads to whole 16-byte blocks: the 62-byte login body becomes 64, so dataLen says 62,
      // encLen 64 and the length digits "00000132".
      data.resize((body.size() + 15) / 16 * 16, '\0');
      AES_Encrypt(key_, 16, data.data(), static_cast<int>(body.size()));
      p[12] = 2;
      Put<int32_t>(p, 32, static_cast<int32_t>(data.size()));
    }
    char length[16];
    std::snprintf(length, sizeof length, "%08d", static_cast<int>(68 + data.size()));
    // Copies the 8 digits without their terminator, which would overwrite the first byte of the
    // code at 8.
    std::memcpy(&p[0], length, 8);
    SendRaw(p + data);
  }
  // Bytes as they come, up to n (fewer when the peer closes or is silent for
  // kSilenceMs: a sanitized peer on a loaded machine can take seconds to answer).
  std::string Read(size_t n) {
    std::string out;
    while (out.size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kSilenceMs) != 1) break;
      char chunk[8192];
      // Asks for no more than is still missing, so the start of a following packet stays in the
      // socket for the next read.
      const ssize_t k = ::recv(fd_, chunk, std::min(sizeof chunk, n - out.size()), 0);
      if (k <= 0) break;
      out.append(chunk, static_cast<size_t>(k));
    }
    return out;
  }
  Packet Next(bool decipher = false) {
    Packet packet{Read(8)};
    // A close or silence before the length is complete gives a packet with no bytes.
    if (packet.bytes.size() < 8) return {};
    packet.bytes += Read(static_cast<size_t>(std::atoi(packet.bytes.substr(0, 8).c_str())));
    if (decipher && packet.bytes.size() > static_cast<size_t>(kHeader) && packet.bytes[12] == 2) {
      AES_Decrypt(key_, 16, &packet.bytes[kHeader], packet.encLen());
      // Drops the block padding, so body() has the plain length again.
      packet.bytes.resize(static_cast<size_t>(kHeader + packet.dataLen()));
    }
    return packet;
  }
  // True only for an orderly close with nothing left to read; a waiting byte is consumed and gives
  // false, as does silence.
  bool Closed() {
    pollfd p{fd_, POLLIN, 0};
    char c;
    return ::poll(&p, 1, kSilenceMs) == 1 && ::recv(fd_, &c, 1, 0) == 0;
  }
  // The session key: the first 8 characters of the 199 reply and the tail.
  void TakeKey(const Packet& reply, const std::string& tail) {
    std::memcpy(key_, reply.body().data(), 8);
    std::memcpy(key_ + 8, tail.data(), 8);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  char key_[16] = {};
};

// A zero-terminated text field of a record; empty beyond its end.
inline std::string Text(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string t = r.substr(at, width);
  return t.substr(0, t.find('\0'));
}

// Writes no terminator: the field ends at the zeros already in the record, and a shorter text
// leaves the tail of a longer one behind.
inline void PutText(std::string& r, size_t at, const std::string& text) { r.replace(at, text.size(), text); }

inline std::string LoginBody(const std::string& id, const std::string& password) {
  std::string b(62, '\0');
  b.replace(0, id.size(), id);
  b.replace(9, password.size(), password);
  b.replace(42, 9, "127.0.0.1");
  b[58] = '1';
  b[60] = '1';
  return b;
}

class TradePeer : public ::testing::Test {
 protected:
  // Expects the port lines in this order. The key tail given here must equal the one LogIn passes
  // to TakeKey.
  void Start(std::vector<std::string> args = {"--seed", "5", "--key-tail", "TAILtail"}) {
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60), qntest::PeerProcess::Waiter{},
                                                  std::move(args));
    const std::string a = peer_->NextLine(), b = peer_->NextLine();
    ASSERT_EQ(a.rfind("PORT ", 0), 0u) << a;
    ASSERT_EQ(b.rfind("PROXYPORT ", 0), 0u) << b;
    port_ = std::atoi(a.c_str() + 5);
    proxyPort_ = std::atoi(b.c_str() + 10);
  }
  void Set(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }
  // Key and login of the demo account.
  void LogIn(Client& c) {
    c.Send(199, 0, "");
    const Packet key = c.Next();
    ASSERT_EQ(key.code(), 199);
    c.TakeKey(key, "TAILtail");
    // Enciphered, so it can only follow TakeKey; the 199 exchange before it goes in plain.
    c.Send(100, 0, LoginBody("demo0001", "fxdemo01"), true, 32);
    const Packet reply = c.Next(true);
    ASSERT_EQ(reply.errNo(), 0);
    session_ = std::string(reply.body().c_str() + 53, strnlen(reply.body().c_str() + 53, 85));
  }
  std::string session_;  // of the last login
  std::unique_ptr<qntest::PeerProcess> peer_;
  int port_ = 0, proxyPort_ = 0;
};

}  // namespace peertest
