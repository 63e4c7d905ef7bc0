// The packet layer without a connection: the cutter, the request classes,
// Base64, server message texts, the byte queues.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zb_cim/Packet.h"
#include "zb_cim/Queue.h"

namespace {

using zb_cim::PacketCutter;

// Builds a packet as the peer would send it: eight digits, a 68-byte header of zeros and the body.
// The digits count header and body but not themselves, so Packet(10) begins with "00000078" and is
// 86 bytes long.
std::string Packet(int bodyLength, char fill = 'x') {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%08d", 68 + bodyLength);
  std::string p(prefix, 8);
  p.append(68, '\0');
  p.append(static_cast<size_t>(bodyLength), fill);
  return p;
}

// Collects what the cutter delivers, copying the bytes because the pointer belongs to the cutter.
// The callback holds `this`, so a Cut must stay where it was made; `packets` is declared first and
// so exists before the cutter.
struct Cut {
  std::vector<std::string> packets;
  PacketCutter cutter{[this](const char* b, int n) { packets.emplace_back(b, static_cast<size_t>(n)); }};
};

// The first read is 86 + 76 + 10 = 172 bytes. Two packets come out, and the ten bytes kept are the
// third's prefix and the first two bytes of its header.
TEST(PacketCutter, TwoWholePacketsAndTheStartOfAThirdInOneRead) {
  Cut c;
  const std::string a = Packet(10, 'a'), b = Packet(0), third = Packet(40, 'c');
  const std::string first = a + b + third.substr(0, 10);
  ASSERT_TRUE(c.cutter.Push(first.data(), static_cast<int>(first.size())));
  ASSERT_EQ(c.packets.size(), 2u);
  EXPECT_EQ(c.packets[0], a);
  EXPECT_EQ(c.packets[1], b);
  EXPECT_EQ(c.cutter.Buffered(), 10);
  const std::string rest = third.substr(10);
  ASSERT_TRUE(c.cutter.Push(rest.data(), static_cast<int>(rest.size())));
  ASSERT_EQ(c.packets.size(), 3u);
  EXPECT_EQ(c.packets[2], third);
  EXPECT_EQ(c.cutter.Buffered(), 0);
}

// The prefix reads 50168, the largest value accepted; 50169 is refused as too long in the test of
// bad prefixes.
TEST(PacketCutter, TheLongestPacketTheBuffersHoldIsDelivered) {
  Cut c;
  const std::string longest = Packet(50100 - 68 + 68);
  ASSERT_EQ(longest.size(), 76u + 50100u);
  ASSERT_TRUE(c.cutter.Push(longest.data(), static_cast<int>(longest.size())));
  EXPECT_EQ(c.packets.size(), 1u);
}

TEST(PacketCutter, ByteByByteDeliversOnceOnTheLastByte) {
  Cut c;
  const std::string p = Packet(33) + Packet(1);
  for (size_t i = 0; i < p.size(); ++i) {
    ASSERT_TRUE(c.cutter.Push(&p[i], 1));
    // The first packet ends at byte 76 + 33 = 109 and the second, 77 bytes long, at byte 186. One
    // byte earlier nothing new may have been delivered.
    const size_t expected = i + 1 >= 76 + 33 + 77 ? 2 : i + 1 >= 76 + 33 ? 1 : 0;
    ASSERT_EQ(c.packets.size(), expected) << "after byte " << i;
  }
  EXPECT_EQ(c.packets[0], Packet(33));
}

// A proxy's answer has no length prefix: it is known by its HTTP start and ends with the blank
// line. That must hold wherever the reads divide it, even inside the start or the line ends.
TEST(PacketCutter, ProxyRepliesAreDeliveredWhole) {
  Cut c;
  const std::string reply = "HTTP/1.0 200 Connection established\r\n\r\n";
  ASSERT_TRUE(c.cutter.Push(reply.data(), static_cast<int>(reply.size())));
  ASSERT_EQ(c.packets.size(), 1u);
  EXPECT_EQ(c.packets[0], reply);
  // In pieces: whole once its header has ended.
  Cut d;
  for (const std::string& piece : {std::string("HT"), std::string("TP/1.0 407 Proxy"), std::string(" Auth\r\n\r\n")})
    ASSERT_TRUE(d.cutter.Push(piece.data(), static_cast<int>(piece.size())));
  ASSERT_EQ(d.packets.size(), 1u);
  EXPECT_EQ(d.packets[0], "HTTP/1.0 407 Proxy Auth\r\n\r\n");
  // Its end split over pieces is found all the same.
  Cut e;
  for (const std::string& piece : {std::string("HTT"), std::string("P/1.0 200 OK\r"), std::string("\n\r"),
                                   std::string("\n")})
    ASSERT_TRUE(e.cutter.Push(piece.data(), static_cast<int>(piece.size())));
  ASSERT_EQ(e.packets.size(), 1u);
  EXPECT_EQ(e.packets[0], "HTTP/1.0 200 OK\r\n\r\n");
}

TEST(PacketCutter, AProxyHeaderThatNeverEndsIsRefusedAtThePacketLimit) {
  Cut c;
  // Its first piece too short to tell: the rest is buffered as it comes.
  const std::string start = "HTT", status = "P/1.0 200 ";
  ASSERT_TRUE(c.cutter.Push(start.data(), 3));
  ASSERT_TRUE(c.cutter.Push(status.data(), static_cast<int>(status.size())));
  const std::string filler(4096, 'x');
  int pushed = static_cast<int>(start.size() + status.size());
  // `pushed` counts just the bytes accepted, beginning at 3 + 10 = 13. The loop ends on the first
  // refusal, or once the limit is passed without one.
  while (pushed <= zb_cim::kMaxPacket && c.cutter.Push(filler.data(), static_cast<int>(filler.size())))
    pushed += static_cast<int>(filler.size());
  // The refusal must not come early: with one more filler the accepted bytes would have gone over
  // the limit.
  EXPECT_GT(pushed, zb_cim::kMaxPacket - static_cast<int>(filler.size()));
  EXPECT_LE(pushed, zb_cim::kMaxPacket + 2 * static_cast<int>(filler.size())) << "refused, not held without bound";
  // Tells a refusal by the cutter from a loop that ran out by its own count.
  EXPECT_EQ(c.cutter.LastFault(), PacketCutter::kTooLong);
  EXPECT_TRUE(c.packets.empty());
}

// The prefix must be eight digits and cover at least the 68-byte header. Leading blanks are
// refused although a plain number conversion would take them, and a length beyond the limit is
// refused on the prefix alone, before any body arrives.
TEST(PacketCutter, BadLengthPrefixesEndTheStream) {
  struct Case {
    const char* name;
    std::string bytes;
    PacketCutter::Fault fault;
  } cases[] = {
      {"letters", "0000X068" + std::string(68, '\0'), PacketCutter::kBadPrefix},
      {"below a header", "00000067" + std::string(67, '\0'), PacketCutter::kBadPrefix},
      {"zero", "00000000", PacketCutter::kBadPrefix},
      {"beyond the buffers", "00050169", PacketCutter::kTooLong},
      {"blank", "     100" + std::string(100, '\0'), PacketCutter::kBadPrefix},
  };
  for (const Case& k : cases) {
    Cut whole;
    EXPECT_FALSE(whole.cutter.Push(k.bytes.data(), static_cast<int>(k.bytes.size()))) << k.name;
    EXPECT_EQ(whole.cutter.LastFault(), k.fault) << k.name;
    EXPECT_TRUE(whole.packets.empty()) << k.name;
    // Behind a good packet, in a later read.
    Cut later;
    const std::string good = Packet(2);
    // The good packet's own prefix is split after five digits, and its rest shares a read with the
    // bad bytes. The good one must still be delivered before the stream is refused.
    ASSERT_TRUE(later.cutter.Push(good.data(), 5));
    const std::string rest = good.substr(5) + k.bytes;
    EXPECT_FALSE(later.cutter.Push(rest.data(), static_cast<int>(rest.size()))) << k.name;
    EXPECT_EQ(later.packets.size(), 1u) << k.name;
  }
}

// The cases sit on the edges of the number ranges: 2000 and 2001, 8000 and 8001, 8200 and 8201,
// 9000 and 9001 each fall into different classes.
TEST(RequestClass, ByCode) {
  struct Case {
    const char* code;
    int cClass, cEncrypt;
  } cases[] = {{"", 0, 0},      {"50", 0, 0},     {"100", 0, 0},   {"101", 32, 2},  {"900", 128, 0},
               {"2000", 32, 2}, {"2001", 1, 0},   {"7452", 1, 0},  {"8000", 1, 0},  {"8001", 16, 2},
               {"8100", 16, 2}, {"8200", 16, 2},  {"8201", 32, 2}, {"9000", 32, 2}, {"9001", 1, 0}};
  for (const Case& k : cases) {
    const zb_cim::RequestClass c = zb_cim::ClassifyCode(k.code);
    // Where char is signed, a class of 128 would read as -128; the cast compares the byte itself.
    EXPECT_EQ(static_cast<unsigned char>(c.cClass), k.cClass) << k.code;
    EXPECT_EQ(c.cEncrypt, k.cEncrypt) << k.code;
  }
  for (const char* local : {"500", "501", "502", "504", "505", "8951", "8952", "8953", "8955", "8956", "-999"})
    EXPECT_TRUE(zb_cim::IsLocalCode(local)) << local;
  // Near misses show that the whole code is compared: "5010" starts with a local code, "50" is the
  // start of several, and "999" lacks the sign.
  for (const char* sent : {"503", "5010", "50", "8954", "999", ""}) EXPECT_FALSE(zb_cim::IsLocalCode(sent)) << sent;
}

TEST(Base64, StandardWithLineBreaksAndRoom) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""}, {":", "Og=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"user:pass", "dXNlcjpwYXNz"}};
  for (const Case& k : cases) {
    char out[64] = {};
    // The length returned leaves out the terminating zero; for ":" it is 4, with the padding
    // counted.
    EXPECT_EQ(zb_cim::Base64Encode(reinterpret_cast<const unsigned char*>(k.in.data()), static_cast<int>(k.in.size()),
                                   out, sizeof out),
              static_cast<int>(k.out.size()));
    EXPECT_EQ(std::string(out), k.out);
  }
  const std::string long57(57, 'a'), long58(58, 'a');
  char out[256] = {};
  // 57 bytes make 57 / 3 * 4 = 76 characters, a full line. One byte more adds a line break of two
  // and a padded group of four: 76 + 2 + 4 = 82.
  EXPECT_EQ(zb_cim::Base64Encode(reinterpret_cast<const unsigned char*>(long57.data()), 57, out, sizeof out), 76)
      << "exactly one line: no break after it";
  EXPECT_EQ(zb_cim::Base64Encode(reinterpret_cast<const unsigned char*>(long58.data()), 58, out, sizeof out), 82);
  EXPECT_EQ(std::string(out + 76, 2), "\r\n");
  char small[8] = "keep";
  // Six bytes need eight characters, so a room of seven is refused before the first is written.
  EXPECT_EQ(zb_cim::Base64Encode(reinterpret_cast<const unsigned char*>("abcdef"), 6, small, 7), -1);
  EXPECT_STREQ(small, "keep") << "nothing written when the room is short";
}

