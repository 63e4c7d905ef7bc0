// System load figures from /proc and /sys.
#include "platform/perf.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform::perf {

namespace {

// Every /proc and /sys read goes through this object, so the load figures can equally be computed
// from another Source that supplies its own text and clock.
class SystemFiles : public Source {
 public:
  bool Read(const std::string& path, std::string* text) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), {});
    return true;
  }
  // The steady clock does not jump when the system time is set, so the difference of two readings
  // is a true interval. A single reading means nothing as a date.
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

Source& SystemSource() {
  static SystemFiles files;
  return files;
}

// Measures user time between this call and the previous successful one. The first call only stores
// the counters and answers true with 0 percent; a failed read leaves the stored counters alone.
bool CpuUserTime::Sample(long* percent) {
  *percent = 0;
  std::string text;
  if (!source_.Read("/proc/stat", &text)) return false;
  std::istringstream in(text);
  std::string line;
  uint64_t user = 0, total = 0;
  int cpus = 0;
  bool found = false;
  while (std::getline(in, line)) {
    // The trailing space picks the line that sums all processors; "cpu0", "cpu1" and so on fall to
    // the branch below, which only counts them.
    if (line.rfind("cpu ", 0) == 0) {
      std::istringstream fields(line.substr(4));
      uint64_t value = 0;
      for (int i = 0; fields >> value; ++i) {
        if (i < 2) user += value;  // user and nice
        if (i < 8) total += value;  // up to steal; guests are within user
      }
      found = true;
    } else if (line.rfind("cpu", 0) == 0 && line.size() > 3 && line[3] >= '0' && line[3] <= '9') {
      ++cpus;
    }
  }
  if (!found) return false;
  // A total that has not grown would make the division below divide by zero, and a user counter
  // that went back would wrap around in the unsigned subtraction.
  const bool usable = primed_ && total > total_ && user >= user_;
  const uint64_t du = usable ? user - user_ : 0, dt = usable ? total - total_ : 0;
  // The new counters become the baseline even when this sample was unusable, so the next call can
  // recover from it.
  primed_ = true;
  user_ = user;
  total_ = total;
  cpus_ = cpus > 0 ? cpus : 1;
  if (!usable) return true;
  // Time of one processor: the whole time over the processors.
  *percent = static_cast<long>(du * 100 * static_cast<uint64_t>(cpus_) / dt);
  return true;
}

bool MemoryLoad(long* percent, Source& source) {
  *percent = 0;
  std::string text;
  if (!source.Read("/proc/meminfo", &text)) return false;
  std::istringstream in(text);
  std::string name;
  long long value = 0, total = -1, available = -1;
  std::string unit;
  while (in >> name >> value) {
    // Swallows the rest of the line, with or without a unit, so that the next extraction starts at
    // a name.
    std::getline(in, unit);
    if (name == "MemTotal:") total = value;
    if (name == "MemAvailable:") available = value;
  }
  // The starting values of -1 make a missing entry fail here, before the division.
  if (total <= 0 || available < 0 || available > total) return false;
  *percent = static_cast<long>((total - available) * 100 / total);
  return true;
}

// Picks the first entry other than "lo". The heading lines contain no colon and are skipped.
bool NetworkTraffic::Open() {
  std::string text;
  if (!source_.Read("/proc/net/dev", &text)) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(0, name.find_first_not_of(' '));
    if (name.empty() || name == "lo") continue;
    interface_ = name;
    // Counters of a formerly opened interface must not serve as the baseline for this one.
    primed_ = false;
    return true;
  }
  return false;
}

long long NetworkTraffic::BandwidthBits() {
  if (interface_.empty()) return 0;
  std::string text;
  if (!source_.Read("/sys/class/net/" + interface_ + "/speed", &text)) return 0;
  const long long megabits = std::atoll(text.c_str());
  return megabits > 0 ? megabits * 1000000 : 0;
}

bool NetworkTraffic::Counted(uint64_t* bytes) {
  std::string text;
  if (interface_.empty() || !source_.Read("/proc/net/dev", &text)) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(0, name.find_first_not_of(' '));
    if (name != interface_) continue;
    std::istringstream fields(line.substr(colon + 1));
    uint64_t v[9] = {};
    for (uint64_t& x : v) fields >> x;
    *bytes = v[0] + v[8];  // received and transmitted bytes
    return static_cast<bool>(fields) || fields.eof();
  }
  return false;
}

bool NetworkTraffic::BytesPerSecond(long long* rate) {
  *rate = 0;
  uint64_t bytes = 0;
  if (!Counted(&bytes)) return false;
  const int64_t now = source_.NowMs();
  // The old baseline is set aside before it is overwritten, since the rate needs both readings.
  const bool had = primed_;
  const uint64_t previous = bytes_;
  const int64_t then = at_;
  primed_ = true;
  bytes_ = bytes;
  at_ = now;
  // Without an earlier reading, with no time passed or with a counter that went back, the rate
  // stays 0 and the call still succeeds.
  if (had && now > then && bytes >= previous)
    *rate = static_cast<long long>((bytes - previous) * 1000 / static_cast<uint64_t>(now - then));
  return true;
}

}  // namespace platform::perf
