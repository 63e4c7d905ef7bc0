// The automatic trading screen: the registered strategies and their
// options, the registration dialog, the trading session's login and logout,
// and the switch that starts and stops automatic ordering (its checks ask
// the strategy-charting application within 500 ms whether it takes
// orders). One such screen per process; its state is the module's.
//
// The login password is never put into a control: the screen's login
// request takes it from the session store as it goes out.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AutoTradeLog.h"
#include "AutoTradeState.h"
#include "Trader.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/ReplyTexts.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_ctl::Held;
using scrtrader::Property;
using scrtrader::PutProperty;
using scrtrader::WriteATLog;
using scrtrader::autotrade::S;
using scrtrader::autotrade::Sjis;

constexpr char kCaption[] = "全自動取引画面";
constexpr UINT kQueryOwner = 0x2022, kStrategyListRequest = 0x2024, kAutoOrder = 0x2071;
constexpr UINT kOwnerWaitMs = 500;
constexpr size_t kEntryBytes = sizeof(_STRATEGY_NAME);

HWND ObjectWindow(IUnknown* object) {
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (object && object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole)
    ole->GetWindow(&window);
  return window;
}

// The window of the control's screen (its own when it is the screen).
HWND GateWindow(IUXControl* control) {
  Held<IUXGateWay> gate;
  if (!control) return nullptr;
  if (control->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate)
    if (control->GetGateCtrl(&gate) != S_OK || !gate) return nullptr;
  return ObjectWindow(gate.p);
}

bool IsOn(IUXControl* control) {
  Held<IUXCtlCheck> check;
  VARIANT_BOOL on = VARIANT_FALSE;
  if (control && control->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check)
    check->get_Checked(&on);
  return on != VARIANT_FALSE;
}

void SetOn(IUXControl* control, bool on) {
  Held<IUXCtlCheck> check;
  if (control && control->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check)
    check->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
}

void Enable(IUXControl* control, bool on) {
  if (control) control->EnableControl(on ? VARIANT_TRUE : VARIANT_FALSE);
}

std::string Token(const std::string& text, size_t index, const char* separators) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (std::strchr(separators, c)) pieces.emplace_back();
    else pieces.back() += c;
  }
  return index < pieces.size() ? pieces[index] : std::string();
}

std::string NameOf(const _STRATEGY_NAME& entry) {
  return std::string(entry.szName, strnlen(entry.szName, scrtrader::autotrade::kNameBytes));
}

_STRATEGY_NAME Entry(const std::string& name) {
  _STRATEGY_NAME entry{};
  std::memcpy(entry.szName, name.data(), std::min(name.size(), scrtrader::autotrade::kNameBytes));
  return entry;
}

// The grid's record set shows the registered strategies again.
void ShowRegistered(IUXDataRecordset* records) {
  records->RemoveAll();
  for (_STRATEGY_NAME entry : S().registered)
    records->AddRecord(reinterpret_cast<unsigned char*>(&entry), static_cast<LONG>(kEntryBytes));
  records->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
}

// Every named control of the screen (each holder given as &holder).
bool FindAll(IUXControl* from, std::initializer_list<std::pair<const char*, IUXControl**>> names) {
  for (const auto& [name, out] : names)
    if (!GetControl(from, name, out) || !*out) return false;
  return true;
}

// 削除 takes the strategy chosen in the grid (the one "editname" shows):
// with none chosen, or while ordering runs, there is nothing it can delete.
void EnableDelete(IUXControl* from, bool running) {
  Held<IUXControl> remove, name;
  if (!GetControl(from, "btndelete", &remove) || !remove) return;
  const bool chosen = GetControl(from, "editname", &name) && name && !Property(name.p, &IUXControl::get_Value).empty();
  Enable(remove.p, !running && chosen);
}

