#pragma once
// tradepeer's quotes of the client's rates service: the quote queries
// 2612, 2704, 2809 and 2904 of the four markets and their real-time
// registrations (7401, 7402, 7404, 7405, 7406; 7432, 7434, 7436; 7451,
// 7452, 7456; 7461, 7462, 7466), each released by its code + 500. Their
// requests are the service's 32-byte topic (market division, symbol code),
// which is how they are told from the order screens' 20-byte requests of
// the same codes. A query is answered with the symbol's quote record, a
// registration with its real-time record, each in the layout the client's
// data specs give (texts, prices in units of the last decimal; the 2809
// record begins with 4 reserved bytes). An unknown symbol is answered with
// error 150 and no body.
//
// "push rate <market> <code> <bid> <ask>" sets a symbol's quote and sends
// every registration of it its record; the switch quote_stream <n> sends n
// records a second over all registered symbols in turn (0 stops). Fault
// switches: quote_short <code|off> cuts the records of a code to half
// their length; quote_key <text|off> answers the quote queries under
// another topic; quote_unknown <on|off> answers them under code 2999.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::dde {

// The current rate of a symbol in units of its last decimal; false when
// the symbol is not traded.
using RateOf = std::function<bool(const std::string& symbol, int* decimals, int64_t* bid, int* spread)>;

bool Answer(const void* client, int code, int key, const std::string& body, const RateOf& rateOf,
            std::vector<PartReply>& replies);
// "push rate ...": false when the words are not one.
bool SetRate(const std::vector<std::string>& words, const RateOf& rateOf, std::string* symbol);
// The records of a symbol's registrations of one connection (all symbols
// when empty), with the registrations' keys in `keys`.
std::vector<PartReply> Pushes(const void* client, const std::string& symbol, const RateOf& rateOf,
                              std::vector<int>* keys);
// The next registered symbol of the stream, in turn ("" for none).
std::string NextStreamSymbol();
// quote_stream, quote_short, quote_key, quote_unknown; `push` is called
// with a symbol for each streamed record.
bool SetSwitch(const std::vector<std::string>& w, const std::function<void(const std::string&)>& push);
void Forget(const void* client);

}  // namespace tradepeer::dde
