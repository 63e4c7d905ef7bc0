// The application settings screen against the session store's record, and
// the customer-information list's status texts and read marking.
#include <unistd.h>

#include "InfoFixture.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/path.h"
#include "platform/sound.h"
#include "zb_eng/IUXCtls.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace infotest;

std::string Row(int i) {
  const std::string n = std::to_string(i), top = std::to_string(100 + i * 30);
  return "<check name=\"chkUse" + n + "\" left=\"0\" top=\"" + top + "\" width=\"180\" height=\"26\" text=\"sound " + n +
         "\" onclick=\"scrinfo::AppCfg_EnableChlid\"><edit name=\"edtPath" + n +
         "\" left=\"60\" top=\"2\" width=\"80\" height=\"22\"/><button name=\"btnPlay" + n +
         "\" left=\"150\" top=\"2\" width=\"26\" height=\"22\" param=\"edtPath" + n + "\"/></check>" +
         "<check name=\"chkMsg" + n + "\" left=\"200\" top=\"" + top + "\" width=\"100\" height=\"26\" text=\"pop-up\"/>";
}

std::string SettingsScreen(bool withRows = true) {
  std::string s = R"(<dialog frame-size="0" width="400" height="300">
    <cell name="rdoGrp" left="0" top="0" width="300" height="26" onextradata="scrinfo::AppCfg_EnableCmb">
      <radio name="rdoOpn1" left="0" top="0" width="60" height="24" value="1"/>
      <radio name="rdoOpn2" left="60" top="0" width="60" height="24" value="2"/>
      <radio name="rdoOpn3" left="120" top="0" width="60" height="24" value="3"/>
    </cell>
    <combobox name="cmbLayer" left="0" top="30" width="200" height="22"/>
    <cell name="rdoGrp2" left="0" top="60" width="300" height="26">
      <radio name="rdoOneScr" left="0" top="0" width="60" height="24" value="1"/>
      <radio name="rdoAllScr" left="60" top="0" width="60" height="24" value="2"/>
    </cell>)";
  for (int i = 1; i <= 4; ++i) s += withRows || i < 4 ? Row(i) : std::string();
  return s + "</dialog>";
}

class AppSettings : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    const auto root = uxtest::ControlFolder::Folder().Root();
    std::error_code ignored;
    if (!std::filesystem::exists(root / "libscrsystem.so", ignored))
      std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrsystem.so", root / "libscrsystem.so");
    DeleteSection("_AppCfg");
    Load_AppConfig();
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++asked_;
      if (loop.kind == platform::mfc::ModalLoop::FileDialog && loop.fileDialog) {
        dialogFilter_ = static_cast<const char*>(loop.fileDialog->m_strFilter);
        dialogInitial_ = static_cast<const char*>(loop.fileDialog->m_strFileName);
        loop.fileDialog->SetPathName("/sounds/bell.wav");
      }
      return answer_;
    });
    sound_ = platform::SetSoundHook([this](const std::string& file, DWORD flags) { played_.emplace_back(file, flags); });
  }
  void TearDown() override {
    platform::SetSoundHook(sound_);
    platform::mfc::SetModalHook(previous_);
    InfoScreen::TearDown();
  }
  bool Checked(const char* name) {
    VARIANT_BOOL on = VARIANT_FALSE;
    if (auto* check = Find<IUXCtlCheck>(name, IID_IUXCtlCheck)) check->get_Checked(&on);
    if (auto* radio = Find<IUXCtlRadio>(name, IID_IUXCtlRadio)) radio->get_Checked(&on);
    return on != VARIANT_FALSE;
  }
  void Check(const char* name, bool on) {
    if (auto* check = Find<IUXCtlCheck>(name, IID_IUXCtlCheck)) check->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
    if (auto* radio = Find<IUXCtlRadio>(name, IID_IUXCtlRadio)) radio->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
  }
  bool Enabled(const char* name) { return Find(name)->IsState(NST_DISABLE) != S_OK; }
  std::string Extra(const char* name) {
    BSTR text = nullptr;
    Find(name)->get_ExtraData(&text);
    std::string out = text ? SjisFromBSTR(text) : "";
    SysFreeString(text);
    return out;
  }
  static _USER_APPCFG& Cfg() {
    _USER_APPCFG* cfg = nullptr;
    Get_AppConfig(&cfg);
    return *cfg;
  }

  platform::mfc::ModalHook previous_;
  platform::SoundHook sound_;
  INT_PTR answer_ = IDOK;
  int asked_ = 0;
  std::string dialogFilter_, dialogInitial_;
  std::vector<std::pair<std::string, DWORD>> played_;
};

