#pragma once
// The automatic-trading screen's own session on tradepeer: its login
// (8610) and logout (8611), the order lines that tell what each order
// request carried, and the switches of its replies.
//
// Login request: the login prefix (138 bytes), the user id (9) at 138 and
// the password (17) at 147. Its reply: the prefix and a new trading
// session id (85) at 138; a refusal has error number 2001 and the server's
// text between "<MESSAGE>" and "</MESSAGE>" from offset 10. Logout
// request: the prefix and the trading session id (85) at 138; an empty
// reply. Lines: "ATLOGIN <user> ok|refused|empty|short", "ATLOGOUT
// known|unknown", and for each check 8171 and execution 8071
//   ORDERREQ <code> <symbol> <side> <open/close> <quantity> <session>
// where the session is "trading" (one this connection's trading login
// gave), "login" (the connection's own login) or "other"; ids never show.
//
// Switches: "set at_login ok|empty|short|refuse <text>" (empty: the
// session id left empty; short: the reply cut inside the id), "set
// order_hold 1|8171|8071|0" (the next 8171 or 8071 reply, or the next
// reply of the code named, is held until the "release" command).
#include <functional>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::autotrade {

constexpr int kLoginCode = 8610;
constexpr int kLogoutCode = 8611;

// Answers 8610 and 8611 of a connection logged in as `user`; false for
// other codes.
bool Answer(const void* client, int code, char cClass, const std::string& body, const std::string& user,
            const std::function<bool(const std::string&, const std::string&)>& knownAccount,
            const std::function<void(const std::string&)>& say, std::vector<PartReply>& parts);

// Whether the id is a trading session this connection's login gave.
bool IsSession(const void* client, const std::string& id);
void Forget(const void* client);

// The ORDERREQ line of an order request; empty for other codes.
std::string OrderLine(const void* client, int code, const std::string& body, const std::string& loginSession);

// "set <switch> ..." of this part; false for another switch.
bool SetSwitch(const std::vector<std::string>& words);

// True when the reply to this code is to be held (the hold is used up).
bool HoldsReply(int code);

}  // namespace tradepeer::autotrade
