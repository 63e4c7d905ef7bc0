#include "QNChartUtil.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <time.h>

#include <map>
#include <mutex>
#include <utility>

#include "QNCaption.h"
#include "QNColor.h"
#include "QNLog.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/resource.h"

// The chart library's resource module.
constexpr const char* kModule = "QuorvChartWnd";

extern "C" const unsigned char quorvchartwnd_rc[];
extern "C" const size_t quorvchartwnd_rc_size;
QN_REGISTER_RESOURCE("QuorvChartWnd", "RC", 1, quorvchartwnd_rc, quorvchartwnd_rc_size);

std::string ExtractToken(std::string& text, const std::string& separator) {
  const size_t at = separator.empty() ? std::string::npos : text.find(separator);
  if (at == std::string::npos) {
    std::string whole;
    whole.swap(text);
    return whole;
  }
  std::string head = text.substr(0, at);
  text.erase(0, at + separator.size());
  return head;
}

std::string LoadResString(UINT id) {
  CString text;
  if (!platform::mfc::FindString(kModule, id, text)) return std::string();
  // The string table is read into a buffer of 1024 bytes.
  std::string bytes(static_cast<const char*>(text));
  if (bytes.size() > 1023) bytes.resize(1023);
  return bytes;
}

namespace {

struct ChartIniPaths {
  std::string base = "C:\\";
  std::string defaults = "C:\\data\\chart\\QNChartDef.ini";
  std::string user = "C:\\user\\chart\\QNChartUser.ini";
};

ChartIniPaths& IniPaths() {
  static ChartIniPaths paths;
  return paths;
}

std::string ReadProfile(const std::string& section, const std::string& key, const std::string& file) {
  char buffer[1024];
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer, file.c_str());
  return buffer;
}

}  // namespace

void SetChartBasePath(const std::string& folder) {
  IniPaths().base = folder;
  IniPaths().defaults = folder + "\\data\\chart\\QNChartDef.ini";
  IniPaths().user = folder + "\\user\\chart\\QNChartUser.ini";
}

const std::string& GetChartBasePath() { return IniPaths().base; }
const std::string& GetChartDefaultIniPath() { return IniPaths().defaults; }
const std::string& GetChartUserIniPath() { return IniPaths().user; }

namespace {

// What the two settings files answered, kept while neither of them changed:
// a live chart asks for its settings at every recalculation, and finding a
// missing file's folders by case costs a folder listing per level. A file
// counts as unchanged while it is as absent or as present as it was, with
// the same inode, size and modification and change times, and no profile
// write of this process ended since. File times advance in steps of the
// system's clock tick, so a file changed in the last second could change
// again unseen: while one is that recent, every call reads the files.
class ChartIniAnswers {
 public:
  std::string Get(const std::string& section, const std::string& key) {
    std::lock_guard lock(mutex_);
    const bool keep = Validate();
    if (keep) {
      const auto found = answers_.find({section, key});
      if (found != answers_.end()) return found->second;
    }
    std::string value = ReadProfile(section, key, IniPaths().user);
    if (value.empty()) value = ReadProfile(section, key, IniPaths().defaults);
    if (keep) answers_.emplace(std::make_pair(section, key), value);
    return value;
  }

 private:
  struct Seen {
    std::string native;  // the path the profile layer reads
    bool present = false;
    struct stat st {};
  };

  static bool SameFile(const Seen& seen) {
    struct stat now {};
    const bool present = ::stat(seen.native.c_str(), &now) == 0;
    if (present != seen.present) return false;
    if (!present) return true;
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return now.st_dev == seen.st.st_dev && now.st_ino == seen.st.st_ino && now.st_size == seen.st.st_size &&
           same(now.st_mtim, seen.st.st_mtim) && same(now.st_ctim, seen.st.st_ctim);
  }

  static Seen Look(const std::string& path) {
    Seen seen;
    seen.native = platform::NativePath(path);
    seen.present = ::stat(seen.native.c_str(), &seen.st) == 0;
    return seen;
  }