// The switch, its label and the three buttons show ordering running (the
// texts and images of token 0) or stopped (token 1).
void ShowSwitch(IUXControl* button, bool running) {
  Held<IUXControl> save, settings, label;
  GetControl(button, "btnsave", &save);
  GetControl(button, "btnsettings", &settings);
  GetControl(button, "playlabel", &label);
  const size_t which = running ? 0 : 1;
  const std::string text = Token(Property(button, &IUXControl::get_Param), which, "|");
  const std::string image = Token(Property(button, &IUXControl::get_ExtraData), which, running ? "|" : " |");
  PutProperty(button, &IUXControl::put_Value, running ? "1" : "0");
  for (IUXControl* c : {save.p, settings.p}) Enable(c, !running);
  EnableDelete(button, running);
  PutProperty(button, &IUXControl::put_Text, text);
  // The image path is the program folder's, as the engine's images are.
  BSTR path = SysAllocStringSjis(image);
  button->LoadImage(path, 18, 18);
  SysFreeString(path);
  if (label) PutProperty(label.p, &IUXControl::put_Text, Token(Property(label.p, &IUXControl::get_Param), which, "|"));
}

// The window's hook: no close while ordering runs; activation brings the
// screen to the top.
class CAutoTradeWndPrc : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE && Get_ATOperation()) {
      scrtrader::Show(nullptr,
                      Sjis("全自動取引が稼働中は、画面を閉じることができません。\n[発注停止]ボタンにて、停止中にしてから画面を閉じて下さい。"),
                      kCaption, 48);
      return 0;
    }
    if ((message == WM_ACTIVATE && wParam == WA_ACTIVE) || message == WM_SETFOCUS) {
      if (HWND open = Get_OpenATWnd()) SetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    }
    if (message == WM_DESTROY) {
      const LRESULT result = CSubclassWnd::WindowProc(message, wParam, lParam);
      delete this;
      return result;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }
};

// The text between "<MESSAGE>" and "</MESSAGE>" (or the end), at most 511
// bytes; empty without the opening marker.
std::string MessageText(const std::string& text) {
  const size_t open = text.find("<MESSAGE>");
  if (open == std::string::npos) return {};
  const size_t from = open + 9, close = text.find("</MESSAGE>", from);
  return text.substr(from, std::min<size_t>(511, (close == std::string::npos ? text.size() : close) - from));
}

void BringForward(HWND window) {
  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The launcher while it is open (one per client): its window and its
// screen, not held (its destruction forgets both).
struct Launcher {
  HWND window = nullptr;
  IUXGateWay* gate = nullptr;
} g_launcher;

bool FrameManager(Held<IUXMngFrame>& frames) {
  return CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                          reinterpret_cast<void**>(&frames)) == S_OK &&
         frames;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A start refused by its checks: the box shows the key's text and what is
// missing (UTF-8), and the trading log keeps both.
void RefuseStart(const char* key, const char* why) {
  const std::string text = scrtrader::Text(key), reason = Sjis(why);
  WriteATLog(Sjis("発注開始できません: ") + text + " " + reason, 0);
  scrtrader::Show(nullptr, text + "\n" + reason, kCaption, 16);
}

}  // namespace

SCR_EXPORT int OnOpenAutoTradeScr(IUXControl* control) {
  if (!control) return 0;
  Held<IUXMngFrame> frames;
  if (!FrameManager(frames)) return 0;
  LONG screen = 0;
  frames->get_VirScreen(&screen);
  if (Get_ATVirScrNo() == 0) Set_ATVirScrNo(screen);
  if (S().open) {
    if (Get_ATVirScrNo() == screen) {
      BringForward(S().window);
    } else {
      scrtrader::Show(nullptr, scrtrader::Text("ERR_1050"), kCaption, 48);
    }
    return 1;
  }
  const std::string path =
      std::string(static_cast<const char*>(GetCurrentPath())) + Property(control, &IUXControl::get_ExtraData);
  Held<IUnknown> opened;
  if (!OpenScreen(path.c_str(), &opened, nullptr) || !opened) return 0;
  S().open = true;
  if (!ObjectWindow(opened.p)) return 0;
  PostMessage(Get_hSTWnd(), kStrategyListRequest, 0, 0);
  return 1;
}

