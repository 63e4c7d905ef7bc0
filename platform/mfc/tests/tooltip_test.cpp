// Tool tips of a window's child controls: the mouse resting over a child
// asks the window for the text and the answer shows near the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QLabel>
#include <QPainter>

#include <string>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"

namespace {

// Drives tool tips without waiting for real time: a move is posted and pumped through the
// application's loop, which starts the delay, and FireToolTipTimer then runs it out and returns
// whether a tip was waiting. The owner window records the tip requests it gets and answers them by
// control id; the tests compare those records with the text of the visible tip widget. One test
// uses the real timer and Qt's own events instead, and the last one asks for the text directly.
constexpr int kButton = 101, kEdit = 102, kSilent = 103;

// A window with child controls that answers tip requests and keeps them.
class TipOwner : public CWnd {
 public:
  // Values copied out of the notification, so that the tests can read them after OnNotify has
  // returned.
  struct Request {
    HWND from;
    UINT_PTR id;
    UINT code;
    UINT flags;
    WPARAM wParam;
  };
  std::vector<Request> requests;
  std::string longText = std::string(120, 'L');  // beyond the 80-byte answer field

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code != TTN_NEEDTEXTA) return CWnd::OnNotify(wParam, lParam, result);
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(header);
    requests.push_back({header->hwndFrom, header->idFrom, header->code, tip->uFlags, wParam});
    // With TTF_IDISHWND set, idFrom holds the child's window handle and not its control id, so the
    // id is looked up. Without the flag control stays 0 and no text is given.
    const int control = (tip->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)) : 0;
    // The short answer goes into the structure's own buffer as Shift-JIS, while ShownTip reads
    // UTF-8, so a match also shows that the text was converted on the way.
    if (control == kButton) std::snprintf(tip->szText, sizeof tip->szText, "%s", platform::Utf8ToSjis("保存する").c_str());
    // A text too long for the buffer is handed over by pointer. It is a member and not a local, so
    // it still exists when the caller reads it after this returns.
    if (control == kEdit) tip->lpszText = longText.data();
    // The quiet button ends here too: its request is recorded and handled, but no text is filled
    // in.
    return TRUE;
  }
};

// Input as the application's loop takes it: posted, pre-translated, dispatched.
void PostMove(CWnd& target, int x, int y) {
  target.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  // PM_NOREMOVE leaves the message in the queue for AfxPumpMessage to take. The peek also ends the
  // loop once the queue is empty, where another pump would wait for a message.
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
}

void PostInput(CWnd& target, UINT message, WPARAM wParam, LPARAM lParam) {
  target.PostMessage(message, wParam, lParam);
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
}

// The tip window of the layer, when it shows.
QLabel* TipWindow() {
  // The tip is a top-level widget of its own, found by object name; a hidden one counts as no tip.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "QnToolTip" && w->isVisible()) return qobject_cast<QLabel*>(w);
  return nullptr;
}

std::string ShownTip() { return TipWindow() ? TipWindow()->text().toStdString() : std::string(); }

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    previousDelay_ = platform::mfc::SetToolTipDelay(60000);  // only FireToolTipTimer runs it out
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, "tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200, nullptr, nullptr));
    // The tests' points depend on this layout: in the owner's client area (60, 25) is over this
    // button, (60, 75) over the edit, (160, 20) over the quiet button and (200, 120) over no
    // child.
    ASSERT_TRUE(button_.Create("Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &owner_, kButton));
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 60, 110, 90), &owner_, kEdit));
    ASSERT_TRUE(silent_.Create("Quiet", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 10, 250, 40), &owner_, kSilent));
    mfctest::Pump();
  }
  void TearDown() override {
    owner_.EnableToolTips(FALSE);  // its tip goes, nothing is left waiting for the next test
    owner_.DestroyWindow();
    platform::mfc::SetToolTipDelay(previousDelay_);
  }

  // The delay is not part of the window, so the value that SetUp replaced is kept here for
  // TearDown to put back.
  UINT previousDelay_ = 0;
  TipOwner owner_;
  CButton button_;
  CEdit edit_;
  CButton silent_;
};

