#pragma once
// The texts that name a price series to the user: its pair with the price
// side ("EUR/JPY Mid") and its bar interval ("5分"), both from message
// texts looked up with FGetIdMsg.
#include <string>

namespace qncaption {

// The message key of the price side that a series name's last two
// characters name: "_S" "MCTT_ASK", "_B" "MCTT_BID", "_M" "MCTT_MID";
// `otherwise` for any other ending (or a name shorter than two characters).
const char* PriceSideKey(const std::string& name, const char* otherwise);

// The pair and side as the chart windows show them: the name less its last
// two characters whatever they are, a blank, and the side's text ("Mid"
// unless the name ends in "_S" or "_B"). Names of two characters or fewer
// give the blank and the side's text alone.
std::string PairCaption(const std::string& name);

// The bar interval: year, month, week and day show their word alone
// ("MCTT_DAT_YEARLY" ... "MCTT_DAT_DAILY"); minute, tick and second bars the
// count followed by the text of `minuteKey`, "MCTT_DAT_TICK" or
// "MCTT_DAT_SECOND"; other period types the empty text.
std::string IntervalText(int periodType, int count, const char* minuteKey = "MCTT_DAT_MINUTE");

// "EUR/JPY Mid - 日足": the pair caption of `name`, " - " and `interval`.
std::string SeriesCaption(const std::string& name, const std::string& interval);

}  // namespace qncaption
