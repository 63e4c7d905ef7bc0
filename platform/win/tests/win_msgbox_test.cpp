// Message boxes shown on the (offscreen) screen: their buttons, default
// button and Esc, answers by click, key and posted message (also from
// another process), and the answer where no box can be shown.
#include "platform/msgbox.h"
#include "platform/sjis.h"
#include "platform/win_qt.h"
#include "platform/window.h"
#include "qntest/SpawnPeer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The names of a box type's parts, for the failure messages.
std::string TypeName(UINT type) {
  static const char* const names[] = {"MB_OK", "MB_OKCANCEL", "MB_ABORTRETRYIGNORE", "MB_YESNOCANCEL", "MB_YESNO",
                                      "MB_RETRYCANCEL"};
  return std::string(names[type & MB_TYPEMASK]) + " defbutton " + std::to_string(((type & MB_DEFMASK) >> 8) + 1);
}

std::vector<std::string> Labels(QMessageBox* box) {
  std::vector<std::string> labels;
  for (QAbstractButton* b : box->buttons()) labels.push_back(b->text().toStdString());
  return labels;
}

// Lets the test reach the box once it is up: `act` runs inside the box's
// modal loop, and must answer it. A box that nothing answered is closed
// after a minute, so that a fault fails the test instead of hanging it.
class BoxOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "platform_win_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  void SetUp() override {
    const char* unattended = std::getenv("QN_UNATTENDED_MESSAGE_BOXES");
    unattended_ = unattended ? unattended : "";
    ::unsetenv("QN_UNATTENDED_MESSAGE_BOXES");
    previousHook_ = platform::SetMessageBoxHook({});
    pump_ = std::make_unique<platform::QtMessagePump>();
  }
  void TearDown() override {
    pump_.reset();
    platform::SetMessageBoxHook(previousHook_);
    if (!unattended_.empty()) ::setenv("QN_UNATTENDED_MESSAGE_BOXES", unattended_.c_str(), 1);
  }

  int Show(HWND owner, const char* text, const char* caption, UINT type, std::function<void(QMessageBox*)> act) {
    bool acted = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "no box is up";
        return;
      }
      acted = true;
      act(box);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      ADD_FAILURE() << "the box was not answered";
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    guard.start(60000);
    const int answer = MessageBoxA(owner, text, caption, type);
    EXPECT_TRUE(acted);
    return answer;
  }

  static inline QApplication* app_ = nullptr;
  std::string unattended_;
  platform::MessageBoxHook previousHook_;
  std::unique_ptr<platform::QtMessagePump> pump_;
};

const std::string kOk = "OK", kCancel = "キャンセル", kAbort = "中止(&A)", kRetry = "再試行(&R)",
                  kIgnore = "無視(&I)", kYes = "はい(&Y)", kNo = "いいえ(&N)";

// What each type offers. Esc answers cancel or no where the type has one
// (0: the box stays up); where no box can be shown the answer is the safe
// choice, never yes.
struct Case {
  UINT type;
  std::vector<std::string> buttons;
  std::string defaultButton;
  int escape;
  int noDisplay;
};
const Case kCases[] = {
    {MB_OK, {kOk}, kOk, 0, IDOK},
    {MB_OKCANCEL, {kOk, kCancel}, kOk, IDCANCEL, IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON2, {kOk, kCancel}, kCancel, IDCANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {kAbort, kRetry, kIgnore}, kAbort, 0, IDABORT},
    {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {kAbort, kRetry, kIgnore}, kIgnore, 0, IDABORT},
    {MB_YESNOCANCEL, {kYes, kNo, kCancel}, kYes, IDCANCEL, IDCANCEL},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, {kYes, kNo, kCancel}, kNo, IDCANCEL, IDCANCEL},
    {MB_YESNO, {kYes, kNo}, kYes, IDNO, IDNO},
    {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {kYes, kNo}, kNo, IDNO, IDNO},
    {MB_YESNO | MB_DEFBUTTON3, {kYes, kNo}, kYes, IDNO, IDNO},  // past the last button: the first
    {MB_RETRYCANCEL, {kRetry, kCancel}, kRetry, IDCANCEL, IDCANCEL},
};

