// The label: its pictures by pixels (solid and gradient backgrounds, frame,
// 3D copy, rotation, blink phases, transparency) and its click paths.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

#include "KestrinLabel.h"
#include "ScreenFixture.h"
#include "platform/mfc/cursor.h"

namespace {

using kestrintest::ScreenTest;

// Attaches a CLabel to a real static control and compares grabs of its widget with colours and
// positions worked out in the test. MakeLabel has to run before a case calls the label's setters,
// and Picture handles pending messages before it grabs, so that earlier changes are painted. Ink
// tells where something was drawn, and Count how many pixels have exactly one colour. Blinking
// does not wait for real time: the base fixture records the timers, and the case sends WM_TIMER
// itself. Clicks are sent as messages too and are observed through a shell hook or through the
// notes that NotifyHost collects.
constexpr UINT kId = 200;
constexpr int kWidth = 160, kHeight = 40;

// A parent that keeps the notifications it gets.
class NotifyHost : public CWnd {
 public:
  // The header is copied because the sender's structure need not outlive the call. TRUE reports
  // the notification as handled.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
    notes.push_back(*reinterpret_cast<NMHDR*>(lParam));
    return TRUE;
  }
  std::vector<NMHDR> notes;
};

class LabelTest : public ScreenTest {
 protected:
  void SetUp() override {
    // The base comes first: it initialises the application, which has to precede the creation of a
    // window, and installs the timer hook that the blinking cases read.
    ScreenTest::SetUp();
    notifyHost_.CreateEx(0, AfxRegisterWndClass(0), "labels", WS_POPUP | WS_VISIBLE, 0, 0, 300, 160, nullptr, nullptr);
  }
  void MakeLabel(const char* text, DWORD style = SS_LEFT, int width = kWidth) {
    // The control is created as a plain STATIC and then subclassed by its id, the way a dialog
    // attaches a label to a control from its template.
    CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, kHeight, notifyHost_.m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)), nullptr, nullptr);
    // A failed assertion here leaves only this function, not the case that called it.
    ASSERT_TRUE(label_.SubclassDlgItem(kId, &notifyHost_));
  }
  void TearDown() override {
    // The child goes before its parent, and both go before the base takes its hooks out.
    label_.DestroyWindow();
    notifyHost_.DestroyWindow();
    ScreenTest::TearDown();
  }
  QImage Picture() {
    Pump();
    // RGB32 pixels read back with full alpha, as qRgb values have, so the two can be compared
    // directly.
    return label_.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  static QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
  // The box of pixels that differ from the background colour.
  static QRect Ink(const QImage& image, QRgb background) {
    // The box starts empty and stays so if no pixel differs, which is how the blinking case
    // recognises hidden text. QRect's right and bottom are the last pixels inside the box, so
    // comparisons with them need no correction by one.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
  }
  static int Count(const QImage& image, QRgb colour) {
    // Only exact matches count; edge pixels blended by text smoothing do not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

  NotifyHost notifyHost_;
  CLabel label_;
};

TEST_F(LabelTest, SolidBackgroundFillsTheLabelAndEachCallReplacesTheBrush) {
  MakeLabel("");
  label_.SetBkColor(RGB(255, 0, 0));
  EXPECT_EQ(Picture().pixel(kWidth / 2, kHeight / 2), qRgb(255, 0, 0));
  label_.SetBkColor(RGB(0, 128, 0));
  const QImage image = Picture();
  // All 160 * 40 = 6400 pixels must be green, so no part of the red brush may remain.
  EXPECT_EQ(Count(image, qRgb(0, 128, 0)), kWidth * kHeight);
  Keep(image, "label_solid.png");
}

TEST_F(LabelTest, GradientBandsOfANarrowLabelAreOnePixelWide) {
  MakeLabel("", SS_LEFT, 50);
  label_.SetBkColor(RGB(0, 0, 0), RGB(255, 0, 200), 1);
  const QImage image = Picture();
  // 8.8 fixed-point steps of (end - start) * 256 / 50 per one-pixel band.
  for (int x : {0, 1, 10, 25, 49}) {
    // At x = 10 the red step is 65280 / 50 = 1305, so 13050 >> 8 gives 50, and the blue step of
    // 1024 gives 40. At x = 49 red is 249, not 255: the last band stops one step short of the end
    // colour.
    const int red = (x * (255 * 256 / 50)) >> 8, blue = (x * (200 * 256 / 50)) >> 8;
    EXPECT_EQ(image.pixel(x, kHeight / 2), qRgb(red, 0, blue)) << x;
  }
  Keep(image, "label_gradient_narrow.png");
}

TEST_F(LabelTest, GradientOfAWideLabelUsesAHundredBandsTheLastReachingTheEdge) {
  MakeLabel("", SS_LEFT, 250);
  label_.SetBkColor(RGB(0, 0, 0), RGB(0, 250, 0), 1);
  const QImage image = Picture();
  // The step is 64000 / 100 = 640. Bands are 250 / 100 = 2 pixels wide, so pixel 2 opens the
  // second band with 640 >> 8 = 2. A hundred such bands cover only 200 pixels; the last one is
  // stretched to the edge and has green 63360 >> 8 = 247.
  const int step = 250 * 256 / 100;
  EXPECT_EQ(image.pixel(0, 5), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 5), qRgb(0, 0, 0));  // bands of 2 pixels
  EXPECT_EQ(image.pixel(2, 5), qRgb(0, step >> 8, 0));
  EXPECT_EQ(image.pixel(249, 5), qRgb(0, (99 * step) >> 8, 0));
  Keep(image, "label_gradient_wide.png");
}

