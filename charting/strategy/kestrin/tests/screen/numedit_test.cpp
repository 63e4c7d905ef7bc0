// The numeric edit: what typing does (filter, point and minus rules,
// decimals, clamping on every digit, Delete, leaving the field) and its
// value operations.
#include <cmath>
#include <string>

#include "KestrinNumEdit.h"
#include "ScreenFixture.h"

#include <QTest>

namespace {

using kestrintest::ScreenTest;

constexpr UINT kId = 100;

// Holds one edit as a child of the base fixture's host window. A usual test sets decimals and
// range, places text and caret with Start, sends keys with Type and reads the text back; refused
// keys are counted in beeps_ and message boxes are collected in boxes_.
class NumEditTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal failure here keeps the test body from running on an edit that has no window.
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(4, 4, 200, 28), &host_, kId));
  }
  // The edit goes before the base fixture takes down the host window that is its parent.
  void TearDown() override {
    edit_.DestroyWindow();
    ScreenTest::TearDown();
  }

  std::string Text() const {
    CString text;
    edit_.GetWindowText(text);
    return text.GetString();
  }
  // The selection is set empty at the caret, so the next key inserts and does not replace. A
  // negative caret means the end of the text.
  void Start(const char* text, int caret = -1) {
    edit_.SetWindowText(text);
    const int at = caret < 0 ? static_cast<int>(std::string(text).size()) : caret;
    edit_.SetSel(at, at);
  }
  void Type(const std::string& keys) {
    // The cast keeps a byte of 0x80 or more from turning into a negative character code where char
    // is signed.
    for (char c : keys) edit_.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  // Gives the start of the selection, which is the caret only while nothing is selected.
  int Caret() const {
    int start = 0, end = 0;
    edit_.GetSel(start, end);
    return start;
  }

  CQNNumEdit edit_;
};

// One row is a full setup, the keys and the outcome. A refused key costs one beep, so "a+x," gives
// 4, while a clamped digit is accepted and gives none.
struct TypingCase {
  const char* name;
  double decimals;
  int allowNegative;
  double minimum, maximum;
  const char* start;
  int caret;  // -1: at the end
  const char* keys;
  const char* text;
  int beeps;
};

// The range is applied after each key, not at the end. With 5 to 100 a typed "1" turns into "5" at
// once; with 0 to 100, "1000" passes through 1, 10 and 100 before the last digit is clamped back
// to 100. From "12." the keys 3 and 4 fit two decimals and 5 is refused. An emptied field takes 0
// if the minimum is 0, and takes the minimum if that is 3.
const TypingCase kTyping[] = {
    {"digits pass", 2, 1, -1e9, 1e9, "", -1, "123", "123", 0},
    {"letters and symbols are refused", 2, 1, -1e9, 1e9, "1", -1, "a+x,", "1", 4},
    {"a point with decimals 0 is refused", 0, 1, -1e9, 1e9, "12", -1, ".", "12", 1},
    {"a second point is refused", 2, 1, -1e9, 1e9, "1.5", 1, ".", "1.5", 1},
    {"a point cannot come first", 2, 1, -1e9, 1e9, "5", 0, ".", "5", 1},
    {"a point first in an empty field passes", 2, 1, -1e9, 1e9, "", -1, ".", ".", 0},
    {"minus only at the front", 2, 1, -1e9, 1e9, "5", -1, "-", "5", 1},
    {"minus at the front passes", 2, 1, -1e9, 1e9, "5", 0, "-", "-5", 0},
    {"a second minus is refused", 2, 1, -1e9, 1e9, "-5", 0, "-", "-5", 1},
    {"minus refused without negatives", 2, 0, -1e9, 1e9, "", -1, "-", "", 1},
    {"two decimals after the point, the third refused", 2, 1, -1e9, 1e9, "12.", -1, "345", "12.34", 1},
    {"backspace passes beyond the decimals", 2, 1, -1e9, 1e9, "12.34", -1, "\b", "12.3", 0},
    {"a minimum of 5 shows 5 on the first digit", 0, 1, 5, 100, "", -1, "1", "5", 0},
    {"a maximum of 100 clamps on the last digit", 0, 1, 0, 100, "", -1, "1000", "100", 0},
    {"emptying writes the empty value", 0, 1, 0, 100, "7", -1, "\b", "0", 0},
    {"emptying with a positive minimum writes the minimum", 0, 1, 3, 100, "7", -1, "\b", "3", 0},
};

TEST_F(NumEditTest, TypingTable) {
  for (const TypingCase& c : kTyping) {
    SCOPED_TRACE(c.name);
    // All rows share one edit, so each row sets every property again; otherwise the row before
    // would decide the result.
    edit_.m_dDecimals = c.decimals;
    edit_.m_bAllowNegative = c.allowNegative;
    edit_.SetRange(c.minimum, c.maximum);
    Start(c.start, c.caret);
    // Reset after Start, so that only the typed keys are counted.
    beeps_ = 0;
    Type(c.keys);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(beeps_, c.beeps);
  }
}

