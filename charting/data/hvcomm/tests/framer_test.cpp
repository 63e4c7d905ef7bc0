// The framer, packet building and layouts, log texts and Japan time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "HVComm.h"
#include "hvcomm/Packets.h"
#include "hvcomm/Transport.h"

namespace {

using namespace NEndpoint;
namespace pk = hvcomm::packets;

struct Collector : ManagedEndpoint {
  void OnPacketReady() override {}
};

struct Lines : QLLog {
  void Log(const char* text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// A framer fed by hand, as the endpoint feeds it from the socket.
class Framer {
 public:
  Framer() : memory(&owner), framer(&memory) { hvcomm::set_comm_logger(&log); }
  ~Framer() { hvcomm::set_comm_logger(nullptr); }
  bool Feed(const std::string& bytes) {
    char* where;
    int size;
    framer.GetFreeSpace(&where, &size);
    if (static_cast<int>(bytes.size()) > size) return false;
    std::memcpy(where, bytes.data(), bytes.size());
    return framer.OnBytesReceived(static_cast<int>(bytes.size()));
  }
  std::vector<std::string> Packets() {
    std::vector<std::string> out;
    while (FixedDataBlock* b = memory.GetInput()) {
      out.emplace_back(b->data, static_cast<size_t>(b->length));
      delete b;
    }
    return out;
  }
  Collector owner;
  SparseMemoryManager memory;
  hvcomm::PacketBlockManager framer;
  Lines log;
};

std::string Packet(const char* code, size_t bodyLength) {
  return hvcomm::build_packet('R', code, std::string(bodyLength, 'x'));
}

TEST(PacketFramer, CutsTheStreamAtTheLengthFields) {
  std::string a = Packet("RTT", 64), b = Packet("RTS", 76), c = Packet("NTF", 5);
  std::string stream = a + b + c;
  struct Case {
    const char* name;
    std::vector<size_t> cuts;  // piece ends within the stream
    std::vector<size_t> packetsAfter;  // packets complete after each piece
  } cases[] = {
      {"whole", {stream.size()}, {3}},
      {"two and a half, then the rest", {a.size() + b.size() + 10, stream.size()}, {2, 3}},
      {"three bytes hand nothing on", {3, stream.size()}, {0, 3}},
      {"byte by byte over the first length", {1, 2, 3, 4, 5, stream.size()}, {0, 0, 0, 0, 0, 3}},
      {"split inside the second packet", {a.size() + 1, a.size() + b.size() - 1, stream.size()}, {1, 1, 3}},
  };
  for (const Case& k : cases) {
    Framer f;
    size_t from = 0, total = 0;
    std::vector<std::string> got;
    for (size_t i = 0; i < k.cuts.size(); ++i) {
      ASSERT_TRUE(f.Feed(stream.substr(from, k.cuts[i] - from))) << k.name;
      from = k.cuts[i];
      for (auto& p : f.Packets()) got.push_back(p);
      total = got.size();
      EXPECT_EQ(total, k.packetsAfter[i]) << k.name << " piece " << i;
    }
    ASSERT_EQ(got.size(), 3u) << k.name;
    EXPECT_EQ(got[0], a) << k.name;
    EXPECT_EQ(got[1], b) << k.name;
    EXPECT_EQ(got[2], c) << k.name;
    EXPECT_EQ(f.framer.held, 0) << k.name;
  }
}

TEST(PacketFramer, ABadLengthRefusesTheStreamAndDropsTheBuffer) {
  for (int32_t length : {0, -1, -100000, 4, 23, 8913, 100000}) {
    Framer f;
    std::string good = Packet("POG", 0);
    std::string bad(8, 'z');
    pk::WriteInt32(bad.data(), length);
    EXPECT_FALSE(f.Feed(good + bad)) << length;
    EXPECT_EQ(f.Packets().size(), 1u) << length;  // the packet before it still went on
    EXPECT_EQ(f.framer.held, 0) << length;
    ASSERT_EQ(f.log.lines.size(), 1u) << length;
    EXPECT_EQ(f.log.lines[0], "Error: bad packet length (" + std::to_string(length) + "), connection closed");
  }
  Framer edge;
  EXPECT_TRUE(edge.Feed(Packet("POG", 0)));
  std::string largest = Packet("NTF", 8912 - 24);
  EXPECT_TRUE(edge.Feed(largest.substr(0, 8000)));
  EXPECT_TRUE(edge.Feed(largest.substr(8000)));
  EXPECT_EQ(edge.Packets().size(), 2u);
}

TEST(BuildPacket, HeaderFieldsByOffset) {
  std::time_t when = 1704034800;  // 2024-01-01 00:00 in Japan
  hvcomm::to_japan_time("20240101", "000000");
  std::string p = hvcomm::build_packet_at('R', "ADS", std::string(10, 'b'), when);
  ASSERT_EQ(p.size(), 34u);
  EXPECT_EQ(pk::ReadInt32(p.data()), 34);
  EXPECT_EQ(p[4], 'R');
  EXPECT_EQ(p.substr(5, 3), "ADS");
  EXPECT_EQ(p.substr(8, 14), "20240101000000");
  EXPECT_EQ(p.substr(22, 2), "  ");
  std::string two = hvcomm::build_packet('A', "PI", "");
  EXPECT_EQ(two.size(), 24u);
  EXPECT_EQ(two[7], '\0');
  EXPECT_EQ(hvcomm::build_packet('R', "DAS", "").size(), 24u);
}

TEST(PacketLogText, LengthInBracketsThenTheBytes) {
  EXPECT_EQ(hvcomm::packet_log_text("ab"), "");
  std::string p(6, '\0');
  pk::WriteInt32(p.data(), 30);
  p[4] = 'C';
  p[5] = 'X';
  EXPECT_EQ(hvcomm::packet_log_text(p), "(30)CX");
}

TEST(PacketLayouts, LoginBodyAndSymbolListsByOffset) {
  struct Case {
    std::string userCode;
    std::string expected17;
  } cases[] = {
      {"12345678901234567", "12345678901234567"},
      {"abc", std::string("abc") + std::string(14, '\0')},
      {"123456789012345678XX", "12345678901234567"},
  };
  for (const Case& c : cases) {
    pk::LoginBody b{};
    pk::PutField(b.userCode, sizeof b.userCode, c.userCode, '\0');
    std::memset(b.spaces, ' ', 3);
    EXPECT_EQ(std::string(b.userCode, 17), c.expected17);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b) + 17, 3), "   ");
  }
  char field[20];
  pk::PutField(field, 20, "ABCDE", ' ');
  EXPECT_EQ(std::string(field, 20), "ABCDE" + std::string(15, ' '));
  pk::PutField(field, 12, std::string(25, 'Q'), ' ');
  EXPECT_EQ(std::string(field, 12), std::string(12, 'Q'));
}

