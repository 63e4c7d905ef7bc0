// Export and import of the user's settings: a settings file (".ecf", a zip
// of the folder "export" of the user folder) holding the settings text and
// copies of the user's screen groups, and its reading back into the
// logged-in user's configuration and group folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "zb_utl/GroupFile.h"
#include "SettingsFile.h"
#include "Trader.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/wnd.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBZip.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUserFolderLimit = 255;
constexpr const char* kFilter = "Export Files ( *.ecf )|*.ecf||";
constexpr const char* kSavedCaption = "設定ファイル保存";
constexpr const char* kOpenedCaption = "設定ファイル開く";

std::string Native(const std::string& path) { return platform::NativePath(path); }

// The path the user chose in a file dialog over the main window, or empty
// when the dialog was cancelled.
std::string ChooseFile(bool open, const char* utf8Title) {
  const DWORD flags = open ? OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : OFN_HIDEREADONLY;
  CFileDialog dialog(open, "ecf", nullptr, flags, kFilter, CWnd::FromHandle(GetMainHWnd()));
  dialog.m_strTitle = platform::Utf8ToSjis(utf8Title).c_str();
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetPathName().str();
}

// The name between the last separator and the last dot.
std::string TitleOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LastError() {
  CString text;
  GetLastErrMsg(text);
  return text.str();
}

bool ReadWhole(const std::string& path, std::string* out) {
  std::ifstream in(Native(path), std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

void RemoveTree(const std::string& path) {
  std::error_code error;
  fs::remove_all(Native(path), error);
}

void ExportFailed(const std::string& error) {
  std::string message = platform::Utf8ToSjis("設定ファイル保存に失敗しました。");
  if (!error.empty()) message += "\n" + error;
  scrtrader::Show(nullptr, message, kSavedCaption, 16);
}

// Only entries under "export\" come from a settings file: anything else
// would land among the user's own files.
bool OnlyExportEntries(const std::string& archive) {
  std::vector<std::string> names;
  if (!ListZipEntries(archive.c_str(), &names) || names.empty()) return false;
  for (const std::string& name : names)
    if (name.rfind("export\\", 0) != 0 && name != "export\\" && name != "export") return false;
  return true;
}

}  // namespace

SCR_EXPORT int UsrCfg_Export(IUXControl*) {
  const std::string chosen = ChooseFile(false, "設定ファイルを保存");
  if (chosen.empty()) return 1;
  const std::string invalid = CheckIfFileNameIsValid(TitleOf(chosen).c_str()).str();
  if (!invalid.empty() || TitleOf(chosen).empty()) {
    scrtrader::Show(nullptr, invalid.empty() ? scrtrader::Text("ERR_1004") : invalid, "グループ保存", 16);
    return 1;
  }
  const std::string user = scrtrader::UserFolder(kUserFolderLimit);
  if (user.empty()) {
    ExportFailed("");
    return 1;
  }
  const std::string folder = user + "\\export", groups = user + "\\grp", archive = user + "\\export.zip";
  platform::MakeFolders(Native(folder));
  std::error_code error;
  for (const std::string& file : scrtrader::FilesEndingWith(groups, ".grp"))
    fs::copy_file(Native(groups + "\\" + file), Native(folder) + "/" + file, fs::copy_options::overwrite_existing,
                  error);
  const std::string text = scrtrader::SettingsText();
  if (!platform::ReplaceFileContents(Native(folder + "\\export.exp"), text, 0600)) {
    const std::string why = LastError();
    scrtrader::LogError("UsrCfg_Export", platform::Utf8ToSjis("設定ファイル保存失敗. (") + why + ")");
    ExportFailed(why);
    return 1;
  }
  if (!ZipFolder(folder.c_str())) {
    const std::string why = LastError();
    scrtrader::LogError("UsrCfg_Export", "zip fail. (" + user + ") (" + why + ")");
    ExportFailed(why);
    return 1;
  }
  // The archive replaces the chosen file in one step: a crash leaves the
  // old settings file or the new one.
  std::string bytes;
  if (!ReadWhole(archive, &bytes) || !platform::ReplaceFileContents(Native(chosen), bytes, 0600)) {
    const std::string why = LastError();
    std::remove(Native(archive).c_str());
    scrtrader::LogError("UsrCfg_Export", "CopyFile fail. (form:" + archive + ") (to:" + chosen + ")");
    ExportFailed(why);
    return 1;
  }
  std::remove(Native(archive).c_str());
  RemoveTree(folder);
  scrtrader::Show(nullptr, scrtrader::Text("ERR_1010"), kSavedCaption, 64);
  return 1;
}

SCR_EXPORT int UsrCfg_Import(IUXControl*) {
  const std::string chosen = ChooseFile(true, "設定ファイルを開く");
  if (chosen.empty()) return 1;
  const std::string user = scrtrader::UserFolder(kUserFolderLimit);
  const std::string folder = user + "\\export", groups = user + "\\grp";
  // A folder a failed export left behind is not taken for the file's.
  if (!user.empty()) RemoveTree(folder);
  if (user.empty() || !OnlyExportEntries(chosen) || !UnzipFolder(chosen.c_str(), user.c_str())) {
    if (!user.empty()) RemoveTree(folder);
    scrtrader::Show(nullptr, scrtrader::Text("ERR_1009"), kOpenedCaption, 16);
    return 1;
  }
  std::string text;
  scrtrader::ParsedSettings settings;
  if (!ReadWhole(folder + "\\export.exp", &text) || text.empty()) {
    RemoveTree(folder);
    scrtrader::Show(nullptr, scrtrader::Text("ERR_1009"), kOpenedCaption, 16);
    return 1;
  }
  if (scrtrader::ParseSettingsText(text, &settings)) {
    char id[16] = {};
    Get_szUserId(id);
    for (const scrtrader::SettingValue& v : settings.taken)
      SetCfgValue((std::string(id) + "_" + v.element).c_str(), v.key.c_str(), v.value.c_str());
    ConvertCodeList();
    Set_VxCodePtrEx();
  }
  Load_AppConfig();
  Load_TradeOption();
  Set_VxCodePtrEx();
  const std::vector<std::string> files = scrtrader::FilesEndingWith(folder, ".grp");
  if (!files.empty()) platform::MakeFolders(Native(groups));
  for (const std::string& file : files) {
    // A group file that cannot be read whole is left out, so that it does
    // not replace a sound group of the same name.
    const std::string from = folder + "\\" + file;
    if (!zb_utl::GroupFileFault(from).empty()) {
      settings.skipped.push_back(file);
      continue;
    }
    MoveFileExt(from.c_str(), (groups + "\\" + file).c_str(), 0);
  }
  RemoveTree(folder);
  std::string message = scrtrader::Text("ERR_1008");
  if (!settings.skipped.empty()) {
    std::string list;
    for (const std::string& s : settings.skipped) list += (list.empty() ? "" : ", ") + s;
    scrtrader::LogError("UsrCfg_Import", "skipped: " + list);
    message += "\n" + platform::Utf8ToSjis("読み込まなかった項目: ") + list;
  }
  scrtrader::Show(nullptr, message, kOpenedCaption, 64);
  return 1;
}
