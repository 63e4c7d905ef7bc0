// The derived columns of the rate list's records (scrboard/RateList.h):
// numbers and display texts made from the rows' scaled integers.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "scrboard/RateList.h"
#include "scrboard/RatePanel.h"
#include "zb_utl/ZBNumber.h"

namespace {

constexpr size_t kWork = 200;  // the work buffers of the price texts

// The text columns of a record made from one scaled source each.
struct Derived {
  // Column numbers within the record: source holds a 64-bit scaled integer, number receives it as
  // a double, and text receives the display form.
  LONG source, number, text;
  // Set where a zero source goes through SetZeroPrice; column 29 leaves it unset, so its zero is
  // formatted like any other value.
  bool zeroDashes;
};
constexpr Derived kDerived[] = {{9, 19, 25, true},  {11, 20, 26, true}, {3, 15, 21, true}, {6, 16, 22, true},
                                {7, 17, 23, true},  {8, 18, 24, true},  {29, 30, 31, false}};

}  // namespace

namespace scrboard {

// Works in place: field hands out pointers into the record, and results are written through them.
// Sources (2 to 4, 6 to 9, 11, 27 to 29) and results (15 to 26, 30 to 33) do not overlap, so a
// repeated call gives the same row. Sources must be stored first, as ApplyRate does.
void RecalcRateRow(const FieldOf& field) {
  auto bytes = [&](LONG column, LONG* length) {
    unsigned char* data = nullptr;
    *length = 0;
    return field(column, &data, length) && data && *length > 0 ? data : nullptr;
  };
  LONG length = 0;
  // The first byte of column 2 is the number of decimals as a digit: '3' gives divisor 1000, so
  // 150123 becomes 150.123. Anything but a digit counts as 0 decimals.
  const unsigned char* digits = bytes(2, &length);
  const int decimals = digits && digits[0] >= '0' && digits[0] <= '9' ? digits[0] - '0' : 0;
  double divisor = 1.0;
  for (int i = 0; i < decimals; ++i) divisor *= 10.0;
  auto integer = [&](LONG column) {
    LONG n = 0;
    int64_t value = 0;
    // A missing field or one under 8 bytes reads as 0; memcpy avoids relying on the field's
    // alignment.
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
      // Clearing the whole field first keeps the tail of a longer old text from showing. A text
      // that fills the field is cut there and has no terminating zero.
      std::memset(at, 0, static_cast<size_t>(n));
      std::memcpy(at, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(n)));
    }
  };
  for (const Derived& d : kDerived) {
    const int64_t value = integer(d.source);
    putNumber(d.number, d.source == 3 && value == 0 ? 0.0 : static_cast<double>(value) / divisor);
    LONG n = 0;
    // The number is already stored, so a record without the text column still gets it.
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
      // The change comes from column 4 and always carries a sign: -45 at 3 decimals gives -0.045.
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
  // These counters are 32-bit and unscaled, unlike the prices.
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

namespace {

// The text as a signed 64-bit integer: digits with an optional sign and
// nothing else, inside the range.
bool WholeNumber(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (at == text.size()) return false;
  for (size_t i = at; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  *value = parsed;
  return true;
}

}  // namespace

// A run of separators counts as one: "5 x 3" with " x" gives 5 and 3, and text after the second
// number is ignored. On false the outputs are untouched, so callers set their own default.
bool ParseLayout(const std::string& text, const char* separators, int* rows, int* columns) {
  // Split at any of the separator characters, as the layout texts are read.
  int numbers[2] = {0, 0};
  size_t found = 0, at = 0;
  while (found < 2 && at < text.size()) {
    const size_t start = text.find_first_not_of(separators, at);
    if (start == std::string::npos) break;
    const size_t end = text.find_first_of(separators, start);
    numbers[found++] = std::atoi(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
    at = end == std::string::npos ? text.size() : end;
  }
  if (numbers[0] < 1 || numbers[1] < 1) return false;
  *rows = numbers[0];
  *columns = numbers[1];
  return true;
}

// On false, shown keeps its old text. The plus mark is added to positive values only, never to
// zero.
bool PanelPriceText(const std::string& integer, int decimals, bool plusMark, std::string* shown) {
  int64_t value = 0;
  if (!WholeNumber(integer, &value)) return false;
  char work[kWork] = {};
  SetDotPoint(work, value, std::clamp(decimals, 0, 100));
  *shown = plusMark && work[0] != '-' && value != 0 ? std::string("+") + work : std::string(work);
  return true;
}

// Buy minus sell, empty if either side is missing, "0" or not a whole number: 150125 and 150120
// differ by 5, shown as 0.5.
std::string SpreadText(const std::string& buy, const std::string& sell) {
  if (buy.empty() || sell.empty() || buy == "0" || sell == "0") return {};
  int64_t b = 0, s = 0, spread = 0;
  if (!WholeNumber(buy, &b) || !WholeNumber(sell, &s) || __builtin_sub_overflow(b, s, &spread)) return {};
  // In pips, as the order screens and the broker's board show it.
  char work[100];
  std::snprintf(work, sizeof work, "%.1f", static_cast<double>(spread) / 10.0);
  return work;
}

}  // namespace scrboard
