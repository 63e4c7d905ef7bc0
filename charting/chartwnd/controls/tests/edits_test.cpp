// The in-place text editor, the numeric edit and spin, the pictogram picker.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include "CtrlFixture.h"
#include "QNControlBitmaps.h"
#include "QNFigureWnd.h"
#include "QNInPlaceEdit.h"
#include "QNNumEdit.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"

namespace {

using ctrltest::Recorder;

// Drives the in-place editor, the numeric edit with its spin, and the pictogram picker against a
// live parent window. The tests create a control on parent_, act on it through messages, Qt key
// and mouse events or direct calls, and then read back texts, rectangles, pixels and what the
// recorder kept. The derived fixtures run this SetUp first because their controls need the parent
// window. Most tests walk a table of cases, and where the rows share one control its state carries
// over, so the order of such rows matters.
class Edits : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(parent_.CreateEx(0, "STATIC", "chart", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override { parent_.DestroyWindow(); }
  Recorder parent_;
};

// ---- in-place edit

TEST_F(Edits, InPlaceEditNoticesOnEscAndFocusLoss) {
  const UINT notice = QNInPlaceEditKillFocusMessage();
  parent_.watched = {notice};
  // The second and third rows differ only in where the mouse is: the edit takes a cursor inside
  // its own rectangle as a click into itself and keeps quiet.
  struct Case {
    const char* what;
    bool esc;
    bool cursorInside;
    int notices;
  } cases[] = {{"Esc posts one notice and the focus loss after it none", true, false, 1},
               {"focus lost with the mouse outside", false, false, 1},
               {"focus lost by a click into the edit itself", false, true, 0}};
  for (const Case& c : cases) {
    // The recorder outlives the edits, so the counts below hold for one case only if the list is
    // emptied first.
    parent_.got.clear();
    CQNInPlaceEdit edit;
    ASSERT_TRUE(edit.Create(40, 50, &parent_, "label"));
    EXPECT_EQ(CWnd::GetFocus(), &edit) << "takes the focus";
    CRect r = ctrltest::ScreenRect(edit);
    // The result depends on the cursor position, so it is set explicitly; 80 pixels past the
    // bottom right corner is outside in both directions.
    const CPoint cursor = c.cursorInside ? r.CenterPoint() : CPoint(r.right + 80, r.bottom + 80);
    SetCursorPos(cursor.x, cursor.y);
    if (c.esc) {
      // No message loop filters keys here, so the Esc message is built by hand and given to
      // PreTranslateMessage, which must report it as handled.
      MSG esc{edit.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
      EXPECT_TRUE(edit.PreTranslateMessage(&esc));
      EXPECT_TRUE(edit.m_bCancelled);
      EXPECT_EQ(parent_.Count(notice), 0) << "posted, not sent";
      // Dispatches the posted notice; until then it sits in the queue and the count stays 0.
      ctrltest::Pump();
    }
    // In the Esc case this is the second chance for a notice, and the total must still be 1.
    edit.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(parent_.Count(notice), c.notices) << c.what;
    edit.DestroyWindow();
  }
}

TEST_F(Edits, InPlaceEditGrowsWithWhatIsTyped) {
  CQNInPlaceEdit edit;
  ASSERT_TRUE(edit.Create(40, 50, &parent_, "ab"));
  const CRect before = ctrltest::RectInParent(edit);
  EXPECT_EQ(before.TopLeft(), CPoint(40, 50));
  // The characters arrive as key events on the Qt widget, so the edit has to refit by itself,
  // without a FitToText call from the test.
  QTest::keyClicks(edit.GetWidget(), "cdefgh");
  const CRect wider = ctrltest::RectInParent(edit);
  EXPECT_GT(wider.Width(), before.Width()) << "fits after each character";
  EXPECT_EQ(wider.TopLeft(), before.TopLeft());
  edit.SetWindowText("one\ntwo\nthree");
  edit.FitToText();
  // The bound leaves 7 pixels of slack: with a one-line height of 20, three lines must come out
  // taller than 33.
  EXPECT_GT(ctrltest::RectInParent(edit).Height(), 2 * before.Height() - 7) << "a line's height per line";
  ctrltest::Keep(ctrltest::Picture(parent_), "inplace_edit");
  edit.DestroyWindow();
}

// ---- numeric edit and spin

class NumEdit : public Edits {
 protected:
  void SetUp() override {
    Edits::SetUp();
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &parent_, 4152));
    ASSERT_TRUE(spin_.Create(WS_CHILD | WS_VISIBLE, CRect(110, 10, 126, 32), &parent_, 4592));
    // Both windows must exist before they are paired. Pairing writes 0 into the edit, so the tests
    // of this fixture start from the text "0", not from an empty one.
    spin_.SetBuddy(&edit_);
  }
  std::string Text() const {
    CString t;
    edit_.GetWindowText(t);
    return t.GetString();
  }
  CQNNumEdit edit_;
  CQNNumSpin spin_;
};

TEST_F(NumEdit, ValuesAreWrittenWithTheDecimalsAndKeptInRange) {
  EXPECT_EQ(Text(), "0") << "a numeric buddy starts at 0";
  // Trailing zeros are dropped: 1.005 is stored slightly below that value, rounds to 1.00 at two
  // decimals and shows as "1". The last two values lie outside -10..100 and are refused, so the
  // text of the row before them must survive, even though the decimals have changed from 6 to 2 by
  // then.
  struct Case {
    double decimals, value;
    BOOL ok;
    const char* text;
  } cases[] = {{2, 2.5, TRUE, "2.5"}, {2, 3, TRUE, "3"}, {2, 1.005, TRUE, "1"}, {0, 7.6, TRUE, "8"},
               {6, -0.125, TRUE, "-0.125"}, {2, 1000, FALSE, "-0.125"}, {2, -11, FALSE, "-0.125"}};
  // The range is set on the spin but has to reach the buddy, because SetPos is judged by it.
  spin_.SetRange(-10, 100);
  for (const Case& c : cases) {
    edit_.m_dDecimals = c.decimals;
    EXPECT_EQ(spin_.SetPos(c.value), c.ok) << c.value;
    EXPECT_EQ(Text(), c.text) << c.value;
  }
  // Both start at a value that is not expected, so a GetRange that writes nothing would fail.
  double lo = 0, hi = 0;
  spin_.GetRange(lo, hi);
  EXPECT_EQ(lo, -10);
  EXPECT_EQ(hi, 100);
  int a = 0, b = 0;
  spin_.GetRange32(a, b);
  EXPECT_EQ(b, 100) << "the spin's own range is 0..100";
  // The qualified call bypasses the override, which returns the buddy's value, and reads the
  // position of the underlying spin control.
  EXPECT_EQ(spin_.CSpinButtonCtrl::GetPos(), 50);
}

TEST_F(NumEdit, TextsReadAsNumbersOrZero) {
  // A lone "-" or "." passes because it is the start of a number, yet its value is 0. "12abc"
  // gives 0 rather than its leading 12, so a text that fails validation has no partial value.
  struct Case {
    const char* text;
    int flags;
    double value;
  } cases[] = {{"-", 0, 0}, {".", 0, 0}, {"", 2, 0}, {"12abc", 2, 0}, {"12.5", 0, 12.5}, {" 3 ", 0, 3},
               {"-4e2", 0, -400}, {"abc", 2, 0}};
  for (const Case& c : cases) {
    edit_.SetWindowText(c.text);
    EXPECT_EQ(edit_.ValidateText(), c.flags) << c.text;
    EXPECT_EQ(edit_.GetValue(), c.value) << c.text;
  }
  // Fractions are cut toward zero, and values too large for an int are held one short of its
  // limits: 2147483646 and -2147483647.
  struct IntCase {
    const char* text;
    int value;
  } ints[] = {{"3.9", 3}, {"-3.9", -3}, {"3000000000", 2147483646}, {"-3000000000", -2147483647}};
  for (const IntCase& c : ints) {
    edit_.SetWindowText(c.text);
    EXPECT_EQ(edit_.GetInt(), c.value) << c.text;
  }
  // The order matters: 1.25 needs two decimals and the edit remembers that, so the following 3
  // gets "%.2f" as well.
  EXPECT_EQ(edit_.GetFormat(1.25), "%.2f");
  EXPECT_EQ(edit_.GetFormat(3), "%.2f") << "the format decimals only grow";
  edit_.m_bFixedFormat = 1;
  EXPECT_EQ(edit_.GetFormat(3), "%f");
}

TEST_F(NumEdit, StepsGrowWithTheMagnitude) {
  // The rows agree with a step chosen from the value moved by one: 9.5 + 1 = 10.5 gives a step of
  // 10, 99 + 1 = 100 gives 100, 5 + 1 = 6 gives 1, and 1.5 - 1 = 0.5 gives 0.1.
  struct Case {
    double from;
    int delta;
    const char* to;
  } cases[] = {{9.5, 1, "19.5"}, {1.5, -1, "1.4"}, {5, 1, "6"},    {0.5, -1, "0.4"},
               {1, -1, "0.9"},   {99, 1, "199"},  {0, 1, "1"},    {-5, -1, "-5.1"}};
  for (const Case& c : cases) {
    edit_.SetValue(c.from);
    edit_.Step(c.delta);
    EXPECT_EQ(Text(), c.to) << c.from << " " << c.delta;
  }
  edit_.SetRange(0, 10);
  edit_.SetValue(9.5);
  // The first row above shows this step would lead to 19.5. Step stops at the limit, whereas
  // SetValue refuses a value outside the range.
  edit_.Step(1);
  EXPECT_EQ(Text(), "10") << "held at the maximum";
}

TEST_F(NumEdit, TypingTakesOnlyWhatMakesANumber) {
  // A refused character is dropped alone and typing goes on: with no decimals "12.5" loses its
  // point and becomes "125", and the second minus of "-1-2" is refused because it is not leading.
  struct Case {
    double decimals;
    int negative;
    const char* typed;
    const char* shown;
  } cases[] = {{0, 1, "12.5", "125"}, {2, 1, "1.234", "1.23"}, {2, 1, "-1-2", "-12"},
               {2, 0, "-5", "5"},     {2, 1, "a7b", "7"},      {2, 1, "1..2", "1.2"}};
  for (const Case& c : cases) {
    edit_.m_dDecimals = c.decimals;
    edit_.m_bAllowNegative = c.negative;
    edit_.SetWindowText("");
    QTest::keyClicks(edit_.GetWidget(), c.typed);
    EXPECT_EQ(Text(), c.shown) << c.typed;
  }
  edit_.SetWindowText("5");
  // The last row left two decimals allowed and the text holds no point yet, so only the caret
  // position can be the reason for the refusal.
  edit_.SetSel(0, 0);
  QTest::keyClicks(edit_.GetWidget(), ".");
  EXPECT_EQ(Text(), "5") << "no point in front";
}

TEST_F(NumEdit, LeavingTheEditClampsToTheRange) {
  edit_.SetRange(0, 50);
  struct Case {
    const char* typed;
    const char* after;
  } cases[] = {{"75", "50"}, {"-3", "0"}, {"20", "20"}};
  for (const Case& c : cases) {
    // Setting the text directly skips the range check, which is how a value outside 0..50 gets in;
    // the focus loss then corrects it.
    edit_.SetWindowText(c.typed);
    edit_.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Text(), c.after) << c.typed;
  }
}

