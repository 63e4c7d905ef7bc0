// The expiry date combos of the new order and settlement screens are filled
// when they are created, and the date fields of the VMOTC screens start at
// the first of those days, so that a good-till-date order never offers a day
// already past. The days are the weekdays from today on; today comes from
// the widgets' clock, which tests set.
#include "scrorder/ExpiryDates.h"

#include <chrono>
#include <cstdio>

#include "zb_ctl/DateWidgets.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtls.h"
#include "zb_utl/ZBNumber.h"

namespace scrorder {

std::vector<ExpiryDate> ExpiryDates(std::time_t today, int count) {
  using namespace std::chrono;
  // Today as the broker's trading calendar counts it.
  const std::tm local = TradingTime(today);
  sys_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
               std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  std::vector<ExpiryDate> dates;
  for (; static_cast<int>(dates.size()) < count; day += days{1}) {
    const weekday wd{day};
    if (wd == Saturday || wd == Sunday) continue;
    const year_month_day ymd{day};
    const int y = static_cast<int>(ymd.year());
    const unsigned m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
    char text[16], value[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", y, m, d);
    std::snprintf(value, sizeof value, "%04d%02u%02u", y, m, d);
    dates.push_back({text, value});
  }
  return dates;
}

}  // namespace scrorder

SCRORDER_EXPORT int OnCreateExpDates(IUXControl* combo) {
  zb_ctl::Held<IUXCtlCombo> list;
  if (!combo || combo->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&list)) != S_OK || !list) return 0;
  list->RemoveAll();
  for (const scrorder::ExpiryDate& date : scrorder::ExpiryDates(zb_ctl::Now())) {
    BSTR text = SysAllocStringSjis(date.text);
    BSTR value = SysAllocStringSjis(date.value);
    list->AddItem(text, value);
    SysFreeString(text);
    SysFreeString(value);
  }
  list->put_Selected(0);
  return 1;
}

SCRORDER_EXPORT int OnCreateExpDate(IUXControl* edit) {
  if (!edit) return 0;
  const std::vector<scrorder::ExpiryDate> dates = scrorder::ExpiryDates(zb_ctl::Now(), 1);
  BSTR text = SysAllocStringSjis(dates.front().text);
  edit->put_Value(text);
  SysFreeString(text);
  return 1;
}