TEST_F(ToolTipTest, AChildUnderTheMouseAsksItsWindowOnceTheDelayRunsOut) {
  ASSERT_TRUE(owner_.EnableToolTips(TRUE));
  EXPECT_TRUE(owner_.AreToolTipsEnabled());
  PostMove(button_, 20, 12);
  EXPECT_TRUE(owner_.requests.empty()) << "nothing is asked before the delay ends";
  EXPECT_EQ(ShownTip(), "");
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  ASSERT_EQ(owner_.requests.size(), 1u);
  const TipOwner::Request& r = owner_.requests[0];
  EXPECT_EQ(r.code, TTN_NEEDTEXTA);
  EXPECT_EQ(r.id, reinterpret_cast<UINT_PTR>(button_.GetSafeHwnd()));
  EXPECT_TRUE(r.flags & TTF_IDISHWND);
  EXPECT_EQ(r.wParam, r.id);
  // The request names no tip control as its sender; the child is known only by the handle in
  // idFrom.
  EXPECT_EQ(r.from, nullptr);
  EXPECT_EQ(ShownTip(), "保存する");
  EXPECT_FALSE(platform::mfc::FireToolTipTimer()) << "the timer ran out once";

  // Moving over the same child keeps the tip and asks nothing again.
  PostMove(button_, 60, 20);
  EXPECT_FALSE(platform::mfc::FireToolTipTimer());
  EXPECT_EQ(owner_.requests.size(), 1u);
  EXPECT_EQ(ShownTip(), "保存する");
}

TEST_F(ToolTipTest, EachChildShowsItsOwnAnswerAndNoneShowsOverTheWindowItself) {
  ASSERT_TRUE(owner_.EnableToolTips());
  // The order matters: each entry's tool differs from the one before, so each move must put the
  // old tip away. Two entries in a row with the same tool would keep the tip and fail the check
  // right after the move.
  const struct {
    CWnd* target;  // the window the move is posted to
    POINT at;      // in its client area
    CWnd* tool;    // the child asked about (null: no tool there)
    std::string shown;
  } cases[] = {
      {&button_, {5, 5}, &button_, "保存する"},
      {&edit_, {5, 5}, &edit_, std::string(120, 'L')},       // the owner's own text, not cut to 80
      {&owner_, {200, 120}, nullptr, ""},                    // no child there
      {&silent_, {5, 5}, &silent_, ""},                      // asked, empty answer: no tip
      {&owner_, {60, 75}, &edit_, std::string(120, 'L')},    // a move the window itself gets, over a child
      {&owner_, {60, 25}, &button_, "保存する"},
  };
  for (const auto& c : cases) {
    const size_t before = owner_.requests.size();
    PostMove(*c.target, c.at.x, c.at.y);
    EXPECT_EQ(ShownTip(), "") << "a tip of another child is put away: " << c.shown;
    // The quiet button and the empty spot both show nothing, but differ here: the button had a tip
    // waiting and is asked, the empty spot starts no delay at all.
    EXPECT_EQ(platform::mfc::FireToolTipTimer(), c.tool != nullptr) << c.shown;
    if (!c.tool) {
      EXPECT_EQ(owner_.requests.size(), before);
      continue;
    }
    ASSERT_EQ(owner_.requests.size(), before + 1) << c.shown;
    EXPECT_EQ(owner_.requests.back().id, reinterpret_cast<UINT_PTR>(c.tool->GetSafeHwnd()));
    EXPECT_EQ(ShownTip(), c.shown);
  }
}

