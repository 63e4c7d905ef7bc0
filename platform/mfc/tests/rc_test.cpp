/*
 * Checks how resource scripts become dialog templates, menus, accelerators, toolbars and strings.
 * Scripts are registered as numbered "RC" resources under a module name; a look-up by module and
 * id parses them and hands back the result, and the parser is also called directly to see its
 * error texts. The registry, the current resource module and the resource language are shared by
 * the whole program. Tests that register scripts therefore use module names of their own, and the
 * one that switches module and language puts both back.
 */
#include "platform/mfc/rc.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/mfc/styles.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "test_resource.h"

// The arrays have no known bound here, so sizeof cannot be used on them and each comes with its
// size in a second symbol.
extern "C" const unsigned char mfc_test_resource_h[];
extern "C" const size_t mfc_test_resource_h_size;
extern "C" const unsigned char mfc_test_rc[];
extern "C" const size_t mfc_test_rc_size;

// Both parts belong to one module: the header with the ids is script 1, and the script that uses
// those names is script 2.
QN_REGISTER_RESOURCE("mfc_tests", "RC", 1, mfc_test_resource_h, mfc_test_resource_h_size);
QN_REGISTER_RESOURCE("mfc_tests", "RC", 2, mfc_test_rc, mfc_test_rc_size);

namespace {

using namespace platform::mfc;

// Expected texts are written in UTF-8 in this source, while the parsed ones are held in Shift-JIS,
// so they are converted before the comparison.
CString Sjis(const char* utf8) { return CString(platform::Utf8ToSjis(utf8)); }

TEST(ResourceScript, DialogTemplateWithDefaultsAndStyles) {
  const DialogTemplate* d = FindDialogTemplate("MFC_TESTS", IDD_ORDER);  // module names fold case
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->cx, 220);
  EXPECT_EQ(d->cy, 130);
  EXPECT_EQ(d->caption, Sjis("注文"));
  EXPECT_EQ(d->pointSize, 9);
  EXPECT_EQ(d->faceName, "MS UI Gothic");
  EXPECT_EQ(d->style, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  // Fatal on a mismatch, because the cases below index items up to 11 without a check.
  ASSERT_EQ(d->items.size(), 12u);
  struct Case {
    size_t index;
    const char* cls;
    int id;
    DWORD style;
    int x, y, cx, cy;
  };
  // A sample of the items, with the full style of each: a default bit that is missing fails as
  // surely as one too many.
  const Case cases[] = {
      {0, "Static", IDC_STATIC, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 7, 9, 40, 8},
      {1, "Edit", IDC_SYMBOL, WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 80, 12},
      {4, "Button", IDC_SIDE_BUY, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 50, 40, 40, 10},
      {7, "ComboBox", IDC_KIND, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 50, 68, 80, 60},
      {8, "Static", IDC_NOTE, WS_CHILD | WS_VISIBLE | SS_LEFT, 140, 7, 73, 30},
      {10, "Button", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 110, 50, 14},
  };
  for (const Case& c : cases) {
    const DialogItemTemplate& item = d->items[c.index];
    EXPECT_EQ(item.className, c.cls) << "item " << c.index;
    EXPECT_EQ(item.id, c.id) << "item " << c.index;
    EXPECT_EQ(item.style, c.style) << "item " << c.index << std::hex << " got " << item.style;
    // Compared as one vector so that a failure prints all four numbers together.
    EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}), (std::vector<int>{c.x, c.y, c.cx, c.cy}))
        << "item " << c.index;
  }
  EXPECT_EQ(d->items[11].text, Sjis("キャンセル"));
  EXPECT_EQ(FindDialogTemplate("mfc_tests", 999), nullptr);
  EXPECT_EQ(FindDialogTemplate("no_such_module", IDD_ORDER), nullptr);
}

