#pragma once
// The fields of a VMOTC single or OCO panel as the order object's _QWT
// methods take them, read once for the new order screen and for the
// settlement screen, which send the same legs by different methods.
#include <string>

#include "zb_eng/IUXControl.h"

namespace scrmarket {

// One order leg of a single panel ("cmbOdrTp", "odrSide", "opnClose", the
// price edits of its type, "ctlExp" and "gtdDate"); the texts a type does
// not carry are null.
struct SingleLeg {
  std::string type, side, openClose, price, trigger, adjust, tif, date;
  bool hasPrice = false, hasTrigger = false, hasAdjust = false, market = false;
  const char* Price() const { return hasPrice ? price.c_str() : nullptr; }
  const char* Trigger() const { return hasTrigger ? trigger.c_str() : nullptr; }
  const char* Adjust() const { return hasAdjust ? adjust.c_str() : nullptr; }
  // A market order gives no expiry date; the others an empty one unless
  // good till date.
  const char* Date() const { return market ? nullptr : date.c_str(); }
};
// False when a control, the expiry or its date is missing or the type is
// not one the panel sends.
bool ReadSingleLeg(IUXControl* panel, SingleLeg* leg);

// The limit and stop pair of an OCO panel ("odrSide", "opnClose",
// "edtPrcLmt", "edtPrcStp", "ctlExp", "gtdDate" for good till date).
struct OCOPair {
  std::string side, openClose, limit, stop, tif, date;
};
bool ReadOCOPair(IUXControl* panel, OCOPair* pair);

// The expiry date of a leg: the digits of its date control for a
// good-till-date time in force ("8"), else empty; false when the date
// control a good-till-date leg needs is missing.
bool ExpiryDate(IUXControl* panel, const std::string& tif, const char* dateName, std::string* date);

}  // namespace scrmarket
