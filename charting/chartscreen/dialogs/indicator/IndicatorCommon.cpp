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
#include "platform/mfc/clipboard.h"
#include "platform/sound.h"

namespace inddlg {

// Serves the indicator dialogs with texts, sound files, formula rows, property access and error
// wording. The functions build on one another: sound paths come from HomePath, and the number
// readers go through Misc. In the sound list a title is the file name without its extension, and
// SoundFile turns it back into a path.
CString Text(const char* key) { return CString(FGetIdMsg(key).c_str()); }

CString TableString(UINT id) {
  CString text;
  platform::mfc::FindString("QCChart", id, text);
  return text;
}

// Each row is a list of columns that callers index with the QN2::FD_ constants.
std::vector<std::vector<std::string>> VerifiedIndicatorRows() {
  char clause[128];
  std::snprintf(clause, sizeof(clause), " where cls = '%s' and verified = '1' order by id asc", "lid");
  return QN2::FileManager::GetInstance()->GetFileList(clause);
}

std::string Home() { return FnGetCommonData("OVPATH_HOME"); }

std::string HomePath(const std::string& relative) { return platform::NativePath(Home() + "\\" + relative); }

std::string SoundFolder() { return HomePath("data\\sound"); }

// The title "bell" becomes data\sound\bell.wav below the home folder.
std::string SoundFile(const std::string& title) { return HomePath("data\\sound\\" + title + ".wav"); }





bool HasMisc(const QN2::Indicator& indicator, const char* key) { return indicator.GetMiscMap().count(key) != 0; }

// An absent key gives an empty text, which MiscInt and MiscReal turn into 0; HasMisc tells that
// apart from a stored 0.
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
  // Six decimals are kept: 0.25 is stored as "0.250000".
  std::snprintf(text, sizeof(text), "%f", value);
  indicator.SetMiscProp(key, text);
}




void LogIndicatorError(const std::string& text) {
  // The text is an argument and not the format, so a percent sign in it is printed as it is.
  FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(CString(text.c_str())).GetString());
}

std::string RunErrorText(const QN2::Indicator& indicator) {
  // The first field, which the pattern list fills with its chart description, stays empty here.
  return qnlog::FillMessageText(FGetIdMsg("MCTW_ERRORBAR2RIGHT"), {"", indicator.GetTitle()});
}

std::string FailureText(const std::exception& e) {
  std::string text = e.what();
  const std::string from = "invalid value";
  const std::string to = TableString(34333).GetString();
  // The search goes on behind the inserted text, so the loop ends even if the replacement contains
  // "invalid value" itself.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}


bool ShellCopyFile(const std::string& source, const std::string& target) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
  // An error from creating the folder is not looked at, since copy_file sets the code anew and
  // fails if the folder is missing. An existing target is an error under copy_options::none.
  return std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error) && !error;
}

bool ShellDeleteFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.exists() && file.moveToTrash();
}

void AddSoundTitles(CComboBox& list) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(SoundFolder(), error)) {
    const std::filesystem::path& path = entry.path();
    if (entry.is_regular_file(error) && path.extension() == ".wav") list.AddString(path.stem().string().c_str());
  }
}

void PlaySelectedSound(const CComboBox& list) {
  const int index = list.GetCurSel();
  if (index < 0) return;
  CString title;
  list.GetLBText(index, title);
  PlaySoundA(SoundFile(title.GetString()).c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

int AddSoundFile(CWnd* owner, CComboBox& list, DWORD flags) {
  CFileDialog dialog(TRUE, nullptr, nullptr, flags, "Wave Files (*.wav)|*.wav|All Files (*.*)|*.*||", owner);
  if (dialog.DoModal() != IDOK) return -1;
  const std::string source = dialog.GetPathName().GetString();
  const std::string title = std::filesystem::path(source).stem().string();
  const std::string target = SoundFile(title);
  std::error_code error;
  // ShellCopyFile would refuse an existing target as well; asking first lets the user be told why.
  if (std::filesystem::exists(target, error)) {
    FShowIdMsg("", 48, "MCTW_EXISTSAMEFILE");
    return -1;
  }
  owner->BeginWaitCursor();
  const int index = ShellCopyFile(source, target) ? list.AddString(title.c_str()) : -1;
  owner->EndWaitCursor();
  return index;
}

void DeleteSelectedSound(CWnd* owner, CComboBox& list) {
  const int index = list.GetCurSel();
  if (index < 0) return;
  CString title;
  list.GetLBText(index, title);
  if (title.IsEmpty()) return;
  owner->BeginWaitCursor();
  if (ShellDeleteFile(SoundFile(title.GetString()))) {
    // The entry goes only once the file is in the trash, so list and folder stay in step after a
    // failure.
    list.DeleteString(static_cast<UINT>(index));
    list.SetCurSel(-1);
  }
  owner->EndWaitCursor();
}

}  // namespace inddlg
