// The main frame by content: its bars and widgets, the MDI client, the
// agent's notices and their relay, the FX client link, the editor's records
// and the screen launcher, driven by posted messages in one process.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNChildFrm.h"
#include "QNDocManager.h"
#include "QNLog.h"
#include "QNMenuConfig.h"
#include "QNWinIF.h"
#include "QnCommLirk.h"
#include "QnCommonData.h"
#include "FrameFixture.h"
#include "ShellFixture.h"
#include "platform/ipc.h"
#include "platform/loader.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/rc.h"
#include "platform/registry.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "platform/win_qt.h"
#include "platform/window.h"
#include "qnagent.h"
#include "qntest/PeerProcess.h"
#include "qntest/QtApplication.h"

using namespace shelltest;

namespace {

// A window that counts the notices relayed to it.
struct NoticeCounter {
  // The procedure captures this, so a counter has to stay where it was built. codes is declared
  // after window and is not yet constructed while the window is being created; the procedure
  // touches it for WM_QN_NOTICE alone, so other messages may arrive that early.
  NoticeCounter()
      : window(CreateMessageWindow("NoticeCounter", "", [this](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
          if (msg == WM_QN_NOTICE) codes.push_back(static_cast<int>(w));
          return 0;
        })) {}
  // Runs before the members are destroyed, so the window is gone before the vector its procedure
  // writes to.
  ~NoticeCounter() { DestroyWindow(window); }
  HWND window;
  std::vector<int> codes;
};

}  // namespace

