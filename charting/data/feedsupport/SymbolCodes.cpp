// Futures and option codes, month letters and the service's Japan time.
// The parsers follow the selection rule of a longest match from the first
// character, with the longest root the rest of the pattern allows.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "FeedSupport.h"
#include "hvcomm/Transport.h"

namespace {

constexpr char kMonthLetters[] = "FGHJKMNQUVXZ";

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsMonthLetter(char c) { return c != '\0' && std::strchr(kMonthLetters, c) != nullptr; }
// Two digits and a month letter at position i.
bool YearAndLetterAt(const std::string& code, size_t i) {
  return i + 3 <= code.size() && IsDigitChar(code[i]) && IsDigitChar(code[i + 1]) && IsMonthLetter(code[i + 2]);
}

}  // namespace

bool ParseFuturesCode(const std::string& code, std::string& root, std::string& year, std::string& letter) {
  // The pattern ends at the end of the code or before a line break; the
  // longest such match wins.
  for (size_t end = code.size() + 1; end-- > 0;) {
    if (end != code.size() && code[end] != '\n') continue;
    if (end < 3 || !YearAndLetterAt(code, end - 3)) continue;
    root = code.substr(0, end - 3);
    year = code.substr(end - 3, 2);
    letter = code.substr(end - 1, 1);
    return true;
  }
  return false;
}

bool ParseOptionCode(const std::string& code, std::string& callPut, std::string& root, std::string& year,
                     std::string& letter, std::string& strike) {
  if (code.empty() || (code[0] != 'C' && code[0] != 'P')) return false;
  size_t bestEnd = 0, bestAt = 0;
  for (size_t at = 1; at + 3 < code.size(); ++at) {
    if (!YearAndLetterAt(code, at)) continue;
    size_t end = at + 3;
    while (end < code.size() && IsDigitChar(code[end])) ++end;
    if (end == at + 3) continue;
    if (end >= bestEnd) {  // a later year position with the same length has the longer root
      bestEnd = end;
      bestAt = at;
    }
  }
  if (bestEnd == 0) return false;
  callPut = code.substr(0, 1);
  root = code.substr(1, bestAt - 1);
  year = code.substr(bestAt, 2);
  letter = code.substr(bestAt + 2, 1);
  strike = code.substr(bestAt + 3, bestEnd - bestAt - 3);
  return true;
}

char MonthToFuturesLetter(const std::string& month) {
  int m = std::atoi(month.c_str());
  return m >= 1 && m <= 12 ? kMonthLetters[m - 1] : 'A';
}

std::string FuturesLetterToMonth(char letter) {
  if (!IsMonthLetter(letter)) return "00";
  int m = static_cast<int>(std::strchr(kMonthLetters, letter) - kMonthLetters) + 1;
  char text[3] = {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), '\0'};
  return text;
}

int32_t JstDateTimeToTime(const std::string& date, const std::string& time) {
  // The service's times are Japan time; from the first conversion on (if
  // the protocol library has not switched it before), local time in this
  // process is Japan time without daylight saving.
  hvcomm::use_japan_time();
  char buf[15] = {};
  std::strncpy(buf, date.c_str(), 8);
  std::strncpy(buf + 8, time.c_str(), 6);
  auto field = [&buf](size_t at, size_t length) {
    char part[5] = {};
    for (size_t i = 0; i < length && buf[at + i] != '\0'; ++i) part[i] = buf[at + i];
    return std::atoi(part);
  };
  std::tm tm{};
  tm.tm_year = field(0, 4) - 1900;
  tm.tm_mon = field(4, 2) - 1;
  tm.tm_mday = field(6, 2);
  tm.tm_hour = field(8, 2);
  tm.tm_min = field(10, 2);
  tm.tm_sec = field(12, 2);
  tm.tm_isdst = 0;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) || t < INT32_MIN || t > INT32_MAX) return -1;
  return static_cast<int32_t>(t);
}