TEST(ResourceScript, MenusAcceleratorsToolbars) {
  const auto* menu = FindMenuTemplate("mfc_tests", IDR_MAIN);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->size(), 3u);
  EXPECT_EQ((*menu)[0].flags, MF_POPUP);
  ASSERT_EQ((*menu)[0].children.size(), 3u);
  // The text keeps its ampersand and everything after the tab; the shortcut shown there is only
  // text and makes no accelerator.
  EXPECT_EQ((*menu)[0].children[0].text, Sjis("開く(&O)...\tCtrl+O"));
  EXPECT_EQ((*menu)[0].children[0].id, static_cast<UINT>(ID_FILE_OPEN));
  EXPECT_EQ((*menu)[0].children[1].flags, MF_SEPARATOR);
  EXPECT_EQ((*menu)[0].children[2].flags, MF_GRAYED);
  EXPECT_EQ((*menu)[1].children[0].flags, MF_CHECKED);
  EXPECT_EQ((*menu)[2].id, static_cast<UINT>(ID_HELP_ABOUT));

  const auto* accel = FindAcceleratorTable("mfc_tests", IDR_MAIN);
  ASSERT_NE(accel, nullptr);
  ASSERT_EQ(accel->size(), 3u);
  // With FVIRTKEY the key is a virtual-key code, which for a letter equals its capital in ASCII.
  // The third entry has no FVIRTKEY and holds a character: G is 71, and 71 - 64 = 7.
  EXPECT_EQ((*accel)[0].key, 'O');
  EXPECT_EQ((*accel)[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ((*accel)[1].key, VK_F4);
  EXPECT_EQ((*accel)[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ((*accel)[2].key, 7) << "^G is a control character";
  EXPECT_EQ((*accel)[2].fVirt, 0);

  const ToolbarTemplate* bar = FindToolbarTemplate("mfc_tests", IDR_MAIN);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->width, 16);
  // The 0 is MFC's ID_SEPARATOR and keeps its position between the two commands.
  EXPECT_EQ(bar->commands, (std::vector<UINT>{ID_FILE_OPEN, 0, ID_VIEW_GRID}));
}

TEST(ResourceScript, StringsByLanguageFromTheCurrentModule) {
  // LoadString names no module; it searches the one this object makes current until the end of its
  // scope.
  AfxResourceModule scope("mfc_tests", 0);
  CString s;
  EXPECT_TRUE(s.LoadString(IDS_READY));
  EXPECT_EQ(s, Sjis("準備完了"));
  EXPECT_TRUE(s.LoadString(IDS_ONLY_ENGLISH)) << "another language when the preferred one has none";
  EXPECT_EQ(s, "Only \"English\"");
  // The string still holds the English text from the load before, so the next check shows that a
  // failed load empties it.
  EXPECT_FALSE(s.LoadString(9999));
  EXPECT_TRUE(s.IsEmpty());
  s.Format(IDS_FORMAT, "USDJPY", 3);
  EXPECT_EQ(s, Sjis("USDJPY は 3 件"));
  // The language outlives this test, so it is saved and restored. The checks in between are
  // EXPECTs, which do not return early and skip the restoring.
  LANGID saved = ResourceLanguage();
  SetResourceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
  EXPECT_TRUE(s.LoadString(IDS_READY));
  EXPECT_EQ(s, "Ready");
  SetResourceLanguage(saved);
  {
    // IDS_READY exists in mfc_tests, yet the load fails: the inner module hides the outer one
    // instead of adding to it. Once the block ends, the outer one is current again.
    AfxResourceModule other("somewhere_else", 0);
    EXPECT_FALSE(s.LoadString(IDS_READY));
  }
  EXPECT_STREQ(AfxGetResourceHandle(), "mfc_tests");
}

TEST(ResourceScript, FaultsAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", NO_SUCH_ID, 0, 0, 1, 1\nEND\n", "line 3: unknown name NO_SUCH_ID"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 5, BOLD\nEND\n", "line 3: unknown menu option BOLD"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "line 4: missing END"},
      {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "line 2: expected ','"},
  };
  for (const Case& c : cases) {
    ModuleResources r;
    std::string error;
    EXPECT_FALSE(ParseResourceScript(c.script, r, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
  ModuleResources r;
  // B leads through A to 5, so the string is filed under id 5. The braces stand for BEGIN and END,
  // and the BITMAP statement is passed over without an error. No error string is passed, as that
  // argument is optional.
  EXPECT_TRUE(ParseResourceScript("#define A 5\n#define B A\n#define C (-1)\n"
                                  "STRINGTABLE { B, \"five\" }\n/* comment */ 7 BITMAP \"x.bmp\"\n",
                                  r));
  EXPECT_EQ(r.defines["C"], -1);
  // With no LANGUAGE statement in the script, the string is filed under language 0.
  EXPECT_EQ(r.strings[0][5], "five");
}

}  // namespace

namespace {

constexpr unsigned char kThirdScript[] = "STRINGTABLE\nBEGIN\n  7001 \"third\"\nEND\n";
// The size leaves out the literal's closing zero byte, which is not part of the script. Number 3
// is registered with no 1 or 2 before it, so a search that stopped at the first gap would find
// nothing.
QN_REGISTER_RESOURCE("mfc_gap_tests", "RC", 3, kThirdScript, sizeof(kThirdScript) - 1);

TEST(ResourceScript, AModuleWhoseFirstScriptsAreNotRegisteredStillFindsTheLaterOnes) {
  CString s;
  EXPECT_TRUE(platform::mfc::FindString("mfc_gap_tests", 7001, s));
  EXPECT_EQ(s, "third");
}

}  // namespace

namespace {

// The first two scripts have the same length and the same id and differ only in the text, so a
// replacement cannot be noticed by its size.
constexpr unsigned char kOneScript[] = "STRINGTABLE\nBEGIN\n  1 \"one\"\nEND\n";
constexpr unsigned char kTwoScript[] = "STRINGTABLE\nBEGIN\n  1 \"two\"\nEND\n";
constexpr unsigned char kOtherScript[] = "STRINGTABLE\nBEGIN\n  2 \"other\"\nEND\n";

// The parsed scripts of a module are kept between look-ups; every change of
// the registry after one is seen by the next.
TEST(ResourceScript, EveryRegistrationChangeIsSeenByTheNextLookUp) {
  const char* module = "mfc_change_tests";
  // A failed look-up becomes "(none)", so one string comparison covers both the result and the
  // text.
  auto text = [&](UINT id) {
    CString s;
    return platform::mfc::FindString(module, id, s) ? std::string(s) : std::string("(none)");
  };
  // Each step builds on the registry the one before left, so their order matters. The replacement
  // spells the type "rc" and must still hit the entry registered as "RC". The last step leaves the
  // module empty again.
  struct Step {
    const char* name;
    std::function<void()> change;
    const char* one;
    const char* two;
  } steps[] = {
      {"nothing registered", [] {}, "(none)", "(none)"},
      {"first script", [&] { platform::RegisterResource(module, "RC", 1, kOneScript, sizeof kOneScript - 1); }, "one",
       "(none)"},
      {"asked again", [] {}, "one", "(none)"},
      {"first script replaced",
       [&] { platform::RegisterResource(module, "rc", 1, kTwoScript, sizeof kTwoScript - 1); }, "two", "(none)"},
      {"second script added",
       [&] { platform::RegisterResource(module, "RC", 2, kOtherScript, sizeof kOtherScript - 1); }, "two", "other"},
      {"first script removed", [&] { platform::UnregisterResource(module, "RC", 1); }, "(none)", "other"},
      {"another module's change", [] { platform::UnregisterResource("mfc_no_such_module", "RC", 1); }, "(none)",
       "other"},
      {"all removed", [&] { platform::UnregisterResource(module, "RC", 2); }, "(none)", "(none)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::uint64_t before = platform::ResourceChangeCount();
    step.change();
    // Not strictly greater, because some steps change nothing.
    EXPECT_GE(platform::ResourceChangeCount(), before);
    EXPECT_EQ(text(1), step.one);
    EXPECT_EQ(text(2), step.two);
  }
}

}  // namespace
