#pragma once
// tradepeer's OTC market (division "2") for the two broker editions, OTC
// and VMOTC (the client of site code "7"): the symbols' master rows, the
// rate snapshot 2809 of the symbols of the request's 20-byte entries (a
// 32-bit count, 161-byte records from offset 5) and the rate record 2807, real-time registrations
// 7432, 7434 and 7436 (20-byte keys: division, symbol) released by 7932,
// 7934 and 7936, pushed with "push rates"; and the check flag the desk
// answers per check code ("order_flag <code> <char|off>": the soft-limit
// flag of the OTC checks, the warning code "1", "2", "3" of the VMOTC
// checks).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer_market2 {

// A symbol's current rate, in units of its last decimal; false when the
// symbol is not traded.
using RateOf = std::function<bool(const std::string& symbol, int* decimals, int64_t* bid, int* spread)>;

// A pair's swap of the day `date` (YYYYMMDD): what a bought and a sold
// position of 10,000 currency units earns in yen, in thousandths of a yen
// and always whole hundredths (the sold side pays a little more). The rate
// lists show the day's figure and the swap list one figure a day, so the
// two agree on every date.
void SwapPoints(const std::string& symbol, int32_t date, int64_t* buy, int64_t* sell);

// The master rows of market "2" (empty while the market is off); the VMOTC
// edition's rows of the exchange (division "1") after them.
std::string MasterRows(const std::vector<std::string>& symbols);

// True for the VMOTC edition, whose chart draws the exchange's pairs
// (division "1"): its logins on the OTC market get those rows too.
bool ChartsOnTheExchange();

// Answers the market's rate requests of one connection; false for another
// code or while the market is off.
bool Answer(const void* client, int code, const std::string& body, const RateOf& rateOf,
            std::vector<tradepeer::PartReply>& replies);

// The records "push rates" sends to a connection: each registration's
// current record under its registration code.
std::vector<tradepeer::PartReply> Pushes(const void* client, const RateOf& rateOf);

// The connection ended: its registrations go.
void Forget(const void* client);

// False for a check code the chosen edition does not offer (the VMOTC
// checks on the OTC edition, the OTC ones on the VMOTC edition).
bool Offered(int code);

// The flag to answer a check of `code` with, when a switch chose one.
bool FlagFor(int code, char* flag);

// "set market2 otc|vmotc|off", "set order_flag <code> <char|off>".
bool SetSwitch(const std::vector<std::string>& words);

}  // namespace tradepeer_market2
