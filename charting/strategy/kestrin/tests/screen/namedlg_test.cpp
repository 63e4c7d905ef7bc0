// The strategy name dialog and the name rule: byte classes of the rule,
// cut positions, and the dialog's flows answered through the modal hook.
#include <functional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "StrategyNameDlg.h"
#include "platform/mfc/rc.h"

#include <QWidget>

namespace {

using kestrintest::ScreenTest;

// Each row goes to the rule as raw bytes, so what counts is where a byte stands: 0x5C alone is
// refused, but is taken as the second half of a pair after 0x83. The last row puts its one refused
// byte at offset 600, so a rule that looked only at the first part of a long name would fail
// there.
TEST(NameRule, ByteClassTable) {
  const std::pair<std::string, int> cases[] = {
      {"MA_Cross 5/25", 1},
      {"RSI(14)<30", 1},
      {"a%$<>=&()/b", 1},
      {"  padded  ", 1},
      {"a-b", 0},
      {"a.b", 0},
      {"a,b", 0},
      {"a~b", 0},
      {"a#b", 0},
      {"a|b", 0},
      {"a\\b", 0},
      {"", 0},
      {"    ", 0},
      {"\x83\x5C", 1},                // a double-byte character whose second byte is 0x5C
      {"\x83\x7C\x83\x57", 1},        // second bytes 0x7C and 0x57
      {"\xEA\x7E", 1},                // lead byte up to 0xEF
      {"\xF0\x5C", 0},                // 0xF0 does not make the next byte a second byte
      {std::string(600, 'a'), 1},     // the whole name is judged
      {std::string(600, 'a') + "-", 0},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(IsValidStrategyName(CString(name.c_str())), valid) << name;
}

// The limit is 98 bytes, but a pair that starts at offset 97 or 98 is kept whole. 97 letters, a
// pair and "bb" make 101 bytes and are cut at 99; with 98 letters the pair ends at 100 and the cut
// falls there. Text under the limit gives its own length.
TEST(NameRule, CutPositionTable) {
  const std::string lead = "\x82\xA0";  // one double-byte character
  const std::pair<std::string, int> cases[] = {
      {"short", 5},
      {std::string(98, 'a'), 98},
      {std::string(120, 'a'), 98},
      {std::string(96, 'a') + lead + "c", 98},
      {std::string(97, 'a') + lead + "bb", 99},
      {std::string(98, 'a') + lead + "bb", 100},
      {std::string(50, 'a') + lead + lead, 54},
  };
  // The failure message prints the byte length because the texts may not be readable; the lengths
  // 5, 98, 120, 99, 101, 102 and 54 tell the rows apart.
  for (const auto& [text, position] : cases)
    EXPECT_EQ(CStrategyNameDlg::CutPosition(CString(text.c_str())), position) << text.size();
}

// Runs AskStrategyName without a user. A test puts its actions into script_ before the call; the
// modal hook then runs them on the open dialog, and the call returns what those actions led to.
// The script has to end the dialog itself, with OK, Cancel or a close.
class NameDialogTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Returning nullopt means the hook gives no answer of its own, so the result comes from the
    // button the script pressed. The empty check is needed because calling an empty std::function
    // throws.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      dialog_ = loop.window;
      if (script_) script_(*loop.window);
      return std::nullopt;
    });
  }
  // The hook holds a pointer to this fixture, so it is replaced before the fixture goes away.
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    ScreenTest::TearDown();
  }
  static std::string Item(CWnd& dialog, UINT id) {
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text.GetString();
  }
  static void SetItem(CWnd& dialog, UINT id, const std::string& text) {
    dialog.GetDlgItem(id)->SetWindowText(text.c_str());
  }
  // SendMessage returns only after the dialog has handled the command, so a script can read the
  // effect on its next line.
  static void Press(CWnd& dialog, UINT id) { dialog.SendMessage(WM_COMMAND, id, 0); }

  std::function<void(CWnd&)> script_;
  CWnd* dialog_ = nullptr;
  platform::mfc::ModalHook previous_;
};

