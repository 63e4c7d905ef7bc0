// The generic handlers and the line-study bar on a screen of the real
// engine: values moved between controls, export messages sent through the
// sender's gate, the top gate and into a tab's selected page, and the
// line-study tools' commands, values and icons.
#include <optional>

#include "HandlerScreen.h"
#include "platform/mfc/app.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The pages of the tab: gates that keep what "a" and "b" bring.
constexpr const char* kGenericPage =
    "<export name=\"pg\" left=\"0\" top=\"0\" width=\"200\" height=\"60\">"
    "<data key=\"a\" control=\"gotA\" style=\"EXP_INPUT\"/><data key=\"b\" control=\"gotB\" style=\"EXP_INPUT\"/>"
    "<cell name=\"gotA\" left=\"0\" top=\"0\" width=\"60\" height=\"20\"/>"
    "<cell name=\"gotB\" left=\"60\" top=\"0\" width=\"60\" height=\"20\"/></export>";

// The handlers read their orders from each control's attributes. In extra-data, "target|fired" is
// a control and the value it gets, and "gate|tabs|a;b" is a gate, a tab in it and the controls to
// gather. A line-study param lists the mode, the control for the icon, the icon name, the control
// for the value and the icon switch; for lsErase the fifth field is the tool to choose again.
// Names such as "nosuch" belong to no control on purpose. The key "k" is received both at the top
// and in "inner", so a test can tell which gate a message reached.
constexpr const char* kGenericScreen = R"(<dialog frame-size="0" width="500" height="300">
  <data key="k" control="recv" style="EXP_INPUT"/>
  <cell name="recv" left="0" top="0" width="60" height="20"/>
  <cell name="target" left="60" top="0" width="60" height="20" param="echo"
        onupdatevalue="scrchart::RedirectValue"/>
  <cell name="echo" left="120" top="0" width="60" height="20"/>
  <cell name="enter" left="0" top="30" width="60" height="20" extra-data="target|fired"/>
  <cell name="enterNoTarget" left="60" top="30" width="60" height="20" extra-data="nosuch|fired"/>
  <cell name="redirect" left="120" top="30" width="60" height="20" param="echo"/>
  <cell name="redirectNoTarget" left="180" top="30" width="60" height="20" param="nosuch"/>
  <cell name="say" left="240" top="30" width="60" height="20" param="k"/>
  <export name="inner" left="0" top="60" width="300" height="40">
    <data key="k" control="innerRecv" style="EXP_INPUT"/>
    <cell name="innerRecv" left="0" top="0" width="60" height="20"/>
    <cell name="force" left="60" top="0" width="60" height="20" extra-data="k|recv"/>
    <cell name="frameOut" left="120" top="0" width="60" height="20" extra-data="k"/>
  </export>
  <export name="gate" left="0" top="110" width="300" height="100">
    <tab name="tabs" left="0" top="0" width="300" height="100" newitem="scr\\genpage.zsx"/>
  </export>
  <cell name="a" left="310" top="0" width="60" height="20" value="USD/JPY"/>
  <cell name="b" left="370" top="0" width="60" height="20" value="500"/>
  <cell name="gather" left="310" top="30" width="60" height="20" extra-data="gate|tabs|a;b"/>
  <cell name="gatherMissingFirst" left="310" top="60" width="60" height="20" extra-data="gate|tabs|nosuch;b"/>
  <cell name="gatherNone" left="310" top="90" width="60" height="20" extra-data="gate|tabs|x;y"/>
  <cell name="gatherNoGate" left="310" top="120" width="60" height="20" extra-data="nosuch|tabs|a"/>
  <cell name="lsTarget" left="0" top="220" width="20" height="20"/>
  <cell name="lsValue" left="30" top="220" width="60" height="20"/>
  <radio name="lsIcon" left="100" top="220" width="60" height="20" value="||2" param="0|lsTarget|Trend|lsValue|0"
         onclick="scrchart::OnLSChanged"/>
  <radio name="lsNoIcon" left="160" top="220" width="60" height="20" value="||5" param="0|lsTarget|Trend|lsValue|1"/>
  <radio name="lsEmptyIcon" left="220" top="220" width="60" height="20" value="||6" param="0|lsTarget||lsValue"/>
  <radio name="lsLongIcon" left="280" top="220" width="60" height="20" value="||7" param="0|lsTarget|x|lsValue"/>
  <radio name="lsToChart" left="340" top="220" width="60" height="20" value="||4" param="1|lsTarget"/>
  <button name="lsErase" left="400" top="220" width="60" height="20" value="||30" param="0|lsTarget||lsValue|lsIcon"/>
  <radio name="lsShort" left="0" top="250" width="60" height="20" value="||9" param="0"/>
