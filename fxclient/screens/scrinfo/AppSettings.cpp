// The application settings screen: what opens at start, whether a chosen
// symbol goes to one screen or all, and for each alarm kind its pop-up, its
// sound and the sound file. The screen edits the session store's record and
// asks the store to save it; applying writes the record only once every
// control is found, so a screen without one changes nothing.
#include <cstring>
#include <filesystem>

#include "InfoControls.h"
#include "platform/loader.h"
#include "platform/mfc/clipboard.h"
#include "platform/path.h"
#include "platform/sound.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace scrinfo {

namespace {

constexpr const char* kDefaultSounds[4] = {"pre-alert.wav", "alert.wav", "loss-cut.wav", "inform.wav"};
constexpr char kCaption[] = "\x8a\xc2\x8b\xab\x90\xdd\x92\xe8";  // 環境設定
constexpr char kSaved[] = "\x90\xdd\x92\xe8\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
                          "B";  // 設定を保存しました。
constexpr char kResetQuestion[] =
    "\x8f\x89\x8a\xfa\x90\xdd\x92\xe8\x82\xc9\x96\xdf\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";  // 初期設定に戻します。よろしいですか？
constexpr LONG kRouteAllScreens = 101, kRouteDefault = 100;

std::string ExtraOf(IUXControl* control) {
  if (!control) return {};
  BSTR text = nullptr;
  control->get_ExtraData(&text);
  std::string out = text ? SjisFromBSTR(text) : std::string();
  SysFreeString(text);
  return out;
}

void SetExtra(IUXControl* control, const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  control->put_ExtraData(wide);
  SysFreeString(wide);
}

std::string Numbered(const char* stem, int n) { return stem + std::to_string(n); }

// The alarm rows: their check boxes and edits, all found or none.
struct AlarmRows {
  zb_ctl::Held<IUXCtlCheck> use[4], show[4];
  zb_ctl::Held<IUXControl> path[4];
};

bool FindRows(IUXControl* from, AlarmRows& rows) {
  for (int i = 0; i < 4; ++i) {
    if (!GetControl(from, Numbered("chkUse", i + 1).c_str(), &rows.use[i]) || !rows.use[i]) return false;
    if (!GetControl(from, Numbered("chkMsg", i + 1).c_str(), &rows.show[i]) || !rows.show[i]) return false;
    if (!GetControl(from, Numbered("edtPath", i + 1).c_str(), &rows.path[i]) || !rows.path[i]) return false;
  }
  return true;
}

bool IsChecked(IUXCtlCheck* check) {
  VARIANT_BOOL on = VARIANT_FALSE;
  check->get_Checked(&on);
  return on != VARIANT_FALSE;
}

void CheckRadio(IUXControl* from, const char* name) {
  zb_ctl::Held<IUXCtlRadio> radio;
  if (GetControl(from, name, &radio) && radio) radio->put_Checked(VARIANT_TRUE);
}

// Every child of the control enabled or disabled, through the system
// module's walk over child controls.
void EnableChildren(IUXControl* control, bool enable) {
  using Callback = void (*)(IUXControl*, uint32_t, int32_t);
  using Walk = void (*)(IUXControl*, Callback, uint32_t, int32_t);
  static const Walk walk = SystemExport<Walk>("EnumChildControl");
  if (!walk || !control) return;
  walk(
      control,
      [](IUXControl* child, uint32_t on, int32_t) {
        if (child) child->EnableControl(on ? VARIANT_TRUE : VARIANT_FALSE);
      },
      enable ? 1 : 0, 0);
}

std::string DefaultSoundPath(int i) {
  return std::string(static_cast<const char*>(GetCurrentPath())) + "Res\\wav\\" + kDefaultSounds[i];
}

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

}  // namespace scrinfo

using namespace scrinfo;

SCR_EXPORT int AppCFG_LoadCfg(IUXControl* control) {
  _USER_APPCFG* cfg = nullptr;
  if (!Get_AppConfig(&cfg) || !cfg) return 0;
  static const char* const kOpen[] = {"rdoOpn1", "rdoOpn2", "rdoOpn3"};
  if (cfg->nOpnScrTp >= 1 && cfg->nOpnScrTp <= 3) CheckRadio(control, kOpen[cfg->nOpnScrTp - 1]);
  if (cfg->nOpnScrTp == 3) {
    zb_ctl::Held<IUXCtlCombo> layers;
    if (GetControl(control, "cmbLayer", &layers) && layers)
      CB_SelectByText(layers.p, std::string(cfg->szOpnScrName, strnlen(cfg->szOpnScrName, sizeof cfg->szOpnScrName)).c_str());
  }
  if (cfg->nApplyAllScr == 1) CheckRadio(control, "rdoOneScr");
  if (cfg->nApplyAllScr == 2) CheckRadio(control, "rdoAllScr");
  AlarmRows rows;
  if (!FindRows(control, rows)) return 0;
  for (int i = 0; i < 4; ++i) {
    rows.use[i]->put_Checked(cfg->nUseAlarm[i] ? VARIANT_TRUE : VARIANT_FALSE);
    rows.show[i]->put_Checked(cfg->nUseDisplay[i] ? VARIANT_TRUE : VARIANT_FALSE);
    SetValue(rows.path[i].p, std::string(cfg->szAlarmName[i], strnlen(cfg->szAlarmName[i], 125)));
    SetExtra(rows.path[i].p, std::string(cfg->szAlarmPath[i], strnlen(cfg->szAlarmPath[i], 225)));
    EnableChildren(rows.use[i].p, cfg->nUseAlarm[i] != 0);
    EnableChildren(rows.show[i].p, cfg->nUseDisplay[i] != 0);
  }
  return 1;
}

