/*
 * Runs the real message box and checks what it shows, what it returns and what it logs, along with
 * text shortening and the monitor area. MsgBox blocks while its box is open, so ShowBox installs a
 * modal hook first; inside the loop the hook finds the dialog by its window, copies its state into
 * a Shown, lets the test act on it and supplies the answer. The assertions then run on that copy
 * after the box is gone. Tests that change the configured screen reload the engine at their end,
 * since later tests use the same settings.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "UtlEngine.h"
#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "qntest/TextFile.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace {

QNTEST_QT_APPLICATION();

constexpr const char* kParts[] = {"ErrImg", "QstImg", "InfImg", "WanImg", "MB_OKCANCEL", "MB_OK", "MB_YESNO"};

// What the message box showed while it ran.
struct Shown {
  std::set<std::string> visible;  // of the icons and button groups
  std::string message, title;
  std::string windowTitle;  // the box window's own text, which the window manager shows
  RECT window{};
  QImage picture;
};

// Returns null when the scope has no control of that name. A control that is found must be
// released by the caller.
IUXControl* Find(IUXControl* scope, const char* name) {
  IUXControl* found = nullptr;
  GetControl(scope, name, &found);
  return found;
}

std::string Text(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Text(&text);
  std::string out = SjisFromBSTR(text);
  // The string handed out by get_Text is owned here, so it is freed once its Shift-JIS copy is
  // made.
  SysFreeString(text);
  return out;
}

// The dialog of the frame manager whose window is `window`.
IUXControl* DialogOf(HWND window) {
  // Walks the frame manager's list of frames, asks each for its window through IOleWindow and
  // takes the control interface of the one that matches. The result is null if no frame matches;
  // otherwise the caller owns a reference and releases it.
  IUXMngFrame* frames = nullptr;
  CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame, reinterpret_cast<void**>(&frames));
  IEnumUnknown* bases = nullptr;
  IUXControl* dialog = nullptr;
  if (frames && frames->GetFrameBaseEnum(&bases) == S_OK) {
    IUnknown* base = nullptr;
    // The search stops at the first match, which also keeps a found dialog from being overwritten
    // and its reference lost.
    while (!dialog && bases->Next(1, &base, nullptr) == S_OK) {
      IOleWindow* ole = nullptr;
      HWND hwnd = nullptr;
      if (base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
        ole->GetWindow(&hwnd);
        ole->Release();
      }
      if (hwnd == window) base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&dialog));
      // The dialog pointer holds a reference of its own from QueryInterface, so the frame can be
      // released whether it matched or not.
      base->Release();
    }
    bases->Release();
  }
  if (frames) frames->Release();
  return dialog;
}

// The centre of a button inside its group, in the dialog's coordinates
// (a control's rectangle is in the coordinates of the window it draws in).
QPoint ButtonCentre(IUXControl* dialog, const char* group, const char* button) {
  // Both names must exist in the loaded screen, because the pointers are used without a test for
  // null.
  IUXControl* cell = Find(dialog, group);
  IUXControl* face = Find(dialog, button);
  RECT inner{};
  face->GetCtrlRect(&inner);
  cell->Release();
  face->Release();
  // A button from 100 to 180 across and 20 to 44 down is clicked at (140, 32).
  return QPoint((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2);
}

// Runs MsgBox; while it is modal, notes what it shows, lets `act` work on
// it and answers `answer` (nullopt when `act` ended it).
int ShowBox(const std::string& text, const char* caption, UINT flags, Shown* shown,
        std::function<void(QWidget*, IUXControl*)> act = {}, std::optional<INT_PTR> answer = IDOK) {
  // The hook captures the arguments by reference. That holds because it runs only inside the
  // MsgBox call below and is taken out before this function returns.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    const HWND window = loop.window->GetSafeHwnd();
    IUXControl* dialog = DialogOf(window);
    // Without a dialog there is nothing to note, but the loop still gets its answer and does not
    // wait for a user.
    if (!dialog) return answer;
    if (shown) {
      // Parts that the screen lacks are passed over, so a partial screen can be shown as well;
      // only parts that are present and visible enter the set.
      for (const char* part : kParts)
        if (IUXControl* control = Find(dialog, part)) {
          if (control->IsState(2) == S_OK) shown->visible.insert(part);
          control->Release();
        }
      if (IUXControl* message = Find(dialog, "Message")) {
        shown->message = Text(message);
        message->Release();
      }
      if (IUXControl* title = Find(dialog, "capTitle")) {
        shown->title = Text(title);
        title->Release();
      }
      char windowText[256] = {};
      GetWindowTextA(window, windowText, sizeof windowText);
      shown->windowTitle = windowText;
      GetWindowRect(window, &shown->window);
      // The picture is taken before `act` runs, since a click there may end the dialog.
      shown->picture = loop.window->GetWidget()->grab().toImage();
    }
    if (act) act(loop.window->GetWidget(), dialog);
    dialog->Release();
    return answer;
  });
  const int result = MsgBox(nullptr, text.c_str(), caption, flags);
  // A hook left in place would refer to locals of a finished call the next time a modal loop runs.
  platform::mfc::SetModalHook(nullptr);
  return result;
}

TEST(MsgBox, FlagsPickTheButtonsAndTheIcon) {
  // MB_YESNOCANCEL is 3 and so has the bit of MB_OKCANCEL set, which is the group it gets. Flags
  // without an icon, and the undefined icon value 0x50, both fall back to the information icon.
  struct Case {
    UINT flags;
    std::set<std::string> visible;
  } cases[] = {
      {0, {"MB_OK", "InfImg"}},
      {MB_OKCANCEL | MB_ICONERROR, {"MB_OKCANCEL", "ErrImg"}},
      {MB_YESNO | MB_ICONQUESTION, {"MB_YESNO", "QstImg"}},
      {MB_YESNOCANCEL | MB_ICONWARNING, {"MB_OKCANCEL", "WanImg"}},  // bit 1 wins over bit 4
      {MB_ICONINFORMATION, {"MB_OK", "InfImg"}},
      {MB_YESNO | 0x50, {"MB_YESNO", "InfImg"}},
  };
  for (const Case& c : cases) {
    Shown shown;
    EXPECT_EQ(ShowBox("text", "caption", c.flags, &shown), IDOK) << c.flags;
    EXPECT_EQ(shown.visible, c.visible) << "flags " << c.flags;
    EXPECT_EQ(shown.title, "caption");
  }
}

// The caption titles the box's caption bar and its window, which the
// window manager's frame and task list show; a box asked for without a
// caption or with an empty one is titled "エラー", as the desktop titles
// a box without one.
TEST(MsgBox, TheCaptionTitlesTheBoxAndItsWindow) {
  // Captions pass through the library as Shift-JIS, so the expected titles are converted first and
  // turned back to UTF-8 only for failure messages.
  const std::string error = platform::Utf8ToSjis("エラー"), login = platform::Utf8ToSjis("ログイン");
  const struct {
    const char* caption;
    std::string title;
  } cases[] = {{login.c_str(), login}, {nullptr, error}, {"", error}};
  for (const auto& c : cases) {
    Shown shown;
    ShowBox("text", c.caption, MB_ICONERROR, &shown);
    EXPECT_EQ(shown.title, c.title) << platform::SjisToUtf8(c.title);
    EXPECT_EQ(shown.windowTitle, c.title) << platform::SjisToUtf8(c.title);
    // Only the case with an empty, non-null caption leaves a picture in the screens folder.
    if (c.caption && !*c.caption) {
      QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
      shown.picture.save(QString(QN_BIN_DIR) + "/../screens/zb_utl_msgbox_nocaption.png");
    }
  }
}

TEST(MsgBox, LinesAreLaidOutAndTheDialogGrows) {
  // Lines are cut after 164 bytes, and each cut adds two spaces and a newline: 400 letters become
  // 164, 164 and 72. A newline of the text's own gets no spaces, an empty line between two others
  // disappears, and the end of the text gets two spaces, even when the text is empty.
  struct Case {
    std::string text, laidOut;
  } cases[] = {
      {std::string(400, 'a'), std::string(164, 'a') + "  \n" + std::string(164, 'a') + "  \n" + std::string(72, 'a') + "  "},
      {"line one\n\nline two", "line one\nline two  "},
      {"short\n", "short\n  "},
      {std::string(170, 'b') + "\nnext", std::string(164, 'b') + "  \n" + "bbbbbb\nnext  "},
      {"", "  "},
  };
  for (const Case& c : cases) {
    Shown shown;
    ShowBox(c.text, "t", 0, &shown);
    EXPECT_EQ(shown.message, c.laidOut) << c.text.substr(0, 20);
  }

  // Three boxes are compared: one that fits as loaded, one that must grow in width and one that
  // must grow in height. The short one is the reference for size and position.
  Shown small, wide, tall;
  ShowBox("short", "t", 0, &small);
  ShowBox(std::string(400, 'W'), "t", 0, &wide);
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "line\n";
  ShowBox(lines, "t", 0, &tall);
  EXPECT_EQ(small.window.right - small.window.left, 380) << "a short text keeps the screen's size";
  EXPECT_EQ(small.window.bottom - small.window.top, 170);
  // The limit is 780 pixels, the 380 of the loaded screen plus 400.
  EXPECT_GT(wide.window.right - wide.window.left, 380 + 400) << "164 wide letters need a wider dialog";
  // The window layer places a resized dialog frame up to its 2-pixel frame
  // away from where it was asked to.
  EXPECT_NEAR((wide.window.left + wide.window.right) / 2, (small.window.left + small.window.right) / 2, 2)
      << "re-centred on the old centre";
  EXPECT_EQ(wide.window.bottom - wide.window.top, 170) << "three lines fit the height";
  EXPECT_GT(tall.window.bottom - tall.window.top, 170) << "twelve lines need a taller dialog";
  EXPECT_EQ(tall.window.right - tall.window.left, 380);
  EXPECT_NEAR(tall.window.left, small.window.left, 2) << "moved only when it grew wider";
}

// The icon is drawn whole and opaque whether the text keeps the screen's
// size or widens it: composed over another picture, the icon's place shows
// the icon and not what lies beneath.
TEST(MsgBox, TheIconIsDrawnOpaqueInBoxesOfEveryWidth) {
  const std::string texts[] = {"short", std::string(120, 'W')};
  for (const std::string& text : texts) {
    Shown shown;
    ShowBox(text, "t", MB_ICONERROR, &shown);
    ASSERT_FALSE(shown.picture.isNull());
    // The dark grey ground makes transparency visible: wherever the grabbed picture is not opaque,
    // grey mixes into the colour and the exact comparison with red fails.
    QImage composed(shown.picture.size(), QImage::Format_ARGB32);
    composed.fill(Qt::darkGray);
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the pixels are read.
    QPainter(&composed).drawImage(0, 0, shown.picture);
    int icon = 0;
    // The area is 32 by 32 pixels, 1024 in all, of which more than 300 must have exactly the
    // icon's red. The rest is left to its symbol, edges and corners.
    for (int y = 44; y < 76; ++y)
      for (int x = 18; x < 50; ++x) icon += composed.pixel(x, y) == qRgb(208, 40, 40);
    EXPECT_GT(icon, 300) << "the error icon's red, " << shown.picture.width() << " wide";
    EXPECT_EQ(qAlpha(composed.pixel(34, 50)), 255);
  }
}

TEST(MsgBox, ButtonsEndTheDialogWithTheirIdentifiers) {
  struct Case {
    UINT flags;
    const char* group;
    const char* button;
    int result;
  } cases[] = {{MB_YESNO, "MB_YESNO", "btnYes", IDYES},        {MB_YESNO, "MB_YESNO", "btnNo", IDNO},
               {MB_OKCANCEL, "MB_OKCANCEL", "btnOK2", IDOK},    {MB_OKCANCEL, "MB_OKCANCEL", "btnCancel", IDCANCEL},
               {MB_OK, "MB_OK", "btnOK", IDOK}};
  for (const Case& c : cases) {
    // The click goes through the box's widget as a user's would, so it tests the path from mouse
    // event to result and not just the mapping of identifiers.
    auto click = [&](QWidget* widget, IUXControl* dialog) {
      QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ButtonCentre(dialog, c.group, c.button));
    };
    // With nullopt the hook gives no answer of its own, so the result can only come from the
    // clicked button.
    EXPECT_EQ(ShowBox("question", "caption", c.flags, nullptr, click, std::nullopt), c.result) << c.button;
  }
  // Here nothing is clicked, and the hook's answer must come back unchanged.
  EXPECT_EQ(ShowBox("answered", "caption", MB_OKCANCEL, nullptr, {}, IDCANCEL), IDCANCEL);
}

TEST(MsgBox, EveryCallIsLogged) {
  const std::string path = (utltest::LoadedEngine::Folder() / "msgbox.log").string();
  // The log has to be open before the box is shown, or the later read would find no line to
  // compare.
  ASSERT_EQ(InitLog(path.c_str(), 0), 1);
  ShowBox("the text", "the caption", 0, nullptr);
  // Reopening on a path that cannot be opened writes what is queued and closes the file.
  ReInitLog((utltest::LoadedEngine::Folder() / "no" / "such" / "x.log").c_str(), 0);
  const std::vector<std::string> lines = qntest::CrLfLines(qntest::ReadWholeFile(path));
  // One call must give exactly one line. The assertion also stops the test before lines[0] is read
  // from an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("][T] [MSGBOX] the caption, the text"), std::string::npos) << lines[0];
}

TEST(MsgBox, MissingAndIncompleteScreens) {
  // The setting names a file that does not exist. The answer of 0 differs from the IDOK which the
  // hook would have given, so it proves that no modal loop ran.
  SetCfgValue("FILE", "MsgBox", "scr\\lib\\Nothing.zsx");
  EXPECT_EQ(ShowBox("text", "caption", 0, nullptr), 0) << "no screen, no box";
  // This screen has a message cell but no title, icons or buttons. The temporary stream closes at
  // the end of the statement, so the file is complete before MsgBox loads it.
  std::ofstream(utltest::LoadedEngine::Folder() / "scr" / "lib" / "Partial.zsx")
      << "<dialog frame-size=\"0\" width=\"200\" height=\"80\"><cell name=\"Message\" left=\"0\" top=\"0\" width=\"200\" "
         "height=\"40\" text=\"as loaded\"/></dialog>";
  SetCfgValue("FILE", "MsgBox", "scr\\lib\\Partial.zsx");
  Shown shown;
  // The value 5 is passed in as the hook's answer so that it can be recognised as the returned
  // result.
  EXPECT_EQ(ShowBox("text", "caption", 0, &shown, {}, 5), 5) << "shown as loaded, its result returned";
  EXPECT_EQ(shown.message, "as loaded");
  utltest::LoadedEngine::Reload();
}

TEST(ConvStrLen, TextsAreShortenedToTheirRectangle) {
  // Frees the returned string after copying it, so the cases below can compare plain Shift-JIS
  // texts.
  auto shortened = [](const std::string& text, LONG width) {
    BSTR made = ConvStrLen(static_cast<CFont*>(nullptr), text.c_str(), RECT{0, 0, width, 20});
    std::string out = SjisFromBSTR(made);
    SysFreeString(made);
    return out;
  };
  // A memory DC with no font selected measures the texts, to match the null font given to
  // ConvStrLen.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  auto width = [&](const std::string& text) {
    return static_cast<int>(dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
  };
  const std::string longText(200, 'm');
  struct Case {
    std::string text;
    LONG rect;
  } cases[] = {{"fits", 200}, {longText, 300}, {longText, 100}, {"EUR/USD 1.08432", 40}};
  for (const Case& c : cases) {
    const std::string out = shortened(c.text, c.rect);
    // ConvStrLen keeps 18 pixels of the rectangle free: a width of 300 leaves 282 for the text and
    // its dots.
    const int available = static_cast<int>(c.rect) - 18;
    if (width(c.text) <= available) {
      EXPECT_EQ(out, c.text) << "a text that fits stays whole";
      continue;
    }
    // A shorter result would make size() - 3 wrap around in the lines that follow.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.substr(out.size() - 3), "...") << c.text;
    EXPECT_EQ(c.text.compare(0, out.size() - 3, out, 0, out.size() - 3), 0) << "the head of the text: " << out;
    // The dots add three bytes, so a result below this limit has lost at least one byte of the
    // text.
    EXPECT_LT(out.size(), c.text.size() + 3);
    // When nothing but the dots is left they may be wider than the room, so the width is checked
    // only if some text remains.
    if (out.size() > 3) {
      EXPECT_LE(width(out), available) << "within the width: " << out;
    }
  }
  EXPECT_EQ(shortened("", 50), "");
  // A screen name of double-byte characters is cut between characters at
  // every width: the head before the dots is the name's own head.
  const std::string name = platform::Utf8ToSjis("スワップ・価格一覧スワップ・価格一覧");
  // The loop ends just before the width at which the whole name would fit, so every result in it
  // must carry the dots.
  for (LONG rect = 40; rect < width(name) + 18; rect += 3) {
    const std::string out = shortened(name, rect);
    ASSERT_GE(out.size(), 3u) << rect;
    EXPECT_EQ(name.compare(0, out.size() - 3, out, 0, out.size() - 3), 0) << "at " << rect << ": " << out;
    if (out.size() > 3) {
      EXPECT_LE(width(out), rect - 18) << "within the width at " << rect << ": " << out;
    }
  }
  // The cast picks the overload that takes a control, as a bare null would suit the font version
  // too.
  BSTR none = ConvStrLen(static_cast<IUXControl*>(nullptr), "text");
  EXPECT_EQ(SjisFromBSTR(none), "...") << "no control, no room";
  SysFreeString(none);
}

TEST(Controls, MonitorsRectIsTheScreenArea) {
  const RECT all = GetMonitorsRect();
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.top, 0);
  EXPECT_EQ(all.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(all.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(all.right, 0);
}

// The shipped message box with the question icon, Yes/No and a long
// message: the picture to look at.
TEST(MsgBox, ThePicture) {
  const std::string text = platform::Utf8ToSjis(
      "保存されていない変更があります。\n"
      "画面を閉じる前に、現在の注文設定と自動売買の設定を保存しますか？\n"
      "保存しない場合、前回保存した内容に戻ります。\n"
      "この操作は取り消すことができません。");
  Shown shown;
  EXPECT_EQ(ShowBox(text, platform::Utf8ToSjis("確認").c_str(), MB_YESNO | MB_ICONQUESTION, &shown, {}, IDNO), IDNO);
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  ASSERT_TRUE(shown.picture.save(QString(QN_BIN_DIR) + "/../screens/zb_utl_msgbox.png"));
  const QImage& p = shown.picture;
  EXPECT_GT(p.width(), 380) << "the longest line widened the dialog";
  // The point (22, 60) lies inside the icon's area, which starts at (18, 44).
  EXPECT_EQ(QColor(p.pixel(18 + 4, 44 + 16)).rgb(), QColor(40, 96, 200).rgb()) << "the question icon is drawn";
  int ink = 0;
  // Counts dark pixels to the right of the icon and above the buttons, so neither of them can pass
  // for message text.
  for (int x = 64; x < p.width() - 20; ++x)
    for (int y = 44; y < 110; ++y) ink += QColor(p.pixel(x, y)).lightness() < 100;
  EXPECT_GT(ink, 400) << "the message text is drawn";
  EXPECT_EQ(shown.visible, (std::set<std::string>{"MB_YESNO", "QstImg"}));
}

}  // namespace