</dialog>)";

// Opens the screen with a tab of two pages made from the same page file, the second one selected.
// Every test starts from that state.
class Generic : public charttest::HandlerScreen {
 protected:
  void SetUp() override {
    charttest::HandlerScreen::SetUp();
    // The tab's newitem names this file, so it has to exist before items are added.
    WriteFile("scr/genpage.zsx", kGenericPage);
    ASSERT_NE(Open("generic", kGenericScreen), nullptr);
    IUXCtlTab* tab = nullptr;
    ASSERT_NE(Tabs(), nullptr);
    ASSERT_EQ(Tabs()->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)), S_OK);
    for (const char* text : {"one", "two"}) {
      BSTR wide = SysAllocStringSjis(text);
      LONG index = -1;
      tab->AddItem(wide, nullptr, &index);
      SysFreeString(wide);
    }
    // Selects the second page. Page 0 can then show that nothing is sent to a page that isn't
    // selected.
    tab->put_Selected(1);
    tab->Release();
  }
  void TearDown() override {
    // The hook is global, so it is cleared before the screen goes away and can't reach into the
    // next test.
    platform::mfc::SetModalHook(nullptr);
    charttest::HandlerScreen::TearDown();
  }
  std::string Value(const char* name) { return Text(Find(name), true); }
  IUXControl* Tabs() { return In(Find("gate"), "tabs"); }
  // Both pages have controls of the same names, so the search starts at the page and not at the
  // screen.
  std::string PageValue(LONG page, const char* name) { return Text(In(Page(Tabs(), page), name), true); }
  IUXControl* InInner(const char* name) { return In(Find("inner"), name); }
};

// Follows a value through a chain: the sender fills "target", whose onupdatevalue runs
// RedirectValue, and that copies the value to the control named in its param, "echo".
TEST_F(Generic, ValuesMoveBetweenControls) {
  // This handler also takes the key code, so it is fetched with its own signature and not called
  // through Run.
  auto enter = Export<int (*)(IUXControl*, intptr_t)>("OnlyEnterTrigger");
  struct Case {
    const char* name;
    const char* sender;
    intptr_t key;
    int result;
    const char* echo;  // what the target's change handed on
  } cases[] = {
      {"a key other than Enter", "enter", 27, 0, ""},
      {"Enter without the control", "enterNoTarget", 13, 0, ""},
      {"Enter fires the target's change", "enter", 13, 1, "fired"},
  };
  for (const Case& c : cases) {
    PutText(Find("echo"), "", true);
    // With key 13 "fired" goes into the target and on to echo, and then the target is emptied.
    // Echo keeps "fired" after that, because RedirectValue does not hand on an empty value.
    EXPECT_EQ(enter(Find(c.sender), c.key), c.result) << c.name;
    EXPECT_EQ(Value("echo"), c.echo) << c.name;
    EXPECT_EQ(Value("target"), "") << c.name << ": the target is left empty";
  }
  // RedirectValue gives 1 only when it copied something. An empty value and a param naming no
  // control both give 0 and leave echo empty.
  struct Redirect {
    const char* name;
    const char* sender;
    const char* value;
    int result;
    const char* echo;
  } redirects[] = {
      {"an empty value", "redirect", "", 0, ""},
      {"no target", "redirectNoTarget", "x", 0, ""},
      {"copied", "redirect", "EUR/USD", 1, "EUR/USD"},
  };
  for (const Redirect& c : redirects) {
    PutText(Find("echo"), "", true);
    PutText(Find(c.sender), c.value, true);
    EXPECT_EQ(Run("RedirectValue", Find(c.sender)), c.result) << c.name;
    EXPECT_EQ(Value("echo"), c.echo) << c.name;
  }
}