TEST_F(ShellFrame, BarsWidgetsAndTheMdiClientByContent) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  ASSERT_NE(bars, nullptr);
  CXTPMenuBar* menu = bars->GetMenuBar();
  ASSERT_NE(menu, nullptr);
  const char* const tops[] = {"ファイル", "表示", "ツール", "ウィンドウ", "ヘルプ"};
  ASSERT_GE(menu->GetControls()->GetCount(), 5);
  // Captions are held in Shift-JIS, so the literals go through Sjis() before the comparison. The
  // count was asserted first because GetAt(i) is dereferenced here; further menus after these five
  // are allowed.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->GetControls()->GetAt(i)->GetCaption(), Sjis(tops[i]).GetString()) << i;
  // xtpControlError as the type matches a control of whatever type; FALSE includes hidden controls
  // and TRUE descends into the submenus.
  EXPECT_EQ(menu->GetControls()->FindControl(xtpControlError, 33103, FALSE, TRUE), nullptr) << "placeholder replaced";
  CXTPControl* chart = menu->GetControls()->FindControl(xtpControlError, 33001, FALSE, TRUE);
  ASSERT_NE(chart, nullptr) << "the chart screen in the Window menu";
  EXPECT_EQ(chart->GetCaption(), Sjis("チャート分析").GetString());
  EXPECT_EQ(chart->GetTag(), 3100u);
  EXPECT_NE(menu->GetControls()->FindControl(xtpControlError, 33009, FALSE, TRUE), nullptr) << "Kestrin among the tools";

  for (UINT id : {257u, 260u, 262u, 268u}) EXPECT_NE(bars->GetToolBar(id), nullptr) << id;
  EXPECT_EQ(frame->MainToolbar(), bars->GetToolBar(257));
  EXPECT_EQ(frame->WindowToolbar(), bars->GetToolBar(262));
  EXPECT_GT(bars->GetCount(), 8) << "the resource library's seven bars as well";
  EXPECT_TRUE(frame->HasResourceID(257));
  // Bar 262 exists, as shown just above, so the answer here depends on open windows and not on the
  // bar's presence.
  EXPECT_FALSE(frame->HasResourceID(262)) << "no window open";

  CQNStatusBar& status = frame->StatusBar();
  ASSERT_TRUE(status.IsWindow());
  // The order matters as well as the ids: the checks below address the online pane as index 3 and
  // the clock as index 4.
  const UINT panes[] = {0, CQNStatusBar::kAlertPane, CQNStatusBar::kEventPane, CQNStatusBar::kOnlinePane,
                        CQNStatusBar::kClockPane};
  ASSERT_EQ(status.GetPaneCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status.GetPane(i)->GetID(), panes[i]) << i;
  EXPECT_EQ(status.AlertButton().GetWindowText(), Sjis("アラート").GetString());
  EXPECT_EQ(status.EventButton().GetWindowText(), Sjis("イベント").GetString());
  EXPECT_FALSE(status.FindPane(CQNStatusBar::kAlertPane)->GetCustomizationVisible());
  EXPECT_FALSE(status.GetPaneText(4).empty()) << "the clock";
  // The bar is at least as high as the taller of the online and clock panes.
  EXPECT_EQ(status.GetMinHeight(), std::max(status.PaneSize(3).cy, status.PaneSize(4).cy));
  EXPECT_EQ(status.OnlineBitmap(), 205) << "the test feed connected";

  CXTPDockingPane* pane = frame->PaneManager().FindPane(kShortcutPane);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetTitle(), Sjis("ショートカットバー").GetString());
  EXPECT_EQ(pane->GetChild(), frame->ShortcutBar().GetWidget());
  CQNOutBarCtrl& shortcuts = frame->ShortcutBar();
  ASSERT_EQ(shortcuts.GetFolderCount(), 2);
  EXPECT_EQ(shortcuts.GetItemCount(0), 4);
  EXPECT_EQ(shortcuts.GetItemCount(1), 1);

  EXPECT_FALSE(frame->TickerBar().IsVisible());
  EXPECT_TRUE(frame->TickerBar().IsHorzDocked());
  ASSERT_NE(frame->EventManager(), nullptr);
  ASSERT_NE(frame->AlertManager(), nullptr);
  EXPECT_FALSE(frame->EventManager()->Visible());
  // FromHandlePermanent makes no temporary wrapper, so equality proves that the tabs' own object
  // is the one attached to the MDI client's handle.
  EXPECT_EQ(CWnd::FromHandlePermanent(frame->m_hWndMDIClient), frame->WorkspaceTabs().Area());

  // The picture of the frame as a user sees it.
  const QImage picture = frame->GetWidget()->grab().toImage();
  // The result of save() is not checked: the file is for people to look at, and the checks below
  // use the image in memory.
  picture.save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_frame.png").string()));
  // grab() gives device pixels, so this width holds at a display scale of 1.
  EXPECT_EQ(picture.width(), 1000);
  // The rows of bars across the top show every button of their bars: none
  // folds its last ones behind the bar's extension button.
  int rowBars = 0;
  for (QToolBar* toolbar : frame->GetWidget()->findChildren<QToolBar*>()) {
    if (!toolbar->isVisible() || toolbar->orientation() != Qt::Horizontal) continue;
    ++rowBars;
    // This is the object name Qt gives the extension button inside a QToolBar. The button can
    // exist while nothing is folded, so its visibility is what counts.
    auto* folded = toolbar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!folded || !folded->isVisible()) << toolbar->windowTitle().toStdString();
  }
  EXPECT_GE(rowBars, 4);
}

// Every button of every tool bar carries its tip, and its Qt button shows
// the tip rather than a bare caption.
TEST_F(ShellFrame, EveryToolBarButtonHasItsTip) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  ASSERT_NE(bars, nullptr);
  int buttons = 0;
  for (int b = 0; b < bars->GetCount(); ++b) {
    CXTPToolBar* bar = bars->GetAt(b);
    if (!bar || bar->GetType() == xtpBarTypePopup) continue;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
      CXTPControl* control = bar->GetControls()->GetAt(i);
      // Separators, submenus, combo boxes and other control types are left out of both the tip
      // check and the count.
      if (!control || control->GetType() != xtpControlButton) continue;
      ++buttons;
      EXPECT_FALSE(control->GetTooltip().empty()) << "bar " << bar->GetBarID() << ", button " << control->GetID();
      if (QAction* action = control->GetAction()) {
        // The control keeps its tip in Shift-JIS and the QAction in Unicode; both are brought to
        // UTF-8 to compare. A control with no action has had its own tip checked already.
        EXPECT_EQ(action->toolTip().toStdString(), platform::FromSjis(control->GetTooltip()).toStdString())
            << "bar " << bar->GetBarID() << ", button " << control->GetID();
      }
    }
  }
  // Without this floor the test would also pass if the loops had found no bars or buttons at all.
  EXPECT_GT(buttons, 60) << "the buttons of the frame's and the resource library's bars";
}

