// The texts of buttons as a template sizes them: a check box's or radio
// button's text begins where Windows puts it after the mark, so a text that
// fills its box there fits, and a click anywhere in its window takes; a
// push button one font height high shows its text whole; and the layout
// check sees a button's text that does not fit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"
#include "test_resource.h"

namespace {

QAbstractButton* ButtonOf(CWnd& dialog, int id) {
  CWnd* item = dialog.GetDlgItem(id);
  return item ? qobject_cast<QAbstractButton*>(item->GetWidget()) : nullptr;
}

// The pixels of a button's text: the dark ones, its frame lighter.
int TextPixels(QAbstractButton* button) {
  const QImage image = button->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 2; x < image.width() - 2; ++x) count += qGray(image.pixel(x, y)) < 96;
  return count;
}

class ButtonTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
    ASSERT_TRUE(dlg_.Create(IDD_BUTTONS));
    dlg_.ShowWindow(SW_SHOW);
    mfctest::Pump();
  }
  void TearDown() override {
    dlg_.DestroyWindow();
    scope_.reset();
  }
  std::unique_ptr<AfxResourceModule> scope_;
  CDialog dlg_;
};

TEST_F(ButtonTextTest, TheTemplatesButtonsShowTheirTextsWhole) {
  mfctest::Keep(mfctest::Picture(dlg_.GetWidget()), "button_texts.png");
  for (const std::string& fault : qntest::LayoutFaults(dlg_)) ADD_FAILURE() << fault;
  // The mark is 13 pixels square and its text begins 3 pixels after it.
  for (int id : {IDC_TWO_LINES, IDC_FITTED}) {
    QAbstractButton* button = ButtonOf(dlg_, id);
    ASSERT_NE(button, nullptr) << id;
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect text = button->style()->subElementRect(
        id == IDC_TWO_LINES ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    EXPECT_EQ(text.left(), 16) << id;
  }
}

// As on Windows, a click anywhere in a check box's or radio button's window
// checks it, past the end of its text too.
TEST_F(ButtonTextTest, AMarkButtonTakesAClickAnywhereInItsWindow) {
  for (int id : {IDC_TWO_LINES, IDC_FITTED}) {
    QAbstractButton* button = ButtonOf(dlg_, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 1, button->height() - 1));
    EXPECT_EQ(dlg_.IsDlgButtonChecked(id), 1u) << id;
  }
}

// A button one font height high, as the templates' 8-unit buttons are,
// shows the glyphs of its text (and its mnemonic's mark) as a tall button
// does: the Japanese face's line is taller than the dialog face's, and a
// Latin text's descenders reach below the frame's inside.
TEST_F(ButtonTextTest, APushButtonOneFontHeightHighShowsAllOfItsText) {
  CFont font;
  font.CreatePointFont(90, "MS UI Gothic");
  const int height = QFontMetrics(font.Font()).height();
  int picture = 0;
  for (const char* utf8 : {"インストール時の設定に戻す", "Copy typing gyp", "&Copy && typing"}) {
    const std::string text = platform::Utf8ToSjis(utf8);
    CButton low, tall;
    ASSERT_TRUE(low.Create(text.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 80, 190, 80 + height),
                           &dlg_, 1598));
    ASSERT_TRUE(tall.Create(text.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                            CRect(200, 80, 380, 80 + 3 * height), &dlg_, 1599));
    low.SetFont(&font);
    tall.SetFont(&font);
    mfctest::Pump();
    mfctest::Keep(mfctest::Picture(dlg_.GetWidget()), "button_low_" + std::to_string(++picture) + ".png");
    const int whole = TextPixels(ButtonOf(dlg_, 1599)), shown = TextPixels(ButtonOf(dlg_, 1598));
    ASSERT_GT(whole, 50) << utf8;
    EXPECT_GE(shown * 100, whole * 97) << utf8 << ": the low button shows " << shown << " of the text's " << whole
                                       << " pixels";
    for (const std::string& fault : qntest::LayoutFaults(dlg_)) ADD_FAILURE() << utf8 << ": " << fault;
    low.DestroyWindow();
    tall.DestroyWindow();
  }
}

// Buttons made at run time beside the template's; each fits or shows the
// fault named.
TEST_F(ButtonTextTest, TheLayoutCheckSeesButtonTextsThatDoNotFit) {
  struct Case {
    const char* name;
    const char* text;
    DWORD style;
    CRect place;
    const char* fault;  // a part of the fault found, or nullptr: none
  };
  const std::vector<Case> cases = {
      {"check box that fits", "Show", BS_AUTOCHECKBOX, CRect(10, 80, 100, 96), nullptr},
      {"check box too narrow", "Show the highs and lows", BS_AUTOCHECKBOX, CRect(10, 80, 60, 96), "beside its mark"},
      {"two lines in one line's height", "High\nLow", BS_AUTOCHECKBOX | BS_MULTILINE, CRect(10, 80, 100, 96),
       "needs 2 lines"},
      {"radio button too narrow", "Fitted count", BS_AUTORADIOBUTTON, CRect(10, 80, 40, 96), "beside its mark"},
      {"push button that fits", "Save", BS_PUSHBUTTON, CRect(10, 80, 100, 102), nullptr},
      {"push button too low", "Save", BS_PUSHBUTTON, CRect(10, 80, 100, 88), "is cut"},
      {"push button too narrow", "Save as initial values", BS_PUSHBUTTON, CRect(10, 80, 40, 102), "wider than"},
  };
  for (const Case& c : cases) {
    CButton button;
    ASSERT_TRUE(button.Create(c.text, WS_CHILD | WS_VISIBLE | c.style, c.place, &dlg_, 1599)) << c.name;
    button.SetFont(dlg_.GetFont());
    mfctest::Pump();
    std::vector<std::string> found;
    for (const std::string& fault : qntest::LayoutFaults(dlg_))
      if (fault.find("control 1599 ") == 0) found.push_back(fault);
    if (!c.fault) {
      EXPECT_TRUE(found.empty()) << c.name << ": " << found.front();
    } else {
      ASSERT_EQ(found.size(), 1u) << c.name;
      EXPECT_NE(found.front().find(c.fault), std::string::npos) << c.name << ": " << found.front();
    }
    button.DestroyWindow();
  }
}

}  // namespace
