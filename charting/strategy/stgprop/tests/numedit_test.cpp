// The numeric edit of the options: typing, range, decimals and the texts it writes.
#include "StgPropFixture.h"
#include "NumEdit.h"

namespace {

using namespace stgproptest;

// Drives the numeric edit as a real child window: text is set directly or typed through WM_CHAR,
// and the resulting text, selection, value and beep count are compared with tables. Settings such
// as the range, the decimals and the default value live in the control and carry over from one
// table row to the next unless a test sets them again. GoogleTest builds a new fixture for each
// test, so nothing carries over between tests.
class NumEditTest : public StgPropTest {
 protected:
  void SetUp() override {
    StgPropTest::SetUp();
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 150, 34), &host_, 100));
    edit_.SetFocus();
  }
  void TearDown() override {
    edit_.DestroyWindow();
    StgPropTest::TearDown();
  }
  CString Text() const {
    CString text;
    edit_.GetWindowText(text);
    return text;
  }
  // Types characters as the keyboard delivers them.
  void Type(const char* chars) {
    // The cast keeps a byte above 127 from being sign-extended into a negative character code.
    for (const char* c = chars; *c; ++c) edit_.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
  }
  // Replaces the text without passing the WM_CHAR filter, then places an empty selection at the
  // caret.
  void Start(const char* text, int caret) {
    edit_.SetWindowText(text);
    edit_.SetSel(caret, caret);
  }
  // Returns the start of the selection, which is the caret position only while nothing is
  // selected.
  int Caret() const {
    int start = 0, end = 0;
    edit_.GetSel(start, end);
    return start;
  }
  CQNNumEdit edit_;
};

TEST_F(NumEditTest, SetValueWritesFixedDecimalsWithoutTrailingZeros) {
  const struct {
    double decimals;
    double value;
    const char* text;
  } cases[] = {{0, 1.6, "2"}, {7, 1.6, "1.6"}, {6, 2.0, "2"}, {6, 0.5, "0.5"}, {2, 1234.5, "1234.5"},
               {0, 0, "0"},   {7, 0.0000001, "0.0000001"}, {3, -2.25, "-2.25"}};
  // With 0 decimals 1.6 is rounded to 2. With 6 decimals 2.0 loses its zeros and its point, while
  // a plain 0 keeps its only digit.
  for (const auto& c : cases) {
    edit_.m_dDecimals = c.decimals;
    EXPECT_EQ(edit_.SetValue(c.value), 1);
    EXPECT_EQ(Text(), c.text) << c.value << " with " << c.decimals;
    int start = 0, end = 0;
    edit_.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, Text().GetLength()) << "the whole text is selected";
  }
}

TEST_F(NumEditTest, SetValueOutsideTheRangeChangesNothing) {
  edit_.SetRange(10, 100);
  edit_.SetValue(50);
  // A refused value returns 0 and leaves the 50 in place; it is not moved to the nearer bound.
  for (double v : {9.0, 100.5, -1.0}) {
    EXPECT_EQ(edit_.SetValue(v), 0) << v;
    EXPECT_EQ(Text(), "50");
  }
  EXPECT_EQ(edit_.SetValue(100), 1);
  // The bounds are compared with a small tolerance, so a value that misses 10 by 1e-9 through
  // rounding is still taken.
  EXPECT_EQ(edit_.SetValue(10 - 1e-9), 1) << "within the tolerance of the bound";
}

TEST_F(NumEditTest, ValidateTextFlags) {
  edit_.SetRange(0, 7);
  const struct {
    const char* text;
    int flag;
  } cases[] = {{"3", 0}, {"7", 0}, {"8", 1}, {"-1", 1}, {"", 2}, {"abc", 2}, {"3x", 2},
               {"3  ", 0}, {" 3", 0}, {"-", 0}, {".", 0}, {"1.5.2", 2}};
  // Flag 0 accepts the text, 1 is a number outside the range and 2 is no number. A lone minus or
  // point gets 0, since it may be the start of a number still being typed. Spaces around the
  // number are ignored.
  for (const auto& c : cases) EXPECT_EQ(edit_.ValidateText(c.text), c.flag) << "'" << c.text << "'";
}

TEST_F(NumEditTest, GetValueAndIntegerLimits) {
  const struct {
    const char* text;
    double value;
    int whole;
  } cases[] = {{"12.75", 12.75, 12}, {"abc", 0, 0}, {"3e9", 3e9, 2147483646}, {"-3e9", -3e9, -2147483647},
               {"2147483647", 2147483647.0, 2147483646}};
  // The integer is truncated, so 12.75 gives 12, and it is held one inside the positive int limit:
  // 2147483647 gives 2147483646. The double keeps the full value.
  for (const auto& c : cases) {
    edit_.SetWindowText(c.text);
    EXPECT_DOUBLE_EQ(edit_.GetValue(), c.value) << c.text;
    EXPECT_EQ(edit_.GetValueInt(), c.whole) << c.text;
  }
  edit_.SetRange(0, 10);
  edit_.SetWindowText("20");
  EXPECT_DOUBLE_EQ(edit_.GetValue(), 0) << "a text outside the range reads as 0";
}

