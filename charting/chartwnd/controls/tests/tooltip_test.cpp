// The chart's tip window and its font descriptor.
#include <gtest/gtest.h>

#include "CtrlFixture.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNToolTipWnd.h"
#include "platform/sjis.h"

namespace {

// Checks where the tip window opens, when it shows and hides, how large it measures itself and
// what it paints, then how the font descriptor maps point sizes to device heights. The fixture
// gives each test an owner window, a nine-point font and a tip that refers to that font. Tests
// that need a visible tip call ShowTip and then send the timer message themselves, so no real
// delay is waited for. Results are read back as the window rectangle, the measured block or the
// pixels of a picture. The font tests use no fixture and start the framework themselves.
class ToolTip : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(owner_.CreateEx(0, "STATIC", "owner", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    font_.m_strFaceName = GetDefaultGuiFontName();
    font_.m_nPointSize = 9;
    // The tip works through this pointer, not a copy: MeasuresTheWidestLineAndAllLineHeights
    // changes font_ later and expects a taller block without another call here.
    tip_.SetFontRef(&font_);
    ASSERT_TRUE(tip_.Create(&owner_));
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work_, 0);
  }
  void TearDown() override {
    tip_.DestroyWindow();
    owner_.DestroyWindow();
  }
  CRect Shown() const { return ctrltest::ScreenRect(tip_); }

  CWnd owner_;
  // Declared before tip_ and so destroyed after it, which keeps the pointer held by tip_ valid for
  // as long as tip_ exists.
  QNFontSetting font_;
  CQNToolTipWnd tip_;
  CRect work_;
};

TEST_F(ToolTip, OpensBelowTheCursorOrAboveAndRightAlignedAtTheEdges) {
  tip_.m_strText = "Open 1,234.5\nClose 1,240.0";
  tip_.MeasureText();
  const CSize text = tip_.m_sizeText;
  const int w = text.cx + 6, h = text.cy + 6;
  // The two right-hand cases align to this rectangle's right edge, 20 pixels inside the work area.
  // Its left edge does not push the box: on a work area wider than 400 pixels the cursor at left +
  // 100 lies outside it, and the box still starts at the cursor's x.
  const CRect reference(work_.right - 300, work_.top + 10, work_.right - 20, work_.bottom - 10);
  struct Case {
    const char* where;
    int x, y;
    // Below the cursor the gap is 32 pixels. Above it, 32 and the text height are subtracted, not
    // the box height: with a 30-pixel block and the cursor at y = 700 the top is 638, the box is
    // 36 high and its bottom is 674, 26 above the cursor.
    CPoint corner;
  } cases[] = {
      {"middle", work_.left + 100, work_.top + 100, CPoint(work_.left + 100, work_.top + 132)},
      {"bottom", work_.left + 100, work_.bottom - 10, CPoint(work_.left + 100, work_.bottom - 10 - text.cy - 32)},
      {"right", work_.right - 5, work_.top + 100, CPoint(reference.right - w, work_.top + 132)},
      {"bottom right", work_.right - 5, work_.bottom - 5, CPoint(reference.right - w, work_.bottom - 5 - text.cy - 32)},
  };
  for (const Case& c : cases) {
    // A tip that is waiting or visible is handled differently by ShowTip, so each case starts from
    // the hidden state.
    tip_.HideTip();
    tip_.ShowTip("Open 1,234.5\nClose 1,240.0", c.x, c.y, 0.3, reference);
    // No timer message has been sent yet, so ShowTip itself must already have sized and placed the
    // window.
    EXPECT_EQ(Shown(), CRect(c.corner, CSize(w, h))) << c.where;
  }
}

