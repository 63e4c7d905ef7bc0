// QNImport: brings the read-only formula rows of an old copy of the user
// database into the current one; when the current one is missing, the old
// copy takes its place. No window: what the user learns comes from boxes.
//
//   QNImport current-database old-database [extra | /w]
//
// "/w" (exactly) opens and closes the stores without importing.
#include <filesystem>
#include <string>

#include "FileManager.h"
#include "QNCrashManager.h"
#include "QNImportL.h"
#include "QNLog.h"
#include "QNUtility.h"
#include "platform/path.h"
#include "platform/win.h"

namespace {

int Run(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    FShowStrMsg("", MB_OK, "Fail to get information for import!", "");
    return 0;
  }
  const std::string current = argv[1], old = argv[2];
  const bool skipImport = argc == 4 && std::string(argv[3]) == "/w";
  const std::string extra = argc == 4 && !skipImport ? argv[3] : "";
  // The program lies in the home folder's program folder.
  const std::string dataFolder = platform::NativePath(platform::JoinPath(ProgramHomeFolder(), "Data"));

  if (FileExists(old) && !FileExists(current)) {
    std::error_code ec;
    std::filesystem::copy_file(platform::NativePath(old), platform::NativePath(current),
                               std::filesystem::copy_options::none, ec);
    return 0;
  }
  try {
    FInitMsgDb(dataFolder);
    QN2::FileManager::Initialize(dataFolder, nullptr, nullptr, nullptr);
  } catch (const std::exception& e) {
    FShowStrMsg("", MB_OK | MB_ICONERROR, e.what(), "");
    return 0;
  }
  if (!skipImport) ImportUserFiles(CString(current), CString(old), CString(extra));
  QN2::FileManager::Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CQNCrashManager::s_CrashManager->Install();
  const int result = Run(argc, argv);
  CQNCrashManager::s_CrashManager->Uninstall();
  return result;
}