TEST_F(AppSettings, AUserWithoutSettingsSeesTheDefaults) {
  ASSERT_NE(Open("settings", SettingsScreen()), nullptr);
  EXPECT_EQ(Export<ControlHandler>("AppCFG_LoadCfg")(Find("rdoGrp")), 1);
  EXPECT_TRUE(Checked("rdoOpn1"));
  EXPECT_TRUE(Checked("rdoOneScr"));
  const char* sounds[] = {"pre-alert.wav", "alert.wav", "loss-cut.wav", "inform.wav"};
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_TRUE(Checked(("chkUse" + n).c_str())) << i;
    EXPECT_TRUE(Checked(("chkMsg" + n).c_str())) << i;
    EXPECT_EQ(Value(("edtPath" + n).c_str()), sounds[i - 1]);
    const std::string path = Extra(("edtPath" + n).c_str());
    EXPECT_NE(path.find(std::string("Res\\wav\\") + sounds[i - 1]), std::string::npos) << path;
  }
}

TEST_F(AppSettings, LoadAndApplyRoundTripThroughTheStore) {
  ASSERT_NE(Open("settings", SettingsScreen()), nullptr);
  auto load = Export<ControlHandler>("AppCFG_LoadCfg");
  auto apply = Export<ControlHandler>("AppCfg_ApplyCfg");
  ASSERT_EQ(load(Find("rdoGrp")), 1);
  Check("rdoOpn2", true);
  Check("rdoAllScr", true);
  Check("chkUse3", false);
  Check("chkMsg1", false);
  SetValue("edtPath2", "bell.wav");
  PutExtra("edtPath2", "/sounds/bell.wav");
  asked_ = 0;
  EXPECT_EQ(apply(Find("rdoGrp")), 1);
  EXPECT_EQ(asked_, 1) << "the saved message";
  EXPECT_EQ(static_cast<int>(Cfg().nOpnScrTp), 2);
  EXPECT_EQ(static_cast<int>(Cfg().nApplyAllScr), 2);
  EXPECT_EQ(static_cast<int>(Cfg().nUseAlarm[2]), 0);
  EXPECT_EQ(static_cast<int>(Cfg().nUseDisplay[0]), 0);
  EXPECT_STREQ(Cfg().szAlarmName[1], "bell.wav");
  EXPECT_STREQ(Cfg().szAlarmPath[1], "/sounds/bell.wav");
  LONG route = 0;
  frames_->get_MsgRouteType(&route);
  EXPECT_EQ(route, 101);
  // What was saved is what the next login loads.
  std::memset(&Cfg(), 0, sizeof(_USER_APPCFG));
  Load_AppConfig();
  EXPECT_EQ(static_cast<int>(Cfg().nOpnScrTp), 2);
  EXPECT_EQ(static_cast<int>(Cfg().nUseAlarm[2]), 0);
  EXPECT_STREQ(Cfg().szAlarmPath[1], "/sounds/bell.wav");
}

TEST_F(AppSettings, ApplyingWithAControlMissingChangesNothing) {
  ASSERT_NE(Open("partial", SettingsScreen(false)), nullptr);
  const _USER_APPCFG before = Cfg();
  Check("rdoOpn2", true);
  Check("chkUse1", false);
  asked_ = 0;
  EXPECT_EQ(Export<ControlHandler>("AppCfg_ApplyCfg")(Find("rdoGrp")), 0);
  EXPECT_EQ(std::memcmp(&before, &Cfg(), sizeof before), 0) << "not even in memory";
  EXPECT_EQ(asked_, 0) << "no saved message";
  EXPECT_EQ(Export<ControlHandler>("AppCFG_LoadCfg")(Find("rdoGrp")), 0);
}

