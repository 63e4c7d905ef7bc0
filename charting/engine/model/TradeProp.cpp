/*
 * Holds a set of trading settings with fixed defaults and turns them into one comma-separated line
 * and back. One table of member pointers drives both directions, so writing and reading visit the
 * values in the same order, with the sound path last. The user strings sit beside these values in
 * a map and are not part of the saved text.
 */
#include "TradeProp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "QNUtility.h"

namespace QN2 {

namespace {

// The 24 table rows plus the sound path, which is handled apart because it is a character array.
constexpr size_t kValueCount = 25;

// One saved value: an integer or a number member of the text, in text order.
struct Slot {
  // Exactly one of the two pointers is set in a row; both loops test the integer one and take the
  // other when it is null.
  int32_t TradeProp::*integer;
  double TradeProp::*number;
};

// The row order is the text format: moving or inserting a row makes saved text load into the wrong
// members. The eighth piece, for example, is read as the commission.
const Slot kSlots[kValueCount - 1] = {
    {&TradeProp::allowPyramiding, nullptr},
    {&TradeProp::maxEntries, nullptr},
    {&TradeProp::pyramidMode, nullptr},
    {&TradeProp::analysisMode, nullptr},
    {&TradeProp::analysisResolution, nullptr},
    {&TradeProp::analysisMinutes, nullptr},
    {&TradeProp::maxBarsBack, nullptr},
    {nullptr, &TradeProp::commission},
    {&TradeProp::commissionUnit, nullptr},
    {nullptr, &TradeProp::slippageAmount},
    {&TradeProp::slippageUnit, nullptr},
    {nullptr, &TradeProp::initialCapital},
    {nullptr, &TradeProp::interestRate},
    {&TradeProp::sizeMode, nullptr},
    {&TradeProp::quantity, nullptr},
    {nullptr, &TradeProp::amount},
    {&TradeProp::decimalsOptimisation, nullptr},
    {&TradeProp::decimalsProfit, nullptr},
    {nullptr, &TradeProp::bigPointValue},
    {&TradeProp::alertOrder, nullptr},
    {nullptr, &TradeProp::marginAmount},
    {&TradeProp::decimalsPrice, nullptr},
    {&TradeProp::decimalsValue, nullptr},
    {&TradeProp::soundOn, nullptr},
};

}  // namespace

TradeProp::TradeProp() { Initialize(); }

TradeProp::TradeProp(const TradeProp& other) = default;

TradeProp& TradeProp::operator=(const TradeProp& other) = default;

TradeProp::~TradeProp() = default;

void TradeProp::Initialize() {
  allowPyramiding = 0;
  maxEntries = 50;
  pyramidMode = 0;
  analysisMode = 0;
  analysisResolution = 0;
  analysisMinutes = 0;
  maxBarsBack = 50;
  marginAmount = 0;
  commission = 0;
  commissionUnit = 0;
  slippageAmount = 0;
  slippageUnit = 0;
  initialCapital = 10000000;
  interestRate = 2;
  sizeMode = 0;
  quantity = 1;
  amount = 0;
  decimalsOptimisation = 2;
  decimalsProfit = 2;
  decimalsPrice = 2;
  decimalsValue = 2;
  bigPointValue = 1;
  alertOrder = 0;
  soundOn = 0;
}

void TradeProp::SetUserString(const std::string& key, const std::string& value) { userStrings[key] = value; }

const std::string& TradeProp::GetUserString(const std::string& key) const {
  // Static, so that the returned reference stays valid when the key is not found.
  static const std::string empty;
  auto it = userStrings.find(key);
  return it == userStrings.end() ? empty : it->second;
}

std::string TradeProp::SerializeProp() const {
  // Numbers go out as a default stream writes them: six significant digits.
  std::ostringstream out;
  for (const Slot& slot : kSlots) {
    if (slot.integer)
      out << this->*slot.integer;
    else
      out << this->*slot.number;
    out << ',';
  }
  // strnlen keeps the read inside the field even when it holds no terminator.
  out << std::string(soundFile, strnlen(soundFile, kSoundFileSize));
  return out.str();
}

void TradeProp::RestoreProp(const std::string& text) {
  std::vector<std::string> pieces = SplitString(text, ",");
  TrimStrings(pieces);
  // Brings the list to exactly 25 pieces: extra ones are dropped, and missing ones read as 0, not
  // as the defaults of Initialize.
  pieces.resize(kValueCount, "0");
  for (size_t i = 0; i < kValueCount - 1; ++i) {
    if (kSlots[i].integer)
      this->*kSlots[i].integer = ParseInt(pieces[i]);
    else
      this->*kSlots[i].number = std::atof(pieces[i].c_str());
  }
  // The field holds 99 characters; a longer path is cut there.
  const std::string& path = pieces[kValueCount - 1];
  size_t n = std::min(path.size(), static_cast<size_t>(kSoundFileSize - 1));
  std::memcpy(soundFile, path.data(), n);
  soundFile[n] = '\0';
}

}  // namespace QN2
