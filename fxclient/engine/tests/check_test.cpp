// Check boxes, radio buttons, and showing and enabling through the tree.
#include "ControlScreens.h"
#include "zb_eng/IUXCtlInput.h"

namespace {

// GoogleTest takes ownership of both environments, so nothing here deletes them. It sets
// environments up in the order they were registered and tears them down in reverse, so the
// registry store is in place before the control folder and outlives it. Swapping the two
// definitions would swap that order.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

using Checks = uxtest::ControlScreen;

// The 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that returns without
// writing its result fails either comparison instead of passing by luck.
VARIANT_BOOL Checked(IUXCtlCheck* check) {
  VARIANT_BOOL on = 7;
  check->get_Checked(&on);
  return on;
}
VARIANT_BOOL Checked(IUXCtlRadio* radio) {
  VARIANT_BOOL on = 7;
  radio->get_Checked(&on);
  return on;
}

TEST_F(Checks, StartStateComesFromTheCheckedAttributeWithoutEvents) {
  ASSERT_NE(Open("starts", R"(<dialog frame-size="0" width="300" height="100">
    <check name="on" left="0" top="0" width="80" height="20" checked="TRUE" onclick="fxtesthandlers::OnFirst"/>
    <check name="yes" left="0" top="20" width="80" height="20" checked="yes"/>
    <check name="plain" left="0" top="40" width="80" height="20"/>
    <check name="push" left="100" top="0" width="80" height="20" style-ext="NCE_PUSHLIKE"/>
    <check name="named" left="100" top="20" width="80" height="20" gdi="cell" style-ext="NCE_PUSHLIKE"/>
    <check name="late" left="100" top="40" width="80" height="20" style-ext="NCE_PUSHLIKE" gdi="cell"/>
    <check name="unknown" left="100" top="60" width="80" height="20" gdi="nosuchstyle" style-ext="NCE_PUSHLIKE"/>
    </dialog>)"),
            nullptr);
  // The rows pin how attributes combine. "yes" does not count as true. NCE_PUSHLIKE alone gives
  // the "button" style and centred text, and an unknown gdi name ends the same way. "named" and
  // "late" carry the same two attributes in opposite order: a gdi after the style-ext replaces the
  // style but leaves the centring, while a gdi before it ends left-aligned.
  struct Case {
    const char* name;
    VARIANT_BOOL checked;
    const char* gdi;
    LONG align;
  } cases[] = {
      {"on", VARIANT_TRUE, "check", NCS_LEFT},        {"yes", VARIANT_FALSE, "check", NCS_LEFT},
      {"plain", VARIANT_FALSE, "check", NCS_LEFT},    {"push", VARIANT_FALSE, "button", NCS_HCENTER},
      {"named", VARIANT_FALSE, "cell", NCS_LEFT},     {"late", VARIANT_FALSE, "cell", NCS_HCENTER},
      {"unknown", VARIANT_FALSE, "button", NCS_HCENTER},
  };
  for (const Case& c : cases) {
    auto* check = Find<IUXCtlCheck>(c.name, IID_IUXCtlCheck);
    ASSERT_NE(check, nullptr) << c.name;
    EXPECT_EQ(Checked(check), c.checked) << c.name;
    // The caller owns the returned string, so it is freed on each pass, after the comparison has
    // read it.
    BSTR gdi = nullptr;
    check->get_GDI(&gdi);
    EXPECT_EQ(SjisFromBSTR(gdi), c.gdi) << c.name;
    SysFreeString(gdi);
    EXPECT_EQ(check->IsStyle(c.align), S_OK) << c.name;
  }
  // The box "on" starts checked and has an onclick handler, so it would have shown up in this log.
  EXPECT_EQ(Calls(), "") << "the start state fires nothing";
  EXPECT_EQ(Find<IUXCtlCheck>("on", IID_IUXCtlCheck)->get_Checked(nullptr), E_FAIL);
}

TEST_F(Checks, ClickAndSpaceToggleAndFireOnClickWhileProgramWritesAreSilent) {
  ASSERT_NE(Open("toggles", R"(<dialog frame-size="0" width="200" height="60">
    <check name="box" left="10" top="10" width="120" height="20" text="通知する" onclick="fxtesthandlers::OnFirst"/>
    </dialog>)"),
            nullptr);
  auto* box = Find<IUXCtlCheck>("box", IID_IUXCtlCheck);
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(box));
  EXPECT_EQ(Checked(box), VARIANT_TRUE);
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(box));
  EXPECT_EQ(Checked(box), VARIANT_FALSE);
  // Only the key press is sent, with no WM_KEYUP, so the toggle cannot be waiting for the release.
  Deliver(box, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Checked(box), VARIANT_TRUE) << "Space toggles at once";
  // Three entries are expected: two clicks and one Space. The sender is logged as the decimal
  // address of the IUXControl interface, so the pointer is cast to that base before it becomes a
  // number.
  EXPECT_EQ(Calls(), "OnFirst(" + std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(box))) +
                         ");" + "OnFirst(" + std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(box))) +
                         ");" + "OnFirst(" + std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(box))) +
                         ");");
  ResetCalls();
  // VARIANT_TRUE is -1, so writing 1 tests another non-zero value, which must read back as -1.
  for (VARIANT_BOOL value : {VARIANT_TRUE, static_cast<VARIANT_BOOL>(1), VARIANT_FALSE}) {
    box->put_Checked(value);
    EXPECT_EQ(Checked(box), value ? VARIANT_TRUE : VARIANT_FALSE) << value;
  }
  EXPECT_EQ(Calls(), "") << "program writes fire nothing";
}

