// What the market-data peer's helper takes for a chart's request of a
// symbol's price: the symbol in the list of a snapshot request, alone or
// batched with others, and nothing else.
#include <gtest/gtest.h>

#include "qntest/MarketPeer.h"

namespace {

TEST(MarketPeerLines, ASnapshotRequestListingTheSymbolAsksItsPrice) {
  const struct {
    const char* line;
    bool asks;
  } cases[] = {
      {"RT< GPS 1 USDJPY", true},
      {"RT< GPS 2 USDJPY,USDJPY", true},
      {"RT< GPS 6 USDJPY,EURJPY,EURUSD,EURUSD,EURJPY,USDJPY", true},
      {"RT< GPS 2 EURJPY,USDJPY", true},
      {"RT< GPS 1 USDJPYX", false},
      {"RT< GPS 1 XUSDJPY", false},
      {"RT< GPS 2 EURJPY,EURUSD", false},
      {"RT< ADS 1 USDJPY", false},
      {"RT< GPS", false},
      {"RT> CPS USDJPY", false},
  };
  for (const auto& c : cases) EXPECT_EQ(qntest::MarketPeer::AsksSnapshotOf(c.line, "USDJPY"), c.asks) << c.line;
}

}  // namespace
