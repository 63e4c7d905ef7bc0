// The in-place text editor: growth by its step, commit and cancel reported
// to its parent, text measured by lines.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

#include "CtrlLSTextEdit.h"
#include "IWnd.h"
#include "platform/mfc/styles.h"
#include "qntest/QtApplication.h"

namespace {

// Drives a real edit control with synthetic Qt key clicks and watches two things: the control
// messages that arrive at a recording parent window, and the control's outer size. The fixture
// builds the parent first, then the editor as its child, and each test compares sizes before and
// after a key. The application object is installed during static initialisation, because the
// windows need it before a test body runs.
[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

// Records the control messages of its children.
class Parent : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> seen;

 protected:
  // Control messages are answered with 1 and stop here, so the base class sees only the rest.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CHART_CTRL) {
      seen.emplace_back(wParam, lParam);
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class TextEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "chart", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(10, 10, 70, 30), &parent, 1));
    // The second argument is the growth step: 25 wide, 15 high. The expected sizes below depend on
    // it.
    edit.SetPlacement(CPoint(10, 10), CSize(25, 15));
    edit.SetTextStyle(RGB(200, 0, 0), nullptr);
    edit.SetFocus();
  }
  void TearDown() override { parent.DestroyWindow(); }
  QWidget* Widget() { return edit.GetWidget(); }
  CSize Size() {
    CRect r;
    edit.GetWindowRect(&r);
    return r.Size();
  }

  Parent parent;
  CCtrlLSTextEdit edit;
};

TEST_F(TextEdit, KeysCommitCancelAndGrow) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int reported;  // -1 nothing, else the lParam of 0xF000
    CSize growth;
  } cases[] = {
      {"Tab commits", Qt::Key_Tab, Qt::NoModifier, 1, CSize(0, 0)},
      {"Enter commits", Qt::Key_Return, Qt::NoModifier, 1, CSize(0, 0)},
      {"Ctrl+Enter makes it one step higher", Qt::Key_Return, Qt::ControlModifier, -1, CSize(0, 15)},
      {"Esc cancels", Qt::Key_Escape, Qt::NoModifier, 0, CSize(0, 0)},
      {"Shift alone does nothing", Qt::Key_Shift, Qt::ShiftModifier, -1, CSize(0, 0)},
  };
  // The cases share one editor, so the height gained by Ctrl+Enter stays for those after it. That
  // is why the size is read anew each time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    parent.seen.clear();
    const CSize before = Size();
    QTest::keyClick(Widget(), c.key, c.mods);
    if (c.reported < 0) {
      EXPECT_TRUE(parent.seen.empty());
    } else {
      ASSERT_EQ(parent.seen.size(), 1u);
      EXPECT_EQ(parent.seen[0].first, 0xF000u);
      EXPECT_EQ(parent.seen[0].second, c.reported);
    }
    EXPECT_EQ(Size().cx - before.cx, c.growth.cx);
    EXPECT_EQ(Size().cy - before.cy, c.growth.cy);
  }
  CString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text, "") << "Esc cleared the text";
}

TEST_F(TextEdit, TypingPastTheRightEdgeMakesItWider) {
  const CSize before = Size();
  // Stops at the first change of width, so exactly one step is measured; the limit of 30 keys ends
  // the loop if the editor never grows.
  for (int i = 0; i < 30 && Size().cx == before.cx; ++i) QTest::keyClick(Widget(), Qt::Key_W);
  EXPECT_EQ(Size().cx, before.cx + 25);
  EXPECT_EQ(Size().cy, before.cy);
}

TEST_F(TextEdit, MeasuresTheWidestLineAndAllLines) {
  const CSize one = edit.MeasureText("abc");
  const CSize wide = edit.MeasureText("abcdef");
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(wide.cx, one.cx);
  const CSize two = edit.MeasureText("abc\r\nabcdef");
  EXPECT_EQ(two.cx, wide.cx) << "the carriage return is not measured";
  EXPECT_EQ(two.cy, 2 * one.cy);
  // An empty line between two breaks counts at full height.
  EXPECT_EQ(edit.MeasureText("a\n\nb").cy, 3 * one.cy);
}

}  // namespace