TEST_F(Generic, ExportMessagesGoThroughTheGates) {
  // RedirectMsg: through the sender's gate, with flag 16 on beyond it.
  PutText(Find("say"), "", true);
  // The result is 1 whether or not a message went out, so only the receiving control shows what
  // happened.
  EXPECT_EQ(Run("RedirectMsg", Find("say")), 1);
  EXPECT_EQ(Value("recv"), "") << "an empty value sends nothing";
  PutText(Find("say"), "USD/JPY", true);
  EXPECT_EQ(Run("RedirectMsg", Find("say")), 1);
  EXPECT_EQ(Value("recv"), "USD/JPY");
  // ForceOut: from the top gate, to every gate but the target's.
  PutText(Find("recv"), "", true);
  // Emptied first, since the value from the step before would otherwise still be there.
  PutText(InInner("force"), "EUR/USD", true);
  EXPECT_EQ(Run("ForceOut", InInner("force")), 1);
  EXPECT_EQ(Value("recv"), "EUR/USD") << "the top gate's own control";
  // ForceOutFromFrame acts only when armed, on a value of seven characters.
  IUXControl* frameOut = InInner("frameOut");
  // The rows share one state and must stay in this order. FlagOn arms the control in the second
  // row, and it stays armed from then on, so the last row is cleared without arming again. The
  // first row has to come before any arming. USD/JPY has seven characters with its slash, USDJPY
  // only six.
  struct Case {
    const char* name;
    bool arm;
    const char* value;
    bool cleared;
  } cases[] = {
      {"not armed", false, "USD/JPY", false},
      {"armed, six characters", true, "USDJPY", false},
      {"armed, eight characters", true, "USD/JPYX", false},
      {"armed, seven characters", true, "USD/JPY", true},
      {"still armed", false, "EUR/USD", true},
  };
  for (const Case& c : cases) {
    if (c.arm) {
      EXPECT_EQ(Run("FlagOn", frameOut), 1);
    }
    PutText(frameOut, c.value, true);
    EXPECT_EQ(Run("ForceOutFromFrame", frameOut), 1) << c.name;
    // The handler empties the control when it has acted and leaves the value when it has not,
    // which is the only sign checked here.
    EXPECT_EQ(Text(frameOut, true), c.cleared ? "" : c.value) << c.name;
  }
}

// The sender's own value works as the trigger and must have seven characters. The controls listed
// in its extra-data supply what is sent: "a" holds USD/JPY and "b" holds 500.
TEST_F(Generic, ControlValuesGoToTheSelectedPage) {
  struct Case {
    const char* name;
    const char* sender;
    const char* value;
    int result;
    const char* gotA;
    const char* gotB;
  } cases[] = {
      {"six characters send nothing", "gather", "USDJPY", 1, "", ""},
      {"no gate", "gatherNoGate", "USD/JPY", 0, "", ""},
      {"no listed control", "gatherNone", "USD/JPY", 1, "", ""},
      {"a missing first control: an empty key and one pair", "gatherMissingFirst", "USD/JPY", 1, "", "500"},
      {"the key, its value and a pair", "gather", "USD/JPY", 1, "USD/JPY", "500"},
  };
  for (const Case& c : cases) {
    // Both pages are emptied for each row, so a value from an earlier row can't pass for a new
    // one.
    for (LONG page : {0, 1})
      for (const char* name : {"gotA", "gotB"}) PutText(In(Page(Tabs(), page), name), "", true);
    PutText(Find(c.sender), c.value, true);
    EXPECT_EQ(Run("OnExRcvExport", Find(c.sender)), c.result) << c.name;
    EXPECT_EQ(PageValue(1, "gotA"), c.gotA) << c.name;
    EXPECT_EQ(PageValue(1, "gotB"), c.gotB) << c.name;
    EXPECT_EQ(PageValue(0, "gotA") + PageValue(0, "gotB"), "") << c.name << ": only the selected page";
  }
}

TEST_F(Generic, TestBoxesShowTheirText) {
  // The configuration entry names the screen file of the message box, so it is set before a
  // handler shows one.
  SetCfgValue("FILE", "MsgBox", "scr\\lib\\MsgBox.zsx");
  ordertest::BoxAnswerer boxes;
  PutText(Find("say"), "the value", true);
  // With its value empty, the text expected from this control's box is its extra-data,
  // "target|fired".
  PutText(Find("enter"), "", true);
  EXPECT_EQ(Run("OnTest", Find("say")), 1);
  EXPECT_EQ(Run("OnlyKeyTest", Find("enter")), 1);
  // Stops the test if a box is missing, because the next lines read both.
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[0].text.find("the value"), std::string::npos);
  EXPECT_NE(boxes.shown[1].text.find("target|fired"), std::string::npos);
}

