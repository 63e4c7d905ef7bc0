// The chart screen's numeric edit and spin: filter, format, range, steps,
// and the plain build's silence (no notices, no forwarded keys, no boxes).
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "QCNumEdit.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"

namespace {

// Puts a numeric edit and its spin under one parent window, feeds them texts, key presses, steps
// and focus changes, and compares the text left in the edit. The spin works through the edit:
// after SetBuddy, a position or range set on the spin takes effect in the edit. Most tests are
// tables run on one edit, so its range, decimals and text carry over to the next case unless the
// loop sets them again. The last test counts boxes and parent messages to show that nothing is
// reported.
QNTEST_QT_APPLICATION();

// A parent that counts every message it receives at or above WM_USER.
class Parent : public CWnd {
 public:
  int userMessages = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Registered window messages have numbers from 0xC000 up, so ordinary WM_USER messages are not
    // counted. Every message is still passed on to CWnd.
    if (message >= 0xC000) ++userMessages;  // registered messages
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The parent has to be created first, since both children are attached to it. The spin gets no
// buddy here, because the tests differ in when and to what they attach it.
class NumEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(parent_.CreateEx(0, "STATIC", "dialog", WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0));
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &parent_, 1001));
    ASSERT_TRUE(spin_.Create(WS_CHILD | WS_VISIBLE, CRect(110, 10, 126, 32), &parent_, 1002));
  }
  // Destroying the parent window destroys the windows of the edit and the spin with it.
  void TearDown() override { parent_.DestroyWindow(); }
  std::string Text() const {
    CString t;
    edit_.GetWindowText(t);
    return t.GetString();
  }
  Parent parent_;
  CQNNumEdit edit_;
  CQNNumSpin spin_;
};

TEST_F(NumEdit, StartsWithTheDocumentedMembers) {
  // Never gets a window, so these are the values set by construction alone.
  CQNNumEdit fresh;
  EXPECT_EQ(fresh.m_bClampOnKillFocus, 1);
  EXPECT_EQ(fresh.m_bFixedFormat, 0);
  EXPECT_EQ(fresh.m_dDecimals, 6.0);
  EXPECT_EQ(fresh.m_bAllowNegative, 1);
  EXPECT_EQ(fresh.m_nFormatDecimals, 0);
  EXPECT_EQ(fresh.GetShowMessages(), 0);
  double lo = 0, hi = 0;
  fresh.GetRange(lo, hi);
  // The default range is that of a float, from -FLT_MAX to FLT_MAX, although the values are
  // doubles.
  EXPECT_EQ(lo, -3.4028234663852886e+38);
  EXPECT_EQ(hi, 3.4028234663852886e+38);
}

TEST_F(NumEdit, BuddyRangeAndValues) {
  edit_.SetWindowText("7");
  // SetBuddy returns the previous buddy, and there was none. It also replaces the "7" that was in
  // the edit.
  EXPECT_EQ(spin_.SetBuddy(&edit_), nullptr);
  EXPECT_EQ(Text(), "0") << "a numeric buddy starts at 0";
  EXPECT_EQ(spin_.GetBuddy(), &edit_);
  spin_.SetRange(-10, 100);
  struct Case {
    double decimals, value;
    BOOL ok;
    const char* text;
  } cases[] = {{2, 2.5, TRUE, "2.5"},      {2, 3, TRUE, "3"},         {2, 1.005, TRUE, "1"},
               {0, 7.6, TRUE, "8"},        {6, -0.125, TRUE, "-0.125"}, {2, 100, TRUE, "100"},
               {2, 100.01, FALSE, "100"},  {2, -11, FALSE, "100"},    {3, 10.5, TRUE, "10.5"}};
  // The cases build on each other: a refused value leaves the text of the case before it, which is
  // why 100.01 and -11 both still show "100". 1.005 gives "1" because the nearest double lies
  // slightly below it, rounds to 1.00 and loses its zeros.
  for (const Case& c : cases) {
    edit_.m_dDecimals = c.decimals;
    EXPECT_EQ(spin_.SetPos(c.value), c.ok) << c.value;
    EXPECT_EQ(Text(), c.text) << c.value;
  }
  EXPECT_DOUBLE_EQ(spin_.GetPos(), 10.5);
  int start = -1, end = -1;
  edit_.GetSel(start, end);
  EXPECT_EQ(start, end) << "no selection after a value is set";
  double lo = 0, hi = 0;
  spin_.GetRange(lo, hi);
  EXPECT_EQ(lo, -10);
  EXPECT_EQ(hi, 100);
  int a = -1, b = -1;
  // The integer range and position of the underlying control are separate from the numeric ones.
  // They read 0 to 100 and 50 while the edit has -10 to 100 and 10.5, so they cannot be used to
  // get the value.
  spin_.GetRange32(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 100);
  EXPECT_EQ(spin_.CSpinButtonCtrl::GetPos(), 50);
}