TEST_F(ShellFrame, NoticesAreRelayedAndDecideTheStates) {
  NoticeCounter twice, once;
  // The ticker's two strips and its container are on the relay already.
  std::vector<HWND> expected = frame->NoticeWindows();
  EXPECT_EQ(expected.size(), 3u);
  expected.push_back(once.window);
  frame->AddNoticeWindow(twice.window);
  frame->AddNoticeWindow(once.window);
  // A second registration of the same window is kept, not merged: the list is now the frame's
  // three, twice, once, twice, and one notice reaches this counter two times.
  frame->AddNoticeWindow(twice.window);
  frame->PostMessage(WM_QN_NOTICE, QN2::QNM_SERVER_TIME, 1700000000);
  ASSERT_TRUE(PumpUntil([&] { return once.codes.size() == 1; }));
  // Code 5 is QNM_SERVER_TIME, recorded once for each of the two registrations.
  EXPECT_EQ(twice.codes, (std::vector<int>{5, 5}));
  EXPECT_EQ(FnGetCommonData("OV_SYSTIME"), "1700000000");
  // One call takes out both entries of the window. The frame's three and once remain in their old
  // order, which is exactly expected.
  frame->RemoveNoticeWindow(twice.window);
  EXPECT_EQ(frame->NoticeWindows(), expected);
  // A repeated notice is relayed again even though the state is already offline: once goes from 1
  // code to 3, while the removed counter stays at 2.
  for (int i = 0; i < 2; ++i) frame->PostMessage(WM_QN_NOTICE, QN2::QNM_DISCONNECTED, 0);
  ASSERT_TRUE(PumpUntil([&] { return once.codes.size() == 3; }));
  EXPECT_EQ(twice.codes.size(), 2u);
  EXPECT_EQ(frame->StatusBar().OnlineBitmap(), 204);
  EXPECT_TRUE(app->IsOffline());
  EXPECT_FALSE(app->IsConnected());
  frame->PostMessage(WM_QN_NOTICE, QN2::QNM_CONNECTED, 0);
  ASSERT_TRUE(PumpUntil([&] { return app->IsConnected() != 0; }));
  EXPECT_EQ(frame->StatusBar().OnlineBitmap(), 205);
  EXPECT_EQ(frame->SendMessage(WM_QN_SYMBOLCOUNT, 3, 0), 1);
  EXPECT_EQ(frame->SendMessage(WM_QN_AUTOORDER, 0, 0), 0);
}

// The clock reads as on the Japanese system the program was made for,
// whatever the machine's locale: the short date and the 24-hour time.
TEST(StatusBarClock, ShowsTheSystemShortDateAndTwentyFourHourTime) {
  // The cases fix the padding: month, day, minutes and seconds have two digits, the hour has none,
  // so five past nine reads 9:05 and midnight 0:00:00.
  struct Case {
    QDate date;
    QTime time;
    const char* text;
  } cases[] = {
      {{2024, 1, 2}, {9, 5, 7}, "2024/01/02 9:05:07"},
      {{2024, 12, 31}, {23, 59, 59}, "2024/12/31 23:59:59"},
      {{2025, 7, 14}, {0, 0, 0}, "2025/07/14 0:00:00"},
  };
  // A default-constructed QLocale copies the current default. setDefault() acts on the whole
  // process, so the copy is put back at the end for the tests that follow.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const Case& c : cases) {
    // QDateTime reads the date and time as local time and ClockText turns the seconds back into
    // local time, so the expected texts hold in whatever time zone the machine has.
    const long long seconds = QDateTime(c.date, c.time).toSecsSinceEpoch();
    EXPECT_STREQ(CQNStatusBar::ClockText(seconds), c.text) << c.date.toString(Qt::ISODate).toStdString();
  }
  QLocale::setDefault(before);
}

