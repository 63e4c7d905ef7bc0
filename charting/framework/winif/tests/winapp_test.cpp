// The application's help requests and window pictures on the clipboard.
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

#include "QNWinApp.h"
#include "QNWinIF.h"
#include "platform/mfc/clipboard.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

class ShellApp : public CQNWinApp {
 public:
  ShellApp() : CQNWinApp("winapp_tests") {}
};

// The defaulted comparison lets whole call lists be compared by EXPECT_EQ, order included.
struct HelpCall {
  UINT command;
  DWORD_PTR data;
  bool operator==(const HelpCall&) const = default;
};

TEST(WinApp, HelpRequestsByMode) {
  // A row gives one request and what the three hooks should see. Command 12 rows trace the
  // fallback: HH_HELP_CONTEXT with data 12 arrives as {15, 12}; if that is declined, {1, 0} asks
  // for the table of contents; if that is declined too, one prompt appears.
  struct Case {
    const char* what;
    QN_HELP_TYPE mode;
    bool html;  // HtmlHelpA, else WinHelpA
    UINT command;
    DWORD data;
    int viewerTakes;  // how many HTML help calls the viewer answers before declining (-1: all)
    std::vector<HelpCall> calls;
    int manualOpened;
    int prompts;
  } cases[] = {
      {"manual page, context", QN_HELP_MANUAL_PAGE, false, HELP_CONTEXT, 7, -1, {}, 1, 0},
      {"manual page, contents", QN_HELP_MANUAL_PAGE, false, HELP_CONTENTS, 0, -1, {}, 1, 0},
      {"html, contents becomes table of contents", QN_HELP_HTML, false, HELP_CONTENTS, 0, -1, {{1, 0}}, 0, 0},
      {"html, finder becomes topic", QN_HELP_HTML, false, HELP_FINDER, 4, -1, {{0, 4}}, 0, 0},
      {"html, context passes", QN_HELP_HTML, false, HELP_CONTEXT, 9, -1, {{1, 9}}, 0, 0},
      {"html, help context without data", QN_HELP_HTML, true, HH_HELP_CONTEXT, 0, -1, {{1, 0}}, 0, 0},
      {"html, help context with data", QN_HELP_HTML, true, HH_HELP_CONTEXT, 12, -1, {{15, 12}}, 0, 0},
      {"html fails, table of contents", QN_HELP_HTML, true, HH_HELP_CONTEXT, 12, 0, {{15, 12}, {1, 0}}, 0, 1},
      {"html fails once", QN_HELP_HTML, true, HH_HELP_CONTEXT, 12, -2, {{15, 12}, {1, 0}}, 0, 0},
      {"html request in manual-page mode", QN_HELP_MANUAL_PAGE, true, HH_DISPLAY_TOPIC, 3, -1, {{0, 3}}, 0, 0},
  };
  for (const Case& c : cases) {
    ShellApp app;
    app.m_pszHelpFilePath = "/opt/oskavin/OskavinPRO.chm";
    app.SetManualPage("https://manual.example/oskavinpro");
    EXPECT_EQ(app.GetHelpMode(), QN_HELP_MANUAL_PAGE) << "manual page until set";
    app.SetHelpMode(c.mode);
    // Set beforehand so that the check for FALSE after the request proves that the request cleared
    // it.
    app.m_bHelpMode = TRUE;
    std::vector<HelpCall> calls;
    int manual = 0, prompts = 0;
    // The three hooks capture locals of this loop pass by reference, so they must be taken out
    // again before the pass ends.
    auto oldHelp = platform::mfc::SetHelpHook([&](const CString& file, UINT command, DWORD_PTR data) -> BOOL {
      EXPECT_EQ(file, "/opt/oskavin/OskavinPRO.chm");
      calls.push_back({command, data});
      // The call is already recorded here, so n is 1 for the first call. With -2 that gives false
      // for n = 1 and true for n = 2.
      int n = int(calls.size());
      // -1 takes everything; 0 declines everything; -2 declines only the first.
      return c.viewerTakes == -1 || (c.viewerTakes == -2 && n > 1);
    });
    auto oldShell = platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
      EXPECT_EQ(verb, "open");
      EXPECT_EQ(target, "https://manual.example/oskavinpro");
      ++manual;
      return TRUE;
    });
    auto oldBox = platform::SetMessageBoxHook([&](HWND, const std::string&, const std::string&, UINT) {
      ++prompts;
      return IDOK;
    });
    if (c.html) app.HtmlHelpA(c.data, c.command);
    else app.WinHelpA(c.data, c.command);
    platform::mfc::SetHelpHook(oldHelp);
    platform::mfc::SetShellHook(oldShell);
    platform::SetMessageBoxHook(oldBox);
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(manual, c.manualOpened) << c.what;
    EXPECT_EQ(prompts, c.prompts) << c.what;
    // Help mode and the wait cursor must be ended on each route, including the manual page and the
    // failed viewer.
    EXPECT_FALSE(app.m_bHelpMode) << c.what;
    EXPECT_EQ(app.m_nWaitCursorCount, 0) << "wait cursor ended: " << c.what;
  }
  ShellApp app;
  app.EnableHtmlHelp();
  EXPECT_EQ(app.GetHelpMode(), QN_HELP_HTML);
  EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinApp)));
  EXPECT_STREQ(RUNTIME_CLASS(CQNWinApp)->m_lpszClassName, "CQNWinApp");
}