// The automatic-trading launcher, from the menu: the open one comes
// forward, moved to the virtual screen shown; else the screen file of the
// item's extra data opens.
SCR_EXPORT int OnOpenAutoTradeLauncher(IUXControl* item) {
  if (!item) return 0;
  Held<IUXMngFrame> frames;
  if (!FrameManager(frames)) return 0;
  if (g_launcher.window) {
    LONG screen = 0;
    frames->get_VirScreen(&screen);
    g_launcher.gate->put_Virtual(screen);
    BringForward(g_launcher.window);
    frames->ActiveFrame(g_launcher.window);
    return 1;
  }
  BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) +
                                 Property(item, &IUXControl::get_ExtraData));
  Held<IUnknown> opened;
  frames->CreateFrame(item, path, &opened);
  SysFreeString(path);
  return 1;
}

// The launcher's creation and destruction keep its window.
SCR_EXPORT int OnLauncherCreate(IUXControl* control) {
  Held<IUXGateWay> gate;
  if (!control || (control->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK &&
                   control->GetGateCtrl(&gate) != S_OK) || !gate)
    return 0;
  const HWND window = ObjectWindow(gate.p);
  if (!window) return 0;
  g_launcher = {window, gate.p};
  return 1;
}

SCR_EXPORT int OnLauncherDestroy(IUXControl* control) {
  if (GateWindow(control) == g_launcher.window) g_launcher = {};
  return 1;
}

SCR_EXPORT int OnCreateLogFile(IUXControl* control) {
  const HWND window = GateWindow(control);
  if (!window || (S().open && S().window)) return 1;
  S().window = window;
  Set_OpenATWnd(window);
  Set_ATOperation(0);
  S().open = true;
  S().idle = true;
  S().pending.clear();
  Held<IUXControl> user;
  if (GetControl(control, "UserId", &user) && user) {
    char id[10] = {};
    Get_szUserId(id);
    id[8] = '\0';
    user->LockEvent(VARIANT_TRUE);
    PutProperty(user.p, &IUXControl::put_Value, id);
    user->LockEvent(VARIANT_FALSE);
  }
  // The orders go to market 2 whatever the edition; the lists of an
  // edition of another market do not show them.
  Held<IUXControl> note;
  if (GetControl(control, "marketnote", &note) && note)
    PutProperty(note.p, &IUXControl::put_Text,
                Sjis(GetCfgInt("PRODUCT", "MARKET", 0) == 2
                         ? "自動売買の注文は市場区分2（店頭）に発注され、注文照会・建玉照会に表示されます。"
                         : "自動売買の注文は市場区分2（店頭）に発注されます。この版の注文照会・建玉照会には表示されません。結果は全自動取引ログ（ログ表示）で確認してください。"));
  auto* hook = new CAutoTradeWndPrc;
  const BOOL hooked = hook->HookWindow(window);
  if (!hooked) delete hook;
  return hooked;
}

// The login request takes the user id (at 138) and the password entered at
// login (at 147) from the session store as it goes out: the request of a
// screen that logs in as it opens leaves before the screen's creation
// handler has filled "UserId".
SCR_EXPORT int OnPresendATLogin(IUXControl*, const char*, unsigned char* request, LONG* length) {
  constexpr size_t kUserAt = 138, kUserWidth = 9, kPasswordAt = 147, kPasswordWidth = 17;
  if (!request || !length || *length < static_cast<LONG>(kPasswordAt + kPasswordWidth)) return 0;
  char user[10] = {};
  Get_szUserId(user);
  user[8] = '\0';
  std::memset(request + kUserAt, 0, kUserWidth);
  std::memcpy(request + kUserAt, user, std::strlen(user));
  char password[17] = {};
  Get_InputPass(password);
  password[16] = '\0';
  std::memset(request + kPasswordAt, 0, kPasswordWidth);
  std::memcpy(request + kPasswordAt, password, std::strlen(password));
  std::memset(password, 0, sizeof password);
  return 0;
}