TEST_F(ToolTip, ShowsAfterItsTimerAndASecondRequestKeepsTheTimer) {
  tip_.ShowTip("first", 50, 50, 0.3, CRect(0, 0, 300, 200));
  EXPECT_TRUE(tip_.IsTipPending());
  EXPECT_FALSE(tip_.IsWindowVisible());
  tip_.ShowTip("second, longer", 60, 50, 0.3, CRect(0, 0, 300, 200));
  EXPECT_TRUE(tip_.IsTipPending()) << "the first timer still runs";
  EXPECT_EQ(tip_.m_strText, "second, longer");
  // SendMessage runs the handler before it returns, so the next line can check the result at once.
  tip_.SendMessage(WM_TIMER, CQNToolTipWnd::kShowTimer);
  EXPECT_TRUE(tip_.IsWindowVisible());
  EXPECT_FALSE(tip_.IsTipPending());
  // While it shows, a new text appears at once.
  tip_.ShowTip("third", 60, 50, 0.3, CRect(0, 0, 300, 200));
  EXPECT_FALSE(tip_.IsTipPending());
  EXPECT_TRUE(tip_.IsWindowVisible());
  const QImage picture = ctrltest::Picture(tip_);
  ctrltest::Keep(picture, "tooltip");
  EXPECT_EQ(ctrltest::Colour(picture, 0, 0), 0u) << "black border";
  // The value is in COLORREF order, blue in the high byte: E1 blue, FF green and FF red make pale
  // yellow.
  EXPECT_EQ(ctrltest::Colour(picture, 1, 1), 0xE1FFFFu) << "pale yellow inside";
  int ink = 0;
  // Starts three pixels in, so the border cannot count as text.
  for (int y = 3; y < picture.height() - 3; ++y)
    for (int x = 3; x < picture.width() - 3; ++x) ink += ctrltest::Colour(picture, x, y) != 0xE1FFFFu;
  EXPECT_GT(ink, 10) << "the text";
}

TEST_F(ToolTip, AnyInputReachingItHidesIt) {
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN,
                       WM_NCRBUTTONDOWN, WM_KEYDOWN}) {
    tip_.ShowTip("tip", 50, 50, 0, CRect(0, 0, 300, 200));
    tip_.SendMessage(WM_TIMER, CQNToolTipWnd::kShowTimer);
    ASSERT_TRUE(tip_.IsWindowVisible());
    tip_.SendMessage(message, 0, 0);
    EXPECT_FALSE(tip_.IsWindowVisible()) << message;
  }
  // The last message of the loop hid the tip, so this request has to wait for its timer, and
  // HideTip must report TRUE for a tip that is only pending.
  tip_.ShowTip("tip", 50, 50, 1, CRect(0, 0, 300, 200));
  EXPECT_TRUE(tip_.HideTip());
  EXPECT_FALSE(tip_.IsTipPending()) << "hiding stops the timer";
}

TEST_F(ToolTip, MeasuresTheWidestLineAndAllLineHeights) {
  tip_.m_strText = "a";
  tip_.MeasureText();
  const CSize one = tip_.m_sizeText;
  tip_.m_strText = "a\nwider line\na";
  tip_.MeasureText();
  EXPECT_GT(tip_.m_sizeText.cx, one.cx);
  // Line heights add up with nothing in between: a 12-pixel line gives 36 for three.
  EXPECT_EQ(tip_.m_sizeText.cy, 3 * one.cy);
  font_.m_nPointSize = 18;
  tip_.MeasureText();
  EXPECT_GT(tip_.m_sizeText.cy, 3 * one.cy) << "in the referenced font";
}

// ---- the font descriptor