TEST_F(Checks, RadiosOfOneContainerAreAGroupThatTellsItsParent) {
  ASSERT_NE(Open("radios", R"(<dialog frame-size="0" width="300" height="120">
    <cell name="group" left="0" top="0" width="150" height="90" onextradata="fxtesthandlers::OnText">
      <radio name="r1" left="0" top="0" width="140" height="20" value="BUY"/>
      <radio name="r2" left="0" top="30" width="140" height="20" value="SELL" onclick="fxtesthandlers::OnFirst"/>
      <radio name="r3" left="0" top="60" width="140" height="20"/>
    </cell>
    <cell name="other" left="160" top="0" width="130" height="90">
      <radio name="o1" left="0" top="0" width="120" height="20" value="A" checked="true"/>
      <radio name="o2" left="0" top="30" width="120" height="20" value="B" checked="true"/>
    </cell></dialog>)"),
            nullptr);
  auto* r1 = Find<IUXCtlRadio>("r1", IID_IUXCtlRadio);
  auto* r2 = Find<IUXCtlRadio>("r2", IID_IUXCtlRadio);
  auto* r3 = Find<IUXCtlRadio>("r3", IID_IUXCtlRadio);
  ASSERT_TRUE(r1 && r2 && r3);
  EXPECT_EQ(Checked(Find<IUXCtlRadio>("o1", IID_IUXCtlRadio)), VARIANT_FALSE) << "the later of two checked wins";
  EXPECT_EQ(Checked(Find<IUXCtlRadio>("o2", IID_IUXCtlRadio)), VARIANT_TRUE);
  // The checked radio's value reaches the parent as ExtraData, here "B" from o2, and the parent's
  // text stays empty.
  EXPECT_EQ(Text(Find("other"), false), "");
  BSTR extra = nullptr;
  Find("other")->get_ExtraData(&extra);
  EXPECT_EQ(SjisFromBSTR(extra), "B");
  SysFreeString(extra);
  ResetCalls();

  // The log entry comes from the cell's onextradata handler, which receives the value of r1.
  r1->put_Checked(VARIANT_TRUE);
  EXPECT_EQ(Calls(), "OnText(BUY);") << "a program check tells the parent, no OnClick";
  ResetCalls();
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(r2));
  struct Case {
    IUXCtlRadio* radio;
    VARIANT_BOOL checked;
  } after[] = {{r1, VARIANT_FALSE}, {r2, VARIANT_TRUE}, {r3, VARIANT_FALSE}};
  for (const Case& c : after) EXPECT_EQ(Checked(c.radio), c.checked);
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(r2)));
  // The parent hears of the new value before the radio's own onclick runs, so the order of the two
  // entries matters.
  EXPECT_EQ(Calls(), "OnText(SELL);OnFirst(" + sender + ");");
  ResetCalls();
  // r2 is already checked, so neither the click nor Space changes the group, and both handlers
  // stay quiet.
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(r2));
  Deliver(r2, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Checked(r2), VARIANT_TRUE) << "the user cannot uncheck a radio";
  EXPECT_EQ(Calls(), "");
  // Unlike the repeated click, a repeated program write does notify the parent. r2 has an onclick
  // handler, so the lack of an OnFirst entry shows that the write skips it.
  r2->put_Checked(VARIANT_TRUE);
  EXPECT_EQ(Calls(), "OnText(SELL);") << "checking the checked radio passes the group again";
  ResetCalls();
  Activate(r3);
  Deliver(r3, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Calls(), "OnText(null);") << "a radio without a value gives a null ExtraData";
  ResetCalls();
  // Program code can leave a group with no radio checked, which the user cannot do.
  r3->put_Checked(VARIANT_FALSE);
  for (IUXCtlRadio* radio : {r1, r2, r3}) EXPECT_EQ(Checked(radio), VARIANT_FALSE);
  EXPECT_EQ(Calls(), "") << "unchecking leaves the parent alone";
  EXPECT_EQ(Checked(Find<IUXCtlRadio>("o2", IID_IUXCtlRadio)), VARIANT_TRUE) << "another parent's group stays";
}

