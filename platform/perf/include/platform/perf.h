#pragma once
// System load figures in place of the performance counters and the global
// memory status: the user time of all processes (from /proc/stat), the
// memory load (from /proc/meminfo) and the traffic of the first network
// interface that is not the loopback one (/proc/net/dev) against its link
// speed (/sys/class/net/<name>/speed). The files and the clock come from a
// source that tests replace.
#include <cstdint>
#include <string>

namespace platform::perf {

class Source {
 public:
  virtual ~Source() = default;
  // The file's whole text; false when it cannot be read.
  virtual bool Read(const std::string& path, std::string* text) = 0;
  // Milliseconds of a steady clock.
  virtual int64_t NowMs() = 0;
};

// The machine's own files and clock.
Source& SystemSource();

// "\Process(_Total)\% User Time": the user time of every process since
// the previous sample, in percent of one processor (several processors can
// give more than 100). The first sample, and a failed read, give 0.
class CpuUserTime {
 public:
  explicit CpuUserTime(Source& source = SystemSource()) : source_(source) {}
  bool Sample(long* percent);

 private:
  Source& source_;
  bool primed_ = false;
  uint64_t user_ = 0, total_ = 0;
  int cpus_ = 1;
};

// The memory load of the system in percent (0 when it cannot be read).
bool MemoryLoad(long* percent, Source& source = SystemSource());

// "\Network Interface(<first>)\": the interface's bandwidth and its bytes
// per second since the previous sample.
class NetworkTraffic {
 public:
  explicit NetworkTraffic(Source& source = SystemSource()) : source_(source) {}
  // Finds the first interface that is not the loopback one; false when
  // there is none (or the list cannot be read).
  bool Open();
  const std::string& Interface() const { return interface_; }
  // "Current Bandwidth": bits per second (0 when the speed is unknown).
  long long BandwidthBits();
  // "Bytes Total/sec": received and sent; the first sample gives 0.
  bool BytesPerSecond(long long* rate);

 private:
  bool Counted(uint64_t* bytes);
  Source& source_;
  std::string interface_;
  bool primed_ = false;
  uint64_t bytes_ = 0;
  int64_t at_ = 0;
};

}  // namespace platform::perf