TEST_F(ToolTipTest, TheTipShowsNearTheMouse) {
  ASSERT_TRUE(owner_.EnableToolTips());
  PostMove(button_, 30, 15);
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  // The expected place is mapped from the button's client point, so the size of the owner's frame
  // does not matter.
  CPoint mouse(30, 15);
  button_.ClientToScreen(&mouse);
  QLabel* tip = TipWindow();
  ASSERT_NE(tip, nullptr);
  const QRect at = tip->geometry();
  EXPECT_EQ(at.left(), mouse.x);
  EXPECT_EQ(at.top(), mouse.y + 20) << "below the pointer";
  EXPECT_GT(at.width(), 20);
  EXPECT_TRUE(tip->windowFlags() & Qt::ToolTip);
  {
    // The window with its tip where the user sees them.
    QImage scene = mfctest::Picture(owner_.GetWidget()).convertToFormat(QImage::Format_RGB32);
    QPainter paint(&scene);
    // A picture of the owner lacks the tip, which is a separate window, so it is painted in at its
    // screen position less the owner's screen origin.
    paint.drawImage(tip->geometry().topLeft() - owner_.GetWidget()->mapToGlobal(QPoint(0, 0)), tip->grab().toImage());
    paint.end();
    mfctest::Keep(scene, "tooltip.png");
  }

  // At the screen's lower right corner the tip stays on the screen, above the pointer.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect's right() is the last column inside, hence the + 1: in an area 1920 wide from 0 it is
  // 1919, and the window starts at 1920 - 120 = 1800, touching the edge.
  owner_.MoveWindow(area.right() + 1 - 120, area.bottom() + 1 - 50, 120, 50);
  mfctest::Pump();
  CRect inButton;
  button_.GetClientRect(&inButton);
  // The button already had its tip, and a move over the same child starts no new delay; passing
  // over the edit makes it a new tool again.
  PostMove(edit_, 1, 1);
  PostMove(button_, inButton.right - 2, inButton.bottom - 2);
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  tip = TipWindow();
  ASSERT_NE(tip, nullptr);
  CPoint corner(inButton.right - 2, inButton.bottom - 2);
  button_.ClientToScreen(&corner);
  EXPECT_TRUE(area.contains(tip->geometry())) << tip->geometry().x() << "," << tip->geometry().y();
  EXPECT_LT(tip->geometry().bottom(), corner.y) << "above the pointer";

}

TEST_F(ToolTipTest, WithTipsOffOrNeverOnNothingIsAsked) {
  PostMove(button_, 20, 12);
  EXPECT_FALSE(platform::mfc::FireToolTipTimer()) << "never enabled";
  ASSERT_TRUE(owner_.EnableToolTips(TRUE));
  // This move starts a delay while tips are on, so that the switch-off has something to cancel.
  PostMove(button_, 20, 12);
  ASSERT_TRUE(owner_.EnableToolTips(FALSE));
  EXPECT_FALSE(owner_.AreToolTipsEnabled());
  EXPECT_FALSE(platform::mfc::FireToolTipTimer()) << "switching off ends the waiting tip";
  PostMove(edit_, 20, 12);
  EXPECT_FALSE(platform::mfc::FireToolTipTimer());
  EXPECT_TRUE(owner_.requests.empty());
  EXPECT_EQ(ShownTip(), "");
  CWnd never;
  EXPECT_FALSE(never.EnableToolTips(TRUE)) << "no window";
}

TEST_F(ToolTipTest, AClickOrAKeyPutsTheTipAwayUntilAnotherChild) {
  ASSERT_TRUE(owner_.EnableToolTips());
  const struct {
    UINT message;
    WPARAM wParam;
  } inputs[] = {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_KEYDOWN, VK_RETURN}};
  // After a click or key the button stays quiet until the mouse has been over another child. Each
  // round therefore begins on the quiet button; without that the next round would have no tip to
  // put away.
  for (const auto& in : inputs) {
    PostMove(silent_, 5, 5);  // another child first
    PostMove(button_, 20, 12);
    ASSERT_TRUE(platform::mfc::FireToolTipTimer());
    ASSERT_EQ(ShownTip(), "保存する");
    PostInput(button_, in.message, in.wParam, MAKELPARAM(20, 12));
    EXPECT_EQ(ShownTip(), "") << in.message;
    PostMove(button_, 22, 14);
    EXPECT_FALSE(platform::mfc::FireToolTipTimer()) << in.message;
    EXPECT_EQ(ShownTip(), "") << in.message;
  }
}

