// Helpers of the indicator dialogs.
#include "IndicatorCommon.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include <QFile>
#include <QString>

#include "FileManager.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/path.h"
#include "platform/mfc/rc.h"
#include "platform/profile.h"
#include "platform/sjis.h"

namespace inddlg {

CString Text(const char* key) { return CString(FGetIdMsg(key).c_str()); }

CString TableString(UINT id) {
  CString text;
  platform::mfc::FindString("QCChart", id, text);
  return text;
}

std::vector<std::vector<std::string>> VerifiedIndicatorRows() {
  char clause[128];
  std::snprintf(clause, sizeof(clause), " where cls = '%s' and verified = '1' order by id asc", "lid");
  return QN2::FileManager::GetInstance()->GetFileList(clause);
}

std::string Home() { return FnGetCommonData("OVPATH_HOME"); }

std::string HomePath(const std::string& relative) { return platform::NativePath(Home() + "\\" + relative); }

std::string SoundFolder() { return HomePath("data\\sound"); }

std::string SoundFile(const std::string& title) { return HomePath("data\\sound\\" + title + ".wav"); }

namespace {
constexpr const char* kMissing = "ItemNotFounded";

std::string UserProfile() { return HomePath("user\\chart\\QNChartUser.ini"); }
std::string DefaultProfile() { return HomePath("data\\chart\\QNChartDef.ini"); }

bool ReadFrom(const std::string& file, const char* section, const char* key, std::string& out) {
  std::vector<char> buffer(4096);
  GetPrivateProfileStringA(section, key, kMissing, buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  out = buffer.data();
  return out != kMissing;
}
}  // namespace

CString ProfileString(const char* section, const char* key) {
  std::string value;
  if (ReadFrom(UserProfile(), section, key, value) || ReadFrom(DefaultProfile(), section, key, value))
    return CString(value.c_str());
  return CString();
}

void WriteProfileString(const char* section, const char* key, const char* value) {
  const std::string file = UserProfile();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
  WritePrivateProfileStringA(section, key, value, file.c_str());
}

void WriteProfileInt(const char* section, const char* key, int value) {
  WriteProfileString(section, key, std::to_string(value).c_str());
}

bool HasMisc(const QN2::Indicator& indicator, const char* key) { return indicator.GetMiscMap().count(key) != 0; }

std::string Misc(const QN2::Indicator& indicator, const char* key) {
  const auto& map = indicator.GetMiscMap();
  const auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

int MiscInt(const QN2::Indicator& indicator, const char* key) { return std::atoi(Misc(indicator, key).c_str()); }

double MiscReal(const QN2::Indicator& indicator, const char* key) { return std::atof(Misc(indicator, key).c_str()); }

void SetMiscInt(QN2::Indicator& indicator, const char* key, int value) {
  indicator.SetMiscProp(key, std::to_string(value));
}

void SetMiscReal(QN2::Indicator& indicator, const char* key, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%f", value);
  indicator.SetMiscProp(key, text);
}

void FillPreviewCandles(QN2::OHLCData& series) {
  constexpr int kCount = 298;
  std::vector<QN2::QnCandleData> bars(kCount);
  tm start{};
  start.tm_year = 2000 - 1900, start.tm_mon = 0, start.tm_mday = 3;
  const time_t first = timegm(&start);
  for (int i = 0; i < kCount; ++i) {
    const double close = 100 + 10 * std::sin(i / 12.0);
    const double open = 100 + 10 * std::sin((i - 1) / 12.0);
    QN2::QnCandleData& c = bars[static_cast<size_t>(i)];
    c.time = static_cast<int32_t>(first + static_cast<time_t>(i) * 86400);
    c.open = open, c.close = close;
    c.high = std::max(open, close) + 1.5;
    c.low = std::min(open, close) - 1.5;
    c.volume = 1000 + 200 * std::fabs(std::sin(i / 5.0));
  }
  series.SetData(bars.data(), kCount);
}

int ComboSelectByData(CComboBox& combo, DWORD_PTR data) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetItemData(i) == data) return combo.SetCurSel(i);
  combo.SetCurSel(-1);
  return -1;
}

CString FormatPeriodName(int periodType, int interval) {
  const char* unit = "";
  switch (periodType) {
    case QN2::Year: unit = "年"; break;
    case QN2::Month: unit = "月"; break;
    case QN2::Week: unit = "週"; break;
    case QN2::Day: unit = "日"; break;
    case QN2::Minute: unit = "分"; break;
    case QN2::Tick: unit = "ティック"; break;
    case QN2::Second: unit = "秒"; break;
    default: return CString();
  }
  CString text;
  text.Format("%d-%s", interval, platform::Utf8ToSjis(unit).c_str());
  return text;
}

std::string NewlinesToSpaces(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

bool IsBrokenLineType(int code) {
  return code == 2 || code == 3 || code == 4 || code == 9 || code == 27 || code == 38;
}

bool ShellCopyFile(const std::string& source, const std::string& target) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
  return std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error) && !error;
}

bool ShellDeleteFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.exists() && file.moveToTrash();
}

}  // namespace inddlg