TEST_F(ShellFrame, StatusBarClockAndButtons) {
  CQNStatusBar& status = frame->StatusBar();
  const long long now = QDateTime::currentSecsSinceEpoch();
  status.SetServerTime(static_cast<int>(now + 90));
  // The offset is the server's time minus the local time, here about 90 seconds. The tolerance
  // covers a second turning between the reading above and the one made inside SetServerTime.
  EXPECT_NEAR(status.ClockOffset(), 90, 2);
  // Zero is not taken as a time in 1970: it drops the offset.
  status.SetServerTime(0);
  const long long after = QDateTime::currentSecsSinceEpoch();
  EXPECT_EQ(status.ClockOffset(), 0) << "back on local time";
  // The pane shows the local time of some second from the first reading of
  // the clock to the last: a second may turn between the two.
  const CString shown(status.GetPaneText(4).c_str());
  bool local = false;
  // The result is wrapped in a CString so that == compares the texts and not two char pointers.
  for (long long t = now; t <= after && !local; ++t) local = CString(CQNStatusBar::ClockText(t)) == shown;
  EXPECT_TRUE(local) << "the local time shows: " << static_cast<const char*>(shown);
  CQNFlashButton& alert = status.AlertButton();
  alert.StartFlash();
  EXPECT_TRUE(alert.IsFlashing());
  // The tick is called directly, so the check needs no waiting: a single tick after StartFlash
  // brings up the flash colour.
  alert.OnFlashTimer();
  EXPECT_EQ(alert.FaceColor(), alert.FlashColor());
  alert.StopFlash();
  EXPECT_FALSE(alert.IsFlashing());
  // StopFlash has to restore the face itself, since no further tick will come to turn the colour
  // back.
  EXPECT_EQ(alert.FaceColor(), alert.NormalColor()) << "stopped while showing the flash colour";
  // The alert button toggles the alert manager screen.
  QTest::mouseClick(status.AlertButton().GetWidget(), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return frame->AlertManager()->Visible() != FALSE; }));
  QTest::mouseClick(status.AlertButton().GetWidget(), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return frame->AlertManager()->Visible() == FALSE; }));
}

// The window menu's commands show and hide the monitoring screens; an
// error logged meanwhile is listed by the event manager.
TEST_F(ShellFrame, TheMonitoringScreensOpenFromTheMenu) {
  // Each command is a toggle: the loop sends it once to show its screen and once more to hide it.
  struct Case {
    UINT command;
    CQNBaseDlg* screen;
    const char* picture;
  } cases[] = {{33157, frame->EventManager(), "OskavinPRO_event_manager.png"},
               {33156, frame->AlertManager(), "OskavinPRO_alert_manager.png"}};
  // Both entries are made while the screens are still hidden, so a screen must also list what came
  // in before it was shown.
  FStrLog(0, "frame_test", "shown by the event manager");
  FIndiAlertEvent("crossed", "2026/12/27 10:30:00", "MACD", "EURJPY_B", "5min", "Work1", "Chart A", -1, 0);
  for (const Case& c : cases) {
    ASSERT_NE(c.screen, nullptr);
    frame->SendMessage(WM_COMMAND, c.command);
    ASSERT_TRUE(PumpUntil([&] { return c.screen->Visible() != FALSE; })) << c.command;
    // The picture is taken of the window that holds the dialog, not of the dialog alone.
    QWidget* host = c.screen->OwnerWindow()->GetWidget();
    host->grab().toImage().save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / c.picture).string()));
    // Each screen has its own list id, 4004 in the event manager and 4503 in the alert manager.
    // The cast is unchecked, so these ids must name list controls.
    auto* list = static_cast<CListCtrl*>(c.screen->GetDlgItem(c.command == 33157 ? 4004 : 4503));
    ASSERT_NE(list, nullptr);
    // At least one, not exactly one: entries logged by other code may be listed too.
    EXPECT_GE(list->GetItemCount(), 1) << c.command;
    frame->SendMessage(WM_COMMAND, c.command);
    ASSERT_TRUE(PumpUntil([&] { return c.screen->Visible() == FALSE; })) << c.command;
  }
}

