// The handlers of the login screen and of the on-screen keyboard, bound by
// name in their screen files: the remembered login id, the checks before a
// login attempt, and a keyboard screen whose keys type into the login edit
// it was opened for.
#include <cctype>
#include <cstring>
#include <string>

#include "platform/com/activeobject.h"
#include "platform/sjis_bytes.h"
#include "platform/window.h"
#include "zb_cim/Manager.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

#define CIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// "ログイン", the caption of the login screen's boxes.
constexpr char kLoginCaption[] = "\x83\x8D\x83\x4F\x83\x43\x83\x93";
// The keyboard screen opened where no system keyboard program exists.
constexpr char kDefaultKeyboard[] = "scr\\FXKeyboard.zsx";
constexpr UINT kUserMessage = 9145;
// The input method's processing key and the half-width/full-width keys.
constexpr WPARAM kImeProcessKey = 229, kHalfFullKeys[] = {243, 244};

// The keyboard screen while it is open and the edit it types into.
struct Keyboard {
  HWND window = nullptr;
  IUXControl* target = nullptr;  // held
};

Keyboard& KB() {
  static Keyboard keyboard;
  return keyboard;
}

constexpr auto& Property = zb_ctl::ControlText;

std::string Read(IUXControl* control, bool value) {
  return Property(control, value ? &IUXControl::get_Value : &IUXControl::get_Text);
}

void Write(IUXControl* control, const std::string& text, bool value) {
  zb_ctl::SetControlText(control, value ? &IUXControl::put_Value : &IUXControl::put_Text, text);
}

std::string Param(IUXControl* control) { return Property(control, &IUXControl::get_Param); }
std::string ExtraData(IUXControl* control) { return Property(control, &IUXControl::get_ExtraData); }

HWND WindowOf(IUnknown* object) {
  if (!object) return nullptr;
  IOleWindow* window = nullptr;
  HWND hwnd = nullptr;
  if (object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window) {
    window->GetWindow(&hwnd);
    window->Release();
  }
  return hwnd;
}

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

using zb_ctl::Held;

// The focus back in the target edit; its own window keeps its selection.
void FocusTarget() {
  Keyboard& k = KB();
  if (k.target) SetFocus(k.target, TRUE);
}

// One key typed into the target edit. The engine's edits keep their text
// as their value, so a key edits the value as the user's typing would with
// the caret at the end: a character is added, backspace takes the last
// character, delete and the arrows leave the text as it is.
void TypeKey(const std::string& caption) {
  IUXControl* target = KB().target;
  if (!target || caption.empty()) return;
  std::string text = Read(target, true);
  if (caption == "BS") {
    if (!text.empty()) {
      // A double-byte character goes whole.
      size_t at = 0, last = 0;
      while (at < text.size()) {
        last = at;
        const unsigned char c = static_cast<unsigned char>(text[at]);
        at += platform::IsSjisLeadByte(c) && at + 1 < text.size() ? 2 : 1;
      }
      text.resize(last);
    }
  } else if (caption == "Enter" || caption == "DEL" || caption == "-->" || caption == "<--") {
    return;
  } else {
    text += caption[0];
  }
  Write(target, text, true);
}

// The character keys other than letters and digits 1-9 (but 6).
struct SymbolKey {
  const char* name;
  const char* plain;
  const char* shifted;
};
constexpr SymbolKey kSymbolKeys[] = {
    {"btn_0", "0", "~"},          {"btn_6", "6", "&&"},     {"btn_hypen", "-", "="},   {"btn_cap", "^", "_"},
    {"btn_backslash", "\\", "|"}, {"btn_at", "@", "`"},     {"btn_open", "[", "{"},    {"btn_semicolon", ";", "+"},
    {"btn_colon", ":", "*"},      {"btn_close", "]", "}"},  {"btn_comma", ",", "<"},   {"btn_dot", ".", ">"},
    {"btn_slash", "/", "?"},
};