SCR_EXPORT int OnLoadDefaultValues(IUXControl* control) {
  Held<IUXControl> revsig, time1, sig, time2;
  if (!FindAll(control, {{"chkrevsig", &revsig}, {"edittime1", &time1}, {"chksig", &sig}, {"edittime2", &time2}}))
    return 0;
  for (auto [check, field] : {std::pair{revsig.p, time1.p}, std::pair{sig.p, time2.p}}) {
    if (IsOn(check)) PutProperty(field, &IUXControl::put_Value, "0");
    else Enable(field, false);
  }
  EnableDelete(control, Get_ATOperation() != 0);
  S().registered.clear();
  OnLoad_StrategyName(&S().registered);
  Held<IUXDataRecordset> records;
  if (!S().registered.empty() && GetControl(control, "rs_grid", &records) && records) ShowRegistered(records.p);
  return 1;
}

SCR_EXPORT int OnStoreSTSessionID(IUXControl*, unsigned char* header, unsigned char* data, intptr_t length) {
  if (!S().open) return 1;
  int32_t result = 0;
  if (header) std::memcpy(&result, header + 20, sizeof result);
  constexpr intptr_t kIdAt = 138;
  if (length <= 0 || !data || result > 100) {
    // The server's text from offset 10. A refusal comes with a length of 0
    // and its body followed by zeros for the 1024 bytes read here (the
    // session layer hands it on so); a reply with a length is read within it.
    constexpr intptr_t kTextAt = 10, kTextRoom = 1024;
    std::string text;
    if (data && (length <= 0 || length > kTextAt)) {
      text.assign(reinterpret_cast<const char*>(data) + kTextAt,
                  static_cast<size_t>(length <= 0 ? kTextRoom : std::min(length - kTextAt, kTextRoom)));
    }
    std::string message = MessageText(text);
    // Without a text of the server's the error number's own text says what
    // went wrong, as the other screens show it for that number; a refusal
    // with neither still says that the login failed.
    if (Blank(message)) message = MessageText(ux::reply::NumberedErrorText(result));
    if (Blank(message)) message = Sjis("ログインエラー");
    scrtrader::Show(nullptr, message, kCaption, 16);
    PostMessage(Get_OpenATWnd(), WM_CLOSE, 0, 0);
    return 0;
  }
  // The id needs all its 85 bytes in the reply.
  S().session.clear();
  if (length >= kIdAt + static_cast<intptr_t>(scrtrader::autotrade::kSessionBytes))
    S().session = scrtrader::autotrade::FieldText(reinterpret_cast<const char*>(data), kIdAt,
                                                  scrtrader::autotrade::kSessionBytes);
  if (S().session.empty()) {
    scrtrader::Show(nullptr, Sjis("ログインエラー"), kCaption, 16);
    PostMessage(Get_OpenATWnd(), WM_CLOSE, 0, 0);
  }
  return 1;
}

SCR_EXPORT int OnCloseLogFile(IUXControl* control) {
  S().open = false;
  S().window = nullptr;
  Set_ATVirScrNo(0);
  if (Get_ATOperation()) {
    Set_PlayMode(0);
    WriteATLog(Sjis("****** 発注停止 ******"), 0);
  }
  Set_OpenATWnd(nullptr);
  Set_ATOperation(0);
  scrtrader::autotrade::StopOrdering();
  Held<IUXControl> logout;
  if (control && !S().session.empty() && GetControl(control, "LogoutId", &logout) && logout)
    PutProperty(logout.p, &IUXControl::put_Value, S().session);
  std::fill(S().session.begin(), S().session.end(), '\0');
  S().session.clear();
  return 1;
}