TEST_F(Checks, ShowingAndEnablingTravelDownTheTree) {
  ASSERT_NE(Open("tree", R"(<dialog frame-size="0" width="300" height="120">
    <cell name="parent" left="0" top="0" width="200" height="100">
      <check name="child" left="0" top="0" width="100" height="20"/>
      <cell name="inner" left="0" top="30" width="100" height="60">
        <button name="leaf" left="0" top="0" width="50" height="20"/>
      </cell>
      <scroll name="bar" left="150" top="0" width="16" height="100"/>
    </cell></dialog>)"),
            nullptr);
  IUXControl* parent = Find("parent");
  IUXControl* child = Find("child");
  IUXControl* leaf = Find("leaf");
  IUXControl* bar = Find("bar");
  ASSERT_TRUE(parent && child && leaf && bar);
  HWND barWindow = nullptr;
  IOleWindow* ole = nullptr;
  // QueryInterface adds a reference, released below once the window handle has been fetched. The
  // handle stays usable because the control itself lives on in the dialog.
  bar->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  ASSERT_NE(ole, nullptr);
  ole->GetWindow(&barWindow);
  ole->Release();
  ASSERT_NE(barWindow, nullptr);
  EXPECT_TRUE(IsWindowVisible(barWindow));

  // The leaf is disabled by itself first, to show that enabling the parent later also clears this
  // state. Enabling does not restore what a descendant had before.
  leaf->EnableControl(VARIANT_FALSE);
  parent->EnableControl(VARIANT_FALSE);
  // IsState answers S_OK or S_FALSE, and both are success codes, so the exact value is compared.
  for (IUXControl* c : {parent, child, leaf}) EXPECT_EQ(c->IsState(NST_DISABLE), S_OK);
  EXPECT_FALSE(IsWindowEnabled(barWindow)) << "a windowed descendant's window is disabled";
  parent->EnableControl(VARIANT_TRUE);
  for (IUXControl* c : {parent, child, leaf}) EXPECT_EQ(c->IsState(NST_DISABLE), S_FALSE);
  EXPECT_TRUE(IsWindowEnabled(barWindow));

  // The second argument holds the bits to set. Without setting them first, the check after
  // disabling would prove nothing.
  child->Modify_State(0, NST_MUSOVER | NST_MUSDOWN);
  child->EnableControl(VARIANT_FALSE);
  EXPECT_EQ(child->IsState(NST_MUSOVER | NST_MUSDOWN), S_FALSE) << "disabling clears hover and press";
  child->EnableControl(VARIANT_TRUE);

  parent->ShowControl(VARIANT_FALSE);
  EXPECT_EQ(child->IsState(NST_VISIBLE), S_OK) << "windowless children keep their own bit";
  EXPECT_FALSE(IsWindowVisible(barWindow)) << "windowed descendants hide";
  // The bar is hidden while its parent is hidden too, so showing the parent must respect the bar's
  // own setting. This differs from enabling, which overrides the descendants.
  bar->ShowControl(VARIANT_FALSE);
  parent->ShowControl(VARIANT_TRUE);
  EXPECT_FALSE(IsWindowVisible(barWindow)) << "a window hidden on its own stays hidden";
  bar->ShowControl(VARIANT_TRUE);
  EXPECT_TRUE(IsWindowVisible(barWindow));

  // The leaf sits two levels down, inside "inner", so the bit has to pass beyond direct children.
  parent->Modify_State(0, NST_NCCTRL);
  EXPECT_EQ(leaf->IsState(NST_NCCTRL), S_OK) << "NST_NCCTRL spreads to all descendants";
}

}  // namespace