// The frame, its screens and the program's windows without an icon of
// their own show the program's icon (icon 100), not the toolkit's.
TEST_F(ShellFrame, TheFrameAndItsScreensShowTheProgramsIcon) {
  const platform::ResourceBytes bytes = platform::FindResource("OskavinPRO", "ICON", 100);
  QImage own;
  ASSERT_TRUE(own.loadFromData(bytes.data, static_cast<int>(bytes.size))) << "the program's icon";
  own = own.convertToFormat(QImage::Format_ARGB32);
  // The same picture, the opaque pixels exactly (the toolkit may keep the
  // edges' partly transparent ones premultiplied).
  auto same = [&](const QIcon& icon) {
    // QIcon may return a smaller pixmap than asked for, never a larger one, hence the size check
    // before pixels are compared. Both images are in ARGB32, so equal pixels have equal values.
    const QImage shown = icon.pixmap(own.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown.size() != own.size()) return false;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        if (qAlpha(own.pixel(x, y)) == 255 && shown.pixel(x, y) != own.pixel(x, y)) return false;
    return true;
  };
  EXPECT_NE(frame->SendMessage(WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(frame->SendMessage(WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_TRUE(same(Widget()->windowIcon())) << "the main window";
  EXPECT_TRUE(same(QApplication::windowIcon())) << "the program";
  frame->SendMessage(WM_COMMAND, 33157);
  CQNBaseDlg* screen = frame->EventManager();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return screen->Visible() != FALSE; }));
  EXPECT_TRUE(same(screen->OwnerWindow()->GetWidget()->windowIcon())) << "the event manager's window";
  frame->SendMessage(WM_COMMAND, 33157);
  ASSERT_TRUE(PumpUntil([&] { return screen->Visible() == FALSE; }));
}

TEST_F(ShellFrame, MdiClientPlacesWindowsAndForwardsItsContextMenu) {
  CMDIClientWnd* client = frame->WorkspaceTabs().Area();
  ASSERT_NE(client, nullptr);
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, "other", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 999));
  EXPECT_TRUE(client->PlaceWindowAtWindow(&other));
  CRect a, b;
  client->GetWindowRect(&a);
  // Both rectangles are in screen coordinates, so they compare directly although the windows have
  // different parents. The other window began at 10 by 10.
  other.GetWindowRect(&b);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(client->PlaceWindowAtWindow(nullptr));
  // Destroyed while both the local CWnd and its parent frame still exist.
  other.DestroyWindow();
}

TEST_F(ShellFrame, FxShutdownRequestClosesTheFrame) {
  EXPECT_EQ(frame->SendMessage(WM_QN_FX_AUTOORDER, 1, 0), 1);
  EXPECT_EQ(frame->AutoOrder(), 1);
  EXPECT_EQ(frame->SendMessage(WM_QN_FX_SHUTDOWN, 1, 0), 1);
  // The request returns before the window closes, so the frame can still be asked for its reason
  // here; the log line checked at the end words this reason as doubleLogin.
  EXPECT_EQ(frame->ShutdownReason(), 2);
  const HWND h = frame->m_hWnd;
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << "timer 0x2023 runs the closing path";
  // The frame has deleted itself by now, so the fixture's pointer is cleared and nothing can use
  // it afterwards.
  frame = nullptr;
  EXPECT_NE(home->StartLog().find("Received UM_SHUTDOWN(doubleLogin)"), std::string::npos);
}

TEST_F(ShellFrame, CallScreenWndOpensThroughTheLauncherOrTheRegistry) {
  CallScreenWndParam request;
  request.dllName = "QNEventManager.DLL";
  request.createMode = 4;
  // The request travels as a bare address to a local object. That works because SendMessage
  // returns only after it is handled; a posted message could outlive the object.
  EXPECT_EQ(frame->SendMessage(qnwinif::CallScreenWndMessage(), reinterpret_cast<WPARAM>(&request), 0), 0)
      << "flag 0 opens nothing";
  request.multiCreatable = 1;
  request.parent = frame;
  // The message result carries the pointer to the new screen, with 0 standing for nothing opened.
  auto* screen = reinterpret_cast<CQNBaseDlg*>(
      frame->SendMessage(qnwinif::CallScreenWndMessage(), reinterpret_cast<WPARAM>(&request), 0));
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen, frame->EventManager()) << "multi-creatable: a new screen";
  // This screen is separate from the frame's own event manager, so the test closes it itself.
  screen->CloseWindow();
  EXPECT_EQ(frame->SendMessage(qnwinif::CallScreenWndMessage(), 0, 0), 0);
}