TEST_F(NumEdit, ASpinWithoutANumericBuddy) {
  CEdit plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 72), &parent_, 1003));
  plain.SetWindowText("42");
  spin_.SetBuddy(&plain);
  EXPECT_EQ(plain.GetWindowTextLength(), 2) << "a plain buddy keeps its text";
  EXPECT_EQ(spin_.GetPos(), 0);
  EXPECT_FALSE(spin_.SetPos(5));
  // Preset to 1 so that the zeros are known to be written by the call.
  double lo = 1, hi = 1;
  spin_.GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

TEST_F(NumEdit, TextsReadAsNumbersOrZero) {
  struct Case {
    const char* text;
    int flags;
    double value;
    int whole;
  } cases[] = {{"-", 0, 0, 0},        {".", 0, 0, 0},         {"", 2, 0, 0},
               {"12abc", 2, 0, 0},    {"12.5", 0, 12.5, 12},  {"-3.9", 0, -3.9, -3},
               {"abc", 2, 0, 0},      {"3000000000", 0, 3e9, 2147483646},
               {"-3000000000", 0, -3e9, -2147483647}, {"2147483647", 0, 2147483647.0, 2147483646}};
  // Text with letters in it gives flag 2 and counts as 0 as a whole; the 12 in "12abc" is not
  // used. A lone "-" or "." passes without a flag, also as 0. GetInt cuts towards zero, -3.9 to
  // -3, and holds the result one inside the int limits, between -2147483647 and 2147483646.
  for (const Case& c : cases) {
    edit_.SetWindowText(c.text);
    EXPECT_EQ(edit_.ValidateText(), c.flags) << c.text;
    EXPECT_EQ(edit_.Validate(c.text), c.flags) << c.text;
    EXPECT_EQ(edit_.GetValue(), c.value) << c.text;
    EXPECT_EQ(edit_.GetInt(), c.whole) << c.text;
  }
  // The edit remembers the largest number of decimals so far: 1.25 sets two, 3 leaves it at two,
  // 0.125 raises it to three.
  EXPECT_EQ(edit_.GetFormat(1.25), "%.2f");
  EXPECT_EQ(edit_.GetFormat(3), "%.2f") << "the format decimals only grow";
  EXPECT_EQ(edit_.GetFormat(0.125), "%.3f");
  edit_.m_bFixedFormat = 1;
  EXPECT_EQ(edit_.GetFormat(3), "%f");
}

TEST_F(NumEdit, StepsGrowWithTheMagnitude) {
  struct Case {
    double from;
    int delta;
    const char* to;
  } cases[] = {{9.5, 1, "19.5"}, {1.5, -1, "1.4"}, {5, 1, "6"},     {0.5, -1, "0.4"}, {1, -1, "0.9"},
               {99, 1, "199"},   {0, 1, "1"},      {-5, -1, "-5.1"},  {3, 0, "3"},      {0.000001, -1, "0"}};
  // The step depends on value and direction: 9.5 goes up by 10 and 99 by 100, but 5 only by 1,
  // while 1.5, 1 and -5 go down by 0.1. A delta of 0 changes nothing.
  for (const Case& c : cases) {
    edit_.SetValue(c.from);
    edit_.Step(c.delta);
    EXPECT_EQ(Text(), c.to) << c.from << " " << c.delta;
  }
  edit_.m_dDecimals = 1;
  // 0.05 has more decimals than the edit now allows. Adding 0.1 gives 0.15, which is shown with
  // one decimal as "0.2".
  edit_.SetWindowText("0.05");
  edit_.Step(1);
  EXPECT_EQ(Text(), "0.2") << "a step is never below one unit of the last decimal (0.05 + 0.1)";
  edit_.SetRange(0, 10);
  edit_.SetValue(9.5);
  // The step of 10 would lead to 19.5, beyond the maximum, so the value stops at 10 instead of the
  // step being dropped.
  edit_.Step(1);
  EXPECT_EQ(Text(), "10") << "held at the maximum";
  edit_.SetValue(0.1);
  edit_.Step(-1);
  EXPECT_EQ(Text(), "0");
  edit_.Step(-1);
  EXPECT_EQ(Text(), "0") << "held at the minimum";
}