TEST_F(LabelTest, FrameColourDrawsAOnePixelOutline) {
  MakeLabel("");
  label_.SetBkColor(RGB(255, 255, 255)).SetBorderColor(RGB(0, 0, 255));
  QImage image = Picture();
  for (QPoint p : {QPoint(0, 0), QPoint(kWidth - 1, 0), QPoint(0, kHeight - 1), QPoint(kWidth - 1, kHeight - 1)})
    EXPECT_EQ(image.pixel(p), qRgb(0, 0, 255)) << p.x() << "," << p.y();
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
  // The four corners belong to two sides each, hence the 4 taken off: 320 + 80 - 4 = 396. A
  // thicker or broken line would change the count.
  EXPECT_EQ(Count(image, qRgb(0, 0, 255)), 2 * kWidth + 2 * kHeight - 4);
  // The value -1 stands for no frame.
  label_.SetBorderColor(static_cast<COLORREF>(-1));
  EXPECT_EQ(Count(Picture(), qRgb(0, 0, 255)), 0);
}

TEST_F(LabelTest, TheHighlightCopyIsOffsetByTheThreeDType) {
  MakeLabel("MMMM", SS_CENTER);
  label_.SetBkColor(RGB(255, 255, 255)).SetTextColor(RGB(0, 0, 0)).SetFontSize(12);
  // The box of the plain text is the reference. Type 0 puts the copy one pixel up and to the left,
  // so the box grows at the left and top while its right edge stays; type 1 makes it grow at the
  // right and bottom.
  const QRect plain = Ink(Picture(), qRgb(255, 255, 255));
  ASSERT_FALSE(plain.isEmpty());
  label_.SetText3DHiliteColor(RGB(255, 0, 0)).SetFont3D(true, 0);
  const QImage up = Picture();
  const QRect upInk = Ink(up, qRgb(255, 255, 255));
  EXPECT_EQ(upInk.left(), plain.left() - 1);
  EXPECT_EQ(upInk.top(), plain.top() - 1);
  EXPECT_EQ(upInk.right(), plain.right());
  EXPECT_GT(Count(up, qRgb(255, 0, 0)), 0);
  label_.SetFont3D(true, 1);
  const QRect downInk = Ink(Picture(), qRgb(255, 255, 255));
  EXPECT_EQ(downInk.right(), plain.right() + 1);
  EXPECT_EQ(downInk.bottom(), plain.bottom() + 1);
  Keep(up, "label_3d.png");
}

TEST_F(LabelTest, RotatedTextRunsAlongItsAngleAboutTheCentre) {
  // The label is then made 120 pixels square, so that the text has as much room when turned as
  // when flat and is not clipped.
  MakeLabel("MMMMM", SS_CENTER, 120);
  ::MoveWindow(label_.m_hWnd, 10, 10, 120, 120, TRUE);
  label_.SetBkColor(RGB(255, 255, 255)).SetTextColor(RGB(0, 0, 0));
  const QRect flat = Ink(Picture(), qRgb(255, 255, 255));
  label_.SetRotationAngle(90, true);
  // lfEscapement counts tenths of a degree, so 90 degrees is stored as 900.
  EXPECT_EQ(label_.LogFont().lfEscapement, 900);
  const QImage image = Picture();
  const QRect turned = Ink(image, qRgb(255, 255, 255));
  EXPECT_GT(turned.height(), turned.width());
  EXPECT_GT(flat.width(), flat.height());
  // Written upwards from the centre's baseline.
  EXPECT_LT(turned.top(), 60);
  Keep(image, "label_rotated.png");
}

TEST_F(LabelTest, BlinkingTextVanishesInPhaseZeroAndStaysAfterFlashingStops) {
  MakeLabel("MMMM", SS_CENTER);
  label_.SetBkColor(RGB(255, 255, 0)).SetTextColor(RGB(0, 0, 0));
  const QRgb back = qRgb(255, 255, 0);
  ASSERT_FALSE(Ink(Picture(), back).isEmpty());
  // The timer hook only records the request, so the phase stays at 0 until the case sends the
  // first WM_TIMER.
  label_.FlashText(true);
  ASSERT_EQ(timers_.size(), 1u);
  EXPECT_EQ(timers_[0].window, label_.m_hWnd);
  EXPECT_EQ(timers_[0].id, CLabel::kBlinkTimer);
  EXPECT_EQ(timers_[0].ms, 500u);
  EXPECT_TRUE(Ink(Picture(), back).isEmpty());  // phase 0: text in the brush's colour
  label_.SendMessage(WM_TIMER, CLabel::kBlinkTimer, 0);
  EXPECT_TRUE(label_.BlinkPhase());
  EXPECT_FALSE(Ink(Picture(), back).isEmpty());
  label_.SendMessage(WM_TIMER, CLabel::kBlinkTimer, 0);
  EXPECT_TRUE(Ink(Picture(), back).isEmpty());
  // Flashing is stopped in the hidden phase on purpose: the text seen in the last check can then
  // come only from the stop, not from a phase that was visible anyway.
  label_.FlashText(false);
  ASSERT_EQ(killed_.size(), 1u);
  EXPECT_EQ(killed_[0].id, CLabel::kBlinkTimer);
  EXPECT_FALSE(label_.BlinkTimerRunning());
  EXPECT_FALSE(Ink(Picture(), back).isEmpty());
}