  // Written within the last second or two (or in the future).
  static bool Recent(const Seen& seen) {
    if (!seen.present) return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return seen.st.st_mtim.tv_sec >= now.tv_sec - 1;
  }

  // Whether answers may be kept: every answer is forgotten when a file
  // changed or the paths moved. The files are looked at before they are
  // read again, so a change made during a read is seen by the next call.
  bool Validate() {
    const unsigned long long writes = platform::ProfileWritesEnded();
    if (valid_ && writes == writes_ && userPath_ == IniPaths().user && defaultsPath_ == IniPaths().defaults &&
        SameFile(user_) && SameFile(defaults_))
      return true;
    answers_.clear();
    writes_ = writes;
    userPath_ = IniPaths().user;
    defaultsPath_ = IniPaths().defaults;
    user_ = Look(userPath_);
    defaults_ = Look(defaultsPath_);
    valid_ = !Recent(user_) && !Recent(defaults_);
    return valid_;
  }

  std::mutex mutex_;
  bool valid_ = false;
  unsigned long long writes_ = 0;
  std::string userPath_, defaultsPath_;
  Seen user_, defaults_;
  std::map<std::pair<std::string, std::string>, std::string> answers_;
};

}  // namespace

std::string GetChartProfileString(const std::string& section, const std::string& key) {
  static ChartIniAnswers* const answers = new ChartIniAnswers;  // used by windows torn down at exit
  return answers->Get(section, key);
}

BOOL WriteChartProfileString(const std::string& section, const std::string& key, const std::string& value) {
  // The user folder is made when missing (one level, as the settings folder
  // of a fresh installation lacks only "chart").
  const std::string native = platform::NativePath(IniPaths().user);
  const size_t slash = native.rfind('/');
  if (slash != std::string::npos && slash > 0) ::mkdir(native.substr(0, slash).c_str(), 0755);
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), IniPaths().user.c_str());
}

// ---- numbers ----

namespace {

struct NumberFormat {
  std::string decimal = ".";
  std::string thousand = ",";
  NumberFormat() {
    const lconv* conv = std::localeconv();
    if (!conv) return;
    if (conv->decimal_point && *conv->decimal_point && std::strlen(conv->decimal_point) <= 20)
      decimal = conv->decimal_point;
    if (conv->thousands_sep && *conv->thousands_sep && std::strlen(conv->thousands_sep) <= 20)
      thousand = conv->thousands_sep;
  }
};

const NumberFormat& Format() {
  static const NumberFormat format;
  return format;
}

std::string Printf(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Groups the integer digits of a "-123456.78" text by three, with the
// locale's separators and a leading zero, as the number format asks.
std::string GroupDigits(const std::string& plain) {
  std::string text = plain;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.erase(0, 1);
  }
  const size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (whole.empty()) whole = "0";
  std::string grouped;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    grouped += whole[i];
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) grouped += Format().thousand;
  }
  std::string out = grouped;
  if (point != std::string::npos) out += Format().decimal + fraction;
  // A value that rounds to zero shows no sign.
  if (negative && out.find_first_not_of("0.,") != std::string::npos) out = "-" + out;
  return out;
}

bool OutOfRange(double value) { return value <= QN_NOVALUE || value >= QN_MAXVALUE; }

}  // namespace

const std::string& NumberDecimalSeparator() { return Format().decimal; }
const std::string& NumberThousandSeparator() { return Format().thousand; }

std::string FormatDecimal(double value, int decimals) {
  if (OutOfRange(value) || std::isnan(value)) return std::string();
  char format[32];
  std::snprintf(format, sizeof format, "%%0.%df", decimals < 0 ? 0 : decimals);
  return GroupDigits(Printf(format, value));
}

std::string FormatTruncated(double value, int decimals) {
  if (OutOfRange(value) || std::isnan(value)) return std::string();
  std::string text = Printf("%.10f", value);
  const long keep = static_cast<long>(text.size()) + decimals - 10;
  if (keep >= 0 && static_cast<size_t>(keep) < text.size()) text.resize(static_cast<size_t>(keep));
  return text;
}