TEST_F(NumEditTest, SetRangeChoosesTheDefaultValue) {
  edit_.SetRange(10, 100);
  EXPECT_DOUBLE_EQ(edit_.m_dDefaultValue, 10);
  // 0 is the default when the range contains it; for 10 to 100, which does not, the lower bound is
  // used.
  edit_.SetRange(-5, 5);
  EXPECT_DOUBLE_EQ(edit_.m_dDefaultValue, 0);
}

TEST_F(NumEditTest, TypedCharactersAreFilteredAgainstTextAndCaret) {
  const struct {
    const char* start;
    int caret;
    double decimals;
    int negative;
    const char* typed;
    const char* result;
    int beeps;
  } cases[] = {
      {"", 0, 2, 1, "12", "12", 0},
      {"", 0, 2, 1, "a", "", 1},           // refused and dropped
      {"", 0, 2, 1, ".", ".", 0},          // a point into an empty field
      {"12", 0, 2, 1, ".", "12", 1},       // a point at the start
      {"1.2", 3, 2, 1, ".", "1.2", 1},     // a second point
      {"12", 0, 2, 1, "-", "-12", 0},
      {"-12", 0, 2, 1, "-", "-12", 1},     // a second minus
      {"12", 2, 2, 1, "-", "12", 1},       // a minus not at the start
      {"12", 0, 2, 0, "-", "12", 1},       // no negatives
      {"12", 2, 0, 1, ".", "12", 1},       // no decimals
      {"1.25", 4, 2, 1, "3", "1.25", 1},   // past the decimals
      {"1.2", 3, 2, 1, "5", "1.25", 0},
  };
  // Every setting is written again for each row. For example, 1.2 with a 5 typed at its end has
  // two decimals and stays, while 1.25 with a 3 would have three and is refused with a beep.
  for (const auto& c : cases) {
    edit_.m_dDecimals = c.decimals;
    edit_.m_bAllowNegative = c.negative;
    edit_.SetRange(-1e9, 1e9);
    // Set after SetRange, because SetRange chooses a default value itself.
    edit_.m_dDefaultValue = 0;
    Start(c.start, c.caret);
    // Cleared just before typing, so only the typed character can add a beep.
    beeps_ = 0;
    Type(c.typed);
    EXPECT_EQ(Text(), c.result) << c.start << " + " << c.typed;
    EXPECT_EQ(beeps_, c.beeps) << c.start << " + " << c.typed;
  }
}

TEST_F(NumEditTest, ADigitOutsideTheRangeIsReplacedByTheBound) {
  edit_.m_dDecimals = 0;
  edit_.SetRange(10, 100);
  Start("", 0);
  Type("5");
  EXPECT_EQ(Text(), "10");
  // The caret stays at 1 although the text grew to two characters, so the next digit would go
  // between the 1 and the 0.
  EXPECT_EQ(Caret(), 1) << "after the typed digit";
  Start("99", 2);
  // 99 becomes 999, which is above 100, so the upper bound is written.
  Type("9");
  EXPECT_EQ(Text(), "100");
  edit_.SetRange(0, 100);
  Start("0", 1);
  Type("0");
  EXPECT_EQ(Text(), "0") << "zeros without a point collapse";
}

TEST_F(NumEditTest, EmptiedTextGetsTheDefaultValueSelected) {
  edit_.m_dDecimals = 0;
  edit_.SetRange(5, 50);
  Start("7", 1);
  // Backspace at caret 1 and Delete at caret 0 both remove the only digit. The 5 that appears is
  // the default SetRange took from its lower bound.
  edit_.SendMessage(WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(Text(), "5");
  Start("7", 0);
  edit_.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Text(), "5");
  int start = 0, end = 0;
  edit_.GetSel(start, end);
  // The default is selected, so the next typed digit replaces it.
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
}

TEST_F(NumEditTest, LeavingTheFieldPutsTheValueInsideTheRange) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {{"-", "1"}, {"0.5", "1"}, {"250", "100"}, {"50", "50"}, {"abc", "1"}};
  edit_.m_dDecimals = 2;
  edit_.SetRange(1, 100);
  CEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 100, 60), &host_, 101));
  for (const auto& c : cases) {
    edit_.SetFocus();
    // Setting the text skips the character filter, so abc can get in. It ends as 1, the default
    // for this range, and 250 ends as the upper bound.
    edit_.SetWindowText(c.text);  // as pasted
    other.SetFocus();
    // Sent by hand as well, so the check does not depend on SetFocus delivering it. Handling it
    // twice must give the same text.
    edit_.SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(other.m_hWnd), 0);
    EXPECT_EQ(Text(), c.result) << c.text;
  }
  // The edit is a local object, so its window is destroyed before the object goes out of scope.
  other.DestroyWindow();
}

}  // namespace