// Once there are tags, text outside them is dropped, like the "x" and the leading "a". A tag left
// open runs to the end, and text without tags passes unchanged.
TEST(ServerMessages, JoinedFromTheirTags) {
  struct Case {
    std::string in, out;
  } cases[] = {{"plain text", "plain text"},
               {"<MESSAGE>one</MESSAGE>x<MESSAGE>two</MESSAGE>", "onetwo"},
               {"a<MESSAGE>open to the end", "open to the end"},
               {"<MESSAGE></MESSAGE>", ""}};
  for (const Case& k : cases) EXPECT_EQ(zb_cim::JoinMessageText(k.in), k.out) << k.in;
}

TEST(ByteQueues, ArrayGrowsInStepsAndListKeepsItems) {
  CQueueArr arr;
  EXPECT_EQ(arr.Capacity(), 8192);
  std::string big(8192, 'b');
  arr.Push("a", 1);
  arr.Push(big.data(), 8192);
  // With one byte queued, 8192 more make 8193, which no longer fits a single step.
  EXPECT_EQ(arr.Capacity(), 16384) << "(8193 / 8192 + 1) * 8192";
  char two[2];
  EXPECT_EQ(arr.Pop(two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "ab");
  EXPECT_EQ(arr.Count(), 8191);
  // A null target throws the bytes away, and the return value is what was there, not the 100000
  // asked for.
  EXPECT_EQ(arr.Pop(nullptr, 100000), 8191);

  CTQueue<CQueueList> list;
  list.Push("first", 5);
  list.Push("second", 6);
  EXPECT_TRUE(list.Event().Wait(0)) << "a push sets the event";
  // Two pushes left a single signal, so a reader has to empty the queue on each wake-up instead of
  // taking one item per event.
  EXPECT_FALSE(list.Event().Wait(0)) << "auto-reset";
  EXPECT_EQ(list.Count(), 2);
  EXPECT_STREQ(list.Front(), "first") << "items read as zero-terminated texts";
  int length = 0;
  // Take hands the item's memory to the caller, to be freed with delete[]. Front only looked at it
  // and left it in the queue.
  char* taken = list.Take(&length);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::string(taken, static_cast<size_t>(length)), "first");
  delete[] taken;
  // Without a target the whole item is dropped even though the room given is 0; the 6 is the
  // length of "second". After it the queue is empty and Take gives null.
  EXPECT_EQ(list.Pop(nullptr, 0), 6);
  EXPECT_EQ(list.Take(&length), nullptr);
}

}  // namespace
