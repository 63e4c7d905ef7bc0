// The derived columns of the rate list's records (scrboard/RateList.h):
// numbers and display texts made from the rows' scaled integers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "scrboard/RateList.h"
#include "zb_utl/ZBNumber.h"

namespace {

constexpr size_t kWork = 200;  // the work buffers of the price texts

// The text columns of a record made from one scaled source each.
struct Derived {
  LONG source, number, text;
  bool zeroDashes;
};
constexpr Derived kDerived[] = {{9, 19, 25, true},  {11, 20, 26, true}, {3, 15, 21, true}, {6, 16, 22, true},
                                {7, 17, 23, true},  {8, 18, 24, true},  {29, 30, 31, false}};

}  // namespace

namespace scrboard {

void RecalcRateRow(const FieldOf& field) {
  auto bytes = [&](LONG column, LONG* length) {
    unsigned char* data = nullptr;
    *length = 0;
    return field(column, &data, length) && data && *length > 0 ? data : nullptr;
  };
  LONG length = 0;
  const unsigned char* digits = bytes(2, &length);
  const int decimals = digits && digits[0] >= '0' && digits[0] <= '9' ? digits[0] - '0' : 0;
  double divisor = 1.0;
  for (int i = 0; i < decimals; ++i) divisor *= 10.0;
  auto integer = [&](LONG column) {
    LONG n = 0;
    int64_t value = 0;
    if (const unsigned char* at = bytes(column, &n); at && n >= 8) std::memcpy(&value, at, sizeof value);
    return value;
  };
  auto putNumber = [&](LONG column, double value) {
    LONG n = 0;
    if (unsigned char* at = const_cast<unsigned char*>(bytes(column, &n)); at && n >= 8)
      std::memcpy(at, &value, sizeof value);
  };
  auto putText = [&](LONG column, const std::string& text) {
    LONG n = 0;
    if (unsigned char* at = const_cast<unsigned char*>(bytes(column, &n))) {
      std::memset(at, 0, static_cast<size_t>(n));
      std::memcpy(at, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(n)));
    }
  };
  for (const Derived& d : kDerived) {
    const int64_t value = integer(d.source);
    putNumber(d.number, d.source == 3 && value == 0 ? 0.0 : static_cast<double>(value) / divisor);
    LONG n = 0;
    if (!bytes(d.text, &n)) continue;
    char work[kWork] = {};
    if (d.source == 3) {
      if (value == 0) {
        putText(d.text, "--");
        continue;
      }
      char change[kWork] = {};
      char joined[2 * kWork + 8] = {};
      SetDotPoint(work, value, decimals);
      std::snprintf(change, sizeof change, "%+0.*f", decimals, static_cast<double>(integer(4)) / divisor);
      std::snprintf(joined, sizeof joined, "%s ( %s )", work, change);
      putText(d.text, joined);
    } else if (d.zeroDashes) {
      SetZeroPrice(work, value, decimals, static_cast<int>(std::min<LONG>(n, kWork - 1)));
      putText(d.text, work);
    } else {
      SetDotPoint(work, value, decimals);
      putText(d.text, work);
    }
  }
  for (const auto& [counter, text] : {std::pair<LONG, LONG>{27, 32}, {28, 33}}) {
    LONG n = 0;
    int32_t value = 0;
    if (const unsigned char* at = bytes(counter, &n); at && n >= 4) std::memcpy(&value, at, sizeof value);
    putText(text, value == 0 ? std::string("--") : std::to_string(value));
  }
}

void RecalcRateRow(IUXDataRecordset* records, LONG row) {
  if (!records) return;
  RecalcRateRow([&](LONG column, unsigned char** data, LONG* length) {
    return records->GetData(row, column, data, length) == S_OK;
  });
}

}  // namespace scrboard