TEST_F(NameDialogTest, ShowsThePromptAndTheWholeInitialNameSelected) {
  std::string caption, prompt, edit;
  // -1 cannot be mistaken for a real selection, which here runs from 0 to 10, the length of "Cross
  // 5/25".
  int start = -1, end = -1;
  script_ = [&](CWnd& d) {
    CString text;
    d.GetWindowText(text);
    caption = text.GetString();
    prompt = Item(d, CStrategyNameDlg::IDC_PROMPT);
    edit = Item(d, CStrategyNameDlg::IDC_NAME);
    static_cast<CEdit*>(d.GetDlgItem(CStrategyNameDlg::IDC_NAME))->GetSel(start, end);
    Press(d, IDOK);
  };
  // The current resource module is set to the test's own, and the handle is compared after the
  // call: the dialog must leave the caller's resource handle as it was.
  AfxSetResourceHandle(AfxModuleHandle("Kestrin_screen_tests"));
  const HINSTANCE before = AfxGetResourceHandle();
  EXPECT_STREQ(AskStrategyName("Cross 5/25", "Enter a name").GetString(), "Cross 5/25");
  EXPECT_EQ(AfxGetResourceHandle(), before);
  EXPECT_EQ(caption, "Enter a name");
  EXPECT_EQ(prompt, "Enter a name");
  EXPECT_EQ(edit, "Cross 5/25");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 10);
}

// A cancelled dialog shows itself only by an empty result, even when text such as "kept" had been
// typed.
TEST_F(NameDialogTest, AnswersTable) {
  struct Case {
    const char* name;
    std::function<void(CWnd&)> script;
    const char* result;
  } cases[] = {
      {"OK drops leading and trailing blanks", [](CWnd& d) { SetItem(d, CStrategyNameDlg::IDC_NAME, "  RSI 14  "); Press(d, IDOK); }, "RSI 14"},
      {"Cancel gives nothing", [](CWnd& d) { SetItem(d, CStrategyNameDlg::IDC_NAME, "kept"); Press(d, IDCANCEL); }, ""},
      {"closing the window cancels", [](CWnd& d) { d.SendMessage(WM_CLOSE, 0, 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = c.script;
    EXPECT_STREQ(AskStrategyName("", "p").GetString(), c.result);
  }
}

TEST_F(NameDialogTest, OkWithOnlyBlanksKeepsTheDialogOpenWithAnEmptyEdit) {
  bool stillOpen = false;
  std::string shown = "?";
  // Both attempts happen inside one AskStrategyName call. The state is read right after the first
  // OK, and the second name is needed to end the dialog.
  script_ = [&](CWnd& d) {
    SetItem(d, CStrategyNameDlg::IDC_NAME, "    ");
    Press(d, IDOK);
    stillOpen = d.IsWindowVisible();
    shown = Item(d, CStrategyNameDlg::IDC_NAME);
    SetItem(d, CStrategyNameDlg::IDC_NAME, "second try");
    Press(d, IDOK);
  };
  EXPECT_STREQ(AskStrategyName("", "p").GetString(), "second try");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(shown, "");
}

TEST_F(NameDialogTest, LongTextsAreCutAtOnceKeepingDoubleByteCharactersWhole) {
  const std::string lead = "\x82\xA0";
  struct Case {
    std::string typed;
    size_t kept;
  } cases[] = {
      {std::string(98, 'a'), 98},
      {std::string(99, 'a'), 98},
      {std::string(120, 'b'), 98},
      {std::string(97, 'c') + lead + "zz", 99},
      {std::string(98, 'd') + lead + "zz", 100},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The edit is read before OK is pressed, which proves the cut is made when the text changes
    // and not when the dialog closes.
    script_ = [&](CWnd& d) {
      SetItem(d, CStrategyNameDlg::IDC_NAME, c.typed);
      shown = Item(d, CStrategyNameDlg::IDC_NAME);
      Press(d, IDOK);
    };
    const CString name = AskStrategyName("", "p");
    EXPECT_EQ(shown.size(), c.kept) << c.typed.size();
    EXPECT_EQ(std::string(name.GetString()), c.typed.substr(0, c.kept));
  }
}

TEST_F(NameDialogTest, ALongInitialNameIsCutLikeTypedText) {
  std::string shown;
  script_ = [&](CWnd& d) {
    shown = Item(d, CStrategyNameDlg::IDC_NAME);
    Press(d, IDOK);
  };
  EXPECT_EQ(std::string(AskStrategyName(std::string(150, 'x').c_str(), "p").GetString()), std::string(98, 'x'));
  EXPECT_EQ(shown, std::string(98, 'x'));
}

TEST_F(NameDialogTest, LooksAsTheTemplateSays) {
  script_ = [&](CWnd& d) {
    SetItem(d, CStrategyNameDlg::IDC_NAME, "MA_Cross 5/25");
    // Pending events are handled first so that the picture shows the new text.
    Pump();
    Keep(d.GetWidget()->grab().toImage(), "name_dialog.png");
    Press(d, IDOK);
  };
  AskStrategyName("", "\x83\x58\x83\x67\x83\x89\x83\x65\x83\x57\x81\x5B\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42");
  // The returned name is not looked at; this only makes sure that the hook ran and a picture was
  // taken.
  ASSERT_NE(dialog_, nullptr);
}

}  // namespace
