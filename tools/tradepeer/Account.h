#pragma once
// tradepeer's account desk for the broker editions: the account inquiry
// 8550 and the money transfers out of (withdrawal) and into (deposit) the
// trading account. A transfer is asked for first (8551 withdrawal, 8553
// deposit): the desk checks the amount and answers a confirmation with a
// transfer number; the transfer itself (8552, 8554) names that number and
// the amount and is booked once: the same number again is answered as
// booked without moving the balance a second time, an unknown one or
// another amount is refused.
//
// Records (text, zero-padded, after the request's 138-byte header):
// - 8550 reply: account (12) at 138, balance (15) at 150, retention margin
//   rate (10) at 165, real leverage (10) at 175, transferable amount (15)
//   at 185, status (20) at 200, margin shortfall (15) at 230: negative when
//   the balance is below the margin kept ("証拠金不足"), else 0.
// - 8551 and 8553 requests: the amount (15) at 138, digits only. Replies:
//   the transfer number (20) at 138, the paying side (30) at 158, the
//   receiving side (30) at 188, the amount (20) at 218.
// - 8552 and 8554 requests: the transfer number (20) at 138, the amount
//   (15) at 158. Replies: the transfer number at 138, the new balance (15)
//   at 158.
// Refusals carry error 2001 and a <MESSAGE> text.
#include <functional>
#include <string>
#include <vector>

#include "Orders.h"

namespace tradepeer_account {

// True when the code is the desk's; answered (or dropped, by the order
// switches order_drop_before / order_drop_after of its code) then.
bool Handle(int code, int key, const std::string& body, const tradepeer_orders::Login& login,
            const tradepeer_orders::Io& io);

// "dump account": "ACCOUNT <user> <balance> <transfers booked>" per
// account; false for another command.
bool Dump(const std::vector<std::string>& words, const std::function<void(const std::string&)>& say);

// "set account_balance <user> <yen>"; false for another switch.
bool SetSwitch(const std::vector<std::string>& words);

}  // namespace tradepeer_account