SCR_EXPORT int OnGetGridValue(IUXControl* control) {
  Held<IUXControl> grid, name;
  Held<IUXCtlGrid> view;
  Held<IUXDataRecordset> records;
  if (!FindAll(control, {{"grid", &grid}, {"editname", &name}}) || !GetControl(control, "rs_grid", &records) ||
      !records || grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&view)) != S_OK || !view)
    return 0;
  LONG row = 0, column = 0;
  if (view->GetSelectPos(&row, &column) != S_OK || row < 1) return 1;
  unsigned char* field = nullptr;
  LONG size = 0;
  if (records->GetData(row - 1, column, &field, &size) != S_OK || !field) return 1;
  view->SetSelectPos(row);
  const std::string strategy(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), static_cast<size_t>(size)));
  PutProperty(name.p, &IUXControl::put_Value, strategy);
  EnableDelete(control, Get_ATOperation() != 0);
  _AUTOTRADE_OPT options{};
  OnLoad_AutoTradeOptions(strategy.c_str(), &options);
  Held<IUXControl> revsig, time1, sig, time2;
  if (!FindAll(control, {{"chkrevsig", &revsig}, {"edittime1", &time1}, {"chksig", &sig}, {"edittime2", &time2}}))
    return 1;
  auto field2 = [](const char* p, size_t n) { return std::string(p, strnlen(p, n)); };
  const bool reverse = std::atoi(field2(options.szRevSigStat, 2).c_str()) != 0;
  const bool signal = std::atoi(field2(options.szSigStat, 2).c_str()) != 0;
  SetOn(revsig.p, reverse);
  Enable(time1.p, reverse);
  PutProperty(time1.p, &IUXControl::put_Value, field2(options.szRevSigSec, 4));
  SetOn(sig.p, signal);
  Enable(time2.p, signal);
  PutProperty(time2.p, &IUXControl::put_Value, field2(options.szSigSec, 4));
  return 1;
}

SCR_EXPORT int OnChangeControlStatus(IUXControl* check) {
  Held<IUXControl> field;
  const std::string name = Property(check, &IUXControl::get_Param);
  if (!check || name.empty() || !GetControl(check, name.c_str(), &field) || !field) return 0;
  const bool on = IsOn(check);
  Enable(field.p, on);
  PutProperty(field.p, &IUXControl::put_Value, on ? "0" : "");
  return 1;
}

SCR_EXPORT int OnSaveStrategySettings(IUXControl* control) {
  Held<IUXControl> name;
  if (!GetControl(control, "editname", &name) || !name) return 0;
  const std::string strategy = Property(name.p, &IUXControl::get_Value);
  if (strategy.empty()) {
    scrtrader::Show(nullptr, Sjis("ストラテジー名を選択した上で保存してください。"), kCaption, 0);
    return 1;
  }
  Held<IUXControl> revsig, time1, sig, time2;
  if (!FindAll(control, {{"chkrevsig", &revsig}, {"edittime1", &time1}, {"chksig", &sig}, {"edittime2", &time2}}))
    return 0;
  _AUTOTRADE_OPT options{};
  auto pair = [](IUXControl* check, IUXControl* field, char* stat, char* seconds) {
    const bool on = IsOn(check);
    stat[0] = on ? '1' : '0';
    std::string value = Property(field, &IUXControl::get_Value).substr(0, 3);
    if (value.empty() && on) {
      value = "0";
      PutProperty(field, &IUXControl::put_Value, value);
    }
    std::memcpy(seconds, value.data(), value.size());
  };
  pair(revsig.p, time1.p, options.szRevSigStat, options.szRevSigSec);
  pair(sig.p, time2.p, options.szSigStat, options.szSigSec);
  OnSave_AutoTradeOptions(options, strategy.c_str());
  scrtrader::Show(nullptr, Sjis("設定を保存しました。"), kCaption, 64);
  return 1;
}

SCR_EXPORT int OnDeleteSelectedItem(IUXControl* control) {
  Held<IUXControl> grid, name;
  Held<IUXCtlGrid> view;
  Held<IUXDataRecordset> records;
  if (!GetControl(control, "grid", &grid) || !grid || !GetControl(control, "rs_grid", &records) || !records ||
      grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&view)) != S_OK || !view)
    return 0;
  std::string strategy = Property(control, &IUXControl::get_ExtraData);
  if (strategy.empty()) {
    LONG row = 0, column = 0;
    if (view->GetSelectPos(&row, &column) != S_OK || row < 1) return 0;
    unsigned char* field = nullptr;
    LONG size = 0;
    if (records->GetData(row - 1, column, &field, &size) != S_OK || !field) return 1;
    strategy.assign(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), static_cast<size_t>(size)));
  }
  auto& list = S().registered;
  auto it = std::find_if(list.begin(), list.end(), [&](const _STRATEGY_NAME& e) { return NameOf(e) == strategy; });
  if (it != list.end()) list.erase(it);
  OnDelete_StrategyName(strategy.c_str());
  view->SetSelectPos(-1);
  ShowRegistered(records.p);
  if (GetControl(control, "editname", &name) && name) PutProperty(name.p, &IUXControl::put_Value, "");
  EnableDelete(control, Get_ATOperation() != 0);
  return 1;
}

