#include "FileBarLoader.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QNUtility.h"
#include "platform/path.h"

namespace {

const char* const kKeys[] = {"PERIOD", "PERIODCOUNT", "FLOATCOUNT", "SYMBOLNAME", "SYMBOLCODE"};

// One line at a time, read whole whatever its length, without its LF or
// CR LF.
class LineReader {
 public:
  explicit LineReader(const std::string& path) : in_(platform::NativePath(path), std::ios::binary) {}
  bool IsOpen() const { return in_.is_open(); }
  bool Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::ifstream in_;
};

// A "#KEY=value" line of the header: key between '#' and the first '=',
// value the rest of the trimmed line.
bool HeaderLine(const std::string& raw, std::string& key, std::string& value) {
  const std::string line = TrimString(raw);
  if (line.empty() || line[0] != '#') return false;
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = line.substr(1, eq - 1);
  value = line.substr(eq + 1);
  return true;
}

using Header = std::map<std::string, std::string>;

// Reads header lines until the end or until all five values are set.
Header ReadHeader(LineReader& reader) {
  Header h = {{"PERIOD", ""}, {"PERIODCOUNT", "1"}, {"FLOATCOUNT", "0"}, {"SYMBOLNAME", ""}, {"SYMBOLCODE", ""}};
  auto complete = [&] {
    for (const char* k : kKeys)
      if (h[k].empty()) return false;
    return true;
  };
  std::string line, key, value;
  while (!complete() && reader.Next(line)) {
    if (HeaderLine(line, key, value) && h.count(key)) h[key] = value;
  }
  return h;
}

int PeriodFromWord(const std::string& word) {
  static const std::map<std::string, int> kWords = {{"YEAR", QN2::Year},     {"MONTH", QN2::Month},
                                                    {"WEEK", QN2::Week},     {"DAY", QN2::Day},
                                                    {"MINUTE", QN2::Minute}, {"TICK", QN2::Tick},
                                                    {"SECOND", QN2::Second}};
  auto it = kWords.find(word);
  return it == kWords.end() ? -1 : it->second;
}

int Part(const std::string& text, size_t at, size_t length) {
  return at < text.size() ? std::atoi(text.substr(at, length).c_str()) : 0;
}

// "MM/DD/YYYY" and "HHMMSS" (or "HH:MM:SS") as local time; false for a bad
// date: a date field of fewer than ten characters, or a time that cannot be
// converted or lies outside 32-bit seconds.
bool ParseFileDateTime(const std::string& date, const std::string& time, int32_t& out) {
  if (date.size() < 10) return false;
  struct tm t{};
  t.tm_mon = Part(date, 0, 2) - 1;
  t.tm_mday = Part(date, 3, 2);
  t.tm_year = Part(date, 6, 4) - 1900;
  const bool colons = time.size() >= 8 && time[2] == ':' && time[5] == ':';
  t.tm_hour = Part(time, 0, 2);
  t.tm_min = colons ? Part(time, 3, 2) : Part(time, 2, 2);
  t.tm_sec = colons ? Part(time, 6, 2) : Part(time, 4, 2);
  t.tm_isdst = -1;
  const time_t seconds = std::mktime(&t);
  if (seconds < 0 || seconds > INT32_MAX) return false;
  out = static_cast<int32_t>(seconds);
  return true;
}

// The fields of a data line; missing trailing fields read as empty.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f = SplitString(line, ",");
  if (f.size() < 8) f.resize(8);
  return f;
}

int32_t OpenInterest(const std::string& text) {
  const double v = std::trunc(std::atof(text.c_str()));
  if (!(v >= INT32_MIN)) return INT32_MIN;  // NaN as well
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}

bool IsDataLine(const std::string& line) {
  const std::string t = TrimString(line);
  return !t.empty() && t[0] != '#';
}

std::string Text(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

}  // namespace

extern "C" int RoadFileData(CQuorvChartCtrl* chart, int seriesId, CString& path, int period, int interval) {
  const std::string file = Text(path);
  if (file.empty()) return FBL_NO_FILE;
  LineReader header(file);
  if (!header.IsOpen()) return FBL_NO_FILE;
  QN2::OHLCData* series = chart ? chart->GetOHLCDataById(seriesId) : nullptr;
  if (!series) return FBL_NO_FILE;
  Header h = ReadHeader(header);
  if (h["PERIOD"].empty() || h["PERIODCOUNT"].empty()) return FBL_NO_PERIOD;
  if (period == -1) {
    period = PeriodFromWord(h["PERIOD"]);
    if (period < 0) return FBL_NO_PERIOD;
    interval = std::atoi(h["PERIODCOUNT"].c_str());
  }
  series->SetPeriodProperty(static_cast<QN2::PeriodType>(period), interval);
  series->GetSymbolInfo().decimals = std::atoi(h["FLOATCOUNT"].c_str());
  series->SetSymbolName(h["SYMBOLNAME"].empty() ? "UserData" : h["SYMBOLNAME"]);
  series->SetSymbolCode(h["SYMBOLCODE"].empty() ? "UserData" : h["SYMBOLCODE"]);

  LineReader data(file);
  if (!data.IsOpen()) return FBL_NO_FILE;
  // The records follow the file's period word, not the period in use.
  const bool ticks = h["PERIOD"] == "TICK";
  int result = FBL_LOADED;
  std::vector<QN2::QnTickData> collected;
  std::string line;
  try {
    while (data.Next(line)) {
      if (!IsDataLine(line)) continue;
      const std::vector<std::string> f = Fields(line);
      int32_t time = 0;
      if (!ParseFileDateTime(f[0], f[1], time)) {
        result = FBL_BAD_DATE;
        break;
      }
      if (ticks) {
        QN2::QnTickData tick;
        tick.tradeDate = 0;
        tick.time = time;
        tick.price = std::atof(f[5].c_str());
        tick.volume = std::atof(f[6].c_str());
        collected.push_back(tick);
        continue;
      }
      QN2::QnCandleData bar;
      bar.time = time;
      bar.open = std::atof(f[2].c_str());
      bar.high = std::atof(f[3].c_str());
      bar.low = std::atof(f[4].c_str());
      bar.close = std::atof(f[5].c_str());
      bar.volume = std::atof(f[6].c_str());
      bar.openInterest = OpenInterest(f[7]);
      // A repeated bar takes the new volume.
      series->AddCandleData(bar, series->GetPeriodType(), series->GetInterval(), true);
    }
    if (ticks) series->AddHistTick(collected);
  } catch (const std::exception&) {
    // The series refused the records (a period it cannot build); what it
    // took stays.
  }
  return result;
}

extern "C" CString GetSymbolCodeOfFileData(CString& path) {
  const std::string file = Text(path);
  if (file.empty()) return CString();
  LineReader reader(file);
  if (!reader.IsOpen()) return CString();
  std::string line, key, value;
  while (reader.Next(line)) {
    if (HeaderLine(line, key, value) && key == "SYMBOLCODE") return CString(value);
  }
  return CString();
}
