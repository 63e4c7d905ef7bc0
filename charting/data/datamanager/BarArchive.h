#pragma once
// Bar archives: one password-protected zip archive per data set with the
// single entry "DataManager.DMF" holding the records exactly as they lie in
// memory, no header. The record count is kept in the index, not here.
#include <cstdint>
#include <string>
#include <vector>

#include "OHLCData.h"

namespace QuorvNet {
namespace QNDataManager {

// $QN_ARCHIVE_PASSWORD when set and not empty, otherwise the password every
// stored archive was written with.
std::string ArchivePassword();

// "v1_1_<symbol>_<period>.DMZ".
std::string ArchiveFileName(const std::string& symbol, QN2::PeriodType period);

// Writes the records as the archive at `path`, replacing a file there only
// once the new archive is complete.
bool StoreBarsToZip(const std::string& path, const std::vector<QN2::QnCandleData>& records);
bool StoreBarsToZip(const std::string& path, const std::vector<QN2::QnTickData>& records);

// Reads exactly `count` records; false when the archive is missing, cannot
// be read with the password, is damaged or holds fewer records. An entry
// with more records gives the first `count`.
bool LoadBarsFromZip(const std::string& path, int count, std::vector<QN2::QnCandleData>& records);
bool LoadBarsFromZip(const std::string& path, int count, std::vector<QN2::QnTickData>& records);

}  // namespace QNDataManager
}  // namespace QuorvNet
