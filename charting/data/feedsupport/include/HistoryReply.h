#pragma once
// The one reader of the service's history answers ("HBD" bars, "HTD"
// ticks), shared by the feed and the query manager. It frames the answer
// (requester line, reply code, header fields, the pseudo-symbol test) and
// converts single rows; what a caller keeps, merges, pages or reverses is
// the caller's own rule.
//
// Answer text: the requester in 10 characters, "\n", then the body; the
// body's first line is the header "<code>,...", every further line a row.
#include <string>
#include <string_view>
#include <vector>

#include "OHLCData.h"

struct HistoryReply {
  std::string requester;            // the first line (10 characters as sent)
  std::string code;                 // characters 11-13 of the text
  std::vector<std::string> header;  // the body's first line split at ","
  // The six characters after the text's fifth "," are "900001" or
  // "900002": prices of the pseudo series are not divided.
  bool pseudo = false;
  std::vector<std::string_view> rows;  // every further line, into the text

  // Header field i, "" when the header is shorter.
  const std::string& Field(size_t i) const;
  bool IsBars() const { return code == "HBD"; }
  bool IsTicks() const { return code == "HTD"; }
};

// Reads the framing of an answer; rows point into `text`, which must
// outlive the reply. Rows and header stay empty unless the code is "HBD"
// or "HTD".
HistoryReply ReadHistoryReply(const std::string& text);

// The reply code of an answer text ("" when it is shorter).
std::string HistoryReplyCode(const std::string& text);

// Splits one row at ",", empty pieces kept.
std::vector<std::string> SplitHistoryRow(std::string_view row);

// 10 to the power of the decimal count (0 for a pseudo series).
double HistoryDivisor(bool pseudo, int decimals);

// One bar row of exactly 13 fields: time from fields 0 and 1 (Japan time),
// open, high, low, close from fields 6-9 divided by `divisor`, an open,
// high or low of -1 replaced by the close; volume from field 12 for data
// kinds "F" and "B", else from field 10 (-1: no value); open interest from
// field 11 (-1: no value). `extra` is field 10 for "F" and "B" (-1: no
// value) and 0 otherwise. False, and nothing written, for another field
// count or a close of -1.
bool ReadHistoryBar(const std::vector<std::string>& fields, const std::string& dataKind, double divisor,
                    QN2::QnCandleData& bar, double& extra);

// One tick row of exactly 5 fields: time from fields 0 and 1, price field 2
// divided by `divisor`, extra value field 3 and volume field 4 (-1 of
// either: no value); trade date 0. False for another field count or a
// price of -1.
bool ReadHistoryTick(const std::vector<std::string>& fields, double divisor, QN2::QnTickData& tick, double& extra);
