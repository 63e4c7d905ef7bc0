#pragma once
// The expiry date lists of the order screens: the coming business days
// from the trade date on, as "YYYY/MM/DD" texts with "YYYYMMDD" values.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "scrorder/OrderExports.h"

namespace scrorder {

struct ExpiryDate {
  std::string text;   // "YYYY/MM/DD"
  std::string value;  // "YYYYMMDD"
};

// How many dates a list offers: a short week.
inline constexpr int kExpiryDays = 5;

// The `count` weekdays from the local date of `today` on: today itself when
// it is a weekday, then the weekdays after it.
std::vector<ExpiryDate> ExpiryDates(std::time_t today, int count = kExpiryDays);

}  // namespace scrorder

extern "C" {
// Fills an expiry date combo, when it is created, with the business days
// from the widgets' clock's today on and selects the first.
SCRORDER_EXPORT int OnCreateExpDates(IUXControl* combo);
// Writes the first of those days, "YYYY/MM/DD", into a good-till-date
// field when it is created.
SCRORDER_EXPORT int OnCreateExpDate(IUXControl* edit);
}
