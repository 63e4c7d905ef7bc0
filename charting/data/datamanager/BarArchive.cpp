#include "BarArchive.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "QNFormat.h"
#include "platform/zip.h"

namespace QuorvNet {
namespace QNDataManager {

namespace {

constexpr char kDefaultPassword[] = "5D2E9A17-B3C4-4f0e-A961-7E25B0D3F148";

template <typename Record>
bool StoreRecords(const std::string& path, const std::vector<Record>& records) {
  platform::ZipArchive zip;
  if (!zip.Open(path, platform::ZipArchive::Mode::Create)) return false;
  zip.SetPassword(ArchivePassword());
  const std::string entry = FormatString("%s.%s", "DataManager", "DMF");
  if (!zip.AddEntry(entry, records.data(), records.size() * sizeof(Record))) return false;
  return zip.Close();
}

template <typename Record>
bool LoadRecords(const std::string& path, int count, std::vector<Record>& records) {
  if (count < 0) return false;
  platform::ZipArchive zip;
  if (!zip.Open(path, platform::ZipArchive::Mode::ReadOnly)) return false;
  zip.SetPassword(ArchivePassword());
  const size_t bytes = static_cast<size_t>(count) * sizeof(Record);
  // An index count beyond what the entry states cannot be read; refusing it
  // here keeps an absurd count from sizing the buffer.
  const int64_t stated = zip.EntrySize(0);
  if (stated >= 0 && static_cast<uint64_t>(stated) < bytes) return false;
  if (!zip.OpenEntry(0)) return false;
  // The records are read in blocks and the buffer grows only with what the
  // entry really gives: a count and a stated size that the data does not
  // back (a forged directory) size nothing beyond the data.
  constexpr size_t kBlock = 65536;
  const size_t wanted = static_cast<size_t>(count);
  records.clear();
  while (records.size() < wanted) {
    const size_t at = records.size();
    const size_t n = std::min(kBlock, wanted - at);
    try {
      records.resize(at + n);
    } catch (const std::bad_alloc&) {
      return false;
    }
    const int64_t block = static_cast<int64_t>(n * sizeof(Record));
    if (zip.ReadEntry(records.data() + at, n * sizeof(Record)) != block) return false;
  }
  // One read past the records reaches the entry's end when it holds no
  // more, which checks its sum: a wrong password or damage shows there.
  char extra;
  return zip.ReadEntry(&extra, 1) >= 0;
}

}  // namespace

std::string ArchivePassword() {
  const char* configured = std::getenv("QN_ARCHIVE_PASSWORD");
  return configured && *configured ? configured : kDefaultPassword;
}

std::string ArchiveFileName(const std::string& symbol, QN2::PeriodType period) {
  const std::string name = FormatString("%s_%d.%s", symbol.c_str(), static_cast<int>(period), "DMZ");
  return FormatString("v%d_%d_%s", 1, 1, name.c_str());
}

bool StoreBarsToZip(const std::string& path, const std::vector<QN2::QnCandleData>& records) {
  return StoreRecords(path, records);
}
bool StoreBarsToZip(const std::string& path, const std::vector<QN2::QnTickData>& records) {
  return StoreRecords(path, records);
}
bool LoadBarsFromZip(const std::string& path, int count, std::vector<QN2::QnCandleData>& records) {
  return LoadRecords(path, count, records);
}
bool LoadBarsFromZip(const std::string& path, int count, std::vector<QN2::QnTickData>& records) {
  return LoadRecords(path, count, records);
}

}  // namespace QNDataManager
}  // namespace QuorvNet