TEST_F(BoxOnScreen, ButtonsDefaultAndEscByType) {
  for (const Case& c : kCases) {
    std::vector<std::string> labels;
    std::string defaultLabel;
    bool stayedAfterEscape = false;
    const int answer = Show(nullptr, "text", "caption", c.type, [&](QMessageBox* box) {
      labels = Labels(box);
      defaultLabel = box->defaultButton() ? box->defaultButton()->text().toStdString() : "";
      QTest::keyClick(box, Qt::Key_Escape);
      stayedAfterEscape = box->isVisible();
      if (stayedAfterEscape) box->buttons().front()->click();
    });
    EXPECT_EQ(labels, c.buttons) << TypeName(c.type);
    EXPECT_EQ(defaultLabel, c.defaultButton) << TypeName(c.type);
    if (c.escape) {
      EXPECT_FALSE(stayedAfterEscape) << TypeName(c.type);
      EXPECT_EQ(answer, c.escape) << TypeName(c.type);
    } else {
      EXPECT_TRUE(stayedAfterEscape) << TypeName(c.type) << ": Esc does nothing";
    }
  }
}

TEST_F(BoxOnScreen, ClickAndEnterAnswerWithNothingOnStderr) {
  const std::string text = platform::Utf8ToSjis("通貨ペアを選択してください");
  ::testing::internal::CaptureStderr();
  const int clicked = Show(nullptr, text.c_str(), "title", MB_YESNOCANCEL, [&](QMessageBox* box) {
    EXPECT_EQ(box->text(), QString::fromUtf8("通貨ペアを選択してください")) << "the text is Shift-JIS";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("title"));
    for (QAbstractButton* b : box->buttons())
      if (b->text().toStdString() == kNo) QTest::mouseClick(b, Qt::LeftButton);
  });
  const int entered = Show(nullptr, "text", "title", MB_OKCANCEL | MB_DEFBUTTON2,
                           [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
  // The offscreen platform itself notes, for every window of fixed size,
  // that it cannot pass size hints on; nothing else may reach stderr.
  std::string err = ::testing::internal::GetCapturedStderr();
  for (const std::string note = "This plugin does not support propagateSizeHints()\n";;) {
    const size_t at = err.find(note);
    if (at == std::string::npos) break;
    err.erase(at, note.size());
  }
  EXPECT_EQ(clicked, IDNO);
  EXPECT_EQ(entered, IDCANCEL) << "Enter takes the default button";
  EXPECT_EQ(err, "") << "a box on the screen writes nothing to stderr";
}

TEST_F(BoxOnScreen, SitsOverItsOwnerAndHasTheDesktopsCaptionWithoutOne) {
  static QWidget* ownerWidget = nullptr;
  static HWND ownerWindow = nullptr;
  QWidget owner;
  // A child drawn in the owner's window stays so: made native by the box,
  // it would no longer repaint under an X window manager.
  QWidget* child = new QWidget(&owner);
  child->setGeometry(0, 0, 40, 20);
  owner.show();
  ownerWidget = &owner;
  ownerWindow = CreateMessageWindow("QnWinBoxOwner", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  platform::SetWindowWidgetFinder([](HWND hwnd) { return hwnd == ownerWindow ? ownerWidget : nullptr; });
  QWidget* parent = nullptr;
  const int answer = Show(ownerWindow, "text", nullptr, MB_OK, [&](QMessageBox* box) {
    parent = box->parentWidget();
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("エラー"));
    // Its caption has close alone under an X window manager as well:
    // openbox draws a dialog's minimise and maximise whatever the Motif
    // hints say, a toolbar's frame has neither.
    EXPECT_EQ(box->windowHandle() ? box->windowHandle()->property("_q_xcb_wm_window_type").toInt() : 0, 0x8)
        << "a toolbar's frame";
    box->buttons().front()->click();
  });
  platform::SetWindowWidgetFinder(nullptr);
  DestroyWindow(ownerWindow);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(parent, &owner);
  EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow)) << "the owner's child made native";
  EXPECT_EQ(child->internalWinId(), 0u);
}