TEST_F(NumEdit, ForwardedKeysStepAndMoveTheCaret) {
  const UINT changed = QNNumSpinChangedMessage();
  parent_.watched = {changed};
  edit_.SetValue(5);
  // The notices are running totals, since the list is not cleared between rows: up and down add
  // one each, while the caret keys add none and leave the text alone.
  struct Case {
    UINT key;
    const char* text;
    int notices;
  } cases[] = {{VK_UP, "6", 1}, {VK_DOWN, "5", 2}, {VK_LEFT, "5", 2}, {VK_HOME, "5", 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(edit_.SendMessage(QNOtherWndKeyDownMessage(), c.key), 0);
    EXPECT_EQ(Text(), c.text) << c.key;
    EXPECT_EQ(parent_.Count(changed), c.notices) << c.key;
  }
  ASSERT_FALSE(parent_.got.empty());
  // wParam carries the edit's window, so a parent with several numeric edits can tell which one
  // stepped.
  EXPECT_EQ(parent_.got[0].wParam, reinterpret_cast<WPARAM>(edit_.m_hWnd));
  edit_.SetWindowText("12345");
  edit_.SetSel(3, 3);
  int s = 0, e = 0;
  edit_.SendMessage(QNOtherWndKeyDownMessage(), VK_LEFT);
  edit_.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(2, 2));
  // From 2, two moves to the right must end at 4, past the position 3 where the caret was first
  // set.
  edit_.SendMessage(QNOtherWndKeyDownMessage(), VK_RIGHT);
  edit_.SendMessage(QNOtherWndKeyDownMessage(), VK_RIGHT);
  edit_.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(4, 4));
  edit_.SetSel(0, 0);
  edit_.SendMessage(QNOtherWndKeyDownMessage(), VK_LEFT);
  edit_.GetSel(s, e);
  EXPECT_EQ(s, 0) << "not below the start";
}

