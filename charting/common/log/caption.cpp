/*
 * Builds the captions of price series from name endings, period types and message texts.
 * PairCaption takes its side from PriceSideKey, and SeriesCaption adds an interval text that the
 * caller supplies, such as one from IntervalText.
 */
#include "QNCaption.h"

#include "QNLog.h"

namespace qncaption {

const char* PriceSideKey(const std::string& name, const char* otherwise) {
  static const std::pair<const char*, const char*> kSides[] = {
      {"_S", "MCTT_ASK"}, {"_B", "MCTT_BID"}, {"_M", "MCTT_MID"}};
  // Without this check, size() - 2 would wrap around for a shorter name and compare would throw.
  if (name.size() >= 2)
    for (const auto& [suffix, key] : kSides)
      if (name.compare(name.size() - 2, 2, suffix) == 0) return key;
  return otherwise;
}

std::string PairCaption(const std::string& name) {
  const std::string stem = name.size() >= 2 ? name.substr(0, name.size() - 2) : std::string();
  return stem + " " + FGetIdMsg(PriceSideKey(name, "MCTT_MID"));
}

std::string IntervalText(int periodType, int count, const char* minuteKey) {
  static const char* const kPlain[] = {"MCTT_DAT_YEARLY", "MCTT_DAT_MONTHLY", "MCTT_DAT_WEEKLY", "MCTT_DAT_DAILY"};
  if (periodType >= 0 && periodType <= 3) return FGetIdMsg(kPlain[periodType]);
  // Only these types carry a count: type 5 with count 10 gives "10" and the tick text.
  const char* unit = periodType == 4   ? minuteKey
                     : periodType == 5 ? "MCTT_DAT_TICK"
                     : periodType == 6 ? "MCTT_DAT_SECOND"
                                       : nullptr;
  return unit ? std::to_string(count) + FGetIdMsg(unit) : std::string();
}

std::string SeriesCaption(const std::string& name, const std::string& interval) {
  return PairCaption(name) + " - " + interval;
}

}  // namespace qncaption
