// The screen launcher: a screen code becomes what its menu record says.
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>

#include "MainFrm.h"
#include "QNChildFrm.h"
#include "QNDocManager.h"
#include "QNMenuConfig.h"
#include "QNWinIF.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/path.h"
#include "platform/reap.h"
#include "qnagent.h"

extern char** environ;

namespace {

CString FeedInfo(CMainFrame* frame, const char* key) {
  if (!frame || !frame->Port()) return CString();
  const char* value = frame->Port()->GetFeedInfo(key);
  return CString(value ? value : "");
}

// Starts the program with the command line split at blanks into separate
// arguments (no shell sees them) and does not wait for it.
void StartProgram(const CString& path, const CString& commandLine) {
  const std::string program = platform::NativePath(path.GetString());
  std::vector<std::string> words{program};
  std::istringstream in(commandLine.GetString());
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
  // Reaped when it ends, so that no zombie stays behind.
  platform::ReapInBackground(pid);
}

}  // namespace

CQNBaseDlg* CQNMenuConfig::LaunchScreen(int code, CMapStringToString* initMap, int showCommand) {
  const Fields* record = FindRecord(code);
  if (!record) return nullptr;
  const Fields& r = *record;
  CMapStringToString map;
  if (!r[kInitData].IsEmpty()) map.SetAt("INIT_DATA", r[kInitData]);
  map.SetAt("MENU_LABEL", r[kLabel]);
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (code == 9210) {
    map.SetAt("id", FeedInfo(frame, "uid"));
    map.SetAt("password", FeedInfo(frame, "pw"));
  }
  if (initMap) {
    for (POSITION pos = initMap->GetStartPosition(); pos;) {
      CString key, value;
      initMap->GetNextAssoc(pos, key, value);
      map.SetAt(key, value);
    }
  }
  const CString& type = r[kType];
  const CString& module = r[kModule];
  if (type == "D" || type == "V" || type == "S") {
    UINT mode = 2;
    int multi = 1;
    if (type == "V") {
      mode = 5;
    } else if (type == "S") {
      mode = 4;
      multi = 0;
    }
    // Screens in child frames open in the current workspace; the first
    // one makes a default workspace.
    if (mode != 4 && frame) frame->EnsureWorkspace();
    CQNBaseDlg* screen = FCreateWndObject(module, frame, mode, &map, multi, 0);
    if (!screen || !screen->m_hWnd) return screen;
    screen->SetMsgTargetWnd(frame);
    screen->TrCode(r[kCode]);
    if (showCommand != 0) {
      screen->ShowWnd(TRUE);
      if (auto* child = dynamic_cast<CQNChildFrm*>(screen->OwnerWindow())) child->SendMessage(WM_CHILDACTIVATE, 0, 0);
    }
    return screen;
  }
  if (type == "L") {
    if (platform::ModuleHandle library = platform::LoadModule(module.GetString()))
      if (auto entry = reinterpret_cast<void (*)()>(platform::FindExport(library, "CallQuorvDll"))) entry();
    return nullptr;
  }
  if (type == "E") {
    CString upper = module;
    upper.MakeUpper();
    CString path;
    path.Format("%s\\%s", CQNWinIFManager::Instance()->PathName_Bin().GetString(), upper.GetString());
    CString commandLine;
    if (code == 9100) commandLine = " -Pelmorin -editor";
    if (code == 9211) commandLine = " -OnDemand " + FeedInfo(frame, "usercode");
    StartProgram(path, commandLine);
    return nullptr;
  }
  if (type == "M") {
    CQNBaseDlg* screen = FCreateWndObject(module, frame, 3, &map, 0, 5);
    if (!screen) return nullptr;
    screen->ShowModalDlg();
    screen->CloseWindow();
    return nullptr;
  }
  if (type == "W") {
    CWinApp* app = AfxGetApp();
    if (auto* manager = app ? dynamic_cast<CQNDocManager*>(app->m_pDocManager) : nullptr)
      manager->OpenNewDocumentOfClass(module);
    return nullptr;
  }
  return nullptr;
}