// OnLSChanged is run on one radio after another, each with a param that differs in one point, and
// the icon on lsTarget and the text in lsValue show what it did. Erase all and an overlong icon
// name follow on the same screen.
TEST_F(Generic, LineStudyToolsCopyTheirValueAndSwitchTheIcon) {
  // An icon of the Res folder, as the bar's tools name them.
  std::filesystem::copy_file(std::filesystem::path(QN_SOURCE_DIR) / "fxclient/shared/zb_ctl/home/res/code/USD_JPY.ico",
                             uxtest::ControlFolder::Folder().Root() / "res" / "Trend.ico",
                             std::filesystem::copy_options::overwrite_existing);
  // The icon and the value are independent: an icon switched off, not named or not found still
  // lets the value through. A param of four fields, without the switch, is enough for that, but
  // the single field of lsShort is not.
  struct Case {
    const char* name;
    const char* sender;
    bool icon;
    const char* value;
  } cases[] = {
      {"mode 0, icon switch 0: the icon and the value", "lsIcon", true, "||2"},
      {"icon switch 1: the value only", "lsNoIcon", false, "||5"},
      {"no icon name: the value only", "lsEmptyIcon", false, "||6"},
      {"an icon that is not there: the value only", "lsLongIcon", false, "||7"},
      {"mode 1 without a manager: nothing", "lsToChart", false, ""},
      {"too few fields: nothing", "lsShort", false, ""},
  };
  for (const Case& c : cases) {
    IUXControl* target = Find("lsTarget");
    // Icon and value are both cleared for each row, or the result of the first row would still
    // show in the next ones.
    target->put_ImageObject(nullptr);
    PutText(Find("lsValue"), "", true);
    EXPECT_EQ(Run("OnLSChanged", Find(c.sender)), 1) << c.name;
    void* image = nullptr;
    target->get_ImageObject(&image);
    EXPECT_EQ(image != nullptr, c.icon) << c.name;
    EXPECT_EQ(Value("lsValue"), c.value) << c.name;
  }
  // Erase all in mode 0: its value, then the named tool chosen again.
  PutText(Find("lsValue"), "", true);
  // The button first hands over its own "||30" and then chooses lsIcon, the tool in its fifth
  // field. That radio's onclick is OnLSChanged, which writes "||2" over it. Had the two steps run
  // the other way round, "||30" would remain.
  EXPECT_EQ(Run("OnLSEraseAll", Find("lsErase")), 1);
  EXPECT_EQ(Value("lsValue"), "||2") << "the re-selected tool's own change ran last";
  IUXCtlRadio* radio = nullptr;
  ASSERT_EQ(Find("lsIcon")->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)), S_OK);
  VARIANT_BOOL checked = VARIANT_FALSE;
  radio->get_Checked(&checked);
  radio->Release();
  // Compared with VARIANT_FALSE because a true VARIANT_BOOL is -1 and not 1.
  EXPECT_NE(checked, VARIANT_FALSE);
  // The path of an icon name too long for its buffer loads nothing.
  const std::string longName(300, 'x');
  PutText(Find("lsLongIcon"), "||7", true);
  IUXControl* longIcon = Find("lsLongIcon");
  // Only the icon name changes; mode, target and value control stay as in the screen, so the
  // name's length alone makes the difference.
  BSTR param = SysAllocStringSjis("0|lsTarget|" + longName + "|lsValue");
  longIcon->put_Param(param);
  SysFreeString(param);
  // Erase all has just chosen the tool with an icon, so the image is cleared to make a null
  // afterwards mean that nothing was loaded.
  Find("lsTarget")->put_ImageObject(nullptr);
  EXPECT_EQ(Run("OnLSChanged", longIcon), 1);
  void* image = nullptr;
  Find("lsTarget")->get_ImageObject(&image);
  EXPECT_EQ(image, nullptr);
}

}  // namespace
