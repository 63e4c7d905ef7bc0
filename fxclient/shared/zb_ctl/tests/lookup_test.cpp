// Control lookup, screen opening and the children of a container, on a
// screen opened offscreen through the engine's frame manager.
#include "ControlScreens.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenLookup.h"

namespace {

// Checks the lookup of controls by name and kind, the opening of screen files and the handling of
// a container's children on a real screen. The three globals here prepare the process before main
// runs: the registry store, the Qt application and the installation folder. GoogleTest sets
// environments up in the order they were added and tears them down in reverse, so the folder can
// rely on the store. It also owns them, which is why they are not deleted here.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

using ZbCtlLookup = uxtest::ControlScreen;

// The buttons c1 to c3 lie inside the cell bar, so finding them takes a search below the top
// level; the cell empty has no children.
constexpr const char* kScreen = R"(<dialog frame-size="0" width="300" height="160">
  <button name="btn" left="10" top="10" width="80" height="24" text="OK"/>
  <edit name="txt" left="100" top="10" width="120" height="24"/>
  <check name="chk" left="10" top="40" width="120" height="20" text="check"/>
  <cell name="bar" left="10" top="70" width="280" height="30" gdi="export">
    <button name="c1" left="0" top="0" width="60" height="24" text="1"/>
    <button name="c2" left="70" top="0" width="60" height="24" text="2"/>
    <button name="c3" left="140" top="0" width="60" height="24" text="3"/>
  </cell>
  <cell name="empty" left="10" top="110" width="280" height="30" gdi="export"/>
  </dialog>)";

TEST_F(ZbCtlLookup, FindsByNameAndKindFromAnyControlOfTheScreen) {
  ASSERT_NE(Open("lookup", kScreen), nullptr);
  IUXControl* from = Find("chk");
  ASSERT_NE(from, nullptr);
  struct Case {
    const char* name;
    int button, edit, check;
  } cases[] = {
      {"btn", 1, 0, 0}, {"txt", 0, 1, 0}, {"chk", 0, 0, 1}, {"c2", 1, 0, 0}, {"nosuch", 0, 0, 0}, {nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const char* label = c.name ? c.name : "(null)";
    IUXCtlButton* button = nullptr;
    IUXCtlEdit* edit = nullptr;
    IUXCtlCheck* check = nullptr;
    // A result of 1 needs both the name and the kind to match, so btn gives 1 for the button
    // pointer and 0 for the other two.
    EXPECT_EQ(GetControl(from, c.name, &button), c.button) << label;
    EXPECT_EQ(GetControl(from, c.name, &edit), c.edit) << label;
    EXPECT_EQ(GetControl(from, c.name, &check), c.check) << label;
    EXPECT_EQ(button != nullptr, c.button == 1) << label;
    EXPECT_EQ(edit != nullptr, c.edit == 1) << label;
    // A successful lookup hands over a reference, which the caller has to release.
    if (button) button->Release();
    if (edit) edit->Release();
    if (check) check->Release();
  }
  // A marker address that is compared but not dereferenced; it shows whether the call wrote to the
  // result.
  IUXCtlButton* untouched = reinterpret_cast<IUXCtlButton*>(0x1);
  EXPECT_EQ(GetControl<IUXCtlButton>(nullptr, "btn", &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<IUXCtlButton*>(0x1)) << "a null control leaves the result alone";
}

TEST_F(ZbCtlLookup, OpensAScreenFileAndRefusesOneThatCannotLoad) {
  uxtest::ControlFolder::Folder().Write("scr/other.zsx", R"(<dialog frame-size="0" name="other" width="100" height="60"/>)");
  IUXWndDialog* dialog = nullptr;
  const std::string path = ux::GetModulePath() + "scr\\other.zsx";
  ASSERT_EQ(OpenScreen(path.c_str(), &dialog, nullptr), 1);
  ASSERT_NE(dialog, nullptr);
  // Ending the dialog does not give up the reference from OpenScreen; that takes the Release
  // below.
  dialog->EndDialogEx(IDCANCEL);
  dialog->Release();
  IUnknown* none = nullptr;
  const std::string missing = ux::GetModulePath() + "scr\\nosuch.zsx";
  // A file that cannot load gives 0 and leaves no object to release.
  EXPECT_EQ(OpenScreen(missing.c_str(), &none, nullptr), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ZbCtlLookup, FirstChildAndRemovingAllChildren) {
  ASSERT_NE(Open("children", kScreen), nullptr);
  IUXControl* bar = Find("bar");
  ASSERT_NE(bar, nullptr);
  IUXControl* first = GetChildCtrl(bar);
  ASSERT_NE(first, nullptr);
  // The first child is the first one in the screen's markup.
  EXPECT_EQ(first, Find("c1"));
  EXPECT_NE(GetChildOleObj(bar), nullptr);
  EXPECT_EQ(GetChildCtrl(Find("empty")), nullptr);
  DeleteChildCtrl(bar);
  EXPECT_EQ(GetChildCtrl(bar), nullptr);
  // c2 was not the first child, so its absence shows that the removal went past c1.
  EXPECT_EQ(Find("c2"), nullptr) << "the removed children leave the screen";
  // A null container must be accepted without a crash.
  DeleteChildCtrl(nullptr);
}

}  // namespace
