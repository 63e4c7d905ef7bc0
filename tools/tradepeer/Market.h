#pragma once
// tradepeer's market desk: the available-quantity inquiry 8200 and the
// rate stream, which pushes the next rates at a steady pace for a client
// that is watched rather than tested (tests push each rate themselves).
#include <functional>
#include <string>
#include <vector>

#include "Orders.h"
#include "PeerParts.h"

namespace tradepeer::market {

// 8200: the order header of the login (user at 0, session at 53) and the
// symbol code (10 bytes at 138) are answered with the symbol and the
// quantity the account may still order, as text (10 + 15 bytes); a record
// of another login, a short one or an unknown symbol is refused with a
// text. False for another code.
bool Answer(int code, const std::string& body, const tradepeer_orders::Login& login,
            const std::function<bool(const std::string& symbol)>& known, std::vector<PartReply>& parts);

// "set rate_stream <ms>": from now on `push` runs every ms milliseconds on a
// thread of its own; 0 stops it (returning once no push is under way).
// False for another switch.
bool SetSwitch(const std::vector<std::string>& words, const std::function<void()>& push);

}  // namespace tradepeer::market
