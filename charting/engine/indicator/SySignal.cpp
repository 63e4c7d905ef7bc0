/*
 * Keeps the display settings of a signal's four kinds, converts them to and from text, and copies
 * whole signals. SignalProperty holds the arrow, tick and win/lose line values of one kind, while
 * SySignal adds an off flag and one check per kind to the indicator state. The SIGNAL value serves
 * as the array index, so it is range-checked before use: getters answer a bad kind with a fallback
 * and setters ignore it. Writing and reading share a fixed field order that must change on both
 * sides together.
 */
#include "SySignal.h"

#include "IndicatorImpl.h"
#include "QNUtility.h"

namespace QN2 {

namespace {

// The enum can be cast from any integer, so this guards the arrays of four.
bool IsKind(int kind) { return kind >= 0 && kind < 4; }

uint32_t KindColor(SIGNAL kind) {
  if (kind == SIG_BUYLONG) return 0xFF0000;
  if (kind == SIG_SELLSHORT) return 0x0000FF;
  return 0xFFFFFF;
}

}  // namespace

// Fields are copied by hand, so a new one has to be added here. SetSignalProperty depends on this
// operator to leave a stored entry's name in place.
SignalProperty& SignalProperty::operator=(const SignalProperty& other) {
  if (&other == this) return *this;
  // name is the key the property is saved under, arrowExtra the chart's
  // own setting: both belong to the entry, not to the value assigned.
  showName = other.showName;
  arrowType = other.arrowType;
  arrowColor = other.arrowColor;
  tickType = other.tickType;
  tickColor = other.tickColor;
  winLineShow = other.winLineShow;
  winLineStyle = other.winLineStyle;
  winLineColor = other.winLineColor;
  loseLineShow = other.loseLineShow;
  loseLineStyle = other.loseLineStyle;
  loseLineColor = other.loseLineColor;
  return *this;
}

// Leaves arrowExtra untouched. The name becomes empty until RestoreProp reads one.
void SignalProperty::Initialize(SIGNAL kind) {
  name.clear();
  showName = 1;
  arrowType = 3;
  arrowColor = KindColor(kind);
  tickType = 101;
  tickColor = KindColor(kind);
  winLineShow = 1;
  winLineStyle = 27;
  winLineColor = 0xFFFF00;
  loseLineShow = 1;
  loseLineStyle = 27;
  loseLineColor = 0x0000FF;
}

std::string SignalProperty::SerializeProp() const {
  // An arrowType of -1 marks a property with nothing to save.
  if (arrowType == -1) return std::string();
  const std::string values[] = {
      FormatString("%d", arrowType),  FormatString("%d", arrowExtra),    FormatColorCode(arrowColor),
      FormatString("%d", tickType),   FormatColorCode(tickColor),        FormatString("%d", winLineShow),
      FormatString("%d", winLineStyle), FormatColorCode(winLineColor),   FormatString("%d", loseLineShow),
      FormatString("%d", loseLineStyle), FormatColorCode(loseLineColor), FormatString("%d", showName),
  };
  // The leading comma makes an empty first position, which RestoreProp skips. An arrowType of 3
  // and an arrowExtra of 0 give a text starting ",3,0,".
  return "," + JoinStrings(std::vector<std::string>(std::begin(values), std::end(values)), ",");
}

void SignalProperty::RestoreProp(const std::string& text) {
  const std::vector<std::string> pieces = SplitString(text, "=");
  // Text without exactly one "=" is ignored and changes nothing.
  if (pieces.size() != 2) return;
  name = TrimString(pieces[0]);
  std::vector<std::string> values = SplitString(pieces[1], ",");
  TrimStrings(values);
  struct Field {
    int32_t* number;
    uint32_t* colour;
  };
  // The order must match the values in SerializeProp. Each entry sets exactly one of the two
  // pointers, which decides how its text is parsed.
  const Field fields[] = {
      {&arrowType, nullptr},    {&arrowExtra, nullptr},    {nullptr, &arrowColor},   {&tickType, nullptr},
      {nullptr, &tickColor},    {&winLineShow, nullptr},   {&winLineStyle, nullptr}, {nullptr, &winLineColor},
      {&loseLineShow, nullptr}, {&loseLineStyle, nullptr}, {nullptr, &loseLineColor}, {&showName, nullptr},
  };
  // Position 0 is the empty text before the first comma.
  for (size_t i = 0; i < std::size(fields) && i + 1 < values.size(); ++i) {
    const std::string& value = values[i + 1];
    // A blank position keeps the current value instead of becoming zero.
    if (value.empty()) continue;
    if (fields[i].number)
      *fields[i].number = ParseInt(value);
    else
      *fields[i].colour = ParseColorCode(value);
  }
}

SySignal::SySignal() = default;

// The base starts out fresh, and CopySignal then swaps in a copy of the other's state.
SySignal::SySignal(const SySignal& other) : Indicator() { CopySignal(other); }

SySignal& SySignal::operator=(const SySignal& other) {
  if (&other != this) CopySignal(other);
  return *this;
}

SySignal::~SySignal() = default;

// A full copy of the other's state without a formula: a signal's formula
// lives in its strategy.
void SySignal::CopySignal(const SySignal& other) {
  // The copy is complete before the old state is deleted, so a copy that throws leaves this signal
  // intact.
  auto* fresh = new IndicatorImpl(*other.impl_);
  delete impl_;
  impl_ = fresh;
  off_ = other.off_;
  for (int i = 0; i < 4; ++i) sigCheck_[i] = other.sigCheck_[i];
  // Hands the signal its own values, so the size check passes. The fresh state has no formula, so
  // no setup runs; listed parameters without a value get an empty one.
  SetParameterVec(GetParameterVec());
}

void SySignal::SetSigCheck(SIGNAL kind, bool on) {
  if (IsKind(kind)) sigCheck_[kind] = on;
}

bool SySignal::GetSigCheck(SIGNAL kind) const { return IsKind(kind) && sigCheck_[kind]; }

// Returns a copy, so changes must go back through SetSignalProperty. A signal without its four
// entries answers with the defaults of the kind.
SignalProperty SySignal::GetSignalProperty(SIGNAL kind) const {
  if (impl_->signalProps.size() == 4 && IsKind(kind)) return impl_->signalProps[kind];
  SignalProperty fresh;
  fresh.Initialize(kind);
  return fresh;
}

void SySignal::SetSignalProperty(SIGNAL kind, const SignalProperty& prop) {
  // Without stored entries the value is dropped; nothing is created for it.
  if (IsKind(kind) && static_cast<size_t>(kind) < impl_->signalProps.size()) impl_->signalProps[kind] = prop;
}

_SIGNAL_DISPLAY SySignal::GetSignalDisplay(SIGNAL kind) const {
  if (!IsKind(kind) || static_cast<size_t>(kind) >= impl_->signalProps.size()) return {14, 0, 1};
  const SignalProperty& prop = impl_->signalProps[kind];
  return {prop.arrowType, prop.arrowColor, prop.arrowExtra};
}

// Writes the off flag, then the checks in kind order: an active signal with kinds 0 and 2 checked
// gives "0,1,0,1,0".
std::string SySignal::SerializeExtProperties() const {
  return FormatString("%d,%d,%d,%d,%d", off_ ? 1 : 0, sigCheck_[0] ? 1 : 0, sigCheck_[1] ? 1 : 0,
                      sigCheck_[2] ? 1 : 0, sigCheck_[3] ? 1 : 0);
}

void SySignal::RestoreExtProperties(const std::string& text) {
  std::vector<std::string> values = SplitString(text, ",");
  TrimStrings(values);
  if (!values.empty()) off_ = ParseInt(values[0]) != 0;
  // Missing positions keep their state: "1,1" switches the signal off and checks kind 0, leaving
  // kinds 1 to 3 alone.
  for (size_t i = 0; i < 4 && i + 1 < values.size(); ++i) sigCheck_[i] = ParseInt(values[i + 1]) != 0;
}

}  // namespace QN2
