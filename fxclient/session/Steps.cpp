// The session steps around the login proper: the agreement screen, the
// user's folders and group files, the start of the main frame (style sheet
// and single-window radios, the start group, the notice, the start-up
// query, the strategy data import), the start-up notice reply and the
// server's time-information reset.
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/loader.h"
#include "platform/path.h"
#include "zb_cim/Manager.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

#define CIM_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

// Handed to posix_spawn below, so the import program inherits the client's environment.
extern char** environ;

namespace zb_cim::steps {
namespace {

namespace fs = std::filesystem;

// "ログイン", the caption of the session's boxes.
[[maybe_unused]] constexpr char kLoginCaption[] = "\x83\x8D\x83\x4F\x83\x43\x83\x93";
constexpr char kAgreementScreen[] = "scr\\FXVMT02DLicense.zsx";
constexpr int kDecipherPiece = 2048;

// Callers append names directly, so the folder must come with its closing separator.
std::string ClientFolder() { return std::string(static_cast<const char*>(GetCurrentPath())); }
std::string Native(const std::string& path) { return platform::NativePath(path); }

std::string UserId() {
  char id[32] = {};
  Get_szUserId(id);
  return id;
}

std::string UserDir() {
  char dir[512] = {};
  if (!Get_UserDir(dir, sizeof dir)) return {};
  return dir;
}

// An export of the system screens' module, when that module is installed.
template <class F>
F SystemScreens(const char* name) {
  // Loaded at the first call and kept, once for each function type F. A failed load is remembered
  // too, so callers must test the result for null. F has to match the export's real signature, as
  // nothing checks it.
  static platform::ModuleHandle module = platform::LoadModule("scrsystem.dll");
  return module ? reinterpret_cast<F>(platform::FindExport(module, name)) : nullptr;
}

using zb_ctl::Held;

// An empty result stands for an unreadable file as well as an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Deciphers the file in place when Use-Enc is "true", then takes the MD5 of the text. A failing
// decipher gives an empty string, but a missing file does not return early: it is hashed as empty
// text, which is why ShowAgreement tests for the file separately.
std::string GetFileDigest(const std::string& path) {
  std::string content = ReadAll(path);
  std::vector<char> buffer(content.begin(), content.end());
  // The digest call gets no length, so this NUL marks the end. It is left out of the length to
  // decipher.
  buffer.push_back('\0');
  std::fill(content.begin(), content.end(), '\0');
  if (strcasecmp(GetCfgValue("PRODUCT", "Use-Enc", ""), "true") == 0) {
    const int length = static_cast<int>(buffer.size() - 1);
    for (int at = 0; at < length;) {
      // With full counts, 5000 bytes go through in pieces of 2048, 2048 and 904. The position
      // moves by the count returned, so a zero has to end the loop.
      const int piece = std::min(kDecipherPiece, length - at);
      const int count = AES_Decrypt(nullptr, 0, buffer.data() + at, piece);
      if (count < 0) return {};
      if (count == 0) break;
      at += count;
    }
  }
  MD5 md5;
  return md5.md5(buffer.data());
}

// Looks the radio up by name and checks it if its Param equals the text, ignoring case. False
// means absent or different, so StartMainFrame can go on to the next radio.
bool CheckRadioByParam(const char* text, const char* radio, IUXControl* screen) {
  Held<IUXCtlRadio> found;
  if (!GetControl(screen, radio, &found)) return false;
  Held<IUXControl> control;
  found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (!control) return false;
  BSTR param = nullptr;
  control->get_Param(&param);
  const std::string value = SjisFromBSTR(param);
  SysFreeString(param);
  if (strcasecmp(value.c_str(), text) != 0) return false;
  // The change is made between the two LockEvent calls; a return added between them would leave
  // the lock on.
  control->LockEvent(VARIANT_TRUE);
  found->put_Checked(VARIANT_TRUE);
  control->LockEvent(VARIANT_FALSE);
  return true;
}

// Despite its name it answers nothing: if a pending database is there, it starts QNImport and goes
// on without waiting for the import to finish.
void isOskavinProDB_step2() {
  const std::string folder = ClientFolder();
  const std::string pending = folder + "ST\\data\\usrdata2_.db";
  if (!fs::exists(Native(pending))) return;
  CIM_LOG(1, "running QNImport for ST Database File.");
  // The program and its two databases as separate arguments: no shell.
  std::string program = Native(folder + "ST\\bin\\QNImport");
  if (!fs::exists(program)) program = Native(folder + "ST\\bin\\QNImport.exe");
  std::string target = Native(folder + "ST\\data\\usrdata2.db"), source = Native(pending);
  // The target comes before the source, and the list must end with a null pointer.
  char* argv[] = {program.data(), target.data(), source.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    CIM_LOG(3, "QNImport start fail. %s", program.c_str());
}

// Existing folders are no error, and failures are ignored. Without a user folder, just the common
// usr folder is made.
void CreateUserFolders() {
  std::error_code ignored;
  fs::create_directories(Native(ClientFolder() + "usr"), ignored);
  const std::string user = UserDir();
  if (user.empty()) return;
  fs::create_directories(Native(user), ignored);
  fs::create_directories(Native(user + "\\grp"), ignored);
  fs::create_directories(Native(user + "\\scr"), ignored);
}

void InstallSysGroupFiles() {
  std::string names = static_cast<const char*>(GetCfgValue("FILE", "SysGrp", ""));
  const size_t first = names.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  names = names.substr(first, names.find_last_not_of(" \t") - first + 1);
  const std::string user = UserDir();
  if (user.empty()) return;
  size_t at = 0;
  // The bound includes the size so that the last name is handled: in "a;b" the names start at 0
  // and 2, and position 4 ends the loop. A closing ";" yields an empty name, which is skipped.
  while (at <= names.size()) {
    const size_t end = std::min(names.find(';', at), names.size());
    const std::string name = names.substr(at, end - at);
    at = end + 1;
    // A name is a file of the sys folder, never a path.
    if (name.empty() || !platform::IsPlainName(name)) continue;
    const std::string source = Native(ClientFolder() + "sys\\" + name);
    std::ifstream in(source, std::ios::binary);
    if (!in) continue;
    std::error_code ignored;
    fs::create_directories(Native(user + "\\grp"), ignored);
    // A group file the user already has is kept, so this can run again without undoing changes to
    // it.
    fs::copy_file(source, Native(user + "\\grp\\" + name), fs::copy_options::skip_existing, ignored);
  }
}

// Returns 1 when agreed, now or earlier, 0 when declined and -1 when the screen cannot be opened.
// The digest of the accepted screen is what gets stored, so a changed screen file asks the user
// again.
int ShowAgreement() {
  const std::string path = ClientFolder() + kAgreementScreen;
  const std::string digest = GetFileDigest(path);
  if (!digest.empty() && digest == static_cast<const char*>(GetCfgValue("License", "LicenseKey", ""))) return 1;
  Held<IUXWndDialog> dialog;
  if (digest.empty() || !fs::exists(Native(path)) || !OpenScreen(path.c_str(), &dialog, nullptr)) {
    CIM_LOG(3, "agreement screen open fail. %s", path.c_str());
    return -1;
  }
  LONG result = 0;
  dialog->DoModal(&result);
  if (result != 1) return 0;
  SetCfgValue("License", "LicenseKey", digest.c_str());
  return 1;
}

void OnTimeInfoReset(const TRHeader& header, const char* body) {
  // The last field read ends at byte 28 (26 plus 2), so a shorter body is refused before any copy.
  if (!body || header.nDataLen < 28) return;
  int32_t kind = 0, date = 0, nextDate = 0;
  int16_t start = 0, end = 0;
  std::memcpy(&kind, body, 4);
  if (kind != 8 && kind != 9) return;
  std::memcpy(&date, body + 8, 4);
  std::memcpy(&nextDate, body + 12, 4);
  std::memcpy(&start, body + 24, 2);
  std::memcpy(&end, body + 26, 2);
  tagTIMEINFO info{};
  info.nInfo = kind;
  // An end of 1530 keeps date and stores 153000; an end of 2600 takes nextDate and stores 260000.
  info.nDate = end < 2400 ? date : nextDate;
  info.session[0].nTime[2] = start * 100;
  info.session[0].nTime[3] = end * 100;
  Reset_TimeInfo(&info);
}

bool OnStartupNotice(const TRHeader& header, const char* body) {
  // The count sits at a different place in each of the two replies that StartMainFrame asks for.
  const int at = header.nTRCode == 8608 ? 216 : 156;
  if (!body || header.nDataLen <= at) return false;
  char number[16] = {};
  // Copies at most 15 bytes, so the zeroed array stays terminated. The length test above keeps the
  // count positive: 160 bytes with offset 156 copy 4.
  std::memcpy(number, body + at, std::min<int>(sizeof number - 1, header.nDataLen - at));
  if (std::atoi(number) <= 0) return false;
  if (HWND main = CManager::Get().MainFrameWindow()) PostMessage(main, CManager::kUserMessage, 0, 0);
  return true;
}

// Returns 0 if the frame or the rdoSdi radio cannot be had; the start group, the notice, the query
// and the import are then left out.
int StartMainFrame() {
  CManager& manager = CManager::Get();
  Held<IUXMngFrame> frames;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK ||
      !frames)
    return 0;
  HWND mainWindow = nullptr;
  Held<IUXControl> main;
  frames->GetMainFrame(&mainWindow, &main);
  // Stored before the query goes out, because OnStartupNotice posts to this window when the reply
  // comes.
  manager.SetMainFrameWindow(mainWindow);

  const std::string sheet = static_cast<const char*>(GetCfgValue("GDI", "Current", ""));
  for (const char* radio : {"rdoGdi1", "rdoGdi2", "rdoGdi3", "rdoGdi4"})
    if (CheckRadioByParam(sheet.c_str(), radio, main.p)) break;

  Held<IUXCtlRadio> single;
  if (!GetControl(main.p, "rdoSdi", &single)) return 0;
  VARIANT_BOOL checked = VARIANT_FALSE;
  single->get_Checked(&checked);
  if (checked != VARIANT_FALSE) {
    if (auto change = SystemScreens<int (*)(IUXControl*, int)>("ChgFrameSDIEx")) change(main.p, 0);
  }

  // The start group: the user's own, or the system's at the first start.
  const std::string user = UserId(), userDir = UserDir();
  const std::string install = user + "_GRPFileInstall";
  std::string group;
  // After the first start the user's setting decides: 1 opens openscr.grp, 3 the named group, and
  // another value loads none.
  if (GetCfgInt(install.c_str(), "InstallStatus", 0) != 0) {
    _USER_APPCFG* settings = nullptr;
    Get_AppConfig(&settings);
    if (settings && settings->nOpnScrTp == 1) group = userDir + "\\openscr.grp";
    if (settings && settings->nOpnScrTp == 3)
      group = userDir + "\\grp\\" + std::string(settings->szOpnScrName, strnlen(settings->szOpnScrName, 125)) + ".grp";
  } else {
    const std::string first = static_cast<const char*>(GetCfgValue("FILE", "SysLoad", ""));
    if (!first.empty()) group = ClientFolder() + "Sys\\" + first;
    // Marks the first start as done, so the next one takes the branch above. Setting OpnScrTp to 1
    // in memory and in the settings then leads it to openscr.grp.
    SetCfgInt(install.c_str(), "InstallStatus", 1);
    _USER_APPCFG* settings = nullptr;
    Get_AppConfig(&settings);
    if (settings) settings->nOpnScrTp = 1;
    SetCfgInt((user + "_AppCfg").c_str(), "OpnScrTp", 1);
  }
  if (!group.empty()) {
    LONG screen = 0;
    frames->get_VirScreen(&screen);
    BSTR path = SysAllocStringSjis(group);
    frames->LoadScrGroup(path);
    // The string stays the caller's after LoadScrGroup and must be freed here.
    SysFreeString(path);
    if (auto reset = SystemScreens<void (*)(int)>("ResetScreenList")) reset(static_cast<int>(screen));
  }

  if (manager.NoticeFlag()) MsgBox(nullptr, GetString("ERR_0009"), kLoginCaption, 64);

  // The start-up query: zero but the login prefix, byte 180 "1", 185-186 "50".
  const bool fx = manager.MarketClass() == 128;
  // Both sizes leave room for the bytes set at 180, 185 and 186. The code 8608 chosen below is
  // also what OnStartupNotice tests to find its offset.
  std::vector<unsigned char> query(fx ? 250 : 190, 0);
  query[180] = '1';
  query[185] = '5';
  query[186] = '0';
  manager.RequestData(fx ? "8608" : "8390", 0, query.data(), static_cast<int>(query.size()));

  isOskavinProDB_step2();
  return 1;
}

}  // namespace zb_cim::steps