// The box is looked up and answered as another program does it (the
// user-path test of a program): FindWindowA by its class and caption, its
// caption and text read (GetWindowTextA, a sent WM_GETTEXT), then posted
// messages. It is asked for inside a window procedure, as a
// program's command handler asks for it.
TEST_F(BoxOnScreen, AnsweredByMessagesPostedFromAnotherProcess) {
  struct Post {
    UINT type;
    std::vector<std::string> messages;  // "command ID" or "close", posted in order
    int answer;
  };
  const Post posts[] = {
      {MB_YESNO, {"command 7"}, IDNO},
      {MB_OKCANCEL, {"command 1"}, IDOK},
      {MB_YESNOCANCEL, {"command 1", "command 6"}, IDYES},  // IDOK is none of its buttons
      {MB_YESNO, {"close"}, IDNO},
      {MB_OK, {"close"}, IDOK},
      {MB_ABORTRETRYIGNORE, {"close", "command 5"}, IDIGNORE},  // it has no close answer
  };
  int count = 0;
  for (const Post& p : posts) {
    const std::string caption = "box-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    // Shift-JIS text (計算できません) as the programs ask with it.
    const std::string text = "\x8c\x76\x8e\x5a\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1 " + std::to_string(count);
    std::string seen;
    int answer = 0;
    pid_t peer = -1;
    HWND asker = CreateMessageWindow("QnWinBoxAsker", "", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m != WM_USER) return 0;
      QTimer::singleShot(0, [&] {
        HWND box = FindWindowA("#32770", caption.c_str());
        EXPECT_NE(box, nullptr) << caption;
        char cls[32] = {};
        GetClassNameA(box, cls, sizeof cls);
        seen = cls;
        std::vector<std::string> args{"--post", caption, text};
        args.insert(args.end(), p.messages.begin(), p.messages.end());
        peer = qntest::SpawnPeer("win_test_peer", args, false).pid;
      });
      answer = MessageBoxA(nullptr, text.c_str(), caption.c_str(), p.type);
      return 0;
    });
    PostMessage(asker, WM_USER, 0, 0);
    QTimer guard;
    guard.setSingleShot(true);
    bool late = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
      late = true;
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    guard.start(60000);
    while (!answer && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(late) << caption << ": no answer came";
    EXPECT_EQ(answer, p.answer) << TypeName(p.type) << " " << p.messages.front();
    EXPECT_EQ(FindWindowA("#32770", caption.c_str()), nullptr) << "the box's window goes with it";
    int status = -1;
    if (peer > 0) ::waitpid(peer, &status, 0);
    EXPECT_EQ(status, 0) << "the peer found the box and posted to it";
    DestroyWindow(asker);
  }
}

TEST_F(BoxOnScreen, PictureOfEachIconKind) {
  struct Kind {
    UINT icon;
    const char* name;
    const char* text;
  };
  const Kind kinds[] = {
      {MB_ICONERROR, "error", "計算できませんでした: 期間が不足しています"},
      {MB_ICONWARNING, "warning", "通貨ペアを選択してください"},
      {MB_ICONQUESTION, "question", "ワークスペースを保存しますか？"},
      {MB_ICONINFORMATION, "information", "ストラテジーを保存しました"},
  };
  for (const Kind& k : kinds) {
    const std::string text = platform::Utf8ToSjis(k.text), caption = platform::Utf8ToSjis("ロンベル");
    const UINT type = k.icon == MB_ICONQUESTION ? MB_YESNOCANCEL : MB_OK;
    Show(nullptr, text.c_str(), caption.c_str(), k.icon | type, [&](QMessageBox* box) {
      EXPECT_FALSE(box->iconPixmap().isNull()) << k.name;
      const std::string path = std::string(QN_BIN_DIR) + "/msgbox_" + k.name + ".png";
      EXPECT_TRUE(box->grab().save(QString::fromStdString(path))) << path;
      box->buttons().back()->click();
    });
  }
}

// No QApplication, or a thread that is not Qt's GUI thread: the text goes to
// stderr and the type's safe choice is the answer.
TEST(MessageBoxWithoutDisplay, AnswersTheSafeChoice) {
  const char* unattended = std::getenv("QN_UNATTENDED_MESSAGE_BOXES");
  const std::string saved = unattended ? unattended : "";
  ::unsetenv("QN_UNATTENDED_MESSAGE_BOXES");
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook({});
  {
    TestApp app;  // a QCoreApplication: no widgets
    for (const Case& c : kCases) {
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(MessageBoxA(nullptr, "the text", "the caption", c.type), c.noDisplay) << TypeName(c.type);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[the caption] the text\n") << TypeName(c.type);
    }
  }
  {
    int argc = 1;
    char name[] = "platform_win_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    int answer = 0;
    std::thread([&] { answer = MessageBoxA(nullptr, "from a worker", "", MB_YESNO); }).join();
    EXPECT_EQ(answer, IDNO) << "a thread without widgets";
  }
  platform::SetMessageBoxHook(previous);
  if (!saved.empty()) ::setenv("QN_UNATTENDED_MESSAGE_BOXES", saved.c_str(), 1);
}

// Test programs and what they start answer boxes without a screen: the
// first button, as the suite always had it, with the box on stderr.
TEST(MessageBoxUnattended, AnswersTheFirstButton) {
  ASSERT_STREQ(std::getenv("QN_UNATTENDED_MESSAGE_BOXES"), "1") << "every test program runs unattended";
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook({});
  struct First {
    UINT type;
    int answer;
  };
  for (const First& f : {First{MB_OK, IDOK}, First{MB_YESNO, IDYES}, First{MB_ABORTRETRYIGNORE, IDABORT},
                         First{MB_RETRYCANCEL, IDRETRY}}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "cap", f.type), f.answer) << TypeName(f.type);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[cap] text\n");
  }
  platform::SetMessageBoxHook(previous);
}

}  // namespace
