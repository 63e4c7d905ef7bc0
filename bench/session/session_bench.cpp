// 100,000 received packets, 7452 rate records with one in ten an
// enciphered order-class reply, fed in 8 KB reads through the packet
// cutter into the receive queue, then taken, deciphered, converted and
// dispatched one by one to a data manager that counts them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "zb_cim/Manager.h"
#include "zb_cim/Packet.h"
#include "zb_enc/ZBEnc.h"

namespace {

// MakePacket enciphers with this key and the manager is given the same one, or the orders could
// not be read back. The array has no terminating zero, so it is not a C string.
const char kKey[16] = {'b', 'e', 'n', 'c', 'h', 'k', 'e', 'y', 'K', 'K', 'f', 'x', 'T', 'a', 'i', 'l'};

std::string MakePacket(int code, char cClass, const std::string& body, bool encipher) {
  zb_cim::TRHeader h{};
  h.nTRCode = code;
  h.cClass = cClass;
  h.cSession = 2;
  h.nCurPage = 1;
  h.nTotPage = 1;
  h.nDataLen = static_cast<int32_t>(body.size());
  std::string data = body;
  if (encipher) {
    // Room for whole 16-byte blocks is made before enciphering, which is told the plain length: a
    // 200-byte body grows to 208. nDataLen keeps 200, nEncLen holds 208, and SetLength gets 68 +
    // 208 = 276.
    data.resize((body.size() + 15) / 16 * 16, '\0');
    AES_Encrypt(kKey, 16, data.data(), static_cast<int>(body.size()));
    h.cEncrypt = 2;
    h.nEncLen = static_cast<int32_t>(data.size());
  }
  zb_cim::SetLength(h, 68 + static_cast<int>(data.size()));
  return std::string(reinterpret_cast<const char*>(&h), sizeof h) + data;
}

std::string Stream(int packets) {
  std::string rate(120, '0');
  std::memcpy(&rate[0], "3USD/JPY  156.123  156.127", 26);
  std::string order(200, '\0');
  std::memcpy(&order[0], "demo0001", 8);
  std::memcpy(&order[150], "\xE3\x81\x82\xE3\x81\x84", 6);  // UTF-8 text in the record
  const std::string ratePacket = MakePacket(7452, 1, rate, false);
  const std::string orderPacket = MakePacket(8361, 32, order, true);
  std::string s;
  // The last of each ten is an order, so their number is packets / 10 rounded down, the figure
  // checked after each pass: 25 packets would hold two, at i = 9 and 19.
  for (int i = 0; i < packets; ++i) s += i % 10 == 9 ? orderPacket : ratePacket;
  return s;
}

void BM_ReceiveAndDispatch(benchmark::State& state) {
  const int packets = static_cast<int>(state.range(0));
  const std::string stream = Stream(packets);
  zb_cim::CManager& manager = zb_cim::CManager::Get();
  manager.SetSessionKeyForTest(kKey);
  long delivered = 0, orders = 0;
  manager.SetResponseSink([&](const zb_cim::Response& r) {
    ++delivered;
    // A length of 200 shows that the 8 padding bytes are not counted in the delivered record.
    if (r.code == "8361" && r.length == 200) ++orders;
  });
  // Kept across iterations: the stream ends where a packet ends, so no partial packet is carried
  // into the next pass.
  zb_cim::PacketCutter cutter([&](const char* bytes, int length) { manager.RxQueue().Push(bytes, length); });
  for (auto _ : state) {
    delivered = orders = 0;
    for (size_t at = 0; at < stream.size(); at += 8192) {
      const int n = static_cast<int>(std::min<size_t>(8192, stream.size() - at));
      if (!cutter.Push(stream.data() + at, n)) state.SkipWithError("the cutter refused the stream");
      while (manager.RxQueue().Count() > 0) manager.OnDataReceive();
    }
    if (delivered != packets || orders != packets / 10) state.SkipWithError("packets lost");
  }
  // The manager outlives this function and the sink refers to its local counters, so the sink is
  // removed before they go.
  manager.SetResponseSink(nullptr);
  state.SetItemsProcessed(state.iterations() * packets);
}
BENCHMARK(BM_ReceiveAndDispatch)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

