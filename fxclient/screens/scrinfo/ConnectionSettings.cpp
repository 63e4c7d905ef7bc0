// The connection settings screen: whether the client goes through a proxy,
// the proxy's address and port, and its user and password when it asks for
// them, kept in configuration section "Proxy".
//
// The password is kept sealed under the user's key (zb_enc) and never
// shown: its field opens empty, and confirming with the field empty keeps
// the password stored before.
#include <strings.h>

#include <string>

#include "InfoControls.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXWindow.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_ctl::Held;

constexpr char kSection[] = "Proxy";

std::string Setting(const char* key) { return static_cast<const char*>(GetCfgValue(kSection, key, "")); }

bool IsTrue(const std::string& text) { return strcasecmp(text.c_str(), "TRUE") == 0; }

bool CheckOf(IUXControl* control, Held<IUXCtlCheck>& check) {
  return control && control->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check;
}

bool Checked(IUXControl* control) {
  Held<IUXCtlCheck> check;
  VARIANT_BOOL on = VARIANT_FALSE;
  if (CheckOf(control, check)) check->get_Checked(&on);
  return on != VARIANT_FALSE;
}

void Enable(IUXControl* control, bool on) {
  if (control) control->EnableControl(on ? VARIANT_TRUE : VARIANT_FALSE);
}

// The screen's extra data follows the proxy choice ("1" through the proxy).
void PutScreenChoice(IUXControl* control, const char* choice) {
  Held<IUXGateWay> gate;
  Held<IUXControl> screen;
  if (control->GetGateCtrl(&gate) != S_OK || !gate ||
      gate->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) != S_OK || !screen)
    return;
  BSTR text = SysAllocStringSjis(choice);
  screen->put_ExtraData(text);
  SysFreeString(text);
}

std::string ScreenChoice(IUXControl* control) {
  Held<IUXGateWay> gate;
  Held<IUXControl> screen;
  if (control->GetGateCtrl(&gate) != S_OK || !gate ||
      gate->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) != S_OK || !screen)
    return {};
  BSTR text = nullptr;
  screen->get_ExtraData(&text);
  std::string choice = SjisFromBSTR(text);
  SysFreeString(text);
  return choice;
}

// The user and password fields follow the check box.
int FollowCheck(IUXControl* from, IUXControl* check) {
  Held<IUXControl> user, password;
  if (!GetControl(from, "edtUsr", &user) || !user || !GetControl(from, "edtPwd", &password) || !password) return 1;
  const bool on = Checked(check);
  Enable(user.p, on);
  Enable(password.p, on);
  return 1;
}

}  // namespace

SCR_EXPORT int ConSet_Create(IUXControl* control) {
  Held<IUXControl> address, port, check, user, password;
  if (!GetControl(control, "edtAddr", &address) || !address || !GetControl(control, "edtPort", &port) || !port ||
      !GetControl(control, "chkAhr", &check) || !check || !GetControl(control, "edtUsr", &user) || !user ||
      !GetControl(control, "edtPwd", &password) || !password)
    return 0;
  scrinfo::SetValue(address.p, Setting("IP"));
  scrinfo::SetValue(port.p, Setting("Port"));
  scrinfo::SetValue(user.p, Setting("UserID"));
  scrinfo::SetValue(password.p, "");  // the stored password is never shown
  Held<IUXCtlCheck> box;
  if (CheckOf(check.p, box)) box->put_Checked(IsTrue(Setting("UseCert")) ? VARIANT_TRUE : VARIANT_FALSE);
  const bool proxy = IsTrue(Setting("UseProxy"));
  PutScreenChoice(control, proxy ? "1" : "0");
  Held<IUXCtlRadio> radio;
  if (!GetControl(control, proxy ? "rdoUseO" : "rdoUseF", &radio) || !radio) return 0;
  radio->put_Checked(VARIANT_TRUE);
  return 1;
}

SCR_EXPORT int ConSet_UseProxy(IUXControl* control, BSTR* value) {
  Held<IUXControl> address, port, check;
  if (!GetControl(control, "edtAddr", &address) || !address || !GetControl(control, "edtPort", &port) || !port ||
      !GetControl(control, "chkAhr", &check) || !check)
    return 0;
  const bool proxy = value && *value && SjisFromBSTR(*value) == "1";
  PutScreenChoice(control, proxy ? "1" : "0");
  if (proxy) {
    Enable(address.p, true);
    Enable(port.p, true);
    Enable(check.p, true);
    FollowCheck(control, check.p);
  } else {
    Held<IUXControl> user, password;
    if (!GetControl(control, "edtUsr", &user) || !user || !GetControl(control, "edtPwd", &password) || !password)
      return 0;
    for (IUXControl* field : {address.p, port.p, check.p, user.p, password.p}) Enable(field, false);
  }
  SetFocus(address.p, TRUE);
  return 1;
}

SCR_EXPORT int ConSet_UseProxyIDPWD(IUXControl* check) { return check ? FollowCheck(check, check) : 0; }

SCR_EXPORT int ConSet_ApplyProxy(IUXControl* control) {
  Held<IUXControl> address, port, check;
  if (!control || !GetControl(control, "edtAddr", &address) || !address || !GetControl(control, "edtPort", &port) ||
      !port || !GetControl(control, "chkAhr", &check) || !check)
    return 0;
  SetCfgValue(kSection, "UseProxy", ScreenChoice(control) == "1" ? "TRUE" : "FALSE");
  SetCfgValue(kSection, "IP", scrinfo::ValueOf(address.p).c_str());
  SetCfgValue(kSection, "Port", scrinfo::ValueOf(port.p).c_str());
  Held<IUXControl> user, password;
  if (!GetControl(control, "edtUsr", &user) || !user || !GetControl(control, "edtPwd", &password) || !password)
    return 0;
  SetCfgValue(kSection, "UserID", scrinfo::ValueOf(user.p).c_str());
  const std::string entered = scrinfo::ValueOf(password.p);
  if (!entered.empty()) {
    const std::string sealed = zb_enc::ProtectSecret(entered);
    if (sealed.empty())
      WriteLog(3, __FILE__, __func__, __LINE__, "proxy password not stored: no safe key of this user");
    else
      SetCfgValue(kSection, "PassWD", sealed.c_str());
  }
  scrinfo::SetValue(password.p, "");
  SetCfgValue(kSection, "UseCert", Checked(check.p) ? "TRUE" : "FALSE");
  scrinfo::CloseScreen(control);
  return 1;
}
