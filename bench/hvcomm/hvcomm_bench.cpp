// Frames 1,000,000 real-time packets ("RTT" and "RTS" mixed) fed in 4 KB
// reads, takes each from the input queue and reads its record, as the
// real-time connection does per DATAREADY.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "hvcomm/Packets.h"
#include "hvcomm/Transport.h"

namespace {

namespace pk = hvcomm::packets;

// The callback only counts; the benchmark takes its packets by polling GetInput after each read,
// not from here.
struct NoOwner : NEndpoint::ManagedEndpoint {
  void OnPacketReady() override { ++ready; }
  long ready = 0;
};

// Every third packet is a snapshot, the others ticks: 1,000,000 packets hold 333,333 snapshots and
// 666,667 ticks.
std::string Stream(int packets) {
  std::string tick = hvcomm::build_packet('R', "RTT", std::string(sizeof(pk::RealTickData), '1'));
  std::string snap = hvcomm::build_packet('R', "RTS", std::string(sizeof(pk::SnapshotData), '2'));
  std::string s;
  s.reserve(static_cast<size_t>(packets) * 100);
  for (int i = 0; i < packets; ++i) s += i % 3 == 2 ? snap : tick;
  return s;
}

void BM_FrameAndReadPackets(benchmark::State& state) {
  const int packets = static_cast<int>(state.range(0));
  const std::string stream = Stream(packets);
  // A new memory manager and framer each iteration keep framing state from carrying over; building
  // them is part of the measured time.
  for (auto _ : state) {
    NoOwner owner;
    NEndpoint::SparseMemoryManager memory(&owner);
    hvcomm::PacketBlockManager framer(&memory);
    long prices = 0, records = 0;
    for (size_t at = 0; at < stream.size();) {
      char* where;
      int room;
      framer.GetFreeSpace(&where, &room);
      // A read is cut to the framer's free room and to what is left of the stream, so packet
      // boundaries need not match read boundaries and a packet may arrive in pieces.
      size_t n = std::min<size_t>({4096, static_cast<size_t>(room), stream.size() - at});
      std::memcpy(where, stream.data() + at, n);
      at += n;
      framer.OnBytesReceived(static_cast<int>(n));
      // One read can complete several packets or none, so the queue is drained before the next
      // read.
      while (NEndpoint::FixedDataBlock* p = memory.GetInput()) {
        // A tick must match in both length and code; a snapshot is told by its length alone.
        if (p->length == pk::kTickPacketSize && std::memcmp(p->data + 5, "RTT", 3) == 0) {
          prices += reinterpret_cast<const pk::RealTickData*>(p->data + pk::kHeaderSize)->price;
          ++records;
        } else if (p->length == pk::kSnapshotPacketSize) {
          prices += reinterpret_cast<const pk::SnapshotData*>(p->data + pk::kHeaderSize)->last;
          ++records;
        }
        // Blocks taken from the queue belong to this loop, including those that matched neither
        // record.
        delete p;
      }
    }
    if (records != packets) state.SkipWithError("packets lost");
    benchmark::DoNotOptimize(prices);
  }
  state.SetItemsProcessed(state.iterations() * packets);
}
BENCHMARK(BM_FrameAndReadPackets)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

