#pragma once
// The FX pairs the two loopback peers serve and the level each trades at:
// tradepeer streams its rates from these bids, and marketpeer's histories
// of the same pairs end at them, so the FX client's rates and
// OskavinPRO's charts show one market.
#include <cstdint>
#include <string_view>

namespace peerrates {

struct BaseRate {
  std::string_view pair;  // "USD/JPY"
  int decimals;
  int64_t bid;  // in units of the last decimal
};

inline constexpr BaseRate kBaseRates[] = {
    {"USD/JPY", 3, 156123}, {"EUR/JPY", 3, 163456}, {"GBP/JPY", 3, 196789},
    {"AUD/JPY", 3, 101234}, {"EUR/USD", 5, 104321}, {"GBP/USD", 5, 126543},
};

// The pair's base rate, by its name with or without the slash ("EURJPY");
// null for another symbol.
inline const BaseRate* BaseRateOf(std::string_view symbol) {
  for (const BaseRate& r : kBaseRates) {
    const bool slashed = symbol == r.pair;
    const bool plain = symbol.size() == 6 && symbol.substr(0, 3) == r.pair.substr(0, 3) &&
                       symbol.substr(3) == r.pair.substr(4);
    if (slashed || plain) return &r;
  }
  return nullptr;
}

}  // namespace peerrates
