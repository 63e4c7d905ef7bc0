#pragma once
// Settings under which a strategy is back-tested and traded: pyramiding,
// bars referenced, costs, capital, order size, report decimals, big point
// value and the alert, sound and mail options. Saved as a text of 25 values
// joined by ",".
#include <cstdint>
#include <map>
#include <string>

namespace QN2 {

class TradeProp {
 public:
  TradeProp();
  TradeProp(const TradeProp& other);
  TradeProp& operator=(const TradeProp& other);
  virtual ~TradeProp();

  // Sets every saved member to its default; tradeUnit, soundFile, sendMail
  // and the user strings stay.
  void Initialize();

  double commision() const { return commission; }
  double margin() const { return marginAmount; }
  double slippage() const { return slippageAmount; }

  void SetUserString(const std::string& key, const std::string& value);
  // The stored value, or a shared empty text when the key was never set.
  const std::string& GetUserString(const std::string& key) const;

  std::string SerializeProp() const;
  // Reads the 25 values; missing values read as 0, extra ones are dropped.
  void RestoreProp(const std::string& text);

  static constexpr int kSoundFileSize = 100;

  int32_t allowPyramiding = 0;
  int32_t maxEntries = 50;
  int32_t pyramidMode = 0;
  int32_t analysisMode = 0;
  int32_t analysisResolution = 0;
  int32_t analysisMinutes = 0;
  int32_t maxBarsBack = 50;
  double marginAmount = 0;  // "margin": the accessor margin() carries the name
  double commission = 0;
  int32_t commissionUnit = 0;  // 0 per trade, 1 per contract
  double slippageAmount = 0;   // "slippage": the accessor slippage() carries the name
  int32_t slippageUnit = 0;
  double initialCapital = 10000000;
  double interestRate = 2;
  int32_t sizeMode = 0;  // 0 by quantity, 1 by money amount
  int32_t quantity = 1;
  int32_t tradeUnit = 1;
  double amount = 0;
  int32_t decimalsOptimisation = 2;
  int32_t decimalsProfit = 2;
  int32_t decimalsPrice = 2;
  int32_t decimalsValue = 2;
  double bigPointValue = 1;
  int32_t alertOrder = 0;
  int32_t soundOn = 0;
  char soundFile[kSoundFileSize] = {};  // zero-terminated, at most 99 characters
  int32_t sendMail = 0;
  std::map<std::string, std::string> userStrings;
};

}  // namespace QN2