std::string SymbolCaption(const std::string& name) {
  // Only a name longer than its side suffix is rewritten; others show as they are.
  if (name.size() > 2 && qncaption::PriceSideKey(name, nullptr)) return qncaption::PairCaption(name);
  return name;
}

std::string FormatLargeNumber(double value, int decimals, BOOL starred) {
  const double magnitude = std::fabs(value);
  const char* suffix = "";
  double shown = value;
  int places = decimals;
  if (magnitude >= 1e12) {
    shown = value / 1e9, places = 0, suffix = starred ? "*G" : "G";
  } else if (magnitude >= 1e9) {
    shown = value / 1e6, places = 0, suffix = starred ? "*M" : "M";
  } else if (magnitude >= 1e6) {
    shown = value / 1e3, places = 0, suffix = starred ? "*K" : "K";
  }
  if (OutOfRange(value)) return std::string();
  return FormatDecimal(shown, places) + suffix;
}

void TrimTrailingZeros(std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos) return;
  size_t end = text.size();
  while (end > point + 2 && text[end - 1] == '0') --end;
  text.resize(end);
}

int DivideRound(double n, double x) { return std::atoi(Printf("%.0f", n / x).c_str()); }

// ---- steps and scales ----

namespace {

// The number of digits before the decimal point, as a 10-digit
// scientific print reports it (0.05 gives -1, 250 gives 3).
int DecimalExponent(double value) {
  if (value == 0 || !std::isfinite(value)) return 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9e", std::fabs(value));
  const char* e = std::strchr(buffer, 'e');
  return e ? std::atoi(e + 1) + 1 : 0;
}

double PowerStep(double value) { return std::pow(10.0, DecimalExponent(value) - 1); }

double RoundTo(double value, int decimals) {
  char format[32];
  std::snprintf(format, sizeof format, "%%.%df", decimals < 0 ? 0 : decimals);
  return std::atof(Printf(format, value).c_str());
}

}  // namespace

double RoundUpToLeadingDigit(double value, int decimals) {
  if (decimals >= 0 && value < std::pow(10.0, -decimals)) return std::pow(10.0, -decimals);
  const double p = PowerStep(value);
  return p == 0 ? value : std::ceil(value / p) * p;
}

double RoundToNiceStep(double value) {
  const double p = PowerStep(value);
  if (value >= 5 * p) return 5 * p;
  if (value >= 3 * p) return 3 * p;
  return p;
}

std::vector<double> GenerateScaleValues(int length, int spacing, double minimum, double maximum, double tickUnit,
                                        int decimals, double spacingFactor, double userInterval, int maxCount,
                                        BOOL fixed) {
  std::vector<double> values;
  if (!(spacing > 0 && length >= spacing && maximum > minimum)) return values;
  const double u = static_cast<double>(length) / spacing;
  if (u < 1) return values;
  const double range = maximum - minimum;
  const double w = range / u;

  double s = 0;
  if (!fixed && userInterval > 0) {
    const double g = userInterval;
    if (g >= w) {
      s = g;
    } else {
      const double ratio = w / g;
      s = ratio == std::floor(ratio) ? g * ratio : g * (std::floor(ratio) + 1);
    }
  } else if (maxCount > 0 && maxCount < u) {
    const double r = range / maxCount;
    const double p = PowerStep(r);
    const double low = std::floor(r / p) * p;
    const double high = std::ceil(r / p) * p;
    auto steps = [&](double step) {
      return step == 0 ? 0.0 : std::trunc(maximum / step) - std::trunc(minimum / step);
    };
    if (low < w) {
      s = high;
    } else {
      s = std::fabs(steps(low) - maxCount) < std::fabs(steps(high) - maxCount) ? low : high;
    }
  } else {
    const double count = spacingFactor > 0 ? std::trunc(length / (spacing * (1 + spacingFactor))) : u;
    if (count == 0) return values;
    const double r = range / count;
    const double p = PowerStep(r);
    s = r > 5 * p ? 5 * p : r > 3 * p ? 3 * p : p;
  }
  if (s == 0) return values;
  if (!fixed && userInterval <= 0 && tickUnit > 0) {
    if (s <= tickUnit) {
      s = tickUnit;
    } else {
      const double ratio = s / tickUnit;
      s = ratio == std::floor(ratio) ? s : tickUnit * (std::floor(ratio) + 1);
    }
  }
  if (!fixed && decimals >= 0) s = std::max(s, std::pow(10.0, -decimals));
  s = RoundTo(s, decimals);
  if (s == 0) return values;
  // A runaway list (a step far below the range) is cut at the pixel count.
  for (double v = s * std::trunc(minimum / s); v < maximum && values.size() <= static_cast<size_t>(length); v += s)
    if (minimum < v) values.push_back(v);
  return values;
}