TEST_F(AppSettings, TheGroupModeEnablesTheLayerListAndCheckBoxesTheirRows) {
  ASSERT_NE(Open("settings", SettingsScreen()), nullptr);
  struct Case {
    const char* radio;
    bool enabled;
  } cases[] = {{"rdoOpn3", true}, {"rdoOpn1", false}, {"rdoOpn2", false}};
  for (const Case& c : cases) {
    Check(c.radio, true);
    EXPECT_EQ(Enabled("cmbLayer"), c.enabled) << c.radio;
  }
  Check("chkUse2", false);
  EXPECT_EQ(Export<ControlHandler>("AppCfg_EnableChlid")(Find("chkUse2")), 1);
  EXPECT_FALSE(Enabled("edtPath2"));
  EXPECT_FALSE(Enabled("btnPlay2"));
  EXPECT_TRUE(Enabled("edtPath1"));
  PutExtra("edtPath2", "/sounds/two.wav");
  EXPECT_EQ(Export<ControlHandler>("AppCfg_PlayAlarm")(Find("btnPlay2")), 1);
  ASSERT_EQ(played_.size(), 1u) << "a disabled row still plays through its handler";
  EXPECT_EQ(played_[0].first, "/sounds/two.wav");
  EXPECT_TRUE(played_[0].second & SND_ASYNC);
  Check("chkUse2", true);
  Export<ControlHandler>("AppCfg_EnableChlid")(Find("chkUse2"));
  EXPECT_TRUE(Enabled("edtPath2"));
}

TEST_F(AppSettings, BrowsingTakesTheChosenWaveFile) {
  ASSERT_NE(Open("settings", SettingsScreen()), nullptr);
  Export<ControlHandler>("AppCFG_LoadCfg")(Find("rdoGrp"));
  const std::string initial = Extra("edtPath1");
  EXPECT_EQ(Export<ControlHandler>("AppCfg_OpenFileDlg")(Find("btnPlay1")), 1);
  EXPECT_EQ(dialogFilter_, "Wav Files ( *.wav )|*.wav||");
  EXPECT_EQ(dialogInitial_, initial);
  EXPECT_EQ(Value("edtPath1"), "bell.wav");
  EXPECT_EQ(Extra("edtPath1"), "/sounds/bell.wav");
  answer_ = IDCANCEL;
  EXPECT_EQ(Export<ControlHandler>("AppCfg_OpenFileDlg")(Find("btnPlay2")), 1);
  EXPECT_EQ(Value("edtPath2"), "alert.wav") << "a cancelled choice keeps the file";
}

TEST_F(AppSettings, ResetAsksAndPutsTheDefaultsWithoutSaving) {
  ASSERT_NE(Open("settings", SettingsScreen()), nullptr);
  Check("rdoOpn2", true);
  Check("chkUse1", false);
  SetValue("edtPath1", "x.wav");
  answer_ = IDCANCEL;
  EXPECT_EQ(Export<ControlHandler>("AppCfg_ResetCfg")(Find("rdoGrp")), 0);
  EXPECT_FALSE(Checked("chkUse1")) << "a cancelled reset changes nothing";
  answer_ = IDOK;
  const _USER_APPCFG before = Cfg();
  EXPECT_EQ(Export<ControlHandler>("AppCfg_ResetCfg")(Find("rdoGrp")), 1);
  EXPECT_TRUE(Checked("rdoOpn1"));
  EXPECT_TRUE(Checked("chkUse1"));
  EXPECT_EQ(Value("edtPath1"), "pre-alert.wav");
  EXPECT_EQ(std::memcmp(&before, &Cfg(), sizeof before), 0) << "nothing saved";
}

TEST_F(AppSettings, TheLayerListNamesTheUsersGroupFiles) {
  _ST_LOGININFO login{};
  std::memcpy(login.szAccountId, "demo0001", 8);
  Set_LoginInfo(&login);
  char folder[512] = {};
  ASSERT_TRUE(Get_UserDir(folder, sizeof folder));
  const std::string grp = platform::NativePath(std::string(folder) + "\\grp");
  std::filesystem::create_directories(grp);
  for (const char* name : {"day.grp", "a.b.grp", "notes.txt"}) std::ofstream(grp + "/" + name) << "x";
  ASSERT_NE(Open("settings", SettingsScreen()), nullptr);
  auto* combo = Find<IUXCtlCombo>("cmbLayer", IID_IUXCtlCombo);
  EXPECT_EQ(Export<ControlHandler>("AppCFG_SetCmbLay")(Find("cmbLayer")), 1);
  LONG count = 0;
  combo->GetItemCount(&count);
  ASSERT_EQ(count, 2);
  std::vector<std::pair<std::string, std::string>> items;
  for (LONG i = 0; i < count; ++i) {
    BSTR text = nullptr, value = nullptr;
    combo->GetItem(i, &text, &value);
    items.emplace_back(SjisFromBSTR(text), SjisFromBSTR(value));
    SysFreeString(text);
    SysFreeString(value);
  }
  EXPECT_EQ(items[0], (std::pair<std::string, std::string>{"a.b", "a.b.grp"})) << "the file it names exists";
  EXPECT_EQ(items[1], (std::pair<std::string, std::string>{"day", "day.grp"}));
  std::filesystem::remove_all(grp);
}

