#pragma once
// tradepeer's real-time feed of the FX chart: registrations by the 20-byte
// symbol key (exchange digit, symbol) under 7401, 7402, 7404, 7405, 7454,
// 7461, 7462, 7464 and 221, each released by its code + 500. A
// registration is answered with the symbol's current record; "push rates"
// (and the rate stream) sends every registration's record under its code.
// The records are the rate layouts (the 40-byte last-price record for
// 7401 and 7461, the 140-byte rate record for the others) with the date
// (int32 YYYYMMDD) and time (int32 HHMMSS) of the peer's clock appended;
// their first byte is the exchange digit of the registration's key.
#include <functional>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::chartrt {

// The rate record of `layout` (7461 or 7462) for a symbol; empty when the
// symbol is not traded.
using RecordOf = std::function<std::string(int layout, const std::string& symbol)>;

// Answers a chart registration or release of one connection; false for
// another code.
bool Answer(const void* client, int code, const std::string& body, const RecordOf& recordOf,
            std::vector<PartReply>& replies);
// The records "push rates" sends to a connection.
std::vector<PartReply> Pushes(const void* client, const RecordOf& recordOf);
// The connection ended: its registrations go.
void Forget(const void* client);

}  // namespace tradepeer::chartrt