TEST_F(LabelTest, BlinkingOverAGradientUsesBlack) {
  MakeLabel("MMMM", SS_CENTER);
  // Equal end colours make the gradient plain white, so pure red or black pixels can come only
  // from the text. With no solid brush colour to hide in, the text of phase 0 is drawn in black.
  label_.SetBkColor(RGB(255, 255, 255), RGB(255, 255, 255), 1).SetTextColor(RGB(255, 0, 0)).FlashText(true);
  const QImage image = Picture();
  EXPECT_EQ(Count(image, qRgb(255, 0, 0)), 0);
  EXPECT_GT(Count(image, qRgb(0, 0, 0)), 0);
}

TEST_F(LabelTest, ATransparentLabelDrawsNoBackground) {
  MakeLabel("");
  // The colour is set first, so finding no red shows that transparency overrides a background that
  // was asked for.
  label_.SetBkColor(RGB(255, 0, 0)).SetTransparent(true);
  EXPECT_TRUE(label_.GetExStyle() & WS_EX_TRANSPARENT);
  EXPECT_EQ(Count(Picture(), qRgb(255, 0, 0)), 0);
}

TEST_F(LabelTest, KeepsTheDialogFontUntilAFontSetterIsCalled) {
  CFont font;
  // The size is in tenths of a point, so this is 14 points, well apart from the 8 set at the end.
  // The font goes to the parent before the label is attached.
  font.CreatePointFont(140, "Sans");
  notifyHost_.SetFont(&font);
  MakeLabel("x");
  EXPECT_EQ(label_.LogFont().lfHeight, font.m_log.lfHeight);
  label_.SetFontBold(true);
  EXPECT_EQ(label_.LogFont().lfWeight, FW_BOLD);
  // Changing the weight must keep the height taken over from the dialog; only SetFontSize may
  // alter it.
  EXPECT_EQ(label_.LogFont().lfHeight, font.m_log.lfHeight);
  label_.SetFontSize(8);
  EXPECT_NE(label_.LogFont().lfHeight, font.m_log.lfHeight);
}

TEST_F(LabelTest, ClicksNeedTheNotifyStyleAndThenOpenTheTextOrTellTheParent) {
  MakeLabel("https://example.invalid/manual");
  std::vector<std::string> opened;
  // The hook refers to the local vector, so it has to be cleared at the end of the case, before
  // that vector goes out of scope.
  platform::mfc::SetShellHook([&](const CString& verb, const CString& file, const CString&) {
    opened.push_back(std::string(verb.GetString()) + " " + file.GetString());
    return TRUE;
  });
  label_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_TRUE(opened.empty());  // no notify style: no click
  label_.SetLink(true, false);
  EXPECT_TRUE(label_.GetStyle() & SS_NOTIFY);
  label_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "open https://example.invalid/manual");

  // The second argument sends the click to the parent instead of the shell, so the count of opened
  // files has to stay at 1.
  label_.SetLink(true, true);
  label_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(notifyHost_.notes.size(), 1u);
  EXPECT_EQ(notifyHost_.notes[0].hwndFrom, label_.m_hWnd);
  EXPECT_EQ(notifyHost_.notes[0].idFrom, kId);
  EXPECT_EQ(notifyHost_.notes[0].code, 0x8200u);
  label_.SetLink(false, true);
  EXPECT_FALSE(label_.GetStyle() & SS_NOTIFY);
  platform::mfc::SetShellHook({});
}

TEST_F(LabelTest, ALinkCursorIsShownOverTheLabelAndTheMessageIsHandled) {
  MakeLabel("link");
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), hand = LoadCursor(nullptr, IDC_HAND);
  ::SetCursor(arrow);
  // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high word;
  // HTCLIENT places the pointer over the label's own area.
  const LPARAM move = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  label_.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label_.m_hWnd), move);
  EXPECT_EQ(GetCursor(), arrow) << "no link cursor: the default handling";
  label_.SetLinkCursor(hand);
  // A nonzero result ends the handling, so default processing does not put the arrow back over the
  // hand.
  EXPECT_TRUE(label_.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label_.m_hWnd), move));
  EXPECT_EQ(GetCursor(), hand);
}

}  // namespace