// Paints its client area red with a blue square at (5, 5).
class RedWindow : public CWnd {
 public:
  // Drawing uses client coordinates, so the border is not painted here. The blue square covers
  // pixels 5 to 14 in both directions.
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 0, 0));
    dc.FillSolidRect(5, 5, 10, 10, RGB(0, 0, 255));
  }
  DECLARE_MESSAGE_MAP()
};

// OnPaint is not virtual; without this map WM_PAINT would never reach it and the picture would
// lack the colours.
BEGIN_MESSAGE_MAP(RedWindow, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WinApp, WindowPictureGoesToTheClipboard) {
  // Declared before the child so that C++ destroys the child object first.
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr));
  RedWindow window;
  // WS_BORDER makes the window rectangle larger than the client rectangle, which is what tells the
  // two cases apart.
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "window", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60,
                              40, owner.m_hWnd, nullptr));
  // A WS_VISIBLE child does not count as visible until its parent is shown.
  owner.ShowWindow(SW_SHOW);
  struct Case {
    BOOL whole;
    CRect expected;
  } cases[] = {{FALSE, {}}, {TRUE, {}}};
  // The expected sizes are read from the live window, because the border thickness is not fixed by
  // this test.
  window.GetClientRect(&cases[0].expected);
  window.GetWindowRect(&cases[1].expected);
  for (const Case& c : cases) {
    // Emptied before each capture, so the second case cannot pass on the picture left by the
    // first. EmptyClipboard needs the clipboard open, and it is closed again so that the capture
    // can open it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    CQNBaseDlg::CaptureWindowToClipboard(&window, c.whole);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << "whole " << c.whole;
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle stays the property of the clipboard: it must not be deleted here, and it is used
    // up to CloseClipboard at the end of the pass.
    HANDLE picture = GetClipboardData(CF_BITMAP);
    ASSERT_NE(picture, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(picture, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, c.expected.Width()) << "whole " << c.whole;
    EXPECT_EQ(info.bmHeight, c.expected.Height()) << "whole " << c.whole;
    // The picture is what the window paints: red, with the blue square
    // inside the border when the whole window is taken.
    QImage image = platform::BitmapImage(static_cast<HBITMAP>(picture));
    CRect client;
    window.GetClientRect(&client);
    CRect outer;
    window.GetWindowRect(&outer);
    CPoint origin(0, 0);
    window.ClientToScreen(&origin);
    // The left border thickness, used for both axes. With a border of 1 pixel the red probe is at
    // (3, 3) and the blue one at (8, 8); a client picture has no border, so they stay at (2, 2)
    // and (7, 7).
    int inset = c.whole ? origin.x - outer.left : 0;
    ASSERT_FALSE(image.isNull());
    // Offset 2 lies before the square, offset 7 inside it, and the point near the far corner shows
    // that the picture is filled to its end.
    EXPECT_EQ(QColor(image.pixel(inset + 2, inset + 2)), QColor(255, 0, 0)) << "whole " << c.whole;
    EXPECT_EQ(QColor(image.pixel(inset + 7, inset + 7)), QColor(0, 0, 255)) << "whole " << c.whole;
    EXPECT_EQ(QColor(image.pixel(inset + client.Width() - 2, inset + client.Height() - 2)), QColor(255, 0, 0))
        << "whole " << c.whole;
    CloseClipboard();
  }
  CQNBaseDlg::CaptureWindowToClipboard(nullptr, TRUE);  // nothing to copy, no crash
}

}  // namespace