namespace {

// The public constructor lets a test hold a configuration of its own as a local object and parse
// its own menu text into it.
class Launcher : public CQNMenuConfig {
 public:
  Launcher() = default;
};

}  // namespace

TEST_F(ShellFrame, LauncherByTypeLetter) {
  const fs::path marker = home->root / "started.txt";
  // The script writes the arguments it receives to the marker file. Its name is in capitals while
  // the menu rows say echoargs.sh, so the launcher must find it regardless of case.
  WriteFile(home->bin() / "ECHOARGS.SH", "#!/bin/sh\necho \"$@\" > '" + marker.string() + "'\n");
  fs::permissions(home->bin() / "ECHOARGS.SH", fs::perms::owner_all);
  Launcher config;
  // Fields are separated by bars. As the checks below show, the first is the code, the third the
  // label, the fifth the type letter, the seventh the target and the eighth the INIT_DATA text.
  ASSERT_TRUE(config.Parse("[GROUPMENUSTART]\r\n[GROUPMENUEND]\r\n[TOPMENUSTART]\r\n1000|0|Main|||||||||\r\n[TOPMENUEND]\r\n"
                           "[SUBMENUSTART]\r\n"
                           "10|0|Probe D|x|D|P|WinIFProbe.dll|DATA|M|||\r\n"
                           "11|0|Probe S|x|S|P|WinIFProbe.dll||S|||\r\n"
                           "12|0|Missing|x|D|P|Missing.dll||M|||\r\n"
                           "13|0|Program|x|E|P|echoargs.sh||S|||\r\n"
                           "14|0|Page|x|H|P|http://x||S|||\r\n"
                           "15|0|Doc|x|W|P|CNoSuchDocument||S|||\r\n"
                           "16|0|Lib|x|L|P|QNEventManager.dll||S|||\r\n"
                           "9100|0|Editor|x|E|P|echoargs.sh||S|||\r\n"
                           "[SUBMENUEND]\r\n"));
  CMapStringToString map;
  map.SetAt("INIT_DATA", "CALLER");
  CQNBaseDlg* s1 = config.LaunchScreen(11, &map, SW_SHOWNORMAL);
  ASSERT_NE(s1, nullptr);
  // Row 11 has an empty data field, so this value can have come from the caller's map alone.
  EXPECT_STREQ(s1->GetParam("INIT_DATA"), "CALLER") << "the caller's map replaces";
  EXPECT_EQ(s1->CreateMode(), 4);
  // The second launch returns the screen already open, and s1 therefore appears once in the
  // closing loop at the end.
  EXPECT_EQ(config.LaunchScreen(11, nullptr, SW_SHOWNORMAL), s1) << "S opens one";
  CQNBaseDlg* d1 = config.LaunchScreen(10, nullptr, SW_SHOWNORMAL);
  ASSERT_NE(d1, nullptr);
  EXPECT_STREQ(d1->TrCode(), "10");
  EXPECT_STREQ(d1->GetParam("INIT_DATA"), "DATA");
  EXPECT_STREQ(d1->GetParam("MENU_LABEL"), "Probe D");
  // The D row, with M in its ninth field, gets mode 2; the S row, with S there, got mode 4.
  EXPECT_EQ(d1->CreateMode(), 2);
  CQNBaseDlg* d2 = config.LaunchScreen(10, nullptr, SW_SHOWNORMAL);
  EXPECT_NE(d2, d1) << "D opens any number";
  EXPECT_TRUE(frame->WorkspaceTabs().CurrentHasWindows());
  // The codes cover a module that does not exist, the letters H, W and L, a top menu entry (1000)
  // and a code found in no row (4242).
  for (int code : {12, 14, 15, 16, 1000, 4242}) EXPECT_EQ(config.LaunchScreen(code, nullptr, SW_SHOWNORMAL), nullptr) << code;
  // A program has no screen to return, so nullptr comes back here although it is started; the
  // marker file is the proof of the start.
  EXPECT_EQ(config.LaunchScreen(9100, nullptr, SW_SHOWNORMAL), nullptr);
  // The shell creates the file before echo fills it, so existence alone would be too early to
  // read.
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(marker) && !ReadFile(marker).empty(); }));
  // Row 9100 has an empty data field: both arguments are added by the launcher, not taken from the
  // menu text.
  EXPECT_EQ(ReadFile(marker), "-Pelmorin -editor\n") << "separate arguments, no shell";
  for (CQNBaseDlg* screen : {d1, d2, s1}) screen->CloseWindow();
}