TEST(PacketLayouts, RecordsReadByTheirOffsets) {
  std::string tick(64, '\0');
  std::memcpy(tick.data(), "USDJPY      ", 12);
  tick[27] = 'T';
  pk::WriteInt32(tick.data() + 36, 145123);
  pk::WriteInt32(tick.data() + 60, -1);
  const auto* r = reinterpret_cast<const pk::RealTickData*>(tick.data());
  EXPECT_EQ(r->kind, 'T');
  EXPECT_EQ(r->price, 145123);
  EXPECT_EQ(r->openInterest, -1);
  std::string snap(76, '\0');
  snap[39] = 'S';
  pk::WriteInt32(snap.data() + 52, 777);
  pk::WriteInt32(snap.data() + 72, 42);
  const auto* s = reinterpret_cast<const pk::SnapshotData*>(snap.data());
  EXPECT_EQ(s->status, 'S');
  EXPECT_EQ(s->last, 777);
  EXPECT_EQ(s->bid, 42);
  EXPECT_EQ(pk::kTickPacketSize, 88);
  EXPECT_EQ(pk::kSnapshotPacketSize, 100);
}

TEST(ProxyConnect, AuthorizationLineIsAlwaysThere) {
  EXPECT_EQ(pk::BuildProxyConnect("10.0.0.1", 9001, "", ""),
            "CONNECT 10.0.0.1:9001 HTTP/1.0\r\nProxy-authorization: Basic Og==\r\n\r\n");
  EXPECT_EQ(pk::BuildProxyConnect("h", 1, "Aladdin", "open sesame"),
            "CONNECT h:1 HTTP/1.0\r\nProxy-authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
}

// The zone switch is once per process: each check runs in a fresh child
// that starts in another zone.
int JapanTimeChecks() {
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  if (hvcomm::to_japan_time("20240101", "000000") != 1704034800) return 1;
  std::time_t t = 1704034800;
  std::tm local{};
  ::localtime_r(&t, &local);
  if (local.tm_hour != 0 || local.tm_mday != 1) return 2;  // the process now sees Japan time
  if (hvcomm::to_japan_time("20240132", "000000") != 1704034800 + 31 * 86400) return 3;  // day 32 rolls over
  if (hvcomm::to_japan_time("2000010", "ab") != hvcomm::to_japan_time("20000100", "000000")) return 4;
  if (hvcomm::to_japan_time("20000101", "000000") != 946652400) return 5;
  return 0;
}

TEST(JapanTime, ReadsDatesAsJapanTimeInAnyZoneAndSwitchesTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork
  EXPECT_EXIT(std::_Exit(JapanTimeChecks()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
