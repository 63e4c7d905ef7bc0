/*
 * Builds a live CCustomTabCtrl inside a Sink window for each test. Fill inserts tabs and Click
 * sends mouse messages to the strip; what the strip reports arrives in Sink::OnNotify, which logs
 * it as a Notice and then takes the result from reply. Render paints the strip into an off-screen
 * bitmap whose colours Pixel reads.
 */
#pragma once
// A page tab strip in a parent window that records the strip's
// notifications, answers TSN_LABELCOMMIT as told, and runs queued steps
// when its step message arrives (so a test acts inside the label editor's
// own message loop without any timing).
#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/CustomTabCtrl.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"

namespace striptest {

struct Notice {
  UINT code;
  int item;
  std::string text;
  POINT point;
  friend bool operator==(const Notice& a, const Notice& b) {
    return a.code == b.code && a.item == b.item && a.text == b.text && a.point.x == b.point.x &&
           a.point.y == b.point.y;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << "{code " << n.code << ", item " << n.item << ", \"" << n.text << "\", " << n.point.x << "," << n.point.y
             << "}";
}

constexpr UINT kStepMessage = 0x8000 + 53;  // WM_APP + 53

class Sink : public CWnd {
 public:
  std::vector<Notice> notices;
  std::vector<UINT> mouse;  // the mouse messages that reached the sink itself
  // Called for every notification, not just label commits, so it must never be left empty.
  std::function<LRESULT(const NMTABSTRIP&)> reply = [](const NMTABSTRIP&) { return 0; };
  std::vector<std::function<void()>> steps;

  // Runs steps[index] when the step message with that index is served.
  void PostStep(std::function<void()> step) {
    // Steps stay in the vector after they run, which keeps the index carried in wParam valid for
    // messages still queued.
    steps.push_back(std::move(step));
    PostMessage(kStepMessage, steps.size() - 1, 0);
  }

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const auto& nm = *reinterpret_cast<const NMTABSTRIP*>(lParam);
    notices.push_back({nm.hdr.code, nm.item, nm.text, nm.point});
    *result = reply(nm);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kStepMessage) {
      if (wParam < steps.size()) steps[wParam]();
      return 0;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) mouse.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    sink = std::make_unique<Sink>();
    ASSERT_TRUE(sink->CreateEx(0, AfxRegisterWndClass(0), "sink", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 60, nullptr,
                               nullptr));
    strip = std::make_unique<CCustomTabCtrl>();
    // The lambda reads the member at each call, so a test moves the strip's clock by assigning
    // ticks.
    strip->SetTickSource([this] { return ticks; });
    ASSERT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), sink.get(), 111));
  }
  void TearDown() override {
    // The strip goes first because its window is a child of the sink's.
    strip.reset();
    if (sink && sink->m_hWnd) sink->DestroyWindow();
    sink.reset();
  }
  void Fill(std::initializer_list<const char*> labels) {
    int i = 0;
    for (const char* label : labels) {
      ASSERT_EQ(strip->InsertItem(i, label), i);
      ++i;
    }
  }
  // The mask stops the sign bits of a negative x from overwriting y: x = -1, y = 5 gives 0x5FFFF.
  static LPARAM At(int x, int y) { return LPARAM((y << 16) | (x & 0xFFFF)); }
  void Click(int x, int y, UINT flags = 0) {
    strip->SendMessage(WM_LBUTTONDOWN, flags | MK_LBUTTON, At(x, y));
    strip->SendMessage(WM_LBUTTONUP, flags, At(x, y));
  }
  // A point in the middle of a tab's label.
  CPoint LabelPoint(int index) const {
    CRect r = strip->Item(index).labelRect;
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QImage Render() {
    CDC screen;
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
    CBitmap* old = memory.SelectObject(&bitmap);
    strip->DrawStrip(&memory, CRect(0, 0, kWidth, kHeight));
    memory.SelectObject(old);
    // The deep copy gives the image its own pixels, since the bitmap is destroyed on return.
    return platform::BitmapImage(bitmap).copy();
  }
  // QRgb holds red in the high colour byte and COLORREF in the lowest, so the channels are
  // repacked: pure red 0xFFFF0000 becomes 0x0000FF.
  static COLORREF Pixel(const QImage& image, int x, int y) {
    QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }

  static constexpr int kWidth = 300, kHeight = 18;
  DWORD ticks = 1000;
  std::unique_ptr<Sink> sink;
  std::unique_ptr<CCustomTabCtrl> strip;
};

}  // namespace striptest
