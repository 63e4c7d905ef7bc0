// The connection settings screen against configuration section "Proxy",
// and the small handlers many screens bind: the paging text, the clock
// cell and the re-query button.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "InfoFixture.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtls.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace infotest;

// A key that is not there reads as an empty text, so the cases cannot tell it from one stored
// empty. The text is copied into a string before the value returned by GetCfgValue goes away.
std::string Setting(const char* key) { return static_cast<const char*>(GetCfgValue("Proxy", key, "")); }

class ProxySettings : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    UseSystemModule();
    // The user's key file in a configuration home of the test's own.
    home_ = std::filesystem::temp_directory_path() / ("scrinfo-proxy-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since the pointer from getenv may no longer be valid after setenv. The flag
    // beside it keeps a variable that was unset apart from one that was set but empty.
    oldHome_ = old ? old : "";
    hadHome_ = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    DeleteSection("Proxy");
  }
  // The screen is taken down first, while the test's configuration home still exists. Then the
  // variable is restored and the folder removed; the error code keeps a failed removal from
  // throwing.
  void TearDown() override {
    InfoScreen::TearDown();
    if (hadHome_) ::setenv("XDG_CONFIG_HOME", oldHome_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  bool OpenShipped() { return OpenFile("scr\\FXF7120.zsx") != nullptr; }
  // Sets the state only. The cases call ConSet_UseProxyIDPWD themselves where the fields are to
  // follow the box. The control must exist, as the result of Find is used unchecked.
  void Check(const char* name, bool on) {
    Find<IUXCtlCheck>(name, IID_IUXCtlCheck)->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
  }
  // IsState answers S_OK when the control has the asked state, here disabled, so any other answer
  // counts as enabled.
  bool Enabled(const char* name) { return Find(name)->IsState(NST_DISABLE) != S_OK; }
  // Calls the handler the way the radio group's event does, with the chosen value as a BSTR passed
  // by address. In these cases "0" is the direct connection and "1" the proxy. The string stays
  // the caller's and is freed after the call.
  int Choose(const char* choice) {
    BSTR value = SysAllocStringSjis(choice);
    const int result = Export<int (*)(IUXControl*, BSTR*)>("ConSet_UseProxy")(Find("rdoGrp"), &value);
    SysFreeString(value);
    return result;
  }

  std::filesystem::path home_;
  std::string oldHome_;
  bool hadHome_ = false;
};

TEST_F(ProxySettings, TheScreenShowsTheSectionAndNeverThePassword) {
  struct Case {
    const char* name;
    // Null leaves the whole section empty and tests the defaults: direct connection, no
    // authentication, blank fields. Otherwise only the word true switches a setting on, in
    // whatever letter case; "yes" and "1" count as off.
    const char* useProxy;
    const char* useCert;
    bool throughProxy, cert;
  } cases[] = {
      {"empty section", nullptr, nullptr, false, false},
      {"lower-case true", "true", "True", true, true},
      {"upper case", "TRUE", "FALSE", true, false},
      {"anything else", "yes", "1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteSection("Proxy");
    if (c.useProxy) {
      SetCfgValue("Proxy", "UseProxy", c.useProxy);
      SetCfgValue("Proxy", "UseCert", c.useCert);
      SetCfgValue("Proxy", "IP", "proxy.example");
      SetCfgValue("Proxy", "Port", "8080");
      SetCfgValue("Proxy", "UserID", "puser");
      // Stored sealed, as the screen itself stores it. A password has to be there, or the check
      // for an empty password field would prove nothing.
      SetCfgValue("Proxy", "PassWD", zb_enc::ProtectSecret("ppass").c_str());
    }
    ASSERT_TRUE(OpenShipped());
    EXPECT_EQ(IsOn("rdoUseO"), c.throughProxy);
    EXPECT_EQ(IsOn("rdoUseF"), !c.throughProxy);
    EXPECT_EQ(IsOn("chkAhr"), c.cert);
    EXPECT_EQ(Value("edtAddr"), c.useProxy ? "proxy.example" : "");
    EXPECT_EQ(Value("edtPort"), c.useProxy ? "8080" : "");
    EXPECT_EQ(Value("edtUsr"), c.useProxy ? "puser" : "");
    EXPECT_EQ(Value("edtPwd"), "") << "the stored password is never shown";
    // Each case ends its screen and gives up the reference, so the next one opens a new screen
    // that reads the section afresh.
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

TEST_F(ProxySettings, TheChoicesEnableTheFieldsTheyNeed) {
  ASSERT_TRUE(OpenShipped());
  const char* all[] = {"edtAddr", "edtPort", "chkAhr", "edtUsr", "edtPwd"};
  EXPECT_EQ(Choose("0"), 1);
  for (const char* name : all) EXPECT_FALSE(Enabled(name)) << name;
  // The box is cleared before the proxy is chosen, because that choice looks at it: address, port
  // and the box itself are enabled in any case, user and password only while the box is on.
  Check("chkAhr", false);
  EXPECT_EQ(Choose("1"), 1);
  EXPECT_TRUE(Enabled("edtAddr"));
  EXPECT_TRUE(Enabled("edtPort"));
  EXPECT_TRUE(Enabled("chkAhr"));
  EXPECT_FALSE(Enabled("edtUsr")) << "the check box is off";
  EXPECT_FALSE(Enabled("edtPwd"));
  Check("chkAhr", true);
  EXPECT_EQ(Export<ControlHandler>("ConSet_UseProxyIDPWD")(Find("chkAhr")), 1);
  EXPECT_TRUE(Enabled("edtUsr"));
  EXPECT_TRUE(Enabled("edtPwd"));
  Check("chkAhr", false);
  EXPECT_EQ(Export<ControlHandler>("ConSet_UseProxyIDPWD")(Find("chkAhr")), 1);
  EXPECT_FALSE(Enabled("edtUsr"));
}

TEST_F(ProxySettings, ConfirmingStoresTheFieldsWithThePasswordSealed) {
  ASSERT_TRUE(OpenShipped());
  EXPECT_EQ(Choose("1"), 1);
  SetValue("edtAddr", "10.9.8.7");
  SetValue("edtPort", "3128");
  Check("chkAhr", false);
  SetValue("edtUsr", "puser");
  SetValue("edtPwd", "ppass");
  EXPECT_EQ(Export<ControlHandler>("ConSet_ApplyProxy")(Find("btnApply")), 1);
  EXPECT_EQ(Setting("UseProxy"), "TRUE");
  EXPECT_EQ(Setting("IP"), "10.9.8.7");
  EXPECT_EQ(Setting("Port"), "3128");
  EXPECT_EQ(Setting("UseCert"), "FALSE");
  EXPECT_EQ(Setting("UserID"), "puser") << "stored as it stands, the check box off";
  const std::string stored = Setting("PassWD");
  EXPECT_EQ(stored.find("ppass"), std::string::npos) << "never in clear";
  // Compared after unsealing, since the stored text is not the password. Together with the check
  // above, it shows that the value is both hidden and recoverable.
  EXPECT_EQ(zb_enc::RevealSecret(stored), "ppass");
  // Only the reference is dropped here; unlike in the first case, EndScreen is not called, because
  // the apply handler has already ended the screen.
  dialog_->Release();
  dialog_ = nullptr;  // closed by the handler

  // Again, the direct connection chosen and the password field left empty:
  // the stored password stays.
  ASSERT_TRUE(OpenShipped());
  EXPECT_EQ(Choose("0"), 1);
  EXPECT_EQ(Export<ControlHandler>("ConSet_ApplyProxy")(Find("btnApply")), 1);
  EXPECT_EQ(Setting("UseProxy"), "FALSE");
  // An empty password field means no change, not an empty password. As the screen never shows the
  // stored one, confirming it untouched would otherwise wipe the password.
  EXPECT_EQ(zb_enc::RevealSecret(Setting("PassWD")), "ppass");
  dialog_->Release();
  dialog_ = nullptr;
}

TEST_F(ProxySettings, MissingFieldsStopTheHandlers) {
  // This screen has the address, port and check box but neither edtUsr nor edtPwd, so each handler
  // finds some of its controls and then misses one.
  ASSERT_NE(Open("proxy", R"(<dialog frame-size="0" width="300" height="200">
      <edit name="edtAddr" left="0" top="0" width="80" height="20"/>
      <edit name="edtPort" left="0" top="30" width="80" height="20"/>
      <check name="chkAhr" left="0" top="60" width="80" height="20"/>
      <button name="btnApply" left="0" top="90" width="80" height="20"/></dialog>)"),
            nullptr);
  EXPECT_EQ(Export<ControlHandler>("ConSet_Create")(Find("btnApply")), 0);
  EXPECT_EQ(Choose("0"), 0) << "no user and password fields to disable";
  SetValue("edtAddr", "proxy.example");
  EXPECT_EQ(Export<ControlHandler>("ConSet_ApplyProxy")(Find("btnApply")), 0);
  EXPECT_EQ(Setting("IP"), "proxy.example") << "the first three keys are stored";
  // The handler writes as it goes and stops at the missing field: what was stored before stays,
  // and UseCert is not written although its check box exists. A failed call can thus leave the
  // section half updated.
  EXPECT_EQ(Setting("UseCert"), "");
}

class InfoHandlers : public InfoScreen {};

TEST_F(InfoHandlers, ThePagingTextCountsFiftyRowsAPage) {
  ASSERT_NE(Open("paged", R"(<dialog frame-size="0" width="300" height="200">
      <cell name="cell_MSG" left="0" top="0" width="280" height="20"/>
      <datalink name="lnkList" data-spec="FX_5121" error-ctrl="cell_MSG"/></dialog>)"),
            nullptr);
  // Selects the reply fields the handler reads, by index. Here they are the total, the page and
  // the row count, which the loop puts at offsets 0, 50 and 75. With the text emptied further
  // down, the handler returns 0.
  PutExtra("lnkList", "0;1;2");
  auto display = Export<int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t)>("OnDisplayDataCnt");
  struct Case {
    const char* name;
    const char* total;
    const char* page;
    const char* count;
    int32_t result;
    int returned;
    std::string text;
  } cases[] = {
      {"page 3 of 123", "123", "3", "23", 0, 1, "<MESSAGE>123\x8c\x8f\x92\x86 101-123\x8c\x8f\x95\x5c\x8e\xa6 </MESSAGE>"},
      {"no data", "0", "1", "0", 0, 1,
       "<MESSAGE>\x8a\x59\x93\x96\x83\x66\x81\x5b\x83\x5e\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1</MESSAGE>"},
      {"an error reply", "9", "1", "9", 101, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied before each case, so that the empty text expected for the error reply shows that the
    // handler left the cell alone.
    SetValue("cell_MSG", "");
    RecordBytes data(4259);
    data.Put(0, c.total).Put(50, c.page).Put(75, c.count);
    std::string header(76, '\0');
    // The result code is a 4-byte number at offset 20 of the header. It is copied in bytewise, so
    // alignment does not matter. A code other than 0, here 101, makes the handler return 0 even
    // though the data names rows.
    std::memcpy(header.data() + 20, &c.result, 4);
    EXPECT_EQ(display(Find("lnkList"), reinterpret_cast<unsigned char*>(header.data()), data.Data(), data.Size()),
              c.returned);
    EXPECT_EQ(Value("cell_MSG"), c.text);
  }
  EXPECT_EQ(display(Find("lnkList"), nullptr, nullptr, 0), 0) << "no data";
  PutExtra("lnkList", "");
  RecordBytes data(4259);
  EXPECT_EQ(display(Find("lnkList"), nullptr, data.Data(), data.Size()), 0) << "no fields named";
}

TEST_F(InfoHandlers, TheClockCellShowsTheLocalTime) {
  ASSERT_NE(Open("clock", R"(<dialog frame-size="0" width="300" height="200">
      <cell name="cell_time" left="0" top="0" width="200" height="20"/>
      <button name="btn" left="0" top="30" width="80" height="20"/></dialog>)"),
            nullptr);
  EXPECT_EQ(Export<ControlHandler>("OnUpdateTime")(Find("btn")), 1);
  const std::string shown = Value("cell_time");
  // The time itself changes from run to run, so only the shape is checked: 19 characters as in
  // 2026/12/31 10:00:00, with slashes at 4 and 7 and the first colon at 13. The length must hold
  // before the positions are read.
  ASSERT_EQ(shown.size(), 19u) << shown;
  EXPECT_EQ(shown[4], '/');
  EXPECT_EQ(shown[7], '/');
  EXPECT_EQ(shown[13], ':');
  ASSERT_NE(Open("noclock", R"(<dialog frame-size="0" width="300" height="200">
      <button name="btn" left="0" top="30" width="80" height="20"/></dialog>)"),
            nullptr);
  EXPECT_EQ(Export<ControlHandler>("OnUpdateTime")(Find("btn")), 0);
}

TEST_F(InfoHandlers, ACodeSelectsItsSymbolButtonAndAnUnknownCodeSelectsNothing) {
  ASSERT_NE(Open("codes", R"(<dialog frame-size="0" width="300" height="200">
      <cell name="ctlCode" left="0" top="0" width="200" height="20" value="">
        <cell name="lstCode" left="0" top="20" width="200" height="60">
          <button name="USDJPY" left="0" top="0" width="100" height="20" value="USDJPY" text="USD/JPY"/>
          <button name="EURJPY" left="0" top="20" width="100" height="20" value="EURJPY" text="EUR/JPY"/>
        </cell>
      </cell></dialog>)"),
            nullptr);
  using Select = int (*)(IUXControl*, const char*);
  const auto select = Export<Select>("put_CodeCtlValue");
  EXPECT_EQ(select(Find("ctlCode"), "EURJPY"), 1);
  EXPECT_EQ(Text(Find("ctlCode")), "EUR/JPY") << "the symbol shows the chosen button";
  // Runs after EURJPY was selected, so the unchanged text shows that an unknown code keeps the
  // previous choice and does not clear it.
  for (const char* unknown : {"GBPJPY", ""}) {
    EXPECT_EQ(select(Find("ctlCode"), unknown), 0) << unknown;
    EXPECT_EQ(Text(Find("ctlCode")), "EUR/JPY") << unknown << ": nothing selected";
  }
}

// The re-query button asks the linker its Param names, and only that one:
// each linker's send event records its code (and keeps it from the server).
TEST_F(InfoHandlers, TheRequeryButtonAsksTheLinkerItsParamNames) {
  // Each linker has a different data-spec, and the recorded code tells them apart: 8371 comes from
  // OTC, 5121 from FX_5121.
  ASSERT_NE(Open("requery", R"(<dialog frame-size="0" width="300" height="200">
      <cell name="cell_MSG" left="0" top="0" width="280" height="20"/>
      <button name="btnQuery" left="0" top="30" width="80" height="20"/>
      <datalink name="lnkMargin" data-spec="OTC" onpresend="fxtesthandlers::OnVetoSend"/>
      <datalink name="lnkNews" data-spec="FX_5121" onpresend="fxtesthandlers::OnVetoSend"/></dialog>)"),
            nullptr);
  const auto requery = Export<ControlHandler>("RequeryTR");
  struct Case {
    const char* param;
    std::string asked;
  } cases[] = {
      {"lnkMargin", "VetoSend(8371);"},
      {"lnkNews", "VetoSend(5121);"},
      {"", ""},            // no linker named
      {"lnkNone", ""},     // no such control
      {"cell_MSG", ""},    // a control that is not a linker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    PutParam("btnQuery", c.param);
    // The record of calls adds up, so it is cleared to leave only what this press of the button
    // asked.
    ResetCalls();
    // The handler returns 1 even when the Param leads to no linker; only the recorded calls show
    // whether something was asked.
    EXPECT_EQ(requery(Find("btnQuery")), 1);
    EXPECT_EQ(Calls(), c.asked);
  }
}

// Screen 3120's cell shows response fields 15 and 16 over 17 and 18, each
// read at its offset and at most its size (the margin reply's layout: a
// 138-byte head, then fields of 20 bytes, field n at 138 + 20 x (n - 1)).
TEST_F(InfoHandlers, Screen3120sCellShowsFieldsFifteenAndSixteenOverSeventeenAndEighteen) {
  ASSERT_NE(Open("scr3120", R"(<dialog frame-size="0" width="300" height="300">
      <table name="tbl1" left="0" top="0" width="280" height="220" row="10" col="2">
        <item cell="9,0" text="x" height="22"/><item cell="9,1" width="200" height="22"/></table>
      <button name="btn" left="0" top="240" width="80" height="20"/>
      <datalink name="lnkMargin" data-spec="OTC"/></dialog>)"),
            nullptr);
  const auto update = Export<int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t)>("SCR3120_DataUpdate");
  // Field 15 is at 138 + 20 x 14 = 418 and field 17 at 458. The full reply of 738 bytes has room
  // for 30 such fields.
  auto field = [](int n) { return static_cast<size_t>(138 + 20 * (n - 1)); };
  struct Case {
    const char* name;
    std::vector<std::string> fields;  // 15 to 18
    LONG length;
    std::string shown;
  } cases[] = {
      {"four fields", {"1,234", "JPY", "56.7", "%"}, 738, "1,234JPY\n56.7%"},
      {"a full field stops at its size", {std::string(20, 'a'), "b", "", "d"}, 738, std::string(20, 'a') + "b\nd"},
      {"a reply cut in field 17", {"A", "B", "CCCC", "D"}, static_cast<LONG>(field(17) + 2), "AB\nCC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBytes data(738);
    for (int n = 15; n <= 18; ++n) data.Put(field(n), c.fields[static_cast<size_t>(n - 15)]);
    // The buffer is always the full 738 bytes, and only the length passed says where the reply
    // ends. In the last case that is 458 + 2 = 460, so two of the four C's count and the D must
    // not appear, though both are in memory.
    EXPECT_EQ(update(Find("lnkMargin"), nullptr, data.Data(), c.length), 1);
    EXPECT_EQ(Value("tbl1[9,1]"), c.shown);
  }
  // Without data, or fired by a control that is not a linker, the cell keeps its text.
  RecordBytes other(738);
  // A text the cell has not shown yet, so an update made in spite of the wrong control would be
  // noticed.
  other.Put(field(15), "Z");
  EXPECT_EQ(update(Find("lnkMargin"), nullptr, nullptr, 0), 1);
  EXPECT_EQ(update(Find("btn"), nullptr, other.Data(), other.Size()), 1);
  // Still the text of the loop's last case, although both calls returned 1: the result does not
  // say that the cell was written.
  EXPECT_EQ(Value("tbl1[9,1]"), "AB\nCC");
  ASSERT_NE(Open("nocell", R"(<dialog frame-size="0" width="300" height="100">
      <datalink name="lnkMargin" data-spec="OTC"/></dialog>)"),
            nullptr);
  EXPECT_EQ(update(Find("lnkMargin"), nullptr, other.Data(), other.Size()), 1) << "a screen without the cell";
}

}  // namespace