TEST_F(NumEdit, TypingTakesOnlyWhatMakesANumber) {
  struct Case {
    double decimals;
    int negative;
    const char* typed;
    const char* shown;
  } cases[] = {{0, 1, "12.5", "125"}, {2, 1, "1.234", "1.23"}, {2, 1, "-1-2", "-12"}, {2, 0, "-5", "5"},
               {2, 1, "a7b", "7"},    {2, 1, "1..2", "1.2"},   {2, 1, "+1e5", "15"},  {6, 1, ".5", ".5"}};
  // Each key is judged alone and a refused one is skipped while the rest goes on: "12.5" without
  // decimals gives "125", and "+1e5" gives "15". The text is cleared by code between the cases.
  for (const Case& c : cases) {
    edit_.m_dDecimals = c.decimals;
    edit_.m_bAllowNegative = c.negative;
    edit_.SetWindowText("");
    QTest::keyClicks(edit_.GetWidget(), c.typed);
    EXPECT_EQ(Text(), c.shown) << c.typed;
  }
  edit_.m_dDecimals = 2;
  edit_.SetWindowText("5");
  // The caret stands in front of the 5. The same key is taken at the start of a blank edit, as
  // ".5" in the table shows.
  edit_.SetSel(0, 0);
  QTest::keyClicks(edit_.GetWidget(), ".");
  EXPECT_EQ(Text(), "5") << "no point in front of a text";
  edit_.SetSel(1, 1);
  QTest::keyClicks(edit_.GetWidget(), "-");
  EXPECT_EQ(Text(), "5") << "a minus only at the start";
  edit_.SetSel(0, 0);
  QTest::keyClicks(edit_.GetWidget(), "-");
  EXPECT_EQ(Text(), "-5");
  edit_.SetWindowText("1.25");
  // The two allowed decimals are used up here, so another digit would be refused, but deleting
  // must still work.
  edit_.SetSel(4, 4);
  QTest::keyClick(edit_.GetWidget(), Qt::Key_Backspace);
  EXPECT_EQ(Text(), "1.2") << "backspace passes past the last decimal";
}

TEST_F(NumEdit, LeavingTheEditClampsToTheRange) {
  edit_.SetRange(0, 50);
  struct Case {
    int clamp;
    const char* typed;
    const char* after;
  } cases[] = {{1, "75", "50"}, {1, "-3", "0"}, {1, "20", "20"}, {1, "abc", "abc"}, {0, "75", "75"}};
  // "abc" is not a number and is left as typed instead of being clamped. With the flag at 0, even
  // 75 stays, although the maximum is 50.
  for (const Case& c : cases) {
    edit_.m_bClampOnKillFocus = c.clamp;
    edit_.SetWindowText(c.typed);
    edit_.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Text(), c.after) << c.typed;
  }
}

TEST_F(NumEdit, ThePlainBuildSendsNothingAndShowsNothing) {
  int boxes = 0;
  // The hook is global and refers to the local counter, so the previous one has to be put back
  // before this test returns.
  const platform::MessageBoxHook previous =
      platform::SetMessageBoxHook([&boxes](HWND, const std::string&, const std::string&, UINT) {
    ++boxes;
    return IDOK;
  });
  spin_.SetBuddy(&edit_);
  spin_.SetRange(0, 1000);
  spin_.SetPos(9.5);
  // Reset after the setup calls, so only messages caused by the two clicks are counted.
  parent_.userMessages = 0;
  // The step up from 9.5 is 10, giving 19.5, and the step down takes the same 10 off again.
  QTest::mouseClick(spin_.GetWidget()->findChild<QToolButton*>("up"), Qt::LeftButton);
  EXPECT_EQ(Text(), "19.5");
  QTest::mouseClick(spin_.GetWidget()->findChild<QToolButton*>("down"), Qt::LeftButton);
  EXPECT_EQ(Text(), "9.5");
  EXPECT_EQ(parent_.userMessages, 0) << "no notice of a step";
  // The chart window's forwarded key is not answered here.
  edit_.SendMessage(RegisterWindowMessageA("QNCHARTWND_OTHERWND_KEYDOWN"), VK_UP, 0);
  EXPECT_EQ(Text(), "9.5");
  // Even with the flag set, bad text and range faults show no box.
  edit_.SetShowMessages(1);
  edit_.SetWindowText("abc");
  edit_.SendMessage(WM_KILLFOCUS, 0, 0);
  // The clamp still works, from 5000 to the 1000 set through the spin; only the message is
  // missing.
  edit_.SetWindowText("5000");
  edit_.SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(Text(), "1000");
  EXPECT_EQ(boxes, 0);
  platform::SetMessageBoxHook(previous);
}

}  // namespace