void SwapLetterCase(IUXControl* from) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string name = std::string("btn_") + letter;
    Held<IUXControl> key;
    if (!GetControl(from, name.c_str(), &key)) continue;
    std::string caption = Read(key.p, false);
    if (caption.empty()) continue;
    const unsigned char c = static_cast<unsigned char>(caption[0]);
    caption[0] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    Write(key.p, caption, false);
  }
}

bool IsChecked(IUXControl* from, const char* name) {
  Held<IUXCtlCheck> check;
  if (!GetControl(from, name, &check)) return false;
  VARIANT_BOOL checked = VARIANT_FALSE;
  check->get_Checked(&checked);
  return checked != VARIANT_FALSE;
}

void SetChecked(IUXControl* from, const char* name, bool checked) {
  Held<IUXCtlCheck> check;
  if (GetControl(from, name, &check)) check->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
}

void ShiftKeys(IUXControl* from) {
  SwapLetterCase(from);
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (digit == '6') continue;
    const std::string name = std::string("btn_") + digit;
    Held<IUXControl> key;
    if (!GetControl(from, name.c_str(), &key)) continue;
    std::string caption = Read(key.p, false);
    if (caption.empty()) continue;
    caption[0] = static_cast<char>(caption[0] < '1' ? caption[0] + 16 : caption[0] - 16);
    Write(key.p, caption, false);
  }
  for (const SymbolKey& symbol : kSymbolKeys) {
    Held<IUXControl> key;
    if (!GetControl(from, symbol.name, &key)) continue;
    Write(key.p, Read(key.p, false) == symbol.plain ? symbol.shifted : symbol.plain, false);
  }
}