TEST(ChartFont, FreshDescriptionAndSetters) {
  AfxWinInit();
  CQNFont font;
  // The description holds tenths of a point, so 90 is 9 points; the same rule gives 120 for 12
  // points and 70 for 7 below.
  EXPECT_EQ(font.m_logFont.lfHeight, 90);
  EXPECT_EQ(font.m_logFont.lfWeight, 400);
  EXPECT_EQ(font.m_logFont.lfQuality, 2);
  EXPECT_EQ(font.m_logFont.lfPitchAndFamily, 18);
  EXPECT_EQ(std::string(font.m_logFont.lfFaceName), GetDefaultGuiFontName());
  EXPECT_NE(font.GetSafeHandle(), nullptr) << "made for the screen at once";
  // The setters return the previous state, so the first call answers FALSE and the second TRUE.
  // SetWeight likewise returns the 700 that SetBold left behind.
  EXPECT_FALSE(font.SetBold(TRUE));
  EXPECT_TRUE(font.SetBold(TRUE));
  EXPECT_EQ(font.SetWeight(500), 700);
  EXPECT_TRUE(font.SetBold(FALSE)) << "500 counts as bold";
  EXPECT_FALSE(font.SetItalic(TRUE));
  EXPECT_TRUE(font.SetItalic(FALSE));
  const std::string longFace(40, 'F');
  // The return value is the old face name. The new one is cut because lfFaceName has 32
  // characters, one of them the terminator.
  EXPECT_EQ(std::string(font.SetFaceName(longFace.c_str()).GetString()), GetDefaultGuiFontName());
  EXPECT_EQ(std::string(font.m_logFont.lfFaceName), std::string(31, 'F')) << "31 characters kept";
  font.SetFont("Serif", 12, RGB(1, 2, 3), TRUE, TRUE, TRUE);
  EXPECT_EQ(font.m_logFont.lfHeight, 120);
  EXPECT_EQ(font.m_logFont.lfWeight, 700);
  EXPECT_EQ(font.m_crColor, RGB(1, 2, 3));
  EXPECT_EQ(font.m_logFont.lfUnderline, 1);
  font.SetPointSize(7);
  EXPECT_EQ(font.m_logFont.lfHeight, 70) << "setters do not re-create the font";
}

TEST(ChartFont, SizesMapThroughTheDcAndPrintersTakeTheDefaultCharacterSet) {
  AfxWinInit();
  struct Case {
    // The expected height is points * dpi / 72, rounded: 9 * 96 / 72 = 12, and 10 * 120 / 72 =
    // 16.67 becomes 17.
    int points, dpi;
    BOOL printing;
    LONG height;
    BYTE charset;
  } cases[] = {{9, 96, FALSE, 12, SHIFTJIS_CHARSET},  {12, 96, FALSE, 16, SHIFTJIS_CHARSET},
               {9, 600, TRUE, 75, DEFAULT_CHARSET},   {12, 300, TRUE, 50, DEFAULT_CHARSET},
               {10, 120, FALSE, 17, SHIFTJIS_CHARSET}};
  for (const Case& c : cases) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetDeviceCaps(LOGPIXELSY, c.dpi);
    dc.m_bPrinting = c.printing;
    CQNFont font;
    font.SetPointSize(c.points);
    ASSERT_TRUE(font.CreateFont(&dc));
    LOGFONT made{};
    ASSERT_TRUE(font.GetLogFont(&made));
    // A negative lfHeight asks for the character height without internal leading, so the sign
    // matters as much as the size.
    EXPECT_EQ(made.lfHeight, -c.height) << c.points << " pt at " << c.dpi;
    EXPECT_EQ(made.lfCharSet, c.charset);
    // Text on the DC grows with the size the font was made for.
    dc.SelectObject(&font);
    // The extent includes leading and varies by face, hence the wide band: for height 12 it
    // accepts 8.4 to 20.4.
    EXPECT_NEAR(dc.GetTextExtent("Ag", 2).cy, c.height * 1.2, c.height * 0.5);
  }
}

