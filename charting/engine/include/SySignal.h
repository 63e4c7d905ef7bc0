#pragma once
// One signal of a strategy: an indicator over a signal formula row ("lsi",
// "usi" or "msi") with an on/off switch and one switch per order kind. It
// has no formula of its own; the strategy's formula runs all its signals.
// Each order kind has a display property (arrow, tick mark, trade lines),
// saved in the row's property column under "SIGNAL_<name>".
#include <cstdint>
#include <string>

#include "Indicator.h"

namespace QN2 {

class Strategy;

// Order kinds of a signal, numbered like the formula API's order types.
enum SIGNAL { SIG_BUYLONG = 0, SIG_EXITLONG = 1, SIG_SELLSHORT = 2, SIG_EXITSHORT = 3 };

struct _SIGNAL_DISPLAY {
  int32_t arrowType;
  uint32_t arrowColor;
  int32_t arrowExtra;
};

struct _SIGNAL_TICK {
  int32_t tickType;
  uint32_t tickColor;
};

struct _TRADE_LINE {
  int32_t show;
  int32_t style;
  uint32_t color;
};

class SignalProperty {
 public:
  SignalProperty() = default;
  SignalProperty(const SignalProperty& other) = default;
  ~SignalProperty() = default;
  // Copies every member except name and arrowExtra.
  SignalProperty& operator=(const SignalProperty& other);

  // Defaults of the kind; arrowExtra is left as it is.
  void Initialize(SIGNAL kind);
  // ",arrowType,arrowExtra,arrowColor,...,showName"; "" when arrowType is -1.
  std::string SerializeProp() const;
  // Reads "name=values"; a text without exactly one "=" changes nothing. A
  // bad colour throws QN2Error "Invalid color code[...]".
  void RestoreProp(const std::string& text);

  std::string name;
  // A default-constructed property holds the defaults of kind 0 and no
  // arrow extra, so that every member has a defined value.
  int32_t showName = 1;
  int32_t arrowType = 3;
  uint32_t arrowColor = 0xFF0000;
  int32_t arrowExtra = 0;
  int32_t tickType = 101;
  uint32_t tickColor = 0xFF0000;
  int32_t winLineShow = 1;
  int32_t winLineStyle = 27;
  uint32_t winLineColor = 0xFFFF00;
  int32_t loseLineShow = 1;
  int32_t loseLineStyle = 27;
  uint32_t loseLineColor = 0x0000FF;
};

class SySignal : public Indicator {
 public:
  SySignal& operator=(const SySignal& other);
  ~SySignal() override;

  void SetOff(bool off) { off_ = off; }
  bool GetOff() const { return off_; }
  // Kinds outside 0..3 read false and are not stored.
  void SetSigCheck(SIGNAL kind, bool on);
  bool GetSigCheck(SIGNAL kind) const;

  SignalProperty GetSignalProperty(SIGNAL kind) const;
  void SetSignalProperty(SIGNAL kind, const SignalProperty& prop);
  _SIGNAL_DISPLAY GetSignalDisplay(SIGNAL kind) const;

  // "off,buyLong,exitLong,sellShort,exitShort" as digits 0 and 1.
  std::string SerializeExtProperties() const;
  // Missing values leave their switch as it is.
  void RestoreExtProperties(const std::string& text);

 protected:
  friend class Strategy;
  SySignal();
  SySignal(const SySignal& other);

 private:
  void CopySignal(const SySignal& other);
  bool off_ = false;
  bool sigCheck_[4] = {true, true, true, true};
};

}  // namespace QN2