// Opens (or brings back) the keyboard screen for the edit the button names.
void OpenKeyboard(IUXControl* button, const std::string& screen) {
  Held<IUXControl> edit;
  if (!GetControl(button, Param(button).c_str(), &edit)) return;
  Keyboard& k = KB();
  if (k.target) k.target->Release();
  k.target = edit.p;
  k.target->AddRef();
  if (k.window && IsWindow(k.window)) {
    ShowWindow(k.window, SW_RESTORE);
    SetActiveWindow(k.window);
    FocusTarget();
    return;
  }
  k.window = nullptr;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + screen;
  Held<IOleWindow> opened;
  if (!OpenScreen(path.c_str(), &opened, nullptr)) {
    WriteLog(3, __FILE__, __func__, __LINE__, "keyboard screen open fail. %s", path.c_str());
    return;
  }
  opened->GetWindow(&k.window);
  if (!k.window) return;
  // Above or below the button's parent control, whichever has room.
  RECT reference{};
  Held<IUXControl> parent;
  button->GetParentCtrl(&parent);
  IUXControl* placed = parent ? parent.p : button;
  placed->GetCtrlRect(&reference);
  POINT topLeft{reference.left, reference.top}, bottomRight{reference.right, reference.bottom};
  if (HWND host = WindowOf(placed)) {
    ClientToScreen(host, &topLeft);
    ClientToScreen(host, &bottomRight);
  }
  reference = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  RECT own{};
  GetWindowRect(k.window, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  const RECT desktop = GetMonitorsRect();
  const int y = reference.top > desktop.bottom / 2 - height ? reference.top - height - 30 : reference.bottom + 10;
  int x;
  if (reference.left < 0)
    x = 0;
  else if (reference.right > desktop.right)
    x = reference.left;
  else
    x = reference.left + (reference.right - reference.left) / 2 - width / 2;
  SetWindowPos(k.window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  FocusTarget();
}

}  // namespace

// ---- the login screen ----

CIM_EXPORT int LogOn_Create(IUXControl* screen) {
  if (HWND window = WindowOf(screen)) PostMessage(window, kUserMessage, 0, 0);
  return 1;
}

CIM_EXPORT int LogOn_LoadUsr(IUXControl* screen) {
  Held<IUXCtlCheck> remember;
  Held<IUXControl> id, password;
  const int found = GetControl(screen, "chkUsr", &remember);
  const std::string saved = static_cast<const char*>(GetCfgValue("Login", "SaveUsr", ""));
  if (!found || !GetControl(screen, "uid", &id) || !GetControl(screen, "pwd", &password)) return 0;
  bool filled = false;
  if (strcasecmp(saved.c_str(), "TRUE") == 0) {
    remember->put_Checked(VARIANT_TRUE);
    Write(id.p, static_cast<const char*>(GetCfgValue("Login", "UsrID", "")), false);
    filled = true;
  }
  SetFocus(filled ? password.p : id.p, TRUE);
  return 1;
}

CIM_EXPORT int destroyKeyboard() {
  Keyboard& k = KB();
  if (k.window && IsWindow(k.window)) SendMessage(k.window, WM_CLOSE, 0, 0);
  k.window = nullptr;
  if (k.target) k.target->Release();
  k.target = nullptr;
  return 1;
}

CIM_EXPORT int LogOn_SaveUsr(IUXControl* screen) {
  Held<IUXCtlCheck> remember;
  if (!GetControl(screen, "chkUsr", &remember)) return 0;
  VARIANT_BOOL checked = VARIANT_FALSE;
  remember->get_Checked(&checked);
  std::string id;
  if (checked != VARIANT_FALSE) {
    Held<IUXControl> edit;
    if (!GetControl(screen, "uid", &edit)) return 0;
    id = Read(edit.p, false);
  }
  SetCfgValue("Login", "SaveUsr", checked != VARIANT_FALSE ? "TRUE" : "FALSE");
  SetCfgValue("Login", "UsrID", id.c_str());
  destroyKeyboard();
  return 1;
}

CIM_EXPORT int OnLogInClick(IUXControl* screen) {
  Held<IUXControl> id, password;
  if (!GetControl(screen, "uid", &id) || !GetControl(screen, "pwd", &password)) return 0;
  const bool noId = Trimmed(Read(id.p, true)).empty();
  std::string secret = Read(password.p, true);
  const bool noPassword = Trimmed(secret).empty();
  std::fill(secret.begin(), secret.end(), '\0');
  if (!noId && !noPassword) return zb_cim::CManager::Get().OnLogInClick() != 0 ? 1 : 0;
  const char* key = noId && noPassword ? "ERR_0002" : noId ? "ERR_0003" : "ERR_0004";
  MsgBox(screen, GetString(key), kLoginCaption, 16);
  return 0;
}

CIM_EXPORT int OnPreTransMsg(IUXControl*, MSG* message) {
  if (!message || message->message != WM_KEYDOWN) return 0;
  if (message->wParam == kImeProcessKey) return 1;
  for (WPARAM key : kHalfFullKeys)
    if (message->wParam == key) return 1;
  return 0;
}

CIM_EXPORT int OpenStartScreen() { return 1; }

// ---- the keyboards ----

// No system on-screen keyboard program exists here: the engine's keyboard
// screen (the button's ExtraData, or the installation's own) opens instead.
CIM_EXPORT int ShowVirKeyboard(IUXControl* button) {
  if (!button) return 1;
  const std::string screen = ExtraData(button);
  OpenKeyboard(button, screen.empty() ? kDefaultKeyboard : screen);
  return 1;
}

CIM_EXPORT int ShowVirKeyboard1(IUXControl* button) {
  if (button) OpenKeyboard(button, ExtraData(button));
  return 1;
}

CIM_EXPORT int ShowKeyboard(IUXControl* control) {
  Keyboard& k = KB();
  if (k.window && IsWindow(k.window)) ShowVirKeyboard1(control);
  return 1;
}

CIM_EXPORT int OnShiftKey(IUXControl* control) {
  ShiftKeys(control);
  FocusTarget();
  return 1;
}

CIM_EXPORT int OnCapsKey(IUXControl* control) {
  SwapLetterCase(control);
  FocusTarget();
  return 1;
}

CIM_EXPORT int ChangeControl() {
  FocusTarget();
  return 1;
}

CIM_EXPORT int OnKeyPress(IUXControl* button) {
  const std::string caption = Read(button, false);
  if (IsChecked(button, "btn_shift")) {
    ShiftKeys(button);
    SetChecked(button, "btn_shift", false);
  }
  TypeKey(caption);
  FocusTarget();
  return 1;
}
