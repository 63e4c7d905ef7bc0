// The edit window as its host sees it: the colours it asks for before it
// paints, the password mask, and texts set by the program that are no
// modification of the user's.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

namespace {

// Answers the colour requests with a brush of its own and counts them.
class ColourHost : public CWnd {
 public:
  CBrush brush{RGB(10, 200, 30)};
  int edits = 0, statics = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
      (message == WM_CTLCOLOREDIT ? edits : statics)++;
      CDC::FromHandle(reinterpret_cast<HDC>(wParam))->SetTextColor(RGB(200, 0, 0));
      return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(brush));
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class EditWindow : public ::testing::Test {
 protected:
  void SetUp() override { AfxWinInit(); }
};

TEST_F(EditWindow, PaintsInTheColoursItsHostAnswers) {
  ColourHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 220, 90, nullptr, nullptr));
  CEdit edit, fixed;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &host, 1));
  ASSERT_TRUE(fixed.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(10, 44, 200, 68), &host, 2));
  edit.SetWindowText("151.234");
  const QImage picture = mfctest::Picture(host.GetWidget());
  EXPECT_GT(host.edits, 0);
  EXPECT_GT(host.statics, 0) << "a read-only edit asks as a static";
  auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->palette().color(QPalette::Base), QColor(10, 200, 30));
  EXPECT_EQ(line->palette().color(QPalette::Text), QColor(200, 0, 0));
  EXPECT_EQ(QColor(picture.pixel(150, 14)), QColor(10, 200, 30)) << "the background is the answer's brush";
}

TEST_F(EditWindow, ProgramTextsAreNoModificationAndThePasswordMaskIsTheOneSet) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 220, 60, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(10, 10, 200, 34), &host, 1));
  edit.SetWindowText("set");
  EXPECT_EQ(edit.SendMessage(EM_GETMODIFY), 0) << "a text the program sets";
  QTest::keyClicks(edit.GetWidget(), "x");
  EXPECT_NE(edit.SendMessage(EM_GETMODIFY), 0) << "a key the user types";
  edit.SendMessage(EM_SETPASSWORDCHAR, '#');
  EXPECT_EQ(edit.SendMessage(0x00D2 /*EM_GETPASSWORDCHAR*/), '#');
  auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->displayText(), QString("####"));
  edit.SendMessage(EM_SETPASSWORDCHAR, 0);
  EXPECT_EQ(line->displayText(), QString("setx")) << "no mask, the text shows";
}

}  // namespace