// One item per group file of the user's "grp" folder: shown without its
// ".grp" ending (a name with dots of its own keeps them), valued by the
// whole file name.
SCR_EXPORT int AppCFG_SetCmbLay(IUXControl* control) {
  zb_ctl::Held<IUXCtlCombo> combo;
  if (!control || control->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)) != S_OK || !combo)
    return 1;
  char folder[512] = {};
  if (!Get_UserDir(folder, sizeof folder) || !folder[0]) return 1;
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(platform::NativePath(std::string(folder) + "\\grp"), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".grp") == 0 && entry.is_regular_file(error))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    BSTR text = SysAllocStringSjis(name.substr(0, name.size() - 4)), value = SysAllocStringSjis(name);
    combo->AddItem(text, value);
    SysFreeString(text);
    SysFreeString(value);
  }
  return 1;
}

SCR_EXPORT int AppCfg_EnableCmb(IUXControl* control, BSTR* value) {
  zb_ctl::Held<IUXControl> layers;
  if (!GetControl(control, "cmbLayer", &layers) || !layers) return 0;
  const bool group = value && *value && SjisFromBSTR(*value) == "3";
  layers->EnableControl(group ? VARIANT_TRUE : VARIANT_FALSE);
  return 1;
}

SCR_EXPORT int AppCfg_EnableChlid(IUXControl* control) {
  zb_ctl::Held<IUXCtlCheck> check;
  if (!control || control->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) != S_OK || !check)
    return 1;
  EnableChildren(control, IsChecked(check.p));
  return 1;
}

SCR_EXPORT int AppCfg_OpenFileDlg(IUXControl* control) {
  zb_ctl::Held<IUXControl> edit;
  const std::string name = ParamOf(control);
  if (name.empty() || !GetControl(control, name.c_str(), &edit) || !edit) return 1;
  const std::string initial = ExtraOf(edit.p);
  CFileDialog dialog(TRUE, "wav", initial.c_str(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     "Wav Files ( *.wav )|*.wav||");
  if (dialog.DoModal() != IDOK) return 1;
  SetValue(edit.p, static_cast<const char*>(dialog.GetFileName()));
  SetExtra(edit.p, static_cast<const char*>(dialog.GetPathName()));
  return 1;
}

SCR_EXPORT int AppCfg_PlayAlarm(IUXControl* control) {
  zb_ctl::Held<IUXControl> edit;
  const std::string name = ParamOf(control);
  if (name.empty() || !GetControl(control, name.c_str(), &edit) || !edit) return 1;
  const std::string path = ExtraOf(edit.p);
  if (!path.empty()) PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
  return 1;
}

SCR_EXPORT int AppCfg_ResetCfg(IUXControl* control) {
  if (MsgBox(control, kResetQuestion, kCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
  AlarmRows rows;
  zb_ctl::Held<IUXCtlCombo> layers;
  if (!FindRows(control, rows) || !GetControl(control, "cmbLayer", &layers) || !layers) return 0;
  CheckRadio(control, "rdoOpn1");
  CheckRadio(control, "rdoOneScr");
  layers->put_Selected(-1);
  for (int i = 0; i < 4; ++i) {
    rows.use[i]->put_Checked(VARIANT_TRUE);
    rows.show[i]->put_Checked(VARIANT_TRUE);
    EnableChildren(rows.use[i].p, true);
    SetValue(rows.path[i].p, kDefaultSounds[i]);
    SetExtra(rows.path[i].p, DefaultSoundPath(i));
  }
  return 1;
}

SCR_EXPORT int AppCfg_ApplyCfg(IUXControl* control) {
  _USER_APPCFG* cfg = nullptr;
  if (!Get_AppConfig(&cfg) || !cfg) return 0;
  // Everything is read first: the record changes only when all is there.
  _USER_APPCFG next = *cfg;
  zb_ctl::Held<IUXControl> openGroup, routeGroup, layers;
  if (GetControl(control, "rdoGrp", &openGroup) && openGroup) {
    const std::string chosen = ExtraOf(openGroup.p);
    if (chosen == "1" || chosen == "2") {
      next.nOpnScrTp = chosen[0] - '0';
    } else {
      if (!GetControl(control, "cmbLayer", &layers) || !layers) return 0;
      next.nOpnScrTp = 3;
      BSTR shown = nullptr;
      layers->get_Text(&shown);
      CopyText(next.szOpnScrName, shown ? SjisFromBSTR(shown) : std::string());
      SysFreeString(shown);
    }
  }
  bool routeAll = false, routeSet = false;
  if (GetControl(control, "rdoGrp2", &routeGroup) && routeGroup) {
    const std::string chosen = ExtraOf(routeGroup.p);
    if (chosen == "1" || chosen == "2") next.nApplyAllScr = chosen[0] - '0';
    routeAll = chosen == "2";
    routeSet = true;
  }
  AlarmRows rows;
  if (!FindRows(control, rows)) return 0;
  for (int i = 0; i < 4; ++i) {
    next.nUseAlarm[i] = IsChecked(rows.use[i].p) ? 1 : 0;
    next.nUseDisplay[i] = IsChecked(rows.show[i].p) ? 1 : 0;
    CopyText(next.szAlarmName[i], ValueOf(rows.path[i].p));
    CopyText(next.szAlarmPath[i], ExtraOf(rows.path[i].p));
  }
  *cfg = next;
  if (routeSet) {
    zb_ctl::Held<IUXMngFrame> frames;
    if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                         reinterpret_cast<void**>(&frames)) == S_OK &&
        frames)
      frames->put_MsgRouteType(routeAll ? kRouteAllScreens : kRouteDefault);
  }
  Save_AppConfig();
  MsgBox(control, kSaved, kCaption, MB_OK);
  CloseScreen(control);
  return 1;
}