TEST_F(ToolTipTest, AHiddenChildIsNoToolAndADestroyedOneAsksNothing) {
  ASSERT_TRUE(owner_.EnableToolTips());
  silent_.ShowWindow(SW_HIDE);
  PostMove(owner_, 160, 20);  // where the hidden child is
  EXPECT_FALSE(platform::mfc::FireToolTipTimer());
  PostMove(edit_, 5, 5);
  edit_.DestroyWindow();
  // Destroying the child does not cancel the delay: the timer still reports a waiting tip, and the
  // child is found gone only when it runs out.
  EXPECT_TRUE(platform::mfc::FireToolTipTimer()) << "its tip was waiting";
  EXPECT_TRUE(owner_.requests.empty()) << "no request for a gone child";
  EXPECT_EQ(ShownTip(), "");
}

// The user's own mouse: Qt's events go the same way, and leaving the child
// ends its tip. The delay's timer itself runs the tip out.
TEST_F(ToolTipTest, TheUsersMouseShowsTheTipAfterTheDelayAndLeavingHidesIt) {
  ASSERT_TRUE(owner_.EnableToolTips());
  // With no delay the real timer is due at once; TearDown still restores the delay saved in SetUp.
  platform::mfc::SetToolTipDelay(0);
  QTest::mouseMove(button_.GetWidget(), QPoint(20, 12));
  // Stops as soon as the tip shows and after five rounds at most, so a missing tip fails the test
  // instead of hanging it.
  for (int i = 0; i < 5 && ShownTip().empty(); ++i) QApplication::processEvents();
  ASSERT_EQ(owner_.requests.size(), 1u);
  EXPECT_EQ(owner_.requests[0].id, reinterpret_cast<UINT_PTR>(button_.GetSafeHwnd()));
  EXPECT_EQ(ShownTip(), "保存する");
  QEvent leave(QEvent::Leave);
  // sendEvent delivers before it returns, so the tip must be gone on the next line without
  // pumping.
  QApplication::sendEvent(button_.GetWidget(), &leave);
  EXPECT_EQ(ShownTip(), "");
  EXPECT_FALSE(platform::mfc::FireToolTipTimer());
}

TEST(ToolTipRequest, AnswersComeFromTheBufferOrTheOwnersText) {
  AfxWinInit();
  TipOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "ask", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CButton child;
  // A button under the edit's id: the owner answers by id and not by kind of control, so this one
  // gets the long text.
  ASSERT_TRUE(child.Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &owner, kEdit));
  CButton button;
  ASSERT_TRUE(button.Create("y", WS_CHILD | WS_VISIBLE, CRect(20, 0, 30, 10), &owner, kButton));
  // Asks straight away, with no mouse or delay. The result is still in Shift-JIS, unlike the text
  // in the tip widget.
  const auto ask = [&](CWnd& tool) {
    return std::string(platform::mfc::AskToolTipText(owner.GetSafeHwnd(), nullptr,
                                                     reinterpret_cast<UINT_PTR>(tool.GetSafeHwnd()), TTF_IDISHWND)
                           .GetString());
  };
  EXPECT_EQ(ask(child), std::string(120, 'L'));
  EXPECT_EQ(ask(button), platform::Utf8ToSjis("保存する"));
  EXPECT_EQ(std::string(platform::mfc::AskToolTipText(nullptr, nullptr, 1, 0).GetString()), "") << "no owner";
  owner.DestroyWindow();
}

}  // namespace