// ---- value-vector walks ----

namespace {

template <typename Better>
double Extreme(const std::vector<double>& values, int index, int count, int direction, Better better) {
  double found = QN_NOVALUE;
  int taken = 0;
  for (long i = static_cast<long>(index) + direction; taken < count && i >= 0 && i < static_cast<long>(values.size());
       i += direction) {
    const double v = values[static_cast<size_t>(i)];
    if (v == QN_NOVALUE) continue;
    if (found == QN_NOVALUE || better(v, found)) found = v;
    ++taken;
  }
  return found;
}

}  // namespace

double GetPrevHighest(const std::vector<double>& values, int index, int count) {
  return Extreme(values, index, count, -1, [](double a, double b) { return a > b; });
}
double GetPrevLowest(const std::vector<double>& values, int index, int count) {
  return Extreme(values, index, count, -1, [](double a, double b) { return a < b; });
}
double GetNextHighest(const std::vector<double>& values, int index, int count) {
  return Extreme(values, index, count, 1, [](double a, double b) { return a > b; });
}
double GetNextLowest(const std::vector<double>& values, int index, int count) {
  return Extreme(values, index, count, 1, [](double a, double b) { return a < b; });
}

int FindValidIndexBackward(const std::vector<double>& values, int index, BOOL includeIndex) {
  long i = includeIndex ? index : static_cast<long>(index) - 1;
  if (i >= static_cast<long>(values.size())) i = static_cast<long>(values.size()) - 1;
  for (; i >= 0; --i)
    if (values[static_cast<size_t>(i)] != QN_NOVALUE) return static_cast<int>(i);
  return -1;
}

double FindValidValueBackward(const std::vector<double>& values, int index, BOOL includeIndex) {
  const int i = FindValidIndexBackward(values, index, includeIndex);
  return i < 0 ? QN_NOVALUE : values[static_cast<size_t>(i)];
}

double FindValidValueForward(const std::vector<double>& values, int index, BOOL includeIndex) {
  long i = includeIndex ? index : static_cast<long>(index) + 1;
  if (i < 0) i = 0;
  for (; i < static_cast<long>(values.size()); ++i)
    if (values[static_cast<size_t>(i)] != QN_NOVALUE) return values[static_cast<size_t>(i)];
  return QN_NOVALUE;
}

// ---- styles and small helpers ----

BOOL IsTimeSeriesChartType(int style) { return (style >= 0 && style <= 9) || style == 20; }
BOOL IsDerivedChartType(int style) { return style >= 10 && style <= 18; }

int ToPenStyle(int lineType) {
  switch (lineType) {
    case 2: return 1;   // PS_DASH
    case 3: return 3;   // PS_DASHDOT
    case 4: return 4;   // PS_DASHDOTDOT
    case 9:
    case 27: return 2;  // PS_DOT
    case 38: return 8;  // PS_ALTERNATE
    default: return 0;  // PS_SOLID
  }
}

BOOL IsPointNear(int x1, int y1, int x2, int y2, int tolerance) {
  return std::abs(x1 - x2) <= tolerance && std::abs(y1 - y2) <= tolerance;
}