TEST_F(NumEdit, SpinArrowsStepTheBuddy) {
  const UINT changed = QNNumSpinChangedMessage();
  parent_.watched = {changed};
  spin_.SetRange(0, 1000);
  spin_.SetPos(9.5);
  // The arrows are child buttons found by object name, so the test depends on the names "up" and
  // "down".
  QTest::mouseClick(spin_.GetWidget()->findChild<QToolButton*>("up"), Qt::LeftButton);
  EXPECT_EQ(Text(), "19.5");
  QTest::mouseClick(spin_.GetWidget()->findChild<QToolButton*>("down"), Qt::LeftButton);
  EXPECT_EQ(Text(), "9.5");
  // One notice per click; SetRange and SetPos before them must not have added any.
  EXPECT_EQ(parent_.Count(changed), 2);
  EXPECT_DOUBLE_EQ(spin_.GetPos(), 9.5);
  ctrltest::Keep(ctrltest::Picture(parent_), "numedit_spin");
}

// ---- pictogram picker

class Picker : public Edits {
 protected:
  void SetUp() override {
    Edits::SetUp();
    // Names the module whose resources are searched, so it has to stay in scope while the picture
    // strip is loaded.
    AfxResourceModule resources("QuorvChartWnd", 0);
    ASSERT_TRUE(all_.Create(QN_IDB_PICTOGRAMS, 16, 1, RGB(255, 0, 255)));
  }
  // A list with the first `count` pictograms.
  void Cut(CImageList& list, int count) {
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 1));
    CBitmap bitmap;
    AfxResourceModule resources("QuorvChartWnd", 0);
    ASSERT_TRUE(bitmap.LoadBitmap(QN_IDB_PICTOGRAMS));
    const QImage strip = platform::BitmapImage(bitmap);
    HBITMAP part = platform::CreateSurfaceBitmap(16 * count, 16);
    QImage surface = platform::BitmapSurface(part);
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // list reads the bitmap.
    QPainter(&surface).drawImage(0, 0, strip.copy(0, 0, 16 * count, 16));
    ImageList_AddMasked(list, part, RGB(255, 0, 255));
    ::DeleteObject(part);
  }
  CImageList all_;
};