TEST_F(NumEditTest, AClampedDigitLeavesTheCaretAtTheTypedLength) {
  edit_.m_dDecimals = 0;
  edit_.SetRange(0, 100);
  Start("10");
  Type("0");
  EXPECT_EQ(Text(), "100");
  EXPECT_EQ(Caret(), 3);
  Type("5");
  EXPECT_EQ(Text(), "100");
  EXPECT_EQ(Caret(), 3);  // the typed "1005" is cut to the text's end
}

TEST_F(NumEditTest, DeleteEmptyingTheFieldWritesTheEmptyValueWithTheCaretAtTheEnd) {
  edit_.m_dDecimals = 0;
  edit_.SetRange(10, 100);
  Start("5", 0);
  // Delete yields no character message, so it is sent as a key press. With the caret at 0 it
  // removes the digit to the right: "5" becomes empty and is replaced by the minimum 10.
  edit_.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(Text(), "10");
  EXPECT_EQ(Caret(), 2);
  Start("45", 0);
  edit_.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(Text(), "5");  // a text remains: no range check on Delete
}

// A lone minus is no number and becomes 0, or the minimum 2 where 0 lies outside the range. The
// last row exceeds the maximum by 0.000000001 and stays as it is, while 11 is brought back to 10,
// so the comparison allows a tiny excess.
TEST_F(NumEditTest, LeavingTheFieldBringsTheValueIntoRange) {
  struct Case {
    double minimum, maximum;
    const char* text;
    const char* after;
  } cases[] = {
      {-10, 10, "-", "0"}, {2, 10, "-", "2"},     {2, 10, "1", "2"},
      {2, 10, "11", "10"}, {2, 10, "7", "7"},     {0, 10, "10.000000001", "10.000000001"},
  };
  // As many decimals as the longest text has, so the last row is about the range and not about
  // rounding.
  edit_.m_dDecimals = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    edit_.SetRange(c.minimum, c.maximum);
    edit_.SetWindowText(c.text);
    edit_.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Text(), c.after);
  }
}

TEST_F(NumEditTest, TypedKeysReachTheFieldThroughTheWidget) {
  edit_.m_dDecimals = 0;
  edit_.SetRange(0, 50);
  edit_.SetFocus();
  Pump();
  QWidget* widget = edit_.GetWidget();
  ASSERT_NE(widget, nullptr);
  // 7 is taken, x beeps, and 9 makes 79, which is clamped to 50. The two backspaces then leave 5
  // and an empty field, which is filled with 0.
  QTest::keyClicks(widget, "7x9");
  EXPECT_EQ(Text(), "50");
  EXPECT_EQ(beeps_, 1);
  QTest::keyClick(widget, Qt::Key_Backspace);
  QTest::keyClick(widget, Qt::Key_Backspace);
  EXPECT_EQ(Text(), "0");
}

// The step is the power of ten of the leading digit: 250 moves by 100. If that step would pass a
// power of ten, another size is used: 950 would reach 1050 and goes up by 1000, 150 would fall to
// 50 and goes down by 10. Just landing on the power, as 9 to 10, changes nothing. Zero moves by 1
// either way.
TEST_F(NumEditTest, StepValueFollowsTheLeadingDigit) {
  struct Case {
    double value;
    int direction;
    const char* after;
  } cases[] = {
      {250, 1, "350"},  {250, -1, "150"}, {150, -1, "140"}, {100, -1, "90"},  {950, 1, "1950"},
      {0.5, 1, "0.6"},  {9, 1, "10"},     {9.5, 1, "19.5"}, {10, -1, "9"},    {0, 1, "1"},
      {0, -1, "-1"},    {1, -1, "0.9"},   {0.05, 1, "0.06"}, {250, 0, "250"},
  };
  edit_.m_dDecimals = 4;
  // Wide enough for all results in the table, so clamping plays no part.
  edit_.SetRange(-1000, 100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " by " + std::to_string(c.direction));
    edit_.SetValue(c.value);
    // Times 7 shows that only the sign of the argument matters: the value still moves by one step,
    // and 0 leaves it alone.
    edit_.StepValue(c.direction * 7);
    EXPECT_EQ(Text(), c.after);
  }
}

// From 3 the step would give 4 and from 0 it would give -1; both are held at the ends of the
// range.
TEST_F(NumEditTest, AnIntegerFieldStepsAwayFromZeroAndStaysInRange) {
  edit_.m_dDecimals = 0;
  edit_.SetRange(0, 3);
  edit_.SetValue(0);
  edit_.StepValue(1);
  EXPECT_EQ(Text(), "1");
  edit_.SetValue(3);
  edit_.StepValue(1);
  EXPECT_EQ(Text(), "3");
  edit_.SetValue(0);
  edit_.StepValue(-1);
  EXPECT_EQ(Text(), "0");
}

// Works on the passed string in place. Zeros at the end go only after a point, so "10" stays, and
// the point goes with the last of them: "2.000" becomes "2". One digit is left of "000".
TEST(NumEditValues, TrimZerosTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"0", "0"}, {"007", "7"}, {"000", "0"}, {"1.500", "1.5"}, {"2.000", "2"}, {"0.000", "0"}, {"10", "10"},
  };
  for (const auto& [in, out] : cases) {
    CString text(in);
    CQNNumEdit::TrimZeros(text);
    EXPECT_STREQ(text.GetString(), out) << in;
  }
}

