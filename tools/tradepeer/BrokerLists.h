#pragma once
// tradepeer's order list queries of the OTC market's two broker editions,
// answered from the book (Book.h); the OTC edition's list 8603 is the FX
// chart's order list (Lists.h). The OTC edition's amend detail 8661,
// cancel check 8761 and detail 8382 and the VMOTC edition's list 8805 and
// detail pane 8813 carry the records of the exchange lists (Lists.h:
// 8461, 8561, 8362, 8361) under their own codes, the detail's records
// padded to 431 bytes and the amend detail's quantity in trade units. The
// VMOTC amend detail 8816 answers the order of up to three legs in
// 275-byte leg blocks from 158 (adjustment +0, side +20, expiry date +25,
// open/close +75, expiry kind +95, order number +115, method +135, price
// +155, quantity +175, status +185, type +205, trigger price +235) after
// the market (138) and the symbol's number (148); the VMOTC cancel check
// 8817 answers its count (4 digits) at 138 and 368-byte records from 142
// (see CancelCheckRecord) with the pair's code at 338; the VMOTC detail
// 8812 answers the numbers of the order's further legs at 138 and 158.
#include <string>
#include <vector>

#include "Lists.h"

namespace tradepeer_brokerlists {

// True when the code is one of these lists'; the request has been answered
// (or dropped) then.
bool Handle(int code, int key, const std::string& body, const tradepeer_orders::Login& login,
            const tradepeer_lists::Market& market, const tradepeer_orders::Io& io);

// "set book_market <division>": the orders and positions the book holds
// move to that market division (a seeded book is the exchange's, "3");
// orders and positions moved to the OTC market ("2") hold their quantity
// in currency.
bool SetSwitch(const std::vector<std::string>& words);

}  // namespace tradepeer_brokerlists