COLORREF PassThrough(BOOL, COLORREF color) { return color; }

void GetGradientShades(COLORREF color, COLORREF& first, COLORREF& second) {
  const float l = CQNColor(color).GetLuminance();
  CQNColor light(color), dark(color);
  light.SetLuminance(l > 0.9f ? 0.9f : std::min(1.0f, l + l / 2.5f));
  dark.SetLuminance(l < 0.1f ? 0.1f : std::max(0.0f, l - l / 2));
  first = light.GetColor();
  second = dark.GetColor();
}

// ---- times ----

namespace {
// The local day last asked for: [start, end) in UTC with its fields at start.
struct LocalDayCache {
  time_t start = 0, end = 0;
  tm first{};
  long zone = 0;
  const char* names[2] = {nullptr, nullptr};
};
}  // namespace

tm ChartLocalTime(time_t t) {
  thread_local LocalDayCache day;
  if (day.end > day.start && t >= day.start && t < day.end && day.zone == timezone && day.names[0] == tzname[0] &&
      day.names[1] == tzname[1]) {
    tm out = day.first;
    const long seconds = static_cast<long>(t - day.start);
    out.tm_hour = static_cast<int>(seconds / 3600);
    out.tm_min = static_cast<int>(seconds / 60 % 60);
    out.tm_sec = static_cast<int>(seconds % 60);
    return out;
  }
  tm out{};
  localtime_r(&t, &out);
  // A day is worth keeping only when the calls walk within days (minute
  // bars); times a day or more apart (daily bars) take one look-up each.
  thread_local time_t lastMiss = 0;
  const bool walkingWithinDays = t - lastMiss < 86400 && lastMiss - t < 86400;
  lastMiss = t;
  if (!walkingWithinDays) return out;
  // The day is kept only when its start and its last second have the same
  // offset and the start is local midnight.
  const time_t start = t - (out.tm_hour * 3600 + out.tm_min * 60 + out.tm_sec);
  tm first{}, last{};
  localtime_r(&start, &first);
  const time_t end = start + 86400;
  const time_t lastSecond = end - 1;
  localtime_r(&lastSecond, &last);
  if (first.tm_hour == 0 && first.tm_min == 0 && first.tm_sec == 0 && first.tm_gmtoff == last.tm_gmtoff &&
      last.tm_mday == first.tm_mday && last.tm_hour == 23 && last.tm_min == 59 && last.tm_sec == 59) {
    day.start = start;
    day.end = end;
    day.first = first;
    day.zone = timezone;
    day.names[0] = tzname[0];
    day.names[1] = tzname[1];
  } else {
    day.start = day.end = 0;
  }
  return out;
}

long LocalUtcOffset() {
  const time_t now = std::time(nullptr);
  tm local{}, utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  local.tm_isdst = -1;
  utc.tm_isdst = -1;
  return static_cast<long>(std::mktime(&local) - std::mktime(&utc));
}

time_t NormaliseBarTime(time_t t, int periodType, long localOffset) {
  if (periodType >= 0 && periodType <= 3) {
    long r = static_cast<long>((t + localOffset) % 86400);
    if (r < 0) r += 86400;
    return t - r;
  }
  if (periodType == 4) {
    long r = static_cast<long>(t % 60);
    if (r < 0) r += 60;
    return t - r;
  }
  return t;
}

time_t ParseTimeText(const std::string& text) {
  // Without a four-digit year nothing is read.
  if (text.size() < 4) return 0;
  auto field = [&](size_t at, size_t width, int fallback) {
    if (text.size() < at + width) return fallback;
    return std::atoi(text.substr(at, width).c_str());
  };
  tm when{};
  when.tm_year = field(0, 4, 1900) - 1900;
  when.tm_mon = field(4, 2, 1) - 1;
  when.tm_mday = field(6, 2, 1);
  when.tm_hour = field(8, 2, 0);
  when.tm_min = field(10, 2, 0);
  when.tm_sec = field(12, 2, 0);
  when.tm_isdst = -1;
  return std::mktime(&when);
}
