// The look of the screens and small shell commands: the skin (a style
// sheet) and the font size, help documents, pages shown in a screen's
// browser, and the news site opened in the user's browser with a daily
// token of the user.
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "ScrSystem.h"
#include "platform/activex/webbrowser2.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/UXGdi.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ComXML.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

SCR_EXPORT void RedrawClientWindow();

using scrsystem::Property;
using zb_ctl::Held;

namespace {

// The word the news site mixes into its token; the site shares it, so it
// is a setting, shipped with this default.
constexpr const char* kNewsWordDefault = "vlmrfx";

bool GdiManager(Held<IUXMngGDI>& out) {
  return CoCreateInstance(CLSID_UXMngGDI, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngGDI,
                          reinterpret_cast<void**>(&out)) == S_OK &&
         out.p;
}

// A style sheet that the GDI manager can build a look from: the manager
// drops the current look before it reads a new one, so a sheet that is
// missing or does not parse is refused beforehand.
bool LoadableSheet(const std::string& path) {
  struct stat info {};
  if (stat(platform::NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
  // An enciphered sheet is read by the engine alone.
  if (strcasecmp(GetCfgValue("PRODUCT", "Use-Enc", "").str().c_str(), "true") == 0) return true;
  CComXML xml;
  return xml.loadXML(path.c_str()) == 1 && xml.getRoot() && strcasecmp(xml.getRoot()->getTagName()(), "gdi") == 0;
}

bool Checked(IUXControl* scope, const char* name, Held<IUXCtlRadio>& radio) {
  VARIANT_BOOL on = VARIANT_FALSE;
  return scrsystem::FindAs(scope, name, radio) && radio->get_Checked(&on) == S_OK && on;
}

bool WebAddress(const std::string& target) {
  return strncasecmp(target.c_str(), "http://", 7) == 0 || strncasecmp(target.c_str(), "https://", 8) == 0;
}

// Only web addresses and documents that exist on this machine are handed
// to the shell: a screen's text must not make it run anything else, so a
// file that may be executed is no document.
bool OpenableTarget(const std::string& target) {
  if (WebAddress(target)) return true;
  struct stat info {};
  return !target.empty() && stat(platform::NativePath(target).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         !(info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

// A document is handed to the shell by its path on this machine.
void ShellOpen(const std::string& target) {
  if (!OpenableTarget(target)) {
    WriteLog(3, "scrsystem", "ShellOpen", __LINE__, "shell open refused. (%s)", target.c_str());
    return;
  }
  const std::string opened = WebAddress(target) ? target : platform::NativePath(target);
  WriteLog(1, "scrsystem", "ShellOpen", __LINE__, "shell open. (%s)", opened.c_str());
  // The owner is the desktop: none here.
  ShellExecuteA(nullptr, "open", opened.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A help document named by a screen file lies in the installation: a path
// that is neither a web address nor absolute is taken from the program
// folder, wherever the program was started from.
std::string HelpTarget(const std::string& named) {
  if (named.empty() || WebAddress(named) || named[0] == '/' || named[0] == '\\' ||
      (named.size() > 1 && named[1] == ':'))
    return named;
  return GetCurrentPath().str() + named;
}

}  // namespace

SCR_EXPORT int ChgFontSize(IUXControl* radio) {
  const int step = _ATOI(Property(radio, &IUXControl::get_Param).c_str());
  Held<IUXMngGDI> gdi;
  if (GdiManager(gdi)) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    gdi->InflateFont(step, 0);
    // The open-screen strip's titles were shortened for the old font.
    scrsystem::RefitScreenListTitles();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  RedrawClientWindow();
  return 1;
}

SCR_EXPORT int SetUISkin(IUXControl* radio) {
  const std::string sheet = Property(radio, &IUXControl::get_Param);
  Held<IUXMngGDI> gdi;
  if (!GdiManager(gdi)) return 1;
  const std::string path = GetCurrentPath().str() + sheet;
  if (sheet.empty() || !LoadableSheet(path)) {
    WriteLog(3, "scrsystem", "SetUISkin", __LINE__, "style sheet not loadable. (%s)", path.c_str());
    MsgBox(radio, (platform::Utf8ToSjis("画面の色のファイルを読み込めないため、変更できませんでした。\n") + sheet).c_str(),
           GetString("STR_1000"), 16);
    return 1;
  }
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  BSTR wide = SysAllocStringSjis(path);
  gdi->Load(wide);
  SysFreeString(wide);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  SetCfgValue("GDI", "Current", sheet.c_str());
  Held<IUXControl> big, small;
  if (!scrsystem::FindAs(radio, "rdoFntB", big) || !scrsystem::FindAs(radio, "rdoFntS", small)) return 1;
  Held<IUXCtlRadio> on;
  if (Checked(radio, "rdoFntB", on))
    ChgFontSize(big.p);
  else if (Checked(radio, "rdoFntS", on))
    ChgFontSize(small.p);
  else
    RedrawClientWindow();
  return 1;
}

SCR_EXPORT void ChangeGDISkin(IUXControl*, uint32_t, intptr_t) {}

SCR_EXPORT int OnHelp(IUXControl* button) {
  // Chosen from a menu, the menu closes first.
  scrsystem::CloseMenuOf(button);
  ShellOpen(HelpTarget(Property(button, &IUXControl::get_ExtraData)));
  return 1;
}

SCR_EXPORT int LinkWebURL(IUXControl* link) {
  Held<IUnknown> found;
  Held<IWebBrowser2> browser;
  if (!scrsystem::FindAs(link, "webBrows", found) || !scrsystem::As(found.p, IID_IWebBrowser2, browser)) return 1;
  VARIANT url;
  VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocStringSjis(Property(link, &IUXControl::get_ExtraData));
  browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
  VariantClear(&url);
  return 1;
}

namespace {

// The token of a user on a day: the MD5 of the user id, the date
// (yyyymmdd) and the site's word.
std::string NewsToken(const std::string& user, const std::tm& day) {
  char date[48];
  std::snprintf(date, sizeof date, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  const std::string word = GetCfgValue("NEWS", "TokenWord", kNewsWordDefault).str();
  MD5 digest;
  return digest.md5((user + date + word).c_str());
}

}  // namespace

SCR_EXPORT int OnRTLNewsCall(IUXControl* button) {
  const std::string base = Property(button, &IUXControl::get_ExtraData);
  char user[16] = {};
  Get_szUserId(user);
  const std::time_t now = std::time(nullptr);
  // The site's daily token counts the broker's day.
  const std::tm today = TradingTime(now);
  const std::string token = NewsToken(user, today);
  char address[2048];
  std::snprintf(address, sizeof address, "%s&uid=%s&pid=%s", base.c_str(), user, token.c_str());
  ShellOpen(address);
  return 1;
}
