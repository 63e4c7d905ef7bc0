#pragma once
// The version update's pure steps: the version list text, the download
// decision, the path rules and the updater's command line.
#include <cstdint>
#include <string>
#include <vector>

namespace zb_cim::update {

constexpr size_t kMaxListBytes = 102400;
constexpr size_t kMaxToken = 259;

// One record of the version list.
struct VerRecord {
  int install = 0;         // 1: staged for the updater ("T" in any case)
  int64_t size = 0;
  int64_t time = 0;        // the listed local time, seconds since 1970
  std::string folder;      // the local path up to its last '\', or empty
  std::string localPath;   // the listed path with every '/' turned into '\'
  std::string listedPath;  // as listed; named in the file request
  std::string digest;      // the sixth field: SHA-256, 64 hex digits (may be missing)
};

enum class ParseResult { kRecords, kNoRecord, kTooLong, kLongToken };

// Reads the list text: comments "//" and "#" to the line end and "/* */"
// across lines; data lines of "|"-closed fields (flag, date, time, path,
// size and the digest). A line without its fifth field yields nothing.
ParseResult ParseVerList(const std::string& text, std::vector<VerRecord>& records);

// Why a record cannot be taken: "" when it can. The path must stay below
// the client folder (no absolute path, drive, ".." component or empty
// component); the digest must be 64 hex digits; the size not negative.
std::string RefuseRecord(const VerRecord& record);

// Whether the file <clientFolder><localPath> must be fetched: missing, of
// another size, or of a modification time more than 10 s from the list's.
bool NeedsDownload(const VerRecord& record, const std::string& clientFolder);

// "T"/"F" | date | time | local path | size | as the list files hold it.
std::string ListFileLine(const VerRecord& record);

// "|<download folder>|<client executable>|<login id>||".
std::string UpdaterCommandLine(const std::string& downloadFolder, const std::string& clientExecutable,
                               const std::string& loginId);

}  // namespace zb_cim::update