namespace {

// Starts the peer process and learns its window before the frame is built, so fxWindow is already
// set when ShellFrame::SetUp runs. If the peer's first line is wrong, the assertion leaves SetUp
// early and the test body is not run.
class ShellFrameWithFx : public ShellFrame {
 protected:
  void SetUp() override {
    fx = std::make_unique<qntest::PeerProcess>("fxpeer", std::chrono::seconds(20));
    const std::string line = fx->NextLine();
    ASSERT_EQ(line.rfind("HWND ", 0), 0u) << line;
    // Skips the five characters of "HWND ".
    fxWindow = line.substr(5);
    ShellFrame::SetUp();
  }
  std::unique_ptr<qntest::PeerProcess> fx;
};

}  // namespace

TEST_F(ShellFrameWithFx, EditorRecordsBecomeStrategyChanges) {
  // Each record has four fields. An msi record with 1 in the third field is expected as code 405,
  // while S2 with 2 and S4 with 0 both give 406.
  CMainFrame::ReadEditorRecords("msi|S1|1|x|msi|S2|2|x|uid|S3|1|x|msi|S4|0|x|");
  // Spells the bytes as the peer prints them, with the closing NUL: "S1" becomes 533100, three
  // bytes, hence the 3 in the expected line. The unsigned char keeps bytes above 0x7f to two
  // digits.
  auto hex = [](const std::string& s) {
    std::string out;
    for (unsigned char c : s + std::string(1, '\0')) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", c);
      out += b;
    }
    return out;
  };
  EXPECT_TRUE(fx->Expect("COPYDATA 405 3 " + hex("S1")));
  EXPECT_TRUE(fx->Expect("COPYDATA 406 3 " + hex("S2")));
  EXPECT_TRUE(fx->Expect("COPYDATA 406 3 " + hex("S4"))) << "uid records send nothing";
  // A record the 256-byte limit cuts is not read.
  std::string text;
  while (text.size() < 240) text += "msi|Strategy|1|x|";
  text += "msi|CutStrategyName|1|x|";
  CMainFrame::ReadEditorRecords(text);
  // Acts as an end marker: once its line arrives, whatever the previous call sent has been seen.
  CMainFrame::ReadEditorRecords("msi|After|1|x|");
  for (std::string line = fx->NextLine(); !line.empty(); line = fx->NextLine()) {
    // Twenty hex digits are the first ten characters of the name, so a shortened form of it would
    // be caught as well.
    EXPECT_EQ(line.find(hex("CutStrategyName").substr(0, 20)), std::string::npos) << line;
    if (line == "COPYDATA 405 6 " + hex("After")) break;
  }
  // Through the shared memory and the registered message.
  auto memory = platform::SharedMemory::Create("__ql2Editor_to_Orvane_Memory_File__", 40960);
  ASSERT_NE(memory, nullptr);
  void* view = memory->MapView();
  std::strcpy(static_cast<char*>(view), "msi|Shared|1|x|");
  memory->UnmapView(view);
  // Registering the same string yields the same message number for everyone, so this matches the
  // number the frame knows.
  frame->SendMessage(RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR"), 1, 0);
  EXPECT_TRUE(fx->Expect("COPYDATA 405 7 " + hex("Shared")));
}

TEST_F(ShellFrameWithFx, ClosingTellsTheFxClient) {
  // The frame deletes itself as its window goes: only its handle is asked.
  HWND window = frame->m_hWnd;
  frame->SendMessage(WM_CLOSE);
  frame = nullptr;
  // Unlike the FX shutdown request, which closes by a timer, WM_CLOSE has destroyed the window by
  // the time SendMessage returns.
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(fx->Expect("UM_SHUTDOWN 0 0"));
}

