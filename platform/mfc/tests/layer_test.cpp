// The layer's message pump, frame metrics, simple exceptions and the wait cursor.
#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/object.h"
#include "platform/mfc/waitcursor.h"
#include "platform/win.h"

namespace {

// Checks four small services of the layer, one independent test each. The pump test counts what
// reaches a window of its own: two posted messages take two calls to AfxPumpMessage, a call with
// nothing queued still returns true, and the quit message turns the result false. The other tests
// read the wait cursor back through Qt's override cursor, the metrics from the filled structure,
// and the exceptions' texts through both a buffer and a hooked message box.
TEST(LayerPump, AfxPumpMessageServesOneQueuedMessageAndStopsAtQuit) {
  AfxWinInit();
  int served = 0;
  HWND window = CreateMessageWindow("LayerPumpTest", "pump", [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_USER + 1) ++served;
    return 0;
  });
  ASSERT_NE(window, nullptr);
  // Serves whatever the window's creation queued, so the counts below concern just the two posts.
  mfctest::Pump();
  PostMessage(window, WM_USER + 1, 0, 0);
  PostMessage(window, WM_USER + 1, 0, 0);
  EXPECT_TRUE(AfxPumpMessage());
  EXPECT_EQ(served, 1) << "one message per call";
  EXPECT_TRUE(AfxPumpMessage());
  EXPECT_EQ(served, 2);
  EXPECT_TRUE(AfxPumpMessage()) << "nothing queued: the window-system input is served";
  PostQuitMessage(3);
  EXPECT_FALSE(AfxPumpMessage());
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "the quit message is consumed";
  DestroyWindow(window);
}

TEST(LayerWaitCursor, NestedObjectsKeepTheWaitCursorUntilTheLastGoes) {
  AfxWinInit();
  // Runs only while no application object exists, so it must come before `app` is made.
  if (!AfxGetApp()) {
    CWaitCursor noApplication;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "nothing without an application";
  }
  CWinApp app("wait_cursor_tests");
  auto shape = [] { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor; };
  {
    CWaitCursor outer;
    EXPECT_EQ(shape(), Qt::WaitCursor);
    {
      CWaitCursor inner;
      // Restore must not add a hold of its own: one more override cursor pushed here would outlive
      // both objects and fail the null check at the end.
      inner.Restore();
      EXPECT_EQ(shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(shape(), Qt::WaitCursor) << "the outer object still holds it";
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(LayerMetrics, MessageFontOfTheFrameMetrics) {
  AfxWinInit();
  NONCLIENTMETRICS metrics{};
  // The structure's size goes in before the call, as the Win32 convention asks.
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(metrics.cbSize, sizeof metrics);
  EXPECT_LT(metrics.lfMessageFont.lfHeight, 0) << "a character height in pixels";
  EXPECT_NE(metrics.lfMessageFont.lfFaceName[0], 0);
  EXPECT_EQ(metrics.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &metrics, 0));
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
}

TEST(LayerExceptions, SimpleExceptionsCarryTheirTexts) {
  struct Case {
    void (*thrower)();
    const char* text;
  } cases[] = {{AfxThrowNotSupportedException, "An unsupported operation was attempted."},
               {AfxThrowInvalidArgException, "An invalid argument was encountered."}};
  for (const Case& c : cases) {
    try {
      c.thrower();
    } catch (CSimpleException* e) {
      char text[128];
      EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
      EXPECT_STREQ(text, c.text);
      // Four bytes hold three characters and the terminating zero, so both texts come back as "An
      // ".
      char shortText[4];
      e->GetErrorMessage(shortText, sizeof shortText);
      EXPECT_EQ(std::string(shortText), std::string(c.text, 3)) << "cut to the buffer";
      std::string shown;
      // The hook answers in place of a box that would wait for a user. It holds `shown` by
      // reference and so is taken out before that string goes out of scope.
      platform::SetMessageBoxHook([&](HWND, const std::string& t, const std::string&, UINT) {
        shown = t;
        return IDOK;
      });
      EXPECT_EQ(e->ReportError(), IDOK);
      platform::SetMessageBoxHook({});
      EXPECT_EQ(shown, c.text);
      // MFC exceptions are caught by pointer and released through Delete, after the last use of
      // `e`.
      e->Delete();
    }
  }
}

}  // namespace
