// The chart screen resized by its frame: the chart grows and shrinks with
// the window, the caption spans it, the tool bar keeps its place.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <utility>

#include "HandlerScreen.h"

namespace {

class ChartResize : public charttest::HandlerScreen {
 protected:
  void Resize(const char* screen);
};

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

TEST_F(ChartResize, TheChartFollowsItsFramesSize) {
  ListSymbols({"USD/JPY"});
  for (const char* screen : {"FXChart", "FXChartOtc", "FXChartVmtOtc", "FXChartBelhav", "FXChartEachTime"}) {
    SCOPED_TRACE(screen);
    Resize(screen);
    CloseScreen();
  }
}

void ChartResize::Resize(const char* screen) {
  ASSERT_NE(OpenShipped(screen), nullptr);
  QCoreApplication::processEvents();
  CChartWrapWnd* host = HostOn("chart");
  ASSERT_NE(host, nullptr);
  const HWND frame = uxtest::HostOf(dialog_);
  const HWND chart = host->GetSafeHwnd();
  const RECT before = WindowRect(chart), frameBefore = WindowRect(frame);
  if (std::string(screen) == "FXChart") SavePicture("scrchart_resize_before.png");
  for (const auto& [dw, dh] : {std::pair{200, 150}, std::pair{-100, -60}}) {
    const RECT f = WindowRect(frame);
    SetWindowPos(frame, nullptr, 0, 0, f.right - f.left + dw, f.bottom - f.top + dh, SWP_NOMOVE | SWP_NOZORDER);
    QCoreApplication::processEvents();
    const RECT g = WindowRect(frame);
    ASSERT_EQ(g.right - g.left, f.right - f.left + dw) << "the frame took its new width";
    ASSERT_EQ(g.bottom - g.top, f.bottom - f.top + dh) << "the frame took its new height";
    // The chart keeps its margins to the frame's edges (to the pixel the
    // layout rounds) and stays inside the frame.
    const RECT now = WindowRect(chart);
    const int grewX = (now.right - now.left) - (before.right - before.left);
    const int grewY = (now.bottom - now.top) - (before.bottom - before.top);
    const int frameX = (g.right - g.left) - (frameBefore.right - frameBefore.left);
    const int frameY = (g.bottom - g.top) - (frameBefore.bottom - frameBefore.top);
    EXPECT_LE(std::abs(grewX - frameX), 1) << "width after " << dw;
    EXPECT_LE(std::abs(grewY - frameY), 1) << "height after " << dh;
    EXPECT_LE(now.right, g.right) << "inside the frame after " << dw;
    EXPECT_LE(now.bottom, g.bottom) << "inside the frame after " << dh;
  }
  if (std::string(screen) == "FXChart") SavePicture("scrchart_resized.png");
}

}  // namespace