SCR_EXPORT int OnSetDefaultValues(IUXControl* control) {
  Held<IUXControl> check, combo, edit;
  if (!FindAll(control, {{"chk", &check}, {"cmbTrade", &combo}, {"editbox", &edit}})) return 0;
  SetFocus(edit.p, TRUE);
  return 1;
}

SCR_EXPORT int OnOpenPanel(IUXControl* control) {
  Held<IUXControl> grid, name;
  Held<IUXDataRecordset> records;
  if (!FindAll(control, {{"grid", &grid}, {"editname", &name}}) || !GetControl(control, "rs_grid", &records) ||
      !records)
    return 0;
  const std::string path =
      std::string(static_cast<const char*>(GetCurrentPath())) + Property(control, &IUXControl::get_Param);
  Held<IUnknown> opened;
  if (!OpenScreen(path.c_str(), &opened, nullptr) || !opened) return 1;
  Held<IUXWndDialog> dialog;
  Held<IUXControl> dialogControl, edit, combo;
  if (opened->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK && dialog) {
    if (opened->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&dialogControl)) != S_OK || !dialogControl ||
        !FindAll(dialogControl.p, {{"editbox", &edit}, {"cmbTrade", &combo}}))
      return 1;
    Held<IUXCtlCombo> list;
    if (combo->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&list)) == S_OK && list) {
      auto names = S().application;
      std::sort(names.begin(), names.end());
      for (size_t i = 0; i < names.size(); ++i) {
        BSTR text = SysAllocStringSjis(names[i]), value = SysAllocStringSjis(std::to_string(i));
        list->AddItem(text, value);
        SysFreeString(text);
        SysFreeString(value);
      }
      list->put_Selected(-1);
    }
    OnSetDefaultValues(dialogControl.p);
    LONG result = 0;
    dialog->DoModal(&result);
  }
  ShowRegistered(records.p);
  return 1;
}

SCR_EXPORT int OnSelectStrategyName(IUXControl* combo) {
  Held<IUXControl> edit;
  if (!combo || !GetControl(combo, "editbox", &edit) || !edit) return 0;
  PutProperty(edit.p, &IUXControl::put_Value, Property(combo, &IUXControl::get_Text));
  return 1;
}

SCR_EXPORT int OnChangeComboStatus(IUXControl* check) {
  Held<IUXControl> combo, edit;
  const std::string name = Property(check, &IUXControl::get_Param);
  if (!check || name.empty() || !GetControl(check, name.c_str(), &combo) || !combo) return 0;
  Held<IUXCtlCombo> list;
  if (combo->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&list)) != S_OK || !list) return 0;
  const bool on = IsOn(check);
  Enable(combo.p, on);
  LONG chosen = 0;
  if (on && GetControl(check, "editbox", &edit) && edit) {
    const std::string text = Property(edit.p, &IUXControl::get_Value);
    LONG count = 0;
    list->GetItemCount(&count);
    for (LONG i = 0; i < count; ++i) {
      BSTR shown = nullptr, value = nullptr;
      list->GetItem(i, &shown, &value);
      const bool same = SjisFromBSTR(shown) == text;
      SysFreeString(shown);
      SysFreeString(value);
      if (same) {
        chosen = i;
        break;
      }
    }
  }
  list->put_Selected(chosen);
  return 1;
}