TEST_F(Picker, ClientAreaFitsThePictures) {
  EXPECT_EQ(all_.GetImageCount(), QNPictogramCount());
  // Cells are 27 pixels square, five to a row, and fewer than five pictures narrow the window.
  // Rows round up: 11 pictures give (11 + 4) / 5 = 3 rows, so 135 by 81.
  struct Case {
    int count;
    CSize client;
  } cases[] = {{3, {81, 27}}, {11, {135, 81}}, {5, {135, 27}}, {QNPictogramCount(), {135, (QNPictogramCount() + 4) / 5 * 27}}};
  for (const Case& c : cases) {
    CImageList list;
    Cut(list, c.count);
    CQNFigureWnd picker;
    picker.m_pImageList = &list;
    ASSERT_TRUE(picker.Create(&parent_));
    // The same size is requested for all counts, so the differing client areas come from the
    // picker itself.
    picker.SetWindowPos(nullptr, 0, 0, 135, 162, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    picker.GetClientRect(&client);
    EXPECT_EQ(client.Size(), c.client) << c.count;
    picker.DestroyWindow();
  }
}

TEST_F(Picker, ClicksChooseAPictureAndCloseOnlyHides) {
  const UINT draw = QNFigureWndDrawMessage(), close = QNFigureWndCloseMessage();
  parent_.watched = {draw, close};
  CImageList list;
  Cut(list, 7);
  CQNFigureWnd picker;
  picker.m_pImageList = &list;
  ASSERT_TRUE(picker.Create(&parent_));
  picker.SetWindowPos(nullptr, 0, 0, 135, 162, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Seven pictures fill one row and two cells of the next. The point (60, 40) is column 2 of row
  // 1, cell 2 + 5 = 7, one past the last index 6: HitTestCell still returns 7, but the click sends
  // nothing and the selection stays 5.
  struct Case {
    CPoint at;
    int index, selected;
  } cases[] = {{{40, 10}, 1, 1}, {{10, 30}, 5, 5}, {{60, 40}, -1, 5}, {{5, 5}, 0, 0}};
  for (const Case& c : cases) {
    parent_.got.clear();
    EXPECT_EQ(picker.HitTestCell(c.at), c.at.x / 27 + c.at.y / 27 * 5);
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ctrltest::At(c.at.x, c.at.y));
    if (c.index < 0) {
      EXPECT_TRUE(parent_.got.empty()) << "below the last picture";
    } else {
      ASSERT_EQ(parent_.got.size(), 1u);
      EXPECT_EQ(parent_.got[0].wParam, static_cast<WPARAM>(c.index));
    }
    EXPECT_EQ(picker.m_nSelected, c.selected);
  }
  EXPECT_EQ(picker.GetCellRect(6), CRect(27, 27, 54, 54));
  // Hover and focus loss.
  picker.ShowWindow(SW_SHOWNA);
  ctrltest::Picture(picker);  // the clicks' repaint is done
  picker.SendMessage(WM_MOUSEMOVE, 0, ctrltest::At(70, 10));
  EXPECT_EQ(picker.m_nHover, 2);
  // Grabbed directly because Picture() would first serve queued messages, which could change the
  // hover state before the grab.
  const QImage hover = picker.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ctrltest::Keep(hover, "picker_hover");
  EXPECT_EQ(ctrltest::Colour(hover, 54 + 3, 3), 0xE7EFF7u) << "the hover cell's fill";
  EXPECT_EQ(ctrltest::Colour(hover, 54 + 2, 2), 0x7B1000u) << "and its outline";
  picker.SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(picker.m_nHover, -1);
  // The close box hides it and tells the chart; the window stays.
  picker.ShowWindow(SW_SHOWNA);
  // Set by hand so that the FALSE expected below can only come from the handling of WM_CLOSE.
  picker.m_bVisible = TRUE;
  parent_.got.clear();
  picker.SendMessage(WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(picker.m_hWnd));
  EXPECT_FALSE(picker.IsWindowVisible());
  EXPECT_FALSE(picker.m_bVisible);
  EXPECT_EQ(parent_.Count(close), 1);
  CString caption;
  picker.GetWindowText(caption);
  EXPECT_FALSE(caption.IsEmpty());
  picker.DestroyWindow();
}

TEST_F(Picker, PictureOfAllPictograms) {
  CQNFigureWnd picker;
  picker.m_pImageList = &all_;
  ASSERT_TRUE(picker.Create(&parent_));
  picker.SetWindowPos(nullptr, 0, 0, 135, 162, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  picker.m_nSelected = 2;
  picker.ShowWindow(SW_SHOWNA);
  const QImage picture = ctrltest::Picture(picker);
  ctrltest::Keep(picture, "picker");
  // x = 27 is where the second column begins, and y = 40 lies in the middle of the second row.
  EXPECT_EQ(ctrltest::Colour(picture, 27, 40), 0xDEB8A5u) << "grid line";
  EXPECT_EQ(ctrltest::Colour(picture, picture.width() - 1, 40), 0u) << "the black frame of the background";
  EXPECT_EQ(ctrltest::Colour(picture, 54 + 3, 3), 0xFF8080u) << "the selected cell's fill";
  picker.DestroyWindow();
}

}  // namespace