namespace {
class TickerFrame : public ShellFrame {
 protected:
  // The script is set in the constructor because the fixture's SetUp runs after it; set in the
  // test body, it would come after the frame was built.
  TickerFrame() {
    script = "symbol USDJPY_B 1\nmaster USDJPY_B 2 USD/JPY\nmaster USDJPY_B 4 3\n"
             "symbol EURJPY_S 1\nmaster EURJPY_S 2 EUR/JPY\nmaster EURJPY_S 4 3\n";
  }
};
}  // namespace

TEST_F(TickerFrame, TheTickerBarShowsItsTwoRowsAtTheFrameBottomAndHides) {
  // Written after the frame was built but before the bar is shown, so the symbols must be read
  // later than the frame's creation.
  WriteFile(home->root / "data" / "Ticker" / "Default.Dat", "[Default Symbols]\r\nUSDJPY_B=a\r\nEURJPY_S=b\r\n");
  CQNTickerControlbar& bar = frame->TickerBar();
  CQNTickerContainer& container = bar.Container();
  ASSERT_EQ(container.Rows().size(), 2u);
  frame->SendMessage(WM_COMMAND, 33135, 0);
  // The condition is never true, so this simply runs the event loop for 200 milliseconds; the
  // result is ignored on purpose.
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(bar.IsVisible());
  frame->PostMessage(WM_QN_NOTICE, QN2::QNM_CONNECTED, 0);
  ASSERT_TRUE(PumpUntil([&] { return container.SymbolDataLoaded() && container.Rows()[0]->Quote().Interests().size() == 2; }));
  EXPECT_EQ(container.Rows()[1]->Quote().Symbols().front().code.str(), "EURJPY_S");
  // Docked at the bottom of the frame, the full width, two rows high.
  const QRect dock = bar.GetWidget()->geometry();
  EXPECT_GT(dock.top(), frame->GetWidget()->height() / 2);
  EXPECT_GE(dock.height(), container.CalcFixedLayout(TRUE, TRUE).cy);
  EXPECT_GE(container.CalcFixedLayout(TRUE, TRUE).cy, 40);
  // The mouse over the first item of a row, in the screen's coordinates as
  // Qt has them (the rebar sits inside the bar's dock): the item is hot.
  CQNTickerQuote& strip = container.Rows()[0]->Quote();
  // With the strip unscrolled its first item starts at the left edge, so the point 30 pixels in
  // and 5 down lies on USDJPY_B.
  strip.SetScrollOffset(0);
  const QPoint over = strip.GetWidget()->mapToGlobal(QPoint(30, 5));
  TickerHooks hooks;
  // Supplies the cursor position in place of the real mouse, which the test does not move.
  hooks.cursor = [&](POINT& p) {
    p = POINT{over.x(), over.y()};
    return true;
  };
  SetTickerHooks(&hooks);
  QImage row(strip.GetWidget()->size(), QImage::Format_RGB32);
  CDC dc;
  dc.AttachImage(&row);
  // Drawing is what works out the hot item, so it has to come before HotCode() is asked. It goes
  // to an image of the strip's size.
  strip.Draw(&dc, FALSE);
  dc.AttachImage(nullptr);
  // The hooks are a local object captured by address, so they are taken out before the test
  // function ends.
  SetTickerHooks(nullptr);
  EXPECT_EQ(strip.HotCode().str(), "USDJPY_B");
  EXPECT_EQ(strip.GetSymbolAtPoint(POINT{over.x(), over.y()}).str(), "USDJPY_B");
  // The point was 5 pixels below the strip's top, so 40 higher is 35 above it: outside the strip
  // the code is empty.
  EXPECT_EQ(strip.GetSymbolAtPoint(POINT{over.x(), over.y() - 40}).str(), "");
  strip.SetScrollOffset(0);
  const QImage picture = frame->GetWidget()->grab().toImage();
  picture.save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_frame_ticker.png").string()));
  // The same command that showed the bar hides it, and the row must then give up its interests,
  // not just its place on the screen.
  frame->SendMessage(WM_COMMAND, 33135, 0);
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_TRUE(container.Rows()[0]->Quote().Interests().empty());
}
