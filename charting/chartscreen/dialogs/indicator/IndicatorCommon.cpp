// Helpers of the indicator dialogs.
#include "IndicatorCommon.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include <QFile>
#include <QString>

#include "ChartScreenUtil.h"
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




void LogIndicatorError(const std::string& text) {
  FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(CString(text.c_str())).GetString());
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