// 0 means accepted, 1 a number outside the range, 2 not a number. Beginnings of a number such as
// "-" and "." pass, but an empty text does not. "1e1" is read as 10.
TEST_F(NumEditTest, ValidateTable) {
  edit_.SetRange(-5, 100);
  const std::pair<const char*, int> cases[] = {
      {"12 ", 0}, {" 12", 0}, {"12x", 2}, {".", 0}, {"-", 0}, {"", 2}, {"abc", 2}, {"101", 1}, {"-6", 1}, {"1e1", 0},
      {"--1", 2}, {"1.5.", 2},
  };
  for (const auto& [text, result] : cases) EXPECT_EQ(edit_.Validate(CString(text)), result) << "'" << text << "'";
  // No message was asked for, so even the refused texts open no box.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(NumEditTest, ValidationMessagesOnlyWhenAsked) {
  edit_.SetRange(0, 10);
  edit_.SetShowMessages(true);
  EXPECT_TRUE(edit_.GetShowMessages());
  EXPECT_EQ(edit_.Validate(CString("11")), 1);
  EXPECT_EQ(edit_.Validate(CString("x")), 2);
  edit_.SetWindowText("x");
  EXPECT_EQ(edit_.GetValue(), 0.0);  // validating inside GetValue shows it once more
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0], "Given value is out of range.\n");
  EXPECT_EQ(boxes_[1], "Characters must be a number.\n");
  EXPECT_EQ(types_[0], static_cast<UINT>(MB_OK | MB_ICONWARNING));
}

// The rows build on one another: 200 is refused and the field still shows the "4" that the row
// before wrote. That 4 is 3.999 rounded to two decimals, with its trailing zeros dropped.
TEST_F(NumEditTest, SetValueWritesTheDecimalsAndRefusesValuesOutOfRange) {
  struct Case {
    double decimals, value;
    bool stored;
    const char* text;
  } cases[] = {{4, 1.25, true, "1.25"}, {0, 1.25, true, "1"}, {2, 3.999, true, "4"}, {6, 200, false, "4"}};
  edit_.SetRange(-100, 100);
  for (const Case& c : cases) {
    edit_.m_dDecimals = c.decimals;
    EXPECT_EQ(edit_.SetValue(c.value), c.stored) << c.value;
    EXPECT_EQ(Text(), c.text) << c.value;
  }
  double minimum = 0, maximum = 0;
  edit_.GetRange(minimum, maximum);
  EXPECT_EQ(minimum, -100);
  EXPECT_EQ(maximum, 100);
}

// No range is set here, so the wide initial one applies and 3e9 is limited by the conversion to
// int. The results stop one short at the top: 2147483647 itself gives 2147483646. Fractions are
// cut towards zero, and a text that is no number gives 0.
TEST_F(NumEditTest, GetValueIntTruncatesAndKeepsInsideTheIntegerRange) {
  const std::pair<const char*, int> cases[] = {
      {"3e9", 2147483646}, {"-3e9", -2147483647}, {"-2.7", -2}, {"2.7", 2}, {"2147483647", 2147483646}, {"x", 0},
  };
  for (const auto& [text, value] : cases) {
    edit_.SetWindowText(text);
    EXPECT_EQ(edit_.GetValueInt(), value) << text;
  }
}

// The calls depend on their order, since the edit remembers the most decimals needed so far: 0,
// then 2 for 1.25, still 2 for 1.5, then 4 for 0.0001. The fixed format overrides that count. No
// window is needed for this.
TEST(NumEditValues, GetDisplayFormatGrowsItsDecimals) {
  CQNNumEdit edit;
  EXPECT_STREQ(edit.GetDisplayFormat(12).GetString(), "%.0f");
  EXPECT_STREQ(edit.GetDisplayFormat(1.25).GetString(), "%.2f");
  EXPECT_STREQ(edit.GetDisplayFormat(1.5).GetString(), "%.2f");  // never shrinks
  EXPECT_STREQ(edit.GetDisplayFormat(0.0001).GetString(), "%.4f");
  edit.m_bFixedFormat = 1;
  EXPECT_STREQ(edit.GetDisplayFormat(1).GetString(), "%f");
}

TEST(NumEditValues, StartsWithTheSinglePrecisionRange) {
  CQNNumEdit edit;
  double minimum = 0, maximum = 0;
  edit.GetRange(minimum, maximum);
  // Compared exactly, so the limits must be the largest float widened to double; a rounded decimal
  // such as 3.4e38 would fail.
  EXPECT_EQ(minimum, -3.4028234663852886e38);
  EXPECT_EQ(maximum, 3.4028234663852886e38);
  EXPECT_EQ(edit.m_dDecimals, 6.0);
  EXPECT_EQ(edit.m_bAllowNegative, 1);
  EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CQNNumEdit)));
  EXPECT_STREQ(RUNTIME_CLASS(CQNNumEdit)->m_lpszClassName, "CQNNumEdit");
}

}  // namespace