// ---- customer information ----

using CustomerInfo = InfoScreen;

constexpr char kCustomerScreen[] = R"(<dialog frame-size="0" width="400" height="300">
  <datarecordset name="rs" param="1:read|2:unread"><item name="id" type="char" len="50"/><item name="date" type="char" len="25"/><item name="title" type="char" len="150"/><item name="status" type="char" len="2"/><item name="text" type="char" len="20"/></datarecordset>
  <grid name="grid" left="0" top="0" width="400" height="100" recordset="rs" select-single="TRUE">
    <body width="400" height="20" row="1" col="1"><item cell="0,0" data-idx="4" width="400"/></body>
  </grid>
  <cell name="infoId" left="0" top="100" width="10" height="10"/>
  <cell name="webBrows" left="0" top="120" width="400" height="180"><embed progid="Shell.Explorer.2" left="0" top="0" width="400" height="180"/></cell>
</dialog>)";

std::string StatusText(IUXDataRecordset* rs, LONG row) {
  unsigned char* data = nullptr;
  LONG length = 0;
  rs->GetData(row, 4, &data, &length);
  return data ? std::string(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), 20)) : "";
}

TEST_F(CustomerInfo, StatusTextsComeFromTheParam) {
  ASSERT_NE(Open("customer", kCustomerScreen), nullptr);
  IUXDataRecordset* rs = Records("rs");
  struct Case {
    const char* param;
    const char* status;
    const char* shown;
  } cases[] = {
      {"1:read|2:unread", "1", "read"},     {"1:read|2:unread", "2", "unread"}, {"1:read|2:unread", "9", "unread"},
      {"1:read:extra|2:new", "1", "read"},  {"1|2:new", "1", ""},              {"2:later|2:latest", "2", "latest"},
  };
  for (const Case& c : cases) {
    rs->RemoveAll();
    RecordBytes r(247);
    r.Put(0, "C1").Put(225, c.status).Put(227, "old");
    rs->AddRecord(r.Data(), r.Size());
    unsigned char* data = nullptr;
    LONG length = 0;
    rs->GetRecord(0, &data, &length);
    rs->AttachBuffer(data);
    PutParam("rs", c.param);
    EXPECT_EQ(Export<ControlHandler>("SCR5130_OnCustomerInfo")(Find("rs")), 0);
    EXPECT_EQ(StatusText(rs, 0), c.shown) << c.param << " " << c.status;
  }
}

TEST_F(CustomerInfo, OpeningAMessageMarksItReadWithoutANewRequest) {
  ASSERT_NE(Open("customer", kCustomerScreen), nullptr);
  IUXDataRecordset* rs = Records("rs");
  RecordBytes r(247);
  r.Put(0, "C1").Put(225, "2").Put(227, "unread");
  rs->AddRecord(r.Data(), r.Size());
  unsigned char* data = nullptr;
  LONG length = 0;
  rs->GetRecord(0, &data, &length);
  rs->AttachBuffer(data);
  PutParam("rs", "1:read|2:unread");
  Export<ControlHandler>("SCR5130_OnCustomerInfo")(Find("rs"));
  Grid("grid")->SetSelectPos(1);
  EXPECT_EQ(Export<ControlHandler>("SCR5130_GrdDblClick")(Find("grid")), 1);
  EXPECT_EQ(Value("infoId"), "C1");
  EXPECT_EQ(StatusText(rs, 0), "read");
  LONG count = 0;
  rs->get_RecordCount(&count);
  EXPECT_EQ(count, 1) << "the list stays as it was";
}

}  // namespace