TEST_F(ToolTip, EveryLineOfALongTipIsInsideTheBox) {
  // Japanese lines (drawn with the font's fallback for kana and kanji) and plain ones.
  const CString text = CString(platform::Utf8ToSjis("日付 2026/12/25\n始値 1,234.5\n高値 1,250.0\n安値 1,220.0\n"
                                                     "終値 1,240.0\n出来高 12,345").c_str());
  tip_.ShowTip(text, 50, 50, 0.3, CRect(0, 0, 300, 200));
  tip_.SendMessage(WM_TIMER, CQNToolTipWnd::kShowTimer);
  const QImage picture = ctrltest::Picture(tip_);
  ctrltest::Keep(picture, "tooltip_six_lines");
  // Six bands of rows with ink, one per line, and nothing cut at the bottom edge.
  int bands = 0;
  bool inBand = false;
  // A band starts where an inked row follows a blank one, so two lines that touched or overlapped
  // would be counted as one. The border rows at top and bottom are left out.
  for (int y = 1; y < picture.height() - 1; ++y) {
    bool ink = false;
    for (int x = 3; x < picture.width() - 3 && !ink; ++x) ink = ctrltest::Colour(picture, x, y) != 0xE1FFFFu;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  EXPECT_EQ(bands, 6) << "every line shows";
  // After the loop the flag describes the last row inside the border; ink there would mean the
  // text runs into the bottom edge.
  EXPECT_FALSE(inBand) << "the last line ends inside the box";
}

// Price tips of one to six lines, as the chart writes them (each line ends
// in "\n", so the box keeps an empty line below the last): the box is the
// measured block plus the margins, the block one line height per line (and
// the empty one), and every painted line lies inside it.
TEST_F(ToolTip, TipsOfOneToSixLinesHoldEveryLine) {
  const char* lines[] = {"ローソク足", "日足 : 2026/12/25", "始値 : 1,234.5", "高値 : 1,250.0", "安値 : 1,220.0",
                         "終値 : 1,240.0"};
  tip_.m_strText = CString(platform::Utf8ToSjis("始値 : 1,234.5").c_str());
  tip_.MeasureText();
  const int line = tip_.m_sizeText.cy;
  // With a line height of zero the height comparisons below would prove nothing, so the test stops
  // here.
  ASSERT_GT(line, 8);
  for (int n = 1; n <= 6; ++n) {
    for (bool ending : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (ending ? " lines ending in a line break" : " lines"));
      std::string text;
      // The break follows a line if another comes after it or if ending is set: for n = 2 that
      // gives one break without ending and two with it.
      for (int i = 0; i < n; ++i) text += std::string(lines[i]) + (i + 1 < n || ending ? "\n" : "");
      tip_.HideTip();
      tip_.ShowTip(CString(platform::Utf8ToSjis(text).c_str()), 50, 50, 0.3, CRect(0, 0, 300, 200));
      if (ending) {
        // The empty line after the break takes the face's own line height.
        EXPECT_GT(tip_.m_sizeText.cy, n * line);
        // With a 16-pixel line and n = 2 the block must be more than 32 and at most 48 pixels
        // high.
        EXPECT_LE(tip_.m_sizeText.cy, (n + 1) * line);
      } else {
        EXPECT_EQ(tip_.m_sizeText.cy, n * line);
      }
      EXPECT_EQ(Shown().Height(), tip_.m_sizeText.cy + 6);
      EXPECT_EQ(Shown().Width(), tip_.m_sizeText.cx + 6);
      tip_.SendMessage(WM_TIMER, CQNToolTipWnd::kShowTimer);
      const QImage picture = ctrltest::Picture(tip_);
      if (n == 6 && ending) ctrltest::Keep(picture, "tooltip_price");
      // One band of inked rows per line; the last ends inside the frame and
      // no text reaches the right edge.
      int bands = 0, lastInk = -1;
      bool inBand = false;
      for (int y = 1; y < picture.height() - 1; ++y) {
        bool ink = false;
        for (int x = 1; x < picture.width() - 1 && !ink; ++x) ink = ctrltest::Colour(picture, x, y) != 0xE1FFFFu;
        if (ink && !inBand) ++bands;
        if (ink) lastInk = y;
        inBand = ink;
      }
      EXPECT_EQ(bands, n);
      // The lowest inked row may be at most height - 4, which leaves two blank rows above the
      // border row.
      EXPECT_LT(lastInk, picture.height() - 3) << "the last line is not cut";
      int atRightEdge = 0;
      // Width - 2 is the last column inside the border, so ink there means a line is as wide as
      // the box or wider.
      for (int y = 1; y < picture.height() - 1; ++y) atRightEdge += ctrltest::Colour(picture, picture.width() - 2, y) != 0xE1FFFFu;
      EXPECT_EQ(atRightEdge, 0) << "the widest line fits";
    }
  }
}

}  // namespace