SCR_EXPORT int OnSaveATName(IUXControl* control) {
  Held<IUXControl> edit, check, combo;
  if (!GetControl(control, "editbox", &edit) || !edit) return 0;
  std::string name = Property(edit.p, &IUXControl::get_Value);
  if (name.empty() || !FindAll(control, {{"chk", &check}, {"cmbTrade", &combo}})) return 1;
  name = name.substr(0, scrtrader::autotrade::kNameBytes);
  // A "|" would split the name in the stored list: such a name is refused
  // with a text that says so, not taken for a duplicate.
  const bool bar = name.find('|') != std::string::npos;
  if (bar || scrtrader::autotrade::IsRegistered(name)) {
    scrtrader::Show(nullptr,
                    Sjis(bar ? "ストラテジー名に「|」は使えません" : "同じストラテジー名は既に存在しています"),
                    "ストラテジー名エラー", 16);
    return 1;
  }
  S().registered.push_back(Entry(name));
  OnSave_StrategyName(name.c_str());
  scrtrader::CloseScreen(control);
  return 1;
}

namespace scrtrader::autotrade {

void ShowStopped(IUXControl* screen) {
  Held<IUXControl> button;
  if (screen && GetControl(screen, "btnplay", &button) && button) ShowSwitch(button.p, false);
}

}  // namespace scrtrader::autotrade

SCR_EXPORT int OnPlay_Pause(IUXControl* button) {
  Held<IUXControl> save, remove, settings;
  if (!FindAll(button, {{"btnsave", &save}, {"btndelete", &remove}, {"btnsettings", &settings}})) return 0;
  const HWND screen = GateWindow(button);
  if (!screen) return 0;
  if (!Get_ATOperation()) {
    uintptr_t owner = 0;
    const HWND link = Get_hSTWnd();
    if (!link) {
      // Started and not yet logged on, or never started by this client.
      RefuseStart("ERR_1051", Get_STProcess() > 0
                                  ? "チャートソフトは起動していますが、まだ接続していません。ログインが終わるまでお待ちください。"
                                  : "チャートソフトが起動されていません。[チャートソフトを起動]ボタンで起動してください。");
      return 0;
    }
    if (!SendMessageTimeout(link, kQueryOwner, 0, 0, SMTO_ABORTIFHUNG, kOwnerWaitMs, &owner)) {
      RefuseStart("ERR_1051", "チャートソフトが応答しません。");
      return 0;
    }
    if (owner == 0) {
      RefuseStart("ERR_1052", "チャートソフトはチャートやストラテジーの準備中です。しばらくしてから押してください。");
      return 0;
    }
    std::string missing;
    for (const _STRATEGY_NAME& entry : S().registered) {
      const std::string name = NameOf(entry);
      const auto& app = S().application;
      if (std::none_of(app.begin(), app.end(), [&](const std::string& a) { return a.substr(0, 100) == name; }))
        missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty()) {
      char text[4096];
      std::snprintf(text, sizeof text, "%s\n%s   \n", scrtrader::Text("ERR_1049").c_str(), missing.c_str());
      WriteATLog(Sjis("発注開始できません: ") + scrtrader::Text("ERR_1049") + " " + missing, 0);
      scrtrader::Show(nullptr, text, kCaption, 16);
      return 0;
    }
  }
  const bool stop = Property(button, &IUXControl::get_Value) == "1";
  ShowSwitch(button, !stop);
  Set_OpenATWnd(screen);
  if (stop) {
    if (HWND link = Get_hSTWnd()) PostMessage(link, kAutoOrder, 0, 0);
    Set_ATOperation(0);
    Set_PlayMode(0);
    WriteATLog(Sjis("****** 発注停止 ******"), 0);
    scrtrader::autotrade::StopOrdering();
  } else {
    Set_ATOperation(1);
    if (HWND link = Get_hSTWnd()) PostMessage(link, kAutoOrder, 1, 0);
    std::string list;
    const auto& names = S().registered;
    for (size_t i = 0; i < names.size(); ++i) list += NameOf(names[i]) + (i + 1 < names.size() ? ", " : ".");
    Set_PlayMode(1);
    S().idle = true;
    WriteATLog(Sjis("****** 発注開始 ******"), 0);
    // A long list goes in pieces of what a log text holds, each piece where
    // the log's cut ended the one before (a lone lead byte left at the end,
    // which no piece can hold, is dropped).
    for (size_t at = 0; at < list.size();) {
      const size_t written = WriteATLog(list.substr(at, scrtrader::kMaxATLogText), 0);
      if (written == 0) break;
      at += written;
    }
  }
  return 1;
}
